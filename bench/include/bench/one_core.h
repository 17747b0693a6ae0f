// Narrows the calling host thread to one core of those it may run on, for
// as long as the object lives (or leaves it as it is, for the same code
// measured on every core). Threads it creates meanwhile start on that
// core too and stay there: how a benchmark measures a path as it runs on a
// machine with a single core free. Every narrowing in a process takes the
// same core, so threads made in one run meet the next run's thread there.
#pragma once

#include <sched.h>

#include <stdexcept>

namespace bench {

class OneCore {
public:
    explicit OneCore(bool narrow = true) : narrowed_(narrow) {
        if (!narrow) return;
        CPU_ZERO(&saved_);
        if (::sched_getaffinity(0, sizeof(saved_), &saved_) != 0) throw std::runtime_error("sched_getaffinity failed");
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core(saved_), &one);
        if (::sched_setaffinity(0, sizeof(one), &one) != 0) throw std::runtime_error("sched_setaffinity failed");
    }
    ~OneCore() {
        if (narrowed_) ::sched_setaffinity(0, sizeof(saved_), &saved_);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    // The core the first caller ran on, which the scheduler found free
    // enough, else the first one allowed.
    static int core(const cpu_set_t& allowed) {
        static const int chosen = [&] {
            const int now = ::sched_getcpu();
            if (now >= 0 && CPU_ISSET(now, &allowed)) return now;
            for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
                if (CPU_ISSET(cpu, &allowed)) return cpu;
            }
            throw std::runtime_error("no core to run on");
        }();
        return chosen;
    }

    bool narrowed_;
    cpu_set_t saved_;
};

}  // namespace bench
