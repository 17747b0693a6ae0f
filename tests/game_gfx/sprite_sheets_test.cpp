// Sprite sheets: screen and matrix frames, relocation and the quad part.
#include "draw_record_fixture.h"

namespace draw_record_test {
namespace {

constexpr uint32_t kSheet = 0x80300100, kFrames = 0x80300200, kParts = 0x80300300;

class SheetTest : public DrawRecordTest {
protected:
    void SetUp() override {
        DrawRecordTest::SetUp();
        mem().write<uint8_t>(kSheet + 0x04, 2);
        mem().write<uint8_t>(kSheet + 0x05, 1);
        mem().write<uint8_t>(kSheet + 0x08, 2);
        mem().write<uint16_t>(kSheet + 0x0A, 0x77);
        mem().write<uint32_t>(kSheet + 0x0C, 0x80300400);
        mem().write<uint32_t>(kSheet + 0x10, 0x80300500);
        mem().write<uint32_t>(kSheet + 0x14, kFrames);
        // Frame 0: no parts; frame 1: one 16 x 8 part at offsets (-8, 4).
        mem().write<uint32_t>(kFrames + 4, kParts);
        mem().write<uint8_t>(kFrames + 8 + 2, 1);
        mem().write<uint32_t>(kFrames + 8 + 4, kParts);
        mem().write<uint32_t>(kParts + 0, 0x80300600);
        mem().write<uint8_t>(kParts + 4, 16);
        mem().write<uint8_t>(kParts + 5, 8);
        mem().write<int8_t>(kParts + 6, -8);
        mem().write<int8_t>(kParts + 7, 4);
    }
};

TEST_F(SheetTest, ScreenFrameCentresEachPartAtItsScaledOffset) {
    caller.call(func_80078B60, kRecord, kSheet);
    EXPECT_EQ(mem().read<uint8_t>(kRecord), 6);
    EXPECT_EQ(mem().read<uint32_t>(kRecord + 4), 0x80078A40u);
    mem().write<uint8_t>(kRecord + 0x09, 1);
    mem().write<float>(kRecord + 0x14, 100.7f);
    mem().write<float>(kRecord + 0x18, 50.0f);
    mem().write<float>(kRecord + 0x1C, 2.0f);
    mem().write<float>(kRecord + 0x20, 2.0f);
    mem().write<uint32_t>(kRecord + 0x10, 0x803B0000);
    caller.call(func_80078A40, kRecord, kHolder);
    // Centre (84, 58), half extents 15 and 7: quarter pixels 276..396, 204..260.
    std::vector<Cmd> expect = {{0xE7000000, 0}, {0xFA000000, 0xFFFFFFFF}, {0xFB000000, 0x01010101},
                               {0x06000000, 0x803B0000}, {0x06000000, 0x803B0000},
                               {0xE4000000 | 396 << 12 | 260, 276 << 12 | 204},
                               {0xB4000000, 0}, {0xB3000000, 512u << 16 | 512}};
    EXPECT_EQ(commands(), expect);
    EXPECT_EQ(get(FrameBuild::reopen), 1u);
    const auto& pal = neighbour(N::kPaletteLoad).last_call();
    EXPECT_EQ(pal.arg(1), 2u);
    EXPECT_EQ(pal.arg(2), 1u);
    EXPECT_EQ(pal.arg(3), 0x80300400u);
    EXPECT_EQ(neighbour(N::kTextureLoad).last_call().arg(1), 0x80300600u);

    // Frame 0 has no parts: nothing past the lists.
    mem().write<uint32_t>(kHolder, kDlStart);
    mem().write<uint8_t>(kRecord + 0x09, 0);
    mem().write<uint32_t>(kRecord + 0x10, 0);
    caller.call(func_80078A40, kRecord, kHolder);
    EXPECT_EQ(commands().size(), 3u);
}

TEST_F(SheetTest, MatrixFramePlacesObjectRectanglesAroundTheOrigin) {
    mem().write<int8_t>(kParts + 7, -4);
    caller.call(func_80078040, kRecord, kSheet, 0x80380000u);
    EXPECT_EQ(mem().read<uint8_t>(kRecord), 7);
    mem().write<uint8_t>(kRecord + 0x09, 1);
    caller.call(func_80077F30, kRecord, kHolder);
    std::vector<Cmd> expect = {{0xE7000000, 0}, {0xFA000000, 0xFFFFFFFF}, {0xFB000000, 0x01010101},
                               {0x01020040, 0x80380000}};
    EXPECT_EQ(commands(), expect);
    const auto& r = neighbour(N::kObjRectangle).last_call();
    EXPECT_EQ(r.arg(1), 0x80300600u);
    EXPECT_EQ(static_cast<int32_t>(r.arg(6)), -16);
    EXPECT_EQ(static_cast<int32_t>(r.arg(7)), -8);
    EXPECT_EQ(get(FrameBuild::reopen), 0u);
}

TEST_F(SheetTest, RelocationShiftsEveryPointerByTheLoadDistance) {
    caller.call(func_8007814C, kSheet, kSheet - 0x50000);
    EXPECT_EQ(mem().read<uint32_t>(kSheet + 0x0C), 0x80350400u);
    EXPECT_EQ(mem().read<uint32_t>(kSheet + 0x10), 0x80350500u);
    EXPECT_EQ(mem().read<uint32_t>(kSheet + 0x14), kFrames + 0x50000);
}

TEST_F(DrawRecordTest, RelocationOfASheetMovedWhole) {
    // Built for 0x80300000, loaded at 0x80350000.
    const uint32_t base = 0x80300000, at = 0x80350000, d = at - base;
    mem().write<uint8_t>(at + 0x08, 1);
    mem().write<uint32_t>(at + 0x0C, base + 0x40);
    mem().write<uint32_t>(at + 0x10, base + 0x50);
    mem().write<uint32_t>(at + 0x14, base + 0x20);
    mem().write<uint8_t>(at + 0x20 + 2, 2);
    mem().write<uint32_t>(at + 0x20 + 4, base + 0x60);
    mem().write<uint32_t>(at + 0x60, base + 0x100);
    mem().write<uint32_t>(at + 0x70, base + 0x200);
    caller.call(func_8007814C, at, base);
    EXPECT_EQ(mem().read<uint32_t>(at + 0x0C), base + 0x40 + d);
    EXPECT_EQ(mem().read<uint32_t>(at + 0x10), base + 0x50 + d);
    EXPECT_EQ(mem().read<uint32_t>(at + 0x14), at + 0x20);
    EXPECT_EQ(mem().read<uint32_t>(at + 0x24), at + 0x60);
    EXPECT_EQ(mem().read<uint32_t>(at + 0x60), at + 0x100);
    EXPECT_EQ(mem().read<uint32_t>(at + 0x70), at + 0x200);
}

TEST_F(SheetTest, QuadPartWritesFourVerticesAndTwoTriangles) {
    const int8_t corners[8] = {-8, -4, 8, -4, 8, 4, -8, 4};
    for (int i = 0; i < 8; i++) mem().write<int8_t>(kParts + 8 + i, corners[i]);
    caller.call(func_800782CC, kParts, kHolder, 2u, 1u);
    const uint32_t v = kScratchTop - 64;
    std::vector<Cmd> expect = {{0x0400103F, v}, {0xB1000204, 0x00000406}};
    EXPECT_EQ(commands(), expect);
    const int16_t st[4][2] = {{0, 0}, {16 << 5, 0}, {16 << 5, 8 << 5}, {0, 8 << 5}};
    for (int c = 0; c < 4; c++) {
        EXPECT_EQ(mem().read<int16_t>(v + 16 * c), corners[2 * c]) << c;
        EXPECT_EQ(mem().read<int16_t>(v + 16 * c + 2), corners[2 * c + 1]) << c;
        EXPECT_EQ(mem().read<int16_t>(v + 16 * c + 8), st[c][0]) << c;
        EXPECT_EQ(mem().read<int16_t>(v + 16 * c + 10), st[c][1]) << c;
    }
    const auto& load = neighbour(N::kTextureLoad).last_call();
    EXPECT_EQ(load.arg(4), 16u);
    EXPECT_EQ(load.arg(5), 8u);
    EXPECT_EQ(load.arg(6), 0u);
}

}  // namespace
}  // namespace draw_record_test
