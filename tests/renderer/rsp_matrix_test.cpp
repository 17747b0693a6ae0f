// The RSP's transform state: stacks, the view/projection split, partial
// matrix writes, viewports, lights, modes, address translation, branches and
// the extended matrix groups.
#include <gtest/gtest.h>

#include <cmath>

#include "orva_math.h"
#include "rsp_fixture.h"

namespace zadove::test {
namespace {

using hlslpp::float4x4;

// Drives the RSP through its public calls and checks the fields it leaves behind. Most tests write
// a matrix, viewport or light into emulated memory, issue the command with its address, then read
// the stacks and the changed flags. A flag is often cleared just before a call, so that the
// assertion after it sees that call alone. Tables of cases share one RSP, so cases that depend on
// a fresh state begin with a reset, which leaves one level on the model-view stack and zero
// matrices that must be loaded before they can be multiplied.
float4x4 scaleMatrix(float s) { return Orva::matrixScale(s); }

// Compares with a tolerance because its caller passes a matrix multiplied by its computed inverse,
// which float rounding keeps from being an exact identity. A failure prints the row and column as
// two digits.
void expectIdentity(const float4x4& m) {
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) EXPECT_NEAR(m[r][c], r == c ? 1.0f : 0.0f, 1e-5f) << r << c;
}

// Element [3][3] is zero and [1][1] is not, the combination that getCurrentProjectionType reports
// as perspective. A point at z = -10 gets w = 10.
float4x4 perspectiveMatrix() {
    // Row-vector perspective: w = -z.
    return {1.5f, 0, 0, 0, 0, 2.0f, 0, 0, 0, 0, -1.02f, -1, 0, 0, -20.2f, 0};
}

class RSPMatrixTest : public RSPTest {};

TEST_F(RSPMatrixTest, ResetLeavesZeroMatricesAndDefaultModes) {
    // These four calls dirty the state first, so the defaults checked below must come from the
    // reset and not from values nobody had touched.
    rsp().setSegment(3, 0x1234);
    rsp().setGeometryMode(0x4);
    rsp().setClipRatioAll(5);
    rsp().setLightCount(3);
    rsp().reset();
    // The stacks restart at zero, not at identity, while the extended matrices checked further
    // down restart at identity. Code that multiplies right after a reset without a load therefore
    // gets zero.
    EXPECT_EQ(rsp().modelViewStack[0], float4x4());
    EXPECT_EQ(rsp().viewProjStack[0], float4x4());
    EXPECT_EQ(rsp().segments[3], 0u);
    EXPECT_EQ(rsp().geometryMode(), 0x00800000u);
    EXPECT_EQ(rsp().otherMode().high, 0x00080CFFu);
    EXPECT_EQ(rsp().otherMode().low, 0u);
    EXPECT_EQ(rsp().clipRatios[0], 1);
    EXPECT_EQ(rsp().clipRatios[3], -1);
    EXPECT_EQ(rsp().currentProjectionIndex, -1);
    EXPECT_EQ(rsp().lightCount, 0);
    // A reset raises the fog and look-at flags but leaves the lights flag down.
    EXPECT_TRUE(rsp().fogChanged);
    EXPECT_TRUE(rsp().lookAtChanged);
    EXPECT_FALSE(rsp().lightsChanged);
    EXPECT_EQ(rsp().viewportOrigins[0], 0x0800);
    EXPECT_TRUE(Orva::isMatrixIdentity(rsp().extendedViewProj));
    // The microcode's bit assignments survive a reset.
    EXPECT_EQ(rsp().cullBothMask, 0x600u);
}

// Checks the three translations side by side. A segmented address takes its segment number from
// bits 24-27 and adds the low 24 bits to that segment's base.
TEST_F(RSPMatrixTest, AddressTranslation) {
    rsp().setSegment(1, 0x00100000);
    rsp().setSegment(2, 0x80200000);
    // Only sixteen segments: a seventeenth is not written anywhere.
    rsp().setSegment(17, 0x00300000);
    EXPECT_EQ(rsp().segments[1], 0x00100000u);
    // For 0x01000014, segment 1 gives 0x00100000 + 0x14 = 0x00100014. The masked form also clears
    // the low four bits, giving 0x00100010; the PD form clears just the low two, so 0x14 stays
    // while 0x57 becomes 0x54. Both masked forms drop bit 31 as well.
    struct Case {
        bool extended;
        uint32_t address;
        uint32_t plain, masked, maskedPD;
    } cases[] = {
        {false, 0x01000014, 0x00100014, 0x00100010, 0x00100014},
        {false, 0x00123457, 0x00123457, 0x00123450, 0x00123454},
        // Segment 0 is zero; the segment number ignores bits 28-31.
        {false, 0x81000008, 0x00100008, 0x00100008, 0x00100008},
        {false, 0x02000004, 0x80200004, 0x00200000, 0x00200004},
        // With extended RDRAM an address with bit 31 is direct, unaligned.
        {true, 0x80400006, 0x80400006, 0x00400006, 0x00400006},
        {true, 0x01000014, 0x00100014, 0x00100010, 0x00100014},
        // A translated sum with bit 31 set is direct as well.
        {true, 0x02000006, 0x80200006, 0x00200006, 0x00200006},
    };
    for (const Case& c : cases) {
        // The same segments serve all cases and only this switch differs, so 0x01000014 must
        // translate alike with it on and off.
        state->extendedRDRAM = c.extended;
        EXPECT_EQ(rsp().fromSegmented(c.address), c.plain) << std::hex << c.address;
        EXPECT_EQ(rsp().fromSegmentedMasked(c.address), c.masked) << std::hex << c.address;
        EXPECT_EQ(rsp().fromSegmentedMaskedPD(c.address), c.maskedPD) << std::hex << c.address;
    }
}

// The stack starts with one level, so 31 pushes fill it and the remaining nine of the forty have
// no room. Each matrix takes 64 bytes, which puts the last one at 0x1000 + 64 * 39.
TEST_F(RSPMatrixTest, ModelViewStackStopsAtThirtyTwo) {
    for (uint32_t i = 0; i < 40; i++) {
        writeFixedMatrix(0x1000 + 64 * i, scaleMatrix(float(i + 1)));
        rsp().matrix(0x1000 + 64 * i, kMtxLoad | kMtxPush);
    }
    EXPECT_EQ(rsp().modelViewStackSize, 32);
    // The pushes beyond capacity were dropped and the loads replaced the top.
    EXPECT_EQ(rsp().modelViewStack[31], scaleMatrix(40.0f));
    // Level 30 was loaded by the thirtieth push and must keep its scale of 30. A later load that
    // wrote below the top would show here.
    EXPECT_EQ(rsp().modelViewStack[30], scaleMatrix(30.0f));
    EXPECT_EQ(rsp().modelViewPhysicalAddress[31], 0x1000u + 64 * 39);
    // A multiply at full depth multiplies the top.
    writeFixedMatrix(0x2000, scaleMatrix(0.5f));
    // Without the load bit the command multiplies, so 0.5 times the 40 on top gives 20. The push
    // bit is set too, but at full depth it adds no level.
    rsp().matrix(0x2000, kMtxPush);
    EXPECT_EQ(rsp().modelViewStackSize, 32);
    EXPECT_EQ(rsp().modelViewStack[31], scaleMatrix(20.0f));
    EXPECT_TRUE(rsp().modelViewProjChanged);
}

// A pop larger than the stack is cut short: popping 5 from depth 3 leaves 1. The changed flag must
// follow the real change in depth, so popping 0 levels, or popping at depth 1, leaves it down.
TEST_F(RSPMatrixTest, PopsNeverLeaveTheLastLevel) {
    struct Case {
        int32_t depth;
        uint32_t count;
        int32_t expected;
    } cases[] = {{3, 0, 3}, {3, 5, 1}, {3, 2, 1}, {4, 1, 3}, {1, 1, 1}};
    writeFixedMatrix(0x1000, scaleMatrix(2.0f));
    for (const Case& c : cases) {
        rsp().reset();
        // Counts from 1 because the reset already provides the first level.
        for (int32_t i = 1; i < c.depth; i++) rsp().matrix(0x1000, kMtxLoad | kMtxPush);
        ASSERT_EQ(rsp().modelViewStackSize, c.depth);
        // Lowered after the pushes, which load matrices, so that the flag tells only what the pop
        // did.
        rsp().modelViewProjChanged = false;
        rsp().popMatrix(c.count);
        EXPECT_EQ(rsp().modelViewStackSize, c.expected) << c.depth << " " << c.count;
        EXPECT_EQ(rsp().modelViewProjChanged, c.expected != c.depth);
    }
}

// The push bit is ignored when a matrix command addresses the projection, for a load and for a
// multiply alike, and it must not spill over to the model-view stack either. Projection levels
// come from pushProjectionMatrix.
TEST_F(RSPMatrixTest, ProjectionPushBitNeverPushes) {
    writeFixedMatrix(0x1000, perspectiveMatrix());
    rsp().matrix(0x1000, kMtxProjection | kMtxLoad | kMtxPush);
    rsp().matrix(0x1000, kMtxProjection | kMtxPush);
    EXPECT_EQ(rsp().projectionStackSize, 1);
    EXPECT_TRUE(rsp().projectionChanged);
    EXPECT_EQ(rsp().modelViewStackSize, 1);

    // From one level, fifteen of the twenty pushes fit. A push copies the level below it, which is
    // why level 15 still equals level 0. The surplus pops stop at the first level.
    for (int i = 0; i < 20; i++) rsp().pushProjectionMatrix();
    EXPECT_EQ(rsp().projectionStackSize, 16);
    EXPECT_EQ(rsp().viewProjStack[15], rsp().viewProjStack[0]);
    for (int i = 0; i < 20; i++) rsp().popProjectionMatrix();
    EXPECT_EQ(rsp().projectionStackSize, 1);
}

// The RSP receives one combined projection matrix and keeps it as a view and a projection part.
// The cases fix which part a load or a multiply goes to, judged by the kind of matrix that
// arrives.
TEST_F(RSPMatrixTest, ProjectionSplitRules) {
    const float4x4 proj = perspectiveMatrix();
    const float4x4 camera = Orva::matrixTranslation({1, 2, -30});
    // The split needs a camera that turns: a pure translation keeps the w
    // column of the product on the Z axis alone.
    const float4x4 turningCamera(0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, 0, 1, 2, -30, 1);
    // With row vectors the camera comes first. The w column of this product is (0.6, 0, -0.8, 30),
    // so the X axis contributes to w; with the plain translation it would be (0, 0, -1, 30).
    const float4x4 viewProj = hlslpp::mul(turningCamera, proj);
    struct Step {
        float4x4 m;
        uint8_t params;
    };
    struct Case {
        const char* name;
        // The first step of every case is a load, because the reset before it leaves zero matrices
        // and a multiply onto those would stay zero.
        std::vector<Step> steps;
        float4x4 expectedView, expectedProj;
    } cases[] = {
        {"perspective load keeps an identity view", {{proj, kMtxLoad}}, float4x4::identity(), proj},
        {"orthographic load is all projection",
         {{scaleMatrix(0.25f), kMtxLoad}},
         float4x4::identity(),
         scaleMatrix(0.25f)},
        {"affine multiply moves only the view", {{proj, kMtxLoad}, {camera, 0}}, camera, proj},
        {"perspective multiply changes only the projection",
         {{scaleMatrix(1.0f), kMtxLoad}, {camera, 0}, {proj, 0}},
         camera,
         proj},
        {"identity multiply goes to the projection",
         {{proj, kMtxLoad}, {float4x4::identity(), 0}},
         float4x4::identity(),
         proj},
    };
    for (const Case& c : cases) {
        rsp().reset();
        uint32_t address = 0x1000;
        for (const Step& s : c.steps) {
            writeFixedMatrix(address, s.m);
            // The projection bit is added here, so the tables state only whether a step loads or
            // multiplies.
            rsp().matrix(address, s.params | kMtxProjection);
            address += 64;
        }
        // Values such as -1.02 and -20.2 have no exact 16.16 fixed-point form, so the parts are
        // compared with a small tolerance.
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 4; k++) {
                EXPECT_NEAR(rsp().viewStack[0][r][k], c.expectedView[r][k], 1e-4f) << c.name << r << k;
                EXPECT_NEAR(rsp().projStack[0][r][k], c.expectedProj[r][k], 1e-4f) << c.name << r << k;
            }
    }
    // A combined view-projection load is split into the two.
    rsp().reset();
    writeFixedMatrix(0x1000, viewProj);
    rsp().matrix(0x1000, kMtxProjection | kMtxLoad);
    // The split may choose its two factors freely as long as their product gives back the matrix
    // that was loaded. The tolerance is wider than above because both factors are computed.
    const float4x4 product = hlslpp::mul(rsp().viewStack[0], rsp().projStack[0]);
    for (int r = 0; r < 4; r++)
        for (int k = 0; k < 4; k++) EXPECT_NEAR(product[r][k], rsp().viewProjStack[0][r][k], 1e-3f);
    // Must be exactly zero, not merely close: getCurrentProjectionType treats even 1e-9 here as
    // orthographic, and the check after this one would fail.
    EXPECT_EQ(rsp().projStack[0][3][3], 0.0f);
    EXPECT_EQ(rsp().getCurrentProjectionType(), Orva::Projection::Perspective);
}

