// The renderer's unit of GPU submission: a named command queue with exactly
// one command list and one fence. A worker is not locked: one thread
// records into it and submits at a time.
#pragma once

#include <kiln/kiln.h>

#include <memory>
#include <string>

namespace Orva {

struct RenderWorker {
    kiln::RenderDevice* device = nullptr;
    std::string name;
    std::unique_ptr<kiln::RenderCommandQueue> commandQueue;
    std::unique_ptr<kiln::RenderCommandList> commandList;
    std::unique_ptr<kiln::RenderCommandFence> commandFence;

    RenderWorker(kiln::RenderDevice* device, const std::string& name, kiln::RenderCommandListType type);
    ~RenderWorker();
    RenderWorker(const RenderWorker&) = delete;
    RenderWorker& operator=(const RenderWorker&) = delete;

    // Submits the list, signalling the fence.
    void execute();
    // Blocks until the last execution has finished on the GPU.
    void wait();
};

// Records into a worker's list for the scope's lifetime, then submits it
// and waits for it.
struct RenderWorkerExecution {
    RenderWorker* worker;

    explicit RenderWorkerExecution(RenderWorker* worker);
    ~RenderWorkerExecution();
    RenderWorkerExecution(const RenderWorkerExecution&) = delete;
    RenderWorkerExecution& operator=(const RenderWorkerExecution&) = delete;
};

}  // namespace Orva
