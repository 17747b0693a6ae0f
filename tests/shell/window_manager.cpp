/*
 * Reads one property of the root window over its own connection to the display that DISPLAY names,
 * closed before returning.
 */
#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace shell_test {

bool window_manager_runs() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // A missing property also returns Success, with count 0, so the status alone proves nothing;
    // length 1 is enough for one window id.
    const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       data != nullptr && count == 1;
    // Freed whatever the result, since a failed check can still leave a buffer.
    if (data != nullptr) XFree(data);
    XCloseDisplay(display);
    return named;
}

}  // namespace shell_test
