// Vertex loads: the draw-data entries per vertex, the per-change records
// they refer to, the three vertex formats, the extended vertex segments and
// modifyVertex.
#include <gtest/gtest.h>

#include "orva_math.h"
#include "rsp_fixture.h"

namespace zadove::test {
namespace {

using hlslpp::float4x4;

// Each test gets a fresh fixture, so RSP state and draw data don't leak between tests. Tests that
// count world, projection or group records measure from worldBase, projectionBase and groupBase,
// because the draw data can already hold entries before the first load.
class RSPVertexTest : public RSPTest {
protected:
    // The screen transforms go in before the test body runs. They make one model unit one pixel,
    // so a loaded position can be compared directly with its screen position.
    RSPVertexTest() { loadScreenTransforms(); }

    // Writes count records 16 bytes apart, with values that depend on the index so a wrong stride
    // or a swapped component shows up. Record 2, for example, has position (2, 4, -2), s = 64 and
    // a first colour byte of 2.
    void writeVertices(uint32_t address, uint32_t count) {
        for (uint32_t i = 0; i < count; i++) {
            Vertex v;
            v.x = int16_t(i);
            v.y = int16_t(2 * i);
            v.z = int16_t(-int32_t(i));
            // Texture coordinates carry five fractional bits, so 32 * i is i texels, and the
            // constant t of -64 is -2 texels.
            v.s = int16_t(32 * i);
            v.t = int16_t(-64);
            v.color[0] = uint8_t(i);
            v.color[1] = 0x11;
            v.color[2] = 0x22;
            v.color[3] = 0xFF;
            writeVertex(address + 16 * i, v);
        }
    }
};

// The vertex buffer has 256 slots, and a load that would pass its end is dropped whole rather than
// shortened. 32 vertices at 240 would end at 272, so none are taken, while 16 at 240 end exactly
// at 256 and all are.
TEST_F(RSPVertexTest, LoadsStayInsideTheBuffer) {
    writeVertices(kVertexAddress, 32);
    struct Case {
        uint32_t count, destination;
        uint32_t loaded;
    } cases[] = {{32, 240, 0}, {16, 240, 16}, {1, 255, 1}, {1, 256, 0}, {0, 256, 0}, {32, 0, 32}};
    for (const Case& c : cases) {
        // Vertices pile up in the draw data across the cases, so each case compares the growth and
        // not the total.
        const uint32_t before = drawData().vertexCount();
        rsp().setVertex(kVertexAddress, c.count, c.destination);
        EXPECT_EQ(drawData().vertexCount() - before, c.loaded) << c.count << " at " << c.destination;
        // The per-vertex arrays have to stay in step after a refused load as well: three floats of
        // position and one screen position for each vertex.
        EXPECT_EQ(drawData().positions.size(), 3 * drawData().vertexCount());
        EXPECT_EQ(drawData().screenPositions.size(), drawData().vertexCount());
    }
    // vertexIndices maps a buffer slot to its entry in the draw data. After 16 vertices go to slot
    // 240, slot 240 refers to the first of the newest 16 entries and slot 255 to the last.
    rsp().setVertex(kVertexAddress, 16, 240);
    EXPECT_EQ(rsp().vertexIndices[255], drawData().vertexCount() - 1);
    EXPECT_EQ(rsp().vertexIndices[240], drawData().vertexCount() - 16);
}

// The range check has to use the record size of each format. Segment 4 starts 48 bytes before the
// end of memory, and the loads need 4 x 16 = 64, 5 x 12 = 60 and 3 x 24 = 72 bytes, so each one
// runs past it.
TEST_F(RSPVertexTest, UnmappedVerticesAreIgnored) {
    const uint32_t size = uint32_t(rdram.size());
    rsp().setSegment(4, size - 16 * 3);
    for (uint32_t address : {0x04000000u, 0x00FFFFF0u}) {
        rsp().setVertex(address, 4, 0);
        rsp().setVertexPD(address, 5, 0);
        rsp().setVertexEXV1(address, 3, 0);
    }
    EXPECT_EQ(drawData().vertexCount(), 0u);
    // A refused load must leave nothing half appended, which is why an array besides the positions
    // is looked at too.
    EXPECT_TRUE(drawData().velocities.empty());
    // Three records still fit.
    rsp().setVertex(0x04000000, 3, 0);
    EXPECT_EQ(drawData().vertexCount(), 3u);
}

TEST_F(RSPVertexTest, PerVertexEntries) {
    writeVertices(kVertexAddress, 4);
    // The texture scales are fractions of 65536: 0x8000 halves s and 0xFFFF leaves t just below
    // its full value. They are set before the load because the stored coordinates are already
    // scaled.
    rsp().setTexture(0, 0, 1, 0x8000, 0xFFFF);
    // The destination differs from the draw-data index on purpose: slots 10 to 13 receive entries
    // 0 to 3, which keeps the two numberings apart in the checks below.
    rsp().setVertex(kVertexAddress, 4, 10);
    const Orva::DrawData& d = drawData();
    ASSERT_EQ(d.vertexCount(), 4u);
    EXPECT_EQ(d.positions[3 * 2 + 0], 2.0f);
    EXPECT_EQ(d.positions[3 * 2 + 1], 4.0f);
    EXPECT_EQ(d.positions[3 * 2 + 2], -2.0f);
    EXPECT_EQ(d.normColors[4 * 3 + 0], 3);
    EXPECT_EQ(d.normColors[4 * 3 + 1], 0x11);
    EXPECT_EQ(d.normColors[4 * 3 + 2], 0x22);
    EXPECT_EQ(d.normColors[4 * 3 + 3], 0xFF);
    // s/32 times the 0.16 scale.
    EXPECT_FLOAT_EQ(d.texcoords[2 * 1 + 0], 1.0f * 0.5f);
    // t is -64, so -64 / 32 = -2 texels before the scale of 65535 / 65536.
    EXPECT_FLOAT_EQ(d.texcoords[2 * 1 + 1], -2.0f * 65535.0f / 65536.0f);
    // A plain load has no motion to report but still appends zeros, three per vertex here and two
    // per vertex for the texture coordinates, so these arrays can be indexed like the others.
    EXPECT_EQ(d.velocities, std::vector<float>(12, 0.0f));
    EXPECT_EQ(d.texcoordVelocities, std::vector<float>(8, 0.0f));
    EXPECT_EQ(rsp().vertexIndices[12], 2u);
    // The pixel model-view maps model units onto screen pixels.
    EXPECT_EQ(d.screenPositions[2].x, 2.0f);
    EXPECT_EQ(d.screenPositions[2].y, 4.0f);
    EXPECT_EQ(d.transformedPositions[2].w, 1.0f);
    EXPECT_EQ(d.viewProjIndices[0], rsp().viewProjIndex);
    EXPECT_EQ(d.worldIndices[3], rsp().worldIndex);
    // The first load opens a projection.
    EXPECT_EQ(d.viewTransforms.size(), projectionBase + 1);
    EXPECT_EQ(d.rspViewports.size(), projectionBase + 1);
    // Clip ratios are stored as four values per projection, so the ones belonging to the
    // projection just opened are the last four.
    ASSERT_EQ(d.rspClipRatios.size(), 4 * (projectionBase + 1));
    EXPECT_EQ(std::vector<int16_t>(d.rspClipRatios.end() - 4, d.rspClipRatios.end()),
              (std::vector<int16_t>{1, 1, -1, -1}));
    // The load consumes both change flags. If one stayed set, the next load would open another
    // projection although nothing had changed.
    EXPECT_FALSE(rsp().viewportChanged);
    EXPECT_FALSE(rsp().projectionChanged);
}

// Loads share a world transform until the model-view changes. The first two loads therefore give
// four vertices with the same index, and the third load adds one new transform.
TEST_F(RSPVertexTest, OneWorldTransformPerMatrixChange) {
    writeVertices(kVertexAddress, 4);
    rsp().setVertex(kVertexAddress, 2, 0);
    rsp().setVertex(kVertexAddress, 2, 2);
    const uint16_t first = uint16_t(worldBase);
    EXPECT_EQ(drawData().worldTransforms.size(), worldBase + 1);
    EXPECT_EQ(drawData().worldIndices, (std::vector<uint16_t>{first, first, first, first}));

    writeFixedMatrix(0x3000, Orva::matrixTranslation({8, 0, 0}));
    // Parameter 0 has neither the load nor the projection flag, so the translation is combined
    // with the current model-view. The pixel mapping survives, and vertex 0 at x = 0 lands on
    // pixel 8.
    rsp().matrix(0x3000, 0);
    rsp().setVertex(kVertexAddress, 2, 4);
    const Orva::DrawData& d = drawData();
    ASSERT_EQ(d.worldTransforms.size(), worldBase + 2);
    EXPECT_EQ(d.worldIndices[4], worldBase + 1);
    // Each world transform remembers the first draw-data vertex that uses it: the original one
    // starts at vertex 0, the translated one at vertex 4, after the two loads of two.
    EXPECT_EQ(std::vector<uint32_t>(d.worldTransformVertexIndices.end() - 2, d.worldTransformVertexIndices.end()),
              (std::vector<uint32_t>{0, 4}));
    EXPECT_EQ(d.worldTransformPhysicalAddresses.back(), 0x3000u);
    EXPECT_EQ(d.worldTransformSegmentedAddresses.back(), 0x3000u);
    EXPECT_EQ(d.transformIndicesByAddress.count(0x3000), 1u);
    // The world transform is the model-view alone: the projection is the
    // projection record's.
    EXPECT_EQ(toMatrix(d.worldTransforms.back()), rsp().modelViewStack[0]);
    EXPECT_EQ(d.screenPositions[4].x, 8.0f);
}

// forceMatrix supplies a finished model-view-projection product, but the draw data keeps world and
// projection apart. The load recovers the world part by multiplying the product with the inverse
// of the current projection.
TEST_F(RSPVertexTest, InsertedProductTakesTheProjectionBackOut) {
    writeFixedMatrix(0x3000, Orva::matrixScale(2.0f));
    rsp().matrix(0x3000, kMtxLoad | kMtxProjection);
    writeVertices(kVertexAddress, 1);
    rsp().setVertex(kVertexAddress, 1, 0);
    writeFixedMatrix(0x3040, Orva::matrixScale(6.0f));
    rsp().forceMatrix(0x3040);
    rsp().setVertex(kVertexAddress, 1, 1);
    ASSERT_EQ(drawData().worldTransforms.size(), worldBase + 2);
    // 6 = world x projection 2.
    EXPECT_EQ(toMatrix(drawData().worldTransforms.back()), Orva::matrixScale(3.0f));
    // The inverse projection computed for this load is kept and marked valid, while the inserted
    // mark is gone once the product has been turned into a world transform.
    EXPECT_TRUE(rsp().invProjValid);
    EXPECT_FALSE(rsp().modelViewProjInserted);
}

// setLightCount leaves out the ambient light, which sits in the slot after the directional ones. A
// count of 2 therefore yields three records, with light 2 as the ambient one.
TEST_F(RSPVertexTest, LightRecordsWithTheAmbientOne) {
    writeLight(0x4000, 0xFF000000u, 0, 127, 0);
    writeLight(0x4010, 0x00FF0000u, -127, 0, 0);
    writeLight(0x4020, 0x40404000u, 0, 0, 0);
    rsp().setLight(0, 0x4000);
    rsp().setLight(1, 0x4010);
    rsp().setLight(2, 0x4020);
    rsp().setLightCount(2);
    rsp().setGeometryMode(kLighting);
    writeVertices(kVertexAddress, 3);
    rsp().setVertex(kVertexAddress, 3, 0);
    const Orva::DrawData& d = drawData();
    ASSERT_EQ(d.rspLights.size(), 3u);
    EXPECT_EQ(d.rspLights[0].col.x, 1.0f);
    // Directions are passed on as the signed bytes from memory, neither normalized nor scaled to
    // 1, while colour bytes are divided by 255.
    EXPECT_EQ(d.rspLights[0].posDir.y, 127.0f);
    EXPECT_EQ(d.rspLights[1].col.y, 1.0f);
    EXPECT_EQ(d.rspLights[1].posDir.x, -127.0f);
    EXPECT_FLOAT_EQ(d.rspLights[2].colc.z, 64.0f / 255.0f);
    EXPECT_EQ(d.rspLights[2].kc, 0u);
    EXPECT_EQ(d.lightCounts, (std::vector<uint8_t>{3, 3, 3}));
    // A vertex refers to its lights by the index of the first record of the set plus a count, so
    // vertices of one load share both values.
    EXPECT_EQ(d.lightIndices, (std::vector<uint16_t>{0, 0, 0}));
    EXPECT_TRUE(state->drawStatus.isChanged(Orva::DrawAttribute::Lights));
    EXPECT_FALSE(rsp().lightsChanged);

    // Unchanged lights are shared; a change appends a new set.
    rsp().setVertex(kVertexAddress, 1, 3);
    EXPECT_EQ(d.rspLights.size(), 3u);
    // Changing one colour appends the whole set again, since earlier vertices still refer to
    // records 0 to 2. The new set takes records 3 to 5, and its vertices refer to 3.
    rsp().setLightColor(0, 0x00000000u);
    rsp().setVertex(kVertexAddress, 1, 4);
    EXPECT_EQ(d.rspLights.size(), 6u);
    EXPECT_EQ(d.lightIndices.back(), 3u);
    // Without lighting the references are 0.
    rsp().clearGeometryMode(kLighting);
    rsp().setVertex(kVertexAddress, 1, 5);
    EXPECT_EQ(d.lightIndices.back(), 0u);
    // A count of 0 is what tells an unlit vertex from one that uses the set starting at record 0.
    EXPECT_EQ(d.lightCounts.back(), 0u);
}

// The view matrix is a quarter turn about z. With row vectors, (100, 0, 0) becomes 100 times the
// first row, (0, 100, 0), so a transposed multiplication would give y = -100 instead.
TEST_F(RSPVertexTest, DirectionalLightsFollowTheExtendedView) {
    writeFloatMatrix(0x3000, float4x4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    rsp().setViewMatrixFloat(0x3000);
    writeLight(0x4000, 0xFFFFFF00u, 100, 0, 0);
    rsp().setLight(0, 0x4000);
    rsp().setLightCount(1);
    rsp().setGeometryMode(kLighting);
    writeVertices(kVertexAddress, 1);
    rsp().setVertex(kVertexAddress, 1, 0);
    ASSERT_EQ(drawData().rspLights.size(), 2u);
    EXPECT_EQ(drawData().rspLights[0].posDir.x, 0.0f);
    EXPECT_EQ(drawData().rspLights[0].posDir.y, 100.0f);
}

// A light is positional when the microcode supports it, the geometry mode has the extra bit and
// the light's constant attenuation is not 0. The two cases toggle the mode bit, and light 1 covers
// the missing attenuation.
TEST_F(RSPVertexTest, PointLightsWhenTheMicrocodeHasThem) {
    // Light 0 has a constant attenuation, light 1 none, and the ambient one.
    const uint32_t light = 0x4000;
    // The fourth byte of each colour word holds an attenuation factor, here 1 for kc and 2 for kl;
    // kq is the 3 at byte 14. The position takes three 16-bit values from byte 8, where a
    // directional light has signed bytes.
    rdram.write32(light, 0xFF800001u);
    rdram.write32(light + 4, 0x40404002u);
    rdram.write16(light + 8, uint16_t(-300));
    rdram.write16(light + 10, 200);
    rdram.write16(light + 12, 100);
    rdram.write8(light + 14, 3);
    writeLight(light + 16, 0xFFFFFF00u, 0, 0, 127);
    rsp().setLight(0, light);
    rsp().setLight(1, light + 16);
    rsp().setLightCount(2);
    gbi.pointLighting = 1;
    interpreter.currentGBI = &gbi;
    struct Case {
        uint32_t mode;
        bool point;
    } cases[] = {{kLighting, false}, {kLighting | 0x00400000, true}};
    for (const Case& c : cases) {
        rsp().clearGeometryMode(0xFFFFFFFF);
        rsp().setGeometryMode(c.mode);
        // The light data is the same in both cases, so the flag is raised by hand to make the load
        // append a new set instead of sharing the previous one.
        rsp().lightsChanged = true;
        writeVertices(kVertexAddress, 1);
        rsp().setVertex(kVertexAddress, 1, 0);
        // The newest set is the last three records: light 0, light 1 and the ambient one.
        const interop::RSPLight& first = drawData().rspLights[drawData().rspLights.size() - 3];
        const interop::RSPLight& second = drawData().rspLights[drawData().rspLights.size() - 2];
        EXPECT_EQ(first.kc, c.point ? 1u : 0u);
        EXPECT_EQ(first.kl, c.point ? 2u : 0u);
        EXPECT_EQ(first.kq, c.point ? 3u : 0u);
        if (c.point) {
            EXPECT_EQ(first.posDir.x, -300.0f);
            EXPECT_EQ(first.posDir.y, 200.0f);
            EXPECT_EQ(first.posDir.z, 100.0f);
        } else {
            // The bytes at 8-10 as a direction: -300 is 0xFED4.
            EXPECT_EQ(first.posDir.x, float(int8_t(0xFE)));
        }
        EXPECT_EQ(first.col.y, 128.0f / 255.0f);
        // Light 1 has a fourth colour byte of 0, so it stays directional with z = 127 even while
        // point lighting is on.
        EXPECT_EQ(second.kc, 0u);
        EXPECT_EQ(second.posDir.z, 127.0f);
    }
}

// Index 0 is reserved for vertices without fog, so record n is referred to as n + 1. Two loads
// under the same fog share record 0 as index 1, and a changed fog appends record 1 as index 2.
TEST_F(RSPVertexTest, FogIndexIsTheRecordPlusOne) {
    writeVertices(kVertexAddress, 1);
    rsp().setVertex(kVertexAddress, 1, 0);
    EXPECT_EQ(drawData().fogIndices.back(), 0u);
    EXPECT_TRUE(drawData().rspFogs.empty());
    rsp().setGeometryMode(kFog);
    rsp().setFog(256, -128);
    rsp().setVertex(kVertexAddress, 1, 0);
    rsp().setVertex(kVertexAddress, 1, 1);
    ASSERT_EQ(drawData().rspFogs.size(), 1u);
    EXPECT_EQ(drawData().rspFogs[0].mul, 256.0f);
    EXPECT_EQ(drawData().rspFogs[0].offset, -128.0f);
    EXPECT_EQ(drawData().fogIndices, (std::vector<uint16_t>{0, 1, 1}));
    rsp().setFog(1, 2);
    rsp().setVertex(kVertexAddress, 1, 2);
    EXPECT_EQ(drawData().fogIndices.back(), 2u);
}

// Coordinates are generated only when lighting and texture generation are both on. Vertex 1 has s
// = 32 and t = -64, so the plain results are 1 x 0.25 = 0.25 and -2 x 0.125 = -0.25.
TEST_F(RSPVertexTest, TextureGenerationNeedsLighting) {
    writeVertices(kVertexAddress, 2);
    rsp().setTexture(0, 0, 1, 0x4000, 0x2000);
    rsp().lookAt[0] = {1, 0, 0};
    rsp().lookAt[1] = {0, 1, 0};
    struct Case {
        uint32_t mode;
        uint16_t lookAtIndex;
        float s1, t1;
    } cases[] = {
        // Texture generation alone: plain coordinates, s/32 x 0.25.
        {kTextureGen, 0, 0.25f, -0.25f},
        {kLighting, 0, 0.25f, -0.25f},
        // With lighting the raw scales go to the GPU pass.
        {kLighting | kTextureGen, 1, float(0x4000), float(0x2000)},
        {kLighting | kTextureGen | kTextureGenLinear, 3, float(0x4000), float(0x2000)},
    };
    for (const Case& c : cases) {
        // All mode bits are cleared first, because setGeometryMode adds bits and those of the
        // previous case would stay on.
        rsp().clearGeometryMode(0xFFFFFFFF);
        rsp().setGeometryMode(c.mode);
        rsp().setVertex(kVertexAddress, 2, 0);
        EXPECT_EQ(drawData().lookAtIndices.back(), c.lookAtIndex) << std::hex << c.mode;
        EXPECT_FLOAT_EQ(drawData().texcoords[drawData().texcoords.size() - 2], c.s1) << std::hex << c.mode;
        EXPECT_FLOAT_EQ(drawData().texcoords.back(), c.t1) << std::hex << c.mode;
    }
    // One look-at record served both generated loads.
    ASSERT_EQ(drawData().rspLookAts.size(), 1u);
    EXPECT_EQ(drawData().rspLookAts[0].x.x, 1.0f);
    EXPECT_EQ(drawData().rspLookAts[0].y.y, 1.0f);
}

// The colour index is a byte offset into the table, not an entry number. Offsets 4 and 8 select
// the second and third words, so the unused first word would show up as zeros if the offset were
// ignored.
TEST_F(RSPVertexTest, ColorTableVertices) {
    // 12-byte records; the colour byte indexes a table of RGBA words.
    const uint32_t table = 0x5000;
    rdram.writeBytes(table, {0, 0, 0, 0, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80});
    rsp().setVertexColorPD(table);
    const uint32_t records = 0x5104;  // 4-byte aligned is enough for this format
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t r = records + 12 * i;
        rdram.write16(r + 0, uint16_t(10 + i));
        rdram.write16(r + 2, 20);
        rdram.write16(r + 4, 30);
        rdram.write8(r + 7, uint8_t(4 + 4 * i));
        rdram.write16(r + 8, 64);
        rdram.write16(r + 10, 32);
    }
    rsp().setTexture(0, 0, 1, 0xFFFF, 0xFFFF);
    rsp().setVertexPD(records, 2, 7);
    const Orva::DrawData& d = drawData();
    ASSERT_EQ(d.vertexCount(), 2u);
    EXPECT_EQ(d.positions[3], 11.0f);
    EXPECT_EQ(d.positions[5], 30.0f);
    EXPECT_EQ(std::vector<uint8_t>(d.normColors.begin(), d.normColors.end()),
              (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}));
    // With a scale of 0xFFFF, 64 / 32 = 2 becomes about 1.99997, hence the tolerance.
    EXPECT_NEAR(d.texcoords[0], 2.0f, 1e-4f);
    EXPECT_EQ(rsp().vertexIndices[8], 1u);

