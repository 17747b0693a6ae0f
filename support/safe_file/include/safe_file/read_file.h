// The one way into a file of the user's (settings, saves, the ROM, mods.json,
// mod configurations, pack databases). The open never waits: a FIFO in the
// file's place would hold it forever. Only a regular file is read, and only
// within the limit the caller sets for its kind, so a file no one wrote by
// hand cannot take the program's memory. Nothing here throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace safe_file {

enum class ReadStatus {
    Ok,
    Missing,   // nothing under the name (or a folder on the way is missing)
    NotAFile,  // a folder, a FIFO, a device, a socket
    TooLarge,  // larger than the caller's limit
    Failed,    // the open or a read failed; `error` says why
};

// Which file a descriptor held (its device and inode), so that what stands
// under the name later can be told from it.
struct FileId {
    bool known = false;  // the file was opened and looked at
    uint64_t device = 0;
    uint64_t inode = 0;
};

// An open regular file within its limit; the descriptor closes with it.
class OpenFile {
public:
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    ~OpenFile();

    ReadStatus status = ReadStatus::Failed;
    int error = 0;       // errno of a Missing or Failed open
    uint64_t size = 0;   // the file's size, also when TooLarge
    uint64_t limit = 0;  // the limit it was opened with
    FileId id;           // the file opened, also when NotAFile or TooLarge

    int fd() const { return fd_; }
    explicit operator bool() const { return status == ReadStatus::Ok; }
    // Why it could not be opened, to follow the file's name in a message:
    // "is not a file", "is larger than 1 MiB", "No such file or directory".
    std::string reason() const;

private:
    friend OpenFile open_file(const std::filesystem::path& path, uint64_t limit);
    int fd_ = -1;
};

// Opens `path` for reading without blocking and without letting a FIFO or
// a device through; a larger file than `limit` bytes is refused unread.
OpenFile open_file(const std::filesystem::path& path, uint64_t limit);

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    int error = 0;
    uint64_t size = 0;
    uint64_t limit = 0;
    FileId id;          // the file read, also when NotAFile or TooLarge
    std::string bytes;  // the whole file when Ok

    explicit operator bool() const { return status == ReadStatus::Ok; }
    std::string reason() const;
};

// The whole file through open_file. A file that grows past its limit while
// it is read is TooLarge, not cut short.
ReadResult read_file(const std::filesystem::path& path, uint64_t limit);

// "1 MiB", "512 KiB", "300 bytes": a limit as a message shows it.
std::string describe_size(uint64_t bytes);

}  // namespace safe_file
