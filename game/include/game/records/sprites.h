// game/include/game/records/sprites.h
// Sprite sheets: a sheet of frames, each a list of small textured parts.
#pragma once

#include "game/record.h"

namespace game {

struct SpriteSheet {
    static constexpr Field<uint8_t> format{0x04}, size{0x05};  // of all parts
    static constexpr Field<uint8_t> frame_count{0x08};
    static constexpr Field<uint16_t> mode{0x0A};     // texture-LUT mode for the render-state routine
    static constexpr Field<uint32_t> palette{0x0C};  // 0 for formats without one
    static constexpr Field<uint32_t> extra{0x10};    // relocated, not read by the drawers
    static constexpr Field<uint32_t> frames{0x14};   // SheetFrame table
};

struct SheetFrame {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint8_t> part_count{0x02};
    static constexpr Field<uint32_t> parts{0x04};  // SheetPart array
};

struct SheetPart {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<uint32_t> texture{0x00};
    static constexpr Field<uint8_t> width{0x04}, height{0x05};
    static constexpr Field<int8_t> offset_x{0x06}, offset_y{0x07};
    // Four corner points (x, y) of the quad drawer.
    static constexpr ArrayField<int8_t, 8> corners{0x08};
};

}  // namespace game
