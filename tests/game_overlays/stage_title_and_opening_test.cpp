// The stage controller's title view, intro and opening scenes, run frame
// by frame on a synthetic overlay image at two load addresses.
#include <array>
#include <bit>
#include <map>

#include "game/overlay_functions/ovl_BA4640.h"
#include "stage_scene_fixture.h"

namespace stage_scene_test {
namespace {

// Adds nothing to the shared fixture; the separate type gives these tests a suite name of their
// own to instantiate.
class TitleTest : public StageSceneTest {};

TEST_P(TitleTest, EachFrameWritesTheSpareBankAndMakesItCurrent) {
    std::vector<std::pair<uint32_t, uint32_t>> lists;  // cursor value, matrix bank
    on("scenery_list", [&](uint8_t* rdram, zadove_context* ctx) {
        // Argument 0 is the address of a cursor, not the list itself. The cursor is read during
        // the call, since its value may have changed by the time the frame returns.
        lists.emplace_back(rd<uint32_t>(rdram, game::arg_u32(rdram, ctx, 0)), game::arg_u32(rdram, ctx, 1));
    });
    run(stage_controller_title_frame, 3);
    ASSERT_EQ(lists.size(), 3u);
    for (uint32_t i = 0; i < 3; i++) {
        // The zeroed work record starts on bank 0, so the three frames write banks 1, 0 and 1.
        // List and matrices have to come from the same bank.
        const uint32_t bank = (i + 1) & 1;
        EXPECT_EQ(lists[i].first, StageCtlWork::list_bank_address(kWork, bank));
        EXPECT_EQ(lists[i].second, StageCtlWork::matrix_bank_address(kWork, bank));
    }
    EXPECT_EQ(work(StageCtlWork::list_bank), 1u);
}

TEST_P(TitleTest, StartOrAStartsTheStretchToLane0AndBIsIgnored) {
    press(PadButton::kB);
    run(stage_controller_title_frame);
    EXPECT_EQ(calls("stretch_to_lane0"), 0u);
    // The timer still advanced, so the frame ran as usual and B was ignored, not the whole frame.
    EXPECT_EQ(work(StageCtlWork::frame_timer), 1.0f);
    for (uint16_t button : {PadButton::kStart, PadButton::kA}) {
        log.clear();
        press(button);
        run(stage_controller_title_frame);
        // stretch_to_lane7 is in the filter although it is not expected: its absence shows that a
        // press starts only the stretch to lane 0.
        EXPECT_EQ(logged({"sound590", "rumble", "remove_marker", "stretch_to_lane0", "stretch_to_lane7"}),
                  (std::vector<std::string>{"sound590", "rumble", "remove_marker", "stretch_to_lane0"}));
    }
}

TEST_P(TitleTest, WithoutInputTheStretchToLane7StartsWhenTheTimerBecomes241) {
    // The timer starts at 0 and gains 1 a frame. After 240 frames it holds 240, which is not yet
    // enough; the next frame makes it 241.
    run(stage_controller_title_frame, 240);
    EXPECT_EQ(calls("stretch_to_lane7"), 0u);
    run(stage_controller_title_frame);
    EXPECT_EQ(calls("stretch_to_lane7"), 1u);
    EXPECT_EQ(calls("remove_marker"), 1u);
    EXPECT_EQ(work(StageCtlWork::frame_timer), 241.0f);
}

TEST_P(TitleTest, FadeInLowersTheLevelOver30FramesThenSetsState1_3) {
    set_work(StageCtlWork::fade_counter, 30.0f);
    run(stage_controller_fade_in_frame, 29);
    // The counter is lowered before it is passed on: 30 becomes 29 in the first frame and 1 in the
    // 29th. The opening countdown does it the other way round and passes 30 first.
    EXPECT_EQ(calls("fade_level"), 29u);
    EXPECT_EQ(neighbour("fade_level").last_call().f12, 1.0f);
    EXPECT_EQ(neighbour("fade_level").last_call().f14, 30.0f);
    // The 30th frame brings the counter to 0, which removes the fade object and sets the state
    // within that same frame.
    run(stage_controller_fade_in_frame);
    EXPECT_EQ(calls("remove_fade"), 1u);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 3);
}

TEST_P(TitleTest, StretchChangeWaitTakesItsSubModeOnlyOnceALaneIsCurrent) {
    // With no current lane the wait must go on. Sub-mode 3 and timer 7 differ from the values
    // taken at the end, 4 and 0, so an early change would be seen.
    set_work(StageCtlWork::current_lane, StageCtlWork::kNoLane);
    set_work(StageCtlWork::sub_mode, 3);
    set_work(StageCtlWork::frame_timer, 7.0f);
    // The second argument is the sub-mode to take when the wait ends; run() passes only the
    // object, hence the direct call.
    caller.call(stage_controller_stretch_change_wait, kObject, 4);
    EXPECT_EQ(work(StageCtlWork::sub_mode), 3);
    EXPECT_EQ(work(StageCtlWork::frame_timer), 7.0f);
    // While no lane is current, the wait keeps the slots moving through the lane state table.
    EXPECT_EQ(calls("slot_routines"), 1u);
    EXPECT_EQ(neighbour("slot_routines").last_call().arg(0), at(StageCtlOverlay::lane_state_table));
    set_work(StageCtlWork::current_lane, 2);
    caller.call(stage_controller_stretch_change_wait, kObject, 4);
    EXPECT_EQ(work(StageCtlWork::sub_mode), 4);
    EXPECT_EQ(work(StageCtlWork::frame_timer), 0.0f);
    EXPECT_EQ(neighbour("lane_state_routine").last_call().arg(1), 20u);
    // The scenery list is built in both frames, the waiting one and the one that ends the wait.
    EXPECT_EQ(calls("scenery_list"), 2u);
}

TEST_P(TitleTest, StickLatchIsSetOnlyNearTheCentre) {
    // The limit is 5 on both axes, inclusive: -5 and 5 together still latch, while 6 on a single
    // axis is enough to prevent it.
    const struct {
        int8_t x, y;
        uint8_t latch;
    } cases[] = {{-5, 5, 1}, {0, 0, 1}, {6, 0, 0}, {0, -6, 0}};
    for (const auto& c : cases) {
        // Cleared for each case, so a 1 left by the case before cannot pass for a new one.
        set_work(StageCtlWork::stick_latch, 0);
        stick(c.x, c.y);
        run(stage_controller_relatch_stick);
        EXPECT_EQ(work(StageCtlWork::stick_latch), c.latch) << int(c.x) << "," << int(c.y);
    }
}

TEST_P(TitleTest, TheIntroEndsInSubMode2WithItsFigureByTheSoundOption) {
    // The three floats become 1.5, 2.5 and 3.5. Option 0 takes the second and then the first of
    // them; option 2 takes the third twice.
    for (uint32_t i = 0; i < 3; i++) mem().write<float>(at(StageCtlOverlay::intro_figure_floats) + 4 * i, 1.5f + i);
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    const struct {
        uint32_t option;
        std::array<float, 4> values;  // r7, then the three stack words
    } cases[] = {{0, {-135.0f, 4.0f, 2.5f, 1.5f}}, {2, {-107.0f, 2.0f, 3.5f, 3.5f}}};
    for (const auto& c : cases) {
        log.clear();
        option(c.option);
        // Timer and sub-mode start away from 0 and 2, so the values checked below must have been
        // written by the routine, and anew for each case.
        set_work(StageCtlWork::frame_timer, 140.0f);
        set_work(StageCtlWork::sub_mode, 1);
        run(stage_controller_intro_end);
        EXPECT_EQ(work(StageCtlWork::frame_timer), 0.0f);
        EXPECT_EQ(work(StageCtlWork::sub_mode), 2);
        const auto& cue = neighbour("create_cue").last_call();
        EXPECT_EQ((std::array{cue.arg(0), cue.arg(1), cue.arg(2)}), (std::array{kObject, 0x4024u, 2u}));
        EXPECT_EQ((std::array{cue.arg(3), cue.arg(4), cue.arg(5), cue.arg(6)}),
                  (std::array{bits(c.values[0]), bits(c.values[1]), bits(c.values[2]), bits(c.values[3])}))
            << c.option;
        // The cue object has to be created before the state changes.
        EXPECT_EQ(logged({"create_cue", "set_state"}), (std::vector<std::string>{"create_cue", "set_state"}));
        EXPECT_EQ(get(kObject, GameObject::mode), 1);
        EXPECT_EQ(get(kObject, GameObject::sub_state), 2);
    }
}

TEST_P(TitleTest, LeavingALaneAsksForTheNextAndRunsTheLeftLanesLeaveRoutine) {
    set_work(StageCtlWork::current_lane, 3);
    // 5 is neither of the directions expected afterwards, 2 and 3, so both slots must have been
    // written.
    set_work(StageCtlWork::slot_direction[0], 5);
    set_work(StageCtlWork::slot_direction[1], 5);
    run(stage_controller_ask_for_next_lane);
    // Leaving lane 3 asks for lane 4 and keeps 3 as the previous lane. Until the load is done, no
    // lane is current.
    EXPECT_EQ(work(StageCtlWork::next_lane), 4);
    EXPECT_EQ(work(StageCtlWork::previous_lane), 3);
    EXPECT_EQ(work(StageCtlWork::current_lane), StageCtlWork::kNoLane);
    EXPECT_EQ(work(StageCtlWork::slot_direction[0]), 2);
    EXPECT_EQ(work(StageCtlWork::slot_direction[1]), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"load_lane", "lane_routine2"}));
    const auto& leave = neighbour("lane_routine2").last_call();
    // The leave routine is told of lane 3, the lane being left, although the current lane has
    // already been cleared.
    EXPECT_EQ((std::array{leave.arg(0), leave.arg(1), leave.arg(2)}), (std::array{3u, 1u, kObject}));
}

