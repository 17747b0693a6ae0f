/*
 * Checks the routines that sort objects into the five rooms of a set, collect them again on
 * arrival, apply destinations and keep a stack of return points. SetUp runs the real set-up
 * routine, which stores the chosen set's address in the holder; later calls find the current room
 * and destination through that set. Object handling is faked, so most tests check which object or
 * list was passed on and how often. Return points are records of 40 bytes whose last 24 are a
 * destination, which is how going back reuses the destination code's data layout.
 */
#include <memory>
#include <vector>

#include "stage/stage_rooms.h"
#include "game/sections.h"
#include "zadove_test/harness.h"

namespace coll_w7_test {
namespace {

using zadove::test::FakeFunction;

constexpr uint32_t kHolder = 0x800F8770;
// A set takes 132 bytes: five rooms of 24 (0x78), the current room's address at +0x78, a halfword
// at +0x7C and the destination's address at +0x80.
constexpr uint32_t kSets = 0x800F8774;
constexpr uint32_t kPlayIndex = 0x800F828C;
constexpr uint32_t kPointList = 0x800E8238;
constexpr uint32_t kPoints = 0x800E8250;
constexpr uint32_t kDestInUse = 0x800E8090;
constexpr uint32_t kPlayer = 0x80100000;
constexpr uint32_t kOther = 0x80101000;

// The real pointer lists and memory fills; the object core's list moves and
// the game-state request are fakes that record their calls.
class StageRoomsTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        keep = fake(0x8004627C);
        off_list = fake(0x8004457C);
        add = fake(0x80043D34);
        empty = fake(0x80043F00);
        ring_next = fake(0x80057C9C);
        finish = fake(0x80043C94);
        update = fake(0x800471A0);
        player = fake(0x80047058);
        request = fake(0x8006E0FC);
        angles = fake(0x8002BEB0);
        // The index must be in memory before func_8005D420 runs, because that call picks the set:
        // index 1 gives kSets + 132.
        mem().write<uint32_t>(kPlayIndex, 1);
        set = kSets + 132;
        // A marker at the current-room word. As the set-up leaves it alone, a test that needs no
        // current room has to clear it first.
        mem().write<uint32_t>(set + 0x78, 0x12345678);  // the second set's words survive the set-up
        caller.call(func_8005D420, kHolder);
    }
    FakeFunction* fake(uint32_t addr) {
        fakes_.push_back(std::make_unique<FakeFunction>(addr));
        return fakes_.back().get();
    }
    // Each room is 24 bytes and carries its object list at +4, which is why the list arguments
    // checked below are room(k) + 4.
    uint32_t room(int k) const { return set + 24 * static_cast<uint32_t>(k); }

    std::vector<std::unique_ptr<FakeFunction>> fakes_;
    FakeFunction *keep, *off_list, *add, *empty, *ring_next, *finish, *update, *player, *request, *angles;
    uint32_t set = 0;
};

TEST_F(StageRoomsTest, PlaySetUpPicksTheSetAndItsLists) {
    EXPECT_EQ(mem().read<uint32_t>(kHolder), set);
    EXPECT_EQ(mem().read<uint32_t>(set + 0x78), 0x12345678u);
    for (int k = 0; k < 5; k++) {
        // The list has room for 20 pointers, 80 bytes, so the storage of room k starts 80 * k
        // after that of room 0.
        EXPECT_EQ(mem().read<int16_t>(room(k) + 4 + 8), 20);
        EXPECT_EQ(mem().read<uint32_t>(room(k) + 4 + 0x10), 0x800F80A8u + 80 * k);
    }
    // The point list starts with all ten points in it, in address order: slot 9 holds the point 9
    // * 40 bytes in.
    EXPECT_EQ(mem().read<int16_t>(kPointList + 6), 10);
    EXPECT_EQ(mem().read<uint32_t>(0x800F83E0 + 4 * 9), kPoints + 9 * 40);
}

