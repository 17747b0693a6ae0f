/*
 * Turns the console's draw state into graphics pipelines along two paths that meet in
 * RasterShader::createPipeline. A RasterShader writes one description's words into parsed SPIR-V
 * as constants, folds both stages and keeps the resulting pipeline. RasterShaderUber keeps eight
 * pipelines of one program pair, one for every mix of depth test, depth write and coverage add,
 * and its threads build them from a queue. One mutex guards that queue and the per-slot flags, and
 * one condition variable wakes both building threads and draws waiting for a slot.
 * OptimizerCacheSPIRV::initialize has to run before a RasterShader uses the cache.
 */
#include "orva_raster_shader.h"

#include <algorithm>
#include <cstdio>

#include "PostBlendDitherNoiseAddPS.h"
#include "PostBlendDitherNoiseSubNegativePS.h"
#include "PostBlendDitherNoiseSubPS.h"
#include "RasterPSDynamic.h"
#include "RasterPSDynamicMS.h"
#include "RasterPSSpecConstant.h"
#include "RasterPSSpecConstantFlat.h"
#include "RasterPSSpecConstantFlatMS.h"
#include "RasterPSSpecConstantMS.h"
#include "RasterVSDynamic.h"
#include "RasterVSSpecConstant.h"
#include "RasterVSSpecConstantFlat.h"
#include "orva_thread.h"
#include "thread_start/thread_start.h"

