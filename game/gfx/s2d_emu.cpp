// The console graphics library's background helpers: completion of the
// copy-form background record, and the drawing of a scaled background with
// ordinary texture loads and rectangles in place of the microcode's
// one-cycle background command.
#include "game/function.h"
#include "game/records/s2dex.h"
#include "gfx/display_list.h"

namespace game::gfx {
namespace {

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

// The second word of a SETTILE of the load tile.
constexpr uint32_t kLoadTileWord = gbi::set_tile(0, 0, 0, 0, gbi::kTxLoadTile).w1;

void load_b(const Frame& f, DisplayList& dl, uint32_t image, int32_t lines, uint32_t width) {
    dl.put(f.get(S2dEmuState::kAddress, S2dEmuState::timg), image);
    dl.put_w0(gbi::kRdpLoadSync);
    dl.put(gbi::load_tile(gbi::kTxLoadTile, 0, 0, (width - 1) << 4, static_cast<uint32_t>(lines) * 4 - 1));
}

void load_a(const Frame& f, DisplayList& dl, uint32_t image, int32_t lines, uint32_t tmem, uint32_t width) {
    dl.put_w0(gbi::kRdpTileSync);
    dl.put(f.get(S2dEmuState::kAddress, S2dEmuState::tile) | (tmem & 0x1FF), kLoadTileWord);
    load_b(f, dl, image, lines, width);
}

// Loads the next band of `lines` image lines plus `extra` (the row bilinear
// filtering reads below the band), splitting it where it runs past the
// bottom of the image, and advances the image address and the lines left.
void tmem_load(const Frame& f, DisplayList& dl, uint32_t& image, int16_t& left, int16_t lines, int16_t extra) {
    const uint32_t width = f.get(S2dEmuState::kAddress, S2dEmuState::slice_w);
    const int32_t stride = f.get(S2dEmuState::kAddress, S2dEmuState::stride);
    const int32_t split = f.get(S2dEmuState::kAddress, S2dEmuState::split);
    int32_t total = lines + extra;
    int32_t l = left;
    if (l - split >= total) {
        load_b(f, dl, image, total, width);
        image += static_cast<uint32_t>(lines * stride);
    } else {
        int32_t first = l - split;
        if (first < 0) first = 0;
        uint32_t top =
            f.get(S2dEmuState::kAddress, S2dEmuState::top) + f.get(S2dEmuState::kAddress, S2dEmuState::column);
        int32_t second = total - first;
        // LOADTILE keeps the row parity of the rows it writes: a part that
        // starts on an odd TMEM row is loaded from one row earlier, before
        // the first part, which then writes that row with its own data.
        bool odd = (first & 1) != 0;
        if (odd) load_a(f, dl, top - static_cast<uint32_t>(stride), second + 1, (first - 1) * width, width);
        if (first > 0) {
            load_a(f, dl, image, first, 0, width);
        } else {
            dl.put(f.get(S2dEmuState::kAddress, S2dEmuState::tile), kLoadTileWord);
        }
        if (!odd && second > 0) load_a(f, dl, top, second, first * width, width);
    }
    l -= lines;
    if (l <= 0) {
        int32_t taken = -l;
        l = f.get(S2dEmuState::kAddress, S2dEmuState::height) - taken;
        image = f.get(S2dEmuState::kAddress, S2dEmuState::top) + static_cast<uint32_t>(taken * stride) +
                f.get(S2dEmuState::kAddress, S2dEmuState::column);
    }
    left = static_cast<int16_t>(l);
}

void init_bg(const Frame& f, uint32_t b) {
    uint32_t fmt = f.get(b, UObjScaleBg::image_fmt);
    uint32_t siz = f.get(b, UObjScaleBg::image_siz);
    int32_t shift = 6 - static_cast<int32_t>(siz);
    int32_t tmem = fmt == gbi::kFmtCi ? 256 : 512;
    int32_t image_w = f.get(b, UObjScaleBg::image_w);
    int32_t w, tmem_h, size_row, load_sh, load_th;
    if (f.get(b, UObjScaleBg::image_load) == UObjScaleBg::kLoadBlock) {
        w = image_w >> shift;
        tmem_h = div_or_trap(tmem, w, kTrapInitBg) * 4;
        size_row = w * 2;
    } else {
        w = (f.get(b, UObjScaleBg::frame_w) >> shift) + 1;
        tmem_h = div_or_trap(tmem, w, kTrapInitBg) * 4;
        size_row = (image_w >> shift) * 2;
    }
    int32_t tmem_size = tmem_h * (size_row & 0xFFFE);
    if (f.get(b, UObjScaleBg::image_load) == UObjScaleBg::kLoadBlock) {
        load_sh = (tmem_size & 0xFFF8) / 2 - 1;
        load_th = 2047 / w + 1;
    } else {
        load_sh = w * 16 - 1;
        load_th = tmem_h - 1;
    }
    f.set(b, UObjScaleBg::tmem_w, w);
    f.set(b, UObjScaleBg::tmem_h, tmem_h);
    f.set(b, UObjScaleBg::tmem_load_sh, load_sh);
    f.set(b, UObjScaleBg::tmem_load_th, load_th);
    f.set(b, UObjScaleBg::tmem_size_w, size_row);
    f.set(b, UObjScaleBg::tmem_size, tmem_size);
}

void bg_rect_1cyc(const Frame& fr, DisplayList& dl, uint32_t b) {
    const int32_t image_x = fr.get(b, UObjScaleBg::image_x);
    const int32_t image_w = fr.get(b, UObjScaleBg::image_w);
    const int32_t frame_x = fr.get(b, UObjScaleBg::frame_x);
    const int32_t frame_w_rec = fr.get(b, UObjScaleBg::frame_w);
    const int32_t image_y = fr.get(b, UObjScaleBg::image_y);
    const int32_t image_h = fr.get(b, UObjScaleBg::image_h);
    const int32_t frame_y = fr.get(b, UObjScaleBg::frame_y);
    const int32_t frame_h_rec = fr.get(b, UObjScaleBg::frame_h);
    const uint32_t image_ptr = fr.get(b, UObjScaleBg::image_ptr);
    const uint32_t fmt = fr.get(b, UObjScaleBg::image_fmt);
    const uint32_t siz = fr.get(b, UObjScaleBg::image_siz);
    const uint32_t pal = fr.get(b, UObjScaleBg::image_pal);
    const bool flip = (fr.get(b, UObjScaleBg::image_flip) & UObjScaleBg::kFlipS) != 0;
    const int32_t scale_x = fr.get(b, UObjScaleBg::scale_w);
    const int32_t scale_y = fr.get(b, UObjScaleBg::scale_h);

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
    int32_t px0 = fr.get(S2dEmu::scissor_ulx) - x0f;
    int32_t px1 = frame_w + x0f - fr.get(S2dEmu::scissor_lrx);
    int32_t py0 = fr.get(S2dEmu::scissor_uly) - frame_y;
    int32_t py1 = frame_y + frame_h - fr.get(S2dEmu::scissor_lry);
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
    const int32_t bil = fr.get(S2dEmu::scissor_flag) != 0 ? 1 : 0;
    const int32_t slice = ((scale_x * frame_w) >> 7) + 32 * bil;
    int32_t x0 = image_x + ((scale_x * (flip ? px1 : px0)) >> 7);
    int32_t y0 = image_y + ((scale_y * py0) >> 7);
    int32_t origin = fr.get(b, UObjScaleBg::image_y_orig);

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
    const int32_t a_mask = S2dEmu::slice_add.get(fr.rdram, siz);
    const int32_t d_div = S2dEmu::slice_div.get(fr.rdram, siz);
    const int32_t t_room = S2dEmu::tmem_room.get(fr.rdram, fmt);
    fr.set(S2dEmuState::kAddress, S2dEmuState::split, x0 + slice >= w32 ? 1 : 0);
    fr.set(S2dEmuState::kAddress, S2dEmuState::height, h32 >> 5);
    int32_t smax = ((scale_x * frame_w_rec) >> 7) + 32 * bil;
    if (smax > w32) smax = w32;
    const int32_t m = div_or_trap(smax + a_mask, d_div, kTrapRect) + 1;
    fr.set(S2dEmuState::kAddress, S2dEmuState::slice_w, m);
    const int32_t n = div_or_trap(t_room, m, kTrapRect);
    const int32_t k = n - bil;
    // A band without a line of its own could never advance.
    if (k <= 0) return;

    // 6. Phase of the first screen line inside its band.
    int32_t d = y0 - origin;
    int32_t phase = div_down(d * 32, scale_y, kTrapRect) * 1024;
    const int32_t hb = div_or_trap(k << 20, scale_y, kTrapRect);
    int32_t c = div_down(phase, hb, kTrapRect);
    phase -= (hb * c) & ~0x3FF;

    // 7. First image line and its fraction.
    const int32_t lines = image_h >> 2;
    int32_t ly = static_cast<int16_t>((((phase >> 10) * scale_y) >> 10) + c * k + (origin >> 5));
    const int32_t tf = (((phase >> 10) * scale_y) >> 5) & 31;
    if (ly < 0) {
        ly += lines;
    } else if (ly >= lines) {
        ly -= lines;
    }

    // 8. Load state, part two.
    const int32_t stride = (w32 / d_div) << 3;
    const int32_t column = (x0 / d_div) << 3;
    fr.set(S2dEmuState::kAddress, S2dEmuState::stride, stride);
    fr.set(S2dEmuState::kAddress, S2dEmuState::column, column);
    fr.set(S2dEmuState::kAddress, S2dEmuState::top, image_ptr);
    // The slice width and the stride are placed uncut, as the library does.
    const uint32_t settile = gbi::kSetTile | gbi::kSiz16b << 19 | static_cast<uint32_t>(m) << 9;
    fr.set(S2dEmuState::kAddress, S2dEmuState::timg,
           gbi::kSetTImg | gbi::kSiz16b << 19 | static_cast<uint32_t>(stride / 2 - 1));
    fr.set(S2dEmuState::kAddress, S2dEmuState::tile, settile);
    int32_t s_start = x0 & a_mask;
    if (flip) s_start = -(x0 & a_mask) - ((scale_x * frame_w) >> 7);

    // 9. Load tile and render tile.
    dl.put(settile, kLoadTileWord);
    constexpr gbi::TileAxis kMirrored{gbi::kTxMirror, 15, 0};
    dl.put((settile & 0xFF00FFFF) | fmt << 21 | siz << 19,
           pal << 20 | gbi::set_tile(0, 0, 0, 0, gbi::kTxRenderTile, 0, kMirrored, kMirrored).w1);
    dl.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, 0, 0));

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
        tmem_load(fr, dl, address, left, static_cast<int16_t>(k), static_cast<int16_t>(bil));
        dl.put_w0(gbi::kRdpPipeSync);
        const int32_t limit = (band_rel + k) * 32;
        int32_t end = i + 1;
        while (end < screen_lines && v_of(end) < limit) end++;
        dl.tex_rect(static_cast<uint32_t>(x0f), static_cast<uint32_t>((first_line + i) * 4),
                    static_cast<uint32_t>(x0f + frame_w), static_cast<uint32_t>((first_line + end) * 4),
                    gbi::kTxRenderTile, static_cast<uint32_t>(s_start), static_cast<uint32_t>(v - band_rel * 32),
                    static_cast<uint32_t>(scale_x), static_cast<uint32_t>(scale_y));
        i = end;
    }
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

