// Game data that the maths routines read, placed by the tests: the
// console's quarter-wave sine table, the degree conversions and the
// arctangent table.
#pragma once

#include "utilities_fixture.h"

namespace object_utilities_test {

class MathTest : public ObjUtilTest {
protected:
    MathTest() {
        // A true quarter wave at 1.0 = 0x4000, so results are exact binary
        // fractions: sin 90 = 1, cos 90 = 0.
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_atan_table(mem());
    }
    // Replaces the sine table by entry i = i + 1 and unit scales, so that a
    // result names the table entry it came from.
    void index_table() {
        for (int i = 0; i < 1024; i++)
            mem().write<int16_t>(zadove::test::game_data::kSineTable + 2 * i, static_cast<int16_t>(i + 1));
        put(ObjectMathData::sin_scale, 1.0f);
        put(ObjectMathData::cos_scale, 1.0f);
    }
};

}  // namespace object_utilities_test
