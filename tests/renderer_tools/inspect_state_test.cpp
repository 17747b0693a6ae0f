// State::inspect through the hook the tools install, on an application that
// was never set up: its present queue, shared resources and workload queue
// exist, the device does not, and the GUI host has no window and no device,
// so its frames are built on the CPU alone.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include "orva_application.h"
#include "orva_configuration_writer.h"
#include "orva_editor_windows.h"
#include "orva_gbi_f3dex2.h"
#include "orva_gpu_present_queue.h"
#include "orva_gpu_workload_queue.h"
#include "orva_interpreter.h"
#include "orva_shared_queue_resources.h"
#include "orva_state.h"
#include "orva_state_window.h"
#include "zadove_test/f3d_commands.h"
#include "zadove_test/headless_gui.h"
#include "zadove_test/microcode_family.h"
#include "zadove_test/rdp_commands.h"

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
    Inspector* openInspector(bool byShortcut, ImVec2 display = ImVec2(1280.0f, 2400.0f)) {
        std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
        app->presentQueue->inspector = std::make_unique<Inspector>(
            nullptr, static_cast<kiln::RenderCommandQueue*>(nullptr), kiln::RenderFormat::UNKNOWN,
            UserConfiguration::GraphicsAPI::Automatic, nullptr);
        ImGui::SetCurrentContext(app->presentQueue->inspector->guiContext());
        ImGui::GetIO().DisplaySize = display;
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

    // A control of the configuration tab pressed, as keyboard navigation
    // does, in the frame after the next; both frames drawn.
    void pressConfigurationControl(Inspector* inspector, const char* label) {
        ImGui::SetCurrentContext(inspector->guiContext());
        GImGui->NavNextActivateId = configurationControl(inspector, label);
        state->inspect();
        state->inspect();
    }

    static constexpr const char* kLibraries[] = {"Draw call library", "Material library", "Light library",
                                                 "Scene library"};
    // The window of the preset libraries and its tabs, in the current GUI.
    static ImGuiWindow* librariesWindow() { return ImGui::FindWindowByName("Preset libraries"); }
    static ImGuiID libraryTabBarId() {
        const ImGuiWindow* window = librariesWindow();
        return window != nullptr ? ImHashStr("##libraries", 0, window->ID) : 0;
    }
    static ImGuiID libraryTabId(const char* name) { return ImHashStr(name, 0, libraryTabBarId()); }
    static ImGuiTabItem* libraryTab(const char* name) {
        ImGuiTabBar* bar = GImGui->TabBars.GetByKey(libraryTabBarId());
        return bar != nullptr ? ImGui::TabBarFindTabByID(bar, libraryTabId(name)) : nullptr;
    }
    static ImGuiID shownLibrary() {
        const ImGuiTabBar* bar = GImGui->TabBars.GetByKey(libraryTabBarId());
        return bar != nullptr ? bar->SelectedTabId : 0;
    }
    void showLibrary(Inspector* inspector, const char* name) {
        ImGui::SetCurrentContext(inspector->guiContext());
        GImGui->NavNextActivateId = libraryTabId(name);
        state->inspect();
        state->inspect();
        ImGui::SetCurrentContext(inspector->guiContext());
        EXPECT_EQ(shownLibrary(), libraryTabId(name)) << name;
    }

    // The text of the editor drawn in `host` between two frames, the first
    // window drawn: the GUI's log ends with it. Nothing is opened for the
    // log's sake. `saveLayout`: the GUI asks for its layout to be written at
    // the frame's end, as it does a while after a window moved.
    std::string editorTextBetweenFrames(Inspector* host, bool opened, bool saveLayout = false) {
        std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
        host->newFrame(nullptr);
        char* data = nullptr;
        size_t size = 0;
        FILE* log = open_memstream(&data, &size);
        ImGui::LogBegin(ImGuiLogType_File, 0);
        GImGui->LogFile = log;
        StateWindowFrame frame;
        drawStateWindow(*state, *host, opened, frame);
        if (GImGui->LogEnabled && GImGui->LogFile == log) ImGui::LogFinish();
        if (saveLayout) ImGui::GetIO().WantSaveIniSettings = true;
        host->endFrame();
        const std::string text(data, size);
        std::free(data);
        return text;
    }

    std::filesystem::path dir;
    std::unique_ptr<Application> app;
    zadove::test::ConsoleImage rdram{0x100000};
    uint32_t miInterrupt = 0;
    State* state = nullptr;
};

