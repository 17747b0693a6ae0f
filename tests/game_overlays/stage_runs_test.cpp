// The stage controller's stage start-ups, stage runs, lane switching,
// results entry, scene chain, layout presets and music cues.
#include <bit>

#include "game/overlay_functions/ovl_BA4640.h"
#include "stage_scene_fixture.h"

namespace stage_scene_test {
namespace {

// Fixture for tests that go through the controller's two routine tables. Step entry 3 * g + n
// belongs to stage g, with g from 0 to 5 and n from 0 to 2. In the tests below n is 0 on a stage's
// entry, 1 after mode 3 or loading, and 2 after mode 1.
class StageRunTest : public StageSceneTest {
protected:
    // Fills both tables with fakes at distinct addresses 0x10 apart, so a call through the wrong
    // entry shows up on the wrong fake. The writes go through at(), because the tables move with
    // the load address the test is run for.
    StageRunTest() {
        for (uint32_t k = 0; k < 18; k++) {
            steps.push_back(&fake(0x807F0000 + 0x10 * k, "stage step"));
            mem().write<uint32_t>(at(StageCtlOverlay::step_table) + 4 * k, 0x807F0000 + 0x10 * k);
        }
        for (uint32_t i = 0; i < 14; i++) {
            if (i == 5) continue;  // an empty hook
            hooks.push_back(&fake(0x807F1000 + 0x10 * i, "slot hook"));
            mem().write<uint32_t>(at(StageCtlOverlay::slot_hook_table) + 4 * i, 0x807F1000 + 0x10 * i);
        }
    }
    // Sets both slot bytes together; leaving out sub_slot resets it to 0, so a value from an
    // earlier call in the same test does not linger.
    void stage_slot(uint8_t slot, uint8_t sub_slot = 0) {
        put(GameGlobals::kAddress, GameGlobals::stage_slot, slot);
        put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, sub_slot);
    }
    // steps[k] matches table entry k, but hooks has 13 items for 14 entries. Entries 0 to 4 keep
    // their index and entries 6 to 13 sit one lower, so hooks[5] is entry 6 and hooks.back() is
    // entry 13.
    std::vector<zadove::test::FakeFunction*> steps, hooks;
};

TEST_P(StageRunTest, Mode1StartUpRunsTheStageOfStageSlotOrNothing) {
    // Stage g = 3 with v = 1 must give lane g + 1 = 4, step 3 * 3 + 2 = 11 and cue argument 4 * 3
    // + 3 + 1 = 16.
    stage_slot(3, 1);
    // Each stage has a block of 12 floats, 0x30 bytes long, so stage 3 starts at 3 * 0x30 = 0x90.
    // T below is this block, filled so that T[i] = i + 1, which lets a float in the cue tell which
    // index was read: 4.0 is T[3].
    for (uint32_t i = 0; i < 12; i++)
        mem().write<float>(at(StageCtlOverlay::stage_routine_floats) + 0x90 + 4 * i, 1.0f + i);
    // A leftover value in the third word of the new lane's record; the start-up has to clear it
    // before the stage runs.
    mem().write<uint32_t>(StageCtlWork::lane_record(kWork, 4) + 8, 99);
    run(stage_controller_mode_1_dispatch);
    EXPECT_EQ(work(StageCtlWork::current_lane), 4);
    EXPECT_EQ(work(StageCtlWork::stage_step), 11);
    EXPECT_EQ(steps[11]->call_count(), 1u);
    EXPECT_EQ(mem().read<uint32_t>(StageCtlWork::lane_record(kWork, 4) + 8), 0u);
    const auto& cue = neighbour("create_cue").last_call();
    EXPECT_EQ(cue.arg(1), 0x4024u);
    EXPECT_EQ(cue.arg(2), 16u);  // 4g + 3 + v
    EXPECT_EQ(std::bit_cast<float>(cue.arg(3)), -135.0f);
    EXPECT_EQ(std::bit_cast<float>(cue.arg(4)), 4.0f);
    EXPECT_EQ(std::bit_cast<float>(cue.arg(5)), 4.0f);  // T[2v + 1]
    EXPECT_EQ(std::bit_cast<float>(cue.arg(6)), 3.0f);  // T[2v]
    // With option 2 the same slot takes both trailing floats from one entry, T[8 + 1] = 10, and
    // uses another fixed third argument.
    option(2);
    run(stage_controller_mode_1_dispatch);
    const auto& second = neighbour("create_cue").last_call();
    EXPECT_EQ(std::bit_cast<float>(second.arg(3)), -107.0f);
    EXPECT_EQ(std::bit_cast<float>(second.arg(5)), 10.0f);  // T[8 + v]
    EXPECT_EQ(std::bit_cast<float>(second.arg(6)), 10.0f);

    log.clear();
    // 6 is the first slot past the last stage and 255 the largest byte. Mode 1 ignores both,
    // unlike mode 3, which falls back to stage 0.
    for (uint8_t slot : {6, 255}) {
        stage_slot(slot);
        run(stage_controller_mode_1_dispatch);
    }
    EXPECT_TRUE(log.empty());
    // Sub slot 4 still runs stage 2's step, 3 * 2 + 2 = 8, but creates no cue: the total of two
    // comes from the two runs of slot 3 above.
    stage_slot(2, 4);
    run(stage_controller_mode_1_dispatch);
    EXPECT_EQ(work(StageCtlWork::stage_step), 8);
    EXPECT_EQ(calls("create_cue"), 2u);
}

TEST_P(StageRunTest, Mode3StageRoutinesTakeTheLaneIntoUseAndRunTheirHook) {
    // g is the stage number from which the loop derives the lane, g + 1, and the step, 3 * g + 1.
    const std::pair<zadove_func_ptr, int32_t> stages[] = {{stage_controller_mode_3_stage_0, 0},
                                                          {stage_controller_mode_3_stage_1, 1},
                                                          {stage_controller_mode_3_stage_2, 2},
                                                          {stage_controller_mode_3_stage_3, 3},
                                                          {stage_controller_mode_3_stage_4, 4}};
    for (auto [routine, g] : stages) {
        run(routine);
        EXPECT_EQ(work(StageCtlWork::current_lane), g + 1);
        EXPECT_EQ(work(StageCtlWork::stage_step), 3 * g + 1);
        EXPECT_EQ(steps[3 * g + 1]->call_count(), 1u);
        EXPECT_EQ(std::bit_cast<float>(neighbour("fade_hold_child").last_call().arg(1)), 147.0f);
    }
    // Stage g runs hook entry g + 2 and passes that entry number as the first argument. Stage 0
    // gives entry 2, stage 2 entry 4 and stage 4 entry 6. Stage 3 lands on the empty entry 5,
    // which must be skipped without stopping the routine.
    EXPECT_EQ(hooks[2]->last_call().arg(0), 2u);
    EXPECT_EQ(hooks[4]->call_count(), 1u);
    EXPECT_EQ(hooks[5]->last_call().arg(0), 6u);  // entry 6 (entry 5 is empty)
}

TEST_P(StageRunTest, Mode3StartUpTakesStage0ForSlotsOutside0To5) {
    // Slot 5 is the last one with a stage of its own, lane 6. Slots 6 and 255 both end in lane 1,
    // the lane of stage 0.
    const std::pair<uint8_t, int32_t> cases[] = {{0, 1}, {3, 4}, {5, 6}, {6, 1}, {255, 1}};
    for (auto [slot, lane] : cases) {
        stage_slot(slot);
        run(stage_controller_mode_3_dispatch);
        EXPECT_EQ(work(StageCtlWork::current_lane), lane) << int(slot);
    }
    // Just one case uses slot 5, so its step 3 * 5 + 1 = 16 runs once, and its hook is table entry
    // 5 + 2 = 7, held in hooks[6].
    EXPECT_EQ(steps[16]->call_count(), 1u);
    EXPECT_EQ(hooks[6]->last_call().arg(0), 7u);
}

TEST_P(StageRunTest, Mode1Stage0CreatesItsCueFromTheFirstFloatBlockAndStage5None) {
    stage_slot(0, 2);
    // Stage 0's block has offset 0. With v = 2, T[2 * 2 + 1] = T[5] = 6, the value expected in the
    // cue.
    for (uint32_t i = 0; i < 12; i++) mem().write<float>(at(StageCtlOverlay::stage_routine_floats) + 4 * i, 1.0f + i);
    run(stage_controller_mode_1_dispatch);
    EXPECT_EQ(work(StageCtlWork::stage_step), 2);
    EXPECT_EQ(neighbour("create_cue").last_call().arg(2), 5u);  // 3 + v
    EXPECT_EQ(std::bit_cast<float>(neighbour("create_cue").last_call().arg(5)), 6.0f);
    // Lane 3 is a marker: stage 5 in mode 1 sets its step but must leave the current lane as it
    // found it and add no cue to the one from stage 0.
    set_work(StageCtlWork::current_lane, 3);
    stage_slot(5, 0);
    run(stage_controller_mode_1_dispatch);
    EXPECT_EQ(work(StageCtlWork::stage_step), 17);
    EXPECT_EQ(steps[17]->call_count(), 1u);
    EXPECT_EQ(work(StageCtlWork::current_lane), 3);
    EXPECT_EQ(calls("create_cue"), 1u);
}

TEST_P(StageRunTest, TheSavedStagesStartRoutineClampsStageSlotTo1To5) {
    // The slot is clamped to 1 to 5 and the hook entry is the result plus 1: 0 becomes 1 and gives
    // entry 2, while 200 becomes 5 and gives entry 6.
    const std::pair<uint8_t, size_t> cases[] = {{0, 2}, {1, 2}, {3, 4}, {5, 6}, {200, 6}};
    for (auto [slot, hook] : cases) {
        stage_slot(slot);
        const size_t index = hook > 5 ? hook - 1 : hook;  // entry 5 is empty
        // Slots 0 and 1 share a hook, as do 5 and 200, so each case compares with the count before
        // its own call instead of with 1.
        const size_t before = hooks[index]->call_count();
        run(stage_controller_start_saved_stage);
        EXPECT_EQ(hooks[index]->call_count(), before + 1) << int(slot);
    }
}

TEST_P(StageRunTest, HookCallsOnlyTakeSetEntriesOf0To13) {
    // These are one below the table, the empty entry, one past the end and far past it. Without
    // the range check, the last two would take whatever lies behind the table as a routine
    // address.
    for (int32_t i : {-1, 5, 14, 100}) caller.call(stage_controller_run_slot_hook, i);
    for (auto* hook : hooks) EXPECT_EQ(hook->call_count(), 0u);
    caller.call(stage_controller_slot_hook_with_sound, 13);
    EXPECT_EQ(hooks.back()->call_count(), 1u);
    EXPECT_EQ(calls("sound_event22"), 1u);
}

TEST_P(StageRunTest, TheStageTimelineSendsCuesAndNotesOnlyWhenTheirWordsChange) {
    // The marks fall from the end mark, 900, down to 300. The timeline compares the frame timer
    // with them, so their order has to be kept when values are changed.
    for (auto [link, value] : std::vector<std::pair<uint32_t, float>>{
             {0x804584F4, 900}, {0x804584F8, 800}, {0x804584FC, 600}, {0x80458500, 400}, {0x80458504, 300}}) {
        mark(link, value);
    }
    // The timeline gets addresses, not values: the frame timer, which it advances itself, and the
    // first two words of lane 1's record, which carry over from one call to the next.
    const uint32_t timer = StageCtlWork::frame_timer.at(kWork), cue = StageCtlWork::lane_record(kWork, 1);
    std::vector<std::string> events;
    // The three callbacks append to one list, so the final comparison also checks the order of
    // cues, notes and sounds relative to each other.
    on("send_cue", [&](uint8_t* rdram, zadove_context* ctx) {
        events.push_back("cue " + std::to_string(game::arg_u32(rdram, ctx, 1)));
    });
    on("notify_figure", [&](uint8_t* rdram, zadove_context* ctx) {
        events.push_back("note " + std::to_string(game::arg_u32(rdram, ctx, 1)));
    });
    on("note_sound", [&](uint8_t*, zadove_context*) { events.push_back("sound"); });
    // Each row gives the timer before the call. The call adds 1, so 899 becomes 900 and still
    // returns 0, while 900 becomes 901, passes the end mark and returns 1.
    const struct {
        float before;
        int32_t result;
    } frames[] = {{10, 0},  {36, 0},  {37, 0},  {93, 0},  {94, 0},  {111, 0}, {180, 0}, {181, 0},
                  {300, 0}, {400, 0}, {600, 0}, {800, 0}, {801, 0}, {899, 0}, {900, 1}};
    for (const auto& frame : frames) {
        // Setting the timer by hand samples the frames around each threshold without running some
        // 900 of them. The record's words are not reset in between, so the rows depend on being
        // run in this order.
        set_work(StageCtlWork::frame_timer, frame.before);
        EXPECT_EQ(static_cast<int32_t>(caller.call(stage_controller_stage_timeline, timer, cue, cue + 4, kObject)),
                  frame.result)
            << frame.before;
    }
    EXPECT_EQ(events, (std::vector<std::string>{"note 1", "note 2", "sound", "note 3", "cue 1", "cue 3", "cue 3",
                                                "cue 3", "cue 2", "note 5"}));
    EXPECT_EQ(work(StageCtlWork::frame_timer), 901.0f);
}

TEST_P(StageRunTest, AStageTimelineThatEndsDrawsItsFrameThenLeavesForTheNextLane) {
    // With end mark and timer both at 5, the first run already ends the timeline.
    mark(0x804584F4, 5.0f);
    set_work(StageCtlWork::frame_timer, 5.0f);
    set_work(StageCtlWork::current_lane, 2);
    stage_slot(1, 7);
    run(stage_controller_stage_1_timeline);
    // Stage 1 hands over to stage 2: its first step is 3 * 2 = 6 and its lane 3. No lane is
    // current until that one has been loaded, so the old lane is kept as the previous one.
    EXPECT_EQ(work(StageCtlWork::stage_step), 6);
    EXPECT_EQ(work(StageCtlWork::current_lane), StageCtlWork::kNoLane);
    EXPECT_EQ(work(StageCtlWork::next_lane), 3);
    EXPECT_EQ(work(StageCtlWork::previous_lane), 2);
    EXPECT_EQ(work(StageCtlWork::slot_direction[0]), 2);
    EXPECT_EQ(work(StageCtlWork::slot_direction[1]), 3);
    // Leaving stores the sub slot as the result of the stage in stage_slot, here 7 at index 1.
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_results[1]), 7);
    // The scenery has to be drawn before the cue is removed and the lane left, since the last
    // frame still shows the old lane. The load request comes last.
    EXPECT_EQ(logged({"scenery_list", "remove_cue", "lane_leave_routine", "load_lane"}),
              (std::vector<std::string>{"scenery_list", "remove_cue", "lane_leave_routine", "load_lane"}));
    EXPECT_EQ(hooks[4]->call_count(), 1u);  // start routine 4 after leaving for lane 3
}

