// The program's message boxes: SDL's own X11 box shown through
// message_box::show as the program shows it (a forked process the call
// waits for), closed by the user or before an exec, with the program's own
// signal handlers left in place throughout; the boxes' pipes and their
// texts. On the test's X display, in a child that starts SDL's video itself.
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
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "didurarizod/end.h"
#include "didurarizod/error_handling.h"
#include "message_box.h"
#include "zadove_test/x_clients.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/window_video.h"

// Last: Xlib's macros (None, Status) would clash with the names above.

#include "zadove_test/x_window_close.h"

#include <X11/extensions/XRes.h>

namespace {

using namespace std::chrono_literals;

volatile sig_atomic_t seen = 0;
void record(int signal) { seen = signal; }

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

// A server that many tests connect to at once may refuse one connection now
// and then: where it refused the test's own look for the box, the box is
// shown again. A box that never came up is the box's fault.
constexpr const char* kLookRefused = "the display refused the test's connection to look for the box";

// The box's process: the one child of this process that is alive, 0 when
// none. Looked for while a box's call forks it, so without the heap.
pid_t box_process() {
    pid_t found[4];
    return zadove::test::live_children(found, 4) > 0 ? found[0] : 0;
}

// The descriptors this process has open.
int open_descriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) count++;
    return count;
}

// Those of them an exec hands on (no close-on-exec).
int inherited_descriptors() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) count++;
    }
    return count;
}

// Runs `body` in a child with SDL's X11 video started (status 2 when it
// does not start). A server that many tests connect to at once may refuse
// one connection now and then: that is the test's display, not the box, so
// its start is tried again, as every test that starts the video does.
zadove::test::ChildRun with_sdl_video(const std::function<int()>& body) {
    return zadove::test::run_in_child(
        [&] {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            const std::string error = zadove::test::start_window_video();
            if (!error.empty()) {
                std::printf("SDL's video did not start: %s\n", error.c_str());
                return 2;
            }
            return body();
        },
        60);
}

// SDL's box through show(), with `while_up` run on another thread once the
// box's process (the only child of this process) is there; show's result.
// That thread looks for the box already when the box's call forks: what its
// start takes from the heap is taken before the fork.
int show_box(const std::function<void(pid_t box)>& while_up) {
    std::atomic<bool> looking{false};
    std::thread aside([&] {
        pid_t box = 0;
        const bool found = zadove::test::wait_until(
            [&] {
                looking = true;
                return (box = box_process()) != 0;
            },
            30s);
        if (!found) std::_Exit(3);
        while_up(box);
    });
    while (!looking) std::this_thread::sleep_for(1ms);
    const int result = message_box::show(SDL_MESSAGEBOX_ERROR, "A box for the test.", nullptr);
    aside.join();
    return result;
}

// Every box carries the program's title, and the tests beside this one on
// the display show boxes of their own: the box's own process tells them
// apart (zadove_test::top_level_window_of). Another test's window may go
// between the listing and the look at it.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

Window window_of_process(Display* display, pid_t pid) { return zadove::test::top_level_window_of(display, pid); }

// Whether the process `pid` has a handler of its own for `signal` (its
// status's SigCgt mask).
bool catches(pid_t pid, int signal) {
    const std::string status = zadove::test::read_text_file("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("SigCgt:");
    if (at == std::string::npos) return false;
    const unsigned long long caught = std::strtoull(status.c_str() + at + 7, nullptr, 16);
    return (caught >> (signal - 1) & 1) != 0;
}

// A box changes nothing of the program's answer to a quit signal: the
// program's own handler ends it under any box.
TEST(MessageBoxTest, ABoxClosedByTheUserLeavesTheProgramsHandlersInPlace) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display for SDL's box";
    const zadove::test::ChildRun run = with_sdl_video([] {
        const OwnHandler handler(SIGTERM);
        bool kept = false, closed = false;
        const int result = show_box([&](pid_t box) {
            kept = handler.in_place();
            // The box's window, closed as a window manager closes it for the
            // user.
            XSetErrorHandler(ignore_x_error);
            Display* display = XOpenDisplay(nullptr);
            if (display != nullptr) {
                closed = zadove::test::wait_until(
                    [&] {
                        const Window window = window_of_process(display, box);
                        if (window != 0) zadove::test::ask_window_to_close(display, window);
                        return window != 0;
                    },
                    30s);
                XCloseDisplay(display);
            }
            // Not left up when it was not found.
            if (!closed) kill(box, SIGKILL);
        });
        std::printf("result %d, in place while open %d, closed %d, in place after %d, seen %d\n", result, kept, closed,
                    handler.in_place(), int(seen));
        return result == 0 && kept && closed && handler.in_place() && seen == 0 ? 0 : 1;
    });
    EXPECT_TRUE(zadove::test::exited_with(run, 0));
}

