// What the end says, on standard error and in its boxes, in its own words
// (end.cpp, end_signals.cpp); the words it shares with the writers and the
// shell are public, in didurarizod/end_words.h, and both are said in
// end_words.cpp.
#pragma once

#include <chrono>
#include <cstddef>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "didurarizod/end_words.h"

namespace didurarizod::error_handling {

// Words put together in storage of their own: the end's, which it says
// where no memory may be left (the thread it runs on found none). Nothing
// is allocated; what does not fit is cut, "..." at its end.
class FixedWords {
public:
    static constexpr size_t kSize = 32768;
    FixedWords& operator+=(std::string_view part) noexcept;
    FixedWords& operator+=(char c) noexcept { return *this += std::string_view(&c, 1); }
    std::string_view view() const noexcept { return {text_, size_}; }
    const char* c_str() const noexcept { return text_; }
    bool empty() const noexcept { return size_ == 0; }
    void clear() noexcept;

private:
    char text_[kSize + 1] = {};
    size_t size_ = 0;
    bool cut_ = false;
};

// The line on standard error (the end's own descriptor once it has said its
// last words), at once, whatever the end: the gate (say_line) and the end's
// own words write through it. Allocates nothing.
void write_line(std::string_view text) noexcept;

// The lack of memory in lack_of_memory_text's words (the limit in force
// named), made now where memory can be had, into storage of their own:
// what the end says where it found none. Made before: kept.
void note_lack_of_memory_words() noexcept;
// Those words, the system's alone where none were ever made.
std::string_view lack_of_memory_words() noexcept;

// Names in a list, "a", "a and b", "a, b and c", added to `into`.
void add_listed(FixedWords& into, std::span<const std::string_view> names) noexcept;

// While the end waits for a slow disk: every file still on its way (what
// each writer names; `several`: one of them names more than one file), how
// long at most, and what then (`restarts`: the program starts again, as a
// Restart does once nothing was lost; else it ends), in `into`.
void finishing_words(FixedWords& into, std::span<const std::string_view> files, bool several,
                     std::chrono::nanoseconds left, bool restarts = false) noexcept;

// A writer's file that the end could not learn the fate of (the writer's
// call threw for lack of memory), or whose writer said it failed with no
// memory left for its words: for the end's box.
void unlearned_write_words(FixedWords& into, std::string_view file) noexcept;
// A writer's file not written by the deadline whose writer had no memory
// left for its words, or not waited for (`why`): unfinished_write_text's,
// added to `into`.
void unfinished_write_words(FixedWords& into, std::string_view file,
                            std::string_view why = "the disk did not finish the write") noexcept;
// A writer's file whose writer's thread crashed while the end waited for
// it, added to `into`.
void crashed_write_words(FixedWords& into, std::string_view file) noexcept;
// A file that the end had no memory to name, in the words above.
inline constexpr std::string_view kUnnamedFile = "a file the program had no memory left to name";
// Said once in the end's box where it met a lack of memory on its way: its
// words may be fewer than what it had to tell.
void lack_of_memory_met_words(FixedWords& into) noexcept;

// The end's box, end_text's words, in `into`: what stopped (`stopped`), what
// the writes lost (`lost`, each a part, in order) and that the program
// ends; nothing when there is nothing to tell.
void end_words(FixedWords& into, std::string_view stopped, std::span<const std::string_view> lost) noexcept;

// A stop named by where the code was, in `into`.
void stopped_in_words(FixedWords& into, const char* filename, int line, const char* func) noexcept;

// An exception that nothing caught, as a stop says it; where memory lacks
// for its words, in those of lack_of_memory_words, made before.
std::string nothing_handled(const std::exception_ptr& error);
void nothing_handled_words(FixedWords& into, const std::exception_ptr& error) noexcept;

// A signal that began the end, before it writes.
std::string signal_text(int signal);

// A signal that came once the end told, which ends the process in its
// handler: safe in a signal handler.
void say_signal_while_ending(int signal);
// A signal after a crash, before the end or while the thread of the end
// that is under way is a crashed one, which ends the process in its
// handler once the crash is told: at once, or, where `box_awaited`, once
// the crash's box is answered or its wait is over. Safe in a signal
// handler.
void say_signal_after_a_crash(int signal, bool box_awaited);

// A box that could not be shown (no memory or thread left for it): its
// text is on standard error already.
void say_box_not_shown(const std::exception& error);

// Takes down the boxes of the writers' trouble still up (tell_trouble_notice's),
// whose place the end's box takes: what they told is in it, or over, and the
// game they say goes on does not.
void close_trouble_boxes() noexcept;

}  // namespace didurarizod::error_handling
