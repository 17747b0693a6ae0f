// Row-shift distortion: a region of a 16-bit image redrawn one row at a time,
// each row's texture start shifted sideways by amplitude * sin(phase). Rows
// whose shift is 0 are skipped, since the unshifted image is on screen
// already.
#include "game/function.h"
#include <algorithm>

#include "game/sections.h"
#include "gfx/draw_records.h"

using namespace draw_records;

namespace {

namespace window_rec {
constexpr uint32_t kPhase = 0x00, kStep = 0x04, kAmplitude = 0x08, kTexture = 0x10, kFormat = 0x14, kWidth = 0x1C,
                   kLeft = 0x24, kTop = 0x28, kRight = 0x2C, kBottom = 0x30;
}
namespace band_rec {
constexpr uint32_t kPhase = 0x00, kStep = 0x04, kAmplitude = 0x08, kFirstRow = 0x0C, kTexture = 0x10,
                   kFormat = 0x14, kWidth = 0x1C, kRows = 0x20;
}

constexpr uint32_t kTmemBytes = 4096;
constexpr uint32_t kCombineTexture1 = 0xFFFCFC7E;  // with w0 0xFCFFFFFF
constexpr uint32_t kModeLTexture = 0x0F0A4000;
constexpr uint32_t kLoadTileSettings = 0x07080200;  // load tile 7, clamp
constexpr uint32_t kRenderTileSettings = 0x00080200;
constexpr uint32_t kUnitSteps = 0x04000400;  // dsdx = dtdy = 1.0
constexpr uint32_t kSize16 = 0x100000;       // 16-bit texels in SETTIMG / SETTILE

void open_modes(DlWriter& w, uint32_t mode_h) {
    w.put(gbi::kOtherModeH | 0x18, mode_h);
    w.put(gbi::kOtherModeL | 0x03, kModeLTexture);
    w.put(gbi::kOtherModeL | 0x31D, kModeLTexture);
}

}  // namespace

GAME_FUNC(0x8007BA6C, 0x404) {
    Frame f(rdram, ctx);
    using namespace window_rec;
    uint32_t rec = f.arg_u32(0);
    DlWriter w(rdram, f.arg_u32(1));
    float p = rd<float>(rdram, rec + kPhase), step = rd<float>(rdram, rec + kStep);
    float amplitude = rd<float>(rdram, rec + kAmplitude);
    uint32_t tex = rd<uint32_t>(rdram, rec + kTexture), fmt = rd<uint32_t>(rdram, rec + kFormat) & 7;
    int32_t width = rd<int32_t>(rdram, rec + kWidth);
    int32_t left = rd<int32_t>(rdram, rec + kLeft), top = rd<int32_t>(rdram, rec + kTop);
    int32_t right = rd<int32_t>(rdram, rec + kRight), bottom = rd<int32_t>(rdram, rec + kBottom);

    w.put(gbi::kPipeSync, 0);
    w.put(gbi::kSetCombine | 0xFFFFFF, kCombineTexture1);
    open_modes(w, 0x00000C00);

    int32_t row_bytes = (((right - left) * 16 + 79) & ~63) >> 3;
    // A window too wide for one load (or reversed) gives no rows per load;
    // the band loop could then never advance, so nothing is drawn.
    int32_t rows_per_load = row_bytes > 0 ? static_cast<int32_t>(kTmemBytes) / row_bytes : 0;
    int32_t y = top;
    int32_t remaining = bottom - top + 1;
    uint32_t line = static_cast<uint32_t>(((right - left + 1) * 2 + 7) >> 3);
    uint32_t l12 = static_cast<uint32_t>(left << 2) << 12, r12 = static_cast<uint32_t>(right << 2) << 12;
    while (remaining > 0 && rows_per_load > 0) {
        int32_t last = y + rows_per_load - 1;
        int32_t n = std::min(remaining, rows_per_load);
        w.put(gbi::kSetTImg | fmt << 21 | kSize16 | (static_cast<uint32_t>(width - 1) & 0xFFF), tex);
        w.put(gbi::kSetTile | kSize16 | fmt << 21 | line << 9, kLoadTileSettings);
        w.put(gbi::kLoadSync, 0);
        w.put(gbi::kLoadTile | l12 | (static_cast<uint32_t>(y << 2) & 0xFFC),
              0x07000000 | r12 | (static_cast<uint32_t>(last << 2) & 0xFFF));
        w.put(gbi::kPipeSync, 0);
        w.put(gbi::kSetTile | kSize16 | fmt << 21 | line << 9, kRenderTileSettings);
        w.put(gbi::kSetTileSize | l12 | (static_cast<uint32_t>(y << 2) & 0xFFC),
              r12 | (static_cast<uint32_t>(last << 2) & 0xFFF));
        for (int32_t i = 0; i < n; i++) {
            int32_t d = trunc_s32(amplitude * f.call_f<fsin>(p));
            if (d != 0) {
                w.put(gbi::kTexRect | static_cast<uint32_t>((right + 1) << 2) << 12 |
                          (static_cast<uint32_t>((y + 1) << 2) & 0xFFC),
                      l12 | (static_cast<uint32_t>(y << 2) & 0xFFC));
                w.put(gbi::kRdpHalf1, static_cast<uint32_t>((left + d) << 5) << 16 | (static_cast<uint32_t>(y << 5) & 0xFFFF));
                w.put(gbi::kRdpHalf2, kUnitSteps);
            }
            y++;
            p += step;
        }
        remaining -= n;
    }
    w.put(gbi::kPipeSync, 0);
    w.store();
}

