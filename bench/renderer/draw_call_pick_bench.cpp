// A right click over a frame of 50,000 screen triangles in 500 calls, none
// of them under the cursor so every triangle is tested. Its baseline reads
// each triangle's three screen positions once through the same face
// indices and sums them, so the ratio is what the hit test adds to the
// walk over the vertices it cannot avoid.
#include <benchmark/benchmark.h>

#include <memory>

#include "orva_debugger_inspector.h"
#include "orva_workload.h"

namespace {

constexpr uint32_t kCalls = 500, kTrianglesPerCall = 100;

std::unique_ptr<Orva::Workload> pickFrame() {
    auto workload = std::make_unique<Orva::Workload>();
    workload->fbPairs.resize(1);
    workload->fbPairCount = 1;
    Orva::FramebufferPair& pair = workload->fbPairs[0];
    pair.projections.resize(1);
    pair.projectionCount = 1;
    Orva::Projection& projection = pair.projections[0];
    projection.type = Orva::Projection::Perspective;
    Orva::DrawData& d = workload->drawData;
    for (uint32_t c = 0; c < kCalls; c++) {
        Orva::GameCall call;
        call.callDesc.firstIndex = uint32_t(d.triangleIndices.size());
        call.callDesc.triangleCount = kTrianglesPerCall;
        for (uint32_t t = 0; t < kTrianglesPerCall; t++) {
            // Small triangles across a 320 x 240 screen, away from (319, 239).
            const float x = float((c * kTrianglesPerCall + t) % 300), y = float((c * 7 + t) % 220);
            for (const hlslpp::float4& v : {hlslpp::float4(x, y, 0.5f, 0.0f), hlslpp::float4(x + 4, y, 0.5f, 0.0f),
                                            hlslpp::float4(x, y + 4, 0.5f, 0.0f)}) {
                d.triangleIndices.push_back(uint32_t(d.screenPositions.size()));
                d.screenPositions.push_back(v);
            }
        }
        projection.gameCalls.push_back(call);
        projection.gameCallCount++;
        workload->gameCallCount++;
    }
    return workload;
}

void BM_PickOverFiftyThousandTriangles(benchmark::State& state) {
    const std::unique_ptr<Orva::Workload> workload = pickFrame();
    for (auto _ : state) {
        auto calls = Orva::DebuggerInspector::pickCalls(*workload, 319.0f, 239.0f);
        benchmark::DoNotOptimize(calls.data());
    }
    state.SetItemsProcessed(state.iterations() * kCalls * kTrianglesPerCall);
}
BENCHMARK(BM_PickOverFiftyThousandTriangles);

void BM_VertexPassBaseline(benchmark::State& state) {
    const std::unique_ptr<Orva::Workload> workload = pickFrame();
    const Orva::DrawData& d = workload->drawData;
    for (auto _ : state) {
        float sum = 0.0f;
        for (uint32_t i = 0; i < d.triangleIndices.size(); i++) {
            const hlslpp::float4& v = d.screenPositions[d.triangleIndices[i]];
            sum += v.x + v.y + v.z;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls * kTrianglesPerCall);
}
BENCHMARK(BM_VertexPassBaseline);

}  // namespace
