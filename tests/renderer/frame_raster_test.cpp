// Whole frames of the raster side: raw RDP lists cut between tasks, TMEM
// after each kind of load, rectangles, the 2D sprite microcode's matrix and
// backgrounds, and the extended commands taking over a family's byte.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "frame_fixture.h"
#include "orva_gbi_extended.h"
#include "orva_gbi_s2dex.h"
#include "rdp_fixture.h"
#include "zadove_test/extended_commands.h"
#include "zadove_test/s2dex_commands.h"

namespace zadove::test {
namespace {

using Orva::LoadOperation;

// A distinct byte for every row and column of a source image.
uint8_t texel(uint32_t row, uint32_t column) { return uint8_t(row * 131 + column * 7 + 5); }

// Rows lie end to end, rowBytes apart. Byte values wrap at 256: row 1, column 2 holds 131 + 14 + 5
// = 150, and row 2, column 0 holds 267 - 256 = 11.
void writeImage(ConsoleImage& rdram, uint32_t address, uint32_t rows, uint32_t rowBytes) {
    for (uint32_t r = 0; r < rows; r++)
        for (uint32_t c = 0; c < rowBytes; c++) rdram.write8(address + r * rowBytes + c, texel(r, c));
}

// Loads are recorded while a list runs, and replayLoads then applies them to TMEM; a draw still
// being gathered enters the workload when lastCall flushes the state.
class RasterFrameTest : public FrameTest {
protected:
    // The loads a frame recorded, replayed in order into a cleared TMEM as
    // the frame's end replays them.
    void replayLoads() {
        // The tests compare all 4096 bytes with an array that starts zeroed. Without this, bytes
        // left by an earlier case could pass for the current load's work.
        std::memset(rdp().TMEM, 0, sizeof(rdp().TMEM));
        // The order matters, since a later load may write over the bytes of an earlier one. Tile
        // and texture come from the operation itself, not from the tiles as the list left them.
        for (const LoadOperation& op : drawData().loadOperations) {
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
    }

    // Flushing first closes the draw still being gathered, which would otherwise be absent from
    // the list. The local vector holds pointers, so the reference handed back is to the call
    // itself and outlives the vector.
    const Orva::GameCall& lastCall() {
        state->flush();
        const std::vector<const Orva::GameCall*> calls = gameCalls(workload());
        EXPECT_FALSE(calls.empty());
        return *calls.back();
    }
};

// Edges are in 10.2 fixed point, quarters of a pixel, so 67 means 16.75. EXPECT does not stop at
// the first wrong edge; the line reported lies in here, and a caller's SCOPED_TRACE tells which
// case it was.
void expectRect(const Orva::FixedRect& r, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    EXPECT_EQ(r.ulx, ulx);
    EXPECT_EQ(r.uly, uly);
    EXPECT_EQ(r.lrx, lrx);
    EXPECT_EQ(r.lry, lry);
}

// The same list runs before and after state->setup. The first run must leave no draw call and the
// second exactly one, so the early run has no late effect either.
TEST_F(RasterFrameTest, RawListsRunOnceTheStateIsSetUp) {
    DisplayListBuilder b(rdram, 0x4000);
    gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 256, kColorImage);
    gDPSetOtherMode(b, rdp::G_CYC_FILL, 0);
    gDPFillRectangle(b, 0, 0, 16, 16);
    interpreter.processRDPLists(0x4000, at(0x4000), at(b.here()));
    state->flush();
    EXPECT_TRUE(gameCalls(workload()).empty());

    state->setup(state->ext);
    interpreter.processRDPLists(0x4000, at(0x4000), at(b.here()));
    state->flush();
    ASSERT_EQ(gameCalls(workload()).size(), 1u);
    // 16 pixels are 64 quarter pixels, and a fill cycle includes the lower-right pixel by setting
    // the two low bits: 64 | 3 = 67.
    expectRect(gameCalls(workload())[0]->callDesc.rect, 0, 0, 67, 67);
}

// A command may begin in one list and end in the next, so its first part has to be kept until the
// rest arrives. The vertices of the uncut list are the reference for those of each cut.
TEST_F(RasterFrameTest, ARawTriangleCutBetweenTwoListsDrawsAsIfWhole) {
    state->setup(state->ext);
    DisplayListBuilder b(rdram, 0x4000);
    gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 256, kColorImage);
    // With shade, texture and depth the command takes 32 + 64 + 64 + 16 = 176 bytes, or 22 words
    // of 8, so the cuts below, after 1, 11 and 21 words, fall inside it.
    const uint32_t triangle = rdpTriangle(b, shadedTexturedDepthTriangle());
    gDPPipeSync(b);
    const uint32_t end = b.here();

