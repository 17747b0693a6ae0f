// What the X server knows of its clients, for tests that look for the
// windows of one process among those of the tests beside it on a display:
// the process a connection came from, as the server has it (X-Resource).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <sys/types.h>

namespace zadove::test {

// A top-level window made by a connection of the process `pid`, 0 when
// none. A window may go between the tree's query and the look at it: the
// caller keeps Xlib's handler of errors from ending the test for it.
inline Window top_level_window_of(Display* display, pid_t pid) {
    Window root = 0, parent = 0, *windows = nullptr, found = 0;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &windows, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; i++) {
        XResClientIdSpec spec{windows[i], XRES_CLIENT_ID_PID_MASK};
        long got = 0;
        XResClientIdValue* ids = nullptr;
        if (XResQueryClientIds(display, 1, &spec, &got, &ids) != Success) continue;
        for (long j = 0; j < got && found == 0; j++) {
            if (XResGetClientPid(&ids[j]) == pid) found = windows[i];
        }
        XResClientIdsDestroy(got, ids);
    }
    if (windows != nullptr) XFree(windows);
    return found;
}

}  // namespace zadove::test
