// Small helpers of the console library's translations: results and
// float-to-integer conversion that never leaves the defined range.
#pragma once

#include "game/function.h"
#include "zadove/translated.h"

namespace console_args {

inline void set_result(zadove_context* ctx, uint32_t value) { game::ret(ctx, static_cast<int32_t>(value)); }

// Conversion of a float to a signed 32-bit integer where the value may lie
// outside the range: the host's invalid-conversion result (0x80000000)
// rather than undefined behaviour.
inline int32_t to_s32(double v) {
    if (!(v >= -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace console_args
