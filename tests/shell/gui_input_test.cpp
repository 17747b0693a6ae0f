// The developer window in the program's own renderer, with the input that
// comes between two of its GUI's frames, as it does while the window is
// busy (a loaded machine, the software GPU): each tap, click and move is
// taken as it came, one change a frame, where the pointer was.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orva_application.h"
#include "orva_gpu_present_queue.h"
#include "didurarizod/threads.h"
#include "orva_state.h"
#include "renderer_context.h"
#include "shell.h"
#include "zadove_test/window_video.h"

namespace {

namespace fs = std::filesystem;

class GuiInputBetweenFrames : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::temp_directory_path() / ("gui_input_" + std::to_string(getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        if (const char* previous = std::getenv("HOME"); previous != nullptr) previous_home = previous;
        setenv("HOME", home.c_str(), 1);
        ZADOVE_START_WINDOW_VIDEO();
        window = SDL_CreateWindow("gui input test", 0, 0, 640, 480, SDL_WINDOW_VULKAN | SDL_WINDOW_HIDDEN);
        if (window == nullptr) GTEST_SKIP() << "no Vulkan window: " << SDL_GetError();
        ::testing::internal::CaptureStderr();
        context = std::make_unique<OrvaRendererContext>(rdram.data(), window, shell.settings.record, shell.overlay,
                                                        shell.window.requests);
        const std::string created = ::testing::internal::GetCapturedStderr();
        if (!context->valid()) GTEST_SKIP() << "no renderer here: " << created;
        app = context->application();
        // The developer shortcut shows the editor in the overlay's host.
        app->userConfig.developerMode = true;
        SDL_Event f1{};
        f1.type = SDL_KEYDOWN;
        f1.key.keysym.scancode = SDL_SCANCODE_F1;
        ASSERT_TRUE(app->sdlEventFilter(&f1));
        host = app->presentQueue->inspector.get();
        // The editor's first frames lay it out.
        for (int i = 0; i < 3; i++) shell.overlay.draw();
        ASSERT_NE(tab_bar(), nullptr) << "the editor's tabs never showed";
    }
    void TearDown() override {
        if (context != nullptr) context->shutdown();
        context.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
        if (previous_home.empty()) {
            unsetenv("HOME");
        } else {
            setenv("HOME", previous_home.c_str(), 1);
        }
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    ImGuiTabBar* tab_bar() {
        ImGui::SetCurrentContext(host->guiContext());
        const ImGuiWindow* editor = ImGui::FindWindowByName("Game editor");
        return editor != nullptr ? GImGui->TabBars.GetByKey(ImHashStr("##tabs", 0, editor->ID)) : nullptr;
    }
    ImGuiID tab_id(const char* tab) {
        ImGui::SetCurrentContext(host->guiContext());
        const ImGuiWindow* editor = ImGui::FindWindowByName("Game editor");
        return ImHashStr(tab, 0, ImHashStr("##tabs", 0, editor->ID));
    }
    // The middle of a tab where the last frame drew it.
    ImVec2 tab_middle(const char* tab) {
        const ImGuiTabBar* bar = tab_bar();
        for (const ImGuiTabItem& item : bar->Tabs) {
            if (item.ID != tab_id(tab)) continue;
            return ImVec2(bar->BarRect.Min.x + item.Offset - bar->ScrollingAnim + item.Width / 2.0f,
                          (bar->BarRect.Min.y + bar->BarRect.Max.y) / 2.0f);
        }
        ADD_FAILURE() << "no tab " << tab;
        return ImVec2(0.0f, 0.0f);
    }
    bool selected(const char* tab) { return tab_bar()->SelectedTabId == tab_id(tab); }
    // A tab chosen through the GUI's navigation, as the keyboard does.
    void choose(const char* tab) {
        ImGui::SetCurrentContext(host->guiContext());
        GImGui->NavNextActivateId = tab_id(tab);
        GImGui->NavNextActivateFlags = ImGuiActivateFlags_None;
        shell.overlay.draw();
        shell.overlay.draw();
        ASSERT_TRUE(selected(tab));
    }

    // Events as the window's loop hands them on, none of them drawn yet.
    void key(SDL_EventType type, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        shell.overlay.handle_event(&e);
    }
    void move(ImVec2 to) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = int(to.x);
        e.motion.y = int(to.y);
        shell.overlay.handle_event(&e);
    }
    void button(SDL_EventType type, ImVec2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = int(at.x);
        e.button.y = int(at.y);
        shell.overlay.handle_event(&e);
    }
    bool paused() const { return app->state->debuggerView.paused; }

    fs::path home;
    std::string previous_home;
    SDL_Window* window = nullptr;
    std::vector<uint8_t> rdram = std::vector<uint8_t>(8u << 20, 0);
    Shell shell{"shell_tests"};
    std::unique_ptr<OrvaRendererContext> context;
    Orva::Application* app = nullptr;
    Orva::Inspector* host = nullptr;
};

// F4 tapped in the Debugger tab between two frames: each tap flips the
// debugger's pause in a frame of its own ("Pause (F4)", then "Resume
// (F4)"), however long the frames took to come; with Alt held it is the
// window's close, and the pause stays as it was.
TEST_F(GuiInputBetweenFrames, EachTapOfF4FlipsThePauseInAFrameOfItsOwn) {
    choose("Debugger");
    ASSERT_FALSE(paused());
    struct Key {
        SDL_EventType type;
        SDL_Scancode code;
        Uint16 mod;
    };
    const Key down{SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_NONE}, up{SDL_KEYUP, SDL_SCANCODE_F4, KMOD_NONE};
    const struct {
        const char* name;
        std::vector<Key> keys;
        // Whether the pause is flipped after each frame that follows.
        std::vector<bool> seen;
    } cases[] = {
        {"one tap", {down, up}, {true, true, true, true}},
        {"two taps", {down, up, down, up}, {true, true, false, false}},
        {"a tap with Alt held",
         {{SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT},
          {SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT},
          {SDL_KEYUP, SDL_SCANCODE_F4, KMOD_LALT},
          {SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE}},
         {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Key& k : c.keys) key(k.type, k.code, k.mod);
        std::vector<bool> seen;
        for (size_t frame = 0; frame < c.seen.size(); frame++) {
            shell.overlay.draw();
            seen.push_back(paused());
        }
        EXPECT_EQ(seen, c.seen);
        // As it was for the next row.
        if (paused()) {
            key(SDL_KEYDOWN, SDL_SCANCODE_F4);
            key(SDL_KEYUP, SDL_SCANCODE_F4);
            for (int frame = 0; frame < 3; frame++) shell.overlay.draw();
        }
        ASSERT_FALSE(paused());
    }
}

// A click between two frames, the pointer come to its place there and then
// from a setting of the tab shown, and gone on after it: it lands where it
// was made. On the Debugger tab (a tab takes a click only where it was
// under the pointer in the frame before), and on the tab's "Pause (F4)"
// (a button is pressed where it is let go).
TEST_F(GuiInputBetweenFrames, AClickBetweenTwoFramesLandsWhereItWasMade) {
    const struct {
        const char* name;
        // The tab shown before the click.
        const char* shown;
        bool on_the_button;
    } cases[] = {
        {"the Debugger tab", "Configuration", false},
        {"the Pause button", "Debugger", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.shown);
        // Frames that had the pointer moving over the tab's first setting,
        // below the tabs.
        const ImGuiTabBar* bar = tab_bar();
        const ImVec2 setting(bar->BarRect.Min.x + 100.0f, bar->BarRect.Max.y + 60.0f);
        move(setting);
        shell.overlay.draw();
        move(ImVec2(setting.x + 1.0f, setting.y));
        shell.overlay.draw();
        ImGui::SetCurrentContext(host->guiContext());
        ASSERT_NE(GImGui->HoveredId, 0u) << "no setting under the pointer";
        // The button is the tab's first item, just below the tabs.
        const ImVec2 at =
            c.on_the_button ? ImVec2(bar->BarRect.Min.x + 30.0f, bar->BarRect.Max.y + 14.0f) : tab_middle("Debugger");
        move(at);
        button(SDL_MOUSEBUTTONDOWN, at);
        button(SDL_MOUSEBUTTONUP, at);
        move(tab_middle("Render"));
        for (int frame = 0; frame < 5; frame++) shell.overlay.draw();
        if (c.on_the_button) {
            EXPECT_TRUE(paused());
        } else {
            EXPECT_TRUE(selected("Debugger"));
        }
    }
}

// A held game (the settings open, the game paused) draws screens only after
// an event: three taps of F4 between two of them take six frames, and the
// screens go on until the GUI has taken every tap.
TEST_F(GuiInputBetweenFrames, AHeldGameDrawsTheScreensThatTakeEveryTap) {
    choose("Debugger");
    game_pause::set_paused(true);
    for (int tap = 0; tap < 3; tap++) {
        key(SDL_KEYDOWN, SDL_SCANCODE_F4);
        key(SDL_KEYUP, SDL_SCANCODE_F4);
    }
    // As the window's loop asks for every event.
    shell.window.requests.repaint.store(true);
    for (int screen = 0; screen < 10; screen++) context->update_screen();
    game_pause::set_paused(false);
    EXPECT_TRUE(paused()) << "a tap was left for a screen that never came";
}

}  // namespace
