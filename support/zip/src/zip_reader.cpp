#include "support_zip/zip_reader.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>

#include "safe_file/read_file.h"

namespace support_zip {

namespace {
// Deflate cannot expand data by more than about 1032:1; a larger claim is a
// forged size meant to make us reserve memory the data can never fill.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kDeflateSlack = 1024;
// An archive is never read whole, only its entries, each within its limit:
// the archive's own size is no limit.
constexpr uint64_t kAnyArchiveSize = ~uint64_t{0};

// An archive file read through a descriptor that is open only while libzip
// reads: a scan keeps every package of the mods folder open, and one
// descriptor each runs out at the process's limit long before the folder
// does. Each open goes through the one opener of the user's files and must
// find the very file the archive was first read from.
struct FileSource {
    std::filesystem::path path;
    safe_file::OpenFile file;
    safe_file::FileVersion version;  // of the file first opened
    uint64_t offset = 0;
    // Where the first read of the file began: what libzip's open read (the
    // central directory) lies past it, and proves the file opened again
    // where a look cannot (see FileVersion::prove_by_bytes).
    uint64_t lowest_read = ~uint64_t{0};
    zip_error_t error;
    // Why the file could not be used just now: it could not be opened again
    // (or another file or version now stands under its name), or a read of
    // it failed. Never the archive's own fault.
    safe_file::ArchiveFault fault;

    FileSource() { zip_error_init(&error); }
    ~FileSource() { zip_error_fini(&error); }

    bool ensure_open() {
        if (file) return true;
        safe_file::OpenFile opened = safe_file::open_file(path, kAnyArchiveSize);
        if (!opened) {
            fault = {safe_file::ArchiveFault::Kind::Reopen, opened.status, opened.error};
        } else if (!version.is_held_by(opened.held)) {
            fault = {safe_file::ArchiveFault::Kind::Changed};
        } else {
            file = std::move(opened);
            return true;
        }
        zip_error_set(&error, ZIP_ER_OPEN, 0);
        return false;
    }
};

zip_int64_t file_source_callback(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* source = static_cast<FileSource*>(user);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            source->offset = 0;
            return 0;
        case ZIP_SOURCE_READ:
            if (!source->ensure_open()) return -1;
            source->lowest_read = std::min(source->lowest_read, source->offset);
            for (;;) {
                const ssize_t n =
                    ::pread(source->file.fd(), data, static_cast<size_t>(length), static_cast<off_t>(source->offset));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    source->fault = {safe_file::ArchiveFault::Kind::Read, safe_file::ReadStatus::Ok, errno};
                    zip_error_set(&source->error, ZIP_ER_READ, errno);
                    return -1;
                }
                source->offset += static_cast<uint64_t>(n);
                return n;
            }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
            if (!st) return -1;
            zip_stat_init(st);
            st->size = static_cast<zip_uint64_t>(source->version.size);
            st->mtime = static_cast<time_t>(source->version.modified_ns / 1000000000);
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source->error, data, length);
        case ZIP_SOURCE_FREE:
            delete source;
            return 0;
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t offset = zip_source_seek_compute_offset(
                source->offset, static_cast<zip_uint64_t>(source->version.size), data, length, &source->error);
            if (offset < 0) return -1;
            source->offset = static_cast<uint64_t>(offset);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(source->offset);
        case ZIP_SOURCE_ACCEPT_EMPTY:
            // An empty file is no archive, as libzip's own file source says.
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_SEEKABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ACCEPT_EMPTY);
        default:
            zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

}  // namespace

struct Reader::State {
    zip_t* archive = nullptr;
    uint64_t archive_size = 0;
    // The archive's file, owned by libzip's source; null for bytes in memory.
    FileSource* file = nullptr;
    // libzip archives keep read state; one entry is read at a time.
    mutable std::mutex lock;
};

namespace {

// Held, with the lock, through one operation of a reader: its file's
// descriptor is closed at the end, and a failure to open it again is told
// apart from damage to the archive.
class FileUse {
public:
    explicit FileUse(const Reader::State& state) : file_(state.file) {
        if (file_) file_->fault = {};
    }
    ~FileUse() {
        if (file_) file_->file = safe_file::OpenFile();
    }
    FileUse(const FileUse&) = delete;
    FileUse& operator=(const FileUse&) = delete;
    // Why the file could not be read again; null when it could.
    const safe_file::ArchiveFault* failure() const { return file_ && file_->fault ? &file_->fault : nullptr; }

private:
    FileSource* file_;
};

}  // namespace

