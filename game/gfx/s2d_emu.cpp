// The console graphics library's background helpers: completion of the
// copy-form background record, and the drawing of a scaled background with
// ordinary texture loads and rectangles in place of the microcode's
// one-cycle background command.
#include "game/function.h"
#include "game/sections.h"
#include "gfx/draw_2d.h"

namespace {

using namespace game::gfx::w4;
using namespace game::gfx::w4::emu;

uint32_t arg(uint8_t* rdram, zadove_context* ctx, int n) { return zadove_arg(rdram, ctx, n); }

// Signed division with the console's divide trap for a zero divisor.
int32_t div_or_trap(int32_t a, int32_t b, uint32_t where) {
    if (b == 0) do_break(where);
    if (a == INT32_MIN && b == -1) return a;
    return a / b;
}

// Floor division in the two-step form the library uses: a negative
// dividend is pulled down by divisor - 1 before the truncating division.
int32_t div_down(int32_t a, int32_t b, uint32_t where) {
    return a < 0 ? div_or_trap(a - b + 1, b, where) : div_or_trap(a, b, where);
}

// These library routines have no known console address to report a trap at.
constexpr uint32_t kTrapInitBg = 0;
constexpr uint32_t kTrapRect = 0;

uint32_t state_u32(uint8_t* rdram, uint32_t off) { return rd<uint32_t>(rdram, kState + off); }
uint16_t state_u16(uint8_t* rdram, uint32_t off) { return rd<uint16_t>(rdram, kState + off); }

void load_b(uint8_t* rdram, DlWriter& dl, uint32_t image, int32_t lines, uint32_t width) {
    dl.put(state_u32(rdram, kStTimg), image);
    dl.put_w0(gbi::kLoadSync);
    uint32_t lrs = ((width - 1) << 4) & 0xFFF;
    uint32_t lrt = (static_cast<uint32_t>(lines) * 4 - 1) & 0xFFF;
    dl.put(gbi::kLoadTile, gbi::kLoadTile7 | lrs << 12 | lrt);
}

void load_a(uint8_t* rdram, DlWriter& dl, uint32_t image, int32_t lines, uint32_t tmem, uint32_t width) {
    dl.put_w0(gbi::kTileSync);
    dl.put(state_u32(rdram, kStTile) | (tmem & 0x1FF), gbi::kLoadTile7);
    load_b(rdram, dl, image, lines, width);
}

// Loads the next band of `lines` image lines plus `extra` (the row bilinear
// filtering reads below the band), splitting it where it runs past the
// bottom of the image, and advances the image address and the lines left.
void tmem_load(uint8_t* rdram, DlWriter& dl, uint32_t& image, int16_t& left, int16_t lines, int16_t extra) {
    uint32_t width = state_u16(rdram, kStSliceW);
    int32_t stride = state_u16(rdram, kStStride);
    int32_t split = rd<int16_t>(rdram, kState + kStSplit);
    int32_t total = lines + extra;
    int32_t l = left;
    if (l - split >= total) {
        load_b(rdram, dl, image, total, width);
        image += static_cast<uint32_t>(lines * stride);
    } else {
        int32_t first = l - split;
        if (first < 0) first = 0;
        uint32_t top = state_u32(rdram, kStTop) + state_u16(rdram, kStColumn);
        int32_t second = total - first;
        // LOADTILE keeps the row parity of the rows it writes: a part that
        // starts on an odd TMEM row is loaded from one row earlier, before
        // the first part, which then writes that row with its own data.
        bool odd = (first & 1) != 0;
        if (odd) load_a(rdram, dl, top - static_cast<uint32_t>(stride), second + 1, (first - 1) * width, width);
        if (first > 0) {
            load_a(rdram, dl, image, first, 0, width);
        } else {
            dl.put(state_u32(rdram, kStTile), gbi::kLoadTile7);
        }
        if (!odd && second > 0) load_a(rdram, dl, top, second, first * width, width);
    }
    l -= lines;
    if (l <= 0) {
        int32_t taken = -l;
        l = rd<int16_t>(rdram, kState + kStHeight) - taken;
        image = state_u32(rdram, kStTop) + static_cast<uint32_t>(taken * stride) + state_u16(rdram, kStColumn);
    }
    left = static_cast<int16_t>(l);
}

void init_bg(uint8_t* rdram, uint32_t b) {
    uint32_t fmt = rd<uint8_t>(rdram, b + bg::kFmt);
    uint32_t siz = rd<uint8_t>(rdram, b + bg::kSiz);
    int32_t shift = 6 - static_cast<int32_t>(siz);
    int32_t tmem = fmt == kFmtCI ? 256 : 512;
    int32_t image_w = rd<uint16_t>(rdram, b + bg::kImageW);
    int32_t w, tmem_h, size_row, load_sh, load_th;
    if (rd<uint16_t>(rdram, b + bg::kLoad) == bg::kLoadBlock) {
        w = image_w >> shift;
        tmem_h = div_or_trap(tmem, w, kTrapInitBg) * 4;
        size_row = w * 2;
    } else {
        w = (rd<uint16_t>(rdram, b + bg::kFrameW) >> shift) + 1;
        tmem_h = div_or_trap(tmem, w, kTrapInitBg) * 4;
        size_row = (image_w >> shift) * 2;
    }
    int32_t tmem_size = tmem_h * (size_row & 0xFFFE);
    if (rd<uint16_t>(rdram, b + bg::kLoad) == bg::kLoadBlock) {
        load_sh = (tmem_size & 0xFFF8) / 2 - 1;
        load_th = 2047 / w + 1;
    } else {
        load_sh = w * 16 - 1;
        load_th = tmem_h - 1;
    }
    wr<uint16_t>(rdram, b + bg::kTmemW, w);
    wr<uint16_t>(rdram, b + bg::kTmemH, tmem_h);
    wr<uint16_t>(rdram, b + bg::kTmemLoadSH, load_sh);
    wr<uint16_t>(rdram, b + bg::kTmemLoadTH, load_th);
    wr<uint16_t>(rdram, b + bg::kTmemSizeW, size_row);
    wr<uint16_t>(rdram, b + bg::kTmemSize, tmem_size);
}

void bg_rect_1cyc(uint8_t* rdram, DlWriter& dl, uint32_t b) {
    const int32_t image_x = rd<uint16_t>(rdram, b + bg::kImageX);
    const int32_t image_w = rd<uint16_t>(rdram, b + bg::kImageW);
    const int32_t frame_x = rd<int16_t>(rdram, b + bg::kFrameX);
    const int32_t frame_w_rec = rd<uint16_t>(rdram, b + bg::kFrameW);
    const int32_t image_y = rd<uint16_t>(rdram, b + bg::kImageY);
    const int32_t image_h = rd<uint16_t>(rdram, b + bg::kImageH);
    const int32_t frame_y = rd<int16_t>(rdram, b + bg::kFrameY);
    const int32_t frame_h_rec = rd<uint16_t>(rdram, b + bg::kFrameH);
    const uint32_t image_ptr = rd<uint32_t>(rdram, b + bg::kImagePtr);
    const uint32_t fmt = rd<uint8_t>(rdram, b + bg::kFmt);
    const uint32_t siz = rd<uint8_t>(rdram, b + bg::kSiz);
    const uint32_t pal = rd<uint16_t>(rdram, b + bg::kPal);
    const bool flip = (rd<uint16_t>(rdram, b + bg::kFlip) & bg::kFlipS) != 0;
    const int32_t scale_x = rd<int16_t>(rdram, b + bg::kScaleW);
    const int32_t scale_y = rd<int16_t>(rdram, b + bg::kScaleH);

    // 1. The frame no larger than the image covers.
    int32_t wmax = (div_or_trap(image_w * 1024, scale_x, kTrapRect) - 1) & ~3;
    int32_t hmax = (div_or_trap(image_h * 1024, scale_y, kTrapRect) - 1) & ~3;
    int32_t ew = frame_w_rec - wmax;
    int32_t eh = frame_h_rec - hmax;
    if (ew < 0) ew = 0;
    if (eh < 0) eh = 0;
    int16_t frame_w = static_cast<int16_t>(frame_w_rec - ew);
    int16_t frame_h = static_cast<int16_t>(frame_h_rec - eh);
    int16_t x0f = static_cast<int16_t>(frame_x + (flip ? ew : 0));

    // 2. Scissor.
    int32_t px0 = rd<uint16_t>(rdram, kScissorUlx) - x0f;
    int32_t px1 = frame_w + x0f - rd<uint16_t>(rdram, kScissorLrx);
    int32_t py0 = rd<uint16_t>(rdram, kScissorUly) - frame_y;
    int32_t py1 = frame_y + frame_h - rd<uint16_t>(rdram, kScissorLry);
    if (px0 < 0) px0 = 0;
    if (px1 < 0) px1 = 0;
    if (py0 < 0) py0 = 0;
    if (py1 < 0) py1 = 0;
    x0f = static_cast<int16_t>(x0f + px0);
    int16_t y0f = static_cast<int16_t>(frame_y + py0);
    frame_w = static_cast<int16_t>(frame_w - (px0 + px1));
    frame_h = static_cast<int16_t>(frame_h - (py0 + py1));
    if (frame_w <= 0 || frame_h <= 0) return;

    // 3. Start values.
    const int32_t first_line = y0f >> 2;
    const int32_t screen_lines = frame_h >> 2;
    const int32_t w32 = static_cast<int16_t>(image_w << 3);
    const int32_t h32 = static_cast<int16_t>(image_h << 3);
    if (w32 <= 0 || h32 <= 0) do_break(kTrapRect);
    const int32_t bil = rd<uint8_t>(rdram, kScissorFlag) != 0 ? 1 : 0;
    const int32_t slice = ((scale_x * frame_w) >> 7) + 32 * bil;
    int32_t x0 = image_x + ((scale_x * (flip ? px1 : px0)) >> 7);
    int32_t y0 = image_y + ((scale_y * py0) >> 7);
    int32_t origin = rd<int32_t>(rdram, b + bg::kYOrigin);

    // 4. A column past the right edge continues on the next line.
    while (x0 >= w32) {
        x0 -= w32;
        y0 += 32;
        origin += 32;
    }
    while (y0 >= h32) {
        y0 -= h32;
        origin -= h32;
    }

    // 5. Slice and band sizes.
    const int32_t a_mask = rd<uint16_t>(rdram, kTableA + 2 * siz);
    const int32_t d_div = rd<uint16_t>(rdram, kTableD + 2 * siz);
    const int32_t t_room = rd<uint16_t>(rdram, kTableT + 2 * fmt);
    wr<int16_t>(rdram, kState + kStSplit, x0 + slice >= w32 ? 1 : 0);
    wr<int16_t>(rdram, kState + kStHeight, h32 >> 5);
    int32_t smax = ((scale_x * frame_w_rec) >> 7) + 32 * bil;
    if (smax > w32) smax = w32;
    const int32_t m = div_or_trap(smax + a_mask, d_div, kTrapRect) + 1;
    wr<uint16_t>(rdram, kState + kStSliceW, m);
    const int32_t n = div_or_trap(t_room, m, kTrapRect);
    const int32_t k = n - bil;
    // A band without a line of its own could never advance.
    if (k <= 0) return;

    // 6. Phase of the first screen line inside its band.
    int32_t d = y0 - origin;
    int32_t f = div_down(d * 32, scale_y, kTrapRect) * 1024;
    const int32_t hb = div_or_trap(k << 20, scale_y, kTrapRect);
    int32_t c = div_down(f, hb, kTrapRect);
    f -= (hb * c) & ~0x3FF;

    // 7. First image line and its fraction.
    const int32_t lines = image_h >> 2;
    int32_t ly = static_cast<int16_t>((((f >> 10) * scale_y) >> 10) + c * k + (origin >> 5));
    const int32_t tf = (((f >> 10) * scale_y) >> 5) & 31;
    if (ly < 0) {
        ly += lines;
    } else if (ly >= lines) {
        ly -= lines;
    }

    // 8. Load state, part two.
    const int32_t stride = (w32 / d_div) << 3;
    const int32_t column = (x0 / d_div) << 3;
    wr<uint16_t>(rdram, kState + kStStride, stride);
    wr<uint16_t>(rdram, kState + kStColumn, column);
    wr<uint32_t>(rdram, kState + kStTop, image_ptr);
    const uint32_t settile = gbi::kSetTileLoad16 | static_cast<uint32_t>(m) << 9;
    wr<uint32_t>(rdram, kState + kStTimg, gbi::kSetTimg16 | static_cast<uint32_t>(stride / 2 - 1));
    wr<uint32_t>(rdram, kState + kStTile, settile);
    int32_t s_start = x0 & a_mask;
    if (flip) s_start = -(x0 & a_mask) - ((scale_x * frame_w) >> 7);

    // 9. Load tile and render tile.
    dl.put(settile, gbi::kLoadTile7);
    dl.put((settile & 0xFF00FFFF) | (fmt << 5 | siz << 3) << 16, pal << 20 | 0x0007C1F0);
    dl.put(gbi::kSetTileSize, 0);

    // 10. Bands. Screen line i samples image line ly + v(i) / 32 with
    // v(i) = tf + i * scale_y / 32 (1/32 lines). Each band is loaded from
    // the image line its first screen line samples, k lines (and the
    // filter's extra one) deep, and feeds the screen lines whose sample
    // stays inside those k lines.
    auto v_of = [&](int32_t i) { return tf + ((i * scale_y) >> 5); };
    int32_t i = 0;
    while (i < screen_lines) {
        int32_t v = v_of(i);
        int32_t band_rel = v >> 5;
        int32_t line = (ly + band_rel) % lines;
        if (line < 0) line += lines;
        uint32_t address = image_ptr + static_cast<uint32_t>(line * stride + column);
        int16_t left = static_cast<int16_t>(lines - line);
        tmem_load(rdram, dl, address, left, static_cast<int16_t>(k), static_cast<int16_t>(bil));
        dl.put_w0(gbi::kPipeSync);
        const int32_t limit = (band_rel + k) * 32;
        int32_t end = i + 1;
        while (end < screen_lines && v_of(end) < limit) end++;
        dl.tex_rect(x0f, (first_line + i) * 4, x0f + frame_w, (first_line + end) * 4, 0, s_start, v - band_rel * 32,
                    static_cast<uint32_t>(scale_x), static_cast<uint32_t>(scale_y));
        i = end;
    }
}

}  // namespace


