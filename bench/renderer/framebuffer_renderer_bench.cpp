// Building one framebuffer pair's raster scene from its draw calls, as the
// render thread does for every pair of every frame, beside a host loop that
// only copies the same calls. Runs on whatever driver the loader picks
// (VK_ICD_FILENAMES selects one).
#include <benchmark/benchmark.h>

#include <kiln/kiln_vulkan.h>

#include <memory>
#include <vector>

#include "orva_framebuffer_renderer.h"
#include "orva_raster_shader_cache.h"
#include "orva_render_flags.h"
#include "orva_render_worker.h"
#include "orva_shader_library.h"

namespace {

constexpr uint32_t kCalls = 1000;

// Members are destroyed in reverse order of declaration, so the renderer, shader cache, worker and
// library go before the device they were set up with, and the device before its interface. Keep
// that order when adding a member.
struct Context {
    std::unique_ptr<kiln::RenderInterface> renderInterface;
    std::unique_ptr<kiln::RenderDevice> device;
    std::unique_ptr<Orva::ShaderLibrary> library;
    std::unique_ptr<Orva::RenderWorker> worker;
    std::unique_ptr<Orva::RasterShaderCache> shaderCache;
    std::unique_ptr<Orva::FramebufferRenderer> renderer;
    Orva::RenderFramebufferStorage storage;
    Orva::Workload workload;

    // Without an interface or a device it returns early, leaving renderer null and the workload
    // without its pair. The renderer is made after every other GPU object, so a null check on it
    // alone covers both cases.
    Context() {
        renderInterface = kiln::CreateVulkanInterface(nullptr);
        if (renderInterface != nullptr) device = renderInterface->createDevice("");
        if (device == nullptr) return;
        library = std::make_unique<Orva::ShaderLibrary>(false, false);
        library->setupCommonShaders(renderInterface.get(), device.get());
        worker =
            std::make_unique<Orva::RenderWorker>(device.get(), "Bench Graphics", kiln::RenderCommandListType::DIRECT);
        shaderCache = std::make_unique<Orva::RasterShaderCache>(0, 1);
        shaderCache->setup(device.get(), kiln::RenderShaderFormat::SPIRV, library.get(), {});
        // Waited for during set-up, so that this pipeline creation does not run beside the timed
        // loops.
        shaderCache->getGPUShaderUber()->waitForPipelineCreation();
        renderer = std::make_unique<Orva::FramebufferRenderer>(
            worker.get(), false, Orva::UserConfiguration::GraphicsAPI::Vulkan, library.get());

        // One pair of textured rectangles, each with a scissor and origins.
        workload.begin(1);
        workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
        Orva::FramebufferPair& pair = workload.currentFramebufferPair();
        // Rectangle coordinates are in quarter pixels, hence the factor of 4: 320 pixels become
        // 1280.
        pair.drawColorRect = Orva::FixedRect(0, 0, 320 * 4, 240 * 4);
        pair.changeProjection(0, Orva::Projection::Rectangle);
        for (uint32_t i = 0; i < kCalls; i++) {
            Orva::GameCall call;
            call.callDesc.callIndex = i;
            // Two triangles take six indices, so call 2 starts at index 12.
            call.callDesc.firstIndex = 6 * i;
            call.callDesc.triangleCount = 2;
            // Each rectangle is 16 x 16 pixels (64 / 4). The left edge moves one pixel per call
            // and wraps after 300: call 299 spans 1196 to 1260, still inside the scissor's 1280,
            // and call 300 is back at 0.
            call.callDesc.rect = Orva::FixedRect(4 * int32_t(i % 300), 40, 4 * int32_t(i % 300) + 64, 104);
            // Every third call gets a left origin of 0, which makes 334 of the 1000, so the scene
            // mixes two origins.
            call.callDesc.rectLeftOrigin = uint16_t(i % 3 == 0 ? 0 : 0x800);
            call.callDesc.scissor = Orva::FixedRect(0, 0, 320 * 4, 240 * 4);
            pair.addGameCall(call);
            // One entry per call, pushed in the order of callIndex.
            workload.drawData.renderParams.push_back(
                {0x00121824, 0xFF33FFFF, 0, 3u << 6, Orva::RenderFlag::Rect | Orva::RenderFlag::UsesTexture0});
        }
    }
};

// Built on the first call and then shared by both benchmarks and their repeated runs. They call it
// ahead of their loops, so set-up is never timed.
Context& context() {
    static Context instance;
    return instance;
}

// The result borrows pointers into the context, which must outlive it. The target size is the 320
// x 240 picture at the scale of 2.
Orva::FramebufferRenderer::DrawParams drawParams(Context& c) {
    Orva::FramebufferRenderer::DrawParams p;
    p.worker = c.worker.get();
    p.fbStorage = &c.storage;
    p.workload = &c.workload;
    p.fbWidth = 320;
    p.resolutionWidth = 640;
    p.resolutionHeight = 480;
    p.resolutionScale = hlslpp::float2(2.0f, 2.0f);
    p.aspectRatioSource = 4.0f / 3.0f;
    p.aspectRatioTarget = 16.0f / 9.0f;
    p.rasterShaderCache = c.shaderCache.get();
    return p;
}

void BM_AddFramebuffer(benchmark::State& state) {
    Context& c = context();
    if (c.renderer == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const Orva::FramebufferRenderer::DrawParams p = drawParams(c);
    for (auto _ : state) {
        // The reset is inside the loop, so its cost is part of the figure.
        c.renderer->resetFramebuffers(c.worker.get(), false, 1.0f, {});
        c.renderer->addFramebuffer(p);
        benchmark::DoNotOptimize(c.renderer->instanceDrawCalls.data());
    }
    // Items are calls, as in the baseline, so the two rates compare directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}

// The baseline: the same calls copied into a reused array.
void BM_CopyCalls(benchmark::State& state) {
    Context& c = context();
    const Orva::Projection& projection = c.workload.fbPairs[0].projections[0];
    std::vector<Orva::DrawCall> copies;
    // Reserved once; clear() keeps the capacity, so the loop times copying without allocation.
    copies.reserve(kCalls);
    for (auto _ : state) {
        copies.clear();
        for (uint32_t i = 0; i < projection.gameCallCount; i++) copies.push_back(projection.gameCalls[i].callDesc);
        benchmark::DoNotOptimize(copies.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}

BENCHMARK(BM_AddFramebuffer);
BENCHMARK(BM_CopyCalls);

}  // namespace
