// The RDP's own state: command lengths, reset, stacks, addresses, images,
// scissors with their alignment, colours and the extensions.
#include <gtest/gtest.h>

#include <functional>

#include "rdp_fixture.h"

namespace zadove::test {
namespace {

using Orva::DrawAttribute;
using Orva::ExtendedAlignment;
using Orva::FixedRect;
using Orva::RDP;

// The tests call the RDP's setters directly and read its public state back, without drawing. Each
// starts from the fixture's fresh reset with the change marks cleared, so a mark found later comes
// from the test itself. Stacked state lives in arrays where the entry at stackSize - 1 is current:
// entry 0 after a reset, entry 1 after one push. Most setters report through drawStatus, whereas
// the colour and depth images raise their own changed flag, which the next draw consumes.
class RDPStateTest : public RDPTest {};

// A triangle starts at 4 words for its edges; bit 0 of the id adds 2 for depth, bit 1 adds 8 for
// texture and bit 2 adds 8 for shade. Id 0x0F has all of them: 4 + 2 + 8 + 8 = 22.
TEST_F(RDPStateTest, CommandLengthsCoverTrianglesTextureRectanglesAndSingleWords) {
    const uint8_t triangles[8] = {4, 6, 12, 14, 12, 14, 20, 22};
    for (uint32_t id = 0; id < 256; id++) {
        uint32_t expected = 1;
        if (id >= 0x08 && id <= 0x0F) expected = triangles[id - 0x08];
        if (id == 0x24 || id == 0x25) expected = 2;
        EXPECT_EQ(rdp().commandWordLengths[id], expected) << "id " << id;
    }
}

// Everything is first moved away from its default, including a half-received command in the
// pending counters, so that the checks after reset() can tell restored state from kept state.
TEST_F(RDPStateTest, ResetRestoresStacksScissorAndModesButKeepsImagesAndTiles) {
    rdp().setColorImage(0, 2, 320, 0x100000);
    rdp().setTile(3, 2, 1, 4, 8, 0, 0, 0, 0, 0, 0, 0);
    rdp().pushEnvColor();
    rdp().pushScissor();
    rdp().setOtherMode(0x00300000, 0x20);
    rdp().setScissor(1, 4, 8, 12, 16);
    rdp().forceUpscale2D(true);
    rdp().pendingCommandBytes = 8;
    rdp().pendingCommandMissingBytes = 16;

    rdp().reset();

    // Both pushes above are undone at once, and the scissor read below is therefore entry 0 again.
    for (int32_t size : rdp().stackSize) EXPECT_EQ(size, 1);
    EXPECT_EQ(rdp().otherMode.H, 0u);
    EXPECT_EQ(rdp().otherMode.L, 0u);
    const FixedRect& scissor = rdp().scissorRect();
    EXPECT_EQ(scissor.ulx, 0);
    EXPECT_EQ(scissor.uly, 0);
    // The default scissor spans 8192 quarter pixels, or 2048 pixels, each way.
    EXPECT_EQ(scissor.lrx, 8192);
    EXPECT_EQ(scissor.lry, 8192);
    EXPECT_EQ(rdp().scissorModeStack[0], 0);
    EXPECT_EQ(rdp().scissorLeftOrigins[0], 0x800);
    EXPECT_EQ(rdp().extendedFlags, 0u);
    EXPECT_EQ(rdp().pendingCommandBytes, 0u);
    EXPECT_EQ(rdp().pendingCommandMissingBytes, 0u);
    // The image address and the tile line set before the reset are still there, so code that needs
    // them cleared can't rely on reset().
    EXPECT_EQ(rdp().colorImage.address, 0x100000u);
    EXPECT_EQ(rdp().tiles[3].line, 4);
}

// Pairs the push and pop of one stack with its size index and the mark its pop must leave, so that
// one sequence can be run over every stack through member pointers.
struct StackCase {
    const char* name;
    void (RDP::*push)();
    void (RDP::*pop)();
    RDP::StackIndex index;
    DrawAttribute attribute;
};

TEST_F(RDPStateTest, StacksHoldSixteenEntriesKeepOneAndMarkOnlyRealPops) {
    const StackCase cases[] = {
        {"combine", &RDP::pushCombine, &RDP::popCombine, RDP::CombineStack, DrawAttribute::Combine},
        {"env", &RDP::pushEnvColor, &RDP::popEnvColor, RDP::EnvColorStack, DrawAttribute::EnvColor},
        {"prim", &RDP::pushPrimColor, &RDP::popPrimColor, RDP::PrimColorStack, DrawAttribute::PrimColor},
        {"blend", &RDP::pushBlendColor, &RDP::popBlendColor, RDP::BlendColorStack, DrawAttribute::BlendColor},
        {"fog", &RDP::pushFogColor, &RDP::popFogColor, RDP::FogColorStack, DrawAttribute::FogColor},
        {"fill", &RDP::pushFillColor, &RDP::popFillColor, RDP::FillColorStack, DrawAttribute::FillColor},
        {"scissor", &RDP::pushScissor, &RDP::popScissor, RDP::ScissorStack, DrawAttribute::Scissor},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.name);
        RDP& r = rdp();
        // The previous case ended with real pops, whose mark would fail the checks below.
        state->drawStatus.clearChanges();
        (r.*c.pop)();
        EXPECT_EQ(r.stackSize[c.index], 1);
        EXPECT_FALSE(state->drawStatus.isChanged()) << "a pop at one entry marks nothing";
        // From one entry only 15 pushes fit; the last two must be ignored rather than write past
        // the sixteenth entry.
        for (int i = 0; i < 17; i++) (r.*c.push)();
        EXPECT_EQ(r.stackSize[c.index], 16);
        EXPECT_FALSE(state->drawStatus.isChanged()) << "pushes mark nothing";
        (r.*c.pop)();
        EXPECT_EQ(r.stackSize[c.index], 15);
        EXPECT_TRUE(marked(c.attribute));
        // Fourteen of these pops take the size from 15 to 1, and the other six must leave the last
        // entry in place.
        for (int i = 0; i < 20; i++) (r.*c.pop)();
        EXPECT_EQ(r.stackSize[c.index], 1);
    }
}

// Values are saved, overwritten one level up and popped. One pop has to bring back everything its
// push covered: the primitive colour comes with its LOD pair, and the scissor rectangle with its
// mode and origins.
TEST_F(RDPStateTest, PopRestoresWhatThePushSaved) {
    rdp().setEnvColor(0xFF000000);
    rdp().setPrimColor(128, 16, 0x00FF0000);
    rdp().setCombine(0x1234);
    rdp().setFillColor(0xAAAA5555);
    rdp().setScissor(2, 4, 8, 400, 300);
    rdp().pushEnvColor();
    rdp().pushPrimColor();
    rdp().pushCombine();
    rdp().pushFillColor();
    rdp().pushScissor();
    rdp().setEnvColor(0x0000FF00);
    rdp().setPrimColor(0, 0, 0x000000FF);
    rdp().setCombine(0x5678);
    rdp().setFillColor(0);
    rdp().setScissor(0, 0, 0, 40, 30, ExtendedAlignment{0x200, 0x400});
    EXPECT_EQ(rdp().combine(), 0x5678u);
    // After the push the current scissor is entry 1, so the setter writes its origins there and
    // leaves entry 0 alone.
    EXPECT_EQ(rdp().scissorLeftOrigins[1], 0x200);

    rdp().popEnvColor();
    rdp().popPrimColor();
    rdp().popCombine();
    rdp().popFillColor();
    rdp().popScissor();

    EXPECT_FLOAT_EQ(rdp().envColorStack[0].x, 1.0f);
    EXPECT_FLOAT_EQ(rdp().primColorStack[0].y, 1.0f);
    // 128 and 16 both come back as 0.5, so they are scaled by 256 and 32, unlike colour channels,
    // which are divided by 255.
    EXPECT_FLOAT_EQ(rdp().primLODStack[0].x, 0.5f);
    EXPECT_FLOAT_EQ(rdp().primLODStack[0].y, 0.5f);
    EXPECT_EQ(rdp().combine(), 0x1234u);
    EXPECT_EQ(rdp().fillColorStack[0], 0xAAAA5555u);
    EXPECT_EQ(rdp().scissorRect().lrx, 400);
    EXPECT_EQ(rdp().scissorModeStack[0], 2);
    EXPECT_EQ(rdp().scissorLeftOrigins[0], 0x800);
}

// Both modes drop the segment bits at the top, but the extended one keeps more of the address:
// 0x81234568 becomes 0x01234568 there and 0x234568 otherwise. The three image setters have to
// store the address already masked.
TEST_F(RDPStateTest, AddressesAreMaskedToTheConsoleSpaceOrTheExtendedOne) {
    struct Case {
        bool extended;
        uint32_t address, expected;
    } const cases[] = {
        {false, 0x80100000, 0x100000}, {true, 0x80100000, 0x00100000}, {true, 0x00100000, 0x100000},
        {false, 0x81234568, 0x234568}, {true, 0x81234568, 0x01234568}, {false, 0x0F000010, 0x000010},
    };
    for (const Case& c : cases) {
        // The mode is looked up on each call, so switching it takes effect with the next address.
        state->extendedRDRAM = c.extended;
        EXPECT_EQ(rdp().maskAddress(c.address), c.expected) << std::hex << c.address;
        rdp().setTextureImage(0, 2, 32, c.address);
        EXPECT_EQ(rdp().texture.address, c.expected);
        rdp().setDepthImage(c.address);
        EXPECT_EQ(rdp().depthImage.address, c.expected);
        rdp().setColorImage(0, 2, 320, c.address);
        EXPECT_EQ(rdp().colorImage.address, c.expected);
    }
}

TEST_F(RDPStateTest, ImageChangesAreFlaggedOnlyWhenSomethingDiffers) {
    rdp().setColorImage(0, 2, 320, 0x100000);
    EXPECT_TRUE(rdp().colorImage.changed);
    // Cleared by hand, as no draw runs here to consume the flag.
    rdp().colorImage.changed = false;
    rdp().setColorImage(0, 2, 320, 0x100000);
    EXPECT_FALSE(rdp().colorImage.changed);
    // A new width alone counts as a change, even at the same address.
    rdp().setColorImage(0, 2, 640, 0x100000);
    EXPECT_TRUE(rdp().colorImage.changed);
    EXPECT_FALSE(state->drawStatus.isChanged()) << "image setters mark nothing";

    rdp().setDepthImage(0x200000);
    EXPECT_TRUE(rdp().depthImage.changed);
    rdp().depthImage.changed = false;
    rdp().setDepthImage(0x200000);
    EXPECT_FALSE(rdp().depthImage.changed);

    rdp().setTextureImage(0, 2, 32, 0x300000);
    // The texture image has no part in the framebuffer pair and is reported through drawStatus at
    // once.
    EXPECT_TRUE(marked(DrawAttribute::Texture));
}

// An origin adds origin / 1024 of the image width, in quarter pixels, and the fraction is dropped.
// At width 320, 0x200 adds 640, so 100 becomes 740, and 0x7FF adds 2558.75, which gives 2558.
// Origins 0x800 and 0xFFFF leave the coordinate as it is.
TEST_F(RDPStateTest, OriginsMoveByAFractionOfTheColorImageWidth) {
    rdp().setColorImage(0, 2, 320, 0);
    struct Case {
        uint16_t origin;
        int32_t coordinate, expected;
    } const cases[] = {
        {0x400, 0, 1280}, {0x200, 100, 740}, {0x000, 100, 100}, {0x7FF, 0, 2558}, {0x800, 100, 100}, {0xFFFF, -4, -4},
    };
    for (const Case& c : cases) EXPECT_EQ(rdp().movedFromOrigin(c.coordinate, c.origin), c.expected) << c.origin;
}

// Each edge gets its offset and the shift of its origin, and limits are applied as well. Anchored
// right at width 320, the left edge is 0 - 40 + 1280 = 1240 and the right edge 0 - 4 + 1280 =
// 1276, while top and bottom take offsets only. In the clamped case 1200 is cut to 1000 and the
// top is raised from 0 to 8.
TEST_F(RDPStateTest, ScissorsAreOffsetAnchoredAndClamped) {
    rdp().setColorImage(0, 2, 320, 0);
    ExtendedAlignment clamp;
    clamp.maxX = 1000;
    clamp.minY = 8;
    ExtendedAlignment anchored;
    anchored.leftOrigin = 0x400;
    anchored.rightOrigin = 0x400;
    anchored.ulxOffset = -40;
    anchored.lrxOffset = -4;
    anchored.ulyOffset = 4;
    anchored.lryOffset = -4;
    struct Case {
        const char* name;
        ExtendedAlignment alignment;
        FixedRect input, expected;
    } const cases[] = {
        {"default", ExtendedAlignment(), {0, 0, 1280, 960}, {0, 0, 1280, 960}},
        {"clamped", clamp, {0, 0, 1200, 960}, {0, 8, 1000, 960}},
        {"anchored right", anchored, {0, 0, 0, 960}, {1240, 4, 1276, 956}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->drawStatus.clearChanges();
        rdp().setScissor(3, c.input.ulx, c.input.uly, c.input.lrx, c.input.lry, c.alignment);
        const FixedRect& s = rdp().scissorRect();
        EXPECT_EQ(s.ulx, c.expected.ulx);
        EXPECT_EQ(s.uly, c.expected.uly);
        EXPECT_EQ(s.lrx, c.expected.lrx);
        EXPECT_EQ(s.lry, c.expected.lry);
        EXPECT_EQ(rdp().scissorModeStack[0], 3);
        EXPECT_EQ(rdp().scissorLeftOrigins[0], c.alignment.leftOrigin);
        EXPECT_EQ(rdp().scissorRightOrigins[0], c.alignment.rightOrigin);
        EXPECT_TRUE(marked(DrawAttribute::Scissor));
    }
    // The form without an alignment uses the scissor alignment.
    rdp().setScissorAlign(clamp);
    // With no alignment argument the stored one must be applied in full, limits included.
    rdp().setScissor(0, 0, 0, 2000, 2000);
    EXPECT_EQ(rdp().scissorRect().lrx, 1000);
    EXPECT_EQ(rdp().scissorRect().uly, 8);
}

TEST_F(RDPStateTest, ColoursDepthKeyAndConvertAreStoredAsTheConsoleScalesThem) {
    // Channels are packed with red in the top byte and alpha in the lowest: FF, 80, 00, 40 become
    // x, y, z, w, each over 255.
    rdp().setEnvColor(0xFF800040);
    EXPECT_FLOAT_EQ(rdp().envColorStack[0].x, 1.0f);
    EXPECT_FLOAT_EQ(rdp().envColorStack[0].y, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(rdp().envColorStack[0].z, 0.0f);
    EXPECT_FLOAT_EQ(rdp().envColorStack[0].w, 64.0f / 255.0f);
    rdp().setBlendColor(0x000000FF);
    EXPECT_FLOAT_EQ(rdp().blendColorStack[0].w, 1.0f);
    rdp().setFogColor(0x00FF0000);
    EXPECT_FLOAT_EQ(rdp().fogColorStack[0].y, 1.0f);

    rdp().setPrimDepth(0xFFFF, 0);
    EXPECT_FLOAT_EQ(rdp().primDepthStack[0].x, 1.0f) << "bit 15 is dropped";
    EXPECT_FLOAT_EQ(rdp().primDepthStack[0].y, 0.0f);
    rdp().setPrimDepth(0, 0xFFFF);
    EXPECT_FLOAT_EQ(rdp().primDepthStack[0].y, 1.0f);

    rdp().setKeyR(255, 0, 4095);
    EXPECT_FLOAT_EQ(rdp().keyCenter.x, 1.0f);
    EXPECT_FLOAT_EQ(rdp().keyScale.x, 0.0f);
    // Green's centre, scale and width come first, then blue's. Centres and scales are over 255, so
    // 51 gives 0.2 and 204 gives 0.8.
    rdp().setKeyGB(51, 102, 7, 153, 204, 9);
    EXPECT_FLOAT_EQ(rdp().keyCenter.y, 0.2f);
    EXPECT_FLOAT_EQ(rdp().keyScale.y, 0.4f);
    EXPECT_FLOAT_EQ(rdp().keyCenter.z, 0.6f);
    EXPECT_FLOAT_EQ(rdp().keyScale.z, 0.8f);

    // These factors are signed and stored unscaled, so -2 must not turn into a large positive
    // number.
    rdp().setConvert(1, -2, 3, 4, 5, 511);
    EXPECT_EQ(rdp().convertK[1], -2);
    EXPECT_EQ(rdp().convertK[5], 511);

    // No marks were cleared since the start of the test, so each setter's mark must still be
    // there, whatever was set after it.
    for (DrawAttribute a : {DrawAttribute::EnvColor, DrawAttribute::BlendColor, DrawAttribute::FogColor,
                            DrawAttribute::PrimDepth, DrawAttribute::Key, DrawAttribute::Convert}) {
        EXPECT_TRUE(marked(a)) << uint32_t(a);
    }
}

// Both values are already 0 after the reset, so storing 0 again must not mark anything.
TEST_F(RDPStateTest, CombineAndOtherModeMarkOnlyRealChanges) {
    rdp().setCombine(0);
    rdp().setOtherMode(0, 0);
    EXPECT_FALSE(state->drawStatus.isChanged());
    rdp().setCombine(0xFC12345600000000ull);
    EXPECT_TRUE(marked(DrawAttribute::Combine));
    // The high word stays 0, which shows that a difference in the low word is enough.
    rdp().setOtherMode(0, 0x20);
    EXPECT_TRUE(marked(DrawAttribute::OtherMode));
    EXPECT_EQ(rdp().otherMode.L, 0x20u);
}

TEST_F(RDPStateTest, TileSettersStoreTheirFieldsAndMarkTexture) {
    // For clamp, mask and shift alike, the T argument precedes the S one. Each pair gets two
    // different values so that a swap would show.
    rdp().setTile(5, 2, 1, 16, 256, 3, 1, 2, 4, 5, 6, 7);
    // A reference into the RDP's tiles, so the checks after setTileSize see the updated tile.
    const Orva::LoadTile& t = rdp().tiles[5];
    EXPECT_EQ(t.fmt, 2);
    EXPECT_EQ(t.siz, 1);
    EXPECT_EQ(t.line, 16);
    EXPECT_EQ(t.tmem, 256);
    EXPECT_EQ(t.palette, 3);
    EXPECT_EQ(t.cmt, 1);
    EXPECT_EQ(t.cms, 2);
    EXPECT_EQ(t.maskt, 4);
    EXPECT_EQ(t.masks, 5);
    EXPECT_EQ(t.shiftt, 6);
    EXPECT_EQ(t.shifts, 7);
    EXPECT_TRUE(marked(DrawAttribute::Texture));
    rdp().setTileSize(5, 1, 2, 3, 4);
    EXPECT_EQ(t.uls, 1);
    EXPECT_EQ(t.lrt, 4);
    EXPECT_EQ(t.line, 16) << "the size leaves the descriptor";
    rdp().setTileReplacementHash(5, 0xABCD);
    EXPECT_EQ(rdp().tileReplacementHashes[5], 0xABCDu);
    rdp().clearTileReplacementHash(5);
    EXPECT_EQ(rdp().tileReplacementHashes[5], 0u);
}

// Upscaling is bit 0, true bilerp a two-bit field at bits 1 and 2, and LOD scaling bit 3. A bilerp
// value of 7 must end as 3, or it would spill into the LOD bit.
TEST_F(RDPStateTest, ExtensionsSetTheirBitsAndClearExtendedRestoresTheDefaults) {
    rdp().forceUpscale2D(true);
    rdp().forceTrueBilerp(7);
    rdp().forceScaleLOD(true);
    EXPECT_EQ(rdp().extendedFlags, 0x1u | (3u << 1) | 0x8u);
    EXPECT_TRUE(marked(DrawAttribute::ExtendedRDP));
    // Going from 3 to 1 shows that the field is replaced and not merged with its old bits; the LOD
    // flag must survive both calls.
    rdp().forceTrueBilerp(1);
    rdp().forceUpscale2D(false);
    EXPECT_EQ(rdp().extendedFlags, (1u << 1) | 0x8u);

    ExtendedAlignment a;
    a.leftOrigin = 0x400;
    a.ulxOffset = 12;
    rdp().setRectAlign(a);
    rdp().setScissorAlign(a);
    rdp().setRectAspect(2);
    rdp().setScissor(0, 0, 0, 100, 100, a);
    // The push and the second setScissor give entries 0 and 1 the same left origin, so the checks
    // at the end can tell which of them was restored.
    rdp().pushScissor();
    rdp().setScissor(0, 0, 0, 100, 100, a);

    rdp().clearExtended();

    EXPECT_EQ(rdp().extendedFlags, 0u);
    EXPECT_EQ(rdp().rectAspect, 0);
    EXPECT_EQ(rdp().rectAlign.leftOrigin, 0x800);
    EXPECT_EQ(rdp().rectAlign.ulxOffset, 0);
    EXPECT_EQ(rdp().scissorAlign.leftOrigin, 0x800);
    EXPECT_EQ(rdp().scissorLeftOrigins[0], 0x800);
    EXPECT_EQ(rdp().scissorLeftOrigins[1], 0x400) << "only entry 0 is restored";
}

TEST_F(RDPStateTest, CrashRecordsItsReason) {
    // Even the reason None sets the crashed flag, and the call returns to its caller.
    rdp().crash(RDP::CrashReason::None);
    EXPECT_TRUE(rdp().crashed);
}

}  // namespace
}  // namespace zadove::test
