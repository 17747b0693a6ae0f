/*
 * Fits the picture into the window and records the single draw that shows it. `render` picks a
 * pipeline and sampler by the filtering, has `getViewportAndScissor` place the picture, then binds
 * a descriptor set, push constants and three vertices. The descriptor set is kept between calls
 * and made again only when the sampler changes; its texture is written on each draw.
 */
#include "orva_vi_renderer.h"

#include <cmath>

#include "orva_shader_library.h"

namespace Orva {

void VIRenderer::getViewportAndScissor(uint32_t swapChainWidth, uint32_t swapChainHeight, const VI& vi,
                                       hlslpp::float2 resolutionScale, uint32_t downsampleMultiplier, bool useVISize,
                                       kiln::RenderViewport& viewport, kiln::RenderRect& scissor) {
    // Both outputs are emptied first, so that the early return below hands back zero sizes, which
    // `render` takes as nothing to draw.
    viewport = kiln::RenderViewport{};
    scissor = kiln::RenderRect{};
    float pictureWidth = 320.0f, pictureHeight = 240.0f;
    if (useVISize) {
        const interop::uint2 size = vi.fbSize();
        pictureWidth = float(size.x);
        pictureHeight = float(size.y);
    }
    // A multiplier of zero counts as one. It divides both sides alike, and `fit` divides the size
    // out again, so only the ratio of tw to th decides where the picture lands.
    const float multiplier = float(downsampleMultiplier != 0 ? downsampleMultiplier : 1);
    const float tw = pictureWidth * float(resolutionScale.x) / multiplier;
    const float th = pictureHeight * float(resolutionScale.y) / multiplier;
    const float sw = float(swapChainWidth), sh = float(swapChainHeight);
    // Nothing to fit, or nothing to fit into: the ratios below would divide
    // by zero.
    if (!(tw > 0.0f) || !(th > 0.0f) || !(sw > 0.0f) || !(sh > 0.0f)) return;

    // The tighter axis sets the scale. A 1280x720 window with a 320x240 picture is wider than the
    // picture (1.78 against 1.33), so fit is 720 / 240 = 3; mapX(0) is (0 - 160) * 3 + 640 = 160
    // and mapX(1) is 1120, which leaves a bar of 160 on each side.
    const float fit = (sw / sh <= tw / th) ? sw / tw : sh / th;
    const auto mapX = [&](float x) { return (x * tw - tw / 2.0f) * fit + sw / 2.0f; };
    const auto mapY = [&](float y) { return (y * th - th / 2.0f) * fit + sh / 2.0f; };

    // The rectangles are fractions of the picture: x × tw / W is fraction × tw.
    const interop::float4 view = vi.viewRectangle();
    const float left = mapX(view.x), top = mapY(view.y);
    viewport.x = left;
    viewport.y = top;
    // The far edge is mapped and the near one taken off, so the centring offset in the map cancels
    // out of the size.
    viewport.width = mapX(view.x + view.z) - left;
    viewport.height = mapY(view.y + view.w) - top;
    viewport.minDepth = 0.0f;
    viewport.maxDepth = 1.0f;

    const interop::float4 crop = vi.cropRectangle();
    // Scissors are whole pixels: each edge is mapped and rounded by itself, while the viewport
    // keeps its fractions.
    scissor.left = int32_t(std::lround(mapX(crop.x)));
    scissor.top = int32_t(std::lround(mapY(crop.y)));
    scissor.right = int32_t(std::lround(mapX(crop.x + crop.z)));
    scissor.bottom = int32_t(std::lround(mapY(crop.y + crop.w)));
}

void VIRenderer::getViewportAndScissor(const kiln::RenderSwapChain* swapChain, const VI& vi,
                                       hlslpp::float2 resolutionScale, uint32_t downsampleMultiplier, bool useVISize,
                                       kiln::RenderViewport& viewport, kiln::RenderRect& scissor) {
    getViewportAndScissor(swapChain->getWidth(), swapChain->getHeight(), vi, resolutionScale, downsampleMultiplier,
                          useVISize, viewport, scissor);
}

void VIRenderer::render(const RenderParams& params) {
    const ShaderLibrary& library = *params.shaderLibrary;
    const ShaderRecord* record = nullptr;
    const kiln::RenderSampler* sampler = nullptr;
    // The pipeline and its sampler are chosen together. Pixel scaling shares the linear sampler,
    // so changing between it and linear keeps the descriptor set; nearest needs another.
    switch (params.filtering) {
        case UserConfiguration::Filtering::Nearest:
            record = &library.videoInterfaceNearest;
            sampler = library.nearest.borderBorder.get();
            break;
        case UserConfiguration::Filtering::AntiAliasedPixelScaling:
            record = &library.videoInterfacePixel;
            sampler = library.linear.borderBorder.get();
            break;
        default:
            record = &library.videoInterfaceLinear;
            sampler = library.linear.borderBorder.get();
            break;
    }

    kiln::RenderViewport viewport;
    kiln::RenderRect scissor;
    getViewportAndScissor(params.swapChain, *params.vi, params.resolutionScale, params.downsampleMultiplier,
                          params.removeBlackBorders, viewport, scissor);
    // An empty picture leaves the cleared window as it is.
    if (!(viewport.width > 0.0f) || !(viewport.height > 0.0f) || scissor.right <= scissor.left ||
        scissor.bottom <= scissor.top)
        return;

    // An immutable sampler is fixed when the set is made, so a new one needs a new set. The
    // assignment destroys the old set, which no running command list may still use then.
    if (descriptorSet == nullptr || descriptorSetSampler != sampler) {
        kiln::RenderDescriptorSetBuilder builder;
        builder.begin();
        builder.addTexture(1);
        builder.addImmutableSampler(2, sampler);
        builder.end();
        descriptorSet = builder.create(params.device);
        descriptorSetSampler = sampler;
    }
    descriptorSet->setTexture(0, params.texture, kiln::RenderTextureLayout::SHADER_READ);

    const interop::uint2 fbSize = params.vi->fbSize();
    const float multiplier = float(params.downsampleMultiplier != 0 ? params.downsampleMultiplier : 1);
    // Sizes come from the VI even when the viewport was fitted with the fixed 320x240: an fbSize
    // of 320x240 at scale 4 with multiplier 2 gives a pictureSize of 640x480.
    PushConstants constants;
    constants.pictureSize[0] = float(fbSize.x) * float(params.resolutionScale.x) / multiplier;
    constants.pictureSize[1] = float(fbSize.y) * float(params.resolutionScale.y) / multiplier;
    constants.textureSize[0] = float(params.textureWidth);
    constants.textureSize[1] = float(params.textureHeight);
    constants.gamma = params.vi->gamma();
    constants.crtStrength = params.crtStrength;
    constants.framebufferSize[0] = float(fbSize.x);
    constants.framebufferSize[1] = float(fbSize.y);

    kiln::RenderCommandList* list = params.commandList;
    list->setViewports(viewport);
    list->setScissors(scissor);
    list->setPipeline(record->pipeline.get());
    list->setGraphicsPipelineLayout(record->pipelineLayout.get());
    list->setGraphicsDescriptorSet(descriptorSet.get(), 0);
    list->setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    // No vertex buffer is bound, so the vertex program has to make its three positions from the
    // vertex number.
    list->setVertexBuffers(0, nullptr, 0, nullptr);
    list->drawInstanced(3, 1, 0, 0);
}

}  // namespace Orva
