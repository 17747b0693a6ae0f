// Row counts, the outline of a kind's picture, the painting of a picture
// into a shape and the fill of an image's outside from its corner.
#include <vector>

#include "game/records/cell_scans.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CellGrid;
using game::ObjKindDesc;
using zadove::test::FakeFunction;
using Bytes = std::vector<uint8_t>;

// Guest addresses, spaced so that no buffer runs into the next. The x list at kOut has 0x400 bytes
// before kOutY, and the largest picture, 130 x 130 or 0x4204 bytes, lies past all the others at
// kPictures. Check these gaps before enlarging a case.
constexpr uint32_t kCells = 0x80110000;
constexpr uint32_t kProps = 0x80111000;
constexpr uint32_t kGrid = 0x80112000;
constexpr uint32_t kOut = 0x80113000;
constexpr uint32_t kOutY = 0x80113400;
constexpr uint32_t kFrame = 0x80113800;  // a frame's size record
constexpr uint32_t kImage = 0x80114000;
constexpr uint32_t kPictures = 0x80120000;
constexpr uint32_t kObject = 0x80100000;
constexpr uint32_t kDesc = 0x80101000;

// 5 x 4 map: value 2 is solid (property bit 0), values 0 and 1 are not.
const Bytes kMap = {
    0, 0, 0, 0, 0,  //
    0, 2, 2, 2, 0,  //
    1, 2, 2, 2, 0,  //
    0, 2, 2, 2, 1,
};

// Sets up a 5 x 4 cell map, its property table and one object whose kind points at kPictures. The
// tests change the picture and frame through the helpers below, call the scan by its guest address
// and compare raw bytes.
class CellScansTest : public zadove::test::GameTest {
protected:
    CellScansTest() {
        mem().write_bytes(kCells, kMap);
        // Two bytes per cell value, high byte first: value 0 has 0, value 1 has 2, value 2 has 1.
        // Value 1 is therefore non-zero with bit 0 clear, which catches a scan that tests the
        // whole word instead of the bit.
        mem().write_bytes(kProps, {0, 0, 0, 2, 0, 1});
        record<CellGrid>(kGrid).set(CellGrid::columns, 5).set(CellGrid::rows, 4);
        // Clockwise from east: E, SE, S, SW, W, NW, N, NE, E.
        const int dx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, dy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
        for (uint32_t i = 0; i < 9; i++) {
            put(game::CellScanData::direction_x[i], dx[i]);
            put(game::CellScanData::direction_y[i], dy[i]);
        }
        put(kObject, game::GameObject::kind_desc, kDesc);
        // The property table serves as the kind's image data as well. The trace reads it as
        // solidity, and the paint test overwrites it with a 256-entry palette.
        record<ObjKindDesc>(kDesc).set(ObjKindDesc::images, kPictures).set(ObjKindDesc::image_data, kProps);
        // The kind's size table and the facing stand in: the scans read
        // only what they give.
        replace<object_kind_value>("kind value").does([this](uint8_t*, zadove_context* ctx) {
            // r5 is the second argument: 0 asks for the width, anything else gives the height. The
            // members are read at call time, so a later picture() takes effect without replacing
            // the function again.
            ctx->r2 = ctx->r5 == 0 ? picture_w : picture_h;
        });
        mirror = &replace<object_mirror_flag>("mirror");
    }
    Bytes bytes(uint32_t at, size_t n) { return mem().read_bytes(at, n); }
    // A frame's size record shares the CellGrid layout, width in columns and height in rows.
    void frame_size(int16_t w, int16_t h) { record<CellGrid>(kFrame).set(CellGrid::columns, w).set(CellGrid::rows, h); }
    // The kind's picture for `pose`, the others before it filled with a
    // solid value so that a wrong pose shows.
    void picture(int16_t w, int16_t h, int pose, const Bytes& texels) {
        picture_w = w;
        picture_h = h;
        // Pictures lie one after another without gaps, so pose n starts at w * h * n. For 5 x 4
        // and pose 3 that is 60 filler bytes, and the texels begin at kPictures + 60; pose 0 has
        // no filler.
        mem().write_bytes(kPictures, Bytes(static_cast<size_t>(w * h * pose), 2));
        mem().write_bytes(kPictures + static_cast<uint32_t>(w * h * pose), texels);
    }
    int32_t picture_w = 5, picture_h = 4;
    FakeFunction* mirror = nullptr;
};

