#include "window.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "audio.h"
#include "didurarizod/connections.h"
#include "didurarizod/end.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/printed.h"
#include "didurarizod/refusals.h"
#include "didurarizod/runtime_state.h"
#include "didurarizod/threads.h"
#include "didurarizod/vi.h"
#include "event_wait.h"
#include "input_sample.h"
#include "launcher.h"
#include "message_box.h"
#include "overlay.h"
#include "start_up.h"
#include "thread_start/thread_start.h"
#include "vulkan_preload.h"

// Last: Xlib's macros (None, Status) would clash with the names above.
#include <SDL2/SDL_syswm.h>

#include "x_library.h"

namespace {

constexpr const char* kNoWindow = "The game window could not be opened.\n\nReason: ";
constexpr const char* kNoWindowHelp =
    "\n\nThe game draws with Vulkan: check that a Vulkan driver for your graphics card is installed.";

// What to look at when the window could not be made: under an address-space
// limit the driver most likely had too little memory to load (SDL's reason
// then names a missing extension or a library it could not map), not that
// it is missing.
std::string no_window_help() {
    const std::string limit = thread_start::address_space_limit_text();
    if (limit.empty()) return kNoWindowHelp;
    return "\n\nThe graphics driver most likely had too little memory to load: " + limit + ".";
}

// The window's keys, one rule for the tick that acts on them and for the
// overlay that lets them through.
enum class Hotkey { NotOne, DumpDisplayList, Pause, Mute, CrtFilter, Fullscreen };

Hotkey hotkey_of(const SDL_Keysym& key) {
    const SDL_Scancode code = key.scancode;
    if (code == SDL_SCANCODE_F9) return Hotkey::DumpDisplayList;
    if (code == SDL_SCANCODE_PAUSE) return Hotkey::Pause;
    if (code == SDL_SCANCODE_M && (key.mod & KMOD_CTRL) != 0) return Hotkey::Mute;
    if (code == SDL_SCANCODE_F10) return Hotkey::CrtFilter;
    if (code == SDL_SCANCODE_F11) return Hotkey::Fullscreen;
    if ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && (key.mod & KMOD_ALT) != 0) {
        return Hotkey::Fullscreen;
    }
    return Hotkey::NotOne;
}

// The game held or going on again, said only while no end is under way:
// the end's box holds the game, and nothing follows the end's words.
void say_paused(bool paused) {
    didurarizod::error_handling::say_line(paused ? "[game] Paused" : "[game] Resumed",
                                          didurarizod::error_handling::SaidUntil::TheEndIsAsked);
}

float next_crt(float crt) {
    if (crt < 0.125f) return 0.25f;
    if (crt < 0.375f) return 0.5f;
    if (crt < 0.75f) return 1.0f;
    return 0.0f;
}

// The keys that change a setting, by what they change: after a crash none
// is changed, in the window or in settings.ini.
std::optional<didurarizod::error_handling::Refused> setting_changed_by(Hotkey hotkey) {
    using didurarizod::error_handling::Refused;
    switch (hotkey) {
        case Hotkey::Mute:
            return Refused::MuteKey;
        case Hotkey::CrtFilter:
            return Refused::CrtFilterKey;
        case Hotkey::Fullscreen:
            return Refused::WindowMode;
        default:
            return std::nullopt;
    }
}

// Its display's connection is shut down at the process's last step: a
// thread of the program held in a mount's call keeps the process's files
// open past its end, and the window would stay on the screen with them.
void note_window_connection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    if (const x_library::Calls* x = x_library::calls()) {
        didurarizod::note_connection(x->connection_number(info.info.x11.display));
    }
}

}  // namespace

WindowSize window_size_for(int w, int h) {
    if (w <= 0 || h <= 0) return {960, 720};
    const int s = std::min(w * 85 / 32000, h * 85 / 24000);
    if (s > 2) return {320 * s, 240 * s};
    return {640, 480};
}

GameWindow::GameWindow(Settings& settings, AudioOutput& audio, input::Input& input, overlay::Overlay& overlay)
    : settings_(settings), audio_(audio), input_(input), overlay_(overlay) {}

