// What shapes the player camera's motion of a frame: the follow limits and
// the drift of each camera mode, the map-edge limits, and the depth step
// of the following and of the fixed camera.
#include <cmath>

#include "behaviour/behaviour.h"
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/object_list_set.h"
#include "game/records/player_camera.h"
#include "game/records/tile_grid.h"
#include "game/records/view.h"

using namespace game;
using namespace game::behaviour;
using Data = PlayerCameraData;

namespace {

constexpr float kDriftX = 2.25f, kDriftY = 3.0f;
constexpr float kTile = 16.0f;
constexpr uint16_t kDepthKind = 0x4128;
constexpr float kDepthKindGoal = 500.0f;
// Screen lines for the held object in mode 2. Its motion counts toward the camera only once it has
// passed the line on the side it moves to, for instance beyond x 281 when its x motion is
// positive.
constexpr int32_t kLinkedRight = 281, kLinkedLeft = 38, kLinkedBottom = 207, kLinkedTop = 32;

bool in_range(float v, float lo, float hi) { return v >= lo && v <= hi; }

// The target's screen y from the base line of the camera's vertical state.
int32_t from_base_line(const Frame& f, uint32_t c, uint32_t t) {
    // The base lines come in two sets, the second starting at entry 3: vertical state 1 reads
    // entry 1, or entry 4 when the stage camera word is 1. A larger result means the target is
    // lower on the screen.
    const int32_t set = f.get(c, CameraRecord::stage_camera_word) == 1 ? 3 : 0;
    const uint32_t i = static_cast<uint32_t>(f.get(c, CameraRecord::vertical_state) + set);
    return f.get(t, GameObject::screen_y) - f.get(Data::base_lines[i]);
}

int32_t at(const Frame& f, GlobalArray<int32_t, Data::kModes> table, uint32_t k) { return f.get(table[k]); }

// A motion component inside a dead zone becomes 0; true when it did.
bool dead_zone(const Frame& f, uint32_t c, uint32_t axis, Global<float> lo, Global<float> hi) {
    // Both bounds count as inside. Callers return on true, because the component is already 0 and
    // nothing is left to limit.
    if (!in_range(f.get(c, CameraRecord::speed[axis]), f.get(lo), f.get(hi))) return false;
    f.set(c, CameraRecord::speed[axis], 0.0f);
    return true;
}

void cancel(const Frame& f, uint32_t c, uint32_t axis) { f.set(c, CameraRecord::speed[axis], 0.0f); }

// The motion of the target together with the object it holds: its own when
// the two move apart, or when the held one moves toward a screen side it is
// far from; otherwise the sum.
float with_linked(float own, float linked, bool linked_free) {
    if (linked_free) return own;
    // The test is strict, so a target at rest takes over the held object's motion: own 0 and
    // linked 1 give 1, own 2 and linked 1 give 3, own 2 and linked -1 give 2.
    return own * linked < 0.0f ? own : own + linked;
}

}  // namespace

// player_camera_x_limit: limit steps, (camera, target, mode index).
GAME_FUNC(0x80028A78, 0xEC, player_camera_x_limit) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1), k = f.arg_u32(2);
    if (dead_zone(f, c, 0, Data::limit_a_low, Data::limit_a_high)) return;
    const int32_t sx = f.get(t, GameObject::screen_x);
    // The upper bound is the one the motion's dead zone uses above, so a change to limit_a_high
    // shifts both tests.
    const bool goal_still = in_range(f.get(work_of(f, t), ObjWork::drift_goal[0]), f.get(Data::limit_a_goal_low),
                                     f.get(Data::limit_a_high));
    if (f.get(c, CameraRecord::speed[0]) > 0.0f) {
        if (sx > at(f, Data::x_centre, k) && goal_still) cancel(f, c, 0);
    } else if (sx < at(f, Data::x_near_right, k) && goal_still) {
        cancel(f, c, 0);
    }
}

