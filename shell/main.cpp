// The program: the shell's start-up with the game, its ROM read from the
// data folder (or chosen by the user and stored there) and its hooks.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "didurarizod/end.h"
#include "didurarizod/end_signals.h"
#include "game/sections.h"
#include "game_hooks.h"
#include "rom_setup.h"
#include "start_up.h"
#include "zadove/zadove.h"

namespace fs = std::filesystem;

// The game's boot code, the translated function at the entry point.
extern "C" void bootproc(uint8_t* rdram, zadove_context* ctx);

namespace {

zadove::GameEntry game_entry(uint64_t rom_hash) {
    zadove::GameEntry e{};
    e.rom_hash = rom_hash;
    e.internal_name = rom_setup::kInternalName;
    e.display_name = "Tavik's Revar";
    e.game_id = u8"taviks_revar";
    e.save_type = zadove::SaveType::Eeprom16k;
    e.is_enabled = true;
    e.entrypoint_address = static_cast<gpr>(static_cast<int32_t>(game::kEntryAddress));
    e.entrypoint = bootproc;
    e.thread_create_callback = on_thread_create;
    e.on_init_callback = on_init;
    return e;
}

// The image read and verified here is the one the runtime starts from: the
// 16 MiB file is read once, while SDL starts, and hashed at most once.
std::optional<int> prepare_game(GameRun& run, const zadove::gen::AssembledSections&) {
    const fs::path rom_path = run.data_folder / rom_setup::kStoredName;
    std::error_code ec;
    didurarizod::error_handling::say_line("[ZADOVE] ROM path = " + rom_path.string() +
                                          " (exists=" + (fs::exists(rom_path, ec) ? "1" : "0") + ")");
    zadove::RomRead rom_read;
    if (const rom_setup::Outcome rom = ensure_rom(run.data_folder, nullptr, false, &rom_read);
        rom != rom_setup::Outcome::Ready) {
        // The user's cancel is an end as asked; a failure, told in its box, is not.
        return rom == rom_setup::Outcome::Cancelled ? 0 : 1;
    }
    install_game_hooks();
    // Before the window and the graphics device: a console memory refused
    // under a file-size limit stops the program with nothing of the game
    // made, which would otherwise go on using the files the limit refuses.
    make_rdram_file();
    run.game = game_entry(rom_setup::registration_hash(rom_read.image));
    run.image = std::move(rom_read.image);
    run.image_source = rom_read.source;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread: the end's signals go to the thread made for them.
    didurarizod::error_handling::leave_end_signals_to_their_thread();
    return start_up::run(argc, argv,
                         {.section_numbers = game::kNumSectionNumbers,
                          .before_sdl = rom_setup::prefetch_stored,
                          .prepare = prepare_game});
}
