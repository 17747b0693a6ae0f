// Row-shift distortion: loads per band, one rectangle per shifted row.
#include "draw_record_fixture.h"

namespace draw_record_test {
namespace {

constexpr uint32_t kTex = 0x80360000;

class RowShiftTest : public DrawRecordTest {
protected:
    // The edges are inclusive, so right 319 means 320 columns and bottom 13 with top 0 means 14
    // rows. The stored image width is fixed at 320 whatever window is asked for.
    void window_rec(float phase, float step, float amp, int32_t l, int32_t t, int32_t r, int32_t b) {
        put(kRecord, RowShiftRecord::phase, phase);
        put(kRecord, RowShiftRecord::step, step);
        put(kRecord, RowShiftRecord::amplitude, amp);
        put(kRecord, RowShiftRecord::texture, kTex);
        put(kRecord, RowShiftRecord::format, 0);
        put(kRecord, RowShiftRecord::width, 320);
        put(kRecord, RowShiftRecord::left, l);
        put(kRecord, RowShiftRecord::top, t);
        put(kRecord, RowShiftRecord::right, r);
        put(kRecord, RowShiftRecord::bottom, b);
    }
    // A band covers whole image rows starting at first_row, so it takes a width and a row count in
    // place of the four window edges.
    void band_rec(float phase, float step, float amp, int32_t first, int32_t width, int32_t rows) {
        put(kRecord, RowShiftRecord::phase, phase);
        put(kRecord, RowShiftRecord::step, step);
        put(kRecord, RowShiftRecord::amplitude, amp);
        put(kRecord, RowShiftRecord::first_row, first);
        put(kRecord, RowShiftRecord::texture, kTex);
        put(kRecord, RowShiftRecord::format, 0);
        put(kRecord, RowShiftRecord::width, width);
        put(kRecord, RowShiftRecord::rows, rows);
    }
};

// The combiner comes second here, while the whole-row routine writes it last and with a different
// 0xBA value. The two openings can't share one list.
const std::vector<Cmd> kWindowOpening = {{0xE7000000, 0},
                                         {0xFCFFFFFF, 0xFFFCFC7E},
                                         {0xBA000018, 0x00000C00},
                                         {0xB9000003, 0x0F0A4000},
                                         {0xB900031D, 0x0F0A4000}};

// Bottom 9 lies above top 10, so there are no rows, yet the opening and closing sync are still
// written. The second half has 14 rows but zero amplitude: the texture is loaded and no row is
// redrawn.
TEST_F(RowShiftTest, WindowOfNoRowsOrNoAmplitudeDrawsNoRectangles) {
    window_rec(0.3f, 0.2f, 5.0f, 0, 10, 319, 9);
    caller.call(row_shift_window_draw, kRecord, kHolder);
    auto expect = kWindowOpening;
    expect.push_back({0xE7000000, 0});
    EXPECT_EQ(commands(), expect);

    mem().write<uint32_t>(kHolder, kDlStart);
    window_rec(0.3f, 0.2f, 0.0f, 0, 0, 319, 13);
    caller.call(row_shift_window_draw, kRecord, kHolder);
    EXPECT_TRUE(with_opcode(0xE4).empty());
    // 320 columns: 640 bytes a row, six rows a load, so three bands for 14 rows.
    auto loads = with_opcode(0xF4);
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[0], (Cmd{0xF4000000, 0x07000000 | (319u << 2) << 12 | 5u << 2}));
    // The last band loads rows 12 to 17, a full six, although the window ends at row 13.
    EXPECT_EQ(loads[2], (Cmd{0xF4000000 | 12u << 2, 0x07000000 | (319u << 2) << 12 | 17u << 2}));
    EXPECT_EQ(with_opcode(0xFD).front(), (Cmd{0xFD100000 | 319, kTex}));
    // The tile's line length is 640 bytes / 8 = 80 words.
    EXPECT_EQ(with_opcode(0xF5).front(), (Cmd{0xF5100000 | 80u << 9, 0x07080200}));
}

// The loop repeats the routine's arithmetic: the phase grows by 0.5 a row and the shift is
// truncated to whole pixels. Phases 0, 0.5, 1 and 1.5 give shifts of 0, 1, 3 and 3, and a shift of
// 0 gets no rectangle.
TEST_F(RowShiftTest, WindowRowsShiftTheirTextureStart) {
    window_rec(0.0f, 0.5f, 4.0f, 8, 20, 71, 23);
    caller.call(row_shift_window_draw, kRecord, kHolder);
    auto rects = with_opcode(0xE4);
    auto halves = with_opcode(0xB4);
    std::vector<int32_t> rows;
    float p = 0.0f;
    for (int y = 20; y <= 23; y++, p += 0.5f) {
        // The cast truncates toward zero, so a shift smaller than one pixel either way counts as
        // none. Rounding here would change which rows are expected.
        int32_t d = static_cast<int32_t>(4.0f * host_fsin(p));
        if (d != 0) rows.push_back(y), rows.push_back(d);
    }
    ASSERT_EQ(rects.size() * 2, rows.size());
    for (size_t i = 0; i < rects.size(); i++) {
        uint32_t y = static_cast<uint32_t>(rows[2 * i]);
        int32_t d = rows[2 * i + 1];
        // The rectangle's right and bottom edges are exclusive, in quarter pixels: column 71
        // becomes 72 and row y becomes y + 1. The screen position stays put and just the texture
        // start moves, by d texels in units of 1/32.
        EXPECT_EQ(rects[i], (Cmd{0xE4000000 | (72u << 2) << 12 | ((y + 1) << 2), (8u << 2) << 12 | (y << 2)}));
        EXPECT_EQ(halves[i].w1, static_cast<uint32_t>((8 + d) << 5) << 16 | (y << 5));
    }
    EXPECT_EQ(rects.size(), 3u);  // the row at phase 0 is not redrawn
    EXPECT_EQ(commands().back(), (Cmd{0xE7000000, 0}));
}

// This routine keeps the fraction of the shift, in 1/32 texel, and subtracts it where the window
// routine adds whole pixels. At phase 1 the shift is 4 * sin(1) * 32 = 107 after truncation, so
// the texture starts at -107.
TEST_F(RowShiftTest, FullRowsShiftInThirtySecondsTheOtherWay) {
    band_rec(1.0f, 0.25f, 4.0f, 10, 64, 40);
    caller.call(row_shift_band_draw, kRecord, kHolder);
    std::vector<Cmd> opening = {{0xE7000000, 0},
                                {0xBA000018, 0x00000CF0},
                                {0xB9000003, 0x0F0A4000},
                                {0xB900031D, 0x0F0A4000},
                                {0xFCFFFFFF, 0xFFFCFC7E}};
    auto cmds = commands();
    EXPECT_EQ(std::vector<Cmd>(cmds.begin(), cmds.begin() + 5), opening);
    // 128 bytes a row: 32 rows a load, so bands of 32 and 8 rows.
    auto images = with_opcode(0xFD);
    ASSERT_EQ(images.size(), 2u);
    // Each load starts at its own image row: 10 for the first band and 10 + 32 = 42 for the
    // second, at 64 two-byte texels a row.
    EXPECT_EQ(images[0], (Cmd{0xFD100000, kTex + 64 * 10 * 2}));
    EXPECT_EQ(images[1], (Cmd{0xFD100000, kTex + 64 * 42 * 2}));
    auto blocks = with_opcode(0xF3);
    // The block lengths are texels less one: 64 * 32 - 1 = 2047 and 64 * 8 - 1 = 511. The step of
    // 128 is 2048 divided by the 16 words of a row.
    EXPECT_EQ(blocks[0], (Cmd{0xF3000000, 0x07000000 | 2047u << 12 | 128}));
    EXPECT_EQ(blocks[1], (Cmd{0xF3000000, 0x07000000 | 511u << 12 | 128}));
    // Each band sets a tile size twice, first from row 0 and then from its image row. The second
    // one, rows 10 to 41, lets the rectangles use the image row y as their texture row.
    auto sizes = with_opcode(0xF2);
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[0], (Cmd{0xF2000000, (63u << 2) << 12 | 31u << 2}));
    EXPECT_EQ(sizes[1], (Cmd{0xF2000000 | 10u << 2, (63u << 2) << 12 | 41u << 2}));
    auto rects = with_opcode(0xE4);
    auto halves = with_opcode(0xB4);
    ASSERT_EQ(rects.size(), 40u);  // |4 * sin| * 32 is at least 1 on every row here
    float p = 1.0f;
    for (uint32_t i = 0; i < 40; i++, p += 0.25f) {
        uint32_t y = 10 + i;
        int32_t d = static_cast<int32_t>(4.0f * host_fsin(p) * 32.0f);
        EXPECT_EQ(rects[i], (Cmd{0xE4000000 | (64u << 2) << 12 | ((y + 1) << 2), y << 2})) << i;
        EXPECT_EQ(halves[i].w1, static_cast<uint32_t>(-d) << 16 | (y << 5)) << i;
    }
}

// A row of 4096 texels takes 8192 bytes, twice the texture memory, so zero rows fit in a load. Six
// commands are the opening five and the closing sync. The window case keeps the stored width at
// 320, so its limit must come from the 4001 columns between its edges. The last case has a normal
// width but no rows.
TEST_F(RowShiftTest, RowsTooWideForOneLoadDrawNothingInsteadOfLooping) {
    band_rec(1.0f, 0.25f, 3.0f, 0, 4096, 10);
    caller.call(row_shift_band_draw, kRecord, kHolder);
    EXPECT_EQ(commands().size(), 6u);
    mem().write<uint32_t>(kHolder, kDlStart);
    window_rec(1.0f, 0.25f, 3.0f, 0, 0, 4000, 10);
    caller.call(row_shift_window_draw, kRecord, kHolder);
    EXPECT_EQ(commands().size(), 6u);
    mem().write<uint32_t>(kHolder, kDlStart);
    band_rec(1.0f, 0.25f, 3.0f, 0, 64, 0);
    caller.call(row_shift_band_draw, kRecord, kHolder);
    EXPECT_EQ(commands().size(), 6u);
}

}  // namespace
}  // namespace draw_record_test
