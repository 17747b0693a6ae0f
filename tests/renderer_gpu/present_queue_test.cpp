// Screens through the present thread into a real window: frames drawn by
// the game-frame path and images straight from RDRAM, fitted to the window,
// read back from the swap-chain texture the window is given.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "orva_application.h"
#include "orva_gpu_present_queue.h"
#include "orva_gpu_workload_queue.h"
#include "orva_raster_shader_cache.h"
#include "orva_render_target.h"
#include "orva_render_worker.h"
#include "orva_shared_queue_resources.h"
#include "orva_state.h"
#include "zadove_test/combiner_modes.h"
#include "zadove_test/rdp_commands.h"
#include "zadove_test/windowed_application.h"

namespace {

using Orva::Application;
using namespace zadove::test;

constexpr uint32_t kImage = 0x100000, kPicture = 0x200000;
constexpr uint32_t kNoDither = (3u << 6) | (3u << 4);
constexpr uint16_t kRed = 0xF801, kGreen = 0x07C1, kBlue = 0x003F;
constexpr uint32_t kBlack = 0xFF000000u;

uint32_t rgba8(uint16_t texel) {
    const auto c = [](uint32_t v) { return (v << 3) | (v >> 2); };
    return c(texel >> 11) | (c((texel >> 6) & 31) << 8) | (c((texel >> 1) & 31) << 16) | 0xFF000000u;
}

// One captured window picture, as RGBA words.
struct Capture {
    uint32_t width = 0, height = 0;
    // The id the queue had reported when this frame was drawn.
    uint64_t reportedId = 0;
    std::unique_ptr<kiln::RenderBuffer> buffer;
    std::vector<uint32_t> pixels;

    uint32_t at(uint32_t x, uint32_t y) const { return pixels[y * width + x]; }
};

// Stands where the GUI draws: copies every swap-chain texture out before it
// is presented.
class CaptureOverlay : public Orva::PresentOverlay {
public:
    CaptureOverlay(kiln::RenderDevice* device, Orva::GPUPresentQueue* queue) : device(device), queue(queue) {}

    void draw(kiln::RenderCommandList* list, kiln::RenderFramebuffer* framebuffer,
              kiln::RenderTexture* texture) override {
        Capture capture;
        capture.width = framebuffer->getWidth();
        capture.height = framebuffer->getHeight();
        {
            std::lock_guard<std::mutex> lock(queue->presentIdMutex);
            capture.reportedId = queue->presentId;
        }
        capture.buffer =
            device->createBuffer(kiln::RenderBufferDesc::ReadbackBuffer(uint64_t(capture.width) * capture.height * 4));
        list->barriers(kiln::RenderBarrierStage::COPY,
                       kiln::RenderTextureBarrier{texture, kiln::RenderTextureLayout::COPY_SOURCE});
        list->copyTextureRegion(
            kiln::RenderTextureCopyLocation::PlacedFootprint(capture.buffer.get(), kiln::RenderFormat::B8G8R8A8_UNORM,
                                                             capture.width, capture.height, 1, capture.width),
            kiln::RenderTextureCopyLocation::Subresource(texture));
        list->barriers(kiln::RenderBarrierStage::GRAPHICS,
                       kiln::RenderTextureBarrier{texture, kiln::RenderTextureLayout::COLOR_WRITE});
        {
            std::lock_guard<std::mutex> lock(mutex);
            captures.push_back(std::move(capture));
        }
        drawn.notify_all();
    }

    // Whether a frame was drawn since the last take within `bound`; its copy
    // is done once the queue is idle.
    bool waitForCapture(std::chrono::seconds bound) {
        std::unique_lock<std::mutex> lock(mutex);
        return drawn.wait_for(lock, bound, [&] { return !captures.empty(); });
    }

