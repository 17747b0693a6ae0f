#include "safe_file/read_file.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/uio.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "file_calls.h"
#include "file_identity.h"
#include "safe_file/test_seams.h"

namespace safe_file {

namespace {

// Reads a test cuts short, as a mount's kernel cuts them at an older file's
// size: how many more, and where.
std::atomic<int> cut_reads_left{0};
std::atomic<uint64_t> cut_reads_at{0};

// Opens a test answers with ENOENT, as a mount does while its rename moves
// the file: of which file, and how many more.
struct MissingForTests {
    std::mutex mutex;
    std::filesystem::path path;
    int times = 0;
};

MissingForTests& missing_for_tests() {
    static MissingForTests missing;
    return missing;
}

// Takes one of the cut reads a test asked for: false where none is left.
bool take_cut_read() {
    for (int left = cut_reads_left.load(); left > 0;) {
        if (cut_reads_left.compare_exchange_weak(left, left - 1)) return true;
    }
    return false;
}

// Takes one of the opens a test answers with ENOENT, where it asked for
// `path`'s: false where none is left.
bool take_missing_answer(const std::filesystem::path& path) {
    MissingForTests& missing = missing_for_tests();
    std::lock_guard lock(missing.mutex);
    if (missing.times <= 0 || path != missing.path) return false;
    missing.times--;
    return true;
}

// open(2) of a file to be read, or what a test's mount answers.
int open_to_read(const std::filesystem::path& path, int flags) {
    if (take_missing_answer(path)) {
        errno = ENOENT;
        return -1;
    }
    return open_name(path.c_str(), flags);
}

// The test's call before each read through the cache: made before main, as
// a look at a held file from a signal's handler reads through here too.
std::function<void(int)> read_hook;

}  // namespace

// Where the kernel cached the size of an older file under the name, a read
// stops there, and one from there finds the end of the file (a cut read of
// the test's is over).
ssize_t read_through_cache(int fd, void* into, size_t room) {
    if (read_hook) read_hook(fd);
    if (cut_reads_left.load() > 0) {
        const off_t at = place_in(fd);
        const uint64_t cut = cut_reads_at.load();
        if (at >= 0 && static_cast<uint64_t>(at) >= cut) {
            if (take_cut_read()) return 0;
        } else if (at >= 0) {
            room = static_cast<size_t>(std::min<uint64_t>(room, cut - static_cast<uint64_t>(at)));
        }
    }
    return read_bytes(fd, into, room);
}

namespace {

// Set once openat2 was found missing, or by a test.
std::atomic<bool> kernel_lacks_openat2{false};
std::atomic<bool> name_walk_forced{false};

// The names of `relative` in order, "." and empty ones left out; false for
// an absolute path or one with "..", which no file inside a folder needs.
bool names_of(const std::filesystem::path& relative, std::vector<std::string>& names) {
    if (relative.empty() || relative.is_absolute()) return false;
    for (const std::filesystem::path& part : relative) {
        const std::string& name = part.native();
        if (name.empty() || name == ".") continue;
        if (name == "..") return false;
        names.push_back(name);
    }
    return true;
}

// One name at a time beneath `dir_fd`, no link followed: what the kernel's
// RESOLVE_BENEATH gives, only stricter (a link inside the folder is refused
// too). Every step is checked on the descriptor it opened.
int walk_beneath(int dir_fd, const std::vector<std::string>& names, int flags) {
    if (names.empty()) return open_in_folder(dir_fd, ".", flags);
    int at = dir_fd;
    const auto step_failed = [&](int error) {
        if (at != dir_fd) close_file(at);
        errno = error;
        return -1;
    };
    for (size_t i = 0; i + 1 < names.size(); i++) {
        const int next = open_in_folder(at, names[i].c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return step_failed(errno);
        struct stat st {};
        const int error = look_at_descriptor(next, st) != 0 ? errno
                          : S_ISLNK(st.st_mode)             ? ELOOP
                          : S_ISDIR(st.st_mode)             ? 0
                                                            : ENOTDIR;
        if (at != dir_fd) close_file(at);
        at = next;
        if (error != 0) return step_failed(error);
    }
    const int fd = open_in_folder(at, names.back().c_str(), flags | O_NOFOLLOW);
    if (fd < 0) return step_failed(errno);
    if (at != dir_fd) close_file(at);
    // O_PATH with O_NOFOLLOW opens a link itself instead of refusing it.
    struct stat st {};
    if ((flags & O_PATH) != 0 && look_at_descriptor(fd, st) == 0 && S_ISLNK(st.st_mode)) {
        close_file(fd);
        errno = ELOOP;
        return -1;
    }
    return fd;
}

// The kind and the limit, checked on the open descriptor, which `file` then
// holds. A file refused for its kind or its size is held too, so that it can
// be told from another when it is set aside.
void check_open(int fd, OpenFile& file) {
    file.held = HeldFile(fd);
    struct stat st {};
    if (look_at_descriptor(fd, st) != 0) {
        file.mark_failed(errno);
        file.held = HeldFile();
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        file.status = ReadStatus::NotAFile;
        return;
    }
    file.size = static_cast<uint64_t>(st.st_size);
    file.status = file.size > file.limit ? ReadStatus::TooLarge : ReadStatus::Ok;
    if (file.status != ReadStatus::Ok) return;
    const int flags = open_flags_of(fd);
    if (flags >= 0) set_open_flags(fd, flags & ~O_NONBLOCK);
}

void open_failed(OpenFile& file, int error) {
    file.error = error;
    file.status = (error == ENOENT || error == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Failed;
}

int64_t nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

FileId FileId::of(const struct stat& st) {
    return FileId{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

FileVersion FileVersion::of(const struct stat& st) {
    return FileVersion{
        FileId::of(st), static_cast<uint64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim), {}};
}

HeldFile::HeldFile(HeldFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close_file(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

HeldFile::~HeldFile() {
    if (fd_ >= 0) close_file(fd_);
}

void cut_reads_for_tests(int reads, uint64_t size) {
    cut_reads_at = size;
    cut_reads_left = reads;
}

void on_read_through_cache_for_tests(std::function<void(int)> hook) { read_hook = std::move(hook); }

void answer_missing_for_tests(const std::filesystem::path& path, int times) {
    MissingForTests& missing = missing_for_tests();
    std::lock_guard lock(missing.mutex);
    missing.path = path;
    missing.times = times;
}

namespace {

// What a look found (`looked` 0, and `now`) is `version`'s file as it was.
bool shows(const FileVersion& version, int looked, const struct stat& now) {
    FileVersion seen = FileVersion::of(now);
    seen.proof = version.proof;
    return version.id.known && looked == 0 && S_ISREG(now.st_mode) && seen == version;
}

}  // namespace

bool FileVersion::prove_by_bytes(const HeldFile& file, uint64_t from) {
    proof = {};
    if (!file || !answers_by_path(file.fd())) return true;
    proof.from = from;
    proof.taken = digest_to_end(file.fd(), from, proof.length, proof.digest);
    return proof.taken;
}

bool FileVersion::is_held_by(const HeldFile& file) const {
    struct stat now {};
    if (!file || !shows(*this, look_at_descriptor(file.fd(), now), now)) return false;
    if (!answers_by_path(file.fd())) return true;
    uint64_t length = 0, digest = 0;
    return proof.taken && digest_to_end(file.fd(), proof.from, length, digest) && length == proof.length &&
           digest == proof.digest;
}

bool FileVersion::is_at(const std::filesystem::path& path) const {
    struct stat now {};
    return shows(*this, look_at_name_followed(path.c_str(), now), now);
}

void ReadOutcome::mark_broken(std::string reason) {
    status = ReadStatus::Broken;
    why = std::move(reason);
}

void ReadOutcome::mark_failed(int error_number) {
    status = ReadStatus::Failed;
    error = error_number;
    why.clear();
    archive_fault = {};
}

OpenFile open_file(const std::filesystem::path& path, uint64_t limit) {
    OpenFile file;
    file.limit = limit;
    // O_NONBLOCK only for the open: a FIFO opens at once and is then refused
    // by its kind; a regular file ignores the flag for its reads.
    const int fd = open_to_read(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        open_failed(file, errno);
        return file;
    }
    check_open(fd, file);
    return file;
}

int open_beneath(int dir_fd, const std::filesystem::path& relative, int flags) {
    std::vector<std::string> names;
    if (!names_of(relative, names)) {
        errno = EXDEV;
        return -1;
    }
    flags |= O_CLOEXEC;
    if (!name_walk_forced && !kernel_lacks_openat2) {
        // EAGAIN: a rename in the folder raced the lookup; a few tries
        // are enough for anything but a folder renamed without pause.
        for (int attempt = 0; attempt < 16; attempt++) {
            const int fd =
                open_resolved_in_folder(dir_fd, relative.c_str(), flags, RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS);
            if (fd >= 0) return fd;
            if (errno == EINTR || errno == EAGAIN) continue;
            if (errno != ENOSYS) return -1;
            kernel_lacks_openat2 = true;
            break;
        }
        if (!kernel_lacks_openat2) return -1;
    }
    return walk_beneath(dir_fd, names, flags);
}

void use_name_walk_for_tests(bool walk) { name_walk_forced = walk; }

OpenFile open_file_at(int dir_fd, const std::filesystem::path& relative, uint64_t limit) {
    OpenFile file;
    file.limit = limit;
    const int fd = open_beneath(dir_fd, relative, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        open_failed(file, errno);
        return file;
    }
    check_open(fd, file);
    return file;
}

namespace {

// How a file is read: from where its descriptor stands, one read after
// another; or, through a FUSE mount that takes them, directly (see
// WholeRead), each time from `start` and to the end of the file held.
struct HowRead {
    const WholeRead* reads = nullptr;
    off_t start = 0;
    bool checked = false;  // against the read before: through such a mount

    bool direct() const { return reads != nullptr && reads->direct(); }
};

// Reads into `bytes`, grown as the file grows up to one byte past its limit,
// which tells a file that grew past it.
template <typename Bytes>
bool read_grown_once(OpenFile& file, Bytes& bytes, const HowRead& how) {
    const uint64_t limit = file.limit;
    const auto fail = [&](int error) {
        file.mark_failed(error);
        Bytes().swap(bytes);
        return false;
    };
    const auto grow = [&](uint64_t size) {
        try {
            bytes.resize(static_cast<size_t>(size));
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    };
    if (!file) {
        Bytes().swap(bytes);
        return false;
    }
    if (!grow(std::min<uint64_t>(file.size, limit) + 1)) return fail(ENOMEM);
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > limit) break;
            if (!grow(std::min<uint64_t>(limit + 1, uint64_t{done} * 2))) return fail(ENOMEM);
            // A direct read reads it all again, from its start, into the room
            // grown.
            if (how.direct()) done = 0;
        }
        const size_t room = bytes.size() - done;
        char* into = reinterpret_cast<char*>(bytes.data()) + done;
        const iovec part{into, room};
        const ssize_t n =
            how.direct() ? how.reads->read_direct(&part, 1, how.start) : read_through_cache(file.fd(), into, room);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        if (n == 0) break;
        done += static_cast<size_t>(n);
        // A direct read that left room found the end of the file held.
        if (how.direct() && static_cast<size_t>(n) < room) break;
    }
    if (how.direct()) move_place_to(file.fd(), how.start + static_cast<off_t>(done));
    if (done > limit) {
        file.status = ReadStatus::TooLarge;
        file.size = done;
        Bytes().swap(bytes);
        return false;
    }
    bytes.resize(done);
    file.size = done;
    return true;
}

// Into memory the caller owns, with one byte more than the room, which
// would show a file that grew past it.
bool read_into_once(OpenFile& file, std::span<uint8_t> out, size_t& got, const HowRead& how) {
    got = 0;
    if (!file) return false;
    const uint64_t room = std::min<uint64_t>(out.size(), file.limit);
    if (file.size > room) {
        file.status = ReadStatus::TooLarge;
        return false;
    }
    uint8_t past = 0;
    if (how.direct()) {
        const iovec parts[2] = {{out.data(), static_cast<size_t>(room)}, {&past, 1}};
        const ssize_t n = how.reads->read_direct(parts, 2, how.start);
        if (n < 0) {
            file.mark_failed(errno);
            return false;
        }
        move_place_to(file.fd(), how.start + n);
        if (static_cast<uint64_t>(n) > room) {
            file.status = ReadStatus::TooLarge;
            file.size = room + 1;
            return false;
        }
        got = static_cast<size_t>(n);
        file.size = got;
        return true;
    }
    for (;;) {
        const bool full = got == room;
        const ssize_t n = full ? read_through_cache(file.fd(), &past, 1)
                               : read_through_cache(file.fd(), out.data() + got, static_cast<size_t>(room - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            file.mark_failed(errno);
            return false;
        }
        if (n == 0) break;
        if (full) {
            file.status = ReadStatus::TooLarge;
            file.size = got + 1;
            return false;
        }
        got += static_cast<size_t>(n);
    }
    file.size = got;
    return true;
}

// Through a mount whose looks answer by the path, a read stops at the size
// the kernel cached for the file the name held before (another program
// renamed a longer one in beside the mount): the file is read again from
// where its descriptor stood until the read before agrees, each read whole
// by WholeRead's rule. One rewritten at each read is not taken for whole:
// Failed, EAGAIN.
template <typename ReadOnce, typename Agrees>
bool read_until_whole(OpenFile& file, const ReadOnce& read_once, const Agrees& agrees_with_before) {
    if (!file || !answers_by_path(file.fd())) return read_once(false, HowRead{});
    const off_t start = std::max<off_t>(place_in(file.fd()), 0);
    WholeRead reads(file.fd());
    const HowRead how{&reads, start, true};
    bool whole = false;
    const bool done = read_again_until_done([&](int read) {
        if (read > 0 && !how.direct() && move_place_to(file.fd(), how.start) < 0) {
            file.mark_failed(errno);
            return true;
        }
        if (!read_once(read > 0, how)) {
            if (file.status != ReadStatus::Failed || !reads.through_cache_after(file.error)) return true;
            file.status = ReadStatus::Ok;
            file.error = 0;
            if (!read_once(read > 0, how)) return true;
        }
        whole = reads.whole_at(static_cast<uint64_t>(how.start) + file.size) && agrees_with_before(read);
        return whole;
    });
    if (!done) file.mark_failed(EAGAIN);
    return whole;
}

template <typename Bytes>
bool read_grown(OpenFile& file, Bytes& bytes) {
    Bytes before;
    const bool whole = read_until_whole(
        file,
        [&](bool again, const HowRead& how) {
            if (again) before.swap(bytes);
            return read_grown_once(file, bytes, how);
        },
        [&](int read) { return read > 0 && before == bytes; });
    if (!whole) Bytes().swap(bytes);
    return whole;
}

}  // namespace

bool read_all(OpenFile& file, std::vector<uint8_t>& out) { return read_grown(file, out); }
bool read_all(OpenFile& file, std::vector<char>& out) { return read_grown(file, out); }
bool read_all(OpenFile& file, std::string& out) { return read_grown(file, out); }

namespace {

// What a read into the caller's memory got, for the next read to agree with
// (FNV-1a).
uint64_t digest_of(std::span<const uint8_t> bytes) { return digest_on(kDigestStart, bytes.data(), bytes.size()); }

}  // namespace

// Memory the caller owns holds one read at a time: the read before is
// agreed with by its length and digest.
bool read_all(OpenFile& file, std::span<uint8_t> out, size_t& got) {
    uint64_t before = 0, now = 0;
    size_t got_before = 0;
    const bool whole = read_until_whole(
        file,
        [&](bool again, const HowRead& how) {
            if (again) {
                before = now;
                got_before = got;
            }
            if (!read_into_once(file, out, got, how)) return false;
            if (how.checked) now = digest_of(out.first(got));
            return true;
        },
        [&](int read) { return read > 0 && got == got_before && now == before; });
    if (!whole) got = 0;
    return whole;
}

ReadResult read_file(const std::filesystem::path& path, uint64_t limit) {
    OpenFile file = open_file(path, limit);
    ReadResult result;
    read_all(file, result.bytes);
    static_cast<ReadOutcome&>(result) = std::move(file);
    return result;
}

ReadResult read_file_at(int dir_fd, const std::filesystem::path& relative, uint64_t limit) {
    OpenFile file = open_file_at(dir_fd, relative, limit);
    ReadResult result;
    read_all(file, result.bytes);
    static_cast<ReadOutcome&>(result) = std::move(file);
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
