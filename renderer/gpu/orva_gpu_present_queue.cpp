/*
 * Runs the presentation thread, which takes queued screens from a ring, finds or rebuilds the
 * picture each one shows, and draws it into a swap chain texture. Control passes from threadLoop,
 * which picks the slot and keeps the swap chain and refresh rate current, to threadPresent, which
 * draws one screen as one or more frames. The ring's cursors, the id of the last finished screen
 * and the interpolation counters each have their own mutex, and waiters are woken through
 * condition variables. setup must come before the other calls, since it stores the external
 * pointers and starts the thread; stop joins it.
 */
#include "orva_gpu_present_queue.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_set>

#include "orva_application.h"
#include "orva_application_window.h"
#include "orva_file_dialog_state.h"
#include "orva_framebuffer_operations.h"
#include "orva_native_target.h"
#include "orva_render_target.h"
#include "orva_render_worker.h"
#include "orva_shader_library.h"
#include "orva_shared_queue_resources.h"
#include "orva_thread.h"
#include "orva_timer.h"
#include "orva_workload.h"
#include "thread_start/thread_start.h"

namespace Orva {

using kiln::RenderTextureLayout;
namespace Stage = kiln::RenderBarrierStage;

// The thread works on this object's members, so it has to be joined before they are destroyed. A
// stop made earlier by hand does no harm: the second one finds nothing to join.
GPUPresentQueue::~GPUPresentQueue() { stop(); }

void GPUPresentQueue::setup(const External& external) {
    ext = external;
    viRenderer = std::make_unique<VIRenderer>();
    operationRecorder = std::make_unique<FramebufferOperationRecorder>(ext.sharedResources->framebufferManager);
    running = true;
    // Started last, because the new thread at once reads ext and tests running; with running still
    // false it would leave its loop without showing a screen.
    thread = thread_start::start("renderer's presentation", threadRefusals(), &GPUPresentQueue::threadLoop, this);
}

void GPUPresentQueue::stop() {
    {
        // Under both mutexes the waiters test the flag with: a waiter that
        // has just found it set cannot miss the notification below.
        std::lock_guard<std::mutex> idLock(presentIdMutex);
        // Order of locking: presentIdMutex first, then cursorMutex. Nothing else here holds both
        // together, and a new place that does must keep this order or risk a deadlock.
        std::lock_guard<std::mutex> cursorLock(cursorMutex);
        running = false;
    }
    cursorChanged.notify_all();
    presentIdChanged.notify_all();
    if (thread.joinable()) thread.join();
    presentIdChanged.notify_all();
}

// The id is written under the mutex that goes with presentIdChanged, so a waiter cannot test the
// old id and then sleep through the notification. Called for screens passed over as well as for
// those drawn; otherwise a waiter on a skipped id would stay blocked.
void GPUPresentQueue::notifyPresentId(const Present& present) {
    {
        std::lock_guard<std::mutex> lock(presentIdMutex);
        presentId = present.presentId;
    }
    presentIdChanged.notify_all();
}

// Moves one slot on, wrapping by mask, which works only while kPresentCount is a power of two:
// with 4 slots, 3 + 1 = 4 and 4 & 3 = 0. This cursor trails presentCursor, which moves when a slot
// is taken, whereas this one moves when the slot's contents are no longer needed.
void GPUPresentQueue::threadAdvanceBarrier() {
    std::lock_guard<std::mutex> lock(cursorMutex);
    barrierCursor = (barrierCursor + 1) & (kPresentCount - 1);
}

// Declares the current set of in-between frames presented without showing them. Raising
// presentedCount to totalCount lets a thread waiting for those frames to be shown go on when their
// screen is passed over.
void GPUPresentQueue::skipInterpolation() {
    SharedQueueResources& res = *ext.sharedResources;
    {
        std::lock_guard<std::mutex> lock(res.interpolationMutex);
        SharedQueueResources::Interpolation& current = res.interpolation[res.interpolationIndex];
        current.presentedCount = current.totalCount;
    }
    res.interpolationCondition.notify_all();
}

// The request is a flag and not a count: several calls made before the thread wakes give one
// redraw. A new screen taken from the ring also uses the request up, since it is drawn from the
// current targets anyway.
void GPUPresentQueue::showAgain() {
    {
        std::lock_guard<std::mutex> lock(cursorMutex);
        showAgainRequested = true;
    }
    cursorChanged.notify_all();
}

// Remakes the swap chain after the worker has gone idle. If that fails, swapChainValid stays false
// and threadLoop tries again with the next screen. The emptied swapChainFramebuffers list is the
// sign by which threadPresent builds new framebuffers for the new textures.
void GPUPresentQueue::threadResizeSwapChain(bool& swapChainValid) {
    RenderWorker* worker = ext.presentGraphicsWorker;
    kiln::RenderSwapChain* swapChain = ext.swapChain;
    SharedQueueResources& res = *ext.sharedResources;
    // Nothing recorded before may still use the old images.
    worker->commandList->begin();
    worker->commandList->end();
    worker->execute();
    worker->wait();
    swapChainValid = swapChain->resize();
    swapChainFramebuffers.clear();
    if (!swapChainValid) return;
    const uint32_t width = swapChain->getWidth(), height = swapChain->getHeight();
    {
        std::lock_guard<std::mutex> lock(res.configurationMutex);
        // The changed flag is raised only for a real change of size, so a swap chain remade at the
        // same size does not set off work for a new resolution.
        if (width != res.swapChainWidth || height != res.swapChainHeight) {
            res.swapChainWidth = width;
            res.swapChainHeight = height;
            res.swapChainSizeChanged = true;
        }
    }
    // One semaphore per texture, as they are picked by texture index when presenting. The list
    // only grows: going from 3 textures to 2 leaves the third semaphore unused, and going to 4
    // adds one.
    while (releaseSemaphores.size() < swapChain->getTextureCount())
        releaseSemaphores.push_back(ext.device->createCommandSemaphore());
}

void GPUPresentQueue::threadLoop() {
    Thread::setCurrentThreadName("Orva Present");
    kiln::RenderSwapChain* swapChain = ext.swapChain;
    SharedQueueResources& res = *ext.sharedResources;
    // One acquire semaphore is enough because each submission that waits on it is itself waited
    // for on the CPU before the next texture is acquired.
    acquireSemaphore = ext.device->createCommandSemaphore();
    while (releaseSemaphores.size() < swapChain->getTextureCount())
        releaseSemaphores.push_back(ext.device->createCommandSemaphore());
    const kiln::RenderDeviceCapabilities& capabilities = ext.device->getCapabilities();
    presentWaitSupported = capabilities.presentWait;
    displayTimingSupported = capabilities.displayTiming;
    bool swapChainValid = !swapChain->needsResize();
    // The largest value stands for a rate not known yet. In storeRefreshRate the smaller rate
    // wins, so a 60 Hz window with an unknown swap chain rate gives 60.
    lastSwapChainRate = 0xFFFFFFFF;

    const auto storeRefreshRate = [&](uint32_t rate) {
        const uint32_t windowRate = ext.appWindow != nullptr ? ext.appWindow->getRefreshRate() : rate;
        std::lock_guard<std::mutex> lock(res.configurationMutex);
        res.swapChainRate = std::min(windowRate, rate);
    };

    while (running) {
        uint32_t slot = 0;
        bool skip = false, again = false;
        {
            std::unique_lock<std::mutex> lock(cursorMutex);
            // Wakes for a queued screen, a redraw request or the end. running is tested first
            // afterwards, so screens still queued at the stop are left undrawn.
            cursorChanged.wait(lock, [&] { return presentCursor != writeCursor || showAgainRequested || !running; });
            if (!running) break;
            // A screen still to show is drawn from the targets as they are now.
            showAgainRequested = false;
            // Equal cursors mean an empty ring, so the wake-up came from the redraw request alone.
            // A redraw takes no slot and moves no cursor.
            again = presentCursor == writeCursor;
            if (!again) {
                slot = presentCursor;
                presentCursor = (slot + 1) & (kPresentCount - 1);
                // Only the newest waiting screen is drawn. With presentCursor 0 and writeCursor 2,
                // slot 0 is taken, the cursor becomes 1, and 1 != 2 marks it skipped; slot 1 then
                // moves the cursor to 2, which equals writeCursor, and is shown.
                skip = writeCursor != presentCursor;
            }
        }

        // Held until this screen is completely dealt with, including the wait for its workload, so
        // whoever takes presentingMutex finds the thread between two screens.
        std::unique_lock<std::mutex> presentingLock(presentingMutex);
        if (again) {
            // A swap chain to be made again waits for the next screen.
            if (lastShownValid && swapChainValid && !swapChain->needsResize() && !swapChain->isEmpty())
                swapChainValid = threadPresent(lastShown, swapChainValid, true);
            continue;
        }
        bool moved = false;
        if (swapChain->needsResize() || !swapChainValid) {
            threadResizeSwapChain(swapChainValid);
            moved = true;
        }
        if (ext.appWindow != nullptr && ext.appWindow->detectWindowMoved()) moved = true;
        if (moved) {
            if (ext.appWindow != nullptr) ext.appWindow->detectRefreshRate();
            storeRefreshRate(lastSwapChainRate);
        }
        if (displayTimingSupported) {
            uint32_t rate = swapChain->getRefreshRate();
            // A rate of 0 is no usable answer, and as a minimum it would win over the window's
            // rate. Turned into the largest value, it lets the window's rate stand.
            if (rate == 0) rate = 0xFFFFFFFF;
            if (rate != lastSwapChainRate) storeRefreshRate(rate);
            lastSwapChainRate = rate;
        }
        // A swap chain without an image to draw into is treated like a late screen: nothing is
        // drawn, but the bookkeeping below still runs.
        if (!skip) skip = swapChain->isEmpty();

        Present& present = presents[slot];
        // The picture must have been drawn before its targets are looked up. The wait can last
        // until the queue is being stopped, hence the second test of running.
        if (ext.workloadQueue != nullptr) ext.workloadQueue->waitForWorkloadId(present.workloadId);
        if (!running) break;
        if (skip) {
            // Passed over: its waiters and the frames drawn for it still
            // learn that it is done.
            skipInterpolation();
            notifyPresentId(present);
            lastShownValid = false;
        } else {
            swapChainValid = threadPresent(present, swapChainValid);
            // Copied field by field, leaving out framebufferOperations and rdramCopy: a redraw
            // must not apply the same changes twice, and the copied bytes are not kept. repeat is
            // set so that redraws stay out of the VI history.
            lastShown.vi = present.vi;
            lastShown.secondFramebufferAddress = present.secondFramebufferAddress;
            lastShown.secondFramebufferValid = present.secondFramebufferValid;
            lastShown.paused = present.paused;
            lastShown.debuggerFramebufferIndex = present.debuggerFramebufferIndex;
            lastShown.debuggerFramebufferAddress = present.debuggerFramebufferAddress;
            lastShown.presentId = present.presentId;
            lastShown.workloadId = present.workloadId;
            lastShown.repeat = true;
            lastShownValid = true;
        }

        if (!present.repeat) {
            // The mutex is the one threadPresent holds while it performs operations from the same
            // pool. The release takes its id from the first operation, so it has to come before
            // the clear and cannot run on an empty list.
            if (!present.framebufferOperations.empty()) {
                std::lock_guard<std::mutex> lock(operationsMutex);
                operationsChangePool.release(present.framebufferOperations.front().id);
                present.framebufferOperations.clear();
            }
            threadAdvanceBarrier();
        }
        presentingLock.unlock();
    }

    // One more texture acquired and waited for: the engine is done with
    // every screen presented before the swap chain can go.
    if (!swapChain->isEmpty()) {
        uint32_t index = 0;
        if (swapChain->acquireTexture(acquireSemaphore.get(), &index)) {
            RenderWorker* worker = ext.presentGraphicsWorker;
            kiln::RenderCommandList* list = worker->commandList.get();
            list->begin();
            list->barriers(Stage::NONE,
                           kiln::RenderTextureBarrier{swapChain->getTexture(index), RenderTextureLayout::COLOR_WRITE});
            list->end();
            kiln::RenderCommandSemaphore* wait = acquireSemaphore.get();
            const kiln::RenderCommandList* lists = list;
            // Waits on the acquire semaphore but signals none, since this texture is never
            // presented.
            worker->commandQueue->executeCommandLists(&lists, 1, &wait, 1, nullptr, 0, worker->commandFence.get());
            worker->wait();
        }
    }
}

// Draws one screen and returns whether the swap chain is still usable. It applies the game's own
// writes, chooses a target, then presents it and the in-between frames that belong to it. With
// again set, the last picture is drawn once more: one frame, no notification of the id, and
// nothing at all if the picture came from copied bytes.
bool GPUPresentQueue::threadPresent(Present& present, bool swapChainValid, bool again) {
    SharedQueueResources& res = *ext.sharedResources;
    RenderWorker* worker = ext.presentGraphicsWorker;
    kiln::RenderSwapChain* swapChain = ext.swapChain;
    const ShaderLibrary* library = ext.shaderLibrary;

    hlslpp::float2 resolutionScale(1.0f, 1.0f);
    uint32_t targetRate = 0;
    UserConfiguration::Filtering filtering = UserConfiguration::Filtering::Linear;
    EnhancementConfiguration::PresentationMode presentationMode = EnhancementConfiguration::PresentationMode::Console;
    bool removeBlackBorders = false;
    float crtStrength = 0.0f;
    {
        // Copied together under one lock, so that all frames of this screen use the same settings
        // even if the configuration changes meanwhile.
        std::lock_guard<std::mutex> lock(res.configurationMutex);
        resolutionScale = res.resolutionScale;
        targetRate = res.targetRate;
        filtering = res.userConfig.filtering;
        presentationMode = res.enhancementConfig.presentationMode;
        removeBlackBorders = res.enhancementConfig.removeBlackBorders;
        crtStrength = res.enhancementConfig.crtStrength;
    }
    const bool multisampled = res.renderTargetManager.multisampling.sampleCount > 1;
    uint32_t interpolationIndex = 0;
    {
        std::lock_guard<std::mutex> lock(res.interpolationMutex);
        interpolationIndex = res.interpolationIndex;
    }
    // The index is read once and the reference kept for the whole screen, so later frames go on
    // counting in the same entry if interpolationIndex moves.
    SharedQueueResources::Interpolation& interpolation = res.interpolation[interpolationIndex];

    // Has to precede the choice of the target, so that the picture shown already contains these
    // changes.
    if (!present.framebufferOperations.empty()) {
        std::lock_guard<std::mutex> lock(operationsMutex);
        std::unordered_set<RenderTarget*> resizedTargets;
        RenderWorkerExecution execution(worker);
        operationRecorder->performOperations(worker, operationsChangePool, FramebufferStorage{}, library, nullptr,
                                             present.framebufferOperations, res.renderTargetManager, resolutionScale, 0,
                                             0, resizedTargets);
    }

    // What to show: a target (or none, for black) and how many frames.
    const VI& vi = present.vi;
    const interop::uint2 fbSize = vi.fbSize();
    RenderTarget* shown = nullptr;
    uint32_t frameCount = 1;
    std::unique_lock<std::mutex> targetsLock(res.targetsMutex, std::defer_lock);
    uint32_t gameRate = 0;
    // A zero width or height counts as not visible. Such a screen still goes through the frame
    // loop below, with no target, and comes out black; targetsMutex is not taken for it.
    const bool visible = vi.visible() && fbSize.x != 0 && fbSize.y != 0;
    Framebuffer* first = nullptr;
    bool debuggerView = false;
    if (visible) {
        targetsLock.lock();
        gameRate = res.workloadRate;
        // With showRDRAM set, first stays null, which leads to the path that shows the copied
        // bytes, unless the debugger has chosen an image.
        if (!showRDRAM) first = res.framebufferManager.find(vi.fbAddress());
        // The debugger's chosen image stands in for the VI's, when it was drawn.
        if (present.debuggerFramebufferIndex >= 0) {
            Framebuffer* chosen = res.framebufferManager.find(present.debuggerFramebufferAddress);
            if (chosen != nullptr) {
                first = chosen;
                debuggerView = true;
            }
        }
    }
    if (!visible) {
        shown = nullptr;
    } else if (first != nullptr) {
        FramebufferManager& framebuffers = res.framebufferManager;
        Framebuffer* second = first;
        if (present.secondFramebufferValid && !debuggerView) {
            Framebuffer* named = framebuffers.find(present.secondFramebufferAddress);
            if (named != nullptr) second = named;
        }
        // The search among recently shown images is used only if the screen names no second
        // framebuffer and the debugger shows none; an explicit choice goes first.
        const bool skipBuffering = !present.secondFramebufferValid && !debuggerView &&
                                   presentationMode == EnhancementConfiguration::PresentationMode::SkipBuffering;
        Framebuffer* taken = nullptr;
        for (uint32_t address : res.workloadColorImages) {
            Framebuffer* candidate = framebuffers.find(address);
            if (candidate == nullptr) continue;
            // Cleared for each image found, even after one has been taken, so that at most one of
            // them ends up marked as shown. The order of these two lines matters.
            candidate->shown = false;
            if (taken != nullptr) continue;
            if (skipBuffering) {
                // Takes an image the workload drew if the VI has shown one like it before. Say the
                // game alternates between A and B, the VI points at A and the workload has just
                // drawn B: B is in the history with the same width and pixel size, so it is shown
                // now instead of one flip later.
                for (const VIHistory::Entry& entry : viHistory.entries) {
                    if (entry.vi.fbAddress() == candidate->addressStart && entry.framebufferWidth == candidate->width &&
                        entry.vi.fbSiz() == candidate->siz && entry.vi.compatibleWith(vi)) {
                        taken = candidate;
                        break;
                    }
                }
            } else if (candidate == second) {
                taken = candidate;
            }
        }
        if (taken != nullptr) taken->shown = true;
        Framebuffer* used = taken != nullptr ? taken : second;

        const RenderTargetKey key(used->addressStart, used->width, used->siz, Framebuffer::Type::Color);
        RenderTarget& target = res.renderTargetManager.get(key);
        shown = target.isEmpty() ? nullptr : &target;
        // The newest contents may be in the target of another type at the same address, for
        // instance when the image was last used as depth. The rectangle last written is then
        // copied into the colour target first, or the screen would show older pixels.
        if (shown != nullptr && used->isLastWriteDifferent(Framebuffer::Type::Color)) {
            const RenderTargetKey otherKey(used->addressStart, used->width, used->siz, used->lastWriteType);
            auto found = res.renderTargetManager.targets.find(otherKey.hash());
            if (found != res.renderTargetManager.targets.end() && !found->second->isEmpty()) {
                const FixedRect& rect = used->lastWriteRect;
                RenderWorkerExecution execution(worker);
                shown->copyFromTarget(worker, found->second.get(), rect.left(false), rect.top(false),
                                      rect.width(false, false), rect.height(false, false), library);
            }
        }
        // An image the render thread draws in-between frames for is shown
        // with them; their own targets are taken one by one below, and
        // holding the lock through the waits would stop that thread.
        if (used->shown) {
            // Shown again, the picture drawn last stands alone.
            if (!again) frameCount = std::max(interpolation.totalCount, 1u);
            targetsLock.unlock();
        }
        // Pushed only when the VI differs from the newest entry, so a game that holds one image
        // for many screens does not push the other buffers out of the history.
        if (!present.repeat && viHistory.top().vi != vi) viHistory.pushVI(vi, first->width);
    } else if (again) {
        // The bytes are not kept, and no frame drew the picture anew.
        return swapChainValid;
    } else {
        // Shown from the bytes the producer copied: asked for, or no frame
        // drew the image the VI shows.
        rdramFramebuffer.addressStart = vi.fbAddress();
        rdramFramebuffer.width = fbSize.x;
        rdramFramebuffer.height = fbSize.y;
        rdramFramebuffer.siz = vi.fbSiz();
        // The end is the start plus height times bytes per row: 240 rows of 640 bytes cover
        // 153,600 bytes.
        rdramFramebuffer.addressEnd =
            rdramFramebuffer.addressStart + fbSize.y * rdramFramebuffer.imageRowBytes(fbSize.x);
        const RenderTargetKey key(rdramFramebuffer.addressStart, fbSize.x, rdramFramebuffer.siz,
                                  Framebuffer::Type::Color);
        RenderTarget& target = res.renderTargetManager.get(key);
        // The bytes hold one value per pixel, so the target is kept at native size whatever scale
        // the drawn targets use.
        target.downsampleMultiplier = 1;
        target.resolutionScale = hlslpp::float2(1.0f, 1.0f);
        if (target.isEmpty())
            target.setupColor(worker, fbSize.x, fbSize.y);
        else
            target.resize(worker, fbSize.x, fbSize.y);
        if (rdramFramebuffer.nativeTarget != nullptr) rdramFramebuffer.nativeTarget->resetBufferHistory();
        {
            RenderWorkerExecution execution(worker);
            target.clearColorTarget(worker);
            FramebufferChange* change =
                readChangeFromBytes(worker, rdramFramebuffer, rdramChangePool, Framebuffer::Type::Color, 0,
                                    present.rdramCopy.data(), present.rdramCopy.size(), 0, fbSize.y, library);
            // Without a change the target stays as cleared just above, and no picture of an
            // earlier screen remains in it.
            if (change != nullptr) target.copyFromChanges(worker, *change, fbSize.x, fbSize.y, 0, library);
        }
        // Comes after the block above has closed, because the copy recorded there reads the change
        // that lives in this pool.
        rdramChangePool.reset();
        shown = &target;
        if (!present.repeat && viHistory.top().vi != vi) viHistory.pushVI(vi, fbSize.x);
    }
    // Built here on first use and again after a resize, one for each swap chain texture and in the
    // same order, so the acquired index also selects the framebuffer.
    if (swapChainFramebuffers.empty() && !swapChain->isEmpty()) {
        const uint32_t count = swapChain->getTextureCount();
        swapChainFramebuffers.resize(count);
        for (uint32_t i = 0; i < count; i++) {
            const kiln::RenderTexture* texture = swapChain->getTexture(i);
            kiln::RenderFramebufferDesc desc;
            desc.colorAttachments = &texture;
            desc.colorAttachmentsCount = 1;
            swapChainFramebuffers[i] = ext.device->createFramebuffer(desc);
        }
    }

    for (uint32_t i = 0; i < frameCount; i++) {
        RenderTarget* target = shown;
        uint32_t presentedCount = 0;
        if (i >= 1) {
            // Frame 0 is the target chosen above; later frames come from interpolatedTargets. For
            // 4 frames, i = 1, 2, 3 reads entries 0, 1, 2 without multisampling and 1, 2, 3 with
            // it.
            const uint32_t k = multisampled ? i : i - 1;
            std::unique_lock<std::mutex> lock(res.interpolationMutex);
            // Ends when frame k has been rendered, or when rendering has finished with exactly k
            // frames, which means that k will not come.
            res.interpolationCondition.wait(lock, [&] {
                return k < interpolation.renderedCount ||
                       (k == interpolation.renderedCount && interpolation.renderingDone) || !running;
            });
            if (!running) break;
            if (k >= interpolation.renderedCount) {
                // Rendering stopped short: every frame there is was shown.
                interpolation.presentedCount = interpolation.totalCount;
                lock.unlock();
                res.interpolationCondition.notify_all();
                break;
            }
            presentedCount = interpolation.presentedCount + 1;
            lock.unlock();
            std::lock_guard<std::mutex> targets(res.targetsMutex);
            // An index beyond the list gives null, and the frame is then only cleared to black.
            target = k < res.interpolatedTargets.size() ? res.interpolatedTargets[k].get() : nullptr;
        }

        uint32_t textureIndex = 0;
        // Once the swap chain has become invalid, the remaining frames skip drawing and presenting
        // but still go through the counters below, so threads waiting on them are not held up.
        if (swapChainValid) swapChainValid = swapChain->acquireTexture(acquireSemaphore.get(), &textureIndex);
        if (swapChainValid && textureIndex < swapChainFramebuffers.size()) {
            kiln::RenderTexture* swapTexture = swapChain->getTexture(textureIndex);
            kiln::RenderFramebuffer* framebuffer = swapChainFramebuffers[textureIndex].get();
            kiln::RenderCommandList* list = worker->commandList.get();
            list->begin();
            list->barriers(Stage::GRAPHICS, kiln::RenderTextureBarrier{swapTexture, RenderTextureLayout::COLOR_WRITE});

            VIRenderer::RenderParams params;
            params.device = ext.device;
            params.commandList = list;
            params.swapChain = swapChain;
            params.shaderLibrary = library;
            params.vi = &vi;
            params.filtering = filtering;
            params.crtStrength = crtStrength;
            params.removeBlackBorders = removeBlackBorders;
            if (target != nullptr && !target->isEmpty()) {
                // From a multiplier of 2 on, the reduced copy is shown and the size passed on
                // shrinks with it: 1280 by 960 at multiplier 2 becomes 640 by 480. The lower limit
                // of 1 keeps a tiny target from getting size 0.
                if (target->downsampleMultiplier < 2) {
                    target->resolveTarget(worker, library);
                    params.texture = target->getResolvedTexture();
                    params.textureWidth = target->width;
                    params.textureHeight = target->height;
                    params.downsampleMultiplier = 1;
                } else {
                    target->downsampleTarget(worker, library);
                    params.texture = target->downsampledTexture.get();
                    params.downsampleMultiplier = target->downsampleMultiplier;
                    params.textureWidth = std::max(target->width / target->downsampleMultiplier, 1u);
                    params.textureHeight = std::max(target->height / target->downsampleMultiplier, 1u);
                }
                params.resolutionScale = target->resolutionScale;
            }

            if (params.texture != nullptr)
                list->barriers(Stage::GRAPHICS,
                               kiln::RenderTextureBarrier{params.texture, RenderTextureLayout::SHADER_READ});
            list->setFramebuffer(framebuffer);
            list->clearColor(0, kiln::RenderColor{0.0f, 0.0f, 0.0f, 1.0f});
            // Order of layers: the picture over the black clear, then the hook's drawing, then the
            // inspector and the overlay on top.
            if (params.texture != nullptr) viRenderer->render(params);
            if (RenderHookDraw draw = GetRenderHookDraw()) draw(list, framebuffer);
            {
                // The editor's file dialogs are shown inside a GUI frame,
                // which holds the lock for as long as the dialog is open: the
                // picture is presented without the GUI meanwhile.
                std::unique_lock<std::mutex> lock(inspectorMutex, std::defer_lock);
                while (!lock.try_lock() && !FileDialogState::isOpen)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                if (lock.owns_lock() && inspector != nullptr) inspector->draw(list);
                if (lock.owns_lock() && overlay != nullptr) {
                    list->setFramebuffer(framebuffer);
                    overlay->draw(list, framebuffer, swapTexture);
                }
                // The texture has to be in the present layout before it is handed to the swap
                // chain, so this barrier closes the list after the last drawing.
                list->barriers(Stage::NONE, kiln::RenderTextureBarrier{swapTexture, RenderTextureLayout::PRESENT});
                list->end();
                kiln::RenderCommandSemaphore* wait = acquireSemaphore.get();
                kiln::RenderCommandSemaphore* signal = releaseSemaphores[textureIndex].get();
                const kiln::RenderCommandList* lists = list;
                // The GPU starts once the texture is acquired and signals the semaphore that
                // present waits on. Submission and wait stay inside the block that holds
                // inspectorMutex, so while the lock is owned the GUI cannot change what the list
                // still uses. The wait also frees the command list for the next frame.
                worker->commandQueue->executeCommandLists(&lists, 1, &wait, 1, &signal, 1, worker->commandFence.get());
                worker->wait();
            }
        }

        // The GPU has finished reading the target by now, so the render thread may have it back
        // before the sleep and the present below.
        if (targetsLock.owns_lock()) targetsLock.unlock();
        // Zero marks the first frame, which is not one of the counted in-between frames.
        if (presentedCount != 0) {
            {
                std::lock_guard<std::mutex> lock(res.interpolationMutex);
                interpolation.presentedCount = presentedCount;
            }
            res.interpolationCondition.notify_all();
        }
        // Reported once per screen, after the first frame's drawing and before any sleep for
        // pacing. A redraw stays silent because its id was reported the first time.
        if (i == 0 && !again) notifyPresentId(present);

        if (swapChainValid && textureIndex < swapChainFramebuffers.size()) {
            // Paces frames when the game runs slower than the target rate: at 60 the next one is
            // due 16,666,666 ns after the last. The division cannot be by zero, since gameRate is
            // unsigned and can only be below a targetRate of at least 1.
            if (gameRate < targetRate && lastPresentTime != 0)
                Timer::preciseSleepUntil(lastPresentTime + 1000000000ull / targetRate);
            if (presentWaitSupported) swapChain->wait();
            lastPresentTime = Timer::current();
            kiln::RenderCommandSemaphore* signal = releaseSemaphores[textureIndex].get();
            // A failed present makes the flag false, which ends drawing for the frames left and
            // has threadLoop remake the swap chain at the next screen.
            swapChainValid = swapChain->present(textureIndex, &signal, 1);
            presentTimer.logAndRestart();
        }
    }
    // However the frames were left, the targets are free again.
    if (targetsLock.owns_lock()) targetsLock.unlock();
    return swapChainValid;
}

}  // namespace Orva
