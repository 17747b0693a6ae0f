// Losing the display (the X server ends, the session is lost). Xlib's own
// answer is exit(), which runs exit handlers and static destructors under
// the program's running threads, and in the process SDL forks for a message
// box under threads that are not there at all: either can wait for ever.
// Here the program says so and takes the one end of the program,
// didurarizod::error_handling::end, and so does a thread that faults on the
// lost connection (the Vulkan driver's, which reads replies it never got),
// once its crash is reported.
// The one answer to the loss in the process: this file alone sets Xlib's
// handler, and a handler another library sets (GTK's, at its file dialog's
// start) is refused.
#pragma once

namespace display_loss {

// Makes losing the X display end the program as end() below does: the
// message on standard error, then the end, whose writers write what they
// hold first (within the end's bound), status 1. A process forked from the
// program (SDL's message box) ends at once with status 1. A write to the
// lost connection fails instead of ending the process (SIGPIPE). Once, for
// the rest of the run: whatever is shown after (a file dialog, a box) keeps
// it. Does nothing when no X display is in use (SDL has not loaded Xlib).
void watch();

// Ends the program as losing the display does, once: a thread that comes
// here after another waits for that one's end. For a thread that learns of
// the loss other than through Xlib's handler (a message box whose process
// lost the display).
[[noreturn]] void end();

// The same from a signal handler (a thread that faulted on the lost
// connection: the crash handler), where the end cannot run: the loss is
// said, and the end handed to a thread that can run it; the calling thread
// is parked. Safe in a signal handler.
[[noreturn]] void say_and_ask_from_a_handler();

// Whether a process forked from the program (a message box's) lost the
// display: the box's call that then failed failed for the loss.
bool lost_by_a_box();

// Whether the X server of the watched display has gone, waiting a moment
// for it to finish going: a fault then, reported as any crash, ends as the
// loss does, with no crash's box (a driver that reads a reply the lost
// connection never gave). False when no display is watched. Safe in a
// signal handler.
bool lost();

// Whether the X server of the watched display has gone, now, without
// waiting; the loss is then said (once, as by end()).
bool gone_now();

// A process of the program's own that lost the display said so (the crash's
// box, through its status): the loss is said, once, as by end(), whatever
// the program's own connection shows yet. Safe in a signal handler.
void lost_in_a_process();

// What standard error says.
inline constexpr const char* kMessage = "[ZADOVE] The connection to the display was lost: the program ends.";

}  // namespace display_loss
