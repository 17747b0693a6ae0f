// The console clock: stopped and stepped by a test, sleepers and timed
// waits wake when a step reaches their time and not before; set running
// again it never runs back.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "didurarizod/console_clock.h"
#include "didurarizod/monotonic_sync.h"

namespace didurarizod::test {
namespace {

using namespace std::chrono_literals;
namespace cc = didurarizod::console_clock;

TEST(ConsoleClock, AStoppedClockMovesOnlyByItsSteps) {
    cc::SteppedScope stepped;
    const auto t0 = ConsoleClock::now();
    EXPECT_EQ(ConsoleClock::now(), t0);
    cc::advance(1500us);
    EXPECT_EQ(ConsoleClock::now() - t0, 1500us);
    // advance_to never moves it back.
    cc::advance_to(t0);
    EXPECT_EQ(ConsoleClock::now() - t0, 1500us);
    cc::advance_to(t0 + 2s);
    EXPECT_EQ(ConsoleClock::now() - t0, 2s);
}

TEST(ConsoleClock, SetRunningAgainItGoesOnFromWhereItStood) {
    ConsoleClock::time_point stood;
    {
        cc::SteppedScope stepped;
        cc::advance(1h);
        stood = ConsoleClock::now();
    }
    EXPECT_GE(ConsoleClock::now(), stood);
    EXPECT_LT(ConsoleClock::now() - stood, 1h);
}

TEST(ConsoleClock, ASleeperWakesWhenAStepReachesItsTimeAndNotBefore) {
    cc::SteppedScope stepped;
    const auto due = ConsoleClock::now() + 10ms;
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        cc::sleep_until(due);
        woke = true;
    });
    ASSERT_TRUE(cc::wait_for_waiter(due));
    // Steps short of the time leave it waiting: it is still registered
    // for that time after each.
    for (std::chrono::microseconds step : {1000us, 5000us, 3999us}) {
        cc::advance(step);
        EXPECT_TRUE(cc::wait_for_waiter(due, 0ms));
        EXPECT_FALSE(woke.load());
    }
    cc::advance(1us);
    sleeper.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(ConsoleClock::now(), due);
}

TEST(ConsoleClock, ASemaphoreWaitEndsAtItsConsoleDeadlineOrAtASignal) {
    cc::SteppedScope stepped;
    struct Case {
        const char* what;
        bool signal;
    };
    for (Case c : {Case{"deadline", false}, Case{"signal", true}}) {
        SCOPED_TRACE(c.what);
        sync::MonotonicSemaphore semaphore(0);
        const auto deadline = ConsoleClock::now() + 20ms;
        std::atomic<int> result{-1};
        std::thread waiter([&] { result = semaphore.wait_until(deadline) ? 1 : 0; });
        ASSERT_TRUE(cc::wait_for_waiter(deadline));
        cc::advance(19ms);
        EXPECT_TRUE(cc::wait_for_waiter(deadline, 0ms));
        EXPECT_EQ(result.load(), -1);
        if (c.signal) {
            semaphore.signal();
        } else {
            cc::advance(1ms);
        }
        waiter.join();
        EXPECT_EQ(result.load(), c.signal ? 1 : 0);
        // Nothing is left over: a signal was taken once, a deadline took
        // nothing, and the wake-up of a signalled wait is withdrawn (other
        // threads of the program may wait on the clock too).
        EXPECT_FALSE(semaphore.try_wait());
        EXPECT_FALSE(cc::wait_for_waiter(deadline, 0ms));
    }
}

TEST(ConsoleClock, WaitsOnAStoppedClockWakeWhenItIsSetRunning) {
    sync::MonotonicSemaphore semaphore(0);
    ConsoleClock::time_point deadline;
    std::atomic<bool> done{false};
    std::thread waiter;
    {
        cc::SteppedScope stepped;
        // A deadline that host time reaches at once once the clock runs.
        deadline = ConsoleClock::now() + 1ms;
        waiter = std::thread([&] {
            EXPECT_FALSE(semaphore.wait_until(deadline));
            done = true;
        });
        ASSERT_TRUE(cc::wait_for_waiter(deadline));
    }
    waiter.join();
    EXPECT_TRUE(done.load());
    EXPECT_GE(ConsoleClock::now(), deadline);
}

}  // namespace
}  // namespace didurarizod::test
