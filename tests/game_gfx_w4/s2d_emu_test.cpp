// The background library routines: copy-form completion, the emulation
// scissor, the band loads and the scaled background drawn with ordinary
// texture rectangles.
#include <unistd.h>

#include "fixture.h"

namespace gfx_w4_test {
namespace {

namespace B = W::bg;
namespace E = W::emu;

constexpr uint32_t kBg = 0x80300100;
constexpr uint32_t kImage = 0x80250000;
constexpr uint32_t kPtrs = 0x80300200;
constexpr uint32_t kLoadSyncW0 = 0xE6000000, kTileSyncW0 = 0xE8000000;
constexpr uint32_t kJunk = 0x5A5A5A5A;

// Calls the library routines on a background record and a list in console memory, then compares
// whole command lists, including words the routines leave unwritten.
class S2dEmuTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        reset_list();
    }
    // Second words of the syncs are left as the buffer held them.
    void reset_list() {
        // The pattern covers 0x400 bytes, room for 128 commands.
        for (uint32_t i = 0; i < 0x400; i += 4) mem().write<uint32_t>(kList + i, kJunk);
        mem().write<uint32_t>(kHolder, kList);
    }
    // Fills in by hand the state that guS2DEmuBgRect1Cyc otherwise prepares, so that the band
    // loaders can be tested alone.
    void state(uint16_t slice_w, uint16_t stride, int16_t split, uint16_t column, uint32_t top, int16_t height) {
        uint32_t s = E::kState;
        // The image width field is pixels less one and a pixel is two bytes: a stride of 128 gives
        // 63.
        mem().write<uint32_t>(s + E::kStTimg, 0xFD100000 | (stride / 2 - 1));
        mem().write<uint32_t>(s + E::kStTile, 0xF5100000 | slice_w << 9);
        mem().write<uint16_t>(s + E::kStSliceW, slice_w);
        mem().write<uint16_t>(s + E::kStStride, stride);
        mem().write<int16_t>(s + E::kStSplit, split);
        mem().write<uint16_t>(s + E::kStColumn, column);
        mem().write<uint32_t>(s + E::kStTop, top);
        mem().write<int16_t>(s + E::kStHeight, height);
    }
    // The five commands of a load at a TMEM address (tmemLoad_A).
    std::vector<Cmd> load_a(uint32_t image, uint32_t lines, uint32_t tmem, uint32_t width) {
        // The tile and image words are read from the state when the expectation is built, so the
        // state must be set before this is called, either by state() or by the background routine.
        auto b = load_b(image, lines, width);
        std::vector<Cmd> out{{kTileSyncW0, kJunk}, {mem().read<uint32_t>(E::kState + E::kStTile) | tmem, 0x07000000}};
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }
    std::vector<Cmd> load_b(uint32_t image, uint32_t lines, uint32_t width) {
        // Width is in 8-byte TMEM words and the corner in quarter texels. A word holds four 16-bit
        // texels, or 16 quarters, hence the shift by 16 where the field itself starts at bit 12.
        // For 30 lines the bottom is 30 * 4 - 1 = 119.
        return {{mem().read<uint32_t>(E::kState + E::kStTimg), image},
                {kLoadSyncW0, kJunk},
                {0xF4000000, 0x07000000 | (width - 1) << 16 | (lines * 4 - 1)}};
    }
    static void append(std::vector<Cmd>& to, const std::vector<Cmd>& more) { to.insert(to.end(), more.begin(), more.end()); }
};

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
    // Heights are in quarter lines. Case one: 320 bytes make 40 words, and a colour-indexed image
    // has half of TMEM, 256 words, so 6 lines fit: height 24, S-high 6 * 40 * 4 - 1 = 959, T-high
    // 2048 / 40 rounded up to 52, size 80 * 24 = 1920. Case three loads by tile and goes by the
    // frame width: 40 words plus one spare is 41, 512 / 41 gives 12 lines or 48, S-high is 41 * 16
    // - 1 = 655, and the row size still follows the image, 640 / 4 = 160.
    for (const Case& c : cases) {
        mem().write<uint16_t>(kBg + B::kImageW, c.image_w);
        mem().write<uint16_t>(kBg + B::kFrameW, c.frame_w);
        mem().write<uint16_t>(kBg + B::kLoad, c.load);
        mem().write<uint8_t>(kBg + B::kFmt, c.fmt);
        mem().write<uint8_t>(kBg + B::kSiz, c.siz);
        caller.call(guS2DInitBg, kBg);
        const uint32_t offs[] = {B::kTmemW, B::kTmemH, B::kTmemLoadSH, B::kTmemLoadTH, B::kTmemSizeW, B::kTmemSize};
        for (int i = 0; i < 6; i++) EXPECT_EQ(mem().read<uint16_t>(kBg + offs[i]), c.want[i]) << c.image_w << " " << i;
    }
}

