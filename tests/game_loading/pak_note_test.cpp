// The controller-pak note against the runtime's pak file system, which
// answers every call with the code for a missing pak.
#include "game/records/pak.h"
#include "zadove_test/game_fixture.h"

namespace {

using namespace game;

// Calls the controller-pak note routines with the pad lock replaced by fakes, to see that the
// missing-pak code reaches the caller and that each lock taken is given back. The fake lock
// returns a recognisable value, which the unlock must receive as its argument.
class PakNoteTest : public zadove::test::GameTest {
protected:
    PakNoteTest() {
        lock = &replace<pad_lock_take>("pad lock").returns(0x8010E000u);
        unlock = &replace<pad_lock_give>("pad unlock");
    }
    zadove::test::FakeFunction* lock = nullptr;
    zadove::test::FakeFunction* unlock = nullptr;
};

TEST_F(PakNoteTest, EveryStepPassesOnTheMissingPakAndReleasesTheLock) {
    constexpr uint32_t kBuffer = 0x80200000, kHolder = 0x80200100, kArea = 0x80200200;
    EXPECT_EQ(call_s32(pak_note_read_write, kBuffer, 0u, 1u), PakNote::kNoPak);
    EXPECT_EQ(call_s32(pak_note_create, kBuffer, kHolder), PakNote::kNoPak);
    EXPECT_EQ(call_s32(pak_note_delete, 0u), PakNote::kNoPak);
    // A state of 0 yields 0 here and in the open below, not the missing-pak code.
    EXPECT_EQ(call_s32(pak_note_name_get, 0u, kArea), 0) << "no state: no size";
    EXPECT_EQ(call_s32(pak_note_open_read, 0u, kBuffer), 0);
    EXPECT_EQ(lock->call_count(), 3u);
    EXPECT_EQ(unlock->call_count(), 3u);
    EXPECT_EQ(unlock->last_call().arg(0), 0x8010E000u);
}

}  // namespace
