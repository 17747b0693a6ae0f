// The stage controller's lanes at two load addresses: their set-up kinds,
// the slot lookup and set-up dispatch, the per-lane routine tables and the
// frame value.
#include "game/overlay_functions/ovl_BA4640.h"
#include "scenery_model_builder.h"

namespace stage_test {
namespace {

// Puts lane fields and the three slot words straight into the controller's work block, calls one
// overlay routine and reads the block back. Hooks and lane routines are fakes whose addresses are
// written into the overlay's own tables, so a test sees both that a table word was used and what
// the block held at that moment. The slot words go in together, so that no case runs with one left
// from the case before. The whole suite runs once for each entry of kLoadAddresses.
class StageLanesTest : public SceneryTest {
protected:
    int32_t value(int l) { return get(kWork, StageCtlWork::lane_value[static_cast<uint32_t>(l)]); }
    int32_t state(int l) { return get(kWork, StageCtlWork::lane_state[static_cast<uint32_t>(l)]); }
    void slots(int32_t next, int32_t previous, int32_t current) {
        put(kWork, StageCtlWork::next_lane, next);
        put(kWork, StageCtlWork::previous_lane, previous);
        put(kWork, StageCtlWork::current_lane, current);
    }
};

// The current slot wins over the next one: with lane 2 in both, the code is 2. Lane 2 as next
// gives 0, and lane 2 as previous or in no slot gives 1. The set-up follows the code: 0 puts the
// value at the lane's top, 7920, 1 puts it at 0, and 2 puts it at the low bound, 960.
TEST_P(StageLanesTest, TheSlotOfALanePicksItsOpenClosedOrResetSetUp) {
    auto& hook = routine("lane 2 hook");
    int32_t state_seen = -1;
    hook.does([&](uint8_t* rdram, zadove_context*) { state_seen = StageCtlWork::lane_state.get(rdram, kWork, 2); });
    mem().write<uint32_t>(at(StageCtlOverlay::lane_hook_table) + 8, hook.addr());
    // Three different directions let the word at 0x80190004 tell which slot was taken; a lane in
    // no slot gets the previous slot's 3.
    put(kWork, StageCtlWork::slot_direction[0], 2);
    put(kWork, StageCtlWork::slot_direction[1], 3);
    put(kWork, StageCtlWork::slot_direction[2], 7);
    struct Case {
        int32_t next, previous, current;
        int32_t code, direction, value, state;
    };
    for (const Case c : {Case{2, 5, 1, 0, 2, 7920, 0}, Case{3, 2, 1, 1, 3, 0, 1}, Case{3, 4, 1, 1, 3, 0, 1},
                         Case{2, 5, 2, 2, 7, 960, 4}}) {
        SCOPED_TRACE(::testing::Message() << "slots " << c.next << ", " << c.previous << ", " << c.current);
        slots(c.next, c.previous, c.current);
        caller.call(stage_controller_slot_of_lane, kObject, 2u, 0x80190000u, 0x80190004u);
        EXPECT_EQ(mem().read<int32_t>(0x80190000), c.code);
        EXPECT_EQ(mem().read<int32_t>(0x80190004), c.direction);
        caller.call(stage_controller_lane_2_setup, kObject);
        EXPECT_EQ(value(2), c.value);
        EXPECT_EQ(state(2), c.state);
        EXPECT_EQ(get(kWork, StageCtlWork::lane_low[2]), 960);
        EXPECT_EQ(get(kWork, StageCtlWork::lane_high[2]), 7020);
        EXPECT_EQ(get(kWork, StageCtlWork::lane_top[2]), 7920);
    }
    EXPECT_EQ(hook.call_count(), 1u);
    EXPECT_EQ(hook.last_call().arg(0), kObject);
    EXPECT_EQ(hook.last_call().arg(1), 2u);
    EXPECT_EQ(state_seen, 4) << "lane 2's hook sees the reset state";
}

TEST_P(StageLanesTest, LaneKindsStoreTheirLanesConstantsInTheirOrder) {
    auto& hook = routine("lane hook");
    int32_t state_seen = -1;
    // The fake reads the state of the lane named in its second argument, so one fake serves both
    // planted lanes.
    hook.does([&](uint8_t* rdram, zadove_context* ctx) {
        state_seen = StageCtlWork::lane_state.get(rdram, kWork, game::arg_u32(rdram, ctx, 1));
    });
    for (uint32_t l : {8u, 9u}) mem().write<uint32_t>(at(StageCtlOverlay::lane_hook_table) + 4 * l, hook.addr());
    put(kWork, StageCtlWork::lane_value[9], 1234);
    caller.call(stage_controller_lane_9_reset, kObject);  // lane 9's reset keeps its value
    EXPECT_EQ(value(9), 1234);
    EXPECT_EQ(state(9), 4);
    EXPECT_EQ(state_seen, 0) << "lanes 8 to 10 set the state after their hook";
    caller.call(stage_controller_lane_8_reset, kObject);
    EXPECT_EQ(value(8), 960);
    EXPECT_EQ(state(8), 4);
    caller.call(stage_controller_lane_10_to_high, kObject);
    EXPECT_EQ(value(10), 1560) << "lane 10's high bound";
    EXPECT_EQ(state(10), 2);
    caller.call(stage_controller_lane_11_reset, kObject);  // lane 11: no hook
    EXPECT_EQ(value(11), 960);
    EXPECT_EQ(get(kWork, StageCtlWork::lane_high[11]), 1860);
    EXPECT_EQ(get(kWork, StageCtlWork::lane_top[11]), 2760);
    // Lane 7 closed clears the first eight words of its lane record only.
    const uint32_t record = StageCtlWork::lane_record(kWork, 7);
    // Ten words are filled though eight are cleared, so that the last two show a clear that runs
    // too far.
    for (uint32_t i = 0; i < 10; i++) mem().write<uint32_t>(record + 4 * i, 0x11);
    caller.call(stage_controller_lane_7_set_closed, kObject);
    for (uint32_t i = 0; i < 10; i++) EXPECT_EQ(mem().read<uint32_t>(record + 4 * i), i < 8 ? 0u : 0x11u) << i;
    EXPECT_EQ(value(7), 0);
    EXPECT_EQ(get(kWork, StageCtlWork::lane_lower2[7]), 1860);
    // Lane 0 closed keeps its high bound; lane 3 open clears four aux words.
    put(kWork, StageCtlWork::lane_high[0], 5);
    caller.call(stage_controller_lane_0_set_closed, kObject);
    EXPECT_EQ(get(kWork, StageCtlWork::lane_high[0]), 5);
    for (uint32_t i = 0; i < 5; i++) mem().write<uint32_t>(StageCtlWork::lane_aux(kWork, 3) + 4 * i, 0x22);
    caller.call(stage_controller_lane_3_set_open, kObject);
    for (uint32_t i = 0; i < 5; i++)
        EXPECT_EQ(mem().read<uint32_t>(StageCtlWork::lane_aux(kWork, 3) + 4 * i), i < 4 ? 0u : 0x22u);
}

// The second argument picks the table: 0 takes lane_routines and 1 takes lane_routines_flagged,
// both indexed by lane in 4-byte words. The routine gets the object as its first argument and the
// lane as its fourth.
TEST_P(StageLanesTest, ThePerLaneRoutineTakesItsTableAndSkipsEmptyWordsAndOtherLanes) {
    auto &first = routine("first table"), &second = routine("second table");
    mem().write<uint32_t>(at(StageCtlOverlay::lane_routines) + 4 * 6, first.addr());
    mem().write<uint32_t>(at(StageCtlOverlay::lane_routines_flagged) + 4 * 6, second.addr());
    caller.call(stage_controller_run_lane_routine, 6u, 0u, kObject);
    caller.call(stage_controller_run_lane_routine, 6u, 1u, kObject);
    ASSERT_EQ(first.call_count(), 1u);
    ASSERT_EQ(second.call_count(), 1u);
    EXPECT_EQ(second.last_call().arg(0), kObject);
    EXPECT_EQ(second.last_call().arg(3), 6u);
    // 12 and -100 stand for no lane, and lane 5 is in range with no routine planted; none of the
    // three may reach the fake.
    for (uint32_t lane : {12u, static_cast<uint32_t>(-100), 5u})
        caller.call(stage_controller_run_lane_routine, lane, 1u, kObject);
    EXPECT_EQ(second.call_count(), 1u) << "no lane, or a lane whose word is empty";
}

TEST_P(StageLanesTest, TheFrameValueFollowsTheSlots) {
    put(kWork, StageCtlWork::lane_low[4], 960);
    put(kWork, StageCtlWork::lane_value[0], 100);
    put(kWork, StageCtlWork::lane_value[11], 777);
    put(kWork, StageCtlWork::final_value, 333);
    put(kWork, StageCtlWork::base_value, 40);
    struct Case {
        int32_t next, previous, current, lane4, expected;
    };
    // With -100, no lane, in the current slot, the other two slots decide: previous 4 gives 960 +
    // 500 = 1460, while 960 + 1000 is held at 1920. Next 12 takes final_value even with previous
    // at 4. Previous -1 gives 1920 + 40 from base_value, and previous 0 gives 960 + 100 from lane
    // 0. A current slot of -1, 0, 7 or 12 wins over both, and lane 0's 100 no longer counts.
    for (const Case c :
         {Case{3, 11, -100, 0, 777}, Case{5, 4, -100, 500, 1460}, Case{5, 4, -100, 1000, 1920},
          Case{12, 4, -100, 0, 333}, Case{1, -1, -100, 0, 1960}, Case{1, 0, -100, 0, 1060}, Case{1, 13, -100, 0, -5},
          Case{1, 0, -1, 0, 2880}, Case{1, 0, 12, 0, 0}, Case{1, 0, 0, 0, 960}, Case{1, 0, 7, 0, 1920}}) {
        SCOPED_TRACE(::testing::Message() << "slots " << c.next << ", " << c.previous << ", " << c.current);
        slots(c.next, c.previous, c.current);
        put(kWork, StageCtlWork::lane_value[4], c.lane4);
        // No other case expects -5, so previous 13 shows as leaving the frame value untouched.
        put(kWork, StageCtlWork::frame_value, -5);
        caller.call(stage_controller_update_frame_value, kObject);
        EXPECT_EQ(get(kWork, StageCtlWork::frame_value), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StageLanesTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
