// Error reporting of the OS layer: messages for the user and the quick exit
// for unrecoverable errors.
#pragma once

namespace didurarizod::error_handling {

struct callbacks_t {
    using message_box_t = void(const char* msg);
    message_box_t* message_box;
};

void set_callbacks(const callbacks_t& callbacks);

// Prints the text to standard error, then shows it through the shell's
// dialog when one is installed.
void message_box(const char* msg);

// A run that failed (the player's progress could not be kept, a start-up
// step that ends the program) ends with status 1 however it ends: through a
// box the user closed, the window, Quit or the main loop's return.
void mark_run_failed();
bool run_failed();
// The status to end with: 1 once the run failed, else `status`.
int exit_status(int status);

[[noreturn]] void quick_exit(const char* filename, int line, const char* func, int exit_status = 1);

}  // namespace didurarizod::error_handling
