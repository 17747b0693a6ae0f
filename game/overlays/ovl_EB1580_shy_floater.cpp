// The shy floater: it bobs about its start point, faint while it waits.
// When the player turns his back on it (and its territory lets it) it
// comes at him, growing opaque with a sound at full strength, drifting to
// his height; when he turns toward it, it stops and fades back. Two of its
// kinds carry a small grid mesh, and the large one moves faster. It hurts
// the player only while nearly opaque.
#define GAME_SECTION_ROM 0xEB1580u
#define GAME_SECTION_RAM 0x807BA810u
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/shy_floater.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = ShyFloaterOverlay;
using W = ShyFloaterWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

uint8_t level(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3]); }
void set_level(const Frame& f, uint32_t o, uint8_t v) { f.set(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3], v); }

uint32_t facing(const Frame& f, uint32_t o) { return U32(f.get(o, GameObject::motion_index)); }

void set_state(const Frame& f, uint32_t o, uint8_t sub, uint32_t face) {
    f.call<shy_floater_set_state>(o, uint32_t{D::kMode}, uint32_t{sub}, face);
}

// The target x speed times a random factor of the data's.
void scale_target_speed(const Frame& f, uint32_t o, uint32_t factor, uint32_t base) {
    const auto r = static_cast<float>(U32(f.call<random_next>()) & 0x3F);
    f.set(o, GameObject::target_velocity[0],
          f.get(o, GameObject::target_velocity[0]) * (r * overlay_f32(f, factor) + overlay_f32(f, base)));
}

// (random & 15) times the pair's first plus its second.
float random_value(const Frame& f, uint32_t pair) {
    const auto r = static_cast<float>(U32(f.call<random_next>()) & 0xF);
    return r * overlay_f32(f, pair) + overlay_f32(f, pair + 4);
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x807BA810, 0x38, shy_floater_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<shy_floater_init>());
}

// The mesh's frame.
GAME_FUNC(0x807BA848, 0x24, shy_floater_mesh_update) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_update>(f.get(work_of(f, f.arg_u32(0)), W::mesh));
}

// (floater, facing): the sub-state's motion for the facing; the large
// kind's targets half as much again.
GAME_FUNC(0x807BA86C, 0x88, shy_floater_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), face = f.arg_u32(1);
    kinds::load_sub_state_motion(f, o, overlay_base() + D::kMotions, face);
    if (f.get(o, GameObject::kind_code) != D::kLargeKind) return;
    for (uint32_t i = 0; i < 2; i++)
        f.set(o, GameObject::target_velocity[i], f.get(o, GameObject::target_velocity[i]) * D::kLargeSpeed);
}

// (velocity, component): decayed, then pushed toward its target by its step.
GAME_FUNC(0x807BA8F4, 0x7C, shy_floater_speed_step) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0) + 4 * f.arg_u32(1);
    const uint32_t target = v + (GameObject::target_velocity.at(0) - GameObject::velocity.at(0));
    const uint32_t step = v + (GameObject::velocity_step.at(0) - GameObject::velocity.at(0));
    float c = f.rd<float>(v) * overlay_f32(f, D::kSpeedDecay);
    const float t = f.rd<float>(target);
    if ((t >= 0.0f && c < t) || (t < 0.0f && c > t)) c += f.rd<float>(step);
    f.wr<float>(v, c);
}

// The sub-state's step entry for the descriptor's index, started with its pose.
GAME_FUNC(0x807BA970, 0x78, shy_floater_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (kinds::start_table_entry(f, overlay_base() + D::kEntries)) kinds::show_step_pose(f, o);
}

// (floater, sound): panned with it.
GAME_FUNC(0x807BA9E8, 0x38, shy_floater_sound) {
    Frame f(rdram, ctx);
    kinds::panned_sound(f, f.arg_u32(0), f.arg_u32(1));
}

// The step routine, then its pose; r2 = its answer (non-zero once the
// steps are done), 0 without one.
GAME_FUNC(0x807BAA20, 0x5C, shy_floater_run_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (routine == 0) return f.ret(0);
    const uint32_t done = U32(f.call_addr(routine, o));
    kinds::show_step_pose(f, o);
    f.ret(done);
}

// r2 = 1 when the player is on the side the floater faces.
GAME_FUNC(0x807BAA7C, 0x80, shy_floater_player_ahead) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0) return f.ret(0);
    const float px = f.get(p, GameObject::world_pos[0]), x = f.get(o, GameObject::world_pos[0]);
    f.ret((facing(f, o) == 1 ? px >= x : x >= px) ? 1 : 0);
}

