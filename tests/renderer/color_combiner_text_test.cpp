/*
 * Checks the text that ColorCombiner gives for its colour and alpha equations, and the names of
 * the inputs in them. Small builders shift four field values into the words L and H for either
 * cycle, a mask then sets the bits around them, and the result is compared with a literal equation
 * of the form (a - b) * c + d. Each table of equations runs through both cycles, so one expected
 * text checks two bit layouts. The last test bypasses the bit fields and names input values
 * directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "orva_color_combiner_text.h"

namespace {

using interop::ColorCombiner;

// Places each slot's field value in its bits of L and H, as the set-combine
// command lays them out.
struct Fields {
    // Unsigned and 32 bits wide, so that a shift such as 15 << 28 stays defined. The builders
    // don't mask, so a value too wide for its slot would spill into a neighbouring field.
    uint32_t a, b, c, d;
};

ColorCombiner colorFields(uint8_t cycle, Fields f) {
    ColorCombiner cc;
    if (cycle == 0) {
        // For the fields {1, 15, 4, 7} this gives L = 0x00120000 and H = 0xF0038000.
        cc.L = (f.a << 20) | (f.c << 15);
        cc.H = (f.b << 28) | (f.d << 15);
    } else {
        cc.L = (f.a << 5) | f.c;
        cc.H = (f.b << 24) | (f.d << 6);
    }
    return cc;
}

ColorCombiner alphaFields(uint8_t cycle, Fields f) {
    ColorCombiner cc;
    if (cycle == 0) {
        cc.L = (f.a << 12) | (f.c << 9);
        cc.H = (f.b << 12) | (f.d << 9);
    } else {
        // The second cycle's alpha fields all lie in H, so L stays as constructed.
        cc.H = (f.a << 21) | (f.b << 3) | (f.c << 18) | f.d;
    }
    return cc;
}

// The largest value of each slot, which makes the builders return masks of the bits an equation
// owns: colour slots are 4, 4, 5 and 3 bits wide, alpha slots 3 bits each.
constexpr Fields kAllColor = {15, 15, 31, 7}, kAllAlpha = {7, 7, 7, 7};

// Every bit outside the equation's own fields set, so that a field read from
// the wrong place or at the wrong width shows.
ColorCombiner withOtherBitsSet(ColorCombiner cc, ColorCombiner ownFields) {
    // For the first cycle's colour the mask in L is 0x00FF8000, so 0xFF007FFF is set around the
    // fields.
    cc.L |= ~ownFields.L;
    cc.H |= ~ownFields.H;
    return cc;
}

TEST(ColorCombinerTextTest, ColourEquationsNameEveryInputWithItsField) {
    struct Case {
        Fields fields;
        const char* text;
    };
    // The number in brackets is the raw field, and the same number can mean different inputs by
    // slot: 6 is C_ONE in a and d, C_KEY_CENTER in b and C_KEY_SCALE in c.
    const Case cases[] = {
        {{1, 15, 4, 7}, "(C_TEXEL0(1) - C_ZERO(15)) * C_SHADE(4) + C_ZERO(7)"},
        {{0, 0, 0, 0}, "(C_COMBINED(0) - C_COMBINED(0)) * C_COMBINED(0) + C_COMBINED(0)"},
        {{5, 5, 5, 5}, "(C_ENVIRONMENT(5) - C_ENVIRONMENT(5)) * C_ENVIRONMENT(5) + C_ENVIRONMENT(5)"},
        {{6, 6, 6, 6}, "(C_ONE(6) - C_KEY_CENTER(6)) * C_KEY_SCALE(6) + C_ONE(6)"},
        {{7, 7, 7, 7}, "(C_NOISE(7) - C_K4(7)) * C_COMBINED_ALPHA(7) + C_ZERO(7)"},
        {{8, 8, 8, 3}, "(C_ZERO(8) - C_ZERO(8)) * C_TEXEL0_ALPHA(8) + C_PRIMITIVE(3)"},
        {{12, 14, 14, 2}, "(C_ZERO(12) - C_ZERO(14)) * C_PRIM_LOD_FRAC(14) + C_TEXEL1(2)"},
        {{15, 15, 15, 1}, "(C_ZERO(15) - C_ZERO(15)) * C_K5(15) + C_TEXEL0(1)"},
        {{3, 4, 16, 4}, "(C_PRIMITIVE(3) - C_SHADE(4)) * C_ZERO(16) + C_SHADE(4)"},
        {{2, 1, 31, 0}, "(C_TEXEL1(2) - C_TEXEL0(1)) * C_ZERO(31) + C_COMBINED(0)"},
        {{4, 3, 10, 5}, "(C_SHADE(4) - C_PRIMITIVE(3)) * C_PRIMITIVE_ALPHA(10) + C_ENVIRONMENT(5)"},
        {{9, 10, 12, 6}, "(C_ZERO(9) - C_ZERO(10)) * C_ENV_ALPHA(12) + C_ONE(6)"},
        {{13, 11, 13, 6}, "(C_ZERO(13) - C_ZERO(11)) * C_LOD_FRACTION(13) + C_ONE(6)"},
    };
    for (const Case& c : cases) {
        for (uint8_t cycle : {0, 1}) {
            const ColorCombiner cc = withOtherBitsSet(colorFields(cycle, c.fields), colorFields(cycle, kAllColor));
            EXPECT_EQ(cc.cycleColorText(cycle), c.text) << "cycle " << int(cycle);
        }
    }
}

TEST(ColorCombinerTextTest, AlphaEquationsNameEveryInputWithItsField) {
    struct Case {
        Fields fields;
        const char* text;
    };
    // Slot c differs from the others at 0 and 6, where it names the two LOD fractions instead of
    // A_COMBINED and A_ONE.
    const Case cases[] = {
        {{0, 0, 0, 0}, "(A_COMBINED(0) - A_COMBINED(0)) * A_LOD_FRACTION(0) + A_COMBINED(0)"},
        {{1, 2, 3, 4}, "(A_TEXEL0(1) - A_TEXEL1(2)) * A_PRIMITIVE(3) + A_SHADE(4)"},
        {{5, 5, 5, 5}, "(A_ENVIRONMENT(5) - A_ENVIRONMENT(5)) * A_ENVIRONMENT(5) + A_ENVIRONMENT(5)"},
        {{6, 6, 6, 6}, "(A_ONE(6) - A_ONE(6)) * A_PRIM_LOD_FRAC(6) + A_ONE(6)"},
        {{7, 7, 7, 7}, "(A_ZERO(7) - A_ZERO(7)) * A_ZERO(7) + A_ZERO(7)"},
        {{4, 3, 1, 0}, "(A_SHADE(4) - A_PRIMITIVE(3)) * A_TEXEL0(1) + A_COMBINED(0)"},
    };
    for (const Case& c : cases) {
        for (uint8_t cycle : {0, 1}) {
            const ColorCombiner cc = withOtherBitsSet(alphaFields(cycle, c.fields), alphaFields(cycle, kAllAlpha));
            EXPECT_EQ(cc.cycleAlphaText(cycle), c.text) << "cycle " << int(cycle);
        }
    }
}

TEST(ColorCombinerTextTest, EveryCycleNumberButZeroReadsTheSecondCycle) {
    ColorCombiner cc = colorFields(0, {1, 2, 3, 4});
    const ColorCombiner second = colorFields(1, {5, 6, 7, 0});
    // The cycles' fields don't overlap, so they can be merged by OR. The added alpha a fields, 2
    // in the first cycle and 3 in the second, make the two alpha texts differ, so reading the
    // wrong cycle shows.
    cc.L |= second.L | (2u << 12);
    cc.H |= second.H | (3u << 21);
    for (uint8_t cycle : {1, 2, 255}) {
        EXPECT_EQ(cc.cycleColorText(cycle), cc.cycleColorText(1)) << int(cycle);
        EXPECT_EQ(cc.cycleAlphaText(cycle), cc.cycleAlphaText(1)) << int(cycle);
    }
    EXPECT_EQ(cc.cycleColorText(1), "(C_ENVIRONMENT(5) - C_KEY_CENTER(6)) * C_COMBINED_ALPHA(7) + C_COMBINED(0)");
    EXPECT_EQ(cc.cycleColorText(0), "(C_TEXEL0(1) - C_TEXEL1(2)) * C_PRIMITIVE(3) + C_SHADE(4)");
}

TEST(ColorCombinerTextTest, InputsAreNamedByTheirValue) {
    const char* colors[] = {
        "C_COMBINED",    "C_TEXEL0",    "C_TEXEL1",         "C_PRIMITIVE",     "C_SHADE",        "C_ENVIRONMENT",
        "C_KEY_CENTER",  "C_KEY_SCALE", "C_COMBINED_ALPHA", "C_TEXEL0_ALPHA",  "C_TEXEL1_ALPHA", "C_PRIMITIVE_ALPHA",
        "C_SHADE_ALPHA", "C_ENV_ALPHA", "C_LOD_FRACTION",   "C_PRIM_LOD_FRAC", "C_NOISE",        "C_K4",
        "C_K5",          "C_ONE",       "C_ZERO",           "C_UNKNOWN",       "C_UNKNOWN"};
    const ColorCombiner cc;
    for (uint32_t value = 0; value < std::size(colors); value++) {
        // Index 21 is the first value past the named inputs; the last entry stands for the largest
        // 32-bit value instead of 22.
        const uint32_t input = value < 22 ? value : 0xFFFFFFFF;
        EXPECT_EQ(cc.colorInputText(ColorCombiner::ColorInput(input)), colors[value]) << value;
    }
    const char* alphas[] = {"A_COMBINED",    "A_TEXEL0",       "A_TEXEL1",        "A_PRIMITIVE", "A_SHADE",
                            "A_ENVIRONMENT", "A_LOD_FRACTION", "A_PRIM_LOD_FRAC", "A_ONE",       "A_ZERO"};
    for (uint32_t value = 0; value < std::size(alphas); value++) {
        EXPECT_EQ(cc.alphaInputText(ColorCombiner::AlphaInput(value)), alphas[value]) << value;
    }
}

}  // namespace
