// The size record of the pictures and images the cell-map scans read, and
// the entries of the corner fill's work stack.
#pragma once

#include "game/record.h"

namespace game {

struct CellGrid {
    static constexpr uint16_t kSolid = 1;  // table bit of a solid texel (a palette's opaque bit)
    static constexpr Field<int16_t> columns{0x0}, rows{0x2};
};

// 20 bytes: five words pushed by cell_scan_entry_fill.
struct CellScanEntry {
    static constexpr uint32_t kSize = 20;
    static constexpr uint32_t kStackBytes = 4096;
    static constexpr ArrayField<uint32_t, 5> words{0x0};
};

struct CellScanData {
    static constexpr int kMaxPoints = 500;  // the length of the outline lists traced into
    // 8-neighbour steps of the boundary trace (9 words each).
    static constexpr GlobalArray<int32_t, 9> direction_x{0x800A60E0}, direction_y{0x800A6104};
};

}  // namespace game
