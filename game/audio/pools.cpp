// The audio heap's bump-allocated pools. Nothing is freed: a pool is reused
// only by rewinding it whole, which the driver does at every reset.
#include "game/function.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_pools.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

// Exhaustion is the result 0 and leaves the pool as it was.
uint32_t pool_alloc(const Frame& f, uint32_t p, uint32_t size) {
    uint32_t rounded = (size + AudioPool::kAlign - 1) & ~(AudioPool::kAlign - 1);
    uint32_t cur = f.get(p, AudioPool::cur);
    uint32_t end = f.get(p, AudioPool::start) + static_cast<uint32_t>(f.get(p, AudioPool::size));
    if (cur + rounded > end) return 0;
    f.set(p, AudioPool::cur, cur + rounded);
    f.set(p, AudioPool::count, f.get(p, AudioPool::count) + 1);
    return cur;
}

uint32_t pool_alloc_cleared(const Frame& f, uint32_t p, uint32_t size) {
    uint32_t addr = pool_alloc(f, p, size);
    if (addr != 0) {
        uint32_t end = f.get(p, AudioPool::cur);
        for (uint32_t a = addr; a < end; a++) f.wr<uint8_t>(a, 0);
    }
    return addr;
}

// The microcode reads these blocks behind the data cache: hand out the
// uncached view once the cached lines are written back.
uint32_t uncached_view(const Frame& f, uint32_t addr, uint32_t size) {
    if (addr == 0) return 0;
    f.call<audio_dcache_write_back>(addr, size);
    return addr + AudioHeap::kUncachedOffset;
}

void make_pool(const Frame& f, uint32_t p, uint32_t base, uint32_t size) {
    uint32_t start = (base + AudioPool::kAlign - 1) & ~(AudioPool::kAlign - 1);
    f.set(p, AudioPool::start, start);
    f.set(p, AudioPool::cur, start);
    // Only what lies between the aligned start and the block's end is ours;
    // anything more would hand out bytes past the block.
    f.set(p, AudioPool::size, static_cast<int32_t>(size - (start - base)));
    f.set(p, AudioPool::count, 0);
}

void rewind(const Frame& f, uint32_t p) { f.set(p, AudioPool::cur, f.get(p, AudioPool::start)); }

// A child pool over the next block of `size` bytes of its parent.
void carve(const Frame& f, uint32_t child, uint32_t parent, uint32_t size) {
    make_pool(f, child, pool_alloc(f, parent, size), size);
}

// The parent pool of the driver, rewound, gives its first block to one
// child and the next to the other.
void split_pool(const Frame& f, Embedded<AudioPool> parent, Embedded<AudioPool> first, int32_t first_size,
                Embedded<AudioPool> second, int32_t second_size) {
    const uint32_t p = parent.at(Driver::kAddress);
    rewind(f, p);
    carve(f, first.at(Driver::kAddress), p, static_cast<uint32_t>(first_size));
    carve(f, second.at(Driver::kAddress), p, static_cast<uint32_t>(second_size));
}