GAME_FUNC(0x8007B5B0, 0x4BC) {
    Frame f(rdram, ctx);
    using namespace band_rec;
    uint32_t rec = f.arg_u32(0);
    DlWriter w(rdram, f.arg_u32(1));
    float p = rd<float>(rdram, rec + kPhase), step = rd<float>(rdram, rec + kStep);
    float amplitude = rd<float>(rdram, rec + kAmplitude);
    int32_t y = rd<int32_t>(rdram, rec + kFirstRow);
    uint32_t fmt = rd<uint32_t>(rdram, rec + kFormat) & 7;
    int32_t width = rd<int32_t>(rdram, rec + kWidth);
    int32_t remaining = rd<int32_t>(rdram, rec + kRows);
    uint32_t a = rd<uint32_t>(rdram, rec + kTexture) + static_cast<uint32_t>(width * y * 2);

    w.put(gbi::kPipeSync, 0);
    open_modes(w, 0x00000CF0);
    w.put(gbi::kSetCombine | 0xFFFFFF, kCombineTexture1);

    // Rows wider than one load leave no rows per load: nothing is drawn
    // rather than looping for ever.
    int32_t rows_per_load = width > 0 ? static_cast<int32_t>(kTmemBytes) / (width * 2) : 0;
    uint32_t words = static_cast<uint32_t>(std::max(1, (width * 2) >> 3));
    uint32_t dxt = (2047 + words) / words;
    uint32_t line = static_cast<uint32_t>((width * 2 + 7) >> 3);
    uint32_t w12 = static_cast<uint32_t>((width - 1) << 2) << 12;
    while (remaining > 0 && rows_per_load > 0) {
        int32_t last = y + rows_per_load - 1;
        int32_t n = std::min(remaining, rows_per_load);
        uint32_t texels = static_cast<uint32_t>(std::min(width * n - 1, 2047));
        w.put(gbi::kSetTImg | kSize16 | fmt << 21, a);
        w.put(gbi::kSetTile | kSize16 | fmt << 21, kLoadTileSettings);
        w.put(gbi::kLoadSync, 0);
        w.put(gbi::kLoadBlock, 0x07000000 | texels << 12 | dxt);
        w.put(gbi::kPipeSync, 0);
        w.put(gbi::kSetTile | kSize16 | fmt << 21 | line << 9, kRenderTileSettings);
        w.put(gbi::kSetTileSize, w12 | (static_cast<uint32_t>((n - 1) << 2) & 0xFFC));
        w.put(gbi::kSetTileSize | (static_cast<uint32_t>(y << 2) & 0xFFC), w12 | (static_cast<uint32_t>(last << 2) & 0xFFF));
        for (int32_t i = 0; i < n; i++) {
            int32_t d = trunc_s32(amplitude * f.call_f<fsin>(p) * 32.0f);
            if (d != 0) {
                w.put(gbi::kTexRect | static_cast<uint32_t>(width << 2) << 12 |
                          (static_cast<uint32_t>((y + 1) << 2) & 0xFFC),
                      static_cast<uint32_t>(y << 2) & 0xFFC);
                w.put(gbi::kRdpHalf1, static_cast<uint32_t>(-d) << 16 | (static_cast<uint32_t>(y << 5) & 0xFFFF));
                w.put(gbi::kRdpHalf2, kUnitSteps);
            }
            y++;
            p += step;
        }
        a += static_cast<uint32_t>(n * width * 2);
        remaining -= n;
    }
    w.put(gbi::kPipeSync, 0);
    w.store();
}

