#include "window.h"

#include <algorithm>
#include <cstdio>

#include "audio.h"
#include "didurarizod/threads.h"
#include "input_sample.h"
#include "launcher.h"
#include "overlay.h"
#include "renderer_context.h"
#include "controller_devices.h"
#include "zadove/start.h"

SDL_Window* g_sdl_window = nullptr;
const char* tavik_argv0 = nullptr;
std::u8string g_started_game_id = u8"taviks_revar";
std::atomic<bool> g_dl_dump_request{false};
std::atomic<bool> g_crt_changed{false};

namespace {

std::atomic<bool> game_started{false};

constexpr SDL_Scancode kScanM = SDL_SCANCODE_M;

float next_crt(float crt) {
    if (crt < 0.125f) return 0.25f;
    if (crt < 0.375f) return 0.5f;
    if (crt < 0.75f) return 1.0f;
    return 0.0f;
}

void toggle_fullscreen() {
    if (g_sdl_window == nullptr) return;
    if (!g_settings.fullscreen) {
        request_window_mode(WindowMode::BorderlessFullscreen);
    } else {
        request_window_mode(g_settings.borderless_window ? WindowMode::BorderlessWindow : WindowMode::Windowed);
    }
}

}  // namespace

WindowSize window_size_for(int w, int h) {
    if (w <= 0 || h <= 0) return {960, 720};
    const int s = std::min(w * 85 / 32000, h * 85 / 24000);
    if (s > 2) return {320 * s, 240 * s};
    return {640, 480};
}

void* create_gfx() { return nullptr; }

SDL_Window* create_window(void*) {
    std::fprintf(stderr, "[ZADOVE] create_window called\n");
    std::fflush(stderr);
    WindowSize size{960, 720};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) size = window_size_for(usable.w, usable.h);
    uint32_t flags = SDL_WINDOW_VULKAN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    if (g_settings.borderless_window) flags |= SDL_WINDOW_BORDERLESS;
    if (g_settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    g_sdl_window = SDL_CreateWindow("Tavik's Revar Zadove", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                    size.height, flags);
    if (g_sdl_window == nullptr) {
        std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
        std::exit(1);
    }
    set_window_icon(g_sdl_window);
    std::fprintf(stderr, "[ZADOVE] SDL window created (driver=%s)\n", SDL_GetCurrentVideoDriver());
    std::fflush(stderr);
    return g_sdl_window;
}

void handle_hotkey(const SDL_KeyboardEvent& key) {
    if (key.repeat != 0) return;
    const SDL_Scancode code = key.keysym.scancode;
    const uint16_t mod = key.keysym.mod;
    if (code == SDL_SCANCODE_F9) {
        g_dl_dump_request.exchange(true);
        std::fprintf(stderr, "[dl] F9: dumping the next display list\n");
    } else if (code == SDL_SCANCODE_PAUSE) {
        game_pause::toggle_manual();
    } else if (code == kScanM && (mod & KMOD_CTRL) != 0) {
        g_audio_muted = !g_audio_muted;
        g_settings.muted = g_audio_muted;
        settings_save(g_settings_path, nullptr);
    } else if (code == SDL_SCANCODE_F10) {
        g_settings.crt = next_crt(g_settings.crt);
        settings_save(g_settings_path, nullptr);
        g_crt_changed.exchange(true);
        std::fprintf(stderr, "[display] F10: CRT filter %.2f\n", g_settings.crt);
    } else if (code == SDL_SCANCODE_F11) {
        toggle_fullscreen();
    } else if ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && (mod & KMOD_ALT) != 0) {
        toggle_fullscreen();
    }
}

void update_pause() {
    if (game_pause::manual()) {
        if (!game_pause::is_paused()) {
            game_pause::set_paused(true);
            audio_set_paused(true);
            std::fprintf(stderr, "[game] %s\n", "Paused");
        }
        return;
    }
    const bool v = overlay::is_visible();
    if (v != game_pause::is_paused()) {
        game_pause::set_paused(v);
        audio_set_paused(v);
        std::fprintf(stderr, "[game] %s\n", v ? "Paused" : "Resumed");
    }
}

void update_gfx(void*) {
    overlay::process_actions();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED ||
            event.type == SDL_CONTROLLERDEVICEREMAPPED) {
            input_open_controller();
        }
        if (overlay::handle_event(&event)) continue;
        if (event.type == SDL_QUIT) {
            exit_now(0);
        }
        if (event.type == SDL_KEYDOWN) handle_hotkey(event.key);
    }
    update_pause();
    input_sample();
}

void gfx_init_callback() {
    std::fprintf(stderr, "[ZADOVE] gfx_init_callback — starting game\n");
    std::fflush(stderr);
    if (game_started.exchange(true)) return;
    zadove::start_game(g_started_game_id, "");
}

void message_box(const char* text) {
    std::fprintf(stderr, "[ZADOVE] %s\n", text);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tavik's Revar Zadove", text, g_sdl_window);
}

std::unique_ptr<didurarizod::renderer::RendererContext> create_render_context(uint8_t* rdram, SDL_Window* window,
                                                                              bool) {
    std::fprintf(stderr, "[ZADOVE] create_render_context called\n");
    std::fflush(stderr);
    return std::make_unique<OrvaRendererContext>(rdram, window);
}
