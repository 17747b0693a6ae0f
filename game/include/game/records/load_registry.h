// game/include/game/records/load_registry.h
// The registry of shared resource loads: 150 entries that map a ROM
// reference to the RAM copy loaded from it and count its users, with a
// pointer list over its slots; and the overlay descriptor whose ROM start
// is an overlay's key.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct LoadRegistryEntry {
    static constexpr uint32_t kSize = 12;
    static constexpr uint8_t kMaxUses = 255;    // the count is a byte
    static constexpr Field<uint32_t> key{0x0};  // the ROM reference (an overlay's vromStart)
    static constexpr Field<uint32_t> ram{0x4};  // 0 while not yet set
    static constexpr Field<uint8_t> uses{0x8};
};

struct LoadRegistry {
    static constexpr uint32_t kAddress = 0x800D9EB0;
    static constexpr uint32_t kSize = 1800;
    static constexpr uint32_t kList = 0x800DA5B8;   // the pointer list's header
    static constexpr uint32_t kSlots = 0x800DA5D0;  // its slots
    static constexpr int32_t kCapacity = 150;
    static constexpr uint32_t entry(uint32_t i) { return kAddress + LoadRegistryEntry::kSize * i; }
};

// The 16-byte overlay descriptor of ROM and stage data.
struct OvlDesc {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<uint32_t> vrom_start{0x0}, vrom_end{0x4}, vram_start{0x8}, vram_end{0xC};
};

// Bits 24-27 of a word: a ROM segment for a ROM reference, clear for a RAM
// address.
inline constexpr uint32_t kRomSegmentMask = 0x0F000000u;

}  // namespace game
