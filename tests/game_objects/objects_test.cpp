// Object records, lists, the frame run, searches and the hierarchy on the
// real lists, heap and category lists.
#include <algorithm>
#include <tuple>

#include "object_lists_fixture.h"

#include "game/records/obj_gfx.h"
#include "game/records/view.h"

namespace objects_test {
namespace {

// The file the work-memory checks give: one name string shared by the
// record checks.
constexpr uint32_t kRecordFile = 0x800B0610;
constexpr uint32_t kArena = 0x80300000;  // loose records for the tests
// Records stand 0x280 bytes apart, so a higher index means a higher address: loose(2) is
// 0x80300500. The draw order test builds its depth ties on this.
uint32_t loose(int i) { return kArena + 0x280 * static_cast<uint32_t>(i); }

// Base for the tests on the real lists. The constructor runs before every test body, so a test
// starts with sine tables, a view, a camera, initialised lists and a fresh heap; a derived fixture
// can rely on these in its own constructor.
class ObjectCoreTest : public ObjectsTest {
protected:
    ObjectCoreTest() {
        // Degree sine and cosine are exact at multiples of 90 degrees.
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // A view and a camera for the screen positions each frame stores.
        put(GameGlobals::kAddress, GameGlobals::view, kView);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        put(kView, game::ViewRecord::tan_half_fov, 1.0f);
        set_up_lists();
        caller.call(heap_init);
    }
    static constexpr uint32_t kView = 0x80180000, kCamera = 0x80180100;
    // Goes through the real entry routine, so slot choice and its checks apply; SearchTest::enlist
    // writes slots by hand and skips them.
    void enter(uint32_t o) { caller.call(object_current_enter, o); }
};

TEST_F(ObjectCoreTest, TheCurrentListTakes118OrdinaryObjectsAndThe119thStops) {
    for (int i = 0; i < 118; i++) {
        enter(object(loose(i), 0x40200000));
        // Both branches come to 6 + i, so the slots run on without a gap: object 0 takes 6, object
        // 2 takes 8 and object 117 takes 123.
        ASSERT_EQ(get(loose(i), GameObject::slot), i < 2 ? 6 + i : 8 + (i - 2)) << i;
    }
    EXPECT_EQ(count(current()), 118);
    // The record is made outside the macro, so the stop can come from the entry alone. The macro's
    // other arguments are the address of the file name and the number that the failed check
    // reports.
    uint32_t extra = object(loose(118), 0x40200000);
    EXPECT_HUNG_UP(enter(extra), 0x800B0380u, 585);
}

TEST_F(ObjectCoreTest, SlotsFromIdentifiers) {
    enter(object(loose(0), 0x80000120));  // fixed slot 0x20, bits 8-15 = 1
    EXPECT_EQ(slot(current(), 0x20), loose(0));
    // Kind 0x4001 goes to slot 5 and not to the run from 6 that kind 0x4020 fills. Slot 5 is also
    // the one that player_find looks at first.
    enter(object(loose(1), 0x40010000));
    EXPECT_EQ(slot(current(), 5), loose(1));
    EXPECT_EQ(get(loose(1), GameObject::list_state), GameObject::kListCurrent);
    // twin names slot 0x20 again while loose(0) still holds it. wide names the free slot 0x21 but
    // has 2 in bits 8-15, where the accepted object had 1. The two stop at different checks, 528
    // and 539.
    uint32_t twin = object(loose(2), 0x80000020), wide = object(loose(3), 0x80000221);
    EXPECT_HUNG_UP(enter(twin), 0x800B0350u, 528);
    EXPECT_HUNG_UP(enter(wide), 0x800B0360u, 539);
}

// A kind in the resource set with its entry routine, display record and
// probe set made by fakes.
class CreationTest : public ObjectCoreTest {
protected:
    static constexpr uint32_t kDesc = 0x80110000, kKindSlotAddr = 0x80110200, kEntry = 0x80400100;
    CreationTest() {
        kind_slot = &replace<resource_set_find_slot>("kind slot");
        gfx = &replace<object_display_create>("display record");
        probes = &replace<object_probe_set_create>("probe set");
        // The kind lookup returns the address of a slot, not of the description, so creation has
        // to follow one more pointer: kKindSlotAddr holds kDesc.
        mem().write<uint32_t>(kKindSlotAddr, kDesc);
        put(kDesc, ObjKindDesc::entry, kEntry);
        put(kDesc, ObjKindDesc::draw_type, 2);
        kind_slot->returns(kKindSlotAddr);
        // Any non-zero result serves as success here. FailedCreationGivesTheRecordBack sets this
        // fake to 0 to make creation fail at the display record.
        gfx->returns(1);
        probes->returns(1);
    }
    FakeFunction *kind_slot = nullptr, *gfx = nullptr, *probes = nullptr;
    int16_t in_use() { return get(ObjectRecords::in_use); }
};

TEST_F(CreationTest, CreatesAMainRecordForItsKind) {
    // This flag picks the removal routine at creation: 1 installs object_release_hook_default, and
    // 0, set further down, installs removal_routine_empty. Tests that expect a record to be freed
    // by the frame run must set it first.
    put(ObjectRecords::default_release_hook, 1);
    // The position is passed as the raw bits of the floats, hence fbits; a plain 0 is also the bit
    // pattern of 0.0f.
    uint32_t o = static_cast<uint32_t>(caller.call(object_create, 0x40202205u, fbits(1.5f), fbits(2.0f), fbits(-3.0f)));
    ASSERT_EQ(o, ObjectRecords::kAddress);
    EXPECT_EQ(get(o, GameObject::magic), GameObject::kMagic);
    EXPECT_EQ(get(o, GameObject::id), 0x40202205u);
    EXPECT_EQ(get(o, GameObject::kind_desc), kDesc);
    EXPECT_EQ(get(o, GameObject::state_routine), kEntry);
    EXPECT_EQ(get(o, GameObject::removal_routine), game::function_address<object_release_hook_default>);
    EXPECT_EQ(get(o, GameObject::draw_type), 2u);
    EXPECT_EQ(get(o, GameObject::local_pos[2]), -3.0f);
    EXPECT_EQ(get(o, GameObject::world_pos[0]), 1.5f);
    // Creation does not put the object in a list. It has no slot until object_current_enter or an
    // attach gives it one.
    EXPECT_EQ(get(o, GameObject::slot), ObjList::kNone);
    EXPECT_EQ(in_use(), 1);
    // The kind is the upper half of the identifier: 0x40202205 is looked up as 0x4020, and the
    // lower half plays no part in the lookup.
    EXPECT_EQ(kind_slot->last_call().arg(0), 0x4020u);

    put(ObjectRecords::default_release_hook, 0);
    uint32_t second = static_cast<uint32_t>(caller.call(object_create, 0x40200000u, 0, 0, 0));
    EXPECT_EQ(second, ObjectRecords::kAddress + GameObject::kSize);
    EXPECT_EQ(get(second, GameObject::removal_routine), game::function_address<removal_routine_empty>);
}

TEST_F(CreationTest, FailedCreationGivesTheRecordBack) {
    // The failures come at successive points: this identifier is refused before the kind lookup,
    // then the lookup finds nothing, then the display record cannot be made.
    EXPECT_EQ(run(object_create, 0xFFFF0000u, 0, 0, 0), 0u);
    EXPECT_EQ(kind_slot->call_count(), 0u);
    kind_slot->returns(0);
    EXPECT_EQ(run(object_create, 0x40200000u, 0, 0, 0), 0u);
    kind_slot->returns(kKindSlotAddr);
    gfx->returns(0);
    EXPECT_EQ(run(object_create, 0x40200000u, 0, 0, 0), 0u);
    // Checked after the three failures together, so a record kept by one of them would show here
    // as a count above 0.
    EXPECT_EQ(in_use(), 0);
    EXPECT_EQ(get(ObjectRecords::kAddress, GameObject::record_state), GameObject::kRecordFree);
}

TEST_F(CreationTest, WorkMemoryInlineOrFromTheHeapAndItsRelease) {
    uint32_t a = static_cast<uint32_t>(caller.call(object_create, 0x40200000u, 0, 0, 0));
    // Fills the first inline word with ones, so that the zero read back below proves the
    // allocation cleared it.
    mem().write<uint32_t>(GameObject::inline_work.at(a), 0xFFFFFFFF);
    EXPECT_EQ(run(object_work_alloc, a, 48u), GameObject::inline_work.at(a));
    EXPECT_EQ(mem().read<uint32_t>(GameObject::inline_work.at(a)), 0u);
    EXPECT_EQ(get(a, GameObject::work_is_inline), 1u);
    // The object already has its 48 bytes, so a second request stops even though it is small; work
    // memory is given once per object.
    EXPECT_HUNG_UP(caller.call(object_work_alloc, a, 8u), kRecordFile, 591);

    uint32_t b = static_cast<uint32_t>(caller.call(object_create, 0x40200000u, 0, 0, 0));
    const uint32_t before = static_cast<uint32_t>(caller.call(heap_free_bytes));
    // 2208 bytes do not go into the record, so this block comes from the heap. Free space is read
    // before it, so that the release can be shown to return everything.
    uint32_t w = static_cast<uint32_t>(caller.call(object_work_alloc, b, 2208u));
    EXPECT_EQ(get(b, GameObject::work), w);
    // 2208 bytes of data and 16 more make 2224, which ends exactly at the arena's end.
    EXPECT_EQ(w + 2224, GameHeap::kArenaEnd) << "back end, 16 bytes above a front-end block";
    FakeFunction& work_release = fake(0x80400200, "work release");
    // The work release routine receives the work address, not the object, so it can still use the
    // block's contents to let go of what they refer to.
    put(b, GameObject::work_release, 0x80400200);
    caller.call(object_release_hook_default, b);
    EXPECT_EQ(work_release.last_call().arg(0), w);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(heap_free_bytes)), before);
    EXPECT_EQ(get(b, GameObject::record_state), GameObject::kRecordFree);
    // Releasing a record raises the change flag, which makes the next draw_list_rebuild drop the
    // object instead of keeping a pointer to a freed record.
    EXPECT_EQ(get(ObjectRun::change_flag), 1u);

