// The 2D sprite microcode's decoder tables and the parts of its handlers
// that act on the RSP's object state: the object matrix, the texture-load
// status words and the records read from RDRAM.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "orva_gbi_extended.h"
#include "orva_gbi_f3d.h"
#include "orva_gbi_f3dex.h"
#include "orva_gbi_f3dex2.h"
#include "orva_gbi_rdp.h"
#include "orva_gbi_s2dex.h"
#include "orva_gbi_s2dex2.h"
#include "zadove_test/display_list_builder.h"
#include "zadove_test/microcode_family.h"
#include "zadove_test/s2dex_commands.h"

namespace {

using namespace Orva;
using namespace zadove::test;

// One expected table slot. A null handler states that the byte must have no command in this
// microcode.
struct Entry {
    uint8_t byte;
    GBIFunction handler;
};

TEST(S2DEXDecoderTables, FirstEncoding) {
    const GBI gbi = familyTable(&GBI_S2DEX::setup);
    // A table built without a microcode setup has just the shared RDP commands. Entries compared
    // against it show that the setup left those bytes alone.
    const GBI rdpOnly = familyTable(nullptr);
    const std::vector<Entry> entries = {
        {0x00, &GBI_EXTENDED::noOpHook},
        {0x01, &GBI_S2DEX::bg1Cyc},
        {0x02, &GBI_S2DEX::bgCopy},
        {0x03, &GBI_S2DEX::objRectangle},
        {0x04, &GBI_S2DEX::objSprite},
        {0x05, &GBI_S2DEX::objMoveMem},
        {0x06, &GBI_F3D::runDl},
        {0xAF, &GBI_F3DEX::loadUCode},
        {0xB1, &GBI_S2DEX::objRenderMode},
        {0xB2, &GBI_S2DEX::objRectangleR},
        {0xB3, &GBI_F3D::rdpHalf2},
        {0xB4, &GBI_F3D::rdpHalf1},
        {0xB8, &GBI_F3D::endDl},
        {0xB9, &GBI_F3D::setOtherModeL},
        {0xBA, &GBI_F3D::setOtherModeH},
        {0xBC, &GBI_S2DEX::moveWord},
        {0xC1, &GBI_S2DEX::objLoadTxtr},
        {0xC2, &GBI_S2DEX::objLoadTxSprite},
        {0xC3, &GBI_S2DEX::objLoadTxRect},
        {0xC4, &GBI_S2DEX::objLoadTxRectR},
        {0xE4, &GBI_S2DEX::rdpHalf0},
        {0xFD, &GBI_F3D::setTextureImage},
        {0xFE, &GBI_F3D::setDepthImage},
        {0xFF, &GBI_F3D::setColorImage},
        // Commands of the 3D microcode are not part of this one.
        {0xB5, nullptr},
        {0xB7, nullptr},
        {0xBF, nullptr},
        {0xE5, rdpOnly.table[0xE5]},
        {0xF5, rdpOnly.table[0xF5]},
    };
    // The byte is cast to int for the message, since a uint8_t would be printed as a character.
    for (const Entry& e : entries) EXPECT_EQ(gbi.table[e.byte], e.handler) << "byte 0x" << std::hex << int(e.byte);
    // Starting a task and loading the microcode from a display list must both put the object state
    // back to its defaults, so they share one function.
    EXPECT_EQ(gbi.resetFromTask, &GBI_S2DEX::reset);
    EXPECT_EQ(gbi.resetFromLoad, &GBI_S2DEX::reset);
}

// Much of this encoding reuses the first one's handlers under other bytes: objLoadTxtr moves from
// 0xC1 to 0x05, and bg1Cyc from 0x01 to 0x09. Bytes 0x01 to 0x04 must therefore be empty here and
// not keep their earlier meaning.
TEST(S2DEXDecoderTables, SecondEncoding) {
    const GBI gbi = familyTable(&GBI_S2DEX2::setup);
    const GBI rdpOnly = familyTable(nullptr);
    const std::vector<Entry> entries = {
        {0x00, rdpOnly.table[0x00]},
        {0x05, &GBI_S2DEX::objLoadTxtr},
        {0x06, &GBI_S2DEX::objLoadTxSprite},
        {0x07, &GBI_S2DEX::objLoadTxRect},
        {0x08, &GBI_S2DEX::objLoadTxRectR},
        {0x09, &GBI_S2DEX::bg1Cyc},
        {0x0A, &GBI_S2DEX::bgCopy},
        {0x0B, &GBI_S2DEX::objRenderMode},
        {0xDB, &GBI_S2DEX2::moveWord},
        {0xDC, &GBI_F3DEX2::moveMem},
        {0xDD, &GBI_F3DEX::loadUCode},
        {0xDE, &GBI_F3D::runDl},
        {0xDF, &GBI_F3D::endDl},
        {0xE0, &GBI_EXTENDED::noOpHook},
        {0xE1, &GBI_F3D::rdpHalf1},
        {0xE2, &GBI_F3DEX2::setOtherModeL},
        {0xE3, &GBI_F3DEX2::setOtherModeH},
        {0xE4, &GBI_S2DEX2::rdpHalf0},
        {0xEF, &GBI_F3DEX2::setOtherMode},
        {0xF1, &GBI_F3D::rdpHalf2},
        {0xFD, &GBI_F3D::setTextureImage},
        {0xFE, &GBI_F3D::setDepthImage},
        {0xFF, &GBI_F3D::setColorImage},
        {0x01, nullptr},
        {0x02, nullptr},
        {0x03, nullptr},
        {0x04, nullptr},
    };
    for (const Entry& e : entries) EXPECT_EQ(gbi.table[e.byte], e.handler) << "byte 0x" << std::hex << int(e.byte);
    EXPECT_EQ(gbi.resetFromTask, &GBI_S2DEX::reset);
    EXPECT_EQ(gbi.resetFromLoad, &GBI_S2DEX::reset);
}

// The lists are in key order, so position n is the value for F3DENUM(n). Both encodings must
// define the same 11 keys, with values that may differ: key 1 is 1 in the first and 4 in the
// second.
TEST(S2DEXDecoderTables, ConstantsFollowTheEncoding) {
    const std::vector<uint32_t> first = {0, 1, 0, 2, 0, 4, 2, 0x200, 0x1000, 0x2000, 0x3000};
    const std::vector<uint32_t> second = {0, 4, 0, 2, 0, 1, 0, 0x200000, 0x200, 0x400, 0x600};
    const GBI gbi1 = familyTable(&GBI_S2DEX::setup);
    const GBI gbi2 = familyTable(&GBI_S2DEX2::setup);
    ASSERT_EQ(gbi1.constants.size(), 11u);
    ASSERT_EQ(gbi2.constants.size(), 11u);
    for (uint32_t key = 0; key < 11; key++) {
        EXPECT_EQ(gbi1.constants.at(F3DENUM(key)), first[key]) << key;
        EXPECT_EQ(gbi2.constants.at(F3DENUM(key)), second[key]) << key;
    }
}

// Shifts right, then keeps count bits: 0x1033 >> 11 is 2, and two bits of that are 2. The counts
// 32 and 0 are the edge cases, as a mask built with a plain 32-bit shift by 32 would be undefined.
TEST(S2DEXRecords, ExtractBits) {
    struct Case {
        uint32_t value, shift, count, expected;
    };
    for (const Case& c : {Case{0xF0, 4, 4, 0xF}, Case{0x00FC1034, 0, 6, 52}, Case{0x00001033, 11, 2, 2},
                          Case{0xFFFFFFFF, 0, 32, 0xFFFFFFFF}, Case{0x80000000, 31, 1, 1}, Case{0x12345678, 8, 0, 0}}) {
        EXPECT_EQ(GBI_S2DEX::extractBits(c.value, c.shift, c.count), c.expected) << std::hex << c.value;
    }
}

// Bit 0x08 enables the correction: 0x70 has the other three bits but yields zeros. With it, 0x10
// gives 16 and -32, 0x20 gives 32 and -64, and 0x40 adds 32 to the size.
TEST(S2DEXRecords, CorrectorOnlyActsWithBilerp) {
    struct Case {
        uint32_t mode;
        int32_t texelOffset;
        int32_t sizeAdjust;
    };
    for (const Case& c : {Case{0x00, 0, 0}, Case{0x70, 0, 0}, Case{0x08, 0, 0}, Case{0x18, 16, -32},
                          Case{0x28, 32, -64}, Case{0x38, 32, -64}, Case{0x48, 0, 32}, Case{0x58, 16, 0}}) {
        const GBI_S2DEX::ObjCorrector corrector = GBI_S2DEX::objCorrector(c.mode);
        EXPECT_EQ(corrector.texelOffset, c.texelOffset) << std::hex << c.mode;
        EXPECT_EQ(corrector.sizeAdjust, c.sizeAdjust) << std::hex << c.mode;
    }
}

// Calls handlers directly on a prepared renderer state. Test records stay below 0x1000, where the
// one-command display lists are built, so a list never overwrites the record it refers to.
class S2DEXHandlers : public RendererTest {
protected:
    // Records of these tests lie at console address 0: segment 0 is based
    // there.
    static constexpr uint32_t kRecord = 0;

