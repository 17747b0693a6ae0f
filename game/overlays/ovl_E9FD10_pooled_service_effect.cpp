// A pooled effect that other code makes through service slot 41 by kind
// and place; the pool and the service are set up once a load.
#define GAME_SECTION_ROM 0xE9FD10u
#define GAME_SECTION_RAM 0x807A1ED0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pooled_service_effect.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::PooledServiceEffectRequest;
using D = game::PooledServiceEffectOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

// Entry: the pool and the service the first time, the init every time.
GAME_FUNC(0x807A1ED0, 0x68, pooled_service_effect_entry) {
    Frame f(rdram, ctx);
    const uint32_t base = overlay_base();
    if (f.rd<uint32_t>(base + D::kSetUpDone) == 0) {
        f.call<pool_init>(base + D::kPool, base + D::kPoolStorage, D::kPoolElements);
        f.call<pointer_list_put>(f.get(game::GameGlobals::kAddress, game::GameGlobals::service_registry),
                                 D::kServiceSlot, game::address_of<pooled_service_effect_spawn>());
        f.wr<uint32_t>(base + D::kSetUpDone, 1);
    }
    f.ret(game::address_of<pooled_service_effect_init>());
}

// Init: parked, full, no motion, in mode 1.
GAME_FUNC(0x807A1F38, 0x50, pooled_service_effect_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0);
    f.call<pooled_service_effect_set_state>(o, uint32_t{D::kMode}, 0u);
    f.set(game::ObjectRun::change_flag, 1);
}

// A state with nothing to do.
GAME_FUNC(0x807A1F88, 0x8, pooled_service_effect_idle) {}

// (object, mode, sub-state): both kept as bytes, the frame count from 0,
// and their routine.
GAME_FUNC(0x807A1F90, 0x3C, pooled_service_effect_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + D::kStateTable + D::kStateModeStride * mode + 4u * sub));
}

// Service 41 (request): an effect of the kind at the request's place, from
// the pool and listed; 0 when the pool is used up.
GAME_FUNC(0x807A1FCC, 0x74, pooled_service_effect_spawn) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0), base = overlay_base();
    const uint32_t id = uint32_t{f.get(r, PooledServiceEffectRequest::kind)} << 16 | D::kIdLow;
    const auto o = static_cast<uint32_t>(
        f.call<pool_object_create>(base + D::kPool, id, f.get(r, PooledServiceEffectRequest::x),
                                   f.get(r, PooledServiceEffectRequest::y), f.rd<uint32_t>(base + D::kDepth)));
    if (o != 0) f.call<object_pending_add>(o);
    f.ret(o);
}