GAME_ROUTINE(guS2DInitBg) { init_bg(rdram, arg(rdram, ctx, 0)); }

GAME_ROUTINE(guS2DEmuSetScissor) {
    wr<uint16_t>(rdram, kScissorUlx, arg(rdram, ctx, 0) * 4);
    wr<uint16_t>(rdram, kScissorUly, arg(rdram, ctx, 1) * 4);
    wr<uint16_t>(rdram, kScissorLrx, arg(rdram, ctx, 2) * 4);
    wr<uint16_t>(rdram, kScissorLry, arg(rdram, ctx, 3) * 4);
    wr<uint8_t>(rdram, kScissorFlag, (arg(rdram, ctx, 4) & 0xFF) != 0 ? 1 : 0);
}

GAME_ROUTINE(tmemLoad_B) {
    DlWriter dl(rdram, arg(rdram, ctx, 0));
    load_b(rdram, dl, arg(rdram, ctx, 1), static_cast<int16_t>(arg(rdram, ctx, 2)), arg(rdram, ctx, 3) & 0xFFFF);
    dl.flush();
}

GAME_ROUTINE(tmemLoad_A) {
    DlWriter dl(rdram, arg(rdram, ctx, 0));
    load_a(rdram, dl, arg(rdram, ctx, 1), static_cast<int16_t>(arg(rdram, ctx, 2)), arg(rdram, ctx, 3) & 0xFFFF,
           arg(rdram, ctx, 4) & 0xFFFF);
    dl.flush();
}

GAME_ROUTINE(tmemLoad) {
    DlWriter dl(rdram, arg(rdram, ctx, 0));
    uint32_t image_ptr = arg(rdram, ctx, 1);
    uint32_t left_ptr = arg(rdram, ctx, 2);
    uint32_t image = rd<uint32_t>(rdram, image_ptr);
    int16_t left = rd<int16_t>(rdram, left_ptr);
    tmem_load(rdram, dl, image, left, static_cast<int16_t>(arg(rdram, ctx, 3)),
              static_cast<int16_t>(arg(rdram, ctx, 4)));
    wr<uint32_t>(rdram, image_ptr, image);
    wr<int16_t>(rdram, left_ptr, left);
    dl.flush();
}

GAME_ROUTINE(guS2DEmuBgRect1Cyc) {
    DlWriter dl(rdram, arg(rdram, ctx, 0));
    bg_rect_1cyc(rdram, dl, arg(rdram, ctx, 1));
    dl.flush();
}

