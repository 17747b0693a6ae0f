#include "random_bytes_refused.h"

#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {
std::atomic<bool> refused{false};
}  // namespace

// Stands in for the C library's in this test program: the kernel's own,
// unless a RandomBytesRefused lives.
extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
    if (refused) {
        errno = 0;
        return 0;
    }
    return ::syscall(SYS_getrandom, buffer, length, flags);
}

namespace zadove::test {

RandomBytesRefused::RandomBytesRefused() { refused = true; }
RandomBytesRefused::~RandomBytesRefused() { refused = false; }

}  // namespace zadove::test
