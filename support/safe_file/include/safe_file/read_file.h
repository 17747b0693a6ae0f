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

struct stat;

namespace safe_file {

enum class ReadStatus {
    Ok,
    Missing,   // nothing under the name (or a folder on the way is missing)
    NotAFile,  // a folder, a FIFO, a device, a socket
    TooLarge,  // larger than the caller's limit
    Failed,    // the open or a read failed; `error` says why
    Broken,    // read whole, but its reader found it wrong; `why` says how
};

// Which file a look found: its device and inode. The same numbers found
// again are the same file only while a descriptor holds it open (HeldFile):
// a file gone gives its inode number to the next one made.
struct FileId {
    bool known = false;  // the file was looked at
    uint64_t device = 0;
    uint64_t inode = 0;

    static FileId of(const struct stat& st);
    bool operator==(const FileId& other) const = default;
};

// The descriptor a read holds on the file it opened, closed when its holder
// goes. While it is open the file's inode number is given to no other file,
// so it alone proves which file stands under a name.
class HeldFile {
public:
    HeldFile() = default;
    explicit HeldFile(int fd) : fd_(fd) {}
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;
    ~HeldFile();

    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // How a name is looked at: with links followed, or the name itself (a
    // link under it is not the file it leads to).
    enum class Links { Follow, NotFollowed };
    // Whether what `path` names now is the file held; false when none is.
    bool is_at(const std::filesystem::path& path, Links links = Links::Follow) const;

private:
    int fd_ = -1;
};

// A file and its version as a look found it: the file written anew, cut or
// touched since shows another version, and so does a newer file given a freed
// number, which no one makes with the same size in the same nanosecond. What
// tells a file no descriptor still holds.
struct FileVersion {
    FileId id;  // `known` false: from no file
    uint64_t size = 0;
    int64_t modified_ns = 0;
    int64_t changed_ns = 0;

    // Where looks at the file answer by its path (a FUSE mount's, which may
    // also answer from what it cached of the file the name held before), a
    // look proves nothing of a file opened again: its bytes do, those from
    // `from` to its end as the file first opened held them (their length
    // and digest), where prove_by_bytes took them.
    struct BytesProof {
        bool taken = false;
        uint64_t from = 0;
        uint64_t length = 0;
        uint64_t digest = 0;
        bool operator==(const BytesProof& other) const = default;
    };
    BytesProof proof;

    static FileVersion of(const struct stat& st);
    bool operator==(const FileVersion& other) const = default;

    // Takes the proof from `file`, the file this version is of, where its
    // looks answer by the path (elsewhere none is needed): the bytes from
    // `from` to its end, those its reader read. False where they could not
    // be read whole.
    bool prove_by_bytes(const HeldFile& file, uint64_t from);
    // Whether `file` holds this file in this version, a regular file (one
    // opened again to be read): the one check of a file no longer held.
    // False for a version of no file, and, where looks answer by the path,
    // for one whose bytes the proof does not show (or that has no proof).
    bool is_held_by(const HeldFile& file) const;
    // The same for what `path` names now, links followed: a look at the
    // name, which opens nothing (it needs no descriptor to spare).
    bool is_at(const std::filesystem::path& path) const;
};

// What befell an archive's file, opened again for each read of an entry,
// when that and not the entry is why the entry could not be read: its open
// found `reopened` (with `error`), another file or version stands under its
// name, or a read of it failed (with `error`). The entry's read counts as
// one that failed (EIO), whatever the archive's errno.
struct ArchiveFault {
    enum class Kind { None, Reopen, Changed, Read };
    Kind kind = Kind::None;
    ReadStatus reopened = ReadStatus::Ok;  // Reopen: Missing, NotAFile or Failed
    int error = 0;

    explicit operator bool() const { return kind != Kind::None; }
};

// What a read of a user's file found, the same record for every reader: the
// opener fills it, and a reader that finds the bytes wrong marks it Broken
// with its reason. What each kind of file then does is file_rules.h's.
// It holds the file opened for as long as it lives, so that the file can be
// set aside and no other.
struct ReadOutcome {
    ReadStatus status = ReadStatus::Failed;
    int error = 0;       // errno of a Missing or Failed open or read
    uint64_t size = 0;   // the file's size, also when TooLarge
    uint64_t limit = 0;  // the limit it was opened with
    HeldFile held;       // the file opened, also when NotAFile or TooLarge; none when the open failed
    std::string why;     // Broken: what the reader found wrong
    // Failed for the sake of the archive the file is an entry of, not its
    // own: what befell the archive's file, and how a message names the
    // archive ("the package").
    ArchiveFault archive_fault;
    std::string archive;

    explicit operator bool() const { return status == ReadStatus::Ok; }
    // The reader found the bytes wrong: "cannot be parsed (...)". What is
    // said of it is file_rules.h's `words_for`.
    void mark_broken(std::string reason);
    // The reader could not look at the bytes (ENOMEM while parsing): the
    // file may be as sound as it ever was, so it counts as one not read.
    void mark_failed(int error_number);
};

// The opener's outcome, for the readers (read_all) to read through its
// descriptor: a file the open refused (NotAFile, TooLarge) is held, so that
// it can be set aside, but never read.
class OpenFile : public ReadOutcome {
public:
    int fd() const { return held.fd(); }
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
// Through a mount whose looks answer by the path (a FUSE file system's) the
// file is read again from where the descriptor stood until a read got the
// size the file system tells when asked afresh, or read directly by the
// file system (O_DIRECT) where it takes that, and agrees with the read
// before (kMaxWholeReads).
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

// How many times read_all reads a file through a mount whose looks answer
// by the path (a FUSE file system's) before it takes the reads for a file
// rewritten at each of them (Failed, EAGAIN): there a read stops at the size
// the kernel cached for the file the name held before, so the file is read
// again until a read got the size the file system tells afresh and the read
// before agrees with it. The backup's copy is read so too.
inline constexpr int kMaxWholeReads = 8;

// "1 MiB", "512 KiB", "300 bytes": a limit as a message shows it.
std::string describe_size(uint64_t bytes);

}  // namespace safe_file
