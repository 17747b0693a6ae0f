// Console time and timers on the Timer Thread.
#include <thread>

#include "zadove_test/console_threads.h"
#include "didurarizod/console_clock.h"
#include "didurarizod/timers.h"

namespace didurarizod::test {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kTicksPerMs = kCountsPerSecond / 1000;

namespace console_clock = didurarizod::console_clock;

// Timers on a stepped clock: a firing is seen by delivering its message; a
// firing that must not happen is ruled out by a sentinel timer due at the
// present moment, which the Timer Thread fires after every timer due by
// then (fire-time order, ties to the lower address, one thread posting).
class TimerTest : public zadove::test::TranslatedTest {
protected:
    static constexpr uint32_t kTimers = 0x80280000;
    static constexpr uint32_t kSentinel = kTimers + 0x1E0;
    static constexpr uint32_t kSentinelMessage = 0xFFFF;

    void SetUp() override {
        TranslatedTest::SetUp();
        set_entrypoint_thread();
        console_clock::use_stepped();
        init_timers(rdram());
        drain_external_messages(rdram());
        osCreateMesgQueue(rdram(), kQueues, kQueueBuffers, 16);
    }
    void TearDown() override {
        game_pause::set_paused(false);
        for (uint32_t i = 0; i < 8; i++) osStopTimer(rdram(), kTimers + 0x20 * i);
        console_clock::use_host();
    }
    int32_t count() { return mem().read<int32_t>(kQueues + 8); }
    std::vector<uint32_t> messages() {
        std::vector<uint32_t> out;
        while (osRecvMesg(rdram(), kQueues, 0x80300000, OS_MESG_NOBLOCK) == 0)
            out.push_back(mem().read<uint32_t>(0x80300000));
        return out;
    }
    bool deliver_count(int32_t n, std::chrono::milliseconds timeout = 20s) {
        return deliver_until(
            rdram(), [&] { return count() >= n; }, timeout);
    }
    // Everything that fired by the present moment, taken from the queue.
    std::vector<uint32_t> fired_by_now() {
        osSetTimer(rdram(), kSentinel, 0, 0, kQueues, kSentinelMessage);
        std::vector<uint32_t> got;
        bool seen = false;
        EXPECT_TRUE(deliver_until(
            rdram(),
            [&] {
                for (uint32_t m : messages()) {
                    if (m == kSentinelMessage) {
                        seen = true;
                    } else {
                        got.push_back(m);
                    }
                }
                return seen;
            },
            20s));
        return got;
    }
    void step(std::chrono::microseconds d) { console_clock::advance(d); }
};

TEST(ConsoleTime, TickConversionsTruncate) {
    EXPECT_EQ(duration_to_ticks(1s), 46875000u);
    EXPECT_EQ(duration_to_ticks(999ns), 0u);
    EXPECT_EQ(duration_to_ticks(1ms), 46875u);
    EXPECT_EQ(ticks_to_duration(46875), 1000us);
    EXPECT_EQ(ticks_to_duration(46874), 999us);
    // A wait for ticks is rounded up to the first microsecond they have
    // passed by.
    EXPECT_EQ(ticks_to_duration_ceil(46875), 1000us);
    EXPECT_EQ(ticks_to_duration_ceil(46876), 1001us);
    EXPECT_EQ(ticks_to_duration_ceil(1), 1us);
    EXPECT_EQ(ticks_to_duration_ceil(0), 0us);
}

TEST(ConsoleTime, SetTimeMovesOnlyTheSystemTime) {
    console_clock::SteppedScope stepped;
    const uint32_t count_before = osGetCount();
    osSetTime(1000);
    EXPECT_EQ(osGetTime(), 1000u);
    EXPECT_EQ(osGetCount(), count_before);
    console_clock::advance(1ms);
    EXPECT_EQ(osGetTime(), 1000u + 46875u);
    EXPECT_EQ(osGetCount(), count_before + 46875u);
    EXPECT_EQ(osGetCount(), static_cast<uint32_t>(time_now()));
}

TEST_F(TimerTest, TimersFireInFireTimeOrderWithTiesByAddress) {
    // Armed while paused; due ties go to the lower address.
    game_pause::set_paused(true);
    osSetTimer(rdram(), kTimers + 0x60, 20 * kTicksPerMs, 0, kQueues, 3);
    osSetTimer(rdram(), kTimers + 0x40, 5 * kTicksPerMs, 0, kQueues, 2);
    osSetTimer(rdram(), kTimers + 0x20, 5 * kTicksPerMs, 0, kQueues, 1);
    // Countdown and interval 0: due at once.
    osSetTimer(rdram(), kTimers + 0x80, 0, 0, kQueues, 0);
    game_pause::set_paused(false);
    step(20ms);
    ASSERT_TRUE(deliver_count(4));
    EXPECT_EQ(messages(), (std::vector<uint32_t>{0, 1, 2, 3}));
    // One-shot: nothing more.
    step(60ms);
    EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{});
}

