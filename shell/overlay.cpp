#include "overlay.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "audio.h"
#include "didurarizod/threads.h"
#include "launcher.h"
#include "rom_setup.h"
#include "window.h"
#include "zadove/mod_facade.h"
#include "zadove/saves.h"

namespace {

std::atomic<int> g_window_mode_request{-1};
std::atomic<int> g_action{0};
std::atomic<bool> g_visible{false};
std::atomic<bool> g_menu_open{false};
std::atomic<bool> g_shortcut_blocks_input{false};
std::mutex g_attach_mutex;

void apply_window_mode(int mode) {
    if (g_sdl_window == nullptr) return;
    if (SDL_SetWindowFullscreen(g_sdl_window, mode == 2 ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "[display] Window mode change failed: %s\n", SDL_GetError());
        return;
    }
    std::lock_guard<std::mutex> lock(g_attach_mutex);
    g_settings.fullscreen = mode == 2;
    if (mode != 2) {
        g_settings.borderless_window = mode == 1;
        SDL_SetWindowBordered(g_sdl_window, mode == 1 ? SDL_FALSE : SDL_TRUE);
    }
    settings_save(g_settings_path, nullptr);
}

void open_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || SDL_OpenURL(overlay::folder_url(folder.string()).c_str()) != 0) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tavik's Revar", "Could not open the folder.", g_sdl_window);
    }
}

void restart() {
    // The running binary itself, never a name looked up on the search path.
    char* const args[] = {const_cast<char*>(tavik_argv0 != nullptr ? tavik_argv0 : "taviks_revar_zadove"), nullptr};
    execv("/proc/self/exe", args);
    std::fprintf(stderr, "[overlay] execvp failed, exiting instead\n");
    exit_now(1);
}

}  // namespace

void request_window_mode(WindowMode mode) { g_window_mode_request.store(static_cast<int>(mode)); }

[[noreturn]] void exit_now(int status) {
    constexpr auto kSaveFlushLimit = std::chrono::milliseconds(2000);
    didurarizod::flush_saving(kSaveFlushLimit);
    zadove::mods::context().shutdown();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

namespace overlay {

bool is_visible() { return g_visible.load() || g_menu_open.load() || g_shortcut_blocks_input.load(); }

// Until the GUI draws, nothing on screen can consume an event.
bool handle_event(SDL_Event*) { return false; }

void post_action(Action action) { g_action.store(static_cast<int>(action)); }

std::string folder_url(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '/' || c == '_' || c == '~') {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(hex[c >> 4]);
            url.push_back(hex[c & 15]);
        }
    }
    return url;
}

void process_actions() {
    const int mode = g_window_mode_request.exchange(-1);
    if (mode >= 0) apply_window_mode(mode);

    const Action action = static_cast<Action>(g_action.exchange(0));
    switch (action) {
        case Action::None: break;
        case Action::Restart:
        case Action::Quit: {
            {
                std::lock_guard<std::mutex> lock(g_attach_mutex);
                settings_save(g_settings_path, nullptr);
            }
            if (action == Action::Restart) restart();
            exit_now(0);
        }
        case Action::SelectRom: {
            const bool was_paused = game_pause::is_paused();
            game_pause::set_paused(true);
            audio_set_paused(true);
            ensure_rom(g_settings_path.parent_path(), g_sdl_window, true);
            game_pause::set_paused(was_paused);
            audio_set_paused(was_paused);
            break;
        }
        case Action::OpenDataFolder: open_folder(g_settings_path.parent_path()); break;
        case Action::OpenSaveFolder: open_folder(g_settings_path.parent_path() / "saves"); break;
    }
}

}  // namespace overlay
