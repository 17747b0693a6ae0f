// What the program replaces of the C library and of Xlib for every library
// in the process (replaced_functions.cpp says why each is replaced), and
// what the shell's own code reaches the replacements by.
#pragma once

#include <sys/types.h>

// Xlib's display, as its handler of a lost connection takes it (Xlib's
// header is not included here: its macros clash with other names).
struct _XDisplay;

namespace replaced_functions {

// What pipe() and waitpid() note of the calls one thread makes while it
// watches them: SDL's message box call, which keeps its pipes and its
// process to itself.
struct Noted {
    static constexpr int kMaxPipes = 8;
    // Both ends of each pipe made, each with its inode: a number closed
    // since may have been taken by another thread for another file.
    int pipe_count = 0;
    int pipes[kMaxPipes];
    ino_t inodes[kMaxPipes];
    // The signal that ended the last process waited for, 0 when it exited
    // or none was.
    int ended_by = 0;
    // Called as a wait for a process begins (`waiting`) and once it is
    // over: a box's maker may end the box its call waits for meanwhile.
    // Null: nothing.
    void (*on_wait)(pid_t pid, bool waiting) = nullptr;
};

// The pipes this thread makes and the processes it waits for are noted in
// `noted` from now on, until it is called with null.
void note_on_this_thread(Noted* noted);
// What this thread notes them in, null when nothing.
const Noted* noted_on_this_thread();

// Xlib's handler of a lost connection, as XSetIOErrorHandler takes it.
using IoErrorHandler = int (*)(_XDisplay*);
// Sets `handler` as Xlib's handler of a lost connection for the rest of the
// run: a library that sets another one from then on is told that this one
// is in force. Xlib must be loaded (x_library::calls()).
void keep_io_error_handler(IoErrorHandler handler);

}  // namespace replaced_functions
