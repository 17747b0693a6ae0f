// 2D drawing into a picture: colour image and render state, texture loads,
// texture rectangles, and tiles and fills on a scrolling layer whose buffer
// is used as a ring.
#include "game/function.h"
#include "game/sections.h"
#include "gfx/draw_2d.h"

namespace {

using namespace game::gfx::w4;

uint32_t arg(uint8_t* rdram, zadove_context* ctx, int n) { return zadove_arg(rdram, ctx, n); }

uint32_t fmt_bits(uint32_t format) { return format << 21; }

// An image loaded as 16-bit units with one LOADBLOCK (at most 2048 units).
void block_load(DlWriter& dl, uint32_t format, uint32_t image, uint32_t w, uint32_t h, bool set_load_tile) {
    dl.put(gbi::kSetTimg16 | fmt_bits(format), image);
    if (set_load_tile) dl.put(gbi::kSetTileLoad16 | fmt_bits(format), gbi::kLoadTile7);
    dl.put(gbi::kLoadSync, 0);
    uint32_t texels = (w * h + 1) / 2 - 1;
    if (texels > 2047) texels = 2047;
    uint32_t words = w >> 3;
    uint32_t dxt = w < 8 ? 2048 : (2047 + words) / words;
    dl.put(gbi::kLoadBlock, gbi::kLoadTile7 | texels << 12 | dxt);
}

void render_tile_8(DlWriter& dl, uint32_t format, uint32_t w, uint32_t h) {
    dl.put(gbi::kSetTileRender8 | fmt_bits(format) | ((w + 7) >> 3) << 9, 0);
    dl.put(gbi::kSetTileSize, (((w - 1) * 4) & 0xFFF) << 12 | (((h - 1) * 4) & 0xFFF));
}

// The pieces of a rectangle placed on a ring-buffer layer: x' and y' are
// wrapped into the picture, the pieces that run past the bottom come back
// at the top, and the part of the bottom row beyond the right edge (which
// would leave the buffer) is drawn at the top-left corner.
struct Piece {
    int32_t ulx, uly, lrx, lry, s, t;
};

int collect_pieces(uint8_t* rdram, uint32_t rec, int32_t x, int32_t y, int32_t w, int32_t h, int32_t adj,
                   Piece out[4]) {
    int32_t W = rd<uint16_t>(rdram, rec + frame::kWidth);
    int32_t H = rd<uint16_t>(rdram, rec + frame::kHeight);
    int32_t px = x + rd<int32_t>(rdram, rec + frame::kScrollX);
    int32_t py = y + rd<int32_t>(rdram, rec + frame::kScrollY);
    if (W > 0) {
        while (px < 0) px += W, py -= 1;
        while (px >= W) px -= W, py += 1;
    }
    if (H > 0) {
        while (py < 0) py += H;
        while (py >= H) py -= H;
    }
    int n = 0;
    out[n++] = {px, py, px + w + adj, py + h + adj, 0, 0};
    if (py + h - H >= 1) out[n++] = {px, 0, px + w + adj, py + h - H + adj, 0, H - py};
    if (py + h >= H && px + w > W) {
        out[n++] = {px, H - 1, W + adj, H + adj, 0, H - 1 - py};
        out[n++] = {0, 0, w - (W - px) + adj, 1 + adj, W - px, H - 1 - py};
    }
    return n;
}

}  // namespace


GAME_FUNC(0x80073728, 0x11C) {
    uint32_t rec = arg(rdram, ctx, 0);
    DlWriter dl(rdram, arg(rdram, ctx, 1));
    uint32_t format = rd<uint8_t>(rdram, rec + frame::kFormat);
    uint32_t size = rd<uint8_t>(rdram, rec + frame::kSize);
    uint32_t w = rd<uint16_t>(rdram, rec + frame::kWidth);
    uint32_t h = rd<uint16_t>(rdram, rec + frame::kHeight);
    dl.pipe_sync();
    dl.put(gbi::kSetColorImage | fmt_bits(format) | (size & 3) << 19 | ((w - 1) & 0xFFF),
           rd<uint32_t>(rdram, rec + frame::kPixels));
    // The scissor spans twice the width so rectangles may run past the right
    // edge: the ring layer continues each row at the start of the next one.
    float k = rd<float>(rdram, kScissorLimit);
    float fx = static_cast<float>(2 * w);
    float fy = static_cast<float>(h);
    if (k < fx) fx = k;
    if (k < fy) fy = k;
    uint32_t x1 = static_cast<uint32_t>(TRUNC_W_S(fx));
    uint32_t y1 = static_cast<uint32_t>(TRUNC_W_S(fy));
    dl.put(gbi::kSetScissor, (x1 * 4) << 12 | (y1 * 4));
    dl.flush();
}

GAME_FUNC(0x80073844, 0xF8) {
    uint32_t rec = arg(rdram, ctx, 0);
    DlWriter dl(rdram, arg(rdram, ctx, 1));
    uint32_t mode = arg(rdram, ctx, 2);
    dl.pipe_sync();
    if (rd<uint8_t>(rdram, rec + frame::kSize) == kSiz8) {
        dl.put(gbi::kSetOtherModeH, gbi::kModeOneCycle);
        dl.other_mode_l(gbi::kRenderMode8);
        dl.put(gbi::kSetCombine, gbi::kCombineTex8);
    } else {
        dl.put(gbi::kSetOtherModeH, gbi::kModeCopy);
        dl.other_mode_l(mode);
    }
    dl.flush();
}

