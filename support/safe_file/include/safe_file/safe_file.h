// Rewrites a file so that a crash at any moment leaves either the old or the
// new version whole under its name:
//   1. the data goes to a temporary file beside it, which is flushed to disk;
//   2. the current file, if it is sound, becomes the backup (a copy flushed
//      and renamed into place, so a backup is whole or the previous one);
//      a file that is not sound never replaces a backup;
//   3. one rename puts the new file in place, and the folder is flushed.
// A failure before the rename leaves the file and its backup as they were.
// The file keeps its mode across the rewrite.
// Nothing is written through a link: temporary files are made anew (a link
// or anything else that is no file under their names is removed, not
// opened), and a link under the file's own name is replaced by the file, its
// target neither written nor copied into the backup.
// Writers of one file beside each other (two programs on one data folder,
// two threads) never take each other's temporary file: each locks its own
// exclusively (flock; where flock is made of record locks, as on NFS, which
// the close of any descriptor of the file lets go, a lock of its open file
// description in its place) from before its first byte until it is renamed
// into place, or removed. A temporary file that no writer locks was left by a
// writer that was killed, and goes at the next write.
// A file system that takes no lock (flock fails for any reason but another
// holder: ENOLCK, EOPNOTSUPP, ENOSYS) takes every write unlocked. Where
// locks do not meet (each machine's own on NFS, FUSE and a direct path to
// one folder), a writer may take another's file for a killed
// writer's; what is put in place is still only the file its writer wrote or
// copied: before a temporary file goes into place (a fixed name's file from
// a name of its own), what stands there is checked for the file made (where
// a look at a descriptor tells it: a FUSE file system's fstat may answer for
// whatever stands under the name now) and for what was written, its length
// and its bytes. A writer that finds its file gone or another's in its place
// says so (why_write_failed), leaves the other's where it stood, and puts
// nothing in place; the caller still has its data for the next write.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "safe_file/read_file.h"

