// Background layers as S2DEX background records inside the display list,
// and images drawn as textured quads in strips.
#include "picture_fixture.h"

namespace picture_test {
namespace {

constexpr Cmd kPipe{0xE7000000, 0};
constexpr uint32_t kImage = 0x80250000;
constexpr uint32_t kPalette = 0x80260000;

class BgLayerTest : public PictureTest {
protected:
    // Zeroing the record first means that fields not set here, such as colour, pre_list and the
    // two colour words, read as 0 unless a test sets them after this call. Horizontal and vertical
    // values differ throughout, so a drawer that swapped the axes would fail the checks.
    void layer(uint8_t fmt, uint8_t siz, uint32_t mode) {
        for (uint32_t i = 0; i < 0x44; i += 4) mem().write<uint32_t>(kRecord + i, 0);
        put(kRecord, BgLayer::image, kImage);
        put(kRecord, BgLayer::palette, kPalette);
        put(kRecord, BgLayer::format, fmt);
        put(kRecord, BgLayer::size, siz);
        put(kRecord, BgLayer::width, 320);
        put(kRecord, BgLayer::height, 240);
        put(kRecord, BgLayer::mode_h, 0x0080);
        put(kRecord, BgLayer::scroll_x, 3);
        put(kRecord, BgLayer::scroll_y, 4);
        put(kRecord, BgLayer::frame_w, 320);
        put(kRecord, BgLayer::frame_h, 240);
        put(kRecord, BgLayer::frame_x, 2);
        put(kRecord, BgLayer::frame_y, -1);
        put(kRecord, BgLayer::sub_x, 5);
        put(kRecord, BgLayer::sub_y, 6);
        put(kRecord, BgLayer::scale_x, 0.5f);
        put(kRecord, BgLayer::scale_y, 2.0f);
        put(kRecord, BgLayer::mode, mode);
    }
    // The background record follows the 8-byte branch command that opens the list.
    uint32_t bg() { return kList + 8; }
    // Holds for copied and scaled layers alike. The list opens with a branch to kList + 48, which
    // is 8 bytes of command plus the 40-byte record; without it the record would be read as
    // commands. Image positions are in 1/32 pixel and add the sub-pixel part: a scroll of 3 with
    // sub_x 5 gives 3 * 32 + 5 = 101. Sizes and frame positions are in quarter pixels, so 320
    // becomes 1280 and -1 becomes -4.
    void expect_common_fields(uint8_t fmt, uint8_t siz) {
        EXPECT_EQ(mem().read<uint32_t>(kList), 0x06010000u);
        EXPECT_EQ(mem().read<uint32_t>(kList + 4), kList + 48);
        EXPECT_EQ(get(bg(), UObjScaleBg::image_x), 3 * 32 + 5);
        EXPECT_EQ(get(bg(), UObjScaleBg::image_w), 320 * 4);
        EXPECT_EQ(get(bg(), UObjScaleBg::frame_x), 8);
        EXPECT_EQ(get(bg(), UObjScaleBg::image_y), 4 * 32 + 6);
        EXPECT_EQ(get(bg(), UObjScaleBg::image_h), 240 * 4);
        EXPECT_EQ(get(bg(), UObjScaleBg::frame_y), -4);
        EXPECT_EQ(get(bg(), UObjScaleBg::image_ptr), kImage);
        EXPECT_EQ(get(bg(), UObjScaleBg::image_load), 0x0033);
        EXPECT_EQ(get(bg(), UObjScaleBg::image_fmt), fmt);
        EXPECT_EQ(get(bg(), UObjScaleBg::image_siz), siz);
        EXPECT_EQ(get(bg(), UObjScaleBg::image_pal), 0);
        EXPECT_EQ(get(bg(), UObjScaleBg::image_flip), 0);
    }
};

TEST_F(BgLayerTest, CopyModeLayerWithPalette) {
    for (uint32_t mode : {0u, 1u}) {
        // Rewinds the list, so the second mode's commands start at kList again and bg() still
        // finds its record.
        mem().write<uint32_t>(kHolder, kList);
        layer(2, 1, mode);
        caller.call(bg_layer_draw, kRecord, kHolder);
        expect_common_fields(2, 1);
        EXPECT_EQ(get(bg(), UObjScaleBg::frame_w), 320 * 4);
        EXPECT_EQ(get(bg(), UObjScaleBg::frame_h), 240 * 4);
        // Completed by the library: 40 TMEM words per row, 6 rows.
        EXPECT_EQ(get(bg(), UObjScaleBg::tmem_w), 40);
        // Rows are stored in quarters: 6 * 4 = 24. The size in bytes is 6 rows * 320 = 1920, and
        // the load count is that in 16-bit units less one, 1920 / 2 - 1 = 959. The row step is
        // 2048 / 40 = 51.2, rounded up to 52.
        EXPECT_EQ(get(bg(), UObjScaleBg::tmem_h), 24);
        EXPECT_EQ(get(bg(), UObjScaleBg::tmem_size_w), 80);
        EXPECT_EQ(get(bg(), UObjScaleBg::tmem_size), 1920);
        EXPECT_EQ(get(bg(), UObjScaleBg::tmem_load_sh), 959);
        EXPECT_EQ(get(bg(), UObjScaleBg::tmem_load_th), 52);
        // Copy mode is the 0x00200000 bit, joined here with the layer's own mode_h of 0x0080. The
        // palette goes to TMEM word 0x100, the upper half, which leaves 256 words for pixels: six
        // rows of 40 words fit, seven do not. Its load command holds the last entry in quarter
        // units, 255 * 4 = 0x3FC. The pipe sync after it comes before the background command.
        std::vector<Cmd> want{kPipe,
                              {0xBA000018, 0x00200080},
                              {0xB9000003, 1},
                              {0xB900031D, 1},
                              {0xFD100000, kPalette},
                              {0xE8000000, 0},
                              {0xF5000100, 0x07000000},
                              {0xE6000000, 0},
                              {0xF0000000, 0x073FC000},
                              kPipe,
                              {0x02000000, bg()},
                              kPipe};
        EXPECT_EQ(commands(kList + 48), want) << "mode " << mode;
    }
}

TEST_F(BgLayerTest, CopyModeLayerWithoutPalette) {
    layer(0, 2, 0);
    caller.call(bg_layer_draw, kRecord, kHolder);
    // A 16-bit layer gives the same list without the six commands from the palette's image address
    // to the sync after its load, although the record still holds a palette address.
    std::vector<Cmd> want{kPipe, {0xBA000018, 0x00200080}, {0xB9000003, 1}, {0xB900031D, 1}, {0x02000000, bg()}, kPipe};
    EXPECT_EQ(commands(kList + 48), want);
}

TEST_F(BgLayerTest, ScaledLayerWithDefaultColours) {
    FakeFunction& state = replace<render_state_entry_first_half>("render state");
    FakeFunction& palette = replace<palette_load_for_ci>("format palette");
    layer(2, 1, 2);
    put(kRecord, BgLayer::pre_list, 0x80270000);
    caller.call(bg_image_draw, kRecord, kHolder);
    expect_common_fields(2, 1);
    // The frame shrinks or grows with the scale, 320 * 4 * 0.5 = 640 and 240 * 4 * 2 = 1920, while
    // the record's scale is the inverse with 1024 as one: 1024 / 0.5 = 2048 and 1024 / 2 = 512.
    EXPECT_EQ(get(bg(), UObjScaleBg::frame_w), 640);
    EXPECT_EQ(get(bg(), UObjScaleBg::frame_h), 1920);
    EXPECT_EQ(get(bg(), UObjScaleBg::scale_w), 2048) << "a scale of 0.5";
    EXPECT_EQ(get(bg(), UObjScaleBg::scale_h), 512);
    EXPECT_EQ(get(bg(), UObjScaleBg::image_y_orig), 4 * 32 + 6);
    // With the record's colours at 0, the primitive colour is all ones and the environment colour
    // 0x01010101. The pre_list is called after the colours and before the background is drawn.
    std::vector<Cmd> want{kPipe,
                          {0xFA000000, 0xFFFFFFFF},
                          {0xFB000000, 0x01010101},
                          {0x06000000, 0x80270000},
                          {0xB1000000, 12},
                          {0x01000000, bg()},
                          kPipe};
    EXPECT_EQ(commands(kList + 48), want);
    ASSERT_EQ(state.call_count(), 1u);
    EXPECT_EQ(state.last_call().arg(0), kHolder);
    EXPECT_EQ(state.last_call().arg(1), 0x0080u);
    EXPECT_EQ(state.last_call().arg(2), 11u);
    ASSERT_EQ(palette.call_count(), 1u);
    EXPECT_EQ(palette.last_call().arg(0), kHolder);
    EXPECT_EQ(palette.last_call().arg(1), 2u);
    EXPECT_EQ(palette.last_call().arg(2), 1u);
    EXPECT_EQ(palette.last_call().arg(3), kPalette);
}

TEST_F(BgLayerTest, ScaledLayerWithItsOwnColoursAfterTheHelpersCommands) {
    FakeFunction& state = replace<render_state_entry_first_half>("render state");
    // The appended command must show up between the colours and the draw. This fails if the drawer
    // keeps its own copy of the write position across the call, since it would then overwrite what
    // the helper added.
    appends(state, {0xAAAAAAAA, 0u});
    replace<palette_load_for_ci>("format palette");
    layer(0, 2, 7);
    put(kRecord, BgLayer::colour, 5);
    put(kRecord, BgLayer::prim_colour, 0x11223344);
    put(kRecord, BgLayer::env_colour, 0x55667788);
    caller.call(bg_layer_draw, kRecord, kHolder);
    std::vector<Cmd> want{kPipe,
                          {0xFA000000, 0x11223344},
                          {0xFB000000, 0x55667788},
                          {0xAAAAAAAA, 0},
                          {0xB1000000, 12},
                          {0x01000000, bg()},
                          kPipe};
    EXPECT_EQ(commands(kList + 48), want);
    // The record's colour value reaches the render-state helper as it is; in the test above, where
    // it is 0, the helper got 11.
    EXPECT_EQ(state.last_call().arg(2), 5u);
}

class QuadTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        // The quad drawers take vertex memory from the end of the current buffer downwards, so the
        // buffer and its end must be in place before the first call.
        put(FrameBuild::current_buffer, kScratch);
        put(kScratch, GfxBuffer::end, 0x80318000);
    }
    uint32_t top() { return get(kScratch, GfxBuffer::end); }
    // Leaves out the flag and colour, which the drawers do not write.
    std::vector<int16_t> vertex(uint32_t v) {
        return {get(v, Vtx::x), get(v, Vtx::y), get(v, Vtx::z), get(v, Vtx::s), get(v, Vtx::t)};
    }
};

