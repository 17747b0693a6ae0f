/*
 * Builds the samplers, pipelines and pipeline layouts that the renderer's fixed compute and
 * full-screen passes use. A local Builder turns a program name and a list of bindings into a
 * shader and a layout, creates the pipeline and stores it with its layout in a ShaderRecord.
 * Records that do not depend on the sample count are made by setupCommonShaders, the others by
 * setupMultisamplingShaders. The common setup has to run first, because it creates the samplers
 * that layouts of both refer to. The multisampling setup can run again for another sample count,
 * as it replaces or clears each record it owns.
 */
#include "orva_shader_library.h"

#include <cfloat>
#include <initializer_list>

#include "orva_embedded_shaders.h"
#include "orva_raster_shader.h"
#include "orva_render_target.h"
#include "orva_rsp_processor.h"

namespace Orva {
namespace {

using kiln::RenderDescriptorRangeType;
namespace Stage = kiln::RenderShaderStageFlag;

// One binding of a record's descriptor set; a sampler range is immutable.
struct Binding {
    // The type decides how layout adds the entry: a sampler goes in as immutable, anything else as
    // a range of one descriptor.
    RenderDescriptorRangeType type;
    uint32_t binding;
    // Borrowed from a SamplerSet and read only for the sampler type; it stays null for the rest.
    const kiln::RenderSampler* sampler = nullptr;
};
using Set = std::initializer_list<Binding>;

constexpr auto Texture = RenderDescriptorRangeType::TEXTURE;
constexpr auto ReadWriteTexture = RenderDescriptorRangeType::READ_WRITE_TEXTURE;
constexpr auto FormattedBuffer = RenderDescriptorRangeType::FORMATTED_BUFFER;
constexpr auto ReadWriteFormattedBuffer = RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER;
constexpr auto StructuredBuffer = RenderDescriptorRangeType::STRUCTURED_BUFFER;
constexpr auto ReadWriteStructuredBuffer = RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER;
constexpr auto ByteAddressBuffer = RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER;
constexpr auto ReadWriteByteAddressBuffer = RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER;
constexpr auto ConstantBuffer = RenderDescriptorRangeType::CONSTANT_BUFFER;
constexpr auto Sampler = RenderDescriptorRangeType::SAMPLER;

// Takes the raw pointer at the time of the call, so the SamplerSet must have been created already.
Binding sampler(uint32_t binding, const std::unique_ptr<kiln::RenderSampler>& s) { return {Sampler, binding, s.get()}; }

// What a graphics record draws into.
enum class Output {
    Color,          // the render targets' colour format
    ColorAndDepth,  // that plus 32-bit float depth, always passing and written
    Float4,         // 32-bit float RGBA
    SwapChain,      // 8-bit BGRA
};

// Holds what all the records of one setup call share. The device is borrowed, and the methods
// write their results into the record they are given.
struct Builder {
    kiln::RenderDevice* device;
    bool spirv;
    bool usesHDR;

    // Looks the program up among the embedded SPIR-V blobs. A device of another shader format, a
    // null name or an unknown name leads to a create call with null code and size 0.
    std::unique_ptr<kiln::RenderShader> shader(const char* name, const char* entryPoint) const {
        const EmbeddedShader* blob = spirv && name != nullptr ? findEmbeddedShader(name) : nullptr;
        return device->createShader(blob != nullptr ? blob->code : nullptr, blob != nullptr ? blob->size : 0,
                                    entryPoint, kiln::RenderShaderFormat::SPIRV);
    }

    // Each entry of `sets` becomes one descriptor set, and its place in the list is its set index.
    // Two empty arguments, as for the idle program, give a layout with no sets and no push
    // constants.
    std::unique_ptr<kiln::RenderPipelineLayout> layout(std::initializer_list<Set> sets, uint32_t pushSize,
                                                       uint32_t pushStages) const {
        kiln::RenderPipelineLayoutBuilder builder;
        builder.begin();
        // A program without push constants gets no range at all, instead of one of size zero.
        if (pushSize > 0) builder.addPushConstant(0, 0, pushSize, pushStages);
        for (const Set& set : sets) {
            kiln::RenderDescriptorSetBuilder setBuilder;
            setBuilder.begin();
            for (const Binding& binding : set) {
                if (binding.type == Sampler)
                    setBuilder.addImmutableSampler(binding.binding, binding.sampler);
                else
                    setBuilder.addRange({binding.type, 1, binding.binding, 0, nullptr});
            }
            setBuilder.end();
            builder.addDescriptorSet(setBuilder);
        }
        builder.end();
        return builder.create(device);
    }