    // No object was made at this address, so the record check stops the call before it can write
    // any work memory there.
    EXPECT_HUNG_UP(caller.call(object_work_alloc, 0x81000000u, 8u), kRecordFile, 582);
}

TEST_F(CreationTest, PoolsHandOutAndTakeBackElements) {
    constexpr uint32_t kPool = 0x80120000, kStorage = 0x80121000;
    // The pool gets two elements and enters itself in the set's list of pools, which the count
    // below confirms.
    caller.call(pool_init, kPool, kStorage, 2);
    EXPECT_EQ(count(get(ObjListSet::kAddress, ObjListSet::pools)), 1);
    uint32_t a = static_cast<uint32_t>(
        caller.call(pool_object_create, kPool, 0x40200000u, fbits(1.0f), fbits(2.0f), fbits(3.0f)));
    uint32_t b = static_cast<uint32_t>(caller.call(pool_object_create, kPool, 0x40200000u, 0, 0, 0));
    // The game object lies inside its pool element at a fixed offset, so neighbouring objects are
    // ObjPoolElement::kSize apart, not GameObject::kSize.
    EXPECT_EQ(a, ObjPoolElement::object.at(kStorage));
    EXPECT_EQ(b, ObjPoolElement::object.at(kStorage + ObjPoolElement::kSize));
    EXPECT_EQ(get(a, GameObject::local_pos[2]), 3.0f);
    EXPECT_EQ(get(a, GameObject::record_state), GameObject::kRecordPoolInUse);
    // A full pool answers with 0 and does not stop the program, so callers have to test the
    // result.
    EXPECT_EQ(run(pool_object_create, kPool, 0x40200000u, 0, 0, 0), 0u) << "pool full";
    caller.call(object_release_hook_default, a);
    EXPECT_EQ(run(pool_object_create, kPool, 0x40200000u, 0, 0, 0), a) << "the element is reused";
    // Both elements must be back before the drop: pools_unused_drop takes a pool off the list once
    // none of its elements is in use.
    caller.call(object_release_hook_default, a);
    caller.call(object_release_hook_default, b);
    caller.call(pools_unused_drop);
    EXPECT_EQ(count(get(ObjListSet::kAddress, ObjListSet::pools)), 0);
    EXPECT_EQ(in_use(), 0) << "pool objects do not use main records";
}

