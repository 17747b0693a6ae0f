// A file system for the tests of a mount that stops answering: a passthrough
// of a folder (as a network or cloud folder is mounted) whose calls of one
// kind on a matching path never answer until the test lets them go, as a
// server that went away leaves them.
//   stuck_fs <folder> <mount point> <control folder> <call> <match>
//            [<after> [<its match>]]
// <call>, the kind held, by the name of its operation: fsync (a file's
// flush), fsyncdir (a folder's), rename (either name), unlink, write (a
// file's write of its bytes), chmod (a change of its mode), create (a new
// file's), read (a file's reads), open (an existing file's open), getattr (a
// look: through this API a lookup of a path is a getattr too, and so is a
// look at an open file, by its descriptor), opendir, readdir, flock, lock
// (record locks) or statfs; or all: the server goes at the first call on a
// matching path, and that call and every one after it, on any path, flush
// and release included, are held (a look at the mount before it, as a
// test's wait for the mount, answers). The lock calls come here only where
// they are held (flock, lock, all): elsewhere the kernel keeps the locks
// itself, as on a mount that takes none.
// <match>: a piece of the path under the mount ("/saves/", ".tmp."); one
// that ends in "$" ends the path ("/saves/x.bin$": the save, not its
// temporary files).
// <after>: a kind of call whose first call on a path that <its match>
// (else <match>) names arms the holding, itself answered: until then every
// call answers. A kind the program also makes at its start (the looks at
// its save, the open of a file it reads) is so held only later, as
// "getattr /saves/x.bin write" holds the first look at the save's files
// once its bytes were written; with all, the server goes right after that
// call, whatever the path of the next.
// A call held makes <control folder>/held, which names it (one a line), and
// waits until <control folder>/release is made, or until this program is
// asked to end (SIGTERM, SIGINT, SIGHUP), which lets every held call go
// before it unmounts: no test leaves a process stuck in the kernel. Once
// released, no call is held again.
// It runs in the foreground, its calls on threads of their own, as many as
// are held, so that every other call answers while some are held. It takes
// no writeback cache: each write goes to it, as to a server, with the
// file's lock held.
// Where libfuse takes a bound on its threads (3.12 on), the loop is given
// one above any number of calls a test holds.
#if __has_include(<libfuse_config.h>)
#define FUSE_USE_VERSION 312
#else
#define FUSE_USE_VERSION 31
#endif
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <fuse_lowlevel.h>
#include <limits.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static int source_fd = -1;
static const char* control = NULL;
static const char* held_call = NULL;
static const char* held_match = NULL;
static const char* arming_call = NULL;
static const char* arming_match = NULL;
static bool holds_all = false;
static atomic_bool armed = true;
// Once a call of "all" is held: the server is gone for every path.
static atomic_bool gone = false;
static volatile sig_atomic_t releasing = 0;
static struct fuse* fs = NULL;

// The path under the source folder, for the *at calls: "." for the root.
static const char* under(const char* path) { return path[1] == '\0' ? "." : path + 1; }

static int answer(int result) { return result < 0 ? -errno : result; }

static void in_control(const char* name, char* into, size_t size) { snprintf(into, size, "%s/%s", control, name); }

static bool released(void) {
    if (releasing) return true;
    char release[PATH_MAX];
    in_control("release", release, sizeof release);
    return access(release, F_OK) == 0;
}

// Whether the path holds the piece; one that ends in "$" ends the path.
static bool holds_piece(const char* path, const char* piece) {
    const size_t length = strlen(piece);
    if (length == 0 || piece[length - 1] != '$') return strstr(path, piece) != NULL;
    const size_t path_length = strlen(path);
    return path_length >= length - 1 && memcmp(path + path_length - (length - 1), piece, length - 1) == 0;
}

static bool matching(const char* piece, const char* path, const char* other) {
    return holds_piece(path, piece) || (other != NULL && holds_piece(other, piece));
}

