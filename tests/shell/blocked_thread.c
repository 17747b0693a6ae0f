// Preloaded into the program by the tests of a fault on a library's thread
// that blocks every signal, as the Vulkan driver's and GLib's do. At load
// it makes a thread named "Blocked Thread" with every signal blocked:
// around its creation (BLOCKED_THREAD_HOW=around, pthread_sigmask, as the
// driver makes its threads) or by the thread itself as it starts ("inside",
// sigprocmask). The thread waits until the file BLOCKED_THREAD_GATE is
// there, then meets the fault BLOCKED_THREAD_FAULT names: "ill", an illegal
// instruction (ud2, as code made for another processor runs); "trap", a
// breakpoint instruction (int3); "bus", a read of a page of a file mapping
// past the end of the file BLOCKED_THREAD_FILE, made empty (as a memfd cut
// short under a file-size limit); "sent", none: it waits on, for the signal
// the test sends it. Only in the program BLOCKED_THREAD_PROGRAM names,
// which is given the settings and takes them from its environment, so that
// the processes it starts (its crash box) make no such thread, nor those
// that start it.
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

static char how[16], fault[16], gate[4096], file[4096];

static void copy_setting(char* to, size_t size, const char* name) {
    const char* value = getenv(name);
    if (value != NULL && strlen(value) < size) strcpy(to, value);
    unsetenv(name);
}

// Whether this process runs the program BLOCKED_THREAD_PROGRAM names.
static int the_program(void) {
    const char* program = getenv("BLOCKED_THREAD_PROGRAM");
    char wanted[4096], running[4096];
    if (program == NULL || realpath(program, wanted) == NULL) return 0;
    const ssize_t n = readlink("/proc/self/exe", running, sizeof running - 1);
    if (n <= 0) return 0;
    running[n] = '\0';
    return strcmp(wanted, running) == 0;
}

static void sleep_ms(long wait) {
    struct timespec t = {wait / 1000, (wait % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

static void meet_the_fault(void) {
    if (strcmp(fault, "ill") == 0) __asm__ volatile("ud2");
    if (strcmp(fault, "trap") == 0) __asm__ volatile("int3");
    if (strcmp(fault, "bus") == 0) {
        const int fd = open(file, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return;
        volatile const char* page = mmap(NULL, 4096, PROT_READ, MAP_SHARED, fd, 0);
        if (page != MAP_FAILED) (void)page[0];
    }
}

static void* blocked_thread(void* unused) {
    (void)unused;
    if (strcmp(how, "inside") == 0) {
        sigset_t every;
        sigfillset(&every);
        sigprocmask(SIG_SETMASK, &every, NULL);
    }
    while (access(gate, F_OK) != 0) sleep_ms(10);
    meet_the_fault();
    for (;;) sleep_ms(1000);
    return NULL;
}

__attribute__((constructor)) static void start_the_blocked_thread(void) {
    if (!the_program()) return;
    unsetenv("BLOCKED_THREAD_PROGRAM");
    copy_setting(how, sizeof how, "BLOCKED_THREAD_HOW");
    copy_setting(fault, sizeof fault, "BLOCKED_THREAD_FAULT");
    copy_setting(gate, sizeof gate, "BLOCKED_THREAD_GATE");
    copy_setting(file, sizeof file, "BLOCKED_THREAD_FILE");
    if (how[0] == '\0' || gate[0] == '\0') return;
    sigset_t every, before;
    sigfillset(&every);
    if (strcmp(how, "around") == 0) pthread_sigmask(SIG_BLOCK, &every, &before);
    pthread_t thread;
    if (pthread_create(&thread, NULL, blocked_thread, NULL) == 0) {
        pthread_setname_np(thread, "Blocked Thread");
        pthread_detach(thread);
    }
    if (strcmp(how, "around") == 0) pthread_sigmask(SIG_SETMASK, &before, NULL);
}
