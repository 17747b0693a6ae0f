// The registry of games and the check of each game's stored ROM in the
// configuration folder, which the runtime reads and never changes.
#include <xxhash.h>

#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "didurarizod/end.h"
#include "didurarizod/printed.h"
#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"
#include "zadove/mod_facade.h"
#include "zadove/rom.h"
#include "zadove/zadove.h"

namespace fs = std::filesystem;

namespace {

std::mutex game_roms_mutex;
std::unordered_map<std::u8string, zadove::GameEntry> game_roms;
std::unordered_set<std::u8string> valid_game_roms;
// Game ids in the order they were registered, for the lists shown to users.
std::vector<std::u8string> registration_order;

fs::path stored_rom_path(const zadove::GameEntry& game) { return zadove::get_config_path() / game.stored_filename(); }

// Images of stored copies that the program read and verified before start,
// each with the file it was read from.
struct HandedImage {
    std::vector<uint8_t> bytes;
    zadove::RomSource source;
};
std::unordered_map<std::u8string, HandedImage> handed_images;

// What the check of a stored copy found.
enum class Stored {
    Good,        // the game's image
    Unread,      // it could not be read, or not as a ROM
    OtherImage,  // read whole, and another image than the game's
};

// The stored copy read and hashed, never removed: a copy that is wrong is
// the shell's to replace at its next start, under its own rule. Unless it
// holds the game's image, `why` says why not.
// `size`: the size the copy must have, 0 for any.
Stored read_stored(const zadove::GameEntry& game, zadove::RomRead& read, std::string& why, uint64_t size = 0) {
    read = zadove::read_rom(stored_rom_path(game), size);
    if (!read) {
        why = zadove::rom_refusal("the stored ROM", read.outcome);
        return Stored::Unread;
    }
    if (!zadove::check_hash(read.image, game.rom_hash)) {
        read.outcome.mark_broken("is not this game's image (its hash differs)");
        why = zadove::rom_refusal("the stored ROM", read.outcome);
        return Stored::OtherImage;
    }
    return Stored::Good;
}

// What becomes of a copy the check refused, as its row says: the runtime
// changes nothing, and what the row does beyond keeping it is the next
// start's.
std::string fate_of(const safe_file::ReadOutcome& outcome) {
    const safe_file::OnRead action = safe_file::on_read(safe_file::UserFile::StoredRom, outcome);
    if (action == safe_file::OnRead::Keep) return std::string("it ") + safe_file::describe(action);
    return std::string("it is left for the next start, where it ") + safe_file::describe(action);
}

}  // namespace

namespace zadove {

std::u8string GameEntry::stored_filename() const { return game_id + u8".z64"; }

void register_game(const GameEntry& entry) {
    if (entry.display_name.empty()) {
        didurarizod::error_handling::stop("Game display name was not set.");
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

void check_all_stored_roms() {
    for (const auto& [id, game] : game_roms) {
        if (handed_images.contains(id)) {
            valid_game_roms.insert(id);
            continue;
        }
        RomRead read;
        std::string why;
        if (read_stored(game, read, why) == Stored::Good) {
            valid_game_roms.insert(id);
        } else if (read.outcome.status != safe_file::ReadStatus::Missing) {
            didurarizod::error_handling::say_line(didurarizod::printed(
                "[ZADOVE] %s; %s: %s", why.c_str(), fate_of(read.outcome).c_str(), stored_rom_path(game).c_str()));
        }
    }
}

bool load_stored_rom(const std::u8string& game_id, std::string* why) {
    std::string reason;
    const auto refused = [&] {
        if (why != nullptr) *why = reason;
        return false;
    };
    const GameEntry* game = find_game(game_id);
    if (game == nullptr) {
        reason = "the game is not registered";
        return refused();
    }
    const fs::path path = stored_rom_path(*game);
    auto handed = handed_images.find(game_id);
    if (handed != handed_images.end() && handed->second.source.is_at(path)) {
        set_rom_contents(std::move(handed->second.bytes), handed->second.source);
        handed_images.erase(handed);
        return true;
    }
    RomRead read;
    const Stored found =
        read_stored(*game, read, reason, handed != handed_images.end() ? handed->second.bytes.size() : 0);
    if (found != Stored::Good) {
        // What stands under the name is not what was handed over, nor the
        // game's image: this run cannot say which the user wants.
        if (handed != handed_images.end() && found == Stored::OtherImage) {
            reason = "the stored ROM is not the image this run was started with";
        }
        return refused();
    }
    if (handed != handed_images.end()) {
        // The file was written anew with the same image (a conversion, a
        // second instance storing the same dump): the game starts from the
        // image handed over, whose views may have been made ahead.
        set_rom_contents(std::move(handed->second.bytes), handed->second.source);
        handed_images.erase(handed);
        return true;
    }
    set_rom_contents(std::move(read.image), read.source);
    return true;
}

void hand_over_verified_rom(const std::u8string& game_id, std::vector<uint8_t>&& image, const RomSource& source) {
    if (find_game(game_id) != nullptr) handed_images[game_id] = HandedImage{std::move(image), source};
    image = {};
}

bool is_rom_valid(const std::u8string& game_id) { return valid_game_roms.contains(game_id); }

}  // namespace zadove
