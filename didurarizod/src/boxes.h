// The shell's callbacks as set_callbacks installed them (error_handling.cpp,
// declared in didurarizod/error_handling.h): the boxes, which the end shows
// its own through, and what else the end asks of the shell where its boxes
// are (answered, before_replacing, close_box).
#pragma once

#include "didurarizod/error_handling.h"

namespace didurarizod::error_handling {

// What set_callbacks installed.
const callbacks_t& shell_callbacks();

// The text in the shell's box of its own thread (show_box), not waited for;
// a box that cannot be shown is said so. Only where show_box is installed.
void show_without_waiting(const char* text);

}  // namespace didurarizod::error_handling