// Positive x motion is held back until the target reaches x_near_right, negative motion until it
// is back at x_centre. Between the two lines the target moves on the screen while the x motion
// stays 0.
GAME_FUNC(0x80028B64, 0x98, player_camera_x_limit_depth_support) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1), k = f.arg_u32(2);
    if (dead_zone(f, c, 0, Data::limit_b_low, Data::limit_b_high)) return;
    const int32_t sx = f.get(t, GameObject::screen_x);
    if (f.get(c, CameraRecord::speed[0]) > 0.0f ? sx < at(f, Data::x_near_right, k) : sx > at(f, Data::x_centre, k)) {
        cancel(f, c, 0);
    }
}

// Replaces the camera's x motion instead of only limiting it: whatever speed[0] held on entry is
// overwritten by the frame's motion of the target and the held object. The target's work must link
// an object in aim_marker, as its positions are read directly.
GAME_FUNC(0x80028BFC, 0x140, player_camera_x_limit_linked) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1), k = f.arg_u32(2);
    const uint32_t l = f.get(work_of(f, t), ObjWork::aim_marker);
    const float own = f.get(t, GameObject::world_pos[0]) - f.get(t, GameObject::prev_world_pos[0]);
    const float e = f.get(l, GameObject::world_pos[0]) - f.get(l, GameObject::prev_world_pos[0]);
    const int32_t lx = f.get(l, GameObject::screen_x);
    // The held object is ignored while it moves but has not passed its line: moving toward
    // positive x at screen x 200 it leaves the camera to the target alone, at 282 its motion is
    // added. A motion inside the still range is never free and goes through the sum rule.
    const bool free = !in_range(e, f.get(Data::linked_x_low), f.get(Data::limit_linked_x_high)) &&
                      (e > 0.0f ? lx <= kLinkedRight : lx > kLinkedLeft);
    f.set(c, CameraRecord::speed[0], with_linked(own, e, free));
    if (dead_zone(f, c, 0, Data::limit_linked_x_low, Data::limit_linked_x_high)) return;
    const int32_t sx = f.get(t, GameObject::screen_x);
    // Looser than the depth support limit, as the two lines swap roles: positive motion passes as
    // soon as the target is beyond x_centre, negative motion as soon as it is below x_near_right.
    // A target exactly on the line still cancels.
    if (f.get(c, CameraRecord::speed[0]) > 0.0f ? !(sx > at(f, Data::x_centre, k))
                                                : !(sx < at(f, Data::x_near_right, k))) {
        cancel(f, c, 0);
    }
}

// player_camera_x_limit_lift: mode 5 never follows toward negative x.
GAME_FUNC(0x80028D3C, 0x78, player_camera_x_limit_lift) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1), k = f.arg_u32(2);
    if (dead_zone(f, c, 0, Data::limit_d_low, Data::limit_d_high)) return;
    // One negated test covers both cases: a motion that is not positive is dropped wherever the
    // target stands, and a positive one is dropped until the target is past x_centre.
    if (!(f.get(c, CameraRecord::speed[0]) > 0.0f && f.get(t, GameObject::screen_x) > at(f, Data::x_centre, k))) {
        cancel(f, c, 0);
    }
}

GAME_FUNC(0x80028DB4, 0xCC, player_camera_y_limit) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1), k = f.arg_u32(2);
    if (dead_zone(f, c, 1, Data::limit_y_low, Data::limit_y_high)) return;
    const int32_t d = from_base_line(f, c, t);
    // The vertical counterpart of a free band. With y_low 10 and y_high 20, for example, a
    // distance of 15 cancels motion either way, 20 lets positive motion through and 10 lets
    // negative motion through.
    if (f.get(c, CameraRecord::speed[1]) > 0.0f ? d < at(f, Data::y_high, k) : d > at(f, Data::y_low, k)) {
        cancel(f, c, 1);
    }
}

