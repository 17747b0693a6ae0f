// Naming, prioritising and sleeping the calling thread; what the program
// does with a thread of the renderer's that could not be started.
#pragma once

#include <cstdint>
#include <string>

#include "thread_start/thread_start.h"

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

// The rule the renderer's threads start by (thread_start::start), which the
// program above it hands it before the first: a refusal is told in the
// words of the program's own threads, which name the thread and the limit
// that left no room for it. None (the renderer on its own): the refusal of
// a thread it needs is thrown on as std::thread's, and one it can do
// without is gone on without, unsaid.
void setThreadRefusals(const thread_start::Refusals& refusals);
thread_start::Refusals threadRefusals();

}  // namespace Orva
