// The renderer's "Game editor" window in the program's own renderer: shown
// and hidden with the developer shortcut, drawn in the overlay's GUI host
// over every screen, with or without the game's frames, its texture-pack
// buttons pressed through the GUI's navigation with the folder and file
// dialogs answered by the test.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "orva_application.h"
#include "orva_gpu_present_queue.h"
#include "orva_gpu_texture_cache.h"
#include "orva_shared_queue_resources.h"
#include "orva_state.h"
#include "orva_state_window.h"
#include "renderer_context.h"
#include "shell.h"
#include "zadove_test/files.h"
#include "zadove_test/window_video.h"

namespace {

namespace fs = std::filesystem;

class DeveloperWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::temp_directory_path() / ("orva_developer_window_" + std::to_string(getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        const char* previous = std::getenv("HOME");
        if (previous != nullptr) previousHome = previous;
        setenv("HOME", home.c_str(), 1);
        ZADOVE_START_WINDOW_VIDEO();
        window = SDL_CreateWindow("developer window test", 0, 0, 1280, 480, SDL_WINDOW_VULKAN | SDL_WINDOW_HIDDEN);
        if (window == nullptr) GTEST_SKIP() << "no Vulkan window: " << SDL_GetError();
        Orva::FileDialog::openStandIn = [this](const std::vector<Orva::FileFilter>&) { return next(files); };
        Orva::FileDialog::directoryStandIn = [this] {
            probeLocks();
            return next(folders);
        };
    }
    void TearDown() override {
        Orva::FileDialog::openStandIn = nullptr;
        Orva::FileDialog::directoryStandIn = nullptr;
        if (context != nullptr) context->shutdown();
        context.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
        if (previousHome.empty()) {
            unsetenv("HOME");
        } else {
            setenv("HOME", previousHome.c_str(), 1);
        }
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    // From another thread, while the window's frame runs: the frame holds
    // the inspector mutex, and not the configuration mutex, which the probe
    // takes and waits for (the render threads hold it only briefly; a frame
    // holding it would never let the probe, and so itself, finish).
    void probeLocks() {
        Orva::Application* app = context != nullptr ? context->application() : nullptr;
        if (app == nullptr) return;
        std::thread probe([&] {
            const bool inspectorFree = app->presentQueue->inspectorMutex.try_lock();
            if (inspectorFree) app->presentQueue->inspectorMutex.unlock();
            framesHeldInspectorLock += inspectorFree ? 0 : 1;
            std::lock_guard<std::mutex> lock(app->sharedQueueResources->configurationMutex);
        });
        probe.join();
        probes++;
    }

    static fs::path next(std::vector<fs::path>& answers) {
        if (answers.empty()) return {};
        fs::path path = answers.front();
        answers.erase(answers.begin());
        return path;
    }

    // The renderer context on the test's window, the overlay attached to
    // its GUI host; false when no renderer comes up here (`created` says
    // what it printed).
    bool createContext() {
        ::testing::internal::CaptureStderr();
        context = std::make_unique<OrvaRendererContext>(rdram.data(), window, shell.settings.record, shell.overlay,
                                                        shell.window.requests);
        created = ::testing::internal::GetCapturedStderr();
        return context->valid();
    }
    // A key press as SDL's event filter sees it; true when the filter took
    // it from the queue.
    static bool filterKey(Orva::Application* app, SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        return app->sdlEventFilter(&e);
    }
    // The shortcut in developer mode shows the window in the overlay's
    // host, which stays in the present queue's slot; that host.
    Orva::Inspector* showDeveloperWindow(Orva::Application* app) {
        app->userConfig.developerMode = true;
        Orva::Inspector* overlays = app->presentQueue->inspector.get();
        EXPECT_TRUE(filterKey(app, SDL_SCANCODE_F1));
        EXPECT_EQ(app->presentQueue->inspector.get(), overlays) << "the overlay's host was replaced";
        EXPECT_TRUE(shell.window.requests.developer_window.load());
        return overlays;
    }
    static ImGuiWindow* drawnWindow(Orva::Inspector* host, const char* name) {
        ImGui::SetCurrentContext(host->guiContext());
        ImGuiWindow* window = ImGui::FindWindowByName(name);
        return window != nullptr && window->Active ? window : nullptr;
    }

    // The editor and the preset libraries as they open, inside the game
    // window and apart, with no help from the test.
    static void expectToolsInside(Orva::Inspector* host, SDL_Window* window) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        ImGui::SetCurrentContext(host->guiContext());
        const ImRect screen(0.0f, 0.0f, float(width), float(height));
        const ImGuiWindow* editor = ImGui::FindWindowByName("Game editor");
        const ImGuiWindow* libraries = ImGui::FindWindowByName("Preset libraries");
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(libraries, nullptr);
        for (const ImGuiWindow* tool : {editor, libraries}) {
            EXPECT_TRUE(screen.Contains(tool->Rect()))
                << tool->Name << " at " << tool->Pos.x << "," << tool->Pos.y << " sized " << tool->Size.x << "x"
                << tool->Size.y << " in " << width << "x" << height;
        }
        EXPECT_FALSE(editor->Rect().Overlaps(libraries->Rect()));
    }
    static ImGuiID tabId(Orva::Inspector* host, const char* tab) {
        ImGui::SetCurrentContext(host->guiContext());
        ImGuiWindow* editor = ImGui::FindWindowByName("Game editor");
        return editor != nullptr ? ImHashStr(tab, 0, ImHashStr("##tabs", 0, editor->ID)) : 0;
    }
    // Presses an item (a tab, or a button of the textures tab) and draws
    // the frames that takes; a load of packs it starts runs on a thread of
    // the cache's own, and is waited for.
    void press(Orva::Inspector* host, ImGuiID id) {
        ImGui::SetCurrentContext(host->guiContext());
        GImGui->NavNextActivateId = id;
        GImGui->NavNextActivateFlags = ImGuiActivateFlags_None;
        shell.overlay.draw();
        shell.overlay.draw();
        Orva::GPUTextureCache& cache = *context->application()->textureCache;
        EXPECT_TRUE(zadove::test::wait_until([&] { return !cache.packLoadProgress(); }));
        shell.overlay.draw();
    }
    void pressButton(Orva::Inspector* host, const char* label) {
        press(host, ImHashStr(label, 0, tabId(host, "Textures")));
        // A pack loads on the cache's own thread: on once it is in.
        if (context != nullptr) context->application()->textureCache->waitForBackgroundPackLoad();
    }

    static std::vector<fs::path> loaded(Orva::GPUTextureCache& cache) {
        std::lock_guard<std::mutex> lock(cache.textureMapMutex);
        std::vector<fs::path> paths;
        for (const Orva::ReplacementDirectory& d : cache.textureMap.replacementMap.replacementDirectories)
            paths.push_back(d.path);
        return paths;
    }

    fs::path home;
    std::string previousHome;
    SDL_Window* window = nullptr;
    std::vector<uint8_t> rdram = std::vector<uint8_t>(8u << 20, 0);
    Shell shell{"shell_tests"};
    std::unique_ptr<OrvaRendererContext> context;
    std::string created;
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    int probes = 0;
    int framesHeldInspectorLock = 0;
};

TEST_F(DeveloperWindowTest, TexturePacksLoadSaveAndUnloadThroughTheEditor) {
    if (!createContext()) GTEST_SKIP() << "no renderer here: " << created;
    Orva::Application* app = context->application();
    ASSERT_NE(Orva::State::inspectHook.load(), nullptr) << "the renderer context installs the window";
    Orva::Inspector* host = showDeveloperWindow(app);
    ASSERT_NE(host, nullptr);
    Orva::State& state = *app->state;
    Orva::GPUTextureCache& cache = *app->textureCache;

    // The state's own hook draws nothing into the overlay's host: one frame
    // of the window per screen.
    state.inspect();
    EXPECT_EQ(drawnWindow(host, "Game editor"), nullptr);
    shell.overlay.draw();
    shell.overlay.draw();
    expectToolsInside(host, window);
    press(host, tabId(host, "Textures"));
    shell.overlay.draw();

    const fs::path pack = home / "pack";
    fs::create_directories(pack);
    folders = {pack};
    pressButton(host, "Load directory");
    EXPECT_TRUE(folders.empty()) << "the folder dialog was not asked";
    EXPECT_EQ(loaded(cache), std::vector<fs::path>{pack});

    pressButton(host, "Save directory");
    EXPECT_TRUE(fs::exists(pack / "orva.json"));

    // A file that is no pack archive: the cache says so, the frame ends
    // whole and the next frames go on.
    const fs::path broken = home / "broken.ovz";
    std::ofstream(broken) << "not an archive";
    files = {broken};
    ::testing::internal::CaptureStderr();
    pressButton(host, "Load pack");
    const std::string refused = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(files.empty());
    EXPECT_NE(refused.find("Failed to load file system as a pack for replacements."), std::string::npos) << refused;
    EXPECT_TRUE(loaded(cache).empty());

    folders = {pack};
    pressButton(host, "Load directory");
    EXPECT_EQ(loaded(cache), std::vector<fs::path>{pack});
    pressButton(host, "Unload textures");
    EXPECT_TRUE(loaded(cache).empty());

    // Dumping: the folder chosen becomes the state's dump folder.
    folders = {home / "dumps"};
    pressButton(host, "Start dumping textures");
    EXPECT_EQ(state.dumpTexturesPath, home / "dumps");
    pressButton(host, "Stop dumping textures");
    EXPECT_TRUE(state.dumpTexturesPath.empty());

    // Every dialog ran inside the frame, under the inspector mutex (so the
    // present thread never draws a half-built frame) and not under the
    // configuration mutex, which comes last.
    EXPECT_EQ(probes, 3);
    EXPECT_EQ(framesHeldInspectorLock, probes);
}

// A game that stops before its first picture (no graphics task ever comes):
// F1 shows the editor and F1 hides it again, Escape opens the settings
// whether or not the editor is shown, and each screen presents what is
// shown, over black.
TEST_F(DeveloperWindowTest, F1TogglesTheEditorAndEscapeOpensTheSettingsWithoutGameFrames) {
    if (!createContext()) GTEST_SKIP() << "no renderer here: " << created;
    Orva::Application* app = context->application();
    // Closing the settings saves them; a save that fails keeps them open.
    shell.settings.path = home / "settings.ini";
    const auto escape = [&] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        return shell.overlay.handle_event(&e);
    };
    // Each screen is presented, and shows the windows given.
    uint64_t presents = app->lastPresentId();
    const auto screen_shows = [&](bool editor, bool settings) {
        context->update_screen();
        Orva::Inspector* host = app->presentQueue->inspector.get();
        EXPECT_GT(app->lastPresentId(), presents) << "nothing was presented";
        presents = app->lastPresentId();
        EXPECT_EQ(drawnWindow(host, "Game editor") != nullptr, editor);
        EXPECT_EQ(drawnWindow(host, "##tavik_overlay") != nullptr, settings);
    };
    screen_shows(false, false);

