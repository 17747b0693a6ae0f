// What a refused thread says of the limits in force: the limit of threads
// where it leaves no room for the user held to it, never for root (whom it
// does not hold) nor where there is room; a control group's pids.max where it
// leaves none, for root too; where neither does, that a limit may be in
// force. Each case in a child, which holds itself to its limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "didurarizod/thread_start.h"
#include "zadove_test/child_process.h"

namespace {

namespace thread_start = didurarizod::thread_start;
constexpr int kUnheld = 77;

// A control group of the test's own under the pids controller (cgroup v1's,
// or v2's where its root hands the controller down), made as root (none
// for a `max` of 0); `why` says why not where it cannot be made. Removed once its child has gone.
struct PidsGroup {
    std::string folder, name, why;
    explicit PidsGroup(long long max) {
        if (max == 0) return;
        name = "/thread_start_test_" + std::to_string(::getpid());
        std::ifstream v2("/sys/fs/cgroup/cgroup.subtree_control");
        std::string controllers;
        std::getline(v2, controllers);
        const std::string root = controllers.find("pids") != std::string::npos             ? "/sys/fs/cgroup"
                                 : ::access("/sys/fs/cgroup/pids/cgroup.procs", W_OK) == 0 ? "/sys/fs/cgroup/pids"
                                                                                           : "";
        if (::getuid() != 0) {
            why = "only root can make a control group";
        } else if (root.empty()) {
            why = "no pids controller to make a control group under (cgroup v2's root hands none down, v1 has none)";
        } else if (::mkdir((root + name).c_str(), 0755) != 0) {
            why = "the control group " + root + name + " could not be made";
        } else {
            folder = root + name;
            std::ofstream(folder + "/pids.max") << max;
        }
    }
    ~PidsGroup() {
        if (!folder.empty()) ::rmdir(folder.c_str());
    }
    // In the child: moves it into the group.
    bool enter() const { return !folder.empty() && bool(std::ofstream(folder + "/cgroup.procs") << ::getpid()); }
};

TEST(ThreadStartTest, ARefusedThreadNamesTheLimitOfThreadsOnlyWhereItLeavesNoRoom) {
    const std::string no_room =
        "the limit of threads in force (RLIMIT_NPROC) is 1, which leaves no room for another thread";
    const std::system_error again(EAGAIN, std::generic_category());
    const std::system_error no_memory(ENOMEM, std::generic_category());
    const std::runtime_error other("no thread");
    const std::string may_be = "a limit of threads or processes may be in force";
    const std::string group = "/thread_start_test_" + std::to_string(::getpid());
    const std::string no_room_in_group = "the limit of threads and processes in force (pids.max of the control group " +
                                         group + ") is 4, which leaves no room for another thread";
    struct Case {
        const char* name;
        // The limit the child is held to; 0: root's own limit, which does
        // not hold it.
        rlim_t threads;
        // The control group's pids.max the child is moved under; 0: none.
        long long tasks;
        const std::exception& error;
        std::string said;
    };
    // Room for a run's threads, within the hard limit, which only a process
    // with the right to may raise.
    rlimit hard{};
    ::getrlimit(RLIMIT_NPROC, &hard);
    const rlim_t room = std::min<rlim_t>(100000, hard.rlim_max);
    const Case cases[] = {
        {"no room", 1, 0, again, no_room},
        {"room for a run's threads", room, 0, again, may_be},
        {"a stack that could not be had", 1, 0, no_memory, ""},
        {"no error of the system's", 1, 0, other, ""},
        {"root, whom the limit does not hold", 0, 0, again, may_be},
        {"no room in the control group, for root too", 0, 4, again, no_room_in_group},
        {"room in the control group", 0, 100000, again, may_be},
        {"the user's limit before the control group's", 1, 4, again, no_room},
        {"a stack that could not be had in the control group", 0, 4, no_memory, ""},
    };
    // A case the machine cannot hold (no control group to make, no limit of
    // threads to set, no root) is left unchecked, which the test says.
    std::string unheld;
    const auto leave = [&](const Case& c, const std::string& why) {
        unheld += std::string(unheld.empty() ? "" : "; ") + c.name + ": " + why;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PidsGroup pids(c.tasks);
        if (c.tasks != 0 && !pids.why.empty()) {
            leave(c, pids.why);
            continue;
        }
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            if (c.tasks != 0 && !pids.enter()) return kUnheld;
            if (c.threads == 0) {
                const rlimit one{1, 1};
                if (::getuid() != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0) return kUnheld;
            } else if (!zadove::test::hold_to_thread_limit(c.threads)) {
                return kUnheld;
            }
            std::printf("%s", thread_start::thread_refusal_limit(c.error, "its").c_str());
            return 0;
        });
        ASSERT_TRUE(run.exited) << run.describe();
        if (run.exit_code == kUnheld) {
            leave(c, "the child could not be held to its limit");
            continue;
        }
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.output, c.said);
    }
    if (!unheld.empty()) GTEST_SKIP() << unheld;
}

// A control group's limit that leaves no room: the thread the program needs
// stops it naming the group's limit; where the machine has no such group to
// make, the test says why it is skipped.
TEST(ThreadStartTest, AThreadAControlGroupRefusesStopsTheProgramNamingItsLimit) {
    const PidsGroup pids(1);
    if (!pids.why.empty()) GTEST_SKIP() << pids.why;
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        if (!pids.enter()) return kUnheld;
        thread_start::start_thread("console", [] {}).join();
        return 0;
    });
    ASSERT_TRUE(run.exited) << run.describe();
    if (run.exit_code == kUnheld) GTEST_SKIP() << "the child could not enter the control group";
    EXPECT_EQ(run.exit_code, 1) << run.output;
    const std::string told =
        "The program could not start its console thread: the limit of threads and processes in force (pids.max of "
        "the control group " +
        pids.name + ") is 1, which leaves no room for another thread (Resource temporarily unavailable).\n\nThe " +
        "program ends.\n";
    EXPECT_EQ(run.output, told);
}

// The thread the program needs, refused by the limit: the stop says which
// thread and the limit, once, and the status is 1.
TEST(ThreadStartTest, AThreadTheLimitRefusesStopsTheProgramNamingBoth) {
    const zadove::test::ChildRun run = zadove::test::run_in_child([] {
        if (!zadove::test::hold_to_thread_limit(1)) return kUnheld;
        thread_start::start_thread("console", [] {}).join();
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
