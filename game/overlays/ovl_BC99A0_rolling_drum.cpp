// The rolling drum: a hexagonal prism turning about its long axis (kind
// 0x4118) and its tread (kind 0x4119), the invisible child riders stand on.
// The tread keeps the drum's angle and spin and a contact angle on the rim;
// it rides to the rim's height under that angle, so a player standing on it
// walks the drum round: the side of the axle it stands on drives the spin,
// the stick pushes the contact angle, and an edge too steep drops it.
#define GAME_SECTION_ROM 0xBC99A0u
#define GAME_SECTION_RAM 0x80469740u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/rolling_drum.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

#include <cmath>

using game::DrumTreadWork;
using game::DrumWork;
using game::GameObject;
using game::ObjGfx;
using Data = game::RollingDrumOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint16_t kDrumKind = 0x4118, kTreadKind = 0x4119;
constexpr uint32_t kTreadClassBits = 0x1000;
constexpr uint32_t kCorners = DrumTreadWork::kCorners;
constexpr float kRadius = 60.0f;
constexpr uint32_t kSpinSound = 58;
constexpr int16_t kNoColumn = 10;
constexpr uint32_t kRiderStepBack = 0xBE23D800u, kRiderStepForward = 0x3E23D800u;  // -/+0.160003662109375
constexpr uint8_t kMode = 1;
enum : uint32_t { kIdle, kRejoin, kSpinDown, kRidden, kRiderGone, kBackToTop };

float wrap(const Frame& f, float angle) { return f.call_f<rolling_drum_wrap_angle>(angle); }

struct Corner {
    float angle, sin, cos;
};
Corner corner(const Frame& f, uint32_t w, uint32_t i) {
    i %= kCorners;
    return {DrumTreadWork::corner_angle.get(f.rdram, w, i), DrumTreadWork::corner_sin.get(f.rdram, w, i),
            DrumTreadWork::corner_cos.get(f.rdram, w, i)};
}

// The corner whose value is strictly the best; ties keep the lower index.
template <class Better>
uint32_t best_corner(const Frame& f, uint32_t w, Better better) {
    uint32_t best = 0;
    for (uint32_t i = 1; i < kCorners; i++)
        if (better(corner(f, w, i), corner(f, w, best))) best = i;
    return best;
}

// The edge the ray at angle x crosses.
uint32_t edge_crossed(const Frame& f, uint32_t w, float x) {
    const uint32_t m = best_corner(f, w, [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    for (uint32_t k = 0; k < kCorners - 1; k++) {
        const uint32_t j = (m + k) % kCorners;
        if (corner(f, w, j).angle <= x && corner(f, w, j + 1).angle > x) return j;
    }
    return (m + kCorners - 1) % kCorners;
}

bool rides(const Frame& f, uint32_t p, uint32_t t) { return p != 0 && f.get(p, GameObject::parent) == t; }

void enter(const Frame& f, uint32_t t, uint32_t sub) { f.call<rolling_drum_tread_set_state>(t, kMode, sub, 0u); }

// The y velocity that brings the tread to the rim at height v this frame.
void steer_to(const Frame& f, uint32_t t, float v) {
    GameObject::velocity.set(
        f.rdram, t, 1,
        (kRadius - v) * GameObject::local_scale.get(f.rdram, t, 1) - GameObject::local_pos.get(f.rdram, t, 1));
}

void turn(const Frame& f, uint32_t w) {
    f.set(w, DrumTreadWork::base_angle, wrap(f, f.get(w, DrumTreadWork::base_angle) + f.get(w, DrumTreadWork::spin)));
}

// The contact point on edge j, the tread steered to it and kept.
void ride_edge(const Frame& f, uint32_t t, uint32_t w, uint32_t j) {
    ZadoveStackFrame locals(f.ctx, 8);
    f.call<rolling_drum_edge_hit_point>(locals.addr(0), locals.addr(4), t, j);
    const float u = f.rd<float>(locals.addr(0)), v = f.rd<float>(locals.addr(4));
    steer_to(f, t, v);
    f.set(w, DrumTreadWork::contact_u, u);
    f.set(w, DrumTreadWork::contact_v, v);
}

void carry_riders(const Frame& f, uint32_t t) { f.call<carrier_riders_place_on_surface>(t, 2.0f); }

float stick_y(const Frame& f) {
    const uint32_t pad = f.get(game::GameGlobals::kAddress, game::GameGlobals::pad_state);
    return static_cast<float>(f.get(pad, game::PadState::stick_y));
}

void put_corner(const Frame& f, uint32_t v, int16_t x, int16_t y, int16_t s, int16_t t) {
    f.set(v, game::Vtx::x, x);
    f.set(v, game::Vtx::y, y);
    f.set(v, game::Vtx::z, 0);
    f.set(v, game::Vtx::flag, 0);
    f.set(v, game::Vtx::s, s);
    f.set(v, game::Vtx::t, t);
}

}  // namespace

// rolling_drum_entry: entry (offset 0): the drum's or the tread's init by kind code, else 0.
GAME_FUNC(0x80469740, 0x40, rolling_drum_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    f.ret(kind == kDrumKind    ? game::address_of<rolling_drum_init>()
          : kind == kTreadKind ? game::address_of<rolling_drum_tread_init>()
                               : 0u);
}

// Tread: motion n of the sub-state's list.
GAME_FUNC(0x80469780, 0x4C, rolling_drum_tread_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kTreadMotions, o) +
                                             game::MotionDescriptor::kSize * n);
}

