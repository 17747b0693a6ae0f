// Scans of 8-bit pictures against a u16 table indexed by texel value, bit 0
// marking a solid (opaque) texel: per-row counts, the outline of a kind's
// picture for a pose, the fill of an image's outside from its corner, and
// the painting of a picture into a shape.
//
// The outline starts at the first solid texel in row order and follows the
// boundary with the eight directions of the game's tables, searching from
// (direction + 5) & 7 after each step; it stops on coming back to the
// start, at a texel with no solid neighbour, or when the lists are full.
#include <algorithm>
#include <vector>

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
    uint8_t at(uint8_t* rdram, int x, int y) const {
        return rd<uint8_t>(rdram, cells + static_cast<uint32_t>(y * cols + x));
    }
    bool solid(uint8_t* rdram, int x, int y) const {
        if (x < 0 || y < 0 || x >= cols || y >= rows) return false;
        return (rd<uint16_t>(rdram, props + 2u * at(rdram, x, y)) & CellGrid::kSolid) != 0;
    }
};

// r2 of the tracer: the number of points written. Points are moved by
// (dx, dy) after mirroring.
int trace(uint8_t* rdram, const Map& m, bool mirror, int dx, int dy, uint32_t out_x, uint32_t out_y, int capacity) {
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
        wr<uint8_t>(rdram, out_x + static_cast<uint32_t>(n), static_cast<uint8_t>((mirror ? m.cols - 1 - x : x) + dx));
        wr<uint8_t>(rdram, out_y + static_cast<uint32_t>(n), static_cast<uint8_t>(y + dy));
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

int kind_value(const Frame& f, uint32_t o, int key) { return static_cast<int16_t>(f.call<object_kind_value>(o, key)); }

// The kind's picture for a pose (descriptor +0x80, pictures of the kind's
// size one after another) against its palette (+0x88).
Map pose_picture(const Frame& f, uint32_t o, int16_t pose) {
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const int w = kind_value(f, o, 0), h = kind_value(f, o, 1);
    return {f.get(desc, ObjKindDesc::images) + static_cast<uint32_t>(pose * w * h),
            f.get(desc, ObjKindDesc::image_data), w, h};
}

uint8_t low_byte(uint32_t word) { return static_cast<uint8_t>(word & 0xFF); }

}  // namespace
}  // namespace game::collision

using namespace game::collision;

// cell_map_row_counts(cells, table, grid record, output): the solid count of each row
// that has one, a byte each.
GAME_FUNC(0x80055D6C, 0xA4, cell_map_row_counts) {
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

GAME_FUNC(0x80055A38, 0x30, cell_scan_entry_fill) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(5);
    for (uint32_t i = 0; i < CellScanEntry::words.count; i++)
        f.set(rec, CellScanEntry::words[i], f.arg_u32(static_cast<int>(i)));
}

// object_cell_map_trace(object, x list, y list, frame size record, pose): the outline of
// the kind's picture for the pose, centred in the frame, as byte coordinates
// of the frame; r2 = the number of points. The lists take at most
// CellScanData::kMaxPoints, the room its caller has.
GAME_FUNC(0x8005558C, 0x4AC, object_cell_map_trace) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), out_x = f.arg_u32(1), out_y = f.arg_u32(2), frame = f.arg_u32(3);
    const Map m = pose_picture(f, o, static_cast<int16_t>(f.arg_u32(4)));
    const bool mirror = f.call<object_mirror_flag>(o) != 0;
    // Centred as the caller reads the rows back: (frame - picture) >> 1.
    const int dx = (f.get(frame, CellGrid::columns) - m.cols) >> 1, dy = (f.get(frame, CellGrid::rows) - m.rows) >> 1;
    f.ret(trace(rdram, m, mirror, dx, dy, out_x, out_y, CellScanData::kMaxPoints));
}

