#include "didurarizod/console_clock.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

namespace didurarizod {
namespace {

using steady = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::nanoseconds;

// now() reads only these, so it never takes a lock; constant-initialised,
// so console time can be read during static initialisation.
constinit std::atomic<bool> stepped_now{false};
constinit std::atomic<int64_t> stepped_time{0};  // ns, while stepped
constinit std::atomic<int64_t> host_offset{0};   // console minus host ns, while running

struct ClockState {
    std::mutex mutex;
    std::condition_variable moved;       // the stepped time moved or the clock runs again
    std::condition_variable registered;  // a waiter arrived
    std::multiset<int64_t> deadlines;    // of every waiter, sleepers and alarms
    std::vector<console_clock::Alarm*> alarms;
};
ClockState& state() {
    static auto* s = new ClockState();
    return *s;
}

int64_t host_ns() { return duration_cast<nanoseconds>(steady::now().time_since_epoch()).count(); }
int64_t ns_of(console_clock::time_point tp) { return tp.time_since_epoch().count(); }

// Under the state's lock: fires every alarm due at `now_ns` (all of them
// when `all`).
void fire_alarms(ClockState& s, int64_t now_ns, bool all) {
    auto& alarms = s.alarms;
    for (auto it = alarms.begin(); it != alarms.end();) {
        console_clock::Alarm* a = *it;
        if (all || ns_of(a->deadline) <= now_ns) {
            a->armed = false;
            a->fired_ = true;
            s.deadlines.erase(s.deadlines.find(ns_of(a->deadline)));
            it = alarms.erase(it);
            a->wake(a->arg);
        } else {
            ++it;
        }
    }
}

void host_sleep_until(steady::time_point tp) {
    // An absolute wait on the monotonic clock: neither a signal nor a
    // change of the system time moves the wake-up.
    auto ns = duration_cast<nanoseconds>(tp.time_since_epoch()).count();
    if (ns < 0) ns = 0;
    timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

}  // namespace

ConsoleClock::time_point ConsoleClock::now() {
    if (stepped_now.load(std::memory_order_acquire)) return time_point(duration(stepped_time.load()));
    return time_point(duration(host_ns() + host_offset.load(std::memory_order_relaxed)));
}

namespace console_clock {

std::chrono::steady_clock::time_point to_steady(time_point tp) {
    return steady::time_point(nanoseconds(ns_of(tp) - host_offset.load()));
}

bool stepped() { return stepped_now.load(std::memory_order_acquire); }

void sleep_until(time_point tp) {
    // A short host sleep at a time, so that a clock stopped meanwhile is
    // noticed within a VI frame.
    constexpr auto kHostSlice = std::chrono::milliseconds(20);
    ClockState& s = state();
    while (ConsoleClock::now() < tp) {
        if (!stepped()) {
            host_sleep_until(std::min(to_steady(tp), steady::now() + kHostSlice));
            continue;
        }
        std::unique_lock lock(s.mutex);
        if (!stepped()) continue;
        auto it = s.deadlines.insert(ns_of(tp));
        s.registered.notify_all();
        s.moved.wait(lock, [&] { return !stepped() || stepped_time.load() >= ns_of(tp); });
        s.deadlines.erase(it);
    }
}

Alarm::Alarm(time_point deadline_, wake_t* wake_, void* arg_) : deadline(deadline_), wake(wake_), arg(arg_) {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    if (!stepped() || stepped_time.load() >= ns_of(deadline)) {
        // Nothing would fire it later: the waiter looks again at once.
        fired_ = true;
        wake(arg);
        return;
    }
    armed = true;
    s.alarms.push_back(this);
    s.deadlines.insert(ns_of(deadline));
    s.registered.notify_all();
}

Alarm::~Alarm() { cancel(); }

bool Alarm::fired() const {
    std::lock_guard lock(state().mutex);
    return fired_;
}

bool Alarm::cancel() {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    if (armed) {
        armed = false;
        s.alarms.erase(std::find(s.alarms.begin(), s.alarms.end(), this));
        s.deadlines.erase(s.deadlines.find(ns_of(deadline)));
    }
    return fired_;
}

void use_stepped() {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    if (stepped()) return;
    stepped_time.store(ns_of(ConsoleClock::now()));
    stepped_now.store(true, std::memory_order_release);
}

void use_host() {
    ClockState& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!stepped()) return;
        // Console time goes on from where it stood: it never runs back.
        host_offset.store(stepped_time.load() - host_ns());
        stepped_now.store(false, std::memory_order_release);
        fire_alarms(s, 0, true);
    }
    s.moved.notify_all();
}

void advance_to(time_point tp) {
    ClockState& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!stepped() || ns_of(tp) <= stepped_time.load()) return;
        stepped_time.store(ns_of(tp));
        fire_alarms(s, ns_of(tp), false);
    }
    s.moved.notify_all();
}

void advance(duration d) { advance_to(ConsoleClock::now() + d); }

bool wait_for_waiter(time_point deadline, std::chrono::milliseconds timeout) {
    ClockState& s = state();
    std::unique_lock lock(s.mutex);
    // A waiter whose time has come is on its way out, not waiting.
    return s.registered.wait_for(lock, timeout, [&] {
        return (!stepped() || ns_of(deadline) > stepped_time.load()) && s.deadlines.count(ns_of(deadline)) > 0;
    });
}

size_t waiters() {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    return s.deadlines.size();
}

}  // namespace console_clock
}  // namespace didurarizod
