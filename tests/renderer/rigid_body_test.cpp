// A transform followed over game frames: when its translation, rotation and
// perspective may be blended, and the matrices it blends to.
#include <gtest/gtest.h>

#include <cmath>

#include "orva_rigid_body.h"

namespace {

using hlslpp::float3;
using hlslpp::float4x4;
using Orva::RigidBody;

float4x4 translation(float x, float y, float z) { return Orva::matrixTranslation(float3(x, y, z)); }

// Read with row vectors, each row is where an axis goes: x turns to (c, s). A product
// mul(rotation, translation) thus turns first and moves afterwards.
float4x4 rotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void expectNear(const float4x4& actual, const float4x4& expected, float tolerance) {
    // The label joins row and column, so "element 12" is row 1, column 2.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << "element " << r << c;
}

TEST(RigidBodyTest, AutomaticTranslationFollowsTheLastStep) {
    struct Case {
        const char* name;
        float lastStep;  // 0: a fresh body
        float step;
        bool linear;
    };
    // Both length and direction count: 7 after 6 passes, 20 after 1 does not, and -6 after 6 fails
    // despite its equal length. A fresh body has no step to compare with, so even 1e-5 is refused
    // and only standing still passes.
    const Case cases[] = {
        {"a steady walk", 1.0f, 1.0f, true},
        {"a jump of 20 after steps of 1", 1.0f, 20.0f, false},
        {"a long step in line with a long one", 6.0f, 7.0f, true},
        {"a step back", 6.0f, -6.0f, false},
        {"a fresh body that stays", 0.0f, 0.0f, true},
        {"a fresh body that moves a little", 0.0f, 1e-5f, false},
        {"a fresh body that moves", 0.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        RigidBody body;
        if (c.lastStep != 0.0f) body.updateLinear(translation(0, 0, 0), translation(c.lastStep, 0, 0), 2);
        // The step starts at 10, not where the previous one ended: only the difference between the
        // two matrices of a call is measured.
        body.updateLinear(translation(10, 0, 0), translation(10 + c.step, 0, 0), 2);
        EXPECT_EQ(body.linear, c.linear) << c.name;
        // The step is recorded even when it is refused, so the next one is compared with the
        // newest movement.
        EXPECT_NEAR(body.linearVelocity.x, c.step, 1e-5f) << c.name;
    }
}

TEST(RigidBodyTest, FixedModesSetTranslationAndClearTheVelocity) {
    for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
        RigidBody body;
        // Leaves a velocity of 1 behind, so that the zero expected below shows a real clearing.
        body.updateLinear(translation(0, 0, 0), translation(1, 0, 0), 2);
        body.updateLinear(translation(1, 0, 0), translation(50, 0, 0), mode);
        EXPECT_EQ(body.linear, mode == 1);
        EXPECT_EQ(body.linearVelocity.x, 0.0f);
    }
}

TEST(RigidBodyTest, AutomaticRotationMeasuresTheTurn) {
    RigidBody body;
    // The last two arguments settle angularOrderA and angularOrderB. 0 and 1 mean false and true,
    // while 2 picks the default, which is false for A and true for B.
    body.updateAngular(rotationZ(0.0f), rotationZ(float(M_PI) / 2), 2, 0, 2);
    EXPECT_TRUE(body.angular);
    EXPECT_NEAR(body.angularVelocity, float(M_PI) / 2, 1e-5f);
    EXPECT_FALSE(body.angularOrderA);
    EXPECT_TRUE(body.angularOrderB);

    // An unchanged, slightly scaled rotation can round its cosine above 1.
    const float4x4 turned = rotationZ(0.3f) * 1.0000001f;
    // The arc cosine of a value above 1 is NaN. Near 1 it is also steep: an error of 1e-7 in the
    // cosine already gives about 4.5e-4 radians, hence the wider tolerance.
    body.updateAngular(turned, turned, 2, 1, 0);
    EXPECT_FALSE(std::isnan(body.angularVelocity));
    EXPECT_NEAR(body.angularVelocity, 0.0f, 1e-3f);
    EXPECT_TRUE(body.angularOrderA);
    EXPECT_FALSE(body.angularOrderB);

    // A fixed mode does not measure: the velocity is 0 although the matrices differ by a full
    // radian.
    body.updateAngular(rotationZ(0.0f), rotationZ(1.0f), 1, 2, 2);
    EXPECT_TRUE(body.angular);
    EXPECT_EQ(body.angularVelocity, 0.0f);
    EXPECT_FALSE(body.angularOrderA);
    body.updateAngular(rotationZ(0.0f), rotationZ(1.0f), 0, 1, 1);
    EXPECT_FALSE(body.angular);
    EXPECT_TRUE(body.angularOrderA && body.angularOrderB);
}

TEST(RigidBodyTest, PerspectiveOnlyWhenAlwaysAsked) {
    RigidBody body;
    // Mode 2 is automatic for translation and rotation, but here it stays off even for two equal
    // matrices.
    for (uint8_t mode : {uint8_t(2), uint8_t(0), uint8_t(1)}) {
        body.updatePerspective(float4x4::identity(), float4x4::identity(), mode);
        EXPECT_EQ(body.perspective, mode == 1);
    }
}

// Two frames of one body: its decompositions follow the matrices.
RigidBody bodyOver(const float4x4& prev, const float4x4& cur, uint8_t mode) {
    RigidBody body;
    // The order matters. Decomposing prev first and cur last leaves the body holding both frames,
    // which lerp needs to blend the parts.
    body.updateDecomposition(prev, true);
    body.updateLinear(prev, cur, mode);
    body.updateAngular(prev, cur, mode, mode, mode);
    body.updatePerspective(prev, cur, mode);
    body.updateDecomposition(cur, true);
    return body;
}

TEST(RigidBodyTest, ABlendTurnsAndMovesAlongTheWay) {
    const float4x4 prev = mul(rotationZ(0.0f), translation(0, 0, 0));
    const float4x4 cur = mul(rotationZ(float(M_PI) / 2), translation(0, 0, 0));
    // Halfway through a quarter turn the sine and cosine are both about 0.707; averaging the
    // elements would give 0.5.
    const RigidBody body = bodyOver(prev, cur, 1);
    // A blend of the decompositions keeps the rows unit length, which a
    // blend of the elements would not.
    expectNear(body.lerp(0.5f, prev, cur, false), rotationZ(float(M_PI) / 4), 1e-5f);
    expectNear(body.lerp(0.0f, prev, cur, false), prev, 1e-5f);
    expectNear(body.lerp(1.0f, prev, cur, false), cur, 1e-5f);

    // A quarter of the way to (4, 2, 0) is (1, 0.5, 0).
    const RigidBody moving = bodyOver(translation(0, 0, 0), translation(4, 2, 0), 1);
    expectNear(moving.lerp(0.25f, translation(0, 0, 0), translation(4, 2, 0), true), translation(1, 0.5f, 0), 1e-5f);
}

TEST(RigidBodyTest, PartsNotInterpolatedTakeTheCurrentFrame) {
    const float4x4 prev = translation(0, 0, 0), cur = mul(rotationZ(1.0f), translation(8, 0, 0));
    // Mode 0 switches every part off, so the weight of 0.5 has no effect: x is 8, not 4, and the
    // turn is complete.
    const RigidBody body = bodyOver(prev, cur, 0);
    expectNear(body.lerp(0.5f, prev, cur, true), cur, 1e-5f);
}

TEST(RigidBodyTest, WithoutDecompositionsTheElementsAreBlended) {
    const float4x4 prev = translation(0, 0, 0), cur = translation(2, 0, 0);
    RigidBody body;
    body.updateLinear(prev, cur, 1);
    // Passing false skips the decomposition, which leaves lerp only the matrices: x from 0 to 2
    // gives 1 at half.
    body.updateDecomposition(cur, false);
    expectNear(body.lerp(0.5f, prev, cur, true), translation(1, 0, 0), 1e-6f);
    // A fresh body has decomposed nothing of the previous frame yet.
    RigidBody fresh;
    fresh.updateLinear(prev, cur, 1);
    fresh.updateDecomposition(cur, true);
    expectNear(fresh.lerp(0.5f, prev, cur, true), translation(1, 0, 0), 1e-6f);
}

TEST(RigidBodyTest, AMirroredPreviousFrameBlendsWithoutASpin) {
    // The same turn, once mirrored along x: its decomposition takes a half
    // turn with the other two scales negated as its reading.
    const float4x4 mirror = Orva::matrixScale(float3(-1.0f, 1.0f, 1.0f));
    // Negating two scales equals a half turn about the third axis, so a mirrored matrix has
    // several readings: diag(-1, 1, 1) is also the scale (1, -1, 1) followed by a half turn about
    // z. Scale and turn have to be kept as a matching pair, or the ends of the blend would not
    // give back prev and cur.
    const float4x4 prev = mul(mirror, rotationZ(0.2f));
    const float4x4 cur = rotationZ(0.3f);
    const RigidBody body = bodyOver(prev, cur, 1);
    expectNear(body.lerp(0.0f, prev, cur, true), prev, 1e-4f);
    expectNear(body.lerp(1.0f, prev, cur, true), cur, 1e-4f);
}

}  // namespace
