// game/include/game/records/object_list_set.h
// The object lists (ObjListSet) with their slot arrays, the 100 main object
// records, and the globals of the per-frame object run.
#pragma once

#include "game/record.h"
#include "game/records/object_list.h"

namespace game {

// GameGlobals +0x958. The tables of current lists, pool registries and
// category groups are indexed by the play index (GameGlobals +0x3EC); only
// entry 0 is set up.
struct ObjListSet {
    static constexpr uint32_t kAddress = 0x800F87F8;
    static constexpr uint32_t kCategoryCount = 4;
    static constexpr uint32_t kCategoryGroupSize = 80;  // play-index stride of the category lists
    // Slots of the current list: the player's, then two preferred and the
    // ordinary ones (a 119th ordinary object gets ObjList::kNone).
    static constexpr int16_t kPlayerSlot = 5, kFirstFreeSlot = 6, kSecondFreeSlot = 7;
    static constexpr int16_t kFirstOrdinarySlot = 8, kLastOrdinarySlot = 123;
    static constexpr int16_t kMapSlot = 1;  // the stage's map object, whose tile layer the collision code reads

    static constexpr Field<uint32_t> pass_routine{0x00};  // the object pass, called with the set
    static constexpr Embedded<ObjList> free_records{0x04};
    static constexpr Field<uint32_t> current{0x18};  // entry [play index] of current_lists
    static constexpr Embedded<ObjList> current_lists{0x1C};
    static constexpr Field<uint32_t> player{0x30};      // kind 0x4001, 0 when none
    static constexpr Embedded<ObjList> pending{0x34};   // list state 1
    static constexpr Embedded<ObjList> detached{0x48};  // list state 4
    static constexpr Embedded<ObjList> released{0x5C};  // list state 3
    static constexpr Embedded<ObjList> draw{0x70};      // every listed object and its descendants, sorted
    static constexpr Field<uint32_t> pools{0x84};       // entry [play index] of pool_registries
    static constexpr Embedded<ObjList> pool_registries{0x88};
    // Heads 0-3: 0 contact seekers, 1 contact targets, 2 carriers, 3 riders.
    static constexpr ArrayField<uint32_t, 4> category_heads{0x9C};
    static constexpr ArrayField<ObjList, 4, ObjList::kSize> category_lists{0xAC};
    static constexpr Embedded<ObjList> parked{0xFC};
};

// The slot arrays of the set's lists (index 0 of each table).
struct ObjListSlots {
    static constexpr int16_t kCapacity = 150, kParkedCapacity = 10;
    static constexpr GlobalArray<uint32_t, 100> free_records{0x800D8158};
    static constexpr GlobalArray<uint32_t, 150> current{0x800D82E8};
    static constexpr GlobalArray<uint32_t, 600> categories{0x800D8540};  // list k from [150 k]
    static constexpr GlobalArray<uint32_t, 150> pending{0x800D8EA0};
    static constexpr GlobalArray<uint32_t, 150> detached{0x800D90F8};
    static constexpr GlobalArray<uint32_t, 150> released{0x800D9350};
    static constexpr GlobalArray<uint32_t, 150> draw{0x800D95A8};
    static constexpr GlobalArray<uint32_t, 150> pool_registry{0x800D9800};
    static constexpr GlobalArray<uint32_t, 10> parked{0x800D9A58};
};

// The main records: record i is in slot i of the free-record list while
// it is free.
struct ObjectRecords {
    static constexpr uint32_t kCount = 100;
    static constexpr uint32_t kAddress = 0x800C88E0;      // record i at kAddress + GameObject::kSize * i
    static constexpr Global<int16_t> in_use{0x800A055C};  // the free-record list's counter
    // Non-zero: new objects get the default release hook, else the idle
    // routine.
    static constexpr Global<uint32_t> default_release_hook{0x800A6EB8};
};

struct ObjectRun {
    // Set whenever an object leaves a list slot or a slot is reused;
    // cleared once the draw list is rebuilt.
    static constexpr Global<uint8_t> change_flag{0x800D8150};
    static constexpr Global<uint32_t> phase_result{0x800D8154};  // of the last phase handler
    static constexpr Global<uint32_t> phase{0x800A0550};
    static constexpr GlobalArray<uint32_t, 2> phase_handlers{0x800A0554};
    // Routine pairs of the object pass, chosen by whether GameGlobals +5 is
    // set: one run parents first, one children first.
    static constexpr GlobalArray<uint32_t, 2> parent_first_routines{0x800A0540};
    static constexpr GlobalArray<uint32_t, 2> children_first_routines{0x800A0548};
};

}  // namespace game
