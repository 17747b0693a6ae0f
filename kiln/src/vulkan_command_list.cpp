/*
 * Records rendering, copy and synchronisation work into one Vulkan command buffer per list,
 * between begin and end. Draws and attachment clears open the target framebuffer's render pass on
 * demand, while barriers, copies, resolves, dispatches and query resets close it first; the handle
 * of the open pass is the state that ties them together. Barriers also keep each resource's last
 * stages and layout on the resource itself, and copies and resolves read that layout back, so a
 * transition has to be recorded before the work that relies on it. Pipeline layouts are remembered
 * per bind point and used by the later push constant and descriptor set calls. Without a command
 * buffer, nothing is recorded.
 */
#include "internal.h"

#include <algorithm>

namespace kiln {

// Each list owns a pool of its own with a single primary buffer in it. Vulkan pools must not be
// used from two threads at once, so separate lists can be recorded on separate threads, but one
// list can't. The pool belongs to the queue type's family, and the buffer may be submitted only to
// queues of that family.
VulkanCommandList::VulkanCommandList(VulkanCommandQueue* commandQueue) : commandQueue(commandQueue) {
    VulkanDevice* device = commandQueue->device;
    VkCommandPoolCreateInfo poolInfo{};
    poolInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    // This flag is what permits vkResetCommandBuffer in begin; without it only the whole pool
    // could be reset.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    poolInfo.queueFamilyIndex = device->queueFamilyIndexOf(commandQueue->type);
    VkResult result = vkCreateCommandPool(device->vk, &poolInfo, nullptr, &commandPool);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateCommandPool", result);
        // The destructor tests this handle, so a failed creation must leave it null. The buffer
        // allocation is skipped too, as it needs a pool.
        commandPool = VK_NULL_HANDLE;
        return;
    }
    VkCommandBufferAllocateInfo allocateInfo{};
    allocateInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    allocateInfo.commandPool = commandPool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    result = vkAllocateCommandBuffers(device->vk, &allocateInfo, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkAllocateCommandBuffers", result);
        vk = VK_NULL_HANDLE;
    }
}

// Reaches the device through the queue, so both have to outlive the list. The buffer is freed
// before the pool it came from, as the pool's handle is needed for that. The GPU must have
// finished with the buffer by then.
VulkanCommandList::~VulkanCommandList() {
    VkDevice device = commandQueue->device->vk;
    if (vk != VK_NULL_HANDLE) vkFreeCommandBuffers(device, commandPool, 1, &vk);
    if (commandPool != VK_NULL_HANDLE) vkDestroyCommandPool(device, commandPool, nullptr);
}

// Drops whatever was recorded before and starts again. Vulkan forbids resetting a buffer that is
// still pending on a queue, so the caller has to wait for the previous submission to finish first.
void VulkanCommandList::begin() {
    if (vk == VK_NULL_HANDLE) return;
    vkResetCommandBuffer(vk, 0);
    // A reset buffer has no pass open. A handle left over from an earlier recording would make
    // checkActiveRenderPass believe otherwise, and draws would be recorded outside a pass.
    activeRenderPass = VK_NULL_HANDLE;
    VkCommandBufferBeginInfo beginInfo{};
    beginInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    // One recording serves one submission; submitting again takes a new begin and end.
    beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    const VkResult result = vkBeginCommandBuffer(vk, &beginInfo);
    if (result != VK_SUCCESS) reportFailure("vkBeginCommandBuffer", result);
}

// Closes the pass a last draw or clear may have left open, since Vulkan rejects ending a buffer
// inside one. After a successful end the framebuffer and the three pipeline layouts are forgotten,
// so the next recording has to set them again.
void VulkanCommandList::end() {
    if (vk == VK_NULL_HANDLE) return;
    endActiveRenderPass();
    const VkResult result = vkEndCommandBuffer(vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkEndCommandBuffer", result);
        return;
    }
    targetFramebuffer = nullptr;
    activeComputePipelineLayout = nullptr;
    activeGraphicsPipelineLayout = nullptr;
    activeRaytracingPipelineLayout = nullptr;
}

