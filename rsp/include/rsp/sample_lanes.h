// Eight signed 16-bit samples in one SSE2 register, lane 0 first, and the
// fixed-point steps the handlers apply to them, each exactly as the scalar
// arithmetic rounds and saturates.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace RSP {

// Sign-extends lanes 0-3 or 4-7 to 32 bits.
inline __m128i widen_low(__m128i x) { return _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16); }
inline __m128i widen_high(__m128i x) { return _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16); }

// clamp16((2 * s + 0x8000) >> 16) of two halves of 32-bit sums s, as
// (s + 0x4000) >> 15, which cannot leave 32 bits for |s| < 2^31 - 2^14.
inline __m128i round_q15_and_clamp(__m128i low, __m128i high) {
    const __m128i half = _mm_set1_epi32(0x4000);
    return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(low, half), 15), _mm_srai_epi32(_mm_add_epi32(high, half), 15));
}

// clamp16((2 * x * k + 0x8000) >> 16) in every lane. With the product
// p = h * 65536 + l (l unsigned) that is 2h + (l + 0x4000) >> 15, whose
// second part is l's top bit plus its next one. Only -32768 * -32768 makes
// 2h overflow, and then the rest is 0.
inline __m128i frac_mul(__m128i x, __m128i k) {
    const __m128i one = _mm_set1_epi16(1);
    __m128i high = _mm_mulhi_epi16(x, k), low = _mm_mullo_epi16(x, k);
    __m128i rest = _mm_srli_epi16(_mm_add_epi16(_mm_srli_epi16(low, 14), one), 1);
    return _mm_add_epi16(_mm_adds_epi16(high, high), rest);
}

// Two 16-bit values as the pair one pmaddwd lane multiplies: a low, b high.
inline __m128i pair(int16_t a, int16_t b) {
    return _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(a)) |
                                               (static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16)));
}

// clamp16((s * k) >> 16) for 32-bit sums s (lanes 0-3 in low, 4-7 in high)
// and a 16-bit k. With s = h * 65536 + l (l unsigned) this is
// h * k + floor(l * k / 65536), and neither part leaves 32 bits. A 32-bit
// lane is the pair (l, h) already.
// A power of two 2^j (j < 15) makes it s >> (16 - j); the decoder's scale
// usually is one.
struct Scale {
    int16_t k;
    int shift;  // 16 - j, or 0 when k is no such power
    explicit Scale(int16_t value) : k(value), shift(0) {
        for (int j = 0; j < 15; j++) {
            if (value == (1 << j)) shift = 16 - j;
        }
    }
};
inline __m128i scale_and_clamp(__m128i low, __m128i high, int16_t k);
inline __m128i scale_and_clamp(__m128i low, __m128i high, const Scale& scale) {
    if (scale.shift != 0) {
        const __m128i count = _mm_cvtsi32_si128(scale.shift);
        return _mm_packs_epi32(_mm_sra_epi32(low, count), _mm_sra_epi32(high, count));
    }
    return scale_and_clamp(low, high, scale.k);
}
inline __m128i scale_and_clamp(__m128i low, __m128i high, int16_t k) {
    const __m128i high_k = pair(0, k), low_k = pair(k, 0);
    auto scale = [&](__m128i s) {
        // l read as signed is l - 65536 when negative, which floor(l * k / 65536)
        // makes up with one k.
        __m128i fraction =
            _mm_add_epi16(_mm_mulhi_epi16(s, low_k), _mm_and_si128(_mm_cmplt_epi16(s, _mm_setzero_si128()), low_k));
        return _mm_add_epi32(_mm_madd_epi16(s, high_k), _mm_srai_epi32(_mm_slli_epi32(fraction, 16), 16));
    };
    return _mm_packs_epi32(scale(low), scale(high));
}

}  // namespace RSP
