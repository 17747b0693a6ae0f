// Display-list commands of the 2D primitives, and the pieces of tiles and
// fills on a ring-buffer layer.
#include "picture_fixture.h"

namespace picture_test {
namespace {

// The 2D drawers get a frame record and the address of the list's write position, and their
// appended commands are compared with words built from the same coordinates. The layer's pixel
// size steers most of the results: 16-bit layers use the copy and fill cycles with inclusive
// lower-right corners, 8-bit ones are drawn with ordinary rectangles whose corners are exclusive.
// The ring-buffer tests add the splitting of a tile or fill that runs over the layer's end. Tests
// with several calls rewind the write position in between, so commands() returns just the latest
// call's output.
constexpr Cmd kPipe{0xE7000000, 0};

class Draw2dTest : public PictureTest {
protected:
    // Writes just these fields of the frame record; a test that calls it again changes the layer
    // in place. The scroll goes back to 0 unless it is given.
    void layer(uint8_t fmt, uint8_t siz, uint16_t w, uint16_t h, int32_t sx = 0, int32_t sy = 0) {
        put(kRecord, FrameRecord::pixels, 0x80250000);
        put(kRecord, FrameRecord::format, fmt);
        put(kRecord, FrameRecord::size, siz);
        put(kRecord, FrameRecord::width, w);
        put(kRecord, FrameRecord::height, h);
        put(kRecord, FrameRecord::scroll_x, sx);
        put(kRecord, FrameRecord::scroll_y, sy);
    }
};

TEST_F(Draw2dTest, ColourImageAndScissorLimitedByTheGameConstant) {
    layer(0, 2, 320, 240);
    put(FrameBuild::scissor_limit, 400.0f);
    caller.call(picture_color_image_set, kRecord, kHolder);
    // The image word packs format, size and width less one. In the scissor, in quarter pixels, the
    // right edge is the limit even though the layer is 320 wide, and the bottom is the smaller of
    // height and limit: 240 here.
    std::vector<Cmd> want{kPipe, {0xFF000000 | 2 << 19 | 319, 0x80250000}, {0xED000000, (400 * 4) << 12 | 240 * 4}};
    EXPECT_EQ(commands(), want);

    mem().write<uint32_t>(kHolder, kList);
    put(FrameBuild::scissor_limit, 200.5f);
    layer(4, 1, 128, 240);
    caller.call(picture_color_image_set, kRecord, kHolder);
    // The limit loses its fraction, 200.5 becoming 200, and now it also cuts the height of 240.
    want = {kPipe, {0xFF000000 | 4 << 21 | 1 << 19 | 127, 0x80250000}, {0xED000000, (200 * 4) << 12 | 200 * 4}};
    EXPECT_EQ(commands(), want);
}

TEST_F(Draw2dTest, TextureRenderStateBySize) {
    layer(4, 1, 64, 64);
    caller.call(picture_copy_mode_set, kRecord, kHolder, 0x12345678u);
    // For an 8-bit layer the caller's render mode is not used: a fixed one takes its place and a
    // colour combiner is set as well.
    std::vector<Cmd> want{
        kPipe, {0xBA000018, 0x0CF0}, {0xB9000003, 0x0F0A0000}, {0xB900031D, 0x0F0A0000}, {0xFCFFFFFF, 0xFFFCFC7E}};
    EXPECT_EQ(commands(), want);

    mem().write<uint32_t>(kHolder, kList);
    layer(0, 2, 64, 64);
    caller.call(picture_copy_mode_set, kRecord, kHolder, 0x12345678u);
    // A 16-bit layer switches to the copy cycle, 0x00200000, and passes the caller's word on in
    // both mode commands.
    want = {kPipe, {0xBA000018, 0x00200000}, {0xB9000003, 0x12345678}, {0xB900031D, 0x12345678}};
    EXPECT_EQ(commands(), want);
}

TEST_F(Draw2dTest, FillStateBySize) {
    struct Case {
        uint8_t siz;
        // An 8-bit layer takes the low byte of the colour, 0xCD, as red and green of the primitive
        // colour. A 16-bit one uses the fill cycle, whose 32-bit fill register holds two pixels,
        // so 0xABCD is written twice. Sizes 0 and 3 get the sync and no state.
        std::vector<Cmd> want;
    } cases[] = {
        {1,
         {kPipe,
          {0xFA000000, 0xCDCD0000},
          {0xFCFFFFFF, 0xFFFDF6FB},
          {0xBA000018, 0x0CF0},
          {0xB9000003, 0x0F0A0000},
          {0xB900031D, 0x0F0A0000}}},
        {2, {kPipe, {0xF7000000, 0xABCDABCD}, {0xBA000018, 0x00300000}, {0xB9000003, 0}, {0xB900031D, 0}}},
        {0, {kPipe}},
        {3, {kPipe}},
    };
    for (const Case& c : cases) {
        mem().write<uint32_t>(kHolder, kList);
        layer(0, c.siz, 64, 64);
        caller.call(picture_fill_mode_set, kRecord, kHolder, 0xABCDu);
        EXPECT_EQ(commands(), c.want) << int(c.siz);
    }
}

TEST_F(Draw2dTest, SegmentStateListsAndTileSetUp) {
    // The first argument has no trace in the commands: the two display lists are called at fixed
    // addresses in segment 0x0D.
    caller.call(picture_target_restore, 0xDEADu, kHolder);
    std::vector<Cmd> want{kPipe, {0x06000000, 0x0D000150}, {0x06000000, 0x0D000198}};
    EXPECT_EQ(commands(), want);

    mem().write<uint32_t>(kHolder, kList);
    layer(2, 1, 64, 64);
    caller.call(picture_tile_setup, kRecord, kHolder, 1u, 2u, 3u, 20u, 10u);
    // The load tile, number 7, is declared 16-bit and the drawing tile, number 0, 8-bit, the usual
    // arrangement for loading 8-bit pixels as one block. The tile's corner is its last texel in
    // quarter units: 19 * 4 and 9 * 4 for 20 by 10.
    want = {{0xF5100000 | 2 << 21, 0x07000000},
            kPipe,
            {0xF5080000 | 2 << 21 | 3 << 9, 0},
            {0xF2000000, (19 * 4) << 12 | 9 * 4}};
    EXPECT_EQ(commands(), want);
}

TEST_F(Draw2dTest, EightBitImageLoadAndRectangle) {
    struct Case {
        uint32_t w, h, lrs, dxt;
    } cases[] = {
        {16, 16, 127, 1024},
        {4, 4, 7, 2048},       // narrower than 8 pixels
        {64, 100, 2047, 256},  // more than 2048 units are cut at 2048
    };
    for (const Case& c : cases) {
        mem().write<uint32_t>(kHolder, kList);
        layer(4, 1, 320, 240);
        caller.call(picture_image_rect_draw, kRecord, kHolder, 0x80260000u, 5, 6, c.w, c.h);
        // The rectangle's corner is position plus size, and the steps of 0x0400 advance one texel
        // per pixel.
        std::vector<Cmd> want{
            {0xFD100000 | 4 << 21, 0x80260000},         {0xE6000000, 0}, {0xF3000000, 0x07000000 | c.lrs << 12 | c.dxt},
            {rect_w0(5 + c.w, 6 + c.h), rect_w1(5, 6)}, {0xB4000000, 0}, {0xB3000000, 0x04000400}};
        EXPECT_EQ(commands(), want) << c.w << "x" << c.h;
    }
}

struct TileCase {
    const char* name;
    int32_t x, y, scroll_x, scroll_y;
    std::vector<PictureTest::Rect> want;
};

TEST_F(Draw2dTest, TilesOnARingLayerInCopyMode) {
    // In the copy cycle the horizontal step is 4.0, 4096 with 1024 as one, because four pixels are
    // copied at a time; the vertical step stays 1.0.
    const uint32_t steps = 4096u << 16 | 1024;
    // Corners are inclusive here, so 16 pixels from 310 end at 325. Texture coordinates are in
    // 1/32 texel.
    auto r = [&](uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, uint32_t s, uint32_t t) {
        return Rect{rect_w0(lrx, lry), rect_w1(ulx, uly), (s * 32) << 16 | t * 32, steps};
    };
    // A tile past the right edge stays one rectangle, since the pixels beyond column 319 are the
    // start of the next row in memory. On the last row there is no next one: row 239 gets ten
    // pixels up to column 319 and the other six, from texel 10 on, go to row 0. A tile at 230 is
    // drawn again from row 0 with texel row 10, as 240 - 230 = 10.
    TileCase cases[] = {
        {"past the right edge", 310, 100, 0, 0, {r(310, 100, 325, 115, 0, 0)}},
        {"touching the bottom",
         310,
         224,
         0,
         0,
         {r(310, 224, 325, 239, 0, 0), r(310, 239, 319, 239, 0, 15), r(0, 0, 5, 0, 10, 15)}},
        {"past the bottom", 100, 230, 0, 0, {r(100, 230, 115, 245, 0, 0), r(100, 0, 115, 5, 0, 10)}},
        // x' = 330 wraps to 10 on the next row.
        {"wrapped by the scroll", 290, 30, 40, 20, {r(10, 51, 25, 66, 0, 0)}},
    };
    for (const TileCase& c : cases) {
        FakeFunction& loader = replace<texture_load_cached>("texture load");
        mem().write<uint32_t>(kHolder, kList);
        layer(0, 2, 320, 240, c.scroll_x, c.scroll_y);
        caller.call(layer_ring_tile_draw, kRecord, kHolder, 0x80260000u, c.x, c.y, 16u, 16u);
        ASSERT_EQ(loader.call_count(), 1u) << c.name;
        const auto& call = loader.last_call();
        EXPECT_EQ(call.arg(0), kHolder);
        EXPECT_EQ(call.arg(1), 0x80260000u);
        EXPECT_EQ(call.arg(2), 0u);
        EXPECT_EQ(call.arg(3), 2u);
        EXPECT_EQ(call.arg(4), 16u);
        EXPECT_EQ(call.arg(5), 16u);
        EXPECT_EQ(call.arg(6), 0u);
        auto cmds = commands();
        auto got = rects(cmds);
        // A textured rectangle takes three commands, and nothing else may be in the list.
        EXPECT_EQ(cmds.size(), got.size() * 3) << c.name;
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].w0, c.want[i].w0) << c.name << " " << i;
            EXPECT_EQ(got[i].w1, c.want[i].w1) << c.name << " " << i;
            EXPECT_EQ(got[i].st, c.want[i].st) << c.name << " " << i;
            EXPECT_EQ(got[i].steps, c.want[i].steps) << c.name << " " << i;
        }
    }
}

