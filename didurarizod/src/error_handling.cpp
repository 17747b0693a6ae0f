#include "didurarizod/error_handling.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
didurarizod::error_handling::callbacks_t error_callbacks{};
std::atomic<bool> failed{false};
}  // namespace

namespace didurarizod::error_handling {

void set_callbacks(const callbacks_t& callbacks) { error_callbacks = callbacks; }

void message_box(const char* msg) {
    std::fprintf(stderr, "%s\n", msg);
    if (error_callbacks.message_box != nullptr) {
        error_callbacks.message_box(msg);
    }
}

void mark_run_failed() { failed.store(true); }

bool run_failed() { return failed.load(); }

int exit_status(int status) { return failed.load() ? 1 : status; }

void quick_exit(const char* filename, int line, const char* func, int exit_status) {
    std::fprintf(stderr, "Exiting with exit status '%i'. Function %s, at file %s:%i\n", exit_status, func, filename,
                 line);
    // quick_exit skips static destructors, so flush what is buffered.
    std::fflush(stdout);
    std::fflush(stderr);
    std::quick_exit(exit_status);
}

}  // namespace didurarizod::error_handling
