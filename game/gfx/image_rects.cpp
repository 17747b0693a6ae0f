// Scaled images drawn with the RDP's texture rectangle: the kind-3 record, a
// centring and clipping front end, a single-load drawer with mirroring, a
// banded drawer for images larger than one texture load, and the clipped
// rectangle writers.
#include "game/function.h"
#include <algorithm>
#include <cmath>

#include "game/sections.h"
#include "gfx/draw_records.h"

using namespace draw_records;

namespace {

namespace scaled {
constexpr uint32_t kRecordSize = 48;
constexpr uint8_t kKind = 3;
constexpr uint32_t kDraw = 0x800787F8;
constexpr uint32_t kFlags = 0x08, kFrame = 0x09, kX = 0x0C, kY = 0x10, kScaleX = 0x14, kScaleY = 0x18,
                   kImage = 0x1C, kList = 0x20, kRenderEntry = 0x24, kPrim = 0x28, kEnv = 0x2C;
}  // namespace scaled

constexpr uint32_t kMirrorS = 1, kMirrorT = 2;
constexpr uint32_t kTileClampST = 0x00080200;  // tile 0, clamp in s and t

struct Window {
    int32_t left, top, right, bottom;  // pixels
};
Window window(uint8_t* rdram) {
    uint32_t c = rd<uint32_t>(rdram, kGfxContextPtr);
    return {rd<uint16_t>(rdram, c + kCtxWindowLeft), rd<uint16_t>(rdram, c + kCtxWindowTop),
            rd<uint16_t>(rdram, c + kCtxWindowRight), rd<uint16_t>(rdram, c + kCtxWindowBottom)};
}

uint32_t coord12(int32_t v) { return static_cast<uint32_t>(v < 1 ? 0 : v) & 0xFFF; }

void tex_rect(DlWriter& w, int32_t xl, int32_t yl, int32_t xh, int32_t yh) {
    w.put(gbi::kTexRect | coord12(xh) << 12 | coord12(yh), coord12(xl) << 12 | coord12(yl));
}

// Start-coordinate correction for a rectangle that begins left of (or
// above) the screen edge.
int32_t edge_correction(int32_t start, int32_t step) {
    if (start >= 0) return 0;
    int32_t p = start * step;
    if ((step >= 0 && p < 0) || (step < 0 && p >= 128)) return p >> 7;
    return 0;
}

uint32_t st_word(int32_t s, int32_t t) {
    return static_cast<uint32_t>(s) << 16 | (static_cast<uint32_t>(t) & 0xFFFF);
}

}  // namespace

GAME_FUNC(0x80078980, 0xC0) {
    Frame f(rdram, ctx);
    using namespace scaled;
    uint32_t rec = f.arg_u32(0);
    clear_record(rdram, rec, kRecordSize);
    wr<uint8_t>(rdram, rec, kKind);
    wr<uint32_t>(rdram, rec + 4, kDraw);
    wr<uint8_t>(rdram, rec + kFlags, 0);
    wr<uint8_t>(rdram, rec + kFrame, f.arg_u32(2) & 0xFF);
    wr<float>(rdram, rec + kScaleX, 1.0f);
    wr<float>(rdram, rec + kScaleY, 1.0f);
    wr<uint32_t>(rdram, rec + kImage, f.arg_u32(1));
    wr<uint32_t>(rdram, rec + kPrim, kWhite);
    wr<uint32_t>(rdram, rec + kEnv, kDefaultEnv);
}