    // Every frame drawn so far, read out; only once their presents were
    // reported, when their copies are done.
    std::vector<Capture> take() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Capture> taken = std::move(captures);
        captures.clear();
        for (Capture& capture : taken) {
            capture.pixels.resize(size_t(capture.width) * capture.height);
            const uint8_t* bytes = static_cast<const uint8_t*>(capture.buffer->map());
            for (size_t i = 0; i < capture.pixels.size(); i++) {
                const uint8_t* p = bytes + i * 4;
                capture.pixels[i] =
                    uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16) | (uint32_t(p[3]) << 24);
            }
            capture.buffer->unmap();
            capture.buffer.reset();
        }
        return taken;
    }

private:
    kiln::RenderDevice* device;
    Orva::GPUPresentQueue* queue;
    std::mutex mutex;
    std::condition_variable drawn;
    std::vector<Capture> captures;
};

// VI registers for a 16-bit picture `width` x `height` at `address`, one
// framebuffer pixel per output pixel.
void setPicture(uint32_t* registers, uint32_t address, uint32_t width, uint32_t height) {
    // status, origin, width, intr, current, burst, vSync, hSync, leap,
    // hStart, vStart, vBurst, xScale, yScale
    registers[0] = 2;
    registers[1] = address + width * 2;
    registers[2] = width;
    registers[9] = (0x6C << 16) | (0x6C + width);
    // The height comes out as 4 × round((lines / 2 + 2) / 4).
    const uint32_t lines = 2 * (height - 2);
    registers[10] = (0x25 << 16) | (0x25 + lines);
    registers[12] = 0x400;
    registers[13] = 0x400;
}

class PresentQueueTest : public zadove::test::WindowedApplicationTest {
protected:
    void startApplication(int width, int height) {
        openWindow("orva present test", width, height);
        if (HasFatalFailure() || IsSkipped()) return;
        app = std::make_unique<Application>(core, appConfig);
        // Texel for pixel, so that the window's pixels can be told exactly.
        app->userConfig.filtering = Orva::UserConfiguration::Filtering::Nearest;
        app->userConfig.resolution = Orva::UserConfiguration::Resolution::Original;
        app->userConfig.downsampleMultiplier = 1;
        ASSERT_EQ(app->setup(0), 0);
        overlay = std::make_unique<CaptureOverlay>(app->device.get(), app->presentQueue.get());
        std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
        app->presentQueue->overlay = overlay.get();
    }

    void TearDown() override {
        if (app != nullptr) {
            {
                std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
                app->presentQueue->overlay = nullptr;
            }
            app.reset();
        }
        overlay.reset();
        WindowedApplicationTest::TearDown();
    }

    // A VI update with the registers as they are, shown before this returns.
    void updateScreen() {
        app->updateScreen();
        app->presentQueue->waitForPresentId(app->state->presentCounter);
        app->presentQueue->waitForIdle();
    }

    // The last picture the window was given.
    Capture lastCapture() {
        std::vector<Capture> captures = overlay->take();
        if (captures.empty()) {
            ADD_FAILURE() << "nothing was presented";
            return {};
        }
        return std::move(captures.back());
    }

    void fillRect(DisplayListBuilder& b, uint32_t width, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                  uint16_t color) {
        gDPPipeSync(b);
        gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, width, kImage);
        gDPSetScissor(b, 0, 0, 0, width, 16);
        gDPSetOtherMode(b, rdp::G_CYC_FILL | kNoDither, 0);
        gDPSetFillColor(b, (uint32_t(color) << 16) | color);
        gDPFillRectangle(b, x0, y0, x1, y1);
    }

    // A 16-bit picture in console memory: left half `left`, right half `right`.
    void placePicture(uint32_t address, uint32_t width, uint32_t height, uint16_t left, uint16_t right) {
        for (uint32_t y = 0; y < height; y++)
            for (uint32_t x = 0; x < width; x++)
                rdram.write16(address + (y * width + x) * 2, x < width / 2 ? left : right);
    }

    std::unique_ptr<CaptureOverlay> overlay;
};

