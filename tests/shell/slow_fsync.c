// Preloaded into the program by the slow-disk tests: every fsync of a file
// whose path holds SLOW_FSYNC_MATCH takes SLOW_FSYNC_MS longer, as on a USB
// stick or a network folder, or waits until the file SLOW_FSYNC_GATE is
// there (a disk that answers when the test says so), or fails with the
// errno SLOW_FSYNC_ERRNO (a disk that gives up); every other one is the C
// library's.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static void sleep_ms(long wait) {
    struct timespec t = {wait / 1000, (wait % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

int fsync(int fd) {
    static int (*real)(int) = NULL;
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    const char* match = getenv("SLOW_FSYNC_MATCH");
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (match != NULL && n > 0) {
        target[n] = '\0';
        if (strstr(target, match) != NULL) {
            const char* ms = getenv("SLOW_FSYNC_MS");
            const char* gate = getenv("SLOW_FSYNC_GATE");
            const char* fail = getenv("SLOW_FSYNC_ERRNO");
            if (ms != NULL) sleep_ms(atol(ms));
            while (gate != NULL && access(gate, F_OK) != 0) sleep_ms(10);
            if (fail != NULL) {
                errno = atoi(fail);
                return -1;
            }
        }
    }
    return real(fd);
}