    // The RDP vertices the list appends: positions, texture coordinates and
    // colours.
    using Arrays = std::array<std::vector<float>, 3>;
    // Runs the list in pieces that end at the given ascending addresses and returns what this run
    // appended. The frame's arrays grow from run to run, so their earlier sizes mark where the new
    // part begins. Without cuts, the end address alone makes one whole list.
    const auto run = [&](std::vector<uint32_t> cuts) {
        const Arrays before = {drawData().rdpPositions, drawData().rdpTexcoords, drawData().rdpColors};
        cuts.push_back(end);
        uint32_t start = 0x4000;
        for (uint32_t cut : cuts) {
            interpreter.processRDPLists(start, at(start), at(cut));
            start = cut;
        }
        Arrays added;
        const Arrays after = {drawData().rdpPositions, drawData().rdpTexcoords, drawData().rdpColors};
        for (size_t i = 0; i < 3; i++) added[i].assign(after[i].begin() + ptrdiff_t(before[i].size()), after[i].end());
        return added;
    };
    const Arrays whole = run({});
    // Three vertices of four floats. Without this check, empty results would equal each other and
    // the cuts would prove nothing.
    ASSERT_EQ(whole[0].size(), 3u * 4u);
    for (const uint32_t words : {1u, 11u, 21u}) {
        SCOPED_TRACE(words);
        EXPECT_EQ(run({triangle + 8 * words}), whole);
        // The count of bytes still awaited must be back at zero, or the start of the next list
        // would be taken for the rest of this triangle.
        EXPECT_EQ(rdp().pendingCommandMissingBytes, 0u);
    }
    // Cut twice, once inside the first command.
    EXPECT_EQ(run({0x4004 + 4, triangle + 8 * 3, triangle + 8 * 19}), whole);
}

// Each case pairs a list holding one load with a function that fills in the expected TMEM. The
// whole of TMEM is compared, so a byte written to a wrong place fails as well as a missing one.
TEST_F(RasterFrameTest, TMEMHoldsWhatEachKindOfLoadWrites) {
    constexpr uint32_t kImage = 0x30000;
    struct Case {
        const char* name;
        std::function<void(ConsoleImage&, DisplayListBuilder&)> list;
        std::function<void(std::array<uint8_t, 4096>&)> expected;
    };
    // Row r of a tile load goes to r × line words on, wrapping at the end of
    // TMEM; odd rows have their 32-bit halves swapped.
    const auto tileRows = [](uint32_t rows, uint32_t rowBytes) {
        return [=](std::array<uint8_t, 4096>& tmem) {
            // Rows go in ascending order, so where they wrap the later one stays. With 64 bytes a
            // row, row 1 starts at 64 ^ 4 = 68 and row 64 at 4096 & 0xFFF = 0, over row 0.
            for (uint32_t r = 0; r < rows; r++)
                for (uint32_t c = 0; c < rowBytes; c++)
                    tmem[((r * rowBytes + c) & 0xFFF) ^ ((r & 1) ? 4 : 0)] = texel(r, c);
        };
    };
    const auto loadTile16 = [](uint32_t rows) {
        return [=](ConsoleImage& image, DisplayListBuilder& b) {
            // The image is written when the case runs, not when the table is built, because the
            // cases share kImage and would overwrite one another's source.
            writeImage(image, kImage, rows, 64);
            gDPSetTextureImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 32, kImage);
            gDPSetTile(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            gDPLoadTile(b, 0, 0, 0, 31 * 4, (rows - 1) * 4);
        };
    };
    const std::vector<Case> cases = {
        {"odd rows swapped", loadTile16(4), tileRows(4, 64)},
        // 80 rows of 64 bytes overrun TMEM: the last 16 land on the first.
        {"rows past the end skipped", loadTile16(80), tileRows(80, 64)},
        {"block with its line counter",
         [](ConsoleImage& image, DisplayListBuilder& b) {
             writeImage(image, kImage, 1, 64);
             gDPSetTextureImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 1, kImage);
             gDPSetTile(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0);
             // A line of one word: every word after the first swaps.
             gDPLoadBlock(b, 7, 0, 0, 31, 0x800);
         },
         [](std::array<uint8_t, 4096>& tmem) {
             // Odd words have their halves swapped and even words do not: source byte 8 goes to 8
             // ^ 4 = 12 and byte 12 to 8, while byte 16 stays at 16.
             for (uint32_t i = 0; i < 64; i++) tmem[i ^ (((i / 8) & 1) ? 4 : 0)] = texel(0, i);
         }},
        {"32-bit texels split over the halves",
         [](ConsoleImage& image, DisplayListBuilder& b) {
             writeImage(image, kImage, 2, 8);
             gDPSetTextureImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_32b, 2, kImage);
             // The tile's address of 16 counts words, so the data begins at byte 128. A row of two
             // texels takes 4 bytes in each half, and the line of one word leaves 4 more
             // untouched.
             gDPSetTile(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_32b, 1, 16, 0, 0, 0, 0, 0, 0, 0, 0);
             gDPLoadTile(b, 0, 0, 0, 1 * 4, 1 * 4);
         },
         [](std::array<uint8_t, 4096>& tmem) {
             // Red and green of each texel in the lower half, blue and alpha
             // at the same place in the upper half; rows a line apart.
             for (uint32_t r = 0; r < 2; r++)
                 for (uint32_t x = 0; x < 2; x++)
                     for (uint32_t k = 0; k < 2; k++) {
                         // For row 1, texel 1, red goes to (128 + 8 + 2) ^ 4 = 142 and blue to 142
                         // + 2048 = 2190.
                         const uint32_t at = (128 + 8 * r + 2 * x + k) ^ ((r & 1) ? 4 : 0);
                         tmem[at] = texel(r, 4 * x + k);
                         tmem[at | 0x800] = texel(r, 4 * x + 2 + k);
                     }
         }},
        {"palette entries repeated over a word",
         [](ConsoleImage& image, DisplayListBuilder& b) {
             writeImage(image, kImage, 1, 32);
             gDPSetTextureImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 1, kImage);
             // Word 256 is byte 2048, the start of the upper half, where palettes lie. The load
             // below gives the last index, so 15 means 16 entries of two bytes, the 32 bytes
             // written above.
             gDPSetTile(b, 0, 0, 0, 256, 7, 0, 0, 0, 0, 0, 0, 0);
             gDPLoadTLUTCmd(b, 7, 15);
         },
         [](std::array<uint8_t, 4096>& tmem) {
             for (uint32_t k = 0; k < 16; k++)
                 for (uint32_t i = 0; i < 4; i++) {
                     tmem[2048 + 8 * k + 2 * i] = texel(0, 2 * k);
                     tmem[2048 + 8 * k + 2 * i + 1] = texel(0, 2 * k + 1);
                 }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the frame of the case before, so that loadOperations holds this case's load alone;
        // the count of one checked below relies on it.
        state->fullSync();
        DisplayListBuilder b(rdram, kListAddress);
        c.list(rdram, b);
        f3dex2::gSPEndDisplayList(b);
        run(kListAddress);
        ASSERT_EQ(drawData().loadOperations.size(), 1u);
        replayLoads();
        std::array<uint8_t, 4096> expected{};
        c.expected(expected);
        for (uint32_t i = 0; i < expected.size(); i++) ASSERT_EQ(rdp().TMEM[i], expected[i]) << "TMEM byte " << i;
    }
}

