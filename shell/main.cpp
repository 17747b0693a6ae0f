// The program: signal handlers, SDL, the game's registration, the data
// folder, the ROM, the settings, audio and the controller, then the runtime.
#include <SDL2/SDL.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "crash_handler.h"
#include "data_folder.h"
#include "didurarizod/error_handling.h"
#include "game/sections.h"
#include "game_hooks.h"
#include "launcher.h"
#include "memory_watch.h"
#include "message_box.h"
#include "program.h"
#include "rom_setup.h"
#include "rsp/aspMain.h"
#include "zadove/overlays.h"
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

// A Restart executes /proc/self/exe, which names the process "exe": it
// keeps the executable's own name, which ps, top and pgrep look for.
void keep_program_name() {
    std::error_code ec;
    std::string name = fs::read_symlink("/proc/self/exe", ec).filename().string();
    constexpr std::string_view kDeleted = " (deleted)";
    if (name.size() > kDeleted.size() && name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
    if (!ec && !name.empty()) prctl(PR_SET_NAME, name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    keep_program_name();
    install_signal_handlers();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    didurarizod::error_handling::end_on_signals();
    // Everything the program opens shares one limit of descriptors (the
    // drivers, audio, the mods' files): take all the system grants.
    if (struct rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    if (std::getenv("TAVIK_WATCH_ADDRS") != nullptr) std::thread(memory_watch_thread).detach();

    SDL_SetHint("SDL_APP_ID", "taviks-story-zadove");
    SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", "taviks-story-zadove");
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", "taviks-story-zadove");
    SDL_SetHint("SDL_APP_NAME", "Tavik's Revar Zadove");

    // The data folder is found first, so that the stored ROM is read while
    // SDL starts (mostly a wait on the display server); a failure is told
    // once SDL can show it.
    std::error_code ec;
    fs::path data = choose_data_folder(std::getenv("TAVIK_DATA_DIR"), executable_folder(argv0));
    fs::create_directories(data, ec);
    const bool data_ok = !ec && fs::is_directory(data);
    if (data_ok) {
        data = fs::weakly_canonical(data, ec);
        rom_setup::prefetch_stored(data);
    }

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }

    zadove::gen::AssembledSections sections = zadove::gen::assemble_sections(game::kNumSectionNumbers);
    zadove::overlays::register_overlays(sections.table, sections.overlays);

    if (!data_ok) {
        didurarizod::error_handling::mark_run_failed();
        const std::string text =
            std::string("Could not create the data folder. Choose a writable location for the game.\n\nData folder: ") +
            data.string() + (ec ? " (" + ec.message() + ")" : std::string()) +
            "\n\nTo keep the game's data in another folder, set TAVIK_DATA_DIR to it.";
        // Said on standard error too: with no display the box cannot show.
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        message_box::show(SDL_MESSAGEBOX_ERROR, message_box::kTitle, text.c_str(), nullptr);
        SDL_Quit();
        return 1;
    }
    const fs::path rom_path = data / rom_setup::kStoredName;
    std::fprintf(stderr, "[ZADOVE] config_path = %s\n", data.c_str());
    std::fflush(stderr);
    std::fprintf(stderr, "[ZADOVE] ROM path = %s (exists=%d)\n", rom_path.c_str(), fs::exists(rom_path, ec) ? 1 : 0);
    std::fflush(stderr);

    // The image read and verified here is the one the runtime starts from:
    // the 16 MiB file is read once and hashed at most once.
    zadove::RomRead rom_read;
    if (const rom_setup::Outcome rom = ensure_rom(data, nullptr, false, &rom_read); rom != rom_setup::Outcome::Ready) {
        SDL_Quit();
        // The user's cancel is an end as asked; a failure, told in its box, is not.
        return didurarizod::error_handling::exit_status(rom == rom_setup::Outcome::Cancelled ? 0 : 1);
    }
    install_game_hooks();
    GameRun run;
    run.argc = argc;
    run.argv = argv;
    run.game = game_entry(rom_setup::registration_hash(rom_read.image));
    run.image = std::move(rom_read.image);
    run.image_source = rom_read.source;
    run.data_folder = data;
    run.rsp_callbacks = {get_rsp_microcode};
    run_game(std::move(run));
    SDL_Quit();
    return didurarizod::error_handling::exit_status(0);
}