// Whether the call is one to hold now. The arming call itself answers.
static bool to_hold(const char* call, const char* path, const char* other) {
    if (!atomic_load(&armed)) {
        if (strcmp(call, arming_call) == 0 && matching(arming_match, path, other)) {
            if (holds_all) atomic_store(&gone, true);
            atomic_store(&armed, true);
        }
        return false;
    }
    if (holds_all) {
        if (!atomic_load(&gone)) {
            if (!matching(held_match, path, other)) return false;
            atomic_store(&gone, true);
        }
        return !released();
    }
    return strcmp(call, held_call) == 0 && matching(held_match, path, other) && !released();
}

// Holds the calling thread while the call is one to hold, until the test
// releases it or this program ends.
static void hold_if_asked(const char* call, const char* path, const char* other) {
    if (!to_hold(call, path, other)) return;
    char held[PATH_MAX];
    in_control("held", held, sizeof held);
    FILE* said = fopen(held, "a");
    if (said != NULL) {
        fprintf(said, "%s %s%s%s\n", call, path, other != NULL ? " " : "", other != NULL ? other : "");
        fclose(said);
    }
    const struct timespec tick = {0, 10 * 1000 * 1000};
    while (!released()) nanosleep(&tick, NULL);
}

static int do_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
    hold_if_asked("getattr", path, NULL);
    if (fi != NULL) return answer(fstat((int)fi->fh, st));
    return answer(fstatat(source_fd, under(path), st, AT_SYMLINK_NOFOLLOW));
}

static int do_readlink(const char* path, char* buf, size_t size) {
    hold_if_asked("readlink", path, NULL);
    const ssize_t n = readlinkat(source_fd, under(path), buf, size - 1);
    if (n < 0) return -errno;
    buf[n] = '\0';
    return 0;
}

static int do_mkdir(const char* path, mode_t mode) {
    hold_if_asked("mkdir", path, NULL);
    return answer(mkdirat(source_fd, under(path), mode));
}

static int do_unlink(const char* path) {
    hold_if_asked("unlink", path, NULL);
    return answer(unlinkat(source_fd, under(path), 0));
}

static int do_rmdir(const char* path) {
    hold_if_asked("rmdir", path, NULL);
    return answer(unlinkat(source_fd, under(path), AT_REMOVEDIR));
}

static int do_symlink(const char* target, const char* path) {
    hold_if_asked("symlink", path, NULL);
    return answer(symlinkat(target, source_fd, under(path)));
}

static int do_rename(const char* from, const char* to, unsigned int flags) {
    hold_if_asked("rename", from, to);
    return answer(renameat2(source_fd, under(from), source_fd, under(to), flags));
}

static int do_link(const char* from, const char* to) {
    hold_if_asked("link", from, to);
    return answer(linkat(source_fd, under(from), source_fd, under(to), 0));
}

static int do_chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
    hold_if_asked("chmod", path, NULL);
    if (fi != NULL) return answer(fchmod((int)fi->fh, mode));
    return answer(fchmodat(source_fd, under(path), mode, 0));
}

static int do_chown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi) {
    hold_if_asked("chown", path, NULL);
    if (fi != NULL) return answer(fchown((int)fi->fh, uid, gid));
    return answer(fchownat(source_fd, under(path), uid, gid, AT_SYMLINK_NOFOLLOW));
}

static int do_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
    hold_if_asked("truncate", path, NULL);
    if (fi != NULL) return answer(ftruncate((int)fi->fh, size));
    const int fd = openat(source_fd, under(path), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return -errno;
    const int result = answer(ftruncate(fd, size));
    close(fd);
    return result;
}

static int do_utimens(const char* path, const struct timespec times[2], struct fuse_file_info* fi) {
    hold_if_asked("utimens", path, NULL);
    if (fi != NULL) return answer(futimens((int)fi->fh, times));
    return answer(utimensat(source_fd, under(path), times, AT_SYMLINK_NOFOLLOW));
}

