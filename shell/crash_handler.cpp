// Everything here may run inside a signal handler, possibly with the heap
// or stdio locks held by the crashed thread, with text formatted into fixed
// buffers. The handler calls: write() for the report, and the end's
// say_line (writev() and atomics) for its lines after it,
// which come before the end's last words or not at all, backtrace() (its
// unwinder loaded at install_signal_handlers, not in a handler) and
// backtrace_symbols_fd() (not after a fault inside backtrace(), which
// sigsetjmp() and siglongjmp() leave), sigprocmask(), open(), read() and
// close() for the memory map, poll() on the display's connection
// (display_loss::lost), getpid() and the gettid system call, the end's
// atomics (mark_crashed, note_crash_told, wait_for_the_end) and, for the
// message box, pipe2(), fcntl(), _Fork(), prctl(), getppid(), dup2(),
// sigprocmask(), execve(), clock_gettime(), poll(), read(), kill(), the
// wait4 system call, nanosleep() and the end's last step, remove_temps_and_exit
// (safe_file::remove_temps_under_way() and _exit()). A
// fault on the lost display is reported, then ends as the display's loss
// does: the loss is said, and the program's one end is handed to a thread
// that can run it, as the end's own signal handler hands it.
#include "crash_handler.h"

#include <SDL2/SDL.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <setjmp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "box_window.h"
#include "didurarizod/console_address.h"
#include "didurarizod/end.h"
#include "didurarizod/end_signals.h"
#include "didurarizod/end_words.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/program_threads.h"
#include "display_loss.h"
#include "game_hooks.h"
#include "message_box.h"
#include "monotonic_clock/monotonic_clock.h"
#include "thread_start/thread_start.h"

#include <xcb/xcb.h>

// Last: Xlib's macros would clash with the names above.
#include "x_library.h"

namespace {

constexpr uint64_t kConsoleWindow = 0x100000000ULL;

// The argument that makes the program a crash message box and nothing else.
char crash_box_argument[] = "--show-crash-message";
// The crash box's status when its display was lost (any but 0, its
// answer's): the program says so.
constexpr int kCrashBoxLostTheDisplay = 2;

// The address-space limit in force when the handlers were installed, as the
// crash's box says it (a library that found no memory under it may abort or
// fault: the driver's compiler, say); empty when there is none. Made before
// any crash, as a handler cannot allocate.
char memory_limit_note[200] = "";

// The crash's box is up, its window on the display, or its process can
// watch for no window (another kind of box): the byte its process writes
// to the pipe the handler gave it.
constexpr char kBoxUp = 'u';

// Zero: kCrashBoxBound.
std::atomic<long long> crash_box_bound_for_tests_ms{0};

// The crashed thread is in the handler: a fault in the handler itself comes
// back here (SA_NODEFER) and ends the process, said, rather than the
// kernel's ending it by the signal with nothing said. In the executable's
// static TLS, read without a call.
thread_local bool in_the_handler = false;
// While the handler takes the backtrace: where a fault inside it goes back
// to, and the signal it met. The unwinder reads the code at each frame's pc
// (a jump through a damaged pointer leaves one unmapped) and the stack,
// which may be damaged.
thread_local sigjmp_buf* backtrace_return = nullptr;
thread_local volatile sig_atomic_t met_in_the_backtrace = 0;

// The step the handler is at, for a test that makes an end arrive there.
std::atomic<void (*)(CrashStep)> crash_steps_for_tests{nullptr};
void step(CrashStep at) {
    if (void (*const hook)(CrashStep) = crash_steps_for_tests.load()) hook(at);
}

// A crash signal a process sent (kill, sigqueue, tgkill): its siginfo holds
// the sender and no address. One the program raised itself (abort) names
// neither.
bool sent_by_a_process(const siginfo_t* info) {
    return info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL);
}