TEST_F(CreationTest, AReleasedObjectWaitsThreeFramesForItsReleaseHook) {
    put(ObjectRecords::default_release_hook, 1);
    FakeFunction& pass = fake(0x80400300, "object pass");
    // The frame run calls this routine through the list set, so it needs a valid address before
    // the first frame. It is called once per run, three times here.
    put(ObjListSet::kAddress, ObjListSet::pass_routine, 0x80400300);
    uint32_t o = static_cast<uint32_t>(caller.call(object_create, 0x40200000u, 0, 0, 0));
    enter(o);
    // Destroying moves the object to the released list and leaves a vacated mark in slot 6, but
    // the record itself stays in use for now.
    caller.call(object_destroy, o);
    EXPECT_EQ(get(o, GameObject::list_state), GameObject::kListReleased);
    EXPECT_EQ(slot(current(), 6), ObjList::kVacated);
    for (int frame = 1; frame <= 3; frame++) {
        // Tested before each run: the record is still in use after two runs, and the third one
        // frees it.
        EXPECT_EQ(get(o, GameObject::record_state), GameObject::kRecordMainInUse) << frame;
        caller.call(object_lists_frame_run, ObjListSet::kAddress);
    }
    EXPECT_EQ(get(o, GameObject::record_state), GameObject::kRecordFree);
    EXPECT_EQ(count(ObjListSet::released.at(ObjListSet::kAddress)), 0);
    EXPECT_EQ(in_use(), 0);
    EXPECT_EQ(pass.call_count(), 3u);
}

