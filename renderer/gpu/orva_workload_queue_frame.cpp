/*
 * Draws one display frame of a game frame, from blended matrices to finished render targets, and
 * waits for the GPU. A first pass over the framebuffer pairs finds and sizes their targets, a
 * second looks up framebuffer objects and registers the draws, and a third records them all into
 * one command list; `PreparedPair` carries each pair through the three. The sizes must be settled
 * before the second pass, since a target made again invalidates the framebuffer objects built on
 * it. The `Framebuffer` records remember what was last written and how many rows were read, and
 * `reloadTarget` goes by them to choose between keeping, copying, clearing and reading pixels.
 */
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

#include "orva_gpu_texture_cache.h"
#include "orva_gpu_workload_queue.h"
#include "orva_native_target.h"
#include "orva_render_worker.h"
#include "orva_shader_library.h"
#include "orva_shared_queue_resources.h"

namespace Orva {

namespace {

// Rows from the top to the rounded-up bottom of a drawn rectangle, and the
// columns to its rounded-up right edge.
uint32_t rowsOf(const FixedRect& rect) {
    // Coordinates are in quarter pixels: an lry of 957 gives (957 + 3) >> 2 = 240 rows, 961 gives
    // 241. Widening to 64 bits keeps the + 3 from overflowing, and a negative bottom gives 0.
    return uint32_t(std::clamp((int64_t(rect.lry) + 3) >> 2, int64_t(0), int64_t(8192)));
}
uint32_t columnsOf(const FixedRect& rect) { return uint32_t(std::max((int64_t(rect.lrx) + 3) >> 2, int64_t(0))); }

// A rectangle under two rows is a span of one row: only its drawn columns
// count, so that a short write is not taken for the whole row.
uint32_t widthOf(const FixedRect& rect, uint32_t pairWidth) {
    // Rows are counted from the top of the image, not of the rectangle, so only a draw within the
    // image's first row is narrowed. In a 320 wide pair, an lrx of 256 with an lry of 4 gives 64
    // columns; with an lry of 8 it gives the full 320.
    return rowsOf(rect) < 2 ? std::min(columnsOf(rect), pairWidth) : pairWidth;
}

// The format number depth images are read and noted with, where colour images use the one of their
// pair.
constexpr uint8_t kDepthFmt = 5;

// What one drawn pair of the frame draws into.
struct PreparedPair {
    // Index into the workload's `fbPairs`. It differs from the place in the prepared list once an
    // empty pair has been skipped.
    uint32_t pairIndex = 0;
    Framebuffer* color = nullptr;
    // Null when the pair neither reads nor writes depth; `depthTarget` is set even then, to the
    // shared dummy.
    Framebuffer* depth = nullptr;
    RenderTarget* colorTarget = nullptr;
    RenderTarget* depthTarget = nullptr;
    RenderTargetKey colorKey;
    RenderTargetKey depthKey;
    // The pair's own scale, which `pairScale` may have made smaller than the configured one.
    hlslpp::float2 scale = hlslpp::float2(1.0f, 1.0f);
    // Size of the scaled image alone; the targets bound for it may be larger.
    uint32_t scaledWidth = 0;
    uint32_t scaledHeight = 0;
    // Filled in by the second pass, after stale framebuffer objects have been destroyed.
    RenderFramebufferStorage* storage = nullptr;
};

// Brings a target to the pair's scale and at least the given size; a
// target made again loses what was kept about its old images.
void scaleTarget(RenderWorker* worker, RenderTarget* target, hlslpp::float2 scale, uint32_t downsampleMultiplier,
                 uint32_t misalignment, uint32_t width, uint32_t height,
                 std::unordered_set<RenderTarget*>& resizedTargets) {
    // These are set whether or not the images are made again, so a target of unchanged size still
    // takes on the new scale.
    target->resolutionScale = scale;
    target->downsampleMultiplier = downsampleMultiplier;
    target->misalignX = misalignment;
    // True when the images were made again. The downsampled copy and any pending resolve belonged
    // to the old images, so both are dropped, and the caller learns of the target through the set.
    if (target->resize(worker, width, height)) {
        resizedTargets.insert(target);
        target->downsampledTexture.reset();
        target->downsampledMultiplier = 0;
        target->resolvePending = false;
    }
}

// How many of pair `pairIndex`'s calls the debugger lets through: the
// frame is drawn up to its call N in workload order (all with N at -1).
uint32_t debuggerCallLimit(const Workload& workload, uint32_t pairIndex) {
    const int32_t last = workload.debuggerRenderer.globalDrawCallIndex;
    // No limit: the largest count lets each call of the pair through.
    if (last < 0) return UINT32_MAX;
    uint64_t before = 0;
    for (uint32_t p = 0; p < pairIndex && p < workload.fbPairs.size(); p++) before += workload.fbPairs[p].gameCallCount;
    // Call N itself is drawn, hence the one added. With pairs of 10, 5 and 8 calls and N = 12, 13
    // are allowed: the first pair gets 13, more than it has, the second 13 - 10 = 3 and the third
    // 0.
    const uint64_t allowed = uint64_t(last) + 1;
    return allowed > before ? uint32_t(std::min<uint64_t>(allowed - before, UINT32_MAX)) : 0;
}

}  // namespace

// Runs on through to the end of the GPU's work, so on return the targets hold the frame and the
// command list is free again. The mode flags say which parts of the two game frames were matched
// and can be blended.
void GPUWorkloadQueue::threadRenderFrame(GameFrame& curFrame, const GameFrame& prevFrame,
                                         const WorkloadConfiguration& config, float curFrameWeight,
                                         float prevFrameWeight, float, const RenderTargetKey& earlyPresentKey,
                                         int32_t earlyPresentPairIndex, RenderTarget* interpolatedTarget,
                                         uint32_t interpolatedTargetIndex, bool matchedTransforms, bool,
                                         bool matchedTiles, bool matchedLookAts) {
    // Kept per thread so that their memory is reused from frame to frame. They hold raw pointers
    // of the last call, so they are cleared before anything else can happen.
    thread_local std::unordered_set<RenderTarget*> resizedTargets;
    thread_local std::vector<BufferUploader*> bufferUploaders;
    thread_local std::vector<PreparedPair> prepared;
    resizedTargets.clear();
    bufferUploaders.clear();
    prepared.clear();
    // Leaves before any lock, timer or override is taken, and makes the `front()` below valid.
    if (curFrame.workloads.empty()) return;

    SharedQueueResources& res = *ext.sharedResources;
    RenderWorker* worker = ext.workloadGraphicsWorker;
    // Held to the end of the function: the prepared pairs keep raw pointers to targets and
    // framebuffers that the shared managers own.
    std::unique_lock<std::mutex> targetsLock(res.targetsMutex);
    RenderTargetManager& targetManager = res.renderTargetManager;
    FramebufferManager& framebufferManager = res.framebufferManager;
    const uint32_t sampleCount = targetManager.multisampling.sampleCount;
    rendererCPUTimer.start();

    // The frame's matrices, tiles and look-ats at this display frame's place
    // between the previous game frame and the current one. Projections also
    // go through when only the aspect correction or the free camera needs
    // them.
    InterpolationParams interpolation;
    interpolation.worker = worker;
    interpolation.workloads = workloads.data();
    interpolation.workloadBuffers = workloadBuffers;
    interpolation.curFrame = &curFrame;
    interpolation.prevFrame = prevFrame.valid ? &prevFrame : nullptr;
    interpolation.weights[0] = curFrameWeight;
    interpolation.weights[1] = prevFrameWeight;
    interpolation.aspect = config.aspectRatioScale;
    // Kept in a variable because the same answer decides further down whether the projection
    // uploader is handed to the command list.
    const bool blendProjections = std::fabs(config.aspectRatioScale - 1.0f) > 0.000001f || prevFrame.valid ||
                                  curFrame.isDebuggerCameraEnabled(this);
    if (blendProjections) {
        projectionProcessor.process(interpolation);
        projectionProcessor.upload(interpolation);
    }
    if (prevFrame.valid) {
        transformProcessor.process(interpolation);
        transformProcessor.upload(interpolation);
    }
    if (matchedTiles) {
        tileProcessor.process(interpolation);
    } else {
        // Blended tiles of an earlier display frame must not stand in for
        // this one's.
        for (uint32_t w : curFrame.workloads) workloads[w].drawData.interpolatedRdpTiles.clear();
    }
    if (matchedLookAts) {
        lookAtProcessor.process(interpolation);
        lookAtProcessor.upload(interpolation);
    }

    framebufferManager.resetTracking();
    // With multisampling the in-between target cannot stand in for the pair's own, so the pair is
    // drawn as usual and resolved into it afterwards. The override has to be set before the pairs
    // look up their targets, and is taken off at the end.
    const bool overridden = interpolatedTarget != nullptr && sampleCount <= 1 && !earlyPresentKey.isEmpty();
    if (overridden) targetManager.setOverride(earlyPresentKey, interpolatedTarget);

    for (uint32_t w : curFrame.workloads) {
        Workload& workload = workloads[w];
        WorkloadBuffers& buffers = workloadBuffers[w];
        // The same game frame may be shown several times with other weights, so the results of an
        // earlier display frame must not count as done.
        buffers.resetRSPOutputBuffers();
        ProcessParams params;
        params.worker = worker;
        params.drawData = &workload.drawData;
        params.drawBuffers = &buffers.drawBuffers;
        params.outputBuffers = &buffers.outputBuffers;
        // The previous frame's weight comes first here, while `interpolation.weights` has the
        // current one first.
        params.weights = {prevFrameWeight, curFrameWeight};
        rspProcessor->process(params);
        // World outputs are prepared only with a previous frame; by the same test `recordSetup`
        // gets a null vertex processor otherwise.
        if (prevFrame.valid) {
            buffers.resetWorldOutputBuffers();
            vertexProcessor->process(params);
        }
    }

    // A game frame is one workload until frames are matched: its pairs are
    // the frame's.
    const uint32_t w = curFrame.workloads.front();
    Workload& workload = workloads[w];
    WorkloadBuffers& buffers = workloadBuffers[w];

    // Render targets of the pairs up to the early-present one.
    uint32_t pairEnd = earlyPresentPairIndex >= 0 ? std::min(uint32_t(earlyPresentPairIndex) + 1, workload.fbPairCount)
                                                  : workload.fbPairCount;
    // The debugger viewing one pair: the pairs after it are not drawn.
    const DebuggerRenderer& debuggerView = workload.debuggerRenderer;
    // Each limit can only lower the end: an early-present index of 4 gives 5, and viewing pair 1
    // then brings it down to 2.
    if (debuggerView.framebufferIndex >= 0) pairEnd = std::min(pairEnd, uint32_t(debuggerView.framebufferIndex) + 1);
    // The pair count is kept apart from the vector, so the vector's size has the last word before
    // it is indexed.
    pairEnd = std::min<uint32_t>(pairEnd, uint32_t(workload.fbPairs.size()));
    for (uint32_t p = 0; p < pairEnd; p++) {
        FramebufferPair& pair = workload.fbPairs[p];
        if (pair.drawColorRect.isEmpty() || rowsOf(pair.drawColorRect) == 0) continue;
        const uint32_t colorWidth = widthOf(pair.drawColorRect, pair.colorImage.width);
        // Happens for a one-row span that ends at or left of column zero, or for an image of no
        // width.
        if (colorWidth == 0) continue;
        PreparedPair out;
        out.pairIndex = p;
        out.scale = config.resolutionScale;
        uint32_t downsample = config.downsampleMultiplier;
        // Works on this pair's copies, so a tall image does not change the scale of the pairs
        // after it.
        pairScale(pair.drawColorRect, workload.fbHeight, out.scale, downsample);
        out.color = framebufferManager.get(pair.colorImage.address, pair.colorImage.siz, colorWidth,
                                           rowsOf(pair.drawColorRect));
        // The key is made from the framebuffer that was found, not from the pair, because the
        // manager's record decides the address and width that name the target.
        out.colorKey =
            RenderTargetKey(out.color->addressStart, out.color->width, out.color->siz, Framebuffer::Type::Color);
        out.colorTarget = &targetManager.get(out.colorKey);
        if (pair.depthRead != 0 || pair.depthWrite != 0) {
            // A pair that uses depth without a depth rectangle of its own is taken to cover what
            // it draws in colour.
            const FixedRect& rect = pair.drawDepthRect.isEmpty() ? pair.drawColorRect : pair.drawDepthRect;
            // The depth image takes its width from the colour image, and at least one row, so that
            // it never comes out with no height.
            out.depth = framebufferManager.get(pair.depthImage.address, 2, widthOf(rect, pair.colorImage.width),
                                               std::max(rowsOf(rect), 1u));
            out.depth->usedAsDepth = true;
            out.depthKey =
                RenderTargetKey(out.depth->addressStart, out.depth->width, out.depth->siz, Framebuffer::Type::Depth);
            out.depthTarget = &targetManager.get(out.depthKey);
        } else {
            // Made on first use and kept. All pairs without depth share it, and it is sized below
            // like any other target.
            if (dummyDepthTarget == nullptr) {
                dummyDepthTarget = std::make_unique<RenderTarget>(0, Framebuffer::Type::Depth,
                                                                  targetManager.multisampling, targetManager.usesHDR);
            }
            out.depthTarget = dummyDepthTarget.get();
            out.depthKey = RenderTargetKey(0, out.color->width, 2, Framebuffer::Type::Depth);
        }
        for (Framebuffer* framebuffer : {out.color, out.depth}) {
            if (framebuffer != nullptr && framebuffer->nativeTarget != nullptr)
                framebuffer->nativeTarget->resetBufferHistory();
        }
        // Both targets at the largest size among the scaled image and the
        // two targets, so that they can be bound together.
        uint32_t misalignment = 0;
        RenderTarget::computeScaledSize(out.color->width, out.color->height, out.scale, out.scaledWidth,
                                        out.scaledHeight, misalignment);
        // The present sizes take part, so a target never shrinks here: a 640x480 image with a
        // 1280x960 depth target brings the colour target to 1280x960 as well.
        const uint32_t width = std::max({out.scaledWidth, out.colorTarget->width, out.depthTarget->width});
        const uint32_t height = std::max({out.scaledHeight, out.colorTarget->height, out.depthTarget->height});
        for (RenderTarget* target : {out.colorTarget, out.depthTarget})
            scaleTarget(worker, target, out.scale, downsample, misalignment, width, height, resizedTargets);
        // Gets the same set, so targets that the operations resize lose their framebuffer objects
        // below too.
        framebufferOperations->setupOperations(worker, pair.framebufferOperations, out.scale, targetManager,
                                               resizedTargets);
        prepared.push_back(out);
    }
    // Framebuffer objects refer to the images they were made with. They have to go before the
    // lookups below, which could otherwise return one whose images are gone.
    for (RenderTarget* target : resizedTargets) renderFramebufferManager->destroyAllWithRenderTarget(target);

    GPUTextureCache* textureCache = ext.textureCache;
    // Paired with the `decrementLock` after the GPU has finished, so the lock spans the whole use
    // of the cache's textures.
    if (textureCache != nullptr) textureCache->incrementLock();
    framebufferRenderer->updateTextureCache(textureCache);
    // The changes of the last call can be reused, since that call waited for the GPU before it
    // returned.
    framebufferChangePool.reset();
    framebufferOperations->resetOperations();
    // Relaxed loads are enough for these switches: only the value counts, and no other data is
    // published with it.
    const bool showUbershaders = viewUbershaders || ubershadersVisible.load(std::memory_order_relaxed);
    framebufferRenderer->resetFramebuffers(worker, showUbershaders, workload.ditherNoiseStrength,
                                           targetManager.multisampling);

    for (PreparedPair& out : prepared) {
        RenderFramebufferKey key;
        key.colorTargetKey = out.colorKey;
        key.depthTargetKey = out.depthKey;
        // Drawn into an in-between frame's target, the pair's framebuffer
        // objects are that target's, kept apart by its number.
        if (overridden && int32_t(out.pairIndex) == earlyPresentPairIndex) key.reserved = interpolatedTargetIndex;
        out.storage = &renderFramebufferManager->get(key, out.colorTarget, out.depthTarget);
        // The key holds addresses and sizes, not the target objects, so a hit has to be checked
        // against the ones in use.
        if (out.storage->colorTarget != out.colorTarget || out.storage->depthTarget != out.depthTarget) {
            // Made for other targets under the same key: made again.
            renderFramebufferManager->storages.erase(key.hash());
            out.storage = &renderFramebufferManager->get(key, out.colorTarget, out.depthTarget);
        }
        FramebufferRenderer::DrawParams params = FramebufferRenderer::DrawParams::forPair(
            worker, out.storage, workload, out.pairIndex, out.color->width, out.scaledWidth, out.scaledHeight,
            out.scale, float(out.colorTarget->misalignX), config, ext.rasterShaderCache);
        params.ubershadersOnly = ubershadersOnly.load(std::memory_order_relaxed);
        params.waitForPipelines = waitForPipelines.load(std::memory_order_relaxed);
        // Counted over the workload's pairs in order, so pairs skipped above still use up their
        // share of the calls.
        params.maxGameCalls = debuggerCallLimit(workload, out.pairIndex);
        framebufferRenderer->addFramebuffer(params);
    }

    // The GPU tiles are only known now that the frame's texture snapshot
    // and tile copies are: they go up through the third uploader.
    DrawData& drawData = workload.drawData;
    if (!drawData.callTiles.empty()) {
        // One GPU tile for each call tile, at the same index. The vector must not be resized again
        // until the uploaders have been waited for, because the upload keeps its address.
        drawData.gpuTiles.resize(drawData.callTiles.size());
        framebufferRenderer->createGPUTiles(drawData.callTiles.data(), uint32_t(drawData.callTiles.size()),
                                            drawData.gpuTiles.data(), framebufferManager, textureCache, workload.id);
        BufferUploader::Upload upload;
        upload.data = drawData.gpuTiles.data();
        upload.first = 0;
        upload.last = drawData.gpuTiles.size();
        upload.stride = sizeof(interop::GPUTile);
        upload.bufferFlags = kiln::RenderBufferFlag::STORAGE;
        upload.target = &buffers.drawBuffers[DrawBuffer::GPUTiles];
        ext.bufferUploaders[2]->submit(worker, {upload});
    }
    bufferUploaders.push_back(ext.bufferUploaders[2]);
    if (matchedTransforms) bufferUploaders.push_back(ext.bufferUploaders[1]);
    // The conditions match those of the uploads above, so a processor's uploader is listed only if
    // it was given work for this frame.
    if (blendProjections) bufferUploaders.push_back(projectionProcessor.uploader());
    if (prevFrame.valid) bufferUploaders.push_back(transformProcessor.uploader());
    if (matchedLookAts) bufferUploaders.push_back(lookAtProcessor.uploader());

    {
        // Covers everything from `begin` to `wait`, since the worker has one command list and
        // another user would otherwise record into it or reset it while it runs.
        std::unique_lock<std::mutex> workerLock(workerMutex);
        kiln::RenderCommandList* list = worker->commandList.get();
        list->begin();
        // Queries must be reset before they are written again. The two timestamps enclose all the
        // GPU work of the frame.
        list->resetQueryPool(queryPool.get(), 0, 2);
        list->writeTimestamp(queryPool.get(), 0);
        framebufferRenderer->endFramebuffers(worker, &buffers.drawBuffers, &buffers.outputBuffers, false);
        // Recorded before the pairs, whose draws read the uploaded data and the vertices these
        // passes compute.
        framebufferRenderer->recordSetup(worker, bufferUploaders, rspProcessor.get(),
                                         prevFrame.valid ? vertexProcessor.get() : nullptr, &buffers.outputBuffers,
                                         false);
        // `i` is also the order in which the pairs were given to `addFramebuffer`, and
        // `recordFramebuffer` finds a pair by it. Skipping or reordering pairs in only one of the
        // two loops would draw the wrong ones.
        for (uint32_t i = 0; i < prepared.size(); i++) {
            PreparedPair& out = prepared[i];
            FramebufferPair& pair = workload.fbPairs[out.pairIndex];
            // Comes before the reload and the draw, so these operations see the targets as the
            // earlier pairs left them.
            framebufferOperations->recordOperations(worker, framebufferChangePool, workload.fbStorage,
                                                    ext.shaderLibrary, textureCache, pair.framebufferOperations,
                                                    targetManager, out.scale, out.pairIndex, workload.id);
            reloadTarget(worker, workload, out.pairIndex, *out.color, out.colorTarget, Framebuffer::Type::Color,
                         pair.colorImage.fmt);
            if (out.depth != nullptr) {
                reloadTarget(worker, workload, out.pairIndex, *out.depth, out.depthTarget, Framebuffer::Type::Depth,
                             kDepthFmt);
            } else {
                // Pairs without a depth image share one depth that nothing
                // reads back: it starts each pair clear.
                out.depthTarget->clearDepthTarget(worker);
            }
            framebufferRenderer->recordFramebuffer(worker, i);
            // Once drawn, both images become readable by shaders, so that later pairs, the resolve
            // below and the presentation can sample them.
            const kiln::RenderTextureBarrier barriers[2] = {
                {out.colorTarget->texture.get(), kiln::RenderTextureLayout::SHADER_READ},
                {out.depthTarget->texture.get(), kiln::RenderTextureLayout::SHADER_READ}};
            list->barriers(kiln::RenderBarrierStage::GRAPHICS_AND_COMPUTE, nullptr, 0, barriers, 2);
            // Reached when the override was not used. With it the pair's colour target is the
            // in-between target itself, and there is nothing to copy.
            if (interpolatedTarget != nullptr && int32_t(out.pairIndex) == earlyPresentPairIndex &&
                interpolatedTarget != out.colorTarget) {
                interpolatedTarget->resize(worker, out.colorTarget->width, out.colorTarget->height);
                interpolatedTarget->resolveFromTarget(worker, out.colorTarget, ext.shaderLibrary);
            }
            // One stamp per pair, shared by its colour and depth, so later lookups can tell which
            // pair wrote last.
            const uint64_t timestamp = framebufferManager.nextWriteTimestamp();
            out.color->lastWriteTimestamp = timestamp;
            out.color->lastWriteType = Framebuffer::Type::Color;
            out.color->lastWriteFmt = pair.colorImage.fmt;
            out.color->lastWriteRect.merge(pair.drawColorRect);
            // Depth that was only tested against has not changed, so its last write stays as
            // noted.
            if (out.depth != nullptr && pair.depthWrite != 0) {
                out.depth->lastWriteTimestamp = timestamp;
                out.depth->lastWriteType = Framebuffer::Type::Depth;
                out.depth->lastWriteFmt = kDepthFmt;
                out.depth->lastWriteRect.merge(pair.drawDepthRect.isEmpty() ? pair.drawColorRect : pair.drawDepthRect);
            }
        }
        list->writeTimestamp(queryPool.get(), 1);
        list->end();
        // The list copies from memory the uploaders may still be filling, so they must be done
        // before it is submitted.
        framebufferRenderer->waitForUploaders();
        worker->execute();
        // The query results, the reuse of the change pool and the release of the texture lock all
        // rely on the GPU being finished here.
        worker->wait();
    }

    queryPool->queryResults();
    const uint64_t* stamps = queryPool->getResults();
    // Missing or reversed stamps are left out of the log; unsigned subtraction would turn a
    // reversed pair into a huge time. The stamps are nanoseconds, so a difference of 4200000 is
    // logged as 4.2 ms.
    if (stamps != nullptr && stamps[1] >= stamps[0]) {
        rendererGPUTimer.log(double(stamps[1] - stamps[0]) / 1000000.0);
    }
    if (textureCache != nullptr) textureCache->decrementLock();
    // Taken off before the targets lock is released, so later lookups of this key find the
    // ordinary target again.
    if (overridden) targetManager.removeOverride(earlyPresentKey);
    framebufferRenderer->advanceFrame(false);
    rendererCPUTimer.end();
    rendererCPUTimer.log();
    rendererCPUTimer.reset();
}

void GPUWorkloadQueue::pairScale(const FixedRect& drawRect, uint32_t viHeight, hlslpp::float2& scale,
                                 uint32_t& downsampleMultiplier) {
    // Tall off-screen images are drawn at half the scale.
    const uint32_t threshold = viHeight != 0 ? viHeight * 3 / 2 : 360;
    // `threshold` is unsigned, so a negative bottom is ruled out first. For a VI height of 240 the
    // threshold is 360 rows. A vertical scale under 2 is left alone, since half of it would fall
    // below native size.
    if (drawRect.lry < 0 || drawRect.bottom(false) < threshold || float(scale.y) < 2.0f) return;
    // Scale and multiplier are halved together: scale 4 with multiplier 2 becomes 2 with 1, and
    // the downsampled size stays the same. Neither goes below one.
    scale = hlslpp::float2(std::max(float(scale.x) / 2.0f, 1.0f), std::max(float(scale.y) / 2.0f, 1.0f));
    downsampleMultiplier = std::max(downsampleMultiplier / 2, 1u);
}

// Gets a target ready just before its pair is drawn. An image last written as the same kind keeps
// its pixels; one written as the other kind is copied over, and one never written is cleared. Rows
// not yet read from the console's memory are then laid on top.
void GPUWorkloadQueue::reloadTarget(RenderWorker* worker, Workload& workload, uint32_t pairIndex,
                                    Framebuffer& framebuffer, RenderTarget* target, Framebuffer::Type type,
                                    uint8_t fmt) {
    const bool depth = type == Framebuffer::Type::Depth;
    if (framebuffer.isLastWriteDifferent(type)) {
        // Last drawn as the other kind of image: its pixels come over from
        // the target that holds them, when it still exists.
        RenderTargetManager& targetManager = ext.sharedResources->renderTargetManager;
        // The same image under its former kind. `find` is used so that the lookup cannot create an
        // empty target.
        const RenderTargetKey key(framebuffer.addressStart, framebuffer.width, framebuffer.siz,
                                  framebuffer.lastWriteType);
        auto found = targetManager.targets.find(key.hash());
        RenderTarget* source = found != targetManager.targets.end() ? found->second.get() : nullptr;
        if (source != nullptr && source != target && !source->isEmpty()) {
            // Only the area both targets have is copied, as their sizes may differ.
            target->copyFromTarget(worker, source, 0, 0, std::min(target->width, source->width),
                                   std::min(target->height, source->height), ext.shaderLibrary);
        } else if (depth) {
            target->clearDepthTarget(worker);
        } else {
            target->clearColorTarget(worker);
        }
        framebuffer.discardLastWrite();
    } else if (framebuffer.lastWriteType == Framebuffer::Type::None) {
        if (depth) {
            target->clearDepthTarget(worker);
        } else {
            target->clearColorTarget(worker);
        }
    }
    // Rows of RDRAM not yet read into the target: what the CPU left there.
    if (framebuffer.readHeight < framebuffer.height) {
        // With 200 rows read and a height now of 240, rows 200 to 239 are fetched. This follows
        // the clear or copy above, which would otherwise wipe them out.
        const uint32_t rowStart = framebuffer.readHeight, rowCount = framebuffer.height - framebuffer.readHeight;
        FramebufferChange* change =
            readChangeFromStorage(worker, framebuffer, workload.fbStorage, framebufferChangePool, type, fmt, pairIndex,
                                  rowStart, rowCount, ext.shaderLibrary);
        // Null means there is nothing to lay over the target.
        if (change != nullptr) {
            target->copyFromChanges(worker, *change, framebuffer.width, rowCount, rowStart, ext.shaderLibrary);
        }
        // Moved on even without a change, so the same rows are not asked for again at the next
        // pair.
        framebuffer.readHeight = framebuffer.height;
    }
}

}  // namespace Orva
