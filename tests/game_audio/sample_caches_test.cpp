// Sample caches and the ageing of the sample DMA buffers.
#include <gtest/gtest.h>

#include "game/records/audio_banks.h"
#include "game/records/audio_caches.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_loads.h"
#include "game/records/audio_pools.h"
#include "game/records/sample_dma.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::AudioPool;
using game::SampleCache;
using game::SampleCacheEntry;
using game::SampleDmaBuffer;
using game::SamplePreload;
using game::SampleRecord;
using Driver = game::AudioDriverState;

// Checks the two sample caches and the ageing of DMA buffers by laying out pools, entries and
// records by hand in console memory. A pool's start, cur and size decide whether a sample gets
// room; a successful call returns the address of the copy and raises the cache's count. The
// driver's record is shared by all the calls, so each test first sets the fields its call depends
// on. No sample bytes are compared, just the bookkeeping around them.
constexpr uint32_t kDriver = Driver::kAddress;
const uint32_t kPersistent = Driver::persistent_sample_cache.at(kDriver);
const uint32_t kTemporary = Driver::temporary_sample_cache.at(kDriver);

class SampleCacheTest : public zadove::test::GameTest {
protected:
    // Setting cur to start makes the pool empty, so the first allocation lands exactly at start.
    void make_pool(uint32_t p, uint32_t start, uint32_t size) {
        make<AudioPool>(p).set(AudioPool::start, start).set(AudioPool::cur, start).set(AudioPool::size, size);
    }
};

TEST_F(SampleCacheTest, MakesBothCachesAndZeroesAPoolThatDoesNotFit) {
    make_pool(Driver::persistent_area.at(kDriver), 0x80300000, 0x1000);
    // The temporary area holds 0x100 bytes but 0x200 are asked for below, which must leave a pool
    // of size 0 and not a shortened one.
    make_pool(Driver::temporary_area.at(kDriver), 0x80310000, 0x100);
    // Counts other than 0 show that the set-up clears them.
    put(kPersistent, SampleCache::count, 7);
    put(kTemporary, SampleCache::count, 7);
    caller.call(sample_caches_init, 0x800, 0x200);
    EXPECT_EQ(get(SampleCache::pool.at(kPersistent), AudioPool::start), 0x80300000u);
    EXPECT_EQ(get(SampleCache::pool.at(kPersistent), AudioPool::size), 0x800);
    EXPECT_EQ(get(SampleCache::pool.at(kTemporary), AudioPool::size), 0);
    EXPECT_EQ(get(kPersistent, SampleCache::count), 0);
    EXPECT_EQ(get(kTemporary, SampleCache::count), 0);
}

TEST_F(SampleCacheTest, PersistentSampleGetsAnEntryAndRestoresToItsHome) {
    make_pool(SampleCache::pool.at(kPersistent), 0x80300000, 0x100);
    put(kPersistent, SampleCache::count, 0);
    // The arguments are size, bank, home address and medium; the entry must keep the last three so
    // that a restore can undo the copy.
    uint32_t copy = call_u32(sample_cache_persistent, 0x40, 5, 0x00123450, 1);
    EXPECT_EQ(copy, 0x80300000u);
    auto e = record<SampleCacheEntry>(SampleCache::entries.at(kPersistent, 0));
    EXPECT_EQ(e.get(SampleCacheEntry::in_use), 1);
    EXPECT_EQ(e.get(SampleCacheEntry::bank_id), 5);
    EXPECT_EQ(e.get(SampleCacheEntry::home), 0x00123450u);
    EXPECT_EQ(e.get(SampleCacheEntry::size), 0x40);
    EXPECT_EQ(get(kPersistent, SampleCache::count), 1);
    // No room for a second one.
    EXPECT_EQ(caller.call(sample_cache_persistent, 0x100, 5, 0x1000, 1), 0);

    // A record pointing at the copy goes home with the entry's medium; others stay.
    constexpr uint32_t rec = 0x80320000, other = 0x80320010;
    // The medium sits from bit 26 up. It starts as 2 and must become the entry's 1, while the
    // other bits of the word stay as they are.
    make<SampleRecord>(rec).set(SampleRecord::bits, 0x10000040u | (2u << 26)).set(SampleRecord::data, copy);
    // Its data lies inside the copy but not at its start, so it does not count as pointing at the
    // copy.
    make<SampleRecord>(other).set(SampleRecord::bits, 0x10000040u).set(SampleRecord::data, copy + 0x10);
    caller.call(sample_cache_restore, e.addr(), rec);
    caller.call(sample_cache_restore, e.addr(), other);
    // A record address of 0 must be accepted and passed over.
    caller.call(sample_cache_restore, e.addr(), 0);
    EXPECT_EQ(get(rec, SampleRecord::bits), 0x10000040u | (1u << 26));
    EXPECT_EQ(get(rec, SampleRecord::data), 0x00123450u);
    EXPECT_EQ(get(other, SampleRecord::data), copy + 0x10);
}

