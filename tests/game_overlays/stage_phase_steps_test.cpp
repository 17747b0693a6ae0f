// The camera paths and the controller's sub-mode and stage-step routines,
// at two load addresses.
#include "game/overlay_functions/ovl_BA4640.h"
#include "stage_sections_fixture.h"

namespace stage_test {
namespace {

// Replaces routines that the controller's steps call with fakes, calls one step and checks which
// fakes ran, in what order and with which numbers. What a step does hangs on words in the work
// block, such as frame_timer, stage_step, current_lane and sub_mode, so a test sets the ones it
// needs first and reads them after. A timeline's end is staged by faking the same routine again
// with a return of 1 in place of 0.
class PhaseStepsTest : public StageStepsTest {
protected:
    float timer() { return get(kWork, StageCtlWork::frame_timer); }
};

// Each path stops at its last frame: 142 on the first plays 141, and 900 on the second plays 344.
// Only the upper end is held, so -5 reaches the sampler as it is. The second path's record lies 16
// bytes after the first.
TEST_P(PhaseStepsTest, CameraPathsHoldTheirLastFrameAndSetTheViewFromTheSample) {
    constexpr uint32_t kPaths = 0x80340000;
    put(kWork, StageCtlWork::camera_tracks, kPaths);
    auto& sampler = replace<stage_controller_sample_track>("sampler");
    // The fake fills the sample at the address the controller passes. 0x42200000 is the bit
    // pattern of 40.0f; the view must get it and the roll word unchanged.
    sampler.does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t out = game::arg_u32(rdram, ctx, 0);
        wr<float>(rdram, CameraPathSample::eye.at(out), 1.0f);
        wr<uint32_t>(rdram, CameraPathSample::roll.at(out), 0x1234u);
        wr<uint32_t>(rdram, CameraPathSample::field_of_view.at(out), 0x42200000u);
    });
    auto& view = replace<view_look_set>("view");
    view.does([this](uint8_t* rdram, zadove_context* ctx) {
        EXPECT_EQ(rd<float>(rdram, game::arg_u32(rdram, ctx, 0)), 1.0f) << "the sample's eye";
        log.push_back("view");
    });
    for (auto [fn, frame, path, played] : std::vector<std::tuple<zadove_func_ptr, int32_t, uint32_t, int32_t>>{
             {stage_controller_play_first_path, 100, kPaths, 100},
             {stage_controller_play_first_path, 142, kPaths, 141},
             {stage_controller_play_first_path, -5, kPaths, -5},
             {stage_controller_play_second_path, 344, kPaths + 16, 344},
             {stage_controller_play_second_path, 900, kPaths + 16, 344}}) {
        caller.call(fn, kObject, static_cast<uint32_t>(frame));
        EXPECT_EQ(sampler.last_call().arg(1), path);
        EXPECT_EQ(static_cast<int32_t>(sampler.last_call().arg(2)), played) << frame;
        EXPECT_EQ(view.last_call().arg(0), sampler.last_call().arg(0));
        EXPECT_EQ(view.last_call().arg(2), 0x1234u);
        EXPECT_EQ(view.last_call().arg(3), 0x42200000u);
    }
    // Saving goes the other way: the view is read back into the work block, at two places 12 bytes
    // apart, 0x16CF0 and 0x16CFC, then at 0x16D08 and, four bytes on, 0x16D0C.
    auto& read_back = replace<view_look_get>("read back");
    caller.call(stage_controller_save_view, kObject);
    EXPECT_EQ(read_back.last_call().arg(0), kWork + 0x16CF0);
    EXPECT_EQ(read_back.last_call().arg(1), kWork + 0x16CFC);
    EXPECT_EQ(read_back.last_call().arg(2), kWork + 0x16D08);
    EXPECT_EQ(read_back.last_call().arg(3), kWork + 0x16D0C);
}

