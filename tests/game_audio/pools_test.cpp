// Pool allocation, pool making and the tree of pools carved out of the
// audio heap.
#include "driver_fixture.h"

namespace audio_driver {
namespace {

// A pool is a record with a start, a current position, a size and a count, and an allocation moves
// the position up. The tests check that arithmetic first on one pool over a small block, then on
// the variants that clear the block or return its uncached address. The last test follows the
// whole heap as it is cut into boot and reset pools, then work and cache pools, then persistent
// and temporary areas and their caches. Each split allocates from the pool made by the one before,
// so the calls have to run in that order.
constexpr uint32_t kPool = 0x80500000;
constexpr uint32_t kBase = 0x80510000;

// The readers take a pool address; those with a default look at the small test pool, and pstart
// serves the pools inside the driver.
class PoolTest : public DriverTest {
protected:
    uint32_t start() { return mem().read<uint32_t>(AudioPool::start.at(kPool)); }
    uint32_t cur(uint32_t p = kPool) { return mem().read<uint32_t>(AudioPool::cur.at(p)); }
    int32_t size(uint32_t p = kPool) { return mem().read<int32_t>(AudioPool::size.at(p)); }
    int32_t count(uint32_t p = kPool) { return mem().read<int32_t>(AudioPool::count.at(p)); }
    uint32_t pstart(uint32_t p) { return mem().read<uint32_t>(AudioPool::start.at(p)); }
};

TEST_F(PoolTest, AllocationRoundsTo16AndFailsPastTheEnd) {
    caller.call(audio_pool_init, kPool, kBase, 0x40u);
    EXPECT_EQ(call32(audio_pool_alloc, kPool, 0u), kBase);  // zero bytes: cur, still counted
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(call32(audio_pool_alloc, kPool, 1u), kBase);
    EXPECT_EQ(cur(), kBase + 16);
    // A failed allocation returns 0 and moves neither the position nor the count, so a smaller
    // request can still succeed afterwards.
    EXPECT_EQ(call32(audio_pool_alloc, kPool, 0x31u), 0u);  // rounds to 0x40, 0x30 left
    EXPECT_EQ(cur(), kBase + 16);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(call32(audio_pool_alloc, kPool, 0x30u), kBase + 16);  // ends exactly at the end
    EXPECT_EQ(cur(), kBase + 0x40);
    EXPECT_EQ(count(), 3);
    // Zero bytes fit even in a full pool: the result is the address one past its end and not the 0
    // of a failure.
    EXPECT_EQ(call32(audio_pool_alloc, kPool, 0u), kBase + 0x40);

    caller.call(audio_pool_empty, kPool);
    EXPECT_EQ(cur(), kBase);
    EXPECT_EQ(count(), 0);
}

TEST_F(PoolTest, MakingOverAnUnalignedBaseStaysInsideTheBlock) {
    // The start is rounded up to 16, and the 11 bytes skipped come off the size, so the pool
    // cannot run past the block it was given.
    caller.call(audio_pool_init, kPool, kBase + 5, 100u);
    EXPECT_EQ(start(), kBase + 16);
    EXPECT_EQ(cur(), kBase + 16);
    // The block ends at base + 105: 89 bytes from the aligned start.
    EXPECT_EQ(size(), 89);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(call32(audio_pool_alloc, kPool, 80u), kBase + 16);
    // 80 of the 89 bytes are used and 9 are left, too few for another 16.
    EXPECT_EQ(call32(audio_pool_alloc, kPool, 16u), 0u);
}

TEST_F(PoolTest, ClearedAndCoprocessorVariants) {
    FakeFunction& writeback = replace<audio_dcache_write_back>("writeback");
    caller.call(audio_pool_init, kPool, kBase, 0x100u);
    // A non-zero fill makes it visible which bytes the clearing variants touch and which they
    // leave.
    for (uint32_t i = 0; i < 0x40; i++) mem().write<uint8_t>(kBase + i, 0xAA);

    zadove::test::MemoryWatch watch;
    // Only the pool's own 16-byte record and the one rounded block may change.
    watch.allow(kPool, 16).allow(kBase, 0x10);
    EXPECT_EQ(call32(audio_pool_alloc_cleared, kPool, 9u), kBase);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(mem().read<uint8_t>(kBase + i), 0) << i;
    EXPECT_EQ(mem().read<uint8_t>(kBase + 16), 0xAA);

    // The caller gets the uncached address, while the write-back is given the cached one, so that
    // data waiting in the cache cannot later land on top of uncached writes.
    EXPECT_EQ(call32(audio_pool_alloc_uncached, kPool, 0x10u), kBase + 0x10 + game::AudioHeap::kUncachedOffset);
    EXPECT_EQ(mem().read<uint8_t>(kBase + 0x10), 0xAA);
    ASSERT_EQ(writeback.call_count(), 1u);
    EXPECT_EQ(writeback.last_call().arg(0), kBase + 0x10);
    EXPECT_EQ(writeback.last_call().arg(1), 0x10u);

    EXPECT_EQ(call32(audio_pool_alloc_cleared_uncached, kPool, 0x14u), kBase + 0x20 + game::AudioHeap::kUncachedOffset);
    for (uint32_t i = 0x20; i < 0x40; i++) EXPECT_EQ(mem().read<uint8_t>(kBase + i), 0) << i;
    // Clearing covers the rounded 0x20 bytes, but the write-back is passed the size asked for,
    // 0x14.
    EXPECT_EQ(writeback.last_call().arg(1), 0x14u);

    // Failures return 0 and invalidate nothing.
    EXPECT_EQ(call32(audio_pool_alloc_uncached, kPool, 0x1000u), 0u);
    EXPECT_EQ(call32(audio_pool_alloc_cleared_uncached, kPool, 0x1000u), 0u);
    EXPECT_EQ(writeback.call_count(), 2u);
}

TEST_F(PoolTest, HeapSplitsIntoTheTreeOfPools) {
    FakeFunction& empty_half = replace<audio_cache_persistent_empty>("empty persistent half");
    FakeFunction& init_half = replace<audio_cache_temporary_empty>("init temporary half");
    mem().write<uint32_t>(game::AudioHeap::size.addr, 0x10000);
    // A left-over spare pool start; the split has to reset it to 0.
    mem().write<uint32_t>(Driver::spare_pool.at(kDriver), 0x80123450);
    caller.call(audio_heap_split, 0x2000u);
    EXPECT_EQ(pstart(Driver::boot_pool.at(kDriver)), game::AudioHeap::kAddress);
    EXPECT_EQ(size(Driver::boot_pool.at(kDriver)), 0x2000);
    EXPECT_EQ(pstart(Driver::reset_pool.at(kDriver)), game::AudioHeap::kAddress + 0x2000);
    // The reset pool takes what the boot pool leaves: 0x10000 - 0x2000 = 0xE000.
    EXPECT_EQ(size(Driver::reset_pool.at(kDriver)), 0xE000);
    EXPECT_EQ(pstart(Driver::spare_pool.at(kDriver)), 0u);

    const uint32_t rec = Driver::work_split.at(kDriver);
    const uint32_t areas = Driver::area_split.at(kDriver);
    // The parts have to fit their parent: 0x3000 + 0x8000 within 0xE000, then 0x5000 + 0x3000
    // filling the 0x8000 exactly.
    put(rec, game::WorkCacheSplit::work_size, 0x3000);
    put(rec, game::WorkCacheSplit::cache_size, 0x8000);
    put(areas, game::AreaSplit::persistent_size, 0x5000);
    put(areas, game::AreaSplit::temporary_size, 0x3000);
    // The first three are persistent sizes, the last three temporary. All are multiples of 16, so
    // rounding adds nothing to the addresses worked out below.
    const int32_t sizes[6] = {0x1000, 0x2000, 0x800, 0x400, 0x1400, 0x200};
    for (uint32_t i = 0; i < 3; i++) {
        Driver::persistent_cache_sizes.set(rdram(), kDriver, i, sizes[i]);
        Driver::temporary_cache_sizes.set(rdram(), kDriver, i, sizes[3 + i]);
    }

    // A leftover allocation from the previous configuration is rewound.
    mem().write<uint32_t>(AudioPool::cur.at(Driver::reset_pool.at(kDriver)), game::AudioHeap::kAddress + 0x2100);
    caller.call(audio_reset_pool_split, rec);
    caller.call(audio_cache_pool_split, areas);
    caller.call(audio_persistent_caches_init, Driver::persistent_cache_sizes.at(kDriver));
    caller.call(audio_temporary_caches_init, Driver::temporary_cache_sizes.at(kDriver));

    const uint32_t reset = game::AudioHeap::kAddress + 0x2000;
    // The work pool begins at the very start of the reset pool. Without the rewind it would begin
    // 0x100 later, after the left-over allocation.
    EXPECT_EQ(pstart(Driver::work_pool.at(kDriver)), reset);
    EXPECT_EQ(size(Driver::work_pool.at(kDriver)), 0x3000);
    EXPECT_EQ(pstart(Driver::cache_pool.at(kDriver)), reset + 0x3000);
    EXPECT_EQ(pstart(Driver::persistent_area.at(kDriver)), reset + 0x3000);
    EXPECT_EQ(pstart(Driver::temporary_area.at(kDriver)), reset + 0x8000);
    // These run along the two areas, as the caches of each kind lie back to back: the persistent
    // ones start at +0x3000, +0x4000 and +0x6000 from the reset pool.
    uint32_t p = reset + 0x3000, t = reset + 0x8000;
    for (int i = 0; i < 3; i++) {
        uint32_t pers = AudioCache::persistent_pool.at(Driver::caches.at(kDriver, i));
        uint32_t temp = TemporaryCache::pool.at(AudioCache::temporary.at(Driver::caches.at(kDriver, i)));
        EXPECT_EQ(pstart(pers), p) << i;
        EXPECT_EQ(size(pers), static_cast<int32_t>(sizes[i])) << i;
        EXPECT_EQ(pstart(temp), t) << i;
        EXPECT_EQ(size(temp), static_cast<int32_t>(sizes[3 + i])) << i;
        p += sizes[i];
        t += sizes[3 + i];
        ASSERT_EQ(empty_half.calls().size(), 3u);
        // The halves are emptied through their cache (the persistent one) and
        // their temporary record, not through their pools.
        EXPECT_EQ(empty_half.calls()[i].arg(0), Driver::caches.at(kDriver, i));
        EXPECT_EQ(init_half.calls()[i].arg(0), AudioCache::temporary.at(Driver::caches.at(kDriver, i)));
    }
    // The splits keep the counts of the pools they rewind.
    EXPECT_EQ(count(Driver::reset_pool.at(kDriver)), 2);
    EXPECT_EQ(count(Driver::cache_pool.at(kDriver)), 2);
}

}  // namespace
}  // namespace audio_driver
