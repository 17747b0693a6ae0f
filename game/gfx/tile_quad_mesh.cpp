// TileQuadMesh: a grid of equal quads, each showing one of several palette
// tiles stored one after another. The builder groups the cells' vertices
// by tile so that the drawing loads each tile image once.
#include "game/function.h"
#include <initializer_list>

#include "gfx/mesh_draw.h"

namespace {

using namespace game::collision::mesh;
using namespace game::collision::mesh::tqm;

constexpr uint32_t kCellBytes = 64;
constexpr int kBatchVerts = 32;
constexpr int kTexelScale = 128;

// Corner order of a cell's vertices: top-left, top-right, bottom-right,
// bottom-left, so that (0, 2) is the diagonal both triangles share.
struct Corner {
    int x, y;
};
constexpr Corner kCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Which tile corner each vertex shows, by orientation code: upright,
// mirrored left-right, mirrored top-bottom, turned half round.
constexpr int kOrientation[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};

void write_cell(uint8_t* rdram, uint32_t at, int col, int row, int w, int h, uint8_t orient) {
    const int* map = kOrientation[orient & 3];
    for (int v = 0; v < 4; v++) {
        const uint32_t vx = at + 16 * static_cast<uint32_t>(v);
        const Corner& place = kCorners[v];
        const Corner& tex = kCorners[map[v]];
        wr<int16_t>(rdram, vx + 0x0, static_cast<int16_t>((col + place.x) * w));
        wr<int16_t>(rdram, vx + 0x2, static_cast<int16_t>((row + place.y) * h));
        wr<int16_t>(rdram, vx + 0x4, 0);
        wr<uint16_t>(rdram, vx + 0x6, 0);
        wr<int16_t>(rdram, vx + 0x8, static_cast<int16_t>(tex.x * w * kTexelScale));
        wr<int16_t>(rdram, vx + 0xA, static_cast<int16_t>(tex.y * h * kTexelScale));
        wr<uint32_t>(rdram, vx + 0xC, 0xFFFFFFFF);
    }
}

void load_tile(uint8_t* rdram, uint32_t cur, uint32_t tile, int w, int h) {
    using namespace gbi;
    int lrs = ((w * h + 1) >> 1) - 1;
    if (lrs > 0x7FF) lrs = 0x7FF;
    // Tiles are at least 8 texels wide; a narrower one gets the line step
    // of one 64-bit word instead of dividing by zero.
    int q = w >> 3;
    if (q < 1) q = 1;
    const uint32_t dxt = static_cast<uint32_t>((0x7FF + q) / q) & 0xFFF;
    dl_put(rdram, cur, kLoadSync, 0);
    dl_put(rdram, cur, kSetTImg | 0x500000, tile);
    dl_put(rdram, cur, kSetTile | 0x500000, 0x07000000);
    dl_put(rdram, cur, kLoadSync, 0);
    dl_put(rdram, cur, kLoadBlock, 0x07000000 | (static_cast<uint32_t>(lrs) & 0xFFF) << 12 | dxt);
    dl_put(rdram, cur, kPipeSync, 0);
    dl_put(rdram, cur, kSetTile | 0x480000 | (static_cast<uint32_t>(((w + 7) >> 3) & 0x1FF) << 9), 0);
    dl_put(rdram, cur, kSetTileSize,
           (static_cast<uint32_t>((w - 1) * 4) & 0xFFF) << 12 | (static_cast<uint32_t>((h - 1) * 4) & 0xFFF));
}

uint32_t tri_word(int a, int b, int c) {
    return static_cast<uint32_t>(a & 0xFF) << 16 | static_cast<uint32_t>(b & 0xFF) << 8 | static_cast<uint32_t>(c & 0xFF);
}

}  // namespace

GAME_FUNC(0x80054614, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t word = f.arg_u32(0);
    wr<uint32_t>(rdram, word, static_cast<uint32_t>(f.call_addr(neighbour::kHeapAlloc, kRecordSize)));
}

