// Per-frame callbacks that game data names for the player and the objects
// that share its moves: speed, turn and facing steps composed of the speed
// routines, the angle approach toward the turn target, the frame counters
// several states share and the small checks that end a pose.
#include "behaviour/moves.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

// Moves, turns and times the player and objects like it, one call per frame with the object as
// first argument. Most speed callbacks first write a target or a step into the object and then
// call a speed approach that works from it, so that order has to be kept. Turning follows the same
// pattern: a target angle goes into the work record's turn_offset and the object's turn angle is
// brought toward it by limited steps. The frame counters also live in the work record, where
// several callbacks share them. The state checks return 1 to stay in the state and 0 once they
// have started a transition.
constexpr float kWrapTurn = 170.0f;
constexpr uint32_t kHoldFrames = 30;
constexpr uint32_t kAwayLimit = 59;
constexpr uint8_t kPoseEnd = 78;

float wrap(const Frame& f, float a) { return f.call_f<angle_wrap>(a); }

template <auto... Fns>
void run_all(uint8_t* rdram, zadove_context* ctx) {
    // The functions run strictly in the order of the template list, so routines that set targets
    // must be listed before the approach that uses them.
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    (f.call<Fns>(o), ...);
}

// The horizontal step by ground contact: one of two by the speed on the
// ground, none in the air; then the speed approach.
void ground_step(uint8_t* rdram, zadove_context* ctx, Global<float> slow, Global<float> fast) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float step = 0.0f;
    if (work_standing(f, work_of(f, o))) {
        // The sign of the speed is ignored, and exactly 1.0 already takes the fast step. In the
        // air the step stays 0, but the approach still runs.
        step = f.get(std::fabs(f.get(o, GameObject::velocity[0])) < 1.0f ? slow : fast);
    }
    f.set(o, GameObject::velocity_step[0], step);
    f.call<speed_approach>(o);
}

// A dust shot at a given step and tick of the step block.
void turn_with_shot(uint8_t* rdram, zadove_context* ctx, int32_t step, uint32_t tick, float v) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    facing_turn(f, o);
    const uint32_t block = step_block_of(o);
    // Tick returns to 0 at each new step, so step 9 with tick 0 is the first frame of step 9. Tick
    // 1 exists only in chains that hold a step for two ticks or more.
    if (f.get(block, ObjStepBlock::step) == step && f.get(block, ObjStepBlock::tick) == tick) {
        f.call<effect_shot>(o, 4.0f, v);
    }
}

void turn_to_stick_side(const Frame& f, uint32_t o) { f.call<facing_switch_turned>(o, stick_side(f)); }

}  // namespace
}  // namespace game::behaviour

