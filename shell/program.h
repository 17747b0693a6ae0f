// The program once its game and ROM image are known: the game registered
// with the runtime, the settings, audio and the controller, then the
// runtime, which runs until the program's one end (the window's close,
// Quit, a signal, a stop, the display's loss) ends the process.
#pragma once

#include <filesystem>
#include <vector>

#include "zadove/rsp.h"
#include "zadove/zadove.h"

struct GameRun {
    int argc = 0;
    char** argv = nullptr;
    zadove::GameEntry game;
    std::vector<uint8_t> image;      // big-endian, verified
    zadove::RomSource image_source;  // the stored file it was read from, if known
    std::filesystem::path data_folder;
    zadove::rsp::callbacks_t rsp_callbacks{};
};

// The shell's boxes as the OS layer shows its own through them (the end's,
// the slow disk's notice): installed at the program's start, before its
// first thread, so that every stop is told in one, and again by run_game's
// runtime.
void install_boxes();

void run_game(GameRun run);

namespace Orva {
struct Application;
}
// The renderer of the running game from its set-up until run_game returns,
// null otherwise: for whoever measures what the running program holds.
Orva::Application* running_renderer();
