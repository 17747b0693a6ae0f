#include "didurarizod/error_handling.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "didurarizod/threads.h"
#include "safe_file/read_file.h"

namespace {
using Clock = std::chrono::steady_clock;

didurarizod::error_handling::callbacks_t error_callbacks{};
std::atomic<bool> failed{false};
// Set by the crash handler: the run failed, and the end begins no write.
std::atomic<bool> crashed{false};
// Set by the shell once the display is lost: no box can be shown.
std::atomic<bool> display_lost{false};
// The thread that ends the process; 0 until one does.
std::atomic<pid_t> ending_thread{0};
// Where the end is: read by the signal handler, which answers it there.
enum Phase : int {
    kRunning,
    // The writers are asked and waited for.
    kWriting,
    // The writes are done and said: the box, the replacement or the exit.
    kTelling,
};
std::atomic<int> phase{kRunning};
// The status the end was asked for; exit_status() of it is what the process
// ends with, a crash after the end began included.
std::atomic<int> asked_status{1};
// Whether the writes lost anything: then no Restart replaces the program.
std::atomic<bool> writes_lost{false};
// A close, Quit, a signal or the display's loss came once the end was under
// way: the end's box that follows is answered already.
std::atomic<bool> answered{false};
// What replaces the program, handed over by an end that answered the box.
std::atomic<void (*)()> handed_replace{nullptr};
// Set by the one thread that replaces or ends the process once the end
// told: two answers at once never both exec.
std::atomic<bool> concluded{false};
std::atomic<std::chrono::milliseconds::rep> write_limit_for_tests{0};
std::atomic<std::chrono::milliseconds::rep> write_notice_for_tests{0};

// The writers: added at start-up, read by the end only.
std::mutex writers_mutex;
std::vector<didurarizod::error_handling::end_writer_t>& writers() {
    // Never destroyed: the end reads it while the process ends.
    static auto* list = new std::vector<didurarizod::error_handling::end_writer_t>;
    return *list;
}

// The threads that came to the end, the owner's among them: for the shell,
// which takes the window's events elsewhere once its main thread is here.
std::mutex came_mutex;
std::vector<std::thread::id>& came_to_end_list() {
    static auto* list = new std::vector<std::thread::id>;
    return *list;
}
void note_came_to_end() {
    std::lock_guard lock(came_mutex);
    came_to_end_list().push_back(std::this_thread::get_id());
}

// Two pipes a signal handler may write to (write() is safe there): the
// signals that come before the end, for the signal thread, which turns them
// into end(0); and the wakes of the end's own waits (its box's closing, an
// answer). Both ends non-blocking: a full pipe already holds a wake.
struct WakePipe {
    std::atomic<int> read_fd{-1}, write_fd{-1};
};
WakePipe signal_pipe, wake_pipe;
constexpr char kSignal = 's', kLook = 'l';
// How often the signal thread looks for a close during the end.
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
void post(const WakePipe& pipe, char byte = kSignal) {
    const int fd = pipe.write_fd.load();
    if (fd >= 0) (void)!write(fd, &byte, 1);
}

// Waits up to `wait_ms` (-1: for good, 0: not at all) for bytes in `pipe`,
// and takes all that came.
std::string wait_on(const WakePipe& pipe, int wait_ms) {
    const int fd = pipe.read_fd.load();
    if (fd < 0) {
        // No pipe could be made: looked at again a moment later.
        if (wait_ms != 0) std::this_thread::sleep_for(std::chrono::milliseconds(kLookEveryMs));
        return {};
    }
    pollfd watched{fd, POLLIN, 0};
    if (wait_ms != 0 && poll(&watched, 1, wait_ms) <= 0) return {};
    std::string got;
    char bytes[64];
    ssize_t n = 0;
    while ((n = read(fd, bytes, sizeof bytes)) > 0) got.append(bytes, static_cast<size_t>(n));
    return got;
}

pid_t this_thread_id() { return static_cast<pid_t>(syscall(SYS_gettid)); }

void say(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

[[noreturn]] void leave(int status) {
    // _exit skips the static destructors, which would run under the
    // runtime's threads: what stdio holds goes out first.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(didurarizod::error_handling::exit_status(status));
}

// Once the end told: the replacement (a Restart's, its own or one handed
// over) when nothing was lost, else the exit with the end's status. Only
// the first thread here does it.
[[noreturn]] void take_signals();
std::string nothing_handled(const std::exception_ptr& error);
[[noreturn]] void run_end(int status, const std::string& told, void (*replace)());

// Makes the calling thread the end's owner; false when another (or this
// one) is already.
bool claim_end() {
    pid_t nobody = 0;
    return ending_thread.compare_exchange_strong(nobody, this_thread_id());
}

[[noreturn]] void conclude(void (*replace)()) {
    if (concluded.exchange(true)) {
        for (;;) pause();
    }
    if (replace == nullptr) replace = handed_replace.load();
    if (replace != nullptr && !writes_lost.load() && !crashed.load()) {
        std::fflush(stdout);
        std::fflush(stderr);
        replace();
        // The replacement could not start.
        leave(1);
    }
    leave(asked_status.load());
}

// An end that came once another was under way, without a stop of its own
// to say (a close, Quit, a signal, the display's loss, Restart): the end's
// answer. Once the end tells, the process ends here and then, whatever the
// end's own thread waits on (a box whose thread is stuck in X, or the box
// shown on the end's thread itself); before, it answers the box to come.
void answer(void (*replace)()) {
    if (replace != nullptr) handed_replace.store(replace);
    if (phase.load() == kTelling) conclude(replace);
    answered.store(true);
    post(wake_pipe);
    // The end may have begun to tell meanwhile, after it looked.
    if (phase.load() == kTelling) conclude(replace);
}

// Asynchronous-signal-safe: write() and _exit() alone. SIGTERM, SIGINT and
// SIGHUP before the end go to the signal thread, which ends the program;
// during the writes they answer the end (its box comes at once, or says its
// words again); once the end tells, the process ends here, without a thread
// and whatever holds the display's connection.
volatile sig_atomic_t last_signal = 0;
void on_end_signal(int signal) {
    const int saved = errno;
    last_signal = signal;
    if (phase.load() == kTelling) {
        char said[] = "[ZADOVE] Signal 00 while the program ends: it ends now.\n";
        said[16] = static_cast<char>('0' + signal / 10 % 10);
        said[17] = static_cast<char>('0' + signal % 10);
        (void)!write(2, said, sizeof said - 1);
        _exit(didurarizod::error_handling::exit_status(asked_status.load()));
    }
    if (ending_thread.load() == 0) {
        post(signal_pipe);
    } else {
        answered.store(true);
        post(wake_pipe);
    }
    errno = saved;
}

// On the signal thread, from start to end: the signals, and while the end
// is under way the shell's look for a close or the display's loss, which
// may be stuck in X for good without holding the end up.

Clock::duration write_limit() {
    const auto limit = write_limit_for_tests.load();
    if (limit > 0) return std::chrono::milliseconds(limit);
    return didurarizod::error_handling::kEndWriteLimit;
}

Clock::duration write_notice() {
    const auto notice = write_notice_for_tests.load();
    if (notice > 0) return std::chrono::milliseconds(notice);
    return didurarizod::error_handling::kEndWriteNotice;
}

// What the end says while it waits for a slow disk: every file still on its
// way (what each writer names, one file or several), and how long at most.
std::string finishing_text(const std::vector<std::string>& files, bool several, Clock::duration left) {
    std::string names;
    for (size_t i = 0; i < files.size(); i++) {
        names += (i == 0 ? "" : i + 1 == files.size() ? " and " : ", ") + files[i];
    }
    const bool one = files.size() == 1 && !several;
    return "The program is finishing writing " + names + ": the disk is slow; it waits up to " +
           std::to_string(std::chrono::ceil<std::chrono::seconds>(left).count()) + " s for " + (one ? "it" : "them") +
           ", and ends once " + (one ? "it is" : "they are") + " written.";
}

// Every writer writes what it holds, all at once, within one bound; what
// they could not keep, for the user. A slow disk is said, on standard error
// and in a box of its own that the end does not wait for, within the
// notice's delay or at once when another end (a second close, a signal)
// comes; one that comes after says it again.
std::vector<std::string> write_before_leaving() {
    using namespace didurarizod::error_handling;
    std::vector<end_writer_t> list;
    {
        std::lock_guard lock(writers_mutex);
        list = writers();
    }
    // After a crash no write is begun (what the crashed game holds may be
    // what it damaged); one begun before it may finish.
    std::vector<end_writer_t> begun;
    for (const end_writer_t& writer : list) {
        if (crashed.load()) break;
        writer.begin();
        begun.push_back(writer);
    }
    list = std::move(begun);
    const Clock::time_point started = Clock::now();
    const Clock::time_point deadline = started + write_limit();
    const Clock::time_point notice = started + write_notice();
    // Answers are looked at this often while the writers are waited for.
    constexpr auto kTick = std::chrono::milliseconds(100);
    std::vector<std::optional<WriteReport>> reports(list.size());
    std::string finishing;
    for (;;) {
        // The first writer still on its way is waited for a moment, the
        // others only asked.
        Clock::time_point until = std::min(Clock::now() + kTick, finishing.empty() ? notice : deadline);
        until = std::min(until, deadline);
        std::vector<std::string> on_their_way;
        bool several = false;
        for (size_t i = 0; i < list.size(); i++) {
            if (reports[i]) continue;
            WriteReport report = list[i].finish(until);
            until = Clock::now();
            if (report.written != Written::Unfinished || until >= deadline) {
                reports[i] = std::move(report);
            } else {
                on_their_way.push_back(list[i].writing());
                several = several || list[i].writes_several;
            }
        }
        if (on_their_way.empty()) break;
        const bool asked = !wait_on(wake_pipe, 0).empty();
        if (finishing.empty() && (asked || Clock::now() >= notice)) {
            finishing = finishing_text(on_their_way, several, deadline - started);
            say(finishing);
            // Shown without waiting: the end goes on with the writes. A
            // runtime without the shell's boxes says it on standard error,
            // and so does the end after a crash, whose box is up.
            if (error_callbacks.show_box != nullptr && !crashed.load() && !display_lost.load()) {
                try {
                    error_callbacks.show_box(finishing.c_str(), nullptr);
                } catch (const std::exception& error) {
                    std::fprintf(stderr, "[ZADOVE] the message box could not be shown (%s)\n", error.what());
                }
            }
        } else if (asked && !finishing.empty() && !display_lost.load()) {
            say(finishing);
        }
    }
    std::vector<std::string> lost;
    for (const std::optional<WriteReport>& report : reports) {
        if (report->written != Written::Done) lost.push_back(report->text);
    }
    return lost;
}

// Shows the end's box and waits for its answer: its closing, another end
// (which ends the process on its own thread), a signal (which ends it in
// its handler) or the shell's look on the signal thread. Never on X, and
// never on the box's thread, which may be stuck there.
void tell_and_wait(const std::string& text) {
    using namespace didurarizod::error_handling;
    const callbacks_t callbacks = error_callbacks;
    if (callbacks.show_box == nullptr && callbacks.message_box == nullptr) return;
    static std::string shown;
    shown = text;
    if (callbacks.show_box == nullptr) {
        // A runtime without a shell's boxes (tools, tests): shown here,
        // waited for here.
        callbacks.message_box(shown.c_str());
        return;
    }
    callbacks.show_box(shown.c_str(), [] { post(wake_pipe); });
    while (!answered.load() && wait_on(wake_pipe, -1).empty()) {
    }
}

void run_end(int status, const std::string& told, void (*replace)()) {
    using namespace didurarizod::error_handling;
    note_came_to_end();
    make_pipes();
    phase.store(kWriting);
    // The signal thread looks for a close from now on.
    post(signal_pipe, kLook);
    std::vector<std::string> lost;
    try {
        lost = write_before_leaving();
    } catch (...) {
        // The end's own writing stopped: told as any stop, which ends here.
        stop(nothing_handled(std::current_exception()).c_str());
    }
    std::string text = told;
    for (const std::string& line : lost) text += (text.empty() ? "" : "\n\n") + line;
    if (!lost.empty()) mark_run_failed();
    writes_lost.store(!lost.empty());
    if (!text.empty()) {
        text += "\n\nThe program ends.";
        say(text);
    }
    asked_status.store(status);
    phase.store(kTelling);
    // A close or a signal during the writes answered the box already. After
    // a crash the crash's box is up, from a process of its own: the end shows
    // none from the crashed one, and ends once its writes are done; nor does
    // it once the display is lost.
    if (!text.empty() && !answered.load() && !crashed.load() && !display_lost.load()) tell_and_wait(text);
    conclude(replace);
}

void take_signals() {
    didurarizod::set_native_thread_name("Signal");
    for (;;) {
        const bool look = phase.load() != kRunning && error_callbacks.answered != nullptr;
        const std::string got = wait_on(signal_pipe, look ? kLookEveryMs : -1);
        for (const char byte : got) {
            if (byte != kSignal) continue;
            if (claim_end()) {
                const int signal = last_signal;
                std::fprintf(stderr, "[ZADOVE] Signal %d (%s): the program ends.\n", signal, strsignal(signal));
                run_end(0, {}, nullptr);
            }
            // The end began meanwhile: the signal is its answer, as the
            // handler's own once the end is under way.
            answer(nullptr);
        }
        if (look && error_callbacks.answered()) answer(nullptr);
    }
}

std::string nothing_handled(const std::exception_ptr& error) {
    return "The program stopped on an error nothing handled (" + didurarizod::error_handling::exception_text(error) +
           ").";
}

}  // namespace

namespace didurarizod::error_handling {

void set_callbacks(const callbacks_t& callbacks) { error_callbacks = callbacks; }

void message_box(const char* msg) {
    std::fprintf(stderr, "%s\n", msg);
    if (error_callbacks.message_box == nullptr) return;
    // A box that cannot be shown (no memory or thread left for it) takes
    // nothing down with it: the text is on standard error.
    try {
        error_callbacks.message_box(msg);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "[ZADOVE] the message box could not be shown (%s)\n", error.what());
    }
}

void notify(const char* msg) {
    if (error_callbacks.show_box == nullptr) return message_box(msg);
    std::fprintf(stderr, "%s\n", msg);
    try {
        error_callbacks.show_box(msg, nullptr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "[ZADOVE] the message box could not be shown (%s)\n", error.what());
    }
}

std::string write_failure_text(const std::string& file, const std::string& reason, bool last, std::string_view kept,
                               std::string_view lost) {
    std::string text = "Failed to write to " + file + " (" + reason + "). ";
    if (last) return text.append(lost);
    return text + "The game goes on once this box is closed, but " + std::string(kept) + ".";
}

std::string exception_text(const std::exception_ptr& error) {
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            return std::generic_category().message(ENOMEM);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
        }
    }
    return "an error of unknown kind";
}

