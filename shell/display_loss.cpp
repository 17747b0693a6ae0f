#include "display_loss.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "didurarizod/end.h"
#include "didurarizod/end_signals.h"
#include "replaced_functions.h"
#include "x_library.h"

namespace display_loss {
namespace {

// The process the handler was installed in: any other is a fork of it.
std::atomic<pid_t> program{0};

// Set by a process forked from the program (SDL's message box) that lost
// the display, before it ends: a page shared with every such process, made
// before the first. Null when it could not be had.
std::atomic<bool>* lost_in_a_fork = nullptr;

// A connection of this file's own to the display, never read or written:
// the server's end of it closes when the server goes, which a thread that
// faults can see without Xlib (whose connection may be the one it faulted
// on). -1 when there is none.
std::atomic<int> witness{-1};

// How long a fault waits for the server's end of the witness to close. The
// server closes its connections one after another as it goes, so the one a
// driver met the loss on may close a moment before this one.
constexpr int kHangUpWaitMs = 500;

// Not through stdio, in one write: another thread may hold stdio's lock,
// and a signal handler may say it. Once the end has said that the program
// ends, the loss is its box's answer, and nothing follows its words.
void say() { didurarizod::error_handling::say_line(kMessage); }

// Whether the server's end of the witness has closed, waiting up to
// `wait_ms` for it. Safe in a signal handler.
bool hung_up(int wait_ms) {
    const int fd = witness.load();
    if (fd < 0) return false;
    // Only the hang-up is asked for: nothing the server sent wakes this.
    pollfd watched{fd, POLLRDHUP, 0};
    int ready = 0;
    while ((ready = poll(&watched, 1, wait_ms)) < 0 && errno == EINTR) {
    }
    return ready > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Said by the first thread that learns of the loss, whichever way.
void say_once() {
    if (didurarizod::error_handling::mark_display_lost()) say();
}

// Xlib ends the process itself when this returns: it never does. The one
// answer to a lost connection in the process, the program's and its forks':
// a toolkit's handler set after it is refused (replaced_functions.h).
int on_display_lost(Display*) { end(); }

// A write to the lost display's connection raises SIGPIPE, whose default
// ends the process at once, before the write's failure reaches Xlib's
// handler. With a handler the write fails (EPIPE) and the loss ends the
// program as above; unlike SIG_IGN it is not passed on through an exec.
void on_broken_pipe(int) {}

void answer_broken_pipes() {
    struct sigaction current;
    if (sigaction(SIGPIPE, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL) {
        return;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = on_broken_pipe;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

std::atomic<Display*> witness_display{nullptr};

void open_witness(const x_library::Calls& x) {
    // The display SDL opened: DISPLAY's, as SDL's own connection.
    Display* display = x.open_display(nullptr);
    if (display == nullptr) return;
    // Held for the rest of the run, never closed: kept where the leak
    // checker sees it held.
    witness_display.store(display);
    const int fd = x.connection_number(display);
    // Not left to a program started from here (the crash box, a restart).
    (void)fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    witness.store(fd);
}

// In a process forked from the program (SDL's message box process): its own
// window went with the display, and none of the program's threads are here
// to be waited for, so it ends there. The box's call, which then fails,
// learns why from the shared page, and the program says it.
void end_a_box_process() {
    const pid_t watching = program.load();
    if (watching == 0 || getpid() == watching) return;
    if (lost_in_a_fork != nullptr) lost_in_a_fork->store(true);
    _exit(1);
}

}  // namespace

// Every connection of the program notices, and a message box's call may
// tell of it too: said once, by the first to come here. The end takes it
// from there (under the end's box, it is that box's answer).
void end() {
    end_a_box_process();
    say_once();
    didurarizod::error_handling::end(1);
}

void say_and_ask_from_a_handler() {
    end_a_box_process();
    say_once();
    didurarizod::error_handling::ask_a_failed_end_from_a_handler();
}

bool gone_now() {
    if (!hung_up(0)) return false;
    say_once();
    return true;
}

bool lost() { return hung_up(kHangUpWaitMs); }

void lost_in_a_process() { say_once(); }

bool lost_by_a_box() { return lost_in_a_fork != nullptr && lost_in_a_fork->load(); }

void watch() {
    // Xlib comes with SDL's X11 video driver; without it no X display is in
    // use, and there is none to lose.
    const x_library::Calls* x = x_library::calls();
    if (x == nullptr) return;
    static std::once_flag once;
    std::call_once(once, [x] {
        void* page =
            mmap(nullptr, sizeof(std::atomic<bool>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED) lost_in_a_fork = new (page) std::atomic<bool>(false);
        answer_broken_pipes();
        open_witness(*x);
        program.store(getpid());
        replaced_functions::keep_io_error_handler(&on_display_lost);
    });
}

}  // namespace display_loss
