// The system calls safe_file makes on the player's files and folders, each
// made here and nowhere else: the rest of safe_file says what a write, a read
// or a set-aside does, in the order of its steps, and this is what reaches
// the kernel. Here a file system's kind is learnt; a test's stand-in for the
// system's answer to every call of a kind, and a mark on a call that the end
// must know of, belong here too.
// Each is the one call: its result and errno as the call leaves them, and
// EINTR left to the caller, which makes the call again where it reads or
// writes. Every one of them is safe in a signal's handler (the end's removal
// runs in one), allocating nothing and taking no lock, but for the folder's
// listing, which the end does not make.
#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstdint>

#include "safe_file/file_system_kind.h"

struct flock;
struct stat;

namespace safe_file {

// Opens.

// open(2) of `name`, `mode` for a file the open makes.
int open_name(const char* name, int flags, mode_t mode = 0) noexcept;
// openat(2) of `name` in the folder `folder_fd` holds.
int open_in_folder(int folder_fd, const char* name, int flags) noexcept;
// openat2(2) of `relative` in the folder `folder_fd` holds, resolved by
// `resolve` (RESOLVE_*): the descriptor, or -1 with errno (ENOSYS: the
// kernel has no openat2).
int open_resolved_in_folder(int folder_fd, const char* relative, int flags, uint64_t resolve) noexcept;
int close_file(int fd) noexcept;

// Looks.

// fstat(2) of the file `fd` holds.
int look_at_descriptor(int fd, struct stat& st) noexcept;
// lstat(2): the name itself, a link under it being a link.
int look_at_name(const char* name, struct stat& st) noexcept;
// stat(2): what the name leads to, links followed.
int look_at_name_followed(const char* name, struct stat& st) noexcept;
// The size of the file `fd` holds, asked of the file system afresh (statx(2)
// with AT_STATX_FORCE_SYNC), which also hands the kernel that size for the
// next read: false where it tells none.
bool ask_size_afresh(int fd, uint64_t& size) noexcept;

// The open file description.

// Its status flags (fcntl(2) F_GETFL), or -1; and set (F_SETFL).
int open_flags_of(int fd) noexcept;
int set_open_flags(int fd, int flags) noexcept;
// Where its reads stand (lseek(2) SEEK_CUR), or -1; and moved to `at`
// (SEEK_SET).
off_t place_in(int fd) noexcept;
off_t move_place_to(int fd, off_t at) noexcept;

// Reads and writes.

// read(2) from where the descriptor stands.
ssize_t read_bytes(int fd, void* into, size_t room) noexcept;
// pread(2) and preadv(2) at `at`, the descriptor's place left as it is.
ssize_t read_bytes_at(int fd, void* into, size_t room, off_t at) noexcept;
ssize_t read_parts_at(int fd, const iovec* parts, int count, off_t at) noexcept;
// write(2) at where the descriptor stands.
ssize_t write_bytes(int fd, const void* bytes, size_t length) noexcept;
// fchmod(2).
int set_file_mode(int fd, mode_t mode) noexcept;
// fsync(2): the file's data and size on disk.
int flush_file(int fd) noexcept;

// Locks.

// flock(2) LOCK_EX | LOCK_NB, and LOCK_UN.
int flock_exclusively(int fd) noexcept;
int let_go_of_flock(int fd) noexcept;
// A write lock over the whole file held by the open file description
// (fcntl(2) F_OFD_SETLK): EACCES or EAGAIN where another holds one.
int lock_by_description(int fd) noexcept;
// The lock, if any, that would keep the description from a write lock over
// the whole file (F_OFD_GETLK): `found.l_type` F_UNLCK where there is none.
int find_lock_against_description(int fd, struct flock& found) noexcept;

// Names.

// unlink(2).
int remove_name(const char* name) noexcept;
// rename(2): whatever stands under `to` is replaced.
int move_name(const char* from, const char* to) noexcept;
// renameat2(2) RENAME_NOREPLACE: EEXIST where something stands under `to`,
// EINVAL or ENOSYS where the file system has no such rename.
int move_name_unless_taken(const char* from, const char* to) noexcept;
// link(2): `existing` also under `to`.
int link_file(const char* existing, const char* to) noexcept;
// linkat(2) of what `existing` leads to, links followed (AT_SYMLINK_FOLLOW):
// of a descriptor's name under /proc/self/fd, which any user may link.
int link_file_followed(const char* existing, const char* to) noexcept;
// linkat(2) of the file `fd` holds (AT_EMPTY_PATH), which needs a privilege
// most users lack.
int link_descriptor(int fd, const char* to) noexcept;

// A folder's listing (opendir(3), readdir(3), closedir(3)); the one call
// here that allocates (the listing's stream).
DIR* open_listing(const char* folder) noexcept;
const dirent* next_in_listing(DIR* listing) noexcept;
int close_listing(DIR* listing) noexcept;

}  // namespace safe_file
