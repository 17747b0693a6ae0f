// The message boxes that a quit request closes: a stand-in box made the way
// SDL's X11 box is (a forked process the caller waits for), and the program's
// own handler that the signal reaches once the box has closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "message_box.h"
#include "zadove_test/files.h"

namespace {

volatile sig_atomic_t seen = 0;
void record(int signal) { seen = signal; }

// A box in a process of its own that only a signal ends, the quit signal
// raised while it is up; its wait status.
int box_process_quit_by(int quit_signal) {
    const pid_t box = fork();
    if (box == 0) {
        // Ends by itself (SIGALRM, not the SIGKILL the test looks for) if
        // nothing closes it: a failing test then fails instead of hanging.
        alarm(60);
        for (;;) pause();
    }
    raise(quit_signal);
    int status = -1;
    while (waitpid(box, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The program's own handler for `signal` while the test runs.
class OwnHandler {
public:
    explicit OwnHandler(int signal) : signal_(signal) {
        struct sigaction mine {};
        mine.sa_handler = record;
        sigemptyset(&mine.sa_mask);
        sigaction(signal_, &mine, &before_);
        seen = 0;
    }
    ~OwnHandler() { sigaction(signal_, &before_, nullptr); }
    bool in_place() const {
        struct sigaction now {};
        sigaction(signal_, nullptr, &now);
        return now.sa_handler == &record;
    }

private:
    int signal_;
    struct sigaction before_ {};
};

TEST(MessageBoxTest, AQuitSignalClosesTheBoxAndReachesTheProgramsHandlerAfterIt) {
    for (const int signal : {SIGTERM, SIGINT}) {
        const OwnHandler handler(signal);
        int status = -1;
        bool seen_while_open = false;
        ::testing::internal::CaptureStderr();
        message_box::while_quit_closes([&] {
            status = box_process_quit_by(signal);
            seen_while_open = seen != 0;
        });
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "signal " << signal << ": " << status;
        EXPECT_FALSE(seen_while_open) << "signal " << signal << ": the program's handler waits for the box";
        EXPECT_EQ(seen, signal) << "signal " << signal;
        EXPECT_TRUE(handler.in_place()) << "signal " << signal;
        EXPECT_NE(said.find("[ZADOVE] the message box closed on signal " + std::to_string(signal)), std::string::npos)
            << said;
    }
}

TEST(MessageBoxTest, ABoxClosedByTheUserLeavesTheHandlersAsTheyWere) {
    const OwnHandler handler(SIGTERM);
    bool watched = false;
    message_box::while_quit_closes([&] { watched = !handler.in_place(); });
    EXPECT_TRUE(watched) << "the box's own handler is in place while it is open";
    EXPECT_TRUE(handler.in_place());
    EXPECT_EQ(seen, 0);
}

// A box that no process of its own shows cannot be closed from here: the
// program ends instead of waiting for the user.
TEST(MessageBoxDeathTest, AQuitSignalWithNoBoxProcessToCloseEndsTheProgram) {
    EXPECT_EXIT(message_box::while_quit_closes([] {
                    raise(SIGTERM);
                    for (;;) pause();
                }),
                ::testing::ExitedWithCode(0), "signal 15 while a message box was open: the program ends");
}

// Restart game while a box is up on another thread: the box's process is
// ended and reaped by the box's own call, the pipe it answers through
// (opened as SDL opens it, without close-on-exec) is closed, and the
// thread that showed it stays in its call for the exec instead of going
// on. Ends with status 0 when all holds.
void replace_the_program_under_a_box() {
    using namespace std::chrono_literals;
    std::atomic<pid_t> box{0}, box_thread{0};
    std::atomic<int> answer{-1};
    std::atomic<bool> returned{false}, went_on{false};
    std::thread([&] {
        box_thread = static_cast<pid_t>(syscall(SYS_gettid));
        message_box::while_quit_closes([&] {
            int fds[2];
            if (pipe(fds) != 0) std::_Exit(3);
            const pid_t child = fork();
            if (child == 0) {
                close(fds[0]);
                alarm(60);
                for (;;) pause();
            }
            close(fds[1]);
            answer = fds[0];
            box = child;
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            close(fds[0]);
            returned = true;
        });
        went_on = true;
    }).detach();
    if (!zadove::test::wait_until([&] { return box.load() != 0; }, 60s)) std::_Exit(4);
    message_box::close_all_before_exec(60000);
    const bool reaped = kill(box, 0) != 0 && errno == ESRCH;
    const bool closed = fcntl(answer, F_GETFD) == -1;
    // The box's thread waits in pause() (system call 34) for the exec.
    const std::string syscall_file = "/proc/self/task/" + std::to_string(box_thread.load()) + "/syscall";
    const bool waits = zadove::test::wait_until(
        [&] { return std::atoi(zadove::test::read_text_file(syscall_file).c_str()) == SYS_pause; }, 60s);
    std::fprintf(stderr, "reaped %d, pipe closed %d, the box's call returned %d, its thread waits %d, went on %d\n",
                 reaped, closed, returned.load(), waits, went_on.load());
    std::_Exit(reaped && closed && returned && waits && !went_on ? 0 : 1);
}

TEST(MessageBoxDeathTest, BeforeAnExecTheBoxesProcessesAreReapedAndTheirPipesClosed) {
    EXPECT_EXIT(replace_the_program_under_a_box(), ::testing::ExitedWithCode(0), "");
}

}  // namespace

// SDL sizes its box to the longest line: every line of a box fits in
// kColumns characters, broken where a reader expects, and nothing is lost.
TEST(MessageBoxTest, LongLinesAreWrapped) {
    const std::string save_failed =
        "Failed to write to the save file. Check your file permissions and whether the save folder has been moved to "
        "Dropbox or similar, as this can cause issues.";
    const std::string long_path = "/home/user/" + std::string(40, 'a') + "/" + std::string(40, 'b') + "/rom.z64";
    const std::string accents = "Le fichier " + std::string(30, 'x') + " n'a pas été modifié, et la copie réservée";
    const struct {
        const char* name;
        std::string text;
        std::string wrapped;
    } cases[] = {
        {"short lines stay", "One line.\n\nAnother.", "One line.\n\nAnother."},
        {"at blanks", save_failed,
         "Failed to write to the save file. Check your file\npermissions and whether the save folder has been moved "
         "to\nDropbox or similar, as this can cause issues."},
        {"a path after a slash", "In " + long_path,
         "In\n/home/user/" + std::string(40, 'a') + "/\n" + std::string(40, 'b') + "/rom.z64"},
        {"a word longer than a line", std::string(130, 'w'),
         std::string(60, 'w') + "\n" + std::string(60, 'w') + "\n" + std::string(10, 'w')},
        {"characters, not bytes", accents,
         "Le fichier " + std::string(30, 'x') + " n'a pas été\nmodifié, et la copie réservée"},
    };
    for (const auto& c : cases) {
        const std::string wrapped = message_box::wrap(c.text, message_box::kColumns);
        EXPECT_EQ(wrapped, c.wrapped) << c.name;
    }
}
