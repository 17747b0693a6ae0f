// The airborne part of the player: the rise phases while the button is
// held, the re-launch in the air, the stick-down trigger, the landing and
// end-of-pose checks, and the tilt and squash that follow the vertical
// speed. Checks return 1 while the state continues, 0 after a transition.
#include "behaviour/moves.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint8_t kSubStateForced = 14;
constexpr int16_t kStickDown = -48;
constexpr uint8_t kRiseEnded = 2, kRiseReleased = 3;
constexpr int32_t kLandingFall = 14;
constexpr float kTiltLimit = 30.0f;

float vertical_speed(const Frame& f, uint32_t o) { return f.get(o, GameObject::velocity[1]); }

}  // namespace
}  // namespace game::behaviour

// jump_force_sub_state(object, work): the flag that forces sub-state 14.
GAME_FUNC(0x800340DC, 0x1C, jump_force_sub_state) {
    Frame f(rdram, ctx);
    if (f.get(f.arg_u32(1), ObjWork::camera_flag) != 0) f.set(f.arg_u32(0), GameObject::sub_state, kSubStateForced);
}

// jump_stick_down_check(object, work): the stick pushed down counts only after it
// was seen at rest (-48 or above).
GAME_FUNC(0x800340F8, 0x68, jump_stick_down_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const int32_t y = stick_y(f);
    if (f.get(w, ObjWork::hit_word) != 0) {
        if (y >= kStickDown) return f.ret(0);
        f.call<sub_state_heavy_landing>(o);
        return f.ret(1);
    }
    if (y >= kStickDown) f.set(w, ObjWork::hit_word, 1);
    f.ret(0);
}

// jump_rise_end(object): the end of the rise.
GAME_FUNC(0x80034160, 0x14, jump_rise_end) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, ObjWork::phase_flag, 0);
    f.set(w, ObjWork::loop_bank, kRiseEnded);
    f.ret(2);
}

// jump_rise_hold(object): the second phase holds the rise while the button
// is held and the speed is below the stage's threshold.
GAME_FUNC(0x80034174, 0x98, jump_rise_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float thr = f.get(JumpData::rise_targets[f.get(w, ObjWork::phase_flag)]);
    if (!(vertical_speed(f, o) >= thr) && button_held(f)) {
        f.set(o, GameObject::target_velocity[1], thr);
        f.set(o, GameObject::velocity_step[1], f.get(JumpData::rise_step));
        return f.ret(0);
    }
    f.call<knock_stand>(o);
    f.call<jump_rise_end>(o);
    f.ret(1);
}

// jump_relaunch_check(object): the re-launch while falling with the button held.
GAME_FUNC(0x8003431C, 0xA4, jump_relaunch_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<jump_stick_down_check>(o, w) != 0) return f.ret(0);
    if (vertical_speed(f, o) > f.get(JumpData::relaunch_speed) && button_held(f) && f.get(w, ObjWork::hit_ready) != 0) {
        if (f.get(w, ObjWork::relaunch_variant) != 0) {
            f.call<sub_state_thrown_off>(o);
        } else {
            f.call<sub_state_climb>(o);
        }
        return f.ret(0);
    }
    f.ret(1);
}

// jump_rising_check(object): the rising states' check.
GAME_FUNC(0x8003444C, 0x50, jump_rising_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<jump_stick_down_check>(o, work_of(f, o)) != 0 || f.call<jump_rise_phase>(o) != 0) return f.ret(0);
    f.ret(1);
}

// jump_landing_check(object): the check with landing.
GAME_FUNC(0x8003449C, 0xD4, jump_landing_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<jump_stick_down_check>(o, w) != 0) return f.ret(0);
    if (!button_held(f)) {
        f.call<knock_vertical>(o);
        return f.ret(0);
    }
    if (f.get(probes_of(f, o), ObjProbeSet::in_medium) != 0 && vertical_speed(f, o) < 0.0f) {
        f.call<reach_action_release>(o);
        return f.ret(0);
    }
    if (f.get(w, ObjWork::contact_all) != 0) {
        f.call<knock_vertical>(o);
        f.call<jump_rise_end>(o);
        f.set(w, ObjWork::hit_ready, 0);
        f.set(w, ObjWork::hit_wait, kLandingFall);
        return f.ret(0);
    }
    f.ret(1);
}

