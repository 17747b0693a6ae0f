// Resource sets: the object kinds whose code and data are in memory for the
// scene. A build lists the kind ids the scene needs, drops those already
// in the set, loads a fresh kind record for each of the rest, sorts the set
// by kind id and asks every new kind for its entry routine; lookups are a
// binary search, and a purge discards the kinds no object keeps.
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_stops.h"
#include "game/records/resource_set.h"
#include "game/records/stage.h"
#include "game/records/stage_rooms.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

uint32_t current_set(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::resource_set); }
uint32_t slot_of(uint32_t set, uint32_t i) { return ResourceSet::slots.at(set, i); }
uint16_t kind_of(const Frame& f, uint32_t desc) { return f.get(desc, ObjKindDesc::kind_id); }

}  // namespace
}  // namespace game::objects

// resource_set_find_slot: binary search of the current set by kind id: the slot, or 0.
GAME_FUNC(0x80051100, 0x94, resource_set_find_slot) {
    Frame f(rdram, ctx);
    const uint16_t id = static_cast<uint16_t>(f.arg_u32(0));
    const uint32_t set = current_set(f);
    int32_t lo = 0, hi = static_cast<int32_t>(f.get(set, ResourceSet::count)) - 1;
    while (lo < hi) {
        const int32_t mid = (lo + hi) >> 1;
        const uint32_t desc = f.rd<uint32_t>(slot_of(set, static_cast<uint32_t>(mid)));
        // A purge leaves holes until the next build packs the set again; the
        // console read the id through the null slot.
        if (desc == 0) return f.ret(0);
        if (kind_of(f, desc) < id) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // An empty set has no slot to compare: nothing is found.
    if (hi < 0) return f.ret(0);
    const uint32_t slot = slot_of(set, static_cast<uint32_t>(lo));
    const uint32_t desc = f.rd<uint32_t>(slot);
    f.ret(desc != 0 && kind_of(f, desc) == id ? slot : 0u);
}

GAME_FUNC(0x80051194, 0x6C, resource_set_kind_desc) {
    Frame f(rdram, ctx);
    const uint16_t id = static_cast<uint16_t>(f.arg_u32(0));
    if (id == ObjKindDesc::kNoKind) stop(f, ResourceSetStops::kLookupNoKind);
    const uint32_t slot = U32(f.call<resource_set_find_slot>(static_cast<uint32_t>(id)));
    if (slot == 0) stop(f, ResourceSetStops::kLookupNotInSet);
    f.ret(f.rd<uint32_t>(slot));
}

GAME_FUNC(0x80051200, 0x58, resource_set_contains) {
    Frame f(rdram, ctx);
    const uint16_t id = static_cast<uint16_t>(f.arg_u32(0));
    const uint32_t set = current_set(f);
    uint32_t live = f.get(set, ResourceSet::count);
    for (uint32_t i = 0; i < ResourceSet::kSlotCount && live > 0; i++) {
        const uint32_t desc = f.rd<uint32_t>(slot_of(set, i));
        if (desc == 0) continue;
        if (kind_of(f, desc) == id) return f.ret(1);
        live--;
    }
    f.ret(0);
}

GAME_FUNC(0x80051258, 0xF0, id_array_contains) {
    Frame f(rdram, ctx);
    const uint32_t ids = f.arg_u32(0);
    const int32_t count = f.arg_s32(1);
    const uint16_t id = static_cast<uint16_t>(f.arg_u32(2));
    for (int32_t i = 0; i < count; i++) {
        if (f.rd<uint16_t>(ids + 2u * static_cast<uint32_t>(i)) == id) return f.ret(1);
    }
    f.ret(0);
}

GAME_FUNC(0x80051348, 0x20, load_list_start) {
    Frame f(rdram, ctx);
    const uint32_t base = f.arg_u32(0);
    f.set(LoadList::count, 0);
    f.set(LoadList::base, base);
    f.set(LoadList::cursor, base);
}

GAME_FUNC(0x80051368, 0x90, load_list_add) {
    Frame f(rdram, ctx);
    const uint16_t id = static_cast<uint16_t>(f.arg_u32(0));
    if (id == LoadList::kNoId || f.call<resource_set_contains>(static_cast<uint32_t>(id)) != 0 ||
        f.call<id_array_contains>(f.get(LoadList::base), f.get(LoadList::count), static_cast<uint32_t>(id)) != 0) {
        return f.ret(0);
    }
    // The list in the builder's frame has room for every id the kind table
    // could name; one past it would write over the builder's own words.
    if (f.get(LoadList::count) >= static_cast<int32_t>(LoadList::kEntries)) return f.ret(0);
    const uint32_t cursor = f.get(LoadList::cursor);
    f.wr<uint16_t>(cursor, id);
    f.set(LoadList::cursor, cursor + 2);
    f.set(LoadList::count, f.get(LoadList::count) + 1);
    f.ret(1);
}

GAME_FUNC(0x800513F8, 0x20, load_list_add_object) {
    Frame f(rdram, ctx);
    f.ret(f.call<load_list_add>(static_cast<uint32_t>(f.get(f.arg_u32(0), GameObject::kind_code))));
}

// load_list_fill_scene: the kinds a scene needs: its placements, its fixed ids and the objects of
// the room it starts in with their descendants.
GAME_FUNC(0x80051418, 0xEC, load_list_fill_scene) {
    Frame f(rdram, ctx);
    const uint32_t base = f.arg_u32(0), head = f.arg_u32(1), room = f.arg_u32(2);
    f.call<load_list_start>(base);
    const uint32_t placements = f.rd<uint32_t>(f.get(head, StageDescHead::lists));
    const int16_t n = f.get(placements, StagePlacementList::count);
    const uint32_t entries = f.get(placements, StagePlacementList::placements);
    for (int16_t i = 0; i < n; i++) {
        const uint16_t kind = f.get(entries + StagePlacement::kSize * static_cast<uint32_t>(i), StagePlacement::kind);
        if (kind != StagePlacement::kNone) f.call<load_list_add>(static_cast<uint32_t>(kind));
    }
    for (uint32_t p = f.get(head, StageDescHead::kind_ids); f.rd<uint16_t>(p) != LoadList::kNoId; p += 2) {
        f.call<load_list_add>(static_cast<uint32_t>(f.rd<uint16_t>(p)));
    }
    if (room != 0) {
        const uint32_t list = StageRoom::list.at(room);
        const uint32_t slots = f.get(list, ObjList::slots);
        const int16_t count = f.get(list, ObjList::count);
        for (int16_t i = 0; i < count; i++) {
            const uint32_t o = f.rd<uint32_t>(slots + 4u * static_cast<uint32_t>(i));
            f.call<object_tree_walk_pre>(o, function_address<load_list_add_object>);
        }
    }
    f.ret(f.get(LoadList::count));
}

// resource_set_records_add: fresh kind records in the set's empty slots.
GAME_FUNC(0x80050F2C, 0xA0, resource_set_records_add) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    int32_t n = f.arg_s32(1);
    for (uint32_t i = 0; i < ResourceSet::kSlotCount && n > 0; i++) {
        const uint32_t slot = slot_of(set, i);
        if (f.rd<uint32_t>(slot) != 0) continue;
        const uint32_t desc = U32(f.call<kind_desc_alloc>());
        f.wr<uint32_t>(slot, desc);
        if (desc == 0) return f.ret(0);
        f.set(set, ResourceSet::count, f.get(set, ResourceSet::count) + 1);
        n--;
    }
    f.ret(1);
}