TEST_F(StageRoomsTest, PlayerMovedIntoRoomTwoKeepsOnlyThatRoom) {
    mem().write<uint32_t>(set + 0x78, 0);
    // The kind 0x4001 is what makes room(2) the current room. The second object, moved into
    // room(4) afterwards, lacks that kind and leaves the current room unchanged.
    mem().write<uint16_t>(kPlayer + 0xC, 0x4001);
    mem().write<int16_t>(kPlayer + 0x17E, 3);
    // The halfword at +0x17E differs on purpose: the object with 3 is first taken off its old
    // list, while off_list is not called for the one with 150.
    mem().write<int16_t>(kOther + 0x17E, 150);
    caller.call(func_8005D1C8, room(2), kPlayer);
    caller.call(func_8005D1C8, room(4), kOther);
    EXPECT_EQ(mem().read<uint32_t>(set + 0x78), room(2));
    EXPECT_EQ(keep->call_count(), 2u);
    ASSERT_EQ(off_list->call_count(), 1u);
    EXPECT_EQ(off_list->last_call().arg(0), kPlayer);
    EXPECT_EQ(add->calls()[0].arg(0), room(2) + 4);
    EXPECT_EQ(add->calls()[0].arg(1), kPlayer);
    // Empties the rooms in ascending order and skips the current one, here room 2. room(4) is
    // emptied too, although an object has just been put into it.
    caller.call(func_8005D160, kHolder);
    std::vector<uint32_t> emptied;
    for (const auto& c : empty->calls()) {
        emptied.push_back(c.arg(0));
        EXPECT_EQ(c.arg(1), 1u);
    }
    EXPECT_EQ(emptied, (std::vector<uint32_t>{room(0) + 4, room(1) + 4, room(3) + 4, room(4) + 4}));
}

TEST_F(StageRoomsTest, BadObjectsStopTheGame) {
    struct Case {
        uint32_t object, file;
        int line;
    };
    // A non-zero word at +0x180 makes an otherwise usable object unacceptable; the other two cases
    // are a null address and the address 1.
    mem().write<uint32_t>(kOther + 0x180, kPlayer);
    for (const Case& c : {Case{0, 0x800B0CA0, 66}, Case{1, 0x800B0CB0, 73}, Case{kOther, 0x800B0CC0, 81}}) {
        // Each case writes its own name at the address its stop should pass on, so comparing the
        // file text proves that the right check fired and not just some stop.
        mem().write_string(c.file, "room" + std::to_string(c.line));
        zadove::test::Caller local;
        local.expect_hungup();
        local.call(func_8005D1C8, room(0), c.object);
        ASSERT_NE(local.hungup(), nullptr);
        EXPECT_EQ(local.hungup()->line, c.line);
        EXPECT_EQ(local.hungup()->file, "room" + std::to_string(c.line));
    }
    // The checks come before the object is linked, so none of the three reaches the room's list.
    EXPECT_EQ(add->call_count(), 0u);
}

