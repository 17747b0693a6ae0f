// Console memory with the game's main section callable by address, the
// object lists set up as at start-up, and small builders for records.
#pragma once

#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/heap_block.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_pool.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace objects_test {

using game::GameGlobals;
using game::GameHeap;
using game::GameObject;
using game::HeapBlockHeader;
using game::HeapReport;
using game::ObjectRecords;
using game::ObjectRun;
using game::ObjId;
using game::ObjKindDesc;
using game::ObjList;
using game::ObjListSet;
using game::ObjPool;
using game::ObjPoolElement;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;

class ObjectsTest : public zadove::test::GameTest {
protected:
    void set_up_lists() {
        caller.call(object_lists_setup, ObjListSet::kAddress);
        caller.call(free_records_refill, ObjListSet::free_records.at(ObjListSet::kAddress));
    }

    // A blank record at addr with the given id.
    uint32_t object(uint32_t addr, uint32_t id) {
        caller.call(object_record_blank, addr);
        put(addr, GameObject::id, id);
        return addr;
    }

    template <class... A>
    uint32_t run(zadove_func_ptr fn, A... a) {
        return call_u32(fn, a...);
    }

    uint32_t current() { return get(ObjListSet::kAddress, ObjListSet::current); }
    uint32_t slot(uint32_t list, int i) { return mem().read<uint32_t>(get(list, ObjList::slots) + 4 * i); }
    int16_t count(uint32_t list) { return get(list, ObjList::count); }
};

inline uint32_t fbits(float f) { return zadove_float_to_bits(f); }

}  // namespace objects_test