// Number and text formatting without the heap or locks, for a signal
// handler; `Sink` takes the characters one at a time.
template <class Sink>
class Formatter {
public:
    Sink& str(const char* s) {
        while (*s) sink().put(*s++);
        return sink();
    }
    Sink& dec(long long v) {
        char buf[24];
        int n = 0;
        unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do {
            buf[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (v < 0) sink().put('-');
        while (n > 0) sink().put(buf[--n]);
        return sink();
    }
    // Hexadecimal; `width` pads with zeros.
    Sink& hex(uint64_t v, bool upper, int width = 0) {
        const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        char buf[16];
        int n = 0;
        do {
            buf[n++] = digits[v & 15];
            v >>= 4;
        } while (v != 0);
        for (int i = n; i < width; i++) sink().put('0');
        while (n > 0) sink().put(buf[--n]);
        return sink();
    }
    Sink& ptr(const void* p) {
        if (p == nullptr) return str("(nil)");
        return str("0x").hex(reinterpret_cast<uintptr_t>(p), false);
    }
    Sink& bytes(const char* s, size_t n) {
        for (size_t i = 0; i < n; i++) sink().put(s[i]);
        return sink();
    }

private:
    Sink& sink() { return static_cast<Sink&>(*this); }
};

// Text built in a fixed buffer, for the message box; cut at its end.
template <size_t N = 512>
class Text : public Formatter<Text<N>> {
public:
    void put(char c) {
        if (len_ + 1 < sizeof(buf_)) buf_[len_++] = c;
        buf_[len_] = '\0';
    }
    char* c_str() { return buf_; }
    std::string_view view() const { return {buf_, len_}; }

private:
    char buf_[N] = {};
    size_t len_ = 0;
};

// Standard error through a small buffer.
class Out : public Formatter<Out> {
public:
    void put(char c) {
        if (len_ == sizeof(buf_)) flush();
        buf_[len_++] = c;
    }
    void flush() {
        size_t done = 0;
        while (done < len_) {
            ssize_t w = write(2, buf_ + done, len_ - done);
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        len_ = 0;
    }
    ~Out() { flush(); }

private:
    char buf_[512];
    size_t len_ = 0;
};

bool parse_hex(const char*& p, const char* end, unsigned long long& out) {
    out = 0;
    const char* start = p;
    while (p < end) {
        char c = *p;
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) break;
        out = (out << 4) | static_cast<unsigned>(d);
        p++;
    }
    return p != start;
}

char mapbuf[131072];

void report_maps() {
    // file-open: /proc/self/maps, the crashed process's own memory map
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    size_t total = 0;
    while (total < sizeof(mapbuf) - 1) {
        ssize_t n = read(fd, mapbuf + total, sizeof(mapbuf) - 1 - total);
        if (n <= 0) break;
        total += static_cast<size_t>(n);
    }
    close(fd);
    if (total == 0) return;
    mapbuf[total] = '\0';
    Out().str("[MAPS] g_rdram=").ptr(g_rdram).str(", rdram-adjacent entries:\n");
    const auto base = reinterpret_cast<uintptr_t>(g_rdram);
    const char* line = mapbuf;
    const char* end = mapbuf + total;
    while (line < end) {
        const char* nl = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
        const char* line_end = nl != nullptr ? nl : end;
        const char* p = line;
        unsigned long long start = 0, stop = 0;
        if (parse_hex(p, line_end, start) && p < line_end && *p++ == '-' && parse_hex(p, line_end, stop) &&
            start < base + kConsoleWindow && stop > base) {
            Out().str("  ").bytes(line, static_cast<size_t>(line_end - line)).str("\n");
        }
        line = line_end + 1;
    }
}

long long crash_box_bound_ms() {
    const long long bound = crash_box_bound_for_tests_ms.load();
    return bound > 0 ? bound : std::chrono::milliseconds(kCrashBoxBound).count();
}

// Whether the box's process said, on `up_fd`, that its box came up (or that
// it watches for none) or ended before the bound passed. An error of the
// wait keeps no bound.
bool came_up_in_time(int up_fd) {
    const long long given_up = monotonic_clock::now_ms() + crash_box_bound_ms();
    for (;;) {
        const long long left = given_up - monotonic_clock::now_ms();
        if (left <= 0) return false;
        pollfd watched{up_fd, POLLIN, 0};
        const int ready = poll(&watched, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return false;
        // The byte, or the end of the pipe: every process of the box ended.
        char byte = 0;
        (void)!read(up_fd, &byte, 1);
        return true;
    }
}

// Reaps the box's process the handler ended. Through the system call: the
// program's waitpid runs the hook of the box whose call this thread may
// have crashed in, which would take the crash's box for that one's (and end
// it with it). Within a bound: a process held in the kernel as it starts
// (its exec closes the program's files, each a call a mount that stopped
// answering may hold) dies only once the mount answers, and the program
// ends without it.
void wait_for_box_process(pid_t child) {
    constexpr int kLooks = 200;
    const timespec look{0, 10'000'000};
    int status = -1;
    for (int i = 0; i < kLooks; i++) {
        const long got = syscall(SYS_wait4, child, &status, WNOHANG, nullptr);
        if (got != 0 && !(got < 0 && errno == EINTR)) return;
        nanosleep(&look, nullptr);
    }
}

// What the box's process says on standard error (a box it could not show,
// a thread it could not start), which it says to the handler: the handler
// says it, line by line, before the end's last words or not at all, as the
// box's process may meet its trouble at any moment. Fixed storage.
class BoxWords {
public:
    // The pipe's read end, not blocking; -1: none.
    int fd = -1;

    // Says the whole lines that came.
    void take() {
        if (fd < 0) return;
        for (;;) {
            if (len_ == sizeof buf_) say_all();
            const ssize_t n = read(fd, buf_ + len_, sizeof buf_ - len_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            len_ += static_cast<size_t>(n);
            size_t start = 0;
            for (size_t i = 0; i < len_; i++) {
                if (buf_[i] != '\n') continue;
                didurarizod::error_handling::say_line({buf_ + start, i - start});
                start = i + 1;
            }
            std::memmove(buf_, buf_ + start, len_ - start);
            len_ -= start;
        }
    }
    // Once the box's process ended: what it said, its last line too.
    void take_the_rest() {
        take();
        say_all();
    }

private:
    void say_all() {
        if (len_ > 0) didurarizod::error_handling::say_line({buf_, len_});
        len_ = 0;
    }
    char buf_[4096];
    size_t len_ = 0;
};
BoxWords box_words;

// The box's answer: its process's status once it ended, as above; false,
// with the box still up, once an end is under way whose own thread may
// never end the process (it crashed, or waits on the crashed thread's
// lock) and the end's bound has come. What the box's process says meanwhile
// is said.
bool box_answered(pid_t child, int& status) {
    constexpr timespec kLookEvery{0, 20'000'000};
    for (;;) {
        status = -1;
        box_words.take();
        const long got = syscall(SYS_wait4, child, &status, WNOHANG, nullptr);
        if (got == child || (got < 0 && errno != EINTR)) {
            box_words.take_the_rest();
            return true;
        }
        if (didurarizod::error_handling::end_due_without_its_thread()) return false;
        nanosleep(&kLookEvery, nullptr);
    }
}

// The message box cannot be shown from inside the handler: the crashed
// thread may hold the heap's, the display connection's or SDL's own locks.
// A fresh process of this same program shows it instead (see the
// constructor below) while this one waits for it to be closed. Only system
// calls happen here: _Fork runs no fork handlers, and the new process
// starts from nothing. The box ends with the program, whatever ends it (the
// end on another thread, a signal): it is killed once the thread that waits
// for it goes, and that thread goes only with the process.
void show_crash_box(int sig, const siginfo_t* info) {
    namespace end = didurarizod::error_handling;
    static Text<> text;
    text.str(message_box::kTitle).str(" stopped after a crash (signal ").dec(sig);
    if (sent_by_a_process(info)) {
        if (info->si_pid != getpid()) text.str(", sent by process ").dec(info->si_pid);
    } else if (info != nullptr && (sig == SIGBUS || sig == SIGSEGV)) {
        text.str(" at address 0x").hex(reinterpret_cast<uintptr_t>(info->si_addr), false);
    }
    text.str(").");
    if (sig != SIGFPE) text.str(memory_limit_note);
    text.str("\n\nThe crash report went to standard error.");
    // Its words on standard error are said here, not by the box's process,
    // which may say them at any moment: before the end's last words, or not
    // at all.
    static Text<sizeof "[CRASH] " + 512> said;
    said.str("[CRASH] ").str(text.c_str());
    end::say_line(said.view());
    end::note_crash_told(end::CrashTold::BoxSaid);
    // The pipe the box's process says on that its box came up, and the one
    // its standard error goes to (box_words).
    int up[2] = {-1, -1};
    if (pipe2(up, O_CLOEXEC) != 0) up[0] = up[1] = -1;
    int words[2] = {-1, -1};
    if (pipe2(words, O_CLOEXEC) != 0) words[0] = words[1] = -1;
    if (words[0] >= 0) fcntl(words[0], F_SETFL, O_NONBLOCK);
    box_words.fd = words[0];
    static Text<> up_argument;
    up_argument.dec(up[1]);
    static char program[] = "/proc/self/exe";
    char* argv[] = {program, crash_box_argument, text.c_str(), up_argument.c_str(), nullptr};
    end::note_crash_told(end::CrashTold::BoxComing,
                         std::chrono::milliseconds(crash_box_bound_ms()) + std::chrono::seconds(1));
    const pid_t parent = getpid();
    const pid_t child = _Fork();
    if (child == 0) {
        // The box's end signal, which ends it by its default until its own
        // answer is in place after the exec (start_box_process).
        prctl(PR_SET_PDEATHSIG, message_box::box_end_signal());
        // The program may have ended before the line above.
        if (getppid() != parent) _exit(1);
        // The crashed thread's blocked signals are not the box's.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (up[1] >= 0) fcntl(up[1], F_SETFD, 0);
        // dup2 leaves the new descriptor open across the exec.
        if (words[1] >= 0) dup2(words[1], 2);
        execve(program, argv, environ);
        _exit(127);
    }
    if (up[1] >= 0) close(up[1]);
    if (words[1] >= 0) close(words[1]);
    if (child < 0) {
        end::note_crash_told(end::CrashTold::NoBox);
        return;
    }
    step(CrashStep::BoxComing);
    if (up[0] >= 0 && !came_up_in_time(up[0])) {
        end::note_crash_told(end::CrashTold::NoBox);
        kill(child, SIGKILL);
        wait_for_box_process(child);
        box_words.take_the_rest();
        static Text<> late;
        late.str("[CRASH] The message box did not come up within ").dec(crash_box_bound_ms() / 1000).str(" s.");
        end::say_line(late.view());
        return;
    }
    // Or its process ended, or it could not say: an end now ends it with
    // the program.
    end::note_crash_told(end::CrashTold::BoxUp);
    // Unknown, as after no answer, where the wait learns nothing (another
    // waiter of the process took its end).
    int status = -1;
    if (!box_answered(child, status)) return;
    // A box that did not end by its answer may have gone with the display,
    // of which its process says nothing: the loss is said here, once, as by
    // every connection of the program that notices.
    // The box's process that lost the display says so by its status: its
    // word is taken, as the program's own connection may learn of it later.
    // SDL's box may also take the loss for an answer (status 0), and a
    // server that goes closes its end of each connection in turn: the
    // program's own may close a moment after the box's.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCrashBoxLostTheDisplay) {
        display_loss::lost_in_a_process();
    } else if (display_loss::lost()) {
        display_loss::gone_now();
    }
}

// Set by SDL's box forked from the crash box's process when it lost the
// display: a page shared with that process. Null when it could not be had.
std::atomic<bool>* crash_box_lost_the_display = nullptr;

// Xlib's own answer says the loss and calls exit() in SDL's fork: the
// program says the loss, once, and the fork ends without a word.
int on_crash_box_display_lost(Display*) {
    if (crash_box_lost_the_display != nullptr) crash_box_lost_the_display->store(true);
    _exit(1);
}

// The process started by show_crash_box, and SDL's box forked from it (on
// X11) goes with it: so both end with the program. After the loss, SDL's
// next kind of box (zenity) would only fail for it too, and say so.
pid_t crash_box_process = 0;
void end_with_the_crash_box() {
    message_box::start_box_process();
    if (getppid() != crash_box_process) _exit(1);
    if (crash_box_lost_the_display != nullptr && crash_box_lost_the_display->load()) _exit(1);
    // SDL loaded Xlib before it forks for its box.
    if (const x_library::Calls* x = x_library::calls()) x->set_io_error_handler(&on_crash_box_display_lost);
}

void say_up(int fd) {
    const char byte = kBoxUp;
    (void)!write(fd, &byte, 1);
}

// The windows made on `root` from now on, until one titled as the box is
// mapped (SDL's box in its fork, or the zenity it falls back on): it is up.
void watch_for_the_box(xcb_connection_t* connection, xcb_window_t root, int up_fd) {
    message_box::BoxWindowWatch boxes(connection, root, message_box::kTitle, true);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool up = boxes.take(event) != XCB_NONE;
        std::free(event);
        if (up) {
            say_up(up_fd);
            break;
        }
    }
    close(up_fd);
}

// Whether the box is shown on the X display the environment names: one is
// named, and no Wayland session's is.
bool box_on_x() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return x11 != nullptr && *x11 != '\0' && (wayland == nullptr || *wayland == '\0');
}

// Says on `up_fd` once the box is up, as a connection of this process's own
// to the X display sees it; at once where it can watch for no window (a
// Wayland session's box, no X display), and so keeps no bound. A display
// that does not answer holds the connection here: the program's bound ends
// the box then.
void say_when_the_box_is_up(int up_fd) {
    if (up_fd < 0) return;
    // Not handed on to a zenity that SDL may start.
    fcntl(up_fd, F_SETFD, FD_CLOEXEC);
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    if (box_on_x()) {
        int screen = 0;
        connection = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(connection) == 0) {
            xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
            for (; screens.rem > 0 && screen > 0; screen--) xcb_screen_next(&screens);
            if (screens.rem > 0) root = screens.data->root;
        }
        // In place before SDL's box is made.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        if (root != XCB_NONE) {
            xcb_generic_error_t* error = xcb_request_check(
                connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));
            if (error != nullptr) root = XCB_NONE;
            std::free(error);
        }
    }
    if (root != XCB_NONE) {
        // No thread to watch with (the limit of threads reached, as may have
        // crashed the program): said, and the box is shown all the same.
        std::thread watch = didurarizod::program_threads::start_thread_or_go_on(
            "crash box's watch", "the box is shown with no bound on its coming up", watch_for_the_box, connection, root,
            up_fd);
        if (watch.joinable()) {
            watch.detach();
            return;
        }
    }
    say_up(up_fd);
    close(up_fd);
}

