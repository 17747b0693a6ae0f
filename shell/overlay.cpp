#include "overlay.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "audio.h"
#include "controller_devices.h"
#include "didurarizod/threads.h"
#include "imgui_compat.h"
#include "launcher.h"
#include "overlay_state.h"
#include "rom_setup.h"
#include "window.h"
#include "zadove/mod_facade.h"
#include "zadove/saves.h"

namespace overlay::detail {

std::mutex g_attach_mutex;
bool g_attached = false;
GuiHost* g_host = nullptr;
display::DisplayTarget* g_display = nullptr;
std::atomic<bool> g_visible{false};
std::atomic<bool> g_menu_open{false};
int g_menu_visibility = -1;
int g_page = kVideo;
bool g_focus_content = false;
bool g_save_failed = false;
bool g_confirm_quit = false;
bool g_cancel_quit = false;
bool g_close_popups = false;
int g_initial_msaa = 0;
float g_overlay_size[2] = {0.0f, 0.0f};
ImFont* g_overlay_font = nullptr;

std::atomic<int> g_window_mode_request{-1};
std::atomic<int> g_action{0};

int g_capture_target = kNoCapture;
int g_capture_action_idx = -1;
std::array<bool, 6> g_axis_capture{};

}  // namespace overlay::detail

using namespace overlay::detail;

namespace {

std::atomic<bool> g_shortcut_blocks_input{false};
int g_navigation_controller = -1;

// Start held, Back held, the combination fired.
struct Shortcut {
    bool start = false;
    bool back = false;
    bool fired = false;
};
Shortcut g_shortcut;
int g_shortcut_device = -1;

constexpr int kButtonA = SDL_CONTROLLER_BUTTON_A;
constexpr int kButtonB = SDL_CONTROLLER_BUTTON_B;
constexpr int kButtonBack = SDL_CONTROLLER_BUTTON_BACK;
constexpr int kButtonStart = SDL_CONTROLLER_BUTTON_START;
constexpr float kStickNavThreshold = 0.3f;

void reset_shortcut() {
    g_shortcut = Shortcut{};
    g_shortcut_blocks_input = false;
    g_shortcut_device = -1;
}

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

bool is_controller_input(const SDL_Event& e) {
    return e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP || e.type == SDL_CONTROLLERAXISMOTION;
}

// The instance id of the navigation controller, or -1 when SDL has no such
// controller attached.
int navigation_controller() {
    const int id = input_current_controller_id();
    if (id < 0) return -1;
    SDL_GameController* gc = SDL_GameControllerFromInstanceID(id);
    return gc != nullptr && SDL_GameControllerGetAttached(gc) ? id : -1;
}

bool reverses_ab(int instance_id);
void feed_pad_button(int nav_button, bool down);

void release_pad_button(const SDL_Event& e) {
    int button = e.cbutton.button;
    if ((button == kButtonA || button == kButtonB) && reverses_ab(e.cbutton.which)) {
        button = button == kButtonA ? kButtonB : kButtonA;
    }
    feed_pad_button(button, false);
}

bool reverses_ab(int instance_id) {
    for (const input::ControllerDevice& d : input_controllers()) {
        if (d.instance_id == instance_id) return g_settings.reverse_ab.count(d.id) != 0;
    }
    return false;
}

void shortcut_toggle() {
    if (g_confirm_quit) {
        g_cancel_quit = true;
    } else {
        overlay::toggle();
    }
}

// The Start + Back shortcut. True when the event is consumed here.
bool handle_shortcut(const SDL_Event& e) {
    if ((e.type == SDL_CONTROLLERDEVICEREMOVED && e.cdevice.which == g_shortcut_device) ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)) {
        reset_shortcut();
    }
    if (e.type != SDL_CONTROLLERBUTTONDOWN && e.type != SDL_CONTROLLERBUTTONUP) return false;
    if (e.cbutton.which != g_shortcut_device) {
        reset_shortcut();
        g_shortcut_device = e.cbutton.which;
    }
    const int button = e.cbutton.button;
    if (button != kButtonStart && button != kButtonBack) return false;
    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
    bool& stored = button == kButtonStart ? g_shortcut.start : g_shortcut.back;
    if (stored == down) {
        g_shortcut_blocks_input = g_shortcut.back || g_shortcut.fired;
    } else {
        stored = down;
        if (g_shortcut.fired) {
            if (g_shortcut.start || g_shortcut.back) {
                g_shortcut_blocks_input = true;
            } else {
                g_shortcut.fired = false;
                g_shortcut_blocks_input = false;
            }
        } else if (g_shortcut.start && g_shortcut.back) {
            g_shortcut.fired = true;
            g_shortcut_blocks_input = true;
            shortcut_toggle();
        } else {
            g_shortcut_blocks_input = g_shortcut.back;
            if (button == kButtonBack && !down) shortcut_toggle();
        }
    }
    return button == kButtonBack || g_shortcut_blocks_input;
}

