// The step of the end that its other parts take too (end.cpp): the signal
// thread answers the end with it.
#pragma once

#include "didurarizod/end.h"

namespace didurarizod::error_handling {

// An end that came once another was under way, with no stop of its own to
// say (a close, Quit, a signal, the display's loss, Restart's `replace`):
// the end's answer: see docs/ending.md, What it does, 1.
void answer(void (*replace)());

}  // namespace didurarizod::error_handling
