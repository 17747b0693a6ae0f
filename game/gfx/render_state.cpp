// Small display-list writers of the 2D framework: palette and texture
// loads that skip what is already in texture memory, tile set-up, the
// game's render-state table, fill rectangles and the blend colour.
#include "game/function.h"
#include "game/sections.h"
#include "gfx/frame_build.h"

namespace {

using namespace game::gfx;

uint32_t word(uint8_t* rdram, uint32_t a) { return rd<uint32_t>(rdram, a); }
void set_word(uint8_t* rdram, uint32_t a, uint32_t v) { wr<uint32_t>(rdram, a, v); }

constexpr uint32_t kTileLoad = 7;
constexpr uint32_t kClampBoth = 0x80200;  // cmt and cms clamp
constexpr uint32_t kLoadTlut256 = 0x073FC000;
constexpr uint32_t kLoadTlut16 = 0x0703C000;
constexpr uint32_t kTlutMode = 0x8000;  // othermode word that leaves the TLUT mode alone
constexpr uint32_t kMaxBlockTexels = 2048;

// The palette load shared by the two palette writers; the palette now sits
// where textures would, so the texture cache is stale too.
void load_palette(uint8_t* rdram, uint32_t lp, uint32_t palette, uint32_t tlut_w1) {
    set_word(rdram, kCachedPalette, palette);
    set_word(rdram, kCachedTexture, 0);
    put(rdram, lp, gbi::kSetTImg | 0x00100000, palette);
    put(rdram, lp, gbi::kRdpTileSync, 0);
    put(rdram, lp, gbi::kSetTile | 0x000100, kTileLoad << 24);
    put(rdram, lp, gbi::kRdpLoadSync, 0);
    put(rdram, lp, gbi::kLoadTlut, tlut_w1);
    put(rdram, lp, gbi::kRdpPipeSync, 0);
}

uint32_t tile_line(uint32_t width, uint32_t size) { return ((((width << size) + 1) >> 1) + 7) >> 3; }

void set_tile(uint8_t* rdram, uint32_t lp, uint32_t tile, uint32_t fmt, uint32_t size, uint32_t width,
              uint32_t height, uint32_t palette, uint32_t tmem) {
    put(rdram, lp,
        gbi::kSetTile | (fmt & 7) << 21 | (size & 3) << 19 | (tile_line(width, size) & 0x1FF) << 9 | (tmem & 0x1FF),
        tile << 24 | (palette & 0xF) << 20 | kClampBoth);
    put(rdram, lp, gbi::kSetTileSize, tile << 24 | ((width - 1) & 0xFFF) << 14 | ((height - 1) & 0xFFF) << 2);
}

void render_state_entry(uint8_t* rdram, zadove_context* ctx, uint32_t half) {
    uint32_t lp = U32(ctx->r4);
    uint32_t mode = U32(ctx->r5);
    uint32_t entry = U32(ctx->r6);
    put(rdram, lp, gbi::kDl, kRenderStateTable + 128 * entry + half);
    if (mode != kTlutMode) put(rdram, lp, gbi::kSetOtherModeH | 0x0E02, mode);
}

}  // namespace

// (list, mode, large, palette): loads a 16- or 256-colour palette for CI
// images.
GAME_FUNC(0x8007711C, 0x154) {
    Frame f(rdram, ctx);
    uint32_t palette = f.arg_u32(3);
    if (f.arg_u32(1) != 2 || palette == word(rdram, kCachedPalette)) return;
    load_palette(rdram, f.arg_u32(0), palette, f.arg_u32(2) != 0 ? kLoadTlut256 : kLoadTlut16);
}

// (list, palette, count): loads a palette of count colours.
GAME_FUNC(0x80077270, 0xC8) {
    Frame f(rdram, ctx);
    uint32_t palette = f.arg_u32(1);
    if (palette == 0 || palette == word(rdram, kCachedPalette)) return;
    uint32_t count = f.arg_u32(2);
    load_palette(rdram, f.arg_u32(0), palette, kTileLoad << 24 | ((count - 1) & 0x3FF) << 14);
}

// (list, TLUT mode, entry): the second half of a render-state entry.
GAME_FUNC(0x80077338, 0x6C) { render_state_entry(rdram, ctx, 64); }

// (list, TLUT mode, entry): the first half of a render-state entry.
GAME_FUNC(0x800773A4, 0x68) { render_state_entry(rdram, ctx, 0); }

// (list, image, format, size, width, height, palette): loads an image
// unless it is the one already loaded.
GAME_FUNC(0x80077084, 0x98) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0), image = f.arg_u32(1), fmt = f.arg_u32(2), size = f.arg_u32(3);
    uint32_t width = f.arg_u32(4), height = f.arg_u32(5), palette = f.arg_u32(6);
    if (image == word(rdram, kCachedTexture)) return;
    f.call<func_80077038>(lp, image, fmt, size, width, height);
    f.call<func_80076D0C>(lp, fmt, size, width, height, palette);
    set_word(rdram, kCachedTexture, image);
}

