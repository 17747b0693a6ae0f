// RDP draws: rectangles with their fraction bits and texture coordinates,
// quads, triangles, and what they account on the framebuffer pair.
#include <gtest/gtest.h>

#include <vector>

#include "rdp_fixture.h"

namespace zadove::test {
namespace {

using Orva::DrawAttribute;
using Orva::ExtendedAlignment;
using Orva::FixedRect;

// The tests draw rectangles, quads and triangles through the fixture's RDP, then read back the
// draw call, the vertex arrays in drawData() and the areas kept on the framebuffer pair.
// Rectangle, quad and scissor coordinates are in quarter pixels, so 40 is pixel 10, while triangle
// vertices are given in whole-pixel floats. Draws append to the vertex arrays and widen the pair's
// areas, so a test that draws more than once has to clear them, read only the tail or expect the
// union. Other modes and the scissor have to be set before the draw they are meant to affect.
class RDPDrawTest : public RDPTest {
protected:
    void expectRect(const FixedRect& r, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
        EXPECT_EQ(r.ulx, ulx);
        EXPECT_EQ(r.uly, uly);
        EXPECT_EQ(r.lrx, lrx);
        EXPECT_EQ(r.lry, lry);
    }

    // Copies the tail of the array, since earlier draws leave their coordinates in front. The
    // array must hold at least count floats; the cast keeps the negative offset signed.
    std::vector<float> lastTexcoords(size_t count) {
        const std::vector<float>& t = drawData().rdpTexcoords;
        return std::vector<float>(t.end() - ptrdiff_t(count), t.end());
    }
};

// In fill and copy cycles the lower-right edge gains the three quarter pixels that complete its
// last pixel: 1276 becomes 1279 and 100 becomes 103. The upper-left edge falls back to a whole
// pixel, so 3 becomes 0 and 6 becomes 4.
TEST_F(RDPDrawTest, FillRectanglesIncludeTheLowerRightPixelInFillAndCopyCycles) {
    struct Case {
        const char* name;
        uint32_t cycle;
        FixedRect input, expected;
    } const cases[] = {
        {"fill cycle", rdp::G_CYC_FILL, {0, 0, 319 * 4, 239 * 4}, {0, 0, 1279, 959}},
        {"copy cycle drops the upper-left fraction", rdp::G_CYC_COPY, {3, 6, 100, 100}, {0, 4, 103, 103}},
        {"one cycle keeps fractions", rdp::G_CYC_1CYCLE, {3, 6, 100, 100}, {3, 6, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rdp().setOtherMode(c.cycle, 0);
        rdp().fillRect(c.input.ulx, c.input.uly, c.input.lrx, c.input.lry);
        expectRect(state->drawCall.rect, c.expected.ulx, c.expected.uly, c.expected.lrx, c.expected.lry);
    }
    // This still reads the one-cycle rectangle of the last case. With both edges rounded up to
    // whole pixels, 3 gives 1 and 100 gives 25, hence 24.
    EXPECT_EQ(state->drawCall.rect.width(true, true), 24u);

    rdp().setOtherMode(rdp::G_CYC_FILL, 0);
    // The three cases above appended their vertices, and the comparison below takes in the whole
    // array.
    drawData().rdpPositions.clear();
    rdp().fillRect(0, 0, 1276, 956);
    EXPECT_EQ(state->drawCall.rect.width(true, true), 320u);
    EXPECT_EQ(state->drawCall.rect.height(true, true), 240u);
    // Six vertices of x, y, z, w: upper left, upper right, lower left, then lower right, upper
    // right, lower left. They span -1 to 1 over the rectangle itself, with y pointing up.
    const std::vector<float> expected = {-1, 1, 0, 1, 1, 1, 0, 1, -1, -1, 0, 1, 1, -1, 0, 1, 1, 1, 0, 1, -1, -1, 0, 1};
    EXPECT_EQ(drawData().rdpPositions, expected);
}

// The fill-cycle cases stay inverted even after the lower-right edge is extended: 36 becomes 39,
// still below 40. Zero width is tested in one cycle because a fill cycle would extend 40 to 43 and
// draw one pixel column.
TEST_F(RDPDrawTest, EmptyAndInvertedRectanglesDrawNothing) {
    struct Case {
        const char* name;
        uint32_t cycle;
        FixedRect input;
    } const cases[] = {
        {"lrx < ulx", rdp::G_CYC_FILL, {40, 0, 36, 40}},
        {"lry < uly", rdp::G_CYC_FILL, {0, 40, 40, 36}},
        {"zero width in one cycle", rdp::G_CYC_1CYCLE, {40, 0, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rdp().setOtherMode(c.cycle, 0);
        // Has to follow setOtherMode, which leaves a mark of its own when the mode changes.
        state->drawStatus.clearChanges();
        rdp().fillRect(c.input.ulx, c.input.uly, c.input.lrx, c.input.lry);
        EXPECT_TRUE(drawData().rdpPositions.empty());
        EXPECT_EQ(state->drawCall.triangleCount, 0u);
        // A rejected rectangle must return before the accounting too, so that not even the scissor
        // reaches the pair.
        EXPECT_TRUE(pair().scissorRect.isNull());
        EXPECT_FALSE(state->drawStatus.isChanged());
    }
}

TEST_F(RDPDrawTest, TextureRectanglesInCopyCycleStepFourTexelsAtOnce) {
    rdp().setOtherMode(rdp::G_CYC_COPY, 0);
    // A nonzero start value shows that the draw itself writes firstWord back to 0.
    state->drawCall.firstWord = 7;
    rdp().drawTexRect(0, 0, 40, 40, 3, 0, 0, 0x1000, 0x400, false);
    // The S step is divided by four, 0x1000 to 0x400, while the T step is kept, as copy cycles
    // gather four texels along a row only.
    EXPECT_EQ(state->drawCall.rectDsdx, 0x400);
    EXPECT_EQ(state->drawCall.rectDtdy, 0x400);
    expectRect(state->drawCall.rect, 0, 0, 43, 43);
    EXPECT_EQ(state->drawCall.textureOn, 1);
    EXPECT_EQ(state->drawCall.textureTile, 3);
    EXPECT_EQ(state->drawCall.textureLevels, 1);
    EXPECT_EQ(state->drawCall.firstWord, 0u);
    EXPECT_EQ(state->drawCall.triangleCount, 2u);
}

// Start coordinates carry 5 fraction bits and steps carry 10, so 5 * 32 is texel 5 and 0x400 is
// one texel per pixel. Going backwards over 10 pixels takes S from 5 to -5, and a T step of 0x200
// covers 5 texels. With flip, S runs along the height, so 20 pixels give s1 = 20 and the 10-pixel
// width gives t1 = 10. The half-pixel top shifts T to 1 through 11, still ten texels.
TEST_F(RDPDrawTest, TextureCoordinatesFollowTheStepsFlipAndHalfPixelStart) {
    struct Case {
        const char* name;
        FixedRect rect;
        int16_t s, t, dsdx, dtdy;
        bool flip;
        float s0, t0, s1, t1;
    } const cases[] = {
        {"10 pixels wide", {0, 0, 40, 40}, 0, 0, 0x400, 0x400, false, 0, 0, 10, 10},
        {"flipped, 20 high", {0, 0, 40, 80}, 0, 0, 0x400, 0x400, true, 0, 0, 20, 10},
        {"half-pixel top", {0, 2, 40, 42}, 0, 0, 0x400, 0x400, false, 0, 1, 10, 11},
        {"backwards from texel 5", {0, 0, 40, 40}, 5 * 32, 0, -0x400, 0x200, false, 5, 0, -5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rdp().drawTexRect(c.rect.ulx, c.rect.uly, c.rect.lrx, c.rect.lry, 0, c.s, c.t, c.dsdx, c.dtdy, c.flip);
        // The vertex order is the same in both forms. Flip exchanges what the upper-right and
        // lower-left corners receive: (s0, t1) and (s1, t0) instead of (s1, t0) and (s0, t1).
        const std::vector<float> expected =
            c.flip ? std::vector<float>{c.s0, c.t0, c.s0, c.t1, c.s1, c.t0, c.s1, c.t1, c.s0, c.t1, c.s1, c.t0}
                   : std::vector<float>{c.s0, c.t0, c.s1, c.t0, c.s0, c.t1, c.s1, c.t1, c.s1, c.t0, c.s0, c.t1};
        EXPECT_EQ(lastTexcoords(12), expected);
    }
}

// The rectangle maps one texel to each of its 10 by 10 pixels, so the bounds read directly as
// pixels: a scissor ending at 20 lets 5 pixels through and S stops at 5. A null scissor clips
// nothing here.
TEST_F(RDPDrawTest, TexelBoundsCoverWhatTheScissorLetsThrough) {
    struct Case {
        const char* name;
        FixedRect scissor;
        bool widened;
        int32_t minS, minT, maxS, maxT;
    } const cases[] = {
        {"inside", {0, 0, 1280, 960}, true, 0, 0, 10, 10},
        {"null scissor", FixedRect(), true, 0, 0, 10, 10},
        {"left half", {0, 0, 20, 40}, true, 0, 0, 5, 10},
        {"lower right quarter", {20, 20, 1280, 960}, true, 5, 5, 10, 10},
        {"clipped away", {100, 100, 200, 200}, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bounds only ever widen, so each case needs a fresh record with its minimum at INT32_MAX
        // and its maximum at INT32_MIN.
        giveCallOneTile();
        rdp().scissorRectStack[0] = c.scissor;
        rdp().drawTexRect(0, 0, 40, 40, 0, 0, 0, 0x400, 0x400, false);
        const Orva::DrawCallTile& tile = callTile();
        if (!c.widened) {
            // The inverted start values survive when no part of the rectangle passes the scissor.
            EXPECT_EQ(tile.minTexcoord[0], INT32_MAX);
            EXPECT_EQ(tile.maxTexcoord[0], INT32_MIN);
            continue;
        }
        EXPECT_EQ(tile.minTexcoord[0], c.minS);
        EXPECT_EQ(tile.minTexcoord[1], c.minT);
        EXPECT_EQ(tile.maxTexcoord[0], c.maxS);
        EXPECT_EQ(tile.maxTexcoord[1], c.maxT);
    }
}

// The minimum is cut towards zero, not floored, so -1.5 becomes -1; the maximum is rounded up, so
// 7.25 becomes 8.
TEST_F(RDPDrawTest, TexelBoundsTruncateTheMinimumAndRoundUpTheMaximum) {
    giveCallOneTile();
    rdp().updateCallTexcoords(2.5f, -1.5f);
    rdp().updateCallTexcoords(7.25f, 3.0f);
    const Orva::DrawCallTile& tile = callTile();
    EXPECT_EQ(tile.minTexcoord[0], 2);
    EXPECT_EQ(tile.minTexcoord[1], -1);
    EXPECT_EQ(tile.maxTexcoord[0], 8);
    EXPECT_EQ(tile.maxTexcoord[1], 3);
    state->drawCall.tileCount = 0;
    rdp().updateCallTexcoords(100.0f, 100.0f);
    EXPECT_EQ(tile.maxTexcoord[0], 8) << "a call without tiles widens nothing";
}

// The pair takes the scissor as it stands but the drawn rectangle clipped to it, and merges each
// draw into the areas already there. The second fill is cut to 60 through 100, so colour grows to
// 40 through 100, while depth, written only under Z_UPD, holds the second fill alone.
TEST_F(RDPDrawTest, RectanglesAccountScissorAndDrawnAreasOnThePair) {
    rdp().setScissor(0, 0, 0, 1280, 960);
    rdp().fillRect(40, 40, 80, 80);
    expectRect(pair().scissorRect, 0, 0, 1280, 960);
    expectRect(pair().drawColorRect, 40, 40, 80, 80);
    EXPECT_TRUE(pair().drawDepthRect.isNull()) << "no depth update";

    rdp().setOtherMode(0, rdp::Z_UPD);
    rdp().setScissor(0, 0, 0, 100, 100);
    rdp().fillRect(60, 60, 200, 200);
    expectRect(pair().drawColorRect, 40, 40, 100, 100);
    expectRect(pair().drawDepthRect, 60, 60, 100, 100);

    // A null scissor draws but accounts nothing.
    Orva::FramebufferPair before = pair();
    rdp().scissorRectStack[0] = FixedRect();
    const size_t vertices = drawData().rdpPositions.size();
    rdp().fillRect(400, 400, 500, 500);
    // One rectangle adds six vertices of four floats, which makes 24.
    EXPECT_EQ(drawData().rdpPositions.size(), vertices + 24);
    expectRect(pair().drawColorRect, before.drawColorRect.ulx, before.drawColorRect.uly, before.drawColorRect.lrx,
               before.drawColorRect.lry);
}

TEST_F(RDPDrawTest, RectangleAlignmentOffsetsAndAnchorsTheEdges) {
    // The image width has to be known first, because origins are scaled by it: at width 320,
    // origin 0x400 adds 1280 quarter pixels.
    rdp().setColorImage(0, 2, 320, 0x100000);
    ExtendedAlignment right;
    right.leftOrigin = 0x400;
    right.rightOrigin = 0x400;
    right.ulxOffset = -160;
    right.lrxOffset = -160;
    right.lryOffset = 8;
    rdp().setRectAlign(right);
    rdp().setRectAspect(2);
    rdp().fillRect(0, 0, 40, 40);
    // Left is 0 - 160 + 1280 = 1120, right is 40 - 160 + 1280 = 1160, and the bottom moves by its
    // offset alone, 40 + 8 = 48.
    expectRect(state->drawCall.rect, 1120, 0, 1160, 48);
    EXPECT_EQ(state->drawCall.rectLeftOrigin, 0x400);
    EXPECT_EQ(state->drawCall.rectRightOrigin, 0x400);
    EXPECT_EQ(state->drawCall.rectAspect, 2);

    // An explicit alignment wins over the stored one.
    rdp().fillRect(0, 0, 40, 40, ExtendedAlignment());
    expectRect(state->drawCall.rect, 0, 0, 40, 40);
    EXPECT_EQ(state->drawCall.rectLeftOrigin, 0x800);
}

TEST_F(RDPDrawTest, ImageChangesBecomeANewPairAtTheNextDraw) {
    rdp().setColorImage(0, 2, 320, 0x100000);
    rdp().setDepthImage(0x200000);
    rdp().fillRect(0, 0, 40, 40);
    // The draw consumes both flags, so a further draw to the same images stays in the same pair.
    EXPECT_FALSE(rdp().colorImage.changed);
    EXPECT_FALSE(rdp().depthImage.changed);

    state->drawStatus.clearChanges();
    rdp().checkFramebufferPair();
    EXPECT_FALSE(marked(DrawAttribute::FramebufferPair)) << "nothing changed, no new pair";
    rdp().depthImage.changed = true;
    rdp().checkFramebufferPair();
    EXPECT_TRUE(marked(DrawAttribute::FramebufferPair));
    EXPECT_FALSE(rdp().depthImage.changed);
}

TEST_F(RDPDrawTest, QuadsBecomeTwoTrianglesOverTheirRoundedBounds) {
    giveCallOneTile(2);
    const int32_t xs[4] = {1, 41, 1, 41}, ys[4] = {0, 0, 40, 40};
    const float ss[4] = {0, 10, 0, 10}, ts[4] = {0, 0, 10.5f, 10.5f};
    rdp().drawTexQuad(xs, ys, ss, ts, 2);
    // Bounds are rounded outwards to whole pixels: 1 goes down to 0 and 41 up to 44.
    expectRect(state->drawCall.rect, 0, 0, 44, 40);
    EXPECT_EQ(state->drawCall.rectDsdx, 0x400);
    EXPECT_EQ(state->drawCall.rectDtdy, 0x400);
    EXPECT_EQ(state->drawCall.textureTile, 2);
    EXPECT_EQ(state->drawCall.triangleCount, 2u);
    ASSERT_EQ(drawData().rdpPositions.size(), 24u);
    // The two triangles share the edge between corners 1 and 2.
    const uint32_t corners[6] = {0, 1, 2, 3, 1, 2};
    for (uint32_t v = 0; v < 6; v++) {
        const uint32_t i = corners[v];
        // Vertices keep their exact place inside the rounded bounds, so x = 1 lands at 2/44 - 1
        // and not at -1.
        EXPECT_FLOAT_EQ(drawData().rdpPositions[4 * v], float(xs[i]) * 2.0f / 44.0f - 1.0f) << v;
        EXPECT_FLOAT_EQ(drawData().rdpPositions[4 * v + 1], 1.0f - float(ys[i]) * 2.0f / 40.0f) << v;
        EXPECT_EQ(drawData().rdpPositions[4 * v + 3], 1.0f);
        EXPECT_EQ(drawData().rdpTexcoords[2 * v], ss[i]);
        EXPECT_EQ(drawData().rdpTexcoords[2 * v + 1], ts[i]);
    }
    EXPECT_EQ(callTile().maxTexcoord[1], 11);

    // All x equal, or all y equal: degenerate, nothing drawn.
    const int32_t flatX[4] = {40, 40, 40, 40}, flatY[4] = {8, 8, 8, 8};
    drawData().rdpPositions.clear();
    rdp().drawTexQuad(flatX, ys, ss, ts, 2);
    rdp().drawTexQuad(xs, flatY, ss, ts, 2);
    EXPECT_TRUE(drawData().rdpPositions.empty());
    // The count is left over from the first quad, as a degenerate quad returns without touching
    // the call.
    EXPECT_EQ(state->drawCall.triangleCount, 2u);
}

// Unlike rectangles and quads, triangle vertices are stored exactly as passed in. The area is
// their bounding box in quarter pixels, rounded out to whole pixels: y = 30.5 is 122 and becomes
// 124.
TEST_F(RDPDrawTest, TrianglesAppendTheirVerticesAndBoundTheDrawnArea) {
    const float positions[12] = {10, 10, 0.5f, 1, 50, 10, 0.5f, 1, 10, 30.5f, 0.5f, 1};
    const float texcoords[6] = {0, 0, 32, 0, 0, 16};
    const float colors[12] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1};
    rdp().setScissor(0, 0, 0, 1280, 960);
    rdp().setOtherMode(0, rdp::Z_UPD);
    rdp().drawTris(1, positions, texcoords, colors, 4, 2);

    EXPECT_EQ(drawData().rdpPositions, std::vector<float>(positions, positions + 12));
    EXPECT_EQ(drawData().rdpTexcoords, std::vector<float>(texcoords, texcoords + 6));
    EXPECT_EQ(drawData().rdpColors, std::vector<float>(colors, colors + 12));
    EXPECT_EQ(state->drawCall.triangleCount, 1u);
    EXPECT_EQ(state->drawCall.textureTile, 4);
    EXPECT_EQ(state->drawCall.textureLevels, 3) << "levels + 1";
    expectRect(pair().scissorRect, 0, 0, 1280, 960);
    expectRect(pair().drawColorRect, 40, 40, 200, 124);
    expectRect(pair().drawDepthRect, 40, 40, 200, 124);

    // A smaller scissor bounds the area; a null one skips it.
    rdp().setScissor(0, 0, 0, 100, 100);
    // Areas merge, so without this reset the earlier right edge of 200 would hide the clipping to
    // 100.
    pair().drawColorRect = FixedRect();
    rdp().drawTris(1, positions, texcoords, colors, 4, 2);
    expectRect(pair().drawColorRect, 40, 40, 100, 100);
    rdp().scissorRectStack[0] = FixedRect();
    pair().drawColorRect = FixedRect();
    rdp().drawTris(1, positions, texcoords, colors, 4, 2);
    EXPECT_TRUE(pair().drawColorRect.isNull());
    // Three draws of three vertices with four floats each.
    EXPECT_EQ(drawData().rdpPositions.size(), 36u) << "a null scissor still draws";
}

}  // namespace
}  // namespace zadove::test