Reader::Reader(std::unique_ptr<State> state) : state_(std::move(state)) {}

Reader::~Reader() {
    if (state_ && state_->archive) {
        zip_discard(state_->archive);
    }
}

// `source` is the caller's to free on failure; `failure` then says why: the
// file could not be read, or the bytes are not an archive.
static std::unique_ptr<Reader::State> open_source(zip_source_t* source, uint64_t size, OpenResult& result,
                                                  std::string* failure) {
    zip_error_t error;
    zip_error_init(&error);
    // No ZIP_CHECKCONS: it refuses sound archives whose local and central
    // headers differ in ways common tools write (Info-ZIP's extra fields with
    // data descriptors). Every read checks sizes and the CRC itself.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        const int code = zip_error_code_zip(&error);
        if (failure) *failure = zip_error_strerror(&error);
        zip_error_fini(&error);
        result = (code == ZIP_ER_READ || code == ZIP_ER_OPEN) ? OpenResult::CannotOpen : OpenResult::NotZip;
        return nullptr;
    }
    zip_error_fini(&error);
    auto state = std::make_unique<Reader::State>();
    state->archive = archive;
    state->archive_size = size;
    result = OpenResult::Ok;
    return state;
}

std::unique_ptr<Reader> Reader::open_file(const std::filesystem::path& path, safe_file::ReadOutcome& opened) {
    auto source = std::make_unique<FileSource>();
    source->path = path;
    // Opened here rather than at libzip's first read, so that a FIFO or a
    // device under the name is refused by its kind, without a wait.
    source->file = safe_file::open_file(path, kAnyArchiveSize);
    const auto failed = [&](int error) -> std::unique_ptr<Reader> {
        opened = std::move(source->file);
        opened.mark_failed(error);
        return nullptr;
    };
    if (!source->file) {
        opened = std::move(source->file);
        return nullptr;
    }
    struct stat opened_as {};
    if (::fstat(source->file.fd(), &opened_as) != 0) return failed(errno);
    source->version = safe_file::FileVersion::of(opened_as);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* zip_source = zip_source_function_create(file_source_callback, source.get(), &error);
    zip_error_fini(&error);
    if (!zip_source) return failed(ENOMEM);
    // From here libzip's source owns the file source and frees it.
    FileSource* file = source.release();
    const uint64_t size = file->version.size;
    OpenResult result = OpenResult::Ok;
    std::string failure;
    auto state = open_source(zip_source, size, result, &failure);
    if (state) file->version.prove_by_bytes(file->file.held, std::min(file->lowest_read, size));
    // What the open found is the opener's, with the descriptor it held:
    // the reader opens the file again for each read.
    opened = std::move(file->file);
    file->file = safe_file::OpenFile();
    if (!state) {
        if (result == OpenResult::CannotOpen) {
            opened.mark_failed(file->fault.kind == safe_file::ArchiveFault::Kind::Read ? file->fault.error : EIO);
        } else {
            opened.mark_broken("is no zip archive (" + failure + ")");
        }
        zip_source_free(zip_source);
        return nullptr;
    }
    state->file = file;
    return std::unique_ptr<Reader>(new Reader(std::move(state)));
}

std::unique_ptr<Reader> Reader::open_memory(std::span<const uint8_t> bytes, OpenResult& result, std::string* reason) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_error_fini(&error);
    if (!source) {
        if (reason) *reason = std::strerror(ENOMEM);
        result = OpenResult::NotZip;
        return nullptr;
    }
    auto state = open_source(source, bytes.size(), result, reason);
    if (!state) {
        zip_source_free(source);
        return nullptr;
    }
    return std::unique_ptr<Reader>(new Reader(std::move(state)));
}

bool Reader::contains(const std::string& name) const {
    std::lock_guard guard(state_->lock);
    const FileUse use(*state_);
    // Flags 0: the whole name, compared case-sensitively.
    return zip_name_locate(state_->archive, name.c_str(), 0) >= 0;
}

size_t Reader::entry_count() const {
    std::lock_guard guard(state_->lock);
    const FileUse use(*state_);
    zip_int64_t n = zip_get_num_entries(state_->archive, 0);
    return n < 0 ? 0 : static_cast<size_t>(n);
}

