// The message boxes that a quit request closes: a stand-in box made the way
// SDL's X11 box is (a forked process the caller waits for), and the program's
// own handler that the signal reaches once the box has closed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "message_box.h"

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
