// The device a texture cache runs on in a benchmark: the driver the loader
// picks (VK_ICD_FILENAMES selects one), the common shaders, and a direct
// and a copy worker. No device (none found) leaves every member null.
#pragma once

#include <kiln/kiln_vulkan.h>

#include <memory>

#include "orva_render_worker.h"
#include "orva_shader_library.h"

struct TextureCacheDevice {
    std::unique_ptr<kiln::RenderInterface> renderInterface;
    std::unique_ptr<kiln::RenderDevice> device;
    std::unique_ptr<Orva::ShaderLibrary> library;
    std::unique_ptr<Orva::RenderWorker> direct, copy;

    TextureCacheDevice() {
        renderInterface = kiln::CreateVulkanInterface(nullptr);
        if (renderInterface != nullptr) device = renderInterface->createDevice("");
        if (device == nullptr) return;
        library = std::make_unique<Orva::ShaderLibrary>(false, false);
        library->setupCommonShaders(renderInterface.get(), device.get());
        direct =
            std::make_unique<Orva::RenderWorker>(device.get(), "Bench Direct", kiln::RenderCommandListType::DIRECT);
        copy = std::make_unique<Orva::RenderWorker>(device.get(), "Bench Copy", kiln::RenderCommandListType::COPY);
    }
};
