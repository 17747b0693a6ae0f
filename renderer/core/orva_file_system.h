// Texture packs are read through a small read-only file system, so that the
// database, the low-mip cache and the replacement images are found the same
// way in a folder on disk and in one ".ovz" archive.
//
// Packs come from downloads: every path handed in is relative to the pack's
// root with '/' separators, and one that is absolute, holds a ".." component
// or resolves (through a symbolic link) to a place outside the pack is
// refused, so nothing outside the pack is ever read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "safe_file/read_file.h"

namespace Orva {

// The extension pack archives carry. The loader tells an archive from a
// folder by the kind of the path, not by this.
extern const std::string ReplacementPackExtension;

// One walk over the files of one file system.
class FileSystemIteratorImplementation {
public:
    virtual ~FileSystemIteratorImplementation() = default;
    // The current file's path relative to the pack root, '/'-separated;
    // valid until the next increment.
    virtual const std::string& value() = 0;
    virtual void increment() = 0;
    virtual bool compare(const FileSystemIteratorImplementation& other) const = 0;
};

// Copies share one walk: advancing one copy advances all of them.
class FileSystemIterator {
public:
    FileSystemIterator() = default;
    explicit FileSystemIterator(std::shared_ptr<FileSystemIteratorImplementation> implementation)
        : implementation(std::move(implementation)) {}

    const std::string& operator*() const { return implementation->value(); }
    const std::string* operator->() const { return &implementation->value(); }
    FileSystemIterator& operator++() {
        implementation->increment();
        return *this;
    }
    bool operator==(const FileSystemIterator& other) const { return implementation->compare(*other.implementation); }
    bool operator!=(const FileSystemIterator& other) const { return !(*this == other); }

private:
    std::shared_ptr<FileSystemIteratorImplementation> implementation;
};

// A file of a pack read whole: the opener's outcome with the bytes. What the
// pack then does with it is the table's (safe_file::UserFile::PackFile).
using PackFileRead = safe_file::ReadResult;

// What a walk of a pack saw, for a caller about to ask about many paths:
// `exists` and `makeCanonical` answer as the file system's own do, from the
// walk where it tells, and by asking the file system where it does not.
class FileSystemSnapshot {
public:
    virtual ~FileSystemSnapshot() = default;
    // Every file, as the file system's iteration yields them.
    virtual const std::vector<std::string>& files() const = 0;
    virtual bool exists(const std::string& path) const = 0;
    virtual std::string makeCanonical(const std::string& path) const = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Every file exactly once, in the walk's own (unsorted) order; folders are
    // not yielded.
    virtual FileSystemIterator begin() const = 0;
    virtual FileSystemIterator end() const = 0;
    // Fills `buffer` with the file's `size` bytes; false when it can't be read
    // whole.
    virtual bool load(const std::string& path, uint8_t* buffer, size_t size) const = 0;
    // Bytes of the file (uncompressed in an archive); 0 when missing or
    // unreadable.
    virtual size_t getSize(const std::string& path) const = 0;
    virtual bool exists(const std::string& path) const = 0;
    // The form of `path` under which the other calls find the file; empty
    // when there is none.
    virtual std::string makeCanonical(const std::string& path) const = 0;

    // The whole file into `bytes`, resized to exactly its size; an empty or
    // missing file returns false and leaves `bytes` as it was.
    bool load(const std::string& path, std::vector<uint8_t>& bytes) const;
    // A file of the user's (the pack's database) read whole, TooLarge past
    // `limit` bytes; one that cannot be read whole is as `loadInto` marks
    // it. Nothing is thrown but bad_alloc.
    virtual PackFileRead readFile(const std::string& path, uint64_t limit) const;
    // `load` with what its read found, for a reader that tells of it (an
    // image, the low-mip cache): the file into `bytes`, resized to exactly
    // its size, as `readFile` reads it. `bytes` is emptied unless Ok.
    virtual safe_file::ReadOutcome loadFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t limit) const;
    // Null when the file system's own answers cost no more.
    virtual std::unique_ptr<FileSystemSnapshot> snapshot() const { return nullptr; }

    static std::string toForwardSlashes(std::string text);

protected:
    // `load`, with what befell a load that failed marked in `file`: Broken
    // ("cannot be read whole") unless the file system can tell more.
    virtual bool loadInto(const std::string& path, uint8_t* buffer, size_t size, safe_file::ReadOutcome& file) const;
};

