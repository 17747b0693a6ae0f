#include "support_zip/zip_reader.h"

#include <zip.h>

#include <cstdio>
#include <mutex>
#include <new>
#include <sys/stat.h>

namespace support_zip {

namespace {
// Deflate cannot expand data by more than about 1032:1; a larger claim is a
// forged size meant to make us reserve memory the data can never fill.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kDeflateSlack = 1024;
}  // namespace

struct Reader::State {
    zip_t* archive = nullptr;
    uint64_t archive_size = 0;
    // libzip archives keep read state; one entry is read at a time.
    mutable std::mutex lock;
};

Reader::Reader(std::unique_ptr<State> state) : state_(std::move(state)) {}

Reader::~Reader() {
    if (state_ && state_->archive) {
        zip_discard(state_->archive);
    }
}

static std::unique_ptr<Reader::State> open_source(zip_source_t* source, uint64_t size, OpenResult& result) {
    zip_error_t error;
    zip_error_init(&error);
    // No ZIP_CHECKCONS: it refuses sound archives whose local and central
    // headers differ in ways common tools write (Info-ZIP's extra fields with
    // data descriptors). Every read checks sizes and the CRC itself.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        zip_source_free(source);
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

std::unique_ptr<Reader> Reader::open_file(const std::filesystem::path& path, OpenResult& result) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        result = OpenResult::CannotOpen;
        return nullptr;
    }
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        result = OpenResult::CannotOpen;
        return nullptr;
    }
    zip_error_t error;
    zip_error_init(&error);
    // On success the source owns the FILE and closes it.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
    zip_error_fini(&error);
    if (!source) {
        std::fclose(file);
        result = OpenResult::CannotOpen;
        return nullptr;
    }
    auto state = open_source(source, static_cast<uint64_t>(info.st_size), result);
    if (!state) {
        return nullptr;
    }
    return std::unique_ptr<Reader>(new Reader(std::move(state)));
}

std::unique_ptr<Reader> Reader::open_memory(std::span<const uint8_t> bytes, OpenResult& result) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_error_fini(&error);
    if (!source) {
        result = OpenResult::NotZip;
        return nullptr;
    }
    auto state = open_source(source, bytes.size(), result);
    if (!state) {
        return nullptr;
    }
    return std::unique_ptr<Reader>(new Reader(std::move(state)));
}

bool Reader::contains(const std::string& name) const {
    std::lock_guard guard(state_->lock);
    // Flags 0: the whole name, compared case-sensitively.
    return zip_name_locate(state_->archive, name.c_str(), 0) >= 0;
}

size_t Reader::entry_count() const {
    std::lock_guard guard(state_->lock);
    zip_int64_t n = zip_get_num_entries(state_->archive, 0);
    return n < 0 ? 0 : static_cast<size_t>(n);
}

ReadResult Reader::read(const std::string& name, std::vector<char>& out, uint64_t max_size) const {
    out.clear();
    std::lock_guard guard(state_->lock);
    zip_t* archive = state_->archive;
    zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0) {
        return ReadResult::Missing;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
        return ReadResult::Corrupt;
    }
    constexpr zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    if ((st.valid & needed) != needed) {
        return ReadResult::Corrupt;
    }
    if (st.size > max_size) {
        return ReadResult::TooLarge;
    }
    if (st.comp_size > state_->archive_size) {
        return ReadResult::Corrupt;
    }
    if (st.comp_method == ZIP_CM_STORE && st.size != st.comp_size) {
        return ReadResult::Corrupt;
    }
    if (st.comp_method == ZIP_CM_DEFLATE && st.size > st.comp_size * kMaxDeflateRatio + kDeflateSlack) {
        return ReadResult::Corrupt;
    }

    std::vector<char> data;
    try {
        data.resize(static_cast<size_t>(st.size));
    } catch (const std::bad_alloc&) {
        return ReadResult::OutOfMemory;
    } catch (const std::length_error&) {
        return ReadResult::OutOfMemory;
    }

    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        return ReadResult::Corrupt;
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
        return ReadResult::Corrupt;
    }
    out = std::move(data);
    return ReadResult::Ok;
}

}  // namespace support_zip

namespace support_zip {

bool Reader::stat_index(uint64_t index, EntryStat& out) const {
    std::lock_guard guard(state_->lock);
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

ReadResult Reader::read_index(uint64_t index, std::span<uint8_t> out, std::string* detail) const {
    std::lock_guard guard(state_->lock);
    zip_file_t* file = zip_fopen_index(state_->archive, index, 0);
    if (!file) {
        if (detail) *detail = zip_strerror(state_->archive);
        return ReadResult::Corrupt;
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
    return good ? ReadResult::Ok : ReadResult::Corrupt;
}

}  // namespace support_zip
