#include "didurarizod/connections.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace didurarizod {
namespace {

// Where /proc cannot be read: this many descriptors are tried.
constexpr int kFallbackDescriptors = 4096;

// A descriptor's number from a name of /proc/self/fd; -1: none.
int descriptor_of(const char* name) {
    int fd = 0;
    if (*name == '\0') return -1;
    for (; *name != '\0'; name++) {
        if (*name < '0' || *name > '9') return -1;
        fd = fd * 10 + (*name - '0');
    }
    return fd;
}

// A shutdown of a descriptor that is no socket fails (ENOTSOCK) before it
// reaches the file's own code: a mount's file is asked nothing.
void shut_down(int fd) { ::shutdown(fd, SHUT_RDWR); }

// Calls `each` with every descriptor the process has open, errno as it was
// after.
template <class Each>
void for_each_descriptor(Each each) {
    const int error = errno;
    // file-open: the process's own list of descriptors, nothing of the user's
    const int dir = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        for (int fd = 0; fd < kFallbackDescriptors; fd++) each(fd);
        errno = error;
        return;
    }
    alignas(dirent64) char entries[4096];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, dir, entries, sizeof entries);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            const int fd = descriptor_of(entry->d_name);
            if (fd >= 0 && fd != dir) each(fd);
            at += entry->d_reclen;
        }
    }
    ::close(dir);
    errno = error;
}

// The socket's inode (its own file system's, unique while it is open); 0
// for a descriptor that is no socket, whose question fails before it
// reaches the file's own code, as a shutdown's does.
ino_t socket_inode(int fd) {
    int type = 0;
    socklen_t size = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0) return 0;
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}

// The sockets the process came with (note_inherited_connections), by inode:
// a number may be closed and taken again by a socket of its own.
constexpr int kMostInherited = 256;
ino_t inherited[kMostInherited];
int inherited_count = 0;
// More came than could be noted: none is known to be the process's own.
bool inherited_unknown = false;

bool inherited_socket(ino_t inode) {
    for (int i = 0; i < inherited_count; i++) {
        if (inherited[i] == inode) return true;
    }
    return false;
}

}  // namespace

namespace {

struct Noted {
    std::atomic<int> fd{-1};
    std::atomic<pid_t> by{0};
};
Noted noted[8];

}  // namespace

void note_connection(int fd) noexcept {
    for (Noted& slot : noted) {
        int free = -1;
        if (slot.fd.load() == fd && slot.by.load() == ::getpid()) return;
        if (!slot.fd.compare_exchange_strong(free, fd)) continue;
        slot.by.store(::getpid());
        return;
    }
}

void shut_down_noted_connections() noexcept {
    const int error = errno;
    const pid_t self = ::getpid();
    for (Noted& slot : noted) {
        const int fd = slot.fd.load();
        if (fd >= 0 && slot.by.load() == self) shut_down(fd);
    }
    errno = error;
}

void note_inherited_connections() noexcept {
    inherited_count = 0;
    inherited_unknown = false;
    for_each_descriptor([](int fd) {
        const ino_t inode = socket_inode(fd);
        if (inode == 0) return;
        if (inherited_count == kMostInherited) {
            inherited_unknown = true;
            return;
        }
        inherited[inherited_count++] = inode;
    });
}

void shut_down_own_connections() noexcept {
    if (inherited_unknown) return;
    for_each_descriptor([](int fd) {
        const ino_t inode = socket_inode(fd);
        if (inode != 0 && !inherited_socket(inode)) shut_down(fd);
    });
}

}  // namespace didurarizod
