// The signals that end the program through its one end (kEndSignals), what
// a signal handler may do about the end (write to a pipe, end the process),
// and the signal thread, which runs the end for a handler and, while the end
// is under way, looks for the shell's answers to it.
#include "end_signals_internal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "boxes.h"
#include "didurarizod/program_threads.h"
#include "didurarizod/threads.h"
#include "end_internal.h"
#include "end_state.h"
#include "end_watch.h"
#include "end_words_internal.h"

namespace didurarizod::error_handling {
namespace {

// Two pipes a signal handler may write to (write() is safe there): the
// signal pipe, for the signal thread, which runs the end for a handler; and
// the wakes of the end's own waits (its box's closing, an answer). Both
// ends non-blocking: a full pipe already holds a wake.
struct WakePipe {
    std::atomic<int> read_fd{-1}, write_fd{-1};
};
WakePipe signal_pipe, wake_pipe;
// What the signal thread is woken for: a signal of kEndSignals before the
// end (end(0)), an end(1) a handler asked for (the display's loss met by a
// fault), and the end's beginning, from which on it looks for answers.
// and the end's box of a close whose own thread is held (the watch's, at its
// bound).
constexpr char kSignal = 's', kFailedEnd = 'f', kLook = 'l', kTell = 't', kWake = 'w';
// How often the signal thread looks for an answer during the end.
constexpr int kLookEveryMs = 50;

void make_pipes() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (WakePipe* pipe : {&signal_pipe, &wake_pipe}) {
            int fds[2];
            if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) continue;
            pipe->read_fd.store(fds[0]);
            pipe->write_fd.store(fds[1]);
        }
    });
}

// Safe in a signal handler.
void post(const WakePipe& pipe, char byte) {
    const int fd = pipe.write_fd.load();
    if (fd >= 0) (void)!write(fd, &byte, 1);
}

// The wakes that came, each kind once, in the order the first of each came:
// fixed storage, as the end that reads them allocates nothing.
struct Wakes {
    char kinds[8] = {};
    size_t count = 0;
    const char* begin() const { return kinds; }
    const char* end() const { return kinds + count; }
    bool empty() const { return count == 0; }
    void add(char kind) {
        if (std::find(begin(), end(), kind) == end() && count < sizeof kinds) kinds[count++] = kind;
    }
};

// Waits up to `wait_ms` (-1: for good, 0: not at all) for bytes in `pipe`,
// and takes all that came.
Wakes wait_on(const WakePipe& pipe, int wait_ms) {
    Wakes got;
    const int fd = pipe.read_fd.load();
    if (fd < 0) {
        // No pipe could be made: looked at again a moment later.
        if (wait_ms != 0) std::this_thread::sleep_for(std::chrono::milliseconds(kLookEveryMs));
        return got;
    }
    pollfd watched{fd, POLLIN, 0};
    if (wait_ms != 0 && poll(&watched, 1, wait_ms) <= 0) return got;
    char bytes[64];
    ssize_t n = 0;
    while ((n = read(fd, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; i++) got.add(bytes[i]);
    }
    return got;
}

// After a crash an end begun now writes nothing, and the thread that would
// run it, or finish the one under way, may be the one that crashed (the
// signal thread, the end's own), parked in the crash handler under its box:
// the process ends in the handler then (exit_in_the_handler). A write the
// end had begun on a thread that goes on is waited for, as after any answer.
bool ends_here_after_a_crash() {
    if (!end_state.crashed.load()) return false;
    const pid_t owner = end_state.owner.load();
    return owner == 0 || crashed_on(owner);
}

// Asynchronous-signal-safe: atomics, write() and _exit() alone (and the
// removal of what the writes still under way made, which is so too). Once
// the end tells, the process ends here, with no thread, whatever the end's
// own thread waits on and whatever holds the display's connection; after a
// crash (ends_here_after_a_crash), with status 1, once the crash is told
// (its report out, a box on its way up a moment). `signal`: the end's signal
// that asked, said as the process ends (0: none).
[[noreturn]] void exit_in_the_handler(int signal) {
    const bool ending = end_state.phase.load() >= EndPhase::Telling;
    if (end_state.crashed.load()) end_state.asked_after_a_crash.store(true);
    // After a crash the signal's line is said once the report is out, before
    // the wait for the crash's box, which it names.
    if (signal != 0 && !ending) {
        wait_for_the_crash_to_be_told(say_signal_after_a_crash, signal);
    } else {
        wait_for_the_crash_to_be_told();
    }
    if (signal != 0 && ending) say_signal_while_ending(signal);
    remove_temps_and_exit(exit_status(end_state.asked_status.load()));
}

// Asynchronous-signal-safe, as exit_in_the_handler. Before the end, the
// signal thread is woken to run it (`what` says which end); while the end
// writes this is its answer, as a close is; once it tells, or after a crash,
// the process ends here (exit_in_the_handler).
void ask_or_answer_from_a_handler(char what, int signal = 0) {
    if (end_state.phase.load() >= EndPhase::Telling || ends_here_after_a_crash()) exit_in_the_handler(signal);
    if (end_state.owner.load() == 0) {
        post(signal_pipe, what);
    } else {
        end_state.answered.store(true);
        post(wake_pipe, kWake);
    }
}

// kEndSignals as a set.
const sigset_t& end_signal_set() {
    static const sigset_t set = [] {
        sigset_t signals;
        sigemptyset(&signals);
        for (const int signal : kEndSignals) sigaddset(&signals, signal);
        return signals;
    }();
    return set;
}

// The signal thread runs: without it (a runtime that never called
// end_on_signals) nothing would run an end a handler asks for.
std::atomic<bool> taking_signals{false};

volatile sig_atomic_t last_signal = 0;
// The process that installed the handler: a process forked from it (a
// box's, before its own start set the signals to their defaults) shares the
// pipes and would answer for the program.
std::atomic<pid_t> program_pid{0};

void on_end_signal(int signal) {
    const int saved = errno;
    if (::getpid() != program_pid.load()) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        errno = saved;
        return;
    }
    last_signal = signal;
    ask_or_answer_from_a_handler(kSignal, signal);
    errno = saved;
}

