// Turns the draw calls of a workload's framebuffer pairs into GPU work: one
// raster scene per pair (draws, clears and depth-test passes with their
// pipelines, viewport transforms and scissors), the frame's texture
// snapshot, GPU tiles and descriptor sets, and the recording of the scenes
// into each pair's render targets. Used by one thread at a time.
#pragma once

#include <hlslpp/hlslpp.h>
#include <kiln/kiln.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "orva_buffer_uploader.h"
#include "orva_configuration.h"
#include "orva_framebuffer_changes.h"
#include "orva_raster_shader.h"
#include "orva_render_target_manager.h"
#include "orva_workload_buffers.h"
#include "orva_workload_configuration.h"

namespace Orva {

class GPUTextureCache;
class RasterShaderCache;
class RSPProcessor;
class VertexProcessor;
struct Texture;

// Bits of interop::GPUTile::flags.
namespace GPUTileFlag {
constexpr uint32_t Replaced = 1u << 1;
constexpr uint32_t TileCopy = GPUTileFromCopy;
constexpr uint32_t RawTMEM = 1u << 3;
constexpr uint32_t Mipmaps = 1u << 4;
constexpr uint32_t ShiftedByHalf = 1u << 5;
}  // namespace GPUTileFlag

// What the frame's draws all share; the raster programs take it with each
// draw's push constants.
struct FrameParams {
    uint32_t frameCount = 0;
    uint32_t viewUbershaders = 0;
    float ditherNoiseStrength = 1.0f;
};
static_assert(sizeof(FrameParams) == 12);

// The vertex-test-Z pass: the depth-test program's buffers (screen
// positions, source and destination face indices).
struct RSPVertexTestZBindings {
    static constexpr uint32_t ScreenPos = 1, SrcFaceIndices = 2, DstFaceIndices = 3;
    static void describe(kiln::RenderDescriptorSetBuilder& builder);
};
using RSPVertexTestZDescriptorSet = DescribedDescriptorSet<RSPVertexTestZBindings>;

// The push block of the vertex-test-Z pass: the tested vertex, the group's
// face indices (after the test call's own triangle) and where its draws
// read them in the output, with how many there are.
struct VertexTestZCB {
    float resolutionScale[2] = {1.0f, 1.0f};
    uint32_t vertexIndex = 0;
    uint32_t faceIndicesStart = 0;
    uint32_t indexStart = 0;
    // Known once the group is closed: 3 x the triangles of its draws.
    uint32_t indexCount = 0;
};
static_assert(sizeof(VertexTestZCB) == 24);

// The console's quarter-pixel rectangles in target pixels: the edge at
// console x is anchored at its origin (a fraction of the image width in
// 1/1024, none above 2047), stretched by `stretch` around it (blended
// towards the centre by `blend`), scaled and, with an origin, aligned to
// the vertical scale and moved back by `offset`.
kiln::RenderRect convertFixedRect(const FixedRect& rect, hlslpp::float2 scale, uint32_t fbWidth, float stretch,
                                  float blend, int32_t offset, uint16_t leftOrigin, uint16_t rightOrigin);
kiln::RenderViewport convertViewportRect(const FixedRect& rect, hlslpp::float2 scale, uint32_t fbWidth, float stretch,
                                         float blend, float offset, uint16_t leftOrigin, uint16_t rightOrigin);

// The view position (fourth row) and view direction (third row,
// normalised) of a view matrix.
hlslpp::float4 viewPositionFrom(const interop::float4x4& matrix);
hlslpp::float3 viewDirectionFrom(const interop::float4x4& matrix);
kiln::RenderColor toRenderColor(const hlslpp::float4& color);

class FramebufferRenderer {
public:
    struct DrawParams {
        RenderWorker* worker = nullptr;
        RenderFramebufferStorage* fbStorage = nullptr;
        const Workload* workload = nullptr;
        uint32_t fbPairIndex = 0;
        // Colour image width in console pixels; the target size in its own
        // pixels (the height is also the framebuffer viewport's).
        uint32_t fbWidth = 0;
        uint32_t resolutionWidth = 0;
        uint32_t resolutionHeight = 0;
        RasterShaderCache* rasterShaderCache = nullptr;
        hlslpp::float2 resolutionScale = hlslpp::float2(1.0f, 1.0f);
        float aspectRatioSource = 1.0f;
        float aspectRatioTarget = 1.0f;
        float extOriginPercentage = 0.0f;
        float horizontalMisalignment = 0.0f;
        bool ubershadersOnly = false;
        bool postBlendNoise = false;
        bool postBlendNoiseNegative = false;
        uint32_t maxGameCalls = UINT32_MAX;
        // A frame that must be exact (read back into RDRAM, compared with a
        // picture) waits for each draw's ubershader pipeline. A frame that is
        // only shown draws with what is built: a draw whose pipeline is not
        // is drawn with its twin of the other coverage mode when that one is
        // (the colour is the same, only the alpha kept as coverage differs),
        // else left out, and its pipeline is built for a later frame.
        bool waitForPipelines = true;

