// Frames per second of the whole frame path on whatever Vulkan device the
// loader picks (the software device under VK_ICD_FILENAMES, in a window on
// a virtual display), for the synthetic game frame of synthetic_frame.h:
// 2,000 triangles in 300 calls through 30 models' sub-lists, a texture
// load in every fifth call, closed by its full sync. Each frame is
// interpreted, drawn by the render thread, presented through the present
// thread and waited for; at the native size and at 4x, and written back
// into RDRAM at the native size. Beside it in the same run, an empty
// submission waited for on the same device: the round trip any frame pays
// at least. The software device's figures swing with its thread count, so
// each figure carries it: LP_NUM_THREADS (0 when unset: one per CPU) and
// the process's threads once the renderer is up.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "orva_application.h"
#include "orva_gpu_present_queue.h"
#include "orva_gpu_workload_queue.h"
#include "orva_render_worker.h"
#include "orva_state.h"
#include "presented_scene.h"
#include "synthetic_frame.h"
#include "zadove_test/application_core.h"

namespace {

using namespace synthetic_frame;

// Threads of this process, from the kernel's status of it.
double processThreads() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0) return std::atof(line.c_str() + 8);
    }
    return 0;
}

double softwareDeviceThreads() {
    const char* value = std::getenv("LP_NUM_THREADS");
    return value != nullptr ? std::atof(value) : 0.0;
}

// The renderer at a resolution multiplier, written back into RDRAM or not.
struct Scene : PresentedScene {
    Scene(double multiplier, bool renderToRAM) : PresentedScene("orva_frame_bench", true) {
        if (!error.empty()) return;
        app->userConfig.resolution = Orva::UserConfiguration::Resolution::Manual;
        app->userConfig.resolutionMultiplier = multiplier;
        app->userConfig.downsampleMultiplier = 1;
        app->updateUserConfig(false);
        app->emulatorConfig.renderToRAM = renderToRAM;
        app->updateEmulatorConfig();
    }
};

void countThreads(benchmark::State& bench) {
    bench.counters["LP_NUM_THREADS"] = softwareDeviceThreads();
    bench.counters["process_threads"] = processThreads();
}

// The baseline, first while the display is fresh: an empty list submitted
// and waited for on the present worker of the same device.
void BM_EmptySubmission(benchmark::State& bench) {
    Scene scene(1.0, false);
    if (!scene.error.empty()) {
        bench.SkipWithError(scene.error.c_str());
        return;
    }
    scene.frameThroughPresent();
    Orva::RenderWorker* worker = scene.app->presentGraphicsWorker.get();
    {
        std::unique_lock<std::mutex> holding(scene.app->presentQueue->presentingMutex);
        for (auto _ : bench) {
            worker->commandList->begin();
            worker->commandList->end();
            worker->execute();
            worker->wait();
        }
    }
    bench.counters["fps"] = benchmark::Counter(double(bench.iterations()), benchmark::Counter::kIsRate);
    countThreads(bench);
}
BENCHMARK(BM_EmptySubmission)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GameFrame(benchmark::State& bench) {
    Scene scene(double(bench.range(0)), bench.range(1) != 0);
    if (!scene.error.empty()) {
        bench.SkipWithError(scene.error.c_str());
        return;
    }
    // The first frame makes the targets and pipelines.
    scene.frameThroughPresent();
    for (auto _ : bench) scene.frameThroughPresent();
    const Orva::Workload& done = scene.app->workloadQueue->workloads[scene.app->workloadQueue->previousWriteCursor()];
    if (done.drawData.triangleIndices.size() != 3 * kTriangles) {
        bench.SkipWithError("the frame did not draw its triangles");
        return;
    }
    bench.counters["fps"] = benchmark::Counter(double(bench.iterations()), benchmark::Counter::kIsRate);
    bench.counters["triangles"] = double(done.drawData.triangleIndices.size() / 3);
    countThreads(bench);
}
// Arguments: the resolution multiplier, and 1 to write the frame into RDRAM.
BENCHMARK(BM_GameFrame)
    ->ArgNames({"scale", "to_RAM"})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
