// Turning, facing and sway helpers of objects that turn in place or sway:
// a bounded turn step toward the angle the facing asks for, two facing
// setters, and the damped sway that drives the two draw scales.
#include <algorithm>

#include "behaviour/behaviour.h"
#include "game/records/frame_services.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr float kMinTurn = 2.0f, kUpwardFrom = 170.0f;
constexpr float kSwayLimit = 90.0f, kSwayAcceleration = 5.0f;

float wrapped(const Frame& f, float a) { return f.call_f<angle_wrap>(a); }

}  // namespace
}  // namespace game::behaviour

// turn_angle_approach(object, step): the turn angle toward the facing's target
// by at least 2 degrees; inside the turned window it is left as it is.
GAME_FUNC(0x80041214, 0x124, turn_angle_approach) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float step = std::max(f.arg_word_f(1), kMinTurn);
    const float cur = wrapped(f, f.get(o, kTurnAngle));
    const float tgt = wrapped(
        f, f.get(w, ObjWork::turn_offset) + f.get(w, ObjWork::facing_factor) * f.get(o, GameObject::ground_angle));
    const float d = cur - tgt;
    if (f.get(TurnData::turned_low) <= d && d <= f.get(TurnData::turned_high)) return;
    if (f.call_f<float_absolute>(d) < step) return f.set(o, kTurnAngle, tgt);
    f.set(o, kTurnAngle, d < 0.0f || d > kUpwardFrom ? cur + step : cur - step);
}

// facing_switch_turned(object, side): faces the side, the angle moved by the
// change of side.
GAME_FUNC(0x800411AC, 0x3C, facing_switch_turned) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), side = f.arg_u32(1);
    const int32_t old = f.get(o, kFacing);
    f.call<facing_set_keep_motion>(o, side);
    f.set(o, kTurnAngle, f.call_f<facing_change_turn_angle>(o, old));
}

// facing_switch_if_other(object, side): faces the side when it does not already.
GAME_FUNC(0x800411E8, 0x2C, facing_switch_if_other) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), side = f.arg_u32(1);
    if (U32(f.get(o, kFacing)) != side) f.call<facing_set_keep_motion>(o, side);
}

// sway_step(object): a frame of the sway: the angle swings within
// +-90 degrees, turning back at the top and ending on its way down; the
// draw scales follow its sine.
GAME_FUNC(0x80041450, 0x180, sway_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, ObjWork::oscillation_routine) == 0) return;
    const float acc = f.get(w, ObjWork::oscillation_step);
    float v = f.get(w, ObjWork::oscillation_offset) + acc;
    float a = v + f.get(w, ObjWork::oscillation_value);
    bool stop = false, flip = false;
    if (a < -kSwayLimit) {
        a = -kSwayLimit;
        stop = acc < 0.0f;
    } else if (a > kSwayLimit) {
        a = kSwayLimit;
        flip = acc >= 0.0f;
    } else {
        stop = acc < 0.0f && a < 0.0f;
        flip = acc >= 0.0f && a > 0.0f;
    }
    if (stop) {
        f.set(w, ObjWork::oscillation_step, kSwayAcceleration);
        v *= f.get(TurnData::sway_stop_damping);
        f.set(w, ObjWork::oscillation_mode, 0);
        f.set(w, ObjWork::oscillation_routine, 0u);
    } else if (flip) {
        f.set(w, ObjWork::oscillation_step, -kSwayAcceleration);
        v *= f.get(TurnData::sway_flip_damping);
    }
    const float s = f.call_f<angle_sine>(a);
    const uint32_t k = a >= 0.0f ? 1 : 0;
    f.set(w, ObjWork::oscillation_offset, v);
    f.set(w, ObjWork::oscillation_value, a);
    f.call<object_draw_adjust_set>(o, f.get(w, ObjWork::oscillation_routine),
                                   1.0f - f.get(TurnData::sway_gain_x[k]) * s,
                                   1.0f + f.get(TurnData::sway_gain_y[k]) * s);
}
