// The idle thread's rest: idle work goes on while workloads come and stops
// once they do not, until the next one or the queue's end.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "orva_gpu_workload_queue.h"
#include "zadove_test/files.h"

namespace Orva {
namespace {

using namespace std::chrono_literals;
using Clock = IdleRest::Clock;

// A look that must come back at once, run apart so that a wrong rest fails
// the test instead of hanging it.
bool looksAtOnce(IdleRest& rest, Clock::time_point now) {
    auto look = std::async(std::launch::async, [&] { return rest.waitForFrames(now); });
    if (look.wait_for(20s) != std::future_status::ready) {
        rest.stop();
        ADD_FAILURE() << "rested";
        return false;
    }
    return look.get();
}

// Waits (with a generous limit) until the idle thread has gone to rest.
bool comesToRest(IdleRest& rest) {
    return zadove::test::wait_until([&] { return rest.resting(); }, 20s, 1ms);
}

TEST(IdleRest, WorksWhileWorkloadsComeAndRestsAfterTheQuiet) {
    const Clock::time_point t0 = Clock::now();
    IdleRest rest;
    rest.workloadTaken();
    // Counted from the first look after the workload.
    EXPECT_TRUE(looksAtOnce(rest, t0));
    EXPECT_TRUE(looksAtOnce(rest, t0 + IdleRest::kQuietBeforeRest - 1ms));

    auto look = std::async(std::launch::async, [&] { return rest.waitForFrames(t0 + IdleRest::kQuietBeforeRest); });
    ASSERT_TRUE(comesToRest(rest));
    rest.workloadTaken();
    ASSERT_EQ(look.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(look.get());
    EXPECT_FALSE(rest.resting());

    // The workload that ended the rest starts a new quiet from the next look.
    const Clock::time_point t1 = t0 + 10s;
    EXPECT_TRUE(looksAtOnce(rest, t1));
    EXPECT_TRUE(looksAtOnce(rest, t1 + IdleRest::kQuietBeforeRest - 1ms));
    rest.stop();
}

TEST(IdleRest, BeforeTheFirstWorkloadItRestsAndTheEndWakesIt) {
    IdleRest rest;
    auto look = std::async(std::launch::async, [&] { return rest.waitForFrames(Clock::now()); });
    ASSERT_TRUE(comesToRest(rest));
    rest.stop();
    ASSERT_EQ(look.wait_for(20s), std::future_status::ready);
    EXPECT_FALSE(look.get());
    // Stopped, it never rests again, with or without workloads.
    rest.workloadTaken();
    EXPECT_FALSE(looksAtOnce(rest, Clock::now()));
}

}  // namespace
}  // namespace Orva
