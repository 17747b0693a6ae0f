/*
 * Shows rendered images in an SDL window through a Vulkan swap chain. The constructor makes the
 * surface and picks format, alpha mode and image count; the swap chain itself is born in resize(),
 * and until that succeeds acquireTexture() and present() return false. A frame then goes through
 * acquireTexture(), rendering, and present(), with wait() to limit how far the CPU runs ahead.
 * setVsyncEnabled() merely records a wish, which needsResize() notices and the next resize()
 * carries out. Calls on the queue made here hold its mutex, since other users may share it.
 */
#include "internal.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_vulkan.h>

#include <cmath>

namespace kiln {

// An early return leaves surface null and the object out of the queue's swapChains set. It can
// still be destroyed, and resize() then returns false.
VulkanSwapChain::VulkanSwapChain(VulkanCommandQueue* commandQueue, const RenderSwapChainDesc& desc)
    : renderWindow(desc.renderWindow),
      format(desc.format),
      textureCount(desc.bufferCount),
      enablePresentWait(desc.enablePresentWait),
      maxFrameLatency(desc.maxFrameLatency),
      commandQueue(commandQueue) {
    VulkanDevice* device = commandQueue->device;
    VkInstance instance = device->renderInterface->instance;
    if (!commandQueue->isValid()) return;
    // The window is tested first, so SDL is not called without one. SDL_GetError() would hold no
    // message about that case, hence the separate words.
    if (renderWindow == nullptr || !SDL_Vulkan_CreateSurface(renderWindow, instance, &surface)) {
        fprintf(stderr, "SDL_Vulkan_CreateSurface failed with error %s.\n",
                renderWindow == nullptr ? "no window" : SDL_GetError());
        surface = VK_NULL_HANDLE;
        return;
    }
    VkBool32 supported = VK_FALSE;
    // Presenting is a property of the queue family and surface together, so it can be asked only
    // once the surface exists.
    VkResult result =
        vkGetPhysicalDeviceSurfaceSupportKHR(device->physicalDevice, commandQueue->familyIndex, surface, &supported);
    if (result != VK_SUCCESS || !supported) {
        if (result != VK_SUCCESS) {
            reportFailure("vkGetPhysicalDeviceSurfaceSupportKHR", result);
        } else {
            fprintf(stderr, "Command queue does not support present.\n");
        }
        vkDestroySurfaceKHR(instance, surface, nullptr);
        surface = VK_NULL_HANDLE;
        return;
    }
    VkSurfaceCapabilitiesKHR capabilities{};
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device->physicalDevice, surface, &capabilities);
    pickedAlphaFlag = chooseCompositeAlpha(capabilities.supportedCompositeAlpha);
    if (pickedAlphaFlag == 0) {
        fprintf(stderr, "No known supported alpha compositing mode\n");
        vkDestroySurfaceKHR(instance, surface, nullptr);
        surface = VK_NULL_HANDLE;
        return;
    }
    // Vulkan reports a maxImageCount of 0 when there is no upper limit, so the number is not a
    // plain bound.
    textureCount = clampSwapChainTextureCount(textureCount, capabilities.minImageCount, capabilities.maxImageCount);

