// Frames per second of the whole frame path on whatever Vulkan device the
// loader picks (the software device under VK_ICD_FILENAMES, in a window on
// a virtual display), for the scene the game-frame tests check: two 320x240
// images, a fill, a textured rectangle and triangle in the first, a fill
// and a rectangle sampling the first image in the second. Each frame is
// interpreted, synced, drawn by the render thread and waited for; at the
// native size and at 4x, without and with the frame written back into
// RDRAM. A figure for the record: the ratio between the sizes is what the
// pixels cost over the fixed work of a frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "orva_application.h"
#include "orva_gpu_workload_queue.h"
#include "orva_shared_queue_resources.h"
#include "orva_state.h"
#include "zadove_test/combiner_modes.h"
#include "zadove_test/rdp_commands.h"
#include "zadove_test/renderer_fixture.h"
#include "zadove_test/application_core.h"
#include "zadove_test/frame_scene.h"

namespace {

using namespace zadove::test;

constexpr uint32_t kWidth = 320, kHeight = 240;
constexpr uint32_t kImageA = 0x100000, kImageB = 0x180000, kTexture = 0x200000, kLists = 0x2000;

struct Scene {
    ConsoleImage rdram{4u << 20};
    uint32_t miInterrupt = 0;
    uint32_t viRegisters[14] = {};
    Orva::Application::Core core;
    SDL_Window* window = nullptr;
    std::unique_ptr<Orva::Application> app;
    uint32_t listEnd = 0;
    std::string error;

    Scene(double multiplier, bool renderToRAM) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display: ") + SDL_GetError();
            return;
        }
        window = SDL_CreateWindow("orva frame benchmark", 0, 0, 320, 240, SDL_WINDOW_VULKAN);
        if (window == nullptr) {
            error = SDL_GetError();
            return;
        }
        zadove::test::wire_application_core(core, window, rdram.data(), rdram.size(), miInterrupt, viRegisters);
        Orva::ApplicationConfiguration appConfig;
        appConfig.appId = "orva_bench";
        appConfig.dataPath = std::filesystem::temp_directory_path() / "orva_frame_bench";
        appConfig.detectDataPath = false;
        appConfig.useConfigurationFile = false;
        app = std::make_unique<Orva::Application>(core, appConfig);
        if (app->setup(0) != 0) {
            error = "the renderer did not set up";
            return;
        }
        app->userConfig.resolution = Orva::UserConfiguration::Resolution::Manual;
        app->userConfig.resolutionMultiplier = multiplier;
        app->userConfig.downsampleMultiplier = 1;
        app->updateUserConfig(false);
        app->emulatorConfig.renderToRAM = renderToRAM;
        app->updateEmulatorConfig();

        for (uint32_t t = 0; t < 4; t++) {
            for (uint32_t s = 0; s < 4; s++) {
                static constexpr uint16_t kTexels[4] = {kRed, kGreen, kBlue, kWhite};
                rdram.write16(kTexture + (t * 4 + s) * 2, kTexels[2 * (t & 1) + (s & 1)]);
            }
        }
        DisplayListBuilder b(rdram, kLists);
        fillImage(b, kImageA, kRed, kWidth, kHeight);
        loadBlock(b, kTexture, 4, 0, 0);
        texturedRectangle(b, 4, 4, 0, 0);
        texturedTriangle(b);
        fillImage(b, kImageB, kBlue, kWidth, kHeight);
        loadBlock(b, kImageA, kWidth, 4, 4);
        texturedRectangle(b, 8, 8, 4, 4);
        gDPFullSync(b);
        listEnd = b.here();
    }

    ~Scene() {
        if (app != nullptr) {
            app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
            app->workloadQueue->waitForIdle();
        }
        app.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    void frame() {
        app->processDisplayLists(rdram.data(), kLists, listEnd, false);
        app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
        app->workloadQueue->waitForIdle();
    }
};

void BM_GameFrame(benchmark::State& bench) {
    Scene scene(double(bench.range(0)), bench.range(1) != 0);
    if (!scene.error.empty()) {
        bench.SkipWithError(scene.error.c_str());
        return;
    }
    // The first frame makes the targets and pipelines.
    scene.frame();
    for (auto _ : bench) scene.frame();
    bench.counters["fps"] = benchmark::Counter(double(bench.iterations()), benchmark::Counter::kIsRate);
    // The size the render thread drew the first image at.
    Orva::SharedQueueResources& res = *scene.app->sharedQueueResources;
    std::unique_lock<std::mutex> lock(res.targetsMutex);
    auto found = res.renderTargetManager.targets.find(
        Orva::RenderTargetKey(kImageA, kWidth, 2, Orva::Framebuffer::Type::Color).hash());
    bench.counters["target_width"] = found != res.renderTargetManager.targets.end() ? found->second->width : 0;
}
// Arguments: the resolution multiplier, and 1 to write the frame into RDRAM.
BENCHMARK(BM_GameFrame)
    ->ArgNames({"scale", "to_RAM"})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
