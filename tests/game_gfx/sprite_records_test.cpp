// Sprite-image records (S2DEX strips under a sub-matrix or a full matrix),
// the float sine helpers, matrix-image and model records.
#include "draw_record_fixture.h"

namespace draw_record_test {
namespace {

constexpr uint32_t kStrips = 0x80352000, kPaletteTxtr = 0x80353000, kPixels = 0x80360000, kPalette = 0x80370000;

class SpriteTest : public DrawRecordTest {
protected:
    void SetUp() override {
        DrawRecordTest::SetUp();
        mem().write<uint32_t>(kImage + 0x00, kPixels);
        mem().write<uint8_t>(kImage + 0x04, 2);
        mem().write<uint8_t>(kImage + 0x05, 1);
        mem().write<uint16_t>(kImage + 0x06, 0x1234);
        mem().write<uint16_t>(kImage + 0x08, 32);
        mem().write<uint16_t>(kImage + 0x0A, 16);
        mem().write<uint32_t>(kImage + 0x10, kPalette);
        mem().write<uint8_t>(kImage + 0x15, 2);
        mem().write<uint32_t>(kImage + 0x18, kStrips);
        mem().write<uint32_t>(kImage + 0x1C, kPaletteTxtr);
        mem().write<uint32_t>(kStrips + 4, 0x0C000000);
        mem().write<uint32_t>(kStrips + 48 + 4, 0x0C000400);
        // Angle in 16-bit units per unit, and the table's value to a fraction.
        mem().write<float>(0x800B27F0, 65536.0f / 360.0f);
        mem().write<float>(0x800B27F4, 1.0f / 32767.0f);
        mem().write<float>(0x800B27F8, 1.0f / 32767.0f);
        caller.call(func_80077E88, kRecord, kImage);
    }
    void draw() { caller.call(func_80077930, kRecord, kHolder); }
    void scales(float x, float y) {
        mem().write<float>(kRecord + 0x1C, x);
        mem().write<float>(kRecord + 0x20, y);
    }
};

TEST_F(SpriteTest, FreshRecordDrawsUnturnedStripsUnderASubMatrix) {
    EXPECT_EQ(mem().read<uint8_t>(kRecord), 5);
    EXPECT_EQ(mem().read<uint32_t>(kRecord + 4), 0x80077930u);
    EXPECT_EQ(mem().read<uint32_t>(kRecord + 8), kImage);
    mem().write<float>(kRecord + 0x14, 10.25f);
    mem().write<float>(kRecord + 0x18, -3.5f);
    mem().write<uint8_t>(kRecord + 0x2C, 7);
    draw();
    const uint32_t m = kScratchTop - 8;
    std::vector<Cmd> expect = {
        {0xE7000000, 0},          {0xFA000000, 0xFFFFFFFF}, {0xFB000000, 0x01010101}, {0x05070002, m},
        {0xBC002C06, kPalette},   {0xC1000017, kPaletteTxtr}, {0xBC003006, kPixels}, {0xB1000000, 0x18},
        {0xC400002F, kStrips},    {0xC400002F, kStrips + 48}, {0xE7000000, 0}};
    EXPECT_EQ(commands(), expect);
    EXPECT_EQ(mem().read<uint32_t>(kScratchRecord + 0xC), m);
    EXPECT_EQ(mem().read<int16_t>(m), 41);
    EXPECT_EQ(mem().read<int16_t>(m + 2), -14);
    EXPECT_EQ(mem().read<uint16_t>(m + 4), 1024);
    EXPECT_EQ(mem().read<uint16_t>(m + 6), 1024);
    EXPECT_EQ(get(FrameBuild::cached_palette), kPalette);
    EXPECT_EQ(get(FrameBuild::cached_texture), 0x0C000400u);
    const auto& rs = neighbour(N::kRenderStateFirst).last_call();
    EXPECT_EQ(rs.arg(0), kHolder);
    EXPECT_EQ(rs.arg(1), 0x1234u);
    EXPECT_EQ(rs.arg(2), 7u);
}

TEST_F(SpriteTest, BaseScalesOfTheSubMatrix) {
    struct Case {
        float sx, sy;
        uint16_t bx, by;
    };
    for (Case c : {Case{2.0f, 0.5f, 512, 2048}, Case{0.03125f, 0.04f, 0x7FFF, 25600}, Case{1.0f, 0.0f, 1024, 0x7FFF}}) {
        mem().write<uint32_t>(kHolder, kDlStart);
        scales(c.sx, c.sy);
        draw();
        uint32_t m = mem().read<uint32_t>(kScratchRecord + 0xC);
        EXPECT_EQ(mem().read<uint16_t>(m + 4), c.bx) << c.sx;
        EXPECT_EQ(mem().read<uint16_t>(m + 6), c.by) << c.sy;
    }
}

TEST_F(SpriteTest, NegativeScaleOrAngleTakesTheFullMatrixAndSpriteLoads) {
    scales(-2.0f, 1.0f);
    draw();
    const uint32_t m = kScratchTop - 24;
    EXPECT_EQ(commands()[3], (Cmd{0x05170000, m}));
    int32_t c = static_cast<int32_t>(static_cast<float>(mem().read<int16_t>(0x800AA3B0 + 2 * 0x3FF)) *
                                     (1.0f / 32767.0f) * 65536.0f);
    EXPECT_EQ(mem().read<int32_t>(m + 0), static_cast<int32_t>(c * -2.0f));
    EXPECT_EQ(mem().read<int32_t>(m + 4), 0);
    EXPECT_EQ(mem().read<int32_t>(m + 8), 0);
    EXPECT_EQ(mem().read<int32_t>(m + 12), c);
    EXPECT_EQ(with_opcode(0xC2).size(), 2u);
    EXPECT_TRUE(with_opcode(0xC4).empty());

    // A quarter turn swaps the roles of A-D.
    mem().write<uint32_t>(kHolder, kDlStart);
    scales(1.0f, 1.0f);
    mem().write<float>(kRecord + 0x24, 90.0f);
    draw();
    uint32_t m2 = mem().read<uint32_t>(kScratchRecord + 0xC);
    EXPECT_NEAR(mem().read<int32_t>(m2 + 4), 65536, 8);
    EXPECT_NEAR(mem().read<int32_t>(m2 + 8), -65536, 8);
    EXPECT_NEAR(mem().read<int32_t>(m2 + 0), 0, 8);
    EXPECT_EQ(with_opcode(0xC2).size(), 2u);
}

TEST_F(SpriteTest, NoPaletteAndNoStripsAndOwnBases) {
    mem().write<uint32_t>(kImage + 0x10, 0);
    mem().write<uint8_t>(kImage + 0x15, 0);
    mem().write<uint32_t>(kRecord + 0x10, 0x80390000);  // own palette, ignored without an image palette
    mem().write<uint32_t>(kRecord + 0x0C, 0x803A0000);
    mem().write<uint32_t>(kRecord + 0x28, 0x803B0000);
    put(FrameBuild::cached_palette, 0x1234);
    draw();
    std::vector<Cmd> expect = {{0xE7000000, 0}, {0xFA000000, 0xFFFFFFFF}, {0xFB000000, 0x01010101},
                               {0x06000000, 0x803B0000}, {0x05070002, kScratchTop - 8}, {0xBC003006, 0x803A0000},
                               {0xB1000000, 0x18}, {0xE7000000, 0}};
    EXPECT_EQ(commands(), expect);
    EXPECT_EQ(get(FrameBuild::cached_palette), 0u);

    // With an image palette the record's own one wins.
    mem().write<uint32_t>(kHolder, kDlStart);
    mem().write<uint32_t>(kImage + 0x10, kPalette);
    mem().write<uint32_t>(kImage + 0x1C, 0);
    draw();
    EXPECT_EQ(with_opcode(0xBC).front(), (Cmd{0xBC002C06, 0x80390000}));
    EXPECT_TRUE(with_opcode(0xC1).empty());
    EXPECT_EQ(get(FrameBuild::cached_palette), 0x80390000u);
}

TEST_F(SpriteTest, FloatSineAndCosine) {
    mem().write<float>(0x800B27E0, 65536.0f / 360.0f);
    mem().write<float>(0x800B27E4, 1.0f / 32767.0f);
    mem().write<float>(0x800B27E8, 65536.0f / 360.0f);
    mem().write<float>(0x800B27EC, 1.0f / 32767.0f);
    EXPECT_NEAR(caller.call_f(func_800778A0, 30.0f), 0.5f, 2e-3);
    EXPECT_NEAR(caller.call_f(func_800778E8, 60.0f), 0.5f, 2e-3);
    EXPECT_NEAR(caller.call_f(func_800778A0, -90.0f), -1.0f, 2e-3);
    EXPECT_NEAR(caller.call_f(func_800778E8, 180.0f), -1.0f, 2e-3);
}

TEST_F(DrawRecordTest, MatrixImageDrawsOneObjectRectangleAtTheFrame) {
    mem().write<uint32_t>(kImage + 0x00, 0x80360000);
    mem().write<uint8_t>(kImage + 0x04, 4);
    mem().write<uint8_t>(kImage + 0x05, 0);
    mem().write<uint16_t>(kImage + 0x06, 0x55);
    mem().write<uint16_t>(kImage + 0x08, 15);
    mem().write<uint16_t>(kImage + 0x0A, 9);
    mem().write<int16_t>(kImage + 0x0C, 10);
    mem().write<int16_t>(kImage + 0x0E, 20);
    caller.call(func_80078D7C, kRecord, kImage, 0x80380000u, 2u, 1u);
    EXPECT_EQ(mem().read<uint8_t>(kRecord), 4);
    EXPECT_EQ(mem().read<uint8_t>(kRecord + 8), 0x04);
    EXPECT_EQ(mem().read<uint32_t>(kRecord + 4), 0x80078C20u);
    mem().write<uint32_t>(kRecord + 0x14, 0x803B0000);
    caller.call(func_80078C20, kRecord, kHolder);
    std::vector<Cmd> expect = {{0xE7000000, 0}, {0xFA000000, 0xFFFFFFFF}, {0xFB000000, 0x01010101},
                               {0x06000000, 0x803B0000}, {0x01020040, 0x80380000}};
    EXPECT_EQ(commands(), expect);
    const auto& r = neighbour(N::kObjRectangle).last_call();
    EXPECT_EQ(r.arg(1), 0x80360000u + 136);
    EXPECT_EQ(r.arg(2), 4u);
    EXPECT_EQ(r.arg(3), 0u);
    EXPECT_EQ(r.arg(4), 15u);
    EXPECT_EQ(r.arg(5), 9u);
    EXPECT_EQ(r.arg(6), 3u);
    EXPECT_EQ(r.arg(7), 16u);
    EXPECT_EQ(neighbour(N::kImagePalette).last_call().arg(0), kImage);
    EXPECT_EQ(neighbour(N::kRenderStateSecond).last_call().arg(1), 0x55u);

    caller.call(func_80078D7C, kRecord, kImage, 0x80380000u, 2u, 0u);
    EXPECT_EQ(mem().read<uint8_t>(kRecord + 8), 0);
}

TEST_F(DrawRecordTest, ModelListPointsItsSegmentAndSkipsAMissingMatrix) {
    caller.call(func_8007BE70, kRecord, 0x80380000u, 0x80201230u);
    EXPECT_EQ(mem().read<uint8_t>(kRecord), 8);
    EXPECT_EQ(mem().read<uint32_t>(kRecord + 4), 0x8007BEE8u);
    mem().write<uint32_t>(kRecord + 0x14, 0x06001230);
    caller.call(func_8007BEE8, kRecord, kHolder);
    std::vector<Cmd> expect = {{0xE7000000, 0}, {0xFA000000, 0}, {0xFB000000, 0}, {0xBC001806, 0x00200000},
                               {0x01020040, 0x80380000}, {0x06000000, 0x80201230}};
    EXPECT_EQ(commands(), expect);
    EXPECT_EQ(neighbour(N::kRenderStateSecond).last_call().arg(1), 0x8000u);

    mem().write<uint32_t>(kHolder, kDlStart);
    caller.call(func_8007BE70, kRecord, 0u, 0x80201230u);
    caller.call(func_8007BEE8, kRecord, kHolder);
    expect = {{0xE7000000, 0}, {0xFA000000, 0}, {0xFB000000, 0}, {0x06000000, 0x80201230}};
    EXPECT_EQ(commands(), expect);
}

}  // namespace
}  // namespace draw_record_test
