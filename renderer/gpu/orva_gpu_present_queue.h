// The present ring's GPU side: the present thread that shows the slots the
// display-list thread fills. Until presents are shown it holds what its
// neighbours call: its devices and the inspector it draws over the frame.
#pragma once

#include <kiln/kiln.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "orva_configuration.h"
#include "orva_present_queue.h"
#include "orva_inspector.h"

namespace Orva {

class ApplicationWindow;
struct RenderWorker;
struct SharedQueueResources;
struct ShaderLibrary;
struct WorkloadQueue;

struct GPUPresentQueue : PresentQueue {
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
    std::mutex inspectorMutex;
    std::unique_ptr<Inspector> inspector;

    void setup(const External& external) { ext = external; }
};

}  // namespace Orva
