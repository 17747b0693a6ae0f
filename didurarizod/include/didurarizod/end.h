// The one end of the process, whatever ends it (a stop of the game's code,
// Quit, the window, a signal, the display's loss, Restart), and the run's
// marks it ends by. It reads top-down in didurarizod/src/end.cpp;
// docs/ending.md tells it whole.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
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
// the crash handler: safe in a signal handler; true for the first. What it
// makes of the run and of the end's writes: see docs/ending.md, A crash:
// The mark, and What is written after a crash.
bool mark_crashed();
// Whether a crash was marked (mark_crashed): from then on nothing begins
// that would write, choose or restart (refused_after_a_crash, in
// didurarizod/refusals.h); the program tells the crash and ends. Safe in a
// signal handler.
bool crash_marked();
// What the crash handler has told of a crash so far: its report begun (before
// mark_crashed, within a bound) and out; the first crash's box on its way (up
// by `bound`, or given up), up, or none (no display, it could not be shown);
// and the box's words on standard error, or never to be (BoxSaid). Safe in a
// signal handler. What an end then waits for: see docs/ending.md, A crash: An
// end after a crash.
enum class CrashTold { Reporting, Reported, BoxComing, BoxUp, NoBox, BoxSaid };
void note_crash_told(CrashTold step, std::chrono::milliseconds bound = {});
// For the crash handler's wait on the crash's box: whether the process is to
// end now because an end is under way whose own thread may never end it (it
// crashed, or waits on a lock the crashed thread holds): the writes the end
// began had their bound, and the box has been up end_box_after_a_signal()
// (docs/ending.md, A crash: Its bounds). Safe in a signal handler.
bool end_due_without_its_thread();
// Whether the end has said its last words (it tells, or concludes): nothing
// is said or shown from then on. Safe in a signal handler.
bool end_said_its_last_words();
// Whether an end was asked for: the end is under way, an end's signal came
// after a crash (its handler ends the process once the crash is told), or
// the display is lost (its loss ends the program, from the moment it is
// marked, before it is said). Safe in a signal handler.
bool end_asked();
// Until when a line is said: until the end's last words (a line of the run:
// what a step did, a crash's, the display's loss, a box not shown, a
// refusal), or only until an end is asked for (end_asked: a line of a step
// under way, whose failure the end takes over, or of a box after which the
// game would go on, which it does not once an end is under way).
enum class SaidUntil { TheLastWords, TheEndIsAsked };
// The one way the program says a line on standard error, on any thread:
// `text` and its end of line, in one write(2) with no lock of stdio's or the
// heap's, unless the end has said its last words or, `until` TheEndIsAsked,
// an end was asked for; so a line comes before the end's words or not at
// all. Whether it was said. Safe in a signal handler. From the end's last
// words on, standard error itself goes nowhere, so that no line said round
// this (a library's, a stdio buffer's) follows them either
// (docs/ending.md, What it does, 3).
bool say_line(std::string_view text, SaidUntil until = SaidUntil::TheLastWords) noexcept;
// The display is lost (the shell's answer to its loss, on any thread, also
// in a signal handler): true for the first caller, which says so. What the
// end then does: see docs/ending.md, What it does, 1.
bool mark_display_lost();

// The one end of the process, whatever ends it (Quit, the window, a signal,
// the display's loss, a stop of the game's code, Restart): see
// docs/ending.md, What it does. `stopped` is what stopped (empty: nothing),
// said once on standard error and in the end's box. `replace`, when not
// null, replaces the program (an exec, which returns only when it failed)
// where nothing was lost and nothing crashed; else the process ends with
// exit_status(status). Nothing in it throws: a writer's call that throws
// is told as its write.
//
// A call that comes after the first, on any thread, is the first's answer
// or a later stop: see docs/ending.md, What it does, 1.
[[noreturn]] void end(int status, const std::string& stopped = {}, void (*replace)() = nullptr) noexcept;

// The questions asked of the end's phase (end_state.h) outside the end,
// each by what it means.
// The end has begun (any phase but Running): nothing new starts, and
// nothing speaks but the end.
bool end_has_begun();
// An end was asked for (end_asked) and the calling thread does not own it:
// what the thread would go on to do, the end takes over or has no room for.
bool end_asked_elsewhere();
// The end concludes (Concluding): it replaces or ends the process, and no
// box opens.
bool end_is_concluding();
// Whether the calling thread owns the end: it came to end() first.
bool this_thread_owns_the_end();
// Whether the calling thread is the signal thread, the one that takes the
// end's signals (every other thread blocks them). Safe in a signal handler.
bool this_thread_takes_the_end_signals();
// Whether `thread` came to end(), as its owner or after it (parked there).
bool came_to_the_end(std::thread::id thread);
// The calling thread takes the game window's events (the shell's main
// thread, once, before the game starts): while it runs, no other thread
// reads them.
void note_window_thread();
// Whether the window's thread came to end() or crashed: a close of the
// window is then looked for on another thread. Safe in a signal handler.
bool window_thread_stopped();
// The process's last step, whatever ends it (the end's own exit, a
// signal's handler, the crash handler): the temporary files of the writes
// still under way, which none will finish, are removed
// (safe_file::remove_temps_under_way, within the removal's one bound, with
// no call that a mount which stopped answering can hold), then the process
// ends with `status` at once (_exit: no static destructor runs under the
// runtime's threads).
// A fault inside the removal that comes back here on the same thread ends
// the process at once. Safe in a signal handler.
[[noreturn]] void remove_temps_and_exit(int status) noexcept;
// For a thread with nothing left to do once the end concludes (a box's,
// whose process was ended for Restart's exec): parked for good, while the
// end replaces or ends the process.
[[noreturn]] void wait_for_the_end();

// How long the end's box stays up, unanswered, when a signal of kEndSignals
// asked for the end, and how long after the writes' bound it may stay up at
// most: see docs/ending.md, What it does, 3.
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
