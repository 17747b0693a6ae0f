// Picture records: the sprite-image initialiser and setters, the S2DEX
// texture and sprite records derived from an image (cut into strips that
// fit texture memory), and the scroll-and-wrap arithmetic of layers.
#include "game/function.h"
#include "boot/math_library.h"
#include "game/sections.h"
#include "gfx/draw_2d.h"

namespace {

using namespace game::gfx::w4;

uint32_t arg(uint8_t* rdram, zadove_context* ctx, int n) { return zadove_arg(rdram, ctx, n); }

// Rows per strip of a sprite image; fewer than two rows per strip can never
// advance (each strip starts on the previous one's last row), so such an
// image has no strip layout.
uint32_t rows_per_strip(uint8_t* rdram, uint32_t rec) {
    uint32_t bytes = row_bytes(rd<uint16_t>(rdram, rec + image::kWidth), rd<uint8_t>(rdram, rec + image::kSize));
    if (bytes == 0) return 0;
    return strip_space(rd<uint8_t>(rdram, rec + image::kFormat)) / bytes;
}

bool strips_wanted(uint8_t* rdram, uint32_t rec) {
    return rd<uint32_t>(rdram, rec + image::kStripArray) != 0 &&
           rd<uint32_t>(rdram, rec + image::kPixels) != image::kNoImage;
}

void count_strips(uint8_t* rdram, uint32_t rec) {
    wr<uint8_t>(rdram, rec + image::kStrips, 0);
    int32_t h = rd<uint16_t>(rdram, rec + image::kHeight);
    int32_t r = static_cast<int32_t>(rows_per_strip(rdram, rec));
    if (h <= 1 || r < 2) return;
    int32_t s = 0;
    uint8_t count = 0;
    do {
        int32_t e = s + r;
        if (e > h) e = h;
        count++;
        s = e - 1;
    } while (s < h - 1);
    wr<uint8_t>(rdram, rec + image::kStrips, count);
}

void build_strips(uint8_t* rdram, uint32_t rec) {
    using namespace s2d;
    int32_t width = rd<uint16_t>(rdram, rec + image::kWidth);
    int32_t h = rd<uint16_t>(rdram, rec + image::kHeight);
    uint32_t size = rd<uint8_t>(rdram, rec + image::kSize);
    int32_t r = static_cast<int32_t>(rows_per_strip(rdram, rec));
    uint32_t row_words = static_cast<uint32_t>(width) >> (4 - size);
    if (h <= 1 || r < 2 || row_words == 0) return;
    uint32_t rbytes = row_bytes(static_cast<uint32_t>(width), size);
    int16_t cx = rd<int16_t>(rdram, rec + image::kX);
    int16_t cy = rd<int16_t>(rdram, rec + image::kY);
    uint32_t pair = rd<uint32_t>(rdram, rec + image::kStripArray);
    int32_t s = 0;
    for (uint32_t k = 0;; k++, pair += image::kStripPairSize) {
        int32_t e = s + r;
        if (e > h) e = h;
        int32_t n = e - s;
        wr<uint32_t>(rdram, pair + kTxtrType, kTypeBlock);
        wr<uint32_t>(rdram, pair + kTxtrImage, image::kStripSegment + k * static_cast<uint32_t>(r - 1) * rbytes);
        wr<uint16_t>(rdram, pair + kTxtrTmem, 0);
        wr<uint16_t>(rdram, pair + kTxtrTsize, ((static_cast<uint32_t>(width * n)) >> (4 - size)) - 1);
        wr<uint16_t>(rdram, pair + kTxtrTline, 2047 / row_words + 1);
        wr<uint16_t>(rdram, pair + kTxtrSid, 0);
        wr<uint32_t>(rdram, pair + kTxtrFlag, 0xFFFFFFFF);
        wr<uint32_t>(rdram, pair + kTxtrMask, 0);
        uint32_t spr = pair + image::kTxtrSize;
        wr<int16_t>(rdram, spr + kSprX, cx * 4 - width * 2);
        wr<uint16_t>(rdram, spr + kSprScaleX, kScaleOne);
        wr<int16_t>(rdram, spr + kSprImageW, width << 5);
        wr<int16_t>(rdram, spr + kSprY, cy * 4 - h * 2 + s * 4);
        wr<uint16_t>(rdram, spr + kSprScaleY, kScaleOne);
        wr<int16_t>(rdram, spr + kSprImageH, n << 5);
        wr<uint16_t>(rdram, spr + kSprStride, row_words);
        wr<uint16_t>(rdram, spr + kSprTmem, 0);
        wr<uint8_t>(rdram, spr + kSprFmt, rd<uint8_t>(rdram, rec + image::kFormat));
        wr<uint8_t>(rdram, spr + kSprSiz, size);
        wr<uint8_t>(rdram, spr + kSprPal, 0);
        wr<uint8_t>(rdram, spr + kSprFlags, 0);
        s = e - 1;
        if (s >= h - 1) break;
    }
}

void build_palette(uint8_t* rdram, uint32_t rec) {
    using namespace s2d;
    uint32_t t = rd<uint32_t>(rdram, rec + image::kPaletteTxtr);
    wr<uint32_t>(rdram, t + kTxtrType, kTypeTlut);
    wr<uint32_t>(rdram, t + kTxtrImage, image::kPaletteSegment);
    wr<uint16_t>(rdram, t + kTxtrTmem, kPaletteTmem);
    wr<uint16_t>(rdram, t + kTxtrTsize, rd<uint8_t>(rdram, rec + image::kPaletteLast));
    wr<uint16_t>(rdram, t + kTxtrTline, 0);
    wr<uint16_t>(rdram, t + kTxtrSid, 0);
    wr<uint32_t>(rdram, t + kTxtrFlag, 0xFFFFFFFF);
    wr<uint32_t>(rdram, t + kTxtrMask, 0);
}

void derive(uint8_t* rdram, uint32_t rec) {
    if (strips_wanted(rdram, rec)) build_strips(rdram, rec);
    if (rd<uint32_t>(rdram, rec + image::kPaletteTxtr) != 0) build_palette(rdram, rec);
}

// A zero dimension would never leave its loop; such a picture keeps the
// coordinate as it is.
void wrap(uint8_t* rdram, uint32_t rec, uint32_t px, uint32_t py) {
    int32_t w = rd<uint16_t>(rdram, rec + frame::kWidth);
    int32_t h = rd<uint16_t>(rdram, rec + frame::kHeight);
    if (w > 0) {
        while (rd<int32_t>(rdram, px) < 0) {
            wr<int32_t>(rdram, px, rd<int32_t>(rdram, px) + w);
            wr<int32_t>(rdram, py, rd<int32_t>(rdram, py) - 1);
        }
        while (rd<int32_t>(rdram, px) >= w) {
            wr<int32_t>(rdram, px, rd<int32_t>(rdram, px) - w);
            wr<int32_t>(rdram, py, rd<int32_t>(rdram, py) + 1);
        }
    }
    if (h > 0) {
        while (rd<int32_t>(rdram, py) < 0) wr<int32_t>(rdram, py, rd<int32_t>(rdram, py) + h);
        while (rd<int32_t>(rdram, py) >= h) wr<int32_t>(rdram, py, rd<int32_t>(rdram, py) - h);
    }
}

void scroll(uint8_t* rdram, uint32_t rec, int32_t dx, int32_t dy) {
    wr<int32_t>(rdram, rec + frame::kScrollX, rd<int32_t>(rdram, rec + frame::kScrollX) + dx);
    wr<int32_t>(rdram, rec + frame::kScrollY, rd<int32_t>(rdram, rec + frame::kScrollY) + dy);
    wrap(rdram, rec, rec + frame::kScrollX, rec + frame::kScrollY);
}

void scroll_sub(uint8_t* rdram, uint32_t rec, int32_t dx, int32_t dy, int32_t sdx, int32_t sdy) {
    scroll(rdram, rec, dx, dy);
    int32_t sx = rd<int32_t>(rdram, rec + frame::kSubX) + sdx;
    wr<int32_t>(rdram, rec + frame::kSubY, rd<int32_t>(rdram, rec + frame::kSubY) + sdy);
    if (sx >= frame::kSubUnit) {
        scroll(rdram, rec, 1, 0);
        sx -= frame::kSubUnit;
    }
    if (sx < 0) {
        scroll(rdram, rec, -1, 0);
        sx += frame::kSubUnit;
    }
    wr<int32_t>(rdram, rec + frame::kSubX, sx);
}

}  // namespace


