// The writer: write() first, then the steps it takes, in the order it takes
// them. How its temporary files are made, found, moved and removed by the end
// is temp_files.cpp's; the names beside a file and the moves that take no
// name that is taken are names.cpp's; the set-aside is set_aside.cpp; the
// system calls on the files and folders are file_calls.cpp's.
#include "safe_file/safe_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "failure_words.h"
#include "file_calls.h"
#include "names.h"
#include "safe_file/test_seams.h"
#include "temp_files.h"

namespace safe_file {
namespace fs = std::filesystem;

namespace {

// The steps of a write, in the order write() takes them, each defined below
// in that order.
bool keep_mode(TempFile& temp, const fs::path& path);
bool flush_data(TempFile& temp, const fs::path& path);
bool fail_on_own_file(const TempFile& temp);
bool replace_with(const fs::path& path, TempFile& temp, const Options& options);
bool fail_if_taken_over(const TempFile& temp);
bool is_plain_file(const fs::path& path);
bool back_up(const fs::path& path, const Options& options);
bool copy_into(TempFile& out, const fs::path& source, std::vector<uint8_t>& bytes);
bool put_in_place(TempFile& temp, const fs::path& to);
bool fail_lost_to_another_program(const TempFile& temp);
bool fail_unread_back(TempFile& temp, const fs::path& name, int unread);
void leave_no_unproven(TempFile& temp, const fs::path& to);

}  // namespace

bool write(const fs::path& path, std::span<const uint8_t> data, const Options& options, Failure* failure) {
    forget_failure_words();
    // What killed writers of this file left behind under names of their own
    // goes first (a fixed name's file passes through one on its way).
    remove_stale_temps(path);
    if (options.keep_backup) remove_stale_temps(with_suffix(path, options.backup_suffix));
    // Open until the rename, and locked: no other writer takes a file about
    // to be renamed. Its data is on disk by then, so the close can lose
    // nothing.
    TempFile temp;
    if (!open_temp(path, options, temp)) {
        if (failure) *failure = Failure::Create;
        return false;
    }
    temp.will_hold(data);
    // A full disk shows up at write or fsync; either failing means the new
    // file is not whole and must not replace the old one.
    bool ok = temp.write_all(data);
    ok = ok && keep_mode(temp, path);
    ok = flush_data(temp, path) && ok;
    if (!ok) fail_on_own_file(temp);
    Failure failed = ok ? Failure::None : Failure::Write;
    if (ok && !replace_with(path, temp, options)) {
        ok = false;
        failed = Failure::Replace;
    }
    const bool keep = failed == Failure::Replace && options.keep_whole_temp;
    temp.set_keep(keep);
    if (!ok && !keep) leave_no_unproven(temp, path);
    if (failure) *failure = failed;
    return ok;
}

bool write(const fs::path& path, std::string_view text, const Options& options, Failure* failure) {
    return write(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), options, failure);
}