    // Runs one handler on one command without going through a decoder table, so the top byte of w0
    // doesn't choose the handler. The handler takes a pointer to the list pointer, hence the local
    // variable.
    void run(GBIFunction handler, uint32_t w0, uint32_t w1) {
        DisplayListBuilder b(rdram, 0x1000);
        DisplayList* dl = at(b.command(w0, w1));
        handler(state.get(), &dl);
    }
    // The RSP keeps the matrix as raw bytes, and this decodes a copy of them. It has to be called
    // again after a handler has run to see the change.
    GBI_S2DEX::ObjMatrix matrix() { return GBI_S2DEX::decodeMatrix(rsp().objMatrix); }
};

// The state is filled with other values first, so each default checked here must have been written
// by the reset.
TEST_F(S2DEXHandlers, ResetLoadsTheIdentityMatrix) {
    rsp().objRenderMode = 5;
    rsp().objStatus[2] = 9;
    rsp().objSprite[3] = 1;
    rsp().objTxtrLoaded = 0x81;
    std::memset(rsp().objMatrix, 0x55, sizeof(rsp().objMatrix));
    GBI_S2DEX::reset(state.get());
    const GBI_S2DEX::ObjMatrix m = matrix();
    // A to D have 16 fractional bits, so 0x10000 is 1.0. The base scales have 10, which makes
    // 0x400 their 1.0.
    EXPECT_EQ(m.A, 0x10000);
    EXPECT_EQ(m.B, 0);
    EXPECT_EQ(m.C, 0);
    EXPECT_EQ(m.D, 0x10000);
    EXPECT_EQ(m.X, 0);
    EXPECT_EQ(m.Y, 0);
    EXPECT_EQ(m.baseScaleX, 0x400);
    EXPECT_EQ(m.baseScaleY, 0x400);
    EXPECT_EQ(rsp().objRenderMode, 0u);
    EXPECT_EQ(rsp().objStatus[2], 0u);
    EXPECT_EQ(rsp().objSprite[3], 0);
    // The idle value is 0x80 and not 0; a texture load sets the lowest bit as well, giving 0x81.
    EXPECT_EQ(rsp().objTxtrLoaded, 0x80);
}

// The matrix is 24 bytes: A to D in bytes 0 to 15, X and Y in 16 to 19, the base scales in 20 to
// 23. A transfer that passes byte 24 is dropped whole, so 16 bytes at offset 16 change nothing,
// not even X and Y.
TEST_F(S2DEXHandlers, MoveMemStaysInsideTheMatrix) {
    const ObjMtxRecord record{0x20000, 0x30000, -0x40000, 0x50000, -12, 34, 0x200, 0x800};
    // The full matrix is kept apart from kRecord, because the loop below overwrites the first 32
    // bytes at kRecord for each case.
    constexpr uint32_t kWhole = 0x100;
    writeObjMtx(rdram, kWhole, record);
    struct Case {
        uint32_t length;
        uint32_t offset;
        bool head;      // A to D taken
        bool position;  // X and Y taken
        bool xOnly;     // only X taken
        bool scales;    // base scales taken
    };
    const std::vector<Case> cases = {
        {24, 0, true, true, false, true},    {8, 16, false, true, false, true},   {2, 16, false, false, true, false},
        {16, 0, true, false, false, false},  {8, 24, false, false, false, false}, {16, 16, false, false, false, false},
        {25, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Starting from the identity each time makes an untouched field recognizable by its
        // default value.
        GBI_S2DEX::reset(state.get());
        // The transfer's source holds the matrix from the offset on, as a
        // sub-matrix record does.
        for (uint32_t i = 0; i < 32; i++) rdram.write8(kRecord + i, rdram.read8(kWhole + c.offset + i));
        DisplayListBuilder b(rdram, 0x1000);
        DisplayList* dl = at(s2dex::gSPObjMoveMem(b, kRecord, c.length, c.offset));
        GBI_S2DEX::objMoveMem(state.get(), &dl);
        const GBI_S2DEX::ObjMatrix m = matrix();
        const auto label = ::testing::Message() << "length " << c.length << " offset " << c.offset;
        EXPECT_EQ(m.A, c.head ? record.A : 0x10000) << label;
        EXPECT_EQ(m.B, c.head ? record.B : 0) << label;
        EXPECT_EQ(m.C, c.head ? record.C : 0) << label;
        EXPECT_EQ(m.D, c.head ? record.D : 0x10000) << label;
        EXPECT_EQ(m.X, (c.position || c.xOnly) ? record.X : 0) << label;
        EXPECT_EQ(m.Y, c.position ? record.Y : 0) << label;
        EXPECT_EQ(m.baseScaleX, c.scales ? record.baseScaleX : 0x400) << label;
        EXPECT_EQ(m.baseScaleY, c.scales ? record.baseScaleY : 0x400) << label;
    }
}

// Only the reported memory size changes while the bytes stay in place, so a refusal comes from the
// bounds check. The matrix takes 24 bytes from address 0: a size of 16 is too small, and 24 just
// fits.
TEST_F(S2DEXHandlers, MoveMemFromPastTheEndOfRDRAMIsIgnored) {
    writeObjMtx(rdram, kRecord, ObjMtxRecord{0x20000, 0, 0, 0x20000, 1, 2, 0x400, 0x400});
    GBI_S2DEX::reset(state.get());
    state->rdramSize = 16;
    DisplayListBuilder b(rdram, 0x1000);
    DisplayList* dl = at(s2dex::gSPObjMatrix(b, kRecord));
    GBI_S2DEX::objMoveMem(state.get(), &dl);
    EXPECT_EQ(matrix().A, 0x10000);
    state->rdramSize = 24;
    // The same command is run a second time, now with enough memory, and A becomes 0x20000, which
    // is 2.0.
    GBI_S2DEX::objMoveMem(state.get(), &dl);
    EXPECT_EQ(matrix().A, 0x20000);
}

// The fields get mostly distinct values, and some are negative, so that a swapped offset or a lost
// sign would show in the decoded record.
TEST_F(S2DEXHandlers, RecordsDecodeAsTheConsoleLaysThemOut) {
    const ObjSpriteRecord sprite{-8, 0x400, 32 * 20, 12, 0x800, 32 * 10, 5, 0x80, 2, 1, 3, 0x11};
    writeObjSprite(rdram, 0x100, sprite);
    const GBI_S2DEX::uObjSprite s = GBI_S2DEX::decodeSprite(rdram.data() + 0x100);
    EXPECT_EQ(s.objX, -8);
    EXPECT_EQ(s.scaleW, 0x400);
    EXPECT_EQ(s.imageW, 640);
    EXPECT_EQ(s.objY, 12);
    EXPECT_EQ(s.scaleH, 0x800);
    EXPECT_EQ(s.imageH, 320);
    EXPECT_EQ(s.imageStride, 5);
    EXPECT_EQ(s.imageAdrs, 0x80);
    EXPECT_EQ(s.imageFmt, 2);
    EXPECT_EQ(s.imageSiz, 1);
    EXPECT_EQ(s.imagePal, 3);
    EXPECT_EQ(s.imageFlags, 0x11);

    // type, image, flag and mask are 32-bit fields and the ones between are 16-bit. 0xABCD and
    // 0xFFFF have their top bit set in 16 bits, which would show up as a sign extension if they
    // were read too narrow.
    ObjTxtrRecord txtr;
    txtr.type = ObjTxtrRecord::kTile;
    txtr.image = 0x06001000;
    txtr.tmem = 0x100;
    txtr.size = 31;
    txtr.line = 63;
    txtr.sid = 12;
    txtr.flag = 0xABCD;
    txtr.mask = 0xFFFF;
    writeObjTxtr(rdram, 0x200, txtr);
    const GBI_S2DEX::uObjTxtr t = GBI_S2DEX::decodeTxtr(rdram.data() + 0x200);
    EXPECT_EQ(t.type, ObjTxtrRecord::kTile);
    EXPECT_EQ(t.image, 0x06001000u);
    EXPECT_EQ(t.tmem, 0x100);
    EXPECT_EQ(t.size, 31);
    EXPECT_EQ(t.line, 63);
    EXPECT_EQ(t.sid, 12);
    EXPECT_EQ(t.flag, 0xABCDu);
    EXPECT_EQ(t.mask, 0xFFFFu);

    ObjBgRecord bg;
    bg.imageX = 33;
    bg.imageW = 320 * 4;
    bg.frameX = -4;
    bg.frameW = 300 * 4;
    bg.imageY = 65;
    bg.imageH = 240 * 4;
    bg.frameY = 8;
    bg.frameH = 200 * 4;
    bg.imagePtr = 0x07000000;
    bg.imageLoad = 1;
    bg.imageFmt = 2;
    bg.imageSiz = 1;
    bg.imagePal = 4;
    bg.imageFlip = 1;
    bg.tmemW = 40;
    bg.tmemH = 48;
    writeObjBg(rdram, 0x300, bg);
    // The scale fields are set after the first write, so the short record at 0x300 is written
    // without them and the long one at 0x400 has them.
    bg.scaleW = 0x200;
    bg.scaleH = 0x300;
    bg.imageYorig = -5;
    writeObjScaleBg(rdram, 0x400, bg);
    // The length selects the layout: 32 bytes for the copy background, 40 for the scaled one. The
    // fields in the loop are common to both, while the tail differs: tmemW and tmemH in one,
    // scaleW, scaleH and imageYorig in the other.
    const GBI_S2DEX::uObjScaleBg_t copy = GBI_S2DEX::decodeBg(rdram.data() + 0x300, 32);
    const GBI_S2DEX::uObjScaleBg_t scaled = GBI_S2DEX::decodeBg(rdram.data() + 0x400, 40);
    for (const GBI_S2DEX::uObjScaleBg_t* d : {&copy, &scaled}) {
        EXPECT_EQ(d->imageX, 33);
        EXPECT_EQ(d->imageW, 1280);
        EXPECT_EQ(d->frameX, -4);
        EXPECT_EQ(d->frameW, 1200);
        EXPECT_EQ(d->imageY, 65);
        EXPECT_EQ(d->imageH, 960);
        EXPECT_EQ(d->frameY, 8);
        EXPECT_EQ(d->frameH, 800);
        EXPECT_EQ(d->imagePtr, 0x07000000u);
        EXPECT_EQ(d->imageLoad, 1);
        EXPECT_EQ(d->imageFmt, 2);
        EXPECT_EQ(d->imageSiz, 1);
        EXPECT_EQ(d->imagePal, 4);
        EXPECT_EQ(d->imageFlip, 1);
    }
    EXPECT_EQ(copy.tmemW, 40);
    EXPECT_EQ(copy.tmemH, 48);
    EXPECT_EQ(scaled.scaleW, 0x200);
    EXPECT_EQ(scaled.scaleH, 0x300);
    EXPECT_EQ(scaled.imageYorig, -5);
}

// The format and size bytes are whole bytes in memory but 3-bit and 2-bit
// fields of the tile they set: only those bits are kept, so that no byte
// from memory reaches a shift by the texel size.
TEST_F(S2DEXHandlers, FormatAndSizeBytesKeepTheirFieldsBitsOnly) {
    // The values cover bits inside and outside the fields. 0x0C gives format 4 and size 0, 0x80
    // gives 0 for both, and 0xFE gives format 6 and size 2.
    const uint8_t raws[] = {0x00, 0x03, 0x07, 0x0C, 0x80, 0xFE, 0xFF};
    for (const uint8_t raw : raws) {
        ObjSpriteRecord sprite{0, 0x400, 32 * 8, 0, 0x400, 32 * 8, 1, 0, raw, raw, 0, 0};
        writeObjSprite(rdram, 0x100, sprite);
        const GBI_S2DEX::uObjSprite s = GBI_S2DEX::decodeSprite(rdram.data() + 0x100);
        EXPECT_EQ(s.imageFmt, raw & 7) << int(raw);
        EXPECT_EQ(s.imageSiz, raw & 3) << int(raw);

        ObjBgRecord bg;
        bg.imageFmt = raw;
        bg.imageSiz = raw;
        writeObjBg(rdram, 0x300, bg);
        const GBI_S2DEX::uObjScaleBg_t b = GBI_S2DEX::decodeBg(rdram.data() + 0x300, 32);
        EXPECT_EQ(b.imageFmt, raw & 7) << int(raw);
        EXPECT_EQ(b.imageSiz, raw & 3) << int(raw);

        // What the sprite sets up is a tile of a size a shift can take.
        run(&GBI_S2DEX::objSprite, 0x04000000, 0x100);
        EXPECT_LE(rdp().tiles[0].siz, 3) << int(raw);
        EXPECT_LE(rdp().tiles[0].fmt, 7) << int(raw);
    }
}

// A record is read whole or not at all. With 20 of its 24 bytes mapped, readS2DStruct reports
// failure and the handler leaves the stored sprite at zero; with exactly 24 the same command
// works.
TEST_F(S2DEXHandlers, RecordPastTheEndOfRDRAMIsNotRead) {
    writeObjSprite(rdram, kRecord, ObjSpriteRecord{4, 0x400, 64, 4, 0x400, 64, 1, 0, 0, 2, 0, 0});
    state->rdramSize = 20;
    uint8_t bytes[24] = {};
    EXPECT_FALSE(GBI_S2DEX::readS2DStruct(state.get(), kRecord, 24, bytes));
    run(&GBI_S2DEX::objSprite, 0x04000000, kRecord);
    for (uint8_t byte : rsp().objSprite) EXPECT_EQ(byte, 0);
    state->rdramSize = 24;
    EXPECT_TRUE(GBI_S2DEX::readS2DStruct(state.get(), kRecord, 24, bytes));
    run(&GBI_S2DEX::objSprite, 0x04000000, kRecord);
    EXPECT_EQ(GBI_S2DEX::decodeSprite(rsp().objSprite).imageW, 64);
}

// A load is skipped when the status word under the mask already equals the flag. Otherwise the
// masked bits are replaced by those of the flag: 0x1234 with flag 0x56 and mask 0xFF loads and
// becomes 0x1256.
TEST_F(S2DEXHandlers, TextureLoadsFollowTheirStatusWord) {
    struct Case {
        uint32_t status;
        uint32_t flag;
        uint32_t mask;
        bool loads;
        uint32_t statusAfter;
    };
    const std::vector<Case> cases = {
        {0x0000, 0x0001, 0xFFFFFFFF, true, 0x0001}, {0x0001, 0x0001, 0xFFFFFFFF, false, 0x0001},
        {0x1234, 0x0034, 0x00FF, false, 0x1234},    {0x1234, 0x0056, 0x00FF, true, 0x1256},
        {0xFFFF, 0x0F00, 0x0F00, false, 0xFFFF},    {0xF0F0, 0x0A0A, 0x00FF, true, 0xF00A},
    };
    for (uint32_t word = 0; word < 4; word++) {
        for (const Case& c : cases) {
            // The reset clears all four words and brings objTxtrLoaded back to 0x80, so a skipped
            // load can be told from one left over from the previous case.
            GBI_S2DEX::reset(state.get());
            rsp().objStatus[word] = c.status;
            ObjTxtrRecord txtr;
            txtr.type = ObjTxtrRecord::kBlock;
            // sid is a byte offset into the status words, so word 3 is named by 12.
            txtr.sid = uint16_t(word * 4);
            txtr.flag = c.flag;
            txtr.mask = c.mask;
            writeObjTxtr(rdram, kRecord, txtr);
            run(&GBI_S2DEX::objLoadTxtr, 0xC1000017, kRecord);
            const auto label = ::testing::Message() << "word " << word << " status " << std::hex << c.status;
            EXPECT_EQ(rsp().objStatus[word], c.statusAfter) << label;
            EXPECT_EQ(rsp().objTxtrLoaded, c.loads ? 0x81 : 0x80) << label;
            for (uint32_t other = 0; other < 4; other++) {
                if (other != word) {
                    EXPECT_EQ(rsp().objStatus[other], 0u) << label;
                }
            }
        }
    }
}

// There are four status words, so sid 12 is the last that fits. 16 would be word 4, just past the
// array; such a load must neither write there nor count as loaded.
TEST_F(S2DEXHandlers, TextureLoadNamingAFifthStatusWordIsIgnored) {
    for (uint16_t sid : {16, 20, 0xFFFC}) {
        GBI_S2DEX::reset(state.get());
        ObjTxtrRecord txtr;
        txtr.sid = sid;
        txtr.flag = 1;
        writeObjTxtr(rdram, kRecord, txtr);
        run(&GBI_S2DEX::objLoadTxtr, 0xC1000017, kRecord);
        for (uint32_t word : rsp().objStatus) EXPECT_EQ(word, 0u) << sid;
        EXPECT_EQ(rsp().objTxtrLoaded, 0x80) << sid;
    }
}

// The status word is updated and the loaded mark set even when the type matches no known kind. A
// repeat of the same record would then be skipped like any other texture already present.
TEST_F(S2DEXHandlers, TextureLoadOfAnUnknownKindClaimsItsStatusWordOnly) {
    GBI_S2DEX::reset(state.get());
    ObjTxtrRecord txtr;
    txtr.type = 0x00001035;
    txtr.flag = 1;
    writeObjTxtr(rdram, kRecord, txtr);
    run(&GBI_S2DEX::objLoadTxtr, 0xC1000017, kRecord);
    EXPECT_EQ(rsp().objStatus[0], 1u);
    EXPECT_EQ(rsp().objTxtrLoaded, 0x81);
}

// The texture record takes 24 bytes and the sprite follows right behind it. The status is not
// reset between handlers, so the first one loads the texture and the other two find it present,
// yet each must still read its sprite.
TEST_F(S2DEXHandlers, CombinedLoadTakesTheSpriteBehindTheLoad) {
    GBI_S2DEX::reset(state.get());
    ObjTxtrRecord txtr;
    txtr.flag = 1;
    writeObjTxtr(rdram, kRecord, txtr);
    writeObjSprite(rdram, kRecord + 24, ObjSpriteRecord{8, 0x400, 32 * 7, 4, 0x400, 32 * 3, 2, 0, 0, 2, 0, 0});
    for (GBIFunction handler : {&GBI_S2DEX::objLoadTxSprite, &GBI_S2DEX::objLoadTxRect, &GBI_S2DEX::objLoadTxRectR}) {
        // Clearing the stored sprite keeps the result of one handler from passing the check of the
        // next.
        std::memset(rsp().objSprite, 0, sizeof(rsp().objSprite));
        run(handler, 0xC200002F, kRecord);
        EXPECT_EQ(GBI_S2DEX::decodeSprite(rsp().objSprite).imageW, 32 * 7);
        EXPECT_EQ(rsp().objStatus[0], 1u);
    }
}

}  // namespace
