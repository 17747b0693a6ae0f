#include <map>
#include <vector>

#include "drawing_fixture.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/save_data.h"
#include "game/records/text_windows.h"

namespace drawing_test {
namespace {

using game::GameObject;
using game::TextWindows;
using game::TextWindowWork;
constexpr uint32_t kObject = 0x80100000;
constexpr uint32_t kDesc = 0x80101000;
constexpr uint32_t kGfx = 0x80102000;
constexpr uint32_t kImageRec = 0x80103000;
constexpr uint32_t kTextRom = 0x05000000;
// One glyph bank for each of the three layers a window can have. A glyph is 128 bytes, 16 rows of
// 8.
constexpr uint32_t kBanks[3] = {0x0319555C, 0x0319D560, 0x031A5564};

// The sum wraps at 256. Byte 5 of glyph 2 in bank 1 is 2 * 0x40 + 2 * 3 + 5 = 0x8B; the bank term
// keeps equal positions in the three banks apart.
uint8_t glyph_byte(uint32_t bank, uint32_t code, uint32_t i) {
    return static_cast<uint8_t>((bank + 1) * 0x40 + code * 3 + i);
}

// A fake ROM: glyph banks computed, text headers and texts from tables.
class TextWindowTest : public MeshTest {
protected:
    void SetUp() override {
        // Hands out rising addresses in steps of 16 bytes, so a request of 20 moves the next block
        // on by 32 and blocks do not overlap.
        replace(0x80064DD0, "heap back").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t size = static_cast<uint32_t>(ctx->r4);
            ctx->r2 = static_cast<int32_t>(heap_next);
            heap_next += (size + 15) & ~15u;
        });
        replace(0x80065728, "fill16").does([](uint8_t* rdram, zadove_context* ctx) {
            for (int32_t i = 0; i < static_cast<int32_t>(ctx->r5) / 2; i++)
                wr<uint16_t>(rdram, static_cast<uint32_t>(ctx->r4) + 2 * i, static_cast<uint16_t>(ctx->r6));
        });
        replace(0x8006758C, "rom read").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t dst = static_cast<uint32_t>(ctx->r4), src = static_cast<uint32_t>(ctx->r5);
            const uint32_t size = static_cast<uint32_t>(ctx->r6);
            for (uint32_t i = 0; i < size; i++) wr<uint8_t>(rdram, dst + i, rom_byte(src + i));
        });
        instance = &replace(0x80047090, "free instance").returns(5);
        // A new object of a window kind, which has no display of its own.
        create = &replace(0x8004613C, "create")
                      .returns(static_cast<int32_t>(kObject))
                      .does([](uint8_t* rdram, zadove_context*) { GameObject::gfx.set(rdram, kObject, 0u); });
        destroy = &replace(0x800445A4, "destroy");
        // The window's own display record.
        make_gfx = &replace<object_display_create>("make gfx").returns(1).does([](uint8_t* rdram, zadove_context*) {
            GameObject::gfx.set(rdram, kObject, kGfx);
        });
        replace<image_frame_alloc>("new image record").returns(static_cast<int32_t>(kImageRec));
        setup_image = &replace<draw_type_setup_call>("set up image");
        free_image = &replace<image_frame_free>("free image record");
        put(kObject, GameObject::kind_desc, kDesc);
        mem().write_bytes(TextWindows::kWidthTable, {2, 3, 4, 8, 8});
        // The last digit is the index, so a state routine read back tells which entry of which
        // table was chosen.
        mem().write_words(TextWindows::kFixedStates, {0x80401000, 0x80401001, 0x80401002, 0x80401003});
        mem().write_words(TextWindows::kFollowStates, {0x80402000, 0x80402001, 0x80402002, 0x80402003});
    }

    // Each bank answers for its first 16 glyphs. Other addresses go to the stored blocks, and a
    // byte in neither reads as 0.
    uint8_t rom_byte(uint32_t a) {
        for (uint32_t b = 0; b < 3; b++) {
            if (a >= kBanks[b] && a < kBanks[b] + 128 * 16)
                return glyph_byte(b, (a - kBanks[b]) / 128, (a - kBanks[b]) % 128);
        }
        // upper_bound finds the first block that starts after a, so the one before it is the last
        // that starts at or before a; begin() means there is none.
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
        // Texts are 0x1000 bytes apart, so id 3 lies at 0x05003000.
        const uint32_t at = kTextRom + 0x1000 * id;
        rom[at] = bytes;
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        // The 12 bytes are the address (4), the size in bytes (2), the width (2), the height (2)
        // and two zeros.
        rom[game::TextHeader::kTable + game::TextHeader::kSize * id] = {static_cast<uint8_t>(at >> 24),
                                                                        static_cast<uint8_t>(at >> 16),
                                                                        static_cast<uint8_t>(at >> 8),
                                                                        static_cast<uint8_t>(at),
                                                                        static_cast<uint8_t>(size >> 8),
                                                                        static_cast<uint8_t>(size),
                                                                        static_cast<uint8_t>(w >> 8),
                                                                        static_cast<uint8_t>(w),
                                                                        static_cast<uint8_t>(h >> 8),
                                                                        static_cast<uint8_t>(h),
                                                                        0,
                                                                        0};
    }
    uint32_t work() { return get(kObject, GameObject::work); }
    uint32_t layer(int k) { return TextWindowWork::layers.get(rdram(), work(), static_cast<uint32_t>(k)); }

    std::map<uint32_t, std::vector<uint8_t>> rom;
    FakeFunction *instance, *create, *destroy, *make_gfx, *setup_image, *free_image;
};