// Opens the target framebuffer's pass unless one is open already, so a run of draws shares one
// pass. It can return without opening any, when no usable framebuffer is set, so callers test
// activeRenderPass afterwards. A copy between two draws closes the pass, and the second draw opens
// it again through here. It doesn't check the command buffer; callers do that first.
void VulkanCommandList::checkActiveRenderPass() {
    if (activeRenderPass != VK_NULL_HANDLE) return;
    if (targetFramebuffer == nullptr || targetFramebuffer->vk == VK_NULL_HANDLE) return;
    VkRenderPassBeginInfo beginInfo{};
    beginInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    beginInfo.renderPass = targetFramebuffer->renderPass;
    beginInfo.framebuffer = targetFramebuffer->vk;
    // The pass covers the full framebuffer. No clear values are handed over, so the render pass
    // can't rely on a clearing load operation; clears are recorded by clearColor and
    // clearDepthStencil.
    beginInfo.renderArea = {{0, 0}, {targetFramebuffer->width, targetFramebuffer->height}};
    vkCmdBeginRenderPass(vk, &beginInfo, VK_SUBPASS_CONTENTS_INLINE);
    activeRenderPass = targetFramebuffer->renderPass;
}

// Harmless to call with no pass open, so any method that must run outside a pass can call it
// unconditionally.
void VulkanCommandList::endActiveRenderPass() {
    if (activeRenderPass == VK_NULL_HANDLE) return;
    vkCmdEndRenderPass(vk);
    activeRenderPass = VK_NULL_HANDLE;
}

// Moves the listed resources to new stages, and textures to new layouts, with a single pipeline
// barrier. The state before comes from the resource, the state after from the caller. That record
// is updated while recording, not when the GPU executes, so lists that touch the same resource
// have to be submitted in the order they were recorded. Entries without a Vulkan object are
// skipped, and if none remains no barrier is recorded, though an open pass has ended by then.
void VulkanCommandList::barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers,
                                 uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                                 uint32_t textureBarriersCount) {
    if (vk == VK_NULL_HANDLE) return;
    if (bufferBarriersCount == 0 && textureBarriersCount == 0) return;
    endActiveRenderPass();
    const VulkanDevice* device = commandQueue->device;
    const bool geometry = device->capabilities.geometryShader;
    const bool raytracing = device->capabilities.raytracing;
    // Kept between calls to reuse their memory, and per thread so that lists recorded in parallel
    // don't share them. They hold the last call's entries until cleared.
    thread_local std::vector<VkBufferMemoryBarrier> vkBufferBarriers;
    thread_local std::vector<VkImageMemoryBarrier> vkImageBarriers;
    vkBufferBarriers.clear();
    vkImageBarriers.clear();
    // Collects the previous stages of all the resources below, since one barrier call has one
    // source mask for everything in it. Starting from top of pipe, as adding bottom of pipe to the
    // destination, keeps the masks from being zero, which this Vulkan call doesn't allow by
    // default.
    VkPipelineStageFlags srcStages = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
    const VkPipelineStageFlags dstStages =
        toVkPipelineStages(stages, geometry, raytracing) | VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT;
    for (uint32_t i = 0; i < bufferBarriersCount; i++) {
        auto* buffer = backend<VulkanBuffer>(bufferBarriers[i].buffer);
        if (buffer == nullptr || buffer->vk == VK_NULL_HANDLE) continue;
        VkBufferMemoryBarrier barrier{};
        barrier.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
        // The general memory bits are valid with any stage, so access masks need not be matched to
        // the stages. They make all earlier writes visible to all later reads and writes in the
        // stages named.
        barrier.srcAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.buffer = buffer->vk;
        barrier.offset = 0;
        barrier.size = buffer->desc.size;
        vkBufferBarriers.push_back(barrier);
        srcStages |= toVkPipelineStages(buffer->barrierStages, geometry, raytracing);
        // Read just above as the source, now replaced: the next barrier on this buffer waits for
        // the stages given here. Swapping the two lines would make the barrier wait on its own
        // destination.
        buffer->barrierStages = stages;
    }
    for (uint32_t i = 0; i < textureBarriersCount; i++) {
        auto* texture = backend<VulkanTexture>(textureBarriers[i].texture);
        if (texture == nullptr || texture->vk == VK_NULL_HANDLE) continue;
        VkImageMemoryBarrier barrier{};
        barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
        barrier.srcAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        // The old layout must be the one the image is really in, or undefined, in which case its
        // contents may be lost. Hence textureLayout may change only together with a recorded
        // transition, as happens at the end of this loop.
        barrier.oldLayout = toVk(texture->textureLayout);
        barrier.newLayout = toVk(textureBarriers[i].layout);
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = texture->vk;
        // Covers all mips and array layers, because one layout is tracked for the texture as a
        // whole.
        barrier.subresourceRange = {textureAspect(texture->desc), 0, texture->desc.mipLevels, 0,
                                    texture->desc.arraySize};
        vkImageBarriers.push_back(barrier);
        srcStages |= toVkPipelineStages(texture->barrierStages, geometry, raytracing);
        texture->barrierStages = stages;
        texture->textureLayout = textureBarriers[i].layout;
    }
    if (vkBufferBarriers.empty() && vkImageBarriers.empty()) return;
    vkCmdPipelineBarrier(vk, srcStages, dstStages, 0, 0, nullptr, uint32_t(vkBufferBarriers.size()),
                         vkBufferBarriers.data(), uint32_t(vkImageBarriers.size()), vkImageBarriers.data());
}