GameWindow::~GameWindow() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

SDL_Window* GameWindow::wait_created() {
    std::unique_lock lock(created_mutex_);
    // The exit is looked for now and then: the main loop may end before its
    // first tick, and once the end has begun no window is made.
    while (window_.load() == nullptr && !didurarizod::exited.load() && !didurarizod::error_handling::end_asked()) {
        created_.wait_for(lock, std::chrono::milliseconds(100));
    }
    return window_.load();
}

SDL_Window* GameWindow::create() {
    // Once the end has begun (a stop on another thread, a signal) neither the
    // driver is loaded nor the window made: nothing they would say may
    // follow the end's words.
    if (!start_up::step_may_begin("window")) {
        message_box::window_made(nullptr);
        created_.notify_all();
        return nullptr;
    }
    didurarizod::error_handling::say_line("[ZADOVE] create_window called",
                                          didurarizod::error_handling::SaidUntil::TheEndIsAsked);
    WindowSize size{960, 720};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) size = window_size_for(usable.w, usable.h);
    // Shown only once it may be: the end may begin while it is made.
    uint32_t flags = SDL_WINDOW_VULKAN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (settings_.record.borderless_window) flags |= SDL_WINDOW_BORDERLESS;
    if (settings_.record.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The driver is loaded now and kept loaded until the renderer holds it.
    start_vulkan_preload();
    finish_vulkan_preload();
    SDL_Window* window = SDL_CreateWindow(message_box::kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          size.width, size.height, flags);
    if (window == nullptr) {
        const std::string reason = SDL_GetError();
        // The boxes held for the window are shown without it.
        message_box::window_made(nullptr);
        // The end began while the window was being made: it tells what it
        // tells, and the refusal is said before its words or not at all.
        if (didurarizod::error_handling::end_asked()) {
            didurarizod::error_handling::end(1, "SDL_CreateWindow failed: " + reason);
        }
        if (message_box::no_display()) {
            // The driver's refusal of Vulkan would blame the wrong thing,
            // and no box can show.
            didurarizod::error_handling::say_line(message_box::kNoDisplay,
                                                  didurarizod::error_handling::SaidUntil::TheEndIsAsked);
            didurarizod::error_handling::end(1);
        }
        didurarizod::error_handling::say_line("SDL_CreateWindow failed: " + reason,
                                              didurarizod::error_handling::SaidUntil::TheEndIsAsked);
        // Said in the end's box too: started from a desktop launcher, nobody
        // reads standard error. The runtime's threads are running (the
        // saving thread among them): the end writes what they hold first.
        didurarizod::error_handling::end(1, std::string(kNoWindow) + reason + no_window_help());
    }
    // The end began while it was made (a stop on another thread, a signal):
    // it is never shown, and says nothing.
    if (!start_up::step_may_begin("window's showing")) {
        SDL_DestroyWindow(window);
        message_box::window_made(nullptr);
        created_.notify_all();
        return nullptr;
    }
    set_window_icon(window);
    note_window_connection(window);
    SDL_ShowWindow(window);
    // Said before the window is handed on: a thread it wakes may begin the
    // end, and the line must not come after what that thread says.
    didurarizod::error_handling::say_line(
        std::string("[ZADOVE] SDL window created (driver=") + SDL_GetCurrentVideoDriver() + ")",
        didurarizod::error_handling::SaidUntil::TheEndIsAsked);
    {
        std::lock_guard lock(created_mutex_);
        window_.store(window);
    }
    created_.notify_all();
    message_box::window_made(window);
    return window;
}

// SDL's X11 driver marks a window fullscreen and takes the display's size
// for its own whether or not a window manager carried the change out (with
// none, nothing does): there the X server's size is the truth, asked
// through SDL's own connection.
void real_window_size(SDL_Window* window, int* width, int* height) {
    SDL_GetWindowSize(window, width, height);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    const x_library::Calls* x = x_library::calls();
    XWindowAttributes attributes;
    if (x == nullptr || x->get_window_attributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
        return;
    }
    *width = attributes.width;
    *height = attributes.height;
}

