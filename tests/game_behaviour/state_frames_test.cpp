// The per-frame routines of the shared states, their end tests, the hide
// walk and the timed exit chains with the stage-exit request.
#include "handler_fixture.h"

#include "game/records/stage_rooms.h"

namespace handler_test {
namespace {

// Calls the per-frame routines one frame at a time on an object and its work record, with the
// results of the routines they call scripted by the tests. State passes from call to call through
// those records: kind_word often serves as a frame counter, step_result keeps the chain's outcome,
// and state_routine names what runs next. The exit chain tests build on this by running whatever
// state_routine holds, so a handover in one frame decides the next. Call counts add up over a
// whole test, so expected totals depend on the order of the calls before them.
class StateFramesTest : public HandlerTest {
protected:
    // Sets only the x scale and its base. The y and z scales are left as they were, which lets a
    // test see whether a routine writes them too.
    void scale(float x, float base) {
        put(kObject, GameObject::local_scale[0], x);
        put(kObject, GameObject::base_scale[0], base);
    }
};

TEST_F(StateFramesTest, ScaleEaseSnapsToTheBaseScaleOnlyPastTheLimit) {
    // The sign of direction tells which side of the limit is past it. 1.0 + 0.5 = 1.5 is beyond
    // 1.25 and gives the base 2.0; downward, 1.0 - 0.5 = 0.5 is below 0.75 and also jumps to 2.0,
    // although that is the larger scale. The values are exact binary fractions, so plain equality
    // holds.
    const struct {
        float x, step, limit, direction;
        float x_after, yz_after;
    } cases[] = {
        {1.0f, 0.25f, 1.25f, 1.0f, 1.25f, 1.25f},  // exactly at the limit: no snap
        {1.0f, 0.5f, 1.25f, 1.0f, 2.0f, 2.0f},     // past it: the base scale, not the limit
        {1.0f, -0.5f, 0.75f, -1.0f, 2.0f, 2.0f},   // past it downward
        {1.0f, -0.125f, 0.75f, -1.0f, 0.875f, 0.875f},
    };
    for (const auto& c : cases) {
        scale(c.x, 2.0f);
        caller.call(shared_frame_scale_ease, kObject, c.step, c.limit, c.direction);
        EXPECT_EQ(get(kObject, GameObject::local_scale[0]), c.x_after) << c.step;
        EXPECT_EQ(get(kObject, GameObject::local_scale[1]), c.yz_after);
        EXPECT_EQ(get(kObject, GameObject::local_scale[2]), c.yz_after);
    }
}

TEST_F(StateFramesTest, AlignmentStepSnapsBelowAQuarterAndStepsAQuarterOtherwise) {
    const uint32_t linked = 0x80210000;
    // The target x is read from the linked object, which the routine finds through the work
    // record.
    put(kWork, ObjWork::linked_object, linked);
    put(linked, GameObject::local_pos[0], 10.0f);
    const struct {
        float x, after;
    } cases[] = {{9.875f, 10.0f}, {9.75f, 10.0f}, {9.0f, 9.25f}, {11.0f, 10.75f}, {10.125f, 10.0f}};
    // 9.875 is 0.125 away and snaps to 10, and 10.125 does the same from the other side. 9.75 is
    // exactly a quarter away, where a snap and a full step both end at 10. 9.0 and 11.0 move by
    // one quarter only.
    for (const auto& c : cases) {
        put(kObject, GameObject::local_pos[0], c.x);
        caller.call(shared_frame_align_x, kObject, kWork);
        EXPECT_EQ(get(kObject, GameObject::local_pos[0]), c.after) << c.x;
    }
}

TEST_F(StateFramesTest, PostStepKeepsTheStepResultAndTurnsByTheSpeed) {
    result(game::function_address<step_chain_rerun>, 3);
    put(kObject, GameObject::velocity[0], -2.0f);
    // Remembers the log length so that the order check below sees only the calls made by this
    // routine.
    const size_t mark = log.size();
    caller.call(shared_frame_post_step, kObject, kWork);
    EXPECT_EQ(get(kWork, ObjWork::step_result), 3u);
    EXPECT_EQ(bitsf(routine(game::function_address<turn_angle_approach>).last_call().arg(1)), 3.0f);
    // The order matters: the chain runs first, then the turn, then the speed change.
    EXPECT_EQ(log_since(mark), (std::vector<uint32_t>{game::function_address<step_chain_rerun>,
                                                      game::function_address<turn_angle_approach>,
                                                      game::function_address<speed_approach>}));
}

TEST_F(StateFramesTest, HoldOfModesSixAndSevenLetsNoRequestInUntilItsTimerRunsOut) {
    // A request is already waiting here. The hold must clear it to 0 even in the frame that uses
    // up the timer.
    put(kWork, ObjWork::shared_state, 0x807E0000u);
    put(kWork, ObjWork::mode_frames, 1);
    put(kObject, GameObject::mode, 7);
    caller.call(shared_frame_hold_timer, kObject);
    EXPECT_EQ(get(kWork, ObjWork::shared_state), 0u);
    EXPECT_EQ(get(kWork, ObjWork::mode_frames), 0);
    EXPECT_EQ(calls(game::function_address<speed_approach>), 1u);
    EXPECT_EQ(calls(game::function_address<held_mode_7_closing>), 0u);
    // The count from 1 to 0 and the release take separate frames. The timer stays at 0 on release
    // instead of going negative.
    caller.call(shared_frame_hold_timer, kObject);  // at 0: the release, not another count
    EXPECT_EQ(get(kWork, ObjWork::mode_frames), 0);
    EXPECT_EQ(calls(game::function_address<held_mode_7_closing>), 1u);
    put(kObject, GameObject::mode, 6);
    caller.call(shared_frame_hold_timer, kObject);
    EXPECT_EQ(calls(game::function_address<held_mode_6_closing>), 1u);
    put(kObject, GameObject::mode, 5);
    caller.call(shared_frame_hold_timer, kObject);  // neither: only the pre-step and the object step
    // One closing call for each of modes 7 and 6 makes 2, so the frame in mode 5 added none.
    EXPECT_EQ(calls(game::function_address<held_mode_6_closing>) + calls(game::function_address<held_mode_7_closing>),
              2u);
    // All four frames ran the shared step, but only the first, which was still counting, went on
    // to the speed change.
    EXPECT_EQ(calls(game::function_address<behaviour_step_shared>), 4u);
    EXPECT_EQ(calls(game::function_address<speed_approach>), 1u);
}

TEST_F(StateFramesTest, SecondLandingStepRunsAPendingHandlerOnceItsChainIsDone) {
    // The address in shared_state has to resolve to something callable, so a fake is placed at
    // that very address.
    FakeFunction& handler = fake(0x807E0000, "handler");
    put(kWork, ObjWork::shared_state, 0x807E0000u);
    put(kObject, GameObject::kind_word, 1);
    caller.call(shared_frame_landing_second, kObject);  // chain running: counts
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(handler.call_count(), 0u);
    result(game::function_address<step_chain_rerun>, 1);
    caller.call(shared_frame_landing_second, kObject);  // counter out: the chain's result kept
    EXPECT_EQ(get(kWork, ObjWork::step_result), 1u);
    // step_result was set to 1 by the frame before, and this frame finds it, runs the waiting
    // handler once and clears the request. Completing the chain and running the handler thus fall
    // in successive frames.
    caller.call(shared_frame_landing_second, kObject);
    EXPECT_EQ(handler.call_count(), 1u);
    EXPECT_EQ(get(kWork, ObjWork::shared_state), 0u);
}

TEST_F(StateFramesTest, ReturnToPointMovesTwoUnitsAndSnapsWithinOne) {
    put(StateFrameData::return_point[0], 160);
    put(StateFrameData::return_point[1], 120);
    // Scripts the permission check to answer yes, so the cases below exercise the movement itself.
    result(game::function_address<own_behaviour_may_run>, 1);
    const struct {
        int32_t sx, sy;
        // The distance is measured on screen but the move is made in local coordinates. At screen
        // x 150 the point is 10 away, so 150.5 becomes 152.5; at screen y 121 it is 1 away, so y
        // snaps to 120. The last case has screen x 160 with local x 5.0, and still snaps straight
        // to 160.
        float x, y, x_after, y_after;
    } cases[] = {{150, 121, 150.5f, 121.0f, 152.5f, 120.0f},
                 {170, 119, 170.0f, 119.0f, 168.0f, 120.0f},
                 {161, 100, 161.0f, 100.0f, 160.0f, 102.0f},
                 {160, 122, 5.0f, 122.0f, 160.0f, 120.0f}};
    for (const auto& c : cases) {
        put(kObject, GameObject::screen_x, c.sx);
        put(kObject, GameObject::screen_y, c.sy);
        put(kObject, GameObject::local_pos[0], c.x);
        put(kObject, GameObject::local_pos[1], c.y);
        caller.call(shared_frame_return_to_point, kObject);
        EXPECT_EQ(get(kObject, GameObject::local_pos[0]), c.x_after) << c.sx;
        EXPECT_EQ(get(kObject, GameObject::local_pos[1]), c.y_after) << c.sy;
    }
    // The screen position left by the last case would snap x to 160, so x staying at 0 shows that
    // the block stops the move.
    put(G, GameGlobals::pop_blocked, 1);
    put(kObject, GameObject::local_pos[0], 0.0f);
    caller.call(shared_frame_return_to_point, kObject);
    EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 0.0f);
}

TEST_F(StateFramesTest, ScaleWindowTestsEndOnEitherEdge) {
    put(StateFrameData::scale_window_a, 0.25f);
    put(StateFrameData::scale_window_b, 0.5f);
    const struct {
        float x, base;
        // Both edges belong to the window: a difference of 0.25 either way does not end test a,
        // whose window is 0.25. With base 1.5 the difference 0.5 ends a but lies on the edge of b;
        // with base 0.4 the difference 0.6 ends both.
        uint32_t a, b;
    } cases[] = {{1.0f, 1.25f, 0, 0}, {1.0f, 0.75f, 0, 0}, {1.0f, 1.5f, 1, 0}, {1.0f, 0.4f, 1, 1}};
    for (const auto& c : cases) {
        scale(c.x, c.base);
        EXPECT_EQ(call_u32(end_test_scale_then_release, kObject), c.a) << c.base;
        EXPECT_EQ(call_u32(end_test_scale_then_landing, kObject), c.b) << c.base;
    }
    EXPECT_EQ(calls(game::function_address<held_release_airborne>), 2u);
    EXPECT_EQ(calls(game::function_address<step_chain_pair_start>), 3u);  // scene_landing_first's landing chain
}

TEST_F(StateFramesTest, ExactScaleTestNeedsEquality) {
    const struct {
        float x, base;
        uint32_t goes_on;
    } cases[] = {{1.0f, 1.0f, 0}, {1.0f, 1.0000001f, 1}, {NAN, NAN, 1}, {1.0f, NAN, 1}};
    for (const auto& c : cases) {
        scale(c.x, c.base);
        EXPECT_EQ(call_u32(end_test_scale_exact, kObject), c.goes_on) << c.base;
    }
    EXPECT_EQ(calls(game::function_address<shared_launch_release>), 1u);
}

TEST_F(StateFramesTest, ScreenTopTestEndsTheFrameAfterTheEffectStarted) {
    const uint32_t exit = 0x80210000, exit_work = 0x80212000, record = 0x80213000;
    // The destination is reached by a chain of links: the object's work record, the linked exit
    // object, that object's work record, and the record stored there. All of them must be set
    // before the request can be made.
    put(exit, GameObject::work, exit_work);
    put(exit_work, ObjWork::exit_destination, record);
    put(kWork, ObjWork::linked_object, exit);
    put(kObject, GameObject::height, 16);
    put(kObject, GameObject::screen_y, -10);  // still partly on screen
    EXPECT_EQ(call_u32(end_test_left_top, kObject, kWork), 1u);
    EXPECT_EQ(calls(game::function_address<view_routine_dispatch>), 0u);
    // -17 + 16 = -1 puts the bottom edge above the screen, while -10 + 16 = 6 still left part of
    // the object showing.
    put(kObject, GameObject::screen_y, -17);
    result(game::function_address<view_routine_dispatch>, 0);  // not started: tried again
    EXPECT_EQ(call_u32(end_test_left_top, kObject, kWork), 1u);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    result(game::function_address<view_routine_dispatch>, 1);
    EXPECT_EQ(call_u32(end_test_left_top, kObject, kWork), 1u);
    // Leaving 0 records that the effect has started. From then on the screen position is no longer
    // consulted; as long as the effect is refused, kind_word stays 0 and the next frame tries
    // again.
    EXPECT_EQ(get(kObject, GameObject::kind_word), 2);
    replace<indexed_state_start>("indexed start");
    FakeFunction& request = replace<room_destination_apply>("stage request");
    put(kObject, GameObject::screen_y, 100);  // back on screen makes no difference
    put(kWork, ObjWork::exit_pending, 1);
    EXPECT_EQ(call_u32(end_test_left_top, kObject, kWork), 0u);
    EXPECT_EQ(request.last_call().arg(0), record);
    EXPECT_EQ(get(kWork, ObjWork::exit_pending), 0u);
}

TEST_F(StateFramesTest, HideWalkSetsDescendantsButNotTheKeptKinds) {
    const uint32_t a = 0x80210000, b = 0x80210400, grandchild = 0x80210800, empty_mode = 0x80210C00;
    // The children lie in slots 1, 3 and 4 with a count of 3. A walk that stopped at the first
    // empty slot or looked only at slots 0 to 2 would miss some of them.
    put(kObject, GameObject::children[1], a);
    put(kObject, GameObject::children[3], b);
    put(kObject, GameObject::children[4], empty_mode);
    put(kObject, GameObject::child_count, 3);
    put(a, GameObject::mode, 1);
    put(a, GameObject::kind_code, 0x4010);  // keeps its flag, its child is still walked
    put(a, GameObject::children[0], grandchild);
    put(a, GameObject::child_count, 1);
    put(grandchild, GameObject::mode, 2);
    put(grandchild, GameObject::kind_code, 0x4100);
    put(b, GameObject::mode, 3);
    put(b, GameObject::kind_code, 0x4020);
    // This child has the same kind as the hidden one in slot 3 but no mode set, so the mode alone
    // keeps it out of the walk.
    put(empty_mode, GameObject::kind_code, 0x4020);
    caller.call(descendants_hidden_set, kObject, 1u);
    EXPECT_EQ(get(a, GameObject::hidden), 0u);
    EXPECT_EQ(get(grandchild, GameObject::hidden), 1u);
    EXPECT_EQ(get(b, GameObject::hidden), 1u);
    EXPECT_EQ(get(empty_mode, GameObject::hidden), 0u);
    // The walk starts below the object it is given and leaves that object's own flag untouched.
    EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
}

TEST_F(StateFramesTest, LevelTestHidesPastTheLevelAndShrinksWhileRising) {
    put(StateFrameData::shrink_step, 0.25f);
    put(StateFrameData::shrink_floor, 0.5f);
    // Until step_result is set the test does nothing but report that the state goes on.
    EXPECT_EQ(call_u32(end_test_level, kObject, kWork), 1u);  // chain not done
    put(kWork, ObjWork::step_result, 1u);
    put(kWork, ObjWork::exit_level, 100.0f);
    put(kObject, GameObject::world_pos[1], 101.0f);
    put(kObject, GameObject::velocity[1], 2.0f);
    scale(1.0f, 1.0f);
    EXPECT_EQ(call_u32(end_test_level, kObject, kWork), 1u);
    EXPECT_EQ(get(kObject, GameObject::hidden), 1u);
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), 0.0f);
    // The level check zeroes the vertical speed before the shrink looks at it, so an object past
    // the level keeps its scale in that frame.
    EXPECT_EQ(get(kObject, GameObject::local_scale[0]), 1.0f);  // stopped before the shrink
    put(kObject, GameObject::world_pos[1], 50.0f);
    // The speed must be set again because the level check cleared it. Below the level a rising
    // object then shrinks by 0.25 a frame: 1.0, 0.75, 0.5.
    put(kObject, GameObject::velocity[1], 2.0f);
    caller.call(end_test_level, kObject, kWork);
    EXPECT_EQ(get(kObject, GameObject::local_scale[0]), 0.75f);
    EXPECT_EQ(get(kObject, GameObject::local_scale[2]), 0.75f);
    caller.call(end_test_level, kObject, kWork);
    EXPECT_EQ(get(kObject, GameObject::local_scale[1]), 0.5f);  // at the floor
}