TEST_F(S2dEmuTest, InitBgOfAnImageNarrowerThanATmemWordTraps) {
    // Three 16-bit pixels are 6 bytes, less than one 8-byte word, so the width in words comes to
    // zero and the division by it hits the break.
    mem().write<uint16_t>(kBg + B::kImageW, 3 * 4);
    mem().write<uint16_t>(kBg + B::kLoad, 0x0033);
    mem().write<uint8_t>(kBg + B::kFmt, 0);
    mem().write<uint8_t>(kBg + B::kSiz, 2);
    // A death test matches only what the child writes to standard error, so standard output is
    // redirected there first. This happens inside the statement and leaves the parent process
    // alone.
    EXPECT_DEATH(
        {
            dup2(2, 1);
            caller.call(guS2DInitBg, kBg);
        },
        "Encountered break at original vram");
}

TEST_F(S2dEmuTest, ScissorIsStoredInQuarterPixels) {
    // Any non-zero low byte is stored as 1, here from 7. The second call passes 0x100, whose low
    // byte is zero.
    caller.call(guS2DEmuSetScissor, 10u, 8u, 320u, 240u, 0x100u | 7u);
    EXPECT_EQ(mem().read<uint16_t>(E::kScissorUlx), 40);
    EXPECT_EQ(mem().read<uint16_t>(E::kScissorUly), 32);
    EXPECT_EQ(mem().read<uint16_t>(E::kScissorLrx), 1280);
    EXPECT_EQ(mem().read<uint16_t>(E::kScissorLry), 960);
    EXPECT_EQ(mem().read<uint8_t>(E::kScissorFlag), 1);
    caller.call(guS2DEmuSetScissor, 0u, 0u, 1u, 1u, 0x100u);
    EXPECT_EQ(mem().read<uint8_t>(E::kScissorFlag), 0) << "the flag is a byte";
}

TEST_F(S2dEmuTest, LoadCommandWords) {
    state(17, 128, 0, 0, kImage, 32);
    caller.call(tmemLoad_B, kHolder, kImage + 0x40, 30, 17);
    EXPECT_EQ(commands(), load_b(kImage + 0x40, 30, 17));
    reset_list();
    caller.call(tmemLoad_A, kHolder, kImage, 2, 34, 17);
    EXPECT_EQ(commands(), load_a(kImage, 2, 34, 17));
}

