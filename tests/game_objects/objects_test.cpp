// Object records, lists, the frame run, searches and the hierarchy on the
// real lists, heap and category lists.
#include <algorithm>
#include <optional>
#include <tuple>

#include "object_lists_fixture.h"

namespace objects_test {
namespace {

constexpr uint32_t kArena = 0x80300000;  // loose records for the tests
uint32_t loose(int i) { return kArena + 0x280 * static_cast<uint32_t>(i); }

class ObjectCoreTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        fake_neighbours();
        set_up_lists();
        caller.call(func_80064BAC);
    }
    void enter(uint32_t o) { caller.call(func_800440E4, o); }
};

TEST_F(ObjectCoreTest, TheCurrentListTakes118OrdinaryObjectsAndThe119thStops) {
    for (int i = 0; i < 118; i++) {
        enter(object(loose(i), 0x40200000));
        ASSERT_EQ(mem().read<int16_t>(loose(i) + O::kSlot), i < 2 ? 6 + i : 8 + (i - 2)) << i;
    }
    EXPECT_EQ(count(current()), 118);
    mem().write_string(0x800B0380, "objManager.c");
    uint32_t extra = object(loose(118), 0x40200000);
    caller.expect_hungup();
    enter(extra);
    ASSERT_NE(caller.hungup(), nullptr);
    EXPECT_EQ(caller.hungup()->file, "objManager.c");
    EXPECT_EQ(caller.hungup()->line, 585);
}

TEST_F(ObjectCoreTest, SlotsFromIdentifiers) {
    enter(object(loose(0), 0x80000120));  // fixed slot 0x20, bits 8-15 = 1
    EXPECT_EQ(slot(current(), 0x20), loose(0));
    enter(object(loose(1), 0x40010000));
    EXPECT_EQ(slot(current(), 5), loose(1));
    EXPECT_EQ(mem().read<uint8_t>(loose(1) + O::kListState), O::kListCurrent);
    uint32_t twin = object(loose(2), 0x80000020), wide = object(loose(3), 0x80000221);
    caller.expect_hungup();
    enter(twin);
    EXPECT_EQ(caller.hungup()->line, 528);
    caller.expect_hungup();
    enter(wide);
    EXPECT_EQ(caller.hungup()->line, 539);
}

// A kind in the resource set with its entry routine, display record and
// probe set made by fakes.
class CreationTest : public ObjectCoreTest {
protected:
    static constexpr uint32_t kDesc = 0x80110000, kKindSlotAddr = 0x80110200, kEntry = 0x80400100;
    void SetUp() override {
        ObjectCoreTest::SetUp();
        kind_slot.emplace(game::objects::neighbour::kKindSlot, "kind slot");
        gfx.emplace(game::objects::neighbour::kGfxCreate, "display record");
        probes.emplace(game::objects::neighbour::kProbesCreate, "probe set");
        mem().write<uint32_t>(kKindSlotAddr, kDesc);
        mem().write<uint32_t>(kDesc + 0x44, kEntry);
        mem().write<uint8_t>(kDesc + 0x20, 2);
        kind_slot->returns(kKindSlotAddr);
        gfx->returns(1);
        probes->returns(1);
    }
    std::optional<FakeFunction> kind_slot, gfx, probes;
    int16_t in_use() { return mem().read<int16_t>(S::kInUseCounter); }
};

