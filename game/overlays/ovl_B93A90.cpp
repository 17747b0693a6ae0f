// A table-driven kind with a frame counter: its states, motions and frames
// lie in the overlay's data; the init enters state 1 and marks the lists
// changed.
#define GAME_SECTION_ROM 0xB93A90u
#define GAME_SECTION_RAM 0x80433830u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "game/records/table_kind_overlays.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::TableKindOverlayB93A90;
using namespace game::kinds;

GAME_OVERLAY_SECTION(TableKindOverlayB93A90::kCodeSize);

// Entry (offset 0): the init for every kind code.
GAME_FUNC(0x80433830, 0x10) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<func_80433860>());
}

// func_80433840(object): counts the kind word 0..256, then from 0 again.
GAME_FUNC(0x80433840, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t next = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, next > TableKindOverlayB93A90::kCounterLimit ? 0 : next);
}

// func_80433860(object): init.
GAME_FUNC(0x80433860, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_table_kind(f, o, overlay_base() + TableKindOverlayB93A90::kGfxRecord);
    f.call<func_804338B4>(o, 1, 0, 0);
    f.set(game::ObjectRun::change_flag, 1);
}

// func_804338B4(object, state, sub-state, motion set).
GAME_FUNC(0x804338B4, 0x64) {
    Frame f(rdram, ctx);
    set_table_state<func_80433918, func_80433974>(f, overlay_base() + TableKindOverlayB93A90::kRoutines,
                                                  TableKindOverlayB93A90::kRoutineRow);
}

// func_80433918(object, motion set).
GAME_FUNC(0x80433918, 0x5C) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + TableKindOverlayB93A90::kMotions);
}

// func_80433974(object): the state entry.
GAME_FUNC(0x80433974, 0x7C) {
    Frame f(rdram, ctx);
    start_table_entry(f, overlay_base() + TableKindOverlayB93A90::kEntries);
}
