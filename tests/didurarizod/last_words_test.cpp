// Nothing follows the end's last words, by construction: from the moment the
// end marks them, standard error itself points nowhere, and the end's own
// words, and its answer to a signal that comes after them, go where
// standard error went before (didurarizod/end.h, say_line; docs/ending.md,
// What it does, 3). A line said round the gate, a thread's own write(2) or
// stdio's fprintf, does not show after them, whether standard error is a
// pipe or a file. Each case in a child: the end ends the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "didurarizod/end.h"
#include "didurarizod/end_signals.h"
#include "didurarizod/error_handling.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/sanitizers.h"

namespace {

namespace end = didurarizod::error_handling;
namespace fs = std::filesystem;

constexpr std::string_view kWords = "The test stopped.\n\nThe program ends.\n";

// `when`'s line said every way a thread may say one: straight through
// write(2), through stdio, and through the end's gate.
void say_every_way(const char* when) {
    const std::string straight = std::string("[test] write(2) ") + when + "\n";
    (void)!write(STDERR_FILENO, straight.data(), straight.size());
    std::fprintf(stderr, "[test] fprintf %s\n", when);
    end::say_line(std::string("[test] say_line ") + when);
}

size_t count_of(const std::string& text, std::string_view part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) n++;
    return n;
}

TEST(LastWords, NothingSaidRoundTheGateFollowsThem) {
    if (zadove::test::kSanitized) GTEST_SKIP() << "under a sanitizer standard error stays as it is, for its reports";
    enum class To { APipe, AFile };
    enum class EndedBy { TheBoxsAnswer, ASignalAfterTheWords };
    struct Case {
        const char* name;
        To to;
        EndedBy by;
    } const cases[] = {
        {"a pipe, the box answered", To::APipe, EndedBy::TheBoxsAnswer},
        {"a pipe, a signal after the words", To::APipe, EndedBy::ASignalAfterTheWords},
        {"a file, the box answered", To::AFile, EndedBy::TheBoxsAnswer},
        {"a file, a signal after the words", To::AFile, EndedBy::ASignalAfterTheWords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zadove::test::TempDir dir;
        static fs::path file;
        file = dir / "standard error";
        static Case now;
        now = c;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            [] {
                // Made so after the start, as a service's log or a test's
                // capture is: the end's words go where it points then.
                if (now.to == To::AFile) {
                    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                    if (fd < 0) return 98;
                    ::dup2(fd, STDERR_FILENO);
                    ::close(fd);
                }
                if (now.by == EndedBy::ASignalAfterTheWords) end::end_on_signals();
                static std::atomic<bool> said_before{false}, box_up{false}, said_after{false};
                std::thread([] {
                    say_every_way("before");
                    said_before = true;
                    // Once the box is up, the words are out.
                    zadove::test::wait_until([] { return box_up.load(); });
                    say_every_way("after");
                    said_after = true;
                }).detach();
                // The end's box of a runtime without the shell's boxes, shown
                // and waited for on the end's own thread.
                end::callbacks_t callbacks{};
                callbacks.message_box = [](const char*) {
                    box_up = true;
                    zadove::test::wait_until([] { return said_after.load(); });
                    if (now.by == EndedBy::ASignalAfterTheWords) {
                        ::kill(::getpid(), SIGTERM);
                        for (;;) pause();
                    }
                };
                end::set_callbacks(callbacks);
                zadove::test::wait_until([] { return said_before.load(); });
                end::end(1, "The test stopped.");
            },
            20);
        ASSERT_TRUE(zadove::test::exited_with(run, 1));
        const std::string said = c.to == To::AFile ? zadove::test::read_text_file(file) : run.output;
        for (const char* way : {"write(2)", "fprintf", "say_line"}) {
            const std::string before = std::string("[test] ") + way + " before\n";
            EXPECT_EQ(count_of(said, before), 1u) << way << ":\n" << said;
            EXPECT_EQ(count_of(said, std::string("[test] ") + way + " after"), 0u) << way << ":\n" << said;
            EXPECT_LT(said.find(before), said.find(kWords)) << said;
        }
        EXPECT_EQ(count_of(said, kWords), 1u) << said;
        const std::string last =
            c.by == EndedBy::ASignalAfterTheWords ? "[ZADOVE] Signal 15 while the program ends: it ends now.\n" : "";
        EXPECT_TRUE(said.ends_with(std::string(kWords) + last)) << said;
    }
}

}  // namespace
