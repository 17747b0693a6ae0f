// The lane handlers that test their value before they step, the gated and
// the wrap-around ones, at two load addresses.
#include "game/overlay_functions/ovl_BA4640.h"
#include "stage_sections_fixture.h"

namespace stage_test {
namespace {

class LaneHandlersTest : public StageStepsTest {
protected:
    int32_t value(int l) { return get(kWork, StageCtlWork::lane_value[static_cast<uint32_t>(l)]); }
    void set(int l, int32_t v) {
        const bool far = l >= 7;
        put(kWork, StageCtlWork::lane_value[static_cast<uint32_t>(l)], v);
        put(kWork, StageCtlWork::lane_low[static_cast<uint32_t>(l)], 960);
        put(kWork, StageCtlWork::lane_high[static_cast<uint32_t>(l)], far ? 1860 : 7020);
        put(kWork, StageCtlWork::lane_top[static_cast<uint32_t>(l)], far ? 2760 : 7920);
    }
    int32_t step(zadove_func_ptr handler, int32_t event, int32_t d) {
        return call_s32(handler, 2u, 0u, static_cast<uint32_t>(event), static_cast<uint32_t>(d), kObject);
    }
};

TEST_P(LaneHandlersTest, EachHandlerMovesItsLaneAndEndsAtItsMark) {
    struct Case {
        const char* what;
        zadove_func_ptr handler;
        int lane;
        int32_t event, v, d;
        int32_t value_after, current_after;
    };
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
        put(kWork, StageCtlWork::current_lane, -1);
        EXPECT_EQ(step(c.handler, c.event, c.d), 1);
        EXPECT_EQ(value(c.lane), c.value_after);
        EXPECT_EQ(get(kWork, StageCtlWork::current_lane), c.current_after);
    }
}

TEST_P(LaneHandlersTest, AGateThatRefusesEndsTheHandlerBeforeTheCounterMoves) {
    for (auto [handler, lane, word] : std::vector<std::tuple<zadove_func_ptr, int, uint32_t>>{
             {stage_controller_lane_3_up_to_top, 3, StageCtlOverlay::lane3_step_hook},
             {stage_controller_lane_5_down_to_zero, 5, StageCtlOverlay::lane5_step_hook}}) {
        auto& gate = routine("gate");
        gate.returns(0);
        mem().write<uint32_t>(at(word), gate.addr());
        set(lane, 500);
        EXPECT_EQ(step(handler, 0, 60), 0) << lane;
        EXPECT_EQ(value(lane), 500);
        EXPECT_EQ(gate.last_call().arg(0), kObject);
        EXPECT_EQ(gate.last_call().arg(1), static_cast<uint32_t>(lane));
        gate.returns(1);
        EXPECT_EQ(step(handler, 0, 60), 1);
        EXPECT_NE(value(lane), 500);
    }
}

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
    step(stage_controller_lane_11_up_to_top, 2, 10);
    EXPECT_EQ(mem().read<int32_t>(flag), 1) << "the leave event leaves the flags alone";
    step(stage_controller_lane_11_up_to_top, 0, 10);
    EXPECT_EQ(mem().read<int32_t>(flag), 0);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, LaneHandlersTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
