// TMEM loads: what the commands record, and the bytes the replayed
// operations write.
#include <gtest/gtest.h>

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rdp_fixture.h"

namespace zadove::test {
namespace {

using Orva::LoadOperation;

// Commands such as loadTile() only append an entry to drawData().loadOperations; the bytes reach
// TMEM when replayLast() hands that entry to the matching operation method. Tests therefore issue
// the command first, replay second and look at TMEM last.
class RDPTMEMTest : public RDPTest {
protected:
    // A distinct byte for every row and column of a source image.
    static uint8_t texel(uint32_t row, uint32_t column) { return uint8_t(row * 131 + column * 7 + 5); }

    // Rows are packed with no gap, so rowBytes must equal the image stride that setTextureImage()
    // implies. The values wrap at 8 bits: texel(1, 0) is 136, and texel(2, 0) is 267, stored as
    // 11.
    void writeImage(uint32_t address, uint32_t rows, uint32_t rowBytes) {
        for (uint32_t r = 0; r < rows; r++)
            for (uint32_t c = 0; c < rowBytes; c++) rdram.write8(address + r * rowBytes + c, texel(r, c));
    }

    // Replays the last recorded operation into a TMEM filled with `fill`.
    void replayLast(uint8_t fill = 0) {
        // A fatal assertion returns from this helper alone, so the calling test carries on with
        // its own checks after a failure here.
        ASSERT_FALSE(drawData().loadOperations.empty());
        const LoadOperation& op = drawData().loadOperations.back();
        // Filling all of TMEM first makes the bytes the load leaves alone recognisable: they still
        // hold `fill` afterwards.
        std::memset(rdp().TMEM, fill, sizeof(rdp().TMEM));
        // The replay works from the tile and texture copied into the operation, not from whatever
        // the RDP's current state has become since the command.
        switch (op.type) {
            case LoadOperation::Type::Tile:
                rdp().loadTileOperation(op.tile, op.texture, false);
                break;
            case LoadOperation::Type::Block:
                rdp().loadBlockOperation(op.tile, op.texture, false);
                break;
            case LoadOperation::Type::TLUT:
                rdp().loadTLUTOperation(op.tile, op.texture, false);
                break;
        }
    }

    // Zero is read as untouched, so this fits only a TMEM that starts out zeroed, before any
    // replayLast() with another fill.
    bool tmemUntouched() const {
        for (uint8_t b : rdp().TMEM)
            if (b != 0) return false;
        return true;
    }

