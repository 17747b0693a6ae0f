// The frame-wide side of the framebuffer renderer: the texture snapshot,
// the GPU tiles, the descriptor sets every raster draw shares and the
// set-up pass recorded before the first framebuffer.
#include <algorithm>

#include "orva_framebuffer_operations.h"
#include "orva_framebuffer_renderer.h"
#include "orva_gpu_texture_cache.h"
#include "orva_render_worker.h"
#include "orva_rsp_processor.h"
#include "orva_shader_library.h"

namespace Orva {

namespace {

using kiln::RenderTextureBarrier;
using kiln::RenderTextureLayout;
namespace Stage = kiln::RenderBarrierStage;

// The texture a cache slot is drawn with: the raster programs decode TMEM
// themselves, so the raw image comes first; a replacement is already
// decoded.
const kiln::RenderTexture* slotTexture(const Texture* texture, bool replacement) {
    // The decoded image is only preferred for a replacement that has one; a replacement without it
    // falls through to the same choice as a plain texture. The result can be null when neither
    // image exists, so the caller tests it before writing a descriptor.
    if (replacement && texture->texture != nullptr) return texture->texture.get();
    return texture->tmem != nullptr ? texture->tmem.get() : texture->texture.get();
}

}  // namespace

void RSPVertexTestZBindings::describe(kiln::RenderDescriptorSetBuilder& builder) {
    builder.begin();
    builder.addStructuredBuffer(ScreenPos);
    builder.addStructuredBuffer(SrcFaceIndices);
    builder.addReadWriteStructuredBuffer(DstFaceIndices);
    builder.end();
}

// Takes one consistent copy of the cache's texture map under its mutex, so the rest of the frame
// reads these members without locking. It has to run before an index is handed out or a GPU tile
// is built, because it resets the free list and the slot count they work from. The texture
// pointers are copied, not the textures.
void FramebufferRenderer::updateTextureCache(GPUTextureCache* textureCache) {
    {
        std::lock_guard lock(textureCache->textureMapMutex);
        const TextureMap& map = textureCache->textureMap;
        textureVersions = map.versions;
        frameTextures = map.slotTextures;
        textureReplacements = map.textureReplacements;
        freeDestinationIndices = map.freeIndices;
        textureCount = uint32_t(frameTextures.size());
        cacheVersion = map.globalVersion;
        replacementsEnabled = map.replacementMapEnabled;
    }
    // The views and barriers of the previous snapshot name slots taken from its own free list, so
    // they go with it.
    dynamicTextureViews.clear();
    textureBarriers.clear();
}

// Hands out a slot of the texture array for an image the cache does not hold. Only the snapshot's
// free list is consumed, never the cache's own. With 10 slots and free indices {3, 7}, four calls
// give 7, 3, 10 and 11, and textureCount ends at 12, which later sizes the descriptor array.
uint32_t FramebufferRenderer::getDestinationIndex() {
    if (!freeDestinationIndices.empty()) {
        const uint32_t index = freeDestinationIndices.back();
        freeDestinationIndices.pop_back();
        return index;
    }
    return textureCount++;
}

// The view is written to the array later, by updateShaderDescriptorSet. Unlike the tile copy
// overload, this one queues no barrier for the image.
uint32_t FramebufferRenderer::getTextureIndex(const RenderTarget* renderTarget) {
    const uint32_t index = getDestinationIndex();
    dynamicTextureViews.push_back({renderTarget->getResolvedTexture(), index, renderTarget->getResolvedTextureView()});
    return index;
}

// Takes a new slot on every call, so two tiles that use the same copy get two indices. The barrier
// queued here is recorded at the end of recordSetup, before the first framebuffer can sample the
// copy.
uint32_t FramebufferRenderer::getTextureIndex(const FramebufferManager::TileCopy& tileCopy) {
    const uint32_t index = getDestinationIndex();
    kiln::RenderTexture* texture = tileCopy.images->texture.get();
    dynamicTextureViews.push_back({texture, index, nullptr});
    textureBarriers.push_back({texture, RenderTextureLayout::SHADER_READ});
    return index;
}

// Fills gpuTiles[i] from callTiles[i]; the arrays run in parallel, and an invalid call tile leaves
// its entry untouched. Call it after updateTextureCache, whose slots it uses, and before
// endFramebuffers, which writes the descriptors for the indices taken here.
void FramebufferRenderer::createGPUTiles(const DrawCallTile* callTiles, uint32_t count, interop::GPUTile* gpuTiles,
                                         FramebufferManager& framebufferManager, GPUTextureCache* textureCache,
                                         uint64_t frameNumber) {
    for (uint32_t i = 0; i < count; i++) {
        const DrawCallTile& callTile = callTiles[i];
        if (!callTile.valid) continue;
        interop::GPUTile& gpuTile = gpuTiles[i];
        if (!callTile.tileCopyUsed) {
            uint32_t index = 0;
            hlslpp::float2 scale(1.0f, 1.0f);
            hlslpp::float3 dimensions(0.0f, 0.0f, 0.0f);
            bool replaced = false, mipmaps = false, shifted = false;
            if (textureCache == nullptr || !textureCache->useTexture(callTile.tmemHashOrId, frameNumber, index, scale,
                                                                     dimensions, replaced, mipmaps, shifted)) {
                // A failed lookup may have written some of the outputs, so they are all put back:
                // the tile then names slot 0 with zero dimensions and no flags from the lookup.
                index = 0;
                scale = hlslpp::float2(1.0f, 1.0f);
                dimensions = hlslpp::float3(0.0f, 0.0f, 0.0f);
                replaced = mipmaps = shifted = false;
            }
            gpuTile.ulScale = {float(scale.x), float(scale.y)};
            gpuTile.tcScale = gpuTile.ulScale;
            // A zero shift and an all-ones mask are the neutral values; only tile copies bring
            // their own.
            gpuTile.texelShift = {0.0f, 0.0f};
            gpuTile.texelMask = {UINT32_MAX, UINT32_MAX};
            gpuTile.textureIndex = index;
            gpuTile.textureDimensions = {float(dimensions.x), float(dimensions.y)};
            // A replacement is already decoded, so it must not also be marked as raw TMEM. A raw
            // tile with mipmaps and no replacement gets 0x08 | 0x10 = 0x18; replaced, the same
            // tile gets 0x02 | 0x10 = 0x12. The flags are overwritten whole here, whereas a tile
            // copy keeps the higher bits.
            gpuTile.flags = (replaced ? GPUTileFlag::Replaced : 0u) |
                            (!replaced && callTile.rawTMEM ? GPUTileFlag::RawTMEM : 0u) |
                            (mipmaps ? GPUTileFlag::Mipmaps : 0u) | (shifted ? GPUTileFlag::ShiftedByHalf : 0u);
            continue;
        }
        // A tile whose copy is gone keeps what it had.
        const auto& copies = framebufferManager.tileCopies();
        // For a tile that uses a copy, tmemHashOrId holds the copy's id rather than a texture
        // hash.
        const auto found = copies.find(callTile.tmemHashOrId);
        if (found == copies.end() || found->second.images == nullptr || found->second.images->texture == nullptr)
            continue;
        const FramebufferManager::TileCopy& copy = found->second;
        // Relates the copy's real size to the size the call tile expects: a copy 64 wide for a
        // tile of 32 gives 2.0. A zero expected size gives 1.0 instead of a division by zero.
        const float ratioX = callTile.tileCopyWidth > 0 ? float(copy.width) / float(callTile.tileCopyWidth) : 1.0f;
        const float ratioY = callTile.tileCopyHeight > 0 ? float(copy.height) / float(callTile.tileCopyHeight) : 1.0f;
        gpuTile.tcScale = {ratioX, ratioY};
        // The upper-left corner follows the ratio only on the axes the copy marks; on the others
        // it stays at 1 even when the texture coordinates are scaled.
        gpuTile.ulScale = {copy.ulScaleS ? ratioX : 1.0f, copy.ulScaleT ? ratioY : 1.0f};
        gpuTile.texelShift = {float(copy.texelShift[0]), float(copy.texelShift[1])};
        gpuTile.texelMask = {copy.texelMask[0], copy.texelMask[1]};
        gpuTile.textureIndex = getTextureIndex(copy);
        // These are the dimensions of the image that holds the copy, while the ratios above use
        // the copy's own width and height.
        gpuTile.textureDimensions = {float(copy.images->width), float(copy.images->height)};
        // The call tile carries no flags of its own: bits 1 and 2 mark the
        // copy, bit 0 is the inverted clear bit.
        gpuTile.flags = (gpuTile.flags & ~0x1Fu) | 0x7u;
    }
}

// Closes the frame's set-up once its texture indices have been taken. The tile upload is submitted
// before the views are updated because updateShaderDescriptorSet binds rdpTilesBuffer without a
// null test, so its device buffer must exist by then.
void FramebufferRenderer::endFramebuffers(RenderWorker* worker, const DrawBuffers* drawBuffers,
                                          const OutputBuffers* outputBuffers, bool flag) {
    // The RDP tiles go up with the renderer's own uploads; an empty frame
    // still binds one tile.
    static const interop::RDPTile kEmptyTile = {};
    // The interpolated tiles are taken only when there is one for each original tile, since draws
    // index both lists with the same numbers.
    const std::vector<interop::RDPTile>* tiles = frameWorkload != nullptr ? &frameWorkload->drawData.rdpTiles : nullptr;
    // A frame drawn between two game frames takes the tiles blended for it.
    if (tiles != nullptr && !tiles->empty() && frameWorkload->drawData.interpolatedRdpTiles.size() == tiles->size())
        tiles = &frameWorkload->drawData.interpolatedRdpTiles;
    BufferUploader::Upload upload;
    // The upload keeps a pointer, and its copy may still be running after this method returns. The
    // fallback tile is therefore static, and the workload's tiles must stay in place until
    // waitForUploaders.
    upload.data = tiles != nullptr && !tiles->empty() ? static_cast<const void*>(tiles->data()) : &kEmptyTile;
    upload.first = 0;
    // The range is half-open, so 0 to 1 sends the single empty tile.
    upload.last = tiles != nullptr && !tiles->empty() ? tiles->size() : 1;
    upload.stride = sizeof(interop::RDPTile);
    upload.bufferFlags = kiln::RenderBufferFlag::STORAGE;
    upload.target = &rdpTilesBuffer;
    bufferUploader->submit(worker, {upload});
    updateShaderViews(worker, drawBuffers, outputBuffers, flag);
}

void FramebufferRenderer::updateShaderViews(RenderWorker* worker, const DrawBuffers* drawBuffers,
                                            const OutputBuffers* outputBuffers, bool flag) {
    updateShaderDescriptorSet(worker, drawBuffers, outputBuffers, flag);
    updateRSPVertexTestZSet(worker, drawBuffers, outputBuffers);
}

// Brings the shared descriptor sets and the input assembly views up to date. Cache textures are
// rewritten only where a slot's version has changed; dynamic views are rewritten each time.
void FramebufferRenderer::updateShaderDescriptorSet(RenderWorker* worker, const DrawBuffers* drawBuffers,
                                                    const OutputBuffers* outputBuffers, bool) {
    kiln::RenderDevice* device = worker->device;
    if (textureSet != nullptr && textureSetSize >= textureCount + 1) {
        if (replacementsEnabled != textureSetReplacementsEnabled) {
            // Switching replacements changes which image a slot shows, whatever its version says.
            // Forgetting the versions makes the loop below write the slots again.
            textureSetVersions.clear();
            textureSetCacheVersion = 0;
            textureSetReplacementsEnabled = replacementsEnabled;
        }
    } else {
        // Half as much again is allocated so that small growth does not rebuild the set. With 100
        // textures the size is 3 * 101 / 2 = 151, below the cap, which serves up to 150 textures.
        textureSetSize = std::min(3 * (textureCount + 1) / 2, RasterTextureArraySize);
        textureSet = std::make_unique<RasterTextureArraySet>(device, textureSetSize);
        // A new set has no descriptors yet, so nothing remembered about the old one may suppress a
        // write.
        textureSetVersions.clear();
        textureSetCacheVersion = 0;
        textureSetReplacementsEnabled = replacementsEnabled;
    }

    const auto structured = [&](uint32_t binding, DrawBuffer buffer, uint32_t stride) {
        const BufferPair& pair = (*drawBuffers)[buffer];
        // A missing buffer leaves its binding as it was.
        if (pair.deviceBuffer == nullptr) return;
        const kiln::RenderBufferStructuredView view{stride, 0};
        commonSet->setBuffer(binding, pair.deviceBuffer.get(), pair.allocatedSize, &view);
    };
    structured(1, DrawBuffer::RDPParams, sizeof(interop::RDPParams));
    structured(2, DrawBuffer::RenderParams, sizeof(interop::RenderParams));
    {
        const kiln::RenderBufferStructuredView view{sizeof(interop::RDPTile), 0};
        commonSet->setBuffer(3, rdpTilesBuffer.deviceBuffer.get(), rdpTilesBuffer.allocatedSize, &view);
    }
    structured(4, DrawBuffer::GPUTiles, sizeof(interop::GPUTile));

    // Slots added since the last frame start at version 0, meaning not written from the cache. The
    // count includes slots appended for dynamic views, which lie past the end of textureVersions.
    textureSetVersions.resize(textureCount, 0);
    if (cacheVersion != textureSetCacheVersion) {
        for (size_t i = 0; i < textureVersions.size() && i < textureSetVersions.size(); i++) {
            if (textureVersions[i] == textureSetVersions[i]) continue;
            // The version is noted before the null tests, so an empty slot is not looked at again
            // until its version changes.
            textureSetVersions[i] = textureVersions[i];
            const Texture* texture = frameTextures[i];
            if (texture == nullptr) continue;
            const Texture* replacement =
                replacementsEnabled && i < textureReplacements.size() ? textureReplacements[i] : nullptr;
            const kiln::RenderTexture* gpuTexture =
                replacement != nullptr ? slotTexture(replacement, true) : slotTexture(texture, false);
            if (gpuTexture != nullptr)
                textureSet->setTexture(0, gpuTexture, RenderTextureLayout::SHADER_READ, nullptr, uint32_t(i));
        }
        textureSetCacheVersion = cacheVersion;
    }
    // Written after the cache's textures and without a version test, since the image behind a
    // dynamic index can differ from one snapshot to the next.
    for (const DynamicTextureView& dynamic : dynamicTextureViews) {
        textureSet->setTexture(0, dynamic.texture, RenderTextureLayout::SHADER_READ, dynamic.view, dynamic.index);
        // The slot no longer shows the cache's texture. Version 0 makes a later cache texture with
        // another version count as changed.
        if (dynamic.index < textureSetVersions.size()) textureSetVersions[dynamic.index] = 0;
    }

    // Input assembly: the vertex pass's outputs for projection draws, the
    // draw data's own RDP vertices for rectangles and triangles.
    const auto vertexView = [](const kiln::RenderBuffer* buffer, uint64_t size) {
        return kiln::RenderVertexBufferView{kiln::RenderBufferReference(buffer), uint32_t(size)};
    };
    const OutputBuffer outputs[3] = {OutputBuffer::ScreenPositions, OutputBuffer::ScreenTexcoords,
                                     OutputBuffer::ScreenColors};
    const DrawBuffer rdp[3] = {DrawBuffer::RDPPositions, DrawBuffer::RDPTexcoords, DrawBuffer::RDPColors};
    // The two lists share one order, so vertex slots 0, 1 and 2 are positions, texture coordinates
    // and colours for both kinds of draw.
    for (uint32_t i = 0; i < 3; i++) {
        const ComputedBuffer& output = (*outputBuffers)[outputs[i]];
        projectionVertexViews[i] = vertexView(output.buffer.get(), output.allocatedSize);
        const BufferPair& pair = (*drawBuffers)[rdp[i]];
        rdpVertexViews[i] = vertexView(pair.deviceBuffer.get(), pair.allocatedSize);
    }
    const BufferPair& faces = (*drawBuffers)[DrawBuffer::FaceIndices];
    faceIndexView = {kiln::RenderBufferReference(faces.deviceBuffer.get()), uint32_t(faces.allocatedSize),
                     kiln::RenderFormat::R32_UINT};
    // The vertex-test-Z pass writes this buffer as DstFaceIndices and the group's draws then read
    // it as indices, so it is kept both as a view and as a plain buffer.
    const ComputedBuffer& testZ = (*outputBuffers)[OutputBuffer::TestZIndices];
    vertexTestZIndexView = {kiln::RenderBufferReference(testZ.buffer.get()), uint32_t(testZ.allocatedSize),
                            kiln::RenderFormat::R32_UINT};
    vertexTestZOutput = testZ.buffer.get();
}

void FramebufferRenderer::updateRSPVertexTestZSet(RenderWorker* worker, const DrawBuffers* drawBuffers,
                                                  const OutputBuffers* outputBuffers) {
    const ComputedBuffer& positions = (*outputBuffers)[OutputBuffer::ScreenPositions];
    const BufferPair& faces = (*drawBuffers)[DrawBuffer::FaceIndices];
    const ComputedBuffer& testZ = (*outputBuffers)[OutputBuffer::TestZIndices];
    // Only a frame with depth-tested vertices has all three.
    if (positions.buffer == nullptr || faces.deviceBuffer == nullptr || testZ.buffer == nullptr) return;
    // The set is created on first need and kept. Its buffers are bound again each time, because
    // they may have been reallocated since.
    if (vertexTestZSet == nullptr) vertexTestZSet = std::make_unique<RSPVertexTestZDescriptorSet>(worker->device);
    const kiln::RenderBufferStructuredView positionView{16, 0};
    const kiln::RenderBufferStructuredView indexView{4, 0};
    vertexTestZSet->setBuffer(RSPVertexTestZBindings::ScreenPos, positions.buffer.get(), positions.allocatedSize,
                              &positionView);
    vertexTestZSet->setBuffer(RSPVertexTestZBindings::SrcFaceIndices, faces.deviceBuffer.get(), faces.allocatedSize,
                              &indexView);
    vertexTestZSet->setBuffer(RSPVertexTestZBindings::DstFaceIndices, testZ.buffer.get(), testZ.allocatedSize,
                              &indexView);
}

// Records what must precede the first framebuffer. The draw data is copied and its closing
// barriers recorded before the RSP and vertex passes, which read it; each upload phase runs over
// the uploaders before the next phase begins.
void FramebufferRenderer::recordSetup(RenderWorker* worker, std::vector<BufferUploader*> uploaders,
                                      RSPProcessor* rspProcessor, VertexProcessor* vertexProcessor,
                                      const OutputBuffers* outputBuffers, bool) {
    kiln::RenderCommandList* list = worker->commandList.get();
    // The flag keeps later calls from recording this transition again.
    if (!dummyColorTargetTransitioned) {
        const RenderTextureBarrier barrier{dummyColorTarget.get(), RenderTextureLayout::SHADER_READ};
        list->barriers(Stage::GRAPHICS_AND_COMPUTE, nullptr, 0, &barrier, 1);
        dummyColorTargetTransitioned = true;
    }
    if (!dummyDepthTargetTransitioned) {
        const RenderTextureBarrier barrier{dummyDepthTarget.get(), RenderTextureLayout::DEPTH_READ};
        list->barriers(Stage::GRAPHICS_AND_COMPUTE, nullptr, 0, &barrier, 1);
        dummyDepthTargetTransitioned = true;
    }
    for (BufferUploader* uploader : uploaders) uploader->commandListBeforeBarriers(worker);
    bufferUploader->commandListBeforeBarriers(worker);
    for (BufferUploader* uploader : uploaders) uploader->commandListCopyResources(worker);
    bufferUploader->commandListCopyResources(worker);
    for (BufferUploader* uploader : uploaders) uploader->commandListAfterBarriers(worker);
    // A null processor skips its pass, as when an earlier batch of the same workload has already
    // recorded it.
    if (rspProcessor != nullptr) rspProcessor->recordCommandList(worker, shaderLibrary, outputBuffers);
    if (vertexProcessor != nullptr) vertexProcessor->recordCommandList(worker, shaderLibrary, outputBuffers);
    bufferUploader->commandListAfterBarriers(worker);
    // Kept for waitForUploaders; the pointers are not owned, and the parameter is empty from here
    // on.
    setupUploaders = std::move(uploaders);
    if (!textureBarriers.empty())
        list->barriers(Stage::GRAPHICS_AND_COMPUTE, nullptr, 0, textureBarriers.data(),
                       uint32_t(textureBarriers.size()));
}

// Waits for the CPU copies of the uploaders given to the latest recordSetup and of the renderer's
// own. Call it before the recorded list is run.
void FramebufferRenderer::waitForUploaders() {
    bufferUploader->wait();
    for (BufferUploader* uploader : setupUploaders) uploader->wait();
}

}  // namespace Orva