// motion_air_turn_to_stick: the motion callbacks of the state and chain tables.
GAME_FUNC(0x800349E4, 0x58, motion_air_turn_to_stick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<jump_relaunch_watch>(o);
    facing_turn(f, o);
    turn_to_stick_side(f, o);
}
GAME_FUNC(0x80034A3C, 0x34, motion_air_full_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The vertical step and the stick's target both have to be in place before the approach at the
    // end.
    f.set(o, GameObject::velocity_step[1], f.call_f<jump_vertical_step>(o));
    f.call<motion_stick_full_speed>(o);
    f.call<speed_approach>(o);
}
GAME_FUNC(0x80034B74, 0x48, motion_turn_stretch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    facing_turn(f, o);
    f.call<jump_stretch>(o);
}
GAME_FUNC(0x80034BBC, 0x28, motion_fall_after_pose) {
    run_all<jump_fall_targets, speed_approach_medium_fall>(rdram, ctx);
}
GAME_FUNC(0x80034E18, 0x88, motion_ground_step) {
    ground_step(rdram, ctx, JumpData::ground_slow_step, JumpData::ground_fast_step);
}
GAME_FUNC(0x80034F80, 0x88, motion_ground_step_2) {
    ground_step(rdram, ctx, JumpData::ground_slow_step2, JumpData::ground_fast_step2);
}
GAME_FUNC(0x8003635C, 0x40, motion_facing_turn) {
    Frame f(rdram, ctx);
    facing_turn(f, f.arg_u32(0));
}
GAME_FUNC(0x80036614, 0x24, motion_face_stick_side) {
    Frame f(rdram, ctx);
    turn_to_stick_side(f, f.arg_u32(0));
}
GAME_FUNC(0x8003669C, 0x60, motion_turn_shot_step_2) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    facing_turn(f, o);
    // No tick is tested, so a shot leaves on every frame spent in step 2, not just on one.
    if (f.get(step_block_of(o), ObjStepBlock::step) == 2) f.call<effect_shot>(o, 4.0f, -2.0f);
}
GAME_FUNC(0x800372EC, 0x28, motion_vertical_stick) {
    run_all<motion_stick_vertical, speed_approach_sub_state_y>(rdram, ctx);
}
GAME_FUNC(0x80038078, 0x48, motion_run_lean_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The lean target is written first, so the turn that follows finds this frame's value.
    f.call<run_lean_by_speed>(o);
    facing_turn(f, o);
}
GAME_FUNC(0x800383E0, 0x3C, motion_walk_half_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<motion_stick_walk_run>(o);
    // This relies on the stick routine writing a fresh target each frame. Halving a target left
    // from the frame before would compound, 4 to 2 to 1.
    f.set(o, GameObject::target_velocity[0], f.get(o, GameObject::target_velocity[0]) * 0.5f);
    f.call<speed_approach>(o);
}
GAME_FUNC(0x800384E4, 0x74, motion_walk_or_brake) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), ObjWork::alternate_flag) != 0) {
        f.call<motion_preset_brake>(o);
    } else {
        f.call<motion_stick_walk_run>(o);
        // An exact comparison, so only a step equal to that very constant is swapped and other
        // steps pass through unchanged.
        if (f.get(o, GameObject::velocity_step[0]) == f.get(JumpData::step_replaced)) {
            f.set(o, GameObject::velocity_step[0], f.get(JumpData::step_replacement));
        }
    }
    f.call<speed_approach>(o);
}
GAME_FUNC(0x80038684, 0x30, motion_run_dust_facing) {
    run_all<effect_run_dust, motion_run_target_facing, speed_approach>(rdram, ctx);
}
GAME_FUNC(0x80037028, 0x20, motion_stick_tilt) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tilt_target_from_stick>(o, work_of(f, o));
}
GAME_FUNC(0x80037074, 0x20, motion_count_stick_away) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<stick_away_count>(o, work_of(f, o));
}
GAME_FUNC(0x800362FC, 0x30, motion_chain_rerun_done) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<step_chain_rerun>(o);
    // Set after the rerun, so the result reads 1 whatever the rerun did.
    f.set(work_of(f, o), ObjWork::step_result, 1);
}

// motion_quadratic: the player's motion routines.
GAME_FUNC(0x80034DA4, 0x28, motion_quadratic) { run_all<motion_stick_quadratic, speed_approach>(rdram, ctx); }
GAME_FUNC(0x8003639C, 0x20, motion_approach_only) { run_all<speed_approach>(rdram, ctx); }
GAME_FUNC(0x80037F28, 0x28, motion_walk_run) { run_all<motion_stick_walk_run, speed_approach>(rdram, ctx); }
GAME_FUNC(0x80038798, 0x28, motion_drift) { run_all<motion_stick_drift, speed_approach>(rdram, ctx); }
GAME_FUNC(0x800371DC, 0x20, motion_swing) { run_all<motion_swing_push>(rdram, ctx); }
GAME_FUNC(0x80037048, 0x2C, motion_swing_count_away) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<stick_away_count>(o, work_of(f, o));
    f.call<motion_swing_push>(o);
}
GAME_FUNC(0x80037100, 0x70, motion_magnitude_steps_delayed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<stick_away_count>(o, w);
    if (f.get(w, ObjWork::speed_class) != 0) f.call<hold_timer_step>(w);
    // A moved stick acts at once and leaves the countdown where it stands, so it resumes when the
    // stick returns to centre.
    if (f.call<stick_moved_check>() != 0) {
        f.call<motion_stick_magnitude_steps>(o);
        return;
    }
    int32_t delay = f.get(w, ObjWork::swing_countdown);
    if (delay != 0) f.set(w, ObjWork::swing_countdown, --delay);
    // With a countdown of 2, the first centred call only lowers it to 1 and the second reaches 0
    // and runs the steps. From then on every call runs them.
    if (delay == 0) f.call<motion_stick_magnitude_steps>(o);
}
GAME_FUNC(0x80036FC4, 0x64, motion_tilt_hold_timer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<tilt_target_from_stick>(o, w);
    // The button is looked at only while the flag is clear, so keeping it held does not restart a
    // running timer.
    if (f.get(w, ObjWork::speed_class) != 0) {
        f.call<hold_timer_step>(w);
    } else if (button_held(f)) {
        f.set(w, ObjWork::speed_class, 1);
        // From 30, the next 30 calls of hold_timer_step bring the timer to 0 and the call after
        // those clears the flag.
        f.set(w, ObjWork::hold_timer, kHoldFrames);
    }
}

