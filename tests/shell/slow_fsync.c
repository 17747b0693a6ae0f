// Preloaded into the program by the tests of a slow or failing disk: every
// fsync of a file whose path holds SLOW_FSYNC_MATCH (of a folder alone with
// SLOW_FSYNC_FOLDERS set: the flush after a rename), or made on a thread
// named SLOW_FSYNC_THREAD, takes SLOW_FSYNC_MS longer, as on a USB stick or
// a network folder, or waits until the file SLOW_FSYNC_GATE is there (a
// disk that answers when the test says so), and then, with SLOW_FSYNC_ERRNO
// set, fails with that error (5: EIO, a disk that fails) instead of
// flushing, or, with SLOW_FSYNC_ERRNO_FROM naming a file, with the error
// that file holds as it is read then (28: ENOSPC, a full disk; none while
// the file is missing: the room freed); every other one is the C library's. With FLOCK_ERRNO set, every
// flock of a file whose path holds SLOW_FSYNC_MATCH fails with that error
// (37: ENOLCK, a network folder whose lock manager is away; 95: EOPNOTSUPP;
// 38: ENOSYS), or with 0 locks nothing (as where each machine's locks are
// its own): a file system without locks, or whose locks do not meet.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// Whether the file `fd` is one whose path holds SLOW_FSYNC_MATCH.
static int path_matches(int fd) {
    const char* match = getenv("SLOW_FSYNC_MATCH");
    if (match == NULL) return 0;
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return 0;
    target[n] = '\0';
    return strstr(target, match) != NULL;
}

// Whether this fsync is one the test slows or fails; with
// SLOW_FSYNC_FOLDERS set, only a folder's (the flush that follows a rename).
static int matches(int fd) {
    struct stat st;
    if (getenv("SLOW_FSYNC_FOLDERS") != NULL && (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode))) return 0;
    const char* thread = getenv("SLOW_FSYNC_THREAD");
    if (thread != NULL) {
        char name[32] = "";
        if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && strcmp(name, thread) == 0) return 1;
    }
    return path_matches(fd);
}

// The error SLOW_FSYNC_ERRNO_FROM's file holds now; 0 where there is none.
static int errno_from_file(void) {
    const char* from = getenv("SLOW_FSYNC_ERRNO_FROM");
    if (from == NULL) return 0;
    FILE* file = fopen(from, "r");
    if (file == NULL) return 0;
    int error = 0;
    if (fscanf(file, "%d", &error) != 1) error = 0;
    fclose(file);
    return error;
}

static void sleep_ms(long wait) {
    struct timespec t = {wait / 1000, (wait % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

int fsync(int fd) {
    static int (*real)(int) = NULL;
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (matches(fd)) {
        const char* ms = getenv("SLOW_FSYNC_MS");
        const char* gate = getenv("SLOW_FSYNC_GATE");
        const char* error = getenv("SLOW_FSYNC_ERRNO");
        if (ms != NULL) sleep_ms(atol(ms));
        while (gate != NULL && access(gate, F_OK) != 0) sleep_ms(10);
        if (error != NULL) {
            errno = atoi(error);
            return -1;
        }
        const int from_file = errno_from_file();
        if (from_file != 0) {
            errno = from_file;
            return -1;
        }
    }
    return real(fd);
}

int flock(int fd, int operation) {
    static int (*real)(int, int) = NULL;
    if (real == NULL) real = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
    const char* error = getenv("FLOCK_ERRNO");
    if (error != NULL && path_matches(fd)) {
        if (atoi(error) == 0) return 0;
        errno = atoi(error);
        return -1;
    }
    return real(fd, operation);
}
