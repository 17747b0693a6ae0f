// The settings overlay as the rest of the shell sees it: whether it holds
// the game, its event handling, and the requests it posts for the main
// thread. The overlay's GUI is drawn through the renderer's GUI host.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <string>

#include "display_settings.h"
#include "gui_host.h"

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

// Installs the GUI host and the overlay's font; `display` receives the
// Video page's changes (may be null). Does nothing when already attached.
void attach(GuiHost& host, display::DisplayTarget* display);
// Saves the settings when the window is shown, hides it and forgets the host.
void detach();
// Builds and submits one GUI frame (Gfx thread, after each screen update).
void draw();
// Closes the settings window (saving) when shown, else shows it.
void toggle();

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
