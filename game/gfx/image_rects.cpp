// Scaled images drawn with the RDP's texture rectangle: the kind-3 record, a
// centring and clipping front end, a single-load drawer with mirroring, a
// banded drawer for images larger than one texture load, and the clipped
// rectangle writers.
#include "game/function.h"
#include <algorithm>
#include <cmath>

#include "game/records/frame_record.h"
#include "gfx/record_drawing.h"

namespace game::gfx {
namespace {

// The scissor of the current graphics context, in pixels.
struct Window {
    int32_t left, top, right, bottom;
};
Window window(const Frame& f) {
    const uint32_t c = f.get(FrameBuild::context);
    return {f.get(c, GfxContext::scissor_left), f.get(c, GfxContext::scissor_top), f.get(c, GfxContext::scissor_right),
            f.get(c, GfxContext::scissor_bottom)};
}

// A picture of half extents hw, hh about (cx, cy) wholly outside the
// window; touching edges draw.
bool outside_window(const Frame& f, float cx, float cy, float hw, float hh) {
    const Window win = window(f);
    return cx + hw < static_cast<float>(win.left) || cx - hw > static_cast<float>(win.right) ||
           cy + hh < static_cast<float>(win.top) || cy - hh > static_cast<float>(win.bottom);
}

// Corners left of or above the screen edge are placed at 0.
uint32_t coord12(int32_t v) { return static_cast<uint32_t>(v < 1 ? 0 : v) & 0xFFF; }

void tex_rect(DisplayList& w, int32_t xl, int32_t yl, int32_t xh, int32_t yh) {
    w.put(gbi::tex_rect(coord12(xl), coord12(yl), coord12(xh), coord12(yh), gbi::kTxRenderTile));
}

// Start-coordinate correction for a rectangle that begins left of (or
// above) the screen edge.
int32_t edge_correction(int32_t start, int32_t step) {
    if (start >= 0) return 0;
    int32_t p = start * step;
    if ((step >= 0 && p < 0) || (step < 0 && p >= 128)) return p >> 7;
    return 0;
}

uint32_t st_word(int32_t s, int32_t t) { return gbi::st(static_cast<uint32_t>(s), static_cast<uint32_t>(t)); }

// The banded drawer's render tile: clamped in s and t, its line the row's
// 64-bit words.
Command clamped_render_tile(uint32_t fmt, uint32_t siz, uint32_t rb) {
    return gbi::set_tile(fmt, siz, (rb + 7) >> 3, 0, gbi::kTxRenderTile, 0, {gbi::kTxClamp}, {gbi::kTxClamp});
}

// The two clipped rectangle writers differ in the x step's shift only: the
// copy cycle steps four texels per x step.
void clipped_rect(const Frame& f, int s_step_shift) {
    DisplayList w(f.rdram, f.arg_u32(0));
    int32_t left = f.arg_s32(1), top = f.arg_s32(2);
    int32_t right = f.arg_s32(3);
    int32_t bottom = f.arg_s32(4);
    const uint32_t tile = f.arg_u32(5);
    int32_t s = f.arg_s32(6), t = f.arg_s32(7);
    const int32_t dsdx = f.arg_s32(8);
    const int32_t dtdy = f.arg_s32(9);
    const Window win = window(f);
    const int32_t wl = win.left * 4, wt = win.top * 4, wr_ = win.right * 4, wb = win.bottom * 4;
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
    w.put(gbi::tex_rect(static_cast<uint32_t>(left), static_cast<uint32_t>(top), static_cast<uint32_t>(right),
                        static_cast<uint32_t>(bottom), tile));
    w.put(gbi::rdp_half_1(st_word(s, t)));
    w.put(gbi::rdp_half_2(static_cast<uint32_t>(dsdx) << s_step_shift | (static_cast<uint32_t>(dtdy) & 0xFFFF)));
    w.store();
}

// What the banded drawers draw: `width` x `height` texels from column
// `column` and row `row` of a texture whose rows are `line_width` texels
// (`rb` bytes) long; the whole image is the window at column 0 and row 0.
struct Bands {
    uint32_t tex, fmt, siz;
    int32_t width, height;
    float cx, cy, sx, sy;
    uint32_t rb, limit;
    int32_t column, row, line_width;
};

void draw_bands(const Frame& f, DisplayList& w, const Bands& p) {
    const int32_t width = p.width, height = p.height;
    const float cx = p.cx, cy = p.cy, sx = p.sx, sy = p.sy;
    const uint32_t rb = p.rb, limit = p.limit, tex = p.tex, fmt = p.fmt, siz = p.siz;

    int32_t dsdx = trunc_s32(std::floor(1024.0f / sx));
    int32_t dtdy = trunc_s32(std::floor(1024.0f / sy));
    float hw = static_cast<float>(width - 1) * sx * 0.5f;
    int32_t s0, xl, xh;
    if (sx > 0.0f) {
        s0 = p.column << 5;
        xl = trunc_s32((cx - hw) * 4.0f);
        xh = trunc_s32((cx + hw) * 4.0f);
    } else {
        s0 = (p.column + width - 1) << 5;
        xl = trunc_s32((cx + hw) * 4.0f);
        xh = trunc_s32((cx - hw) * 4.0f);
    }
    xl = static_cast<int16_t>(xl);
    xh = static_cast<int16_t>(xh);
    float top = cy - static_cast<float>(height - 1) * std::fabs(sy) * 0.5f;
    int32_t rows = rb == 0 ? 0 : static_cast<int32_t>(limit / rb);
    const Window win = window(f);
    const Command settile = clamped_render_tile(fmt, siz, rb);
    int32_t xcorr = edge_correction(xl, dsdx);

    auto band = [&](float a, float b, uint32_t load_row, int32_t load_rows, int32_t ult, int32_t lrt, int32_t t_start) {
        int32_t yl = trunc_s32((top + a) * 4.0f), yh = trunc_s32((top + b) * 4.0f);
        if (yh < win.top * 4 || yl > win.bottom * 4) return;  // outside: skipped, the loop still advances
        w.hand_over([&] {
            f.call<texture_block_load_through>(w.holder(), tex + rb * (static_cast<uint32_t>(p.row) + load_row), fmt,
                                               siz, p.line_width, load_rows);
        });
        w.put(settile);
        w.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, static_cast<uint32_t>(ult * 4),
                                 static_cast<uint32_t>(p.line_width - 1) * 4, static_cast<uint32_t>(lrt * 4)));
        tex_rect(w, xl, yl, xh, yh);
        w.put(gbi::rdp_half_1(st_word(s0 - xcorr, t_start - edge_correction(yl, dtdy))));
        w.put(gbi::rdp_half_2(st_word(dsdx, dtdy)));
    };

