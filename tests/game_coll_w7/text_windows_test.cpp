/*
 * Tests the routines that build a text window, paint its lines from glyph data, scroll it and
 * flash it between layers. The fixture stands in for ROM, heap and object creation: put_text()
 * stores a header and codes, the ROM read fake serves them through rom_byte(), and glyph bytes are
 * computed so that a painted byte tells its bank, code and position. Creation links object, work
 * record and layers; work() and layer() follow those links and are valid only after a window has
 * been made. Later calls act on the same fixed object address.
 */
#include <map>
#include <vector>

#include "gfx/text_windows.h"
#include "fixture.h"

namespace coll_w7_test {
namespace {

namespace W = game::collision::text::work;
constexpr uint32_t kObject = 0x80100000;
constexpr uint32_t kDesc = 0x80101000;
constexpr uint32_t kGfx = 0x80102000;
constexpr uint32_t kImageRec = 0x80103000;
constexpr uint32_t kTextRom = 0x05000000;
constexpr uint32_t kBanks[3] = {0x0319555C, 0x0319D560, 0x031A5564};

uint8_t glyph_byte(uint32_t bank, uint32_t code, uint32_t i) {
    // A glyph has 128 bytes, 16 rows of 8, and i counts through them. The sum is cut to a byte:
    // bank 0, code 1, row 1, byte 1 gives i = 9 and 64 + 3 + 9 = 76.
    return static_cast<uint8_t>((bank + 1) * 0x40 + code * 3 + i);
}

// A fake ROM: glyph banks computed, text headers and texts from tables.
class TextWindowTest : public MeshTest {
protected:
    void SetUp() override {
        MeshTest::SetUp();
        fake(0x80064DD0, "heap back").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t size = static_cast<uint32_t>(ctx->r4);
            ctx->r2 = static_cast<int32_t>(heap_next);
            // Blocks are handed out one after another, rounded up to 16 bytes (20 takes 32), and
            // are never reused. Each allocation thus has its own address, even after a release.
            heap_next += (size + 15) & ~15u;
        });
        fake(0x80065728, "fill16").does([](uint8_t* rdram, zadove_context* ctx) {
            // The size in r5 is in bytes, so it is halved to count the 16-bit values to write.
            for (int32_t i = 0; i < static_cast<int32_t>(ctx->r5) / 2; i++)
                wr<uint16_t>(rdram, static_cast<uint32_t>(ctx->r4) + 2 * i, static_cast<uint16_t>(ctx->r6));
        });
        fake(0x8006758C, "rom read").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t dst = static_cast<uint32_t>(ctx->r4), src = static_cast<uint32_t>(ctx->r5);
            const uint32_t size = static_cast<uint32_t>(ctx->r6);
            // Copies byte by byte through rom_byte(), so one read may run across a region's end;
            // addresses with no data give 0.
            for (uint32_t i = 0; i < size; i++) wr<uint8_t>(rdram, dst + i, rom_byte(src + i));
        });
        instance = &fake(0x80047090, "free instance").returns(5);
        // Creation hands out the same object each time, so a second window in a test overwrites
        // the fields of the first.
        create = &fake(0x8004613C, "create").returns(static_cast<int32_t>(kObject));
        destroy = &fake(0x800445A4, "destroy");
        make_gfx = &fake(0x80045730, "make gfx").returns(1);
        fake(0x8005AB3C, "new image record").returns(static_cast<int32_t>(kImageRec));
        setup_image = &fake(0x8005B8D4, "set up image");
        free_image = &fake(0x8005AB10, "free image record");
        mem().write<uint32_t>(kObject + 0x168, kDesc);
        mem().write<uint32_t>(kObject + 0x16C, kGfx);
        // Advance of codes 0 to 4 in bytes of a painted row: code 1 moves on by 3, code 2 by 4.
        mem().write_bytes(0x800A61C0, {2, 3, 4, 8, 8});
        // Four recognisable values per table; the entry found later at +0x20 of the object shows
        // which table and which mode were used.
        mem().write_words(0x800A62C8, {0x80401000, 0x80401001, 0x80401002, 0x80401003});
        mem().write_words(0x800A62D8, {0x80402000, 0x80402001, 0x80402002, 0x80402003});
    }

    uint8_t rom_byte(uint32_t a) {
        for (uint32_t b = 0; b < 3; b++) {
            // Only the first 16 glyphs of a bank are served (128 * 16 bytes), so test texts must
            // keep to character codes 0 to 15.
            if (a >= kBanks[b] && a < kBanks[b] + 128 * 16) return glyph_byte(b, (a - kBanks[b]) / 128, (a - kBanks[b]) % 128);
        }
        // upper_bound finds the first region that starts after the address, so the one before it
        // is the only candidate. If the address lies before all regions or past that region's end,
        // the byte is 0.
        auto it = rom.upper_bound(a);
        if (it == rom.begin()) return 0;
        --it;
        const uint32_t off = a - it->first;
        return off < it->second.size() ? it->second[off] : 0;
    }
    // Text id's header and codes (big-endian in the ROM).
    void put_text(uint32_t id, int16_t w, int16_t h, const std::vector<uint16_t>& codes) {
        std::vector<uint8_t> bytes;
        for (uint16_t c : codes) {
            bytes.push_back(static_cast<uint8_t>(c >> 8));
            bytes.push_back(static_cast<uint8_t>(c));
        }
        // Texts lie 0x1000 bytes apart by id, which limits one to 2048 codes before it would run
        // into the next id's place.
        const uint32_t at = kTextRom + 0x1000 * id;
        rom[at] = bytes;
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        // A header is 12 bytes: ROM address (4), size in bytes (2), width (2), height (2) and two
        // zeros. Three codes, for example, give a size of 6.
        rom[0x0360DA90 + 12 * id] = {static_cast<uint8_t>(at >> 24), static_cast<uint8_t>(at >> 16),
                                     static_cast<uint8_t>(at >> 8),  static_cast<uint8_t>(at),
                                     static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size),
                                     static_cast<uint8_t>(w >> 8),    static_cast<uint8_t>(w),
                                     static_cast<uint8_t>(h >> 8),    static_cast<uint8_t>(h), 0, 0};
    }
    // Reads the pointer afresh on each call, as it changes with each window created.
    uint32_t work() { return mem().read<uint32_t>(kObject + 0x1F4); }
    uint32_t layer(int k) { return mem().read<uint32_t>(work() + W::kLayers + 4 * k); }

    std::map<uint32_t, std::vector<uint8_t>> rom;
    FakeFunction *instance, *create, *destroy, *make_gfx, *setup_image, *free_image;
};

