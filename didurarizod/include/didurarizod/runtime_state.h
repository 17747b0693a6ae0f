// The little runtime state the OS layer's threads watch: whether the game
// started, and the exit flag that ends every loop of this layer.
#pragma once

#include <atomic>
#include <cstdint>

namespace didurarizod {

enum class GameStatus : int32_t {
    None = 0,     // no game selected yet
    Running = 1,  // a game was selected
    Quit = 2,     // quit before any game started
};

// Written by the runtime's start (store, then notify_all); read here.
extern std::atomic<int32_t> game_status;
extern std::atomic<bool> exited;

// Sets the exit flag; before any selection, moves the status to Quit and
// wakes its waiters; then runs the quit hook (the runtime forgets the
// selected game there).
void quit();
using quit_hook_t = void();
void set_quit_hook(quit_hook_t* hook);
// True once the status left None.
bool is_game_started();

// Posted once by the runtime's main loop at shutdown; the Gfx Thread waits
// for it before it shuts the renderer down.
void post_graphics_shutdown_ready();
void wait_graphics_shutdown_ready();

}  // namespace didurarizod