// The order shows in the translation. Scaling by 2 and then moving by 5 keeps the offset at 5,
// whereas the opposite order would turn it into 10.
TEST_F(RSPMatrixTest, MultiplyPutsTheNewMatrixFirst) {
    const float4x4 a = Orva::matrixTranslation({5, 0, 0});
    const float4x4 b = scaleMatrix(2.0f);
    writeFixedMatrix(0x1000, a);
    writeFixedMatrix(0x1040, b);
    rsp().matrix(0x1000, kMtxLoad);
    rsp().matrix(0x1040, 0);
    EXPECT_EQ(rsp().modelViewStack[0], hlslpp::mul(b, a));
    // Computing the product is what lowers the flag that the load and the multiply raised.
    rsp().computeModelViewProj();
    EXPECT_FALSE(rsp().modelViewProjChanged);
}

TEST_F(RSPMatrixTest, FloatMatricesAndUnmappedMatricesAreIgnored) {
    // 0.1 cannot be held exactly in 16.16 fixed point, so the exact comparison proves that the
    // floats were copied without passing through that format.
    writeFloatMatrix(0x1000, scaleMatrix(0.1f));
    rsp().matrixFloat(0x1000, kMtxLoad);
    EXPECT_EQ(rsp().modelViewStack[0], scaleMatrix(0.1f));

    // Beyond mapped memory, or straddling its end: the command does nothing.
    const uint32_t size = uint32_t(rdram.size());
    // Segment 5 starts 32 bytes before the end of memory, so a 64-byte matrix there begins inside
    // and finishes outside. Segment 6 starts exactly at the end. Both must be refused in full,
    // with no partial read.
    rsp().setSegment(5, size - 32);
    rsp().setSegment(6, size);
    for (uint32_t address : {0x05000000u, 0x06000000u, 0x00FFFFF8u}) {
        rsp().modelViewProjChanged = false;
        rsp().projectionChanged = false;
        rsp().matrix(address, kMtxLoad);
        rsp().matrixFloat(address, kMtxLoad | kMtxProjection);
        rsp().forceMatrix(address);
        rsp().setProjectionMatrixFloat(address);
        rsp().setViewMatrixFloat(address);
        EXPECT_FALSE(rsp().modelViewProjChanged) << std::hex << address;
        EXPECT_FALSE(rsp().projectionChanged) << std::hex << address;
        EXPECT_FALSE(rsp().modelViewProjInserted) << std::hex << address;
        // Still the matrix loaded at the top of the test: a refused command must leave the old
        // value in place as well as the flags.
        EXPECT_EQ(rsp().modelViewStack[0], scaleMatrix(0.1f));
    }
}

