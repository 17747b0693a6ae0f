// game/include/game/records/tile_stamp.h
// The tile stamp (kinds 0x4591-0x4593, 0x466E-0x4670): the offsets of its
// data in the overlay's image (contents from the cartridge), its patterns
// and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TileStampOverlay {
    static constexpr uint32_t kCodeSize = 0x6C0;
    static constexpr uint32_t kGraphics = 0x6C0;  // stored at ObjGfx +0
    static constexpr uint32_t kPatternA = 0x6C8, kPatternB = 0x714, kPatternC = 0x748;
    static constexpr uint32_t kAmplitudeA = 0x770, kAmplitudeB = 0x774, kAmplitudeC = 0x778;  // f32 pulse amplitudes
    static constexpr uint16_t kOnceA = 0x4591, kOnceB = 0x4592, kOnceC = 0x4593;
    static constexpr uint16_t kSwitchedA = 0x466E, kSwitchedB = 0x466F, kSwitchedC = 0x4670;
    static constexpr float kShiftA = 8.0f;  // pattern A's kinds stand this far up and left
    static constexpr float kPulseStep = 2.0f;
    static constexpr uint16_t kNoTile = 0xFFFF;
    static constexpr uint16_t kClassBits = 0xF800;  // what erasing keeps of a tile
};

// A pattern: the region it reads back and the tiles it sets in it.
struct TileStampPattern {
    static constexpr Field<uint16_t> width{0x0}, height{0x2};  // cells
    static constexpr Field<uint16_t> x_offset{0x4}, y_offset{0x6};
    static constexpr Field<uint16_t> halves{0x8};  // halfwords of the entries that follow
    static constexpr uint32_t kEntries = 0xA;      // (place, value) pairs of halfwords
    // place: column in bits 12-15, row in bits 8-11, region index in bits 0-7.
};

struct TileStampWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> angle{0x0};  // pulse, degrees
    static constexpr Field<float> amplitude{0x4};
    static constexpr Field<uint32_t> pattern{0x8};
};

}  // namespace game