class OpeningTest : public StageSceneTest {
protected:
    OpeningTest() {
        // Marks of the first timelines.
        for (auto [link, value] : std::map<uint32_t, float>{{0x804584A8, 1000},
                                                            {0x804584AC, 960},
                                                            {0x804584B0, 900},
                                                            {0x804584B8, 900},
                                                            {0x804584C0, 1100},
                                                            {0x804584C4, 1000},
                                                            {0x804584C8, 800},
                                                            {0x804584CC, 1400},
                                                            {0x804584D0, 1300},
                                                            {0x804584D4, 900}}) {
            // The timelines read these marks from the overlay's data, so they must be in place
            // before the first scene frame. 0x804584B4 is not among them; the test that needs it
            // sets it itself.
            mark(link, value);
        }
        // Leaves the timer at 0 and sub-mode 2, the same end values that the title tests check for
        // the intro's end, so the first scene can follow.
        on("intro_end", [this](uint8_t*, zadove_context*) {
            set_work(StageCtlWork::frame_timer, 0.0f);
            set_work(StageCtlWork::sub_mode, 2);
        });
        // The frame count has to restart with each lane that is left. Otherwise it would run past
        // 3 and no later load would ever finish.
        const auto leave = [this] {
            set_work(StageCtlWork::current_lane, StageCtlWork::kNoLane);
            loading_frames = 0;
        };
        on("leave_lane", [leave](uint8_t*, zadove_context*) { leave(); });
        // The lane asked for becomes current after three frames of loading.
        on("slot_routines", [this](uint8_t*, zadove_context*) {
            // Compared for equality, so the lane is set once per load, on the third call, and not
            // again in the frames after it.
            if (++loading_frames == 3) set_work(StageCtlWork::current_lane, 1);
        });
        // Argument 1 is the fade's length as float bits. Sub-mode 10 is the one the run-through
        // below maps to the closing fade.
        on("fade_start", [this](uint8_t* rdram, zadove_context* ctx) {
            set_work(StageCtlWork::sub_mode, 10);
            set_work(StageCtlWork::fade_counter, 0.0f);
            set_work(StageCtlWork::fade_length, std::bit_cast<float>(game::arg_u32(rdram, ctx, 1)));
        });
        on("send_cue", [this](uint8_t* rdram, zadove_context* ctx) {
            // Filed under the sub-mode current at the time of the call, which keeps the cues of
            // the scenes apart.
            cues[work(StageCtlWork::sub_mode)].push_back(game::arg_u32(rdram, ctx, 1));
        });
    }
    int loading_frames = 0;
    std::map<int32_t, std::vector<uint32_t>> cues;  // by sub-mode
};