// Whether the X display the environment names takes no connection now: the
// one the program ran on is gone.
bool x_display_gone() {
    if (!box_on_x()) return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool gone = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    return gone;
}

// The process started by show_crash_box: it shows the text and ends before
// anything else of the program runs. Its arguments: the text, and the pipe
// it says on that its box is up (-1: none). Its standard error is a pipe
// to the handler, which says what comes (box_words).
__attribute__((constructor)) void show_crash_box_when_asked(int argc, char** argv, char**) {
    if (argc != 4 || std::strcmp(argv[1], crash_box_argument) != 0) return;
    // This process never comes to main (which blocks the end's signals): it
    // takes them as their defaults say here, whatever mask it was started
    // with, and ends with the program.
    message_box::start_box_process();
    crash_box_process = getpid();
    void* page = mmap(nullptr, sizeof(std::atomic<bool>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) crash_box_lost_the_display = new (page) std::atomic<bool>(false);
    pthread_atfork(nullptr, nullptr, end_with_the_crash_box);
    // A write to the lost display fails, and reaches Xlib's handler, rather
    // than ending SDL's fork at once, unsaid.
    signal(SIGPIPE, SIG_IGN);
    // Wrapped as every other box is: SDL sizes the box to its longest line.
    const std::string text = message_box::wrap(argv[2], message_box::kColumns);
    say_when_the_box_is_up(std::atoi(argv[3]));
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, message_box::kTitle, text.c_str(), nullptr) != 0) {
        // A box that failed for the display's loss, which the next kind of
        // box (zenity) words as its own failure, is the loss: said by the
        // program, once.
        if ((crash_box_lost_the_display != nullptr && crash_box_lost_the_display->load()) || x_display_gone()) {
            std::fflush(stderr);
            _exit(kCrashBoxLostTheDisplay);
        }
        didurarizod::error_handling::say_box_not_shown(SDL_GetError());
    }
    std::fflush(stderr);
    _exit(0);
}

