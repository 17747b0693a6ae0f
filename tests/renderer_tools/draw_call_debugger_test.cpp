/*
 * Builds small rendered frames by hand and checks what the draw call inspector makes of them:
 * which calls lie under a point, which highlight colour a call gets, which camera a frame yields
 * and how warnings, popup and window act. Helpers append pairs, projections, calls and triangles
 * to one workload, from the outside in, since each step writes into the entry made before it.
 * Plain tests call the inspector directly on such a frame. Window tests run it inside a headless
 * ImGui context, where a frame must have been drawn before windows can be found, and input set
 * between frames is seen by the next one.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include <zadove_test/headless_gui.h>
#include "orva_color_converter.h"
#include "orva_debugger_inspector.h"
#include "orva_framebuffer_manager.h"
#include "orva_gui_keys.h"
#include "orva_math.h"
#include "orva_preset_draw_call.h"
#include "orva_vi.h"
#include "orva_workload.h"

namespace {

using hlslpp::float3;
using Orva::DebuggerInspector;
using Orva::FixedRect;
using Orva::Projection;
using Calls = std::vector<DebuggerInspector::CallIndices>;
using zadove::test::HeadlessGui;

// A hand-made frame: pairs of projections of calls, with the screen
// triangles, raw vertices and tiles they name.
struct Frame {
    // Owned through a pointer, so a Frame can be handed out by value without copying the workload;
    // it also makes Frame movable but not copyable.
    std::unique_ptr<Orva::Workload> workload = std::make_unique<Orva::Workload>();

    Orva::Workload& w() { return *workload; }

    // Sizes the vector from the count rather than from its own size, then returns the old count as
    // the new pair's index. The count and the vector length are separate values, and one test
    // below makes them disagree on purpose.
    uint32_t addPair(uint32_t color = 0x100000, uint32_t depth = 0x200000) {
        Orva::Workload& wl = w();
        wl.fbPairs.resize(wl.fbPairCount + 1);
        Orva::FramebufferPair& pair = wl.fbPairs[wl.fbPairCount];
        pair.colorImage.address = color;
        pair.depthImage.address = depth;
        return wl.fbPairCount++;
    }

    // The transforms index names an entry of both the view and the projection matrices. It matters
    // to the camera tests; the picking tests leave it at 0.
    uint32_t addProjection(uint32_t pairIndex, Projection::Type type, uint32_t transformsIndex = 0) {
        Orva::FramebufferPair& pair = w().fbPairs[pairIndex];
        pair.projections.resize(pair.projectionCount + 1);
        pair.projections[pair.projectionCount].type = type;
        pair.projections[pair.projectionCount].transformsIndex = transformsIndex;
        return pair.projectionCount++;
    }

    // Unchecked lookup: pair, projection and call must already have been added.
    Orva::GameCall& call(uint32_t p, uint32_t j, uint32_t c) { return w().fbPairs[p].projections[j].gameCalls[c]; }

    // Starts an empty call whose geometry begins at the current end of the shared arrays. Add its
    // triangles before starting another call, or they will not lie in one run from its first
    // index.
    uint32_t addCall(uint32_t p, uint32_t j) {
        Projection& projection = w().fbPairs[p].projections[j];
        projection.gameCalls.emplace_back();
        Orva::DrawCall& call = projection.gameCalls.back().callDesc;
        // The unit depends on the projection type: an entry of the index list for viewport
        // projections, otherwise a vertex number in the raw positions, which take four floats
        // each. After one raw triangle the array holds 12 floats, so the next call starts at
        // vertex 12 / 4 = 3.
        call.firstIndex = projection.usesViewport() ? uint32_t(w().drawData.triangleIndices.size())
                                                    : uint32_t(w().drawData.rdpPositions.size() / 4);
        // The workload keeps a total over all projections as well; the window limits its draw call
        // slider by it.
        w().gameCallCount++;
        return projection.gameCallCount++;
    }

    // The rectangle is in quarter pixels, unlike the triangle helpers, which take pixels: a right
    // edge of 160 lies at pixel 40.
    uint32_t addRect(uint32_t p, uint32_t j, FixedRect rect) {
        const uint32_t c = addCall(p, j);
        call(p, j, c).callDesc.rect = rect;
        return c;
    }

    // A triangle of the last call of a projection, corners in pixels with
    // their depth.
    void addTriangle(uint32_t p, uint32_t j, float3 a, float3 b, float3 c) {
        // Works on the projection's last call, so at least one call must have been added to it.
        Projection& projection = w().fbPairs[p].projections[j];
        Orva::DrawData& d = w().drawData;
        for (const float3& v : {a, b, c}) {
            if (projection.usesViewport()) {
                // The index is taken before the position is appended, so it is the number of the
                // vertex about to be stored. No vertex is shared: a second triangle gets indices
                // 3, 4 and 5.
                d.triangleIndices.push_back(uint32_t(d.screenPositions.size()));
                d.screenPositions.push_back(hlslpp::float4(v, 0.0f));
            } else {
                d.rdpPositions.insert(d.rdpPositions.end(), {v.x, v.y, v.z, 1.0f});
            }
        }
        projection.gameCalls.back().callDesc.triangleCount++;
    }

    // One pair of one projection of rectangles, a call each.
    static Frame ofRectangles(std::initializer_list<FixedRect> rects) {
        // The rectangles become calls (0, 0, 0), (0, 0, 1) and so on in list order, so a later
        // entry counts as drawn later.
        Frame f;
        const uint32_t pair = f.addPair();
        const uint32_t projection = f.addProjection(pair, Projection::Rectangle);
        for (const FixedRect& rect : rects) f.addRect(pair, projection, rect);
        return f;
    }

    // A call of right triangles with their corner at the origin and legs
    // `size` pixels long, one for each depth given.
    uint32_t addCornerCall(uint32_t p, uint32_t j, float size, std::initializer_list<float> depths) {
        // A point with positive x and y is covered when x + y is at most the size: (10, 10) is
        // inside for size 100. Each triangle is flat, so its depth is the same at every covered
        // point.
        const uint32_t c = addCall(p, j);
        for (float z : depths) addTriangle(p, j, {0, 0, z}, {size, 0, z}, {0, size, z});
        return c;
    }
};

// One pair of two projections, the second of raw triangles, each of one
// call over the point (5, 5): the first's nearer.
Frame twoProjectionsOverOnePoint(Projection::Type first) {
    // With a viewport type first, the two calls read different arrays, so one can be damaged
    // without touching the other. With raw triangles first, both read the raw positions, the
    // second call starting at vertex 3.
    Frame f;
    const uint32_t pair = f.addPair();
    f.addProjection(pair, first);
    f.addProjection(pair, Projection::Triangle);
    f.addCornerCall(pair, 0, 50, {0.3f});
    f.addCornerCall(pair, 1, 50, {0.6f});
    return f;
}

// The comparison is lexicographic, so a high call number never outweighs a lower projection or
// pair. The entries with 0x80000000 also pin it as unsigned: read as a signed 32-bit number it
// would be negative and sort before 1.
TEST(DrawCallDebuggerTest, CallIndicesOrderPairThenProjectionThenCall) {
    using CI = DebuggerInspector::CallIndices;
    const struct {
        CI a, b;
        bool less;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, true},
        {{0, 1, 0}, {0, 0, 9}, false},
        {{1, 0, 0}, {0, 9, 9}, false},
        {{0, 9, 9}, {1, 0, 0}, true},
        {{2, 3, 4}, {2, 3, 4}, false},
        {{0, 0, 0x80000000u}, {0, 1, 0}, true},
        {{0, 0, 0x80000000u}, {0, 0, 1}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.a < c.b, c.less) << c.a.callIndex << " vs " << c.b.callIndex;
}

// Types 1 to 4 have names, while 0 and 9 both fall back to "Unknown". The number printed is the
// index, not the type. Pair 12 is named although the frame holds one pair, so that name depends on
// the number alone.
TEST(DrawCallDebuggerTest, NamesPrintTypeAndIndexInDecimal) {
    Frame f;
    const uint32_t pair = f.addPair();
    for (uint32_t type : {1u, 2u, 3u, 4u, 0u, 9u}) f.addProjection(pair, Projection::Type(type));
    EXPECT_EQ(DebuggerInspector::framebufferPairName(f.w(), 12), "Framebuffers #12");
    const char* expected[] = {"Perspective #0", "Orthographic #1", "Rectangle #2",
                              "Triangle #3",    "Unknown #4",      "Unknown #5"};
    for (uint32_t j = 0; j < 6; j++) EXPECT_EQ(DebuggerInspector::projectionName(f.w(), pair, j), expected[j]);
    // Past the frame: no type to name.
    EXPECT_EQ(DebuggerInspector::projectionName(f.w(), 3, 0), "Unknown #0");
}

// Picking converts the point to quarter pixels and compares it with edges that count as inside.
// (30, 30) becomes (120, 120), within 0..160 and 80..240, so both calls are listed; (50, 50)
// becomes (200, 200), past the first rectangle.
TEST(DrawCallDebuggerTest, OverlappingRectanglesListTheLaterDrawnFirst) {
    // Quarter-pixel rectangles: 0..40 and 20..60 pixels, and one elsewhere.
    Frame f =
        Frame::ofRectangles({FixedRect(0, 0, 160, 160), FixedRect(80, 80, 240, 240), FixedRect(800, 800, 900, 900)});
    const struct {
        float x, y;
        Calls expected;
    } cases[] = {
        {30.0f, 30.0f, {{0, 0, 1}, {0, 0, 0}}},
        {10.0f, 10.0f, {{0, 0, 0}}},
        {50.0f, 50.0f, {{0, 0, 1}}},
        // 40.1 rounds to quarter-pixel 160, the first rectangle's edge.
        {40.1f, 10.0f, {{0, 0, 0}}},
        {100.0f, 100.0f, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(DebuggerInspector::pickCalls(f.w(), c.x, c.y), c.expected) << c.x;
}

// Rectangles go by draw order, but these calls go by depth, nearest first. At (10, 10) call 1
// leads with 0.2 and 0.1 against 0.8 for call 0, and it is listed once although two of its
// triangles are hit.
TEST(DrawCallDebuggerTest, TrianglesAreOrderedByTheirDepthUnderTheCursor) {
    Frame f;
    const uint32_t pair = f.addPair();
    const uint32_t persp = f.addProjection(pair, Projection::Perspective);
    // Call 0: far; call 1: near, hit by both of its triangles; call 2: out
    // of the depth range; call 3: does not cover the point.
    f.addCornerCall(pair, persp, 100, {0.8f});
    f.addCornerCall(pair, persp, 100, {0.2f, 0.1f});
    f.addCornerCall(pair, persp, 100, {1.5f});
    f.addCall(pair, persp);
    f.addTriangle(pair, persp, {60, 60, 0.0f}, {90, 60, 0.0f}, {60, 90, 0.0f});
    // A degenerate triangle names no barycentric point.
    f.addCall(pair, persp);
    // All three corners lie on the line y = x, which runs through the picked point itself, so the
    // area is zero although the point touches the edge.
    f.addTriangle(pair, persp, {0, 0, 0.5f}, {10, 10, 0.5f}, {20, 20, 0.5f});
    EXPECT_EQ(DebuggerInspector::pickCalls(f.w(), 10.0f, 10.0f), (Calls{{0, 0, 1}, {0, 0, 0}}));
}

// Depth 1 sits on the corner at x = 100 and 0 on the other two, so the sloped call has depth x /
// 100 wherever it is hit. At x = 20 that is 0.2, in front of the flat 0.5; at x = 70 it is 0.7,
// behind it. Using one depth per triangle would give the same order at both points.
TEST(DrawCallDebuggerTest, DepthIsInterpolatedAcrossTheTriangle) {
    Frame f;
    const uint32_t pair = f.addPair();
    const uint32_t persp = f.addProjection(pair, Projection::Orthographic);
    f.addCall(pair, persp);
    f.addTriangle(pair, persp, {0, 0, 0.0f}, {100, 0, 1.0f}, {0, 100, 0.0f});
    f.addCornerCall(pair, persp, 100, {0.5f});
    // Left of x = 50 the sloped call is nearer, right of it the flat one.
    EXPECT_EQ(DebuggerInspector::pickCalls(f.w(), 20.0f, 10.0f), (Calls{{0, 0, 0}, {0, 0, 1}}));
    EXPECT_EQ(DebuggerInspector::pickCalls(f.w(), 70.0f, 10.0f), (Calls{{0, 0, 1}, {0, 0, 0}}));
}

// Both calls have call index 0 and differ in their projection index, so merging hits by call
// number would lose one. The screen positions stay empty here; both hits come from the raw
// vertices.
TEST(DrawCallDebuggerTest, ACallHitInTwoProjectionsIsListedOncePerProjection) {
    // Triangle projections read the raw vertices, not the screen positions.
    Frame f = twoProjectionsOverOnePoint(Projection::Triangle);
    EXPECT_EQ(DebuggerInspector::pickCalls(f.w(), 5.0f, 5.0f), (Calls{{0, 0, 0}, {0, 1, 0}}));
}

// Each case damages one thing in a frame of two hit calls, the first indexed and the second raw,
// and expects the undamaged call to be found still. The expected lists are named after the call
// that survives. The huge numbers also strain the arithmetic: 0x7FFFFFFF vertices of four floats
// no longer fit in 32 bits.
TEST(DrawCallDebuggerTest, PickingReadsNothingPastTheFramesArrays) {
    const Calls both{{0, 0, 0}, {0, 1, 0}}, screen{{0, 0, 0}}, raw{{0, 1, 0}};
    const struct {
        const char* name;
        std::function<void(Frame&)> breakIt;
        Calls expected;
    } cases[] = {
        {"face index past the list", [](Frame& f) { f.call(0, 0, 0).callDesc.firstIndex = 3000000000u; }, raw},
        {"vertex past the positions", [](Frame& f) { f.w().drawData.triangleIndices[1] = 77; }, raw},
        // The first triangle is whole and hit before the missing ones.
        {"more triangles than faces", [](Frame& f) { f.call(0, 0, 0).callDesc.triangleCount = 0xFFFFFFFF; }, both},
        {"raw vertex past the positions", [](Frame& f) { f.call(0, 1, 0).callDesc.firstIndex = 0x7FFFFFFF; }, screen},
        {"counts above the vectors",
         [](Frame& f) {
             // The vectors keep one pair, two projections and one call while the counts claim nine
             // of each. Both calls are still found, so the walk has to stop at the shorter of
             // count and vector.
             f.w().fbPairCount = 9;
             f.w().fbPairs[0].projectionCount = 9;
             f.w().fbPairs[0].projections[0].gameCallCount = 9;
         },
         both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new frame for each case, since the damage done by one would carry over into the next.
        Frame f = twoProjectionsOverOnePoint(Projection::Perspective);
        c.breakIt(f);
        EXPECT_EQ(DebuggerInspector::pickCalls(f.w(), 5.0f, 5.0f), c.expected);
    }
}

// The colour each call gets from the view modes, with the hover kept.
TEST(DrawCallDebuggerTest, TheColourPassFollowsTheViewModes) {
    // The sampler view colours a call by how many of its tiles are native. Tiles 0 and 1 are and
    // tile 2 is not, so a call over 0..1 gets the "all" colour, one over 1..2 "any", one over tile
    // 2 alone "none", and one without tiles "ignored".
    Frame f;
    const uint32_t pair = f.addPair(0x300000, 0x400000);
    const uint32_t persp = f.addProjection(pair, Projection::Perspective);
    const uint32_t rect = f.addProjection(pair, Projection::Rectangle);
    Orva::DrawData& d = f.w().drawData;
    d.rdpTiles.resize(4);
    d.rdpTiles[0].nativeSampler = 1;
    d.rdpTiles[1].nativeSampler = 1;
    d.rdpTiles[2].nativeSampler = 0;
    // Matrix groups: world 0 in no group, 1 automatic, 2 assigned id 77;
    // world 3 names a group record the frame does not hold.
    d.transformGroups.resize(3);
    d.transformGroups[0].groupId = 0;
    d.transformGroups[1].groupId = 0xFFFFFFFF;
    d.transformGroups[2].groupId = 77;
    // Maps a world matrix number to a group record. The lookup has two steps: world 2 leads to
    // record 2, whose id is 77, while world 3 leads to record 50 of three, which has to come out
    // as ignored.
    d.worldTransformGroups = {0, 1, 2, 50};
    const struct {
        uint32_t tileIndex, tileCount, minWorld;
    } calls[] = {{0, 2, 0}, {1, 2, 1}, {2, 1, 2}, {0, 0, 3}, {2, 5, 1}};
    // The last call asks for tiles 2..6 while the list ends at 3. The missing tiles must be
    // neither read nor counted, and the call is expected to come out as "none".
    for (const auto& c : calls) {
        const uint32_t i = f.addCall(pair, persp);
        f.call(pair, persp, i).callDesc.tileIndex = c.tileIndex;
        f.call(pair, persp, i).callDesc.tileCount = c.tileCount;
        f.call(pair, persp, i).callDesc.minWorldIndex = c.minWorld;
    }
    f.addRect(pair, rect, FixedRect(0, 0, 4, 4));
    // World 1 belongs to the automatic group, yet the group view is expected to give this call 0:
    // a rectangle call is not coloured by its matrix group.
    f.call(pair, rect, 0).callDesc.minWorldIndex = 1;

    // Recomputes the group colours as the inspector should. Each draw advances the seed, so the
    // order counts: the first number scales blue and the second green for the automatic group.
    // Swapping them would give another colour.
    uint32_t seed = 1;
    const float a1 = Orva::pseudoRandom(seed), a2 = Orva::pseudoRandom(seed);
    const uint32_t autoColor = Orva::ColorConverter::RGBA32::toRGBA(DebuggerInspector::MatrixGroupAutoColorBase +
                                                                    hlslpp::float4(0.0f, 0.25f * a2, 0.75f * a1, 0.0f));
    // An assigned group is seeded with its id, 77, so its colour follows the id. Here the second
    // number scales red and the first green.
    seed = 77;
    const float b1 = Orva::pseudoRandom(seed), b2 = Orva::pseudoRandom(seed);
    const uint32_t assignedColor = Orva::ColorConverter::RGBA32::toRGBA(
        DebuggerInspector::MatrixGroupAssignedColorBase + hlslpp::float4(0.75f * b2, 0.25f * b1, 0.0f, 0.0f));
    // Were the two colours equal, the table below could not tell an automatic group from an
    // assigned one.
    EXPECT_NE(autoColor, assignedColor);

    using DI = DebuggerInspector;
    // The first five expected colours are those of the perspective calls in order, the sixth that
    // of the rectangle call. With both views on, the sampler colours are expected throughout.
    const struct {
        const char* name;
        bool samplers, groups;
        uint32_t expected[6];
    } cases[] = {
        {"neither", false, false, {0, 0, 0, 0, 0, 0}},
        {"samplers",
         true,
         false,
         {DI::NativeSamplerAllColor, DI::NativeSamplerAnyColor, DI::NativeSamplerNoneColor,
          DI::NativeSamplerIgnoredColor, DI::NativeSamplerNoneColor, DI::NativeSamplerAnyColor}},
        {"groups",
         false,
         true,
         {DI::MatrixGroupIgnoredColor, autoColor, assignedColor, DI::MatrixGroupIgnoredColor, autoColor, 0}},
        {"samplers win",
         true,
         true,
         {DI::NativeSamplerAllColor, DI::NativeSamplerAnyColor, DI::NativeSamplerNoneColor,
          DI::NativeSamplerIgnoredColor, DI::NativeSamplerNoneColor, DI::NativeSamplerAnyColor}},
    };
    // The rectangle call samples tiles 1..2: one native of two.
    f.call(pair, rect, 0).callDesc.tileIndex = 1;
    f.call(pair, rect, 0).callDesc.tileCount = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Orva::DebuggerView view;
        DebuggerInspector debugger{view};
        debugger.viewNativeSamplers = c.samplers;
        debugger.viewTransformGroups = c.groups;
        // A marker that no case expects, so a call the pass skipped would show up. This matters
        // most with both views off, where 0 must be written and not merely left in place.
        for (uint32_t i = 0; i < 5; i++) f.call(pair, persp, i).highlightColor.store(0x12345678);
        f.call(pair, rect, 0).highlightColor.store(0x12345678);
        debugger.updateHighlights(f.w());
        for (uint32_t i = 0; i < 5; i++) EXPECT_EQ(f.call(pair, persp, i).highlightColor.load(), c.expected[i]) << i;
        EXPECT_EQ(f.call(pair, rect, 0).highlightColor.load(), c.expected[5]);
    }
}

TEST(DrawCallDebuggerTest, TheHoveredCallKeepsItsColourAndCallZeroIsNoExceptionOtherwise) {
    // Neither rectangle is given tiles, so the sampler view paints both with the "ignored" colour
    // unless one is hovered.
    Frame f = Frame::ofRectangles({FixedRect(0, 0, 4, 4), FixedRect(0, 0, 4, 4)});
    Orva::DebuggerView view;
    DebuggerInspector debugger{view};
    debugger.viewNativeSamplers = true;
    // Nothing hovered: call (0, 0, 0) gets its pass colour like the others.
    f.call(0, 0, 0).highlightColor.store(DebuggerInspector::HoverHighlightColor);
    // The stale hover colour has to be overwritten. If "nothing hovered" were stored as (0, 0, 0),
    // this first call would be taken for the hovered one and keep it.
    debugger.updateHighlights(f.w());
    EXPECT_EQ(f.call(0, 0, 0).highlightColor.load(), DebuggerInspector::NativeSamplerIgnoredColor);
    // Hovered: that call keeps the hover colour the popup gave it.
    debugger.hoveredCall = {0, 0, 1};
    // The two steps work as a pair: this one writes the hover colour, and the pass that follows
    // leaves the hovered call alone.
    debugger.highlightDrawCall(f.w(), {0, 0, 1});
    debugger.updateHighlights(f.w());
    EXPECT_EQ(f.call(0, 0, 1).highlightColor.load(), DebuggerInspector::HoverHighlightColor);
    EXPECT_EQ(f.call(0, 0, 0).highlightColor.load(), DebuggerInspector::NativeSamplerIgnoredColor);
    // A call the frame does not have is not written.
    debugger.highlightDrawCall(f.w(), {0, 0, 2});
    debugger.highlightDrawCall(f.w(), {0, 1, 0});
    debugger.highlightDrawCall(f.w(), {1, 0, 0});
}

// The index picks a pair and the depth flag picks which of its two addresses is shown: index 1
// gives 0x300000 for colour and 0x400000 for depth. Index 2 is one past the last pair and -1 names
// none; both leave the address that was set before.
TEST(DrawCallDebuggerTest, TheColourPassNamesTheShownImage) {
    Frame f;
    f.addPair(0x100000, 0x200000);
    f.addPair(0x300000, 0x400000);
    const struct {
        int32_t index;
        bool depth;
        uint32_t expected;
    } cases[] = {{1, false, 0x300000}, {1, true, 0x400000}, {0, true, 0x200000}, {2, false, 0xABC}, {-1, false, 0xABC}};
    for (const auto& c : cases) {
        Orva::DebuggerView view;
        // The inspector works on this very view: the fields set after its construction are read by
        // the pass, and the resulting address is read back from the same object.
        DebuggerInspector debugger{view};
        view.renderer.framebufferAddress = 0xABC;
        view.renderer.framebufferIndex = c.index;
        view.renderer.framebufferDepth = c.depth;
        debugger.updateHighlights(f.w());
        EXPECT_EQ(view.renderer.framebufferAddress, c.expected) << c.index << " " << c.depth;
    }
}

// A frame whose perspective projections are in pairs 1 and 3, with the
// view and projection matrices they name.
struct CameraFrame : Frame {
    // Matrix entries 0, 1 and 2 are identity, a shift by 1 and a shift by 3. Different shifts let
    // a test tell which projection a camera came from.
    CameraFrame() {
        Orva::DrawData& d = w().drawData;
        const auto push = [&](const hlslpp::float4x4& view, const hlslpp::float4x4& proj) {
            d.viewTransforms.push_back(toInterop(view));
            d.projTransforms.push_back(toInterop(proj));
        };
        // near 1, far 100, a 90 degree vertical field of view.
        const float n = 1.0f, fa = 100.0f;
        // Laid out for row vectors, with -1 in [2][3] making w equal to -z. Here [2][2] is 101 /
        // -99 = -1.0202 and [3][2] is 200 / -99 = -2.0202, so z = -1 maps to depth -1 and z = -100
        // to 1. A 1 in [1][1] is the cotangent of half the 90 degree view.
        const hlslpp::float4x4 proj = {
            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, (fa + n) / (n - fa), -1, 0, 0, 2 * n * fa / (n - fa), 0};
        push(hlslpp::float4x4::identity(), hlslpp::float4x4::identity());
        push(Orva::matrixTranslation(float3(1, 0, 0)), proj);
        push(Orva::matrixTranslation(float3(3, 0, 0)), proj);
        for (int p = 0; p < 4; p++) addPair();
        addProjection(0, Projection::Orthographic, 0);
        addProjection(1, Projection::Rectangle, 0);
        addProjection(1, Projection::Perspective, 1);
        addProjection(2, Projection::Rectangle, 0);
        addProjection(3, Projection::Perspective, 2);
        // A second perspective in the last pair, with identity matrices. The camera test expects
        // the shift by 3, so the first perspective of that pair has to win over this one.
        addProjection(3, Projection::Perspective, 0);
    }
    static interop::float4x4 toInterop(const hlslpp::float4x4& m) {
        interop::float4x4 r;
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) r.m[i][j] = m[i][j];
        return r;
    }
};

// Pair 1 also has a perspective, with a shift of 1. Finding 3 in the view matrix and -3 in its
// inverse shows that pair 3 was used.
TEST(DrawCallDebuggerTest, TheFreeCameraComesFromTheLastPairWithAPerspective) {
    CameraFrame f;
    Orva::DebuggerView view;
    DebuggerInspector debugger{view};
    // Starts away from 0, so that the 0 expected below must have been written by the call.
    view.camera.sceneIndex = 4;
    debugger.enableFreeCameraFromFrame(f.w());
    EXPECT_TRUE(view.camera.enabled);
    EXPECT_EQ(view.camera.sceneIndex, 0u);
    EXPECT_TRUE(view.camera.viewMatrix == Orva::matrixTranslation(float3(3, 0, 0)));
    EXPECT_TRUE(view.camera.invViewMatrix == Orva::matrixTranslation(float3(-3, 0, 0)));
    EXPECT_NEAR(view.camera.nearPlane, 1.0f, 1e-4f);
    // Looser than the near plane because the far plane is more sensitive: it comes from -2.0202 /
    // (-1.0202 + 1), and the small difference of about -0.02 loses digits in single precision.
    EXPECT_NEAR(view.camera.farPlane, 100.0f, 1e-2f);
    EXPECT_NEAR(view.camera.fovRadians, 3.14159265f / 2.0f, 1e-5f);
    EXPECT_EQ(view.camera.projMatrix[2][3], -1.0f);
}

// Switching the free camera on and placing it are separate results. When no usable matrices are
// found the camera is still enabled, but its matrices and near plane stay as they were.
TEST(DrawCallDebuggerTest, AProjectionWithoutUsableMatricesLeavesTheCameraWhereItWas) {
    const struct {
        const char* name;
        std::function<void(CameraFrame&)> breakIt;
    } cases[] = {
        {"transform index past the matrices",
         [](CameraFrame& f) { f.w().fbPairs[3].projections[0].transformsIndex = 99; }},
        {"singular view", [](CameraFrame& f) { f.w().drawData.viewTransforms[2] = {}; }},
        {"no perspective at all",
         [](CameraFrame& f) {
             for (Orva::FramebufferPair& pair : f.w().fbPairs)
                 for (Projection& projection : pair.projections) projection.type = Projection::Rectangle;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CameraFrame f;
        // Takes away the perspective of pair 1, so that pair 3 is the last one from which a camera
        // could come.
        f.w().fbPairs[1].projections[1].type = Projection::Rectangle;
        c.breakIt(f);
        Orva::DebuggerView view;
        DebuggerInspector debugger{view};
        const Orva::DebuggerCamera before = view.camera;
        debugger.enableFreeCameraFromFrame(f.w());
        EXPECT_TRUE(view.camera.enabled);
        EXPECT_TRUE(view.camera.viewMatrix == before.viewMatrix);
        EXPECT_TRUE(view.camera.invViewMatrix == before.invViewMatrix);
        EXPECT_TRUE(view.camera.projMatrix == before.projMatrix);
        EXPECT_EQ(view.camera.nearPlane, before.nearPlane);
    }
    // Out-of-range pair or projection numbers enable without reading.
    CameraFrame f;
    Orva::DebuggerView view;
    DebuggerInspector debugger{view};
    // Seven is past the four pairs; in the next call it is past the single projection of pair 0.
    debugger.enableFreeCamera(f.w(), 7, 0);
    debugger.enableFreeCamera(f.w(), 0, 7);
    EXPECT_TRUE(view.camera.enabled);
    EXPECT_TRUE(view.camera.viewMatrix == hlslpp::float4x4::identity());
}

// A load or tile warning carries one number, and the call is found by searching for a range that
// holds it. A draw call warning names pair, projection and call outright.
TEST(DrawCallDebuggerTest, ChoosingAWarningSelectsItsCall) {
    Frame f;
    const uint32_t pair = f.addPair();
    const uint32_t rects = f.addProjection(pair, Projection::Rectangle);
    const uint32_t pair1 = f.addPair();
    const uint32_t more = f.addProjection(pair1, Projection::Rectangle);
    f.addRect(pair, rects, {});
    f.addRect(pair1, more, {});
    f.addRect(pair1, more, {});
    // Loads 0..2 and 2..3, tiles 0..1 and 5..6; the third call has none.
    f.call(0, 0, 0).callDesc.loadOperationStart = 0;
    f.call(0, 0, 0).callDesc.loadOperationCount = 3;
    f.call(1, 0, 0).callDesc.loadOperationStart = 2;
    f.call(1, 0, 0).callDesc.loadOperationCount = 2;
    f.call(0, 0, 0).callDesc.tileIndex = 0;
    f.call(0, 0, 0).callDesc.tileCount = 2;
    f.call(1, 0, 0).callDesc.tileIndex = 5;
    f.call(1, 0, 0).callDesc.tileCount = 2;
    using CI = DebuggerInspector::CallIndices;
    // Differs from every call in the frame, so a selection that was left alone cannot be mistaken
    // for one that was made.
    const CI unchanged{9, 9, 9};
    // Tiles 5..6 belong to call (1, 0, 0), so tile 6 selects it; tile 2 is just past 0..1 and load
    // 4 just past 2..3, so neither selects anything. A load warning changes the load highlight and
    // leaves the tile's 8, a tile warning does the reverse, and a draw call warning clears both to
    // -1. Type 7 is none of the three kinds and changes nothing.
    const struct {
        uint32_t type, indices[3];
        CI selected;
        int32_t load, tile;
        bool opens;
    } cases[] = {
        {Orva::CommandWarning::LoadOperation, {1, 0, 0}, {0, 0, 0}, 1, 8, true},
        // Both calls hold load 2: the last one wins.
        {Orva::CommandWarning::LoadOperation, {2, 0, 0}, {1, 0, 0}, 2, 8, true},
        {Orva::CommandWarning::LoadOperation, {4, 0, 0}, unchanged, 7, 8, false},
        {Orva::CommandWarning::TextureTile, {6, 0, 0}, {1, 0, 0}, 7, 6, true},
        {Orva::CommandWarning::TextureTile, {2, 0, 0}, unchanged, 7, 8, false},
        {Orva::CommandWarning::DrawCall, {1, 0, 1}, {1, 0, 1}, -1, -1, true},
        {7, {1, 0, 1}, unchanged, 7, 8, false},
    };
    for (const auto& c : cases) {
        Orva::DebuggerView view;
        DebuggerInspector debugger{view};
        // Start values that differ from any result expected in the table, so each row shows what
        // was written and what was left.
        debugger.selectedCall = unchanged;
        debugger.highlightedLoadOperation = 7;
        debugger.highlightedTile = 8;
        Orva::CommandWarning warning;
        warning.type = c.type;
        std::copy(std::begin(c.indices), std::end(c.indices), warning.indices);
        debugger.selectWarning(f.w(), warning);
        EXPECT_EQ(debugger.selectedCall, c.selected) << c.type << " " << c.indices[0];
        EXPECT_EQ(debugger.highlightedLoadOperation, c.load) << c.type << " " << c.indices[0];
        EXPECT_EQ(debugger.highlightedTile, c.tile) << c.type << " " << c.indices[0];
        EXPECT_EQ(debugger.openSelection, c.opens) << c.type << " " << c.indices[0];
    }
}

// The pick popup and the window, driven through a GUI context.
struct DebuggerWindowTest : testing::Test {
    HeadlessGui gui{{"Game editor"}};
    // Three rectangles of 400 quarter pixels, so all of them cover pixels 0 to 100 and a point
    // inside hits all three.
    Frame f = Frame::ofRectangles({FixedRect(0, 0, 400, 400), FixedRect(0, 0, 400, 400), FixedRect(0, 0, 400, 400)});
    // Declared before the inspector, which is built on it: members are constructed in declaration
    // order and destroyed in reverse.
    Orva::DebuggerView view;
    DebuggerInspector debugger{view};
    Orva::VI vi;
    Orva::FramebufferManager framebufferManager;
    Orva::DrawCallKey key;
    // Starts true so that a test can see the window draw clear it.
    bool createPreset = true;

    void inspect() { debugger.inspect(nullptr, vi, f.w(), framebufferManager, nullptr, key, createPreset, nullptr); }
    // One GUI frame as the host window makes it: the popup, then the window.
    bool checkPopupAndInspect() {
        // The popup has to run first: choosing an entry raises the open request, and the window
        // drawn after it in the same frame consumes that request.
        const bool opened = debugger.checkPopup(f.w());
        inspect();
        return opened;
    }
    // The middle of line `line` of a window laid out in rows of one text.
    static ImVec2 lineCentre(ImGuiWindow* window, int line) {
        const float height = ImGui::GetTextLineHeightWithSpacing();
        const ImVec2 start = window->DC.CursorStartPos;
        return ImVec2(start.x + 4.0f, start.y + float(line) * height + height * 0.5f - 1.0f);
    }
    // The lowest popup on ImGui's open stack, or null while none is open; a test has to check it
    // before use.
    static ImGuiWindow* popupWindow() {
        return GImGui->OpenPopupStack.Size > 0 ? GImGui->OpenPopupStack[0].Window : nullptr;
    }
};

TEST_F(DebuggerWindowTest, ARightClickOverNothingLeavesThePopupAsItWas) {
    debugger.popupCalls = {{0, 0, 2}};
    // Pixel 500 is quarter pixel 2000, far past the edge at 400. The empty result must neither
    // replace the old candidates nor open a popup.
    gui.frame([&] { debugger.rightClick(f.w(), 500.0f, 500.0f); });
    EXPECT_EQ(debugger.popupCalls, (Calls{{0, 0, 2}}));
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);
    // The first look at a closed popup empties its candidates.
    gui.frame([&] { checkPopupAndInspect(); });
    EXPECT_TRUE(debugger.popupCalls.empty());
}

TEST_F(DebuggerWindowTest, HoveringAnEntryMarksItsCallAndChoosingItOpensTheSelection) {
    // ImGui places a new popup at the mouse by default. The picked point is passed separately, so
    // the popup can open away from it.
    gui.mouseAt(ImVec2(300.0f, 300.0f));
    gui.frame([&] {
        debugger.rightClick(f.w(), 50.0f, 50.0f);
        EXPECT_FALSE(checkPopupAndInspect());
    });
    ASSERT_EQ(debugger.popupCalls, (Calls{{0, 0, 2}, {0, 0, 1}, {0, 0, 0}}));
    ImGuiWindow* popup = popupWindow();
    ASSERT_NE(popup, nullptr);
    // The frame lost its last call since: that entry is no longer shown, so
    // the call (0, 0, 1) is on the first line.
    f.w().fbPairs[0].projections[0].gameCallCount = 2;
    f.w().fbPairs[0].projections[0].gameCalls.resize(2);
    // Lays the popup out again without the lost entry before its line positions are read.
    gui.frame([&] { checkPopupAndInspect(); });
    const ImVec2 first = lineCentre(popup, 0);
    gui.mouseAt(first);
    gui.frame([&] { checkPopupAndInspect(); });
    EXPECT_EQ(debugger.hoveredCall, (DebuggerInspector::CallIndices{0, 0, 1}));
    EXPECT_EQ(f.call(0, 0, 1).highlightColor.load(), DebuggerInspector::HoverHighlightColor);
    // No view mode is on, so the pass writes 0 to a call that is not hovered.
    EXPECT_EQ(f.call(0, 0, 0).highlightColor.load(), 0u);

    debugger.highlightedLoadOperation = 4;
    debugger.highlightedTile = 5;
    bool opened = false;
    // Press and release fall in separate frames, because the entry is chosen on release; the frame
    // of the press must report nothing.
    gui.mouseAt(first, true);
    gui.frame([&] { opened = checkPopupAndInspect(); });
    EXPECT_FALSE(opened);
    gui.mouseAt(first, false);
    // The two steps are called one by one here, since the open request is visible only between
    // them: the popup raises it and the window draw takes it back.
    gui.frame([&] {
        opened = debugger.checkPopup(f.w());
        EXPECT_TRUE(debugger.openSelection);
        inspect();
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(debugger.selectedCall, (DebuggerInspector::CallIndices{0, 0, 1}));
    EXPECT_EQ(debugger.highlightedLoadOperation, -1);
    EXPECT_EQ(debugger.highlightedTile, -1);
    // The request lasts one window draw.
    EXPECT_FALSE(debugger.openSelection);
    gui.frame([&] { checkPopupAndInspect(); });
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);
    // Nothing hovered any more: call (0, 0, 0) keeps the pass's colour.
    EXPECT_EQ(debugger.hoveredCall, DebuggerInspector::NoCall);
    EXPECT_EQ(f.call(0, 0, 1).highlightColor.load(), 0u);
}

TEST_F(DebuggerWindowTest, ThePauseButtonAndF4ToggleThePause) {
    // ImGui creates the child window when it is first drawn, so this frame must come before the
    // lookup. It also shows the draw clearing the preset flag.
    gui.frame([&] { inspect(); });
    EXPECT_FALSE(createPreset);
    ImGuiWindow* child = HeadlessGui::findWindow("##debugger");
    ASSERT_NE(child, nullptr);
    // A few pixels inside the first item of the child, which is the pause button.
    const ImVec2 button(child->DC.CursorStartPos.x + 6.0f, child->DC.CursorStartPos.y + 6.0f);
    for (const bool paused : {true, false}) {
        gui.clickAt(button);
        gui.frame([&] { inspect(); });
        gui.frame([&] { inspect(); });
        EXPECT_EQ(view.paused, paused);
    }

    // Moves the pointer off the button, so that the changes that follow can come from the key
    // alone.
    gui.mouseAt(ImVec2(-100.0f, -100.0f));
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[Orva::GuiKeys::keyIndex(Orva::GuiKeys::F4)] = true;
    gui.frame([&] { inspect(); });
    EXPECT_TRUE(view.paused);
    // Held, it does not repeat: a tap over slow frames, which the GUI
    // counts as held past its repeat delay, flips the pause once, as a
    // click of the button does.
    int toggles = 0;
    // Compares the state around each frame instead of at the end, because an even number of flips
    // would leave the pause as it began.
    for (int i = 0; i < 60; i++) {
        const bool before = view.paused;
        gui.frame([&] { inspect(); });
        if (view.paused != before) toggles++;
    }
    EXPECT_EQ(toggles, 0);
    EXPECT_TRUE(view.paused);
    io.KeysDown[Orva::GuiKeys::keyIndex(Orva::GuiKeys::F4)] = false;
    gui.frame([&] { inspect(); });
    EXPECT_TRUE(view.paused);
    // The next press resumes; with Alt it is the window's close, not the
    // pause.
    for (const bool alt : {false, true}) {
        // The first round flips the pause from true to false. In the second, F4 with Alt must
        // leave it false; had it counted as a press, the pause would be true again.
        io.KeyAlt = alt;
        io.KeysDown[Orva::GuiKeys::keyIndex(Orva::GuiKeys::F4)] = true;
        gui.frame([&] { inspect(); });
        io.KeysDown[Orva::GuiKeys::keyIndex(Orva::GuiKeys::F4)] = false;
        gui.frame([&] { inspect(); });
        EXPECT_FALSE(view.paused) << (alt ? "with Alt" : "alone");
    }
    io.KeyAlt = false;
}

// Limits come from the frame's counts: the image index runs from -1 to pairs - 1, the call number
// from -1 to the call count. With one pair and three calls, 5 and 9 become 0 and 3; with an empty
// frame, 2 and 2 become -1 and 0.
TEST_F(DebuggerWindowTest, TheSlidersAreClampedToTheFrameOnTheNextDraw) {
    const struct {
        uint32_t pairs;
        int32_t framebuffer, call;
        int32_t expectedFramebuffer, expectedCall;
    } cases[] = {
        {1, 5, 9, 0, 3},
        // The call count itself is allowed: it draws every call.
        {1, 0, 3, 0, 3},
        {0, 2, 2, -1, 0},
        {1, -7, -9, -1, -1},
    };
    for (const auto& c : cases) {
        // Changes the counts alone and leaves the vectors as they are, so the expected limits
        // follow from the counts.
        f.w().fbPairCount = c.pairs;
        f.w().gameCallCount = c.pairs == 0 ? 0 : 3;
        view.renderer.framebufferIndex = c.framebuffer;
        view.renderer.globalDrawCallIndex = c.call;
        view.renderer.framebufferDepth = true;
        gui.frame([&] { inspect(); });
        EXPECT_EQ(view.renderer.framebufferIndex, c.expectedFramebuffer) << c.framebuffer;
        EXPECT_EQ(view.renderer.globalDrawCallIndex, c.expectedCall) << c.call;
        // Kept while its box is disabled.
        EXPECT_TRUE(view.renderer.framebufferDepth);
    }
}

TEST_F(DebuggerWindowTest, EveryListOfTheFrameDrawsWithBalancedStacks) {
    // Open every header so each list's body is drawn.
    gui.frame([&] { inspect(); });
    ImGuiWindow* child = HeadlessGui::findWindow("##debugger");
    ASSERT_NE(child, nullptr);
    for (const char* header : {"VI", "Warnings", "S2D Commands", "Fog", "Lights", "LookAt", "Modify"})
        child->StateStorage.SetInt(child->GetID(header), 1);
    Orva::DrawData& d = f.w().drawData;
    d.rspFogs.push_back({1.0f, 2.0f});
    d.rspLights.push_back({});
    d.rspLookAts.push_back({});
    // Entries go in twos, a packed word and a value. The packed words are 11 and 12: number 5 with
    // the low bit set, then number 6 with it clear, so both states of the bit are drawn.
    d.modifyPosUints = {2 * 5 + 1, 99, 2 * 6, 100};
    Orva::CommandWarning warning;
    warning.message = "a warning";
    f.w().commandWarnings.push_back(warning);
    f.w().commandWarnings.push_back(warning);
    // A sprite command whose calls run past the projection's.
    f.w().spriteCommands.push_back({0, 0, 1, 5, 0x1234});
    vi.status = 0x3;
    gui.mouseAt(ImVec2(-100.0f, -100.0f));
    // No expectation follows: ImGui itself checks at the end of windows and frames that pushes and
    // pops match, so getting through these frames is the result.
    gui.frame([&] { inspect(); });
    gui.frame([&] { inspect(); });
}

}  // namespace