    uint32_t formatCount = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(device->physicalDevice, surface, &formatCount, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(formatCount);
    vkGetPhysicalDeviceSurfaceFormatsKHR(device->physicalDevice, surface, &formatCount, formats.data());
    const VkFormat wanted = toVk(format);
    bool formatFound = false;
    for (const VkSurfaceFormatKHR& surfaceFormat : formats) {
        // The first entry with the wanted format wins and brings its colour space along. If none
        // matches, the object stays alive, but resize() refuses to work with VK_FORMAT_UNDEFINED.
        if (surfaceFormat.format == wanted) {
            pickedSurfaceFormat = surfaceFormat;
            formatFound = true;
            break;
        }
    }
    if (!formatFound) fprintf(stderr, "No compatible surface formats were found.\n");

    uint32_t modeCount = 0;
    vkGetPhysicalDeviceSurfacePresentModesKHR(device->physicalDevice, surface, &modeCount, nullptr);
    std::vector<VkPresentModeKHR> modes(modeCount);
    vkGetPhysicalDeviceSurfacePresentModesKHR(device->physicalDevice, surface, &modeCount, modes.data());
    // FIFO is not looked for, because Vulkan guarantees it on any surface that can present.
    for (VkPresentModeKHR mode : modes) {
        if (mode == VK_PRESENT_MODE_IMMEDIATE_KHR) immediatePresentModeSupported = true;
        if (mode == VK_PRESENT_MODE_MAILBOX_KHR) mailboxPresentModeSupported = true;
    }
    commandQueue->swapChains.insert(this);
}

// Views go before the swap chain that owns their images, and the swap chain before its surface, as
// Vulkan demands. The command queue and its device are used here, so they must outlive this
// object.
VulkanSwapChain::~VulkanSwapChain() {
    releaseImageViews();
    releaseSwapChain();
    if (surface != VK_NULL_HANDLE)
        vkDestroySurfaceKHR(commandQueue->device->renderInterface->instance, surface, nullptr);
    commandQueue->swapChains.erase(this);
    textures.clear();  // the images belong to the swap chain, not the textures
}

void VulkanSwapChain::releaseSwapChain() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroySwapchainKHR(commandQueue->device->vk, vk, nullptr);
        vk = VK_NULL_HANDLE;
    }
}

void VulkanSwapChain::releaseImageViews() {
    for (VulkanTexture& texture : textures) texture.releaseImageView();
}

// Sizes are in pixels, not window units: a window of 800x600 units at scale 2 gives 1600x1200.
// Negative values are raised to 0 before the cast, which would turn -1 into 4294967295. Without a
// window both are 0.
void VulkanSwapChain::getWindowSize(uint32_t& windowWidth, uint32_t& windowHeight) const {
    int w = 0, h = 0;
    if (renderWindow != nullptr) SDL_GetWindowSizeInPixels(renderWindow, &w, &h);
    windowWidth = uint32_t(std::max(w, 0));
    windowHeight = uint32_t(std::max(h, 0));
}