// The frames of the crashed thread, into `frames`, and their count; or the
// signal a fault inside the unwinder met (`met`), with the frames it found
// before it, and none after. The unwinder may have held a lock of the
// loader's then: nothing that takes one (symbol names) follows a fault.
int take_backtrace(void** frames, int size, int& met) {
    for (int i = 0; i < size; i++) frames[i] = nullptr;
    volatile int count = 0;
    sigjmp_buf back;
    met_in_the_backtrace = 0;
    if (sigsetjmp(back, 1) == 0) {
        backtrace_return = &back;
        count = backtrace(frames, size);
    }
    backtrace_return = nullptr;
    met = met_in_the_backtrace;
    return count;
}

void report_backtrace() {
    void* frames[64];
    int met = 0;
    const int count = take_backtrace(frames, 64, met);
    if (met == 0) {
        backtrace_symbols_fd(frames, count, 2);
        return;
    }
    Out out;
    out.str("[CRASH] The backtrace could not be taken: signal ").dec(met).str(" inside it.\n");
    for (void* frame : frames) {
        if (frame == nullptr) break;
        out.str("[").ptr(frame).str("]\n");
    }
}

// How long the first crash's report and the wait on the display's loss may
// take before its box is on its way, for an end that comes meanwhile: the
// end's bound of the report (5 s) and more.
constexpr std::chrono::milliseconds kBeforeTheBox{8000};

}  // namespace