namespace safe_file {

struct Options {
    // How the temporary file is named: "<file><temp_suffix>", which a writer
    // that finds another's there waits for (up to kOtherWriterWait), or a
    // name of its own from "<file>.tmp.XXXXXX", which waits for no one (the
    // unique files killed writers left behind go at the next write).
    enum class TempName { Fixed, Unique };
    TempName temp_name = TempName::Fixed;
    std::string_view temp_suffix = ".temp";
    // Whether the file replaced is kept as "<file><backup_suffix>".
    bool keep_backup = true;
    std::string_view backup_suffix = ".bak";
    // Whether the current file is sound enough to become the backup; unset:
    // any regular file is (a link never is).
    std::function<bool(const std::filesystem::path&)> is_sound;
    // A temporary file that holds the whole new data stays when the backup
    // or the rename fails, as the newest version the next write replaces;
    // otherwise it goes.
    bool keep_whole_temp = false;
};

// Where a write that failed stopped; errno tells why.
enum class Failure {
    None,
    Create,   // the temporary file could not be made
    Write,    // its data did not all reach the disk
    Replace,  // the backup or the rename failed
};

// How long a write waits for another writer's temporary file under the
// fixed name to be put in place (a flush to a slow disk gets there); then it
// fails (Create, EBUSY) and leaves that file, and the file and its backup, as
// they are.
inline constexpr std::chrono::seconds kOtherWriterWait{10};

// What follows the file's name in the message of a write on this thread that
// failed with `error` (errno just after it): errno's words, or where the
// write gave up on another program's temporary file (EBUSY) "another program
// holds <file>.temp, its own write of the file, and did not finish it within
// 10 s", or where another took its own from under it (ENOENT, locks that do
// not meet) "another program took its temporary file <file>.temp before it
// was in place: the locks of this folder's file system do not keep two
// writers apart" (also where a write or flush of it through a FUSE mount
// found it gone), or where the file to be backed up was not found at any
// open though it stands (ENOENT, a FUSE mount's renames) "<file> was not
// there each time it was opened to be kept as its backup, though it stands:
// another program's renames through this folder's file system moved it
// meanwhile", or where its own file could not be read back to be checked
// (the errno of the read, or EIO where no read through the mount came to
// the file's end), "its temporary file <file>.temp could not be read back to
// check it before it was put in place (Input/output error)", that file
// removed.
std::string why_write_failed(int error);

bool write(const std::filesystem::path& path, std::span<const uint8_t> data, const Options& options = {},
           Failure* failure = nullptr);
bool write(const std::filesystem::path& path, std::string_view text, const Options& options = {},
           Failure* failure = nullptr);

// A file that cannot be used is kept under its name with this suffix, so
// that the defaults written in its place replace nothing the user could
// still mend.
inline constexpr std::string_view kAsideSuffix = ".unreadable";
// How many names set_aside tries before it gives up (EEXIST).
inline constexpr int kMaxAsideNames = 1000;
// Moves the very file a read holds open (`read`, an outcome's `held`) to its
// name with kAsideSuffix; the new name, or empty with `ec` set. Nothing set
// aside is ever replaced: when "<file>.unreadable" is taken, the file becomes
// "<file>.unreadable.1", then ".2" and so on, the first name that is free
// (no link or rename used takes a name that is taken, so two set-asides at
// once cannot take the same one).
// The file read is linked under the aside name through its descriptor, so
// that no other can be put there, before its name is touched; then the name,
// where it still holds the file read, is taken from what stands under it by
// a rename to a name of its own ("<file>.aside.XXXXXX"), unlinked once it
// proves to hold the file read (a name that lost it after the link is left
// to what stands there, and the file read stays under the aside name).
// Another file that came under the name in between is caught there and goes
// back under the name, by a move that takes no name that is taken; where yet
// another has taken the name meanwhile, it stays under the name of its own,
// and `stray` says where (empty: no file but the one read was moved). No
// name is unlinked but one whose file has another.
// A read that holds no file moves nothing, as the file under the name cannot
// be proven to be the one read; nor does one whose file the name no longer
// holds, nor one whose file cannot be proven to be under the name (through a
// mount whose looks answer by the path, bytes that read otherwise at each
// read): `ec` says which.
// Where the file has no hard link (a folder, a file system without them),
// where a link under the name leads to it (the link is moved as itself),
// and through a mount whose looks answer by the path (where a link through
// the descriptor links what stands under the name), the name is taken
// first, checked, and what it held moved from its own name to the aside
// name by RENAME_NOREPLACE or else a link. With
// every aside name taken it goes back under its name, and `ec` says why;
// where it cannot go back (a file system with neither, or another file has
// taken its name meanwhile) it stays under the name of its own, which is
// returned without an error.
std::filesystem::path set_aside(const std::filesystem::path& path, const HeldFile& read, std::error_code& ec,
                                std::filesystem::path& stray);

// The file's name with a suffix appended ("save.bin" -> "save.bin.bak").
std::filesystem::path with_suffix(const std::filesystem::path& path, std::string_view suffix);

// The end's calls: what the end of the process, and the crash handler, ask of
// the writes under way, whose files the table of writes keeps for them.

// From now on, no wait for another writer goes on past `until` (the end's
// bound): it fails then as one past kOtherWriterWait does. The clock's
// epoch: no bound but kOtherWriterWait.
void wait_for_others_until(std::chrono::steady_clock::time_point until);
// The files whose write in this process waits for another program's
// temporary file at this moment (for words that say so, not a slow disk's).
std::vector<std::filesystem::path> waiting_for_others();

// The end's calls below follow the end's rule for the writes under way,
// which docs/ending.md ("The writers") tells: whom they give up and when,
// what they wait for and within which one bound, what they touch on a file
// system that answers from a server, and how a call run on the writing
// thread itself (a signal's handler, the crash handler) finds its write.
// Each allocates nothing and is safe in a signal's handler.

// Removes the temporary files of every write of this process still under
// way, for the end of the process, which none of them will finish, and
// gives each up: it fails at its next step (ECANCELED) and puts nothing in
// place, and no write from now on makes a file.
void remove_temps_under_way() noexcept;
// When the end's waits for writes in a step end, all its calls together
// (remove_temps_under_way, give_up_writes_of, writes_in_place_unreturned):
// the one bound the first of them set, or sets now.
std::chrono::steady_clock::time_point end_waits_until() noexcept;
// What the writes given up below left under the name of the file they wrote.
enum class LeftUnderName {
    // Nothing of theirs: none had put its file there, or it was taken away.
    Nothing,
    // Perhaps a write's file: a step of it (a rename into place among them)
    // held its slot past the bound, and may have put its file there, or
    // yet put it there once its file system answers.
    Perhaps,
    // A write's file, put there with only its folder's flush left, on a
    // file system that answers from a server, where nothing is taken away.
    ItsFile,
};
// The same for the writes under way on the thread `writer` (its id, as
// gettid gives it) alone, and every write it begins after, every other
// thread's write going on; one that put its file
// under `path` already, with only its folder's flush left, takes it away
// from there too, where it is still the file it wrote. What it could not
// take away from under `path` it says, for words that tell what stands
// there.
LeftUnderName give_up_writes_of(pid_t writer, const std::filesystem::path& path) noexcept;

// How many writes of this process have put their file in place, their
// folder's flush left, and not yet returned: done, for the end, which says
// no such write is given up. Also after remove_temps_under_way.
size_t writes_in_place_unreturned() noexcept;

}  // namespace safe_file