class ExitChainsTest : public StateFramesTest {
protected:
    // Both routines are replaced for every test of the class, so a chain can run to its end and
    // the tests can read the record and state it asked for.
    ExitChainsTest() {
        start = &replace<indexed_state_start>("indexed start");
        request = &replace<room_destination_apply>("stage request");
    }
    // Runs the object's routine n times.
    void frames(int n) {
        // state_routine is read afresh in each pass, so when a routine installs its successor, the
        // next pass runs that successor.
        for (int i = 0; i < n; i++) caller.call(game_function(get(kObject, GameObject::state_routine)), kObject);
    }
    static zadove_func_ptr game_function(uint32_t addr) { return LOOKUP_FUNC(addr); }
    FakeFunction *start = nullptr, *request = nullptr;
};

TEST_F(ExitChainsTest, ScreenEffectChainCountsItsFramesAndRetriesTheEffect) {
    put(kObject, GameObject::state_routine, game::function_address<exit_fixed_wait>);
    put(kView, ViewRecord::flags, ViewRecord::kZooming);
    put(kObject, GameObject::kind_word, 1);
    frames(3);  // the view is changing: neither counts nor acts
    EXPECT_EQ(get(kObject, GameObject::kind_word), 1);
    put(kView, ViewRecord::flags, 0);
    result(game::function_address<view_routine_dispatch>, 0);
    // The first of these frames takes the counter from 1 to 0. The other two each ask for the
    // effect and are refused, which makes the 2 calls expected below and leaves the state
    // unchanged.
    frames(3);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<exit_fixed_wait>);
    EXPECT_EQ(calls(game::function_address<view_routine_dispatch>), 2u);
    result(game::function_address<view_routine_dispatch>, 1);
    frames(1);
    EXPECT_EQ(routine(game::function_address<view_routine_dispatch>).last_call().arg(0), 1u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<exit_fixed_request>);
    // The entry state comes from the destination record, so the 6 written here has to turn up as
    // the second argument of the state start.
    put(ExitDestinations::kFixedA, RoomDestination::entry_state, 6);
    frames(2);  // primed with 2: acts on the third call
    EXPECT_EQ(request->call_count(), 0u);
    frames(1);
    EXPECT_EQ(request->last_call().arg(0), ExitDestinations::kFixedA);
    EXPECT_EQ(start->last_call().arg(1), 6u);
    EXPECT_EQ(get(G, GameGlobals::reaction_pending), 1);
}

