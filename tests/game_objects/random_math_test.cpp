// The random generators, rounding, and the angle, sine and arctangent helpers.
#include <limits>

#include "math_fixture.h"

namespace object_utilities_test {
namespace {

// From seed 0 the first draw leaves the state 12345 and returns 0. That fits a result taken from
// the bits above the low 16, as 12345 is less than 65536.
TEST_F(MathTest, FirstGeneratorSequenceFromASeed) {
    caller.call(random_seed_set, 0);
    std::vector<uint32_t> got;
    for (int i = 0; i < 4; i++) got.push_back(static_cast<uint32_t>(caller.call(random_next)));
    EXPECT_EQ(got, (std::vector<uint32_t>{0, 21468, 9988, 22117}));
    // Seeding with the state after the first draw continues the sequence.
    caller.call(random_seed_set, 12345);
    EXPECT_EQ(caller.call(random_next), 21468u);
    // The second generator is separate.
    EXPECT_EQ(get(game::RandomState::second), 0u);
}

TEST_F(MathTest, SecondGeneratorGivesUnitDoubles) {
    caller.call(random_unit_seed_set, 0);
    // The numerators fit one 32-bit step, state * 1566083941 + 1, with overflow dropped. Seed 0
    // gives 1; seed 7 gives 10962587588, less 2 * 2^32, which is 2372652996.
    EXPECT_EQ(caller.call_d(random_unit_next), 1.0 / 4294967296.0);
    caller.call(random_unit_seed_set, 0xFFFFFFFFu);
    EXPECT_EQ(caller.call_d(random_unit_next), 2728883356.0 / 4294967296.0);
    caller.call(random_unit_seed_set, 7);
    double v = caller.call_d(random_unit_next);
    EXPECT_EQ(v, 2372652996.0 / 4294967296.0);
    // The numerator stays below 2^32 and a double holds it exactly, so the quotient cannot round
    // up to 1.
    EXPECT_LT(v, 1.0);
}

TEST_F(MathTest, RoundingAndAbsoluteValues) {
    struct Case {
        float in;
        int32_t rounded;
    };
    for (Case c : {Case{-2.5f, -3}, Case{2.49f, 2}, Case{0.0f, 0}, Case{2.5f, 3}, Case{-0.4f, 0}, Case{-0.0f, 0}}) {
        EXPECT_EQ(static_cast<int32_t>(caller.call(float_round_half_away, c.in)), c.rounded) << c.in;
    }
    // The biased form with the game's own biases.
    put(ObjectMathData::round_bias_positive, 0.25f);
    put(ObjectMathData::round_bias_negative, 0.75f);
    EXPECT_EQ(static_cast<int32_t>(caller.call(float_round_biased, 1.7f)), 1);
    EXPECT_EQ(static_cast<int32_t>(caller.call(float_round_biased, 1.8f)), 2);
    EXPECT_EQ(static_cast<int32_t>(caller.call(float_round_biased, -1.3f)), -2);
    EXPECT_EQ(static_cast<int32_t>(caller.call(int_absolute, -7)), 7);
    // The lowest 32-bit integer has no positive counterpart, so it comes back unchanged and still
    // negative.
    EXPECT_EQ(static_cast<int32_t>(caller.call(int_absolute, 0x80000000u)), INT32_MIN);
    // Compared as bits because -0.0f == 0.0f is true; the sign bit itself must be cleared.
    EXPECT_EQ(bits(caller.call_f(float_absolute, -0.0f)), 0u);
    EXPECT_EQ(caller.call_f(float_absolute, -3.5f), 3.5f);
}

TEST_F(MathTest, ThousandthsSumsLimitsAndRepeatedSquares) {
    EXPECT_EQ(static_cast<int32_t>(caller.call(float_to_thousandths, 1.2345f)), 1234);
    EXPECT_EQ(static_cast<int32_t>(caller.call(float_to_thousandths, -1.2345f)), -1234);
    // Each term is cut to whole thousandths before the addition: 1000 + 2000 = 3000 gives 3.0,
    // where a plain sum would be 3.0014.
    EXPECT_FLOAT_EQ(caller.call_f(float_sum_thousandths, 1.0005f, 2.0009f), 3.0f);
    EXPECT_FLOAT_EQ(caller.call_f(float_sum_thousandths, 0.25f, -1.125f), -0.875f);
    EXPECT_EQ(caller.call_f(float_sum_capped, 2.0f, 3.0f, bits(4.0f)), 4.0f);
    EXPECT_EQ(caller.call_f(float_sum_capped, 2.0f, 1.0f, bits(4.0f)), 3.0f);
    // Counts 0 and 1 both return the input. A count of n above that squares n - 1 times: 3, then
    // 9, then 81.
    EXPECT_EQ(caller.call_f(float_square_repeated, 3.0f, 0), 3.0f);
    EXPECT_EQ(caller.call_f(float_square_repeated, 3.0f, 1), 3.0f);
    EXPECT_EQ(caller.call_f(float_square_repeated, 3.0f, 2), 9.0f);
    EXPECT_EQ(caller.call_f(float_square_repeated, 3.0f, 3), 81.0f);
}

TEST_F(MathTest, AngleWrapIntoHalfOpenRange) {
    struct Case {
        float in, out;
    };
    // The range includes -180 but not 180, so 180 itself moves down a turn. 540 - 360 = 180 ends
    // at -180 for the same reason.
    for (Case c :
         {Case{180, -180}, Case{-180, -180}, Case{540, -180}, Case{-181, 179}, Case{179.5f, 179.5f}, Case{720, 0}}) {
        EXPECT_EQ(caller.call_f(angle_wrap, c.in), c.out) << c.in;
    }
}

TEST_F(MathTest, SineAndCosineUseTheTableEntryOfTheWrappedAngle) {
    // Makes the table values tell which entry was read, so the expected numbers below stand for
    // indices, not for real sines.
    index_table();
    struct Case {
        float deg;
        float sine;  // table entry + 1, negated in the lower half-turn
    };
    // An entry covers 360 / 4096, about 0.088 degrees, so 0.05 still reads entry 0. The table
    // holds a quarter turn and is read backwards in the second quarter: 90 degrees reads entry
    // 1023, giving 1024.
    for (Case c : {Case{0, 1}, Case{-720, 1}, Case{360, 1}, Case{90, 1024}, Case{270, -1024}, Case{45.001f, 513},
                   Case{450, 1024}, Case{0.05f, 1}}) {
        EXPECT_EQ(caller.call_f(angle_sine, c.deg), c.sine) << c.deg;
    }
    EXPECT_EQ(caller.call_f(angle_cosine, 0.0f), 1024.0f);  // coss(0) = sins(0x4000)
    EXPECT_EQ(caller.call_f(angle_cosine, 90.0f), -1.0f);   // sins(0x8000) = -table[0]
}

TEST_F(MathTest, SineAndCosineWrapEveryFiniteAngleTurnByTurn) {
    index_table();
    // The wrap steps a turn at a time in single precision: past 2^26 each
    // step rounds, and the results keep those roundings.
    struct Case {
        float deg, sine, cosine;
    };
    // For 1234.5678 three turns come off, leaving 154.5678 degrees, or 28138 binary units and step
    // 1758. That is 734 into the second quarter, so the sine reads entry 1023 - 734 = 289, giving
    // 290. The cosine is a quarter further on and reads entry 734 negated, giving -735.
    for (Case c : {Case{1e-30f, 1, 1024}, Case{-1e-30f, 1, 1024}, Case{-0.0f, 1, 1024}, Case{359.99997f, -1, 1024},
                   Case{360.00003f, 1, 1024}, Case{-359.99997f, 1, 1024}, Case{1234.5678f, 290, -735},
                   Case{-98765.43f, -621, -404}, Case{16777216.0f, 501, -524}, Case{33554436.0f, -956, 69},
                   Case{67108864.0f, -46, -979}, Case{67108872.0f, -137, -888}, Case{1e8f, -911, 114},
                   Case{-1e8f, 911, 114}, Case{123456792.0f, -137, -888}, Case{1.5e9f, -729, 296},
                   Case{-2.5e9f, 729, 296}, Case{4.0e9f, -729, 296}, Case{-7999996928.0f, 729, 296}}) {
        EXPECT_EQ(caller.call_f(angle_sine, c.deg), c.sine) << c.deg;
        EXPECT_EQ(caller.call_f(angle_cosine, c.deg), c.cosine) << c.deg;
    }
}

TEST_F(MathTest, AnglesATurnCannotMoveReadAsAWholeTurn) {
    index_table();
    // These reference values are read through the same table, so the checks below hold whatever a
    // whole turn reads.
    const float turn_sine = caller.call_f(angle_sine, 360.0f), turn_cosine = caller.call_f(angle_cosine, 360.0f);
    // Past 2^33 a turn is less than half a unit of the angle.
    for (float deg : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN(), 1e10f, -1e30f, std::numeric_limits<float>::max()}) {
        EXPECT_EQ(caller.call_f(angle_sine, deg), turn_sine) << deg;
        EXPECT_EQ(caller.call_f(angle_cosine, deg), turn_cosine) << deg;
    }
}

TEST_F(MathTest, ArctangentByOctants) {
    struct Case {
        float x, y;
        uint32_t angle;
    };
    // A whole turn is 0x10000, so an octant is 0x2000. The zero vector has no direction and gives
    // 0.
    for (Case c : {Case{1, 0, 0}, Case{1, 1, 0x2000}, Case{0, 1, 0x4000}, Case{-1, 1, 0x6000}, Case{-1, 0, 0x8000},
                   Case{-1, -1, 0xA000}, Case{0, -1, 0xC000}, Case{1, -1, 0xE000}, Case{0, 0, 0}}) {
        EXPECT_EQ(caller.call(vector_binary_angle, c.x, c.y), c.angle) << c.x << "," << c.y;
    }
    EXPECT_EQ(caller.call_f(vector_angle_degrees, 1.0f, 1.0f), 45.0f);
    EXPECT_EQ(caller.call_f(vector_angle_degrees, -1.0f, 0.0f), 180.0f);
    // Index rule: (int)(q * 1024 + 0.5), entry 0 out of range or for a zero
    // denominator.
    put(ObjectMathData::atan_table[0], 0x1234);
    EXPECT_EQ(caller.call(atan_table_lookup, 1.0f, 0.0f), 0x1234u);
    EXPECT_EQ(caller.call(atan_table_lookup, 2.0f, 1.0f), 0x1234u);
    EXPECT_EQ(caller.call(atan_table_lookup, -1.0f, 1.0f), 0x1234u);
    EXPECT_EQ(caller.call(atan_table_lookup, 1.0f, 1.0f), get(ObjectMathData::atan_table[1024]));
    // The rounding at work: 1 / 2048 * 1024 + 0.5 is exactly 1, the smallest quotient that leaves
    // entry 0.
    EXPECT_EQ(caller.call(atan_table_lookup, 1.0f, 2048.0f), get(ObjectMathData::atan_table[1]));
}

TEST_F(MathTest, KeysMadeContinuousForInterpolation) {
    struct Case {
        float key, prev, moved;
    };
    // The second key moves by a whole turn when the two are more than 180 degrees apart: from 170
    // to -170 becomes 170 to 190, a change of 20. At exactly 180 apart, as with 90 and -90, it
    // stays.
    for (Case c : {Case{170, -170, 190}, Case{-170, 170, -190}, Case{10, 20, 20}, Case{90, -90, -90}}) {
        setf(0x80200000, c.key);
        setf(0x80200004, c.prev);
        caller.call(angle_key_make_continuous, 0x80200000u, 0x80200004u);
        EXPECT_EQ(f(0x80200004), c.moved) << c.key << " " << c.prev;
        EXPECT_EQ(f(0x80200000), c.key);
    }
}

TEST_F(MathTest, AngleStepsTheShortWay) {
    put(ObjectMathData::step_threshold, 0.0f);
    struct Case {
        float angle, target, step, out;
    };
    // 350 to 10 is shorter through zero: 350 + 15 = 365 wraps to 5. A step that would pass the
    // target lands on it, as 10 + 15 does for 20, and 345 + 15 comes out as 0, not 360.
    for (Case c : {Case{350, 10, 15, 5}, Case{10, 350, 15, 355}, Case{10, 20, 15, 20}, Case{20, 10, 15, 10},
                   Case{100, 50, 15, 85}, Case{50, 100, 15, 65}, Case{345, 10, 15, 0}, Case{30, 30, 5, 30}}) {
        setf(0x80200000, c.angle);
        caller.call(angle_step_toward, 0x80200000u, bits(c.target), bits(c.step));
        EXPECT_EQ(f(0x80200000), c.out) << c.angle << " -> " << c.target;
    }
}

TEST_F(MathTest, PointsOnCirclesAndEllipses) {
    // Centre (1, 2) and radius 3: the cosine goes to the first output and the sine to the second,
    // so 90 degrees gives (1, 2 + 3).
    caller.call(circle_point, 0x80200000u, 0x80200004u, bits(1.0f), bits(2.0f), bits(3.0f), bits(90.0f));
    EXPECT_EQ(f(0x80200000), 1.0f);
    EXPECT_EQ(f(0x80200004), 5.0f);
    caller.call(ellipse_point, 0x80200000u, 0x80200004u, bits(1.0f), bits(2.0f), bits(3.0f), bits(4.0f), bits(0.0f));
    EXPECT_EQ(f(0x80200000), 4.0f);
    EXPECT_EQ(f(0x80200004), 2.0f);
    // The ellipse has radius 3 across and 4 along the second axis; at 270 degrees the sine is -1,
    // so the point is (1, 2 - 4).
    caller.call(ellipse_point, 0x80200000u, 0x80200004u, bits(1.0f), bits(2.0f), bits(3.0f), bits(4.0f), bits(270.0f));
    EXPECT_EQ(f(0x80200000), 1.0f);
    EXPECT_EQ(f(0x80200004), -2.0f);
}

}  // namespace
}  // namespace object_utilities_test