TEST_P(OpeningTest, TheIntroMovesLanesFromItsSecondFrameAndEndsAtFrame140) {
    run(stage_controller_intro_frame);
    EXPECT_EQ(calls("scenery_list"), 1u);
    EXPECT_EQ(calls("slot_routines"), 0u);
    EXPECT_EQ(calls("sound_event22"), 0u);
    // Brings the total to 139 frames, one short of the end; the single run that follows is frame
    // 140.
    run(stage_controller_intro_frame, 138);
    EXPECT_EQ(calls("sound_event22"), 1u);
    EXPECT_EQ(calls("intro_end"), 0u);
    run(stage_controller_intro_frame);
    EXPECT_EQ(calls("intro_end"), 1u);
    EXPECT_EQ(work(StageCtlWork::camera_step), 141);
    EXPECT_EQ(neighbour("intro_view").last_call().arg(1), 141u);
    EXPECT_EQ(calls("skip_fade"), 0u);
}

TEST_P(OpeningTest, TheFlightPlaysTheFirstPathMovesTheLanesFromFrameTwoAndEndsAtFrame107) {
    // These two are replaced by symbol and are not in kNeighbours, so they are checked through
    // their own references and never show in log.
    auto& path = replace<stage_controller_play_first_path>("first path");
    auto& end = replace<stage_controller_menu_cursor_start>("flight end");
    run(stage_controller_opening_flight);
    EXPECT_EQ(calls("slot_routines"), 0u);
    EXPECT_EQ(logged({"colour_step", "scenery_list", "release_scheduling"}),
              (std::vector<std::string>{"colour_step", "scenery_list", "release_scheduling"}));
    EXPECT_EQ(path.last_call().arg(0), kObject);
    EXPECT_EQ(path.last_call().arg(1), 1u);
    EXPECT_EQ(work(StageCtlWork::list_bank), 1u);
    run(stage_controller_opening_flight);
    ASSERT_EQ(calls("slot_routines"), 1u) << "a counter of exactly 2 moves the lanes";
    const auto& slots = neighbour("slot_routines").last_call();
    EXPECT_EQ(slots.arg(0), at(StageCtlOverlay::lane_state_table));
    EXPECT_EQ(slots.arg(1), 10u);
    EXPECT_EQ(slots.arg(2), kObject);
    EXPECT_EQ(calls("lane_frame_value"), 1u);
    EXPECT_EQ(work(StageCtlWork::list_bank), 0u);
    // That makes 106 frames. The lanes moved in all but the first, hence 105 calls.
    run(stage_controller_opening_flight, 104);
    EXPECT_EQ(calls("slot_routines"), 105u);
    EXPECT_EQ(end.call_count(), 0u);
    EXPECT_EQ(path.last_call().arg(1), 106u);
    run(stage_controller_opening_flight);
    EXPECT_EQ(end.call_count(), 1u) << "a counter of exactly 107 ends the flight";
    EXPECT_EQ(end.last_call().arg(0), kObject);
    // The ending frame does not move the lanes, so the count stays at 105. It also sets the camera
    // step to 179, and the path is played with that value in the same frame.
    EXPECT_EQ(calls("slot_routines"), 105u);
    EXPECT_EQ(work(StageCtlWork::camera_step), 179);
    EXPECT_EQ(path.last_call().arg(1), 179u);
    // The path's frame stops at 141 while the flight lasts.
    set_work(StageCtlWork::frame_timer, 0.0f);
    // Starts just below the limit: the frames give 140, 141 and 141 again. The timer was put back
    // to 0, so these three frames stay far from 107, where the step would jump to 179.
    set_work(StageCtlWork::camera_step, 139);
    std::vector<uint32_t> frames;
    for (int i = 0; i < 3; i++) {
        run(stage_controller_opening_flight);
        frames.push_back(path.last_call().arg(1));
    }
    EXPECT_EQ(frames, (std::vector<uint32_t>{140, 141, 141}));
}

