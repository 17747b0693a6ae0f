/*
 * Hands out command queues that share the device's real Vulkan queues, submits work through them,
 * and wraps fences, semaphores and timestamp query pools. A command queue attaches itself to one
 * real queue of its family when constructed and detaches when destroyed. In between, submissions
 * lock that real queue's mutex, because several command queues can sit on the same one. A wrapper
 * whose Vulkan object could not be created keeps a null handle, which the code here skips or
 * passes on as no object at all.
 */
#include "internal.h"

namespace kiln {

// Chooses a real queue from the number of command queues already attached to each one. The family
// must hold at least one queue, which the VulkanCommandQueue constructor checks before it calls
// this.
void VulkanQueueFamily::add(VulkanCommandQueue* virtualQueue) {
    std::vector<size_t> boundCounts;
    for (const VulkanQueue& queue : queues) boundCounts.push_back(queue.virtualQueues.size());
    const uint32_t index = chooseQueueIndex(boundCounts);
    VulkanQueue& queue = queues[index];
    // The mutex is made on first use and then stays with the real queue, so command queues
    // attached later lock the same one.
    if (queue.mutex == nullptr) queue.mutex = std::make_unique<std::mutex>();
    // This is a pointer to an element of queues, so the elements must not move while a command
    // queue is attached.
    virtualQueue->queue = &queue;
    virtualQueue->queueIndex = index;
    queue.virtualQueues.insert(virtualQueue);
}

void VulkanQueueFamily::remove(VulkanCommandQueue* virtualQueue) {
    // A command queue that found no real queue to attach to has a null pointer here, and there is
    // nothing to erase.
    if (virtualQueue->queue != nullptr) virtualQueue->queue->virtualQueues.erase(virtualQueue);
}

VulkanCommandQueue::VulkanCommandQueue(VulkanDevice* device, RenderCommandListType type) : device(device), type(type) {
    familyIndex = device->queueFamilyIndexOf(type);
    // An index past the known families, or a family without queues, leaves the object unattached.
    // executeCommandLists then returns without submitting.
    if (familyIndex < device->queueFamilies.size() && !device->queueFamilies[familyIndex].queues.empty())
        device->queueFamilies[familyIndex].add(this);
}

VulkanCommandQueue::~VulkanCommandQueue() {
    if (familyIndex < device->queueFamilies.size()) device->queueFamilies[familyIndex].remove(this);
}

std::unique_ptr<RenderCommandQueue> VulkanDevice::createCommandQueue(RenderCommandListType type) {
    return std::make_unique<VulkanCommandQueue>(this, type);
}

std::unique_ptr<RenderCommandList> VulkanCommandQueue::createCommandList() {
    return std::make_unique<VulkanCommandList>(this);
}

std::unique_ptr<RenderSwapChain> VulkanCommandQueue::createSwapChain(const RenderSwapChainDesc& desc) {
    return std::make_unique<VulkanSwapChain>(this, desc);
}

void VulkanCommandQueue::executeCommandLists(const RenderCommandList* const* commandLists, uint32_t commandListCount,
                                             RenderCommandSemaphore* const* waitSemaphores, uint32_t waitSemaphoreCount,
                                             RenderCommandSemaphore* const* signalSemaphores,
                                             uint32_t signalSemaphoreCount, RenderCommandFence* signalFence) {
    // Thread-local vectors keep their capacity between calls, and each thread fills its own set,
    // so they need no lock while the submission is put together.
    thread_local std::vector<VkSemaphore> waitHandles;
    thread_local std::vector<VkPipelineStageFlags> waitStages;
    thread_local std::vector<VkSemaphore> signalHandles;
    thread_local std::vector<VkCommandBuffer> commandBuffers;
    waitHandles.clear();
    waitStages.clear();
    signalHandles.clear();
    commandBuffers.clear();
    if (queue == nullptr || queue->vk == VK_NULL_HANDLE) return;
    // Objects whose creation failed are left out instead of handing Vulkan
    // a null handle.
    for (uint32_t i = 0; i < waitSemaphoreCount; i++) {
        const auto* semaphore = backend<VulkanCommandSemaphore>(waitSemaphores[i]);
        if (semaphore == nullptr || semaphore->vk == VK_NULL_HANDLE) continue;
        // Vulkan pairs semaphores and stages by index, so both vectors grow together. With three
        // semaphores of which the second is null, each ends up with two entries.
        waitHandles.push_back(semaphore->vk);
        // Only colour output waits for the semaphore; earlier stages such as vertex work may start
        // before it is signalled.
        waitStages.push_back(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    }
    for (uint32_t i = 0; i < signalSemaphoreCount; i++) {
        const auto* semaphore = backend<VulkanCommandSemaphore>(signalSemaphores[i]);
        if (semaphore != nullptr && semaphore->vk != VK_NULL_HANDLE) signalHandles.push_back(semaphore->vk);
    }
    for (uint32_t i = 0; i < commandListCount; i++) {
        const auto* list = backend<VulkanCommandList>(commandLists[i]);
        if (list != nullptr && list->vk != VK_NULL_HANDLE) commandBuffers.push_back(list->vk);
    }
    VkSubmitInfo submitInfo{};
    submitInfo.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submitInfo.waitSemaphoreCount = uint32_t(waitHandles.size());
    submitInfo.pWaitSemaphores = waitHandles.data();
    submitInfo.pWaitDstStageMask = waitStages.data();
    // Zero command buffers are valid: the submission still waits on and signals its semaphores and
    // its fence.
    submitInfo.commandBufferCount = uint32_t(commandBuffers.size());
    submitInfo.pCommandBuffers = commandBuffers.data();
    submitInfo.signalSemaphoreCount = uint32_t(signalHandles.size());
    submitInfo.pSignalSemaphores = signalHandles.data();
    const auto* fence = backend<VulkanCommandFence>(signalFence);
    const VkFence fenceHandle = fence != nullptr ? fence->vk : VK_NULL_HANDLE;
    VkResult result;
    {
        // Vulkan requires the caller to serialize access to a queue. The mutex belongs to the real
        // queue rather than to this object, so two command queues sharing it cannot submit at
        // once.
        std::lock_guard lock(*queue->mutex);
        result = vkQueueSubmit(queue->vk, 1, &submitInfo, fenceHandle);
    }
    if (result != VK_SUCCESS) reportFailure("vkQueueSubmit", result);
}

// Blocks without a time limit, then resets the fence so that it can go into another submission.
// After a failed wait the fence is reported and left as it is.
void VulkanCommandQueue::waitForCommandFence(RenderCommandFence* fence) {
    auto* vulkanFence = backend<VulkanCommandFence>(fence);
    if (vulkanFence == nullptr || vulkanFence->vk == VK_NULL_HANDLE) return;
    VkResult result = vkWaitForFences(device->vk, 1, &vulkanFence->vk, VK_TRUE, UINT64_MAX);
    if (result != VK_SUCCESS) {
        reportFailure("vkWaitForFences", result);
        return;
    }
    vkResetFences(device->vk, 1, &vulkanFence->vk);
}

VulkanCommandFence::VulkanCommandFence(VulkanDevice* device) : device(device) {
    // With no flags set the fence starts unsignalled, so a wait on it ends only after a submission
    // that signals it.
    VkFenceCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    const VkResult result = vkCreateFence(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateFence", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanCommandFence::~VulkanCommandFence() {
    if (vk != VK_NULL_HANDLE) vkDestroyFence(device->vk, vk, nullptr);
}

VulkanCommandSemaphore::VulkanCommandSemaphore(VulkanDevice* device) : device(device) {
    VkSemaphoreCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO;
    const VkResult result = vkCreateSemaphore(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateSemaphore", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanCommandSemaphore::~VulkanCommandSemaphore() {
    if (vk != VK_NULL_HANDLE) vkDestroySemaphore(device->vk, vk, nullptr);
}

std::unique_ptr<RenderCommandFence> VulkanDevice::createCommandFence() {
    return std::make_unique<VulkanCommandFence>(this);
}

std::unique_ptr<RenderCommandSemaphore> VulkanDevice::createCommandSemaphore() {
    return std::make_unique<VulkanCommandSemaphore>(this);
}

VulkanQueryPool::VulkanQueryPool(VulkanDevice* device, uint32_t queryCount) : device(device) {
    // Sized before the pool is created, so the results read as zeros even if creation fails.
    results.assign(queryCount, 0);
    if (queryCount == 0) return;  // Vulkan has no empty query pools
    VkQueryPoolCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO;
    createInfo.queryType = VK_QUERY_TYPE_TIMESTAMP;
    createInfo.queryCount = queryCount;
    const VkResult result = vkCreateQueryPool(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateQueryPool", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanQueryPool::~VulkanQueryPool() {
    if (vk != VK_NULL_HANDLE) vkDestroyQueryPool(device->vk, vk, nullptr);
}

void VulkanQueryPool::queryResults() {
    if (vk == VK_NULL_HANDLE || results.empty()) return;
    thread_local std::vector<uint64_t> ticks;
    // Raw ticks land in a scratch vector because Vulkan may write some values even when it reports
    // that others are not ready.
    ticks.resize(results.size());
    const VkResult result =
        vkGetQueryPoolResults(device->vk, vk, 0, uint32_t(results.size()), ticks.size() * sizeof(uint64_t),
                              ticks.data(), sizeof(uint64_t), VK_QUERY_RESULT_64_BIT);
    // Not ready is no failure: the previous values stay until all are in.
    if (result == VK_NOT_READY) return;
    if (result != VK_SUCCESS) {
        reportFailure("vkGetQueryPoolResults", result);
        return;
    }
    // The period is the device's number of nanoseconds per tick, so raw ticks mean nothing without
    // it.
    const float period = device->physicalDeviceProperties.limits.timestampPeriod;
    for (size_t i = 0; i < results.size(); i++) results[i] = timestampTicksToNanoseconds(ticks[i], period);
}

std::unique_ptr<RenderQueryPool> VulkanDevice::createQueryPool(uint32_t queryCount) {
    return std::make_unique<VulkanQueryPool>(this, queryCount);
}

}  // namespace kiln