TEST_P(StageRunTest, ALoadingRoutineMakesItsLaneCurrentOnceOneIs) {
    set_work(StageCtlWork::current_lane, StageCtlWork::kNoLane);
    // While no lane is current the routine still draws its scenery, which is why two frames give
    // two scenery_list calls, but it changes neither lane nor step.
    run(stage_controller_stage_3_loading);
    EXPECT_EQ(work(StageCtlWork::current_lane), StageCtlWork::kNoLane);
    EXPECT_EQ(calls("slot_routines"), 1u);
    // Lane 9 is not stage 3's lane. The routine waits for some lane to be current, then puts its
    // own in place, 3 + 1 = 4, and goes on to step 3 * 3 + 1 = 10.
    set_work(StageCtlWork::current_lane, 9);
    run(stage_controller_stage_3_loading);
    EXPECT_EQ(work(StageCtlWork::current_lane), 4);
    EXPECT_EQ(work(StageCtlWork::stage_step), 10);
    EXPECT_EQ(neighbour("lane_child_code").last_call().arg(0), 4u);
    EXPECT_EQ(calls("scenery_list"), 2u);
}

TEST_P(StageRunTest, TheResultsEntryGradesTheScore) {
    // The pairs sit on both sides of each limit: a score equal to 10000, 15000 or 30000 already
    // earns the higher grade, and a negative score counts as grade 0.
    const std::pair<int32_t, uint8_t> cases[] = {{-5, 0},    {9999, 0},  {10000, 1}, {14999, 1},
                                                 {15000, 2}, {29999, 2}, {30000, 3}};
    for (auto [score, grade] : cases) {
        put(GameGlobals::kAddress, GameGlobals::score, score);
        run(stage_controller_results_entry);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::results_grade), grade) << score;
        // The sound argument runs against the grade: grade 0 plays 4 and grade 3 plays 1.
        EXPECT_EQ(neighbour("grade_sound").last_call().arg(0), 4u - grade) << score;
    }
    EXPECT_EQ(work(StageCtlWork::current_lane), -1);
    EXPECT_EQ(work(StageCtlWork::sub_mode), 11);
    EXPECT_EQ(work(StageCtlWork::results_entered), 1);
    EXPECT_EQ(neighbour("notify_figure").last_call().arg(1), 4u);
}

