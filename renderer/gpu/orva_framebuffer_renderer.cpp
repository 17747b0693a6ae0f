/*
 * Turns the draw calls of a workload's framebuffer pairs into instance records, then replays those
 * records as commands on a worker's list. resetFramebuffers has to run first, as it empties the
 * shared instance lists and creates the dummy targets. Each addFramebuffer call then claims the
 * next slot, converts console rectangles to target pixels, picks pipelines and appends to
 * instanceDrawCalls and renderIndices, while the slot's scenes keep only indices into those lists.
 * recordFramebuffer walks one slot, and a depthRead flag handed down by reference tracks whether
 * the depth target is currently readable or writable.
 */
#include "orva_framebuffer_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "orva_color_converter.h"
#include "orva_raster_shader_cache.h"
#include "orva_render_worker.h"
#include "orva_shader_library.h"

namespace Orva {

namespace {

using kiln::RenderTextureBarrier;
using kiln::RenderTextureLayout;
namespace Stage = kiln::RenderBarrierStage;

// Origins below this are positions in 1024ths of the framebuffer's width, so 512 is the middle;
// from this value upwards an edge has no origin.
constexpr uint16_t kNoOrigin = 0x800;
constexpr uint32_t kFillCycle = 3;
constexpr uint32_t kCopyCycle = 2;

// The cycle type is bits 20 and 21 of the high mode word: 0x300000 gives 3, a fill, and 0x200000
// gives 2, a copy.
uint32_t cycleTypeOf(uint32_t omH) { return (omH >> 20) & 3; }

bool hasOrigin(uint16_t origin) { return origin < kNoOrigin; }

// Quarter pixels to whole pixels, rounding up; arithmetic shifts keep
// negative edges in order.
int32_t roundUpEdge(int32_t quarter) { return int32_t((int64_t(quarter) + 3) >> 2); }

// The x that stays in place when a rectangle is stretched, in console pixels. The blend slides it
// from the centre (0) to the origin's own position (1): origin 1024 in a width of 320 gives 320 at
// blend 1, 240 at 0.5 and 160 at 0.
float fixedAnchor(uint16_t origin, uint32_t fbWidth, float blend) {
    // Integer division drops the half pixel of an odd width, so 321 gives 160.
    const float centre = float(fbWidth / 2);
    if (!hasOrigin(origin)) return centre;
    return float(uint32_t(origin) * fbWidth / 1024) * blend + (1.0f - blend) * centre;
}

// Differs from fixedAnchor only without an origin, where the half pixel of an odd width is kept:
// 321 gives 160.5, not 160.
float viewportAnchor(uint16_t origin, uint32_t fbWidth, float blend) {
    if (!hasOrigin(origin)) return float(fbWidth) * 0.5f;
    return float(uint32_t(origin) * fbWidth / 1024) * blend + (1.0f - blend) * float(fbWidth / 2);
}

// Stretches about the anchor in console pixels, then scales to target pixels. With anchor 160,
// stretch 0.75 and scale 4, x = 0 lands on 160 and x = 320 on 1120, while the anchor itself is
// only scaled, to 640.
float stretchedEdge(float x, float anchor, float stretch, float scale) {
    return ((x - anchor) * stretch + anchor) * scale;
}

// The viewport rectangle in quarter pixels from the RSP viewport and its
// four corner factors, ordered.
FixedRect viewportFixedRect(const interop::RSPViewport& viewport, const int16_t factors[4]) {
    // The factor says how many viewport scales the edge lies before the translation. With
    // translate and scale both 160, factor 1 gives 0 and factor -1 gives 1280 quarter pixels,
    // which is x = 320.
    const auto coordinate = [](float translate, int16_t factor, float scale) {
        return int32_t(lroundf(4.0f * (translate - float(factor) * scale)));
    };
    const int32_t x0 = coordinate(viewport.translate.x, factors[0], viewport.scale.x);
    const int32_t y0 = coordinate(viewport.translate.y, factors[1], viewport.scale.y);
    const int32_t x1 = coordinate(viewport.translate.x, factors[2], viewport.scale.x);
    const int32_t y1 = coordinate(viewport.translate.y, factors[3], viewport.scale.y);
    // The signs of the factors and the scale decide which corner comes out smaller, so the corners
    // are sorted here; the intersection and width tests in addFramebuffer rely on left before
    // right.
    return FixedRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

// Compares the horizontal edges only, so a strip a few lines high still counts as spanning when it
// reaches both sides of the pair.
bool spansPair(const FixedRect& rect, const FixedRect& pairRect) {
    return rect.ulx <= pairRect.ulx && rect.lrx >= pairRect.lrx;
}

// The fill colour as the clear colour of the pair's image: 32-bit RGBA, or
// the first pixel of the 16-bit pair (the word's upper half, which the
// console stores first).
void fillClearColor(uint32_t fillColor, uint8_t siz, float out[4]) {
    // Every size code except 3 takes the 16-bit path, where the word's lower half is ignored:
    // 0xF8010001 clears with the pixel 0xF801.
    const hlslpp::float4 c = siz == 3 ? ColorConverter::RGBA32::toRGBAF(fillColor)
                                      : ColorConverter::RGBA16::toRGBAF(uint16_t(fillColor >> 16));
    out[0] = c.x;
    out[1] = c.y;
    out[2] = c.z;
    out[3] = c.w;
}

}  // namespace

// Used for scissors and clears. Horizontal edges are stretched about their anchors and rounded
// outwards, vertical ones are only scaled. A null rectangle becomes an empty one, which
// submitRasterScene skips because its left edge is not below its right.
kiln::RenderRect convertFixedRect(const FixedRect& rect, hlslpp::float2 scale, uint32_t fbWidth, float stretch,
                                  float blend, int32_t offset, uint16_t leftOrigin, uint16_t rightOrigin) {
    if (rect.isNull()) return {0, 0, 0, 0};
    const float scaleX = float(scale.x), scaleY = float(scale.y);
    // A vertical scale under 0.5 rounds to 0 here, and the snapping below is then left out, since
    // the remainder by 0 is undefined.
    const int32_t alignment = int32_t(std::lround(scaleY));
    const auto horizontal = [&](int32_t quarter, uint16_t origin, bool right) {
        // The anchor is rounded to a whole console pixel before the stretch; convertViewportRect
        // instead keeps its fraction and rounds the stretched result.
        const float anchor = std::round(fixedAnchor(origin, fbWidth, blend));
        const float x = stretchedEdge(float(roundUpEdge(quarter)), anchor, stretch, scaleX);
        // Rounding down on the left and up on the right means a pixel that is only partly covered
        // after the stretch stays inside the rectangle.
        int32_t edge = int32_t(right ? std::ceil(x) : std::floor(x));
        if (hasOrigin(origin)) {
            // The remainder has the sign of the edge, so snapping goes towards zero: with
            // alignment 4, 1003 becomes 1000 and -5 becomes -4.
            if (alignment != 0) edge -= edge % alignment;
            // Subtracted after the snap; taken off earlier, the snap would swallow part of the
            // misalignment.
            edge -= offset;
        }
        return edge;
    };
    kiln::RenderRect out;
    out.left = horizontal(rect.ulx, leftOrigin, false);
    out.right = horizontal(rect.lrx, rightOrigin, true);
    // Vertical edges go up to a whole console pixel first and are then scaled to the nearest
    // target pixel: quarter 10 becomes 3, which at scale 2.5 is 7.5 and so 8.
    out.top = int32_t(std::lround(float(roundUpEdge(rect.uly)) * scaleY));
    out.bottom = int32_t(std::lround(float(roundUpEdge(rect.lry)) * scaleY));
    return out;
}

// The floating-point counterpart of convertFixedRect, for viewports and drawn rectangles. Both
// edges round to nearest instead of outwards, so the size of the drawn content is not inflated. A
// null rectangle gets zero width and height.
kiln::RenderViewport convertViewportRect(const FixedRect& rect, hlslpp::float2 scale, uint32_t fbWidth, float stretch,
                                         float blend, float offset, uint16_t leftOrigin, uint16_t rightOrigin) {
    kiln::RenderViewport out;
    if (rect.isNull()) {
        out.width = out.height = 0.0f;
        return out;
    }
    const float scaleX = float(scale.x), scaleY = float(scale.y);
    const auto horizontal = [&](int32_t quarter, uint16_t origin) {
        float x = std::round(
            stretchedEdge(float(roundUpEdge(quarter)), viewportAnchor(origin, fbWidth, blend), stretch, scaleX));
        // The snap uses the exact vertical scale rather than its rounded value, so fractional
        // scales keep to their own grid: at 2.5, x = 101 becomes 100, which is 40 console pixels.
        if (hasOrigin(origin)) x = x - std::fmod(x, scaleY) - offset;
        return x;
    };
    const float left = horizontal(rect.ulx, leftOrigin), right = horizontal(rect.lrx, rightOrigin);
    const float top = std::round(float(roundUpEdge(rect.uly)) * scaleY);
    const float bottom = std::round(float(roundUpEdge(rect.lry)) * scaleY);
    out.x = left;
    out.y = top;
    // Taken between edges that are already rounded and snapped, so the right side ends exactly
    // where its own conversion put it.
    out.width = right - left;
    out.height = bottom - top;
    return out;
}

// The fourth row is where a transform for row vectors keeps its translation.
hlslpp::float4 viewPositionFrom(const interop::float4x4& m) {
    return hlslpp::float4(m.m[3][0], m.m[3][1], m.m[3][2], m.m[3][3]);
}

// Scale in the matrix drops out: a third row of (0, 0, 2) gives (0, 0, 1). That row must not be
// all zeros, since it is divided by its own length.
hlslpp::float3 viewDirectionFrom(const interop::float4x4& m) {
    const hlslpp::float3 d(m.m[2][0], m.m[2][1], m.m[2][2]);
    return d / float(hlslpp::length(d));
}

kiln::RenderColor toRenderColor(const hlslpp::float4& c) { return {float(c.x), float(c.y), float(c.z), float(c.w)}; }

// The library is held by pointer and must outlive the renderer. The dummy targets are not made
// here because their sample count only arrives with resetFramebuffers.
FramebufferRenderer::FramebufferRenderer(RenderWorker* worker, bool, UserConfiguration::GraphicsAPI,
                                         const ShaderLibrary* shaderLibrary)
    : shaderLibrary(shaderLibrary) {
    bufferUploader = std::make_unique<BufferUploader>(worker->device);
    commonSet = std::make_unique<FramebufferRendererDescriptorCommonSet>(shaderLibrary, worker->device);
}

// The views go before the textures they were created from.
FramebufferRenderer::~FramebufferRenderer() {
    dummyColorTargetView.reset();
    dummyDepthTargetView.reset();
    dummyColorTarget.reset();
    dummyDepthTarget.reset();
}

// Drops the dummies so that the next resetFramebuffers builds them with the new sample count. That
// call has to come before another addFramebuffer, which binds the dummies, and no list still
// running on the GPU may refer to the old ones.
void FramebufferRenderer::updateMultisampling() {
    dummyColorTargetView.reset();
    dummyDepthTargetView.reset();
    dummyColorTarget.reset();
    dummyDepthTarget.reset();
}

// Starts a new round of addFramebuffer calls. Scenes of earlier slots index into the lists emptied
// here, so they cannot be recorded once this has run.
void FramebufferRenderer::resetFramebuffers(RenderWorker* worker, bool viewUbershaders, float ditherNoiseStrength,
                                            const kiln::RenderMultisampling& multisampling) {
    instanceDrawCalls.clear();
    renderIndices.clear();
    // Only the count goes back to zero; the slots stay, with their buffers and descriptor sets,
    // and are filled again in order.
    framebufferCount = 0;
    drawsLeftOut = 0;
    drawsWithTwin = 0;
    pipelinesLeftOut = 0;
    frameWorkload = nullptr;
    frameParams.viewUbershaders = viewUbershaders ? 1 : 0;
    frameParams.ditherNoiseStrength = ditherNoiseStrength;
    kiln::RenderDevice* device = worker->device;
    // Built only when missing, so passing another multisampling has no effect on existing dummies
    // until updateMultisampling has dropped them.
    if (dummyColorTarget == nullptr) {
        const kiln::RenderFormat format =
            RenderTarget::colorBufferFormat(shaderLibrary != nullptr && shaderLibrary->usesHDR);
        dummyColorTarget = device->createTexture(kiln::RenderTextureDesc::ColorTarget(4, 4, format, multisampling));
        dummyColorTarget->setName("Framebuffer Renderer Color Dummy");
        dummyColorTargetView = dummyColorTarget->createTextureView(kiln::RenderTextureViewDesc::Texture2D(format));
        // The new texture has not been through a layout barrier yet, so the flag starts over with
        // it.
        dummyColorTargetTransitioned = false;
    }
    if (dummyDepthTarget == nullptr) {
        const kiln::RenderFormat format = RenderTarget::depthBufferFormat();
        dummyDepthTarget = device->createTexture(kiln::RenderTextureDesc::DepthTarget(4, 4, format, multisampling));
        dummyDepthTarget->setName("Framebuffer Renderer Depth Dummy");
        dummyDepthTargetView = dummyDepthTarget->createTextureView(kiln::RenderTextureViewDesc::Texture2D(format));
        dummyDepthTargetTransitioned = false;
    }
}

// Collects the settings of one pair. The call limit, the ubershader-only switch and the waiting
// for pipelines are not set here and keep their defaults until the caller changes them. The
// workload is kept by address and must stay alive.
FramebufferRenderer::DrawParams FramebufferRenderer::DrawParams::forPair(
    RenderWorker* worker, RenderFramebufferStorage* fbStorage, const Workload& workload, uint32_t fbPairIndex,
    uint32_t fbWidth, uint32_t targetWidth, uint32_t targetHeight, hlslpp::float2 scale, float horizontalMisalignment,
    const WorkloadConfiguration& config, RasterShaderCache* rasterShaderCache) {
    DrawParams p;
    p.worker = worker;
    p.fbStorage = fbStorage;
    p.workload = &workload;
    p.fbPairIndex = fbPairIndex;
    p.fbWidth = fbWidth;
    p.resolutionWidth = targetWidth;
    p.resolutionHeight = targetHeight;
    p.rasterShaderCache = rasterShaderCache;
    p.resolutionScale = scale;
    p.aspectRatioSource = config.aspectRatioSource;
    p.aspectRatioTarget = config.aspectRatioTarget;
    // Serves as the blend of the anchor functions: 0 holds edges to the centre, 1 to their own
    // origins.
    p.extOriginPercentage = config.extAspectPercentage;
    p.horizontalMisalignment = horizontalMisalignment;
    p.postBlendNoise = config.postBlendNoise;
    p.postBlendNoiseNegative = config.postBlendNoiseNegative;
    return p;
}

// Fills the next slot in three stages: the descriptor sets and framebuffer constants, the stretch
// and clip values of each projection, then one instance per game call. It records no commands, and
// what it stores points into the workload, the storage and the shader cache, which must last until
// the slot is recorded.
void FramebufferRenderer::addFramebuffer(const DrawParams& p) {
    kiln::RenderDevice* device = p.worker->device;
    framebufferCount++;
    while (framebufferSlots.size() < framebufferCount) {
        Framebuffer slot;
        slot.paramsBuffer =
            device->createBuffer(kiln::RenderBufferDesc::UploadBuffer(256, kiln::RenderBufferFlag::CONSTANT));
        // The two sets differ only in binding 2: one shows the real depth target, the other the
        // dummy, for draws made while the real one is being written.
        slot.descriptorSet = std::make_unique<RasterFramebufferSet>(device);
        slot.dummyDepthDescriptorSet = std::make_unique<RasterFramebufferSet>(device);
        slot.viewport.maxDepth = 1.0f;
        framebufferSlots.push_back(std::move(slot));
    }
    Framebuffer& fb = framebufferSlots[framebufferCount - 1];
    const hlslpp::float2 scale = p.resolutionScale;
    const float scaleX = float(scale.x), scaleY = float(scale.y);

    // The programs' framebuffer block: the scale, the console-pixel
    // resolution beside it, and the misalignment after the decal tolerance.
    fb.resolution = hlslpp::float2(float(p.resolutionWidth) / scaleX, float(p.resolutionHeight) / scaleY);
    RasterFramebufferParams params;
    params.resolutionScale[0] = scaleX;
    params.resolutionScale[1] = scaleY;
    params.resolutionScale[2] = float(fb.resolution.x);
    params.resolutionScale[3] = float(fb.resolution.y);
    params.decalTolerance[1] = p.horizontalMisalignment;
    if (void* mapped = fb.paramsBuffer->map()) {
        std::memcpy(mapped, &params, sizeof(params));
        fb.paramsBuffer->unmap();
    }

    RenderFramebufferStorage* storage = p.fbStorage;
    // The dummy fills binding 1 when the pair has no colour target, so the set is never left with
    // an empty binding.
    const kiln::RenderTexture* colorTexture = dummyColorTarget.get();
    const kiln::RenderTextureView* colorView = dummyColorTargetView.get();
    if (storage->colorTarget != nullptr) {
        colorTexture = storage->colorTarget->getResolvedTexture();
        colorView = storage->colorTarget->getResolvedTextureView();
    }
    for (RasterFramebufferSet* set : {fb.descriptorSet.get(), fb.dummyDepthDescriptorSet.get()}) {
        set->setBuffer(0, fb.paramsBuffer.get(), sizeof(params));
        set->setTexture(1, colorTexture, RenderTextureLayout::SHADER_READ, colorView);
    }
    if (storage->depthTarget != nullptr) {
        // The depth texture is bound unresolved and in its read layout, so submitDepthAccess must
        // have moved the target to that layout before a draw or dispatch reads through this set.
        fb.descriptorSet->setTexture(2, storage->depthTarget->texture.get(), RenderTextureLayout::DEPTH_READ,
                                     storage->depthTarget->textureView.get());
    } else {
        fb.descriptorSet->setTexture(2, dummyDepthTarget.get(), RenderTextureLayout::DEPTH_READ,
                                     dummyDepthTargetView.get());
    }
    fb.dummyDepthDescriptorSet->setTexture(2, dummyDepthTarget.get(), RenderTextureLayout::DEPTH_READ,
                                           dummyDepthTargetView.get());

    RasterShaderUber* uber = p.rasterShaderCache->getGPUShaderUber();
    // The layout and noise pipelines are kept as raw pointers for recording, so the ubershader
    // they come from must still exist then.
    uberPipelineLayout = uber->pipelineLayout.get();
    postBlendAddPipeline = uber->postBlendDitherNoiseAddPipeline.get();
    postBlendSubPipeline = uber->postBlendDitherNoiseSubPipeline.get();
    postBlendSubNegativePipeline = uber->postBlendDitherNoiseSubNegativePipeline.get();

    const Workload& workload = *p.workload;
    frameWorkload = &workload;

    // A reused slot still holds the scenes of its last use, whose indices belong to an instance
    // list that has since been emptied.
    fb.rasterScenes.clear();
    fb.sceneOrder.clear();
    fb.readTargets.clear();
    fb.storage = storage;
    fb.fbWidth = p.fbWidth;

    const FramebufferPair& pair = workload.fbPairs[p.fbPairIndex];
    const DrawData& drawData = workload.drawData;
    const FixedRect& pairRect = pair.drawColorRect;
    // The aspect correction applies only when the pair's own shape is within a tenth of the source
    // aspect. A 320x240 rectangle with source 4:3 and target 16:9 gives 1.333, so invR is 0.75; a
    // 64x64 one is a quarter off and keeps 1.
    float stretchR = 1.0f;
    {
        const float w = float(int64_t(pairRect.lrx) - pairRect.ulx) / 4.0f;
        const float h = float(int64_t(pairRect.lry) - pairRect.uly) / 4.0f;
        // The height is tested first, so an empty rectangle causes no division by zero.
        if (h != 0.0f && std::fabs(w / h / p.aspectRatioSource - 1.0f) < 0.1f)
            stretchR = p.aspectRatioTarget / p.aspectRatioSource;
    }
    const float invR = 1.0f / stretchR;
    const float C = p.extOriginPercentage;
    // The drawing width comes from the framebuffer's width and the scale, not from the target's
    // width, so a wider target does not move the picture; the height is the target's own.
    const float Fw = scaleX * float(p.fbWidth);
    const float Fh = float(p.resolutionHeight);
    fb.viewport = {0.0f, 0.0f, Fw, Fh, 0.0f, 1.0f};

    RasterScene scene;
    uint32_t takenCalls = 0;
    // Without the depth-test program a group's calls draw as they are, from
    // their own face indices.
    const bool vertexTestZ = shaderLibrary != nullptr && shaderLibrary->rspVertexTestZ.pipeline != nullptr &&
                             shaderLibrary->rspVertexTestZ.pipeline->isValid();
    // The open vertex-test-Z group: its instance and running index.
    int64_t testZInstance = -1;
    // Counts three indices per triangle across all test groups of the pair, so each group gets its
    // own stretch of the output: after a group of 10 triangles the next starts at 30.
    uint32_t testZIndexStart = 0;
    for (uint32_t pi = 0; pi < pair.projectionCount && pi < pair.projections.size(); pi++) {
        const Projection& projection = pair.projections[pi];
        if (projection.scissorRect.isNull()) {
            // Its calls draw nothing but still count: the limit numbers
            // every call of the pair in order.
            takenCalls += std::min<uint32_t>(projection.gameCallCount, uint32_t(projection.gameCalls.size()));
            continue;
        }
        // Leaves the loop instead of skipping on, as the calls of later projections only have
        // higher numbers.
        if (takenCalls >= p.maxGameCalls) break;

        const uint32_t vpIndex = projection.transformsIndex;
        const uint16_t origin =
            vpIndex < drawData.rspViewportOrigins.size() ? drawData.rspViewportOrigins[vpIndex] : kNoOrigin;
        FixedRect viewportRect;
        FixedRect intersected;
        bool covers = false;
        // Each viewport owns four factors, so viewport 2 reads entries 8 to 11 and needs at least
        // 12. If a list is too short, covers stays false and the projection takes the squeezed
        // path below.
        if (projection.usesViewport() && vpIndex < drawData.rspViewports.size() &&
            4 * size_t(vpIndex) + 4 <= drawData.rspClipRatios.size()) {
            viewportRect = viewportFixedRect(drawData.rspViewports[vpIndex], &drawData.rspClipRatios[4 * vpIndex]);
            intersected = viewportRect.intersection(projection.scissorRect);
            covers = !intersected.isEmpty() && spansPair(intersected, pairRect);
        }

        hlslpp::float2 screenScale(1.0f, 1.0f);
        // Clip space is two units wide, so 1 / Fw is half a target pixel. clipTransform negates
        // the y part, which makes the nudge half a pixel to the right and half a pixel down.
        hlslpp::float2 screenOffset(1.0f / Fw, -1.0f / Fh);
        float stretch = invR;
        // A viewport across the whole pair that is wider than it is tall fills the full target
        // width. A tall or square one keeps its shape instead: with scales 5.333 and 4 its x is
        // squeezed by 0.75.
        if (!intersected.isEmpty() && covers && !hasOrigin(origin)) {
            const bool wider = (intersected.lrx - intersected.ulx) > (intersected.lry - intersected.uly);
            if (wider) {
                stretch = 1.0f;
            } else {
                screenScale.x = scaleY / scaleX;
            }
        } else {
            screenScale.x = scaleY / scaleX;
            if (hasOrigin(origin)) {
                // H is half the width gained over an unstretched picture, about 213 pixels for
                // width 320 at scales 5.333 and 4. The shift below reduces to C * H * (origin /
                // 512 - 1), so with C = 1 origin 0 moves the picture left by H, 512 leaves it
                // centred and 1024 moves it right by H.
                const float H = (scaleX - scaleY) * float(p.fbWidth) / 2.0f;
                screenOffset.x = (float(origin) * H / 512.0f * C + (1.0f - C) * H - H) / (Fw / 2.0f) + 1.0f / Fw;
            }
        }
        const kiln::RenderViewport vp =
            convertViewportRect(viewportRect, scale, p.fbWidth, stretch, C, 0.0f, origin, origin);

        for (uint32_t ci = 0; ci < projection.gameCallCount && ci < projection.gameCalls.size(); ci++) {
            if (takenCalls >= p.maxGameCalls) break;
            takenCalls++;
            const DrawCall& call = projection.gameCalls[ci].callDesc;
            // Every counted call adds one entry here and one instance further down, even when the
            // instance draws nothing. submitRasterScene looks both up with the same index, so a
            // call that skipped either push would shift all later ones.
            renderIndices.push_back({call.callIndex, call.firstIndex, call.tileIndex, call.tileCount,
                                     projection.gameCalls[ci].highlightColor.load()});
            InstanceDrawCall instance;
            instance.fillColor = call.fillColor;
            instance.fbSiz = pair.colorImage.siz;
            const uint32_t omH = call.otherModeH();
            const bool rectangle = projection.type == Projection::Rectangle;

            // Tested before anything else, so a fill-cycle call becomes a clear whatever its
            // projection type, and needs no pipeline.
            if (cycleTypeOf(omH) == kFillCycle) {
                instance.type = InstanceType::Clear;
                if (storage->colorTarget != nullptr) {
                    fillClearColor(call.fillColor, pair.colorImage.siz, instance.clearValue);
                } else {
                    // With no colour target the fill goes to the depth target, its value decoded
                    // from the upper half of the fill word.
                    instance.clearDepth = true;
                    instance.clearValue[0] = ColorConverter::D16::toF(uint16_t(call.fillColor >> 16));
                }
                // A fill rectangle clears only its own pixels inside the
                // scissor, not the whole scissor.
                FixedRect area = call.scissor;
                if (rectangle && !call.rect.isNull()) area = call.rect.intersection(call.scissor);
                // A fill across the whole pair has to reach both sides of the widened target, so
                // it is neither squeezed nor shifted; smaller fills follow the squeezed content
                // around them.
                const bool spans = spansPair(area, pairRect);
                instance.clearRect = convertFixedRect(area, scale, p.fbWidth, spans ? 1.0f : invR, C,
                                                      spans ? 0 : int32_t(p.horizontalMisalignment),
                                                      call.scissorLeftOrigin, call.scissorRightOrigin);
            } else if (call.vertexTestZMode != 0 && !vertexTestZ) {
                instance.type = InstanceType::None;
            } else if (call.vertexTestZMode == 1) {
                instance.type = InstanceType::VertexTestZ;
                instance.vertexTestZ.resolutionScale[0] = scaleX;
                instance.vertexTestZ.resolutionScale[1] = scaleY;
                instance.vertexTestZ.vertexIndex = call.vertexTestZIndex;
                // The group's draws follow the test call's own (degenerate)
                // triangle in the face indices.
                instance.vertexTestZ.faceIndicesStart = call.firstIndex + 3 * call.triangleCount;
                // Tells the test where its group begins in the output; the group's first draw
                // starts at the same index.
                instance.vertexTestZ.indexStart = testZIndexStart;
                // The position this instance takes when it is pushed below. An index stays right
                // while the list grows, where a pointer could be left dangling.
                testZInstance = int64_t(instanceDrawCalls.size());
            } else if (call.vertexTestZMode == 2) {
                // Closes the group: later draws read the plain face indices again.
                instance.type = InstanceType::None;
                testZInstance = -1;
            } else {
                ShaderDescription desc{};
                // A call index beyond the list leaves the description all zeros, and the call is
                // still given a pipeline from it.
                const interop::RenderParams* rp =
                    call.callIndex < drawData.renderParams.size() ? &drawData.renderParams[call.callIndex] : nullptr;
                if (rp != nullptr) desc = {rp->ccL, rp->ccH, rp->omL, rp->omH, rp->flags};
                instance.shaderDesc = desc;
                // The shader made for this description is preferred; when it is absent or invalid,
                // or only ubershaders are wanted, the uber pipeline is chosen by the mode bits
                // below.
                const RasterShader* shader = p.ubershadersOnly ? nullptr : p.rasterShaderCache->getGPUShader(desc);
                if (shader != nullptr && shader->valid()) {
                    instance.pipeline = shader->pipeline.get();
                } else {
                    const bool copyMode = cycleTypeOf(desc.omH) == kCopyCycle;
                    // Depth mode 3, the decal mode, gets no fixed depth test, because
                    // submitRasterScene lets such draws read depth through a descriptor set. So
                    // 0x010 in omL tests and 0xC10 does not.
                    const bool depthTest = (desc.omL & (1u << 4)) && ((desc.omL >> 10) & 3) != 3 && !copyMode;
                    const bool depthWrite = !copyMode && (desc.omL & (1u << 5));
                    const bool cvgAdd = (desc.omL & (1u << 8)) != 0;
                    if (p.waitForPipelines) {
                        instance.pipeline = uber->waitForPipeline(depthTest, depthWrite, cvgAdd);
                    } else {
                        // When the exact pipeline is not ready, the one with the opposite coverage
                        // flag may stand in, but the depth states are never swapped. If neither
                        // exists the pipeline stays null, the draw is skipped at submission, and
                        // its state is noted as a bit, so index 5 sets 0x20.
                        instance.pipeline = uber->readyPipeline(depthTest, depthWrite, cvgAdd);
                        if (instance.pipeline == nullptr) {
                            instance.pipeline = uber->builtPipeline(depthTest, depthWrite, !cvgAdd);
                            if (instance.pipeline != nullptr) {
                                drawsWithTwin++;
                            } else {
                                drawsLeftOut++;
                                pipelinesLeftOut |=
                                    1u << RasterShaderUber::pipelineStateIndex(depthTest, depthWrite, cvgAdd);
                            }
                        }
                    }
                }
                instance.triangleCount = call.triangleCount;
                const bool inGroup = testZInstance >= 0;
                // Set on all kinds of draw inside a group, though only projection draws look at it
                // when they choose their index buffer.
                if (inGroup) instance.flags |= kReadsVertexTestZ;

                float callStretch = stretch;
                int32_t callOffset = 0;
                if (projection.usesViewport()) {
                    instance.type = InstanceType::ProjectionDraw;
                    instance.startIndex = inGroup ? testZIndexStart : call.firstIndex;
                    instance.screenScale = screenScale;
                    instance.screenOffset = screenOffset;
                    if (inGroup) {
                        // The test instance gathers the triangles of its whole group, because one
                        // dispatch handles them all before the first of them is drawn.
                        instanceDrawCalls[size_t(testZInstance)].triangleCount += call.triangleCount;
                        testZIndexStart += 3 * call.triangleCount;
                    }
                } else if (rectangle) {
                    instance.type = InstanceType::RectangleDraw;
                    instance.startIndex = call.firstIndex;
                    bool samplesFramebuffer = false;
                    // Added in 64 bits so that a large index and count cannot wrap around, then
                    // cut to the tiles that exist.
                    const uint64_t tileEnd =
                        std::min<uint64_t>(uint64_t(call.tileIndex) + call.tileCount, drawData.callTiles.size());
                    for (uint64_t t = call.tileIndex; t < tileEnd; t++)
                        samplesFramebuffer = samplesFramebuffer || drawData.callTiles[t].tileCopyUsed;
                    const bool noOrigins = !hasOrigin(call.rectLeftOrigin) && !hasOrigin(call.rectRightOrigin);
                    bool unstretched;
                    // A rectAspect of 1 always gives full width and 2 always the squeezed width.
                    // Other values decide by content: rectangles that sample a tile copy, or that
                    // span the pair with no origins, keep full width, and the rest are squeezed.
                    if (samplesFramebuffer || (noOrigins && spansPair(call.rect, pairRect))) {
                        unstretched = call.rectAspect != 2;
                    } else {
                        unstretched = call.rectAspect == 1;
                    }
                    callStretch = unstretched ? 1.0f : invR;
                    callOffset = unstretched ? 0 : int32_t(p.horizontalMisalignment);
                    const kiln::RenderViewport rvp =
                        convertViewportRect(call.rect, scale, p.fbWidth, callStretch, C, float(callOffset),
                                            call.rectLeftOrigin, call.rectRightOrigin);
                    // Size and centre as fractions of the target. On a 1280 wide target, a
                    // rectangle 640 wide at x = 0 gets scale 0.5 and centre (320 - 640) / 640 =
                    // -0.5, plus the half-pixel nudge.
                    instance.screenScale = hlslpp::float2(rvp.width / Fw, rvp.height / Fh);
                    instance.screenOffset =
                        hlslpp::float2((rvp.width / 2.0f + rvp.x - Fw / 2.0f) / (Fw / 2.0f) + 1.0f / Fw,
                                       -1.0f / Fh + (Fh / 2.0f - (rvp.height / 2.0f + rvp.y)) / (Fh / 2.0f));
                    // Asks for the value 2 in bits 6 and 7 of omH and for bits 4 and 5 of omL,
                    // depth test and depth write, both to be clear.
                    if (p.postBlendNoise && ((desc.omH >> 6) & 3) == 2 && (desc.omL & 0x30) == 0) {
                        instance.flags |= kPostBlendNoise;
                        if (p.postBlendNoiseNegative) instance.flags |= kPostBlendNoiseNegative;
                    }
                } else {
                    instance.type = InstanceType::TriangleDraw;
                    instance.startIndex = call.firstIndex;
                    instance.screenScale = screenScale;
                    instance.screenOffset = screenOffset;
                    // Without a viewport covers is false, so screenScale has been squeezed
                    // already, and the scissor must shrink along with it.
                    callStretch = invR;
                }
                // Uses the stretch and offset chosen for the draw, so that the cut moves together
                // with the content.
                instance.scissor = convertFixedRect(call.scissor, scale, p.fbWidth, callStretch, C, callOffset,
                                                    call.scissorLeftOrigin, call.scissorRightOrigin);
                if (projection.usesViewport()) {
                    // The scissor is narrowed to the viewport with its edges rounded outwards, so
                    // partly covered border pixels survive.
                    instance.scissor.left = std::max(instance.scissor.left, int32_t(std::floor(vp.x)));
                    instance.scissor.top = std::max(instance.scissor.top, int32_t(std::floor(vp.y)));
                    instance.scissor.right = std::min(instance.scissor.right, int32_t(std::ceil(vp.x + vp.width)));
                    instance.scissor.bottom = std::min(instance.scissor.bottom, int32_t(std::ceil(vp.y + vp.height)));
                }
            }
            scene.instanceIndices.push_back(uint32_t(instanceDrawCalls.size()));
            instanceDrawCalls.push_back(instance);
        }
    }
    // A pair without counted calls gets no scene; recordFramebuffer then only issues its barriers
    // and binds the framebuffer.
    if (!scene.instanceIndices.empty()) {
        fb.sceneOrder.push_back({uint32_t(fb.rasterScenes.size()), false});
        fb.rasterScenes.push_back(std::move(scene));
    }
}

// Rectangles already lie in the unit square and only have y flipped. Other vertices are in console
// pixels: with resolution 320x240 and screen scale 1, x = 0 maps to -1 and x = 320 to 1, and with
// a squeeze of 0.75 to -0.75 and 0.75.
void FramebufferRenderer::clipTransform(const InstanceDrawCall& instance, const Framebuffer& framebuffer,
                                        float scale[2], float offset[2]) {
    // The screen transform maps the console's y-up unit square; clip space
    // here runs downwards.
    const float sx = float(instance.screenScale.x), sy = float(instance.screenScale.y);
    const float ox = float(instance.screenOffset.x), oy = float(instance.screenOffset.y);
    if (instance.type == InstanceType::RectangleDraw) {
        scale[0] = sx;
        scale[1] = -sy;
        offset[0] = ox;
        offset[1] = -oy;
        return;
    }
    // Held to at least one console pixel so that an empty target does not divide by zero.
    const float rx = std::max(float(framebuffer.resolution.x), 1.0f);
    const float ry = std::max(float(framebuffer.resolution.y), 1.0f);
    scale[0] = 2.0f * sx / rx;
    scale[1] = 2.0f * sy / ry;
    offset[0] = ox - sx;
    offset[1] = -oy - sy;
}

// Sets the layout first, since descriptor sets are bound against it. Vertex buffers, pipeline and
// scissor are left to the caller, which has to set them again.
void FramebufferRenderer::bindRasterState(RenderWorker* worker, Framebuffer& framebuffer, bool depthRead) {
    kiln::RenderCommandList* list = worker->commandList.get();
    list->setGraphicsPipelineLayout(uberPipelineLayout);
    list->setGraphicsDescriptorSet(commonSet->get(), 0);
    list->setGraphicsDescriptorSet(textureSet->get(), 1);
    list->setGraphicsDescriptorSet(textureSet->get(), 2);
    list->setGraphicsDescriptorSet(
        depthRead ? framebuffer.descriptorSet->get() : framebuffer.dummyDepthDescriptorSet->get(), 3);
    list->setViewports(&framebuffer.viewport, 1);
}

// Switches the depth target between reading and writing. Returns true only when it did so, which
// tells the caller to bind the matching set 3. Without a depth target nothing changes and
// depthRead keeps its value, so decal draws go on with the dummy depth.
bool FramebufferRenderer::submitDepthAccess(RenderWorker* worker, RenderFramebufferStorage* storage,
                                            bool wantedDepthRead, bool& depthRead) {
    if (depthRead == wantedDepthRead || storage->depthTarget == nullptr) return false;
    kiln::RenderCommandList* list = worker->commandList.get();
    const RenderTextureBarrier barrier{storage->depthTarget->texture.get(), wantedDepthRead
                                                                                ? RenderTextureLayout::DEPTH_READ
                                                                                : RenderTextureLayout::DEPTH_WRITE};
    // Both stages are named because the depth is read by decal draws and by the vertex test's
    // compute dispatch.
    list->barriers(Stage::GRAPHICS_AND_COMPUTE, nullptr, 0, &barrier, 1);
    // The bound framebuffer has to agree with the new layout, so the two change together.
    list->setFramebuffer(wantedDepthRead ? storage->depthReadFramebuffer.get() : storage->framebuffer.get());
    depthRead = wantedDepthRead;
    return true;
}

// Needs a slot filled by addFramebuffer since the last reset. All layout changes are made in one
// batch before the framebuffer is bound.
void FramebufferRenderer::recordFramebuffer(RenderWorker* worker, uint32_t framebufferIndex) {
    // One list per thread lets workers record at the same time and reuses its memory between
    // calls, which is why it is cleared before use.
    thread_local std::vector<RenderTextureBarrier> barriers;
    Framebuffer& fb = framebufferSlots[framebufferIndex];
    RenderFramebufferStorage* storage = fb.storage;
    kiln::RenderCommandList* list = worker->commandList.get();
    barriers.clear();
    for (RenderTarget* target : fb.readTargets)
        barriers.push_back({target->getResolvedTexture(), RenderTextureLayout::SHADER_READ});
    if (storage->colorTarget != nullptr)
        barriers.push_back({storage->colorTarget->texture.get(), RenderTextureLayout::COLOR_WRITE});
    if (storage->depthTarget != nullptr)
        barriers.push_back({storage->depthTarget->texture.get(), RenderTextureLayout::DEPTH_WRITE});
    if (!barriers.empty()) list->barriers(Stage::GRAPHICS, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
    list->setFramebuffer(storage->framebuffer.get());
    // Matches the barrier above, which leaves the depth target writable.
    bool depthRead = false;
    for (const SceneOrderEntry& entry : fb.sceneOrder) {
        submitDepthAccess(worker, storage, false, depthRead);
        submitRasterScene(worker, fb, storage, fb.rasterScenes[entry.sceneIndex], depthRead);
    }
}

// Clears and vertex tests can run without a colour target; draws cannot. State that is already
// bound is remembered and not set again, so code here that changes the pipeline or buffers behind
// the cache must invalidate it.
void FramebufferRenderer::submitRasterScene(RenderWorker* worker, Framebuffer& fb, RenderFramebufferStorage* storage,
                                            const RasterScene& scene, bool& depthRead) {
    kiln::RenderCommandList* list = worker->commandList.get();
    const bool hasColor = storage->colorTarget != nullptr;
    if (hasColor) bindRasterState(worker, fb, depthRead);

    enum class VertexKind { None, Projection, RDP };
    VertexKind vertexKind = VertexKind::None;
    // -1 means no index buffer is known to be bound, 0 the face indices and 1 the output of the
    // vertex test.
    int indexChoice = -1;
    const kiln::RenderPipeline* lastPipeline = nullptr;
    // An empty rectangle, which no submitted draw can have, so the first draw always sets its
    // scissor.
    kiln::RenderRect lastScissor{-1, -1, -1, -1};
    const auto resetCache = [&] {
        vertexKind = VertexKind::None;
        indexChoice = -1;
        lastPipeline = nullptr;
        lastScissor = {-1, -1, -1, -1};
    };
    // Binds the set with the real depth only after an actual switch.
    const auto toDepthRead = [&] {
        if (submitDepthAccess(worker, storage, true, depthRead) && hasColor)
            list->setGraphicsDescriptorSet(fb.descriptorSet->get(), 3);
    };

    for (uint32_t instanceIndex : scene.instanceIndices) {
        const InstanceDrawCall& instance = instanceDrawCalls[instanceIndex];
        switch (instance.type) {
            case InstanceType::None:
                continue;
            case InstanceType::Clear: {
                const kiln::RenderRect& r = instance.clearRect;
                if (r.left >= r.right || r.top >= r.bottom) continue;
                const RenderTarget* target = instance.clearDepth ? storage->depthTarget : storage->colorTarget;
                if (target == nullptr) continue;
                // Clears stay inside the target.
                kiln::RenderRect clipped{std::max(r.left, 0), std::max(r.top, 0),
                                         std::min(r.right, int32_t(target->width)),
                                         std::min(r.bottom, int32_t(target->height))};
                if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) continue;
                // A clear of the whole target is passed without a rectangle, which stands for the
                // full attachment.
                const bool whole = clipped.left == 0 && clipped.top == 0 && clipped.right == int32_t(target->width) &&
                                   clipped.bottom == int32_t(target->height);
                if (instance.clearDepth) {
                    // Depth can be cleared only while the target is writable.
                    submitDepthAccess(worker, storage, false, depthRead);
                    list->clearDepthStencil(true, false, instance.clearValue[0], 0, whole ? nullptr : &clipped,
                                            whole ? 0 : 1);
                } else {
                    const kiln::RenderColor color{instance.clearValue[0], instance.clearValue[1],
                                                  instance.clearValue[2], instance.clearValue[3]};
                    list->clearColor(0, color, whole ? nullptr : &clipped, whole ? 0 : 1);
                }
                continue;
            }
            case InstanceType::VertexTestZ: {
                // The test reads the unresolved depth texture, so a multisampled target needs the
                // program made for several samples.
                const ShaderRecord& record =
                    fb.storage->colorTarget != nullptr && fb.storage->colorTarget->multisampling.sampleCount > 1
                        ? shaderLibrary->rspVertexTestZMS
                        : shaderLibrary->rspVertexTestZ;
                if (record.pipeline == nullptr || !record.pipeline->isValid() || vertexTestZOutput == nullptr ||
                    vertexTestZSet == nullptr)
                    continue;
                // Must come before the dispatch, which reads the depth target through set 1 in its
                // read layout.
                toDepthRead();
                const kiln::RenderBufferBarrier computeBarrier{vertexTestZOutput, kiln::RenderBufferAccess::WRITE};
                list->barriers(Stage::COMPUTE, &computeBarrier, 1, nullptr, 0);
                list->setPipeline(record.pipeline.get());
                list->setComputePipelineLayout(record.pipelineLayout.get());
                VertexTestZCB constants = instance.vertexTestZ;
                // Filled in only now, because the count grew while the group's draws were added:
                // draws of 4 and 6 triangles make 30 indices.
                constants.indexCount = 3 * instance.triangleCount;
                list->setComputePushConstants(0, &constants);
                list->setComputeDescriptorSet(vertexTestZSet->get(), 0);
                list->setComputeDescriptorSet(fb.descriptorSet->get(), 1);
                list->dispatch(1, 1, 1);
                // Makes the draws wait for the indices the dispatch writes; without it they could
                // fetch old ones.
                const kiln::RenderBufferBarrier graphicsBarrier{vertexTestZOutput, kiln::RenderBufferAccess::READ};
                list->barriers(Stage::GRAPHICS, &graphicsBarrier, 1, nullptr, 0);
                // The dispatch replaced the pipeline, so the graphics state is bound afresh and
                // the cache forgotten; otherwise the next draw could take the compute pipeline for
                // its own.
                if (hasColor) bindRasterState(worker, fb, depthRead);
                resetCache();
                continue;
            }
            default:
                break;
        }
        if (!hasColor) continue;
        const kiln::RenderRect& scissor = instance.scissor;
        if (scissor.left >= scissor.right || scissor.top >= scissor.bottom) continue;
        // No usable pipeline was found when the call was added, so the draw is left out.
        if (instance.pipeline == nullptr) continue;

        if (instance.type == InstanceType::ProjectionDraw) {
            const int choice = (instance.flags & kReadsVertexTestZ) ? 1 : 0;
            if (vertexKind != VertexKind::Projection || indexChoice != choice) {
                list->setVertexBuffers(0, projectionVertexViews, 3, RasterInputSlots);
                list->setIndexBuffer(choice ? &vertexTestZIndexView : &faceIndexView);
                vertexKind = VertexKind::Projection;
                indexChoice = choice;
            }
        } else if (vertexKind != VertexKind::RDP) {
            // Rectangles and raw triangles share these vertices and are drawn without an index
            // buffer.
            list->setVertexBuffers(0, rdpVertexViews, 3, RasterInputSlots);
            vertexKind = VertexKind::RDP;
            indexChoice = -1;
        }

        const uint32_t omL = instance.shaderDesc.omL;
        const bool decal = ((omL >> 10) & 3) == 3;
        // Decal draws sample the depth, so it must be readable. Going back is needed only for a
        // draw that writes depth; one that merely tests works with read-only depth, which saves a
        // barrier.
        if (decal && !depthRead) {
            toDepthRead();
        } else if (!decal && (omL & (1u << 5)) && depthRead) {
            submitDepthAccess(worker, storage, false, depthRead);
            // The real depth texture must not stay bound for reading while it is written, so the
            // dummy takes its place.
            list->setGraphicsDescriptorSet(fb.dummyDepthDescriptorSet->get(), 3);
        }

        if (std::memcmp(&scissor, &lastScissor, sizeof(scissor)) != 0) {
            list->setScissors(&scissor, 1);
            lastScissor = scissor;
        }
        if (instance.pipeline != lastPipeline) {
            list->setPipeline(instance.pipeline);
            lastPipeline = instance.pipeline;
        }
        const interop::RenderIndices& indices = renderIndices[instanceIndex];
        RasterParams params;
        params.renderIndex = indices.instanceIndex;
        params.tileIndex = indices.rdpTileIndex;
        params.tileCount = indices.rdpTileCount;
        params.fillColor = instance.fillColor;
        params.frameIndex = frameParams.frameCount;
        params.fbSiz = instance.fbSiz;
        params.ditherNoiseStrength = frameParams.ditherNoiseStrength;
        params.highlightColor = indices.highlightColor;
        clipTransform(instance, fb, params.screenScale, params.screenOffset);
        list->setGraphicsPushConstants(0, &params);
        // startIndex is a position in the index buffer for projection draws and the first vertex
        // for the others. The noise passes below call this again with the same push constants, so
        // they cover exactly the same pixels.
        const auto draw = [&] {
            if (instance.type == InstanceType::ProjectionDraw)
                list->drawIndexedInstanced(3 * instance.triangleCount, 1, instance.startIndex, 0, 0);
            else
                list->drawInstanced(3 * instance.triangleCount, 1, instance.startIndex, 0);
        };
        draw();
        if (instance.flags & kPostBlendNoise) {
            // The negative variant needs one subtracting pass; otherwise one pass adds noise and a
            // second subtracts it.
            if (instance.flags & kPostBlendNoiseNegative) {
                list->setPipeline(postBlendSubNegativePipeline);
                draw();
            } else {
                list->setPipeline(postBlendAddPipeline);
                draw();
                list->setPipeline(postBlendSubPipeline);
                draw();
            }
            // A noise pipeline is bound now. Without this, a following draw with the same pipeline
            // as this one would skip setting it and draw with the noise pipeline.
            lastPipeline = nullptr;
        }
    }
    // Both targets are marked even if every instance was skipped, so that later reads of the
    // resolved textures do not miss what was drawn.
    if (storage->colorTarget != nullptr) storage->colorTarget->markForResolve();
    if (storage->depthTarget != nullptr) storage->depthTarget->markForResolve();
}

}  // namespace Orva
