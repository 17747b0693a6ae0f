// The per-frame state routines of the player's moves: the step shape and
// its members, the rise and air checks, the phase and waiting checks, the
// motion callbacks and the angle approach.
#include "move_fixture.h"

namespace behaviour_test {
namespace {

using game::JumpData;

// Test fixture that replaces the full object step with a fake returning 1, so a state routine gets
// past its first stage unless a test says otherwise. The pointer is kept because several tests
// change that result halfway through.
class StateStepTest : public MoveFixture {
protected:
    StateStepTest() {
        step = &replace<behaviour_step_full>("object step").returns(1);
        put(JumpData::tilt_divisor, static_cast<float>(M_PI));
    }
    void held(bool on) { put(GameGlobals::kAddress, GameGlobals::button_flags[0], on ? 1 : 0); }
    // Heights grow downwards, so a negative value here is a rising player and a positive one a
    // falling player.
    void vy(float v) { put(kObj, GameObject::velocity[1], v); }
    FakeFunction* step;
};

// A state routine is a chain of three stages: the object step, the interrupt checks, then the
// state's own test. A step result of 0 or a check result of 1 ends the frame with 0, and otherwise
// the test's result is returned.
TEST_F(StateStepTest, StepShape) {
    FakeFunction& checks = replace<interrupt_check_list>("checks").returns(0);
    FakeFunction& test = replace<grouped_move_guard>("walk check").returns(1);
    step->returns(0);
    EXPECT_EQ(call_u32(state_step_guarded_group_1, kObj), 0u);
    EXPECT_EQ(checks.call_count(), 0u);
    EXPECT_EQ(test.call_count(), 0u);
    step->returns(1);
    EXPECT_EQ(call_u32(state_step_guarded_group_1, kObj), 1u);
    EXPECT_EQ(test.last_call().arg(1), 1u) << "the member's group";
    checks.returns(1);
    EXPECT_EQ(call_u32(state_step_guarded_group_1, kObj), 0u);
    // The count is still 1 from the call before: the interrupt check ended this frame before the
    // test was reached.
    EXPECT_EQ(test.call_count(), 1u);
    checks.returns(0);
    test.returns(0);
    EXPECT_EQ(call_u32(state_step_guarded_group_5, kObj), 0u);
    EXPECT_EQ(test.last_call().arg(1), 5u);
}

// These routines share one shape and differ in which test they call and which group number they
// hand it, so a table covers them.
TEST_F(StateStepTest, MembersPassTheirConstants) {
    replace<interrupt_check_list>("checks").returns(0);
    struct Case {
        zadove_func_ptr member;
        FakeFunction* test;
        uint32_t arg;
    } cases[] = {{state_step_ground_group_8, &replace<ground_dispatch>("ground"), 8},
                 {state_step_ground_group_4, nullptr, 4},
                 {state_step_run_group_14, &replace<group_run_moves>("run"), 14},
                 {state_step_slope_group_18, &replace<group_slope_moves>("slope"), 18}};
    FakeFunction* last = nullptr;
    for (const Case& c : cases) {
        // A null entry means the row uses the same test as the row above, which must not be
        // replaced twice. The first row therefore has to name its fake, and the order of the rows
        // matters.
        if (c.test) last = c.test;
        last->returns(1);
        EXPECT_EQ(call_u32(c.member, kObj), 1u);
        EXPECT_EQ(last->last_call().arg(1), c.arg);
    }
}

// The counter is set to 20 when the swing check succeeds while the button is held. Neither
// condition is enough alone: a held button with a failed check leaves 0, and a success without the
// button leaves the old value.
TEST_F(StateStepTest, PlusButtonMembersNoteTheHeldButtonOnSuccess) {
    replace<interrupt_check_linked>("linked checks").returns(0);
    FakeFunction& test = replace<state_check_swing_start>("swing check").returns(0);
    held(true);
    EXPECT_EQ(call_u32(state_step_swing_start, kObj), 0u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::movement_counter), 0u);
    test.returns(1);
    EXPECT_EQ(call_u32(state_step_swing_start, kObj), 1u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::movement_counter), 20u);
    // A value that is neither 0 nor 20 shows that the call without the button writes nothing at
    // all, rather than clearing the counter.
    put(kBehaviourWork, ObjWork::movement_counter, 3u);
    held(false);
    EXPECT_EQ(call_u32(state_step_swing_start, kObj), 1u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::movement_counter), 3u);
}

