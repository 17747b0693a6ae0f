// Raster shaders: building one specialised pipeline (specialising both
// programs and creating the pipeline) against building one ubershader
// pipeline from the generic programs, and hashing a shader description as
// every draw call's submission and lookup do. Runs on whatever driver the
// loader picks (VK_ICD_FILENAMES selects one).
#include <benchmark/benchmark.h>

#include <kiln/kiln_vulkan.h>

#include <memory>
#include <vector>

#include "orva_embedded_shaders.h"
#include "orva_raster_shader.h"

namespace {

struct Context {
    std::unique_ptr<kiln::RenderInterface> renderInterface;
    std::unique_ptr<kiln::RenderDevice> device;
    std::unique_ptr<kiln::RenderPipelineLayout> layout;
    Orva::OptimizerCacheSPIRV optimizerCache;

    Context() {
        renderInterface = kiln::CreateVulkanInterface(nullptr);
        if (renderInterface != nullptr) device = renderInterface->createDevice("");
        if (device != nullptr) layout = Orva::createRasterPipelineLayout(device.get(), nullptr);
        optimizerCache.initialize();
    }
};

Context& context() {
    static Context instance;
    return instance;
}

// A textured, fogged, depth-tested draw in two cycles.
Orva::ShaderDescription sampleDescription(uint32_t variant) {
    return {0x00121824 + variant, 0xFF33FFFF, 0xC8112078, 0x00102C00,
            Orva::RenderFlag::SmoothShading | Orva::RenderFlag::UsesTexture0};
}

void BM_SpecialisedPipeline(benchmark::State& state) {
    Context& c = context();
    if (c.device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    uint32_t variant = 0;
    for (auto _ : state) {
        // A new description each time, as the cache only compiles new ones.
        Orva::RasterShader shader(c.device.get(), sampleDescription(variant++), c.layout.get(),
                                  kiln::RenderShaderFormat::SPIRV, kiln::RenderMultisampling{}, c.optimizerCache);
        benchmark::DoNotOptimize(shader.pipeline);
    }
}

void BM_UbershaderPipeline(benchmark::State& state) {
    Context& c = context();
    if (c.device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const Orva::EmbeddedShader* vs = Orva::findEmbeddedShader("RasterVSDynamic");
    const Orva::EmbeddedShader* ps = Orva::findEmbeddedShader("RasterPSDynamic");
    auto vertex = c.device->createShader(vs->code, vs->size, "VSMain", kiln::RenderShaderFormat::SPIRV);
    auto pixel = c.device->createShader(ps->code, ps->size, "PSMain", kiln::RenderShaderFormat::SPIRV);
    Orva::PipelineCreation creation;
    creation.device = c.device.get();
    creation.pipelineLayout = c.layout.get();
    creation.vertexShader = vertex.get();
    creation.pixelShader = pixel.get();
    creation.alphaBlend = true;
    creation.disableDepthClip = true;
    for (auto _ : state) {
        auto pipeline = Orva::RasterShader::createPipeline(creation);
        benchmark::DoNotOptimize(pipeline);
    }
}

void BM_DescriptionHash(benchmark::State& state) {
    std::vector<Orva::ShaderDescription> draws(1024);
    for (uint32_t i = 0; i < draws.size(); i++) draws[i] = sampleDescription(i % 16);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (const Orva::ShaderDescription& d : draws) sum += d.hash();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(draws.size()));
}

BENCHMARK(BM_SpecialisedPipeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UbershaderPipeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescriptionHash);

}  // namespace
