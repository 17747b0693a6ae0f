// An object that only shows the kind's picture: it keeps the mode it was
// made in, and every state routine of its table does nothing.
#define GAME_SECTION_ROM 0xC6A1F0u
#define GAME_SECTION_RAM 0x805221A0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/inert_display.h"
#include "game/records/obj_gfx.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::InertDisplayOverlay;
using game::ObjGfx;

GAME_OVERLAY_SECTION(InertDisplayOverlay::kCodeSize);

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x805221A0, 0x10, static_picture_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<static_picture_init>());
}

// static_picture_state_0: the state routines of the table: nothing to do.
GAME_FUNC(0x805221B0, 0x8, static_picture_state_0) {}
GAME_FUNC_SAME(0x805221B8, 0x8, static_picture_state_1, static_picture_state_0);
GAME_FUNC_SAME(0x805221C0, 0x8, static_picture_state_2, static_picture_state_0);
GAME_FUNC_SAME(0x805221C8, 0x8, static_picture_state_3, static_picture_state_0);

// Init: the hidden byte set, no motion, the display data, and the routine
// of the mode it was made in.
GAME_FUNC(0x805221D0, 0x48, static_picture_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + InertDisplayOverlay::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    f.call<static_picture_set_mode>(o, f.get(o, GameObject::mode));
}

// Mode change: r5 = mode. The table has a word for modes 0 to 4 only; an
// object made in any other mode goes, rather than taking a routine from the
// data behind the table.
GAME_FUNC(0x80522218, 0x28, static_picture_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    if (mode >= InertDisplayOverlay::kModes) {
        f.call<object_destroy>(o);
        return;
    }
    game::kinds::set_mode_routine(f, o, mode, overlay_base() + InertDisplayOverlay::kStateTable);
}
