// The synthetic frame drawn through a whole renderer in a window: its lists
// interpreted, the workload drawn on the render thread, its picture
// presented and waited for. Benchmarks adjust the renderer's settings after
// the set-up; `error` says why a scene could not be made.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "orva_application.h"
#include "orva_gpu_present_queue.h"
#include "orva_gpu_workload_queue.h"
#include "orva_state.h"
#include "synthetic_frame.h"
#include "zadove_test/application_core.h"

namespace synthetic_frame {

struct PresentedScene {
    static constexpr uint32_t Width = 320, Height = 240;

    Frame frame;
    uint32_t miInterrupt = 0;
    uint32_t viRegisters[14] = {};
    Orva::Application::Core core;
    SDL_Window* window = nullptr;
    std::unique_ptr<Orva::Application> app;
    uint64_t nextPresentId = 1;
    std::string error;

    // `dataFolder` names the renderer's folder under the temporary one.
    PresentedScene(const char* dataFolder, bool framesWaitForPipelines) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display: ") + SDL_GetError();
            return;
        }
        window = SDL_CreateWindow("orva frame benchmark", 0, 0, 640, 480, SDL_WINDOW_VULKAN);
        if (window == nullptr) {
            error = SDL_GetError();
            return;
        }
        zadove::test::wire_application_core(core, window, frame.rdram.data(), frame.rdram.size(), miInterrupt,
                                            viRegisters);
        Orva::ApplicationConfiguration appConfig;
        appConfig.appId = "orva_bench";
        appConfig.dataPath = std::filesystem::temp_directory_path() / dataFolder;
        appConfig.detectDataPath = false;
        appConfig.useConfigurationFile = false;
        appConfig.framesWaitForPipelines = framesWaitForPipelines;
        app = std::make_unique<Orva::Application>(core, appConfig);
        if (app->setup(0) != 0) {
            error = "the renderer did not set up";
            return;
        }
        // The frame's lists are the second-generation extended microcode's,
        // made current as its task would make it.
        useFamily(*app->interpreter, *app->state, Orva::GBIFamily::F3DEX2, &Orva::GBI_F3DEX2::setup);
    }

    ~PresentedScene() {
        if (app != nullptr) {
            app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
            app->workloadQueue->waitForIdle();
        }
        app.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    PresentedScene(const PresentedScene&) = delete;
    PresentedScene& operator=(const PresentedScene&) = delete;

    // The frame's colour image on a 320 x 240 16-bit screen.
    Orva::VI screen() const { return zadove::test::sixteen_bit_screen(kColorImage, Width, Height); }

    void frameThroughPresent() {
        app->processDisplayLists(frame.rdram.data(), kMainList, 0, true);
        app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
        Orva::GPUPresentQueue& queue = *app->presentQueue;
        Orva::Present& slot = queue.current();
        slot.vi = screen();
        slot.rdramCopy.clear();
        slot.framebufferOperations.clear();
        slot.repeat = false;
        slot.presentId = nextPresentId++;
        slot.workloadId = 0;
        queue.advanceToNextPresent();
        queue.waitForPresentId(slot.presentId);
    }
};

}  // namespace synthetic_frame