    // A colour table reaching past mapped memory drops the load.
    rsp().setVertexColorPD(uint32_t(rdram.size()) - 8);
    rsp().setVertexPD(records, 2, 0);
    EXPECT_EQ(d.vertexCount(), 2u);
}

// These records are 24 bytes: an ordinary vertex followed by the previous position at byte 16. The
// velocity is current minus previous, so vertex 0 gives 100 - 90 = 10, 50 - 60 = -10 and -5 - -5 =
// 0.
TEST_F(RSPVertexTest, ExtendedVerticesCarryVelocities) {
    const uint32_t records = 0x6000;
    for (uint32_t i = 0; i < 2; i++) {
        Vertex v;
        v.x = int16_t(100 + i);
        v.y = 50;
        v.z = -5;
        writeVertex(records + 24 * i, v);
        rdram.write16(records + 24 * i + 16, uint16_t(90 + i));
        rdram.write16(records + 24 * i + 18, 60);
        rdram.write16(records + 24 * i + 20, uint16_t(-5));
    }
    rsp().setVertexEXV1(records, 2, 0);
    const Orva::DrawData& d = drawData();
    ASSERT_EQ(d.vertexCount(), 2u);
    EXPECT_EQ(d.velocities, (std::vector<float>{10, -10, 0, 10, -10, 0}));
    EXPECT_EQ(d.texcoordVelocities, std::vector<float>(4, 0.0f));
    EXPECT_EQ(d.positions[3], 101.0f);
}

TEST_F(RSPVertexTest, ExtendedSegmentsReplacePositionsAndVelocities) {
    // The game's vertex array starts at the reference; the float arrays hold
    // three floats per vertex of it.
    const uint32_t reference = kVertexAddress, positions = 0x7000, velocities = 0x7400;
    writeVertices(reference, 8);
    for (uint32_t i = 0; i < 24; i++) {
        rdram.writeFloat(positions + 4 * i, 0.5f * float(i));
        rdram.writeFloat(velocities + 4 * i, -float(i));
    }
    // Segment 0 replaces positions and segment 1 supplies velocities. The reference address turns
    // a vertex address into an array index: (address - reference) / 16 = 5 here, which leads to
    // float 3 x 5 = 15.
    rsp().setVertexSegmentV1(true, 0, positions, reference);
    rsp().setVertexSegmentV1(true, 1, velocities, reference);
    rsp().setVertex(reference + 16 * 5, 2, 0);
    const Orva::DrawData& d = drawData();
    ASSERT_EQ(d.vertexCount(), 2u);
    // Vertex 5 of the array: floats 15-17.
    EXPECT_EQ(d.positions[0], 7.5f);
    // Element 5 is z of the second loaded vertex, number 6 of the array, so it comes from float 3
    // x 6 + 2 = 20.
    EXPECT_EQ(d.positions[5], 0.5f * 20.0f);
    EXPECT_EQ(d.velocities[0], -15.0f);
    // Clip positions use the replaced positions.
    EXPECT_EQ(d.screenPositions[0].x, 7.5f);

    // A segment whose floats run past mapped memory is skipped.
    rsp().setVertexSegmentV1(true, 0, uint32_t(rdram.size()) - 16, reference);
    rsp().setVertex(reference + 16 * 5, 2, 0);
    EXPECT_EQ(d.positions[6], 5.0f);
    rsp().clearExtended();
    EXPECT_FALSE(rsp().vertexSegments[0].enabled);
}

// The same address is read in two ways, depending on the switch: as a direct RDRAM address, or as
// a segmented one whose top byte doesn't count towards the offset.
TEST_F(RSPVertexTest, ExtendedRDRAMAddressesAreDirect) {
    writeVertices(0x1200, 2);
    state->extendedRDRAM = true;
    rsp().setVertex(0x80001200, 2, 0);
    ASSERT_EQ(drawData().vertexCount(), 2u);
    EXPECT_EQ(drawData().positions[3], 1.0f);
    state->extendedRDRAM = false;
    // Without the switch the address is segment 0 plus the offset 0x1200.
    rsp().setVertex(0x80001200, 2, 0);
    EXPECT_EQ(drawData().vertexCount(), 4u);
}

// Offsets 0x10, 0x14, 0x18 and 0x1C select colour, texture coordinates, screen x and y, and screen
// z; the last case, 0x20, must change nothing. Values are fixed point: 0x0040FFE0 is 64 / 32 = 2
// and -32 / 32 = -1, 0x0028FFF8 is 40 / 4 = 10 and -8 / 4 = -2, and 0x18000 / 65536 is 1.5.
TEST_F(RSPVertexTest, ModifyVertexChangesOneAttribute) {
    writeVertices(kVertexAddress, 2);
    rsp().setGeometryMode(kFog | kLighting);
    struct Case {
        uint32_t where, value;
    } cases[] = {{0x10, 0x11223344u}, {0x14, 0x0040FFE0u}, {0x18, 0x0028FFF8u}, {0x1C, 0x00018000u}, {0x20, 0}};
    for (const Case& c : cases) {
        // Reloading gives each case new draw-data vertices that no triangle has used, so the
        // change is made in place and earlier cases cannot affect it.
        rsp().setVertex(kVertexAddress, 2, 0);
        const uint32_t index = rsp().vertexIndices[1];
        const Orva::DrawData& d = drawData();
        const size_t overrides = d.modifyPosUints.size();
        rsp().modifyVertex(1, c.where, c.value);
        ASSERT_EQ(rsp().vertexIndices[1], index) << "an unused vertex is changed in place";
        switch (c.where) {
            case 0x10:
                EXPECT_EQ(d.normColors[4 * index], 0x11);
                EXPECT_EQ(d.normColors[4 * index + 3], 0x44);
                // The colour written is final. Fog and lighting are switched off for this vertex,
                // as they would otherwise replace the given value.
                EXPECT_EQ(d.fogIndices[index], 0u);
                EXPECT_EQ(d.lightCounts[index], 0u);
                break;
            case 0x14:
                EXPECT_EQ(d.texcoords[2 * index], 2.0f);
                EXPECT_EQ(d.texcoords[2 * index + 1], -1.0f);
                EXPECT_EQ(d.lookAtIndices[index], 0u);
                break;
            case 0x18:
                EXPECT_EQ(d.screenPositions[index].x, 10.0f);
                EXPECT_EQ(d.screenPositions[index].y, -2.0f);
                // Screen position overrides are logged as pairs of target and raw value. The
                // target is 2 x index for x and y together and 2 x index + 1 for z.
                EXPECT_EQ(d.modifyPosUints, (std::vector<uint32_t>{2 * index, c.value}));
                break;
            case 0x1C:
                EXPECT_EQ(d.screenPositions[index].z, 1.5f);
                EXPECT_EQ(d.modifyPosUints[overrides], 2 * index + 1);
                break;
            default:
                EXPECT_EQ(d.modifyPosUints.size(), overrides);
                break;
        }
    }
    const uint32_t count = drawData().vertexCount();
    // Slot 256 is one past the last, so the command is ignored.
    rsp().modifyVertex(256, 0x10, 0);
    EXPECT_EQ(drawData().vertexCount(), count);
}

// Once a triangle has used a vertex, its draw-data entry must not change. The new value goes into
// an appended copy, the slot is pointed at that copy and its used mark is cleared.
TEST_F(RSPVertexTest, ModifyingAUsedVertexChangesACopy) {
    writeVertices(kVertexAddress, 3);
    rsp().setVertex(kVertexAddress, 3, 0);
    // Setting the bit by hand stands in for a triangle drawn with slot 2.
    rsp().usedVertices.set(2);
    const Orva::DrawData& d = drawData();
    rsp().modifyVertex(2, 0x10, 0xAABBCCDDu);
    ASSERT_EQ(d.vertexCount(), 4u);
    EXPECT_EQ(rsp().vertexIndices[2], 3u);
    EXPECT_FALSE(rsp().usedVertices.test(2));
    // The original keeps what the earlier triangles drew with.
    EXPECT_EQ(d.normColors[4 * 2], 2);
    EXPECT_EQ(d.normColors[4 * 3], 0xAA);
    for (size_t k = 0; k < 3; k++) EXPECT_EQ(d.positions[9 + k], d.positions[6 + k]);
    EXPECT_EQ(d.screenPositions[3].x, d.screenPositions[2].x);
    EXPECT_EQ(d.worldIndices[3], d.worldIndices[2]);
    // The copy has to extend each per-vertex array, including those the change doesn't touch: 4 x
    // 3 velocities and 4 x 2 texture coordinate velocities. One array left short would shift the
    // entries of later vertices.
    EXPECT_EQ(d.velocities.size(), 12u);
    EXPECT_EQ(d.texcoordVelocities.size(), 8u);
    EXPECT_EQ(d.transformedPositions.size(), 4u);
    // A second change of the copy stays in place.
    rsp().modifyVertex(2, 0x10, 0x01020304u);
    EXPECT_EQ(d.vertexCount(), 4u);
}

// The group set by matrixId is recorded when a load records its world transform, which then refers
// to it by index. A second load with nothing changed adds no further group.
TEST_F(RSPVertexTest, MatrixGroupsGoWithTheWorldTransform) {
    rsp().matrixId(77, true, false, true, 2, 2, 2, 2, 2, 0, 0, 2, 2, 1, 0, 1, false, false);
    writeVertices(kVertexAddress, 1);
    rsp().setVertex(kVertexAddress, 1, 0);
    const Orva::DrawData& d = drawData();
    ASSERT_EQ(d.transformGroups.size(), groupBase + 1);
    EXPECT_EQ(d.transformGroups.back().groupId, 77u);
    EXPECT_EQ(d.worldTransformGroups.back(), groupBase);
    rsp().setVertex(kVertexAddress, 1, 0);
    EXPECT_EQ(d.transformGroups.size(), groupBase + 1);
}

}  // namespace
}  // namespace zadove::test

