// The registry of games, the check of a user's ROM file and the stored,
// verified copy of each game's ROM in the configuration folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xxhash.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "didurarizod/error_handling.h"
#include "safe_file/read_file.h"
#include "zadove/rom.h"
#include "zadove/mod_facade.h"
#include "zadove/zadove.h"

namespace fs = std::filesystem;

namespace {

std::mutex game_roms_mutex;
std::unordered_map<std::u8string, zadove::GameEntry> game_roms;
std::unordered_set<std::u8string> valid_game_roms;
// Game ids in the order they were registered, for the lists shown to users.
std::vector<std::u8string> registration_order;

fs::path stored_rom_path(const zadove::GameEntry& game) { return zadove::get_config_path() / game.stored_filename(); }

// Which file a path names and in which version: a rewrite (a new file
// renamed over it, or new bytes written in) changes one of these.
struct FileVersion {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    bool operator==(const FileVersion& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};
std::optional<FileVersion> version_of(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileVersion{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// Images of stored copies that the program read and verified before start,
// each with the version of the file it came from.
struct HandedImage {
    std::vector<uint8_t> bytes;
    FileVersion from;
};
std::unordered_map<std::u8string, HandedImage> handed_images;

// The handed image of the game's stored copy while that file is still the
// one it was read from; a stale one is dropped.
std::vector<uint8_t>* handed_image(const zadove::GameEntry& game) {
    auto it = handed_images.find(game.game_id);
    if (it == handed_images.end()) return nullptr;
    if (version_of(stored_rom_path(game)) != it->second.from) {
        handed_images.erase(it);
        return nullptr;
    }
    return &it->second.bytes;
}

// The whole file through the user's-file opener, into `bytes`; Failed with
// `error` for a read that failed for a reason not the file's own.
struct RomRead {
    safe_file::ReadStatus status = safe_file::ReadStatus::Failed;
    int error = 0;
    std::string reason;
};
RomRead read_rom(const fs::path& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const safe_file::OpenFile file = safe_file::open_file(path, zadove::kMaxRomFileSize);
    if (!file) return {file.status, file.error, file.reason()};
    const auto failed = [&](int error) {
        std::vector<uint8_t>().swap(bytes);
        return RomRead{safe_file::ReadStatus::Failed, error, std::strerror(error)};
    };
    try {
        bytes.resize(static_cast<size_t>(file.size));
    } catch (const std::bad_alloc&) {
        return failed(ENOMEM);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(errno);
        // Cut short while it was read: what there is, for the hash to judge.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return {safe_file::ReadStatus::Ok, 0, {}};
}

// Hashes the stored file; a copy that was read and is wrong (or is too
// large, or is no file) is deleted so that it is never trusted later. One
// that could not be read for a reason not its own (no permission, no
// descriptor or memory left, an I/O error) is kept as it is, with a line
// saying why. An image handed over for the same file stands for it.
bool verify_stored(const zadove::GameEntry& game, std::vector<uint8_t>& bytes) {
    if (std::vector<uint8_t>* image = handed_image(game)) {
        bytes = std::move(*image);
        handed_images.erase(game.game_id);
        return true;
    }
    fs::path path = stored_rom_path(game);
    const RomRead read = read_rom(path, bytes);
    if (read.status == safe_file::ReadStatus::Ok && zadove::check_hash(bytes, game.rom_hash)) return true;
    if (read.status == safe_file::ReadStatus::Missing) return false;
    // A link that leads round in a circle is a name that holds no copy.
    if (read.status == safe_file::ReadStatus::Failed && read.error != ELOOP) {
        std::fprintf(stderr, "[ZADOVE] the stored ROM %s could not be read (%s): it is kept as it is\n", path.c_str(),
                     read.reason.c_str());
        return false;
    }
    std::error_code ec;
    fs::remove(path, ec);
    return false;
}

bool check_stored_rom(const zadove::GameEntry& game) {
    if (handed_image(game) != nullptr) return true;
    std::vector<uint8_t> bytes;
    return verify_stored(game, bytes);
}

}  // namespace

namespace zadove {

std::u8string GameEntry::stored_filename() const { return game_id + u8".z64"; }

void register_game(const GameEntry& entry) {
    if (entry.display_name.empty()) {
        didurarizod::error_handling::message_box("Game display name was not set.");
        didurarizod::error_handling::quick_exit(__FILE__, __LINE__, __func__, 1);
    }
    {
        std::lock_guard lock(game_roms_mutex);
        if (game_roms.emplace(entry.game_id, entry).second) registration_order.push_back(entry.game_id);
    }
    if (!entry.mod_game_id.empty()) {
        std::lock_guard lock(mods::context_mutex());
        mods::context().register_game(entry.mod_game_id);
    }
}

std::vector<const GameEntry*> registered_games() {
    std::lock_guard lock(game_roms_mutex);
    std::vector<const GameEntry*> out;
    for (const std::u8string& id : registration_order) out.push_back(&game_roms.at(id));
    return out;
}

const GameEntry* find_game(const std::u8string& game_id) {
    auto it = game_roms.find(game_id);
    return it == game_roms.end() ? nullptr : &it->second;
}

bool check_hash(std::span<const uint8_t> data, uint64_t expected) {
    return XXH3_64bits(data.data(), data.size()) == expected;
}

RomByteOrder check_rom_start(std::span<const uint8_t> data) {
    if (data.size() < 4) return RomByteOrder::NotRom;
    auto starts = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        return data[0] == a && data[1] == b && data[2] == c && data[3] == d;
    };
    if (starts(0x80, 0x37, 0x12, 0x40)) return RomByteOrder::BigEndian;
    if (starts(0x40, 0x12, 0x37, 0x80)) return RomByteOrder::LittleEndian;
    if (starts(0x37, 0x80, 0x40, 0x12)) return RomByteOrder::ByteSwapped;
    return RomByteOrder::NotRom;
}

void byteswap_data(std::vector<uint8_t>& data, size_t index) {
    for (size_t pos = 0; pos + 4 <= data.size(); pos += 4) {
        uint8_t group[4] = {data[pos], data[pos + 1], data[pos + 2], data[pos + 3]};
        for (size_t k = 0; k < 4; k++) data[pos + (k ^ index)] = group[k];
    }
}

std::vector<uint8_t> read_file(const fs::path& path) {
    std::vector<uint8_t> bytes;
    read_rom(path, bytes);
    return bytes;
}

void check_all_stored_roms() {
    for (const auto& [id, game] : game_roms) {
        if (check_stored_rom(game)) valid_game_roms.insert(id);
    }
}

bool load_stored_rom(const std::u8string& game_id) {
    const GameEntry* game = find_game(game_id);
    if (game == nullptr) return false;
    std::vector<uint8_t> bytes;
    if (!verify_stored(*game, bytes)) return false;
    set_rom_contents(std::move(bytes));
    return true;
}

void hand_over_verified_rom(const std::u8string& game_id, std::vector<uint8_t>&& image) {
    const GameEntry* game = find_game(game_id);
    if (game == nullptr) return;
    if (std::optional<FileVersion> version = version_of(stored_rom_path(*game))) {
        handed_images[game_id] = HandedImage{std::move(image), *version};
    }
    image = {};
}

bool is_rom_valid(const std::u8string& game_id) { return valid_game_roms.contains(game_id); }

}  // namespace zadove
