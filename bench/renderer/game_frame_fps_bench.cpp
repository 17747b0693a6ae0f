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

namespace {

using namespace zadove::test;

constexpr uint32_t kWidth = 320, kHeight = 240;
constexpr uint32_t kImageA = 0x100000, kImageB = 0x180000, kTexture = 0x200000, kLists = 0x2000;
constexpr uint32_t kNoDither = (3u << 6) | (3u << 4);
constexpr uint16_t kRed = 0xF801, kGreen = 0x07C1, kBlue = 0x003F, kWhite = 0xFFFF;

void fill(DisplayListBuilder& b, uint32_t address, uint16_t color) {
    gDPPipeSync(b);
    gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, kWidth, address);
    gDPSetScissor(b, 0, 0, 0, kWidth, kHeight);
    gDPSetOtherMode(b, rdp::G_CYC_FILL | kNoDither, 0);
    gDPSetFillColor(b, (uint32_t(color) << 16) | color);
    gDPFillRectangle(b, 0, 0, kWidth - 1, kHeight - 1);
}

void loadBlock(DisplayListBuilder& b, uint32_t address, uint32_t width, uint32_t s, uint32_t t) {
    gDPSetTextureImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, width, address);
    gDPSetTile(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0);
    gDPLoadSync(b);
    gDPLoadTile(b, 7, s << 2, t << 2, (s + 3) << 2, (t + 3) << 2);
    gDPPipeSync(b);
    gDPSetTile(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    gDPSetTileSize(b, 0, s << 2, t << 2, (s + 3) << 2, (t + 3) << 2);
}

void texturedRectangle(DisplayListBuilder& b, uint32_t x, uint32_t y, uint32_t s, uint32_t t) {
    const CombinerWords texel = combinerWords(passThrough(cc::TEXEL0), passThrough(cc::TEXEL0));
    gDPPipeSync(b);
    gDPSetCombine(b, texel.low, texel.high);
    gDPSetOtherMode(b, rdp::G_CYC_1CYCLE | kNoDither, 0);
    gDPTextureRectangle(b, x << 2, y << 2, (x + 4) << 2, (y + 4) << 2, 0, int16_t(s << 5), int16_t(t << 5), 1 << 10,
                        1 << 10);
}

void texturedTriangle(DisplayListBuilder& b) {
    const CombinerWords texel = combinerWords(passThrough(cc::TEXEL0), passThrough(cc::TEXEL0));
    gDPPipeSync(b);
    gDPSetCombine(b, texel.low, texel.high);
    gDPSetOtherMode(b, rdp::G_CYC_1CYCLE | kNoDither, 0);
    RawTriangle t;
    t.texture = true;
    t.yh = 2 << 2;
    t.ym = t.yl = 8 << 2;
    t.xh = 14 << 16;
    t.xm = 14 << 16;
    t.dxmdy = -(1 << 16);
    t.xl = 8 << 16;
    t.stw[0] = t.stw[1] = 48 << 16;
    rdpTriangle(b, t);
}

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
        fill(b, kImageA, kRed);
        loadBlock(b, kTexture, 4, 0, 0);
        texturedRectangle(b, 4, 4, 0, 0);
        texturedTriangle(b);
        fill(b, kImageB, kBlue);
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
BENCHMARK(BM_GameFrame)->ArgNames({"scale", "to_RAM"})->Args({1, 0})->Args({4, 0})->Args({1, 1})->Args({4, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
