#include "safe_file/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <new>
#include <utility>

namespace safe_file {

namespace {

std::string reason_of(ReadStatus status, int error, uint64_t limit) {
    switch (status) {
        case ReadStatus::Ok:
            return {};
        case ReadStatus::NotAFile:
            return "is not a file";
        case ReadStatus::TooLarge:
            return "is larger than " + describe_size(limit);
        case ReadStatus::Missing:
        case ReadStatus::Failed:
            break;
    }
    return error ? std::strerror(error) : "could not be read";
}

}  // namespace

OpenFile::OpenFile(OpenFile&& other) noexcept
    : status(other.status),
      error(other.error),
      size(other.size),
      limit(other.limit),
      id(other.id),
      fd_(std::exchange(other.fd_, -1)) {}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        status = other.status;
        error = other.error;
        size = other.size;
        limit = other.limit;
        id = other.id;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::string OpenFile::reason() const { return reason_of(status, error, limit); }

std::string ReadResult::reason() const { return reason_of(status, error, limit); }

OpenFile open_file(const std::filesystem::path& path, uint64_t limit) {
    OpenFile file;
    file.limit = limit;
    // O_NONBLOCK only for the open: a FIFO opens at once and is then refused
    // by its kind; a regular file ignores the flag for its reads.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.error = errno;
        file.status = (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Failed;
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        file.error = errno;
        file.status = ReadStatus::Failed;
        ::close(fd);
        return file;
    }
    file.id = FileId{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    if (!S_ISREG(st.st_mode)) {
        file.status = ReadStatus::NotAFile;
        ::close(fd);
        return file;
    }
    file.size = static_cast<uint64_t>(st.st_size);
    if (file.size > limit) {
        file.status = ReadStatus::TooLarge;
        ::close(fd);
        return file;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.status = ReadStatus::Ok;
    file.fd_ = fd;
    return file;
}

ReadResult read_file(const std::filesystem::path& path, uint64_t limit) {
    ReadResult result;
    result.limit = limit;
    OpenFile file = open_file(path, limit);
    result.status = file.status;
    result.error = file.error;
    result.size = file.size;
    result.id = file.id;
    if (!file) return result;
    // One byte past the file's size tells a file that grew while it was
    // read; it may grow up to its limit, not past it.
    std::string& bytes = result.bytes;
    const auto grow = [&](uint64_t size) {
        try {
            bytes.resize(static_cast<size_t>(size));
            return true;
        } catch (const std::bad_alloc&) {
            result.status = ReadStatus::Failed;
            result.error = ENOMEM;
            std::string().swap(bytes);
            return false;
        }
    };
    if (!grow(file.size + 1)) return result;
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > limit) break;
            if (!grow(std::min<uint64_t>(limit + 1, uint64_t{done} * 2))) return result;
        }
        const ssize_t n = ::read(file.fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = ReadStatus::Failed;
            result.error = errno;
            result.bytes.clear();
            return result;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    if (done > limit) {
        result.status = ReadStatus::TooLarge;
        result.size = done;
        std::string().swap(result.bytes);
        return result;
    }
    result.bytes.resize(done);
    result.size = done;
    return result;
}

std::string describe_size(uint64_t bytes) {
    constexpr uint64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024;
    const auto whole = [&](uint64_t unit, const char* name) {
        return std::to_string(bytes / unit) + (bytes % unit ? "." + std::to_string(bytes % unit * 10 / unit) : "") +
               " " + name;
    };
    if (bytes >= kGiB) return whole(kGiB, "GiB");
    if (bytes >= kMiB) return whole(kMiB, "MiB");
    if (bytes >= kKiB) return whole(kKiB, "KiB");
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace safe_file
