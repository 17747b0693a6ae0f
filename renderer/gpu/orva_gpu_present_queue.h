// The present ring's GPU side: the present thread "Orva Present", which
// shows the slots the display-list thread fills. Each screen is drawn into
// the swap chain through the VI renderer, with whatever the host draws over
// it, and presented at the pace of the display; when slots queue up, all but
// the newest are passed over so that the screen catches up at once.
#pragma once

#include <kiln/kiln.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "orva_configuration.h"
#include "orva_framebuffer_manager.h"
#include "orva_inspector.h"
#include "orva_present_queue.h"
#include "orva_profiling_timer.h"
#include "orva_vi.h"
#include "orva_vi_renderer.h"

namespace Orva {

class ApplicationWindow;
class FramebufferOperationRecorder;
struct RenderWorker;
struct SharedQueueResources;
struct ShaderLibrary;
struct WorkloadQueue;

// Whatever else draws over the presented frame, after the picture and the
// GUI (a capture of the window). Called on the present thread under the
// queue's inspector mutex, before the swap-chain texture goes to the
// presentation engine.
class PresentOverlay {
public:
    virtual ~PresentOverlay() = default;
    // `framebuffer` is set on the open `commandList` and draws into
    // `texture`, which is in the colour-write layout and must be left so.
    virtual void draw(kiln::RenderCommandList* commandList, kiln::RenderFramebuffer* framebuffer,
                      kiln::RenderTexture* texture) = 0;
};

struct GPUPresentQueue : PresentQueue {
    struct External {
        ApplicationWindow* appWindow = nullptr;
        kiln::RenderDevice* device = nullptr;
        kiln::RenderSwapChain* swapChain = nullptr;
        RenderWorker* presentGraphicsWorker = nullptr;
        WorkloadQueue* workloadQueue = nullptr;
        SharedQueueResources* sharedResources = nullptr;
        const ShaderLibrary* shaderLibrary = nullptr;
        UserConfiguration::GraphicsAPI graphicsAPI = UserConfiguration::GraphicsAPI::Automatic;
    };

    External ext;
    std::thread thread;
    // Guards `inspector` and `overlay` and their drawing. The first of
    // three locks always taken in one order: this one, then the GUI host's
    // frame lock, then the shared resources' configuration mutex.
    std::mutex inspectorMutex;
    std::unique_ptr<Inspector> inspector;
    // Not owned; null draws nothing over the frame.
    PresentOverlay* overlay = nullptr;
    // Shows the VI image straight from a present's RDRAM bytes.
    Framebuffer rdramFramebuffer;
    FramebufferChangePool rdramChangePool;
    std::unique_ptr<FramebufferOperationRecorder> operationRecorder;
    std::vector<std::unique_ptr<kiln::RenderFramebuffer>> swapChainFramebuffers;
    std::unique_ptr<kiln::RenderCommandSemaphore> acquireSemaphore;
    std::vector<std::unique_ptr<kiln::RenderCommandSemaphore>> releaseSemaphores;
    std::unique_ptr<VIRenderer> viRenderer;
    ProfilingTimer presentTimer{120};
    uint64_t lastPresentTime = 0;
    VIHistory viHistory;
    bool presentWaitSupported = false;
    bool displayTimingSupported = false;
    uint32_t lastSwapChainRate = 0xFFFFFFFF;

    GPUPresentQueue() = default;
    // Stops the thread before anything it draws with goes.
    ~GPUPresentQueue();
    GPUPresentQueue(const GPUPresentQueue&) = delete;
    GPUPresentQueue& operator=(const GPUPresentQueue&) = delete;

    // Copies the devices and starts the present thread.
    void setup(const External& external);
    // Ends the present thread; producers and waiters are let go. Safe to
    // call more than once.
    void stop();
    void notifyPresentId(const Present& present);
    void threadAdvanceBarrier();
    // Lets the render thread go on as if every in-between frame of the
    // current workload had been shown.
    void skipInterpolation();
    // The picture was drawn again (a held frame, now complete): the last
    // screen is shown once more, at once when the thread is idle; otherwise
    // the screen it is about to show has the picture anyway.
    void showAgain();

    void threadLoop();
    // Draws and presents one slot; returns whether the swap chain is still
    // valid. `again`: the last screen shown once more, as one frame, its id
    // not reported again, and nothing shown when it came from RDRAM bytes.
    bool threadPresent(Present& present, bool swapChainValid, bool again = false);

private:
    void threadResizeSwapChain(bool& swapChainValid);

    // Under cursorMutex.
    bool showAgainRequested = false;
    // Present thread: what the last screen shown needs to be shown again
    // (not its bytes or operations); invalid once a screen was passed over.
    Present lastShown;
    bool lastShownValid = false;
};

}  // namespace Orva
