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
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "didurarizod/program_threads.h"
#include "thread_start/thread_start.h"
#include "zadove_test/child_process.h"

namespace {

constexpr int kUnheld = 77;

// The name of the test's control group, as the messages give it.
std::string group_name() { return "/thread_start_test_" + std::to_string(::getpid()); }

// A control group of the test's own under the pids controller (cgroup v1's,
// or v2's where its root hands the controller down), made as root (none
// for a `max` of 0); `why` says why not where it cannot be made. Removed once its child has gone.
struct PidsGroup {
    std::string folder, name, why;
    explicit PidsGroup(long long max) {
        if (max == 0) return;
        name = group_name();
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

// The limits a case's child is held to: `threads` the limit of threads
// (kRootsOwnLimit: root's own, set to 1, which does not hold it; 0: none),
// `tasks` the control group's pids.max it is moved under (0: none).
constexpr rlim_t kRootsOwnLimit = RLIM_INFINITY;
struct Held {
    rlim_t threads;
    long long tasks;
};

// The cases a machine cannot hold (no control group to make, no limit of
// threads to set, no root), each with why; the test says them as it skips.
struct Unheld {
    std::string said;
    void add(const char* name, const std::string& why) {
        said += std::string(said.empty() ? "" : "; ") + name + ": " + why;
    }
};

// Runs `body` in a child held to `held`; none (the case added to `unheld`)
// where the machine cannot hold it.
std::optional<zadove::test::ChildRun> run_held(const char* name, const Held& held, Unheld& unheld,
                                               const std::function<int()>& body) {
    const PidsGroup pids(held.tasks);
    if (held.tasks != 0 && !pids.why.empty()) {
        unheld.add(name, pids.why);
        return std::nullopt;
    }
    zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        if (held.tasks != 0 && !pids.enter()) return kUnheld;
        if (held.threads == kRootsOwnLimit) {
            const rlimit one{1, 1};
            if (::getuid() != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0) return kUnheld;
        } else if (held.threads != 0 && !zadove::test::hold_to_thread_limit(held.threads)) {
            return kUnheld;
        }
        return body();
    });
    if (run.exited && run.exit_code == kUnheld) {
        unheld.add(name, "the child could not be held to its limit");
        return std::nullopt;
    }
    return run;
}

TEST(ThreadStartTest, ARefusedThreadNamesTheLimitOfThreadsOnlyWhereItLeavesNoRoom) {
    const std::string no_room =
        "the limit of threads in force (RLIMIT_NPROC) is 1, which leaves no room for another thread";
    const std::system_error again(EAGAIN, std::generic_category());
    const std::system_error no_memory(ENOMEM, std::generic_category());
    const std::runtime_error other("no thread");
    const std::string may_be = "a limit of threads or processes may be in force";
    const std::string no_room_in_group = "the limit of threads and processes in force (pids.max of the control group " +
                                         group_name() + ") is 4, which leaves no room for another thread";
    struct Case {
        const char* name;
        Held held;
        const std::exception& error;
        std::string said;
    };
    // Room for a run's threads, within the hard limit, which only a process
    // with the right to may raise.
    rlimit hard{};
    ::getrlimit(RLIMIT_NPROC, &hard);
    const rlim_t room = std::min<rlim_t>(100000, hard.rlim_max);
    const Case cases[] = {
        {"no room", {1, 0}, again, no_room},
        {"room for a run's threads", {room, 0}, again, may_be},
        {"a stack that could not be had", {1, 0}, no_memory, ""},
        {"no error of the system's", {1, 0}, other, ""},
        {"root, whom the limit does not hold", {kRootsOwnLimit, 0}, again, may_be},
        {"no room in the control group, for root too", {kRootsOwnLimit, 4}, again, no_room_in_group},
        {"room in the control group", {kRootsOwnLimit, 100000}, again, may_be},
        {"the user's limit before the control group's", {1, 4}, again, no_room},
        {"a stack that could not be had in the control group", {kRootsOwnLimit, 4}, no_memory, ""},
    };
    Unheld unheld;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<zadove::test::ChildRun> run = run_held(c.name, c.held, unheld, [&] {
            std::printf("%s", thread_start::thread_refusal_limit(c.error, "its").c_str());
            return 0;
        });
        if (!run) continue;
        ASSERT_TRUE(run->exited) << run->describe();
        EXPECT_EQ(run->exit_code, 0);
        EXPECT_EQ(run->output, c.said);
    }
    if (!unheld.said.empty()) GTEST_SKIP() << unheld.said;
}

// The thread the program needs, refused by a limit that leaves no room (the
// user's limit of threads, a control group's pids.max, for root too): the
// stop says which thread and the limit, once, and the status is 1.
TEST(ThreadStartTest, AThreadTheLimitRefusesStopsTheProgramNamingBoth) {
    const std::string told_after =
        " is 1, which leaves no room for another thread (Resource temporarily "
        "unavailable).\n\nThe program ends.\n";
    const struct {
        const char* name;
        Held held;
        std::string told;
    } cases[] = {
        {"the limit of threads",
         {1, 0},
         "The program could not start its console thread: the limit of threads in force (RLIMIT_NPROC)" + told_after},
        {"a control group's limit",
         {0, 1},
         "The program could not start its console thread: the limit of threads and processes in force (pids.max of "
         "the control group " +
             group_name() + ")" + told_after},
    };
    Unheld unheld;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<zadove::test::ChildRun> run = run_held(c.name, c.held, unheld, [] {
            didurarizod::program_threads::start_thread("console", [] {}).join();
            return 0;
        });
        if (!run) continue;
        ASSERT_TRUE(run->exited) << run->describe();
        EXPECT_EQ(run->exit_code, 1) << run->output;
        EXPECT_EQ(run->output, c.told);
    }
    if (!unheld.said.empty()) GTEST_SKIP() << unheld.said;
}

}  // namespace
