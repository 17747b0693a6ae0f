// A display kind that stands: it sets itself up, skipped by the display
// step, and does nothing each frame.
#define GAME_SECTION_ROM 0xCB54D0u
#define GAME_SECTION_RAM 0x8057ED40u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/static_display.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using Data = game::StaticDisplayOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// Entry: every kind id gets the one init.
GAME_FUNC(0x8057ED40, 0x10, static_display_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<static_display_init>());
}

// Init: skipped by the display step, its display data, mode 1.
GAME_FUNC(0x8057ED50, 0x40, static_display_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kDrawFlags);
    f.call<static_display_set_mode>(o, Data::kMode);
    f.set(game::ObjectRun::change_flag, 1);
}

// State: nothing.
GAME_FUNC(0x8057ED90, 0x8, static_display_state_stand) {}

// Mode setter: r5 = mode (a byte); its routine.
GAME_FUNC(0x8057ED98, 0x28, static_display_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_routine(f, f.arg_u32(0), f.arg_u32(1), overlay_base() + Data::kStateTable);
}