// Lets the contents go while the texture stays in its tracked layout. Neither textureLayout nor
// barrierStages is changed, so later barriers and copies go on as if this call had not happened.
// Whatever needs the old contents must be recorded before it.
void VulkanCommandList::discardTexture(const RenderTexture* texture) {
    const auto* vulkanTexture = backend<VulkanTexture>(texture);
    if (vk == VK_NULL_HANDLE || vulkanTexture == nullptr || vulkanTexture->vk == VK_NULL_HANDLE) return;
    if (vulkanTexture->textureLayout == RenderTextureLayout::UNKNOWN) return;  // nothing defined to drop
    endActiveRenderPass();
    // A transition from UNDEFINED keeps the layout and lets the driver drop
    // the contents.
    const VulkanDevice* device = commandQueue->device;
    // The same wide mask serves as source and destination: earlier work on the texture finishes
    // before the transition, and later work waits for it, whichever stage it runs in.
    const VkPipelineStageFlags stages =
        toVkPipelineStages(vulkanTexture->barrierStages | RenderBarrierStage::ALL, device->capabilities.geometryShader,
                           device->capabilities.raytracing);
    VkImageMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    barrier.srcAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    barrier.newLayout = toVk(vulkanTexture->textureLayout);
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = vulkanTexture->vk;
    barrier.subresourceRange = {textureAspect(vulkanTexture->desc), 0, vulkanTexture->desc.mipLevels, 0,
                                vulkanTexture->desc.arraySize};
    vkCmdPipelineBarrier(vk, stages, stages | VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0, 0, nullptr, 0, nullptr, 1,
                         &barrier);
}

// Vulkan allows dispatches, resolves, query resets and structure builds
// only outside a render pass; they end an open one themselves.
void VulkanCommandList::dispatch(uint32_t x, uint32_t y, uint32_t z) {
    if (vk == VK_NULL_HANDLE) return;
    endActiveRenderPass();
    vkCmdDispatch(vk, x, y, z);
}

// A draw is valid only inside a render pass, so it opens the pass if needed and is dropped without
// a message if that wasn't possible.
void VulkanCommandList::drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount,
                                      uint32_t startVertexLocation, uint32_t startInstanceLocation) {
    if (vk == VK_NULL_HANDLE) return;
    checkActiveRenderPass();
    if (activeRenderPass == VK_NULL_HANDLE) return;  // no usable framebuffer set
    vkCmdDraw(vk, vertexCountPerInstance, instanceCount, startVertexLocation, startInstanceLocation);
}

void VulkanCommandList::drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount,
                                             uint32_t startIndexLocation, int32_t baseVertexLocation,
                                             uint32_t startInstanceLocation) {
    if (vk == VK_NULL_HANDLE) return;
    checkActiveRenderPass();
    if (activeRenderPass == VK_NULL_HANDLE) return;
    vkCmdDrawIndexed(vk, indexCountPerInstance, instanceCount, startIndexLocation, baseVertexLocation,
                     startInstanceLocation);
}

// The pipeline's own type picks the bind point, so a compute and a graphics pipeline can be bound
// side by side without replacing each other. Binding is allowed inside and outside a pass and
// leaves an open one alone.
void VulkanCommandList::setPipeline(const RenderPipeline* pipeline) {
    const auto* vulkanPipeline = backend<VulkanPipeline>(pipeline);
    if (vk == VK_NULL_HANDLE || vulkanPipeline == nullptr || vulkanPipeline->vk == VK_NULL_HANDLE) return;
    switch (vulkanPipeline->type) {
        case VulkanPipeline::Type::Compute:
            vkCmdBindPipeline(vk, VK_PIPELINE_BIND_POINT_COMPUTE, vulkanPipeline->vk);
            break;
        case VulkanPipeline::Type::Graphics:
            vkCmdBindPipeline(vk, VK_PIPELINE_BIND_POINT_GRAPHICS, vulkanPipeline->vk);
            break;
        case VulkanPipeline::Type::Raytracing:
            vkCmdBindPipeline(vk, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, vulkanPipeline->vk);
            break;
        default:
            break;
    }
}

