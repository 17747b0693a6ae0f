// Picture records: the sprite-image initialiser and setters, the S2DEX
// texture and sprite records derived from an image (cut into strips that
// fit texture memory), and the scroll-and-wrap arithmetic of layers.
#include "game/function.h"
#include "game/records/frame_record.h"
#include "game/records/s2dex.h"

namespace game::gfx {
namespace {

// Rows per strip of a sprite image; fewer than two rows per strip can never
// advance (each strip starts on the previous one's last row), so such an
// image has no strip layout.
uint32_t rows_per_strip(const Frame& f, uint32_t rec) {
    // A zero row size would divide by zero below, so it gives 0, which both strip routines treat
    // as no layout.
    const uint32_t bytes = SpriteImage::row_bytes(f.get(rec, SpriteImage::width), f.get(rec, SpriteImage::size));
    if (bytes == 0) return 0;
    return SpriteImage::strip_space(f.get(rec, SpriteImage::format)) / bytes;
}

// Both a place to write the records and a real pixel image are required; otherwise the strip
// records stay untouched.
bool strips_wanted(const Frame& f, uint32_t rec) {
    return f.get(rec, SpriteImage::strips) != 0 && f.get(rec, SpriteImage::pixels) != SpriteImage::kNoImage;
}

// Walks the same overlapping steps as build_strips without writing records. With 100 rows and 40
// per strip it covers rows 0-39, 39-78 and 78-99, so the count is 3. Keep the two loops in step:
// the count sizes the memory that build_strips fills.
void count_strips(const Frame& f, uint32_t rec) {
    f.set(rec, SpriteImage::strip_count, 0);
    const int32_t h = f.get(rec, SpriteImage::height);
    const int32_t r = static_cast<int32_t>(rows_per_strip(f, rec));
    // The count has already been cleared, so an image with no layout reports 0 rather than an old
    // value.
    if (h <= 1 || r < 2) return;
    int32_t s = 0;
    uint8_t count = 0;
    do {
        int32_t e = s + r;
        if (e > h) e = h;
        count++;
        s = e - 1;
    } while (s < h - 1);
    f.set(rec, SpriteImage::strip_count, count);
}

// Writes one texture record followed by one sprite record per strip into the memory at strips,
// which the caller must have set and sized.
void build_strips(const Frame& f, uint32_t rec) {
    const int32_t width = f.get(rec, SpriteImage::width);
    const int32_t h = f.get(rec, SpriteImage::height);
    const uint32_t size = f.get(rec, SpriteImage::size);
    const int32_t r = static_cast<int32_t>(rows_per_strip(f, rec));
    // 64-bit words in one row: 64 pixels at size 1 give 64 >> 3 = 8. Rows narrower than one word
    // give 0 and are rejected, because tline divides by this value.
    const uint32_t row_words = static_cast<uint32_t>(width) >> (4 - size);
    if (h <= 1 || r < 2 || row_words == 0) return;
    const uint32_t rbytes = SpriteImage::row_bytes(static_cast<uint32_t>(width), size);
    const int16_t cx = f.get(rec, SpriteImage::centre_x);
    const int16_t cy = f.get(rec, SpriteImage::centre_y);
    uint32_t pair = f.get(rec, SpriteImage::strips);
    int32_t s = 0;
    for (uint32_t k = 0;; k++, pair += SpriteImage::kStripPairSize) {
        int32_t e = s + r;
        if (e > h) e = h;
        const int32_t n = e - s;
        f.set(pair, UObjTxtr::type, UObjTxtr::kTypeBlock);
        // An offset from a segment base, not from the pixels field. Strips advance by r - 1 rows
        // because of the shared row, so at 40 rows per strip the third one starts at row 78.
        f.set(pair, UObjTxtr::image, SpriteImage::kStripSegmentBase + k * static_cast<uint32_t>(r - 1) * rbytes);
        f.set(pair, UObjTxtr::tmem, 0);
        // Words to load, less one: 64 x 40 pixels at size 1 is 2560 >> 3 = 320, stored as 319.
        f.set(pair, UObjTxtr::tsize, ((static_cast<uint32_t>(width * n)) >> (4 - size)) - 1);
        // 2048 / row_words rounded up, the per-row step of a block load; 8 words give 256.
        f.set(pair, UObjTxtr::tline, 2047 / row_words + 1);
        f.set(pair, UObjTxtr::sid, 0);
        // With mask 0 the masked status can't equal this flag, so the microcode doesn't skip the
        // load. Each strip needs that, as they all use texture memory offset 0.
        f.set(pair, UObjTxtr::flag, 0xFFFFFFFF);
        f.set(pair, UObjTxtr::mask, 0);
        const uint32_t spr = pair + UObjTxtr::kSize;
        // Quarter pixels, from the centre back by half the width: centre 160 and width 64 give 640
        // - 128 = 512, or pixel 128.
        f.set(spr, UObjSprite::x, cx * 4 - width * 2);
        f.set(spr, UObjSprite::scale_x, UObjSprite::kScaleOne);
        f.set(spr, UObjSprite::image_w, width << 5);
        // Same scheme as x, plus the strip's first row. Centre 120 and height 100 put the strip
        // starting at row 39 at 480 - 200 + 156 = 436, or pixel 109.
        f.set(spr, UObjSprite::y, cy * 4 - h * 2 + s * 4);
        f.set(spr, UObjSprite::scale_y, UObjSprite::kScaleOne);
        f.set(spr, UObjSprite::image_h, n << 5);
        f.set(spr, UObjSprite::stride, row_words);
        f.set(spr, UObjSprite::tmem, 0);
        f.set(spr, UObjSprite::format, f.get(rec, SpriteImage::format));
        f.set(spr, UObjSprite::size, size);
        f.set(spr, UObjSprite::palette, 0);
        f.set(spr, UObjSprite::flags, 0);
        s = e - 1;
        if (s >= h - 1) break;
    }
}

// Doesn't test palette_txtr itself; derive does. The record holds the last colour index, so
// palette_last has to be set beforehand.
void build_palette(const Frame& f, uint32_t rec) {
    const uint32_t t = f.get(rec, SpriteImage::palette_txtr);
    f.set(t, UObjTxtr::type, UObjTxtr::kTypeTlut);
    f.set(t, UObjTxtr::image, SpriteImage::kPaletteSegmentBase);
    f.set(t, UObjTxtr::tmem, UObjTxtr::kPaletteTmem);
    f.set(t, UObjTxtr::tsize, f.get(rec, SpriteImage::palette_last));
    f.set(t, UObjTxtr::tline, 0);
    f.set(t, UObjTxtr::sid, 0);
    f.set(t, UObjTxtr::flag, 0xFFFFFFFF);
    f.set(t, UObjTxtr::mask, 0);
}

void derive(const Frame& f, uint32_t rec) {
    if (strips_wanted(f, rec)) build_strips(f, rec);
    if (f.get(rec, SpriteImage::palette_txtr) != 0) build_palette(f, rec);
}

// A zero dimension would never leave its loop; such a picture keeps the
// coordinate as it is. px and py are the words of the coordinate.
void wrap(const Frame& f, uint32_t rec, uint32_t px, uint32_t py) {
    const int32_t w = f.get(rec, FrameRecord::width);
    const int32_t h = f.get(rec, FrameRecord::height);
    // Leaving a row sideways carries into y: at width 320, (-5, 10) becomes (315, 9).
    if (w > 0) {
        while (f.rd<int32_t>(px) < 0) {
            f.wr<int32_t>(px, f.rd<int32_t>(px) + w);
            f.wr<int32_t>(py, f.rd<int32_t>(py) - 1);
        }
        while (f.rd<int32_t>(px) >= w) {
            f.wr<int32_t>(px, f.rd<int32_t>(px) - w);
            f.wr<int32_t>(py, f.rd<int32_t>(py) + 1);
        }
    }
    // Must follow the x pass, whose carry can push y out of range: in a 320 x 240 picture (-1, 0)
    // becomes (319, -1), then (319, 239).
    if (h > 0) {
        while (f.rd<int32_t>(py) < 0) f.wr<int32_t>(py, f.rd<int32_t>(py) + h);
        while (f.rd<int32_t>(py) >= h) f.wr<int32_t>(py, f.rd<int32_t>(py) - h);
    }
}

void scroll(const Frame& f, uint32_t rec, int32_t dx, int32_t dy) {
    f.set(rec, FrameRecord::scroll_x, f.get(rec, FrameRecord::scroll_x) + dx);
    f.set(rec, FrameRecord::scroll_y, f.get(rec, FrameRecord::scroll_y) + dy);
    wrap(f, rec, FrameRecord::scroll_x.at(rec), FrameRecord::scroll_y.at(rec));
}

// Moves the whole pixels first, then carries the x fraction. At most one pixel is carried each
// way, so sdx must stay within one kSubUnit of zero.
void scroll_sub(const Frame& f, uint32_t rec, int32_t dx, int32_t dy, int32_t sdx, int32_t sdy) {
    scroll(f, rec, dx, dy);
    int32_t sx = f.get(rec, FrameRecord::sub_x) + sdx;
    f.set(rec, FrameRecord::sub_y, f.get(rec, FrameRecord::sub_y) + sdy);
    if (sx >= FrameRecord::kSubUnit) {
        scroll(f, rec, 1, 0);
        sx -= FrameRecord::kSubUnit;
    }
    if (sx < 0) {
        scroll(f, rec, -1, 0);
        sx += FrameRecord::kSubUnit;
    }
    f.set(rec, FrameRecord::sub_x, sx);
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

// Clearing the record also drops attached strip and palette pointers, so nothing is built until
// records are attached again. Counting comes last because it reads the width, height, format and
// size.
GAME_FUNC(0x8007340C, 0x80, sprite_image_init) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    fill_words(rdram, rec, 0, words_covering(SpriteImage::kSize));
    f.set(rec, SpriteImage::width, f.arg_u32(1));
    f.set(rec, SpriteImage::height, f.arg_u32(2));
    f.set(rec, SpriteImage::centre_x, f.arg_u32(3));
    f.set(rec, SpriteImage::centre_y, f.arg_u32(4));
    f.set(rec, SpriteImage::format, f.arg_u32(5));
    f.set(rec, SpriteImage::size, f.arg_u32(6));
    f.set(rec, SpriteImage::pixels, f.arg_u32(7));
    count_strips(f, rec);
}

GAME_FUNC(0x800732C8, 0xA4, sprite_image_strips_count) {
    Frame f(rdram, ctx);
    count_strips(f, f.arg_u32(0));
}

// Writes two byte counts through the caller's pointers: strip records, then the single palette
// record. The first relies on strip_count being current.
GAME_FUNC(0x8007336C, 0x24, sprite_image_space_needed) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    f.wr<uint32_t>(f.arg_u32(1), f.get(rec, SpriteImage::strip_count) * SpriteImage::kStripPairSize);
    f.wr<uint32_t>(f.arg_u32(2), UObjTxtr::kSize);
}

// A zero pointer for either argument skips that half of the build.
GAME_FUNC(0x80073390, 0x24, sprite_image_records_attach) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    f.set(rec, SpriteImage::strips, f.arg_u32(1));
    f.set(rec, SpriteImage::palette_txtr, f.arg_u32(2));
    derive(f, rec);
}

