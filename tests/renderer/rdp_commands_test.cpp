// The RDP command decoders: table placement for display lists and raw lists,
// the bit layout of every command, texture rectangles in both forms and raw
// triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "orva_gbi_rdp.h"
#include "rdp_fixture.h"

namespace zadove::test {
namespace {

using Orva::DisplayList;
using Orva::GBI;
using Orva::GBI_RDP;

// Holds one handler table for each encoding, both filled by GBI_RDP::setup, and runs single
// commands from the emulated memory of RDPTest against its state. The tests write commands with a
// DisplayListBuilder, call run and then look at the state, the current draw call or the draw data.
class RDPCommandsTest : public RDPTest {
protected:
    RDPCommandsTest() {
        // The flag selects the encoding: with true the commands sit at 0xC0 plus their raw id,
        // with false at the raw id itself. The rectangles get different handlers, and the
        // triangles are entered for raw lists alone.
        GBI_RDP::setup(&highLevel, true);
        GBI_RDP::setup(&raw, false);
    }

    // Runs the command at address through the table of one encoding; returns
    // how many commands the handler moved the pointer on.
    ptrdiff_t run(const GBI& gbi, uint32_t address) {
        DisplayList* dl = at(address);
        // A raw list uses just the low six bits of the command byte, so the byte 0xE4 selects
        // entry 0x24 there and entry 0xE4 in a display list. The encoding is recognised by the
        // table's address, so gbi must be the fixture's own member and not a copy.
        const uint32_t id = (&gbi == &raw) ? (dl->w0 >> 24) & 0x3F : dl->w0 >> 24;
        DisplayList* const start = dl;
        // An empty entry is reported as a failure, and the check below then keeps the test from
        // calling a null pointer.
        EXPECT_NE(gbi.table[id], nullptr) << std::hex << id;
        // The handler gets the address of the local pointer, so it can step over further words
        // that belong to its command.
        if (gbi.table[id] != nullptr) gbi.table[id](state.get(), &dl);
        // Counted in DisplayList units of 8 bytes. Zero means that the handler left the pointer on
        // the command itself.
        return dl - start;
    }

