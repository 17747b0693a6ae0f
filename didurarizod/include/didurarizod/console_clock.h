// The one clock the console's time is read from: the VI Thread, the
// timers, the pause-adjusted game clock and the saving quiet periods. It
// runs on the host's steady clock; a test can stop it and step it by exact
// amounts, and whatever waits on it wakes as on the console, with no real
// time slept.
#pragma once

#include <chrono>
#include <cstddef>

namespace didurarizod {

struct ConsoleClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ConsoleClock>;
    static constexpr bool is_steady = true;

    static time_point now();
};

namespace console_clock {

using time_point = ConsoleClock::time_point;
using duration = ConsoleClock::duration;

// The host's steady time at which the console clock reaches tp, while it
// runs on the host's clock.
std::chrono::steady_clock::time_point to_steady(time_point tp);

// Returns once the console clock has reached tp.
void sleep_until(time_point tp);

// A wake-up at a console deadline for a wait that also waits on something
// else. While the clock runs on the host's clock it does nothing (the
// waiter times its own wait); while it is stepped, `wake(arg)` is called
// when a step reaches the deadline or the clock is set running again. It is
// called under the clock's lock, so it may only post (a semaphore, a flag).
class Alarm {
public:
    using wake_t = void(void* arg);
    Alarm(time_point deadline, wake_t* wake, void* arg);
    ~Alarm();
    Alarm(const Alarm&) = delete;
    Alarm& operator=(const Alarm&) = delete;

    bool fired() const;
    // Removes the alarm; true when it had fired.
    bool cancel();

    time_point deadline;
    wake_t* wake;
    void* arg;
    bool armed = false;
    bool fired_ = false;
};

// While true the clock only moves when advanced.
bool stepped();

// For tests: stops the clock where it is now.
void use_stepped();
// Sets it running on the host's clock again, from where it stands.
void use_host();
// Moves the stopped clock forward; sleepers and alarms whose time came
// wake.
void advance(duration d);
void advance_to(time_point tp);

// Waits (in real time, at most `timeout`) until some thread waits on the
// clock for exactly `deadline`: the handshake that tells a test a thread
// has reached its timed wait.
bool wait_for_waiter(time_point deadline, std::chrono::milliseconds timeout = std::chrono::seconds(20));
// Number of threads waiting on the clock now.
size_t waiters();

// Stops the clock for the life of a test and sets it running again after.
class SteppedScope {
public:
    SteppedScope() { use_stepped(); }
    ~SteppedScope() { use_host(); }
    SteppedScope(const SteppedScope&) = delete;
    SteppedScope& operator=(const SteppedScope&) = delete;
};

}  // namespace console_clock
}  // namespace didurarizod