// jump_pose_end_check(object): the end of the pose.
GAME_FUNC(0x80034570, 0x3C, jump_pose_end_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!may_move(f, work_of(f, o))) return f.ret(1);
    f.call<sub_state_action_landing>(o);
    f.ret(0);
}

// jump_vertical_step: jump_vertical_step -> f0: the vertical step by the button.
GAME_FUNC(0x80034878, 0x2C, jump_vertical_step) {
    Frame f(rdram, ctx);
    f.ret_f(f.get(button_held(f) ? JumpData::held_step : JumpData::released_step));
}

// jump_relaunch_watch(object): after the rise the button's release is noted, and
// falling frames run the counter down to the re-launch.
GAME_FUNC(0x800348A4, 0x8C, jump_relaunch_watch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, ObjWork::hit_ready) != 0) return;
    const uint8_t phase = f.get(w, ObjWork::loop_bank);
    if (phase == kRiseEnded) {
        if (!button_held(f)) f.set(w, ObjWork::loop_bank, kRiseReleased);
    } else if (phase == kRiseReleased && vertical_speed(f, o) > 0.0f) {
        const int32_t left = f.get(w, ObjWork::hit_wait);
        if (left != 0) {
            f.set(w, ObjWork::hit_wait, left - 1);
        } else {
            f.set(w, ObjWork::hit_ready, 1);
        }
    }
}

// player_frame_extras(object): the player's per-frame extras.
GAME_FUNC(0x80034930, 0x50, player_frame_extras) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<block_timer_countdown>(o);
    f.call<follow_ring_frame>(o);
    f.call<held_object_place_by_pose>(o);
    f.call<level_track_sub_state>(o);
    f.call<sway_step>(o);
    f.call<dust_puffs_emit>(o);
}

// jump_fall_targets(object): the fall targets once the pose has finished.
GAME_FUNC(0x80034A70, 0x30, jump_fall_targets) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!may_move(f, work_of(f, o))) return;
    f.set(o, GameObject::target_velocity[1], 8.0f);
    f.set(o, GameObject::velocity_step[1], 1.0f);
}

// jump_stretch(object): the drawing stretches with the vertical speed in
// the air.
GAME_FUNC(0x80034AA0, 0x88, jump_stretch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!may_move(f, w) || work_standing(f, w)) return;
    const float s = 1.0f + 0.125f * vertical_speed(f, o) * f.get(JumpData::squash_factor);
    f.call<object_draw_adjust_set>(o, function_address<position_y_shift_minus>, 1.0f - 0.25f * s, s);
}

// jump_tilt_with_motion(object): the body tilts with the direction of motion.
GAME_FUNC(0x80034BE4, 0xE4, jump_tilt_with_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vx = f.get(o, GameObject::velocity[0]);
    const float a = f.call_f<fatan2>(-vertical_speed(f, o), std::fabs(vx));
    float tilt = -0.5f * (180.0f * a / f.get(JumpData::tilt_divisor));
    if (tilt > kTiltLimit) tilt = kTiltLimit;
    if (tilt < -kTiltLimit) tilt = -kTiltLimit;
    f.set(work_of(f, o), ObjWork::turn_offset, tilt);
    facing_turn(f, o);
}

// jump_turn_to_stick(object): turned to the stick, tilted, with a rumble.
GAME_FUNC(0x80034D58, 0x4C, jump_turn_to_stick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<facing_switch_turned>(o, stick_side(f));
    f.call<jump_tilt_with_motion>(o);
    impact_feedback(f, 30, 30, 5);
}

// rumble_light: a light rumble.
GAME_FUNC(0x80034F04, 0x28, rumble_light) {
    Frame f(rdram, ctx);
    impact_feedback(f, 10, 10, 5);
}
