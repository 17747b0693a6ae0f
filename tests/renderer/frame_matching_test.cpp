// Game frames matched against the frame before: projections grouped into
// scenes, transforms paired by the game's ids, by their calls and by
// distance (closest first, each previous one once, never a mirrored one),
// and tiles and look-ats by their order.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "game_frame_builder.h"

namespace {

using hlslpp::float3;
using hlslpp::float4x4;
using Orva::GameFrame;
using Orva::Projection;
using Orva::Workload;
using Orva::GameIndices::FramebufferPair;
using zadove::test::perspective;
using zadove::test::translation;

// Builds small workloads in a queue and checks how one game frame is paired with the one before
// it. A test fills a workload through the builder, and matchFrame() then points one of the two
// frames at it and matches it against the other. The frames take turns, so whatever the other
// frame was last set to acts as the past, and a workload must be filled before its frame is
// matched. Results are read from workloadMaps, which is indexed by the workload's number in the
// queue and not by the frame's.
class FrameMatchingTest : public ::testing::Test {
protected:
    Orva::WorkloadQueue queue;
    GameFrame frames[2];

    // Has to stay below the queue: members are constructed in the order they are declared, and the
    // builder is constructed from the queue.
    zadove::test::GameFrameBuilder builder{queue};

    Workload& start(uint32_t w) { return builder.start(w); }
    uint32_t addProjection(Workload& workload, Projection::Type type, const float4x4& view, const float4x4& proj) {
        return builder.addProjection(workload, type, view, proj);
    }
    // Without an id a transform can only be paired by the calls that draw it or by distance, so
    // tests of those two ways leave the argument out.
    uint32_t addTransform(Workload& workload, const float4x4& world, uint32_t id = GameFrame::kNoTransformId) {
        return builder.addTransform(workload, world, id);
    }
    void addCall(Workload& workload, uint32_t projection, uint32_t triangles, uint32_t minWorld, uint32_t maxWorld) {
        builder.addCall(workload, projection, triangles, minWorld, maxWorld);
    }

