/*
 * Pins the small value helpers around a draw call: attribute names, the change bits kept in one
 * 32-bit word, the rectangle scale test, the split of the 64-bit other mode, and warning messages
 * formatted like printf. Each test builds its own objects, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "orva_command_warning.h"
#include "orva_draw_call.h"

namespace {

using Orva::CommandWarning;
using Orva::DrawAttribute;
using Orva::DrawCall;
using Orva::DrawStatus;

// Gaps in the numbering such as 3, 10 and 21 must give Unknown rather than a neighbour's name, and
// so must a value as far out as 0xFFFFFFFF.
TEST(DrawCallTest, AttributeNamesOnlyForTheAttributesTheToolsAlwaysNamed) {
    const struct {
        uint32_t attribute;
        const char* name;
    } cases[] = {
        {0, "Zero"},
        {1, "UID"},
        {2, "Tris"},
        {3, "Unknown"},
        {5, "Scissor"},
        {7, "Combine"},
        {8, "Texture"},
        {9, "OtherMode"},
        {10, "Unknown"},
        {11, "GeometryMode"},
        {12, "PrimColor"},
        {13, "EnvColor"},
        {14, "FogColor"},
        {15, "FillColor"},
        {16, "BlendColor"},
        {18, "Lights"},
        {21, "Unknown"},
        {22, "Unknown"},
        {25, "Unknown"},
        {26, "Extended"},
        {27, "Unknown"},
        {28, "Unknown"},
        {0xFFFFFFFF, "Unknown"},
    };
    for (const auto& c : cases) EXPECT_EQ(DrawCall::attributeName(c.attribute), c.name) << c.attribute;
}

TEST(DrawCallTest, StatusBitsFollowTheAttributeModulo32) {
    DrawStatus status;
    EXPECT_FALSE(status.isChanged());
    status.setChanged(DrawAttribute::Texture);
    status.setChanged(DrawAttribute::ExtendedRDP);
    EXPECT_EQ(status.changed, (1u << 8) | (1u << 27));
    EXPECT_TRUE(status.isChanged(DrawAttribute::Texture));
    EXPECT_FALSE(status.isChanged(DrawAttribute::Combine));
    // Attribute 40 is bit 8 again.
    EXPECT_TRUE(status.isChanged(DrawAttribute(40)));
    status.clearChange(DrawAttribute::Texture);
    EXPECT_EQ(status.changed, 1u << 27);
    status.clearChanges();
    EXPECT_FALSE(status.isChanged());
    EXPECT_EQ(DrawStatus(0x0FFFFFFF).changed, 0x0FFFFFFFu);
}

TEST(DrawCallTest, IdentityRectScaleAcceptsPlusAndMinusOne) {
    const struct {
        uint16_t dsdx, dtdy;
        bool identity;
    } cases[] = {
        {0x0400, 0x0400, true},  {0x0400, 0xFC00, true},  {0xFC00, 0xFC00, true},  {0x0400, 0x0800, false},
        {0x0000, 0x0400, false}, {0x0401, 0x0400, false}, {0xFC00, 0x0000, false},
    };
    for (const auto& c : cases) {
        DrawCall call;
        // The cast turns 0xFC00 into -1024, minus one with ten fraction bits, as 0x0400 is plus
        // one. The match is exact: 0x0401, one step off, already fails.
        call.rectDsdx = int16_t(c.dsdx);
        call.rectDtdy = int16_t(c.dtdy);
        EXPECT_EQ(call.identityRectScale(), c.identity) << std::hex << c.dsdx << " " << c.dtdy;
    }
}

TEST(DrawCallTest, OtherModeHalvesAreLowLAndHighH) {
    DrawCall call;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    call.otherMode = (uint64_t(0x00300000) << 32) | 0x00000030;
    EXPECT_EQ(call.otherModeL(), 0x30u);
    EXPECT_EQ(call.otherModeH(), 0x00300000u);
}

TEST(CommandWarningTest, FormatsLikePrintfWithoutTruncating) {
    const std::string longWord(500, 'x');
    const CommandWarning warning = CommandWarning::format("Texture tile #%u: %s.", 7u, longWord.c_str());
    EXPECT_EQ(warning.message, "Texture tile #7: " + longWord + ".");
    // 18 is the fixed part: 17 characters up to the space behind the colon, and the final full
    // stop.
    EXPECT_EQ(warning.message.size(), 18u + 500u);
}

TEST(CommandWarningTest, EmptyResultLeavesTheMessageEmpty) {
    EXPECT_TRUE(CommandWarning::format("%s", "").message.empty());
}

}  // namespace