// Restart game while a box is up on another thread: the box's process is
// ended and reaped by the box's own call, the pipe it answers through
// (SDL's, opened without close-on-exec) is closed, so that the new program
// inherits no more descriptors than before the box, and the thread that
// showed it stays in its call for the exec instead of going on.
TEST(MessageBoxTest, BeforeAnExecTheBoxesProcessesAreReapedAndTheirPipesClosed) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display for SDL's box";
    const zadove::test::ChildRun run = with_sdl_video([] {
        static int before = inherited_descriptors();
        static std::atomic<pid_t> box_thread{0};
        static std::atomic<bool> went_on{false};
        static pid_t box = 0;
        std::thread([&] {
            box_thread = static_cast<pid_t>(syscall(SYS_gettid));
            message_box::show(SDL_MESSAGEBOX_ERROR, "A box for the test.", nullptr);
            went_on = true;
        }).detach();
        if (!zadove::test::wait_until([&] { return (box = box_process()) != 0; }, 30s)) return 3;
        // Restart's end, as the program's: the boxes' processes are ended
        // before the replacement, which here says what it found.
        didurarizod::error_handling::callbacks_t callbacks{};
        callbacks.before_replacing = [] { message_box::close_all_before_exec(30000); };
        didurarizod::error_handling::set_callbacks(callbacks);
        didurarizod::error_handling::end(0, {}, [] {
            const bool reaped = kill(box, 0) != 0 && errno == ESRCH;
            // The box's thread waits in pause() for the exec.
            const std::string syscall_file = "/proc/self/task/" + std::to_string(box_thread.load()) + "/syscall";
            const bool waits = zadove::test::wait_until(
                [&] { return std::atoi(zadove::test::read_text_file(syscall_file).c_str()) == SYS_pause; }, 30s);
            const int after = inherited_descriptors();
            std::printf("reaped %d, inherited descriptors before %d, after %d, its thread waits %d, went on %d\n",
                        reaped, before, after, waits, went_on.load());
            std::fflush(stdout);
            _exit(reaped && after == before && waits && !went_on ? 0 : 1);
        });
    });
    EXPECT_TRUE(zadove::test::exited_with(run, 0));
}

