// The pooled step effect: made through its service slot in the overlay's
// own pool, it plays the step entry its descriptor names and goes when it
// leaves the screen or its step says the sequence is over.
#define GAME_SECTION_ROM 0xDF5E90u
#define GAME_SECTION_RAM 0x806D9710u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/pooled_step_effect.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using Data = game::PooledStepEffectOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// Entry: the pool (registered once, so that a later entry keeps its live
// effects), the service unless the slot is taken, and the kind's init.
GAME_FUNC(0x806D9710, 0x60, pooled_step_effect_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service(
        f, overlay_base() + Data::kPool, overlay_base() + Data::kPoolStorage, Data::kPoolElements, Data::kServiceSlot,
        game::address_of<pooled_step_effect_service_make>(), game::address_of<pooled_step_effect_init>());
}

// Init: shown, the default motion, and the running state with the facing
// its maker left.
GAME_FUNC(0x806D9770, 0x4C, pooled_step_effect_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::init_table_kind(f, o, overlay_base() + Data::kGraphics);
    f.call<pooled_step_effect_set_state>(o, Data::kModeRunning, Data::kSubRunning, f.get(o, GameObject::pose));
}

// Step runner: r2 = the step routine's answer, 0 without one.
GAME_FUNC(0x806D97BC, 0x5C, pooled_step_effect_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// (object, facing): the sub-state's motion descriptor for the facing.
GAME_FUNC(0x806D9818, 0x5C, pooled_step_effect_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kMotions);
}

// The step entry the descriptor names, its start routine and its pose.
GAME_FUNC(0x806D9874, 0x78, pooled_step_effect_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + Data::kEntries);
}

// r2 = 1 when it left the screen and was released.
GAME_FUNC(0x806D98EC, 0x3C, pooled_step_effect_release_off_screen) {
    Frame f(rdram, ctx);
    game::kinds::release_when_off_screen(f);
}

// Per frame: gone off screen, else the step, and gone at its end.
GAME_FUNC(0x806D9928, 0x44, pooled_step_effect_state_play) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<pooled_step_effect_release_off_screen>(o) != 0) return;
    if (static_cast<int32_t>(f.call<pooled_step_effect_run_step>(o)) == Data::kEnded) f.call<object_tree_release>(o);
}

// (object, mode, sub-state, facing).
GAME_FUNC(0x806D996C, 0x64, pooled_step_effect_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<pooled_step_effect_set_motion, pooled_step_effect_start_entry>(
        f, overlay_base() + Data::kStateTable, Data::kStateRow);
}

// Service: r4 = position (3 x f32), r5 = scale (3 x f32); r2 = the new
// effect, listed, or 0 when no instance number or pool element is free.
GAME_FUNC(0x806D99D0, 0xF0, pooled_step_effect_service_make) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), scale = f.arg_u32(1);
    const uint32_t o = game::kinds::make_pooled(f, overlay_base() + Data::kPool, Data::kKind, 0, position);
    if (o == 0) return f.ret(0);
    game::kinds::set_scale_from(f, o, scale);
    f.call<object_pending_add>(o);
    f.ret(o);
}
