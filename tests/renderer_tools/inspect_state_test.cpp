// State::inspect through the hook the tools install, on an application that
// was never set up: its present queue, shared resources and workload queue
// exist, the device does not, and the GUI host has no window and no device,
// so its frames are built on the CPU alone.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include "orva_application.h"
#include "orva_gpu_present_queue.h"
#include "orva_gpu_workload_queue.h"
#include "orva_interpreter.h"
#include "orva_shared_queue_resources.h"
#include "orva_state.h"
#include "orva_state_window.h"

namespace Orva::test {
namespace {

class InspectStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("inspect_state_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ApplicationConfiguration config;
        config.appId = "inspect_state_test";
        config.dataPath = dir;
        config.detectDataPath = false;
        config.useConfigurationFile = true;
        app = std::make_unique<Application>(Application::Core{}, config);
        app->userConfig.developerMode = true;
        app->presentQueue = std::make_unique<GPUPresentQueue>();
        app->workloadQueue = std::make_unique<GPUWorkloadQueue>();
        app->sharedQueueResources = std::make_unique<SharedQueueResources>();
        app->sharedQueueResources->newConfig = false;
        app->sharedQueueResources->newConfigValidated = true;
        rdram.assign(0x100000, 0);
        app->state = std::make_unique<State>(rdram.data(), rdram.size(), &miInterrupt, nullptr);
        state = app->state.get();
        app->interpreter = std::make_unique<Interpreter>();
        app->interpreter->setup(state);
        State::External ext;
        ext.interpreter = app->interpreter.get();
        ext.application = app.get();
        ext.workloadQueue = app->workloadQueue.get();
        ext.presentQueue = app->presentQueue.get();
        ext.userConfig = &app->userConfig;
        ext.emulatorConfig = &app->emulatorConfig;
        ext.enhancementConfig = &app->enhancementConfig;
        state->setup(ext);
        installStateWindow();
    }
    void TearDown() override {
        state = nullptr;
        app.reset();
        std::filesystem::remove_all(dir);
    }

    // A GUI host with no device and no window, as the developer shortcut
    // would hand the present queue one.
    Inspector* openInspector(bool byShortcut) {
        std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
        app->presentQueue->inspector = std::make_unique<Inspector>(
            nullptr, static_cast<kiln::RenderCommandQueue*>(nullptr), kiln::RenderFormat::UNKNOWN,
            UserConfiguration::GraphicsAPI::Automatic, nullptr);
        ImGui::SetCurrentContext(app->presentQueue->inspector->guiContext());
        ImGui::GetIO().DisplaySize = ImVec2(1280.0f, 2400.0f);
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        if (byShortcut) app->inspectorOpened = true;
        return app->presentQueue->inspector.get();
    }

    static ImGuiWindow* editorIn(Inspector* inspector) {
        ImGui::SetCurrentContext(inspector->guiContext());
        return ImGui::FindWindowByName("Game editor");
    }

    // The id of a control of the configuration tab.
    static ImGuiID configurationControl(Inspector* inspector, const char* label) {
        ImGuiWindow* window = editorIn(inspector);
        if (window == nullptr) return 0;
        const ImGuiID tabBar = ImHashStr("##tabs", 0, window->ID);
        const ImGuiID tab = ImHashStr("Configuration", 0, tabBar);
        return ImHashStr(label, 0, tab);
    }

