// The program's threads as the end has them: one it needs that cannot be
// made stops the program, one it can do without is said and the program
// goes on. The start and the words of the limits that refuse a thread are
// support/thread_start's (thread_start/thread_start.h).
#pragma once

#include <exception>
#include <thread>
#include <utility>

#include "thread_start/thread_start.h"

namespace didurarizod::program_threads {

// A thread the program needs that cannot be made (no memory for its stack,
// the limit of threads reached) stops the program with a box that says
// which, and names the limit that left no room for it (of threads, or of
// the address space for its stack or its record, a lack of memory); never
// an exception nothing catches.
[[noreturn]] void cannot_start_thread(const char* what, const std::exception& error);
// A thread the program can do without that cannot be made is said on
// standard error in the words of one the program needs, and how it goes on
// (`instead`), while the program runs.
void going_on_without_thread(const char* what, const char* instead, const std::exception& error);

// The end's rule for the program's threads, which the shell hands the
// renderer and the file dialogs too.
inline constexpr thread_start::Refusals kRefusals{cannot_start_thread, going_on_without_thread};

// Starts a thread the program needs.
template <class F, class... Args>
std::thread start_thread(const char* what, F&& body, Args&&... args) {
    return thread_start::start(what, kRefusals, std::forward<F>(body), std::forward<Args>(args)...);
}

// Starts a thread the program can do without (a head start of work that
// is done anyway, `instead`: "the window's start loads the driver
// itself"); the thread returned is an empty one where it was refused.
template <class F, class... Args>
std::thread start_thread_or_go_on(const char* what, const char* instead, F&& body, Args&&... args) {
    return thread_start::start_or_go_on(what, instead, kRefusals, std::forward<F>(body), std::forward<Args>(args)...);
}

}  // namespace didurarizod::program_threads
