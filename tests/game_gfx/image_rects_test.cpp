// Scaled image rectangles: centring, clipping, mirroring, the choice of the
// banded drawer, and the clipped writers.
#include "draw_record_fixture.h"

namespace draw_record_test {
namespace {

constexpr uint32_t kTex = 0x80360000;

class RectTest : public DrawRecordTest {
protected:
    void front(uint32_t fmt, uint32_t siz, uint32_t w, uint32_t h, float cx, float cy, float sx, float sy) {
        caller.call(scaled_image_draw, kHolder, kTex, fmt, siz, w, h, zadove_float_to_bits(cx),
                    zadove_float_to_bits(cy), zadove_float_to_bits(sx), zadove_float_to_bits(sy));
    }
};

TEST_F(RectTest, UnscaledImageAtItsCentre) {
    front(0, 2, 32, 16, 100.0f, 50.0f, 1.0f, 1.0f);
    std::vector<Cmd> expect = {{0xE41CE0E6, 0x001520AA}, {0xB4000000, 0}, {0xB3000000, 0x04000400}};
    EXPECT_EQ(commands(), expect);
    const auto& load = neighbour(frame_build::kTextureLoad).last_call();
    EXPECT_EQ(load.arg(1), kTex);
    EXPECT_EQ(load.arg(4), 32u);
    EXPECT_EQ(load.arg(5), 16u);
}

TEST_F(RectTest, MirroredScalesStartAtTheFarEdge) {
    front(0, 2, 32, 16, 100.0f, 50.0f, -1.0f, -1.0f);
    auto cmds = commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0], (Cmd{0xE41CE0E6, 0x001520AA}));
    EXPECT_EQ(cmds[1].w1, (31u << 5) << 16 | (15u << 5));
    EXPECT_EQ(cmds[2].w1, 0xFC00FC00u);
}

TEST_F(RectTest, ARectangleLeftOfTheScreenCorrectsItsStart) {
    front(0, 2, 32, 16, 10.0f, 50.0f, 1.0f, 1.0f);
    // Left edge -5.5: XL = -22, written as 0; s = -(-22 * 1024 >> 7) = 176.
    auto cmds = commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].w1 >> 12, 0u);
    EXPECT_EQ(cmds[1].w1, 176u << 16);
}

TEST_F(RectTest, WhollyOutsideTheWindowDrawsNothing) {
    for (auto c :
         {std::pair{-20.0f, 50.0f}, std::pair{340.0f, 50.0f}, std::pair{100.0f, -9.0f}, std::pair{100.0f, 250.0f}}) {
        front(0, 2, 32, 16, c.first, c.second, 1.0f, 1.0f);
        EXPECT_EQ(mem().read<uint32_t>(kHolder), kDlStart) << c.first << "," << c.second;
    }
    EXPECT_EQ(neighbour(frame_build::kTextureLoad).call_count(), 0u);
    // Touching the left edge still draws.
    front(0, 2, 32, 16, -15.5f, 50.0f, 1.0f, 1.0f);
    EXPECT_EQ(commands().size(), 3u);
}

TEST_F(RectTest, ImagesLargerThanOneLoadGoToTheBandedDrawer) {
    // CI 8-bit 64 x 64 = 4096 bytes exceeds 2048: bands of 32 rows.
    front(2, 1, 64, 64, 160.0f, 120.0f, 1.0f, 1.0f);
    EXPECT_EQ(neighbour(frame_build::kTextureLoad).call_count(), 0u);
    // Each band starts on the last row of the one before.
    const auto& bands = neighbour(frame_build::kBandLoad).calls();
    ASSERT_EQ(bands.size(), 3u);
    const uint32_t first[3] = {0, 31, 62}, rows[3] = {32, 32, 2};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(bands[i].arg(1), kTex + 64 * first[i]) << i;
        EXPECT_EQ(bands[i].arg(5), rows[i]) << i;
    }
    auto tiles = with_opcode(0xF2);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0], (Cmd{0xF2000000, 63u << 14 | 31 * 4}));
    EXPECT_EQ(tiles[1], (Cmd{0xF2000000 | 31 * 4, 63u << 14 | 62 * 4}));
    auto settile = with_opcode(0xF5);
    ASSERT_EQ(settile.size(), 3u);
    EXPECT_EQ(settile[0], (Cmd{0xF5000000 | 2 << 21 | 1 << 19 | 8 << 9, 0x00080200}));
    auto halves = with_opcode(0xB4);
    ASSERT_EQ(halves.size(), 3u);
    EXPECT_EQ(halves[1].w1 & 0xFFFF, 31u << 5);
    auto rects = with_opcode(0xE4);
    EXPECT_EQ(rects[1].w1 & 0xFFF, static_cast<uint32_t>((88.5 + 31) * 4));

    // RGBA16 32 x 64 is exactly 4096 bytes: one load.
    front(0, 2, 32, 64, 160.0f, 120.0f, 1.0f, 1.0f);
    EXPECT_EQ(neighbour(frame_build::kTextureLoad).call_count(), 1u);
    EXPECT_EQ(neighbour(frame_build::kBandLoad).call_count(), 3u);
}