// (list, image, format (not used), size, width, height).
GAME_FUNC(0x80077038, 0x4C) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0), image = f.arg_u32(1), size = f.arg_u32(3);
    uint32_t width = f.arg_u32(4), height = f.arg_u32(5);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t local = frame.addr(0);
    set_word(rdram, local, word(rdram, lp));
    f.call<func_80077010>(local, image, size, width, height);
    set_word(rdram, lp, word(rdram, local));
}

// (list, image, size, width, height): block load at TMEM 0.
GAME_FUNC(0x80077010, 0x28) {
    Frame f(rdram, ctx);
    f.call<func_80076DB8>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3),
                f.arg_u32(4), 0u);
}

// (list, image, size, width, height, TMEM address): loads the image into
// texture memory as one block.
GAME_FUNC(0x80076DB8, 0x124) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0), image = f.arg_u32(1), size = f.arg_u32(2), width = f.arg_u32(3);
    uint32_t height = f.arg_u32(4), tmem = f.arg_u32(5);
    uint32_t row_bits = width << (size + 2);
    uint32_t words = (row_bits + 63) / 64;
    uint32_t dxt = words <= 32 ? static_cast<uint32_t>(static_cast<uint16_t>(rd<int16_t>(rdram, kDxtTable + 2 * words)))
                               : (words + 2047) / words;
    uint32_t texels = height * row_bits / 16;
    uint32_t lrs = texels == 0 ? 0 : (texels - 1 < kMaxBlockTexels - 1 ? texels - 1 : kMaxBlockTexels - 1);
    put(rdram, lp, gbi::kSetTImg | 0x00100000, image);
    put(rdram, lp, gbi::kSetTile | 0x00100000 | (tmem & 0x1FF), kTileLoad << 24);
    put(rdram, lp, gbi::kRdpLoadSync, 0);
    put(rdram, lp, gbi::kLoadBlock, kTileLoad << 24 | lrs << 12 | (dxt & 0xFFF));
    // A load past half of texture memory overwrites the palette.
    if (texels > kMaxBlockTexels) set_word(rdram, kCachedPalette, 0);
}

// (list, format, size, width, height, palette): render tile 0, clamped.
GAME_FUNC(0x80076D0C, 0xAC) {
    Frame f(rdram, ctx);
    set_tile(rdram, f.arg_u32(0), 0, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4),
             f.arg_u32(5), 0);
}

// (list, format, size, width, height, palette, format 2, size 2, TMEM 2):
// render tiles 0 and 1 over the same area.
GAME_FUNC(0x80076EDC, 0x134) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0), width = f.arg_u32(3);
    uint32_t height = f.arg_u32(4), palette = f.arg_u32(5);
    set_tile(rdram, lp, 0, f.arg_u32(1), f.arg_u32(2), width, height, palette, 0);
    set_tile(rdram, lp, 1, f.arg_u32(6), f.arg_u32(7), width, height, palette,
             f.arg_u32(8));
}

// (list, x0, y0, x1, y1, colour): a filled rectangle in fill mode.
GAME_FUNC(0x80076BF0, 0x11C) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0);
    int32_t x0 = f.arg_s32(1), y0 = f.arg_s32(2), x1 = f.arg_s32(3);
    int32_t y1 = static_cast<int32_t>(f.arg_u32(4));
    uint32_t colour = f.arg_u32(5) & 0xFFFF;
    if (x1 < 0 || y1 < 0) return;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    auto xy = [](int32_t x, int32_t y) {
        return (static_cast<uint32_t>(x) & 0x3FF) << 14 | (static_cast<uint32_t>(y) & 0x3FF) << 2;
    };
    put(rdram, lp, gbi::kRdpPipeSync, 0);
    put(rdram, lp, gbi::kSetOtherModeH | 0x18, 0x00300000);
    put(rdram, lp, gbi::kSetOtherModeL | 0x03, 0);
    put(rdram, lp, gbi::kSetOtherModeL | 0x31D, 0);
    put(rdram, lp, gbi::kSetFillColor, colour * 0x10001u);
    put(rdram, lp, gbi::kFillRect | xy(x1, y1), xy(x0, y0));
    put(rdram, lp, gbi::kRdpPipeSync, 0);
}

// (colour word address, list): blend colour and primitive depth, then the
// game's blend-colour list.
GAME_FUNC(0x80076B50, 0xA0) {
    Frame f(rdram, ctx);
    uint32_t colour = word(rdram, f.arg_u32(0));
    uint32_t lp = f.arg_u32(1);
    for (int i = 0; i < 2; i++) {
        put(rdram, lp, gbi::kSetBlendColor, colour);
        put(rdram, lp, gbi::kSetPrimDepth, 0xFFFFFFFF);
    }
    put(rdram, lp, gbi::kDl, kBlendColourDl);
    put(rdram, lp, gbi::kSetBlendColor, 3);
}

// (colour record): the default blend colour.
GAME_FUNC(0x80076B20, 0x24) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    const uint8_t rgba[4] = {155, 255, 55, 255};
    for (uint32_t i = 0; i < 4; i++) wr<uint8_t>(rdram, rec + i, rgba[i]);
}

GAME_FUNC(0x80076B44, 0xC) {}

