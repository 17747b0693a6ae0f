// The console clock as the boot services read it.
#pragma once

#include "game/function.h"
#include "game/os.h"

namespace game::boot {

// osGetTime's 64-bit count.
inline uint64_t console_time(const Frame& f) { return f.call_u64<osGetTime_zadove>(); }

}  // namespace game::boot