TEST_F(ExitChainsTest, SceneEndWaitsItsCountThenTheChainThenNinetySixFrames) {
    put(kObject, GameObject::state_routine, game::function_address<exit_scene_end_wait>);
    put(kObject, GameObject::kind_word, 2);
    // The counter of 2 uses up two frames before the chain is first run, so no chain call is
    // expected yet.
    frames(2);
    EXPECT_EQ(calls(game::function_address<step_chain_rerun>), 0u);
    frames(2);  // chain not done
    EXPECT_EQ(calls(game::function_address<step_chain_rerun>), 2u);
    result(game::function_address<step_chain_rerun>, 1);
    frames(1);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<exit_scene_end_effect>);
    result(game::function_address<view_routine_dispatch>, 1);
    // The effect state spends 96 frames counting; the request for the effect comes in the 97th.
    frames(96);
    EXPECT_EQ(calls(game::function_address<view_routine_dispatch>), 0u);
    frames(1);
    EXPECT_EQ(routine(game::function_address<view_routine_dispatch>).last_call().arg(0), 4u);
    frames(3);
    EXPECT_EQ(calls(game::function_address<stage_end_tally>), 1u);
}

TEST_F(ExitChainsTest, ExitObjectChainTakesTheRecordOfTheSelector) {
    const struct {
        int32_t selector;
        uint32_t index;
    } cases[] = {{9, 0}, {12, 3}, {21, 4}, {24, 4}};
    // Selectors 9 to 12 and 21 to 24 are checked at both ends. The first group picks its record by
    // selector minus 9, so 12 gives index 3, at 24 * 3 = 72 bytes into the table. Both ends of the
    // second group share index 4, at byte 96.
    for (const auto& c : cases) {
        put(G, GameGlobals::exit_selector, c.selector);
        // Taking the exit clears the pending flag, so each case has to set it again, along with
        // the routine and a counter of 0 that lets it act in the first frame.
        put(kWork, ObjWork::exit_pending, 1);
        put(kObject, GameObject::state_routine, game::function_address<exit_by_selector>);
        put(kObject, GameObject::kind_word, 0);
        frames(1);
        EXPECT_EQ(request->last_call().arg(0), ExitDestinations::kByExit + 24 * c.index) << c.selector;
        EXPECT_EQ(get(kWork, ObjWork::exit_pending), 0u);
    }
    EXPECT_EQ(routine(game::function_address<facing_switch_turned>).last_call().arg(1), 1u);
}