// The folder's own file takes no direct I/O; the kernel's page cache is
// what the mount's users see either way.
static int open_flags(int flags) { return (flags & ~O_DIRECT) | O_CLOEXEC; }

static int do_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
    hold_if_asked("create", path, NULL);
    const int fd = openat(source_fd, under(path), open_flags(fi->flags) | O_CREAT, mode);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int do_open(const char* path, struct fuse_file_info* fi) {
    hold_if_asked("open", path, NULL);
    const int fd = openat(source_fd, under(path), open_flags(fi->flags));
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int do_read(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
    hold_if_asked("read", path, NULL);
    return answer((int)pread((int)fi->fh, buf, size, offset));
}

static int do_write(const char* path, const char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
    hold_if_asked("write", path, NULL);
    return answer((int)pwrite((int)fi->fh, buf, size, offset));
}

static int do_statfs(const char* path, struct statvfs* st) {
    hold_if_asked("statfs", path, NULL);
    return answer(fstatvfs(source_fd, st));
}

// A close of a descriptor of the file: nothing of the folder's to flush.
static int do_flush(const char* path, struct fuse_file_info* fi) {
    (void)fi;
    hold_if_asked("flush", path, NULL);
    return 0;
}

static int do_release(const char* path, struct fuse_file_info* fi) {
    hold_if_asked("release", path, NULL);
    close((int)fi->fh);
    return 0;
}

static int do_fsync(const char* path, int datasync, struct fuse_file_info* fi) {
    hold_if_asked("fsync", path, NULL);
    return answer(datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh));
}

// No attributes beyond the mode: the kernel, told so once, asks no more.
static int do_getxattr(const char* path, const char* name, char* value, size_t size) {
    (void)name;
    (void)value;
    (void)size;
    hold_if_asked("getxattr", path, NULL);
    return -ENOSYS;
}