        // One pair's draw as the frame's configuration gives it: `scale`
        // and the target size in the target's own pixels, the colour
        // image width in console pixels.
        static DrawParams forPair(RenderWorker* worker, RenderFramebufferStorage* fbStorage, const Workload& workload,
                                  uint32_t fbPairIndex, uint32_t fbWidth, uint32_t targetWidth, uint32_t targetHeight,
                                  hlslpp::float2 scale, float horizontalMisalignment,
                                  const WorkloadConfiguration& config, RasterShaderCache* rasterShaderCache);
    };

    enum class InstanceType : uint32_t {
        None = 0,  // ends a vertex-test-Z group
        ProjectionDraw = 2,
        TriangleDraw = 3,
        RectangleDraw = 4,
        Clear = 5,
        VertexTestZ = 6,
    };

    // Bits of InstanceDrawCall::flags.
    static constexpr uint8_t kReadsVertexTestZ = 0x1;
    static constexpr uint8_t kPostBlendNoise = 0x2;
    static constexpr uint8_t kPostBlendNoiseNegative = 0x4;

    struct InstanceDrawCall {
        InstanceType type = InstanceType::None;
        ShaderDescription shaderDesc;
        // Clears: the rectangle and the colour (depth in its first float).
        kiln::RenderRect clearRect;
        float clearValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        bool clearDepth = false;
        VertexTestZCB vertexTestZ;
        const kiln::RenderPipeline* pipeline = nullptr;
        hlslpp::float2 screenScale = hlslpp::float2(1.0f, 1.0f);
        hlslpp::float2 screenOffset = hlslpp::float2(0.0f, 0.0f);
        kiln::RenderRect scissor;
        uint32_t startIndex = 0;
        uint32_t triangleCount = 0;
        uint8_t flags = 0;
        // What the draw pushes besides the transform.
        uint32_t fillColor = 0;
        uint32_t fbSiz = 2;
    };

    struct RasterScene {
        std::vector<uint32_t> instanceIndices;
    };

    struct SceneOrderEntry {
        uint32_t sceneIndex = 0;
        bool flag = false;
    };

    struct Framebuffer {
        std::unique_ptr<kiln::RenderBuffer> paramsBuffer;
        std::unique_ptr<RasterFramebufferSet> descriptorSet;
        std::unique_ptr<RasterFramebufferSet> dummyDepthDescriptorSet;
        // Render targets the draws sample, each made shader-readable first.
        std::set<RenderTarget*> readTargets;
        RenderFramebufferStorage* storage = nullptr;
        std::vector<RasterScene> rasterScenes;
        std::vector<SceneOrderEntry> sceneOrder;
        kiln::RenderViewport viewport;
        // The colour image's width and the target's size, in console pixels.
        uint32_t fbWidth = 0;
        hlslpp::float2 resolution = hlslpp::float2(0.0f, 0.0f);
    };

    struct DynamicTextureView {
        const kiln::RenderTexture* texture = nullptr;
        uint32_t index = 0;
        const kiln::RenderTextureView* view = nullptr;
    };

    // Texture snapshot of the frame.
    std::vector<uint32_t> textureVersions;
    std::vector<Texture*> frameTextures;
    std::vector<Texture*> textureReplacements;
    std::vector<uint32_t> freeDestinationIndices;
    uint32_t textureCount = 0;
    uint32_t cacheVersion = 0;
    bool replacementsEnabled = false;

    std::vector<InstanceDrawCall> instanceDrawCalls;
    std::vector<interop::RenderIndices> renderIndices;
    std::vector<DynamicTextureView> dynamicTextureViews;
    std::vector<kiln::RenderTextureBarrier> textureBarriers;
    std::unique_ptr<BufferUploader> bufferUploader;

    // Input assembly of the frame.
    kiln::RenderVertexBufferView projectionVertexViews[3];
    kiln::RenderVertexBufferView rdpVertexViews[3];
    kiln::RenderIndexBufferView faceIndexView;
    kiln::RenderIndexBufferView vertexTestZIndexView;
    kiln::RenderBuffer* vertexTestZOutput = nullptr;

    // The workload's RDP tiles, which the raster programs index with the
    // GPU tiles.
    BufferPair rdpTilesBuffer;

