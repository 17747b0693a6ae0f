// The first shown frame after the renderer's set-up, on whatever Vulkan
// device the loader picks (the software device under VK_ICD_FILENAMES, in a
// window on a virtual display): the synthetic game frame of
// synthetic_frame.h (its calls depth-tested and depth-written, all drawn
// with the ubershader) interpreted,
// drawn, presented and waited for, from a renderer set up afresh for each
// run. On the software device the ubershader's pipelines are built only when
// a draw asks, a quarter second each without the driver's shader cache: a
// frame that waits for them pays that, one that draws with what is built
// does not.
// Arguments: `waits` 1 for shown frames that wait (what tests do), 0 as a
// game shows them; `to_RAM` 1 for frames also written back into RDRAM on the
// display-list thread, which wait for their pipelines either way; `cold` 1
// for an empty shader cache of the driver (a fresh MESA_SHADER_CACHE_DIR per
// run), 0 for the one the runs before filled. Beside it in the same run,
// `later_frame_ms`: the same frame again once its pipelines are built, what
// any frame costs; `draws_left_out`: the first frame's draws shown without
// their pipeline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "orva_framebuffer_renderer.h"
#include "orva_raster_shader_cache.h"
#include "presented_scene.h"

namespace {

using namespace synthetic_frame;

// A fresh renderer with every call drawn by the ubershader, as in a first
// frame whose many descriptions are still compiling (this frame has only
// one, which the compiling threads would otherwise finish before it is
// drawn).
struct Scene : PresentedScene {
    Scene(bool framesWait, bool renderToRAM) : PresentedScene("orva_first_frame_bench", framesWait) {
        if (!error.empty()) return;
        app->emulatorConfig.renderToRAM = renderToRAM;
        app->updateEmulatorConfig();
        app->workloadQueue->ubershadersOnly = true;
        // The frame stays as it was first drawn: a held frame drawn again
        // once its pipeline is built would run beside the frame after it.
        app->workloadQueue->redrawHeldFrames = false;
    }

    // Seconds from the frame's lists to its picture presented.
    double timedFrame() {
        const auto start = std::chrono::steady_clock::now();
        frameThroughPresent();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void BM_FirstShownFrame(benchmark::State& bench) {
    const bool framesWait = bench.range(0) != 0, renderToRAM = bench.range(1) != 0, cold = bench.range(2) != 0;
    const std::filesystem::path caches = std::filesystem::temp_directory_path() / "orva_first_frame_bench_caches";
    double later = 0, leftOut = 0;
    uint32_t run = 0;
    for (auto _ : bench) {
        // The driver reads where its cache lies when a device is made.
        if (cold) setenv("MESA_SHADER_CACHE_DIR", (caches / std::to_string(run++)).c_str(), 1);
        Scene scene(framesWait, renderToRAM);
        if (!scene.error.empty()) {
            bench.SkipWithError(scene.error.c_str());
            return;
        }
        bench.SetIterationTime(scene.timedFrame());
        leftOut += double(scene.app->workloadQueue->framebufferRenderer->drawsLeftOut);
        // The frame's pipeline built, as the frames after it find it.
        scene.app->rasterShaderCache->getGPUShaderUber()->waitForPipeline(true, true, false);
        later += scene.timedFrame();
    }
    std::error_code ec;
    std::filesystem::remove_all(caches, ec);
    const double runs = double(std::max<int64_t>(bench.iterations(), 1));
    bench.counters["later_frame_ms"] = 1000.0 * later / runs;
    bench.counters["draws_left_out"] = leftOut / runs;
}
BENCHMARK(BM_FirstShownFrame)
    ->ArgNames({"waits", "to_RAM", "cold"})
    ->Args({1, 0, 1})
    ->Args({0, 0, 1})
    ->Args({1, 1, 1})
    ->Args({0, 1, 1})
    ->Args({1, 0, 0})
    ->Args({0, 0, 0})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
