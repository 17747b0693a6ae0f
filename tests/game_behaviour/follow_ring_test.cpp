// The follow ring: appends, replacements and removals with their marking,
// the slot numbers the queued kinds keep, and the per-frame walk of the
// followers along the carrier's trail.
#include "follow_ring_fixture.h"
#include "game/records/object_list_set.h"

namespace follow_ring_test {
namespace {

using game::FollowerContext;
using game::TrailEntry;

// settle() and join() give the address of a slot initialiser. Append and replace take one as their
// last argument, and it sets up the slot that receives the new follower.
class RingTest : public FollowRingTest {
protected:
    uint32_t settle() { return game::address_of<follower_slot_init_settle>(); }
    uint32_t join() { return game::address_of<follower_slot_init_join>(); }
    // Writes by physical slot from slot 0 up, not by position behind the head. A list shorter than
    // eight leaves the later slots as they were.
    void states(std::initializer_list<uint8_t> s) {
        uint32_t i = 0;
        for (uint8_t v : s) put(slot(i++), FollowerSlot::state, v);
    }
    // Reads in physical slot order, so a line that wraps shows up split: with the head at slot 6
    // its first two followers are the last two values and the others come at the front.
    std::vector<int> all_states() {
        std::vector<int> out;
        for (uint32_t i = 0; i < 8; i++) out.push_back(get(slot(i), FollowerSlot::state));
        return out;
    }
};

TEST_F(RingTest, AppendFillsTheSlotBehindTheLastAndMarksTheOlderOnes) {
    // Head 6 with three followers makes the append wrap: the new slot is (6 + 3) & 7 = 1. The
    // states all start at 3, so a slot that turns 4 was marked and one still at 3 was left alone.
    line({0, 1, 2}, 6);
    states({3, 3, 3, 3, 3, 3, 3, 3});
    caller.call(follow_ring_append, kWork, obj(3), 0u, settle());
    EXPECT_EQ(positions(), (std::vector<int>{0, 1, 2, 3}));
    // Slots 6, 7, 0 hold the old line; slot 1 is the new settling follower.
    EXPECT_EQ(all_states(), (std::vector<int>{4, 0, 3, 3, 3, 3, 4, 4}));
    EXPECT_EQ(get(slot(1), FollowerSlot::settle_timer), 35);

    // The join initialiser takes a pointer to the joining point, x first and y four bytes on. The
    // next slot is (6 + 4) & 7 = 2. Its stale fraction of 0.7 must be cleared, or the new follower
    // would begin most of the way along its path to the line.
    mem().write<float>(0x80300000, 12.5f);
    mem().write<float>(0x80300004, -3.0f);
    put(slot(2), FollowerSlot::join_fraction, 0.7f);
    caller.call(follow_ring_append, kWork, obj(4), 0x80300000u, join());
    EXPECT_EQ(get(slot(2), FollowerSlot::state), 1);
    EXPECT_EQ(get(slot(2), FollowerSlot::join_x), 12.5f);
    EXPECT_EQ(get(slot(2), FollowerSlot::join_y), -3.0f);
    EXPECT_EQ(get(slot(2), FollowerSlot::join_fraction), 0.0f);
}

TEST_F(RingTest, AFullRingRefusesTheAppend) {
    // With eight followers from head 3, the slot behind the last is (3 + 8) & 7 = 3, the head
    // itself. An append that went on would write object 8 over object 0.
    line({0, 1, 2, 3, 4, 5, 6, 7}, 3);
    caller.call(follow_ring_append, kWork, obj(8), 0u, settle());
    EXPECT_EQ(count(), 8u);
    EXPECT_EQ(positions(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7})) << "no live object word overwritten";
}

TEST_F(RingTest, RemovalClosesUpMovingOnlyTheObjectWords) {
    // These three kinds keep their ring slot in their work area, each in a field of its own. With
    // the head at 5, objects 2, 3 and 4 stand in slots 7, 0 and 1 and move to 6, 7 and 0 once
    // position 1 is gone, so the stored numbers must be rewritten, across the wrap as well.
    object(2, FollowKind::kQueuedA);
    object(3, FollowKind::kQueuedB);
    object(4, FollowKind::kRider);
    line({0, 1, 2, 3, 4}, 5);
    // A different delay in each slot shows whether whole slots were copied: slot 6 would then hold
    // 107 from slot 7. As it keeps 106, the follower moving in takes over the delay of its new
    // place.
    for (uint32_t s = 0; s < 8; s++) put(slot(s), FollowerSlot::delay, 100 + s);
    // The marking uses the count after the removal: 4 - 1 - 1 = 2 slots from slot 6, so 6 and 7
    // turn 4. Slot 0 now holds object 4, which has moved too, but it keeps state 3.
    states({3, 3, 3, 3, 3, 3, 3, 3});
    caller.call(follow_ring_remove, kWork, 1u);
    EXPECT_EQ(positions(), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(get(slot(6), FollowerSlot::delay), 106) << "the delay stays with its slot";
    // The moved queued objects know their new slots.
    EXPECT_EQ(get(work(2), ObjWork::queued_ring_slot), 6);
    EXPECT_EQ(get(work(3), ObjWork::queued_b_ring_slot), 7);
    EXPECT_EQ(get(work(4), ObjWork::rider_ring_slot), 0);
    // Marked: the count - k - 1 = 2 slots from the removed one.
    EXPECT_EQ(all_states(), (std::vector<int>{3, 3, 3, 3, 3, 3, 4, 4}));
}

TEST_F(RingTest, RemovalAtOrPastTheCountChangesNothing) {
    line({0, 1}, 0);
    // Position 2 is the first one past a line of two, and 0xFFFF is minus one in 16 bits. Neither
    // names a follower, so closing up from there would shift words that are not part of the line.
    for (uint32_t k : {2u, 3u, 0xFFFFu}) {
        caller.call(follow_ring_remove, kWork, k);
        EXPECT_EQ(count(), 2u) << k;
    }
    line({}, 4);
    caller.call(follow_ring_remove_at, kWork, 0u);
    EXPECT_EQ(count(), 0u) << "an empty count does not wrap to 255";
}

TEST_F(RingTest, ReplaceDropsAPositionAndFillsPositionFive) {
    // The line starts at head 2 with six followers. Dropping position 0 moves the head on to 3,
    // while dropping 2 or 5 closes the line up and leaves the head. Either way five remain, so
    // object 9 goes to position 5 and the count is 6 again.
    const struct {
        uint32_t c;
        std::vector<int> after;
        uint32_t head;
    } cases[] = {
        {0, {1, 2, 3, 4, 5, 9}, 3},
        {2, {0, 1, 3, 4, 5, 9}, 2},
        {5, {0, 1, 2, 3, 4, 9}, 2},
    };
    for (const auto& c : cases) {
        line({0, 1, 2, 3, 4, 5}, 2);
        caller.call(follow_ring_replace, kWork, c.c, obj(9), 0u, settle());
        EXPECT_EQ(positions(), c.after) << c.c;
        EXPECT_EQ(head(), c.head) << c.c;
        EXPECT_EQ(count(), 6u);
    }
}

TEST_F(RingTest, ReleaseOfTheQueuedKindsKeepsTheOthersInLine) {
    object(1, FollowKind::kQueuedA);
    object(3, FollowKind::kQueuedB);
    line({0, 1, 2, 3}, 7);
    // Speeds of 1.0 to 6.0 make the table index readable from the velocity. Object 1 leaves from
    // position 1 with 2.0; object 3 has then closed up from position 3 to 2, so it gets 3.0 and
    // not 4.0.
    for (uint32_t i = 0; i < 6; i++) mem().write<float>(FollowRingData::launch_speeds.at(i), 1.0f + i);
    replace<object_category_lists_unregister>();
    replace<object_detach>();
    caller.call(follow_ring_release_queued, kCarrier);
    EXPECT_EQ(positions(), (std::vector<int>{0, 2}));
    EXPECT_EQ(get(obj(1), GameObject::sub_state), 2);
    EXPECT_EQ(get(obj(3), GameObject::sub_state), 3);
    // Each is launched from the position it had when its turn came.
    EXPECT_EQ(get(obj(1), GameObject::velocity[0]), 2.0f);
    EXPECT_EQ(get(obj(3), GameObject::velocity[0]), 3.0f);
    EXPECT_EQ(get(obj(3), GameObject::velocity[1]), -4.0f);
    EXPECT_EQ(get(obj(3), GameObject::motion_routine), game::function_address<object_motion_default>);
    EXPECT_EQ(messages, (std::vector<std::pair<uint32_t, uint32_t>>{{obj(1), 1}, {obj(3), 1}}));
}

// ---------------------------------------------------------------------------
// The per-frame walk
// ---------------------------------------------------------------------------

class WalkTest : public RingTest {
protected:
    static constexpr uint32_t kTable = 0x80300100;
    WalkTest() {
        // One routine table for every trail selector: settle, join, then
        // the line-keeping routines.
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(FollowRingData::kStateTables + 4 * i, kTable);
        // A slot's state is the index into this table, so the order is fixed: 0 settles, 1 joins,
        // 2 falls back, 3 keeps the distance, 4 closes up fast and 5 closes up. The tests write
        // these numbers straight into the slots.
        const uint32_t routines[] = {
            game::address_of<follower_state_settle>(),        game::address_of<follower_state_join>(),
            game::address_of<follower_state_fall_back>(),     game::address_of<follower_state_keep_distance>(),
            game::address_of<follower_state_close_up_fast>(), game::address_of<follower_state_close_up>()};
        for (uint32_t i = 0; i < 6; i++) mem().write<uint32_t>(kTable + 4 * i, routines[i]);
        // The depth goes by position in the line: position 2 reads -3.0 from the normal table and
        // 7.0 from the posed one, so the sign alone tells which table was used.
        for (uint32_t i = 0; i < 6; i++) {
            mem().write<float>(FollowRingData::kDepthNormal + 4 * i, -1.0f - i);
            mem().write<float>(FollowRingData::kDepthPosed + 4 * i, 5.0f + i);
        }
        // A quarter a frame makes joining take four frames, and 0.25 adds up to 1.0 without
        // rounding.
        put(FollowRingData::join_rate, 0.25f);
        put(kCarrier, GameObject::mode, 1);
        record<GameObject>(kCarrier).set(GameObject::world_pos, {100.0f, 50.0f, 7.0f});
        // Entry e has x and angle equal to e, so a follower's local x is the number of the entry
        // it stands on. Height and depth are the same throughout, which leaves 200.0 and 0.5 as
        // fixed terms in the expected values.
        for (uint32_t e = 0; e < 256; e++) {
            const uint32_t t = ObjWork::trail.at(kWork, e);
            put(t, TrailEntry::x, static_cast<float>(e));
            put(t, TrailEntry::y, 200.0f);
            put(t, TrailEntry::z, 0.5f);
            put(t, TrailEntry::angle, static_cast<int16_t>(e));
        }
        sound = &replace<sound_request_effect>("sound");
    }
    void frame() { caller.call(follow_ring_frame, kCarrier); }
    FakeFunction* sound = nullptr;
};

TEST_F(WalkTest, NoFollowersLeaveTheChangeFlagAlone) {
    // Cleared first so that a write would show. A single follower is enough to raise it.
    put(game::ObjectRun::change_flag, 0);
    frame();
    EXPECT_EQ(get(game::ObjectRun::change_flag), 0);
    line({0});
    frame();
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_F(WalkTest, ANewFollowerSettlesThirtyFiveFramesThenJoinsAndFallsIntoLine) {
    record<GameObject>(obj(0)).set(GameObject::world_pos, {20.0f, 10.0f, 0.0f});
    // Any non-zero routine will do: the object keeps its own motion while it settles, and the
    // field is cleared on the frame that ends the settling.
    put(obj(0), GameObject::motion_routine, 0x80123456u);
    put(kCarrier, GameObject::local_scale[0], 1.0f);
    caller.call(follow_ring_append, kWork, obj(0), 0u, settle());
    // The append loads a timer of 35, so 34 frames leave one to go and the state is still 0.
    for (int i = 0; i < 34; i++) frame();
    EXPECT_EQ(get(slot(0), FollowerSlot::state), 0);
    EXPECT_EQ(get(obj(0), GameObject::motion_routine), 0x80123456u);
    frame();
    EXPECT_EQ(get(slot(0), FollowerSlot::state), 1);
    EXPECT_EQ(get(obj(0), GameObject::motion_routine), 0u);
    EXPECT_EQ(get(obj(0), GameObject::local_pos[2]), 7.0f) << "the carrier's depth";
    frame();  // a quarter of the way from (20, 10) to (100, 50)
    // 20 + 0.25 x 80 = 40 and 10 + 0.25 x 40 = 20.
    EXPECT_FLOAT_EQ(get(obj(0), GameObject::local_pos[0]), 40.0f);
    EXPECT_FLOAT_EQ(get(obj(0), GameObject::local_pos[1]), 20.0f);
    // Three more quarters complete the way. The delay is 0 on arrival, so the follower enters the
    // line at the newest trail entry.
    for (int i = 0; i < 3; i++) frame();
    EXPECT_EQ(get(slot(0), FollowerSlot::state), 2);
    EXPECT_EQ(get(slot(0), FollowerSlot::delay), 0);
    // From here it falls back a record a frame to the delay of position 0.
    put(kWork, ObjWork::trail_newest, 40);
    // Fifteen frames take the delay from 0 to 15; the one after them finds it already there and
    // changes the state to 3.
    for (int i = 0; i < 15; i++) frame();
    EXPECT_EQ(get(slot(0), FollowerSlot::delay), 15);
    frame();
    EXPECT_EQ(get(slot(0), FollowerSlot::state), 3);
    EXPECT_EQ(get(obj(0), GameObject::local_pos[0]), 55.0f) << "trail entry 40 + 15";
    EXPECT_EQ(get(obj(0), GameObject::local_pos[1]), 200.0f - 14.0f) << "no probe height: 14 x scale y";
    EXPECT_EQ(get(obj(0), GameObject::local_pos[2]), -1.0f + 0.5f);
    EXPECT_EQ(get(obj(0), GameObject::local_rot[2]), 55.0f);
}

TEST_F(WalkTest, EachPositionStandsTwelveRecordsFurtherBack) {
    line({0, 1, 2});
    states({2, 2, 2});  // at their delays: they stand where they are
    // The wanted delay is 15 for position 0 and 12 more for each position behind it: 15, 27 and
    // 39. With the newest entry at 0 these are also the x values expected below.
    for (uint32_t s = 0; s < 3; s++) put(slot(s), FollowerSlot::delay, 15 + 12 * s);
    // Object 1 gets a header whose box counts, so its height is 10 times its vertical scale of 2,
    // and 20 is taken off the trail's y in place of 14 times the scale.
    put(header(1), ProbeHeader::honour_lists, 1);
    put(header(1), ProbeHeader::box_half[1], 10);
    put(obj(1), GameObject::local_scale[1], 2.0f);
    frame();
    EXPECT_EQ(get(obj(0), GameObject::local_pos[0]), 15.0f);
    EXPECT_EQ(get(obj(1), GameObject::local_pos[0]), 27.0f);
    EXPECT_EQ(get(obj(2), GameObject::local_pos[0]), 39.0f);
    EXPECT_EQ(get(obj(1), GameObject::local_pos[1]), 200.0f - 20.0f) << "probe height x scale y";
    EXPECT_EQ(get(obj(2), GameObject::local_pos[2]), -3.0f + 0.5f);
    // The posed depth table while the carrier is in mode 1, sub-state 30.
    put(kCarrier, GameObject::sub_state, 30);
    // The constructor already set mode 1, so the sub-state alone switches the table: position 2
    // now gives 5.0 + 2 = 7.0.
    frame();
    EXPECT_EQ(get(obj(2), GameObject::local_pos[2]), 7.0f + 0.5f);
}

TEST_F(WalkTest, AMarkedEntrySoundsOncePerFollowerUntilItStandsOnAnUnmarkedOne) {
    line({0});
    // Each frame from state 2 at the wanted delay: the follower stays on entry 15.
    auto frame = [this] {
        put(slot(0), FollowerSlot::state, 2);
        put(slot(0), FollowerSlot::delay, 15);
        WalkTest::frame();
    };
    const uint32_t e = ObjWork::trail.at(kWork, 15);
    // Here 0x10 is the event bit and the low digit is the landing count. The first frame raises
    // 0x12 to 0x13 and requests sound 29 for surface 4.
    put(e, TrailEntry::marks, 0x12);
    put(e, TrailEntry::surface, 4);
    put(kWork, ObjWork::follower_bob, 3.0f);
    frame();
    EXPECT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 29u);
    EXPECT_EQ(get(e, TrailEntry::marks), 0x13) << "the landing count rises, the event bits stay";
    EXPECT_EQ(get(obj(0), GameObject::local_pos[1]), 200.0f - 14.0f + 3.0f) << "lifted by the adjustment";
    frame();
    EXPECT_EQ(sound->call_count(), 1u) << "latched";
    // Without the event bit the follower stands on an unmarked entry for one frame, which releases
    // its latch. Marking the entry again then gives the second sound.
    put(e, TrailEntry::marks, 0x02);
    frame();
    put(e, TrailEntry::marks, 0x12);
    frame();
    EXPECT_EQ(sound->call_count(), 2u);
}

TEST_F(WalkTest, LineKeepingRoutines) {
    // (state, wanted delay, slot delay, marks at newest + delay) -> (delay, state)
    const struct {
        uint8_t state;
        uint16_t want, have;
        uint8_t marks;
        uint16_t delay;
        uint8_t state_after;
    } cases[] = {
        {2, 15, 10, 0, 11, 2},    {2, 15, 15, 0, 15, 3}, {3, 15, 20, 0, 15, 3}, {3, 15, 10, 0, 9, 3},
        {3, 15, 10, 0x10, 10, 3}, {3, 15, 0, 0, 0, 3},   {4, 15, 16, 0, 15, 3}, {4, 15, 30, 0, 28, 4},
        {4, 15, 17, 0, 15, 3},    {5, 15, 20, 0, 19, 5}, {5, 15, 16, 0, 15, 4}, {5, 15, 10, 0, 10, 4},
    };
    for (const auto& c : cases) {
        line({0});
        put(slot(0), FollowerSlot::state, c.state);
        put(slot(0), FollowerSlot::delay, c.have);
        // An earlier row may have left its mark, so the trail is wiped before the entry the
        // follower starts on is marked. The newest entry is 0, so the entry number equals the
        // delay.
        for (uint32_t e = 0; e < 256; e++) put(ObjWork::trail.at(kWork, e), TrailEntry::marks, 0);
        put(ObjWork::trail.at(kWork, c.have), TrailEntry::marks, c.marks);
        frame();
        EXPECT_EQ(get(slot(0), FollowerSlot::delay), c.delay) << int(c.state) << " " << c.have;
        EXPECT_EQ(get(slot(0), FollowerSlot::state), c.state_after) << int(c.state) << " " << c.have;
    }
}

}  // namespace
}  // namespace follow_ring_test

