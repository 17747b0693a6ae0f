// Tile images: row copies in 8-byte units, opaque overlays, composite tiles
// and grids of tiles with the code limit.
#include "stage_fixture.h"

namespace game_stage_test {
namespace {

// The tile area is the large one: 300 tiles of 64 bytes take 0x4B00 bytes and end well below the
// palette. Sizes and the stride have addresses of their own because the routines receive them by
// pointer.
constexpr uint32_t kDst = 0x80310000, kTiles = 0x80320000, kPalette = 0x80330000;
constexpr uint32_t kSize = 0x80331000, kDstSize = 0x80331010, kStride = 0x80331020, kList = 0x80332000;

// Images here are one byte per pixel, and the byte is also the index into a palette of 16-bit
// entries.
class TileImagesTest : public StageTest {
protected:
    void size(uint32_t at, int16_t w, int16_t h) {
        record<ImageSize>(at).set(ImageSize::width, w).set(ImageSize::height, h);
    }
    void fill(uint32_t at, uint32_t n, uint8_t v) { mem().write_bytes(at, std::vector<uint8_t>(n, v)); }
    std::vector<uint8_t> bytes(uint32_t at, size_t n) { return mem().read_bytes(at, n); }
    // Tile n of w x h: every pixel n * 16 + its index mod 16, never 0.
    void make_tiles(int count, int w, int h) {
        // A pixel is n * 16 + 1 + i mod 15, cut to a byte, so its low digit runs from 1 to 15.
        // Tiles 16 apart look the same: tile 299 holds 0xB1 to 0xBF, just like tile 11. Codes that
        // a test must tell apart should therefore differ mod 16.
        for (int n = 0; n < count; n++)
            for (int i = 0; i < w * h; i++)
                mem().write<uint8_t>(kTiles + static_cast<uint32_t>(n * w * h + i),
                                     static_cast<uint8_t>(n * 16 + 1 + i % 15));
    }
};

TEST_F(TileImagesTest, ImageCopyMovesWholeUnitsAndRoundsTheStride) {
    std::vector<uint8_t> src;
    for (int i = 0; i < 36; i++) src.push_back(static_cast<uint8_t>(i + 1));
    mem().write_bytes(kTiles, src);
    fill(kDst, 64, 0xEE);
    // A width of 12 holds one whole unit, and the last 4 pixels are dropped. Since the source
    // moves on by what was copied, row 1 starts with source value 9, not 13, and 24 of the 36
    // bytes are used.
    size(kSize, 12, 3);                 // one unit of 8 per row; the source advances by 8 only
    mem().write<int16_t>(kStride, 19);  // rounded to 16
    caller.call(tile_image_copy_units, kDst, kStride, kTiles, kSize);
    const auto d = bytes(kDst, 48);
    for (int r = 0; r < 3; r++) {
        for (int i = 0; i < 8; i++) EXPECT_EQ(d[r * 16 + i], r * 8 + i + 1) << r << "," << i;
        // Rows start 16 bytes apart, so the 8 bytes between them must keep the fill value.
        for (int i = 8; i < 16; i++) EXPECT_EQ(d[r * 16 + i], 0xEE) << "beyond the units of row " << r;
    }
}

TEST_F(TileImagesTest, OpaqueOverlayFollowsPaletteBitZero) {
    mem().write_bytes(kTiles, {0, 1, 2, 3, 0, 1, 2, 3});
    fill(kDst, 8, 0x77);
    mem().write<uint16_t>(kPalette + 0, 0xFFFE);  // bit 0 clear: transparent, whatever else it says
    mem().write<uint16_t>(kPalette + 2, 0x0001);
    mem().write<uint16_t>(kPalette + 4, 0x0000);
    // Bit 0 is set in 0x8421, so pixel value 3 is drawn; values 0 and 2 have it clear and let the
    // 0x77 below show through.
    mem().write<uint16_t>(kPalette + 6, 0x8421);
    size(kSize, 4, 2);
    caller.call(tile_image_overlay_opaque, kDst, kTiles, kSize, kPalette);
    // The ninth byte lies past the 4 x 2 image and was not filled, so it must still read 0.
    EXPECT_EQ(bytes(kDst, 9), (std::vector<uint8_t>{0x77, 1, 0x77, 3, 0x77, 1, 0x77, 3, 0}));
}

TEST_F(TileImagesTest, CompositesLayerOverlaysUntilTheEndMark) {
    const int w = 8, h = 2, sz = w * h;
    make_tiles(4, w, h);
    // Tile 3 is opaque only where its pixel value has bit 0 set.
    for (int p = 0; p < 256; p++) mem().write<uint16_t>(kPalette + 2u * p, static_cast<uint16_t>(p & 1));
    size(kSize, w, h);
    // Entry 0: base 1 alone (the first slot ends the list); entry 1: base 2
    // with tile 3 over it, then the end mark; entry 2 is not built.
    constexpr uint16_t kEnd = CompositeTile::kOverlayEnd;
    // The 3s behind the end mark in entry 0 name a real tile that would change the picture if the
    // walk went on past the mark.
    const uint16_t entries[3][5] = {{1, kEnd, 3, 3, 3}, {2, 3, kEnd, 0, 0}, {0, 0, 0, 0, 0}};
    for (uint32_t e = 0; e < 3; e++) {
        record<CompositeTile>(kList + CompositeTile::kSize * e)
            .set(CompositeTile::base, entries[e][0])
            .set(CompositeTile::overlays, {entries[e][1], entries[e][2], entries[e][3], entries[e][4]});
    }
    fill(kDst, 3 * sz, 0xEE);
    caller.call(tile_images_compose, kDst, kTiles, kSize, kList, 2, kPalette);
    EXPECT_EQ(bytes(kDst, sz), bytes(kTiles + sz, sz));
    const auto base = bytes(kTiles + 2 * sz, sz), over = bytes(kTiles + 3 * sz, sz), got = bytes(kDst + sz, sz);
    // Pixel 0 has 49 over 33 and shows 49, as 49 is odd; pixel 1 has 50 over 34 and shows 34.
    for (int i = 0; i < sz; i++) EXPECT_EQ(got[i], (over[i] & 1) ? over[i] : base[i]) << i;
    EXPECT_EQ(bytes(kDst + 2 * sz, sz), std::vector<uint8_t>(sz, 0xEE)) << "count 2 builds two";
    // A count of 0 must not build even the first entry, so the area is refilled to prove it stays
    // as it was.
    fill(kDst, sz, 0xEE);
    caller.call(tile_images_compose, kDst, kTiles, kSize, kList, 0, kPalette);
    EXPECT_EQ(bytes(kDst, sz), std::vector<uint8_t>(sz, 0xEE));
}

TEST_F(TileImagesTest, GridFillsWholeTilesAndLeavesTheRest) {
    // 100 x 5 destination, 32 x 2 tiles: 3 columns, 2 rows.
    const int tw = 32, th = 2, dw = 100, dh = 5;
    make_tiles(300, tw, th);
    size(kSize, tw, th);
    size(kDstSize, dw, dh);
    // Codes are read row by row, three to a row. 299 is the highest code accepted, and the
    // repeated 7 shows that one tile may be used twice.
    const uint16_t codes[6] = {5, 0, 299, 7, 7, 1};
    for (int i = 0; i < 6; i++) mem().write<uint16_t>(kList + 2u * i, codes[i]);
    fill(kDst, dw * dh, 0xEE);
    caller.call(tile_image_grid_fill, kDst, kDstSize, kSize, kTiles, kList);
    const auto d = bytes(kDst, dw * dh);
    for (int gr = 0; gr < 2; gr++)
        for (int gc = 0; gc < 3; gc++) {
            const auto t = bytes(kTiles + codes[gr * 3 + gc] * tw * th, tw * th);
            for (int y = 0; y < th; y++)
                for (int x = 0; x < tw; x++)
                    ASSERT_EQ(d[(gr * th + y) * dw + gc * tw + x], t[y * tw + x]) << gr << "," << gc;
        }
    for (int y = 0; y < dh; y++)
        for (int x = 96; x < dw; x++) EXPECT_EQ(d[y * dw + x], 0xEE) << "right edge of row " << y;
    for (int x = 0; x < dw; x++) EXPECT_EQ(d[4 * dw + x], 0xEE) << "row below the grid";
}

TEST_F(TileImagesTest, GridCode300StopsTheGame) {
    size(kSize, 8, 1);
    size(kDstSize, 16, 1);
    // The grid is 2 x 1. 299 comes first to show that it passes and that the stop is due to the
    // 300 after it; pixel contents play no part, so no tiles are made.
    mem().write<uint16_t>(kList, 299);
    mem().write<uint16_t>(kList + 2, 300);
    EXPECT_HUNG_UP(caller.call(tile_image_grid_fill, kDst, kDstSize, kSize, kTiles, kList), TileImages::kSourceFile,
                   1641);
}

}  // namespace
}  // namespace game_stage_test