GAME_FUNC(0x80028E80, 0x178, player_camera_y_limit_linked) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1), k = f.arg_u32(2);
    const uint32_t l = f.get(work_of(f, t), ObjWork::aim_marker);
    const float own = f.get(t, GameObject::world_pos[1]) - f.get(t, GameObject::prev_world_pos[1]);
    // Unlike the x version, this is no frame difference but the held object's present offset from
    // the rest height in its own work record, so it keeps contributing for as long as the offset
    // lasts.
    const float e = f.get(l, GameObject::local_pos[1]) - f.get(work_of(f, l), ObjWork::linked_rest_y);
    const int32_t ly = f.get(l, GameObject::screen_y);
    const bool free = !in_range(e, f.get(Data::linked_y_low), f.get(Data::limit_linked_y_high)) &&
                      (e > 0.0f ? ly <= kLinkedBottom : ly > kLinkedTop);
    f.set(c, CameraRecord::speed[1], with_linked(own, e, free));
    if (dead_zone(f, c, 1, Data::limit_linked_y_low, Data::limit_linked_y_high)) return;
    const int32_t d = from_base_line(f, c, t);
    // Distances strictly beyond y_low pass positive motion and those strictly below y_high pass
    // negative motion, so between the two lines both directions go through, where the plain y
    // limit would stop both.
    if (f.get(c, CameraRecord::speed[1]) > 0.0f ? !(d > at(f, Data::y_low, k)) : !(d < at(f, Data::y_high, k))) {
        cancel(f, c, 1);
    }
}

// player_camera_y_limit_on_landing(camera, target, work): mode 0 limits the vertical motion
// only on landing or while the work's camera flag is set.
GAME_FUNC(0x80028FF8, 0x4C, player_camera_y_limit_on_landing) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1), w = f.arg_u32(2);
    // On all other frames speed[1] stays as it came in, without even the dead zone applied.
    if (f.get(w, ObjWork::camera_flag) != 0 || landing_frame(f, w)) f.call<player_camera_y_limit>(c, t, 0);
}

// player_camera_limits_free: the limit routines of the six camera modes, (camera, target, work).
GAME_FUNC(0x80029044, 0x3C, player_camera_limits_free) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1), w = f.arg_u32(2);
    // The mode index is fixed in each of these routines and selects the column of every threshold
    // table. The drift routine for the same mode passes the same number, so the two must be
    // changed together.
    f.call<player_camera_x_limit>(c, t, 0);
    f.call<player_camera_y_limit_on_landing>(c, t, w);
}
GAME_FUNC(0x80029080, 0x38, player_camera_limits_aim_launch) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1);
    f.call<player_camera_x_limit>(c, t, 1);
    f.call<player_camera_y_limit>(c, t, 1);
}
// The one mode whose limits compute the motion themselves, from the target and the object it
// holds; its drift routine is empty, so nothing is added afterwards.
GAME_FUNC(0x800290B8, 0x38, player_camera_limits_linked) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1);
    f.call<player_camera_x_limit_linked>(c, t, 2);
    f.call<player_camera_y_limit_linked>(c, t, 2);
}
GAME_FUNC(0x800290F0, 0x38, player_camera_limits_depth_support) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1);
    f.call<player_camera_x_limit_depth_support>(c, t, 3);
    f.call<player_camera_y_limit>(c, t, 3);
}
// Only x is limited here: the vertical motion passes whole, though the drift of mode 4 still works
// on both axes.
GAME_FUNC(0x80029128, 0x20, player_camera_limits_flat_support) {
    Frame f(rdram, ctx);
    f.call<player_camera_x_limit>(f.arg_u32(0), f.arg_u32(1), 4);
}
GAME_FUNC(0x80029148, 0x38, player_camera_limits_lift) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1);
    f.call<player_camera_x_limit_lift>(c, t, 5);
    f.call<player_camera_y_limit>(c, t, 5);
}

// ---------------------------------------------------------------------------
// Drift
// ---------------------------------------------------------------------------

namespace {

// The drift state of one axis: goal R and step G in the target's work,
// velocity D in the camera.
struct DriftAxis {
    const Frame& f;
    // steps and goals are the addresses of the x entries; the axis number picks the float, 4 bytes
    // further on for y.
    uint32_t c, steps, goals, axis;