TEST_F(Draw2dTest, LoaderAppendsBeforeTheRectanglesOfAnOtherSizeLayer) {
    FakeFunction& loader = replace<texture_load_cached>("texture load");
    // The loader's command must come first, with the rectangle's three after it, so the drawer has
    // to read the write position again once the loader returns.
    appends(loader, {0xAAAAAAAA, 0xBBBBBBBBu});
    layer(0, 2, 320, 240);
    caller.call(layer_ring_tile_draw, kRecord, kHolder, 0x80260000u, 0, 0, 8u, 8u);
    auto cmds = commands();
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0], Cmd(0xAAAAAAAA, 0xBBBBBBBB));
    EXPECT_EQ(cmds[1].first, rect_w0(7, 7));
}

TEST_F(Draw2dTest, EightBitTileLoadsItselfAndDrawsInOneCycle) {
    layer(4, 1, 320, 240);
    caller.call(layer_ring_tile_draw, kRecord, kHolder, 0x80260000u, 10, 20, 16u, 8u);
    // The loader is not involved: the commands load 16 * 8 bytes, 64 units, so the count is 63.
    // The drawing tile's row is 16 / 8 = 2 words, and the rectangle ends at 10 + 16 and 20 + 8,
    // exclusive.
    std::vector<Cmd> want{{0xFD100000 | 4 << 21, 0x80260000},
                          {0xF5100000 | 4 << 21, 0x07000000},
                          {0xE6000000, 0},
                          {0xF3000000, 0x07000000 | 63 << 12 | 1024},
                          kPipe,
                          {0xF5080000 | 4 << 21 | 2 << 9, 0},
                          {0xF2000000, (15 * 4) << 12 | 7 * 4},
                          {rect_w0(26, 28), rect_w1(10, 20)},
                          {0xB4000000, 0},
                          {0xB3000000, 0x04000400}};
    EXPECT_EQ(commands(), want);
}