// The three caches' halves (the persistent pool or the temporary pool of
// each) are carved from one area, then each half (at `half` in its cache)
// is emptied by `finish`.
template <auto Finish>
void make_cache_pools(const Frame& f, Embedded<AudioPool> area, uint32_t half, uint32_t half_pool, uint32_t sizes) {
    const uint32_t area_addr = area.at(Driver::kAddress);
    rewind(f, area_addr);
    for (uint32_t i = 0; i < Driver::caches.count; i++) {
        carve(f, Driver::caches.at(Driver::kAddress, i) + half_pool, area_addr, f.rd<uint32_t>(sizes + 4 * i));
    }
    for (uint32_t i = 0; i < Driver::caches.count; i++) {
        f.call<Finish>(Driver::caches.at(Driver::kAddress, i) + half);
    }
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// Allocate: a0 = pool, a1 = size, rounded up to 16; 0 when the pool has no
// room.
GAME_FUNC(0x80003698, 0x58, audio_pool_alloc) {
    Frame f(rdram, ctx);
    f.ret(pool_alloc(f, f.arg_u32(0), f.arg_u32(1)));
}

// Allocate cleared: as allocate, the block zeroed.
GAME_FUNC(0x8000363C, 0x5C, audio_pool_alloc_cleared) {
    Frame f(rdram, ctx);
    f.ret(pool_alloc_cleared(f, f.arg_u32(0), f.arg_u32(1)));
}

// audio_pool_alloc_uncached: allocate for the coprocessor: as allocate, handed out as the uncached view.
GAME_FUNC(0x800035F8, 0x44, audio_pool_alloc_uncached) {
    Frame f(rdram, ctx);
    uint32_t size = f.arg_u32(1);
    uint32_t addr = pool_alloc(f, f.arg_u32(0), size);
    f.ret(uncached_view(f, addr, size));
}

// audio_pool_alloc_cleared_uncached: allocate cleared for the coprocessor: as allocate cleared, handed out as the
// uncached view.
GAME_FUNC(0x800035B4, 0x44, audio_pool_alloc_cleared_uncached) {
    Frame f(rdram, ctx);
    uint32_t size = f.arg_u32(1);
    uint32_t addr = pool_alloc_cleared(f, f.arg_u32(0), size);
    f.ret(uncached_view(f, addr, size));
}

// Make pool: a0 = pool over a1 = base (rounded up to 16), a2 = size.
GAME_FUNC(0x800036F0, 0x28, audio_pool_init) {
    Frame f(rdram, ctx);
    make_pool(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2));
}

// Empty pool: a0 = pool; nothing in the driver calls it.
GAME_FUNC(0x8000375C, 0x10, audio_pool_empty) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    f.set(p, game::AudioPool::count, 0);
    rewind(f, p);
}

// Split the heap: a0 = boot pool size; the reset pool takes the rest, and the
// spare pool is none until memory is lent to it.
GAME_FUNC(0x8000376C, 0x60, audio_heap_split) {
    Frame f(rdram, ctx);
    uint32_t boot_size = f.arg_u32(0);
    make_pool(f, Driver::boot_pool.at(Driver::kAddress), game::AudioHeap::kAddress, boot_size);
    make_pool(f, Driver::reset_pool.at(Driver::kAddress), game::AudioHeap::kAddress + boot_size,
              static_cast<uint32_t>(f.get(game::AudioHeap::size)) - boot_size);
    f.set(Driver::spare_pool.at(Driver::kAddress), game::AudioPool::start, 0);
}

// audio_reset_pool_split: split the reset pool: a0 = work/cache split record; the work pool and the
// cache pool.
GAME_FUNC(0x800037CC, 0x84, audio_reset_pool_split) {
    Frame f(rdram, ctx);
    using game::WorkCacheSplit;
    uint32_t rec = f.arg_u32(0);
    split_pool(f, Driver::reset_pool, Driver::work_pool, f.get(rec, WorkCacheSplit::work_size), Driver::cache_pool,
               f.get(rec, WorkCacheSplit::cache_size));
}

// audio_cache_pool_split: split the cache pool: a0 = area split record; the persistent and the
// temporary area.
GAME_FUNC(0x80003850, 0x84, audio_cache_pool_split) {
    Frame f(rdram, ctx);
    using game::AreaSplit;
    uint32_t rec = f.arg_u32(0);
    split_pool(f, Driver::cache_pool, Driver::persistent_area, f.get(rec, AreaSplit::persistent_size),
               Driver::temporary_area, f.get(rec, AreaSplit::temporary_size));
}

// audio_persistent_caches_init: make the persistent cache pools: a0 = the three sizes (sequences, banks,
// sample banks), then each persistent half is emptied.
GAME_FUNC(0x800038D4, 0xC4, audio_persistent_caches_init) {
    Frame f(rdram, ctx);
    make_cache_pools<audio_cache_persistent_empty>(f, Driver::persistent_area, 0,
                                                   game::AudioCache::persistent_pool.offset, f.arg_u32(0));
}

// audio_temporary_caches_init: make the temporary cache pools: a0 = the three sizes, then each temporary
// half is emptied.
GAME_FUNC(0x80003998, 0xC4, audio_temporary_caches_init) {
    Frame f(rdram, ctx);
    make_cache_pools<audio_cache_temporary_empty>(
        f, Driver::temporary_area, game::AudioCache::temporary.offset,
        game::AudioCache::temporary.offset + game::TemporaryCache::pool.offset, f.arg_u32(0));
}
