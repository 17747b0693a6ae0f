/*
 * Takes finished workloads from the ring one at a time, brings the configuration up to date, pairs
 * the new game frame with the one before, and draws one or more display frames from it. Each
 * display frame drawn while interpolating is counted in a shared record under interpolationMutex,
 * through which this thread and the presenting side wait for each other. Pipelines published
 * meanwhile set bits under cursorMutex, which can wake the render thread to draw the last frame
 * again. A second thread submits tiny dispatches on the same GPU worker and sleeps once workloads
 * stop coming. setup() must finish building the GPU objects before either thread runs, and the
 * destructor stops both before members go.
 */
#include "orva_gpu_workload_queue.h"

#include <algorithm>

#include "orva_gpu_present_queue.h"
#include "orva_raster_shader_cache.h"
#include "orva_render_worker.h"
#include "orva_shader_library.h"
#include "orva_shared_queue_resources.h"
#include "orva_thread.h"
#include "orva_timer.h"
#include "thread_start/thread_start.h"

namespace Orva {

void IdleRest::workloadTaken() {
    // Read under the lock that raises the count, so no wake is lost: either the idle thread
    // already sleeps and gets the notify, or it sees the new count before it can sleep.
    bool wake;
    {
        std::lock_guard<std::mutex> lock(mutex);
        taken++;
        wake = isResting;
    }
    if (wake) woken.notify_all();
}

// Compares two counters instead of using a flag, so several workloads between two looks count as
// one arrival, timed at the look. Only the idle thread may call this, since seen and lastSeen
// belong to its own sequence of looks.
bool IdleRest::waitForFrames(Clock::time_point now) {
    std::unique_lock<std::mutex> lock(mutex);
    if (stopped) return false;
    if (taken != seen) {
        seen = taken;
        lastSeen = now;
        return true;
    }
    // With a workload first seen at 0 ms, a look at 99 ms still returns true and one at 100 ms
    // goes on to rest. The test against the zero time point keeps a clock that is itself near zero
    // from passing for a recent frame.
    if (lastSeen != Clock::time_point{} && now - lastSeen < kQuietBeforeRest) return true;
    isResting = true;
    // The condition is tested before sleeping and after each wake, so a spurious wake goes back to
    // sleep and a stop() that came earlier ends the rest at once.
    woken.wait(lock, [&] { return taken != seen || stopped; });
    isResting = false;
    // The workload that ended the rest is counted at the next look, with
    // its time.
    return !stopped;
}

void IdleRest::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
    }
    woken.notify_all();
}

bool IdleRest::resting() {
    std::lock_guard<std::mutex> lock(mutex);
    return isResting;
}

// The order matters. The listener goes first because it captures this. Then running is cleared,
// and the idle rest is ended separately because it sleeps on its own condition variable, which
// only workloadTaken() and stop() notify; without that the last join could wait forever. The null
// checks cover a queue that was destroyed without setup() having run.
GPUWorkloadQueue::~GPUWorkloadQueue() {
    if (ext.rasterShaderCache != nullptr) ext.rasterShaderCache->setUberListener({});
    setRunning(false);
    idleRest.stop();
    if (renderThread != nullptr && renderThread->joinable()) renderThread->join();
    if (idleThread != nullptr && idleThread->joinable()) idleThread->join();
}

void GPUWorkloadQueue::setup(const External& external) {
    ext = external;
    rspProcessor = std::make_unique<RSPProcessor>(ext.device);
    vertexProcessor = std::make_unique<VertexProcessor>(ext.device);
    framebufferRenderer =
        std::make_unique<FramebufferRenderer>(ext.workloadGraphicsWorker, true, ext.graphicsAPI, ext.shaderLibrary);
    renderFramebufferManager = std::make_unique<RenderFramebufferManager>(ext.device);
    framebufferOperations = std::make_unique<FramebufferOperationRecorder>(ext.sharedResources->framebufferManager);
    queryPool = ext.device->createQueryPool(2);
    projectionProcessor.setup(ext.workloadGraphicsWorker);
    transformProcessor.setup(ext.workloadGraphicsWorker);
    lookAtProcessor.setup(ext.workloadGraphicsWorker);
    // The callback holds a bare pointer to this queue and can arrive from another thread, so it
    // must be taken back before the queue is destroyed.
    if (ext.rasterShaderCache != nullptr)
        ext.rasterShaderCache->setUberListener([this](uint32_t slot, bool built) { pipelinePublished(slot, built); });
    // Must come before the threads start: both loops test running first and would return at once
    // if it were still false.
    setRunning(true);
    renderThread = std::make_unique<std::thread>(
        thread_start::start("renderer's workload", threadRefusals(), &GPUWorkloadQueue::renderThreadLoop, this));
    // Idle work only keeps the GPU's clocks up between frames: frames are
    // drawn as well without it.
    idleThread = std::make_unique<std::thread>(
        thread_start::start_or_go_on("renderer's idle work", "the GPU rests between frames", threadRefusals(),
                                     &GPUWorkloadQueue::idleThreadLoop, this));
}