    GBI highLevel, raw;
};

TEST_F(RDPCommandsTest, SetupPlacesTheHandlersAtTheIdsOfEachEncoding) {
    struct Case {
        uint32_t rawId;
        // These differ for the two rectangle commands, whose operands are laid out differently in
        // each encoding, and are the same for the others.
        Orva::GBIFunction highLevelHandler, rawHandler;
    } const cases[] = {
        {0x24, &GBI_RDP::texrect, &GBI_RDP::texrectLLE},    {0x25, &GBI_RDP::texrectFlip, &GBI_RDP::texrectFlipLLE},
        {0x29, &GBI_RDP::fullSync, &GBI_RDP::fullSync},     {0x2D, &GBI_RDP::setScissor, &GBI_RDP::setScissor},
        {0x30, &GBI_RDP::loadTLUT, &GBI_RDP::loadTLUT},     {0x34, &GBI_RDP::loadTile, &GBI_RDP::loadTile},
        {0x3C, &GBI_RDP::setCombine, &GBI_RDP::setCombine}, {0x3F, &GBI_RDP::setColorImage, &GBI_RDP::setColorImage},
    };
    for (const Case& c : cases) {
        // For example, raw id 0x24 is looked up at 0xE4 in the display list table and at 0x24 in
        // the raw one.
        EXPECT_EQ(highLevel.table[0xC0 + c.rawId], c.highLevelHandler) << std::hex << c.rawId;
        EXPECT_EQ(raw.table[c.rawId], c.rawHandler) << std::hex << c.rawId;
    }
    EXPECT_EQ(highLevel.table[0x00], &GBI_RDP::noOp);
    EXPECT_EQ(raw.table[0x00], &GBI_RDP::noOp);
    // The eight ids are the eight combinations of the shade, texture and depth blocks.
    for (uint32_t id = 0x08; id <= 0x0F; id++) {
        EXPECT_EQ(raw.table[id], &GBI_RDP::tri);
        EXPECT_EQ(highLevel.table[id], nullptr) << "triangles only in raw lists";
    }
    // 0xF1 is 0xC0 + 0x31, so this and the next line look at the same command in both tables.
    EXPECT_EQ(highLevel.table[0xF1], nullptr) << "left to the family tables";
    EXPECT_EQ(raw.table[0x31], nullptr);
    EXPECT_EQ(highLevel.table[0x24], nullptr);
    // Below the first rectangle id, setup leaves everything but the no-op at 0x00 empty, which
    // also shows that the raw ids were not entered in this table.
    for (uint32_t id = 0x01; id < 0xE4; id++) EXPECT_EQ(highLevel.table[id], nullptr) << std::hex << id;
}

struct DecoderCase {
    const char* name;
    // Writes the command or commands of the case at the builder's address.
    std::function<void(DisplayListBuilder&)> write;
    // Looks at the state after all of them have run.
    std::function<void(Orva::State&)> check;
};

TEST_F(RDPCommandsTest, EachCommandDecodesItsBitFieldsInBothEncodings) {
    const DecoderCase cases[] = {
        {"color image: width field 319 is 320 pixels",
         [](DisplayListBuilder& b) { gDPSetColorImage(b, rdp::G_IM_FMT_CI, rdp::G_IM_SIZ_8b, 320, 0x80123456); },
         [](Orva::State& s) {
             // The expected numbers are written out rather than taken from the rdp constants, so
             // that a wrong constant cannot agree with itself.
             EXPECT_EQ(s.rdp->colorImage.fmt, 2);
             EXPECT_EQ(s.rdp->colorImage.siz, 1);
             EXPECT_EQ(s.rdp->colorImage.width, 320);
             // The top byte of 0x80123456 is dropped, which leaves an offset into RDRAM.
             EXPECT_EQ(s.rdp->colorImage.address, 0x123456u);
         }},
        {"texture image",
         [](DisplayListBuilder& b) { gDPSetTextureImage(b, rdp::G_IM_FMT_IA, rdp::G_IM_SIZ_16b, 4096, 0x200000); },
         [](Orva::State& s) {
             EXPECT_EQ(s.rdp->texture.fmt, 3);
             EXPECT_EQ(s.rdp->texture.siz, 2);
             // The command stores the width less one, so 4096 is the largest that the twelve-bit
             // field can express.
             EXPECT_EQ(s.rdp->texture.width, 4096);
             EXPECT_EQ(s.rdp->texture.address, 0x200000u);
         }},
        {"depth image", [](DisplayListBuilder& b) { gDPSetDepthImage(b, 0x00345678); },
         [](Orva::State& s) { EXPECT_EQ(s.rdp->depthImage.address, 0x345678u); }},
        {"combine: the whole command, w0 in the low half",
         [](DisplayListBuilder& b) { gDPSetCombine(b, 0x123456, 0x89ABCDEF); },
         [](Orva::State& s) { EXPECT_EQ(s.rdp->combine(), 0x89ABCDEFFC123456ull); }},
        {"tile", [](DisplayListBuilder& b) { gDPSetTile(b, 4, 1, 0x1FF, 0x1AB, 6, 0xC, 2, 0xA, 0x9, 1, 0x7, 0x5); },
         [](Orva::State& s) {
             // The fields hold different values, so a shift by a few bits or a swap of the s and t
             // halves would show. Line and tmem need all nine of their bits.
             const Orva::LoadTile& t = s.rdp->tiles[6];
             EXPECT_EQ(t.fmt, 4);
             EXPECT_EQ(t.siz, 1);
             EXPECT_EQ(t.line, 0x1FF);
             EXPECT_EQ(t.tmem, 0x1AB);
             EXPECT_EQ(t.palette, 0xC);
             EXPECT_EQ(t.cmt, 2);
             EXPECT_EQ(t.maskt, 0xA);
             EXPECT_EQ(t.shiftt, 0x9);
             EXPECT_EQ(t.cms, 1);
             EXPECT_EQ(t.masks, 0x7);
             EXPECT_EQ(t.shifts, 0x5);
         }},
        {"tile size", [](DisplayListBuilder& b) { gDPSetTileSize(b, 5, 0x123, 0x456, 0x789, 0xABC); },
         [](Orva::State& s) {
             const Orva::LoadTile& t = s.rdp->tiles[5];
             // Four different twelve-bit values, two in each word, with the tile index between
             // them in the second word.
             EXPECT_EQ(t.uls, 0x123);
             EXPECT_EQ(t.ult, 0x456);
             EXPECT_EQ(t.lrs, 0x789);
             EXPECT_EQ(t.lrt, 0xABC);
         }},
        {"load tile", [](DisplayListBuilder& b) { gDPLoadTile(b, 7, 4, 8, 124, 60); },
         [](Orva::State& s) {
             // The list is emptied before each case, so entry 0 belongs to this command; at()
             // throws if the command recorded nothing.
             const Orva::LoadOperation& op = s.currentWorkload().drawData.loadOperations.at(0);
             EXPECT_EQ(op.type, Orva::LoadOperation::Type::Tile);
             EXPECT_EQ(op.commandTile, 7);
             EXPECT_EQ(op.commandUls, 4);
             EXPECT_EQ(op.commandUlt, 8);
             EXPECT_EQ(op.commandLrs, 124);
             EXPECT_EQ(op.commandLrt, 60);
         }},
        {"load block: dxt in the last field", [](DisplayListBuilder& b) { gDPLoadBlock(b, 7, 0, 0, 255, 0x800); },
         [](Orva::State& s) {
             const Orva::LoadOperation& op = s.currentWorkload().drawData.loadOperations.at(0);
             EXPECT_EQ(op.type, Orva::LoadOperation::Type::Block);
             EXPECT_EQ(op.commandLrs, 255);
             // A block load has no lower t edge. Its dxt travels in those bits and is therefore
             // found in lrt, unscaled.
             EXPECT_EQ(op.tile.lrt, 0x800);
         }},
        {"load tlut: count in lrs", [](DisplayListBuilder& b) { gDPLoadTLUTCmd(b, 7, 15); },
         [](Orva::State& s) {
             const Orva::LoadOperation& op = s.currentWorkload().drawData.loadOperations.at(0);
             EXPECT_EQ(op.type, Orva::LoadOperation::Type::TLUT);
             // The count sits above two fraction bits, as a coordinate would, so 15 is read as 15
             // * 4 = 60.
             EXPECT_EQ(op.commandLrs, 60);
         }},
        {"env, blend, fog colours",
         [](DisplayListBuilder& b) {
             gDPSetEnvColor(b, 255, 0, 0, 0);
             gDPSetBlendColor(b, 0, 255, 0, 0);
             gDPSetFogColor(b, 0, 0, 255, 51);
         },
         [](Orva::State& s) {
             // Each colour sets a different component, so a wrong byte order or a colour stored in
             // the wrong stack would show. A byte is divided by 255, which makes the fog alpha 51
             // / 255 = 0.2.
             EXPECT_FLOAT_EQ(s.rdp->envColorStack[0].x, 1.0f);
             EXPECT_FLOAT_EQ(s.rdp->blendColorStack[0].y, 1.0f);
             EXPECT_FLOAT_EQ(s.rdp->fogColorStack[0].z, 1.0f);
             EXPECT_FLOAT_EQ(s.rdp->fogColorStack[0].w, 0.2f);
         }},
        {"fill colour", [](DisplayListBuilder& b) { gDPSetFillColor(b, 0xFFFE0001); },
         [](Orva::State& s) { EXPECT_EQ(s.rdp->fillColorStack[0], 0xFFFE0001u); }},
        {"prim colour with LOD", [](DisplayListBuilder& b) { gDPSetPrimColor(b, 17, 128, 0, 0, 0, 255); },
         [](Orva::State& s) {
             // The LOD fraction is divided by 256 and not by 255: 128 gives exactly 0.5. The other
             // LOD value has five fraction bits, so 17 gives 17 / 32.
             EXPECT_FLOAT_EQ(s.rdp->primLODStack[0].x, 0.5f);
             EXPECT_FLOAT_EQ(s.rdp->primLODStack[0].y, 17.0f / 32.0f);
             EXPECT_FLOAT_EQ(s.rdp->primColorStack[0].w, 1.0f);
         }},
        {"other mode", [](DisplayListBuilder& b) { gDPSetOtherMode(b, 0xABCDEF, 0x12345678); },
         [](Orva::State& s) {
             // The high half holds the 24 bits below the command byte, without that byte.
             EXPECT_EQ(s.rdp->otherMode.H, 0xABCDEFu);
             EXPECT_EQ(s.rdp->otherMode.L, 0x12345678u);
         }},
        {"prim depth", [](DisplayListBuilder& b) { gDPSetPrimDepth(b, 0x8000 | 32767, 0xFFFF); },
         [](Orva::State& s) {
             // Both sixteen-bit halves hold 0xFFFF, since 0x8000 | 32767 is that number, and both
             // read as 1.0.
             EXPECT_FLOAT_EQ(s.rdp->primDepthStack[0].x, 1.0f);
             EXPECT_FLOAT_EQ(s.rdp->primDepthStack[0].y, 1.0f);
         }},
        {"scissor", [](DisplayListBuilder& b) { gDPSetScissorFrac(b, 2, 4, 8, 1276, 956); },
         [](Orva::State& s) {
             const Orva::FixedRect& r = s.rdp->scissorRect();
             // The rectangle stays in quarter pixels, the unit in which this builder call takes
             // it: 1276 is pixel 319.
             EXPECT_EQ(r.ulx, 4);
             EXPECT_EQ(r.uly, 8);
             EXPECT_EQ(r.lrx, 1276);
             EXPECT_EQ(r.lry, 956);
             EXPECT_EQ(s.rdp->scissorModeStack[0], 2);
         }},
        {"convert: K2 straddles the words",
         [](DisplayListBuilder& b) { gDPSetConvert(b, 0x1FE, 0x0AA, 0x1FF, 0x155, 0x0F0, 0x10F); },
         [](Orva::State& s) {
             // The nine-bit values are expected without sign extension: 0x1FF comes back as 511
             // and not as -1. K2 has bits in both words, so it also shows that the two parts are
             // joined in the right order.
             const int32_t expected[6] = {0x1FE, 0x0AA, 0x1FF, 0x155, 0x0F0, 0x10F};
             for (int i = 0; i < 6; i++) EXPECT_EQ(s.rdp->convertK[i], expected[i]) << "K" << i;
         }},
        {"key R", [](DisplayListBuilder& b) { gDPSetKeyR(b, 255, 51, 4095); },
         [](Orva::State& s) {
             // Red goes to x. Centre and scale are bytes divided by 255, so 51 gives 0.2.
             EXPECT_FLOAT_EQ(s.rdp->keyCenter.x, 1.0f);
             EXPECT_FLOAT_EQ(s.rdp->keyScale.x, 0.2f);
         }},
        {"key GB", [](DisplayListBuilder& b) { gDPSetKeyGB(b, 51, 102, 4095, 153, 204, 1); },
         [](Orva::State& s) {
             // Green goes to y and blue to z; the four different bytes give 0.2, 0.4, 0.6 and 0.8,
             // so a swapped pair would show.
             EXPECT_FLOAT_EQ(s.rdp->keyCenter.y, 0.2f);
             EXPECT_FLOAT_EQ(s.rdp->keyScale.y, 0.4f);
             EXPECT_FLOAT_EQ(s.rdp->keyCenter.z, 0.6f);
             EXPECT_FLOAT_EQ(s.rdp->keyScale.z, 0.8f);
         }},
        {"fill rectangle", [](DisplayListBuilder& b) { gDPFillRectangle(b, 10, 20, 30, 40); },
         [](Orva::State& s) {
             // The builder call takes whole pixels and the draw call keeps quarter pixels, so each
             // number comes back four times as large.
             EXPECT_EQ(s.drawCall.rect.ulx, 40);
             EXPECT_EQ(s.drawCall.rect.uly, 80);
             EXPECT_EQ(s.drawCall.rect.lrx, 120);
             EXPECT_EQ(s.drawCall.rect.lry, 160);
         }},
    };
    uint32_t address = 0x1000;
    // The same builder calls serve both tables: the command byte carries the high bits that a raw
    // list ignores.
    for (const GBI* gbi : {&highLevel, &raw}) {
        for (const DecoderCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (gbi == &raw ? " (raw)" : " (display list)"));
            // Without the reset, the values left by the display list pass would satisfy the raw
            // pass even if its handler did nothing.
            rdp().reset();
            drawData().loadOperations.clear();
            DisplayListBuilder b(rdram, address);
            c.write(b);
            // A case may write several commands, as the colour case does with three, and each
            // takes 8 bytes.
            for (uint32_t command = b.startAddress(); command < b.here(); command += 8) {
                EXPECT_EQ(run(*gbi, command), 0) << "single-word commands leave the pointer";
            }
            c.check(*state);
            // The next case starts behind this one, so no case overwrites the commands of another.
            address = b.here();
        }
    }
}

TEST_F(RDPCommandsTest, KeyWidthsAreNotKept) {
    DisplayListBuilder b(rdram, 0x2000);
    // The two commands differ in their widths alone: 4095 and 4095 here, 0 and 7 in the second.
    const uint32_t first = gDPSetKeyGB(b, 10, 20, 4095, 30, 40, 4095);
    const uint32_t second = gDPSetKeyGB(b, 10, 20, 0, 30, 40, 7);
    run(highLevel, first);
    // Copies, taken before the reset, so that the comparison below is between the results of two
    // separate runs.
    const hlslpp::float4 center = rdp().keyCenter, scale = rdp().keyScale;
    rdp().reset();
    run(highLevel, second);
    // All four components are compared, so a width kept in an otherwise unused one would show as
    // well.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(rdp().keyCenter[i], center[i]);
        EXPECT_EQ(rdp().keyScale[i], scale[i]);
    }
}

