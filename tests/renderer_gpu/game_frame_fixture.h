// Whole game frames through the renderer as the shell runs them: raw RDP
// lists in console memory, the interpreter, the full sync, the render thread
// drawing the workload, and the drawn 16 x 16 images read back from their
// render targets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "orva_application.h"
#include "orva_gpu_workload_queue.h"
#include "orva_render_worker.h"
#include "orva_shared_queue_resources.h"
#include "zadove_test/rdp_commands.h"
#include "zadove_test/windowed_application.h"

namespace game_frame {

constexpr uint32_t kWidth = 16, kHeight = 16;

// 5551 texels and the RGBA bytes they stand for.
inline uint32_t rgba8(uint16_t texel) {
    const auto c = [](uint32_t v) { return (v << 3) | (v >> 2); };
    return c(texel >> 11) | (c((texel >> 6) & 31) << 8) | (c((texel >> 1) & 31) << 16) |
           ((texel & 1) ? 0xFF000000u : 0u);
}

class GameFrameFixture : public zadove::test::WindowedApplicationTest {
protected:
    // The window and the application on it; callers return from SetUp when
    // HasFatalFailure() or IsSkipped().
    void startApplication(const char* title) {
        GpuTest::SetUp();
        if (HasFatalFailure()) return;
        openWindow(title);
        if (HasFatalFailure() || IsSkipped()) return;
        app = std::make_unique<Orva::Application>(core, appConfig);
        ASSERT_EQ(app->setup(0), 0);
    }

    // Every workload handed over so far drawn by the render thread.
    void waitForFrame() {
        app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
        app->workloadQueue->waitForIdle();
    }

    // One frame of raw lists closed by a full sync, drawn by the render
    // thread before this returns.
    void runFrame(zadove::test::DisplayListBuilder& b) {
        zadove::test::gDPFullSync(b);
        app->processDisplayLists(rdram.data(), b.startAddress(), b.here(), false);
        waitForFrame();
    }

    // The VI scanning the image at `address`: 16-bit, kWidth wide, 14 lines
    // of 16 rows.
    void scanImage(uint32_t address) {
        enum {
            Status,
            Origin,
            Width,
            VIntr,
            VCurrent,
            Burst,
            VSync,
            HSync,
            Leap,
            HStart,
            VStart,
            VBurst,
            XScale,
            YScale
        };
        viRegisters[Status] = 2;
        viRegisters[Origin] = address + kWidth * 2;
        viRegisters[Width] = kWidth;
        viRegisters[HStart] = (0x6C << 16) | 0x2EC;
        viRegisters[VStart] = (0x25 << 16) | (0x25 + 28);
        viRegisters[XScale] = 0x200;
        viRegisters[YScale] = 0x400;
    }

    // The RGBA bytes of a 16-bit image's colour target, kWidth x kHeight;
    // none when no target was drawn there.
    std::vector<uint32_t> readImage(uint32_t address) {
        Orva::SharedQueueResources& res = *app->sharedQueueResources;
        std::unique_lock<std::mutex> lock(res.targetsMutex);
        const Orva::RenderTargetKey key(address, kWidth, 2, Orva::Framebuffer::Type::Color);
        auto found = res.renderTargetManager.targets.find(key.hash());
        if (found == res.renderTargetManager.targets.end()) return {};
        return readTarget(found->second.get());
    }

    std::vector<uint32_t> readTarget(Orva::RenderTarget* target) {
        if (target->isEmpty()) return {};
        kiln::RenderDevice* appDevice = app->device.get();
        Orva::RenderWorker worker(appDevice, "Test Readback", kiln::RenderCommandListType::DIRECT);
        // Targets may hold 16 bits a channel: read as they are, given as
        // 8-bit RGBA.
        const bool wide = target->format == kiln::RenderFormat::R16G16B16A16_UNORM;
        const uint32_t pixelBytes = wide ? 8 : 4;
        const uint64_t size = uint64_t(kWidth) * kHeight * pixelBytes;
        auto readback = appDevice->createBuffer(kiln::RenderBufferDesc::ReadbackBuffer(size));
        std::memset(readback->map(), 0xCD, size);
        readback->unmap();
        worker.commandList->begin();
        worker.commandList->barriers(
            kiln::RenderBarrierStage::COPY,
            kiln::RenderTextureBarrier{target->getResolvedTexture(), kiln::RenderTextureLayout::COPY_SOURCE});
        worker.commandList->copyTextureRegion(
            kiln::RenderTextureCopyLocation::PlacedFootprint(readback.get(), target->format, kWidth, kHeight, 1,
                                                             kWidth),
            kiln::RenderTextureCopyLocation::Subresource(target->getResolvedTexture()));
        worker.commandList->end();
        worker.execute();
        worker.wait();
        std::vector<uint32_t> pixels(kWidth * kHeight);
        const uint8_t* bytes = static_cast<const uint8_t*>(readback->map());
        for (uint32_t i = 0; i < pixels.size(); i++) {
            if (!wide) {
                std::memcpy(&pixels[i], bytes + i * 4, 4);
                continue;
            }
            uint16_t channels[4];
            std::memcpy(channels, bytes + i * 8, 8);
            for (uint32_t c = 0; c < 4; c++) pixels[i] |= uint32_t((channels[c] * 255u + 32767u) / 65535u) << (8 * c);
        }
        readback->unmap();
        return pixels;
    }
};

}  // namespace game_frame
