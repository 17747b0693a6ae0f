// One game frame's worth of work: the draw data the interpreter collects and
// the framebuffer pairs it groups the draw calls into, in a ring of four
// that the display-list thread fills and the render thread reads. Its GPU
// copies and vertex outputs are the GPU side's WorkloadBuffers, one beside
// each workload of the ring.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include <hlslpp/hlslpp.h>

#include "orva_command_warning.h"
#include "orva_debugger_view.h"
#include "orva_framebuffer_pair.h"
#include "orva_interop.h"
#include "orva_records.h"

namespace Orva {

struct DrawData {
    // Per RSP vertex.
    std::vector<float> positions;           // 3 per vertex
    std::vector<float> velocities;          // 3 per vertex
    std::vector<float> texcoords;           // 2 per vertex
    std::vector<float> texcoordVelocities;  // 2 per vertex
    std::vector<uint8_t> normColors;        // 4 per vertex
    std::vector<uint16_t> viewProjIndices;
    std::vector<uint16_t> worldIndices;  // its length is the vertex count
    std::vector<uint16_t> fogIndices;
    std::vector<uint16_t> lightIndices;
    std::vector<uint8_t> lightCounts;
    std::vector<uint16_t> lookAtIndices;
    std::vector<uint32_t> triangleIndices;  // 3 per triangle
    // Screen-coordinate overrides of modifyVertex: (2 x vertex for X and Y or
    // 2 x vertex + 1 for Z, raw value).
    std::vector<uint32_t> modifyPosUints;
    std::vector<hlslpp::float4> transformedPositions;
    std::vector<hlslpp::float4> screenPositions;  // xyz, w unused

    // Per draw call.
    std::vector<DrawCallTile> callTiles;
    std::vector<interop::RDPTile> rdpTiles;
    std::vector<interop::GPUTile> gpuTiles;
    std::vector<interop::RDPParams> rdpParams;
    std::vector<interop::RenderParams> renderParams;
    // Appended once the ranged arrays were uploaded: not one of them.
    std::vector<interop::ExtraParams> extraParams;
    std::vector<LoadOperation> loadOperations;
    std::vector<interop::PointLight> pointLights;

    // Per projection: one index addresses all three matrices.
    std::vector<interop::float4x4> viewTransforms;
    std::vector<interop::float4x4> projTransforms;
    std::vector<interop::float4x4> viewProjTransforms;
    std::vector<uint32_t> viewProjTransformGroups;
    std::vector<interop::RSPViewport> rspViewports;
    std::vector<uint16_t> rspViewportOrigins;
    std::vector<int16_t> rspClipRatios;  // 4 per viewport

    // Per world transform.
    std::vector<interop::float4x4> worldTransforms;
    std::vector<uint32_t> worldTransformGroups;
    std::vector<uint32_t> worldTransformSegmentedAddresses;
    std::vector<uint32_t> worldTransformPhysicalAddresses;
    std::vector<uint32_t> worldTransformVertexIndices;

    // Per change.
    std::vector<interop::RSPLight> rspLights;
    std::vector<interop::RSPFog> rspFogs;
    std::vector<interop::RSPLookAt> rspLookAts;
    std::vector<TransformGroup> transformGroups;

    // Written by the render thread for the frames drawn between two game
    // frames: the projections at the current and at the previous frame's
    // weight, the world transforms at both weights with the inverse
    // transposes of the current ones, and the blended tiles and look-ats.
    std::vector<interop::float4x4> interpolatedViewTransforms;
    std::vector<interop::float4x4> interpolatedProjTransforms;
    std::vector<interop::float4x4> interpolatedViewProjTransforms;
    std::vector<interop::float4x4> prevInterpolatedViewTransforms;
    std::vector<interop::float4x4> prevInterpolatedProjTransforms;
    std::vector<interop::float4x4> prevInterpolatedViewProjTransforms;
    std::vector<interop::float4x4> prevWorldTransforms;
    std::vector<interop::float4x4> invTWorldTransforms;
    std::vector<interop::float4x4> interpolatedWorldTransforms;
    std::vector<interop::RDPTile> interpolatedRdpTiles;
    std::vector<interop::RSPLookAt> interpolatedRspLookAts;

    // From a matrix's physical RDRAM address to the world transform or
    // projection loaded from it (both kinds in one map).
    std::multimap<uint32_t, uint32_t> transformIndicesByAddress;

