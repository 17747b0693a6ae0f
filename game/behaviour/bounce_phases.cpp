// The bounce phases that end the step of the held states: contacts and the
// screen edges reflect the speed.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint32_t kHitSound = 200;
constexpr uint32_t kScreenRight = 320, kScreenLeft = 0, kScreenBottom = 240, kScreenTop = 0;

uint32_t either(const Frame& f, uint32_t w) {
    return f.get(w, ObjWork::contact_probe) | f.get(w, ObjWork::contact_carried);
}

// Whether the x speed is to be reflected: outside the dead band, against a
// side contact or the screen's side edge.
bool side_hit(const Frame& f, uint32_t o, uint32_t w, Global<float> high, Global<float> low) {
    const float v = f.get(o, GameObject::velocity[0]);
    if (v >= f.get(low) && v <= f.get(high)) return false;
    const uint32_t c = either(f, w);
    const uint32_t speeds = GameObject::velocity.at(o);
    if (v > 0.0f)
        return (c & ObjWork::kContactPlusX) != 0 || f.call<object_right_edge_test>(o, speeds, kScreenRight) != 0;
    return (c & ObjWork::kContactMinusX) != 0 || f.call<object_left_edge_test>(o, speeds, kScreenLeft) != 0;
}

void negate(const Frame& f, uint32_t o, uint32_t axis) {
    f.set(o, GameObject::velocity[axis], -f.get(o, GameObject::velocity[axis]));
}

void hit(const Frame& f, uint32_t o, uint32_t axis) {
    negate(f, o, axis);
    object_sound(f, o, kHitSound);
    impact_feedback(f, 80, 30, 9);
}

void support_reaction(const Frame& f, uint32_t o, uint32_t set) {
    if (support_of(f, set) != 0) f.call<rider_release_by_parent_class>(o);
}

}  // namespace

// bounce_phase_reflect: bounce_phase_reflect(object, probe set) -> v0 = 1.
GAME_FUNC(0x800202B4, 0x254, bounce_phase_reflect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = work_of(f, o);
    slope_reaction_of(f, o, set);
    const uint32_t c = either(f, w);
    if (standing(c)) {
        f.set(w, ObjWork::rising_frames, 0u);
    } else {
        f.set(w, ObjWork::rising_frames,
              f.get(o, GameObject::velocity[1]) > 0.0f ? f.get(w, ObjWork::rising_frames) + 1 : 0u);
        if (bumped(c)) {
            negate(f, o, 1);
            support_reaction(f, o, set);
        }
    }
    if (side_hit(f, o, w, ObjectStepData::bounce_high, ObjectStepData::bounce_low)) {
        negate(f, o, 0);
        float vy = f.get(o, GameObject::velocity[1]) - 2.0f;
        if (vy < -7.0f) vy = -7.0f;
        f.set(o, GameObject::velocity[1], vy);
    }
    f.ret(1);
}

// bounce_phase_reflect_hits: bounce_phase_reflect_hits(object, probe set) -> v0 = 1: every reflection is a hit
// with its sound and feedback.
GAME_FUNC(0x80020508, 0x318, bounce_phase_reflect_hits) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = work_of(f, o);
    slope_reaction_of(f, o, set);
    const uint32_t c = either(f, w);
    const uint32_t speeds = GameObject::velocity.at(o);
    if (standing(c) || f.call<object_bottom_edge_test>(o, speeds, kScreenBottom) != 0) {
        hit(f, o, 1);
    } else if (bumped(c) || f.call<object_top_edge_test>(o, speeds, kScreenTop) != 0) {
        negate(f, o, 1);
        support_reaction(f, o, set);
        object_sound(f, o, kHitSound);
        impact_feedback(f, 80, 30, 9);
    }
    if (side_hit(f, o, w, ObjectStepData::bounce_held_high, ObjectStepData::bounce_held_low)) hit(f, o, 0);
    f.ret(1);
}