TEST_F(CreationTest, CreatesAMainRecordForItsKind) {
    mem().write<uint32_t>(S::kReleaseHookEnabled, 1);
    uint32_t o = static_cast<uint32_t>(caller.call(func_8004613C, 0x40202205u, fbits(1.5f), fbits(2.0f), fbits(-3.0f)));
    ASSERT_EQ(o, S::kMainRecords);
    EXPECT_EQ(mem().read<uint32_t>(o + O::kMagic), O::kMagicValue);
    EXPECT_EQ(mem().read<uint32_t>(o + O::kId), 0x40202205u);
    EXPECT_EQ(mem().read<uint32_t>(o + O::kKindDesc), kDesc);
    EXPECT_EQ(mem().read<uint32_t>(o + O::kRoutine), kEntry);
    EXPECT_EQ(mem().read<uint32_t>(o + O::kReleaseHook), 0x80045BD8u);
    EXPECT_EQ(mem().read<uint8_t>(o + O::kDrawType), 2u);
    EXPECT_EQ(mem().read<float>(o + O::kLocalPos + 8), -3.0f);
    EXPECT_EQ(mem().read<float>(o + O::kWorldPos), 1.5f);
    EXPECT_EQ(mem().read<int16_t>(o + O::kSlot), L::kNone);
    EXPECT_EQ(in_use(), 1);
    EXPECT_EQ(kind_slot->last_call().arg(0), 0x4020u);

    mem().write<uint32_t>(S::kReleaseHookEnabled, 0);
    uint32_t second = static_cast<uint32_t>(caller.call(func_8004613C, 0x40200000u, 0, 0, 0));
    EXPECT_EQ(second, S::kMainRecords + O::kRecordSize);
    EXPECT_EQ(mem().read<uint32_t>(second + O::kReleaseHook), game::objects::neighbour::kIdleRoutine);
}

TEST_F(CreationTest, FailedCreationGivesTheRecordBack) {
    EXPECT_EQ(run(func_8004613C, 0xFFFF0000u, 0, 0, 0), 0u);
    EXPECT_EQ(kind_slot->call_count(), 0u);
    kind_slot->returns(0);
    EXPECT_EQ(run(func_8004613C, 0x40200000u, 0, 0, 0), 0u);
    kind_slot->returns(kKindSlotAddr);
    gfx->returns(0);
    EXPECT_EQ(run(func_8004613C, 0x40200000u, 0, 0, 0), 0u);
    EXPECT_EQ(in_use(), 0);
    EXPECT_EQ(mem().read<uint8_t>(S::kMainRecords + O::kRecordState), O::kRecordFree);
}

TEST_F(CreationTest, WorkMemoryInlineOrFromTheHeapAndItsRelease) {
    uint32_t a = static_cast<uint32_t>(caller.call(func_8004613C, 0x40200000u, 0, 0, 0));
    mem().write<uint32_t>(a + O::kInlineWork, 0xFFFFFFFF);
    EXPECT_EQ(run(func_80045A34, a, 48u), a + O::kInlineWork);
    EXPECT_EQ(mem().read<uint32_t>(a + O::kInlineWork), 0u);
    EXPECT_EQ(mem().read<uint8_t>(a + O::kWorkInline), 1u);
    caller.expect_hungup();
    caller.call(func_80045A34, a, 8u);
    EXPECT_EQ(caller.hungup()->line, 591);

    uint32_t b = static_cast<uint32_t>(caller.call(func_8004613C, 0x40200000u, 0, 0, 0));
    const uint32_t before = static_cast<uint32_t>(caller.call(func_8006502C));
    uint32_t w = static_cast<uint32_t>(caller.call(func_80045A34, b, 2208u));
    EXPECT_EQ(mem().read<uint32_t>(b + O::kWork), w);
    EXPECT_EQ(w + 2224, game::objects::heap::kArenaEnd) << "back end, 16 bytes above a front-end block";
    FakeFunction work_release(0x80400200, "work release");
    mem().write<uint32_t>(b + O::kWorkRelease, 0x80400200);
    caller.call(func_80045BD8, b);
    EXPECT_EQ(work_release.last_call().arg(0), w);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8006502C)), before);
    EXPECT_EQ(mem().read<uint8_t>(b + O::kRecordState), O::kRecordFree);
    EXPECT_EQ(mem().read<uint8_t>(S::kChangeFlag), 1u);

    caller.expect_hungup();
    caller.call(func_80045A34, 0x81000000u, 8u);
    EXPECT_EQ(caller.hungup()->line, 582);
}