TEST_F(StageRoomsTest, CollectingTakesTheCurrentRoomsObjects) {
    constexpr uint32_t kArriving = 0x80102000, kResult = 0x80103000;
    mem().write<uint32_t>(set + 0x78, room(1));
    // Collecting goes ahead only if the first word of the destination in use equals the arriving
    // object's word at +0xC, so both get the same value.
    mem().write<uint32_t>(set + 0x80, kDestInUse);
    mem().write<uint32_t>(kDestInUse, 0x40770203);
    mem().write<uint32_t>(kArriving + 0xC, 0x40770203);
    mem().write<uint16_t>(kPlayer + 0xC, 0x4001);
    std::vector<uint32_t> queue = {kOther, kPlayer};
    // Plays the room's list: each call hands out the front object in the return register r2, and 0
    // once the queue is empty, which ends the collecting loop. The queue is captured by reference
    // and must outlive the call.
    ring_next->does([&queue](uint8_t*, zadove_context* ctx) {
        ctx->r2 = queue.empty() ? 0 : static_cast<int32_t>(queue.front());
        if (!queue.empty()) queue.erase(queue.begin());
    });
    caller.call(func_8005D730, kArriving, kResult);
    // The result starts with a halfword count, and the object addresses follow from +4 in the
    // order taken. Of the two, only the player's kind leads to the angles call; finish and update
    // run for both.
    EXPECT_EQ(mem().read<int16_t>(kResult), 2);
    EXPECT_EQ(mem().read<uint32_t>(kResult + 4), kOther);
    EXPECT_EQ(mem().read<uint32_t>(kResult + 8), kPlayer);
    ASSERT_EQ(angles->call_count(), 1u);
    EXPECT_EQ(angles->last_call().arg(0), kPlayer);
    EXPECT_EQ(finish->call_count(), 2u);
    EXPECT_EQ(update->call_count(), 2u);
    // The empty room cleared the current-room word: the next take is 0 at once.
    EXPECT_EQ(mem().read<uint32_t>(set + 0x78), 0u);
    // With no current room func_8005D29C returns 0 without asking the list, so the call count must
    // not move.
    const size_t asked = ring_next->call_count();
    EXPECT_EQ(caller.call(func_8005D29C, set), 0);
    EXPECT_EQ(ring_next->call_count(), asked);
}

TEST_F(StageRoomsTest, CollectingNeedsAMatchingDestination) {
    mem().write<uint32_t>(set + 0x78, room(1));
    mem().write<uint32_t>(set + 0x80, kDestInUse);
    mem().write<uint32_t>(kDestInUse, 0x40770203);
    // Differs from the destination's word in the last digit only, which is enough for nothing to
    // be taken from the room.
    mem().write<uint32_t>(kOther + 0xC, 0x40770204);
    caller.call(func_8005D730, kOther, 0x80103000);
    EXPECT_EQ(ring_next->call_count(), 0u);
}

TEST_F(StageRoomsTest, ApplyingADestination) {
    constexpr uint32_t kDest = 0x80104000;
    // Of the 24 bytes, two are passed on in the request: the byte at +0x14 (0x2A) as argument 1
    // and the byte at +4 (0x33) as argument 2. The fillers differ so that a partial or shifted
    // copy is noticed.
    mem().write_bytes(kDest, {1, 2, 3, 4, 0x33, 0, 0, 0, 9, 9, 9, 9, 8, 8, 8, 8, 0, 0, 0, 0, 0x2A, 0, 0, 0});
    caller.call(func_8005D320, kDest);
    EXPECT_EQ(mem().read_bytes(kDestInUse, 24), mem().read_bytes(kDest, 24));
    EXPECT_EQ(mem().read<uint32_t>(set + 0x80), kDestInUse);
    EXPECT_EQ(mem().read<uint16_t>(set + 0x7C), 1);
    EXPECT_EQ(request->last_call().arg(0), 0u);
    EXPECT_EQ(request->last_call().arg(1), 0x2Au);
    EXPECT_EQ(request->last_call().arg(2), 0x33u);
}

TEST_F(StageRoomsTest, ReApplyingNeedsAnOccupiedRoom) {
    mem().write_string(0x800B0CE0, "noroom");
    mem().write_string(0x800B0CF0, "emptyroom");
    // This is +0x78 of the first set, and 0x800F87F4 further down is its +0x80. func_8005D388
    // reads these words even though SetUp chose the second set.
    mem().write<uint32_t>(0x800F87EC, 0);
    caller.expect_hungup();
    caller.call(func_8005D388);
    ASSERT_NE(caller.hungup(), nullptr);
    EXPECT_EQ(caller.hungup()->line, 180);

    zadove::test::Caller second;
    // Now there is a room, but the halfword at its +0xA, the count in its list, is still 0, so the
    // second check stops the game. Setting it to 1 in the third part lets the request through.
    mem().write<uint32_t>(0x800F87EC, 0x80105000);
    second.expect_hungup();
    second.call(func_8005D388);
    ASSERT_NE(second.hungup(), nullptr);
    EXPECT_EQ(second.hungup()->line, 188);

    zadove::test::Caller third;
    mem().write<int16_t>(0x80105000 + 0xA, 1);
    mem().write<uint32_t>(0x800F87F4, 0x80104000);
    mem().write<uint8_t>(0x80104000 + 0x14, 7);
    third.call(func_8005D388);
    EXPECT_EQ(request->last_call().arg(1), 7u);
}