// StageSlot past the six result bytes would write the grade and what
// follows it: such a slot records no result.
TEST_P(StageRunTest, AStageSlotPastTheResultBytesRecordsNothing) {
    // A score of 20000 earns grade 2, and the sub slot is 9. If slot 6 were recorded, the 9 would
    // land on the byte behind the six results, the grade.
    put(GameGlobals::kAddress, GameGlobals::score, 20000);
    stage_slot(6, 9);
    run(stage_controller_results_entry);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::results_grade), 2);
    // Slot 7 would reach one byte further, into last_menu_entry, so that byte has to stay 0. Slot
    // 5 then shows that the last valid index is still recorded.
    stage_slot(7, 9);
    set_work(StageCtlWork::current_lane, 3);
    caller.call(stage_controller_leave_lane, kObject, 4);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::last_menu_entry), 0);
    stage_slot(5, 9);
    caller.call(stage_controller_leave_lane, kObject, 4);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_results[5]), 9);
}

TEST_P(StageRunTest, LeavingWithoutACurrentLaneStillAsksForTheNext) {
    // The missing lane, -1, is passed on as it is and also becomes the previous lane, so code that
    // reads previous_lane must allow for -1.
    set_work(StageCtlWork::current_lane, -1);
    caller.call(stage_controller_leave_lane, kObject, 2);
    EXPECT_EQ(neighbour("lane_leave_routine").last_call().arg(1), 0xFFFFFFFFu);  // the callee skips it
    EXPECT_EQ(work(StageCtlWork::next_lane), 2);
    EXPECT_EQ(work(StageCtlWork::previous_lane), -1);
}

