// game/include/game/records/kind_resources.h
// The per-kind resource arrays (box, surface and probe-point elements),
// their ROM descriptor, and the kind data record that names them.
#pragma once

#include "game/record.h"

namespace game {

// One 24-byte record per kind id from 0x4001: three (count, array) pairs.
struct KindResources {
    static constexpr uint32_t kTable = 0x800DB450;
    static constexpr uint32_t kRecords = 2178;
    static constexpr uint32_t kSize = 24;
    static constexpr uint32_t kTableSize = kRecords * kSize;
    static constexpr uint16_t kFirstKind = 0x4001;
    static constexpr uint32_t kParts = 3;
    static constexpr uint32_t kElementSizes[kParts] = {26, 14, 6};
    static constexpr ArrayField<uint32_t, kParts, 8> counts{0x00};
    static constexpr ArrayField<uint32_t, kParts, 8> arrays{0x04};
};

// Part 0 element: the kind's box, copied into the probe header (centre,
// half sizes, then the category lists the kind asks for).
struct KindBoxRecord {
    static constexpr uint32_t kSize = 26;
    static constexpr ArrayField<int16_t, 3> centre{0x00}, half{0x06};
    static constexpr Field<int16_t> want_list0{0x0C}, want_list1{0x0E}, want_list3{0x10};
};

// ROM descriptor of a kind's three parts: (header block size, ROM
// reference) pairs, the reference replaced by the loaded block.
struct KindPartsDesc {
    static constexpr uint32_t kSize = 24;
    static constexpr ArrayField<uint32_t, 3, 8> sizes{0x00};
    static constexpr ArrayField<uint32_t, 3, 8> blocks{0x04};
};

// A part's header block.
struct KindPartHeader {
    static constexpr Field<uint16_t> count{0x0};
    static constexpr Field<uint32_t> elements{0x8};  // ROM reference of the element array
};

// 68 bytes read from the ROM reference of a kind's table entry.
struct KindData {
    static constexpr uint32_t kSize = 68;
    static constexpr Field<uint16_t> kind_id{0x18};
    static constexpr Field<uint8_t> stream_byte_a{0x1C}, stream_byte_b{0x1D};
    static constexpr Field<uint32_t> page_count_ref{0x20};  // s16 page count in the ROM
    static constexpr Field<uint32_t> pages_ref{0x24};       // the page table in the ROM
    static constexpr Field<uint32_t> block512_ref{0x28};    // a stream's 512-byte block
    static constexpr uint32_t kParts = 0x2C;                // KindPartsDesc
};

}  // namespace game
