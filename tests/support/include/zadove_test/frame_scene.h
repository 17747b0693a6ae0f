// The pieces of the scene the game-frame tests and benchmarks draw with raw
// RDP commands: fills, a 4x4 texture loaded as a block, a texture rectangle
// and a textured triangle, with dithering off so colours stay exact.
#pragma once

#include <cstdint>

#include "zadove_test/combiner_modes.h"
#include "zadove_test/rdp_commands.h"

namespace zadove::test {

// Dithering off: 5551 colours are exact in 5 bits a channel.
inline constexpr uint32_t kNoDither = (3u << 6) | (3u << 4);
inline constexpr uint16_t kRed = 0xF801, kGreen = 0x07C1, kBlue = 0x003F, kWhite = 0xFFFF;

// A 4x4 texture: red, green / blue, white, repeated every two texels.
inline uint16_t textureTexel(uint32_t s, uint32_t t) {
    constexpr uint16_t kTexels[4] = {kRed, kGreen, kBlue, kWhite};
    return kTexels[2 * (t & 1) + (s & 1)];
}

// Fills the whole 16-bit image at `address`, `width` x `height`.
inline void fillImage(DisplayListBuilder& b, uint32_t address, uint16_t color, uint32_t width, uint32_t height) {
    gDPPipeSync(b);
    gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, width, address);
    gDPSetScissor(b, 0, 0, 0, width, height);
    gDPSetOtherMode(b, rdp::G_CYC_FILL | kNoDither, 0);
    gDPSetFillColor(b, (uint32_t(color) << 16) | color);
    gDPFillRectangle(b, 0, 0, width - 1, height - 1);
}

// Loads a 4x4 block of 16-bit texels at (s, t) of an image `width` wide
// into TMEM for tile 0, which then covers that block.
inline void loadBlock(DisplayListBuilder& b, uint32_t address, uint32_t width, uint32_t s, uint32_t t) {
    gDPSetTextureImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, width, address);
    gDPSetTile(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0);
    gDPLoadSync(b);
    gDPLoadTile(b, 7, s << 2, t << 2, (s + 3) << 2, (t + 3) << 2);
    gDPPipeSync(b);
    gDPSetTile(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    gDPSetTileSize(b, 0, s << 2, t << 2, (s + 3) << 2, (t + 3) << 2);
}

// One-cycle texture rectangle of tile 0, texel for pixel, from (s, t).
inline void texturedRectangle(DisplayListBuilder& b, uint32_t x, uint32_t y, uint32_t s, uint32_t t) {
    const CombinerWords texel = combinerWords(passThrough(cc::TEXEL0), passThrough(cc::TEXEL0));
    gDPPipeSync(b);
    gDPSetCombine(b, texel.low, texel.high);
    gDPSetOtherMode(b, rdp::G_CYC_1CYCLE | kNoDither, 0);
    gDPTextureRectangle(b, x << 2, y << 2, (x + 4) << 2, (y + 4) << 2, 0, int16_t(s << 5), int16_t(t << 5), 1 << 10,
                        1 << 10);
}

// A textured triangle without shade or depth over (14, 2), (14, 8), (8, 8),
// every pixel sampling texel (1, 1).
inline void texturedTriangle(DisplayListBuilder& b) {
    const CombinerWords texel = combinerWords(passThrough(cc::TEXEL0), passThrough(cc::TEXEL0));
    gDPPipeSync(b);
    gDPSetCombine(b, texel.low, texel.high);
    gDPSetOtherMode(b, rdp::G_CYC_1CYCLE | kNoDither, 0);
    RawTriangle t;
    t.texture = true;
    t.yh = 2 << 2;
    t.ym = t.yl = 8 << 2;
    t.xh = 14 << 16;
    t.xm = 14 << 16;
    t.dxmdy = -(1 << 16);
    t.xl = 8 << 16;
    // S and T are texels x 32 in 16.16.
    t.stw[0] = t.stw[1] = 48 << 16;
    rdpTriangle(b, t);
}

}  // namespace zadove::test
