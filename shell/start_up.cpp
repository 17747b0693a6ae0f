#include "start_up.h"

#include <SDL2/SDL.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "crash_handler.h"
#include "data_folder.h"
#include "didurarizod/end.h"
#include "didurarizod/end_signals.h"
#include "didurarizod/end_words.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/program_threads.h"
#include "file_dialog.h"
#include "memory_watch.h"
#include "message_box.h"
#include "rsp/aspMain.h"

namespace fs = std::filesystem;

namespace {

// A Restart executes /proc/self/exe, which names the process "exe": it
// keeps the executable's own name, which ps, top and pgrep look for.
void keep_program_name() {
    std::error_code ec;
    std::string name = fs::read_symlink("/proc/self/exe", ec).filename().string();
    constexpr std::string_view kDeleted = " (deleted)";
    if (name.size() > kDeleted.size() && name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
    if (!ec && !name.empty()) prctl(PR_SET_NAME, name.c_str());
}

// Everything the program opens shares one limit of descriptors (the
// drivers, audio, the mods' files): take all the system grants.
void raise_descriptor_limit() {
    if (struct rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

bool named(const char* setting) {
    const char* value = std::getenv(setting);
    return value != nullptr && *value != '\0';
}

// SDL, asked for no driver, falls back on its offscreen one when the display
// the environment names does not answer: the game then starts with no
// window, and what the user is told blames the graphics driver. The driver
// is the one the environment names (both named: whichever of the two
// answers; none: X11, which finds no display), unless the user asked SDL
// for one. Whether it was pinned here.
bool pin_video_driver() {
    if (named("SDL_VIDEODRIVER")) return false;
    const bool wayland_alone = named("WAYLAND_DISPLAY") && !named("DISPLAY");
    const bool both = named("WAYLAND_DISPLAY") && named("DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland_alone ? "wayland" : both ? "x11,wayland" : "x11");
    return true;
}

// The game's look at each step, set once before any step runs.
std::function<void(const char* step)> before_step;

}  // namespace

namespace start_up {

bool step_may_begin(const char* step) {
    if (before_step) before_step(step);
    return !didurarizod::error_handling::end_asked();
}

int run(int argc, char** argv, const Game& game) {
    // A main that did not: before any thread the start-up makes.
    didurarizod::error_handling::leave_end_signals_to_their_thread();
    // Standard output in lines, as standard error is unbuffered: a file or
    // pipe that takes both gets the runtime's lines in the order they were
    // said, none held back to come out after the end's last words.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // While the environment is the only thread's to change.
    NFD_PrepareProcess();
    before_step = game.before_step;
    keep_program_name();
    install_signal_handlers();
    // The end's boxes, and the slow disk's, are the shell's from the first
    // thread the program starts on: one that cannot be started (a limit of
    // threads met at once) is told in a box too, on this thread when no
    // other can be had for it. Its first copy of the ROM on a slow disk is
    // said as the end's writes are.
    install_boxes();
    // The file dialogs' thread is the program's: one refused is said in the
    // words of its others, and the dialog is not shown.
    NFD_SetThreadRefused(didurarizod::program_threads::going_on_without_thread);
    // Before SDL's start: the end's signals (didurarizod's kEndSignals:
    // SIGTERM, SIGINT, SIGHUP and SIGXCPU) end the program through its one
    // end, whatever holds the main loop or a chooser; SDL's handlers, which
    // only that loop would hear, are not installed, and the choosers take
    // none.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    didurarizod::error_handling::end_on_signals();
    // An exception nothing catches, before the game as in it (the ROM's
    // setup, the data folder, the settings; a thread or memory the program
    // cannot get), is told as any other stop.
    didurarizod::error_handling::stop_on_uncaught_exceptions();
    raise_descriptor_limit();
    if (std::getenv("TAVIK_WATCH_ADDRS") != nullptr) {
        didurarizod::program_threads::start_thread("memory watch", memory_watch_thread).detach();
    }

    // The program's id, which the desktop knows its windows by.
    constexpr const char* kProgramId = "taviks-story-zadove";
    SDL_SetHint("SDL_APP_ID", kProgramId);
    SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", kProgramId);
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", kProgramId);
    SDL_SetHint("SDL_APP_NAME", message_box::kTitle);

    // The data folder is found first, so that the game's work before SDL
    // (the stored ROM's read) overlaps SDL's start; a failure is told once
    // SDL can show it.
    std::error_code ec;
    fs::path data = choose_data_folder(std::getenv("TAVIK_DATA_DIR"), executable_folder(argc > 0 ? argv[0] : nullptr));
    fs::create_directories(data, ec);
    bool data_ok = !ec && fs::is_directory(data);
    if (data_ok) {
        // A path that cannot be made whole (a working folder too deep to
        // name) is a folder the run cannot use, never an empty one.
        fs::path whole = fs::weakly_canonical(data, ec);
        data_ok = !ec;
        if (data_ok) data = std::move(whole);
    }
    if (data_ok && game.before_sdl) game.before_sdl(data);

    // The video first, on its own: a display that does not answer is named
    // as such, and nothing of the game is made.
    const bool pinned = pin_video_driver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 && pinned) {
        didurarizod::error_handling::say_line(message_box::kNoDisplay);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER) != 0) {
        didurarizod::error_handling::say_line(std::string("SDL_Init failed: ") + SDL_GetError());
        return 1;
    }
    if (game.sdl_started) game.sdl_started();

    zadove::gen::AssembledSections sections = zadove::gen::assemble_sections(game.section_numbers);
    zadove::overlays::register_overlays(sections.table, sections.overlays);

    if (!data_ok) {
        didurarizod::error_handling::mark_run_failed();
        // It ends the program, as the end's own box says.
        const std::string text = didurarizod::error_handling::end_text(
            std::string("Could not create the data folder. Choose a writable location for the game.\n\nData folder: ") +
                data.string() + (ec ? " (" + ec.message() + ")" : std::string()) +
                "\n\nTo keep the game's data in another folder, set TAVIK_DATA_DIR to it.",
            {});
        // Said on standard error too: with no display the box cannot show.
        didurarizod::error_handling::say_line(text);
        message_box::show(SDL_MESSAGEBOX_ERROR, text.c_str(), nullptr);
        SDL_Quit();
        return 1;
    }
    didurarizod::error_handling::say_line("[ZADOVE] config_path = " + data.string());

    GameRun run;
    run.argc = argc;
    run.argv = argv;
    run.data_folder = data;
    run.rsp_callbacks = {.get_rsp_microcode = get_rsp_microcode};
    if (const std::optional<int> status = game.prepare(run, sections)) {
        SDL_Quit();
        return didurarizod::error_handling::exit_status(*status);
    }
    run_game(std::move(run));
    SDL_Quit();
    return didurarizod::error_handling::exit_status(0);
}

}  // namespace start_up