TEST_P(OpeningTest, TitleIntroAndTheFourScenesRunThroughTheirFramesToTheGameStateRequest) {
    // Keyed by sub-mode. There is no entry for 9, so a run that reached it would fail the lookup
    // check in the loop.
    const std::map<int32_t, zadove_func_ptr> routines = {
        {2, stage_controller_opening_scene_a}, {3, stage_controller_opening_wait_after_a},
        {4, stage_controller_opening_scene_b}, {5, stage_controller_opening_wait_after_b},
        {6, stage_controller_opening_scene_c}, {7, stage_controller_opening_wait_after_c},
        {8, stage_controller_opening_scene_d}, {10, stage_controller_closing_fade_frame}};
    // Any value but 0 will do, as the end of the test expects the routine to have written 0.
    put(GameGlobals::kAddress, GameGlobals::stage_mode, 3);
    set_work(StageCtlWork::current_lane, 0);
    run(stage_controller_title_frame, 241);  // the title times out
    ASSERT_EQ(calls("stretch_to_lane7"), 1u);
    while (calls("intro_end") == 0) run(stage_controller_intro_frame);
    std::vector<int32_t> sub_modes;
    float camera_at_fade = -1;
    // The bound keeps a wait that never ends from hanging the test; the checks after the loop then
    // fail.
    for (int frame = 0; frame < 20000 && state_request->call_count() == 0; frame++) {
        const int32_t sub_mode = work(StageCtlWork::sub_mode);
        // Only changes are recorded, so a sub-mode that lasts for many frames appears once.
        if (sub_modes.empty() || sub_modes.back() != sub_mode) sub_modes.push_back(sub_mode);
        // Sampled before the first fade frame runs, so it holds the value scene D left behind.
        if (sub_mode == 10 && camera_at_fade < 0) camera_at_fade = work(StageCtlWork::pan_counter);
        ASSERT_TRUE(routines.count(sub_mode)) << sub_mode;
        run(routines.at(sub_mode));
    }
    EXPECT_EQ(sub_modes, (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 10}));
    // Scene A: phases 2, 3, 4, 5, 6, 0 and the end's cue.
    EXPECT_EQ(cues[2], (std::vector<uint32_t>{1, 3, 3, 3, 3, 2, 3}));
    // Scene D moves the camera from 1080 to its end at 1401, and the closing
    // fade takes 90 frames and the frame that ends it.
    EXPECT_EQ(camera_at_fade, 322.0f);
    // The counter goes on during the fade, 90 frames and the ending one, and reaches 413.
    EXPECT_EQ(work(StageCtlWork::pan_counter), 322.0f + 91.0f);
    // The last level passed is the full 90; the frame that ends the fade sends no higher one.
    EXPECT_EQ(neighbour("fade_level").last_call().f12, 90.0f);
    ASSERT_EQ(state_request->call_count(), 1u);
    EXPECT_EQ(state_request->last_call().arg(2), 4u);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_mode), 0);
    EXPECT_EQ(calls("skip_fade"), 0u);
}

