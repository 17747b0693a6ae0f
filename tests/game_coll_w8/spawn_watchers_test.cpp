// Spawn points, the player-moved test and the pop list.
#include "collision/spawn_watchers.h"
#include "fixture.h"

namespace coll_w8_test {
namespace {

// Checks three small pieces: a list that hands out its objects one at a time, spawn records whose
// first halfword has special values, and a comparison of two stored positions. The list keeps a
// count at 0 and object pointers from 4 onwards, with gaps allowed.
class SpawnTest : public CollTest {
protected:
    static constexpr uint32_t kList = 0x80220000, kObj = 0x80221000;
};

TEST_F(SpawnTest, PopListTakesTheFirstObjectAndRemembersThePlayer) {
    const uint32_t other = 0x80222000;
    mem().write<uint16_t>(kObj + 0xC, 0x4001);
    mem().write<uint16_t>(other + 0xC, 0x1234);
    mem().write<int16_t>(kList, 2);
    mem().write_words(kList + 4, {0, other, 0, kObj});
    // The empty first slot is skipped, the object's slot is zeroed and the count drops. Key 0x1234
    // is not remembered at 0x264, but 0x4001 is.
    EXPECT_EQ(run(func_8005D7F4, kList), other);
    EXPECT_EQ(mem().read<int16_t>(kList), 1);
    EXPECT_EQ(word(kList + 8), 0u);
    EXPECT_EQ(word(kList + 0x264), 0u);

    mem().write<uint8_t>(0x800F8288, 1);
    // A pop needs both a clear blocking byte and a non-zero argument.
    run(func_8005D87C, kList, 1);  // blocked
    EXPECT_EQ(mem().read<int16_t>(kList), 1);
    mem().write<uint8_t>(0x800F8288, 0);
    run(func_8005D87C, kList, 0);  // no flag
    EXPECT_EQ(mem().read<int16_t>(kList), 1);
    run(func_8005D87C, kList, 1);
    EXPECT_EQ(mem().read<int16_t>(kList), 0);
    EXPECT_EQ(word(kList + 0x264), kObj);
    EXPECT_EQ(run(func_8005D7F4, kList), 0u) << "empty";
}

TEST_F(SpawnTest, NoSpawnAndAlwaysInside) {
    const uint32_t sp = 0x80223000;
    mem().write<uint16_t>(sp, 0xFFFF);
    EXPECT_EQ(run(func_80059FD4, sp), 0u);
    mem().write<int16_t>(sp, 0x7FFF);
    EXPECT_EQ(run(func_80059F64, sp, sp), 1u);
    EXPECT_EQ(run(func_80059EBC, sp, sp), 1u);
}

TEST_F(SpawnTest, PlayerMovedComparesTheWatchedPosition) {
    fake(0x80047058, "player").returns(kObj);
    mem().write_words(kObj + 0x84, {fbits(1.0f), fbits(2.0f), fbits(3.0f)});
    mem().write_words(kObj + 0xA8, {fbits(1.0f), fbits(2.0f), fbits(3.0f)});
    EXPECT_EQ(run(func_8005A0B0), 0u);
    // Changes just the third coordinate of the second position.
    setf(kObj + 0xB0, 3.5f);
    EXPECT_EQ(run(func_8005A0B0), 1u);
}

}  // namespace
}  // namespace coll_w8_test