GAME_FUNC(0x80073274, 0x54, sprite_image_derive) {
    Frame f(rdram, ctx);
    derive(f, f.arg_u32(0));
}

// Skips the strips_wanted test, so strips must already point at enough memory.
GAME_FUNC(0x80073070, 0x204, sprite_image_strips_build) {
    Frame f(rdram, ctx);
    build_strips(f, f.arg_u32(0));
}

GAME_FUNC(0x80073030, 0x40, sprite_image_palette_build) {
    Frame f(rdram, ctx);
    build_palette(f, f.arg_u32(0));
}

// Stores the last index, so 16 colours become 15; 0 is kept at 0 instead of wrapping. An attached
// palette record isn't refreshed here and needs a derive or palette build afterwards.
GAME_FUNC(0x800733B4, 0x24, sprite_image_palette_set) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    const uint32_t count = f.arg_u32(3);
    f.set(rec, SpriteImage::mode, f.arg_u32(2));
    f.set(rec, SpriteImage::palette, f.arg_u32(1));
    f.set(rec, SpriteImage::palette_last, count == 0 ? 0 : count - 1);
}

GAME_FUNC(0x8007348C, 0x64, sprite_image_centre_set) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    // Narrowed before comparing, so that 0xFFFF matches a stored -1.
    const int16_t x = static_cast<int16_t>(f.arg_u32(1));
    const int16_t y = static_cast<int16_t>(f.arg_u32(2));
    // Each strip's position depends on the centre, so a real change rebuilds them all and an
    // unchanged centre costs nothing.
    if (x == f.get(rec, SpriteImage::centre_x) && y == f.get(rec, SpriteImage::centre_y)) return;
    f.set(rec, SpriteImage::centre_x, x);
    f.set(rec, SpriteImage::centre_y, y);
    if (strips_wanted(f, rec)) build_strips(f, rec);
}

