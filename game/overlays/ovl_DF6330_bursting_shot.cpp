// The pooled bursting shot: made through its service slot in the overlay's
// own pool, it flies on its step entry and falls; on landing or on any
// contact it bursts into a step effect with a sound and goes, knocking a
// touching player back. Off screen it goes without a burst.
#define GAME_SECTION_ROM 0xDF6330u
#define GAME_SECTION_RAM 0x806DB4C0u
#include <bit>

#include "game/function.h"
#include "game/records/bursting_shot.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using Data = game::BurstingShotOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t probe_header(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

}  // namespace

// Entry: the pool (registered once, so that a later entry keeps its live
// shots), the service unless the slot is taken, and the kind's init.
GAME_FUNC(0x806DB4C0, 0x60, bursting_shot_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service(
        f, overlay_base() + Data::kPool, overlay_base() + Data::kPoolStorage, Data::kPoolElements, Data::kServiceSlot,
        game::address_of<bursting_shot_service_make>(), game::address_of<bursting_shot_init>());
}

GAME_FUNC(0x806DB520, 0x18, bursting_shot_install_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<bursting_shot_contact>());
}

// Init: shown, the default motion, flying with the facing its maker left,
// and its contact routine.
GAME_FUNC(0x806DB538, 0x58, bursting_shot_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::init_table_kind(f, o, overlay_base() + Data::kGraphics);
    f.call<bursting_shot_set_state>(o, Data::kModeFlying, Data::kSubFlying, f.get(o, GameObject::pose));
    f.call<bursting_shot_install_contact>(o);
}

// Step runner: r2 = the step routine's answer, 0 without one.
GAME_FUNC(0x806DB590, 0x5C, bursting_shot_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// (object, facing): the sub-state's motion descriptor for the facing.
GAME_FUNC(0x806DB5EC, 0x5C, bursting_shot_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kMotions);
}

// The step entry the descriptor names, its start routine and its pose.
GAME_FUNC(0x806DB648, 0x78, bursting_shot_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + Data::kEntries);
}

// A step effect at the shot's place, a little nearer, of its width in both
// directions, and the burst's sound.
GAME_FUNC(0x806DB6C0, 0x98, bursting_shot_burst) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, 0x18);
    const uint32_t at = locals.addr(0), scale = locals.addr(0xC);
    f.wr<float>(at, f.get(o, GameObject::local_pos[0]));
    f.wr<float>(at + 4, f.get(o, GameObject::local_pos[1]));
    f.wr<float>(at + 8, f.get(o, GameObject::local_pos[2]) - overlay_f32(f, Data::kBurstDepth));
    f.wr<float>(scale, f.get(o, GameObject::local_scale[0]));
    f.wr<float>(scale + 4, f.get(o, GameObject::local_scale[0]));
    f.wr<float>(scale + 8, f.get(o, GameObject::local_scale[2]));
    game::kinds::call_service(f, Data::kBurstSlot, at, scale);
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(Data::kBurstSound, args);
}

// Contact (object, other, side): a touching player is knocked away from
// the side it came from; whatever touched it, the shot bursts and goes.
GAME_FUNC(0x806DB758, 0x8C, bursting_shot_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), side = f.arg_u32(2);
    if (f.get(other, GameObject::kind_code) == game::KindCode::kPlayer) {
        const float x = f.rd<float>(side) < 0.0f ? Data::kKnockX : -Data::kKnockX;
        f.call<shared_state_request_knock_away>(other, std::bit_cast<uint32_t>(x),
                                                std::bit_cast<uint32_t>(Data::kKnockY), std::bit_cast<uint32_t>(0.0f));
    }
    f.call<bursting_shot_burst>(o);
    f.call<object_tree_release>(o);
}

// r2 = 1 when falling fast enough onto ground that pushes probe 0 out.
GAME_FUNC(0x806DB7E4, 0x7C, bursting_shot_landed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    f.call<probe_solid_callback>(o, 0u, game::address_of<probe_entry_push_layered_biased>(),
                                 std::bit_cast<uint32_t>(Data::kFloorLift));
    // A probe set without probe 0 has no push-out to land on.
    const uint32_t h = probe_header(f, o);
    const bool pushed =
        f.get(h, ProbeHeader::count) > 0 && f.get(f.get(h, ProbeHeader::entries), ProbeEntry::valid) != 0;
    f.ret(f.get(o, GameObject::velocity[1]) > overlay_f32(f, Data::kLandingSpeedY) && pushed ? 1 : 0);
}

// r2 = 1 when it left the screen and was released.
GAME_FUNC(0x806DB860, 0x3C, bursting_shot_release_off_screen) {
    Frame f(rdram, ctx);
    game::kinds::release_when_off_screen(f);
}

// Flying: the step, the fall, gone off screen, the burst state on landing.
GAME_FUNC(0x806DB89C, 0x64, bursting_shot_state_fly) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<bursting_shot_run_step>(o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if (f.call<bursting_shot_release_off_screen>(o) != 0) return;
    if (f.call<bursting_shot_landed>(o) == 0) return;
    f.call<bursting_shot_set_state>(o, Data::kModeFlying, Data::kSubBursting, f.get(o, GameObject::pose));
}

GAME_FUNC(0x806DB900, 0x28, bursting_shot_state_burst) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<bursting_shot_burst>(o);
    f.call<object_tree_release>(o);
}

// (object, mode, sub-state, facing).
GAME_FUNC(0x806DB928, 0x6C, bursting_shot_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<bursting_shot_set_motion, bursting_shot_start_entry>(
        f, overlay_base() + Data::kStateTable, Data::kStateRow);
}

// Service: r4 = position (3 x f32), r5 = scale (3 x f32) or 0 for the
// init's; r2 = the new shot, listed, or 0 when no instance number or pool
// element is free.
GAME_FUNC(0x806DB994, 0xE0, bursting_shot_service_make) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), scale = f.arg_u32(1);
    const uint32_t o = game::kinds::make_pooled(f, overlay_base() + Data::kPool, Data::kKind, 0, position);
    if (o == 0) return f.ret(0);
    if (scale != 0) game::kinds::set_scale_from(f, o, scale);
    f.call<object_pending_add>(o);
    f.ret(o);
}
