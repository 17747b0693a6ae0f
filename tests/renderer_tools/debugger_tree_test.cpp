// The debugger's tree of a frame: its texts, the blender analysis, the
// rule for a replacement's path, the files its buttons write, and how the
// tree follows a selection and marks the calls under the mouse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>

#include <unistd.h>

#include "zadove_test/headless_gui.h"
#include "orva_debugger_inspector.h"
#include "orva_debugger_tree.h"
#include "orva_file_dialog.h"
#include "orva_framebuffer_manager.h"
#include "orva_preset_draw_call.h"
#include "orva_vi.h"
#include "orva_workload.h"

namespace {

namespace fs = std::filesystem;
using Orva::BlenderAnalysis;
using Orva::DebuggerInspector;
using Orva::DebuggerLine;
using Orva::DebuggerLines;
using Orva::Projection;
namespace Text = Orva::DebuggerText;
using zadove::test::HeadlessGui;

// The middle of line `line` of a window laid out in rows of one item.
ImVec2 lineCentre(ImGuiWindow* window, int line, float lineHeight) {
    // Works only after the window has been laid out once, and only while the rows above the wanted
    // one share this height. With a height of 23, row 1 is centred 23 + 11.5 - 1 = 33.5 below the
    // start.
    const ImVec2 start = window->DC.CursorStartPos;
    return ImVec2(start.x + 4.0f, start.y + float(line) * lineHeight + lineHeight * 0.5f - 1.0f);
}

// Matches the whole text of a line, not a part of it, and ignores what is shown beside it in
// sameLine.
bool hasText(const DebuggerLines& lines, const std::string& text) {
    for (const DebuggerLine& line : lines)
        if (line.text == text) return true;
    return false;
}

// The name behind a label.
std::string nameAfter(const DebuggerLines& lines, const std::string& label) {
    // The first line with the label wins. A missing label returns a text that names it, so a
    // failed comparison tells a missing line from an empty name.
    for (const DebuggerLine& line : lines)
        if (line.text == label) return line.sameLine;
    return "<no " + label + ">";
}

// A folder for one test, removed again at its end even when an assertion leaves the test early.
// The process id and the test's name keep test processes that run at the same time apart.
struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() / ("debugger_tree_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, so that tests
        // which count files start from none.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
};

// Reads in binary mode so that the bytes compare unchanged. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tables have gaps as well as ends: format 1 has no name although 0 and 2 do. Addressing is a
// pair of bits, mirror as 1 and clamp as 2, so 3 shows both names and 0 shows wrap. A value
// without a name is shown with its number.
TEST(DebuggerTreeTextTest, NameTablesCoverEveryValue) {
    const struct {
        uint32_t value;
        const char *format, *size, *addressing;
    } cases[] = {
        {0, "G_IM_FMT_RGBA", "G_IM_SIZ_4b", "G_TX_WRAP"},
        {1, "Unknown (1)", "G_IM_SIZ_8b", "G_TX_MIRROR"},
        {2, "G_IM_FMT_CI", "G_IM_SIZ_16b", "G_TX_CLAMP"},
        {3, "G_IM_FMT_IA", "G_IM_SIZ_32b", "G_TX_MIRROR | G_TX_CLAMP"},
        {4, "G_IM_FMT_I", "Unknown (4)", "Unknown (4)"},
        {7, "Unknown (7)", "Unknown (7)", "Unknown (7)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Text::colorFormatName(c.value), c.format);
        EXPECT_EQ(Text::pixelSizeName(c.value), c.size);
        EXPECT_EQ(Text::addressingName(c.value), c.addressing);
    }
    // Hashes are padded to 16 lower-case digits, so they line up and can be compared as text.
    EXPECT_EQ(Text::hashText(0xbeef), "000000000000beef");
    EXPECT_EQ(Text::hashText(0x0123456789ABCDEFull), "0123456789abcdef");
}

TEST(DebuggerTreeTextTest, APairShowsItsFlushReasonAndImages) {
    using Reason = Orva::FramebufferPair::FlushReason;
    // Values 1 to 5 have their own text. Zero and the first value past the end share the fallback,
    // so a reason that was never set and one that is out of range both remain printable.
    const struct {
        uint32_t reason;
        const char* text;
    } cases[] = {
        {0, "No valid reason provided."},
        {1, "The next framebuffer pair samples from this color image."},
        {2, "The next framebuffer pair samples from this depth image."},
        {3, "The color image was changed."},
        {4, "The depth image was changed."},
        {5, "All display lists were processed."},
        {6, "No valid reason provided."},
    };
    for (const auto& c : cases) {
        Orva::FramebufferPair pair;
        pair.flushReason = Reason(c.reason);
        EXPECT_EQ(nameAfter(Text::pairLines(pair), "Flush Reason:"), c.text) << c.reason;
    }
    Orva::FramebufferPair pair;
    pair.displayListAddress = 0x80123400;
    // The fields are address, format 2, pixel size 1 and width 320, which the lines below show as
    // CI, 8b and 320.
    pair.colorImage = {0x1000, 2, 1, 320, 0};
    pair.depthImage.address = 0x2000;
    pair.depthWrite = 1;
    // The rectangle is printed in its stored quarter-pixel units, so 1280 by 960 is a 320 by 240
    // image, and the left edge of -4 lies one pixel outside it.
    pair.drawColorRect = Orva::FixedRect(-4, 0, 1280, 960);
    const DebuggerLines lines = Text::pairLines(pair);
    EXPECT_TRUE(hasText(lines, "Display List Address: 0x80123400"));
    EXPECT_TRUE(hasText(lines, "Address: 4096 / 0x1000"));
    EXPECT_EQ(nameAfter(lines, "Color format:"), "G_IM_FMT_CI");
    EXPECT_EQ(nameAfter(lines, "Pixel size:"), "G_IM_SIZ_8b");
    EXPECT_TRUE(hasText(lines, "Width: 320"));
    EXPECT_TRUE(hasText(lines, "Write: 1"));
    EXPECT_TRUE(hasText(lines, "Draw Color Area: -4 0 1280 960"));
}

// Each type prints just the fields that have a meaning for it. The operations get different
// numbers in similar fields, such as 0x100 for the operation's address and 0x180 for the tile's,
// so that two swapped fields would show.
TEST(DebuggerTreeTextTest, OperationsShowTheirTypeAndFields) {
    using Type = Orva::FramebufferOperation::Type;
    Orva::FramebufferOperation write;
    write.type = Type::WriteChanges;
    write.address = 0x00200000;
    write.id = 7;
    Orva::FramebufferOperation copy;
    copy.type = Type::TileCopy;
    copy.address = 0x100;
    copy.id = 9;
    copy.tile.address = 0x180;
    copy.tile.left = 1;
    copy.tile.top = 2;
    copy.tile.right = 3;
    copy.tile.bottom = 4;
    copy.tile.siz = 2;
    copy.tile.fmt = 3;
    Orva::FramebufferOperation reinterpret;
    reinterpret.type = Type::Reinterpretation;
    reinterpret.srcTileCopyId = 11;
    reinterpret.srcSiz = 1;
    reinterpret.srcFmt = 4;
    reinterpret.dstTileCopyId = 12;
    reinterpret.dstSiz = 2;
    reinterpret.dstFmt = 0;
    // Only the S scale is set, and only the first texel shift, so the expected lines also pin how
    // the unset partner of each prints: as 0.
    reinterpret.ulScaleS = true;
    reinterpret.texelShift[0] = 3;
    reinterpret.texelMask[0] = 0xFF;
    reinterpret.texelMask[1] = 0xFFFFFFFF;
    reinterpret.tlutHash = 0xABC;
    Orva::FramebufferOperation unknown;
    // A type outside the enumeration must end in a single line, with none of its fields
    // interpreted.
    unknown.type = Type(9);

    // Joins a label with the text shown beside it, so that a whole operation compares as a list of
    // strings, in order and without extra lines.
    const auto texts = [](const DebuggerLines& lines) {
        std::vector<std::string> out;
        for (const DebuggerLine& line : lines)
            out.push_back(line.text + (line.sameLine.empty() ? "" : " " + line.sameLine));
        return out;
    };
    const struct {
        const Orva::FramebufferOperation& op;
        std::vector<std::string> lines;
    } cases[] = {
        {write, {"WriteChanges", "Address: 0x00200000", "Tile ID: 7"}},
        {copy,
         {"CreateTileCopy", "Address (Operation): 0x00000100", "Tile ID: 9", "Address (Tile): 0x00000180", "Left: 1",
          "Top: 2", "Right: 3", "Bottom: 4", "Pixel Size: G_IM_SIZ_16b", "Pixel Format: G_IM_FMT_IA"}},
        {reinterpret,
         {"ReinterpretTile", "Source Tile ID: 11", "Source Pixel Size: G_IM_SIZ_8b", "Source Pixel Format: G_IM_FMT_I",
          "Destination Tile ID: 12", "Destination Pixel Size: G_IM_SIZ_16b", "Destination Pixel Format: G_IM_FMT_RGBA",
          "UL Scale S: 1", "UL Scale T: 0", "Texel Shift: 3 0", "Texel Mask: 0xFF 0xFFFFFFFF",
          "TLUT Hash: 0x0000000000000abc"}},
        {unknown, {"Unknown"}},
    };
    for (const auto& c : cases) EXPECT_EQ(texts(Text::operationLines(c.op)), c.lines);
}

TEST(DebuggerTreeTextTest, ModeNamesIncludingTheUnknownValues) {
    // Bits 0 and 1 hold the alpha compare, where 2 has no name. Bit 2 is the z source, and bits 10
    // and 11 are the z mode, where 3 is ZMODE_DEC.
    const DebuggerLines low = Text::otherModeLowLines(2 | (3u << 10) | (1u << 2));
    EXPECT_TRUE(hasText(low, "Alpha compare: UNKNOWN"));
    EXPECT_TRUE(hasText(low, "Z mode: ZMODE_DEC"));
    EXPECT_TRUE(hasText(low, "Z source: G_ZS_PRIM"));
    // The filter at bit 12 and the LUT at bit 14 are both 1, a value with no name in either field.
    // Detail at bit 17 is 3, two flags shown together; bit 19 is the perspective, and the 2 at bit
    // 20 is the copy cycle type.
    const DebuggerLines high = Text::otherModeHighLines((1u << 12) | (1u << 14) | (3u << 17) | (2u << 20) | (1u << 19));
    EXPECT_EQ(nameAfter(high, "Texture filtering:"), "Unknown");
    EXPECT_EQ(nameAfter(high, "Texture LUT:"), "Unknown");
    EXPECT_EQ(nameAfter(high, "Texture detail:"), "G_TD_SHARPEN | G_TD_DETAIL");
    EXPECT_EQ(nameAfter(high, "Cycle type:"), "G_CYC_COPY");
    EXPECT_TRUE(hasText(high, "Texture perspective: G_TP_PERSP"));
    // The second and third arguments are the masks for the cull flags and for smooth shading.
    // 0x23004 & 0x3000 is 0x3000, printed as 12288, while 0x23004 & 0x200000 is zero.
    const DebuggerLines geometry = Text::geometryModeLines(0x00023004, 0x00003000, 0x00200000);
    EXPECT_TRUE(hasText(geometry, "Lighting: 1"));
    EXPECT_TRUE(hasText(geometry, "Cull flags: 12288"));
    EXPECT_TRUE(hasText(geometry, "Shading: 1"));
    EXPECT_TRUE(hasText(geometry, "Shading smooth: 0"));
}

TEST(DebuggerTreeTextTest, TheFillColourFollowsThePixelSizeOfTheColourImage) {
    Orva::DrawCall call;
    // The high half would read as white in a 16-bit image if it were used.
    call.fillColor = 0xFFFFF801;
    // Size 2 is 16 bits, so the low half 0xF801 is used: five bits of red at 31, green and blue at
    // 0, and one alpha bit set.
    EXPECT_TRUE(hasText(Text::constantLines(call, 2), "Fill color: 1.000000 0.000000 0.000000 1.000000"));
    // Size 3 is 32 bits and takes one byte for each channel: FF, FF, F8 and 01, where 248 / 255 =
    // 0.972549 and 1 / 255 = 0.003922.
    EXPECT_TRUE(hasText(Text::constantLines(call, 3), "Fill color: 1.000000 1.000000 0.972549 0.003922"));
}

TEST(DebuggerTreeTextTest, TheBlenderAnalysis) {
    const auto omL = [](uint32_t p0, uint32_t a0, uint32_t m0, uint32_t b0, uint32_t p1, uint32_t a1, uint32_t m1,
                        uint32_t b1, bool force) {
        // Each cycle selects four inputs of two bits. The two cycles are interleaved, with cycle 0
        // in the higher pair of each group, and bit 14 forces blending.
        return (p0 << 30) | (a0 << 26) | (m0 << 22) | (b0 << 18) | (p1 << 28) | (a1 << 24) | (m1 << 20) | (b1 << 16) |
               (force ? 1u << 14 : 0u);
    };
    // The cycle type sits in bits 20 and 21 of the high word.
    const uint32_t oneCycle = 0, twoCycles = 1u << 20, copy = 2u << 20, fill = 3u << 20;
    // Without the force bit the last cycle in use is not computed, so one cycle gives 1 used and 0
    // computed, and two cycles give 2 and 1. Copy and fill use none. The flags describe computed
    // cycles alone: the unforced single cycle selects the same inputs as the forced case that
    // starts with the framebuffer, yet reports no flags.
    const struct {
        const char* name;
        uint32_t omL, omH;
        int used, computed;
        bool simple;
        int approximation;
        bool passthrough0, overflow0, framebuffer0;
    } cases[] = {
        {"one cycle forced, all zero", omL(0, 0, 0, 0, 0, 0, 0, 0, true), oneCycle, 1, 1, true, 0, true, false, false},
        {"one cycle unforced", omL(1, 0, 0, 2, 0, 0, 0, 0, false), oneCycle, 1, 0, true, 0, false, false, false},
        {"copy", omL(1, 0, 1, 2, 1, 0, 1, 2, true), copy, 0, 0, true, 0, false, false, false},
        {"fill", omL(1, 0, 1, 2, 1, 0, 1, 2, true), fill, 0, 0, true, 0, false, false, false},
        {"one cycle overflowing onto the framebuffer", omL(0, 0, 1, 2, 0, 0, 0, 0, true), oneCycle, 1, 1, false, 0,
         false, true, true},
        {"two cycles forced, framebuffer first", omL(1, 0, 0, 2, 0, 0, 0, 0, true), twoCycles, 2, 2, false, 0, false,
         true, true},
        {"two cycles, first fast form", omL(0, 0, 1, 0, 0, 0, 1, 0, true), twoCycles, 2, 2, false, 1, false, false,
         true},
        {"two cycles, second fast form", omL(2, 1, 1, 0, 0, 2, 1, 0, true), twoCycles, 2, 2, false, 2, false, false,
         true},
        {"two cycles unforced computes one", omL(0, 0, 0, 0, 1, 0, 0, 2, false), twoCycles, 2, 1, true, 0, true, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BlenderAnalysis r = BlenderAnalysis::of(c.omL, c.omH);
        EXPECT_EQ(r.cyclesUsed, c.used);
        EXPECT_EQ(r.cyclesComputed, c.computed);
        EXPECT_EQ(r.simpleEmulation, c.simple);
        EXPECT_EQ(r.approximation, c.approximation);
        EXPECT_EQ(r.cycles[0].passthrough, c.passthrough0);
        EXPECT_EQ(r.cycles[0].numeratorCanOverflow, c.overflow0);
        EXPECT_EQ(r.cycles[0].usesFramebufferColor, c.framebuffer0);
        // The flags of a cycle that is not computed must stay false, whatever inputs its bits
        // select.
        if (c.computed < 2) {
            EXPECT_FALSE(r.cycles[1].passthrough || r.cycles[1].numeratorCanOverflow ||
                         r.cycles[1].usesFramebufferColor);
        }
        const DebuggerLines lines = Text::blenderLines(c.omL, c.omH);
        // The approximation and the flags of the cycles are printed only when simple emulation is
        // not enough, so a simple case must show neither line.
        EXPECT_EQ(hasText(lines, "Blender approximation: " + std::to_string(c.approximation)), !c.simple);
        EXPECT_EQ(hasText(lines, "Passthrough: " + std::to_string(int(c.passthrough0))), !c.simple);
    }

    // Cycle 0 of the forced single cycle carries the divisor; cycle 1 not.
    const DebuggerLines lines = Text::blenderLines(1u << 14, oneCycle);
    EXPECT_TRUE(hasText(lines,
                        "Color = (CC_OR_BLENDER * CC_ALPHA + CC_OR_BLENDER * ONE_MINUS_A) / (CC_ALPHA + "
                        "ONE_MINUS_A)"));
    // The same formula without the divisor comes from the block of cycle 1, which is printed
    // although it is not computed.
    EXPECT_TRUE(hasText(lines, "Color = (CC_OR_BLENDER * CC_ALPHA + CC_OR_BLENDER * ONE_MINUS_A)"));
    // The forced single cycle counts as simple, so no approximation is listed.
    EXPECT_FALSE(hasText(lines, "Blender approximation: 0"));
    // Copy: both cycle blocks, no divisor anywhere.
    for (const DebuggerLine& line : Text::blenderLines(0, copy)) EXPECT_EQ(line.text.find(" / ("), std::string::npos);
    EXPECT_TRUE(hasText(Text::blenderLines(0, copy), "Cycle #1:"));
}

TEST(DebuggerTreeTextTest, IndicesOutsideTheFrameAreNamedNotRead) {
    Orva::DrawData d;
    // One complete vertex, face indices naming it and one past it.
    d.positions = {1, 2, 3};
    d.texcoords = {4, 5};
    d.normColors = {1, 2, 3, 4};
    d.viewProjIndices = {0};
    d.worldIndices = {0};
    d.fogIndices = {0};
    d.lightIndices = {0};
    d.lightCounts = {0};
    d.lookAtIndices = {0};
    // The computed positions are given for the one vertex as well, so that its line has no missing
    // input.
    d.transformedPositions = {hlslpp::float4(0, 0, 0, 1)};
    d.screenPositions = {hlslpp::float4(10, 20, 0.5f, 0)};
    d.triangleIndices = {0, 1};
    // One raw vertex takes four position values, two texcoords and four colours. The colours are
    // one short, so even vertex 0 must be refused as incomplete.
    d.rdpPositions = {1, 2, 3, 4};
    d.rdpTexcoords = {1, 2};
    d.rdpColors = {1, 1, 1};  // one short of a colour
    d.worldTransforms.resize(1);
    d.worldTransformGroups = {5};  // no such group

    // rfind with position 0 is a test for the start of the string. What follows the colour on the
    // line is not checked here.
    EXPECT_EQ(Text::vertexLine(d, 0).rfind("#0: INDEX 0 POS 1.00 2.00 3.00 TC 4.00 5.00 NORM/COL 1 2 3 4", 0), 0u);
    // The two vertex messages differ: entry 1 exists among the face indices but names a missing
    // vertex, while entry 2 is itself past their end. The raw index 0x40000000 is chosen because
    // four components for each vertex give 2^32, which would wrap to 0 in 32 bits and look like
    // the first vertex.
    const struct {
        std::string line, expected;
    } cases[] = {
        {Text::vertexLine(d, 1), "#1: INDEX 1 not in the frame's vertices"},
        {Text::vertexLine(d, 2), "#2: not in the frame's face indices"},
        {Text::vertexLine(d, 0xFFFFFFFF), "#4294967295: not in the frame's face indices"},
        {Text::rawVertexLine(d, 0), "#0: not in the frame's raw vertices"},
        {Text::rawVertexLine(d, 0x40000000), "#1073741824: not in the frame's raw vertices"},
        // A call's last index past 2^32 names no vertex of the start.
        {Text::vertexLine(d, 0x100000000ull), "#4294967296: not in the frame's face indices"},
        {Text::rawVertexLine(d, 0x100000000ull), "#4294967296: not in the frame's raw vertices"},
    };
    // The number in each message is the index that was asked for, in full, without being cut to 32
    // bits.
    for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);

    // The matrix itself exists and is printed as zeros. Only its group, number 5, is outside the
    // frame, so one bad index must not hide the rest.
    const DebuggerLines matrix = Text::modelMatrixLines(d, 0, "Min");
    EXPECT_TRUE(hasText(matrix, "Group of matrix #0: not in the frame"));
    EXPECT_TRUE(hasText(matrix, "0.000000 0.000000 0.000000 0.000000"));
    // The index 0xFFFFFFFF is far outside the frame. Both the address line and the matrix line
    // must still appear, the address as zero.
    const DebuggerLines unset = Text::modelMatrixLines(d, 0xFFFFFFFF, "Max");
    EXPECT_TRUE(hasText(unset, "Max matrix segmented address: 0x00000000"));
    EXPECT_TRUE(hasText(unset, "Matrix #4294967295: not in the frame"));

    Projection projection;
    projection.type = Projection::Perspective;
    // One index selects both the viewport and the transforms, so each of the two reports itself
    // missing.
    projection.transformsIndex = 3;
    const DebuggerLines lines = Text::projectionLines(d, projection);
    EXPECT_TRUE(hasText(lines, "Viewport #3: not in the frame"));
    EXPECT_TRUE(hasText(lines, "Transforms #3: not in the frame"));
    // Only the scissor for projections without a viewport.
    projection.type = Projection::Rectangle;
    EXPECT_EQ(Text::projectionLines(d, projection).size(), 2u);
}

TEST(DebuggerTreeTextTest, TheViewportRectangleInQuarterPixels) {
    Orva::DrawData d;
    // The first triple is the scale and the second the centre. Across, 160 - 160 to 160 + 160 is 0
    // to 320; down, 120 - 120 to 120 + 120 is 0 to 240, with the sign of the y scale dropped. In
    // quarter pixels that is 1280 by 960.
    d.rspViewports.push_back({{160, -120, 511}, {160, 120, 511}});
    d.rspClipRatios = {1, 1, -1, -1};
    d.viewTransforms.resize(1);
    d.projTransforms.resize(1);
    d.viewProjTransforms.resize(1);
    // The projection's transforms refer to group 0, which is left at its defaults. The long line
    // expected below is therefore the text of an untouched group.
    d.viewProjTransformGroups = {0};
    d.transformGroups.resize(1);
    Projection projection;
    projection.type = Projection::Orthographic;
    const DebuggerLines lines = Text::projectionLines(d, projection);
    EXPECT_TRUE(hasText(lines, "Viewport Rect: 0 0 1280 960"));
    EXPECT_TRUE(hasText(lines, "Viewport Clip Ratios: 1 1 -1 -1"));
    EXPECT_TRUE(hasText(lines,
                        "0xFFFFFFFF (POS 2 ROT 2 SCA 2 SKEW 2 PERSP 2 VERT 0 TC 0 TILE 2 LOOKAT 2 ORDER 1 "
                        "ASPECT 0 EDIT 0)"));
    Orva::DrawCall call;
    // The stored quarter pixels are printed first and the pixels in brackets: 4, 8, 12 and 16
    // become 1, 2, 3 and 4.
    call.rect = Orva::FixedRect(4, 8, 12, 16);
    // The raw number is printed as unsigned, 2^32 - 1024 = 4294966272, and the bracketed one as
    // signed in units of 1 / 1024, which gives -1.
    call.rectDsdx = -1024;
    const DebuggerLines rect = Text::callGeometryLines(call, true);
    EXPECT_TRUE(hasText(rect, "Rect: 4 8 12 16 (1.00 2.00 3.00 4.00)"));
    EXPECT_TRUE(hasText(rect, "Dsdx: 4294966272 (-1.000000)"));
}

TEST(DebuggerTreeTextTest, ATileShowsItsTexcoordsOnlyWhenTheyFormARange) {
    Orva::DrawCallTile tile;
    tile.loadTile.cms = 3;
    tile.minTexcoord[0] = 0;
    tile.maxTexcoord[0] = 31;
    tile.minTexcoord[1] = 5;
    // Equal minimum and maximum still form a range, of a single texel.
    tile.maxTexcoord[1] = 5;
    EXPECT_TRUE(hasText(Text::callTileLines(tile), "Min Texcoord: 0 5"));
    EXPECT_EQ(nameAfter(Text::callTileLines(tile), "Addressing S"), "G_TX_MIRROR | G_TX_CLAMP");
    // Now the minimum of 6 lies above the maximum of 5. Both lines disappear, although the first
    // axis with 0 to 31 is still a proper range.
    tile.minTexcoord[1] = 6;
    EXPECT_FALSE(hasText(Text::callTileLines(tile), "Min Texcoord: 0 6"));
    EXPECT_FALSE(hasText(Text::callTileLines(tile), "Max Texcoord: 31 5"));
}

TEST(DebuggerReplacePathTest, OnlyAFileBelowThePackFolderIsAPath) {
    TempFolder temp;
    const fs::path pack = temp.path / "pack";
    fs::create_directories(pack / "sub");
    // A sibling whose name begins with the pack folder's name. Comparing the paths as plain
    // strings would take it for something inside the pack.
    fs::create_directories(temp.path / "packed");
    // Dots are resolved before the path is judged, so a detour that ends inside the pack is
    // accepted in its short form, and one that ends outside is refused although it passes through
    // the pack. The pack folder itself is no file below it and is refused too.
    const struct {
        fs::path chosen;
        const char* relative;  // nullptr: refused
    } cases[] = {
        {pack / "a.png", "a.png"},
        {pack / "sub" / "b.dds", "sub/b.dds"},
        {pack / "sub" / ".." / "c.png", "c.png"},
        {temp.path / "x.png", nullptr},
        {temp.path / "packed" / "y.png", nullptr},
        {pack / ".." / "pack" / ".." / "z.png", nullptr},
        {pack, nullptr},
        {fs::path("/") / "w.png", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        std::string error;
        const std::optional<std::string> relative = Orva::replacementRelativePath(pack, c.chosen, error);
        // A refusal has to come with a message, because the caller has nothing else to show the
        // user.
        if (c.relative == nullptr) {
            EXPECT_FALSE(relative.has_value()) << *relative;
            EXPECT_FALSE(error.empty());
        } else {
            ASSERT_TRUE(relative.has_value()) << error;
            EXPECT_EQ(*relative, c.relative);
        }
    }
    // The pack folder named with a trailing separator relates the same way.
    std::string error;
    EXPECT_EQ(Orva::replacementRelativePath(pack.string() + "/", pack / "a.png", error).value_or("?"), "a.png");
    // Without a pack folder there is nothing to relate a file to, so the call is refused.
    EXPECT_FALSE(Orva::replacementRelativePath({}, pack / "a.png", error).has_value());
}

// Answers the inspector's requests from plain fields and records what it is told to add. The
// defaults let a replacement through; a test changes single or version to provoke a refusal.
struct FakeServices : Orva::DebuggerServices {
    bool single = true;
    uint32_t version = 5;
    fs::path directory;
    std::vector<std::tuple<uint64_t, std::string, uint32_t>> added;
    std::vector<uint8_t> tmem;
    bool singleReplacementDirectory() const override { return single; }
    uint32_t replacementHashVersion() const override { return version; }
    fs::path replacementDirectory() const override { return directory; }
    void addReplacement(uint64_t hash, const std::string& path, uint32_t shift) override {
        added.emplace_back(hash, path, shift);
    }
    // Only the hash 0x55 has TMEM bytes. Others return false and leave the output alone, like a
    // texture that is not in the cache.
    bool textureTMEM(uint64_t hash, uint64_t, std::vector<uint8_t>& bytes) override {
        if (hash != 0x55) return false;
        bytes = tmem;
        return true;
    }
    // The texts contain the stage and the ccL value, so the contents of a written file tell which
    // shader and which half of the pair were dumped.
    std::pair<std::string, std::string> shaderText(const Orva::ShaderDescription& desc) override {
        return {"pixel " + std::to_string(desc.ccL), "vertex " + std::to_string(desc.ccL)};
    }
};

// Clears the static dialog hooks when a test ends, also when an assertion ends it early. The hooks
// capture the test's locals by reference, so one left in place would reach destroyed objects in a
// later test.
struct DialogStandIns {
    ~DialogStandIns() {
        Orva::FileDialog::openStandIn = nullptr;
        Orva::FileDialog::saveStandIn = nullptr;
    }
};

TEST(DebuggerReplacePathTest, ReplaceRecordsOnlyPathsInsideThePack) {
    TempFolder temp;
    DialogStandIns standIns;
    FakeServices services;
    services.directory = temp.path / "pack";
    fs::create_directories(services.directory);
    Orva::DebuggerView view;
    DebuggerInspector debugger{view};
    debugger.services = &services;
    fs::path chosen;
    std::vector<Orva::FileFilter> filters;
    // Takes the place of the open dialog: it keeps the filters it was offered and returns chosen,
    // which is captured by reference and changes with each case.
    Orva::FileDialog::openStandIn = [&](const std::vector<Orva::FileFilter>& f) {
        filters = f;
        return chosen;
    };
    // The first two cases choose a file inside the pack, so that their refusal comes from the
    // pack's state and not from the path. An empty path is a cancelled dialog: no popup and
    // nothing added. A successful replacement returns no popup either, and only the added entry
    // tells the two apart.
    const struct {
        bool single;
        uint32_t version;
        fs::path chosen;
        const char* popup;
        bool added;
    } cases[] = {
        {false, 5, services.directory / "a.png", "Replace directory only", false},
        {true, 4, services.directory / "a.png", "Replace outdated", false},
        {true, 5, temp.path / "outside.png", "Replace error", false},
        {true, 5, fs::path(), nullptr, false},
        {true, 5, services.directory / "in" / "a.png", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        services.single = c.single;
        services.version = c.version;
        // Emptied for each case, so after the loop just the entry of the last, successful case
        // remains to be checked.
        services.added.clear();
        chosen = c.chosen;
        const char* popup = debugger.replaceTexture(0x1234, 2);
        EXPECT_STREQ(popup == nullptr ? "" : popup, c.popup == nullptr ? "" : c.popup);
        EXPECT_EQ(services.added.size(), c.added ? 1u : 0u);
    }
    ASSERT_EQ(services.added.size(), 1u);
    // The path is stored relative to the pack, with the hash and the shift passed through
    // unchanged.
    EXPECT_EQ(services.added[0], std::make_tuple(uint64_t(0x1234), std::string("in/a.png"), 2u));
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].description, "Image Files");
    EXPECT_EQ(filters[0].extensions, "dds,png");
}

TEST(DebuggerDumpTest, DumpsWriteTheirBytesAndACancelWritesNothing) {
    TempFolder temp;
    DialogStandIns standIns;
    FakeServices services;
    // A zero byte, a byte above 127, a line feed and a carriage return: writing them as text, or
    // stopping at the zero, would change the file.
    services.tmem = {0x00, 0xFF, 0x0A, 0x0D};
    Orva::DebuggerView view;
    DebuggerInspector debugger{view};
    debugger.services = &services;
    fs::path target = temp.path / "tmem.bin";
    std::string extensions;
    Orva::FileDialog::saveStandIn = [&](const std::vector<Orva::FileFilter>& f) {
        extensions = f.at(0).extensions;
        return target;
    };
    {
        std::ofstream old(target);
        // Longer than the four bytes that follow, so a dump that did not truncate the file would
        // leave a tail behind.
        old << "previous contents, longer than the dump";
    }
    debugger.dumpTMEM(1, 0x55);
    // The length is given because the string begins with a zero byte and would otherwise end up
    // empty.
    EXPECT_EQ(readFile(target), std::string("\x00\xFF\x0A\x0D", 4));
    EXPECT_EQ(extensions, "bin");
    // A texture the cache does not hold asks for no file.
    extensions.clear();
    // The filter text stays empty only if the save dialog was never asked, which is how the test
    // sees that the lookup comes first.
    debugger.dumpTMEM(1, 0x66);
    EXPECT_TRUE(extensions.empty());

    target = temp.path / "pixel.hlsl";
    // The last argument chooses the pixel shader when true and the vertex shader when false.
    debugger.dumpShader(Orva::ShaderDescription{7, 0, 0, 0, 0}, true);
    EXPECT_EQ(readFile(target), "pixel 7");
    EXPECT_EQ(extensions, "hlsl");
    target = temp.path / "vertex.hlsl";
    debugger.dumpShader(Orva::ShaderDescription{8, 0, 0, 0, 0}, false);
    EXPECT_EQ(readFile(target), "vertex 8");
    target.clear();
    // The target is now empty, as after a cancelled dialog, so shader 9 must not reach the disk.
    debugger.dumpShader(Orva::ShaderDescription{9, 0, 0, 0, 0}, true);
    // Three files remain: tmem.bin, pixel.hlsl and vertex.hlsl.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path), fs::directory_iterator()), 3);
}

// An export to a file that cannot be made (its folder is a file, or is not
// there) is told with the file and why, on standard error and in the words
// the tools' box shows; the next that is written clears them.
TEST(DebuggerDumpTest, AnExportThatCannotBeWrittenIsToldWithTheFileAndWhy) {
    TempFolder temp;
    DialogStandIns standIns;
    FakeServices services;
    services.tmem = {0x01, 0x02};
    Orva::DebuggerView view;
    DebuggerInspector debugger{view};
    debugger.services = &services;
    { std::ofstream(temp.path / "a file") << "not a folder"; }
    fs::path target;
    // Returns the case's path without touching the disk, so the failure comes from opening the
    // file and not from the dialog.
    Orva::FileDialog::saveStandIn = [&](const std::vector<Orva::FileFilter>&) { return target; };
    // The reasons are the system's own texts for a path component that is a file and for a folder
    // that does not exist. One case goes through the TMEM dump and the other through the shader
    // dump, so both report in the same way.
    const struct {
        const char* name;
        fs::path target;
        const char* reason;
        bool tmem;
    } cases[] = {
        {"TMEM under a file", temp.path / "a file" / "tmem.bin", "Not a directory", true},
        {"a shader in no folder", temp.path / "missing" / "pixel.hlsl", "No such file or directory", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target = c.target;
        // Captured around the one call, so that the comparison below sees this export's message
        // and nothing else.
        testing::internal::CaptureStderr();
        const bool written =
            c.tmem ? debugger.dumpTMEM(1, 0x55) : debugger.dumpShader(Orva::ShaderDescription{7, 0, 0, 0, 0}, true);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string told = "Failed to write to " + c.target.string() + " (" + c.reason + ").";
        EXPECT_FALSE(written);
        EXPECT_EQ(debugger.exportFailure, told);
        // Standard error gets the same words as the box, ended by a newline.
        EXPECT_EQ(said, told + "\n");
    }
    target = temp.path / "tmem.bin";
    EXPECT_TRUE(debugger.dumpTMEM(1, 0x55));
    // A later success must clear the old message, or the box would go on reporting a failure that
    // is over.
    EXPECT_EQ(debugger.exportFailure, "");
    EXPECT_EQ(readFile(target), std::string("\x01\x02", 2));
}

// The box over the tools says the export's failure in those words, until
// it is closed.
TEST(DebuggerDumpTest, AnExportThatFailedIsShownInABoxUntilClosed) {
    HeadlessGui gui{{"Game editor"}};
    Orva::DebuggerView view;
    DebuggerInspector debugger{view};
    // Set directly, so the box is tested without a failing export and with a reason that would be
    // hard to provoke.
    debugger.exportFailure = "Failed to write to /dumps/tmem.bin (No space left on device).";
    // True asks for the box to be opened. The later frames pass false and only keep drawing it,
    // and the text is captured in the second frame, once the box exists.
    gui.frame([&] { debugger.exportFailurePopup(true); });
    const std::string shown = gui.frame([&] {
        gui.captureText();
        debugger.exportFailurePopup(false);
    });
    EXPECT_NE(shown.find(debugger.exportFailure), std::string::npos) << shown;
    // Presses the button through its id, which needs no mouse position. The next frame handles the
    // press, and the one after it is drawn without the box.
    HeadlessGui::activate(HeadlessGui::itemId(DebuggerInspector::ExportFailedPopupId, {"Close##exportFailed"}));
    gui.frame([&] { debugger.exportFailurePopup(false); });
    gui.frame([&] { debugger.exportFailurePopup(false); });
    EXPECT_EQ(HeadlessGui::findWindow(DebuggerInspector::ExportFailedPopupId, true), nullptr);
}

// Two pairs of a perspective and a rectangle projection with three calls
// each, drawn by the tree alone in the host window.
struct DebuggerTreeGuiTest : testing::Test {
    HeadlessGui gui{{"Game editor"}};
    std::unique_ptr<Orva::Workload> workload = std::make_unique<Orva::Workload>();
    Orva::DebuggerView view;
    DebuggerInspector debugger{view};
    Orva::FramebufferManager framebufferManager;
    Orva::DrawCallKey key;
    bool createPreset = false;

    // Both the vectors and their separate counts must be filled in. The workload's own count ends
    // at 2 * 2 * 3 = 12 calls.
    DebuggerTreeGuiTest() {
        Orva::Workload& w = *workload;
        w.fbPairs.resize(2);
        w.fbPairCount = 2;
        for (Orva::FramebufferPair& pair : w.fbPairs) {
            pair.projections.resize(2);
            pair.projectionCount = 2;
            pair.projections[0].type = Projection::Perspective;
            pair.projections[1].type = Projection::Rectangle;
            for (Projection& projection : pair.projections) {
                projection.gameCalls.resize(3);
                projection.gameCallCount = 3;
                w.gameCallCount += 3;
            }
        }
    }

    Orva::GameCall& call(uint32_t p, uint32_t j, uint32_t c) {
        return workload->fbPairs[p].projections[j].gameCalls[c];
    }
    // Draws the tree directly into the host window. The id helpers below rely on this, since they
    // start from that window's id.
    void tree() { debugger.inspectPairTree(*workload, framebufferManager, key, createPreset); }

    static ImGuiWindow* host() { return HeadlessGui::findWindow("Game editor"); }
    // Repeats what ImGui::PushID(int) does: it hashes the bytes of the number with the enclosing
    // id as the seed. Chained, these give the scope of a pair, of a projection in it and of a
    // call, without drawing anything.
    static ImGuiID scope(ImGuiID seed, int index) { return ImHashData(&index, sizeof(index), seed); }
    static ImGuiID pairScope(int p) { return scope(host()->ID, p); }
    static ImGuiID projectionScope(int p, int j) { return scope(pairScope(p), j); }
    // The label is part of the id, so these header helpers must use the same text as the tree. A
    // changed label would make the tests look at an id that no node has.
    static ImGuiID pairHeader(int p) {
        return ImHashStr(("Framebuffers #" + std::to_string(p)).c_str(), 0, pairScope(p));
    }
    static ImGuiID projectionHeader(int p, int j) {
        // The names follow from the types set in the constructor: projection 0 is the perspective
        // one and projection 1 the rectangle.
        return ImHashStr(j == 0 ? "Perspective #0" : "Rectangle #1", 0, projectionScope(p, j));
    }
    static ImGuiID callHeader(int p, int j, int c) {
        return ImHashStr(("Call #" + std::to_string(c)).c_str(), 0, scope(projectionScope(p, j), c));
    }
    // ImGui keeps the open state of tree nodes in the window's storage under their id. An id
    // without an entry reads as closed.
    static bool isOpen(ImGuiID id) { return host()->StateStorage.GetInt(id, 0) != 0; }
    // Has the effect of a click on the header from the next frame on. It works for nodes that are
    // not visible at the moment too.
    static void setOpen(ImGuiID id, bool open) { host()->StateStorage.SetInt(id, open ? 1 : 0); }
    // Removes the marks of earlier frames, so that the colours read afterwards come from the frame
    // drawn in between.
    void clearColours() {
        for (auto& pair : workload->fbPairs)
            for (auto& projection : pair.projections)
                for (auto& c : projection.gameCalls) c.highlightColor.store(0);
    }
    uint32_t colour(uint32_t p, uint32_t j, uint32_t c) { return call(p, j, c).highlightColor.load(); }
};

TEST_F(DebuggerTreeGuiTest, TheTreeFollowsASelectionForOneFrame) {
    // Creates the host window; until it has been drawn once there is no storage for setOpen to
    // write to.
    gui.frame([&] { tree(); });
    // The user had the other pair and one of its calls open.
    setOpen(pairHeader(1), true);
    setOpen(projectionHeader(1, 0), true);
    setOpen(callHeader(1, 0, 0), true);
    setOpen(callHeader(0, 1, 0), true);
    gui.frame([&] { tree(); });

    debugger.selectedCall = {0, 1, 2};
    // While this is set, the tree opens the way to the selected call and shuts the neighbours it
    // passes at each level. The test clears it again itself.
    debugger.openSelection = true;
    gui.frame([&] { tree(); });
    EXPECT_TRUE(isOpen(pairHeader(0)));
    EXPECT_FALSE(isOpen(pairHeader(1)));
    EXPECT_FALSE(isOpen(projectionHeader(0, 0)));
    EXPECT_TRUE(isOpen(projectionHeader(0, 1)));
    // Call 0 was opened beforehand and must now be shut, leaving call 2 as the one open call of
    // this projection.
    for (int c = 0; c < 3; c++) EXPECT_EQ(isOpen(callHeader(0, 1, c)), c == 2) << c;
    // Pair 1 was shut without being visited: what lies inside keeps its state.
    EXPECT_TRUE(isOpen(callHeader(1, 0, 0)));

    // The request is gone: the user reopens pair 1 and it stays open, beside
    // the selection.
    debugger.openSelection = false;
    setOpen(pairHeader(1), true);
    // Drawn twice, so that a selection still being enforced one frame late would shut pair 1 again
    // and be noticed.
    gui.frame([&] { tree(); });
    gui.frame([&] { tree(); });
    EXPECT_TRUE(isOpen(pairHeader(0)));
    EXPECT_TRUE(isOpen(pairHeader(1)));
    EXPECT_TRUE(isOpen(callHeader(0, 1, 2)));
}

TEST_F(DebuggerTreeGuiTest, HoveringAHeaderMarksTheCallsBelowIt) {
    float line = 0.0f;
    gui.frame([&] {
        // Measured inside a frame, where the font and the style are in effect. With both pairs
        // closed the tree is two rows of this height.
        line = ImGui::GetFrameHeightWithSpacing();
        tree();
    });
    const ImVec2 first = lineCentre(host(), 0, line);
    const ImVec2 second = lineCentre(host(), 1, line);

    // A closed pair: every call of that pair, none of the other.
    gui.mouseAt(second);
    // Lets the hover settle. The colours are then cleared, and the second frame alone provides the
    // marks that are checked.
    gui.frame([&] { tree(); });
    clearColours();
    gui.frame([&] { tree(); });
    for (uint32_t j = 0; j < 2; j++)
        for (uint32_t c = 0; c < 3; c++) {
            EXPECT_EQ(colour(1, j, c), DebuggerInspector::HoverHighlightColor);
            EXPECT_EQ(colour(0, j, c), 0u);
        }

    // An open pair whose header is hovered: every call of every projection,
    // one projection open and one shut.
    setOpen(pairHeader(0), true);
    // Projection 1 stays shut and its calls are not drawn, so their marks must come from the
    // pair's header and not from the calls' own rows.
    setOpen(projectionHeader(0, 0), true);
    // Opening pair 0 adds rows below its header, so the header is still row 0 and the position
    // measured earlier holds.
    gui.mouseAt(first);
    gui.frame([&] { tree(); });
    clearColours();
    gui.frame([&] { tree(); });
    for (uint32_t j = 0; j < 2; j++)
        for (uint32_t c = 0; c < 3; c++) {
            EXPECT_EQ(colour(0, j, c), DebuggerInspector::HoverHighlightColor) << j << c;
            EXPECT_EQ(colour(1, j, c), 0u);
        }
}

TEST_F(DebuggerTreeGuiTest, ACallWhoseRangesLeaveTheFrameDrawsOpenWithBalancedStacks) {
    Orva::DrawCall& c = call(0, 0, 1).callDesc;
    // Three indices for each triangle exceed 32 bits here, and the first index lies just below
    // 2^32. Neither the product nor the sum may wrap back into the frame.
    c.triangleCount = 0x7FFFFFFF;
    c.firstIndex = 0xFFFFFFF0;
    // In 32 bits start plus count would wrap to 0xFFFFFFFE, so the end of the range is no proof
    // that its start is valid.
    c.loadOperationStart = 0xFFFFFFFF;
    c.loadOperationCount = 0xFFFFFFFF;
    // Tiles 2 to 7 are claimed while the frame gets just three, so tile 2 is the only one that
    // exists.
    c.tileIndex = 2;
    c.tileCount = 6;
    c.minWorldIndex = 0xFFFFFFFF;
    c.callIndex = 12345;
    Orva::DrawCall& rect = call(0, 1, 0).callDesc;
    // Three triangles without raw vertices in the frame, for the list of a rectangle call.
    rect.triangleCount = 3;
    workload->drawData.callTiles.resize(3);
    workload->drawData.loadOperations.resize(1);
    call(0, 0, 1).drawStatus.changed = 0x0FFFFFFF;
    debugger.selectedCall = {0, 0, 1};
    debugger.highlightedTile = 2;
    // One frame with the request opens the way to the call. It is then withdrawn, since otherwise
    // it would shut the rectangle projection opened further down.
    debugger.openSelection = true;
    gui.frame([&] { tree(); });
    debugger.openSelection = false;
    // Every node of the call opened as a user would, and the rectangle
    // call whose raw vertices are missing.
    const ImGuiID callScope = scope(projectionScope(0, 0), 1);
    // These nodes lie directly in the call's scope. A texture tile has one more scope, its
    // position in the call's list, as the line after the loop shows.
    for (const char* node :
         {"Vertex contents", "Min/Max model matrix", "Combine", "Other mode low", "Other mode high", "Geometry mode"})
        setOpen(ImHashStr(node, 0, callScope), true);
    setOpen(ImHashStr("Texture tile", 0, scope(callScope, 0)), true);
    setOpen(projectionHeader(0, 1), true);
    setOpen(callHeader(0, 1, 0), true);
    setOpen(ImHashStr("Triangle contents", 0, scope(projectionScope(0, 1), 0)), true);
    // Both operation lists of the pair, every operation open.
    Orva::FramebufferPair& pair = workload->fbPairs[0];
    pair.framebufferOperations.resize(4);
    // Gives each of the four operations a different type, from 0 to 3, so that the lines of each
    // are drawn.
    for (uint32_t o = 0; o < 4; o++) pair.framebufferOperations[o].type = Orva::FramebufferOperation::Type(o);
    pair.pendingTileOperations.resize(1);
    // Both lists use the same label and differ only by the number pushed around them. The second
    // list has one operation; the flags set for its other three belong to no node and have no
    // effect.
    for (int l = 0; l < 2; l++) {
        const ImGuiID list = scope(pairScope(0), l);
        setOpen(ImHashStr("Framebuffer Operations", 0, list), true);
        for (int o = 0; o < 4; o++) setOpen(ImHashStr("Operation", 0, scope(list, o)), true);
    }
    // Drawing these frames is the main check, because it goes through each of the bad ranges. The
    // expectations below confirm that the call and its tile were not shut on the way and that no
    // preset was requested.
    gui.frame([&] { tree(); });
    gui.frame([&] { tree(); });
    EXPECT_TRUE(isOpen(callHeader(0, 0, 1)));
    EXPECT_TRUE(isOpen(ImHashStr("Texture tile", 0, scope(callScope, 0))));
    EXPECT_FALSE(createPreset);
}

}  // namespace

namespace {

TEST(DebuggerTexturePanelTest, ReplaceOpensItsRefusalInThePanelsOwnScope) {
    HeadlessGui gui{{"Game editor"}};
    DialogStandIns standIns;
    FakeServices services;
    Orva::DebuggerView view;
    DebuggerInspector debugger{view};
    debugger.services = &services;
    const struct {
        bool single;
        uint32_t version;
        const char* popup;
    } cases[] = {
        {false, 5, "Replace directory only"},
        {true, 4, "Replace outdated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popup);
        services.single = c.single;
        services.version = c.version;
        const auto panel = [&] {
            // Stands for the scope of a caller. ImGui mixes the enclosing scopes into a popup's
            // id, so the popup must be opened and begun at the same depth or it never appears.
            ImGui::PushID(3);
            debugger.inspectTexturePanel(0xbeef, 0);
            ImGui::PopID();
        };
        // Computed inside the frame, where text can be measured. The button follows the hash text
        // after one item spacing; the point lies 8 pixels into it and half a row down.
        ImVec2 button;
        gui.frame([&] {
            const ImVec2 start = ImGui::GetCursorScreenPos();
            const float hashWidth = ImGui::CalcTextSize("Hash: 0x000000000000beef").x;
            button = ImVec2(start.x + hashWidth + ImGui::GetStyle().ItemSpacing.x + 8.0f,
                            start.y + ImGui::GetFrameHeight() * 0.5f);
            panel();
        });
        // One frame with the mouse resting on the button makes it hovered before the click. The
        // frames after the click handle the press and the release and then draw the popup.
        gui.mouseAt(button);
        gui.frame(panel);
        gui.clickAt(button);
        gui.frame(panel);
        gui.frame(panel);
        gui.frame(panel);
        ASSERT_EQ(GImGui->OpenPopupStack.Size, 1);
        // The entry exists as soon as the popup is opened, but its window is set only when the
        // popup is begun under the same id.
        ImGuiWindow* popup = GImGui->OpenPopupStack[0].Window;
        ASSERT_NE(popup, nullptr) << "opened but never begun: the scopes differ";
        EXPECT_NE(std::strstr(popup->Name, c.popup), nullptr) << popup->Name;
        // Closing it from its button leaves nothing open.
        ImGui::ClosePopupToLevel(0, false);
        gui.frame(panel);
        // Also gives the next case an empty popup stack to start from.
        EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);
    }
}

}  // namespace
