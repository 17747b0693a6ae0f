// Vector-unit helpers shared by the translated microcode's handlers.
#include <mutex>

#include "rsp/vector.h"

namespace RSP {

namespace {

// The element order each specifier gives, element 0 first.
constexpr int kSelect[16][8] = {
    {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7},
    {0, 0, 2, 2, 4, 4, 6, 6}, {1, 1, 3, 3, 5, 5, 7, 7},
    {0, 0, 0, 0, 4, 4, 4, 4}, {1, 1, 1, 1, 5, 5, 5, 5},
    {2, 2, 2, 2, 6, 6, 6, 6}, {3, 3, 3, 3, 7, 7, 7, 7},
    {0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1},
    {2, 2, 2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3, 3, 3},
    {4, 4, 4, 4, 4, 4, 4, 4}, {5, 5, 5, 5, 5, 5, 5, 5},
    {6, 6, 6, 6, 6, 6, 6, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
};

__m128i shuffles[16];
std::once_flag shuffles_built;

// Host lane 7 - e holds element e: its bytes are 14 - 2e (low) and 15 - 2e.
void build_shuffles() {
    for (int s = 0; s < 16; s++) {
        alignas(16) uint8_t bytes[16];
        for (int e = 0; e < 8; e++) {
            int from = kSelect[s][e];
            bytes[14 - 2 * e] = static_cast<uint8_t>(14 - 2 * from);
            bytes[15 - 2 * e] = static_cast<uint8_t>(15 - 2 * from);
        }
        shuffles[s] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
    }
}

}  // namespace

r128 r128::operator()(int e) const {
    std::call_once(shuffles_built, build_shuffles);
    r128 out;
    out.q = _mm_shuffle_epi8(q, shuffles[e & 15]);
    return out;
}

void LQV(r128& v, uint32_t base, int32_t offset) {
    uint32_t a = base + static_cast<uint32_t>(offset * 16);
    uint32_t end = (a & ~15u) + 16;
    for (uint32_t i = 0; a + i < end; i++) v.set_byte(static_cast<int>(i), dmem_u8(a + i));
}

void LRV(r128& v, uint32_t base, int32_t offset) {
    uint32_t a = base + static_cast<uint32_t>(offset * 16);
    uint32_t n = a & 15;
    uint32_t line = a & ~15u;
    for (uint32_t i = 0; i < n; i++) v.set_byte(static_cast<int>(16 - n + i), dmem_u8(line + i));
}

void SQV(const r128& v, uint32_t base, int32_t offset) {
    uint32_t a = base + static_cast<uint32_t>(offset * 16);
    uint32_t end = (a & ~15u) + 16;
    for (uint32_t i = 0; a + i < end; i++) dmem_w8(a + i, v.byte(static_cast<int>(i)));
}

void LDV(r128& v, uint32_t base, int32_t offset, int element) {
    uint32_t a = base + static_cast<uint32_t>(offset * 8);
    int first = element == 8 ? 8 : 0;
    for (int i = 0; i < 8; i++) v.set_byte(first + i, dmem_u8(a + static_cast<uint32_t>(i)));
}

void SDV(const r128& v, uint32_t base, int32_t offset, int element) {
    uint32_t a = base + static_cast<uint32_t>(offset * 8);
    int first = element == 8 ? 8 : 0;
    for (int i = 0; i < 8; i++) dmem_w8(a + static_cast<uint32_t>(i), v.byte(first + i));
}

void VADD(r128& vd, const r128& vs, const r128& vt, Flags& flags, Accumulator& acc) {
    r128 out;
    for (int e = 0; e < 8; e++) {
        int32_t sum = vs.get(e) + vt.get(e) + ((flags.carry >> e) & 1);
        acc.lane[e] = (acc.lane[e] & ~int64_t{0xFFFF}) | static_cast<uint16_t>(sum);
        out.set(e, clamp16(sum));
    }
    vd = out;
    flags.carry = 0;
    flags.not_equal = 0;
}

void VADDC(r128& vd, const r128& vs, const r128& vt, Flags& flags, Accumulator& acc) {
    r128 out;
    uint8_t carry = 0;
    for (int e = 0; e < 8; e++) {
        uint32_t sum = static_cast<uint16_t>(vs.get(e)) + static_cast<uint32_t>(static_cast<uint16_t>(vt.get(e)));
        if (sum > 0xFFFF) carry |= static_cast<uint8_t>(1 << e);
        acc.lane[e] = (acc.lane[e] & ~int64_t{0xFFFF}) | (sum & 0xFFFF);
        out.set(e, static_cast<int16_t>(sum));
    }
    vd = out;
    flags.carry = carry;
    flags.not_equal = 0;
}

}  // namespace RSP
