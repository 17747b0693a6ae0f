// The settings overlay on the renderer's own GUI host: the host kept in the
// present queue's inspector slot, the overlay's frame drawn with the call
// the present thread makes, and the events the overlay takes from the game.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "orva_application.h"
#include "orva_gpu_present_queue.h"
#include "orva_gui_host.h"
#include "orva_render_worker.h"
#include "shell.h"
#include "renderer_context.h"
#include "zadove_test/gpu_fixture.h"
#include "zadove_test/window_video.h"
#include "zadove_test/application_core.h"

namespace {

using Orva::Application;

// The window and the offscreen target share this size, so a position in the overlay's layout is
// the same pixel in the bytes read back.
constexpr uint32_t kWidth = 320, kHeight = 240;

// The core takes a plain function pointer for this callback; no interrupt is handled in these
// tests.
void noInterrupts() {}

// Runs a complete renderer application on a real SDL window, with the overlay's host beside it but
// not yet installed: each test calls install() itself. Events go straight into the overlay through
// send(), and present() reads back what the present queue's inspector draws, so no screen has to
// be looked at.
class OverlayHostTest : public kiln::test::GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before going on.
        if (HasFatalFailure()) return;
        ZADOVE_START_WINDOW_VIDEO();
        window = SDL_CreateWindow("overlay host test", 0, 0, kWidth, kHeight, SDL_WINDOW_VULKAN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        zadove::test::wire_application_core(core, window, rdram.data(), rdram.size(), miInterrupt, viRegisters);
        core.checkInterrupts = &noInterrupts;
        Orva::ApplicationConfiguration config;
        config.appId = "overlay_host_test";
        config.dataPath = directory / "data";
        config.detectDataPath = false;
        app = std::make_unique<Application>(core, config);
        ASSERT_EQ(app->setup(0), 0);
        // Puts the settings file in the test's own directory, away from the user's.
        shell.settings.path = directory / "settings.ini";
        host = std::make_unique<OrvaGuiHost>(app.get());
    }
    // Takes things down in the reverse order of their use: the overlay lets go of the host, the
    // host of the application it points to, and the application ends before its window is
    // destroyed. The null checks matter because gtest runs TearDown even after a fatal failure in
    // SetUp, when the application or the window may not have been made.
    void TearDown() override {
        shell.overlay.detach();
        host.reset();
        if (app != nullptr) app->end();
        app.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
        GpuTest::TearDown();
    }

    // Draws the inspector in the slot over a target cleared to white, as
    // the present thread does over a screen; the target's bytes.
    std::vector<uint8_t> present() {
        using namespace kiln;
        RenderDevice* appDevice = app->device.get();
        // The target takes the swap chain's own format, the one a presented screen would have,
        // since the inspectors are built for that swap chain.
        const RenderFormat format = static_cast<VulkanSwapChain*>(app->swapChain.get())->format;
        auto target = appDevice->createTexture(RenderTextureDesc::ColorTarget(kWidth, kHeight, format));
        const RenderTexture* attachments[] = {target.get()};
        RenderFramebufferDesc desc;
        desc.colorAttachments = attachments;
        desc.colorAttachmentsCount = 1;
        auto framebuffer = appDevice->createFramebuffer(desc);
        const uint64_t size = uint64_t(kWidth) * kHeight * formatByteSize(format);
        auto readback = appDevice->createBuffer(RenderBufferDesc::ReadbackBuffer(size));
        Orva::RenderWorker* worker = app->presentGraphicsWorker.get();
        {
            // The block bounds the recording: the execution object has to be gone, and its
            // commands run, before the readback buffer is mapped below.
            Orva::RenderWorkerExecution execution(worker);
            RenderCommandList* list = worker->commandList.get();
            list->barriers(RenderBarrierStage::GRAPHICS,
                           RenderTextureBarrier{target.get(), RenderTextureLayout::COLOR_WRITE});
            list->setFramebuffer(framebuffer.get());
            list->clearColor(0, RenderColor{1.0f, 1.0f, 1.0f, 1.0f});
            {
                // The slot can be refilled or emptied under this mutex, so the lock covers both
                // the null check and the draw. With an empty slot the target simply stays white.
                std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
                if (app->presentQueue->inspector != nullptr) app->presentQueue->inspector->draw(list);
            }
            list->barriers(RenderBarrierStage::COPY,
                           RenderTextureBarrier{target.get(), RenderTextureLayout::COPY_SOURCE});
            // The row width given for the buffer is kWidth pixels, so the rows lie without padding
            // and rgb() can index them directly.
            list->copyTextureRegion(
                RenderTextureCopyLocation::PlacedFootprint(readback.get(), format, kWidth, kHeight, 1, kWidth),
                RenderTextureCopyLocation::Subresource(target.get()));
        }
        std::vector<uint8_t> bytes(size);
        std::memcpy(bytes.data(), readback->map(), size);
        readback->unmap();
        return bytes;
    }
    // The colour channels of a pixel (either byte order), alpha left out.
    static std::vector<int> rgb(const std::vector<uint8_t>& bytes, uint32_t x, uint32_t y) {
        // Counts on four bytes a pixel: (2, 238) starts at byte (238 * 320 + 2) * 4 = 304648.
        const uint8_t* p = &bytes[(size_t(y) * kWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Fills in just the key or button an event of that type needs; everything else stays zero, so
    // a motion event carries no movement.
    static SDL_Event event(uint32_t type) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_KEYDOWN || type == SDL_KEYUP) e.key.keysym.scancode = SDL_SCANCODE_DOWN;
        if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) e.button.button = SDL_BUTTON_LEFT;
        return e;
    }
    // True when the overlay took the event, false when it is left to the game.
    bool send(uint32_t type) {
        SDL_Event e = event(type);
        return shell.overlay.handle_event(&e);
    }