// Records nothing; it only keeps the pointer for the push constants and descriptor sets that
// follow. So it has to come before them, and the layout object must stay alive while they are
// recorded. Null is accepted and turns those calls into no-ops.
void VulkanCommandList::setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeComputePipelineLayout = backend<VulkanPipelineLayout>(pipelineLayout);
}

void VulkanCommandList::setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeGraphicsPipelineLayout = backend<VulkanPipelineLayout>(pipelineLayout);
}

void VulkanCommandList::setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeRaytracingPipelineLayout = backend<VulkanPipelineLayout>(pipelineLayout);
}

// Common path of the three public setters, which differ in the layout and the stages they pass.
// The index picks one of the layout's ranges, and the offset counts from that range's start: for a
// range at byte 16, an offset of 4 writes from byte 20. A size of 0 stands for the range's
// declared size, so data must then hold that many bytes.
void VulkanCommandList::pushConstants(const VulkanPipelineLayout* layout, VkShaderStageFlags stageMask,
                                      uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) {
    if (vk == VK_NULL_HANDLE || layout == nullptr || layout->vk == VK_NULL_HANDLE || data == nullptr) return;
    if (rangeIndex >= layout->pushConstantRanges.size()) {
        fprintf(stderr, "Push constant range %u is out of range for a layout of %zu ranges.\n", rangeIndex,
                layout->pushConstantRanges.size());
        return;
    }
    const VkPushConstantRange& range = layout->pushConstantRanges[rangeIndex];
    vkCmdPushConstants(vk, layout->vk, range.stageFlags & stageMask, range.offset + offset,
                       size != 0 ? size : range.size, data);
}

void VulkanCommandList::setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) {
    pushConstants(activeComputePipelineLayout, VK_SHADER_STAGE_COMPUTE_BIT, rangeIndex, data, offset, size);
}

void VulkanCommandList::setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset,
                                                 uint32_t size) {
    pushConstants(activeGraphicsPipelineLayout, VK_SHADER_STAGE_ALL_GRAPHICS, rangeIndex, data, offset, size);
}

void VulkanCommandList::setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset,
                                                   uint32_t size) {
    // Vulkan has no combined bit for the ray tracing stages as it has for graphics, so they are
    // listed one by one.
    constexpr VkShaderStageFlags kRaytracingStages =
        VK_SHADER_STAGE_RAYGEN_BIT_KHR | VK_SHADER_STAGE_ANY_HIT_BIT_KHR | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR |
        VK_SHADER_STAGE_MISS_BIT_KHR | VK_SHADER_STAGE_INTERSECTION_BIT_KHR | VK_SHADER_STAGE_CALLABLE_BIT_KHR;
    pushConstants(activeRaytracingPipelineLayout, kRaytracingStages, rangeIndex, data, offset, size);
}

// Binds one set at the given index, with no dynamic offsets. The layout has to be set for the same
// bind point beforehand; with none, the call is dropped and the earlier binding stays.
void VulkanCommandList::setDescriptorSet(VkPipelineBindPoint bindPoint, const VulkanPipelineLayout* pipelineLayout,
                                         const RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    const auto* set = backend<VulkanDescriptorSet>(descriptorSet);
    if (vk == VK_NULL_HANDLE || pipelineLayout == nullptr || pipelineLayout->vk == VK_NULL_HANDLE || set == nullptr ||
        set->vk == VK_NULL_HANDLE)
        return;
    vkCmdBindDescriptorSets(vk, bindPoint, pipelineLayout->vk, setIndex, 1, &set->vk, 0, nullptr);
}

void VulkanCommandList::setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    setDescriptorSet(VK_PIPELINE_BIND_POINT_COMPUTE, activeComputePipelineLayout, descriptorSet, setIndex);
}

void VulkanCommandList::setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    setDescriptorSet(VK_PIPELINE_BIND_POINT_GRAPHICS, activeGraphicsPipelineLayout, descriptorSet, setIndex);
}

void VulkanCommandList::setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    setDescriptorSet(VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, activeRaytracingPipelineLayout, descriptorSet, setIndex);
}

void VulkanCommandList::setGraphicsRootDescriptor(RenderBufferReference, uint32_t) {}

// A missing view or buffer leaves the previous index buffer bound rather than unbinding it.
void VulkanCommandList::setIndexBuffer(const RenderIndexBufferView* view) {
    if (vk == VK_NULL_HANDLE || view == nullptr) return;
    const auto* buffer = backend<VulkanBuffer>(view->buffer.ref);
    if (buffer == nullptr || buffer->vk == VK_NULL_HANDLE) return;
    vkCmdBindIndexBuffer(vk, buffer->vk, view->buffer.offset, toVkIndexType(view->format));
}