TEST_F(ObjectCoreTest, PendingObjectsEnterInQueueOrderAndRun) {
    FakeFunction& routine = fake(0x80400400, "state routine");
    for (int i = 0; i < 3; i++) {
        object(loose(i), 0x40200000);
        put(loose(i), GameObject::state_routine, 0x80400400);
        caller.call(object_pending_add, loose(i));
    }
    // Draining does two jobs for each queued object: it enters it in the current list, here in
    // slots 6, 7 and 8, and runs its state routine with the object as argument.
    caller.call(pending_list_drain, ObjListSet::kAddress);
    ASSERT_EQ(routine.call_count(), 3u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(routine.calls()[i].arg(0), loose(i));
        EXPECT_EQ(slot(current(), i < 2 ? 6 + i : 8), loose(i));
    }
}

TEST_F(ObjectCoreTest, DrawOrderSort) {
    // 18 objects start at gap 4: check the order, ties by record address.
    const float depth[18] = {5, 1, 9, 9, 3, 7, 2, 8, 6, 4, 0, 9, 1, 5, 3, 2, 8, 7};
    constexpr uint32_t kArray = 0x80110000;
    std::vector<uint32_t> objs;
    for (int i = 0; i < 18; i++) {
        uint32_t o = loose(17 - i);  // addresses descending so ties must reorder
        put(o, GameObject::world_pos[2], depth[i]);
        // Objects 0, 5, 10 and 15 form draw group 1, which has to come after the others whatever
        // their depth.
        put(o, GameObject::draw_group, i % 5 == 0 ? 1 : 0);
        mem().write<uint32_t>(kArray + 4 * i, o);
        objs.push_back(o);
    }
    caller.call(draw_list_sort, kArray, 18);
    std::vector<uint32_t> want = objs;
    // An independent model of the order: group 1 last since false sorts before true, then greater
    // depth first through the minus sign, then the lower address. The three objects at depth 9 are
    // loose(15), loose(14) and loose(6), so the result starts with loose(6), loose(14), loose(15).
    std::sort(want.begin(), want.end(), [&](uint32_t a, uint32_t b) {
        auto key = [&](uint32_t o) {
            return std::tuple(get(o, GameObject::draw_group) == 1, -get(o, GameObject::world_pos[2]), o);
        };
        return key(a) < key(b);
    });
    for (int i = 0; i < 18; i++) EXPECT_EQ(mem().read<uint32_t>(kArray + 4 * i), want[i]) << i;
}

