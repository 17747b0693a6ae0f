// A pick-up that stays where it was placed until the player touches it:
// then it sends its effect, leaves an object of another kind where it
// stood, plays its sound and is gone. Other touches change nothing.
#define GAME_SECTION_ROM 0xD02E60u
#define GAME_SECTION_RAM 0x805D1710u
#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "game/records/still_pickup.h"
#include "overlays/kind_routines.h"

using game::EffectArgs;
using game::GameObject;
using game::ObjId;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::StillPickupOverlay;

GAME_OVERLAY_SECTION(StillPickupOverlay::kCodeSize);

// Entry: the one set-up, whatever the kind code.
GAME_FUNC(0x805D1710, 0x10, still_pickup_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<still_pickup_init>());
}

// Install contact: the touch routine in its probe header (none without a
// probe set).
GAME_FUNC(0x805D1720, 0x18, still_pickup_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t set = f.get(f.arg_u32(0), GameObject::probe_set);
    if (set == 0) return;
    f.set(f.get(set, ObjProbeSet::header), ProbeHeader::contact_routine, game::address_of<still_pickup_contact>());
}

// Init: its work, no motion, its one state and the touch routine; without
// work memory the object is destroyed.
GAME_FUNC(0x805D1738, 0x74, still_pickup_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<still_pickup_make_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<still_pickup_reset_work>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<still_pickup_set_mode>(o, StillPickupOverlay::kMode, StillPickupOverlay::kSubState);
    f.call<still_pickup_install_contact>(o);
}

// Make work: r2 = 1 when the 4-byte record was had.
GAME_FUNC(0x805D17AC, 0x38, still_pickup_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, StillPickupOverlay::kWorkSize));
    f.set(o, GameObject::work, w);
    f.ret(w != 0 ? 1 : 0);
}

GAME_FUNC(0x805D17E4, 0x10, still_pickup_reset_work) {
    Frame f(rdram, ctx);
    f.wr<uint32_t>(work_of(f, f.arg_u32(0)), StillPickupOverlay::kWorkValue);
}

// Leave: (object, kind code) an object of the kind where this one stands,
// listed; r2 = 1 when it was made.
GAME_FUNC(0x805D17F4, 0x74, still_pickup_leave_object) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), code = f.arg_u32(1) & 0xFFFF;
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(code));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t made = static_cast<uint32_t>(
        f.call<object_create>(code << 16 | StillPickupOverlay::kIdLow | instance, f.get(o, GameObject::local_pos[0]),
                              f.get(o, GameObject::local_pos[1]), f.get(o, GameObject::local_pos[2])));
    if (made == 0) return f.ret(0);
    f.call<object_pending_add>(made);
    f.ret(1);
}

// Contact: (this, toucher) taken by the player: its effect, the object it
// leaves, gone, and its sound.
GAME_FUNC(0x805D1868, 0x104, still_pickup_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    {
        ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
        const uint32_t effect = locals.addr(0);
        f.set(effect, EffectArgs::flags, 0u);
        f.set(effect, EffectArgs::x, f.get(o, GameObject::local_pos[0]) + f.get(o, GameObject::pivot[0]));
        f.set(effect, EffectArgs::y, f.get(o, GameObject::local_pos[1]) + f.get(o, GameObject::pivot[1]));
        f.set(effect, EffectArgs::z, f.get(o, GameObject::local_pos[2]) + f.get(o, GameObject::pivot_z));
        f.set(effect, EffectArgs::scale_x, f.get(o, GameObject::local_scale[0]) * StillPickupOverlay::kEffectScale);
        f.set(effect, EffectArgs::scale_y, f.get(o, GameObject::local_scale[1]) * StillPickupOverlay::kEffectScale);
        f.set(effect, EffectArgs::vel_x, 0.0f);
        f.set(effect, EffectArgs::vel_y, 0.0f);
        f.set(effect, EffectArgs::param1, 0.0f);
        f.set(effect, EffectArgs::param2, 0.0f);
        game::kinds::call_service(f, StillPickupOverlay::kEffectSlot, effect);
    }
    f.call<still_pickup_leave_object>(o, uint32_t{StillPickupOverlay::kLeftKind});
    f.call<object_tree_release>(o);
    const auto args = static_cast<uint32_t>(f.call<sound_args_level_set>(0u));
    f.call<sound_request_effect>(StillPickupOverlay::kTakenSound, args);
}

// Per frame: nothing until it is touched.
GAME_FUNC(0x805D196C, 0x8, still_pickup_state_wait) {}

// Set mode: r5 = mode, r6 = sub-state.
GAME_FUNC(0x805D1974, 0x3C, still_pickup_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + StillPickupOverlay::kStateTable + StillPickupOverlay::kStateRow * mode +
                         4u * sub));
}
