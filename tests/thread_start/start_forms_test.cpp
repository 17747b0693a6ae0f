// Each form of the one start with no room for its thread (the limit of
// threads, RLIMIT_NPROC, for a user of the child's own): what the part's
// rule is called with, whether the refusal is thrown on, and that the
// thread returned is an empty one; the tests' watch sees each start by its
// name first.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include "thread_start/thread_start.h"
#include "zadove_test/child_process.h"

namespace {

// The rules print to stdout, as the test body does, so the order of the lines in the child's
// output shows the order in which the watch, the rule and the throw came.
void say_needed(const char* what, const std::exception& error) { std::printf("needed: %s (%s)\n", what, error.what()); }

void say_going_on(const char* what, const char* instead, const std::exception& error) {
    std::printf("going on: %s; %s (%s)\n", what, instead, error.what());
}

void say_watched(const char* what) { std::printf("watched: %s\n", what); }

TEST(StartFormsTest, ARefusedThreadIsThePartsRuleAndNoThread) {
    // The system's message for EAGAIN, in the parentheses the two rules above put around
    // error.what(). The two cases that reach one of those rules build their expected text with it.
    const std::string why = " (Resource temporarily unavailable)\n";
    const struct {
        const char* name;
        std::function<std::thread()> start;
        std::string said;
    } cases[] = {
        {"a needed thread with no rule: thrown on", [] { return thread_start::start("needed", {}, [] {}); },
         "watched: needed\nthrown: Resource temporarily unavailable\n"},
        {"a needed thread: the rule, then thrown on where it returns",
         [] { return thread_start::start("needed", {.needed = say_needed}, [] {}); },
         "watched: needed\nneeded: needed" + why + "thrown: Resource temporarily unavailable\n"},
        {"one to do without, with no rule: unsaid",
         [] { return thread_start::start_or_go_on("head start", "it is done later", {}, [] {}); },
         "watched: head start\nno thread\n"},
        {"one to do without: said with how the part goes on",
         [] {
             return thread_start::start_or_go_on("head start", "it is done later",
                                                 {.needed = say_needed, .going_on = say_going_on}, [] {});
         },
         "watched: head start\ngoing on: head start; it is done later" + why + "no thread\n"},
        {"a rule of the caller's own",
         [] {
             return thread_start::start_or(
                 "watch", [](const std::exception& error) { std::printf("own: %s\n", error.what()); }, [] {});
         },
         "watched: watch\nown: Resource temporarily unavailable\nno thread\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            constexpr rlim_t kRoom = 4096;
            // Soft limit 1 under a hard limit of 4096: the child already counts as one, so one
            // more thread is refused with EAGAIN. If hold_to_thread_limit fails, setrlimit is not
            // tried and the child leaves with 77.
            const rlimit one{1, kRoom};
            if (!zadove::test::hold_to_thread_limit(kRoom) || setrlimit(RLIMIT_NPROC, &one) != 0) return 77;
            // Set before the start, since all five expected texts open with the "watched:" line.
            thread_start::set_start_watch_for_tests(say_watched);
            try {
                std::thread thread = c.start();
                std::printf("%s\n", thread.joinable() ? "a thread" : "no thread");
                // A thread that did start must be joined before its destructor runs, which would
                // otherwise call std::terminate; the line "a thread" then fails the comparison of
                // the output.
                if (thread.joinable()) thread.join();
            } catch (const std::system_error& error) {
                std::printf("thrown: %s\n", error.what());
            }
            return 0;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        // GTEST_SKIP returns from the test, so the cases after this one are not run either.
        if (run.exit_code == 77) GTEST_SKIP() << "the child could not be held to a limit of threads";
        EXPECT_EQ(run.exit_code, 0) << run.output;
        EXPECT_EQ(run.output, c.said);
    }
}

}  // namespace
