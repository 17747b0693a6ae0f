// Motion routines: the speed becomes a change of the local position once a
// frame. The standard routine scales and limits the displacement, keeps the
// object on the screen horizontally, stops against the contacts of the last
// step and climbs slopes; every routine ends by resetting the one-frame
// speed modifiers.
#include <cmath>

#include "behaviour/behaviour.h"
#include "game/records/camera.h"
#include "game/records/pad.h"

using namespace game;
using namespace game::behaviour;

namespace {

float clamp(float v, float lo, float hi) { return v > hi ? hi : v < lo ? lo : v; }

void move(const Frame& f, uint32_t o, uint32_t axis, float d) {
    f.set(o, GameObject::local_pos[axis], f.get(o, GameObject::local_pos[axis]) + d);
}

}  // namespace

// motion_standard(object): the standard motion routine.
GAME_FUNC(0x800233B4, 0x468, motion_standard) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), set = probes_of(f, o);
    const float m = f.get(w, ObjWork::form_factor);
    const int32_t sx = f.get(o, GameObject::screen_x);
    const uint32_t header = f.get(set, ObjProbeSet::header);
    const int32_t e = static_cast<int32_t>(f.rd<float>(f.get(header, ProbeHeader::x_offsets) + 4 * 10)) - 8;
    const uint32_t contacts = f.get(w, ObjWork::contact_all);
    const float slope = f.get(o, GameObject::ground_angle);

    const float vx =
        f.get(o, GameObject::velocity[0]) * f.get(o, GameObject::velocity_factor[0]) * f.call_f<angle_cosine>(slope) +
        f.get(o, GameObject::displacement[0]) + f.get(w, ObjWork::extra_velocity[0]);
    const float limit = MotionRoutineData::limits.get(f.rdram, f.get(w, ObjWork::probe_shape));
    const float d = clamp(vx * f.get(MotionRoutineData::x_scale) * m, -limit, limit);
    const bool right_edge = sx + e > MotionRoutineData::kScreenRight,
               left_edge = sx - e <= MotionRoutineData::kScreenLeft;
    if (d > f.get(MotionRoutineData::dead_high) || d < f.get(MotionRoutineData::dead_low)) {
        if (d > 0.0f) {
            if (right_edge)
                f.call<motion_view_edge_stop>(o);
            else if (!(contacts & ObjWork::kContactPlusX))
                move(f, o, 0, d);
        } else {
            if (left_edge)
                f.call<motion_view_edge_stop>(o);
            else if (!(contacts & ObjWork::kContactMinusX))
                move(f, o, 0, d);
        }
    } else if (right_edge || left_edge) {
        f.call<motion_view_edge_stop>(o);
    }

    if (standing(contacts) && f.get(o, GameObject::displacement[1]) > 0.0f) f.set(o, GameObject::displacement[1], 0.0f);
    const float vy = f.get(o, GameObject::velocity[1]) * f.get(o, GameObject::velocity_factor[1]) +
                     f.get(o, GameObject::displacement[1]) + f.get(w, ObjWork::extra_velocity[1]);
    float ey = vy * f.get(MotionRoutineData::y_scale) * m;
    ey = ey >= 8.0f ? 8.0f : ey <= -8.0f ? -8.0f : ey;
    if ((f.get(set, ObjProbeSet::contact) & 0xF00) != 0 && ey > 0.0f) {
        const float c = f.call_f<angle_cosine>(slope);
        if (c > f.get(MotionRoutineData::flat_high) || c < f.get(MotionRoutineData::flat_low)) {
            const float t = d * f.call_f<angle_sine>(slope) / c;
            if (t > 0.0f) ey += t > 4.0f ? 4.0f : t;
        } else {
            // Too near upright to divide by: the largest climb.
            ey += 4.0f;
        }
    }
    const bool held = f.get(GameGlobals::kAddress, GameGlobals::freeze_level) != 0 && support_of(f, set) != 0 &&
                      (ey >= 0.0f || bumped(contacts));
    if (!held) move(f, o, 1, ey);

    move(f, o, 2,
         f.get(o, GameObject::velocity[2]) * f.get(o, GameObject::velocity_factor[2]) +
             f.get(o, GameObject::last_step_x));
    if (f.get(w, ObjWork::camera_flag) != 0) {
        const float speed_y = f.get(o, GameObject::velocity[1]);
        f.set(w, ObjWork::rise, speed_y >= 0.0f ? f.get(w, ObjWork::rise) + speed_y : 0.0f);
    }
    f.call<motion_modifiers_reset>(o, w);
}

