// The audio heap's bump-allocated pools. Nothing is freed: a pool is reused
// only by rewinding it whole, which the driver does at every reset.
#include "game/function.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_pools.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

// Exhaustion is the result 0 and leaves the pool as it was.
uint32_t pool_alloc(uint8_t* rdram, uint32_t p, uint32_t size) {
    uint32_t rounded = (size + AudioPool::kAlign - 1) & ~(AudioPool::kAlign - 1);
    uint32_t cur = AudioPool::cur.get(rdram, p);
    uint32_t end = AudioPool::start.get(rdram, p) + static_cast<uint32_t>(AudioPool::size.get(rdram, p));
    if (cur + rounded > end) return 0;
    AudioPool::cur.set(rdram, p, cur + rounded);
    AudioPool::count.set(rdram, p, AudioPool::count.get(rdram, p) + 1);
    return cur;
}

uint32_t pool_alloc_cleared(uint8_t* rdram, uint32_t p, uint32_t size) {
    uint32_t addr = pool_alloc(rdram, p, size);
    if (addr != 0) {
        uint32_t end = AudioPool::cur.get(rdram, p);
        for (uint32_t a = addr; a < end; a++) wr<uint8_t>(rdram, a, 0);
    }
    return addr;
}

// The microcode reads these blocks behind the data cache: hand out the
// uncached view once the cached lines are written back.
uint32_t uncached_view(uint8_t* rdram, zadove_context* ctx, uint32_t addr, uint32_t size) {
    if (addr == 0) return 0;
    game::call<func_8000ACD0>(rdram, ctx, addr, size);
    return addr + AudioHeap::kUncachedOffset;
}

void make_pool(uint8_t* rdram, uint32_t p, uint32_t base, uint32_t size) {
    uint32_t start = (base + AudioPool::kAlign - 1) & ~(AudioPool::kAlign - 1);
    AudioPool::start.set(rdram, p, start);
    AudioPool::cur.set(rdram, p, start);
    // Only what lies between the aligned start and the block's end is ours;
    // anything more would hand out bytes past the block.
    AudioPool::size.set(rdram, p, static_cast<int32_t>(size - (start - base)));
    AudioPool::count.set(rdram, p, 0);
}

void rewind(uint8_t* rdram, uint32_t p) { AudioPool::cur.set(rdram, p, AudioPool::start.get(rdram, p)); }

// A child pool over the next block of `size` bytes of its parent.
void carve(uint8_t* rdram, uint32_t child, uint32_t parent, uint32_t size) {
    make_pool(rdram, child, pool_alloc(rdram, parent, size), size);
}

// The parent pool of the driver, rewound, gives its first block to one
// child and the next to the other.
void split_pool(uint8_t* rdram, Embedded<AudioPool> parent, Embedded<AudioPool> first, int32_t first_size,
                Embedded<AudioPool> second, int32_t second_size) {
    const uint32_t p = parent.at(Driver::kAddress);
    rewind(rdram, p);
    carve(rdram, first.at(Driver::kAddress), p, static_cast<uint32_t>(first_size));
    carve(rdram, second.at(Driver::kAddress), p, static_cast<uint32_t>(second_size));
}

// The three caches' halves (the persistent pool or the temporary pool of
// each) are carved from one area, then each half (at `half` in its cache)
// is emptied by `finish`.
template <auto Finish>
void make_cache_pools(uint8_t* rdram, zadove_context* ctx, Embedded<AudioPool> area, uint32_t half, uint32_t half_pool,
                      uint32_t sizes) {
    const uint32_t area_addr = area.at(Driver::kAddress);
    rewind(rdram, area_addr);
    for (uint32_t i = 0; i < Driver::caches.count; i++) {
        carve(rdram, Driver::caches.at(Driver::kAddress, i) + half_pool, area_addr, rd<uint32_t>(rdram, sizes + 4 * i));
    }
    for (uint32_t i = 0; i < Driver::caches.count; i++) {
        game::call<Finish>(rdram, ctx, Driver::caches.at(Driver::kAddress, i) + half);
    }
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;

GAME_FUNC(0x80003698, 0x58) {
    Frame f(rdram, ctx);
    f.ret(pool_alloc(rdram, f.arg_u32(0), f.arg_u32(1)));
}

GAME_FUNC(0x8000363C, 0x5C) {
    Frame f(rdram, ctx);
    f.ret(pool_alloc_cleared(rdram, f.arg_u32(0), f.arg_u32(1)));
}

GAME_FUNC(0x800035F8, 0x44) {
    Frame f(rdram, ctx);
    uint32_t size = f.arg_u32(1);
    uint32_t addr = pool_alloc(rdram, f.arg_u32(0), size);
    f.ret(uncached_view(rdram, ctx, addr, size));
}

GAME_FUNC(0x800035B4, 0x44) {
    Frame f(rdram, ctx);
    uint32_t size = f.arg_u32(1);
    uint32_t addr = pool_alloc_cleared(rdram, f.arg_u32(0), size);
    f.ret(uncached_view(rdram, ctx, addr, size));
}

GAME_FUNC(0x800036F0, 0x28) {
    Frame f(rdram, ctx);
    make_pool(rdram, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2));
}

GAME_FUNC(0x8000375C, 0x10) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    f.set(p, game::AudioPool::count, 0);
    rewind(rdram, p);
}

GAME_FUNC(0x8000376C, 0x60) {
    Frame f(rdram, ctx);
    uint32_t boot_size = f.arg_u32(0);
    make_pool(rdram, Driver::boot_pool.at(Driver::kAddress), game::AudioHeap::kAddress, boot_size);
    make_pool(rdram, Driver::reset_pool.at(Driver::kAddress), game::AudioHeap::kAddress + boot_size,
              static_cast<uint32_t>(f.get(game::AudioHeap::size)) - boot_size);
    f.set(Driver::spare_pool.at(Driver::kAddress), game::AudioPool::start, 0);
}

GAME_FUNC(0x800037CC, 0x84) {
    Frame f(rdram, ctx);
    using game::WorkCacheSplit;
    uint32_t rec = f.arg_u32(0);
    split_pool(rdram, Driver::reset_pool, Driver::work_pool, f.get(rec, WorkCacheSplit::work_size), Driver::cache_pool,
               f.get(rec, WorkCacheSplit::cache_size));
}

GAME_FUNC(0x80003850, 0x84) {
    Frame f(rdram, ctx);
    using game::AreaSplit;
    uint32_t rec = f.arg_u32(0);
    split_pool(rdram, Driver::cache_pool, Driver::persistent_area, f.get(rec, AreaSplit::persistent_size),
               Driver::temporary_area, f.get(rec, AreaSplit::temporary_size));
}

GAME_FUNC(0x800038D4, 0xC4) {
    Frame f(rdram, ctx);
    make_cache_pools<func_80003718>(rdram, ctx, Driver::persistent_area, 0, game::AudioCache::persistent_pool.offset,
                                    f.arg_u32(0));
}

GAME_FUNC(0x80003998, 0xC4) {
    Frame f(rdram, ctx);
    make_cache_pools<func_8000372C>(rdram, ctx, Driver::temporary_area, game::AudioCache::temporary.offset,
                                    game::AudioCache::temporary.offset + game::TemporaryCache::pool.offset,
                                    f.arg_u32(0));
}