// A pack that is a folder on disk.
class FileSystemDirectory : public FileSystem {
public:
    // `rootPath` names an existing folder, opened here once: every file of
    // the pack is opened beneath it. Nothing is read until asked.
    explicit FileSystemDirectory(const std::filesystem::path& rootPath);
    ~FileSystemDirectory() override;
    FileSystemDirectory(const FileSystemDirectory&) = delete;
    FileSystemDirectory& operator=(const FileSystemDirectory&) = delete;

    FileSystemIterator begin() const override;
    FileSystemIterator end() const override;
    using FileSystem::load;
    bool load(const std::string& path, uint8_t* buffer, size_t size) const override;
    size_t getSize(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    std::string makeCanonical(const std::string& path) const override;
    // Through the user's-file opener: a FIFO, a folder, a device or a link
    // loop under the name is refused with the reason, and so is a link out
    // of the pack (Failed with EXDEV; NotAFile when what it leads to is no
    // file). A root that could not be opened is told here too, as what
    // every read of the pack found (Missing, or Failed with its errno), so
    // that each reader says it through its row.
    PackFileRead readFile(const std::string& path, uint64_t limit) const override;
    safe_file::ReadOutcome loadFile(const std::string& path, std::vector<uint8_t>& bytes,
                                    uint64_t limit) const override;
    // One walk, so that matching a database's entries with the files asks
    // the kernel nothing for a plain path the walk saw or did not see.
    std::unique_ptr<FileSystemSnapshot> snapshot() const override;

    const std::filesystem::path& root() const { return rootPath; }
    // `path` opened beneath the root (open(2)'s `flags`), or -1 with errno
    // set: EXDEV for a way out of the pack.
    int openBeneath(const std::string& path, int flags) const;

private:
    std::filesystem::path rootPath;
    int rootFd = -1;
    int rootError = 0;  // errno of the root's open when it failed
    FileSystemIterator endIterator;
};

// A whole file copied once, through the user's-file opener, into read-only
// memory of its own: what happens to the file afterwards (cut short,
// rewritten) changes nothing that is read from the copy.
class FileCopy {
public:
    // Largest file taken: a pack archive is held whole in memory.
    static constexpr uint64_t MaximumSize = 4ull << 30;

    FileCopy() = default;
    ~FileCopy();
    FileCopy(const FileCopy&) = delete;
    FileCopy& operator=(const FileCopy&) = delete;

    // False with `failure` saying why, after the file's name: "is not a
    // file", "could not be read (Permission denied)".
    bool read(const std::filesystem::path& path, std::string& failure);
    bool isRead() const;
    const void* data() const { return copyData; }
    uint64_t size() const { return copySize; }

private:
    void release();

    void* copyData = reinterpret_cast<void*>(~uintptr_t(0));
    uint64_t copySize = 0;
};

// One indexed archive entry.
struct FileSystemZipInfo {
    uint64_t localHeaderOffset = 0;
    // The entry's position in the archive's central directory.
    uint64_t entryIndex = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint32_t crc32 = 0;
    // 0 stored, 1 deflate, 2 Zstandard.
    uint32_t compression = 0;
};

// A pack that is one zip archive, read once and indexed once; entries are
// decompressed straight into the caller's buffer.
class FileSystemZip : public FileSystem {
public:
    // Largest entry an archive may hold: a larger claim is refused when the
    // archive is indexed, before anyone reserves memory for it.
    static constexpr uint64_t MaximumEntrySize = 1ull << 30;

    // `basePath` empty, or a folder inside the archive that becomes the root.
    FileSystemZip(const std::filesystem::path& archivePath, const std::string& basePath);
    ~FileSystemZip() override;

    // Only open file systems are handed out; `refusal` (when given) says
    // why there is none: "The archive <path> is not a file."
    static std::unique_ptr<FileSystemZip> create(const std::filesystem::path& archivePath, const std::string& basePath,
                                                 std::string* refusal = nullptr);
    bool isOpen() const;
    // Why it did not open, as a sentence naming the archive; empty when it did.
    const std::string& refusal() const;

    FileSystemIterator begin() const override;
    FileSystemIterator end() const override;
    using FileSystem::load;
    bool load(const std::string& path, uint8_t* buffer, size_t size) const override;
    size_t getSize(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    std::string makeCanonical(const std::string& path) const override;

    struct State;

protected:
    // A damaged entry is Broken, one that found no memory Failed, as a
    // mod's archive entry is.
    bool loadInto(const std::string& path, uint8_t* buffer, size_t size, safe_file::ReadOutcome& file) const override;

private:
    std::unique_ptr<State> state;
};

}  // namespace Orva
