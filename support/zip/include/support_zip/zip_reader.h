// A small read-only zip reader. Archives come from untrusted places (mod
// packages downloaded by users), so every size an archive claims is checked
// before memory is reserved for it, and reads never trust the central
// directory alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "safe_file/read_file.h"

namespace support_zip {

enum class OpenResult {
    Ok,
    CannotOpen,  // the file could not be opened or read
    NotZip,      // the bytes are not a readable zip archive
};

// What a read of one entry found.
enum class EntryRead {
    Ok,
    Missing,      // no entry with exactly this name
    TooLarge,     // the entry claims more than the caller's limit
    Corrupt,      // sizes or data disagree with the archive
    OutOfMemory,  // the entry's buffer could not be allocated
    Unreadable,   // the archive's file could not be opened again, was changed, or a read of it failed
};

// Largest entry read unless the caller asks for another limit.
inline constexpr uint64_t kDefaultMaxEntrySize = 256ull << 20;

class Reader {
public:
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Opens an archive file: a regular file, opened without waiting on what
    // stands under the name. Its descriptor is open only while the reader
    // reads; the file is opened again for each read and must be the one
    // first opened. `opened` is what the open found, as the opener of the
    // user's files tells it: the opener's own outcome, Failed when a read
    // of the file failed, or Broken when it is no archive ("is no zip
    // archive (Not a zip archive)"). Null unless it is Ok.
    static std::unique_ptr<Reader> open_file(const std::filesystem::path& path, safe_file::ReadOutcome& opened);
    // Opens an archive over bytes the caller keeps alive for the reader's
    // life; `reason` as for open_file.
    static std::unique_ptr<Reader> open_memory(std::span<const uint8_t> bytes, OpenResult& result,
                                               std::string* reason = nullptr);

    // Exact, case-sensitive match of the whole entry name ('/' separators).
    bool contains(const std::string& name) const;
    // Reads a whole entry. On any result but Ok, `out` is left empty; on
    // Unreadable `fault` (when given) is what befell the archive's file:
    // it could not be opened again, another stands under its name, or a
    // read of it failed.
    EntryRead read(const std::string& name, std::vector<char>& out, uint64_t max_size = kDefaultMaxEntrySize,
                   safe_file::ArchiveFault* fault = nullptr) const;

    size_t entry_count() const;

    // What the central directory says of one entry.
    struct EntryStat {
        std::string name;
        uint64_t size = 0;
        uint64_t compressed_size = 0;
        uint32_t crc = 0;
        uint16_t method = 0;
    };
    // The entry at `index` in directory order; false when the directory
    // can't say.
    bool stat_index(uint64_t index, EntryStat& out) const;
    // Reads the entry at `index` (stored or deflate) into `out`, which holds
    // exactly its size, and checks its CRC. On Corrupt `detail` (when
    // given) tells what is wrong with the entry; on Unreadable `fault` is
    // what befell the archive's file, as for `read`.
    EntryRead read_index(uint64_t index, std::span<uint8_t> out, std::string* detail = nullptr,
                         safe_file::ArchiveFault* fault = nullptr) const;

    struct State;

private:
    explicit Reader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace support_zip
