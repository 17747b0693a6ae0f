/*
 * Gives a framebuffer change its GPU textures and draws a decoded change into a render target.
 * useFramebufferChange() takes a change from the pool and fills in its images once: a pixel
 * texture, a mask texture, and one descriptor set each for writing and reading them. After a
 * decode has written them through the first set, RenderTarget::copyFromChanges() binds the second
 * and draws the pixels at the target's scale. The draw goes into the worker's command list, which
 * must be open for recording.
 */
#include "orva_framebuffer_changes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "orva_render_target.h"
#include "orva_render_worker.h"
#include "orva_shader_library.h"

namespace Orva {

void FramebufferChangeReadBindings::describe(kiln::RenderDescriptorSetBuilder& builder) {
    builder.begin();
    for (uint32_t binding : {Color, Depth, Boolean}) builder.addTexture(binding);
    builder.end();
}

void FramebufferChangeWriteBindings::describe(kiln::RenderDescriptorSetBuilder& builder) {
    builder.begin();
    for (uint32_t binding : {Color, Depth, Boolean}) builder.addReadWriteTexture(binding);
    builder.end();
}

// Depth stays 32-bit float whatever usesHDR says; only colour follows it.
kiln::RenderFormat framebufferChangeFormat(FramebufferChange::Type type, bool usesHDR) {
    if (type == FramebufferChange::Type::Depth) return kiln::RenderFormat::R32_FLOAT;
    return usesHDR ? kiln::RenderFormat::R16G16B16A16_UNORM : kiln::RenderFormat::R8G8B8A8_UNORM;
}

FramebufferChange& useFramebufferChange(FramebufferChangePool& pool, RenderWorker* worker, FramebufferChange::Type type,
                                        uint32_t width, uint32_t height, bool usesHDR) {
    bool created = false;
    FramebufferChange& change = pool.take(type, width, height, created);
    // A recycled change keeps its images, with whatever pixels the last use left in them. One
    // without images is given them even if the pool did not just create it.
    if (!created && change.images != nullptr) return change;

    auto images = std::make_shared<FramebufferChangeImages>();
    kiln::RenderDevice* device = worker->device;
    const uint32_t flags = kiln::RenderTextureFlag::STORAGE;
    // A pool change may be 0 by 0 (nothing to decode); its textures still
    // exist so that the descriptor sets are complete.
    const uint32_t textureWidth = std::max(change.width, 1u), textureHeight = std::max(change.height, 1u);
    // The size is the change's own, not the requested one. Both textures need storage use because
    // the decode writes them.
    images->pixelTexture = device->createTexture(kiln::RenderTextureDesc::Texture2D(
        textureWidth, textureHeight, 1, framebufferChangeFormat(type, usesHDR), flags));
    images->pixelTexture->setName("Framebuffer Change Pixels #" + std::to_string(change.id));
    images->booleanTexture = device->createTexture(
        kiln::RenderTextureDesc::Texture2D(textureWidth, textureHeight, 1, kiln::RenderFormat::R8_UINT, flags));
    images->booleanTexture->setName("Framebuffer Change Mask #" + std::to_string(change.id));

    using Read = FramebufferChangeReadBindings;
    using Write = FramebufferChangeWriteBindings;
    images->readDescriptorSet = std::make_unique<DescribedDescriptorSet<Read>>(device);
    images->writeDescriptorSet = std::make_unique<DescribedDescriptorSet<Write>>(device);
    constexpr auto read = kiln::RenderTextureLayout::SHADER_READ;
    constexpr auto general = kiln::RenderTextureLayout::GENERAL;
    images->readDescriptorSet->setTexture(Read::Color, images->pixelTexture.get(), read);
    images->readDescriptorSet->setTexture(Read::Depth, images->pixelTexture.get(), read);
    images->readDescriptorSet->setTexture(Read::Boolean, images->booleanTexture.get(), read);
    images->writeDescriptorSet->setTexture(Write::Color, images->pixelTexture.get(), general);
    images->writeDescriptorSet->setTexture(Write::Depth, images->pixelTexture.get(), general);
    images->writeDescriptorSet->setTexture(Write::Boolean, images->booleanTexture.get(), general);
    // Handed over last, so a change that has images has all of them.
    change.images = std::move(images);
    return change;
}

void RenderTarget::copyFromChanges(RenderWorker* worker, const FramebufferChange& change, uint32_t w, uint32_t h,
                                   uint32_t startRow, const ShaderLibrary* library) {
    using Layout = kiln::RenderTextureLayout;
    thread_local std::vector<kiln::RenderTextureBarrier> barriers;
    barriers.clear();
    const ShaderRecord* record = nullptr;
    if (type == Framebuffer::Type::Depth) {
        setupDepthFramebuffer(worker);
        record = &library->fbChangesDrawDepth;
        barriers.push_back({texture.get(), Layout::DEPTH_WRITE});
        barriers.push_back({dummyTexture.get(), Layout::COLOR_WRITE});
    } else {
        setupColorFramebuffer(worker);
        record = &library->fbChangesDrawColor;
        barriers.push_back({texture.get(), Layout::COLOR_WRITE});
    }
    // The target's framebuffer is set up by now even though nothing is drawn. The barriers
    // gathered so far are dropped by the next call's clear().
    if (change.images == nullptr) return;
    barriers.push_back({change.images->pixelTexture.get(), Layout::SHADER_READ});
    barriers.push_back({change.images->booleanTexture.get(), Layout::SHADER_READ});
    kiln::RenderCommandList* list = worker->commandList.get();
    list->barriers(kiln::RenderBarrierStage::GRAPHICS, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
    list->setFramebuffer(textureFramebuffer.get());

    // A widened target keeps the change at the vertical scale, centred.
    const float sx = resolutionScale.x, sy = resolutionScale.y;
    kiln::RenderViewport viewport;
    // With w = 320 and scales 4 by 3 the target is 1280 wide; the change is drawn 960 wide from x
    // = 640 - 480 = 160, which leaves equal borders. The other branch does the same vertically:
    // 240 rows at scales 2 by 3 become 480 high, starting 120 below the scaled startRow. Equal
    // scales leave no border.
    if (sx > sy) {
        viewport.x = (float(w) * sx) / 2.0f - (float(w) * sy) / 2.0f;
        viewport.y = float(startRow) * sy;
        viewport.width = float(w) * sy;
        viewport.height = float(h) * sy;
    } else {
        viewport.x = 0.0f;
        viewport.y = float(startRow) * sy + (float(h) * sy) / 2.0f - (float(h) * sx) / 2.0f;
        viewport.width = float(w) * sx;
        viewport.height = float(h) * sx;
    }
    list->setViewports(viewport);
    // Rounded outwards, so that a fractional viewport edge does not lose its partly covered
    // pixels.
    list->setScissors(kiln::RenderRect{int32_t(std::floor(viewport.x)), int32_t(std::floor(viewport.y)),
                                       int32_t(std::ceil(viewport.x + viewport.width)),
                                       int32_t(std::ceil(viewport.y + viewport.height))});
    list->setPipeline(record->pipeline.get());
    list->setGraphicsPipelineLayout(record->pipelineLayout.get());
    // The unscaled size of the change; the viewport alone does the scaling.
    const uint32_t resolution[2] = {w, h};
    list->setGraphicsPushConstants(0, resolution, 0, sizeof(resolution));
    list->setGraphicsDescriptorSet(change.images->readDescriptorSet->get(), 0);
    // No vertex buffer is bound, so the three vertices have to be derived from the vertex index.
    list->setVertexBuffers(0, nullptr, 0, nullptr);
    list->drawInstanced(3, 1, 0, 0);
    // Set only after a draw; the early return above leaves it as it was.
    resolvePending = true;
}

}  // namespace Orva
