// game/include/game/records/tile_layer.h
// The draw record of a tile-map background layer (draw type 5) and its
// paint requests.
#pragma once

#include "game/record.h"
#include "game/records/draw_records.h"
#include "game/records/layer_canvas.h"

namespace game {

struct TilePaintRequest {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<uint8_t> active{0x0};
    static constexpr Field<int16_t> x{0x2}, y{0x4}, cols{0x6}, rows{0x8};
    static constexpr Field<uint32_t> codes{0xC};  // u16 tile codes in row order
};

struct LayerDrawRecord {
    static constexpr uint32_t kSize = 436;
    static constexpr Field<uint32_t> image{0x0};  // BgLayer
    // 0: integer scroll with wrapping; other: float scroll with 1/32 fractions.
    static constexpr Field<uint8_t> scroll_mode{0x4};
    static constexpr Field<int32_t> pos_x{0x8}, pos_y{0xC};
    static constexpr Field<int32_t> scroll_x{0x10}, scroll_y{0x14};
    static constexpr Field<float> scroll_fx{0x18}, scroll_fy{0x1C};
    static constexpr Field<float> scale_x{0x20}, scale_y{0x24};
    static constexpr Field<int16_t> width{0x28}, height{0x2A};
    static constexpr Field<int16_t> shown_w{0x2C}, shown_h{0x2E};  // to BgLayer frame_w, frame_h
    static constexpr Field<uint16_t> anim{0x30};                   // added to animated tile codes
    static constexpr ArrayField<TilePaintRequest, 2, TilePaintRequest::kSize> requests{0x34};
    static constexpr Embedded<TileRunQueue> queue{0x54};
    static constexpr Field<uint32_t> tiles{0x198};  // tile c: 256 bytes at base + 256 c
    static constexpr Field<uint32_t> mode_data{0x19C};
    static constexpr Embedded<DrawCallNode> node{0x1A0};  // routine +0x1A8, argument +0x1AC, flags +0x1B0
    static constexpr uint16_t kNodeFlags = 0x20;

    static constexpr uint32_t kTileBytes = 256, kTileSize = 16;
    static constexpr uint16_t kAnimatedBit = 0x8000;
    static constexpr uint8_t kMode10 = 0x10, kMode12 = 0x12;  // BgLayer colour byte by mode
    // Game data.
    static constexpr uint32_t kModeRoutines = 0x800A6460;
    static constexpr uint32_t kDefaultModeData = 0x800A6498, kModeData12A = 0x800A6440, kModeData12B = 0x800A6450;
};

}  // namespace game