TEST_F(PresentQueueTest, AGameFrameIsPresentedFittedIntoTheWindow) {
    startApplication(320, 240);
    if (IsSkipped() || HasFatalFailure()) return;
    // 16 x 16: red on the left, blue on the right, a green row at the top.
    DisplayListBuilder b(rdram, 0x2000);
    fillRect(b, 16, 0, 0, 15, 15, kBlue);
    fillRect(b, 16, 0, 0, 7, 15, kRed);
    fillRect(b, 16, 0, 0, 15, 0, kGreen);
    gDPFullSync(b);
    app->processDisplayLists(rdram.data(), b.startAddress(), b.here(), false);
    app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
    setPicture(viRegisters, kImage, 16, 16);
    updateScreen();

    const Capture capture = lastCapture();
    ASSERT_EQ(capture.width, 320u);
    ASSERT_EQ(capture.height, 240u);
    // A square picture in a 4:3 window: 240 x 240 from x = 40, each image
    // pixel 15 window pixels wide.
    for (uint32_t y = 0; y < 240; y++) {
        for (uint32_t x = 0; x < 320; x++) {
            uint32_t want = kBlack;
            if (x >= 40 && x < 280) {
                const uint32_t px = (x - 40) / 15, py = y / 15;
                want = rgba8(py == 0 ? kGreen : (px < 8 ? kRed : kBlue));
            }
            ASSERT_EQ(capture.at(x, y), want) << "window pixel " << x << ", " << y;
        }
    }
}

// The game writes into the shown image itself after the frame drew it: the
// present carries the change, which is drawn into the target before the
// screen.
TEST_F(PresentQueueTest, WhatTheGameWroteIntoTheImageIsShownOverTheFrame) {
    startApplication(320, 240);
    if (IsSkipped() || HasFatalFailure()) return;
    DisplayListBuilder b(rdram, 0x2000);
    fillRect(b, 16, 0, 0, 15, 15, kRed);
    gDPFullSync(b);
    app->processDisplayLists(rdram.data(), b.startAddress(), b.here(), false);
    app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
    app->workloadQueue->waitForIdle();
    setPicture(viRegisters, kImage, 16, 16);
    updateScreen();
    overlay->take();

    for (uint32_t y = 0; y < 16; y++)
        for (uint32_t x = 0; x < 16; x++)
            rdram.write16(kImage + (y * 16 + x) * 2, (x >= 4 && x < 8 && y >= 4 && y < 8) ? kGreen : kRed);
    // The same VI: only the image's bytes changed.
    updateScreen();
    const Capture capture = lastCapture();
    ASSERT_EQ(capture.width, 320u);
    for (uint32_t py = 0; py < 16; py++) {
        for (uint32_t px = 0; px < 16; px++) {
            const bool block = px >= 4 && px < 8 && py >= 4 && py < 8;
            EXPECT_EQ(capture.at(40 + px * 15 + 7, py * 15 + 7), rgba8(block ? kGreen : kRed)) << px << ", " << py;
        }
    }
}

TEST_F(PresentQueueTest, AFourByThreePictureIsPillarBoxedInASixteenByNineWindow) {
    startApplication(320, 180);
    if (IsSkipped() || HasFatalFailure()) return;
    // No frame drew it: the picture is shown from the bytes in RDRAM.
    placePicture(kPicture, 320, 240, kRed, kGreen);
    setPicture(viRegisters, kPicture, 320, 240);
    updateScreen();

    const Capture capture = lastCapture();
    ASSERT_EQ(capture.width, 320u);
    ASSERT_EQ(capture.height, 180u);
    // Scaled by 180 / 240 to 240 x 180, centred: bars of 40 on both sides.
    for (uint32_t y = 0; y < 180; y++) {
        for (uint32_t x = 0; x < 320; x++) {
            uint32_t want = kBlack;
            if (x >= 40 && x < 160)
                want = rgba8(kRed);
            else if (x >= 160 && x < 280)
                want = rgba8(kGreen);
            ASSERT_EQ(capture.at(x, y), want) << "window pixel " << x << ", " << y;
        }
    }
}

