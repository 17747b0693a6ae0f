// Reports of fatal signals and on-request backtraces.
#pragma once

#include <csignal>

// Writes the crash report to standard error, shows the user a message box
// (from a fresh process of the program) and ends with status 1. A fault
// while the display's server goes ends as the display's loss does instead.
void crash_handler(int sig, siginfo_t* info, void* context);
void backtrace_request_handler(int sig, siginfo_t* info, void* context);
// Installs crash_handler for SIGSEGV, SIGABRT, SIGBUS and SIGFPE and the
// backtrace handler for SIGUSR1.
void install_signal_handlers();