// motion_turn_shot_step_1: turns with a shot of dust at one frame of the sequence.
GAME_FUNC(0x80036760, 0x6C, motion_turn_shot_step_1) { turn_with_shot(rdram, ctx, 1, 1, 10.0f); }
GAME_FUNC(0x800367CC, 0x6C, motion_turn_shot_step_9) { turn_with_shot(rdram, ctx, 9, 0, -2.0f); }

// facing_from_parent_angle(object): faces the side the parent's angle gives.
GAME_FUNC(0x800365A4, 0x70, facing_from_parent_angle) {
    Frame f(rdram, ctx);
    // The object must have a parent, since its angle is read without a test. An angle of 0 takes
    // the first side, a negative one the second.
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    const uint32_t side = f.get(JumpData::parent_sides[f.get(parent, kTurnAngle) < 0.0f ? 1 : 0]);
    // Read before the facing is set, because the new turn angle is worked out from the facing
    // being left.
    const uint32_t previous = facing_of(f, o);
    f.call<facing_set_keep_motion>(o, side);
    f.set(o, kTurnAngle, f.call_f<facing_change_turn_angle>(o, previous));
}

// turn_angle_approach_wrapped(object, work, least step, step): the turn angle toward the
// turn target; beyond 170 degrees it turns through the wrap-around.
GAME_FUNC(0x80036CF0, 0xF4, turn_angle_approach_wrapped) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float least = f.arg_word_f(2);
    float step = f.arg_word_f(3);
    const float a = wrap(f, f.get(o, kTurnAngle));
    const float target = f.get(w, ObjWork::turn_offset);
    const float diff = wrap(f, a - target);
    // The floor also catches a zero or negative step, which tilt_target_from_stick can pass.
    if (step < least) step = least;
    if (diff == 0.0f) return;
    // Landing directly on the target keeps a large step from overshooting and swinging back and
    // forth around it.
    if (step > std::fabs(diff)) {
        f.set(o, kTurnAngle, target);
    } else {
        // Normally this closes the difference directly: at 10 with target -20 and step 5, it goes
        // to 5. At 100 with target -75 the difference is 175, so the angle rises instead and comes
        // round through the wrap. A sum beyond the range is wrapped when it is next read.
        f.set(o, kTurnAngle, diff < 0.0f || diff > kWrapTurn ? a + step : a - step);
    }
}

// run_lean_by_speed(object): the lean of the run by the speed.
GAME_FUNC(0x80038018, 0x60, run_lean_by_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float v = std::fabs(f.get(o, GameObject::velocity[0]));
    // Speed 1.5 gives 0, 4 gives -22.5 and 6.5 gives -45. Nothing is clamped, so below 1.5 the
    // sign flips, up to 13.5 at rest.
    f.set(work_of(f, o), ObjWork::turn_offset, -22.5f * ((v - 4.0f) / 2.5f + 1.0f));
}

