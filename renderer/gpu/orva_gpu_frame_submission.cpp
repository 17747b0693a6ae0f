/*
 * Renders a workload's framebuffer pairs at native size and writes the results back to RDRAM. A
 * workload passes through uploadDrawData, beginRenderToRAM, renderPairsToRAM for each batch of
 * pairs, and endRenderToRAM, in that order. A batch first prepares its images and builds its
 * scenes, then records everything into one command list, and touches RDRAM only after that list's
 * scope has closed. Two flags link the calls: uploadsSubmitted makes the draw data go up once, and
 * firstBatch makes the vertex work be recorded with one batch only.
 */
#include "orva_gpu_frame_submission.h"

#include <unordered_set>

#include "orva_framebuffer_renderer.h"
#include "orva_gpu_texture_cache.h"
#include "orva_raster_shader.h"
#include "orva_raster_shader_cache.h"
#include "orva_render_target.h"
#include "orva_render_worker.h"
#include "orva_rsp_processor.h"
#include "orva_texture_cache.h"

namespace Orva {

namespace {

// Depth images are reloaded with this fixed format, where colour images use the one in the pair's
// colour image.
constexpr uint8_t kDepthFmt = 5;

}  // namespace

GPUFrameSubmission::~GPUFrameSubmission() {
    // The framebuffer objects name the targets: they go first.
    framebufferObjects.reset();
    framebufferRenderer.reset();
}

// The framebuffer manager is dereferenced here, so it must be set in the struct before
// construction.
GPUFrameSubmission::GPUFrameSubmission(const External& external)
    : ext(external), recorder(*external.framebufferManager) {
    renderTargetManager.setMultisampling(external.multisampling);
    renderTargetManager.setUsesHDR(external.usesHDR);
    // The two matrix arrays the calls index, sent whole by their ranges.
    transformUploads.resize(2);
    // Stride and flags stay the same for every workload; uploadDrawData fills in the data, range
    // and target.
    for (BufferUploader::Upload& upload : transformUploads) {
        upload.stride = sizeof(interop::float4x4);
        upload.bufferFlags = kiln::RenderBufferFlag::STORAGE;
    }
}

// Queues the draw data and the two matrix arrays; submitUploads records them later. The uploads
// point into the workload's vectors, which must not be resized or freed until submitUploads has
// waited for them. A workload without buffers is left alone.
void GPUFrameSubmission::uploadDrawData(Workload& workload) {
    WorkloadBuffers* buffers = ext.buffersOf ? ext.buffersOf(workload) : nullptr;
    if (buffers == nullptr) return;
    buffers->uploadDrawData(workload, ext.framebufferWorker, ext.drawDataUploader);
    buffers->updateOutputBuffers(workload, ext.framebufferWorker);
    // The entries line up with transformUploads by index, and hold the matrices by reference to
    // avoid a copy.
    const struct {
        const std::vector<interop::float4x4>& data;
        DrawRange range;
        DrawBuffer buffer;
    } transforms[] = {
        {workload.drawData.worldTransforms, DrawRange::WorldTransforms, DrawBuffer::WorldTransforms},
        {workload.drawData.viewProjTransforms, DrawRange::ViewProjTransforms, DrawBuffer::ViewProjTransforms},
    };
    for (size_t i = 0; i < transformUploads.size(); i++) {
        BufferUploader::Upload& upload = transformUploads[i];
        const DrawDataRange& range = workload.drawRanges[size_t(transforms[i].range)];
        upload.data = transforms[i].data.data();
        // The range is half-open: first 4 and last 10 send the six matrices 4 to 9.
        upload.first = range.first;
        upload.last = range.last;
        upload.target = &buffers->drawBuffers[transforms[i].buffer];
    }
    ext.transformUploader->submit(ext.framebufferWorker, transformUploads);
    uploadsSubmitted = false;
}

// Nothing to wait for here: each draw the framebuffer renderer records waits
// for its own ubershader pipeline, so a workload goes to the render thread
// at once and the first frames draw as soon as the states they use exist.
void GPUFrameSubmission::waitForUbershaders() {}

// Records the pending uploads and waits for them. The flag makes repeated calls harmless, so the
// paths that need the draw data in place simply call it.
void GPUFrameSubmission::submitUploads() {
    if (uploadsSubmitted) return;
    {
        // The list runs when this scope ends, which is why the two waits sit inside the block.
        RenderWorkerExecution execution(ext.framebufferWorker);
        for (BufferUploader* uploader : {ext.drawDataUploader, ext.transformUploader}) {
            uploader->commandListBeforeBarriers(ext.framebufferWorker);
        }
        for (BufferUploader* uploader : {ext.drawDataUploader, ext.transformUploader}) {
            uploader->commandListCopyResources(ext.framebufferWorker);
        }
        for (BufferUploader* uploader : {ext.drawDataUploader, ext.transformUploader}) {
            uploader->commandListAfterBarriers(ext.framebufferWorker);
        }
        // The list must not run before the copies into the upload buffers
        // are done.
        ext.drawDataUploader->wait();
        ext.transformUploader->wait();
    }
    if (ext.textureCache != nullptr) ext.textureCache->waitForGPUUploads();
    uploadsSubmitted = true;
}

void GPUFrameSubmission::beginRenderToRAM(Workload& workload) {
    waitForUbershaders();
    WorkloadBuffers* buffers = ext.buffersOf ? ext.buffersOf(workload) : nullptr;
    RenderWorker* worker = ext.framebufferWorker;
    if (buffers != nullptr && worker != nullptr && ext.shaderLibrary != nullptr) {
        // Created with the first workload that has what it needs, then kept for later ones. Until
        // then the pointer is null and renderPairsToRAM only submits uploads.
        if (framebufferRenderer == nullptr) {
            framebufferRenderer = std::make_unique<FramebufferRenderer>(
                worker, false, UserConfiguration::GraphicsAPI::Automatic, ext.shaderLibrary);
            rspProcessor = std::make_unique<RSPProcessor>(worker->device);
            framebufferObjects = std::make_unique<RenderFramebufferManager>(worker->device);
        }
        // The screen-space vertices of the whole frame, dispatched with the
        // first batch after the draw data's copies.
        buffers->resetRSPOutputBuffers();
        ProcessParams params;
        params.worker = worker;
        params.drawData = &workload.drawData;
        params.drawBuffers = &buffers->drawBuffers;
        params.outputBuffers = &buffers->outputBuffers;
        rspProcessor->process(params);
        // While this is set, renderPairsToRAM passes the RSP processor to recordSetup; it is
        // cleared after that batch, so the vertices are computed once for the workload.
        firstBatch = true;
    }
    // The draw data in place before any batch: the GPU tiles the batches
    // write go to a buffer the draw data's copies also fill.
    submitUploads();
    // Paired with the decrementLock in endRenderToRAM, so each begin needs its end.
    if (ext.textureCache != nullptr) ext.textureCache->incrementLock();
}

// Renders the pairs from first up to, but not including, end, which is cut to the workload's pair
// count. Without buffers, renderer or RDRAM nothing is drawn, but the uploads still go out.
void GPUFrameSubmission::renderPairsToRAM(Workload& workload, uint32_t first, uint32_t end) {
    WorkloadBuffers* buffers = ext.buffersOf ? ext.buffersOf(workload) : nullptr;
    RenderWorker* worker = ext.framebufferWorker;
    if (buffers == nullptr || framebufferRenderer == nullptr || ext.rdram == nullptr) {
        submitUploads();
        return;
    }
    FramebufferManager& manager = *ext.framebufferManager;
    const hlslpp::float2 scale(1.0f, 1.0f);
    end = std::min(end, workload.fbPairCount);

    // The pairs' images and targets, grown before anything is recorded.
    thread_local std::unordered_set<RenderTarget*> resizedTargets;
    resizedTargets.clear();
    batch.clear();
    for (uint32_t i = first; i < end; i++) {
        RenderToRAMPair images;
        if (!renderToRAM.prepare(worker, workload.fbPairs[i], manager, renderTargetManager, *framebufferObjects,
                                 images)) {
            continue;
        }
        // Pairs that cannot be prepared are skipped, so batch positions and pair numbers differ.
        // For pairs 2 to 4 with 3 skipped, batch[1] has pairIndex 4.
        images.pairIndex = i;
        batch.push_back(images);
        recorder.setupOperations(worker, workload.fbPairs[i].framebufferOperations, scale, renderTargetManager,
                                 resizedTargets);
    }
    // Framebuffer objects that name a resized target are dropped before the loop below asks for
    // them again.
    for (RenderTarget* target : resizedTargets) framebufferObjects->destroyAllWithRenderTarget(target);

    if (ext.textureCache != nullptr) ext.textureCache->waitForGPUUploads();
    changePool.reset();
    recorder.resetOperations();
    // Taken after the wait for texture uploads and before createGPUTiles, which draws its indices
    // from this snapshot.
    framebufferRenderer->updateTextureCache(ext.textureCache);
    framebufferRenderer->resetFramebuffers(worker, false, workload.ditherNoiseStrength,
                                           renderTargetManager.multisampling);
    const EmulatorConfiguration emulator =
        ext.emulatorConfig != nullptr ? *ext.emulatorConfig : EmulatorConfiguration();
    // Native pixels: both aspect ratios 1, no extended origins, no
    // misalignment.
    WorkloadConfiguration native;
    native.aspectRatioSource = 1.0f;
    native.aspectRatioTarget = 1.0f;
    native.extAspectPercentage = 0.0f;
    native.postBlendNoise = emulator.postBlendNoise;
    native.postBlendNoiseNegative = emulator.postBlendNoiseNegative;
    for (RenderToRAMPair& images : batch) {
        RenderFramebufferKey key;
        key.colorTargetKey = RenderTargetKey(images.color->addressStart, images.color->width, images.color->siz,
                                             Framebuffer::Type::Color);
        // A pair without a depth image still needs a depth key. Address 0 with the colour image's
        // width stands for the shared depth target.
        key.depthTargetKey = images.depth != nullptr
                                 ? RenderTargetKey(images.depth->addressStart, images.depth->width, images.depth->siz,
                                                   Framebuffer::Type::Depth)
                                 : RenderTargetKey(0, images.color->width, 2, Framebuffer::Type::Depth);
        images.storage = &framebufferObjects->get(key, images.colorTarget, images.depthTarget);
        // The image width is passed both as console width and as target width because the scale is
        // 1.
        framebufferRenderer->addFramebuffer(FramebufferRenderer::DrawParams::forPair(
            worker, images.storage, workload, images.pairIndex, images.color->width, images.color->width,
            images.color->height, scale, 0.0f, native, ext.rasterShaderCache));
    }

    std::vector<BufferUploader*> uploaders;
    DrawData& drawData = workload.drawData;
    if (!drawData.callTiles.empty() && ext.tileUploader != nullptr) {
        // The tiles are built again for each batch, since their texture indices belong to that
        // batch's snapshot. Resizing to the same count keeps the old entries, which is what a tile
        // whose copy is gone falls back on.
        drawData.gpuTiles.resize(drawData.callTiles.size());
        framebufferRenderer->createGPUTiles(drawData.callTiles.data(), uint32_t(drawData.callTiles.size()),
                                            drawData.gpuTiles.data(), manager, ext.textureCache, workload.id);
        BufferUploader::Upload upload;
        upload.data = drawData.gpuTiles.data();
        upload.first = 0;
        upload.last = drawData.gpuTiles.size();
        upload.stride = sizeof(interop::GPUTile);
        upload.bufferFlags = kiln::RenderBufferFlag::STORAGE;
        upload.target = &buffers->drawBuffers[DrawBuffer::GPUTiles];
        ext.tileUploader->submit(worker, {upload});
        uploaders.push_back(ext.tileUploader);
    }
    {
        RenderWorkerExecution execution(worker);
        framebufferRenderer->endFramebuffers(worker, &buffers->drawBuffers, &buffers->outputBuffers, false);
        framebufferRenderer->recordSetup(worker, uploaders, firstBatch ? rspProcessor.get() : nullptr, nullptr,
                                         &buffers->outputBuffers, false);
        // Scenes were added in batch order, so i names both the batch entry and its framebuffer.
        // Each pair is finished, conversion included, before the next begins, so a later pair can
        // use what an earlier one produced.
        for (uint32_t i = 0; i < batch.size(); i++) {
            RenderToRAMPair& images = batch[i];
            FramebufferPair& pair = workload.fbPairs[images.pairIndex];
            recorder.recordOperations(worker, changePool, workload.fbStorage, ext.shaderLibrary, ext.textureCache,
                                      pair.framebufferOperations, renderTargetManager, scale, images.pairIndex,
                                      workload.id);
            RenderToRAM::reload(worker, workload, images.pairIndex, *images.color, images.colorTarget,
                                Framebuffer::Type::Color, pair.colorImage.fmt, renderTargetManager, changePool,
                                ext.rdram, ext.rdramSize, ext.shaderLibrary);
            if (images.depth != nullptr) {
                RenderToRAM::reload(worker, workload, images.pairIndex, *images.depth, images.depthTarget,
                                    Framebuffer::Type::Depth, kDepthFmt, renderTargetManager, changePool, ext.rdram,
                                    ext.rdramSize, ext.shaderLibrary);
            } else {
                // The shared depth is nobody's image: each pair starts it clear.
                images.depthTarget->clearDepthTarget(worker);
            }
            framebufferRenderer->recordFramebuffer(worker, i);
            renderToRAM.convert(worker, pair, images, manager, ext.shaderLibrary);
        }
        // The copies into the upload buffers must be done before the list runs.
        framebufferRenderer->waitForUploaders();
    }
    // This stays outside the block above, because the list must have run before its results can be
    // read. Going in batch order lets the later pair win where two images overlap in RDRAM.
    for (RenderToRAMPair& images : batch) renderToRAM.writeBack(images, ext.rdram, ext.rdramSize);
    firstBatch = false;
}

void GPUFrameSubmission::endRenderToRAM(Workload&) {
    submitUploads();
    // A flag still set means no batch was rendered, so the frame count is not advanced.
    if (firstBatch || framebufferRenderer == nullptr) {
        firstBatch = false;
    } else {
        framebufferRenderer->advanceFrame(false);
    }
    if (ext.textureCache != nullptr) ext.textureCache->decrementLock();
}

// Wraps the one framebuffer in an array for the recorder and records the upload in a list of its
// own, which ends with this call.
void GPUFrameSubmission::uploadRAM(Framebuffer& framebuffer, FramebufferChangePool& pool,
                                   std::vector<FramebufferOperation>& operations) {
    Framebuffer* framebuffers[] = {&framebuffer};
    RenderWorkerExecution execution(ext.framebufferWorker);
    recorder.uploadRAM(ext.framebufferWorker, framebuffers, 1, pool, ext.rdram, false, operations, discards,
                       ext.shaderLibrary);
}

}  // namespace Orva

namespace Orva {

// Drops what was built for the old sample count, from user to used: framebuffer objects first,
// since they name the targets, then the targets and the shared depth target. Both pointers are
// null until the first beginRenderToRAM that can create them.
void GPUFrameSubmission::updateMultisampling(const kiln::RenderMultisampling& multisampling) {
    if (framebufferObjects != nullptr) framebufferObjects->destroyAll();
    if (framebufferRenderer != nullptr) framebufferRenderer->updateMultisampling();
    renderTargetManager.destroyAll();
    renderTargetManager.setMultisampling(multisampling);
    renderToRAM.releaseSharedDepthTarget();
}

}  // namespace Orva
