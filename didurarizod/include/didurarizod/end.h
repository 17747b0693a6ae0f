// The one end of the process, whatever ends it (a stop of the game's code,
// Quit, the window, a signal, the display's loss, Restart), and the run's
// marks it ends by. It reads top-down in didurarizod/src/end.cpp;
// docs/ending.md tells it whole.
#pragma once

#include <chrono>
#include <string>
#include <thread>

namespace didurarizod::error_handling {

// A run that failed (the player's progress could not be kept, a start-up
// step that ends the program) ends with status 1 however it ends: through a
// box the user closed, the window, Quit or the main loop's return.
void mark_run_failed();
// The status to end with: 1 once the run failed and `status` says success,
// else `status`.
int exit_status(int status);
// A crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS), from
// the crash handler: safe in a signal handler; true for the first. From
// then on the run is a failed one, whatever ends the process (the end on
// another thread, a signal, a close after the crash's box), and the end
// asks no writer to begin a write: what the crashed game holds may be what
// the crash damaged. A write the end had begun before may finish.
bool mark_crashed();
// What the crash handler has told of a crash so far: its report begun (before
// mark_crashed, within a bound) and out; the first crash's box on its way (up
// by `bound`, or given up), up, or none (no display, it could not be shown).
// Whatever ends the process after a crash on a thread that did not crash
// waits for the report, within its bound, and for a box on its way to come
// up, which then stays a short while (kEndBoxAfterASignal) unanswered: the
// user is told of the crash however soon an end follows it. An end that
// comes once the box is up ends the program, and the box with it, at once.
// Safe in a signal handler.
enum class CrashTold { Reporting, Reported, BoxComing, BoxUp, NoBox };
void note_crash_told(CrashTold step, std::chrono::milliseconds bound = {});
// Whether an end was asked for: the end is under way, or an end's signal
// came after a crash (its handler ends the process once the crash is told).
// Safe in a signal handler.
bool end_asked();
// The display is lost (the shell's answer to its loss, on any thread, also
// in a signal handler): true for the first caller, which says so. From then
// on the end shows no box and waits for none.
bool mark_display_lost();

// The one end of the process, whatever ends it (Quit, the window, a signal,
// the display's loss, a stop of the game's code, Restart). The first thread
// to come here claims it: it asks every writer to write what it holds and
// waits for all of them within one bound, saying so when that takes long.
// A write that failed or did not finish is told (which file, what may be
// lost) and makes the run a failed one. `told` (what stopped, when not
// empty) and what the writes lost are said once on standard error and in
// one box that says the program ends; that box is answered by OK, a window
// close, Quit, a signal of kEndSignals or the display's loss. Then `replace`
// (when not null, nothing was lost and nothing crashed) replaces the
// program (an exec, which returns only when it failed), once the shell's
// before_replacing has run; else the process ends with exit_status(status).
//
// A close, Quit, a signal or the display's loss that comes after the first
// end, at any moment of it, is its answer: during the writes it brings the
// slow disk's box up at once (once: the box says the program ends, however
// many answers come), and the end's box that follows is not waited for; once the writes are done the process ends
// on the thread that came (a Restart's `replace` is then the end's). Such a
// thread, and one whose stop comes after the first (its `told` goes to
// standard error until the end tells: nothing follows the end's "The
// program ends."), is parked for good: the box tells the first stop. The
// end's own thread coming here again (a stop in its writing, the display
// lost under its box) says its words, tells the first stop's with what the
// writes lost so far, unless the end told already, and ends the process
// there. The end's writing and telling throw nothing: a writer's call that
// throws is told as its write (a lack of memory, in the limit's words), and
// the end's own words need no memory.
[[noreturn]] void end(int status, const std::string& told = {}, void (*replace)() = nullptr) noexcept;

// Where the end is, for the shell, which shows the boxes and takes the
// window's events around it.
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
EndPhase end_phase();
// Whether the calling thread owns the end: it came to end() first.
bool this_thread_owns_the_end();
// Whether `thread` came to end(), as its owner or after it (parked there).
bool came_to_the_end(std::thread::id thread);
// The calling thread takes the game window's events (the shell's main
// thread, once, before the game starts): while it runs, no other thread
// reads them.
void note_window_thread();
// Whether the window's thread came to end() or crashed: a close of the
// window is then looked for on another thread. Safe in a signal handler.
bool window_thread_stopped();
// For a thread with nothing left to do once the end concludes (a box's,
// whose process was ended for Restart's exec): parked for good, while the
// end replaces or ends the process.
[[noreturn]] void wait_for_the_end();

// How long the end's box stays up, unanswered, when a signal of kEndSignals
// asked for the end (a kill, a logout, a shutdown, a service manager's
// stop): long enough to be read, well within a service manager's wait
// after the writes' bound (systemd's 90 s). The status says what was lost.
inline constexpr std::chrono::seconds kEndBoxAfterASignal{15};
// For tests: another such bound (zero: kEndBoxAfterASignal).
void set_end_box_after_a_signal_for_tests(std::chrono::milliseconds bound);

// A stop of the game's code, or of the program, that nothing mends: the run
// is marked failed, and end(1) says `what` (what stopped and where) once
// on standard error and in its box, after what the game saved is written.
[[noreturn]] void stop(const char* what);
// A stop named by where the code was: file, line and function.
[[noreturn]] void quick_exit(const char* filename, int line, const char* func, int exit_status = 1);

// From here on an exception that nothing catches (on any thread) ends the
// program as a stop does, saying what it was, rather than aborting.
void stop_on_uncaught_exceptions();

}  // namespace didurarizod::error_handling
