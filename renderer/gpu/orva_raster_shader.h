// Raster pipelines: one specialised per shader description, folded from the
// specialisation-constant programs, and the ubershader that reads the
// description of each draw at run time, built on threads of its own.
#pragma once

#include <kiln/kiln.h>
#include <spvfold/spvfold.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "orva_render_target.h"
#include "orva_shader_common.h"
#include "orva_shader_library.h"

namespace Orva {

inline constexpr kiln::RenderFormat RasterDepthFormat = kiln::RenderFormat::D32_FLOAT;

// The push constants of every raster draw (RasterParams of the programs).
struct RasterParams {
    uint32_t renderIndex = 0;
    uint32_t tileIndex = 0;
    uint32_t tileCount = 0;
    uint32_t fillColor = 0;
    uint32_t frameIndex = 0;
    uint32_t fbSiz = 2;
    float ditherNoiseStrength = 1.0f;
    // The draw-call debugger's mark over the call (RGBA8, red in the top
    // byte); 0 draws the call as it is.
    uint32_t highlightColor = 0;
    // Each vertex's (x, y) goes to clip space as (x, y) x screenScale +
    // screenOffset, times its w; the identity takes clip-space input.
    float screenScale[2] = {1.0f, 1.0f};
    float screenOffset[2] = {0.0f, 0.0f};
};
static_assert(sizeof(RasterParams) == 48);

// Set 3 binding 0 of the raster programs.
struct RasterFramebufferParams {
    float resolutionScale[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    // x: how far a decal's depth may lie from the depth drawn.
    float decalTolerance[4] = {1.0f / 65536.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(RasterFramebufferParams) == 32);

// Vertex input of every raster pipeline: clip-space position, texture
// coordinates in texels, colour.
inline constexpr kiln::RenderInputSlot RasterInputSlots[3] = {
    {0, 16, kiln::RenderInputSlotClassification::PER_VERTEX_DATA},
    {1, 8, kiln::RenderInputSlotClassification::PER_VERTEX_DATA},
    {2, 16, kiln::RenderInputSlotClassification::PER_VERTEX_DATA},
};
inline constexpr kiln::RenderInputElement RasterInputElements[3] = {
    {"POSITION", 0, 0, kiln::RenderFormat::R32G32B32A32_FLOAT, 0, 0},
    {"TEXCOORD", 0, 1, kiln::RenderFormat::R32G32_FLOAT, 1, 0},
    {"COLOR", 0, 2, kiln::RenderFormat::R32G32B32A32_FLOAT, 2, 0},
};

// interop::GPUTile flag: the tile is read from the tile copy of set 2 at
// textureIndex, texel (s, t) of the tile at ((s, t) + texelShift) * tcScale,
// ANDed with texelMask (all bits, or 0, for none) and kept inside
// textureDimensions.
inline constexpr uint32_t GPUTileFromCopy = 1u << 2;

// Texture arrays of sets 1 (TMEM images) and 2 (tile copies).
inline constexpr uint32_t RasterTextureArraySize = 8192;
// TMEM images are 1D R8_UINT textures of at most this width.
inline constexpr uint32_t TMEMTextureWidth = 4096;

// Set 0 of the raster programs: the per-draw records of the frame (RDP
// parameters, render parameters, RDP tiles, GPU tiles at bindings 1-4) and,
// given a sampler library, its nearest then linear samplers of the nine
// wrap, mirror and clamp pairs as 18 immutable samplers at binding 5.
class FramebufferRendererDescriptorCommonSet : public kiln::RenderDescriptorSetBase {
public:
    // Without a device only the description is built.
    FramebufferRendererDescriptorCommonSet(const SamplerLibrary* samplers, kiln::RenderDevice* device);
};

// A texture array of the raster programs (sets 1 and 2).
class RasterTextureArraySet : public kiln::RenderDescriptorSetBase {
public:
    explicit RasterTextureArraySet(kiln::RenderDevice* device, uint32_t allocated = RasterTextureArraySize);
};

// Set 3: framebuffer parameters, the colour image and the background depth.
class RasterFramebufferSet : public kiln::RenderDescriptorSetBase {
public:
    explicit RasterFramebufferSet(kiln::RenderDevice* device);
};

// The pipeline layout shared by every raster pipeline; set 0 takes the
// samplers when given.
std::unique_ptr<kiln::RenderPipelineLayout> createRasterPipelineLayout(kiln::RenderDevice* device,
                                                                       const SamplerLibrary* samplers);

struct PipelineCreation {
    kiln::RenderDevice* device = nullptr;
    const kiln::RenderPipelineLayout* pipelineLayout = nullptr;
    const kiln::RenderShader* vertexShader = nullptr;
    const kiln::RenderShader* pixelShader = nullptr;
    bool alphaBlend = false;
    bool culling = false;
    bool disableDepthClip = false;
    bool depthTest = false;
    bool depthWrite = false;
    bool cvgAdd = false;
    bool usesHDR = false;
    std::vector<kiln::RenderSpecConstant> specConstants;
    kiln::RenderMultisampling multisampling;
};

// The pipeline switches a description asks for (programs and layout aside).
PipelineCreation pipelineSwitches(const ShaderDescription& desc);

// The parsed specialisation-constant programs, read by every compiling
// thread at once.
struct OptimizerCacheSPIRV {
    spvfold::Shader vertex;
    spvfold::Shader flatVertex;
    spvfold::Shader pixel;
    spvfold::Shader pixelMS;
    spvfold::Shader flatPixel;
    spvfold::Shader flatPixelMS;

    // False when a program did not parse.
    bool initialize();
};

struct RasterShader {
    ShaderDescription desc;
    kiln::RenderDevice* device = nullptr;
    std::unique_ptr<kiln::RenderPipeline> pipeline;

    // An empty pipeline when specialisation or creation failed.
    RasterShader(kiln::RenderDevice* device, const ShaderDescription& desc,
                 const kiln::RenderPipelineLayout* pipelineLayout, kiln::RenderShaderFormat shaderFormat,
                 const kiln::RenderMultisampling& multisampling, const OptimizerCacheSPIRV& optimizerCache);

    bool valid() const { return pipeline != nullptr && pipeline->isValid(); }

    static std::unique_ptr<kiln::RenderPipeline> createPipeline(const PipelineCreation& creation);
    static kiln::RenderMultisampling generateMultisamplingPattern(uint32_t sampleCount, bool customPositions);
    // Vertex and pixel text of the description for the developer tools.
    static std::pair<std::string, std::string> generateShaderText(const ShaderDescription& desc, bool multisampling);
};

struct RasterShaderUber {
    // Told on the building thread, under the mutex, as each slot's pipeline
    // is published: its slot and whether it was built (a failed one stays
    // null for good). It may take no lock that is held while this one is
    // asked for.
    using PipelineListener = std::function<void(uint32_t slot, bool built)>;

    std::unique_ptr<kiln::RenderPipeline> pipelines[8];
    std::unique_ptr<kiln::RenderPipeline> postBlendDitherNoiseAddPipeline;
    std::unique_ptr<kiln::RenderPipeline> postBlendDitherNoiseSubPipeline;
    std::unique_ptr<kiln::RenderPipeline> postBlendDitherNoiseSubNegativePipeline;
    std::mutex firstPipelineMutex;
    std::condition_variable firstPipelineCondition;
    // Pipeline 0 was attempted: the other threads may start, whether it
    // succeeded or not.
    bool firstPipelineDone = false;
    // Under the mutex: which slots were attempted, and the slots no thread
    // has taken yet, in the order they will be taken. A draw that needs a
    // slot moves it to the front, so the first frames wait only for what
    // they use.
    bool pipelineDone[8] = {};
    std::deque<uint32_t> pendingPipelines;
    // Built only when a draw asks (slot 0 always): on a device that runs on
    // the CPU each pipeline of this program holds about 20 MB of compiled
    // code. waitForPipelineCreation still builds every slot; destruction
    // builds none that are left.
    bool onDemand = false;
    bool pipelineRequested[8] = {};
    bool buildAll = false;
    bool abandon = false;
    PipelineListener pipelineListener;
    std::unique_ptr<kiln::RenderPipelineLayout> pipelineLayout;
    std::vector<std::vector<PipelineCreation>> pipelineCreations;
    std::vector<std::thread> pipelineThreads;
    std::unique_ptr<kiln::RenderShader> vertexShader;
    std::unique_ptr<kiln::RenderShader> pixelShader;
    bool pipelinesCreated = false;

    // Without a library the targets are 8 bits a channel and set 0 has no
    // samplers.
    RasterShaderUber(kiln::RenderDevice* device, kiln::RenderShaderFormat shaderFormat,
                     const kiln::RenderMultisampling& multisampling, const ShaderLibrary* library, uint32_t threadCount,
                     bool onDemand = false, PipelineListener listener = {});
    ~RasterShaderUber();
    RasterShaderUber(const RasterShaderUber&) = delete;
    RasterShaderUber& operator=(const RasterShaderUber&) = delete;

    void waitForPipelineCreation();
    // Once this returns the old listener is not called any more.
    void setPipelineListener(PipelineListener listener);
    // The pipeline of one state, waiting only for its own creation (taken
    // next when no thread has begun it); null when it could not be built.
    const kiln::RenderPipeline* waitForPipeline(bool depthTest, bool depthWrite, bool cvgAdd);
    // The pipeline of one state when it is built, else null at once: it is
    // asked for as waitForPipeline asks, and a later frame finds it.
    const kiln::RenderPipeline* readyPipeline(bool depthTest, bool depthWrite, bool cvgAdd);
    // The pipeline of one state when it is built, asking for nothing.
    const kiln::RenderPipeline* builtPipeline(bool depthTest, bool depthWrite, bool cvgAdd);
    static uint32_t pipelineStateIndex(bool depthTest, bool depthWrite, bool cvgAdd) {
        return uint32_t(depthTest) + 2 * uint32_t(depthWrite) + 4 * uint32_t(cvgAdd);
    }
    const kiln::RenderPipeline* getPipeline(bool depthTest, bool depthWrite, bool cvgAdd) const {
        return pipelines[pipelineStateIndex(depthTest, depthWrite, cvgAdd)].get();
    }

private:
    void threadCreatePipelines(uint32_t listIndex);
    // Under the mutex: the slot is taken next by a free thread.
    void requestPipeline(uint32_t index);
};

}  // namespace Orva
