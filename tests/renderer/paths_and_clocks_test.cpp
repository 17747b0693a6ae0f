/*
 * Checks where the per-user data folder and its files are placed, how a thread gets its name, the
 * timer's nanosecond arithmetic and sleep, and the ring of profiling samples. The path tests steer
 * the lookup through HOME, which their fixture saves before and restores after each test. The
 * sleep tests pass preciseSleepUntil two callbacks onto one simulated clock, so the number of naps
 * follows from the table and not from the machine's scheduler.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "orva_profiling_timer.h"
#include "orva_thread.h"
#include "orva_timer.h"
#include "orva_user_paths.h"
#include "zadove_test/files.h"

namespace {

using Orva::TimePoint;
using Orva::Timer;
using Orva::UserPaths;
using zadove::test::TempDir;

// Puts HOME back as it was whatever the test did to it.
class UserPathsTest : public testing::Test {
protected:
    void SetUp() override {
        // The text is copied at once, because a later setenv may invalidate the pointer getenv
        // gave. An unset HOME leaves the optional empty, which keeps it distinct from a HOME set
        // to "".
        if (const char* home = std::getenv("HOME")) savedHome = home;
    }
    void TearDown() override {
        if (savedHome) {
            setenv("HOME", savedHome->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }

    std::optional<std::string> savedHome;
    TempDir dir;
};

TEST_F(UserPathsTest, TheDataFolderIsUnderConfigWhenThatExists) {
    setenv("HOME", dir.path().c_str(), 1);
    EXPECT_EQ(UserPaths::detectDataPath("x"), dir.path() / ".x");
    std::filesystem::create_directory(dir / ".config");
    // The same call now answers differently, so the lookup must consult the disk each time and not
    // keep its first answer.
    EXPECT_EQ(UserPaths::detectDataPath("x"), dir.path() / ".config" / ".x");
    EXPECT_EQ(UserPaths::detectDataPath("taviks_revar_zadove"), dir.path() / ".config" / ".taviks_revar_zadove");
}

TEST_F(UserPathsTest, WithoutHomeThePasswordDatabaseGivesTheHomeFolder) {
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    const std::filesystem::path home = entry->pw_dir;
    // The real home folder of the account is used here, so the expectation has to ask the same
    // question about .config as the lookup does.
    const std::filesystem::path want = home / (std::filesystem::exists(home / ".config") ? ".config/.orva" : ".orva");
    for (bool empty : {false, true}) {
        if (empty) {
            setenv("HOME", "", 1);
        } else {
            unsetenv("HOME");
        }
        EXPECT_EQ(UserPaths::detectDataPath("orva"), want) << empty;
    }
}

TEST_F(UserPathsTest, SetupNamesTheFilesInTheDataFolder) {
    UserPaths paths;
    EXPECT_TRUE(paths.isEmpty());
    paths.setupPaths(dir / "data");
    EXPECT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths.dataPath, dir / "data");
    EXPECT_EQ(paths.gamesPath, dir.path() / "data" / "games");
    EXPECT_EQ(paths.configurationPath, dir.path() / "data" / "orva.json");
    EXPECT_EQ(paths.imguiPath, dir.path() / "data" / "orva-imgui.ini");
    EXPECT_EQ(paths.logPath, dir.path() / "data" / "orva.log");
    // Nothing is created on disk.
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));

    // An empty folder makes isEmpty() true again, but the file paths of the earlier setup stay.
    // Ask isEmpty() before relying on any of them.
    paths.setupPaths({});
    EXPECT_TRUE(paths.isEmpty());
    EXPECT_EQ(paths.configurationPath, dir.path() / "data" / "orva.json");
}

TEST(ThreadTest, NamesTheCallingThreadWithinTheSystemLimit) {
    const struct {
        const char* name;
        const char* want;
    } cases[] = {{"Orva Workload", "Orva Workload"}, {"Orva Name Too Long For It", "Orva Name Too L"}};
    for (const auto& c : cases) {
        char got[32] = {};
        // Linux allows 15 characters and a terminator, and pthread_setname_np refuses longer names
        // outright, so the name has to be cut first. A worker is used so that the test runner's
        // thread keeps its own name; got is read only after the join.
        std::thread worker([&] {
            Orva::Thread::setCurrentThreadName(c.name);
            Orva::Thread::setCurrentThreadPriority(Orva::Thread::Priority(2));
            pthread_getname_np(pthread_self(), got, sizeof(got));
        });
        worker.join();
        EXPECT_STREQ(got, c.want);
    }
    Orva::Thread::sleepMilliseconds(0);
}

TEST(TimerTest, DeltaMicrosecondsRoundsTowardZero) {
    const struct {
        TimePoint a, b;
        int64_t want;
    } cases[] = {{1000, 2999, 1}, {2999, 1000, -1}, {5, 5, 0}, {0, 1000000000, 1000000}, {7, 999, 0}};
    // 1000 to 2999 is 1999 ns and gives 1; the reverse is -1999 ns and gives -1, where rounding
    // down would give -2.
    for (const auto& c : cases) EXPECT_EQ(Timer::deltaMicroseconds(c.a, c.b), c.want) << c.a << " " << c.b;
    const TimePoint first = Timer::current();
    EXPECT_GE(Timer::current(), first);
}

// A clock that moves only when the sleep naps (by the nap's length) or
// looks at it (by one microsecond, so the spin ends).
struct FakeClock {
    TimePoint time = 1000000000;
    int naps = 0;
    std::vector<TimePoint> napLengths;

    TimePoint now() { return time += 1000; }
    void nap() {
        // The last length repeats once the list runs out: {100000, 5000000} means one nap of 0.1
        // ms, then 5 ms each time.
        time += napLengths.empty() ? 100000 : napLengths[std::min<size_t>(naps, napLengths.size() - 1)];
        naps++;
    }
};

TEST(TimerTest, PreciseSleepNapsWhileTheEstimateAllowsThenSpins) {
    const struct {
        int64_t ahead;
        std::vector<TimePoint> napLengths;
        int minNaps, maxNaps;
    } cases[] = {
        {-1000000, {}, 0, 0},
        {0, {}, 0, 0},
        // Less than a nap away: only the spin.
        {50000, {}, 0, 0},
        {1000000, {}, 8, 10},
        // Naps the scheduler stretched to 5 ms still count against the time
        // left.
        {10000000, {100000, 5000000}, 3, 3},
    };
    for (const auto& c : cases) {
        FakeClock clock;
        clock.napLengths = c.napLengths;
        // The estimate learns from the naps it sees, so each case needs a fresh one.
        Timer::NapEstimate estimate;
        const TimePoint target = TimePoint(int64_t(clock.time) + c.ahead);
        Timer::preciseSleepUntil(
            target, estimate, [&] { return clock.now(); }, [&] { clock.nap(); });
        // In the 10 ms case the naps of 0.1 and 5 ms leave about 4.9 ms, and a third passes the
        // target. Had the 5 ms nap entered the estimate, that would be about 7.4 ms and only two
        // naps would fit.
        EXPECT_GE(clock.naps, c.minNaps) << c.ahead;
        EXPECT_LE(clock.naps, c.maxNaps) << c.ahead;
        if (c.ahead > 0) {
            EXPECT_GE(clock.time, target) << c.ahead;
        }
    }
}

TEST(TimerTest, NapEstimateIsTheMeanPlusTwoDeviations) {
    Timer::NapEstimate e;
    e.add(0.0001);
    EXPECT_EQ(e.count, 2u);
    EXPECT_DOUBLE_EQ(e.estimate, 0.0001);
    // The starting value counts as a sample, so the samples are now 0.0001, 0.0001 and 0.0003. The
    // deviation divides by count - 1, which gives 0.000115.
    e.add(0.0003);
    EXPECT_EQ(e.count, 3u);
    EXPECT_DOUBLE_EQ(e.mean, 0.0001 + 0.0002 / 3.0);
    EXPECT_NEAR(e.estimate, 0.00016666667 + 2.0 * 0.00011547005, 1e-10);

    // Naps of 2 ms and more are left out of the estimate.
    FakeClock clock;
    clock.napLengths = {2000000};
    Timer::NapEstimate untouched;
    Timer::preciseSleepUntil(
        clock.time + 3000000, untouched, [&] { return clock.now(); }, [&] { clock.nap(); });
    EXPECT_EQ(untouched.count, 1u);
    EXPECT_EQ(untouched.estimate, 0.0001);
}

TEST(ProfilingTimerTest, SamplesRingAndAverage) {
    Orva::ProfilingTimer timer(120);
    EXPECT_EQ(timer.size(), 120u);
    for (int i = 0; i < 121; i++) timer.log(double(i));
    EXPECT_EQ(timer.index(), 1u);
    EXPECT_EQ(timer.data()[0], 120.0);
    EXPECT_EQ(timer.data()[1], 1.0);
    // Sample 120 has overwritten sample 0, so slots hold 1 to 120 and the mean is 60.5.
    EXPECT_DOUBLE_EQ(timer.average(), (120.0 * 121.0 / 2.0) / 120.0);

    timer.clear();
    EXPECT_EQ(timer.size(), 120u);
    EXPECT_EQ(timer.index(), 0u);
    EXPECT_EQ(timer.average(), 0.0);

    timer.setCount(3);
    timer.log(3.0);
    timer.log(6.0);
    EXPECT_EQ(timer.size(), 3u);
    // The divisor is the number of slots, not of logged samples: (3 + 6 + 0) / 3.
    EXPECT_DOUBLE_EQ(timer.average(), 3.0);

    // Logging into no samples does nothing rather than divide by zero.
    Orva::ProfilingTimer empty;
    empty.log(1.0);
    empty.logAndRestart();
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.average(), 0.0);
}

TEST(ProfilingTimerTest, EndWithoutStartAddsNothing) {
    Orva::ProfilingTimer timer(2);
    timer.end();
    timer.log();
    EXPECT_EQ(timer.data()[0], 0.0);

    // A started one adds the real time, which is small but never negative.
    timer.start();
    timer.end();
    timer.log();
    EXPECT_GE(timer.data()[1], 0.0);
    EXPECT_LT(timer.data()[1], 60000.0);
    timer.reset();
    timer.logAndRestart();
    EXPECT_GE(timer.data()[0], 0.0);
    EXPECT_LT(timer.data()[0], 60000.0);
}

}  // namespace