// rolling_drum_tread_draw: the tread's draw routine: it is not seen.
GAME_FUNC(0x804697CC, 0xC, rolling_drum_tread_draw) {}

// rolling_drum_wrap_angle: an angle in degrees brought into [0, 360).
GAME_FUNC(0x804697D8, 0x5C, rolling_drum_wrap_angle) {
    Frame f(rdram, ctx);
    float a = f.arg_f(0);
    while (a >= 360.0f) a -= 360.0f;
    while (a < 0.0f) a += 360.0f;
    zadove_freg(ctx, 12).fl = a;
    f.ret_f(a);
}

// rolling_drum_place_corners: the six corners from the base angle, with their sines and cosines.
GAME_FUNC(0x80469834, 0xCC, rolling_drum_place_corners) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < kCorners; i++) {
        const float theta = wrap(f, 60.0f * static_cast<float>(i) + f.get(w, DrumTreadWork::base_angle));
        DrumTreadWork::corner_angle.set(rdram, w, i, theta);
        const float r = theta * overlay_f32(f, Data::kDegreeFactor) / 180.0f;
        DrumTreadWork::corner_sin.set(rdram, w, i, f.call_f<fsin>(r));
        DrumTreadWork::corner_cos.set(rdram, w, i, f.call_f<fcos>(r));
    }
}

// rolling_drum_top_edge: the edge straight above the axle.
GAME_FUNC(0x80469900, 0x2A4, rolling_drum_top_edge) {
    Frame f(rdram, ctx);
    f.ret(edge_crossed(f, work_of(f, f.arg_u32(0)), 90.0f));
}

// rolling_drum_rim_height: the rim's height straight above the axle; 0 for an edge too near the
// vertical to meet the ray.
GAME_FUNC(0x80469BA4, 0xA0, rolling_drum_rim_height) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t j = static_cast<uint32_t>(f.call<rolling_drum_top_edge>(o));
    const float d = corner(f, w, j + 1).cos - corner(f, w, j).cos;
    const bool divides = d > overlay_f32(f, Data::kHeightBandHigh) || d < overlay_f32(f, Data::kHeightBandLow);
    f.ret_f(divides ? f.get(w, DrumTreadWork::edge_factor) * -kRadius / d : 0.0f);
}

// rolling_drum_highest_corner: the highest corner.
GAME_FUNC(0x80469C44, 0xC4, rolling_drum_highest_corner) {
    Frame f(rdram, ctx);
    f.ret(best_corner(f, work_of(f, f.arg_u32(0)), [](const Corner& a, const Corner& b) { return a.sin > b.sin; }));
}

// rolling_drum_edge_hit_point: where the ray at the contact angle meets edge j. Near the vertical the
// point lies on the axis; a denominator too small to divide by keeps what
// there was.
GAME_FUNC(0x80469D08, 0x1F8, rolling_drum_edge_hit_point) {
    Frame f(rdram, ctx);
    const uint32_t pu = f.arg_u32(0), pv = f.arg_u32(1), w = work_of(f, f.arg_u32(2)), j = f.arg_u32(3);
    const Corner a = corner(f, w, j), b = corner(f, w, j + 1);
    const float s = f.get(w, DrumTreadWork::edge_factor), contact = f.get(w, DrumTreadWork::contact_angle);
    const float band = overlay_f32(f, Data::kVerticalBand);
    const bool vertical = (contact + band >= 90.0f && contact - band <= 90.0f) ||
                          (contact - band > 90.0f && contact + band >= 270.0f && contact - band <= 270.0f);
    if (vertical) {
        f.wr<float>(pu, 0.0f);
        const float d = b.cos - a.cos;
        f.wr<float>(pv, d > band || d < overlay_f32(f, Data::kVerticalBandLow) ? s * -kRadius / d : kRadius);
        return;
    }
    const float tangent = f.call_f<Math_FTanF>(contact * overlay_f32(f, Data::kTangentFactor) / 180.0f);
    const float l = (b.sin - a.sin) - (b.cos - a.cos) * tangent;
    if (l > overlay_f32(f, Data::kSlantBandHigh) || l < overlay_f32(f, Data::kSlantBandLow)) {
        f.wr<float>(pu, s * kRadius / l);
        f.wr<float>(pv, s * kRadius * tangent / l);
    } else {
        f.wr<float>(pu, f.get(w, DrumTreadWork::contact_u));
        f.wr<float>(pv, f.get(w, DrumTreadWork::contact_v));
    }
}

// Spin test: nearly still.
GAME_FUNC(0x80469F00, 0x34, rolling_drum_nearly_still) {
    Frame f(rdram, ctx);
    const float spin = f.get(work_of(f, f.arg_u32(0)), DrumTreadWork::spin);
    f.ret(overlay_f32(f, Data::kStillSpin) > std::fabs(spin) ? 1 : 0);
}

