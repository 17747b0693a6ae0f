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
#include "game/records/cell_scans.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"

using namespace game;

namespace game::collision {
namespace {

struct Map {
    uint32_t cells, props;
    int cols, rows;
    bool solid(uint8_t* rdram, int x, int y) const {
        if (x < 0 || y < 0 || x >= cols || y >= rows) return false;
        const uint8_t v = rd<uint8_t>(rdram, cells + static_cast<uint32_t>(y * cols + x));
        return (rd<uint16_t>(rdram, props + 2u * v) & CellGrid::kSolid) != 0;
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
            const uint32_t d = static_cast<uint32_t>(((dir + 5) + k) & 7);
            const int nx = x + CellScanData::direction_x.get(rdram, d);
            const int ny = y + CellScanData::direction_y.get(rdram, d);
            if (m.solid(rdram, nx, ny)) {
                x = nx;
                y = ny;
                dir = static_cast<int>(d);
                moved = true;
                break;
            }
        }
        if (!moved || (x == sx && y == sy)) break;
        put(x, y);
    }
    return n;
}

int kind_value(const Frame& f, uint32_t o, int key) { return static_cast<int16_t>(f.call<func_8004921C>(o, key)); }

}  // namespace
}  // namespace game::collision

using namespace game::collision;

GAME_FUNC(0x80055D6C, 0xA4) {
    Frame f(rdram, ctx);
    const uint32_t grid = f.arg_u32(2);
    const Map m{f.arg_u32(0), f.arg_u32(1), f.get(grid, CellGrid::columns), f.get(grid, CellGrid::rows)};
    uint32_t out = f.arg_u32(3);
    for (int y = 0; y < m.rows; y++) {
        int k = 0;
        for (int x = 0; x < m.cols; x++) k += m.solid(rdram, x, y) ? 1 : 0;
        if (k != 0) f.wr<uint8_t>(out++, static_cast<uint8_t>(k));
    }
}

GAME_FUNC(0x80055A38, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(5);
    for (uint32_t i = 0; i < CellScanEntry::words.count; i++)
        f.set(rec, CellScanEntry::words[i], f.arg_u32(static_cast<int>(i)));
}

// func_8005558C(object): traces the kind's cell map into the byte arrays
// whose addresses are the work record's words +0 (x) and +4 (y).
GAME_FUNC(0x8005558C, 0x4AC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t work = f.get(o, GameObject::work);
    const Map m{f.get(desc, ObjKindDesc::images), f.get(desc, ObjKindDesc::image_data), kind_value(f, o, 0),
                kind_value(f, o, 1)};
    const bool mirror = f.call<func_80049018>(o) != 0;
    f.ret(trace(rdram, m, mirror, f.get(work, CellTraceWork::out_x), f.get(work, CellTraceWork::out_y),
                CellScanData::kMaxPoints));
}

// func_80055E10(object, x bytes, y bytes, capacity): the second map of the
// kind (its cells, properties and columns; rows from the kind's table).
GAME_FUNC(0x80055E10, 0x5C8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t out_x = f.arg_u32(1), out_y = f.arg_u32(2);
    const int capacity = f.arg_s32(3);
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const Map m{f.get(desc, ObjKindDesc::image_record), f.get(desc, ObjKindDesc::second_cell_props),
                f.get(desc, ObjKindDesc::second_cell_columns), kind_value(f, o, 1)};
    const bool mirror = f.call<func_80049018>(o) != 0;
    f.ret(trace(rdram, m, mirror, out_x, out_y,
                capacity < CellScanData::kMaxPoints ? capacity : CellScanData::kMaxPoints));
}

// func_80055A68(grid, table, start cell index, output): output byte 1 for
// each cell of the start's region; r2 = cells visited.
GAME_FUNC(0x80055A68, 0x304) {
    Frame f(rdram, ctx);
    const uint32_t grid = f.arg_u32(0);
    const Map m{f.get(grid, CellGrid::cells), f.arg_u32(1), f.get(grid, CellGrid::columns),
                f.get(grid, CellGrid::rows)};
    const int start = f.arg_s32(2);
    const uint32_t out = f.arg_u32(3);
    f.ret(0);
    if (m.cols <= 0 || start < 0 || start >= m.cols * m.rows) return;
    if (!m.solid(rdram, start % m.cols, start / m.cols)) return;
    fill_byte_run(f.rdram, out, 0, static_cast<uint32_t>(m.cols * m.rows));
    // The work stack starts 0x20 bytes into the frame, as the game's does.
    constexpr uint32_t kStackStart = 0x20;
    ZadoveStackFrame frame(ctx, CellScanEntry::kStackBytes + kStackStart);
    const uint32_t base = frame.addr(kStackStart);
    const uint32_t capacity = CellScanEntry::kStackBytes / CellScanEntry::kSize;
    uint32_t depth = 0;
    int visited = 0;
    auto push = [&](int x, int y) {
        if (depth >= capacity) return;  // a full stack leaves the rest of the region unvisited
        f.call<func_80055A38>(x, y, 0, 0, 0, base + CellScanEntry::kSize * depth);
        depth++;
    };
    f.wr<uint8_t>(out + static_cast<uint32_t>(start), 1);
    visited++;
    push(start % m.cols, start / m.cols);
    constexpr int kStep[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (depth > 0) {
        depth--;
        const uint32_t entry = base + CellScanEntry::kSize * depth;
        const int x = static_cast<int32_t>(f.get(entry, CellScanEntry::words[0]));
        const int y = static_cast<int32_t>(f.get(entry, CellScanEntry::words[1]));
        for (const auto& s : kStep) {
            const int nx = x + s[0], ny = y + s[1];
            if (!m.solid(rdram, nx, ny)) continue;
            const uint32_t at = out + static_cast<uint32_t>(ny * m.cols + nx);
            if (f.rd<uint8_t>(at) != 0) continue;
            f.wr<uint8_t>(at, 1);
            visited++;
            push(nx, ny);
        }
    }
    f.ret(visited);
}
