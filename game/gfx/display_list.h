// The display-list commands the game writes (F3DEX geometry and RDP
// commands of the GBI1 encoding, and the S2DEX object and background
// commands), and one writer over a cursor in console memory.
//
// Every command is two words, w0 at the cursor and w1 after it. The
// packers take values in the units of the command (coordinates in 10.2,
// texture coordinates in S10.5, steps in S5.10) and cut each to its field,
// as the console's GBI macros do.
#pragma once

#include <cstdint>

#include "zadove/translated.h"

namespace game::gfx {

struct Command {
    uint32_t w0, w1;
};

namespace gbi {

// Opcodes, in the top byte of w0.
// F3DEX geometry.
constexpr uint32_t kMtx = 0x01000000;
constexpr uint32_t kMoveMem = 0x03000000;
constexpr uint32_t kVtx = 0x04000000;
constexpr uint32_t kDl = 0x06000000;
constexpr uint32_t kLoadUcode = 0xAF000000;
constexpr uint32_t kTri2 = 0xB1000000;
constexpr uint32_t kRdpHalf2 = 0xB3000000;
constexpr uint32_t kRdpHalf1 = 0xB4000000;
constexpr uint32_t kClearGeometryMode = 0xB6000000;
constexpr uint32_t kSetGeometryMode = 0xB7000000;
constexpr uint32_t kEndDl = 0xB8000000;
constexpr uint32_t kSetOtherModeL = 0xB9000000;
constexpr uint32_t kSetOtherModeH = 0xBA000000;
constexpr uint32_t kTexture = 0xBB000000;
constexpr uint32_t kMoveWord = 0xBC000000;
constexpr uint32_t kTri1 = 0xBF000000;
// S2DEX: the same bytes as some geometry opcodes, read by the other microcode.
constexpr uint32_t kBg1Cyc = 0x01000000;
constexpr uint32_t kBgCopy = 0x02000000;
constexpr uint32_t kObjMoveMem = 0x05000000;
constexpr uint32_t kObjRenderMode = 0xB1000000;
constexpr uint32_t kObjLoadTxtr = 0xC1000000;
constexpr uint32_t kObjLdtxSprite = 0xC2000000;
constexpr uint32_t kObjLdtxRectR = 0xC4000000;
// RDP.
constexpr uint32_t kTexRect = 0xE4000000;
constexpr uint32_t kRdpLoadSync = 0xE6000000;
constexpr uint32_t kRdpPipeSync = 0xE7000000;
constexpr uint32_t kRdpTileSync = 0xE8000000;
constexpr uint32_t kRdpFullSync = 0xE9000000;
constexpr uint32_t kSetScissor = 0xED000000;
constexpr uint32_t kSetPrimDepth = 0xEE000000;
constexpr uint32_t kLoadTlut = 0xF0000000;
constexpr uint32_t kSetTileSize = 0xF2000000;
constexpr uint32_t kLoadBlock = 0xF3000000;
constexpr uint32_t kLoadTile = 0xF4000000;
constexpr uint32_t kSetTile = 0xF5000000;
constexpr uint32_t kFillRect = 0xF6000000;
constexpr uint32_t kSetFillColor = 0xF7000000;
constexpr uint32_t kSetBlendColor = 0xF9000000;
constexpr uint32_t kSetPrimColor = 0xFA000000;
constexpr uint32_t kSetEnvColor = 0xFB000000;
constexpr uint32_t kSetCombine = 0xFC000000;
constexpr uint32_t kSetTImg = 0xFD000000;
constexpr uint32_t kSetZImg = 0xFE000000;
constexpr uint32_t kSetCImg = 0xFF000000;

// G_MTX parameters.
constexpr uint32_t kMtxProjection = 0x01, kMtxLoad = 0x02, kMtxPush = 0x04;
constexpr uint32_t kMtxModelviewLoad = kMtxLoad;
constexpr uint32_t kMtxProjectionLoad = kMtxProjection | kMtxLoad;
// G_DL parameter.
constexpr uint32_t kDlPush = 0, kDlNoPush = 1;
// G_MOVEWORD indices and the clip-ratio offsets.
constexpr uint32_t kMwNumLight = 0x02, kMwClip = 0x04, kMwSegment = 0x06, kMwPerspNorm = 0x0E;
constexpr uint32_t kClipRnx = 0x04, kClipRny = 0x0C, kClipRpx = 0x14, kClipRpy = 0x1C;
// G_MW_NUMLIGHT's word for n lights, as the GBI1 encoding has it (top bit set).
constexpr uint32_t num_lights(uint32_t n) { return 1u << 31 | (n + 1) * 32; }
// G_MOVEMEM index.
constexpr uint32_t kMvViewport = 0x80;
// Geometry mode bits the game clears at every open.
constexpr uint32_t kGeometryModeAll = 0x001F3205;
constexpr uint32_t kShadeSmooth = 0x00000204;

// Image formats and pixel sizes.
constexpr uint32_t kFmtRgba = 0, kFmtYuv = 1, kFmtCi = 2, kFmtIa = 3, kFmtI = 4;
constexpr uint32_t kSiz4b = 0, kSiz8b = 1, kSiz16b = 2, kSiz32b = 3;
// Tiles.
constexpr uint32_t kTxRenderTile = 0, kTxLoadTile = 7;
constexpr uint32_t kTxMirror = 1, kTxClamp = 2;

// SETOTHERMODE fields: (shift, length) in w0 bits 8-15 and 0-7.
struct ModeField {
    uint32_t shift, length;
};
constexpr ModeField kOtherModeHAll{0, 24};    // the whole high word the game sets
constexpr ModeField kTextLut{14, 2};          // H: palette mode
constexpr ModeField kCycleType{20, 2};        // H: cycle type
constexpr ModeField kAlphaCompareZsrc{0, 3};  // L: alpha compare, depth source
constexpr ModeField kRenderMode{3, 29};       // L: render mode
// High-word values of the 2D drawers.
constexpr uint32_t kModeOneCycle = 0x00000CF0;  // one cycle, texture convert-filter, no dither
constexpr uint32_t kCycleCopy = 0x00200000, kCycleFill = 0x00300000;
constexpr uint32_t kTlutRgba16 = 0x8000;  // TLUT mode; also "leave the TLUT mode alone" to the render state

// A segmented address.
constexpr uint32_t segment_address(uint32_t segment, uint32_t offset) { return segment << 24 | offset; }
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (r & 0xFF) << 24 | (g & 0xFF) << 16 | (b & 0xFF) << 8 | (a & 0xFF);
}
// Two 12-bit coordinates: x in bits 12-23, y in bits 0-11.
constexpr uint32_t xy12(uint32_t x, uint32_t y) { return (x & 0xFFF) << 12 | (y & 0xFFF); }
// Vertex indices of a triangle, as the microcode reads them (index x 2).
constexpr uint32_t tri_indices(uint32_t a, uint32_t b, uint32_t c) {
    return (2 * a & 0xFF) << 16 | (2 * b & 0xFF) << 8 | (2 * c & 0xFF);
}

// Geometry.
constexpr Command mtx(uint32_t params, uint32_t address) { return {kMtx | (params & 0xFF) << 16 | 64, address}; }
constexpr Command move_mem(uint32_t index, uint32_t length, uint32_t address) {
    return {kMoveMem | (index & 0xFF) << 16 | (length & 0xFFFF), address};
}
constexpr Command move_word(uint32_t index, uint32_t offset, uint32_t value) {
    return {kMoveWord | (offset & 0xFFFF) << 8 | (index & 0xFF), value};
}
// G_MOVEWORD G_MW_SEGMENT: the segment's table entry is `base`.
constexpr Command segment(uint32_t n, uint32_t base) { return move_word(kMwSegment, 4 * n, base); }
constexpr Command vtx(uint32_t count, uint32_t first, uint32_t address) {
    return {kVtx | (2 * first & 0xFF) << 16 | ((count << 10 | (16 * count - 1)) & 0xFFFF), address};
}
constexpr Command tri1(uint32_t a, uint32_t b, uint32_t c) { return {kTri1, tri_indices(a, b, c)}; }
constexpr Command tri2(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f) {
    return {kTri2 | tri_indices(a, b, c), tri_indices(d, e, f)};
}
constexpr Command display_list(uint32_t address) { return {kDl, address}; }
constexpr Command branch_list(uint32_t address) { return {kDl | kDlNoPush << 16, address}; }
constexpr Command end_list() { return {kEndDl, 0}; }
constexpr Command texture(uint32_t s, uint32_t t, uint32_t level, uint32_t tile, uint32_t on) {
    return {kTexture | (level & 7) << 11 | (tile & 7) << 8 | (on & 0xFF), (s & 0xFFFF) << 16 | (t & 0xFFFF)};
}
constexpr Command clear_geometry_mode(uint32_t bits) { return {kClearGeometryMode, bits}; }
constexpr Command set_geometry_mode(uint32_t bits) { return {kSetGeometryMode, bits}; }
constexpr Command other_mode_h(ModeField f, uint32_t bits) {
    return {kSetOtherModeH | (f.shift & 0xFF) << 8 | (f.length & 0xFF), bits};
}
constexpr Command other_mode_l(ModeField f, uint32_t bits) {
    return {kSetOtherModeL | (f.shift & 0xFF) << 8 | (f.length & 0xFF), bits};
}
constexpr Command rdp_half_1(uint32_t w1) { return {kRdpHalf1, w1}; }
constexpr Command rdp_half_2(uint32_t w1) { return {kRdpHalf2, w1}; }
// Loads the microcode text; the data address goes first in an RDPHALF_1.
constexpr Command load_ucode(uint32_t text, uint32_t data_size = 0xFFF) {
    return {kLoadUcode | (data_size & 0xFFFF), text};
}

// S2DEX.
constexpr Command bg_1cyc(uint32_t bg) { return {kBg1Cyc, bg}; }
constexpr Command bg_copy(uint32_t bg) { return {kBgCopy, bg}; }
constexpr Command obj_render_mode(uint32_t mode) { return {kObjRenderMode, mode}; }
constexpr Command obj_move_mem(uint32_t size, uint32_t index, uint32_t address) {
    return {kObjMoveMem | ((size - 1) & 0xFF) << 16 | (index & 0xFFFF), address};
}
constexpr Command obj_matrix(uint32_t mtx_address) { return obj_move_mem(24, 0, mtx_address); }
constexpr Command obj_sub_matrix(uint32_t mtx_address) { return obj_move_mem(8, 2, mtx_address); }
constexpr Command obj_load_txtr(uint32_t txtr) { return {kObjLoadTxtr | (24 - 1), txtr}; }
// A uObjTxtr followed by its uObjSprite (48 bytes).
constexpr Command obj_ldtx_sprite(uint32_t pair) { return {kObjLdtxSprite | (48 - 1), pair}; }
constexpr Command obj_ldtx_rect_r(uint32_t pair) { return {kObjLdtxRectR | (48 - 1), pair}; }

// RDP.
constexpr Command load_sync() { return {kRdpLoadSync, 0}; }
constexpr Command pipe_sync() { return {kRdpPipeSync, 0}; }
constexpr Command tile_sync() { return {kRdpTileSync, 0}; }
constexpr Command full_sync() { return {kRdpFullSync, 0}; }
// Coordinates in 10.2.
constexpr Command tex_rect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, uint32_t tile) {
    return {kTexRect | xy12(lrx, lry), (tile & 7) << 24 | xy12(ulx, uly)};
}
// s, t in S10.5 and the steps in S5.10, the two halves of a texture rectangle.
constexpr uint32_t st(uint32_t s, uint32_t t) { return (s & 0xFFFF) << 16 | (t & 0xFFFF); }
constexpr Command fill_rect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
    return {kFillRect | xy12(lrx, lry), xy12(ulx, uly)};
}
constexpr Command set_scissor(uint32_t mode, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
    return {kSetScissor | xy12(ulx, uly), (mode & 3) << 24 | xy12(lrx, lry)};
}
constexpr Command set_prim_depth(uint32_t z, uint32_t dz) {
    return {kSetPrimDepth, (z & 0xFFFF) << 16 | (dz & 0xFFFF)};
}
constexpr uint32_t image_bits(uint32_t fmt, uint32_t siz) { return (fmt & 7) << 21 | (siz & 3) << 19; }
constexpr Command set_color_image(uint32_t fmt, uint32_t siz, uint32_t width, uint32_t address) {
    return {kSetCImg | image_bits(fmt, siz) | ((width - 1) & 0xFFF), address};
}
constexpr Command set_z_image(uint32_t address) { return {kSetZImg, address}; }
constexpr Command set_texture_image(uint32_t fmt, uint32_t siz, uint32_t width, uint32_t address) {
    return {kSetTImg | image_bits(fmt, siz) | ((width - 1) & 0xFFF), address};
}
// One axis of a tile: clamp/mirror bits, mask and shift.
struct TileAxis {
    uint32_t cm = 0, mask = 0, shift = 0;
};
constexpr Command set_tile(uint32_t fmt, uint32_t siz, uint32_t line, uint32_t tmem, uint32_t tile,
                           uint32_t palette = 0, TileAxis t = {}, TileAxis s = {}) {
    return {kSetTile | image_bits(fmt, siz) | (line & 0x1FF) << 9 | (tmem & 0x1FF),
            (tile & 7) << 24 | (palette & 0xF) << 20 | (t.cm & 3) << 18 | (t.mask & 0xF) << 14 | (t.shift & 0xF) << 10 |
                (s.cm & 3) << 8 | (s.mask & 0xF) << 4 | (s.shift & 0xF)};
}
constexpr Command set_tile_size(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt) {
    return {kSetTileSize | xy12(uls, ult), (tile & 7) << 24 | xy12(lrs, lrt)};
}
constexpr Command load_tile(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt) {
    return {kLoadTile | xy12(uls, ult), (tile & 7) << 24 | xy12(lrs, lrt)};
}
// lrs: texels to load minus 1; dxt: the line step.
constexpr Command load_block(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t dxt) {
    return {kLoadBlock | xy12(uls, ult), (tile & 7) << 24 | xy12(lrs, dxt)};
}
constexpr Command load_tlut(uint32_t tile, uint32_t count) {
    return {kLoadTlut, (tile & 7) << 24 | ((count - 1) & 0x3FF) << 14};
}
constexpr Command set_fill_color(uint32_t c) { return {kSetFillColor, c}; }
constexpr Command set_blend_color(uint32_t c) { return {kSetBlendColor, c}; }
constexpr Command set_prim_color(uint32_t c) { return {kSetPrimColor, c}; }
constexpr Command set_env_color(uint32_t c) { return {kSetEnvColor, c}; }
// The combiner's 56 bits: the low 24 bits of w0 and all of w1.
constexpr Command set_combine(uint32_t high, uint32_t low) { return {kSetCombine | (high & 0xFFFFFF), low}; }

}  // namespace gbi

