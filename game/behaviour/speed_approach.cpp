// The speed approach: once a frame the speed moves toward its target by
// at most its step. Moving away from the target side is not limited by the
// target, so a speed can pass it by a step and comes back the next frame.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

// From above: limited on the way down, not on the way up. NaN takes the
// second branch, as the console's comparisons do.
float from_above(float value, float target, float step) {
    if (value >= target) return value - target <= step ? target : value - step;
    return value + step;
}
float from_below(float value, float target, float step) {
    if (target >= value) return value - target >= -step ? target : value + step;
    return value - step;
}

float approach_x(const Frame& f, uint32_t o) {
    const float v = f.get(o, GameObject::velocity[0]), t = f.get(o, GameObject::target_velocity[0]),
                s = f.get(o, GameObject::velocity_step[0]);
    const bool above = t != 0.0f ? t > 0.0f : v > 0.0f;
    return above ? f.call_f<speed_approach_from_above>(v, t, s) : f.call_f<speed_approach_from_below>(v, t, s);
}

}  // namespace

// speed_approach_from_above: speed_approach_from_above(value, target, step bits) -> f0.
GAME_FUNC(0x80023DD0, 0x48, speed_approach_from_above) {
    Frame f(rdram, ctx);
    f.ret_f(from_above(f.arg_f(0), f.arg_f(1), f.arg_word_f(2)));
}

// speed_approach_from_below: speed_approach_from_below(value, target, step bits) -> f0.
GAME_FUNC(0x80023E18, 0x4C, speed_approach_from_below) {
    Frame f(rdram, ctx);
    f.ret_f(from_below(f.arg_f(0), f.arg_f(1), f.arg_word_f(2)));
}

// motion_index_from_speed(object): the motion word follows the sign of the x speed.
GAME_FUNC(0x80023E64, 0x3C, motion_index_from_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float v = f.get(o, GameObject::velocity[0]);
    if (v < 0.0f)
        f.set(o, GameObject::motion_index, 0);
    else if (v > 0.0f)
        f.set(o, GameObject::motion_index, 1);
}

// speed_approach(object): x by the x rule, y always from above.
GAME_FUNC(0x80023EA0, 0xF0, speed_approach) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[0], approach_x(f, o));
    f.set(
        o, GameObject::velocity[1],
        f.call_f<speed_approach_from_above>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::target_velocity[1]),
                                            f.get(o, GameObject::velocity_step[1])));
    f.call<motion_index_from_speed>(o);
}

// speed_approach_sub_state_y(object): x by the x rule, then y by speed_approach_y_by_target.
GAME_FUNC(0x800240C0, 0xC8, speed_approach_sub_state_y) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[0], approach_x(f, o));
    f.call<speed_approach_y_by_target>(o);
}

// speed_approach_y_by_target(object): y by the sign of its target, or from below while
// the sub-state asks.
GAME_FUNC(0x80024020, 0xA0, speed_approach_y_by_target) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float v = f.get(o, GameObject::velocity[1]), t = f.get(o, GameObject::target_velocity[1]),
                s = f.get(o, GameObject::velocity_step[1]);
    const bool below = f.get(work_of(f, o), ObjWork::sub_state_flag) != 0 || t < 0.0f;
    f.set(o, GameObject::velocity[1],
          below ? f.call_f<speed_approach_from_below>(v, t, s) : f.call_f<speed_approach_from_above>(v, t, s));
    f.call<motion_index_from_speed>(o);
}

// speed_approach_medium_fall(object): no x speed; y toward the fixed target while in a
// kind-0x10 tile.
GAME_FUNC(0x80023F90, 0x90, speed_approach_medium_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[0], 0.0f);
    const float v = f.get(o, GameObject::velocity[1]);
    const float vy = f.get(probes_of(f, o), ObjProbeSet::in_medium) != 0
                         ? f.call_f<speed_approach_from_below>(v, f.get(MotionData::fixed_fall_target), 0.3f)
                         : f.call_f<speed_approach_from_above>(v, f.get(o, GameObject::target_velocity[1]),
                                                               f.get(o, GameObject::velocity_step[1]));
    f.set(o, GameObject::velocity[1], vy);
    f.call<motion_index_from_speed>(o);
}