TEST_F(PresentQueueTest, AnInvisibleVIPresentsBlack) {
    startApplication(320, 240);
    if (IsSkipped() || HasFatalFailure()) return;
    placePicture(kPicture, 320, 240, kRed, kGreen);
    setPicture(viRegisters, kPicture, 320, 240);
    updateScreen();
    ASSERT_EQ(lastCapture().at(100, 100), rgba8(kRed));

    struct Case {
        const char* name;
        uint32_t status, hStart;
    };
    const Case cases[] = {
        {"blank colour type", 0, (0x6C << 16) | (0x6C + 320)},
        {"colour type 1", 1, (0x6C << 16) | (0x6C + 320)},
        {"zero horizontal start", 2, 0x6C + 320},
    };
    for (const Case& c : cases) {
        setPicture(viRegisters, kPicture, 320, 240);
        viRegisters[0] = c.status;
        viRegisters[9] = c.hStart;
        updateScreen();
        const Capture capture = lastCapture();
        ASSERT_EQ(capture.pixels.size(), size_t(320) * 240) << c.name;
        for (uint32_t i = 0; i < capture.pixels.size(); i++)
            ASSERT_EQ(capture.pixels[i], kBlack) << c.name << ", pixel " << i;
        // Back to the picture, so that the next case changes the VI again.
        setPicture(viRegisters, kPicture, 320, 240);
        updateScreen();
        overlay->take();
    }
}

TEST_F(PresentQueueTest, TheOlderOfTwoQueuedPresentsIsSkippedAndItsIdReported) {
    startApplication(320, 240);
    if (IsSkipped() || HasFatalFailure()) return;
    Orva::GPUPresentQueue& queue = *app->presentQueue;
    const uint16_t colors[3] = {kGreen, kRed, kBlue};
    const auto fill = [&](uint32_t index) {
        Orva::Present& present = queue.current();
        placePicture(kPicture + index * 0x40000, 320, 240, colors[index], colors[index]);
        setPicture(viRegisters, kPicture + index * 0x40000, 320, 240);
        present.vi = app->core.decodeVI();
        const uint32_t address = present.vi.fbAddress();
        present.rdramCopy.assign(rdram.data() + address, rdram.data() + address + 320 * 240 * 2);
        present.framebufferOperations.clear();
        present.repeat = false;
        present.presentId = 1 + index;
        present.workloadId = 0;
        queue.advanceToNextPresent();
    };
    {
        // The present thread is held while the producer queues all three:
        // it takes the first (or passes over it, had it not taken it yet),
        // and then finds the second with the third behind it.
        std::unique_lock<std::mutex> holding(queue.presentingMutex);
        fill(0);
        fill(1);
        fill(2);
    }
    queue.waitForPresentId(3);
    queue.waitForIdle();

    const std::vector<Capture> captures = overlay->take();
    ASSERT_FALSE(captures.empty());
    for (const Capture& capture : captures)
        EXPECT_NE(capture.at(100, 100), rgba8(kRed)) << "the skipped screen was drawn";
    // The newest is drawn last, after the skipped one was reported.
    EXPECT_EQ(captures.back().at(100, 100), rgba8(kBlue));
    EXPECT_EQ(captures.back().reportedId, 2u);
    std::lock_guard<std::mutex> lock(queue.cursorMutex);
    EXPECT_EQ(queue.barrierCursor, queue.writeCursor) << "every slot is released";
}

