// The game window, the shell's per-millisecond tick with its hotkeys and
// pause handling, and the callbacks the runtime and the OS layer call.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <memory>
#include <string>

#include "didurarizod/renderer.h"

extern SDL_Window* g_sdl_window;
extern const char* tavik_argv0;
// The game the window starts once it is up.
extern std::u8string g_started_game_id;
// Requests to the renderer context, each taken there by atomic exchange.
extern std::atomic<bool> g_dl_dump_request;
extern std::atomic<bool> g_crt_changed;

struct WindowSize {
    int width;
    int height;
};
// The largest whole multiple of 320x240 within 85% of the usable area (at
// least 640x480); 960x720 when the area is unknown.
WindowSize window_size_for(int usable_width, int usable_height);

void* create_gfx();
SDL_Window* create_window(void* gfx_data);
void update_gfx(void* gfx_data);
// One key press, as update_gfx sees it after the overlay.
void handle_hotkey(const SDL_KeyboardEvent& key);
// The pause step of update_gfx: manual pause or a visible overlay pause
// the game.
void update_pause();
void gfx_init_callback();
void message_box(const char* text);
std::unique_ptr<didurarizod::renderer::RendererContext> create_render_context(uint8_t* rdram, SDL_Window* window,
                                                                              bool developer_mode);
