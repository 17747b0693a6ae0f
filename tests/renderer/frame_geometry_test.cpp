// Whole frames of the 3D microcodes: lists that call, return and branch,
// vertex and matrix commands, culling, and how draws are grouped into
// projections and framebuffer pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "zadove_test/extended_commands.h"

namespace zadove::test {
namespace {

using Orva::Projection;

// One encoding's commands for the lists of the call test.
struct Encoding {
    const char* name;
    uint32_t family;
    FamilySetup setup;
    uint32_t (*vertex)(DisplayListBuilder&, uint32_t, uint32_t, uint32_t);
    uint32_t (*triangle)(DisplayListBuilder&, uint32_t);
    uint32_t (*call)(DisplayListBuilder&, uint32_t);
    uint32_t (*branch)(DisplayListBuilder&, uint32_t);
    uint32_t (*end)(DisplayListBuilder&);
    uint32_t (*segment)(DisplayListBuilder&, uint32_t, uint32_t);
};

const Encoding kEncodings[] = {
    {"F3D", Orva::GBIFamily::F3D, &Orva::GBI_F3D::setup, &f3d::gSPVertex,
     [](DisplayListBuilder& b, uint32_t v) { return f3d::gSP1Triangle(b, v, v, v); }, &f3d::gSPDisplayList,
     &f3d::gSPBranchList, &f3d::gSPEndDisplayList, &f3d::gSPSegment},
    {"F3DEX", Orva::GBIFamily::F3DEX, &Orva::GBI_F3DEX::setup, &f3dex::gSPVertex,
     [](DisplayListBuilder& b, uint32_t v) { return f3dex::gSP1Triangle(b, v, v, v); }, &f3dex::gSPDisplayList,
     &f3d::gSPBranchList, &f3dex::gSPEndDisplayList, &f3d::gSPSegment},
    {"F3DEX2", Orva::GBIFamily::F3DEX2, &Orva::GBI_F3DEX2::setup, &f3dex2::gSPVertex,
     [](DisplayListBuilder& b, uint32_t v) { return f3dex2::gSP1Triangle(b, v, v, v); }, &f3dex2::gSPDisplayList,
     &f3dex2::gSPBranchList, &f3dex2::gSPEndDisplayList, &f3dex2::gSPSegment},
};

// Each marker is a triangle on one vertex slot; the walk's order is the
// order of the slots in the draw data's triangle indices.
TEST_F(FrameTest, CallsReturnToTheCommandAfterTheCallAndBranchesNever) {
    for (const Encoding& e : kEncodings) {
        SCOPED_TRACE(e.name);
        use(e.family, e.setup);
        writeScreenVertices(kVertexAddress, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}});
        // Sub-lists reached through segment 3.
        DisplayListBuilder c(rdram, 0x4000);
        e.triangle(c, 4);
        e.end(c);
        DisplayListBuilder a(rdram, 0x3000);
        e.triangle(a, 2);
        e.call(a, 0x03001000);  // list c
        e.triangle(a, 3);
        e.end(a);
        DisplayListBuilder branched(rdram, 0x5000);
        e.triangle(branched, 5);
        e.call(branched, 0x03001000);
        e.triangle(branched, 6);
        e.end(branched);  // nothing to return to: the branch pushed nothing
        DisplayListBuilder b(rdram, kListAddress);
        e.segment(b, 3, 0x3000);
        e.vertex(b, kVertexAddress, 8, 0);
        e.triangle(b, 0);
        e.call(b, 0x03000000);  // list a
        e.triangle(b, 1);
        e.branch(b, 0x03002000);
        e.triangle(b, 7);

        const size_t first = drawData().triangleIndices.size();
        const uint32_t base = drawData().vertexCount();
        run(kListAddress);
        std::vector<uint32_t> slots;
        for (size_t i = first; i < drawData().triangleIndices.size(); i += 3)
            slots.push_back(drawData().triangleIndices[i] - base);
        EXPECT_EQ(slots, (std::vector<uint32_t>{0, 2, 4, 3, 1, 5, 4, 6}));
        EXPECT_TRUE(state->returnAddresses.empty());
    }
}

