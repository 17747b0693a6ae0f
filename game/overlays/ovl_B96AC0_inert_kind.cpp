// The inert kind: its objects live entirely under the object system's
// defaults, so its init has nothing to set.
#define GAME_SECTION_ROM 0xB96AC0u
#define GAME_SECTION_RAM 0x80436860u
#include "game/function.h"
#include "game/records/inert_kind.h"

GAME_OVERLAY_SECTION(game::InertKindOverlay::kCodeSize);

// inert_kind_entry: entry (offset 0): the init for every kind code.
GAME_FUNC(0x80436860, 0x10, inert_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<inert_kind_init>());
}

// inert_kind_init(object): init; leaves the object as the object system made it.
GAME_FUNC(0x80436870, 0x10, inert_kind_init) {}
