// What the render thread works out from the user's settings, the swap
// chain and the game's output size before it renders a workload: the scale
// and aspect ratios of the render targets and the rate to present at.
#pragma once

#include <cstdint>

#include <hlslpp/hlslpp.h>

#include "orva_configuration.h"
#include "orva_interop.h"

namespace Orva {

struct WorkloadConfiguration {
    // x = aspectRatioScale * multiplier, y = multiplier.
    hlslpp::float2 resolutionScale = hlslpp::float2(1.0f, 1.0f);
    uint32_t downsampleMultiplier = 1;
    // Width / height of the game's output.
    float aspectRatioSource = 1.0f;
    float aspectRatioTarget = 1.0f;
    float aspectRatioScale = 1.0f;
    // How far (0 to 1) extended-aspect drawing may widen towards the target.
    float extAspectPercentage = 1.0f;
    // The display rate to render at; 0: no in-between frames.
    uint32_t targetRate = 0;
    bool postBlendNoise = false;
    bool postBlendNoiseNegative = false;

    // The shared values the update reads, as the render thread finds them
    // under the configuration mutex.
    struct Inputs {
        // The game's VI framebuffer size.
        interop::uint2 viSize = {0, 0};
        uint32_t swapChainWidth = 0;
        uint32_t swapChainHeight = 0;
        uint32_t swapChainRate = 0;
        const UserConfiguration* userConfig = nullptr;
        const EmulatorConfiguration* emulatorConfig = nullptr;
    };

    // Fills every field from `inputs`; the caller stores `resolutionScale`
    // and `targetRate` back as the shared values.
    void update(const Inputs& inputs);
};

}  // namespace Orva
