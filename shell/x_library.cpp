#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "x_library.h"

namespace x_library {

const Calls* calls() {
    static std::atomic<const Calls*> found{nullptr};
    if (const Calls* known = found.load()) return known;
    static std::mutex looking;
    std::lock_guard<std::mutex> lock(looking);
    if (const Calls* known = found.load()) return known;
    // Looked for again until SDL has loaded it: a driver that loads it at
    // its start (SDL's own, not linked) may come after the first ask.
    // file-open: the X11 library SDL already loaded (RTLD_NOLOAD loads nothing)
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return nullptr;
    // Kept open: the calls are used for the rest of the run.
    static Calls loaded;
    loaded.set_io_error_handler =
        reinterpret_cast<decltype(loaded.set_io_error_handler)>(dlsym(library, "XSetIOErrorHandler"));
    loaded.open_display = reinterpret_cast<decltype(loaded.open_display)>(dlsym(library, "XOpenDisplay"));
    loaded.connection_number =
        reinterpret_cast<decltype(loaded.connection_number)>(dlsym(library, "XConnectionNumber"));
    loaded.display_string = reinterpret_cast<decltype(loaded.display_string)>(dlsym(library, "XDisplayString"));
    loaded.get_window_attributes =
        reinterpret_cast<decltype(loaded.get_window_attributes)>(dlsym(library, "XGetWindowAttributes"));
    if (loaded.set_io_error_handler == nullptr || loaded.open_display == nullptr ||
        loaded.connection_number == nullptr || loaded.display_string == nullptr ||
        loaded.get_window_attributes == nullptr) {
        dlclose(library);
        return nullptr;
    }
    found.store(&loaded);
    return &loaded;
}

}  // namespace x_library
