// The clock the end's bounds and the crash's are kept on: CLOCK_MONOTONIC,
// which no change of the wall clock moves. clock_gettime() is
// asynchronous-signal-safe and takes no lock, so a crash's handler and the
// end's last step read it as any thread does.
#pragma once

#include <time.h>

#include <cstdint>

namespace monotonic_clock {

// Now, in nanoseconds.
inline int64_t now_ns() noexcept {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Now, in whole milliseconds.
inline long long now_ms() noexcept { return static_cast<long long>(now_ns() / 1'000'000); }

}  // namespace monotonic_clock
