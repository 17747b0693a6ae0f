#include "overlay.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "audio.h"
#include "didurarizod/end.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/printed.h"
#include "didurarizod/refusals.h"
#include "didurarizod/threads.h"
#include "event_wait.h"
#include "folder_opener.h"
#include "imgui_compat.h"
#include "input_sample.h"
#include "launcher.h"
#include "message_box.h"
#include "orva_file_dialog.h"
#include "rom_setup.h"
#include "thread_start/thread_start.h"
#include "window.h"

namespace {

constexpr int kButtonA = SDL_CONTROLLER_BUTTON_A;
constexpr int kButtonB = SDL_CONTROLLER_BUTTON_B;
constexpr int kButtonBack = SDL_CONTROLLER_BUTTON_BACK;
constexpr int kButtonStart = SDL_CONTROLLER_BUTTON_START;
constexpr float kStickNavThreshold = 0.3f;

bool is_controller_input(const SDL_Event& e) {
    return e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP || e.type == SDL_CONTROLLERAXISMOTION;
}

void feed_pad_button(int nav_button, bool down) {
    using gui_compat::PadKey;
    PadKey key;
    switch (nav_button) {
        case SDL_CONTROLLER_BUTTON_A:
            key = PadKey::FaceDown;
            break;
        case SDL_CONTROLLER_BUTTON_B:
            key = PadKey::FaceRight;
            break;
        case SDL_CONTROLLER_BUTTON_X:
            key = PadKey::FaceLeft;
            break;
        case SDL_CONTROLLER_BUTTON_Y:
            key = PadKey::FaceUp;
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            key = PadKey::L1;
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            key = PadKey::R1;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            key = PadKey::DpadUp;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            key = PadKey::DpadDown;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            key = PadKey::DpadLeft;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            key = PadKey::DpadRight;
            break;
        default:
            return;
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

// The renderer's editor shows its file dialogs inside its frame, which
// holds the overlay's lock for as long as the user keeps the dialog open.
// The main thread waits for the lock only while no dialog is open, so that
// a window closed meanwhile still ends the program; the lock comes back
// empty when one is.
std::unique_lock<std::timed_mutex> lock_unless_in_dialog(std::timed_mutex& mutex) {
    constexpr auto kLookAgain = std::chrono::milliseconds(5);
    std::unique_lock<std::timed_mutex> lock(mutex, std::defer_lock);
    while (!lock.try_lock_for(kLookAgain)) {
        if (Orva::FileDialog::isOpen) break;
    }
    return lock;
}

}  // namespace

namespace overlay {

namespace {
// This thread is building an overlay frame.
thread_local bool in_frame = false;

// What an action of the menu begins that a crash refuses; none for one it
// does not (Quit, which only ends).
std::optional<didurarizod::error_handling::Refused> begun_after_a_crash(Action action) {
    using didurarizod::error_handling::Refused;
    switch (action) {
        case Action::Restart:
            return Refused::RestartGame;
        case Action::SelectRom:
            return Refused::SelectRom;
        case Action::OpenDataFolder:
            return Refused::OpenDataFolder;
        case Action::OpenSaveFolder:
            return Refused::OpenSaveFolder;
        case Action::None:
        case Action::Quit:
            break;
    }
    return std::nullopt;
}

constexpr const char* kRomUsedNextStart =
    "The running game goes on with the ROM it started with: the new one is used from the next start (Game > "
    "Restart game).";
}  // namespace

Overlay::Overlay(Settings& settings, AudioOutput& audio, input::Input& input, std::string program)
    : settings_(settings), audio_(audio), input_(input), program_(std::move(program)) {}

void Overlay::reset_shortcut() {
    shortcut_ = Shortcut{};
    shortcut_blocks_input_ = false;
    shortcut_device_ = -1;
}

void Overlay::apply_window_mode(SDL_Window* window, int mode) {
    if (window == nullptr) return;
    // The mode is a setting, which is kept where it is applied.
    if (didurarizod::error_handling::refused_after_a_crash(didurarizod::error_handling::Refused::WindowMode)) return;
    // Taken again at a later tick, unless a newer request came meanwhile.
    const auto later = [&] {
        int none = -1;
        window_mode_request_.compare_exchange_strong(none, mode);
    };
    if (Orva::FileDialog::isOpen) return later();
    // What is shown now, put back when the window cannot go fullscreen.
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    if (SDL_SetWindowFullscreen(window, mode == 2 ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        didurarizod::error_handling::say_line(std::string("[display] Window mode change failed: ") + SDL_GetError());
        return;
    }
    if (mode == 2) {
        // SDL has waited for the window manager; a window that does not
        // cover its display now (no window manager, or one that refused)
        // did not go fullscreen, whatever SDL's flags say.
        int real_width = 0, real_height = 0;
        real_window_size(window, &real_width, &real_height);
        SDL_Rect display{};
        const int index = SDL_GetWindowDisplayIndex(window);
        if (index >= 0 && SDL_GetDisplayBounds(index, &display) == 0 &&
            (real_width < display.w || real_height < display.h)) {
            SDL_SetWindowFullscreen(window, 0);
            SDL_SetWindowSize(window, width, height);
            SDL_SetWindowPosition(window, x, y);
            didurarizod::error_handling::say_line(didurarizod::printed(
                "[display] The window could not go fullscreen: it stayed %dx%d on a %dx%d display (is a "
                "window manager running?); the window mode is kept",
                real_width, real_height, display.w, display.h));
            return;
        }
    }
    // The border's change sends the window's events at once, through the
    // event filter: not under the overlay's lock.
    if (mode != 2) SDL_SetWindowBordered(window, mode == 1 ? SDL_FALSE : SDL_TRUE);
    const std::unique_lock<std::timed_mutex> lock = lock_unless_in_dialog(attach_mutex_);
    if (!lock.owns_lock()) {
        // Recorded once the dialog has closed; the change itself is made
        // again then, to no effect.
        return later();
    }
    settings_.record.fullscreen = mode == 2;
    if (mode != 2) settings_.record.borderless_window = mode == 1;
    settings_.save();
}

namespace {
// The running binary itself, never a name looked up on the search path.
std::string restart_program;

// The end has ended the boxes' processes before (before_replacing), and
// given standard error back for the replacement.
void replace_program() {
    char* const args[] = {restart_program.data(), nullptr};
    execv("/proc/self/exe", args);
    // The one line after the end's telling, which said nothing (a Restart
    // replaces only where nothing was lost): not through its gate, closed
    // then, so that an exec that failed is not left unsaid.
    std::fprintf(stderr, "[overlay] execv failed (%s): the program ends instead\n", std::strerror(errno));
}
}  // namespace

void Overlay::restart() {
    restart_program = !program_.empty() ? program_ : "taviks_revar_zadove";
    // What the game saved is written first, as at every end; a write that
    // failed is told and the program ends rather than starting again.
    didurarizod::error_handling::end(0, {}, replace_program);
}

// The instance id of the navigation controller, or -1 when SDL has no such
// controller attached.
int Overlay::navigation_controller() {
    const int id = input_.current_controller_id();
    if (id < 0) return -1;
    SDL_GameController* gc = SDL_GameControllerFromInstanceID(id);
    return gc != nullptr && SDL_GameControllerGetAttached(gc) ? id : -1;
}

void Overlay::release_pad_button(const SDL_Event& e) {
    int button = e.cbutton.button;
    if ((button == kButtonA || button == kButtonB) && reverses_ab(e.cbutton.which)) {
        button = button == kButtonA ? kButtonB : kButtonA;
    }
    feed_pad_button(button, false);
}

bool Overlay::reverses_ab(int instance_id) {
    for (const input::ControllerDevice& d : input_.controllers()) {
        if (d.instance_id == instance_id) return settings_.record.reverse_ab.count(d.id) != 0;
    }
    return false;
}

void Overlay::shortcut_toggle() {
    if (confirm_quit_) {
        cancel_quit_ = true;
    } else {
        toggle();
    }
}

// The Start + Back shortcut. True when the event is consumed here.
bool Overlay::handle_shortcut(const SDL_Event& e) {
    if ((e.type == SDL_CONTROLLERDEVICEREMOVED && e.cdevice.which == shortcut_device_) ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)) {
        reset_shortcut();
    }
    if (e.type != SDL_CONTROLLERBUTTONDOWN && e.type != SDL_CONTROLLERBUTTONUP) return false;
    if (e.cbutton.which != shortcut_device_) {
        reset_shortcut();
        shortcut_device_ = e.cbutton.which;
    }
    const int button = e.cbutton.button;
    if (button != kButtonStart && button != kButtonBack) return false;
    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
    bool& stored = button == kButtonStart ? shortcut_.start : shortcut_.back;
    if (stored == down) {
        shortcut_blocks_input_ = shortcut_.back || shortcut_.fired;
    } else {
        stored = down;
        if (shortcut_.fired) {
            if (shortcut_.start || shortcut_.back) {
                shortcut_blocks_input_ = true;
            } else {
                shortcut_.fired = false;
                shortcut_blocks_input_ = false;
            }
        } else if (shortcut_.start && shortcut_.back) {
            shortcut_.fired = true;
            shortcut_blocks_input_ = true;
            shortcut_toggle();
        } else {
            shortcut_blocks_input_ = shortcut_.back;
            if (button == kButtonBack && !down) shortcut_toggle();
        }
    }
    return button == kButtonBack || shortcut_blocks_input_;
}

void Overlay::cancel_capture() {
    capture_target_ = kNoCapture;
    capture_action_ = -1;
}

void Overlay::show_page(int page) {
    page_ = page;
    visible_ = true;
    focus_content_ = true;
    cancel_capture();
}

void Overlay::close_settings() {
    // The settings are written behind: a write that failed is known at the
    // next close, which the window stays open for once. After a crash its
    // pages change nothing, and it closes with nothing to write.
    // Asked before this close's own write is handed over, which may fail
    // before the look that follows it: that one is known at the next close.
    const bool failed_before = settings_write_failed();
    if (didurarizod::error_handling::crash_marked() || (settings_.save() && !failed_before) || save_failed_) {
        visible_ = false;
        save_failed_ = false;
        cancel_capture();
    } else {
        save_failed_ = true;
    }
}

bool Overlay::menu_bar_visible() const {
    if (menu_visibility_ == 0 || menu_visibility_ == 1) return menu_visibility_ == 1;
    return game_pause::is_paused() || !settings_.record.fullscreen || visible_ || menu_open_;
}

void Overlay::request_window_mode(WindowMode mode) {
    window_mode_request_.store(static_cast<int>(mode));
    wake_main_thread();
}

void Overlay::post(Action action) {
    action_.store(static_cast<int>(action));
    wake_main_thread();
}

void Overlay::wake_main_thread() {
    // A frame holds the overlay's lock and the GUI host's, and SDL runs its
    // event filter on the thread that pushes: the wake goes once the frame
    // has let them go.
    if (in_frame) {
        wake_after_frame_ = true;
        return;
    }
    event_wait::wake();
}

void Overlay::attach(GuiHost& host, display::DisplayTarget* target) {
    std::lock_guard<std::timed_mutex> lock(attach_mutex_);
    if (attached_) return;
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
    ImFontConfig font;
    font.SizePixels = static_cast<float>(std::clamp(host.windowWidth() / 56, 15, 26));
    font.OversampleH = 2;
    font.OversampleV = 2;
    font_ = io.Fonts->AddFontDefault(&font);
    host_ = &host;
    display_ = target;
    attached_ = true;
    initial_msaa_ = settings_.record.msaa;
    window_size_[0] = window_size_[1] = 0.0f;
}

void Overlay::detach() {
    std::lock_guard<std::timed_mutex> lock(attach_mutex_);
    if (!attached_) return;
    if (visible_) settings_.save();
    visible_ = false;
    menu_open_ = false;
    cancel_capture();
    host_ = nullptr;
    display_ = nullptr;
    font_ = nullptr;
    attached_ = false;
}

void Overlay::draw() {
    bool wake = false;
    {
        std::lock_guard<std::timed_mutex> lock(attach_mutex_);
        if (!attached_ || !host_->newFrame()) return;
        const bool held_before = is_visible(), manual_before = game_pause::manual();
        in_frame = true;
        wake_after_frame_ = false;
        gui_compat::feed_pad_keys(ImGui::GetIO());
        ImGui::NewFrame();
        draw_frame();
        host_->endFrame();
        in_frame = false;
        // A closed window or the menu's pause item changes the pause, which
        // the main thread applies: in a held game it sleeps until told.
        wake = wake_after_frame_ || is_visible() != held_before || game_pause::manual() != manual_before;
    }
    if (wake) event_wait::wake();
}

void Overlay::toggle() {
    if (visible_) {
        close_settings();
    } else {
        visible_ = true;
        focus_content_ = true;
        cancel_capture();
    }
}

bool Overlay::is_visible() const { return visible_.load() || menu_open_.load() || shortcut_blocks_input_.load(); }

bool Overlay::handle_event(SDL_Event* event) {
    if (event == nullptr || event->type == SDL_QUIT) return false;
    const std::unique_lock<std::timed_mutex> lock = lock_unless_in_dialog(attach_mutex_);
    // The editor's dialog has the user's attention and the game stands
    // still behind it: what comes for its window reaches neither.
    if (!lock.owns_lock()) return true;
    if (!attached_) return false;
    const SDL_Event& e = *event;
    // Without its GUI the overlay cannot show: it stays closed, and the
    // game has every event.
    if (!host_->available()) {
        if (visible_) settings_.save();
        visible_ = false;
        menu_open_ = false;
        return false;
    }

    const int nav = navigation_controller();
    if (nav != navigation_controller_) {
        navigation_controller_ = nav;
        if (capture_target_ == kControllerCapture) cancel_capture();
        gui_compat::release_all_pad_keys();
    }
    // Only the navigation controller reaches the GUI and the hotkeys.
    if (is_controller_input(e) && e.cbutton.which != nav) return true;

    if (capture_target_ != kNoCapture) {
        handle_capture(e);
        // Releases still reach the GUI, so the key or button that armed the
        // capture does not stay held there and swallow the next press.
        if (e.type == SDL_KEYUP) host_->handleSdlEvent(e);
        if (e.type == SDL_CONTROLLERBUTTONUP) release_pad_button(e);
        return true;
    }

    const bool key_press = e.type == SDL_KEYDOWN && e.key.repeat == 0;
    const bool pad_press = e.type == SDL_CONTROLLERBUTTONDOWN;
    const bool busy = gui_compat::gui_busy();

    if (handle_shortcut(e)) return true;

    const bool consumed = visible_ || menu_open_;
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
            if (confirm_quit_) {
                cancel_quit_ = true;
                return true;
            }
            if (!busy) {
                if (visible_) {
                    close_settings();
                } else {
                    show_page(page_);
                }
                return true;
            }
        } else if (code == SDL_SCANCODE_F1) {
            menu_visibility_ = menu_bar_visible() ? 0 : 1;
            if (menu_open_ && !confirm_quit_) close_popups_ = true;
            return true;
        } else if (visible_ && !busy && (code == SDL_SCANCODE_PAGEUP || code == SDL_SCANCODE_PAGEDOWN)) {
            show_page(code == SDL_SCANCODE_PAGEUP ? (page_ + 3) % 4 : (page_ + 1) % 4);
            return true;
        }
    }
    if (pad_press && nav_button == kButtonB) {
        if (confirm_quit_) {
            cancel_quit_ = true;
            return true;
        }
        if (visible_ && !busy) {
            close_settings();
            return true;
        }
    }
    if (pad_press && visible_ && !busy &&
        (nav_button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER || nav_button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) {
        show_page(nav_button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER ? (page_ + 3) % 4 : (page_ + 1) % 4);
        return true;
    }

    // What the developer window takes is no input for the game; the
    // window's own keys are the window's, whichever has the keyboard.
    const bool gui_took =
        host_->handleSdlEvent(e) && host_->ownWindowShown() && !(e.type == SDL_KEYDOWN && is_window_hotkey(e.key));
    if (consumed) {
        if (nav_button >= 0) feed_pad_button(nav_button, e.type == SDL_CONTROLLERBUTTONDOWN);
        if (e.type == SDL_CONTROLLERAXISMOTION) feed_pad_axis(e.caxis.axis, e.caxis.value);
    }
    return consumed || gui_took;
}

void Overlay::post_action(Action action) { post(action); }

void Overlay::process_actions(SDL_Window* window) {
    if (shortcut_device_ >= 0) {
        const std::unique_lock<std::timed_mutex> lock = lock_unless_in_dialog(attach_mutex_);
        if (lock.owns_lock() && (capture_target_ != kNoCapture || input_.current_controller_id() != shortcut_device_))
            reset_shortcut();
    }

    if (rom_choice_ != nullptr && rom_choice_->load()) finish_rom_choice(window);

    const int mode = take_window_mode_request();
    if (mode >= 0) apply_window_mode(window, mode);

    const Action action = take_action();
    // After a crash nothing is restarted, chosen or made (the folder
    // opener makes the folder it opens); Quit only ends. Asked before
    // anything is allocated: the crashed thread may hold the heap's lock.
    if (const auto refused = begun_after_a_crash(action);
        refused && didurarizod::error_handling::refused_after_a_crash(*refused)) {
        return;
    }
    const auto data_folder = [this] { return settings_.path.parent_path(); };
    switch (action) {
        case Action::None:
            break;
        case Action::Restart:
        case Action::Quit: {
            // Behind an open dialog the settings stay as last saved, as a
            // closed window leaves them; after a crash Quit writes nothing
            // and asks nothing that would (the crash's end writes nothing).
            if (!didurarizod::error_handling::crash_marked()) {
                const std::unique_lock<std::timed_mutex> lock = lock_unless_in_dialog(attach_mutex_);
                if (lock.owns_lock()) settings_.save();
            }
            if (action == Action::Restart) restart();
            didurarizod::error_handling::end(0);
        }
        case Action::SelectRom:
            start_rom_choice(data_folder());
            break;
        case Action::OpenDataFolder:
            start_folder_opening(data_folder());
            break;
        case Action::OpenSaveFolder:
            start_folder_opening(data_folder() / "saves");
            break;
    }
}

void Overlay::start_rom_choice(const std::filesystem::path& data_folder) {
    // One chooser at a time: the menu may be used again while one is up.
    if (rom_choice_ != nullptr) return;
    // The errand holds the game from now until the chooser is done.
    try {
        rom_choice_ = message_box::run_aside("ROM Chooser", [data_folder] {
            // Put together before the choice: a crash may come meanwhile, and
            // the crashed thread may hold the heap's lock.
            const std::string stored =
                "The ROM was stored in the data folder as " + (data_folder / rom_setup::kStoredName).string() + ".";
            const std::string stored_line = "[ZADOVE] " + stored;
            // The boxes find the game window themselves; the window is brought
            // to the front by the main thread, once all of this is over.
            if (ensure_rom(data_folder, nullptr, true) == rom_setup::Outcome::Ready) {
                // A copy begun before a crash may finish; no game goes on
                // after it, and the crash's box is the one shown.
                if (didurarizod::error_handling::crash_marked()) {
                    didurarizod::error_handling::say_line(stored_line);
                    return;
                }
                const std::string text = stored + "\n\n" + kRomUsedNextStart;
                didurarizod::error_handling::say_line("[ZADOVE] " + text);
                message_box::show(SDL_MESSAGEBOX_INFORMATION, text.c_str(), nullptr);
            }
        });
    } catch (const std::exception& error) {
        // No thread for it (the limit of threads reached), named as every
        // refused thread is: the stored ROM stays as it is, and the game
        // goes on at the next tick.
        const std::string text =
            thread_start::refusal_text("ROM chooser's", error) + ". The stored ROM is kept as it is.";
        didurarizod::error_handling::say_line("[ZADOVE] " + text,
                                              didurarizod::error_handling::SaidUntil::TheEndIsAsked);
        message_box::show(SDL_MESSAGEBOX_ERROR, text.c_str(), nullptr);
    }
}

void Overlay::start_folder_opening(const std::filesystem::path& folder) {
    // The opener's verdict is waited for, and its box, off the main thread.
    // The game goes on while the opener runs, and is held behind the box.
    auto open = [folder] {
        const std::string failure = show_folder(folder.string());
        if (failure.empty()) return;
        didurarizod::error_handling::say_line("[overlay] " + failure,
                                              didurarizod::error_handling::SaidUntil::TheEndIsAsked);
        message_box::show(SDL_MESSAGEBOX_ERROR, failure.c_str(), nullptr);
    };
    try {
        message_box::run_aside("Folder Opener", open, message_box::Holds::ItsBoxes);
    } catch (const std::system_error&) {
        // No thread to spare: here, as the box is shown all the same.
        open();
    }
}

void Overlay::finish_rom_choice(SDL_Window* window) {
    rom_choice_.reset();
    // The game goes on at this tick's pause step, unless something else
    // holds it.
    if (window != nullptr) SDL_RaiseWindow(window);
}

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

}  // namespace overlay