// The offset is signed and counts bytes from the product: -128 reaches the model-view, -64 the
// projection and 0 the product. Each matrix has 32 bytes of integer halves followed by 32 bytes of
// fraction halves, 8 bytes to a row, and one word covers two columns. So 32 + 24 + 4 is the
// fraction half of product row 3, columns 2 and 3.
TEST_F(RSPMatrixTest, InsertMatrixWritesOneWord) {
    struct Case {
        const char* name;
        uint32_t offset;
        int target;  // 0 model-view, 1 projection, 2 product, -1 none
        int row, column;
        bool integer;
    } cases[] = {
        {"model-view integer halves", uint32_t(-128), 0, 0, 0, true},
        {"model-view fraction halves of row 1", uint32_t(-128 + 32 + 8), 0, 1, 0, false},
        {"projection integer halves, columns 2-3", uint32_t(-64 + 4), 1, 0, 2, true},
        {"product fraction halves of row 3", uint32_t(32 + 24 + 4), 2, 3, 2, false},
        {"offset 64 is past the product", 64, -1, 0, 0, true},
    };
    for (const Case& c : cases) {
        rsp().reset();
        float4x4* targets[3] = {&rsp().modelViewStack[0], &rsp().viewProjStack[0], &rsp().modelViewProj};
        // The diagonal value 1.25 has a nonzero integer half and a nonzero fraction half, so a
        // write to one half that disturbed the other would be noticed.
        for (float4x4* t : targets) *t = scaleMatrix(1.25f);
        // The upper 16 bits go to the first column and the lower 16 to the next. Integer halves
        // are signed, so 0x0003FFFE means 3 and -2; as fractions, 0x8000 and 0x4000 mean 0.5 and
        // 0.25.
        rsp().insertMatrix(c.offset, c.integer ? 0x0003FFFEu : 0x80004000u);
        for (int t = 0; t < 3; t++) {
            float4x4 expected = scaleMatrix(1.25f);
            if (t == c.target) {
                if (c.integer) {
                    Orva::FixedMatrix::modifyMatrix4x4Integer(expected, c.row, c.column, 3);
                    Orva::FixedMatrix::modifyMatrix4x4Integer(expected, c.row, c.column + 1, -2);
                } else {
                    Orva::FixedMatrix::modifyMatrix4x4Fraction(expected, c.row, c.column, 0x8000);
                    Orva::FixedMatrix::modifyMatrix4x4Fraction(expected, c.row, c.column + 1, 0x4000);
                }
            }
            // All three matrices are compared in every case, which catches a word that lands in
            // the right place of the wrong matrix. For offset 64 none of them may change.
            EXPECT_EQ(*targets[t], expected) << c.name << " target " << t;
        }
        // Each target reports differently: the projection raises its changed flag, the product is
        // marked as inserted, and a model-view write raises neither of these flags.
        EXPECT_EQ(rsp().projectionChanged, c.target == 1) << c.name;
        EXPECT_EQ(rsp().modelViewProjInserted, c.target == 2) << c.name;
        EXPECT_FALSE(rsp().modelViewProjChanged) << c.name;
    }
    // Repeats the integer case on a zero matrix with literal results, so the check does not lean
    // on the FixedMatrix helpers used for the expected values above.
    rsp().modelViewStack[0] = float4x4();
    rsp().insertMatrix(uint32_t(-128), 0x00030002u);
    EXPECT_EQ(rsp().modelViewStack[0][0][0], 3.0f);
    EXPECT_EQ(rsp().modelViewStack[0][0][1], 2.0f);
}

