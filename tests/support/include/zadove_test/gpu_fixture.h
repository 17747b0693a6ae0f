#pragma once
// A Vulkan device on the software driver with the Khronos validation layer
// logging into a file of the test's own; any validation error it logged
// fails the test.

#include <gtest/gtest.h>

#include <kiln/kiln_vulkan.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kiln::test {

// Turns the validation layer on for instances created after the call; the
// path of the log it writes.
std::filesystem::path enableValidation();

// The validation errors logged so far (one entry per message), and forgets them.
std::vector<std::string> takeValidationErrors(const std::filesystem::path& logPath);

class GpuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the recorded list on the direct queue and waits for it.
    void submitAndWait(RenderCommandList* list);

    // Fills a single-sample 2D texture with tightly packed texels and leaves
    // it in `layout`.
    void uploadTexture(RenderTexture* texture, uint32_t width, uint32_t height, RenderFormat format, const void* texels,
                       RenderTextureLayout layout = RenderTextureLayout::SHADER_READ);
    // The texels of a single-sample 2D texture, tightly packed; the texture
    // is left in the copy-source layout.
    std::vector<uint8_t> readTexture(RenderTexture* texture, uint32_t width, uint32_t height, RenderFormat format);

    VulkanDevice* vulkanDevice() const { return static_cast<VulkanDevice*>(device.get()); }

    std::filesystem::path directory;
    std::filesystem::path validationLog;
    std::unique_ptr<RenderInterface> renderInterface;
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandFence> fence;
};

// Captures what a block writes to standard error.
class StderrCapture {
public:
    StderrCapture() { ::testing::internal::CaptureStderr(); }
    std::string take() { return ::testing::internal::GetCapturedStderr(); }
};

}  // namespace kiln::test
