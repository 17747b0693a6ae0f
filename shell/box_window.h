// Which of the top-level windows made on an X display is a box's: the one
// rule of the boxes' parent (message_box.cpp) and of the crash's box, whose
// process says when its box is up (crash_handler.cpp).
#pragma once

#include <xcb/xcb.h>

#include <string>
#include <vector>

namespace message_box {

// Follows the top-level windows made on `root` (not override-redirect, not
// `besides`) while `connection` hears of them, which it does once the root's
// SubstructureNotify is selected, before they are made. One is a box's once
// its name, WM_NAME or _NET_WM_NAME, is `title`, named when it was made or
// later (a library may make its window, map it and name it after), and,
// with `when_mapped`, once it is mapped too, in a window manager's frame or
// not.
class BoxWindowWatch {
public:
    BoxWindowWatch(xcb_connection_t* connection, xcb_window_t root, std::string title, bool when_mapped,
                   xcb_window_t besides = XCB_NONE);
    // The window that `event`, one of the connection's, made a box's;
    // XCB_NONE when none. Each window once.
    xcb_window_t take(const xcb_generic_event_t* event);

private:
    struct Made {
        xcb_window_t window;
        bool named;
        bool mapped;
    };
    bool named(xcb_window_t window) const;
    // The window of `made` when it is now a box's, which is then no longer
    // followed.
    xcb_window_t box_if_done(std::vector<Made>::iterator made);

    xcb_connection_t* connection_;
    xcb_window_t root_, besides_;
    std::string title_;
    bool when_mapped_;
    xcb_atom_t net_wm_name_;
    std::vector<Made> made_;
};

}  // namespace message_box