TEST_P(PhaseStepsTest, TheFirstPathIsTheBlockTheCameraPathsOverlayHandsOut) {
    // Descriptor 7 brings in the camera paths' own image, away from its link
    // address; its entry fills table slot 17, which the set-up keeps.
    constexpr uint32_t paths_base = 0x80761000;
    // The image has to be in memory before slot 17 is loaded, as the loader's fake copies nothing
    // and just returns this base.
    ASSERT_TRUE(zadove::test::load_game_overlay(0xBD1140, paths_base));
    load->does([paths_base](uint8_t*, zadove_context* ctx) { game::ret(ctx, paths_base); });
    caller.call(stage_controller_slot_17_load, kObject);
    EXPECT_EQ(get(kWork, StageCtlWork::overlay_bases[StageCtlWork::kCompanionBase7]), paths_base);
    // The slot holds the table's address inside the moved image, not its link address; both paths
    // are then found from this one pointer, the second 16 bytes on.
    const uint32_t block = table_slot(17);
    EXPECT_EQ(block, paths_base + StageDataOverlayBD1140::kStageDataTable);
    put(kWork, StageCtlWork::camera_tracks, block);
    auto& sampler = replace<stage_controller_sample_track>("sampler");
    replace<view_look_set>("view");
    caller.call(stage_controller_play_first_path, kObject, 20u);
    EXPECT_EQ(sampler.last_call().arg(1), block);
    caller.call(stage_controller_play_second_path, kObject, 20u);
    EXPECT_EQ(sampler.last_call().arg(1), block + 16);
}

// From 388 the first call goes to 389 and runs the scenery frame; the second reaches 390 and runs
// the end in its place, so the frame count stays at 1.
TEST_P(PhaseStepsTest, TheResultsHoldStepsTheSceneryFor390FramesThenEnds) {
    auto& frame = replace<stage_controller_frame_step>("scenery frame");
    auto& end = logged(game::function_address<stage_controller_chain_results_end>, "end");
    put(kWork, StageCtlWork::frame_timer, 388.0f);
    caller.call(stage_controller_results_hold, kObject);
    EXPECT_EQ(timer(), 389.0f);
    EXPECT_EQ(frame.last_call().arg(1), 20u);
    caller.call(stage_controller_results_hold, kObject);
    EXPECT_EQ(frame.call_count(), 1u);
    EXPECT_EQ(end.call_count(), 1u);
}

// A return of 0 from the timeline means it is still running, and the scene's frame follows; 1
// means it has ended, and the end runs without another frame.
TEST_P(PhaseStepsTest, SceneThreeRunsItsFramesUntilItsTimelineEnds) {
    auto& timeline = logged(game::function_address<stage_controller_chain_demo_timeline>, "timeline", 0);
    auto& frame = logged(game::function_address<stage_controller_chain_scene_frame>, "frame");
    auto& end = logged(game::function_address<stage_controller_chain_end_scene>, "end");
    caller.call(stage_controller_chain_scene_3, kObject);
    EXPECT_EQ(timeline.last_call().arg(1), kWork + 0x16CE0);
    EXPECT_EQ(timeline.last_call().arg(2), kWork + 0x16DB4);
    EXPECT_EQ(frame.last_call().arg(1), 3u);
    // Faking the routine again changes only its return; the frame fake keeps its count, so the 1
    // below is the first call's.
    logged(game::function_address<stage_controller_chain_demo_timeline>, "timeline", 1);
    caller.call(stage_controller_chain_scene_3, kObject);
    EXPECT_EQ(frame.call_count(), 1u);
    EXPECT_EQ(end.last_call().arg(1), 20u) << "sub-mode 20";
    EXPECT_EQ(end.last_call().arg(2), 5u) << "lane 5";
}

