// The raster processor's commands in the console's words, for display lists
// and raw RDP lists alike: the command bytes are the display-list ones
// (0xE4-0xFF), whose low six bits are the raw ids. Coordinates are 10.2 fixed
// point where the console's own macros take them so, pixels where they take
// pixels.
#pragma once

#include <cstdint>

#include "zadove_test/display_list_builder.h"

namespace zadove::test {

namespace rdp {
// Masking a byte with 0x3F gives the raw id: 0xE4 becomes 0x24 and 0xFF becomes 0x3F. 0xF1 is left
// out of the run because display lists use it for G_RDPHALF_2 below.
constexpr uint32_t G_TEXRECT = 0xE4, G_TEXRECTFLIP = 0xE5, G_RDPLOADSYNC = 0xE6, G_RDPPIPESYNC = 0xE7,
                   G_RDPTILESYNC = 0xE8, G_RDPFULLSYNC = 0xE9, G_SETKEYGB = 0xEA, G_SETKEYR = 0xEB, G_SETCONVERT = 0xEC,
                   G_SETSCISSOR = 0xED, G_SETPRIMDEPTH = 0xEE, G_RDPSETOTHERMODE = 0xEF, G_LOADTLUT = 0xF0,
                   G_SETTILESIZE = 0xF2, G_LOADBLOCK = 0xF3, G_LOADTILE = 0xF4, G_SETTILE = 0xF5, G_FILLRECT = 0xF6,
                   G_SETFILLCOLOR = 0xF7, G_SETFOGCOLOR = 0xF8, G_SETBLENDCOLOR = 0xF9, G_SETPRIMCOLOR = 0xFA,
                   G_SETENVCOLOR = 0xFB, G_SETCOMBINE = 0xFC, G_SETTIMG = 0xFD, G_SETZIMG = 0xFE, G_SETCIMG = 0xFF;
// The two operand commands of a display-list texture rectangle (F3DEX2 bytes).
constexpr uint32_t G_RDPHALF_1 = 0xE1, G_RDPHALF_2 = 0xF1;
constexpr uint32_t G_IM_FMT_RGBA = 0, G_IM_FMT_YUV = 1, G_IM_FMT_CI = 2, G_IM_FMT_IA = 3, G_IM_FMT_I = 4;
// The texel width in bits is 4 << code, so code 2 is 4 << 2 = 16 bits.
constexpr uint32_t G_IM_SIZ_4b = 0, G_IM_SIZ_8b = 1, G_IM_SIZ_16b = 2, G_IM_SIZ_32b = 3;
// Cycle types in other mode H.
constexpr uint32_t G_CYC_1CYCLE = 0u << 20, G_CYC_2CYCLE = 1u << 20, G_CYC_COPY = 2u << 20, G_CYC_FILL = 3u << 20;
// Also a bit of other mode H, just below the two cycle type bits, so it can be ORed with one of
// them.
constexpr uint32_t G_TP_PERSP = 1u << 19;
// A bit of other mode L: it belongs in the modeL argument of gDPSetOtherMode, not in modeH.
constexpr uint32_t Z_UPD = 0x20;
}  // namespace rdp

inline uint32_t rdpCommandByte(uint32_t id) { return field(id, 24, 8); }

// The width is stored less one, so it must be at least 1: a width of 0 would wrap around in the
// subtraction. The twelve bits reach up to 4096 texels.
inline uint32_t rdpImage(DisplayListBuilder& b, uint32_t id, uint32_t fmt, uint32_t siz, uint32_t width,
                         uint32_t address) {
    // A 320-wide 16-bit RGBA texture image gives 0xFD000000 | 2 << 19 | 319 = 0xFD10013F.
    return b.command(rdpCommandByte(id) | field(fmt, 21, 3) | field(siz, 19, 2) | field(width - 1, 0, 12), address);
}

inline uint32_t gDPSetColorImage(DisplayListBuilder& b, uint32_t fmt, uint32_t siz, uint32_t width, uint32_t address) {
    return rdpImage(b, rdp::G_SETCIMG, fmt, siz, width, address);
}

inline uint32_t gDPSetTextureImage(DisplayListBuilder& b, uint32_t fmt, uint32_t siz, uint32_t width,
                                   uint32_t address) {
    return rdpImage(b, rdp::G_SETTIMG, fmt, siz, width, address);
}

// The depth image has no format, size or width fields; the hardware takes its width from the
// colour image, so that one must be set to match.
inline uint32_t gDPSetDepthImage(DisplayListBuilder& b, uint32_t address) {
    return b.command(rdpCommandByte(rdp::G_SETZIMG), address);
}

// The combiner's two 24- and 32-bit halves as the console packs them.
inline uint32_t gDPSetCombine(DisplayListBuilder& b, uint32_t muxs0, uint32_t muxs1) {
    // Only 24 bits of muxs0 fit, since the command byte takes the top of the first word; muxs1
    // fills the second word whole.
    return b.command(rdpCommandByte(rdp::G_SETCOMBINE) | field(muxs0, 0, 24), muxs1);
}

// The t settings come before the s ones, as in the packed word. line and tmem count 64-bit words:
// a row of 32 16-bit texels is 64 bytes, so line is 8. A mask is a power of two exponent, 5 for
// wrapping every 32 texels and 0 for no wrapping.
inline uint32_t gDPSetTile(DisplayListBuilder& b, uint32_t fmt, uint32_t siz, uint32_t line, uint32_t tmem,
                           uint32_t tile, uint32_t palette, uint32_t cmt, uint32_t maskt, uint32_t shiftt, uint32_t cms,
                           uint32_t masks, uint32_t shifts) {
    return b.command(
        rdpCommandByte(rdp::G_SETTILE) | field(fmt, 21, 3) | field(siz, 19, 2) | field(line, 9, 9) | field(tmem, 0, 9),
        field(tile, 24, 3) | field(palette, 20, 4) | field(cmt, 18, 2) | field(maskt, 14, 4) | field(shiftt, 10, 4) |
            field(cms, 8, 2) | field(masks, 4, 4) | field(shifts, 0, 4));
}

// Tile size, load tile, load block and load TLUT share one layout.
inline uint32_t rdpTileCoordinates(DisplayListBuilder& b, uint32_t id, uint32_t tile, uint32_t uls, uint32_t ult,
                                   uint32_t lrs, uint32_t lrt) {
    // The values go in unshifted, so each caller must bring them to the form its command wants.
    // For tile 0 and a 32 by 32 size, lrs and lrt are 31 << 2 = 0x7C and the second word is
    // 0x0007C07C.
    return b.command(rdpCommandByte(id) | field(uls, 12, 12) | field(ult, 0, 12),
                     field(tile, 24, 3) | field(lrs, 12, 12) | field(lrt, 0, 12));
}

// The lower right corner is the last texel, not one past it, in 10.2: a 32-texel side starting at
// 0 ends at 124.
inline uint32_t gDPSetTileSize(DisplayListBuilder& b, uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs,
                               uint32_t lrt) {
    return rdpTileCoordinates(b, rdp::G_SETTILESIZE, tile, uls, ult, lrs, lrt);
}

// Reads from the image last set with gDPSetTextureImage, so that command has to come first in the
// list.
inline uint32_t gDPLoadTile(DisplayListBuilder& b, uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs,
                            uint32_t lrt) {
    return rdpTileCoordinates(b, rdp::G_LOADTILE, tile, uls, ult, lrs, lrt);
}

// Here lrs is the index of the last texel as a plain integer, not 10.2, and dxt takes the place of
// lrt. dxt is the 1.11 step per 64-bit word that tells where a row ends: for rows of 8 words it is
// 2048 / 8 = 256.
inline uint32_t gDPLoadBlock(DisplayListBuilder& b, uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs,
                             uint32_t dxt) {
    return rdpTileCoordinates(b, rdp::G_LOADBLOCK, tile, uls, ult, lrs, dxt);
}

// count + 1 palette entries: the console puts count in the lrs field.
inline uint32_t gDPLoadTLUTCmd(DisplayListBuilder& b, uint32_t tile, uint32_t count) {
    // The shift makes the index 10.2 like a tile coordinate. A 16-entry palette has count 15, so
    // lrs is 60; the largest, 255, becomes 1020 and still fits twelve bits.
    return rdpTileCoordinates(b, rdp::G_LOADTLUT, tile, 0, 0, count << 2, 0);
}

inline uint32_t gDPFillRectangle(DisplayListBuilder& b, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
    // Takes pixels and shifts them to 10.2, with the lower right corner in the first word, the
    // reverse of the scissor. Corners (0, 0) and (319, 239) give 0xF64FC3BC and 0. In the fill and
    // copy cycles the lower right pixel is drawn too.
    return b.command(rdpCommandByte(rdp::G_FILLRECT) | field(lrx << 2, 12, 12) | field(lry << 2, 0, 12),
                     field(ulx << 2, 12, 12) | field(uly << 2, 0, 12));
}

// Display lists: the rectangle and two operand commands carrying s, t and
// dsdx, dtdy. Coordinates 10.2, s and t S10.5, steps S5.10.
inline uint32_t gSPTextureRectangleWith(DisplayListBuilder& b, uint32_t id, uint32_t ulx, uint32_t uly, uint32_t lrx,
                                        uint32_t lry, uint32_t tile, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy,
                                        uint32_t half1 = rdp::G_RDPHALF_1, uint32_t half2 = rdp::G_RDPHALF_2) {
    // This address is what the function returns, so a caller gets the start of the three-command
    // group and not its last operand.
    const uint32_t address = b.command(rdpCommandByte(id) | field(lrx, 12, 12) | field(lry, 0, 12),
                                       field(tile, 24, 3) | field(ulx, 12, 12) | field(uly, 0, 12));
    // The cast to 16 bits comes first so that a negative s does not carry sign bits into its
    // neighbours: one texel left of the origin is -32, which becomes 0xFFE0.
    b.command(rdpCommandByte(half1), field(uint16_t(s), 16, 16) | field(uint16_t(t), 0, 16));
    // A step of one texel per pixel is 0x400. The copy cycle draws four pixels at a time, so there
    // the same scale is written as 0x1000 in dsdx.
    b.command(rdpCommandByte(half2), field(uint16_t(dsdx), 16, 16) | field(uint16_t(dtdy), 0, 16));
    return address;
}

inline uint32_t gSPTextureRectangle(DisplayListBuilder& b, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry,
                                    uint32_t tile, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy) {
    return gSPTextureRectangleWith(b, rdp::G_TEXRECT, ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy);
}

// The flipped form steps s down the screen and t across it, so dsdx applies per line and dtdy per
// pixel.
inline uint32_t gSPTextureRectangleFlip(DisplayListBuilder& b, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry,
                                        uint32_t tile, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy) {
    return gSPTextureRectangleWith(b, rdp::G_TEXRECTFLIP, ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy);
}

// Raw lists: one 128-bit command.
inline uint32_t gDPTextureRectangle(DisplayListBuilder& b, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry,
                                    uint32_t tile, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy,
                                    bool flip = false) {
    const uint32_t address =
        b.command(rdpCommandByte(flip ? rdp::G_TEXRECTFLIP : rdp::G_TEXRECT) | field(lrx, 12, 12) | field(lry, 0, 12),
                  field(tile, 24, 3) | field(ulx, 12, 12) | field(uly, 0, 12));
    // The second half has no command byte: its top bits are those of s. That is why this form fits
    // raw lists only, where the reader knows the command is two 64-bit words long.
    b.command(field(uint16_t(s), 16, 16) | field(uint16_t(t), 0, 16),
              field(uint16_t(dsdx), 16, 16) | field(uint16_t(dtdy), 0, 16));
    return address;
}

// Takes 10.2 edges as they are, for tests of fractional scissors. mode is the two-bit interlace
// choice.
inline uint32_t gDPSetScissorFrac(DisplayListBuilder& b, uint32_t mode, uint32_t ulx, uint32_t uly, uint32_t lrx,
                                  uint32_t lry) {
    return b.command(rdpCommandByte(rdp::G_SETSCISSOR) | field(ulx, 12, 12) | field(uly, 0, 12),
                     field(mode, 24, 2) | field(lrx, 12, 12) | field(lry, 0, 12));
}

inline uint32_t gDPSetScissor(DisplayListBuilder& b, uint32_t mode, uint32_t ulx, uint32_t uly, uint32_t lrx,
                              uint32_t lry) {
    // Pixels to 10.2: a 320 by 240 screen gives edges 1280 and 960, and a second word of
    // 0x005003C0 in mode 0.
    return gDPSetScissorFrac(b, mode, ulx << 2, uly << 2, lrx << 2, lry << 2);
}

// Replaces both halves of the mode at once, so every setting a test relies on must be in the
// arguments. G_CYC_FILL alone gives a first word of 0xEF300000.
inline uint32_t gDPSetOtherMode(DisplayListBuilder& b, uint32_t modeH, uint32_t modeL) {
    return b.command(rdpCommandByte(rdp::G_RDPSETOTHERMODE) | field(modeH, 0, 24), modeL);
}

inline uint32_t gDPSetPrimDepth(DisplayListBuilder& b, uint32_t z, uint32_t dz) {
    return b.command(rdpCommandByte(rdp::G_SETPRIMDEPTH), field(z, 16, 16) | field(dz, 0, 16));
}

inline uint32_t gDPSetConvert(DisplayListBuilder& b, uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3, uint32_t k4,
                              uint32_t k5) {
    // k2 straddles the two words: its upper four bits end the first and its lower five begin the
    // second. For k2 = 0x155 these are 0xA and 0x15.
    return b.command(rdpCommandByte(rdp::G_SETCONVERT) | field(k0, 13, 9) | field(k1, 4, 9) | field(k2 >> 5, 0, 4),
                     field(k2, 27, 5) | field(k3, 18, 9) | field(k4, 9, 9) | field(k5, 0, 9));
}

inline uint32_t gDPSetKeyR(DisplayListBuilder& b, uint32_t centerR, uint32_t scaleR, uint32_t widthR) {
    return b.command(rdpCommandByte(rdp::G_SETKEYR),
                     field(widthR, 16, 12) | field(centerR, 8, 8) | field(scaleR, 0, 8));
}

inline uint32_t gDPSetKeyGB(DisplayListBuilder& b, uint32_t centerG, uint32_t scaleG, uint32_t widthG, uint32_t centerB,
                            uint32_t scaleB, uint32_t widthB) {
    // Both widths sit in the first word, and the centre and scale pairs in the second, green above
    // blue.
    return b.command(rdpCommandByte(rdp::G_SETKEYGB) | field(widthG, 12, 12) | field(widthB, 0, 12),
                     field(centerG, 24, 8) | field(scaleG, 16, 8) | field(centerB, 8, 8) | field(scaleB, 0, 8));
}

// Red is the top byte, so opaque red is 0xFF0000FF. Here b is blue; the colour setters below name
// blue bl because b is their builder.
inline uint32_t rgba8888(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return field(r, 24, 8) | field(g, 16, 8) | field(b, 8, 8) | field(a, 0, 8);
}

inline uint32_t gDPSetEnvColor(DisplayListBuilder& b, uint32_t r, uint32_t g, uint32_t bl, uint32_t a) {
    return b.command(rdpCommandByte(rdp::G_SETENVCOLOR), rgba8888(r, g, bl, a));
}

inline uint32_t gDPSetBlendColor(DisplayListBuilder& b, uint32_t r, uint32_t g, uint32_t bl, uint32_t a) {
    return b.command(rdpCommandByte(rdp::G_SETBLENDCOLOR), rgba8888(r, g, bl, a));
}

inline uint32_t gDPSetFogColor(DisplayListBuilder& b, uint32_t r, uint32_t g, uint32_t bl, uint32_t a) {
    return b.command(rdpCommandByte(rdp::G_SETFOGCOLOR), rgba8888(r, g, bl, a));
}

inline uint32_t gDPSetPrimColor(DisplayListBuilder& b, uint32_t minLevel, uint32_t lodFrac, uint32_t r, uint32_t g,
                                uint32_t bl, uint32_t a) {
    // Besides the colour, the first word holds the five-bit minimum level and the eight-bit level
    // fraction.
    return b.command(rdpCommandByte(rdp::G_SETPRIMCOLOR) | field(minLevel, 8, 5) | field(lodFrac, 0, 8),
                     rgba8888(r, g, bl, a));
}

// The word is written to memory as it stands, so a 16-bit image needs its pixel twice: red with
// the alpha bit set is 0xF801F801.
inline uint32_t gDPSetFillColor(DisplayListBuilder& b, uint32_t color) {
    return b.command(rdpCommandByte(rdp::G_SETFILLCOLOR), color);
}

inline uint32_t gDPNoOp(DisplayListBuilder& b) { return b.command(0, 0); }
inline uint32_t gDPLoadSync(DisplayListBuilder& b) { return b.command(rdpCommandByte(rdp::G_RDPLOADSYNC), 0); }
inline uint32_t gDPPipeSync(DisplayListBuilder& b) { return b.command(rdpCommandByte(rdp::G_RDPPIPESYNC), 0); }
inline uint32_t gDPTileSync(DisplayListBuilder& b) { return b.command(rdpCommandByte(rdp::G_RDPTILESYNC), 0); }
// Marks the end of the work: the hardware raises its interrupt once everything before this is
// drawn.
inline uint32_t gDPFullSync(DisplayListBuilder& b) { return b.command(rdpCommandByte(rdp::G_RDPFULLSYNC), 0); }

// A raw RDP triangle in the edge and coefficient form the RSP emits. Every
// coefficient is a 16.16 value; the builder splits it into the integer and
// fraction words. Shade holds R, G, B, A; texture S, T, W.
struct RawTriangle {
    // These choose both the id and the blocks rdpTriangle writes; coefficients of a block that is
    // off are ignored.
    bool shade = false, texture = false, depth = false;
    uint32_t level = 0, tile = 0;
    // y grows downwards, so yh is the top, ym the middle and yl the bottom vertex: yh <= ym <= yl.
    int16_t yl = 0, ym = 0, yh = 0;  // 10.2 (signed)
    // The H edge is the major one, running the whole height; M is the minor edge from yh to ym and
    // L the one from ym to yl.
    int32_t xl = 0, dxldy = 0, xh = 0, dxhdy = 0, xm = 0, dxmdy = 0;
    // The suffixes are the change per pixel across (dx), per line along the major edge (de) and
    // per line straight down (dy).
    int32_t color[4] = {}, dcdx[4] = {}, dcde[4] = {}, dcdy[4] = {};
    int32_t stw[3] = {}, dstwdx[3] = {}, dstwde[3] = {}, dstwdy[3] = {};
    int32_t z = 0, dzdx = 0, dzde = 0, dzdy = 0;