// Each slot is one bit of a 32-bit mask, so slot must be below 32. Slot 3 sets 0x8 in
// slotsPublished, and in slotsBuilt too when it was built; a failed one sets only the first. The
// notify lets the render thread's wait test its redraw condition again.
void GPUWorkloadQueue::pipelinePublished(uint32_t slot, bool built) {
    {
        std::lock_guard<std::mutex> lock(cursorMutex);
        slotsPublished |= 1u << slot;
        if (built) slotsBuilt |= 1u << slot;
    }
    cursorChanged.notify_all();
}

// Takes no lock itself. The render loop holds renderingMutex for the whole of a workload or a
// redraw, so that is the mutex that keeps it out meanwhile.
void GPUWorkloadQueue::updateMultisampling() {
    renderFramebufferManager->destroyAll();
    dummyDepthTarget.reset();
    framebufferRenderer->updateMultisampling();
}

void GPUWorkloadQueue::threadConfigurationUpdate(interop::uint2 size, WorkloadConfiguration& config) {
    SharedQueueResources& res = *ext.sharedResources;
    std::unique_lock<std::mutex> configurationLock(res.configurationMutex);
    // Read and cleared in the same lock hold as the width and height below, so one resize leads to
    // one discard and the sizes used belong to it.
    const bool sizeChanged = res.swapChainSizeChanged;
    res.swapChainSizeChanged = false;

    WorkloadConfiguration::Inputs inputs;
    inputs.viSize = size;
    inputs.swapChainWidth = res.swapChainWidth;
    inputs.swapChainHeight = res.swapChainHeight;
    inputs.swapChainRate = res.swapChainRate;
    // These point into the shared resources instead of copying, so config.update() has to run
    // while configurationMutex is still held.
    inputs.userConfig = &res.userConfig;
    inputs.emulatorConfig = &res.emulatorConfig;
    config.update(inputs);
    res.resolutionScale = config.resolutionScale;
    res.targetRate = config.targetRate;

    // Either a requested discard or a new swap chain size makes the existing targets unusable. The
    // request is cleared before the lock is let go, so one that arrives during the wait stays set
    // for the next workload.
    if (res.newConfigDiscard || sizeChanged) {
        res.newConfigDiscard = false;
        // The present thread takes the configuration while it shows the
        // frames waited for here: holding it through the wait would stop
        // both threads for good.
        configurationLock.unlock();
        {
            // Every in-between frame already drawn must have been shown
            // before the targets holding them go.
            std::unique_lock<std::mutex> lock(res.interpolationMutex);
            const SharedQueueResources::Interpolation& current = res.interpolation[res.interpolationIndex];
            res.interpolationCondition.wait(lock, [&] { return current.presentedCount >= current.renderedCount; });
        }
        {
            std::unique_lock<std::mutex> lock(res.targetsMutex);
            renderFramebufferManager->destroyAll();
            res.renderTargetManager.destroyAll();
            res.framebufferManager.destroyAllTileCopies();
            // The render loop makes these again on demand when it next interpolates, so emptying
            // the list is enough.
            res.interpolatedTargets.clear();
        }
        configurationLock.lock();
    }

    // A device that runs on the CPU has no clocks to keep up: there the idle
    // work would only wake its threads a thousand times a second.
    const kiln::RenderDevice* device =
        ext.workloadGraphicsWorker != nullptr ? ext.workloadGraphicsWorker->device : nullptr;
    const bool cpuDevice = device != nullptr && device->getDescription().type == kiln::RenderDeviceType::CPU;
    // Runs with configurationMutex held again, since it reads userConfig. The switch is only
    // touched while a new configuration is pending; otherwise it keeps its last state.
    if (res.newConfig) setIdleActive(res.userConfig.idleWorkActive && !cpuDevice);
}

