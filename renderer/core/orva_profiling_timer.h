// Accumulated time of a repeated piece of work, with a short history.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace Orva {

class ProfilingTimer {
public:
    explicit ProfilingTimer(uint32_t historySize) : history(historySize, 0.0) {}
    void start() { startTime = std::chrono::steady_clock::now(); }
    void end() { accumulated += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime).count(); }
    void log() {
        if (!history.empty()) {
            history[historyIndex] = accumulated;
            historyIndex = (historyIndex + 1) % history.size();
        }
    }
    void reset() { accumulated = 0.0; }
    void logAndRestart() { log(); reset(); }
    double milliseconds() const { return accumulated; }

private:
    std::chrono::steady_clock::time_point startTime;
    double accumulated = 0.0;
    std::vector<double> history;
    size_t historyIndex = 0;
};

}  // namespace Orva
