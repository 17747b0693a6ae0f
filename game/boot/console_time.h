// The console clock as the boot services read it.
#pragma once

#include "game/function.h"
#include "game/os.h"

namespace game::boot {

// osGetTime's 64-bit count: the high word is its result, the low word
// comes back in r3.
inline uint64_t console_time(const Frame& f) {
    const auto high = static_cast<uint32_t>(f.call<osGetTime_zadove>());
    return (static_cast<uint64_t>(high) << 32) | static_cast<uint32_t>(f.ctx->r3);
}

}  // namespace game::boot