    const kiln::RenderPipelineLayout* uberPipelineLayout = nullptr;
    const kiln::RenderPipeline* postBlendAddPipeline = nullptr;
    const kiln::RenderPipeline* postBlendSubPipeline = nullptr;
    const kiln::RenderPipeline* postBlendSubNegativePipeline = nullptr;

    std::unique_ptr<FramebufferRendererDescriptorCommonSet> commonSet;
    std::unique_ptr<RasterTextureArraySet> textureSet;
    uint32_t textureSetSize = 0;

    std::unique_ptr<kiln::RenderTexture> dummyColorTarget;
    std::unique_ptr<kiln::RenderTexture> dummyDepthTarget;
    std::unique_ptr<kiln::RenderTextureView> dummyColorTargetView;
    std::unique_ptr<kiln::RenderTextureView> dummyDepthTargetView;
    bool dummyColorTargetTransitioned = false;
    bool dummyDepthTargetTransitioned = false;

    std::vector<uint32_t> textureSetVersions;
    uint32_t textureSetCacheVersion = 0;
    bool textureSetReplacementsEnabled = false;

    std::unique_ptr<RSPVertexTestZDescriptorSet> vertexTestZSet;
    FrameParams frameParams;
    const ShaderLibrary* shaderLibrary = nullptr;
    std::vector<Framebuffer> framebufferSlots;
    std::vector<BufferUploader*> setupUploaders;
    uint32_t framebufferCount = 0;
    // Draws of the frame left out, or drawn with the twin pipeline, because
    // their own was still being built.
    uint32_t drawsLeftOut = 0;
    uint32_t drawsWithTwin = 0;
    // The ubershader slots of the draws left out, a bit each: what the frame
    // lacks until those are built.
    uint32_t pipelinesLeftOut = 0;

    FramebufferRenderer(RenderWorker* worker, bool flag, UserConfiguration::GraphicsAPI graphicsAPI,
                        const ShaderLibrary* shaderLibrary);
    ~FramebufferRenderer();
    FramebufferRenderer(const FramebufferRenderer&) = delete;
    FramebufferRenderer& operator=(const FramebufferRenderer&) = delete;

    void resetFramebuffers(RenderWorker* worker, bool viewUbershaders, float ditherNoiseStrength,
                           const kiln::RenderMultisampling& multisampling);
    void addFramebuffer(const DrawParams& p);
    void endFramebuffers(RenderWorker* worker, const DrawBuffers* drawBuffers, const OutputBuffers* outputBuffers,
                         bool flag);
    void recordSetup(RenderWorker* worker, std::vector<BufferUploader*> uploaders, RSPProcessor* rspProcessor,
                     VertexProcessor* vertexProcessor, const OutputBuffers* outputBuffers, bool flag);
    void recordFramebuffer(RenderWorker* worker, uint32_t framebufferIndex);
    void waitForUploaders();
    void advanceFrame(bool) { frameParams.frameCount++; }
    void updateMultisampling();

    void updateTextureCache(GPUTextureCache* textureCache);
    void createGPUTiles(const DrawCallTile* callTiles, uint32_t count, interop::GPUTile* gpuTiles,
                        FramebufferManager& framebufferManager, GPUTextureCache* textureCache, uint64_t frameNumber);
    uint32_t getDestinationIndex();
    uint32_t getTextureIndex(const RenderTarget* renderTarget);
    uint32_t getTextureIndex(const FramebufferManager::TileCopy& tileCopy);

    void updateShaderViews(RenderWorker* worker, const DrawBuffers* drawBuffers, const OutputBuffers* outputBuffers,
                           bool flag);
    void updateShaderDescriptorSet(RenderWorker* worker, const DrawBuffers* drawBuffers,
                                   const OutputBuffers* outputBuffers, bool flag);
    void updateRSPVertexTestZSet(RenderWorker* worker, const DrawBuffers* drawBuffers,
                                 const OutputBuffers* outputBuffers);

    void submitRasterScene(RenderWorker* worker, Framebuffer& framebuffer, RenderFramebufferStorage* storage,
                           const RasterScene& scene, bool& depthRead);
    bool submitDepthAccess(RenderWorker* worker, RenderFramebufferStorage* storage, bool wantedDepthRead,
                           bool& depthRead);

    // The clip-space transform the raster programs apply to a draw's
    // vertices: console pixels for projection and triangle draws, the unit
    // square for rectangles.
    static void clipTransform(const InstanceDrawCall& instance, const Framebuffer& framebuffer, float scale[2],
                              float offset[2]);

private:
    const Workload* frameWorkload = nullptr;
    void bindRasterState(RenderWorker* worker, Framebuffer& framebuffer, bool depthRead);
};

}  // namespace Orva
