// The blends of one in-between frame of a 2,000-triangle game frame: 500
// calls of four triangles, each call with its own world transform (half
// named by the game, half paired by their calls), eight projections in two
// scenes, 500 tiles and eight look-ats. Frame matching runs once per game
// frame, the four processors once per display frame; the baseline copies
// the same arrays as the processors fill, in a plain loop, so the ratio of
// the two is the cost of the blending itself. The upload figure runs on
// whatever driver the loader picks (VK_ICD_FILENAMES selects one).
#include <benchmark/benchmark.h>

#include <kiln/kiln_vulkan.h>

#include <cstring>
#include <memory>

#include "game_frame_builder.h"
#include "orva_interpolation_processors.h"
#include "orva_render_worker.h"

namespace {

using zadove::test::perspective;
using zadove::test::translation;

constexpr uint32_t kCalls = 500, kTrianglesPerCall = 4, kProjections = 8, kTiles = 500, kLookAts = 8;

struct Frames {
    Orva::WorkloadQueue queue;
    zadove::test::GameFrameBuilder builder{queue};
    Orva::GameFrame frames[2];
    std::unique_ptr<Orva::WorkloadBuffers[]> buffers = std::make_unique<Orva::WorkloadBuffers[]>(4);

    // Workload w at game frame `step`: everything a little further along.
    void build(uint32_t w, float step) {
        Orva::Workload& workload = builder.start(w);
        for (uint32_t p = 0; p < kProjections; p++) {
            const hlslpp::float4x4 view = translation(step * 0.1f, 0, -50.0f - float(p / 4));
            builder.addProjection(workload, p < 4 ? Orva::Projection::Perspective : Orva::Projection::Orthographic,
                                  view, perspective(1.5f));
        }
        for (uint32_t c = 0; c < kCalls; c++) {
            const float x = float(c % 25) * 4.0f + step, y = float(c / 25) * 4.0f;
            const uint32_t t =
                builder.addTransform(workload, translation(x, y, 0), c % 2 == 0 ? c : Orva::GameFrame::kNoTransformId);
            builder.addCall(workload, 1 + c % 4, kTrianglesPerCall, t, t);
        }
        Orva::DrawData& d = workload.drawData;
        for (uint32_t i = 0; i < kCalls * kTrianglesPerCall * 3; i++) d.triangleIndices.push_back(i);
        for (uint32_t i = 0; i < kTiles; i++) {
            interop::RDPTile tile{};
            tile.address = 0x1000 * (i % 40);
            tile.uls = step * 2.0f;
            tile.lrs = tile.uls + 31.0f;
            tile.lrt = 31.0f;
            d.rdpTiles.push_back(tile);
        }
        for (uint32_t i = 0; i < kLookAts; i++) d.rspLookAts.push_back({{1, step * 0.01f, 0}, {0, 1, step * 0.01f}});
    }

    void match(uint32_t f, uint32_t w) {
        bool a, b, c;
        frames[f].set(&queue, &w, 1);
        frames[f].match(nullptr, &queue, frames[f ^ 1], nullptr, a, b, c);
    }

    Frames() {
        build(0, 0.0f);
        match(0, 0);
        build(1, 1.0f);
        match(1, 1);
    }

    Orva::InterpolationParams params(Orva::RenderWorker* worker) {
        Orva::InterpolationParams p;
        p.worker = worker;
        p.workloads = queue.workloads.data();
        p.workloadBuffers = buffers.get();
        p.curFrame = &frames[1];
        p.prevFrame = &frames[0];
        p.weights[0] = 0.5f;
        p.weights[1] = 0.25f;
        p.aspect = 16.0f / 9.0f / (4.0f / 3.0f);
        return p;
    }
};

void BM_MatchGameFrame(benchmark::State& bench) {
    Frames frames;
    for (auto _ : bench) {
        frames.match(1, 1);
        benchmark::ClobberMemory();
    }
    uint32_t paired = 0;
    for (const auto& entry : frames.frames[1].workloadMaps[1].transforms) paired += entry.valid ? 1 : 0;
    if (paired != kCalls) bench.SkipWithError("not every transform was paired");
    bench.counters["transforms"] = paired;
}
BENCHMARK(BM_MatchGameFrame)->Unit(benchmark::kMicrosecond);

void BM_InterpolationProcessors(benchmark::State& bench) {
    Frames frames;
    const Orva::InterpolationParams p = frames.params(nullptr);
    Orva::ProjectionProcessor projections;
    Orva::TransformProcessor transforms;
    Orva::TileProcessor tiles;
    Orva::LookAtProcessor lookAts;
    for (auto _ : bench) {
        projections.process(p);
        transforms.process(p);
        tiles.process(p);
        lookAts.process(p);
        benchmark::ClobberMemory();
    }
    bench.counters["triangles"] = double(frames.queue.workloads[1].drawData.triangleIndices.size() / 3);
}
BENCHMARK(BM_InterpolationProcessors)->Unit(benchmark::kMicrosecond);

// The arrays the processors write, copied as they are.
void BM_CopyInterpolatedArrays(benchmark::State& bench) {
    Frames frames;
    Orva::DrawData& d = frames.queue.workloads[1].drawData;
    for (auto _ : bench) {
        for (auto* out : {&d.interpolatedViewTransforms, &d.interpolatedProjTransforms,
                          &d.interpolatedViewProjTransforms, &d.prevInterpolatedViewTransforms,
                          &d.prevInterpolatedProjTransforms, &d.prevInterpolatedViewProjTransforms}) {
            *out = d.viewTransforms;
        }
        for (auto* out : {&d.interpolatedWorldTransforms, &d.prevWorldTransforms, &d.invTWorldTransforms})
            *out = d.worldTransforms;
        d.interpolatedRdpTiles = d.rdpTiles;
        d.interpolatedRspLookAts = d.rspLookAts;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyInterpolatedArrays)->Unit(benchmark::kMicrosecond);

// Processing and sending through the processors' uploaders, up to the
// copies being in the upload buffers.
void BM_InterpolationProcessorsWithUploads(benchmark::State& bench) {
    std::unique_ptr<kiln::RenderInterface> renderInterface = kiln::CreateVulkanInterface(nullptr);
    std::unique_ptr<kiln::RenderDevice> device =
        renderInterface != nullptr ? renderInterface->createDevice("") : nullptr;
    if (device == nullptr) {
        bench.SkipWithError("no Vulkan device");
        return;
    }
    {
        Orva::RenderWorker worker(device.get(), "Bench Graphics", kiln::RenderCommandListType::DIRECT);
        Frames frames;
        const Orva::InterpolationParams p = frames.params(&worker);
        Orva::ProjectionProcessor projections;
        Orva::TransformProcessor transforms;
        Orva::TileProcessor tiles;
        Orva::LookAtProcessor lookAts;
        projections.setup(&worker);
        transforms.setup(&worker);
        lookAts.setup(&worker);
        for (auto _ : bench) {
            projections.process(p);
            projections.upload(p);
            transforms.process(p);
            transforms.upload(p);
            tiles.process(p);
            lookAts.process(p);
            lookAts.upload(p);
            for (Orva::BufferUploader* uploader : {projections.uploader(), transforms.uploader(), lookAts.uploader()})
                uploader->wait();
        }
    }
}
BENCHMARK(BM_InterpolationProcessorsWithUploads)->Unit(benchmark::kMicrosecond);

}  // namespace
