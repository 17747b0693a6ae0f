// The full sync that closes a 2,000-triangle frame (synthetic_frame.h) on
// the display-list thread, headless (no GPU side: what it costs the CPU),
// beside the interpretation of the same frame's lists up to it. Each
// iteration interprets the lists and then syncs, timing one of the two, so
// both figures come from the same frames in the same run. The baseline
// reads the same command words in a plain loop and does nothing with them.
#include <benchmark/benchmark.h>

#include <chrono>

#include "synthetic_frame.h"

namespace {

using namespace synthetic_frame;

enum class Part { Interpretation, FullSync };

template <Part timed>
void BM_FrameClose(benchmark::State& bench) {
    Frame frame(false);
    Renderer renderer(frame);
    auto* list = reinterpret_cast<Orva::DisplayList*>(frame.rdram.data() + kMainList);
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        renderer.interpreter.processDisplayLists(kMainList, list);
        const auto interpreted = std::chrono::steady_clock::now();
        renderer.state.fullSync();
        const auto synced = std::chrono::steady_clock::now();
        benchmark::ClobberMemory();
        const auto span = timed == Part::Interpretation ? interpreted - start : synced - interpreted;
        bench.SetIterationTime(std::chrono::duration<double>(span).count());
    }
    const Orva::Workload& done = renderer.workloadQueue.workloads[renderer.workloadQueue.previousWriteCursor()];
    if (done.drawData.triangleIndices.size() != 3 * kTriangles) {
        bench.SkipWithError("the frame did not draw its triangles");
    }
    bench.counters["triangles"] = double(done.drawData.triangleIndices.size() / 3);
    bench.counters["render_to_RAM"] = renderer.state.renderedToRAM ? 1 : 0;
}
BENCHMARK(BM_FrameClose<Part::Interpretation>)
    ->Name("BM_InterpretationAlone")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameClose<Part::FullSync>)->Name("BM_FullSync")->UseManualTime()->Unit(benchmark::kMicrosecond);

// The baseline: the frame's command words, read in a plain loop.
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
    bench.counters["commands"] = frame.commandCount();
}
BENCHMARK(BM_ReadFrameWords)->Unit(benchmark::kMicrosecond);

}  // namespace