TEST_F(ObjectCoreTest, TheDrawListIsRebuiltOnEveryChangeWithDescendantsAfterTheirParent) {
    uint32_t a = object(loose(0), 0x40200000), b = object(loose(1), 0x40200000), c = object(loose(2), 0x40200000);
    put(a, GameObject::world_pos[2], 1.0f);
    put(b, GameObject::world_pos[2], 2.0f);
    put(c, GameObject::world_pos[2], 3.0f);
    enter(a);
    enter(b);
    // c is never entered in the current list itself. It can reach the draw list through its parent
    // a alone, which is why a count of 3 proves that the walk goes down to children.
    caller.call(object_child_attach, a, c);
    const uint32_t draw = ObjListSet::draw.at(ObjListSet::kAddress);
    // The second round shows that a rebuild starts from an empty list; if it appended to the old
    // one, the count would be 6.
    for (int rebuild = 0; rebuild < 2; rebuild++) {
        put(ObjectRun::change_flag, 1);
        EXPECT_EQ(run(draw_list_rebuild, ObjListSet::kAddress), current());
        ASSERT_EQ(count(draw), 3) << "rebuild " << rebuild;
        EXPECT_EQ(slot(draw, 0), c) << "deepest first";
        EXPECT_EQ(slot(draw, 1), b);
        EXPECT_EQ(slot(draw, 2), a);
        EXPECT_EQ(get(ObjectRun::change_flag), 0u);
    }
    // Without the change flag the list stands as it is.
    put(a, GameObject::world_pos[2], 9.0f);
    caller.call(draw_list_rebuild, ObjListSet::kAddress);
    EXPECT_EQ(slot(draw, 0), c);
}

TEST_F(ObjectCoreTest, AppendingToAFullListStoresNothingPastItsSlots) {
    constexpr uint32_t kList = 0x80110000, kSlots = 0x80110100, kItems = 0x80110200;
    // Room for two pointers, while the tree below has three objects: the parent and two children.
    caller.call(pointer_list_init, kList, kSlots, 2);
    uint32_t parent = object(loose(0), 0x40200000);
    caller.call(object_child_attach, parent, object(loose(1), 0x40200000));
    caller.call(object_child_attach, parent, object(loose(2), 0x40200000));
    mem().write_words(kItems, {parent});
    MemoryWatch watch;
    // The writes allowed are the 20-byte list header and two slots of 4 bytes. The watch is
    // created after the set-up and before the append, so that the append alone is measured.
    watch.allow(kList, 20).allow(kSlots, 8);
    caller.call(draw_list_append_trees, kList, kItems, 1);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(count(kList), 2);
    // The walk puts the parent in slot 0 and its first child in slot 1; loose(2) no longer fits
    // and is left out.
    EXPECT_EQ(mem().read<uint32_t>(kSlots + 4), loose(1));
}

