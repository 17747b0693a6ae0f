// Decoders of the console's 2D sprite microcode in its first encoding:
// object sprites and rectangles placed by an object matrix, texture loads
// described by records in RDRAM, and backgrounds drawn copied or scaled.
// The second encoding (GBI_S2DEX2) renumbers the commands and shares these
// handlers.
#pragma once

#include <cstdint>

#include "orva_display_list.h"

namespace Orva {

struct GBI_S2DEX {
    // The records as the console lays them out (console byte offsets in the
    // comments); decoded from their host copy.
    struct uObjSprite {
        static constexpr uint32_t kSize = 24;
        int16_t objX = 0;          // 0, s10.2
        uint16_t scaleW = 0;       // 2, u5.10
        uint16_t imageW = 0;       // 4, u10.5
        int16_t objY = 0;          // 8, s10.2
        uint16_t scaleH = 0;       // 10, u5.10
        uint16_t imageH = 0;       // 12, u10.5
        uint16_t imageStride = 0;  // 16, 64-bit words
        uint16_t imageAdrs = 0;    // 18, TMEM 64-bit words
        uint8_t imageFmt = 0;      // 20
        uint8_t imageSiz = 0;      // 21
        uint8_t imagePal = 0;      // 22
        uint8_t imageFlags = 0;    // 23: bit 0 flip s, bit 4 flip t
    };

    struct uObjTxtr {
        static constexpr uint32_t kSize = 24;
        uint32_t type = 0;   // 0: the load command's id in bits 0-5
        uint32_t image = 0;  // 4, segmented
        uint16_t tmem = 0;   // 8
        uint16_t size = 0;   // 10: block size, tile width or palette count
        uint16_t line = 0;   // 12: block line, tile height
        uint16_t sid = 0;    // 14: byte offset into the status words
        uint32_t flag = 0;   // 16
        uint32_t mask = 0;   // 20
    };

    // Both background commands read the same head; the copy reads the TMEM
    // layout behind it, the scaled form its scales.
    struct uObjScaleBg_t {
        static constexpr uint32_t kCopySize = 32;
        static constexpr uint32_t kScaledSize = 40;
        uint16_t imageX = 0;     // 0, u10.5
        uint16_t imageW = 0;     // 2, u10.2
        int16_t frameX = 0;      // 4, s10.2
        uint16_t frameW = 0;     // 6, u10.2
        uint16_t imageY = 0;     // 8, u10.5
        uint16_t imageH = 0;     // 10, u10.2
        int16_t frameY = 0;      // 12, s10.2
        uint16_t frameH = 0;     // 14, u10.2
        uint32_t imagePtr = 0;   // 16, segmented
        uint16_t imageLoad = 0;  // 20
        uint8_t imageFmt = 0;    // 22
        uint8_t imageSiz = 0;    // 23
        uint16_t imagePal = 0;   // 24
        uint16_t imageFlip = 0;  // 26
        uint16_t tmemW = 0;      // 28 (copy): TMEM width in 64-bit words
        uint16_t tmemH = 0;      // 30 (copy): TMEM rows × 4
        uint16_t scaleW = 0;     // 28 (scaled): u5.10
        uint16_t scaleH = 0;     // 30 (scaled): u5.10
        int32_t imageYorig = 0;  // 32 (scaled): s20.5
    };

    // The object matrix as the RSP keeps it.
    struct ObjMatrix {
        int32_t A = 0x10000, B = 0, C = 0, D = 0x10000;   // s15.16
        int16_t X = 0, Y = 0;                             // s10.2
        uint16_t baseScaleX = 0x400, baseScaleY = 0x400;  // u5.10
    };

    // How bilinear filtering is kept inside the image (objRenderMode bits 3-6).
    struct ObjCorrector {
        int32_t texelOffset = 0;  // added to the first texel, 1/32 texel
        int32_t sizeAdjust = 0;   // added to the image size, 1/32 texel
    };

    static constexpr uint32_t kRenderModeNoClamp = 0x01;
    static constexpr uint32_t kRenderModeBilerp = 0x08;
    static constexpr uint32_t kRenderModeShrink1 = 0x10;
    static constexpr uint32_t kRenderModeShrink2 = 0x20;
    static constexpr uint32_t kRenderModeWiden = 0x40;

    static void setup(GBI* gbi);
    static void reset(State* state);

    // Handlers.
    static void bg1Cyc(State* state, DisplayList** dl);
    static void bgCopy(State* state, DisplayList** dl);
    static void objRectangle(State* state, DisplayList** dl);
    static void objSprite(State* state, DisplayList** dl);
    static void objMoveMem(State* state, DisplayList** dl);
    // The bytes an object move-memory command moves; for the display-list
    // dump too.
    static uint32_t objMoveMemLength(const DisplayList& dl) { return dl.p0(16, 8) + 1; }
    static void objRenderMode(State* state, DisplayList** dl);
    static void objRectangleR(State* state, DisplayList** dl);
    static void moveWord(State* state, DisplayList** dl);
    static void objLoadTxtr(State* state, DisplayList** dl);
    static void objLoadTxSprite(State* state, DisplayList** dl);
    static void objLoadTxRect(State* state, DisplayList** dl);
    static void objLoadTxRectR(State* state, DisplayList** dl);
    static void rdpHalf0(State* state, DisplayList** dl);

    // Records. readS2DStruct copies size bytes of the record at a segmented
    // address; false (nothing copied) when the record is not all in RDRAM.
    static bool readS2DStruct(State* state, uint32_t segmentedAddress, uint32_t size, uint8_t* out);
    static uObjSprite decodeSprite(const uint8_t* bytes);
    static uObjTxtr decodeTxtr(const uint8_t* bytes);
    static uObjScaleBg_t decodeBg(const uint8_t* bytes, uint32_t size);
    static ObjMatrix decodeMatrix(const uint8_t* bytes);
    static uint32_t extractBits(uint32_t value, uint32_t shift, uint32_t count);

    // Drawing.
    static ObjCorrector objCorrector(uint32_t renderMode);
    static void doObjSprite(State* state);
    static void doObjRectangleGeneric(State* state, bool withBaseScale);
    static void emitObjQuad(State* state, const uObjSprite& sprite, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                            float s0, float s1, float t0, float t1, bool flip);
    static void setupObjTile(State* state, const uObjSprite& sprite);
    static void doLoadTxtr(State* state, const uObjTxtr& txtr);
    static void drawBgCopy(State* state, const uObjScaleBg_t& bg);
    static void drawBg1Cyc(State* state, const uObjScaleBg_t& bg);
    // Loads rows [firstRow, firstRow + rows) of the background into TMEM
    // from its start, split in two where they wrap past the image's end.
    static void bg1CycTMEMLoad(State* state, uint32_t firstRow, uint32_t rows, uint32_t imageRows, uint16_t line,
                               uint16_t lrs);
    static void bg1CycTMEMSetAndLoadTile(State* state, uint16_t tmem, uint32_t firstRow, uint32_t rows, uint16_t lrs);
    static void bg1CycTMEMLoadTile(State* state, uint32_t firstRow, uint32_t rows, uint16_t lrs);
    // The texture rectangle that the RDP half commands behind id carry.
    static void texrectAfterHalf0(State* state, DisplayList** dl, uint8_t halfId);
    // A texture load followed by the sprite record it draws with.
    static void loadTxtrAndDraw(State* state, DisplayList** dl, void (*draw)(State*));
};

}  // namespace Orva
