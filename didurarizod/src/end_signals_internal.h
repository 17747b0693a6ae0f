// The signals that end the program (kEndSignals) and the wakes of the end's
// own waits: what a signal handler may do (write to a pipe, end the
// process), and the signal thread that does the rest (end_signals.cpp).
#pragma once

#include "didurarizod/end_signals.h"

namespace didurarizod::error_handling {

// Wakes the end where it waits (for its box's closing, for an answer). Safe
// in a signal handler.
void wake_the_end();
// Waits up to `wait_ms` (-1: for good, 0: not at all) for wakes of the end,
// and takes all that came: whether any did.
bool woken(int wait_ms);
// The end began: from now on the signal thread looks for the shell's
// answers (a close, the display's loss).
void look_for_answers();
// A crash: from now on the signal thread looks for the shell's answers, a
// close that the crashed thread may have been the one to take among them.
// Safe in a signal handler.
void look_after_a_crash();
// For the end's watch at its bound, where the end's own thread is held: the
// signal thread shows the end's box of a close (tell_for_a_held_end) and
// ends the process once it is answered. False without a signal thread.
bool ask_the_signal_thread_to_tell();

}  // namespace didurarizod::error_handling