TEST_F(CellScansTest, RowCountsSkipEmptyRows) {
    // The 0xEE bytes show how far the output reaches. Row 0 has no solid cell and yields no count,
    // so the three other rows land at indices 0 to 2 and the fourth byte must survive. The cells
    // of value 1 in rows 2 and 3 add nothing to their counts of 3.
    mem().write_bytes(kOut, Bytes(4, 0xEE));
    caller.call(cell_map_row_counts, kCells, kProps, kGrid, kOut);
    EXPECT_EQ(bytes(kOut, 4), (Bytes{3, 3, 3, 0xEE}));
}

TEST_F(CellScansTest, WorkEntryHoldsFiveWords) {
    // The entry's address comes last, after the five values. They are stored in argument order as
    // big-endian words, 20 bytes in all.
    caller.call(cell_scan_entry_fill, 1, 2, 3, 4, 5, kOut);
    EXPECT_EQ(bytes(kOut, 20), (Bytes{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5}));
}

TEST_F(CellScansTest, TraceFollowsTheBoundaryOfThePoseCentredInTheFrame) {
    picture(5, 4, 3, kMap);
    struct Case {
        int16_t frame_w, frame_h;
        bool mirrored;
        Bytes x, y;
    };
    // In the picture, clockwise from its first solid texel: x 1 2 3 3 3 2 1 1,
    // y 1 1 1 2 3 3 3 2; mirrored, x becomes 4 - x.
    for (const Case& c : {Case{5, 4, false, {1, 2, 3, 3, 3, 2, 1, 1}, {1, 1, 1, 2, 3, 3, 3, 2}},
                          Case{9, 8, false, {3, 4, 5, 5, 5, 4, 3, 3}, {3, 3, 3, 4, 5, 5, 5, 4}},
                          Case{10, 9, false, {3, 4, 5, 5, 5, 4, 3, 3}, {3, 3, 3, 4, 5, 5, 5, 4}},  // (10 - 5) >> 1
                          Case{9, 8, true, {5, 4, 3, 3, 3, 4, 5, 5}, {3, 3, 3, 4, 5, 5, 5, 4}}}) {
        // The offset is half the spare room, rounded down: 9 x 8 around 5 x 4 gives (2, 2), so the
        // first point (1, 1) becomes (3, 3). Mirroring comes before the offset: x 1 turns into 4 -
        // 1 = 3, then 5.
        mirror->returns(c.mirrored ? 1 : 0);
        frame_size(c.frame_w, c.frame_h);
        // Set again for each case, as the byte just past the eight expected points; a ninth x
        // would overwrite it.
        mem().write<uint8_t>(kOut + 8, 0xEE);
        // The result is the number of points. The solid block is 3 x 3, so eight of its nine cells
        // are on the boundary and the centre (2, 2) is not listed.
        EXPECT_EQ(caller.call(object_cell_map_trace, kObject, kOut, kOutY, kFrame, 3), 8)
            << c.frame_w << " x " << c.frame_h;
        EXPECT_EQ(bytes(kOut, 8), c.x) << c.frame_w << " x " << c.frame_h;
        EXPECT_EQ(mem().read<uint8_t>(kOut + 8), 0xEE);
        EXPECT_EQ(bytes(kOutY, 8), c.y) << c.frame_w << " x " << c.frame_h;
    }
}

TEST_F(CellScansTest, TraceStopsWhenTheListsAreFull) {
    // A solid square of 130: its boundary has 4 * 129 points.
    picture(130, 130, 0, Bytes(130 * 130, 2));
    // The frame equals the picture, so no offset is added and the coordinates can be read directly
    // as picture columns and rows.
    frame_size(130, 130);
    // The boundary has 516 points, more than kMaxPoints, so the trace has to stop with the lists
    // full. This byte is the first one past the x list.
    mem().write<uint8_t>(kOut + game::CellScanData::kMaxPoints, 0xEE);
    EXPECT_EQ(caller.call(object_cell_map_trace, kObject, kOut, kOutY, kFrame, 0), game::CellScanData::kMaxPoints);
    EXPECT_EQ(mem().read<uint8_t>(kOut + game::CellScanData::kMaxPoints), 0xEE);
    // Along the top row, then down the right side.
    EXPECT_EQ(mem().read<uint8_t>(kOut + 129), 129);
    // Index 129 is the top right corner, x 129, so index 130 is one step down at y 1.
    EXPECT_EQ(mem().read<uint8_t>(kOutY + 130), 1);
}

