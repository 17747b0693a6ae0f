// The OS layer's boxes, for the user: the shell's callbacks that show them,
// and the messages shown through them. The parts of the end each have a
// header of their own: the end and the run's marks (end.h), the threads that
// write the user's files (end_writers.h), their words (end_words.h), the
// signals that end the program (end_signals.h); what a thread the program
// cannot start does is program_threads.h's, the start itself and the
// limits that refuse one support/thread_start's.
#pragma once

namespace didurarizod::error_handling {

struct callbacks_t {
    // Shows the text in a box and returns once the user has closed it.
    using message_box_t = void(const char* msg);
    message_box_t* message_box;
    // Shows the text in a box and returns at once (where no thread can be
    // had for it, once the box has closed); `closed` (when not null) is
    // called, on any thread, once the box has gone. Null: `message_box`
    // stands in for it, and the end waits for that box alone (the slow
    // disk's box, which the end does not wait for, is then said on standard
    // error only).
    using show_box_t = void(const char* msg, void (*closed)());
    show_box_t* show_box = nullptr;
    // Asked again and again while the end is under way, until the display
    // is lost, on the signal thread (end_on_signals), never on the ending
    // thread, so that a look stuck in X holds nothing up: true for a close of
    // the window or the display's loss, which answers the end as another end
    // would. Null, or without the signal thread: only the box's closing,
    // another end and a signal answer.
    using answered_t = bool();
    answered_t* answered = nullptr;
    // Called by the end before it replaces the program (Restart's exec):
    // ends what the shell shows from processes of its own (the boxes'), so
    // that the new program inherits none of them. Null: nothing to end.
    using before_replacing_t = void();
    before_replacing_t* before_replacing = nullptr;
    // Takes down the boxes show_box shows `msg` in that are still up, or
    // not yet up: what they tell is over (the slow disk's, once its files
    // are written). Null: such a box stays until it is closed.
    using close_box_t = void(const char* msg);
    close_box_t* close_box = nullptr;
};

void set_callbacks(const callbacks_t& callbacks);

// Prints the text to standard error, then shows it through the shell's
// dialog when one is installed, and waits for it.
void message_box(const char* msg);
// The same without waiting for the user: for a thread whose work goes on
// while the box is up (the saving thread's writes). `closed` (when not null)
// is called, on any thread, once the box has gone, or at once where none
// was shown.
void notify(const char* msg, void (*closed)() = nullptr);

}  // namespace didurarizod::error_handling
