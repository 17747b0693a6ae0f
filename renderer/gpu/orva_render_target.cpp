/*
 * Keeps the GPU images behind one colour or depth target and records the commands that clear,
 * resolve, shrink and copy them. An image has to be created first, through the setup methods or a
 * resize; framebuffers, descriptor sets, the dummy and the downsampled image are then built on
 * first use and live until the image is replaced. Clears and copies into a target mark it as
 * pending, and the resolve uses that mark to skip work when nothing changed. Work goes into the
 * worker's command list and is not submitted here, so the order of calls is the order on the GPU.
 * The size helpers at the end are plain arithmetic.
 */
#include "orva_render_target.h"

#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "orva_render_worker.h"
#include "orva_shader_library.h"

namespace Orva {
namespace {

using Layout = kiln::RenderTextureLayout;

// Barrier lists are gathered per call but kept per thread, so that no
// recording allocates once they have grown.
std::vector<kiln::RenderTextureBarrier>& barrierScratch() {
    // One vector per thread, emptied at each call: a second call on the same thread wipes a list
    // still being gathered. Callers therefore record their barriers before they call another
    // method that gathers its own.
    thread_local std::vector<kiln::RenderTextureBarrier> barriers;
    barriers.clear();
    return barriers;
}

void recordBarriers(kiln::RenderCommandList* list, uint32_t stages,
                    const std::vector<kiln::RenderTextureBarrier>& barriers) {
    list->barriers(stages, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
}

uint32_t clampDimension(float value) {
    // Rounds to the nearest whole pixel and keeps at least 1, so a tiny scale cannot ask for an
    // empty texture: 0.4 rounds to 0 and becomes 1, 853.6 becomes 854.
    return uint32_t(std::clamp<long>(std::lround(value), 1, long(RenderTarget::MaxDimension)));
}

std::unique_ptr<kiln::RenderFramebuffer> createFramebuffer(kiln::RenderDevice* device, const kiln::RenderTexture* color,
                                                           const kiln::RenderTexture* depth) {
    // The description holds a pointer to this local array, so it must not be used after this
    // function returns.
    const kiln::RenderTexture* attachments[] = {color};
    kiln::RenderFramebufferDesc desc;
    desc.colorAttachments = color != nullptr ? attachments : nullptr;
    desc.colorAttachmentsCount = color != nullptr ? 1 : 0;
    desc.depthAttachment = depth;
    return device->createFramebuffer(desc);
}

// Draws the library's full-screen triangle over the rectangle.
void drawFullScreen(kiln::RenderCommandList* list, float x, float y, float width, float height) {
    list->setViewports(kiln::RenderViewport{x, y, width, height, 0.0f, 1.0f});
    // Rounded outwards so that partly covered pixels stay inside the scissor: x 0.5 with width 10
    // gives 0 to 11.
    list->setScissors(kiln::RenderRect{int32_t(std::floor(x)), int32_t(std::floor(y)), int32_t(std::ceil(x + width)),
                                       int32_t(std::ceil(y + height))});
    // The three vertices have no buffer behind them; the vertex shader has to make its positions
    // without vertex input.
    list->setVertexBuffers(0, nullptr, 0, nullptr);
    list->drawInstanced(3, 1, 0, 0);
}

// The constant structs are pushed as raw bytes with their sizeof, so field order and types have to
// agree with the shaders that read them.
struct TextureCopyCB {
    float uvScroll[2];
    float uvScale[2];
};

struct BoxFilterCB {
    uint32_t Resolution[2];
    uint32_t ResolutionScale[2];
    uint32_t Misalignment[2];
};

struct RenderTargetCopyCB {
    // A 32-bit integer rather than a bool, so that the pushed block is four bytes with a defined
    // value.
    uint32_t usesHDR;
};

// Input texture at binding 1, storage output at binding 2.
struct BoxFilterDescriptorSet : kiln::RenderDescriptorSetBase {
    explicit BoxFilterDescriptorSet(kiln::RenderDevice* device) {
        builder.begin();
        builder.addTexture(1);
        builder.addReadWriteTexture(2);
        builder.end();
        create(device);
    }
};

}  // namespace

// Hashes the raw bytes of the key, so any padding would count too: keys with equal fields hash
// alike only if all their bytes are equal.
uint64_t RenderTargetKey::hash() const { return XXH3_64bits(this, sizeof(*this)); }

// One sampled texture at binding 1, the layout shared by the raster resolve and the copies between
// colour and depth. The setTexture calls have to use the same binding number.
TextureCopyDescriptorSet::TextureCopyDescriptorSet(kiln::RenderDevice* device) {
    builder.begin();
    builder.addTexture(1);
    builder.end();
    create(device);
}

// Creates nothing on the GPU. The type given here decides later whether a resize makes a colour or
// a depth image and which way a copy converts, so the first setup call has to agree with it.
RenderTarget::RenderTarget(uint32_t address, Framebuffer::Type type, const kiln::RenderMultisampling& multisampling,
                           bool usesHDR)
    : multisampling(multisampling), address(address), type(type), usesHDR(usesHDR) {}

// Released explicitly because members would otherwise be destroyed in reverse order of
// declaration, whatever refers to what.
RenderTarget::~RenderTarget() { releaseTextures(); }

// Leaves every pointer null, which is what the build-on-first-use checks elsewhere test. An object
// left out here would survive a new image and go on referring to the old one.
void RenderTarget::releaseTextures() {
    // Sets and framebuffers refer to the images: they go first.
    copyDescriptorSet.reset();
    tileCopyDescriptorSet.reset();
    resolveDescriptorSet.reset();
    downsampleDescriptorSet.reset();
    nativeCopyDescriptorSet.reset();
    textureFramebuffer.reset();
    resolveFramebuffer.reset();
    textureView.reset();
    resolveTextureView.reset();
    texture.reset();
    resolveTexture.reset();
    downsampledTexture.reset();
    dummyTexture.reset();
}

// Replaces the image without carrying over its contents; a caller that needs them has to draw or
// copy them again.
void RenderTarget::createTexture(RenderWorker* worker, uint32_t w, uint32_t h, bool depth) {
    releaseTextures();
    width = w;
    height = h;
    // Zero matches no multiplier in downsampleTarget, which uses at least 1, so the next
    // downsample builds its image for the new size.
    downsampledMultiplier = 0;
    format = depth ? depthBufferFormat() : colorBufferFormat(usesHDR);
    // The same values that clearDepthTarget and clearColorTarget clear with; change them together.
    // The description takes the address of this local, so it has to outlive the createTexture
    // calls below.
    const kiln::RenderClearValue clear = depth ? kiln::RenderClearValue::Depth(1.0f, 0, format)
                                               : kiln::RenderClearValue::Color({0.0f, 0.0f, 0.0f, 1.0f}, format);
    const kiln::RenderTextureDesc desc =
        depth ? kiln::RenderTextureDesc::DepthTarget(w, h, format, multisampling, &clear)
              : kiln::RenderTextureDesc::ColorTarget(w, h, format, multisampling, &clear);
    texture = worker->device->createTexture(desc);
    textureView = texture->createTextureView(kiln::RenderTextureViewDesc::Texture2D(format));
    texture->setName((depth ? "Render Target Depth #" : "Render Target Color #") + std::to_string(address));
    // Goes up with each new image, so a differing number shows that the texture object was
    // replaced even if the size is the same.
    textureRevision++;
    // Depth targets and single-sample colour targets get no resolve texture, and resolveTarget
    // takes its absence as nothing to do.
    if (!depth && multisampling.sampleCount > 1) {
        kiln::RenderTextureDesc resolveDesc = kiln::RenderTextureDesc::ColorTarget(w, h, format, {}, &clear);
        resolveTexture = worker->device->createTexture(resolveDesc);
        resolveTextureView = resolveTexture->createTextureView(kiln::RenderTextureViewDesc::Texture2D(format));
        resolveTexture->setName("Render Target Color Resolved #" + std::to_string(address));
    }
}

void RenderTarget::setupColor(RenderWorker* worker, uint32_t w, uint32_t h) { createTexture(worker, w, h, false); }

void RenderTarget::setupDepth(RenderWorker* worker, uint32_t w, uint32_t h) { createTexture(worker, w, h, true); }

// Grows each axis on its own and never shrinks: a 320x240 target asked for 256x480 becomes
// 320x480. True means that the images were replaced and their contents are gone; false means that
// nothing was touched.
bool RenderTarget::resize(RenderWorker* worker, uint32_t w, uint32_t h) {
    if (w <= width && h <= height) return false;
    const uint32_t newWidth = std::max(w, width), newHeight = std::max(h, height);
    if (type == Framebuffer::Type::Depth)
        setupDepth(worker, newWidth, newHeight);
    else
        setupColor(worker, newWidth, newHeight);
    return true;
}

// A colour image to accompany the depth image in its framebuffer. It takes the target's size and
// multisampling because attachments used together have to match.
void RenderTarget::setupDummy(RenderWorker* worker) {
    if (dummyTexture != nullptr) return;
    dummyTexture = worker->device->createTexture(
        kiln::RenderTextureDesc::ColorTarget(width, height, colorBufferFormat(usesHDR), multisampling));
    dummyTexture->setName("Render Target Dummy");
}

void RenderTarget::setupColorFramebuffer(RenderWorker* worker) {
    if (textureFramebuffer == nullptr) textureFramebuffer = createFramebuffer(worker->device, texture.get(), nullptr);
}

void RenderTarget::setupResolveFramebuffer(RenderWorker* worker) {
    if (resolveFramebuffer == nullptr)
        resolveFramebuffer = createFramebuffer(worker->device, resolveTexture.get(), nullptr);
}

// The dummy comes first, as the framebuffer is built from it. Colour and depth share the
// textureFramebuffer field, and whichever setup runs first after a new image fills it.
void RenderTarget::setupDepthFramebuffer(RenderWorker* worker) {
    setupDummy(worker);
    if (textureFramebuffer == nullptr)
        textureFramebuffer = createFramebuffer(worker->device, dummyTexture.get(), texture.get());
}

void RenderTarget::clearColorTarget(RenderWorker* worker) {
    setupColorFramebuffer(worker);
    kiln::RenderCommandList* list = worker->commandList.get();
    list->barriers(kiln::RenderBarrierStage::GRAPHICS, kiln::RenderTextureBarrier{texture.get(), Layout::COLOR_WRITE});
    list->setFramebuffer(textureFramebuffer.get());
    list->clearColor(0, kiln::RenderColor{0.0f, 0.0f, 0.0f, 1.0f});
    // The clear reached the multisampled image alone; without this mark resolveTarget would return
    // early and readers of the resolved image would see the old picture.
    resolvePending = true;
}

void RenderTarget::clearDepthTarget(RenderWorker* worker) {
    setupDepthFramebuffer(worker);
    kiln::RenderCommandList* list = worker->commandList.get();
    // Gathered after the framebuffer setup, which creates the dummy texture named in the second
    // barrier.
    auto& barriers = barrierScratch();
    barriers.push_back({texture.get(), Layout::DEPTH_WRITE});
    barriers.push_back({dummyTexture.get(), Layout::COLOR_WRITE});
    recordBarriers(list, kiln::RenderBarrierStage::GRAPHICS, barriers);
    list->setFramebuffer(textureFramebuffer.get());
    list->clearDepthStencil(true, false, 1.0f, 0);
    resolvePending = true;
}

void RenderTarget::resolveTarget(RenderWorker* worker, const ShaderLibrary* library) {
    // Calling this repeatedly is cheap: the mark is dropped after a resolve, so a second call
    // records nothing until another clear or copy sets it, or code elsewhere does.
    if (!resolvePending || resolveTexture == nullptr) return;
    kiln::RenderCommandList* list = worker->commandList.get();
    auto& barriers = barrierScratch();
    if (library->usesHardwareResolve) {
        barriers.push_back({texture.get(), Layout::RESOLVE_SOURCE});
        barriers.push_back({resolveTexture.get(), Layout::RESOLVE_DEST});
        recordBarriers(list, kiln::RenderBarrierStage::COPY, barriers);
        list->resolveTexture(resolveTexture.get(), texture.get());
    } else {
        barriers.push_back({texture.get(), Layout::SHADER_READ});
        barriers.push_back({resolveTexture.get(), Layout::COLOR_WRITE});
        recordBarriers(list, kiln::RenderBarrierStage::GRAPHICS, barriers);
        // Kept on the target that is read, so resolveFromTarget can reuse it when this target is
        // its source. It stays valid until releaseTextures drops it together with the texture.
        if (resolveDescriptorSet == nullptr) {
            resolveDescriptorSet = std::make_unique<TextureCopyDescriptorSet>(worker->device);
            resolveDescriptorSet->setTexture(1, texture.get(), Layout::SHADER_READ, textureView.get());
        }
        recordRasterResolve(worker, resolveDescriptorSet->get(), 0, 0, width, height, library);
    }
    resolvePending = false;
}

void RenderTarget::resolveFromTarget(RenderWorker* worker, RenderTarget* source, const ShaderLibrary* library) {
    // The area both targets have, from the top left corner: 640x480 into 512x600 resolves 512x480,
    // and the rest of the destination is left alone.
    const uint32_t regionWidth = std::min(source->width, width), regionHeight = std::min(source->height, height);
    kiln::RenderCommandList* list = worker->commandList.get();
    auto& barriers = barrierScratch();
    // Resolving a part needs the resolveRegion capability besides the library's choice;
    // resolveTarget covers the whole image and asks for the library's choice alone.
    if (library->usesHardwareResolve && worker->device->getCapabilities().resolveRegion) {
        barriers.push_back({source->texture.get(), Layout::RESOLVE_SOURCE});
        barriers.push_back({texture.get(), Layout::RESOLVE_DEST});
        recordBarriers(list, kiln::RenderBarrierStage::COPY, barriers);
        const kiln::RenderRect region{0, 0, int32_t(regionWidth), int32_t(regionHeight)};
        list->resolveTextureRegion(texture.get(), 0, 0, source->texture.get(), &region,
                                   kiln::RenderResolveMode::AVERAGE);
    } else {
        barriers.push_back({source->texture.get(), Layout::SHADER_READ});
        barriers.push_back({texture.get(), Layout::COLOR_WRITE});
        recordBarriers(list, kiln::RenderBarrierStage::GRAPHICS, barriers);
        if (source->resolveDescriptorSet == nullptr) {
            source->resolveDescriptorSet = std::make_unique<TextureCopyDescriptorSet>(worker->device);
            source->resolveDescriptorSet->setTexture(1, source->texture.get(), Layout::SHADER_READ,
                                                     source->textureView.get());
        }
        recordRasterResolve(worker, source->resolveDescriptorSet->get(), 0, 0, regionWidth, regionHeight, library);
    }
    // The pixels were laid out under the source's scale and alignment, so those go with them;
    // downsampleTarget reads the multiplier and invMisalignX from here.
    resolutionScale = source->resolutionScale;
    downsampleMultiplier = source->downsampleMultiplier;
    misalignX = source->misalignX;
    invMisalignX = source->invMisalignX;
}

// Records no barriers: the caller has to move the source to SHADER_READ and the image drawn into
// to COLOR_WRITE beforehand. The image drawn into is the resolve texture where there is one,
// otherwise the target's own texture.
void RenderTarget::recordRasterResolve(RenderWorker* worker, kiln::RenderDescriptorSet* descriptorSet, uint32_t x,
                                       uint32_t y, uint32_t w, uint32_t h, const ShaderLibrary* library) {
    kiln::RenderCommandList* list = worker->commandList.get();
    if (resolveTexture != nullptr) {
        setupResolveFramebuffer(worker);
        list->setFramebuffer(resolveFramebuffer.get());
    } else {
        setupColorFramebuffer(worker);
        list->setFramebuffer(textureFramebuffer.get());
    }
    list->setPipeline(library->textureResolve.pipeline.get());
    list->setGraphicsPipelineLayout(library->textureResolve.pipelineLayout.get());
    list->setGraphicsDescriptorSet(descriptorSet, 0);
    const TextureCopyCB constants{{float(x), float(y)}, {float(w), float(h)}};
    list->setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    drawFullScreen(list, float(x), float(y), float(w), float(h));
}

void RenderTarget::downsampleTarget(RenderWorker* worker, const ShaderLibrary* library) {
    // Comes before barrierScratch below, since a resolve gathers its barriers in the same list,
    // and before the filter, which would otherwise read an outdated resolved image.
    resolveTarget(worker, library);
    // A multiplier of 0 would divide by zero: it filters nothing, as 1.
    const uint32_t m = std::max(downsampleMultiplier, 1u);
    if (m != downsampledMultiplier) {
        // The set points at the old image: it goes with it.
        downsampleDescriptorSet.reset();
        downsampledTexture.reset();
        downsampledMultiplier = 0;
    }
    // Whole division, with at least one pixel: width 1921 and multiplier 2 give 960, width 3 and
    // multiplier 4 give 1.
    const uint32_t dw = width < m ? 1 : width / m, dh = height < m ? 1 : height / m;
    if (downsampledTexture == nullptr) {
        downsampledTexture = worker->device->createTexture(kiln::RenderTextureDesc::Texture2D(
            dw, dh, 1, colorBufferFormat(usesHDR), kiln::RenderTextureFlag::STORAGE));
        downsampledTexture->setName("Render Target Downsampled");
        downsampledMultiplier = m;
    }
    kiln::RenderTexture* input = getResolvedTexture();
    if (downsampleDescriptorSet == nullptr) {
        downsampleDescriptorSet = std::make_unique<BoxFilterDescriptorSet>(worker->device);
        downsampleDescriptorSet->setTexture(1, input, Layout::SHADER_READ, getResolvedTextureView());
        downsampleDescriptorSet->setTexture(2, downsampledTexture.get(), Layout::GENERAL);
    }
    kiln::RenderCommandList* list = worker->commandList.get();
    auto& barriers = barrierScratch();
    barriers.push_back({input, Layout::SHADER_READ});
    barriers.push_back({downsampledTexture.get(), Layout::GENERAL});
    recordBarriers(list, kiln::RenderBarrierStage::COMPUTE, barriers);
    list->setPipeline(library->boxFilter.pipeline.get());
    list->setComputePipelineLayout(library->boxFilter.pipelineLayout.get());
    // The resolution is that of the input, not of the smaller output. Misalignment is corrected
    // horizontally; the vertical part is fixed at 0.
    const BoxFilterCB constants{{width, height}, {m, m}, {invMisalignX, 0}};
    list->setComputePushConstants(0, &constants, 0, sizeof(constants));
    list->setComputeDescriptorSet(downsampleDescriptorSet->get(), 0);
    // One group for every 8 output pixels along an axis, rounded up so that the edge is covered:
    // 961 pixels take 121 groups, where plain division would give 120.
    list->dispatch((dw + 7) / 8, (dh + 7) / 8, 1);
}

// Converts between the two kinds of target. The shader is picked from this target's type alone, so
// the source must be of the other kind; its sample count selects the MS variant.
void RenderTarget::copyFromTarget(RenderWorker* worker, RenderTarget* source, uint32_t x, uint32_t y, uint32_t w,
                                  uint32_t h, const ShaderLibrary* library) {
    const bool sourceMultisampled = source->multisampling.sampleCount > 1;
    const ShaderRecord* record = nullptr;
    auto& barriers = barrierScratch();
    if (type == Framebuffer::Type::Depth) {
        setupDepthFramebuffer(worker);
        record = sourceMultisampled ? &library->rtCopyColorToDepthMS : &library->rtCopyColorToDepth;
        barriers.push_back({texture.get(), Layout::DEPTH_WRITE});
        barriers.push_back({dummyTexture.get(), Layout::COLOR_WRITE});
    } else {
        setupColorFramebuffer(worker);
        record = sourceMultisampled ? &library->rtCopyDepthToColorMS : &library->rtCopyDepthToColor;
        barriers.push_back({texture.get(), Layout::COLOR_WRITE});
    }
    // The source has to be a different target, or one texture would be asked for two layouts in
    // the same list.
    barriers.push_back({source->texture.get(), Layout::SHADER_READ});
    if (source->copyDescriptorSet == nullptr) {
        source->copyDescriptorSet = std::make_unique<TextureCopyDescriptorSet>(worker->device);
        source->copyDescriptorSet->setTexture(1, source->texture.get(), Layout::SHADER_READ, source->textureView.get());
    }
    kiln::RenderCommandList* list = worker->commandList.get();
    recordBarriers(list, kiln::RenderBarrierStage::GRAPHICS, barriers);
    list->setFramebuffer(textureFramebuffer.get());
    list->setPipeline(record->pipeline.get());
    list->setGraphicsPipelineLayout(record->pipelineLayout.get());
    list->setGraphicsDescriptorSet(source->copyDescriptorSet->get(), 0);
    // The flag comes from the destination; the source's own setting is not looked at.
    const RenderTargetCopyCB constants{usesHDR ? 1u : 0u};
    list->setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    drawFullScreen(list, float(x), float(y), float(w), float(h));
    resolvePending = true;
}

// The misalignment is what must be added to half the difference between the width at the
// horizontal scale and at the vertical scale to reach a multiple of k, the rounded vertical scale.
// Width 320 with scales 4 and 3 gives 1280 and 960, half the difference is 160, k is 3, and 160 %
// 3 leaves 1, so the misalignment is 2.
void RenderTarget::computeScaledSize(uint32_t width, uint32_t height, hlslpp::float2 scale, uint32_t& scaledWidth,
                                     uint32_t& scaledHeight, uint32_t& misalignment) {
    const float sx = scale.x, sy = scale.y;
    scaledWidth = clampDimension(float(width) * sx);
    scaledHeight = clampDimension(float(height) * sy);
    const uint32_t widthAtVerticalScale = clampDimension(float(width) * sy);
    const uint32_t halfDifference =
        (scaledWidth > widthAtVerticalScale ? scaledWidth - widthAtVerticalScale : widthAtVerticalScale - scaledWidth) /
        2;
    // At least 1, because k is a divisor below; a vertical scale under 0.5 would round to 0.
    const uint32_t k = uint32_t(std::max(1L, std::lround(sy)));
    // The outer remainder turns k into 0 when half the difference is already a multiple, so the
    // result stays below k.
    misalignment = (k - halfDifference % k) % k;
}

hlslpp::float2 RenderTarget::computeFixedResolutionScale(uint32_t width, hlslpp::float2 scale) {
    // No native width has no even mapping: the scale stays as it was.
    if (width == 0) return scale;
    // Rounds an odd scaled width up to the next even one and derives the scale from it: 320 at
    // 2.665 gives 853, then 854, and the scale becomes 2.66875. The vertical scale passes through
    // unchanged.
    const uint32_t w = (clampDimension(float(width) * float(scale.x)) + 1) & ~1u;
    return hlslpp::float2(float(w) / float(width), float(scale.y));
}

}  // namespace Orva