GAME_FUNC(0x800787F8, 0x188) {
    Frame f(rdram, ctx);
    using namespace scaled;
    uint32_t rec = f.arg_u32(0);
    DlWriter w(rdram, f.arg_u32(1));
    uint32_t img = rd<uint32_t>(rdram, rec + kImage);
    open_colours(w, rd<uint32_t>(rdram, rec + kPrim), rd<uint32_t>(rdram, rec + kEnv));
    w.call_addr(ctx, neighbour::kRenderStateFirst, w.holder, rd<uint16_t>(rdram, img + image::kMode),
                rd<uint8_t>(rdram, rec + kRenderEntry));
    w.call_addr(ctx, neighbour::kImagePalette, img, w.holder);
    uint32_t list = rd<uint32_t>(rdram, rec + kList);
    if (list != 0) w.put(gbi::kDl, list);

    uint32_t fmt = rd<uint8_t>(rdram, img + image::kFormat), siz = rd<uint8_t>(rdram, img + image::kSize);
    uint32_t width = rd<uint16_t>(rdram, img + image::kWidth), height = rd<uint16_t>(rdram, img + image::kHeight);
    uint32_t pixels = rd<uint32_t>(rdram, img + image::kPixels) +
                      rd<uint8_t>(rdram, rec + kFrame) * frame_bytes(width, height, siz);
    float sx = rd<float>(rdram, rec + kScaleX), sy = rd<float>(rdram, rec + kScaleY);
    // Scaled about the point at the image's own offset from its centre.
    float x = rd<float>(rdram, rec + kX) - static_cast<float>(rd<int16_t>(rdram, img + image::kCentreX)) * (sx - 1.0f);
    float y = rd<float>(rdram, rec + kY) - static_cast<float>(rd<int16_t>(rdram, img + image::kCentreY)) * (sy - 1.0f);
    w.call(ctx, func_8007A700, w.holder, pixels, fmt, siz, width, height, zadove_float_to_bits(x),
           zadove_float_to_bits(y), zadove_float_to_bits(sx), zadove_float_to_bits(sy));
    w.store();
}

GAME_FUNC(0x8007A700, 0x200) {
    Frame f(rdram, ctx);
    uint32_t holder = f.arg_u32(0), tex = f.arg_u32(1);
    uint32_t fmt = f.arg_u32(2) & 0xFF, siz = f.arg_u32(3) & 0xFF;
    int32_t width = static_cast<int32_t>(f.arg_u32(4));
    int32_t height = static_cast<int32_t>(f.arg_u32(5));
    float cx = f.arg_word_f(6), cy = f.arg_word_f(7);
    float sx = f.arg_word_f(8), sy = f.arg_word_f(9);

    uint32_t mirror = (sx < 0.0f ? kMirrorS : 0) | (sy < 0.0f ? kMirrorT : 0);
    float hw = static_cast<float>(width - 1) * std::fabs(sx) * 0.5f;
    float hh = static_cast<float>(height - 1) * std::fabs(sy) * 0.5f;
    Window win = window(rdram);
    if (cx + hw < static_cast<float>(win.left) || cx - hw > static_cast<float>(win.right) ||
        cy + hh < static_cast<float>(win.top) || cy - hh > static_cast<float>(win.bottom)) {
        return;
    }
    uint32_t rb = row_bytes(static_cast<uint32_t>(width), siz), limit = load_limit(fmt);
    if (static_cast<uint32_t>(height) * rb > limit) {
        f.call<func_80079D48>(holder, tex, fmt, siz, width, height, zadove_float_to_bits(cx),
                    zadove_float_to_bits(cy), zadove_float_to_bits(sx), zadove_float_to_bits(sy), rb, limit);
    } else {
        f.call<func_80079A20>(holder, tex, fmt, siz, width, height, zadove_float_to_bits(cx - hw),
                    zadove_float_to_bits(cy - hh), zadove_float_to_bits(cx + hw), zadove_float_to_bits(cy + hh),
                    mirror);
    }
}