// resource_set_sort: insertion sort by kind id of the set's records, packed to the front.
GAME_FUNC(0x80050FCC, 0x134, resource_set_sort) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint32_t count = f.get(set, ResourceSet::count);
    uint32_t moved[ResourceSet::kSlotCount];
    uint32_t n = 0;
    for (uint32_t i = 0; i < ResourceSet::kSlotCount && n < count; i++) {
        const uint32_t slot = slot_of(set, i);
        const uint32_t desc = f.rd<uint32_t>(slot);
        if (desc == 0) continue;
        moved[n++] = desc;
        f.wr<uint32_t>(slot, 0u);
    }
    for (uint32_t i = 1; i < n; i++) {
        const uint32_t d = moved[i];
        const uint16_t key = kind_of(f, d);
        uint32_t j = i;
        for (; j > 0 && kind_of(f, moved[j - 1]) > key; j--) moved[j] = moved[j - 1];
        moved[j] = d;
    }
    for (uint32_t i = 0; i < n; i++) f.wr<uint32_t>(slot_of(set, i), moved[i]);
}

// resource_set_ids_assign: ids for the records that have none yet; each is loaded.
GAME_FUNC(0x80051838, 0xC0, resource_set_ids_assign) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0), ids = f.arg_u32(1);
    const int32_t n = f.arg_s32(2);
    int32_t given = 0;
    for (uint32_t i = 0; i < ResourceSet::kSlotCount && given < n; i++) {
        const uint32_t desc = f.rd<uint32_t>(slot_of(set, i));
        if (desc == 0) break;
        if (kind_of(f, desc) != ObjKindDesc::kNoKind) continue;
        f.call<kind_desc_load>(desc, static_cast<uint32_t>(f.rd<uint16_t>(ids + 2u * static_cast<uint32_t>(given))));
        given++;
    }
    f.ret(given);
}

