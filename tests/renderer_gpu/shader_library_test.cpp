// The shader library makes every record whose programs are embedded, for
// the sample count it is given, and replaces the multisampled records.
#include "zadove_test/renderer_gpu_fixture.h"

#include <string>
#include <vector>

#include "orva_embedded_shaders.h"

namespace kiln::test {
namespace {

using Orva::ShaderLibrary;
using Orva::ShaderRecord;

// Ties a record to the programs it is built from. The record is a pointer to member, so an entry
// isn't bound to one library and stays usable when the library is set up anew.
struct RecordPrograms {
    const char* name;
    ShaderRecord ShaderLibrary::*record;
    // Programs besides FullScreenVS; a multisampled record's is picked by
    // the sample count.
    std::vector<std::string> programs;
};

// Only the two multisampled copies and the resolve have a program for each count: 4 samples give
// RtCopyDepthToColor4XPS and TextureResolveSamples4XPS. The other multisampled records,
// fbWriteDepthMS and rspVertexTestZMS, use one program for every count.
std::vector<RecordPrograms> recordsFor(uint32_t samples) {
    const std::string x = std::to_string(samples) + "X";
    return {
        {"bicubicScaling", &ShaderLibrary::bicubicScaling, {"BicubicScalingCS"}},
        {"boxFilter", &ShaderLibrary::boxFilter, {"BoxFilterCS"}},
        {"compose", &ShaderLibrary::compose, {"ComposePS"}},
        {"idle", &ShaderLibrary::idle, {"IdleCS"}},
        {"fbChangesClear", &ShaderLibrary::fbChangesClear, {"FbChangesClearCS"}},
        {"fbReadAnyChanges", &ShaderLibrary::fbReadAnyChanges, {"FbReadAnyChangesCS"}},
        {"fbReadAnyFull", &ShaderLibrary::fbReadAnyFull, {"FbReadAnyFullCS"}},
        {"fbReinterpret", &ShaderLibrary::fbReinterpret, {"FbReinterpretCS"}},
        {"fbWriteColor", &ShaderLibrary::fbWriteColor, {"FbWriteColorCS"}},
        {"fbWriteDepth", &ShaderLibrary::fbWriteDepth, {"FbWriteDepthCS"}},
        {"fbWriteDepthMS", &ShaderLibrary::fbWriteDepthMS, {"FbWriteDepthCSMS"}},
        {"gaussianFilterRGB3x3", &ShaderLibrary::gaussianFilterRGB3x3, {"GaussianFilterRGB3x3CS"}},
        {"histogramAverage", &ShaderLibrary::histogramAverage, {"HistogramAverageCS"}},
        {"histogramClear", &ShaderLibrary::histogramClear, {"HistogramClearCS"}},
        {"histogramSet", &ShaderLibrary::histogramSet, {"HistogramSetCS"}},
        {"luminanceHistogram", &ShaderLibrary::luminanceHistogram, {"LuminanceHistogramCS"}},
        {"rspModify", &ShaderLibrary::rspModify, {"RSPModifyCS"}},
        {"rspProcess", &ShaderLibrary::rspProcess, {"RSPProcessCS"}},
        {"rspSmoothNormal", &ShaderLibrary::rspSmoothNormal, {"RSPSmoothNormalCS"}},
        {"rspWorld", &ShaderLibrary::rspWorld, {"RSPWorldCS"}},
        {"textureCopy", &ShaderLibrary::textureCopy, {"TextureCopyPS"}},
        {"textureDecode", &ShaderLibrary::textureDecode, {"TextureDecodeCS"}},
        {"videoInterfaceNearest", &ShaderLibrary::videoInterfaceNearest, {"VideoInterfacePSRegular"}},
        {"videoInterfaceLinear", &ShaderLibrary::videoInterfaceLinear, {"VideoInterfacePSRegular"}},
        {"videoInterfacePixel", &ShaderLibrary::videoInterfacePixel, {"VideoInterfacePSPixel"}},
        {"fbChangesDrawColor", &ShaderLibrary::fbChangesDrawColor, {"FbChangesDrawColorPS"}},
        {"fbChangesDrawDepth", &ShaderLibrary::fbChangesDrawDepth, {"FbChangesDrawDepthPS"}},
        {"rtCopyDepthToColor", &ShaderLibrary::rtCopyDepthToColor, {"RtCopyDepthToColorPS"}},
        {"rtCopyColorToDepth", &ShaderLibrary::rtCopyColorToDepth, {"RtCopyColorToDepthPS"}},
        {"rtCopyDepthToColorMS", &ShaderLibrary::rtCopyDepthToColorMS, {"RtCopyDepthToColor" + x + "PS"}},
        {"rtCopyColorToDepthMS", &ShaderLibrary::rtCopyColorToDepthMS, {"RtCopyColorToDepth" + x + "PS"}},
        {"postProcess", &ShaderLibrary::postProcess, {"PostProcessPS"}},
        {"rspVertexTestZ", &ShaderLibrary::rspVertexTestZ, {"RSPVertexTestZCS"}},
        {"rspVertexTestZMS", &ShaderLibrary::rspVertexTestZMS, {"RSPVertexTestZCSMS"}},
        {"textureResolve", &ShaderLibrary::textureResolve, {"TextureResolveSamples" + x + "PS"}},
    };
}

// One missing program is enough to rule a record out, as a pipeline can't be built from part of
// its shaders.
bool embedded(const std::vector<std::string>& programs) {
    for (const std::string& program : programs)
        if (Orva::findEmbeddedShader(program) == nullptr) return false;
    return true;
}

// Needs both the pipeline and its layout. The null tests come first, so an empty record gives
// false and nothing is called through a null pointer.
bool valid(const ShaderRecord& record) {
    return record.pipeline != nullptr && record.pipeline->isValid() && record.pipelineLayout != nullptr &&
           record.pipelineLayout->isValid();
}

class ShaderLibraryTest : public RendererGpuTest {};

TEST_F(ShaderLibraryTest, EveryRecordWithEmbeddedProgramsIsCreated) {
    for (uint32_t samples : {2u, 4u, 8u}) {
        // The library is set up again for each count, as the multisampled programs differ. After
        // the loop it is the one for 8 samples.
        setUpLibrary(samples);
        for (const RecordPrograms& entry : recordsFor(samples)) {
            // A record whose programs aren't embedded is passed over and not counted as a failure.
            // The loop could therefore pass with little checked, which the fixed list after it
            // makes up for.
            if (!embedded(entry.programs)) continue;
            // entry.record binds first, then .* picks that member out of the library.
            EXPECT_TRUE(valid((*library).*entry.record)) << entry.name << " at " << samples << " samples";
        }
    }
    // The render targets' own passes exist whatever else is still missing.
    EXPECT_TRUE(valid(library->boxFilter));
    EXPECT_TRUE(valid(library->idle));
    EXPECT_TRUE(valid(library->textureResolve));
    EXPECT_TRUE(valid(library->rtCopyColorToDepthMS));
    EXPECT_TRUE(valid(library->rtCopyDepthToColorMS));
    // Wrap, mirror and clamp on two axes make nine samplers, and the border one makes ten, for
    // each of the two filters.
    for (const auto* set : {&library->linear, &library->nearest})
        for (const auto* sampler :
             {&set->wrapWrap, &set->wrapMirror, &set->wrapClamp, &set->mirrorWrap, &set->mirrorMirror,
              &set->mirrorClamp, &set->clampWrap, &set->clampMirror, &set->clampClamp, &set->borderBorder})
            EXPECT_TRUE(*sampler != nullptr && (*sampler)->isValid());
}

// Not the opposite of valid: a record with only one of its two objects is neither, so a half-made
// record fails both checks.
bool empty(const ShaderRecord& record) { return record.pipeline == nullptr && record.pipelineLayout == nullptr; }

// One sample has no per-sample programs: their records are not attempted
// (no failure is reported), also when a multisampled pattern came before.
TEST_F(ShaderLibraryTest, OneSampleLeavesTheMultisampledRecordsEmptyAndReportsNothing) {
    setUpLibrary(1);
    // Looks through what was printed during setup. An attempt to build a record without a program
    // would show up here even though the record ends up empty.
    EXPECT_EQ(setUpMessages.find("failed to create"), std::string::npos) << setUpMessages;
    EXPECT_TRUE(empty(library->textureResolve));
    EXPECT_TRUE(empty(library->rtCopyDepthToColorMS));
    EXPECT_TRUE(empty(library->rtCopyColorToDepthMS));
    // The plain copies don't depend on the sample count and must be there with one sample too.
    EXPECT_TRUE(valid(library->rtCopyDepthToColor));
    EXPECT_TRUE(valid(library->rtCopyColorToDepth));

    // Starts from filled records, which proves that the call below empties them. After a setup
    // with one sample they would be empty anyway.
    setUpLibrary(4);
    ASSERT_TRUE(valid(library->textureResolve));
    // Capturing begins only now, so the messages checked below come from the switch to one sample
    // alone.
    StderrCapture capture;
    RenderMultisampling one;
    one.sampleCount = 1;
    library->setupMultisamplingShaders(renderInterface.get(), device.get(), one);
    // Ends the capture before the checks, so that their own failure output isn't swallowed.
    const std::string messages = capture.take();
    EXPECT_EQ(messages.find("failed to create"), std::string::npos) << messages;
    EXPECT_TRUE(empty(library->textureResolve));
    EXPECT_TRUE(empty(library->rtCopyDepthToColorMS));
    EXPECT_TRUE(empty(library->rtCopyColorToDepthMS));
}

TEST_F(ShaderLibraryTest, ANewSamplePatternReplacesOnlyTheMultisampledRecords) {
    setUpLibrary(4);
    StderrCapture capture;
    // Raw pointers, kept only to compare identity. They own nothing, and the old resolve pipeline
    // must not be used through its pointer once the pattern has changed.
    const RenderPipeline* common = library->boxFilter.pipeline.get();
    const RenderPipeline* resolve = library->textureResolve.pipeline.get();
    RenderMultisampling eight;
    eight.sampleCount = 8;
    library->setupMultisamplingShaders(renderInterface.get(), device.get(), eight);
    // The messages don't matter in this test, so the text is dropped.
    capture.take();
    // The same pointer means the common record was left alone and not rebuilt with equal contents.
    EXPECT_EQ(library->boxFilter.pipeline.get(), common);
    EXPECT_NE(library->textureResolve.pipeline.get(), resolve);
    EXPECT_TRUE(valid(library->textureResolve));
}

}  // namespace
}  // namespace kiln::test