GAME_FUNC(0x80079A20, 0x328) {
    Frame f(rdram, ctx);
    DlWriter w(rdram, f.arg_u32(0));
    uint32_t tex = f.arg_u32(1);
    uint32_t fmt = f.arg_u32(2) & 0xFF, siz = f.arg_u32(3) & 0xFF;
    int32_t width = static_cast<int32_t>(f.arg_u32(4));
    int32_t height = static_cast<int32_t>(f.arg_u32(5));
    float left = f.arg_word_f(6), top = f.arg_word_f(7);
    float right = f.arg_word_f(8), bottom = f.arg_word_f(9);
    uint32_t mirror = f.arg_u32(10);

    int32_t dsdx = trunc_s32(static_cast<float>(width - 1) / (right - left) * 1024.0f);
    int32_t dtdy = trunc_s32(static_cast<float>(height - 1) / (bottom - top) * 1024.0f);
    int32_t s0 = 0, t0 = 0;
    if (mirror & kMirrorS) {
        dsdx = -dsdx;
        s0 = (width - 1) << 5;
    }
    if (mirror & kMirrorT) {
        dtdy = -dtdy;
        t0 = (height - 1) << 5;
    }
    w.call_addr(ctx, neighbour::kTextureLoad, w.holder, tex, fmt, siz, width, height, 0u);
    int32_t xl = static_cast<int16_t>(trunc_s32(left * 4.0f)), yl = static_cast<int16_t>(trunc_s32(top * 4.0f));
    int32_t xh = static_cast<int16_t>(trunc_s32(right * 4.0f)), yh = static_cast<int16_t>(trunc_s32(bottom * 4.0f));
    tex_rect(w, xl, yl, xh, yh);
    w.put(gbi::kRdpHalf1, st_word(s0 - edge_correction(xl, dsdx), t0 - edge_correction(yl, dtdy)));
    w.put(gbi::kRdpHalf2, st_word(dsdx, dtdy));
    w.store();
}

GAME_FUNC(0x80079D48, 0x9B8) {
    DlWriter w(rdram, zadove_arg(rdram, ctx, 0));
    uint32_t tex = zadove_arg(rdram, ctx, 1);
    uint32_t fmt = zadove_arg(rdram, ctx, 2) & 0xFF, siz = zadove_arg(rdram, ctx, 3) & 0xFF;
    int32_t width = static_cast<int32_t>(zadove_arg(rdram, ctx, 4));
    int32_t height = static_cast<int32_t>(zadove_arg(rdram, ctx, 5));
    float cx = zadove_arg_f(rdram, ctx, 6), cy = zadove_arg_f(rdram, ctx, 7);
    float sx = zadove_arg_f(rdram, ctx, 8), sy = zadove_arg_f(rdram, ctx, 9);
    uint32_t rb = zadove_arg(rdram, ctx, 10), limit = zadove_arg(rdram, ctx, 11);

    int32_t dsdx = trunc_s32(std::floor(1024.0f / sx));
    int32_t dtdy = trunc_s32(std::floor(1024.0f / sy));
    float hw = static_cast<float>(width - 1) * sx * 0.5f;
    int32_t s0, xl, xh;
    if (sx > 0.0f) {
        s0 = 0;
        xl = trunc_s32((cx - hw) * 4.0f);
        xh = trunc_s32((cx + hw) * 4.0f);
    } else {
        s0 = (width - 1) << 5;
        xl = trunc_s32((cx + hw) * 4.0f);
        xh = trunc_s32((cx - hw) * 4.0f);
    }
    xl = static_cast<int16_t>(xl);
    xh = static_cast<int16_t>(xh);
    float top = cy - static_cast<float>(height - 1) * std::fabs(sy) * 0.5f;
    int32_t rows = rb == 0 ? 0 : static_cast<int32_t>(limit / rb);
    Window win = window(rdram);
    uint32_t line = ((rb + 7) >> 3) & 0x1FF;
    uint32_t settile = gbi::kSetTile | (fmt & 7) << 21 | (siz & 3) << 19 | line << 9;
    int32_t xcorr = edge_correction(xl, dsdx);

    auto band = [&](float a, float b, uint32_t load_row, int32_t load_rows, int32_t ult, int32_t lrt,
                    int32_t t_start) {
        int32_t yl = trunc_s32((top + a) * 4.0f), yh = trunc_s32((top + b) * 4.0f);
        if (yh < win.top * 4 || yl > win.bottom * 4) return;  // outside: skipped, the loop still advances
        w.call_addr(ctx, neighbour::kBandLoad, w.holder, tex + rb * load_row, fmt, siz, width, load_rows);
        w.put(settile, kTileClampST);
        w.put(gbi::kSetTileSize | (static_cast<uint32_t>(ult * 4) & 0xFFF),
              ((static_cast<uint32_t>(width - 1) << 14) & 0xFFC000) | (static_cast<uint32_t>(lrt * 4) & 0xFFF));
        tex_rect(w, xl, yl, xh, yh);
        w.put(gbi::kRdpHalf1, st_word(s0 - xcorr, t_start - edge_correction(yl, dtdy)));
        w.put(gbi::kRdpHalf2, st_word(dsdx, dtdy));
    };

    // Bands must move on by at least one row; a load limit smaller than two
    // rows would otherwise repeat the first band for ever, so the loop ends
    // at the first band that does not advance.
    float a = 0.0f;
    if (sy > 0.0f) {
        float step = static_cast<float>(dtdy) / 1024.0f;
        int32_t rl;
        do {
            int32_t f = trunc_s32(a * step * 32.0f);
            int32_t r0 = f >> 5, r1 = std::min(r0 + rows, height);
            rl = r1 - 1;
            float b = static_cast<float>(rl) / step;
            if (std::floor(b) > a) b = std::floor(b);
            band(a, b, static_cast<uint32_t>(r0), r1 - r0, r0, rl, f);
            if (!(b > a)) break;
            a = b;
        } while (rl < height - 1);
    } else if (sy < 0.0f) {
        float e = static_cast<float>(dtdy) * (-1.0f / 1024.0f);
        int32_t r1;
        do {
            int32_t f = trunc_s32(a * e * 32.0f);
            int32_t r0 = f >> 5;
            r1 = std::min(r0 + rows, height);
            float b = static_cast<float>(r1 - 1) / e;
            band(a, b, static_cast<uint32_t>(height - r1), r1 - r0, height - r1, height - r0,
                 ((height - 1) << 5) - f);
            if (!(b > a)) break;
            a = b;
        } while (r1 < height);
    }
    w.store();
}

