// Reading back the files the crash-safe writer keeps (the save, mods.json,
// configuration files): the file, else its ".bak", through the one opener
// of the user's files, each outcome mapped through the one table of what
// the file's kind does with it (safe_file/file_rules.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"

namespace zadove {

// Looks at a file's bytes: one that is wrong is marked so in `file`
// (`file.mark_broken("cannot be parsed (...)")`, the text that follows the
// file's name); one that could not be looked at (no memory) is marked
// failed (`file.mark_failed(ENOMEM)`), so that the file is kept.
using StoredAccept = std::function<void(std::string& bytes, safe_file::ReadOutcome& file)>;
struct StoredRead {
    bool read = false;  // `accept` took the bytes of the file or its backup
    bool from_backup = false;
    // A file under either name is there and was neither used nor moved
    // aside (it could not be read, or could not be moved): it must not be
    // rewritten in this run.
    bool keep_file = false;
    // The first file kept so, and why (the text that follows its name), for
    // a caller that tells the user more than standard error does.
    std::filesystem::path kept;
    std::string kept_why;
};
// Who tells the user of the file kept (StoredRead::kept): standard error
// here, or the caller, whose box says it (and puts it on standard error):
// each fact about a file is said once.
enum class KeptTold { Here, ByCaller };
// Reads `path`, else its ".bak", each through the one opener of the user's
// files: nothing but a regular file of at most `limit` bytes is read, and
// nothing under the name is waited on. What is not used is kept, set aside
// (only that very file, never one put under the name since) or taken as
// missing, as `kind`'s row says. Each file that is there but is not used is
// named on standard error after `tag`, with the reason, what became of it
// and what is used instead (`fallback` when neither file serves), but the
// one kept when the caller tells of it.
StoredRead read_stored_file(const std::filesystem::path& path, uint64_t limit, safe_file::UserFile kind,
                            std::string_view tag, std::string_view fallback, const StoredAccept& accept,
                            KeptTold kept_told = KeptTold::Here);

}  // namespace zadove
