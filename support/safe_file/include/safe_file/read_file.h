// The one way into a file of the user's (settings, saves, the ROM, mods.json,
// mod configurations, pack databases). The open never waits: a FIFO in the
// file's place would hold it forever. Only a regular file is read, and only
// within the limit the caller sets for its kind, so a file no one wrote by
// hand cannot take the program's memory. Nothing here throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace safe_file {

enum class ReadStatus {
    Ok,
    Missing,   // nothing under the name (or a folder on the way is missing)
    NotAFile,  // a folder, a FIFO, a device, a socket
    TooLarge,  // larger than the caller's limit
    Failed,    // the open or a read failed; `error` says why
    Broken,    // read whole, but its reader found it wrong; `why` says how
};

// Which file a descriptor held (its device and inode), so that what stands
// under the name later can be told from it.
struct FileId {
    bool known = false;  // the file was opened and looked at
    uint64_t device = 0;
    uint64_t inode = 0;
};

// What a read of a user's file found, the same record for every reader: the
// opener fills it, and a reader that finds the bytes wrong marks it Broken
// with its reason. What each kind of file then does is file_rules.h's.
struct ReadOutcome {
    ReadStatus status = ReadStatus::Failed;
    int error = 0;       // errno of a Missing or Failed open or read
    uint64_t size = 0;   // the file's size, also when TooLarge
    uint64_t limit = 0;  // the limit it was opened with
    FileId id;           // the file opened, also when NotAFile or TooLarge
    std::string why;     // Broken: what the reader found wrong; Failed: its own words, if any

    explicit operator bool() const { return status == ReadStatus::Ok; }
    // Why it could not be used, to follow the file's name in a message:
    // "is not a file", "is larger than 1 MiB", "No such file or directory",
    // or the reader's own `why`.
    std::string reason() const;
    // The reader found the bytes wrong: "cannot be parsed (...)".
    void mark_broken(std::string reason);
    // The reader could not look at the bytes (ENOMEM while parsing): the
    // file may be as sound as it ever was, so it counts as one not read.
    void mark_failed(int error_number);
};

// An open regular file within its limit; the descriptor closes with it.
class OpenFile : public ReadOutcome {
public:
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    ~OpenFile();

    int fd() const { return fd_; }

private:
    friend OpenFile open_file(const std::filesystem::path& path, uint64_t limit);
    friend OpenFile open_file_at(int dir_fd, const std::filesystem::path& relative, uint64_t limit);
    int fd_ = -1;
};

// Opens `path` for reading without blocking and without letting a FIFO or
// a device through; a larger file than `limit` bytes is refused unread.
OpenFile open_file(const std::filesystem::path& path, uint64_t limit);

// A file that must stay inside a folder (a texture pack's), opened beneath
// the folder's descriptor `dir_fd` (O_PATH will do): an absolute name, a
// ".." or a link that leads out of the folder is Failed with EXDEV
// ("leads out of its folder"; under the walk of kernels without openat2 a
// link is ELOOP). The kind is checked on the descriptor that is then read,
// so nothing can be swapped in between.
OpenFile open_file_at(int dir_fd, const std::filesystem::path& relative, uint64_t limit);

// The open beneath `dir_fd` that open_file_at makes, for callers that ask
// about an entry without reading it (O_PATH). `flags` are open(2)'s;
// O_CLOEXEC is added. The descriptor, or -1 with errno set (EXDEV for a
// way out of the folder). Kernels without openat2 get a walk of one name at
// a time that follows no link at all.
int open_beneath(int dir_fd, const std::filesystem::path& relative, int flags);

// The whole of an open file, read from where its descriptor stands, into
// memory of the caller's: `out` is resized to what was read. A file that
// grows past its limit while it is read is TooLarge, not cut short; a read
// that fails is Failed with its errno; memory that cannot be had is Failed
// with ENOMEM. The outcome is recorded in `file` (its status, error and the
// size read) and the descriptor stays open, for a caller that still needs
// it (the file's identity, a load through /proc/self/fd). True when Ok.
bool read_all(OpenFile& file, std::vector<uint8_t>& out);
bool read_all(OpenFile& file, std::vector<char>& out);
bool read_all(OpenFile& file, std::string& out);
// Into memory the caller owns (`out.size()` bytes at most, the file's
// limit at most): `got` is what was read. A file larger than `out` is
// TooLarge.
bool read_all(OpenFile& file, std::span<uint8_t> out, size_t& got);

struct ReadResult : ReadOutcome {
    std::string bytes;  // the whole file when Ok
};

// The whole file through open_file. A file that grows past its limit while
// it is read is TooLarge, not cut short.
ReadResult read_file(const std::filesystem::path& path, uint64_t limit);
// The whole file through open_file_at.
ReadResult read_file_at(int dir_fd, const std::filesystem::path& relative, uint64_t limit);

// For tests: makes open_beneath take the walk it takes where the kernel has
// no openat2 (true), or openat2 again (false).
void use_name_walk_for_tests(bool walk);

// "1 MiB", "512 KiB", "300 bytes": a limit as a message shows it.
std::string describe_size(uint64_t bytes);

}  // namespace safe_file
