// zadove::start: start-up, the Game Start Thread, the 1 ms main loop and the
// orderly shutdown.
#include "zadove/start.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "didurarizod/end.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/runtime_state.h"
#include "didurarizod/program_threads.h"
#include "didurarizod/threads.h"
#include "didurarizod/timers.h"
#include "safe_file/read_file.h"
#include "thread_start/thread_start.h"
#include "zadove/console_memory.h"
#include "zadove/heap.h"
#include "zadove/mod_facade.h"
#include "zadove/nimbo_translation.h"
#include "zadove/overlays.h"
#include "zadove/saves.h"
#include "zadove/version.h"
#include "zadove/zadove.h"

namespace zadove {

namespace {

constexpr uint32_t kBootRom = 0x1000;
constexpr uint32_t kBootSize = 0x100000;
constexpr uint32_t kBootCartAddress = 0x10001000;
constexpr int32_t kPatchDataAddress = static_cast<int32_t>(0x80801000);
constexpr uint32_t kModRamStart = 0x81000000;

constexpr uint32_t kTvTypeWord = 0x80000300;
constexpr uint32_t kRomBaseWord = 0x80000308;
constexpr uint32_t kMemSizeWord = 0x80000318;

// A start that cannot go on: the user is told why, once, in the box that
// says the program ends, and the run ends with status 1 (there is no other
// game to start).
[[noreturn]] void refuse_start(const std::string& text) { didurarizod::error_handling::stop(text.c_str()); }

// Loads the enabled mods of the game; on failure shows what failed, mod by
// mod, and the game does not start.
void load_game_mods(const GameEntry& game, uint8_t* rdram, uint32_t& mod_ram_used) {
    std::vector<mods::ModLoadErrorDetails> errors;
    {
        std::lock_guard lock(mods::context_mutex());
        errors = mods::context().load_mods(game, selected_game_mode_id(), rdram, static_cast<int32_t>(kModRamStart),
                                           mod_ram_used);
    }
    if (errors.empty()) return;
    std::string text = "Error loading mods:\n\n";
    for (const mods::ModLoadErrorDetails& error : errors) {
        std::string name;
        {
            std::lock_guard lock(mods::context_mutex());
            if (auto details = mods::context().get_details_for_mod(error.mod_id)) name = details->display_name;
        }
        text += (name.empty() ? error.mod_id : name) + ": " + mods::error_to_string(error.error);
        if (!error.error_param.empty()) text += " (" + error.error_param + ")";
        text += "\n";
    }
    text.pop_back();
    refuse_start(text);
}

// Why the console memory could not be had: the size asked for, and the
// address-space limit in force, the usual cause.
std::string memory_refusal(int error) {
    std::string text = "Failed to allocate memory!\n\nThe console memory needs " +
                       safe_file::describe_size(kConsoleReservationSize) + " of address space";
    const std::string limit = thread_start::address_space_limit_text();
    text += "; " + (limit.empty() ? std::string("the address space has no limit (RLIMIT_AS)") : limit);
    if (error != 0) text += " (" + std::string(std::strerror(error)) + ")";
    return text + ".";
}

void game_start_thread(SDL_Window* window, uint8_t* rdram) {
    didurarizod::set_native_thread_name("Game Start Thread");
    // No renderer nor game is set up once the end has begun.
    if (didurarizod::error_handling::end_asked()) return;
    didurarizod::preinit(rdram, window);
    zadove_context context;
    std::memset(static_cast<void*>(&context), 0, sizeof(context));
    wait_for_game_started(rdram, &context);
}

}  // namespace

void init(uint8_t* rdram, zadove_context* context, gpr entrypoint) {
    overlays::init_overlays();
    load_overlays(kBootRom, static_cast<int32_t>(entrypoint), kBootSize);
    do_rom_read(rdram, entrypoint, kBootCartAddress, kBootSize);
    overlays::read_patch_data(rdram, kPatchDataAddress);

    context->mips3_float_mode = 0;
    context->f_odd = &context->f0.u32h;

    wr<uint32_t>(rdram, kTvTypeWord, 1);
    wr<uint64_t>(rdram, kRomBaseWord, 0xB0000000ULL << 32);
    wr<uint32_t>(rdram, kMemSizeWord, 0x800000);
}

void wait_for_game_started(uint8_t* rdram, zadove_context* context) {
    using didurarizod::GameStatus;
    didurarizod::game_status.wait(static_cast<int32_t>(GameStatus::None));
    if (didurarizod::game_status.load() != static_cast<int32_t>(GameStatus::Running)) return;
    // Once the end has begun (a stop or a signal on another thread) no game
    // starts: nothing it would do or say may follow the end's words.
    if (didurarizod::error_handling::end_asked()) return;

    const std::u8string game_id = current_game_id();
    // Without the verified image nothing can start. The stored file is left
    // as it stands: the next start's check decides about it, under the
    // shell's own rule.
    if (std::string why; !load_stored_rom(game_id, &why)) {
        std::string text = "Error opening stored ROM! Please restart this program.\n\nReason: " + why + ".";
        if (const GameEntry* game = find_game(game_id)) {
            const std::u8string name = game->stored_filename();
            text += "\n\nFile: " + (get_config_path() / std::filesystem::path(name)).string();
        }
        refuse_start(text + "\n\nThe file is left as it is, for the next start to check.");
    }
    const GameEntry* game = find_game(game_id);

    // The same after the stored ROM's read, which a slow disk may hold: the
    // console memory is not made ready, nor its lines said.
    if (didurarizod::error_handling::end_asked()) return;
    init(rdram, context, game->entrypoint_address);
    if (game->on_init_callback != nullptr) {
        game->on_init_callback(rdram, context);
    }

    // Mods load only for games that registered a mod game id; their code
    // takes the console memory from the mod RAM start, and the heap begins
    // after it.
    uint32_t mod_ram_used = 0;
    if (!game->mod_game_id.empty()) load_game_mods(*game, rdram, mod_ram_used);
    init_heap(rdram, kModRamStart + mod_ram_used);

    // The same after the ROM's read and the mods' load: the saving thread
    // and the game start only if no end began meanwhile.
    if (didurarizod::error_handling::end_asked()) return;
    set_save_type(game->save_type);
    didurarizod::init_saving(rdram);

    didurarizod::threads::set_entry_runner(&run_thread_entry);
    try {
        game->entrypoint(rdram, context);
    } catch (const didurarizod::thread_terminated&) {
    }
}

void start(const Configuration& config) {
    set_project_version(config.project_version);
    didurarizod::set_quit_hook(&forget_current_game);
    check_all_stored_roms();
    rsp::set_callbacks(config.rsp_callbacks);

    const didurarizod::rsp::callbacks_t rsp_runner{.init = &rsp::constants_init, .run_task = &rsp::run_task};
    didurarizod::set_callbacks(rsp_runner, config.renderer_callbacks, config.audio_callbacks, config.input_callbacks,
                               config.gfx_callbacks, config.events_callbacks, config.error_handling_callbacks,
                               config.threads_callbacks);

    void* gfx_data = config.gfx_callbacks.create_gfx != nullptr ? config.gfx_callbacks.create_gfx() : nullptr;
    SDL_Window* window = config.window;
    if (window == nullptr && config.gfx_callbacks.create_window != nullptr) {
        window = config.gfx_callbacks.create_window(gfx_data);
    }
    auto* update_gfx = config.gfx_callbacks.update_gfx;

    didurarizod::set_message_queue_control(config.message_queue_control);
    mods::initialize_mods();
    mods::scan_mods();

    uint8_t* rdram = reserve_console_memory();
    // No game can start: a stop, through the one end, which writes what the
    // mods and the settings hold and tells what it could not.
    if (rdram == nullptr) refuse_start(memory_refusal(errno));

    register_heap_exports();
    mods::register_config_exports();
    mods::register_hook_exports();

    std::thread game_thread =
        didurarizod::program_threads::start_thread("game start", game_start_thread, window, rdram);
    parse_cli(config.argc, config.argv);

    while (!didurarizod::exited.load()) {
        // Held, the game reads no input: the window's events are looked at
        // fifty times a second instead of a thousand.
        didurarizod::sleep_milliseconds(game_pause::is_paused() ? 20 : 1);
        if (update_gfx != nullptr) update_gfx(gfx_data);
    }

    didurarizod::post_graphics_shutdown_ready();
    game_thread.join();
    didurarizod::join_event_threads();
    didurarizod::join_thread_cleaner_thread();
    didurarizod::join_saving_thread();
    mods::context().shutdown();

    if (!release_console_memory(rdram)) {
        std::printf("Failed to free rdram\n");
    }
}

}  // namespace zadove