TEST_F(FrameTest, TheVertexCommandNamesTheSlotAfterItsLastVertex) {
    writeScreenVertices(kVertexAddress, {{100, 10}, {101, 11}, {102, 12}, {103, 13}});
    DisplayListBuilder b(rdram, kListAddress);
    beginFrame(b);
    // Four vertices ending before slot 10: slots 6 to 9.
    f3dex2::gSPVertex(b, kVertexAddress, 4, 6);
    f3dex2::gSP1Triangle(b, 6, 7, 9);
    // A count beyond the end slot would start below slot 0: no load.
    b.command(field(0x01, 24, 8) | field(12, 12, 8) | field(10, 1, 7), kVertexAddress);
    f3dex2::gSPEndDisplayList(b);

    const uint32_t base = drawData().vertexCount();
    run(kListAddress);
    ASSERT_EQ(drawData().vertexCount(), base + 4);
    EXPECT_EQ(rsp().vertexIndices[6], base);
    EXPECT_EQ(rsp().vertexIndices[9], base + 3);
    ASSERT_EQ(drawData().triangleIndices.size(), 3u);
    const std::vector<float> expectedX = {100, 101, 103};
    for (size_t i = 0; i < 3; i++) {
        const uint32_t index = drawData().triangleIndices[i];
        EXPECT_EQ(drawData().positions[3 * index], expectedX[i]) << i;
        EXPECT_NEAR(drawData().screenPositions[index].x, expectedX[i], 1e-3) << i;
    }
}

// A matrix of scale k, told apart by its first element.
hlslpp::float4x4 scaleMatrix(float k) { return hlslpp::float4x4(k, 0, 0, 0, 0, k, 0, 0, 0, 0, k, 0, 0, 0, 0, 1); }

TEST_F(FrameTest, PopMatrixPopsTheCountItsSecondWordNamesAndKeepsTheLastLevel) {
    struct Case {
        uint32_t pushes;
        uint32_t pops;  // matrices named by the pop command
        float top;      // scale of the model-view after the pop
    } const cases[] = {{3, 2, 2.0f}, {3, 1, 3.0f}, {3, 0, 4.0f}, {3, 40, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pops);
        DisplayListBuilder b(rdram, kListAddress);
        // Back to the first level; it gets scale 1, each push the next scale.
        f3dex2::gSPPopMatrixN(b, 64);
        for (uint32_t k = 0; k <= c.pushes; k++) writeFixedMatrix(0x11000 + 64 * k, scaleMatrix(float(k + 1)));
        f3dex2::gSPMatrix(b, 0x11000, kMtxLoad);
        for (uint32_t k = 1; k <= c.pushes; k++) f3dex2::gSPMatrix(b, 0x11000 + 64 * k, kMtxLoad | kMtxPush);
        f3dex2::gSPPopMatrixN(b, c.pops);
        f3dex2::gSPVertex(b, kVertexAddress, 1, 0);
        f3dex2::gSPEndDisplayList(b);
        run(kListAddress);
        EXPECT_EQ(rsp().modelViewStackSize, int32_t(std::max<int64_t>(1, int64_t(c.pushes) + 1 - c.pops)));
        // The vertex's world transform is the top left after the pop.
        EXPECT_FLOAT_EQ(drawData().worldTransforms.back().m[0][0], c.top);
    }
}

