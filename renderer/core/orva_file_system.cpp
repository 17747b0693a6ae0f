#include "orva_file_system.h"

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
#include <span>
#include <system_error>
#include <unordered_map>

#include <zstd.h>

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

// Opens `path` under `root` so that the kernel itself refuses every way out
// of the pack (an absolute or escaping symbolic link, a ".." above the root),
// also when the pack changes while it is read. Returns -1 with errno set.
int openBeneath(const fs::path& root, const std::string& path, int flags) {
    if (!isInsidePackPath(path)) {
        errno = EXDEV;
        return -1;
    }
    FileDescriptor rootFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (rootFd.get() < 0) {
        return -1;
    }
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd;
    do {
        fd = static_cast<int>(::syscall(SYS_openat2, rootFd.get(), path.c_str(), &how, sizeof(how)));
    } while (fd < 0 && errno == EAGAIN);
    if (fd >= 0 || errno != ENOSYS) {
        return fd;
    }
    // Kernels before 5.6: resolve first and open only what resolved inside.
    std::error_code ec;
    const fs::path canonicalRoot = fs::canonical(root, ec);
    if (ec) {
        errno = ec.value();
        return -1;
    }
    const fs::path target = fs::canonical(root / path, ec);
    if (ec) {
        errno = ec.value();
        return -1;
    }
    if (!isWithin(target, canonicalRoot)) {
        errno = EXDEV;
        return -1;
    }
    return ::open(target.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
}

// The walk's errors other than a missing file reach the caller, as the
// standard library's walk raises them; a refused path is simply absent.
bool isAbsence(int error) {
    return error == ENOENT || error == ENOTDIR || error == EXDEV || error == ELOOP || error == ENAMETOOLONG;
}

class FileSystemDirectoryIterator : public FileSystemIteratorImplementation {
public:
    // The finished walk.
    FileSystemDirectoryIterator() = default;

    explicit FileSystemDirectoryIterator(const fs::path& rootPath)
        : walk(rootPath), rootPath(rootPath), canonicalRoot(fs::canonical(rootPath)) {
        settle();
    }

    const std::string& value() override {
        if (!valueCached) {
            currentPath = walk->path().lexically_relative(rootPath).generic_string();
            valueCached = true;
        }
        return currentPath;
    }

    void increment() override {
        valueCached = false;
        ++walk;
        settle();
    }

    bool compare(const FileSystemIteratorImplementation& other) const override {
        const auto* directory = dynamic_cast<const FileSystemDirectoryIterator*>(&other);
        return directory != nullptr && walk == directory->walk;
    }

private:
    // On to the next regular file (a symbolic link counts as what it points
    // to); a link whose target lies outside the pack is no file of the pack.
    void settle() {
        const fs::recursive_directory_iterator end;
        for (; walk != end; ++walk) {
            if (!walk->is_regular_file()) {
                continue;
            }
            if (walk->is_symlink()) {
                std::error_code ec;
                const fs::path target = fs::canonical(walk->path(), ec);
                if (ec || !isWithin(target, canonicalRoot)) {
                    continue;
                }
            }
            break;
        }
    }

    fs::recursive_directory_iterator walk;
    fs::path rootPath;
    fs::path canonicalRoot;
    std::string currentPath;
    bool valueCached = false;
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
    : rootPath(rootPath), endIterator(std::make_shared<FileSystemDirectoryIterator>()) {}

FileSystemIterator FileSystemDirectory::begin() const {
    return FileSystemIterator(std::make_shared<FileSystemDirectoryIterator>(rootPath));
}

FileSystemIterator FileSystemDirectory::end() const { return endIterator; }

bool FileSystemDirectory::load(const std::string& path, uint8_t* buffer, size_t size) const {
    FileDescriptor fd(openBeneath(rootPath, path, O_RDONLY));
    if (fd.get() < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // A file that ends before `size` bytes is not read whole: the caller
    // would take the old contents of its buffer for the file's.
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd.get(), buffer + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

size_t FileSystemDirectory::getSize(const std::string& path) const {
    FileDescriptor fd(openBeneath(rootPath, path, O_PATH));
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
    FileDescriptor fd(openBeneath(rootPath, path, O_PATH));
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
    FileDescriptor fd(openBeneath(rootPath, path, O_PATH));
    if (fd.get() < 0) {
        return std::string();
    }
    std::error_code ec;
    const fs::path canonicalRoot = fs::canonical(rootPath, ec);
    if (ec) {
        return std::string();
    }
    const fs::path target = fs::canonical(rootPath / path, ec);
    if (ec || !isWithin(target, canonicalRoot)) {
        return std::string();
    }
    const fs::path relative = target.lexically_relative(canonicalRoot);
    if (relative.empty()) {
        return std::string();
    }
    return relative.generic_string();
}

// Mapped files.

MappedFile::MappedFile(const fs::path& path) { open(path); }

MappedFile::~MappedFile() { close(); }

void MappedFile::close() {
    if (isOpen()) {
        ::munmap(mappedData, mappedSize);
        mappedData = MAP_FAILED;
    }
    if (fileDescriptor != -1) {
        ::close(fileDescriptor);
        fileDescriptor = -1;
    }
    mappedSize = 0;
}

bool MappedFile::open(const fs::path& path) {
    close();
    fileDescriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fileDescriptor == -1) {
        std::fprintf(stderr, "open for %s failed with error %s.\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const off_t end = ::lseek(fileDescriptor, 0, SEEK_END);
    if (end < 0) {
        std::fprintf(stderr, "lseek failed with error %s.\n", std::strerror(errno));
    } else {
        mappedSize = static_cast<uint64_t>(end);
        mappedData = ::mmap(nullptr, mappedSize, PROT_READ, MAP_PRIVATE, fileDescriptor, 0);
        if (mappedData != MAP_FAILED) {
            return true;
        }
        std::fprintf(stderr, "mmap failed with error %s.\n", std::strerror(errno));
    }
    ::close(fileDescriptor);
    fileDescriptor = -1;
    mappedSize = 0;
    return false;
}

bool MappedFile::isOpen() const { return mappedData != MAP_FAILED; }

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

void refuseEntry(const std::string& name, const char* reason) {
    std::fprintf(stderr, "Refused archive entry %s: %s.\n", name.c_str(), reason);
}

}  // namespace

struct FileSystemZip::State {
    ZipFiles files;
    FileSystemIterator endIterator;
    fs::path archivePath;
    MappedFile mappedFile;
    std::string basePath;
    bool opened = false;

    // Readers over the mapping, one per thread that loads at the same time:
    // a reader serves one read at a time.
    std::mutex readersMutex;
    std::vector<std::unique_ptr<support_zip::Reader>> idleReaders;

    std::span<const uint8_t> bytes() const {
        return {static_cast<const uint8_t*>(mappedFile.data()), static_cast<size_t>(mappedFile.size())};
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
    if (!state->mappedFile.open(archivePath)) {
        return;
    }
    support_zip::OpenResult result;
    std::unique_ptr<support_zip::Reader> reader = support_zip::Reader::open_memory(state->bytes(), result);
    state->opened = reader != nullptr;
    if (!state->opened) {
        return;
    }
    const uint64_t archiveSize = state->mappedFile.size();
    const size_t count = reader->entry_count();
    for (size_t i = 0; i < count; i++) {
        support_zip::Reader::EntryStat stat;
        if (!reader->stat_index(i, stat)) {
            state->opened = false;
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
            case 0: compression = 0; ratio = 1; break;
            case 8: compression = 1; ratio = DeflateMaximumRatio; break;
            case 93: compression = 2; ratio = ZstandardMaximumRatio; break;
            default: continue;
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
        state->files[name] = FileSystemZipInfo{i, stat.compressed_size, stat.size, stat.crc, compression};
    }
    state->returnReader(std::move(reader));
}

FileSystemZip::~FileSystemZip() = default;

std::unique_ptr<FileSystemZip> FileSystemZip::create(const fs::path& archivePath, const std::string& basePath) {
    auto fileSystem = std::make_unique<FileSystemZip>(archivePath, basePath);
    if (!fileSystem->isOpen()) {
        return nullptr;
    }
    return fileSystem;
}

bool FileSystemZip::isOpen() const { return state->opened; }

FileSystemIterator FileSystemZip::begin() const {
    return FileSystemIterator(std::make_shared<FileSystemZipIterator>(state->files.cbegin(), state->files.cend()));
}

FileSystemIterator FileSystemZip::end() const { return state->endIterator; }

bool FileSystemZip::load(const std::string& path, uint8_t* buffer, size_t size) const {
    auto it = state->files.find(path);
    if (it == state->files.end() || size < it->second.uncompressedSize) {
        return false;
    }
    const FileSystemZipInfo& info = it->second;
    std::unique_ptr<support_zip::Reader> reader = state->takeReader();
    if (reader == nullptr) {
        return false;
    }
    std::string detail;
    bool good;
    if (info.compression == 2) {
        std::vector<uint8_t> compressed;
        compressed.resize(static_cast<size_t>(info.compressedSize));
        good = reader->read_index(info.entryIndex, compressed, true, &detail) == support_zip::ReadResult::Ok;
        if (good) {
            const size_t produced =
                ZSTD_decompress(buffer, static_cast<size_t>(info.uncompressedSize), compressed.data(), compressed.size());
            if (ZSTD_isError(produced)) {
                detail = ZSTD_getErrorName(produced);
                good = false;
            } else if (produced != info.uncompressedSize) {
                detail = "it ends after " + std::to_string(produced) + " of " + std::to_string(info.uncompressedSize) +
                         " bytes";
                good = false;
            }
        }
    } else {
        good = reader->read_index(info.entryIndex, std::span(buffer, static_cast<size_t>(info.uncompressedSize)), false,
                                  &detail) == support_zip::ReadResult::Ok;
    }
    state->returnReader(std::move(reader));
    if (!good) {
        refuseEntry(path, detail.c_str());
    }
    return good;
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
