// game/include/game/records/heap_block.h
// The header in front of every block of the game's heap, the heap's globals
// and the report the crash screen prints when a request does not fit.
#pragma once

#include "game/record.h"

namespace game {

// Blocks tile the arena in address order; the caller's data begins right
// behind the header. Sizes include the header and are multiples of 16.
struct HeapBlockHeader {
    static constexpr uint32_t kSize = 0x10;
    static constexpr uint16_t kMagic = 0x0913;
    static constexpr Field<uint16_t> magic{0x0};
    static constexpr Field<uint16_t> in_use{0x2};  // 1 allocated, 0 free
    static constexpr Field<uint32_t> prev{0x4};    // next lower block, or the sentinel
    static constexpr Field<uint32_t> next{0x8};    // next higher block, or the sentinel
    static constexpr Field<uint32_t> size{0xC};
};

// Five words filled before the game stops on a request that does not fit.
struct HeapReport {
    static constexpr uint32_t kAddress = 0x800A65AC;
    static constexpr uint32_t kSize = 20;
    static constexpr Field<uint32_t> argument{0x0};  // the failed request's first argument (always 0)
    static constexpr Field<uint32_t> requested{0x4};
    static constexpr Field<uint32_t> free_bytes{0x8};
    static constexpr Field<uint32_t> used_bytes{0xC};
    static constexpr Field<uint32_t> free_blocks{0x10};
};

struct GameHeap {
    static constexpr Global<uint32_t> arena_start{0x800F93F0}, arena_end{0x800F93F4};
    // The sentinel block closes the ring: its next link is the head (lowest
    // block), its prev link the tail. It is always in use, so a merge never
    // reaches it.
    static constexpr uint32_t kSentinel = 0x800F93F8;
    // Where the arena set-up puts start and end: from the end of the game's
    // static data up to the 4 MiB mark.
    static constexpr uint32_t kArenaStart = 0x802078B0, kArenaEnd = 0x80400000;
    // A rest above this stays a free block of its own when a block is split.
    static constexpr uint32_t kMinSplitRest = 32;
    // Two words stored by a routine of the heap's stretch that nothing reads.
    static constexpr Global<uint32_t> spare_a{0x800A65C0}, spare_b{0x800A65C4};
};

}  // namespace game