// motion_standard_clean(object): the standard routine without this frame's
// modifiers.
GAME_FUNC(0x8002387C, 0x2C, motion_standard_clean) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<motion_modifiers_reset>(o, work_of(f, o));
    f.call<motion_standard>(o);
}

// motion_plain(object): a plain move.
GAME_FUNC(0x8002381C, 0x60, motion_plain) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float k = f.get(MotionRoutineData::plain_scale);
    move(f, o, 0, f.get(o, GameObject::velocity[0]) * k);
    move(f, o, 1, f.get(o, GameObject::velocity[1]) * k);
    move(f, o, 2, f.get(o, GameObject::velocity[2]));
    f.call<motion_modifiers_reset>(o, work_of(f, o));
}

// motion_modifiers_reset(object, W): the one-frame speed modifiers back to rest.
GAME_FUNC(0x800232E0, 0x30, motion_modifiers_reset) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.set(o, GameObject::displacement[0], 0.0f);
    f.set(o, GameObject::displacement[1], 0.0f);
    f.set(o, GameObject::last_step_x, 0.0f);
    f.set(w, ObjWork::extra_velocity[0], 0.0f);
    f.set(w, ObjWork::extra_velocity[1], 0.0f);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::velocity_factor[i], 1.0f);
}

// motion_view_edge_stop(object): the view-edge stop puts the object at the edge of
// the view the camera allows.
GAME_FUNC(0x80023310, 0xA4, motion_view_edge_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = probes_of(f, o);
    if (support_of(f, set) != 0) {
        f.set(set, ObjProbeSet::attach_cooldown, 8);
        f.call<rider_release_by_parent_class>(o);
    }
    if (f.get(o, GameObject::mode) == 10) return;
    // The margin is 144 over the projection scale; with no scale there is
    // no margin to keep, and the division would give an infinite position.
    const float scale = f.get(o, GameObject::proj_scale);
    if (scale == 0.0f) return;
    const float centre = f.get(f.get(GameGlobals::kAddress, GameGlobals::camera), CameraRecord::centre[0]);
    const float margin = MotionRoutineData::kViewMargin / scale;
    const float h = f.get(o, GameObject::screen_x) >= 160 ? centre + margin : centre - margin;
    move(f, o, 0, h - f.get(o, GameObject::world_pos[0]));
}

// motion_step_height_lift(object): the step-height lift while a chain climbs or
// descends its steps.
GAME_FUNC(0x800243F8, 0xE4, motion_step_height_lift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t s = static_cast<uint32_t>(f.get(step_block_of(o), ObjStepBlock::step));
    const uint32_t p = static_cast<uint32_t>(f.get(w, ObjWork::step_copy));
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    if ((f.get(pad, PadState::buttons) & MotionRoutineData::kLiftButton) && s == 0) return move(f, o, 1, 2.0f);
    const uint8_t mode = f.get(w, ObjWork::lift_mode);
    const float sy = f.get(o, GameObject::local_scale[1]);
    if (mode == 2 && s <= 7 && s < p)
        move(f, o, 1, MotionRoutineData::step_heights.get(f.rdram, s) * sy);
    else if (mode == 1 && s <= 7 && p < s)
        move(f, o, 1, -MotionRoutineData::step_heights.get(f.rdram, p) * sy);
}