TEST_P(PhaseStepsTest, EndsEntriesAndLeavesPassTheirNumbers) {
    auto& end = logged(game::function_address<stage_controller_chain_end_scene>, "end");
    auto& entry = logged(game::function_address<stage_controller_chain_enter_scene>, "entry");
    auto& leave = logged(game::function_address<stage_controller_leave_lane>, "leave");
    auto& hook = logged(game::function_address<stage_controller_slot_hook_with_sound>, "hook");
    logged(game::function_address<&static_98_804444FC>, "after");
    auto& stage_entry = logged(game::function_address<stage_controller_stage_entry>, "stage entry");
    struct Case {
        zadove_func_ptr fn;
        zadove::test::FakeFunction* fake;
        uint32_t a1, a2;
    };
    // For the ends the first number is the sub-mode and the second the lane, so scene 1 ends with
    // sub-mode 16 and lane 3, and scene 3 with sub-mode 20 and lane 5.
    for (const Case& c :
         {Case{stage_controller_chain_scene_1_end, &end, 16, 3}, Case{stage_controller_chain_scene_3_end, &end, 20, 5},
          Case{stage_controller_chain_scene_3_enter, &entry, 19, 3},
          Case{stage_controller_chain_scene_5_enter, &entry, 23, 5}}) {
        caller.call(c.fn, kObject);
        EXPECT_EQ(c.fake->last_call().arg(0), kObject);
        EXPECT_EQ(c.fake->last_call().arg(1), c.a1);
        EXPECT_EQ(c.fake->last_call().arg(2), c.a2);
    }
    log.clear();
    caller.call(stage_controller_leave_for_lane_1, kObject);
    EXPECT_EQ(leave.last_call().arg(1), 1u);
    EXPECT_EQ(log, std::vector<std::string>{"leave"});
    log.clear();
    // Lane 5 differs from lane 1: after the leave, the hook gets 6 and a further call follows, so
    // the order is checked as well as the numbers.
    caller.call(stage_controller_leave_for_lane_5, kObject);
    EXPECT_EQ(leave.last_call().arg(1), 5u);
    EXPECT_EQ(hook.last_call().arg(0), 6u);
    EXPECT_EQ(log, (std::vector<std::string>{"leave", "hook", "after"}));
    caller.call(stage_controller_stage_3_entry, kObject);
    EXPECT_EQ(stage_entry.last_call().arg(1), 9u);
}

// With no current lane the step runs the slot routines and updates the frame value, and stage_step
// stays at 6. Once lane 2 is current, lane 3 is made current and the step becomes 7. The loading
// frame runs last in both cases.
TEST_P(PhaseStepsTest, StageLoadingWaitsForALaneBeforeItTakesItsStep) {
    logged(game::function_address<stage_controller_run_slot_routines>, "transition");
    log_into(replace<stage_controller_update_frame_value>("span"), "span");
    logged(game::function_address<stage_controller_make_lane_3_current>, "lane 3");
    logged(game::function_address<stage_controller_loading_frame>, "frame");
    put(kWork, StageCtlWork::stage_step, 6);
    put(kWork, StageCtlWork::current_lane, StageCtlWork::kNoLane);
    caller.call(stage_controller_stage_2_loading, kObject);
    EXPECT_EQ(log, (std::vector<std::string>{"transition", "span", "frame"}));
    EXPECT_EQ(get(kWork, StageCtlWork::stage_step), 6) << "unchanged between lanes";
    log.clear();
    put(kWork, StageCtlWork::current_lane, 2);
    caller.call(stage_controller_stage_2_loading, kObject);
    EXPECT_EQ(log, (std::vector<std::string>{"lane 3", "frame"}));
    EXPECT_EQ(get(kWork, StageCtlWork::stage_step), 7);
}

TEST_P(PhaseStepsTest, StageTwosTimelineEndsAtStepNineWithTheCueGoneAndTheLeaveToLaneFour) {
    // Eight bytes in is word 2, the step of page 2; the frame routine must get the 33 from there.
    mem().write<uint32_t>(at(StageCtlOverlay::menu_page_steps + 8), 33);
    auto& frame = logged(game::function_address<stage_controller_timeline_frame>, "frame");
    auto& timeline = logged(game::function_address<stage_controller_stage_timeline>, "timeline", 0);
    auto& leave = logged(game::function_address<stage_controller_leave_lane>, "leave");
    logged(game::function_address<stage_controller_find_child>, "cue lookup");
    logged(game::function_address<stage_controller_slot_hook_with_sound>, "hook");
    logged(game::function_address<&static_98_804444FC>, "after");
    put(kWork, StageCtlWork::stage_step, 8);
    caller.call(stage_controller_stage_2_timeline, kObject);
    EXPECT_EQ(frame.last_call().arg(1), 33u);
    EXPECT_EQ(timeline.last_call().arg(0), kWork + 0x16CE0);
    EXPECT_EQ(timeline.last_call().arg(1), kWork + 0x16D8C);
    EXPECT_EQ(timeline.last_call().arg(2), kWork + 0x16D90);
    EXPECT_EQ(get(kWork, StageCtlWork::stage_step), 8);
    EXPECT_EQ(leave.call_count(), 0u);
    // While the timeline gives 0 the step stays at 8 and no lane is left; a 1 moves it to 9 and
    // leaves for lane 4.
    logged(game::function_address<stage_controller_stage_timeline>, "timeline", 1);
    caller.call(stage_controller_stage_2_timeline, kObject);
    EXPECT_EQ(get(kWork, StageCtlWork::stage_step), 9);
    EXPECT_EQ(leave.last_call().arg(1), 4u);
}