GAME_FUNC(0x8007393C, 0x13C) {
    uint32_t rec = arg(rdram, ctx, 0);
    DlWriter dl(rdram, arg(rdram, ctx, 1));
    uint32_t colour = arg(rdram, ctx, 2);
    dl.pipe_sync();
    uint8_t size = rd<uint8_t>(rdram, rec + frame::kSize);
    if (size == kSiz8) {
        dl.put(gbi::kSetPrimColor, (colour & 0xFF) * 0x01010000u);
        dl.put(gbi::kSetCombine, gbi::kCombinePrim8);
        dl.put(gbi::kSetOtherModeH, gbi::kModeOneCycle);
        dl.other_mode_l(gbi::kRenderMode8);
    } else if (size == kSiz16) {
        dl.put(gbi::kSetFillColor, colour | colour << 16);
        dl.put(gbi::kSetOtherModeH, gbi::kModeFill);
        dl.other_mode_l(0);
    }
    dl.flush();
}

GAME_FUNC(0x80073A78, 0x5C) {
    DlWriter dl(rdram, arg(rdram, ctx, 1));
    dl.pipe_sync();
    dl.put(gbi::kDl, kStateListA);
    dl.put(gbi::kDl, kStateListB);
    dl.flush();
}

GAME_FUNC(0x80073AD4, 0xD4) {
    uint32_t rec = arg(rdram, ctx, 0);
    DlWriter dl(rdram, arg(rdram, ctx, 1));
    uint32_t w = arg(rdram, ctx, 5);
    uint32_t h = arg(rdram, ctx, 6);
    uint32_t format = rd<uint8_t>(rdram, rec + frame::kFormat);
    dl.put(gbi::kSetTileLoad16 | fmt_bits(format), gbi::kLoadTile7);
    dl.pipe_sync();
    render_tile_8(dl, format, w, h);
    dl.flush();
}

GAME_FUNC(0x80073BA8, 0x1B0) {
    uint32_t rec = arg(rdram, ctx, 0);
    DlWriter dl(rdram, arg(rdram, ctx, 1));
    uint32_t image = arg(rdram, ctx, 2);
    int32_t x = static_cast<int32_t>(arg(rdram, ctx, 3));
    int32_t y = static_cast<int32_t>(arg(rdram, ctx, 4));
    int32_t w = static_cast<int32_t>(arg(rdram, ctx, 5));
    int32_t h = static_cast<int32_t>(arg(rdram, ctx, 6));
    block_load(dl, rd<uint8_t>(rdram, rec + frame::kFormat), image, static_cast<uint32_t>(w),
               static_cast<uint32_t>(h), false);
    dl.tex_rect(x * 4, y * 4, (x + w) * 4, (y + h) * 4, 0, 0, 0, 1024, 1024);
    dl.flush();
}

GAME_FUNC(0x80073D58, 0x550) {
    Frame f(rdram, ctx);
    uint32_t rec = arg(rdram, ctx, 0);
    uint32_t holder = arg(rdram, ctx, 1);
    uint32_t image = arg(rdram, ctx, 2);
    int32_t x = static_cast<int32_t>(arg(rdram, ctx, 3));
    int32_t y = static_cast<int32_t>(arg(rdram, ctx, 4));
    int32_t w = static_cast<int32_t>(arg(rdram, ctx, 5));
    int32_t h = static_cast<int32_t>(arg(rdram, ctx, 6));
    uint32_t format = rd<uint8_t>(rdram, rec + frame::kFormat);
    uint32_t size = rd<uint8_t>(rdram, rec + frame::kSize);
    bool eight = size == kSiz8;
    DlWriter dl(rdram, holder);
    if (eight) {
        block_load(dl, format, image, static_cast<uint32_t>(w), static_cast<uint32_t>(h), true);
        dl.pipe_sync();
        render_tile_8(dl, format, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    } else {
        dl.flush();
        f.call<func_80077084>(holder, image, format, size, static_cast<uint32_t>(w),
                         static_cast<uint32_t>(h), 0u);
        dl.reload();
    }
    // Copy mode steps four texels per pixel and draws lower-right corners
    // inclusively.
    uint32_t dsdx = eight ? 1024 : 4096;
    int32_t adj = eight ? 0 : -1;
    Piece pieces[4];
    int n = collect_pieces(rdram, rec, x, y, w, h, adj, pieces);
    for (int i = 0; i < n; i++) {
        const Piece& p = pieces[i];
        dl.tex_rect(p.ulx * 4, p.uly * 4, p.lrx * 4, p.lry * 4, 0, p.s * 32, p.t * 32, dsdx, 1024);
    }
    dl.flush();
}

GAME_FUNC(0x800742A8, 0x208) {
    uint32_t rec = arg(rdram, ctx, 0);
    DlWriter dl(rdram, arg(rdram, ctx, 1));
    int32_t x = static_cast<int32_t>(arg(rdram, ctx, 2));
    int32_t y = static_cast<int32_t>(arg(rdram, ctx, 3));
    int32_t w = static_cast<int32_t>(arg(rdram, ctx, 4));
    int32_t h = static_cast<int32_t>(arg(rdram, ctx, 5));
    // Fill mode draws lower-right corners inclusively.
    int32_t adj = rd<uint8_t>(rdram, rec + frame::kSize) == kSiz16 ? -1 : 0;
    Piece pieces[4];
    int n = collect_pieces(rdram, rec, x, y, w, h, adj, pieces);
    auto c = [](int32_t v) { return (static_cast<uint32_t>(v) & 0x3FF) * 4; };
    for (int i = 0; i < n; i++) {
        const Piece& p = pieces[i];
        dl.put(gbi::kFillRect | c(p.lrx) << 12 | c(p.lry), c(p.ulx) << 12 | c(p.uly));
    }
    dl.flush();
}


