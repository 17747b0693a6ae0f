// The inert kind: its objects live entirely under the object system's
// defaults, so its init has nothing to set.
#define GAME_SECTION_ROM 0xB96AC0u
#define GAME_SECTION_RAM 0x80436860u
#include "game/function.h"

GAME_OVERLAY_SECTION(0x20);

// Entry (offset 0): the init for every kind code.
GAME_FUNC(0x80436860, 0x10) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<func_80436870>());
}

// func_80436870(object): init; leaves the object as the object system made it.
GAME_FUNC(0x80436870, 0x10) {}
