// game/include/game/records/screen_grid.h
// The screen grid object's overlay (ovl_B7B340): the offsets of its data in
// the loaded image (contents from the cartridge), the grid block in its
// cleared area, a grid point, and the object's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ScreenGridOverlay {
    static constexpr uint32_t kCodeSize = 0x2420;
    static constexpr uint32_t kDisplayData = 0x2420;  // ObjGfx +0
    static constexpr uint32_t kStateTable = 0x2428;   // routine word at 8 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 8;
    // f32 tuning of the grid animations.
    static constexpr uint32_t kRollTurn = 0x247C;    // degrees a segment per unit of m squared
    static constexpr uint32_t kRollDepth = 0x2480;   // share of the running height that goes into depth
    static constexpr uint32_t kTwistDelay = 0x2484;  // start delay per pixel from the centre
    static constexpr uint32_t kDropFactor = 0x2488;  // start factor per pixel from the top centre
    static constexpr uint32_t kGrid = 0x25F0;        // ScreenGrid, in the cleared area
    static constexpr int32_t kVariants = 5;
    static constexpr uint32_t kScreenWidth = 320, kScreenHeight = 240;
    static constexpr uint32_t kOpenSound = 22;  // variant 0 only
    static constexpr int32_t kRunning = 200;    // the animations stop here
    static constexpr int32_t kShowAt = 1, kHideAt = 117, kEndAt = 120;
};

// The grid: points, two sets of three cell vertex buffers (four Vtx a
// cell, cells column by column), and the picture's values.
struct ScreenGrid {
    static constexpr uint32_t kPointSize = 10;
    static constexpr uint32_t kFirstSet = 0x05C0, kSecondSet = 0x5FC0;
    static constexpr uint32_t kBufferSize = 0x1E00;
    static constexpr uint32_t kBuffers = 3;
    static constexpr uint32_t kCellSize = 64;         // four Vtx
    static constexpr uint32_t kWhiteTexels = 0xB9C0;  // four u16
    static constexpr uint16_t kWhite = 0xFFFF;
    static constexpr Field<uint32_t> frame_buffer{0xB9C8};
    static constexpr Field<uint32_t> draw_buffer{0xB9CC};  // 0-2, the buffer the draw reads
    static constexpr Field<uint32_t> fill_buffer{0xB9D0};  // 0-2, the buffer the update fills
    static constexpr Field<uint32_t> width{0xB9D4}, height{0xB9D8};
    static constexpr Field<uint32_t> cell_width{0xB9DC}, cell_height{0xB9E0};
    static constexpr Field<uint32_t> columns{0xB9E4}, rows{0xB9E8};
    static constexpr Field<uint32_t> vertex_count{0xB9EC};
};

// In tenths of a pixel about the screen centre.
struct ScreenGridPoint {
    static constexpr Field<int16_t> x{0x0}, y{0x2}, z{0x4};
    static constexpr ArrayField<uint8_t, 4> colour{0x6};  // R, G, B, A
};

struct ScreenGridWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<uint32_t> grid{0x0};          // ScreenGrid
    static constexpr Field<uint32_t> frame_record{0x4};  // FrameRecord taken from the pool
    static constexpr Field<int32_t> variant{0x8};
};

}  // namespace game
