// The developer tools' window drawn over the presented frame.
#pragma once

#include <SDL2/SDL.h>
#include <kiln/kiln.h>

#include <filesystem>

#include "orva_configuration.h"

namespace Orva {

struct Inspector {
    std::filesystem::path iniPath;

    Inspector(kiln::RenderDevice* /*device*/, kiln::RenderSwapChain* /*swapChain*/,
              UserConfiguration::GraphicsAPI /*graphicsAPI*/, SDL_Window* /*window*/) {}
    void setIniPath(const std::filesystem::path& path) { iniPath = path; }
    // True when the tools take the event.
    bool handleSdlEvent(SDL_Event* /*event*/) { return false; }
};

}  // namespace Orva
