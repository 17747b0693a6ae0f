#include "didurarizod/error_handling.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "didurarizod/monotonic_sync.h"
#include "safe_file/read_file.h"

namespace {
using Clock = std::chrono::steady_clock;

didurarizod::error_handling::callbacks_t error_callbacks{};
std::atomic<bool> failed{false};
// The thread that ends the process; 0 until one does.
std::atomic<pid_t> ending_thread{0};
// Set while the end's box waits for its answer.
std::atomic<bool> telling{false};
// What replaces the program, handed over by an end that answered the box.
std::atomic<void (*)()> handed_replace{nullptr};
std::atomic<std::chrono::milliseconds::rep> write_limit_for_tests{0};

// The writers, a fixed few: added at start-up, read by the end only.
constexpr int kMaxWriters = 4;
std::mutex writers_mutex;
didurarizod::error_handling::end_writer_t writers[kMaxWriters];
int writer_count = 0;

// Answers to the end's box: its closing, another end, the shell's look.
didurarizod::sync::MonotonicSemaphore& answers() {
    // Never destroyed: the box may close on its thread while the process ends.
    static auto* semaphore = new didurarizod::sync::MonotonicSemaphore;
    return *semaphore;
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

Clock::duration write_limit() {
    const auto limit = write_limit_for_tests.load();
    if (limit > 0) return std::chrono::milliseconds(limit);
    return didurarizod::error_handling::kEndWriteLimit;
}

// Every writer writes what it holds, all at once, within one bound; what
// they could not keep, for the user.
std::vector<std::string> write_before_leaving() {
    using namespace didurarizod::error_handling;
    std::vector<end_writer_t> list;
    {
        std::lock_guard lock(writers_mutex);
        list.assign(writers, writers + writer_count);
    }
    for (const end_writer_t& writer : list) writer.begin();
    const Clock::time_point started = Clock::now();
    const Clock::time_point deadline = started + write_limit();
    const Clock::time_point notice = started + kEndWriteNotice;
    std::vector<std::string> lost;
    bool noticed = false;
    for (const end_writer_t& writer : list) {
        WriteReport report;
        for (;;) {
            // A short first wait, then the rest of the bound, once the user
            // knows what the program waits for.
            report = writer.finish(noticed ? deadline : std::min(notice, deadline));
            if (report.written != Written::Unfinished || noticed || Clock::now() >= deadline) break;
            noticed = true;
            say("[ZADOVE] The program is finishing writing " + writer.writing() +
                ": the disk is slow; it waits up to " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(deadline - started).count()) +
                " s for it.");
        }
        if (report.written != Written::Done) lost.push_back(report.text);
    }
    return lost;
}

// Shows the end's box and waits for its answer, never for a box's thread
// that is stuck (in X, with the display gone).
void tell_and_wait(const std::string& text) {
    using namespace didurarizod::error_handling;
    const callbacks_t callbacks = error_callbacks;
    if (callbacks.show_box == nullptr && callbacks.message_box == nullptr) return;
    static std::string shown;
    shown = text;
    telling.store(true);
    if (callbacks.show_box == nullptr) {
        // A runtime without a shell's boxes (tools, tests): shown here,
        // waited for here.
        callbacks.message_box(shown.c_str());
        return;
    }
    callbacks.show_box(shown.c_str(), [] { answers().signal(); });
    constexpr auto kLookAgain = std::chrono::milliseconds(50);
    while (!answers().wait_until(Clock::now() + kLookAgain, false)) {
        if (callbacks.answered != nullptr && callbacks.answered()) return;
    }
}

std::string nothing_handled(const std::exception_ptr& error) {
    std::string what = "an error of unknown kind";
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
    }
    return "The program stopped on an error nothing handled (" + what + ").";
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

void mark_run_failed() { failed.store(true); }

int exit_status(int status) { return failed.load() && status == 0 ? 1 : status; }

void add_end_writer(const end_writer_t& writer) {
    std::lock_guard lock(writers_mutex);
    for (int i = 0; i < writer_count; i++) {
        if (writers[i].begin == writer.begin) {
            writers[i] = writer;
            return;
        }
    }
    if (writer_count < kMaxWriters) writers[writer_count++] = writer;
}

void set_end_write_limit_for_tests(std::chrono::milliseconds limit) { write_limit_for_tests.store(limit.count()); }

bool ending() {
    const pid_t ender = ending_thread.load();
    return ender != 0 && ender != this_thread_id();
}

void end(int status, const std::string& told, void (*replace)()) noexcept {
    if (status != 0) mark_run_failed();
    const pid_t self = this_thread_id();
    pid_t ender = 0;
    if (!ending_thread.compare_exchange_strong(ender, self)) {
        if (!told.empty()) say(told);
        // The end's own writing stopped, or its box met the display's loss:
        // what was written is on disk, and a second pass would meet the same.
        if (ender == self) leave(status);
        // Another thread ends the process: a close, Quit, a signal or the
        // display's loss while its box is up is that box's answer (another
        // stop is not: its text is said above).
        if (told.empty() && telling.load()) {
            // A Restart chosen under that box restarts once it has closed.
            if (replace != nullptr) handed_replace.store(replace);
            answers().signal();
        }
        for (;;) pause();
    }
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
    if (!text.empty()) {
        text += "\n\nThe program ends.";
        say(text);
        tell_and_wait(text);
    }
    if (replace == nullptr) replace = handed_replace.load();
    if (replace != nullptr && lost.empty()) {
        std::fflush(stdout);
        std::fflush(stderr);
        replace();
        // The replacement could not start.
        leave(1);
    }
    leave(status);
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
