// The renderer's extended commands: how far each one reads, how its
// operands decode, and the control commands inside the family's no-op.
#include <gtest/gtest.h>

#include <vector>

#include "orva_gbi_extended.h"
#include "zadove_test/extended_commands.h"

namespace {

using Orva::DisplayList;
using Orva::GBI_EXTENDED;
using zadove::test::DisplayListBuilder;
using zadove::test::ExtendedCommand;
using zadove::test::field;

constexpr uint8_t kOp = 0x3C;
constexpr uint8_t kNoOpByte = 0xE0;

// Builds commands in the renderer fixture's RDRAM and either runs one through its handler, to see
// how far the cursor moves, or passes its address to a decode function, whose result is compared
// field by field.
class ExtendedCommandsTest : public zadove::test::RendererTest {
protected:
    // Runs the command at address as the interpreter hands it over; returns
    // how many commands the cursor moved.
    int64_t runExtended(uint32_t address) {
        // The handler gets the address of this local cursor and may advance it. The subtraction
        // afterwards counts whole commands of eight bytes, so 0 means the cursor stayed on the
        // command.
        DisplayList* dl = at(address);
        GBI_EXTENDED::extendedOp(state.get(), &dl);
        return dl - at(address);
    }
    int64_t runNoOp(uint32_t address) {
        DisplayList* dl = at(address);
        GBI_EXTENDED::noOpHook(state.get(), &dl);
        return dl - at(address);
    }
};

TEST_F(ExtendedCommandsTest, EachCommandSpansItsOperandCommands) {
    // An index in neither list is expected to take one command, so a new command with operands has
    // to be added here as well.
    const std::vector<ExtendedCommand> threeCommands = {ExtendedCommand::TexRect, ExtendedCommand::SetScissorAlign};
    const std::vector<ExtendedCommand> twoCommands = {
        ExtendedCommand::FillRect,           ExtendedCommand::SetViewport,      ExtendedCommand::SetScissor,
        ExtendedCommand::SetRectAlign,       ExtendedCommand::SetViewportAlign, ExtendedCommand::MatrixGroup,
        ExtendedCommand::EditGroupByAddress, ExtendedCommand::Vertex,           ExtendedCommand::MatrixFloat,
        ExtendedCommand::SetVertexSegment,
    };
    auto count = [](const std::vector<ExtendedCommand>& list, uint32_t index) {
        for (ExtendedCommand c : list) {
            if (uint32_t(c) == index) return true;
        }
        return false;
    };
    for (uint32_t index = 0; index < GBI_EXTENDED::kCommandCount; index++) {
        SCOPED_TRACE(index);
        const uint32_t expected = count(threeCommands, index) ? 3 : count(twoCommands, index) ? 2 : 1;
        EXPECT_EQ(GBI_EXTENDED::commandLength(index), expected);
        // Each round overwrites the same three commands; the two zero commands serve as operands
        // for the longest form.
        DisplayListBuilder b(rdram, 0x1000);
        zadove::test::gExtCommand(b, kOp, ExtendedCommand(index));
        b.command(0, 0);
        b.command(0, 0);
        // The cursor ends on the last operand; the interpreter's step passes it.
        EXPECT_EQ(runExtended(0x1000), int64_t(expected) - 1);
    }
}

TEST_F(ExtendedCommandsTest, AnIndexWithoutCommandDoesNothing) {
    // 0xFFFFFF fills all 24 bits below the opcode, and 0x100 has a zero low byte: cutting the
    // index to eight bits would turn it into index 0, which does have a length.
    for (const uint32_t index : {52u, 53u, 0x100u, 0xFFFFFFu}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(GBI_EXTENDED::commandLength(index), 0u);
        DisplayListBuilder b(rdram, 0x1000);
        b.command(field(kOp, 24, 8) | index, 0xFFFFFFFF);
        EXPECT_EQ(runExtended(0x1000), 0);
    }
}

TEST_F(ExtendedCommandsTest, ACommandWhoseOperandsLieOutsideRDRAMIsIgnored) {
    // Leaves room for exactly two commands. TexRect needs three and fails at the first;
    // SetViewport needs two and fails at the second, where only one is left.
    const uint32_t last = uint32_t(rdram.size()) - 16;
    DisplayListBuilder b(rdram, last);
    zadove::test::gExtCommand(b, kOp, ExtendedCommand::TexRect);
    zadove::test::gExtCommand(b, kOp, ExtendedCommand::SetViewport);
    EXPECT_EQ(runExtended(last), 0);
    EXPECT_EQ(runExtended(last + 8), 0);
    // Only the first command is overwritten; the one still in the last eight bytes serves as its
    // operand. The pair ends exactly at the end of RDRAM and has to be accepted.
    DisplayListBuilder fits(rdram, last);
    zadove::test::gExtCommand(fits, kOp, ExtendedCommand::SetViewport);
    EXPECT_EQ(runExtended(last), 1);
}

TEST_F(ExtendedCommandsTest, TexRectDecodesOriginsTileFlipAndSignedFields) {
    struct Case {
        uint16_t left, right;
        int16_t ulx, uly, lrx, lry;
        uint8_t tile;
        int16_t s, t, dsdx, dtdy;
        bool flip;
    };
    // The rows reach both ends of the signed 16-bit range and the 12-bit limit 0xFFF of the
    // origins, so a missing sign extension or a field that runs into its neighbour shows. 320 << 2
    // is a coordinate with two fraction bits, 1 << 10 a step of one with ten.
    const std::vector<Case> cases = {
        {0x000, 0xFFF, -4, 8, 1000, -32768, 7, -1, 32767, 0x400, -0x400, true},
        {0x800, 0x200, 0, 0, 320 << 2, 240 << 2, 0, 0, 0, 1 << 10, 1 << 10, false},
        {0x7FF, 0x001, -1, -1, -1, -1, 3, -32768, -32768, -32768, -32768, true},
    };
    for (const Case& c : cases) {
        DisplayListBuilder b(rdram, 0x1000);
        zadove::test::gExtTextureRectangle(b, kOp, c.left, c.right, c.ulx, c.uly, c.lrx, c.lry, c.tile, c.s, c.t,
                                           c.dsdx, c.dtdy, c.flip);
        const GBI_EXTENDED::TexRect r = GBI_EXTENDED::decodeTexRect(at(0x1000));
        EXPECT_EQ(r.alignment.leftOrigin, c.left);
        EXPECT_EQ(r.alignment.rightOrigin, c.right);
        EXPECT_EQ(r.rect.ulx, c.ulx);
        EXPECT_EQ(r.rect.uly, c.uly);
        EXPECT_EQ(r.rect.lrx, c.lrx);
        EXPECT_EQ(r.rect.lry, c.lry);
        EXPECT_EQ(r.tile, c.tile);
        EXPECT_EQ(r.s, c.s);
        EXPECT_EQ(r.t, c.t);
        EXPECT_EQ(r.dsdx, c.dsdx);
        EXPECT_EQ(r.dtdy, c.dtdy);
        EXPECT_EQ(r.flip, c.flip);
        // Only the origins: offsets and bounds keep their defaults.
        EXPECT_EQ(r.alignment.ulxOffset, 0);
        EXPECT_EQ(r.alignment.minX, INT32_MIN);
        EXPECT_EQ(r.alignment.maxY, INT32_MAX);
    }
    // The flip flag is w1 bit 27, the first bit behind the right origin.
    DisplayListBuilder raw(rdram, 0x2000);
    raw.command(field(kOp, 24, 8) | uint32_t(ExtendedCommand::TexRect), 1u << 27);
    raw.command(0, 0);
    raw.command(0, 0);
    EXPECT_TRUE(GBI_EXTENDED::decodeTexRect(at(0x2000)).flip);
    // The origin must stay 0, which shows that bit 27 is not counted as part of it.
    EXPECT_EQ(GBI_EXTENDED::decodeTexRect(at(0x2000)).alignment.rightOrigin, 0);
}

TEST_F(ExtendedCommandsTest, RectangleAndScissorCommandsDecodeTheirOwnFieldPositions) {
    // Three commands at separate addresses, each with two different origins, so a decoder that
    // swaps them or reads another command's layout fails.
    DisplayListBuilder b(rdram, 0x1000);
    zadove::test::gExtFillRectangle(b, kOp, 0x400, 0x123, -8, 16, 1280, 960);
    const GBI_EXTENDED::FillRect fill = GBI_EXTENDED::decodeFillRect(at(0x1000));
    EXPECT_EQ(fill.alignment.leftOrigin, 0x400);
    EXPECT_EQ(fill.alignment.rightOrigin, 0x123);
    EXPECT_EQ(fill.rect.ulx, -8);
    EXPECT_EQ(fill.rect.lry, 960);

    DisplayListBuilder s(rdram, 0x2000);
    zadove::test::gExtSetScissor(s, kOp, 3, 0xFFF, 0x201, 0, -4, 1280, 960);
    const GBI_EXTENDED::Scissor scissor = GBI_EXTENDED::decodeScissor(at(0x2000));
    EXPECT_EQ(scissor.mode, 3);
    EXPECT_EQ(scissor.alignment.leftOrigin, 0xFFF);
    EXPECT_EQ(scissor.alignment.rightOrigin, 0x201);
    EXPECT_EQ(scissor.rect.uly, -4);
    EXPECT_EQ(scissor.rect.lrx, 1280);

    DisplayListBuilder a(rdram, 0x3000);
    zadove::test::gExtSetRectAlign(a, kOp, 0x000, 0x400, -1, 2, -32768, 32767);
    const Orva::ExtendedAlignment rect = GBI_EXTENDED::decodeRectAlign(at(0x3000));
    EXPECT_EQ(rect.leftOrigin, 0x000);
    EXPECT_EQ(rect.rightOrigin, 0x400);
    EXPECT_EQ(rect.ulxOffset, -1);
    EXPECT_EQ(rect.ulyOffset, 2);
    EXPECT_EQ(rect.lrxOffset, -32768);
    EXPECT_EQ(rect.lryOffset, 32767);
    EXPECT_EQ(rect.minX, INT32_MIN);
}

TEST_F(ExtendedCommandsTest, ScissorAlignBoundsAreUnsignedAndItsOffsetsSigned) {
    DisplayListBuilder b(rdram, 0x1000);
    zadove::test::gExtSetScissorAlign(b, kOp, 0x000, 0x400, -1, -2, 3, -4, 0xFFFF, 0, 0x8000, 0x7FFF);
    const Orva::ExtendedAlignment a = GBI_EXTENDED::decodeScissorAlign(at(0x1000));
    // The third command's first word holds minX in its upper half and minY in the lower one:
    // 0xFFFF and 0 give 0xFFFF0000.
    EXPECT_EQ(at(0x1010)->w0, 0xFFFF0000u);
    EXPECT_EQ(a.leftOrigin, 0x000);
    EXPECT_EQ(a.rightOrigin, 0x400);
    EXPECT_EQ(a.ulxOffset, -1);
    EXPECT_EQ(a.ulyOffset, -2);
    EXPECT_EQ(a.lrxOffset, 3);
    EXPECT_EQ(a.lryOffset, -4);
    // As a signed half-word 0xFFFF would come out as -1; as a bound it has to be 65535. The same
    // goes for maxX below, 32768 and not -32768.
    EXPECT_EQ(a.minX, 65535);
    EXPECT_EQ(a.minY, 0);
    EXPECT_EQ(a.maxX, 0x8000);
    EXPECT_EQ(a.maxY, 0x7FFF);
}

TEST_F(ExtendedCommandsTest, ViewportAlignReadsOnlyTheNextCommandsFirstWord) {
    DisplayListBuilder b(rdram, 0x1000);
    zadove::test::gExtSetViewportAlign(b, kOp, 0x400, -160, 12);
    // 0x100C is w1 of the second command. It is overwritten after the builder has run, so a
    // decoder that read it would pick up these bits.
    rdram.write32(0x100C, 0xDEADBEEF);
    const GBI_EXTENDED::ViewportAlign a = GBI_EXTENDED::decodeViewportAlign(at(0x1000));
    EXPECT_EQ(a.origin, 0x400);
    EXPECT_EQ(a.offsetX, -160);
    EXPECT_EQ(a.offsetY, 12);
}

TEST_F(ExtendedCommandsTest, MatrixGroupFieldsLieWhereTheCommandPutsThem) {
    using MG = GBI_EXTENDED::MatrixGroup;
    // shift and width place the field in the second command's w0; together the rows cover bits 0
    // to 25 without a gap. read converts the field to uint32_t so that all of them can be compared
    // the same way.
    struct Case {
        const char* name;
        uint32_t shift;
        uint32_t width;
        uint32_t (*read)(const MG&);
    };
    const std::vector<Case> cases = {
        {"push", 0, 1, [](const MG& g) { return uint32_t(g.push); }},
        {"projection", 1, 1, [](const MG& g) { return uint32_t(g.projection); }},
        {"flag", 2, 1, [](const MG& g) { return uint32_t(g.flag); }},
        {"position", 3, 2, [](const MG& g) { return uint32_t(g.position); }},
        {"rotation", 5, 2, [](const MG& g) { return uint32_t(g.rotation); }},
        {"scale", 7, 2, [](const MG& g) { return uint32_t(g.scale); }},
        {"skew", 9, 2, [](const MG& g) { return uint32_t(g.skew); }},
        {"perspective", 11, 2, [](const MG& g) { return uint32_t(g.perspective); }},
        {"vertices", 13, 2, [](const MG& g) { return uint32_t(g.vertices); }},
        {"tile", 15, 2, [](const MG& g) { return uint32_t(g.tile); }},
        {"ordering", 17, 2, [](const MG& g) { return uint32_t(g.ordering); }},
        {"editable", 19, 1, [](const MG& g) { return uint32_t(g.editable); }},
        {"aspect", 20, 2, [](const MG& g) { return uint32_t(g.aspect); }},
        {"texcoords", 22, 2, [](const MG& g) { return uint32_t(g.texcoords); }},
        {"lookAt", 24, 2, [](const MG& g) { return uint32_t(g.lookAt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs over every value but 0, which would set no bit: 1 for a one-bit field, 1 to 3 for a
        // two-bit one. Checking the other fields for 0 then finds any overlap.
        for (uint32_t value = 1; value < (1u << c.width); value++) {
            DisplayListBuilder b(rdram, 0x1000);
            b.command(field(kOp, 24, 8) | uint32_t(ExtendedCommand::MatrixGroup), 0x12345678);
            // The next w1 is not read.
            b.command(field(value, c.shift, c.width), 0xFFFFFFFF);
            const MG g = GBI_EXTENDED::decodeMatrixGroup(at(0x1000));
            EXPECT_EQ(g.id, 0x12345678u);
            EXPECT_EQ(c.read(g), value);
            // Every other field stays 0.
            for (const Case& other : cases) {
                if (&other != &c) {
                    EXPECT_EQ(other.read(g), 0u) << other.name;
                }
            }
        }
    }
    // The builder writes the same layout.
    MG all;
    // These give 1 << 3, 2 << 22, 3 << 24 and 1 << 19, together 0x03880008 in the second command's
    // w0. Here id carries an address, and the same decoder reads it.
    all.position = 1;
    all.texcoords = 2;
    all.lookAt = 3;
    all.editable = 1;
    all.id = 0x06000040;
    DisplayListBuilder b(rdram, 0x2000);
    zadove::test::gExtEditGroupByAddress(b, kOp, all);
    const MG g = GBI_EXTENDED::decodeMatrixGroup(at(0x2000));
    EXPECT_EQ(g.id, 0x06000040u);
    EXPECT_EQ(g.position, 1);
    EXPECT_EQ(g.texcoords, 2);
    EXPECT_EQ(g.lookAt, 3);
    EXPECT_EQ(g.editable, 1);
}

TEST_F(ExtendedCommandsTest, ANoOpWithoutTheMagicDoesNothingWhateverItsSecondWord) {
    for (const uint32_t magic : {0u, 0x4F5653u, 0x4F5650u, 0xFFFFFFu}) {
        for (const uint32_t w1 : {0x00000000u, 0x10000030u, 0x30002000u, 0x40002000u, 0x20000000u}) {
            SCOPED_TRACE(testing::Message() << std::hex << magic << " " << w1);
            // Word 0 is cleared because a support query aimed at address 0 writes 1 there, which
            // the check below would see. The second words differ in their top four bits, from 0 to
            // 4.
            rdram.write32(0, 0);
            DisplayListBuilder b(rdram, 0x1000);
            b.command(field(kNoOpByte, 24, 8) | magic, w1);
            EXPECT_EQ(runNoOp(0x1000), 0);
            EXPECT_EQ(rdram.read32(0), 0u);
        }
    }
}

TEST_F(ExtendedCommandsTest, ControlValuesAboveJumpDoNothing) {
    for (uint32_t control = 5; control < 16; control++) {
        SCOPED_TRACE(control);
        DisplayListBuilder b(rdram, 0x1000);
        // The operand 0x2000 differs from the command's own address, so a value wrongly taken as a
        // jump would move the cursor.
        zadove::test::gExtControl(b, kNoOpByte, control, 0x2000);
        EXPECT_EQ(runNoOp(0x1000), 0);
    }
}

TEST_F(ExtendedCommandsTest, TheSupportQueryWritesOneWordOfOne) {
    // Both words start with other values: the first has to become 1 and the second must keep its
    // pattern, so a write wider than four bytes fails.
    rdram.write32(0, 0xAAAAAAAA);
    rdram.write32(4, 0xBBBBBBBB);
    DisplayListBuilder b(rdram, 0x1000);
    zadove::test::gExtSupportQuery(b, kNoOpByte, 0);
    EXPECT_EQ(runNoOp(0x1000), 0);
    EXPECT_EQ(rdram.read32(0), 1u);
    EXPECT_EQ(rdram.read32(4), 0xBBBBBBBBu);
    // As the game reads it: the console word is 1.
    EXPECT_EQ(rdram.read8(3), 1u);
}

TEST_F(ExtendedCommandsTest, AJumpLandsTheInterpretersStepOnItsTarget) {
    DisplayListBuilder b(rdram, 0x1000);
    // Address 0 is the edge case: the cursor ends one command before the start of RDRAM and may be
    // read through only after the interpreter's step has added one.
    zadove::test::gExtJump(b, kNoOpByte, 0);
    DisplayList* dl = at(0x1000);
    GBI_EXTENDED::noOpHook(state.get(), &dl);
    EXPECT_EQ(dl + 1, at(0));
}

}  // namespace
