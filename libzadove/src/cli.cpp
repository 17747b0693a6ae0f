// Starting a registered game, and a mod-provided game mode, from the
// command line. Problems are reported and leave the choice to the shell.
#include <cstdio>
#include <cstring>
#include <string>

#include "didurarizod/end.h"
#include "didurarizod/printed.h"
#include "zadove/mod_facade.h"
#include "zadove/start.h"
#include "zadove/zadove.h"

namespace zadove {

// The quoted name is the mod game id, the same string parse_cli compares with the --game value. A
// game without a valid ROM is still listed, but marked.
void print_cli_game_options() {
    for (const GameEntry* game : registered_games()) {
        didurarizod::error_handling::say_line(didurarizod::printed("\"%s\" (%s)%s", game->mod_game_id.c_str(),
                                                                   game->display_name.c_str(),
                                                                   is_rom_valid(game->game_id) ? "" : " (No ROM)"));
    }
}

// Mods that provide no game mode are left out. A mod counts as enabled when it is enabled itself
// or auto-enabled, the same test parse_cli makes before starting a mode. The mutex is held just
// for that test, not while printing.
void print_cli_game_mode_options(const std::vector<mods::ModDetails>& details) {
    for (const mods::ModDetails& d : details) {
        if (!d.custom_gamemode) continue;
        bool enabled;
        {
            std::lock_guard lock(mods::context_mutex());
            enabled = mods::context().is_mod_enabled(d.mod_id) || mods::context().is_mod_auto_enabled(d.mod_id);
        }
        didurarizod::error_handling::say_line(didurarizod::printed(
            "\"%s\" (%s)%s", d.mod_id.c_str(), d.display_name.c_str(), enabled ? "" : " (Disabled)"));
    }
}

// Gathers both option values first, then checks the game, then the mode, and calls start_game only
// when all of it fits; every other path prints a message or simply returns. Unknown arguments are
// skipped, a repeated option keeps its last value, and the argument after an option is taken as
// its value whatever it looks like.
void parse_cli(int argc, char** argv) {
    std::string game_arg, mode_arg;
    bool list_modes = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--game") == 0) {
            if (i + 1 < argc) {
                game_arg = argv[++i];
                continue;
            }
            didurarizod::error_handling::say_line("No argument was specified for the game. Possible options are:");
            print_cli_game_options();
            // Without an earlier --game value, game_arg is still empty here, so the check after
            // the loop returns and nothing is started.
            break;
        }
        if (std::strcmp(argv[i], "--game-mode") == 0) {
            if (i + 1 < argc) {
                mode_arg = argv[++i];
                continue;
            }
            if (!game_arg.empty()) {
                // The listing waits until the game is known to be registered with a valid ROM. The
                // option was the last argument, so leaving the loop skips nothing.
                list_modes = true;
                break;
            }
            didurarizod::error_handling::say_line(
                "No argument was specified for the game mode. The game must be specified first to show the "
                "options.");
            return;
        }
    }
    if (game_arg.empty()) return;

    const GameEntry* chosen = nullptr;
    for (const GameEntry* game : registered_games()) {
        if (game->mod_game_id == game_arg) {
            chosen = game;
            break;
        }
    }
    // An unknown game gets the list alone; a registered one without a valid ROM is first told
    // about the ROM, then gets the same list, where it carries the "(No ROM)" mark.
    if (chosen == nullptr || !is_rom_valid(chosen->game_id)) {
        if (chosen != nullptr) {
            didurarizod::error_handling::say_line(didurarizod::printed(
                "Game \"%s\" does not have a valid ROM. Please select a ROM on the launcher first.", game_arg.c_str()));
        }
        didurarizod::error_handling::say_line(
            didurarizod::printed("Game \"%s\" is not available. Possible options are:", game_arg.c_str()));
        print_cli_game_options();
        return;
    }
    const std::u8string game_id = chosen->game_id;

    // An empty mode id starts the plain game. list_modes keeps "--game X --game-mode" from ending
    // up here, since that asks for the list of modes instead.
    if (mode_arg.empty() && !list_modes) {
        start_game(game_id, "");
        return;
    }
    std::vector<mods::ModDetails> details;
    {
        // Held only while the details are copied out: the listing and the enabled check below each
        // take this mutex again themselves.
        std::lock_guard lock(mods::context_mutex());
        details = mods::context().get_all_mod_details(game_arg);
    }
    if (mode_arg.empty()) {
        didurarizod::error_handling::say_line("No argument was specified for the game mode. Possible options are:");
        print_cli_game_mode_options(details);
        return;
    }
    for (const mods::ModDetails& d : details) {
        // A mod whose id matches but which offers no game mode is passed over, so it ends in the
        // "not available" message.
        if (d.mod_id != mode_arg || !d.custom_gamemode) continue;
        bool enabled;
        {
            std::lock_guard lock(mods::context_mutex());
            enabled = mods::context().is_mod_enabled(d.mod_id) || mods::context().is_mod_auto_enabled(d.mod_id);
        }
        if (!enabled) {
            didurarizod::error_handling::say_line(didurarizod::printed(
                "Game mode \"%s\" is disabled. Please enable it on the mods menu first.", mode_arg.c_str()));
            // Leaves the loop rather than the function, so the message and list below follow as
            // well, with this mode shown as "(Disabled)".
            break;
        }
        start_game(game_id, d.mod_id);
        return;
    }
    didurarizod::error_handling::say_line(
        didurarizod::printed("Game mode \"%s\" is not available. Possible options are:", mode_arg.c_str()));
    print_cli_game_mode_options(details);
}

}  // namespace zadove