void feed_pad_button(int nav_button, bool down) {
    using gui_compat::PadKey;
    PadKey key;
    switch (nav_button) {
        case SDL_CONTROLLER_BUTTON_A: key = PadKey::FaceDown; break;
        case SDL_CONTROLLER_BUTTON_B: key = PadKey::FaceRight; break;
        case SDL_CONTROLLER_BUTTON_X: key = PadKey::FaceLeft; break;
        case SDL_CONTROLLER_BUTTON_Y: key = PadKey::FaceUp; break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: key = PadKey::L1; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: key = PadKey::R1; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: key = PadKey::DpadUp; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = PadKey::DpadDown; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = PadKey::DpadLeft; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = PadKey::DpadRight; break;
        default: return;
    }
    gui_compat::set_pad_key(key, down);
}

void feed_pad_axis(int axis, int16_t raw) {
    using gui_compat::PadKey;
    const float v = static_cast<float>(raw) / 32767.0f;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        gui_compat::set_pad_key(PadKey::LStickLeft, v < -kStickNavThreshold);
        gui_compat::set_pad_key(PadKey::LStickRight, v > kStickNavThreshold);
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        gui_compat::set_pad_key(PadKey::LStickUp, v < -kStickNavThreshold);
        gui_compat::set_pad_key(PadKey::LStickDown, v > kStickNavThreshold);
    }
}

}  // namespace

namespace overlay::detail {

void cancel_capture() {
    g_capture_target = kNoCapture;
    g_capture_action_idx = -1;
}

void show_page(int page) {
    g_page = page;
    g_visible = true;
    g_focus_content = true;
    cancel_capture();
}

void close_settings() {
    if (settings_save(g_settings_path, nullptr) || g_save_failed) {
        g_visible = false;
        g_save_failed = false;
        cancel_capture();
    } else {
        g_save_failed = true;
    }
}

bool menu_bar_visible() {
    if (g_menu_visibility == 0 || g_menu_visibility == 1) return g_menu_visibility == 1;
    return game_pause::is_paused() || !g_settings.fullscreen || g_visible || g_menu_open;
}

void post(int action) { g_action.store(action); }

}  // namespace overlay::detail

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

void attach(GuiHost& host, display::DisplayTarget* target) {
    std::lock_guard<std::mutex> lock(g_attach_mutex);
    if (g_attached) return;
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
    ImFontConfig font;
    font.SizePixels = static_cast<float>(std::clamp(host.windowWidth() / 56, 15, 26));
    font.OversampleH = 2;
    font.OversampleV = 2;
    g_overlay_font = io.Fonts->AddFontDefault(&font);
    g_host = &host;
    g_display = target;
    g_attached = true;
    g_initial_msaa = g_settings.msaa;
    g_overlay_size[0] = g_overlay_size[1] = 0.0f;
}

void detach() {
    std::lock_guard<std::mutex> lock(g_attach_mutex);
    if (!g_attached) return;
    if (g_visible) settings_save(g_settings_path, nullptr);
    g_visible = false;
    g_menu_open = false;
    cancel_capture();
    g_host = nullptr;
    g_display = nullptr;
    g_overlay_font = nullptr;
    g_attached = false;
}

