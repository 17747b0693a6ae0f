// What the host thread shares with the render and present threads: copies of
// the three configurations with their hand-over flags, the swap chain's size
// and rate, the render targets of the last workload and the progress of its
// in-between frames.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include <hlslpp/hlslpp.h>

#include "orva_configuration.h"
#include "orva_framebuffer_manager.h"
#include "orva_render_target.h"
#include "orva_render_target_manager.h"

namespace Orva {

struct SharedQueueResources {
    // How far the present thread got with the frames the render thread drew
    // for one workload.
    struct Interpolation {
        uint32_t presentedCount = 0;
        uint32_t renderedCount = 0;
        uint32_t totalCount = 0;
        bool renderingDone = false;
    };

    // Guarded by configurationMutex.
    uint32_t swapChainWidth = 0;
    uint32_t swapChainHeight = 0;
    uint32_t swapChainRate = 0;
    hlslpp::float2 resolutionScale = hlslpp::float2(1.0f, 1.0f);
    uint32_t targetRate = 0;
    UserConfiguration userConfig;
    EnhancementConfiguration enhancementConfig;
    EmulatorConfiguration emulatorConfig;
    bool swapChainSizeChanged = false;
    // A new user configuration waits for the render thread, which must then
    // also drop its render targets and tile copies when asked to discard.
    bool newConfig = true;
    bool newConfigDiscard = true;
    // The last of the three locks: whoever holds it takes neither the
    // present queue's inspector mutex nor a GUI host's frame lock.
    std::mutex configurationMutex;

    FramebufferManager framebufferManager;
    RenderTargetManager renderTargetManager;

    // Guards the render targets of the last workload.
    std::mutex targetsMutex;
    uint32_t workloadRate = 0;
    std::vector<uint32_t> workloadColorImages;
    std::unordered_set<uint32_t> scratchSet;
    std::vector<std::unique_ptr<RenderTarget>> interpolatedTargets;

    // Two records, so that the render thread can start the next workload's
    // frames while the present thread still shows the last one's.
    Interpolation interpolation[2];
    uint32_t interpolationIndex = 0;
    std::mutex interpolationMutex;
    std::condition_variable interpolationCondition;
};

}  // namespace Orva
