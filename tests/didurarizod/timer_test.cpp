// Console time and timers on the Timer Thread.
#include <thread>

#include "zadove_test/console_threads.h"
#include "didurarizod/timers.h"

namespace didurarizod::test {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kTicksPerMs = kCountsPerSecond / 1000;

class TimerTest : public zadove::test::TranslatedTest {
protected:
    static constexpr uint32_t kTimers = 0x80280000;

    void SetUp() override {
        TranslatedTest::SetUp();
        set_entrypoint_thread();
        init_timers(rdram());
        drain_external_messages(rdram());
        osCreateMesgQueue(rdram(), kQueues, kQueueBuffers, 16);
    }
    void TearDown() override {
        game_pause::set_paused(false);
        for (uint32_t i = 0; i < 8; i++) osStopTimer(rdram(), kTimers + 0x20 * i);
    }
    int32_t count() { return mem().read<int32_t>(kQueues + 8); }
    std::vector<uint32_t> messages() {
        std::vector<uint32_t> out;
        while (osRecvMesg(rdram(), kQueues, 0x80300000, OS_MESG_NOBLOCK) == 0) out.push_back(mem().read<uint32_t>(0x80300000));
        return out;
    }
    bool deliver_count(int32_t n, std::chrono::milliseconds timeout = 10s) {
        return deliver_until(rdram(), [&] { return count() >= n; }, timeout);
    }
};

TEST(ConsoleTime, TickConversionsTruncate) {
    EXPECT_EQ(duration_to_ticks(1s), 46875000u);
    EXPECT_EQ(duration_to_ticks(999ns), 0u);
    EXPECT_EQ(duration_to_ticks(1ms), 46875u);
    EXPECT_EQ(ticks_to_duration(46875), 1000us);
    EXPECT_EQ(ticks_to_duration(46874), 999us);
}

TEST(ConsoleTime, SetTimeMovesOnlyTheSystemTime) {
    osSetTime(1000);
    uint64_t t = osGetTime();
    EXPECT_GE(t, 1000u);
    EXPECT_LT(t, 1000u + duration_to_ticks(1s));
    uint32_t count = osGetCount();
    EXPECT_NEAR(static_cast<double>(count), static_cast<double>(static_cast<uint32_t>(time_now())),
                static_cast<double>(duration_to_ticks(1s)));
}

TEST_F(TimerTest, TimersFireInFireTimeOrderWithTiesByAddress) {
    // Console time stands still while paused, so these share fire times.
    game_pause::set_paused(true);
    osSetTimer(rdram(), kTimers + 0x60, 20 * kTicksPerMs, 0, kQueues, 3);
    osSetTimer(rdram(), kTimers + 0x40, 5 * kTicksPerMs, 0, kQueues, 2);
    osSetTimer(rdram(), kTimers + 0x20, 5 * kTicksPerMs, 0, kQueues, 1);
    // Countdown and interval 0: due at once.
    osSetTimer(rdram(), kTimers + 0x80, 0, 0, kQueues, 0);
    std::this_thread::sleep_for(20ms);
    game_pause::set_paused(false);
    ASSERT_TRUE(deliver_count(4));
    EXPECT_EQ(messages(), (std::vector<uint32_t>{0, 1, 2, 3}));
    // One-shot: nothing more.
    std::this_thread::sleep_for(60ms);
    dequeue_external_messages(rdram());
    EXPECT_EQ(count(), 0);
}

TEST_F(TimerTest, PeriodicTimerRepeatsUntilStopped) {
    // Countdown 0: the first firing comes one interval after arming.
    auto armed = std::chrono::steady_clock::now();
    osSetTimer(rdram(), kTimers, 0, 40 * kTicksPerMs, kQueues, 9);
    ASSERT_TRUE(deliver_count(1));
    EXPECT_GE(std::chrono::steady_clock::now() - armed, 39ms);
    ASSERT_TRUE(deliver_count(3));
    osStopTimer(rdram(), kTimers);
    // Let a firing already under way land, then nothing more may come.
    std::this_thread::sleep_for(30ms);
    dequeue_external_messages(rdram());
    messages();
    std::this_thread::sleep_for(60ms);
    dequeue_external_messages(rdram());
    EXPECT_EQ(count(), 0);
}

TEST_F(TimerTest, StopRightAfterSetNeverFires) {
    osSetTimer(rdram(), kTimers, 0, 0, kQueues, 1);
    osStopTimer(rdram(), kTimers);
    osSetTimer(rdram(), kTimers + 0x20, 30 * kTicksPerMs, 0, kQueues, 2);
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
    ASSERT_TRUE(deliver_count(2));
    EXPECT_EQ(messages(), (std::vector<uint32_t>{2, 3}));
    // The far timer is still there and still removable.
    osStopTimer(rdram(), kTimers + 0x40);
    osSetTimer(rdram(), kTimers + 0x40, 10 * kTicksPerMs, 0, kQueues, 5);
    ASSERT_TRUE(deliver_count(1));
    EXPECT_EQ(messages(), std::vector<uint32_t>{5});
}

TEST_F(TimerTest, ATimerWithoutAQueuePostsNothing) {
    // One-shot and periodic, both due at once; the timer after them still
    // fires and nothing reaches console address 0.
    osSetTimer(rdram(), kTimers, 0, 0, 0, 1);
    osSetTimer(rdram(), kTimers + 0x20, 0, kTicksPerMs, 0, 2);
    osSetTimer(rdram(), kTimers + 0x40, 20 * kTicksPerMs, 0, kQueues, 3);
    ASSERT_TRUE(deliver_count(1));
    EXPECT_EQ(messages(), std::vector<uint32_t>{3});
}

TEST_F(TimerTest, APauseDelaysATimerByTheTimePaused) {
    auto start = std::chrono::steady_clock::now();
    osSetTimer(rdram(), kTimers, 100 * kTicksPerMs, 0, kQueues, 1);
    std::this_thread::sleep_for(20ms);
    game_pause::set_paused(true);
    std::this_thread::sleep_for(1s);
    game_pause::set_paused(false);
    ASSERT_TRUE(deliver_count(1));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 1090ms);
    EXPECT_LT(elapsed, 5s);
}

}  // namespace
}  // namespace didurarizod::test