// resource_set_entries_get: entry routines of the records that have none yet.
GAME_FUNC(0x800518F8, 0xC8, resource_set_entries_get) {
    Frame f(rdram, ctx);
    const uint32_t first = f.arg_u32(0);
    int32_t n = f.arg_s32(1);
    for (uint32_t i = 0; i < ResourceSet::kSlotCount && n > 0; i++) {
        const uint32_t desc = f.rd<uint32_t>(first + 4 * i);
        if (desc == 0 || f.get(desc, ObjKindDesc::entry) != 0) continue;
        const uint32_t entry = U32(f.call<kind_entry_routine_get>(desc, static_cast<uint32_t>(kind_of(f, desc))));
        f.set(desc, ObjKindDesc::entry, entry);
        if (entry == 0) stop(f, ResourceSetStops::kNoEntryRoutine);
        n--;
    }
    if (n > 0) stop(f, ResourceSetStops::kEntriesOutOfSlots);
}

GAME_FUNC(0x800519C0, 0x100, resource_set_build) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), scene = f.arg_u32(1), scene_data = f.arg_u32(2);
    const uint32_t set = f.rd<uint32_t>(holder);
    const ZadoveStackFrame local(ctx, LoadList::kEntries * 2);
    const uint32_t list = local.addr();
    for (uint32_t i = 0; i < LoadList::kEntries; i++) f.wr<uint16_t>(list + 2 * i, LoadList::kNoId);
    // The scene record's head starts behind its first word.
    const int32_t n = static_cast<int32_t>(
        f.call<load_list_fill_scene>(list, scene + 4, f.get(scene_data, StageRoomSet::current_room)));
    if (n > static_cast<int32_t>(ResourceSet::kMaxNewKinds)) stop(f, ResourceSetStops::kTooManyNewKinds);
    if (f.call<resource_set_records_add>(set, n) == 0) stop(f, ResourceSetStops::kNoRecordMemory);
    const int32_t given = static_cast<int32_t>(f.call<resource_set_ids_assign>(set, list, n));
    f.call<resource_set_sort>(set);
    f.call<overlay_registry_clear>();
    f.call<resource_set_entries_get>(ResourceSet::slots.at(set), given);
    f.call<overlay_registry_count_read>();
    f.ret(1);
}

// resource_set_each_unkept: routine(slot) for every live record no object keeps: the new count.
GAME_FUNC(0x80051AC0, 0x88, resource_set_each_unkept) {
    Frame f(rdram, ctx);
    const uint32_t routine = f.arg_u32(0), first = f.arg_u32(1);
    int32_t count = f.arg_s32(2);
    int32_t live = count;
    for (uint32_t i = 0; i < ResourceSet::kSlotCount && live > 0; i++) {
        const uint32_t slot = first + 4 * i;
        const uint32_t desc = f.rd<uint32_t>(slot);
        if (desc == 0) continue;
        live--;
        if (f.get(desc, ObjKindDesc::kept) != 0) continue;
        f.call_addr(routine, slot);
        count--;
    }
    f.ret(count);
}

GAME_FUNC(0x80051BAC, 0x3C, resource_set_kind_discard) {
    Frame f(rdram, ctx);
    const uint32_t slot = U32(f.call<resource_set_find_slot>(f.arg_u32(0) & 0xFFFF));
    if (slot != 0 && f.rd<uint32_t>(slot) != 0) f.call<kind_desc_discard>(slot);
}

// Purge: the kinds no object keeps leave the set.
GAME_FUNC(0x80051BE8, 0x3C, resource_set_purge) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const gpr left = f.call<resource_set_each_unkept>(function_address<kind_desc_discard>, ResourceSet::slots.at(set),
                                                      static_cast<uint32_t>(f.get(set, ResourceSet::count)));
    f.set(set, ResourceSet::count, static_cast<uint8_t>(left));
}

// A fresh start: the 668 bytes from the holder (its word and the set
// behind it, when the holder is the globals' own word) are cleared, and the
// set of the play index becomes current. The console clears from the
// holder whatever the play index is, so set 0 is the one cleared.
GAME_FUNC(0x80051C24, 0x5C, resource_set_reset) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    fill_words(rdram, holder, 0, (4 + ResourceSet::kSize) / 4);
    const uint32_t index = static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::play_index));
    f.set(GameGlobals::kAddress, GameGlobals::resource_set,
          GameGlobals::resource_sets.at(GameGlobals::kAddress, index));
}
