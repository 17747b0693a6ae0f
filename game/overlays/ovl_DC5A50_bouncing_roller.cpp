// The bouncing roller: a pooled object that waits while a parent holds it,
// then falls, spins with its sideways speed and bounces at every landing,
// taking its new sideways speed from the slope it landed on. Other kinds
// make rollers through the spawner in service slot 29.
#define GAME_SECTION_ROM 0xDC5A50u
#define GAME_SECTION_RAM 0x806A79C0u
#include <cmath>

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/bouncing_roller.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::EffectArgs;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using Data = game::BouncingRollerOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

void set_state(const game::Frame& f, uint32_t o, uint32_t sub) {
    f.call<bouncing_roller_set_state>(o, Data::kMode, sub, f.get(o, GameObject::pose));
}

// The landing probe's entry, 0 when the roller has no such probe.
uint32_t landing_entry(const game::Frame& f, uint32_t o) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    if (set == 0) return 0;
    const uint32_t header = f.get(set, ObjProbeSet::header);
    if (header == 0 || f.get(header, ProbeHeader::count) <= Data::kLandingProbe) return 0;
    return f.get(header, ProbeHeader::entries) + ProbeEntry::kSize * Data::kLandingProbe;
}

float wrap_degrees(float a) {
    if (a < 0.0f) return a + 360.0f;
    if (a >= 360.0f) return a - 360.0f;
    return a;
}

void landing_effect(const game::Frame& f, uint32_t o) {
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
    const uint32_t request = locals.addr(0);
    f.set(request, EffectArgs::flags, 0u);
    f.set(request, EffectArgs::x, f.get(o, GameObject::world_pos[0]));
    f.set(request, EffectArgs::y, f.get(o, GameObject::world_pos[1]));
    f.set(request, EffectArgs::z, f.get(o, GameObject::world_pos[2]) - overlay_f32(f, Data::kEffectDepth));
    f.set(request, EffectArgs::scale_x, Data::kEffectSize);
    f.set(request, EffectArgs::scale_y, Data::kEffectSize);
    f.set(request, EffectArgs::vel_x, 0.0f);
    f.set(request, EffectArgs::vel_y, 0.0f);
    f.set(request, EffectArgs::param1, 0.0f);
    f.set(request, EffectArgs::param2, 0.0f);
    game::kinds::call_service(f, Data::kEffectSlot, request);
}

}  // namespace

// Entry: the pool, the spawner unless slot 29 holds another, and the one
// init for every code.
GAME_FUNC(0x806A79C0, 0x60, bouncing_roller_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service(
        f, overlay_base() + Data::kPool, overlay_base() + Data::kPoolStorage, Data::kPoolElements, Data::kServiceSlot,
        game::address_of<bouncing_roller_spawn>(), game::address_of<bouncing_roller_init>());
}

// Init: still and held until its parent lets go, shown, with its fall.
GAME_FUNC(0x806A7A20, 0x68, bouncing_roller_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    set_state(f, o, Data::kHeld);
    f.set(o, GameObject::target_velocity[1], Data::kFallSpeed);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kGravity));
}

// Held: nothing while a parent holds it; let go, it moves and bounces.
GAME_FUNC(0x806A7A88, 0x3C, bouncing_roller_state_held) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) != 0) return;
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    set_state(f, o, Data::kBouncing);
}

// Bouncing: falls and spins; at a landing it bounces up with its effect
// and sound, sent down a steep slope's fall or along a gentle one; on the
// flat it keeps its sideways speed, and from rest takes a side at random.
GAME_FUNC(0x806A7AC4, 0x22C, bouncing_roller_state_bouncing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1);
    const float speed = f.get(o, GameObject::velocity[0]);
    f.set(o, GameObject::local_rot[2], wrap_degrees(f.get(o, GameObject::local_rot[2]) - Data::kSpin * speed));
    const uint32_t entry = landing_entry(f, o);
    if (entry == 0 || f.get(entry, ProbeEntry::valid) == 0) return;
    f.set(o, GameObject::velocity[1], Data::kBounceSpeed);
    landing_effect(f, o);
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(Data::kLandingSound, args);
    const float slope = f.call_f<tile_angle_by_code>(uint32_t{f.get(entry, ProbeEntry::code)}, 0u);
    if (std::fabs(slope) > Data::kSteepSlope) {
        f.set(o, GameObject::velocity[0], -f.call_f<angle_sine>(slope));
        return;
    }
    uint32_t side;
    if (slope < 0.0f) {
        side = 0;
    } else if (slope > 0.0f) {
        side = 1;
    } else {
        if (speed != 0.0f) return;
        side = U32(f.call<random_next>()) & 1;
    }
    const float gentle = overlay_f32(f, Data::kGentleSpeeds + 4 * side);
    f.set(o, GameObject::velocity[0], gentle * f.call_f<angle_sine>(Data::kSteepSlope));
}

// Set state (roller, mode, sub-state, facing): the facing is not used.
GAME_FUNC(0x806A7CF0, 0x44, bouncing_roller_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
}

// Spawner (position, scale or 0, speed or 0): a roller from the pool onto
// the main list; r2 = it, 0 when no instance number or element is free.
GAME_FUNC(0x806A7D34, 0xBC, bouncing_roller_spawn) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), scale = f.arg_u32(1), speed = f.arg_u32(2);
    const uint32_t o = game::kinds::make_pooled(f, overlay_base() + Data::kPool, Data::kKind, 0, position);
    if (o == 0) return f.ret(0);
    if (scale != 0)
        for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_scale[i], f.rd<float>(scale + 4 * i));
    if (speed != 0)
        for (uint32_t i = 0; i < 2; i++) f.set(o, GameObject::velocity[i], f.rd<float>(speed + 4 * i));
    f.call<object_pending_add>(o);
    f.ret(o);
}