    // Bands must move on by at least one row; a load limit smaller than two
    // rows would otherwise repeat the first band for ever, so the loop ends
    // at the first band that does not advance.
    float a = 0.0f;
    if (sy > 0.0f) {
        float step = static_cast<float>(dtdy) / 1024.0f;
        int32_t rl;
        do {
            int32_t phase = trunc_s32(a * step * 32.0f);
            int32_t r0 = phase >> 5, r1 = std::min(r0 + rows, height);
            rl = r1 - 1;
            float b = static_cast<float>(rl) / step;
            if (std::floor(b) > a) b = std::floor(b);
            band(a, b, static_cast<uint32_t>(r0), r1 - r0, r0, rl, phase);
            if (!(b > a)) break;
            a = b;
        } while (rl < height - 1);
    } else if (sy < 0.0f) {
        float e = static_cast<float>(dtdy) * (-1.0f / 1024.0f);
        int32_t r1;
        do {
            int32_t phase = trunc_s32(a * e * 32.0f);
            int32_t r0 = phase >> 5;
            r1 = std::min(r0 + rows, height);
            float b = static_cast<float>(r1 - 1) / e;
            band(a, b, static_cast<uint32_t>(height - r1), r1 - r0, height - r1, height - r0,
                 ((height - 1) << 5) - phase);
            if (!(b > a)) break;
            a = b;
        } while (r1 < height);
    }
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

GAME_FUNC(0x80078980, 0xC0, scaled_image_record_init) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    start_record<ScaledImageRecord>(rdram, rec);
    f.set(rec, ScaledImageRecord::flags, 0);
    f.set(rec, ScaledImageRecord::frame, f.arg_u32(2) & 0xFF);
    f.set(rec, ScaledImageRecord::scale_x, 1.0f);
    f.set(rec, ScaledImageRecord::scale_y, 1.0f);
    f.set(rec, ScaledImageRecord::image, f.arg_u32(1));
    default_colours<ScaledImageRecord>(rdram, rec);
}