// The sound request has to be renewed on the frames that keep the state. Both ways of leaving, a
// failed step and a failed rising check, must stop request 5, or the loop would play on after the
// state has ended.
TEST_F(StateStepTest, LoopingSoundStopsOnEveryFrameThatDoesNotKeepIt) {
    FakeFunction& update = replace<sound_request_table_update>("sound update");
    FakeFunction& stop = replace<sound_request_table_stop>("sound stop");
    replace<interrupt_check_list_no_tile>("checks").returns(0);
    FakeFunction& rising = replace<jump_rising_check>("rising check").returns(1);
    EXPECT_EQ(call_u32(state_step_rising_loop_sound, kObj), 1u);
    EXPECT_EQ(update.last_call().arg(0), 5u);
    EXPECT_EQ(stop.call_count(), 0u);
    step->returns(0);
    EXPECT_EQ(call_u32(state_step_rising_loop_sound, kObj), 0u);
    EXPECT_EQ(stop.call_count(), 1u);
    step->returns(1);
    rising.returns(0);
    EXPECT_EQ(call_u32(state_step_rising_loop_sound, kObj), 0u);
    EXPECT_EQ(stop.call_count(), 2u);
    EXPECT_EQ(stop.last_call().arg(0), 5u);
    // Only the first of the three calls renewed the sound; the two that returned 0 went straight
    // to the stop.
    EXPECT_EQ(update.call_count(), 1u);
}

TEST_F(StateStepTest, AlternatingStepMoveFlipsItsSideEveryCall) {
    constexpr uint32_t kSteps = 0x80483000;
    std::vector<uint32_t> entries;
    for (uint32_t i = 0; i < 8; i++) {
        // The eight table slots point to eight separate fakes, 0x10 apart, and each records its
        // own index, so the list shows which slot was chosen and in what order.
        mem().write<uint32_t>(MoveThresholds::alternation.at(i), kSteps + 0x10 * i);
        fake(kSteps + 0x10 * i).does([&entries, i](uint8_t*, zadove_context*) { entries.push_back(i); });
    }
    work(ObjWork::step_result, 1u);
    stick(0, 0);
    for (int i = 0; i < 4; i++) EXPECT_EQ(call_u32(alternating_step_move, kObj), 0u);
    stick(0, 10);
    for (int i = 0; i < 2; i++) call_u32(alternating_step_move, kObj);
    // Four calls with the stick centred alternate between slots 2 and 1. Pushing the stick to y 10
    // changes the pair to 4 and 7, and the alternation carries on across that change.
    EXPECT_EQ(entries, (std::vector<uint32_t>{2, 1, 2, 1, 4, 7}));
    work(ObjWork::step_result, 0u);
    EXPECT_EQ(call_u32(alternating_step_move, kObj), 1u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::start_index), 0);
}

// The trigger needs two stages: a reading of -48 or higher arms it, and a later reading below -48
// fires it. The two readings of -60 at the start do nothing because the stick was not yet seen up;
// -48 only arms, and -49 then fires.
TEST_F(StateStepTest, StickDownCountsOnlyAfterTheStickWasSeenUp) {
    FakeFunction& entry = replace<sub_state_heavy_landing>("stick-down entry");
    std::vector<uint32_t> got;
    for (int16_t y : {-60, -60, -48, -49, -30}) {
        stick(0, y);
        got.push_back(call_u32(jump_stick_down_check, kObj, kBehaviourWork));
    }
    EXPECT_EQ(got, (std::vector<uint32_t>{0, 0, 0, 1, 0}));
    EXPECT_EQ(entry.call_count(), 1u);
}

