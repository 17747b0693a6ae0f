// The background library routines: copy-form completion, the emulation
// scissor, the band loads and the scaled background drawn with ordinary
// texture rectangles.
#include <unistd.h>

#include "picture_fixture.h"

namespace picture_test {
namespace {

constexpr uint32_t kBg = 0x80300100;
constexpr uint32_t kImage = 0x80250000;
constexpr uint32_t kPtrs = 0x80300200;
constexpr uint32_t kLoadSyncW0 = 0xE6000000, kTileSyncW0 = 0xE8000000;
// Any value that no command writes will do. Finding it in a sync's second word shows that the
// routine stored just the first word.
constexpr uint32_t kJunk = 0x5A5A5A5A;

class S2dEmuTest : public PictureTest {
protected:
    // The base set-up runs first; reset_list then fills the buffer with the marker before a
    // routine can write to it.
    void SetUp() override {
        PictureTest::SetUp();
        reset_list();
    }
    // Second words of the syncs are left as the buffer held them.
    void reset_list() {
        for (uint32_t i = 0; i < 0x400; i += 4) mem().write<uint32_t>(kList + i, kJunk);
        mem().write<uint32_t>(kHolder, kList);
    }
    // Sets by hand the state that the band loaders read, so they can be tested without drawing a
    // background first. The image width field is the stride in 16-bit texels less one, and slice_w
    // is the tile's line length in 8-byte words.
    void state(uint16_t slice_w, uint16_t stride, int16_t split, uint16_t column, uint32_t top, int16_t height) {
        put(S2dEmuState::kAddress, S2dEmuState::timg, 0xFD100000 | (stride / 2 - 1));
        put(S2dEmuState::kAddress, S2dEmuState::tile, 0xF5100000 | slice_w << 9);
        put(S2dEmuState::kAddress, S2dEmuState::slice_w, slice_w);
        put(S2dEmuState::kAddress, S2dEmuState::stride, stride);
        put(S2dEmuState::kAddress, S2dEmuState::split, split);
        put(S2dEmuState::kAddress, S2dEmuState::column, column);
        put(S2dEmuState::kAddress, S2dEmuState::top, top);
        put(S2dEmuState::kAddress, S2dEmuState::height, height);
    }
    // The five commands of a load at a TMEM address (tmemLoad_A).
    std::vector<Cmd> load_a(uint32_t image, uint32_t lines, uint32_t tmem, uint32_t width) {
        auto b = load_b(image, lines, width);
        std::vector<Cmd> out{{kTileSyncW0, kJunk}, {get(S2dEmuState::kAddress, S2dEmuState::tile) | tmem, 0x07000000}};
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }
    std::vector<Cmd> load_b(uint32_t image, uint32_t lines, uint32_t width) {
        return {{get(S2dEmuState::kAddress, S2dEmuState::timg), image},
                {kLoadSyncW0, kJunk},
                {0xF4000000, 0x07000000 | (width - 1) << 16 | (lines * 4 - 1)}};
    }
    static void append(std::vector<Cmd>& to, const std::vector<Cmd>& more) {
        to.insert(to.end(), more.begin(), more.end());
    }
};

// In the first case 320 one-byte texels fill 40 words. The indexed format leaves 2048 bytes for
// texels, so 6 rows fit, stored as 24 quarter lines; 960 16-bit texels give 959, and 2048 / 40
// rounds up to 52. The third case loads tiles from a 160-pixel frame: 40 words plus one spare make
// 41, and 512 / 41 gives 12 rows, while the bytes to advance follow the full image, 640 * 12 =
// 7680.
TEST_F(S2dEmuTest, InitBgForLoadBlockAndLoadTileImages) {
    struct Case {
        uint16_t load;
        uint8_t fmt, siz;
        uint16_t image_w, frame_w;
        uint16_t want[6];  // TMEM width, height, S-high, T-high, size per row, size
    } cases[] = {
        {0x0033, 2, 1, 320 * 4, 0, {40, 24, 959, 52, 80, 1920}},
        {0x0033, 0, 2, 64 * 4, 0, {16, 128, 2047, 128, 32, 4096}},
        {0xFFF4, 0, 2, 320 * 4, 160 * 4, {41, 48, 655, 47, 160, 7680}},
    };
    for (const Case& c : cases) {
        put(kBg, UObjScaleBg::image_w, c.image_w);
        put(kBg, UObjScaleBg::frame_w, c.frame_w);
        put(kBg, UObjScaleBg::image_load, c.load);
        put(kBg, UObjScaleBg::image_fmt, c.fmt);
        put(kBg, UObjScaleBg::image_siz, c.siz);
        caller.call(guS2DInitBg, kBg);
        // The order must match the columns of want, since the two are compared by index.
        const Field<uint16_t> fields[] = {UObjScaleBg::tmem_w,       UObjScaleBg::tmem_h,
                                          UObjScaleBg::tmem_load_sh, UObjScaleBg::tmem_load_th,
                                          UObjScaleBg::tmem_size_w,  UObjScaleBg::tmem_size};
        for (int i = 0; i < 6; i++) EXPECT_EQ(get(kBg, fields[i]), c.want[i]) << c.image_w << " " << i;
    }
}

// Three 16-bit texels are 6 bytes, which is zero whole words, and the routine then divides by that
// width.
TEST_F(S2dEmuTest, InitBgOfAnImageNarrowerThanATmemWordTraps) {
    put(kBg, UObjScaleBg::image_w, 3 * 4);
    put(kBg, UObjScaleBg::image_load, 0x0033);
    put(kBg, UObjScaleBg::image_fmt, 0);
    put(kBg, UObjScaleBg::image_siz, 2);
    // The death check matches text on standard error, so standard output is redirected there
    // first. This happens inside the child process and leaves the test's own output alone.
    EXPECT_DEATH(
        {
            dup2(2, 1);
            caller.call(guS2DInitBg, kBg);
        },
        "Encountered break at original vram");
}

TEST_F(S2dEmuTest, ScissorIsStoredInQuarterPixels) {
    // Just the low byte of the last argument counts, and it is stored as 0 or 1: 0x107 gives 1,
    // while 0x100 below gives 0.
    caller.call(guS2DEmuSetScissor, 10u, 8u, 320u, 240u, 0x100u | 7u);
    EXPECT_EQ(get(S2dEmu::scissor_ulx), 40);
    EXPECT_EQ(get(S2dEmu::scissor_uly), 32);
    EXPECT_EQ(get(S2dEmu::scissor_lrx), 1280);
    EXPECT_EQ(get(S2dEmu::scissor_lry), 960);
    EXPECT_EQ(get(S2dEmu::scissor_flag), 1);
    caller.call(guS2DEmuSetScissor, 0u, 0u, 1u, 1u, 0x100u);
    EXPECT_EQ(get(S2dEmu::scissor_flag), 0) << "the flag is a byte";
}

// The shorter form starts at the image command and relies on a tile already set. The longer one
// adds a tile sync and a tile command whose low bits hold the texture memory address, here 34, two
// lines of 17 words.
TEST_F(S2dEmuTest, LoadCommandWords) {
    state(17, 128, 0, 0, kImage, 32);
    caller.call(tmemLoad_B, kHolder, kImage + 0x40, 30, 17);
    EXPECT_EQ(commands(), load_b(kImage + 0x40, 30, 17));
    reset_list();
    caller.call(tmemLoad_A, kHolder, kImage, 2, 34, 17);
    EXPECT_EQ(commands(), load_a(kImage, 2, 34, 17));
}

// The image wraps from its last line to its top. The routine loads lines + extra lines but moves
// on by lines alone, so the extra line is loaded again with the next band. With 5 lines left, 11
// are loaded as 5 + 6, and the count left becomes 5 - 10 + 240 = 235.
TEST_F(S2dEmuTest, BandLoadsAndTheirSplitAtTheBottom) {
    const uint32_t top = kImage, col = 0x10, stride = 640;
    struct Case {
        const char* name;
        int16_t left, split, lines, extra;
        uint32_t image;
        int16_t want_left;
        uint32_t want_image;
    } cases[] = {
        {"whole band", 100, 0, 10, 1, top + 140 * stride + col, 90, top + 150 * stride + col},
        {"band ending on the last line", 10, 0, 10, 0, top + 230 * stride + col, 240, top + col},
        {"odd split", 5, 0, 10, 1, top + 235 * stride + col, 235, top + 5 * stride + col},
        {"even split", 4, 0, 10, 1, top + 236 * stride + col, 234, top + 6 * stride + col},
        {"split flag leaves the first part empty", 1, 1, 10, 1, top + 239 * stride + col, 231, top + 9 * stride + col},
    };
    for (const Case& c : cases) {
        reset_list();
        state(80, stride, c.split, col, top, 240);
        mem().write<uint32_t>(kPtrs, c.image);
        // The image pointer and the lines left are passed by address and updated in place, which
        // is why both are read back at the end.
        mem().write<int16_t>(kPtrs + 4, c.left);
        caller.call(tmemLoad, kHolder, kPtrs, kPtrs + 4, c.lines, c.extra);
        std::vector<Cmd> want;
        std::string name = c.name;
        // The case names choose the expected commands. A renamed or new case that matches none of
        // them falls to the last branch, which expects the split-flag form.
        if (name == "whole band" || name == "band ending on the last line") {
            want = load_b(c.image, c.lines + c.extra, 80);
        } else if (name == "odd split") {
            // The second part starts on TMEM row 5: loaded from one row
            // earlier, before the first part rewrites row 4.
            append(want, load_a(top + col - stride, 7, 4 * 80, 80));
            // The first part is loaded second on purpose, so that its fifth line replaces the
            // surplus line that the other load left on row 4.
            append(want, load_a(c.image, 5, 0, 80));
        } else if (name == "even split") {
            // Four lines end on an even row, so the parts load in image order: 4 lines, then the
            // other 7 from the top into words 320 onward.
            append(want, load_a(c.image, 4, 0, 80));
            append(want, load_a(top + col, 7, 4 * 80, 80));
        } else {
            // The split flag takes one line off the first part, and 1 - 1 leaves none. A lone tile
            // command remains of it, and all 11 lines come from the top of the image.
            want.push_back({get(S2dEmuState::kAddress, S2dEmuState::tile), 0x07000000});
            append(want, load_a(top + col, 11, 0, 80));
        }
        EXPECT_EQ(commands(), want) << c.name;
        EXPECT_EQ(mem().read<int16_t>(kPtrs + 4), c.want_left) << c.name;
        EXPECT_EQ(mem().read<uint32_t>(kPtrs), c.want_image) << c.name;
    }
}

// A 64 x 32 16-bit RGBA background drawn one to one.
class BgRectTest : public S2dEmuTest {
protected:
    // Slots 2 of the slice tables and 0 of the room table match the image size and format set
    // below. The scissor is opened to the full screen, positions and sizes are in quarter pixels,
    // and a scale of 1024 is one to one.
    void SetUp() override {
        S2dEmuTest::SetUp();
        put(S2dEmu::slice_add[2], 127);
        put(S2dEmu::slice_div[2], 128);
        put(S2dEmu::tmem_room[0], 512);
        caller.call(guS2DEmuSetScissor, 0u, 0u, 320u, 240u, 0u);
        put(kBg, UObjScaleBg::image_x, 0);
        put(kBg, UObjScaleBg::image_w, 64 * 4);
        put(kBg, UObjScaleBg::frame_x, 0);
        put(kBg, UObjScaleBg::frame_w, 64 * 4);
        put(kBg, UObjScaleBg::image_y, 0);
        put(kBg, UObjScaleBg::image_h, 32 * 4);
        put(kBg, UObjScaleBg::frame_y, 0);
        put(kBg, UObjScaleBg::frame_h, 32 * 4);
        put(kBg, UObjScaleBg::image_ptr, kImage);
        put(kBg, UObjScaleBg::image_fmt, 0);
        put(kBg, UObjScaleBg::image_siz, 2);
        put(kBg, UObjScaleBg::image_pal, 3);
        put(kBg, UObjScaleBg::image_flip, 0);
        put(kBg, UObjScaleBg::scale_w, 1024);
        put(kBg, UObjScaleBg::scale_h, 1024);
        put(kBg, UObjScaleBg::image_y_orig, 0);
    }
    // The commands that open a drawing: the load tile, the drawing tile with palette 3, and its
    // size. Both tiles have a line of 17 words, since 17 << 9 is 0x2200.
    std::vector<Cmd> tiles() {
        return {{0xF5102200, 0x07000000}, {0xF5102200, 3u << 20 | 0x0007C1F0}, {0xF2000000, 0}};
    }
    // Corners are in quarter pixels and s and t in 1/32 texel. The steps of 0x0400 in both
    // directions advance one texel per pixel.
    static std::vector<Cmd> rect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, uint32_t s, uint32_t t) {
        return {{0xE4000000 | lrx << 12 | lry, ulx << 12 | uly}, {0xB4000000, s << 16 | t}, {0xB3000000, 0x04000400}};
    }
};

TEST_F(BgRectTest, OneToOneBackgroundInTwoBands) {
    caller.call(guS2DEmuBgRect1Cyc, kHolder, kBg);
    EXPECT_EQ(get(S2dEmuState::kAddress, S2dEmuState::timg), 0xFD100000u | 63);
    EXPECT_EQ(get(S2dEmuState::kAddress, S2dEmuState::tile), 0xF5100000u | 17 << 9);
    EXPECT_EQ(get(S2dEmuState::kAddress, S2dEmuState::slice_w), 17);
    EXPECT_EQ(get(S2dEmuState::kAddress, S2dEmuState::stride), 128);
    EXPECT_EQ(get(S2dEmuState::kAddress, S2dEmuState::split), 0);
    EXPECT_EQ(get(S2dEmuState::kAddress, S2dEmuState::column), 0);
    EXPECT_EQ(get(S2dEmuState::kAddress, S2dEmuState::top), kImage);
    EXPECT_EQ(get(S2dEmuState::kAddress, S2dEmuState::height), 32);

    // The frame stops one unit short of the image: 63 x 31 pixels. A band
    // holds 30 lines (512 TMEM words / 17 per line).
    std::vector<Cmd> want = tiles();
    append(want, load_b(kImage, 30, 17));
    want.push_back({0xE7000000, kJunk});
    append(want, rect(0, 0, 252, 120, 0, 0));
    // One screen line is left, but a full band of 30 lines is loaded all the same: rows 30 and 31,
    // then 28 rows from the top placed after two lines of 17 words.
    append(want, load_a(kImage + 30 * 128, 2, 0, 17));
    append(want, load_a(kImage, 28, 2 * 17, 17));
    want.push_back({0xE7000000, kJunk});
    append(want, rect(0, 120, 252, 124, 0, 0));
    EXPECT_EQ(commands(), want);
}

// Ten pixels are 20 bytes, and loads start on whole words, so the column is 16 bytes, or 8 pixels.
// The other 2 pixels go into the rectangle's s, 2 * 32 = 64. From row 8 there are 24 rows to the
// bottom, and 6 from the top complete the band of 30.
TEST_F(BgRectTest, ScissorClipsTheFrameAndMovesTheImageStart) {
    caller.call(guS2DEmuSetScissor, 10u, 8u, 40u, 20u, 0u);
    caller.call(guS2DEmuBgRect1Cyc, kHolder, kBg);
    EXPECT_EQ(get(S2dEmuState::kAddress, S2dEmuState::column), 16) << "10 pixels in: two TMEM words";
    std::vector<Cmd> want = tiles();
    append(want, load_a(kImage + 8 * 128 + 16, 24, 0, 17));
    append(want, load_a(kImage + 16, 6, 24 * 17, 17));
    want.push_back({0xE7000000, kJunk});
    append(want, rect(40, 32, 160, 80, 64, 0));
    EXPECT_EQ(commands(), want);
}

// Half the vertical step, 0x0200, makes 40 screen lines use 20 image lines, under the 30 that fit
// in a band. The sampled lines stay inside the image, so the bottom edge is the full 40 * 4 = 160.
TEST_F(BgRectTest, DoubledHeightFeedsTwoScreenLinesPerImageLine) {
    put(kBg, UObjScaleBg::frame_h, 40 * 4);
    put(kBg, UObjScaleBg::scale_h, 512);
    caller.call(guS2DEmuBgRect1Cyc, kHolder, kBg);
    auto got = rects(commands());
    ASSERT_EQ(got.size(), 1u) << "40 screen lines sample 20 image lines: one band";
    EXPECT_EQ(got[0].w0, 0xE4000000u | 252 << 12 | 160);
    EXPECT_EQ(got[0].steps, 0x04000200u);
}

// The frame starts at x 400, past the scissor's right edge of 320, so even the opening tile
// commands are left out.
TEST_F(BgRectTest, BackgroundOutsideTheScissorWritesNothing) {
    put(kBg, UObjScaleBg::frame_x, 400 * 4);
    caller.call(guS2DEmuBgRect1Cyc, kHolder, kBg);
    EXPECT_EQ(count(), 0u);
}

}  // namespace
}  // namespace picture_test