TEST_F(FrameTest, MatrixStacksStopAtTheirDepths) {
    constexpr uint32_t kLoads = 40;
    for (uint32_t k = 0; k < kLoads; k++) writeFixedMatrix(0x11000 + 64 * k, scaleMatrix(float(k + 1)));
    DisplayListBuilder b(rdram, kListAddress);
    beginFrame(b);
    f3dex2::gSPMatrix(b, 0x11000, kMtxLoad);
    for (uint32_t k = 1; k < kLoads; k++) f3dex2::gSPMatrix(b, 0x11000 + 64 * k, kMtxLoad | kMtxPush);
    f3dex2::gSPVertex(b, kVertexAddress, 1, 0);
    // The projection has no stack of its own in this encoding: its push bit
    // never pushes.
    for (uint32_t k = 0; k < 20; k++) f3dex2::gSPMatrix(b, kIdentityAddress, kMtxLoad | kMtxProjection | kMtxPush);
    f3dex2::gSPEndDisplayList(b);
    run(kListAddress);
    EXPECT_EQ(rsp().modelViewStackSize, Orva::RSP::kModelViewStackCapacity);
    EXPECT_EQ(rsp().projectionStackSize, 1);
    // Past the depth the loads replace the top: it holds the last one.
    EXPECT_FLOAT_EQ(drawData().worldTransforms.back().m[0][0], float(kLoads));

    // Popping more than was pushed comes back to the first level, which
    // still holds the first matrix.
    DisplayListBuilder pops(rdram, 0x8000);
    f3dex2::gSPPopMatrixN(pops, kLoads + 10);
    f3dex2::gSPVertex(pops, kVertexAddress, 1, 0);
    f3dex2::gSPEndDisplayList(pops);
    run(0x8000);
    EXPECT_EQ(rsp().modelViewStackSize, 1);
    EXPECT_FLOAT_EQ(drawData().worldTransforms.back().m[0][0], 1.0f);
}

TEST_F(FrameTest, EachMatrixChangeRecordsOneWorldTransform) {
    writeFixedMatrix(0x11000, scaleMatrix(2.0f));
    writeScreenVertices(kVertexAddress, {{1, 1}, {2, 2}, {3, 3}});
    DisplayListBuilder b(rdram, kListAddress);
    beginFrame(b);
    f3dex2::gSPVertex(b, kVertexAddress, 3, 0);  // the pixel matrix
    f3dex2::gSPVertex(b, kVertexAddress, 3, 3);
    f3dex2::gSP1Triangle(b, 0, 1, 5);
    f3dex2::gSPMatrix(b, 0x11000, kMtxPush);  // multiplied onto a copy
    f3dex2::gSPVertex(b, kVertexAddress, 3, 0);
    f3dex2::gSPVertex(b, kVertexAddress, 3, 3);
    f3dex2::gSPPopMatrix(b);
    f3dex2::gSPVertex(b, kVertexAddress, 3, 0);
    f3dex2::gSPSetGeometryMode(b, kFog);  // not a matrix change
    f3dex2::gSPVertex(b, kVertexAddress, 3, 0);
    f3dex2::gSPEndDisplayList(b);

    run(kListAddress);
    const auto& world = drawData().worldTransforms;
    ASSERT_EQ(world.size(), worldBase + 3);
    EXPECT_EQ(drawData().worldTransformVertexIndices[worldBase + 0], 0u);
    EXPECT_EQ(drawData().worldTransformVertexIndices[worldBase + 1], 6u);
    EXPECT_EQ(drawData().worldTransformVertexIndices[worldBase + 2], 12u);
    EXPECT_FLOAT_EQ(world[worldBase + 1].m[0][0], world[worldBase].m[0][0] * 2.0f);
    EXPECT_FLOAT_EQ(world[worldBase + 2].m[0][0], world[worldBase].m[0][0]);
    EXPECT_EQ(drawData().worldTransformPhysicalAddresses[worldBase + 1], 0x11000u);
    // Each vertex names the transform it was loaded under.
    const std::vector<uint16_t> expected = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2};
    std::vector<uint16_t> named;
    for (uint16_t index : drawData().worldIndices) named.push_back(uint16_t(index - worldBase));
    EXPECT_EQ(named, expected);
}

