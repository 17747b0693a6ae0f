// The swap chain in an SDL window on the virtual display: frames presented,
// resizes, and a failed resize that keeps the previous chain usable.
#include "zadove_test/gpu_fixture.h"
#include "zadove_test/window_video.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <SDL2/SDL_vulkan.h>
#include <X11/Xlib.h>

#include <chrono>
#include <random>
#include <thread>
#include <unistd.h>

namespace kiln::test {
namespace {

class SwapChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        directory = std::filesystem::temp_directory_path() /
                    ("kiln_swap_" + std::to_string(getpid()) + "_" + std::to_string(random()));
        std::filesystem::create_directories(directory);
        validationLog = enableValidation();
        ZADOVE_START_WINDOW_VIDEO();
        window = SDL_CreateWindow("kiln test", 0, 0, 64, 48, SDL_WINDOW_VULKAN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderInterface = CreateVulkanInterface(window);
        ASSERT_NE(renderInterface, nullptr);
        device = renderInterface->createDevice("");
        ASSERT_NE(device, nullptr);
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        list = queue->createCommandList();
        fence = device->createCommandFence();
        RenderSwapChainDesc desc;
        desc.renderWindow = window;
        desc.format = RenderFormat::B8G8R8A8_UNORM;
        desc.bufferCount = 3;
        desc.enablePresentWait = device->getCapabilities().presentWait;
        desc.maxFrameLatency = 2;
        swapChain = queue->createSwapChain(desc);
    }

    void TearDown() override {
        if (device != nullptr) vkDeviceWaitIdle(static_cast<VulkanDevice*>(device.get())->vk);
        semaphores.clear();
        swapChain.reset();
        fence.reset();
        list.reset();
        queue.reset();
        device.reset();
        renderInterface.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
        for (const std::string& error : takeValidationErrors(validationLog)) ADD_FAILURE() << error;
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    RenderCommandSemaphore* newSemaphore() {
        semaphores.push_back(device->createCommandSemaphore());
        return semaphores.back().get();
    }

    // Acquires, clears and presents one frame.
    void presentFrame(RenderColor color) {
        RenderCommandSemaphore* acquired = newSemaphore();
        RenderCommandSemaphore* rendered = newSemaphore();
        uint32_t index = 0;
        ASSERT_TRUE(swapChain->acquireTexture(acquired, &index));
        RenderTexture* texture = swapChain->getTexture(index);
        ASSERT_NE(texture, nullptr);
        const RenderTexture* attachments[] = {texture};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        auto framebuffer = device->createFramebuffer(framebufferDesc);
        ASSERT_TRUE(framebuffer->isValid());
        EXPECT_EQ(framebuffer->getWidth(), swapChain->getWidth());
        list->begin();
        list->barriers(RenderBarrierStage::GRAPHICS, RenderTextureBarrier{texture, RenderTextureLayout::COLOR_WRITE});
        list->setFramebuffer(framebuffer.get());
        list->clearColor(0, color);
        list->barriers(RenderBarrierStage::NONE, RenderTextureBarrier{texture, RenderTextureLayout::PRESENT});
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, &acquired, 1, &rendered, 1, fence.get());
        queue->waitForCommandFence(fence.get());
        EXPECT_TRUE(swapChain->present(index, &rendered, 1));
        swapChain->wait();
    }

