// The settings overlay: the menu bar, the settings window with its pages
// and the quit dialog, drawn through the renderer's GUI host; whether it
// holds the game, its event handling, and the requests it posts for the
// main thread. Events and requests arrive on the main thread, frames are
// drawn on the Gfx Thread: everything not atomic is touched under the
// attach mutex. Its files: event routing (overlay.cpp), the GUI frame
// (overlay_gui.cpp), the controls page (controls_page.cpp) and the colours
// and headings both pages draw in (overlay_palette.h).
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "display_settings.h"
#include "gui_host.h"
#include "input.h"
#include "message_box.h"

class AudioOutput;
class Settings;
struct ImFont;

namespace input {
class Input;
}

enum class WindowMode : int {
    Windowed = 0,
    BorderlessWindow = 1,
    BorderlessFullscreen = 2,
};

namespace overlay {

enum class Action : int {
    None = 0,
    Restart = 1,
    Quit = 2,
    SelectRom = 3,
    OpenDataFolder = 4,
    OpenSaveFolder = 5,
};

enum Page : int { kVideo = 0, kAudio = 1, kControls = 2, kAbout = 3 };
enum CaptureTarget : int { kNoCapture = 0, kKeyboardCapture = 1, kControllerCapture = 2 };

// The file URL SDL opens for a folder: every byte other than letters,
// digits and "-./_~" percent-encoded.
std::string folder_url(const std::string& path);

// The controller column's text for a binding.
std::string controller_cell_text(const InputBinding& binding, bool reverse_ab);

class Overlay {
public:
    // `program` is the path the program was started by, for a restart.
    Overlay(Settings& settings, AudioOutput& audio, input::Input& input, std::string program);
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // Installs the GUI host and the overlay's font; `display` receives the
    // Video page's changes (may be null). Does nothing when already attached.
    void attach(GuiHost& host, display::DisplayTarget* display);
    // Saves the settings when the window is shown, hides it and forgets the host.
    void detach();
    // Builds and submits one GUI frame (Gfx Thread, after each screen update).
    void draw();
    // Closes the settings window (saving) when shown, else shows it.
    void toggle();

    // The overlay holds the game: the settings window or a menu is open, or
    // the controller shortcut is held. (The ROM chooser of "Select ROM..."
    // and the boxes hold it as every box does: message_box::game_held.)
    bool is_visible() const;
    // True when the overlay consumed the event.
    bool handle_event(SDL_Event* event);
    // Carries out the posted requests on the main thread; `window` is the
    // game window (may be null). None of them holds the main thread: the ROM
    // chooser runs on a thread of its own.
    void process_actions(SDL_Window* window);
    void post_action(Action action);
    void request_window_mode(WindowMode mode);

    // What the overlay shows, and the requests still to be taken.
    bool settings_shown() const { return visible_.load(); }
    int page() const { return page_; }
    void show_page(int page);
    int menu_visibility() const { return menu_visibility_; }
    bool confirming_quit() const { return confirm_quit_; }
    bool save_failed() const { return save_failed_; }
    int capture_target() const { return capture_target_; }
    // The posted action (and None from then on).
    Action take_action() { return static_cast<Action>(action_.exchange(0)); }
    // The requested window mode, -1 when none (and none from then on).
    int take_window_mode_request() { return window_mode_request_.exchange(-1); }

private:
    // Start held, Back held, the combination fired.
    struct Shortcut {
        bool start = false;
        bool back = false;
        bool fired = false;
    };

    // overlay.cpp
    void close_settings();
    bool menu_bar_visible() const;
    void cancel_capture();
    // The main thread applies it; a held game's main thread is woken for it.
    void post(Action action);
    // Wakes a held game's main thread for a request, at once or, inside a
    // frame, once the frame's locks are let go.
    void wake_main_thread();
    void reset_shortcut();
    void apply_window_mode(SDL_Window* window, int mode);
    // "Select ROM...": the chooser, its boxes and the word that a stored
    // ROM is used from the next start, on a thread of their own.
    void start_rom_choice(const std::filesystem::path& data_folder);
    // Once the chooser's thread is done: the game goes on, and its window
    // comes back to the front.
    void finish_rom_choice(SDL_Window* window);
    // Tools' "Open ... folder": the folder handed to the file manager, and
    // the box that says why when it cannot be, on a thread of their own.
    void start_folder_opening(const std::filesystem::path& folder);
    [[noreturn]] void restart();
    int navigation_controller();
    bool reverses_ab(int instance_id);
    void release_pad_button(const SDL_Event& e);
    void shortcut_toggle();
    bool handle_shortcut(const SDL_Event& e);
    // overlay_gui.cpp: one frame of the menu bar, settings window and quit
    // dialog; the caller has started the Dear ImGui frame.
    void draw_frame();
    void draw_menu_bar();
    int resolution_item() const;
    void draw_video_page();
    void draw_audio_page();
    void draw_settings_window();
    void draw_quit_dialog();
    // The audio output's volume and mute, kept in the settings too.
    void set_volume(float volume);
    void set_muted(bool muted);
    void toggle_mute_and_save();
    // controls_page.cpp
    void draw_controls_tab();
    void handle_capture(const SDL_Event& event);

    Settings& settings_;
    AudioOutput& audio_;
    input::Input& input_;
    const std::string program_;

    // Timed: the main thread gives up on it while the renderer's editor
    // holds a frame open for a file dialog (overlay.cpp).
    mutable std::timed_mutex attach_mutex_;
    bool attached_ = false;
    // A request of the frame being drawn wants the main thread woken.
    bool wake_after_frame_ = false;
    GuiHost* host_ = nullptr;
    display::DisplayTarget* display_ = nullptr;
    std::atomic<bool> visible_{false};
    std::atomic<bool> menu_open_{false};
    // -1: as the situation asks (shown when paused, windowed or open);
    // 0 or 1: hidden or shown by F1.
    int menu_visibility_ = -1;
    int page_ = kVideo;
    bool focus_content_ = false;
    bool save_failed_ = false;
    bool confirm_quit_ = false;
    bool cancel_quit_ = false;
    bool close_popups_ = false;
    // The sample count at attach: a new one only applies at the next start.
    int initial_msaa_ = 0;
    float window_size_[2] = {0.0f, 0.0f};
    ImFont* font_ = nullptr;

    // The chooser's errand from its start until the main thread has seen it
    // done (main thread only).
    message_box::Errand rom_choice_;

    // Requests for the main thread: -1 / 0 when none.
    std::atomic<int> window_mode_request_{-1};
    std::atomic<int> action_{0};

    int capture_target_ = kNoCapture;
    int capture_action_ = -1;
    // Per axis: back at rest since the capture started, so it may bind.
    std::array<bool, 6> axis_capture_{};

    std::atomic<bool> shortcut_blocks_input_{false};
    Shortcut shortcut_;
    int shortcut_device_ = -1;
    int navigation_controller_ = -1;
};

}  // namespace overlay
