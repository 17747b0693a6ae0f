// A projectile held by a carrier until the carrier says how it is let go:
// lobbed at the player or dropped. Past the top of its flight it takes
// part in contacts; where its probe meets the ground it goes in a puff. A
// dropped one goes at the top of its drop.
#define GAME_SECTION_ROM 0xDF5040u
#define GAME_SECTION_RAM 0x806D88C0u
#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_object.h"
#include "game/records/lobbed_projectile.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::EffectArgs;
using game::GameObject;
using game::LobbedProjectileWork;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::work_of;
using Data = game::LobbedProjectileOverlay;
using Work = LobbedProjectileWork;

GAME_OVERLAY_SECTION(Data::kSize);

namespace {

void enter(const game::Frame& f, uint32_t o, uint8_t sub) {
    f.call<lobbed_projectile_set_state>(o, uint32_t{Data::kMode}, uint32_t{sub});
}
void step_speeds(const game::Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
}
uint32_t probe_header(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}
void burst(const game::Frame& f, uint32_t o) {
    f.call<lobbed_projectile_puff>(o);
    f.call<object_release>(o);
}

}  // namespace

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x806D88C0, 0x10, lobbed_projectile_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<lobbed_projectile_init>());
}

// The puff where the object is, through the effect service.
GAME_FUNC(0x806D88D0, 0x74, lobbed_projectile_puff) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
    const uint32_t e = locals.addr(0);
    f.set(e, EffectArgs::flags, 0u);
    f.set(e, EffectArgs::x, f.get(o, GameObject::world_pos[0]));
    f.set(e, EffectArgs::y, f.get(o, GameObject::world_pos[1]));
    f.set(e, EffectArgs::z, f.get(o, GameObject::world_pos[2]));
    f.set(e, EffectArgs::scale_x, Data::kPuffSize);
    f.set(e, EffectArgs::scale_y, Data::kPuffSize);
    f.set(e, EffectArgs::vel_x, 0.0f);
    f.set(e, EffectArgs::vel_y, 0.0f);
    f.set(e, EffectArgs::param1, 0.0f);
    f.set(e, EffectArgs::param2, 0.0f);
    game::kinds::call_service(f, Data::kPuffSlot, e);
}

// (object, probe n): the ground's push-out at the probe; met, it bursts.
GAME_FUNC(0x806D8944, 0x74, lobbed_projectile_probe_ground) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.call<probe_solid_callback>(o, n, game::address_of<probe_entry_push_layered_biased>(), Data::kGroundOffset);
    const uint32_t entry = f.get(probe_header(f, o), ProbeHeader::entries) + ProbeEntry::kSize * n;
    if (f.get(entry, ProbeEntry::valid) != 0) burst(f, o);
}

// The tiles under its probes; its last probe on solid ground runs that
// probe's routine.
GAME_FUNC(0x806D89B8, 0xAC, lobbed_projectile_probe_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, set);
    f.set(set, ObjProbeSet::contact, 0u);
    const uint32_t h = f.get(set, ObjProbeSet::header);
    // A kind without probes has no last one to look at.
    const uint32_t count = f.get(h, ProbeHeader::count);
    if (count == 0) return;
    const uint32_t n = count - 1;
    const uint16_t tile = f.get(f.get(h, ProbeHeader::entries) + ProbeEntry::kSize * n, ProbeEntry::code);
    if (tile == 0 || tile == 0xFFFF) return;
    const auto kind = static_cast<uint8_t>(tile >> 8);
    if (kind >= Data::kSkippedTilesFirst && kind <= Data::kSkippedTilesLast) return;
    f.call_addr(f.rd<uint32_t>(overlay_base() + Data::kProbeRoutines + 4 * n), o, n);
}

// (1, 0): held until its carrier lets it go: lobbed at the player (up and
// on, never less than a small lob) or dropped.
GAME_FUNC(0x806D8A64, 0x1D0, lobbed_projectile_state_held) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    const int32_t launch = f.get(work_of(f, o), Work::launch);
    if (launch == Work::kAim) {
        const float angle =
            f.call_f<vector_angle_degrees>(f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]),
                                           f.get(p, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]));
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::target_velocity[0], Data::kAimSpeed * f.call_f<angle_cosine>(angle));
        f.set(o, GameObject::velocity_step[0], overlay_f32(f, Data::kAimStepX));
        float vy = Data::kAimLift * f.call_f<angle_sine>(angle);
        if (vy > 0.0f) vy = -vy;
        if (vy > Data::kLowestLift) vy -= 3.0f;
        f.set(o, GameObject::velocity[1], vy);
        f.set(o, GameObject::target_velocity[1], -vy);
        f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kAimStepY));
        enter(f, o, Data::kFlying);
    } else if (launch == Work::kDrop) {
        f.set(o, GameObject::velocity[1], Data::kDropSpeedY);
        f.set(o, GameObject::target_velocity[1], Data::kDropFallY);
        f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kDropStepY));
        enter(f, o, Data::kFlying);
    }
    step_speeds(f, o);
}

// (1, 1): flying; past its top it takes part in contacts (a dropped one
// goes there), and falling free it looks for ground.
GAME_FUNC(0x806D8C34, 0xF4, lobbed_projectile_state_flying) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    step_speeds(f, o);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (vy > 0.0f && f.get(w, Work::armed) == 0) {
        if (f.get(w, Work::launch) == Work::kDrop) return burst(f, o);
        f.set(probe_header(f, o), ProbeHeader::want_list1, int16_t{1});
        f.call<object_join_contact_lists>(o);
        f.set(w, Work::armed, 1);
    }
    if (vy > Data::kProbeAbove && f.get(o, GameObject::parent) == 0) f.call<lobbed_projectile_probe_step>(o);
}

// Init: work, shown, the default motion, out of the contact lists, held.
GAME_FUNC(0x806D8D28, 0x9C, lobbed_projectile_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work, w);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(w, Work::armed, 0);
    f.set(w, Work::launch, Work::kNone);
    f.call<object_leave_contact_lists>(o);
    f.set(probe_header(f, o), ProbeHeader::want_list1, int16_t{0});
    enter(f, o, Data::kHeld);
}

// (object, mode, sub-state): the routine of the mode's row of two.
GAME_FUNC(0x806D8DC4, 0x3C, lobbed_projectile_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStates, Data::kStateRow);
}
