/*
 * Submits a worker's command list and waits for it. RenderWorkerExecution wraps this in a scope:
 * its constructor opens the list, and its destructor closes, submits and waits, so the list is
 * never reopened by the next scope while the GPU still runs it.
 */
#include "orva_render_worker.h"

namespace Orva {

RenderWorker::RenderWorker(kiln::RenderDevice* device, const std::string& name, kiln::RenderCommandListType type)
    : device(device), name(name) {
    commandQueue = device->createCommandQueue(type);
    commandList = commandQueue->createCommandList();
    commandFence = device->createCommandFence();
}

RenderWorker::~RenderWorker() {
    // Released in reverse order of creation, so the queue outlives its list.
    commandFence.reset();
    commandList.reset();
    commandQueue.reset();
}

void RenderWorker::execute() { commandQueue->executeCommandLists(commandList.get(), commandFence.get()); }

void RenderWorker::wait() { commandQueue->waitForCommandFence(commandFence.get()); }

RenderWorkerExecution::RenderWorkerExecution(RenderWorker* worker) : worker(worker) { worker->commandList->begin(); }

RenderWorkerExecution::~RenderWorkerExecution() {
    worker->commandList->end();
    worker->execute();
    worker->wait();
}

}  // namespace Orva
