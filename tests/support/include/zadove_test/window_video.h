// Starting SDL's video for tests that open a Vulkan window.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace zadove::test {

// Under a busy virtual display the X connection can be refused for a moment;
// SDL then falls back quietly to a driver that cannot make Vulkan windows.
// Try a few times before giving up. Returns the last error, empty on success.
inline std::string start_window_video() {
    std::string error;
    for (int attempt = 0; attempt < 10; attempt++) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            continue;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return {};
        error = std::string("no windowing video driver, only \"") + (driver != nullptr ? driver : "") + "\"";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return error;
}

inline bool has_display() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace zadove::test

// For a fixture's SetUp (it expands to gtest macros): without any display
// the test is skipped; with one that still refuses, it fails, so a broken
// display is never a silent skip.
#define ZADOVE_START_WINDOW_VIDEO()                                                \
    do {                                                                           \
        const std::string zadove_video_error = zadove::test::start_window_video(); \
        if (!zadove_video_error.empty()) {                                         \
            if (zadove::test::has_display()) FAIL() << zadove_video_error;         \
            GTEST_SKIP() << "no display: " << zadove_video_error;                  \
        }                                                                          \
    } while (false)
