// Picture records, 2D drawing primitives, background layers, textured quads
// and the S2DEX background emulation: layouts, command words and the
// display-list appender they share.
#pragma once

#include "game/function.h"
#include "zadove/translated.h"

namespace game::gfx::w4 {

// FrameRecord, frame and scroll-layer form.
namespace frame {
constexpr uint32_t kPixels = 0x00;
constexpr uint32_t kFormat = 0x08;
constexpr uint32_t kSize = 0x09;
constexpr uint32_t kWidth = 0x0A;
constexpr uint32_t kHeight = 0x0C;
constexpr uint32_t kScrollX = 0x10;
constexpr uint32_t kScrollY = 0x14;
constexpr uint32_t kSubX = 0x20;
constexpr uint32_t kSubY = 0x24;
constexpr int32_t kSubUnit = 32;
}  // namespace frame

// FrameRecord, sprite-image form.
namespace image {
constexpr uint32_t kRecordSize = 0x20;
constexpr uint32_t kPixels = 0x00;
constexpr uint32_t kFormat = 0x04;
constexpr uint32_t kSize = 0x05;
constexpr uint32_t kMode = 0x06;
constexpr uint32_t kWidth = 0x08;
constexpr uint32_t kHeight = 0x0A;
constexpr uint32_t kX = 0x0C;
constexpr uint32_t kY = 0x0E;
constexpr uint32_t kPalette = 0x10;
constexpr uint32_t kPaletteLast = 0x14;
constexpr uint32_t kStrips = 0x15;
constexpr uint32_t kStripArray = 0x18;
constexpr uint32_t kPaletteTxtr = 0x1C;
constexpr uint32_t kNoImage = 0xFFFFFFFF;
constexpr uint32_t kStripPairSize = 48;
constexpr uint32_t kTxtrSize = 24;
constexpr uint32_t kStripSegment = 0x0C000000;
constexpr uint32_t kPaletteSegment = 0x0B000000;
}  // namespace image

// uObjTxtr / uObjSprite fields.
namespace s2d {
constexpr uint32_t kTxtrType = 0x00, kTxtrImage = 0x04, kTxtrTmem = 0x08, kTxtrTsize = 0x0A, kTxtrTline = 0x0C,
                   kTxtrSid = 0x0E, kTxtrFlag = 0x10, kTxtrMask = 0x14;
constexpr uint32_t kTypeBlock = 0x00001033, kTypeTlut = 0x00000030;
constexpr uint32_t kSprX = 0x00, kSprScaleX = 0x02, kSprImageW = 0x04, kSprY = 0x08, kSprScaleY = 0x0A,
                   kSprImageH = 0x0C, kSprStride = 0x10, kSprTmem = 0x12, kSprFmt = 0x14, kSprSiz = 0x15,
                   kSprPal = 0x16, kSprFlags = 0x17;
constexpr uint16_t kScaleOne = 1024;
constexpr uint16_t kPaletteTmem = 256;
}  // namespace s2d

// BgLayer (begins with the scroll-layer form of FrameRecord).
namespace layer {
constexpr uint32_t kImage = 0x00, kPalette = 0x04, kFormat = 0x08, kSize = 0x09, kWidth = 0x0A, kHeight = 0x0C,
                   kModeH = 0x0E, kScrollX = 0x10, kScrollY = 0x14, kFrameW = 0x18, kFrameH = 0x1A, kFrameX = 0x1C,
                   kFrameY = 0x1E, kSubX = 0x20, kSubY = 0x24, kScaleX = 0x28, kScaleY = 0x2C, kPreList = 0x30,
                   kMode = 0x34, kColourByte = 0x38, kPrimColour = 0x3C, kEnvColour = 0x40;
}  // namespace layer

// uObjScaleBg (and its copy form from +0x1C).
namespace bg {
constexpr uint32_t kRecordSize = 40;
constexpr uint32_t kImageX = 0x00, kImageW = 0x02, kFrameX = 0x04, kFrameW = 0x06, kImageY = 0x08, kImageH = 0x0A,
                   kFrameY = 0x0C, kFrameH = 0x0E, kImagePtr = 0x10, kLoad = 0x14, kFmt = 0x16, kSiz = 0x17,
                   kPal = 0x18, kFlip = 0x1A, kScaleW = 0x1C, kScaleH = 0x1E, kYOrigin = 0x20;
constexpr uint32_t kTmemW = 0x1C, kTmemH = 0x1E, kTmemLoadSH = 0x20, kTmemLoadTH = 0x22, kTmemSizeW = 0x24,
                   kTmemSize = 0x26;
constexpr uint16_t kLoadBlock = 0x0033;
constexpr uint16_t kFlipS = 1;
}  // namespace bg

constexpr uint8_t kFmtCI = 2;
constexpr uint8_t kSiz8 = 1;
constexpr uint8_t kSiz16 = 2;

// TMEM room for one strip of a picture cut to fit texture memory.
inline uint32_t strip_space(uint32_t format) { return format == kFmtCI ? 2048u : 4096u; }
inline uint32_t row_bytes(uint32_t width, uint32_t size) { return ((width << size) + 1) >> 1; }

// Command words.
namespace gbi {
constexpr uint32_t kPipeSync = 0xE7000000, kTileSync = 0xE8000000, kLoadSync = 0xE6000000;
constexpr uint32_t kSetOtherModeH = 0xBA000018, kSetOtherModeL1 = 0xB9000003, kSetOtherModeL2 = 0xB900031D;
constexpr uint32_t kModeOneCycle = 0x00000CF0, kModeCopy = 0x00200000, kModeFill = 0x00300000;
constexpr uint32_t kRenderMode8 = 0x0F0A0000;
constexpr uint32_t kSetColorImage = 0xFF000000, kSetScissor = 0xED000000;
constexpr uint32_t kSetCombine = 0xFCFFFFFF, kCombineTex8 = 0xFFFCFC7E, kCombinePrim8 = 0xFFFDF6FB;
constexpr uint32_t kSetPrimColor = 0xFA000000, kSetEnvColor = 0xFB000000, kSetFillColor = 0xF7000000;
constexpr uint32_t kDl = 0x06000000, kDlBranch = 0x06010000;
constexpr uint32_t kSetTimg16 = 0xFD100000;
constexpr uint32_t kSetTileLoad16 = 0xF5100000, kSetTileRender8 = 0xF5080000, kLoadTile7 = 0x07000000;
constexpr uint32_t kSetTileSize = 0xF2000000, kLoadBlock = 0xF3000000, kLoadTile = 0xF4000000;
constexpr uint32_t kLoadTlut = 0xF0000000, kTlut256 = 0x073FC000, kSetTileTlut = 0xF5000100;
constexpr uint32_t kTexRect = 0xE4000000, kRdpHalf1 = 0xB4000000, kRdpHalf2 = 0xB3000000;
constexpr uint32_t kFillRect = 0xF6000000;
constexpr uint32_t kVtx4 = 0x0400103F, kTri2 = 0xB1000204, kTri2Faces = 0x00000406;
constexpr uint32_t kObjRenderMode = 0xB1000000, kBg1Cyc = 0x01000000, kBgCopy = 0x02000000;
constexpr uint32_t kObjRenderModeWord = 12;
}  // namespace gbi

// Appends commands at the address held in a display-list holder word. The
// pointer is written back by flush(), and must be before any routine that
// takes the holder itself is called (reload() afterwards).
class DlWriter {
public:
    DlWriter(uint8_t* rdram, uint32_t holder) : rdram_(rdram), holder_(holder), p_(rd<uint32_t>(rdram, holder)) {}
    void put(uint32_t w0, uint32_t w1) {
        wr<uint32_t>(rdram_, p_, w0);
        wr<uint32_t>(rdram_, p_ + 4, w1);
        p_ += 8;
    }
    // Syncs whose second word is left as the buffer held it.
    void put_w0(uint32_t w0) {
        wr<uint32_t>(rdram_, p_, w0);
        p_ += 8;
    }
    uint32_t here() const { return p_; }
    void skip(uint32_t bytes) { p_ += bytes; }
    void flush() { wr<uint32_t>(rdram_, holder_, p_); }
    void reload() { p_ = rd<uint32_t>(rdram_, holder_); }
    uint32_t holder() const { return holder_; }

