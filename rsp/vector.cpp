// Vector-unit helpers shared by the translated microcode's handlers.
#include "rsp/vector.h"

namespace RSP {

namespace {

// Element specifier S as shuffles fixed at compile time. Element e is host
// lane 7 - e, so the elements of a pair share a host word (high half first)
// and elements 0-3 are the high quadword.
template <int S>
__m128i select(__m128i q) {
    if constexpr (S < 2) {
        return q;
    } else if constexpr (S == 2) {  // 0q: each pair takes its first element
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(q, 0xF5), 0xF5);
    } else if constexpr (S == 3) {  // 1q: each pair takes its second element
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(q, 0xA0), 0xA0);
    } else if constexpr (S < 8) {  // each half takes its element S - 4
        constexpr int lane = 3 - (S - 4);
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(q, lane * 0x55), lane * 0x55);
    } else {  // every element takes element S - 8
        constexpr int lane = 15 - S;
        if constexpr (lane < 4) {
            return _mm_shuffle_epi32(_mm_shufflelo_epi16(q, lane * 0x55), 0x44);
        } else {
            return _mm_shuffle_epi32(_mm_shufflehi_epi16(q, (lane - 4) * 0x55), 0xEE);
        }
    }
}

using Selector = __m128i (*)(__m128i);
constexpr Selector kSelectors[16] = {
    select<0>, select<1>, select<2>,  select<3>,  select<4>,  select<5>,  select<6>,  select<7>,
    select<8>, select<9>, select<10>, select<11>, select<12>, select<13>, select<14>, select<15>,
};

// A DMEM line in register order.
__m128i line_of(uint32_t a) { return _mm_shuffle_epi32(dmem_line(a), 0x1B); }
void store_line(uint32_t a, __m128i v) { dmem_set_line(a, _mm_shuffle_epi32(v, 0x1B)); }
// n zero bytes from host byte 0, then ones.
__m128i ones_from(uint32_t n) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(r128::kByteWindow + 16 - n)); }
// The host bytes of v moved up by n (zeros come in at the bottom), or down.
__m128i bytes_up(__m128i v, uint32_t n) {
    alignas(16) uint8_t b[32] = {};
    _mm_store_si128(reinterpret_cast<__m128i*>(b + 16), v);
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 - n));
}
__m128i bytes_down(__m128i v, uint32_t n) {
    alignas(16) uint8_t b[32] = {};
    _mm_store_si128(reinterpret_cast<__m128i*>(b), v);
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n));
}
__m128i blend(__m128i mask, __m128i ones, __m128i zeros) {
    return _mm_or_si128(_mm_and_si128(mask, ones), _mm_andnot_si128(mask, zeros));
}

}  // namespace

r128 r128::operator()(int e) const {
    r128 out;
    out.q = kSelectors[e & 15](q);
    return out;
}

// Bytes from A to the end of its line fill the register from byte 0.
void LQV(r128& v, uint32_t base, int32_t offset) {
    uint32_t a = base + static_cast<uint32_t>(offset * 16);
    uint32_t skip = a & 15;
    if (skip == 0) {
        v.q = line_of(a);
        return;
    }
    v.q = blend(ones_from(skip), bytes_up(line_of(a), skip), v.q);
}

// The bytes of the line before A fill the register's last bytes.
void LRV(r128& v, uint32_t base, int32_t offset) {
    uint32_t a = base + static_cast<uint32_t>(offset * 16);
    uint32_t n = a & 15;
    if (n == 0) return;
    v.q = blend(ones_from(n), v.q, bytes_down(line_of(a), 16 - n));
}

void SQV(const r128& v, uint32_t base, int32_t offset) {
    uint32_t a = base + static_cast<uint32_t>(offset * 16);
    uint32_t skip = a & 15;
    if (skip == 0) {
        store_line(a, v.q);
        return;
    }
    store_line(a, blend(ones_from(16 - skip), line_of(a), bytes_down(v.q, skip)));
}

// Eight bytes at any address are the register half's big-endian quadword.
void LDV(r128& v, uint32_t base, int32_t offset, int element) {
    uint32_t a = base + static_cast<uint32_t>(offset * 8);
    uint64_t bytes = (uint64_t{dmem_u32(a)} << 32) | dmem_u32(a + 4);
    __m128i half = _mm_cvtsi64_si128(static_cast<long long>(bytes));
    v.q = element == 8 ? _mm_unpacklo_epi64(half, _mm_unpackhi_epi64(v.q, v.q)) : _mm_unpacklo_epi64(v.q, half);
}

void SDV(const r128& v, uint32_t base, int32_t offset, int element) {
    uint32_t a = base + static_cast<uint32_t>(offset * 8);
    __m128i half = element == 8 ? v.q : _mm_unpackhi_epi64(v.q, v.q);
    uint64_t bytes = static_cast<uint64_t>(_mm_cvtsi128_si64(half));
    dmem_w32(a, static_cast<uint32_t>(bytes >> 32));
    dmem_w32(a + 4, static_cast<uint32_t>(bytes));
}

}  // namespace RSP