// A temporary sample overwrites what pending preloads were bringing into
// the same bytes: they are marked done in their state word; a preload done
// already, or elsewhere, keeps its state.
TEST_F(SampleCacheTest, TemporarySampleEndsThePendingPreloadsItOverlaps) {
    constexpr uint32_t kStart = 0x80340000, kSample = 0x80348000;
    make_pool(SampleCache::pool.at(kTemporary), kStart, 0x100);
    // The preloads share this record, whose size of 0x20 bytes gives each of them its end.
    make<SampleRecord>(kSample).set(SampleRecord::bits, 0x20u);
    struct Row {
        uint32_t dest;
        int32_t state, expected;
    };
    // The new sample covers kStart up to, but not including, kStart + 0x40. The third row ends at
    // kStart - 0x10 + 0x20 = kStart + 0x10 and so overlaps it, while the fourth begins exactly at
    // the end and does not.
    const Row rows[] = {
        {kStart + 0x10, SamplePreload::kPending, SamplePreload::kDone},     // inside the new sample
        {kStart + 0x30, SamplePreload::kDone, SamplePreload::kDone},        // done already
        {kStart - 0x10, SamplePreload::kPending, SamplePreload::kDone},     // runs into it
        {kStart + 0x40, SamplePreload::kPending, SamplePreload::kPending},  // just after it
        {0x80350000, SamplePreload::kPending, SamplePreload::kPending},     // elsewhere
    };
    const uint32_t n = sizeof(rows) / sizeof(rows[0]);
    for (uint32_t i = 0; i < n; i++) {
        make<SamplePreload>(Driver::preloads.at(kDriver, i))
            .set(SamplePreload::sample, kSample)
            .set(SamplePreload::dest, rows[i].dest)
            .set(SamplePreload::state, rows[i].state);
    }
    // The call looks at as many preloads as this count says, so it must match the rows written
    // above.
    put(kDriver, Driver::preload_count, static_cast<int32_t>(n));

    EXPECT_EQ(call_u32(sample_cache_temporary, 0x40, 3, 0x00200000, 2), kStart);
    for (uint32_t i = 0; i < n; i++) {
        EXPECT_EQ(get(Driver::preloads.at(kDriver, i), SamplePreload::state), rows[i].expected) << "row " << i;
    }
    EXPECT_EQ(get(kTemporary, SampleCache::count), 1);
}

TEST_F(SampleCacheTest, UnaskedShortBufferReturnsToItsQueueAtTheThirdAgeing) {
    constexpr uint32_t array = 0x80330000;
    put(kDriver, Driver::dma_buffers, array);
    put(kDriver, Driver::dma_buffer_count, 1);
    put(kDriver, Driver::short_dma_buffer_count, 1);
    put(array, SampleDmaBuffer::ttl, SampleDmaBuffer::kTtlFill);
    put(kDriver, Driver::short_dma_write, 255);
    // The slot holds 9 beforehand, so the 0 found there later is the index of the returned buffer
    // and not an old value.
    Driver::short_dma_queue.set(rdram(), kDriver, 255, 9);
    caller.call(sample_dma_buffers_age);
    caller.call(sample_dma_buffers_age);
    // After two ageings the buffer is still held and the write position has not moved.
    EXPECT_EQ(get(kDriver, Driver::short_dma_write), 255);
    caller.call(sample_dma_buffers_age);
    EXPECT_EQ(get(array, SampleDmaBuffer::ttl), 0);
    // The buffer remembers the slot it was put in, taken before the write position moves on from
    // 255 to 0.
    EXPECT_EQ(get(array, SampleDmaBuffer::queue_pos), 255);
    EXPECT_EQ(Driver::short_dma_queue.get(rdram(), kDriver, 255), 0);
    EXPECT_EQ(get(kDriver, Driver::short_dma_write), 0);  // wraps
}

}  // namespace
