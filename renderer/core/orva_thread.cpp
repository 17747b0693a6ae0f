/*
 * Wraps pthread naming and nanosleep for the calling thread, and holds the two refusal callbacks
 * in atomics.
 */
#include "orva_thread.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <ctime>

namespace Orva {

namespace {
std::atomic<decltype(thread_start::Refusals::needed)> neededRefused{nullptr};
std::atomic<decltype(thread_start::Refusals::going_on)> goingOnRefused{nullptr};
}  // namespace

void setThreadRefusals(const thread_start::Refusals& refusals) {
    neededRefused.store(refusals.needed);
    goingOnRefused.store(refusals.going_on);
}

thread_start::Refusals threadRefusals() { return {neededRefused.load(), goingOnRefused.load()}; }

void Thread::setCurrentThreadName(const std::string& name) {
    constexpr size_t maxLength = 15;
    pthread_setname_np(pthread_self(), name.substr(0, maxLength).c_str());
}

void Thread::setCurrentThreadPriority(Priority) {}

void Thread::sleepMilliseconds(uint32_t milliseconds) {
    // 1500 ms becomes 1 s and 500000000 ns: nanosleep rejects a nanosecond field of a billion or
    // more.
    timespec remaining{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    // The unslept time is written back into `remaining`, so a signal doesn't restart the full
    // wait.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // namespace Orva
