// The controller-pak note against the runtime's pak file system, which
// answers every call with the code for a missing pak.
#include "game/records/pak.h"
#include "zadove_test/game_fixture.h"

namespace {

using namespace game;

class PakNoteTest : public zadove::test::GameTest {
protected:
    PakNoteTest() {
        lock = &replace<func_8007C61C>("pad lock").returns(0x8010E000u);
        unlock = &replace<func_8007C640>("pad unlock");
    }
    zadove::test::FakeFunction* lock = nullptr;
    zadove::test::FakeFunction* unlock = nullptr;
};

TEST_F(PakNoteTest, EveryStepPassesOnTheMissingPakAndReleasesTheLock) {
    constexpr uint32_t kBuffer = 0x80200000, kHolder = 0x80200100, kArea = 0x80200200;
    EXPECT_EQ(call_s32(func_80052300, kBuffer, 0u, 1u), PakNote::kNoPak);
    EXPECT_EQ(call_s32(func_80052354, kBuffer, kHolder), PakNote::kNoPak);
    EXPECT_EQ(call_s32(func_80052798, 0u), PakNote::kNoPak);
    EXPECT_EQ(call_s32(func_80052674, 0u, kArea), 0) << "no state: no size";
    EXPECT_EQ(call_s32(func_80052464, 0u, kBuffer), 0);
    EXPECT_EQ(lock->call_count(), 3u);
    EXPECT_EQ(unlock->call_count(), 3u);
    EXPECT_EQ(unlock->last_call().arg(0), 0x8010E000u);
}

}  // namespace