    // Constness does not reach through the state pointer, which lets a const method such as
    // tmemUntouched() use this and still gives tests a reference they can write through.
    Orva::RDP& rdp() const { return *state->rdp; }
};

TEST_F(RDPTMEMTest, LoadTileRecordsTheOperationAndWritesNothingWhileInterpreting) {
    // The arguments are fmt, siz, width and address. A row takes (width << siz) >> 1 bytes, here
    // (32 << 2) >> 1 = 64.
    rdp().setTextureImage(0, 2, 32, 0x10000);
    // After the tile index come fmt, siz, line and tmem, the last two counted in 8-byte words. A
    // line of 8 is 64 bytes, one full row of the image.
    rdp().setTile(3, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    // Clearing the change marks here means the Texture mark checked at the end can come only from
    // loadTile().
    state->drawStatus.clearChanges();
    // Tile coordinates are in quarter texels and inclusive: 31 * 4 and 3 * 4 name the last column
    // and row of a 32 by 4 load.
    rdp().loadTile(3, 0, 0, 31 * 4, 3 * 4);

    ASSERT_EQ(drawData().loadOperations.size(), 1u);
    const LoadOperation& op = drawData().loadOperations[0];
    EXPECT_EQ(op.type, LoadOperation::Type::Tile);
    EXPECT_EQ(op.commandTile, 3);
    EXPECT_EQ(op.commandLrs, 124);
    EXPECT_EQ(op.commandLrt, 12);
    EXPECT_EQ(op.tile.lrs, 124) << "the tile is copied after the command set its size";
    EXPECT_EQ(op.tile.line, 8);
    EXPECT_EQ(op.texture.address, 0x10000u);
    EXPECT_EQ(op.texture.width, 32);
    EXPECT_TRUE(marked(Orva::DrawAttribute::Texture));
    EXPECT_TRUE(tmemUntouched());
}

TEST_F(RDPTMEMTest, LoadTileWritesRowsAtTheLineStrideWithOddRowsSwapped) {
    writeImage(0x10000, 4, 64);
    rdp().setTextureImage(0, 2, 32, 0x10000);
    rdp().setTile(0, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(0, 0, 0, 31 * 4, 3 * 4);
    replayLast();

    for (uint32_t r = 0; r < 4; r++) {
        // XOR with 4 exchanges the two 32-bit halves of each 8-byte word on odd rows. Byte 0 of
        // row 1 belongs at 64 but lands at 64 ^ 4 = 68.
        const uint32_t swap = (r & 1) ? 4 : 0;
        for (uint32_t c = 0; c < 64; c++) {
            ASSERT_EQ(rdp().TMEM[(r * 64 + c) ^ swap], texel(r, c)) << "row " << r << " byte " << c;
        }
    }
    EXPECT_EQ(rdp().TMEM[256], 0) << "nothing past the four rows";
}

TEST_F(RDPTMEMTest, LoadTileOfASubRectangleStartsAtItsFirstTexel) {
    // 8-bit image 64 texels wide; the load takes texels 16..31 of rows 2..3
    // into TMEM word 32 with a two-word line.
    writeImage(0x20000, 4, 64);
    // With siz 1 a texel is one byte, so the image stride is (64 << 1) >> 1 = 64 bytes.
    rdp().setTextureImage(4, 1, 64, 0x20000);
    rdp().setTile(1, 4, 1, 2, 32, 0, 0, 0, 0, 0, 0, 0);
    // The first texel is 16 of row 2, at 0x20000 + 2 * 64 + 16 = 0x20090. Sixteen one-byte texels
    // fill exactly the two-word line.
    rdp().loadTile(1, 16 * 4, 2 * 4, 31 * 4, 3 * 4);
    replayLast();
    for (uint32_t r = 0; r < 2; r++) {
        // The row number here counts from the first loaded row, and 256 below is TMEM word 32
        // times 8 bytes.
        const uint32_t swap = (r & 1) ? 4 : 0;
        for (uint32_t c = 0; c < 16; c++) {
            ASSERT_EQ(rdp().TMEM[(256 + r * 16 + c) ^ swap], texel(2 + r, 16 + c)) << r << "," << c;
        }
    }
}

TEST_F(RDPTMEMTest, TallLoadsSkipTheRowsTheLastRowsWouldOverwrite) {
    struct Case {
        // At 64 bytes a row TMEM holds 64 rows, so firstWritten is the number of rows beyond 64.
        // Of 80 rows, 64 to 79 land on the slots of 0 to 15, which leaves row 16 as the first
        // whose bytes survive.
        uint32_t rows, firstWritten;
    } const cases[] = {{64, 0}, {80, 16}, {65, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        writeImage(0x30000, c.rows, 64);
        rdp().setTextureImage(0, 2, 32, 0x30000);
        rdp().setTile(0, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
        rdp().loadTile(0, 0, 0, 31 * 4, (c.rows - 1) * 4);
        replayLast();
        // Every TMEM row slot holds the last source row that maps onto it,
        // swapped by that row's parity.
        for (uint32_t r = c.firstWritten; r < c.rows; r++) {
            // Rows that share a slot are 64 apart and so have the same parity. Row 79 lands at (79
            // * 64) & 0xFFF = 960, swapped like row 15 before it.
            const uint32_t swap = (r & 1) ? 4 : 0;
            for (uint32_t b = 0; b < 64; b++) {
                ASSERT_EQ(rdp().TMEM[(((r * 64) & 0xFFF) + b) ^ swap], texel(r, b)) << "row " << r;
            }
        }
    }
}

TEST_F(RDPTMEMTest, LoadBlockTogglesTheSwapAsItsLineCounterWraps) {
    writeImage(0x40000, 1, 64);
    struct Case {
        uint16_t dxt;
        // Each word adds dxt to a counter that wraps at 0x800, so this is 0x800 / dxt: 0x400 needs
        // two words for a swap. The loop divides by it, hence the test for 0 there.
        uint32_t wordsPerSwap;  // 0: never
    } const cases[] = {{0x800, 1}, {0, 0}, {0x400, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dxt);
        rdp().setTextureImage(0, 2, 1, 0x40000);
        // A line of 0 matters: a wrap of the counter also moves the TMEM address on by the line,
        // and the checks below expect the words to stay packed.
        rdp().setTile(7, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // Block coordinates are whole texels, unlike those of a tile. Texels 0 to 31 at 16 bits
        // are 64 bytes, or eight words.
        rdp().loadBlock(7, 0, 0, 31, c.dxt);
        EXPECT_EQ(drawData().loadOperations.back().type, LoadOperation::Type::Block);
        // For a block, the field that holds lrt in a tile load carries dxt.
        EXPECT_EQ(drawData().loadOperations.back().commandLrt, c.dxt);
        replayLast();
        for (uint32_t word = 0; word < 8; word++) {
            // The counter passes a line after the word that fills it, so
            // the swap applies from the next word on.
            const uint32_t swap = (c.wordsPerSwap != 0 && ((word / c.wordsPerSwap) & 1)) ? 4 : 0;
            for (uint32_t b = 0; b < 8; b++) {
                ASSERT_EQ(rdp().TMEM[(word * 8 + b) ^ swap], texel(0, word * 8 + b)) << "word " << word;
            }
        }
    }
}

TEST_F(RDPTMEMTest, LoadTLUTRepeatsEachEntryOverAWord) {
    // The high byte is the same for every entry and the low byte is its index, so a misplaced
    // entry and swapped bytes both show.
    for (uint32_t k = 0; k < 16; k++) rdram.write16(0x50000 + 2 * k, uint16_t(0x1100 + k));
    rdp().setTextureImage(0, 2, 1, 0x50000);
    // TMEM word 256 is byte 2048, the start of the upper half.
    rdp().setTile(7, 0, 0, 0, 256, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTLUT(7, 0, 0, 15 * 4, 0);
    EXPECT_EQ(drawData().loadOperations.back().type, LoadOperation::Type::TLUT);
    replayLast();
    for (uint32_t k = 0; k < 16; k++) {
        for (uint32_t i = 0; i < 4; i++) {
            // Entry k fills the eight bytes from 2048 + 8 * k with four copies, high byte first.
            // Entry 3 is 0x11, 0x03 repeated from byte 2072.
            EXPECT_EQ(rdp().TMEM[2048 + 8 * k + 2 * i], 0x11) << k;
            EXPECT_EQ(rdp().TMEM[2048 + 8 * k + 2 * i + 1], k) << k;
        }
    }
    // Sixteen entries end at 2048 + 16 * 8 = 2176; this byte and 2047 are the neighbours just
    // outside the palette.
    EXPECT_EQ(rdp().TMEM[2176], 0);
    EXPECT_EQ(rdp().TMEM[2047], 0);
}

TEST_F(RDPTMEMTest, RGBA32SplitsRedGreenAndBlueAlphaIntoTheTwoHalves) {
    // Two rows of two texels: R G B A per texel.
    const std::vector<uint8_t> texels = {0x10, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22, 0x23,
                                         0x30, 0x31, 0x32, 0x33, 0x40, 0x41, 0x42, 0x43};
    rdram.writeBytes(0x60000, texels);
    rdp().setTextureImage(0, 3, 2, 0x60000);
    // A line of 1 is 8 bytes although each row puts only 4 bytes in a half: the second row moves
    // on by 8, not 4. TMEM word 16 is byte 128.
    rdp().setTile(0, 0, 3, 1, 16, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(0, 0, 0, 1 * 4, 1 * 4);
    replayLast();
    const uint32_t d = 128;
    // Of each 8-byte source word, bytes 0, 1, 4 and 5 go to the low half and bytes 2, 3, 6 and 7
    // to the same offset in the high half.
    const uint8_t low0[4] = {0x10, 0x11, 0x20, 0x21}, high0[4] = {0x12, 0x13, 0x22, 0x23};
    const uint8_t low1[4] = {0x30, 0x31, 0x40, 0x41}, high1[4] = {0x32, 0x33, 0x42, 0x43};
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(rdp().TMEM[d + i], low0[i]);
        // Setting bit 0x800 selects the high half, so red of the first texel is at 128 and its
        // blue at 2176.
        EXPECT_EQ(rdp().TMEM[(d + i) | 0x800], high0[i]);
        // The second row starts a line (8 bytes) further, halves swapped.
        EXPECT_EQ(rdp().TMEM[(d + 8 + i) ^ 4], low1[i]);
        EXPECT_EQ(rdp().TMEM[((d + 8 + i) ^ 4) | 0x800], high1[i]);
    }
}

TEST_F(RDPTMEMTest, LoadsWithNegativeCountsRecordNothingButKeepTheTileSize) {
    enum Kind { Tile, Block, TLUT };
    struct Case {
        const char* name;
        Kind kind;
        // Tiles and palettes compare coordinates after division by four: ult 17 and lrt 16 both
        // name row 4 and still load one row, while lrs 12 against uls 16 is texel 3 before texel
        // 4. Blocks compare whole texels, accept lrs up to 0x7FF, and use lrt as dxt.
        uint16_t uls, ult, lrs, lrt;
        bool recorded;
    } const cases[] = {
        {"tile", Tile, 0, 0, 16, 16, true},
        {"tile lrs < uls", Tile, 16, 0, 12, 16, false},
        {"tile lrt < ult", Tile, 0, 16, 16, 12, false},
        {"tile lrt < ult inside one row", Tile, 0, 17, 16, 16, true},
        {"block", Block, 0, 0, 0x7FF, 0x100, true},
        {"block lrs < uls", Block, 8, 0, 4, 0x100, false},
        {"block lrs past 0x7FF", Block, 0, 0, 0x800, 0x100, false},
        {"tlut", TLUT, 0, 0, 60, 0, true},
        {"tlut lrs < uls", TLUT, 60, 0, 0, 0, false},
        {"tlut lrt < ult", TLUT, 0, 8, 60, 4, false},
        {"tlut lrs < uls inside one entry", TLUT, 61, 0, 60, 0, true},
        {"tlut lrt < ult inside one row", TLUT, 0, 9, 60, 8, true},
    };
    rdp().setTextureImage(0, 2, 64, 0x1000);
    rdp().setTile(2, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case so that the count below speaks for this command alone.
        drawData().loadOperations.clear();
        switch (c.kind) {
            case Tile:
                rdp().loadTile(2, c.uls, c.ult, c.lrs, c.lrt);
                break;
            case Block:
                rdp().loadBlock(2, c.uls, c.ult, c.lrs, c.lrt);
                break;
            case TLUT:
                rdp().loadTLUT(2, c.uls, c.ult, c.lrs, c.lrt);
                break;
        }
        EXPECT_EQ(drawData().loadOperations.size(), c.recorded ? 1u : 0u);
        // The tile's coordinates are compared in every case, also where nothing is recorded,
        // because the commands set them even when the load is refused.
        const Orva::LoadTile& t = rdp().tiles[2];
        EXPECT_EQ(t.uls, c.uls);
        EXPECT_EQ(t.ult, c.ult);
        EXPECT_EQ(t.lrs, c.lrs);
        EXPECT_EQ(t.lrt, c.lrt);
    }
}

TEST_F(RDPTMEMTest, ReplayedLoadsCopyOnlyTheBytesInsideRDRAM) {
    const uint32_t end = uint32_t(rdram.size());
    // The last word of RDRAM holds the first texels; everything after it lies
    // outside.
    for (uint32_t i = 0; i < 8; i++) rdram.write8(end - 8 + i, uint8_t(0x50 + i));
    struct Case {
        const char* name;
        LoadOperation::Type type;
        uint32_t address;
        // Counted from the first byte of the load; the bytes after these must keep the fill.
        uint32_t copiedBytes;
    } const cases[] = {
        {"tile across the end", LoadOperation::Type::Tile, end - 8, 8},
        {"tile past the end", LoadOperation::Type::Tile, 0xFFFFF0, 0},
        {"block across the end", LoadOperation::Type::Block, end - 8, 8},
        {"tlut across the end", LoadOperation::Type::TLUT, end - 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight 16-bit texels give a stride of 16 bytes. From end - 8, only the first half of the
        // first row lies inside RDRAM, and the second row starts at end + 8.
        rdp().setTextureImage(0, 2, 8, c.address);
        rdp().setTile(0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0);
        switch (c.type) {
            case LoadOperation::Type::Tile:
                rdp().loadTile(0, 0, 0, 7 * 4, 4);
                break;
            case LoadOperation::Type::Block:
                rdp().loadBlock(0, 0, 0, 7, 0);
                break;
            case LoadOperation::Type::TLUT:
                rdp().loadTLUT(0, 0, 0, 7 * 4, 0);
                break;
        }
        // The fill differs from the source bytes 0x50 to 0x57, so a byte that was skipped cannot
        // be mistaken for a copied one.
        replayLast(0xAA);
        if (c.type == LoadOperation::Type::TLUT) {
            // Entries 0-3 lie inside, each repeated over one word.
            for (uint32_t k = 0; k < 8; k++) {
                const bool inside = k < 4;
                // Entry k is the byte pair 0x50 + 2k, 0x51 + 2k; the first and last byte of its
                // word show both halves. Entry 3 gives 0x56 and 0x57, and entry 4 would start at
                // the end of RDRAM.
                EXPECT_EQ(rdp().TMEM[8 * k], inside ? uint8_t(0x50 + 2 * k) : 0xAA) << k;
                EXPECT_EQ(rdp().TMEM[8 * k + 7], inside ? uint8_t(0x51 + 2 * k) : 0xAA) << k;
            }
            continue;
        }
        for (uint32_t b = 0; b < 32; b++) {
            const uint8_t expected = b < c.copiedBytes ? uint8_t(0x50 + b) : 0xAA;
            ASSERT_EQ(rdp().TMEM[b], expected) << "byte " << b;
        }
    }
}

// Answers yes for the single hash in `wanted`, so a true result from the replacement check also
// proves which hash it looked up.
class AlwaysReplaced : public Orva::TextureCache {
public:
    bool hasReplacement(uint64_t hash) const override { return hash == wanted; }
    uint64_t wanted = 0;
};

TEST_F(RDPTMEMTest, ReplacementCheckHashesTheImageBytesAndItsDescription) {
    writeImage(0x70000, 2, 64);
    rdp().setTextureImage(0, 2, 32, 0x70000);
    rdp().setTile(7, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);

    uint64_t hash = 0x1234;
    // With uls 8 and lrs 4 the range runs from texel 2 to texel 1, so nothing is hashed.
    EXPECT_FALSE(rdp().loadTileReplacementCheck(7, 8, 0, 4, 4, 2, 0, 1, 0, hash));
    EXPECT_EQ(hash, 0x1234u) << "an empty range leaves the hash";

    // Two rows of 64 bytes: one row stride plus the eight words of the last row.
    std::vector<uint8_t> bytes(rdram.data() + 0x70000, rdram.data() + 0x70000 + 64 + 64);
    // After the image come the sixth and seventh arguments as one byte each, then 0x1234 and
    // 0x5678 with the low byte first. Changing this order or width changes every hash.
    for (uint8_t b : {uint8_t(2), uint8_t(0), uint8_t(0x34), uint8_t(0x12), uint8_t(0x78), uint8_t(0x56)})
        bytes.push_back(b);
    const uint64_t expected = XXH3_64bits(bytes.data(), bytes.size());

    EXPECT_FALSE(rdp().loadTileReplacementCheck(7, 0, 0, 31 * 4, 4, 2, 0, 0x1234, 0x5678, hash))
        << "no texture cache: no replacement";
    // The hash is delivered even when the result is false, as the lookup comes after it.
    EXPECT_EQ(hash, expected);

    AlwaysReplaced cache;
    cache.wanted = expected;
    state->ext.textureCache = &cache;
    // Reset so that the match with `wanted` cannot come from the value the previous call left
    // behind.
    hash = 0;
    EXPECT_TRUE(rdp().loadTileReplacementCheck(7, 0, 0, 31 * 4, 4, 2, 0, 0x1234, 0x5678, hash));
    // The cache is a local object, so the pointer is cleared before it goes out of scope. The
    // check above is an EXPECT, which lets this line run even when it fails.
    state->ext.textureCache = nullptr;

    // ult 5 and lrt 4 both name row 1: one row is hashed, not none.
    std::vector<uint8_t> row1(rdram.data() + 0x70000 + 64, rdram.data() + 0x70000 + 128);
    for (uint8_t b : {uint8_t(2), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0)}) row1.push_back(b);
    hash = 0;
    EXPECT_FALSE(rdp().loadTileReplacementCheck(7, 0, 5, 31 * 4, 4, 2, 0, 0, 0, hash));
    EXPECT_EQ(hash, XXH3_64bits(row1.data(), row1.size()));

    // An image running past the end of RDRAM has no replacement.
    rdp().setTextureImage(0, 2, 32, uint32_t(rdram.size()) - 64);
    hash = 0x99;
    EXPECT_FALSE(rdp().loadTileReplacementCheck(7, 0, 0, 31 * 4, 4, 2, 0, 0, 0, hash));
    EXPECT_EQ(hash, 0x99u);
}

TEST_F(RDPTMEMTest, ALoadFromTheColourImageThePairDrewOpensANewPair) {
    // The pair drew rows 10..19 of a 320-pixel 16-bit colour image at 0x100000.
    pair().colorImage.address = 0x100000;
    pair().colorImage.siz = 2;
    pair().colorImage.width = 320;
    // The rectangle is in quarter pixels with exclusive ends: 40 / 4 = 10 is the first row and 80
    // / 4 = 20 the row after the last.
    pair().drawColorRect = Orva::FixedRect(0, 40, 1280, 80);
    const uint32_t rowBytes = 640;
    struct Case {
        const char* name;
        uint32_t address;
        // Whether the load's bytes overlap the drawn rows. A load covers 256 bytes, so the one 256
        // bytes before row 10 ends exactly where the row starts and does not count, while the one
        // at byte 600 of row 19 shares that row's last 40 bytes.
        bool samples;
    } const cases[] = {
        {"inside", 0x100000 + 12 * rowBytes, true},
        {"just before", 0x100000 + 10 * rowBytes - 64 * 4, false},
        {"last drawn row", 0x100000 + 19 * rowBytes + 600, true},
        {"after", 0x100000 + 20 * rowBytes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each load, since a flag raised by an earlier case would otherwise still
        // be set.
        rdp().colorImage.changed = false;
        rdp().setTextureImage(0, 2, 32, c.address);
        rdp().setTile(0, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
        // Four rows of 32 texels: 64 bytes each at an image stride of 64.
        rdp().loadTile(0, 0, 0, 31 * 4, 3 * 4);
        EXPECT_EQ(rdp().colorImage.changed, c.samples);
    }

    // The depth image is checked when the pair writes depth.
    rdp().colorImage.changed = false;
    pair().depthImage.address = 0x200000;
    pair().depthWrite = 1;
    pair().drawDepthRect = Orva::FixedRect(0, 0, 1280, 40);
    // Row 5 lies within the drawn depth rows 0 to 9 and far from the colour image, so the depth
    // flag alone may rise.
    rdp().setTextureImage(0, 2, 32, 0x200000 + 5 * rowBytes);
    rdp().loadBlock(0, 0, 0, 31, 0);
    EXPECT_TRUE(rdp().depthImage.changed);
    EXPECT_FALSE(rdp().colorImage.changed);
}

// Every load from a framebuffer makes a tile copy: a list loading from one in
// a loop would make one GPU copy per load. A frame makes up to its cap, warns
// once, and tracks the loads after it as loads from RDRAM; the next frame may
// make copies again.
TEST_F(RDPTMEMTest, TileCopiesStopAtTheFramesCapWithOneWarning) {
    Orva::FramebufferManager& manager = state->framebufferManager;
    constexpr uint32_t kImage = 0x100000, kRowBytes = 640;
    const uint32_t cap = Orva::FramebufferManager::MaxTileCopiesPerFrame;
    const auto copies = [&] {
        return std::count_if(manager.operations.begin(), manager.operations.end(),
                             [](const auto& op) { return op.type == Orva::FramebufferOperation::Type::TileCopy; });
    };
    // Found by a phrase of the message, so rewording the warning has to be matched here.
    const auto capWarnings = [&] {
        return std::count_if(workload().commandWarnings.begin(), workload().commandWarnings.end(),
                             [](const Orva::CommandWarning& w) {
                                 return w.message.find("the most one frame may make") != std::string::npos;
                             });
    };
    // The second pass shows that both the count of copies and the single warning start afresh with
    // a new frame.
    for (uint32_t frame = 0; frame < 2; frame++) {
        SCOPED_TRACE(frame);
        // Resets the manager's copy count for the new frame. The operation and warning lists are
        // emptied as well, because the counts below are taken over the whole lists.
        manager.clearUsedTileCopies();
        manager.operations.clear();
        workload().commandWarnings.clear();
        // Creates the framebuffer the loads read from; without one at this address they would be
        // plain loads from RDRAM.
        manager.get(kImage, 2, 320, 240);
        // Distinct four-row tiles of 16 texels: each one a copy of its own.
        for (uint32_t k = 0; k < cap + 50; k++) {
            // Each step moves one texel right, and every 150 steps four rows down: k = 151 starts
            // at 4 * 640 + 2 = 2562. The furthest tile ends at texel 165 of 320, so none runs into
            // the next row.
            rdp().setTextureImage(0, 2, 320, kImage + (k / 150) * kRowBytes * 4 + (k % 150) * 2);
            rdp().setTile(0, 0, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0);
            rdp().loadTile(0, 0, 0, 15 * 4, 3 * 4);
        }
        EXPECT_EQ(copies(), cap);
        EXPECT_EQ(capWarnings(), 1);
        EXPECT_EQ(manager.tileCopiesMade(), cap);
    }
}

// The loads replayed in order, byte by byte, each byte checked against the
// end of RDRAM: what a replay must leave in TMEM, whatever way it takes.
class ByteLoop {
public:
    // The pointers are borrowed, and tmem must have room for 4096 bytes, as destinations are
    // masked to 0xFFF.
    ByteLoop(const uint8_t* rdram, size_t size, uint8_t* tmem) : rdram(rdram), size(size), tmem(tmem) {}

    // Expects an operation the commands would record: the counts are unsigned, so an lrs before
    // uls would wrap to a huge number. Blocks take the counter-driven path; tiles and palettes
    // share the row loop.
    void replay(const LoadOperation& op) {
        const Orva::LoadTile& t = op.tile;
        const Orva::LoadTexture& image = op.texture;
        const bool rgba32 = t.fmt == 0 && t.siz == 3;
        // Bytes per image row. A 4-bit image one texel wide gives (1 << 0) >> 1 = 0, so all its
        // rows read the same source bytes.
        const uint64_t R = (uint64_t(image.width) << image.siz) >> 1;
        if (op.type == LoadOperation::Type::Block) {
            // A word holds 1 << (4 - siz) texels: at siz 2, lrs 2047 gives (2047 >> 2) + 1 = 512
            // words.
            const uint32_t W = ((uint32_t(t.lrs) - t.uls) >> (4 - t.siz)) + 1;
            uint64_t S = uint64_t(image.address) + t.ult * R + ((uint64_t(t.uls) << image.siz) >> 1);
            // A 32-bit RGBA load addresses one 2 KB half and moves 4 bytes per source word,
            // because the other 4 bytes go to the same place in the upper half.
            const uint32_t mask = rgba32 ? 0x7FF : 0xFFF, step = rgba32 ? 4 : 8, L = uint32_t(t.line) * 8;
            uint32_t D = (uint32_t(t.tmem) * 8) & mask, x = 0, counter = 0;
            for (uint32_t word = 0; word < W; word++, S += 8) {
                // The word is written with the swap and address from before this addition takes
                // effect; a wrap changes only the words after it.
                counter += t.lrt;
                unit(S, D, x, rgba32, false);
                bool advanced = false;
                // A dxt above 0x800 can wrap more than once per word, and each wrap advances a
                // line and toggles the swap.
                while (counter > 0x7FF) {
                    D = (D + L) & mask;
                    x ^= 4;
                    counter -= 0x800;
                    advanced = true;
                }
                if (advanced) counter &= 0x7FF;
                D = (D + step) & mask;
            }
            return;
        }
        const uint32_t s0 = t.uls / 4, u0 = t.ult / 4, s1 = t.lrs / 4, u1 = t.lrt / 4;
        const bool entries = op.type == LoadOperation::Type::TLUT;
        const uint32_t units = entries ? s1 - s0 + 1 : ((s1 - s0) >> (4 - t.siz)) + 1;
        // A palette row advances four times as far as a tile row, matching the fourfold repetition
        // of each entry.
        const uint32_t rowStep = uint32_t(t.line) * (entries ? 32 : 8);
        const uint32_t mask = rgba32 ? 0x7FF : 0xFFF, step = rgba32 ? 4 : 8;
        // For the tile at address 0x10002 with width 64, siz 2, uls 4 and ult 8, this is 0x10002 +
        // 2 * 128 + 2 = 0x10104.
        uint64_t source = uint64_t(image.address) + u0 * R + ((uint64_t(s0) << image.siz) >> 1);
        uint32_t D = (uint32_t(t.tmem) * 8) & mask, x = 0;
        // The swap starts off at the first loaded row, whatever its number, and toggles per row.
        // Masking the address wraps it: word 0x1F0 is byte 3968, and a 128-byte step leads back to
        // 0.
        for (uint32_t row = u0; row <= u1; row++, x ^= 4, D = (D + rowStep) & mask, source += R) {
            uint32_t d = D;
            uint64_t s = source;
            for (uint32_t k = 0; k < units; k++, d = (d + step) & mask, s += entries ? 2 : 8) {
                unit(s, d, x, rgba32, entries);
            }
        }
    }

private:
    // Writes the bytes of one source word or one palette entry. The swap is applied after adding
    // i, so it exchanges 4-byte halves without moving the unit.
    void unit(uint64_t source, uint32_t d, uint32_t swap, bool rgba32, bool entry) {
        static constexpr uint32_t kLow[4] = {0, 1, 4, 5}, kHigh[4] = {2, 3, 6, 7};
        const auto put = [&](uint32_t to, uint32_t from) {
            // Bytes within each 32-bit word of this array are stored in reverse, so address a is
            // read at a ^ 3. The bound is tested per byte on the address before the XOR, which
            // stays in the same group of four.
            if (source + from < size) tmem[to] = rdram[(source + from) ^ 3];
        };
        for (uint32_t i = 0; i < (rgba32 ? 4u : 8u); i++) {
            if (rgba32) {
                const uint32_t at = (swap ^ (d + i)) & 0x7FF;
                // For a palette entry i & 1 alternates between its two bytes, which repeats the
                // entry across the unit.
                put(at, entry ? (i & 1) : kLow[i]);
                put(at | 0x800, entry ? (i & 1) : kHigh[i]);
            } else {
                put((swap ^ (d + i)) & 0xFFF, entry ? (i & 1) : i);
            }
        }
    }

    const uint8_t* rdram;
    size_t size;
    uint8_t* tmem;
};

// Tall, wide, overlapping and wrapping loads, and loads across the end of
// RDRAM: the replay leaves TMEM as the byte loop does, and its work is
// bounded by TMEM's 512 words (plus one unit per row at the end of RDRAM),
// not by the load.
TEST_F(RDPTMEMTest, ReplayedLoadsLeaveTMEMAsTheByteLoopAndTheirWorkIsBoundedByTMEM) {
    const uint32_t end = uint32_t(rdram.size());
    // Multiplying by an odd constant is one-to-one in 32 bits, so each word of RDRAM gets its own
    // value and a copy from a wrong word shows up.
    for (uint32_t i = 0; i < end; i += 4) rdram.write32(i, i * 2654435761u);
    struct Case {
        const char* name;
        LoadOperation::Type type;
        uint8_t fmt, siz;
        uint16_t width;  // of the texture image
        uint32_t address;
        uint16_t line, tmem;
        uint16_t uls, ult, lrs, lrt;  // lrt: dxt for a block
    } const cases[] = {
        {"ordinary tile", LoadOperation::Type::Tile, 0, 2, 32, 0x10000, 8, 0, 0, 0, 31 * 4, 31 * 4},
        {"tile at an offset that wraps", LoadOperation::Type::Tile, 0, 2, 64, 0x10002, 16, 0x1F0, 4, 8, 63 * 4, 40 * 4},
        {"tall tile with a line of 0", LoadOperation::Type::Tile, 0, 2, 1024, 0x10000, 0, 0, 0, 0, 1023 * 4, 1023 * 4},
        {"tall tile with a line of 1", LoadOperation::Type::Tile, 0, 2, 256, 0x10000, 1, 3, 0, 0, 255 * 4, 1023 * 4},
        {"tile taller than TMEM", LoadOperation::Type::Tile, 2, 1, 128, 0x20000, 16, 0, 0, 0, 127 * 4, 300 * 4},
        {"widest 32-bit tile", LoadOperation::Type::Tile, 3, 3, 1024, 0x10000, 0, 7, 0, 0, 1023 * 4, 20 * 4},
        {"32-bit RGBA tile", LoadOperation::Type::Tile, 0, 3, 32, 0x30000, 8, 0, 0, 0, 31 * 4, 31 * 4},
        {"32-bit RGBA tile, odd words", LoadOperation::Type::Tile, 0, 3, 40, 0x30000, 3, 5, 0, 0, 4 * 4, 600 * 4},
        {"32-bit RGBA tile, line of 0", LoadOperation::Type::Tile, 0, 3, 1024, 0x30000, 0, 0, 0, 0, 1023 * 4, 1023 * 4},
        {"4-bit tile of rows of no bytes", LoadOperation::Type::Tile, 2, 0, 1, end - 20, 2, 0, 0, 0, 63 * 4, 1023 * 4},
        {"tile across the end of RDRAM", LoadOperation::Type::Tile, 0, 2, 4, end - 300, 5, 0, 0, 0, 255 * 4, 200 * 4},
        {"tile past the end of RDRAM", LoadOperation::Type::Tile, 0, 2, 32, 0xFFFFF0, 8, 0, 0, 0, 31 * 4, 31 * 4},
        {"palette of 16", LoadOperation::Type::TLUT, 0, 0, 16, 0x40000, 0, 256, 0, 0, 15 * 4, 0},
        {"palette of 256", LoadOperation::Type::TLUT, 0, 0, 256, 0x40000, 0, 256, 0, 0, 255 * 4, 0},
        {"palette wider than TMEM", LoadOperation::Type::TLUT, 0, 0, 1024, 0x40000, 0, 100, 0, 0, 1023 * 4, 0},
        {"tall palette with a line of 0", LoadOperation::Type::TLUT, 0, 0, 64, 0x40000, 0, 0, 0, 0, 63 * 4, 1023 * 4},
        {"32-bit RGBA palette rows", LoadOperation::Type::TLUT, 0, 3, 300, 0x40000, 1, 9, 0, 0, 299 * 4, 100 * 4},
        {"palette across the end", LoadOperation::Type::TLUT, 0, 0, 256, end - 100, 0, 256, 0, 0, 255 * 4, 0},
        {"block", LoadOperation::Type::Block, 0, 2, 1, 0x50000, 4, 0, 0, 0, 2047, 0x100},
        {"32-bit RGBA block", LoadOperation::Type::Block, 0, 3, 1, 0x50000, 2, 0, 0, 0, 1023, 0x80},
        {"block across the end", LoadOperation::Type::Block, 0, 2, 1, end - 64, 4, 0, 0, 0, 2047, 0x100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawData().loadOperations.clear();
        rdp().setTextureImage(c.fmt, c.siz, c.width, c.address);
        rdp().setTile(0, c.fmt, c.siz, c.line, c.tmem, 0, 0, 0, 0, 0, 0, 0);
        switch (c.type) {
            case LoadOperation::Type::Tile:
                rdp().loadTile(0, c.uls, c.ult, c.lrs, c.lrt);
                break;
            case LoadOperation::Type::Block:
                rdp().loadBlock(0, c.uls, c.ult, c.lrs, c.lrt);
                break;
            case LoadOperation::Type::TLUT:
                rdp().loadTLUT(0, c.uls, c.ult, c.lrs, c.lrt);
                break;
        }
        // Every row of the table must be a load the commands accept, otherwise there would be
        // nothing to compare.
        ASSERT_EQ(drawData().loadOperations.size(), 1u);
        const LoadOperation op = drawData().loadOperations.back();
        uint8_t expected[Orva::RDP::kTMEMBytes];
        // Both buffers start from the same pattern, so bytes that neither side writes agree and a
        // stray write on one side does not.
        for (uint32_t i = 0; i < sizeof(expected); i++) expected[i] = uint8_t(i * 7 + 3);
        ByteLoop(state->rdram, state->rdramSize, expected).replay(op);

        for (uint32_t i = 0; i < sizeof(expected); i++) rdp().TMEM[i] = uint8_t(i * 7 + 3);
        // The counter runs on across replays, so the work of this one is the difference.
        const uint64_t before = rdp().tmemUnitsReplayed;
        switch (op.type) {
            case LoadOperation::Type::Tile:
                rdp().loadTileOperation(op.tile, op.texture, false);
                break;
            case LoadOperation::Type::Block:
                rdp().loadBlockOperation(op.tile, op.texture, false);
                break;
            case LoadOperation::Type::TLUT:
                rdp().loadTLUTOperation(op.tile, op.texture, false);
                break;
        }
        for (uint32_t i = 0; i < sizeof(expected); i++) ASSERT_EQ(rdp().TMEM[i], expected[i]) << "byte " << i;
        // A block's lrt holds dxt, so no row count can be derived from it. For the tall tile with
        // a line of 0, a plain loop would do 1024 * 256 = 262144 units; the bound allows 512 +
        // 1024 = 1536.
        if (op.type != LoadOperation::Type::Block) {
            const uint64_t rows = op.tile.lrt / 4 - op.tile.ult / 4 + 1;
            EXPECT_LE(rdp().tmemUnitsReplayed - before, 512 + rows);
        }
    }
}

}  // namespace
}  // namespace zadove::test
