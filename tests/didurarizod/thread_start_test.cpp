// What a refused thread says of the limits in force: the limit of threads
// where it leaves no room for the user held to it, never for root (whom it
// does not hold) nor where there is room; each case in a child, which holds
// itself to its limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "didurarizod/error_handling.h"
#include "zadove_test/child_process.h"

namespace {

namespace error_handling = didurarizod::error_handling;
constexpr int kUnheld = 77;

// What a refused thread of a child held by `hold` says of the limits, `error`
// its refusal; status kUnheld when the child could not be held.
zadove::test::ChildRun refusal_said(const std::function<bool()>& hold, const std::exception& error) {
    return zadove::test::run_in_child([&] {
        if (!hold()) return kUnheld;
        std::printf("%s", error_handling::thread_refusal_limit(error, "its").c_str());
        return 0;
    });
}

const std::system_error again(EAGAIN, std::generic_category());

TEST(ThreadStartTest, ARefusedThreadNamesTheLimitOfThreadsOnlyWhereItLeavesNoRoom) {
    const std::string no_room =
        "the limit of threads in force (RLIMIT_NPROC) is 1, which leaves no room for another thread";
    const std::system_error no_memory(ENOMEM, std::generic_category());
    const std::runtime_error other("no thread");
    struct Case {
        const char* name;
        // The limit the child is held to.
        rlim_t threads;
        const std::exception& error;
        std::string said;
    };
    // Room for a run's threads, within the hard limit, which only a process
    // with the right to may raise.
    rlimit hard{};
    ::getrlimit(RLIMIT_NPROC, &hard);
    const Case cases[] = {
        {"no room", 1, again, no_room},
        {"room for a run's threads", std::min<rlim_t>(100000, hard.rlim_max), again, ""},
        {"a stack that could not be had", 1, no_memory, ""},
        {"no error of the system's", 1, other, ""},
    };
    // A case whose child could not be held to its limit (no user of its own
    // for root) is left unchecked, which the test says.
    std::string unheld;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zadove::test::ChildRun run =
            refusal_said([&] { return zadove::test::hold_to_thread_limit(c.threads); }, c.error);
        ASSERT_TRUE(run.exited) << run.describe();
        if (run.exit_code == kUnheld) {
            unheld += std::string(unheld.empty() ? "" : ", ") + c.name + " (" + std::to_string(c.threads) + ")";
            continue;
        }
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.output, c.said);
    }
    if (!unheld.empty()) GTEST_SKIP() << "no limit of threads could be set for: " << unheld;
}

// Root, whom the limit does not hold: its refusal names no limit.
TEST(ThreadStartTest, ARefusedThreadOfRootNamesNoLimit) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root, whom the limit of threads does not hold";
    const zadove::test::ChildRun run = refusal_said(
        [] {
            const rlimit one{1, 1};
            return ::setrlimit(RLIMIT_NPROC, &one) == 0;
        },
        again);
    ASSERT_TRUE(run.exited) << run.describe();
    if (run.exit_code == kUnheld) GTEST_SKIP() << "no limit of threads could be set";
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "");
}

// The thread the program needs, refused by the limit: the stop says which
// thread and the limit, once, and the status is 1.
TEST(ThreadStartTest, AThreadTheLimitRefusesStopsTheProgramNamingBoth) {
    const zadove::test::ChildRun run = zadove::test::run_in_child([] {
        if (!zadove::test::hold_to_thread_limit(1)) return kUnheld;
        error_handling::start_thread("console", [] {}).join();
        return 0;
    });
    ASSERT_TRUE(run.exited) << run.describe();
    if (run.exit_code == kUnheld) GTEST_SKIP() << "no limit of threads could be set";
    EXPECT_EQ(run.exit_code, 1) << run.output;
    const std::string told =
        "The program could not start its console thread: the limit of threads in force (RLIMIT_NPROC) is 1, which "
        "leaves no room for another thread (Resource temporarily unavailable).\n\nThe program ends.\n";
    EXPECT_EQ(run.output, told);
}

}  // namespace