TEST_F(FrameTest, CullModesDropReverseOrKeepTriangles) {
    // Slots 0, 1, 2 run clockwise on the screen (y down): the back face.
    struct Case {
        const char* name;
        uint32_t cull;
        bool backFacing;
        size_t triangles;
        bool reversed;  // the first and third vertex swapped
        bool drawn;     // counts towards the pair's drawn area
    } const cases[] = {
        {"none", 0, false, 1, false, true},           {"none, back-facing", 0, true, 1, false, true},
        {"back", kCullBack, false, 1, false, true},   {"back, back-facing", kCullBack, true, 1, false, false},
        {"front", kCullFront, false, 1, true, false}, {"front, back-facing", kCullFront, true, 1, true, true},
        {"both", kCullBoth, false, 0, false, false},
    };
    writeScreenVertices(kVertexAddress, {{10, 10}, {50, 10}, {10, 50}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workload().begin(workload().id + 1);
        DisplayListBuilder b(rdram, kListAddress);
        beginFrame(b);
        f3dex2::gSPVertex(b, kVertexAddress, 3, 0);
        f3dex2::gSPGeometryMode(b, kCullBoth, c.cull);
        const uint32_t third = c.backFacing ? 2 : 1;
        f3dex2::gSP1Triangle(b, 0, 3 - third, third);
        f3dex2::gSPEndDisplayList(b);
        run(kListAddress);
        state->flush();
        ASSERT_EQ(drawData().triangleIndices.size(), 3 * c.triangles);
        if (c.triangles == 0) continue;
        const uint32_t base = drawData().vertexCount() - 3;
        EXPECT_EQ(drawData().triangleIndices[0] - base, c.reversed ? third : 0u);
        EXPECT_EQ(drawData().triangleIndices[2] - base, c.reversed ? 0u : third);
        EXPECT_EQ(!workload().currentFramebufferPair().drawColorRect.isNull(), c.drawn);
    }
}

TEST_F(FrameTest, AViewportChangeAloneOpensANewProjection) {
    writeScreenVertices(kVertexAddress, {{10, 10}, {50, 10}, {10, 50}});
    writeViewport(0x10200, 256, 256, 511, 256, 256, 511);
    DisplayListBuilder b(rdram, kListAddress);
    beginFrame(b);
    f3dex2::gSPVertex(b, kVertexAddress, 3, 0);
    f3dex2::gSP1Triangle(b, 0, 1, 2);
    f3dex2::gSPViewport(b, 0x10200);
    f3dex2::gSPVertex(b, kVertexAddress, 3, 0);
    f3dex2::gSP1Triangle(b, 0, 1, 2);
    f3dex2::gSP1Triangle(b, 0, 1, 2);
    f3dex2::gSPEndDisplayList(b);
    run(kListAddress);
    state->flush();

    const Orva::FramebufferPair& pair = workload().currentFramebufferPair();
    ASSERT_EQ(pair.projectionCount, 2u);
    EXPECT_EQ(drawData().viewTransforms.size(), projectionBase + 2);
    EXPECT_NE(pair.projections[0].transformsIndex, pair.projections[1].transformsIndex);
    for (const Projection& p : {pair.projections[0], pair.projections[1]}) {
        EXPECT_EQ(p.type, Projection::Orthographic);
        ASSERT_EQ(p.gameCallCount, 1u);
    }
    EXPECT_EQ(pair.projections[0].gameCalls[0].callDesc.triangleCount, 1u);
    EXPECT_EQ(pair.projections[1].gameCalls[0].callDesc.triangleCount, 2u);
    // The matrices are the same; only the viewport differs.
    EXPECT_EQ(drawData().rspViewports[projectionBase + 1].scale.x, 64.0f);
    EXPECT_EQ(drawData().rspViewports[projectionBase].scale.x, 128.0f);
    EXPECT_EQ(0, std::memcmp(&drawData().viewProjTransforms[projectionBase],
                             &drawData().viewProjTransforms[projectionBase + 1], sizeof(interop::float4x4)));
}

TEST_F(FrameTest, AFrameGroupsItsDrawsByFramebufferPairAndProjection) {
    // A perspective projection: w is minus z.
    const hlslpp::float4x4 perspective(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -2, 0);
    writeFixedMatrix(0x11000, perspective);
    writeScreenVertices(kVertexAddress, {{10, 10}, {50, 10}, {10, 50}}, -2);
    constexpr uint32_t kOtherImage = 0x140000;

    DisplayListBuilder b(rdram, kListAddress);
    beginFrame(b);
    f3dex2::gSPVertex(b, kVertexAddress, 3, 0);
    f3dex2::gSP1Triangle(b, 0, 1, 2);  // pair 0, orthographic
    f3dex2::gSPMatrix(b, 0x11000, kMtxLoad | kMtxProjection);
    f3dex2::gSPVertex(b, kVertexAddress, 3, 0);
    f3dex2::gSP1Triangle(b, 0, 1, 2);  // pair 0, perspective
    f3dex2::gSP1Triangle(b, 0, 1, 2);
    gDPSetOtherMode(b, rdp::G_CYC_FILL, 0);
    gDPFillRectangle(b, 0, 0, 16, 16);  // pair 0, rectangles
    f3d::gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 256, kOtherImage);
    gDPFillRectangle(b, 0, 0, 16, 16);  // pair 1, rectangles
    gDPSetOtherMode(b, rdp::G_CYC_1CYCLE, 0);
    f3dex2::gSP1Triangle(b, 0, 1, 2);  // pair 1, perspective
    f3d::gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 256, kColorImage);
    f3dex2::gSP1Triangle(b, 0, 1, 2);  // pair 2, perspective
    gDPFullSync(b);
    f3dex2::gSPEndDisplayList(b);

    Orva::Workload& frame = workload();
    run(kListAddress);
    // The full sync closed the frame and began the next one.
    EXPECT_NE(&workload(), &frame);
    EXPECT_EQ(miInterrupt & 0x20, 0x20u);

    struct Expected {
        uint32_t colorImage;
        std::vector<Projection::Type> projections;
        std::vector<uint32_t> triangles;  // of the one call in each projection
    } const expected[] = {
        {kColorImage, {Projection::Orthographic, Projection::Perspective, Projection::Rectangle}, {1, 2, 2}},
        {kOtherImage, {Projection::Rectangle, Projection::Perspective}, {2, 1}},
        {kColorImage, {Projection::Perspective}, {1}},
    };
    ASSERT_EQ(frame.fbPairCount, 3u);
    EXPECT_EQ(frame.fbPairSubmitted, 3u);
    for (uint32_t p = 0; p < 3; p++) {
        SCOPED_TRACE(p);
        const Orva::FramebufferPair& pair = frame.fbPairs[p];
        EXPECT_EQ(pair.colorImage.address, expected[p].colorImage);
        EXPECT_EQ(pair.depthImage.address, kDepthImage);
        ASSERT_EQ(pair.projectionCount, expected[p].projections.size());
        for (uint32_t j = 0; j < pair.projectionCount; j++) {
            EXPECT_EQ(pair.projections[j].type, expected[p].projections[j]) << j;
            ASSERT_EQ(pair.projections[j].gameCallCount, 1u) << j;
            EXPECT_EQ(pair.projections[j].gameCalls[0].callDesc.triangleCount, expected[p].triangles[j]) << j;
        }
    }
    // Calls are numbered across the frame in the order they were drawn.
    const std::vector<const Orva::GameCall*> calls = gameCalls(frame);
    ASSERT_EQ(calls.size(), 6u);
    for (uint32_t i = 0; i < calls.size(); i++) EXPECT_EQ(calls[i]->callDesc.callIndex, i);
}

