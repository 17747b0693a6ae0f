// Draws the picture of a render target into the window as the VI shows it:
// fitted to the window with its aspect kept (bars on the other axis), with
// the filtering the user chose and the VI's gamma.
#pragma once

#include <kiln/kiln.h>

#include <hlslpp/hlslpp.h>

#include <cstdint>
#include <memory>

#include "orva_configuration.h"
#include "orva_vi.h"

namespace Orva {

struct ShaderLibrary;

struct VIRenderer {
    struct RenderParams {
        kiln::RenderDevice* device = nullptr;
        kiln::RenderCommandList* commandList = nullptr;
        kiln::RenderTexture* texture = nullptr;
        kiln::RenderSwapChain* swapChain = nullptr;
        const ShaderLibrary* shaderLibrary = nullptr;
        hlslpp::float2 resolutionScale = hlslpp::float2(1.0f, 1.0f);
        uint32_t downsampleMultiplier = 1;
        uint32_t textureWidth = 0;
        uint32_t textureHeight = 0;
        UserConfiguration::Filtering filtering = UserConfiguration::Filtering::Linear;
        const VI* vi = nullptr;
        bool removeBlackBorders = false;
        float crtStrength = 0.0f;
    };

    // The eight floats the programs read.
    struct PushConstants {
        float pictureSize[2] = {0.0f, 0.0f};
        float textureSize[2] = {0.0f, 0.0f};
        float gamma = 1.0f;
        float crtStrength = 0.0f;
        float framebufferSize[2] = {0.0f, 0.0f};
    };
    static_assert(sizeof(PushConstants) == 32);

    std::unique_ptr<kiln::RenderDescriptorSet> descriptorSet;
    const kiln::RenderSampler* descriptorSetSampler = nullptr;

    // Where the picture lands in a window of the given size. A picture with
    // a zero side lands nowhere: both come back empty.
    static void getViewportAndScissor(uint32_t swapChainWidth, uint32_t swapChainHeight, const VI& vi,
                                      hlslpp::float2 resolutionScale, uint32_t downsampleMultiplier, bool useVISize,
                                      kiln::RenderViewport& viewport, kiln::RenderRect& scissor);
    static void getViewportAndScissor(const kiln::RenderSwapChain* swapChain, const VI& vi,
                                      hlslpp::float2 resolutionScale, uint32_t downsampleMultiplier, bool useVISize,
                                      kiln::RenderViewport& viewport, kiln::RenderRect& scissor);
    // Records the draw into the framebuffer the list has set; the texture
    // must be in the shader-read layout.
    void render(const RenderParams& params);
};

}  // namespace Orva
