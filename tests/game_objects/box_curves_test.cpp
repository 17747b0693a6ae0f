// Box overlaps and outcodes, curves, and the matrix builders over the matrix
// library.
#include <array>
#include <string>

#include "math_fixture.h"

namespace object_utilities_test {
namespace {

// Calls box, curve and matrix routines through the fixture's caller and checks what they return or
// leave in memory. Inputs go in as arguments, often floats as bit patterns, or are first stored at
// fixed addresses; results are read back from kOut, kM or similar scratch addresses. The box,
// curve and plain matrix tests compare numbers, mostly exactly, so many inputs are chosen to give
// exact floats. The builder tests instead replace the matrix functions with recorders and compare
// a text log, which shows the arguments and sequence of calls but no finished matrix.
constexpr uint32_t kOut = 0x80200000;
constexpr uint32_t kOutY = 0x80200004;

using BoxTest = ObjUtilTest;

TEST_F(BoxTest, BoxesOverlapWhenTouching) {
    struct Case {
        // Half heights come before half widths, while positions and overlaps are x first. An
        // overlap is the sum of the half sizes less the distance between centres: in the third
        // case x gives 9 + 1 - 3 = 7 and y gives 2 + 2 - 4 = 0.
        int32_t xa, ya, hha, hwa, xb, yb, hhb, hwb;
        uint32_t hit;
        int32_t ox, oy;
    };
    // An overlap of 0 on an axis still counts as a hit, and -1 is already a miss. The overlaps are
    // expected on a miss too, where the negative one is the width of the gap.
    for (Case c : {Case{0, 0, 5, 5, 10, 0, 5, 5, 1, 0, 10}, Case{0, 0, 5, 5, 11, 0, 5, 5, 0, -1, 10},
                   Case{0, 0, 2, 9, -3, 4, 2, 1, 1, 7, 0}, Case{0, 0, 2, 9, -3, 5, 2, 1, 0, 7, -1},
                   Case{-5, -5, 1, 1, -5, -5, 1, 1, 1, 2, 2}}) {
        EXPECT_EQ(caller.call(box_overlap_test, c.xa, c.ya, c.hha, c.hwa, c.xb, c.yb, c.hhb, c.hwb), c.hit);
        EXPECT_EQ(caller.call(box_overlap_measure, c.xa, c.ya, c.hha, c.hwa, c.xb, c.yb, c.hhb, c.hwb, kOut, kOutY),
                  c.hit);
        EXPECT_EQ(mem().read<int32_t>(kOut), c.ox);
        EXPECT_EQ(mem().read<int32_t>(kOutY), c.oy);
        // The float form writes to the same two words as the integer form, so a nonzero integer
        // left there would not pass for the expected float.
        EXPECT_EQ(caller.call(box_overlap_measure_float, float(c.xa), float(c.ya), bits(c.hha), bits(c.hwa), bits(c.xb),
                              bits(c.yb), bits(c.hhb), bits(c.hwb), kOut, kOutY),
                  c.hit);
        EXPECT_EQ(f(kOut), float(c.ox));
        EXPECT_EQ(f(kOutY), float(c.oy));
        // One box around point 1 holding point 2.
        int32_t hh = c.hha + c.hhb, hw = c.hwa + c.hwb;
        // Growing one box by the other's half sizes and shrinking the other to its centre leaves
        // the distances unchanged, so the same hit and overlaps must come out.
        EXPECT_EQ(caller.call(point_in_box_test, c.xa, c.ya, c.xb, c.yb, hh, hw), c.hit);
        EXPECT_EQ(caller.call(point_in_box_measure, c.xa, c.ya, c.xb, c.yb, hh, hw, kOut, kOutY), c.hit);
        EXPECT_EQ(mem().read<int32_t>(kOut), c.ox);
        EXPECT_EQ(mem().read<int32_t>(kOutY), c.oy);
    }
}

TEST_F(BoxTest, Outcodes) {
    struct Case {
        int32_t x2, y2;
        uint32_t code;
    };
    // Bits 1 and 2 mean the second point has the smaller or larger x, and 4 and 8 the larger or
    // smaller y. Equality on one axis sets no bit, as (4, 5) gives just 1, but equality on both
    // sets all four, giving 15.
    for (Case c :
         {Case{5, 5, 15}, Case{4, 5, 1}, Case{6, 5, 2}, Case{5, 4, 8}, Case{5, 6, 4}, Case{4, 6, 5}, Case{6, 4, 10}}) {
        EXPECT_EQ(caller.call(point_outcode_2d, 5, 5, c.x2, c.y2), c.code) << c.x2 << "," << c.y2;
    }
    // The 3D form adds 0x10 for a larger z and 0x20 for a smaller one. Equal points again set all
    // the bits, here 63.
    EXPECT_EQ(caller.call(point_outcode_3d, 1.0f, 2.0f, bits(3.0f), bits(1.0f), bits(2.0f), bits(3.0f)), 63u);
    EXPECT_EQ(caller.call(point_outcode_3d, 1.0f, 2.0f, bits(3.0f), bits(0.0f), bits(2.0f), bits(3.0f)), 1u);
    EXPECT_EQ(caller.call(point_outcode_3d, 1.0f, 2.0f, bits(3.0f), bits(2.0f), bits(3.0f), bits(4.0f)),
              2u | 4u | 0x10u);
    EXPECT_EQ(caller.call(point_outcode_3d, 1.0f, 2.0f, bits(3.0f), bits(1.0f), bits(1.0f), bits(2.0f)), 8u | 0x20u);
}

class CurveTest : public ObjUtilTest {
protected:
    std::vector<float> floats(uint32_t addr, int n) {
        std::vector<float> v;
        for (int i = 0; i < n; i++) v.push_back(f(addr + 4 * i));
        return v;
    }
};

TEST_F(CurveTest, BezierWeights) {
    // The last two arguments are the first t and its step, so the rows are for t = 0, 0.5 and 1.
    // Each row has four floats, which puts the word after the table at 3 * 16 = 48 bytes.
    caller.call(bezier_weights_table, kOut, 3, bits(0.0f), bits(0.5f));
    EXPECT_EQ(floats(kOut, 12), (std::vector<float>{1, 0, 0, 0, 0.125f, 0.375f, 0.375f, 0.125f, 0, 0, 0, 1}));
    EXPECT_EQ(f(kOut + 48), 0.0f);  // three steps only
}

TEST_F(CurveTest, SplineWeightsClampT) {
    put(ObjectMathData::spline_outer_first, 1.0f / 6.0f);
    put(ObjectMathData::spline_inner, 2.0f / 3.0f);
    put(ObjectMathData::spline_outer_last, 1.0f / 6.0f);
    caller.call(spline_weights_at, 0.0f, kOut);
    std::vector<float> at0 = floats(kOut, 4);
    // The third weight is about 1/6, but it is spelled out as a sum because the comparison is
    // exact and a plain 1.0f / 6.0f could differ in its last bits.
    EXPECT_EQ(at0, (std::vector<float>{1.0f / 6.0f, 2.0f / 3.0f, 0.5f - 1.0f + 2.0f / 3.0f, 0.0f}));
    caller.call(spline_weights_at, -3.0f, kOut);
    EXPECT_EQ(floats(kOut, 4), at0);
    caller.call(spline_weights_at, 7.0f, kOut);
    std::vector<float> at1 = floats(kOut, 4);
    EXPECT_FLOAT_EQ(at1[0], 0.0f);
    EXPECT_FLOAT_EQ(at1[1], 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(at1[2], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(at1[3], 1.0f / 6.0f);
    caller.call(spline_weights_at, 0.3f, kOut);
    std::vector<float> mid = floats(kOut, 4);
    // The four weights add up to 1 within the curve, so four equal points would give that same
    // point back.
    EXPECT_FLOAT_EQ(mid[0] + mid[1] + mid[2] + mid[3], 1.0f);
    // The table form: t = i / count.
    caller.call(spline_weights_table, kOut + 0x100, 4);
    EXPECT_EQ(floats(kOut + 0x100, 4), at0);
    caller.call(spline_weights_at, 0.75f, kOut);
    // Row 3 starts at 0x100 + 3 * 16 = 0x130 and has t = 3/4. With count as the divisor, the table
    // stops short of t = 1.
    EXPECT_EQ(floats(kOut + 0x130, 4), floats(kOut, 4));
}

TEST_F(CurveTest, WeightedSumsOfPointsAndAngleKeys) {
    uint32_t w = 0x80201000, p = 0x80201100;
    for (int i = 0; i < 4; i++) setf(w + 4 * i, 0.25f);
    float xy[8] = {0, 0, 4, 0, 4, 8, 0, 8};
    for (int i = 0; i < 8; i++) setf(p + 4 * i, xy[i]);
    for (zadove_func_ptr fn : {points_weighted_sum, points_weighted_sum_twin}) {
        // The points are passed as four separate addresses of x, y pairs. Equal weights of 0.25
        // over the corners of a 4 by 8 rectangle give its centre, (2, 4).
        caller.call(fn, w, p, p + 8, p + 16, p + 24, kOut);
        EXPECT_EQ(f(kOut), 2.0f);
        EXPECT_EQ(f(kOutY), 4.0f);
    }
    // The keys are passed as values; each one after the first is moved by a
    // turn toward the one before it when they lie more than half a turn apart.
    struct Case {
        std::array<float, 4> keys, weights;
        float sum;
    };
    // The comparison uses the neighbour's moved value, so shifts carry along: in the third case
    // 100 becomes -260, then 10 becomes -350 and 20 becomes -340. The last case shows that the sum
    // is not divided by the total weight: 10 + 40 + 120 + 320 = 490.
    for (const Case& c : {
             Case{{170, -170, 170, -170}, {0.25f, 0.25f, 0.25f, 0.25f}, 180.0f},   // 170, 190, 170, 190
             Case{{-170, 170, -170, 170}, {0.25f, 0.25f, 0.25f, 0.25f}, -180.0f},  // -170, -190, -170, -190
             Case{{-100, 100, 10, 20}, {0.0f, 1.0f, 1.0f, 1.0f}, -950.0f},         // -100, -260, -350, -340
             Case{{10, 20, 30, 40}, {1.0f, 2.0f, 4.0f, 8.0f}, 490.0f},
         }) {
        for (int i = 0; i < 4; i++) setf(w + 4 * i, c.weights[i]);
        caller.call(angle_keys_weighted_sum, w, bits(c.keys[0]), bits(c.keys[1]), bits(c.keys[2]), bits(c.keys[3]),
                    kOut);
        EXPECT_EQ(f(kOut), c.sum) << c.keys[0] << " " << c.keys[1] << " " << c.keys[2] << " " << c.keys[3];
    }
}

TEST_F(CurveTest, WeightedSumOfFourS16TriplesRoundsHalfAwayFromZero) {
    const uint32_t w = 0x80201000, q = 0x80201100, out = 0x80202000;
    const float weights[4] = {0.5f, 0.25f, 0.125f, 0.125f};
    for (int i = 0; i < 4; i++) setf(w + 4 * i, weights[i]);
    // Component by component: 0.5 * 3 = 1.5 -> 2, 0.5 * -3 = -1.5 -> -2, and
    // 0.5 * 8 + 0.25 * -4 + 0.125 * 6 + 0.125 * 2 = 4.
    const int16_t triples[4][3] = {{3, -3, 8}, {0, 0, -4}, {0, 0, 6}, {0, 0, 2}};
    // The triples lie apart, as a caller may pass them.
    const uint32_t at[4] = {q, q + 0x40, q + 0x10, q + 0x86};
    // The addresses are neither evenly spaced nor in rising order, and the last is aligned to 2
    // bytes only, so reading the triples as one array or by whole words would fail here.
    for (int i = 0; i < 4; i++)
        for (int c = 0; c < 3; c++) mem().write<int16_t>(at[i] + 2 * c, triples[i][c]);
    // A marker just behind the output shows whether a fourth halfword gets written.
    mem().write<int16_t>(out + 6, 0x7777);
    caller.call(weighted_sum_s16_triples, w, at[0], at[1], at[2], at[3], out);
    EXPECT_EQ(mem().read<int16_t>(out), 2);
    EXPECT_EQ(mem().read<int16_t>(out + 2), -2);
    EXPECT_EQ(mem().read<int16_t>(out + 4), 4);
    EXPECT_EQ(mem().read<int16_t>(out + 6), 0x7777) << "three s16 side by side";
    // Bezier weights at t = 1/2 give the curve's midpoint.
    caller.call(bezier_weights_table, w, 1, bits(0.5f), bits(0.0f));
    // The weights are 1/8, 3/8, 3/8 and 1/8, so x is 100 * (3/8 + 1/8) = 50 and y is 60 * (3/8 +
    // 3/8) = 45.
    const int16_t polygon[4][3] = {{0, 0, 0}, {0, 60, 0}, {100, 60, -7}, {100, 0, 9}};
    for (int i = 0; i < 4; i++)
        for (int c = 0; c < 3; c++) mem().write<int16_t>(at[i] + 2 * c, polygon[i][c]);
    caller.call(weighted_sum_s16_triples, w, at[0], at[1], at[2], at[3], out);
    EXPECT_EQ(mem().read<int16_t>(out), 50);
    EXPECT_EQ(mem().read<int16_t>(out + 2), 45);
    EXPECT_EQ(mem().read<int16_t>(out + 4), -2) << "-7 * 3/8 + 9/8 = -1.5";
}

TEST_F(CurveTest, RowTransformRoundsHalfAwayFromZero) {
    setf(kOut, 2.5f);
    setf(kOut + 4, 0.0f);
    setf(kOut + 8, 1.0f);
    uint32_t rows = 0x80201000;
    // Each row of three is multiplied with the vector (2.5, 0, 1). The first two rows give 2.5 and
    // -2.5, which rounding to even or cutting off would turn into 2 and -2; the third gives 7 * 0
    // - 2 * 1 = -2.
    int16_t m[9] = {1, 0, 0, -1, 0, 0, 0, 7, -2};
    for (int i = 0; i < 9; i++) mem().write<int16_t>(rows + 2 * i, m[i]);
    caller.call(rows_weighted_sum_halves, kOut, rows, 0x80202000u);
    EXPECT_EQ(mem().read<int16_t>(0x80202000), 3);
    EXPECT_EQ(mem().read<int16_t>(0x80202002), -3);
    EXPECT_EQ(mem().read<int16_t>(0x80202004), -2);
}

using MatrixTest = MathTest;

constexpr uint32_t kM = 0x80204000;

TEST_F(MatrixTest, TranslationMatrixPieces) {
    // Filling with 9 first makes an element that the routine skips stand out, since neither
    // expected matrix contains a 9. The translation belongs in the last row, elements 12 to 14.
    for (int i = 0; i < 16; i++) setf(kM + 4 * i, 9.0f);
    caller.call(matrix_translation_make, kM, bits(1.0f), bits(2.0f), bits(3.0f));
    float expect[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; i++) EXPECT_EQ(f(kM + 4 * i), expect[i]) << i;
    for (int i = 0; i < 16; i++) setf(kM + 4 * i, 9.0f);
    caller.call(matrix_identity_3x3, kM);
    EXPECT_EQ(f(kM + 0x0C), 9.0f);  // only the 3x3
    EXPECT_EQ(f(kM + 0x14), 1.0f);
    EXPECT_EQ(f(kM + 0x30), 9.0f);
}

TEST_F(MatrixTest, RowRotationByNinetyDegreesSwapsWithOneSign) {
    float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; i++) setf(kM + 4 * i, id[i]);
    caller.call(matrix_rows_rotate, kM, bits(90.0f), 0, 1);
    // Row 0 becomes cos * row 0 + sin * row 1, and row 1 becomes cos * row 1 - sin * row 0. The
    // exact comparison needs a cosine of exactly 0 at 90 degrees.
    float expect[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; i++) EXPECT_EQ(f(kM + 4 * i), expect[i]) << i;
    // Exactly 0 degrees leaves even a NaN matrix untouched.
    setf(kM, std::nanf(""));
    // The watch starts after the NaN is stored, so that store is not counted as a change. Running
    // the formula with a sine of 0 would still spread the NaN into row 1, because 0 * NaN is NaN,
    // whereas finite values would hide the needless work.
    MemoryWatch watch;
    caller.call(matrix_rows_rotate, kM, bits(0.0f), 0, 1);
    watch.allow(0x807F0000, 0xFFF0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

// The Mtx builders drive the matrix library: record the calls in order.
class MtxBuilderTest : public MathTest {
protected:
    // All nine factors differ and the tests use angles of 1, so a logged angle is the factor
    // itself and tells which triple and axis it came from.
    void SetUp() override {
        // The three factor triples, 2 to 10 in their order in the game data.
        for (uint32_t i = 0; i < 3; i++) {
            put(ObjectMathData::euler_factors[i], float(i + 2));
            put(ObjectMathData::pose_factors[i], float(i + 5));
            put(ObjectMathData::pose_offset_factors[i], float(i + 8));
        }
        auto rec = [this](const char* name) {
            return [this, name](uint8_t*, zadove_context* ctx) {
                std::string s = name;
                // The number of floats is settled before the loop appends to s, as the comparison
                // with the bare name would fail afterwards. The matrix address is in r4, so the
                // floats are read from r5 on.
                const int floats = s == "t" ? 3 : s == "s" ? 2 : 1;
                for (int i = 1; i <= floats; i++) {
                    uint32_t w = static_cast<uint32_t>(zadove_reg(ctx, 4 + i));
                    // to_string prints six decimals, which is why the expected logs contain texts
                    // such as 2.000000.
                    s += " " + std::to_string(zadove_bits_to_float(w));
                }
                log.push_back(s);
                EXPECT_EQ(static_cast<uint32_t>(ctx->r4), kM);
            };
        };
        // The library's rotations about x, y and z, translation and scale,
        // in place of the real ones: the order of the calls is the result.
        replace<mtx_rotate_x_pre>("x").does(rec("x"));
        replace<mtx_rotate_y_pre>("y").does(rec("y"));
        replace<mtx_rotate_z_pre>("z").does(rec("z"));
        replace<mtx_translate_pre>("t").does(rec("t"));
        replace<mtx_scale_2d_pre>("s").does(rec("s"));
    }
    std::vector<std::string> log;
};

TEST_F(MtxBuilderTest, EulerThenTranslationWithDepthNegated) {
    caller.call(mtx_build_rotation_translation, kM, bits(1.0f), bits(1.0f), bits(1.0f), bits(5.0f), bits(6.0f),
                bits(7.0f));
    EXPECT_EQ(log,
              (std::vector<std::string>{"x 2.000000", "y 3.000000", "z 4.000000", "t 5.000000 6.000000 -7.000000"}));
}

TEST_F(MtxBuilderTest, PlacementMirrorThenScale) {
    // The flags 1, 0 become scale factors -1 and 1. Mirroring and sizing remain two calls, not one
    // scale by -0.5 and 2.
    caller.call(mtx_build_mirror_scale, kM, bits(1.0f), bits(2.0f), bits(3.0f), 1, 0, bits(0.5f), bits(2.0f));
    EXPECT_EQ(
        log, (std::vector<std::string>{"t 1.000000 2.000000 3.000000", "s -1.000000 1.000000", "s 0.500000 2.000000"}));
}

TEST_F(MtxBuilderTest, PoseBuildersOrder) {
    uint32_t pos = 0x80205000, mirror = 0x80205100, angles = 0x80205200, scales = 0x80205300, offset = 0x80205400;
    for (int i = 0; i < 3; i++) setf(pos + 4 * i, float(i + 1));
    // Only the second mirror byte is set, so y is flipped; the first is not written here and is
    // expected to read as 0.
    mem().write<uint8_t>(mirror + 1, 1);
    for (int i = 0; i < 3; i++) setf(angles + 4 * i, 1.0f);
    setf(scales, 3.0f);
    setf(scales + 4, 4.0f);
    for (int i = 0; i < 3; i++) setf(offset + 4 * i, -1.0f);
    caller.call(mtx_build_pose, kM, pos, mirror, angles, scales);
    EXPECT_EQ(log, (std::vector<std::string>{"t 1.000000 2.000000 3.000000", "s 1.000000 -1.000000", "x 5.000000",
                                             "y 6.000000", "z 7.000000", "s 3.000000 4.000000"}));
    // The recorders only append, so without clearing, the first builder's calls would precede the
    // second's in the log.
    log.clear();
    // This form takes its angles from the other factor triple, 8 to 10, and adds the offset as a
    // last translation after the scale. Neither pose form negates z, unlike the rotation and
    // translation builder.
    caller.call(mtx_build_pose_offset, kM, pos, mirror, angles, scales, offset);
    EXPECT_EQ(log, (std::vector<std::string>{"t 1.000000 2.000000 3.000000", "s 1.000000 -1.000000", "x 8.000000",
                                             "y 9.000000", "z 10.000000", "s 3.000000 4.000000",
                                             "t -1.000000 -1.000000 -1.000000"}));
}

}  // namespace
}  // namespace object_utilities_test
