// The runtime's entry from the shell: start-up, the main loop and shutdown,
// the game selection, and the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "didurarizod/external_messages.h"
#include "didurarizod/renderer.h"
#include "zadove/mods.h"
#include "zadove/rsp.h"
#include "zadove/version.h"

struct SDL_Window;

namespace zadove {

struct Configuration {
    int argc = 0;
    char** argv = nullptr;
    Version project_version;
    SDL_Window* window = nullptr;
    zadove::rsp::callbacks_t rsp_callbacks{};
    didurarizod::renderer::callbacks_t renderer_callbacks{};
    didurarizod::audio_callbacks_t audio_callbacks{};
    didurarizod::input::callbacks_t input_callbacks{};
    didurarizod::gfx_callbacks_t gfx_callbacks{};
    didurarizod::events::callbacks_t events_callbacks{};
    didurarizod::error_handling::callbacks_t error_handling_callbacks{};
    didurarizod::threads::callbacks_t threads_callbacks{};
    didurarizod::MessageQueueControl message_queue_control{};
};

void start(const Configuration& config);
// Selects a registered game and wakes the Game Start Thread.
void start_game(const std::u8string& game_id, const std::string& game_mode_id);
// The mod game id of the selected game; throws std::bad_optional_access
// while none is selected.
std::string current_mod_game_id();

// The Game Start Thread's work: waits for a game to be selected and runs
// it, or returns when the program quits before any game started. A start
// that cannot go on (its stored ROM, its mods) is told in a box and ends the
// run with status 1.
void wait_for_game_started(uint8_t* rdram, zadove_context* context);
// The boot preparation alone: overlay tables, entry segment, patch data,
// float mode and boot words.
void init(uint8_t* rdram, zadove_context* context, gpr entrypoint);

// Command line: --game <mod game id> [--game-mode <mod id>].
void parse_cli(int argc, char** argv);
void print_cli_game_options();
void print_cli_game_mode_options(const std::vector<mods::ModDetails>& details);

}  // namespace zadove