void crash_handler(int sig, siginfo_t* info, void*) {
    namespace end = didurarizod::error_handling;
    if (in_the_handler) {
        // A fault inside the unwinder: the report goes on without the
        // backtrace.
        if (sigjmp_buf* const back = backtrace_return) {
            backtrace_return = nullptr;
            met_in_the_backtrace = sig;
            siglongjmp(*back, 1);
        }
        // A fault elsewhere inside the handler: said, and the end the first
        // would have given.
        Out().str("\n[CRASH] Signal ").dec(sig).str(" inside the crash handler: the program ends.\n");
        end::remove_temps_and_exit(1);
    }
    in_the_handler = true;
    // The end's signals go to other threads from now on, and one sent to
    // this one waits: an end never runs inside the report, nor on the thread
    // that brings the box up, which the end's thread waits for (within its
    // bounds).
    sigset_t ends;
    sigemptyset(&ends);
    for (const int signal : end::kEndSignals) sigaddset(&ends, signal);
    sigprocmask(SIG_BLOCK, &ends, nullptr);
    // Once the end has said its last words nothing follows them (a driver's
    // work under way then may fault yet): the crash fails the run, unsaid and
    // with no box, and its thread is parked while the end ends the process
    // as it would; the end's own thread, which would end it, ends it now.
    // The report counts itself before it looks, as the end marks its last
    // words before it waits for the reports under way: either this sees the
    // mark, or the end's words wait for the report.
    end::note_crash_told(end::CrashTold::Reporting);
    if (end::end_said_its_last_words()) {
        end::mark_crashed();
        end::note_crash_told(end::CrashTold::Reported);
        if (end::this_thread_owns_the_end()) end::remove_temps_and_exit(1);
        end::wait_for_the_end();
    }
    // Marked at once, before any wait: whatever ends the process from here on
    // (a close, a signal, the display's loss, at any moment) ends it with
    // status 1, once the report is out and the first crash's box came up,
    // and the end writes nothing the crashed game holds. A crash during the
    // end is a crash all the same: what the end wrote before it is on disk;
    // a write it had begun may finish, and it begins no other. One box, for
    // the first crash, up until it is closed: a thread crashing after it
    // reports, and is parked.
    const bool first = end::mark_crashed();
    if (first) end::note_crash_told(end::CrashTold::BoxComing, kBeforeTheBox);
    step(CrashStep::Begun);
    {
        Out out;
        out.str("\n[CRASH] Signal ").dec(sig);
        if (sent_by_a_process(info)) {
            if (info->si_pid != getpid()) out.str(" sent by process ").dec(info->si_pid);
            out.str(" si_code=").dec(info->si_code);
        } else if (info != nullptr && (sig == SIGBUS || sig == SIGSEGV)) {
            out.str(" fault_addr=").ptr(info->si_addr).str(" si_code=").dec(info->si_code);
            if (g_rdram != nullptr) {
                const uint64_t d = reinterpret_cast<uintptr_t>(info->si_addr) - reinterpret_cast<uintptr_t>(g_rdram);
                if (d <= 0xFFFFFFFFULL) {
                    out.str(" vram=0x").hex(didurarizod::console_address::address(static_cast<uint32_t>(d)), true, 8);
                } else {
                    out.str(" (rdram+0x").hex(d, false).str(")");
                }
            }
        }
        out.str("\n");
    }
    // After the line above: the report's first words are out whatever the
    // unwinder meets.
    report_backtrace();
    if (g_rdram != nullptr) report_maps();
    end::note_crash_told(end::CrashTold::Reported);
    step(CrashStep::Reported);
    // The signal thread is the one that takes the end's signals for the
    // whole process (every other blocks them): once its crash is told, it
    // takes them again, or none would end the program under its box.
    if (end::this_thread_takes_the_end_signals()) sigprocmask(SIG_UNBLOCK, &ends, nullptr);
    // A fault while the display's server goes, met by a thread before
    // Xlib's handler ran on any (the Vulkan driver reads a reply the lost
    // connection never gave), or on the display already lost: reported, and
    // the program ends as the loss ends it, with no box; this thread waits
    // for it.
    if (display_loss::lost()) {
        if (first) end::note_crash_told(end::CrashTold::NoBox);
        display_loss::say_and_ask_from_a_handler();
    }
    if (!first) end::wait_for_the_end();
    show_crash_box(sig, info);
    end::remove_temps_and_exit(1);
}