// Contact-angle test: at the top.
GAME_FUNC(0x80469F34, 0x68, rolling_drum_contact_at_top) {
    Frame f(rdram, ctx);
    const float contact = f.get(work_of(f, f.arg_u32(0)), DrumTreadWork::contact_angle);
    const float tolerance = overlay_f32(f, Data::kTopTolerance);
    f.ret(contact + tolerance >= 90.0f && contact - tolerance <= 90.0f ? 1 : 0);
}

// Side test: the contact point at or beyond the highest corner.
GAME_FUNC(0x80469F9C, 0x58, rolling_drum_past_highest_corner) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t c = static_cast<uint32_t>(f.call<rolling_drum_highest_corner>(o));
    f.ret(f.get(w, DrumTreadWork::contact_u) >= kRadius * corner(f, w, c).cos ? 1 : 0);
}

// rolling_drum_copy_tread_angle: the drum shows the tread's angle.
GAME_FUNC(0x80469FF4, 0x24, rolling_drum_copy_tread_angle) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    const uint32_t drum = f.get(t, GameObject::parent);
    if (drum == 0) return;
    f.set(work_of(f, drum), DrumWork::angle, f.get(work_of(f, t), DrumTreadWork::base_angle));
}

// rolling_drum_shift_rider_depth: A rider and what it carries moved in depth with the drum's switch.
GAME_FUNC(0x8046A018, 0xC4, rolling_drum_shift_rider_depth) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    const float d = f.arg_word_f(1);
    const uint32_t p = player(f);
    if (!rides(f, p, t)) return;
    GameObject::local_pos.set(rdram, p, 2, GameObject::local_pos.get(rdram, p, 2) + d);
    for (uint32_t i = 0; i < GameObject::children.count; i++) {
        const uint32_t c = GameObject::children.get(rdram, p, i);
        if (c != 0) GameObject::local_pos.set(rdram, c, 2, GameObject::local_pos.get(rdram, c, 2) + d);
    }
}

// Depth-side switch: the drum goes to the other depth each time the contact
// point crosses the highest corner, the rider the other way.
GAME_FUNC(0x8046A0DC, 0xA4, rolling_drum_switch_depth_side) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), w = work_of(f, t);
    const uint32_t drum = f.get(t, GameObject::parent);
    if (drum == 0) return;
    const bool beyond = f.call<rolling_drum_past_highest_corner>(t) == 1;
    const uint8_t near = f.get(w, DrumTreadWork::near_depth);
    if (beyond && near == 1) {
        GameObject::local_pos.set(rdram, drum, 2, overlay_f32(f, Data::kFarDepth));
        f.set(w, DrumTreadWork::near_depth, 0);
        f.call<rolling_drum_shift_rider_depth>(t, kRiderStepBack);
    } else if (!beyond && near == 0) {
        GameObject::local_pos.set(rdram, drum, 2, overlay_f32(f, Data::kNearDepth));
        f.set(w, DrumTreadWork::near_depth, 1);
        f.call<rolling_drum_shift_rider_depth>(t, kRiderStepForward);
    }
}

// Sub-state 0: idle on top until the player stands on it.
GAME_FUNC(0x8046A180, 0x78, rolling_drum_tread_state_idle) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    f.call<rolling_drum_sound_step>(t);
    const uint32_t p = player(f);
    if (p == 0) return;
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(t));
    carry_riders(f, t);
    if (rides(f, p, t)) enter(f, t, kRidden);
}

// rolling_drum_friction_turn: Friction, then the turn.
GAME_FUNC(0x8046A1F8, 0xA4, rolling_drum_friction_turn) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    float s = f.get(w, DrumTreadWork::spin);
    if (std::fabs(s) < overlay_f32(f, Data::kFrictionDeadZone))
        s = 0.0f;
    else if (s > 0.0f)
        s -= overlay_f32(f, Data::kFrictionDown);
    else
        s += overlay_f32(f, Data::kFrictionUp);
    f.set(w, DrumTreadWork::spin, s);
    turn(f, w);
}

// Drop: the riders let go, out of the category lists, and back to the
// height straight above the axle.
GAME_FUNC(0x8046A29C, 0x74, rolling_drum_drop_riders) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), w = work_of(f, t);
    f.call<carrier_riders_detach>(t);
    f.call<object_category_lists_unregister>(t);
    const float h = f.call_f<rolling_drum_rim_height>(t);
    steer_to(f, t, h);
    f.set(w, DrumTreadWork::contact_v, h);
    f.set(w, DrumTreadWork::drift, 0.0f);
}

// Sub-state 1: a frame after a drop, back in the category lists.
GAME_FUNC(0x8046A310, 0x5C, rolling_drum_tread_state_dropped) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    f.call<rolling_drum_sound_step>(t);
    f.call<object_category_lists_register>(t);
    f.call<rolling_drum_friction_turn>(t);
    f.call<rolling_drum_copy_tread_angle>(t);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(t));
    enter(f, t, kSpinDown);
}