TEST_F(RDPCommandsTest, TextureRectanglesTakeTheirOperandsFromEitherForm) {
    struct Case {
        const char* name;
        bool rawForm, flip;
    } const cases[] = {
        {"display list", false, false},
        {"display list, flipped", false, true},
        {"raw", true, false},
        {"raw, flipped", true, true},
    };
    uint32_t address = 0x3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayListBuilder b(rdram, address);
        // s = -1 texel, t = 2 texels; dsdx = 1.0, dtdy = -0.5: negative values
        // must come back sign-extended.
        if (c.rawForm) {
            // The texture coordinates have five fraction bits and the steps ten: -32 / 32 = -1, 64
            // / 32 = 2, 0x400 / 1024 = 1.0 and -0x200 / 1024 = -0.5.
            gDPTextureRectangle(b, 4, 8, 44, 48, 5, -32, 64, 0x400, -0x200, c.flip);
        } else if (c.flip) {
            gSPTextureRectangleFlip(b, 4, 8, 44, 48, 5, -32, 64, 0x400, -0x200);
        } else {
            gSPTextureRectangle(b, 4, 8, 44, 48, 5, -32, 64, 0x400, -0x200);
        }
        address = b.here();
        // Emptied so that the indices below start at this rectangle.
        drawData().rdpTexcoords.clear();
        // In a display list the two operand words arrive as two further commands, which the
        // handler steps over. The raw handler finds them directly after the command and leaves the
        // pointer alone.
        EXPECT_EQ(run(c.rawForm ? raw : highLevel, b.startAddress()), c.rawForm ? 0 : 2);
        EXPECT_EQ(state->drawCall.rect.ulx, 4);
        EXPECT_EQ(state->drawCall.rect.uly, 8);
        EXPECT_EQ(state->drawCall.rect.lrx, 44);
        EXPECT_EQ(state->drawCall.rect.lry, 48);
        EXPECT_EQ(state->drawCall.textureTile, 5);
        EXPECT_EQ(state->drawCall.rectDsdx, 0x400);
        EXPECT_EQ(state->drawCall.rectDtdy, -0x200);
        // Two triangles of three vertices with two coordinates each. The ASSERT stops the test
        // before the indexing below could run past the end.
        ASSERT_EQ(drawData().rdpTexcoords.size(), 12u);
        // 10 x 10 pixels: s runs -1..9, t 2..-3; flipped the pairs swap order.
        EXPECT_FLOAT_EQ(drawData().rdpTexcoords[0], -1.0f);
        EXPECT_FLOAT_EQ(drawData().rdpTexcoords[1], 2.0f);
        // The second vertex is 10 pixels to the right, as (44 - 4) / 4 = 10. Normally s advances
        // there, -1 + 10 * 1.0 = 9, and t stays 2. Flipped, t advances, 2 - 10 * 0.5 = -3, and s
        // stays -1.
        EXPECT_FLOAT_EQ(drawData().rdpTexcoords[2], c.flip ? -1.0f : 9.0f);
        EXPECT_FLOAT_EQ(drawData().rdpTexcoords[3], c.flip ? -3.0f : 2.0f);
    }
}