namespace zadove::test {
namespace {

// Record indices kept in the RSP point into the arrays of one workload. When the workload id
// changes, the next load has to append its transforms, fog and lights again even though no change
// flag is set.
TEST_F(RSPVertexTest, ANewWorkloadRecordsTheTransformsAgain) {
    writeVertices(kVertexAddress, 2);
    rsp().setGeometryMode(kFog | kLighting);
    rsp().setVertex(kVertexAddress, 2, 0);
    // The second load runs with the change flags already consumed, so nothing but the new id can
    // cause the records to be written again below.
    rsp().setVertex(kVertexAddress, 2, 0);
    // The next frame's workload starts empty; the game sets no state again.
    workload().id++;
    drawData() = Orva::DrawData();
    drawData().reset();
    // The baseline is taken after the reset, so that worldBase and projectionBase count what the
    // fresh draw data holds and not what the old one held.
    takeBaseline();
    rsp().setVertex(kVertexAddress, 2, 0);
    const Orva::DrawData& d = drawData();
    const uint16_t world = uint16_t(worldBase), projection = uint16_t(projectionBase);
    EXPECT_EQ(d.worldTransforms.size(), worldBase + 1);
    EXPECT_EQ(d.viewTransforms.size(), projectionBase + 1);
    EXPECT_EQ(d.rspFogs.size(), 1u);
    // No directional lights were set, so the single record is the ambient one.
    EXPECT_EQ(d.rspLights.size(), 1u);
    EXPECT_EQ(d.worldIndices, (std::vector<uint16_t>{world, world}));
    EXPECT_EQ(d.viewProjIndices, (std::vector<uint16_t>{projection, projection}));
    EXPECT_EQ(d.fogIndices, (std::vector<uint16_t>{1, 1}));
    EXPECT_EQ(toMatrix(d.worldTransforms.back()), rsp().modelViewStack[0]);
}

}  // namespace
}  // namespace zadove::test