// The light and clip-ratio commands of one encoding.
struct LightEncoding {
    const char* name;
    uint32_t family;
    FamilySetup setup;
    uint32_t (*light)(DisplayListBuilder&, uint32_t, uint32_t);
    uint32_t (*lightColor)(DisplayListBuilder&, uint32_t, uint32_t);
    uint32_t (*clipRatioEdge)(DisplayListBuilder&, uint32_t, int16_t);
    uint32_t (*numLights)(DisplayListBuilder&, uint32_t);
    uint32_t (*setGeometryMode)(DisplayListBuilder&, uint32_t);
    uint32_t (*vertex)(DisplayListBuilder&, uint32_t, uint32_t, uint32_t);
    uint32_t (*triangle)(DisplayListBuilder&, uint32_t, uint32_t, uint32_t);
};

TEST_F(FrameTest, LightAndClipRatioCommandsPastTheirTablesAreIgnoredAndTheLightCountClamped) {
    const LightEncoding encodings[] = {
        {"F3D", Orva::GBIFamily::F3D, &Orva::GBI_F3D::setup, &f3d::gSPLight, &f3d::gSPLightColor,
         &f3d::gSPClipRatioEdge, &f3d::gSPNumLights, &f3d::gSPSetGeometryMode, &f3d::gSPVertex,
         [](DisplayListBuilder& b, uint32_t v0, uint32_t v1, uint32_t v2) { return f3d::gSP1Triangle(b, v0, v1, v2); }},
        {"F3DEX2", Orva::GBIFamily::F3DEX2, &Orva::GBI_F3DEX2::setup, &f3dex2::gSPLight, &f3dex2::gSPLightColor,
         &f3dex2::gSPClipRatioEdge, &f3dex2::gSPNumLights, &f3dex2::gSPSetGeometryMode, &f3dex2::gSPVertex,
         &f3dex2::gSP1Triangle},
    };
    constexpr uint32_t kLight = 0x12000;
    writeLight(kLight, 0xFF804000u, 10, 20, 30);
    writeScreenVertices(kVertexAddress, {{10, 10}, {10, 50}, {50, 10}});
    for (const LightEncoding& e : encodings) {
        SCOPED_TRACE(e.name);
        use(e.family, e.setup);
        for (Orva::RSP::Light& light : rsp().lights) light = Orva::RSP::Light();
        int16_t clipRatios[4];
        std::copy(std::begin(rsp().clipRatios), std::end(rsp().clipRatios), clipRatios);

        DisplayListBuilder b(rdram, kListAddress);
        e.light(b, kLight, 2);  // the second light: taken
        e.light(b, kLight, 9);  // a ninth light
        e.lightColor(b, 9, 0x11223344);
        e.clipRatioEdge(b, 4, 5);  // a fifth edge
        e.numLights(b, 9);         // more lights than the table holds
        e.setGeometryMode(b, kLighting);
        e.vertex(b, kVertexAddress, 3, 0);
        e.triangle(b, 0, 1, 2);
        b.command(e.family == Orva::GBIFamily::F3DEX2 ? 0xDF000000 : 0xB8000000, 0);

        const size_t lightsBefore = drawData().rspLights.size();
        run(kListAddress);
        state->flush();
        EXPECT_EQ(rsp().lights[1].words[0], 0xFF804000u);
        for (uint32_t i = 0; i < Orva::RSP::kLightCount; i++) {
            if (i != 1) {
                EXPECT_EQ(rsp().lights[i].words[0], 0u) << "light " << i;
            }
        }
        EXPECT_TRUE(std::equal(std::begin(clipRatios), std::end(clipRatios), std::begin(rsp().clipRatios)));
        EXPECT_EQ(rsp().lightCount, 7);
        // The lit vertices read the seven lights and the ambient one behind
        // them, all inside the table.
        EXPECT_EQ(drawData().rspLights.size(), lightsBefore + 8);
    }
    // A count far past the table is clamped before it is narrowed: it does
    // not wrap to a small one.
    DisplayListBuilder b(rdram, kListAddress);
    f3dex2::gSPNumLights(b, 256 + 1);
    f3dex2::gSPEndDisplayList(b);
    run(kListAddress);
    EXPECT_EQ(rsp().lightCount, 7);
}

