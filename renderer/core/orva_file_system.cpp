#include "orva_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <span>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include <zstd.h>

#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"
#include "support_zip/entry_outcome.h"
#include "support_zip/zip_reader.h"

namespace Orva {

namespace fs = std::filesystem;

const std::string ReplacementPackExtension = ".ovz";

namespace {

// A pack path must stay inside the pack by its text alone: relative, and
// with no ".." component.
bool isInsidePackPath(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return false;
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Whether `path` (already canonical) lies in the folder `root` (canonical).
bool isWithin(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (p == path.end() || *p != *r) {
            return false;
        }
    }
    return true;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

// Opens `path` beneath the pack's root descriptor so that the kernel itself
// refuses every way out of the pack (an absolute or escaping symbolic link,
// a ".." above the root), also when the pack changes while it is read.
// Returns -1 with errno set.
int openBeneath(int rootFd, int rootError, const std::string& path, int flags) {
    if (!isInsidePackPath(path)) {
        errno = EXDEV;
        return -1;
    }
    if (rootFd < 0) {
        errno = rootError;
        return -1;
    }
    return safe_file::open_beneath(rootFd, path, flags);
}

// A folder's file is held to what an archive's entry may be.
constexpr uint64_t PackFileMaximumBytes = FileSystemZip::MaximumEntrySize;

// The walk's errors other than a missing file reach the caller, as the
// standard library's walk raises them; a refused path is simply absent.
bool isAbsence(int error) {
    return error == ENOENT || error == ENOTDIR || error == EXDEV || error == ELOOP || error == ENAMETOOLONG;
}

// What a folder walk saw of each entry, by its path relative to the root.
class DirectorySnapshot final : public FileSystemSnapshot {
public:
    enum class Kind : uint8_t { Folder, File, Other };

    explicit DirectorySnapshot(const FileSystemDirectory& fileSystem) : fileSystem(fileSystem) {}

    void record(const std::string& path, Kind kind) {
        kinds.emplace(path, kind);
        lowerCasePaths.insert(lowerCase(path));
    }

    const std::vector<std::string>& files() const override { return fileList; }

    bool exists(const std::string& path) const override {
        switch (lookup(path)) {
            case Answer::Absent:
                return false;
            case Answer::Present:
                return true;
            case Answer::Ask:
                break;
        }
        return fileSystem.exists(path);
    }

    std::string makeCanonical(const std::string& path) const override {
        switch (lookup(path)) {
            case Answer::Absent:
                return std::string();
            case Answer::Present:
                return path;
            case Answer::Ask:
                break;
        }
        return fileSystem.makeCanonical(path);
    }

    std::vector<std::string> fileList;
    // False when the walk ended early: what it did not see may be there.
    bool complete = true;

private:
    enum class Answer { Absent, Present, Ask };

    static std::string lowerCase(std::string text) {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        }
        return text;
    }

    // Only a path of plain names through real folders is answered here; a
    // link, ".", "..", an empty name or anything but a folder or a regular
    // file on the way goes to the file system, which resolves them. So does
    // a path the walk saw in another case: the folder's file system may
    // match names regardless of case.
    Answer lookup(const std::string& path) const {
        if (!complete || path.empty() || path.front() == '/') return Answer::Ask;
        const auto absent = [&] { return lowerCasePaths.count(lowerCase(path)) != 0 ? Answer::Ask : Answer::Absent; };
        size_t start = 0;
        for (;;) {
            const size_t end = path.find('/', start);
            const size_t length = (end == std::string::npos ? path.size() : end) - start;
            if (length == 0 || (length == 1 && path[start] == '.') ||
                (length == 2 && path[start] == '.' && path[start + 1] == '.'))
                return Answer::Ask;
            const auto found = kinds.find(end == std::string::npos ? path : path.substr(0, end));
            if (found == kinds.end()) return absent();
            if (found->second == Kind::Other) return Answer::Ask;
            if (end == std::string::npos) return Answer::Present;
            // A file where a folder should be: the path names nothing.
            if (found->second == Kind::File) return Answer::Absent;
            start = end + 1;
        }
    }

    const FileSystemDirectory& fileSystem;
    std::unordered_map<std::string, Kind> kinds;
    std::unordered_set<std::string> lowerCasePaths;
};

class FileSystemDirectoryIterator : public FileSystemIteratorImplementation {
public:
    // The finished walk.
    FileSystemDirectoryIterator() = default;