bool VulkanSwapChain::resize() {
    if (surface == VK_NULL_HANDLE || pickedSurfaceFormat.format == VK_FORMAT_UNDEFINED) return false;
    uint32_t windowWidth = 0, windowHeight = 0;
    getWindowSize(windowWidth, windowHeight);
    // A minimised window can have no area, and Vulkan does not allow a swap chain with a zero
    // extent. Callers should try again later.
    if (windowWidth == 0 || windowHeight == 0) return false;

    VulkanDevice* device = commandQueue->device;
    VkSurfaceCapabilitiesKHR capabilities{};
    VkResult result = vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device->physicalDevice, surface, &capabilities);
    if (result != VK_SUCCESS) {
        reportFailure("vkGetPhysicalDeviceSurfaceCapabilitiesKHR", result);
        return false;
    }
    const VkExtent2D extent = clampSwapChainExtent(windowWidth, windowHeight, capabilities);

    VkSwapchainCreateInfoKHR info{};

    info.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR;
    info.surface = surface;
    // This is a minimum: the driver may create more images than asked for.
    info.minImageCount = textureCount;
    info.imageFormat = pickedSurfaceFormat.format;
    info.imageColorSpace = pickedSurfaceFormat.colorSpace;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    info.imageUsage =
        VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    // Where the surface allows it the shown image can be copied out: what
    // the window shows can then be read back.
    info.imageUsage |= capabilities.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    info.compositeAlpha = pickedAlphaFlag;
    info.presentMode = requiredPresentMode;
    info.clipped = VK_TRUE;
    // Naming the old swap chain lets the driver reuse its resources. It is retired by this but not
    // destroyed, so releaseSwapChain() is still needed below. On the first call it is null.
    info.oldSwapchain = vk;
    VkSwapchainKHR created = VK_NULL_HANDLE;
    result = vkCreateSwapchainKHR(device->vk, &info, nullptr, &created);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateSwapchainKHR", result);
        return false;
    }

    // The old views and swap chain go only once the new one is complete, so
    // a failed resize leaves every texture with its view.
    uint32_t imageCount = 0;
    vkGetSwapchainImagesKHR(device->vk, created, &imageCount, nullptr);
    // Having more images than asked is fine: with 3 wanted and 4 made, textureCount becomes 4
    // below. Fewer would break what the caller was promised, so the new swap chain is dropped.
    if (imageCount < textureCount) {
        vkDestroySwapchainKHR(device->vk, created, nullptr);
        fprintf(stderr, "Image count differs from the texture count.\n");
        return false;
    }
    std::vector<VkImage> images(imageCount);
    result = vkGetSwapchainImagesKHR(device->vk, created, &imageCount, images.data());
    if (result != VK_SUCCESS) {
        vkDestroySwapchainKHR(device->vk, created, nullptr);
        reportFailure("vkGetSwapchainImagesKHR", result);
        return false;
    }

    // Nothing may still use the old images' views when they are destroyed.
    {
        // Vulkan requires that one thread at a time uses a queue, for waiting too. present() takes
        // the same mutex.
        std::lock_guard lock(*commandQueue->queue->mutex);
        vkQueueWaitIdle(commandQueue->queue->vk);
    }
    releaseImageViews();
    releaseSwapChain();
    vk = created;
    createInfo = info;
    // The old swap chain has just been destroyed, so the stored copy must not keep its handle.
    createInfo.oldSwapchain = VK_NULL_HANDLE;
    // Remembering the mode in use lets needsResize() spot a later change of vsync.
    createdPresentMode = requiredPresentMode;
    width = extent.width;
    height = extent.height;
    textureCount = imageCount;

    // Pointers handed out by getTexture() before this point are no longer valid; callers must
    // fetch them again after a resize.
    textures.clear();
    textures.reserve(imageCount);
    for (uint32_t i = 0; i < imageCount; i++) {
        textures.emplace_back(device, images[i]);
        VulkanTexture& texture = textures.back();
        // desc has to be set first, since fillSubresourceRange() reads mips, layers and flags from
        // it, and createImageView() in turn reads the range and the dimension.
        texture.desc = RenderTextureDesc::Texture2D(width, height, 1, format, RenderTextureFlag::RENDER_TARGET);
        texture.imageFormat = pickedSurfaceFormat.format;
        texture.fillSubresourceRange();
        texture.createImageView(pickedSurfaceFormat.format);
    }
    return true;
}

// Waits without a time limit for an image. The index may arrive before the image is free to draw
// on, so the rendering work must wait for signalSemaphore.
bool VulkanSwapChain::acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) {
    if (vk == VK_NULL_HANDLE) return false;
    auto* semaphore = backend<VulkanCommandSemaphore>(signalSemaphore);
    if (semaphore == nullptr || semaphore->vk == VK_NULL_HANDLE) return false;
    const VkResult result =
        vkAcquireNextImageKHR(commandQueue->device->vk, vk, UINT64_MAX, semaphore->vk, VK_NULL_HANDLE, textureIndex);
    // A suboptimal result still hands over an image and signals the semaphore, so it counts as
    // success. An outdated swap chain gives false.
    return result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR;
}

