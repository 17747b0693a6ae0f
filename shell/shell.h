// The shell's state, one object per concern: the settings, the audio
// output, the player's input, the overlay and the game window. run_game
// makes one; tests make their own.
#pragma once

#include <atomic>
#include <string>
#include <utility>

#include "audio.h"
#include "input_sample.h"
#include "launcher.h"
#include "overlay.h"
#include "window.h"

// Each part is handed by reference to what uses it.
struct Shell {
    // `program` is the path the program was started by.
    explicit Shell(std::string program)
        : input(settings.record),
          overlay(settings, audio, input, std::move(program)),
          window(settings, audio, input, overlay) {}

    Settings settings;
    AudioOutput audio;
    input::Input input;
    overlay::Overlay overlay;
    GameWindow window;
    // The game the window starts once it is up, and whether it did.
    std::u8string game_id;
    std::atomic<bool> game_started{false};
};