// In fill and copy cycles the two low bits of an edge are cleared at the upper left and set at the
// lower right: 41 becomes 40, 82 becomes 80, 121 becomes 123 and 160 becomes 163. One-cycle edges
// pass unchanged.
TEST_F(RasterFrameTest, RectanglesKeepOrDropTheirFractionsByCycleType) {
    struct Case {
        const char* name;
        uint32_t cycle;
        bool textured;
        uint32_t ulx, uly, lrx, lry;  // 10.2
        // The texture step per pixel, with 0x400 for one texel. In a copy cycle 0x1000 stands for
        // four texels and is recorded as 0x400.
        int16_t dsdx;
        Orva::FixedRect expected;
        int16_t expectedDsdx;
    } const cases[] = {
        {"fill, one cycle", rdp::G_CYC_1CYCLE, false, 41, 82, 121, 163, 0, {41, 82, 121, 163}, 0},
        // Fill and copy cycles drop the upper-left fraction and include the
        // lower-right pixel.
        {"fill, fill cycle", rdp::G_CYC_FILL, false, 41, 82, 121, 160, 0, {40, 80, 123, 163}, 0},
        {"fill, copy cycle", rdp::G_CYC_COPY, false, 41, 82, 121, 160, 0, {40, 80, 123, 163}, 0},
        {"texture, one cycle", rdp::G_CYC_1CYCLE, true, 41, 2, 81, 42, 0x400, {41, 2, 81, 42}, 0x400},
        // Copy cycles step four texels per pixel.
        {"texture, copy cycle", rdp::G_CYC_COPY, true, 41, 2, 81, 42, 0x1000, {40, 0, 83, 43}, 0x400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->fullSync();
        DisplayListBuilder b(rdram, kListAddress);
        beginFrame(b);
        gDPSetOtherMode(b, c.cycle, 0);
        if (c.textured) {
            gSPTextureRectangle(b, c.ulx, c.uly, c.lrx, c.lry, 0, 0, 0, c.dsdx, 0x400);
        } else {
            // gDPFillRectangle takes whole pixels, so edges with fractions need the command words
            // themselves: the lower-right corner in the first, the upper-left in the second.
            b.command(rdpCommandByte(rdp::G_FILLRECT) | field(c.lrx, 12, 12) | field(c.lry, 0, 12),
                      field(c.ulx, 12, 12) | field(c.uly, 0, 12));
        }
        f3dex2::gSPEndDisplayList(b);
        run(kListAddress);
        const Orva::GameCall& call = lastCall();
        expectRect(call.callDesc.rect, c.expected.ulx, c.expected.uly, c.expected.lrx, c.expected.lry);
        EXPECT_EQ(call.callDesc.rectDsdx, c.expectedDsdx);
        EXPECT_EQ(call.callDesc.textureOn, c.textured ? 1 : 0);
    }
    // The one-cycle texture rectangle starts on a half pixel: its first row
    // samples one step (a texel) further down; ten pixels across, ten down.
    const std::vector<float> expected = {0, 1, 10, 1, 0, 11, 10, 11, 10, 1, 0, 11};
    state->fullSync();
    DisplayListBuilder b(rdram, kListAddress);
    gDPSetOtherMode(b, rdp::G_CYC_1CYCLE, 0);
    gSPTextureRectangle(b, 41, 2, 81, 42, 0, 0, 0, 0x400, 0x400);
    f3dex2::gSPEndDisplayList(b);
    run(kListAddress);
    // Six (s, t) pairs, two triangles. Each span is 40 quarter pixels, 10 pixels at one texel a
    // pixel, so s runs from 0 to 10 and t from 1 to 11.
    EXPECT_EQ(drawData().rdpTexcoords, expected);
}

// While the extended commands are on, their byte no longer sets the prim colour. The two values
// serve as probes: a colour that arrives shows the family's command in force, an aspect that
// arrives the extended one.
TEST_F(RasterFrameTest, TheExtendedByteHidesTheFamilysOwnCommandUntilDisabled) {
    constexpr uint8_t kNoOp = 0xE0;  // the F3DEX2 no-op byte carries the controls
    constexpr uint8_t kByte = rdp::G_SETPRIMCOLOR;
    const auto primColor = [this] {
        const Orva::RDP& r = rdp();
        return r.primColorStack[r.stackSize[Orva::RDP::PrimColorStack] - 1];
    };
    DisplayListBuilder b(rdram, kListAddress);
    gExtEnable(b, kNoOp, kByte);
    // The prim colour command's first word reads as extended command 0, a
    // no-op; the next one sets the rectangle aspect.
    gDPSetPrimColor(b, 0, 0, 255, 0, 0, 255);
    gExtCommand(b, kByte, ExtendedCommand::SetRectAspect, 2);
    gExtDisable(b, kNoOp);
    gDPSetPrimColor(b, 0, 0, 0, 255, 0, 255);
    gExtEnable(b, kNoOp, kByte);
    // The full sync comes while the extended commands are on. Were they still on afterwards, the
    // blue below would be read as a no-op and z would not become 1.
    gDPFullSync(b);
    // The frame's end switched the extended commands off.
    gDPSetPrimColor(b, 0, 0, 0, 0, 255, 255);
    f3dex2::gSPEndDisplayList(b);

    testing::internal::CaptureStdout();
    run(kListAddress);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(interpreter.extendedOpcode, 0);
    EXPECT_EQ(primColor().z, 1.0f);
    EXPECT_EQ(primColor().x, 0.0f);
    // Set before the frame's end, and cleared by it with the other extended
    // state.
    EXPECT_EQ(rdp().rectAspect, 0);

    // Neither a disable nor a full sync follows, so the aspect stays at 2; this shows that the
    // command works and that the 0 above came from the frame's end. Red is swallowed, and x keeps
    // the 0 that blue left there.
    DisplayListBuilder again(rdram, 0x8000);
    gExtEnable(again, kNoOp, kByte);
    gExtCommand(again, kByte, ExtendedCommand::SetRectAspect, 2);
    gDPSetPrimColor(again, 0, 0, 255, 0, 0, 255);
    f3dex2::gSPEndDisplayList(again);
    run(0x8000);
    EXPECT_EQ(rdp().rectAspect, 2);
    EXPECT_EQ(primColor().x, 0.0f);
}

// The 2D sprite microcode: records in segment 0, from 0x20000 on.
class SpriteFrameTest : public RasterFrameTest {
protected:
    SpriteFrameTest() { use(Orva::GBIFamily::S2DEX, &Orva::GBI_S2DEX::setup); }

    void beginSpriteFrame(DisplayListBuilder& b) {
        f3d::gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 320, kColorImage);
        gDPSetScissor(b, 0, 0, 0, 320, 240);
    }

    // The slots are 0x40 bytes apart, so a longer record would run into the next one.
    static constexpr uint32_t kMatrix = 0x20000, kSubMatrix = 0x20040, kSprite = 0x20080, kBackground = 0x200C0;
};

