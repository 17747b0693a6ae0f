// The ring of presents between the display-list thread, which fills one at
// every vertical interrupt, and the present thread, which shows it in the
// window. Until presents are shown the queue holds what its neighbours call:
// its present id, the inspector it draws over the frame and its switches.
#pragma once

#include <kiln/kiln.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "orva_configuration.h"
#include "orva_inspector.h"

namespace Orva {

class ApplicationWindow;
struct RenderWorker;
struct SharedQueueResources;
struct ShaderLibrary;
struct WorkloadQueue;

struct PresentQueue {
    struct External {
        ApplicationWindow* appWindow = nullptr;
        kiln::RenderDevice* device = nullptr;
        kiln::RenderSwapChain* swapChain = nullptr;
        RenderWorker* presentGraphicsWorker = nullptr;
        WorkloadQueue* workloadQueue = nullptr;
        SharedQueueResources* sharedResources = nullptr;
        const ShaderLibrary* shaderLibrary = nullptr;
        UserConfiguration::GraphicsAPI graphicsAPI = UserConfiguration::GraphicsAPI::Automatic;
    };

    External ext;
    // The id of the last present shown.
    uint64_t presentId = 0;
    std::mutex inspectorMutex;
    std::unique_ptr<Inspector> inspector;
    // Shows console memory instead of the frame.
    std::atomic<bool> showRDRAM{false};

    void setup(const External& external) { ext = external; }
    // Nothing is shown yet, so no workload waits for its present.
    void waitForPresentId(uint64_t /*id*/) {}
    void waitForIdle() {}
};

}  // namespace Orva
