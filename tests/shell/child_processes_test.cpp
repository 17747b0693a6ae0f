// The processes the program starts: each takes the end's signals as their
// defaults say, whatever the thread that started it blocked (every thread of
// the program but the signal thread blocks them, a library's own thread
// every signal); and a box's process that the program's end or the program
// itself ends takes its window with it, even where its exit is then held
// closing a file it inherited of a mount that stopped answering (the tests'
// stuck file system, which holds the flush each close sends). On the test's
// X display, in children that start SDL's video themselves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "didurarizod/end_signals.h"
#include "folder_opener.h"
#include "message_box.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/stuck_mount.h"
#include "zadove_test/window_video.h"

// Last: Xlib's macros (None, Status) would clash with the names above.
#include "zadove_test/x_clients.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using didurarizod::error_handling::kEndSignals;

// The end's signals blocked on this thread while it is in scope, as on
// every thread of the program but the signal thread.
class EndSignalsBlocked {
public:
    EndSignalsBlocked() {
        sigset_t ends;
        sigemptyset(&ends);
        for (const int signal : kEndSignals) sigaddset(&ends, signal);
        pthread_sigmask(SIG_BLOCK, &ends, &before_);
    }
    ~EndSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    EndSignalsBlocked(const EndSignalsBlocked&) = delete;
    EndSignalsBlocked& operator=(const EndSignalsBlocked&) = delete;

private:
    sigset_t before_;
};