TEST_F(RSPMatrixTest, ForceMatrixReplacesTheProduct) {
    writeFixedMatrix(0x1000, scaleMatrix(3.0f));
    // Raised by hand so that the false below proves forceMatrix lowers it. The forced product
    // stands as it is and is marked as inserted, with no computation from the stacks pending.
    rsp().modelViewProjChanged = true;
    rsp().forceMatrix(0x1000);
    EXPECT_EQ(rsp().modelViewProj, scaleMatrix(3.0f));
    EXPECT_FALSE(rsp().modelViewProjChanged);
    EXPECT_TRUE(rsp().modelViewProjInserted);
}

TEST_F(RSPMatrixTest, ViewportsAndClipRatios) {
    // X and Y are stored in quarter pixels, so 640 becomes a scale of 160 and -480 becomes -120. Z
    // is divided by 1024 instead.
    writeViewport(0x1000, 640, -480, 0x1FF * 4, 640, 480, 0x1FF * 4);
    // The alignment offsets are in quarter pixels too and are added before the division: (480 - 4)
    // / 4 = 119. X first goes through the origin adjustment and then gets its 8.
    rsp().setViewportAlign(0x0100, 8, -4);
    rsp().setViewport(0x1000);
    const interop::RSPViewport& v = rsp().viewportStack[0];
    EXPECT_EQ(v.scale.x, 160.0f);
    EXPECT_EQ(v.scale.y, -120.0f);
    EXPECT_EQ(v.scale.z, 511.0f * 4.0f / 1024.0f);
    EXPECT_EQ(v.translate.x, float(rdp().movedFromOrigin(640, 0x0100) + 8) / 4.0f);
    EXPECT_EQ(v.translate.y, 119.0f);
    EXPECT_EQ(rsp().viewportOrigins[0], 0x0100);
    EXPECT_TRUE(rsp().viewportChanged);

    rsp().viewportChanged = false;
    // A push copies the viewport together with its origin and changes nothing that is in effect,
    // so the flag stays down. The pops below do raise it.
    for (int i = 0; i < 20; i++) rsp().pushViewport();
    EXPECT_EQ(rsp().viewportStackSize, 16);
    EXPECT_EQ(rsp().viewportOrigins[15], 0x0100);
    EXPECT_FALSE(rsp().viewportChanged);
    for (int i = 0; i < 20; i++) rsp().popViewport();
    EXPECT_EQ(rsp().viewportStackSize, 1);
    EXPECT_TRUE(rsp().viewportChanged);

    // An unmapped viewport is ignored.
    rsp().viewportChanged = false;
    rsp().setViewport(0x00FFFFF8);
    EXPECT_FALSE(rsp().viewportChanged);

    // One ratio sets all four edges, with entries 2 and 3 stored negated. setClipRatioEdge stores
    // its value for a single edge as given.
    rsp().setClipRatioAll(2);
    EXPECT_EQ(rsp().clipRatios[0], 2);
    EXPECT_EQ(rsp().clipRatios[2], -2);
    rsp().setClipRatioEdge(1, 7);
    EXPECT_EQ(rsp().clipRatios[1], 7);
    // Only four edges: a fifth is ignored rather than written past the table.
    rsp().viewportChanged = false;
    rsp().setClipRatioEdge(4, 9);
    EXPECT_FALSE(rsp().viewportChanged);
    EXPECT_EQ(rsp().clipRatios[3], -2);
}

