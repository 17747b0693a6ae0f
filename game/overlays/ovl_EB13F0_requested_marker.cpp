// A marker the main program makes through a hook, from the overlay's pool
// of one, at a place and facing as another object does.
#define GAME_SECTION_ROM 0xEB13F0u
#define GAME_SECTION_RAM 0x807BA3F0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/requested_marker.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using D = game::RequestedMarkerOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

// Entry: the pool (once it is registered it stays) and the hook; the init
// for every kind code.
GAME_FUNC(0x807BA3F0, 0x48, requested_marker_entry) {
    Frame f(rdram, ctx);
    f.call<pool_init>(overlay_base() + D::kPool, overlay_base() + D::kPoolStorage, D::kPoolElements);
    f.set(GameGlobals::kAddress, GameGlobals::landing_hook, game::address_of<requested_marker_spawn>());
    f.ret(game::address_of<requested_marker_init>());
}

// Init: shown and full, in mode 1, with nothing to do each frame.
GAME_FUNC(0x807BA438, 0x40, requested_marker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, D::kMode);
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, game::address_of<removal_routine_empty>());
    f.set(game::ObjectRun::change_flag, 1);
}

// Hook (x, y in f12, f14; z bits; the object whose facing it takes): the
// marker, scaled, its draw selector by the current slot, listed; 0 while
// the one there is still in use.
GAME_FUNC(0x807BA478, 0x98, requested_marker_spawn) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    const uint32_t z = f.arg_u32(2), facing_of = f.arg_u32(3);
    const auto o = static_cast<uint32_t>(f.call<pool_object_create>(
        overlay_base() + D::kPool, D::kId, zadove_float_to_bits(x), zadove_float_to_bits(y), z));
    if (o == 0) return f.ret(0u);
    const float scale = f.rd<float>(overlay_base() + D::kScale);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_scale[i], scale);
    f.set(o, GameObject::pose, f.get(facing_of, GameObject::pose));
    const uint32_t slot = static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::current_slot));
    f.call<object_palette_select>(
        o, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data) + slot * D::kSelectorStride);
    f.call<object_pending_add>(o);
    f.ret(o);
}
