/*
 * Checks rectangle and matrix arithmetic on values small enough to work by hand. Rectangle
 * coordinates count quarter pixels, and matrix elements join a signed integer half with a 16-bit
 * fraction.
 */
#include <gtest/gtest.h>

#include "orva_math.h"

namespace {

using Orva::FixedMatrix;
using Orva::FixedRect;

TEST(FixedRectTest, NullRectangleIsEmptyAndMergesToTheOther) {
    FixedRect r;
    EXPECT_TRUE(r.isNull());
    EXPECT_TRUE(r.isEmpty());
    EXPECT_TRUE(r.intersection(FixedRect(0, 0, 10, 10)).isNull());
    r.merge(FixedRect(4, 8, 12, 16));
    EXPECT_EQ(r.ulx, 4);
    EXPECT_EQ(r.uly, 8);
    EXPECT_EQ(r.lrx, 12);
    EXPECT_EQ(r.lry, 16);
}

TEST(FixedRectTest, ZeroWidthIsEmptyButNotNullAndContainsItsLine) {
    const FixedRect line(8, 0, 8, 20);
    EXPECT_TRUE(line.isEmpty());
    EXPECT_FALSE(line.isNull());
    EXPECT_TRUE(line.contains(8, 10));
    EXPECT_FALSE(FixedRect().contains(0, 0));
}

TEST(FixedRectTest, EdgesInWholePixelsRoundAsAsked) {
    // 5 quarters are 1.25 pixels, which gives 2 rounded up and 1 rounded down.
    EXPECT_EQ(FixedRect(5, 0, 0, 0).left(true), 2u);
    EXPECT_EQ(FixedRect(5, 0, 0, 0).left(false), 1u);
    EXPECT_EQ(int32_t(FixedRect(-1, 0, 0, 0).left(false)), -1);
}

TEST(FixedRectTest, ScaledCoversEveryTouchedPixel) {
    // Scaling gives 2 to 14 quarters, or 0.5 to 3.5 pixels; widened to whole pixels that is 0 to
    // 4, stored as 0 to 16.
    const FixedRect s = FixedRect(1, 1, 7, 7).scaled(2.0f, 2.0f);
    EXPECT_EQ(s.ulx, 0);
    EXPECT_EQ(s.uly, 0);
    EXPECT_EQ(s.lrx, 16);
    EXPECT_EQ(s.lry, 16);
}

TEST(FixedMatrixTest, ElementsReadInHostWordOrder) {
    FixedMatrix m{};
    // Row 0 column 0 is slot 1 of each half in host order.
    m.integer[0][1] = -1;
    // The fraction is added even to a negative integer: -1 + 0x8000 / 65536 = -0.5.
    m.fraction[0][1] = 0x8000;
    EXPECT_FLOAT_EQ(m.toFloat(0, 0), -0.5f);
    EXPECT_FLOAT_EQ(m.toMatrix4x4()[0][0], -0.5f);
}

TEST(FixedMatrixTest, PartialWritesKeepTheOtherHalf) {
    hlslpp::float4x4 m;
    m[1][2] = 1.25f;
    FixedMatrix::modifyMatrix4x4Integer(m, 1, 2, 3);
    EXPECT_FLOAT_EQ(m[1][2], 3.25f);
    m[1][2] = 1.25f;
    FixedMatrix::modifyMatrix4x4Fraction(m, 1, 2, 0x8000);
    EXPECT_FLOAT_EQ(m[1][2], 1.5f);
}

}  // namespace
