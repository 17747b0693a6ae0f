#pragma once
// RDP combiner and blender words from their inputs, as the set-combine and
// set-other-mode commands carry them.

#include <cstdint>

namespace zadove::test {

// The inputs of one combiner cycle: colour a, b, c, d, alpha a, b, c, d.
struct CombinerCycle {
    uint32_t a, b, c, d, aa, ab, ac, ad;
};

// Input codes shared by most slots.
namespace cc {
constexpr uint32_t COMBINED = 0, TEXEL0 = 1, TEXEL1 = 2, PRIM = 3, SHADE = 4, ENV = 5, ONE = 6;
// Zero in each slot: colour a and b 15, colour c 31, colour d and every alpha 7.
constexpr uint32_t ZERO_AB = 15, ZERO_C = 31, ZERO = 7;
constexpr uint32_t TEXEL0_ALPHA = 8, TEXEL1_ALPHA = 9, SHADE_ALPHA = 11;
}  // namespace cc

// (a - b) * c + d with the same inputs for colour and alpha: d alone.
constexpr CombinerCycle passThrough(uint32_t d) {
    return {cc::ZERO_AB, cc::ZERO_AB, cc::ZERO_C, d, cc::ZERO, cc::ZERO, cc::ZERO, d};
}
// a * c, colour and alpha.
constexpr CombinerCycle modulate(uint32_t a, uint32_t c) {
    return {a, cc::ZERO_AB, c, cc::ZERO, a, cc::ZERO, c, cc::ZERO};
}

// Low word (the command's first, ccL) and high word (ccH) of the combiner.
struct CombinerWords {
    uint32_t low, high;
};

constexpr CombinerWords combinerWords(const CombinerCycle& c0, const CombinerCycle& c1) {
    return {(c0.a << 20) | (c0.c << 15) | (c0.aa << 12) | (c0.ac << 9) | (c1.a << 5) | c1.c,
            (c0.b << 28) | (c1.b << 24) | (c1.aa << 21) | (c1.ac << 18) | (c0.d << 15) | (c0.ab << 12) | (c0.ad << 9) |
                (c1.d << 6) | (c1.ab << 3) | c1.ad};
}

// Other-mode low word with the blender fields of both cycles.
constexpr uint32_t blenderWord(uint32_t p1, uint32_t a1, uint32_t m1, uint32_t b1, uint32_t p2, uint32_t a2,
                               uint32_t m2, uint32_t b2, uint32_t extra = 0) {
    return (p1 << 30) | (p2 << 28) | (a1 << 26) | (a2 << 24) | (m1 << 22) | (m2 << 20) | (b1 << 18) | (b2 << 16) |
           extra;
}

}  // namespace zadove::test