namespace {

// A rename hands the file the temporary file's mode: the one it replaces
// keeps its own (a user's 0644 ROM must not turn into 0600). A link under
// the name hands on nothing of the file it leads to.
bool keep_mode(TempFile& temp, const fs::path& path) {
    struct stat st;
    if (look_at_name(path.c_str(), st) != 0 || !S_ISREG(st.st_mode)) return true;
    return temp.change_mode(st.st_mode & 07777);
}

std::function<void(const fs::path&)>& sync_hook() {
    static std::function<void(const fs::path&)> hook;
    return hook;
}

// fsync(2) of the write's data, after the test's call for the moment before
// it.
bool flush_data(TempFile& temp, const fs::path& path) {
    if (const auto& hook = sync_hook()) hook(path);
    return temp.flush();
}

// A step on the write's own file (a write, a flush, its mode) that failed
// with ENOENT found it taken: through a mount whose looks answer by the
// path each of them goes by the file's name, which another program's writer
// cleared for one a killed writer left (locks that do not meet). False.
bool fail_on_own_file(const TempFile& temp) {
    if (errno == ENOENT) fail_lost_to_another_program(temp);
    return false;
}

// Steps 2 and 3, on a temporary file already flushed. A link under the
// name is replaced by the new file: what it leads to is neither written
// nor copied into the backup.
bool replace_with(const fs::path& path, TempFile& temp, const Options& options) {
    if (fail_if_taken_over(temp)) return false;
    if (options.keep_backup && is_plain_file(path)) {
        if (!options.is_sound || options.is_sound(path)) {
            if (!back_up(path, options)) return false;
        }
    }
    if (fail_if_taken_over(temp) || !put_in_place(temp, path)) return false;
    reached(WriteStep::InPlace, path);
    temp.flush_folder_of(path);
    return true;
}

// A write of this file from inside this one (a stop in it) took the
// temporary file over and wrote the file: this one neither backs that up
// nor moves what stands under the temporary name now. True, errno ENOENT.
bool fail_if_taken_over(const TempFile& temp) {
    if (!temp.taken_over()) return false;
    errno = ENOENT;
    return true;
}

// What stands under the name itself is a regular file: a link is a link,
// never the file it leads to.
bool is_plain_file(const fs::path& path) {
    struct stat st;
    return look_at_name(path.c_str(), st) == 0 && S_ISREG(st.st_mode);
}

// Larger than any file of the user's that is rewritten with a backup.
constexpr uint64_t kMaxBackupBytes = uint64_t{1} << 36;

// The current file becomes the backup as a whole copy renamed into place:
// a crash during the copy leaves the previous backup as it was, never one
// cut short.
bool back_up(const fs::path& path, const Options& options) {
    const fs::path backup = with_suffix(path, options.backup_suffix);
    // What the copy holds outlives the temporary file, whose clean-up
    // compares the file with it.
    std::vector<uint8_t> bytes;
    TempFile temp;
    if (!open_temp(backup, options, temp)) return false;
    if (!copy_into(temp, path, bytes)) return false;
    if (!keep_mode(temp, path)) return fail_on_own_file(temp);
    reached(WriteStep::BackupCopied, temp.name);
    if (!temp.flush()) return fail_on_own_file(temp);
    return put_in_place(temp, backup);
}

// The file to be backed up goes through the opener like any read of a
// user's file: a FIFO swapped in under the name is refused without waiting,
// and what is copied is the very file the name itself holds, not one a
// link put there leads to. It is read to its end, then read again through
// an open of its own, and copied only when the two agree (through a mount
// whose looks answer by the path, each read is one the opener found whole:
// see read_all). Another writer may rename its new file in between (then
// that one is opened again, as the file the name now holds), and a rename
// through the mount may leave nothing under the name for a moment (then it
// is opened again too).
bool copy_into(TempFile& out, const fs::path& source, std::vector<uint8_t>& bytes) {
    int missing = 0;
    const auto found = [&](const OpenFile& file) {
        if (file.status != ReadStatus::Missing || file.error != ENOENT) return true;
        missing++;
        return false;
    };
    for (int attempt = 0; attempt < kMaxWholeReads; attempt++) {
        OpenFile in = open_file(source, kMaxBackupBytes);
        if (!found(in)) continue;
        if (!in || !is_plain_file(source)) return false;
        if (!in.held.is_at(source, HeldFile::Links::NotFollowed)) continue;
        if (!read_all(in, bytes)) {
            if (in.error == EAGAIN) continue;
            return false;
        }
        OpenFile again = open_file(source, kMaxBackupBytes);
        if (!found(again)) continue;
        std::vector<uint8_t> check;
        if (!again) return false;
        if (!read_all(again, check)) {
            if (again.error == EAGAIN) continue;
            return false;
        }
        if (check != bytes) continue;
        out.will_hold(bytes);
        return out.write_all(bytes) || fail_on_own_file(out);
    }
    if (missing == 0) {
        fail_with(EAGAIN, source.string() + " was rewritten each time it was read to be kept as its backup");
    } else if (is_plain_file(source)) {
        fail_with(ENOENT, source.string() +
                              " was not there each time it was opened to be kept as its backup, though it stands: "
                              "another program's renames through this folder's file system moved it meanwhile");
    } else {
        fail_with(ENOENT, source.string() + " was gone when it was opened to be kept as its backup");
    }
    return false;
}

// Renames the write's own file into place as `to`, and no other: what
// stands under its name must be the file it made (where a look at a
// descriptor can tell) and hold what it wrote, its length and its bytes
// (where it cannot: FUSE file systems that answer fstat by the path). Under
// a name of its own that is the rename itself: no other writer puts a file
// there. Under the fixed name, which another writer may have taken from
// under this one where locks do not meet (NFS with local locks, one folder
// reached through FUSE and directly), what stands there first goes to a
// name of its own, and on only once that proves to be the file written;
// another's goes back where it stood, whole.
// Bytes that cannot be read back prove nothing either way: such a file is
// neither put in place nor handed back under the fixed name, where no later
// write could tell it from another's either. It goes from under its name of
// its own: there stands this write's file, or what its move took from the
// fixed name in its place, whose writer's write then fails as one whose file
// was taken.
bool put_in_place(TempFile& temp, const fs::path& to) {
    // A write the end gave up is refused by the move to its own name and by
    // the rename, each under the slot's lock: a look here before them would
    // leave the moment after it open all the same.
    const fs::path fixed = temp.fixed ? temp.name : fs::path();
    if (temp.fixed) {
        if (const int error = temp.move_to_own_name(to); error != 0) {
            if (error == ENOENT) return fail_lost_to_another_program(temp);
            errno = error;
            return false;
        }
    }
    int unread = 0;
    switch (temp.whole_under_name(unread)) {
        case Identity::One:
            break;
        case Identity::Other:
            // Another writer cleared it away for one a killed writer left,
            // or put its own under the fixed name, which goes back there.
            if (fixed.empty()) {
                temp.forget_name();
            } else {
                temp.move_back_to(fixed);
            }
            return fail_lost_to_another_program(temp);
        case Identity::NotProven:
            return fail_unread_back(temp, fixed.empty() ? temp.name : fixed, unread);
    }
    reached(WriteStep::Proven, temp.name);
    if (temp.rename_into_place(to)) return true;
    return errno == ENOENT ? fail_lost_to_another_program(temp) : false;
}

// The write's file that could not be read back (`unread`, see identify),
// removed, says so in the words of the read. False.
bool fail_unread_back(TempFile& temp, const fs::path& name, int unread) {
    temp.remove_unproven();
    const bool never_whole = unread == kNeverWhole;
    fail_with(never_whole ? EIO : unread,
              "its temporary file " + name.string() +
                  " could not be read back to check it before it was put in place (" +
                  (never_whole ? std::string("no read of it through this folder's file system came to its end")
                               : std::generic_category().message(unread)) +
                  ")");
    return false;
}

// A write that failed leaves no file of its own under the fixed name that no
// read can prove its own (through a mount whose reads never come whole, the
// backup's copy failed): the next write would take it for another program's
// write under way, wait for it and fail so. As before a rename, it goes to a
// name of its own and is checked there; it goes from there, unless it proves
// to be another's, which goes back. errno stays the failure's.
void leave_no_unproven(TempFile& temp, const fs::path& to) {
    const int error = errno;
    int unread = 0;
    if (temp.fixed && !temp.taken_over() && temp.whole_under_name(unread) == Identity::NotProven) {
        const fs::path fixed = temp.name;
        if (temp.move_to_own_name(to) == 0) {
            if (temp.whole_under_name(unread) == Identity::Other) {
                temp.move_back_to(fixed);
            } else {
                temp.remove_unproven();
            }
        }
    }
    errno = error;
}

// A write whose temporary file another program's writer took from under
// it (where locks do not meet, the other took it for one a killed writer
// left) says so, and puts nothing in place; one the end gave up fails as
// such (ECANCELED). False.
bool fail_lost_to_another_program(const TempFile& temp) {
    // The end's removal, come over the write, took it.
    if (temp.given_up()) return false;
    fail_with(ENOENT, "another program took its temporary file " + temp.name.string() +
                          " before it was in place: the locks of this folder's file system do not keep two "
                          "writers apart");
    return false;
}

}  // namespace

void on_sync_for_tests(std::function<void(const fs::path&)> hook) { sync_hook() = std::move(hook); }

}  // namespace safe_file
