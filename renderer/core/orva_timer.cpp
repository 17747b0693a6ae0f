/*
 * Reads the steady clock as nanoseconds and lends that clock and a 100-microsecond nanosleep to
 * the header's sleep template, keeping one nap estimate per thread.
 */
#include "orva_timer.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>

namespace Orva {

void Timer::NapEstimate::add(double observed) {
    count++;
    const double delta = observed - mean;
    mean += delta / double(count);
    squaredDeviations += delta * (observed - mean);
    // The seed mean counts as the first sample, so count is at least 2 here and the divisor isn't
    // zero.
    estimate = mean + 2.0 * std::sqrt(squaredDeviations / double(count - 1));
}

TimePoint Timer::current() {
    return TimePoint(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void Timer::preciseSleepUntil(TimePoint target) {
    thread_local NapEstimate estimate;
    preciseSleepUntil(target, estimate, current, [] {
        timespec remaining{0, long(NapMicroseconds * 1000)};
        while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
        }
    });
}

}  // namespace Orva
