#include "random_bytes_refused.h"

#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "safe_file/safe_file.h"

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

std::string reasonOfAWriteWithoutRandomBytes(const std::filesystem::path& path) {
    int error = 0;
    {
        RandomBytesRefused refusal;
        errno = 0;
        if (!safe_file::write(path, std::string_view("probe"))) error = errno;
    }
    std::filesystem::remove(path);
    std::filesystem::remove(safe_file::with_suffix(path, ".bak"));
    return safe_file::why_write_failed(error);
}

}  // namespace zadove::test
