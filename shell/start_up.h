// What a program made with the shell does before its game starts, the same
// in the program, the start-up probe and the test cartridge: the process
// made the program's (its crash reports, its end on signals, its name, its
// limit of descriptors, SDL's hints), the data folder, SDL, the game's
// sections; then the game each names, run until the program's one end.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

#include "program.h"
#include "zadove/overlays.h"

namespace start_up {

// The game a program runs, and what it does of its own at the steps of the
// start-up.
struct Game {
    // How many section numbers the game's section table has.
    size_t section_numbers = 0;
    // Once the data folder exists and before SDL starts, which is mostly a
    // wait on the display server (optional): work that may overlap it.
    std::function<void(const std::filesystem::path& data_folder)> before_sdl{};
    // Told once SDL runs (optional), for whoever measures the start-up.
    std::function<void()> sdl_started{};
    // Once SDL runs and the sections are registered: the game, its image
    // and the file it was read from, in `run`, whose arguments, data folder
    // and microcode are set. A status in its place ends the program with
    // it (a ROM the user did not give).
    std::function<std::optional<int>(GameRun& run, const zadove::gen::AssembledSections& sections)> prepare{};
    // For tests (optional): called on the step's own thread just before each
    // step of the start-up that an end cuts short looks whether the end has
    // begun (step_may_begin), with its name.
    std::function<void(const char* step)> before_step{};
};

// Whether the start-up's step `step` may begin: the game window ("window"),
// the renderer's set-up ("renderer set-up"), the graphics instance and
// device ("instance", "device"). Not once the end has begun, whatever began
// it (a stop or a signal on another thread): nothing is made then, and
// nothing the step would say follows the end's last words.
bool step_may_begin(const char* step);

// The start-up, the game, and the status the program ends with.
int run(int argc, char** argv, const Game& game);

}  // namespace start_up
