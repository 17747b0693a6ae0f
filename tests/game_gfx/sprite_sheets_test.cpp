// Sprite sheets: screen and matrix frames, relocation and the quad part.
#include "draw_record_fixture.h"

namespace draw_record_test {
namespace {

constexpr uint32_t kSheet = 0x80300100, kFrames = 0x80300200, kParts = 0x80300300;

// A sheet of two frames that share one part array. The part count decides what is drawn, so frame
// 0 draws no part although its pointer is set.
class SheetTest : public DrawRecordTest {
protected:
    void SetUp() override {
        DrawRecordTest::SetUp();
        put(kSheet, SpriteSheet::format, 2);
        put(kSheet, SpriteSheet::size, 1);
        put(kSheet, SpriteSheet::frame_count, 2);
        put(kSheet, SpriteSheet::mode, 0x77);
        put(kSheet, SpriteSheet::palette, 0x80300400);
        put(kSheet, SpriteSheet::extra, 0x80300500);
        put(kSheet, SpriteSheet::frames, kFrames);
        // Frame 0: no parts; frame 1: one 16 x 8 part at offsets (-8, 4).
        put(kFrames, SheetFrame::parts, kParts);
        put(kFrames + SheetFrame::kSize, SheetFrame::part_count, 1);
        put(kFrames + SheetFrame::kSize, SheetFrame::parts, kParts);
        put(kParts, SheetPart::texture, 0x80300600);
        put(kParts, SheetPart::width, 16);
        put(kParts, SheetPart::height, 8);
        put(kParts, SheetPart::offset_x, -8);
        put(kParts, SheetPart::offset_y, 4);
    }
};

TEST_F(SheetTest, ScreenFrameCentresEachPartAtItsScaledOffset) {
    caller.call(sheet_screen_record_init, kRecord, kSheet);
    EXPECT_EQ(get(kRecord, Draw2DRecord::kind), 6);
    EXPECT_EQ(get(kRecord, Draw2DRecord::draw), 0x80078A40u);
    put(kRecord, SheetScreenRecord::frame, 1);
    put(kRecord, SheetScreenRecord::x, 100.7f);
    put(kRecord, SheetScreenRecord::y, 50.0f);
    put(kRecord, SheetScreenRecord::scale_x, 2.0f);
    put(kRecord, SheetScreenRecord::scale_y, 2.0f);
    put(kRecord, SheetScreenRecord::list, 0x803B0000);
    caller.call(sheet_screen_record_draw, kRecord, kHolder);
    // Centre (84, 58), half extents 15 and 7: quarter pixels 276..396, 204..260.
    std::vector<Cmd> expect = {{0xE7000000, 0},          {0xFA000000, 0xFFFFFFFF},
                               {0xFB000000, 0x01010101}, {0x06000000, 0x803B0000},
                               {0x06000000, 0x803B0000}, {0xE4000000 | 396 << 12 | 260, 276 << 12 | 204},
                               {0xB4000000, 0},          {0xB3000000, 512u << 16 | 512}};
    // The centre is 100 - 8 * 2 = 84 and 50 + 4 * 2 = 58, the fraction of 100.7 being dropped.
    // Half of 16 * 2 is 16, less 1 gives 15, so x runs from 69 to 99, or 276 to 396 in quarter
    // pixels. The texture step is 1024 / 2 = 512, because a doubled part spreads each texel over
    // two pixels.
    EXPECT_EQ(commands(), expect);
    // The screen path leaves reopen at 1; the matrix path in the next test leaves it at 0.
    EXPECT_EQ(get(FrameBuild::reopen), 1u);
    const auto& pal = neighbour(frame_build::kPaletteLoad).last_call();
    EXPECT_EQ(pal.arg(1), 2u);
    EXPECT_EQ(pal.arg(2), 1u);
    EXPECT_EQ(pal.arg(3), 0x80300400u);
    EXPECT_EQ(neighbour(frame_build::kTextureLoad).last_call().arg(1), 0x80300600u);

    // Frame 0 has no parts: nothing past the lists.
    mem().write<uint32_t>(kHolder, kDlStart);
    put(kRecord, SheetScreenRecord::frame, 0);
    // With a null list both 0x06 commands drop out as well, which leaves the three opening ones.
    put(kRecord, SheetScreenRecord::list, 0);
    caller.call(sheet_screen_record_draw, kRecord, kHolder);
    EXPECT_EQ(commands().size(), 3u);
}

TEST_F(SheetTest, MatrixFramePlacesObjectRectanglesAroundTheOrigin) {
    // The corner is the offset less half the size: -8 - 16 / 2 = -16 and -4 - 8 / 2 = -8. With the
    // offset of 4 from the set-up, y would be 0.
    put(kParts, SheetPart::offset_y, -4);
    caller.call(sheet_matrix_record_init, kRecord, kSheet, 0x80380000u);
    EXPECT_EQ(get(kRecord, Draw2DRecord::kind), 7);
    put(kRecord, SheetMatrixRecord::frame, 1);
    caller.call(sheet_matrix_record_draw, kRecord, kHolder);
    std::vector<Cmd> expect = {
        {0xE7000000, 0}, {0xFA000000, 0xFFFFFFFF}, {0xFB000000, 0x01010101}, {0x01020040, 0x80380000}};
    EXPECT_EQ(commands(), expect);
    const auto& r = neighbour(frame_build::kObjRectangle).last_call();
    EXPECT_EQ(r.arg(1), 0x80300600u);
    EXPECT_EQ(static_cast<int32_t>(r.arg(6)), -16);
    EXPECT_EQ(static_cast<int32_t>(r.arg(7)), -8);
    EXPECT_EQ(get(FrameBuild::reopen), 0u);
}

TEST_F(SheetTest, RelocationShiftsEveryPointerByTheLoadDistance) {
    // The second argument is the address the sheet was built for, so each pointer moves by
    // +0x50000. The frames pointer then leads to memory where this test put no frames; the
    // pointers inside frames are checked in the next test.
    caller.call(sprite_sheet_relocate_entry, kSheet, kSheet - 0x50000);
    EXPECT_EQ(get(kSheet, SpriteSheet::palette), 0x80350400u);
    EXPECT_EQ(get(kSheet, SpriteSheet::extra), 0x80350500u);
    EXPECT_EQ(get(kSheet, SpriteSheet::frames), kFrames + 0x50000);
}

TEST_F(DrawRecordTest, RelocationOfASheetMovedWhole) {
    // Built for 0x80300000, loaded at 0x80350000.
    const uint32_t base = 0x80300000, at = 0x80350000, d = at - base;
    // The records lie at the loaded address while the pointers in them still name the built one.
    // The sheet's frames pointer must be shifted before the frames are walked, and a frame's parts
    // pointer before its parts, as this test puts no records at the old addresses.
    put(at, SpriteSheet::frame_count, 1);
    put(at, SpriteSheet::palette, base + 0x40);
    put(at, SpriteSheet::extra, base + 0x50);
    put(at, SpriteSheet::frames, base + 0x20);
    put(at + 0x20, SheetFrame::part_count, 2);
    put(at + 0x20, SheetFrame::parts, base + 0x60);
    put(at + 0x60, SheetPart::texture, base + 0x100);
    put(at + 0x60 + SheetPart::kSize, SheetPart::texture, base + 0x200);
    caller.call(sprite_sheet_relocate_entry, at, base);
    EXPECT_EQ(get(at, SpriteSheet::palette), base + 0x40 + d);
    EXPECT_EQ(get(at, SpriteSheet::extra), base + 0x50 + d);
    EXPECT_EQ(get(at, SpriteSheet::frames), at + 0x20);
    EXPECT_EQ(get(at + 0x20, SheetFrame::parts), at + 0x60);
    EXPECT_EQ(get(at + 0x60, SheetPart::texture), at + 0x100);
    EXPECT_EQ(get(at + 0x60 + SheetPart::kSize, SheetPart::texture), at + 0x200);
}

TEST_F(SheetTest, QuadPartWritesFourVerticesAndTwoTriangles) {
    const int8_t corners[8] = {-8, -4, 8, -4, 8, 4, -8, 4};
    for (uint32_t i = 0; i < 8; i++) put(kParts, SheetPart::corners[i], corners[i]);
    caller.call(sheet_part_draw_quad, kParts, kHolder, 2u, 1u);
    const uint32_t v = kScratchTop - 64;
    // Four vertices of 16 bytes take 64 bytes of scratch: (4 << 10) | 63 = 0x103F. The second
    // command holds two triangles with doubled indices, 0, 1, 2 and 0, 2, 3, which share a
    // diagonal.
    std::vector<Cmd> expect = {{0x0400103F, v}, {0xB1000204, 0x00000406}};
    EXPECT_EQ(commands(), expect);
    // Texture coordinates have 5 fraction bits, so the 16 x 8 part ends at 512 and 256.
    const int16_t st[4][2] = {{0, 0}, {16 << 5, 0}, {16 << 5, 8 << 5}, {0, 8 << 5}};
    for (int c = 0; c < 4; c++) {
        EXPECT_EQ(get(v + Vtx::kSize * c, Vtx::x), corners[2 * c]) << c;
        EXPECT_EQ(get(v + Vtx::kSize * c, Vtx::y), corners[2 * c + 1]) << c;
        EXPECT_EQ(get(v + Vtx::kSize * c, Vtx::s), st[c][0]) << c;
        EXPECT_EQ(get(v + Vtx::kSize * c, Vtx::t), st[c][1]) << c;
    }
    const auto& load = neighbour(frame_build::kTextureLoad).last_call();
    EXPECT_EQ(load.arg(4), 16u);
    EXPECT_EQ(load.arg(5), 8u);
    EXPECT_EQ(load.arg(6), 0u);
}

}  // namespace
}  // namespace draw_record_test