TEST_F(Draw2dTest, FillRectanglesOnARingLayer) {
    auto fill = [](uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
        // A fill command has its lower-right corner in the first word. Coordinates are cut to 10
        // bits, then put in quarter pixels.
        return Cmd(0xF6000000 | (lrx & 0x3FF) * 4 << 12 | (lry & 0x3FF) * 4,
                   (ulx & 0x3FF) * 4 << 12 | (uly & 0x3FF) * 4);
    };
    layer(0, 2, 320, 240);
    caller.call(layer_ring_fill_rect, kRecord, kHolder, 310, 224, 16u, 16u);
    // The same three pieces as a copied tile at this place: the block, the last row up to column
    // 319, and six pixels at the start of row 0.
    std::vector<Cmd> want{fill(310, 224, 325, 239), fill(310, 239, 319, 239), fill(0, 0, 5, 0)};
    EXPECT_EQ(commands(), want);

    mem().write<uint32_t>(kHolder, kList);
    layer(4, 1, 320, 240);
    caller.call(layer_ring_fill_rect, kRecord, kHolder, 100, 230, 16u, 16u);
    want = {fill(100, 230, 116, 246), fill(100, 0, 116, 6)};
    EXPECT_EQ(commands(), want) << "8-bit layers draw without the inclusive adjustment";
}

}  // namespace
}  // namespace picture_test
