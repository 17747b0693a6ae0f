// Every fixed GPU pipeline of the renderer that is not a raster (combiner)
// pipeline, with its layout, and the shared immutable samplers. Built once
// at set-up; the multisampled records again whenever the sample pattern
// changes. Afterwards read-only and shared by every render thread.
#pragma once

#include <kiln/kiln.h>

#include <atomic>
#include <memory>

namespace Orva {

// Ten samplers, first word the address mode in U, second in V.
struct SamplerSet {
    std::unique_ptr<kiln::RenderSampler> wrapWrap;
    std::unique_ptr<kiln::RenderSampler> wrapMirror;
    std::unique_ptr<kiln::RenderSampler> wrapClamp;
    std::unique_ptr<kiln::RenderSampler> mirrorWrap;
    std::unique_ptr<kiln::RenderSampler> mirrorMirror;
    std::unique_ptr<kiln::RenderSampler> mirrorClamp;
    std::unique_ptr<kiln::RenderSampler> clampWrap;
    std::unique_ptr<kiln::RenderSampler> clampMirror;
    std::unique_ptr<kiln::RenderSampler> clampClamp;
    std::unique_ptr<kiln::RenderSampler> borderBorder;

    void create(kiln::RenderDevice* device, kiln::RenderFilter filter, bool anisotropy);
};

struct SamplerLibrary {
    SamplerSet linear;
    SamplerSet nearest;
};

struct ShaderRecord {
    std::unique_ptr<kiln::RenderPipeline> pipeline;
    std::unique_ptr<kiln::RenderPipelineLayout> pipelineLayout;
};

struct ShaderLibrary : SamplerLibrary {
    bool usesHDR = false;
    // Multisampled targets are resolved by the command list's resolve
    // instead of the textureResolve pipeline.
    // Set from the "Game editor" on the display-list thread, read by the
    // render thread.
    std::atomic<bool> usesHardwareResolve = false;

    ShaderRecord bicubicScaling;
    ShaderRecord boxFilter;
    ShaderRecord compose;
    ShaderRecord debug;
    ShaderRecord fbChangesClear;
    ShaderRecord fbChangesDrawColor;
    ShaderRecord fbChangesDrawDepth;
    ShaderRecord fbReadAnyChanges;
    ShaderRecord fbReadAnyFull;
    ShaderRecord fbReinterpret;
    ShaderRecord fbWriteColor;
    ShaderRecord fbWriteDepth;
    ShaderRecord fbWriteDepthMS;
    ShaderRecord gaussianFilterRGB3x3;
    ShaderRecord histogramAverage;
    ShaderRecord histogramClear;
    ShaderRecord histogramSet;
    ShaderRecord idle;
    ShaderRecord luminanceHistogram;
    ShaderRecord postProcess;
    ShaderRecord rspModify;
    ShaderRecord rspProcess;
    ShaderRecord rspSmoothNormal;
    ShaderRecord rspVertexTestZ;
    ShaderRecord rspVertexTestZMS;
    ShaderRecord rspWorld;
    ShaderRecord rtCopyColorToDepth;
    ShaderRecord rtCopyDepthToColor;
    ShaderRecord rtCopyColorToDepthMS;
    ShaderRecord rtCopyDepthToColorMS;
    ShaderRecord textureDecode;
    ShaderRecord textureCopy;
    ShaderRecord textureResolve;
    ShaderRecord videoInterfaceLinear;
    ShaderRecord videoInterfaceNearest;
    ShaderRecord videoInterfacePixel;

    ShaderLibrary(bool usesHDR, bool usesHardwareResolve);
    ShaderLibrary(const ShaderLibrary&) = delete;
    ShaderLibrary& operator=(const ShaderLibrary&) = delete;
    // Members go in reverse order: the records last to first, then the
    // samplers, nearest before linear.
    ~ShaderLibrary() = default;

    void setupCommonShaders(kiln::RenderInterface* renderInterface, kiln::RenderDevice* device);
    // Replaces the records that depend on the sample count; those made for
    // multisampled targets alone are left empty at one sample.
    void setupMultisamplingShaders(kiln::RenderInterface* renderInterface, kiln::RenderDevice* device,
                                   const kiln::RenderMultisampling& multisampling);
};

}  // namespace Orva