TEST_F(RDPCommandsTest, ATextureRectangleWhoseOperandsLiePastRDRAMDrawsNothing) {
    // The rectangle is the last command of RDRAM: its two operands are not there.
    const uint32_t last = uint32_t(rdram.size()) - 8;
    DisplayListBuilder b(rdram, last);
    // Written by hand because the builder's own rectangle call would also write the operands, past
    // the end of memory. The rectangle itself is not empty, 40 quarter pixels each way, so it is
    // the missing operands that keep it from being drawn.
    b.command(rdpCommandByte(rdp::G_TEXRECT) | field(40, 12, 12) | field(40, 0, 12), 0);
    EXPECT_EQ(run(highLevel, last), 2) << "the operands are consumed all the same";
    EXPECT_TRUE(drawData().rdpPositions.empty());
    EXPECT_EQ(state->drawCall.triangleCount, 0u);
}

TEST_F(RDPCommandsTest, RawTrianglesDecodeEdgesShadeTextureAndDepth) {
    const RawTriangle triangle = shadedTexturedDepthTriangle();
    // Four words of edges, eight of shade, eight of texture and two of depth. The numbers below
    // depend on this exact triangle.
    ASSERT_EQ(triangle.wordCount(), 22u);
    DisplayListBuilder b(rdram, 0x4000);
    rdpTriangle(b, triangle);
    ASSERT_EQ(b.commandCount(), 22u);

    run(raw, b.startAddress());

    // V0 on the major edge at yh, V1 on it at yl, V2 at (XL, ym), 26 pixels
    // right of the major edge there.
    const double dzde = std::ldexp(1.0, -11), dzdx = std::ldexp(1.0, -10);
    const float positions[12] = {
        10, 2, 0.5f, 1, 19, 20, float(0.5 + 18 * dzde), 1, 40, 10, float(0.5 + 8 * dzde + 26 * dzdx), 1};
    // Green grows by 10 per line, 180 after 18 lines and 80 after 8. Blue grows by 1 per pixel to
    // the right, so it is 0 on the major edge and 26 at V2.
    const float colors[12] = {1, 0,           0,           100.5f / 255, 1, 180.0f / 255, 0, 100.5f / 255,
                              1, 80.0f / 255, 26.0f / 255, 100.5f / 255};
    // Here t equals the number of lines below V0: 0, 18 and 8.
    const float texcoords[6] = {4, 0, 4, 18, 4, 8};
    ASSERT_EQ(drawData().rdpPositions.size(), 12u);
    for (int i = 0; i < 12; i++) {
        EXPECT_FLOAT_EQ(drawData().rdpPositions[i], positions[i]) << "position " << i;
        EXPECT_FLOAT_EQ(drawData().rdpColors[i], colors[i]) << "colour " << i;
    }
    for (int i = 0; i < 6; i++) EXPECT_FLOAT_EQ(drawData().rdpTexcoords[i], texcoords[i]) << "texcoord " << i;
    EXPECT_EQ(state->drawCall.textureTile, 5);
    EXPECT_EQ(state->drawCall.textureLevels, 3);

    // With perspective correction the coordinates divide by W.
    drawData().rdpPositions.clear();
    // Each run appends, so the old coordinates must go for index 0 to be V0 of the second run.
    drawData().rdpTexcoords.clear();
    rdp().setOtherMode(rdp::G_TP_PERSP, 0);
    run(raw, b.startAddress());
    // The raw coordinates 64 and 288, which read as 4 and 18 without correction, are now divided
    // by the W of 0.5 and multiplied by 1024. This gives 131072 for the first.
    EXPECT_FLOAT_EQ(drawData().rdpTexcoords[0], 64.0f / 0.5f * 1024.0f);
    EXPECT_FLOAT_EQ(drawData().rdpTexcoords[3], 288.0f / 0.5f * 1024.0f);
    // The fourth component of the position, 1 without correction, now carries a value derived from
    // W.
    EXPECT_FLOAT_EQ(drawData().rdpPositions[3], 65536000.0f / 0.5f);
}