GAME_FUNC(0x80054640, 0x4B0) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    const int w = static_cast<int32_t>(f.arg_u32(1));
    const int h = static_cast<int32_t>(f.arg_u32(2));
    const int cols = static_cast<int32_t>(f.arg_u32(3));
    const int rows = static_cast<int32_t>(f.arg_u32(4));
    const uint32_t indices = f.arg_u32(5);
    const uint32_t orients = f.arg_u32(6);
    wr<int32_t>(rdram, rec + kTileW, w);
    wr<int32_t>(rdram, rec + kTileH, h);
    wr<int32_t>(rdram, rec + kColumns, cols);
    wr<int32_t>(rdram, rec + kRows, rows);
    wr<uint32_t>(rdram, rec + kPalette, f.arg_u32(7));
    wr<uint32_t>(rdram, rec + kTiles, f.arg_u32(8));
    wr<uint32_t>(rdram, rec + kCounts, 0);
    const int cells = cols * rows;
    const uint32_t verts = static_cast<uint32_t>(
        f.call_addr(neighbour::kHeapAlloc, static_cast<uint32_t>(cells) * kCellBytes));
    wr<uint32_t>(rdram, rec + kVertices, verts);
    wr<uint32_t>(rdram, rec + kHighest, 0);
    // A failed allocation leaves the mesh empty rather than writing through 0.
    if (verts == 0) return;

    uint32_t highest = 0;
    for (int i = 0; i < cells; i++) {
        const uint32_t k = rd<uint32_t>(rdram, indices + 4 * static_cast<uint32_t>(i));
        if (k > highest) highest = k;
    }
    wr<uint32_t>(rdram, rec + kHighest, highest);
    const uint32_t counts =
        static_cast<uint32_t>(f.call_addr(neighbour::kHeapAlloc, 4 * (highest + 1)));
    wr<uint32_t>(rdram, rec + kCounts, counts);
    if (counts == 0) return;
    for (uint32_t k = 0; k <= highest; k++) wr<uint32_t>(rdram, counts + 4 * k, 0);
    for (int i = 0; i < cells; i++) {
        const uint32_t at = counts + 4 * rd<uint32_t>(rdram, indices + 4 * static_cast<uint32_t>(i));
        wr<uint32_t>(rdram, at, rd<uint32_t>(rdram, at) + 1);
    }

    uint32_t next = verts;
    for (uint32_t k = 0; k <= highest; k++) {
        if (rd<uint32_t>(rdram, counts + 4 * k) == 0) continue;
        for (int i = 0; i < cells; i++) {
            if (rd<uint32_t>(rdram, indices + 4 * static_cast<uint32_t>(i)) != k) continue;
            write_cell(rdram, next, i % cols, i / cols, w, h, rd<uint8_t>(rdram, orients + static_cast<uint32_t>(i)));
            next += kCellBytes;
        }
    }
}

GAME_FUNC(0x80054AF0, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    for (uint32_t field : {kVertices, kCounts}) {
        const uint32_t block = rd<uint32_t>(rdram, rec + field);
        if (block != 0) f.call<func_80064E84>(block);
    }
    f.call<func_80064E84>(rec);
}

GAME_FUNC(0x80054B28, 0x848) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    const uint32_t cur = f.arg_u32(1);
    using namespace gbi;
    dl_put(rdram, cur, kClearGeometryMode, kGeometryModeAll);
    dl_put(rdram, cur, kPipeSync, 0);
    dl_put(rdram, cur, kSetOtherModeH | 0x18, 0x0000AC80);
    dl_put(rdram, cur, kSetOtherModeL | 0x03, 0x0F0A7008);
    dl_put(rdram, cur, kSetOtherModeL | 0x31D, 0x0F0A7008);
    dl_put(rdram, cur, 0xFCFFFFFF, 0xFFFCF279);
    dl_put(rdram, cur, kTexture | 0x01, 0x80000080);
    f.call<func_8007711C>(cur, 2, 1, rd<uint32_t>(rdram, rec + kPalette));

    const int w = rd<int32_t>(rdram, rec + kTileW), h = rd<int32_t>(rdram, rec + kTileH);
    const uint32_t tile_bytes = static_cast<uint32_t>(w * h);
    uint32_t tile = rd<uint32_t>(rdram, rec + kTiles);
    load_tile(rdram, cur, tile, w, h);

    const uint32_t verts = rd<uint32_t>(rdram, rec + kVertices);
    const uint32_t counts = rd<uint32_t>(rdram, rec + kCounts);
    if (verts == 0 || counts == 0) return;
    const uint32_t highest = rd<uint32_t>(rdram, rec + kHighest);
    const int cells = rd<int32_t>(rdram, rec + kColumns) * rd<int32_t>(rdram, rec + kRows);
    uint32_t k = 0, drawn = 0;
    for (int first = 0; first < cells; first += kBatchVerts / 4) {
        const int batch_cells = cells - first < kBatchVerts / 4 ? cells - first : kBatchVerts / 4;
        const uint32_t n = static_cast<uint32_t>(4 * batch_cells);
        dl_put(rdram, cur, kVtx | n << 10 | (16 * n - 1), verts + kCellBytes * static_cast<uint32_t>(first));
        for (int j = 0; j < batch_cells; j++) {
            if (drawn >= rd<uint32_t>(rdram, counts + 4 * k)) {
                // Tiles no cell uses are stepped over without a load.
                do {
                    k++;
                    tile += tile_bytes;
                } while (k < highest && rd<uint32_t>(rdram, counts + 4 * k) == 0);
                load_tile(rdram, cur, tile, w, h);
                drawn = 0;
            }
            const int b = 8 * j;
            dl_put(rdram, cur, kTri1, tri_word(b + 0, b + 4, b + 2));
            dl_put(rdram, cur, kTri1, tri_word(b + 0, b + 4, b + 6));
            drawn++;
        }
    }
}

