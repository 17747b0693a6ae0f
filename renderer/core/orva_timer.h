// The renderer's clock, a stopwatch and the precise sleep that paces frames.
#pragma once

#include <cstdint>

namespace Orva {

// Nanoseconds of a clock that only goes forward: a wall-clock step would
// stretch or cut a frame's pacing.
using TimePoint = uint64_t;

struct Timer {
    // What a short nap really takes on this thread: the running mean and
    // spread of measured naps (Welford's method); sleeping stops napping
    // once less than `estimate` seconds remain.
    struct NapEstimate {
        uint64_t count = 1;
        double mean = 0.0001;
        double squaredDeviations = 0.0;
        double estimate = 0.0001;

        void add(double observedSeconds);
    };

    static constexpr uint64_t NapMicroseconds = 100;

    static void initialize() {}
    static TimePoint current();
    // (b - a) in microseconds, rounded toward zero.
    static int64_t deltaMicroseconds(TimePoint a, TimePoint b) { return (int64_t(b) - int64_t(a)) / 1000; }
    // Naps while the estimate allows, then spins to `target`.
    static void preciseSleepUntil(TimePoint target);

    // The sleep with its clock and nap given, so its arithmetic can be
    // followed without sleeping.
    template <typename Now, typename Nap>
    static void preciseSleepUntil(TimePoint target, NapEstimate& estimate, Now&& now, Nap&& nap);
};

class ElapsedTimer {
public:
    ElapsedTimer() : start(Timer::current()) {}
    void reset() { start = Timer::current(); }
    int64_t elapsedMicroseconds() const { return Timer::deltaMicroseconds(start, Timer::current()); }
    double elapsedMilliseconds() const { return double(elapsedMicroseconds()) / 1000.0; }
    double elapsedSeconds() const { return double(elapsedMicroseconds()) / 1000000.0; }

private:
    TimePoint start;
};

template <typename Now, typename Nap>
void Timer::preciseSleepUntil(TimePoint target, NapEstimate& estimate, Now&& now, Nap&& nap) {
    TimePoint t = now();
    if (t >= target) return;
    double remaining = double(target - t) / 1e9;
    while (remaining > estimate.estimate) {
        nap();
        const TimePoint after = now();
        const double observed = double(after - t) / 1e9;
        t = after;
        // A nap far longer than asked is the scheduler's doing, not the
        // nap's cost: it would swell the estimate for good.
        if (observed < 0.002) estimate.add(observed);
        remaining -= observed;
    }
    while (now() < target) {
    }
}

}  // namespace Orva