// object_picture_paint_into_shape: object_picture_paint_into_shape(object, image, its row widths, its top and bottom
// row, stack: the shape's row widths, the shape's top and bottom row, the frame size record, the pose): paints the
// kind's picture for the pose into the shape in the image (its non-zero bytes), row by row.
//
// Shape row y takes picture row top + (y - shape top) * (picture rows) /
// (shape rows), both spans counted from top to bottom row inclusive. The
// width lists hold the non-empty rows in order, and an outline's rows from
// its top row on are all non-empty, so entry y - shape top and entry
// picture row - top are those rows' widths. Of a row's b shape bytes, from
// the left, byte k takes the picture row's solid texel k * a / b (a its
// width), counted from the left, or from the right when the object is
// mirrored.
GAME_FUNC(0x80055E10, 0x5C8, object_picture_paint_into_shape) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), image = f.arg_u32(1);
    const uint32_t rows = f.arg_u32(2), extent = f.arg_u32(3);
    const uint32_t shape_rows = f.arg_u32(4), shape_extent = f.arg_u32(5), frame = f.arg_u32(6);
    const auto pose = static_cast<int16_t>(f.arg_u32(7));
    const Map m = pose_picture(f, o, pose);
    const bool mirror = f.call<object_mirror_flag>(o) != 0;
    const int width = f.get(frame, CellGrid::columns), height = f.get(frame, CellGrid::rows);
    const int top = f.rd<uint8_t>(extent), bottom = f.rd<uint8_t>(extent + 1);
    const int shape_top = f.rd<uint8_t>(shape_extent), shape_bottom = f.rd<uint8_t>(shape_extent + 1);
    if (bottom < top || shape_bottom < shape_top) return;
    const int span = bottom - top + 1, shape_span = shape_bottom - shape_top + 1;
    std::vector<int> solid;
    for (int y = shape_top; y <= shape_bottom && y < height; y++) {
        const int j = y - shape_top, sy = top + j * span / shape_span;
        if (sy >= m.rows) continue;
        const int a = f.rd<uint8_t>(rows + static_cast<uint32_t>(sy - top));
        const int b = f.rd<uint8_t>(shape_rows + static_cast<uint32_t>(j));
        solid.clear();
        for (int x = 0; x < m.cols; x++) {
            const int sx = mirror ? m.cols - 1 - x : x;
            if (m.solid(rdram, sx, sy)) solid.push_back(sx);
        }
        if (a == 0 || b == 0 || solid.empty()) continue;
        const uint32_t row = image + static_cast<uint32_t>(y * width);
        for (int x = 0, k = 0; x < width && k < b; x++) {
            if (f.rd<uint8_t>(row + static_cast<uint32_t>(x)) == 0) continue;
            const size_t n = std::min(static_cast<size_t>(k * a / b), solid.size() - 1);
            f.wr<uint8_t>(row + static_cast<uint32_t>(x), m.at(rdram, solid[n], sy));
            k++;
        }
    }
}

// image_corner_region_fill(width, height, image, new value, old value): the bytes equal
// to the old value that are 4-connected to the top-left corner become the
// new value, in place; nothing when the corner holds another value. A
// 4-connected fill stops at an 8-connected outline.
//
// A span fill over a work stack in the frame: each entry (x, y, 0, 0, 0)
// is a seed; a popped seed still holding the old value fills its run left
// and right, then seeds every run of old bytes above and below it. With the
// stack full a seed is dropped, and what only it would have reached keeps
// the old value.
GAME_FUNC(0x80055A68, 0x304, image_corner_region_fill) {
    Frame f(rdram, ctx);
    const int width = f.arg_s32(0), height = f.arg_s32(1);
    const uint32_t image = f.arg_u32(2);
    const uint8_t to = low_byte(f.arg_u32(3)), from = low_byte(f.arg_u32(4));
    if (width <= 0 || height <= 0 || to == from) return;
    auto at = [&](int x, int y) { return image + static_cast<uint32_t>(y * width + x); };
    auto old = [&](int x, int y) { return f.rd<uint8_t>(at(x, y)) == from; };
    if (!old(0, 0)) return;
    // The work stack starts 0x20 bytes into the frame, as the game's does.
    constexpr uint32_t kStackStart = 0x20;
    ZadoveStackFrame stack(ctx, CellScanEntry::kStackBytes + kStackStart);
    const uint32_t base = stack.addr(kStackStart);
    constexpr uint32_t kCapacity = CellScanEntry::kStackBytes / CellScanEntry::kSize;
    uint32_t depth = 0;
    auto push = [&](int x, int y) {
        if (depth >= kCapacity) return;
        f.call<cell_scan_entry_fill>(x, y, 0, 0, 0, base + CellScanEntry::kSize * depth);
        depth++;
    };
    push(0, 0);
    while (depth > 0) {
        depth--;
        const uint32_t entry = base + CellScanEntry::kSize * depth;
        const int x = static_cast<int32_t>(f.get(entry, CellScanEntry::words[0]));
        const int y = static_cast<int32_t>(f.get(entry, CellScanEntry::words[1]));
        if (!old(x, y)) continue;
        int left = x, right = x;
        while (left > 0 && old(left - 1, y)) left--;
        while (right < width - 1 && old(right + 1, y)) right++;
        for (int i = left; i <= right; i++) f.wr<uint8_t>(at(i, y), to);
        for (const int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= height) continue;
            for (int i = left; i <= right; i++)
                if (old(i, ny) && (i == left || !old(i - 1, ny))) push(i, ny);
        }
    }
}
