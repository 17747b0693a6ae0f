// Row-shift distortion: a region of a 16-bit image redrawn one row at a time,
// each row's texture start shifted sideways by amplitude * sin(phase). Rows
// whose shift is 0 are skipped, since the unshifted image is on screen
// already.
#include "game/function.h"
#include <algorithm>

#include "gfx/record_drawing.h"

namespace game::gfx {
namespace {

constexpr uint32_t kTmemBytes = 4096;
constexpr uint32_t kCombineTexture1 = 0xFFFCFC7E;  // the texel alone
constexpr uint32_t kModeLTexture = 0x0F0A4000;
constexpr uint32_t kModeHFiltered = 0x00000C00;  // one cycle, bilinear filter
// Both tiles clamp in s and t.
constexpr gbi::TileAxis kClamp{gbi::kTxClamp};
// Only the second SETTILE word is fixed here; settile16 builds the first one per draw, and the two
// are put as a pair.
constexpr uint32_t kLoadTileSettings = gbi::set_tile(0, 0, 0, 0, gbi::kTxLoadTile, 0, kClamp, kClamp).w1;
constexpr uint32_t kRenderTileSettings = gbi::set_tile(0, 0, 0, 0, gbi::kTxRenderTile, 0, kClamp, kClamp).w1;
constexpr uint32_t kUnitSteps = gbi::st(1024, 1024);  // dsdx = dtdy = 1.0

// A SETTILE word of 16-bit texels; the line is placed uncut, as the game
// does.
uint32_t settile16(uint32_t fmt, uint32_t line) {
    // The line counts 64-bit words of texture memory per row. The texture memory address stays 0,
    // so each band overwrites the one before.
    return gbi::kSetTile | gbi::image_bits(fmt, gbi::kSiz16b) | line << 9;
}

void open_modes(DisplayList& w, uint32_t mode_h) {
    w.put(gbi::other_mode_h(gbi::kOtherModeHAll, mode_h));
    w.other_mode_l(kModeLTexture);
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

// Arguments are (record, list). Image and screen share coordinates: texel (x, y) belongs at pixel
// (x, y). The phase advances in a local copy, so the record is left unchanged.
GAME_FUNC(0x8007BA6C, 0x404, row_shift_window_draw) {
    Frame f(rdram, ctx);
    using R = RowShiftRecord;
    const uint32_t rec = f.arg_u32(0);
    DisplayList w(rdram, f.arg_u32(1));
    float p = f.get(rec, R::phase);
    const float step = f.get(rec, R::step);
    const float amplitude = f.get(rec, R::amplitude);
    const uint32_t tex = f.get(rec, R::texture), fmt = f.get(rec, R::format) & 7;
    const int32_t width = f.get(rec, R::width);
    const int32_t left = f.get(rec, R::left), top = f.get(rec, R::top);
    const int32_t right = f.get(rec, R::right), bottom = f.get(rec, R::bottom);

    w.pipe_sync();
    w.put(gbi::set_combine(0xFFFFFF, kCombineTexture1));
    open_modes(w, kModeHFiltered);

    // Bytes per row, rounded up to whole 64-bit words. With left 0 and right 319, 319 * 16 + 79 =
    // 5183 is cut to 5120 bits, or 640 bytes, so 4096 / 640 gives 6 rows per load and line is 80.
    int32_t row_bytes = (((right - left) * 16 + 79) & ~63) >> 3;
    // A window too wide for one load (or reversed) gives no rows per load;
    // the band loop could then never advance, so nothing is drawn.
    int32_t rows_per_load = row_bytes > 0 ? static_cast<int32_t>(kTmemBytes) / row_bytes : 0;
    int32_t y = top;
    int32_t remaining = bottom - top + 1;
    uint32_t line = static_cast<uint32_t>(((right - left + 1) * 2 + 7) >> 3);
    // These 10.2 coordinates are not masked as the y values are, so left, right and right + 1 must
    // stay within 0 to 1023 or they spill into neighbouring bits.
    uint32_t l12 = static_cast<uint32_t>(left << 2) << 12, r12 = static_cast<uint32_t>(right << 2) << 12;
    while (remaining > 0 && rows_per_load > 0) {
        // The tile spans a full band even when fewer rows remain; n limits what is drawn. 20 rows
        // at 6 per load go out as 6, 6, 6 and 2.
        int32_t last = y + rows_per_load - 1;
        int32_t n = std::min(remaining, rows_per_load);
        w.put(gbi::set_texture_image(fmt, gbi::kSiz16b, static_cast<uint32_t>(width), tex));
        w.put(settile16(fmt, line), kLoadTileSettings);
        w.load_sync();
        w.put(gbi::kLoadTile | l12 | (static_cast<uint32_t>(y << 2) & 0xFFC),
              0x07000000 | r12 | (static_cast<uint32_t>(last << 2) & 0xFFF));
        w.pipe_sync();
        w.put(settile16(fmt, line), kRenderTileSettings);
        // Giving the tile its origin at (left, y) lets the rectangles use image coordinates for s
        // and t in every band.
        w.put(gbi::kSetTileSize | l12 | (static_cast<uint32_t>(y << 2) & 0xFFC),
              r12 | (static_cast<uint32_t>(last << 2) & 0xFFF));
        for (int32_t i = 0; i < n; i++) {
            // Whole texels here: 2.5 * 0.9 = 2.25 becomes 2, and a shift below one texel skips the
            // row.
            int32_t d = trunc_s32(amplitude * f.call_f<fsin>(p));
            if (d != 0) {
                w.put(gbi::kTexRect | static_cast<uint32_t>((right + 1) << 2) << 12 |
                          (static_cast<uint32_t>((y + 1) << 2) & 0xFFC),
                      l12 | (static_cast<uint32_t>(y << 2) & 0xFFC));
                // Texture coordinates carry 5 fraction bits. Starting at left + d moves the
                // picture left for a positive d, and the clamp repeats the edge texel beyond the
                // window.
                w.put(gbi::rdp_half_1(gbi::st(static_cast<uint32_t>((left + d) << 5), static_cast<uint32_t>(y << 5))));
                w.put(gbi::rdp_half_2(kUnitSteps));
            }
            y++;
            // Skipped rows advance the phase too, which keeps the wave tied to the row number.
            p += step;
        }
        remaining -= n;
    }
    w.pipe_sync();
    w.store();
}

// Works on full-width rows from x = 0 and block loads them, moving the source address instead of
// the load coordinates.
GAME_FUNC(0x8007B5B0, 0x4BC, row_shift_band_draw) {
    Frame f(rdram, ctx);
    using R = RowShiftRecord;
    const uint32_t rec = f.arg_u32(0);
    DisplayList w(rdram, f.arg_u32(1));
    float p = f.get(rec, R::phase);
    const float step = f.get(rec, R::step);
    const float amplitude = f.get(rec, R::amplitude);
    int32_t y = f.get(rec, R::first_row);
    const uint32_t fmt = f.get(rec, R::format) & 7;
    const int32_t width = f.get(rec, R::width);
    int32_t remaining = f.get(rec, R::rows);
    uint32_t a = f.get(rec, R::texture) + static_cast<uint32_t>(width * y * 2);

    w.pipe_sync();
    open_modes(w, gbi::kModeOneCycle);
    w.put(gbi::set_combine(0xFFFFFF, kCombineTexture1));

    // Rows wider than one load leave no rows per load: nothing is drawn
    // rather than looping for ever.
    int32_t rows_per_load = width > 0 ? static_cast<int32_t>(kTmemBytes) / (width * 2) : 0;
    // At least 1, since it divides below. Width 320 gives 80 words and dxt 2127 / 80 = 26, which
    // is 2048 / 80 rounded up. Block-loaded rows have no padding, so width must be a multiple of 4
    // for this to agree with line.
    uint32_t words = static_cast<uint32_t>(std::max(1, (width * 2) >> 3));
    uint32_t dxt = (2047 + words) / words;
    uint32_t line = static_cast<uint32_t>((width * 2 + 7) >> 3);
    uint32_t w12 = static_cast<uint32_t>((width - 1) << 2) << 12;
    while (remaining > 0 && rows_per_load > 0) {
        int32_t last = y + rows_per_load - 1;
        int32_t n = std::min(remaining, rows_per_load);
        uint32_t texels = static_cast<uint32_t>(std::min(width * n - 1, 2047));
        w.put(gbi::set_texture_image(fmt, gbi::kSiz16b, 1, a));
        w.put(settile16(fmt, 0), kLoadTileSettings);
        w.load_sync();
        w.put(gbi::load_block(gbi::kTxLoadTile, 0, 0, texels, dxt));
        w.pipe_sync();
        w.put(settile16(fmt, line), kRenderTileSettings);
        w.put(gbi::kSetTileSize, w12 | (static_cast<uint32_t>((n - 1) << 2) & 0xFFC));
        // The rectangles sample with this size; its top at y matches their t to the screen row,
        // although the band sits at the start of texture memory.
        w.put(gbi::kSetTileSize | (static_cast<uint32_t>(y << 2) & 0xFFC),
              w12 | (static_cast<uint32_t>(last << 2) & 0xFFF));
        for (int32_t i = 0; i < n; i++) {
            // In 1/32 texel, so 2.5 * 1.0 gives 80 and shifts of part of a texel are still drawn.
            int32_t d = trunc_s32(amplitude * f.call_f<fsin>(p) * 32.0f);
            if (d != 0) {
                w.put(gbi::kTexRect | static_cast<uint32_t>(width << 2) << 12 |
                          (static_cast<uint32_t>((y + 1) << 2) & 0xFFC),
                      static_cast<uint32_t>(y << 2) & 0xFFC);
                // The negated start moves the picture right for a positive d, the opposite of
                // row_shift_window_draw.
                w.put(gbi::rdp_half_1(gbi::st(static_cast<uint32_t>(-d), static_cast<uint32_t>(y << 5))));
                w.put(gbi::rdp_half_2(kUnitSteps));
            }
            y++;
            p += step;
        }
        a += static_cast<uint32_t>(n * width * 2);
        remaining -= n;
    }
    w.pipe_sync();
    w.store();
}
