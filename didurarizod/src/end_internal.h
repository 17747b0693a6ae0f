// The step of the end that its other parts take too (end.cpp): the signal
// thread answers the end with it.
#pragma once

#include "didurarizod/end.h"

namespace didurarizod::error_handling {

// An end that came once another was under way, with no stop of its own to
// say (a close, Quit, a signal, the display's loss, Restart's `replace`):
// the end's answer: see docs/ending.md, What it does, 1.
void answer(void (*replace)());
// On the signal thread, asked by the end's watch at its bound where the
// end's own thread is held: shows the end's box with the words the watch
// said, and ends the process once it is answered.
[[noreturn]] void tell_for_a_held_end();
// At the process's last step: its noted connections (the game window's
// display) shut down, so that its windows go with it even where a thread
// stays held in the kernel; the loss of the display that follows is not
// told. Safe in a signal handler.
void let_go_of_the_connections() noexcept;

}  // namespace didurarizod::error_handling
