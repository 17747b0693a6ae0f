// TileQuadMesh: a grid of equal quads, each showing one of several palette
// tiles stored one after another. The builder groups the cells' vertices
// by tile so that the drawing loads each tile image once.
#include "game/function.h"
#include <initializer_list>
#include "game/records/meshes.h"
#include "gfx/display_list.h"
#include "gfx/mesh_writing.h"

using namespace game;
using namespace game::gfx;

namespace game::gfx {
namespace {

// Builds, draws and frees a grid mesh whose vertices are sorted by tile number instead of grid
// position. The builder counts how many cells use each tile, then writes the cells' vertices in
// ascending tile order. Drawing walks those vertices in step with the counts and moves to the next
// tile image when a count is used up, so the two must agree on that order. The record, the
// vertices and the counts are separate heap blocks, and a zero address in either of the last two
// means there is nothing to draw.
constexpr uint32_t kCellBytes = 4 * Vtx::kSize;
// One load of 32 vertices holds 8 whole cells, and the triangles index it from 0 to 31.
constexpr int kBatchVerts = 32;
// Texture coordinates are stored in 16 signed bits, so a tile side times 128 has to fit: 255 gives
// 32640, while 256 would already be too large.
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

// Positions follow the fixed corner order and only the texture corners are permuted, so
// orientation never changes the quad's shape. With code 1 the top-left vertex shows the tile's
// top-right corner, which mirrors it. Only the low two bits of the code count.
void write_cell(uint8_t* rdram, uint32_t at, int col, int row, int w, int h, uint8_t orient) {
    const int* map = kOrientation[orient & 3];
    for (int v = 0; v < 4; v++) {
        const Corner& place = kCorners[v];
        const Corner& tex = kCorners[map[v]];
        put_vertex(rdram, at + Vtx::kSize * static_cast<uint32_t>(v), static_cast<int16_t>((col + place.x) * w),
                   static_cast<int16_t>((row + place.y) * h), 0, static_cast<int16_t>(tex.x * w * kTexelScale),
                   static_cast<int16_t>(tex.y * h * kTexelScale), 0xFFFFFFFF);
    }
}

// The sync makes the hardware finish earlier loads before texture memory is overwritten. Tile size
// is given as the last texel in quarter units, so a width of 32 becomes 31 * 4 = 124.
void load_tile(DisplayList& dl, uint32_t tile, int w, int h) {
    dl.load_sync();
    load_block_texture(dl, gbi::kFmtCi, tile, w, w * h);
    dl.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, static_cast<uint32_t>((w - 1) * 4),
                              static_cast<uint32_t>((h - 1) * 4)));
}

uint32_t word_at(uint8_t* rdram, uint32_t base, uint32_t i) { return rd<uint32_t>(rdram, base + 4 * i); }

}  // namespace
}  // namespace game::gfx

GAME_FUNC(0x80054614, 0x2C, tile_quad_mesh_alloc) {
    Frame f(rdram, ctx);
    const uint32_t word = f.arg_u32(0);
    f.wr<uint32_t>(word, static_cast<uint32_t>(f.call<heap_alloc>(TileQuadMesh::kSize)));
}

GAME_FUNC(0x80054640, 0x4B0, tile_quad_mesh_build) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    const int w = f.arg_s32(1), h = f.arg_s32(2);
    const int cols = f.arg_s32(3), rows = f.arg_s32(4);
    const uint32_t indices = f.arg_u32(5);
    const uint32_t orients = f.arg_u32(6);
    f.set(rec, TileQuadMesh::tile_w, w);
    f.set(rec, TileQuadMesh::tile_h, h);
    f.set(rec, TileQuadMesh::columns, cols);
    f.set(rec, TileQuadMesh::rows, rows);
    f.set(rec, TileQuadMesh::palette, f.arg_u32(7));
    f.set(rec, TileQuadMesh::tiles, f.arg_u32(8));
    // Cleared before the first allocation, so that a build that stops early leaves a zero which
    // the draw and free routines can test.
    f.set(rec, TileQuadMesh::counts, 0u);
    const int cells = cols * rows;
    const uint32_t verts = static_cast<uint32_t>(f.call<heap_alloc>(static_cast<uint32_t>(cells) * kCellBytes));
    f.set(rec, TileQuadMesh::vertices, verts);
    f.set(rec, TileQuadMesh::highest, 0u);
    // A failed allocation leaves the mesh empty rather than writing through 0.
    if (verts == 0) return;

    uint32_t highest = 0;
    for (int i = 0; i < cells; i++) {
        const uint32_t k = word_at(rdram, indices, static_cast<uint32_t>(i));
        if (k > highest) highest = k;
    }
    f.set(rec, TileQuadMesh::highest, highest);
    // One counter for each tile number from 0 up to the highest in use: a highest of 5 takes 6
    // words, or 24 bytes.
    const uint32_t counts = static_cast<uint32_t>(f.call<heap_alloc>(4 * (highest + 1)));
    f.set(rec, TileQuadMesh::counts, counts);
    if (counts == 0) return;
    // Cleared by hand because the next loop adds to whatever the words hold.
    for (uint32_t k = 0; k <= highest; k++) f.wr<uint32_t>(counts + 4 * k, 0);
    for (int i = 0; i < cells; i++) {
        const uint32_t at = counts + 4 * word_at(rdram, indices, static_cast<uint32_t>(i));
        f.wr<uint32_t>(at, f.rd<uint32_t>(at) + 1);
    }

    uint32_t next = verts;
    // One pass over the grid for each used tile keeps cells of the same tile together. Indices 2,
    // 0, 2 give counts 1, 0, 2 and the cell order 1, 0, 2.
    for (uint32_t k = 0; k <= highest; k++) {
        if (word_at(rdram, counts, k) == 0) continue;
        for (int i = 0; i < cells; i++) {
            if (word_at(rdram, indices, static_cast<uint32_t>(i)) != k) continue;
            // The cell number gives the place in the grid: cell 7 of a 5-column grid is column 2,
            // row 1.
            write_cell(rdram, next, i % cols, i / cols, w, h, f.rd<uint8_t>(orients + static_cast<uint32_t>(i)));
            next += kCellBytes;
        }
    }
}

