/*
 * Checks the matrix, quaternion and vector helpers against small inputs whose results can be
 * worked out by hand. Matrices follow the row-vector convention throughout: translation sits in
 * row 3, the perspective terms in column 3, and products apply from left to right. Exact
 * comparisons are used where no rounding is expected, and tolerances where trigonometry or a split
 * and rebuild comes between. Several tests feed NaN, singular or degenerate matrices to pin down
 * what a caller gets back when a helper cannot compute an answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orva_math.h"

namespace {

using hlslpp::float2;
using hlslpp::float3;
using hlslpp::float4;
using hlslpp::float4x4;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Takes the matrix by value, so one base matrix can serve many cases unchanged.
float4x4 withElement(float4x4 m, int r, int c, float value) {
    m[r][c] = value;
    return m;
}

void expectNear(const float4x4& actual, const float4x4& expected, float tolerance) {
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << "element " << r << c;
}

// A perspective projection as the game builds one, in row-vector form.
float4x4 perspective(float fovY, float aspect, float nearZ, float farZ) {
    const float f = 1.0f / std::tan(fovY / 2.0f);
    // The elements run row by row: the -1 lands at [2][3], so a transformed point gets w = -z, and
    // the depth offset lands at [3][2].
    return {f / aspect,
            0,
            0,
            0,
            0,
            f,
            0,
            0,
            0,
            0,
            (nearZ + farZ) / (nearZ - farZ),
            -1,
            0,
            0,
            2 * nearZ * farZ / (nearZ - farZ),
            0};
}

TEST(MatrixHelpersTest, ClassificationIsExact) {
    const float4x4 id = float4x4::identity();
    struct Case {
        const char* name;
        float4x4 m;
        bool affine, identity, viewProj;
    };
    // Affine looks at column 3 alone and without tolerance, so a NaN on the diagonal still passes
    // while a w term of 1 - 5e-7 does not. The view-projection check does have a tolerance: w
    // terms within 5e-7 of 0 or 1 are refused. 1 + 1.2e-7 rounds to the next float above 1, the
    // smallest step the identity check can be given there.
    const Case cases[] = {
        {"identity", id, true, true, false},
        {"w term 0", withElement(id, 3, 3, 0.0f), false, false, false},
        {"w term 0.5", withElement(id, 3, 3, 0.5f), false, false, true},
        {"w term just above 0", withElement(id, 3, 3, 5e-7f), false, false, false},
        {"w term just below 1", withElement(id, 3, 3, 1.0f - 5e-7f), false, false, false},
        {"perspective column off by 1e-7", withElement(id, 1, 3, 1e-7f), false, false, false},
        {"diagonal off by 1e-7", withElement(id, 0, 0, 1.0f + 1.2e-7f), true, false, false},
        {"translation", withElement(id, 3, 0, 5.0f), true, false, false},
        {"NaN w term", withElement(id, 3, 3, kNaN), false, false, false},
        {"NaN diagonal", withElement(id, 2, 2, kNaN), true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Orva::isMatrixAffine(c.m), c.affine) << c.name;
        EXPECT_EQ(Orva::isMatrixIdentity(c.m), c.identity) << c.name;
        EXPECT_EQ(Orva::isMatrixViewProj(c.m), c.viewProj) << c.name;
    }
    // The NaN sits in the translation row, which the affine check does not look at.
    EXPECT_TRUE(Orva::matrixIsNaN(withElement(id, 3, 1, kNaN)));
    EXPECT_FALSE(Orva::matrixIsNaN(id));
}

TEST(MatrixHelpersTest, ViewProjSplitsIntoViewAndPerspective) {
    const float4x4 proj = perspective(1.0f, 4.0f / 3.0f, 10.0f, 1000.0f);
    // A view with a rotation about Y and a translation: the product keeps a
    // w term that is neither 0 nor 1.
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    // The w term of the product is -50 * -1 = 50. The rotation matters too: it makes m[0][3] equal
    // to s, about 0.296, and without it the split would divide 0 by 0 as in the next test.
    const float4x4 view(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 3, -2, -50, 1);
    const float4x4 m = hlslpp::mul(view, proj);
    ASSERT_TRUE(Orva::isMatrixViewProj(m));
    float4x4 splitView, splitProj;
    Orva::matrixDecomposeViewProj(m, splitView, splitProj);
    expectNear(hlslpp::mul(splitView, splitProj), m, 1e-3f);
    EXPECT_EQ(splitProj[2][3], -1.0f);
    EXPECT_EQ(splitProj[3][3], 0.0f);
    EXPECT_NEAR(splitProj[0][0], proj[0][0], 1e-5f);
    EXPECT_NEAR(splitProj[1][1], proj[1][1], 1e-5f);
    EXPECT_EQ(splitView[0][3], 0.0f);
    EXPECT_EQ(splitView[3][3], 1.0f);
}

TEST(MatrixHelpersTest, ViewProjSplitGivesUpOnNaN) {
    // m[0][3] = 0 and m[0][2] = 0 divide 0 by 0.
    float4x4 m = float4x4::identity();
    m[0][2] = 0.0f;
    m[3][3] = 0.5f;
    float4x4 view, proj;
    Orva::matrixDecomposeViewProj(m, view, proj);
    // Identity times the untouched input is still the input, so a caller that multiplies the two
    // parts loses nothing.
    EXPECT_TRUE(Orva::isMatrixIdentity(view));
    EXPECT_EQ(proj, m);
}

TEST(MatrixHelpersTest, ProjectionPlanesAndFieldOfView) {
    const float4x4 proj = perspective(1.0f, 1.0f, 10.0f, 1000.0f);
    EXPECT_NEAR(Orva::fovFromProj(proj), 1.0f, 1e-5f);
    // The zero matrix gives 0 / 0, and the floor applied to the plane must let that NaN through.
    EXPECT_TRUE(std::isnan(Orva::nearPlaneFromProj(float4x4())));
    // Values below the floors are raised to them.
    float4x4 flat = float4x4::identity();
    flat[3][2] = -100.0f;
    EXPECT_EQ(Orva::nearPlaneFromProj(flat), 1e-5f);
    flat[3][2] = 0.0f;
    flat[3][3] = 5.0f;
    EXPECT_EQ(Orva::farPlaneFromProj(flat), 1e-4f);
    // Undoing perspective() for a diagonal of 1 would give 2 * atan(1), about 1.57; a matrix
    // without perspective yields 0.01 instead.
    EXPECT_EQ(Orva::fovFromProj(float4x4::identity()), 0.01f);
}

TEST(MatrixHelpersTest, PseudoRandomAdvancesTheSeed) {
    uint32_t seed = 0;
    // The seed is advanced before it is used, so a seed of 0 returns the increment's low 24 bits
    // over 2^24, about 0.433. 24 bits fit a float exactly, which keeps the result below 1.
    EXPECT_FLOAT_EQ(Orva::pseudoRandom(seed), float(1013904223u & 0xFFFFFFu) / 16777216.0f);
    EXPECT_EQ(seed, 1013904223u);
    Orva::pseudoRandom(seed);
    EXPECT_EQ(seed, 1013904223u * 1664525u + 1013904223u);
}

TEST(MatrixHelpersTest, BarycentricWeightsOfTheCorners) {
    const float2 a(1, 1), b(5, 1), c(1, 9);
    struct Case {
        // The result holds the weights of b and c; a's is what remains to 1. For (3, 5) they are
        // (3 - 1) / 4 and (5 - 1) / 8.
        float2 p, expected;
    } cases[] = {{a, {0, 0}}, {b, {1, 0}}, {c, {0, 1}}, {{3, 5}, {0.5f, 0.5f}}};
    for (const Case& k : cases) {
        const float2 w = Orva::barycentricCoordinates(k.p, a, b, c);
        EXPECT_FLOAT_EQ(w.x, k.expected.x);
        EXPECT_FLOAT_EQ(w.y, k.expected.y);
    }
}

TEST(MatrixHelpersTest, RotationsFixTheAxesTheyAreDefinedBy) {
    const float3 x(1, 0, 0), z(0, 0, 1);
    // matrixRotationX keeps Z, matrixRotationZ keeps X.
    EXPECT_EQ(hlslpp::mul(z, Orva::matrixRotationX(0.7f)), z);
    // A row vector along X picks out the matrix's first row, so this demands that the row be
    // exactly (1, 0, 0).
    EXPECT_EQ(hlslpp::mul(x, Orva::matrixRotationZ(0.7f)), x);
    const float3 r = hlslpp::mul(x, Orva::matrixRotationY(float(M_PI / 2)));
    EXPECT_NEAR(r.z, 1.0f, 1e-6f);
}

TEST(MatrixHelpersTest, ScaleTranslationAndLerps) {
    const float4x4 s = Orva::matrixScale(float3(2, 3, 4));
    EXPECT_EQ(s, float4x4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
    EXPECT_EQ(Orva::matrixScale(2.0f), Orva::matrixScale(float3(2, 2, 2)));
    const float4x4 t = Orva::matrixTranslation(float3(5, 6, 7));
    EXPECT_EQ(t[3], float4(5, 6, 7, 1));
    // Element differences are summed unsquared; squares would add up to 14.
    EXPECT_FLOAT_EQ(Orva::matrixDifference(s, float4x4::identity()), 1 + 2 + 3);

    // The test relies on a starting as all zeros. With b all 2 and a weight of 0.5, a blended
    // element reads 1 and one copied from b reads 2.
    float4x4 a, b;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) b[r][c] = 2.0f;
    EXPECT_EQ(Orva::lerpMatrix(a, b, 0.5f)[2][3], 1.0f);
    const float4x4 upper = Orva::lerpMatrix3x3(a, b, 0.5f);
    EXPECT_EQ(upper[1][1], 1.0f);
    EXPECT_EQ(upper[3][0], 2.0f);
    EXPECT_EQ(upper[0][3], 2.0f);
    // Each flag blends its own region: translation row 3, rotation the upper 3x3, perspective
    // column 3. Elements whose flag is off come from b.
    struct Case {
        bool translation, rotation, perspective;
        float m11, m30, m33, m03;
    } cases[] = {
        {false, false, false, 2, 2, 2, 2},
        {true, false, false, 2, 1, 2, 2},
        {false, true, false, 1, 2, 2, 2},
        {false, false, true, 2, 2, 1, 1},
    };
    for (const Case& c : cases) {
        const float4x4 m = Orva::lerpMatrixComponents(a, b, c.translation, c.rotation, c.perspective, 0.5f);
        EXPECT_EQ(m[1][1], c.m11);
        EXPECT_EQ(m[3][0], c.m30);
        EXPECT_EQ(m[3][3], c.m33);
        EXPECT_EQ(m[0][3], c.m03);
    }
}

TEST(MatrixHelpersTest, DecomposeAndRecomposeRoundTrip) {
    const float c = std::cos(0.4f), s = std::sin(0.4f);
    const float4x4 rotation(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const float4x4 translation = Orva::matrixTranslation(float3(1, 2, 3));
    struct Case {
        const char* name;
        // The mirrored case does not return its input scale: (-2, 3, 4) comes back with all three
        // signs negative, and the rotation absorbs the difference. That is why only the signs and
        // the rebuilt matrix are compared.
        float3 scale;
        bool mirrored;
    } cases[] = {{"plain", {2, 3, 4}, false}, {"mirrored", {-2, 3, 4}, true}};
    for (const Case& k : cases) {
        // Scale first, then rotate, then translate (row vectors).
        const float4x4 m = hlslpp::mul(hlslpp::mul(Orva::matrixScale(k.scale), rotation), translation);
        const Orva::DecomposedTransform d(m);
        ASSERT_TRUE(d.valid) << k.name;
        EXPECT_EQ(d.negativeDeterminant, k.mirrored) << k.name;
        if (k.mirrored) {
            EXPECT_LT(d.scale.x, 0.0f);
            EXPECT_LT(d.scale.y, 0.0f);
            EXPECT_LT(d.scale.z, 0.0f);
        }
        EXPECT_EQ(d.translation, float3(1, 2, 3)) << k.name;
        EXPECT_EQ(d.perspective, float4(0, 0, 0, 1)) << k.name;
        expectNear(Orva::zadoveoseMatrix(d.rotation, d.scale, d.skew, d.translation, d.perspective), m, 1e-5f);
    }
}

TEST(MatrixHelpersTest, DecomposeFailsWithoutTouchingTheRest) {
    const Orva::DecomposedTransform zeroW(withElement(float4x4::identity(), 3, 3, 0.0f));
    EXPECT_FALSE(zeroW.valid);
    // The w check comes first, so a failed decomposition leaves these at their zero defaults;
    // valid has to be read before them.
    EXPECT_EQ(zeroW.scale, float3());
    EXPECT_EQ(zeroW.translation, float3());
    EXPECT_EQ(zeroW.perspective, float4());
    EXPECT_FALSE(zeroW.negativeDeterminant);
    // A singular upper part fails after the w check.
    EXPECT_FALSE(Orva::DecomposedTransform(Orva::matrixScale(float3(1, 0, 1))).valid);
}

TEST(MatrixHelpersTest, LerpTransformsTakesEachComponentByItsFlag) {
    Orva::DecomposedTransform a, b;
    a.translation = float3(0, 0, 0);
    b.translation = float3(4, 4, 4);
    a.scale = float3(1, 1, 1);
    b.scale = float3(3, 3, 3);
    a.rotation = hlslpp::quaternion(0, 0, 0, 2);  // not unit: the result is normalised
    b.rotation = hlslpp::quaternion(0, 0, -1, 0);
    const Orva::DecomposedTransform start = Orva::lerpTransforms(a, b, 0.0f, true, true, true, true, true, true);
    EXPECT_EQ(start.translation, a.translation);
    EXPECT_EQ(start.scale, a.scale);
    EXPECT_EQ(start.rotation, hlslpp::quaternion(0, 0, 0, 1));
    EXPECT_TRUE(start.valid);
    const Orva::DecomposedTransform none = Orva::lerpTransforms(a, b, 0.5f, false, false, false, false, false, false);
    EXPECT_EQ(none.translation, b.translation);
    EXPECT_EQ(none.scale, b.scale);
    EXPECT_EQ(none.rotation, b.rotation);
    // Halfway on the shorter arc: b is negated when the dot product is not
    // positive, so the lerp and the slerp agree on the direction.
    for (bool slerp : {false, true}) {
        // The dot product of the two rotations is 0, so b = (0, 0, -1, 0) is flipped to (0, 0, 1,
        // 0) and z ends up positive. Without the flip it would be negative. The last argument
        // chooses slerp over lerp.
        const Orva::DecomposedTransform half = Orva::lerpTransforms(a, b, 0.5f, true, true, true, true, true, slerp);
        EXPECT_EQ(half.translation, float3(2, 2, 2));
        EXPECT_NEAR(hlslpp::length(half.rotation), 1.0f, 1e-6f);
        EXPECT_GT(half.rotation.z, 0.0f) << slerp;
    }
}

TEST(MatrixHelpersTest, SmallVectorHelpers) {
    EXPECT_EQ(Orva::sqr(-3.0f), 9.0f);
    // Floats just above 1 are about 1.19e-7 apart: 1 + 5e-8 rounds back to exactly 1, while 1 +
    // 2.4e-7 is two steps away.
    EXPECT_TRUE(Orva::epsilonEqual(1.0f, 1.0f + 5e-8f));
    EXPECT_FALSE(Orva::epsilonEqual(1.0f, 1.0f + 2.4e-7f));
    EXPECT_EQ(Orva::vecCombine(float3(1, 2, 3), float3(1, 1, 1), 2.0f, -1.0f), float3(1, 3, 5));
    // The second argument is the new length, not a factor: (0, 3, 4) has length 5, so it doubles.
    EXPECT_EQ(Orva::vecScale(float3(0, 3, 4), 10.0f), float3(0, 6, 8));
    EXPECT_EQ(Orva::traceFrom3x3(hlslpp::float3x3(1, 9, 9, 9, 2, 9, 9, 9, 3)), 6.0f);
    // Each row is divided by its own length, here 5 and 2, which removes the scale.
    const hlslpp::float3x3 unit = Orva::rotationFrom3x3(hlslpp::float3x3(0, 3, 4, 2, 0, 0, 0, 0, 5));
    EXPECT_EQ(unit[0], float3(0, 0.6f, 0.8f));
    EXPECT_EQ(unit[1], float3(1, 0, 0));
    EXPECT_EQ(Orva::extract3x3(Orva::matrixTranslation(float3(1, 2, 3))), hlslpp::float3x3::identity());
}

}  // namespace