void GPUWorkloadQueue::threadConfigurationValidate() {
    SharedQueueResources& res = *ext.sharedResources;
    std::unique_lock<std::mutex> lock(res.configurationMutex);
    res.newConfig = false;
}

// Each pass gets one of three answers from the wait: a redraw of the held frame, another negative
// value meaning nothing to do, or the index of a ring slot to draw. The configuration, the pacing
// and the held frame live on this thread's stack and carry over from one workload to the next.
void GPUWorkloadQueue::renderThreadLoop() {
    Thread::setCurrentThreadName("Orva Workload");
    SharedQueueResources& res = *ext.sharedResources;
    WorkloadConfiguration config;
    FramePacing pacing;

    // How the last workload was drawn, for drawing it again as it was.
    struct HeldFrame {
        RenderTargetKey earlyPresentKey;
        int32_t earlyPresentPairIndex = -1;
        bool matchedTransforms = false, matchedTiles = false, matchedLookAts = false;
        float curWeight = 1.0f, prevWeight = 0.0f;
    } held;
    // Every slot it left out published, and one of them built: drawn again
    // it lacks less. A slot that failed is published once, so a frame that
    // lacks only such slots is not drawn again and again.
    const auto redrawReady = [this] {
        // Suppose slots 1 and 3 were left out, mask 0b1010. With only slot 1 published the second
        // test leaves 0b1000 and the answer is no. Once slot 3 is published as well, it is yes if
        // at least one of the two was built.
        return redrawHeldFrames.load(std::memory_order_relaxed) && heldSlotsLeftOut != 0 &&
               (heldSlotsLeftOut & ~slotsPublished) == 0 && (heldSlotsLeftOut & slotsBuilt) != 0;
    };

    while (running) {
        const int32_t w = threadWaitForWorkload(redrawReady);
        if (w == kRedraw) {
            std::unique_lock<std::mutex> renderingLock(renderingMutex);
            {
                // Between the wake and the lock a workload may have come, or
                // someone held the thread still to change what it draws with.
                std::unique_lock<std::mutex> lock(cursorMutex);
                // Tested before the masks are cleared, so a redraw put off here stays due. If a
                // workload has come instead, its frame replaces the held one and the redraw is
                // pointless.
                if (!running || !redrawAllowed || readCursor != writeCursor) continue;
                // Cleared before drawing, not after: a pipeline published while the frame is being
                // drawn must still count towards the next redraw.
                heldSlotsLeftOut = 0;
                slotsPublished = 0;
                slotsBuilt = 0;
            }
            // Repeats the last frame from the same two game frames and the held weights. The null
            // target and number 0 mean no interpolated target, and the pacing is not consulted, so
            // the redraw does not shift the timing of later frames.
            threadRenderFrame(gameFrames[curGameFrameIndex], gameFrames[prevGameFrameIndex], config, held.curWeight,
                              held.prevWeight, 0.0f, held.earlyPresentKey, held.earlyPresentPairIndex, nullptr, 0,
                              held.matchedTransforms, false, held.matchedTiles, held.matchedLookAts);
            {
                std::unique_lock<std::mutex> lock(cursorMutex);
                heldSlotsLeftOut = framebufferRenderer->pipelinesLeftOut;
            }
            heldFramesRedrawn++;
            ext.presentQueue->showAgain();
            continue;
        }
        if (w < 0) continue;
        {
            // What this workload leaves out is counted from here.
            std::unique_lock<std::mutex> lock(cursorMutex);
            heldSlotsLeftOut = 0;
            slotsPublished = 0;
            slotsBuilt = 0;
        }
        idleRest.workloadTaken();
        // Held to the end of this pass, with cursorMutex, targetsMutex and interpolationMutex
        // taken only briefly inside it. Anyone who holds it therefore finds the thread between
        // workloads.
        std::unique_lock<std::mutex> renderingLock(renderingMutex);
        Workload& workload = workloads[w];
        ext.presentQueue->waitForPresentId(workload.presentId);
        // The wait above can last into shutdown, so running is tested again before any GPU work
        // starts.
        if (!running) break;

        ElapsedTimer elapsed;
        workloadTimer.start();
        threadConfigurationUpdate({workload.fbWidth, workload.fbHeight}, config);

        // A paused repeat of the frame already current draws it again in
        // the same place; anything else becomes the new current frame.
        GameFrame& shown = gameFrames[curGameFrameIndex];
        const bool sameFrame = workload.paused && (shown.workloads.empty() || shown.workloads.front() == uint32_t(w));
        if (!sameFrame) {
            // Two entries serve as current and previous by swapping roles. From current 0 and
            // previous 1, a new workload gives previous 0 and current 1, and the next one swaps
            // back. A paused repeat must not swap, or the frame would be matched against itself.
            prevGameFrameIndex = curGameFrameIndex;
            curGameFrameIndex = (curGameFrameIndex + 1) & 1;
        }
        GameFrame& curFrame = gameFrames[curGameFrameIndex];
        GameFrame& prevFrame = gameFrames[prevGameFrameIndex];
        const uint32_t workloadIndex = uint32_t(w);
        curFrame.set(this, &workloadIndex, 1);

        // The early-present target: the last image drawn that the present
        // thread showed last time, searched from the last pair back.
        RenderTargetKey earlyPresentKey;
        int32_t earlyPresentPairIndex = -1;
        {
            std::unique_lock<std::mutex> lock(res.targetsMutex);
            res.workloadColorImages.clear();
            res.scratchSet.clear();
            for (int32_t p = int32_t(workload.fbPairCount) - 1; p >= 0; p--) {
                const FramebufferPair& pair = workload.fbPairs[p];
                if (pair.drawColorRect.isEmpty()) continue;
                const uint32_t address = pair.colorImage.address;
                // Going backwards, the first pair met for an address is the last one to draw
                // there, and it alone decides for that address. With pairs drawing to A, B, A,
                // pair 0 is passed over; if pair 2 is no candidate, A is not offered at all.
                if (res.scratchSet.count(address) > 0) continue;
                const bool candidate = pair.earlyPresentCandidate();
                if (candidate) res.workloadColorImages.push_back(address);
                res.scratchSet.insert(address);
                if (candidate && earlyPresentKey.isEmpty()) {
                    const Framebuffer* framebuffer = res.framebufferManager.find(address);
                    if (framebuffer != nullptr && framebuffer->shown) {
                        earlyPresentKey = RenderTargetKey(address, pair.colorImage.width, pair.colorImage.siz,
                                                          Framebuffer::Type::Color);
                        earlyPresentPairIndex = p;
                    }
                }
            }
        }

        bool matchedTransforms = false, matchedTiles = false, matchedLookAts = false;
        // Without a target rate the three flags stay false and the frame is drawn unmatched, which
        // saves the matching work.
        if (config.targetRate != 0) {
            matchingTimer.reset();
            matchingTimer.start();
            curFrame.match(ext.workloadGraphicsWorker, this, prevFrame, ext.bufferUploaders[1], matchedTransforms,
                           matchedTiles, matchedLookAts);
            matchingTimer.end();
            matchingTimer.log();
        }

        // How many display frames this game frame gets.
        const uint32_t gameRate = workload.viRefreshRate;
        const uint32_t targetRate = config.targetRate;
        const FramePacing::Plan plan = pacing.plan(gameRate, targetRate, workload.paused, !earlyPresentKey.isEmpty());
        const uint32_t frameCount = plan.frameCount;
        const float frameTime = plan.frameTime;
        const bool interpolating = plan.interpolating;
        {
            std::unique_lock<std::mutex> lock(res.targetsMutex);
            res.workloadRate = gameRate;
        }

        // The interpolation record this workload's frames are counted in.
        bool newRecord = false;
        uint32_t oldIndex = 0;
        {
            std::unique_lock<std::mutex> lock(res.interpolationMutex);
            // A new present id moves to the other of the two records, so the old one can go on
            // being shown. The same id reuses its record, which is about to be reset.
            if (workload.presentId != lastPresentId) {
                oldIndex = res.interpolationIndex;
                res.interpolationIndex ^= 1;
                lastPresentId = workload.presentId;
                newRecord = true;
            } else if (interpolating) {
                const SharedQueueResources::Interpolation& current = res.interpolation[res.interpolationIndex];
                // Waits only while the presenter is partway through: with 3 rendered, a presented
                // count of 1 or 2 waits, while 0 or 3 lets the reset go ahead.
                res.interpolationCondition.wait(lock, [&] {
                    return current.presentedCount == 0 || current.presentedCount >= current.renderedCount;
                });
            }
            res.interpolation[res.interpolationIndex] = {0, 0, interpolating ? frameCount : 1, false};
        }
        const bool multisampled = res.renderTargetManager.multisampling.sampleCount > 1;

        if (interpolating) {
            // Without multisampling the first display frame goes into the game's own image, so
            // three frames need two extra targets. With multisampling each frame needs a
            // single-sampled target of its own, so three frames need three. The list only grows
            // here and is kept for later workloads.
            const uint32_t needed = multisampled ? frameCount : frameCount - 1;
            std::unique_lock<std::mutex> lock(res.targetsMutex);
            while (res.interpolatedTargets.size() < needed) {
                kiln::RenderMultisampling single;
                single.sampleCount = 1;
                res.interpolatedTargets.push_back(std::make_unique<RenderTarget>(
                    earlyPresentKey.address, Framebuffer::Type::Color, single, res.renderTargetManager.usesHDR));
            }
        }

        // The game frame's time budget, shared out between its display frames.
        const int64_t frameBudget = gameRate == 0 ? 0 : 1000000 / int64_t(gameRate);
        const int64_t startTime = elapsed.elapsedMicroseconds();
        const int64_t budget = frameBudget - startTime;
        const int64_t share = budget / int64_t(frameCount);
        int64_t allowance = 0, renderTime = 0;
        uint32_t drawn = 0, targetIndex = 0;
        uint32_t slotsLeftOut = 0;
        bool skipped = false, stoppedByWaiting = false;
        for (uint32_t i = 1; i <= frameCount; i++) {
            bool skip = false;
            if (i > 1 && frameBudget > 0) {
                const int64_t spent = elapsed.elapsedMicroseconds() - startTime;
                // Skips when the frames so far overran their shares, or when one more at the
                // average cost would overrun the whole budget. With shares of 10000 and a first
                // frame of 12000, the second is skipped, as 12000 exceeds 10000. The third is
                // drawn: 12000 is within 20000, and 12000 + 12000 is within 30000. The test for i
                // > 1 means the first frame is always drawn.
                if (spent > allowance || (drawn > 0 && renderTime / drawn + spent > budget)) skip = true;
            }
            if (skip) {
                skipped = true;
                // nextWeights() is called only for frames that are drawn, so the pacing has to be
                // told about those that are not.
                pacing.skipFrames(gameRate, 1);
            } else {
                float curWeight = 1.0f, prevWeight = 0.0f;
                RenderTarget* interpolatedTarget = nullptr;
                uint32_t interpolatedTargetNumber = 0;
                if (workload.paused && !interpolating) {
                    // A paused repeat lies where the debugger's weight puts it
                    // between the previous game frame and this one.
                    workload.debuggerRepeatWeights(prevWeight, curWeight);
                }
                if (interpolating) {
                    pacing.nextWeights(gameRate, targetRate, prevWeight, curWeight);
                    if (i > 1 || multisampled) {
                        if (newRecord) {
                            // The target may still hold a frame of the last
                            // workload that the presenter has not shown.
                            std::unique_lock<std::mutex> lock(res.interpolationMutex);
                            const SharedQueueResources::Interpolation& old = res.interpolation[oldIndex];
                            if (targetIndex < old.renderedCount) {
                                if (targetIndex >= old.presentedCount) pacing.presenterBehind = true;
                                res.interpolationCondition.wait(
                                    lock, [&] { return targetIndex < old.presentedCount || !running; });
                            }
                        }
                        interpolatedTarget = res.interpolatedTargets[targetIndex].get();
                        // Counted from 1, as 0 stands for no interpolated target. targetIndex
                        // moves on only for drawn frames, so a skipped one leaves no gap in the
                        // targets used.
                        interpolatedTargetNumber = targetIndex + 1;
                        targetIndex++;
                    }
                }
                const int64_t frameStart = elapsed.elapsedMicroseconds();
                threadRenderFrame(curFrame, prevFrame, config, curWeight, prevWeight, frameTime, earlyPresentKey,
                                  earlyPresentPairIndex, interpolatedTarget, interpolatedTargetNumber,
                                  matchedTransforms, false, matchedTiles, matchedLookAts);
                renderTime += elapsed.elapsedMicroseconds() - frameStart;
                // Gathers the slots over all display frames of the workload, so one left out by
                // any of them can call for a redraw.
                slotsLeftOut |= framebufferRenderer->pipelinesLeftOut;
                // The first frame is never skipped, so this happens exactly once per workload, and
                // without waiting for the in-between frames.
                if (i == 1) threadAdvanceWorkloadId(workload.id);
                if (interpolating) {
                    bool waiting = false;
                    if (i < frameCount) {
                        std::unique_lock<std::mutex> lock(cursorMutex);
                        waiting = writeCursor != readCursor;
                    }
                    {
                        std::unique_lock<std::mutex> lock(res.interpolationMutex);
                        SharedQueueResources::Interpolation& current = res.interpolation[res.interpolationIndex];
                        // The count and the done flag change in one lock hold, so a waiter sees
                        // both together. The flag says that no more frames will come, even though
                        // fewer were drawn than the record promised.
                        current.renderedCount++;
                        current.renderingDone = waiting;
                    }
                    res.interpolationCondition.notify_all();
                    if (waiting) {
                        // The next game frame is ready: its frames replace
                        // the rest of these.
                        pacing.skipFrames(gameRate, frameCount - i);
                        stoppedByWaiting = true;
                    }
                }
                drawn++;
            }
            // Grows for skipped frames too. That is how a late workload catches up: each skip adds
            // a share of time without spending much of it.
            allowance += share;
            if (stoppedByWaiting) break;
        }
        // The record promised frameCount frames but fewer came, so the presenter must be told not
        // to wait for the rest. When a waiting workload ended the loop, the flag was already set
        // there.
        if (skipped && !stoppedByWaiting) {
            {
                std::unique_lock<std::mutex> lock(res.interpolationMutex);
                res.interpolation[res.interpolationIndex].renderingDone = true;
            }
            res.interpolationCondition.notify_all();
        }

        // Drawn again, the frame is the game frame itself: at its own
        // weight, or where the debugger puts a paused repeat.
        held.earlyPresentKey = earlyPresentKey;
        held.earlyPresentPairIndex = earlyPresentPairIndex;
        held.matchedTransforms = matchedTransforms;
        held.matchedTiles = matchedTiles;
        held.matchedLookAts = matchedLookAts;
        held.curWeight = 1.0f;
        held.prevWeight = 0.0f;
        if (workload.paused) workload.debuggerRepeatWeights(held.prevWeight, held.curWeight);
        {
            std::unique_lock<std::mutex> lock(cursorMutex);
            // slotsPublished and slotsBuilt are left as they are: they have gathered since this
            // workload was taken, so pipelines that arrived during the drawing can make the redraw
            // due straight away.
            heldSlotsLeftOut = slotsLeftOut;
        }

        threadConfigurationValidate();
        if (!workload.paused) threadAdvanceBarrier();
        workloadTimer.end();
        workloadTimer.log();
        workloadTimer.reset();
    }
}

