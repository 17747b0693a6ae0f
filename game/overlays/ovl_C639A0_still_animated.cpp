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
GAME_FUNC(0x80516E30, 0x10, still_animated_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<still_animated_init>());
}

// still_animated_run_step: the step routine, then its pose.
GAME_FUNC(0x80516E40, 0x54, still_animated_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// still_animated_state_play: Per-frame (mode 1).
GAME_FUNC(0x80516E94, 0x20, still_animated_state_play) {
    Frame f(rdram, ctx);
    f.call<still_animated_run_step>(f.arg_u32(0));
}

// Init: shown, mode 1, no motion of its own.
GAME_FUNC(0x80516EB4, 0x4C, still_animated_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + StillAnimatedOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<still_animated_set_mode>(o, StillAnimatedOverlay::kModeRunning);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
}

// still_animated_set_motion: (object, facing n): descriptor n of the mode's list.
GAME_FUNC(0x80516F00, 0x5C, still_animated_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_motion(f, overlay_base() + StillAnimatedOverlay::kMotions);
}

// still_animated_start_entry: the kind's one step entry.
GAME_FUNC(0x80516F5C, 0x58, still_animated_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_entry_and_pose(f, f.arg_u32(0), f.rd<uint32_t>(overlay_base() + StillAnimatedOverlay::kEntry));
}

// Set mode: r5 = mode.
GAME_FUNC(0x80516FB4, 0x5C, still_animated_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_state<still_animated_set_motion, still_animated_start_entry>(
        f, overlay_base() + StillAnimatedOverlay::kStateTable, ModeTableKind::kFacing);
}
