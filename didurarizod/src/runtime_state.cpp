/*
 * Holds the run's shared state: the game's status, the exit flag, the quit hook and the graphics
 * shutdown signal.
 */
#include "didurarizod/runtime_state.h"

#include <semaphore>

#include "didurarizod/vi.h"

namespace didurarizod {

std::atomic<int32_t> game_status{static_cast<int32_t>(GameStatus::None)};
std::atomic<bool> exited{false};

namespace {
std::counting_semaphore<>& graphics_shutdown_ready() {
    // Counts, so a post made before the wait is not lost.
    static std::counting_semaphore<> semaphore{0};
    return semaphore;
}
}  // namespace

namespace {
std::atomic<quit_hook_t*> quit_hook{nullptr};
}

void set_quit_hook(quit_hook_t* hook) { quit_hook.store(hook); }

void quit() {
    exited.store(true);
    // After the store, so that the woken thread finds exited set.
    wake_held_vi_thread();
    int32_t none = static_cast<int32_t>(GameStatus::None);
    // Only None becomes Quit; a game already started keeps its status.
    if (game_status.compare_exchange_strong(none, static_cast<int32_t>(GameStatus::Quit))) {
        game_status.notify_all();
    }
    if (quit_hook_t* hook = quit_hook.load()) hook();
}

// Also true once quit has turned None into Quit.
bool is_game_started() { return game_status.load() != static_cast<int32_t>(GameStatus::None); }

void post_graphics_shutdown_ready() { graphics_shutdown_ready().release(); }
void wait_graphics_shutdown_ready() { graphics_shutdown_ready().acquire(); }

}  // namespace didurarizod
