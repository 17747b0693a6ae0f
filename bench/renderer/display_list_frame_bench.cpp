// One synthetic game frame (synthetic_frame.h) interpreted on the CPU, with
// the full sync at its end. Its baseline walks the same command words in a
// plain loop and does nothing with them, so the ratio of the two is what
// interpreting a command costs over reading it.
#include <benchmark/benchmark.h>

#include "synthetic_frame.h"

namespace {

using namespace synthetic_frame;

void BM_InterpretFrame(benchmark::State& bench) {
    Frame frame;
    Renderer renderer(frame);
    auto* list = reinterpret_cast<Orva::DisplayList*>(frame.rdram.data() + kMainList);
    for (auto _ : bench) {
        renderer.interpreter.processDisplayLists(kMainList, list);
        benchmark::ClobberMemory();
    }
    // The frame the last full sync closed.
    const Orva::Workload& done = renderer.workloadQueue.workloads[renderer.workloadQueue.previousWriteCursor()];
    uint32_t calls = 0;
    for (uint32_t p = 0; p < done.fbPairCount; p++)
        for (uint32_t j = 0; j < done.fbPairs[p].projectionCount; j++)
            calls += done.fbPairs[p].projections[j].gameCallCount;
    if (done.drawData.triangleIndices.size() != 3 * kTriangles || calls != kCalls) {
        bench.SkipWithError("the frame did not draw its triangles and calls");
    }
    bench.counters["triangles"] = double(done.drawData.triangleIndices.size() / 3);
    bench.counters["calls"] = calls;
    // Beside the baseline's: the ratio of the two rates is the figure.
    bench.counters["commands_per_s"] =
        benchmark::Counter(frame.commandCount(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_InterpretFrame)->Unit(benchmark::kMicrosecond);

// The same command words, read in a plain loop.
void BM_ReadFrameWords(benchmark::State& bench) {
    Frame frame;
    for (auto _ : bench) {
        uint32_t sum = 0;
        for (const auto& [address, count] : frame.lists) {
            const auto* list = reinterpret_cast<const Orva::DisplayList*>(frame.rdram.data() + address);
            for (uint32_t i = 0; i < count; i++) sum += list[i].w0 ^ list[i].w1;
        }
        benchmark::DoNotOptimize(sum);
    }
    bench.counters["commands_per_s"] =
        benchmark::Counter(frame.commandCount(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadFrameWords)->Unit(benchmark::kMicrosecond);

}  // namespace
