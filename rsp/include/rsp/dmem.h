// DMEM as the translated microcode reads and writes it. DMEM keeps byte A at
// index A ^ 3, like console memory, so an aligned word is one host word and
// an even halfword one host halfword; every address wraps at 4 KiB. Only an
// odd or wrapping access falls back to single bytes.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "didurarizod/console_address.h"
#include "zadove/rsp.h"

namespace RSP {

constexpr uint32_t kDmemMask = 0xFFF;
constexpr uint32_t kDmemSize = 0x1000;

inline uint8_t dmem_u8(uint32_t a) { return dmem[(a & kDmemMask) ^ 3]; }
inline void dmem_w8(uint32_t a, uint8_t v) { dmem[(a & kDmemMask) ^ 3] = v; }

inline int16_t dmem_s16(uint32_t a) {
    a &= kDmemMask;
    if ((a & 1) == 0) {
        int16_t v;
        std::memcpy(&v, dmem + (a ^ 2), 2);
        return v;
    }
    return static_cast<int16_t>((dmem_u8(a) << 8) | dmem_u8(a + 1));
}
inline void dmem_w16(uint32_t a, uint16_t v) {
    a &= kDmemMask;
    if ((a & 1) == 0) {
        std::memcpy(dmem + (a ^ 2), &v, 2);
        return;
    }
    dmem_w8(a, static_cast<uint8_t>(v >> 8));
    dmem_w8(a + 1, static_cast<uint8_t>(v));
}
inline uint32_t dmem_u32(uint32_t a) {
    a &= kDmemMask;
    if ((a & 3) == 0) {
        uint32_t v;
        std::memcpy(&v, dmem + a, 4);
        return v;
    }
    return (static_cast<uint32_t>(static_cast<uint16_t>(dmem_s16(a))) << 16) | static_cast<uint16_t>(dmem_s16(a + 2));
}
inline void dmem_w32(uint32_t a, uint32_t v) {
    a &= kDmemMask;
    if ((a & 3) == 0) {
        std::memcpy(dmem + a, &v, 4);
        return;
    }
    dmem_w16(a, static_cast<uint16_t>(v >> 16));
    dmem_w16(a + 2, static_cast<uint16_t>(v));
}

// The eight bytes from a as one big-endian number.
inline uint64_t dmem_u64(uint32_t a) {
    a &= kDmemMask;
    uint32_t base = a & ~3u, skip = a & 3;
    if (base <= kDmemSize - 12) {
        uint32_t w[3];
        std::memcpy(w, dmem + base, sizeof(w));
        unsigned __int128 all = (static_cast<unsigned __int128>(w[0]) << 64) | (uint64_t{w[1]} << 32) | w[2];
        return static_cast<uint64_t>(all >> (32 - 8 * skip));
    }
    return (uint64_t{dmem_u32(a)} << 32) | dmem_u32(a + 4);
}

// Whether count_a bytes from a and count_b bytes from b share a byte, with
// DMEM's wrap-around.
inline bool dmem_ranges_meet(uint32_t a, uint32_t count_a, uint32_t b, uint32_t count_b) {
    if (count_a >= kDmemSize || count_b >= kDmemSize) return count_a != 0 && count_b != 0;
    return ((b - a) & kDmemMask) < count_a || ((a - b) & kDmemMask) < count_b;
}

// Eight halfwords as 16-bit lanes, the one at the lowest address in lane 0.
// A host word holds its two halfwords the other way round.
inline __m128i swap_halfword_pairs(__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xB1), 0xB1); }
inline __m128i dmem_load8(uint32_t a) {
    a &= kDmemMask;
    if ((a & 3) == 0 && a <= kDmemSize - 16) {
        return swap_halfword_pairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dmem + a)));
    }
    if ((a & 3) == 2 && a <= kDmemSize - 18) {
        // The words from a - 2 hold one halfword too many at the front; the
        // words from a + 2 hold the last one.
        __m128i front = swap_halfword_pairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dmem + a - 2)));
        __m128i back = swap_halfword_pairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dmem + a + 2)));
        return _mm_or_si128(_mm_srli_si128(front, 2), _mm_slli_si128(_mm_srli_si128(back, 12), 14));
    }
    alignas(16) int16_t lanes[8];
    for (uint32_t i = 0; i < 8; i++) lanes[i] = dmem_s16(a + 2 * i);
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}
inline void dmem_store8(uint32_t a, __m128i v) {
    a &= kDmemMask;
    if ((a & 3) == 0 && a <= kDmemSize - 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dmem + a), swap_halfword_pairs(v));
        return;
    }
    alignas(16) int16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    for (uint32_t i = 0; i < 8; i++) dmem_w16(a + 2 * i, static_cast<uint16_t>(lanes[i]));
}

