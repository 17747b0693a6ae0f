// Preloaded into the writers of the tests of a folder whose flock is made of
// record locks, as NFS makes it: every flock is a whole-file record lock of
// the process (fcntl's F_SETLK, F_SETLKW), which the close of any descriptor
// of the file lets go, and an exclusive one is taken only on a descriptor
// open for writing (EBADF on any other).
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int flock(int fd, int operation) {
    struct flock lock = {0};
    lock.l_whence = SEEK_SET;
    switch (operation & ~LOCK_NB) {
        case LOCK_SH:
            lock.l_type = F_RDLCK;
            break;
        case LOCK_EX:
            lock.l_type = F_WRLCK;
            break;
        case LOCK_UN:
            lock.l_type = F_UNLCK;
            break;
        default:
            errno = EINVAL;
            return -1;
    }
    if (fcntl(fd, (operation & LOCK_NB) != 0 ? F_SETLK : F_SETLKW, &lock) == 0) return 0;
    if (errno == EACCES || errno == EAGAIN) errno = EWOULDBLOCK;
    return -1;
}
