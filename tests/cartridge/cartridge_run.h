// The test cartridge as the game of a program made with the shell (the test
// cartridge's own and the start-up probe).
#pragma once

#include <cstdint>

#include "program.h"

namespace cartridge {

// Sets `run`'s game to the cartridge, started at `entrypoint`, and its image
// as cartridge::rom_image(drawn_frames) makes it; the image is stored in the
// data folder, as a user's chosen ROM is, and read back as the program reads
// its stored copy, so that it is handed over with the file it came from.
void set_up_run(GameRun& run, uint32_t drawn_frames, zadove_func_ptr entrypoint);

}  // namespace cartridge
