// The X11 library's calls that the shell makes itself, looked up once from
// the library SDL's X11 video driver loaded: the shell never loads it again.
// Includes Xlib's header, whose macros (None, Status, Bool) clash with other
// names: include this last.
#pragma once

#include <X11/Xlib.h>

namespace x_library {

struct Calls {
    // Xlib's own setter, never the program's stand-in for it
    // (replaced_functions.cpp): only display_loss sets the handler.
    decltype(&::XSetIOErrorHandler) set_io_error_handler = nullptr;
    decltype(&::XOpenDisplay) open_display = nullptr;
    decltype(&::XConnectionNumber) connection_number = nullptr;
    decltype(&::XDisplayString) display_string = nullptr;
    decltype(&::XGetWindowAttributes) get_window_attributes = nullptr;
};

// Null while the library is not loaded (SDL runs no X11 driver, no X
// display is in use) or lacks one of the calls; once found, the same for
// the rest of the run.
const Calls* calls();

}  // namespace x_library
