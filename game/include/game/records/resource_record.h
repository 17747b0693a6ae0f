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

struct TileMapHeader {
    static constexpr uint32_t kSize = 48;
    static constexpr Field<uint32_t> first_word{0x00};
    static constexpr Field<int16_t> first_word_256{0x04};
    static constexpr Field<int16_t> width{0x06}, height{0x08}, columns{0x0A}, rows{0x0C};
    static constexpr Field<int16_t> part1_a_256{0x12}, part1_b_256{0x14};
    static constexpr Field<int16_t> table_count_16{0x16};
    static constexpr Field<uint32_t> block_a{0x18};
    static constexpr Field<int16_t> block_b_count{0x1C};
    static constexpr Field<uint32_t> block_b{0x20}, block_c{0x24};
    static constexpr Field<uint8_t> map_byte{0x28};
    static constexpr Field<uint32_t> block_d{0x2C};
};

}  // namespace game
