// The RSP vector unit as the translated microcode uses it: 128-bit registers
// of eight signed 16-bit lanes (element 0 first), element selection, the
// line loads and stores between DMEM and a register, and the saturating add
// with its carry flags.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "rsp/dmem.h"
#include "rsp/sample_lanes.h"

namespace RSP {

inline int16_t clamp16(int64_t x) { return static_cast<int16_t>(x > 32767 ? 32767 : (x < -32768 ? -32768 : x)); }

// Byte i of the register (element i / 2, high byte first) lives at host
// index 15 - i, so element e is host 16-bit lane 7 - e. A DMEM line read
// into a register is then its four host words in reverse order.
struct r128 {
    __m128i q = _mm_setzero_si128();

    int16_t get(int e) const {
        alignas(16) int16_t lanes[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), q);
        return lanes[7 - e];
    }
    void set(int e, int16_t v) {
        __m128i lane = _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneMasks[7 - e]));
        q = _mm_or_si128(_mm_andnot_si128(lane, q), _mm_and_si128(lane, _mm_set1_epi16(v)));
    }
    uint8_t byte(int i) const {
        alignas(16) uint8_t b[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(b), q);
        return b[15 - i];
    }
    void set_byte(int i, uint8_t v) {
        __m128i one = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kByteWindow + 16 - (15 - i)));
        one = _mm_andnot_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kByteWindow + 16 - (16 - i))), one);
        q = _mm_or_si128(_mm_andnot_si128(one, q), _mm_and_si128(one, _mm_set1_epi8(static_cast<char>(v))));
    }
    // The register with element specifier e applied.
    r128 operator()(int e) const;

    // One 16-bit lane set in each mask; kByteWindow + 16 - n gives n zero
    // bytes and then ones.
    alignas(16) static constexpr uint16_t kLaneMasks[8][8] = {
        {0xFFFF, 0, 0, 0, 0, 0, 0, 0}, {0, 0xFFFF, 0, 0, 0, 0, 0, 0}, {0, 0, 0xFFFF, 0, 0, 0, 0, 0},
        {0, 0, 0, 0xFFFF, 0, 0, 0, 0}, {0, 0, 0, 0, 0xFFFF, 0, 0, 0}, {0, 0, 0, 0, 0, 0xFFFF, 0, 0},
        {0, 0, 0, 0, 0, 0, 0xFFFF, 0}, {0, 0, 0, 0, 0, 0, 0, 0xFFFF},
    };
    static constexpr uint8_t kByteWindow[32] = {
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    };
};

// Loads and stores between DMEM and a register; A = base + 16 x offset
// (8 x offset for LDV).
void LQV(r128& v, uint32_t base, int32_t offset);
void LRV(r128& v, uint32_t base, int32_t offset);
void SQV(const r128& v, uint32_t base, int32_t offset);
// Element 0 form into bytes 0-7, element 8 form into bytes 8-15.
void LDV(r128& v, uint32_t base, int32_t offset, int element);
void SDV(const r128& v, uint32_t base, int32_t offset, int element);

// The flags of the vector unit; the carry and not-equal flags are one bit
// per element.
struct Flags {
    uint8_t carry = 0;
    uint8_t not_equal = 0;
    uint8_t compare = 0;
};

// The accumulator's 48-bit lanes as three 16-bit slices, held like the
// registers, so that an instruction that writes the low slice writes one
// register.
struct Accumulator {
    r128 high, mid, low_slice;
    int16_t low(int e) const { return low_slice.get(e); }
    // Lane e, sign-extended.
    int64_t lane(int e) const {
        uint64_t bits = (uint64_t{static_cast<uint16_t>(high.get(e))} << 32) |
                        (uint64_t{static_cast<uint16_t>(mid.get(e))} << 16) | static_cast<uint16_t>(low_slice.get(e));
        return static_cast<int64_t>(bits << 16) >> 16;
    }
    void set_lane(int e, int64_t value) {
        high.set(e, static_cast<int16_t>(value >> 32));
        mid.set(e, static_cast<int16_t>(value >> 16));
        low_slice.set(e, static_cast<int16_t>(value));
    }
};

// The carry bit of element e in host lane 7 - e, as 0 or 1.
inline __m128i carry_lanes(uint8_t carry) {
    const __m128i bits = _mm_set_epi16(1, 2, 4, 8, 16, 32, 64, 128);
    __m128i set = _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(carry), bits), bits);
    return _mm_and_si128(set, _mm_set1_epi16(1));
}

// vd = clamp(vs + vt + carry); accumulator low = the unsaturated sum; the
// carry and not-equal flags end cleared.
inline void VADD(r128& vd, const r128& vs, const r128& vt, Flags& flags, Accumulator& acc) {
    __m128i carry = carry_lanes(flags.carry);
    __m128i low = _mm_add_epi32(_mm_add_epi32(widen_low(vs.q), widen_low(vt.q)), widen_low(carry));
    __m128i high = _mm_add_epi32(_mm_add_epi32(widen_high(vs.q), widen_high(vt.q)), widen_high(carry));
    acc.low_slice.q = _mm_add_epi16(_mm_add_epi16(vs.q, vt.q), carry);
    vd.q = _mm_packs_epi32(low, high);
    flags.carry = 0;
    flags.not_equal = 0;
}

// vd = vs + vt (wrapping), carry = the unsigned carry out of each lane.
inline void VADDC(r128& vd, const r128& vs, const r128& vt, Flags& flags, Accumulator& acc) {
    __m128i sum = _mm_add_epi16(vs.q, vt.q);
    __m128i no_carry = _mm_cmpeq_epi16(_mm_adds_epu16(vs.q, vt.q), sum);
    // One bit per lane, element e's at bit e; the bits add up to the flags.
    __m128i bits = _mm_andnot_si128(no_carry, _mm_set_epi16(1, 2, 4, 8, 16, 32, 64, 128));
    __m128i sums = _mm_sad_epu8(bits, _mm_setzero_si128());
    acc.low_slice.q = sum;
    vd.q = sum;
    flags.carry = static_cast<uint8_t>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    flags.not_equal = 0;
}

}  // namespace RSP
