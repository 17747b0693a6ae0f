// What tests put in place of the system's answers to the writer, the opener
// and the set-aside, and the moments of a write and of a set-aside they
// act at. The program itself calls none of these.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace safe_file {

// The writer.

// A call just before a write's data is flushed to disk, with the file's
// name, on the writing thread (a slow disk, a stop in a write); empty: none.
void on_sync_for_tests(std::function<void(const std::filesystem::path&)> hook);
// Another bound of the wait for another writer (zero: kOtherWriterWait).
void set_other_writer_wait_for_tests(std::chrono::milliseconds wait);
// Every lock of a temporary file as on a file system whose flock fails with
// `error` (ENOLCK, EOPNOTSUPP, ENOSYS), or, with 0, as on one whose flock
// locks nothing (locks that do not meet); -1: the file system's own.
void set_lock_for_tests(int error);
// Where a write stands, for tests that do what another program or the end
// would at that moment (the calls come under the write's own lock: a call
// may end the process, not write): Opening (just before the open that makes
// a temporary file), Opened (the open made it, before it is locked and
// proven the write's own), Made (a temporary file was made and locked),
// BackupCopied (the backup's copy is written, before its flush),
// MovedToOwnName (a file under the fixed temporary name was moved to a name
// of its own, on its way into place, before the slot takes that name),
// HandedBack (what that move took from the fixed name proved another's, and
// went back there, with the fixed name), Proven (its bytes were read back,
// just before its rename into place) and InPlace (the file is under its
// name, its folder's flush left; the one call outside the write's lock, as
// that flush is, with the file's name).
enum class WriteStep { Opening, Opened, Made, BackupCopied, MovedToOwnName, HandedBack, Proven, InPlace };
// A call at each step with the temporary file's name; empty: none.
void on_write_step_for_tests(std::function<void(WriteStep, const std::filesystem::path&)> hook);
// A call on a writer about to sleep until another thread's write of its
// file moves that file on, once it has looked for the end's bound; empty:
// none.
void on_sleep_for_another_thread_for_tests(std::function<void()> hook);
// Writes go on after remove_temps_under_way, as they do before it, and the
// end's wait for writes in a step is to come again, whole.
void resume_writes_for_tests();
// Another length of the end's wait, all its calls together, for writes in a
// step (zero: 5 s); it holds from the first call that waits after it is set.
void set_end_wait_for_tests(std::chrono::milliseconds wait);

// The set-aside.

// Where a set-aside stands, for tests that put another file under the name
// at each step: Looked (the name was checked), UnderAsideName (the file read
// is under the aside name: linked there before its name is taken where it
// has hard links, renamed there after that where it has none), LookedAgain (after the link, the name still holds
// it), Renamed (the name was taken: what stood under it is under a name of
// its own), Checked (that is the file read) and Caught (that is another
// file, which is about to go back under the name).
enum class AsideStep { Looked, UnderAsideName, LookedAgain, Renamed, Checked, Caught };
// Renames as on a file system that refuses RENAME_NOREPLACE with EINVAL
// (true), or as the file system does (false); links as on one that refuses
// hard links with EPERM (true: FAT, some FUSE ones), or as the file system
// does; and a call at each step of a set-aside (empty: none).
void refuse_rename_noreplace_for_tests(bool refuse);
void refuse_hard_links_for_tests(bool refuse);
void on_aside_step_for_tests(std::function<void(AsideStep)> hook);

// The opener, and every look at a file held.

// Every look at a held file (the writer's temporary files and backup
// sources, a file read, a file set aside) as on a FUSE file system that
// answers fstat for whatever stands under the file's name now, so that any
// file of its kind there looks like the one held, and a read is checked as
// one through such a mount (true); or as the file system does (false).
void answer_fstat_by_path_for_tests(bool by_path);
// The next `reads` reads of a file through the kernel's cache (each of
// read_all's, and so read_file's, but a direct one) stop after `size` bytes,
// as they do through a FUSE mount whose kernel cached the size of an older
// file under the name.
void cut_reads_for_tests(int reads, uint64_t size);
// Reads through a mount whose looks answer by the path as on a FUSE file
// system that takes direct reads (O_DIRECT, from the file's start to the end
// of the file held), without the flag (true); or as the file system does
// (false).
void read_directly_for_tests(bool direct);
// Direct reads fail with EINVAL, as on a FUSE file system that takes
// O_DIRECT on the descriptor and then refuses it at the read (true); or as
// the file system answers them (false).
void refuse_direct_reads_for_tests(bool refuse);
// Every look at a file (a held file's and a name's) tells a new inode
// number, as on a FUSE file system with its attribute cache off that numbers
// its files anew at each answer (true); or as the file system does (false).
void renumber_files_for_tests(bool renumber);
// Every read of the bytes that prove which file stands under a name (the
// writer's read-back of its temporary file, a file held against what its
// name holds) fails with `error` (EIO: a disk that fails); 0: as the file
// system answers.
void fail_read_backs_for_tests(int error);
// The next `times` opens of `path` (open_file, read_file) find nothing
// (Missing, ENOENT) though the file stands, as through a FUSE mount whose
// own rename moves the file meanwhile.
void answer_missing_for_tests(const std::filesystem::path& path, int times);
// open_beneath takes the walk it takes where the kernel has no openat2
// (true), or openat2 again (false).
void use_name_walk_for_tests(bool walk);

// A call before each read of a file through the kernel's cache (those of
// read_all and read_file, but a direct one, and every look at a held file's
// bytes through a mount whose looks answer by the path), with the
// descriptor read: a test that writes the file there has it change between
// two reads, as another program's writer does; empty: none.
void on_read_through_cache_for_tests(std::function<void(int fd)> hook);
// A call in place of the pause a write takes before it looks again at
// another program's temporary file under the fixed name, with the pause's
// length: the test's wait goes on from there; empty: the write sleeps it.
void on_pause_for_another_program_for_tests(std::function<void(std::chrono::milliseconds)> hook);

}  // namespace safe_file
