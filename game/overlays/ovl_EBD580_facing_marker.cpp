// The facing markers: still pieces of four kinds, each taking its own
// facing; and the routine, published in a hook word, that makes an object
// of a kind and hangs it on a parent.
#define GAME_SECTION_ROM 0xEBD580u
#define GAME_SECTION_RAM 0x807C6810u
#include "game/function.h"
#include "game/records/facing_marker.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = FacingMarkerOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

// Entry: the hanging routine in its hook word, and the one init.
GAME_FUNC(0x807C6810, 0x20, facing_marker_entry) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::gate_hook, address_of<facing_marker_hang_child>());
    f.ret(address_of<facing_marker_init>());
}

// Init: a marker kind takes its facing and sits a little higher (y up is
// less); then shown, still, its display data, state (1, 1).
GAME_FUNC(0x807C6830, 0xE8, facing_marker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t k = static_cast<uint32_t>(f.get(o, GameObject::kind_code)) - D::kFirstKind;
    if (k < 4) {
        f.set(o, GameObject::pose, D::kFacings[k]);
        f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - D::kDrop);
    }
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<facing_marker_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kSubState});
}

// Does nothing.
GAME_FUNC(0x807C6918, 0x8, facing_marker_idle) {}

// facing_marker_set_state(marker, mode, sub-state): the routine of the pair from the table.
GAME_FUNC(0x807C6920, 0x38, facing_marker_set_state) {
    Frame f(rdram, ctx);
    kinds::set_paired_table_state(f, overlay_base() + D::kStateTable);
}

// facing_marker_hang_child(parent, kind code): a new object of the kind hung on the
// parent; r2 = it, or 0 when no instance number is free or it could not be made.
GAME_FUNC(0x807C6958, 0x78, facing_marker_hang_child) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), kind = f.arg_u32(1) & 0xFFFF;
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (n == ObjId::kNoInstance) return f.ret(0);
    const uint32_t child = U32(f.call<object_create>(kind << 16 | D::kChildIdClass | n, 0u, 0u, 0u));
    if (child != 0) f.call<object_child_attach>(parent, child);
    f.ret(child);
}
