#include "orva_thread.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace Orva {

void Thread::setCurrentThreadName(const std::string& name) {
    constexpr size_t maxLength = 15;
    pthread_setname_np(pthread_self(), name.substr(0, maxLength).c_str());
}

void Thread::setCurrentThreadPriority(Priority) {}

void Thread::sleepMilliseconds(uint32_t milliseconds) {
    timespec remaining{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // namespace Orva
