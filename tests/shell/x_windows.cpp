// What the program's tests see of its windows on the X display, as a window
// manager would: "list" prints one line per viewable top-level window,
// "<id> <x> <y> <width> <height> <pid> <title>", its place on the root
// window and the _NET_WM_PID it carries (0 when none); "close <id>" sends
// it what a window manager sends when the user closes it; "type <id> <text>"
// gives it the keyboard and types the text (printable ASCII, and a line feed
// as Return) as a user's keys, Ctrl+L first with "locate" in place of
// "type" (a file chooser's "type a location", its old text selected);
// "key <id> <name>" gives it the keyboard and presses the key of that
// keysym name (F1, Escape) once; "click <id> <x> <y>" moves the pointer to that place in the window and
// clicks the left button there; "transient-for <id>" prints the window it
// names its parent (WM_TRANSIENT_FOR), 0 when none; "pixel <id> <x> <y>"
// prints the colour the window shows there, as RRGGBB in hex (what the
// user sees of it, read back from the server); "frame <id>" puts it in
// a frame of its own where it stands, as a window manager that frames
// windows does, and prints the frame's id (the frame stays when this
// program ends, until the display does).
// Status 2 without a display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "zadove_test/x_window_close.h"

namespace {

// A window can go between the tree's query and the questions about it (a box
// closing while the list is read): Xlib's own handler would print the error
// and end this program mid-list. Such a window is not listed; any other
// command on a window that is gone fails with status 1.
bool x_error = false;
int note_x_error(Display*, XErrorEvent*) {
    x_error = true;
    return 0;
}

unsigned long window_pid(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom pid = XInternAtom(display, "_NET_WM_PID", False);
    unsigned long value = 0;
    if (XGetWindowProperty(display, window, pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        if (format == 32 && count == 1) value = *reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return value;
}

int list(Display* display) {
    const Window root_window = DefaultRootWindow(display);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root_window, &root, &parent, &children, &count) == 0) return 1;
    for (unsigned i = 0; i < count; i++) {
        x_error = false;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable) {
            continue;
        }
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, children[i], root_window, 0, 0, &x, &y, &child);
        char* name = nullptr;
        XFetchName(display, children[i], &name);
        const unsigned long pid = window_pid(display, children[i]);
        XSync(display, False);
        if (!x_error) {
            std::printf("%lu %d %d %d %d %lu %s\n", children[i], x, y, attributes.width, attributes.height, pid,
                        name != nullptr ? name : "");
        }
        if (name != nullptr) XFree(name);
    }
    if (children != nullptr) XFree(children);
    x_error = false;
    return 0;
}

void key(Display* display, KeyCode code, bool down) {
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    XSync(display, False);
    // A little apart, as a person's: a toolkit may take a burst for a paste.
    const timespec gap{0, 20 * 1000 * 1000};
    nanosleep(&gap, nullptr);
}

int type(Display* display, Window window, const char* text, bool locate) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (locate) {
        const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
        key(display, control, true);
        key(display, XKeysymToKeycode(display, XK_l), true);
        key(display, XKeysymToKeycode(display, XK_l), false);
        key(display, control, false);
    }
    for (; *text != '\0'; text++) {
        // The Latin-1 keysyms are the characters' codes.
        const KeySym sym = *text == '\n' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(*text));
        const KeyCode code = XKeysymToKeycode(display, sym);
        if (code == 0) return 1;
        const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != sym;
        if (shifted) key(display, shift, true);
        key(display, code, true);
        key(display, code, false);
        if (shifted) key(display, shift, false);
    }
    return 0;
}

int press(Display* display, Window window, const char* name) {
    const KeySym sym = XStringToKeysym(name);
    const KeyCode code = sym != NoSymbol ? XKeysymToKeycode(display, sym) : 0;
    if (code == 0) return 1;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    key(display, code, true);
    key(display, code, false);
    return 0;
}

int click(Display* display, Window window, int x, int y) {
    int root_x = 0, root_y = 0;
    Window child = 0;
    if (XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y, &child) == 0) {
        return 1;
    }
    XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
    XSync(display, False);
    // Apart, as a person's: the window sees the pointer arrive before the press.
    const timespec gap{0, 50 * 1000 * 1000};
    nanosleep(&gap, nullptr);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    nanosleep(&gap, nullptr);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    return 0;
}

int frame(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return 1;
    const Window root = DefaultRootWindow(display);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    const Window frame = XCreateSimpleWindow(display, root, x, y, attributes.width, attributes.height, 0, 0, 0);
    XMapWindow(display, frame);
    XReparentWindow(display, window, frame, 0, 0);
    XSetCloseDownMode(display, RetainPermanent);
    XSync(display, False);
    std::printf("%lu\n", frame);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(note_x_error);
    int status = 1;
    if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
        status = list(display);
    } else if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
        zadove::test::ask_window_to_close(display, std::strtoul(argv[2], nullptr, 10));
        XSync(display, False);
        status = 0;
    } else if (argc == 4 && (std::strcmp(argv[1], "type") == 0 || std::strcmp(argv[1], "locate") == 0)) {
        status = type(display, std::strtoul(argv[2], nullptr, 10), argv[3], std::strcmp(argv[1], "locate") == 0);
    } else if (argc == 4 && std::strcmp(argv[1], "key") == 0) {
        status = press(display, std::strtoul(argv[2], nullptr, 10), argv[3]);
    } else if (argc == 3 && std::strcmp(argv[1], "transient-for") == 0) {
        Window parent = 0;
        if (XGetTransientForHint(display, std::strtoul(argv[2], nullptr, 10), &parent) == 0) parent = 0;
        std::printf("%lu\n", parent);
        status = 0;
    } else if (argc == 5 && std::strcmp(argv[1], "pixel") == 0) {
        XImage* image = XGetImage(display, std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]), std::atoi(argv[4]),
                                  1, 1, AllPlanes, ZPixmap);
        if (image != nullptr) {
            std::printf("%06lx\n", XGetPixel(image, 0, 0) & 0xFFFFFF);
            XDestroyImage(image);
            status = 0;
        }
    } else if (argc == 3 && std::strcmp(argv[1], "frame") == 0) {
        status = frame(display, std::strtoul(argv[2], nullptr, 10));
    } else if (argc == 5 && std::strcmp(argv[1], "click") == 0) {
        status = click(display, std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]), std::atoi(argv[4]));
    } else {
        std::fprintf(
            stderr,
            "usage: x_windows list | close <id> | type|locate <id> <text> | key <id> <name> | click <id> <x> <y> | "
            "transient-for <id> | pixel <id> <x> <y> | frame <id>\n");
    }
    XSync(display, False);
    if (x_error) {
        std::fprintf(stderr, "x_windows: the X server refused a request (is the window gone?)\n");
        status = 1;
    }
    XCloseDisplay(display);
    return status;
}