TEST_F(TextWindowTest, LinePaintsGlyphsAtTheirAdvance) {
    constexpr uint32_t kDst = 0x80110000, kCodes = 0x80111000;
    // The 0xEE fill shows that gaps are cleared to 0 rather than skipped, and the 8 bytes past the
    // band show where painting ends.
    mem().write_bytes(kDst, std::vector<uint8_t>(16 * 16 + 8, 0xEE));
    mem().write_words(kCodes, {0x00010000, 0x00021000});  // 1, 0, 2, end
    // The result is the index of the 0x1000 that ends the line. A width of 32 makes rows of 16
    // bytes.
    EXPECT_EQ(caller.call(text_line_paint, kDst, TextWindows::kWidthTable, kCodes, 32, 1), 3);
    for (uint32_t row = 0; row < 16; row++) {
        for (uint32_t x = 0; x < 16; x++) {
            uint8_t want = 0;
            // Glyphs are cut to their advance although 8 bytes a row are stored: glyph 1 fills
            // bytes 0 to 2, code 0 leaves 3 and 4 blank, and glyph 2 fills 5 to 8.
            if (x < 3) want = glyph_byte(1, 1, row * 8 + x);
            if (x >= 5 && x < 9) want = glyph_byte(1, 2, row * 8 + x - 5);
            EXPECT_EQ(mem().read<uint8_t>(kDst + row * 16 + x), want) << row << "," << x;
        }
    }
    EXPECT_EQ(mem().read<uint8_t>(kDst + 256), 0xEE);  // the band ends after 16 rows
}