    Orva::Inspector* host = showDeveloperWindow(app);
    screen_shows(true, false);
    EXPECT_TRUE(filterKey(app, SDL_SCANCODE_F1));
    EXPECT_FALSE(shell.window.requests.developer_window.load());
    screen_shows(false, false);
    EXPECT_TRUE(escape());
    EXPECT_TRUE(shell.overlay.settings_shown());
    screen_shows(false, true);
    EXPECT_TRUE(escape());
    screen_shows(false, false);

    // With the editor shown, Escape opens the settings beside it.
    EXPECT_TRUE(filterKey(app, SDL_SCANCODE_F1));
    screen_shows(true, false);
    EXPECT_TRUE(escape());
    screen_shows(true, true);
    EXPECT_EQ(app->presentQueue->inspector.get(), host) << "the overlay's host was replaced";
}

// While the editor is shown, what the GUI takes (a key while the editor has
// the focus) stays from the game; hidden, the game has it again.
TEST_F(DeveloperWindowTest, WhileTheEditorIsShownTheKeysItTakesStayFromTheGame) {
    if (!createContext()) GTEST_SKIP() << "no renderer here: " << created;
    Orva::Application* app = context->application();
    Orva::Inspector* host = showDeveloperWindow(app);
    shell.overlay.draw();
    ImGui::SetCurrentContext(host->guiContext());
    ImGui::FocusWindow(ImGui::FindWindowByName("Game editor"));
    shell.overlay.draw();
    const auto key_taken = [&] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.keysym.scancode = SDL_SCANCODE_DOWN;
        const bool taken = shell.overlay.handle_event(&e);
        e.type = SDL_KEYUP;
        shell.overlay.handle_event(&e);
        shell.overlay.draw();
        return taken;
    };
    EXPECT_TRUE(key_taken());
    EXPECT_TRUE(filterKey(app, SDL_SCANCODE_F1));
    shell.overlay.draw();
    EXPECT_FALSE(key_taken());
}

}  // namespace