    float goal() const { return f.rd<float>(goals + 4 * axis); }
    float velocity() const { return f.get(c, CameraRecord::drift[axis]); }
    void set_velocity(float v) const { f.set(c, CameraRecord::drift[axis], v); }
    // Clears the velocity along with the goal and the step, so the drift ends in this frame rather
    // than slowing down.
    void reset() const {
        f.wr<float>(goals + 4 * axis, 0.0f);
        f.wr<float>(steps + 4 * axis, 0.0f);
        set_velocity(0.0f);
    }
    // A velocity against the new goal stops at once.
    void push(Global<float> step, float toward) const {
        f.wr<float>(steps + 4 * axis, f.get(step));
        f.wr<float>(goals + 4 * axis, toward);
        // A velocity of 1.5 with a new goal of -2.25 gives a negative product and restarts from 0;
        // a velocity already heading the right way is kept, so pushing again each frame does not
        // interrupt the drift.
        if (velocity() * toward < 0.0f) set_velocity(0.0f);
    }
};

// The argument order shared by the zone routines; run_zones must pass its values in this same
// order.
struct ZoneArgs {
    uint32_t c, steps, goals, t, k;
};

ZoneArgs zone_args(const Frame& f) { return {f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4)}; }

// Chooses which zone routines update goals and steps for this frame. They must run before the
// drift is applied, which reads what they leave in the work record. landing matters only for mode
// 0.
void run_zones(const Frame& f, uint32_t c, uint32_t t, uint32_t w, bool mode_0, bool landing, uint32_t k) {
    const uint32_t steps = ObjWork::drift_step.at(w), goals = ObjWork::drift_goal.at(w);
    if (mode_0) {
        f.call<player_camera_x_zones_free>(c, steps, goals, t, k);
        if (landing) {
            f.call<player_camera_y_zones_landing>(c, steps, goals, t, k);
        } else {
            f.call<player_camera_y_zones_free>(c, steps, goals, t, k);
        }
    } else {
        f.call<player_camera_x_zones_other>(c, steps, goals, t, k);
        f.call<player_camera_y_zones_other>(c, steps, goals, t, k);
    }
}

}  // namespace

// player_camera_x_zones_free: x zones of mode 0, (camera, steps, goals, target, mode index).
GAME_FUNC(0x800292D4, 0x2A0, player_camera_x_zones_free) {
    Frame f(rdram, ctx);
    const ZoneArgs a = zone_args(f);
    const DriftAxis x{f, a.c, a.steps, a.goals, 0};
    const int32_t sx = f.get(a.t, GameObject::screen_x);
    const float m = f.get(a.c, CameraRecord::speed[0]);
    const bool first_depth_setting = f.get(work_of(f, a.t), ObjWork::depth_setting) == 0;
    if (sx <= at(f, Data::x_centre, a.k)) {
        if (sx < at(f, Data::x_far_left, a.k)) {
            f.wr<float>(a.goals, -kDriftX);
            f.wr<float>(a.steps, f.get(Data::drift_far_left));
            if (first_depth_setting) {
                // With depth setting 0 the drift starts at full speed instead of building up. The
                // apply step then moves it from -2.25 toward the scaled goal, which is -1.125 at
                // the smallest factor.
                x.set_velocity(-kDriftX);
            } else if (x.velocity() > 0.0f) {
                x.set_velocity(0.0f);
            }
        } else if (x.goal() > 0.0f) {
            // An opposite drift is not dropped as soon as the target crosses x_centre but only
            // beyond x_left_reset, which keeps the goal from flickering around the line.
            if (sx < at(f, Data::x_left_reset, a.k)) x.reset();
        } else if (in_range(x.goal(), f.get(Data::drift_zero_left_low), f.get(Data::drift_zero_left_high)) &&
                   m < 0.0f) {
            x.push(Data::drift_from_left, -kDriftX);
        }
    } else if (sx < at(f, Data::x_near_right, a.k)) {
        // Between the two middle lines no drift starts; a goal is dropped only when it opposes the
        // present motion. With either of them 0 the product is 0 and the state stays.
        if (x.goal() * m < 0.0f) x.reset();
    } else if (sx <= at(f, Data::x_right_middle, a.k)) {
        if (x.goal() < 0.0f) {
            if (sx > at(f, Data::x_right_reset, a.k)) x.reset();
        } else if (in_range(x.goal(), f.get(Data::drift_zero_right_low), f.get(Data::drift_zero_right_high)) &&
                   m > 0.0f) {
            x.push(Data::drift_from_right, kDriftX);
        }
    } else {
        // Not a mirror of the far left: the velocity is never set to the full value here, and the
        // depth setting only chooses the step.
        x.push(first_depth_setting ? Data::drift_far_right : Data::drift_far_right_set, kDriftX);
    }
}

