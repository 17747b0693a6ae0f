// The signals that are crashes: a fault of the thread's own code (a bad
// address, a bus error, a division, an illegal instruction of translated or
// generated code or a __builtin_trap, a trap instruction or breakpoint, a
// system call refused or unknown) or an abort. The shell's crash handler
// takes them on every thread; the file chooser's thread, which blocks every
// other signal, keeps them.
#pragma once

#include <csignal>

inline constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
