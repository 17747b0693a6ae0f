/*
 * Reads a user's stored file, turning to its .bak sibling only when the main file is not used, and
 * sums up both tries in one StoredRead. Each try opens and reads the file, offers the bytes to the
 * caller's check, then lets handle_read decide what becomes of it. Messages wait until both tries
 * are done, because the main file's line says whether the backup served.
 */
#include "zadove/stored_file.h"

#include <cstdio>

#include "didurarizod/end.h"
#include "didurarizod/printed.h"
#include "safe_file/safe_file.h"

namespace zadove {

namespace fs = std::filesystem;

namespace {

struct StoredAttempt {
    bool used = false;
    bool missing = false;
    safe_file::HandledRead handled;
};

StoredAttempt try_stored_file(const fs::path& path, uint64_t limit, safe_file::UserFile kind,
                              const StoredAccept& accept) {
    safe_file::OpenFile file = safe_file::open_file(path, limit);
    std::string bytes;
    // accept gets only bytes that were read in full, and runs before handle_read judges the same
    // file.
    if (safe_file::read_all(file, bytes)) accept(bytes, file);
    StoredAttempt attempt;
    attempt.missing = file.status == safe_file::ReadStatus::Missing;
    attempt.handled = safe_file::handle_read(kind, path, file);
    attempt.used = attempt.handled.action == safe_file::OnRead::Use;
    return attempt;
}

// Told of when it is there and not used.
bool to_tell(const StoredAttempt& attempt) { return !attempt.used && !attempt.missing; }

// The views need not end in a null, so their lengths are passed as precisions.
void tell(std::string_view tag, const fs::path& path, const std::string& note, std::string_view then) {
    didurarizod::error_handling::say_line(didurarizod::printed("%.*s %s %s; %.*s", static_cast<int>(tag.size()),
                                                               tag.data(), path.c_str(), note.c_str(),
                                                               static_cast<int>(then.size()), then.data()));
}

}  // namespace

StoredRead read_stored_file(const fs::path& path, uint64_t limit, safe_file::UserFile kind, std::string_view tag,
                            std::string_view fallback, const StoredAccept& accept, KeptTold kept_told) {
    StoredRead result;
    const StoredAttempt main = try_stored_file(path, limit, kind, accept);
    if (main.used) {
        result.read = true;
        return result;
    }
    const fs::path backup = safe_file::with_suffix(path, ".bak");
    const StoredAttempt second = try_stored_file(backup, limit, kind, accept);
    result.read = result.from_backup = second.used;
    // A file that may not be rewritten sets keep_file even when the backup was read; if both are
    // such, kept names the main one.
    const bool main_kept = !main.handled.may_rewrite(), backup_kept = !second.handled.may_rewrite();
    result.keep_file = main_kept || backup_kept;
    if (result.keep_file) {
        result.kept = main_kept ? path : backup;
        result.kept_why = main_kept ? main.handled.note : second.handled.note;
    }
    const bool caller_tells = kept_told == KeptTold::ByCaller;
    // With ByCaller, the file named in kept is left for the caller to tell of. If both are kept,
    // the main file's line is skipped here and the backup's is still printed.
    if (to_tell(main) && !(caller_tells && main_kept)) {
        tell(tag, path, main.handled.note, result.read ? std::string_view("its backup is used") : fallback);
    }
    if (to_tell(second) && !(caller_tells && !main_kept && backup_kept))
        tell(tag, backup, second.handled.note, fallback);
    return result;
}

}  // namespace zadove
