// The game window, the shell's per-millisecond tick with its hotkeys and
// pause handling, and what the runtime and the OS layer ask of the window.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <SDL2/SDL.h>

#include "renderer_context.h"

class AudioOutput;
class Settings;

namespace input {
class Input;
}
namespace overlay {
class Overlay;
}

struct WindowSize {
    int width;
    int height;
};
// The largest whole multiple of 320x240 within 85% of the usable area (at
// least 640x480); 960x720 when the area is unknown.
WindowSize window_size_for(int usable_width, int usable_height);

// The window's size as the display server has it, which after a change of
// fullscreen can differ from what SDL says.
void real_window_size(SDL_Window* window, int* width, int* height);

// Whether the key is one the window acts on (F9, F10, F11, Pause, Ctrl+M,
// Alt+Enter): the editor, which has no use for them, lets them through.
bool is_window_hotkey(const SDL_KeyboardEvent& key);

class GameWindow {
public:
    GameWindow(Settings& settings, AudioOutput& audio, input::Input& input, overlay::Overlay& overlay);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the game window, sized for the desktop and as the settings
    // ask; the process ends when SDL cannot make one.
    SDL_Window* create();
    // The window is opened at the main thread's first tick instead: the game
    // boots meanwhile, since only its first picture needs the window (and
    // the window the graphics driver, the largest thing the program loads).
    void create_at_first_update() { create_pending_ = true; }
    // The window, once the main thread has opened it; null when the program
    // ends first.
    SDL_Window* wait_created();
    SDL_Window* sdl_window() const { return window_; }
    // One tick on the main thread: the overlay's requests, the events, the
    // pause step and the input sample.
    void update();
    // One key press, as the tick sees it after the overlay.
    void handle_hotkey(const SDL_KeyboardEvent& key);
    // The pause step of the tick: manual pause, a box or chooser that waits
    // for the user (message_box::game_held), a minimised window or a visible
    // overlay pause the game.
    void update_pause();
    // Shown in a box over the window (the runtime's message_box has said it
    // on standard error already), the game held while it is up.
    void message_box(const char* text);

    // Raised by the hotkeys for the renderer context.
    RendererRequests requests;

private:
    void toggle_fullscreen();

    Settings& settings_;
    AudioOutput& audio_;
    input::Input& input_;
    overlay::Overlay& overlay_;
    // Written once by the main thread, then read anywhere.
    std::atomic<SDL_Window*> window_{nullptr};
    bool create_pending_ = false;
    // Nobody sees the game while its window is minimised: it is held.
    bool minimised_ = false;
    std::mutex created_mutex_;
    std::condition_variable created_;
};
