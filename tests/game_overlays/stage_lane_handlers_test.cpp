// The lane handlers that test their value before they step, the gated and
// the wrap-around ones, at two load addresses.
#include "game/overlay_functions/ovl_BA4640.h"
#include "game/records/save_data.h"
#include "game/records/sound_args.h"
#include "stage_sections_fixture.h"

namespace stage_test {
namespace {

// Drives single lane handlers with a chosen value, event and step, and compares the value, the
// current lane and the answer afterwards. A lane's value runs between four marks held in the
// controller's work area: 0, low, high and top. Handlers move it toward one of these marks, and
// those that bring a lane into play also write its number to current_lane. Gates, range tables and
// the lane 9 mark are written into the loaded overlay before the call, so the tests control the
// data the handlers read there.
class LaneHandlersTest : public StageStepsTest {
protected:
    int32_t value(int l) { return get(kWork, StageCtlWork::lane_value[static_cast<uint32_t>(l)]); }
    void set(int l, int32_t v) {
        // Lanes from 7 up have the shorter course: 900 units between low and high instead of 6060.
        // The stretch from high to top is 900 for both kinds, and so far lanes end at 2760 and
        // near ones at 7920.
        const bool far = l >= 7;
        put(kWork, StageCtlWork::lane_value[static_cast<uint32_t>(l)], v);
        put(kWork, StageCtlWork::lane_low[static_cast<uint32_t>(l)], 960);
        put(kWork, StageCtlWork::lane_high[static_cast<uint32_t>(l)], far ? 1860 : 7020);
        put(kWork, StageCtlWork::lane_top[static_cast<uint32_t>(l)], far ? 2760 : 7920);
    }
    // The arguments follow the order in which a lane's state routine calls its handler: two values
    // passed through, the event, the step and the object. Event 0 is the frame step, 1 enters and
    // 2 leaves.
    int32_t step(zadove_func_ptr handler, int32_t event, int32_t d) {
        return call_s32(handler, 2u, 0u, static_cast<uint32_t>(event), static_cast<uint32_t>(d), kObject);
    }
};

// Lane 2 shows the cost of testing before stepping. From 7100 it goes to 7040, which is still
// above the high of 7020, so it steps again to 6980, and the call after that finds it past the
// mark. It then becomes current with its value at low, 960, not at high. Its departure likewise
// shows -30 for one call before it settles at 0.
TEST_P(LaneHandlersTest, EachHandlerMovesItsLaneAndEndsAtItsMark) {
    struct Case {
        const char* what;
        zadove_func_ptr handler;
        int lane;
        int32_t event, v, d;
        int32_t value_after, current_after;
    };
    // Lane 4's wrap does not carry the overshoot: 1000 - 100 = 900 is 60 below low, yet the result
    // is high less the step, 7020 - 100 = 6920. The test is strictly below low, so 960 with a step
    // of 0 stays at 960.
    for (const Case& c : {
             Case{"lane 2 above high steps down", stage_controller_lane_2_down_to_high, 2, 0, 7100, 60, 7040, -1},
             Case{"lane 2 steps past high before it tests", stage_controller_lane_2_down_to_high, 2, 0, 7040, 60, 6980,
                  -1},
             Case{"lane 2 at high becomes current", stage_controller_lane_2_down_to_high, 2, 0, 6980, 60, 960, 2},
             Case{"lane 2 enter", stage_controller_lane_2_down_to_high, 2, 1, 5000, 60, 960, 2},
             Case{"lane 2 leave goes to top", stage_controller_lane_2_down_to_high, 2, 2, 5000, 60, 7920, -1},
             Case{"lane 2's departure steps below 1", stage_controller_lane_2_down_to_zero, 2, 0, 30, 60, -30, -1},
             Case{"lane 2's departure ends at 0 and stays", stage_controller_lane_2_down_to_zero, 2, 0, -30, 60, 0, -1},
             Case{"lane 3 up to top", stage_controller_lane_3_up_to_top, 3, 0, 7900, 60, 7920, -1},
             Case{"lane 4 wraps: 900 is below 960", stage_controller_lane_4_loop, 4, 0, 1000, 100, 6920, -1},
             Case{"lane 4 wraps whatever the event", stage_controller_lane_4_loop, 4, 1, 960, 0, 960, -1},
             Case{"lane 5 down to 0", stage_controller_lane_5_down_to_zero, 5, 0, 40, 60, 0, -1},
             Case{"lane 5 restarts below 960 with step 0", stage_controller_lane_5_loop, 5, 0, 900, 0, 7020, -1},
             Case{"lane 6 up to low", stage_controller_lane_6_up_to_low, 6, 0, 900, 60, 960, 6},
             Case{"lane 6 short of low", stage_controller_lane_6_up_to_low, 6, 0, 800, 60, 860, -1},
             Case{"lane 6 up to top", stage_controller_lane_6_up_to_top, 6, 0, 7900, 60, 7920, -1},
             Case{"lane 6 wraps", stage_controller_lane_6_loop, 6, 0, 1000, 10, 990, -1},
             Case{"lane 7 down to 0", stage_controller_lane_7_down_to_zero, 7, 0, 10, 60, 0, -1},
             Case{"lane 9 up to top", stage_controller_lane_9_up_to_top, 9, 0, 2700, 60, 2760, -1},
             Case{"lane 10 up to top", stage_controller_lane_10_up_to_top, 10, 0, 2000, 60, 2060, -1},
             Case{"lane 11 up to low", stage_controller_lane_11_up_to_low, 11, 0, 900, 60, 960, 11},
             Case{"lane 11 up to top", stage_controller_lane_11_up_to_top, 11, 0, 2700, 100, 2760, -1},
         }) {
        SCOPED_TRACE(c.what);
        set(c.lane, c.v);
        // -1 is not the lane of a case here, so a handler that does not take over leaves it
        // visible.
        put(kWork, StageCtlWork::current_lane, -1);
        EXPECT_EQ(step(c.handler, c.event, c.d), 1);
        EXPECT_EQ(value(c.lane), c.value_after);
        EXPECT_EQ(get(kWork, StageCtlWork::current_lane), c.current_after);
    }
}

// The gate is asked before the value moves, and its refusal is also the handler's answer. That 0
// matters to the slot runner, which stops at a zero answer.
TEST_P(LaneHandlersTest, AGateThatRefusesEndsTheHandlerBeforeTheCounterMoves) {
    for (auto [handler, lane, word] : std::vector<std::tuple<zadove_func_ptr, int, uint32_t>>{
             {stage_controller_lane_3_up_to_top, 3, StageCtlOverlay::lane3_step_hook},
             {stage_controller_lane_5_down_to_zero, 5, StageCtlOverlay::lane5_step_hook}}) {
        auto& gate = routine("gate");
        gate.returns(0);
        // The handler finds its gate through a word in the overlay image, so the fake's address
        // goes there and no function has to be replaced.
        mem().write<uint32_t>(at(word), gate.addr());
        set(lane, 500);
        EXPECT_EQ(step(handler, 0, 60), 0) << lane;
        EXPECT_EQ(value(lane), 500);
        EXPECT_EQ(gate.last_call().arg(0), kObject);
        EXPECT_EQ(gate.last_call().arg(1), static_cast<uint32_t>(lane));
        // The same gate now agrees. The value must leave 500, which shows that the refusal was not
        // remembered.
        gate.returns(1);
        EXPECT_EQ(step(handler, 0, 60), 1);
        EXPECT_NE(value(lane), 500);
    }
}

// The flags are recomputed from the value on event 0 and left as they are on event 2. A stale flag
// is therefore possible after a leave, until the next frame step.
TEST_P(LaneHandlersTest, LaneElevensRangesFollowItsValueOnlyOnTheFrameEvent) {
    // Range 0 sets flag 0 over 0..1000; the other seven name flag 1.
    for (uint32_t i = 1; i < 8; i++) mem().write<int32_t>(at(StageCtlOverlay::lane11_range_flags) + 4 * i, 1);
    mem().write<int32_t>(at(StageCtlOverlay::lane11_range_lows), 0);
    mem().write<int32_t>(at(StageCtlOverlay::lane11_range_highs), 1000);
    const uint32_t flag = StageCtlWork::lane_record(kWork, 11);
    set(11, 500);
    step(stage_controller_lane_11_up_to_low, 0, 10);
    EXPECT_EQ(mem().read<int32_t>(flag), 1);
    set(11, 1500);
    // 1500 lies outside 0..1000, so a recomputation would turn the flag to 0. The 1 that remains
    // shows that none took place.
    step(stage_controller_lane_11_up_to_top, 2, 10);
    EXPECT_EQ(mem().read<int32_t>(flag), 1) << "the leave event leaves the flags alone";
    step(stage_controller_lane_11_up_to_top, 0, 10);
    EXPECT_EQ(mem().read<int32_t>(flag), 0);
}

// The two routines run in opposite senses. Direction 2 approaches: the closing count rises to 960
// and makes lane -1 current, while the final stretch falls to 0 and makes 12 current. Direction 3
// leaves: the count falls to 0, the stretch rises to 960, and current_lane is not touched.
TEST_P(LaneHandlersTest, TheClosingCountAndTheFinalStretchRunToTheirEndsAndAnswerOne) {
    struct Case {
        const char* what;
        zadove_func_ptr routine;
        Field<int32_t> value;
        uint32_t slot;
        int32_t direction, v, d;
        int32_t value_after, current_after;
    };
    const auto closing = stage_controller_closing_count_step, final_stretch = stage_controller_final_stretch_step;
    const Field<int32_t> count = StageCtlWork::base_value, stretch = StageCtlWork::final_value;
    for (const Case& c : {
             Case{"the count approached rises", closing, count, 0, 2, 900, 50, 950, 5},
             Case{"at 960 the controller is at lane -1", closing, count, 0, 2, 950, 50, 960, -1},
             Case{"a step past 960 stops there", closing, count, 1, 2, 950, 100, 960, -1},
             Case{"the count left falls", closing, count, 1, 3, 500, 60, 440, 5},
             Case{"and stops at 0", closing, count, 1, 3, 40, 60, 0, 5},
             Case{"a step of 0 never reaches 960", closing, count, 0, 2, 900, 0, 900, 5},
             Case{"another direction does nothing", closing, count, 0, 7, 900, 60, 900, 5},
             Case{"the final stretch approached falls to 0", final_stretch, stretch, 0, 2, 5, 10, 0, 12},
             Case{"the final stretch left rises to 960", final_stretch, stretch, 1, 3, 955, 10, 960, 5},
         }) {
        SCOPED_TRACE(c.what);
        put(kWork, StageCtlWork::slot_direction[c.slot], c.direction);
        put(kWork, c.value, c.v);
        // 5 is neither -1 nor 12, so it shows whether the routine wrote the current lane.
        put(kWork, StageCtlWork::current_lane, 5);
        EXPECT_EQ(call_s32(c.routine, c.slot, 0u, static_cast<uint32_t>(c.d), kObject), 1);
        EXPECT_EQ(get(kWork, c.value), c.value_after);
        EXPECT_EQ(get(kWork, StageCtlWork::current_lane), c.current_after);
    }
    // Both resets write 960, but it means different things: for the count it is the end of the
    // approach, for the stretch the far end from which the approach falls.
    caller.call(stage_controller_closing_count_reset, kObject);
    EXPECT_EQ(get(kWork, count), 960);
    caller.call(stage_controller_final_stretch_reset, kObject);
    EXPECT_EQ(get(kWork, stretch), 960);
}

// The handler is called with a bare context because its return register is the point: r2 keeps the
// 77 from before the call, so a caller that reads an answer gets whatever was there.
TEST_P(LaneHandlersTest, TheEmptyHandlerLeavesEverythingAsItWas) {
    set(4, 1234);
    zadove_context ctx{};
    ctx.r2 = 77;
    ctx.r4 = 2;
    ctx.r6 = 0;
    ctx.r7 = 60;
    stage_controller_lane_empty_handler(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 77u);
    EXPECT_EQ(value(4), 1234);
}

// The mark depends on the two option bits from bit 26 up. With option 0 it is the 500 in the
// overlay word, and with option 1 it is 330. Both marks are inclusive: 499.5 and 329.5 are short,
// 500 and 330 are reached.
TEST_P(LaneHandlersTest, LaneNineGradesFromItsProgressMarkOn) {
    mem().write<float>(at(StageCtlOverlay::lane9_grades_from), 500.0f);
    for (auto [option, progress, reached] : std::vector<std::tuple<uint32_t, float, int32_t>>{
             {0, 499.5f, 0}, {0, 500.0f, 1}, {1, 329.5f, 0}, {1, 330.0f, 1}, {3, 400.0f, 1}, {2, 329.0f, 0}}) {
        put(game::SaveArea::kAddress, game::SaveArea::option_word, option << 26);
        EXPECT_EQ(call_s32(stage_controller_lane_9_progress_reached, progress), reached)
            << "option " << option << ", progress " << progress;
    }
    // Back to option 0, so that the grading cases below use the mark of 500.
    put(game::SaveArea::kAddress, game::SaveArea::option_word, 0u);
    auto& sound = replace<sound_request_effect>("sound");
    // The value is stepped and held at low first, and the grade is chosen from the result. 1180 -
    // 100 = 1080 still belongs to the first row, 1181 - 100 = 1081 to the second. The grade and
    // the sound parameter are separate numbers, such as grade 3 with parameter 5, and a sound is
    // requested when the grade changes.
    struct Case {
        const char* what;
        float progress;
        int32_t v, low, d, grade_before;
        int32_t value_after, grade_after, sound_parameter;  // 0: no sound
    };
    for (const Case& c : {
             Case{"before the mark nothing moves", 499.0f, 1300, 960, 100, 0, 1300, 0, 0},
             Case{"a fall into the second row", 500.0f, 1300, 960, 100, 0, 1200, 3, 5},
             Case{"just above a bound is the next row", 600.0f, 1181, 960, 100, 0, 1081, 3, 5},
             Case{"the first row", 600.0f, 1180, 960, 100, 3, 1080, 6, 6},
             Case{"held at the low bound", 600.0f, 1000, 960, 100, 0, 960, 6, 6},
             Case{"a low bound of 0 holds it at 0", 600.0f, 50, 0, 100, 0, 0, 6, 6},
             Case{"the same grade is not announced again", 600.0f, 1500, 960, 0, 1, 1500, 1, 0},
             Case{"the last row", 600.0f, 1800, 960, 0, 0, 1800, 5, 1},
             Case{"above the last row the grade stays", 600.0f, 1900, 960, 50, 4, 1850, 4, 0},
         }) {
        SCOPED_TRACE(c.what);
        // One fake serves the whole table, so its count grows from case to case and has to be
        // compared with the count before the step.
        const size_t sounds = sound.call_count();
        put(kWork, StageCtlWork::frame_timer, c.progress);
        put(kWork, StageCtlWork::lane_value[9], c.v);
        put(kWork, StageCtlWork::lane_low[9], c.low);
        put(kWork, StageCtlWork::lane9_grade, c.grade_before);
        EXPECT_EQ(step(stage_controller_lane_9_grading, 0, c.d), 1);
        EXPECT_EQ(value(9), c.value_after);
        EXPECT_EQ(get(kWork, StageCtlWork::lane9_grade), c.grade_after);
        if (c.sound_parameter == 0) {
            EXPECT_EQ(sound.call_count(), sounds);
        } else {
            ASSERT_EQ(sound.call_count(), sounds + 1);
            EXPECT_EQ(sound.last_call().arg(0), 554u);
            // The second argument is the address of a record, so the parameter is read from memory
            // there.
            EXPECT_EQ(get(sound.last_call().arg(1), game::SoundArgs::param), c.sound_parameter);
        }
    }
}

// Unlike lane 4, this loop restarts at a fixed place, 1860 - 1 = 1859, whatever the step: 1000 -
// 60 and 900 - 0 both end there. 1000 - 40 = 960 is not below low and stays.
TEST_P(LaneHandlersTest, LaneElevensLoopStartsBelowItsHighBoundAndItsRangesFollowEveryCall) {
    // Range 0 sets flag 0 over 1800..1900; the other seven name flag 1.
    for (uint32_t i = 1; i < 8; i++) mem().write<int32_t>(at(StageCtlOverlay::lane11_range_flags) + 4 * i, 1);
    mem().write<int32_t>(at(StageCtlOverlay::lane11_range_lows), 1800);
    mem().write<int32_t>(at(StageCtlOverlay::lane11_range_highs), 1900);
    const uint32_t flag = StageCtlWork::lane_record(kWork, 11);
    for (auto [v, d, event, after, flagged] : std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>>{
             {1000, 40, 0, 960, 0}, {1000, 60, 2, 1859, 1}, {900, 0, 1, 1859, 1}, {1900, 10, 0, 1890, 1}}) {
        set(11, v);
        // -1 is neither answer of the range test, so a 0 read afterwards must have been written by
        // this call.
        mem().write<int32_t>(flag, -1);
        EXPECT_EQ(step(stage_controller_lane_11_loop, event, d), 1);
        EXPECT_EQ(value(11), after) << v << " - " << d;
        EXPECT_EQ(mem().read<int32_t>(flag), flagged) << "the flags follow whatever the event";
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, LaneHandlersTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
