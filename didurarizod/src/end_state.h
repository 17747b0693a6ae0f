// The state of the process's one end, in one place: where the end is (its
// phase), which thread owns it, and what it found. The end's steps
// (end.cpp) move it on, the signal handler (end_signals.cpp) reads it and
// answers the end there, and the shell asks it through didurarizod/end.h.
// What a handler reads is an atomic, lock-free.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <thread>

#include "didurarizod/end.h"

namespace didurarizod::error_handling {

// A std::thread::id as the bits an atomic holds (0: none), which a signal
// handler stores.
using ThreadBits = uint64_t;
static_assert(sizeof(std::thread::id) == sizeof(ThreadBits));
inline ThreadBits bits_of(std::thread::id thread) { return std::bit_cast<ThreadBits>(thread); }

// Where the end is. The shell asks it only by the questions of end.h,
// each named for what it means.
enum class EndPhase {
    // No end yet: the game runs.
    Running,
    // The end's owner has asked the writers and waits for them.
    Writing,
    // The writes are done: what stopped and what they lost is told, and the
    // end's box waited for.
    Telling,
    // The process is being replaced (Restart's exec) or ended: nothing more
    // is shown.
    Concluding,
};

struct EndState {
    std::atomic<EndPhase> phase{EndPhase::Running};
    // The thread (the kernel's id of it) that owns the end; 0 until one does.
    std::atomic<pid_t> owner{0};
    // The status the end was asked for; exit_status() of it is what the
    // process ends with, so that a crash after the end began counts too.
    std::atomic<int> asked_status{1};
    // The run failed (a write lost, a stop, a start-up step): status 1.
    std::atomic<bool> failed{false};
    // A crash: status 1, and the end begins no write.
    std::atomic<bool> crashed{false};
    // The threads that crashed, by the kernel's ids, for a signal's handler,
    // which ends the process itself where the thread that would run or
    // finish the end is one of them (0: a free slot), and by the ids a
    // writer knows its thread by, for the end, which waits for no writer's
    // thread that crashed.
    std::atomic<pid_t> crashed_threads[8] = {};
    std::atomic<ThreadBits> crashed_thread_ids[8] = {};
    // The thread that takes the game window's events (note_window_thread),
    // 0 until the shell names it, and whether it came to the end.
    std::atomic<pid_t> window_thread{0};
    std::atomic<bool> window_thread_came{false};
    // The display is lost: no box can be shown, nor waited for.
    std::atomic<bool> display_lost{false};
    // The writes lost something: no Restart replaces the program.
    std::atomic<bool> writes_lost{false};
    // A close, Quit, a signal or the display's loss came once the end was
    // under way: the end's box that follows is answered already.
    std::atomic<bool> answered{false};
    // A signal of kEndSignals asked for the end: its box after the writes
    // is not waited for beyond a short bound, as no one may be there to
    // answer it (a logout, a shutdown, a display that no longer answers).
    std::atomic<bool> asked_by_a_signal{false};
    // The crash reports being written, and when each bound of what the crash
    // handler tells runs out (CLOCK_MONOTONIC, ms): the reports', and the
    // first crash's box's while it is on its way (crash_box).
    std::atomic<int> crash_reports{0};
    std::atomic<long long> crash_report_due_ms{0}, crash_box_due_ms{0};
    // When the first crash's box came up (0: not yet), and when the end gives
    // up the writes it began (0: it began none yet), on the same clock: the
    // bound of an end whose own thread crashed (end_due_without_its_thread).
    std::atomic<long long> crash_box_up_ms{0}, writes_due_ms{0};
    std::atomic<CrashTold> crash_box{CrashTold::NoBox};
    // The first crash's box's words are on standard error, or will never be
    // (CrashTold::BoxSaid).
    std::atomic<bool> crash_box_said{false};
    // The end has said, or is about to say, its last words: nothing is said
    // after them. The lines being said by those who looked before (a stop,
    // a step under way, the display's loss, the crash's box) are counted, so
    // that the end says its words once they are out.
    std::atomic<bool> last_words{false};
    std::atomic<int> saying{0};
    // An end's signal came after a crash, which its handler ends.
    std::atomic<bool> asked_after_a_crash{false};
    // What replaces the program, handed over by an end that answered it.
    std::atomic<void (*)()> handed_replace{nullptr};
    // The signal thread (the kernel's id of it), the one thread that takes
    // the end's signals; 0 until it runs.
    std::atomic<pid_t> signal_thread{0};

    static_assert(std::atomic<EndPhase>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free && std::atomic<CrashTold>::is_always_lock_free &&
                  std::atomic<long long>::is_always_lock_free && std::atomic<ThreadBits>::is_always_lock_free);
};

// The one end's state.
extern EndState end_state;

// The calling thread as the kernel knows it: a handler's thread too.
pid_t this_thread_id();

// Whether the thread `thread` crashed. Safe in a signal handler.
bool crashed_on(pid_t thread);
// The same, of a thread known by its std::thread id (a writer's).
bool thread_crashed(std::thread::id thread);

// After a crash, before the process ends: waits for the crash reports being
// written (within their bound), then, unless the display is lost, for the
// first crash's box on its way to come up (within its bound), and leaves a
// box that came up in this wait up for end_box_after_a_signal(). Returns at
// once without a crash, and for the box on a thread that crashed (the one
// that brings it). `reported`, when not null, is called with `signal` once
// the reports are out (or their bound passed), before the wait for the box,
// with whether that wait follows. Safe in a signal handler.
void wait_for_the_crash_to_be_told(void (*reported)(int signal, bool box_awaited) = nullptr, int signal = 0);

// After a crash, before the end's last words: waits for the crash reports
// being written (within their bound), then, unless the calling thread
// crashed or the display is lost, for the first crash's box's words on
// their way (within the box's bound), so that whatever the crash says on
// standard error comes before the end's words. Returns at once without a
// crash. Safe in a signal handler.
void wait_for_the_crash_words();
// The end's last words are about to be said (by its own thread's telling,
// or by the watch in its place): marked, so that say_line says nothing from
// now on; the reports and the lines begun before the mark waited for, a
// short bound (a thread stuck in a write to a terminal held is not waited
// for past it); then standard error itself points nowhere (/dev/null), so
// that no line said round the gate, by any thread, library or stdio buffer,
// comes after the words, which go out through the descriptor that keeps
// standard error as it was (end_words_descriptor). Not under a sanitizer,
// whose reports go to standard error. Safe in a signal handler.
void mark_the_last_words();
// Where the end's own lines go (`write_line`): standard error, and once the last
// words are marked the descriptor that keeps it. Safe in a signal handler.
int end_words_descriptor();
// Before the program is replaced (Restart's exec): standard error is again
// what it was, for the program that follows.
void give_back_standard_error();

// How long the end's box, or the crash's, stays up unanswered after an end
// nobody may be there to answer (end.cpp).
std::chrono::milliseconds end_box_after_a_signal();

// Notes that the calling thread came to the end (as its owner or after it),
// for the shell's came_to_the_end().
void note_came_to_the_end();

}  // namespace didurarizod::error_handling
