// game/include/game/records/stream.h
// Streamed graphics: a kind's page table in the ROM and the double buffer
// whose halves are filled page by page.
#pragma once

#include "game/record.h"

namespace game {

// Filled from the kind's data record.
struct StreamSource {
    static constexpr Field<uint32_t> kind_data{0x0};  // KindData
    static constexpr Field<int16_t> pages{0x4};
    static constexpr Field<uint32_t> page_table{0x8};  // pages x StreamPage
};

struct StreamPage {
    static constexpr uint32_t kSize = 128;
    static constexpr Field<uint32_t> block{0x0};  // ROM reference of the page's 1024-byte block
    static constexpr Field<uint8_t> pieces{0x4};
    static constexpr uint32_t kPieces = 0x8, kPieceSize = 8;
};

struct StreamPiece {
    static constexpr Field<uint8_t> index{0x0};
    static constexpr Field<int16_t> size{0x2};
    static constexpr Field<uint32_t> ref{0x4};
};

// 1044 bytes; also the animation slot of an object's display record.
struct StreamRecord {
    static constexpr uint32_t kSize = 1044;
    static constexpr int16_t kNoPage = 0x7FFF;
    static constexpr uint32_t kHalfSize = 0xF600, kBufferSize = 2 * kHalfSize;
    static constexpr uint32_t kBlockSize = 1024, kSmallBlockSize = 512;
    static constexpr uint32_t kPieceSlots = 120;
    static constexpr GlobalArray<uint32_t, 120> piece_offsets{0x800A5AD4};  // game data, by piece index
    static constexpr Field<int16_t> page{0x000};
    static constexpr Field<uint32_t> shown{0x008};      // the half-buffer to show
    static constexpr Field<uint32_t> fill_half{0x00C};  // 0 or 1
    static constexpr Field<uint32_t> buffer{0x010};
    static constexpr ArrayField<uint32_t, 2> block_ref{0x014};
    static constexpr ArrayField<uint32_t, 2 * kPieceSlots> piece_refs{0x01C};  // 120 per half
    static constexpr Field<uint32_t> own_buffer{0x040};  // a record from the allocator's own buffer
    static constexpr ArrayField<uint32_t, 2> small_block_ref{0x3DC};
};

}  // namespace game
