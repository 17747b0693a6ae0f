// A stationary object that plays its animation and does nothing else.
#define GAME_SECTION_ROM 0xC639A0u
#define GAME_SECTION_RAM 0x80516E30u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/mode_table_kinds.h"
#include "game/records/obj_gfx.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ModeTableKind;
using game::ObjGfx;
using game::StillAnimatedOverlay;

GAME_OVERLAY_SECTION(StillAnimatedOverlay::kCodeSize);

// Entry: the init, whatever the kind.
GAME_FUNC(0x80516E30, 0x10) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<func_80516EB4>());
}

// The step routine, then its pose.
GAME_FUNC(0x80516E40, 0x54) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// Per-frame (mode 1).
GAME_FUNC(0x80516E94, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80516E40>(f.arg_u32(0));
}

// Init: shown, mode 1, no motion of its own.
GAME_FUNC(0x80516EB4, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + StillAnimatedOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<func_80516FB4>(o, StillAnimatedOverlay::kModeRunning);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
}

// (object, facing n): descriptor n of the mode's list.
GAME_FUNC(0x80516F00, 0x5C) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_motion(f, overlay_base() + StillAnimatedOverlay::kMotions);
}

// The kind's one step entry.
GAME_FUNC(0x80516F5C, 0x58) {
    Frame f(rdram, ctx);
    game::kinds::start_entry_and_pose(f, f.arg_u32(0), f.rd<uint32_t>(overlay_base() + StillAnimatedOverlay::kEntry));
}

// Set mode: r5 = mode.
GAME_FUNC(0x80516FB4, 0x5C) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_state<func_80516F00, func_80516F5C>(f, overlay_base() + StillAnimatedOverlay::kStateTable,
                                                              ModeTableKind::kFacing);
}