    std::vector<uint8_t> rdram = std::vector<uint8_t>(1u << 20, 0);
    uint32_t miInterrupt = 0;
    uint32_t viRegisters[14] = {};
    Application::Core core;
    SDL_Window* window = nullptr;
    std::unique_ptr<Application> app;
    // Holds a plain pointer to the application, so it must never outlive it; declared after app,
    // it would also be destroyed first.
    std::unique_ptr<OrvaGuiHost> host;
    Shell shell{"shell_tests"};
};

TEST_F(OverlayHostTest, TheHostIsInstalledInThePresentQueueAndRemovedAgain) {
    ASSERT_TRUE(host->install());
    ASSERT_NE(app->presentQueue->inspector, nullptr);
    EXPECT_EQ(app->presentQueue->inspector->iniPath, directory / "data" / "orva-imgui.ini");
    EXPECT_EQ(host->windowWidth(), int(kWidth));
    // ImGui's own NewFrame belongs between the host's newFrame() and endFrame(), and only when
    // newFrame() returned true.
    EXPECT_TRUE(host->newFrame());
    ImGui::NewFrame();
    host->endFrame();
    host->remove();
    EXPECT_EQ(app->presentQueue->inspector, nullptr);
    // After remove() the host refuses a frame instead of reaching for an inspector that is gone.
    EXPECT_FALSE(host->newFrame());
}

TEST_F(OverlayHostTest, AnInspectorPutInTheSlotByOthersIsNeitherDrawnIntoNorRemoved) {
    ASSERT_TRUE(host->install());
    {
        std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
        // The assignment destroys the host's own inspector, so from here on the host must notice
        // that the slot no longer holds what it installed.
        app->presentQueue->inspector = std::make_unique<Orva::Inspector>(app->device.get(), app->swapChain.get(),
                                                                         app->graphicsAPI, app->appWindow->sdlWindow);
    }
    EXPECT_FALSE(host->newFrame());
    EXPECT_FALSE(host->handleSdlEvent(event(SDL_KEYDOWN)));
    // Closed and opened again, as the developer key does: the new one may
    // lie where the host's own lay.
    {
        std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
        // Emptying the slot before building the next inspector frees memory that the new one may
        // be given. A host that compared addresses could then mistake it for its own, so the
        // slot's inspector has to be told apart by something that is not reused, such as its
        // serial.
        app->presentQueue->inspector.reset();
        app->presentQueue->inspector = std::make_unique<Orva::Inspector>(app->device.get(), app->swapChain.get(),
                                                                         app->graphicsAPI, app->appWindow->sdlWindow);
    }
    EXPECT_FALSE(host->newFrame());
    // Removing the host must leave an inspector that belongs to someone else where it is.
    host->remove();
    EXPECT_NE(app->presentQueue->inspector, nullptr);
}

