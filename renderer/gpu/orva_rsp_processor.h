// The console's vertex processing as compute passes over a workload's
// uploaded draw data: the RSP processor writes the screen-space vertices
// the raster passes draw and applies the game's vertex modifications; the
// vertex processor writes world-space positions, normals and velocities.
// `process` prepares the push blocks and descriptor sets on the render
// thread; `recordCommandList` records the dispatches that follow.
#pragma once

#include <kiln/kiln.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "orva_framebuffer_changes.h"
#include "orva_workload_buffers.h"

namespace Orva {

struct RenderWorker;
struct ShaderLibrary;

struct RSPProcessBindings {
    static constexpr uint32_t SrcPos = 1, SrcVel = 2, SrcTc = 3, SrcTcVel = 4, SrcCol = 5, SrcNorm = 6,
                              SrcViewProjIndices = 7, SrcWorldIndices = 8, SrcFogIndices = 9, SrcLightIndices = 10,
                              SrcLightCounts = 11, SrcLookAtIndices = 12, RSPViewportVector = 13, RSPFogVector = 14,
                              RSPLightVector = 15, RSPLookAtVector = 16, ViewProjTransforms = 17, WorldTransforms = 18,
                              DstPos = 19, DstTc = 20, DstCol = 21;
    static void describe(kiln::RenderDescriptorSetBuilder& builder);
};

struct RSPModifyBindings {
    static constexpr uint32_t SrcModifyPos = 1, ScreenPos = 2;
    static void describe(kiln::RenderDescriptorSetBuilder& builder);
};

struct RSPWorldBindings {
    static constexpr uint32_t SrcPos = 1, SrcVel = 2, SrcNorm = 3, SrcIndices = 4, WorldMats = 5, InvTWorldMats = 6,
                              PrevWorldMats = 7, DstPos = 8, DstNorm = 9, DstVel = 10;
    static void describe(kiln::RenderDescriptorSetBuilder& builder);
};

using RSPProcessDescriptorSet = DescribedDescriptorSet<RSPProcessBindings>;
using RSPModifyDescriptorSet = DescribedDescriptorSet<RSPModifyBindings>;
using RSPWorldDescriptorSet = DescribedDescriptorSet<RSPWorldBindings>;

struct ProcessParams {
    RenderWorker* worker = nullptr;
    const DrawData* drawData = nullptr;
    const DrawBuffers* drawBuffers = nullptr;
    OutputBuffers* outputBuffers = nullptr;
    // The previous and the current frame's weight.
    std::pair<float, float> weights = {0.0f, 1.0f};
};

// The vertex passes run 64 vertices per work group.
constexpr uint32_t kVertexGroupSize = 64;

// The push block of both vertex passes: the vertices to take and the two
// frame weights.
struct VertexPassCB {
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
    float prevFrameWeight = 0.0f;
    float curFrameWeight = 0.0f;
};

class RSPProcessor {
public:
    using RSPProcessCB = VertexPassCB;
    struct RSPModifyCB {
        uint32_t modifyCount = 0;
    };

    RSPProcessCB processCB;
    RSPModifyCB modifyCB;
    std::unique_ptr<RSPProcessDescriptorSet> descriptorSet;
    std::unique_ptr<RSPModifyDescriptorSet> modifyDescriptorSet;

    explicit RSPProcessor(kiln::RenderDevice* device);
    // Takes the vertices added since the last pass of the frame.
    void process(const ProcessParams& params);
    void recordCommandList(RenderWorker* worker, const ShaderLibrary* shaderLibrary,
                           const OutputBuffers* outputBuffers);
};

class VertexProcessor {
public:
    using RSPWorldCB = VertexPassCB;

    RSPWorldCB worldCB;
    std::unique_ptr<RSPWorldDescriptorSet> descriptorSet;

    explicit VertexProcessor(kiln::RenderDevice* device);
    void process(const ProcessParams& params);
    void recordCommandList(RenderWorker* worker, const ShaderLibrary* shaderLibrary,
                           const OutputBuffers* outputBuffers);
};

}  // namespace Orva
