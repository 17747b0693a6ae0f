// What the end does with a thread of the program's that could not be made:
// the words are the one start's (support/thread_start).
#include "didurarizod/program_threads.h"

#include <cstdio>
#include <new>
#include <string>

#include "didurarizod/end.h"

namespace didurarizod::program_threads {

void cannot_start_thread(const char* what, const std::exception& error) {
    error_handling::stop((thread_start::refusal_text(what, error) + ".").c_str());
}

void going_on_without_thread(const char* what, const char* instead, const std::exception& error) {
    // Once the end has begun it alone speaks.
    if (error_handling::end_asked()) return;
    try {
        error_handling::say_line(thread_start::refusal_text(what, error) + "; " + instead + ".",
                                 error_handling::SaidUntil::TheEndIsAsked);
    } catch (const std::bad_alloc&) {
        // No memory for the words: the program goes on all the same.
    }
}

}  // namespace didurarizod::program_threads