TEST_F(RDPCommandsTest, TrianglesWithoutBlocksHaveZeroColoursAndTexcoords) {
    RawTriangle t = shadedTexturedDepthTriangle();
    // With all three blocks gone, the four edge words remain.
    t.shade = t.texture = t.depth = false;
    t.yh = 5;  // 1.25 pixels: the edge starts from line 1.
    DisplayListBuilder b(rdram, 0x5000);
    rdpTriangle(b, t);
    ASSERT_EQ(b.commandCount(), 4u);
    run(raw, b.startAddress());
    ASSERT_EQ(drawData().rdpPositions.size(), 12u);
    EXPECT_FLOAT_EQ(drawData().rdpPositions[0], 10.0f + 0.5f * 0.25f);
    EXPECT_FLOAT_EQ(drawData().rdpPositions[1], 1.25f);
    EXPECT_FLOAT_EQ(drawData().rdpPositions[2], 0.0f);
    EXPECT_FLOAT_EQ(drawData().rdpPositions[3], 1.0f);
    EXPECT_FLOAT_EQ(drawData().rdpPositions[4], 10.0f + 0.5f * 19.0f);
    // Alpha is included: without a shade block it is 0 and not 1.
    for (float c : drawData().rdpColors) EXPECT_EQ(c, 0.0f);
    for (float c : drawData().rdpTexcoords) EXPECT_EQ(c, 0.0f);

    // Shade alone: dy0 is a quarter line, so V0 gets a quarter of the edge step.
    t.shade = true;
    t.color[1] = 0;
    // Green starts at 0 and gains 4 per line, so a quarter line gives 1, which is 1 / 255 after
    // scaling.
    t.dcde[1] = fx(4.0);
    DisplayListBuilder shaded(rdram, 0x5800);
    rdpTriangle(shaded, t);
    // Needed because the colours of the first triangle would otherwise still stand at index 1.
    drawData().rdpColors.clear();
    run(raw, shaded.startAddress());
    EXPECT_FLOAT_EQ(drawData().rdpColors[1], 1.0f / 255.0f);
}

