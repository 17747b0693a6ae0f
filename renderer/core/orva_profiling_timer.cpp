/*
 * Times repeated work in milliseconds: spans closed by end() add up until they are logged into the
 * ring, while logAndRestart() logs whole intervals.
 */
#include "orva_profiling_timer.h"

#include <algorithm>
#include <numeric>

namespace Orva {

void ProfilingTimer::end() {
    if (startTime != 0) accumulated += millisecondsSinceStart();
    startTime = 0;
}

void ProfilingTimer::log(double value) {
    // A timer without samples has nowhere to write.
    if (sampleHistory.empty()) return;
    sampleHistory[historyIndex] = value;
    // With four samples the index runs 0, 1, 2, 3, 0, so the next write replaces the oldest.
    historyIndex = (historyIndex + 1) % uint32_t(sampleHistory.size());
}

void ProfilingTimer::logAndRestart() {
    // On the first call the interval is practically zero.
    if (startTime == 0) {
        accumulated = 0.0;
        startTime = Timer::current();
    }
    log(millisecondsSinceStart() + accumulated);
    accumulated = 0.0;
    startTime = Timer::current();
}

double ProfilingTimer::average() const {
    if (sampleHistory.empty()) return 0.0;
    return std::accumulate(sampleHistory.begin(), sampleHistory.end(), 0.0) / double(sampleHistory.size());
}

void ProfilingTimer::clear() {
    std::fill(sampleHistory.begin(), sampleHistory.end(), 0.0);
    historyIndex = 0;
    accumulated = 0.0;
}

}  // namespace Orva
