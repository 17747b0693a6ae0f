// The test cartridge as the game of a program made with the shell (the test
// cartridge's own and the start-up probe).
#pragma once

#include <chrono>
#include <cstdint>

#include "program.h"

namespace cartridge {

// Sets `run`'s game to the cartridge, started at `entrypoint`, and its image
// as cartridge::rom_image(drawn_frames) makes it; the image is stored in the
// data folder, as a user's chosen ROM is, and read back as the program reads
// its stored copy, so that it is handed over with the file it came from.
void set_up_run(GameRun& run, uint32_t drawn_frames, zadove_func_ptr entrypoint);

// A bound of the program's in milliseconds from the setting `setting`, where
// it is set, handed to `set`: a test that waits for the bound sets it short.
void set_bound_from(const char* setting, void (*set)(std::chrono::milliseconds));

}  // namespace cartridge
