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

// counting_table_kind_entry: entry (offset 0): the init for every kind code.
GAME_FUNC(0x80433830, 0x10, counting_table_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<counting_table_kind_init>());
}

// counting_table_kind_count(object): counts the kind word 0..256, then from 0 again.
GAME_FUNC(0x80433840, 0x20, counting_table_kind_count) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t next = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, next > TableKindOverlayB93A90::kCounterLimit ? 0 : next);
}

// counting_table_kind_init(object): init.
GAME_FUNC(0x80433860, 0x54, counting_table_kind_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_table_kind(f, o, overlay_base() + TableKindOverlayB93A90::kGfxRecord);
    f.call<counting_table_kind_set_state>(o, 1, 0, 0);
    f.set(game::ObjectRun::change_flag, 1);
}

// counting_table_kind_set_state: counting_table_kind_set_state(object, state, sub-state, motion set).
GAME_FUNC(0x804338B4, 0x64, counting_table_kind_set_state) {
    Frame f(rdram, ctx);
    set_table_state<counting_table_kind_set_motion, counting_table_kind_start_entry>(
        f, overlay_base() + TableKindOverlayB93A90::kRoutines, TableKindOverlayB93A90::kRoutineRow);
}

// counting_table_kind_set_motion: counting_table_kind_set_motion(object, motion set).
GAME_FUNC(0x80433918, 0x5C, counting_table_kind_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + TableKindOverlayB93A90::kMotions);
}

// counting_table_kind_start_entry(object): the state entry.
GAME_FUNC(0x80433974, 0x7C, counting_table_kind_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry(f, overlay_base() + TableKindOverlayB93A90::kEntries);
}