void backtrace_request_handler(int, siginfo_t*, void*) {
    void* frames[64];
    int count = backtrace(frames, 64);
    {
        Out out;
        out.str("\n[BT tid=").dec(static_cast<long long>(syscall(SYS_gettid))).str("]\n");
    }
    backtrace_symbols_fd(frames, count, 2);
}

void install_signal_handlers() {
    // The first backtrace() may load the unwinder; do it now, not in a handler.
    void* warm[1];
    backtrace(warm, 1);
    if (std::string limit = thread_start::address_space_limit_text(); !limit.empty()) {
        limit[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(limit[0])));
        std::snprintf(memory_limit_note, sizeof memory_limit_note,
                      "\n\n%s, which may have left the program or a library too little memory.", limit.c_str());
    }
    // This thread's stack grows as it is used, and under an address-space
    // limit may find no room to: a fault there (that very growth refused)
    // would leave the handler no stack, and the kernel would end the
    // process by the signal, unsaid. The handler runs on a stack of its own
    // there; the other threads' stacks are whole from their start.
    alignas(16) static char signal_stack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = signal_stack;
    stack.ss_size = sizeof signal_stack;
    sigaltstack(&stack, nullptr);

    struct sigaction sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    sa.sa_sigaction = crash_handler;
    for (int sig : kCrashSignals) sigaction(sig, &sa, nullptr);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sa.sa_sigaction = backtrace_request_handler;
    sigaction(SIGUSR1, &sa, nullptr);
}

void set_crash_box_bound_for_tests(std::chrono::milliseconds bound) {
    crash_box_bound_for_tests_ms.store(bound.count());
}

void set_crash_steps_for_tests(void (*at)(CrashStep)) { crash_steps_for_tests.store(at); }
