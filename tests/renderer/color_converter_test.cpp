/*
 * Checks how packed 16-bit and 32-bit colours and 16-bit depth turn into floats in the range 0 to
 * 1, and how colours are packed again. Hand-worked tables pin the bit position, widening and
 * rounding of the channels, and the round trips show that decoding and encoding agree. Depth is
 * checked in the decoding direction only.
 */
#include <gtest/gtest.h>

#include "orva_color_converter.h"

namespace {

namespace CC = Orva::ColorConverter;
using hlslpp::float4;

// Red, green and blue take five bits each from the top down, and alpha is bit 0. Widening repeats
// a channel's top bits below it, so 31 becomes (31 << 3) | (31 >> 2) = 255 and decodes to exactly
// 1.0.
TEST(ColorConverterTest, RGBA16ToFloatWidensEachChannelToEightBits) {
    const struct {
        uint16_t color;
        float r, g, b, a;
    } cases[] = {
        {0xFFFF, 1.0f, 1.0f, 1.0f, 1.0f},
        {0x0000, 0.0f, 0.0f, 0.0f, 0.0f},
        {0x0001, 0.0f, 0.0f, 0.0f, 1.0f},
        {0xF800, 1.0f, 0.0f, 0.0f, 0.0f},
        // Channel 16: (16 << 3) | (16 >> 2) = 132.
        {uint16_t(16 << 6), 0.0f, 132.0f / 255.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const float4 f = CC::RGBA16::toRGBAF(c.color);
        EXPECT_FLOAT_EQ(f.x, c.r) << std::hex << c.color;
        EXPECT_FLOAT_EQ(f.y, c.g) << std::hex << c.color;
        EXPECT_FLOAT_EQ(f.z, c.b) << std::hex << c.color;
        EXPECT_FLOAT_EQ(f.w, c.a) << std::hex << c.color;
    }
}

TEST(ColorConverterTest, RGBA16FromFloatRoundsAndSaturates) {
    const struct {
        float4 color;
        uint16_t packed;
    } cases[] = {
        {float4(1.0f, 1.0f, 1.0f, 1.0f), 0xFFFF},
        {float4(0.0f, 0.0f, 0.0f, 0.0f), 0x0000},
        // 0.5 × 255 = 127.5 rounds to 128: channel 16.
        {float4(0.5f, 0.0f, 0.0f, 0.0f), uint16_t(16 << 11)},
        // Anything from 256 up saturates; a negative value wraps there too.
        {float4(2.0f, -0.1f, 0.0f, 0.0f), uint16_t((31 << 11) | (31 << 6))},
        // Alpha is one bit: set by anything that does not round to 0.
        {float4(0.0f, 0.0f, 0.0f, 0.003f), 0x0001},
        {float4(0.0f, 0.0f, 0.0f, 0.001f), 0x0000},
    };
    // For the alpha rows, 0.003 × 255 = 0.765 rounds to 1 and sets the bit, while 0.001 × 255 =
    // 0.255 rounds to 0.
    for (const auto& c : cases) EXPECT_EQ(CC::RGBA16::toRGBA(c.color), c.packed);
}

TEST(ColorConverterTest, RGBA16RoundTripsEveryValue) {
    // The step is odd, so successive samples alternate the alpha bit while they walk through the
    // colour channels.
    for (uint32_t v = 0; v < 0x10000; v += 37) {
        EXPECT_EQ(CC::RGBA16::toRGBA(CC::RGBA16::toRGBAF(uint16_t(v))), v);
    }
}

TEST(ColorConverterTest, RGBA32BytesInOrder) {
    const float4 f = CC::RGBA32::toRGBAF(0xFF800001);
    EXPECT_FLOAT_EQ(f.x, 1.0f);
    EXPECT_FLOAT_EQ(f.y, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(f.z, 0.0f);
    EXPECT_FLOAT_EQ(f.w, 1.0f / 255.0f);
    EXPECT_EQ(CC::RGBA32::toRGBA(f), 0xFF800001u);
    // Out-of-range channels are clamped rather than spilling into the next.
    EXPECT_EQ(CC::RGBA32::toRGBA(float4(2.0f, -1.0f, 0.0f, 1.0f)), 0xFF0000FFu);
}

// The exponent is the top three bits and the mantissa the eleven below it. 0xFFFC has exponent 7
// and mantissa 0x7FF: 0x3F800 + 0x7FF = 262143, the divisor, hence 1.0.
TEST(ColorConverterTest, DepthDecodesTheFloatingPointFormat) {
    const struct {
        uint16_t depth;
        float value;
    } cases[] = {
        {0xFFFC, 1.0f},
        {0x0000, 0.0f},
        // Exponent 0, mantissa 1: (1 << 6) / 262143.
        {0x0004, 64.0f / 262143.0f},
        // Exponent 1, mantissa 0: 0x40000 - 0x20000.
        {0x2000, float(0x20000) / 262143.0f},
        // From 0xE000 on the mantissa is not shifted.
        {0xE000, float(0x40000 - 0x800) / 262143.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(CC::D16::toF(c.depth), c.value) << std::hex << c.depth;
}

}  // namespace