GAME_FUNC(0x8007340C, 0x80) {
    uint32_t rec = arg(rdram, ctx, 0);
    for (uint32_t i = 0; i < image::kRecordSize; i += 4) wr<uint32_t>(rdram, rec + i, 0);
    wr<uint16_t>(rdram, rec + image::kWidth, arg(rdram, ctx, 1));
    wr<uint16_t>(rdram, rec + image::kHeight, arg(rdram, ctx, 2));
    wr<int16_t>(rdram, rec + image::kX, arg(rdram, ctx, 3));
    wr<int16_t>(rdram, rec + image::kY, arg(rdram, ctx, 4));
    wr<uint8_t>(rdram, rec + image::kFormat, arg(rdram, ctx, 5));
    wr<uint8_t>(rdram, rec + image::kSize, arg(rdram, ctx, 6));
    wr<uint32_t>(rdram, rec + image::kPixels, arg(rdram, ctx, 7));
    count_strips(rdram, rec);
}

GAME_FUNC(0x800732C8, 0xA4) { count_strips(rdram, arg(rdram, ctx, 0)); }

GAME_FUNC(0x8007336C, 0x24) {
    uint32_t rec = arg(rdram, ctx, 0);
    wr<uint32_t>(rdram, arg(rdram, ctx, 1), rd<uint8_t>(rdram, rec + image::kStrips) * image::kStripPairSize);
    wr<uint32_t>(rdram, arg(rdram, ctx, 2), image::kTxtrSize);
}

