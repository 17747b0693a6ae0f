// An undrawn marker object made on request through a service slot from the
// overlay's pool of twelve: it stands where it is put, at the scale given,
// in the category lists its probe header asks for, and does nothing.
#define GAME_SECTION_ROM 0xD90020u
#define GAME_SECTION_RAM 0x80667CD0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/pooled_marker.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::PooledMarkerOverlay;

GAME_OVERLAY_SECTION(PooledMarkerOverlay::kCodeSize);

// Entry: the pool (at every load; the pool core keeps a registered pool's
// objects), the spawn service unless the slot is taken, the set-up.
GAME_FUNC(0x80667CD0, 0x60, pooled_marker_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service(f, overlay_base() + PooledMarkerOverlay::kPool,
                                       overlay_base() + PooledMarkerOverlay::kPoolStorage,
                                       PooledMarkerOverlay::kPoolElements, PooledMarkerOverlay::kServiceSlot,
                                       game::address_of<pooled_marker_spawn>(), game::address_of<pooled_marker_init>());
}

// The category lists its probe header selects; left undrawn unless its mode
// says otherwise.
GAME_FUNC(0x80667D30, 0x3C, pooled_marker_join_lists) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_join_contact_lists>(o);
    if (f.get(o, GameObject::mode) != PooledMarkerOverlay::kModeKeptShown) f.set(o, GameObject::hidden, uint8_t{1});
}

GAME_FUNC(0x80667D6C, 0x58, pooled_marker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + PooledMarkerOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<pooled_marker_set_mode>(o, PooledMarkerOverlay::kMode, PooledMarkerOverlay::kSubState);
    f.call<pooled_marker_join_lists>(o);
}

// The per-frame routine of its one state: nothing.
GAME_FUNC(0x80667DC4, 0x8, pooled_marker_state_idle) {}

// Set mode: r5 = mode, r6 = sub-state.
GAME_FUNC(0x80667DCC, 0x3C, pooled_marker_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    const auto sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + PooledMarkerOverlay::kStateTable + PooledMarkerOverlay::kStateRow * mode +
                         4u * sub));
}

// Spawn (slot 23): r4 = position (three f32), r5 = scale (three f32);
// r2 = the marker, or 0 when no instance number or pool element is free.
GAME_FUNC(0x80667E08, 0xB8, pooled_marker_spawn) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), scale = f.arg_u32(1);
    const uint32_t o = game::kinds::make_pooled(f, overlay_base() + PooledMarkerOverlay::kPool,
                                                PooledMarkerOverlay::kKind, PooledMarkerOverlay::kIdLow, position);
    if (o == 0) return f.ret(0);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_scale[i], f.rd<float>(scale + 4 * i));
    f.call<probe_header_rebind>(o);
    f.call<object_category_lists_register>(o);
    f.call<pooled_marker_init>(o);
    f.ret(o);
}