TEST_F(TextWindowTest, CreationLoadsTheTextAndPaintsTheFirstPage) {
    put_text(3, 32, 16, {1, 2, 0x1000, 0xFFFF});
    const uint32_t o = static_cast<uint32_t>(caller.call(text_window_create, 0x4024, 3, 0x11, 0x22, 0x33, 0));
    ASSERT_EQ(o, kObject);
    EXPECT_EQ(create->last_call().arg(0), 0x40242005u);
    EXPECT_EQ(create->last_call().arg(1), 0x11u);
    EXPECT_EQ(create->last_call().arg(3), 0x33u);
    const uint32_t w = work();
    EXPECT_EQ(get(w, TextWindowWork::text_id), 3u);
    EXPECT_EQ(get(w, TextWindowWork::minus_one), -1);
    EXPECT_EQ(get(w, TextWindowWork::kind), 0x4024);
    EXPECT_EQ(get(o, GameObject::width), 32);
    EXPECT_EQ(get(kDesc, game::ObjKindDesc::images), layer(0));
    EXPECT_EQ(get(kDesc, game::ObjKindDesc::image_record), kImageRec);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), TextWindows::kGfxWord);
    EXPECT_EQ(get(o, GameObject::mode), 1);
    EXPECT_EQ(get(o, GameObject::state_routine), 0x80401001u);
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    EXPECT_EQ(get(o, GameObject::work_release), 0x8005CBE0u);
    EXPECT_EQ(get(TextWindows::unique_open), 1);
    // One line, then the end: the countdown is 0 and the index rests on it.
    EXPECT_EQ(get(o, GameObject::kind_word), 0);
    EXPECT_EQ(get(w, TextWindowWork::index), 3);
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
    EXPECT_EQ(caller.call(text_window_create, 0x4024, 3, 0, 0, 0, 0), 0);
    // Releasing the work record clears unique_open, which lets the last call below succeed where
    // the one above returned 0.
    caller.call(text_window_work_release, w);
    EXPECT_EQ(get(TextWindows::unique_open), 0);
    EXPECT_EQ(free_->call_count(), 2u);  // text and layer 0
    EXPECT_EQ(free_image->last_call().arg(0), kImageRec);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(text_window_create, 0x4024, 3, 0, 0, 0, 0)), kObject);
}

TEST_F(TextWindowTest, FailedCreationsDestroyOrTouchNothing) {
    put_text(3, 32, 16, {1, 0x1000, 0xFFFF});
    // An instance number of 1023 makes creation give up and return 0.
    instance->returns(1023);
    EXPECT_EQ(caller.call(text_window_create, 0x4100, 3, 0, 0, 0, 0), 0);
    instance->returns(5);
    create->returns(0);
    zadove::test::MemoryWatch watch;
    watch.allow(0x80700000, 0x100000);
    EXPECT_EQ(caller.call(text_window_create, 0x4100, 3, 0, 0, 0, 0), 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    create->returns(static_cast<int32_t>(kObject));
    // Here the object exists already when its display fails, so it must be destroyed again.
    make_gfx->returns(0);
    EXPECT_EQ(caller.call(text_window_create, 0x4100, 3, 0, 0, 0, 0), 0);
    EXPECT_EQ(destroy->last_call().arg(0), kObject);
}

TEST_F(TextWindowTest, AlternateTextsAreChosenByTheOptionWord) {
    put_text(180, 32, 16, {1, 0x1000, 0xFFFF});
    // Bit 26 of the option word turns text 3 into text 180. Only 180 is stored, so a window of
    // text 3 would find an empty header.
    put(game::GameGlobals::save_area.at(kGlobals), game::SaveArea::option_word, 1u << 26);
    ASSERT_EQ(static_cast<uint32_t>(caller.call(text_window_create, 0x4100, 3, 0, 0, 0, 0)), kObject);
    EXPECT_EQ(get(work(), TextWindowWork::text_id), 180u);
}

TEST_F(TextWindowTest, ScrollingPaintsTheNextLineAtTheBottom) {
    put_text(3, 16, 16, {1, 0x1000, 0x2002, 2, 0x1000, 3, 0x1000, 4, 0x1000, 0xFFFF});
    ASSERT_EQ(static_cast<uint32_t>(caller.call(text_window_create, 0x4100, 3, 0, 0, 0, 0)), kObject);
    const uint32_t w = work();
    // Page of two lines: line 1, wait 2, line 2; the index is on line 3.
    EXPECT_EQ(get(w, TextWindowWork::wait), 2);
    EXPECT_EQ(get(w, TextWindowWork::index), 5);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 16);
    EXPECT_EQ(mem().read<uint8_t>(layer(0) + 8 * 16), glyph_byte(0, 2, 0));
    caller.call(text_window_scroll_step, kObject);
    EXPECT_EQ(mem().read<uint8_t>(layer(0) + 8 * 15), glyph_byte(0, 2, 0));  // one row up
    EXPECT_EQ(get(kObject, GameObject::kind_word), 15);
    put(kObject, GameObject::kind_word, 1);
    caller.call(text_window_scroll_step, kObject);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 16);
    EXPECT_EQ(mem().read<uint8_t>(layer(0) + 8 * 16), glyph_byte(0, 3, 0));  // line 3 at row H
    EXPECT_EQ(get(w, TextWindowWork::index), 7);
    EXPECT_EQ(get(w, TextWindowWork::wait), 1);
    put(kObject, GameObject::kind_word, 1);
    caller.call(text_window_scroll_step, kObject);  // line 4; the wait runs out: mode 2
    EXPECT_EQ(get(w, TextWindowWork::wait), 0);
    EXPECT_EQ(get(w, TextWindowWork::index), 10 - 1);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);  // text ended
    caller.call(text_window_scroll_step, kObject);
    EXPECT_EQ(get(kObject, GameObject::mode), 2);
}