// Searches over hand-built trees.
class SearchTest : public ObjectCoreTest {
protected:
    // Writes the slot directly and adds one to the count whatever the index, so a test can build
    // lists with gaps that object_current_enter would not make.
    void enlist(uint32_t list, int i, uint32_t o) {
        mem().write<uint32_t>(get(list, ObjList::slots) + 4 * i, o);
        put(list, ObjList::count, count(list) + 1);
    }
    // Fills in the parent's side alone; the child's own parent and slot fields stay as they were,
    // which is enough for searches that go downwards.
    void child(uint32_t p, int i, uint32_t c) {
        record<GameObject>(p)
            .set(GameObject::children, i, c)
            .set(GameObject::child_count, get(p, GameObject::child_count) + 1);
    }
};

TEST_F(SearchTest, InstanceNumbersRunFrom512To1022ThenNone) {
    // 511 objects of kind 0x4050: 26 parents in the list with up to 20 children each.
    int made = 0;
    // A family takes 21 consecutive loose records, the parent and up to 20 children, while made
    // numbers the objects in one run: 512 for the first, 1022 for the last.
    for (int p = 0; p < 26 && made < 511; p++) {
        uint32_t parent = object(loose(p * 21), 0x40500000u | (512 + made++));
        enlist(current(), 6 + p, parent);
        for (int c = 0; c < 20 && made < 511; c++)
            child(parent, c, object(loose(p * 21 + 1 + c), 0x40501C00u | (512 + made++)));
    }
    // 1023 is the answer when no number is left. The numbers sit in the low ten bits; the children
    // also carry 0x1C00 above them, so a comparison without the mask would miss them.
    EXPECT_EQ(run(kind_free_instance_number, 0x4050), 1023u);
    EXPECT_EQ(run(kind_free_instance_number, 0x4051), 512u);
    // Free number 700 (a child): it is handed out again.
    for (int i = 0; i < 26 * 21; i++) {
        // Changing the kind to 0x4052 frees number 700 for kind 0x4050 while the record stays in
        // the tree.
        if (get(loose(i), GameObject::id) == (0x40501C00u | 700)) put(loose(i), GameObject::id, 0x40520000);
    }
    EXPECT_EQ(run(kind_free_instance_number, 0x4050), 700u);
}

