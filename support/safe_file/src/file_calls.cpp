/*
 * Hands arguments straight to the kernel or C library and gives back the result with errno as the
 * call left it, so retries and the meaning of a failure rest with the caller. Only the file
 * system's kind and the fresh size are worked on further, into an enum and a bool. Nothing is kept
 * between calls: a descriptor or listing opened here is the caller's to close.
 */
#include "file_calls.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace safe_file {

namespace {

// A file system answered by its own kernel unless its type says a program
// or a server answers it.
FileSystemKind kind_of_type(long type) {
    switch (type) {
        // Kept apart from the network kinds because WholeRead asks for O_DIRECT only where the
        // kind is Fuse.
        case FUSE_SUPER_MAGIC:
            return FileSystemKind::Fuse;
        case NFS_SUPER_MAGIC:
        case SMB_SUPER_MAGIC:
        case CIFS_SUPER_MAGIC:
        case SMB2_SUPER_MAGIC:
        case V9FS_MAGIC:
        case CEPH_SUPER_MAGIC:
        case AFS_SUPER_MAGIC:
        case AFS_FS_MAGIC:
        case CODA_SUPER_MAGIC:
            return FileSystemKind::Network;
        // A type not listed above lands here, so a file system that a program or server answers
        // counts as one only once its number is in the list.
        default:
            return FileSystemKind::LocalDisk;
    }
}

}  // namespace

FileSystemKind file_system_kind(int fd) noexcept {
    struct statfs fs {};
    // A failed look gives Unknown, not LocalDisk, so a caller can tell an unlearnt kind from a
    // local one.
    return ::fstatfs(fd, &fs) == 0 ? kind_of_type(static_cast<long>(fs.f_type)) : FileSystemKind::Unknown;
}

FileSystemKind file_system_kind(const char* path) noexcept {
    struct statfs fs {};
    return ::statfs(path, &fs) == 0 ? kind_of_type(static_cast<long>(fs.f_type)) : FileSystemKind::Unknown;
}

int open_name(const char* name, int flags, mode_t mode) noexcept { return ::open(name, flags, mode); }

int open_in_folder(int folder_fd, const char* name, int flags) noexcept { return ::openat(folder_fd, name, flags); }

int open_resolved_in_folder(int folder_fd, const char* relative, int flags, uint64_t resolve) noexcept {
    // Zeroed so that mode stays 0, which openat2 demands of an open that makes no file.
    open_how how{};
    how.flags = static_cast<uint64_t>(flags);
    how.resolve = resolve;
    return static_cast<int>(::syscall(SYS_openat2, folder_fd, relative, &how, sizeof(how)));
}

int close_file(int fd) noexcept { return ::close(fd); }

int look_at_descriptor(int fd, struct stat& st) noexcept { return ::fstat(fd, &st); }

int look_at_name(const char* name, struct stat& st) noexcept { return ::lstat(name, &st); }

int look_at_name_followed(const char* name, struct stat& st) noexcept { return ::stat(name, &st); }

bool ask_size_afresh(int fd, uint64_t& size) noexcept {
    struct statx now {};
    // The empty path with AT_EMPTY_PATH means the file held itself. The call can succeed without
    // filling in the size, hence the mask's check; on false, `size` is left untouched.
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &now) != 0 ||
        (now.stx_mask & STATX_SIZE) == 0) {
        return false;
    }
    size = now.stx_size;
    return true;
}

int open_flags_of(int fd) noexcept { return ::fcntl(fd, F_GETFL); }

// F_SETFL replaces the changeable flags as a set, so pass the old ones along with the new, as
// WholeRead does with `flags | O_DIRECT`.
int set_open_flags(int fd, int flags) noexcept { return ::fcntl(fd, F_SETFL, flags); }

off_t place_in(int fd) noexcept { return ::lseek(fd, 0, SEEK_CUR); }

off_t move_place_to(int fd, off_t at) noexcept { return ::lseek(fd, at, SEEK_SET); }

ssize_t read_bytes(int fd, void* into, size_t room) noexcept { return ::read(fd, into, room); }

ssize_t read_bytes_at(int fd, void* into, size_t room, off_t at) noexcept { return ::pread(fd, into, room, at); }

ssize_t read_parts_at(int fd, const iovec* parts, int count, off_t at) noexcept {
    return ::preadv(fd, parts, count, at);
}

ssize_t write_bytes(int fd, const void* bytes, size_t length) noexcept { return ::write(fd, bytes, length); }

int set_file_mode(int fd, mode_t mode) noexcept { return ::fchmod(fd, mode); }

int flush_file(int fd) noexcept { return ::fsync(fd); }

int flock_exclusively(int fd) noexcept { return ::flock(fd, LOCK_EX | LOCK_NB); }

int let_go_of_flock(int fd) noexcept { return ::flock(fd, LOCK_UN); }

int lock_by_description(int fd) noexcept {
    // Start and length stay 0, which covers the file to its end however far it grows; l_pid must
    // be 0 for the F_OFD commands.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole);
}

int find_lock_against_description(int fd, struct flock& found) noexcept {
    // The struct carries the question in and the answer out, so what an earlier answer left is
    // cleared first.
    found = {};
    found.l_type = F_WRLCK;
    found.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &found);
}

int remove_name(const char* name) noexcept { return ::unlink(name); }

int move_name(const char* from, const char* to) noexcept { return ::rename(from, to); }

int move_name_unless_taken(const char* from, const char* to) noexcept {
    // The kernel checks `to` and moves in one step, leaving no gap in which another program's file
    // could be replaced.
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int link_file(const char* existing, const char* to) noexcept { return ::link(existing, to); }

int link_file_followed(const char* existing, const char* to) noexcept {
    return ::linkat(AT_FDCWD, existing, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

int link_descriptor(int fd, const char* to) noexcept { return ::linkat(fd, "", AT_FDCWD, to, AT_EMPTY_PATH); }

DIR* open_listing(const char* folder) noexcept { return ::opendir(folder); }

// Null means the end or an error, told apart only by an errno set to 0 beforehand. The entry
// belongs to the listing and may be overwritten by the next call.
const dirent* next_in_listing(DIR* listing) noexcept { return ::readdir(listing); }

int close_listing(DIR* listing) noexcept { return ::closedir(listing); }

}  // namespace safe_file