// Appends commands at a cursor in console memory. Made over a holder (the
// console word that holds the cursor), it reads the cursor now and writes
// it back on store(); made over a bare address it has nothing to write
// back. A routine that appends through the holder itself must see the
// stored cursor: hand_over() stores, runs it, and reloads.
class DisplayList {
public:
    DisplayList(uint8_t* rdram, uint32_t holder)
        : rdram_(rdram), holder_(holder), cursor_(rd<uint32_t>(rdram, holder)) {}
    static DisplayList at(uint8_t* rdram, uint32_t address) { return DisplayList(rdram, 0, address); }

    void put(uint32_t w0, uint32_t w1) {
        wr<uint32_t>(rdram_, cursor_, w0);
        wr<uint32_t>(rdram_, cursor_ + 4, w1);
        cursor_ += 8;
    }
    void put(Command c) { put(c.w0, c.w1); }
    // A command whose second word is left as the buffer held it.
    void put_w0(uint32_t w0) {
        wr<uint32_t>(rdram_, cursor_, w0);
        cursor_ += 8;
    }
    // Room for a record inside the list; returns its address.
    uint32_t reserve(uint32_t bytes) {
        const uint32_t at = cursor_;
        cursor_ += bytes;
        return at;
    }
    uint32_t here() const { return cursor_; }
    uint32_t holder() const { return holder_; }
    uint8_t* rdram() const { return rdram_; }
    void store() const {
        if (holder_ != 0) wr<uint32_t>(rdram_, holder_, cursor_);
    }
    void reload() {
        if (holder_ != 0) cursor_ = rd<uint32_t>(rdram_, holder_);
    }
    template <class F>
    void hand_over(F&& f) {
        store();
        f();
        reload();
    }