TEST_F(CellScansTest, PaintStretchesEachPictureRowOverItsShapeRow) {
    // Palette: entry 0 clear, every other one opaque.
    for (uint32_t i = 0; i < 256; i++) mem().write<uint16_t>(kProps + 2 * i, i == 0 ? 0 : 1);
    // Texel values are palette indices here, so 0 is the only clear one. The distinct numbers show
    // in the output which texel each byte came from.
    picture(4, 3, 2,
            {0, 5, 6, 0,   //
             7, 8, 9, 10,  //
             0, 11, 0, 0});
    // rows holds the opaque texels of each picture row and extent the first and last row that has
    // some. The shape pair does the same for the shape, with counts starting at its first used
    // row: shape_rows[0] = 3 belongs to row 1, since shape_extent starts at 1.
    const uint32_t rows = 0x80115000, extent = 0x80115100, shape_rows = 0x80115200, shape_extent = 0x80115300;
    mem().write_bytes(rows, {2, 4, 1});
    mem().write_bytes(extent, {0, 2});
    mem().write_bytes(shape_rows, {3, 5, 4, 1});
    mem().write_bytes(shape_extent, {1, 4});
    frame_size(6, 5);
    const Bytes shape = {0, 0,    0,    0,    0,    0,     //
                         0, 0x30, 0x40, 0x30, 0,    0,     //
                         0, 0x30, 0x40, 0x40, 0x40, 0x30,  //
                         0, 0x30, 0x40, 0x40, 0x30, 0,     //
                         0, 0,    0x30, 0,    0,    0};
    struct Case {
        bool mirrored;
        Bytes painted;
    };
    // Shape rows 1-4 take picture rows 0, 0, 1, 2 (4 rows over 3); byte k of
    // b takes solid texel k * a / b.
    for (const Case& c : {Case{false, {0, 0, 0,  0, 0,  0,  //
                                       0, 5, 5,  6, 0,  0,  //
                                       0, 5, 5,  5, 6,  6,  //
                                       0, 7, 8,  9, 10, 0,  //
                                       0, 0, 11, 0, 0,  0}},
                          Case{true, {0, 0,  0,  0, 0, 0,  //
                                      0, 6,  6,  5, 0, 0,  //
                                      0, 6,  6,  6, 5, 5,  //
                                      0, 10, 9,  8, 7, 0,  //
                                      0, 0,  11, 0, 0, 0}}}) {
        // Shape row 1 spreads two texels over three bytes: k * 2 / 3 gives 0, 0, 1, hence 5, 5, 6.
        // Mirrored, the same steps run through the texels from the right, hence 6, 6, 5.
        mirror->returns(c.mirrored ? 1 : 0);
        // Painting works in place and replaces the non-zero shape bytes, so each round needs a
        // fresh shape.
        mem().write_bytes(kImage, shape);
        mem().write<uint8_t>(kImage + 30, 0xEE);
        caller.call(object_picture_paint_into_shape, kObject, kImage, rows, extent, shape_rows, shape_extent, kFrame,
                    2);
        EXPECT_EQ(bytes(kImage, 30), c.painted) << (c.mirrored ? "mirrored" : "as it is");
        EXPECT_EQ(mem().read<uint8_t>(kImage + 30), 0xEE);
    }
    // A row of width 0 is left as it is; a shape row wider than its bytes
    // ends with them.
    mirror->returns(0);
    // Picture row 1 now claims no texels, and it is the source of shape row 3, so that row must
    // keep its shape bytes. In the second list, shape row 1 claims nine bytes but has three, which
    // must not push the painting into the zero bytes after them.
    mem().write_bytes(rows, {2, 0, 1});
    mem().write_bytes(shape_rows, {9, 5, 4, 1});
    mem().write_bytes(kImage, shape);
    caller.call(object_picture_paint_into_shape, kObject, kImage, rows, extent, shape_rows, shape_extent, kFrame, 2);
    EXPECT_EQ(bytes(kImage + 6, 6), (Bytes{0, 5, 5, 5, 0, 0})) << "three bytes take 0, 2/9, 4/9 of 2";
    EXPECT_EQ(bytes(kImage + 18, 6), (Bytes{0, 0x30, 0x40, 0x40, 0x30, 0}));
}

