// The shell's boxes as the OS layer shows them (error_handling.cpp), for the
// end, which shows its own through them.
#pragma once

#include "didurarizod/error_handling.h"

namespace didurarizod::error_handling {

// What set_callbacks installed.
const callbacks_t& shell_callbacks();

// The text in the shell's box of its own thread (show_box), not waited for;
// a box that cannot be shown is said so. Only where show_box is installed.
void show_without_waiting(const char* text);

}  // namespace didurarizod::error_handling
