// One screen through the present thread into a window, as the display-list
// thread hands it over at a VI update: the present filled, the ring
// advanced, the screen drawn through the VI renderer and presented. The CPU
// time the present thread spends per screen is reported beside an empty
// submission on the same worker, the GPU round trip every screen pays at
// least. Needs a display (xvfb-run) and a Vulkan driver.
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <time.h>

#include <memory>

#include "orva_application.h"
#include "orva_gpu_present_queue.h"
#include "orva_gpu_workload_queue.h"
#include "orva_render_worker.h"
#include "orva_state.h"
#include "zadove_test/rdp_commands.h"
#include "zadove_test/application_core.h"

namespace {

using namespace zadove::test;

constexpr uint32_t kImage = 0x100000, kPicture = 0x200000;
constexpr uint32_t kWidth = 320, kHeight = 240;

double threadCpuSeconds(std::thread& thread) {
    clockid_t clock;
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0) return 0.0;
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Context {
    ConsoleImage rdram{4u << 20};
    uint32_t miInterrupt = 0;
    uint32_t viRegisters[14] = {};
    SDL_Window* window = nullptr;
    std::unique_ptr<Orva::Application> app;
    uint64_t nextPresentId = 1;

    Context() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("orva present bench", 0, 0, 1280, 720, SDL_WINDOW_VULKAN);
        if (window == nullptr) return;
        Orva::Application::Core core;
        zadove::test::wire_application_core(core, window, rdram.data(), rdram.size(), miInterrupt, viRegisters);
        Orva::ApplicationConfiguration appConfig;
        appConfig.useConfigurationFile = false;
        appConfig.detectDataPath = false;
        app = std::make_unique<Orva::Application>(core, appConfig);
        if (app->setup(0) != 0) {
            app.reset();
            return;
        }
        // One frame drawn into the image the emulated screens show.
        DisplayListBuilder b(rdram, 0x2000);
        gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, kWidth, kImage);
        gDPSetScissor(b, 0, 0, 0, kWidth, kHeight);
        gDPSetOtherMode(b, rdp::G_CYC_FILL, 0);
        gDPSetFillColor(b, 0xF801F801u);
        gDPFillRectangle(b, 0, 0, kWidth - 1, kHeight - 1);
        gDPFullSync(b);
        app->processDisplayLists(rdram.data(), b.startAddress(), b.here(), false);
        app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
    }

    ~Context() {
        app.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // A 320 x 240 16-bit screen of the image at `address`.
    Orva::VI screenOf(uint32_t address) const { return zadove::test::sixteen_bit_screen(address, kWidth, kHeight); }

    void present(const Orva::VI& vi, bool withBytes) {
        Orva::GPUPresentQueue& queue = *app->presentQueue;
        Orva::Present& slot = queue.current();
        slot.vi = vi;
        slot.rdramCopy.clear();
        if (withBytes) slot.rdramCopy.assign(rdram.data() + kPicture, rdram.data() + kPicture + kWidth * kHeight * 2);
        slot.framebufferOperations.clear();
        slot.repeat = false;
        slot.presentId = nextPresentId++;
        slot.workloadId = 0;
        queue.advanceToNextPresent();
        queue.waitForPresentId(slot.presentId);
    }
};

Context& context() {
    static Context instance;
    return instance;
}

void presentLoop(benchmark::State& state, uint32_t address, bool withBytes) {
    Context& c = context();
    if (c.app == nullptr) {
        state.SkipWithError("no window or Vulkan device");
        return;
    }
    const Orva::VI vi = c.screenOf(address);
    c.present(vi, withBytes);
    std::thread& presentThread = c.app->presentQueue->thread;
    const double start = threadCpuSeconds(presentThread);
    for (auto _ : state) c.present(vi, withBytes);
    const double spent = threadCpuSeconds(presentThread) - start;
    state.counters["present_cpu_us"] =
        benchmark::Counter(spent * 1e6 / double(state.iterations()), benchmark::Counter::kDefaults);
}

// A screen of the image the frame drew: its render target fitted in.
void BM_PresentDrawnImage(benchmark::State& state) { presentLoop(state, kImage, false); }

// A screen no frame drew: the bytes from RDRAM decoded and shown.
void BM_PresentRDRAMImage(benchmark::State& state) { presentLoop(state, kPicture, true); }

// The baseline: an empty list submitted and waited for on the present
// worker (between screens, so the present thread does not record on it).
void BM_EmptySubmission(benchmark::State& state) {
    Context& c = context();
    if (c.app == nullptr) {
        state.SkipWithError("no window or Vulkan device");
        return;
    }
    Orva::RenderWorker* worker = c.app->presentGraphicsWorker.get();
    std::unique_lock<std::mutex> holding(c.app->presentQueue->presentingMutex);
    for (auto _ : state) {
        worker->commandList->begin();
        worker->commandList->end();
        worker->execute();
        worker->wait();
    }
}

BENCHMARK(BM_PresentDrawnImage)->UseRealTime();
BENCHMARK(BM_PresentRDRAMImage)->UseRealTime();
BENCHMARK(BM_EmptySubmission)->UseRealTime();

}  // namespace