    std::filesystem::path dir;
    std::unique_ptr<Application> app;
    std::vector<uint8_t> rdram;
    uint32_t miInterrupt = 0;
    State* state = nullptr;
};

TEST_F(InspectStateTest, WithoutAGuiHostNothingIsDrawnOrHandedOver) {
    app->inspectorOpened = true;
    app->userConfig.threePointFiltering = false;
    state->inspect();
    EXPECT_TRUE(app->inspectorOpened) << "the shortcut's mark waits for a host";
    EXPECT_FALSE(app->sharedQueueResources->newConfig);
    EXPECT_FALSE(state->configurationSaveRequested);
    EXPECT_TRUE(app->presentQueue->inspectorMutex.try_lock());
    app->presentQueue->inspectorMutex.unlock();
}

TEST_F(InspectStateTest, TheWindowIsDrawnIntoTheHostTheShortcutOpenedAndHandsOverAfterIt) {
    Inspector* inspector = openInspector(true);
    state->inspect();
    EXPECT_FALSE(app->inspectorOpened);
    ASSERT_NE(editorIn(inspector), nullptr);
    EXPECT_FALSE(app->sharedQueueResources->newConfig) << "nothing changed, nothing handed over";

    // A control pressed in the next frame: handed over once the frame and
    // the locks are released, and marked to be saved.
    const bool before = app->userConfig.threePointFiltering;
    ImGui::SetCurrentContext(inspector->guiContext());
    GImGui->NavNextActivateId = configurationControl(inspector, "Three-Point Filtering");
    state->inspect();
    state->inspect();
    EXPECT_NE(app->userConfig.threePointFiltering, before);
    EXPECT_TRUE(app->sharedQueueResources->newConfig);
    EXPECT_FALSE(app->sharedQueueResources->newConfigValidated);
    EXPECT_EQ(app->sharedQueueResources->userConfig.threePointFiltering, app->userConfig.threePointFiltering);
    EXPECT_TRUE(state->configurationSaveRequested);
    for (std::mutex* mutex : {&app->presentQueue->inspectorMutex, &app->sharedQueueResources->configurationMutex}) {
        EXPECT_TRUE(mutex->try_lock()) << "a lock was left held";
        mutex->unlock();
    }
}

// The state's preset windows are drawn with the editor, each in its own
// window; a preset asked for from a debugged call reaches the name prompt of
// "Draw call library", and a change of the materials makes the draw calls
// match again.
TEST_F(InspectStateTest, PresetWindowsAreHostedAndADebuggedCallReachesTheNamePrompt) {
    Inspector* inspector = openInspector(true);
    state->inspect();
    for (const char* name : {"Draw call library", "Material library", "Light library", "Scene library"}) {
        EXPECT_NE(ImGui::FindWindowByName(name), nullptr) << name;
    }

    DrawCallKey key;
    key.combineL = 0x12345678;
    state->presetDrawCallInspector.promptForNew(key);
    state->inspect();
    state->inspect();
    ImGui::SetCurrentContext(inspector->guiContext());
    ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
    ASSERT_NE(modal, nullptr);
    EXPECT_NE(std::string(modal->Name).find("New preset name"), std::string::npos) << modal->Name;

    // A material deleted in its window: the matching forgets what it kept.
    state->presetMaterialLibrary.presetMap["old"] = PresetMaterial();
    state->presetDrawCallLibrary.cachedHashes[1] = true;
    state->presetMaterialInspector.presetToDelete = "old";
    state->inspect();
    EXPECT_TRUE(state->presetMaterialLibrary.presetMap.empty());
    EXPECT_TRUE(state->presetDrawCallLibrary.cachedHashes.empty()) << "the matching kept its old materials";
}

// With no saved layout the library windows open at a size of their own to
// the right of the editor as it is laid out once it has measured itself,
// each title in view; a window's saved place and size win.
TEST_F(InspectStateTest, PresetWindowsOpenBesideTheEditorUnlessTheirLayoutWasSaved) {
    Inspector* inspector = openInspector(true);
    ImGui::LoadIniSettingsFromMemory("[Window][Light library]\nPos=700,1500\nSize=300,200\nCollapsed=0\n");
    state->inspect();
    state->inspect();
    ImGui::SetCurrentContext(inspector->guiContext());
    const ImGuiWindow* editor = editorIn(inspector);
    ASSERT_NE(editor, nullptr);
    const ImRect editorRect = editor->Rect();
    ASSERT_GT(editorRect.GetWidth(), 200.0f) << "the editor has its size by now";
    float lastTop = 0.0f;
    for (const char* name : {"Draw call library", "Material library", "Scene library"}) {
        SCOPED_TRACE(name);
        const ImGuiWindow* window = ImGui::FindWindowByName(name);
        ASSERT_NE(window, nullptr);
        const ImRect rect = window->Rect();
        EXPECT_GE(rect.GetWidth(), 360.0f);
        EXPECT_GE(rect.GetHeight(), 240.0f);
        EXPECT_FALSE(rect.Overlaps(editorRect)) << rect.Min.x << "," << rect.Min.y;
        EXPECT_LE(rect.Max.x, ImGui::GetIO().DisplaySize.x);
        EXPECT_GE(rect.Min.y, lastTop + window->TitleBarHeight()) << "the title above is covered";
        lastTop = rect.Min.y;
    }
    const ImGuiWindow* lights = ImGui::FindWindowByName("Light library");
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->Pos.x, 700.0f);
    EXPECT_EQ(lights->Pos.y, 1500.0f);
    EXPECT_EQ(lights->Size.x, 300.0f);
    EXPECT_EQ(lights->Size.y, 200.0f);
}

