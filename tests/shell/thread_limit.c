// Preloaded into the program by the thread-limit test: a thread limit, as RLIMIT_NPROC sets one.
// Once the process runs THREAD_LIMIT threads, pthread_create fails with
// EAGAIN, as the C library's own does at the limit; every other call is the
// C library's.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// The threads of the process (Threads: in its status), -1 when unknown;
// read without allocating.
static long threads_running(void) {
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[4096];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return -1;
    text[got] = '\0';
    const char* line = strstr(text, "\nThreads:");
    return line != NULL ? atol(line + 9) : -1;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*), void* argument) {
    static int (*create)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) = NULL;
    if (create == NULL)
        create =
            (int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))dlsym(RTLD_NEXT, "pthread_create");
    const char* limit = getenv("THREAD_LIMIT");
    if (limit != NULL && threads_running() >= atol(limit)) return EAGAIN;
    return create(thread, attributes, body, argument);
}
