// The 2D draw-record kinds that place images, sprite sheets and models,
// the texture-rectangle drawers behind them and the row-shift distortion
// drawers. All have the translated shape.
#pragma once

#include "game/function.h"
#include "game/console_args.h"
#include "zadove/translated.h"

namespace draw_records {

// Display-list command words of the microcode family the game uses.
namespace gbi {
constexpr uint32_t kDl = 0x06000000;
constexpr uint32_t kMtxLoadModelview = 0x01020040;  // 64 bytes, load, no push
constexpr uint32_t kVtx4 = 0x0400103F;               // four vertices into slots 0-3
constexpr uint32_t kTri2 = 0xB1000000;
constexpr uint32_t kMoveWordSegment = 0xBC000006;    // | segment * 4 << 8
constexpr uint32_t kTexRect = 0xE4000000;
constexpr uint32_t kRdpHalf1 = 0xB4000000;
constexpr uint32_t kRdpHalf2 = 0xB3000000;
constexpr uint32_t kPipeSync = 0xE7000000;
constexpr uint32_t kLoadSync = 0xE6000000;
constexpr uint32_t kPrimColor = 0xFA000000;
constexpr uint32_t kEnvColor = 0xFB000000;
constexpr uint32_t kSetCombine = 0xFC000000;
constexpr uint32_t kSetTImg = 0xFD000000;
constexpr uint32_t kSetTile = 0xF5000000;
constexpr uint32_t kSetTileSize = 0xF2000000;
constexpr uint32_t kLoadTile = 0xF4000000;
constexpr uint32_t kLoadBlock = 0xF3000000;
constexpr uint32_t kOtherModeH = 0xBA000000;
constexpr uint32_t kOtherModeL = 0xB9000000;
// S2DEX object commands.
constexpr uint32_t kObjMoveMemFullMtx = 0x05170000;
constexpr uint32_t kObjMoveMemSubMtx = 0x05070002;
constexpr uint32_t kObjRenderMode = 0xB1000000;
constexpr uint32_t kObjLoadTxtr = 0xC1000017;
constexpr uint32_t kObjLdtxSprite = 0xC200002F;
constexpr uint32_t kObjLdtxRectR = 0xC400002F;

constexpr uint32_t segment_word(uint32_t segment) { return kMoveWordSegment | (segment * 4) << 8; }
}  // namespace gbi

// Framework globals.
constexpr uint32_t kSheetListCalled = 0x800A85E0;   // a sheet frame's own list was called
constexpr uint32_t kLastTextureImage = 0x800A85E4;
constexpr uint32_t kLastPalette = 0x800A85E8;
constexpr uint32_t kGfxContextPtr = 0x800A8510;     // window u16 left/top/right/bottom at +0x18
constexpr uint32_t kScratchPtr = 0x8010D9F4;        // record whose +0xC is the scratch top
constexpr uint32_t kScratchTop = 0xC;
constexpr uint32_t kCtxWindowLeft = 0x18, kCtxWindowTop = 0x1A, kCtxWindowRight = 0x1C, kCtxWindowBottom = 0x1E;

// Angle conversion constants of the game's read-only data.
constexpr uint32_t kSpriteAngleToUnits = 0x800B27F0;
constexpr uint32_t kSpriteCosFraction = 0x800B27F4;
constexpr uint32_t kSpriteSinFraction = 0x800B27F8;
constexpr uint32_t kFloatSinAngle = 0x800B27E0, kFloatSinFraction = 0x800B27E4;
constexpr uint32_t kFloatCosAngle = 0x800B27E8, kFloatCosFraction = 0x800B27EC;

// Routines of the frame build and the image records, reached by address.
namespace neighbour {
constexpr uint32_t kRenderStateFirst = 0x800773A4;   // (holder, u16 mode, u8 entry)
constexpr uint32_t kRenderStateSecond = 0x80077338;  // (holder, u16 mode, u8 entry)
constexpr uint32_t kImagePalette = 0x800733D8;       // (image, holder)
constexpr uint32_t kPaletteLoad = 0x8007711C;        // (holder, format, size, palette)
constexpr uint32_t kTextureLoad = 0x80077084;        // (holder, tex, fmt, siz, w, h, 0)
constexpr uint32_t kBandLoad = 0x80077038;           // (holder, tex, fmt, siz, w, rows)
constexpr uint32_t kObjRectangle = 0x8007E200;       // (holder, pixels, fmt, siz, w, h, x, y)
}  // namespace neighbour

// FrameRecord, sprite-image form.
namespace image {
constexpr uint32_t kPixels = 0x00, kFormat = 0x04, kSize = 0x05, kMode = 0x06, kWidth = 0x08, kHeight = 0x0A;
constexpr uint32_t kCentreX = 0x0C, kCentreY = 0x0E, kPalette = 0x10, kStripCount = 0x15, kStrips = 0x18,
                   kPaletteTxtr = 0x1C;
constexpr uint32_t kStripPairSize = 48;
}  // namespace image

// Bytes of one frame of an image: ((width * height) << size) + 1, halved.
inline uint32_t frame_bytes(uint32_t width, uint32_t height, uint32_t size) {
    return (((width * height) << size) + 1) >> 1;
}
inline uint32_t row_bytes(uint32_t width, uint32_t size) { return ((width << size) + 1) >> 1; }
constexpr uint32_t kFormatCi = 2;
inline uint32_t load_limit(uint32_t format) { return format == kFormatCi ? 2048 : 4096; }

inline int32_t trunc_s32(double v) { return console_args::to_s32(v); }

// Appends commands through a display-list pointer holder; routines that
// append through the holder themselves are called between store() and
// reload().
struct DlWriter {
    DlWriter(uint8_t* rdram, uint32_t holder) : rdram(rdram), holder(holder), p(rd<uint32_t>(rdram, holder)) {}
    void put(uint32_t w0, uint32_t w1) {
        wr<uint32_t>(rdram, p, w0);
        wr<uint32_t>(rdram, p + 4, w1);
        p += 8;
    }
    void store() { wr<uint32_t>(rdram, holder, p); }
    void reload() { p = rd<uint32_t>(rdram, holder); }
    template <class... Args>
    void call_addr(zadove_context* ctx, uint32_t addr, Args... args) {
        store();
        game::call_addr(rdram, ctx, addr, args...);
        reload();
    }
    template <class... Args>
    void call(zadove_context* ctx, zadove_func_ptr fn, Args... args) {
        store();
        zadove_call(rdram, ctx, fn, args...);
        reload();
    }
    uint8_t* rdram;
    uint32_t holder;
    uint32_t p;
};

// Space from the top of the frame's scratch area.
inline uint32_t take_scratch(uint8_t* rdram, uint32_t bytes) {
    uint32_t rec = rd<uint32_t>(rdram, kScratchPtr);
    uint32_t top = rd<uint32_t>(rdram, rec + kScratchTop) - bytes;
    wr<uint32_t>(rdram, rec + kScratchTop, top);
    return top;
}

inline void clear_record(uint8_t* rdram, uint32_t rec, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; i += 4) wr<uint32_t>(rdram, rec + i, 0u);
}

inline void open_colours(DlWriter& w, uint32_t prim, uint32_t env) {
    w.put(gbi::kPipeSync, 0);
    w.put(gbi::kPrimColor, prim);
    w.put(gbi::kEnvColor, env);
}

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kDefaultEnv = 0x01010101;
constexpr uint32_t kFlagOwnList = 0x04;

}  // namespace draw_records

// Sprite images (kind 5) and the float sine/cosine helpers.
// Matrix images (kind 4) and model lists (kind 8).
// Sprite sheets (kinds 6 and 7), relocation and the quad drawer.
// Scaled images (kind 3) and the texture-rectangle drawers.
// Row-shift distortion.
