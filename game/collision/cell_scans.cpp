// Scans of a kind's cell map (one byte a cell) against its u16 property
// table, bit 0 marking a solid cell: per-row counts, boundary traces of the
// solid region and a walk over a connected region.
//
// Traces start at the first solid cell in row order and follow the
// boundary with the eight directions of the game's tables, searching from
// (direction + 5) & 7 after each step; they stop on coming back to the
// start, at a cell with no solid neighbour, or when the output is full.
// The walk visits the cells 4-connected to the start cell.
#include "game/function.h"
#include "collision/cell_scans.h"
#include "gfx/mesh_draw.h"

namespace {

using game::collision::mesh::main_offset;

constexpr uint32_t kKindValue = 0x8004921C;
constexpr uint32_t kMirrorFlag = 0x80049018;
constexpr uint32_t kDirX = 0x800A60E0;  // 9 words
constexpr uint32_t kDirY = 0x800A6104;  // 9 words
constexpr uint16_t kSolid = 1;
constexpr int kMaxPoints = 255;
// Work record words of the object tracer: its two output byte arrays.
constexpr uint32_t kWorkOutX = 0x0, kWorkOutY = 0x4;
constexpr uint32_t kObjDesc = 0x168, kObjWork = 0x1F4;
// Region walk: a 4 KB stack of 20-byte entries.
constexpr uint32_t kStackBytes = 4096;
constexpr uint32_t kEntrySize = 20;
constexpr uint32_t kGridCells = 0x4;

struct Map {
    uint32_t cells, props;
    int cols, rows;
    bool solid(uint8_t* rdram, int x, int y) const {
        if (x < 0 || y < 0 || x >= cols || y >= rows) return false;
        const uint8_t v = rd<uint8_t>(rdram, cells + static_cast<uint32_t>(y * cols + x));
        return (rd<uint16_t>(rdram, props + 2u * v) & kSolid) != 0;
    }
};

// r2 of the tracers: the number of points written.
int trace(uint8_t* rdram, const Map& m, bool mirror, uint32_t out_x, uint32_t out_y, int capacity) {
    int sx = -1, sy = -1;
    for (int y = 0; y < m.rows && sx < 0; y++) {
        for (int x = 0; x < m.cols; x++) {
            if (m.solid(rdram, x, y)) {
                sx = x;
                sy = y;
                break;
            }
        }
    }
    if (sx < 0 || capacity <= 0) return 0;
    int n = 0;
    auto put = [&](int x, int y) {
        wr<uint8_t>(rdram, out_x + static_cast<uint32_t>(n), static_cast<uint8_t>(mirror ? m.cols - 1 - x : x));
        wr<uint8_t>(rdram, out_y + static_cast<uint32_t>(n), static_cast<uint8_t>(y));
        n++;
    };
    put(sx, sy);
    int x = sx, y = sy, dir = 3;  // the first search begins at direction 0
    while (n < capacity) {
        bool moved = false;
        for (int k = 0; k < 8; k++) {
            const int d = ((dir + 5) + k) & 7;
            const int nx = x + rd<int32_t>(rdram, kDirX + 4u * static_cast<uint32_t>(d));
            const int ny = y + rd<int32_t>(rdram, kDirY + 4u * static_cast<uint32_t>(d));
            if (m.solid(rdram, nx, ny)) {
                x = nx;
                y = ny;
                dir = d;
                moved = true;
                break;
            }
        }
        if (!moved || (x == sx && y == sy)) break;
        put(x, y);
    }
    return n;
}

int kind_value(uint8_t* rdram, zadove_context* ctx, uint32_t o, int key) {
    return static_cast<int16_t>(game::call_addr(rdram, ctx, kKindValue, o, key));
}

}  // namespace

GAME_FUNC(0x80055D6C, 0xA4) {
    Frame f(rdram, ctx);
    const Map m{f.arg_u32(0), f.arg_u32(1),
                rd<int16_t>(rdram, f.arg_u32(2)), rd<int16_t>(rdram, f.arg_u32(2) + 2)};
    uint32_t out = f.arg_u32(3);
    for (int y = 0; y < m.rows; y++) {
        int k = 0;
        for (int x = 0; x < m.cols; x++) k += m.solid(rdram, x, y) ? 1 : 0;
        if (k != 0) wr<uint8_t>(rdram, out++, static_cast<uint8_t>(k));
    }
}

