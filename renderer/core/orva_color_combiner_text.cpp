/*
 * Decodes the packed mux words L and H into one line of equation text per cycle, for colour and
 * for alpha. Each line is built in the same three steps: cut the raw fields out of the words, map
 * each through its slot's own selector function to a shared input enumeration, then print the
 * input's name beside the raw number. The slot functions are separate because the same number can
 * mean different inputs in different slots. Nothing is stored or changed, so the calls can come in
 * any order.
 */
#include "orva_color_combiner_text.h"

#include <iterator>

namespace interop {

namespace {

using ColorInput = ColorCombiner::ColorInput;
using AlphaInput = ColorCombiner::AlphaInput;

// Indexed by the numeric value of ColorInput, so the order here must follow the enumeration
// exactly; a swapped pair would print wrong names without any error.
constexpr const char* ColorInputTexts[] = {
    "C_COMBINED",    "C_TEXEL0",    "C_TEXEL1",         "C_PRIMITIVE",     "C_SHADE",        "C_ENVIRONMENT",
    "C_KEY_CENTER",  "C_KEY_SCALE", "C_COMBINED_ALPHA", "C_TEXEL0_ALPHA",  "C_TEXEL1_ALPHA", "C_PRIMITIVE_ALPHA",
    "C_SHADE_ALPHA", "C_ENV_ALPHA", "C_LOD_FRACTION",   "C_PRIM_LOD_FRAC", "C_NOISE",        "C_K4",
    "C_K5",          "C_ONE",       "C_ZERO",
};

constexpr const char* AlphaInputTexts[] = {
    "A_COMBINED",    "A_TEXEL0",       "A_TEXEL1",        "A_PRIMITIVE", "A_SHADE",
    "A_ENVIRONMENT", "A_LOD_FRACTION", "A_PRIM_LOD_FRAC", "A_ONE",       "A_ZERO",
};

// The inputs each slot's field selects, as the RDP's combiner defines them.
// Values 0 to 5 name the same input in every colour slot.
ColorInput colorA(uint32_t value) {
    if (value < 6) return ColorInput(value);
    if (value == 6) return ColorInput::One;
    if (value == 7) return ColorInput::Noise;
    return ColorInput::Zero;
}

ColorInput colorB(uint32_t value) {
    if (value < 6) return ColorInput(value);
    if (value == 6) return ColorInput::KeyCenter;
    if (value == 7) return ColorInput::K4;
    return ColorInput::Zero;
}

ColorInput colorC(uint32_t value) {
    if (value < 6) return ColorInput(value);
    if (value == 6) return ColorInput::KeyScale;
    if (value == 7) return ColorInput::CombinedAlpha;
    // The colour enumeration has KeyScale at 7, which this slot selects with 6, so the values from
    // here on sit one lower than their enumerators: 13 becomes 14, LodFraction.
    if (value < 15) return ColorInput(value + 1);  // Texel0Alpha to PrimLodFrac
    if (value == 15) return ColorInput::K5;
    return ColorInput::Zero;
}

ColorInput colorD(uint32_t value) {
    if (value < 6) return ColorInput(value);
    return value == 6 ? ColorInput::One : ColorInput::Zero;
}

// Alpha slots A, B and D.
AlphaInput alphaABD(uint32_t value) {
    if (value < 6) return AlphaInput(value);
    return value == 6 ? AlphaInput::One : AlphaInput::Zero;
}

AlphaInput alphaC(uint32_t value) {
    // Must come before the cast below, which would turn 0 into Combined, an input this slot cannot
    // select.
    if (value == 0) return AlphaInput::LodFraction;
    if (value < 6) return AlphaInput(value);
    return value == 6 ? AlphaInput::PrimLodFrac : AlphaInput::Zero;
}

// The width must stay below 32, as a shift by the full word size is undefined. With L =
// 0x00300000, field(L, 20, 4) gives 3, Primitive in colour slot A.
uint32_t field(uint32_t word, uint32_t shift, uint32_t width) { return (word >> shift) & ((1u << width) - 1); }

std::string equation(const std::string& a, uint32_t av, const std::string& b, uint32_t bv, const std::string& c,
                     uint32_t cv, const std::string& d, uint32_t dv) {
    // The numbers are raw field values, not enumerators, so selections that share a name stay
    // distinct: colour A values 8 and 15 print as C_ZERO(8) and C_ZERO(15).
    return "(" + a + "(" + std::to_string(av) + ") - " + b + "(" + std::to_string(bv) + ")) * " + c + "(" +
           std::to_string(cv) + ") + " + d + "(" + std::to_string(dv) + ")";
}

}  // namespace

std::string ColorCombiner::colorInputText(ColorInput input) const {
    const auto index = uint32_t(input);
    return index < std::size(ColorInputTexts) ? ColorInputTexts[index] : "C_UNKNOWN";
}

std::string ColorCombiner::alphaInputText(AlphaInput input) const {
    const auto index = uint32_t(input);
    return index < std::size(AlphaInputTexts) ? AlphaInputTexts[index] : "A_UNKNOWN";
}

std::string ColorCombiner::cycleColorText(uint8_t cycle) const {
    const bool first = cycle == 0;
    const uint32_t a = first ? field(L, 20, 4) : field(L, 5, 4);
    const uint32_t b = first ? field(H, 28, 4) : field(H, 24, 4);
    const uint32_t c = first ? field(L, 15, 5) : field(L, 0, 5);
    const uint32_t d = first ? field(H, 15, 3) : field(H, 6, 3);
    return equation(colorInputText(colorA(a)), a, colorInputText(colorB(b)), b, colorInputText(colorC(c)), c,
                    colorInputText(colorD(d)), d);
}

std::string ColorCombiner::cycleAlphaText(uint8_t cycle) const {
    const bool first = cycle == 0;
    // Unlike the colour fields, alpha A and C change words between cycles: L for the first, H for
    // the second.
    const uint32_t a = first ? field(L, 12, 3) : field(H, 21, 3);
    const uint32_t b = first ? field(H, 12, 3) : field(H, 3, 3);
    const uint32_t c = first ? field(L, 9, 3) : field(H, 18, 3);
    const uint32_t d = first ? field(H, 9, 3) : field(H, 0, 3);
    return equation(alphaInputText(alphaABD(a)), a, alphaInputText(alphaABD(b)), b, alphaInputText(alphaC(c)), c,
                    alphaInputText(alphaABD(d)), d);
}

}  // namespace interop
