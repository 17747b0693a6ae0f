// The game's maths helpers: arc tangents, rounding wrappers, tangent and the
// matrix conversions.
#include <cmath>

#include "game/records/math_constants.h"
#include "zadove_test/game_fixture.h"

namespace {

const float kPi = 3.14159265f;

// The routines read their constants from console memory, and several have a copy of their own, so
// the same value is stored at more than one place.
class MathLibraryTest : public zadove::test::GameTest {
protected:
    void SetUp() override {
        zadove::test::place_trig_constants(mem());
        using game::MathConstants;
        put(MathConstants::half_pi_fold, kPi / 2);
        put(MathConstants::minus_half_pi_fold, -kPi / 2);
        put(MathConstants::minus_half_pi_atan2, -kPi / 2);
        put(MathConstants::half_pi_atan2, kPi / 2);
        put(MathConstants::pi_atan2_neg_y, kPi);
        put(MathConstants::pi_atan2_pos_y, kPi);
        put(MathConstants::half_pi_acos, kPi / 2);
    }
};

TEST_F(MathLibraryTest, Atan2) {
    // Covers both axes, the origin and the diagonals, where the sign of y picks the half turn:
    // (-1, -1) gives -3/4 pi, not pi/4.
    const struct {
        float y, x, want;
    } cases[] = {{1, 0, kPi / 2},
                 {-1, 0, -kPi / 2},
                 {0, 0, 0},
                 {0, -1, kPi},
                 {1, 1, kPi / 4},
                 {-1, -1, -3 * kPi / 4},
                 {1, -1, 3 * kPi / 4},
                 {3, 0.5f, std::atan2(3.0f, 0.5f)}};
    for (const auto& c : cases) {
        EXPECT_NEAR(caller.call_f(fatan2, c.y, c.x), c.want, 1e-6) << c.y << "," << c.x;
    }
    // With x at zero the result must be the stored constant itself, so the comparison is exact.
    EXPECT_EQ(caller.call_f(fatan2, 1.0f, 0.0f), kPi / 2);
    for (float x : {-20.0f, -1.5f, -0.3f, 0.0f, 0.7f, 1.0f, 4.0f, 1e6f}) {
        EXPECT_NEAR(caller.call_f(Math_FAtanContFracF, x), std::atan(x), 1e-6) << x;
    }
    for (float x : {-1.0f, -0.5f, 0.0f, 0.25f, 0.9f}) {
        EXPECT_NEAR(caller.call_f(Math_FAsinF, x), std::asin(x), 2e-6) << x;
        EXPECT_NEAR(caller.call_f(Math_FAcosF, x), std::acos(x), 2e-6) << x;
    }
    EXPECT_NEAR(caller.call_f(Math_FTanF, 0.5f), std::tan(0.5f), 1e-6);
}

TEST_F(MathLibraryTest, RoundingWrappers) {
    // Each row runs one rounding rule through four forms: float, double, and both converted to an
    // integer. The nearbyint rows send ties to the even neighbour, 2.5 to 2 and 3.5 to 4. The
    // round rows send ties upward, so -2.5 gives -2, where the standard C round would give -3.
    const struct {
        zadove_func_ptr f, d, lf, ld;
        float x;
        float want;
    } cases[] = {
        {floorf_zadove, floor_zadove, lfloorf, lfloor, -1.5f, -2},
        {floorf_zadove, floor_zadove, lfloorf, lfloor, 2.75f, 2},
        {ceilf_zadove, ceil_zadove, lceilf, lceil, -1.5f, -1},
        {ceilf_zadove, ceil_zadove, lceilf, lceil, 2.25f, 3},
        {truncf_zadove, trunc_zadove, ltruncf, ltrunc, -2.75f, -2},
        {nearbyintf_zadove, nearbyint_zadove, lnearbyintf, lnearbyint, 2.5f, 2},
        {nearbyintf_zadove, nearbyint_zadove, lnearbyintf, lnearbyint, 3.5f, 4},
        {roundf_zadove, round_zadove, lroundf_zadove, lround_zadove, -0.5f, 0},
        {roundf_zadove, round_zadove, lroundf_zadove, lround_zadove, 2.5f, 3},
        {roundf_zadove, round_zadove, lroundf_zadove, lround_zadove, -2.5f, -2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(caller.call_f(c.f, c.x), c.want) << c.x;
        EXPECT_EQ(caller.call_d(c.d, static_cast<double>(c.x)), c.want) << c.x;
        EXPECT_EQ(call_s32(c.lf, c.x), static_cast<int32_t>(c.want)) << c.x;
        EXPECT_EQ(call_s32(c.ld, static_cast<double>(c.x)), static_cast<int32_t>(c.want));
    }
    EXPECT_EQ(caller.call_f(Math_FFloorF, -1.5f), -2.0f);
    EXPECT_EQ(caller.call_f(Math_FCeilF, -1.5f), -1.0f);
    EXPECT_EQ(caller.call_f(Math_FTruncF, -1.5f), -1.0f);
    EXPECT_EQ(caller.call_f(Math_FRoundF, 2.5f), 3.0f);
    EXPECT_EQ(caller.call_f(Math_FNearbyIntF, 2.5f), 2.0f);
    EXPECT_EQ(caller.call_f(Math_FAbsF, -3.25f), 3.25f);
    EXPECT_EQ(caller.call_d(Math_FAbs, -3.25), 3.25);
    // Beyond the integer range the value is not kept, but nothing traps.
    EXPECT_NE(caller.call_f(floorf_zadove, 1e10f), 1e10f);
}

TEST_F(MathLibraryTest, MatrixConversions) {
    float v[16];
    // Every value is a whole number of 1/65536 steps and fits a float's 24-bit mantissa, so the
    // round trip below can demand exact equality. Negative values test the split into halves:
    // -8.75 is stored as integer 0xFFF7 and fraction 0x4000.
    for (int k = 0; k < 16; k++) v[k] = (k - 7) * 1.25f + 1.0f / 65536 * k;
    for (int k = 0; k < 16; k++) mem().write<float>(0x80100000 + 4 * k, v[k]);
    // The destination comes first here, whereas guMtxF2L below takes the source first.
    caller.call(MtxConv_F2L, 0x80100100u, 0x80100000u);
    // The same layout as the graphics library's Mtx.
    caller.call(guMtxF2L, 0x80100000u, 0x80100200u);
    EXPECT_EQ(mem().read_bytes(0x80100100, 64), mem().read_bytes(0x80100200, 64));
    caller.call(MtxConv_L2F, 0x80100300u, 0x80100100u);
    for (int k = 0; k < 16; k++) EXPECT_EQ(mem().read<float>(0x80100300 + 4 * k), v[k]) << k;
    // Conversion rounds: a hair below one lands on one.
    mem().write<float>(0x80100000, 0.99999994f);
    // 0.99999994 * 65536 is about 65535.996. Rounding gives 65536, which is integer 1 with
    // fraction 0; truncation would leave 0 and 0xFFFF. The fraction halves start 0x20 bytes in.
    caller.call(MtxConv_F2L, 0x80100100u, 0x80100000u);
    EXPECT_EQ(mem().read<uint16_t>(0x80100100), 1u);
    EXPECT_EQ(mem().read<uint16_t>(0x80100120), 0u);
}

}  // namespace