TEST_F(StageRoomsTest, ReturnPointsAreTakenAndGivenBackNewestFirst) {
    std::vector<uint32_t> taken;
    for (int i = 0; i < 10; i++) {
        const uint32_t p = static_cast<uint32_t>(caller.call(func_8005D5A8));
        // Points are taken in address order, and each has its first byte set to 1 while in use;
        // giving it back clears that byte.
        ASSERT_EQ(p, kPoints + 40u * i);
        EXPECT_EQ(mem().read<uint8_t>(p), 1);
        taken.push_back(p);
    }
    // The eleventh take returns 0 and must not disturb the ten taken, which are then given back
    // from number 9 down to 0.
    EXPECT_EQ(caller.call(func_8005D5A8), 0);  // at most ten
    for (int i = 9; i >= 0; i--) {
        EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8005D608)), taken[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(mem().read<uint8_t>(taken[static_cast<size_t>(i)]), 0);
    }
    EXPECT_EQ(caller.call(func_8005D608), 0);
    // Given back and free for the next take.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8005D5A8)), kPoints);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8005D5A8)), kPoints + 40);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8005D608)), kPoints + 40);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8005D5A8)), kPoints + 40);
}

TEST_F(StageRoomsTest, RecordingAndReturningToAPoint) {
    constexpr uint32_t kCamera = 0x80106000;
    player->returns(static_cast<int32_t>(kPlayer));
    // The position at +0x84 of the player goes to +4 of the point, the camera pair to +0x18, and
    // the two single bytes to +0x14 and +0x24.
    mem().write<float>(kPlayer + 0x84, 10.0f);
    mem().write<float>(kPlayer + 0x88, 20.0f);
    mem().write<float>(kPlayer + 0x8C, 30.0f);
    mem().write<uint8_t>(0x800F8438 + 1, 0x17);
    mem().write<uint32_t>(0x800F8318, kCamera);
    mem().write<float>(kCamera, 100.0f);
    mem().write<float>(kCamera + 4, 200.0f);
    mem().write<uint8_t>(0x800F7EA1, 0x05);
    caller.call(func_8005D64C);
    const uint32_t p = kPoints;
    EXPECT_EQ(mem().read<uint8_t>(p), 1);
    EXPECT_EQ(mem().read<float>(p + 4), 10.0f);
    EXPECT_EQ(mem().read<float>(p + 0xC), 30.0f);
    // The destination part of the point begins here, at +0x10. Its +4 and +0x14 are therefore the
    // point's +0x14 and +0x24, the bytes 0x17 and 0x05 that the request receives on return.
    EXPECT_EQ(mem().read<int32_t>(p + 0x10), -1);
    EXPECT_EQ(mem().read<uint8_t>(p + 0x14), 0x17);
    EXPECT_EQ(mem().read<float>(p + 0x18), 100.0f);
    EXPECT_EQ(mem().read<float>(p + 0x1C), 200.0f);
    EXPECT_EQ(mem().read<uint8_t>(p + 0x24), 0x05);
    EXPECT_EQ(mem().read<uint32_t>(0x800F8D4C), 1u);

    // Returning gives the point back as well as applying it, so with a single point recorded the
    // second call finds none and returns 0.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8005D6F0)), p);
    EXPECT_EQ(mem().read<int32_t>(kDestInUse), -1);
    EXPECT_EQ(request->last_call().arg(1), 0x05u);
    EXPECT_EQ(request->last_call().arg(2), 0x17u);
    EXPECT_EQ(caller.call(func_8005D6F0), 0);
}

}  // namespace
}  // namespace coll_w7_test