    // Per RDP vertex.
    std::vector<float> rdpPositions;  // 4 per vertex
    std::vector<float> rdpTexcoords;  // 2 per vertex
    std::vector<float> rdpColors;     // 4 per vertex

    void reset();
    uint32_t vertexCount() const { return uint32_t(worldIndices.size()); }
};

// The arrays of the draw data that are uploaded, each with the range of
// elements not yet sent: [first, last), last taken when the ranges were
// last updated.
enum class DrawRange : uint32_t {
    Positions,
    Velocities,
    Texcoords,
    TexcoordVelocities,
    NormColors,
    ViewProjIndices,
    WorldIndices,
    FogIndices,
    LightIndices,
    LightCounts,
    LookAtIndices,
    TriangleIndices,
    ModifyPosUints,
    RDPParams,
    RenderParams,
    ViewProjTransforms,
    WorldTransforms,
    GPUTiles,
    CallTiles,
    LoadOperations,
    RSPViewports,
    RSPFogs,
    RSPLights,
    RSPLookAts,
    RDPPositions,
    RDPTexcoords,
    RDPColors,
    Count,
};

struct DrawDataRange {
    uint64_t first = 0;
    uint64_t last = 0;
};

// A sprite command of the S2DEX backgrounds: the calls it was drawn with.
struct SpriteCommand {
    uint32_t firstPair = 0;
    uint32_t firstProjection = 0;
    uint32_t firstCall = 0;
    uint32_t callCount = 0;
    uint64_t command = 0;
};

struct Workload {
    uint64_t id = 0;
    DrawData drawData;
    std::vector<FramebufferPair> fbPairs;
    uint32_t fbPairCount = 0;
    uint32_t fbPairSubmitted = 0;
    std::vector<CommandWarning> commandWarnings;
    std::vector<SpriteCommand> spriteCommands;
    uint32_t gameCallCount = 0;
    uint32_t vertexTestZIndexCount = 0;
    // Index counts from which the full sync numbers the calls' first indices.
    uint32_t viewportIndexCount = 0;
    uint32_t rectIndexCount = 0;
    FramebufferChangePool fbChangePool;
    FramebufferStorage fbStorage;
    float ditherNoiseStrength = 1.0f;
    float texcoordWrapPoint[4] = {8092.0f, 8092.0f, 0.0f, 0.0f};
    uint32_t viRefreshRate = 0;
    uint32_t fbWidth = 0, fbHeight = 0;
    uint64_t presentId = 0;
    // A paused repeat of the previous frame, drawn again with the
    // debugger's settings below.
    bool paused = false;
    // The debugger's view when the frame was completed or repeated: which
    // pairs and calls to draw and which image to show, the weight of a
    // repeated frame between the previous and this game frame, and the
    // free camera seen in the perspective projections of one scene.
    DebuggerRenderer debuggerRenderer;
    float debuggerInterpolationWeight = 1.0f;
    DebuggerCamera freeCamera;
    std::array<DrawDataRange, size_t(DrawRange::Count)> drawRanges{};

    void begin(uint64_t newId);
    void reset();
    uint64_t drawDataCount(DrawRange range) const;
    void resetDrawDataRanges();
    void updateDrawDataRanges();
    void nextDrawDataRanges();
    void nextDrawDataRange(DrawRange range);
    bool addFramebufferPair(uint32_t colorAddress, uint8_t colorFmt, uint8_t colorSiz, uint16_t colorWidth,
                            uint32_t depthAddress);
    // The weights a paused repeat is drawn with: the debugger's weight for
    // this frame and the rest for the previous one.
    void debuggerRepeatWeights(float& previous, float& current) const;
    uint32_t currentFramebufferPairIndex() const { return fbPairCount > 0 ? fbPairCount - 1 : 0; }
    FramebufferPair& currentFramebufferPair() { return fbPairs[currentFramebufferPairIndex()]; }
};

// How many display frames the render thread draws for each game frame, and
// where each lies on the game's timeline. With a target rate above the game
// rate the counts carry their remainder from workload to workload: at 144 Hz
// over 60 they run 2, 2, 3, ...
struct FramePacing {
    struct Plan {
        uint32_t frameCount = 1;
        float frameTime = 0.0f;
        bool interpolating = false;
    };