TEST_F(TimerTest, PeriodicTimerRepeatsUntilStopped) {
    // Countdown 0: the first firing comes one interval after arming, then
    // one at each interval, exactly, until it is stopped.
    osSetTimer(rdram(), kTimers, 0, 40 * kTicksPerMs, kQueues, 9);
    constexpr int kIntervals = 5;
    for (int i = 1; i <= kIntervals; i++) {
        SCOPED_TRACE(i);
        step(39ms);
        EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{}) << "a millisecond early";
        step(1ms);
        EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{9});
    }
    osStopTimer(rdram(), kTimers);
    step(400ms);
    EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{});
}

TEST_F(TimerTest, APeriodicTimerLateByManyIntervalsFiresOnceAndRearmsFromThen) {
    // Lateness is not caught up: the clock jumps three intervals, one
    // firing comes, and the next is one interval after it.
    osSetTimer(rdram(), kTimers, 10 * kTicksPerMs, 10 * kTicksPerMs, kQueues, 4);
    step(35ms);
    EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{4});
    step(9ms);
    EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{});
    step(1ms);
    EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{4});
}

TEST_F(TimerTest, StopRightAfterSetNeverFires) {
    // Set and stop reach the Timer Thread together: held by a pause, it
    // takes both before anything is due to it.
    game_pause::set_paused(true);
    osSetTimer(rdram(), kTimers, 0, 0, kQueues, 1);
    osStopTimer(rdram(), kTimers);
    osSetTimer(rdram(), kTimers + 0x20, 30 * kTicksPerMs, 0, kQueues, 2);
    game_pause::set_paused(false);
    step(29ms);
    EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{});
    step(1ms);
    ASSERT_TRUE(deliver_count(1));
    EXPECT_EQ(messages(), std::vector<uint32_t>{2});
}

TEST_F(TimerTest, ReArmingAnActiveTimerReplacesItsFireTime) {
    // Armed far out, then re-armed soon: it fires once, at the new time,
    // with the new message, and the other timers keep their order.
    osSetTimer(rdram(), kTimers, 60000 * kTicksPerMs, 0, kQueues, 1);
    osSetTimer(rdram(), kTimers + 0x20, 80 * kTicksPerMs, 0, kQueues, 3);
    osSetTimer(rdram(), kTimers + 0x40, 60000 * kTicksPerMs, 0, kQueues, 4);
    osSetTimer(rdram(), kTimers, 20 * kTicksPerMs, 0, kQueues, 2);
    step(20ms);
    EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{2});
    step(60ms);
    EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{3});
    // The far timer is still there and still removable.
    osStopTimer(rdram(), kTimers + 0x40);
    osSetTimer(rdram(), kTimers + 0x40, 10 * kTicksPerMs, 0, kQueues, 5);
    step(10ms);
    EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{5});
    // Past the old far fire times: nothing of the replaced arming is left.
    step(60s);
    EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{});
}

TEST_F(TimerTest, ATimerWithoutAQueuePostsNothing) {
    // One-shot and periodic, both due at once; the timer after them still
    // fires and nothing reaches console address 0.
    mem().write<uint32_t>(0x80000000, 0x5A5A5A5A);
    osSetTimer(rdram(), kTimers, 0, 0, 0, 1);
    osSetTimer(rdram(), kTimers + 0x20, 0, kTicksPerMs, 0, 2);
    osSetTimer(rdram(), kTimers + 0x40, 20 * kTicksPerMs, 0, kQueues, 3);
    for (int ms = 0; ms < 20; ms++) step(1ms);
    EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{3});
    EXPECT_EQ(mem().read<uint32_t>(0x80000000), 0x5A5A5A5Au);
}

TEST_F(TimerTest, APauseDelaysATimerByTheTimePaused) {
    osSetTimer(rdram(), kTimers, 100 * kTicksPerMs, 0, kQueues, 1);
    const uint64_t armed = time_now();
    step(20ms);
    game_pause::set_paused(true);
    step(1s);
    // Console time stood still.
    EXPECT_EQ(time_now() - armed, 20 * kTicksPerMs);
    game_pause::set_paused(false);
    step(79ms);
    EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{});
    step(1ms);
    EXPECT_EQ(fired_by_now(), std::vector<uint32_t>{1});
    EXPECT_EQ(time_now() - armed, 100 * kTicksPerMs);
}

}  // namespace
}  // namespace didurarizod::test