// Passes two gates on each turn: whether idle work is wanted at all, then whether frames still
// come. Either one answering false ends the thread.
void GPUWorkloadQueue::idleThreadLoop() {
    Thread::setCurrentThreadName("Orva Idle");
    while (running) {
        if (!threadWaitForIdleWork()) break;
        if (!idleRest.waitForFrames(IdleRest::Clock::now())) break;
        // Only tries the lock, so idle work never queues up behind real work. If the worker is in
        // use, this turn is simply left out.
        std::unique_lock<std::mutex> workerLock(workerMutex, std::try_to_lock);
        if (workerLock.owns_lock()) {
            // A tiny dispatch keeps the GPU's clocks up between frames.
            RenderWorker* worker = ext.workloadGraphicsWorker;
            kiln::RenderCommandList* list = worker->commandList.get();
            list->begin();
            list->setPipeline(ext.shaderLibrary->idle.pipeline.get());
            list->setComputePipelineLayout(ext.shaderLibrary->idle.pipelineLayout.get());
            list->dispatch(1, 1, 1);
            list->end();
            worker->execute();
            // The worker's one command list is recorded again by the next user, so the GPU must be
            // done with it before the mutex is released.
            worker->wait();
            // Released before the sleep; otherwise the render thread could be kept from the worker
            // for that extra millisecond.
            workerLock.unlock();
        }
        // Reached whether or not a dispatch was made, so a busy worker does not turn this loop
        // into a spin.
        Thread::sleepMilliseconds(1);
    }
}

}  // namespace Orva