GAME_FUNC(0x800787F8, 0x188, scaled_image_record_draw) {
    Frame f(rdram, ctx);
    using R = ScaledImageRecord;
    const uint32_t rec = f.arg_u32(0);
    DisplayList w(rdram, f.arg_u32(1));
    const uint32_t img = open_image_record<render_state_entry_first_half, R>(f, w, rec);
    const ImageFrame i = image_frame<R>(f, rec, img);
    const float sx = f.get(rec, R::scale_x), sy = f.get(rec, R::scale_y);
    // Scaled about the point at the image's own offset from its centre.
    const float x = f.get(rec, R::x) - static_cast<float>(f.get(img, SpriteImage::centre_x)) * (sx - 1.0f);
    const float y = f.get(rec, R::y) - static_cast<float>(f.get(img, SpriteImage::centre_y)) * (sy - 1.0f);
    w.hand_over([&] {
        f.call<scaled_image_draw>(w.holder(), i.pixels, i.fmt, i.siz, i.width, i.height, zadove_float_to_bits(x),
                                  zadove_float_to_bits(y), zadove_float_to_bits(sx), zadove_float_to_bits(sy));
    });
    w.store();
}

GAME_FUNC(0x8007A700, 0x200, scaled_image_draw) {
    Frame f(rdram, ctx);
    uint32_t holder = f.arg_u32(0), tex = f.arg_u32(1);
    uint32_t fmt = f.arg_u32(2) & 0xFF, siz = f.arg_u32(3) & 0xFF;
    int32_t width = static_cast<int32_t>(f.arg_u32(4));
    int32_t height = static_cast<int32_t>(f.arg_u32(5));
    float cx = f.arg_word_f(6), cy = f.arg_word_f(7);
    float sx = f.arg_word_f(8), sy = f.arg_word_f(9);

    uint32_t mirror = (sx < 0.0f ? ScaledImageRecord::kMirrorS : 0) | (sy < 0.0f ? ScaledImageRecord::kMirrorT : 0);
    float hw = static_cast<float>(width - 1) * std::fabs(sx) * 0.5f;
    float hh = static_cast<float>(height - 1) * std::fabs(sy) * 0.5f;
    if (outside_window(f, cx, cy, hw, hh)) return;
    uint32_t rb = SpriteImage::row_bytes(static_cast<uint32_t>(width), siz), limit = SpriteImage::strip_space(fmt);
    if (static_cast<uint32_t>(height) * rb > limit) {
        f.call<scaled_image_draw_bands>(holder, tex, fmt, siz, width, height, zadove_float_to_bits(cx),
                                        zadove_float_to_bits(cy), zadove_float_to_bits(sx), zadove_float_to_bits(sy),
                                        rb, limit);
    } else {
        f.call<scaled_image_draw_single_load>(holder, tex, fmt, siz, width, height, zadove_float_to_bits(cx - hw),
                                              zadove_float_to_bits(cy - hh), zadove_float_to_bits(cx + hw),
                                              zadove_float_to_bits(cy + hh), mirror);
    }
}

GAME_FUNC(0x80079A20, 0x328, scaled_image_draw_single_load) {
    Frame f(rdram, ctx);
    DisplayList w(rdram, f.arg_u32(0));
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
    if (mirror & ScaledImageRecord::kMirrorS) {
        dsdx = -dsdx;
        s0 = (width - 1) << 5;
    }
    if (mirror & ScaledImageRecord::kMirrorT) {
        dtdy = -dtdy;
        t0 = (height - 1) << 5;
    }
    w.hand_over([&] { f.call<texture_load_cached>(w.holder(), tex, fmt, siz, width, height, 0u); });
    int32_t xl = static_cast<int16_t>(trunc_s32(left * 4.0f)), yl = static_cast<int16_t>(trunc_s32(top * 4.0f));
    int32_t xh = static_cast<int16_t>(trunc_s32(right * 4.0f)), yh = static_cast<int16_t>(trunc_s32(bottom * 4.0f));
    tex_rect(w, xl, yl, xh, yh);
    w.put(gbi::rdp_half_1(st_word(s0 - edge_correction(xl, dsdx), t0 - edge_correction(yl, dtdy))));
    w.put(gbi::rdp_half_2(st_word(dsdx, dtdy)));
    w.store();
}