// r2 = 1 when the player is within 20 across or faces the other way.
GAME_FUNC(0x807BAAFC, 0x98, shy_floater_player_close_or_facing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0) return f.ret(0);
    if (std::fabs(f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0])) < D::kNearX) return f.ret(1);
    f.ret(f.call<object_mirror_flag>(o) != f.call<object_mirror_flag>(p) ? 1 : 0);
}

// One bob step about the start point.
GAME_FUNC(0x807BAB94, 0x40, shy_floater_bob) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float v = f.get(w, W::bob_velocity);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + v);
    const float d = f.get(w, W::bob_offset) + v;
    f.set(w, W::bob_offset, d);
    f.set(w, W::bob_velocity, v - d * f.get(w, W::bob_stiffness));
}

// Fading: down by 10 to the faint level.
GAME_FUNC(0x807BABD4, 0x38, shy_floater_fade) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t l = level(f, o);
    if (l > D::kFaint)
        set_level(f, o, static_cast<uint8_t>(l - D::kFadeStep < D::kFaint ? D::kFaint : l - D::kFadeStep));
}

// Appearing: up by 10; from near full to full at once, with the sound.
GAME_FUNC(0x807BAC0C, 0x50, shy_floater_appear) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t l = level(f, o);
    if (l > D::kRiseLimit) return;
    if (l <= D::kNearlyFull) {
        set_level(f, o, static_cast<uint8_t>(l + D::kFadeStep));
        return;
    }
    set_level(f, o, D::kFull);
    f.call<shy_floater_sound>(o, D::kFullSound);
}

// Which of its enabled limits the floater is beyond.
GAME_FUNC(0x807BAC5C, 0x10C, shy_floater_territory) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    uint16_t flags = f.get(w, W::territory) & W::kKeepReport;
    const float x = f.get(o, GameObject::world_pos[0]), y = f.get(o, GameObject::world_pos[1]);
    const float hx = f.get(w, W::home_x), hy = f.get(w, W::home_y);
    if ((flags & W::kLowX) != 0 && x < hx + f.get(w, W::low_x)) flags |= W::kBeyondLowX;
    if ((flags & W::kHighX) != 0 && x > hx + f.get(w, W::high_x)) flags |= W::kBeyondHighX;
    if ((flags & W::kLowY) != 0 && y < hy + f.get(w, W::low_y)) flags |= W::kBeyondLowY;
    if ((flags & W::kHighY) != 0 && y > hy + f.get(w, W::high_y)) flags |= W::kBeyondHighY;
    f.set(w, W::territory, flags);
}

// r2 = 1 when its territory keeps it from going toward the player.
GAME_FUNC(0x807BAD68, 0xDC, shy_floater_held_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0) return f.ret(0);
    f.call<shy_floater_territory>(o);
    const uint16_t flags = f.get(work_of(f, o), W::territory);
    const bool left = f.get(p, GameObject::world_pos[0]) < f.get(o, GameObject::world_pos[0]);
    if ((flags & (left ? W::kBeyondLowX : W::kBeyondHighX)) != 0) return f.ret(1);
    const bool below = f.get(o, GameObject::world_pos[1]) <= f.get(p, GameObject::world_pos[1]);
    f.ret((flags & (below ? W::kBeyondHighY : W::kBeyondLowY)) != 0 ? 1 : 0);
}

// Waiting (sub-state 0): faint and bobbing, slowing; it turns when the
// player is behind it, and comes at him when he is far, facing away and
// within its territory.
GAME_FUNC(0x807BAE44, 0xF0, shy_floater_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<shy_floater_mesh_update>(o);
    f.call<shy_floater_fade>(o);
    f.call<shy_floater_bob>(o);
    const float damping = overlay_f32(f, D::kIdleDamping);
    for (uint32_t i = 0; i < 2; i++) f.set(o, GameObject::velocity[i], f.get(o, GameObject::velocity[i]) * damping);
    if (f.call<shy_floater_player_ahead>(o) == 0) return set_state(f, o, D::kWaitTurn, facing(f, o));
    if (f.call<shy_floater_player_close_or_facing>(o) != 0) return;
    if (f.call<shy_floater_held_back>(o) != 0) return;
    set_state(f, o, D::kApproach, facing(f, o));
    scale_target_speed(f, o, D::kChaseFactor, D::kChaseBase);
}

