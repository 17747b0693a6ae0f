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

// func_800340DC(object, work): the flag that forces sub-state 14.
GAME_FUNC(0x800340DC, 0x1C) {
    Frame f(rdram, ctx);
    if (f.get(f.arg_u32(1), ObjWork::camera_flag) != 0) f.set(f.arg_u32(0), GameObject::sub_state, kSubStateForced);
}

// func_800340F8(object, work): the stick pushed down counts only after it
// was seen at rest (-48 or above).
GAME_FUNC(0x800340F8, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const int32_t y = stick_y(f);
    if (f.get(w, ObjWork::hit_word) != 0) {
        if (y >= kStickDown) return f.ret(0);
        f.call<func_8002E0B0>(o);
        return f.ret(1);
    }
    if (y >= kStickDown) f.set(w, ObjWork::hit_word, 1);
    f.ret(0);
}

// func_80034160(object): the end of the rise.
GAME_FUNC(0x80034160, 0x14) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, ObjWork::phase_flag, 0);
    f.set(w, ObjWork::loop_bank, kRiseEnded);
    f.ret(2);
}

// func_80034174(object): the second phase holds the rise while the button
// is held and the speed is below the stage's threshold.
GAME_FUNC(0x80034174, 0x98) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float thr = f.get(JumpData::rise_targets[f.get(w, ObjWork::phase_flag)]);
    if (!(vertical_speed(f, o) >= thr) && button_held(f)) {
        f.set(o, GameObject::target_velocity[1], thr);
        f.set(o, GameObject::velocity_step[1], f.get(JumpData::rise_step));
        return f.ret(0);
    }
    f.call<func_8002DB14>(o);
    f.call<func_80034160>(o);
    f.ret(1);
}

// func_8003431C(object): the re-launch while falling with the button held.
GAME_FUNC(0x8003431C, 0xA4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<func_800340F8>(o, w) != 0) return f.ret(0);
    if (vertical_speed(f, o) > f.get(JumpData::relaunch_speed) && button_held(f) &&
        f.get(w, ObjWork::hit_ready) != 0) {
        if (f.get(w, ObjWork::relaunch_variant) != 0) {
            f.call<func_8002DF30>(o);
        } else {
            f.call<func_8002DE68>(o);
        }
        return f.ret(0);
    }
    f.ret(1);
}

// func_8003444C(object): the rising states' check.
GAME_FUNC(0x8003444C, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_800340F8>(o, work_of(f, o)) != 0 || f.call<func_800342C0>(o) != 0) return f.ret(0);
    f.ret(1);
}

// func_8003449C(object): the check with landing.
GAME_FUNC(0x8003449C, 0xD4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<func_800340F8>(o, w) != 0) return f.ret(0);
    if (!button_held(f)) {
        f.call<func_8002DB78>(o);
        return f.ret(0);
    }
    if (f.get(probes_of(f, o), ObjProbeSet::in_medium) != 0 && vertical_speed(f, o) < 0.0f) {
        f.call<func_8002F1D4>(o);
        return f.ret(0);
    }
    if (f.get(w, ObjWork::contact_all) != 0) {
        f.call<func_8002DB78>(o);
        f.call<func_80034160>(o);
        f.set(w, ObjWork::hit_ready, 0);
        f.set(w, ObjWork::hit_wait, kLandingFall);
        return f.ret(0);
    }
    f.ret(1);
}

// func_80034570(object): the end of the pose.
GAME_FUNC(0x80034570, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!may_move(f, work_of(f, o))) return f.ret(1);
    f.call<func_8002E428>(o);
    f.ret(0);
}

// func_80034878 -> f0: the vertical step by the button.
GAME_FUNC(0x80034878, 0x2C) {
    Frame f(rdram, ctx);
    f.ret_f(f.get(button_held(f) ? JumpData::held_step : JumpData::released_step));
}

// func_800348A4(object): after the rise the button's release is noted, and
// falling frames run the counter down to the re-launch.
GAME_FUNC(0x800348A4, 0x8C) {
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

// func_80034930(object): the player's per-frame extras.
GAME_FUNC(0x80034930, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80030104>(o);
    f.call<func_80041D3C>(o);
    f.call<func_80041F58>(o);
    f.call<func_80041FE8>(o);
    f.call<func_80041450>(o);
    f.call<func_80036924>(o);
}

// func_80034A70(object): the fall targets once the pose has finished.
GAME_FUNC(0x80034A70, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!may_move(f, work_of(f, o))) return;
    f.set(o, GameObject::target_velocity[1], 8.0f);
    f.set(o, GameObject::velocity_step[1], 1.0f);
}

// func_80034AA0(object): the drawing stretches with the vertical speed in
// the air.
GAME_FUNC(0x80034AA0, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!may_move(f, w) || work_standing(f, w)) return;
    const float s = 1.0f + 0.125f * vertical_speed(f, o) * f.get(JumpData::squash_factor);
    f.call<func_800491B8>(o, function_address<func_80049180>, 1.0f - 0.25f * s, s);
}

// func_80034BE4(object): the body tilts with the direction of motion.
GAME_FUNC(0x80034BE4, 0xE4) {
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

// func_80034D58(object): turned to the stick, tilted, with a rumble.
GAME_FUNC(0x80034D58, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_800411AC>(o, stick_side(f));
    f.call<func_80034BE4>(o);
    impact_feedback(f, 30, 30, 5);
}

// func_80034F04: a light rumble.
GAME_FUNC(0x80034F04, 0x28) {
    Frame f(rdram, ctx);
    impact_feedback(f, 10, 10, 5);
}