    // Sets frame `f` to workload w and matches it against the other frame.
    GameFrame& matchFrame(uint32_t f, uint32_t w, bool& transforms, bool& tiles, bool& lookAts) {
        GameFrame& frame = frames[f];
        frame.set(&queue, &w, 1);
        // The exclusive or turns 0 into 1 and 1 into 0, so f must be 0 or 1. The other frame is
        // used as it stands: if it was never matched, this one finds no previous workload.
        frame.match(nullptr, &queue, frames[f ^ 1], nullptr, transforms, tiles, lookAts);
        return frame;
    }
    // For tests that read only the maps; the three flags are dropped.
    GameFrame& matchFrame(uint32_t f, uint32_t w) {
        bool a, b, c;
        return matchFrame(f, w, a, b, c);
    }
};

TEST_F(FrameMatchingTest, ProjectionsOfOneViewShareAScene) {
    Workload& w = start(0);
    const float4x4 view = translation(0, 0, -10);
    addProjection(w, Projection::Perspective, view, perspective(1.0f));
    addProjection(w, Projection::Perspective, view, perspective(1.0f));
    // Same view but another projection matrix, which is enough for a scene of its own.
    addProjection(w, Projection::Perspective, view, perspective(2.0f));
    addProjection(w, Projection::Orthographic, view, perspective(1.0f));
    addProjection(w, Projection::Rectangle, view, perspective(1.0f));
    // A difference within the tolerance is the same view.
    addProjection(w, Projection::Perspective, translation(0, 0, -10.0000001f), perspective(1.0f));
    const uint32_t index = 0;
    GameFrame frame;
    frame.set(&queue, &index, 1);
    ASSERT_EQ(frame.perspectiveScenes.size(), 2u);
    ASSERT_EQ(frame.perspectiveScenes[0].projections.size(), 3u);
    EXPECT_EQ(frame.perspectiveScenes[0].projections[2].projectionIndex, 5u);
    EXPECT_EQ(frame.perspectiveScenes[1].projections[0].projectionIndex, 2u);
    ASSERT_EQ(frame.orthographicScenes.size(), 1u);
    EXPECT_EQ(frame.orthographicScenes[0].projections[0].projectionIndex, 3u);
    // Four maps for a frame of one workload: a map is found by workload number, so a frame set to
    // workload 3 needs an entry 3.
    EXPECT_EQ(frame.workloadMaps.size(), 4u);
    // Setting a frame does not make it valid; that takes a call to match().
    EXPECT_FALSE(frame.valid);
}

TEST_F(FrameMatchingTest, FramebufferPairsAreCompatibleWhenTheyDrawTheSameImages) {
    struct Case {
        const char* name;
        uint32_t colorAddress;
        uint16_t width;
        uint8_t siz;
        uint32_t depthAddress;
        bool usesDepth;
        bool compatible;
    };
    // The first row names the images that workload 0 starts with, and the rows after it depart
    // from those.
    const Case cases[] = {
        {"the same images", 0x100000, 320, 2, 0x200000, true, true},
        {"another depth image", 0x100000, 320, 2, 0x300000, true, false},
        {"another depth image not used", 0x100000, 320, 2, 0x300000, false, true},
        {"another colour image", 0x180000, 320, 2, 0x200000, true, false},
        {"another width", 0x100000, 640, 2, 0x200000, true, false},
        {"another pixel size", 0x100000, 320, 3, 0x200000, true, false},
    };
    for (const Case& c : cases) {
        Workload& a = start(0);
        // One pair reads depth and the other writes it, and either counts as using the depth
        // image. In the row where the second pair does neither, its address 0x300000 differs from
        // 0x200000 without making the pairs incompatible.
        a.fbPairs[0].depthRead = 1;
        Workload& b = start(1);
        b.fbPairs[0].colorImage.address = c.colorAddress;
        b.fbPairs[0].colorImage.width = c.width;
        b.fbPairs[0].colorImage.siz = c.siz;
        b.fbPairs[0].depthImage.address = c.depthAddress;
        b.fbPairs[0].depthWrite = c.usesDepth ? 1 : 0;
        EXPECT_EQ(GameFrame::areFramebufferPairsCompatible(&queue, FramebufferPair{0, 0}, FramebufferPair{1, 0}),
                  c.compatible)
            << c.name;
    }
    EXPECT_TRUE(GameFrame::areFramebufferPairsCompatible(&queue, FramebufferPair{1, 0}, FramebufferPair{1, 0}));
}

TEST_F(FrameMatchingTest, AMirroredPairingIsRejected) {
    const Orva::RigidBody body;
    const float4x4 viewProj = float4x4::identity();
    // The scale comes first and the translation second, so the mirrored body stands at x = 1 like
    // the other one. Only its handedness differs, and distance alone would call this a perfect
    // match.
    const float4x4 mirrored = mul(Orva::matrixScale(float3(-1, 1, 1)), translation(1, 0, 0));
    const Orva::TransformMatch rejected =
        GameFrame::computeTransformMatch(translation(1, 0, 0), viewProj, mirrored, viewProj, body);
    EXPECT_TRUE(rejected.rejected);
    // The largest float, so a rejected pairing can never look closer than a real one.
    EXPECT_EQ(rejected.score(), FLT_MAX);

    Orva::RigidBody moving;
    // The velocity carries the body from x = 1 to an expected x = 2, which leaves 1 to the new
    // place at x = 3. The screen distance takes no account of velocity: under identity
    // view-projections it is 3 - 1 = 2.
    moving.linearVelocity = hlslpp::float4(1, 0, 0, 0);
    const Orva::TransformMatch m =
        GameFrame::computeTransformMatch(translation(1, 0, 0), viewProj, translation(3, 0, 0), viewProj, moving);
    EXPECT_FALSE(m.rejected);
    EXPECT_FLOAT_EQ(m.screenDistance, 2.0f);
    // Where the body was heading: one unit of the two.
    EXPECT_FLOAT_EQ(m.worldDistance, 1.0f);
    // A translation leaves the axes at unit length.
    EXPECT_FLOAT_EQ(m.curRowLengths.x, 1.0f);
}

TEST_F(FrameMatchingTest, TransformsWithIdsPairByIdInOrder) {
    Workload& a = start(0);
    addTransform(a, translation(0, 0, 0), 7);
    addTransform(a, translation(5, 0, 0), 3);
    addTransform(a, translation(9, 0, 0), 3);
    matchFrame(0, 0);
    Workload& b = start(1);
    addTransform(b, translation(9.5f, 0, 0), 3);
    addTransform(b, translation(5.5f, 0, 0), 3);
    addTransform(b, translation(0.5f, 0, 0), 7);
    addTransform(b, translation(1, 1, 1), 8);
    const GameFrame& frame = matchFrame(1, 1);
    const auto& map = frame.workloadMaps[1];
    ASSERT_TRUE(map.matched);
    EXPECT_EQ(map.prevWorkloadIndex, 0u);
    // Entry 0 is the transform a workload starts with, so the four added here are entries 1 to 4.
    ASSERT_EQ(map.transforms.size(), 5u);
    // Duplicate ids pair in the order they appeared, not by distance.
    EXPECT_TRUE(map.transforms[1].valid);
    // The transform at 9.5 takes the first id 3, at x = 5, although the second one at x = 9 is
    // nearer.
    EXPECT_EQ(map.transforms[1].prevIndex, 2u);
    EXPECT_EQ(map.transforms[2].prevIndex, 3u);
    EXPECT_EQ(map.transforms[3].prevIndex, 1u);
    // No transform of the previous frame has id 8.
    EXPECT_FALSE(map.transforms[4].valid);
}

TEST_F(FrameMatchingTest, ABodyCarriesItsVelocityFromFrameToFrame) {
    for (uint32_t f = 0; f < 3; f++) {
        Workload& w = start(f);
        addTransform(w, translation(float(f), 0, 0), 1);
        // Workloads 0, 1 and 2 go to frames 0, 1 and 0. The third match therefore reuses frame 0,
        // with frame 1 and the velocity it stored as its past.
        matchFrame(f & 1, f);
    }
    const auto& entry = frames[0].workloadMaps[2].transforms[1];
    ASSERT_TRUE(entry.valid);
    // The second step was like the first: it blends.
    EXPECT_TRUE(entry.rigidBody.linear);
    // The step from x = 1 to x = 2.
    EXPECT_FLOAT_EQ(entry.rigidBody.linearVelocity.x, 1.0f);
    // The first was measured against a body that had not moved yet.
    EXPECT_FALSE(frames[1].workloadMaps[1].transforms[1].rigidBody.linear);
}

TEST_F(FrameMatchingTest, CallsDrawnAlikePairTheirTransforms) {
    const float4x4 view = translation(0, 0, -10);
    Workload& a = start(0);
    const uint32_t pa = addProjection(a, Projection::Perspective, view, perspective(1.0f));
    addTransform(a, translation(0, 0, 0));
    addTransform(a, translation(4, 0, 0));
    addCall(a, pa, 2, 1, 2);
    matchFrame(0, 0);
    Workload& b = start(1);
    const uint32_t pb = addProjection(b, Projection::Perspective, view, perspective(1.0f));
    // Far from where they were, but drawn by the same call.
    addTransform(b, translation(40, 0, 0));
    addTransform(b, translation(44, 0, 0));
    // The same triangle count and the same transform range, 1 to 2, as the call of the previous
    // frame. That outweighs a move of 40 units, and the transforms pair in their order within the
    // range.
    addCall(b, pb, 2, 1, 2);
    const GameFrame& frame = matchFrame(1, 1);
    const auto& map = frame.workloadMaps[1];
    EXPECT_EQ(map.transforms[1].prevIndex, 1u);
    EXPECT_EQ(map.transforms[2].prevIndex, 2u);
    EXPECT_TRUE(map.viewProjections[1].valid);
    EXPECT_EQ(map.viewProjections[1].prevIndex, 1u);
}

TEST_F(FrameMatchingTest, LeftoverTransformsPairClosestFirstAndNeverMirrored) {
    const float4x4 view = translation(0, 0, -10);
    Workload& a = start(0);
    const uint32_t pa = addProjection(a, Projection::Perspective, view, perspective(1.0f));
    addTransform(a, translation(0, 0, 0));
    addTransform(a, translation(10, 0, 0));
    addTransform(a, translation(20, 0, 0));
    addCall(a, pa, 1, 1, 1);
    addCall(a, pa, 2, 2, 2);
    addCall(a, pa, 3, 3, 3);
    matchFrame(0, 0);
    Workload& b = start(1);
    const uint32_t pb = addProjection(b, Projection::Perspective, view, perspective(1.0f));
    // Calls unlike the previous ones: only distance pairs them.
    addTransform(b, translation(10.5f, 0, 0));
    addTransform(b, translation(9.0f, 0, 0));
    addTransform(b, mul(Orva::matrixScale(float3(-1, 1, 1)), translation(20, 0, 0)));
    // Four triangles over transforms 1 to 3 resemble none of the earlier calls, which drew 1, 2
    // and 3 triangles with one transform each.
    addCall(b, pb, 4, 1, 3);
    const GameFrame& frame = matchFrame(1, 1);
    const auto& map = frame.workloadMaps[1];
    // 10.5 is nearer to 10 than 9 is, so 9 takes the nearest one left.
    EXPECT_EQ(map.transforms[1].prevIndex, 2u);
    // The pair 10.5 and 10 is 0.5 apart and is settled first, which uses up previous transform 2.
    // For 9, the one at 0 is then 9 away and the one at 20 is 11 away, so it takes previous
    // transform 1.
    EXPECT_TRUE(map.transforms[2].valid);
    EXPECT_EQ(map.transforms[2].prevIndex, 1u);
    // The mirrored one pairs with nothing, not even its own place.
    EXPECT_FALSE(map.transforms[3].valid);
    // Unpaired, it starts from rest.
    EXPECT_EQ(map.transforms[3].rigidBody.linearVelocity.x, 0.0f);
}

TEST_F(FrameMatchingTest, TilesAndLookAtsFollowTheirOrder) {
    // The left and right edges move together, so tiles differ in address and position but not in
    // size.
    const auto tile = [](uint32_t address, float uls) {
        interop::RDPTile t{};
        t.address = address;
        t.uls = uls;
        t.lrs = uls + 31.0f;
        t.lrt = 31.0f;
        return t;
    };
    Workload& a = start(0);
    a.drawData.rdpTiles = {tile(0x1000, 0), tile(0x2000, 0), tile(0x3000, 0)};
    a.drawData.rspLookAts = {{{1, 0, 0}, {0, 1, 0}}};
    matchFrame(0, 0);
    Workload& b = start(1);
    // Tile 0 scrolls by 4 at the same address and pairs. Tile 1 scrolls equally but its address
    // changed from 0x2000 to 0x2400, tile 2 stands still and still pairs, and tile 3 has no tile
    // at its position in the previous frame.
    b.drawData.rdpTiles = {tile(0x1000, 4), tile(0x2400, 4), tile(0x3000, 0), tile(0x4000, 0)};
    b.drawData.rspLookAts = {{{0, 1, 0}, {0, 1, 0}}};
    bool transforms = false, tiles = false, lookAts = false;
    const GameFrame& frame = matchFrame(1, 1, transforms, tiles, lookAts);
    const auto& map = frame.workloadMaps[1];
    ASSERT_EQ(map.tiles.size(), 4u);
    EXPECT_TRUE(map.tiles[0].valid);
    // The entry holds the previous frame's edges: left at 0 and right at 31, where the current
    // ones are 4 and 35.
    EXPECT_EQ(map.tiles[0].previous[0], 0.0f);
    EXPECT_EQ(map.tiles[0].previous[2], 31.0f);
    EXPECT_FALSE(map.tiles[1].valid);
    EXPECT_TRUE(map.tiles[2].valid);
    EXPECT_FALSE(map.tiles[3].valid);
    EXPECT_TRUE(tiles);
    ASSERT_TRUE(map.lookAts[0].valid);
    // Current minus previous: (0, 1, 0) - (1, 0, 0) = (-1, 1, 0).
    EXPECT_FLOAT_EQ(map.lookAts[0].deltaX.x, -1.0f);
    EXPECT_FLOAT_EQ(map.lookAts[0].deltaX.y, 1.0f);
    EXPECT_TRUE(lookAts);
    // Nothing named or drawn the default transform.
    EXPECT_FALSE(transforms);
}

TEST_F(FrameMatchingTest, AFrameWithoutAMatchedPreviousOneMatchesNothing) {
    Workload& a = start(0);
    addTransform(a, translation(1, 0, 0), 5);
    // They start out true, so the check below passes only if match() clears them itself.
    bool transforms = true, tiles = true, lookAts = true;
    // The other frame was never matched.
    const GameFrame& frame = matchFrame(0, 0, transforms, tiles, lookAts);
    // Valid means that match() ran, not that it found anything; the map's own flag tells that.
    EXPECT_TRUE(frame.valid);
    EXPECT_FALSE(frame.workloadMaps[0].matched);
    EXPECT_FALSE(transforms || tiles || lookAts);
}

TEST_F(FrameMatchingTest, AFrameSetAgainKeepsNoMatchOfItsOwnPast) {
    addTransform(start(0), translation(1, 0, 0), 5);
    matchFrame(0, 0);
    addTransform(start(1), translation(2, 0, 0), 5);
    GameFrame& frame = matchFrame(1, 1);
    ASSERT_TRUE(frame.workloadMaps[1].matched);
    // Set for a later game frame that is not matched (no target rate):
    // nothing may blend from what the maps held before.
    const uint32_t w = 1;
    // The same workload number again, so the map read below is the very one that was matched a
    // moment ago, and set() has to clear it.
    frame.set(&queue, &w, 1);
    EXPECT_FALSE(frame.valid);
    EXPECT_FALSE(frame.workloadMaps[1].matched);
}

}  // namespace

namespace {

TEST_F(FrameMatchingTest, ACallNamingTransformsPastTheFramesPairsOnlyThoseThatExist) {
    const float4x4 view = translation(0, 0, -10);
    for (uint32_t w = 0; w < 2; w++) {
        Workload& workload = start(w);
        const uint32_t p = addProjection(workload, Projection::Perspective, view, perspective(1.0f));
        addTransform(workload, translation(float(w), 0, 0));
        addCall(workload, p, 2, 0, 0xFFFFFFFE);
        // Each frame has only transforms 0 and 1. With a last index of 0xFFFFFFFF, a 32-bit
        // counter that runs while it is at most the last index would never finish, so the range
        // has to be cut to the existing transforms before it is walked. The previous frame's calls
        // reach as far, so both sides need the limit.
        addCall(workload, p, 3, 1, 0xFFFFFFFF);
        matchFrame(w, w);
    }
    const auto& map = frames[1].workloadMaps[1];
    ASSERT_EQ(map.transforms.size(), 2u);
    EXPECT_TRUE(map.transforms[0].valid);
    EXPECT_TRUE(map.transforms[1].valid);
    EXPECT_EQ(map.transforms[1].prevIndex, 1u);
}

}  // namespace
