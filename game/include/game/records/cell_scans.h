// The byte grid of cells that the cell-map scans read, and the entries of
// the region walk's work stack.
#pragma once

#include "game/record.h"

namespace game {

struct CellGrid {
    static constexpr uint16_t kSolid = 1;  // property bit of a solid cell
    static constexpr Field<int16_t> columns{0x0}, rows{0x2};
    static constexpr Field<uint32_t> cells{0x4};  // the region walk's grid: its cell bytes
};

// Work record of an object whose cell map is traced: the two output byte
// arrays of the boundary points.
struct CellTraceWork {
    static constexpr Field<uint32_t> out_x{0x0}, out_y{0x4};
};

// 20 bytes: five words pushed by func_80055A38.
struct CellScanEntry {
    static constexpr uint32_t kSize = 20;
    static constexpr uint32_t kStackBytes = 4096;
    static constexpr ArrayField<uint32_t, 5> words{0x0};
};

struct CellScanData {
    static constexpr int kMaxPoints = 255;
    // 8-neighbour steps of the boundary trace (9 words each).
    static constexpr GlobalArray<int32_t, 9> direction_x{0x800A60E0}, direction_y{0x800A6104};
};

}  // namespace game
