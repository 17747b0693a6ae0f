// Fixed pointer lists and the category lists over them.
#include "object_lists_fixture.h"

#include "game/records/game_globals.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/tile_grid.h"

namespace objects_test {
namespace {

constexpr uint32_t kListFile = 0x800B0B60;  // the name of the lists' source file
constexpr uint32_t kList = 0x80100000;
constexpr uint32_t kSlots = 0x80100100;
constexpr uint32_t kItemA = 0x80200000, kItemB = 0x80200400, kItemC = 0x80200800;

// The constructor makes no list: a test calls make() with the capacity it needs, and one that
// leaves it out works on a header without slots.
class ListsTest : public ObjectsTest {
protected:
    void make(int16_t capacity) { caller.call(pointer_list_init, kList, kSlots, capacity); }
    uint32_t at(int i) { return mem().read<uint32_t>(kSlots + 4 * i); }
};

TEST_F(ListsTest, PuttingIntoAVacatedSlotKeepsTheCount) {
    make(4);
    EXPECT_EQ(run(pointer_list_put, kList, 2, kItemA), 1u);
    EXPECT_EQ(count(kList), 1);
    // The mark is written straight into the slot, past the list's routines, so the count is still
    // 1 for kItemA alone. Through the routines a marked slot stays in the count, which is why
    // filling it adds nothing.
    mem().write<uint32_t>(kSlots + 4, ObjList::kVacated);
    EXPECT_EQ(run(pointer_list_put, kList, 1, kItemB), 1u);
    EXPECT_EQ(count(kList), 1) << "the vacated mark was already counted";
    // Each pair is refused for a reason of its own: slot 2 is taken, 4 is one past the last index,
    // and slot 0 is free but the item is null or out of range.
    for (auto [index, item] : {std::pair<int, uint32_t>{2, kItemC}, {4, kItemC}, {0, 0u}, {0, 0x81200000u}}) {
        EXPECT_EQ(run(pointer_list_put, kList, index, item), 0u) << index;
    }
    EXPECT_EQ(run(pointer_list_take, kList, 2), kItemA);
    EXPECT_EQ(at(2), 0u);
}

// Enqueue returns the slot it used. With three slots, A goes to 0 and B to 1, the dequeue moves
// the read cursor to 1, C goes to 2, and the next A wraps to 0, leaving the write cursor at 1.
TEST_F(ListsTest, RingFullEmptyAndWalkOrder) {
    make(3);
    EXPECT_EQ(run(pointer_list_dequeue, kList), 0u);
    EXPECT_EQ(run(pointer_list_enqueue, kList, kItemA), 0u);
    EXPECT_EQ(run(pointer_list_enqueue, kList, kItemB), 1u);
    EXPECT_EQ(run(pointer_list_dequeue, kList), kItemA);
    EXPECT_EQ(run(pointer_list_enqueue, kList, kItemC), 2u);
    EXPECT_EQ(run(pointer_list_enqueue, kList, kItemA), 0u) << "the write cursor wraps";
    MemoryWatch watch;
    // Slot 0 is a valid result, so a refusal needs a value of its own; it is compared as a signed
    // 16-bit number.
    EXPECT_EQ(static_cast<int16_t>(caller.call(pointer_list_enqueue, kList, kItemB)), ObjList::kNone);
    EXPECT_TRUE(watch.unchanged_outside_allowed());

    // Full ring, read = write = 1: from the read cursor to the end, then 0.
    ASSERT_EQ(get(kList, ObjList::read), 1);
    // Equal cursors also describe a ring emptied by dequeues, so the cursors alone cannot tell
    // full from empty; the count can.
    ASSERT_EQ(get(kList, ObjList::write), 1);
    FakeFunction& visit = fake(0x80300000, "visit");
    // The walk hands its last argument, 7, on to the visitor as the second argument.
    caller.call(pointer_list_ring_walk, kList, 0x80300000u, 7u);
    ASSERT_EQ(visit.call_count(), 3u);
    EXPECT_EQ(visit.calls()[0].arg(0), kItemB);
    EXPECT_EQ(visit.calls()[1].arg(0), kItemC);
    EXPECT_EQ(visit.calls()[2].arg(0), kItemA);
    EXPECT_EQ(visit.calls()[2].arg(1), 7u);

    // The write cursor stands at 1, so the last enqueued item is the one in slot 0, while the
    // oldest, kItemB, stays at the read cursor.
    EXPECT_EQ(run(pointer_list_take_last, kList), kItemA) << "take back the last enqueued";
    EXPECT_EQ(count(kList), 2);
}

TEST_F(ListsTest, AListWithoutSlotsRefusesAnAdd) {
    // A header that was never given an array: nothing may be stored at 0.
    MemoryWatch watch;
    EXPECT_EQ(static_cast<int16_t>(caller.call(pointer_list_enqueue, kList, kItemA)), ObjList::kNone);
    EXPECT_EQ(run(pointer_list_put, kList, 0, kItemA), 0u);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(ListsTest, EnqueueOfAnUncachedItemStops) {
    make(2);
    // Enqueue hangs up on such an address, where pointer_list_put just returns 0 for a bad item.
    EXPECT_HUNG_UP(caller.call(pointer_list_enqueue, kList, 0x80000000u | 0x01000000u), kListFile, 214);
}

TEST_F(ListsTest, CompactionClearsVacatedMarks) {
    make(6);
    mem().write_words(kSlots, {kItemA, 1, 0, 1, kItemB, 0});
    // The count covers two items and two vacated marks, so clearing the marks brings it down to 2.
    put(kList, ObjList::count, 4);
    caller.call(pointer_list_compact, kList);
    EXPECT_EQ(count(kList), 2);
    for (int i = 0; i < 6; i++) EXPECT_NE(at(i), 1u);
    // Items are not moved together: kItemB keeps slot 4, so an index held elsewhere still finds
    // it.
    EXPECT_EQ(at(4), kItemB);
}

TEST_F(ListsTest, CounterStep) {
    struct Case {
        int16_t start, limit;
        uint32_t hold;
        int16_t after;
        uint32_t result;
    };
    constexpr uint32_t kCounter = 0x80100400;
    // With a limit of 5, 3 steps to 4 and returns 0. From 4 the next step would reach the limit,
    // so the result is 1, and hold decides whether the counter stays at 4 or goes back to 0.
    for (Case c : {Case{3, 5, 0, 4, 0}, Case{4, 5, 1, 4, 1}, Case{4, 5, 0, 0, 1}}) {
        mem().write<int16_t>(kCounter, c.start);
        EXPECT_EQ(run(counter_step_up, kCounter, c.limit, c.hold), c.result);
        EXPECT_EQ(mem().read<int16_t>(kCounter), c.after);
    }
}

TEST_F(ListsTest, SharedIteratorYieldsItemsInIndexOrder) {
    make(5);
    mem().write_words(kSlots, {0, kItemA, 1, kItemB, 0});
    // The count of 3 includes the vacated mark in slot 2, yet the visitor is called for the two
    // items only.
    put(kList, ObjList::count, 3);
    FakeFunction& visit = fake(0x80300000, "visit");
    caller.call(pointer_list_each, kList, 0x80300000u);
    ASSERT_EQ(visit.call_count(), 2u);
    EXPECT_EQ(visit.calls()[0].arg(0), kItemA);
    EXPECT_EQ(visit.calls()[1].arg(0), kItemB);
    // Unlike the ring walk, which passes on a word from its caller, this one gives the visitor the
    // list itself.
    EXPECT_EQ(visit.calls()[1].arg(1), kList);
}

// Category lists over the lists that the object set-up makes.
class CategoryTest : public ObjectsTest {
protected:
    // The probe header each member gets, behind its probe set.
    static constexpr uint32_t header_of(uint32_t o) { return o + 0x440; }
    // The lists must exist before a member registers. Each member keeps its probe set at +0x400
    // and its header at +0x440, so the addresses given to member() have to lie further apart than
    // that.
    CategoryTest() { set_up_lists(); }
    // An object whose probe header asks for list 0 and list 2.
    uint32_t member(uint32_t addr) {
        object(addr, 0x40200000);
        const uint32_t set = addr + 0x400, header = header_of(addr);
        put(addr, GameObject::probe_set, set);
        put(set, game::ObjProbeSet::header, header);
        // Without honour_lists the request for list 0 would be ignored; list 2 is joined either
        // way.
        record<ProbeHeader>(header)
            .set(ProbeHeader::want_list0, 1)
            .set(ProbeHeader::honour_lists, 1)
            .set(ProbeHeader::want_list2, 1);
        return addr;
    }
    // The lookup goes through the selected heads, so it follows whichever group of lists is
    // current.
    uint32_t list(int k) { return get(ObjListSet::kAddress, ObjListSet::category_heads[k]); }
};

TEST_F(CategoryTest, RegisterTwiceKeepsOneEntryAndUnregisterUndoes) {
    uint32_t o = member(0x80200000);
    caller.call(object_category_lists_register, o);
    caller.call(object_category_lists_register, o);
    EXPECT_EQ(count(list(0)), 1);
    EXPECT_EQ(count(list(2)), 1);
    EXPECT_EQ(count(list(1)), 0);
    // One unregister has to be enough: a second entry left by the repeated register would keep the
    // counts at 1.
    caller.call(object_category_lists_unregister, o);
    EXPECT_EQ(count(list(0)), 0);
    EXPECT_EQ(count(list(2)), 0);
    EXPECT_EQ(slot(list(0), 0), 0u);
}

TEST_F(CategoryTest, AFullListRefusesTheObjectAndLeavesItsFlagClear) {
    // Fill list 0's 150 slots with other objects.
    const uint32_t l = list(0);
    const uint32_t slots = get(l, ObjList::slots);
    // The fillers are distinct and not zero, so no slot looks free and none of them is the object
    // under test. The count is then set by hand, since these writes bypass the list.
    for (int i = 0; i < 150; i++) mem().write<uint32_t>(slots + 4 * i, 0x80300000u + 0x10 * i);
    put(l, ObjList::count, 150);
    uint32_t o = member(0x80200000);
    MemoryWatch watch;
    // Only joining list 2 may leave a trace: one byte in the object's probe header, the 20-byte
    // list header and the first slot. A write to list 0 would fail the check.
    watch.allow(0x80200440 + 120, 1).allow(list(2), 20).allow(get(list(2), ObjList::slots), 4);
    caller.call(object_category_lists_register, o);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(get(header_of(0x80200000), ProbeHeader::in_list[0]), 0u);
    EXPECT_EQ(count(l), 150);
    EXPECT_EQ(count(list(2)), 1) << "the other lists still take it";
}

TEST_F(CategoryTest, HeaderFlagsListsAndFreedSlots) {
    // Without +116 only list 2 is honoured, whatever +16/+18/+20 ask.
    uint32_t o = member(0x80200000);
    record<ProbeHeader>(header_of(o))
        .set(ProbeHeader::want_list1, 1)
        .set(ProbeHeader::want_list3, 1)
        .set(ProbeHeader::honour_lists, 0);
    caller.call(object_category_lists_register, o);
    for (int k : {0, 1, 3}) EXPECT_EQ(count(list(k)), 0) << k;
    EXPECT_EQ(count(list(2)), 1);

    // A flag whose slot went missing is cleared; the count stays.
    uint32_t p = member(0x80210000);
    caller.call(object_join_seekers, p);
    ASSERT_EQ(slot(list(0), 0), p);
    // Wiping the slot behind the list's back leaves the object flagged as a member with no entry
    // to remove.
    mem().write<uint32_t>(get(list(0), ObjList::slots), 0);
    caller.call(object_leave_seekers, p);
    EXPECT_EQ(get(header_of(p), ProbeHeader::in_list[0]), 0u);
    // From here the count is one higher than the number of objects in the list, so the checks that
    // follow read slots instead.
    EXPECT_EQ(count(list(0)), 1);

    // The lowest freed slot is the next one filled.
    uint32_t q = member(0x80220000), r = member(0x80230000);
    caller.call(object_join_seekers, q);  // slot 0
    caller.call(object_join_seekers, r);  // slot 1
    caller.call(object_leave_seekers, q);
    EXPECT_EQ(slot(list(0), 0), 0u);
    // The object p takes the hole that q left in slot 0, ahead of r, rather than the next slot
    // after r.
    caller.call(object_join_seekers, p);
    EXPECT_EQ(slot(list(0), 0), p);
    EXPECT_EQ(slot(list(0), 1), r);
}

// Between stages the four lists are emptied and the cached map object is
// forgotten, so the next stage's is looked up.
TEST_F(CategoryTest, AResetEmptiesEveryListAndForgetsTheMap) {
    uint32_t o = member(0x80200000);
    caller.call(object_category_lists_register, o);
    ASSERT_EQ(count(list(0)), 1);
    // Any nonzero value will do: it makes the clearing by the reset visible.
    put(game::TileMapGlobals::map_view, 0x80400000u);
    caller.call(category_lists_reset);
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(count(list(k)), 0) << k;
        EXPECT_EQ(get(list(k), ObjList::capacity), 150) << k;
    }
    // Resetting the count alone would not be enough, because a stale pointer would still occupy
    // its slot and a join looks for an empty one.
    EXPECT_EQ(slot(list(0), 0), 0u);
    EXPECT_EQ(slot(list(2), 0), 0u);
    EXPECT_EQ(get(game::TileMapGlobals::map_view), 0u);
    // The lists take objects again.
    caller.call(object_join_seekers, member(0x80210000));
    EXPECT_EQ(count(list(0)), 1);
}

// The play index is the whole word GameGlobals +0x3EC: index 1 selects the
// second group of category lists (80 bytes on) and the second service list.
TEST_F(ListsTest, ThePlayIndexIsReadAsAWord) {
    for (int32_t play : {0, 1}) {
        put(game::GameGlobals::kAddress, game::GameGlobals::play_index, play);
        caller.call(category_heads_select);
        // A group holds four list headers of 20 bytes, so with play index 1, list 2 is expected at
        // 80 + 40 = 120 bytes past the first group.
        const uint32_t groups = game::ObjListSet::category_lists.at(game::ObjListSet::kAddress) +
                                game::ObjListSet::kCategoryGroupSize * static_cast<uint32_t>(play);
        for (uint32_t k = 0; k < game::ObjListSet::kCategoryCount; k++) {
            EXPECT_EQ(get(game::ObjListSet::kAddress, game::ObjListSet::category_heads[k]), groups + 20 * k)
                << "play " << play << ", list " << k;
        }
        // The memory at kList serves as a service registry here, not as a pointer list. The setup
        // has to run again for each play index, as it is what picks the current list.
        caller.call(service_registry_setup, kList);
        EXPECT_EQ(get(kList, game::ServiceRegistry::current), game::ServiceRegistry::lists.at(kList, play)) << play;
    }
}

}  // namespace
}  // namespace objects_test
