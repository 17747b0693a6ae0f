// Small helpers for reading console call arguments inside hand-written
// translations: floats that travel as bits in integer argument words, the
// caller's stack words from sp + 16, and float results.
#pragma once

#include "zadove/translated.h"

namespace console_args {

inline float word_to_float(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline uint32_t float_to_word(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// Argument word n (0-3 in r4-r7, 4 on from sp + 16), as the console caller
// placed it.
inline uint32_t word(uint8_t* rdram, zadove_context* ctx, int n) {
    if (n < 4) return static_cast<uint32_t>(zadove_reg(ctx, 4 + n));
    return rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r29) + 16 + 4 * (n - 4));
}
inline float word_f(uint8_t* rdram, zadove_context* ctx, int n) { return word_to_float(word(rdram, ctx, n)); }

inline float rd_f(uint8_t* rdram, uint32_t addr) { return rd<float>(rdram, addr); }
inline void wr_f(uint8_t* rdram, uint32_t addr, float v) { wr<float>(rdram, addr, v); }

inline void set_result(zadove_context* ctx, uint32_t value) { ctx->r2 = static_cast<gpr>(static_cast<int32_t>(value)); }

// Conversion of a float to a signed 32-bit integer where the value may lie
// outside the range: the host's invalid-conversion result (0x80000000)
// rather than undefined behaviour.
inline int32_t to_s32(double v) {
    if (!(v >= -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace console_args