// A box whose process is asked to end (a quit signal sent to it: by
// whoever ends the program or the box) was shown: its call says nothing of
// a box that could not be shown, and the next kind of box SDL tries after
// one that failed ends at once, with no zenity on the search path, and with
// one there that says when it is started.
TEST(MessageBoxTest, ABoxWhoseProcessIsAskedToEndIsNotSaidToHaveFailed) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display for SDL's box";
    const zadove::test::TempDir folder;
    std::filesystem::create_directories(folder / "none");
    std::filesystem::create_directories(folder / "telling");
    zadove::test::write_text_file(folder / "telling/zenity", "#!/bin/sh\necho started >> \"$0.started\"\n");
    std::filesystem::permissions(folder / "telling/zenity", std::filesystem::perms::owner_all);
    for (const char* zenity : {"none", "telling"}) {
        const std::string path = (folder / zenity).string() + ":/usr/bin:/bin";
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            const auto once = [&] {
                setenv("PATH", path.c_str(), 1);
                // The program's handler of a CPU limit, which the box's
                // process (a copy of the program) must not keep.
                const OwnHandler cpu_limit(SIGXCPU);
                bool up = false, keeps_handler = true;
                show_box([&](pid_t box) {
                    // Once its window is up: the box's process has taken
                    // the quit signals as their default says.
                    XSetErrorHandler(ignore_x_error);
                    Display* display = XOpenDisplay(nullptr);
                    if (display != nullptr) {
                        up = zadove::test::wait_until([&] { return window_of_process(display, box) != 0; }, 30s);
                        XCloseDisplay(display);
                    } else {
                        std::printf("%s\n", kLookRefused);
                    }
                    keeps_handler = catches(box, SIGXCPU);
                    kill(box, up ? signal : SIGKILL);
                });
                std::printf("the box was up %d, its process keeps the program's handler %d\n", up, keeps_handler);
                return up && !keeps_handler ? 0 : 1;
            };
            zadove::test::ChildRun run;
            for (int attempt = 0; attempt < 3; attempt++) {
                std::filesystem::remove(folder / zenity / "zenity.started");
                run = with_sdl_video(once);
                if (run.output.find(kLookRefused) == std::string::npos) break;
            }
            const std::string which = std::string(zenity) + ", " + strsignal(signal) + ": ";
            EXPECT_TRUE(zadove::test::exited_with(run, 0)) << which;
            EXPECT_EQ(run.output.find("could not be shown"), std::string::npos) << which << run.output;
            EXPECT_FALSE(std::filesystem::exists(folder / zenity / "zenity.started")) << which;
        }
    }
}

// A box whose maker closes it once what it tells is over (the slow disk's,
// once its files are written) goes: one up is taken down and its call
// returns, saying nothing of a box that could not be shown; one closed
// before it came up is never shown (no process is made for it).
TEST(MessageBoxTest, AClosableBoxGoesWhenItsMakerClosesIt) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display for SDL's box";
    zadove::test::ChildRun run;
    for (int attempt = 0; attempt < 3; attempt++) {
        run = with_sdl_video([] {
            const message_box::Closable box;
            std::atomic<bool> returned{false};
            std::thread shower([&] {
                const message_box::ShownFor shown(box);
                message_box::show(SDL_MESSAGEBOX_INFORMATION, "A box for the test.", nullptr);
                returned = true;
            });
            pid_t process = 0;
            bool up = false;
            if (zadove::test::wait_until([&] { return (process = box_process()) != 0; }, 30s)) {
                XSetErrorHandler(ignore_x_error);
                if (Display* display = XOpenDisplay(nullptr)) {
                    up = zadove::test::wait_until([&] { return window_of_process(display, process) != 0; }, 30s);
                    XCloseDisplay(display);
                } else {
                    std::printf("%s\n", kLookRefused);
                }
            }
            box.close();
            const bool gone = zadove::test::wait_until([&] { return returned.load(); }, 30s);
            if (!gone) std::_Exit(4);
            shower.join();
            // Closed before it is shown: never up.
            const message_box::Closable early;
            early.close();
            std::thread([&] {
                const message_box::ShownFor shown(early);
                message_box::show(SDL_MESSAGEBOX_INFORMATION, "Another box for the test.", nullptr);
            }).join();
            const bool none = box_process() == 0;
            std::printf("the box was up %d, gone %d, none for the early close %d\n", up, gone, none);
            return up && none ? 0 : 1;
        });
        if (run.output.find(kLookRefused) == std::string::npos) break;
    }
    EXPECT_TRUE(zadove::test::exited_with(run, 0));
    EXPECT_EQ(run.output.find("could not be shown"), std::string::npos) << run.output;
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
        const zadove::test::ChildRun run = with_sdl_video([&] {
            setenv("PATH", path.c_str(), 1);
            unsetenv("DISPLAY");
            const int before = open_descriptors();
            const int result = message_box::show(SDL_MESSAGEBOX_ERROR, "No box can show.", nullptr);
            const int after = open_descriptors();
            std::printf("result %d, descriptors before %d, after %d\n", result, before, after);
            return result != 0 && after == before ? 0 : 1;
        });
        EXPECT_TRUE(zadove::test::exited_with(run, 0)) << zenity;
        EXPECT_NE(run.output.find("[ZADOVE] the message box could not be shown: "), std::string::npos)
            << zenity << ": " << run.output;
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