// Sub-state 2: spinning down without a rider.
GAME_FUNC(0x8046A36C, 0xB8, rolling_drum_tread_state_spin_down) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), w = work_of(f, t);
    const uint32_t p = player(f);
    if (p == 0) return;
    f.call<rolling_drum_sound_step>(t);
    f.call<rolling_drum_friction_turn>(t);
    f.call<rolling_drum_copy_tread_angle>(t);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(t));
    if (f.call<rolling_drum_nearly_still>(t) != 0) {
        enter(f, t, kBackToTop);
    } else if (rides(f, p, t)) {
        f.set(w, DrumTreadWork::contact_angle, 90.0f);
        f.set(w, DrumTreadWork::contact_u, 0.0f);
        enter(f, t, kRidden);
    }
}

// Edge usability: it must run the right way and not too near the vertical.
GAME_FUNC(0x8046A424, 0x80, rolling_drum_edge_usable) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0)), j = f.arg_u32(1);
    const float cj = corner(f, w, j).cos, cn = corner(f, w, j + 1).cos, e = overlay_f32(f, Data::kMinEdgeWidth);
    f.ret(cn < cj && (cn > cj + e || cn < cj - e) ? 1 : 0);
}

// rolling_drum_crossed_edge: the edge the contact ray crosses.
GAME_FUNC(0x8046A4A4, 0x2A0, rolling_drum_crossed_edge) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.ret(edge_crossed(f, w, f.get(w, DrumTreadWork::contact_angle)));
}

// Torque: the side of the axle the contact point is on drives the spin,
// up to its limits; then the turn.
GAME_FUNC(0x8046A744, 0xC8, rolling_drum_apply_torque) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    float s = f.get(w, DrumTreadWork::spin);
    if (f.get(w, DrumTreadWork::contact_u) < 0.0f) {
        s += overlay_f32(f, Data::kTorqueUp);
        if (overlay_f32(f, Data::kTorqueHigh) < s) s = overlay_f32(f, Data::kTorqueHigh);
    } else {
        s -= overlay_f32(f, Data::kTorqueDown);
        if (overlay_f32(f, Data::kTorqueLow) > s) s = overlay_f32(f, Data::kTorqueLow);
    }
    f.set(w, DrumTreadWork::spin, s);
    turn(f, w);
}

// Ridden: the stick drifts the contact angle, damped and bounded, and the
// spin carries it along.
GAME_FUNC(0x8046A80C, 0xDC, rolling_drum_drift_contact) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    float drift = f.get(w, DrumTreadWork::drift);
    drift += stick_y(f) * overlay_f32(f, Data::kDriftPushA) * overlay_f32(f, Data::kDriftPushB);
    drift *= overlay_f32(f, Data::kDriftDamping);
    if (drift > 1.5f)
        drift = 1.5f;
    else if (drift < -1.5f)
        drift = -1.5f;
    f.set(w, DrumTreadWork::drift, drift);
    f.set(w, DrumTreadWork::contact_angle,
          wrap(f, f.get(w, DrumTreadWork::spin) + drift + f.get(w, DrumTreadWork::contact_angle)));
}

// Sub-state 3: ridden. An edge too steep to stand on drops the riders.
GAME_FUNC(0x8046A8E8, 0x140, rolling_drum_tread_state_ridden) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), w = work_of(f, t);
    f.call<rolling_drum_sound_step>(t);
    const uint32_t p = player(f);
    if (p == 0) return;
    carry_riders(f, t);
    f.call<rolling_drum_apply_torque>(t);
    f.call<rolling_drum_drift_contact>(t);
    f.call<rolling_drum_copy_tread_angle>(t);
    f.call<rolling_drum_place_corners>(t);
    f.call<rolling_drum_switch_depth_side>(t);
    f.call<rolling_drum_place_corners>(t);
    const uint32_t j = static_cast<uint32_t>(f.call<rolling_drum_crossed_edge>(t));
    if (f.call<rolling_drum_edge_usable>(t, j) == 0) {
        f.call<rolling_drum_drop_riders>(t);
        enter(f, t, kRejoin);
        return;
    }
    ride_edge(f, t, w, j);
    if (!rides(f, p, t)) {
        f.set(w, DrumTreadWork::drift, 0.0f);
        enter(f, t, kRiderGone);
    }
}

// rolling_drum_riderless_friction: friction and turn, as in the spin-down.
GAME_FUNC(0x8046AA28, 0x20, rolling_drum_riderless_friction) {
    Frame f(rdram, ctx);
    f.call<rolling_drum_friction_turn>(f.arg_u32(0));
}

// rolling_drum_avoid_bottom: keeps the contact angle out of the band around the bottom.
GAME_FUNC(0x8046AA48, 0x68, rolling_drum_avoid_bottom) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const float contact = f.get(w, DrumTreadWork::contact_angle);
    if (contact > 260.0f && contact < 280.0f)
        f.set(w, DrumTreadWork::contact_angle, contact < 270.0f ? 260.0f : 280.0f);
}