    void compute(ShaderRecord& record, const char* program, std::initializer_list<Set> sets, uint32_t pushSize,
                 uint32_t groupX, uint32_t groupY) const {
        // The push constants are visible to the compute stage alone.
        computeWithLayout(record, program, layout(sets, pushSize, Stage::COMPUTE), groupX, groupY);
    }

    // A program whose one set is also made by its processor: both take the
    // set from the same description, so they cannot drift apart.
    void compute(ShaderRecord& record, const char* program, void (*describe)(kiln::RenderDescriptorSetBuilder&),
                 uint32_t pushSize, uint32_t groupX, uint32_t groupY) const {
        kiln::RenderDescriptorSetBuilder setBuilder;
        // The description calls begin and end on the builder itself, so they are not repeated
        // here.
        describe(setBuilder);
        kiln::RenderPipelineLayoutBuilder builder;
        builder.begin();
        // Added without a check for zero, unlike in layout, so a program that comes through here
        // must have a push block. The callers pass the size of the C++ struct: 16 bytes for the
        // four 4-byte fields of VertexPassCB, 4 for RSPModifyCB.
        builder.addPushConstant(0, 0, pushSize, Stage::COMPUTE);
        builder.addDescriptorSet(setBuilder);
        builder.end();
        computeWithLayout(record, program, builder.create(device), groupX, groupY);
    }

    void computeWithLayout(ShaderRecord& record, const char* program,
                           std::unique_ptr<kiln::RenderPipelineLayout> pipelineLayout, uint32_t groupX,
                           uint32_t groupY) const {
        // The shader is needed while the pipeline is created and is released when the function
        // returns.
        auto program_ = shader(program, "CSMain");
        kiln::RenderComputePipelineDesc desc;
        desc.pipelineLayout = pipelineLayout.get();
        desc.computeShader = program_.get();
        // These have to agree with the group size declared in the program and with the divisor the
        // dispatching code uses.
        desc.threadGroupSizeX = groupX;
        desc.threadGroupSizeY = groupY;
        desc.threadGroupSizeZ = 1;
        record.pipeline = device->createComputePipeline(desc);
        // The description holds a raw pointer to the layout, so ownership moves to the record only
        // after that pointer was taken. The layout is kept because recording a pass sets it along
        // with the pipeline.
        record.pipelineLayout = std::move(pipelineLayout);
    }

    void graphics(ShaderRecord& record, const kiln::RenderShader* fullScreen, const char* program,
                  std::initializer_list<Set> sets, uint32_t pushSize, Output output, bool alphaBlend,
                  const kiln::RenderMultisampling& multisampling = {}) const {
        // Push constants reach the pixel stage only; the full-screen vertex program gets none.
        graphicsWithLayout(record, fullScreen, program, layout(sets, pushSize, Stage::PIXEL), output, alphaBlend,
                           multisampling);
    }

