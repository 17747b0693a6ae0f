// Naming, prioritising and sleeping the calling thread.
#pragma once

#include <cstdint>
#include <string>

namespace Orva {

struct Thread {
    // A platform's priority level, by the number each thread passes.
    enum class Priority : int32_t {};

    // The system keeps at most 15 bytes of a name; a longer one is cut there
    // rather than refused.
    static void setCurrentThreadName(const std::string& name);
    // Threads keep the process's priority on this platform.
    static void setCurrentThreadPriority(Priority priority);
    // Sleeps the whole time, resuming after signals.
    static void sleepMilliseconds(uint32_t milliseconds);
};

}  // namespace Orva