// The first rectangle shows that the two bad transfers left the matrix as it was, and the second
// that a valid sub-matrix sent after them still takes effect.
TEST_F(SpriteFrameTest, MatrixTransfersOutsideTheMatrixAreIgnored) {
    writeObjMtx(rdram, kMatrix, ObjMtxRecord{0x10000, 0, 0, 0x10000, 40, 80, 0x400, 0x400});
    // A sub-matrix record: X, Y and the base scales.
    rdram.write16(kSubMatrix + 0, 100);
    rdram.write16(kSubMatrix + 2, 120);
    rdram.write16(kSubMatrix + 4, 0x400);
    rdram.write16(kSubMatrix + 6, 0x400);
    // 16 pixels by 8 at the object's origin.
    writeObjSprite(rdram, kSprite, ObjSpriteRecord{0, 0x400, 16 * 32, 0, 0x400, 8 * 32, 4, 0, 0, 2, 0, 0});

    DisplayListBuilder b(rdram, kListAddress);
    beginSpriteFrame(b);
    s2dex::gSPObjMatrix(b, kMatrix);
    // The matrix is 24 bytes, four 32-bit and four 16-bit values. Eight bytes at offset 24 start
    // right behind it, and 25 bytes at offset 0 end one byte past it, so both limits are met
    // exactly.
    s2dex::gSPObjMoveMem(b, kSubMatrix, 8, 24);  // past the matrix
    s2dex::gSPObjMoveMem(b, kSubMatrix, 25, 0);  // longer than the matrix
    s2dex::gSPObjRectangleR(b, kSprite);
    s2dex::gSPObjSubMatrix(b, kSubMatrix);
    s2dex::gSPObjRectangleR(b, kSprite);
    s2dex::gSPEndDisplayList(b);
    run(kListAddress);
    state->flush();

    const std::vector<const Orva::GameCall*> calls = gameCalls(workload());
    ASSERT_EQ(calls.size(), 2u);
    expectRect(calls[0]->callDesc.rect, 40, 80, 40 + 64, 80 + 32);
    expectRect(calls[1]->callDesc.rect, 100, 120, 100 + 64, 120 + 32);
}