    // With a snapshot, every entry the walk stands on is recorded in it.
    explicit FileSystemDirectoryIterator(const FileSystemDirectory& fileSystem, DirectorySnapshot* snapshot = nullptr)
        : fileSystem(&fileSystem), snapshot(snapshot) {
        // Listed beneath the folder the pack opened, as its files are read:
        // a folder put in the pack's place later is not what is listed.
        const int root = fileSystem.openBeneath(".", O_RDONLY | O_DIRECTORY | O_NONBLOCK);
        if (root < 0) {
            stop(errno, "");
            return;
        }
        enter(root, "");
        settle();
    }

    ~FileSystemDirectoryIterator() override {
        for (const Folder& folder : folders) ::closedir(folder.listing);
    }
    FileSystemDirectoryIterator(const FileSystemDirectoryIterator&) = delete;
    FileSystemDirectoryIterator& operator=(const FileSystemDirectoryIterator&) = delete;

    const std::string& value() override { return currentPath; }

    void increment() override { settle(); }

    bool compare(const FileSystemIteratorImplementation& other) const override {
        const auto* directory = dynamic_cast<const FileSystemDirectoryIterator*>(&other);
        if (directory == nullptr) return false;
        return finished() || directory->finished() ? finished() == directory->finished() : directory == this;
    }

private:
    // A folder being listed, through a descriptor of its own.
    struct Folder {
        DIR* listing;
        std::string prefix;  // its path from the root with a '/' after it; empty for the root
    };

    bool finished() const { return folders.empty(); }

    void enter(int fd, std::string prefix) {
        // file-open: lists a folder of the pack through the descriptor opened beneath it
        DIR* listing = ::fdopendir(fd);
        if (listing == nullptr) {
            const int error = errno;
            ::close(fd);
            stop(error, prefix);
            return;
        }
        folders.push_back(Folder{listing, std::move(prefix)});
    }

    // On to the next regular file (a symbolic link counts as what it points
    // to); a link whose target lies outside the pack is no file of the pack,
    // nor is one that loops or dangles; a link to a folder is not followed.
    // An entry gone while the walk stands on it is no file; any other error
    // ends the walk.
    void settle() {
        while (!folders.empty()) {
            errno = 0;
            const dirent* entry = ::readdir(folders.back().listing);
            if (entry == nullptr) {
                const int error = errno;
                const std::string prefix = folders.back().prefix;
                ::closedir(folders.back().listing);
                folders.pop_back();
                if (error != 0) stop(error, prefix);
                continue;
            }
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const int folderFd = ::dirfd(folders.back().listing);
            std::string path = folders.back().prefix + name;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat info {};
                if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                    if (isAbsence(errno)) continue;
                    stop(errno, path);
                    continue;
                }
                type = IFTODT(info.st_mode);
            }
            if (snapshot != nullptr) {
                snapshot->record(path, type == DT_DIR   ? DirectorySnapshot::Kind::Folder
                                       : type == DT_REG ? DirectorySnapshot::Kind::File
                                                        : DirectorySnapshot::Kind::Other);
            }
            if (type == DT_DIR) {
                // file-open: a folder of the pack listed beneath the folder that holds it
                const int fd =
                    ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    enter(fd, path + "/");
                } else if (!isAbsence(errno)) {
                    stop(errno, path);
                }
                continue;
            }
            if (type == DT_LNK) {
                FileDescriptor target(fileSystem->openBeneath(path, O_PATH));
                struct stat info {};
                if (target.get() < 0 || ::fstat(target.get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            } else if (type != DT_REG) {
                continue;
            }
            currentPath = std::move(path);
            return;
        }
        currentPath.clear();
    }