namespace {
void clipped_rect(uint8_t* rdram, zadove_context* ctx, int s_step_shift) {
    DlWriter w(rdram, zadove_arg(rdram, ctx, 0));
    int32_t left = static_cast<int32_t>(zadove_arg(rdram, ctx, 1)), top = static_cast<int32_t>(zadove_arg(rdram, ctx, 2));
    int32_t right = static_cast<int32_t>(zadove_arg(rdram, ctx, 3));
    int32_t bottom = static_cast<int32_t>(zadove_arg(rdram, ctx, 4));
    uint32_t tile = zadove_arg(rdram, ctx, 5);
    int32_t s = static_cast<int32_t>(zadove_arg(rdram, ctx, 6)), t = static_cast<int32_t>(zadove_arg(rdram, ctx, 7));
    int32_t dsdx = static_cast<int32_t>(zadove_arg(rdram, ctx, 8));
    int32_t dtdy = static_cast<int32_t>(zadove_arg(rdram, ctx, 9));
    Window win = window(rdram);
    int32_t wl = win.left * 4, wt = win.top * 4, wr_ = win.right * 4, wb = win.bottom * 4;
    if (!(left < wr_ && top < wb && right >= wl && bottom >= wt)) return;
    if (left < wl) {
        s -= (dsdx * (left - wl)) >> 7;
        left = wl;
    }
    if (top < wt) {
        t -= ((top - wt) * dtdy) >> 7;
        top = wt;
    }
    right = std::min(right, wr_);
    bottom = std::min(bottom, wb);
    w.put(gbi::kTexRect | (static_cast<uint32_t>(right) & 0xFFF) << 12 | (static_cast<uint32_t>(bottom) & 0xFFF),
          (tile & 7) << 24 | (static_cast<uint32_t>(left) & 0xFFF) << 12 | (static_cast<uint32_t>(top) & 0xFFF));
    w.put(gbi::kRdpHalf1, st_word(s, t));
    w.put(gbi::kRdpHalf2, static_cast<uint32_t>(dsdx) << s_step_shift | (static_cast<uint32_t>(dtdy) & 0xFFFF));
    w.store();
}
}  // namespace

GAME_FUNC(0x80079160, 0x174) { clipped_rect(rdram, ctx, 16); }

// The copy cycle steps four texels per x step.
GAME_FUNC(0x800792D4, 0x174) { clipped_rect(rdram, ctx, 18); }

