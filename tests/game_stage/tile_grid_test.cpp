// Tile grid: cells, block lookups with and without wrap, tile reads and
// writes through the current stage's map, runs, rectangles and the block-edge
// split of rectangle copies.
#include "stage_fixture.h"

namespace game_stage_test {
namespace {

// Fixed addresses in the emulated memory, spaced so that the records do not overlap. The tile
// strip is the largest: 64 columns x 16 rows x 2 bytes is 0x800 bytes, so it ends at 0x80301800,
// below kBytes. A larger kChunks must still fit in that gap.
constexpr uint32_t kList = 0x80300000, kSlots = 0x80300100, kObj = 0x80300200, kGfx = 0x80300400;
constexpr uint32_t kLayer = 0x80300600, kMap = 0x80300700, kBlocks = 0x80300800, kTiles = 0x80301000;
constexpr uint32_t kBytes = 0x80302000, kDst = 0x80303000;
constexpr int kChunks = 4;
// Counted in tiles, not bytes; tile_at doubles it for the 16-bit cells.
constexpr int16_t kStride = 16 * kChunks;

// Tile of chunk k at strip column c (0-15) and row r: unique and non-zero.
uint16_t tile(int k, int c, int r) { return static_cast<uint16_t>(((k + 1) << 12) | (r << 4) | c); }

// The stage_* routines find the map by themselves through the pointer chain built in SetUp, while
// the tile_map_* routines are handed kMap directly. Both kinds therefore see whatever layout()
// last wrote.
class TileGridTest : public StageTest {
protected:
    // Each put is one link of the chain: current list, slot table, map object, its gfx record, the
    // layer and last the map header. Clearing one link is enough to make the stage look as if it
    // had no map.
    void SetUp() override {
        // The map object in its slot of the current list, its layer and map.
        put(GameGlobals::play_lists.at(G), ObjListSet::current, kList);
        put(kList, ObjList::slots, kSlots);
        mem().write<uint32_t>(kSlots + 4 * ObjListSet::kMapSlot, kObj);
        put(kObj, GameObject::gfx, kGfx);
        put(kGfx, LayerGfx::holder, kLayer);
        put(kLayer, MapLayer::tile_map, kMap);
        record<TileMapHeader>(kMap)
            .set(TileMapHeader::blocks, kBlocks)
            .set(TileMapHeader::tiles, kTiles)
            .set(TileMapHeader::byte_table, kBytes)
            .set(TileMapHeader::stride, kStride);
        // Chunks lie side by side in one strip 16 rows high, so chunk k owns strip columns k * 16
        // to k * 16 + 15. Chunk 2 at column 14, row 5 sits at strip column 46 and holds 0x305E.
        for (int k = 0; k < kChunks; k++)
            for (int r = 0; r < 16; r++)
                for (int c = 0; c < 16; c++) mem().write<uint16_t>(tile_at(k * 16 + c, r), tile(k, c, r));
        // 2 x 2 blocks; the chunks are out of strip order, and one block is empty.
        layout(2, 2, {2, 0, 255, 3});
    }
    // Width and height count blocks of 16 x 16 cells. The block list runs row by row, so {2, 0,
    // 255, 3} on a 2 x 2 map puts 255, the mark for no chunk, at block (0, 1). Tiles are
    // untouched, and a test may call this again at any point to change the map; wrap goes back to
    // 0 unless it is passed.
    void layout(int16_t wb, int16_t hb, const std::vector<uint8_t>& blocks, uint8_t wrap = 0) {
        record<TileMapHeader>(kMap)
            .set(TileMapHeader::width, wb)
            .set(TileMapHeader::height, hb)
            .set(TileMapHeader::wrap, wrap);
        for (size_t i = 0; i < blocks.size(); i++) mem().write<uint8_t>(kBlocks + static_cast<uint32_t>(i), blocks[i]);
    }
    // The column is one of the strip, not of the map: a map cell must first go through its block's
    // chunk number.
    static uint32_t tile_at(int col, int row) { return kTiles + 2u * static_cast<uint32_t>(row * kStride + col); }
    // The cut to 16 bits lets the answer for outside be compared as plain 0xFFFF. No test tile has
    // that value, since the top digit of a tile is only 1 to 4.
    uint16_t read_tile(int x, int y) { return static_cast<uint16_t>(caller.call(stage_tile_read, x, y)); }
    // Tests ask for one entry more than the run should hold, so that a copy running too far shows
    // up as a lost 0xEEEE.
    std::vector<uint16_t> dst(int n) {
        std::vector<uint16_t> v;
        for (int i = 0; i < n; i++) v.push_back(mem().read<uint16_t>(kDst + 2u * i));
        return v;
    }
    void fill_dst(int n, uint16_t v) {
        for (int i = 0; i < n; i++) mem().write<uint16_t>(kDst + 2u * i, v);
    }
};

TEST_F(TileGridTest, CellsRoundTowardMinusInfinity) {
    // Dividing with truncation would put -1 in cell 0 and -17 in cell -1; the expected -1 and -2
    // need rounding down. 0x10010 gives 1 because only the low 16 bits count: 0x0010 / 16.
    const struct {
        int v, cell;
    } cases[] = {{-1, -1}, {-16, -1}, {-17, -2}, {15, 0}, {16, 1}, {0, 0}, {0x7FFF, 0x7FF}, {0x10010, 1}};
    for (auto c : cases) EXPECT_EQ(static_cast<int32_t>(caller.call(tile_cell_of, c.v)), c.cell) << c.v;
}

TEST_F(TileGridTest, BlockLookupBoundsWrapsAndStoresBlockCoordinates) {
    constexpr uint32_t kBx = 0x80304000, kBy = 0x80304004;
    // A bx of -1 marks the cases in which nothing may be stored. A cell too far right without wrap
    // still stores its block: x = 32 gives bx 2 with chunk 255. With wrap, x = 63 is block 3,
    // which becomes 1. Block numbers are kept in a byte, so x = 4096 is block 256 and counts as 0,
    // and 4112 is block 257 and counts as 1. Wrap does not rescue negative cells.
    const struct {
        int x, y;
        uint8_t wrap;
        uint8_t chunk;
        int bx, by;
    } cases[] = {
        {0, 0, 0, 2, 0, 0},      {16, 0, 0, 0, 1, 0},   {0, 16, 0, 255, 0, 1},  {17, 17, 0, 3, 1, 1},
        {32, 0, 0, 255, 2, 0},   {32, 0, 1, 2, 0, 0},   {63, 17, 1, 3, 1, 1},   {-1, 0, 1, 255, -1, -1},
        {0, -1, 0, 255, -1, -1}, {4096, 0, 0, 2, 0, 0}, {4112, 16, 0, 3, 1, 1},
    };
    for (auto c : cases) {
        layout(2, 2, {2, 0, 255, 3}, c.wrap);
        // 0xAA is no block number used here, so a result that was not stored can be told from a
        // stored 0.
        mem().write<uint8_t>(kBx, 0xAA);
        mem().write<uint8_t>(kBy, 0xAA);
        EXPECT_EQ(caller.call(tile_map_block_chunk, kMap, kBx, kBy, c.x, c.y), c.chunk) << c.x << "," << c.y;
        if (c.bx >= 0) {
            EXPECT_EQ(mem().read<uint8_t>(kBx), c.bx) << c.x;
            EXPECT_EQ(mem().read<uint8_t>(kBy), c.by) << c.y;
        } else {
            EXPECT_EQ(mem().read<uint8_t>(kBx), 0xAA) << "negative cells store nothing";
        }
    }
    // The bound test ignores wrap.
    layout(2, 2, {2, 0, 255, 3}, 1);
    EXPECT_EQ(caller.call(tile_map_cell_on_map, kMap, 31, 31), 1u);
    EXPECT_EQ(caller.call(tile_map_cell_on_map, kMap, 32, 0), 0u);
    EXPECT_EQ(caller.call(tile_map_cell_on_map, kMap, -1, 0), 0u);
    // Block 256 turns into 0 here as in the lookup, so this far cell passes while cell 32 does
    // not.
    EXPECT_EQ(caller.call(tile_map_cell_on_map, kMap, 4096, 0), 1u);
}

TEST_F(TileGridTest, StripPositionAndTileReads) {
    constexpr uint32_t kCol = 0x80304000, kRow = 0x80304004;
    // Cell 21 is column 5 of block 1. That block uses chunk 0, so the strip column is 0 * 16 + 5 =
    // 5, and row 3 stays as it is.
    EXPECT_EQ(caller.call(tile_map_strip_position, kMap, kCol, kRow, 21, 3), 0u);
    EXPECT_EQ(mem().read<int16_t>(kCol), 5);
    EXPECT_EQ(mem().read<int16_t>(kRow), 3);
    EXPECT_EQ(read_tile(21, 3), tile(0, 5, 3));
    EXPECT_EQ(read_tile(2, 30), 0xFFFF) << "block without a chunk";
    EXPECT_EQ(read_tile(-1, 3), 0xFFFF);
    EXPECT_EQ(read_tile(32, 3), 0xFFFF);
    // With wrap, one block past the right edge reads block column 0; negative
    // cells still read as outside.
    layout(2, 2, {2, 0, 255, 3}, 1);
    EXPECT_EQ(read_tile(32 + 7, 3), read_tile(7, 3));
    // Names the tile outright, as the comparison above would also hold if both reads gave 0xFFFF.
    EXPECT_EQ(read_tile(7, 3), tile(2, 7, 3));
    EXPECT_EQ(read_tile(-1, 3), 0xFFFF);
}

TEST_F(TileGridTest, NoStageMapReadsAsOutside) {
    // Only the layer link is cut. The header and tiles from SetUp are still in memory, so a
    // routine that skipped the check would return real tiles. The answers differ by routine:
    // 0xFFFF for a tile, 255 for a strip byte and 0 for the others.
    put(kGfx, LayerGfx::holder, 0);
    EXPECT_EQ(read_tile(1, 1), 0xFFFF);
    EXPECT_EQ(caller.call(stage_tile_write, 1, 1, 0x1234), 0u);
    EXPECT_EQ(caller.call(stage_tiles_read_row, kDst, 0, 0, 4, 0), 0u);
    EXPECT_EQ(caller.call(stage_position_on_map, 1.0f, 1.0f), 0u);
    EXPECT_EQ(caller.call(stage_position_strip_byte, 1.0f, 1.0f), 255u);
}

TEST_F(TileGridTest, WritesChangeEveryBlockSharingTheChunk) {
    // Three blocks share chunk 1. The write at (3, 4) lands at strip column 19, row 4, and the
    // cells (19, 4) and (19, 20) resolve to that same place, so a single store changes all three.
    layout(2, 2, {1, 1, 255, 1});
    EXPECT_EQ(caller.call(stage_tile_write, 3, 4, 0x4242), 1u);
    EXPECT_EQ(read_tile(3, 4), 0x4242);
    EXPECT_EQ(read_tile(19, 4), 0x4242);
    EXPECT_EQ(read_tile(19, 20), 0x4242);
    // Created after the accepted write, so that it covers just the two refused ones: cell (3, 20)
    // lies in the block without a chunk, and -3 is off the map.
    MemoryWatch watch;
    EXPECT_EQ(caller.call(stage_tile_write, 3, 20, 0x4343), 0u);
    EXPECT_EQ(caller.call(stage_tile_write, -3, 4, 0x4343), 0u);
    EXPECT_TRUE(watch.allow(0x80700000, 0x100000).unchanged_outside_allowed());
}

TEST_F(TileGridTest, HorizontalRunsStopOnTheStopTileAndCrossIntoTheNextBlocksChunk) {
    fill_dst(8, 0xEEEE);
    // From column 14 of block 0 (chunk 2) into block 1 (chunk 0).
    EXPECT_EQ(caller.call(stage_tiles_read_row, kDst, 14, 5, 4, 0xFFFF), 1u);
    EXPECT_EQ(dst(5), (std::vector<uint16_t>{tile(2, 14, 5), tile(2, 15, 5), tile(0, 0, 5), tile(0, 1, 5), 0xEEEE}));
    // The stop tile is copied and ends the run.
    fill_dst(8, 0xEEEE);
    // The result is 1 although only two of the eight tiles were copied: meeting the stop tile
    // counts as success, and only leaving the map gives 0.
    EXPECT_EQ(caller.call(stage_tiles_read_row, kDst, 3, 5, 8, tile(2, 4, 5)), 1u);
    EXPECT_EQ(dst(3), (std::vector<uint16_t>{tile(2, 3, 5), tile(2, 4, 5), 0xEEEE}));
    // Leaving the map copies what lay before the edge.
    fill_dst(8, 0xEEEE);
    // Columns 30 and 31 are the last two of block 1; column 32 is outside, so the run ends with
    // two tiles written.
    EXPECT_EQ(caller.call(stage_tiles_read_row, kDst, 30, 5, 4, 0xFFFF), 0u);
    EXPECT_EQ(dst(3), (std::vector<uint16_t>{tile(0, 14, 5), tile(0, 15, 5), 0xEEEE}));
    // A count of 0 is done at once.
    EXPECT_EQ(caller.call(stage_tiles_read_row, kDst, -50, 5, 0, 0), 1u);
}

TEST_F(TileGridTest, VerticalRunsTakeTheNextBlockRowsChunk) {
    layout(2, 2, {2, 0, 1, 3});
    fill_dst(8, 0xEEEE);
    // Column 20 is column 4 of the right-hand blocks. Rows 14 and 15 come from chunk 0, and row 16
    // starts again at row 0 of chunk 3.
    EXPECT_EQ(caller.call(stage_tiles_read_column, kDst, 20, 14, 4, 0xFFFF), 1u);
    EXPECT_EQ(dst(5), (std::vector<uint16_t>{tile(0, 4, 14), tile(0, 4, 15), tile(3, 4, 0), tile(3, 4, 1), 0xEEEE}));
    fill_dst(8, 0xEEEE);
    EXPECT_EQ(caller.call(stage_tiles_read_column, kDst, 20, 30, 4, 0xFFFF), 0u);
    EXPECT_EQ(dst(3), (std::vector<uint16_t>{tile(3, 4, 14), tile(3, 4, 15), 0xEEEE}));
}

TEST_F(TileGridTest, RectanglesCrossBlockEdgesBothWays) {
    layout(2, 2, {2, 0, 1, 3});
    fill_dst(16, 0xEEEE);
    // Starting at (15, 15), a 2 x 2 rectangle takes one tile from each of the four blocks. They
    // arrive packed row by row, with no gap between rows.
    EXPECT_EQ(caller.call(stage_tiles_read_rect, kDst, 15, 15, 2, 2), 1u);
    EXPECT_EQ(dst(5), (std::vector<uint16_t>{tile(2, 15, 15), tile(0, 0, 15), tile(1, 15, 0), tile(3, 0, 0), 0xEEEE}));
    layout(2, 2, {2, 0, 255, 3});
    // The second row starts in block (0, 1), which now has no chunk, so the copy fails. A height
    // of 0 has no row to fail on and gives 1.
    EXPECT_EQ(caller.call(stage_tiles_read_rect, kDst, 15, 15, 2, 2), 0u);
    EXPECT_EQ(caller.call(stage_tiles_read_rect, kDst, 15, 15, 2, 0), 1u);
}

TEST_F(TileGridTest, NullDestinationsStopTheGame) {
    const struct {
        zadove_func_ptr fn;
        // The last argument of the shared call, 1, is the stop tile for the two runs but the
        // height for the rectangle. With 4 before it, none of the three calls is an empty request.
        int line;
    } cases[] = {{stage_tiles_read_row, 973}, {stage_tiles_read_column, 1022}, {stage_tiles_read_rect, 1066}};
    for (auto c : cases) EXPECT_HUNG_UP(caller.call(c.fn, 0, 0, 0, 4, 1), TileMapGlobals::kSourceFile, c.line);
}

TEST_F(TileGridTest, WorldPositionQueries) {
    // Cell (21, 3): block (1, 0), chunk 0, strip column 5, row 3; the table
    // is indexed by row x map width + strip column.
    mem().write<uint8_t>(kBytes + 3 * 2 + 5, 0x5A);
    // Positions lose their fraction toward zero before the cell is taken: -0.5 becomes 0 and is on
    // the map, -16.5 becomes -16 and is cell -1. y = 300 is row 18, in the block without a chunk,
    // so it is on the map yet has neither chunk nor byte.
    const struct {
        float x, y;
        uint32_t on_map, chunk, byte;
    } cases[] = {
        {341.9f, 50.5f, 1, 0, 0x5A},
        {-0.5f, 3.0f, 1, 2, 0},
        {-16.5f, 3.0f, 0, 255, 255},
        {3.0f, 300.0f, 1, 255, 255},
    };
    for (auto c : cases) {
        EXPECT_EQ(caller.call(stage_position_on_map, c.x, c.y), c.on_map) << c.x;
        EXPECT_EQ(caller.call(stage_position_chunk, c.x, c.y), c.chunk) << c.x;
        EXPECT_EQ(caller.call(stage_position_strip_byte, c.x, c.y), c.byte) << c.x;
    }
}

TEST_F(TileGridTest, SpanSplitAtBlockEdges) {
    constexpr uint32_t kStart = 0x80304000, kLen = 0x80304004;
    // The first piece ends at the next multiple of 16 and the outputs describe what remains. 14 +
    // 4 keeps cells 14 and 15 and leaves 2 from 16 on. -17 + 2 splits at -16. -900 + 4 ends
    // exactly at -896 = -56 * 16, so it fits in one block.
    const struct {
        int start, len;
        uint32_t split;
        int rest_start, rest_len;
    } cases[] = {
        {14, 4, 1, 16, 2},  {0, 16, 0, 0, 0}, {0, 17, 1, 16, 1}, {-2, 4, 1, 0, 2},
        {-900, 4, 0, 0, 0}, {5, 0, 0, 0, 0},  {5, -3, 0, 0, 0},  {-17, 2, 1, -16, 1},
    };
    for (auto c : cases) {
        // With no split both outputs must still be written as 0; the 99 would show if they were
        // left alone.
        mem().write<int16_t>(kStart, 99);
        mem().write<int16_t>(kLen, 99);
        EXPECT_EQ(caller.call(block_span_split, kStart, kLen, c.start, c.len), c.split) << c.start << "+" << c.len;
        EXPECT_EQ(mem().read<int16_t>(kStart), c.rest_start) << c.start;
        EXPECT_EQ(mem().read<int16_t>(kLen), c.rest_len) << c.start;
    }
}

TEST_F(TileGridTest, RectangleFromAStripSourceCopiesPieceByPiece) {
    // The source array is laid out like the strip but holds other values.
    constexpr uint32_t kSrc = 0x80320000;
    // Bit 15 is set in these values and in no strip tile, so a copy from the map's own tiles
    // instead of kSrc would be seen.
    auto src_val = [](int col, int row) { return static_cast<uint16_t>(0x8000 | (row << 8) | col); };
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < kStride; c++) mem().write<uint16_t>(kSrc + 2u * (r * kStride + c), src_val(c, r));
    constexpr int kDs = 8;
    // i is the column and j the row inside the destination, whose rows are 8 tiles apart whatever
    // the rectangle's width.
    auto at = [&](int i, int j) { return mem().read<uint16_t>(kDst + 2u * (j * kDs + i)); };
    // Blocks: (0,0) chunk 2, (1,0) chunk 0, (0,1) none, (1,1) chunk 3.
    fill_dst(64, 0xEEEE);
    // Cells 14 to 17 both ways split into four pieces of 2 x 2. The map supplies only the chunk
    // numbers; chunk 2 at column 14 makes the source column 2 * 16 + 14 = 46.
    caller.call(map_layer_rect_copy, kLayer, kDst, kDs, kSrc, 14, 14, 4, 4);
    EXPECT_EQ(at(0, 0), src_val(2 * 16 + 14, 14));
    EXPECT_EQ(at(1, 1), src_val(2 * 16 + 15, 15));
    EXPECT_EQ(at(2, 0), src_val(0 * 16 + 0, 14));
    EXPECT_EQ(at(3, 1), src_val(0 * 16 + 1, 15));
    EXPECT_EQ(at(0, 2), 0xEEEE) << "a piece without a chunk is left alone";
    EXPECT_EQ(at(1, 3), 0xEEEE);
    EXPECT_EQ(at(2, 2), src_val(3 * 16 + 0, 0));
    EXPECT_EQ(at(3, 3), src_val(3 * 16 + 1, 1));
    EXPECT_EQ(at(4, 0), 0xEEEE) << "nothing beyond the width";
    // A column and a row.
    fill_dst(64, 0xEEEE);
    // One column over three rows: row 15 comes from chunk 0, rows 16 and 17 from rows 0 and 1 of
    // chunk 3.
    caller.call(map_layer_rect_copy, kLayer, kDst, kDs, kSrc, 20, 15, 1, 3);
    EXPECT_EQ(at(0, 0), src_val(4, 15));
    EXPECT_EQ(at(0, 1), src_val(3 * 16 + 4, 0));
    EXPECT_EQ(at(0, 2), src_val(3 * 16 + 4, 1));
    EXPECT_EQ(at(1, 0), 0xEEEE);
    fill_dst(64, 0xEEEE);
    caller.call(map_layer_rect_copy, kLayer, kDst, kDs, kSrc, 15, 2, 3, 1);
    EXPECT_EQ(dst(4), (std::vector<uint16_t>{src_val(2 * 16 + 15, 2), src_val(0, 2), src_val(1, 2), 0xEEEE}));
}

}  // namespace
}  // namespace game_stage_test
