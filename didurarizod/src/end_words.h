// What the end says, on standard error and in its boxes, in its own words
// (end.cpp, end_signals.cpp); the words it shares with the writers and the
// shell are public, in didurarizod/end_words.h, and both are said in
// end_words.cpp.
#pragma once

#include <chrono>
#include <exception>
#include <string>
#include <vector>

#include "didurarizod/end_words.h"

namespace didurarizod::error_handling {

// The line on standard error, at once.
void say(const std::string& text);

// While the end waits for a slow disk: every file still on its way (what
// each writer names; `several`: one of them names more than one file), and
// how long at most.
std::string finishing_text(const std::vector<std::string>& files, bool several, std::chrono::nanoseconds left);

// A stop named by where the code was.
std::string stopped_in_text(const char* filename, int line, const char* func);

// An exception that nothing caught, as a stop says it.
std::string nothing_handled(const std::exception_ptr& error);

// A signal that began the end, before it writes.
std::string signal_text(int signal);

// A signal that came once the end told, which ends the process in its
// handler: safe in a signal handler.
void say_signal_while_ending(int signal);
// A signal after a crash, before the end or while the thread of the end
// that is under way is a crashed one, which ends the process in its
// handler: safe in a signal handler.
void say_signal_after_a_crash(int signal);

// A box that could not be shown (no memory or thread left for it): its
// text is on standard error already.
void say_box_not_shown(const std::exception& error);

}  // namespace didurarizod::error_handling