// Every 120 frames a new target speed; the vertical speed toward the
// player's height.
GAME_FUNC(0x807BAF34, 0x174, shy_floater_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0) return;
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames >= D::kRetargetFrames) {
        f.set(o, GameObject::kind_word, 0);
        const bool back = f.get(o, GameObject::target_velocity[0]) < 0.0f;
        const auto r = static_cast<float>(U32(f.call<random_next>()) & 0x3F);
        const float target = (r * overlay_f32(f, back ? D::kBackFactor : D::kOnFactor) +
                              overlay_f32(f, back ? D::kBackBase : D::kOnBase)) *
                             overlay_f32(f, back ? D::kBackScale : D::kOnScale);
        f.set(o, GameObject::target_velocity[0], target);
    }
    const float step = overlay_f32(f, D::kDriftStep), limit = f.get(o, GameObject::target_velocity[1]);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (f.get(o, GameObject::world_pos[1]) > f.get(p, GameObject::world_pos[1]) - D::kDriftBelow) {
        if (vy > -limit) f.set(o, GameObject::velocity[1], vy - step);
    } else if (vy < limit) {
        f.set(o, GameObject::velocity[1], vy + step);
    }
}

// Approach (sub-state 1): opaque, at the player's height; it stops when he
// is close, faces it or its territory ends, and fades when he is behind it.
GAME_FUNC(0x807BB0A8, 0xB8, shy_floater_approach) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<shy_floater_mesh_update>(o);
    f.call<shy_floater_bob>(o);
    f.call<shy_floater_appear>(o);
    f.call<shy_floater_drift>(o);
    f.call<shy_floater_speed_step>(GameObject::velocity.at(o), 0u);
    if (f.call<shy_floater_player_ahead>(o) == 0) return set_state(f, o, D::kFade, facing(f, o));
    if (f.call<shy_floater_player_close_or_facing>(o) == 0 && f.call<shy_floater_held_back>(o) == 0) return;
    set_state(f, o, D::kWait, facing(f, o));
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
}

// Fading as it turns (sub-state 4): to the other side once its steps end.
GAME_FUNC(0x807BB160, 0x80, shy_floater_fade_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<shy_floater_mesh_update>(o);
    f.call<shy_floater_fade>(o);
    f.call<shy_floater_bob>(o);
    if (f.call<shy_floater_run_step>(o) != 0) set_state(f, o, D::kFadeTurn, facing(f, o) == 0 ? 1u : 0u);
}

// A faint turn: waiting again once its steps end.
GAME_FUNC(0x807BB1E0, 0x58, shy_floater_faint_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<shy_floater_mesh_update>(o);
    f.call<shy_floater_fade>(o);
    f.call<shy_floater_bob>(o);
    if (f.call<shy_floater_run_step>(o) != 0) set_state(f, o, D::kWait, facing(f, o));
}

// Braking (sub-state 5 follows): once its speed agrees with its target's
// sign it stands.
GAME_FUNC(0x807BB238, 0x84, shy_floater_brake) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<shy_floater_appear>(o);
    f.call<shy_floater_drift>(o);
    f.call<shy_floater_bob>(o);
    f.call<shy_floater_speed_step>(GameObject::velocity.at(o), 0u);
    if (f.get(o, GameObject::velocity[0]) * f.get(o, GameObject::target_velocity[0]) < 0.0f) return;
    f.set(o, GameObject::velocity[0], 0.0f);
    set_state(f, o, D::kStop, facing(f, o));
}

// An opaque turn: the lead-in the other way once its steps end.
GAME_FUNC(0x807BB2BC, 0x88, shy_floater_opaque_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<shy_floater_mesh_update>(o);
    f.call<shy_floater_appear>(o);
    f.call<shy_floater_drift>(o);
    f.call<shy_floater_bob>(o);
    if (f.call<shy_floater_run_step>(o) != 0) set_state(f, o, D::kLeadIn, facing(f, o) == 0 ? 1u : 0u);
}

// Lead-in (sub-state 6): the approach at a random speed once its steps end.
GAME_FUNC(0x807BB344, 0xA4, shy_floater_lead_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<shy_floater_drift>(o);
    f.call<shy_floater_mesh_update>(o);
    f.call<shy_floater_appear>(o);
    f.call<shy_floater_bob>(o);
    if (f.call<shy_floater_run_step>(o) == 0) return;
    set_state(f, o, D::kApproach, facing(f, o));
    scale_target_speed(f, o, D::kLeadFactor, D::kLeadBase);
}