bool VulkanSwapChain::present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                              uint32_t waitSemaphoreCount) {
    if (vk == VK_NULL_HANDLE || textureIndex >= textures.size()) return false;
    // The list keeps its storage between calls, which saves an allocation per frame, and each
    // thread has its own. It still holds the last call's handles, so it is cleared first.
    thread_local std::vector<VkSemaphore> waitHandles;
    waitHandles.clear();
    for (uint32_t i = 0; i < waitSemaphoreCount; i++) {
        const auto* semaphore = backend<VulkanCommandSemaphore>(waitSemaphores[i]);
        // Null semaphores are skipped, so the count given to Vulkan comes from this list and not
        // from waitSemaphoreCount.
        if (semaphore != nullptr && semaphore->vk != VK_NULL_HANDLE) waitHandles.push_back(semaphore->vk);
    }
    VkPresentInfoKHR presentInfo{};
    presentInfo.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
    presentInfo.waitSemaphoreCount = uint32_t(waitHandles.size());
    presentInfo.pWaitSemaphores = waitHandles.data();
    presentInfo.swapchainCount = 1;
    presentInfo.pSwapchains = &vk;
    presentInfo.pImageIndices = &textureIndex;
    // presentId and id are declared outside the block below because presentInfo points to them
    // until vkQueuePresentKHR() returns.
    VkPresentIdKHR presentId{};
    presentId.sType = VK_STRUCTURE_TYPE_PRESENT_ID_KHR;
    uint64_t id = 0;
    if (enablePresentWait && commandQueue->device->capabilities.presentWait) {
        // Vulkan wants each present id to be larger than the last on the same swap chain; 0 would
        // mean no id. wait() starts from this counter.
        id = ++currentPresentId;
        presentId.swapchainCount = 1;
        presentId.pPresentIds = &id;
        presentInfo.pNext = &presentId;
    }
    VkResult result;
    {
        std::lock_guard lock(*commandQueue->queue->mutex);
        result = vkQueuePresentKHR(commandQueue->queue->vk, &presentInfo);
    }
    return result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR;
}

void VulkanSwapChain::wait() {
    if (vk == VK_NULL_HANDLE || !enablePresentWait || !commandQueue->device->capabilities.presentWait) return;
    uint64_t id = 0;
    // The timeout is in nanoseconds, so this waits at most 0.1 seconds. The result is ignored: a
    // late present delays the caller but does not fail the frame.
    if (presentWaitId(currentPresentId, maxFrameLatency, &id))
        vkWaitForPresentKHR(commandQueue->device->vk, vk, id, 100000000ull);
}

// Also true for a minimised window, where resize() returns false, so a true result does not
// promise that resizing will work.
bool VulkanSwapChain::needsResize() const {
    if (vk == VK_NULL_HANDLE) return true;
    uint32_t windowWidth = 0, windowHeight = 0;
    getWindowSize(windowWidth, windowHeight);
    return windowWidth != width || windowHeight != height || createdPresentMode != requiredPresentMode;
}

void VulkanSwapChain::setVsyncEnabled(bool vsyncEnabled) {
    requiredPresentMode = chooseWantedPresentMode(vsyncEnabled, immediatePresentModeSupported);
}

// Tells the mode the current swap chain was made with, so after setVsyncEnabled() the answer
// changes only with the next successful resize(). Mailbox counts as vsync because it does not tear
// either.
bool VulkanSwapChain::isVsyncEnabled() const {
    return createdPresentMode == VK_PRESENT_MODE_FIFO_KHR || createdPresentMode == VK_PRESENT_MODE_MAILBOX_KHR;
}

// The pointer leads into the textures vector and lasts until the next successful resize(). An
// index out of range gives null.
RenderTexture* VulkanSwapChain::getTexture(uint32_t textureIndex) {
    return textureIndex < textures.size() ? &textures[textureIndex] : nullptr;
}

bool VulkanSwapChain::isEmpty() const { return vk == VK_NULL_HANDLE || width == 0 || height == 0; }

uint32_t VulkanSwapChain::getRefreshRate() const {
    if (vk == VK_NULL_HANDLE || !commandQueue->device->capabilities.displayTiming) return 0;
    VkRefreshCycleDurationGOOGLE duration{};
    const VkResult result = vkGetRefreshCycleDurationGOOGLE(commandQueue->device->vk, vk, &duration);
    if (result != VK_SUCCESS) {
        reportFailure("vkGetRefreshCycleDurationGOOGLE", result);
        return 0;
    }
    // A zero duration would make the division below meaningless, so the rate is reported as 0, as
    // for the other unknown cases.
    if (duration.refreshDuration == 0) return 0;
    // The duration is in nanoseconds: 16666667 gives about 59.9999988, which rounds to 60. A plain
    // cast would cut it to 59.
    return uint32_t(std::llround(1e9 / double(duration.refreshDuration)));
}

}  // namespace kiln
