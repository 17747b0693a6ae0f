// The end's bound holds whatever the end's own thread is held in: a writer's
// call that never comes back (as a write on a mount that stopped answering
// holds it in the kernel), a standard error or output nobody drains. The
// watch made with the program says what could not be written and ends the
// process at the bound. Each case in a child of its own, with the end's
// bounds set short through its seams.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "didurarizod/end.h"
#include "didurarizod/end_signals.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "zadove_test/child_process.h"
#include "zadove_test/harness.h"
#include "zadove_test/sanitizers.h"

namespace {

namespace end = didurarizod::error_handling;

constexpr const char* kNotWritten =
    "The test's file could not be written in time: the disk did not finish the write.\n\nThe program ends.";

// Said straight to standard error, as a library says a line.
constexpr const char* kRoundTheGate = "[test] a line round the end's gate\n";

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) n++;
    return n;
}

// A writer whose wait never comes back, on whichever thread runs the end.
void add_held_writer() {
    end::add_end_writer({.begin = [] {},
                         .finish = [](std::chrono::steady_clock::time_point) -> end::WriteReport {
                             for (;;) pause();
                         },
                         .writing = [] { return std::string("the test's file"); }});
}

void set_short_bounds() {
    end::set_end_write_limit_for_tests(std::chrono::milliseconds(300));
    end::set_end_box_after_a_signal_for_tests(std::chrono::milliseconds(500));
}

// The end's thread held in a writer's call past the writes' bound: the
// watch says the file was not written and "The program ends." once, and
// ends the process with status 1, whether a close (the main thread's end)
// or a signal (the signal thread's) asked for the end. With the shell's
// boxes, a close's box comes up from the signal thread with those words,
// and its answer ends the program at once; a line said round the end's gate
// meanwhile does not follow the words the watch said (what the test sees of
// the box goes to standard output).
TEST(EndBound, AnEndWhoseThreadIsHeldEndsAtTheBoundSayingWhatWasNotWritten) {
    enum class By { Close, Signal, CloseWithABox };
    struct Case {
        const char* name;
        By by;
    } const cases[] = {{"a close", By::Close}, {"a signal", By::Signal}, {"a close, its box shown", By::CloseWithABox}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static By by;
        by = c.by;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            [] {
                set_short_bounds();
                end::end_on_signals();
                if (by == By::CloseWithABox) {
                    end::callbacks_t callbacks{};
                    callbacks.show_box = [](const char* text, void (*answered)()) {
                        (void)!write(STDERR_FILENO, kRoundTheGate, std::strlen(kRoundTheGate));
                        std::fputs(kRoundTheGate, stderr);
                        dprintf(STDOUT_FILENO, "[box] %s [/box]\n", text);
                        answered();
                    };
                    end::set_callbacks(callbacks);
                }
                add_held_writer();
                if (by == By::Signal) {
                    kill(getpid(), SIGTERM);
                    for (;;) pause();
                }
                end::end(0);
                return 99;
            },
            10);
        ASSERT_TRUE(zadove::test::exited(run)) << run.describe() << "\n" << run.output;
        EXPECT_EQ(run.exit_code, 1) << run.output;
        // Said once, and in the box where there is one.
        const size_t boxed = c.by == By::CloseWithABox ? 1 : 0;
        EXPECT_EQ(count_of(run.output, kNotWritten), 1 + boxed) << run.output;
        EXPECT_EQ(count_of(run.output, "[box]"), boxed) << run.output;
        if (!zadove::test::kSanitized) {
            EXPECT_EQ(count_of(run.output, kRoundTheGate), 0u) << run.output;
        }
    }
}

// A standard error whose pipe nobody reads holds no line of the end's past
// its bound, and a thread held writing to a standard output nobody drains
// (holding its lock) holds no flush of the end's: the process ends, with
// the status the end was asked for.
TEST(EndBound, AStandardErrorOrOutputNobodyDrainsHoldsNoEnd) {
    enum class Full { StandardError, StandardOutput };
    for (const Full full : {Full::StandardError, Full::StandardOutput}) {
        SCOPED_TRACE(full == Full::StandardError ? "standard error" : "standard output");
        static Full which;
        which = full;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            [] {
                set_short_bounds();
                end::end_on_signals();
                int fds[2];
                if (pipe(fds) != 0) return 98;
                // Filled to the brim, then left as a writer meets it.
                fcntl(fds[1], F_SETFL, O_NONBLOCK);
                const char page[4096] = {};
                while (write(fds[1], page, sizeof page) > 0) {
                }
                fcntl(fds[1], F_SETFL, 0);
                const int fd = which == Full::StandardError ? STDERR_FILENO : STDOUT_FILENO;
                dup2(fds[1], fd);
                if (which == Full::StandardOutput) {
                    std::setvbuf(stdout, nullptr, _IOLBF, 0);
                    static std::atomic<bool> writing{false};
                    std::thread([] {
                        flockfile(stdout);
                        writing.store(true);
                        std::fputs("a line the game printed\n", stdout);
                    }).detach();
                    while (!writing.load()) std::this_thread::yield();
                }
                end::end(1, "The test stopped.");
                return 99;
            },
            10);
        ASSERT_TRUE(zadove::test::exited(run)) << run.describe() << "\n" << run.output;
        EXPECT_EQ(run.exit_code, 1) << run.output;
    }
}

}  // namespace
