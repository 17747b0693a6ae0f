#include "zadove/stored_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "safe_file/read_file.h"
#include "safe_file/safe_file.h"

namespace zadove {

namespace fs = std::filesystem;

namespace {

struct StoredAttempt {
    enum class Outcome { Used, Missing, NotUsed } outcome = Outcome::NotUsed;
    std::string note;  // follows the file's name in the message
    bool keep_file = false;
};

constexpr const char* kKeptNote = "; it is kept as it is and not rewritten in this run";

StoredAttempt try_stored_file(const fs::path& path, uint64_t limit, const StoredAccept& accept) {
    StoredAttempt attempt;
    safe_file::ReadResult file = safe_file::read_file(path, limit);
    switch (file.status) {
        case safe_file::ReadStatus::Ok:
            switch (accept(file.bytes, attempt.note)) {
                case StoredVerdict::Accepted:
                    attempt.outcome = StoredAttempt::Outcome::Used;
                    break;
                case StoredVerdict::Broken:
                    break;
                case StoredVerdict::Unreadable:
                    attempt.note += kKeptNote;
                    attempt.keep_file = true;
                    break;
            }
            return attempt;
        case safe_file::ReadStatus::Missing:
            attempt.outcome = StoredAttempt::Outcome::Missing;
            return attempt;
        case safe_file::ReadStatus::NotAFile:
            attempt.note = file.reason();
            return attempt;
        case safe_file::ReadStatus::Broken:
        case safe_file::ReadStatus::Failed:
            attempt.note = "could not be read (" + file.reason() + ")";
            // A link that leads round in a circle holds nothing a rewrite,
            // which replaces the link, could lose; any other file might.
            if (file.error != ELOOP) {
                attempt.note += kKeptNote;
                attempt.keep_file = true;
            }
            return attempt;
        case safe_file::ReadStatus::TooLarge: {
            std::error_code ec;
            // Only the file found too large is moved: one put under the name
            // since then was not looked at.
            const fs::path aside = safe_file::set_aside(path, file.id, ec);
            attempt.note = file.reason();
            if (ec) {
                attempt.note += "; it could not be moved aside (" + ec.message() + ") and is not rewritten in this run";
                attempt.keep_file = true;
            } else {
                attempt.note += "; moved to " + aside.string();
            }
            return attempt;
        }
    }
    return attempt;
}

void tell(std::string_view tag, const fs::path& path, const std::string& note, std::string_view then) {
    std::fprintf(stderr, "%.*s %s %s; %.*s\n", static_cast<int>(tag.size()), tag.data(), path.c_str(), note.c_str(),
                 static_cast<int>(then.size()), then.data());
}

}  // namespace

StoredRead read_stored_file(const fs::path& path, uint64_t limit, std::string_view tag, std::string_view fallback,
                            const StoredAccept& accept) {
    StoredRead result;
    const StoredAttempt main = try_stored_file(path, limit, accept);
    if (main.outcome == StoredAttempt::Outcome::Used) {
        result.read = true;
        return result;
    }
    const fs::path backup = safe_file::with_suffix(path, ".bak");
    const StoredAttempt second = try_stored_file(backup, limit, accept);
    result.read = result.from_backup = second.outcome == StoredAttempt::Outcome::Used;
    result.keep_file = main.keep_file || second.keep_file;
    if (result.keep_file) {
        result.kept = main.keep_file ? path : backup;
        result.kept_why = main.keep_file ? main.note : second.note;
    }
    if (main.outcome == StoredAttempt::Outcome::NotUsed) {
        tell(tag, path, main.note, result.read ? std::string_view("its backup is used") : fallback);
    }
    if (second.outcome == StoredAttempt::Outcome::NotUsed) tell(tag, backup, second.note, fallback);
    return result;
}

}  // namespace zadove