TEST_F(CreationTest, PoolsHandOutAndTakeBackElements) {
    constexpr uint32_t kPool = 0x80120000, kStorage = 0x80121000;
    caller.call(func_8004667C, kPool, kStorage, 2);
    EXPECT_EQ(mem().read<int16_t>(mem().read<uint32_t>(S::kPoolRegistryWord) + L::kCount), 1);
    uint32_t a = static_cast<uint32_t>(caller.call(func_80046804, kPool, 0x40200000u, fbits(1.0f), fbits(2.0f), fbits(3.0f)));
    uint32_t b = static_cast<uint32_t>(caller.call(func_80046804, kPool, 0x40200000u, 0, 0, 0));
    EXPECT_EQ(a, kStorage + 4);
    EXPECT_EQ(b, kStorage + 640 + 4);
    EXPECT_EQ(mem().read<float>(a + O::kLocalPos + 8), 3.0f);
    EXPECT_EQ(mem().read<uint8_t>(a + O::kRecordState), O::kRecordPoolInUse);
    EXPECT_EQ(run(func_80046804, kPool, 0x40200000u, 0, 0, 0), 0u) << "pool full";
    caller.call(func_80045BD8, a);
    EXPECT_EQ(run(func_80046804, kPool, 0x40200000u, 0, 0, 0), a) << "the element is reused";
    caller.call(func_80045BD8, a);
    caller.call(func_80045BD8, b);
    caller.call(func_80046560);
    EXPECT_EQ(mem().read<int16_t>(mem().read<uint32_t>(S::kPoolRegistryWord) + L::kCount), 0);
    EXPECT_EQ(in_use(), 0) << "pool objects do not use main records";
}

TEST_F(CreationTest, AReleasedObjectWaitsThreeFramesForItsReleaseHook) {
    mem().write<uint32_t>(S::kReleaseHookEnabled, 1);
    FakeFunction pass(0x80400300, "object pass");
    mem().write<uint32_t>(S::kListSet + S::kPassRoutine, 0x80400300);
    uint32_t o = static_cast<uint32_t>(caller.call(func_8004613C, 0x40200000u, 0, 0, 0));
    enter(o);
    caller.call(func_800445A4, o);
    EXPECT_EQ(mem().read<uint8_t>(o + O::kListState), O::kListReleased);
    EXPECT_EQ(slot(current(), 6), L::kVacated);
    for (int frame = 1; frame <= 3; frame++) {
        EXPECT_EQ(mem().read<uint8_t>(o + O::kRecordState), O::kRecordMainInUse) << frame;
        caller.call(func_80044A54, S::kListSet);
    }
    EXPECT_EQ(mem().read<uint8_t>(o + O::kRecordState), O::kRecordFree);
    EXPECT_EQ(count(S::kReleasedList), 0);
    EXPECT_EQ(in_use(), 0);
    EXPECT_EQ(pass.call_count(), 3u);
}

TEST_F(ObjectCoreTest, PendingObjectsEnterInQueueOrderAndRun) {
    FakeFunction routine(0x80400400, "state routine");
    for (int i = 0; i < 3; i++) {
        object(loose(i), 0x40200000);
        mem().write<uint32_t>(loose(i) + O::kRoutine, 0x80400400);
        caller.call(func_80044194, loose(i));
    }
    caller.call(func_80044250, S::kListSet);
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
        mem().write<float>(o + O::kDrawDepth, depth[i]);
        mem().write<uint8_t>(o + O::kDrawGroup, i % 5 == 0 ? 1 : 0);
        mem().write<uint32_t>(kArray + 4 * i, o);
        objs.push_back(o);
    }
    caller.call(func_80044FE4, kArray, 18);
    std::vector<uint32_t> want = objs;
    std::sort(want.begin(), want.end(), [&](uint32_t a, uint32_t b) {
        auto key = [&](uint32_t o) {
            return std::tuple(mem().read<uint8_t>(o + O::kDrawGroup) == 1, -mem().read<float>(o + O::kDrawDepth), o);
        };
        return key(a) < key(b);
    });
    for (int i = 0; i < 18; i++) EXPECT_EQ(mem().read<uint32_t>(kArray + 4 * i), want[i]) << i;
}

