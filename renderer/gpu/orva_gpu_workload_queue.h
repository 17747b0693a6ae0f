// The workload ring with the threads that empty it: "Orva Workload" turns
// each finished game frame into GPU work and decides how many display frames
// to draw for it; "Orva Idle" keeps the GPU busy between frames when the user
// wants it kept awake.
#pragma once

#include <kiln/kiln.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "orva_configuration.h"
#include "orva_framebuffer_manager.h"
#include "orva_framebuffer_operations.h"
#include "orva_framebuffer_renderer.h"
#include "orva_game_frame.h"
#include "orva_interop.h"
#include "orva_interpolation_processors.h"
#include "orva_profiling_timer.h"
#include "orva_render_target.h"
#include "orva_render_target_manager.h"
#include "orva_rsp_processor.h"
#include "orva_workload.h"
#include "orva_workload_buffers.h"
#include "orva_workload_configuration.h"

namespace Orva {

class BufferUploader;
class RasterShaderCache;
class GPUTextureCache;
struct GPUPresentQueue;
struct RenderWorker;
struct ShaderLibrary;
struct SharedQueueResources;

// The idle thread's rest: idle work fills the gaps between frames, so once
// no workload came for a while (the game held, a dialog up, the window
// minimised) the thread sleeps until the render thread takes the next one.
class IdleRest {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kQuietBeforeRest{100};

    // Render thread: a workload was taken.
    void workloadTaken();
    // Idle thread, before each piece of idle work: true at once while the
    // last workload came less than kQuietBeforeRest before `now` (counted
    // from the first look after it); otherwise sleeps until the next
    // workload (true) or stop() (false).
    bool waitForFrames(Clock::time_point now);
    // Ends every rest for good.
    void stop();
    // The idle thread sleeps in waitForFrames now.
    bool resting();

private:
    std::mutex mutex;
    std::condition_variable woken;
    uint64_t taken = 0;
    uint64_t seen = 0;
    // Nothing seen yet counts as long ago: no idle work before the first frame.
    Clock::time_point lastSeen{};
    bool isResting = false;
    bool stopped = false;
};

struct GPUWorkloadQueue : WorkloadQueue {
    struct External {
        kiln::RenderDevice* device = nullptr;
        // Recorded on by the render thread and the idle thread, one at a time.
        RenderWorker* workloadGraphicsWorker = nullptr;
        // The second one goes to frame matching.
        BufferUploader* bufferUploaders[3] = {};
        GPUPresentQueue* presentQueue = nullptr;
        SharedQueueResources* sharedResources = nullptr;
        RasterShaderCache* rasterShaderCache = nullptr;
        GPUTextureCache* textureCache = nullptr;
        const ShaderLibrary* shaderLibrary = nullptr;
        UserConfiguration::GraphicsAPI graphicsAPI = UserConfiguration::GraphicsAPI::Automatic;
    };

    External ext;
    std::unique_ptr<std::thread> renderThread;
    std::unique_ptr<std::thread> idleThread;
    IdleRest idleRest;
    // The GPU half of each slot of the ring, at the slot's index.
    WorkloadBuffers workloadBuffers[kWorkloadCount];
    std::unique_ptr<FramebufferRenderer> framebufferRenderer;
    // Records the pairs' framebuffer operations against the render side's
    // framebuffer manager.
    std::unique_ptr<FramebufferOperationRecorder> framebufferOperations;
    std::unique_ptr<RenderFramebufferManager> renderFramebufferManager;
    // The blends of the frames drawn between two game frames.
    TileProcessor tileProcessor;
    LookAtProcessor lookAtProcessor;
    TransformProcessor transformProcessor;
    ProjectionProcessor projectionProcessor;
    std::unique_ptr<RSPProcessor> rspProcessor;
    std::unique_ptr<VertexProcessor> vertexProcessor;
    // Depth for pairs that draw without a depth image.
    std::unique_ptr<RenderTarget> dummyDepthTarget;
    std::unique_ptr<kiln::RenderQueryPool> queryPool;
    FramebufferChangePool framebufferChangePool;
    ProfilingTimer rendererCPUTimer{120};
    ProfilingTimer rendererGPUTimer{120};
    ProfilingTimer matchingTimer{120};
    ProfilingTimer workloadTimer{120};
    // The developer window's render switches, read at every frame: draw
    // every call with the ubershader, and show which calls it draws.
    std::atomic<bool> ubershadersOnly{false};
    std::atomic<bool> ubershadersVisible{false};
    // Off: the frames drawn here, which are only shown, draw with the
    // pipelines that are built and leave the rest for a later frame instead
    // of waiting for them.
    std::atomic<bool> waitForPipelines{true};
    GameFrame gameFrames[2];
    uint32_t prevGameFrameIndex = 1;
    uint32_t curGameFrameIndex = 0;
    // A frame shown while its draws' pipelines were built is drawn again,
    // and shown, once they are, when no workload came after it (the game
    // held, or a picture drawn once). Under cursorMutex: the ubershader
    // slots the last frame drawn left out, and the slots published since
    // that drawing began, and of those the ones built.
    uint32_t heldSlotsLeftOut = 0;
    uint32_t slotsPublished = 0;
    uint32_t slotsBuilt = 0;
    // Held frames drawn again so far.
    std::atomic<uint32_t> heldFramesRedrawn{0};
    // Off: a held frame stays as it was first drawn (for looking at what a
    // frame itself left out).
    std::atomic<bool> redrawHeldFrames{true};

    GPUWorkloadQueue() = default;
    // Stops the render thread, then the idle thread, before anything they
    // use goes.
    ~GPUWorkloadQueue() override;

    WorkloadBuffers& buffersOf(const Workload& workload) { return workloadBuffers[&workload - workloads.data()]; }

    // Builds the queue's GPU objects and starts both threads.
    void setup(const External& external);
    // Drops what depends on the sample count; only while the render thread
    // is between workloads.
    void updateMultisampling();

    // The ubershader's building thread: a slot's pipeline was published.
    void pipelinePublished(uint32_t slot, bool built);

    // Render thread.
    void renderThreadLoop();
    void idleThreadLoop();
    void threadConfigurationUpdate(interop::uint2 size, WorkloadConfiguration& config);
    void threadConfigurationValidate();
    // Records and submits one display frame of the current game frame.
    void threadRenderFrame(GameFrame& curFrame, const GameFrame& prevFrame, const WorkloadConfiguration& config,
                           float curFrameWeight, float prevFrameWeight, float frameTime,
                           const RenderTargetKey& earlyPresentKey, int32_t earlyPresentPairIndex,
                           RenderTarget* interpolatedTarget, uint32_t interpolatedTargetIndex, bool matchedTransforms,
                           bool unused, bool matchedTiles, bool matchedLookAts);
    // A pair's scale and downsample multiplier, from the configuration's:
    // halved for an image drawn down to 3/2 of the VI height or further
    // (360 rows without a VI height) at a vertical scale of 2 or more.
    static void pairScale(const FixedRect& drawRect, uint32_t viHeight, hlslpp::float2& scale,
                          uint32_t& downsampleMultiplier);
    // Before a pair draws into a target: cleared when the image was never
    // drawn, its pixels brought over when it was last drawn as the other
    // kind of image, and the rows of RDRAM not read yet drawn in as changes.
    void reloadTarget(RenderWorker* worker, Workload& workload, uint32_t pairIndex, Framebuffer& framebuffer,
                      RenderTarget* target, Framebuffer::Type type, uint8_t fmt);
};

}  // namespace Orva