GAME_FUNC(0x80054AF0, 0x38, tile_quad_mesh_free) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    // Either block can be 0 after a failed build. The record goes last, since both addresses are
    // read from it.
    for (Field<uint32_t> field : {TileQuadMesh::vertices, TileQuadMesh::counts}) {
        const uint32_t block = f.get(rec, field);
        if (block != 0) f.call<heap_release>(block);
    }
    f.call<heap_release>(rec);
}

GAME_FUNC(0x80054B28, 0x848, tile_quad_mesh_draw) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    const uint32_t cur = f.arg_u32(1);
    DisplayList dl(rdram, cur);
    begin_palette_mesh(dl, 0x0F0A7008, gbi::set_combine(0xFFFFFF, 0xFFFCF279));
    dl.put(gbi::texture(0x8000, 0x0080, 0, 0, 1));
    dl.hand_over([&] { f.call<palette_load_for_ci>(cur, 2, 1, f.get(rec, TileQuadMesh::palette)); });

    const int w = f.get(rec, TileQuadMesh::tile_w), h = f.get(rec, TileQuadMesh::tile_h);
    const uint32_t tile_bytes = static_cast<uint32_t>(w * h);
    uint32_t tile = f.get(rec, TileQuadMesh::tiles);
    // Tile 0 is loaded whether or not a cell uses it, which matches k starting at 0.
    load_tile(dl, tile, w, h);

    const uint32_t verts = f.get(rec, TileQuadMesh::vertices);
    const uint32_t counts = f.get(rec, TileQuadMesh::counts);
    // The cursor is stored on this path too, so the setup commands already written stay in the
    // list.
    if (verts == 0 || counts == 0) return dl.store();
    const uint32_t highest = f.get(rec, TileQuadMesh::highest);
    const int cells = f.get(rec, TileQuadMesh::columns) * f.get(rec, TileQuadMesh::rows);
    uint32_t k = 0, drawn = 0;
    for (int first = 0; first < cells; first += kBatchVerts / 4) {
        // The last batch takes what is left: 20 cells go out as 8, 8 and 4.
        const int batch_cells = cells - first < kBatchVerts / 4 ? cells - first : kBatchVerts / 4;
        const uint32_t n = static_cast<uint32_t>(4 * batch_cells);
        dl.put(gbi::vtx(n, 0, verts + kCellBytes * static_cast<uint32_t>(first)));
        for (int j = 0; j < batch_cells; j++) {
            // A tile can change in the middle of a batch, because the vertices are already loaded.
            // With counts 1, 0, 2 the second cell moves k from 0 to 2 and the image address by two
            // tiles, with a single load.
            if (drawn >= word_at(rdram, counts, k)) {
                // Tiles no cell uses are stepped over without a load.
                do {
                    k++;
                    tile += tile_bytes;
                } while (k < highest && word_at(rdram, counts, k) == 0);
                load_tile(dl, tile, w, h);
                drawn = 0;
            }
            const uint32_t b = 4 * static_cast<uint32_t>(j);
            dl.put(gbi::tri1(b + 0, b + 2, b + 1));
            dl.put(gbi::tri1(b + 0, b + 2, b + 3));
            drawn++;
        }
    }
    dl.store();
}
