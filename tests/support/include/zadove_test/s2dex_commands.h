// Display-list commands of the 2D sprite microcode in the console's own
// words (s2dex: the first encoding, s2dex2: the second), and writers of the
// records they point at, laid out in console memory as the console has them.
#pragma once

#include <cstdint>

#include "zadove_test/display_list_builder.h"

namespace zadove::test {

// A sprite (24 bytes).
struct ObjSpriteRecord {
    int16_t objX = 0;          // s10.2
    // 0x400 is 1.0, so a default sprite is unscaled.
    uint16_t scaleW = 0x400;   // u5.10
    // 16 texels are 16 << 5 = 0x200.
    uint16_t imageW = 0;       // u10.5
    int16_t objY = 0;          // s10.2
    uint16_t scaleH = 0x400;   // u5.10
    uint16_t imageH = 0;       // u10.5
    // A row of 32 16-bit texels is 64 bytes, so 8.
    uint16_t imageStride = 0;  // 64-bit words
    uint16_t imageAdrs = 0;    // TMEM 64-bit words
    uint8_t imageFmt = 0;
    uint8_t imageSiz = 0;
    uint8_t imagePal = 0;
    // 0x11 flips both ways.
    uint8_t imageFlags = 0;  // bit 0 flip s, bit 4 flip t
};

// Offsets are console addresses; the image's write16 and write8 turn them into host positions, so
// the fields must go through the writer of their own width and not be copied as a struct.
inline void writeObjSprite(ConsoleImage& rdram, uint32_t address, const ObjSpriteRecord& s) {
    rdram.write16(address + 0, uint16_t(s.objX));
    rdram.write16(address + 2, s.scaleW);
    rdram.write16(address + 4, s.imageW);
    // Padding, here and at 14, is cleared so that nothing an earlier record left there remains.
    rdram.write16(address + 6, 0);
    rdram.write16(address + 8, uint16_t(s.objY));
    rdram.write16(address + 10, s.scaleH);
    rdram.write16(address + 12, s.imageH);
    rdram.write16(address + 14, 0);
    rdram.write16(address + 16, s.imageStride);
    rdram.write16(address + 18, s.imageAdrs);
    rdram.write8(address + 20, s.imageFmt);
    rdram.write8(address + 21, s.imageSiz);
    rdram.write8(address + 22, s.imagePal);
    rdram.write8(address + 23, s.imageFlags);
}

// A texture load (24 bytes): the block, tile and palette forms share it.
struct ObjTxtrRecord {
    static constexpr uint32_t kBlock = 0x00001033;
    static constexpr uint32_t kTile = 0x00FC1034;
    static constexpr uint32_t kTLUT = 0x00000030;
    // The type decides how size and line are read, so the three must be changed together: a
    // block's line is a dxt, a tile's a row count.
    uint32_t type = kBlock;
    uint32_t image = 0;  // segmented
    uint16_t tmem = 0;
    // A block of 512 words has 511, a tile 8 words wide (8 << 2) − 1 = 31, and a 16-entry palette
    // 15.
    uint16_t size = 0;  // block: words − 1; tile: (words << 2) − 1; palette: entries − 1
    uint16_t line = 0;  // block: dxt; tile: (rows << 2) − 1; palette: 0
    uint16_t sid = 0;   // 0, 4, 8 or 12
    // The microcode skips the load when the status word that sid picks, ANDed with mask, equals
    // flag; after a load it stores flag there under the mask. With these defaults a status word of
    // 0 already matches, so a test that needs the load must pick a flag that differs.
    uint32_t flag = 0;
    uint32_t mask = 0xFFFFFFFF;
};

// The address must be a multiple of 4: write32 copies a whole host word, and the halfword swap
// only holds inside an aligned one.
inline void writeObjTxtr(ConsoleImage& rdram, uint32_t address, const ObjTxtrRecord& t) {
    rdram.write32(address + 0, t.type);
    rdram.write32(address + 4, t.image);
    rdram.write16(address + 8, t.tmem);
    rdram.write16(address + 10, t.size);
    rdram.write16(address + 12, t.line);
    rdram.write16(address + 14, t.sid);
    rdram.write32(address + 16, t.flag);
    rdram.write32(address + 20, t.mask);
}

// The object matrix (24 bytes).
struct ObjMtxRecord {
    // The defaults are the identity, 0x10000 being 1.0.
    int32_t A = 0x10000, B = 0, C = 0, D = 0x10000;   // s15.16
    // A move of 40 pixels is 160.
    int16_t X = 0, Y = 0;                             // s10.2
    uint16_t baseScaleX = 0x400, baseScaleY = 0x400;  // u5.10
};

inline void writeObjMtx(ConsoleImage& rdram, uint32_t address, const ObjMtxRecord& m) {
    rdram.write32(address + 0, uint32_t(m.A));
    rdram.write32(address + 4, uint32_t(m.B));
    rdram.write32(address + 8, uint32_t(m.C));
    rdram.write32(address + 12, uint32_t(m.D));
    // The last eight bytes, from here on, are the part gSPObjSubMatrix loads alone, so their
    // offset of 16 must stay in step with it.
    rdram.write16(address + 16, uint16_t(m.X));
    rdram.write16(address + 18, uint16_t(m.Y));
    rdram.write16(address + 20, m.baseScaleX);
    rdram.write16(address + 22, m.baseScaleY);
}

// A background (40 bytes): tmemW and tmemH for the copy, scaleW, scaleH and
// imageYorig in their place for the scaled form.
struct ObjBgRecord {
    // The start has five fraction bits but the sizes only two: 8 texels are 256 here and 32 in
    // imageW.
    uint16_t imageX = 0;  // u10.5
    uint16_t imageW = 0;  // u10.2
    int16_t frameX = 0;   // s10.2
    uint16_t frameW = 0;  // u10.2
    uint16_t imageY = 0;  // u10.5
    uint16_t imageH = 0;  // u10.2
    int16_t frameY = 0;   // s10.2
    uint16_t frameH = 0;  // u10.2
    uint32_t imagePtr = 0;
    uint16_t imageLoad = 0;
    uint8_t imageFmt = 0;
    // Code 2 is 16 bits per texel.
    uint8_t imageSiz = 2;
    uint16_t imagePal = 0;
    uint16_t imageFlip = 0;
    // tmemW and tmemH are written by writeObjBg only, scaleW, scaleH and imageYorig by
    // writeObjScaleBg only, so setting one form's fields has no effect on the other's record.
    uint16_t tmemW = 0;
    uint16_t tmemH = 0;
    uint16_t scaleW = 0x400;
    uint16_t scaleH = 0x400;
    int32_t imageYorig = 0;
};

// Writes the first 28 bytes, which both forms share; the caller adds its own tail from offset 28.
inline void writeObjBgHead(ConsoleImage& rdram, uint32_t address, const ObjBgRecord& bg) {
    rdram.write16(address + 0, bg.imageX);
    rdram.write16(address + 2, bg.imageW);
    rdram.write16(address + 4, uint16_t(bg.frameX));
    rdram.write16(address + 6, bg.frameW);
    rdram.write16(address + 8, bg.imageY);
    rdram.write16(address + 10, bg.imageH);
    rdram.write16(address + 12, uint16_t(bg.frameY));
    rdram.write16(address + 14, bg.frameH);
    rdram.write32(address + 16, bg.imagePtr);
    rdram.write16(address + 20, bg.imageLoad);
    rdram.write8(address + 22, bg.imageFmt);
    rdram.write8(address + 23, bg.imageSiz);
    rdram.write16(address + 24, bg.imagePal);
    rdram.write16(address + 26, bg.imageFlip);
}

// The copy form ends at offset 32 and leaves the eight bytes after it as they were.
inline void writeObjBg(ConsoleImage& rdram, uint32_t address, const ObjBgRecord& bg) {
    writeObjBgHead(rdram, address, bg);
    rdram.write16(address + 28, bg.tmemW);
    rdram.write16(address + 30, bg.tmemH);
}

// Puts the scales at 28 and 30, where the copy form has its TMEM values, so the record must be
// drawn with the command of the same form.
inline void writeObjScaleBg(ConsoleImage& rdram, uint32_t address, const ObjBgRecord& bg) {
    writeObjBgHead(rdram, address, bg);
    rdram.write16(address + 28, bg.scaleW);
    rdram.write16(address + 30, bg.scaleH);
    rdram.write32(address + 32, uint32_t(bg.imageYorig));
    rdram.write32(address + 36, 0);
}

// The texture rectangle and its two RDP half commands, whose ids differ
// between the encodings.
inline uint32_t textureRectangle(DisplayListBuilder& b, uint32_t half1, uint32_t half2, uint32_t ulx, uint32_t uly,
                                 uint32_t lrx, uint32_t lry, uint32_t tile, int16_t s, int16_t t, int16_t dsdx,
                                 int16_t dtdy) {
    // The address of this first command is returned, so the operands lie in the 16 bytes after it.
    const uint32_t first = b.command(0xE4000000 | field(lrx, 12, 12) | field(lry, 0, 12),
                                     field(tile, 24, 3) | field(ulx, 12, 12) | field(uly, 0, 12));
    // half1 and half2 are plain command bytes: 0xB4 becomes 0xB4000000. The s and t operand goes
    // first, then the steps.
    b.command(half1 << 24, field(uint16_t(s), 16, 16) | field(uint16_t(t), 0, 16));
    b.command(half2 << 24, field(uint16_t(dsdx), 16, 16) | field(uint16_t(dtdy), 0, 16));
    return first;
}

namespace s2dex {

inline uint32_t gSPBgRect1Cyc(DisplayListBuilder& b, uint32_t address) { return b.command(0x01000000, address); }
inline uint32_t gSPBgRectCopy(DisplayListBuilder& b, uint32_t address) { return b.command(0x02000000, address); }
inline uint32_t gSPObjRectangle(DisplayListBuilder& b, uint32_t address) { return b.command(0x03000000, address); }
inline uint32_t gSPObjSprite(DisplayListBuilder& b, uint32_t address) { return b.command(0x04000000, address); }
// length bytes at byte offset (a multiple of 8) of the object matrix.
inline uint32_t gSPObjMoveMem(DisplayListBuilder& b, uint32_t address, uint32_t length, uint32_t offset) {
    // The length is stored less one and the offset in units of 8 bytes. The full matrix, 24 bytes
    // at 0, gives 0x05170000; the last 8 bytes at 16 give 0x05070002.
    return b.command(0x05000000 | field(length - 1, 16, 8) | field(offset / 8, 0, 16), address);
}
inline uint32_t gSPObjMatrix(DisplayListBuilder& b, uint32_t address) { return gSPObjMoveMem(b, address, 24, 0); }
// Changes only X, Y and the base scales; A to D keep what an earlier gSPObjMatrix loaded.
inline uint32_t gSPObjSubMatrix(DisplayListBuilder& b, uint32_t address) { return gSPObjMoveMem(b, address, 8, 16); }
// The zero after the command byte makes this a call: the list returns here at its end command.
inline uint32_t gSPDisplayList(DisplayListBuilder& b, uint32_t address) { return b.command(0x06000000, address); }
inline uint32_t gSPObjRenderMode(DisplayListBuilder& b, uint32_t mode) { return b.command(0xB1000000, mode); }
inline uint32_t gSPObjRectangleR(DisplayListBuilder& b, uint32_t address) { return b.command(0xB2000000, address); }
inline uint32_t gSPEndDisplayList(DisplayListBuilder& b) { return b.command(0xB8000000, 0); }
// The low byte is the record's size less one: 0x17 is 23, for the 24 bytes of an ObjTxtrRecord.
inline uint32_t gSPObjLoadTxtr(DisplayListBuilder& b, uint32_t address) { return b.command(0xC1000017, address); }
// 0x2F is 47, for 48 bytes: a texture record and the sprite record straight after it. A test
// writes the sprite at address + 24. The two rectangle forms below take the same pair.
inline uint32_t gSPObjLoadTxSprite(DisplayListBuilder& b, uint32_t address) { return b.command(0xC200002F, address); }
inline uint32_t gSPObjLoadTxRect(DisplayListBuilder& b, uint32_t address) { return b.command(0xC300002F, address); }
inline uint32_t gSPObjLoadTxRectR(DisplayListBuilder& b, uint32_t address) { return b.command(0xC400002F, address); }
// A texture rectangle as the console's macro writes it for this encoding.
inline uint32_t gSPTextureRectangle(DisplayListBuilder& b, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry,
                                    uint32_t tile, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy) {
    // The first operand is 0xB4 and the second 0xB3, so the bytes run downwards; swapping them
    // would exchange s and t with the steps.
    return textureRectangle(b, 0xB4, 0xB3, ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy);
}

}  // namespace s2dex

namespace s2dex2 {

// The bytes are reused with other meanings: 0x05 loads a texture here but moves matrix memory in
// s2dex, so a list must keep to the encoding of its microcode. The size bytes, 0x17 and 0x2F, are
// the same in both.
inline uint32_t gSPObjLoadTxtr(DisplayListBuilder& b, uint32_t address) { return b.command(0x05000017, address); }
inline uint32_t gSPObjLoadTxSprite(DisplayListBuilder& b, uint32_t address) { return b.command(0x0600002F, address); }
inline uint32_t gSPObjLoadTxRect(DisplayListBuilder& b, uint32_t address) { return b.command(0x0700002F, address); }
inline uint32_t gSPObjLoadTxRectR(DisplayListBuilder& b, uint32_t address) { return b.command(0x0800002F, address); }
inline uint32_t gSPBgRect1Cyc(DisplayListBuilder& b, uint32_t address) { return b.command(0x09000000, address); }
inline uint32_t gSPBgRectCopy(DisplayListBuilder& b, uint32_t address) { return b.command(0x0A000000, address); }
// Same operand as the s2dex form, which has 0xB1 as its byte.
inline uint32_t gSPObjRenderMode(DisplayListBuilder& b, uint32_t mode) { return b.command(0x0B000000, mode); }
inline uint32_t gSPTextureRectangle(DisplayListBuilder& b, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry,
                                    uint32_t tile, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy) {
    // Only the operand bytes differ from the s2dex form; the rectangle command itself is 0xE4 in
    // both.
    return textureRectangle(b, 0xE1, 0xF1, ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy);
}

}  // namespace s2dex2

}  // namespace zadove::test
