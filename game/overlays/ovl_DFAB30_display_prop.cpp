// A prop that is only drawn: no motion, and one state that does nothing.
#define GAME_SECTION_ROM 0xDFAB30u
#define GAME_SECTION_RAM 0x806E5BE0u
#include "game/function.h"
#include "game/records/display_prop.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using Data = game::DisplayPropOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// Entry: the prop's init, whatever the kind code.
GAME_FUNC(0x806E5BE0, 0x10, display_prop_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<display_prop_init>());
}

// The state routine of its table: nothing to do.
GAME_FUNC(0x806E5BF0, 0x8, display_prop_state_idle) {}

GAME_FUNC(0x806E5BF8, 0x40, display_prop_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::motion_routine, 0u);
    f.call<display_prop_set_state>(o, Data::kMode, Data::kSubState);
}

// (object, mode, sub-state): the table's rows are one word long, so mode
// and sub-state add up to one index.
GAME_FUNC(0x806E5C38, 0x38, display_prop_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kStateTable);
}