GAME_FUNC(0x80073390, 0x24) {
    uint32_t rec = arg(rdram, ctx, 0);
    wr<uint32_t>(rdram, rec + image::kStripArray, arg(rdram, ctx, 1));
    wr<uint32_t>(rdram, rec + image::kPaletteTxtr, arg(rdram, ctx, 2));
    derive(rdram, rec);
}

GAME_FUNC(0x80073274, 0x54) { derive(rdram, arg(rdram, ctx, 0)); }

GAME_FUNC(0x80073070, 0x204) { build_strips(rdram, arg(rdram, ctx, 0)); }

GAME_FUNC(0x80073030, 0x40) { build_palette(rdram, arg(rdram, ctx, 0)); }

GAME_FUNC(0x800733B4, 0x24) {
    uint32_t rec = arg(rdram, ctx, 0);
    uint32_t count = arg(rdram, ctx, 3);
    wr<uint16_t>(rdram, rec + image::kMode, arg(rdram, ctx, 2));
    wr<uint32_t>(rdram, rec + image::kPalette, arg(rdram, ctx, 1));
    wr<uint8_t>(rdram, rec + image::kPaletteLast, count == 0 ? 0 : count - 1);
}

GAME_FUNC(0x8007348C, 0x64) {
    uint32_t rec = arg(rdram, ctx, 0);
    int16_t x = static_cast<int16_t>(arg(rdram, ctx, 1));
    int16_t y = static_cast<int16_t>(arg(rdram, ctx, 2));
    if (x == rd<int16_t>(rdram, rec + image::kX) && y == rd<int16_t>(rdram, rec + image::kY)) return;
    wr<int16_t>(rdram, rec + image::kX, x);
    wr<int16_t>(rdram, rec + image::kY, y);
    if (strips_wanted(rdram, rec)) build_strips(rdram, rec);
}

GAME_FUNC(0x800733D8, 0x34) {
    Frame f(rdram, ctx);
    uint32_t rec = arg(rdram, ctx, 0);
    uint32_t holder = arg(rdram, ctx, 1);
    f.call<func_80077270>(holder, rd<uint32_t>(rdram, rec + image::kPalette),
                     static_cast<uint32_t>(rd<uint8_t>(rdram, rec + image::kPaletteLast)) + 1);
}

GAME_FUNC(0x800734F0, 0xB4) {
    wrap(rdram, arg(rdram, ctx, 0), arg(rdram, ctx, 1), arg(rdram, ctx, 2));
}

GAME_FUNC(0x800735A4, 0x48) {
    scroll(rdram, arg(rdram, ctx, 0), static_cast<int32_t>(arg(rdram, ctx, 1)),
           static_cast<int32_t>(arg(rdram, ctx, 2)));
}

GAME_FUNC(0x80073694, 0x94) {
    scroll_sub(rdram, arg(rdram, ctx, 0), static_cast<int32_t>(arg(rdram, ctx, 1)),
               static_cast<int32_t>(arg(rdram, ctx, 2)), static_cast<int32_t>(arg(rdram, ctx, 3)),
               static_cast<int32_t>(arg(rdram, ctx, 4)));
}

GAME_FUNC(0x800735EC, 0xA8) {
    Frame f(rdram, ctx);
    uint32_t rec = arg(rdram, ctx, 0);
    float dx = zadove_bits_to_float(arg(rdram, ctx, 1));
    float dy = zadove_bits_to_float(arg(rdram, ctx, 2));
    float fx = f.call_f<floorf_zadove>(dx);
    float fy = f.call_f<floorf_zadove>(dy);
    scroll_sub(rdram, rec, TRUNC_W_S(fx), TRUNC_W_S(fy), TRUNC_W_S((dx - fx) * 32.0f),
               TRUNC_W_S((dy - fy) * 32.0f));
}


