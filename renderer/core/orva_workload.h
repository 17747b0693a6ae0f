// One game frame's worth of work: the draw data the interpreter collects and
// the framebuffer pairs it groups the draw calls into, in a ring of four
// that the display-list thread fills and the render thread reads. Its GPU
// copies and vertex outputs are the GPU side's WorkloadBuffers, one beside
// each workload of the ring.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include <hlslpp/hlslpp.h>

#include "orva_command_warning.h"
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
    std::vector<uint16_t> worldIndices;     // its length is the vertex count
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
    bool paused = false;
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
    uint32_t currentFramebufferPairIndex() const { return fbPairCount > 0 ? fbPairCount - 1 : 0; }
    FramebufferPair& currentFramebufferPair() { return fbPairs[currentFramebufferPairIndex()]; }
};

// The ring of four workloads. The display-list thread fills the one at the
// write cursor; the render thread reads the one at the read cursor.
struct WorkloadQueue {
    static constexpr uint32_t kWorkloadCount = 4;

    std::array<Workload, kWorkloadCount> workloads;
    uint32_t writeCursor = 0;
    uint32_t readCursor = 0;

    WorkloadQueue();
    Workload& current() { return workloads[writeCursor]; }
    // Moves the write cursor to the next slot. Headless there is no render
    // thread to wait for or to wake.
    void advanceToNextWorkload() { writeCursor = (writeCursor + 1) % kWorkloadCount; }
    uint32_t previousWriteCursor() const { return writeCursor == 0 ? kWorkloadCount - 1 : writeCursor - 1; }
    // The render thread's side, as the producer waits on it: without one
    // nothing is ever being rendered, and the last workload is taken again
    // by moving the read cursor back to it.
    void waitForIdle() {}
    void waitForWorkloadId(uint64_t) {}
    void repeatLastWorkload() { readCursor = previousWriteCursor(); }
};

}  // namespace Orva
