// Reports of fatal signals and on-request backtraces.
#pragma once

#include <csignal>

void crash_handler(int sig, siginfo_t* info, void* context);
void backtrace_request_handler(int sig, siginfo_t* info, void* context);
// Installs crash_handler for SIGSEGV, SIGABRT, SIGBUS and SIGFPE and the
// backtrace handler for SIGUSR1.
void install_signal_handlers();
