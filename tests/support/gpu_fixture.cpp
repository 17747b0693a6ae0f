#include "zadove_test/gpu_fixture.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace kiln::test {

std::filesystem::path enableValidation() {
    // One log and one settings file for the whole process: the layer stays
    // loaded (below) and reads its settings once, so a path of one test's
    // own folder would be gone by the next test and the layer would log to
    // standard output, where no check sees it. Each instance truncates the
    // log when it opens it, so a test reads only its own messages.
    static const std::filesystem::path folder = [] {
        std::random_device random;
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("zadove_validation_" + std::to_string(getpid()) + "_" + std::to_string(random()));
        std::filesystem::create_directories(path);
        std::ofstream out(path / "vk_layer_settings.txt");
        // Synchronisation checks too: a missing barrier is a validation
        // error, though the software device would mostly hide it.
        out << "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
            << "khronos_validation.report_flags = error\n"
            << "khronos_validation.enables = VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT\n"
            << "khronos_validation.log_filename = " << (path / "validation.log").string() << "\n";
        return path;
    }();
    // Registered once the path exists, so that it runs before the path's
    // own destructor at exit.
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)removedAtExit;
    // The layer's synchronisation checks keep a few objects to the end of
    // the process. Held loaded, the leak checker can name the layer as their
    // owner (and its suppression match) instead of whatever was mapped
    // there after the loader closed it.
    static void* const pinnedLayer = dlopen("libVkLayer_khronos_validation.so", RTLD_NOW | RTLD_NODELETE);
    (void)pinnedLayer;
    setenv("VK_INSTANCE_LAYERS", "VK_LAYER_KHRONOS_validation", 1);
    setenv("VK_LAYER_SETTINGS_PATH", (folder / "vk_layer_settings.txt").c_str(), 1);
    // Run on the software driver unless the caller chose one.
    if (getenv("VK_ICD_FILENAMES") == nullptr && std::filesystem::exists("/usr/share/vulkan/icd.d/lvp_icd.json"))
        setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.json", 1);
    return folder / "validation.log";
}

std::vector<std::string> takeValidationErrors(const std::filesystem::path& logPath) {
    std::vector<std::string> errors;
    std::ifstream in(logPath);
    std::string line;
    while (std::getline(in, line))
        if (line.find("Validation Error") != std::string::npos) errors.push_back(line);
    in.close();
    // Truncate so that later checks see only new messages.
    if (std::filesystem::exists(logPath)) std::filesystem::resize_file(logPath, 0);
    return errors;
}

void GpuTest::SetUp() {
    std::random_device random;
    directory = std::filesystem::temp_directory_path() /
                ("kiln_test_" + std::to_string(getpid()) + "_" + std::to_string(random()));
    std::filesystem::create_directories(directory);
    validationLog = enableValidation();
    renderInterface = CreateVulkanInterface(nullptr);
    ASSERT_NE(renderInterface, nullptr);
    device = renderInterface->createDevice("");
    ASSERT_NE(device, nullptr);
    queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    fence = device->createCommandFence();
}

void GpuTest::TearDown() {
    fence.reset();
    queue.reset();
    device.reset();
    renderInterface.reset();
    for (const std::string& error : takeValidationErrors(validationLog)) ADD_FAILURE() << error;
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

void GpuTest::submitAndWait(RenderCommandList* list) {
    queue->executeCommandLists(list, fence.get());
    queue->waitForCommandFence(fence.get());
}

void GpuTest::uploadTexture(RenderTexture* texture, uint32_t width, uint32_t height, RenderFormat format,
                            const void* texels, RenderTextureLayout layout) {
    const uint64_t size = uint64_t(width) * height * formatByteSize(format);
    auto upload = device->createBuffer(RenderBufferDesc::UploadBuffer(size));
    std::memcpy(upload->map(), texels, size);
    upload->unmap();
    auto list = queue->createCommandList();
    list->begin();
    list->barriers(RenderBarrierStage::COPY, RenderTextureBarrier{texture, RenderTextureLayout::COPY_DEST});
    list->copyTextureRegion(RenderTextureCopyLocation::Subresource(texture),
                            RenderTextureCopyLocation::PlacedFootprint(upload.get(), format, width, height, 1, width));
    list->barriers(RenderBarrierStage::ALL, RenderTextureBarrier{texture, layout});
    list->end();
    submitAndWait(list.get());
}

std::vector<uint8_t> GpuTest::readTexture(RenderTexture* texture, uint32_t width, uint32_t height,
                                          RenderFormat format) {
    const uint64_t size = uint64_t(width) * height * formatByteSize(format);
    auto readback = device->createBuffer(RenderBufferDesc::ReadbackBuffer(size));
    // A copy that writes nothing must not pass for one that wrote what the
    // buffer's recycled memory happened to hold.
    std::memset(readback->map(), 0xCD, size);
    readback->unmap();
    auto list = queue->createCommandList();
    list->begin();
    list->barriers(RenderBarrierStage::COPY, RenderTextureBarrier{texture, RenderTextureLayout::COPY_SOURCE});
    list->copyTextureRegion(RenderTextureCopyLocation::PlacedFootprint(readback.get(), format, width, height, 1, width),
                            RenderTextureCopyLocation::Subresource(texture));
    list->end();
    submitAndWait(list.get());
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), readback->map(), size);
    readback->unmap();
    return bytes;
}

}  // namespace kiln::test
