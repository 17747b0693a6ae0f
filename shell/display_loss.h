// Losing the display (the X server ends, the session is lost). Xlib's own
// answer is exit(), which runs exit handlers and static destructors under
// the program's running threads, and in the process SDL forks for a message
// box under threads that are not there at all: either can wait for ever.
// Here the program says so and ends through the shell's exit path instead,
// and so does a thread that faults on the lost connection (the Vulkan
// driver's, which reads replies it never got).
#pragma once

namespace display_loss {

// Makes losing the X display end the program within a moment: the message
// on standard error, the saves flushed, status 1. A process forked from the
// program (SDL's message box) ends at once with status 1. A write to the
// lost connection fails instead of ending the process (SIGPIPE). Installed
// again after something that sets a handler of its own (GTK's file dialog);
// does nothing when no X display is in use.
void watch();

// Ends the program as losing the display does, once: a thread that comes
// here after another waits for that one's end. For a thread that learns of
// the loss other than through Xlib's handler (a message box whose process
// lost the display, a thread that faulted on the lost connection).
[[noreturn]] void end();

// Whether the X server of the watched display has gone, waiting a moment
// for it to finish going: a fault then is taken for the loss's (a driver
// that reads a reply the lost connection never gave). False when no display
// is watched. Safe in a signal handler.
bool lost();

// Whether the X server of the watched display has gone, now, without
// waiting; the loss is then said (once, as by end()).
bool gone_now();

// What standard error says.
inline constexpr const char* kMessage = "[ZADOVE] The connection to the display was lost: the program ends";

}  // namespace display_loss
