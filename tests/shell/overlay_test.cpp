// The settings overlay run headless: Dear ImGui frames with no renderer,
// input injected as SDL events through the overlay's handle_event, widgets
// reached through keyboard navigation by their Dear ImGui ids.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "didurarizod/end.h"
#include "didurarizod/threads.h"
#include "folder_opener.h"
#include "imgui_compat.h"
#include "shell.h"
#include "window_manager.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/settings_written.h"
#include "zadove_test/window_video.h"

namespace {

using namespace overlay;

// Stands in for the renderer's host: no backends, the SDL events the
// platform backend would translate written straight into Dear ImGui's io.
class HeadlessHost final : public overlay::GuiHost {
public:
    // CreateContext makes the new context current when there is none, which is why the calls after
    // it can use GetIO at once. The destructor destroys it, so the next test's host starts again
    // from nothing.
    HeadlessHost() {
        context_ = ImGui::CreateContext();
        ImGui::StyleColorsDark();
        ImGuiIO& io = ImGui::GetIO();
        // Without an ini file name Dear ImGui neither reads nor writes window layout on disk, so
        // no test inherits positions from an earlier run.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 2400);  // no page needs to scroll
        const std::pair<ImGuiKey, SDL_Scancode> keys[] = {
            {ImGuiKey_Tab, SDL_SCANCODE_TAB},          {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
            {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT}, {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
            {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},   {ImGuiKey_Space, SDL_SCANCODE_SPACE},
            {ImGuiKey_Enter, SDL_SCANCODE_RETURN},     {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
        };
        // KeyMap says at which index of KeysDown each navigation key is looked up. The indexes are
        // SDL scancodes, the same ones handleSdlEvent writes by; a key left out of the table still
        // reaches KeysDown but does not navigate.
        for (const auto& [k, code] : keys) io.KeyMap[k] = code;
        // What a frame shows, logged from its start when asked for, up to the
        // end of its first window (the menu bar, when it shows).
        ImGuiContextHook hook;
        // NewFramePost hooks run at the end of ImGui::NewFrame, before the overlay submits its
        // first window, so the log misses nothing. The callback is a plain function pointer and
        // its lambda cannot capture; the host travels in UserData.
        hook.Type = ImGuiContextHookType_NewFramePost;
        hook.UserData = this;
        hook.Callback = [](ImGuiContext*, ImGuiContextHook* self) {
            HeadlessHost& host = *static_cast<HeadlessHost*>(self->UserData);
            if (!host.capture) return;
            // LogBegin turns logging on but takes no stream, so the memory stream is put into
            // LogFile by hand after it. open_memstream fills in log_data_ and log_size_ when the
            // stream is flushed or closed, which is why they are first read in endFrame.
            host.log_ = open_memstream(&host.log_data_, &host.log_size_);
            ImGui::LogBegin(ImGuiLogType_File, -1);
            GImGui->LogFile = host.log_;
        };
        ImGui::AddContextHook(context_, &hook);
    }
    ~HeadlessHost() override { ImGui::DestroyContext(context_); }
    // Fills in what a platform and a renderer backend would before ImGui::NewFrame. The fixed step
    // of a sixtieth of a second keeps the interface's timing free of how fast the test runs.
    bool newFrame() override {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        // ImGui::NewFrame needs a built font atlas. Asking for the texture builds it as a side
        // effect; the pixels themselves go nowhere. The check also covers a later rebuild, after a
        // test has cleared the fonts and attached the overlay again.
        if (!io.Fonts->IsBuilt()) {
            unsigned char* pixels;
            int w, h;
            io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        }
        return true;
    }
    void endFrame() override {
        // The log must be finished before the buffer is read: the stream's pointer and size hold
        // good once it is closed. LogFinish closes it here if no window did so, and LogFile
        // differing from log_ means that it is closed already. The buffer belongs to the caller,
        // hence the free once it is copied.
        if (log_ != nullptr) {
            // The window that ended the log has closed the stream.
            if (GImGui->LogEnabled && GImGui->LogFile == log_) ImGui::LogFinish();
            shown.assign(log_data_, log_size_);
            std::free(log_data_);
            log_ = nullptr;
            log_data_ = nullptr;
            log_size_ = 0;
        }
        ImGui::Render();
    }
    // Key state goes by scancode, and a repeated press just sets the same flag again. Any mouse
    // button counts as the left one. Controller events change nothing in the io here, so whatever
    // a pad button does in these tests is the overlay's own work.
    bool handleSdlEvent(const SDL_Event& e) override {
        ImGuiIO& io = ImGui::GetIO();
        received.push_back(e.type);
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) io.KeysDown[e.key.keysym.scancode] = e.type == SDL_KEYDOWN;
        if (e.type == SDL_MOUSEMOTION)
            io.MousePos = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
            io.MouseDown[0] = e.type == SDL_MOUSEBUTTONDOWN;
        return false;
    }
    int windowWidth() override { return width; }
    bool ownWindowShown() override { return editor_shown; }
    bool developerMode() override { return developer; }
    std::vector<uint32_t> received;
    // The game window's width the overlay sizes its font by.
    int width = 1280;
    // Together with editor_shown this picks what the menu bar says about F1. The shown editor
    // counts only in developer mode: with developer false and editor_shown true the label is still
    // "Hide menu".
    bool developer = false;
    bool editor_shown = false;
    // Read at the start of a frame, so it has to be set before the frame whose text is wanted.
    // With it off, shown keeps the text of the last captured frame.
    bool capture = false;
    // The text of the last frame drawn with capture on.
    std::string shown;

private:
    ImGuiContext* context_;
    // Not null just between the new-frame hook and endFrame of a captured frame; endFrame takes it
    // as the sign that there is a log to collect.
    FILE* log_ = nullptr;
    char* log_data_ = nullptr;
    size_t log_size_ = 0;
};

// Records what the overlay asks of the renderer. The configuration is handed out by reference, so
// the overlay's writes land in config, where tests read them back. Applying the configuration is
// counted apart from the CRT strengths, which lets a test tell which of the two ways a setting
// took.
struct FakeDisplay final : display::DisplayTarget {
    display::UserConfiguration config;
    int user_config_updates = 0;
    std::vector<float> crt;
    display::UserConfiguration& userConfiguration() override { return config; }
    uint32_t supportedSampleCounts() override { return 0xF; }
    void updateMultisampling() override {}
    void updateUserConfig(bool) override { user_config_updates++; }
    void updateEnhancementConfig(float strength) override { crt.push_back(strength); }
};

using Scope = std::variant<int, const char*>;

// Google Test builds a new fixture for each test, so host, shell and temporary folder are fresh
// each time, while SDL is started once for the whole suite. Widgets are reached by recomputing
// their ids, which ties the helpers to the overlay's window names, labels and id scopes: renaming
// one of those there means changing it here.
class OverlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL can drop controller input while none of its windows has the keyboard focus. The hint
        // turns that off, and is set before SDL_Init so that it holds from the start.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    // The settings path is moved into the temporary folder before anything can save. The frame at
    // the end creates the windows, so a test can look for the menu bar without drawing first.
    void SetUp() override {
        input_bindings_reset_defaults(settings.bindings);
        shell.settings.path = dir.path() / "settings.ini";
        gui.attach(host, &fake);
        frame();
    }
    // Undoes what outlives the fixture: the virtual controllers belong to SDL, and the pause state
    // is reached through free functions. The active controller is let go before its device is
    // detached. A test may have detached the overlay already, so the detach here can be the second
    // one.
    void TearDown() override {
        gui.detach();
        shell.input.devices().activate(-1);
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
        if (game_pause::manual()) game_pause::toggle_manual();
        // The settings' writes are behind: done before the folder goes.
        settings_written();
    }

    void frame(int n = 1) {
        for (int i = 0; i < n; i++) gui.draw();
    }
    // Takes the event by value, so a test may pass a temporary or keep changing its own copy. The
    // result is whether the overlay consumed the event.
    bool send(SDL_Event e) { return gui.handle_event(&e); }
    // Just the scancode is filled in, the key symbol staying zero: the overlay under test and the
    // host both have to go by scancode.
    static SDL_Event key_event(SDL_Scancode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    // A key pressed for one frame and released; whether the press was consumed.
    bool key(SDL_Scancode code) {
        // Press and release get a frame each because Dear ImGui compares key states from frame to
        // frame; both sent before the same frame would cancel out and the press would be missed.
        const bool consumed = send(key_event(code, true));
        frame();
        send(key_event(code, false));
        frame();
        return consumed;
    }
    static SDL_Event pad_event(int which, int button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = which;
        e.cbutton.button = static_cast<uint8_t>(button);
        return e;
    }
    // Scales -1 to 1 onto SDL's axis range, cutting off the fraction: 1.0 gives 32767, 0.7 gives
    // 22936 and -0.5 gives -16383.
    static SDL_Event axis_event(int which, int axis, float value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = which;
        e.caxis.axis = static_cast<uint8_t>(axis);
        e.caxis.value = static_cast<int16_t>(value * 32767.0f);
        return e;
    }
    // Same shape as key(): a frame with the button down, a frame with it up, and the result is
    // that of the press.
    bool pad(int which, int button) {
        const bool consumed = send(pad_event(which, button, true));
        frame();
        send(pad_event(which, button, false));
        frame();
        return consumed;
    }
    // A virtual game controller made the active one; its instance id.
    int attach_controller() {
        SDL_VirtualJoystickDesc desc;
        // The fields not set below, the callbacks among them, must be zero. SDL checks the version
        // field, so it is filled in as well.
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        // Attaching returns a device index, which shifts as devices come and go. Controller events
        // carry the instance id in their which field, so that is what tests need and what is
        // returned.
        const int id = SDL_JoystickGetDeviceInstanceID(index);
        // The shell has to open the device before the overlay treats its events as those of the
        // active controller; the check below makes sure that it took this one.
        shell.input.open_controller();
        EXPECT_EQ(shell.input.current_controller_id(), id);
        return id;
    }

    // Dear ImGui keeps windows in its list after they close, so Active is what tells one submitted
    // in the latest frame from a leftover. A part of the name is enough because child windows and
    // popups have longer, composed names. Null means that nothing of that name shows, and tests
    // use it to see that a popup has closed.
    static ImGuiWindow* window(const char* name_part) {
        for (ImGuiWindow* w : GImGui->Windows) {
            if (std::string(w->Name).find(name_part) != std::string::npos && w->Active) return w;
        }
        return nullptr;
    }
    // Rebuilds an item's id as Dear ImGui does: start from the window's id and hash each scope
    // with the result so far as the seed. {1, "##vol"} hashes the number 1 over the window's id,
    // then "##vol" over that. Order and types must match the overlay's own id stack. A label with
    // "###" is hashed from that mark on, so "###kb0" finds the cell whatever text stands before
    // it.
    static ImGuiID id_in(ImGuiWindow* w, std::initializer_list<Scope> scopes) {
        ImGuiID seed = w->ID;
        for (const Scope& s : scopes) {
            if (const int* n = std::get_if<int>(&s)) {
                seed = ImHashData(n, sizeof(int), seed);
            } else {
                seed = ImHashStr(std::get<const char*>(s), 0, seed);
            }
        }
        return seed;
    }
    // Keyboard navigation onto the item, then Space activates it.
    void activate(ImGuiWindow* w, ImGuiID id) {
        // A failed ASSERT leaves this helper and not the test that called it, so later checks of
        // the test still run.
        ASSERT_NE(w, nullptr);
        reveal(w, id);
        // Space activates the focused item just when the navigation highlight is on, and
        // SetFocusID in reveal can switch it off. That is why this comes after reveal and before
        // the key.
        GImGui->NavDisableHighlight = false;
        key(SDL_SCANCODE_SPACE);
    }
    // Navigation onto the item; its rectangle relative to the window.
    ImRect reveal(ImGuiWindow* w, ImGuiID id) {
        // The focused item stores its rectangle as it is submitted, so a frame has to be drawn
        // between setting the focus and reading the rectangle. Index 0 is the window's main
        // navigation layer; menu bar items live on the other one, so for them the returned
        // rectangle means nothing.
        ImGui::SetFocusID(id, w);
        frame();
        EXPECT_EQ(GImGui->NavId, id) << "no such item in " << w->Name;
        return w->NavRectRel[0];
    }
    ImGuiWindow* content() { return window("##content"); }
    // The page number is the outermost id scope, so the page must be the current one, and drawn,
    // before its cells can be found. Cells have the bindings table as a further scope, which
    // activate_on_page leaves out.
    void activate_cell(const char* label) { activate(content(), id_in(content(), {gui.page(), "##bindings", label})); }
    void activate_on_page(const char* label) { activate(content(), id_in(content(), {gui.page(), label})); }
    // The popup's name ends in its depth, 00 being a popup opened from no other popup. The combo's
    // popup is looked up after its activation, which has drawn the frames that open it.
    void choose(const char* combo, const char* item) {
        activate_on_page(combo);
        ImGuiWindow* popup = window("##Combo_00");
        ASSERT_NE(popup, nullptr) << combo;
        activate(popup, id_in(popup, {item}));
    }
    // Works with the mouse left alone: the title is activated in the bar's own "##menubar" scope,
    // then the item in the popup it opened. The bar must be showing.
    void menu(const char* title, const char* item) {
        ImGuiWindow* bar = window("##MainMenuBar");
        ASSERT_NE(bar, nullptr);
        activate(bar, id_in(bar, {"##menubar", title}));
        ImGuiWindow* popup = window("##Menu_00");
        ASSERT_NE(popup, nullptr) << title;
        activate(popup, id_in(popup, {item}));
    }
    // Screen rectangle of an item, found through navigation.
    ImRect rect_of(ImGuiWindow* w, ImGuiID id) {
        // reveal gives the rectangle relative to the window's corner, while clicks need screen
        // positions: an item at 10,20 in a window at 100,50 is clicked from 110,70 on.
        ImRect r = reveal(w, id);
        r.Translate(w->Pos);
        return r;
    }
    // The pointer is moved a frame ahead so that the item is hovered when the button goes down.
    // Press and release then have a frame each, as with keys. The event is reused with a new type,
    // since the host reads nothing but the type of a button event.
    void click(float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(x);
        e.motion.y = static_cast<int>(y);
        send(e);
        frame();
        e.type = SDL_MOUSEBUTTONDOWN;
        send(e);
        frame();
        e.type = SDL_MOUSEBUTTONUP;
        send(e);
        frame();
    }
    // The settings window itself. Overlay::is_visible is wider: it is also true while the quit
    // dialog is up, or while Back is held on the controller with no window showing.
    bool visible() const { return gui.settings_shown(); }
    // Whether the settings' file is there once every write handed over is
    // done: they are written behind.
    bool saved() const {
        // Waiting first makes the answer definite either way: without it a file still on its way
        // would look like one that was not saved.
        settings_written();
        return std::filesystem::exists(shell.settings.path);
    }
    // The page shown next, with the settings window closed.
    void hide_on_page(int page) {
        // show_page opens the settings window on the page, and the toggle closes it again, leaving
        // the page remembered.
        gui.show_page(page);
        gui.toggle();
    }

    // Members are destroyed in reverse order, so the order here matters: the shell with its
    // overlay goes first, then the display and the host they were attached to, and the folder with
    // the settings file last. The two references below point into the shell and need it declared
    // before them.
    zadove::test::TempDir dir;
    HeadlessHost host;
    FakeDisplay fake;
    Shell shell{"shell_tests"};
    TavikSettings& settings = shell.settings.record;
    Overlay& gui = shell.overlay;
};

TEST_F(OverlayTest, KeysOpenCloseAndSwitchPages) {
    EXPECT_TRUE(key(SDL_SCANCODE_ESCAPE));
    EXPECT_TRUE(visible());
    EXPECT_TRUE(gui.is_visible());
    // The four pages, 0 to 3, form a ring: Page Up on page 0 leads to 3, and Page Down from there
    // leads back to 0.
    const struct {
        SDL_Scancode code;
        int page;
    } pages[] = {{SDL_SCANCODE_PAGEDOWN, 1}, {SDL_SCANCODE_PAGEDOWN, 2}, {SDL_SCANCODE_PAGEUP, 1},
                 {SDL_SCANCODE_PAGEUP, 0},   {SDL_SCANCODE_PAGEUP, 3},   {SDL_SCANCODE_PAGEDOWN, 0}};
    for (const auto& p : pages) {
        EXPECT_TRUE(key(p.code));
        EXPECT_EQ(gui.page(), p.page);
    }
    EXPECT_TRUE(send(key_event(SDL_SCANCODE_A, true))) << "a shown overlay takes every key";
    // Marked as a repeat, the way a held key reports itself. Had it counted as a press of F1, the
    // menu visibility would no longer be -1.
    send(key_event(SDL_SCANCODE_F1, true, true));
    EXPECT_EQ(gui.menu_visibility(), -1) << "a repeat is no command";
    EXPECT_TRUE(key(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(visible());
    EXPECT_TRUE(saved()) << "closing saves";
    EXPECT_FALSE(key(SDL_SCANCODE_PAGEDOWN)) << "hidden, the game's keys go on";
    EXPECT_EQ(gui.page(), 0);
}

TEST_F(OverlayTest, QuitEventIsNeverConsumed) {
    key(SDL_SCANCODE_ESCAPE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The settings are open here, when other input is swallowed, so this shows that closing the
    // program is the exception.
    EXPECT_FALSE(send(quit));
    gui.detach();
    EXPECT_FALSE(send(key_event(SDL_SCANCODE_ESCAPE, true))) << "detached, nothing is consumed";
    EXPECT_FALSE(gui.handle_event(nullptr));
}

TEST_F(OverlayTest, EscapeGoesToAnOpenComboFirst) {
    key(SDL_SCANCODE_ESCAPE);
    activate_on_page("##filter");
    ASSERT_NE(window("##Combo_00"), nullptr);
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(visible()) << "Escape closed the combo, not the settings";
    EXPECT_EQ(window("##Combo_00"), nullptr);
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(visible());
}

TEST_F(OverlayTest, F1ShowsAndHidesTheMenuBar) {
    EXPECT_NE(window("##MainMenuBar"), nullptr) << "windowed play shows the bar";
    // Written straight into the record with no call to the overlay: the bar's state is worked out
    // anew in each frame from the setting, until F1 has made a choice that overrides it.
    settings.fullscreen = true;
    frame();
    EXPECT_EQ(window("##MainMenuBar"), nullptr) << "fullscreen play hides it";
    EXPECT_TRUE(key(SDL_SCANCODE_F1));
    EXPECT_NE(window("##MainMenuBar"), nullptr);
    EXPECT_TRUE(key(SDL_SCANCODE_F1));
    EXPECT_EQ(window("##MainMenuBar"), nullptr);
    settings.fullscreen = false;
    frame();
    EXPECT_EQ(window("##MainMenuBar"), nullptr) << "F1's choice holds in windowed play too";
    key(SDL_SCANCODE_F1);
    EXPECT_NE(window("##MainMenuBar"), nullptr);
}

// Fullscreen asked for (F11, Alt+Enter, the menu) where the window cannot go
// fullscreen, as on an X display with no window manager to carry it out:
// SDL says it did; the window is put back as it was shown, nothing is saved,
// the menu bar stays, and standard error says so. The other modes still
// apply and are saved.
TEST_F(OverlayTest, FullscreenThatDoesNotHappenIsNotSavedAndKeepsTheMenuBar) {
    ZADOVE_START_WINDOW_VIDEO();
    // GTEST_SKIP returns from the test, so the video subsystem is shut down by hand before it.
    // With another driver, or a window manager running, fullscreen could succeed and the checks
    // below would not apply.
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11" || shell_test::window_manager_runs()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "needs an X display with no window manager";
    }
    SDL_Window* shown = SDL_CreateWindow("fullscreen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 240,
                                         SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(shown, nullptr) << SDL_GetError();
    testing::internal::CaptureStderr();
    // The request is just noted here; process_actions carries it out on the window it is given.
    // Both happen while standard error is captured, because the message is part of what is tested.
    gui.request_window_mode(WindowMode::BorderlessFullscreen);
    gui.process_actions(shown);
    const std::string said = testing::internal::GetCapturedStderr();
    // SDL's desktop fullscreen flag contains this bit, so the mask catches both kinds of
    // fullscreen.
    EXPECT_EQ(SDL_GetWindowFlags(shown) & SDL_WINDOW_FULLSCREEN, 0u);
    int width = 0, height = 0;
    SDL_GetWindowSize(shown, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_FALSE(saved()) << "nothing is saved";
    EXPECT_NE(said.find("The window could not go fullscreen: it stayed 320x240 on a "), std::string::npos) << said;
    frame();
    EXPECT_NE(window("##MainMenuBar"), nullptr);

    // The counterpart of the refusal: a mode that needs no window manager goes through, and it
    // creates the settings file that was still absent a moment ago.
    gui.request_window_mode(WindowMode::BorderlessWindow);
    gui.process_actions(shown);
    EXPECT_TRUE(settings.borderless_window);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_TRUE(saved());
    SDL_DestroyWindow(shown);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The menu bar's F1 label says what F1 does: in the renderer's developer
// mode it shows or hides the game editor, not the bar.
TEST_F(OverlayTest, TheMenuBarsF1LabelSaysWhatF1Does) {
    struct Case {
        bool developer, editor_shown;
        const char* label;
    };
    const Case cases[] = {
        {false, false, "F1  Hide menu"},
        {false, true, "F1  Hide menu"},
        {true, false, "F1  Show game editor"},
        {true, true, "F1  Hide game editor"},
    };
    // Each frame is searched for all three labels, so a case passes when its own label shows and
    // the other two do not.
    const char* const labels[] = {"F1  Hide menu", "F1  Show game editor", "F1  Hide game editor"};
    host.capture = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        host.developer = c.developer;
        host.editor_shown = c.editor_shown;
        frame();
        ASSERT_NE(window("##MainMenuBar"), nullptr);
        for (const char* label : labels) {
            EXPECT_EQ(host.shown.find(label) != std::string::npos, std::string(label) == c.label) << label << " in:\n"
                                                                                                  << host.shown;
        }
    }
}

// A paused game says so on the menu bar at every window width: where the
// whole hint does not fit, "Paused" alone.
TEST_F(OverlayTest, TheMenuBarSaysPausedAtEveryWidth) {
    // A null in shown asks for no text; it is used by the unpaused row, which just checks that
    // "Paused" is absent.
    struct Case {
        int width;
        bool developer, paused;
        const char* shown;
        const char* left_out;  // null: nothing
    };
    const Case cases[] = {
        {1280, false, true, "Paused    |    F1  Hide menu", nullptr},
        {1280, true, true, "Paused    |    F1  Show game editor", nullptr},
        {640, false, true, "Paused", "F1"},
        {640, true, true, "Paused", "F1"},
        {640, true, false, nullptr, "Paused"},
    };
    host.capture = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.developer ? " developer" : "") << (c.paused ? " paused" : ""));
        // The overlay's font is sized for the window it is attached to.
        gui.detach();
        // Clearing the atlas leaves it unbuilt, so the host builds it again in its next newFrame.
        // The width must be set before attach, which is when the overlay picks its font size.
        ImGui::GetIO().Fonts->Clear();
        host.width = c.width;
        ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(c.width), 480.0f);
        gui.attach(host, &fake);
        host.developer = c.developer;
        game_pause::set_paused(c.paused);
        // The captured text is that of the second frame, when the interface has settled at its new
        // size.
        frame(2);
        ASSERT_NE(window("##MainMenuBar"), nullptr);
        if (c.shown != nullptr) {
            EXPECT_NE(host.shown.find(c.shown), std::string::npos) << host.shown;
        }
        if (c.left_out != nullptr) {
            EXPECT_EQ(host.shown.find(c.left_out), std::string::npos) << host.shown;
        }
    }
    // TearDown asks just about a manual pause, so the one set here is taken back here.
    game_pause::set_paused(false);
}

// The characters of `text` the overlay's font has no glyph for: Dear ImGui
// draws each of them as its fallback, "?".
std::string missing_glyphs(const std::string& text) {
    // Looks up the overlay's font as the first in the atlas, so the overlay must be attached when
    // this is called.
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    std::string missing;
    const char* at = text.c_str();
    const char* const end = at + text.size();
    while (at < end) {
        unsigned int c = 0;
        // The decoder returns how many bytes the character took, and at least one is stepped over
        // so that the loop ends even where it reports none. A two-byte character without a glyph
        // is appended whole, both bytes, and stays readable in the failure message.
        const int length = std::max(ImTextCharFromUtf8(&c, at, end), 1);
        // Characters below 0x20 are skipped: the log breaks its lines with them, and they are not
        // drawn as glyphs.
        if (c >= 0x20 && font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr) missing.append(at, length);
        at += length;
    }
    return missing;
}

// Every text the overlay draws is in its font: the menu bar with each
// menu open, every page with each of its lists open, the quit dialog, and
// the controller column's text for every button and axis.
TEST_F(OverlayTest, EveryLabelIsDrawnInTheFont) {
    attach_controller();
    host.capture = true;
    std::string seen;
    // Checks the latest captured frame and collects its text, so that the end of the test can ask
    // whether a given text was drawn at all.
    const auto check = [&](const std::string& where) {
        EXPECT_EQ(missing_glyphs(host.shown), "") << where << ":\n" << host.shown;
        seen += host.shown;
    };
    for (const char* title : {"Game", "Controllers", "Video", "Audio", "Tools", "Help"}) {
        ImGuiWindow* bar = window("##MainMenuBar");
        activate(bar, id_in(bar, {"##menubar", title}));
        ASSERT_NE(window("##Menu_00"), nullptr) << title;
        check(title);
        // Closes the menu before the next title is tried, so that "##Menu_00" can be found just
        // when the new one has opened.
        key(SDL_SCANCODE_ESCAPE);
    }
    // With the bar hidden the settings window is what the log takes, up to
    // the end of an open list.
    key(SDL_SCANCODE_F1);
    settings.resolution = 2;  // the supersampling list is live
    const struct {
        int page;
        std::vector<const char*> lists;
    } pages[] = {
        {kVideo, {"##resolution", "##ssaa", "##msaa", "##up2d", "##filter", "##mode"}},
        {kAudio, {}},
        {kControls, {"##device"}},
        {kAbout, {}},
    };
    for (const auto& p : pages) {
        gui.show_page(p.page);
        // The page needs to have been drawn before its lists can be focused by id.
        frame(2);
        check("page " + std::to_string(p.page));
        for (const char* list : p.lists) {
            activate_on_page(list);
            ASSERT_NE(window("##Combo_00"), nullptr) << list;
            check(list);
            key(SDL_SCANCODE_ESCAPE);
        }
    }
    // A column that was not drawn would have no missing glyphs either. Finding one of its labels
    // shows that the checks above had something to look at.
    EXPECT_NE(seen.find("D-pad Left"), std::string::npos) << "the controller column was drawn";
    // Closes the settings and brings the bar back, because menu() needs it to reach Quit.
    gui.toggle();
    key(SDL_SCANCODE_F1);
    ASSERT_FALSE(visible());
    menu("Game", "Quit");
    frame();
    ASSERT_TRUE(gui.confirming_quit());
    check("the quit dialog");
    key(SDL_SCANCODE_ESCAPE);

    // The drawn page shows just the bindings in use, so the remaining texts are built directly. An
    // unused button or axis is -1; the axis loop starts there, which brings in the text for an
    // unbound cell.
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; button++) {
        for (bool reverse : {false, true}) {
            const std::string text = controller_cell_text({-1, button, -1, 1}, reverse);
            EXPECT_EQ(missing_glyphs(text), "") << text;
        }
    }
    for (int axis = -1; axis < SDL_CONTROLLER_AXIS_MAX; axis++) {
        for (int direction : {-1, 1}) {
            const std::string text = controller_cell_text({-1, -1, axis, direction}, false);
            EXPECT_EQ(missing_glyphs(text), "") << text;
        }
    }
}

TEST_F(OverlayTest, FailedSaveKeepsTheWindowOpenOnce) {
    key(SDL_SCANCODE_ESCAPE);
    // The folder "missing" is not created, so the write cannot succeed.
    shell.settings.path = dir.path() / "missing" / "settings.ini";
    // The close hands the settings over, and their write fails behind it.
    ::testing::internal::CaptureStderr();
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(visible());
    // Waits for the write and reports that it failed. Without the wait the next close might run
    // before the failure is known and close as usual.
    EXPECT_FALSE(settings_written());
    // The next close knows it.
    key(SDL_SCANCODE_ESCAPE);
    // The Escape before this one opened the settings again; this one tries to close them and is
    // held back by the failure now known.
    key(SDL_SCANCODE_ESCAPE);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(visible());
    EXPECT_TRUE(gui.save_failed());
    ImGuiWindow* w = window("##tavik_overlay");
    ::testing::internal::CaptureStderr();
    activate(w, id_in(w, {"Close anyway"}));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(visible()) << "the second close closes without a save";
    EXPECT_FALSE(gui.save_failed());
    // A write that reaches the file ends the trouble: the next close closes.
    shell.settings.path = dir.path() / "settings.ini";
    // The save is handed over and the next call waits for its outcome, so the earlier failure is
    // cleared before the settings are closed again.
    EXPECT_TRUE(shell.settings.save());
    EXPECT_TRUE(settings_written());
    gui.show_page(0);
    frame();
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(visible());
    EXPECT_FALSE(gui.save_failed());
}

TEST_F(OverlayTest, MenuBarItems) {
    const struct {
        // A window_mode of -1 stands for no request, and a page of -1 for settings that stay
        // closed. An action of 0 is expected wherever the item posts none, Quit included: it opens
        // the dialog first.
        const char* menu;
        const char* item;
        int action, window_mode, page;
        bool confirm_quit;
    } cases[] = {
        {"Game", "Restart game", 1, -1, -1, false},
        {"Game", "Select ROM...", 3, -1, -1, false},
        {"Game", "Quit", 0, -1, -1, true},
        {"Controllers", "Controller mapping...", 0, -1, 2, false},
        {"Video", "Video settings...", 0, -1, 0, false},
        {"Video", "Borderless window", 0, 1, -1, false},
        {"Video", "Borderless fullscreen", 0, 2, -1, false},
        {"Tools", "Open data folder", 4, -1, -1, false},
        {"Tools", "Open save folder", 5, -1, -1, false},
        {"Help", "About Tavik's Revar...", 0, -1, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // No row expects page 1, so a page check cannot pass on the page left from before. The
        // settings are closed too, which makes an item that opens them visible as such.
        hide_on_page(1);
        menu(c.menu, c.item);
        // Reading an action or a mode request also takes it away. One left behind would show up in
        // the next row: after "Select ROM..." gives 3, "Quit" must give 0.
        EXPECT_EQ(static_cast<int>(gui.take_action()), c.action);
        EXPECT_EQ(gui.take_window_mode_request(), c.window_mode);
        EXPECT_EQ(visible(), c.page >= 0);
        if (c.page >= 0) {
            EXPECT_EQ(gui.page(), c.page);
        }
        EXPECT_EQ(gui.confirming_quit(), c.confirm_quit);
        // The dialog has to go before the next row, as it would still be up when the next menu is
        // used.
        if (gui.confirming_quit()) {
            EXPECT_TRUE(gui.is_visible()) << "the quit dialog holds the game";
            EXPECT_TRUE(key(SDL_SCANCODE_ESCAPE));
            frame();
            EXPECT_FALSE(gui.confirming_quit()) << "Escape cancels the dialog";
        }
    }
    settings.fullscreen = true;
    settings.borderless_window = true;
    menu("Video", "Borderless fullscreen");
    // In fullscreen the same item leads back out. With borderless_window set the way back is mode
    // 1, the value that "Borderless window" gives in the table above.
    EXPECT_EQ(gui.take_window_mode_request(), 1) << "from fullscreen back to the windowed mode in use";

    menu("Game", "Pause game");
    EXPECT_TRUE(game_pause::manual());
    menu("Audio", "Mute");
    EXPECT_TRUE(shell.audio.muted());
    EXPECT_TRUE(settings.muted);
    EXPECT_TRUE(saved());
}

TEST_F(OverlayTest, QuitDialogQuitPostsTheQuitAction) {
    menu("Game", "Quit");
    ImGuiWindow* dialog = window("Quit game?");
    ASSERT_NE(dialog, nullptr);
    // The menu item alone posted no action in the test above; it is the dialog's own button that
    // posts one.
    activate(dialog, id_in(dialog, {"Quit"}));
    EXPECT_EQ(static_cast<int>(gui.take_action()), 2);
}

TEST_F(OverlayTest, VideoPageChangesSettingsAndAppliesThem) {
    key(SDL_SCANCODE_ESCAPE);
    ::testing::internal::CaptureStderr();
    // The chosen entry is the third, so the stored index is 2 while the multiplier is 3.0. Both
    // the settings record and the renderer's configuration are checked, since a change has to
    // reach the two of them.
    choose("##resolution", "3x (960x720)");
    EXPECT_EQ(settings.resolution, 2);
    EXPECT_EQ(settings.multiplier, 3.0);
    EXPECT_EQ(fake.config.resolution, 2);
    EXPECT_EQ(fake.config.resolutionMultiplier, 3.0);
    choose("##ssaa", "3x");
    EXPECT_EQ(settings.ssaa, 3);
    EXPECT_EQ(fake.config.downsampleMultiplier, 3);
    choose("##resolution", "Native (320x240)");
    EXPECT_EQ(settings.resolution, 0);
    EXPECT_EQ(settings.ssaa, 1) << "native turns supersampling off";
    choose("##up2d", "All");
    EXPECT_EQ(fake.config.upscale2D, 2);
    choose("##filter", "Linear");
    EXPECT_EQ(fake.config.filtering, 1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[display] resolution=native x3 ssaa=1 msaa=1 upscale2D=all filter=linear"), std::string::npos)
        << log;
    const int applied = fake.user_config_updates;
    // One update for each of the five choices so far: two resolutions, supersampling, 2D upscaling
    // and filter. Native resolution also resets supersampling from 3 to 1, but within the same
    // update.
    EXPECT_EQ(applied, 5);

    choose("##msaa", "MSAA 4x");
    EXPECT_EQ(settings.msaa, 4);
    EXPECT_EQ(fake.user_config_updates, applied) << "the sample count applies at the next start";
    choose("##mode", "Borderless fullscreen");
    EXPECT_EQ(gui.take_window_mode_request(), 2);

    ImGuiWindow* c = content();
    const ImRect crt = rect_of(c, id_in(c, {0, "##crt"}));
    // Two pixels inside the right end is beyond where the slider's grab can be centred, so the
    // value is clamped to exactly its maximum, and an exact 1.0 can be expected.
    click(crt.Max.x - 2, crt.GetCenter().y);
    EXPECT_FLOAT_EQ(settings.crt, 1.0f);
    ASSERT_FALSE(fake.crt.empty());
    EXPECT_FLOAT_EQ(fake.crt.back(), 1.0f);
    EXPECT_EQ(fake.user_config_updates, applied) << "the CRT strength is no user-configuration change";
    // Each change is in the file as it is made, with the page still open
    // (the game held): a close of the window then loses none.
    ASSERT_TRUE(saved());
    EXPECT_TRUE(visible());
    // Read after saved() has waited for the writes, so the text holds the last of them. The line
    // ends in the expected strings keep "crt = 1" from matching a longer number such as 1.5.
    const std::string written = zadove::test::read_text_file(shell.settings.path);
    for (const char* line :
         {"resolution = 0\n", "ssaa = 1\n", "msaa = 4\n", "upscale2d = 2\n", "filter = 1\n", "crt = 1\n"}) {
        EXPECT_NE(written.find(line), std::string::npos) << line << " in " << written;
    }
}

TEST_F(OverlayTest, AudioPageSetsVolumeAndMute) {
    key(SDL_SCANCODE_ESCAPE);
    key(SDL_SCANCODE_PAGEDOWN);
    ASSERT_EQ(gui.page(), kAudio);
    // Muted beforehand, so that the unmuting done by the slider can be seen.
    shell.audio.set_muted(true);
    ImGuiWindow* c = content();
    const ImRect vol = rect_of(c, id_in(c, {1, "##vol"}));
    // One pixel inside the left end clamps to the minimum, for the same reason as at the right end
    // of the CRT slider. The click includes the release, which ends the drag and triggers the
    // save.
    click(vol.Min.x + 1, vol.GetCenter().y);
    EXPECT_FLOAT_EQ(shell.audio.volume(), 0.0f);
    EXPECT_FALSE(shell.audio.muted()) << "moving the slider unmutes";
    EXPECT_TRUE(saved()) << "saved when the drag ends";
    activate_on_page("Mute");
    EXPECT_TRUE(shell.audio.muted());
    EXPECT_TRUE(settings.muted);
}

// After a crash the pages show what is set and change nothing: a click on
// one of their controls is refused and said, once, where a click beside
// them says nothing.
TEST_F(OverlayTest, AClickOnAPageAfterACrashIsRefusedAndSaid) {
    key(SDL_SCANCODE_ESCAPE);
    key(SDL_SCANCODE_PAGEDOWN);
    ASSERT_EQ(gui.page(), kAudio);
    ImGuiWindow* c = content();
    const ImRect vol = rect_of(c, id_in(c, {1, "##vol"}));
    // The bottom left corner of the content area, two pixels in: still inside the window, but away
    // from the page's controls.
    const ImVec2 beside(c->Pos.x + 2.0f, c->Pos.y + c->Size.y - 2.0f);
    const float volume = shell.audio.volume();
    // Runs in a child process, so the crash mark stays there and cannot reach the tests that
    // follow. The rectangles are worked out before, while the interface still behaves normally.
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        // Marked as the crash handler marks it, on the thread that crashed.
        std::thread([] { didurarizod::error_handling::mark_crashed(); }).join();
        // If this click set off the message, it would be printed ahead of the marker line and,
        // being said once, be absent after it; the comparison with the end of the output would
        // then fail.
        click(beside.x, beside.y);
        std::fprintf(stderr, "the control clicked\n");
        // Clicked twice to show that the message comes once: a second copy would put more text
        // between the marker and the end of the output.
        for (int i = 0; i < 2; i++) click(vol.Min.x + 1, vol.GetCenter().y);
        // The exit status carries the verdict to the parent: 0 when both the sound and the setting
        // kept their volume, 10 when either moved.
        return shell.audio.volume() == volume && settings.volume == volume ? 0 : 10;
    });
    ASSERT_TRUE(zadove::test::exited_with(run, 0));
    const std::string refused =
        "the control clicked\n[ZADOVE] A change on the settings pages is not done: the program stopped after a crash, "
        "and ends once its box is answered.\n";
    EXPECT_TRUE(run.output.ends_with(refused)) << run.output;
}

TEST_F(OverlayTest, OtherControllersAreIgnoredAndShouldersSwitchPages) {
    const int id = attach_controller();
    // An id that no attached controller has. Its Back button would toggle the settings if it came
    // from the active one, so the check that nothing opened says more than the return value alone.
    EXPECT_TRUE(send(pad_event(id + 100, SDL_CONTROLLER_BUTTON_BACK, true))) << "another controller is swallowed";
    EXPECT_TRUE(send(pad_event(id + 100, SDL_CONTROLLER_BUTTON_BACK, false)));
    EXPECT_FALSE(visible());
    EXPECT_FALSE(send(pad_event(id, SDL_CONTROLLER_BUTTON_X, true))) << "hidden, the game's buttons go on";
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(pad(id, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
    EXPECT_EQ(gui.page(), 1);
    EXPECT_TRUE(pad(id, SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
    // The second press wraps from page 0 to page 3, as Page Up does.
    EXPECT_TRUE(pad(id, SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
    EXPECT_EQ(gui.page(), 3);
    EXPECT_TRUE(pad(id, SDL_CONTROLLER_BUTTON_B));
    EXPECT_FALSE(visible()) << "B closes";
}

TEST_F(OverlayTest, ReverseABSwapsSelectAndBack) {
    const int id = attach_controller();
    // The set is keyed by the shell's own id for the controller, not by the SDL instance id that
    // the events carry. With one device attached, the first in the list is the one.
    settings.reverse_ab.insert(shell.input.controllers().front().id);
    key(SDL_SCANCODE_ESCAPE);
    // The page starts with navigation on its first item, the resolution combo.
    frame();
    EXPECT_TRUE(pad(id, SDL_CONTROLLER_BUTTON_B));
    EXPECT_TRUE(visible()) << "B selects on this controller";
    EXPECT_NE(window("##Combo_00"), nullptr) << "and opened the combo";
    EXPECT_TRUE(pad(id, SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(window("##Combo_00"), nullptr) << "A went back out of the combo";
    EXPECT_TRUE(pad(id, SDL_CONTROLLER_BUTTON_A));
    EXPECT_FALSE(visible()) << "A goes back";
}

TEST_F(OverlayTest, StartBackShortcut) {
    const int id = attach_controller();
    constexpr int kStart = SDL_CONTROLLER_BUTTON_START, kBack = SDL_CONTROLLER_BUTTON_BACK;
    // consumed is the event's result, visible the settings window and blocks is_visible, which is
    // whether the game is held.
    const struct {
        int button;
        bool down, consumed, visible, blocks;
    } steps[] = {
        // Back alone toggles on release and withholds input while held.
        {kBack, true, true, false, true},
        {kBack, true, true, false, true},  // a repeated report
        {kBack, false, true, true, true},  // shown now; the window holds the game
        {kBack, true, true, true, true},
        {kBack, false, true, false, false},
        // Start then Back toggles on the press, the releases do nothing.
        {kStart, true, false, false, false},
        {kBack, true, true, true, true},
        {kBack, false, true, true, true},
        {kStart, false, true, true, true},
        {kStart, true, true, true, true},
        {kBack, true, true, false, true},
        {kStart, false, true, false, true},
        {kBack, false, true, false, false},
    };
    int n = 0;
    // No frame is drawn in this loop, so each change must come from handling the event itself. In
    // the last four rows the Back press hides the window at once, yet the game stays held until
    // Back is released too; otherwise it would receive the tail of the shortcut.
    for (const auto& s : steps) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(send(pad_event(id, s.button, s.down)), s.consumed);
        EXPECT_EQ(visible(), s.visible);
        EXPECT_EQ(gui.is_visible(), s.blocks);
    }
}

TEST_F(OverlayTest, KeyboardCapture) {
    key(SDL_SCANCODE_ESCAPE);
    gui.show_page(kControls);
    frame(2);  // the page's first item takes the navigation
    const InputBinding before = settings.bindings.bindings[input::A];
    // The number in a cell's label picks the binding: kb0 is input::A here, and ct2, ct3 and ct14
    // in the controller test are Z, Start and StickUp.
    activate_cell("###kb0");
    EXPECT_EQ(gui.capture_target(), kKeyboardCapture);
    EXPECT_TRUE(key(SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(gui.capture_target(), kNoCapture);
    EXPECT_TRUE(visible()) << "Escape cancelled the capture only";
    EXPECT_EQ(settings.bindings.bindings[input::A].key, before.key);

    // The Space release of the first capture reached the GUI, so this press
    // is a new one there.
    activate_cell("###kb0");
    // No controller is attached in this test, hence the instance id of -1.
    SDL_Event pad_down = pad_event(-1, SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_TRUE(send(pad_down));
    EXPECT_EQ(gui.capture_target(), kKeyboardCapture) << "a keyboard cell ignores buttons";
    EXPECT_TRUE(send(key_event(SDL_SCANCODE_SPACE, true, true)));
    EXPECT_EQ(gui.capture_target(), kKeyboardCapture) << "repeats are ignored";
    EXPECT_TRUE(send(key_event(SDL_SCANCODE_SPACE, true)));
    EXPECT_EQ(gui.capture_target(), kNoCapture);
    // Bindings store SDL scancodes, and 44 is SDL_SCANCODE_SPACE, the key just sent.
    EXPECT_EQ(settings.bindings.bindings[input::A].key, 44);
    EXPECT_TRUE(saved());
    frame();

    // Two values are moved off their defaults by hand, so that the reset has something visible to
    // restore: the key must be bound again and the dead zone back at 0.15.
    settings.bindings.bindings[input::B].key = -1;
    settings.bindings.deadzone = 0.4f;
    activate_on_page("Reset to defaults");
    EXPECT_NE(settings.bindings.bindings[input::B].key, -1);
    EXPECT_FLOAT_EQ(settings.bindings.deadzone, 0.15f);
}

TEST_F(OverlayTest, ControllerCapture) {
    const int id = attach_controller();
    key(SDL_SCANCODE_ESCAPE);
    gui.show_page(kControls);
    frame(2);  // the page's first item takes the navigation
    auto& b = settings.bindings.bindings;
    // The ASSERT ends just the lambda when it fails; the test itself goes on.
    const auto start_capture = [&](const char* cell) {
        activate_cell(cell);
        ASSERT_EQ(gui.capture_target(), kControllerCapture) << cell;
    };

    start_capture("###ct2");
    // Back is kept for cancelling a capture, so pressing it leaves the binding as it was.
    EXPECT_TRUE(pad(id, SDL_CONTROLLER_BUTTON_BACK));
    EXPECT_EQ(gui.capture_target(), kNoCapture) << "Back cancels";
    EXPECT_NE(b[input::Z].btn, SDL_CONTROLLER_BUTTON_BACK);

    // An axis is put there first, so that the check for -1 below proves that the button cleared
    // it.
    b[input::Z].axis = 4;
    start_capture("###ct2");
    send(key_event(SDL_SCANCODE_SPACE, true));
    EXPECT_EQ(gui.capture_target(), kControllerCapture) << "a controller cell ignores keys";
    send(pad_event(id, SDL_CONTROLLER_BUTTON_X, true));
    EXPECT_EQ(b[input::Z].btn, SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(b[input::Z].axis, -1) << "a button replaces the axis";
    send(pad_event(id, SDL_CONTROLLER_BUTTON_X, false));
    frame();

    // A trigger held when the capture starts must come back to rest first.
    SDL_JoystickSetVirtualAxis(SDL_JoystickFromInstanceID(id), SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // The virtual axis takes its new value at this update. It has to come before the capture
    // starts, or the capture would find the trigger at rest and not know that it was held.
    SDL_GameControllerUpdate();
    shell.input.open_controller();
    start_capture("###ct3");
    // Traced in order: the trigger at 1.0 was held already and is passed over, the stick at half
    // its way is too little, the trigger at 0.0 has come to rest, and so its next push, at 0.7, is
    // taken.
    const struct {
        int axis;
        float value;
        bool captured;
    } moves[] = {
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f, false},
        {SDL_CONTROLLER_AXIS_LEFTX, -0.5f, false},  // halfway binds nothing
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f, false},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.7f, true},
    };
    for (const auto& m : moves) {
        EXPECT_TRUE(send(axis_event(id, m.axis, m.value)));
        EXPECT_EQ(gui.capture_target() == kNoCapture, m.captured) << m.axis << " " << m.value;
    }
    EXPECT_EQ(b[input::Start].axis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    EXPECT_EQ(b[input::Start].axis_direction, 1);
    EXPECT_EQ(b[input::Start].btn, -1) << "an axis replaces the button";
    frame();

    start_capture("###ct14");
    // Upwards is negative on SDL's vertical stick axis, so the stored direction is -1 and not 1 as
    // for the trigger.
    send(axis_event(id, SDL_CONTROLLER_AXIS_LEFTY, -0.9f));
    EXPECT_EQ(b[input::StickUp].axis, SDL_CONTROLLER_AXIS_LEFTY);
    EXPECT_EQ(b[input::StickUp].axis_direction, -1);
}

TEST_F(OverlayTest, ChangingTheNavigationControllerCancelsAControllerCapture) {
    attach_controller();
    key(SDL_SCANCODE_ESCAPE);
    gui.show_page(kControls);
    frame(2);  // the page's first item takes the navigation
    activate_cell("###ct0");
    ASSERT_EQ(gui.capture_target(), kControllerCapture);
    // Lets go of the active controller before the device is detached, the order TearDown also
    // uses; open_controller then looks again with the device gone.
    shell.input.devices().activate(-1);
    SDL_JoystickDetachVirtual(0);
    shell.input.open_controller();
    // An unrelated event, the release of a key, is enough for the overlay to notice that the
    // controller has changed. No frame is drawn before the check.
    send(key_event(SDL_SCANCODE_A, false));
    EXPECT_EQ(gui.capture_target(), kNoCapture);
}

TEST(ControllerCellTextTest, ButtonsAndAxes) {
    // The binding's fields are key, button, axis and axis direction, with -1 for one not set. The
    // reversal swaps the names of buttons 0 and 1 in both directions; with neither a button nor an
    // axis the cell reads "Unbound".
    const struct {
        InputBinding b;
        bool reverse;
        const char* text;
    } cases[] = {
        {{-1, 0, -1, 1}, false, "A"},
        {{-1, 0, -1, 1}, true, "B"},
        {{-1, 1, -1, 1}, true, "A"},
        {{-1, 11, -1, 1}, false, "D-pad Up"},
        {{-1, 12, -1, 1}, false, "D-pad Down"},
        {{-1, 13, -1, 1}, false, "D-pad Left"},
        {{-1, 14, -1, 1}, false, "D-pad Right"},
        {{-1, -1, 0, -1}, false, "L-stick left"},
        {{-1, -1, 1, 1}, false, "L-stick down"},
        {{-1, -1, 3, -1}, false, "R-stick up"},
        {{-1, -1, 5, 1}, false, "R-trigger"},
        {{-1, -1, -1, 1}, false, "Unbound"},
    };
    for (const auto& c : cases) EXPECT_EQ(controller_cell_text(c.b, c.reverse), c.text) << c.b.btn << " " << c.b.axis;
}

// The folder opener is started without a shell, the folder as one
// argument; a missing opener or one that fails is said with the folder and
// why, and so is a folder that cannot be made.
TEST(ShowFolderTest, SaysWhichFolderAndWhyItIsNotShown) {
    zadove::test::TempDir dir;
    const std::filesystem::path bin = dir / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path argument = dir / "argument";
    // A plain file where the folder's parent should be: making "file/saves" fails with "Not a
    // directory", even for a user whom permissions would not stop.
    zadove::test::write_text_file(dir / "file", "in the way");
    // The space and the quote would split or break the argument if the name went through a shell.
    const std::string folder = (dir / "a b'c").string();
    const std::string blocked = (dir / "file" / "saves").string();
    const std::string not_shown = "Could not open the folder " + folder + ": ";
    struct Case {
        const char* name;
        const char* opener;  // the opener's script after it notes its argument; null: none installed
        std::string folder;
        std::string text;
    };
    const Case cases[] = {
        {"no opener", nullptr, folder,
         not_shown + "the program that opens folders, xdg-open, could not be started (No such file or directory)."},
        {"no file manager", "exit 3", folder,
         not_shown + "xdg-open, the program that opens folders, found no program to show it with (status 3)."},
        {"the action failed", "exit 4", folder,
         not_shown + "xdg-open, the program that opens folders, could not show it (status 4)."},
        {"another failure", "exit 1", folder,
         not_shown + "xdg-open, the program that opens folders, failed (status 1)."},
        {"ended by a signal", "kill -9 $$", folder,
         not_shown + "xdg-open, the program that opens folders, was ended by signal 9."},
        {"shown", "exit 0", folder, ""},
        {"folder not made", "exit 0", blocked, "Could not make the folder " + blocked + ": Not a directory."},
    };
    // Copied into a string because the setenv that follows may invalidate what getenv returned.
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // With the temporary folder as the whole search path, an opener installed on the machine
    // cannot be found. The scripts still run, since they name /bin/sh in full and use printf, kill
    // and exit, which the shell has built in.
    setenv("PATH", bin.c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no opener, no noted argument and no folder, so that nothing found
        // afterwards can come from the case before.
        std::filesystem::remove(bin / kFolderOpener);
        std::filesystem::remove(argument);
        std::filesystem::remove_all(folder);
        if (c.opener != nullptr) {
            // The script writes its first argument to a file and then ends in the way the row asks
            // for; "$$" is the script's own process id, so that row kills itself.
            zadove::test::write_text_file(
                bin / kFolderOpener, "#!/bin/sh\nprintf '%s' \"$1\" > '" + argument.string() + "'\n" + c.opener + "\n");
            std::filesystem::permissions(bin / kFolderOpener, std::filesystem::perms::owner_all);
        }
        EXPECT_EQ(show_folder(c.folder, std::chrono::minutes(10)), c.text);
        const bool made = c.folder == folder;
        // The folder is made before the opener is tried: it exists even in the rows where the
        // opener is absent or fails, and is lacking just where its parent is a file.
        EXPECT_EQ(std::filesystem::is_directory(c.folder), made);
        if (c.opener != nullptr && made) {
            // Compared with the whole URL of the folder, so an argument split at the space would
            // show up as too short.
            EXPECT_EQ(zadove::test::read_text_file(argument), folder_url(folder));
        }
    }
    // The environment belongs to the whole process, so the search path is put back for the tests
    // that run after this one.
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