TEST_P(StageRunTest, MakingALaneCurrentWithExtrasAddsTheFixedViewFigureHoldAndSound) {
    run(stage_controller_show_lane_3);
    // The whole order is compared: the lane is loaded before the view is set and stored, and the
    // lane child exists before its state is set.
    EXPECT_EQ(logged({"load_lane", "fixed_view", "store_view", "create_lane_child", "create_figure", "lane_child_state",
                      "fade_hold_child", "sound_scene41"}),
              (std::vector<std::string>{"load_lane", "fixed_view", "store_view", "create_lane_child", "create_figure",
                                        "lane_child_state", "fade_hold_child", "sound_scene41"}));
    EXPECT_EQ(work(StageCtlWork::current_lane), 3);
}

TEST_P(StageRunTest, AStageEntrySetsItsStepRunsItsRoutineAndState1_1) {
    // Stage 4's entry takes the first of its three steps, 3 * 4 = 12, and runs it in the same
    // call.
    run(stage_controller_stage_4_entry);
    EXPECT_EQ(work(StageCtlWork::stage_step), 12);
    EXPECT_EQ(steps[12]->call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1);
}

// Fixture for the scenes that follow the results. A wait and its scene have neighbouring sub_mode
// values: wait 0 is 12 and scene 0 is 13. Leaving scene n gives 14 + 2 * n, so scene 2 leads to 18
// and scene 5 to 24.
class SceneChainTest : public StageSceneTest {};