TEST_F(FrameTest, ListsThatLeaveRDRAMNestWithoutEndOrNeverEndStopWithOneWarning) {
    struct Case {
        const char* name;
        uint32_t address;
        void (*list)(DisplayListBuilder&);
        const char* warning;  // names the command that would have run next
    };
    const Case cases[] = {
        {"runs off the end of RDRAM", uint32_t(rdram.size()) - 16,
         [](DisplayListBuilder& b) {
             gDPPipeSync(b);
             gDPPipeSync(b);
         },
         "[dl] Display list ended early: the next command lies outside RDRAM (command at RDRAM offset 0x800000)\n"},
        {"calls itself", kListAddress,
         [](DisplayListBuilder& b) {
             gDPPipeSync(b);
             f3dex2::gSPDisplayList(b, b.startAddress());
         },
         "[dl] Display list ended early: calls nest deeper than any game's lists (command at RDRAM offset 0x1000)\n"},
        {"branches to itself", kListAddress,
         [](DisplayListBuilder& b) {
             gDPPipeSync(b);
             f3dex2::gSPBranchList(b, b.startAddress());
         },
         "[dl] Display list ended early: the task ran more commands than any frame needs (command at RDRAM offset "
         "0x1000)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayListBuilder b(rdram, c.address);
        c.list(b);
        EXPECT_EQ(runCapturingErrors(c.address), c.warning);
        EXPECT_TRUE(state->returnAddresses.empty());
    }
}

TEST_F(FrameTest, AddressesPastTheMappedMemoryAreIgnored) {
    constexpr uint8_t kNoOp = 0xE0, kExtended = 0x30;
    // Bit 31 with extended addressing and a segment near the top of the
    // 16 MiB range both land past the 8 MiB that are mapped.
    constexpr uint32_t kDirect = 0x9F000000, kSegmented = 0x05000100;
    writeScreenVertices(kVertexAddress, {{10, 10}, {10, 50}, {50, 10}});
    writeFixedMatrix(0x11000, scaleMatrix(2.0f));
    DisplayListBuilder b(rdram, kListAddress);
    beginFrame(b);
    gExtEnable(b, kNoOp, kExtended);
    gExtSetRDRAMExtended(b, kExtended, true);
    f3dex2::gSPSegment(b, 5, 0x00FFF000);
    for (const uint32_t address : {kDirect, kSegmented}) {
        f3dex2::gSPVertex(b, address, 3, 0);
        f3dex2::gSPMatrix(b, address, kMtxLoad);
        f3dex2::gSPViewport(b, address);
        f3dex2::gSPLight(b, address, 1);
        f3dex2::gSPDisplayList(b, address);  // dropped: the list goes on
        gDPSetTextureImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 32, address);
        gDPSetTile(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        gDPLoadTile(b, 0, 0, 0, 31 * 4, 3 * 4);
    }
    f3dex2::gSPVertex(b, kVertexAddress, 3, 0);
    f3dex2::gSP1Triangle(b, 0, 1, 2);
    f3dex2::gSPEndDisplayList(b);

    EXPECT_EQ(runCapturingErrors(kListAddress), "");
    state->flush();
    // Only the last vertex load took; it ran under the pixel matrix and the
    // first viewport.
    EXPECT_EQ(drawData().vertexCount(), 3u);
    EXPECT_EQ(drawData().worldTransforms.size(), worldBase + 1);
    EXPECT_FLOAT_EQ(drawData().worldTransforms.back().m[0][0], 1.0f / 128.0f);
    EXPECT_EQ(drawData().rspViewports.back().scale.x, 128.0f);
    EXPECT_EQ(rsp().lights[0].words[0], 0u);
    EXPECT_EQ(gameCalls(workload()).size(), 1u);
    // The loads are recorded, but what they bring into TMEM stops at the
    // end of the mapped memory.
    std::memset(rdp().TMEM, 0xAA, sizeof(rdp().TMEM));
    for (const Orva::LoadOperation& op : drawData().loadOperations) rdp().loadTileOperation(op.tile, op.texture, false);
    for (uint8_t byte : rdp().TMEM) ASSERT_EQ(byte, 0xAA);
}

}  // namespace
}  // namespace zadove::test