TEST_F(CellScansTest, CornerFillStopsAtAnOutlineThatIsOnlyDiagonal) {
    // o is the value to be replaced and l the line that holds the fill back.
    constexpr uint8_t o = 0x40, l = 0x30;
    struct Case {
        const char* what;
        int32_t w, h;
        Bytes image, filled;
    };
    // The fill starts at the top left and spreads only up, down, left and right. In the diamond
    // the centre o meets the outside o cells only diagonally, so it stays, which is why a one-cell
    // diagonal line is enough to close a shape.
    for (const Case& c : {
             Case{"a square outline",
                  5,
                  4,
                  {o, o, o, o, o,  //
                   o, l, l, l, o,  //
                   o, l, o, l, o,  //
                   o, l, l, l, o},
                  {0, 0, 0, 0, 0,  //
                   0, l, l, l, 0,  //
                   0, l, o, l, 0,  //
                   0, l, l, l, 0}},
             Case{"a diamond: the inside touches the outside only at its corners",
                  5,
                  5,
                  {o, o, o, o, o,  //
                   o, o, l, o, o,  //
                   o, l, o, l, o,  //
                   o, o, l, o, o,  //
                   o, o, o, o, o},
                  {0, 0, 0, 0, 0,  //
                   0, 0, l, 0, 0,  //
                   0, l, o, l, 0,  //
                   0, 0, l, 0, 0,  //
                   0, 0, 0, 0, 0}},
             Case{"runs reached from below and around",
                  6,
                  4,
                  {o, l, o, o, l, o,  //
                   o, l, o, l, l, o,  //
                   o, l, o, l, o, o,  //
                   o, o, o, o, o, l},
                  {0, l, 0, 0, l, 0,  //
                   0, l, 0, l, l, 0,  //
                   0, l, 0, l, 0, 0,  //
                   0, 0, 0, 0, 0, l}},
             Case{"a corner of another value: nothing", 3, 2, {l, o, o, o, o, o}, {l, o, o, o, o, o}},
         }) {
        mem().write_bytes(kImage, c.image);
        // The guard byte has the value being replaced, since the fill leaves other values alone
        // and would not show an overrun on them.
        mem().write<uint8_t>(kImage + c.image.size(), o);
        caller.call(image_corner_region_fill, c.w, c.h, kImage, 0, o);
        EXPECT_EQ(bytes(kImage, c.image.size()), c.filled) << c.what;
        EXPECT_EQ(mem().read<uint8_t>(kImage + c.image.size()), o) << c.what << ": only the image";
    }
}

TEST_F(CellScansTest, CornerFillDropsWhatAFullWorkStackCannotHold) {
    // Row 0 open, row 1 a comb of 250 one-byte teeth, row 2 closed: the
    // fill of row 0 finds 250 runs below it, more than the stack's entries.
    constexpr int32_t kWidth = 500;
    constexpr uint8_t o = 0x40, l = 0x30;
    // Everything starts as line, then the whole of row 0 and each even column of row 1 are opened.
    // The teeth touch one another only through row 0, so a tooth whose seed is dropped cannot be
    // reached by another way.
    Bytes image(3 * kWidth, l);
    for (int32_t x = 0; x < kWidth; x++) image[static_cast<size_t>(x)] = o;
    for (int32_t x = 0; x < kWidth; x += 2) image[static_cast<size_t>(kWidth + x)] = o;
    mem().write_bytes(kImage, image);
    caller.call(image_corner_region_fill, kWidth, 3, kImage, 0, o);
    const Bytes after = bytes(kImage, image.size());
    int filled = 0, kept = 0;
    for (int32_t x = 0; x < kWidth; x += 2) {
        // A tooth must be either filled or untouched; any other value would miss both tallies and
        // break the two sums.
        const uint8_t tooth = after[static_cast<size_t>(kWidth + x)];
        filled += tooth == 0;
        kept += tooth == o;
    }
    const int entries = static_cast<int>(game::CellScanEntry::kStackBytes / game::CellScanEntry::kSize);
    // Each stack entry seeds one tooth. Row 2 is closed, so a filled tooth adds no further seeds
    // and the number filled equals the number of entries.
    EXPECT_EQ(filled, entries);
    EXPECT_EQ(kept, 250 - entries) << "the teeth whose seeds found no room";
    // Row 0 is one run filled from the corner, so a full stack must not leave gaps in it.
    for (int32_t x = 0; x < kWidth; x++) EXPECT_EQ(after[static_cast<size_t>(x)], 0) << x;
}

}  // namespace