    // The walk can't go on past an error: it ends here, and the error
    // reaches the caller unless it is only that something is not there.
    void stop(int error, const std::string& path) {
        for (const Folder& folder : folders) ::closedir(folder.listing);
        folders.clear();
        currentPath.clear();
        if (snapshot != nullptr) snapshot->complete = false;
        if (!isAbsence(error)) {
            throw fs::filesystem_error("walk", fileSystem->root() / path,
                                       std::error_code(error, std::generic_category()));
        }
    }

    const FileSystemDirectory* fileSystem = nullptr;
    DirectorySnapshot* snapshot = nullptr;
    std::vector<Folder> folders;
    std::string currentPath;
};

}  // namespace

bool FileSystem::load(const std::string& path, std::vector<uint8_t>& bytes) const {
    const size_t size = getSize(path);
    if (size == 0) {
        return false;
    }
    bytes.resize(size);
    return load(path, bytes.data(), size);
}

namespace {

// The whole file, as the pass/fail `load` gives it, with what befell it.
template <typename Bytes>
safe_file::ReadOutcome readWhole(const FileSystem& fileSystem, const std::string& path, uint64_t limit, Bytes& bytes,
                                 bool (FileSystem::*loadInto)(const std::string&, uint8_t*, size_t,
                                                              safe_file::ReadOutcome&) const) {
    safe_file::ReadOutcome file;
    file.limit = limit;
    file.size = fileSystem.getSize(path);
    bytes.clear();
    if (file.size == 0) {
        // Nothing to load: an empty file is read whole as it is, as a
        // folder's is; only one that is not there is Missing.
        if (fileSystem.exists(path)) {
            file.status = safe_file::ReadStatus::Ok;
        } else {
            file.status = safe_file::ReadStatus::Missing;
            file.error = ENOENT;
        }
        return file;
    }
    if (file.size > limit) {
        file.status = safe_file::ReadStatus::TooLarge;
        return file;
    }
    bytes.resize(file.size);
    if (!(fileSystem.*loadInto)(path, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), file)) {
        Bytes().swap(bytes);
        // A memory failure is the caller's to report, as a folder's is.
        if (file.status == safe_file::ReadStatus::Failed && file.error == ENOMEM) throw std::bad_alloc();
        return file;
    }
    file.status = safe_file::ReadStatus::Ok;
    return file;
}

}  // namespace

PackFileRead FileSystem::readFile(const std::string& path, uint64_t limit) const {
    PackFileRead file;
    static_cast<safe_file::ReadOutcome&>(file) = readWhole(*this, path, limit, file.bytes, &FileSystem::loadInto);
    return file;
}

safe_file::ReadOutcome FileSystem::loadFile(const std::string& path, std::vector<uint8_t>& bytes,
                                            uint64_t limit) const {
    return readWhole(*this, path, limit, bytes, &FileSystem::loadInto);
}

bool FileSystem::loadInto(const std::string& path, uint8_t* buffer, size_t size, safe_file::ReadOutcome& file) const {
    if (load(path, buffer, size)) return true;
    file.mark_broken("cannot be read whole");
    return false;
}

std::string FileSystem::toForwardSlashes(std::string text) {
    for (char& c : text) {
        if (c == '\\') {
            c = '/';
        }
    }
    return text;
}

// Folder packs.

FileSystemDirectory::FileSystemDirectory(const fs::path& rootPath)
    : rootPath(rootPath), endIterator(std::make_shared<FileSystemDirectoryIterator>()) {
    // Every file of the pack is opened beneath this one descriptor: the
    // pack is the folder it was when it was loaded. A root that cannot be
    // opened has no rule of its own here: each read of the pack finds what
    // its open found (readFile, loadFile), and its reader says so through
    // its row, the database's through the pack file's.
    rootFd = ::open(rootPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);  // file-open: an anchor, nothing read
    if (rootFd < 0) rootError = errno;
}

FileSystemDirectory::~FileSystemDirectory() {
    if (rootFd >= 0) ::close(rootFd);
}

int FileSystemDirectory::openBeneath(const std::string& path, int flags) const {
    return Orva::openBeneath(rootFd, rootError, path, flags);
}

FileSystemIterator FileSystemDirectory::begin() const {
    return FileSystemIterator(std::make_shared<FileSystemDirectoryIterator>(*this));
}

