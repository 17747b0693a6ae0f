/*
 * These tests call the routines that append texture, palette, tile, fill and blend commands to a
 * display list, and compare the appended words with exact values. The list position lives at
 * kListPtr, so a test that writes it back to kList starts reading from the first command again.
 * Two cached addresses in the frame-build state link the loaders: a palette load clears the cached
 * texture, and a block load that fills texture memory clears the cached palette. Several tests
 * preset those words so that a clear can be told from a value that was zero all along.
 */
#include <array>

#include "frame_build_fixture.h"

namespace gfx_test {
namespace {

using RenderStateTest = GfxTest;

constexpr uint32_t kPalette = 0x80420000, kImage = 0x80430000;

// The cached texture is preset to a nonzero address so that its reset by the palette load shows.
// The argument after the format selects the palette size: 1 gives a count field of 255 (0x3FC000
// is 255 << 14), 0 gives 15 (0x3C000 is 15 << 14).
TEST_F(RenderStateTest, PaletteLoadsOnlyWhenItChanges) {
    setw(FrameBuild::cached_texture.addr, kImage);
    caller.call(palette_load_for_ci, kListPtr, 2, 1, kPalette);
    std::vector<Cmd> want = {{0xFD100000, kPalette}, {0xE8000000, 0},          {0xF5000100, 0x07000000},
                             {0xE6000000, 0},        {0xF0000000, 0x073FC000}, {0xE7000000, 0}};
    EXPECT_EQ(written(), want);
    EXPECT_EQ(w(FrameBuild::cached_palette.addr), kPalette);
    EXPECT_EQ(w(FrameBuild::cached_texture.addr), 0u);
    // Same palette again, or another mode: nothing.
    caller.call(palette_load_for_ci, kListPtr, 2, 0, kPalette);
    // The palette address differs here, so it is the format argument 0 in place of 2 that
    // suppresses the load.
    caller.call(palette_load_for_ci, kListPtr, 0, 0, kPalette + 0x20);
    EXPECT_EQ(written().size(), want.size());
    caller.call(palette_load_for_ci, kListPtr, 2, 0, kPalette + 0x20);
    // Index 10 is the fifth command of the second six-command load, the one that carries the
    // colour count.
    EXPECT_EQ(written()[10], (Cmd{0xF0000000, 0x0703C000}));
}

// A zero palette address appends nothing, even with a count of 16. The count is stored less one,
// so 32 colours give 31.
TEST_F(RenderStateTest, CountedPaletteLoad) {
    caller.call(palette_load_colours, kListPtr, 0, 16);
    EXPECT_TRUE(written().empty());
    caller.call(palette_load_colours, kListPtr, kPalette, 32);
    ASSERT_EQ(written().size(), 6u);
    EXPECT_EQ(written()[4], (Cmd{0xF0000000, 0x07000000 | 31 << 14}));
}

// A row of 32 texels at 2 bytes each is 64 bytes, or 8 words, so entry 8 of the halfword table
// supplies the step. The last-texel field is 32 * 16 - 1 = 511.
TEST_F(RenderStateTest, BlockLoadUsesDxtTableAndForgetsPaletteWhenLarge) {
    // 32 x 16 16-bit texels: 8 words per row, dxt from the table.
    mem().write<int16_t>(FrameBuild::dxt_table.addr + 2 * 8, 0x100);
    setw(FrameBuild::cached_palette.addr, kPalette);
    caller.call(texture_block_load, kListPtr, kImage, 2, 32, 16, 0x100);
    std::vector<Cmd> want = {
        {0xFD100000, kImage}, {0xF5100100, 0x07000000}, {0xE6000000, 0}, {0xF3000000, 0x07000000 | 511 << 12 | 0x100}};
    EXPECT_EQ(written(), want);
    EXPECT_EQ(w(FrameBuild::cached_palette.addr), kPalette);
    // 320 x 16 16-bit texels: 80 words per row (dxt computed), 5120 texels.
    setw(kListPtr, kList);
    // The 5120 texels are capped at a last index of 2047. That many 16-bit texels is 4096 bytes,
    // all of texture memory, including the upper half where palettes live, so the cached palette
    // must be dropped. The computed step rounds up: (80 + 2047) / 80 = 26.
    caller.call(texture_block_load, kListPtr, kImage, 2, 320, 16, 0);
    EXPECT_EQ(written()[3], (Cmd{0xF3000000, 0x07000000 | 2047 << 12 | (80 + 2047) / 80}));
    EXPECT_EQ(w(FrameBuild::cached_palette.addr), 0u);
}

// The 8-bit image is loaded as 16-bit texels: 16 x 8 is 128 bytes, or 64 texels, hence 63. Each
// row is 16 bytes, two words, so the step comes from table entry 2, at byte offset 4.
TEST_F(RenderStateTest, ImageLoadSetsTileAndCachesImage) {
    caller.call(texture_load_cached, kListPtr, kImage, 2, 1, 16, 8, 3);  // CI 8-bit 16 x 8, palette 3
    std::vector<Cmd> got = written();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[3], (Cmd{0xF3000000, 0x07000000 | 63 << 12 | mem().read<uint16_t>(FrameBuild::dxt_table.addr + 4)}));
    // line = ((16 << 1) + 1) / 2 + 7 >> 3 = 2
    EXPECT_EQ(got[4], (Cmd{0xF5000000 | 2 << 21 | 1 << 19 | 2 << 9, 3 << 20 | 0x80200}));
    EXPECT_EQ(got[5], (Cmd{0xF2000000, 15 << 14 | 7 << 2}));
    EXPECT_EQ(w(FrameBuild::cached_texture.addr), kImage);
    // The repeat finds kImage in the texture cache and appends nothing, not even the tile
    // commands, so the count stays at six.
    caller.call(texture_load_cached, kListPtr, kImage, 2, 1, 16, 8, 3);
    EXPECT_EQ(written().size(), 6u);
}

// Both tiles are 32 x 32. Tile 0 holds 2-byte texels, so its line is 64 / 8 = 8 words; tile 1
// holds 1-byte texels, so its line is 4, and its texture memory address is the last argument,
// 0x80.
TEST_F(RenderStateTest, TwoTileSetUp) {
    caller.call(render_tiles_two_setup, kListPtr, 0, 2, 32, 32, 0, 3, 1, 0x80);
    std::vector<Cmd> want = {{0xF5000000 | 2 << 19 | 8 << 9, 0x80200},
                             {0xF2000000, 31 << 14 | 31 << 2},
                             {0xF5000000 | 3 << 21 | 1 << 19 | 4 << 9 | 0x80, 0x01080200},
                             {0xF2000000, 0x01000000 | 31 << 14 | 31 << 2}};
    EXPECT_EQ(written(), want);
}

// A bottom edge of -1 puts the whole rectangle above the screen and nothing is written, not even
// the sync. In the second call the left edge -5 becomes 0, so only the top, 10 << 2, remains in
// the second word. The 16-bit colour is repeated in both halves of the fill word.
TEST_F(RenderStateTest, FillRectangleClampsAndSkipsOffScreen) {
    caller.call(fill_rect_draw, kListPtr, -5, 10, 100, -1, 0x1234);
    EXPECT_TRUE(written().empty());
    caller.call(fill_rect_draw, kListPtr, -5, 10, 100, 50, 0x1234);
    std::vector<Cmd> want = {{0xE7000000, 0}, {0xBA000018, 0x00300000}, {0xB9000003, 0},
                             {0xB900031D, 0}, {0xF7000000, 0x12341234}, {0xF6000000 | 100 << 14 | 50 << 2, 10 << 2},
                             {0xE7000000, 0}};
    EXPECT_EQ(written(), want);
}

TEST_F(RenderStateTest, ScreenBordersFillTheVariantsRectanglesThenSetItsScissor) {
    using game::ScreenBorderRecord;
    using game::ScreenRect;
    auto place = [&](uint32_t rect, std::array<int16_t, 4> corners) {
        put(rect, ScreenRect::ulx, corners[0]);
        put(rect, ScreenRect::uly, corners[1]);
        put(rect, ScreenRect::lrx, corners[2]);
        put(rect, ScreenRect::lry, corners[3]);
    };
    // Builds the seven commands of one black fill. Corners are passed already clamped, so the
    // expected left edge for a stored -4 is 0.
    auto fill = [](uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
        return std::vector<Cmd>{{0xE7000000, 0}, {0xBA000018, 0x00300000},
                                {0xB9000003, 0}, {0xB900031D, 0},
                                {0xF7000000, 0}, {0xF6000000 | lrx << 14 | lry << 2, ulx << 14 | uly << 2},
                                {0xE7000000, 0}};
    };
    // Two variants prove that the record is picked by index. The scissor's bottom edge is 200 for
    // variant 0 and 209 for variant 9, so reading the wrong record would change the last command.
    for (uint32_t variant : {0u, 9u}) {
        SCOPED_TRACE(variant);
        const uint32_t record = FrameBuild::screen_borders.at(variant);
        place(ScreenBorderRecord::borders.at(record, 0), {0, 0, 319, 15});
        place(ScreenBorderRecord::borders.at(record, 1), {-4, 224, 319, 239});
        place(ScreenBorderRecord::borders.at(record, 2), {0, 0, -1, -1});  // fills nothing
        place(ScreenBorderRecord::scissor.at(record), {0, 16, 320, static_cast<int16_t>(200 + variant)});
        setw(kListPtr, kList);
        caller.call(screen_borders_draw, kListPtr, variant, 2u);
        std::vector<Cmd> want = fill(0, 0, 319, 15);
        for (const Cmd& c : fill(0, 224, 319, 239)) want.push_back(c);
        // The scissor corners are in quarter pixels, and the routine's last argument, 2, lands in
        // the mode bits of the second word.
        want.push_back({0xED000000 | 16 << 2, 2u << 24 | (320 << 2) << 12 | (200 + variant) << 2});
        EXPECT_EQ(written(), want);
    }
}

// The colour's address comes first here and the list second, the reverse of the other routines in
// these tests.
TEST_F(RenderStateTest, BlendColourAndRenderStateEntries) {
    setw(0x80440000, 0x11223344);
    caller.call(blend_colour_set, 0x80440000, kListPtr);
    std::vector<Cmd> want = {{0xF9000000, 0x11223344}, {0xEE000000, 0xFFFFFFFF}, {0xF9000000, 0x11223344},
                             {0xEE000000, 0xFFFFFFFF}, {0x06000000, 0x800A8530}, {0xF9000000, 3}};
    EXPECT_EQ(written(), want);
    setw(kListPtr, kList);
    // Both calls pass 2 as the last argument and land 256 bytes into the table, which fits entries
    // of 128 bytes; the second half lies 64 bytes further on. The call given 0xC000 also appends
    // that value as a mode setting, while the one given 0x8000 appends just its list.
    caller.call(render_state_entry_second_half, kListPtr, 0x8000, 2);
    caller.call(render_state_entry_first_half, kListPtr, 0xC000, 2);
    want = {{0x06000000, 0x800A8638 + 256 + 64}, {0x06000000, 0x800A8638 + 256}, {0xBA000E02, 0xC000}};
    EXPECT_EQ(written(), want);
}

}  // namespace
}  // namespace gfx_test
