// The saving thread's quiet period is measured on the console clock, which
// runs on the monotonic clock: a wall clock set back (by the user, or by a
// network time step) must not hold back the write.
//
// This binary stands in for the C library's clock_gettime so that the wall
// clock can be made to jump; it lives apart from the other mod tests so that
// nothing else sees the jump.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "didurarizod/console_clock.h"
#include "mods_test_util.h"
#include "zadove/mods.h"

namespace {
// Seconds added to every reading of the wall clock.
std::atomic<long> g_wall_clock_offset{0};
}  // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec* ts) noexcept {
    int rc = static_cast<int>(::syscall(SYS_clock_gettime, clock, ts));
    if (rc == 0 && clock == CLOCK_REALTIME) {
        ts->tv_sec += g_wall_clock_offset.load();
    }
    return rc;
}

namespace {

using namespace zadove::mods;
namespace fs = std::filesystem;
using didurarizod::ConsoleClock;
namespace console_clock = didurarizod::console_clock;

TEST(SavingClock, TheConsoleClockOnTheHostDoesNotFollowTheWallClock) {
    const ConsoleClock::time_point before = ConsoleClock::now();
    g_wall_clock_offset = -3600;
    const ConsoleClock::time_point after = ConsoleClock::now();
    g_wall_clock_offset = 0;
    EXPECT_GE(after, before);
    EXPECT_LT(after - before, std::chrono::minutes(30));
}

TEST(SavingClock, AWallClockSetBackDoesNotHoldBackTheWrite) {
    mods_test::TempDir data;
    ModContext context;
    context.register_game("test_game");
    fs::create_directories(data / "mod_config");
    context.set_mods_config_path(data / "mods.json");
    context.set_mod_config_directory(data / "mod_config");
    mods_test::write_file(data / "mods" / "alpha" / "mod.json",
                          mods_test::manifest_json("alpha", "test_game",
                                                   R"("config_schema": {"options": [)"
                                                   R"({"id": "on", "name": "On", "type": "Bool"}]})"));
    std::string param;
    ASSERT_EQ(context.open_mod_from_path(data / "mods" / "alpha", param, {}, true), ModOpenError::Good) << param;

    // Readings taken now are an hour ahead; the wall clock then "returns" to
    // the true time, an hour before any deadline computed from them. The
    // quiet period ends at its console time all the same.
    console_clock::SteppedScope stepped;
    g_wall_clock_offset = 3600;
    context.set_mod_config_value("alpha", "on", true);
    const bool waits_on_the_console_clock =
        console_clock::wait_for_waiter(ConsoleClock::now() + kConfigSaveQuietPeriod);
    g_wall_clock_offset = 0;
    ASSERT_TRUE(waits_on_the_console_clock);
    console_clock::advance(kConfigSaveQuietPeriod);
    EXPECT_TRUE(mods_test::wait_until([&] { return mods_test::file_exists(data / "mod_config" / "alpha.json"); }));
}

}  // namespace