// The end's signals the process `pid` blocks (its status's SigBlk), by
// name; "unknown" where its status cannot be read.
std::string blocked_end_signals(pid_t pid) {
    const std::string status = zadove::test::read_text_file("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("SigBlk:");
    if (at == std::string::npos) return "unknown";
    const unsigned long long blocked = std::strtoull(status.c_str() + at + 7, nullptr, 16);
    std::string names;
    for (const int signal : kEndSignals) {
        if ((blocked >> (signal - 1) & 1) != 0) names += std::string(names.empty() ? "" : " ") + sigabbrev_np(signal);
    }
    return names;
}

// The one child of this process that is alive, 0 when none: looked for
// while a call forks it, so without the heap.
pid_t only_child(pid_t parent = 0) {
    pid_t found[4];
    return zadove::test::live_children(found, 4, parent) > 0 ? found[0] : 0;
}

// The process `pid` runs another program than this one's: its exec is done,
// and its mask is the one it runs with.
bool runs_another_program(pid_t pid) {
    std::error_code ec;
    const fs::path its = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return !ec && its != fs::read_symlink("/proc/self/exe", ec);
}

// Whether the child `pid` ends by `signal` within the bound; it is ended
// where not.
bool ends_by(pid_t pid, int signal) {
    int status = 0;
    const bool ended = zadove::test::wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30s);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return ended && WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

// A program that waits for a signal, its mask as it was started with (a
// shell would clear it at its start); `first`: what it does before.
void write_waiter(const fs::path& path, const std::string& first = "") {
    zadove::test::write_text_file(
        path, "#!/usr/bin/env python3\nimport signal\n" + first + "while True:\n    signal.pause()\n");
    fs::permissions(path, fs::perms::owner_all);
}

// Whether the process `pid` ignores `signal` (its status's SigIgn).
bool ignores(pid_t pid, int signal) {
    const std::string status = zadove::test::read_text_file("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("SigIgn:");
    return at != std::string::npos && (std::strtoull(status.c_str() + at + 7, nullptr, 16) >> (signal - 1) & 1) != 0;
}

int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// Whether, within the bound, a window of the process `pid` is on the
// display (`shown`), or none is.
bool window_shown(pid_t pid, bool shown) {
    XSetErrorHandler(ignore_x_error);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const bool found = zadove::test::wait_until(
        [&] { return (zadove::test::top_level_window_of(display, pid) != 0) == shown; }, 30s, 20ms);
    XCloseDisplay(display);
    return found;
}

bool start_sdl_video() {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const std::string error = zadove::test::start_window_video();
    if (!error.empty()) std::printf("SDL's video did not start: %s\n", error.c_str());
    return error.empty();
}

// Each kind of process the program starts, started from a thread that
// blocks the end's signals (or every signal, as a library's thread does)
// in a process that does not take them as their defaults say: it blocks
// none of them, and SIGTERM ends it. Each case says what it found, empty
// where all holds.
TEST(ChildProcessesTest, AChildStartedWhereTheEndsSignalsAreBlockedTakesThemAsTheirDefaultsSay) {
    if (!zadove::test::has_display()) GTEST_SKIP() << "needs an X display for SDL's box";
    const zadove::test::TempDir dir;
    fs::create_directories(dir / "bin");
    write_waiter(dir / "bin" / overlay::kFolderOpener);
    write_waiter(dir / "bin" / "waiter");
    static fs::path folder, waiter;
    folder = dir / "shown";
    waiter = dir / "bin" / "waiter";
    const std::string path = (dir / "bin").string() + ":/usr/bin:/bin";
    const struct {
        const char* name;
        std::string (*run)();
    } cases[] = {
        {"a box's process",
         [] {
             if (!start_sdl_video()) return std::string("no video");
             std::atomic<bool> returned{false};
             std::thread shower([&] {
                 const EndSignalsBlocked blocked;
                 message_box::show(SDL_MESSAGEBOX_ERROR, "A box for the test.", nullptr);
                 returned = true;
             });
             pid_t box = 0;
             zadove::test::wait_until([&] { return (box = only_child()) != 0; });
             // Its window up: its own code runs, its mask set.
             const bool up = box != 0 && window_shown(box, true);
             const std::string blocked = up ? blocked_end_signals(box) : "";
             if (box != 0) kill(box, SIGTERM);
             const bool ended = zadove::test::wait_until([&] { return returned.load(); });
             if (!ended) kill(box, SIGKILL);
             shower.join();
             return std::string(up ? "" : "its window never came; ") +
                    (blocked.empty() ? "" : "it blocks " + blocked + "; ") + (ended ? "" : "SIGTERM did not end it");
         }},
        {"the folder opener",
         [] {
             std::string said = "nothing";
             std::thread opener([&] {
                 const EndSignalsBlocked blocked;
                 said = overlay::show_folder(folder.string(), 40s);
             });
             pid_t child = 0;
             zadove::test::wait_until([&] { return (child = only_child()) != 0 && runs_another_program(child); });
             const std::string blocked = child != 0 ? blocked_end_signals(child) : "";
             if (child != 0) kill(child, SIGTERM);
             opener.join();
             const std::string verdict = "Could not open the folder " + folder.string() +
                                         ": xdg-open, the program that opens folders, was ended by signal 15.";
             // Not left running where SIGTERM did not end it.
             if (child != 0 && said != verdict) kill(child, SIGKILL);
             return std::string(child != 0 ? "" : "no opener came; ") +
                    (blocked.empty() ? "" : "it blocks " + blocked + "; ") +
                    (said == verdict ? "" : "its verdict was \"" + said + "\"");
         }},
        // GLib's spawn, as GTK's file dialog starts dbus-launch where no
        // session bus is named, from a thread of GTK's or GLib's own.
        {"a process forked where every signal is blocked",
         [] {
             pid_t child = -1;
             std::thread([&] {
                 sigset_t all;
                 sigfillset(&all);
                 pthread_sigmask(SIG_BLOCK, &all, nullptr);
                 child = fork();
                 if (child == 0) {
                     execl(waiter.c_str(), waiter.c_str(), nullptr);
                     _exit(127);
                 }
             }).join();
             if (child < 0) return std::string("no fork");
             zadove::test::wait_until([&] { return runs_another_program(child); });
             const std::string blocked = blocked_end_signals(child);
             kill(child, SIGTERM);
             return (blocked.empty() ? std::string() : "it blocks " + blocked + "; ") +
                    (ends_by(child, SIGTERM) ? "" : "SIGTERM did not end it");
         }},
        // The crash's box's process, as the crash handler starts it: this
        // program again, its argument asking for the box alone.
        {"the crash's box's process",
         [] {
             posix_spawnattr_t attributes;
             posix_spawnattr_init(&attributes);
             sigset_t ends;
             sigemptyset(&ends);
             for (const int signal : kEndSignals) sigaddset(&ends, signal);
             posix_spawnattr_setsigmask(&attributes, &ends);
             posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
             char program[] = "/proc/self/exe", argument[] = "--show-crash-message", text[] = "A box for the test.",
                  no_pipe[] = "-1";
             char* argv[] = {program, argument, text, no_pipe, nullptr};
             pid_t box = 0;
             const int spawned = posix_spawn(&box, program, nullptr, &attributes, argv, environ);
             posix_spawnattr_destroy(&attributes);
             if (spawned != 0) return std::string("not started");
             // SDL's box, forked from it, up: it runs the box's call.
             const pid_t shown = zadove::test::wait_until([&] { return only_child(box) != 0; }) ? only_child(box) : 0;
             const bool up = shown != 0 && window_shown(shown, true);
             const std::string blocked = blocked_end_signals(box);
             kill(box, SIGTERM);
             return std::string(up ? "" : "its box never came up; ") +
                    (blocked.empty() ? "" : "it blocks " + blocked + "; ") +
                    (ends_by(box, SIGTERM) ? "" : "SIGTERM did not end it");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            [&] {
                setenv("PATH", path.c_str(), 1);
                // Ignored where the child is started from, a disposition an
                // exec keeps: whatever the program's are, the child takes
                // the defaults.
                for (const int signal : kEndSignals) std::signal(signal, SIG_IGN);
                const std::string found = c.run();
                std::printf("%s\n", found.empty() ? "as it should" : found.c_str());
                return found.empty() ? 0 : 1;
            },
            120);
        EXPECT_TRUE(zadove::test::exited_with(run, 0));
    }
}

// Before an exec, every child the program started since its first box
// opened is ended, the boxes' by their end signal, which a box's process
// answers taking its window with it, and one that ignores that signal (a
// program a box started) all the same: the new program inherits none.
TEST(ChildProcessesTest, BeforeAnExecAChildThatIgnoresTheBoxesEndSignalIsEndedToo) {
    if (!zadove::test::has_display()) GTEST_SKIP() << "needs an X display for SDL's box";
    const zadove::test::TempDir dir;
    static fs::path waiter;
    waiter = dir / "waiter";
    write_waiter(waiter, "signal.signal(" + std::to_string(message_box::box_end_signal()) + ", signal.SIG_IGN)\n");
    const zadove::test::ChildRun run = zadove::test::run_in_child(
        [] {
            if (!start_sdl_video()) return 2;
            std::thread([] { message_box::show(SDL_MESSAGEBOX_ERROR, "A box for the test.", nullptr); }).detach();
            pid_t box = 0;
            if (!zadove::test::wait_until([&] { return (box = only_child()) != 0; }) || !window_shown(box, true))
                return 3;
            pid_t child = 0;
            char* argv[] = {const_cast<char*>(waiter.c_str()), nullptr};
            if (posix_spawn(&child, waiter.c_str(), nullptr, nullptr, argv, environ) != 0) return 4;
            const bool ignoring =
                zadove::test::wait_until([&] { return ignores(child, message_box::box_end_signal()); });
            message_box::close_all_before_exec(500);
            const bool ended = ends_by(child, SIGKILL);
            const bool box_gone =
                window_shown(box, false) && zadove::test::wait_until([&] { return only_child() == 0; });
            std::printf("the child ignored the end signal %d, ended %d, the box gone %d\n", ignoring, ended, box_gone);
            return ignoring && ended && box_gone ? 0 : 1;
        },
        120);
    EXPECT_TRUE(zadove::test::exited_with(run, 0));
}

// How a box's end comes.
enum class BoxEnd {
    // The program ends, a thread of it held in the mount's call: the box's
    // parent is gone.
    ProgramEnds,
    // Its maker takes it down (the slow disk's box once its files are
    // written or given up on): the program goes on.
    Closed,
    // Restart's end of the boxes before the exec: the program goes on to it.
    BeforeAnExec,
};

// The program of the test, in a child: the mount's file is its standard
// input, the first descriptor an exit closes, which a box's process forked
// now inherits; a box is shown and ended as `how` says, and where the
// program goes on, it says whether its own connection to the display,
// which the box's process shared, still answers once the box's window has
// gone. Its lines: "box <pid>" once the box is up, then what it found.
int program_with_a_box(BoxEnd how, const zadove::test::StuckMount& mount) {
    // After the video's start, which may start a process (libdbus's
    // dbus-launch) that closes what it inherited.
    if (!start_sdl_video()) return 2;
    close(0);
    if (open((mount.path() / "inherited").c_str(), O_RDWR | O_CREAT, 0644) != 0) {
        std::printf("the mount's file is not standard input\n");
        return 3;
    }
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    const message_box::Closable closable;
    std::thread([&] {
        const message_box::ShownFor shown(closable);
        message_box::show(SDL_MESSAGEBOX_INFORMATION, "A box for the test.", nullptr);
    }).detach();
    pid_t box = 0;
    if (!zadove::test::wait_until([&] { return (box = only_child()) != 0; }) || !window_shown(box, true)) {
        std::printf("the box never came up\n");
        return 4;
    }
    std::printf("box %d\n", box);
    std::fflush(stdout);
    switch (how) {
        case BoxEnd::ProgramEnds:
            // A close of the file, whose flush the mount holds: this thread
            // stays in the kernel, and so does the process once it ends.
            std::thread([] { close(dup(0)); }).detach();
            zadove::test::wait_until([&] { return mount.held(); });
            _exit(0);
        case BoxEnd::Closed:
            closable.close();
            break;
        case BoxEnd::BeforeAnExec:
            message_box::close_all_before_exec(500);
            break;
    }
    const bool gone = window_shown(box, false);
    xcb_generic_error_t* error = nullptr;
    std::free(xcb_get_input_focus_reply(own, xcb_get_input_focus(own), &error));
    const bool answers = error == nullptr && xcb_connection_has_error(own) == 0;
    std::free(error);
    std::printf("the box's window gone %d, the program's own connection answers %d\n", gone, answers);
    std::fflush(stdout);
    for (;;) pause();
}

// A box's process whose exit is held closing the mount's file it
// inherited, a file of the program's (the save's temporary file, open on a
// writer's thread as the box forked): its window goes all the same, once
// the program ends or ends the box, and the program's own connection, which
// the box's process shares, is left up where the program goes on.
TEST(ChildProcessesTest, ABoxsWindowGoesWhereItsExitIsHeldByAStuckMount) {
    if (!zadove::test::has_display()) GTEST_SKIP() << "needs an X display for SDL's box";
    const struct {
        const char* name;
        BoxEnd how;
    } cases[] = {
        {"the program ends", BoxEnd::ProgramEnds},
        {"its maker closes it", BoxEnd::Closed},
        {"the boxes end before an exec", BoxEnd::BeforeAnExec},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zadove::test::TempDir dir;
        fs::create_directories(dir / "folder");
        const zadove::test::StuckMount mount(STUCK_FS_PROGRAM, dir / "folder", dir / "view", dir / "control", "flush",
                                             "/inherited");
        if (!mount.why_not().empty()) GTEST_SKIP() << mount.why_not();
        const fs::path log = dir / "program.log";
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t program = fork();
        if (program == 0) {
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
            dup2(out, 1);
            dup2(out, 2);
            close(out);
            alarm(120);
            _exit(program_with_a_box(c.how, mount));
        }
        ASSERT_GT(program, 0);
        const auto said = [&](const char* line) {
            return zadove::test::read_text_file(log).find(line) != std::string::npos;
        };
        bool reaped = false;
        zadove::test::wait_until(
            [&] { return said("box ") || (reaped = waitpid(program, nullptr, WNOHANG) == program); }, 60s);
        const std::string before = zadove::test::read_text_file(log);
        const size_t at = before.find("box ");
        const pid_t box = at != std::string::npos ? std::atoi(before.c_str() + at + 4) : 0;
        const bool gone = box != 0 && window_shown(box, false);
        // Its process still there, held in its exit closing the mount's file.
        const std::string stat =
            box != 0 ? zadove::test::read_text_file("/proc/" + std::to_string(box) + "/stat") : std::string();
        const size_t state = stat.rfind(") ");
        const bool held = state != std::string::npos && stat[state + 2] != 'Z';
        const bool goes_on = c.how != BoxEnd::ProgramEnds;
        if (box != 0 && goes_on) zadove::test::wait_until([&] { return said("the box's window gone"); }, 60s);
        const std::string after = zadove::test::read_text_file(log);
        const std::string held_calls = mount.held_calls();
        mount.release();
        if (!reaped) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        ASSERT_NE(box, 0) << after;
        EXPECT_TRUE(gone) << "the box's window stayed on the display\n" << after;
        EXPECT_TRUE(held) << "the box's process was not held in its exit: " << stat << "\n" << held_calls;
        if (goes_on) {
            EXPECT_NE(after.find("the program's own connection answers 1"), std::string::npos) << after;
        }
    }
}

}  // namespace
