// A table-driven kind: its states, motions and frames lie in the overlay's
// data; the code enters state 1 and places the object by its spawn point.
#define GAME_SECTION_ROM 0xB89D50u
#define GAME_SECTION_RAM 0x80429AD0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/table_kind_overlays.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::TableKindOverlayB89D50;
using namespace game::kinds;

GAME_OVERLAY_SECTION(TableKindOverlayB89D50::kCodeSize);

namespace {
constexpr uint32_t kFirstState = 1, kFirstSubState = 1;
constexpr float kSpawnShiftX = -8.0f, kSpawnShiftY = 4.0f;
}  // namespace

// offset_table_kind_entry: entry (offset 0): the init for every kind code.
GAME_FUNC(0x80429AD0, 0x10, offset_table_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<offset_table_kind_init>());
}

// offset_table_kind_init(object): init.
GAME_FUNC(0x80429AE0, 0x88, offset_table_kind_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_table_kind(f, o, overlay_base() + TableKindOverlayB89D50::kGfxRecord);
    f.call<offset_table_kind_set_state>(o, kFirstState, kFirstSubState,
                                        static_cast<uint32_t>(f.get(o, GameObject::pose)));
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + kSpawnShiftX);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + kSpawnShiftY);
    f.set(o, GameObject::local_pos[2], f.rd<float>(overlay_base() + TableKindOverlayB89D50::kLocalZ));
}

// offset_table_kind_set_motion: offset_table_kind_set_motion(object, motion set).
GAME_FUNC(0x80429B68, 0x5C, offset_table_kind_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + TableKindOverlayB89D50::kMotions);
}

// offset_table_kind_start_entry(object): the state entry.
GAME_FUNC(0x80429BC4, 0x78, offset_table_kind_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry(f, overlay_base() + TableKindOverlayB89D50::kEntries);
}

// offset_table_kind_idle: a routine that does nothing, for tables that need one.
GAME_FUNC(0x80429C3C, 0x8, offset_table_kind_idle) {}

// offset_table_kind_set_state: offset_table_kind_set_state(object, state, sub-state, motion set).
GAME_FUNC(0x80429C44, 0xC4, offset_table_kind_set_state) {
    Frame f(rdram, ctx);
    set_table_state<offset_table_kind_set_motion, offset_table_kind_start_entry>(
        f, overlay_base() + TableKindOverlayB89D50::kRoutines, TableKindOverlayB89D50::kRoutineRow);
}
