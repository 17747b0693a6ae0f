// The lanes' state routines and step handlers at two load addresses.
#include "game/overlay_functions/ovl_BA4640.h"
#include "scenery_model_builder.h"

namespace stage_test {
namespace {

// Covers the lanes from the single step up to the routine that chooses it. A state routine looks
// up the handler for its lane's state, calls it with mode 0 and hands its answer back; the handler
// moves the lane's value and may make the lane current. The tests call handlers directly with
// chosen bounds, then put a fake in the state table to see the arguments. The last test checks
// what is derived from a value: depth, counters and range flags, and ends with the final stretch.
class StageLaneStepsTest : public SceneryTest {
protected:
    int32_t value(int l) { return get(kWork, StageCtlWork::lane_value[static_cast<uint32_t>(l)]); }
    // The bounds are parameters because near and far lanes differ: a high of 7020 and a top of
    // 7920 against 1860 and 2760.
    void set(int l, int32_t v, int32_t low, int32_t high, int32_t top) {
        put(kWork, StageCtlWork::lane_value[static_cast<uint32_t>(l)], v);
        put(kWork, StageCtlWork::lane_low[static_cast<uint32_t>(l)], low);
        put(kWork, StageCtlWork::lane_high[static_cast<uint32_t>(l)], high);
        put(kWork, StageCtlWork::lane_top[static_cast<uint32_t>(l)], top);
    }
    // A handler called as the state routines call it: mode, step, object.
    int32_t step(zadove_func_ptr handler, int32_t mode, int32_t d) {
        return call_s32(handler, 2u, 0u, static_cast<uint32_t>(mode), static_cast<uint32_t>(d), kObject);
    }
};

// Arriving from above puts the value at low, not at high: 7920 - 900 = 7020 reaches high and 960
// is stored. The loop wraps to high less the step, so 960 - 10 = 950 becomes 7020 - 10 = 7010.
// Lane 2 tests first: 950 is short of 960 and steps to 1010, and the next call sets 960 and makes
// it current.
TEST_P(StageLaneStepsTest, HandlersMoveTheValueTowardTheirBoundAndEndThere) {
    struct Case {
        const char* what;
        zadove_func_ptr handler;
        int lane;
        int32_t mode, v, d;
        // A result of 0 comes from lane 4 while it is still on its way. The slot runner stops at
        // such an answer, so the other slot's lane waits for it.
        int32_t value_after, current_after, result;
    };
    for (const Case& c : {
             Case{"A lands on high and makes the lane current", stage_controller_lane_0_down_to_high, 0, 0, 7920, 900,
                  960, 0, 1},
             Case{"A short of high", stage_controller_lane_0_down_to_high, 0, 0, 7920, 100, 7820, -1, 1},
             Case{"B up to low", stage_controller_lane_8_up_to_low, 8, 0, 900, 60, 960, 8, 1},
             Case{"C clamps at top", stage_controller_lane_1_up_to_top, 1, 0, 7900, 60, 7920, -1, 1},
             Case{"D clamps at 0", stage_controller_lane_9_down_to_zero, 9, 0, 30, 60, 0, -1, 1},
             Case{"D ends at once in mode 1", stage_controller_lane_9_down_to_zero, 9, 1, 30, 60, 30, 9, 1},
             Case{"A jumps to top in mode 2", stage_controller_lane_8_down_to_high, 8, 2, 5000, 60, 2760, -1, 1},
             Case{"R wraps to 7020 less the step", stage_controller_lane_1_loop, 1, 0, 960, 10, 7010, -1, 1},
             Case{"R ignores the mode", stage_controller_lane_1_loop, 1, 1, 2000, 10, 1990, -1, 1},
             Case{"lane 4 holds below high", stage_controller_lane_4_up_to_top, 4, 0, 100, 60, 160, -1, 0},
             Case{"lane 4 holds above low", stage_controller_lane_4_down_to_zero, 4, 0, 5000, 60, 4940, -1, 0},
             Case{"lane 2 tests before it steps", stage_controller_lane_2_up_to_low, 2, 0, 950, 60, 1010, -1, 1},
             Case{"lane 2 current the call after", stage_controller_lane_2_up_to_low, 2, 0, 1010, 60, 960, 2, 1},
         }) {
        SCOPED_TRACE(c.what);
        const bool far = c.lane >= 7;
        set(c.lane, c.v, 960, far ? 1860 : 7020, far ? 2760 : 7920);
        // No case uses lane -1, so any takeover shows as a change.
        put(kWork, StageCtlWork::current_lane, -1);
        EXPECT_EQ(step(c.handler, c.mode, c.d), c.result);
        EXPECT_EQ(value(c.lane), c.value_after);
        EXPECT_EQ(get(kWork, StageCtlWork::current_lane), c.current_after);
    }
}

// The hook's answer decides both the result and the step: on 0 the value stays at 500, on 1 it
// falls by 60 to 440.
TEST_P(StageLaneStepsTest, AHookThatSaysNoHoldsTheStepBack) {
    auto& hook = routine("lane 3 hook");
    hook.returns(0);
    mem().write<uint32_t>(at(StageCtlOverlay::lane3_step_hook), hook.addr());
    set(3, 500, 960, 7020, 7920);
    EXPECT_EQ(step(stage_controller_lane_3_down_to_zero, 0, 60), 0);
    EXPECT_EQ(value(3), 500);
    EXPECT_EQ(hook.last_call().arg(1), 3u);
    hook.returns(1);
    EXPECT_EQ(step(stage_controller_lane_3_down_to_zero, 0, 60), 1);
    EXPECT_EQ(value(3), 440);
}

TEST_P(StageLaneStepsTest, TheStateRoutineRunsTheHandlerOfTheLanesState) {
    auto& handler = routine("handler");
    handler.returns(0);
    // Each lane has a row of five words, 20 bytes. Lane 6 starts at byte 120, and state 3 is the
    // word 12 bytes further on.
    const uint32_t table = at(StageCtlOverlay::lane_state_tables) + 20 * 6;
    mem().write<uint32_t>(table + 4 * 3, handler.addr());
    put(kWork, StageCtlWork::lane_state[6], 3);
    // The caller passes four arguments and the handler receives five: the routine inserts the mode
    // between the second argument and the step.
    EXPECT_EQ(call_s32(stage_controller_lane_6_state, 2u, 9u, 45u, kObject), 0);
    const auto& call = handler.last_call();
    EXPECT_EQ(call.arg(0), 2u);
    EXPECT_EQ(call.arg(1), 9u);
    EXPECT_EQ(call.arg(2), 0u) << "mode 0";
    EXPECT_EQ(call.arg(3), 45u) << "the step";
    EXPECT_EQ(call.arg(4), kObject);
    put(kWork, StageCtlWork::lane_state[6], 2);
    // A missing handler must not answer 0, since that would stop the slot runner before the other
    // slot.
    EXPECT_NE(call_s32(stage_controller_lane_6_state, 2u, 9u, 45u, kObject), 0) << "no handler for the state";
    EXPECT_EQ(handler.call_count(), 1u);
}

TEST_P(StageLaneStepsTest, LaneEffectsDepthCountersRangesAndTheFinalStretch) {
    // Lane 2's depth: 60 x the level in its middle stretch.
    const uint32_t table = alloc(8), record = alloc(16);
    mem().write<uint32_t>(table + 4, record);
    mem().write<int16_t>(record + 8, 3);
    set_slot(2, table);
    for (auto [x, depth] :
         std::vector<std::pair<int32_t, int32_t>>{{700, 0}, {959, 179}, {960, 180}, {7100, 100}, {7300, 0}}) {
        caller.call(stage_controller_lane_2_depth, static_cast<uint32_t>(x), kObject);
        EXPECT_EQ(get(kWork, StageCtlWork::lane2_depth), depth) << x;
    }
    // One of the five calls, x = 960, counts toward the angle, so it ends at 2 although the
    // routine ran five times.
    EXPECT_EQ(mem().read<float>(StageCtlWork::lane_aux(kWork, 2)), 2.0f) << "only the middle stretch turns the angle";
    set_slot(2, 0);
    caller.call(stage_controller_lane_2_depth, 960u, kObject);
    EXPECT_EQ(get(kWork, StageCtlWork::lane2_depth), 0) << "no table to read the level from";
    // Lane 3's counters move every second call.
    const uint32_t counters = StageCtlWork::lane_record(kWork, 3) + 8;
    mem().write<int32_t>(counters, 2);
    mem().write<int32_t>(counters + 8, 7);
    set(3, 5000, 960, 7020, 7920);
    // The value moves on both calls, 5000 - 10 - 10 = 4980, while the counters wait for the
    // second. There the first wraps from 2 to 0, the next goes to 1 and the third wraps from 7 to
    // 0.
    step(stage_controller_lane_3_loop_and_count, 0, 10);
    EXPECT_EQ(mem().read<int32_t>(counters), 2);
    step(stage_controller_lane_3_loop_and_count, 0, 10);
    EXPECT_EQ(mem().read<int32_t>(counters), 0);
    EXPECT_EQ(mem().read<int32_t>(counters + 4), 1);
    EXPECT_EQ(mem().read<int32_t>(counters + 8), 0);
    EXPECT_EQ(value(3), 4980);
    // Lane 11's ranges: a later range naming the same flag wins; a flag
    // number past the lane record is skipped.
    const int32_t flags[8] = {0, 1, 0, 2, 40, 3, 3, 3};
    const int32_t lows[8] = {0, 0, 500, 0, 0, 0, 0, 900};
    const int32_t highs[8] = {1000, 100, 600, 2000, 2000, 2000, 2000, 1000};
    for (uint32_t i = 0; i < 8; i++) {
        mem().write<int32_t>(at(StageCtlOverlay::lane11_range_flags) + 4 * i, flags[i]);
        mem().write<int32_t>(at(StageCtlOverlay::lane11_range_lows) + 4 * i, lows[i]);
        mem().write<int32_t>(at(StageCtlOverlay::lane11_range_highs) + 4 * i, highs[i]);
    }
    // The 77 has to survive the call, as a sign that flag 40 did not spill into the fields behind
    // the record.
    put(kWork, StageCtlWork::display_flag_a, 77);
    caller.call(stage_controller_lane_11_range_flags, 800u, kObject);
    const uint32_t range_flags = StageCtlWork::lane_record(kWork, 11);
    EXPECT_EQ(mem().read<int32_t>(range_flags), 0) << "range 2 overrides range 0";
    EXPECT_EQ(mem().read<int32_t>(range_flags + 4), 0);
    EXPECT_EQ(mem().read<int32_t>(range_flags + 8), 1);
    EXPECT_EQ(mem().read<int32_t>(range_flags + 12), 0);
    EXPECT_EQ(get(kWork, StageCtlWork::display_flag_a), 77);
    // The final stretch.
    put(kWork, StageCtlWork::slot_direction[0], 3);
    put(kWork, StageCtlWork::final_value, 955);
    caller.call(stage_controller_final_stretch_step, 0u, 0u, 10u, kObject);
    EXPECT_EQ(get(kWork, StageCtlWork::final_value), 960);
    // Slot 2 is used this time: the direction is read from the slot given as first argument. 5 -
    // 10 is held at 0, and arriving there makes 12 current.
    put(kWork, StageCtlWork::slot_direction[2], 2);
    put(kWork, StageCtlWork::final_value, 5);
    caller.call(stage_controller_final_stretch_step, 2u, 0u, 10u, kObject);
    EXPECT_EQ(get(kWork, StageCtlWork::final_value), 0);
    EXPECT_EQ(get(kWork, StageCtlWork::current_lane), 12);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StageLaneStepsTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