void GameWindow::toggle_fullscreen() {
    if (window_ == nullptr) return;
    if (!settings_.record.fullscreen) {
        overlay_.request_window_mode(WindowMode::BorderlessFullscreen);
    } else {
        overlay_.request_window_mode(settings_.record.borderless_window ? WindowMode::BorderlessWindow
                                                                        : WindowMode::Windowed);
    }
}

bool is_window_hotkey(const SDL_KeyboardEvent& key) { return hotkey_of(key.keysym) != Hotkey::NotOne; }

void GameWindow::handle_hotkey(const SDL_KeyboardEvent& key) {
    if (key.repeat != 0) return;
    const Hotkey hotkey = hotkey_of(key.keysym);
    if (const auto change = setting_changed_by(hotkey);
        change && didurarizod::error_handling::refused_after_a_crash(*change)) {
        return;
    }
    switch (hotkey) {
        case Hotkey::NotOne:
            break;
        case Hotkey::DumpDisplayList:
            requests.dl_dump.exchange(true);
            didurarizod::error_handling::say_line("[dl] F9: dumping the next display list");
            break;
        case Hotkey::Pause:
            game_pause::toggle_manual();
            break;
        case Hotkey::Mute:
            audio_.set_muted(!audio_.muted());
            settings_.record.muted = audio_.muted();
            settings_.save();
            break;
        case Hotkey::CrtFilter:
            settings_.record.crt = next_crt(settings_.record.crt);
            settings_.save();
            requests.crt_changed.exchange(true);
            didurarizod::error_handling::say_line(
                didurarizod::printed("[display] F10: CRT filter %.2f", settings_.record.crt));
            break;
        case Hotkey::Fullscreen:
            toggle_fullscreen();
            break;
    }
}

void GameWindow::update_pause() {
    if (game_pause::manual() || message_box::game_held() || minimised_) {
        if (!game_pause::is_paused()) {
            game_pause::set_paused(true);
            audio_.set_paused(true);
            say_paused(true);
        }
        return;
    }
    const bool v = overlay_.is_visible();
    // After a crash no game goes on: one held stays held, and its sound
    // with it, whatever closes.
    if (!v && didurarizod::error_handling::crash_marked()) return;
    if (v != game_pause::is_paused()) {
        game_pause::set_paused(v);
        audio_.set_paused(v);
        say_paused(v);
    }
}

void GameWindow::update() {
    if (create_pending_) {
        create_pending_ = false;
        create();
    }
    overlay_.process_actions(window_);
    SDL_Event event;
    // Held, the game reads no input and the screen changes only for an
    // event: the main thread sleeps until one comes.
    const bool held = game_pause::is_paused();
    bool came = false;
    for (bool got = event_wait::next(&event, held); got; got = SDL_PollEvent(&event) != 0) {
        // Whatever came may change what the held picture's overlay shows.
        requests.repaint.store(true);
        came = true;
        if (event_wait::is_wake(event)) continue;
        if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) minimised_ = true;
            if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                minimised_ = false;
            }
        }
        if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED ||
            event.type == SDL_CONTROLLERDEVICEREMAPPED) {
            input_.open_controller();
        }
        if (overlay_.handle_event(&event)) continue;
        if (event.type == SDL_QUIT) didurarizod::error_handling::end(0);
        if (event.type == SDL_KEYDOWN) handle_hotkey(event.key);
    }
    // A wake may have come for the overlay's requests.
    if (held) overlay_.process_actions(window_);
    update_pause();
    // Held, the video ticks stop: the screens that show the overlay settle
    // after an event or the pause's start are asked for.
    if (game_pause::is_paused() && (came || !held)) {
        didurarizod::want_vi_ticks_while_paused(RendererRequests::kHeldScreens);
    }
    input_.sample(overlay_.is_visible() || game_pause::is_paused());
}

// The runtime said the text on standard error already.
void GameWindow::message_box(const char* text) { message_box::show(SDL_MESSAGEBOX_ERROR, text, window_); }