GAME_ROUTINE(guS2DInitBg) {
    Frame f(rdram, ctx);
    init_bg(f, f.arg_u32(0));
}

GAME_ROUTINE(guS2DEmuSetScissor) {
    Frame f(rdram, ctx);
    f.set(S2dEmu::scissor_ulx, f.arg_u32(0) * 4);
    f.set(S2dEmu::scissor_uly, f.arg_u32(1) * 4);
    f.set(S2dEmu::scissor_lrx, f.arg_u32(2) * 4);
    f.set(S2dEmu::scissor_lry, f.arg_u32(3) * 4);
    f.set(S2dEmu::scissor_flag, (f.arg_u32(4) & 0xFF) != 0 ? 1 : 0);
}

GAME_ROUTINE(tmemLoad_B) {
    Frame f(rdram, ctx);
    DisplayList dl(rdram, f.arg_u32(0));
    load_b(f, dl, f.arg_u32(1), static_cast<int16_t>(f.arg_u32(2)), f.arg_u32(3) & 0xFFFF);
    dl.store();
}

GAME_ROUTINE(tmemLoad_A) {
    Frame f(rdram, ctx);
    DisplayList dl(rdram, f.arg_u32(0));
    load_a(f, dl, f.arg_u32(1), static_cast<int16_t>(f.arg_u32(2)), f.arg_u32(3) & 0xFFFF, f.arg_u32(4) & 0xFFFF);
    dl.store();
}

GAME_ROUTINE(tmemLoad) {
    Frame f(rdram, ctx);
    DisplayList dl(rdram, f.arg_u32(0));
    const uint32_t image_ptr = f.arg_u32(1);
    const uint32_t left_ptr = f.arg_u32(2);
    uint32_t image = f.rd<uint32_t>(image_ptr);
    int16_t left = f.rd<int16_t>(left_ptr);
    tmem_load(f, dl, image, left, static_cast<int16_t>(f.arg_u32(3)), static_cast<int16_t>(f.arg_u32(4)));
    f.wr<uint32_t>(image_ptr, image);
    f.wr<int16_t>(left_ptr, left);
    dl.store();
}

GAME_ROUTINE(guS2DEmuBgRect1Cyc) {
    Frame f(rdram, ctx);
    DisplayList dl(rdram, f.arg_u32(0));
    bg_rect_1cyc(f, dl, f.arg_u32(1));
    dl.store();
}
