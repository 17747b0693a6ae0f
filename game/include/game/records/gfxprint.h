// game/include/game/records/gfxprint.h
// The debug text printer's state record and its font data.
#pragma once

#include "game/record.h"

namespace game {

// Owned by the caller (on its stack).
struct GfxPrintState {
    static constexpr uint32_t kSize = 0x30;
    static constexpr Field<uint32_t> callback{0x00};  // gfxprint_prout
    static constexpr uint32_t kProut = 0x8007F9D4;
    static constexpr Field<uint32_t> dlist{0x04};  // next command; 0 while closed
    static constexpr Field<uint32_t> is_open{0x08};
    static constexpr Field<int32_t> pos_x{0x0C}, pos_y{0x10};  // quarter pixels
    static constexpr Field<uint32_t> color{0x14};              // RGBA 8-8-8-8
    static constexpr ArrayField<uint8_t, 4> color_bytes{0x14};
    static constexpr Field<uint32_t> alt_glyphs{0x18};
    static constexpr Field<uint32_t> pattern_mode{0x1C};
    static constexpr Field<uint32_t> shadow{0x20};
    static constexpr Field<uint32_t> mode_dirty{0x24};
    static constexpr Field<int32_t> offset_x{0x28}, offset_y{0x2C};
};

// Font data of the main segment.
struct GfxPrintFont {
    static constexpr uint32_t kPalettes = 0x800A9A60;        // palettes 0-3, 16 entries each
    static constexpr uint32_t kPatternPalette = 0x800A9AE0;  // palette 4
    static constexpr uint32_t kPatternTexture = 0x800A9B00;
    static constexpr uint32_t kTexture = 0x800A9B08;  // 16 x 256 texels, 4-bit CI
    static constexpr int32_t kCell = 32;              // a character cell in quarter pixels
};

}  // namespace game