TEST_F(TextWindowTest, ThreeLayerWindowsFlash) {
    put_text(3, 16, 16, {1, 0x1000, 0xFFFF});
    ASSERT_EQ(static_cast<uint32_t>(caller.call(text_window_create, 0x4100, 3, 0, 0, 0, 1)), kObject);
    // Layers 1 and 2 hold the same text painted from glyph banks 1 and 2, so a flash needs no
    // repainting, just another image pointer.
    EXPECT_EQ(mem().read<uint8_t>(layer(1)), glyph_byte(1, 1, 0));
    EXPECT_EQ(mem().read<uint8_t>(layer(2)), glyph_byte(2, 1, 0));
    std::vector<uint32_t> shown;
    for (int i = 0; i < 55; i++) {
        caller.call(text_window_flash_step, kObject);
        shown.push_back(get(kDesc, game::ObjKindDesc::images));
    }
    // The layer changes on the 9th, 18th and 27th step: from 0 to 1, to 2 and back to 0. After 55
    // steps the total is used up and layer 0 is left showing.
    EXPECT_EQ(shown[7], layer(0));
    EXPECT_EQ(shown[8], layer(1));
    EXPECT_EQ(shown[17], layer(2));
    EXPECT_EQ(shown[26], layer(0));
    EXPECT_EQ(shown[54], layer(0));  // the total counter ran out
    EXPECT_EQ(get(work(), TextWindowWork::total), 0);
}

TEST_F(TextWindowTest, CameraFollowingWindow) {
    put_text(3, 16, 16, {1, 0x1000, 0xFFFF});
    // The window's scales multiply what the object already has: 2 * 0.5 = 1 and 3 * 2 = 6.
    record<GameObject>(kObject).set(GameObject::local_scale, 0, 2.0f);
    record<GameObject>(kObject).set(GameObject::local_scale, 1, 3.0f);
    const uint32_t o =
        static_cast<uint32_t>(caller.call(text_window_create_following, 0x4100, 3, 5.0f, 6.0f, 0.5f, 2.0f));
    ASSERT_EQ(o, kObject);
    // The positions travel as float bit patterns in integer arguments, so bits are compared.
    EXPECT_EQ(create->last_call().arg(2), zadove_float_to_bits(74.0f));
    EXPECT_EQ(create->last_call().arg(3), zadove_float_to_bits(-896.0f));
    EXPECT_EQ(get(o, GameObject::state_routine), 0x80402001u);
    EXPECT_EQ(GameObject::pivot.get(rdram(), o, 0), 5.0f);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), o, 0), 1.0f);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), o, 1), 6.0f);
    EXPECT_EQ(get(o, GameObject::draw_group), 1);
}

}  // namespace
}  // namespace drawing_test
