// The end's words for the threads that write the user's files (the saves,
// the mods' files, the settings, the renderer's configuration): each
// wording once, for every writer.
#include <cctype>
#include <cerrno>
#include <new>
#include <system_error>

#include "didurarizod/error_handling.h"
#include "safe_file/file_rules.h"

namespace didurarizod::error_handling {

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