// Rider gone: the stick turns the contact angle directly.
GAME_FUNC(0x8046AAB0, 0x78, rolling_drum_steer_contact) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), w = work_of(f, t);
    const float push = stick_y(f) * overlay_f32(f, Data::kTurnPushA) * overlay_f32(f, Data::kTurnPushB);
    f.set(w, DrumTreadWork::contact_angle, wrap(f, f.get(w, DrumTreadWork::contact_angle) + push));
    f.call<rolling_drum_avoid_bottom>(t);
}

// Snap: the contact angle just past the extreme corner on its side; r2 =
// the edge ending (left) or starting (right) there.
GAME_FUNC(0x8046AB28, 0x144, rolling_drum_snap_contact) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const float contact = f.get(w, DrumTreadWork::contact_angle);
    if (contact > 90.0f && contact < 270.0f) {
        const uint32_t c = best_corner(f, w, [](const Corner& a, const Corner& b) { return a.cos < b.cos; });
        f.set(w, DrumTreadWork::contact_angle, wrap(f, corner(f, w, c).angle - overlay_f32(f, Data::kSnapLeft)));
        return f.ret(c == 0 ? kCorners - 1 : c - 1);
    }
    const uint32_t c = best_corner(f, w, [](const Corner& a, const Corner& b) { return a.cos > b.cos; });
    f.set(w, DrumTreadWork::contact_angle, wrap(f, corner(f, w, c).angle + overlay_f32(f, Data::kSnapRight)));
    f.ret(c);
}

// rolling_drum_edge_under_contact: the edge under the contact angle, snapped when it cannot be stood on.
GAME_FUNC(0x8046AC6C, 0x48, rolling_drum_edge_under_contact) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    const uint32_t j = static_cast<uint32_t>(f.call<rolling_drum_crossed_edge>(t));
    if (f.call<rolling_drum_edge_usable>(t, j) == 1) return f.ret(j);
    f.ret(static_cast<uint32_t>(f.call<rolling_drum_snap_contact>(t)));
}

// Sub-state 4: the rider gone, the drum still turning.
GAME_FUNC(0x8046ACB4, 0x114, rolling_drum_tread_state_riderless) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), w = work_of(f, t);
    const uint32_t p = player(f);
    if (p == 0) return;
    f.call<rolling_drum_sound_step>(t);
    carry_riders(f, t);
    f.call<rolling_drum_riderless_friction>(t);
    f.call<rolling_drum_steer_contact>(t);
    f.call<rolling_drum_copy_tread_angle>(t);
    f.call<rolling_drum_place_corners>(t);
    f.call<rolling_drum_switch_depth_side>(t);
    ride_edge(f, t, w, static_cast<uint32_t>(f.call<rolling_drum_edge_under_contact>(t)));
    if (f.call<rolling_drum_nearly_still>(t) != 0)
        enter(f, t, kBackToTop);
    else if (rides(f, p, t))
        enter(f, t, kRidden);
}

// rolling_drum_snap_to_top: snaps the contact angle to the top when near it.
GAME_FUNC(0x8046ADC8, 0x3C, rolling_drum_snap_to_top) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    if (std::fabs(f.get(w, DrumTreadWork::contact_angle) - 90.0f) < overlay_f32(f, Data::kTopSnap))
        f.set(w, DrumTreadWork::contact_angle, 90.0f);
}

// rolling_drum_step_toward_top: steps the contact angle toward the top the shorter way.
GAME_FUNC(0x8046AE04, 0x94, rolling_drum_step_toward_top) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), w = work_of(f, t);
    float contact = f.get(w, DrumTreadWork::contact_angle);
    if (contact < 90.0f || contact > 270.0f)
        contact += overlay_f32(f, Data::kTopStepUp);
    else
        contact -= overlay_f32(f, Data::kTopStepDown);
    f.set(w, DrumTreadWork::contact_angle, wrap(f, contact));
    f.call<rolling_drum_snap_to_top>(t);
}

// Sub-state 5: the contact angle back to the top.
GAME_FUNC(0x8046AE98, 0xE8, rolling_drum_tread_state_to_top) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), w = work_of(f, t);
    const uint32_t p = player(f);
    if (p == 0) return;
    f.call<rolling_drum_sound_step>(t);
    f.call<rolling_drum_step_toward_top>(t);
    ride_edge(f, t, w, static_cast<uint32_t>(f.call<rolling_drum_crossed_edge>(t)));
    if (f.call<rolling_drum_contact_at_top>(t) != 0)
        enter(f, t, kIdle);
    else if (rides(f, p, t))
        enter(f, t, kRidden);
}

// rolling_drum_stop_sound: stops the spin sound; the column stays reserved for the next start.
GAME_FUNC(0x8046AF80, 0x48, rolling_drum_stop_sound) {
    Frame f(rdram, ctx);
    const int16_t column = f.get(f.arg_u32(0), GameObject::sound_column);
    if (column != kNoColumn && f.call<sound_request_table_busy>(kSpinSound, column) != 0)
        f.call<sound_request_table_stop>(kSpinSound, column);
}

