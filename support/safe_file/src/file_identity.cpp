#include "file_identity.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <atomic>

#include "safe_file/read_file.h"
#include "safe_file/test_seams.h"

namespace safe_file {

namespace {

// Whether looks at a file answer by its path, as a test has it.
std::atomic<bool> fstat_by_path{false};

}  // namespace

void answer_fstat_by_path_for_tests(bool by_path) { fstat_by_path = by_path; }

bool answers_by_path(int fd) {
    if (fstat_by_path) return true;
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && fs.f_type == FUSE_SUPER_MAGIC;
}

bool is_one_file(int fd, const struct stat& held, const struct stat& named) {
    if (answers_by_path(fd)) return (held.st_mode & S_IFMT) == (named.st_mode & S_IFMT);
    return FileId::of(held) == FileId::of(named);
}

bool stands_at(int fd, const char* name, bool follow) {
    struct stat held {
    }, named{};
    if (fd < 0 || ::fstat(fd, &held) != 0) return false;
    if ((follow ? ::stat(name, &named) : ::lstat(name, &named)) != 0) return false;
    return is_one_file(fd, held, named);
}

bool HeldFile::is_at(const std::filesystem::path& path, Links links) const {
    return stands_at(fd_, path.c_str(), links == Links::Follow);
}

}  // namespace safe_file