TEST_F(OverlayHostTest, OnceTheDeveloperKeyTookTheSlotTheOverlayLeavesEveryEventToTheGame) {
    ASSERT_TRUE(host->install());
    shell.overlay.attach(*host, nullptr);
    shell.overlay.toggle();
    // The open overlay is given a frame before the first event is sent, as in the event test at
    // the end.
    shell.overlay.draw();
    EXPECT_TRUE(send(SDL_KEYDOWN)) << "the open overlay takes keys";
    // The developer shortcut is tried with developer mode on, set directly in the user
    // configuration.
    app->userConfig.developerMode = true;
    // The first press puts the developer's host in place of the overlay's,
    // and the overlay's GUI goes with it.
    app->processDeveloperShortcut(Application::DeveloperShortcut::Inspector);
    EXPECT_TRUE(app->inspectorOpened) << "the first press opens the developer's host";
    ASSERT_NE(app->presentQueue->inspector, nullptr);
    EXPECT_EQ(app->presentQueue->inspector->serial(), app->developerInspectorSerial);
    // No overlay frame is drawn between the key press and these events, so the overlay has to see
    // the lost slot while handling an event, not just at its next draw.
    for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEMOTION})
        EXPECT_FALSE(send(type)) << "event 0x" << std::hex << type;
    // Losing the slot also closes the settings; otherwise the overlay would count as open with
    // nothing on the screen.
    EXPECT_FALSE(shell.overlay.settings_shown());
    EXPECT_FALSE(host->newFrame());
    // The next press closes the developer's host, and only that.
    app->processDeveloperShortcut(Application::DeveloperShortcut::Inspector);
    EXPECT_EQ(app->presentQueue->inspector, nullptr);
}

TEST_F(OverlayHostTest, AnApplicationWithoutItsPresentQueueGetsNoHost) {
    Orva::ApplicationConfiguration config;
    config.appId = "overlay_host_test";
    config.detectDataPath = false;
    // Never set up, so it has no present queue; install() must report that by returning false
    // rather than use the missing queue.
    Application bare(core, config);
    OrvaGuiHost bareHost(&bare);
    EXPECT_FALSE(bareHost.install());
    EXPECT_FALSE(bareHost.newFrame());
}

TEST_F(OverlayHostTest, TheOpenOverlayIsDrawnOverTheScreenAndTheClosedOneDrawsNothing) {
    ASSERT_TRUE(host->install());
    shell.overlay.attach(*host, nullptr);
    // In fullscreen play the menu bar hides itself: a closed overlay shows nothing.
    shell.settings.record.fullscreen = true;
    shell.overlay.draw();
    const std::vector<uint8_t> closed = present();
    // The target was cleared to opaque white, so a single byte other than 0xFF means that
    // something was drawn.
    EXPECT_EQ(closed, std::vector<uint8_t>(closed.size(), 0xFF));

    shell.overlay.toggle();
    // ImGui can keep a new window hidden for its first frame while it works out the size, so a
    // second frame is drawn before the pixels are read.
    for (int i = 0; i < 2; i++) shell.overlay.draw();
    // The corner pixel (2, 238) should come to 255 * (1 - 150 / 255) = 105 in each channel; the
    // tolerance of 2 leaves room for rounding.
    const std::vector<uint8_t> open = present();
    // Below the centred settings window only the dimming covers the game:
    // black at alpha 150 over white.
    for (int channel : rgb(open, 2, kHeight - 2)) EXPECT_NEAR(channel, 255 - 150, 2);
    // The window itself has its theme's opaque background colour somewhere
    // inside; at least it is no longer the plain dimmed game.
    EXPECT_NE(rgb(open, kWidth / 2, kHeight / 2), rgb(open, 2, kHeight - 2));

    shell.overlay.toggle();
    // The inspector draws the last frame it was given, so closing needs one more overlay frame
    // before the picture is clean again.
    shell.overlay.draw();
    EXPECT_EQ(present(), closed);
}

TEST_F(OverlayHostTest, WhileTheOverlayIsOpenItTakesKeysAndMouseAndAfterwardsTheGameGetsThem) {
    ASSERT_TRUE(host->install());
    shell.overlay.attach(*host, nullptr);
    shell.overlay.draw();
    // Each press comes before its release, so no key or button is left held when the overlay
    // changes state between the rounds.
    const uint32_t types[] = {SDL_KEYDOWN, SDL_KEYUP, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEMOTION};
    for (uint32_t type : types) EXPECT_FALSE(send(type)) << "closed, event 0x" << std::hex << type;
    shell.overlay.toggle();
    shell.overlay.draw();
    for (uint32_t type : types) EXPECT_TRUE(send(type)) << "open, event 0x" << std::hex << type;
    shell.overlay.toggle();
    shell.overlay.draw();
    for (uint32_t type : types) EXPECT_FALSE(send(type)) << "closed again, event 0x" << std::hex << type;
}

}  // namespace
