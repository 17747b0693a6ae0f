// game/include/game/records/frame_record.h
// FrameRecord, the 32-byte record of a picture in RDRAM, in its two forms:
// a frame (or scroll layer) and a sprite image cut into S2DEX strips.
#pragma once

#include "game/record.h"

namespace game {

// Frame and scroll-layer form. A frame is what the VI thread shows; a
// scroll layer continues with the sub-pixel scroll at +0x20.
struct FrameRecord {
    static constexpr uint32_t kSize = 0x20;
    static constexpr Field<uint32_t> pixels{0x00};  // for a frame: the framebuffer
    static constexpr Field<uint8_t> format{0x08};   // GBI image format
    static constexpr Field<uint8_t> size{0x09};     // GBI pixel size
    static constexpr Field<uint16_t> width{0x0A}, height{0x0C};
    // Scroll layer: kept in 0..width-1 and 0..height-1.
    static constexpr Field<int32_t> scroll_x{0x10}, scroll_y{0x14};
    // Frame: retraces to show it, and retraces counted since the swap.
    static constexpr Field<uint8_t> retraces{0x14}, retraces_counted{0x15};
    // Scroll layer, in 1/32 pixel; x is kept in 0..31.
    static constexpr Field<int32_t> sub_x{0x20}, sub_y{0x24};
    static constexpr int32_t kSubUnit = 32;
};

// Sprite-image form: the strips (UObjTxtr + UObjSprite pairs) are derived
// from the picture; they reach the pixels through segment 12 and the
// palette through segment 11.
struct SpriteImage {
    static constexpr uint32_t kSize = 0x20;
    static constexpr Field<uint32_t> pixels{0x00};
    static constexpr uint32_t kNoImage = 0xFFFFFFFF;  // nothing is derived
    static constexpr Field<uint8_t> format{0x04}, size{0x05};
    static constexpr Field<uint16_t> mode{0x06};  // drawing-mode value handed to the render-state routine
    static constexpr Field<uint16_t> width{0x08}, height{0x0A};
    static constexpr Field<int16_t> centre_x{0x0C}, centre_y{0x0E};  // on screen, in pixels
    static constexpr Field<uint32_t> palette{0x10};                  // 16-bit colours
    static constexpr Field<uint8_t> palette_last{0x14};              // entries minus 1
    static constexpr Field<uint8_t> strip_count{0x15};
    static constexpr Field<uint32_t> strips{0x18};        // 0 = none
    static constexpr Field<uint32_t> palette_txtr{0x1C};  // 0 = none
    static constexpr uint32_t kStripPairSize = 48;        // UObjTxtr then UObjSprite
    static constexpr uint32_t kPixelSegment = 12, kPaletteSegment = 11;
    static constexpr uint32_t kStripSegmentBase = 0x0C000000, kPaletteSegmentBase = 0x0B000000;
    static constexpr uint8_t kFormatCi = 2;

    // TMEM room for one strip.
    static constexpr uint32_t strip_space(uint32_t format) { return format == kFormatCi ? 2048u : 4096u; }
    static constexpr uint32_t row_bytes(uint32_t width, uint32_t size) { return ((width << size) + 1) >> 1; }
    static constexpr uint32_t frame_bytes(uint32_t width, uint32_t height, uint32_t size) {
        return (((width * height) << size) + 1) >> 1;
    }
};

}  // namespace game
