#include "end_watch.h"

#include <linux/futex.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>

#include "boxes.h"
#include "crash_signals.h"
#include "didurarizod/program_threads.h"
#include "didurarizod/threads.h"
#include "end_internal.h"
#include "end_signals_internal.h"
#include "end_state.h"
#include "end_words_internal.h"
#include "monotonic_clock/monotonic_clock.h"

namespace didurarizod::error_handling {
namespace {

constexpr long long kNever = LLONG_MAX;

// Everything the watch reads is an atomic or storage the end's thread wrote
// before it published it: the watch takes no lock, and so never waits for a
// thread it watches.
struct Watch {
    // The futex word the watch sleeps on: changed at each arming.
    std::atomic<uint32_t> changes{0};
    // On the monotonic clock, in ms (0: not armed; kNever: nothing due).
    std::atomic<long long> told_by_ms{0}, ends_at_ms{0};
    // The status of the last step once it is under way (-1: not yet).
    std::atomic<int> final_status{-1};
    // What the end has published: two buffers, the end's thread writing the
    // one the watch does not read (-1: none published yet).
    FixedWords words[2];
    std::atomic<bool> lost[2] = {};
    std::atomic<int> published{-1};
    // Set by the watch before it reads the published words: the end's
    // thread publishes nothing after it, so the buffer read is never the
    // one being written.
    std::atomic<bool> reading{false};
    std::atomic<bool> telling_claimed{false};
    std::atomic<bool> running{false};
    static_assert(std::atomic<long long>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free);
};
Watch watch;

long long ms_of(std::chrono::steady_clock::time_point at) {
    // The steady clock is the monotonic one.
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

void changed() {
    watch.changes.fetch_add(1);
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&watch.changes), FUTEX_WAKE | FUTEX_PRIVATE_FLAG, INT_MAX, nullptr,
              nullptr, 0);
}

// Sleeps while nothing changed, until `until_ms` on the monotonic clock
// (kNever: no bound).
void sleep_until(uint32_t seen, long long until_ms) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(until_ms / 1000);
    until.tv_nsec = static_cast<long>(until_ms % 1000) * 1'000'000;
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&watch.changes), FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG, seen,
              until_ms == kNever ? nullptr : &until, nullptr, FUTEX_BITSET_MATCH_ANY);
}

// The words the end published, once the watch reads them.
int words_read() {
    watch.reading.store(true);
    return watch.published.load();
}

bool lost() {
    const int at = words_read();
    return at >= 0 && watch.lost[at].load();
}

// Says the end's words in its place, where it claimed the telling: the end's
// own thread said nothing of them and will not.
void say_the_words() {
    mark_the_last_words();
    const int at = words_read();
    if (at >= 0 && !watch.words[at].empty()) write_line(watch.words[at].view());
}

[[noreturn]] void end_now() {
    if (claim_the_telling()) say_the_words();
    let_go_of_the_connections();
    _exit(end_watch_status());
}

// The end's words are due and its own thread has not said them: said here;
// then the box of a close comes up from the signal thread, where one can be
// shown and answered (the end's own thread is held, and the signal thread
// is another), and otherwise the process ends now.
void tell_at_the_bound() {
    if (!claim_the_telling()) return;
    say_the_words();
    end_state.asked_status.store(end_watch_status());
    end_state.phase.store(EndPhase::Telling);
    const pid_t owner = end_state.owner.load();
    const bool box = shell_callbacks().show_box != nullptr && owner != end_state.signal_thread.load() &&
                     !end_state.asked_by_a_signal.load() && !end_state.answered.load() && !end_state.crashed.load() &&
                     !end_state.display_lost.load() && !crashed_on(end_state.signal_thread.load());
    if (!box || !ask_the_signal_thread_to_tell()) end_now();
    // Until the box is up: a signal thread that cannot bring it ends here.
    watch.ends_at_ms.store(monotonic_clock::now_ms() + end_box_after_a_signal().count());
}

void keep_the_bound() {
    set_native_thread_name("End Watch");
    // It takes no signal but a crash of its own: a handler run here would
    // be one more thing it waited on.
    sigset_t all;
    sigfillset(&all);
    for (const int signal : kCrashSignals) sigdelset(&all, signal);
    pthread_sigmask(SIG_SETMASK, &all, nullptr);
    bool told = false;
    for (;;) {
        const uint32_t seen = watch.changes.load();
        const long long told_by = watch.told_by_ms.load(), ends_at = watch.ends_at_ms.load();
        long long next = kNever;
        if (told_by != 0 && !told) next = told_by;
        if (ends_at != 0) next = std::min(next, ends_at);
        if (next == kNever || monotonic_clock::now_ms() < next) {
            sleep_until(seen, next);
            continue;
        }
        // The words first where both are due: a close's box is still to
        // come up.
        if (!told && told_by != 0 && monotonic_clock::now_ms() >= told_by) {
            told = true;
            tell_at_the_bound();
            continue;
        }
        end_now();
    }
}

}  // namespace

void start_end_watch() {
    if (watch.running.exchange(true)) return;
    program_threads::start_thread("end watch", keep_the_bound).detach();
}

void arm_end_watch(std::chrono::steady_clock::time_point told_by, std::chrono::steady_clock::time_point ends_at) {
    watch.told_by_ms.store(ms_of(told_by));
    watch.ends_at_ms.store(ms_of(ends_at));
    changed();
}

void hold_end_watch_for_the_box() {
    // Only while nothing is under way past it: a last step's bound stays.
    if (watch.final_status.load() >= 0) return;
    watch.told_by_ms.store(kNever);
    watch.ends_at_ms.store(kNever);
    changed();
}

void end_watch_within(std::chrono::milliseconds bound, int status) {
    watch.final_status.store(status);
    const long long at = monotonic_clock::now_ms() + bound.count();
    long long due = watch.ends_at_ms.load();
    while ((due == 0 || due > at) && !watch.ends_at_ms.compare_exchange_weak(due, at)) {
    }
    changed();
}

void publish_end_watch_words(std::string_view words, bool lost) {
    if (watch.reading.load()) return;
    const int at = watch.published.load() == 0 ? 1 : 0;
    watch.words[at].clear();
    watch.words[at] += words;
    watch.lost[at].store(lost);
    watch.published.store(at);
}

bool claim_the_telling() { return !watch.telling_claimed.exchange(true); }

const char* end_watch_words() {
    const int at = words_read();
    return at >= 0 ? watch.words[at].c_str() : "";
}

int end_watch_status() {
    const int final_status = watch.final_status.load();
    if (final_status >= 0) return final_status;
    return lost() ? 1 : exit_status(end_state.asked_status.load());
}

}  // namespace didurarizod::error_handling