TEST_P(SceneChainTest, AWaitWhoseLaneIsCurrentEntersItsSceneInItsFirstFrame) {
    // The wait does not compare lane numbers: lane 2 is enough here, although the results hold
    // asks for lane 1. The nonzero delay shows that entering the scene resets the counter.
    set_work(StageCtlWork::current_lane, 2);
    set_work(StageCtlWork::delay_counter, 30.0f);
    run(stage_controller_chain_wait_scene_0);
    EXPECT_EQ(work(StageCtlWork::sub_mode), 13);
    EXPECT_EQ(work(StageCtlWork::delay_counter), 0.0f);
    EXPECT_EQ(neighbour("create_scene_cue").last_call().arg(1), 0u);
    EXPECT_EQ(neighbour("lane_child_code").last_call().arg(0), 2u);
}

TEST_P(SceneChainTest, ASceneRunsTheDemoTimelineAndWhenItEndsLeavesForItsNextLaneWithoutAFrame) {
    mark(0x804584D8, 600.0f);
    mark(0x804584DC, 500.0f);
    mark(0x804584E0, 400.0f);
    // Byte offset 8 is the third word of the table, the entry for scene 2. Its value must arrive
    // unchanged as frame_step's argument.
    mem().write<uint32_t>(at(StageCtlOverlay::menu_page_steps) + 8, 44);
    set_work(StageCtlWork::current_lane, 3);
    std::vector<uint32_t> cues;
    on("send_cue", [&](uint8_t* rdram, zadove_context* ctx) { cues.push_back(game::arg_u32(rdram, ctx, 1)); });
    // The scene adds 1 to the timer, so it is set to t - 1 for the frame to work with t. Seven
    // frames send just four cues, since a cue is not repeated while its state holds.
    for (float t : {10.0f, 15.0f, 16.0f, 226.0f, 401.0f, 450.0f, 501.0f}) {
        set_work(StageCtlWork::frame_timer, t - 1.0f);
        run(stage_controller_chain_scene_2);
    }
    EXPECT_EQ(cues, (std::vector<uint32_t>{1, 3, 3, 2}));
    EXPECT_EQ(mem().read<int32_t>(StageCtlWork::lane_record(kWork, 3)), 0);
    EXPECT_EQ(calls("frame_step"), 7u);
    EXPECT_EQ(neighbour("frame_step").last_call().arg(1), 44u);
    // 600 becomes 601 and passes the end mark. Unlike the stage timeline, the scene leaves at
    // once, so the frame_step count stays at 7.
    set_work(StageCtlWork::frame_timer, 600.0f);
    run(stage_controller_chain_scene_2);
    EXPECT_EQ(calls("frame_step"), 7u);
    EXPECT_EQ(work(StageCtlWork::sub_mode), 18);
    EXPECT_EQ(work(StageCtlWork::next_lane), 4);
    EXPECT_EQ(work(StageCtlWork::previous_lane), 3);
    EXPECT_EQ(work(StageCtlWork::current_lane), StageCtlWork::kNoLane);
    EXPECT_EQ(calls("remove_cue"), 1u);
}

