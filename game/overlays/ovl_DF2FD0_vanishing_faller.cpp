// An object that falls while it is free of any parent, its probes on once
// it is no longer rising, braking and damped where it meets the ground,
// and that goes in a puff at the moment the stage's counter and the
// player's state say so.
#define GAME_SECTION_ROM 0xDF2FD0u
#define GAME_SECTION_RAM 0x806D6850u
#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/vanishing_faller.h"
#include "overlays/kind_routines.h"

using game::CameraRecord;
using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::VanishingFallerOverlay;

GAME_OVERLAY_SECTION(Data::kSize);

namespace {

// True at the vanishing moment.
bool vanishing(const game::Frame& f, uint32_t p) {
    const int32_t slot = f.get(GameGlobals::kAddress, GameGlobals::current_slot);
    const auto counter = static_cast<uint32_t>(
        f.rd<int32_t>(GameGlobals::slot_counters.at(GameGlobals::kAddress) + 4u * static_cast<uint32_t>(slot)));
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    return counter > Data::kCounterAbove && f.get(p, GameObject::mode) == Data::kPlayerMode &&
           f.get(p, GameObject::sub_state) == Data::kPlayerSubState && f.get(camera, CameraRecord::landed) != 0;
}

}  // namespace

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x806D6850, 0x10, vanishing_faller_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<vanishing_faller_init>());
}

// The puff where the object is, a little in front of it, through the
// effect service.
GAME_FUNC(0x806D6860, 0x80, vanishing_faller_puff) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
    const uint32_t e = locals.addr(0);
    f.set(e, EffectArgs::flags, 0u);
    f.set(e, EffectArgs::x, f.get(o, GameObject::world_pos[0]));
    f.set(e, EffectArgs::y, f.get(o, GameObject::world_pos[1]));
    f.set(e, EffectArgs::z, f.get(o, GameObject::world_pos[2]) - overlay_f32(f, Data::kPuffDepth));
    f.set(e, EffectArgs::scale_x, Data::kPuffSize);
    f.set(e, EffectArgs::scale_y, Data::kPuffSize);
    f.set(e, EffectArgs::vel_x, 0.0f);
    f.set(e, EffectArgs::vel_y, 0.0f);
    f.set(e, EffectArgs::param1, 0.0f);
    f.set(e, EffectArgs::param2, 0.0f);
    game::kinds::call_service(f, Data::kPuffSlot, e);
}

// Per-frame: falling while free, its probes on once it no longer rises,
// braked and damped on the ground; gone in a puff at the vanishing moment.
GAME_FUNC(0x806D68E0, 0x198, vanishing_faller_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    if (f.get(o, GameObject::parent) == 0) {
        f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kFallStep));
        f.set(o, GameObject::target_velocity[1], Data::kFallSpeed);
        f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
        const uint32_t set = f.get(o, GameObject::probe_set), h = f.get(set, ObjProbeSet::header);
        if ((f.get(h, ProbeHeader::kind_bits) & 0xF) == 0 && !(f.get(o, GameObject::velocity[1]) < 0.0f)) {
            f.set(h, ProbeHeader::kind_bits, uint16_t{1});
            f.call<probe_handlers_default_set>(set);
        }
        if ((f.get(set, ObjProbeSet::contact) & ObjProbeSet::kFloorContact) != 0) {
            f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
            if (f.get(set, ObjProbeSet::landings) <= 1)
                f.set(o, GameObject::velocity[1],
                      f.get(o, GameObject::velocity[1]) * overlay_f32(f, Data::kLandingDamping));
        }
    }
    if (!vanishing(f, p)) return;
    // The hook scatters what the object leaves; a stage without one has
    // nothing to scatter.
    if (const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::burst_spawn_hook);
        hook != game::ObjList::kEmpty && hook != game::ObjList::kVacated) {
        ZadoveStackFrame locals(f.ctx, 12);
        const uint32_t v = locals.addr(0);
        f.wr<float>(v, 0.0f);
        f.wr<float>(v + 4, Data::kScatterSpeedY);
        f.wr<float>(v + 8, 0.0f);
        f.call_addr(hook, GameObject::world_pos.at(o), v);
    }
    f.call<vanishing_faller_puff>(o);
    f.call<object_tree_release>(o);
}

// Init: work, shown, the default motion, state (1, 0); without work it
// destroys itself.
GAME_FUNC(0x806D6A78, 0x80, vanishing_faller_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Data::kWorkSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.wr<uint32_t>(w, 0u);
    f.call<vanishing_faller_set_state>(o, uint32_t{Data::kMode}, 0u);
}

// (object, mode, sub-state): the routine word of mode + sub-state.
GAME_FUNC(0x806D6AF8, 0x38, vanishing_faller_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kStates);
}