TEST_F(QuadTest, QuadTakesVerticesFromTheScratchTop) {
    // Fills the 64 bytes below the end, four vertices of 16 bytes, so that a write to the flag or
    // colour would show.
    for (uint32_t i = 0; i < 64; i += 4) mem().write<uint32_t>(0x80318000 - 64 + i, 0xEEEEEEEE);
    caller.call(textured_quad_draw_offset, kHolder, 10, 20, 30, 40, 5, 6);
    const uint32_t v = 0x80318000 - 64;
    EXPECT_EQ(top(), v);
    // Corners run clockwise from the top left. Position is x, y plus the size, and texture
    // coordinates are 64 per pixel from the given offset: s goes from 5 to 5 + 30 = 35, t from 6
    // to 6 + 40 = 46.
    EXPECT_EQ(vertex(v), (std::vector<int16_t>{10, 20, 0, 5 * 64, 6 * 64}));
    EXPECT_EQ(vertex(v + 16), (std::vector<int16_t>{40, 20, 0, 35 * 64, 6 * 64}));
    EXPECT_EQ(vertex(v + 32), (std::vector<int16_t>{40, 60, 0, 35 * 64, 46 * 64}));
    EXPECT_EQ(vertex(v + 48), (std::vector<int16_t>{10, 60, 0, 5 * 64, 46 * 64}));
    EXPECT_EQ(get(v, Vtx::flag), 0xEEEE) << "flag untouched";
    EXPECT_EQ(get(v, Vtx::rgba), 0xEEEEEEEEu) << "colour untouched";
    // The load word packs four vertices and their length less one: 4 << 10 | 63 = 0x103F. Triangle
    // indices are doubled, so 0, 2, 4 and 0, 4, 6 mean vertices 0, 1, 2 and 0, 2, 3.
    std::vector<Cmd> want{{0x0400103F, v}, {0xB1000204, 0x00000406}};
    EXPECT_EQ(commands(), want);

    caller.call(textured_quad_draw, kHolder, 1, 2, 3, 4);
    EXPECT_EQ(top(), v - 64);
    EXPECT_EQ(vertex(v - 64), (std::vector<int16_t>{1, 2, 0, 0, 0}));
    EXPECT_EQ(vertex(v - 32), (std::vector<int16_t>{4, 6, 0, 3 * 64, 4 * 64}));
    EXPECT_EQ(count(), 4u);
}