GAME_FUNC(0x80079D48, 0x9B8, scaled_image_draw_bands) {
    Frame f(rdram, ctx);
    DisplayList w(rdram, f.arg_u32(0));
    const int32_t width = f.arg_s32(4);
    draw_bands(f, w,
               {f.arg_u32(1), f.arg_u32(2) & 0xFF, f.arg_u32(3) & 0xFF, width, f.arg_s32(5), f.arg_word_f(6),
                f.arg_word_f(7), f.arg_word_f(8), f.arg_word_f(9), f.arg_u32(10), f.arg_u32(11), 0, 0, width});
    w.store();
}

GAME_FUNC(0x80079160, 0x174, texture_rect_clipped_write) { clipped_rect(Frame(rdram, ctx), 16); }

GAME_FUNC(0x800792D4, 0x174, texture_rect_clipped_write_copy) { clipped_rect(Frame(rdram, ctx), 18); }

namespace game::gfx {
namespace {

// Two-cycle texturing: the second cycle reads tile 1 as TEXEL1.
constexpr uint32_t kCycleTwo = 0x00100000;
// Both cycles pass their d inputs through: the colour of picture A with the
// alpha of picture B (a picture masked by another), kept by the second cycle.
constexpr uint32_t kMaskCombineHigh = 0xFCFFFFFF, kMaskCombineLow = 0xFFFCF438;

}  // namespace
}  // namespace game::gfx

// two_texture_rect_draw: two pictures of the same size over one rectangle (left, top, right,
// bottom in pixels): A in tile 0 at the start of texture memory, B in tile
// 1 behind it.
GAME_FUNC(0x80079448, 0x500, two_texture_rect_draw) {
    Frame f(rdram, ctx);
    DisplayList w(rdram, f.arg_u32(0));
    const uint32_t tex_a = f.arg_u32(1), fmt_a = f.arg_u32(2) & 0xFF, siz_a = f.arg_u32(3) & 0xFF;
    const int32_t width = f.arg_s32(4), height = f.arg_s32(5);
    const float left = f.arg_word_f(6), top = f.arg_word_f(7), right = f.arg_word_f(8), bottom = f.arg_word_f(9);
    const uint32_t tex_b = f.arg_u32(10), fmt_b = f.arg_u32(11) & 0xFF, siz_b = f.arg_u32(12) & 0xFF;

    const uint32_t bytes_a =
        static_cast<uint32_t>(height) * SpriteImage::row_bytes(static_cast<uint32_t>(width), siz_a);
    const uint32_t tmem_b = (bytes_a + 7) >> 3;  // in 64-bit words
    w.hand_over([&] {
        f.call<texture_block_load>(w.holder(), tex_a, siz_a, width, height, 0u);
        f.call<texture_block_load>(w.holder(), tex_b, siz_b, width, height, tmem_b);
        f.call<render_tiles_two_setup>(w.holder(), fmt_a, siz_a, width, height, 0u, fmt_b, siz_b, tmem_b);
    });
    w.put(gbi::other_mode_h(gbi::kCycleType, kCycleTwo));
    w.put(gbi::set_combine(kMaskCombineHigh, kMaskCombineLow));
    const int32_t dsdx = trunc_s32(static_cast<float>(width - 1) / (right - left) * 1024.0f);
    const int32_t dtdy = trunc_s32(static_cast<float>(height - 1) / (bottom - top) * 1024.0f);
    const int32_t xl = static_cast<int16_t>(trunc_s32(left * 4.0f)), yl = static_cast<int16_t>(trunc_s32(top * 4.0f));
    tex_rect(w, xl, yl, static_cast<int16_t>(trunc_s32(right * 4.0f)), static_cast<int16_t>(trunc_s32(bottom * 4.0f)));
    w.put(gbi::rdp_half_1(st_word(-edge_correction(xl, dsdx), -edge_correction(yl, dtdy))));
    w.put(gbi::rdp_half_2(st_word(dsdx, dtdy)));
    w.store();
}