TEST_F(ExitChainsTest, SelectorWithoutARecordLeavesTheStageAndWaitsAtTheExitAgain) {
    // 8, 13, 20 and 25 lie just outside the two groups that have records; 0 and -1 check that low
    // and negative selectors do not index the table either.
    for (int32_t selector : {0, 8, 13, 20, 25, -1}) {
        put(G, GameGlobals::exit_selector, selector);
        put(kWork, ObjWork::exit_pending, 1);
        put(kObject, GameObject::state_routine, game::function_address<exit_by_selector>);
        put(kObject, GameObject::kind_word, 0);
        frames(1);
        EXPECT_EQ(request->call_count(), 0u) << selector;
        EXPECT_EQ(start->call_count(), 0u);
        EXPECT_EQ(get(kWork, ObjWork::exit_pending), 0u);
        EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<exit_object_wait>);
    }
    // Waiting at the exit without one pending only steps.
    frames(1);
    EXPECT_EQ(calls(game::function_address<view_routine_dispatch>), 0u);
    EXPECT_EQ(calls(game::function_address<speed_approach>), 1u);
}

TEST_F(ExitChainsTest, ViewWaitHandsOverAndCountsInTheSameFrame) {
    FakeFunction& event = replace<sound_request_event>("sound event");
    put(kObject, GameObject::state_routine, game::function_address<scene_start_when_unblocked>);
    // While popping is blocked the start routine stays installed; the handover comes in the first
    // frame after the block is lifted.
    put(G, GameGlobals::pop_blocked, 1);
    frames(1);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<scene_start_when_unblocked>);
    put(G, GameGlobals::pop_blocked, 0);
    frames(1);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<scene_end_await_view>);
    // A single frame both installs the waiting routine and leaves 100 in the counter.
    EXPECT_EQ(get(kObject, GameObject::kind_word), 100);
    put(kView, ViewRecord::flags, ViewRecord::kZooming);
    // A counter at 0 with the view still zooming is the timeout case. The cue sounds, and the
    // counter moves to 0x7FFF, the largest signed 16-bit value, which keeps it away from 0 and so
    // from sounding again.
    put(kObject, GameObject::kind_word, 0);
    frames(1);  // the view never settled: the cue, once
    EXPECT_EQ(event.last_call().arg(0), 43u);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0x7FFF);
    put(kView, ViewRecord::flags, 0);
    frames(1);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<exit_scene_end_wait>);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 31);
    // The total is still 1 after the view has settled, so the normal handover sounds no cue of its
    // own.
    EXPECT_EQ(event.call_count(), 1u);
}

}  // namespace
}  // namespace handler_test