    void pipe_sync() { put(gbi::pipe_sync()); }
    void load_sync() { put(gbi::load_sync()); }
    void tile_sync() { put(gbi::tile_sync()); }
    void full_sync() { put(gbi::full_sync()); }
    void end_list() { put(gbi::end_list()); }
    void call(uint32_t list) { put(gbi::display_list(list)); }
    // The two SETOTHERMODE_L halves with the same word, as every drawer sets them.
    void other_mode_l(uint32_t word) {
        put(gbi::other_mode_l(gbi::kAlphaCompareZsrc, word));
        put(gbi::other_mode_l(gbi::kRenderMode, word));
    }
    // The three-command texture rectangle of this microcode.
    void tex_rect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, uint32_t tile, uint32_t s, uint32_t t,
                  uint32_t dsdx, uint32_t dtdy) {
        put(gbi::tex_rect(ulx, uly, lrx, lry, tile));
        put(gbi::rdp_half_1(gbi::st(s, t)));
        put(gbi::rdp_half_2(gbi::st(dsdx, dtdy)));
    }
    void load_ucode(uint32_t text, uint32_t data) {
        put(gbi::rdp_half_1(data));
        put(gbi::load_ucode(text));
    }

private:
    DisplayList(uint8_t* rdram, uint32_t holder, uint32_t cursor) : rdram_(rdram), holder_(holder), cursor_(cursor) {}

    uint8_t* rdram_;
    uint32_t holder_;
    uint32_t cursor_;
};

// One command at the cursor held in the word at `holder`, the advanced
// cursor stored back at once (the form of the writers that keep no local
// copy).
inline void append(uint8_t* rdram, uint32_t holder, uint32_t w0, uint32_t w1) {
    DisplayList list(rdram, holder);
    const uint32_t at = list.here();
    list.reserve(sizeof(Command));
    list.store();
    DisplayList::at(rdram, at).put(w0, w1);
}
inline void append(uint8_t* rdram, uint32_t holder, Command c) { append(rdram, holder, c.w0, c.w1); }

}  // namespace game::gfx
