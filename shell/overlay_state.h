// State shared by the overlay's files: event routing (overlay.cpp), the
// GUI frame (overlay_gui.cpp) and the controls page (controls_page.cpp).
// Everything here is touched under `g_attach_mutex` unless it is atomic.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "display_settings.h"
#include "gui_host.h"
#include "input.h"

struct ImFont;

namespace overlay::detail {

enum Page : int { kVideo = 0, kAudio = 1, kControls = 2, kAbout = 3 };
enum CaptureTarget : int { kNoCapture = 0, kKeyboardCapture = 1, kControllerCapture = 2 };

extern std::mutex g_attach_mutex;
extern bool g_attached;
extern GuiHost* g_host;
extern display::DisplayTarget* g_display;
extern std::atomic<bool> g_visible;
extern std::atomic<bool> g_menu_open;
extern int g_menu_visibility;
extern int g_page;
extern bool g_focus_content;
extern bool g_save_failed;
extern bool g_confirm_quit;
extern bool g_cancel_quit;
extern bool g_close_popups;
extern int g_initial_msaa;
extern float g_overlay_size[2];
extern ImFont* g_overlay_font;

// Requests for the main thread: -1 / 0 when none.
extern std::atomic<int> g_window_mode_request;
extern std::atomic<int> g_action;

extern int g_capture_target;
extern int g_capture_action_idx;
extern std::array<bool, 6> g_axis_capture;

void show_page(int page);
void close_settings();
bool menu_bar_visible();
void cancel_capture();
void post(int action);

// The controls page and its capture handling.
void draw_controls_tab();
void handle_capture(const SDL_Event& event);
// Releases the two face keys so no navigation key stays held with its old
// meaning.
void release_face_keys();
// The controller column's text for a binding.
std::string controller_cell_text(const InputBinding& binding, bool reverse_ab);

// Draws one frame of the menu bar, settings window and quit dialog; the
// caller has started the Dear ImGui frame.
void draw_frame();

}  // namespace overlay::detail