// Fills consecutive bindings from startSlot. A missing buffer still takes its place in the arrays,
// so the ones after it keep their slots: with startSlot 2 and views A, none, C, C still lands in
// slot 4.
void VulkanCommandList::setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                                         const RenderInputSlot*) {
    if (vk == VK_NULL_HANDLE || views == nullptr || viewCount == 0) return;
    const VulkanDevice* device = commandQueue->device;
    thread_local std::vector<VkBuffer> buffers;
    thread_local std::vector<VkDeviceSize> offsets;
    buffers.clear();
    offsets.clear();
    for (uint32_t i = 0; i < viewCount; i++) {
        const auto* buffer = backend<VulkanBuffer>(views[i].buffer.ref);
        VkBuffer handle = buffer != nullptr ? buffer->vk : VK_NULL_HANDLE;
        VkDeviceSize offset = views[i].buffer.offset;
        if (handle == VK_NULL_HANDLE) {
            // Without null descriptors a missing buffer binds the device's
            // 16-byte placeholder instead.
            if (!device->nullDescriptorSupported && device->nullBuffer != nullptr) handle = device->nullBuffer->vk;
            // Vulkan requires offset 0 for a null buffer, and the view's offset would have no
            // meaning in the small placeholder either.
            offset = 0;
        }
        buffers.push_back(handle);
        offsets.push_back(offset);
    }
    vkCmdBindVertexBuffers(vk, startSlot, viewCount, buffers.data(), offsets.data());
}

// Replaces the viewports from index 0 on. Values pass through unchanged, so no vertical flip
// happens here.
void VulkanCommandList::setViewports(const RenderViewport* viewports, uint32_t count) {
    if (vk == VK_NULL_HANDLE || viewports == nullptr || count == 0) return;
    thread_local std::vector<VkViewport> vkViewports;
    vkViewports.clear();
    for (uint32_t i = 0; i < count; i++) {
        const RenderViewport& v = viewports[i];
        vkViewports.push_back({v.x, v.y, v.width, v.height, v.minDepth, v.maxDepth});
    }
    vkCmdSetViewport(vk, 0, uint32_t(vkViewports.size()), vkViewports.data());
}

// Turns edges into an offset and a size: left 10, top 20, right 110, bottom 70 becomes offset (10,
// 20) and extent 100 by 50. The sizes are unsigned, so right and bottom must not lie before left
// and top.
void VulkanCommandList::setScissors(const RenderRect* scissorRects, uint32_t count) {
    if (vk == VK_NULL_HANDLE || scissorRects == nullptr || count == 0) return;
    thread_local std::vector<VkRect2D> rects;
    rects.clear();
    for (uint32_t i = 0; i < count; i++) {
        const RenderRect& r = scissorRects[i];
        rects.push_back({{r.left, r.top}, {uint32_t(r.right - r.left), uint32_t(r.bottom - r.top)}});
    }
    vkCmdSetScissor(vk, 0, uint32_t(rects.size()), rects.data());
}

// Only stores the target; the pass opens with the next draw or clear. The open pass has to end
// first, as otherwise checkActiveRenderPass would find it active and later draws would still go to
// the old framebuffer. Null leaves no target, and draws are then dropped.
void VulkanCommandList::setFramebuffer(const RenderFramebuffer* framebuffer) {
    if (vk == VK_NULL_HANDLE) return;
    endActiveRenderPass();
    targetFramebuffer = backend<VulkanFramebuffer>(framebuffer);
}

void VulkanCommandList::setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) {
    if (vk == VK_NULL_HANDLE) return;
    vkCmdSetDepthBias(vk, depthBias, depthBiasClamp, slopeScaledDepthBias);
}

// Builds the rectangles for both clear methods. No rectangles means the whole width by height, not
// nothing: for a 640 by 480 framebuffer the result is one rectangle at (0, 0) of that size. The
// trailing 0 and 1 select the first layer only. Earlier contents of the vector are discarded.
void clearCommonRectVector(uint32_t width, uint32_t height, const RenderRect* rects, uint32_t rectCount,
                           std::vector<VkClearRect>& clearRects) {
    clearRects.clear();
    if (rects == nullptr || rectCount == 0) {
        clearRects.push_back({{{0, 0}, {width, height}}, 0, 1});
        return;
    }
    for (uint32_t i = 0; i < rectCount; i++) {
        const RenderRect& r = rects[i];
        clearRects.push_back({{{r.left, r.top}, {uint32_t(r.right - r.left), uint32_t(r.bottom - r.top)}}, 0, 1});
    }
}