// The comparison is strict: with the constant at 1.0, a speed of 1.0 returns 1 and starts nothing,
// while 1.5 returns 0 and starts an entry. The variant field then selects which of the two entries
// runs.
TEST_F(StateStepTest, ReLaunchNeedsASpeedAboveTheConstant) {
    FakeFunction& jump = replace<sub_state_climb>("jump entry");
    FakeFunction& other = replace<sub_state_thrown_off>("second entry");
    put(JumpData::relaunch_speed, 1.0f);
    put(kBehaviourWork, ObjWork::hit_word, 0);
    stick(0, -60);  // not armed: the stick-down trigger stays quiet
    held(true);
    // This is the flag that jump_relaunch_watch raises. With it and the held button in place, the
    // speed is the only condition that changes between the first two calls.
    put(kBehaviourWork, ObjWork::hit_ready, 1);
    vy(1.0f);
    EXPECT_EQ(call_u32(jump_relaunch_check, kObj), 1u);
    vy(1.5f);
    EXPECT_EQ(call_u32(jump_relaunch_check, kObj), 0u);
    put(kBehaviourWork, ObjWork::relaunch_variant, 1);
    EXPECT_EQ(call_u32(jump_relaunch_check, kObj), 0u);
    EXPECT_EQ(jump.call_count(), 1u);
    EXPECT_EQ(other.call_count(), 1u);
}

// The watch goes through stages on successive calls: letting go of the button moves loop_bank from
// 2 to 3, falling frames then run hit_wait down, and once it is 0 hit_ready is raised. After that
// the watch leaves the counter alone.
TEST_F(StateStepTest, FallCounterRunsWhileFallingAfterTheRelease) {
    put(kBehaviourWork, ObjWork::loop_bank, 2);
    held(true);
    caller.call(jump_relaunch_watch, kObj);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::loop_bank), 2);
    held(false);
    caller.call(jump_relaunch_watch, kObj);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::loop_bank), 3);
    put(kBehaviourWork, ObjWork::hit_wait, 1);
    // A vertical speed of exactly 0 does not count as falling, so the counter must stay at 1.
    vy(0.0f);
    caller.call(jump_relaunch_watch, kObj);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::hit_wait), 1);
    vy(2.0f);
    caller.call(jump_relaunch_watch, kObj);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::hit_wait), 0);
    caller.call(jump_relaunch_watch, kObj);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::hit_ready), 1);
    put(kBehaviourWork, ObjWork::hit_wait, 5);
    caller.call(jump_relaunch_watch, kObj);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::hit_wait), 5) << "nothing once the re-launch is allowed";
}

TEST_F(StateStepTest, SquashAndTilt) {
    FakeFunction& squash = replace<object_draw_adjust_set>("display factors");
    FakeFunction& turn = replace<turn_angle_approach>("turn");
    put(JumpData::squash_factor, 2.0f);
    work(ObjWork::step_result, 1u);
    vy(0.0f);
    caller.call(jump_stretch, kObj);
    EXPECT_EQ(squash.last_call().arg(1), game::function_address<position_y_shift_minus>);
    // Float arguments arrive as raw words here, so they are compared by bit pattern through
    // float_word.
    EXPECT_EQ(squash.last_call().arg(2), float_word(0.75f));
    EXPECT_EQ(squash.last_call().arg(3), float_word(1.0f));
    work(ObjWork::contact_all, 0x100u);
    caller.call(jump_stretch, kObj);
    EXPECT_EQ(squash.call_count(), 1u) << "not on the ground";
    // Equal speeds across and up make an angle of 45 degrees, and the tilt is half of it, 22.5.
    // Straight up or down would give 45 by the same halving, but the result is held at 30 either
    // way. The sign follows the vertical speed.
    for (auto [vx, v, tilt] : {std::tuple{1.0f, -1.0f, -22.5f}, {0.0f, -5.0f, -30.0f}, {0.0f, 5.0f, 30.0f}}) {
        speed(vx);
        vy(v);
        caller.call(jump_tilt_with_motion, kObj);
        EXPECT_FLOAT_EQ(get(kBehaviourWork, ObjWork::turn_offset), tilt) << v;
    }
    EXPECT_EQ(turn.call_count(), 3u);
}