// Contact (floater, other, argument), only while nearly opaque: a breaker
// bursts it; the player is hurt.
GAME_FUNC(0x807BB3E8, 0xC0, shy_floater_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), arg = f.arg_u32(2);
    if (level(f, o) <= D::kNearlyFull) return;
    if (f.get(other, GameObject::mode) == D::kBreakerMode) {
        f.set(o, GameObject::hidden, uint8_t{1});
        ZadoveStackFrame locals(f.ctx, 12);
        const uint32_t scale = locals.addr(0);
        for (uint32_t i = 0; i < 3; i++) f.wr<float>(scale + 4 * i, f.get(o, GameObject::local_scale[0]));
        kinds::call_service(f, D::kVanishSlot, GameObject::world_pos.at(o), scale, uint32_t{D::kVanishKind});
        f.call<object_tree_release>(o);
    }
    if (f.get(other, GameObject::kind_code) == D::kPlayerKind) f.call<shared_state_request_contact>(other, o, arg, 0u);
}

// The contact routine into the probe header.
GAME_FUNC(0x807BB4A8, 0x18, shy_floater_set_touch) {
    Frame f(rdram, ctx);
    const uint32_t h = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(h, ProbeHeader::contact_routine, address_of<shy_floater_touch>());
}

// Work release: the mesh it holds goes with it.
GAME_FUNC(0x807BB4C0, 0x20, shy_floater_release_work) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_free_held>(f.arg_u32(0));
}

// The grid mesh, where the screen and the stage allow one.
GAME_FUNC(0x807BB4E0, 0xB0, shy_floater_make_mesh) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t mesh = kinds::meshes_enabled(f) ? U32(f.call<grid_mesh_alloc>()) : 0u;
    f.set(w, W::mesh, mesh);
    if (mesh == 0) return;
    f.call<object_draw_type_change>(o, uint32_t{D::kMeshDrawType});
    f.call<grid_mesh_setup>(mesh, D::kMeshColumns, D::kMeshRows, D::kMeshCell, D::kMeshTexture, D::kMeshLayers);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<grid_mesh_draw_hook>());
}

// The set-up before the kind's own: shown and full, the default motion,
// waiting, its work with its release; r2 = 0 when it had no work and was
// destroyed.
GAME_FUNC(0x807BB590, 0xA8, shy_floater_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, uint8_t{1});
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    set_state(f, o, D::kWait, 0);
    if (kinds::kept_or_made_work(f, o, W::kSize) == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(o, GameObject::work_release, address_of<shy_floater_release_work>());
    f.set(work_of(f, o), W::territory, uint16_t{0});
    f.ret(1);
}

// Init: its home, a bob of its own, its contact; the mesh and the
// territory of the two kinds that have them.
GAME_FUNC(0x807BB638, 0x16C, shy_floater_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<shy_floater_set_up>(o) == 0) return;
    const uint32_t w = work_of(f, o);
    f.set(w, W::home_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, W::home_y, f.get(o, GameObject::local_pos[1]));
    f.set(w, W::bob_velocity, random_value(f, D::kBobVelocity));
    f.set(w, W::bob_offset, random_value(f, D::kBobOffset));
    f.set(w, W::bob_stiffness, random_value(f, D::kBobStiffness));
    f.call<shy_floater_set_touch>(o);
    f.set(w, W::mesh, 0u);
    struct Territory {
        uint16_t kind;
        float low_x, high_x, low_y, high_y;
    };
    static constexpr Territory kTerritories[] = {{D::kSmallKind, 0.0f, 128.0f, -64.0f, 64.0f},
                                                 {D::kLargeKind, 0.0f, 512.0f, -128.0f, 128.0f}};
    const uint16_t kind = f.get(o, GameObject::kind_code);
    for (const Territory& t : kTerritories) {
        if (t.kind != kind) continue;
        f.call<shy_floater_make_mesh>(o);
        f.set(w, W::territory, W::kLimitBits);
        f.set(w, W::low_x, t.low_x);
        f.set(w, W::high_x, t.high_x);
        f.set(w, W::low_y, t.low_y);
        f.set(w, W::high_y, t.high_y);
    }
}

// (floater, mode, sub-state, facing): the sub-state's routine, its motion
// for the facing and its step entry.
GAME_FUNC(0x807BB7A4, 0x164, shy_floater_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), face = f.arg_u32(3);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + D::kStateTable + 4u * sub));
    f.call<shy_floater_set_motion>(o, face);
    f.call<shy_floater_start_entry>(o);
}