// Clears inside the render pass, so it opens one like a draw does and takes effect in order with
// the draws around it. The index counts the subpass's color attachments. An active pass implies
// that targetFramebuffer is set, which is why its size can be read without another check.
void VulkanCommandList::clearColor(uint32_t attachmentIndex, RenderColor color, const RenderRect* clearRects,
                                   uint32_t clearRectsCount) {
    if (vk == VK_NULL_HANDLE) return;
    checkActiveRenderPass();
    if (activeRenderPass == VK_NULL_HANDLE) return;
    thread_local std::vector<VkClearRect> rects;
    clearCommonRectVector(targetFramebuffer->width, targetFramebuffer->height, clearRects, clearRectsCount, rects);
    VkClearAttachment attachment{};
    attachment.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    attachment.colorAttachment = attachmentIndex;
    attachment.clearValue.color = {{color.r, color.g, color.b, color.a}};
    vkCmdClearAttachments(vk, 1, &attachment, uint32_t(rects.size()), rects.data());
}

void VulkanCommandList::clearDepthStencil(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                                          const RenderRect* clearRects, uint32_t clearRectsCount) {
    // A clear of no aspect clears nothing; recording it would be invalid.
    if (vk == VK_NULL_HANDLE || (!clearDepth && !clearStencil)) return;
    checkActiveRenderPass();
    if (activeRenderPass == VK_NULL_HANDLE) return;
    thread_local std::vector<VkClearRect> rects;
    clearCommonRectVector(targetFramebuffer->width, targetFramebuffer->height, clearRects, clearRectsCount, rects);
    VkClearAttachment attachment{};
    // The mask decides what is touched. Both values are always filled in, but with clearDepth
    // alone the stencil contents survive.
    if (clearDepth) attachment.aspectMask |= VK_IMAGE_ASPECT_DEPTH_BIT;
    if (clearStencil) attachment.aspectMask |= VK_IMAGE_ASPECT_STENCIL_BIT;
    attachment.clearValue.depthStencil = {depthValue, stencilValue};
    vkCmdClearAttachments(vk, 1, &attachment, uint32_t(rects.size()), rects.data());
}

// Both references carry their own byte offset, and size counts from each. A size of 0 returns
// early, as Vulkan doesn't accept an empty region.
void VulkanCommandList::copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer,
                                         uint64_t size) {
    const auto* dst = backend<VulkanBuffer>(dstBuffer.ref);
    const auto* src = backend<VulkanBuffer>(srcBuffer.ref);
    if (vk == VK_NULL_HANDLE || dst == nullptr || src == nullptr || dst->vk == VK_NULL_HANDLE ||
        src->vk == VK_NULL_HANDLE || size == 0)
        return;
    endActiveRenderPass();
    const VkBufferCopy region{srcBuffer.offset, dstBuffer.offset, size};
    vkCmdCopyBuffer(vk, src->vk, dst->vk, 1, &region);
}

// The destination's size sets the length, so the source must be at least as large: a 256-byte
// destination takes the first 256 bytes of a 1024-byte source.
void VulkanCommandList::copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) {
    const auto* dst = backend<VulkanBuffer>(dstBuffer);
    const auto* src = backend<VulkanBuffer>(srcBuffer);
    if (vk == VK_NULL_HANDLE || dst == nullptr || src == nullptr || dst->vk == VK_NULL_HANDLE ||
        src->vk == VK_NULL_HANDLE)
        return;
    endActiveRenderPass();
    const VkBufferCopy region{0, 0, dst->desc.size};
    vkCmdCopyBuffer(vk, src->vk, dst->vk, 1, &region);
}

// Compressed blocks are 4 texels wide and high here: 5 becomes 8, 8 stays 8 and 0 stays 0.
static uint32_t roundUpToBlock(uint32_t value) { return (value + 3) / 4 * 4; }

// The footprint side of a buffer <-> texture copy, for the texture's
// subresource; the texel offset and extent are the caller's.
static VkBufferImageCopy footprintRegion(const decltype(RenderTextureCopyLocation::placedFootprint)& footprint,
                                         const VulkanTexture* texture,
                                         const decltype(RenderTextureCopyLocation::subresource)& subresource) {
    const bool blocks = isBlockCompressedFormat(texture->desc.format);
    VkBufferImageCopy region{};
    region.bufferOffset = footprint.offset;
    // Vulkan wants the buffer's row length and height in texels but in whole blocks for compressed
    // formats. The image extent below stays unrounded: a 2 by 2 mip has a row length of 4 in the
    // buffer and still copies an extent of 2 by 2, its real size.
    region.bufferRowLength = blocks ? roundUpToBlock(footprint.rowWidth) : footprint.rowWidth;
    region.bufferImageHeight = blocks ? roundUpToBlock(footprint.height) : footprint.height;
    region.imageSubresource = {textureAspect(texture->desc), subresource.index, subresource.arrayIndex, 1};
    region.imageExtent = {footprint.width, footprint.height, footprint.depth};
    return region;
}