TEST_F(RectTest, BandedDrawerEndsWithALoadLimitBelowTwoRows) {
    caller.call(scaled_image_draw_bands, kHolder, kTex, 0u, 2u, 64u, 64u, zadove_float_to_bits(160.0f),
                zadove_float_to_bits(120.0f), zadove_float_to_bits(1.0f), zadove_float_to_bits(1.0f), 128u, 128u);
    EXPECT_LE(neighbour(frame_build::kBandLoad).call_count(), 64u);
    caller.call(scaled_image_draw_bands, kHolder, kTex, 0u, 2u, 64u, 64u, zadove_float_to_bits(160.0f),
                zadove_float_to_bits(120.0f), zadove_float_to_bits(1.0f), zadove_float_to_bits(-1.0f), 128u, 100u);
    EXPECT_LE(neighbour(frame_build::kBandLoad).call_count(), 130u);
}

TEST_F(DrawRecordTest, ScaledImageRecordScalesAboutItsOffsetPoint) {
    put(kImage, SpriteImage::pixels, kTex);
    put(kImage, SpriteImage::size, 2);
    put(kImage, SpriteImage::width, 32);
    put(kImage, SpriteImage::height, 16);
    put(kImage, SpriteImage::centre_x, 4);
    caller.call(scaled_image_record_init, kRecord, kImage, 1u);
    EXPECT_EQ(get(kRecord, Draw2DRecord::kind), 3);
    EXPECT_EQ(get(kRecord, Draw2DRecord::draw), 0x800787F8u);
    EXPECT_EQ(get(kRecord, ScaledImageRecord::frame), 1);
    put(kRecord, ScaledImageRecord::x, 104.0f);
    put(kRecord, ScaledImageRecord::y, 50.0f);
    put(kRecord, ScaledImageRecord::scale_x, 2.0f);
    caller.call(scaled_image_record_draw, kRecord, kHolder);
    // Centre x = 104 - 4 * (2 - 1) = 100; half width 31.
    auto cmds = commands();
    ASSERT_EQ(cmds.size(), 6u);
    EXPECT_EQ(cmds[3].w0, 0xE4000000u | 524u << 12 | 230u);
    EXPECT_EQ(cmds[3].w1, 276u << 12 | 170u);
    EXPECT_EQ(neighbour(frame_build::kTextureLoad).last_call().arg(1), kTex + 32 * 16 * 2);
    EXPECT_EQ(neighbour(frame_build::kImagePalette).last_call().arg(0), kImage);
}

TEST_F(DrawRecordTest, ClippedWritersCutAtTheWindow) {
    set_window(10, 20, 300, 200);
    // Left at 8 px, top at 16 px: both cut, the start moved on by the cut.
    caller.call(texture_rect_clipped_write, kHolder, 32, 64, 1300, 900, 3u, 0u, 0u, 1024u, 512u);
    std::vector<Cmd> expect = {{0xE4000000 | 1200u << 12 | 800u, 3u << 24 | 40u << 12 | 80u},
                               {0xB4000000, 64u << 16 | 64u},
                               {0xB3000000, 1024u << 16 | 512u}};
    EXPECT_EQ(commands(), expect);

    mem().write<uint32_t>(kHolder, kDlStart);
    caller.call(texture_rect_clipped_write_copy, kHolder, 100, 100, 200, 200, 0u, 0u, 0u, 1024u, 1024u);
    EXPECT_EQ(commands()[2].w1, (1024u << 18) | 1024u);

    // Entirely right of the window: nothing, the pointer stays.
    mem().write<uint32_t>(kHolder, kDlStart);
    caller.call(texture_rect_clipped_write, kHolder, 1200, 100, 1300, 200, 0u, 0u, 0u, 1024u, 1024u);
    EXPECT_EQ(mem().read<uint32_t>(kHolder), kDlStart);
}

