// game/include/game/records/tile_panel.h
// The rotating tile panel: its overlay's data (offsets in its image), its
// work record and the grid description its kind's descriptor points at.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TilePanelOverlay {
    static constexpr uint32_t kCodeSize = 0x12E0;
    static constexpr uint32_t kStateRoutines = 0x12E0;  // rows of two words: 8 x mode + 4 x sub-kind
    static constexpr uint32_t kGfxRecord = 0x12F0;
    // f32 scales from panel units to cells: the blanking's y and x, then the
    // placement's x (negative, non-negative coordinate) and y (the same).
    static constexpr uint32_t kBlankScaleY = 0x133C, kBlankScaleX = 0x1340;
    static constexpr uint32_t kPlaceScaleXNegative = 0x1344, kPlaceScaleX = 0x1348;
    static constexpr uint32_t kPlaceScaleYNegative = 0x134C, kPlaceScaleY = 0x1350;
    static constexpr uint32_t kTurnStep = 0x1354;  // f32 degrees a frame
};

struct TilePanelWork {
    static constexpr uint32_t kSize = 0x340;
    static constexpr uint32_t kColumns = 11, kRows = 9, kCells = kColumns * kRows;
    static constexpr uint32_t kBufferSize = 4 * kCells, kRowStride = 4 * kColumns;
    static constexpr uint32_t kSlots = 2 * kCells;
    static constexpr int32_t kEmpty = -1, kBlanked = -2;
    static constexpr uint16_t kRebuild = 2;  // flags bit: blank the view of each new buffer

    static constexpr Field<int32_t> front{0x318};  // the window buffer that is drawn
    static constexpr Field<int32_t> column_origin{0x31C}, row_origin{0x320};
    static constexpr Field<float> turn_step{0x324};
    static constexpr Field<float> pivot_x{0x328}, pivot_y{0x32C};
    static constexpr Field<uint32_t> cells{0x330};  // heap copy of the cell map
    static constexpr Field<uint16_t> flags{0x334};
    static constexpr Field<uint32_t> release_argument{0x338}, release_callback{0x33C};
};

// Vertices of 12 columns of 10 (16 bytes each), then the triangle slots of
// the window's 18 entries, then the window and map shape.
struct TileGrid {
    static constexpr uint32_t kVertexSize = 16, kVertexColumn = 160, kVertexPair = 320;
    static constexpr uint32_t kLastColumnVertices = 0x640;
    static constexpr uint32_t kTriangles = 0x780, kTriangleEntry = 24;
    static constexpr uint32_t kVertexS = 8, kVertexT = 0xA;  // s16 texture coordinates
    static constexpr Field<int32_t> window_columns{0x930}, window_rows{0x934};
    static constexpr Field<int32_t> map_columns{0x938}, map_rows{0x93C};
    static constexpr uint32_t kMapCells = 0x940;
    static constexpr Field<float> offset_x{0x944}, offset_y{0x948};
    static constexpr Field<int32_t> mode{0x94C};  // 0: no release callback
    static constexpr uint32_t kTileBytes = 2000;  // 40 x 50 texels of 8 bits
};

}  // namespace game
