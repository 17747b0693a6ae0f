// Sprite-image records with their derived S2DEX records, and the scroll and
// wrap arithmetic of layers.
#include "picture_fixture.h"

namespace picture_test {
namespace {

constexpr uint32_t kStrips = 0x80320000;
constexpr uint32_t kPalTxtr = 0x80330000;
constexpr uint32_t kOut = 0x80340000;

// Each strip takes 48 bytes, a 24-byte texture record and then a 24-byte sprite record; the sprite
// of strip 1 begins at kStrips + 72.
class ImageRecordTest : public PictureTest {
protected:
    void init(uint32_t w, uint32_t h, int32_t x, int32_t y, uint32_t fmt, uint32_t siz, uint32_t addr) {
        caller.call(sprite_image_init, kRecord, w, h, x, y, fmt, siz, addr);
    }
    uint8_t strips() { return get(kRecord, SpriteImage::strip_count); }
    uint32_t txtr(int k, uint32_t off) { return kStrips + 48 * k + off; }
    uint32_t spr(int k, uint32_t off) { return kStrips + 48 * k + 24 + off; }
};

TEST_F(ImageRecordTest, InitialiserClearsTheRecordAndStoresTheFields) {
    // Nine words of junk, one more than the record holds: eight show that the zero fields are
    // really written, the ninth that the clearing stops.
    for (uint32_t i = 0; i < 0x24; i += 4) mem().write<uint32_t>(kRecord + i, 0xAAAAAAAA);
    init(320, 240, -5, 7, 0, 2, 0x80123450);
    EXPECT_EQ(get(kRecord, SpriteImage::pixels), 0x80123450u);
    EXPECT_EQ(get(kRecord, SpriteImage::format), 0);
    EXPECT_EQ(get(kRecord, SpriteImage::size), 2);
    EXPECT_EQ(get(kRecord, SpriteImage::mode), 0);
    EXPECT_EQ(get(kRecord, SpriteImage::width), 320);
    EXPECT_EQ(get(kRecord, SpriteImage::height), 240);
    EXPECT_EQ(get(kRecord, SpriteImage::centre_x), -5);
    EXPECT_EQ(get(kRecord, SpriteImage::centre_y), 7);
    EXPECT_EQ(get(kRecord, SpriteImage::palette), 0u);
    EXPECT_EQ(get(kRecord, SpriteImage::palette_last), 0);
    EXPECT_EQ(get(kRecord, SpriteImage::strips), 0u);
    EXPECT_EQ(get(kRecord, SpriteImage::palette_txtr), 0u);
    EXPECT_EQ(mem().read<uint32_t>(kRecord + 0x20), 0xAAAAAAAAu) << "only 32 bytes are cleared";
}

TEST_F(ImageRecordTest, A320By240RgbaImageIsCutInto48OverlappingStrips) {
    // Rows of 640 bytes fit six times in 4096 bytes of texture memory. Neighbours share a row, so
    // the starts advance by five, from 0 to 235: 48 strips of 48 bytes, 2304 in all.
    init(320, 240, 160, 120, 0, 2, 0x80123450);
    EXPECT_EQ(strips(), 48);
    caller.call(sprite_image_space_needed, kRecord, kOut, kOut + 4);
    EXPECT_EQ(mem().read<uint32_t>(kOut), 2304u);
    EXPECT_EQ(mem().read<uint32_t>(kOut + 4), 24u);

    MemoryWatch watch;
    watch.allow(0x807F0000, 0x10000).allow(kRecord, 0x20).allow(kStrips, 2304);
    caller.call(sprite_image_records_attach, kRecord, kStrips, 0u);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    // Strip 0: rows 0-5; strip 1 starts on strip 0's last row.
    EXPECT_EQ(mem().read<uint32_t>(txtr(0, 0)), 0x1033u);
    // Relative to segment 0x0C, not the pointer given to init; the segment must point at the
    // pixels when the list is drawn.
    EXPECT_EQ(mem().read<uint32_t>(txtr(0, 4)), 0x0C000000u);
    EXPECT_EQ(mem().read<uint16_t>(txtr(0, 8)), 0);
    // Load size in 64-bit words, less one: 1920 texels / 4 = 480, stored as 479. A row is 80 such
    // words, which gives 26 in the next field.
    EXPECT_EQ(mem().read<uint16_t>(txtr(0, 0xA)), 479);
    EXPECT_EQ(mem().read<uint16_t>(txtr(0, 0xC)), 2047 / 80 + 1);
    EXPECT_EQ(mem().read<uint32_t>(txtr(0, 0x10)), 0xFFFFFFFFu);
    EXPECT_EQ(mem().read<uint32_t>(txtr(0, 0x14)), 0u);
    // Positions are in quarter pixels, sizes in 1/32 pixels. Centre less half the size: 640 - 640
    // = 0. The scale 1024 means 1.0.
    EXPECT_EQ(mem().read<int16_t>(spr(0, 0)), 160 * 4 - 320 * 2);
    EXPECT_EQ(mem().read<uint16_t>(spr(0, 2)), 1024);
    EXPECT_EQ(mem().read<int16_t>(spr(0, 4)), 320 << 5);
    EXPECT_EQ(mem().read<int16_t>(spr(0, 8)), 120 * 4 - 240 * 2);
    EXPECT_EQ(mem().read<int16_t>(spr(0, 0xC)), 6 << 5);
    EXPECT_EQ(mem().read<uint16_t>(spr(0, 0x10)), 80);
    EXPECT_EQ(mem().read<uint8_t>(spr(0, 0x15)), 2);
    EXPECT_EQ(mem().read<uint32_t>(txtr(1, 4)), 0x0C000000u + 5 * 640);
    EXPECT_EQ(mem().read<int16_t>(spr(1, 8)), 5 * 4);
    // The last strip starts at row 235 and has 5 rows.
    EXPECT_EQ(mem().read<uint32_t>(txtr(47, 4)), 0x0C000000u + 235 * 640);
    EXPECT_EQ(mem().read<uint16_t>(txtr(47, 0xA)), (320 * 5 >> 2) - 1);
    EXPECT_EQ(mem().read<int16_t>(spr(47, 0xC)), 5 << 5);
}

TEST_F(ImageRecordTest, StripCountsFollowTheFormatAndHeight) {
    struct Case {
        uint32_t w, h, fmt, siz;
        uint8_t strips;
    } cases[] = {
        {256, 64, 2, 1, 9},                     // CI halves the room: 8 rows per strip, starts 0, 7, ..., 56
        {256, 8, 2, 1, 1},                      // exactly one strip
        {320, 1, 0, 2, 0},                      // a single row has no strips
        {320, 0, 0, 2, 0},  {600, 4, 0, 3, 0},  // 2400 row bytes: one row per strip could never advance
    };
    // The counts equal (h - 1) / (rows - 1) rounded up, with rows the number that fit: 63 / 7 = 9,
    // 7 / 7 = 1, 0 / 5 = 0. One row per strip makes the divisor zero, so that case must be caught
    // first.
    for (const Case& c : cases) {
        init(c.w, c.h, 0, 0, c.fmt, c.siz, 0x80100000);
        EXPECT_EQ(strips(), c.strips) << c.w << "x" << c.h;
    }
}

TEST_F(ImageRecordTest, NothingIsDerivedWithoutImageOrSpace) {
    // Strip space is given, but kStrips is not among the allowed areas, so neither the attach nor
    // the later move may write a strip.
    init(64, 64, 0, 0, 0, 2, SpriteImage::kNoImage);
    MemoryWatch watch;
    watch.allow(0x807F0000, 0x10000).allow(kRecord, 0x20);
    caller.call(sprite_image_records_attach, kRecord, kStrips, 0u);
    caller.call(sprite_image_centre_set, kRecord, 3, 4);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(ImageRecordTest, PaletteSetterAndPaletteRecord) {
    init(32, 32, 0, 0, 2, 1, 0x80100000);
    caller.call(sprite_image_palette_set, kRecord, 0x80110000u, 0x1234u, 16u);
    EXPECT_EQ(get(kRecord, SpriteImage::mode), 0x1234);
    EXPECT_EQ(get(kRecord, SpriteImage::palette), 0x80110000u);
    EXPECT_EQ(get(kRecord, SpriteImage::palette_last), 15);
    caller.call(sprite_image_records_attach, kRecord, 0u, kPalTxtr);
    // The expected words are the type, the colours relative to segment 0x0B, then the first entry
    // 0x100 and the last index 15 packed together.
    const uint32_t want[] = {0x30, 0x0B000000, 0x0100000F, 0x00000000, 0xFFFFFFFF, 0};
    for (int i = 0; i < 6; i++) EXPECT_EQ(mem().read<uint32_t>(kPalTxtr + 4 * i), want[i]) << i;
    // A count of 0 is stored as 0, not as 0 - 1.
    caller.call(sprite_image_palette_set, kRecord, 0x80110000u, 0u, 0u);
    EXPECT_EQ(get(kRecord, SpriteImage::palette_last), 0);
}

TEST_F(ImageRecordTest, PaletteLoadPassesTheEntryCount) {
    FakeFunction& loader = replace<palette_load_colours>("palette load");
    init(32, 32, 0, 0, 2, 1, 0x80100000);
    // Stored as last index 255; the load must add the one back.
    caller.call(sprite_image_palette_set, kRecord, 0x80110000u, 0u, 256u);
    caller.call(sprite_image_palette_load, kRecord, kHolder);
    ASSERT_EQ(loader.call_count(), 1u);
    EXPECT_EQ(loader.last_call().arg(0), kHolder);
    EXPECT_EQ(loader.last_call().arg(1), 0x80110000u);
    EXPECT_EQ(loader.last_call().arg(2), 256u);
}

TEST_F(ImageRecordTest, MovingRebuildsTheStripPositionsOnlyOnChange) {
    init(64, 8, 10, 10, 0, 2, 0x80100000);
    caller.call(sprite_image_records_attach, kRecord, kStrips, 0u);
    caller.call(sprite_image_centre_set, kRecord, 20, -3);
    EXPECT_EQ(mem().read<int16_t>(spr(0, 0)), 20 * 4 - 64 * 2);
    EXPECT_EQ(mem().read<int16_t>(spr(0, 8)), -3 * 4 - 8 * 2);
    // A rebuild would put -48 back here, so the planted value survives only if the equal position
    // is recognised.
    mem().write<int16_t>(spr(0, 0), 0x5555);
    caller.call(sprite_image_centre_set, kRecord, 20, -3);
    EXPECT_EQ(mem().read<int16_t>(spr(0, 0)), 0x5555) << "same position, no rebuild";
}

class ScrollTest : public PictureTest {
protected:
    void layer(uint32_t w, uint32_t h, int32_t x, int32_t y) {
        put(kRecord, FrameRecord::width, w);
        put(kRecord, FrameRecord::height, h);
        put(kRecord, FrameRecord::scroll_x, x);
        put(kRecord, FrameRecord::scroll_y, y);
        put(kRecord, FrameRecord::sub_x, 0);
        put(kRecord, FrameRecord::sub_y, 0);
    }
    int32_t x() { return get(kRecord, FrameRecord::scroll_x); }
    int32_t y() { return get(kRecord, FrameRecord::scroll_y); }
    int32_t sub_x() { return get(kRecord, FrameRecord::sub_x); }
    int32_t sub_y() { return get(kRecord, FrameRecord::sub_y); }
};

TEST_F(ScrollTest, ScrollWrapsWithCarryIntoTheRows) {
    struct Case {
        int32_t x, y, dx, dy, want_x, want_y;
    } cases[] = {
        {250, 10, 10, 0, 4, 11}, {5, 0, -260, 0, 1, 255},  {0, 0, 0, -1, 0, 255},
        {0, 255, 0, 3, 0, 2},    {10, 10, 512, 0, 10, 12},
    };
    // Leaving a row sideways moves y too: 250 + 10 = 260 gives x 4, y 11; 5 - 260 = -255 gives x 1
    // and y -1, which wraps to 255.
    for (const Case& c : cases) {
        layer(256, 256, c.x, c.y);
        caller.call(picture_scroll, kRecord, c.dx, c.dy);
        EXPECT_EQ(x(), c.want_x) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
        EXPECT_EQ(y(), c.want_y) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
    }
}

TEST_F(ScrollTest, WrapOfAnyPositionThroughPointers) {
    layer(100, 50, 0, 0);
    // The position is read from two words, the size from the record. -150 needs two widths to
    // reach 50, and those two rows take y from 0 to 48.
    mem().write<int32_t>(kOut, -150);
    mem().write<int32_t>(kOut + 4, 0);
    caller.call(picture_position_wrap, kRecord, kOut, kOut + 4);
    EXPECT_EQ(mem().read<int32_t>(kOut), 50);
    EXPECT_EQ(mem().read<int32_t>(kOut + 4), 48);
}

TEST_F(ScrollTest, ZeroSizedLayerKeepsItsPosition) {
    // Without a size there is nothing to wrap by: the steps are simply added, and the wrap must
    // not divide by the zero width.
    layer(0, 0, 5, 5);
    caller.call(picture_scroll, kRecord, 3, 4);
    EXPECT_EQ(x(), 8);
    EXPECT_EQ(y(), 9);
}

TEST_F(ScrollTest, SubPixelCarryOnlyOnX) {
    layer(256, 256, 10, 10);
    // 32 sub-pixels make a pixel: 40 is one pixel and 8. Later 8 - 20 = -12 borrows a pixel and
    // leaves 20, while y just sums to 70 - 100 = -30.
    caller.call(picture_scroll_sub_pixel, kRecord, 0, 0, 40, 70);
    EXPECT_EQ(x(), 11);
    EXPECT_EQ(sub_x(), 8);
    EXPECT_EQ(sub_y(), 70) << "y sub-pixels are not carried";
    caller.call(picture_scroll_sub_pixel, kRecord, 0, 0, -20, -100);
    EXPECT_EQ(x(), 10);
    EXPECT_EQ(sub_x(), 20);
    EXPECT_EQ(sub_y(), -30);
}

TEST_F(ScrollTest, FloatScrollSplitsIntoWholeAndSubPixels) {
    layer(256, 256, 10, 10);
    // Floats are passed as raw bits. -0.25 is one pixel back plus 24/32, so the stored part stays
    // positive; 2.5 is two pixels plus 16/32.
    caller.call(picture_scroll_float, kRecord, zadove_float_to_bits(-0.25f), zadove_float_to_bits(2.5f));
    EXPECT_EQ(x(), 9);
    EXPECT_EQ(sub_x(), 24);
    EXPECT_EQ(y(), 12);
    EXPECT_EQ(sub_y(), 16);
}

}  // namespace
}  // namespace picture_test