TEST_F(RSPMatrixTest, LightsStayInsideTheTable) {
    writeLight(0x1000, 0xFF804000u, 10, -20, 30);
    rsp().setLight(2, 0x1000);
    EXPECT_TRUE(rsp().lightsChanged);
    EXPECT_EQ(rsp().lights[2].words[0], 0xFF804000u);
    // The direction is packed as three signed bytes above the lowest byte, which the shift
    // discards. For (10, -20, 30) the remaining value is 0x0AEC1E, since -20 is 0xEC as a byte.
    EXPECT_EQ(rsp().lights[2].words[2] >> 8, (uint32_t(10) << 16) | (uint32_t(uint8_t(-20)) << 8) | 30u);

    // A colour change must write both colour words, because the light keeps the colour twice.
    rsp().setLightColor(2, 0x11223344u);
    EXPECT_EQ(rsp().lights[2].words[0], 0x11223344u);
    EXPECT_EQ(rsp().lights[2].words[1], 0x11223344u);

    struct Case {
        const char* name;
        // A plain function pointer can hold only lambdas without captures, so the RSP is passed in
        // as an argument.
        void (*apply)(Orva::RSP&);
    } ignored[] = {
        {"setLight 8", [](Orva::RSP& r) { r.setLight(8, 0x1000); }},
        {"setLight 255", [](Orva::RSP& r) { r.setLight(255, 0x1000); }},
        {"setLightColor 8", [](Orva::RSP& r) { r.setLightColor(8, 1); }},
        {"setLight unmapped", [](Orva::RSP& r) { r.setLight(0, 0x00FFFFF8); }},
    };
    for (const Case& c : ignored) {
        rsp().lightsChanged = false;
        c.apply(rsp());
        EXPECT_FALSE(rsp().lightsChanged) << c.name;
    }

    // Slot 8 is the first index refused above, yet the count stops one lower, at 7. Counts of 8
    // and 255 are cut to 7 and not ignored.
    struct Count {
        uint8_t count;
        int32_t stored;
    } counts[] = {{0, 0}, {2, 2}, {7, 7}, {8, 7}, {255, 7}};
    for (const Count& c : counts) {
        rsp().setLightCount(c.count);
        EXPECT_EQ(rsp().lightCount, c.stored) << int(c.count);
    }
}

