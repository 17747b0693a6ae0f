// The embedded GPU programs are found by name and make working pipelines.
#include "zadove_test/gpu_fixture.h"

#include "orva_embedded_shaders.h"

namespace kiln::test {
namespace {

using EmbeddedShadersTest = GpuTest;

TEST_F(EmbeddedShadersTest, IdleProgramDispatches) {
    const Orva::EmbeddedShader* idle = Orva::findEmbeddedShader("IdleCS");
    ASSERT_NE(idle, nullptr);
    // An unknown name gives null, so callers have to check before they read the code.
    EXPECT_EQ(Orva::findEmbeddedShader("NoSuchProgram"), nullptr);
    EXPECT_EQ(idle->code[0], 0x07230203u);  // SPIR-V magic, host order

    // Nothing is added between begin and end: the program has to run with an empty layout.
    RenderPipelineLayoutBuilder layoutBuilder;
    layoutBuilder.begin();
    layoutBuilder.end();
    auto layout = layoutBuilder.create(device.get());
    // The entry point name must match the one inside the SPIR-V module.
    auto shader = device->createShader(idle->code, idle->size, "CSMain", RenderShaderFormat::SPIRV);
    RenderComputePipelineDesc desc;
    desc.pipelineLayout = layout.get();
    desc.computeShader = shader.get();
    auto pipeline = device->createComputePipeline(desc);
    ASSERT_TRUE(pipeline->isValid());

    auto list = queue->createCommandList();
    list->begin();
    list->setPipeline(pipeline.get());
    list->setComputePipelineLayout(layout.get());
    list->dispatch(1, 1, 1);
    list->end();
    // Waiting keeps the list, pipeline and layout alive until the device is done, as they are
    // released when the test returns.
    submitAndWait(list.get());
}

}  // namespace
}  // namespace kiln::test