// Two pictures over one rectangle: each frame's pixels loaded, B behind A
// in texture memory, then a two-cycle combine and one rectangle.
TEST_F(RectTest, TwoPicturesShareOneRectangle) {
    constexpr uint32_t kImageB = kImage + 0x100;
    for (uint32_t img : {kImage, kImageB}) {
        record<game::SpriteImage>(img)
            .set(game::SpriteImage::pixels, img == kImage ? kTex : kTex + 0x8000)
            .set(game::SpriteImage::format, 0)
            .set(game::SpriteImage::size, 2)
            .set(game::SpriteImage::width, 32)
            .set(game::SpriteImage::height, 16);
    }
    // Frame 1 of A, frame 2 of B: 32 x 16 x 2 bytes each.
    caller.call(two_frame_rect_draw, kHolder, kImage, 1u, kImageB, 2u, zadove_float_to_bits(84.5f),
                zadove_float_to_bits(42.5f), zadove_float_to_bits(115.5f), zadove_float_to_bits(57.5f));
    auto images = with_opcode(0xFD);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].w1, kTex + 1024);
    EXPECT_EQ(images[1].w1, kTex + 0x8000 + 2048);
    // B's block starts behind A's 1024 bytes: 128 words into texture memory.
    bool tile1_at_b = false;
    for (const Cmd& c : with_opcode(0xF5)) tile1_at_b |= (c.w1 >> 24) == 1 && (c.w0 & 0x1FF) == 128;
    EXPECT_TRUE(tile1_at_b);
    auto cmds = commands();
    ASSERT_GE(cmds.size(), 5u);
    const std::vector<Cmd> tail(cmds.end() - 5, cmds.end());
    const std::vector<Cmd> expect = {{0xBA001402, 0x00100000},
                                     {0xFCFFFFFF, 0xFFFCF438},
                                     {0xE41CE0E6, 0x001520AA},
                                     {0xB4000000, 0},
                                     {0xB3000000, 0x04000400}};
    EXPECT_EQ(tail, expect);
}

// A window of a wider texture: whole rows that fit one load are one
// rectangle; a window of some columns loads whole rows in bands and starts
// s at its first column.
TEST_F(RectTest, WindowsOfAWiderTexture) {
    auto window = [&](int32_t column, int32_t row, int32_t w, int32_t h, float sx) {
        caller.call(scaled_window_draw, kHolder, kTex, 0u, 2u, 64, column, row, w, h, zadove_float_to_bits(100.0f),
                    zadove_float_to_bits(50.0f), zadove_float_to_bits(sx), zadove_float_to_bits(1.0f));
    };
    window(0, 4, 64, 8, 1.0f);
    const auto& load = neighbour(frame_build::kTextureLoad).last_call();
    EXPECT_EQ(load.arg(1), kTex + 128 * 4);
    EXPECT_EQ(load.arg(4), 64u);
    EXPECT_EQ(neighbour(frame_build::kBandLoad).call_count(), 0u);

    for (float sx : {1.0f, -1.0f}) {
        mem().write<uint32_t>(kHolder, kDlStart);
        window(8, 4, 16, 8, sx);
        const auto& band = neighbour(frame_build::kBandLoad).last_call();
        EXPECT_EQ(band.arg(1), kTex + 128 * 4) << sx;
        EXPECT_EQ(band.arg(4), 64u) << "whole rows of the wider texture";
        EXPECT_EQ(band.arg(5), 8u);
        auto rects = with_opcode(0xE4);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].w1 >> 12, 370u) << "92.5 in quarter pixels";
        EXPECT_EQ((rects[0].w0 >> 12) & 0xFFF, 430u);
        EXPECT_EQ(with_opcode(0xB4)[0].w1 >> 16, sx > 0 ? 8u << 5 : 23u << 5);
        EXPECT_EQ(with_opcode(0xF5)[0].w0 >> 9 & 0x1FF, 16u) << "the line of a 64-texel row";
        EXPECT_EQ(with_opcode(0xF2)[0].w1, 63u << 14 | 7 * 4);
    }
}

// A tall window of some columns takes several bands, each loading whole
// rows from the window's first row on; upside down the bands load from the
// window's bottom up.
TEST_F(RectTest, TallWindowsLoadTheirBandsFromTheWindowsRows) {
    struct Row {
        float sy;
        uint32_t first_rows[2], rows[2];
        uint32_t t_start;  // of the first band
    };
    // RGBA16 rows of 64 texels are 128 bytes: 32 rows to a load.
    for (const Row& row : {Row{1.0f, {0, 31}, {32, 9}, 0}, Row{-1.0f, {8, 0}, {32, 9}, 39u << 5}}) {
        mem().write<uint32_t>(kHolder, kDlStart);
        const size_t before = neighbour(frame_build::kBandLoad).call_count();
        caller.call(scaled_window_draw, kHolder, kTex, 0u, 2u, 64, 8, 4, 16, 40, zadove_float_to_bits(100.0f),
                    zadove_float_to_bits(100.0f), zadove_float_to_bits(1.0f), zadove_float_to_bits(row.sy));
        const auto& bands = neighbour(frame_build::kBandLoad).calls();
        ASSERT_EQ(bands.size() - before, 2u) << row.sy;
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(bands[before + i].arg(1), kTex + 128 * (4 + row.first_rows[i])) << row.sy << " band " << i;
            EXPECT_EQ(bands[before + i].arg(5), row.rows[i]) << row.sy << " band " << i;
        }
        EXPECT_EQ(with_opcode(0xB4)[0].w1 & 0xFFFF, row.t_start) << row.sy;
    }
}

}  // namespace
}  // namespace draw_record_test
