// game/include/game/records/bg_layer.h
// A background layer: the 68-byte image record that the background and
// texture-rectangle drawers read. It begins with the scroll-layer form of
// FrameRecord; the layer canvas builds it and the tile-map layers place it
// every frame.
#pragma once

#include "game/record.h"

namespace game {

struct BgLayer {
    static constexpr uint32_t kSize = 68;
    static constexpr Field<uint32_t> image{0x00};
    static constexpr Field<uint32_t> palette{0x04};  // CI images
    static constexpr Field<uint8_t> format{0x08};    // 2 = CI
    static constexpr Field<uint8_t> size{0x09};
    static constexpr Field<uint16_t> width{0x0A}, height{0x0C};
    // Other-mode-H bits of the layer (filter, palette mode).
    static constexpr Field<uint16_t> mode_h{0x0E};
    static constexpr uint16_t kPaletteModeH = 0x8000;
    static constexpr Field<int32_t> scroll_x{0x10}, scroll_y{0x14};  // whole pixels
    static constexpr Field<uint16_t> frame_w{0x18}, frame_h{0x1A};   // on screen
    static constexpr Field<int16_t> frame_x{0x1C}, frame_y{0x1E};
    static constexpr Field<int32_t> sub_x{0x20}, sub_y{0x24};  // 1/32 pixel
    static constexpr Field<float> scale_x{0x28}, scale_y{0x2C};
    // A list called before the background (0 = none); the tile-map layers
    // store their mode data here.
    static constexpr Field<uint32_t> pre_list{0x30};
    // 0 or 1: copy (unscaled); anything else: scaled, one cycle.
    static constexpr Field<uint32_t> mode{0x34};
    static constexpr uint32_t kModeScaled = 2;
    // Non-zero: use the two colours and pass this byte to the render-state
    // routine as its entry.
    static constexpr Field<uint8_t> colour{0x38};
    static constexpr Field<uint32_t> prim_colour{0x3C}, env_colour{0x40};
    static constexpr ArrayField<uint8_t, 4> prim_rgba{0x3C};
    static constexpr ArrayField<uint8_t, 4> env_rgba{0x40};
    static constexpr uint32_t kPlainEntry = 11;  // render-state entry without a colour byte
};

}  // namespace game