TEST_F(ObjectCoreTest, TheDrawListIsRebuiltOnEveryChangeWithDescendantsAfterTheirParent) {
    uint32_t a = object(loose(0), 0x40200000), b = object(loose(1), 0x40200000), c = object(loose(2), 0x40200000);
    mem().write<float>(a + O::kDrawDepth, 1.0f);
    mem().write<float>(b + O::kDrawDepth, 2.0f);
    mem().write<float>(c + O::kDrawDepth, 3.0f);
    enter(a);
    enter(b);
    caller.call(func_80047F9C, a, c);
    const uint32_t draw = S::kListSet + S::kDraw;
    for (int rebuild = 0; rebuild < 2; rebuild++) {
        mem().write<uint8_t>(S::kChangeFlag, 1);
        EXPECT_EQ(run(func_800451F0, S::kListSet), current());
        ASSERT_EQ(count(draw), 3) << "rebuild " << rebuild;
        EXPECT_EQ(slot(draw, 0), c) << "deepest first";
        EXPECT_EQ(slot(draw, 1), b);
        EXPECT_EQ(slot(draw, 2), a);
        EXPECT_EQ(mem().read<uint8_t>(S::kChangeFlag), 0u);
    }
    // Without the change flag the list stands as it is.
    mem().write<float>(a + O::kDrawDepth, 9.0f);
    caller.call(func_800451F0, S::kListSet);
    EXPECT_EQ(slot(draw, 0), c);
}

TEST_F(ObjectCoreTest, AppendingToAFullListStoresNothingPastItsSlots) {
    constexpr uint32_t kList = 0x80110000, kSlots = 0x80110100, kItems = 0x80110200;
    caller.call(func_80058110, kList, kSlots, 2);
    uint32_t parent = object(loose(0), 0x40200000);
    caller.call(func_80047F9C, parent, object(loose(1), 0x40200000));
    caller.call(func_80047F9C, parent, object(loose(2), 0x40200000));
    mem().write_words(kItems, {parent});
    MemoryWatch watch;
    watch.allow(kList, 20).allow(kSlots, 8);
    caller.call(func_80045144, kList, kItems, 1);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(count(kList), 2);
    EXPECT_EQ(mem().read<uint32_t>(kSlots + 4), loose(1));
}

// Searches over hand-built trees.
class SearchTest : public ObjectCoreTest {
protected:
    void put(uint32_t list, int i, uint32_t o) {
        mem().write<uint32_t>(mem().read<uint32_t>(list + L::kSlots) + 4 * i, o);
        mem().write<int16_t>(list + L::kCount, count(list) + 1);
    }
    void child(uint32_t p, int i, uint32_t c) {
        mem().write<uint32_t>(p + O::kChildren + 4 * i, c);
        mem().write<int16_t>(p + O::kChildCount, mem().read<int16_t>(p + O::kChildCount) + 1);
    }
};

TEST_F(SearchTest, InstanceNumbersRunFrom512To1022ThenNone) {
    // 511 objects of kind 0x4050: 26 parents in the list with up to 20 children each.
    int made = 0;
    for (int p = 0; p < 26 && made < 511; p++) {
        uint32_t parent = object(loose(p * 21), 0x40500000u | (512 + made++));
        put(current(), 6 + p, parent);
        for (int c = 0; c < 20 && made < 511; c++) child(parent, c, object(loose(p * 21 + 1 + c), 0x40501C00u | (512 + made++)));
    }
    EXPECT_EQ(run(func_80047090, 0x4050), 1023u);
    EXPECT_EQ(run(func_80047090, 0x4051), 512u);
    // Free number 700 (a child): it is handed out again.
    for (int i = 0; i < 26 * 21; i++) {
        if (mem().read<uint32_t>(loose(i) + O::kId) == (0x40501C00u | 700)) mem().write<uint32_t>(loose(i) + O::kId, 0x40520000);
    }
    EXPECT_EQ(run(func_80047090, 0x4050), 700u);
}

