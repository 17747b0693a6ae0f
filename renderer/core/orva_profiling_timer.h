// Accumulated time of a repeated piece of work, with a ring of the last
// samples for the developer tools. One thread writes a timer; readers on
// other threads take what they find, for display only.
#pragma once

#include <cstdint>
#include <vector>

#include "orva_timer.h"

namespace Orva {

class ProfilingTimer {
public:
    ProfilingTimer() = default;
    explicit ProfilingTimer(uint32_t count) : sampleHistory(count, 0.0) {}

    void setCount(uint32_t count) { sampleHistory.assign(count, 0.0); }
    void reset() { accumulated = 0.0; }
    void start() { startTime = Timer::current(); }
    // Adds the time since `start`; without a start there is nothing to add.
    void end();
    // Stores the accumulated time (or `value`) as the next sample.
    void log() { log(accumulated); }
    void log(double value);
    // Stores the time since the last call (plus anything accumulated) and
    // starts over, so a timer that only calls this records the intervals.
    void logAndRestart();
    uint32_t index() const { return historyIndex; }
    uint32_t size() const { return uint32_t(sampleHistory.size()); }
    const double* data() const { return sampleHistory.data(); }
    double average() const;
    void clear();

private:
    double millisecondsSinceStart() const {
        return double(Timer::deltaMicroseconds(startTime, Timer::current())) / 1000.0;
    }

    std::vector<double> sampleHistory;
    uint32_t historyIndex = 0;
    double accumulated = 0.0;
    // 0: not started.
    TimePoint startTime = 0;
};

}  // namespace Orva