TEST_F(StateStepTest, FirstPhaseAdvancesAtItsTarget) {
    replace<knock_stand>("re-pose");
    put(JumpData::first_targets[1], -4.0f);
    put(kBehaviourWork, ObjWork::phase_flag, 1);
    held(true);
    // The speed equals the target exactly, which is already enough to end the first phase; it does
    // not have to go past it.
    vy(-4.0f);
    EXPECT_EQ(call_u32(jump_rise_phase, kObj), 0u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::loop_bank), 1);
    EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), -4.0f);
    // The second phase ends once the button is let go.
    held(false);
    EXPECT_EQ(call_u32(jump_rise_phase, kObj), 1u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::loop_bank), 2);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::phase_flag), 0);
    // Nothing was changed since the last call, yet the result is 0 again: the end of the second
    // phase is reported on one call only.
    EXPECT_EQ(call_u32(jump_rise_phase, kObj), 0u);
}

TEST_F(StateStepTest, WaitingStateAndGroundedCountdown) {
    FakeFunction& away = replace<turn_about>("facing away");
    FakeFunction& pose = replace<sub_state_set_unturned>("pose");
    work(ObjWork::step_result, 1u);
    // 59 is one short of the 60 that makes the player turn about, so the first two calls depend on
    // the countdown alone. The first uses up its last tick and returns 1; the second finds 0, sets
    // pose 78 and returns 0.
    put(kBehaviourWork, ObjWork::wait_time, 59);
    put(kBehaviourWork, ObjWork::swing_countdown, 1);
    EXPECT_EQ(call_u32(waiting_state_check, kObj), 1u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::swing_countdown), 0);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::sub_state_block[5]), game::function_address<motion_count_stick_away>);
    EXPECT_EQ(call_u32(waiting_state_check, kObj), 0u);
    EXPECT_EQ(pose.last_call().arg(1), 78u);
    // At 60 the turn takes place and the count starts again from 0, so the player has to wait the
    // full time before the next one.
    put(kBehaviourWork, ObjWork::wait_time, 60);
    EXPECT_EQ(call_u32(waiting_state_check, kObj), 0u);
    EXPECT_EQ(away.call_count(), 1u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::wait_time), 0);

    FakeFunction& leave = replace<sub_state_from_support>("leave");
    put(kBehaviourWork, ObjWork::landing_timer, 1);
    EXPECT_EQ(call_u32(grounded_countdown_check, kObj), 1u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::landing_timer), 1) << "in the air it stays";
    work(ObjWork::contact_all, 0x200u);
    EXPECT_EQ(call_u32(grounded_countdown_check, kObj), 1u);
    // The landing timer went from 1 to 0 on the call before, which still returned 1. Leaving
    // happens on the call that finds it at 0, and only with ground contact.
    EXPECT_EQ(call_u32(grounded_countdown_check, kObj), 0u);
    EXPECT_EQ(leave.call_count(), 1u);
}

