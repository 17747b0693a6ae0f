// Reports of fatal signals and on-request backtraces.
#pragma once

#include <csignal>

// Writes the crash report to standard error, shows the user a message box
// (from a fresh process of the program) and ends with status 1 once it is
// closed. A crash after the first is reported, and its thread parked: the
// first's box stays. A fault while the display's server goes ends as the
// display's loss does instead.
void crash_handler(int sig, siginfo_t* info, void* context);
// Whether the thread that installed the handlers, the one that takes the
// game window's events, crashed: a close of the window is then looked for
// elsewhere.
bool window_thread_crashed();
void backtrace_request_handler(int sig, siginfo_t* info, void* context);
// Installs crash_handler for SIGSEGV, SIGABRT, SIGBUS and SIGFPE and the
// backtrace handler for SIGUSR1; on the thread that takes the window's
// events.
void install_signal_handlers();