// player_camera_x_zones_other: x zones of the other modes.
GAME_FUNC(0x80029574, 0x104, player_camera_x_zones_other) {
    Frame f(rdram, ctx);
    const ZoneArgs a = zone_args(f);
    const DriftAxis x{f, a.c, a.steps, a.goals, 0};
    const int32_t sx = f.get(a.t, GameObject::screen_x);
    if (sx > at(f, Data::x_centre, a.k)) {
        // In this band goal, step and velocity stay as they are, so a drift begun further out
        // carries on until the target reaches a reset zone.
        if (sx < at(f, Data::x_near_right, a.k)) return;
        if (sx <= at(f, Data::x_right_middle, a.k)) {
            x.reset();
        } else {
            x.push(Data::drift_right_other, kDriftX);
        }
    } else if (sx >= at(f, Data::x_far_left, a.k)) {
        x.reset();
    } else {
        x.push(Data::drift_left_other, -kDriftX);
    }
}

// player_camera_y_zones_free: y zones of mode 0.
GAME_FUNC(0x80029678, 0xFC, player_camera_y_zones_free) {
    Frame f(rdram, ctx);
    const ZoneArgs a = zone_args(f);
    const DriftAxis y{f, a.c, a.steps, a.goals, 1};
    const int32_t d = from_base_line(f, a.c, a.t);
    // There is no band that keeps the old state: each call either pushes or resets, and y_low
    // plays no part.
    if (d < at(f, Data::y_high, a.k)) {
        y.push(Data::drift_down, -kDriftY);
    } else if (d <= at(f, Data::y_high_reset, a.k)) {
        y.reset();
    } else {
        y.push(Data::drift_up, kDriftY);
    }
}

// player_camera_y_zones_other: y zones of the other modes.
GAME_FUNC(0x80029774, 0x140, player_camera_y_zones_other) {
    Frame f(rdram, ctx);
    const ZoneArgs a = zone_args(f);
    const DriftAxis y{f, a.c, a.steps, a.goals, 1};
    const int32_t d = from_base_line(f, a.c, a.t);
    if (d < at(f, Data::y_high, a.k)) {
        // Between y_low and y_high a running drift is left to continue. It ends in the bands just
        // outside, up to y_low_reset and y_high_reset, and beyond those a new one is pushed.
        if (d > at(f, Data::y_low, a.k)) return;
        if (d >= at(f, Data::y_low_reset, a.k)) {
            y.reset();
        } else {
            y.push(Data::drift_down_other, -kDriftY);
        }
    } else if (d <= at(f, Data::y_high_reset, a.k)) {
        y.reset();
    } else {
        y.push(Data::drift_up_other, kDriftY);
    }
}

// player_camera_y_zones_landing: y zones of mode 0 on landing.
GAME_FUNC(0x800298B4, 0x12C, player_camera_y_zones_landing) {
    Frame f(rdram, ctx);
    const ZoneArgs a = zone_args(f);
    const DriftAxis y{f, a.c, a.steps, a.goals, 1};
    const int32_t d = from_base_line(f, a.c, a.t);
    // On landing the push begins right at y_low, with no reset band before it; all distances from
    // there up to y_high_reset end the drift.
    if (d <= at(f, Data::y_low, a.k)) {
        y.push(Data::drift_down_landing, -kDriftY);
    } else if (d < at(f, Data::y_high, a.k) || d <= at(f, Data::y_high_reset, a.k)) {
        y.reset();
    } else {
        y.push(Data::drift_up_landing, kDriftY);
    }
}