// The two location types choose the command: texture to footprint reads back, footprint to texture
// uploads, and the rest is an image copy. Textures are passed in their tracked layout, so barriers
// must have moved them to one that Vulkan allows for transfers. The destination coordinates apply
// to the upload and the image copy; in a read-back the footprint's offset places the data.
void VulkanCommandList::copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                          const RenderTextureCopyLocation& srcLocation, uint32_t dstX, uint32_t dstY,
                                          uint32_t dstZ, const RenderBox* srcBox) {
    if (vk == VK_NULL_HANDLE) return;
    // Texture into a buffer: the read-back direction.
    if (dstLocation.type == RenderTextureCopyType::PLACED_FOOTPRINT &&
        srcLocation.type == RenderTextureCopyType::SUBRESOURCE) {
        const auto* dstBuffer = backend<VulkanBuffer>(dstLocation.buffer);
        const auto* srcTexture = backend<VulkanTexture>(srcLocation.texture);
        if (dstBuffer == nullptr || dstBuffer->vk == VK_NULL_HANDLE || srcTexture == nullptr ||
            srcTexture->vk == VK_NULL_HANDLE)
            return;
        endActiveRenderPass();
        VkBufferImageCopy region = footprintRegion(dstLocation.placedFootprint, srcTexture, srcLocation.subresource);
        if (srcBox != nullptr) {
            // The box narrows what is read from the texture, while the row length and height in
            // the buffer still come from the footprint. A smaller box therefore leaves gaps
            // between its rows.
            region.imageOffset = {srcBox->left, srcBox->top, srcBox->front};
            region.imageExtent = {uint32_t(srcBox->right - srcBox->left), uint32_t(srcBox->bottom - srcBox->top),
                                  uint32_t(srcBox->back - srcBox->front)};
        }
        vkCmdCopyImageToBuffer(vk, srcTexture->vk, toVk(srcTexture->textureLayout), dstBuffer->vk, 1, &region);
        return;
    }
    const auto* dstTexture = backend<VulkanTexture>(dstLocation.texture);
    if (dstTexture == nullptr || dstTexture->vk == VK_NULL_HANDLE) return;
    if (dstLocation.type == RenderTextureCopyType::SUBRESOURCE &&
        srcLocation.type == RenderTextureCopyType::PLACED_FOOTPRINT) {
        const auto* srcBuffer = backend<VulkanBuffer>(srcLocation.buffer);
        if (srcBuffer == nullptr || srcBuffer->vk == VK_NULL_HANDLE) return;
        endActiveRenderPass();
        VkBufferImageCopy region = footprintRegion(srcLocation.placedFootprint, dstTexture, dstLocation.subresource);
        // The upload's size comes from the footprint, and srcBox plays no part; only the position
        // in the texture is the caller's.
        region.imageOffset = {int32_t(dstX), int32_t(dstY), int32_t(dstZ)};
        vkCmdCopyBufferToImage(vk, srcBuffer->vk, dstTexture->vk, toVk(dstTexture->textureLayout), 1, &region);
        return;
    }
    const auto* srcTexture = backend<VulkanTexture>(srcLocation.texture);
    if (srcTexture == nullptr || srcTexture->vk == VK_NULL_HANDLE) return;
    endActiveRenderPass();
    VkImageCopy region{};
    region.srcSubresource = {textureAspect(srcTexture->desc), srcLocation.subresource.index,
                             srcLocation.subresource.arrayIndex, 1};
    region.dstSubresource = {textureAspect(dstTexture->desc), dstLocation.subresource.index,
                             dstLocation.subresource.arrayIndex, 1};
    region.dstOffset = {int32_t(dstX), int32_t(dstY), int32_t(dstZ)};
    if (srcBox != nullptr) {
        region.srcOffset = {srcBox->left, srcBox->top, srcBox->front};
        region.extent = {uint32_t(srcBox->right - srcBox->left), uint32_t(srcBox->bottom - srcBox->top),
                         uint32_t(srcBox->back - srcBox->front)};
    } else {
        region.extent = {srcTexture->desc.width, srcTexture->desc.height, srcTexture->desc.depth};
    }
    vkCmdCopyImage(vk, srcTexture->vk, toVk(srcTexture->textureLayout), dstTexture->vk, toVk(dstTexture->textureLayout),
                   1, &region);
}