namespace follow_ring_test {
namespace {

class DropTest : public RingTest {
protected:
    DropTest() {
        // The drop table is the launch table one word earlier.
        for (uint32_t i = 0; i < 6; i++) put(FollowRingData::launch_speeds[i], 10.0f + i);
        replace<object_category_lists_unregister>();
        replace<object_category_lists_register>();
        replace<object_detach>();
        released = &replace<object_tree_release>("release");
        // Returning 0 plays the case where no collectable is made, so the follower's release can
        // be checked without a new object.
        made = &replace<carried_free_spawn>("collectable").returns(0);
    }
    FakeFunction* released = nullptr;
    FakeFunction* made = nullptr;
};

TEST_F(DropTest, SomeKindsAreDroppedFromThePositionTheyHadAndTheOthersStay) {
    object(0, FollowKind::kCompanionA);
    object(1, FollowKind::kQueuedA);
    object(2, FollowKind::kRider);
    object(3, FollowKind::kJoiner);
    object(4, FollowKind::kFollower);
    // Each drop closes the line up, so the same position has to be looked at again. The queued
    // object leaves from 1 and the rider, which stays, moves in there; the joiner then leaves from
    // 2, and the follower after it from 2 as well. Stepping on after a drop would pass over the
    // neighbour.
    line({0, 1, 2, 3, 4}, 6);
    caller.call(follower_line_drop_kinds, kCarrier);
    EXPECT_EQ(positions(), (std::vector<int>{0, 2}));
    EXPECT_EQ(get(obj(1), GameObject::velocity[0]), 11.0f) << "dropped from position 1";
    EXPECT_EQ(get(obj(3), GameObject::velocity[0]), 12.0f) << "position 2 once the queued one left";
    EXPECT_EQ(released->last_call().arg(0), obj(4)) << "a follower gives way to a collectable, here none";
    // A line of kept kinds stays as it is.
    line({0, 2}, 3);
    caller.call(follower_line_drop_kinds, kCarrier);
    EXPECT_EQ(positions(), (std::vector<int>{0, 2}));
    EXPECT_EQ(head(), 3u);
}

TEST_F(DropTest, TheWholeLineScattersTheFirstFarthest) {
    // Even objects are companions and odd ones queued, so both kinds are checked against one speed
    // table.
    for (uint32_t i = 0; i < 6; i++) object(i, i % 2 == 0 ? FollowKind::kCompanionB : FollowKind::kQueuedB);
    line({0, 1, 2, 3, 4, 5}, 5);
    caller.call(follower_line_drop_all, kCarrier);
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(head(), (5u + 6u) & 7) << "the slots are not cleared, the head moves past them";
    // Position p is handled with 6 - p followers left: both kinds read the
    // speed of index 5 - p.
    const float expected[] = {15.0f, 14.0f, 13.0f, 12.0f, 11.0f, 10.0f};
    // Object 0 goes with six followers left and reads index 5, 15.0; object 5 goes as the last one
    // and reads index 0, 10.0.
    for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(get(obj(i), GameObject::velocity[0]), expected[i]) << i;
    // An empty line keeps its head.
    caller.call(follower_line_drop_all, kCarrier);
    EXPECT_EQ(head(), 3u);
}

}  // namespace
}  // namespace follow_ring_test
