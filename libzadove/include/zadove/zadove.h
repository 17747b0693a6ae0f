// The runtime's public API for the shell: game registration, ROM check and
// storage, the running ROM image, the state that describes the running game,
// and the other services (saves, RSP tasks, mod heap) through their headers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "zadove/rom.h"
#include "zadove/translated.h"
#include "zadove/version.h"

namespace zadove {

enum class SaveType : uint32_t {
    None = 0,
    Eeprom4k = 1,
    Eeprom16k = 2,
    Sram = 3,
    Flashram = 4,
    Any = 5,
};

struct GameEntry {
    using decompression_routine_t = std::vector<uint8_t> (*)(std::span<const uint8_t> compressed_rom);

    uint64_t rom_hash;          // XXH3-64, seed 0, of the big-endian image
    std::string internal_name;  // header name at ROM offset 0x20
    std::string display_name;
    std::u8string game_id;
    std::string mod_game_id;  // empty: mods are never loaded for this game
    SaveType save_type = SaveType::None;
    // Carried through registration untouched, for callers outside this
    // program.
    uint64_t reserved_words[2] = {0, 0};
    bool is_enabled = false;
    decompression_routine_t decompress_rom = nullptr;
    bool rom_is_compressed = false;
    gpr entrypoint_address = 0;  // sign-extended console address
    zadove_func_ptr entrypoint = nullptr;
    zadove_func_ptr thread_create_callback = nullptr;
    zadove_func_ptr on_init_callback = nullptr;

    // Name of the stored ROM in the configuration folder.
    std::u8string stored_filename() const;
};

// Game registry. Registration happens before start; a game id registered
// twice keeps its first entry. An empty display name is fatal.
void register_game(const GameEntry& entry);
// The registered entry, or null.
const GameEntry* find_game(const std::u8string& game_id);
// Every registered game, in registration order.
std::vector<const GameEntry*> registered_games();

// Verifies every registered game's stored ROM (<config folder>/<game id>.z64)
// through the ROM's reader; good ones become valid. A handed-over image
// stands for its game's copy. Nothing is ever deleted: a copy that is wrong
// is left for the next start's check, and one that cannot be used is named
// on standard error.
void check_all_stored_roms();
// Installs the game's image as the running one: the image handed over while
// its stored file is the one it was read from; otherwise the file is read
// again and must hold that image (or, with none handed over, the game's
// hash). False, with `why` ("the stored ROM is not a file") when it cannot;
// the file is left as it is.
bool load_stored_rom(const std::u8string& game_id, std::string* why = nullptr);
bool is_rom_valid(const std::u8string& game_id);
// The program has just read the game's stored ROM (from the file `source`
// names, when known) and verified it against the game's hash: the game
// starts from this image. Call after register_config_path.
void hand_over_verified_rom(const std::u8string& game_id, std::vector<uint8_t>&& image, const RomSource& source = {});

// The running cartridge image, big-endian.
void set_rom_contents(std::vector<uint8_t>&& new_rom);
std::span<const uint8_t> get_rom();
bool is_rom_loaded();
// Copies `num_bytes` cartridge bytes at physical address `physical_addr`
// (0x10000000 + offset) to console memory. A range outside the image is
// refused with a "[WARN]" line, nothing is copied and the result is false.
bool do_rom_read(uint8_t* rdram, gpr ram_address, uint32_t physical_addr, size_t num_bytes);
bool do_rom_pio(uint8_t* rdram, gpr ram_address, uint32_t physical_addr);

// State of the running game (the data folder and project version are in
// zadove/version.h).
SaveType get_save_type();
// Set by the game start from the entry, before saving is set up.
void set_save_type(SaveType type);
bool eeprom_allowed();
bool sram_allowed();
bool flashram_allowed();
// The selected game; current_game_id throws std::bad_optional_access while
// none is selected.
void set_current_game_id(const std::u8string& game_id);
std::u8string current_game_id();
// Called by didurarizod::quit: no game is selected any more.
void forget_current_game();
// The game mode given with the selection (empty: the plain game).
std::string selected_game_mode_id();

}  // namespace zadove