// rolling_drum_play_sound: starts the spin sound at the volume, or keeps it playing.
GAME_FUNC(0x8046AFC8, 0xC4, rolling_drum_play_sound) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    const uint32_t args = static_cast<uint32_t>(
        f.call<sound_args_pan_param>(f.arg_u32(1), f.get(t, GameObject::screen_x), f.get(t, GameObject::screen_y)));
    const int16_t column = f.get(t, GameObject::sound_column);
    if (column == kNoColumn) {
        f.set(t, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(kSpinSound, args)));
        return;
    }
    const auto state = static_cast<int32_t>(f.call<sound_request_table_busy>(kSpinSound, column));
    if (state == 1)
        f.call<sound_request_table_update>(kSpinSound, column, args);
    else if (state == 0)
        f.call<sound_request_table_start>(kSpinSound, column, args);
}

// Spin sound step: silent when still, else louder with the speed.
GAME_FUNC(0x8046B08C, 0xA8, rolling_drum_sound_step) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    if (f.call<rolling_drum_nearly_still>(t) != 0) {
        f.call<rolling_drum_stop_sound>(t);
        return;
    }
    const float x = std::fabs(f.get(work_of(f, t), DrumTreadWork::spin) * 210.0f);
    const int32_t volume = x > 126.0f ? 127 : x >= 1.0f ? static_cast<int32_t>(x) : 0;
    f.call<rolling_drum_play_sound>(t, volume);
}

// rolling_drum_tread_work_init: the tread's work record: on top, still, corner 1 straight up.
GAME_FUNC(0x8046B134, 0x98, rolling_drum_tread_work_init) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), w = work_of(f, t);
    f.set(w, DrumTreadWork::contact_angle, 90.0f);
    f.set(w, DrumTreadWork::spin, 0.0f);
    f.set(w, DrumTreadWork::base_angle, 30.0f);
    f.set(w, DrumTreadWork::edge_factor, f.call_f<fsin>(overlay_f32(f, Data::kEdgeFactorArg)));
    f.set(w, DrumTreadWork::near_depth, 0);
    f.set(w, DrumTreadWork::drift, 0.0f);
    f.call<rolling_drum_place_corners>(t);
    const uint32_t j = static_cast<uint32_t>(f.call<rolling_drum_crossed_edge>(t));
    ZadoveStackFrame locals(ctx, 8);
    f.call<rolling_drum_edge_hit_point>(locals.addr(0), locals.addr(4), t, j);
    f.set(w, DrumTreadWork::contact_u, f.rd<float>(locals.addr(0)));
    f.set(w, DrumTreadWork::contact_v, f.rd<float>(locals.addr(4)));
}

// rolling_drum_tread_work_alloc: r2 = 1 with the tread's work record made, 0 without memory.
GAME_FUNC(0x8046B1CC, 0x44, rolling_drum_tread_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(t, DrumTreadWork::kSize));
    f.set(t, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.call<rolling_drum_tread_work_init>(t);
    f.ret(1);
}

// The tread's removal: its sound stopped first.
GAME_FUNC(0x8046B210, 0x28, rolling_drum_tread_remove) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    f.call<rolling_drum_stop_sound>(t);
    f.call<object_release_hook_default>(t);
}

// The tread's init: r2 = 1 done, 0 without memory.
GAME_FUNC(0x8046B238, 0xA0, rolling_drum_tread_init) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    if (f.call<rolling_drum_tread_work_alloc>(t) == 0) return f.ret(0);
    f.set(t, GameObject::sound_column, kNoColumn);
    f.set(t, GameObject::removal_routine, game::address_of<rolling_drum_tread_remove>());
    f.set(t, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(t, GameObject::hidden, 1);
    const uint32_t gfx = f.get(t, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kTreadGfx);
    f.set(t, GameObject::kind_word, 0);
    f.set(t, GameObject::pose, 0);
    f.set(t, GameObject::frame_id, 0);
    enter(f, t, kIdle);
    f.set(gfx, ObjGfx::draw_b, game::address_of<rolling_drum_tread_draw>());
    f.ret(1);
}

// rolling_drum_tread_set_state: enters a tread state: mode row of the state table, then motion n.
GAME_FUNC(0x8046B2D8, 0x60, rolling_drum_tread_set_state) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(t, GameObject::mode, mode);
    f.set(t, GameObject::sub_state, sub);
    f.set(t, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kTreadStates + Data::kTreadStateRow * mode + 4u * sub));
    f.call<rolling_drum_tread_set_motion>(t, f.arg_u32(3));
}

// Drum: the step entry of the sub-state chosen by the motion, its routine
// once, then its pose.
GAME_FUNC(0x8046B338, 0x78, rolling_drum_start_entry) {
    game::kinds::start_and_show_table_entry(Frame(rdram, ctx), overlay_base() + Data::kDrumEntries);
}

// Drum: motion n of the sub-state's list.
GAME_FUNC(0x8046B3B0, 0x5C, rolling_drum_set_motion) {
    game::kinds::set_table_motion(Frame(rdram, ctx), overlay_base() + Data::kDrumMotions);
}

