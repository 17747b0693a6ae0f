#include "display_loss.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "didurarizod/error_handling.h"
#include "overlay.h"

namespace display_loss {
namespace {

// Xlib's types, without its header: its macros (None, Status, Bool) clash
// with the shell's names.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

// The process the handler was installed in: any other is a fork of it.
std::atomic<pid_t> program{0};

void say() {
    // Not through stdio: another thread may hold its lock.
    char line[128];
    const int n = std::snprintf(line, sizeof(line), "%s\n", kMessage);
    if (n > 0) (void)!write(2, line, static_cast<size_t>(n));
}

// Xlib ends the process itself when this returns: it never does.
int on_display_lost(void*) {
    if (getpid() != program.load()) {
        // SDL's message box process: its own window went with the display,
        // and none of the program's threads are here to be waited for.
        say();
        _exit(1);
    }
    end();
}

}  // namespace

void end() {
    // Every connection of the program notices, and a message box's process
    // may tell of it too: the first to come here ends the program, the
    // others (and any other end) wait for that.
    didurarizod::error_handling::claim_end();
    say();
    exit_now(1);
}

void watch() {
    // Xlib comes with SDL's X11 video driver; without it no X display is in
    // use, and there is none to lose.
    // file-open: the X11 library SDL already loaded (RTLD_NOLOAD loads nothing)
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (set != nullptr) {
        program.store(getpid());
        set(&on_display_lost);
    }
    dlclose(xlib);
}

}  // namespace display_loss