    // A plain triangle is 0x08, one with shade and depth 0x0D, and one with all three 0x0F.
    uint32_t id() const { return 0x08 | (shade ? 4 : 0) | (texture ? 2 : 0) | (depth ? 1 : 0); }
    // Counts 64-bit words, 22 at most, and must agree with the commands rdpTriangle writes.
    uint32_t wordCount() const { return 4 + (shade ? 8 : 0) + (texture ? 8 : 0) + (depth ? 2 : 0); }
};

// Four 16-bit halves of the given values, in w0 high, w0 low, w1 high, w1 low order.
inline uint32_t rdpCoefficientWord(DisplayListBuilder& b, const int32_t v[4], bool fraction) {
    // Going through uint32_t keeps the shift free of sign bits. -0.5 is 0xFFFF8000, split into
    // integer 0xFFFF and fraction 0x8000, that is -1 + 0.5.
    const auto half = [&](int i) { return fraction ? uint32_t(v[i]) & 0xFFFF : uint32_t(v[i]) >> 16; };
    return b.command(field(half(0), 16, 16) | field(half(1), 0, 16), field(half(2), 16, 16) | field(half(3), 0, 16));
}

inline void rdpCoefficientBlock(DisplayListBuilder& b, const int32_t value[4], const int32_t dx[4], const int32_t de[4],
                                const int32_t dy[4]) {
    // Integer words of a pair come before their fraction words, first for the value and dx, then
    // for de and dy. Eight commands in all, the 8 of wordCount.
    rdpCoefficientWord(b, value, false);
    rdpCoefficientWord(b, dx, false);
    rdpCoefficientWord(b, value, true);
    rdpCoefficientWord(b, dx, true);
    rdpCoefficientWord(b, de, false);
    rdpCoefficientWord(b, dy, false);
    rdpCoefficientWord(b, de, true);
    rdpCoefficientWord(b, dy, true);
}

inline uint32_t rdpTriangle(DisplayListBuilder& b, const RawTriangle& t) {
    // The id has six bits here, so the top two bits of the word stay clear, unlike the other
    // commands.
    const uint32_t address =
        b.command(field(t.id(), 24, 6) | field(t.level, 19, 3) | field(t.tile, 16, 3) | field(uint16_t(t.yl), 0, 16),
                  field(uint16_t(t.ym), 16, 16) | field(uint16_t(t.yh), 0, 16));
    // The edges go out in the order L, H, M, which is neither top to bottom nor the order of the y
    // values.
    b.command(uint32_t(t.xl), uint32_t(t.dxldy));
    b.command(uint32_t(t.xh), uint32_t(t.dxhdy));
    b.command(uint32_t(t.xm), uint32_t(t.dxmdy));
    if (t.shade) rdpCoefficientBlock(b, t.color, t.dcdx, t.dcde, t.dcdy);
    if (t.texture) {
        // The texture block has room for four values like the shade block, so the fourth is padded
        // with 0.
        const int32_t v[4] = {t.stw[0], t.stw[1], t.stw[2], 0}, dx[4] = {t.dstwdx[0], t.dstwdx[1], t.dstwdx[2], 0},
                      de[4] = {t.dstwde[0], t.dstwde[1], t.dstwde[2], 0},
                      dy[4] = {t.dstwdy[0], t.dstwdy[1], t.dstwdy[2], 0};
        rdpCoefficientBlock(b, v, dx, de, dy);
    }
    if (t.depth) {
        // Depth values are whole 32-bit words, not split into halves, which is why two commands
        // are enough.
        b.command(uint32_t(t.z), uint32_t(t.dzdx));
        b.command(uint32_t(t.dzde), uint32_t(t.dzdy));
    }
    return address;
}

}  // namespace zadove::test
