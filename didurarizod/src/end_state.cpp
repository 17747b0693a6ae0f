#include "end_state.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <iterator>

#include "end_signals_internal.h"
#include "end_words_internal.h"
#include "monotonic_clock/monotonic_clock.h"

// Defined where a sanitizer's runtime is linked in (AddressSanitizer's,
// UndefinedBehaviorSanitizer's, ThreadSanitizer's, each with a report file
// of its own, on standard error).
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace didurarizod::error_handling {

constinit EndState end_state;

pid_t this_thread_id() { return static_cast<pid_t>(syscall(SYS_gettid)); }

namespace {

// The threads that came to the end, the owner's among them: for the shell,
// which takes the window's events elsewhere once its main thread is here.
// Fixed storage, never destroyed: the end's owner notes itself where no
// memory may be left, and the shell asks it while the process ends. The
// threads that come once it is full are not noted: a run holds far fewer.
struct CameToTheEnd {
    std::mutex mutex;
    std::thread::id threads[256] = {};
    size_t count = 0;
};
CameToTheEnd came;

}  // namespace

void note_came_to_the_end() {
    if (this_thread_id() == end_state.window_thread.load()) end_state.window_thread_came.store(true);
    std::lock_guard lock(came.mutex);
    if (came.count < std::size(came.threads)) came.threads[came.count++] = std::this_thread::get_id();
}

bool end_has_begun() { return end_state.phase.load() != EndPhase::Running; }

bool end_asked_elsewhere() { return end_asked() && !this_thread_owns_the_end(); }

bool end_is_concluding() { return end_state.phase.load() == EndPhase::Concluding; }

bool this_thread_owns_the_end() { return end_state.owner.load() == this_thread_id(); }

bool this_thread_takes_the_end_signals() { return end_state.signal_thread.load() == this_thread_id(); }

bool came_to_the_end(std::thread::id thread) {
    std::lock_guard lock(came.mutex);
    return std::find(came.threads, came.threads + came.count, thread) != came.threads + came.count;
}

void mark_run_failed() { end_state.failed.store(true); }

int exit_status(int status) {
    return (end_state.failed.load() || end_state.crashed.load()) && status == 0 ? 1 : status;
}

bool mark_crashed() {
    const pid_t self = this_thread_id();
    for (size_t i = 0; i < std::size(end_state.crashed_threads); i++) {
        pid_t free = 0;
        if (end_state.crashed_threads[i].compare_exchange_strong(free, self)) {
            end_state.crashed_thread_ids[i].store(bits_of(std::this_thread::get_id()));
            break;
        }
        if (free == self) break;
    }
    const bool first = !end_state.crashed.exchange(true);
    look_after_a_crash();
    return first;
}

bool crash_marked() { return end_state.crashed.load(); }

namespace {

// The report's bound: its text, the memory map and the wait on the display's
// loss, from fixed buffers to standard error.
constexpr long long kCrashReportBoundMs = 5000;
constexpr long long kLookEveryNs = 10'000'000;

void pause_a_moment() {
    const timespec moment{0, kLookEveryNs};
    nanosleep(&moment, nullptr);
}

}  // namespace

void note_crash_told(CrashTold step, std::chrono::milliseconds bound) {
    switch (step) {
        case CrashTold::Reporting:
            end_state.crash_report_due_ms.store(monotonic_clock::now_ms() + kCrashReportBoundMs);
            end_state.crash_reports.fetch_add(1);
            break;
        case CrashTold::Reported:
            end_state.crash_reports.fetch_sub(1);
            break;
        case CrashTold::BoxComing:
            end_state.crash_box_due_ms.store(monotonic_clock::now_ms() + bound.count());
            [[fallthrough]];
        case CrashTold::NoBox:
            end_state.crash_box.store(step);
            break;
        case CrashTold::BoxUp:
            end_state.crash_box_up_ms.store(monotonic_clock::now_ms());
            end_state.crash_box.store(step);
            break;
        case CrashTold::BoxSaid:
            end_state.crash_box_said.store(true);
            break;
    }
}

bool end_said_its_last_words() { return end_state.last_words.load() || end_state.phase.load() >= EndPhase::Telling; }

bool end_asked() {
    return end_state.phase.load() != EndPhase::Running || end_state.asked_after_a_crash.load() ||
           end_state.display_lost.load();
}

namespace {

// The crash reports being written are out; false once their bound passed
// (a report stuck on a crashed thread's lock: no box follows it).
bool wait_for_the_reports() {
    while (end_state.crash_reports.load() > 0) {
        if (monotonic_clock::now_ms() >= end_state.crash_report_due_ms.load()) return false;
        pause_a_moment();
    }
    return true;
}

// The lines begun before the end's last words are given this long: each is
// one write(2), which only a terminal held (^S) or a pipe nobody reads holds.
constexpr long long kLinesUnderWayBoundMs = 1000;

void wait_for_the_lines_under_way() {
    wait_for_the_reports();
    const long long given_up = monotonic_clock::now_ms() + kLinesUnderWayBoundMs;
    while (end_state.saying.load() > 0 && monotonic_clock::now_ms() < given_up) pause_a_moment();
}

// Standard error at the end's last words. Both slots are opened as the
// program loads: the end then needs no descriptor free (a run at its limit
// of them) and points standard error elsewhere with dup2 alone, which takes
// no lock and allocates nothing, on whichever thread says the words (the
// watch's among them).
struct StandardError {
    // /dev/null, what standard error becomes; and the slot that then keeps
    // it as it was. -1: none (they could not be opened, or a sanitizer's
    // runtime reports on standard error, which then stays as it is).
    std::atomic<int> nowhere{-1}, kept{-1};
    // Where the end's own lines go.
    std::atomic<int> words{STDERR_FILENO};
};
constinit StandardError standard_error;

// The slot that keeps standard error is taken over only at the last words:
// what it keeps is standard error as it is then, where every line before
// went, whatever a test or a service made it after the start.
[[maybe_unused]] const bool slots_opened = [] {
    if (&__sanitizer_set_report_fd != nullptr) return false;
    // file-open: /dev/null, where standard error points once the end has said its last words
    const int opened = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (opened < 0) return false;
    // Both above the standard three, which a program started with one of
    // them closed would otherwise have taken.
    const int nowhere = ::fcntl(opened, F_DUPFD_CLOEXEC, 3);
    const int kept = ::fcntl(opened, F_DUPFD_CLOEXEC, 3);
    ::close(opened);
    if (nowhere < 0 || kept < 0) {
        if (nowhere >= 0) ::close(nowhere);
        if (kept >= 0) ::close(kept);
        return false;
    }
    standard_error.nowhere.store(nowhere);
    standard_error.kept.store(kept);
    return true;
}();

}  // namespace

bool say_line(std::string_view text, SaidUntil until) noexcept {
    // A line counts itself before it looks at the mark, and the end marks
    // before it waits for the lines counted (mark_the_last_words): either
    // the line sees the mark, or the end's words wait for the line. No lock:
    // a signal's handler says its lines here too, and the thread that holds
    // a lock may be one that crashed.
    end_state.saying.fetch_add(1);
    const bool saying = !end_state.last_words.load() && (until == SaidUntil::TheLastWords || !end_asked());
    if (saying) write_line(text);
    end_state.saying.fetch_sub(1);
    return saying;
}

void mark_the_last_words() {
    end_state.last_words.store(true);
    wait_for_the_lines_under_way();
    const int kept = standard_error.kept.load();
    if (kept < 0 || standard_error.words.load() == kept) return;
    if (::dup3(STDERR_FILENO, kept, O_CLOEXEC) == kept) {
        standard_error.words.store(kept);
    } else if (::fcntl(STDERR_FILENO, F_GETFD) >= 0) {
        // Not kept (a limit of descriptors lowered below the slot): the
        // end's words go to standard error as it is.
        return;
    }
    // A standard error that was closed points nowhere too: no file opened
    // later takes its number and the lines meant for it.
    ::dup2(standard_error.nowhere.load(), STDERR_FILENO);
}

int end_words_descriptor() { return standard_error.words.load(); }

void give_back_standard_error() {
    const int kept = standard_error.kept.load();
    if (kept < 0 || standard_error.words.load() != kept) return;
    ::dup2(kept, STDERR_FILENO);
    standard_error.words.store(STDERR_FILENO);
}

void wait_for_the_crash_words() {
    if (!end_state.crashed.load() || !wait_for_the_reports() || crashed_on(this_thread_id())) return;
    while (end_state.crash_box.load() == CrashTold::BoxComing && !end_state.crash_box_said.load() &&
           !end_state.display_lost.load()) {
        if (monotonic_clock::now_ms() >= end_state.crash_box_due_ms.load()) return;
        pause_a_moment();
    }
}

void wait_for_the_crash_to_be_told(void (*reported)(int signal, bool box_awaited), int signal) {
    const auto report_out = [&](bool box_awaited) {
        if (reported != nullptr) reported(signal, box_awaited);
    };
    if (!end_state.crashed.load()) return report_out(false);
    const bool up_before = end_state.crash_box.load() == CrashTold::BoxUp;
    if (!wait_for_the_reports()) return report_out(false);
    const bool awaited = !up_before && !crashed_on(this_thread_id()) && !end_state.display_lost.load() &&
                         end_state.crash_box.load() != CrashTold::NoBox;
    report_out(awaited);
    if (up_before || crashed_on(this_thread_id())) return;
    while (end_state.crash_box.load() == CrashTold::BoxComing && !end_state.display_lost.load()) {
        if (monotonic_clock::now_ms() >= end_state.crash_box_due_ms.load()) return;
        pause_a_moment();
    }
    if (end_state.crash_box.load() != CrashTold::BoxUp) return;
    const long long given_up = monotonic_clock::now_ms() + end_box_after_a_signal().count();
    while (monotonic_clock::now_ms() < given_up && !end_state.display_lost.load()) pause_a_moment();
}

bool end_due_without_its_thread() {
    // The end's own thread may be the one that crashed, or be held by a lock
    // the crashed thread holds (the heap's, a mutex of the writer's): the
    // end's bound holds whichever thread crashed.
    if (end_state.owner.load() == 0) return false;
    const long long now = monotonic_clock::now_ms();
    const long long writes_due = end_state.writes_due_ms.load();
    if (end_state.phase.load() == EndPhase::Writing && writes_due != 0 && now < writes_due) return false;
    const long long box_up = end_state.crash_box_up_ms.load();
    return box_up == 0 || now >= box_up + end_box_after_a_signal().count();
}

bool thread_crashed(std::thread::id thread) {
    if (thread == std::thread::id()) return false;
    for (const std::atomic<ThreadBits>& slot : end_state.crashed_thread_ids) {
        if (slot.load() == bits_of(thread)) return true;
    }
    return false;
}

bool crashed_on(pid_t thread) {
    if (thread == 0) return false;
    for (const std::atomic<pid_t>& slot : end_state.crashed_threads) {
        if (slot.load() == thread) return true;
    }
    return false;
}

void note_window_thread() { end_state.window_thread.store(this_thread_id()); }

bool window_thread_stopped() {
    const pid_t thread = end_state.window_thread.load();
    return thread != 0 && (end_state.window_thread_came.load() || crashed_on(thread));
}

bool mark_display_lost() { return !end_state.display_lost.exchange(true); }

}  // namespace didurarizod::error_handling
