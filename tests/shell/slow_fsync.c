// Preloaded into the program by the slow-disk test: every fsync of a file
// whose path holds SLOW_FSYNC_MATCH takes SLOW_FSYNC_MS longer, as on a USB
// stick or a network folder; every other one is the C library's.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int fsync(int fd) {
    static int (*real)(int) = NULL;
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    const char* match = getenv("SLOW_FSYNC_MATCH");
    const char* ms = getenv("SLOW_FSYNC_MS");
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (match != NULL && ms != NULL && n > 0) {
        target[n] = '\0';
        if (strstr(target, match) != NULL) {
            const long wait = atol(ms);
            struct timespec t = {wait / 1000, (wait % 1000) * 1000000L};
            while (nanosleep(&t, &t) != 0) {
            }
        }
    }
    return real(fd);
}
