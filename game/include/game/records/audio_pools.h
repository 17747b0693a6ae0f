// game/include/game/records/audio_pools.h
// The audio driver's bump-allocated pools, the audio heap they are carved
// from, and the split records that size the pools at every reset.
#pragma once

#include "game/record.h"

namespace game {

// One pool: blocks are handed out in address order, 16-byte aligned; there
// is no free, only a rewind of cur to start.
struct AudioPool {
    static constexpr uint32_t kSize = 0x10;
    static constexpr uint32_t kAlign = 16;
    static constexpr Field<uint32_t> start{0x0}, cur{0x4};
    static constexpr Field<int32_t> size{0x8};
    // Successful allocations since the pool was made; the resident pool
    // uses it as the index of its next entry.
    static constexpr Field<int32_t> count{0xC};
};

// The reset pool's split into the work pool and the cache pool
// (AudioDriverState +0x2920).
struct WorkCacheSplit {
    static constexpr Field<int32_t> work_size{0x0};
    static constexpr Field<int32_t> cache_size{0xC};  // +0x4 and +0x8 are never read
};

// The cache pool's split into the persistent and the temporary area
// (AudioDriverState +0x2930).
struct AreaSplit {
    static constexpr Field<int32_t> persistent_size{0x0}, temporary_size{0x4};
};

// The audio heap: one static array of the game, sized by game data.
struct AudioHeap {
    static constexpr uint32_t kAddress = 0x801C77B0;
    // The coprocessor allocations hand out the uncached (KSEG1) view.
    static constexpr uint32_t kUncachedOffset = 0x20000000;
    static constexpr Global<int32_t> size{0x800AC3B4};
    static constexpr Global<int32_t> boot_pool_size{0x800AC3B8};
    // Set to 0 by the start-up when the resident pool does not fit.
    static constexpr Global<int32_t> resident_pool_size{0x800AC3BC};
};

}  // namespace game
