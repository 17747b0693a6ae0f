// Quad-grid vertices and the 68-byte record allocator.
#include "drawing_fixture.h"
#include "game/records/meshes.h"
#include "game/records/probes.h"

namespace drawing_test {
namespace {

// The slot table sits 0x100 past the colour bytes and apart from the vertices, so a test can set
// up each input without touching the output.
constexpr uint32_t kVerts = 0x80340000, kColour = 0x80341000, kSlotTable = 0x80341100;

struct Vertex {
    int16_t x, y, z;
    uint16_t flag;
    int16_t s, t;
};

class QuadGridTest : public DrawingTest {
protected:
    Vertex vertex(int n) {
        using game::Vtx;
        const uint32_t v = kVerts + Vtx::kSize * static_cast<uint32_t>(n);
        return {get(v, Vtx::x), get(v, Vtx::y), get(v, Vtx::z), get(v, Vtx::flag), get(v, Vtx::s), get(v, Vtx::t)};
    }
    // The slot table is stored first because the filler reads it through its last argument. Entry
    // n names the four-vertex slot that receives cell n, counted along the rows.
    void grid(int w, int cols, int h, int rows, std::vector<uint32_t> slots) {
        mem().write_words(kSlotTable, slots);
        caller.call(quad_grid_vertices_fill, kVerts, w, cols, h, rows, kColour, kSlotTable);
    }
};

void expect_vertex(const Vertex& v, int x, int y, int flag, int s, int t) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, 0);
    EXPECT_EQ(v.flag, flag);
    EXPECT_EQ(v.s, s);
    EXPECT_EQ(v.t, t);
}

// Two 32-wide cells span 64 units, so x runs from -32 to 32. Slots {1, 0} send cell 0 to vertices
// 4 to 7 and cell 1 to 0 to 3, in the order top-left, top-right, bottom-left, bottom-right.
// Texture coordinates are texels times 64 and end on the last texel, 31 and not 32.
TEST_F(QuadGridTest, CellsAreCentredAndPlacedBySlot) {
    mem().write_bytes(kColour, {0x11, 0x22, 0x33, 0x44});
    grid(32, 2, 16, 1, {1, 0});
    // Slot 1 holds the first cell.
    expect_vertex(vertex(4), -32, 8, 6, 0, 0);
    expect_vertex(vertex(5), 0, 8, 0, 31 * 64, 0);
    expect_vertex(vertex(6), -32, -8, 0, 0, 15 * 64);
    expect_vertex(vertex(7), 0, -8, 0, 31 * 64, 15 * 64);
    expect_vertex(vertex(0), 0, 8, 6, 32 * 64, 0);
    expect_vertex(vertex(3), 32, -8, 0, 63 * 64, 15 * 64);
    for (int n = 0; n < 8; n++)
        EXPECT_EQ(mem().read_bytes(game::Vtx::colour.at(kVerts + game::Vtx::kSize * n), 4),
                  (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
}

// Three 15-wide cells make 45 units. Half of that, 22.5, truncates to 22, so the left edge is -22
// and the right edge is -22 + 45 = 23.
TEST_F(QuadGridTest, RowsStepDownAndOddWidthsRoundTowardZero) {
    grid(15, 3, 10, 2, {0, 1, 2, 3, 4, 5});
    expect_vertex(vertex(0), -22, 10, 6, 0, 0);
    expect_vertex(vertex(12), -22, 0, 6, 0, 10 * 64);
    expect_vertex(vertex(14), -22, -10, 0, 0, 19 * 64);
    expect_vertex(vertex(23), 23, -10, 0, 44 * 64, 19 * 64);
}

// The -1 by -1 case matters because its product is 1, so a check on the cell count alone would let
// it through.
TEST_F(QuadGridTest, EmptyGridsWriteNothing) {
    zadove::test::MemoryWatch watch;
    watch.allow(kSlotTable, 4).allow(0x807F0000, 0x10000);  // slot table and console stack
    grid(16, 0, 16, 3, {0});
    grid(16, 3, 16, 0, {0});
    grid(16, -1, 16, -1, {0});
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(QuadGridTest, RecordAllocatorStopsWhenTheHeapIsFull) {
    auto& alloc = replace<heap_alloc_back>("alloc").returns(0x80350010);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(image_record_alloc)), 0x80350010u);
    EXPECT_EQ(alloc.last_call().arg(0), 68u);
    alloc.returns(0);
    zadove::test::place_stop_files(mem(), {{game::ContactData::kSourceFile, "record.c"}});
    EXPECT_HUNG_UP(caller.call(image_record_alloc), "record.c", 128);
}

}  // namespace
}  // namespace drawing_test
