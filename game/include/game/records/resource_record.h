// game/include/game/records/resource_record.h
// Graphics and stage resources: the 100-byte record a resource id names in
// the ROM, the set a caller fills from it, and a map resource's header.
#pragma once

#include "game/record.h"

namespace game {

struct ResourceRecord {
    static constexpr uint32_t kSize = 100;
    // Bits 14-15 of the id.
    static constexpr uint32_t kKindShift = 14;
    static constexpr uint32_t kKindParts = 1, kKindMap = 2;
    // The loader's file strings, 16 bytes apart, one per stop in the order
    // of their lines.
    static constexpr uint32_t kStopFiles = 0x800B0F20;
    static constexpr Field<uint16_t> id{0x18};
    // Parts 1-4 as (size, ROM address) pairs; the address becomes the RAM
    // address once loaded.
    static constexpr Field<uint32_t> part1_size{0x1C}, part1{0x20};
    static constexpr Field<uint32_t> part2_size{0x24}, part2{0x28};
    static constexpr Field<uint32_t> part4_size{0x2C}, part4{0x30};
    static constexpr Field<uint32_t> part3_size{0x34}, part3{0x38};
    // Kinds 0, 2 and 3: four data blocks; kind 1: the three-part descriptor.
    static constexpr ArrayField<uint32_t, 4, 8> block_sizes{0x3C};
    static constexpr ArrayField<uint32_t, 4, 8> blocks{0x40};
    static constexpr uint32_t kPartsDesc = 0x3C;
    static constexpr Field<int16_t> map_width{0x5C}, map_height{0x5E};  // 0 x 0: 320 x 240
    static constexpr Field<uint8_t> map_byte{0x60};
};

// The start of a resource's loaded part 1, as the loader reads it.
struct ResourcePart1 {
    static constexpr Field<int16_t> set_a{0x4}, set_b{0x6};         // copied into LoadedResourceSet part1_a, part1_b
    static constexpr Field<int16_t> width_px{0x8}, height_px{0xA};  // a map's size; / 256 its blocks
};

// 12 bytes in loaded data describing a block to load.
struct ResourcePartHeader {
    static constexpr Field<uint32_t> alloc_size{0x0}, read_size{0x4}, rom{0x8};
};

// The caller's record a resource is loaded into.
struct LoadedResourceSet {
    static constexpr Field<uint32_t> record{0x00};
    static constexpr Field<uint8_t> caller_byte{0x04};
    static constexpr Field<int16_t> part1_a{0x06}, part1_b{0x08};
    static constexpr Field<uint32_t> shared_part2{0x0C};
    static constexpr Field<uint32_t> shared_part4{0x14};
    static constexpr Field<uint16_t> table_count{0x18};
    static constexpr Field<uint32_t> table{0x1C};
    static constexpr Field<uint32_t> map_header{0x20};
};

// The stage's tile map, built by the map resource's load (zero-filled heap
// block) and read by the tile grid and the layers. A cell is 16 x 16 units,
// a block 16 x 16 cells.
struct TileMapHeader {
    static constexpr uint32_t kSize = 48;
    static constexpr uint8_t kNoChunk = 255;            // block table entry of a block without a chunk
    static constexpr Field<uint32_t> first_word{0x00};  // first word of part 2's data
    static constexpr Field<uint16_t> anim{0x04};        // first_word / 256: the offset added to animated tile codes
    static constexpr Field<int16_t> width_px{0x06}, height_px{0x08};      // the map in pixels
    static constexpr Field<int16_t> cell_columns{0x0A}, cell_rows{0x0C};  // the map in cells (pixels / 16)
    static constexpr Field<int16_t> width{0x12};                          // blocks; the row stride of the block table
    static constexpr Field<int16_t> height{0x14};                         // blocks
    // u16 tiles per row of the tile strip; for a one-row map, its width in cells.
    static constexpr Field<int16_t> stride{0x16};
    static constexpr Field<uint32_t> blocks{0x18};          // u8 chunk per block, row-major
    static constexpr Field<int16_t> composite_count{0x1C};  // CompositeTiles at `composites`
    static constexpr Field<uint32_t> composites{0x20};      // 0 once they are painted into the tile images
    static constexpr Field<uint32_t> tiles{0x24};           // tile strip: 16 rows of `stride` u16; 0 while not loaded
    static constexpr Field<uint8_t> wrap{0x28};             // 1 wraps blocks past the right or bottom edge
    static constexpr Field<uint32_t> byte_table{0x2C};      // a byte per strip position
};

}  // namespace game
