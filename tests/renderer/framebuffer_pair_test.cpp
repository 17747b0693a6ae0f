/*
 * Checks the bookkeeping of FramebufferPair and Projection, the containers that gather draw calls.
 * A pair holds projections and a projection holds calls; addGameCall on the pair hands the call to
 * the last projection and updates the pair's depth, dither and fill state. The vectors can be
 * longer than what is in use, so the counts and not the sizes tell which entries are live. The
 * tests drive plain objects with calls built by callWith, without a renderer behind them.
 */
#include <gtest/gtest.h>

#include <string>

#include "orva_framebuffer_pair.h"

namespace {

using Orva::FixedRect;
using Orva::FramebufferPair;
using Orva::GameCall;
using Orva::Projection;

// The cycle type is a two-bit field at bit 20 of the high mode word: 0 is one cycle, 1 two cycles,
// 2 copy, 3 fill. Fill contains the two-cycle bit, so the whole field has to be compared.
constexpr uint32_t kFillCycle = 3u << 20;
constexpr uint32_t kTwoCycle = 1u << 20;
constexpr uint32_t kForceBlend = 0x4000;
// Blender memory-alpha forms of each cycle: A = 3, M = 2, B = 1.
constexpr uint32_t kFirstCycleMemoryAlpha = (3u << 26) | (2u << 22) | (1u << 18);
constexpr uint32_t kSecondCycleMemoryAlpha = (3u << 24) | (2u << 20) | (1u << 16);

// Builds a call that carries just mode bits and a scissor. The high word is widened before the
// shift, since shifting a 32-bit value by 32 is undefined. Without a scissor argument the call
// gets a null rectangle.
GameCall callWith(uint32_t otherModeL, uint32_t otherModeH, FixedRect scissor = FixedRect()) {
    GameCall call;
    call.callDesc.otherMode = (uint64_t(otherModeH) << 32) | otherModeL;
    call.callDesc.scissor = scissor;
    return call;
}

// Storage is resized when the new index does not fit, to twice the new count: 1 gives 2 entries,
// the second projection fits, and 3 gives 6. Three of those six are unused, so walking the vector
// by size() would be wrong.
TEST(FramebufferPairTest, ChangeProjectionAppendsAndGrowsToTwiceTheCount) {
    FramebufferPair pair;
    EXPECT_EQ(pair.changeProjection(4, Projection::Perspective), 0u);
    EXPECT_EQ(pair.projections.size(), 2u);
    EXPECT_EQ(pair.changeProjection(5, Projection::Rectangle), 1u);
    EXPECT_EQ(pair.changeProjection(5, Projection::Triangle), 2u);
    EXPECT_EQ(pair.projections.size(), 6u);
    EXPECT_EQ(pair.projectionCount, 3u);
    EXPECT_EQ(pair.projections[1].transformsIndex, 5u);
    EXPECT_EQ(pair.projections[1].type, Projection::Rectangle);
}

// Index 0 is handed out a second time after reset(), and nothing of the old frame may show through
// it. The calls vector keeps its length, so gameCallCount alone says that the projection is empty.
TEST(FramebufferPairTest, ChangeProjectionResetsAReusedProjection) {
    FramebufferPair pair;
    pair.changeProjection(1, Projection::Perspective);
    pair.addGameCall(callWith(0, 0, FixedRect(0, 0, 8, 8)));
    pair.projections[0].lightManager.ambientCount = 3;
    pair.reset();
    EXPECT_EQ(pair.changeProjection(2, Projection::Orthographic), 0u);
    const Projection& projection = pair.projections[0];
    EXPECT_EQ(projection.gameCallCount, 0u);
    EXPECT_TRUE(projection.scissorRect.isNull());
    EXPECT_EQ(projection.lightManager.ambientCount, 0);
    // The calls' storage stays for the next frame.
    EXPECT_GE(projection.gameCalls.size(), 1u);
}

TEST(FramebufferPairTest, InProjectionComparesTheLastProjectionOnly) {
    FramebufferPair pair;
    // An empty pair has no last projection to compare, so the answer must be false even for index
    // 0 and type None, values that an unused entry might hold.
    for (Projection::Type type : {Projection::None, Projection::Perspective, Projection::Rectangle}) {
        EXPECT_FALSE(pair.inProjection(0, type));
    }
    pair.changeProjection(3, Projection::Perspective);
    pair.changeProjection(3, Projection::Rectangle);
    EXPECT_TRUE(pair.inProjection(3, Projection::Rectangle));
    EXPECT_FALSE(pair.inProjection(3, Projection::Perspective));
    EXPECT_FALSE(pair.inProjection(4, Projection::Rectangle));
}

// fillRectOnly starts out true and can be cleared but not regained until reset(). The depth flags
// go the other way: once a call sets one, later calls leave it set.
TEST(FramebufferPairTest, AddGameCallTracksDepthDitherAndFillRectangles) {
    FramebufferPair pair;
    pair.changeProjection(0, Projection::Rectangle);
    // The dither mode, two bits at bit 6 of the high word, selects the counter. These calls carry
    // 2 and 2, the perspective call 1 and the last call 0, hence the counters 1, 1, 2, 0 at the
    // end.
    pair.addGameCall(callWith(0, kFillCycle | (2u << 6)));
    pair.addGameCall(callWith(0, kFillCycle | (2u << 6)));
    EXPECT_TRUE(pair.fillRectOnly);
    EXPECT_FALSE(pair.depthRead);
    EXPECT_FALSE(pair.depthWrite);

    pair.changeProjection(0, Projection::Perspective);
    pair.addGameCall(callWith(0x10, 1u << 6));
    EXPECT_FALSE(pair.fillRectOnly);
    EXPECT_TRUE(pair.depthRead);
    EXPECT_FALSE(pair.depthWrite);

    // A later fill rectangle does not bring fillRectOnly back.
    pair.changeProjection(0, Projection::Rectangle);
    pair.addGameCall(callWith(0x20, kFillCycle));
    EXPECT_FALSE(pair.fillRectOnly);
    EXPECT_TRUE(pair.depthWrite);

    EXPECT_EQ(pair.gameCallCount, 4u);
    EXPECT_EQ(pair.ditherCounters[0], 1u);
    EXPECT_EQ(pair.ditherCounters[1], 1u);
    EXPECT_EQ(pair.ditherCounters[2], 2u);
    EXPECT_EQ(pair.ditherCounters[3], 0u);
    EXPECT_EQ(pair.projections[0].gameCallCount, 2u);
    EXPECT_EQ(pair.projections[1].gameCallCount, 1u);
}

TEST(FramebufferPairTest, AFillRectangleOutsideARectangleProjectionIsNotAFillRectangle) {
    FramebufferPair pair;
    pair.changeProjection(0, Projection::Triangle);
    pair.addGameCall(callWith(0, kFillCycle));
    EXPECT_FALSE(pair.fillRectOnly);
}

// With no earlier changeProjection there is no last projection to append to, so addGameCall has to
// open one itself before it stores the call.
TEST(FramebufferPairTest, ACallWithoutAProjectionStillLands) {
    FramebufferPair pair;
    pair.addGameCall(callWith(0, 0));
    EXPECT_EQ(pair.projectionCount, 1u);
    EXPECT_EQ(pair.projections[0].gameCallCount, 1u);
}

TEST(FramebufferPairTest, EmptyOnlyWithoutCallsAndOperations) {
    FramebufferPair pair;
    EXPECT_TRUE(pair.isEmpty());
    pair.framebufferOperations.emplace_back();
    EXPECT_FALSE(pair.isEmpty());
    pair.reset();
    pair.pendingTileOperations.emplace_back();
    EXPECT_FALSE(pair.isEmpty());
    pair.reset();
    EXPECT_TRUE(pair.isEmpty());
    pair.addGameCall(callWith(0, 0));
    EXPECT_FALSE(pair.isEmpty());
}

// Fields are first moved off their defaults, so a member that reset() misses shows up here. The
// 0x30 call sets both depth flags and clears fillRectOnly, which must go back to true.
TEST(FramebufferPairTest, ResetRestoresEveryCounterAndRectangle) {
    FramebufferPair pair;
    pair.changeProjection(0, Projection::Perspective);
    pair.addGameCall(callWith(0x30, 0));
    pair.flags = 7;
    pair.syncRequired = 1;
    pair.depthImage.changed = 1;
    pair.flushReason = FramebufferPair::FlushReason::ColorImageChanged;
    pair.drawColorRect = FixedRect(0, 0, 4, 4);
    pair.words.push_back(1);
    pair.reset();
    EXPECT_EQ(pair.projectionCount, 0u);
    EXPECT_EQ(pair.gameCallCount, 0u);
    EXPECT_EQ(pair.flags, 0u);
    EXPECT_FALSE(pair.depthRead);
    EXPECT_FALSE(pair.depthWrite);
    EXPECT_FALSE(pair.syncRequired);
    EXPECT_FALSE(pair.depthImage.changed);
    EXPECT_TRUE(pair.fillRectOnly);
    EXPECT_EQ(pair.ditherCounters[0], 0u);
    EXPECT_EQ(pair.flushReason, FramebufferPair::FlushReason::None);
    EXPECT_TRUE(pair.drawColorRect.isNull());
    EXPECT_TRUE(pair.words.empty());
}

// One-cycle mode looks at the first-cycle blender bits and needs force blend as well. In two-cycle
// mode memory alpha in the first cycle is enough by itself, while in the second it counts only
// with force blend. Fill and copy do not blend, so their blender bits are ignored.
TEST(FramebufferPairTest, EarlyPresentCandidateRefusesASingleMemoryAlphaBlendedRectangle) {
    const struct {
        const char* name;
        Projection::Type type;
        uint32_t otherModeL, otherModeH;
        bool candidate;
    } cases[] = {
        {"one cycle, force blend, memory alpha", Projection::Rectangle, kForceBlend | kFirstCycleMemoryAlpha, 0, false},
        {"one cycle without force blend", Projection::Rectangle, kFirstCycleMemoryAlpha, 0, true},
        {"one cycle, second cycle only", Projection::Rectangle, kForceBlend | kSecondCycleMemoryAlpha, 0, true},
        {"two cycles, first cycle memory alpha", Projection::Rectangle, kFirstCycleMemoryAlpha, kTwoCycle, false},
        {"two cycles, second with force blend", Projection::Rectangle, kForceBlend | kSecondCycleMemoryAlpha, kTwoCycle,
         false},
        {"two cycles, second without force blend", Projection::Rectangle, kSecondCycleMemoryAlpha, kTwoCycle, true},
        {"fill decides nothing", Projection::Rectangle, kForceBlend | kFirstCycleMemoryAlpha, kFillCycle, true},
        {"copy decides nothing", Projection::Rectangle, kForceBlend | kFirstCycleMemoryAlpha, 2u << 20, true},
        {"a triangle projection is not looked at", Projection::Perspective, kForceBlend | kFirstCycleMemoryAlpha, 0,
         true},
    };
    for (const auto& c : cases) {
        FramebufferPair pair;
        // The call lands in the projection after this one, so the lookup has to pass over
        // projections without calls to find it.
        pair.changeProjection(0, Projection::Rectangle);  // an empty one, skipped
        pair.changeProjection(0, c.type);
        pair.addGameCall(callWith(c.otherModeL, c.otherModeH));
        EXPECT_EQ(pair.earlyPresentCandidate(), c.candidate) << c.name;
    }
}

TEST(FramebufferPairTest, PairsWithOtherThanOneCallAreAlwaysCandidates) {
    FramebufferPair pair;
    EXPECT_TRUE(pair.earlyPresentCandidate());
    pair.changeProjection(0, Projection::Rectangle);
    pair.addGameCall(callWith(kForceBlend | kFirstCycleMemoryAlpha, 0));
    pair.addGameCall(callWith(kForceBlend | kFirstCycleMemoryAlpha, 0));
    EXPECT_TRUE(pair.earlyPresentCandidate());
}

TEST(FramebufferPairTest, FlushReasonTexts) {
    using Reason = FramebufferPair::FlushReason;
    const struct {
        Reason reason;
        const char* text;
    } cases[] = {
        {Reason::None, "No valid reason provided."},
        {Reason::SamplingFromColorImage, "The next framebuffer pair samples from this color image."},
        {Reason::SamplingFromDepthImage, "The next framebuffer pair samples from this depth image."},
        {Reason::ColorImageChanged, "The color image was changed."},
        {Reason::DepthImageChanged, "The depth image was changed."},
        {Reason::ProcessDisplayListsEnd, "All display lists were processed."},
        {Reason(6), "No valid reason provided."},
    };
    for (const auto& c : cases) EXPECT_STREQ(FramebufferPair::flushReasonText(c.reason), c.text);
}

// The null scissor in the middle is left out of the union. The other two give left min(4, 0) = 0,
// top min(4, 8) = 4, right max(40, 20) = 40 and bottom max(40, 80) = 80.
TEST(ProjectionTest, ScissorIsTheUnionOfItsCallsNotNullScissors) {
    Projection projection;
    projection.addGameCall(callWith(0, 0, FixedRect(4, 4, 40, 40)));
    projection.addGameCall(callWith(0, 0));
    projection.addGameCall(callWith(0, 0, FixedRect(0, 8, 20, 80)));
    EXPECT_EQ(projection.gameCallCount, 3u);
    EXPECT_EQ(projection.scissorRect.ulx, 0);
    EXPECT_EQ(projection.scissorRect.uly, 4);
    EXPECT_EQ(projection.scissorRect.lrx, 40);
    EXPECT_EQ(projection.scissorRect.lry, 80);
}

TEST(ProjectionTest, OnlyNullScissorsLeaveItNull) {
    Projection projection;
    projection.addGameCall(callWith(0, 0));
    EXPECT_TRUE(projection.scissorRect.isNull());
}

// One call makes the storage 1 * 2 = 2 long. The lights grow to 2, take the second without
// growing, then reach 3 * 2 = 6.
TEST(ProjectionTest, CallsAndLightsGrowToTwiceTheCountAndCopyWhole) {
    Projection projection;
    GameCall call = callWith(0, 0);
    call.callDesc.fillColor = 0x12345678;
    call.drawStatus.changed = 0x80;
    projection.addGameCall(call);
    EXPECT_EQ(projection.gameCalls.size(), 2u);
    EXPECT_EQ(projection.gameCalls[0].callDesc.fillColor, 0x12345678u);
    EXPECT_EQ(projection.gameCalls[0].drawStatus.changed, 0x80u);
    projection.addPointLight({});
    projection.addPointLight({});
    projection.addPointLight({});
    EXPECT_EQ(projection.pointLightCount, 3u);
    EXPECT_EQ(projection.pointLights.size(), 6u);
}

TEST(ProjectionTest, OnlyPerspectiveAndOrthographicUseTheViewport) {
    const struct {
        Projection::Type type;
        bool usesViewport;
    } cases[] = {{Projection::None, false},
                 {Projection::Perspective, true},
                 {Projection::Orthographic, true},
                 {Projection::Rectangle, false},
                 {Projection::Triangle, false}};
    for (const auto& c : cases) {
        Projection projection;
        projection.type = c.type;
        EXPECT_EQ(projection.usesViewport(), c.usesViewport) << c.type;
    }
}

}  // namespace