// The direction (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A direction of length zero must
// give zeros, where a plain division by the length would give NaN.
TEST_F(RSPMatrixTest, LookAtIsNormalisedOrZero) {
    writeLight(0x1000, 0, 0, 0, 0);
    writeLight(0x1010, 0, 0, 3, 4);
    rsp().setLookAt(0, 0x1010);
    EXPECT_FLOAT_EQ(rsp().lookAt[0].y, 0.6f);
    EXPECT_FLOAT_EQ(rsp().lookAt[0].z, 0.8f);
    rsp().setLookAt(1, 0x1000);
    EXPECT_EQ(rsp().lookAt[1].x, 0.0f);
    EXPECT_EQ(rsp().lookAt[1].y, 0.0f);
    EXPECT_EQ(rsp().lookAt[1].z, 0.0f);
    EXPECT_TRUE(rsp().lookAtChanged);
    // Any index but 1 is the X vector.
    rsp().setLookAt(7, 0x1000);
    EXPECT_EQ(rsp().lookAt[0].y, 0.0f);
    rsp().lookAtChanged = false;
    rsp().setLookAt(0, 0x00FFFFF8);
    EXPECT_FALSE(rsp().lookAtChanged);
}

TEST_F(RSPMatrixTest, FogAndTexture) {
    rsp().fogChanged = false;
    rsp().setFog(-300, 500);
    EXPECT_EQ(rsp().fog[0], -300.0f);
    EXPECT_EQ(rsp().fog[1], 500.0f);
    EXPECT_TRUE(rsp().fogChanged);
    // The second argument is the highest level, not a count, so 2 is stored as 3 levels. The
    // scales stay raw 16-bit values.
    rsp().setTexture(3, 2, 1, 0x8000, 0xFFFF);
    EXPECT_EQ(rsp().textureTile, 3);
    EXPECT_EQ(rsp().textureLevels, 3);
    EXPECT_EQ(rsp().textureOn, 1);
    EXPECT_EQ(rsp().textureScaleS, 0x8000);
    EXPECT_EQ(rsp().textureScaleT, 0xFFFF);
}