TEST_F(TextWindowTest, LinePaintsGlyphsAtTheirAdvance) {
    constexpr uint32_t kDst = 0x80110000, kCodes = 0x80111000;
    // The band is 16 rows of 16 bytes, with 8 guard bytes behind it. Filling everything with 0xEE
    // shows that the painter also clears the parts no glyph covers.
    mem().write_bytes(kDst, std::vector<uint8_t>(16 * 16 + 8, 0xEE));
    mem().write_words(kCodes, {0x00010000, 0x00021000});  // 1, 0, 2, end
    // The width 32 is in pixels, two to a byte, so a row is 16 bytes. The result 3 is the index of
    // the line end in 1, 0, 2, 0x1000.
    EXPECT_EQ(caller.call(func_8005C060, kDst, 0x800A61C0, kCodes, 32, 1), 3);
    for (uint32_t row = 0; row < 16; row++) {
        for (uint32_t x = 0; x < 16; x++) {
            uint8_t want = 0;
            // Code 1 covers bytes 0 to 2 and code 0 moves on by 2 but leaves them blank, although
            // its glyph data is not zero. Code 2 therefore starts at byte 5 and ends at 8.
            if (x < 3) want = glyph_byte(1, 1, row * 8 + x);
            if (x >= 5 && x < 9) want = glyph_byte(1, 2, row * 8 + x - 5);
            EXPECT_EQ(mem().read<uint8_t>(kDst + row * 16 + x), want) << row << "," << x;
        }
    }
    EXPECT_EQ(mem().read<uint8_t>(kDst + 256), 0xEE);  // the band ends after 16 rows
}

