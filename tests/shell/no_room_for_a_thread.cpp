// Loaded into the program ahead of the C library: from the first thread
// started once the console memory is reserved (the address space holds
// more than 4 GiB), the address-space limit leaves room for no thread's
// stack, so that thread cannot be made for the reason a tight `ulimit -v`
// gives, at the same step on every machine.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The process's address space in bytes (VmSize), 0 when unknown; read
// without allocating.
uint64_t address_space_used() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[4096];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return 0;
    text[got] = '\0';
    const char* line = std::strstr(text, "VmSize:");
    unsigned long long kilobytes = 0;
    if (line == nullptr || std::sscanf(line, "VmSize: %llu", &kilobytes) != 1) return 0;
    return static_cast<uint64_t>(kilobytes) << 10;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                              void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    static bool limited = false;
    if (!limited) {
        const uint64_t used = address_space_used();
        if (used > (uint64_t{4} << 30)) {
            limited = true;
            const rlimit limit{static_cast<rlim_t>(used + (uint64_t{1} << 20)), RLIM_INFINITY};
            ::setrlimit(RLIMIT_AS, &limit);
        }
    }
    return create(thread, attributes, body, argument);
}
