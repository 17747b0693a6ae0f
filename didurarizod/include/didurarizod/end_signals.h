// The signals that end the program, and the end a signal handler asks for
// (didurarizod/src/end_signals.cpp).
#pragma once

#include <csignal>

namespace didurarizod::error_handling {

// The signals that end the program through end(0), what the game saved
// written first: SIGXCPU is a soft limit of CPU time reached, whose hard
// limit's SIGKILL comes later. SIGQUIT is not among them: it ends at once,
// with a core.
inline constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGXCPU};
// Once, at the program's start, before anything that saves: installs the
// handler of kEndSignals and starts the signal thread that turns them into
// end(0) (a thread that cannot be made stops the program there). Once the
// end is under way the handler answers it itself, with no thread: during
// the writes as another end does, and once they are done by ending the
// process there and then, whatever holds the display's connection. SIGXFSZ
// is ignored: a write past a file-size limit fails (EFBIG) and is told as
// any write that failed, rather than ending the process at once with the
// save on its way. Keep SDL from installing handlers of its own
// (SDL_HINT_NO_SIGNAL_HANDLERS).
void end_on_signals();
// First of all in main, before any thread is made: blocks the end's
// signals in the calling thread, so that every thread made from it inherits
// the block and the signal thread alone, which unblocks them, takes them. A
// thread held in the kernel (a call a mount never answers) would never run
// a handler the kernel handed it; one that comes before the signal thread
// runs waits for it. Called again by end_on_signals, for a runtime whose
// main did not.
void leave_end_signals_to_their_thread();
// For a signal handler that must end the program (a fault that is the
// display's loss), where the end cannot run: it locks, allocates, may exec.
// Asks for end(1) as a signal of kEndSignals asks for end(0) (the signal
// thread runs it; during the writes it answers it; once the end tells, the
// process ends there), and parks the calling thread for good, as it may
// hold what the end needs. On the end's own thread, or without the signal
// thread, the process ends there with status 1. Safe in a signal handler.
[[noreturn]] void ask_a_failed_end_from_a_handler();

}  // namespace didurarizod::error_handling