// rolling_drum_build_list: the drum's display list into the spare buffer, which becomes current:
// the texture frame, one light, a fresh matrix and the six faces.
GAME_FUNC(0x8046B40C, 0x4A8, rolling_drum_build_list) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t n = (f.get(w, DrumWork::buffer_index) & 1u) ^ 1u;
    const int32_t tw = static_cast<int32_t>(f.call<object_kind_value>(o, 0u));
    const int32_t th = static_cast<int32_t>(f.call<object_kind_value>(o, 1u));
    const uint32_t frame = f.rd<uint8_t>(GameObject::frame_id.offset + 1 + o);
    const uint32_t texture = f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::images) +
                             frame * ((static_cast<uint32_t>(tw & 0xFF) * static_cast<uint32_t>(th & 0xFF)) & 0xFFFF);
    const int32_t texels = tw * th;
    const auto lrs = static_cast<uint32_t>(texels + 1 < 4096 ? ((texels + 1) >> 1) - 1 : 2047);
    const int32_t q = tw / 8;
    const uint32_t dxt = q > 0 ? static_cast<uint32_t>((2047 + q) / q) & 0xFFF : 2048;
    const uint32_t line = static_cast<uint32_t>((tw + 7) >> 3) & 0x1FF;
    const uint32_t matrix = w + DrumWork::kMatrices + 64 * n;
    f.call<gMtxIdent>(matrix);
    ZadoveStackFrame locals(ctx, 8);
    f.wr<uint32_t>(locals.addr(0), w + DrumWork::kBufferBytes * n);
    game::gfx::DisplayList l(rdram, locals.addr(0));
    l.pipe_sync();
    l.call(overlay_base() + Data::kRenderSetUp);
    l.put(0xFD500000u, texture);
    l.put(0xF5500000u, 0x07000000u);
    l.load_sync();
    l.put(0xF3000000u, 0x07000000u | (lrs & 0xFFF) << 12 | dxt);
    l.pipe_sync();
    l.put(0xF5480000u | line << 9, 0u);
    l.put(0xF2000000u,
          (static_cast<uint32_t>((tw - 1) * 4) & 0xFFC) << 12 | (static_cast<uint32_t>(th * 4 - 4) & 0xFFF));
    l.put(game::gfx::gbi::move_word(game::gfx::gbi::kMwNumLight, 0, game::gfx::gbi::num_lights(1)));
    l.put(game::gfx::gbi::move_word(game::gfx::gbi::kMwNumLight, 0, game::gfx::gbi::num_lights(1)));
    l.put(0x03860010u, w + DrumWork::kDirectional);
    l.put(0x03880010u, w + DrumWork::kAmbient);
    l.put(0x01040040u, matrix);
    l.put(0x04000000u | DrumWork::kVertexCount << 10 | (16 * DrumWork::kVertexCount - 1), w + DrumWork::kVertices);
    // Face 0's second triangle is wound the other way round.
    l.put(0xB1000406u, 0x00020006u);
    for (uint32_t k = 1; k < kCorners; k++)
        l.put(0xB1000000u | (8 * k) << 16 | (8 * k + 4) << 8 | (8 * k + 6),
              (8 * k + 2) << 16 | (8 * k) << 8 | (8 * k + 6));
    l.put(0xBD000000u, 0u);
    l.end_list();
    f.set(w, DrumWork::buffer_index, n);
}

// rolling_drum_build_vertices: the drum's 24 vertices from its angle: each face a quad between the
// heights of its two corners, lit by the face's turning normal.
GAME_FUNC(0x8046B8B4, 0x2AC, rolling_drum_build_vertices) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const float turned = f.get(w, DrumWork::angle) * overlay_f32(f, Data::kAngleFactor) / 180.0f;
    const float spacing = overlay_f32(f, Data::kCornerSpacing);
    const auto vertex = [&](uint32_t i) {
        return w + DrumWork::kVertices + game::Vtx::kSize * (i % DrumWork::kVertexCount);
    };
    for (uint32_t v = 0; v < kCorners; v++) {
        const float s = f.call_f<fsin>(static_cast<float>(v) * spacing / 6.0f + turned);
        const float e = std::fabs(4.0f * s);
        const auto left = static_cast<int16_t>(static_cast<int32_t>(e - 75.0f));
        const auto right = static_cast<int16_t>(static_cast<int32_t>(75.0f - e));
        const auto y = static_cast<int16_t>(static_cast<int32_t>(-60.0f * s));
        put_corner(f, vertex(4 * v), left, y, 0, 0);
        put_corner(f, vertex(4 * v + 1), right, y, 4032, 0);
        put_corner(f, vertex(4 * v + DrumWork::kVertexCount - 2), left, y, 0, 1984);
        put_corner(f, vertex(4 * v + DrumWork::kVertexCount - 1), right, y, 4032, 1984);
    }
    for (uint32_t k = 0; k < kCorners; k++) {
        const float a = (static_cast<float>(k) + 0.5f) * spacing / 6.0f + turned;
        const float s = f.call_f<fsin>(a), c = f.call_f<fcos>(a);
        const float scale = 127.0f / std::sqrt(s * s + c * c);
        const auto ny = static_cast<int8_t>(static_cast<int32_t>(-s * scale));
        const auto nz = static_cast<int8_t>(static_cast<int32_t>(c * scale));
        for (uint32_t i = 4 * k; i < 4 * k + 4; i++) {
            const uint32_t at = vertex(i);
            game::Vtx::colour.set(rdram, at, 0, 0);
            game::Vtx::colour.set(rdram, at, 1, static_cast<uint8_t>(ny));
            game::Vtx::colour.set(rdram, at, 2, static_cast<uint8_t>(nz));
            game::Vtx::colour.set(rdram, at, 3, 255);
        }
    }
}