TEST_F(StateStepTest, CountersAndSmallChecks) {
    facing(1);
    side(0);
    // The count rises while facing and side differ and stops at 60, the value the waiting check
    // looks for: 59, 60, 60. As soon as the two agree it drops back to 0.
    put(kBehaviourWork, ObjWork::wait_time, 59);
    caller.call(stick_away_count, kObj, kBehaviourWork);
    caller.call(stick_away_count, kObj, kBehaviourWork);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::wait_time), 60);
    side(1);
    caller.call(stick_away_count, kObj, kBehaviourWork);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::wait_time), 0);

    // The expected leans fit 9 degrees for each unit of speed above 1.5: (4.0 - 1.5) * 9 = 22.5
    // and (6.5 - 1.5) * 9 = 45. The lean is negative for both directions of travel.
    for (auto [v, lean] : {std::pair{4.0f, -22.5f}, {1.5f, 0.0f}, {-6.5f, -45.0f}}) {
        speed(v);
        caller.call(run_lean_by_speed, kObj);
        EXPECT_FLOAT_EQ(get(kBehaviourWork, ObjWork::turn_offset), lean) << v;
    }

    FakeFunction& swing = replace<swing_start>("swing");
    put(kStick, StickInput::magnitude, 30.0f);
    // The swing waits for the value 7 at the start of the object's step block. At 6 the check
    // returns 1 and starts nothing; at 7 it starts the swing, returns 0 and keeps the stick's
    // magnitude as the peak.
    mem().write<int32_t>(kObj + 0x14C, 6);
    EXPECT_EQ(call_u32(state_check_swing_start, kObj), 1u);
    mem().write<int32_t>(kObj + 0x14C, 7);
    EXPECT_EQ(call_u32(state_check_swing_start, kObj), 0u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::swing_peak), 30.0f);
    EXPECT_EQ(swing.call_count(), 1u);
}

TEST_F(StateStepTest, AngleApproachTurnsThroughTheWrapBeyondOneHundredSeventy) {
    // Stands in for the wrap into the range from -180 up to but not including 180. It follows the
    // MIPS convention for floats: the argument comes in f12 and the result goes out in f0.
    replace<angle_wrap>("wrap").does([](uint8_t*, zadove_context* ctx) {
        float a = ctx->f12.fl;
        while (a >= 180.0f) a -= 360.0f;
        while (a < -180.0f) a += 360.0f;
        ctx->f0.fl = a;
    });
    struct Case {
        float angle, target, least, step, want;
    } cases[] = {{170.0f, 0.0f, 1.0f, 2.0f, 168.0f}, {170.5f, 0.0f, 1.0f, 2.0f, 172.5f},
                 {10.0f, 0.0f, 3.0f, 1.0f, 7.0f},    {-10.0f, 0.0f, 1.0f, 2.0f, -8.0f},
                 {1.0f, 0.0f, 0.5f, 2.0f, 0.0f},     {5.0f, 5.0f, 1.0f, 2.0f, 5.0f}};
    for (const Case& c : cases) {
        put(kObj, GameObject::local_rot[2], c.angle);
        put(kBehaviourWork, ObjWork::turn_offset, c.target);
        caller.call(turn_angle_approach_wrapped, kObj, kBehaviourWork, float_word(c.least), float_word(c.step));
        EXPECT_FLOAT_EQ(get(kObj, GameObject::local_rot[2]), c.want) << c.angle;
    }
}

TEST_F(StateStepTest, GroundStepsAndTheReplacedStep) {
    replace<speed_approach>("speed approach");
    replace<motion_stick_walk_run>("stick factor");
    put(JumpData::ground_slow_step, 0.25f);
    put(JumpData::ground_fast_step, 0.5f);
    // A speed of exactly 1.0 already takes the fast step, and without ground contact the step is 0
    // whatever the speed.
    for (auto [contacts, v, want] : {std::tuple{0x100u, 0.5f, 0.25f}, {0x100u, 1.0f, 0.5f}, {0u, 0.5f, 0.0f}}) {
        work(ObjWork::contact_all, contacts);
        speed(v);
        caller.call(motion_ground_step, kObj);
        EXPECT_EQ(get(kObj, GameObject::velocity_step[0]), want);
    }
    // The replacement depends on an exact float match: 0.3 becomes 0.9, while 0.30001 stays. A
    // value computed by another route could miss the match by rounding.
    put(JumpData::step_replaced, 0.3f);
    put(JumpData::step_replacement, 0.9f);
    for (auto [before, after] : {std::pair{0.3f, 0.9f}, {0.30001f, 0.30001f}}) {
        put(kObj, GameObject::velocity_step[0], before);
        caller.call(motion_walk_or_brake, kObj);
        EXPECT_EQ(get(kObj, GameObject::velocity_step[0]), after);
    }
}

}  // namespace
}  // namespace behaviour_test
