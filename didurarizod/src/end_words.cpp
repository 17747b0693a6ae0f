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
#include <new>
#include <system_error>

#include "didurarizod/error_handling.h"
#include "safe_file/file_rules.h"

namespace didurarizod::error_handling {

void say(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

namespace {
// A slow disk's words, for the end's writers and for a write the user
// waits for before the game: what the program is writing, and what then.
std::string slow_disk_text(const std::string& writing, const std::string& then) {
    return "The program is " + writing + ": the disk is slow; " + then;
}
}  // namespace

std::string finishing_text(const std::vector<std::string>& files, bool several, std::chrono::nanoseconds left) {
    std::string names;
    for (size_t i = 0; i < files.size(); i++) {
        names += (i == 0 ? "" : i + 1 == files.size() ? " and " : ", ") + files[i];
    }
    const bool one = files.size() == 1 && !several;
    return slow_disk_text("finishing writing " + names,
                          "it waits up to " + std::to_string(std::chrono::ceil<std::chrono::seconds>(left).count()) +
                              " s for " + (one ? "it" : "them") + ", and ends once " + (one ? "it is" : "they are") +
                              " written.");
}

std::string slow_write_text(const std::string& file) {
    return slow_disk_text("writing " + file, "it goes on once it is written.");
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
    return "The program stopped on an error nothing handled (" + exception_text(error) + ").";
}

std::string signal_text(int signal) {
    return "[ZADOVE] Signal " + std::to_string(signal) + " (" + strsignal(signal) + "): the program ends.";
}

void say_signal_while_ending(int signal) {
    // write() alone: the handler's thread may hold stdio's lock.
    char said[] = "[ZADOVE] Signal 00 while the program ends: it ends now.\n";
    said[16] = static_cast<char>('0' + signal / 10 % 10);
    said[17] = static_cast<char>('0' + signal % 10);
    (void)!write(2, said, sizeof said - 1);
}

void say_box_not_shown(const std::exception& error) {
    std::fprintf(stderr, "[ZADOVE] the message box could not be shown (%s)\n", error.what());
}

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

}  // namespace didurarizod::error_handling