EntryRead Reader::read(const std::string& name, std::vector<char>& out, uint64_t max_size,
                       safe_file::ArchiveFault* fault) const {
    out.clear();
    std::lock_guard guard(state_->lock);
    const FileUse use(*state_);
    zip_t* archive = state_->archive;
    zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0) {
        return EntryRead::Missing;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
        return EntryRead::Corrupt;
    }
    constexpr zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    if ((st.valid & needed) != needed) {
        return EntryRead::Corrupt;
    }
    if (st.size > max_size) {
        return EntryRead::TooLarge;
    }
    if (st.comp_size > state_->archive_size) {
        return EntryRead::Corrupt;
    }
    if (st.comp_method == ZIP_CM_STORE && st.size != st.comp_size) {
        return EntryRead::Corrupt;
    }
    if (st.comp_method == ZIP_CM_DEFLATE && st.size > st.comp_size * kMaxDeflateRatio + kDeflateSlack) {
        return EntryRead::Corrupt;
    }

    std::vector<char> data;
    try {
        data.resize(static_cast<size_t>(st.size));
    } catch (const std::bad_alloc&) {
        return EntryRead::OutOfMemory;
    } catch (const std::length_error&) {
        return EntryRead::OutOfMemory;
    }

    const auto unreadable = [&] {
        if (fault) *fault = *use.failure();
        return EntryRead::Unreadable;
    };
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        return use.failure() ? unreadable() : EntryRead::Corrupt;
    }
    uint64_t done = 0;
    bool good = true;
    while (done < st.size) {
        zip_int64_t n = zip_fread(file, data.data() + done, st.size - done);
        if (n <= 0) {
            good = false;
            break;
        }
        done += static_cast<uint64_t>(n);
    }
    if (good) {
        // Reading on to the end makes libzip check the CRC, and catches an
        // entry whose data runs longer than its recorded size.
        char extra;
        good = zip_fread(file, &extra, 1) == 0;
    }
    if (zip_fclose(file) != 0) {
        good = false;
    }
    if (!good) {
        return use.failure() ? unreadable() : EntryRead::Corrupt;
    }
    out = std::move(data);
    return EntryRead::Ok;
}

}  // namespace support_zip

namespace support_zip {

bool Reader::stat_index(uint64_t index, EntryStat& out) const {
    std::lock_guard guard(state_->lock);
    const FileUse use(*state_);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(state_->archive, index, 0, &st) != 0) {
        return false;
    }
    constexpr zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    if ((st.valid & needed) != needed) {
        return false;
    }
    out.name = st.name;
    out.size = st.size;
    out.compressed_size = st.comp_size;
    out.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
    out.method = st.comp_method;
    return true;
}

EntryRead Reader::read_index(uint64_t index, std::span<uint8_t> out, std::string* detail,
                             safe_file::ArchiveFault* fault) const {
    std::lock_guard guard(state_->lock);
    const FileUse use(*state_);
    zip_file_t* file = zip_fopen_index(state_->archive, index, 0);
    if (!file) {
        if (detail) *detail = zip_strerror(state_->archive);
        return EntryRead::Corrupt;
    }
    uint64_t done = 0;
    bool good = true;
    while (done < out.size()) {
        zip_int64_t n = zip_fread(file, out.data() + done, out.size() - done);
        if (n <= 0) {
            if (detail) {
                *detail =
                    n < 0 ? std::string(zip_file_strerror(file))
                          : "it ends after " + std::to_string(done) + " of " + std::to_string(out.size()) + " bytes";
            }
            good = false;
            break;
        }
        done += static_cast<uint64_t>(n);
    }
    if (good) {
        // Reading on to the end makes libzip check the CRC, and catches data
        // that runs longer than its recorded size.
        uint8_t extra;
        zip_int64_t n = zip_fread(file, &extra, 1);
        if (n != 0) {
            if (detail) *detail = n < 0 ? std::string(zip_file_strerror(file)) : "it runs past its recorded size";
            good = false;
        }
    }
    if (zip_fclose(file) != 0 && good) {
        if (detail) *detail = "it can't be closed";
        good = false;
    }
    if (!good && use.failure()) {
        if (fault) *fault = *use.failure();
        return EntryRead::Unreadable;
    }
    return good ? EntryRead::Ok : EntryRead::Corrupt;
}

}  // namespace support_zip
