// Once per VI update: whether the screen changed enough to queue a
// present, and the VI history the game's frame rate is read from.
#include <algorithm>

#include <xxhash.h>

#include "orva_state.h"

namespace Orva {

// Takes one of three paths. A paused, unforced update redraws the held frame and returns; a normal
// one tracks VI changes and presents when something differs; a forced one presents regardless and
// leaves lastVI and the VI history alone.
void State::updateScreen(const VI& vi, bool force) {
    PresentQueue* presentQueue = ext.presentQueue;
    if (debuggerView.paused && !force) {
        // The game is held: the last frame is drawn and shown again, with
        // whatever the tools changed.
        if (userConfig().developerMode) inspect();
        if (presentQueue == nullptr || ext.workloadQueue == nullptr) return;
        WorkloadQueue& workloadQueue = *ext.workloadQueue;
        // Both queues must have finished the newest workload and present before the entries are
        // edited, since the queue threads read the same objects.
        workloadQueue.waitForWorkloadId(workloadCounter);
        presentQueue->waitForPresentId(presentCounter);
        // The held workload is changed below: no redraw of it may run then.
        workloadQueue.holdStill();
        presentQueue->waitForIdle();
        // The previous write cursor names the entry submitted last, which is the frame on screen.
        // The current one is still being filled.
        Workload& workload = workloadQueue.workloads[workloadQueue.previousWriteCursor()];
        Present& present = presentQueue->presents[presentQueue->previousWriteCursor()];
        // The workload gets its new id first, because advancePresent copies workloadCounter into
        // the present to tie it to this redraw.
        advanceWorkload(workload, true);
        advancePresent(present, true);
        present.repeat = true;
        workloadQueue.repeatLastWorkload();
        presentQueue->repeatLastPresent();
        return;
    }

    Present* present = presentQueue != nullptr ? &presentQueue->current() : nullptr;
    if (present != nullptr) {
        // Queue entries are reused, so what an earlier present left in them must go.
        present->framebufferOperations.clear();
        present->rdramCopy.clear();
    }
    const uint32_t fbAddress = vi.fbAddress();
    const interop::uint2 fbSize = vi.fbSize();
    const uint8_t fbSiz = vi.fbSiz();
    const bool visible = vi.visible();
    bool viChanged = false;

    if (!force) {
        viChanged = vi != lastVI;
        lastVI = vi;
        if (visible) {
            if (viChanged) {
                updateScreenViTimer.logAndRestart();
                viHistory.pushVI(vi, fbSize.x);
                // This update is not in the counter yet, hence the + 1: one unchanged update
                // followed by a change gives a factor of 2.
                viHistory.pushFactor(viUpdatesSinceChange + 1);
                viUpdatesSinceChange = 0;
            } else {
                viUpdatesSinceChange++;
            }
            const bool presentEarly =
                enhancementConfig().presentationMode == EnhancementConfiguration::PresentationMode::PresentEarly;
            // The full sync presents the frames itself.
            if (presentEarly && (presentQueue == nullptr || !presentQueue->showRDRAM)) return;
        }
        updateScreenCpuTimer.start();
        // A hidden screen that stays the same needs no present. The update that hides it still
        // goes on, so the change is shown.
        if (!visible && !viChanged) {
            updateScreenCpuTimer.end();
            return;
        }
    } else {
        updateScreenCpuTimer.start();
    }

    bool changesUploaded = false;
    bool rdramChanged = false;
    if (visible && present != nullptr) {
        Framebuffer* framebuffer = framebufferManager.find(fbAddress);
        // The address alone is not enough: with another width or texel size the image would be
        // read in the wrong layout.
        if (framebuffer != nullptr && framebuffer->width == fbSize.x && framebuffer->siz == fbSiz) {
            const uint64_t hash = framebufferManager.hashImage(rdram, *framebuffer);
            if (hash != framebuffer->RAMHash && ext.frameSubmission != nullptr) {
                // The game drew into the image itself.
                std::lock_guard<std::mutex> lock(presentQueue->operationsMutex);
                ext.frameSubmission->uploadRAM(*framebuffer, presentQueue->operationsChangePool,
                                               present->framebufferOperations);
                if (!present->framebufferOperations.empty() &&
                    present->framebufferOperations.front().type == FramebufferOperation::Type::WriteChanges) {
                    // The hash is stored only once the upload is recorded. If no changes were
                    // written it stays old, and the next update tries again.
                    framebuffer->RAMHash = hash;
                    changesUploaded = true;
                } else {
                    present->framebufferOperations.clear();
                }
            }
        }

        if (fbSiz > 1) {
            // Size 2 has 2 bytes per texel and size 3 has 4. A 320 by 240 image of size 2 takes
            // 153600 bytes.
            const uint64_t size = uint64_t(fbSize.x) * fbSize.y * (1u << (fbSiz - 1));
            // Only what console memory holds can be copied.
            const uint64_t copied = fbAddress < rdramSize ? std::min<uint64_t>(size, rdramSize - fbAddress) : 0;
            // With nothing to copy both ends are rdram itself, which gives an empty range and
            // avoids forming a pointer past the memory.
            present->rdramCopy.assign(rdram + (copied > 0 ? fbAddress : 0),
                                      rdram + (copied > 0 ? fbAddress : 0) + copied);
            const uint64_t hash = XXH3_64bits(present->rdramCopy.data(), present->rdramCopy.size());
            rdramChanged = hash != displayedRAMHash;
            displayedRAMHash = hash;
        }
    }

    if (force || viChanged || changesUploaded || rdramChanged) {
        if (present != nullptr) {
            present->vi = vi;
            present->repeat = false;
            advancePresent(*present, false);
            presentQueue->advanceToNextPresent();
        }
        if (rdramChanged && !viChanged && !force && !changesUploaded) {
            // No + 1 here, as the unchanged VI was already counted above. An image rewritten on
            // every second update gives 2.
            viHistory.pushFactor(viUpdatesSinceChange);
            viUpdatesSinceChange = 0;
        }
    }
    updateScreenCpuTimer.end();
}

}  // namespace Orva