// A screen of the image the render thread draws in-between frames for is
// followed by those frames, each in its own target, as far as they were
// drawn; each one shown is counted for the render thread.
TEST_F(PresentQueueTest, TheInBetweenFramesFollowTheirScreenAsFarAsTheyWereDrawn) {
    startApplication(320, 240);
    if (IsSkipped() || HasFatalFailure()) return;
    DisplayListBuilder b(rdram, 0x2000);
    fillRect(b, 16, 0, 0, 15, 15, kRed);
    gDPFullSync(b);
    app->processDisplayLists(rdram.data(), b.startAddress(), b.here(), false);
    app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
    app->workloadQueue->waitForIdle();

    Orva::GPUPresentQueue& queue = *app->presentQueue;
    Orva::SharedQueueResources& res = *app->sharedQueueResources;
    Orva::RenderWorker worker(app->device.get(), "Test Targets", kiln::RenderCommandListType::DIRECT);
    {
        // Two in-between frames, green and blue, as the render thread
        // leaves them.
        std::lock_guard<std::mutex> lock(res.targetsMutex);
        res.workloadColorImages.assign(1, kImage);
        res.interpolatedTargets.clear();
        kiln::RenderMultisampling single;
        single.sampleCount = 1;
        for (uint16_t color : {kGreen, kBlue}) {
            auto target = std::make_unique<Orva::RenderTarget>(kImage, Orva::Framebuffer::Type::Color, single,
                                                               res.renderTargetManager.usesHDR);
            Orva::RenderWorkerExecution execution(&worker);
            target->setupColor(&worker, 16, 16);
            target->clearColorTarget(&worker);
            const uint32_t c = rgba8(color);
            worker.commandList->clearColor(0,
                                           kiln::RenderColor{float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                                                             float((c >> 16) & 0xFF) / 255.0f, 1.0f});
            res.interpolatedTargets.push_back(std::move(target));
        }
    }
    uint64_t nextId = 1;
    const auto presentImage = [&] {
        Orva::Present& present = queue.current();
        setPicture(viRegisters, kImage, 16, 16);
        present.vi = app->core.decodeVI();
        present.rdramCopy.clear();
        present.framebufferOperations.clear();
        present.repeat = false;
        present.presentId = nextId++;
        present.workloadId = 0;
        queue.advanceToNextPresent();
        queue.waitForPresentId(present.presentId);
        queue.waitForIdle();
    };
    // The first screen of the image puts its VI in the history the second
    // one is matched against.
    presentImage();
    overlay->take();

    struct Case {
        const char* name;
        uint32_t rendered;
        bool done;
        std::vector<uint16_t> shown;
        uint32_t presented;
    };
    const Case cases[] = {
        {"both drawn", 2, false, {kRed, kGreen, kBlue}, 2},
        {"rendering stopped after one", 1, true, {kRed, kGreen}, 3},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard<std::mutex> lock(res.interpolationMutex);
            res.interpolation[res.interpolationIndex] = {0, c.rendered, 3, c.done};
        }
        presentImage();
        const std::vector<Capture> captures = overlay->take();
        ASSERT_EQ(captures.size(), c.shown.size()) << c.name;
        for (size_t i = 0; i < captures.size(); i++)
            EXPECT_EQ(captures[i].at(160, 120), rgba8(c.shown[i])) << c.name << ", frame " << i;
        std::lock_guard<std::mutex> lock(res.interpolationMutex);
        EXPECT_EQ(res.interpolation[res.interpolationIndex].presentedCount, c.presented) << c.name;
    }
    std::lock_guard<std::mutex> lock(res.targetsMutex);
    res.interpolatedTargets.clear();
}

// A window made larger: the next screen resizes the swap chain, tells the
// render thread the new size and is fitted into it.
TEST_F(PresentQueueTest, AResizedWindowGetsItsScreenAtTheNewSize) {
    startApplication(320, 240);
    if (IsSkipped() || HasFatalFailure()) return;
    placePicture(kPicture, 320, 240, kRed, kGreen);
    setPicture(viRegisters, kPicture, 320, 240);
    updateScreen();
    ASSERT_EQ(lastCapture().width, 320u);

    SDL_SetWindowSize(window, 480, 270);
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    if (width != 480 || height != 270) GTEST_SKIP() << "the window manager kept the size";
    {
        Orva::SharedQueueResources& res = *app->sharedQueueResources;
        std::lock_guard<std::mutex> lock(res.configurationMutex);
        res.swapChainSizeChanged = false;
    }
    placePicture(kPicture, 320, 240, kBlue, kGreen);
    updateScreen();
    const Capture capture = lastCapture();
    ASSERT_EQ(capture.width, 480u);
    ASSERT_EQ(capture.height, 270u);
    // 4:3 in 16:9 again: 360 x 270 from x = 60.
    EXPECT_EQ(capture.at(59, 135), kBlack);
    EXPECT_EQ(capture.at(61, 135), rgba8(kBlue));
    EXPECT_EQ(capture.at(418, 135), rgba8(kGreen));
    EXPECT_EQ(capture.at(421, 135), kBlack);
    Orva::SharedQueueResources& res = *app->sharedQueueResources;
    std::lock_guard<std::mutex> lock(res.configurationMutex);
    EXPECT_EQ(res.swapChainWidth, 480u);
    EXPECT_EQ(res.swapChainHeight, 270u);
    EXPECT_TRUE(res.swapChainSizeChanged);
}