TEST_F(S2dEmuTest, BandLoadsAndTheirSplitAtTheBottom) {
    const uint32_t top = kImage, col = 0x10, stride = 640;
    struct Case {
        const char* name;
        // left counts the lines from the image pointer to the bottom of the 240-line image. A band
        // loads lines + extra rows but advances by lines alone, and past the bottom it goes on
        // from the top. With 5 left, 11 rows split into 5 and 6, the pointer ends on row 5 and 235
        // lines remain.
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
        // The pointer and the count of lines left are passed by address and updated in place for
        // the next band.
        mem().write<uint32_t>(kPtrs, c.image);
        mem().write<int16_t>(kPtrs + 4, c.left);
        caller.call(tmemLoad, kHolder, kPtrs, kPtrs + 4, c.lines, c.extra);
        std::vector<Cmd> want;
        std::string name = c.name;
        if (name == "whole band" || name == "band ending on the last line") {
            // Without a split the load uses the TMEM address already in the tile, so no tile
            // command is expected.
            want = load_b(c.image, c.lines + c.extra, 80);
        } else if (name == "odd split") {
            // The second part starts on TMEM row 5: loaded from one row
            // earlier, before the first part rewrites row 4.
            append(want, load_a(top + col - stride, 7, 4 * 80, 80));
            append(want, load_a(c.image, 5, 0, 80));
        } else if (name == "even split") {
            append(want, load_a(c.image, 4, 0, 80));
            append(want, load_a(top + col, 7, 4 * 80, 80));
        } else {
            // The split flag takes one line off the first part, 1 - 1 = 0, so only its tile
            // command is left and all 11 rows come from the top of the image.
            want.push_back({mem().read<uint32_t>(E::kState + E::kStTile), 0x07000000});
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
    void SetUp() override {
        S2dEmuTest::SetUp();
        // Offset 4 is halfword 2 and offset 0 is halfword 0, matching the kSiz of 2 and kFmt of 0
        // set below. A test that changes either needs other table entries filled.
        mem().write<uint16_t>(E::kTableA + 4, 127);
        mem().write<uint16_t>(E::kTableD + 4, 128);
        mem().write<uint16_t>(E::kTableT + 0, 512);
        caller.call(guS2DEmuSetScissor, 0u, 0u, 320u, 240u, 0u);
        mem().write<uint16_t>(kBg + B::kImageX, 0);
        mem().write<uint16_t>(kBg + B::kImageW, 64 * 4);
        mem().write<int16_t>(kBg + B::kFrameX, 0);
        mem().write<uint16_t>(kBg + B::kFrameW, 64 * 4);
        mem().write<uint16_t>(kBg + B::kImageY, 0);
        mem().write<uint16_t>(kBg + B::kImageH, 32 * 4);
        mem().write<int16_t>(kBg + B::kFrameY, 0);
        mem().write<uint16_t>(kBg + B::kFrameH, 32 * 4);
        mem().write<uint32_t>(kBg + B::kImagePtr, kImage);
        mem().write<uint8_t>(kBg + B::kFmt, 0);
        mem().write<uint8_t>(kBg + B::kSiz, 2);
        mem().write<uint16_t>(kBg + B::kPal, 3);
        mem().write<uint16_t>(kBg + B::kFlip, 0);
        // Scales have ten fraction bits, so 1024 is one image pixel per screen pixel.
        mem().write<uint16_t>(kBg + B::kScaleW, 1024);
        mem().write<uint16_t>(kBg + B::kScaleH, 1024);
        mem().write<int32_t>(kBg + B::kYOrigin, 0);
    }
    std::vector<Cmd> tiles() {
        // Tile 7 is used for loading and tile 0 for drawing, the latter with palette 3 from the
        // record. 0x2200 is the 17-word line length shifted left by 9.
        return {{0xF5102200, 0x07000000}, {0xF5102200, 3u << 20 | 0x0007C1F0}, {0xF2000000, 0}};
    }
    static std::vector<Cmd> rect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, uint32_t s, uint32_t t) {
        // Corners are in quarter pixels, s and t in 1/32 texel, and the steps in 1/1024 texel per
        // pixel.
        return {{0xE4000000 | lrx << 12 | lry, ulx << 12 | uly}, {0xB4000000, s << 16 | t}, {0xB3000000, 0x04000400}};
    }
};

TEST_F(BgRectTest, OneToOneBackgroundInTwoBands) {
    caller.call(guS2DEmuBgRect1Cyc, kHolder, kBg);
    EXPECT_EQ(mem().read<uint32_t>(E::kState + E::kStTimg), 0xFD100000u | 63);
    EXPECT_EQ(mem().read<uint32_t>(E::kState + E::kStTile), 0xF5100000u | 17 << 9);
    EXPECT_EQ(mem().read<uint16_t>(E::kState + E::kStSliceW), 17);
    EXPECT_EQ(mem().read<uint16_t>(E::kState + E::kStStride), 128);
    EXPECT_EQ(mem().read<int16_t>(E::kState + E::kStSplit), 0);
    EXPECT_EQ(mem().read<uint16_t>(E::kState + E::kStColumn), 0);
    EXPECT_EQ(mem().read<uint32_t>(E::kState + E::kStTop), kImage);
    EXPECT_EQ(mem().read<int16_t>(E::kState + E::kStHeight), 32);

    // The frame stops one unit short of the image: 63 x 31 pixels. A band
    // holds 30 lines (512 TMEM words / 17 per line).
    std::vector<Cmd> want = tiles();
    append(want, load_b(kImage, 30, 17));
    want.push_back({0xE7000000, kJunk});
    append(want, rect(0, 0, 252, 120, 0, 0));
    append(want, load_a(kImage + 30 * 128, 2, 0, 17));
    append(want, load_a(kImage, 28, 2 * 17, 17));
    want.push_back({0xE7000000, kJunk});
    append(want, rect(0, 120, 252, 124, 0, 0));
    EXPECT_EQ(commands(), want);
}

TEST_F(BgRectTest, ScissorClipsTheFrameAndMovesTheImageStart) {
    caller.call(guS2DEmuSetScissor, 10u, 8u, 40u, 20u, 0u);
    caller.call(guS2DEmuBgRect1Cyc, kHolder, kBg);
    EXPECT_EQ(mem().read<uint16_t>(E::kState + E::kStColumn), 16) << "10 pixels in: two TMEM words";
    std::vector<Cmd> want = tiles();
    // The scissor's top moves the start down 8 lines, leaving 24 above the bottom. The other 6 of
    // the 30-line band come from the top and go to TMEM row 24.
    append(want, load_a(kImage + 8 * 128 + 16, 24, 0, 17));
    append(want, load_a(kImage + 16, 6, 24 * 17, 17));
    want.push_back({0xE7000000, kJunk});
    // Ten pixels are 20 bytes; the column covers 16, and the remaining 4 bytes are two texels, so
    // s is 2 * 32 = 64.
    append(want, rect(40, 32, 160, 80, 64, 0));
    EXPECT_EQ(commands(), want);
}

TEST_F(BgRectTest, DoubledHeightFeedsTwoScreenLinesPerImageLine) {
    mem().write<uint16_t>(kBg + B::kFrameH, 40 * 4);
    mem().write<uint16_t>(kBg + B::kScaleH, 512);
    caller.call(guS2DEmuBgRect1Cyc, kHolder, kBg);
    auto got = rects(commands());
    ASSERT_EQ(got.size(), 1u) << "40 screen lines sample 20 image lines: one band";
    // The full 160 = 40 * 4 is drawn: 20 sampled lines are well within the 32-line image, so the
    // height is not shortened, while the width still stops at 63 pixels.
    EXPECT_EQ(got[0].w0, 0xE4000000u | 252 << 12 | 160);
    EXPECT_EQ(got[0].steps, 0x04000200u);
}

TEST_F(BgRectTest, BackgroundOutsideTheScissorWritesNothing) {
    // The frame starts at pixel 400, right of the scissor edge at 320, so not even the tile set-up
    // is written.
    mem().write<int16_t>(kBg + B::kFrameX, 400 * 4);
    caller.call(guS2DEmuBgRect1Cyc, kHolder, kBg);
    EXPECT_EQ(count(), 0u);
}

}  // namespace
}  // namespace gfx_w4_test
