// Reports of fatal signals and on-request backtraces.
#pragma once

#include <chrono>
#include <csignal>

// kCrashSignals, the signals that are crashes.
#include "crash_signals.h"

// Marks the crash (mark_crashed) first of all, writes the crash report to
// standard error, shows the user a message box (from a fresh process of the
// program) and ends with status 1 once it is closed, or once kCrashBoxBound
// passed while it never came up. An end that comes at any moment after the
// mark is the crash's: it lets the report finish and the box come up (see
// note_crash_told). A fault inside the backtrace (a jump to an unmapped
// address, a damaged stack) is said in the report, which goes on without
// it. A crash after the first is reported, and its thread parked: the
// first's box stays. A fault while the display's server goes, or on the
// display already lost, is reported and ends as the display's loss does,
// with no box. Whatever ends the process after a crash leaves no temporary
// file of a write under way.
void crash_handler(int sig, siginfo_t* info, void* context);
void backtrace_request_handler(int sig, siginfo_t* info, void* context);
// Installs crash_handler for kCrashSignals and the backtrace handler for
// SIGUSR1, with an alternate signal stack for the calling thread (the one
// that takes the window's events), whose own stack may find no room to grow
// under an address-space limit.
void install_signal_handlers();

// How long the crash's box may take to come up (its window on the display)
// before the program ends without it: its process may hang before it shows
// (a display that does not answer, a library stuck under a limit).
inline constexpr std::chrono::seconds kCrashBoxBound{15};
// For tests: another such bound (zero: kCrashBoxBound).
void set_crash_box_bound_for_tests(std::chrono::milliseconds bound);

// The handler's steps, between which an end may come: the crash marked, its
// report not yet written; the report out, the wait on the display's loss
// next; the box's process started, its box not yet up.
enum class CrashStep { Begun, Reported, BoxComing };
// For tests: `at` runs on the crashed thread, inside the handler, at each
// step (null: nothing does).
void set_crash_steps_for_tests(void (*at)(CrashStep));
