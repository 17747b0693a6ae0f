#include "end_state.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "end_signals.h"

namespace didurarizod::error_handling {

constinit EndState end_state;

pid_t this_thread_id() { return static_cast<pid_t>(syscall(SYS_gettid)); }

namespace {

// The threads that came to the end, the owner's among them: for the shell,
// which takes the window's events elsewhere once its main thread is here.
struct CameToTheEnd {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
};
CameToTheEnd& came() {
    // Never destroyed: the shell asks it while the process ends.
    static auto* came = new CameToTheEnd;
    return *came;
}

}  // namespace

void note_came_to_the_end() {
    if (this_thread_id() == end_state.window_thread.load()) end_state.window_thread_came.store(true);
    std::lock_guard lock(came().mutex);
    came().threads.push_back(std::this_thread::get_id());
}

EndPhase end_phase() { return end_state.phase.load(); }

bool this_thread_owns_the_end() { return end_state.owner.load() == this_thread_id(); }

bool came_to_the_end(std::thread::id thread) {
    std::lock_guard lock(came().mutex);
    return std::find(came().threads.begin(), came().threads.end(), thread) != came().threads.end();
}

void mark_run_failed() { end_state.failed.store(true); }

int exit_status(int status) {
    return (end_state.failed.load() || end_state.crashed.load()) && status == 0 ? 1 : status;
}

bool mark_crashed() {
    const pid_t self = this_thread_id();
    for (std::atomic<pid_t>& slot : end_state.crashed_threads) {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, self) || free == self) break;
    }
    const bool first = !end_state.crashed.exchange(true);
    look_after_a_crash();
    return first;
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