TEST_F(RSPMatrixTest, GeometryAndOtherModes) {
    state->drawStatus.reset();
    rsp().setGeometryMode(0x5);
    EXPECT_TRUE(state->drawStatus.isChanged(Orva::DrawAttribute::GeometryMode));
    // The mask names bits to clear and may include bits that are not set. Bits 0 and 23 go, which
    // leaves 0x4 of the earlier 0x5.
    rsp().clearGeometryMode(0x00800001);
    EXPECT_EQ(rsp().geometryMode(), 0x4u);
    // Here the first argument names the bits to keep, the reverse of clearGeometryMode. 0x4 lies
    // outside 0xFFFFFFF0 and disappears, then 0x30 is added.
    rsp().modifyGeometryMode(0xFFFFFFF0u, 0x30);
    EXPECT_EQ(rsp().geometryMode(), 0x30u);
    for (int i = 0; i < 20; i++) rsp().pushGeometryMode();
    EXPECT_EQ(rsp().geometryModeStackSize, 16);
    // Changes only the top copy, so the pop brings back 0x30 from the level below.
    rsp().setGeometryMode(0x1);
    rsp().popGeometryMode();
    EXPECT_EQ(rsp().geometryMode(), 0x30u);
    for (int i = 0; i < 20; i++) rsp().popGeometryMode();
    EXPECT_EQ(rsp().geometryModeStackSize, 1);

    // Replaces length bits starting at shift, and data is already in position. Two bits at 0 with
    // data 1 turn 0xFFFFFFFF into 0xFFFFFFFD. The full length of 32 has a case of its own because
    // shifting a 32-bit value by 32 is undefined in C++.
    struct Case {
        bool high;
        uint32_t length, shift, data;
        uint32_t before, after;
    } cases[] = {
        {false, 32, 0, 0x12345678, 0xFFFFFFFF, 0x12345678},
        {false, 2, 0, 0x1, 0xFFFFFFFF, 0xFFFFFFFD},
        {true, 2, 20, 0x00300000, 0x00000000, 0x00300000},
        {true, 1, 31, 0, 0xFFFFFFFF, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        rsp().setOtherMode(c.high ? c.before : 0, c.high ? 0 : c.before);
        if (c.high)
            rsp().setOtherModeH(c.length, c.shift, c.data);
        else
            rsp().setOtherModeL(c.length, c.shift, c.data);
        EXPECT_EQ(c.high ? rsp().otherMode().high : rsp().otherMode().low, c.after) << c.length << " " << c.shift;
    }
    rsp().setOtherMode(0x1, 0x2);
    for (int i = 0; i < 20; i++) rsp().pushOtherMode();
    EXPECT_EQ(rsp().otherModeStackSize, 16);
    rsp().setOtherMode(0x3, 0x4);
    rsp().popOtherMode();
    EXPECT_EQ(rsp().otherMode().high, 0x1u);
    EXPECT_EQ(rsp().otherMode().low, 0x2u);

    state->drawStatus.reset();
    rsp().setObjRenderMode(0x8);
    EXPECT_EQ(rsp().objRenderMode, 0x8u);
    EXPECT_TRUE(state->drawStatus.isChanged(Orva::DrawAttribute::ObjRenderMode));
}

// The two microcodes agree on the load bit but swap the projection and push bits: 1 and 4 in one,
// 4 and 1 in the other. Matrix parameters must therefore be read through the masks that setGBI
// installs, not through constants.
TEST_F(RSPMatrixTest, MicrocodeBitAssignments) {
    struct Case {
        Orva::GBI gbi;
        uint32_t cullBoth, cullFront, projection, load, push, smooth;
    } cases[] = {
        {f3dMasks(), 0x3000, 0x1000, 0x01, 0x02, 0x04, 0x200},
        {f3dex2Masks(), 0x600, 0x200, 0x04, 0x02, 0x01, 0x200000},
    };
    for (Case& c : cases) {
        // Set on the case's own GBI copy, which is why the loop takes cases by non-const
        // reference. It arrives as noN, and setNoN can still override it afterwards.
        c.gbi.flags.noNearClip = 1;
        rsp().setGBI(&c.gbi);
        EXPECT_EQ(rsp().cullBothMask, c.cullBoth);
        EXPECT_EQ(rsp().cullFrontMask, c.cullFront);
        EXPECT_EQ(rsp().projectionMask, c.projection);
        EXPECT_EQ(rsp().loadMask, c.load);
        EXPECT_EQ(rsp().pushMask, c.push);
        EXPECT_EQ(rsp().shadingSmoothMask, c.smooth);
        EXPECT_TRUE(rsp().noN);
    }
    rsp().setNoN(false);
    EXPECT_FALSE(rsp().noN);
}

// A branch is taken only when the vertex value is strictly below the threshold, or when forced.
// With w = 100 a threshold of 101 branches and 100 does not.
TEST_F(RSPMatrixTest, BranchesCompareTheLoadedVertex) {
    Orva::DrawData& d = drawData();
    d.screenPositions.assign(4, hlslpp::float4(0, 0, 0.5f, 0));
    d.transformedPositions.assign(4, hlslpp::float4(0, 0, 0, 100.0f));
    // Slot 7 stands for vertex 3, the last of the four above. Branches name a slot, so the value
    // has to be looked up through this table.
    rsp().vertexIndices[7] = 3;
    const uint32_t target = 0x3000;
    struct Case {
        const char* name;
        bool z;
        uint32_t value;
        bool force;
        bool branches;
    } cases[] = {
        // z is 0.5 x 1024 = 512, the threshold value / 65536.
        {"z threshold above", true, 513u << 16, false, true},
        {"z threshold equal", true, 512u << 16, false, false},
        {"z threshold below", true, 100u << 16, false, false},
        {"z forced", true, 0, true, true},
        {"w threshold above", false, 101, false, true},
        {"w threshold equal", false, 100, false, false},
        {"w forced", false, 0, true, true},
    };
    for (const Case& c : cases) {
        Orva::DisplayList* dl = at(0x1000);
        rsp().setForceBranch(c.force);
        if (c.z)
            rsp().branchZ(target, 7, c.value, &dl);
        else
            rsp().branchW(target, 7, c.value, &dl);
        // A taken branch leaves the pointer one command before the target, not on it. A branch not
        // taken leaves it untouched.
        EXPECT_EQ(dl, c.branches ? at(target) - 1 : at(0x1000)) << c.name;
    }
    // A target outside mapped memory leaves the list where it was.
    rsp().setForceBranch(true);
    Orva::DisplayList* dl = at(0x1000);
    rsp().branchZ(0x00FFFFF8, 7, 0, &dl);
    EXPECT_EQ(dl, at(0x1000));
}

TEST_F(RSPMatrixTest, ExtendedFloatMatricesAndTheirInverses) {
    writeFloatMatrix(0x1000, Orva::matrixTranslation({0, 0, -10}));
    writeFloatMatrix(0x1040, scaleMatrix(2.0f));
    rsp().setViewMatrixFloat(0x1000);
    rsp().setProjectionMatrixFloat(0x1040);
    // View comes first and projection second, whichever of the two was set last.
    EXPECT_EQ(rsp().extendedViewProj, hlslpp::mul(Orva::matrixTranslation({0, 0, -10}), scaleMatrix(2.0f)));
    EXPECT_EQ(rsp().invExtendedView, Orva::matrixTranslation({0, 0, 10}));
    EXPECT_EQ(rsp().invExtendedProj, scaleMatrix(0.5f));
    EXPECT_EQ(rsp().extendedViewProj3x3[1][1], 2.0f);
    expectIdentity(hlslpp::mul(rsp().extendedViewProj, rsp().invExtendedViewProj));
    // Changing an extended matrix affects everything derived from the view or projection, so all
    // four flags must be raised.
    EXPECT_TRUE(rsp().projectionChanged && rsp().modelViewProjChanged && rsp().lightsChanged && rsp().lookAtChanged);
    rsp().clearExtended();
    EXPECT_TRUE(Orva::isMatrixIdentity(rsp().extendedViewProj));
    EXPECT_TRUE(Orva::isMatrixIdentity(rsp().invExtendedView));
}

// With the push argument a group gets a new level; without it the top is overwritten, so the
// projection stack stays at size 1. The second flag selects the projection stack.
TEST_F(RSPMatrixTest, MatrixGroupsPushOverwriteAndPop) {
    rsp().matrixId(0x42, true, false, false, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, false, false);
    EXPECT_EQ(rsp().modelViewTransformGroups.size, 2);
    EXPECT_TRUE(rsp().modelViewTransformGroups.changed);
    EXPECT_EQ(rsp().modelViewTransformGroups.groups[1].groupId, 0x42u);
    EXPECT_EQ(rsp().modelViewTransformGroups.groups[1].flag, 0);
    EXPECT_EQ(rsp().modelViewTransformGroups.groups[1].ordering, 0);
    rsp().matrixId(0x43, false, true, true, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false);
    EXPECT_EQ(rsp().projectionTransformGroups.size, 1);
    EXPECT_EQ(rsp().projectionTransformGroups.groups[0].groupId, 0x43u);
    // The stack holds 2 groups here, so 254 pushes fill its 256 levels. Later calls overwrite the
    // top, which is why the last id, 299, ends up there.
    for (int i = 0; i < 300; i++)
        rsp().matrixId(i, true, false, true, 2, 2, 2, 2, 2, 0, 0, 2, 2, 1, 0, 0, false, false);
    EXPECT_EQ(rsp().modelViewTransformGroups.size, 256);
    EXPECT_EQ(rsp().modelViewTransformGroups.groups[255].groupId, 299u);

    rsp().modelViewTransformGroups.changed = false;
    rsp().popMatrixId(0, false);
    EXPECT_FALSE(rsp().modelViewTransformGroups.changed);
    // 256 - 250 leaves 6. The next pop of 255 asks for more than that and stops at 1.
    rsp().popMatrixId(250, false);
    EXPECT_EQ(rsp().modelViewTransformGroups.size, 6);
    rsp().popMatrixId(255, false);
    EXPECT_EQ(rsp().modelViewTransformGroups.size, 1);
    EXPECT_TRUE(rsp().modelViewTransformGroups.changed);

    rsp().clearExtended();
    EXPECT_EQ(rsp().modelViewTransformGroups.size, 1);
    EXPECT_FALSE(rsp().projectionTransformGroups.changed);
    EXPECT_EQ(rsp().projectionTransformGroups.groups[0].groupId, 0xFFFFFFFFu);
}

// With the last two arguments set, the first one is a matrix address and not a group id. The call
// then edits groups already recorded for that address instead of changing a stack.
TEST_F(RSPMatrixTest, EditingGroupsByAddressTouchesOnlyEditableOnes) {
    Orva::DrawData& d = drawData();
    Orva::TransformGroup editable, locked;
    editable.groupId = 5;
    editable.editable = 1;
    locked.groupId = 6;
    d.transformGroups = {locked, editable};
    // World transform 0 uses group 1, the editable one, and transform 1 uses group 0, the locked
    // one. Mixing up transform and group indices would edit the wrong group.
    d.worldTransformGroups = {1, 0};
    d.viewProjTransformGroups = {0};
    // Address 0x1000 maps to transforms 0, 1 and 9. There are only two world transforms, so 9 must
    // be skipped without reading past the table.
    d.transformIndicesByAddress = {{0x1000, 0}, {0x1000, 1}, {0x1000, 9}, {0x2000, 1}};
    rsp().matrixId(0x1000, false, false, false, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, true, true);
    EXPECT_EQ(d.transformGroups[1].groupId, 5u);
    EXPECT_EQ(d.transformGroups[1].position, 0);
    EXPECT_EQ(d.transformGroups[1].vertices, 1);
    // The edit also writes the editable field, here to 0, while the group keeps its id 5 and does
    // not take the address.
    EXPECT_EQ(d.transformGroups[1].editable, 0);
    EXPECT_EQ(d.transformGroups[0].position, 2);
    // The stacks are untouched by an edit.
    EXPECT_FALSE(rsp().modelViewTransformGroups.changed);
}

}  // namespace
}  // namespace zadove::test