TEST_F(SpriteFrameTest, ABackgroundCopyIsDrawnInStripsOfItsTMEMHeight) {
    // 64 by 10 pixels, four rows to a strip: strips at rows 0, 4 and 8, the
    // last one two rows high.
    ObjBgRecord bg;
    // Sizes and positions are in quarter pixels, so a tmemH of 16 is four rows. tmemW counts
    // 8-byte words: 64 texels of 2 bytes make 16.
    bg.imageW = 64 * 4;
    bg.imageH = 10 * 4;
    bg.frameX = 8 * 4;
    bg.frameY = 16 * 4;
    bg.frameW = 64 * 4;
    bg.frameH = 10 * 4;
    bg.imagePtr = 0x30000;
    bg.imageFmt = rdp::G_IM_FMT_RGBA;
    bg.imageSiz = rdp::G_IM_SIZ_16b;
    bg.tmemW = 16;
    bg.tmemH = 4 * 4;
    writeObjBg(rdram, kBackground, bg);
    DisplayListBuilder b(rdram, kListAddress);
    beginSpriteFrame(b);
    s2dex::gSPBgRectCopy(b, kBackground);
    s2dex::gSPEndDisplayList(b);
    run(kListAddress);
    state->flush();

    // Both ends are inclusive, so four rows span 12 quarters. The second strip loads rows 4 to 7,
    // 16 to 28, and draws from 64 + 16 = 80 to 92.
    struct Strip {
        uint16_t ult, lrt;  // of the load, 10.2
        int32_t uly, lry;   // of the rectangle, 10.2
    } const strips[] = {{0, 12, 64, 76}, {16, 28, 80, 92}, {32, 36, 96, 100}};
    const std::vector<const Orva::GameCall*> calls = gameCalls(workload());
    ASSERT_EQ(calls.size(), 3u);
    ASSERT_EQ(drawData().loadOperations.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const LoadOperation& load = drawData().loadOperations[i];
        EXPECT_EQ(load.type, LoadOperation::Type::Tile);
        EXPECT_EQ(load.commandTile, 7);
        EXPECT_EQ(load.commandUlt, strips[i].ult);
        EXPECT_EQ(load.commandLrt, strips[i].lrt);
        EXPECT_EQ(load.commandLrs, 64 * 4 - 4);
        expectRect(calls[i]->callDesc.rect, 32, strips[i].uly, 32 + 64 * 4 - 4, strips[i].lry);
        // Each strip is drawn with the loads made for it.
        EXPECT_EQ(calls[i]->callDesc.loadOperationCount, 1u);
        EXPECT_EQ(calls[i]->callDesc.loadOperationStart, i);
    }
    EXPECT_EQ(drawData().loadOperations[0].texture.address, 0x30000u);
    EXPECT_EQ(drawData().loadOperations[0].texture.width, 64);
}