TEST_P(OpeningTest, AReachedPhaseSendsItsCueAgainAfterAnother) {
    option(1);
    mark(0x804584B4, 600.0f);
    // The timeline works on the addresses of its timer and phase words, so the guest addresses are
    // passed and not the values.
    const uint32_t timer = StageCtlWork::frame_timer.at(kWork), phase = StageCtlWork::opening_phase_b.at(kWork);
    std::vector<uint32_t> sent;
    // Takes the place of the fixture's recorder, so cues stays empty in this test.
    on("send_cue", [&](uint8_t* rdram, zadove_context* ctx) { sent.push_back(game::arg_u32(rdram, ctx, 1)); });
    // The phase is carried from one call to the next, so the times must rise. Seven calls yield
    // five cues: two of these times reach no new phase and send nothing.
    for (float t : {0.0f, 1.0f, 240.0f, 241.0f, 270.0f, 480.0f, 600.0f}) {
        set_work(StageCtlWork::frame_timer, t);
        caller.call(stage_controller_opening_timeline_b2, kObject, timer, phase);
    }
    EXPECT_EQ(sent, (std::vector<uint32_t>{1, 2, 3, 1, 2}));
    EXPECT_EQ(get(kWork, StageCtlWork::opening_phase_b), 0);
}

TEST_P(OpeningTest, ScenesAndTwoWaitsSkipOnStartAOrBButTheWaitBeforeSceneCDoesNot) {
    set_work(StageCtlWork::current_lane, StageCtlWork::kNoLane);
    // The press is never released, so B is down for all five routines run here.
    press(PadButton::kB);
    // Run first, while the count is still 0, so that a skip from this wait could not be hidden
    // among the others.
    run(stage_controller_opening_wait_after_b);
    EXPECT_EQ(calls("skip_fade"), 0u);
    for (zadove_func_ptr routine : {stage_controller_opening_wait_after_a, stage_controller_opening_wait_after_c,
                                    stage_controller_opening_scene_a, stage_controller_opening_scene_d})
        run(routine);
    EXPECT_EQ(calls("skip_fade"), 4u);
    // The skip's fade length is passed as float bits in argument 1.
    EXPECT_EQ(std::bit_cast<float>(neighbour("skip_fade").last_call().arg(1)), 10.0f);
}

// Each fixture class needs its own instantiation, as the parameterised tests of a suite without
// one do not run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TitleTest, kLoadAddresses);
INSTANTIATE_TEST_SUITE_P(LoadAddresses, OpeningTest, kLoadAddresses);

}  // namespace
}  // namespace stage_scene_test
