#pragma once
// A GPU test of the framebuffer paths: console memory as the host keeps it,
// a framebuffer manager over it, and the library and worker of the
// renderer's GPU fixture.
#include "zadove_test/renderer_gpu_fixture.h"

#include <cstdint>
#include <random>
#include <vector>

#include "orva_framebuffer_changes.h"
#include "orva_framebuffer_manager.h"
#include "orva_framebuffer_operations.h"

namespace kiln::test {

class FramebufferGpuTest : public RendererGpuTest {
protected:
    void SetUp() override {
        RendererGpuTest::SetUp();
        if (HasFatalFailure()) return;
        setUpLibrary(1);
        manager.rdramSize = rdram.size();
    }
    void TearDown() override {
        // GPU objects of the records go before the device.
        manager = Orva::FramebufferManager();
        RendererGpuTest::TearDown();
    }

    // Console bytes of an image at `address`, placed where the host keeps
    // them.
    void fillImage(uint32_t address, uint32_t size, uint32_t seed) {
        std::mt19937 random(seed);
        for (uint32_t i = 0; i < size; i++) rdram[(address + i) ^ 3] = uint8_t(random());
    }

    Orva::Framebuffer& registerImage(uint32_t address, uint8_t siz, uint8_t fmt, uint32_t width, uint32_t height) {
        Orva::Framebuffer& framebuffer = *manager.get(address, siz, width, height);
        framebuffer.lastWriteFmt = fmt;
        framebuffer.lastWriteType = fmt == 5 ? Orva::Framebuffer::Type::Depth : Orva::Framebuffer::Type::Color;
        framebuffer.RAMHashSize = framebuffer.addressEnd - framebuffer.addressStart;
        return framebuffer;
    }

    uint32_t upload(Orva::Framebuffer& framebuffer, bool invalidateAll) {
        uint32_t changed = 0;
        run([&](Orva::RenderWorker* w) {
            Orva::FramebufferChange& change =
                Orva::useFramebufferChange(manager.framebufferChangePool(), w, Orva::FramebufferChange::Type::Color,
                                           framebuffer.width, framebuffer.height, false);
            changed = Orva::copyRAMToNativeAndChanges(w, framebuffer, change, rdram.data() + framebuffer.addressStart,
                                                      rdram.size() - framebuffer.addressStart, 0, framebuffer.height,
                                                      framebuffer.lastWriteFmt, invalidateAll, library.get());
        });
        manager.framebufferChangePool().reset();
        return changed;
    }

    std::vector<uint8_t> rdram = std::vector<uint8_t>(1u << 16, 0);
    Orva::FramebufferManager manager;
};

}  // namespace kiln::test