FileSystemIterator FileSystemDirectory::end() const { return endIterator; }

bool FileSystemDirectory::load(const std::string& path, uint8_t* buffer, size_t size) const {
    // Through the opener: a FIFO under the name is refused at once instead
    // of holding the thread that loads, and the kind is that of what is read.
    safe_file::OpenFile file = rootFd >= 0 && isInsidePackPath(path)
                                   ? safe_file::open_file_at(rootFd, path, PackFileMaximumBytes)
                                   : safe_file::OpenFile();
    // A file that ends before `size` bytes is not read whole: the caller
    // would take the old contents of its buffer for the file's.
    size_t got = 0;
    return safe_file::read_all(file, std::span(buffer, size), got) && got == size;
}

size_t FileSystemDirectory::getSize(const std::string& path) const {
    FileDescriptor fd(openBeneath(path, O_PATH));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return 0;
    }
    return static_cast<size_t>(info.st_size);
}

bool FileSystemDirectory::exists(const std::string& path) const {
    if (path.empty()) {
        return false;
    }
    FileDescriptor fd(openBeneath(path, O_PATH));
    if (fd.get() >= 0) {
        return true;
    }
    const int error = errno;
    if (isAbsence(error)) {
        return false;
    }
    throw fs::filesystem_error("exists", rootPath / path, std::error_code(error, std::generic_category()));
}

std::string FileSystemDirectory::makeCanonical(const std::string& path) const {
    FileDescriptor fd(openBeneath(path, O_PATH));
    if (fd.get() < 0 || rootFd < 0) {
        return std::string();
    }
    // Where the file and the pack's folder are now, each read from its own
    // descriptor: the name is the one beneath the folder opened, wherever
    // that folder has been moved since.
    std::error_code ec;
    const fs::path root = fs::read_symlink("/proc/self/fd/" + std::to_string(rootFd), ec);
    if (ec) {
        return std::string();
    }
    const fs::path target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd.get()), ec);
    if (ec || !isWithin(target, root)) {
        return std::string();
    }
    const fs::path relative = target.lexically_relative(root);
    if (relative.empty()) {
        return std::string();
    }
    return relative.generic_string();
}

namespace {

// A folder pack's file read whole through the opener, beneath the root the
// pack opened (`rootFd`, or the errno of its open).
template <typename Bytes>
safe_file::ReadOutcome readBeneath(int rootFd, int rootError, const fs::path& rootPath, const std::string& path,
                                   uint64_t limit, Bytes& bytes) {
    safe_file::OpenFile file;
    file.limit = limit;
    bytes.clear();
    if (rootFd < 0) {
        // The root is the first file of the pack that every read opens: one
        // that could not be opened is what each read found, said through the
        // reader's row as any other.
        file.status = isAbsence(rootError) ? safe_file::ReadStatus::Missing : safe_file::ReadStatus::Failed;
        file.error = rootError;
        return file;
    }
    // Checked and read on one descriptor opened beneath the root: what is
    // swapped in after the check is never what is read.
    if (isInsidePackPath(path)) {
        file = safe_file::open_file_at(rootFd, path, limit);
        safe_file::read_all(file, bytes);
    } else {
        file.mark_failed(EXDEV);
    }
    if (file.status == safe_file::ReadStatus::Failed && file.error == EXDEV) {
        // Nothing outside the pack is read; what stands there is still named
        // by its kind when it is no file.
        struct stat outside {};
        if (::stat((rootPath / path).c_str(), &outside) == 0 && !S_ISREG(outside.st_mode)) {
            file.status = safe_file::ReadStatus::NotAFile;
        }
    }
    // A memory failure is the caller's to report, as any other.
    if (file.status == safe_file::ReadStatus::Failed && file.error == ENOMEM) throw std::bad_alloc();
    return file;
}

}  // namespace

PackFileRead FileSystemDirectory::readFile(const std::string& path, uint64_t limit) const {
    PackFileRead file;
    static_cast<safe_file::ReadOutcome&>(file) = readBeneath(rootFd, rootError, rootPath, path, limit, file.bytes);
    return file;
}