// tilt_target_from_stick(object, work): the tilt target from the stick's angle, or
// upright from a slow, not rising speed.
GAME_FUNC(0x80036DE4, 0xF8, tilt_target_from_stick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (stick_magnitude(f) != 0.0f) {
        // A stick angle of 90 means upright. An angle of 120 gives 30 with a factor of 1 and -30
        // with a factor of -1.
        f.set(w, ObjWork::turn_offset, (stick_angle(f) - 90.0f) * f.get(w, ObjWork::facing_factor_other));
        f.call<turn_angle_approach_wrapped>(o, w, 0.5f, 18.0f);
        return;
    }
    const float v = f.get(o, GameObject::velocity[0]);
    // Outside this speed band, or with a negative vertical speed, neither the target nor the angle
    // changes, so the last tilt stays.
    if (v >= f.get(JumpData::wind_band_low) && v <= f.get(JumpData::wind_band_high) &&
        !(f.get(o, GameObject::velocity[1]) < 0.0f)) {
        f.set(w, ObjWork::turn_offset, 0.0f);
        // The return slows as swing_speed grows: with a wind factor of 1, swing_speed 0 gives 4
        // degrees a call and 2 gives 2. From 4 upward the result is 0 or less, and the least step
        // of 0.25 still brings the angle home.
        const float step = (1.0f - f.get(w, ObjWork::swing_speed) * 0.25f * f.get(JumpData::wind_factor)) * 4.0f;
        f.call<turn_angle_approach_wrapped>(o, w, 0.25f, step);
    }
}

// stick_moved_check: Counters.
GAME_FUNC(0x80036B50, 0x30, stick_moved_check) {
    Frame f(rdram, ctx);
    f.ret(stick_magnitude(f) != 0.0f ? 1 : 0);
}
// stick_away_count(object, work): frames the stick points away, up to 60.
GAME_FUNC(0x80036F00, 0x38, stick_away_count) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (facing_stick(f, o)) {
        f.set(w, ObjWork::wait_time, 0);
    } else if (U32(f.get(w, ObjWork::wait_time)) <= kAwayLimit) {
        f.set(w, ObjWork::wait_time, f.get(w, ObjWork::wait_time) + 1);
    }
}
// hold_timer_step(work): the hold timer, then the held flag ends.
GAME_FUNC(0x80036FA4, 0x20, hold_timer_step) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const int32_t t = f.get(w, ObjWork::hold_timer);
    if (t != 0) {
        // Reaching 0 and clearing the flag are separate calls, so the flag outlasts the timer by
        // one call.
        f.set(w, ObjWork::hold_timer, t - 1);
    } else {
        f.set(w, ObjWork::speed_class, 0);
    }
}

// Small state checks: 1 continues, 0 after a transition.
GAME_FUNC(0x80036260, 0x38, state_check_parent_kept) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) != 0) return f.ret(1);
    // Losing the parent is what ends the state, and knock_stand takes over from there.
    f.call<knock_stand>(o);
    f.ret(0);
}
GAME_FUNC(0x80036CB4, 0x3C, state_check_pose_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // While movement is not yet allowed the pose goes on, and the first call that allows it
    // switches to sub-state 78.
    if (!may_move(f, work_of(f, o))) return f.ret(1);
    f.call<sub_state_set_unturned>(o, U32(kPoseEnd));
    f.ret(0);
}
GAME_FUNC(0x80036C54, 0x60, state_check_swing_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (U32(f.get(step_block_of(o), ObjStepBlock::step)) > 6 && f.call<stick_moved_check>() != 0) {
        // Stored before swing_start is called, so the stick's strength at this moment is in place
        // when the swing begins. The step must be 7 or later to get here.
        f.set(work_of(f, o), ObjWork::swing_peak, stick_magnitude(f));
        f.call<swing_start>(o);
        return f.ret(0);
    }
    f.ret(1);
}
GAME_FUNC(0x800386B4, 0x78, state_check_stick_direction) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!may_move(f, w)) return f.ret(1);
    const int32_t x = stick_x(f), y = stick_y(f);
    if (x == 0 && y == 0) {
        f.call<sub_state_fixed_28>(o);
        return f.ret(0);
    }
    // An upward stick belongs to start_index 1 and everything else to 0, including a purely
    // sideways one. A state begun with 1 therefore leaves through sub_state_fixed_31 as soon as y
    // is 0 or below with the stick still off centre.
    if (f.get(w, ObjWork::start_index) != (y > 0 ? 1 : 0)) {
        f.call<sub_state_fixed_31>(o);
        return f.ret(0);
    }
    f.ret(1);
}
