// Pool allocation, pool making and the tree of pools carved out of the
// audio heap.
#include "fixture.h"

namespace a1_test {
namespace {

constexpr uint32_t kPool = 0x80500000;
constexpr uint32_t kBase = 0x80510000;

// The helpers read pool fields straight from console memory. Most default to the pool under test
// and also accept other pools, which the heap test needs.
class PoolTest : public A1Test {
protected:
    uint32_t start() { return mem().read<uint32_t>(kPool + pool::kStart); }
    uint32_t cur(uint32_t p = kPool) { return mem().read<uint32_t>(p + pool::kCur); }
    int32_t size(uint32_t p = kPool) { return mem().read<int32_t>(p + pool::kSize); }
    int32_t count(uint32_t p = kPool) { return mem().read<int32_t>(p + pool::kCount); }
    uint32_t pstart(uint32_t p) { return mem().read<uint32_t>(p + pool::kStart); }
};

TEST_F(PoolTest, AllocationRoundsTo16AndFailsPastTheEnd) {
    caller.call(func_800036F0, kPool, kBase, 0x40u);
    EXPECT_EQ(call32(func_80003698, kPool, 0u), kBase);  // zero bytes: cur, still counted
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(call32(func_80003698, kPool, 1u), kBase);
    EXPECT_EQ(cur(), kBase + 16);
    EXPECT_EQ(call32(func_80003698, kPool, 0x31u), 0u);  // rounds to 0x40, 0x30 left
    EXPECT_EQ(cur(), kBase + 16);
    // A refused request changes neither the current position nor the count, so a smaller one can
    // still succeed.
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(call32(func_80003698, kPool, 0x30u), kBase + 16);  // ends exactly at the end
    EXPECT_EQ(cur(), kBase + 0x40);
    EXPECT_EQ(count(), 3);
    // On a full pool a request for zero bytes returns the end address, not 0, so it does not look
    // like a failure.
    EXPECT_EQ(call32(func_80003698, kPool, 0u), kBase + 0x40);

    // Rewinding makes the whole block available again and clears the count.
    caller.call(func_8000375C, kPool);
    EXPECT_EQ(cur(), kBase);
    EXPECT_EQ(count(), 0);
}

// Rounding the base up to 16 costs 11 bytes, so 100 - 11 = 89 remain. Keeping the size at 100
// would let allocations run past the block.
TEST_F(PoolTest, MakingOverAnUnalignedBaseStaysInsideTheBlock) {
    caller.call(func_800036F0, kPool, kBase + 5, 100u);
    EXPECT_EQ(start(), kBase + 16);
    EXPECT_EQ(cur(), kBase + 16);
    // The block ends at base + 105: 89 bytes from the aligned start.
    EXPECT_EQ(size(), 89);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(call32(func_80003698, kPool, 80u), kBase + 16);
    // The 80 bytes end 96 bytes after the original base. Another 16 would end at 112, past the
    // block's end at 105.
    EXPECT_EQ(call32(func_80003698, kPool, 16u), 0u);
}

// One routine clears the memory, one writes back the data cache and returns the uncached address,
// and one does both. The 0xAA fill makes any cleared byte visible.
TEST_F(PoolTest, ClearedAndCoprocessorVariants) {
    FakeFunction& writeback = fake(neighbour::kWritebackDCache, "writeback");
    caller.call(func_800036F0, kPool, kBase, 0x100u);
    for (uint32_t i = 0; i < 0x40; i++) mem().write<uint8_t>(kBase + i, 0xAA);

    zadove::test::MemoryWatch watch;
    // Nine bytes round up to 16, so just the pool record and the first 16 bytes of the block may
    // change.
    watch.allow(kPool, 16).allow(kBase, 0x10);
    EXPECT_EQ(call32(func_8000363C, kPool, 9u), kBase);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(mem().read<uint8_t>(kBase + i), 0) << i;
    EXPECT_EQ(mem().read<uint8_t>(kBase + 16), 0xAA);

    EXPECT_EQ(call32(func_800035F8, kPool, 0x10u), kBase + 0x10 + kUncachedOffset);
    // The old fill is still there, so this variant leaves clearing to its caller.
    EXPECT_EQ(mem().read<uint8_t>(kBase + 0x10), 0xAA);
    ASSERT_EQ(writeback.call_count(), 1u);
    EXPECT_EQ(writeback.last_call().arg(0), kBase + 0x10);
    EXPECT_EQ(writeback.last_call().arg(1), 0x10u);

    EXPECT_EQ(call32(func_800035B4, kPool, 0x14u), kBase + 0x20 + kUncachedOffset);
    // A request for 0x14 bytes takes 0x20 from the pool, and the whole rounded size is cleared,
    // while the writeback receives the 0x14 that was asked for.
    for (uint32_t i = 0x20; i < 0x40; i++) EXPECT_EQ(mem().read<uint8_t>(kBase + i), 0) << i;
    EXPECT_EQ(writeback.last_call().arg(1), 0x14u);

    // Failures return 0 and invalidate nothing.
    EXPECT_EQ(call32(func_800035F8, kPool, 0x1000u), 0u);
    EXPECT_EQ(call32(func_800035B4, kPool, 0x1000u), 0u);
    EXPECT_EQ(writeback.call_count(), 2u);
}

TEST_F(PoolTest, HeapSplitsIntoTheTreeOfPools) {
    FakeFunction& empty_half = fake(neighbour::kEmptyPersistentHalf, "empty persistent half");
    FakeFunction& init_half = fake(neighbour::kInitTemporaryHalf, "init temporary half");
    mem().write<uint32_t>(kAudioHeapSizeWord, 0x10000);
    // A non-zero start is planted so that the check below can show that the first split empties
    // this pool.
    mem().write<uint32_t>(at(drv::kSparePool), 0x80123450);
    // The boot pool takes the first 0x2000 bytes of the 0x10000 heap, and the reset pool gets the
    // remaining 0xE000.
    caller.call(func_8000376C, 0x2000u);
    EXPECT_EQ(pstart(at(drv::kBootPool)), kAudioHeap);
    EXPECT_EQ(size(at(drv::kBootPool)), 0x2000);
    EXPECT_EQ(pstart(at(drv::kResetPool)), kAudioHeap + 0x2000);
    EXPECT_EQ(size(at(drv::kResetPool)), 0xE000);
    EXPECT_EQ(pstart(at(drv::kSparePool)), 0u);

    const uint32_t rec = at(drv::kSplitRecord);
    mem().write<uint32_t>(rec + 0x0, 0x3000);   // work
    mem().write<uint32_t>(rec + 0xC, 0x8000);   // cache
    mem().write<uint32_t>(rec + 0x10, 0x5000);  // persistent
    mem().write<uint32_t>(rec + 0x14, 0x3000);  // temporary
    // The first three are the persistent parts of the three caches and the last three their
    // temporary parts. They add up to 0x3800 and 0x1A00, within the 0x5000 and 0x3000 set above.
    const uint32_t sizes[6] = {0x1000, 0x2000, 0x800, 0x400, 0x1400, 0x200};
    for (int i = 0; i < 6; i++) mem().write<uint32_t>(rec + 0x18 + 4 * i, sizes[i]);

    // A leftover allocation from the previous configuration is rewound.
    mem().write<uint32_t>(at(drv::kResetPool) + pool::kCur, kAudioHeap + 0x2100);
    // The order matters, outermost first: each split carves its parts from pools that an earlier
    // call has made.
    caller.call(func_800037CC, rec);
    caller.call(func_80003850, rec + 0x10);
    caller.call(func_800038D4, rec + 0x18);
    caller.call(func_80003998, rec + 0x24);

    const uint32_t reset = kAudioHeap + 0x2000;
    EXPECT_EQ(pstart(at(drv::kWorkPool)), reset);
    EXPECT_EQ(size(at(drv::kWorkPool)), 0x3000);
    EXPECT_EQ(pstart(at(drv::kCachePool)), reset + 0x3000);
    EXPECT_EQ(pstart(at(drv::kPersistentArea)), reset + 0x3000);
    // The cache pool starts at 0x3000 and its persistent area takes 0x5000, which puts the
    // temporary area at 0x8000.
    EXPECT_EQ(pstart(at(drv::kTemporaryArea)), reset + 0x8000);
    // Both positions advance by the sizes just checked, so a gap or overlap between neighbouring
    // caches fails here.
    uint32_t p = reset + 0x3000, t = reset + 0x8000;
    for (int i = 0; i < 3; i++) {
        uint32_t pers = at(drv::kCaches[i]) + kCachePersistentPool;
        uint32_t temp = at(drv::kCaches[i]) + kCacheTemporaryPool;
        EXPECT_EQ(pstart(pers), p) << i;
        EXPECT_EQ(size(pers), static_cast<int32_t>(sizes[i])) << i;
        EXPECT_EQ(pstart(temp), t) << i;
        EXPECT_EQ(size(temp), static_cast<int32_t>(sizes[3 + i])) << i;
        p += sizes[i];
        t += sizes[3 + i];
        ASSERT_EQ(empty_half.calls().size(), 3u);
        EXPECT_EQ(empty_half.calls()[i].arg(0), pers);
        EXPECT_EQ(init_half.calls()[i].arg(0), temp);
    }
    // The splits keep the counts of the pools they rewind.
    EXPECT_EQ(count(at(drv::kResetPool)), 2);
    EXPECT_EQ(count(at(drv::kCachePool)), 2);
}

}  // namespace
}  // namespace a1_test
