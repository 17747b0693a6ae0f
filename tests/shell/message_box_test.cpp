// The program's message boxes: a stand-in box made the way SDL's X11 box is
// (a forked process the caller waits for) before an exec, the boxes' pipes,
// and their texts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "message_box.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"

namespace {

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

// The descriptors this process has open.
int open_descriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) count++;
    return count;
}

// SDL's own X11 box fails (its process finds no display to open: DISPLAY is
// gone once SDL's video runs), and SDL falls back on a zenity process: none
// on the search path, or one that fails. The box's call leaves no more
// descriptors open than it found. In a child, which starts SDL's video
// itself.
TEST(MessageBoxTest, TheZenityFallbackThatFailsLeavesNoDescriptorOpen) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display for SDL's video";
    const zadove::test::TempDir folder;
    std::filesystem::create_directories(folder / "none");
    std::filesystem::create_directories(folder / "failing");
    zadove::test::write_text_file(folder / "failing/zenity", "#!/bin/sh\nkill -9 $$\n");
    std::filesystem::permissions(folder / "failing/zenity", std::filesystem::perms::owner_all);
    for (const char* zenity : {"none", "failing"}) {
        const std::string path = (folder / zenity).string() + ":/usr/bin:/bin";
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            setenv("PATH", path.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            // A server that many tests connect to at once may refuse one
            // connection now and then: that is the test's display, not the
            // box, so its start is tried again.
            bool started = false;
            for (int attempt = 0; attempt < 20 && !started; attempt++) {
                started = SDL_Init(SDL_INIT_VIDEO) == 0;
                if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!started) {
                std::printf("SDL's video did not start: %s\n", SDL_GetError());
                return 2;
            }
            unsetenv("DISPLAY");
            const int before = open_descriptors();
            const int result = message_box::show(SDL_MESSAGEBOX_ERROR, "Test", "No box can show.", nullptr);
            const int after = open_descriptors();
            std::printf("result %d, descriptors before %d, after %d\n", result, before, after);
            return result != 0 && after == before ? 0 : 1;
        });
        EXPECT_TRUE(run.exited && run.exit_code == 0) << zenity << ": " << run.describe() << "\n" << run.output;
    }
}

// With no display to open the window on, the text says which display named
// at the start did not answer, or, when none was named, how to name one.
TEST(MessageBoxTest, WithNoDisplayTheTextNamesTheOneThatDidNotAnswer) {
    const std::string none = "No display was found to open the game window on";
    const std::string how =
        "DISPLAY (X11, e.g. DISPLAY=:0) or WAYLAND_DISPLAY (Wayland, e.g. WAYLAND_DISPLAY=wayland-0).";
    const std::string unnamed = none + ". Start the game from a desktop session, or name the display in " + how;
    const std::string check =
        " did not answer. Check that it is running and that this user may use it, or name "
        "another one in " +
        how;
    const struct {
        const char* x11;
        const char* wayland;
        std::string text;
    } cases[] = {
        {nullptr, nullptr, unnamed},
        {"", "", unnamed},
        {":5", nullptr, none + ": the display named in DISPLAY (:5)" + check},
        {":5", "", none + ": the display named in DISPLAY (:5)" + check},
        {nullptr, "wayland-3", none + ": the display named in WAYLAND_DISPLAY (wayland-3)" + check},
        {":5", "wayland-3", none + ": the display named in DISPLAY (:5) or WAYLAND_DISPLAY (wayland-3)" + check},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(message_box::no_display_text(c.x11, c.wayland), c.text)
            << (c.x11 != nullptr ? c.x11 : "-") << " " << (c.wayland != nullptr ? c.wayland : "-");
    }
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
