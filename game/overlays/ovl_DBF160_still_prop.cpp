// The still prop: set up with its display table and one state, it does
// nothing of its own; its motion and drawing are the object system's. It
// has no work record.
#define GAME_SECTION_ROM 0xDBF160u
#define GAME_SECTION_RAM 0x806993B0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/still_prop.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using Data = game::StillPropOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x806993B0, 0x10, still_prop_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<still_prop_init>());
}

GAME_FUNC(0x806993C0, 0x8, still_prop_idle) {}

GAME_FUNC(0x806993C8, 0x5C, still_prop_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<still_prop_set_state>(o, Data::kMode, Data::kSubState, 0u);
    f.call<still_prop_idle>(o);
}

GAME_FUNC_SAME(0x80699424, 0x8, still_prop_state_idle, still_prop_idle);

// (object, mode, sub-state, facing unused): the state table's routine.
GAME_FUNC(0x8069942C, 0x44, still_prop_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
}