TEST_F(InspectStateTest, ARightClickOutsideTheGuiPicksAPointOfTheShownFramebuffer) {
    // A 320 by 240 picture at scale 2 in a window of twice its size: the
    // window's pixel (x, y) is the framebuffer's (x / 2, y / 2).
    VI& vi = state->lastVI;
    vi.width = 320;
    vi.hStart = (0x6C << 16) | (0x6C + 320);
    vi.vStart = (0x25 << 16) | (0x25 + 2 * (240 - 2));
    vi.xScale = 0x400;
    vi.yScale = 0x400;
    {
        SharedQueueResources& resources = *app->sharedQueueResources;
        resources.swapChainWidth = 640;
        resources.swapChainHeight = 480;
        resources.resolutionScale = hlslpp::float2(2.0f, 2.0f);
    }
    app->userConfig.downsampleMultiplier = 1;
    Inspector* inspector = openInspector(true);
    state->inspect();
    ImGuiWindow* editor = editorIn(inspector);
    ASSERT_NE(editor, nullptr);
    // The window where no click below can land on it.
    editor->Pos = ImVec2(600.0f, 400.0f);
    editor->Size = editor->SizeFull = ImVec2(30.0f, 30.0f);
    state->inspect();

    const auto rightClick = [&](ImVec2 at) {
        ImGui::SetCurrentContext(inspector->guiContext());
        ImGui::GetIO().MousePos = at;
        state->inspect();
        ImGui::SetCurrentContext(inspector->guiContext());
        ImGui::GetIO().MouseDown[1] = true;
        state->inspect();
        const std::optional<hlslpp::float2> picked = stateWindow().lastRightClick;
        ImGui::SetCurrentContext(inspector->guiContext());
        ImGui::GetIO().MouseDown[1] = false;
        state->inspect();
        return picked;
    };
    const std::optional<hlslpp::float2> centre = rightClick(ImVec2(320.0f, 240.0f));
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(float(centre->x), 160.0f, 1.0f);
    EXPECT_NEAR(float(centre->y), 120.0f, 1.0f);
    const std::optional<hlslpp::float2> corner = rightClick(ImVec2(64.0f, 48.0f));
    ASSERT_TRUE(corner.has_value());
    EXPECT_NEAR(float(corner->x), 32.0f, 1.0f);
    EXPECT_NEAR(float(corner->y), 24.0f, 1.0f);
    // On the window: the GUI takes it.
    EXPECT_FALSE(rightClick(ImVec2(610.0f, 410.0f)).has_value());
    // No vertical scale yet (the render thread has not chosen one): none.
    app->sharedQueueResources->resolutionScale = hlslpp::float2(2.0f, 0.0f);
    EXPECT_FALSE(rightClick(ImVec2(320.0f, 240.0f)).has_value());
}

TEST_F(InspectStateTest, ASaveRequestIsCarriedOutOnceTheRenderThreadTookTheCopy) {
    const std::filesystem::path file = app->userPaths.configurationPath;
    ASSERT_FALSE(file.empty());
    app->userConfig.filtering = UserConfiguration::Filtering::Nearest;
    state->configurationSaveRequested = true;
    app->sharedQueueResources->newConfigValidated = false;
    app->processDisplayLists(rdram.data(), 0, 0, false);
    EXPECT_TRUE(state->configurationSaveRequested) << "the render thread has not taken the copy yet";
    EXPECT_FALSE(std::filesystem::exists(file));

    app->sharedQueueResources->newConfigValidated = true;
    app->processDisplayLists(rdram.data(), 0, 0, false);
    EXPECT_FALSE(state->configurationSaveRequested);
    UserConfiguration saved;
    ASSERT_EQ(ConfigurationJSON::load(file, saved), ConfigurationJSON::LoadResult::Loaded);
    EXPECT_EQ(saved.filtering, UserConfiguration::Filtering::Nearest);

    // Saved once: a later list writes nothing more.
    std::filesystem::remove(file);
    app->processDisplayLists(rdram.data(), 0, 0, false);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(InspectStateTest, AHostTheShortcutDidNotOpenIsLeftToItsOwner) {
    // The shell's overlay keeps its own host in the same slot.
    Inspector* overlayHost = openInspector(false);
    state->inspect();
    EXPECT_EQ(editorIn(overlayHost), nullptr);

    Inspector* developerHost = openInspector(true);
    state->inspect();
    EXPECT_NE(editorIn(developerHost), nullptr);
    // Replaced by another host again (the overlay's, after a second F1):
    // not drawn into.
    Inspector* laterHost = openInspector(false);
    state->inspect();
    EXPECT_EQ(editorIn(laterHost), nullptr);
}

}  // namespace
}  // namespace Orva::test
