// A GPU test with a renderer application on a Vulkan window of the host, as
// the shell runs it, over console memory and registers of the test's own and
// with its data folder in the test's fresh folder.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "orva_application.h"
#include "zadove_test/application_core.h"
#include "zadove_test/gpu_fixture.h"
#include "zadove_test/renderer_fixture.h"
#include "zadove_test/window_video.h"

namespace zadove::test {

class WindowedApplicationTest : public kiln::test::GpuTest {
protected:
    explicit WindowedApplicationTest(uint32_t rdramSize = 4u << 20) : rdram(rdramSize) {}

    // The window and the console side wired to it; `appConfig` is ready for
    // an application. Skips or fails the test as the display allows: callers
    // return when HasFatalFailure() or IsSkipped().
    void openWindow(const char* title, int width = 320, int height = 240) {
        ZADOVE_START_WINDOW_VIDEO();
        window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_VULKAN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        wire_application_core(core, window, rdram.data(), rdram.size(), miInterrupt, viRegisters);
        appConfig.appId = "orva_test";
        appConfig.dataPath = directory / "data";
        appConfig.detectDataPath = false;
    }

    void TearDown() override {
        app.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
        GpuTest::TearDown();
    }

    ConsoleImage rdram;
    uint32_t miInterrupt = 0;
    uint32_t viRegisters[14] = {};
    Orva::Application::Core core;
    Orva::ApplicationConfiguration appConfig;
    SDL_Window* window = nullptr;
    std::unique_ptr<Orva::Application> app;
};

}  // namespace zadove::test