    std::filesystem::path directory, validationLog;
    SDL_Window* window = nullptr;
    std::unique_ptr<RenderInterface> renderInterface;
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderCommandFence> fence;
    std::unique_ptr<RenderSwapChain> swapChain;
    std::vector<std::unique_ptr<RenderCommandSemaphore>> semaphores;
};

TEST_F(SwapChainTest, PresentsFramesAndFollowsTheWindowSize) {
    ASSERT_TRUE(swapChain->isValid());
    // Before the first resize there is no chain to acquire from.
    EXPECT_TRUE(swapChain->isEmpty());
    EXPECT_TRUE(swapChain->needsResize());
    uint32_t index = 0;
    EXPECT_FALSE(swapChain->acquireTexture(newSemaphore(), &index));

    ASSERT_TRUE(swapChain->resize());
    EXPECT_FALSE(swapChain->isEmpty());
    EXPECT_FALSE(swapChain->needsResize());
    EXPECT_EQ(swapChain->getWidth(), 64u);
    EXPECT_EQ(swapChain->getHeight(), 48u);
    EXPECT_GE(swapChain->getTextureCount(), 2u);
    EXPECT_TRUE(swapChain->isVsyncEnabled());
    EXPECT_EQ(swapChain->getWindow(), window);
    for (int frame = 0; frame < 3; frame++) presentFrame(RenderColor{float(frame) / 3, 0, 1, 1});

    SDL_SetWindowSize(window, 80, 40);
    SDL_PumpEvents();
    EXPECT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(swapChain->resize());
    EXPECT_EQ(swapChain->getWidth(), 80u);
    EXPECT_EQ(swapChain->getHeight(), 40u);
    presentFrame(RenderColor{0, 1, 0, 1});

    // A vsync change asks for a new chain only when the mode can change.
    auto* vulkanSwapChain = static_cast<VulkanSwapChain*>(swapChain.get());
    swapChain->setVsyncEnabled(false);
    EXPECT_EQ(swapChain->needsResize(), vulkanSwapChain->immediatePresentModeSupported);
    swapChain->setVsyncEnabled(true);
    EXPECT_FALSE(swapChain->needsResize());
}

TEST_F(SwapChainTest, FailedResizeKeepsTheTexturesAndTheirViews) {
    ASSERT_TRUE(swapChain->resize());
    auto* vulkanSwapChain = static_cast<VulkanSwapChain*>(swapChain.get());
    const VkSwapchainKHR before = vulkanSwapChain->vk;
    // A resize whose new chain cannot be made keeps the previous chain, its
    // size and every texture's view.
    auto failedResize = [&] {
        const PFN_vkCreateSwapchainKHR saved = vkCreateSwapchainKHR;
        vkCreateSwapchainKHR = +[](VkDevice, const VkSwapchainCreateInfoKHR*, const VkAllocationCallbacks*,
                                   VkSwapchainKHR*) { return VK_ERROR_OUT_OF_DEVICE_MEMORY; };
        StderrCapture capture;
        const bool resized = swapChain->resize();
        vkCreateSwapchainKHR = saved;
        EXPECT_EQ(capture.take(), "vkCreateSwapchainKHR failed with error code 0xFFFFFFFE.\n");
        EXPECT_FALSE(resized);
        EXPECT_EQ(vulkanSwapChain->vk, before);
        EXPECT_EQ(swapChain->getWidth(), 64u);
        for (const VulkanTexture& texture : vulkanSwapChain->textures)
            EXPECT_NE(texture.imageView, VkImageView(VK_NULL_HANDLE));
    };
    {
        SCOPED_TRACE("the window at the chain's size");
        failedResize();
        // The previous chain still presents. Only here: once the window has
        // another size the driver may call the chain out of date, whenever it
        // notices the change.
        presentFrame(RenderColor{1, 0, 0, 1});
    }
    SDL_SetWindowSize(window, 72, 40);
    SDL_PumpEvents();
    // The X server applies the new size in its own time; with other
    // windows' tests sharing it, the resizes could meet the window half
    // resized. Wait until the surface reports the new size.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        VkSurfaceCapabilitiesKHR capabilities{};
        ASSERT_EQ(vkGetPhysicalDeviceSurfaceCapabilitiesKHR(vulkanSwapChain->commandQueue->device->physicalDevice,
                                                            vulkanSwapChain->surface, &capabilities),
                  VK_SUCCESS);
        if (capabilities.currentExtent.width == 72 && capabilities.currentExtent.height == 40) break;
        ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the window never took its new size";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        SDL_PumpEvents();
    }
    {
        SCOPED_TRACE("the window at a new size");
        failedResize();
    }
    // The next resize succeeds and its chain presents.
    ASSERT_TRUE(swapChain->resize());
    EXPECT_EQ(swapChain->getWidth(), 72u);
    presentFrame(RenderColor{0, 0, 1, 1});
}

// X windows cannot be 0 pixels high, but minimised windows report it on
// some systems; a configure event of that size makes SDL report it too.
bool reportZeroWindowSize(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = info.info.x11.display;
    event.xconfigure.event = info.info.x11.window;
    event.xconfigure.window = info.info.x11.window;
    // SDL ignores a configure that repeats its last one (initially all zero),
    // so keep the width and drop only the height.
    SDL_GetWindowSize(window, &event.xconfigure.width, &event.xconfigure.height);
    event.xconfigure.height = 0;
    XSendEvent(info.info.x11.display, info.info.x11.window, False, StructureNotifyMask, &event);
    XFlush(info.info.x11.display);
    // A busy shared server may take long to deliver it; only a server that
    // never does makes the test skip.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        SDL_PumpEvents();
        int w = -1, h = -1;
        SDL_GetWindowSizeInPixels(window, &w, &h);
        if (w == 0 || h == 0) return true;
        SDL_Delay(1);
    } while (std::chrono::steady_clock::now() < give_up);
    return false;
}

TEST_F(SwapChainTest, ZeroSizedWindowKeepsThePreviousSwapChain) {
    ASSERT_TRUE(swapChain->resize());
    auto* vulkanSwapChain = static_cast<VulkanSwapChain*>(swapChain.get());
    const VkSwapchainKHR before = vulkanSwapChain->vk;
    if (!reportZeroWindowSize(window)) GTEST_SKIP() << "cannot make the window report a zero size";
    EXPECT_FALSE(swapChain->resize());
    EXPECT_EQ(vulkanSwapChain->vk, before);
    EXPECT_EQ(swapChain->getWidth(), 64u);
    EXPECT_TRUE(swapChain->needsResize());
    presentFrame(RenderColor{1, 1, 0, 1});
}

}  // namespace
}  // namespace kiln::test