// Copies mip by mip as one command with a region for each. The count and sizes come from the
// destination, so the source needs at least as many mips, of matching size.
void VulkanCommandList::copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    const auto* dst = backend<VulkanTexture>(dstTexture);
    const auto* src = backend<VulkanTexture>(srcTexture);
    if (vk == VK_NULL_HANDLE || dst == nullptr || src == nullptr || dst->vk == VK_NULL_HANDLE ||
        src->vk == VK_NULL_HANDLE)
        return;
    endActiveRenderPass();
    thread_local std::vector<VkImageCopy> regions;
    regions.clear();
    for (uint32_t mip = 0; mip < dst->desc.mipLevels; mip++) {
        VkImageCopy region{};
        region.srcSubresource = {textureAspect(src->desc), mip, 0, 1};
        region.dstSubresource = {textureAspect(dst->desc), mip, 0, 1};
        // Each mip halves the size, but never below 1: a 256 by 64 texture at mip 7 gives 2 by 0
        // from the shifts, and the copy uses 2 by 1. A zero extent would be invalid.
        region.extent = {std::max(dst->desc.width >> mip, 1u), std::max(dst->desc.height >> mip, 1u),
                         std::max(dst->desc.depth >> mip, 1u)};
        regions.push_back(region);
    }
    vkCmdCopyImage(vk, src->vk, toVk(src->textureLayout), dst->vk, toVk(dst->textureLayout), uint32_t(regions.size()),
                   regions.data());
}

void VulkanCommandList::resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    // The null rectangle selects the branch that takes its extent from the destination, with both
    // offsets at the origin.
    resolveTextureRegion(dstTexture, 0, 0, srcTexture, nullptr, RenderResolveMode::AVERAGE);
}

void VulkanCommandList::resolveTextureRegion(const RenderTexture* dstTexture, uint32_t dstX, uint32_t dstY,
                                             const RenderTexture* srcTexture, const RenderRect* srcRect,
                                             RenderResolveMode) {
    const auto* dst = backend<VulkanTexture>(dstTexture);
    const auto* src = backend<VulkanTexture>(srcTexture);
    if (vk == VK_NULL_HANDLE || dst == nullptr || src == nullptr || dst->vk == VK_NULL_HANDLE ||
        src->vk == VK_NULL_HANDLE)
        return;
    endActiveRenderPass();
    thread_local std::vector<VkImageResolve> regions;
    regions.clear();
    for (uint32_t mip = 0; mip < dst->desc.mipLevels; mip++) {
        VkImageResolve region{};
        // Vulkan's resolve command works on color aspects only, so the aspect is fixed instead of
        // being taken from the texture.
        region.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, mip, 0, 1};
        region.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, mip, 0, 1};
        region.dstOffset = {int32_t(dstX), int32_t(dstY), 0};
        if (srcRect != nullptr) {
            region.srcOffset = {srcRect->left, srcRect->top, 0};
            region.extent = {uint32_t(srcRect->right - srcRect->left), uint32_t(srcRect->bottom - srcRect->top),
                             dst->desc.depth};
        } else {
            region.extent = {dst->desc.width, dst->desc.height, dst->desc.depth};
        }
        regions.push_back(region);
    }
    vkCmdResolveImage(vk, src->vk, toVk(src->textureLayout), dst->vk, toVk(dst->textureLayout),
                      uint32_t(regions.size()), regions.data());
}

void VulkanCommandList::setName(const std::string&) {}

// Vulkan requires a query to be reset before it is written again, so this belongs before the
// writeTimestamp calls of a recording. Best recorded before the draws, since it ends an open pass.
void VulkanCommandList::resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex,
                                       uint32_t queryCount) {
    const auto* pool = backend<VulkanQueryPool>(queryPool);
    if (vk == VK_NULL_HANDLE || pool == nullptr || pool->vk == VK_NULL_HANDLE || queryCount == 0) return;
    endActiveRenderPass();
    vkCmdResetQueryPool(vk, pool->vk, queryFirstIndex, queryCount);
}

// Leaves an open pass alone, as timestamps are allowed inside one, so it can sit between draws
// without splitting them. Bottom of pipe means that the time is taken once all commands recorded
// before it have finished; the difference of two such stamps spans the work between them.
void VulkanCommandList::writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) {
    const auto* pool = backend<VulkanQueryPool>(queryPool);
    if (vk == VK_NULL_HANDLE || pool == nullptr || pool->vk == VK_NULL_HANDLE) return;
    vkCmdWriteTimestamp(vk, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, pool->vk, queryIndex);
}

}  // namespace kiln
