// A piece that only shows its display data: no work memory, nothing to do
// each frame; it moves only when something else gives it a speed.
#define GAME_SECTION_ROM 0xDFC080u
#define GAME_SECTION_RAM 0x806E7140u
#include "game/function.h"
#include "game/records/fixed_display_piece.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "overlays/kind_routines.h"

using game::FixedDisplayPieceOverlay;
using game::GameObject;
using game::ObjGfx;

GAME_OVERLAY_SECTION(FixedDisplayPieceOverlay::kCodeSize);

// Entry: the one set-up, whatever the kind code.
GAME_FUNC(0x806E7140, 0x10, fixed_display_piece_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<fixed_display_piece_init>());
}

// The per-frame routine of its one state: nothing.
GAME_FUNC(0x806E7150, 0x8, fixed_display_piece_state_idle) {}

// Init: kept hidden, unlike most kinds; the display data, the default
// motion, mode 1.
GAME_FUNC(0x806E7158, 0x54, fixed_display_piece_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + FixedDisplayPieceOverlay::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.call<fixed_display_piece_set_mode>(o, uint32_t{FixedDisplayPieceOverlay::kMode}, 0u);
}

// (object, mode, sub-state): the table has one word per row and the two are
// added, so mode 0 with sub-state 1 is mode 1 with 0.
GAME_FUNC(0x806E71AC, 0x44, fixed_display_piece_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + FixedDisplayPieceOverlay::kStateTable);
}
