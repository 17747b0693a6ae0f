// The renderer's "Game editor" window in the program's own renderer: opened
// with the developer shortcut, drawn by the state's inspector hook the
// renderer context installs, its texture-pack buttons pressed through the
// GUI's navigation with the folder and file dialogs answered by the test.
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

    // The developer host in the present queue's slot: one press of the
    // shortcut puts it in place of the overlay's host.
    Orva::Inspector* openDeveloperHost(Orva::Application* app) {
        app->userConfig.developerMode = true;
        app->processDeveloperShortcut(Orva::Application::DeveloperShortcut::Inspector);
        return app->presentQueue->inspector.get();
    }

    // The window where every control is in view, whatever size it took.
    static void placeEditor(Orva::Inspector* host) {
        ImGui::SetCurrentContext(host->guiContext());
        ImGuiWindow* editor = ImGui::FindWindowByName("Game editor");
        ASSERT_NE(editor, nullptr);
        editor->Pos = ImVec2(0.0f, 0.0f);
        editor->Size = editor->SizeFull = ImVec2(1260.0f, 460.0f);
    }
    static ImGuiID tabId(Orva::Inspector* host, const char* tab) {
        ImGui::SetCurrentContext(host->guiContext());
        ImGuiWindow* editor = ImGui::FindWindowByName("Game editor");
        return editor != nullptr ? ImHashStr(tab, 0, ImHashStr("##tabs", 0, editor->ID)) : 0;
    }
    // Presses an item (a tab, or a button of the textures tab) and draws
    // the frames that takes.
    void press(Orva::State& state, Orva::Inspector* host, ImGuiID id) {
        ImGui::SetCurrentContext(host->guiContext());
        GImGui->NavNextActivateId = id;
        GImGui->NavNextActivateFlags = ImGuiActivateFlags_None;
        state.inspect();
        state.inspect();
    }
    void pressButton(Orva::State& state, Orva::Inspector* host, const char* label) {
        press(state, host, ImHashStr(label, 0, tabId(host, "Textures")));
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
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    int probes = 0;
    int framesHeldInspectorLock = 0;
};

TEST_F(DeveloperWindowTest, TexturePacksLoadSaveAndUnloadThroughTheStatesInspector) {
    ::testing::internal::CaptureStderr();
    context = std::make_unique<OrvaRendererContext>(rdram.data(), window, shell.settings.record, shell.overlay,
                                                    shell.window.requests);
    const std::string created = ::testing::internal::GetCapturedStderr();
    if (!context->valid()) GTEST_SKIP() << "no renderer here: " << created;
    Orva::Application* app = context->application();
    ASSERT_NE(Orva::State::inspectHook.load(), nullptr) << "the renderer context installs the window";
    Orva::Inspector* host = openDeveloperHost(app);
    ASSERT_NE(host, nullptr);
    Orva::State& state = *app->state;
    Orva::GPUTextureCache& cache = *app->textureCache;

    state.inspect();
    EXPECT_FALSE(app->inspectorOpened);
    placeEditor(host);
    press(state, host, tabId(host, "Textures"));
    state.inspect();

    const fs::path pack = home / "pack";
    fs::create_directories(pack);
    folders = {pack};
    pressButton(state, host, "Load directory");
    EXPECT_TRUE(folders.empty()) << "the folder dialog was not asked";
    EXPECT_EQ(loaded(cache), std::vector<fs::path>{pack});

    pressButton(state, host, "Save directory");
    EXPECT_TRUE(fs::exists(pack / "orva.json"));

    // A file that is no pack archive: the cache says so, the frame ends
    // whole and the next frames go on.
    const fs::path broken = home / "broken.ovz";
    std::ofstream(broken) << "not an archive";
    files = {broken};
    ::testing::internal::CaptureStderr();
    pressButton(state, host, "Load pack");
    const std::string refused = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(files.empty());
    EXPECT_NE(refused.find("Failed to load file system as a pack for replacements."), std::string::npos) << refused;
    EXPECT_TRUE(loaded(cache).empty());

    folders = {pack};
    pressButton(state, host, "Load directory");
    EXPECT_EQ(loaded(cache), std::vector<fs::path>{pack});
    pressButton(state, host, "Unload textures");
    EXPECT_TRUE(loaded(cache).empty());

    // Dumping: the folder chosen becomes the state's dump folder.
    folders = {home / "dumps"};
    pressButton(state, host, "Start dumping textures");
    EXPECT_EQ(state.dumpTexturesPath, home / "dumps");
    pressButton(state, host, "Stop dumping textures");
    EXPECT_TRUE(state.dumpTexturesPath.empty());

    // Every dialog ran inside the frame, under the inspector mutex (so the
    // present thread never draws a half-built frame) and not under the
    // configuration mutex, which comes last.
    EXPECT_EQ(probes, 3);
    EXPECT_EQ(framesHeldInspectorLock, probes);
}

}  // namespace