// The producer's repeat: the slot shown last is shown again under a new id,
// and it is neither released again nor stripped of its operations.
TEST_F(PresentQueueTest, ARepeatedSlotIsShownAgainAndNotReleased) {
    startApplication(320, 240);
    if (IsSkipped() || HasFatalFailure()) return;
    Orva::GPUPresentQueue& queue = *app->presentQueue;
    placePicture(kPicture, 320, 240, kGreen, kGreen);
    setPicture(viRegisters, kPicture, 320, 240);
    Orva::Present& present = queue.current();
    present.vi = app->core.decodeVI();
    const uint32_t address = present.vi.fbAddress();
    present.rdramCopy.assign(rdram.data() + address, rdram.data() + address + 320 * 240 * 2);
    present.presentId = 1;
    queue.advanceToNextPresent();
    queue.waitForPresentId(1);
    queue.waitForIdle();
    EXPECT_EQ(lastCapture().at(100, 100), rgba8(kGreen));
    uint32_t barrier = 0;
    {
        std::lock_guard<std::mutex> lock(queue.cursorMutex);
        barrier = queue.barrierCursor;
    }

    Orva::Present& again = queue.presents[queue.previousWriteCursor()];
    ASSERT_EQ(&again, &present);
    // An operation of no kind: run before the screen, it records nothing.
    Orva::FramebufferOperation kept;
    kept.type = Orva::FramebufferOperation::Type::None;
    again.framebufferOperations.assign(1, kept);
    again.presentId = 2;
    again.repeat = true;
    queue.repeatLastPresent();
    queue.waitForPresentId(2);
    queue.waitForIdle();
    EXPECT_EQ(lastCapture().at(100, 100), rgba8(kGreen));
    std::lock_guard<std::mutex> lock(queue.cursorMutex);
    EXPECT_EQ(queue.barrierCursor, barrier);
    EXPECT_EQ(again.framebufferOperations.size(), 1u);
    again.framebufferOperations.clear();
}

