// The threads that write the user's files, as the end sees them: added at
// start-up (add_end_writer), asked by the end's write step (end.cpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <span>

#include "didurarizod/end_writers.h"

namespace didurarizod::error_handling {

// Every writer added, in the order they were, put in `into`: how many. It
// allocates nothing.
size_t end_writers(std::span<end_writer_t, kMaxEndWriters> into);
// The end asks its writers for what they hold, and waits for them until
// `due`: from here on a failure is its to tell (end_tells_write_failures).
void note_end_asks_writers(std::chrono::steady_clock::time_point due);

// The end is under way: a slow disk's notice of a write the user waits for
// outside the end (the first start's copy of the ROM) says nothing more, and
// its box goes. The end says its writers' files in its own notice, and of
// that copy what became of it; nothing is said after the end's last words.
void notices_give_way();

}  // namespace didurarizod::error_handling