TEST_P(PhaseStepsTest, TheStepDispatcherAndTheCountdown) {
    auto& step5 = table_routine(StageCtlOverlay::step_frame_table + 4 * 5, "step 5");
    put(kWork, StageCtlWork::stage_step, 5);
    caller.call(stage_controller_stage_step_dispatch, kObject);
    EXPECT_EQ(step5.last_call().arg(0), kObject);
    // An empty entry and a step past the table's 18 run nothing.
    put(kWork, StageCtlWork::stage_step, 6);
    caller.call(stage_controller_stage_step_dispatch, kObject);
    // Word 18 lies just past the table's entries 0 to 17. A fake is planted there so that a
    // dispatcher without the bound would raise the call count.
    mem().write<uint32_t>(at(StageCtlOverlay::step_frame_table + 4 * 18), step5.addr());
    put(kWork, StageCtlWork::stage_step, 18);
    caller.call(stage_controller_stage_step_dispatch, kObject);
    EXPECT_EQ(step5.call_count(), 1u);
    auto& cont = logged(game::function_address<stage_controller_continue_dispatch>, "continue");
    // The countdown ends below zero, not at it: 0.0 goes to -1.0, and the next call leaves the
    // timer alone and runs the continue dispatch.
    put(kWork, StageCtlWork::frame_timer, 0.0f);
    caller.call(stage_controller_continue_countdown, kObject);
    EXPECT_EQ(timer(), -1.0f) << "0.0 still counts down";
    EXPECT_EQ(cont.call_count(), 0u);
    caller.call(stage_controller_continue_countdown, kObject);
    EXPECT_EQ(timer(), -1.0f);
    EXPECT_EQ(cont.last_call().arg(0), kObject);
}

// Both copies of the sub-mode dispatch run the routine of the current
// sub-mode; an empty entry runs nothing.
TEST_P(PhaseStepsTest, BothSubModeDispatchesRunTheCurrentSubModesRoutine) {
    auto& mode7 = table_routine(StageCtlOverlay::sub_mode_table + 4 * 7, "sub-mode 7");
    for (zadove_func_ptr dispatch : {stage_controller_sub_mode_dispatch, stage_controller_scene_sub_mode_dispatch}) {
        // The word is put back to 7 for each dispatcher, since the one before leaves it at the
        // empty 8; two calls in all mean one from each.
        put(kWork, StageCtlWork::sub_mode, 7);
        caller.call(dispatch, kObject);
        put(kWork, StageCtlWork::sub_mode, 8);
        caller.call(dispatch, kObject);
    }
    ASSERT_EQ(mode7.call_count(), 2u);
    EXPECT_EQ(mode7.last_call().arg(0), kObject);
}

// Only the low byte of the code is kept: 0x1FE is stored as 0xFE.
TEST_P(PhaseStepsTest, AChosenMenuEntryKeepsItsCodeAndTellsTheMenuRecord) {
    constexpr uint32_t kMenu = 0x80350000;
    logged(game::function_address<stage_controller_spawn_fade>, "fade");
    // Each word of state row 1 gets its own number, so 0x80700005 shows that row 1 and sub-state 5
    // were used to find the routine.
    for (uint32_t s = 0; s < StageCtlOverlay::kStateRowWords; s++) {
        mem().write<uint32_t>(at(StageCtlOverlay::state_table) + 4 * (StageCtlOverlay::kStateRowWords + s),
                              0x80700000 + s);
    }
    caller.call(stage_controller_page_entry_chosen, kObject, 0x1FEu, kMenu);
    EXPECT_EQ(get(kWork, StageCtlWork::fade_counter), 90.0f);
    EXPECT_EQ(get(kWork, StageCtlWork::menu_result), 0xFE);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 5);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80700005u);
    EXPECT_EQ(mem().read<uint32_t>(kMenu + 0x68), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PhaseStepsTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