TEST_F(InspectStateTest, WithoutAGuiHostNothingIsDrawnOrHandedOver) {
    app->inspectorOpened = true;
    app->userConfig.threePointFiltering = false;
    state->inspect();
    EXPECT_TRUE(app->inspectorOpened) << "the shortcut's mark waits for a host";
    EXPECT_FALSE(app->sharedQueueResources->newConfig);
    EXPECT_NE(ConfigurationWriter::shared().writes().path(), app->userPaths.configurationPath)
        << "nothing handed to the file's writer";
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
    // the locks are released, and to the file's writer.
    const bool before = app->userConfig.threePointFiltering;
    pressConfigurationControl(inspector, "Three-Point Filtering");
    EXPECT_NE(app->userConfig.threePointFiltering, before);
    EXPECT_TRUE(app->sharedQueueResources->newConfig);
    EXPECT_EQ(app->sharedQueueResources->userConfig.threePointFiltering, app->userConfig.threePointFiltering);
    EXPECT_EQ(ConfigurationWriter::shared().writes().path(), app->userPaths.configurationPath);
    for (std::mutex* mutex : {&app->presentQueue->inspectorMutex, &app->sharedQueueResources->configurationMutex}) {
        EXPECT_TRUE(mutex->try_lock()) << "a lock was left held";
        mutex->unlock();
    }
}

// The state's preset libraries are drawn with the editor, a tab each in one
// window; a preset asked for from a debugged call brings the draw-call
// library to the front with its name prompt, and a change of the materials
// makes the draw calls match again.
TEST_F(InspectStateTest, PresetLibrariesAreHostedAndADebuggedCallReachesTheNamePrompt) {
    Inspector* inspector = openInspector(true);
    state->inspect();
    ImGui::SetCurrentContext(inspector->guiContext());
    ASSERT_NE(librariesWindow(), nullptr);
    for (const char* name : kLibraries) EXPECT_NE(libraryTab(name), nullptr) << name;

    showLibrary(inspector, "Material library");
    DrawCallKey key;
    key.combineL = 0x12345678;
    Orva::editorWindowsOf(*state).presetDrawCallInspector.promptForNew(key);
    state->inspect();
    state->inspect();
    ImGui::SetCurrentContext(inspector->guiContext());
    EXPECT_EQ(shownLibrary(), libraryTabId("Draw call library"));
    ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
    ASSERT_NE(modal, nullptr);
    EXPECT_NE(std::string(modal->Name).find("New preset name"), std::string::npos) << modal->Name;
    GImGui->NavNextActivateId = ImHashStr("Cancel", 0, ImHashStr("New preset name"));
    state->inspect();
    state->inspect();

    // A material deleted in its library: the matching forgets what it kept.
    showLibrary(inspector, "Material library");
    state->presetMaterialLibrary.presetMap["old"] = PresetMaterial();
    state->presetDrawCallLibrary.cachedHashes[1] = true;
    Orva::editorWindowsOf(*state).presetMaterialInspector.presetToDelete = "old";
    state->inspect();
    EXPECT_TRUE(state->presetMaterialLibrary.presetMap.empty());
    EXPECT_TRUE(state->presetDrawCallLibrary.cachedHashes.empty()) << "the matching kept its old materials";
}

// With no saved layout the editor and the libraries open inside the game
// window at every size from the smallest up, neither covering the other:
// side by side where there is room for both, the one above the other where
// there is not.
TEST_F(InspectStateTest, TheEditorAndTheLibrariesOpenInsideTheGameWindowApart) {
    for (const ImVec2 display : {ImVec2(640.0f, 480.0f), ImVec2(960.0f, 720.0f), ImVec2(1280.0f, 720.0f),
                                 ImVec2(1280.0f, 781.0f), ImVec2(1920.0f, 1080.0f)}) {
        SCOPED_TRACE(testing::Message() << display.x << "x" << display.y);
        Inspector* inspector = openInspector(true, display);
        for (int i = 0; i < 3; i++) state->inspect();
        ImGui::SetCurrentContext(inspector->guiContext());
        const ImGuiWindow* editor = editorIn(inspector);
        const ImGuiWindow* libraries = librariesWindow();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(libraries, nullptr);
        const ImRect screen(ImVec2(0.0f, 0.0f), display);
        for (const ImGuiWindow* window : {editor, libraries}) {
            EXPECT_TRUE(screen.Contains(window->Rect()))
                << window->Name << " at " << window->Pos.x << "," << window->Pos.y << " sized " << window->Size.x << "x"
                << window->Size.y;
            EXPECT_GE(window->Size.x, 300.0f) << window->Name;
            EXPECT_GE(window->Size.y, 200.0f) << window->Name;
        }
        EXPECT_FALSE(editor->Rect().Overlaps(libraries->Rect()));
        for (const char* name : kLibraries) EXPECT_NE(libraryTab(name), nullptr) << name;
    }
}

