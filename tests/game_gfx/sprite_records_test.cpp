// Sprite-image records (S2DEX strips under a sub-matrix or a full matrix),
// the float sine helpers, matrix-image and model records.
#include "draw_record_fixture.h"

namespace draw_record_test {
namespace {

constexpr uint32_t kStrips = 0x80352000, kPaletteTxtr = 0x80353000, kPixels = 0x80360000, kPalette = 0x80370000;

// Sets up a 32 x 16 image with a palette and two strips, then makes a record for it; the tests
// change either one and read back the commands drawn.
class SpriteTest : public DrawRecordTest {
protected:
    void SetUp() override {
        DrawRecordTest::SetUp();
        put(kImage, SpriteImage::pixels, kPixels);
        put(kImage, SpriteImage::format, 2);
        put(kImage, SpriteImage::size, 1);
        put(kImage, SpriteImage::mode, 0x1234);
        put(kImage, SpriteImage::width, 32);
        put(kImage, SpriteImage::height, 16);
        put(kImage, SpriteImage::palette, kPalette);
        put(kImage, SpriteImage::strip_count, 2);
        put(kImage, SpriteImage::strips, kStrips);
        put(kImage, SpriteImage::palette_txtr, kPaletteTxtr);
        put(kStrips, UObjTxtr::image, 0x0C000000);
        put(kStrips + SpriteImage::kStripPairSize, UObjTxtr::image, 0x0C000400);
        // Angle in 16-bit units per unit, and the table's value to a fraction.
        put(Draw2D::sprite_angle_to_units, 65536.0f / 360.0f);
        put(Draw2D::sprite_cos_fraction, 1.0f / 32767.0f);
        put(Draw2D::sprite_sin_fraction, 1.0f / 32767.0f);
        caller.call(sprite_image_record_init, kRecord, kImage);
    }
    void draw() { caller.call(sprite_image_record_draw, kRecord, kHolder); }
    void scales(float x, float y) {
        put(kRecord, SpriteImageRecord::scale_x, x);
        put(kRecord, SpriteImageRecord::scale_y, y);
    }
};

TEST_F(SpriteTest, FreshRecordDrawsUnturnedStripsUnderASubMatrix) {
    EXPECT_EQ(get(kRecord, Draw2DRecord::kind), 5);
    EXPECT_EQ(get(kRecord, Draw2DRecord::draw), 0x80077930u);
    EXPECT_EQ(get(kRecord, SpriteImageRecord::image), kImage);
    put(kRecord, SpriteImageRecord::x, 10.25f);
    put(kRecord, SpriteImageRecord::y, -3.5f);
    put(kRecord, SpriteImageRecord::render_entry, 7);
    draw();
    // The sub-matrix is 8 bytes taken from the top of the scratch buffer, whose end moves down to
    // it.
    const uint32_t m = kScratchTop - 8;
    // The order matters: the two 0xBC words set segments 11 and 12 before the strips are drawn,
    // and the strips' image addresses 0x0C000000 and 0x0C000400 lie in segment 12, that is, in the
    // pixels.
    std::vector<Cmd> expect = {
        {0xE7000000, 0},        {0xFA000000, 0xFFFFFFFF},   {0xFB000000, 0x01010101}, {0x05070002, m},
        {0xBC002C06, kPalette}, {0xC1000017, kPaletteTxtr}, {0xBC003006, kPixels},    {0xB1000000, 0x18},
        {0xC400002F, kStrips},  {0xC400002F, kStrips + 48}, {0xE7000000, 0}};
    EXPECT_EQ(commands(), expect);
    EXPECT_EQ(get(kScratchRecord, GfxBuffer::end), m);
    // Positions are in quarter pixels, 10.25 * 4 = 41 and -3.5 * 4 = -14, and the base scale is
    // 1024 divided by the scale.
    EXPECT_EQ(get(m, UObjSubMtx::x), 41);
    EXPECT_EQ(get(m, UObjSubMtx::y), -14);
    EXPECT_EQ(get(m, UObjSubMtx::base_scale_x), 1024);
    EXPECT_EQ(get(m, UObjSubMtx::base_scale_y), 1024);
    EXPECT_EQ(get(FrameBuild::cached_palette), kPalette);
    // The cache keeps the image of the strip drawn last, the second one.
    EXPECT_EQ(get(FrameBuild::cached_texture), 0x0C000400u);
    const auto& rs = neighbour(frame_build::kRenderStateFirst).last_call();
    EXPECT_EQ(rs.arg(0), kHolder);
    EXPECT_EQ(rs.arg(1), 0x1234u);
    EXPECT_EQ(rs.arg(2), 7u);
}

TEST_F(SpriteTest, BaseScalesOfTheSubMatrix) {
    struct Case {
        float sx, sy;
        uint16_t bx, by;
    };
    // 1024 / 2 = 512, 1024 / 0.5 = 2048 and 1024 / 0.04 = 25600. For 0.03125 the quotient is
    // 32768, one more than 0x7FFF, so it is capped; a scale of 0 gives the same cap.
    for (Case c : {Case{2.0f, 0.5f, 512, 2048}, Case{0.03125f, 0.04f, 0x7FFF, 25600}, Case{1.0f, 0.0f, 1024, 0x7FFF}}) {
        // The list starts over for each case but the scratch buffer does not, so the matrix is
        // found through the buffer's end.
        mem().write<uint32_t>(kHolder, kDlStart);
        scales(c.sx, c.sy);
        draw();
        uint32_t m = get(kScratchRecord, GfxBuffer::end);
        EXPECT_EQ(get(m, UObjSubMtx::base_scale_x), c.bx) << c.sx;
        EXPECT_EQ(get(m, UObjSubMtx::base_scale_y), c.by) << c.sy;
    }
}

TEST_F(SpriteTest, NegativeScaleOrAngleTakesTheFullMatrixAndSpriteLoads) {
    // A single negative scale selects the 24-byte matrix, and each strip is then loaded with 0xC2
    // instead of 0xC4.
    scales(-2.0f, 1.0f);
    draw();
    const uint32_t m = kScratchTop - 24;
    EXPECT_EQ(commands()[3], (Cmd{0x05170000, m}));
    // The cosine of 0 is the table's entry 0x3FF, brought to 16.16 fixed point. It is cut to an
    // integer before the scale is applied, so the expected value takes the same two steps and
    // needs no tolerance.
    int32_t c =
        static_cast<int32_t>(static_cast<float>(get(GameMatrices::sine_table[0x3FF])) * (1.0f / 32767.0f) * 65536.0f);
    EXPECT_EQ(get(m, UObjMtx::a), static_cast<int32_t>(c * -2.0f));
    EXPECT_EQ(get(m, UObjMtx::b), 0);
    EXPECT_EQ(get(m, UObjMtx::c), 0);
    EXPECT_EQ(get(m, UObjMtx::d), c);
    EXPECT_EQ(with_opcode(0xC2).size(), 2u);
    EXPECT_TRUE(with_opcode(0xC4).empty());

    // A quarter turn swaps the roles of A-D.
    mem().write<uint32_t>(kHolder, kDlStart);
    // Both scales are positive again, so it is the angle that selects the full matrix now. At 90
    // degrees a falls to about 0 while b and c become 65536 and -65536, give or take 8 for the
    // table's precision.
    scales(1.0f, 1.0f);
    put(kRecord, SpriteImageRecord::angle, 90.0f);
    draw();
    uint32_t m2 = get(kScratchRecord, GfxBuffer::end);
    EXPECT_NEAR(get(m2, UObjMtx::b), 65536, 8);
    EXPECT_NEAR(get(m2, UObjMtx::c), -65536, 8);
    EXPECT_NEAR(get(m2, UObjMtx::a), 0, 8);
    EXPECT_EQ(with_opcode(0xC2).size(), 2u);
}

TEST_F(SpriteTest, NoPaletteAndNoStripsAndOwnBases) {
    put(kImage, SpriteImage::palette, 0);
    put(kImage, SpriteImage::strip_count, 0);
    put(kRecord, SpriteImageRecord::palette_base, 0x80390000);  // own palette, ignored without an image palette
    put(kRecord, SpriteImageRecord::pixel_base, 0x803A0000);
    put(kRecord, SpriteImageRecord::list, 0x803B0000);
    // A stale value, so that the 0 checked below must have been written by the draw.
    put(FrameBuild::cached_palette, 0x1234);
    draw();
    std::vector<Cmd> expect = {{0xE7000000, 0},
                               {0xFA000000, 0xFFFFFFFF},
                               {0xFB000000, 0x01010101},
                               {0x06000000, 0x803B0000},
                               {0x05070002, kScratchTop - 8},
                               {0xBC003006, 0x803A0000},
                               {0xB1000000, 0x18},
                               {0xE7000000, 0}};
    EXPECT_EQ(commands(), expect);
    EXPECT_EQ(get(FrameBuild::cached_palette), 0u);

    // With an image palette the record's own one wins.
    mem().write<uint32_t>(kHolder, kDlStart);
    put(kImage, SpriteImage::palette, kPalette);
    put(kImage, SpriteImage::palette_txtr, 0);
    draw();
    // The palette's segment word comes before the pixels' one, so the first 0xBC command is the
    // palette's. Without a palette_txtr the 0xC1 load is left out.
    EXPECT_EQ(with_opcode(0xBC).front(), (Cmd{0xBC002C06, 0x80390000}));
    EXPECT_TRUE(with_opcode(0xC1).empty());
    EXPECT_EQ(get(FrameBuild::cached_palette), 0x80390000u);
}

TEST_F(SpriteTest, FloatSineAndCosine) {
    // Sine and cosine each have their own pair of constants. Angles are in degrees: 30 becomes 30
    // * 65536 / 360, about 5461 units. The angles -90 and 180 cover results below zero.
    put(Draw2D::float_sin_angle, 65536.0f / 360.0f);
    put(Draw2D::float_sin_fraction, 1.0f / 32767.0f);
    put(Draw2D::float_cos_angle, 65536.0f / 360.0f);
    put(Draw2D::float_cos_fraction, 1.0f / 32767.0f);
    EXPECT_NEAR(caller.call_f(draw_2d_sine, 30.0f), 0.5f, 2e-3);
    EXPECT_NEAR(caller.call_f(draw_2d_cosine, 60.0f), 0.5f, 2e-3);
    EXPECT_NEAR(caller.call_f(draw_2d_sine, -90.0f), -1.0f, 2e-3);
    EXPECT_NEAR(caller.call_f(draw_2d_cosine, 180.0f), -1.0f, 2e-3);
}

TEST_F(DrawRecordTest, MatrixImageDrawsOneObjectRectangleAtTheFrame) {
    put(kImage, SpriteImage::pixels, 0x80360000);
    put(kImage, SpriteImage::format, 4);
    put(kImage, SpriteImage::size, 0);
    put(kImage, SpriteImage::mode, 0x55);
    put(kImage, SpriteImage::width, 15);
    put(kImage, SpriteImage::height, 9);
    put(kImage, SpriteImage::centre_x, 10);
    put(kImage, SpriteImage::centre_y, 20);
    caller.call(matrix_image_record_init, kRecord, kImage, 0x80380000u, 2u, 1u);
    EXPECT_EQ(get(kRecord, Draw2DRecord::kind), 4);
    EXPECT_EQ(get(kRecord, MatrixImageRecord::flags), 0x04);
    EXPECT_EQ(get(kRecord, Draw2DRecord::draw), 0x80078C20u);
    put(kRecord, MatrixImageRecord::list, 0x803B0000);
    caller.call(matrix_image_record_draw, kRecord, kHolder);
    std::vector<Cmd> expect = {{0xE7000000, 0},
                               {0xFA000000, 0xFFFFFFFF},
                               {0xFB000000, 0x01010101},
                               {0x06000000, 0x803B0000},
                               {0x01020040, 0x80380000}};
    EXPECT_EQ(commands(), expect);
    const auto& r = neighbour(frame_build::kObjRectangle).last_call();
    // Frame 2 starts 136 bytes in, which agrees with 15 * 9 = 135 four-bit pixels, 67.5 bytes,
    // counted as 68 a frame.
    EXPECT_EQ(r.arg(1), 0x80360000u + 136);
    EXPECT_EQ(r.arg(2), 4u);
    EXPECT_EQ(r.arg(3), 0u);
    EXPECT_EQ(r.arg(4), 15u);
    EXPECT_EQ(r.arg(5), 9u);
    // The corner is the centre less half the size in whole numbers: 10 - 7 = 3 across and 20 - 4 =
    // 16 down.
    EXPECT_EQ(r.arg(6), 3u);
    EXPECT_EQ(r.arg(7), 16u);
    EXPECT_EQ(neighbour(frame_build::kImagePalette).last_call().arg(0), kImage);
    EXPECT_EQ(neighbour(frame_build::kRenderStateSecond).last_call().arg(1), 0x55u);

    // A last argument of 0 must also clear the flag left by the first set-up.
    caller.call(matrix_image_record_init, kRecord, kImage, 0x80380000u, 2u, 0u);
    EXPECT_EQ(get(kRecord, MatrixImageRecord::flags), 0);
}

TEST_F(DrawRecordTest, ModelListPointsItsSegmentAndSkipsAMissingMatrix) {
    caller.call(model_record_init, kRecord, 0x80380000u, 0x80201230u);
    EXPECT_EQ(get(kRecord, Draw2DRecord::kind), 8);
    EXPECT_EQ(get(kRecord, Draw2DRecord::draw), 0x8007BEE8u);
    // The list was built for offset 0x1230 of segment 6 and lies at 0x80201230, so the segment
    // must start at 0x80201230 - 0x1230 = 0x80200000; the command carries it without the top bit,
    // as 0x00200000.
    put(kRecord, ModelRecord::built_at, 0x06001230);
    caller.call(model_record_draw, kRecord, kHolder);
    std::vector<Cmd> expect = {{0xE7000000, 0},          {0xFA000000, 0},          {0xFB000000, 0},
                               {0xBC001806, 0x00200000}, {0x01020040, 0x80380000}, {0x06000000, 0x80201230}};
    EXPECT_EQ(commands(), expect);
    EXPECT_EQ(neighbour(frame_build::kRenderStateSecond).last_call().arg(1), 0x8000u);

    mem().write<uint32_t>(kHolder, kDlStart);
    // A null matrix leaves out the 0x01 command. built_at is not set again after this init, and
    // the segment command is gone as well.
    caller.call(model_record_init, kRecord, 0u, 0x80201230u);
    caller.call(model_record_draw, kRecord, kHolder);
    expect = {{0xE7000000, 0}, {0xFA000000, 0}, {0xFB000000, 0}, {0x06000000, 0x80201230}};
    EXPECT_EQ(commands(), expect);
}

}  // namespace
}  // namespace draw_record_test