static int do_opendir(const char* path, struct fuse_file_info* fi) {
    hold_if_asked("opendir", path, NULL);
    const int fd = openat(source_fd, under(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -errno;
    DIR* dir = fdopendir(fd);
    if (dir == NULL) {
        const int error = errno;
        close(fd);
        return -error;
    }
    fi->fh = (uint64_t)(uintptr_t)dir;
    return 0;
}

static int do_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
                      enum fuse_readdir_flags flags) {
    (void)offset;
    (void)flags;
    hold_if_asked("readdir", path, NULL);
    DIR* dir = (DIR*)(uintptr_t)fi->fh;
    rewinddir(dir);
    for (struct dirent* entry = readdir(dir); entry != NULL; entry = readdir(dir)) {
        struct stat st;
        memset(&st, 0, sizeof st);
        st.st_ino = entry->d_ino;
        st.st_mode = (mode_t)DTTOIF(entry->d_type);
        if (fill(buf, entry->d_name, &st, 0, 0) != 0) break;
    }
    return 0;
}

static int do_releasedir(const char* path, struct fuse_file_info* fi) {
    hold_if_asked("releasedir", path, NULL);
    closedir((DIR*)(uintptr_t)fi->fh);
    return 0;
}

static int do_fsyncdir(const char* path, int datasync, struct fuse_file_info* fi) {
    hold_if_asked("fsyncdir", path, NULL);
    const int fd = dirfd((DIR*)(uintptr_t)fi->fh);
    return answer(datasync ? fdatasync(fd) : fsync(fd));
}

// A whole-file lock of the caller's open file: the folder's own file of it
// takes it, so two opens meet as on a local disk.
static int do_flock(const char* path, struct fuse_file_info* fi, int op) {
    hold_if_asked("flock", path, NULL);
    return answer(flock((int)fi->fh, op));
}

// A record lock of the caller's open file, as the open file's own lock of
// the folder's file (each open here is a file of its own).
static int do_lock(const char* path, struct fuse_file_info* fi, int cmd, struct flock* lock) {
    hold_if_asked("lock", path, NULL);
    const int own = cmd == F_GETLK ? F_OFD_GETLK : cmd == F_SETLKW ? F_OFD_SETLKW : F_OFD_SETLK;
    lock->l_pid = 0;
    return answer(fcntl((int)fi->fh, own, lock));
}

static void* do_init(struct fuse_conn_info* conn, struct fuse_config* config) {
    (void)conn;
    // Every call comes with the file's path, as held calls are matched by it.
    config->nullpath_ok = 0;
    config->use_ino = 1;
    return NULL;
}

static struct fuse_operations operations = {
    .getattr = do_getattr,
    .readlink = do_readlink,
    .mkdir = do_mkdir,
    .unlink = do_unlink,
    .rmdir = do_rmdir,
    .symlink = do_symlink,
    .rename = do_rename,
    .link = do_link,
    .chmod = do_chmod,
    .chown = do_chown,
    .truncate = do_truncate,
    .open = do_open,
    .read = do_read,
    .write = do_write,
    .statfs = do_statfs,
    .flush = do_flush,
    .release = do_release,
    .fsync = do_fsync,
    .getxattr = do_getxattr,
    .opendir = do_opendir,
    .readdir = do_readdir,
    .releasedir = do_releasedir,
    .fsyncdir = do_fsyncdir,
    .init = do_init,
    .create = do_create,
    .utimens = do_utimens,
};

// An end asked for: the held calls go first, then the loop ends and the
// folder is unmounted.
static void on_end(int signal) {
    (void)signal;
    releasing = 1;
    if (fs != NULL) fuse_session_exit(fuse_get_session(fs));
}

static int loop(void) {
#if FUSE_USE_VERSION >= 312
    struct fuse_loop_config* config = fuse_loop_cfg_create();
    if (config == NULL) return 1;
    fuse_loop_cfg_set_max_threads(config, 1000);
    const int looped = fuse_loop_mt(fs, config);
    fuse_loop_cfg_destroy(config);
    return looped;
#else
    return fuse_loop_mt(fs, 0);
#endif
}

int main(int argc, char** argv) {
    if (argc < 6 || argc > 8) {
        fprintf(stderr, "usage: %s <folder> <mount point> <control folder> <call> <match> [<after> [<its match>]]\n",
                argv[0]);
        return 2;
    }
    source_fd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (source_fd < 0) {
        perror(argv[1]);
        return 1;
    }
    control = argv[3];
    held_call = argv[4];
    held_match = argv[5];
    holds_all = strcmp(held_call, "all") == 0;
    if (argc >= 7) {
        arming_call = argv[6];
        arming_match = argc == 8 ? argv[7] : held_match;
        atomic_store(&armed, false);
    }
    if (holds_all || strcmp(held_call, "flock") == 0) operations.flock = do_flock;
    if (holds_all || strcmp(held_call, "lock") == 0) operations.lock = do_lock;
    char* fuse_argv[] = {argv[0], "-o", "default_permissions,allow_other", NULL};
    struct fuse_args args = FUSE_ARGS_INIT(3, fuse_argv);
    // allow_other needs root or user_allow_other; without it only the test's
    // user reaches the folder, which is all a test needs.
    if (getuid() != 0) args.argc = 1;
    fs = fuse_new(&args, &operations, sizeof operations, NULL);
    if (fs == NULL) return 1;
    if (fuse_mount(fs, argv[2]) != 0) {
        fuse_destroy(fs);
        return 1;
    }
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_end;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, NULL);
    sigaction(SIGINT, &action, NULL);
    sigaction(SIGHUP, &action, NULL);
    const int looped = loop();
    fuse_unmount(fs);
    fuse_destroy(fs);
    return looped == 0 ? 0 : 1;
}