TEST_F(SearchTest, PreOrderFirstMatchCurrentBeforeDetached) {
    uint32_t a = object(loose(0), 0x40600000), b = object(loose(1), 0x40610000), c = object(loose(2), 0x40610001);
    uint32_t d = object(loose(3), 0x40610002);
    // Current list: slots {0, 1, A}, count 2; A's child B; detached: D.
    mem().write<uint32_t>(get(current(), ObjList::slots) + 4, ObjList::kVacated);
    // enlist raises this to 2, yet A sits at index 2. A search that looked at just the first two
    // slots would miss it, so the count cannot serve as the end of the slots.
    put(current(), ObjList::count, 1);
    enlist(current(), 2, a);
    child(a, 0, b);
    enlist(ObjListSet::detached.at(ObjListSet::kAddress), 0, d);
    enlist(ObjListSet::detached.at(ObjListSet::kAddress), 1, c);
    EXPECT_EQ(run(object_find_by_kind, 0x4061), b) << "pre-order, current list first";
    EXPECT_EQ(run(object_find_by_id, 0x40610001u), c);
    EXPECT_EQ(run(object_find_below_by_id, a, 0x40610000u), b);
    EXPECT_EQ(run(object_find_below_by_id, b, 0x40610000u), 0u) << "the object itself is not tested";
    FakeFunction& matcher = fake(0x80400500, "matcher");
    EXPECT_EQ(run(object_find_by_id, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(run(object_find_below_by_id, a, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(run(object_find_below_by_kind, a, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(run(object_find_below_by_class, a, 0xFFFFFFFFu), 0u);
    caller.call(object_search_all, 0x80400500u, 0u);
    // The matcher gives no match, so the search runs to its end. Four calls mean that the empty
    // and the vacated slot were passed over.
    EXPECT_EQ(matcher.call_count(), 4u) << "A, B, then the detached D and C";
    EXPECT_EQ(run(object_find_by_class, 7), 0u);
    EXPECT_EQ(run(player_find), 0u);
    // The same object d is in the detached list too, but the class search did not find it; placing
    // it in slot 5 is enough.
    enlist(current(), 5, d);
    EXPECT_EQ(run(player_find), d) << "slot 5 wins over any search";
}

// Hierarchy and world positions.
class HierarchyTest : public ObjectCoreTest {
protected:
    // Updates the transform at once, because children work from the parent's stored world position
    // and would otherwise read an old one.
    uint32_t parent_at(float x, float y, float angle) {
        uint32_t p = object(loose(0), 0x40700000);
        put(p, GameObject::local_pos[0], x);
        put(p, GameObject::local_pos[1], y);
        put(p, GameObject::local_rot[2], angle);
        caller.call(object_world_transform_update, p);
        return p;
    }
    // Attaches first and sets mode and offset afterwards, then updates, so that the world position
    // comes from these values and not from those the attach left.
    uint32_t child_of(uint32_t p, int i, uint8_t mode, float x, float y) {
        uint32_t c = object(loose(i), 0x40710000);
        caller.call(object_child_attach, p, c);
        put(c, GameObject::attach_mode, mode);
        put(c, GameObject::local_pos[0], x);
        put(c, GameObject::local_pos[1], y);
        caller.call(object_world_transform_update, c);
        return c;
    }
    // frame_flags holds the address of the flag word, not the flags themselves. Call this before
    // child_of, whose update reads the mirror bit.
    void mirror(uint32_t o) {
        put(o, GameObject::gfx, 0x80130000);
        put(0x80130000, game::ObjGfx::frame_flags, 0x80130100u);
        mem().write<uint32_t>(0x80130100, game::ObjGfx::kMirrorX);
    }
    float wx(uint32_t o) { return get(o, GameObject::world_pos[0]); }
    float wy(uint32_t o) { return get(o, GameObject::world_pos[1]); }
};

TEST_F(HierarchyTest, TwentyChildrenAtMostAndTheFreedSlotIsReused) {
    uint32_t p = parent_at(0, 0, 0);
    for (int i = 1; i <= 20; i++) caller.call(object_child_attach, p, object(loose(i), 0x40710000));
    uint32_t extra = object(loose(21), 0x40710000);
    EXPECT_HUNG_UP(caller.call(object_child_attach, p, extra), 0x800B07A0u, 2406);
    // Children 1 to 20 fill slots 0 to 19, so loose(4) frees slot 3 and the next attach takes that
    // gap.
    caller.call(object_unparent, loose(4));
    caller.call(object_child_attach, p, loose(21));
    EXPECT_EQ(get(loose(21), GameObject::slot), 3);
    EXPECT_EQ(run(object_has_child, p, loose(21)), 1u);
    EXPECT_EQ(run(object_has_child, p, loose(4)), 0u);
}

TEST_F(HierarchyTest, ChildSlotsAreSearchedByIdWhateverTheCount) {
    uint32_t p = parent_at(0, 0, 0);
    for (int i = 1; i <= 3; i++) caller.call(object_child_attach, p, object(loose(i), 0x40710000u + i));
    // Leaves slots 0 and 1 empty and loose(3) in slot 2 with a count of 1, so a search bounded by
    // the count would find nothing.
    caller.call(object_unparent, loose(1));
    caller.call(object_unparent, loose(2));
    ASSERT_EQ(get(p, GameObject::child_count), 1);
    // Slot 19 holds a child the count does not cover.
    record<GameObject>(p).set(GameObject::children, 19, object(loose(5), 0x40719999u));
    FakeFunction& routine = fake(0x80400600, "routine");
    routine.returns(0x77);
    EXPECT_EQ(run(child_slots_call_by_id, GameObject::children.at(p), 0x40719999u, 0x80400600u), 0x77u);
    ASSERT_EQ(routine.call_count(), 1u);
    EXPECT_EQ(routine.last_call().arg(0), loose(5));
    // The routine gets the address of the slot as well as the child, so it can change the slot
    // itself.
    EXPECT_EQ(routine.last_call().arg(1), GameObject::children.at(p, 19));
    EXPECT_EQ(run(child_slots_call_by_id, GameObject::children.at(p), 0x40710001u, 0x80400600u), 0u);
    EXPECT_EQ(routine.call_count(), 1u) << "no child has the id: nothing is called";
    // Removing by id takes the child off its parent.
    caller.call(child_slots_unparent_by_id, GameObject::children.at(p), 0x40710003u);
    EXPECT_EQ(get(loose(3), GameObject::parent), 0u);
    EXPECT_EQ(get(p, GameObject::child_count), 0);
}

TEST_F(HierarchyTest, DetachingKeepsTheWorldPosition) {
    uint32_t p = parent_at(100, 50, 0);
    uint32_t c = child_of(p, 1, GameObject::kAttachOffset, 10, 5);
    EXPECT_EQ(wx(c), 110.0f);
    // Detaching copies the world position, 100 + 10 and 50 + 5, into the local one; without that
    // the object would jump to (10, 5) at its next update.
    caller.call(object_detach, c);
    EXPECT_EQ(get(c, GameObject::local_pos[0]), 110.0f);
    EXPECT_EQ(get(c, GameObject::local_pos[1]), 55.0f);
    EXPECT_EQ(get(c, GameObject::attach_mode), GameObject::kAttachFree);
    EXPECT_EQ(get(p, GameObject::child_count), 0);
    EXPECT_EQ(get(c, GameObject::list_state), GameObject::kListDetached);
    // The object no longer has a parent, so a second detach stops the program and is not ignored.
    EXPECT_HUNG_UP(caller.call(object_detach, c), 0x800B07F0u, 2546);
}

TEST_F(HierarchyTest, AttachModesAgainstARotatedAndMirroredParent) {
    struct Case {
        uint8_t mode;
        bool mirrored_parent;
        float x, y;
    };
    // The parent is at (100, 50), turned by 90 degrees, and the offset is (10, 0). kAttachOffset
    // just adds it: (110, 50). Rotation turns it into (0, -10): (100, 40). A mirrored parent flips
    // that to (100, 60), except in the no-mirror mode. Mode 4 takes the local position as the
    // world position.
    for (Case k :
         {Case{GameObject::kAttachOffset, false, 110, 50}, Case{GameObject::kAttachRotate, false, 100, 40},
          Case{GameObject::kAttachRotateNoMirror, false, 100, 40}, Case{GameObject::kAttachRotate, true, 100, 60},
          Case{GameObject::kAttachRotateNoMirror, true, 100, 40}, Case{4, false, 10, 0}}) {
        uint32_t p = parent_at(100, 50, 90);
        if (k.mirrored_parent) mirror(p);
        uint32_t c = child_of(p, 1, k.mode, 10, 0);
        EXPECT_NEAR(wx(c), k.x, 1e-4) << int(k.mode) << k.mirrored_parent;
        EXPECT_NEAR(wy(c), k.y, 1e-4) << int(k.mode) << k.mirrored_parent;
        // object_world_position works out the position into a given address; it has to agree with
        // what the update stored in the record.
        caller.call(object_world_position, 0x80140000u, c);
        EXPECT_NEAR(mem().read<float>(0x80140000), k.x, 1e-4);
        EXPECT_NEAR(mem().read<float>(0x80140004), k.y, 1e-4);
    }
}

}  // namespace
}  // namespace objects_test
