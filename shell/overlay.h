// The settings overlay as the rest of the shell sees it: whether it holds
// the game, its event handling, and the requests it posts for the main
// thread. The overlay's GUI is drawn by the renderer's inspector host.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>

enum class WindowMode : int {
    Windowed = 0,
    BorderlessWindow = 1,
    BorderlessFullscreen = 2,
};

void request_window_mode(WindowMode mode);

namespace overlay {

enum class Action : int {
    None = 0,
    Restart = 1,
    Quit = 2,
    SelectRom = 3,
    OpenDataFolder = 4,
    OpenSaveFolder = 5,
};

bool is_visible();
// True when the overlay consumed the event.
bool handle_event(SDL_Event* event);
void process_actions();
void post_action(Action action);

// The file URL SDL opens for a folder: every byte other than letters,
// digits and "-./_~" percent-encoded.
std::string folder_url(const std::string& path);

}  // namespace overlay

// Ends the process at once with `status`, after giving the saving threads a
// bounded moment to write what the game saved.
[[noreturn]] void exit_now(int status);