namespace Orva {

namespace {

constexpr uint32_t kRasterStages = kiln::RenderShaderStageFlag::VERTEX | kiln::RenderShaderStageFlag::PIXEL;

// The embedded words outlive every parse: the parsed shader points into them.
template <size_t N>
bool parseBlob(spvfold::Shader& shader, const uint32_t (&blob)[N]) {
    // Taking the array by reference keeps its length in the type, so sizeof gives the bytes of the
    // whole blob and not the size of a pointer.
    return shader.parse(blob, sizeof(blob));
}

template <size_t N>
std::unique_ptr<kiln::RenderShader> createBlobShader(kiln::RenderDevice* device, const uint32_t (&blob)[N],
                                                     const char* entry, kiln::RenderShaderFormat format) {
    // The embedded blobs are SPIR-V, so for another format the device is handed the entry name and
    // no code.
    if (format != kiln::RenderShaderFormat::SPIRV) return device->createShader(nullptr, 0, entry, format);
    return device->createShader(blob, sizeof(blob), entry, format);
}

}  // namespace

FramebufferRendererDescriptorCommonSet::FramebufferRendererDescriptorCommonSet(const SamplerLibrary* samplers,
                                                                               kiln::RenderDevice* device) {
    builder.begin();
    builder.addStructuredBuffer(1);  // RDPParams
    builder.addStructuredBuffer(2);  // RenderParams
    builder.addStructuredBuffer(3);  // RDPTile
    builder.addStructuredBuffer(4);  // GPUTile
    // Without samplers binding 5 is left out altogether, so a set and the pipeline layout it is
    // bound with must agree on whether samplers were given.
    if (samplers != nullptr) {
        std::vector<const kiln::RenderSampler*> list;
        // The order of this list is the sampler index: 9 for linear, plus 3 times the first mode,
        // plus the second, with wrap 0, mirror 1 and clamp 2. Linear clampMirror is 9 + 6 + 1 =
        // 16. Reordering either loop changes which sampler an index picks.
        for (const SamplerSet* set : {&samplers->nearest, &samplers->linear}) {
            for (const auto* sampler :
                 {&set->wrapWrap, &set->wrapMirror, &set->wrapClamp, &set->mirrorWrap, &set->mirrorMirror,
                  &set->mirrorClamp, &set->clampWrap, &set->clampMirror, &set->clampClamp}) {
                list.push_back(sampler->get());
            }
        }
        builder.addImmutableSampler(5, list.data(), uint32_t(list.size()));
    }
    builder.end();
    if (device != nullptr) create(device);
}

RasterTextureArraySet::RasterTextureArraySet(kiln::RenderDevice* device, uint32_t allocated) {
    builder.begin();
    builder.addTexture(0, RasterTextureArraySize);
    // The range is declared at full size whatever is allocated, so a smaller set still has the
    // same declaration as the layout, which is built with the default count. The minimum keeps the
    // allocation within the declared range.
    builder.end(true, std::min(allocated, RasterTextureArraySize));
    if (device != nullptr) create(device);
}

RasterFramebufferSet::RasterFramebufferSet(kiln::RenderDevice* device) {
    builder.begin();
    builder.addConstantBuffer(0);
    builder.addTexture(1);
    builder.addTexture(2);
    builder.end();
    if (device != nullptr) create(device);
}

std::unique_ptr<kiln::RenderPipelineLayout> createRasterPipelineLayout(kiln::RenderDevice* device,
                                                                       const SamplerLibrary* samplers) {
    // With a null device these objects make no descriptor sets; they exist to lend their builders
    // to the layout.
    const FramebufferRendererDescriptorCommonSet common(samplers, nullptr);
    const RasterTextureArraySet textures(nullptr);
    const RasterFramebufferSet framebuffer(nullptr);
    kiln::RenderPipelineLayoutBuilder layout;
    layout.begin();
    layout.addPushConstant(0, 0, sizeof(RasterParams), kRasterStages);
    // The order of these calls fixes the set numbers: 0 for the common records, 1 and 2 for the
    // two texture arrays, which share one description, and 3 for the framebuffer.
    layout.addDescriptorSet(common.getBuilder());
    layout.addDescriptorSet(textures.getBuilder());
    layout.addDescriptorSet(textures.getBuilder());
    layout.addDescriptorSet(framebuffer.getBuilder());
    layout.end();
    return layout.create(device);
}

// Derives the fixed-function state from the low other-mode word and the render flags. Device,
// layout, shaders and multisampling stay at their defaults for the caller to fill in.
PipelineCreation pipelineSwitches(const ShaderDescription& desc) {
    PipelineCreation c;
    const uint32_t omL = desc.omL;
    const uint32_t cycle = desc.cycleType();
    const bool forceBlend = (omL & (1u << 14)) != 0;
    const auto field = [omL](uint32_t shift) { return (omL >> shift) & 3; };
    // P, A, M, B of the first cycle (bits 30, 26, 22, 18) and the second
    // (28, 24, 20, 16).
    const auto blendsWithMemory = [&](uint32_t second) {
        // The first cycle's selectors lie two bits above the second's, hence the offset of 2.
        // Memory colour (select 1) counts only when its multiplier's select is not 3, the zero
        // input. With omL 0x00404000, M is 1 and B is 0 in the first cycle, so the draw blends;
        // 0x004C4000 sets B to 3 and it does not.
        const uint32_t s = second ? 0 : 2;
        return (field(28 + s) == 1 && field(24 + s) != 3) || (field(20 + s) == 1 && field(16 + s) != 3);
    };
    switch (cycle) {
        case 0:
            // Without the force-blend bit the multipliers of the last cycle are not consulted:
            // what counts is whether its P input is memory.
            c.alphaBlend = forceBlend ? blendsWithMemory(0) : field(30) == 1;
            break;
        case 1:
            // In two-cycle mode the first cycle is tested in full either way, because its result
            // can carry memory colour into the second.
            c.alphaBlend =
                forceBlend ? (blendsWithMemory(1) || blendsWithMemory(0)) : (field(28) == 1 || blendsWithMemory(0));
            break;
        default:
            c.alphaBlend = false;
            break;
    }
    c.disableDepthClip = (desc.flags & RenderFlag::NoNearClip) != 0;
    c.cvgAdd = (omL & (1u << 8)) != 0;
    c.usesHDR = desc.usesHDR();
    // Cycle type 2 keeps culling, depth test and depth write off, whatever the mode bits say.
    if (cycle != 2) {
        c.culling = (desc.flags & RenderFlag::CullFirst) != 0;
        // Depth mode 3, the decal mode, gets no fixed-function test even with the compare bit set.
        // Low bits 0x030 give test and write, while 0xC30 gives write alone.
        c.depthTest = (omL & (1u << 4)) != 0 && ((omL >> 10) & 3) != 3;
        c.depthWrite = (omL & (1u << 5)) != 0;
    }
    return c;
}

bool OptimizerCacheSPIRV::initialize() {
    // Each later parse stands to the left of &&, so one failure does not skip the remaining
    // programs; the result still reports it.
    bool ok = parseBlob(vertex, k_RasterVSSpecConstant);
    ok = parseBlob(flatVertex, k_RasterVSSpecConstantFlat) && ok;
    ok = parseBlob(pixel, k_RasterPSSpecConstant) && ok;
    ok = parseBlob(pixelMS, k_RasterPSSpecConstantMS) && ok;
    ok = parseBlob(flatPixel, k_RasterPSSpecConstantFlat) && ok;
    ok = parseBlob(flatPixelMS, k_RasterPSSpecConstantFlatMS) && ok;
    return ok;
}

RasterShader::RasterShader(kiln::RenderDevice* device_, const ShaderDescription& desc_,
                           const kiln::RenderPipelineLayout* pipelineLayout, kiln::RenderShaderFormat shaderFormat,
                           const kiln::RenderMultisampling& multisampling, const OptimizerCacheSPIRV& optimizerCache)
    : desc(desc_), device(device_) {
    // The folding works on SPIR-V alone. For any other format the constructor leaves the pipeline
    // null, and valid() returns false.
    if (shaderFormat != kiln::RenderShaderFormat::SPIRV) return;
    const bool smooth = desc.smoothShading();
    const bool ms = multisampling.sampleCount > 1;
    // The vertex and pixel programs must be of the same shading kind, since the flat pair passes
    // an extra colour between the stages. Multisampling changes the pixel program only.
    const spvfold::Shader& vertexProgram = smooth ? optimizerCache.vertex : optimizerCache.flatVertex;
    const spvfold::Shader& pixelProgram = smooth ? (ms ? optimizerCache.pixelMS : optimizerCache.pixel)
                                                 : (ms ? optimizerCache.flatPixelMS : optimizerCache.flatPixel);

    // Built once per thread; only the values change between shaders.
    thread_local std::vector<spvfold::SpecConstant> constants = {{0, {0}}, {1, {0}}, {2, {0}}, {3, {0}}, {4, {0}}};
    // These buffers belong to the thread and are reused, so compiling threads need no lock here
    // and share only the const parsed programs.
    thread_local std::vector<uint8_t> vertexBytes;
    thread_local std::vector<uint8_t> pixelBytes;
    // The position in the array equals the constant's id from the initialiser above: 0 omL, 1 omH,
    // 2 ccL, 3 ccH, 4 flags. All five are rewritten for every shader, so no value is left over
    // from the previous one.
    constants[0].values[0] = desc.omL;
    constants[1].values[0] = desc.omH;
    constants[2].values[0] = desc.ccL;
    constants[3].values[0] = desc.ccH;
    constants[4].values[0] = desc.flags;
    if (!spvfold::Optimizer::run(vertexProgram, constants.data(), uint32_t(constants.size()), vertexBytes, {}) ||
        !spvfold::Optimizer::run(pixelProgram, constants.data(), uint32_t(constants.size()), pixelBytes, {})) {
        return;
    }

    // Both shader objects are locals that end with the constructor; the creation record only
    // borrows them for the createPipeline call below.
    const std::unique_ptr<kiln::RenderShader> vertexShader =
        device->createShader(vertexBytes.data(), vertexBytes.size(), "VSMain", shaderFormat);
    const std::unique_ptr<kiln::RenderShader> pixelShader =
        device->createShader(pixelBytes.data(), pixelBytes.size(), "PSMain", shaderFormat);
    if (!vertexShader || !vertexShader->isValid() || !pixelShader || !pixelShader->isValid()) return;

    PipelineCreation creation = pipelineSwitches(desc);
    creation.device = device;
    creation.pipelineLayout = pipelineLayout;
    creation.vertexShader = vertexShader.get();
    creation.pixelShader = pixelShader.get();
    creation.multisampling = multisampling;
    pipeline = createPipeline(creation);
}

// Shared by the specialised shaders and the eight uber slots, so a change of state here affects
// both. It returns whatever the device made, and callers check isValid themselves.
std::unique_ptr<kiln::RenderPipeline> RasterShader::createPipeline(const PipelineCreation& c) {
    kiln::RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = c.pipelineLayout;
    desc.vertexShader = c.vertexShader;
    desc.pixelShader = c.pixelShader;
    desc.primitiveTopology = kiln::RenderPrimitiveTopology::TRIANGLE_LIST;
    desc.frontFace = 1;
    desc.cullMode = c.culling ? kiln::RenderCullMode::FRONT : kiln::RenderCullMode::NONE;
    desc.depthClipEnabled = !c.disableDepthClip;
    // Depth writes happen only while the depth stage is enabled, so a draw that writes without
    // testing enables it with a comparison that passes everything.
    desc.depthEnabled = c.depthTest || c.depthWrite;
    desc.depthFunction = c.depthTest ? kiln::RenderComparisonFunction::LESS : kiln::RenderComparisonFunction::ALWAYS;
    desc.depthWriteEnabled = c.depthWrite;
    desc.stencilEnabled = false;
    desc.renderTargetCount = 1;
    desc.renderTargetFormat[0] = RenderTarget::colorBufferFormat(c.usesHDR);
    desc.depthTargetFormat = RasterDepthFormat;
    kiln::RenderBlendDesc& blend = desc.renderTargetBlend[0];
    blend = kiln::RenderBlendDesc::Copy();
    if (c.alphaBlend) {
        blend.blendEnabled = true;
        // Dual-source blending: the weight is the alpha of the pixel program's second output, not
        // of its colour. With a weight of 0.25 the target becomes 0.25 of the new colour plus 0.75
        // of the old.
        blend.srcBlend = kiln::RenderBlend::SRC1_ALPHA;
        blend.dstBlend = kiln::RenderBlend::INV_SRC1_ALPHA;
        blend.blendOp = kiln::RenderBlendOperation::ADD;
    }
    // Adds the alpha written to the alpha already in the target. Only the alpha factors change
    // here, so the colour factors are those of the block above, or Copy's when alphaBlend is off.
    if (c.cvgAdd) {
        blend.blendEnabled = true;
        blend.srcBlendAlpha = kiln::RenderBlend::ONE;
        blend.dstBlendAlpha = kiln::RenderBlend::ONE;
        blend.blendOpAlpha = kiln::RenderBlendOperation::ADD;
    }
    desc.multisampling = c.multisampling;
    desc.inputSlots = RasterInputSlots;
    desc.inputSlotsCount = 3;
    desc.inputElements = RasterInputElements;
    desc.inputElementsCount = 3;
    desc.specConstants = c.specConstants.empty() ? nullptr : c.specConstants.data();
    desc.specConstantsCount = uint32_t(c.specConstants.size());
    return c.device->createGraphicsPipeline(desc);
}

kiln::RenderMultisampling RasterShader::generateMultisamplingPattern(uint32_t sampleCount, bool customPositions) {
    kiln::RenderMultisampling m;
    if (!customPositions) return m;
    m.sampleCount = sampleCount;
    if (sampleCount <= 1) return m;
    m.sampleLocationsEnabled = true;
    static constexpr int8_t k2[][2] = {{2, 2}, {6, 6}};
    static constexpr int8_t k4[][2] = {{3, 1}, {7, 3}, {1, 5}, {5, 7}};
    static constexpr int8_t k8[][2] = {{4, 2}, {3, 5}, {6, 4}, {2, 1}, {1, 6}, {0, 3}, {5, 7}, {7, 0}};
    const int8_t(*grid)[2] = nullptr;
    uint32_t count = 0;
    if (sampleCount == 2) grid = k2, count = 2;
    if (sampleCount == 4) grid = k4, count = 4;
    if (sampleCount == 8) grid = k8, count = 8;
    // Grid cell g of the 8x8 pixel grid has its centre 2g - 7 sixteenths
    // from the pixel centre.
    for (uint32_t i = 0; i < count; i++) {
        // For four samples the first cell is {3, 1}, which gives (-1, -5) sixteenths. Cells 0 to 7
        // map to the odd numbers from -7 to 7.
        m.sampleLocations[i].x = int8_t(grid[i][0] * 2 - 7);
        m.sampleLocations[i].y = int8_t(grid[i][1] * 2 - 7);
    }
    return m;
}

// Returns the vertex text first, then the pixel text. RasterVS and RasterPS are declared but not
// defined in them, so the text does not stand alone.
std::pair<std::string, std::string> RasterShader::generateShaderText(const ShaderDescription& desc, bool) {
    static const char* const kPrelude =
        "       \n       \n"
        "uint select_uint(bool condition, uint ifTrue, uint ifFalse) {\n    return select(condition, ifTrue, "
        "ifFalse);\n}\n\n"
        "int select_int(bool cond, int ifTrue, int ifFalse) {\n    return select(cond, ifTrue, ifFalse);\n}\n\n"
        "typedef uint RenderFlags;\n"
        "struct RenderParams {\n    uint ccL;\n    uint ccH;\n    uint omL;\n    uint omH;\n    RenderFlags "
        "flags;\n};\n";
    // The text from toShader has to declare a variable named rp, because the wrapper returns it by
    // that name.
    const std::string params =
        std::string(kPrelude) + "RenderParams getRenderParams() {" + desc.toShader() + "; return rp; }";
    const bool smooth = desc.smoothShading();
    std::string vs = params;
    vs +=
        "void RasterVS(const RenderParams, in float4, in float2, in float4, out float4, out float2, out float4, out "
        "float4);";
    vs += "[shader(\"vertex\")]";
    vs +=
        "void VSMain(   in float4 iPosition : POSITION,   in float2 iUV : TEXCOORD,   in float4 iColor : COLOR,   "
        "out float4 oPosition : SV_POSITION,   out float2 oUV : TEXCOORD,   out float4 oSmoothColor : COLOR0";
    // RasterVS writes a flat colour in both cases. Smooth shading catches it in a local that goes
    // nowhere; flat shading exports it as COLOR1.
    vs += smooth ? ") { float4 oFlatColor;" : ", out float4 oFlatColor : COLOR1) {";
    vs += "   RasterVS(getRenderParams(), iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor);}";

    std::string ps = params;
    ps += "bool RasterPS(const RenderParams, float4, float2, float4, float4, bool, out float4, out float4);";
    ps += "[shader(\"pixel\")]";
    ps +=
        "void PSMain(  in float4 vertexPosition : SV_POSITION, in float2 vertexUV : TEXCOORD, in float4 "
        "vertexSmoothColor : COLOR0";
    // This must mirror the vertex text: COLOR1 is an input only when the vertex stage exports it.
    // It is not interpolated, so the triangle keeps one colour.
    if (!smooth) ps += ", nointerpolation in float4 vertexFlatColor : COLOR1";
    // The second target is not a second image: its alpha is the SRC1_ALPHA weight of
    // createPipeline's blend.
    ps += ", out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) {";
    // RasterPS takes both colours, so with smooth shading the interpolated one stands in for the
    // flat one.
    if (smooth) ps += "float4 vertexFlatColor = vertexSmoothColor;";
    ps +=
        "   float4 resultColor;   float4 resultAlpha;   if (!RasterPS(getRenderParams(), vertexPosition, vertexUV, "
        "vertexSmoothColor, vertexFlatColor, false, resultColor, resultAlpha)) discard;   pixelColor = "
        "resultColor;   pixelAlpha = resultAlpha;}";
    return {vs, ps};
}

RasterShaderUber::RasterShaderUber(kiln::RenderDevice* device, kiln::RenderShaderFormat shaderFormat,
                                   const kiln::RenderMultisampling& multisampling, const ShaderLibrary* library,
                                   uint32_t threadCount, bool onDemand_, PipelineListener listener)
    : onDemand(onDemand_), pipelineListener(std::move(listener)) {
    threadCount = std::max(threadCount, 1u);
    // Slot 0 counts as requested from the start. In on-demand mode the threads would otherwise
    // sleep on it at the head of the queue, and the slots behind it could not start.
    pipelineRequested[0] = true;
    const bool usesHDR = library != nullptr && library->usesHDR;
    vertexShader = createBlobShader(device, k_RasterVSDynamic, "VSMain", shaderFormat);
    pixelShader = multisampling.sampleCount >= 2 ? createBlobShader(device, k_RasterPSDynamicMS, "PSMain", shaderFormat)
                                                 : createBlobShader(device, k_RasterPSDynamic, "PSMain", shaderFormat);
    pipelineLayout = createRasterPipelineLayout(device, library);

    const uint32_t lists = std::min(threadCount, 8u);
    pipelineCreations.resize(lists);
    for (uint32_t i = 0; i < 8; i++) {
        PipelineCreation c;
        c.device = device;
        c.pipelineLayout = pipelineLayout.get();
        c.vertexShader = vertexShader.get();
        c.pixelShader = pixelShader.get();
        // Blending, clipping and culling are the same in all eight slots; only the three states
        // below vary between them.
        c.alphaBlend = true;
        c.culling = false;
        c.disableDepthClip = true;
        // The bits of i must match pipelineStateIndex, since the building thread finds its record
        // by that index. Slot 5 is depth test plus coverage add, without depth write.
        c.depthTest = (i & 1) != 0;
        c.depthWrite = (i & 2) != 0;
        c.cvgAdd = (i & 4) != 0;
        c.usesHDR = usesHDR;
        c.multisampling = multisampling;
        pipelineCreations[i % lists].push_back(c);
    }
    // The queue and the creation records have to be complete before a thread starts: a thread that
    // finds the queue empty ends at once, and the records are read without the lock.
    for (uint32_t i = 0; i < 8; i++) pendingPipelines.push_back(i);
    for (uint32_t k = 0; k < lists; k++)
        pipelineThreads.push_back(thread_start::start("renderer's pipeline building", threadRefusals(),
                                                      &RasterShaderUber::threadCreatePipelines, this, k));

    // The post-blend dither passes add or take away noise over what was drawn.
    const auto ditherPipeline = [&](const std::unique_ptr<kiln::RenderShader>& pixel, kiln::RenderBlendOperation op) {
        kiln::RenderGraphicsPipelineDesc desc;
        desc.pipelineLayout = pipelineLayout.get();
        desc.vertexShader = vertexShader.get();
        desc.pixelShader = pixel.get();
        desc.renderTargetCount = 1;
        desc.renderTargetFormat[0] = RenderTarget::colorBufferFormat(usesHDR);
        desc.depthTargetFormat = RasterDepthFormat;
        kiln::RenderBlendDesc& blend = desc.renderTargetBlend[0];
        blend.blendEnabled = true;
        blend.srcBlend = kiln::RenderBlend::ONE;
        blend.dstBlend = kiln::RenderBlend::ONE;
        // Source and target both have factor one, so ADD gives target plus noise and REV_SUBTRACT
        // gives target minus noise: 0.50 with noise 0.02 becomes 0.52 or 0.48.
        blend.blendOp = op;
        // Zero times the source plus one times the target leaves the alpha already in the target
        // unchanged.
        blend.srcBlendAlpha = kiln::RenderBlend::ZERO;
        blend.dstBlendAlpha = kiln::RenderBlend::ONE;
        blend.blendOpAlpha = kiln::RenderBlendOperation::ADD;
        desc.multisampling = multisampling;
        desc.inputSlots = RasterInputSlots;
        desc.inputSlotsCount = 3;
        desc.inputElements = RasterInputElements;
        desc.inputElementsCount = 3;
        return device->createGraphicsPipeline(desc);
    };
    const auto addPS = createBlobShader(device, k_PostBlendDitherNoiseAddPS, "PSMain", shaderFormat);
    const auto subPS = createBlobShader(device, k_PostBlendDitherNoiseSubPS, "PSMain", shaderFormat);
    const auto subNegativePS = createBlobShader(device, k_PostBlendDitherNoiseSubNegativePS, "PSMain", shaderFormat);
    // These three are built on the constructing thread, while the uber slots may already be
    // building on the others.
    postBlendDitherNoiseAddPipeline = ditherPipeline(addPS, kiln::RenderBlendOperation::ADD);
    postBlendDitherNoiseSubPipeline = ditherPipeline(subPS, kiln::RenderBlendOperation::REV_SUBTRACT);
    postBlendDitherNoiseSubNegativePipeline = ditherPipeline(subNegativePS, kiln::RenderBlendOperation::REV_SUBTRACT);
}

// In on-demand mode abandon makes the threads leave the queue as it is, though a pipeline already
// being created is finished first. Otherwise the slots still queued are all built before
// destruction ends. Either way the threads are joined, because they use this object's members.
RasterShaderUber::~RasterShaderUber() {
    if (onDemand) {
        std::lock_guard lock(firstPipelineMutex);
        abandon = true;
    }
    firstPipelineCondition.notify_all();
    if (!pipelinesCreated) waitForPipelineCreation();
}

// The threads share one queue of slots rather than keeping to their lists:
// whichever is free takes the slot a draw waits for. Slot 0 is built first
// and alone, and published before any other starts.
void RasterShaderUber::threadCreatePipelines(uint32_t) {
    for (;;) {
        uint32_t index = 0;
        {
            std::unique_lock lock(firstPipelineMutex);
            // Looking at the front alone is enough, because requestPipeline keeps requested slots
            // ahead of those nobody asked for. Until slot 0 has been attempted, only slot 0 itself
            // may be taken.
            firstPipelineCondition.wait(lock, [this] {
                if (abandon || pendingPipelines.empty()) return true;
                const uint32_t next = pendingPipelines.front();
                return (firstPipelineDone || next == 0) && (!onDemand || buildAll || pipelineRequested[next]);
            });
            if (abandon || pendingPipelines.empty()) return;
            index = pendingPipelines.front();
            // Removing the slot under the lock gives it to exactly one thread, so each pipeline is
            // created at most once.
            pendingPipelines.pop_front();
        }
        const PipelineCreation* creation = nullptr;
        // Read without the mutex: the lists do not change while threads run, and
        // waitForPipelineCreation clears them only after joining.
        for (const std::vector<PipelineCreation>& list : pipelineCreations) {
            for (const PipelineCreation& c : list) {
                if (pipelineStateIndex(c.depthTest, c.depthWrite, c.cvgAdd) == index) creation = &c;
            }
        }
        // Creation runs outside the lock, so other threads can build other slots and draws can
        // look up finished ones in the meantime.
        std::unique_ptr<kiln::RenderPipeline> pipeline =
            creation != nullptr ? RasterShader::createPipeline(*creation) : nullptr;
        {
            std::lock_guard lock(firstPipelineMutex);
            const bool built = pipeline != nullptr && pipeline->isValid();
            pipelines[index] = std::move(pipeline);
            // Set after a failed creation too; otherwise a draw in waitForPipeline would wait for
            // ever.
            pipelineDone[index] = true;
            if (index == 0) firstPipelineDone = true;
            // The mutex is held and is not recursive, so a listener that calls waitForPipeline,
            // readyPipeline, builtPipeline or setPipelineListener would deadlock.
            if (pipelineListener) pipelineListener(index, built);
        }
        // Everyone has to be woken, since draws waiting for this slot and threads waiting for slot
        // 0 sleep on the same condition.
        firstPipelineCondition.notify_all();
    }
}

void RasterShaderUber::setPipelineListener(PipelineListener listener) {
    // Listeners run under this mutex, so taking it waits out a call in progress. Slots published
    // earlier are not reported to the new listener.
    std::lock_guard lock(firstPipelineMutex);
    pipelineListener = std::move(listener);
}

void RasterShaderUber::requestPipeline(uint32_t index) {
    pipelineRequested[index] = true;
    // A slot missing from the queue has been taken by a thread or is already done, so there is
    // nothing to move.
    const auto pending = std::find(pendingPipelines.begin(), pendingPipelines.end(), index);
    if (pending == pendingPipelines.end()) return;
    pendingPipelines.erase(pending);
    // Behind slot 0 while it is still waiting: it goes first.
    const bool zeroFirst = !pendingPipelines.empty() && pendingPipelines.front() == 0;
    // The latest request goes first. From 0,1,2,3,4,5,6,7, asking for 3 and then 5 gives
    // 0,5,3,1,2,4,6,7; once 0 has been taken, a new request goes to the very front.
    pendingPipelines.insert(pendingPipelines.begin() + (zeroFirst ? 1 : 0), index);
}

const kiln::RenderPipeline* RasterShaderUber::waitForPipeline(bool depthTest, bool depthWrite, bool cvgAdd) {
    const uint32_t index = pipelineStateIndex(depthTest, depthWrite, cvgAdd);
    std::unique_lock lock(firstPipelineMutex);
    if (!pipelineDone[index]) {
        // The slot moves forward even if readyPipeline asked for it before, because now a draw is
        // blocked on it.
        requestPipeline(index);
        firstPipelineCondition.notify_all();
        firstPipelineCondition.wait(lock, [&] { return pipelineDone[index]; });
    }
    // The object keeps ownership. A slot is not replaced once it is done, so the pointer holds
    // until the object is destroyed.
    return pipelines[index].get();
}

const kiln::RenderPipeline* RasterShaderUber::readyPipeline(bool depthTest, bool depthWrite, bool cvgAdd) {
    const uint32_t index = pipelineStateIndex(depthTest, depthWrite, cvgAdd);
    {
        std::lock_guard lock(firstPipelineMutex);
        if (pipelineDone[index]) return pipelines[index].get();
        // Asked for once: its place in the queue is kept.
        if (pipelineRequested[index]) return nullptr;
        // The lock ends with this block, so the threads woken below do not run straight into a
        // mutex that is still held.
        requestPipeline(index);
    }
    firstPipelineCondition.notify_all();
    return nullptr;
}

const kiln::RenderPipeline* RasterShaderUber::builtPipeline(bool depthTest, bool depthWrite, bool cvgAdd) {
    const uint32_t index = pipelineStateIndex(depthTest, depthWrite, cvgAdd);
    std::lock_guard lock(firstPipelineMutex);
    // Unlike getPipeline, this takes the mutex and checks the done flag, so it can be called while
    // threads are still building.
    return pipelineDone[index] ? pipelines[index].get() : nullptr;
}

// Lets the threads empty the queue, joins them and drops what only creation needed; the pipeline
// layout stays. Later calls return at once. pipelinesCreated is read without the lock, so calls
// must not overlap.
void RasterShaderUber::waitForPipelineCreation() {
    if (pipelinesCreated) return;
    {
        std::lock_guard lock(firstPipelineMutex);
        // Lifts the on-demand condition, so threads asleep on a slot nobody requested go on to
        // build it.
        buildAll = true;
    }
    firstPipelineCondition.notify_all();
    for (std::thread& thread : pipelineThreads) {
        if (thread.joinable()) thread.join();
    }
    pipelineThreads.clear();
    // The records hold raw pointers to the two shaders, so all of them can go only after the joins
    // above.
    pipelineCreations.clear();
    vertexShader.reset();
    pixelShader.reset();
    pipelinesCreated = true;
}

}  // namespace Orva