void draw() {
    std::lock_guard<std::mutex> lock(g_attach_mutex);
    if (!g_attached || !g_host->newFrame()) return;
    gui_compat::feed_pad_keys(ImGui::GetIO());
    ImGui::NewFrame();
    draw_frame();
    g_host->endFrame();
}

void toggle() {
    if (g_visible) {
        close_settings();
    } else {
        g_visible = true;
        g_focus_content = true;
        cancel_capture();
    }
}

bool is_visible() { return g_visible.load() || g_menu_open.load() || g_shortcut_blocks_input.load(); }

bool handle_event(SDL_Event* event) {
    std::lock_guard<std::mutex> lock(g_attach_mutex);
    if (!g_attached || event == nullptr || event->type == SDL_QUIT) return false;
    const SDL_Event& e = *event;

    const int nav = navigation_controller();
    if (nav != g_navigation_controller) {
        g_navigation_controller = nav;
        if (g_capture_target == kControllerCapture) cancel_capture();
        gui_compat::release_all_pad_keys();
    }
    // Only the navigation controller reaches the GUI and the hotkeys.
    if (is_controller_input(e) && e.cbutton.which != nav) return true;

    if (g_capture_target != kNoCapture) {
        handle_capture(e);
        // Releases still reach the GUI, so the key or button that armed the
        // capture does not stay held there and swallow the next press.
        if (e.type == SDL_KEYUP) g_host->handleSdlEvent(e);
        if (e.type == SDL_CONTROLLERBUTTONUP) release_pad_button(e);
        return true;
    }

    const bool key_press = e.type == SDL_KEYDOWN && e.key.repeat == 0;
    const bool pad_press = e.type == SDL_CONTROLLERBUTTONDOWN;
    const bool busy = gui_compat::gui_busy();

    if (handle_shortcut(e)) return true;

    const bool consumed = g_visible || g_menu_open;
    int nav_button = -1;
    if (e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP) {
        nav_button = e.cbutton.button;
        if ((nav_button == kButtonA || nav_button == kButtonB) && reverses_ab(e.cbutton.which)) {
            nav_button = nav_button == kButtonA ? kButtonB : kButtonA;
        }
    }

    if (key_press) {
        const SDL_Scancode code = e.key.keysym.scancode;
        if (code == SDL_SCANCODE_ESCAPE) {
            if (g_confirm_quit) {
                g_cancel_quit = true;
                return true;
            }
            if (!busy) {
                if (g_visible) {
                    close_settings();
                } else {
                    show_page(g_page);
                }
                return true;
            }
        } else if (code == SDL_SCANCODE_F1) {
            g_menu_visibility = menu_bar_visible() ? 0 : 1;
            if (g_menu_open && !g_confirm_quit) g_close_popups = true;
            return true;
        } else if (g_visible && !busy && (code == SDL_SCANCODE_PAGEUP || code == SDL_SCANCODE_PAGEDOWN)) {
            show_page(code == SDL_SCANCODE_PAGEUP ? (g_page + 3) % 4 : (g_page + 1) % 4);
            return true;
        }
    }
    if (pad_press && nav_button == kButtonB) {
        if (g_confirm_quit) {
            g_cancel_quit = true;
            return true;
        }
        if (g_visible && !busy) {
            close_settings();
            return true;
        }
    }
    if (pad_press && g_visible && !busy &&
        (nav_button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER || nav_button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) {
        show_page(nav_button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER ? (g_page + 3) % 4 : (g_page + 1) % 4);
        return true;
    }

    g_host->handleSdlEvent(e);
    if (consumed) {
        if (nav_button >= 0) feed_pad_button(nav_button, e.type == SDL_CONTROLLERBUTTONDOWN);
        if (e.type == SDL_CONTROLLERAXISMOTION) feed_pad_axis(e.caxis.axis, e.caxis.value);
    }
    return consumed;
}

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
    if (g_shortcut_device >= 0) {
        std::lock_guard<std::mutex> lock(g_attach_mutex);
        if (g_capture_target != kNoCapture || input_current_controller_id() != g_shortcut_device) reset_shortcut();
    }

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