TEST_F(SearchTest, PreOrderFirstMatchCurrentBeforeDetached) {
    uint32_t a = object(loose(0), 0x40600000), b = object(loose(1), 0x40610000), c = object(loose(2), 0x40610001);
    uint32_t d = object(loose(3), 0x40610002);
    // Current list: slots {0, 1, A}, count 2; A's child B; detached: D.
    mem().write<uint32_t>(mem().read<uint32_t>(current() + L::kSlots) + 4, L::kVacated);
    mem().write<int16_t>(current() + L::kCount, 1);
    put(current(), 2, a);
    child(a, 0, b);
    put(S::kDetachedList, 0, d);
    put(S::kDetachedList, 1, c);
    EXPECT_EQ(run(func_80046E88, 0x4061), b) << "pre-order, current list first";
    EXPECT_EQ(run(func_80046DEC, 0x40610001u), c);
    EXPECT_EQ(run(func_80046E28, a, 0x40610000u), b);
    EXPECT_EQ(run(func_80046E28, b, 0x40610000u), 0u) << "the object itself is not tested";
    FakeFunction matcher(0x80400500, "matcher");
    EXPECT_EQ(run(func_80046DEC, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(run(func_80046E28, a, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(run(func_80046EB4, a, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(run(func_80046F44, a, 0xFFFFFFFFu), 0u);
    caller.call(func_80046D2C, 0x80400500u, 0u);
    EXPECT_EQ(matcher.call_count(), 4u) << "A, B, then the detached D and C";
    EXPECT_EQ(run(func_80046F18, 7), 0u);
    EXPECT_EQ(run(func_8004700C), 0u);
    put(current(), 5, d);
    EXPECT_EQ(run(func_8004700C), d) << "slot 5 wins over any search";
}

// Hierarchy and world positions.
class HierarchyTest : public ObjectCoreTest {
protected:
    uint32_t parent_at(float x, float y, float angle) {
        uint32_t p = object(loose(0), 0x40700000);
        mem().write<float>(p + O::kLocalPos, x);
        mem().write<float>(p + O::kLocalPos + 4, y);
        mem().write<float>(p + O::kLocalAngle, angle);
        caller.call(func_80047C38, p);
        return p;
    }
    uint32_t child_of(uint32_t p, int i, uint8_t mode, float x, float y) {
        uint32_t c = object(loose(i), 0x40710000);
        caller.call(func_80047F9C, p, c);
        mem().write<uint8_t>(c + O::kAttachMode, mode);
        mem().write<float>(c + O::kLocalPos, x);
        mem().write<float>(c + O::kLocalPos + 4, y);
        caller.call(func_80047C38, c);
        return c;
    }
    void mirror(uint32_t o) {
        mem().write<uint32_t>(o + O::kGfx, 0x80130000);
        mem().write<uint32_t>(0x80130000, 0x80130100);
        mem().write<uint32_t>(0x80130100, 1);
    }
    float wx(uint32_t o) { return mem().read<float>(o + O::kWorldPos); }
    float wy(uint32_t o) { return mem().read<float>(o + O::kWorldPos + 4); }
};

TEST_F(HierarchyTest, TwentyChildrenAtMostAndTheFreedSlotIsReused) {
    uint32_t p = parent_at(0, 0, 0);
    for (int i = 1; i <= 20; i++) caller.call(func_80047F9C, p, object(loose(i), 0x40710000));
    uint32_t extra = object(loose(21), 0x40710000);
    caller.expect_hungup();
    caller.call(func_80047F9C, p, extra);
    EXPECT_EQ(caller.hungup()->line, 2406);
    caller.call(func_80048060, loose(4));
    caller.call(func_80047F9C, p, loose(21));
    EXPECT_EQ(mem().read<int16_t>(loose(21) + O::kSlot), 3);
    EXPECT_EQ(run(func_80047EB0, p, loose(21)), 1u);
    EXPECT_EQ(run(func_80047EB0, p, loose(4)), 0u);
}

TEST_F(HierarchyTest, ChildSlotsAreSearchedByIdWhateverTheCount) {
    uint32_t p = parent_at(0, 0, 0);
    for (int i = 1; i <= 3; i++) caller.call(func_80047F9C, p, object(loose(i), 0x40710000u + i));
    caller.call(func_80048060, loose(1));
    caller.call(func_80048060, loose(2));
    ASSERT_EQ(mem().read<int16_t>(p + O::kChildCount), 1);
    // Slot 19 holds a child the count does not cover.
    mem().write<uint32_t>(p + O::kChildren + 4 * 19, object(loose(5), 0x40719999u));
    FakeFunction routine(0x80400600, "routine");
    routine.returns(0x77);
    EXPECT_EQ(run(func_80047F34, p + O::kChildren, 0x40719999u, 0x80400600u), 0x77u);
    ASSERT_EQ(routine.call_count(), 1u);
    EXPECT_EQ(routine.last_call().arg(0), loose(5));
    EXPECT_EQ(routine.last_call().arg(1), p + O::kChildren + 4 * 19);
    EXPECT_EQ(run(func_80047F34, p + O::kChildren, 0x40710001u, 0x80400600u), 0u);
    EXPECT_EQ(routine.call_count(), 1u) << "no child has the id: nothing is called";
    // Removing by id takes the child off its parent.
    caller.call(func_800480E8, p + O::kChildren, 0x40710003u);
    EXPECT_EQ(mem().read<uint32_t>(loose(3) + O::kParent), 0u);
    EXPECT_EQ(mem().read<int16_t>(p + O::kChildCount), 0);
}

TEST_F(HierarchyTest, DetachingKeepsTheWorldPosition) {
    uint32_t p = parent_at(100, 50, 0);
    uint32_t c = child_of(p, 1, O::kAttachOffset, 10, 5);
    EXPECT_EQ(wx(c), 110.0f);
    caller.call(func_8004816C, c);
    EXPECT_EQ(mem().read<float>(c + O::kLocalPos), 110.0f);
    EXPECT_EQ(mem().read<float>(c + O::kLocalPos + 4), 55.0f);
    EXPECT_EQ(mem().read<uint8_t>(c + O::kAttachMode), O::kAttachFree);
    EXPECT_EQ(mem().read<int16_t>(p + O::kChildCount), 0);
    EXPECT_EQ(mem().read<uint8_t>(c + O::kListState), O::kListDetached);
    caller.expect_hungup();
    caller.call(func_8004816C, c);
    EXPECT_EQ(caller.hungup()->line, 2546);
}

TEST_F(HierarchyTest, AttachModesAgainstARotatedAndMirroredParent) {
    struct Case {
        uint8_t mode;
        bool mirrored_parent;
        float x, y;
    };
    for (Case k : {Case{O::kAttachOffset, false, 110, 50}, Case{O::kAttachRotate, false, 100, 40},
                   Case{O::kAttachRotateNoMirror, false, 100, 40}, Case{O::kAttachRotate, true, 100, 60},
                   Case{O::kAttachRotateNoMirror, true, 100, 40}, Case{4, false, 10, 0}}) {
        uint32_t p = parent_at(100, 50, 90);
        if (k.mirrored_parent) mirror(p);
        uint32_t c = child_of(p, 1, k.mode, 10, 0);
        EXPECT_NEAR(wx(c), k.x, 1e-4) << int(k.mode) << k.mirrored_parent;
        EXPECT_NEAR(wy(c), k.y, 1e-4) << int(k.mode) << k.mirrored_parent;
        caller.call(func_80047AB8, 0x80140000u, c);
        EXPECT_NEAR(mem().read<float>(0x80140000), k.x, 1e-4);
        EXPECT_NEAR(mem().read<float>(0x80140004), k.y, 1e-4);
    }
}

}  // namespace
}  // namespace objects_test
