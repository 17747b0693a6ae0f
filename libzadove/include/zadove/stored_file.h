// Reading back the files the crash-safe writer keeps (the save, mods.json,
// configuration files): the file, else its ".bak", through the one opener
// of the user's files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zadove {

enum class StoredVerdict {
    Accepted,
    Broken,      // the bytes are not what the file holds (it stays as it is)
    Unreadable,  // they could not be looked at (no memory): the file is kept
};
// Looks at a file's bytes; `why` says what is wrong with them, to follow
// the file's name ("cannot be parsed (...)").
using StoredAccept = std::function<StoredVerdict(std::string& bytes, std::string& why)>;
struct StoredRead {
    bool read = false;  // `accept` took the bytes of the file or its backup
    bool from_backup = false;
    // A file under either name is there but could not be read (an I/O
    // error, no descriptor, no memory, one too large that could not be
    // moved aside): it must not be rewritten in this run.
    bool keep_file = false;
    // The first file kept so, and why (the text that follows its name), for
    // a caller that tells the user more than standard error does.
    std::filesystem::path kept;
    std::string kept_why;
};
// Reads `path`, else its ".bak", each through the one opener of the user's
// files: nothing but a regular file of at most `limit` bytes is read, and
// nothing under the name is waited on. A file larger than its limit is set
// aside (safe_file::set_aside, beside any set aside before), so that no
// later write makes it the backup; only that very file is moved, never one
// put under the name since it was looked at.
// Each file that is there but is not used is named on standard error after
// `tag`, with the reason and what is used instead (`fallback` when neither
// file serves).
StoredRead read_stored_file(const std::filesystem::path& path, uint64_t limit, std::string_view tag,
                            std::string_view fallback, const StoredAccept& accept);

}  // namespace zadove