// The scale divides the size, so a larger one draws a smaller sprite: 16 texels at 0x800 (2.0) are
// 8 pixels, or 32 quarters. The matrix then multiplies position and size and adds its origin: 32 *
// 2 = 64 when it doubles, 32 + 40 = 72 when it moves.
TEST_F(SpriteFrameTest, SpritesArePlacedByTheirScalesAndTheMatrix) {
    // 16 by 8 pixels at (8, 4); positions in 10.2.
    const ObjSpriteRecord sprite{8 * 4, 0x400, 16 * 32, 4 * 4, 0x400, 8 * 32, 4, 0, 0, 2, 0, 0};
    struct Case {
        const char* name;
        ObjMtxRecord matrix;
        uint16_t scaleW, scaleH;  // u5.10
        Orva::FixedRect expected;
    } const cases[] = {
        {"identity, unit scales: one pixel to a texel", {}, 0x400, 0x400, {32, 16, 32 + 64, 16 + 32}},
        {"scale 2 across, 0.5 down", {}, 0x800, 0x200, {32, 16, 32 + 32, 16 + 64}},
        // 64 / 1.5 in 10.2, the fraction dropped.
        {"scale 1.5 across", {}, 0x600, 0x400, {32, 16, 32 + 42, 16 + 32}},
        {"moved by the matrix",
         {0x10000, 0, 0, 0x10000, 40, 80, 0x400, 0x400},
         0x400,
         0x400,
         {72, 96, 72 + 64, 96 + 32}},
        {"the matrix doubles across and halves down",
         {0x20000, 0, 0, 0x8000, 0, 0, 0x400, 0x400},
         0x400,
         0x400,
         {64, 8, 64 + 128, 8 + 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->fullSync();
        ObjSpriteRecord scaled = sprite;
        scaled.scaleW = c.scaleW;
        scaled.scaleH = c.scaleH;
        writeObjSprite(rdram, kSprite, scaled);
        writeObjMtx(rdram, kMatrix, c.matrix);
        DisplayListBuilder b(rdram, kListAddress);
        beginSpriteFrame(b);
        // Sent in the identity cases too, since a matrix left by an earlier case could still
        // apply, and before the sprite it has to place.
        s2dex::gSPObjMatrix(b, kMatrix);
        s2dex::gSPObjSprite(b, kSprite);
        s2dex::gSPEndDisplayList(b);
        run(kListAddress);
        state->flush();
        const std::vector<const Orva::GameCall*> calls = gameCalls(workload());
        ASSERT_EQ(calls.size(), 1u);
        expectRect(calls[0]->callDesc.rect, c.expected.ulx, c.expected.uly, c.expected.lrx, c.expected.lry);
    }
}

// The rectangle takes its texture coordinates and steps from the half commands behind it. With the
// two bytes swapped, the one found first is not the expected half, and the rectangle must be
// dropped.
TEST_F(SpriteFrameTest, ATextureRectangleNeedsItsFirstHalfCommandBehindIt) {
    for (bool withHalf : {true, false}) {
        SCOPED_TRACE(withHalf);
        state->fullSync();
        DisplayListBuilder b(rdram, kListAddress);
        beginSpriteFrame(b);
        if (withHalf) {
            s2dex::gSPTextureRectangle(b, 40, 8, 120, 48, 0, 0, 0, 0x400, 0x400);
        } else {
            // The half commands in the other order.
            textureRectangle(b, 0xB3, 0xB4, 40, 8, 120, 48, 0, 0, 0, 0x400, 0x400);
        }
        s2dex::gSPEndDisplayList(b);
        run(kListAddress);
        state->flush();
        const std::vector<const Orva::GameCall*> calls = gameCalls(workload());
        ASSERT_EQ(calls.size(), withHalf ? 1u : 0u);
        if (withHalf) expectRect(calls[0]->callDesc.rect, 40, 8, 120, 48);
    }
}

TEST_F(SpriteFrameTest, TextureLoadRecordsBecomeTheirLoadCommands) {
    struct Case {
        const char* name;
        uint32_t type;
        uint16_t size, line;
        LoadOperation::Type expected;
        uint16_t lrs, lrt;
    } const cases[] = {
        {"block of 64 words, one word a row", ObjTxtrRecord::kBlock, 63, 0x800, LoadOperation::Type::Block, 252, 0x800},
        // The size and line fields are one 32-bit value shifted into place:
        // the line's top bits carry into the size.
        {"block whose line carries", ObjTxtrRecord::kBlock, 63, 0x1800, LoadOperation::Type::Block, 253, 0x800},
        {"tile of 16 words by 8 rows", ObjTxtrRecord::kTile, 63, 31, LoadOperation::Type::Tile, 252, 31},
        {"palette of 16 entries", ObjTxtrRecord::kTLUT, 15, 0, LoadOperation::Type::TLUT, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->fullSync();
        // S2DEX skips a load whose status word already holds the record's flag. The case before
        // left that word at 1, so later cases would load nothing without the reset.
        Orva::GBI_S2DEX::reset(state.get());
        ObjTxtrRecord txtr;
        txtr.type = c.type;
        txtr.image = 0x30000;
        txtr.tmem = c.type == ObjTxtrRecord::kTLUT ? 0x100 : 0;
        txtr.size = c.size;
        txtr.line = c.line;
        // A byte offset into the status words, so 4 selects objStatus[1], which holds the flag
        // once the load is done.
        txtr.sid = 4;
        txtr.flag = 1;
        writeObjTxtr(rdram, kSprite, txtr);
        DisplayListBuilder b(rdram, kListAddress);
        beginSpriteFrame(b);
        s2dex::gSPObjLoadTxtr(b, kSprite);
        s2dex::gSPEndDisplayList(b);
        run(kListAddress);
        EXPECT_EQ(rsp().objStatus[1], 1u);
        ASSERT_EQ(drawData().loadOperations.size(), 1u);
        const LoadOperation& load = drawData().loadOperations[0];
        EXPECT_EQ(load.type, c.expected);
        EXPECT_EQ(load.commandTile, 7);
        EXPECT_EQ(load.commandLrs, c.lrs);
        EXPECT_EQ(load.commandLrt, c.lrt);
        EXPECT_EQ(load.texture.address, 0x30000u);
        EXPECT_EQ(load.texture.width, c.size + 1);
    }
}

TEST_F(SpriteFrameTest, ABackgroundCopiedFromAFramebufferIsDrawnWhole) {
    // The image is a framebuffer drawn earlier in the frame: one load and one
    // rectangle stand for it, whatever TMEM layout the record gives its
    // strips.
    constexpr uint32_t kImage = 0x30000;
    // A TMEM height of 0 makes a copy from an ordinary image draw nothing, as the next test shows;
    // here it must draw the same as a height of four rows.
    for (uint16_t tmemH : {uint16_t(4 * 4), uint16_t(0)}) {
        SCOPED_TRACE(tmemH);
        state->fullSync();
        ObjBgRecord bg;
        bg.imageW = bg.frameW = 64 * 4;
        bg.imageH = bg.frameH = 8 * 4;
        bg.frameX = 8 * 4;
        bg.frameY = 16 * 4;
        bg.imagePtr = kImage;
        bg.tmemW = 16;
        bg.tmemH = tmemH;
        writeObjBg(rdram, kBackground, bg);
        DisplayListBuilder b(rdram, kListAddress);
        // The fill has to come first: it makes kImage a framebuffer of this frame, 64 by 8 pixels,
        // before beginSpriteFrame points the colour image back at kColorImage.
        f3d::gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 64, kImage);
        gDPSetScissor(b, 0, 0, 0, 64, 8);
        gDPSetOtherMode(b, rdp::G_CYC_FILL, 0);
        gDPFillRectangle(b, 0, 0, 63, 7);
        beginSpriteFrame(b);
        gDPSetOtherMode(b, rdp::G_CYC_1CYCLE, 0);
        s2dex::gSPBgRectCopy(b, kBackground);
        s2dex::gSPEndDisplayList(b);
        run(kListAddress);
        state->flush();
        ASSERT_EQ(drawData().loadOperations.size(), 1u);
        const LoadOperation& load = drawData().loadOperations[0];
        EXPECT_EQ(load.commandUlt, 0);
        EXPECT_EQ(load.commandLrt, 8 * 4 - 4);
        const std::vector<const Orva::GameCall*> calls = gameCalls(workload());
        ASSERT_FALSE(calls.empty());
        // The fill is a call too, so the copy is looked for at the back. Its eight rows span 8 * 4
        // - 4 = 28 quarters, from 64 to 92.
        expectRect(calls.back()->callDesc.rect, 32, 64, 32 + 64 * 4 - 4, 64 + 8 * 4 - 4);
    }
}

// A scale divides the drawn size and the TMEM height is the step from strip to strip, so a zero in
// either leaves nothing that can be drawn. Neither a call nor a load may result.
TEST_F(SpriteFrameTest, SpritesAndBackgroundsWithoutASizeDrawNothing) {
    struct Case {
        const char* name;
        std::function<void(DisplayListBuilder&)> list;
    };
    ObjBgRecord bg;
    bg.imageW = bg.frameW = 64 * 4;
    bg.imageH = bg.frameH = 8 * 4;
    bg.imagePtr = 0x30000;
    bg.tmemW = 16;
    bg.tmemH = 4 * 4;
    ObjBgRecord flat = bg;
    flat.tmemH = 0;
    ObjBgRecord unscaled = bg;
    unscaled.scaleW = 0;
    const ObjSpriteRecord sprite{0, 0x400, 16 * 32, 0, 0x400, 8 * 32, 4, 0, 0, 2, 0, 0};
    ObjSpriteRecord narrow = sprite, flatSprite = sprite;
    narrow.scaleW = 0;
    flatSprite.scaleH = 0;
    // The lambdas write their records when their case runs, because two cases share the kSprite
    // slot and two the kBackground slot.
    const Case cases[] = {
        {"sprite of width scale 0",
         [&](DisplayListBuilder& b) {
             writeObjSprite(rdram, kSprite, narrow);
             s2dex::gSPObjSprite(b, kSprite);
         }},
        {"rectangle of height scale 0",
         [&](DisplayListBuilder& b) {
             writeObjSprite(rdram, kSprite, flatSprite);
             s2dex::gSPObjRectangle(b, kSprite);
         }},
        {"copied background of TMEM height 0",
         [&](DisplayListBuilder& b) {
             writeObjBg(rdram, kBackground, flat);
             s2dex::gSPBgRectCopy(b, kBackground);
         }},
        {"scaled background of scale 0",
         [&](DisplayListBuilder& b) {
             writeObjScaleBg(rdram, kBackground, unscaled);
             s2dex::gSPBgRect1Cyc(b, kBackground);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->fullSync();
        DisplayListBuilder b(rdram, kListAddress);
        beginSpriteFrame(b);
        c.list(b);
        s2dex::gSPEndDisplayList(b);
        run(kListAddress);
        state->flush();
        EXPECT_TRUE(gameCalls(workload()).empty());
        EXPECT_TRUE(drawData().loadOperations.empty());
    }
    // The same records with their sizes draw.
    state->fullSync();
    writeObjSprite(rdram, kSprite, sprite);
    writeObjBg(rdram, kBackground, bg);
    DisplayListBuilder b(rdram, kListAddress);
    beginSpriteFrame(b);
    s2dex::gSPObjSprite(b, kSprite);
    s2dex::gSPBgRectCopy(b, kBackground);
    s2dex::gSPEndDisplayList(b);
    run(kListAddress);
    state->flush();
    // One sprite and two strips, eight rows at four to a strip, make three. This rules out that
    // the cases above pass because such a frame could not draw at all.
    EXPECT_EQ(gameCalls(workload()).size(), 3u);
}

}  // namespace
}  // namespace zadove::test