// rolling_drum_state_turn: the drum's one state: vertices, then the list.
GAME_FUNC(0x8046BB60, 0x28, rolling_drum_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<rolling_drum_build_vertices>(o);
    f.call<rolling_drum_build_list>(o);
}

// rolling_drum_draw: the drum's draw routine: its palette, then the list written last.
GAME_FUNC(0x8046BB88, 0x8C, rolling_drum_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, o);
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, game::GfxBuffer::cursor));
    f.call<palette_load_for_ci>(holder, 2, 1, f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::image_data));
    game::gfx::DisplayList l(rdram, holder);
    l.call(w + DrumWork::kBufferBytes * f.get(w, DrumWork::buffer_index));
    f.set(context, game::GfxBuffer::cursor, l.here());
}

// rolling_drum_end_buffers: G_ENDDL at the start of both buffers, whose addresses the two words hold.
GAME_FUNC(0x8046BC14, 0x20, rolling_drum_end_buffers) {
    Frame f(rdram, ctx);
    for (int i = 0; i < 2; i++) game::gfx::DisplayList::at(rdram, f.rd<uint32_t>(f.arg_u32(i))).end_list();
}

// rolling_drum_setup_buffers: both buffers empty, buffer 1 current, and the draw routine.
GAME_FUNC(0x8046BC34, 0x5C, rolling_drum_setup_buffers) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    ZadoveStackFrame locals(ctx, 8);
    f.wr<uint32_t>(locals.addr(0), w + DrumWork::kBuffer0);
    f.wr<uint32_t>(locals.addr(4), w + DrumWork::kBuffer1);
    f.call<rolling_drum_end_buffers>(locals.addr(0), locals.addr(4));
    f.set(w, DrumWork::buffer_index, 1);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, game::address_of<rolling_drum_draw>());
}

// rolling_drum_work_init: the drum's work record: lights, angle, buffers.
GAME_FUNC(0x8046BC90, 0x98, rolling_drum_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    for (uint32_t i = 0; i < DrumWork::kLightWords; i++)
        f.wr<uint32_t>(w + DrumWork::kAmbient + 4 * i, f.rd<uint32_t>(overlay_base() + Data::kLights + 4 * i));
    f.set(w, DrumWork::angle, 30.0f);
    f.call<rolling_drum_setup_buffers>(o);
}

// rolling_drum_work_alloc: r2 = 1 with the drum's work record made, 0 without memory.
GAME_FUNC(0x8046BD28, 0x44, rolling_drum_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, DrumWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.call<rolling_drum_work_init>(o);
    f.ret(1);
}

// rolling_drum_make_tread: the tread made, attached and started; r2 = 0 when any step fails.
GAME_FUNC(0x8046BD6C, 0xBC, rolling_drum_make_tread) {
    Frame f(rdram, ctx);
    const uint32_t drum = f.arg_u32(0);
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(kTreadKind));
    if (n == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t t = static_cast<uint32_t>(
        f.call<object_create>(static_cast<uint32_t>(kTreadKind) << 16 | kTreadClassBits | n, 0u, 0u, 0u));
    if (t == 0) return f.ret(0);
    f.set(t, GameObject::id_low, static_cast<uint16_t>((n & 0x3FF) | (f.get(t, GameObject::id_low) & 0xFC00)));
    f.set(t, GameObject::pose, f.get(drum, GameObject::pose));
    f.call<object_child_attach>(drum, t);
    if (f.call<rolling_drum_tread_init>(t) == 0) return f.ret(0);
    f.call<object_category_lists_register>(t);
    f.ret(1);
}

// rolling_drum_init: the drum's init; without its work record or its tread it destroys itself.
GAME_FUNC(0x8046BE28, 0x90, rolling_drum_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<rolling_drum_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, 0);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kDrumGfx);
    f.set(o, GameObject::kind_word, 0);
    f.call<rolling_drum_set_state>(o, kMode, 0u, 0u);
    f.set(game::ObjectRun::change_flag, 1);
    if (f.call<rolling_drum_make_tread>(o) == 0) f.call<object_destroy>(o);
}

// rolling_drum_set_state: enters a drum state: the routine of the state table, the motion, the
// step entry.
GAME_FUNC(0x8046BEB8, 0x68, rolling_drum_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::set_table_state(f, overlay_base() + Data::kDrumStates);
    f.call<rolling_drum_set_motion>(o, f.arg_u32(3));
    f.call<rolling_drum_start_entry>(o);
}