    uint32_t lastTargetRate = 0;
    uint32_t lastGameRate = 0;
    int64_t gameSum = 0;
    int64_t targetSum = 0;
    // The presenter had not shown a frame the render thread needed to draw
    // over: the next workload gets one frame less.
    bool presenterBehind = false;

    // A target rate of 0 means no in-between frames; without an early-present
    // target there is nothing to draw them into.
    Plan plan(uint32_t gameRate, uint32_t targetRate, bool paused, bool hasEarlyPresentTarget);
    // The (previous, current) weights of the next in-between frame.
    void nextWeights(uint32_t gameRate, uint32_t targetRate, float& previous, float& current);
    // A frame not drawn still moves the game's timeline on.
    void skipFrames(uint32_t gameRate, uint32_t count) { gameSum += int64_t(count) * gameRate; }
};

// The ring of four workloads between the display-list thread, which fills
// the slot at the write cursor, and the render thread, which takes the slot
// at the read cursor. The producer never moves onto the barrier cursor, which
// the render thread advances after each workload it has finished, so at most
// three slots lie ahead of the last finished one. Without a running render
// thread (a headless interpreter) the write cursor moves freely.
struct WorkloadQueue {
    static constexpr uint32_t kWorkloadCount = 4;

    std::array<Workload, kWorkloadCount> workloads;
    uint32_t readCursor = 0;
    uint32_t writeCursor = 0;
    uint32_t barrierCursor = kWorkloadCount - 1;
    std::mutex cursorMutex;
    std::condition_variable cursorChanged;
    // The last workload whose first display frame was submitted, and the
    // present id of the last workload the render thread took.
    uint64_t processedWorkloadId = 0;
    uint64_t lastPresentId = 0;
    std::mutex workloadIdMutex;
    std::condition_variable workloadIdChanged;
    // The idle thread's switch.
    bool idleActive = false;
    std::mutex idleMutex;
    std::condition_variable idleChanged;
    // Held while the render thread records and submits on the workload
    // worker; the idle thread only tries it.
    std::mutex workerMutex;
    // Held by the render thread for the whole of a workload.
    std::mutex renderingMutex;
    std::atomic<bool> running{false};
    bool viewUbershaders = false;
    // Under cursorMutex: the last workload drawn may be drawn again before
    // the next one comes. Set as each is taken; cleared by holdStill().
    bool redrawAllowed = false;

    WorkloadQueue();
    virtual ~WorkloadQueue();
    WorkloadQueue(const WorkloadQueue&) = delete;
    WorkloadQueue& operator=(const WorkloadQueue&) = delete;

    Workload& current() { return workloads[writeCursor]; }
    // Only while no thread is inside the queue.
    void reset();

    // Producer side.
    // Spins while the next slot is the barrier: the render thread frees it
    // within a frame, far sooner than a sleep would return.
    void advanceToNextWorkload();
    // The render thread takes the last filled slot again.
    void repeatLastWorkload();
    uint32_t previousWriteCursor() const { return writeCursor == 0 ? kWorkloadCount - 1 : writeCursor - 1; }
    // Returns once the render thread is between workloads.
    void waitForIdle();
    // Returns once the render thread is between workloads and keeps it from
    // drawing the last one again until the next comes: for callers that
    // change the workload or what it is drawn with.
    void holdStill();
    // Returns once the workload `id` had its first frame submitted, or the
    // queue stops.
    void waitForWorkloadId(uint64_t id);

    // Render-thread side.
    // The index of the next slot to render, or -1 when the queue stopped.
    int32_t threadWaitForWorkload();
    static constexpr int32_t kRedraw = -2;
    // The same, or kRedraw once `redrawReady` holds while a redraw is
    // allowed and no workload waits. It is tested under cursorMutex: whoever
    // makes it true notifies cursorChanged after changing it under that mutex.
    int32_t threadWaitForWorkload(const std::function<bool()>& redrawReady);
    void threadAdvanceBarrier();
    void threadAdvanceWorkloadId(uint64_t id);
    void setIdleActive(bool active);
    // Idle-thread side: waits until idle work is switched on; false when the
    // queue stopped.
    bool threadWaitForIdleWork();

    // Sets `running` under every mutex a thread of the queue waits on, so
    // that no waiter can test it between the change and the wake-up.
    void setRunning(bool value);
};
}  // namespace Orva