    void graphicsWithLayout(ShaderRecord& record, const kiln::RenderShader* fullScreen, const char* program,
                            std::unique_ptr<kiln::RenderPipelineLayout> pipelineLayout, Output output, bool alphaBlend,
                            const kiln::RenderMultisampling& multisampling) const {
        auto pixel = shader(program, "PSMain");
        kiln::RenderGraphicsPipelineDesc desc;
        desc.pipelineLayout = pipelineLayout.get();
        // Shared by all the graphics records of one setup call and owned by the caller. No vertex
        // input is described, so the program has to produce its positions by itself.
        desc.vertexShader = fullScreen;
        desc.pixelShader = pixel.get();
        desc.multisampling = multisampling;
        desc.primitiveTopology = kiln::RenderPrimitiveTopology::TRIANGLE_LIST;
        desc.cullMode = kiln::RenderCullMode::NONE;
        desc.renderTargetCount = 1;
        // Copy overwrites the target, while AlphaBlend mixes the result with what is already
        // there.
        desc.renderTargetBlend[0] = alphaBlend ? kiln::RenderBlendDesc::AlphaBlend() : kiln::RenderBlendDesc::Copy();
        switch (output) {
            case Output::Color:
                desc.renderTargetFormat[0] = RenderTarget::colorBufferFormat(usesHDR);
                break;
            case Output::ColorAndDepth:
                desc.renderTargetFormat[0] = RenderTarget::colorBufferFormat(usesHDR);
                desc.depthTargetFormat = RenderTarget::depthBufferFormat();
                // Depth is written only while the depth test is enabled, so the test is switched
                // on and set to pass for every pixel. The depth the program outputs then replaces
                // the old value whatever it was.
                desc.depthEnabled = true;
                desc.depthWriteEnabled = true;
                desc.depthFunction = kiln::RenderComparisonFunction::ALWAYS;
                break;
            case Output::Float4:
                desc.renderTargetFormat[0] = kiln::RenderFormat::R32G32B32A32_FLOAT;
                break;
            case Output::SwapChain:
                desc.renderTargetFormat[0] = kiln::RenderFormat::B8G8R8A8_UNORM;
                break;
        }
        record.pipeline = device->createGraphicsPipeline(desc);
        record.pipelineLayout = std::move(pipelineLayout);
    }
};

// The program of a multisampled record for the sample count; none for a
// count without one.
const char* bySamples(uint32_t count, const char* x2, const char* x4, const char* x8) {
    // Four samples pick x4, for example. The null for other counts is passed on to
    // Builder::shader, which then has no code to load.
    switch (count) {
        case 2:
            return x2;
        case 4:
            return x4;
        case 8:
            return x8;
        default:
            return nullptr;
    }
}

}  // namespace

// Fills the set with one filter and every mix of wrap, mirror and clamp; the first word of a
// member's name is the mode for U, the second for V. Layouts refer to these samplers as immutable,
// so calling this again would destroy samplers that existing layouts were built with.
void SamplerSet::create(kiln::RenderDevice* device, kiln::RenderFilter filter, bool anisotropy) {
    using Mode = kiln::RenderTextureAddressMode;
    auto make = [&](Mode u, Mode v) {
        kiln::RenderSamplerDesc desc;
        desc.minFilter = filter;
        desc.magFilter = filter;
        desc.mipmapMode = kiln::RenderMipmapMode::LINEAR;
        desc.addressU = u;
        desc.addressV = v;
        desc.addressW = Mode::CLAMP;
        // Shifts the chosen mip level a quarter step towards the more detailed one.
        desc.mipLODBias = -0.25f;
        // Takes effect only where anisotropy is enabled, which is the linear set and not the
        // nearest one.
        desc.maxAnisotropy = 16;
        desc.anisotropyEnabled = anisotropy;
        desc.comparisonEnabled = false;
        desc.borderColor = kiln::RenderBorderColor::OPAQUE_BLACK;
        desc.minLOD = 0.0f;
        // Leaves the mip range open at the top, so the texture's own level count is the limit.
        desc.maxLOD = FLT_MAX;
        desc.shaderVisibility = kiln::RenderShaderVisibility::ALL;
        return device->createSampler(desc);
    };
    wrapWrap = make(Mode::WRAP, Mode::WRAP);
    wrapMirror = make(Mode::WRAP, Mode::MIRROR);
    wrapClamp = make(Mode::WRAP, Mode::CLAMP);
    mirrorWrap = make(Mode::MIRROR, Mode::WRAP);
    mirrorMirror = make(Mode::MIRROR, Mode::MIRROR);
    mirrorClamp = make(Mode::MIRROR, Mode::CLAMP);
    clampWrap = make(Mode::CLAMP, Mode::WRAP);
    clampMirror = make(Mode::CLAMP, Mode::MIRROR);
    clampClamp = make(Mode::CLAMP, Mode::CLAMP);
    // Reads outside the texture give the opaque black border colour instead of repeated or
    // stretched edge texels.
    borderBorder = make(Mode::BORDER, Mode::BORDER);
}

// Only stores the modes. The device objects come from the setup functions, which read usesHDR when
// they run to choose the colour format.
ShaderLibrary::ShaderLibrary(bool usesHDR, bool usesHardwareResolve)
    : usesHDR(usesHDR), usesHardwareResolve(usesHardwareResolve) {}

void ShaderLibrary::setupCommonShaders(kiln::RenderInterface* renderInterface, kiln::RenderDevice* device) {
    // Embedded programs are used only if the device takes SPIR-V.
    const Builder b{device, renderInterface->getCapabilities().shaderFormat == kiln::RenderShaderFormat::SPIRV,
                    usesHDR};
    const auto fullScreen = b.shader("FullScreenVS", "VSMain");
    // These come before any record, because the bindings below take raw sampler pointers that
    // would still be null otherwise.
    nearest.create(device, kiln::RenderFilter::NEAREST, false);
    linear.create(device, kiln::RenderFilter::LINEAR, true);

    b.compute(bicubicScaling, "BicubicScalingCS",
              {{{Texture, 1}, {ReadWriteTexture, 2}, sampler(3, nearest.clampClamp)}}, 16, 8, 8);
    b.compute(boxFilter, "BoxFilterCS", {{{Texture, 1}, {ReadWriteTexture, 2}}}, 24, 8, 8);
    // Blends into a 32-bit float target and has no push constants, hence the size of 0.
    b.graphics(compose, fullScreen.get(), "ComposePS",
               {{sampler(0, linear.clampClamp),
                 {Texture, 1},
                 {Texture, 2},
                 {Texture, 3},
                 {Texture, 4},
                 {Texture, 5},
                 {Texture, 6},
                 {Texture, 7}}},
               0, Output::Float4, true);
    b.compute(idle, "IdleCS", {}, 0, 1, 1);
    b.compute(fbChangesClear, "FbChangesClearCS", {{{ReadWriteStructuredBuffer, 0}}}, 0, 1, 1);
    // Sets used by several programs are named, which also keeps them valid: an initializer list
    // does not own its elements, and a named one holds its array until the function ends. Programs
    // built from the same sets have matching layouts, so the same descriptor sets can be bound for
    // either.
    const Set fbReadSet0{{FormattedBuffer, 1}, {FormattedBuffer, 2}, {ReadWriteStructuredBuffer, 3}};
    const Set fbReadSet1{{ReadWriteTexture, 0}, {ReadWriteTexture, 1}, {ReadWriteTexture, 2}};
    // The push size is a plain byte count here, so it must be changed by hand together with the
    // block the program declares.
    b.compute(fbReadAnyChanges, "FbReadAnyChangesCS", {fbReadSet0, fbReadSet1}, 36, 8, 8);
    b.compute(fbReadAnyFull, "FbReadAnyFullCS", {fbReadSet0, fbReadSet1}, 36, 8, 8);
    b.compute(fbReinterpret, "FbReinterpretCS", {{{Texture, 1}, {Texture, 2}, {ReadWriteTexture, 3}}}, 60, 8, 8);
    const Set fbWriteSet0{{ReadWriteFormattedBuffer, 1}};
    const Set fbWriteSet1{{Texture, 0}};
    // The common constants of the native programs and the scale of the target read.
    b.compute(fbWriteColor, "FbWriteColorCS", {fbWriteSet0, fbWriteSet1}, 44, 8, 8);
    b.compute(fbWriteDepth, "FbWriteDepthCS", {fbWriteSet0, fbWriteSet1}, 44, 8, 8);
    // The multisampled variant belongs with the common records, since a compute pipeline has no
    // sample count of its own. Only the program differs.
    b.compute(fbWriteDepthMS, "FbWriteDepthCSMS", {fbWriteSet0, fbWriteSet1}, 44, 8, 8);
    b.compute(gaussianFilterRGB3x3, "GaussianFilterRGB3x3CS",
              {{{Texture, 1}, {ReadWriteTexture, 2}, sampler(3, nearest.clampClamp)}}, 16, 8, 8);
    // The histogram buffer is read-only here, while the clear and luminance programs below bind it
    // for writing.
    b.compute(histogramAverage, "HistogramAverageCS", {{{ByteAddressBuffer, 1}, {ReadWriteTexture, 2}}}, 20, 8, 8);
    b.compute(histogramClear, "HistogramClearCS", {{{ReadWriteByteAddressBuffer, 0}}}, 0, 8, 8);
    b.compute(histogramSet, "HistogramSetCS", {{{ReadWriteTexture, 1}}}, 4, 1, 1);
    b.compute(luminanceHistogram, "LuminanceHistogramCS", {{{Texture, 1}, {ReadWriteByteAddressBuffer, 2}}}, 16, 8, 8);
    // The three programs with a processor take their bindings, push size and group size from that
    // code. The group size is the one dispatch divides by; a different number here would leave
    // vertices out or run too many groups.
    b.compute(rspModify, "RSPModifyCS", &RSPModifyBindings::describe, sizeof(RSPProcessor::RSPModifyCB),
              kVertexGroupSize, 1);
    b.compute(rspProcess, "RSPProcessCS", &RSPProcessBindings::describe, sizeof(RSPProcessor::RSPProcessCB),
              kVertexGroupSize, 1);
    // The group size of 64 is written out, so changing kVertexGroupSize does not affect this
    // program.
    b.compute(rspSmoothNormal, "RSPSmoothNormalCS",
              {{{StructuredBuffer, 1}, {StructuredBuffer, 2}, {StructuredBuffer, 3}, {ReadWriteStructuredBuffer, 4}}},
              8, 64, 1);
    b.compute(rspWorld, "RSPWorldCS", &RSPWorldBindings::describe, sizeof(VertexProcessor::RSPWorldCB),
              kVertexGroupSize, 1);
    b.graphics(textureCopy, fullScreen.get(), "TextureCopyPS", {{{Texture, 1}}}, 16, Output::Color, false);
    b.compute(textureDecode, "TextureDecodeCS", {{{Texture, 1}, {ReadWriteTexture, 2}}}, 32, 8, 8);
    // The nearest and linear records run the same program and differ only in the sampler. It is
    // immutable and thus part of the layout, so each filter needs a record of its own. The border
    // mode makes everything outside the picture black.
    b.graphics(videoInterfaceNearest, fullScreen.get(), "VideoInterfacePSRegular",
               {{{Texture, 1}, sampler(2, nearest.borderBorder)}}, 32, Output::SwapChain, false);
    b.graphics(videoInterfaceLinear, fullScreen.get(), "VideoInterfacePSRegular",
               {{{Texture, 1}, sampler(2, linear.borderBorder)}}, 32, Output::SwapChain, false);
    b.graphics(videoInterfacePixel, fullScreen.get(), "VideoInterfacePSPixel",
               {{{Texture, 1}, sampler(2, linear.borderBorder)}}, 32, Output::SwapChain, false);
}

// Makes the records whose pipelines or programs depend on the sample count. A repeated call
// destroys the previous pipelines as it assigns the new ones, so no pending GPU work may still use
// them.
void ShaderLibrary::setupMultisamplingShaders(kiln::RenderInterface* renderInterface, kiln::RenderDevice* device,
                                              const kiln::RenderMultisampling& multisampling) {
    const Builder b{device, renderInterface->getCapabilities().shaderFormat == kiln::RenderShaderFormat::SPIRV,
                    usesHDR};
    const auto fullScreen = b.shader("FullScreenVS", "VSMain");
    const uint32_t n = multisampling.sampleCount;
    const Set changesSet{{Texture, 1}, {Texture, 2}, {Texture, 3}};
    // Draws into the multisampled target itself, so the pipeline has to carry the target's sample
    // count.
    b.graphics(fbChangesDrawColor, fullScreen.get(), "FbChangesDrawColorPS", {changesSet}, 8, Output::Color, false,
               multisampling);
    b.graphics(fbChangesDrawDepth, fullScreen.get(), "FbChangesDrawDepthPS", {changesSet}, 8, Output::ColorAndDepth,
               false, multisampling);
    const Set copySet{{Texture, 1}};
    // The plain copies leave out the multisampling argument and so draw into targets with one
    // sample.
    b.graphics(rtCopyDepthToColor, fullScreen.get(), "RtCopyDepthToColorPS", {copySet}, 4, Output::Color, false);
    b.graphics(rtCopyColorToDepth, fullScreen.get(), "RtCopyColorToDepthPS", {copySet}, 4, Output::ColorAndDepth,
               false);
    // Only multisampled targets are resolved or copied from per sample, and
    // one sample has no such programs: the records stay empty then.
    rtCopyDepthToColorMS = {};
    // Clearing matters when the count drops from 4 to 1: the branch below is skipped then, and the
    // records for 4 samples would otherwise remain.
    rtCopyColorToDepthMS = {};
    textureResolve = {};
    if (n > 1) {
        // The program is chosen by the sample count of the source, and the pipeline is given the
        // same count for the target. With n = 4 this is RtCopyDepthToColor4XPS.
        b.graphics(rtCopyDepthToColorMS, fullScreen.get(),
                   bySamples(n, "RtCopyDepthToColor2XPS", "RtCopyDepthToColor4XPS", "RtCopyDepthToColor8XPS"),
                   {copySet}, 4, Output::Color, false, multisampling);
        b.graphics(rtCopyColorToDepthMS, fullScreen.get(),
                   bySamples(n, "RtCopyColorToDepth2XPS", "RtCopyColorToDepth4XPS", "RtCopyColorToDepth8XPS"),
                   {copySet}, 4, Output::ColorAndDepth, false, multisampling);
        // Reads all the samples of the source but writes a target with one sample, so
        // multisampling is left out on purpose here.
        b.graphics(textureResolve, fullScreen.get(),
                   bySamples(n, "TextureResolveSamples2XPS", "TextureResolveSamples4XPS", "TextureResolveSamples8XPS"),
                   {copySet}, 16, Output::Color, false);
    }
    // Takes its constants from a buffer at binding 0, so there is no push range. The sampler comes
    // from the common setup.
    b.graphics(postProcess, fullScreen.get(), "PostProcessPS",
               {{{ConstantBuffer, 0}, {Texture, 1}, {Texture, 2}, {Texture, 3}, sampler(4, linear.clampClamp)}}, 0,
               Output::Color, true, multisampling);
    // The raster programs' four sets, so that the depth view binds with the
    // sets a framebuffer is drawn with.
    {
        // These objects serve only to supply their set descriptions and are gone at the end of the
        // block.
        const FramebufferRendererDescriptorCommonSet common(this, nullptr);
        const RasterTextureArraySet textures(nullptr);
        const RasterFramebufferSet framebuffer(nullptr);
        kiln::RenderPipelineLayoutBuilder builder;
        builder.begin();
        builder.addDescriptorSet(common.getBuilder());
        builder.addDescriptorSet(textures.getBuilder());
        // The texture array description is added twice because the layout has two such sets, at
        // index 1 and 2. The common set is 0 and the framebuffer set 3; changing this order would
        // break the match with the raster programs.
        builder.addDescriptorSet(textures.getBuilder());
        builder.addDescriptorSet(framebuffer.getBuilder());
        builder.end();
        // The layout is made above instead of by layout(), and it has no push constants.
        b.graphicsWithLayout(debug, fullScreen.get(), "DebugPS", builder.create(device), Output::Color, true,
                             multisampling);
    }
    const Set testZSet0{{StructuredBuffer, 1}, {StructuredBuffer, 2}, {ReadWriteStructuredBuffer, 3}};
    const Set testZSet1{{ConstantBuffer, 0}, {Texture, 1}, {Texture, 2}};
    // Each group is a single thread, so the number of groups dispatched is the number of
    // invocations.
    b.compute(rspVertexTestZ, "RSPVertexTestZCS", {testZSet0, testZSet1}, 24, 1, 1);
    // Same sets and push size as the record above, so a caller can switch between the two by the
    // kind of depth target alone.
    b.compute(rspVertexTestZMS, "RSPVertexTestZCSMS", {testZSet0, testZSet1}, 24, 1, 1);
}

}  // namespace Orva