// A game frame shown with a draw left out, its pipeline still being built,
// and then held: no further frame or VI update comes. Once the pipeline is
// built the render thread draws the frame again and the screen is shown
// complete; a frame that left nothing out is not drawn again.
TEST_F(PresentQueueTest, AHeldFrameIsShownAgainCompleteOnceItsPipelineIsBuilt) {
    appConfig.framesWaitForPipelines = false;
    startApplication(320, 240);
    if (IsSkipped() || HasFatalFailure()) return;
    // Built only when a draw asks: a pipeline no frame asked for is missing
    // whatever the speed.
    if (!app->rasterShaderCache->uberOnDemand) GTEST_SKIP() << "the ubershader is built ahead on this device";
    app->emulatorConfig.renderToRAM = false;
    app->updateEmulatorConfig();
    app->workloadQueue->ubershadersOnly = true;

    // A red image, then a green depth-tested and -written rectangle over
    // (2, 2) to (10, 10).
    constexpr uint32_t kDepthImage = 0x1C0000;
    constexpr uint32_t kZSourcePrim = 1u << 2, kZCompare = 1u << 4, kZUpdate = 1u << 5;
    const auto frame = [&] {
        DisplayListBuilder b(rdram, 0x2000);
        gDPPipeSync(b);
        gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 16, kDepthImage);
        gDPSetScissor(b, 0, 0, 0, 16, 16);
        gDPSetOtherMode(b, rdp::G_CYC_FILL | kNoDither, 0);
        gDPSetFillColor(b, 0xFFFCFFFCu);
        gDPFillRectangle(b, 0, 0, 15, 15);
        fillRect(b, 16, 0, 0, 15, 15, kRed);
        gDPSetDepthImage(b, kDepthImage);
        const CombinerWords prim = combinerWords(passThrough(cc::PRIM), passThrough(cc::PRIM));
        gDPPipeSync(b);
        gDPSetCombine(b, prim.low, prim.high);
        gDPSetOtherMode(b, rdp::G_CYC_1CYCLE | kNoDither, kZSourcePrim | kZCompare | kZUpdate);
        gDPSetPrimColor(b, 0, 0, 0, 255, 0, 255);
        gDPSetPrimDepth(b, 0x1000, 0);
        gDPTextureRectangle(b, 2 << 2, 2 << 2, 10 << 2, 10 << 2, 0, 0, 0, 1 << 10, 1 << 10);
        gDPFullSync(b);
        app->processDisplayLists(rdram.data(), b.startAddress(), b.here(), false);
        app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
    };
    // Each image pixel's centre in the window, away from the rectangle's
    // edges, where the picture is exact.
    const auto complete = [](const Capture& capture) {
        for (uint32_t py = 0; py < 16; py++) {
            for (uint32_t px = 0; px < 16; px++) {
                const bool inside = px >= 2 && px < 10 && py >= 2 && py < 10;
                const uint32_t want = inside ? 0xFF00FF00u : rgba8(kRed);
                if (capture.at(40 + px * 15 + 7, py * 15 + 7) != want) return false;
            }
        }
        return true;
    };

    frame();
    setPicture(viRegisters, kImage, 16, 16);
    updateScreen();
    const uint64_t frames = app->state->workloadCounter, presents = app->state->presentCounter;
    Orva::GPUWorkloadQueue& queue = *app->workloadQueue;
    // The first screen lacks the rectangle unless the pipeline was built and
    // the frame drawn again before it was shown; either way a complete
    // screen comes without a new frame or VI update.
    bool shownComplete = false;
    while (!shownComplete && overlay->waitForCapture(std::chrono::seconds(120))) {
        app->presentQueue->waitForIdle();
        const std::vector<Capture> captures = overlay->take();
        ASSERT_EQ(captures.back().width, 320u);
        shownComplete = complete(captures.back());
    }
    EXPECT_TRUE(shownComplete) << "the held frame was never shown with its rectangle";
    // The redraw that completed the picture has ended.
    queue.waitForIdle();
    EXPECT_EQ(queue.heldFramesRedrawn.load(), 1u);
    EXPECT_EQ(app->state->workloadCounter, frames);
    EXPECT_EQ(app->state->presentCounter, presents);

    // The same frame again finds its pipeline: nothing is left out, and the
    // next pipeline built does not draw it again.
    frame();
    {
        std::lock_guard<std::mutex> lock(queue.renderingMutex);
        EXPECT_EQ(queue.framebufferRenderer->drawsLeftOut, 0u);
    }
    ASSERT_NE(app->rasterShaderCache->getGPUShaderUber()->waitForPipeline(false, false, true), nullptr);
    queue.holdStill();
    EXPECT_EQ(queue.heldFramesRedrawn.load(), 1u);
}

// Stopping lets every producer waiting for a present that never comes go,
// and the thread leaves though nothing more is queued.
TEST_F(PresentQueueTest, StoppingLetsEveryWaiterGo) {
    startApplication(320, 240);
    if (IsSkipped() || HasFatalFailure()) return;
    Orva::GPUPresentQueue& queue = *app->presentQueue;
    std::vector<std::thread> waiters;
    for (uint64_t id = 1000; id < 1008; id++) waiters.emplace_back([&queue, id] { queue.waitForPresentId(id); });
    queue.stop();
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_FALSE(queue.running);
    EXPECT_FALSE(queue.thread.joinable());
    // Once more, as the application's end does after this.
    queue.stop();
}

}  // namespace