TEST_P(SceneChainTest, TheResultsHoldEndsAt390AndTheChainWaitsForEachLane) {
    // 389 runs each draw a frame; the 390th changes sub_mode and asks for lane 1.
    run(stage_controller_results_hold, 389);
    EXPECT_EQ(calls("frame_step"), 389u);
    run(stage_controller_results_hold);
    EXPECT_EQ(work(StageCtlWork::sub_mode), 12);
    EXPECT_EQ(work(StageCtlWork::next_lane), 1);
    // The wait keeps sub_mode 12 until a lane is current, which the test brings about by hand.
    run(stage_controller_chain_wait_scene_0);
    EXPECT_EQ(work(StageCtlWork::sub_mode), 12);
    set_work(StageCtlWork::current_lane, 1);
    run(stage_controller_chain_wait_scene_0);
    EXPECT_EQ(work(StageCtlWork::sub_mode), 13);
}

// While the chain waits for a lane, its scenery goes into the spare bank
// without a lane's scenery routine, and the release steps run after it.
TEST_P(SceneChainTest, TheWaitsListAlternatesBanksWithTheReleaseStepsAfterIt) {
    std::vector<uint32_t> lists;
    // The argument points to a word that holds the bank address. It is read during the call
    // because the next frame reuses that word for the other bank.
    on("scenery_list", [&](uint8_t* rdram, zadove_context* ctx) {
        lists.push_back(rd<uint32_t>(rdram, game::arg_u32(rdram, ctx, 0)));
    });
    set_work(StageCtlWork::current_lane, StageCtlWork::kNoLane);
    for (int frame = 0; frame < 2; frame++) {
        log.clear();
        run(stage_controller_stretch_scenery_frame);
        EXPECT_EQ(log,
                  (std::vector<std::string>{"colour_step", "scenery_list", "release_scheduling", "delayed_release"}));
        EXPECT_EQ(work(StageCtlWork::list_bank), frame == 0 ? 1u : 0u);
    }
    EXPECT_EQ(lists, (std::vector<uint32_t>{StageCtlWork::list_bank_address(kWork, 1),
                                            StageCtlWork::list_bank_address(kWork, 0)}));
}