// On the signal thread, from start to end: the ends a handler handed over,
// and while the end is under way, or after a crash (whose thread may be the
// window's, which took the window's events), the shell's look for a close or
// the display's loss, which may be stuck in X for good without holding the
// end up. The lost display is asked no more.
void take_signals() {
    didurarizod::set_native_thread_name("Signal");
    end_state.signal_thread.store(this_thread_id());
    // The one thread that takes them: every other inherited their block.
    pthread_sigmask(SIG_UNBLOCK, &end_signal_set(), nullptr);
    for (;;) {
        const bool look = (end_state.phase.load() != EndPhase::Running || end_state.crashed.load()) &&
                          shell_callbacks().answered != nullptr && !end_state.display_lost.load();
        for (const char byte : wait_on(signal_pipe, look ? kLookEveryMs : -1)) {
            if (byte == kSignal) {
                // One that came as a thread crashed is the crash's end, as
                // it is in the handler after it.
                if (ends_here_after_a_crash()) exit_in_the_handler(last_signal);
                // One that comes once the end began is its answer, as the
                // handler's own is then.
                if (end_state.owner.load() == 0) {
                    // Marked first: its line waits no longer than any of
                    // the end's for a standard error nobody drains.
                    end_state.asked_by_a_signal.store(true);
                    write_line(signal_text(last_signal));
                }
                end(0);
            }
            if (byte == kFailedEnd) end(1);
            if (byte == kTell) tell_for_a_held_end();
        }
        if (look && shell_callbacks().answered()) {
            // After a crash, before any end: the close or the loss ends the
            // program.
            if (end_state.owner.load() == 0) end(0);
            answer(nullptr);
        }
    }
}

}  // namespace

void wake_the_end() { post(wake_pipe, kWake); }

bool woken(int wait_ms) { return !wait_on(wake_pipe, wait_ms).empty(); }

void look_for_answers() {
    make_pipes();
    post(signal_pipe, kLook);
}

void look_after_a_crash() { post(signal_pipe, kLook); }

bool ask_the_signal_thread_to_tell() {
    if (!taking_signals.load() || end_state.signal_thread.load() == 0) return false;
    post(signal_pipe, kTell);
    return true;
}

void leave_end_signals_to_their_thread() { pthread_sigmask(SIG_BLOCK, &end_signal_set(), nullptr); }

void end_on_signals() {
    static std::atomic<bool> once{false};
    if (once.exchange(true)) return;
    leave_end_signals_to_their_thread();
    program_pid.store(::getpid());
    make_pipes();
    // Before the thread: where it cannot be made, its stop's end is under
    // way at once, and a signal is that end's answer, as any is then (one
    // that came before the thread waits in its pipe).
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_end_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndSignals) sigaction(signal, &action, nullptr);
    action.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &action, nullptr);
    // Made now, so that one that cannot be made stops the program at its
    // start rather than leaving a signal unanswered later; then the end's
    // watch, which the end's bound needs whatever thread runs the end.
    // Where it cannot be made, the stop's end runs on this thread, which then
    // takes the signals that answer it.
    pthread_sigmask(SIG_UNBLOCK, &end_signal_set(), nullptr);
    program_threads::start_thread("signal", take_signals).detach();
    pthread_sigmask(SIG_BLOCK, &end_signal_set(), nullptr);
    taking_signals.store(true);
    start_end_watch();
}

void ask_a_failed_end_from_a_handler() {
    mark_run_failed();
    // The end's own thread, or no signal thread: no other is left to run it.
    if (end_state.owner.load() == this_thread_id() || !taking_signals.load()) {
        wait_for_the_crash_to_be_told();
        remove_temps_and_exit(exit_status(1));
    }
    ask_or_answer_from_a_handler(kFailedEnd);
    wait_for_the_end();
}

}  // namespace didurarizod::error_handling