    void pipe_sync() { put(gbi::kPipeSync, 0); }
    void other_mode_l(uint32_t word) {
        put(gbi::kSetOtherModeL1, word);
        put(gbi::kSetOtherModeL2, word);
    }
    // The three-command texture rectangle; coordinates in 10.2, s/t S10.5.
    void tex_rect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint32_t tile, int32_t s, int32_t t,
                  uint32_t dsdx, uint32_t dtdy) {
        put(gbi::kTexRect | (static_cast<uint32_t>(lrx) & 0xFFF) << 12 | (static_cast<uint32_t>(lry) & 0xFFF),
            tile << 24 | (static_cast<uint32_t>(ulx) & 0xFFF) << 12 | (static_cast<uint32_t>(uly) & 0xFFF));
        put(gbi::kRdpHalf1, (static_cast<uint32_t>(s) & 0xFFFF) << 16 | (static_cast<uint32_t>(t) & 0xFFFF));
        put(gbi::kRdpHalf2, (dsdx & 0xFFFF) << 16 | (dtdy & 0xFFFF));
    }

private:
    uint8_t* rdram_;
    uint32_t holder_;
    uint32_t p_;
};

// Neighbours in the frame build, called by console address.
namespace neighbour {
constexpr uint32_t kLoadPalette = 0x80077270;     // (holder, palette, count)
constexpr uint32_t kLoadTexture = 0x80077084;     // (holder, image, format, size, width, height, palette)
constexpr uint32_t kRenderState = 0x800773A4;     // (holder, TLUT mode, entry)
constexpr uint32_t kFormatPalette = 0x8007711C;   // (holder, format, size, palette)
constexpr uint32_t kFrameScratchRecord = 0x8010D9F4;  // word: current graphics buffer record
constexpr uint32_t kScratchTop = 0x0C;
}  // namespace neighbour

// Game data.
constexpr uint32_t kScissorLimit = 0x800B1FC8;  // f32
constexpr uint32_t kStateListA = 0x0D000150, kStateListB = 0x0D000198;

namespace emu {
constexpr uint32_t kScissorUlx = 0x800AABB0, kScissorUly = 0x800AABB4, kScissorLrx = 0x800AABB8,
                   kScissorLry = 0x800AABBC, kScissorFlag = 0x800AABC0;
constexpr uint32_t kTableT = 0x800AABC4, kTableA = 0x800AABD0, kTableD = 0x800AABD8;
constexpr uint32_t kState = 0x8010F100;
constexpr uint32_t kStTimg = 0x00, kStTile = 0x04, kStSliceW = 0x08, kStStride = 0x0A, kStSplit = 0x0C,
                   kStColumn = 0x0E, kStTop = 0x10, kStHeight = 0x14;
}  // namespace emu

}  // namespace game::gfx::w4