// A window's saved place and size win where they lie inside the game
// window. When the game window shrinks below them, both windows take the
// places its new size gives them, apart; a window dragged partly out of a
// game window of the same size slides back in, keeping its size.
TEST_F(InspectStateTest, ASavedOrMovedWindowStaysUnlessItLiesOutsideTheGameWindow) {
    Inspector* inspector = openInspector(true);
    ImGui::LoadIniSettingsFromMemory("[Window][Preset libraries]\nPos=700,1500\nSize=300,200\nCollapsed=0\n");
    const auto frames = [&] {
        for (int i = 0; i < 2; i++) state->inspect();
        ImGui::SetCurrentContext(inspector->guiContext());
    };
    frames();
    ImGuiWindow* libraries = librariesWindow();
    ASSERT_NE(libraries, nullptr);
    EXPECT_EQ(libraries->Pos.x, 700.0f);
    EXPECT_EQ(libraries->Pos.y, 1500.0f);
    EXPECT_EQ(libraries->Size.x, 300.0f);
    EXPECT_EQ(libraries->Size.y, 200.0f);
    const ImGuiWindow* editor = editorIn(inspector);
    ASSERT_NE(editor, nullptr);

    // The game window shrinks to its smallest.
    ImGui::GetIO().DisplaySize = ImVec2(640.0f, 480.0f);
    frames();
    const ImRect screen(0.0f, 0.0f, 640.0f, 480.0f);
    for (const ImGuiWindow* window : {editor, static_cast<const ImGuiWindow*>(libraries)}) {
        EXPECT_TRUE(screen.Contains(window->Rect())) << window->Name << " at " << window->Pos.x << "," << window->Pos.y
                                                     << " sized " << window->Size.x << "x" << window->Size.y;
    }
    EXPECT_FALSE(editor->Rect().Overlaps(libraries->Rect()));

    // Dragged partly out: back in, as large as it was.
    const ImVec2 size = libraries->Size;
    libraries->Pos = ImVec2(500.0f, 400.0f);
    frames();
    EXPECT_TRUE(screen.Contains(libraries->Rect())) << libraries->Pos.x << "," << libraries->Pos.y;
    EXPECT_EQ(libraries->Size.x, size.x);
    EXPECT_EQ(libraries->Size.y, size.y);

    // Inside, a window stays where it was put.
    libraries->Pos = ImVec2(10.0f, 30.0f);
    frames();
    EXPECT_EQ(libraries->Pos.x, 10.0f);
    EXPECT_EQ(libraries->Pos.y, 30.0f);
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

// The debugger shows the frame the last full sync completed, whenever the
// window is drawn: here between two frames, in the host of the shell's own
// overlay, as the program draws it over every screen. Fill and texture
// rectangles are draw calls of a rectangle projection, each listed.
TEST_F(InspectStateTest, TheDebuggerCountsAndListsTheRectanglesOfTheShownFrame) {
    using namespace zadove::test;
    useFamily(*app->interpreter, *state, GBIFamily::F3DEX2, &GBI_F3DEX2::setup);
    app->emulatorConfig.renderToRAM = false;
    constexpr uint32_t kList = 0x1000, kColorImage = 0x40000, kTexture = 0x80000;
    DisplayListBuilder b(rdram, kList);
    gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 320, kColorImage);
    gDPSetScissor(b, 0, 0, 0, 320, 240);
    gDPSetOtherMode(b, rdp::G_CYC_FILL, 0);
    gDPSetFillColor(b, 0x00010001);
    gDPFillRectangle(b, 0, 0, 319, 239);
    gDPPipeSync(b);
    gDPSetFillColor(b, 0xF801F801);
    gDPFillRectangle(b, 100, 100, 139, 139);
    gDPPipeSync(b);
    gDPSetOtherMode(b, rdp::G_CYC_1CYCLE, 0);
    gDPSetTextureImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 8, kTexture);
    gDPSetTile(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 2, 0, 7, 0, 0, 0, 0, 0, 0, 0);
    gDPLoadSync(b);
    gDPLoadTile(b, 7, 0, 0, 7 << 2, 7 << 2);
    gDPPipeSync(b);
    gDPSetTile(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    gDPSetTileSize(b, 0, 0, 0, 7 << 2, 7 << 2);
    gSPTextureRectangle(b, 8 << 2, 8 << 2, 24 << 2, 24 << 2, 0, 0, 0, 0x200, 0x200);
    gDPFullSync(b);
    f3dex2::gSPEndDisplayList(b);
    Inspector* overlay = openInspector(false);
    app->processDisplayLists(rdram.data(), kList, 0, true);
    ASSERT_NE(state->currentWorkload().id, state->ext.workloadQueue->workloads[state->workloadCursor].id)
        << "no frame was completed";

    const auto drawnBetweenFrames = [&](bool opened) { return editorTextBetweenFrames(overlay, opened); };
    drawnBetweenFrames(true);
    ImGui::SetCurrentContext(overlay->guiContext());
    GImGui->NavNextActivateId = ImHashStr("Debugger", 0, ImHashStr("##tabs", 0, editorIn(overlay)->ID));
    drawnBetweenFrames(false);
    // The pair and its projection open, as a call picked in the scene
    // opens them.
    Orva::editorWindowsOf(*state).debuggerInspector.selectedCall = {0, 0, 0};
    Orva::editorWindowsOf(*state).debuggerInspector.openSelection = true;
    const std::string shown = drawnBetweenFrames(false);
    EXPECT_TRUE(shows(shown, "Draw calls: 3")) << shown;
    EXPECT_TRUE(shows(shown, "Rectangle")) << shown;
    for (const char* call : {"Call #0", "Call #1", "Call #2"}) EXPECT_TRUE(shows(shown, call)) << call;
    EXPECT_FALSE(shows(shown, "Call #3")) << shown;
}

