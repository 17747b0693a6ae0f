#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "orva_application.h"
#include "orva_configuration_writer.h"
#include "orva_gpu_workload_queue.h"
#include "orva_gbi.h"
#include "orva_gpu_present_queue.h"
#include "orva_shared_queue_resources.h"
#include "orva_state.h"
#include "zadove_test/child_process.h"
#include "zadove_test/display_list_builder.h"
#include "zadove_test/files.h"
#include "zadove_test/windowed_application.h"

namespace {

using Orva::Application;
using zadove::test::ConsoleImage;
using zadove::test::DisplayListBuilder;

int interruptChecks = 0;
void countInterruptCheck() { interruptChecks++; }

int hookInits = 0, hookDeinits = 0;
void countInit(kiln::RenderInterface* renderInterface, kiln::RenderDevice* device) {
    EXPECT_NE(renderInterface, nullptr);
    EXPECT_NE(device, nullptr);
    hookInits++;
}
void countDeinit() { hookDeinits++; }

// The renderer as the shell creates it: on the host's window, over console
// memory and registers of the test's own, with its data folder in a fresh
// temporary folder.
class ApplicationTest : public zadove::test::WindowedApplicationTest {
protected:
    ApplicationTest() : WindowedApplicationTest(1u << 20) {}

    void SetUp() override {
        GpuTest::SetUp();
        if (HasFatalFailure()) return;
        openWindow("orva application test");
        if (HasFatalFailure() || IsSkipped()) return;
        interruptChecks = 0;
        core.checkInterrupts = &countInterruptCheck;
    }
};

TEST_F(ApplicationTest, SetsUpOnTheHostWindowRunsGraphicsTasksAndEnds) {
    hookInits = hookDeinits = 0;
    Orva::SetRenderHooks(&countInit, nullptr, &countDeinit);
    app = std::make_unique<Application>(core, appConfig);
    EXPECT_FALSE(std::filesystem::exists(directory / "data" / "orva.json"));
    const int result = app->setup(0);
    Orva::SetRenderHooks(nullptr, nullptr, nullptr);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(hookInits, 1);
    // No file yet: set-up writes the settings it starts with.
    EXPECT_TRUE(std::filesystem::exists(directory / "data" / "orva.json"));
    EXPECT_EQ(app->appWindow->sdlWindow, window);

    // A task of the display-list microcode raises the SP interrupt; without
    // a known microcode nothing of it is interpreted.
    app->processDisplayLists(rdram.data(), 0x1000, 0, true);
    EXPECT_EQ(miInterrupt, 0x01u);
    EXPECT_EQ(interruptChecks, 1);

    // Raw RDP lists, each closing a frame with a full sync (which raises the
    // DP interrupt): more frames than the ring has slots, so the render
    // thread must keep freeing them.
    for (uint32_t frame = 0; frame < 6; frame++) {
        DisplayListBuilder b(rdram, 0x2000);
        b.command(0x29000000, 0);
        app->processDisplayLists(rdram.data(), 0x2000, b.here(), false);
    }
    EXPECT_EQ(miInterrupt, 0x21u);
    EXPECT_EQ(interruptChecks, 7);
    EXPECT_EQ(app->state->workloadCounter, 6u);
    app->workloadQueue->waitForWorkloadId(6);
    EXPECT_EQ(app->workloadQueue->processedWorkloadId, 6u);
    app->workloadQueue->waitForIdle();
    {
        Orva::SharedQueueResources& res = *app->sharedQueueResources;
        std::unique_lock<std::mutex> lock(res.configurationMutex);
        EXPECT_FALSE(res.newConfig);
    }

    // Safe at any time after set-up: it waits for both queues first.
    app->updateMultisampling();

    Orva::SetRenderHooks(nullptr, nullptr, &countDeinit);
    app->end();
    Orva::SetRenderHooks(nullptr, nullptr, nullptr);
    EXPECT_EQ(hookDeinits, 1);
    EXPECT_EQ(app->workloadQueue, nullptr);
    EXPECT_EQ(app->device, nullptr);
}

TEST_F(ApplicationTest, TheRenderThreadWaitsForShownFramesWithoutHoldingTheConfiguration) {
    app = std::make_unique<Application>(core, appConfig);
    ASSERT_EQ(app->setup(0), 0);
    Orva::SharedQueueResources& res = *app->sharedQueueResources;
    {
        // An in-between frame drawn and not shown yet.
        std::unique_lock<std::mutex> lock(res.interpolationMutex);
        res.interpolation[res.interpolationIndex].renderedCount = 1;
        res.interpolation[res.interpolationIndex].presentedCount = 0;
    }
    app->updateUserConfig(true);
    DisplayListBuilder b(rdram, 0x2000);
    b.command(0x29000000, 0);
    app->processDisplayLists(rdram.data(), 0x2000, b.here(), false);
    // The render thread takes the discard and waits for the present thread,
    // which needs the configuration to show the frame: it must be free.
    const auto taken = [&] {
        std::unique_lock<std::mutex> lock(res.configurationMutex, std::try_to_lock);
        return lock.owns_lock() && !res.newConfigDiscard;
    };
    EXPECT_TRUE(zadove::test::wait_until(taken));
    {
        std::unique_lock<std::mutex> lock(res.interpolationMutex);
        res.interpolation[res.interpolationIndex].presentedCount = 1;
    }
    res.interpolationCondition.notify_all();
    app->workloadQueue->waitForWorkloadId(1);
    app->workloadQueue->waitForIdle();
}

// The result is the host's to tell, once, in its own box's words: the
// renderer says nothing of it.
TEST_F(ApplicationTest, AnUnsupportedGraphicsAPIFailsSetUpWithItsResultAlone) {
    app = std::make_unique<Application>(core, appConfig);
    app->userConfig.graphicsAPI = Orva::UserConfiguration::GraphicsAPI::D3D12;
    kiln::test::StderrCapture capture;
    EXPECT_EQ(app->setup(0), Application::SetupUnsupportedGraphicsAPI);
    EXPECT_EQ(capture.take(), "");
}

// A start-up reports no error that is not one: with one sample the
// multisampled programs are not attempted.
TEST_F(ApplicationTest, SetUpReportsNoFailedPipelineWhateverTheSampleCount) {
    using AA = Orva::UserConfiguration::Antialiasing;
    appConfig.useConfigurationFile = false;  // each start takes the count given here
    for (AA antialiasing : {AA::None, AA::MSAA4X}) {
        SCOPED_TRACE(int(antialiasing));
        app = std::make_unique<Application>(core, appConfig);
        app->userConfig.antialiasing = antialiasing;
        kiln::test::StderrCapture capture;
        const int result = app->setup(0);
        const std::string messages = capture.take();
        ASSERT_EQ(result, 0) << messages;
        EXPECT_EQ(messages.find("failed to create"), std::string::npos) << messages;
        app->end();
    }
}

// The shell's way in: a task names its microcode by its text and data
// addresses, and the family found is told before the list runs.
TEST_F(ApplicationTest, AGraphicsTaskTellsItsMicrocodeFamilyBeforeItsListRuns) {
    app = std::make_unique<Application>(core, appConfig);
    ASSERT_EQ(app->setup(0), 0);
    const std::string name = "RSP Gfx ucode F3DEX       1.21 test build";
    rdram.writeBytes(0x3000, std::vector<uint8_t>(name.begin(), name.end()));
    DisplayListBuilder b(rdram, 0x2000);
    b.command(0xB8000000, 0);

    std::vector<uint32_t> families;
    uint32_t interruptBefore = 0xFFFFFFFF;
    testing::internal::CaptureStdout();
    app->processGraphicsTask(0x4000, 0x3000, 0x2000, [&](uint32_t family) {
        families.push_back(family);
        interruptBefore = miInterrupt;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(families, std::vector<uint32_t>{Orva::GBIFamily::F3DEX});
    EXPECT_EQ(interruptBefore, 0u) << "told before the list ran";
    EXPECT_EQ(miInterrupt, 0x01u);

    // A microcode of no known family is told as Unknown, and its task still
    // ends with the SP interrupt.
    miInterrupt = 0;
    kiln::test::StderrCapture capture;
    app->processGraphicsTask(0x5000, 0x6000, 0x2000, [&](uint32_t family) { families.push_back(family); });
    capture.take();
    EXPECT_EQ(families.back(), uint32_t(Orva::GBIFamily::Unknown));
    EXPECT_EQ(miInterrupt, 0x01u);
    app->processGraphicsTask(0x5000, 0x6000, 0x2000);
    EXPECT_EQ(interruptChecks, 3);
}

TEST_F(ApplicationTest, NoPresentIsRepeatedBeforeTheFirst) {
    app = std::make_unique<Application>(core, appConfig);
    ASSERT_EQ(app->setup(0), 0);
    EXPECT_EQ(app->lastPresentId(), 0u);
    EXPECT_FALSE(app->repeatLastPresent());
    EXPECT_EQ(app->lastPresentId(), 0u);
}

TEST_F(ApplicationTest, AHandedOverConfigurationIsTakenAtTheNextFrame) {
    app = std::make_unique<Application>(core, appConfig);
    ASSERT_EQ(app->setup(0), 0);
    DisplayListBuilder b(rdram, 0x2000);
    b.command(0x29000000, 0);
    app->processDisplayLists(rdram.data(), 0x2000, b.here(), false);
    app->workloadQueue->waitForWorkloadId(1);
    app->workloadQueue->waitForIdle();

    app->userConfig.idleWorkActive = false;
    app->updateUserConfig(true);
    Orva::SharedQueueResources& res = *app->sharedQueueResources;
    {
        // A discarding hand-over drops every render target at the next frame.
        std::unique_lock<std::mutex> lock(res.targetsMutex);
        res.renderTargetManager.get(Orva::RenderTargetKey(0x100000, 320, 2, Orva::Framebuffer::Type::Color));
        EXPECT_EQ(res.renderTargetManager.targets.size(), 1u);
    }
    {
        std::unique_lock<std::mutex> lock(res.configurationMutex);
        EXPECT_TRUE(res.newConfig);
        EXPECT_TRUE(res.newConfigDiscard);
    }
    app->processDisplayLists(rdram.data(), 0x2000, b.here(), false);
    app->workloadQueue->waitForWorkloadId(2);
    app->workloadQueue->waitForIdle();
    {
        std::unique_lock<std::mutex> lock(res.configurationMutex);
        EXPECT_FALSE(res.newConfig);
        EXPECT_FALSE(res.newConfigDiscard);
        EXPECT_FALSE(res.userConfig.idleWorkActive);
    }
    {
        std::unique_lock<std::mutex> lock(res.targetsMutex);
        EXPECT_TRUE(res.renderTargetManager.targets.empty());
    }
    std::unique_lock<std::mutex> lock(app->workloadQueue->idleMutex);
    EXPECT_FALSE(app->workloadQueue->idleActive);
}

}  // namespace

namespace {

TEST(ApplicationThreadsTest, ShaderAndStreamThreadsFollowTheHardwareThreads) {
    struct Case {
        uint32_t threads, compilation, uber, stream;
    };
    for (const Case& c : {Case{1, 1, 1, 1}, Case{2, 1, 1, 1}, Case{3, 1, 1, 1}, Case{4, 2, 2, 1}, Case{8, 4, 6, 2}}) {
        uint32_t compilation = 0, uber = 0;
        Application::rasterShaderThreads(c.threads, compilation, uber);
        EXPECT_EQ(compilation, c.compilation) << c.threads;
        EXPECT_EQ(uber, c.uber) << c.threads;
        EXPECT_EQ(Application::streamThreads(c.threads), c.stream) << c.threads;
    }
}

// An orva.json that is there but could not be read (another owner's, mode
// 000) may hold everything the user set: the defaults are used, and no save
// of the run writes over it, the one at set-up after the failed load among
// them. In a child, which can be left without the access root has to any
// file.
TEST(ApplicationConfigurationTest, AConfigurationThatCouldNotBeReadIsNotWrittenOver) {
    zadove::test::TempDir dir;
    const std::filesystem::path file = dir / "orva.json";
    const std::string text = "{\"configuration\": {\"antialiasing\": \"MSAA4X\"}}\n";
    zadove::test::write_text_file(file, text);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        if (!zadove::test::drop_file_access_override()) return 2;
        Orva::ApplicationConfiguration config;
        config.dataPath = dir.path();
        config.detectDataPath = false;
        Application app(Application::Core{}, config);
        if (app.loadConfiguration() || !(app.userConfig == Orva::UserConfiguration())) return 3;
        // Whether a write of the file was handed to the writer.
        const auto handed = [&] { return Orva::ConfigurationWriter::shared().writes().path() == file; };
        app.saveConfiguration();
        if (handed()) return 4;
        app.userConfig.antialiasing = Orva::UserConfiguration::Antialiasing::MSAA8X;
        app.saveConfiguration();
        return handed() ? 5 : 0;
    });
    ::chmod(file.c_str(), 0600);
    EXPECT_TRUE(zadove::test::exited_with(run, 0));
    const std::string notWritten = "Configuration file " + file.string() +
                                   " could not be read at start; it is kept as it is and not rewritten in this run.\n";
    EXPECT_EQ(run.output, "Configuration file " + file.string() +
                              " could not be read (Permission denied); it is kept as it is and not rewritten in this "
                              "run; the defaults are used.\n" +
                              notWritten + notWritten);
    EXPECT_EQ(zadove::test::read_text_file(file), text);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no backup, copy or aside";
}

SDL_Event keyDown(SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    return event;
}

TEST_F(ApplicationTest, ANewSwapChainSizeDropsTheRenderTargetsAtTheNextFrame) {
    app = std::make_unique<Application>(core, appConfig);
    ASSERT_EQ(app->setup(0), 0);
    DisplayListBuilder b(rdram, 0x2000);
    b.command(0x29000000, 0);
    app->processDisplayLists(rdram.data(), 0x2000, b.here(), false);
    app->workloadQueue->waitForWorkloadId(1);
    app->workloadQueue->waitForIdle();

    Orva::SharedQueueResources& res = *app->sharedQueueResources;
    const Orva::RenderTargetKey key(0x100000, 320, 2, Orva::Framebuffer::Type::Color);
    {
        std::unique_lock<std::mutex> lock(res.targetsMutex);
        res.renderTargetManager.get(key);
    }
    // The same size again changes nothing.
    app->processDisplayLists(rdram.data(), 0x2000, b.here(), false);
    app->workloadQueue->waitForWorkloadId(2);
    app->workloadQueue->waitForIdle();
    {
        std::unique_lock<std::mutex> lock(res.targetsMutex);
        EXPECT_EQ(res.renderTargetManager.targets.size(), 1u);
    }
    {
        std::unique_lock<std::mutex> lock(res.configurationMutex);
        res.swapChainWidth = 640;
        res.swapChainHeight = 480;
        res.swapChainSizeChanged = true;
    }
    app->processDisplayLists(rdram.data(), 0x2000, b.here(), false);
    app->workloadQueue->waitForWorkloadId(3);
    app->workloadQueue->waitForIdle();
    {
        std::unique_lock<std::mutex> lock(res.targetsMutex);
        EXPECT_TRUE(res.renderTargetManager.targets.empty());
    }
    std::unique_lock<std::mutex> lock(res.configurationMutex);
    EXPECT_FALSE(res.swapChainSizeChanged);
}

TEST_F(ApplicationTest, TheInspectorKeyOpensAndClosesTheInspectorOnlyInDeveloperMode) {
    app = std::make_unique<Application>(core, appConfig);
    ASSERT_EQ(app->setup(0), 0);
    SDL_Event f1 = keyDown(SDL_SCANCODE_F1);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(app->sdlEventFilter(&f1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Inspector is not available: developer mode is not enabled in the configuration.\n");
    EXPECT_EQ(app->presentQueue->inspector, nullptr);
    EXPECT_FALSE(app->inspectorOpened);

    app->userConfig.developerMode = true;
    // The filter queues the key; the next screen update opens the inspector.
    EXPECT_TRUE(app->sdlEventFilter(&f1));
    EXPECT_EQ(app->presentQueue->inspector, nullptr);
    app->processDeveloperRequests();
    ASSERT_NE(app->presentQueue->inspector, nullptr);
    EXPECT_EQ(app->presentQueue->inspector->iniPath, directory / "data" / "orva-imgui.ini");
    EXPECT_TRUE(app->inspectorOpened);
    EXPECT_TRUE(app->sdlEventFilter(&f1));
    app->processDeveloperRequests();
    EXPECT_EQ(app->presentQueue->inspector, nullptr);

    SDL_Event f3 = keyDown(SDL_SCANCODE_F3);
    EXPECT_TRUE(app->sdlEventFilter(&f3));
    EXPECT_TRUE(app->presentQueue->showRDRAM);
    SDL_Event f2 = keyDown(SDL_SCANCODE_F2);
    EXPECT_TRUE(app->sdlEventFilter(&f2));
    // F4 is the debugger's pause: it goes on to the host's GUI, where the
    // editor is drawn, unless the renderer's own inspector is shown, which
    // has had it then.
    SDL_Event f4 = keyDown(SDL_SCANCODE_F4);
    EXPECT_FALSE(app->sdlEventFilter(&f4));
    EXPECT_TRUE(app->sdlEventFilter(&f1));
    app->processDeveloperRequests();
    ASSERT_NE(app->presentQueue->inspector, nullptr);
    EXPECT_TRUE(app->sdlEventFilter(&f4));
    SDL_Event f5 = keyDown(SDL_SCANCODE_F5);
    EXPECT_FALSE(app->sdlEventFilter(&f5));
    SDL_Event up = keyDown(SDL_SCANCODE_F1);
    up.type = SDL_KEYUP;
    EXPECT_FALSE(app->sdlEventFilter(&up));
}

// SDL runs the filter on whichever thread pushes an event, the thread that
// draws inside a GUI frame among them: it never waits for the inspector's
// lock, and what it keeps for the inspector reaches it at the next screen
// update.
TEST_F(ApplicationTest, TheEventFilterNeverWaitsForTheInspectorLock) {
    app = std::make_unique<Application>(core, appConfig);
    ASSERT_EQ(app->setup(0), 0);
    app->userConfig.developerMode = true;
    SDL_Event f1 = keyDown(SDL_SCANCODE_F1);
    ASSERT_TRUE(app->sdlEventFilter(&f1));
    app->processDeveloperRequests();
    ASSERT_NE(app->presentQueue->inspector, nullptr);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    const struct {
        const char* what;
        SDL_Event event;
        bool consumed;
    } events[] = {
        {"a key for the game", keyDown(SDL_SCANCODE_A), false},
        {"a turn of the wheel", wheel, false},
        {"a window event", focus, false},
        {"the RDRAM view's key", keyDown(SDL_SCANCODE_F3), true},
        {"the debugger's pause key", keyDown(SDL_SCANCODE_F4), true},
        {"the inspector key", f1, true},
        {"the inspector key again", f1, true},
    };
    std::mutex& inspectorLock = app->presentQueue->inspectorMutex;
    std::unique_lock<std::mutex> held(inspectorLock);
    for (const auto& e : events) {
        SCOPED_TRACE(e.what);
        SDL_Event event = e.event;
        std::future<bool> filtered = std::async(std::launch::async, [&] { return app->sdlEventFilter(&event); });
        if (filtered.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the filter waits for the inspector's lock";
            held.unlock();
        }
        EXPECT_EQ(filtered.get(), e.consumed);
    }
    if (held.owns_lock()) held.unlock();
    EXPECT_TRUE(app->presentQueue->showRDRAM);

    // The wheel reached the inspector, which the key pressed twice left open.
    const Orva::Inspector* inspector = app->presentQueue->inspector.get();
    ASSERT_EQ(inspector->guiContext()->IO.MouseWheel, 0.0f);
    app->processDeveloperRequests();
    EXPECT_EQ(app->presentQueue->inspector.get(), inspector);
    EXPECT_EQ(inspector->guiContext()->IO.MouseWheel, 1.0f);
}

}  // namespace