TEST_F(TextWindowTest, CreationLoadsTheTextAndPaintsTheFirstPage) {
    put_text(3, 32, 16, {1, 2, 0x1000, 0xFFFF});
    const uint32_t o = static_cast<uint32_t>(caller.call(func_8005CEBC, 0x4024, 3, 0x11, 0x22, 0x33, 0));
    ASSERT_EQ(o, kObject);
    // The object word joins the kind in the upper half with the free instance number in the lower:
    // 0x4024, then 0x2000 + 5.
    EXPECT_EQ(create->last_call().arg(0), 0x40242005u);
    EXPECT_EQ(create->last_call().arg(1), 0x11u);
    EXPECT_EQ(create->last_call().arg(3), 0x33u);
    const uint32_t w = work();
    EXPECT_EQ(mem().read<uint32_t>(w + W::kTextId), 3u);
    EXPECT_EQ(mem().read<int32_t>(w + W::kMinusOne), -1);
    EXPECT_EQ(mem().read<uint16_t>(w + W::kKind), 0x4024);
    EXPECT_EQ(mem().read<int16_t>(o + 0x13C), 32);
    EXPECT_EQ(mem().read<uint32_t>(kDesc + 0x80), layer(0));
    EXPECT_EQ(mem().read<uint32_t>(kDesc + 0x84), kImageRec);
    EXPECT_EQ(mem().read<uint32_t>(kGfx), 0x800A62C4u);
    EXPECT_EQ(mem().read<uint8_t>(o + 0x18), 1);
    // Entry 1 of the first table, matching the mode 1 at +0x18.
    EXPECT_EQ(mem().read<uint32_t>(o + 0x20), 0x80401001u);
    EXPECT_EQ(mem().read<uint8_t>(o + 0x165), 1);
    // The object stores the address of its release routine here; the test calls that same routine
    // directly below, with the work record as argument.
    EXPECT_EQ(mem().read<uint32_t>(o + 0x1F8), 0x8005CBE0u);
    // Marks a window of kind 0x4024 as open; while it is 1, creating another of that kind returns
    // 0.
    EXPECT_EQ(mem().read<uint8_t>(0x800A62C0), 1);
    // One line, then the end: the countdown is 0 and the index rests on it.
    EXPECT_EQ(mem().read<int32_t>(o + 0x1E0), 0);
    EXPECT_EQ(mem().read<int32_t>(w + W::kIndex), 3);
    // Row 1, byte 1: a row of this 32-pixel layer is 16 bytes, so offset 17 shows glyph byte 1 * 8
    // + 1 = 9.
    EXPECT_EQ(mem().read<uint8_t>(layer(0) + 16 + 1), glyph_byte(0, 1, 9));
    EXPECT_EQ(mem().read<uint8_t>(layer(0) + 3), glyph_byte(0, 2, 0));  // after glyph 1's 3 bytes
    const auto& s = setup_image->last_call();
    EXPECT_EQ(s.arg(0), kImageRec);
    EXPECT_EQ(s.arg(1), 1u);
    EXPECT_EQ(s.arg(2), 32u * 16);
    EXPECT_EQ(s.arg(3), layer(0));
    EXPECT_EQ(s.arg(5), 32u);
    EXPECT_EQ(s.arg(6), 16u);

    // A second window of the kind waits for the first one's release.
    EXPECT_EQ(caller.call(func_8005CEBC, 0x4024, 3, 0, 0, 0, 0), 0);
    caller.call(func_8005CBE0, w);
    EXPECT_EQ(mem().read<uint8_t>(0x800A62C0), 0);
    EXPECT_EQ(free_->call_count(), 2u);  // text and layer 0
    EXPECT_EQ(free_image->last_call().arg(0), kImageRec);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8005CEBC, 0x4024, 3, 0, 0, 0, 0)), kObject);
}