void mark_run_failed() { failed.store(true); }

int exit_status(int status) { return (failed.load() || crashed.load()) && status == 0 ? 1 : status; }

void mark_crashed() { crashed.store(true); }

bool mark_display_lost() { return !display_lost.exchange(true); }

void add_end_writer(const end_writer_t& writer) {
    std::lock_guard lock(writers_mutex);
    for (end_writer_t& added : writers()) {
        if (added.begin == writer.begin) {
            added = writer;
            return;
        }
    }
    writers().push_back(writer);
}

void set_end_write_limit_for_tests(std::chrono::milliseconds limit) { write_limit_for_tests.store(limit.count()); }
void set_end_write_notice_for_tests(std::chrono::milliseconds notice) { write_notice_for_tests.store(notice.count()); }

bool ending() {
    const pid_t ender = ending_thread.load();
    return ender != 0 && ender != this_thread_id();
}

bool end_under_way() { return ending_thread.load() != 0; }

bool came_to_end(std::thread::id thread) {
    std::lock_guard lock(came_mutex);
    const std::vector<std::thread::id>& came = came_to_end_list();
    return std::find(came.begin(), came.end(), thread) != came.end();
}

void end_on_signals() {
    static std::atomic<bool> once{false};
    if (once.exchange(true)) return;
    make_pipes();
    // Made now, so that one that cannot be made stops the program at its
    // start rather than leaving a signal unanswered later.
    start_thread("signal", take_signals).detach();
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_end_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndSignals) sigaction(signal, &action, nullptr);
    action.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &action, nullptr);
}

