// The shared step clock: an unseen object that counts the steps 0-27, each
// as long as the overlay's duration table says, in a word it publishes for
// the kinds that move in step. It counts only while there is a player.
#define GAME_SECTION_ROM 0xE8C3A0u
#define GAME_SECTION_RAM 0x8078CEA0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/step_clock.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using Data = game::StepClockOverlay;
using Work = game::StepClockWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

int32_t duration(const game::Frame& f, int32_t step) {
    return f.rd<int32_t>(overlay_base() + Data::kDurations + 4u * static_cast<uint32_t>(step));
}

}  // namespace

// Entry: the counter published and started at step 0; the one init.
GAME_FUNC(0x8078CEA0, 0x28, step_clock_entry) {
    Frame f(rdram, ctx);
    const uint32_t counter = overlay_base() + Data::kCounter;
    f.set(GameGlobals::kAddress, GameGlobals::step_clock, counter);
    f.wr<int32_t>(counter, 0);
    f.ret(game::address_of<step_clock_init>());
}

// Per-frame: with a player, the step's frames run down, then the next step
// (after 27 step 0) and its duration. Only zero ends a step.
GAME_FUNC(0x8078CEC8, 0x94, step_clock_state_count) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (game::player(f) == 0) return;
    const uint32_t w = game::work_of(f, o);
    int32_t left = f.get(w, Work::frames_left);
    if (left != 0) {
        f.set(w, Work::frames_left, --left);
        if (left != 0) return;
    }
    const uint32_t counter = f.get(GameGlobals::kAddress, GameGlobals::step_clock);
    int32_t step = f.rd<int32_t>(counter) + 1;
    if (step > Data::kLastStep) step = 0;
    f.wr<int32_t>(counter, step);
    f.set(w, Work::frames_left, duration(f, step));
}

// Init: its work (or, without it, the object goes), unseen, the first
// step's frames, mode 1.
GAME_FUNC(0x8078CF5C, 0x8C, step_clock_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(w, Work::frames_left, duration(f, 0));
    f.call<step_clock_set_state>(o, uint32_t{Data::kMode}, 0u);
}

// (object, mode, sub-state): one table word per mode + sub-state.
GAME_FUNC(0x8078CFE8, 0x38, step_clock_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kStateTable);
}