TEST_F(RDPCommandsTest, TrianglePointersTakeOneCompleteTriangle) {
    RawTriangle t = shadedTexturedDepthTriangle();
    t.depth = false;  // 0x0E: 20 words
    DisplayListBuilder b(rdram, 0x6000);
    rdpTriangle(b, t);
    // Follows at word 20, as the command that ends the run of triangles.
    gDPFullSync(b);
    const DisplayList* list = at(b.startAddress());
    struct Case {
        // The limit offered, in words of 8 bytes. 19 is one short of the triangle, 20 fits it
        // exactly, 256 leaves the stop to the full sync behind it, and 0 offers nothing, which
        // does not count as incomplete.
        uint32_t maxWords;
        bool incomplete;
        size_t count;
        ptrdiff_t advance;
    } const cases[] = {{19, true, 0, 0}, {20, false, 1, 20}, {256, false, 1, 20}, {0, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxWords);
        const DisplayList* next = nullptr;
        // Starts with one stale entry, so an expected count of 0 shows that the function empties
        // the vector first.
        std::vector<const DisplayList*> pointers = {list};
        // Starts as the opposite of the expected result, so the function has to set it in both
        // directions.
        bool incomplete = !c.incomplete;
        GBI_RDP::getTrianglePointers(list, c.maxWords, next, pointers, incomplete);
        EXPECT_EQ(incomplete, c.incomplete);
        EXPECT_EQ(pointers.size(), c.count);
        // The next pointer must be set even when nothing was taken; it then equals the start.
        EXPECT_EQ(next - list, c.advance);
    }

    // A command that is no triangle is taken as nothing, and not incomplete.
    const DisplayList* next = nullptr;
    std::vector<const DisplayList*> pointers;
    bool incomplete = true;
    // list + 20 is the full sync written behind the triangle.
    GBI_RDP::getTrianglePointers(list + 20, 1, next, pointers, incomplete);
    EXPECT_FALSE(incomplete);
    EXPECT_TRUE(pointers.empty());

    // An incomplete triangle draws nothing and goes nowhere.
    EXPECT_EQ(GBI_RDP::decodeTriangles(state.get(), list, 19), list);
    EXPECT_TRUE(drawData().rdpPositions.empty());
    // Of the 22 words offered, the 20 of the triangle are used, and the returned pointer stands on
    // the full sync.
    EXPECT_EQ(GBI_RDP::decodeTriangles(state.get(), list, 22), list + 20);
    // Three vertices of four floats, so exactly one triangle was drawn.
    EXPECT_EQ(drawData().rdpPositions.size(), 12u);
}

}  // namespace
}  // namespace zadove::test