safe_file::ReadOutcome FileSystemDirectory::loadFile(const std::string& path, std::vector<uint8_t>& bytes,
                                                     uint64_t limit) const {
    return readBeneath(rootFd, rootError, rootPath, path, limit, bytes);
}

std::unique_ptr<FileSystemSnapshot> FileSystemDirectory::snapshot() const {
    auto snapshot = std::make_unique<DirectorySnapshot>(*this);
    FileSystemDirectoryIterator walk(*this, snapshot.get());
    const FileSystemDirectoryIterator end;
    for (; !walk.compare(end); walk.increment()) snapshot->fileList.push_back(walk.value());
    return snapshot;
}

// Copies of whole files.

FileCopy::~FileCopy() { release(); }

void FileCopy::release() {
    if (isRead()) {
        ::munmap(copyData, copySize);
        copyData = MAP_FAILED;
    }
    copySize = 0;
}

bool FileCopy::read(const fs::path& path, std::string& failure) {
    release();
    safe_file::OpenFile file = safe_file::open_file(path, MaximumSize);
    // Nothing to copy, and nothing an archive could be.
    if (file.status == safe_file::ReadStatus::Ok && file.size == 0) safe_file::mark_empty(file);
    if (safe_file::on_read(safe_file::UserFile::PackArchive, file) != safe_file::OnRead::Use) {
        failure = safe_file::words_for(file);
        return false;
    }
    // A copy of its own, not a mapping of the file: a mapped archive cut
    // short while the pack is loaded (replaced by the user as the game runs)
    // would end the program with SIGBUS at the next read past the cut.
    copySize = file.size;
    copyData = ::mmap(nullptr, copySize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copyData == MAP_FAILED) {
        failure = "does not fit in memory (" + std::string(std::strerror(errno)) + ")";
        copySize = 0;
        return false;
    }
    // Only a hint: a large archive then faults in a few pieces per 2 MiB
    // instead of 512, most of what its read costs.
    ::madvise(copyData, copySize, MADV_HUGEPAGE);
    size_t got = 0;
    if (!safe_file::read_all(file, std::span(static_cast<uint8_t*>(copyData), static_cast<size_t>(copySize)), got) ||
        got != copySize) {
        const uint64_t expected = copySize;
        if (file.status == safe_file::ReadStatus::Ok) {
            file.mark_broken("ends after " + std::to_string(got) + " of its " + std::to_string(expected) +
                             " bytes: it changed while it was read");
        } else if (file.status == safe_file::ReadStatus::TooLarge) {
            file.mark_broken("grew while it was read");
        }
        failure = safe_file::words_for(file);
        release();
        return false;
    }
    ::mprotect(copyData, copySize, PROT_READ);
    return true;
}

bool FileCopy::isRead() const { return copyData != MAP_FAILED; }

// Archive packs.

namespace {

using ZipFiles = std::unordered_map<std::string, FileSystemZipInfo>;

// Deflate can't expand data by more than about 1032:1, nor Zstandard by
// more than one 128 KiB block per 4 bytes: a larger claim is a forged size
// meant to make the reader reserve memory the data can never fill.
constexpr uint64_t DeflateMaximumRatio = 1032;
constexpr uint64_t ZstandardMaximumRatio = 32768;
constexpr uint64_t RatioSlack = 128 * 1024;

class FileSystemZipIterator : public FileSystemIteratorImplementation {
public:
    FileSystemZipIterator() = default;
    FileSystemZipIterator(ZipFiles::const_iterator position, ZipFiles::const_iterator end)
        : position(position), endPosition(end), hasPosition(position != end) {}

    const std::string& value() override { return position->first; }

    void increment() override {
        ++position;
        hasPosition = position != endPosition;
    }

