// Triangles: culling, the projection records a draw opens, the drawn
// rectangles of the framebuffer pair, and the vertex Z test.
#include <gtest/gtest.h>

#include <limits>

#include "orva_math.h"
#include "rsp_fixture.h"

namespace zadove::test {
namespace {

using hlslpp::float4x4;
using Orva::FixedRect;

// Loads vertices at chosen screen positions, draws triangles from their slots and checks three
// results: the index list in the draw data, the state of the draw call and the rectangles of the
// framebuffer pair. Vertices are given in pixels, rectangles in quarter pixels, so pixel 10
// appears as 40. Slots lead to vertices through vertexIndices, which later loads can overwrite.
// Later tests check when a vertex load appends a new projection record and when it reuses the
// current one.
void expectRect(const FixedRect& r, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, const char* what) {
    EXPECT_EQ(r.ulx, ulx) << what;
    EXPECT_EQ(r.uly, uly) << what;
    EXPECT_EQ(r.lrx, lrx) << what;
    EXPECT_EQ(r.lry, lry) << what;
}

// Starts each test with the screen transforms loaded and a scissor of 320 by 240 pixels, because
// drawing with a null scissor records no rectangle.
class RSPTriangleTest : public RSPTest {
protected:
    RSPTriangleTest() {
        loadScreenTransforms();
        setScissor(FixedRect(0, 0, 320 * 4, 240 * 4));
    }

    // Writes the top of the scissor stack directly, so tests can set any rectangle, including a
    // null one.
    void setScissor(const FixedRect& r) { rdp().scissorRectStack[rdp().stackSize[Orva::RDP::ScissorStack] - 1] = r; }