// A change in the configuration tab is handed to the file's writer as it
// is made, whether the debugger holds the game (F4, where no list comes)
// or not, and before the render thread has taken its copy.
TEST_F(InspectStateTest, AChangeInTheConfigurationTabIsWrittenAtOncePausedOrNot) {
    const std::filesystem::path file = app->userPaths.configurationPath;
    ASSERT_FALSE(file.empty());
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        std::filesystem::remove(file);
        state->debuggerView.paused = paused;
        Inspector* inspector = openInspector(true);
        state->inspect();
        const bool before = app->userConfig.threePointFiltering;
        pressConfigurationControl(inspector, "Three-Point Filtering");
        ASSERT_NE(app->userConfig.threePointFiltering, before);
        EXPECT_TRUE(app->sharedQueueResources->newConfig) << "the render thread has not taken it";
        // Written on the writer's thread, as the end waits for it.
        const auto outcome =
            ConfigurationWriter::shared().writes().finish(std::chrono::steady_clock::now() + std::chrono::seconds(30));
        ASSERT_EQ(outcome.written, didurarizod::error_handling::Written::Done);
        UserConfiguration saved;
        ASSERT_EQ(ConfigurationJSON::load(file, saved), ConfigurationJSON::LoadResult::Loaded);
        EXPECT_EQ(saved.threePointFiltering, app->userConfig.threePointFiltering);
    }
}

// The editor's layout that cannot be written (its folder is a file) is
// told once on standard error, with the file and why, however often the
// GUI asks for it, and said in the editor while the trouble lasts.
TEST_F(InspectStateTest, TheEditorSaysItsLayoutCouldNotBeWritten) {
    std::FILE* file = std::fopen((dir / "a file").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const std::filesystem::path layout = dir / "a file" / "layout.ini";
    const std::string told = "Failed to write to " + layout.string() + " (Not a directory).";
    Inspector* host = openInspector(false);
    host->setIniPath(layout);
    ::testing::internal::CaptureStderr();
    std::string shown = editorTextBetweenFrames(host, true, true);
    EXPECT_FALSE(zadove::test::shows(shown, told)) << "said once the write failed: " << shown;
    shown = editorTextBetweenFrames(host, false, true);
    EXPECT_TRUE(zadove::test::shows(shown, told)) << shown;
    shown = editorTextBetweenFrames(host, false);
    EXPECT_TRUE(zadove::test::shows(shown, told)) << shown;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[gui] " + told + "\n");
    EXPECT_EQ(host->layoutWriteFailure(), told);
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
