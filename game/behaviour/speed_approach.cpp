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
    return above ? f.call_f<func_80023DD0>(v, t, s) : f.call_f<func_80023E18>(v, t, s);
}

}  // namespace

// func_80023DD0(value, target, step bits) -> f0.
GAME_FUNC(0x80023DD0, 0x48) {
    Frame f(rdram, ctx);
    f.ret_f(from_above(f.arg_f(0), f.arg_f(1), f.arg_word_f(2)));
}

// func_80023E18(value, target, step bits) -> f0.
GAME_FUNC(0x80023E18, 0x4C) {
    Frame f(rdram, ctx);
    f.ret_f(from_below(f.arg_f(0), f.arg_f(1), f.arg_word_f(2)));
}

// func_80023E64(object): the motion word follows the sign of the x speed.
GAME_FUNC(0x80023E64, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float v = f.get(o, GameObject::velocity[0]);
    if (v < 0.0f) f.set(o, GameObject::motion_index, 0);
    else if (v > 0.0f) f.set(o, GameObject::motion_index, 1);
}

// func_80023EA0(object): x by the x rule, y always from above.
GAME_FUNC(0x80023EA0, 0xF0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[0], approach_x(f, o));
    f.set(o, GameObject::velocity[1],
          f.call_f<func_80023DD0>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::target_velocity[1]),
                                  f.get(o, GameObject::velocity_step[1])));
    f.call<func_80023E64>(o);
}

// func_800240C0(object): x by the x rule, then y by func_80024020.
GAME_FUNC(0x800240C0, 0xC8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[0], approach_x(f, o));
    f.call<func_80024020>(o);
}

// func_80024020(object): y by the sign of its target, or from below while
// the sub-state asks.
GAME_FUNC(0x80024020, 0xA0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float v = f.get(o, GameObject::velocity[1]), t = f.get(o, GameObject::target_velocity[1]),
                s = f.get(o, GameObject::velocity_step[1]);
    const bool below = f.get(work_of(f, o), ObjWork::sub_state_flag) != 0 || t < 0.0f;
    f.set(o, GameObject::velocity[1], below ? f.call_f<func_80023E18>(v, t, s) : f.call_f<func_80023DD0>(v, t, s));
    f.call<func_80023E64>(o);
}

// func_80023F90(object): no x speed; y toward the fixed target while in a
// kind-0x10 tile.
GAME_FUNC(0x80023F90, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[0], 0.0f);
    const float v = f.get(o, GameObject::velocity[1]);
    const float vy = f.get(probes_of(f, o), ObjProbeSet::in_medium) != 0
                         ? f.call_f<func_80023E18>(v, f.get(MotionData::fixed_fall_target), 0.3f)
                         : f.call_f<func_80023DD0>(v, f.get(o, GameObject::target_velocity[1]),
                                                   f.get(o, GameObject::velocity_step[1]));
    f.set(o, GameObject::velocity[1], vy);
    f.call<func_80023E64>(o);
}