    // Returns an empty list when fewer than three indices exist, since end() - 3 would then point
    // before the start.
    std::vector<uint32_t> lastTriangle() {
        const std::vector<uint32_t>& t = drawData().triangleIndices;
        return t.size() < 3 ? std::vector<uint32_t>{} : std::vector<uint32_t>(t.end() - 3, t.end());
    }
};

// With both faces culled the triangle leaves no trace at all. Culling a single face is different:
// the triangle is still stored and only the rectangles ignore it.
TEST_F(RSPTriangleTest, CullingBothFacesDropsTheTriangle) {
    loadScreenVertices(0, {{10, 10}, {20, 10}, {10, 20}});
    rsp().setGeometryMode(kCullBoth);
    rsp().drawIndexedTri(0, 1, 2);
    EXPECT_TRUE(drawData().triangleIndices.empty());
    EXPECT_EQ(state->drawCall.triangleCount, 0u);
    EXPECT_TRUE(rsp().usedVertices.none());
    EXPECT_TRUE(pair().drawColorRect.isNull());
}

TEST_F(RSPTriangleTest, CullModesOrderAndVisibility) {
    // Slots 0-2 wind one way on screen, slots 3-5 the other.
    loadScreenVertices(0, {{10, 10}, {20, 10}, {10, 20}, {10, 10}, {10, 20}, {20, 10}});
    struct Case {
        const char* name;
        uint32_t cull;
        uint32_t first;
        // Slot numbers in stored order, not vertex indices; the loop below translates them. Front
        // culling stores the triangle reversed, whether or not it is visible.
        std::vector<uint32_t> stored;
        bool grows;
    } cases[] = {
        {"no culling", 0, 0, {0, 1, 2}, true},
        {"no culling, other winding", 0, 3, {3, 4, 5}, true},
        {"back culling drops this winding from the rectangles", kCullBack, 0, {0, 1, 2}, false},
        {"back culling keeps the other winding", kCullBack, 3, {3, 4, 5}, true},
        {"front culling swaps the first and third", kCullFront, 0, {2, 1, 0}, true},
        {"front culling, other winding", kCullFront, 3, {5, 4, 3}, false},
    };
    for (const Case& c : cases) {
        pair().drawColorRect.reset();
        // setGeometryMode only adds bits, so the cull bits of the previous case must be cleared
        // first.
        rsp().clearGeometryMode(kCullBoth);
        rsp().setGeometryMode(c.cull);
        rsp().drawIndexedTri(c.first, c.first + 1, c.first + 2);
        std::vector<uint32_t> expected;
        for (uint32_t slot : c.stored) expected.push_back(rsp().vertexIndices[slot]);
        EXPECT_EQ(lastTriangle(), expected) << c.name;
        EXPECT_EQ(!pair().drawColorRect.isNull(), c.grows) << c.name;
    }
    // Slots count as used even when their triangle was culled, because its indices are still in
    // the list.
    for (uint32_t slot = 0; slot < 6; slot++) EXPECT_TRUE(rsp().usedVertices.test(slot));
}

TEST_F(RSPTriangleTest, BackFacingTrianglesAreCounted) {
    loadScreenVertices(0, {{10, 10}, {10, 20}, {20, 10}});
    rsp().setGeometryMode(kCullBack);
    rsp().drawIndexedTri(0, 1, 2);
    const uint32_t triangles = state->drawCall.triangleCount;
    EXPECT_GE(triangles, 1u);
    pair().drawColorRect.reset();
    // The same slots in reverse order wind the other way, so back culling now hides the triangle.
    // It still adds one to the count and three indices, six in all, but the rectangle stays null.
    rsp().drawIndexedTri(2, 1, 0);
    EXPECT_EQ(state->drawCall.triangleCount, triangles + 1);
    EXPECT_EQ(drawData().triangleIndices.size(), 6u);
    EXPECT_TRUE(pair().drawColorRect.isNull());
}

TEST_F(RSPTriangleTest, DrawnRectanglesAreClippedToScissorAndViewport) {
    loadScreenVertices(0, {{10, 10}, {20, 10}, {10, 20}, {200, 250}, {300, 250}, {300, 10}});
    struct Case {
        const char* name;
        uint32_t first;
        FixedRect scissor;
        int16_t clipRatio;
        bool depthUpdate;
        // The first triangle spans pixels 10 to 20, hence 40 to 80. The second reaches x = 300, or
        // 1200, but the viewport is 256 pixels wide and cuts it at 1024.
        FixedRect color;
    } cases[] = {
        {"inside everything", 0, {0, 0, 4096, 4096}, 1, true, {40, 40, 80, 80}},
        {"cut by the scissor", 0, {0, 0, 60, 64}, 1, false, {40, 40, 60, 64}},
        {"cut by the viewport", 3, {0, 0, 4096, 4096}, 1, false, {800, 40, 1024, 1000}},
        // Clip ratios of 2 double the viewport around its centre.
        {"inside the doubled viewport", 3, {0, 0, 4096, 4096}, 2, true, {800, 40, 1200, 1000}},
    };
    for (const Case& c : cases) {
        pair().drawColorRect.reset();
        pair().drawDepthRect.reset();
        pair().scissorRect.reset();
        setScissor(c.scissor);
        rsp().setClipRatioAll(c.clipRatio);
        // Bit 5 of the low mode word turns depth updates on. Without it the colour rectangle grows
        // and the depth rectangle must stay null.
        rsp().setOtherModeL(1, 5, c.depthUpdate ? 0x20 : 0);
        rsp().drawIndexedTri(c.first, c.first + 1, c.first + 2);
        expectRect(pair().drawColorRect, c.color.ulx, c.color.uly, c.color.lrx, c.color.lry, c.name);
        if (c.depthUpdate)
            expectRect(pair().drawDepthRect, c.color.ulx, c.color.uly, c.color.lrx, c.color.lry, c.name);
        else
            EXPECT_TRUE(pair().drawDepthRect.isNull()) << c.name;
        // The pair records the scissor itself, not its overlap with the triangle.
        expectRect(pair().scissorRect, c.scissor.ulx, c.scissor.uly, c.scissor.lrx, c.scissor.lry, c.name);
    }

    // Without a scissor nothing is accounted.
    pair().drawColorRect.reset();
    pair().scissorRect.reset();
    setScissor(FixedRect());
    rsp().drawIndexedTri(0, 1, 2);
    EXPECT_TRUE(pair().drawColorRect.isNull());
    EXPECT_TRUE(pair().scissorRect.isNull());
}

// The viewport's edges bound every drawn rectangle but depend only on the
// viewport and the clip ratios: worked out once for a run of triangles, and
// again when either changes, also when the viewport is written in place.
TEST_F(RSPTriangleTest, ViewportEdgesAreWorkedOutWhenTheViewportChangesNotPerTriangle) {
    // Loaded once, before the loop. The later viewports do not move these vertices, so differences
    // between the steps come from the clipping edges alone.
    loadScreenVertices(0, {{200, 250}, {300, 250}, {300, 10}});
    setScissor(FixedRect(0, 0, 4096, 4096));
    struct Step {
        const char* name;
        float halfWidth, halfHeight;
        int16_t clipRatio;
        FixedRect color;
        uint64_t computations;
    } const steps[] = {
        {"first viewport", 128, 128, 1, {800, 40, 1024, 1000}, 1},
        {"a wider viewport", 160, 120, 1, {800, 40, 1200, 960}, 1},
        {"doubled by the clip ratios", 160, 120, 2, {800, 40, 1200, 1000}, 1},
        {"back to the first", 128, 128, 1, {800, 40, 1024, 1000}, 1},
        {"the same again", 128, 128, 1, {800, 40, 1024, 1000}, 0},
    };
    for (const Step& step : steps) {
        setScreenViewport(step.halfWidth, step.halfHeight);
        rsp().setClipRatioAll(step.clipRatio);
        // Read after the viewport and ratios are set, so the difference covers only the fifty
        // draws: one computation after a change, none when the same values are set again.
        const uint64_t before = rsp().viewportEdgesComputed();
        pair().drawColorRect.reset();
        for (uint32_t i = 0; i < 50; i++) rsp().drawIndexedTri(0, 1, 2);
        expectRect(pair().drawColorRect, step.color.ulx, step.color.uly, step.color.lrx, step.color.lry, step.name);
        EXPECT_EQ(rsp().viewportEdgesComputed() - before, step.computations) << step.name;
    }
}

// Three equal corners have no area and so no winding. Back culling must not hide such a triangle,
// and its rectangle may cover at most 4 quarter pixels each way, starting at the point itself.
TEST_F(RSPTriangleTest, APointTriangleIsVisibleAndAtMostOnePixel) {
    loadScreenVertices(0, {{10, 20}});
    rsp().setGeometryMode(kCullBack);
    rsp().drawIndexedTri(0, 0, 0);
    const FixedRect& r = pair().drawColorRect;
    ASSERT_FALSE(r.isNull());
    EXPECT_LE(r.lrx - r.ulx, 4);
    EXPECT_LE(r.lry - r.uly, 4);
    EXPECT_EQ(r.ulx, 40);
    EXPECT_EQ(r.uly, 80);
}

TEST_F(RSPTriangleTest, TextureStateAndWorldRangeGoToTheDrawCall) {
    loadScreenVertices(0, {{10, 10}, {20, 10}});
    writeFixedMatrix(0x3000, Orva::matrixTranslation({0, 4, 0}));
    rsp().matrix(0x3000, 0);
    // The third vertex is loaded after the matrix changed, so it belongs to a second world
    // transform. The triangle mixes both, and the draw call's range must run from worldBase to
    // worldBase + 1.
    loadScreenVertices(2, {{10, 20}});
    ASSERT_EQ(drawData().worldTransforms.size(), worldBase + 2);

    rsp().setTexture(2, 1, 1, 0xFFFF, 0xFFFF);
    rsp().drawIndexedTri(0, 1, 2);
    EXPECT_EQ(state->drawCall.textureTile, 2);
    EXPECT_EQ(state->drawCall.textureLevels, 2);
    EXPECT_EQ(state->drawCall.textureOn, 1);
    EXPECT_EQ(state->drawCall.minWorldIndex, worldBase);
    EXPECT_EQ(state->drawCall.maxWorldIndex, worldBase + 1);
}

// Drawing compares the RSP's texture settings with the copies in the draw call and reports only a
// difference. The level count to match is 2, since setTexture stores its level argument plus one.
TEST_F(RSPTriangleTest, OnlyAChangedTextureIsReported) {
    loadScreenVertices(0, {{10, 10}, {20, 10}, {10, 20}});
    rsp().setTexture(2, 1, 1, 0xFFFF, 0xFFFF);
    // The State's copies already match: nothing to report.
    state->drawCall.textureTile = 2;
    state->drawCall.textureLevels = 2;
    state->drawCall.textureOn = 1;
    state->drawStatus.reset();
    rsp().drawIndexedTri(0, 1, 2);
    EXPECT_FALSE(state->drawStatus.isChanged(Orva::DrawAttribute::Texture));
}

// Perspective needs [3][3] to be exactly zero and [1][1] to be clearly nonzero with either sign.
// 1e-7 is too small for the latter, and NaN in [3][3] never equals zero, so both give
// orthographic.
TEST_F(RSPTriangleTest, ProjectionTypes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float m33, m11;
        Orva::Projection::Type type;
    } cases[] = {
        {0.0f, 1.0f, Orva::Projection::Perspective},   {0.0f, -2.0f, Orva::Projection::Perspective},
        {0.0f, 1e-7f, Orva::Projection::Orthographic}, {1.0f, 1.0f, Orva::Projection::Orthographic},
        {1e-9f, 1.0f, Orva::Projection::Orthographic}, {nan, 1.0f, Orva::Projection::Orthographic},
    };
    for (const Case& c : cases) {
        rsp().projStack[0] = float4x4::identity();
        rsp().projStack[0][3][3] = c.m33;
        rsp().projStack[0][1][1] = c.m11;
        EXPECT_EQ(rsp().getCurrentProjectionType(), c.type) << c.m33 << " " << c.m11;
    }
}

// The arrays of matrices, groups and viewports must grow together, because one projection index
// addresses all of them. Clip ratios take four entries per projection.
TEST_F(RSPTriangleTest, ProjectionRecordsOnlyWhenSomethingChanged) {
    const Orva::DrawData& d = drawData();
    loadScreenVertices(0, {{10, 10}, {20, 10}, {10, 20}});
    const size_t one = projectionBase + 1;
    ASSERT_EQ(d.viewTransforms.size(), one);
    EXPECT_EQ(d.projTransforms.size(), one);
    EXPECT_EQ(d.viewProjTransforms.size(), one);
    EXPECT_EQ(d.viewProjTransformGroups.size(), one);
    EXPECT_EQ(d.rspViewportOrigins.size(), one);
    EXPECT_EQ(d.transformIndicesByAddress.count(kIdentityAddress), 1u);

    // A new load without any change shares the projection.
    loadScreenVertices(3, {{10, 10}});
    EXPECT_EQ(d.viewTransforms.size(), one);
    // Asking for the projection directly must also reuse the existing record while nothing has
    // changed.
    rsp().addCurrentProjection(Orva::Projection::Orthographic);
    EXPECT_EQ(d.viewTransforms.size(), one);
    EXPECT_EQ(rsp().viewProjIndex, projectionBase);

    // Changing only the viewport appends a projection with the same matrices.
    rsp().drawIndexedTri(0, 1, 2);
    setScreenViewport(64.0f, 64.0f);
    loadScreenVertices(0, {{10, 10}, {20, 10}, {10, 20}});
    rsp().drawIndexedTri(0, 1, 2);
    ASSERT_EQ(d.viewTransforms.size(), one + 1);
    EXPECT_EQ(rsp().viewProjIndex, one);
    EXPECT_EQ(d.viewProjIndices.back(), one);
    // The matrices are repeated in the new record because viewport and matrices share an index;
    // vertices loaded earlier keep the old record.
    EXPECT_EQ(toMatrix(d.viewProjTransforms[one]), toMatrix(d.viewProjTransforms[one - 1]));
    EXPECT_EQ(d.rspViewports[one].scale.x, 64.0f);
    EXPECT_EQ(d.rspClipRatios.size(), 4 * (one + 1));
}

// The loaded projection already includes the extended one, so the record is multiplied by its
// inverse: 0.5 times 4 gives 2. Both the projection and the combined matrix are recorded this way.
TEST_F(RSPTriangleTest, ProjectionRecordsUndoTheExtendedMatrices) {
    writeFloatMatrix(0x3000, Orva::matrixScale(2.0f));
    rsp().setProjectionMatrixFloat(0x3000);
    writeFixedMatrix(0x3040, Orva::matrixScale(4.0f));
    rsp().matrix(0x3040, kMtxLoad | kMtxProjection);
    rsp().addCurrentProjection(rsp().getCurrentProjectionType());
    const Orva::DrawData& d = drawData();
    ASSERT_EQ(d.projTransforms.size(), projectionBase + 1);
    EXPECT_EQ(toMatrix(d.projTransforms.back()), hlslpp::mul(Orva::matrixScale(0.5f), Orva::matrixScale(4.0f)));
    EXPECT_EQ(toMatrix(d.viewProjTransforms.back()), Orva::matrixScale(2.0f));
    EXPECT_TRUE(Orva::isMatrixIdentity(toMatrix(d.viewTransforms.back())));
    EXPECT_EQ(d.transformIndicesByAddress.count(0x3040), 1u);
}

TEST_F(RSPTriangleTest, ProjectionGroupsGoWithTheProjection) {
    // Set before the vertices are loaded, because it is the load that opens the projection record
    // and takes the group with it. That also lowers the changed flag.
    rsp().matrixId(9, false, true, true, 2, 2, 2, 2, 2, 0, 0, 2, 2, 1, 0, 0, false, false);
    loadScreenVertices(0, {{10, 10}});
    const Orva::DrawData& d = drawData();
    ASSERT_EQ(d.transformGroups.size(), groupBase + 1);
    EXPECT_EQ(d.transformGroups.back().groupId, 9u);
    EXPECT_EQ(d.viewProjTransformGroups.back(), groupBase);
    EXPECT_FALSE(rsp().projectionTransformGroups.changed);
}

// The test is bracketed by two triangles that name one vertex three times. The start remembers the
// vertex index and not the slot, so reloading slot 5 in between must not change what the end
// draws.
TEST_F(RSPTriangleTest, VertexZTestDrawsDegenerateTriangles) {
    loadScreenVertices(0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
    state->drawStatus.reset();
    rsp().vertexTestZ(5);
    const uint32_t index = rsp().vertexIndices[5];
    EXPECT_EQ(lastTriangle(), (std::vector<uint32_t>{index, index, index}));
    EXPECT_EQ(rsp().vertexTestZIndex, index);
    EXPECT_EQ(rsp().vertexTestZMode, 0);
    EXPECT_TRUE(state->drawStatus.isChanged(Orva::DrawAttribute::Extended));
    // The slot is loaded again; the end still names the tested vertex.
    loadScreenVertices(5, {{9, 9}});
    rsp().endVertexTestZ();
    EXPECT_EQ(lastTriangle(), (std::vector<uint32_t>{index, index, index}));
    EXPECT_EQ(rsp().vertexTestZMode, 0);
    EXPECT_EQ(drawData().triangleIndices.size(), 6u);
}

// All three indices are checked before anything is recorded. Slot 0 is valid, yet it must not be
// marked as used when another corner is refused.
TEST_F(RSPTriangleTest, TrianglesNamingVerticesOfNoLoadAreDropped) {
    loadScreenVertices(0, {{10, 10}, {20, 10}, {10, 20}});
    // A slot left from an earlier frame points past this frame's vertices.
    rsp().vertexIndices[40] = 1000;
    rsp().drawIndexedTri(0, 1, 40);
    // With the last argument true the numbers are vertex indices and skip the slot table, so 2000
    // is checked against the number of vertices directly.
    rsp().drawIndexedTri(0, 1, 2000, true);
    EXPECT_TRUE(drawData().triangleIndices.empty());
    EXPECT_EQ(state->drawCall.triangleCount, 0u);
    EXPECT_FALSE(rsp().usedVertices.test(0));
    rsp().drawIndexedTri(0, 1, 2, true);
    EXPECT_EQ(lastTriangle(), (std::vector<uint32_t>{0, 1, 2}));
}

}  // namespace
}  // namespace zadove::test