TEST_P(SceneChainTest, TheCameraRunStopsAt344ThenHolds150Frames) {
    int frames = 0;
    // The limit of 1000 ends the loop with a failing count, not a hang, if sub_mode 28 is never
    // reached.
    while (work(StageCtlWork::sub_mode) != 28 && frames < 1000) {
        run(stage_controller_camera_run);
        frames++;
    }
    // 344 frames move the camera, 150 hold it, and one more changes sub_mode, 495 in all.
    EXPECT_EQ(frames, 344 + 151);
    EXPECT_EQ(work(StageCtlWork::camera_step), 344);
    EXPECT_EQ(neighbour("camera_at_step").last_call().arg(1), 344u);
    EXPECT_EQ(calls("sound_scene50"), 1u);
}

TEST_P(SceneChainTest, Scene5NotifiesTheFigureOncePerSwitchToPhase0) {
    mark(0x804584E4, 500.0f);
    mark(0x804584E8, 400.0f);
    mark(0x804584EC, 300.0f);
    // Phase 4 differs from phase 0, so the frame at 401, just past the mark of 400, counts as a
    // switch. At 402 the phase is already 0 and no second notice may follow.
    set_work(StageCtlWork::chain_phase_5, 4);
    for (float t : {401.0f, 402.0f}) {
        set_work(StageCtlWork::frame_timer, t - 1.0f);
        run(stage_controller_chain_scene_5);
    }
    EXPECT_EQ(calls("notify_figure"), 1u);
    EXPECT_EQ(neighbour("send_cue").last_call().arg(1), 2u);
    EXPECT_EQ(calls("frame_step"), 2u);
    set_work(StageCtlWork::frame_timer, 500.0f);
    run(stage_controller_chain_scene_5);
    EXPECT_EQ(work(StageCtlWork::sub_mode), 24);
    EXPECT_EQ(work(StageCtlWork::next_lane), 11);
    EXPECT_EQ(calls("frame_step"), 2u);
}

class LanePresetTest : public StageSceneTest {};

TEST_P(LanePresetTest, PresetsWriteTheirLaneAndLeaveBlankEntries) {
    // Lane 0's preset has a blank for this field. The 5 has to survive, which a blank written as 0
    // would break.
    set_work(StageCtlWork::lane_high[0], 5);
    // The presets run one after another with no reset, so the checks on lane 0 also show that the
    // four later ones leave its values alone.
    for (zadove_func_ptr preset :
         {stage_controller_lane_0_preset, stage_controller_lane_5_preset, stage_controller_lane_7_preset,
          stage_controller_preset_final_value, stage_controller_preset_base_value})
        run(preset);
    EXPECT_EQ(work(StageCtlWork::lane_value[0]), 0x3C0);
    EXPECT_EQ(work(StageCtlWork::lane_high[0]), 5);
    EXPECT_EQ(work(StageCtlWork::lane_top[0]), 0x1EF0);
    EXPECT_EQ(work(StageCtlWork::lane_upper2[5]), 0x1B6C);
    EXPECT_EQ(mem().read<int32_t>(kWork + 0x230), 0x3C0);
    EXPECT_EQ(work(StageCtlWork::lane_lower2[7]), 0x744);
    EXPECT_EQ(work(StageCtlWork::lane_top[7]), 0xAC8);
    EXPECT_EQ(work(StageCtlWork::base_value), 0x3C0);
}