GAME_FUNC(0x800733D8, 0x34, sprite_image_palette_load) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    const uint32_t holder = f.arg_u32(1);
    // Turns the last index back into a count, so at least one colour is requested even after a
    // palette was set with count 0.
    f.call<palette_load_colours>(holder, f.get(rec, SpriteImage::palette),
                                 static_cast<uint32_t>(f.get(rec, SpriteImage::palette_last)) + 1);
}

// The second and third arguments are addresses of signed 32-bit words, updated in place.
GAME_FUNC(0x800734F0, 0xB4, picture_position_wrap) {
    Frame f(rdram, ctx);
    wrap(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2));
}

GAME_FUNC(0x800735A4, 0x48, picture_scroll) {
    Frame f(rdram, ctx);
    scroll(f, f.arg_u32(0), f.arg_s32(1), f.arg_s32(2));
}

GAME_FUNC(0x80073694, 0x94, picture_scroll_sub_pixel) {
    Frame f(rdram, ctx);
    scroll_sub(f, f.arg_u32(0), f.arg_s32(1), f.arg_s32(2), f.arg_s32(3), f.arg_s32(4));
}

GAME_FUNC(0x800735EC, 0xA8, picture_scroll_float) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    const float dx = f.arg_word_f(1);
    const float dy = f.arg_word_f(2);
    // Floor rather than truncation keeps the fraction from going negative: -1.25 splits into -2
    // and 0.75, passed on as -2 pixels and 24 sub-units.
    const float fx = f.call_f<floorf_zadove>(dx);
    const float fy = f.call_f<floorf_zadove>(dy);
    scroll_sub(f, rec, TRUNC_W_S(fx), TRUNC_W_S(fy), TRUNC_W_S((dx - fx) * 32.0f), TRUNC_W_S((dy - fy) * 32.0f));
}
