// Game data that the maths routines read, placed by the tests: the
// console's quarter-wave sine table and the degree conversions.
#pragma once

#include <cmath>

#include "utilities_fixture.h"

namespace objutil_test {

constexpr uint32_t kSineTable = 0x800AA3B0;
constexpr uint32_t kAtanTable = 0x800A65D0;

class MathTest : public ObjUtilTest {
protected:
    void SetUp() override {
        // A true quarter wave at 1.0 = 0x4000, so results are exact binary
        // fractions: sin 90 = 1, cos 90 = 0.
        for (int i = 0; i < 1024; i++)
            mem().write<int16_t>(kSineTable + 2 * i,
                                 static_cast<int16_t>(std::lround(16384.0 * std::sin((i * 16.0 / 65536.0) * 2 * M_PI))));
        setf(0x800B0F04, 65536.0f / 360.0f);
        setf(0x800B0F0C, 65536.0f / 360.0f);
        setf(0x800B0F08, 1.0f / 16384.0f);
        setf(0x800B0F10, 1.0f / 16384.0f);
        // Arctangent table: entry i is atan(i / 1024) in 16-bit units.
        for (int i = 0; i <= 1024; i++)
            mem().write<uint16_t>(kAtanTable + 2 * i,
                                  static_cast<uint16_t>(std::lround(std::atan(i / 1024.0) / (2 * M_PI) * 65536.0)));
    }
    // Replaces the sine table by entry i = i + 1 and unit scales, so that a
    // result names the table entry it came from.
    void index_table() {
        for (int i = 0; i < 1024; i++) mem().write<int16_t>(kSineTable + 2 * i, static_cast<int16_t>(i + 1));
        setf(0x800B0F08, 1.0f);
        setf(0x800B0F10, 1.0f);
    }
};

}  // namespace objutil_test