TEST_F(TextWindowTest, FailedCreationsDestroyOrTouchNothing) {
    put_text(3, 32, 16, {1, 0x1000, 0xFFFF});
    // 1023 is the answer that means no instance is free, and creation gives up with 0.
    instance->returns(1023);
    EXPECT_EQ(caller.call(func_8005CEBC, 0x4100, 3, 0, 0, 0, 0), 0);
    instance->returns(5);
    create->returns(0);
    zadove::test::MemoryWatch watch;
    // With no object there is nothing to undo, so apart from 0x80700000 to 0x807FFFFF memory must
    // stay as it was.
    watch.allow(0x80700000, 0x100000);
    EXPECT_EQ(caller.call(func_8005CEBC, 0x4100, 3, 0, 0, 0, 0), 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    create->returns(static_cast<int32_t>(kObject));
    // This failure comes after the object exists, so creation must destroy it before returning 0.
    make_gfx->returns(0);
    EXPECT_EQ(caller.call(func_8005CEBC, 0x4100, 3, 0, 0, 0, 0), 0);
    EXPECT_EQ(destroy->last_call().arg(0), kObject);
}

TEST_F(TextWindowTest, AlternateTextsAreChosenByTheOptionWord) {
    // Only text 180 is stored. With bit 26 of the option word set, a request for text 3 has to
    // load 180 instead.
    put_text(180, 32, 16, {1, 0x1000, 0xFFFF});
    mem().write<uint32_t>(0x800F8E58, 1u << 26);
    ASSERT_EQ(static_cast<uint32_t>(caller.call(func_8005CEBC, 0x4100, 3, 0, 0, 0, 0)), kObject);
    EXPECT_EQ(mem().read<uint32_t>(work() + W::kTextId), 180u);
}

TEST_F(TextWindowTest, ScrollingPaintsTheNextLineAtTheBottom) {
    put_text(3, 16, 16, {1, 0x1000, 0x2002, 2, 0x1000, 3, 0x1000, 4, 0x1000, 0xFFFF});
    ASSERT_EQ(static_cast<uint32_t>(caller.call(func_8005CEBC, 0x4100, 3, 0, 0, 0, 0)), kObject);
    const uint32_t w = work();
    // Page of two lines: line 1, wait 2, line 2; the index is on line 3.
    EXPECT_EQ(mem().read<uint16_t>(w + W::kWait), 2);
    EXPECT_EQ(mem().read<int32_t>(w + W::kIndex), 5);
    EXPECT_EQ(mem().read<int32_t>(kObject + 0x1E0), 16);
    // A row is 8 bytes at 16 pixels, so 8 * 16 is row 16, the first one below the visible height,
    // where the next line waits to scroll in.
    EXPECT_EQ(mem().read<uint8_t>(layer(0) + 8 * 16), glyph_byte(0, 2, 0));
    caller.call(func_8005C594, kObject);
    EXPECT_EQ(mem().read<uint8_t>(layer(0) + 8 * 15), glyph_byte(0, 2, 0));  // one row up
    EXPECT_EQ(mem().read<int32_t>(kObject + 0x1E0), 15);
    // Sets the countdown to its last row and so skips 14 calls. The next call moves one row,
    // paints the following line and starts again at 16.
    mem().write<int32_t>(kObject + 0x1E0, 1);
    caller.call(func_8005C594, kObject);
    EXPECT_EQ(mem().read<int32_t>(kObject + 0x1E0), 16);
    EXPECT_EQ(mem().read<uint8_t>(layer(0) + 8 * 16), glyph_byte(0, 3, 0));  // line 3 at row H
    EXPECT_EQ(mem().read<int32_t>(w + W::kIndex), 7);
    EXPECT_EQ(mem().read<uint16_t>(w + W::kWait), 1);
    mem().write<int32_t>(kObject + 0x1E0, 1);
    caller.call(func_8005C594, kObject);  // line 4; the wait runs out: mode 2
    EXPECT_EQ(mem().read<uint16_t>(w + W::kWait), 0);
    // The index rests on the end code at 9. With the countdown at 0 there is nothing left to
    // scroll, and the next call switches the object to mode 2.
    EXPECT_EQ(mem().read<int32_t>(w + W::kIndex), 10 - 1);
    EXPECT_EQ(mem().read<int32_t>(kObject + 0x1E0), 0);  // text ended
    caller.call(func_8005C594, kObject);
    EXPECT_EQ(mem().read<uint8_t>(kObject + 0x18), 2);
}

TEST_F(TextWindowTest, ThreeLayerWindowsFlash) {
    put_text(3, 16, 16, {1, 0x1000, 0xFFFF});
    ASSERT_EQ(static_cast<uint32_t>(caller.call(func_8005CEBC, 0x4100, 3, 0, 0, 0, 1)), kObject);
    // The last argument, 1, asks for three layers; each is painted from its own glyph bank, with
    // the same text.
    EXPECT_EQ(mem().read<uint8_t>(layer(1)), glyph_byte(1, 1, 0));
    EXPECT_EQ(mem().read<uint8_t>(layer(2)), glyph_byte(2, 1, 0));
    std::vector<uint32_t> shown;
    for (int i = 0; i < 55; i++) {
        caller.call(func_8005C4CC, kObject);
        shown.push_back(mem().read<uint32_t>(kDesc + 0x80));
    }
    EXPECT_EQ(shown[7], layer(0));
    // The changes come nine calls apart: index 8 shows layer 1, 17 layer 2 and 26 layer 0 again.
    // The total runs out at the 55th call, index 54, with layer 0 showing.
    EXPECT_EQ(shown[8], layer(1));
    EXPECT_EQ(shown[17], layer(2));
    EXPECT_EQ(shown[26], layer(0));
    EXPECT_EQ(shown[54], layer(0));  // the total counter ran out
    EXPECT_EQ(mem().read<int32_t>(work() + W::kTotal), 0);
}

TEST_F(TextWindowTest, CameraFollowingWindow) {
    put_text(3, 16, 16, {1, 0x1000, 0xFFFF});
    // The window's scale arguments multiply what the object already has: 2 * 0.5 = 1 and 3 * 2 = 6
    // are expected at the end.
    mem().write<float>(kObject + 0x6C, 2.0f);
    mem().write<float>(kObject + 0x70, 3.0f);
    const uint32_t o = static_cast<uint32_t>(caller.call(func_8005D078, 0x4100, 3, 5.0f, 6.0f, 0.5f, 2.0f));
    ASSERT_EQ(o, kObject);
    // arg() yields the raw 32-bit word, so the floats are compared by their bits.
    EXPECT_EQ(create->last_call().arg(2), zadove_float_to_bits(74.0f));
    EXPECT_EQ(create->last_call().arg(3), zadove_float_to_bits(-896.0f));
    // Mode 1 again, but from the second table, which sets this kind of window apart from the plain
    // one.
    EXPECT_EQ(mem().read<uint32_t>(o + 0x20), 0x80402001u);
    EXPECT_EQ(mem().read<float>(o + 0x54), 5.0f);
    EXPECT_EQ(mem().read<float>(o + 0x6C), 1.0f);
    EXPECT_EQ(mem().read<float>(o + 0x70), 6.0f);
    EXPECT_EQ(mem().read<uint8_t>(o + 0x31), 1);
}

}  // namespace
}  // namespace coll_w7_test
