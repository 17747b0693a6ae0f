/*
 * Fills a run's game entry from a freshly built image and round-trips that image through the data
 * folder; separately, passes an environment setting on as a duration.
 */
#include "cartridge_run.h"

#include <xxhash.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cartridge.h"
#include "zadove/rom.h"

void cartridge::set_up_run(GameRun& run, uint32_t drawn_frames, zadove_func_ptr entrypoint) {
    run.image = rom_image(drawn_frames);
    zadove::GameEntry& e = run.game;
    e.rom_hash = XXH3_64bits(run.image.data(), run.image.size());
    e.internal_name = std::string(kInternalName);
    e.display_name = "Test Cartridge";
    e.game_id = kGameId;
    e.save_type = zadove::SaveType::Eeprom4k;
    e.is_enabled = true;
    // Going through int32_t sign-extends an address whose top bit is set when gpr is wider.
    e.entrypoint_address = static_cast<gpr>(static_cast<int32_t>(kEntry));
    e.entrypoint = entrypoint;
    const std::filesystem::path stored = run.data_folder / e.stored_filename();
    // The unnamed stream closes at the end of this statement, so the bytes are flushed before
    // read_rom opens the file.
    std::ofstream(stored, std::ios::binary)
        .write(reinterpret_cast<const char*>(run.image.data()), static_cast<std::streamsize>(run.image.size()));
    run.image_source = zadove::read_rom(stored).source;
}

void cartridge::set_bound_from(const char* setting, void (*set)(std::chrono::milliseconds)) {
    // Unset leaves the bound untouched, "250" sets 250 ms, and empty or non-numeric text sets 0.
    if (const char* ms = std::getenv(setting); ms != nullptr) set(std::chrono::milliseconds(std::atoll(ms)));
}