void end(int status, const std::string& told, void (*replace)()) noexcept {
    if (status != 0) mark_run_failed();
    const pid_t ender = ending_thread.load();
    if (!claim_end()) {
        if (!told.empty()) say(told);
        // The end's own writing stopped, or its box met the display's loss:
        // what was written is on disk, and a second pass would meet the same.
        if (ender == this_thread_id()) leave(status);
        note_came_to_end();
        // Another thread ends the process: a close, Quit, a signal or the
        // display's loss is its answer, from the moment it began (another
        // stop is not: its text is said above).
        if (told.empty()) answer(replace);
        for (;;) pause();
    }
    run_end(status, told, replace);
}

void stop(const char* what) { end(1, what); }

void quick_exit(const char* filename, int line, const char* func, int exit_status) {
    char what[512];
    std::snprintf(what, sizeof what, "The program stopped in %s (%s:%i).", func, filename, line);
    end(exit_status, what);
}

void stop_on_uncaught_exceptions() {
    std::set_terminate([] { stop(nothing_handled(std::current_exception()).c_str()); });
}

std::string address_space_limit_text() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    return "the address-space limit in force (RLIMIT_AS) is " + safe_file::describe_size(limit.rlim_cur);
}

// The C library says EAGAIN both for a stack it cannot map and for the
// limit of threads. Under an address-space limit the stack is what it
// refused: how much room is left by the time this asks says nothing, as
// the threads and mappings that went since gave some back.
std::string thread_refusal_limit(const std::exception& error) {
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    if (system == nullptr || (system->code().value() != EAGAIN && system->code().value() != ENOMEM)) return {};
    return address_space_limit_text();
}

void cannot_start_thread(const char* what, const std::exception& error) {
    const std::string limit = thread_refusal_limit(error);
    const std::string text = std::string("The program could not start its ") + what + " thread" +
                             (limit.empty() ? "" : ": " + limit + ", too little for its stack") + " (" + error.what() +
                             ").";
    stop(text.c_str());
}

}  // namespace didurarizod::error_handling