// player_camera_drift_axis_approach(velocity, goals, steps, factor, axis): one step of the
// velocity toward goal x factor, by step x factor.
GAME_FUNC(0x80029180, 0xA0, player_camera_drift_axis_approach) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0), goals = f.arg_u32(1), steps = f.arg_u32(2), i = f.arg_u32(4);
    // The factor travels as the bits of a float in an integer argument, so callers must convert it
    // with zadove_float_to_bits.
    const float s = f.arg_word_f(3);
    const float target = f.rd<float>(goals + 4 * i) * s, step = f.rd<float>(steps + 4 * i) * s;
    const float now = f.rd<float>(v);
    // Lands exactly on the target when one step would reach or pass it, so the velocity cannot
    // swing around it. With goal 2.25, step 0.5 and factor 0.5 the target is 1.125 and the step
    // 0.25: from 0 the velocity becomes 0.25, from 1.0 it becomes 1.125.
    if (f.call_f<float_absolute>(now - target) <= step) {
        f.wr<float>(v, target);
    } else {
        f.wr<float>(v, now < target ? now + step : now - step);
    }
}

// player_camera_drift_apply(camera, target, work): the drift added to the motion; the
// x drift scales with the target's speed.
GAME_FUNC(0x80029220, 0xB4, player_camera_drift_apply) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1), w = f.arg_u32(2);
    float m = 0.25f * f.get(t, GameObject::velocity[0]);
    // A velocity of 8 gives factor 2 and an x goal of 4.5; anything below 2, negative values
    // included, gives 0.5. The floor matters because the factor also scales the step: at 0 a drift
    // velocity could no longer change.
    if (m < 0.5f) m = 0.5f;
    const uint32_t goals = ObjWork::drift_goal.at(w), steps = ObjWork::drift_step.at(w);
    f.call<player_camera_drift_axis_approach>(CameraRecord::drift.at(c, 0), goals, steps, zadove_float_to_bits(m), 0);
    f.call<player_camera_drift_axis_approach>(CameraRecord::drift.at(c, 1), goals, steps, zadove_float_to_bits(1.0f),
                                              1);
    // The drift is added to the motion, so it moves the camera even where a limit has set the
    // speed to 0. A limit run after this point would act on the drift as well.
    f.set(c, CameraRecord::speed[0], f.get(c, CameraRecord::speed[0]) + f.get(c, CameraRecord::drift[0]));
    f.set(c, CameraRecord::speed[1], f.get(c, CameraRecord::speed[1]) + f.get(c, CameraRecord::drift[1]));
}

// player_camera_drift_free: the drift routines of the camera modes, (camera, target, work).
GAME_FUNC(0x800299E0, 0xB0, player_camera_drift_free) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1), w = f.arg_u32(2);
    // The same condition that lets mode 0 limit its vertical motion, so the landing zones and that
    // limit take effect on the same frames.
    const bool landing = f.get(w, ObjWork::camera_flag) != 0 || landing_frame(f, w);
    run_zones(f, c, t, w, true, landing, 0);
    f.call<player_camera_drift_apply>(c, t, w);
}

namespace {

// Builds its own Frame from the caller's rdram and ctx and so reads the caller's three arguments.
// Landing is passed as false because these modes use one set of y zones on all frames.
void other_mode_drift(uint8_t* rdram, zadove_context* ctx, uint32_t k) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1), w = f.arg_u32(2);
    run_zones(f, c, t, w, false, false, k);
    f.call<player_camera_drift_apply>(c, t, w);
}

}  // namespace

GAME_FUNC(0x80029A90, 0x70, player_camera_drift_aim_launch) { other_mode_drift(rdram, ctx, 1); }
// player_camera_drift_linked: mode 2 (following a held object) does not drift.
GAME_FUNC(0x80029B00, 0x10, player_camera_drift_linked) {}
GAME_FUNC(0x80029B10, 0x70, player_camera_drift_depth_support) { other_mode_drift(rdram, ctx, 3); }
GAME_FUNC(0x80029B80, 0x70, player_camera_drift_flat_support) { other_mode_drift(rdram, ctx, 4); }
GAME_FUNC(0x80029BF0, 0x70, player_camera_drift_lift) { other_mode_drift(rdram, ctx, 5); }