// Fixture for the cue ladders, which take the address of a timer and of a row of flag words. A
// flag remembers that its zone's cue was given, so results depend on earlier calls with the same
// flags.
class LaneCueLadderTest : public StageSceneTest {
protected:
    static constexpr uint32_t kTimer = 0x80190200, kFlags = 0x80190210;
    LaneCueLadderTest() {
        // T0 to T8 in table order. T0 and T5 are both 700, and T1 and T6 both 640, so a test value
        // such as 660 lies between either pair.
        const float marks[] = {700, 640, 630, 620, 500, 700, 640, 120, 420};
        for (uint32_t i = 0; i < 9; i++) mem().write<float>(at(StageCtlOverlay::music_cue_marks) + 4 * i, marks[i]);
    }
    void ladder(zadove_func_ptr fn, float x) {
        mem().write<float>(kTimer, x);
        caller.call(fn, kTimer, kFlags);
    }
    int32_t flag(uint32_t n) { return mem().read<int32_t>(kFlags + 4 * n); }
};

TEST_P(LaneCueLadderTest, Lane8FirstLadderGivesEachZonesCueOnce) {
    // Timer 80 sets nothing, while 100 sets flag 6 without a cue. The flag is cleared again when
    // 720, past T5 = 700, gives cue 6.
    ladder(stage_controller_lane_8_first_ladder, 80.0f);
    EXPECT_EQ(flag(6), 0);
    ladder(stage_controller_lane_8_first_ladder, 100.0f);
    EXPECT_EQ(flag(6), 1);
    EXPECT_EQ(calls("music_cue"), 0u);
    ladder(stage_controller_lane_8_first_ladder, 660.0f);  // below T5
    EXPECT_EQ(neighbour("music_cue").last_call().arg(0), 4u);
    // 661 is in the same zone as 660, so the flag already set holds back a second cue.
    ladder(stage_controller_lane_8_first_ladder, 661.0f);
    EXPECT_EQ(calls("music_cue"), 1u);
    ladder(stage_controller_lane_8_first_ladder, 720.0f);
    EXPECT_EQ(neighbour("music_cue").last_call().arg(0), 6u);
    EXPECT_EQ(flag(6), 0);
    EXPECT_EQ(flag(1), 1);
}

TEST_P(LaneCueLadderTest, Lane8SecondLadderAndLane7SecondLadderZones) {
    ladder(stage_controller_lane_8_second_ladder, 430.0f);
    EXPECT_EQ(neighbour("music_cue").last_call().arg(0), 5u);
    // Both ladders use the same flag words. Without this reset, flags left by lane 8 could make
    // lane 7's zones look already handled.
    for (uint32_t n = 0; n < 7; n++) mem().write<int32_t>(kFlags + 4 * n, 0);
    ladder(stage_controller_lane_7_second_ladder, 660.0f);  // above T1
    EXPECT_EQ(flag(4), 1);
    EXPECT_EQ(calls("sound551"), 1u);
    ladder(stage_controller_lane_7_second_ladder, 701.0f);
    EXPECT_EQ(calls("sound552"), 1u);
    // Going back to 400, below both sound zones, must not play the first sound again.
    ladder(stage_controller_lane_7_second_ladder, 400.0f);
    EXPECT_EQ(calls("sound551"), 1u);
}

TEST_P(LaneCueLadderTest, Lane7HandlerPicksItsLadderByTheOptionField) {
    const uint32_t flags = StageCtlWork::lane_record(kWork, 7);
    // 701 is just past T0 = 700, so the second ladder sets its first flag and plays its sound. The
    // handler takes timer and flags from the work area, using lane 7's record for the flags.
    set_work(StageCtlWork::frame_timer, 701.0f);
    EXPECT_EQ(caller.call(stage_controller_lane_7_cues, 0, 0, 0, 0, kObject), 1);
    EXPECT_EQ(neighbour("lane7_first_ladder").last_call().arg(1), flags);
    // The first ladder is a fake that only records its call; the second is the real routine, so
    // with option 3 its effects on flag and sound can be checked.
    option(3);
    caller.call(stage_controller_lane_7_cues, 0, 0, 0, 0, kObject);
    EXPECT_EQ(mem().read<int32_t>(flags), 1);
    EXPECT_EQ(calls("sound552"), 1u);
}

// TEST_P cases run only through an instantiation, so a new fixture here needs its own line. Each
// suite is repeated for the entries of kLoadAddresses, which catches table addresses that ignore
// the load address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, StageRunTest, kLoadAddresses);
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SceneChainTest, kLoadAddresses);
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LanePresetTest, kLoadAddresses);
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LaneCueLadderTest, kLoadAddresses);

}  // namespace
}  // namespace stage_scene_test
