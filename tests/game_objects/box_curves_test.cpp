// Box overlaps and outcodes, curves, and the matrix builders over the matrix
// library.
#include <string>

#include "math_fixture.h"

namespace object_utilities_test {
namespace {

constexpr uint32_t kOut = 0x80200000;
constexpr uint32_t kOutY = 0x80200004;

using BoxTest = ObjUtilTest;

TEST_F(BoxTest, BoxesOverlapWhenTouching) {
    struct Case {
        int32_t xa, ya, hha, hwa, xb, yb, hhb, hwb;
        uint32_t hit;
        int32_t ox, oy;
    };
    for (Case c : {Case{0, 0, 5, 5, 10, 0, 5, 5, 1, 0, 10}, Case{0, 0, 5, 5, 11, 0, 5, 5, 0, -1, 10},
                   Case{0, 0, 2, 9, -3, 4, 2, 1, 1, 7, 0}, Case{0, 0, 2, 9, -3, 5, 2, 1, 0, 7, -1},
                   Case{-5, -5, 1, 1, -5, -5, 1, 1, 1, 2, 2}}) {
        EXPECT_EQ(caller.call(func_80065BC8, c.xa, c.ya, c.hha, c.hwa, c.xb, c.yb, c.hhb, c.hwb), c.hit);
        EXPECT_EQ(caller.call(func_80065C44, c.xa, c.ya, c.hha, c.hwa, c.xb, c.yb, c.hhb, c.hwb, kOut, kOutY), c.hit);
        EXPECT_EQ(mem().read<int32_t>(kOut), c.ox);
        EXPECT_EQ(mem().read<int32_t>(kOutY), c.oy);
        EXPECT_EQ(caller.call(func_80065CD4, float(c.xa), float(c.ya), bits(c.hha), bits(c.hwa), bits(c.xb), bits(c.yb),
                              bits(c.hhb), bits(c.hwb), kOut, kOutY),
                  c.hit);
        EXPECT_EQ(f(kOut), float(c.ox));
        EXPECT_EQ(f(kOutY), float(c.oy));
        // One box around point 1 holding point 2.
        int32_t hh = c.hha + c.hhb, hw = c.hwa + c.hwb;
        EXPECT_EQ(caller.call(func_80065AEC, c.xa, c.ya, c.xb, c.yb, hh, hw), c.hit);
        EXPECT_EQ(caller.call(func_80065B50, c.xa, c.ya, c.xb, c.yb, hh, hw, kOut, kOutY), c.hit);
        EXPECT_EQ(mem().read<int32_t>(kOut), c.ox);
        EXPECT_EQ(mem().read<int32_t>(kOutY), c.oy);
    }
}

TEST_F(BoxTest, Outcodes) {
    struct Case {
        int32_t x2, y2;
        uint32_t code;
    };
    for (Case c : {Case{5, 5, 15}, Case{4, 5, 1}, Case{6, 5, 2}, Case{5, 4, 8}, Case{5, 6, 4}, Case{4, 6, 5},
                   Case{6, 4, 10}}) {
        EXPECT_EQ(caller.call(func_80065DE4, 5, 5, c.x2, c.y2), c.code) << c.x2 << "," << c.y2;
    }
    EXPECT_EQ(caller.call(func_80065E4C, 1.0f, 2.0f, bits(3.0f), bits(1.0f), bits(2.0f), bits(3.0f)), 63u);
    EXPECT_EQ(caller.call(func_80065E4C, 1.0f, 2.0f, bits(3.0f), bits(0.0f), bits(2.0f), bits(3.0f)), 1u);
    EXPECT_EQ(caller.call(func_80065E4C, 1.0f, 2.0f, bits(3.0f), bits(2.0f), bits(3.0f), bits(4.0f)), 2u | 4u | 0x10u);
    EXPECT_EQ(caller.call(func_80065E4C, 1.0f, 2.0f, bits(3.0f), bits(1.0f), bits(1.0f), bits(2.0f)), 8u | 0x20u);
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
    caller.call(func_80066AD8, kOut, 3, bits(0.0f), bits(0.5f));
    EXPECT_EQ(floats(kOut, 12), (std::vector<float>{1, 0, 0, 0, 0.125f, 0.375f, 0.375f, 0.125f, 0, 0, 0, 1}));
    EXPECT_EQ(f(kOut + 48), 0.0f);  // three steps only
}

TEST_F(CurveTest, SplineWeightsClampT) {
    put(ObjectMathData::spline_outer_first, 1.0f / 6.0f);
    put(ObjectMathData::spline_inner, 2.0f / 3.0f);
    put(ObjectMathData::spline_outer_last, 1.0f / 6.0f);
    caller.call(func_800667D4, 0.0f, kOut);
    std::vector<float> at0 = floats(kOut, 4);
    EXPECT_EQ(at0, (std::vector<float>{1.0f / 6.0f, 2.0f / 3.0f, 0.5f - 1.0f + 2.0f / 3.0f, 0.0f}));
    caller.call(func_800667D4, -3.0f, kOut);
    EXPECT_EQ(floats(kOut, 4), at0);
    caller.call(func_800667D4, 7.0f, kOut);
    std::vector<float> at1 = floats(kOut, 4);
    EXPECT_FLOAT_EQ(at1[0], 0.0f);
    EXPECT_FLOAT_EQ(at1[1], 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(at1[2], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(at1[3], 1.0f / 6.0f);
    caller.call(func_800667D4, 0.3f, kOut);
    std::vector<float> mid = floats(kOut, 4);
    EXPECT_FLOAT_EQ(mid[0] + mid[1] + mid[2] + mid[3], 1.0f);
    // The table form: t = i / count.
    caller.call(func_800664B0, kOut + 0x100, 4);
    EXPECT_EQ(floats(kOut + 0x100, 4), at0);
    caller.call(func_800667D4, 0.75f, kOut);
    EXPECT_EQ(floats(kOut + 0x130, 4), floats(kOut, 4));
}

TEST_F(CurveTest, WeightedSumsOfPointsAndAngleKeys) {
    uint32_t w = 0x80201000, p = 0x80201100;
    for (int i = 0; i < 4; i++) setf(w + 4 * i, 0.25f);
    float xy[8] = {0, 0, 4, 0, 4, 8, 0, 8};
    for (int i = 0; i < 8; i++) setf(p + 4 * i, xy[i]);
    for (zadove_func_ptr fn : {func_800669C0, func_80066A4C}) {
        caller.call(fn, w, p, p + 8, p + 16, p + 24, kOut);
        EXPECT_EQ(f(kOut), 2.0f);
        EXPECT_EQ(f(kOutY), 4.0f);
    }
    // Keys across the +-180 seam: 170, -170, 170, -170 are 170, 190, 170, 190.
    float keys[4] = {170, -170, 170, -170};
    for (int i = 0; i < 4; i++) setf(p + 4 * i, keys[i]);
    caller.call(func_8006692C, w, p, p + 4, p + 8, p + 12, kOut);
    EXPECT_EQ(f(kOut), 180.0f);
    EXPECT_EQ(f(p + 4), -170.0f);  // the caller's keys stay
}

TEST_F(CurveTest, RowTransformRoundsHalfAwayFromZero) {
    setf(kOut, 2.5f);
    setf(kOut + 4, 0.0f);
    setf(kOut + 8, 1.0f);
    uint32_t rows = 0x80201000;
    int16_t m[9] = {1, 0, 0, -1, 0, 0, 0, 7, -2};
    for (int i = 0; i < 9; i++) mem().write<int16_t>(rows + 2 * i, m[i]);
    caller.call(func_8006671C, kOut, rows, 0x80202000u);
    EXPECT_EQ(mem().read<int16_t>(0x80202000), 3);
    EXPECT_EQ(mem().read<int16_t>(0x80202002), -3);
    EXPECT_EQ(mem().read<int16_t>(0x80202004), -2);
    caller.call(func_80066D08, kOut, rows, 0x80203000u);
    EXPECT_EQ(mem().read<int16_t>(0x80203000), 3);
    EXPECT_EQ(mem().read<int16_t>(0x80203004), -3);
    EXPECT_EQ(mem().read<int16_t>(0x80203008), -2);
}

using MatrixTest = MathTest;

constexpr uint32_t kM = 0x80204000;

TEST_F(MatrixTest, TranslationMatrixPieces) {
    for (int i = 0; i < 16; i++) setf(kM + 4 * i, 9.0f);
    caller.call(func_80066468, kM, bits(1.0f), bits(2.0f), bits(3.0f));
    float expect[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; i++) EXPECT_EQ(f(kM + 4 * i), expect[i]) << i;
    for (int i = 0; i < 16; i++) setf(kM + 4 * i, 9.0f);
    caller.call(func_800663F4, kM);
    EXPECT_EQ(f(kM + 0x0C), 9.0f);  // only the 3x3
    EXPECT_EQ(f(kM + 0x14), 1.0f);
    EXPECT_EQ(f(kM + 0x30), 9.0f);
}

TEST_F(MatrixTest, RowRotationByNinetyDegreesSwapsWithOneSign) {
    float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; i++) setf(kM + 4 * i, id[i]);
    caller.call(func_800662B8, kM, bits(90.0f), 0, 1);
    float expect[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; i++) EXPECT_EQ(f(kM + 4 * i), expect[i]) << i;
    // Exactly 0 degrees leaves even a NaN matrix untouched.
    setf(kM, std::nanf(""));
    MemoryWatch watch;
    caller.call(func_800662B8, kM, bits(0.0f), 0, 1);
    watch.allow(0x807F0000, 0xFFF0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

// The Mtx builders drive the matrix library: record the calls in order.
class MtxBuilderTest : public MathTest {
protected:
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
                const int floats = s == "t" ? 3 : s == "s" ? 2 : 1;
                for (int i = 1; i <= floats; i++) {
                    uint32_t w = static_cast<uint32_t>(zadove_reg(ctx, 4 + i));
                    s += " " + std::to_string(zadove_bits_to_float(w));
                }
                log.push_back(s);
                EXPECT_EQ(static_cast<uint32_t>(ctx->r4), kM);
            };
        };
        // The library's rotations about x, y and z, translation and scale,
        // in place of the real ones: the order of the calls is the result.
        replace<func_8007FF58>("x").does(rec("x"));
        replace<func_8007FF0C>("y").does(rec("y"));
        replace<func_8007FEC8>("z").does(rec("z"));
        replace<func_8007FFF0>("t").does(rec("t"));
        replace<func_8007FE74>("s").does(rec("s"));
    }
    std::vector<std::string> log;
};

TEST_F(MtxBuilderTest, EulerThenTranslationWithDepthNegated) {
    caller.call(func_80065F30, kM, bits(1.0f), bits(1.0f), bits(1.0f), bits(5.0f), bits(6.0f), bits(7.0f));
    EXPECT_EQ(log, (std::vector<std::string>{"x 2.000000", "y 3.000000", "z 4.000000", "t 5.000000 6.000000 -7.000000"}));
}

TEST_F(MtxBuilderTest, PlacementMirrorThenScale) {
    caller.call(func_80065FD0, kM, bits(1.0f), bits(2.0f), bits(3.0f), 1, 0, bits(0.5f), bits(2.0f));
    EXPECT_EQ(log, (std::vector<std::string>{"t 1.000000 2.000000 3.000000", "s -1.000000 1.000000",
                                             "s 0.500000 2.000000"}));
}

TEST_F(MtxBuilderTest, PoseBuildersOrder) {
    uint32_t pos = 0x80205000, mirror = 0x80205100, angles = 0x80205200, scales = 0x80205300, offset = 0x80205400;
    for (int i = 0; i < 3; i++) setf(pos + 4 * i, float(i + 1));
    mem().write<uint8_t>(mirror + 1, 1);
    for (int i = 0; i < 3; i++) setf(angles + 4 * i, 1.0f);
    setf(scales, 3.0f);
    setf(scales + 4, 4.0f);
    for (int i = 0; i < 3; i++) setf(offset + 4 * i, -1.0f);
    caller.call(func_8006607C, kM, pos, mirror, angles, scales);
    EXPECT_EQ(log, (std::vector<std::string>{"t 1.000000 2.000000 3.000000", "s 1.000000 -1.000000", "x 5.000000",
                                             "y 6.000000", "z 7.000000", "s 3.000000 4.000000"}));
    log.clear();
    caller.call(func_80066190, kM, pos, mirror, angles, scales, offset);
    EXPECT_EQ(log, (std::vector<std::string>{"t 1.000000 2.000000 3.000000", "s 1.000000 -1.000000", "x 8.000000",
                                             "y 9.000000", "z 10.000000", "s 3.000000 4.000000",
                                             "t -1.000000 -1.000000 -1.000000"}));
}

}  // namespace
}  // namespace object_utilities_test