    bool compare(const FileSystemIteratorImplementation& other) const override {
        const auto* zip = dynamic_cast<const FileSystemZipIterator*>(&other);
        if (zip == nullptr) {
            return false;
        }
        if (!hasPosition || !zip->hasPosition) {
            return hasPosition == zip->hasPosition;
        }
        return position == zip->position;
    }

private:
    ZipFiles::const_iterator position;
    ZipFiles::const_iterator endPosition;
    bool hasPosition = false;
};

uint32_t read16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t read32(const uint8_t* p) { return read16(p) | read16(p + 2) << 16; }
uint64_t read64(const uint8_t* p) { return uint64_t(read32(p)) | uint64_t(read32(p + 4)) << 32; }

// The local header offset of every central-directory entry, in directory
// order (the zip layer reads the directory but keeps where each entry's
// header lies to itself). Every record is bounds-checked against the
// archive; false when the directory can't be walked.
bool readLocalHeaderOffsets(std::span<const uint8_t> archive, std::vector<uint64_t>& offsets) {
    const uint64_t size = archive.size();
    const uint8_t* bytes = archive.data();
    constexpr uint64_t EndRecordSize = 22;
    if (size < EndRecordSize) {
        return false;
    }
    // The end record sits within the last 64 KiB of comment space.
    uint64_t end = size - EndRecordSize;
    const uint64_t lowest = end > 0xFFFF ? end - 0xFFFF : 0;
    while (read32(bytes + end) != 0x06054b50) {
        if (end == lowest) {
            return false;
        }
        end--;
    }
    uint64_t count = read16(bytes + end + 10);
    uint64_t directory = read32(bytes + end + 16);
    if (count == 0xFFFF || directory == 0xFFFFFFFF) {
        // Zip64: the locator just before the end record names the larger one.
        if (end < 20 || read32(bytes + end - 20) != 0x07064b50) {
            return false;
        }
        const uint64_t record = read64(bytes + end - 20 + 8);
        if (record > size || size - record < 56 || read32(bytes + record) != 0x06064b50) {
            return false;
        }
        count = read64(bytes + record + 32);
        directory = read64(bytes + record + 48);
    }
    offsets.clear();
    uint64_t p = directory;
    for (uint64_t i = 0; i < count; i++) {
        if (p > size || size - p < 46 || read32(bytes + p) != 0x02014b50) {
            return false;
        }
        const uint64_t nameLength = read16(bytes + p + 28), extraLength = read16(bytes + p + 30),
                       commentLength = read16(bytes + p + 32);
        if (size - p - 46 < nameLength + extraLength + commentLength) {
            return false;
        }
        uint64_t offset = read32(bytes + p + 42);
        if (offset == 0xFFFFFFFF) {
            // The zip64 extra field holds, in order, each of the sizes and the
            // offset that the fixed fields mark as too large.
            const bool hasSize = read32(bytes + p + 24) == 0xFFFFFFFF,
                       hasCompressed = read32(bytes + p + 20) == 0xFFFFFFFF;
            const uint8_t* extra = bytes + p + 46 + nameLength;
            const uint8_t* extraEnd = extra + extraLength;
            bool found = false;
            while (extraEnd - extra >= 4) {
                const uint32_t id = read16(extra), length = read16(extra + 2);
                if (uint64_t(extraEnd - extra - 4) < length) {
                    break;
                }
                if (id == 0x0001) {
                    const uint64_t at = (hasSize ? 8 : 0) + (hasCompressed ? 8 : 0);
                    if (length >= at + 8) {
                        offset = read64(extra + 4 + at);
                        found = true;
                    }
                    break;
                }
                extra += 4 + length;
            }
            if (!found) {
                return false;
            }
        }
        offsets.push_back(offset);
        p += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

void refuseEntry(const std::string& name, const char* reason) {
    std::fprintf(stderr, "Refused archive entry %s: %s.\n", name.c_str(), reason);
}

}  // namespace

struct FileSystemZip::State {
    ZipFiles files;
    FileSystemIterator endIterator;
    fs::path archivePath;
    FileCopy archive;
    std::string basePath;
    bool opened = false;
    std::string refusal;

    // Readers over the copy, one per thread that loads at the same time:
    // a reader serves one read at a time.
    std::mutex readersMutex;
    std::vector<std::unique_ptr<support_zip::Reader>> idleReaders;

    std::span<const uint8_t> bytes() const {
        return {static_cast<const uint8_t*>(archive.data()), static_cast<size_t>(archive.size())};
    }

    std::unique_ptr<support_zip::Reader> takeReader() {
        {
            std::lock_guard guard(readersMutex);
            if (!idleReaders.empty()) {
                std::unique_ptr<support_zip::Reader> reader = std::move(idleReaders.back());
                idleReaders.pop_back();
                return reader;
            }
        }
        support_zip::OpenResult result;
        return support_zip::Reader::open_memory(bytes(), result);
    }

    void returnReader(std::unique_ptr<support_zip::Reader> reader) {
        std::lock_guard guard(readersMutex);
        idleReaders.push_back(std::move(reader));
    }
};

FileSystemZip::FileSystemZip(const fs::path& archivePath, const std::string& basePath)
    : state(std::make_unique<State>()) {
    state->archivePath = archivePath;
    state->basePath = basePath.empty() ? std::string() : basePath + "/";
    state->endIterator = FileSystemIterator(std::make_shared<FileSystemZipIterator>());
    const auto refuse = [&](const std::string& why) {
        state->opened = false;
        state->refusal = "The archive " + archivePath.string() + " " + why + ".";
    };
    std::string failure;
    if (!state->archive.read(archivePath, failure)) {
        refuse(failure);
        return;
    }
    support_zip::OpenResult result;
    std::unique_ptr<support_zip::Reader> reader = support_zip::Reader::open_memory(state->bytes(), result);
    const auto noArchive = [&] { refuse("is no zip archive that can be read"); };
    state->opened = reader != nullptr;
    if (!state->opened) {
        noArchive();
        return;
    }
    const uint64_t archiveSize = state->archive.size();
    const size_t count = reader->entry_count();
    std::vector<uint64_t> localHeaders;
    if (!readLocalHeaderOffsets(state->bytes(), localHeaders) || localHeaders.size() != count) {
        state->opened = false;
        noArchive();
        return;
    }
    for (size_t i = 0; i < count; i++) {
        support_zip::Reader::EntryStat stat;
        if (!reader->stat_index(i, stat)) {
            noArchive();
            break;
        }
        std::string name = toForwardSlashes(stat.name);
        if (name.empty() || name.back() == '/') {
            continue;
        }
        if (!state->basePath.empty()) {
            if (name.compare(0, state->basePath.size(), state->basePath) != 0) {
                continue;
            }
            name.erase(0, state->basePath.size());
        }
        uint32_t compression;
        uint64_t ratio;
        switch (stat.method) {
            case 0:
                compression = 0;
                ratio = 1;
                break;
            case 8:
                compression = 1;
                ratio = DeflateMaximumRatio;
                break;
            case 93:
                compression = 2;
                ratio = ZstandardMaximumRatio;
                break;
            default:
                continue;
        }
        if (!isInsidePackPath(name)) {
            refuseEntry(name, "its path leads out of the pack");
            continue;
        }
        if (stat.compressed_size > archiveSize) {
            refuseEntry(name, "its data lies past the end of the archive");
            continue;
        }
        const bool sizeHeld = compression == 0 ? stat.size == stat.compressed_size
                                               : stat.size <= stat.compressed_size * ratio + RatioSlack;
        if (stat.size > MaximumEntrySize || !sizeHeld) {
            refuseEntry(name, "it claims more bytes than its data can hold");
            continue;
        }
        state->files[name] =
            FileSystemZipInfo{localHeaders[i], i, stat.compressed_size, stat.size, stat.crc, compression};
    }
    state->returnReader(std::move(reader));
}

FileSystemZip::~FileSystemZip() = default;

std::unique_ptr<FileSystemZip> FileSystemZip::create(const fs::path& archivePath, const std::string& basePath,
                                                     std::string* refusal) {
    auto fileSystem = std::make_unique<FileSystemZip>(archivePath, basePath);
    if (!fileSystem->isOpen()) {
        if (refusal != nullptr) *refusal = fileSystem->refusal();
        return nullptr;
    }
    return fileSystem;
}

bool FileSystemZip::isOpen() const { return state->opened; }

const std::string& FileSystemZip::refusal() const { return state->refusal; }

FileSystemIterator FileSystemZip::begin() const {
    return FileSystemIterator(std::make_shared<FileSystemZipIterator>(state->files.cbegin(), state->files.cend()));
}

FileSystemIterator FileSystemZip::end() const { return state->endIterator; }

namespace {

// One entry into the caller's buffer, and what befell it.
support_zip::EntryRead loadZipEntry(FileSystemZip::State& zip, const std::string& path, uint8_t* buffer, size_t size) {
    auto it = zip.files.find(path);
    if (it == zip.files.end()) {
        return support_zip::EntryRead::Missing;
    }
    if (size < it->second.uncompressedSize) {
        return support_zip::EntryRead::TooLarge;
    }
    const FileSystemZipInfo& info = it->second;
    const std::span<const uint8_t> archive = zip.bytes();
    // The local header and the data behind it must lie inside the copy
    // whatever the directory claims.
    constexpr uint64_t LocalHeaderSize = 30;
    const uint64_t header = info.localHeaderOffset;
    if (header > archive.size() || archive.size() - header < LocalHeaderSize) {
        refuseEntry(path, "its data lies past the end of the archive");
        return support_zip::EntryRead::Corrupt;
    }
    if (read32(archive.data() + header) != 0x04034b50) {
        refuseEntry(path, "its local header is damaged");
        return support_zip::EntryRead::Corrupt;
    }
    const uint64_t data =
        header + LocalHeaderSize + read16(archive.data() + header + 26) + read16(archive.data() + header + 28);
    if (data > archive.size() || archive.size() - data < info.compressedSize) {
        refuseEntry(path, "its data lies past the end of the archive");
        return support_zip::EntryRead::Corrupt;
    }
    const size_t length = static_cast<size_t>(info.uncompressedSize);
    if (info.compression == 2) {
        const size_t produced =
            ZSTD_decompress(buffer, length, archive.data() + data, static_cast<size_t>(info.compressedSize));
        if (ZSTD_isError(produced)) {
            refuseEntry(path, ZSTD_getErrorName(produced));
            return support_zip::EntryRead::Corrupt;
        }
        if (produced != length) {
            const std::string detail =
                "it ends after " + std::to_string(produced) + " of " + std::to_string(length) + " bytes";
            refuseEntry(path, detail.c_str());
            return support_zip::EntryRead::Corrupt;
        }
        return support_zip::EntryRead::Ok;
    }
    // Stored and deflate entries go through the zip layer, which checks that
    // the data decompresses to exactly the recorded size and CRC.
    std::unique_ptr<support_zip::Reader> reader = zip.takeReader();
    // The archive opened before: only memory fails it now.
    if (reader == nullptr) {
        return support_zip::EntryRead::OutOfMemory;
    }
    std::string detail;
    const support_zip::EntryRead read = reader->read_index(info.entryIndex, std::span(buffer, length), &detail);
    zip.returnReader(std::move(reader));
    if (read != support_zip::EntryRead::Ok) {
        refuseEntry(path, detail.c_str());
    }
    return read;
}

}  // namespace

bool FileSystemZip::load(const std::string& path, uint8_t* buffer, size_t size) const {
    return loadZipEntry(*state, path, buffer, size) == support_zip::EntryRead::Ok;
}

bool FileSystemZip::loadInto(const std::string& path, uint8_t* buffer, size_t size,
                             safe_file::ReadOutcome& file) const {
    support_zip::record_entry_read(loadZipEntry(*state, path, buffer, size), "the archive", {}, file);
    return file.status == safe_file::ReadStatus::Ok;
}

size_t FileSystemZip::getSize(const std::string& path) const {
    auto it = state->files.find(path);
    return it != state->files.end() ? static_cast<size_t>(it->second.uncompressedSize) : 0;
}

bool FileSystemZip::exists(const std::string& path) const { return state->files.count(path) != 0; }

// Entry names are matched exactly; only what leads out of the pack is
// refused.
std::string FileSystemZip::makeCanonical(const std::string& path) const {
    return isInsidePackPath(path) ? path : std::string();
}

}  // namespace Orva