TEST_F(QuadTest, LargeImageIsDrawnInOverlappingStrips) {
    FakeFunction& loader = replace<texture_load_cached>("texture load");
    caller.call(image_draw_in_strips, kHolder, kImage, 0u, 2u, 320u, 240u, 7u, 9u);
    // A row is 320 * 2 = 640 bytes, so 4096 bytes of TMEM hold 6 rows. Strips advance by 5 rows to
    // share one with the next: 240 / 5 = 48 strips.
    ASSERT_EQ(loader.call_count(), 48u);
    auto cmds = commands();
    ASSERT_EQ(cmds.size(), 96u);
    for (uint32_t k = 0; k < 48; k++) {
        const auto& call = loader.calls()[k];
        // The last strip starts at row 47 * 5 = 235 and has 5 rows left.
        uint32_t rows = k == 47 ? 5 : 6;
        EXPECT_EQ(call.arg(1), kImage + k * 5 * 640) << k;
        EXPECT_EQ(call.arg(2), 0u);
        EXPECT_EQ(call.arg(3), 2u);
        EXPECT_EQ(call.arg(4), 320u);
        EXPECT_EQ(call.arg(5), rows) << k;
        EXPECT_EQ(call.arg(6), 0u);
        uint32_t v = cmds[2 * k].second;
        EXPECT_EQ(vertex(v), (std::vector<int16_t>{7, static_cast<int16_t>(9 + 5 * k), 0, 0, 0})) << k;
        // A strip's quad ends on its last row, not past it: strip 0 spans y 9 to 14 and strip 1
        // starts at 14. The t coordinate starts from 0 again because each strip is its own
        // texture.
        EXPECT_EQ(vertex(v + 32), (std::vector<int16_t>{7 + 319, static_cast<int16_t>(9 + 5 * k + rows - 1), 0,
                                                        319 * 64, static_cast<int16_t>((rows - 1) * 64)}))
            << k;
    }
}