// The line of 16 bytes holding a, as it stands in host memory: for work on
// each halfword alone, where their order does not matter.
inline __m128i dmem_line(uint32_t a) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(dmem + (a & 0xFF0))); }
inline void dmem_set_line(uint32_t a, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dmem + (a & 0xFF0)), v);
}

// Whole words between DMEM and console memory, or zeros; most transfers are
// short, where a plain loop of lines beats the string instructions.
inline void copy_words(uint8_t* to, const uint8_t* from, uint32_t count) {
    uint32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    }
    for (; i < count; i += 4) std::memcpy(to + i, from + i, 4);
}
inline void zero_words(uint8_t* to, uint32_t count) {
    uint32_t i = 0;
    for (; i + 16 <= count; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_setzero_si128());
    for (; i < count; i += 4) std::memset(to + i, 0, 4);
}

// Zeroes count bytes from a.
inline void dmem_zero(uint32_t a, uint32_t count) {
    a &= kDmemMask;
    while (count > 0 && (a & 3) != 0) {
        dmem_w8(a, 0);
        a = (a + 1) & kDmemMask;
        count--;
    }
    while (count >= 4) {
        uint32_t run = (kDmemSize - a) < (count & ~3u) ? (kDmemSize - a) : (count & ~3u);
        zero_words(dmem + a, run);
        a = (a + run) & kDmemMask;
        count -= run;
    }
    for (uint32_t i = 0; i < count; i++) dmem_w8(a + i, 0);
}

// Transfers between DMEM and console memory of up to 4 KiB. Both keep words
// in host order, so word-aligned ends copy whole words and only the odd rest
// moves by byte.
inline void dmem_from_console(uint8_t* rdram, uint32_t a, uint32_t src, uint32_t count) {
    a &= kDmemMask;
    if (((a | src) & 3) == 0) {
        const uint8_t* from = didurarizod::console_address::host(rdram, src);
        uint32_t words = count & ~3u;
        uint32_t first = (kDmemSize - a) < words ? (kDmemSize - a) : words;
        copy_words(dmem + a, from, first);
        copy_words(dmem, from + first, words - first);
        a += words;
        src += words;
        count -= words;
    }
    for (uint32_t i = 0; i < count; i++) dmem_w8(a + i, rd<uint8_t>(rdram, src + i));
}
inline void console_from_dmem(uint8_t* rdram, uint32_t dst, uint32_t a, uint32_t count) {
    a &= kDmemMask;
    if (((a | dst) & 3) == 0) {
        uint8_t* to = didurarizod::console_address::host(rdram, dst);
        uint32_t words = count & ~3u;
        uint32_t first = (kDmemSize - a) < words ? (kDmemSize - a) : words;
        copy_words(to, dmem + a, first);
        copy_words(to + first, dmem, words - first);
        a += words;
        dst += words;
        count -= words;
    }
    for (uint32_t i = 0; i < count; i++) wr<uint8_t>(rdram, dst + i, dmem_u8(a + i));
}

}  // namespace RSP
