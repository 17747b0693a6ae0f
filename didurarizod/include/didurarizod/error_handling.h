// Error reporting of the OS layer: messages for the user, and the one end of
// the process, whatever ends it (a stop of the game's code, Quit, the window,
// the display's loss).
#pragma once

#include <exception>
#include <string>
#include <thread>
#include <utility>

namespace didurarizod::error_handling {

struct callbacks_t {
    using message_box_t = void(const char* msg);
    message_box_t* message_box;
    // The shell's end: writes what is still on its way to disk, within its
    // bound, and ends the process with the status end() passes (already
    // what exit_status makes of it). Never returns. Null: the runtime's own
    // end (the installed saving flush, then the status).
    using end_t = void(int status);
    end_t* end = nullptr;
};

void set_callbacks(const callbacks_t& callbacks);

// Prints the text to standard error, then shows it through the shell's
// dialog when one is installed.
void message_box(const char* msg);

// A run that failed (the player's progress could not be kept, a start-up
// step that ends the program) ends with status 1 however it ends: through a
// box the user closed, the window, Quit or the main loop's return.
void mark_run_failed();
// The status to end with: 1 once the run failed and `status` says success,
// else `status`.
int exit_status(int status);

// What the runtime's own end writes before the process ends, where no
// shell's end is installed (the saving thread's flush, within its bound).
using flush_t = void();
void set_runtime_flush(flush_t* flush);

// The one end of the process. Writes what is on its way to disk (within a
// bound), then ends with exit_status(status). The first thread to come here
// ends the process; one that comes after waits for that end.
[[noreturn]] void end(int status);
// Claims the end for the calling thread: returns to the first caller (and
// to it again), never to a thread that comes after. For ends of the
// shell's own that write before they end.
void claim_end();
// Whether the process is ending on a thread other than the caller's. Safe in
// a signal handler.
bool ending();

// A stop of the game's code, or of the program, that nothing mends: the run
// is marked failed, `what` (what stopped and where) is said once on
// standard error and in a box that says the program ends, then end(1).
[[noreturn]] void stop(const char* what);
// A stop named by where the code was: file, line and function.
[[noreturn]] void quick_exit(const char* filename, int line, const char* func, int exit_status = 1);

// From here on an exception that nothing catches (on any thread) ends the
// program as a stop does, saying what it was, rather than aborting.
void stop_on_uncaught_exceptions();

// The address-space limit in force, in the words of the messages that name
// it ("the address-space limit in force (RLIMIT_AS) is 4.5 GiB"); empty
// when there is none.
std::string address_space_limit_text();
// The same, when it is what left no room for the stack of a thread that
// `error` (std::thread's) says could not be made; empty otherwise.
std::string thread_refusal_limit(const std::exception& error);

// Starts a thread the program needs; one that cannot be made (no memory
// for its stack, the limit of threads reached) stops the program with a
// box that says which, and names the address-space limit when that left no
// room for its stack; never an exception nothing catches.
[[noreturn]] void cannot_start_thread(const char* what, const std::exception& error);
template <class F, class... Args>
std::thread start_thread(const char* what, F&& body, Args&&... args) {
    try {
        return std::thread(std::forward<F>(body), std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        cannot_start_thread(what, error);
    }
}

}  // namespace didurarizod::error_handling
