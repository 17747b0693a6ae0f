// The end's words: what it says while it waits and when it tells, and the
// words of the threads that write the user's files (the saves, the mods'
// files, the settings, the renderer's configuration), each wording once,
// for every writer.
#include "end_words.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "didurarizod/end.h"
#include "didurarizod/end_words.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/thread_start.h"
#include "safe_file/file_rules.h"
#include "safe_file/safe_file.h"

namespace didurarizod::error_handling {

void say(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

namespace {

// "a", "a and b", "a, b and c".
template <typename Name>
std::string listed(const std::vector<Name>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); i++) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
    }
    return text;
}

// A slow disk's words, for the end's writers and for a write the user
// waits for before the game: what the program is writing, why it takes
// long, and what then.
std::string slow_write_words(const std::string& writing, const std::string& why, const std::string& then) {
    return "The program is " + writing + ": " + why + "; " + then;
}

}  // namespace

std::string listed_text(const std::vector<std::string>& names) { return listed(names); }

std::string finishing_text(const std::vector<std::string>& files, bool several, std::chrono::nanoseconds left) {
    const bool one = files.size() == 1 && !several;
    // A write that waits for another program's is not held up by the disk.
    const std::vector<std::filesystem::path> held = safe_file::waiting_for_others();
    const std::string why = held.empty() ? "the disk is slow" : "another program is writing " + listed(held) + " too";
    return slow_write_words("finishing writing " + listed(files), why,
                            "it waits up to " + std::to_string(std::chrono::ceil<std::chrono::seconds>(left).count()) +
                                " s for " + (one ? "it" : "them") + ", and ends once " + (one ? "it is" : "they are") +
                                " written.");
}

void tell_write_trouble(bool begins, const std::string& notice) {
    if (end_tells_write_failures()) return;
    mark_run_failed();
    if (begins) notify(notice.c_str());
}

void tell_write_trouble(const std::string& file, const std::string& reason, std::string_view kept) {
    tell_write_trouble(true, write_failure_text(file, reason, false, kept, {}));
}

std::string slow_write_text(const std::string& file) {
    return slow_write_words("writing " + file, "the disk is slow", "it goes on once it is written.");
}

std::string end_text(const std::string& told, const std::vector<std::string>& lost) {
    std::string text = told;
    for (const std::string& line : lost) text += (text.empty() ? "" : "\n\n") + line;
    if (!text.empty()) text += "\n\nThe program ends.";
    return text;
}

std::string stopped_in_text(const char* filename, int line, const char* func) {
    char what[512];
    std::snprintf(what, sizeof what, "The program stopped in %s (%s:%i).", func, filename, line);
    return what;
}

std::string nothing_handled(const std::exception_ptr& error) {
    // A library's thread that could not be made (the renderer's, a
    // driver's) comes here as the system's error: the limit that refused
    // it is named, as for the program's own threads.
    std::string limit;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        limit = thread_start::thread_refusal_limit(thrown, "a thread's");
    } catch (...) {
    }
    return "The program stopped on an error nothing handled" + (limit.empty() ? "" : ": " + limit) + " (" +
           exception_text(error) + ").";
}

std::string signal_text(int signal) {
    return "[ZADOVE] Signal " + std::to_string(signal) + " (" + strsignal(signal) + "): the program ends.";
}

namespace {

// "[ZADOVE] Signal N" and then `rest`, with write() alone: the handler's
// thread may hold stdio's lock.
template <size_t N>
void say_signal_in_a_handler(int signal, const char (&rest)[N]) {
    char said[18 + N] = "[ZADOVE] Signal ";
    size_t at = 16;
    if (signal >= 10) said[at++] = static_cast<char>('0' + signal / 10 % 10);
    said[at++] = static_cast<char>('0' + signal % 10);
    std::memcpy(said + at, rest, N - 1);
    (void)!write(2, said, at + N - 1);
}

}  // namespace

void say_signal_while_ending(int signal) { say_signal_in_a_handler(signal, " while the program ends: it ends now.\n"); }

void say_signal_after_a_crash(int signal) {
    say_signal_in_a_handler(signal, " after the crash: the program ends now.\n");
}

namespace {
void say_box_not_shown(const char* why) {
    std::fprintf(stderr, "[ZADOVE] the message box could not be shown: %s\n", why);
}
}  // namespace

void say_box_not_shown(const std::string& why) { say_box_not_shown(why.c_str()); }

// Said with no allocation: what could not be shown may have been for lack
// of memory.
void say_box_not_shown(const std::exception& error) { say_box_not_shown(error.what()); }

std::string write_failure_text(const std::string& file, const std::string& reason, bool last, std::string_view kept,
                               std::string_view lost) {
    std::string text = safe_file::failed_write_words(file, reason);
    if (last) return lost.empty() ? text : text + " " + std::string(lost);
    text += " The game goes on once this box is closed";
    return kept.empty() ? text + "." : text + ", but " + std::string(kept) + ".";
}

std::string unfinished_write_text(const std::string& file, std::string_view at_stake, std::string_view why) {
    std::string text = file + " could not be written in time: " + std::string(why) + ".";
    // The file's words begin a sentence here ("The save file ...").
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return at_stake.empty() ? text : text + " " + std::string(at_stake);
}

std::string at_stake_text(const Stake& stake, Written written) {
    if (stake.changed.empty()) return {};
    switch (written) {
        case Written::Done:
            return {};
        case Written::Failed:
            return std::string(stake.changed) + " since the last " + std::string(stake.write) +
                   " that reached the file " + (stake.several ? "are" : "is") + " lost.";
        case Written::Unfinished:
            break;
    }
    return std::string(stake.changed) + " may not be kept.";
}

WriteReport write_report(Written written, const std::string& file, const std::string& reason, const Stake& stake) {
    switch (written) {
        case Written::Done:
            return {};
        case Written::Failed:
            return {written, write_failure_text(file, reason, true, {}, at_stake_text(stake, written))};
        case Written::Unfinished:
            break;
    }
    return {written, unfinished_write_text(file, at_stake_text(stake, written))};
}

std::string exception_text(const std::exception_ptr& error) {
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            return std::generic_category().message(ENOMEM);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
        }
    }
    return "an error of unknown kind";
}

std::string thrown_text(const std::exception_ptr& thrown) noexcept {
    try {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            return thread_start::lack_of_memory_text();
        } catch (...) {
        }
        return exception_text(thrown);
    } catch (...) {
        return "no memory";
    }
}

}  // namespace didurarizod::error_handling