GAME_FUNC(0x80055A38, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(5);
    for (int i = 0; i < 5; i++) wr<uint32_t>(rdram, rec + 4u * static_cast<uint32_t>(i), f.arg_u32(i));
}

// func_8005558C(object): traces the kind's cell map into the byte arrays
// whose addresses are the work record's words +0 (x) and +4 (y).
GAME_FUNC(0x8005558C, 0x4AC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t desc = rd<uint32_t>(rdram, o + kObjDesc);
    const uint32_t work = rd<uint32_t>(rdram, o + kObjWork);
    const Map m{rd<uint32_t>(rdram, desc + 0x80), rd<uint32_t>(rdram, desc + 0x88), kind_value(rdram, ctx, o, 0),
                kind_value(rdram, ctx, o, 1)};
    const bool mirror = f.call<func_80049018>(o) != 0;
    f.ret(trace(rdram, m, mirror, rd<uint32_t>(rdram, work + kWorkOutX), rd<uint32_t>(rdram, work + kWorkOutY),
                    kMaxPoints));
}

// func_80055E10(object, x bytes, y bytes, capacity): the second map of the
// kind (words +0x84, +0x8C, columns s16 +0x96; rows from the kind's table).
GAME_FUNC(0x80055E10, 0x5C8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t out_x = f.arg_u32(1), out_y = f.arg_u32(2);
    const int capacity = f.arg_s32(3);
    const uint32_t desc = rd<uint32_t>(rdram, o + kObjDesc);
    const Map m{rd<uint32_t>(rdram, desc + 0x84), rd<uint32_t>(rdram, desc + 0x8C), rd<int16_t>(rdram, desc + 0x96),
                kind_value(rdram, ctx, o, 1)};
    const bool mirror = f.call<func_80049018>(o) != 0;
    f.ret(trace(rdram, m, mirror, out_x, out_y, capacity < kMaxPoints ? capacity : kMaxPoints));
}

// func_80055A68(grid {s16 columns, s16 rows, u32 cells}, table, start cell
// index, output): output byte 1 for each cell of the start's region; r2 =
// cells visited.
GAME_FUNC(0x80055A68, 0x304) {
    Frame f(rdram, ctx);
    const uint32_t grid = f.arg_u32(0);
    const Map m{rd<uint32_t>(rdram, grid + kGridCells), f.arg_u32(1), rd<int16_t>(rdram, grid),
                rd<int16_t>(rdram, grid + 2)};
    const int start = f.arg_s32(2);
    const uint32_t out = f.arg_u32(3);
    f.ret(0);
    if (m.cols <= 0 || start < 0 || start >= m.cols * m.rows) return;
    if (!m.solid(rdram, start % m.cols, start / m.cols)) return;
    for (int i = 0; i < m.cols * m.rows; i++) wr<uint8_t>(rdram, out + static_cast<uint32_t>(i), 0);
    ZadoveStackFrame frame(ctx, kStackBytes + 0x20);
    const uint32_t base = frame.addr(0x20);
    const uint32_t capacity = kStackBytes / kEntrySize;
    uint32_t depth = 0;
    int visited = 0;
    auto push = [&](int x, int y) {
        if (depth >= capacity) return;  // a full stack leaves the rest of the region unvisited
        f.call<func_80055A38>(x, y, 0, 0, 0, base + kEntrySize * depth);
        depth++;
    };
    wr<uint8_t>(rdram, out + static_cast<uint32_t>(start), 1);
    visited++;
    push(start % m.cols, start / m.cols);
    constexpr int kStep[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (depth > 0) {
        depth--;
        const int x = rd<int32_t>(rdram, base + kEntrySize * depth);
        const int y = rd<int32_t>(rdram, base + kEntrySize * depth + 4);
        for (const auto& s : kStep) {
            const int nx = x + s[0], ny = y + s[1];
            if (!m.solid(rdram, nx, ny)) continue;
            const uint32_t at = out + static_cast<uint32_t>(ny * m.cols + nx);
            if (rd<uint8_t>(rdram, at) != 0) continue;
            wr<uint8_t>(rdram, at, 1);
            visited++;
            push(nx, ny);
        }
    }
    f.ret(visited);
}

