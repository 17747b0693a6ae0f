/*
 * Checks a mesh that draws a grid of tiles as one quad per cell, with the cells sorted by tile so
 * that a texture is loaded once for all its cells. Allocation stores the record's address in a
 * word, building fills the record with vertices and a cell count per tile, drawing turns these
 * into display-list commands, and freeing releases the blocks. The calls must come in that order,
 * because each works on the record left by the one before. The tests compare memory and commands
 * exactly, so a change in command order or vertex layout shows up here.
 */
#include "drawing_fixture.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/screen_draw_state.h"

namespace drawing_test {
namespace {

constexpr uint32_t kWord = 0x80130000;
constexpr uint32_t kIndices = 0x80131000;
constexpr uint32_t kOrients = 0x80132000;
constexpr uint32_t kPalette = 0x80260000;
constexpr uint32_t kTiles = 0x80270000;

class TileQuadMeshTest : public MeshTest {
protected:
    // With the palette loader faked, its commands stay out of the list, and the draw test checks
    // its argument instead.
    void SetUp() override { palette = &replace(0x8007711C, "palette load"); }
    // Takes one tile index word and one orientation byte per cell. The record address has to be
    // read back from kWord after the allocation, since the build writes into that record.
    uint32_t build(int w, int h, int cols, int rows, const std::vector<uint32_t>& idx,
                   const std::vector<uint8_t>& orient) {
        mem().write_words(kIndices, idx);
        mem().write_bytes(kOrients, orient);
        caller.call(tile_quad_mesh_alloc, kWord);
        const uint32_t rec = mem().read<uint32_t>(kWord);
        caller.call(tile_quad_mesh_build, rec, w, h, cols, rows, kIndices, kOrients, kPalette, kTiles);
        return rec;
    }
    // The eight commands of one texture block load: syncs around the load through tile 7, then the
    // setup of the tile used for drawing and its size. The line argument must already be shifted
    // into place; 0x400 is two 64-bit words per row, shifted left by 9.
    static std::vector<Cmd> tile_load(uint32_t tile, uint32_t lrs_dxt, uint32_t line, uint32_t size) {
        return {{0xE6000000, 0},
                {0xFD500000, tile},
                {0xF5500000, 0x07000000},
                {0xE6000000, 0},
                {0xF3000000, 0x07000000 | lrs_dxt},
                {0xE7000000, 0},
                {0xF5480000 | line, 0},
                {0xF2000000, size}};
    }
    FakeFunction* palette = nullptr;
};

TEST_F(TileQuadMeshTest, BuildGroupsCellsByTile) {
    const uint32_t rec = build(8, 8, 3, 1, {2, 0, 2}, {0, 1, 3});
    EXPECT_EQ(alloc->calls()[0].arg(0), game::TileQuadMesh::kSize);
    // Four vertices of 16 bytes make 64 bytes per cell. The next block holds one count word for
    // each tile index from 0 to the highest, 2, including the unused tile 1.
    EXPECT_EQ(alloc->calls()[1].arg(0), 3u * 64);
    EXPECT_EQ(alloc->calls()[2].arg(0), 3u * 4);
    EXPECT_EQ(mem().read<uint32_t>(game::TileQuadMesh::highest.at(rec)), 2u);
    const uint32_t counts = mem().read<uint32_t>(game::TileQuadMesh::counts.at(rec));
    EXPECT_EQ(mem().read<uint32_t>(counts + 0), 1u);
    EXPECT_EQ(mem().read<uint32_t>(counts + 4), 0u);
    EXPECT_EQ(mem().read<uint32_t>(counts + 8), 2u);
    EXPECT_EQ(mem().read<uint32_t>(game::TileQuadMesh::palette.at(rec)), kPalette);
    EXPECT_EQ(mem().read<uint32_t>(game::TileQuadMesh::tiles.at(rec)), kTiles);

    // Tile 0's cell (column 1, mirrored) comes first, then columns 0 and 2.
    const uint32_t v = mem().read<uint32_t>(game::TileQuadMesh::vertices.at(rec));
    EXPECT_EQ(mem().read<int16_t>(v + 0), 8);
    EXPECT_EQ(mem().read<int16_t>(v + 64), 0);
    EXPECT_EQ(mem().read<int16_t>(v + 128), 16);
    // Upright: the top-left vertex shows the tile's top-left texel; the
    // other codes give three different corners there.
    EXPECT_EQ(mem().read<int16_t>(v + 64 + 8), 0);
    EXPECT_EQ(mem().read<int16_t>(v + 64 + 10), 0);
    // Texture coordinates run at 128 units per texel, so 8 * 128 is the far edge of the tile. Code
    // 1 swaps left and right at this corner, and code 3 starts from the opposite corner on both
    // axes.
    EXPECT_EQ(mem().read<int16_t>(v + 8), 8 * 128);
    EXPECT_EQ(mem().read<int16_t>(v + 10), 0);
    EXPECT_EQ(mem().read<int16_t>(v + 128 + 8), 8 * 128);
    EXPECT_EQ(mem().read<int16_t>(v + 128 + 10), 8 * 128);
    for (int i = 0; i < 12; i++) EXPECT_EQ(mem().read<uint32_t>(v + 16 * i + 12), 0xFFFFFFFFu);

    caller.call(tile_quad_mesh_free, rec);
    ASSERT_EQ(free_->call_count(), 3u);
    EXPECT_EQ(free_->calls()[0].arg(0), v);
    EXPECT_EQ(free_->calls()[1].arg(0), counts);
    // The record goes last because it holds the pointers to the other two blocks.
    EXPECT_EQ(free_->calls()[2].arg(0), rec);
}

TEST_F(TileQuadMeshTest, DrawLoadsEachUsedTileOnce) {
    const uint32_t rec = build(16, 8, 3, 1, {2, 0, 2}, {0, 0, 0});
    caller.call(tile_quad_mesh_draw, rec, kCursor);
    const uint32_t verts = mem().read<uint32_t>(game::TileQuadMesh::vertices.at(rec));
    // A 16 by 8 tile is 128 bytes, loaded as 64 texels of 16 bits, so the last index is 63. A row
    // is two 64-bit words, and 2048 / 2, rounded up, gives the row step of 1024.
    const uint32_t lrs_dxt = (((16 * 8 + 1) >> 1) - 1) << 12 | (0x7FF + 2) / 2;
    std::vector<Cmd> expected = {{0xB6000000, 0x001F3205}, {0xE7000000, 0},          {0xBA000018, 0x0000AC80},
                                 {0xB9000003, 0x0F0A7008}, {0xB900031D, 0x0F0A7008}, {0xFCFFFFFF, 0xFFFCF279},
                                 {0xBB000001, 0x80000080}};
    auto add = [&](const std::vector<Cmd>& v) { expected.insert(expected.end(), v.begin(), v.end()); };
    add(tile_load(kTiles, lrs_dxt, 0x400, 60u << 12 | 28));
    // 0x30BF packs 12 vertices and 12 * 16 - 1 = 191 bytes, so all three cells are loaded at once.
    // Triangle indices are stored doubled: 0x000402 means vertices 0, 2, 1.
    add({{0x040030BF, verts}, {0xBF000000, 0x00000402}, {0xBF000000, 0x00000406}});
    // Tile 1 has no cells: the next load is tile 2's.
    add(tile_load(kTiles + 2 * 16 * 8, lrs_dxt, 0x400, 60u << 12 | 28));
    // Tile 2's cells use vertices 4 to 11 from the earlier vertex load, since loading a texture
    // leaves the vertex buffer as it was.
    add({{0xBF000000, 0x00080C0A}, {0xBF000000, 0x00080C0E}, {0xBF000000, 0x00101412}, {0xBF000000, 0x00101416}});
    EXPECT_EQ(commands(), expected);
    EXPECT_EQ(palette->last_call().arg(3), kPalette);
}

// Eight cells fill the 32-vertex buffer, so the ninth needs a second load. 0x81FF is 32 vertices
// in 512 bytes and 0x103F is 4 vertices in 64 bytes, starting 8 * 64 bytes further on.
TEST_F(TileQuadMeshTest, VerticesGoInBatchesOfEightCells) {
    std::vector<uint32_t> idx(9, 0);
    const uint32_t rec = build(8, 8, 9, 1, idx, std::vector<uint8_t>(9, 0));
    caller.call(tile_quad_mesh_draw, rec, kCursor);
    const uint32_t verts = mem().read<uint32_t>(game::TileQuadMesh::vertices.at(rec));
    std::vector<Cmd> vtx;
    for (const Cmd& c : commands()) {
        if ((c.first >> 24) == 0x04) vtx.push_back(c);
    }
    const std::vector<Cmd> expected = {{0x040081FF, verts}, {0x0400103F, verts + 8 * 64}};
    EXPECT_EQ(vtx, expected);
}

TEST_F(TileQuadMeshTest, FailedVertexAllocationLeavesAnEmptyMesh) {
    caller.call(tile_quad_mesh_alloc, kWord);
    const uint32_t rec = mem().read<uint32_t>(kWord);
    // Set after the record was allocated, so the failure hits the build and not the record itself.
    heap_fails = true;
    mem().write_words(kIndices, {0, 1});
    zadove::test::MemoryWatch watch(0x80000000, 0x1000);
    caller.call(tile_quad_mesh_build, rec, 8, 8, 2, 1, kIndices, kOrients, kPalette, kTiles);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(mem().read<uint32_t>(game::TileQuadMesh::vertices.at(rec)), 0u);
    caller.call(tile_quad_mesh_draw, rec, kCursor);  // header and tile 0 only
    // Seven setup commands and the eight of one tile load, with no vertex or triangle commands.
    EXPECT_EQ(commands().size(), 7u + 8u);
}

}  // namespace
}  // namespace drawing_test