// two_frame_rect_draw: frames of two sprite images over one rectangle; the size is picture A's.
GAME_FUNC(0x80079948, 0xD8, two_frame_rect_draw) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    const uint32_t img_a = f.arg_u32(1), frame_a = f.arg_u32(2) & 0xFF;
    const uint32_t img_b = f.arg_u32(3), frame_b = f.arg_u32(4) & 0xFF;
    auto pixels = [&](uint32_t img, uint32_t frame) {
        return f.get(img, SpriteImage::pixels) + frame * SpriteImage::frame_bytes(f.get(img, SpriteImage::width),
                                                                                  f.get(img, SpriteImage::height),
                                                                                  f.get(img, SpriteImage::size));
    };
    f.call<two_texture_rect_draw>(
        holder, pixels(img_a, frame_a), static_cast<uint32_t>(f.get(img_a, SpriteImage::format)),
        static_cast<uint32_t>(f.get(img_a, SpriteImage::size)), static_cast<uint32_t>(f.get(img_a, SpriteImage::width)),
        static_cast<uint32_t>(f.get(img_a, SpriteImage::height)), f.arg_u32(5), f.arg_u32(6), f.arg_u32(7),
        f.arg_u32(8), pixels(img_b, frame_b), static_cast<uint32_t>(f.get(img_b, SpriteImage::format)),
        static_cast<uint32_t>(f.get(img_b, SpriteImage::size)));
}

// scaled_window_draw_bands: the banded drawer of a window: 8007A700's drawer arguments, then the
// window's first column and row in the wider texture whose rows are `rb`
// bytes long.
GAME_FUNC(0x8007A900, 0x9DC, scaled_window_draw_bands) {
    Frame f(rdram, ctx);
    DisplayList w(rdram, f.arg_u32(0));
    const uint32_t siz = f.arg_u32(3) & 0xFF, rb = f.arg_u32(10);
    // The loads read whole rows of the wider texture: its width in texels
    // from its row bytes.
    const int32_t line_width = static_cast<int32_t>((rb << 1) >> siz);
    draw_bands(f, w,
               {f.arg_u32(1), f.arg_u32(2) & 0xFF, siz, f.arg_s32(4), f.arg_s32(5), f.arg_word_f(6), f.arg_word_f(7),
                f.arg_word_f(8), f.arg_word_f(9), rb, f.arg_u32(11), f.arg_s32(12), f.arg_s32(13), line_width});
    w.store();
}

// scaled_window_draw: A window of a wider texture (full width, first column, first row, window
// width and height) centred, scaled and clipped as 8007A700 does. A window
// of whole rows that fits one load is one rectangle; any other goes through
// the window's banded drawer, whose loads read whole rows.
GAME_FUNC(0x8007B2DC, 0x214, scaled_window_draw) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), tex = f.arg_u32(1);
    const uint32_t fmt = f.arg_u32(2) & 0xFF, siz = f.arg_u32(3) & 0xFF;
    const int32_t full = f.arg_s32(4), column = f.arg_s32(5), row = f.arg_s32(6);
    const int32_t width = f.arg_s32(7), height = f.arg_s32(8);
    const float cx = f.arg_word_f(9), cy = f.arg_word_f(10), sx = f.arg_word_f(11), sy = f.arg_word_f(12);

    const uint32_t mirror =
        (sx < 0.0f ? ScaledImageRecord::kMirrorS : 0) | (sy < 0.0f ? ScaledImageRecord::kMirrorT : 0);
    const float hw = static_cast<float>(width - 1) * std::fabs(sx) * 0.5f;
    const float hh = static_cast<float>(height - 1) * std::fabs(sy) * 0.5f;
    if (outside_window(f, cx, cy, hw, hh)) return;
    const uint32_t rb = SpriteImage::row_bytes(static_cast<uint32_t>(full), siz), limit = SpriteImage::strip_space(fmt);
    const uint32_t first_row = tex + rb * static_cast<uint32_t>(row);
    if (column == 0 && width == full && static_cast<uint32_t>(height) * rb <= limit) {
        f.call<scaled_image_draw_single_load>(holder, first_row, fmt, siz, width, height, zadove_float_to_bits(cx - hw),
                                              zadove_float_to_bits(cy - hh), zadove_float_to_bits(cx + hw),
                                              zadove_float_to_bits(cy + hh), mirror);
    } else {
        f.call<scaled_window_draw_bands>(holder, tex, fmt, siz, width, height, zadove_float_to_bits(cx),
                                         zadove_float_to_bits(cy), zadove_float_to_bits(sx), zadove_float_to_bits(sy),
                                         rb, limit, column, row);
    }
}