TEST_F(QuadTest, ImageThatFitsIsOneLoadAndOneQuad) {
    FakeFunction& loader = replace<texture_load_cached>("texture load");
    caller.call(image_draw_in_strips, kHolder, kImage, 2u, 1u, 64u, 32u, 0u, 0u);
    ASSERT_EQ(loader.call_count(), 1u);
    EXPECT_EQ(loader.last_call().arg(5), 32u);
    auto cmds = commands();
    ASSERT_EQ(cmds.size(), 2u);
    // An image of 64 * 32 = 2048 bytes fits at once, and its quad then spans the full width and
    // height, without the strips' reduction by one.
    EXPECT_EQ(vertex(cmds[0].second + 32), (std::vector<int16_t>{64, 32, 0, 64 * 64, 32 * 64}));
}

TEST_F(QuadTest, ImageTooWideForTwoRowsIsNotDrawn) {
    FakeFunction& loader = replace<texture_load_cached>("texture load");
    // A row is 800 * 4 = 3200 bytes, so TMEM holds just one. Strips that share a row need at least
    // two to move forward.
    caller.call(image_draw_in_strips, kHolder, kImage, 0u, 3u, 800u, 4u, 0u, 0u);
    EXPECT_EQ(loader.call_count(), 0u);
    EXPECT_EQ(count(), 0u);
}

}  // namespace
}  // namespace picture_test
