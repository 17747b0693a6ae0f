// Device creation, resources, descriptor sets and the handling of objects
// whose creation failed.
#include "zadove_test/gpu_fixture.h"

#include <gmock/gmock.h>

#include <cstring>

namespace kiln::test {
namespace {

using ::testing::HasSubstr;

// Expectations that depend on the driver are loose (not empty, above zero), while those set by the
// backend, such as the shader format, are exact.
TEST_F(GpuTest, DeviceReportsItselfAndItsLimits) {
    EXPECT_EQ(renderInterface->getCapabilities().shaderFormat, RenderShaderFormat::SPIRV);
    // Fatal, because a missing device name would make the later checks on the device pointless.
    ASSERT_FALSE(renderInterface->getDeviceNames().empty());
    const RenderDeviceDescription& description = device->getDescription();
    EXPECT_NE(description.name, "Unknown");
    // Any kind of device the driver names (the software driver here, a GPU
    // on a user's machine).
    EXPECT_NE(description.type, RenderDeviceType::UNKNOWN);
    EXPECT_GT(description.dedicatedVideoMemory, 0u);
    const RenderDeviceCapabilities& capabilities = device->getCapabilities();
    EXPECT_GT(capabilities.maxTextureSize, 0u);
    EXPECT_TRUE(capabilities.resolveLayouts);
    EXPECT_FALSE(capabilities.raytracingStateUpdate);
    // The result is a bit mask in which bit 0 stands for one sample per pixel.
    EXPECT_TRUE(device->getSampleCountsSupported(RenderFormat::R8G8B8A8_UNORM) & 1);
    EXPECT_TRUE(device->getSampleCountsSupported(RenderFormat::D32_FLOAT) & 1);
    EXPECT_TRUE(queue->isValid());
    EXPECT_TRUE(fence->isValid());
}

// A name from getDeviceNames must work unchanged as the argument of createDevice. The new device
// lives beside the fixture's own one, so this also covers two devices on one interface.
TEST_F(GpuTest, PreferredDeviceNameSelectsThatDevice) {
    const std::string name = renderInterface->getDeviceNames().front();
    auto named = renderInterface->createDevice(name);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getDescription().name, name);
}

// Upload and readback buffers must be mappable by the CPU; default buffers are checked for how
// their memory was allocated and for typed views.
TEST_F(GpuTest, BuffersByHeapType) {
    auto upload = device->createBuffer(RenderBufferDesc::UploadBuffer(64));
    ASSERT_TRUE(upload->isValid());
    // The cast to the backend type reaches the allocation details that the public interface does
    // not expose. It holds because the fixture's device is a Vulkan one.
    auto* vulkanUpload = static_cast<VulkanBuffer*>(upload.get());
    auto* data = static_cast<uint8_t*>(upload->map());
    ASSERT_NE(data, nullptr);
    // Writes all 64 bytes, so a mapping shorter than the buffer has a chance to show.
    memset(data, 7, 64);
    upload->unmap();

    auto readback = device->createBuffer(RenderBufferDesc::ReadbackBuffer(64));
    ASSERT_NE(readback->map(), nullptr);
    readback->unmap();

    RenderBufferDesc committed = RenderBufferDesc::DefaultBuffer(256, RenderBufferFlag::STORAGE);
    // Asks for a memory allocation of the buffer's own. The upload buffer above did not ask, and
    // serves as the counterexample below.
    committed.committed = true;
    auto dedicated = device->createBuffer(committed);
    ASSERT_TRUE(dedicated->isValid());
    EXPECT_TRUE(static_cast<VulkanBuffer*>(dedicated.get())->allocationInfo.dedicated);
    EXPECT_FALSE(vulkanUpload->allocationInfo.dedicated);

    // A typed view needs the texel buffer usage that FORMATTED brings. The 256 bytes hold 64
    // elements of R32_UINT.
    auto formatted = device->createBuffer(RenderBufferDesc::DefaultBuffer(
        256, RenderBufferFlag::STORAGE | RenderBufferFlag::FORMATTED | RenderBufferFlag::UNORDERED_ACCESS));
    auto view = formatted->createBufferFormattedView(RenderFormat::R32_UINT);
    EXPECT_TRUE(view->isValid());
}

// A buffer that silently came from the general heaps would be just as valid, so the test compares
// the pool's own allocation count before and after.
TEST_F(GpuTest, PoolBuffersComeFromThePool) {
    RenderPoolDesc poolDesc;
    poolDesc.heapType = RenderHeapType::UPLOAD;
    poolDesc.minBlockCount = 1;
    auto pool = device->createPool(poolDesc);
    ASSERT_TRUE(pool->isValid());
    auto* vulkanPool = static_cast<VulkanPool*>(pool.get());
    // Taken as a baseline directly before the buffer is created, so the comparison does not depend
    // on what the pool holds at the start.
    auto before = gpu_alloc::getPoolStatistics(vulkanDevice()->allocator, vulkanPool->vk);
    auto buffer = pool->createBuffer(RenderBufferDesc::UploadBuffer(4096));
    ASSERT_TRUE(buffer->isValid());
    auto after = gpu_alloc::getPoolStatistics(vulkanDevice()->allocator, vulkanPool->vk);
    EXPECT_EQ(after.allocationCount, before.allocationCount + 1);
    EXPECT_NE(buffer->map(), nullptr);
    buffer->unmap();
    // Created after the second reading of the statistics, so it cannot disturb the count compared
    // above.
    auto texture = pool->createTexture(RenderTextureDesc::Texture2D(4, 4, 1, RenderFormat::R8G8B8A8_UNORM));
    EXPECT_TRUE(texture->isValid());
}

TEST_F(GpuTest, TexturesViewsAndSamplers) {
    auto texture = device->createTexture(RenderTextureDesc::Texture2D(8, 8, 3, RenderFormat::R8G8B8A8_UNORM));
    ASSERT_TRUE(texture->isValid());
    // A texture comes with a view of its own, separate from those made by createTextureView.
    EXPECT_NE(static_cast<VulkanTexture*>(texture.get())->imageView, VkImageView(VK_NULL_HANDLE));
    RenderTextureViewDesc viewDesc = RenderTextureViewDesc::Texture2D(RenderFormat::R8G8B8A8_UNORM);
    // Starts at the second of three mips and forces alpha to one, so the view differs from the
    // texture's own view in both range and swizzle.
    viewDesc.mipSlice = 1;
    viewDesc.swizzleA = RenderSwizzle::ONE;
    auto view = texture->createTextureView(viewDesc);
    EXPECT_TRUE(view->isValid());

    RenderTextureDesc arrayDesc = RenderTextureDesc::Texture2D(4, 4, 1, RenderFormat::R16G16_FLOAT);
    // Vulkan allows a cube view only on an image created as cube-compatible with at least six
    // layers, hence both the count and the flag.
    arrayDesc.arraySize = 6;
    arrayDesc.flags = RenderTextureFlag::CUBE;
    auto cube = device->createTexture(arrayDesc);
    RenderTextureViewDesc cubeView = RenderTextureViewDesc::Texture2D(RenderFormat::R16G16_FLOAT);
    cubeView.dimension = RenderTextureViewDimension::TEXTURE_CUBE;
    EXPECT_TRUE(cube->createTextureView(cubeView)->isValid());

    // Passed by address below, so it has to stay alive until createTexture has returned.
    RenderClearValue clear = RenderClearValue::Depth(1.0f, 0, RenderFormat::D32_FLOAT);
    auto depth = device->createTexture(RenderTextureDesc::DepthTarget(8, 8, RenderFormat::D32_FLOAT, {}, &clear));
    EXPECT_TRUE(depth->isValid());

    RenderSamplerDesc samplerDesc;
    samplerDesc.addressU = RenderTextureAddressMode::CLAMP;
    samplerDesc.shaderVisibility = RenderShaderVisibility::PIXEL;
    auto sampler = device->createSampler(samplerDesc);
    EXPECT_TRUE(sampler->isValid());
}

// Both slices are the first ones outside: the texture has mips 0 and 1 and a single layer 0.
// Refusal means an object that reports itself invalid, not a null pointer.
TEST_F(GpuTest, ViewSlicePastTheTextureIsRefused) {
    auto texture = device->createTexture(RenderTextureDesc::Texture2D(8, 8, 2, RenderFormat::R8G8B8A8_UNORM));
    RenderTextureViewDesc viewDesc = RenderTextureViewDesc::Texture2D(RenderFormat::R8G8B8A8_UNORM);
    viewDesc.mipSlice = 2;
    // Has to start before the first refused view, since it only sees what is written to stderr
    // from here on.
    StderrCapture capture;
    auto view = texture->createTextureView(viewDesc);
    EXPECT_FALSE(view->isValid());
    // Back to a good mip, so that the layer alone is the reason for the second refusal.
    viewDesc.mipSlice = 0;
    viewDesc.arrayIndex = 1;
    EXPECT_FALSE(texture->createTextureView(viewDesc)->isValid());
    EXPECT_THAT(capture.take(), HasSubstr("lies outside the texture"));
}

TEST_F(GpuTest, DescriptorSetsMapFlatIndicesAndRefuseIndicesPastTheEnd) {
    RenderDescriptorSetBuilder builder;
    builder.begin();
    // Each add call returns the flat index of its first descriptor. The buffer takes 0 and the
    // four textures take 1 to 4, which makes a set of five.
    EXPECT_EQ(builder.addConstantBuffer(0), 0u);
    EXPECT_EQ(builder.addTexture(1, 4), 1u);
    builder.end();
    auto set = builder.create(device.get());
    ASSERT_TRUE(set->isValid());
    // Borrowed from the set, which owns the layout, so the pointer is good only while the set
    // lives.
    const auto* layout = static_cast<VulkanDescriptorSet*>(set.get())->setLayout.get();
    // Flat index 3: binding 1, element 2.
    EXPECT_EQ(layout->setBindings[layout->descriptorBindingIndices[3]].binding, 1u);
    // The base of a binding is subtracted to get the element: binding 1 starts at flat index 1, so
    // 3 - 1 = 2.
    EXPECT_EQ(3 - layout->descriptorIndexBases[3], 2u);

    auto texture = device->createTexture(RenderTextureDesc::Texture2D(4, 4, 1, RenderFormat::R8G8B8A8_UNORM));
    // A write that must succeed, done before the capture starts so that the captured text belongs
    // to the bad indices.
    set->setTexture(3, texture.get(), RenderTextureLayout::SHADER_READ);
    StderrCapture capture;
    // Index 5 is the first one past the end; UINT32_MAX below is the value getDescriptorIndex
    // returns for an element that does not exist.
    set->setTexture(5, texture.get(), RenderTextureLayout::SHADER_READ);
    set->setTexture(UINT32_MAX, texture.get(), RenderTextureLayout::SHADER_READ);
    EXPECT_THAT(capture.take(), HasSubstr("Descriptor index 5 is out of range for a set of 5 descriptors."));
}

// Writing by binding number: an element past the binding's own count is
// refused instead of landing on the next binding.
TEST_F(GpuTest, DescriptorSetBaseRefusesElementsPastTheirBinding) {
    struct TwoTextures : RenderDescriptorSetBase {
        // The builder must be finished with end() before create() turns it into a set. Binding 0
        // gets flat indices 0 and 1, binding 1 gets 2.
        explicit TwoTextures(RenderDevice* device) {
            builder.begin();
            builder.addTexture(0, 2);
            builder.addTexture(1);
            builder.end();
            create(device);
        }
    } set(device.get());
    ASSERT_TRUE(set.get()->isValid());
    const RenderDescriptorSetBuilder& builder = set.getBuilder();
    struct Case {
        uint32_t binding, element, index;
    };
    // Plain addition would turn binding 0, element 2 into flat index 2, which belongs to binding
    // 1. The lookup has to give UINT32_MAX there, as it does for the absent binding 2.
    for (const Case& c : {Case{0, 0, 0}, Case{0, 1, 1}, Case{0, 2, UINT32_MAX}, Case{1, 0, 2}, Case{1, 1, UINT32_MAX},
                          Case{2, 0, UINT32_MAX}})
        EXPECT_EQ(builder.getDescriptorIndex(c.binding, c.element), c.index) << c.binding << "/" << c.element;

    auto texture = device->createTexture(RenderTextureDesc::Texture2D(4, 4, 1, RenderFormat::R8G8B8A8_UNORM));
    StderrCapture capture;
    // The last argument is the element. Element 1 exists, so this call must print nothing, which
    // the exact comparison below confirms.
    set.setTexture(0, texture.get(), RenderTextureLayout::SHADER_READ, nullptr, 1);
    set.setTexture(0, texture.get(), RenderTextureLayout::SHADER_READ, nullptr, 2);
    set.setTexture(2, texture.get(), RenderTextureLayout::SHADER_READ);
    // The two refusals are worded differently: one binding exists but is too short, the other does
    // not exist at all.
    EXPECT_EQ(capture.take(),
              "Descriptor set binding 0 has no element 2.\n"
              "Descriptor set has no binding 2.\n");
}

TEST_F(GpuTest, BoundlessRangesAndEmptySets) {
    if (!device->getCapabilities().descriptorIndexing) GTEST_SKIP() << "no descriptor indexing";
    RenderDescriptorSetBuilder builder;
    builder.begin();
    builder.addSampler(0);
    builder.addTexture(1, 1);
    // Ends the set with its last range, the texture, boundless. This is why the test needs
    // descriptor indexing.
    builder.end(true, 0);
    auto set = builder.create(device.get());
    EXPECT_TRUE(set->isValid());
    auto* vulkanSet = static_cast<VulkanDescriptorSet*>(set.get());
    // One sampler plus the one texture declared for the range.
    EXPECT_EQ(vulkanSet->descriptorCount, 2u);

    // A description without any ranges must still give a valid set, so callers need no special
    // case for it.
    RenderDescriptorSetDesc empty;
    auto emptySet = device->createDescriptorSet(empty);
    EXPECT_TRUE(emptySet->isValid());
}

// The layout builder must keep its own copies of the ranges and immutable sampler arrays. With
// borrowed pointers the read after the inner scope would touch freed memory.
TEST_F(GpuTest, PipelineLayoutBuilderCopiesItsSets) {
    RenderSamplerDesc samplerDesc;
    auto sampler = device->createSampler(samplerDesc);
    RenderPipelineLayoutBuilder layoutBuilder;
    {
        RenderDescriptorSetBuilder setBuilder;
        setBuilder.begin();
        setBuilder.addImmutableSampler(0, sampler.get());
        setBuilder.addReadWriteStructuredBuffer(1);
        setBuilder.end();
        layoutBuilder.begin();
        layoutBuilder.addPushConstant(0, 0, 16, RenderShaderStageFlag::COMPUTE);
        layoutBuilder.addDescriptorSet(setBuilder);
        layoutBuilder.end();
    }  // the set builder and its arrays are gone
    // Only the arrays are copied; the sampler is still the caller's object, so the pointer must be
    // the same one and the sampler must outlive the layout's creation.
    EXPECT_EQ(layoutBuilder.getDesc().descriptorSetDescs[0].descriptorRanges[0].immutableSampler[0], sampler.get());
    auto layout = layoutBuilder.create(device.get());
    EXPECT_TRUE(layout->isValid());
    EXPECT_EQ(static_cast<VulkanPipelineLayout*>(layout.get())->pushConstantRanges[0].stageFlags,
              VkShaderStageFlags(VK_SHADER_STAGE_COMPUTE_BIT));
}

// Replaces a volk entry point with one that fails, for one scope.
template <typename Pfn>
class FailingEntryPoint {
public:
    // The old pointer is saved by the initialiser list before the body overwrites it. Both uses of
    // entry in the body and the list refer to the caller's variable, since the parameter is a
    // reference.
    FailingEntryPoint(Pfn& entry, Pfn failing) : entry(entry), saved(entry) { entry = failing; }
    ~FailingEntryPoint() { entry = saved; }

private:
    // A reference to the global function pointer itself, so the destructor restores the variable
    // that every caller reads. The swap is visible to the whole process while the object lives.
    Pfn& entry;
    Pfn saved;
};

// Failed creation returns an object with a null handle instead of a null pointer. The test first
// collects one failed object of each kind, then passes them to the calls that normally take valid
// ones.
TEST_F(GpuTest, FailedObjectsHaveNullHandlesThatEveryOperationTolerates) {
    StderrCapture capture;
    // A width of 0 here, a size of 0 and missing shader code below make these fail through their
    // arguments alone, without replacing any entry point.
    auto badTexture = device->createTexture(RenderTextureDesc::Texture2D(0, 4, 1, RenderFormat::R8G8B8A8_UNORM));
    auto badBuffer = device->createBuffer(RenderBufferDesc::UploadBuffer(0));
    auto badShader = device->createShader(nullptr, 0, "main", RenderShaderFormat::SPIRV);
    // Declared outside the next scope, so the failed objects outlive the replaced entry points and
    // are used and destroyed with the real ones back in place.
    std::unique_ptr<RenderCommandFence> badFence;
    std::unique_ptr<RenderCommandSemaphore> badSemaphore;
    std::unique_ptr<RenderCommandList> badList;
    {
        // The unary plus turns the lambda into a plain function pointer, without which the
        // template argument could not be deduced from both parameters.
        FailingEntryPoint fenceFailure(
            vkCreateFence, +[](VkDevice, const VkFenceCreateInfo*, const VkAllocationCallbacks*, VkFence*) {
                return VK_ERROR_OUT_OF_HOST_MEMORY;
            });
        FailingEntryPoint semaphoreFailure(
            vkCreateSemaphore, +[](VkDevice, const VkSemaphoreCreateInfo*, const VkAllocationCallbacks*, VkSemaphore*) {
                return VK_ERROR_OUT_OF_DEVICE_MEMORY;
            });
        FailingEntryPoint poolFailure(
            vkCreateCommandPool, +[](VkDevice, const VkCommandPoolCreateInfo*, const VkAllocationCallbacks*,
                                     VkCommandPool*) { return VK_ERROR_OUT_OF_HOST_MEMORY; });
        badFence = device->createCommandFence();
        badSemaphore = device->createCommandSemaphore();
        // A command list creates its own command pool, so failing the pool is enough to make the
        // list fail.
        badList = queue->createCommandList();
    }
    const std::string messages = capture.take();
    // Starts a second capture for the messages of the calls below, so they do not mix with the
    // creation messages already taken.
    StderrCapture later;
    EXPECT_THAT(messages, HasSubstr("gpu_alloc::createImage failed with error code 0x"));
    EXPECT_THAT(messages, HasSubstr("gpu_alloc::createBuffer failed with error code 0x"));
    // The code is the VkResult printed as unsigned 32-bit hex: out of host memory is -1, hence
    // 0xFFFFFFFF, and out of device memory is -2, hence 0xFFFFFFFE.
    EXPECT_THAT(messages, HasSubstr("vkCreateFence failed with error code 0xFFFFFFFF.\n"));
    EXPECT_THAT(messages, HasSubstr("vkCreateSemaphore failed with error code 0xFFFFFFFE.\n"));
    EXPECT_THAT(messages, HasSubstr("vkCreateCommandPool failed with error code 0xFFFFFFFF.\n"));
    for (bool valid : {badTexture->isValid(), badBuffer->isValid(), badShader->isValid(), badFence->isValid(),
                       badSemaphore->isValid(), badList->isValid()})
        EXPECT_FALSE(valid);

    // Every use of them is a no-op instead of a crash or an invalid call.
    EXPECT_FALSE(
        badTexture->createTextureView(RenderTextureViewDesc::Texture2D(RenderFormat::R8G8B8A8_UNORM))->isValid());
    EXPECT_EQ(badBuffer->map(), nullptr);
    badBuffer->unmap();
    EXPECT_FALSE(badBuffer->createBufferFormattedView(RenderFormat::R32_UINT)->isValid());
    // Zero is the null device address, which no valid buffer has.
    EXPECT_EQ(badBuffer->getDeviceAddress(), 0u);

    RenderDescriptorSetBuilder builder;
    builder.begin();
    builder.addTexture(0);
    builder.addStructuredBuffer(1);
    builder.end();
    auto set = builder.create(device.get());
    set->setTexture(0, badTexture.get(), RenderTextureLayout::SHADER_READ);
    set->setBuffer(1, badBuffer.get());

    RenderComputePipelineDesc computeDesc;
    computeDesc.computeShader = badShader.get();
    // Failure passes on: a pipeline built from a failed shader, and a framebuffer built from a
    // failed texture below, are invalid objects themselves.
    EXPECT_FALSE(device->createComputePipeline(computeDesc)->isValid());
    const RenderTexture* attachments[] = {badTexture.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    auto framebuffer = device->createFramebuffer(framebufferDesc);
    EXPECT_FALSE(framebuffer->isValid());

    badList->begin();
    badList->barriers(RenderBarrierStage::COPY, RenderTextureBarrier{badTexture.get(), RenderTextureLayout::COPY_DEST});
    badList->end();
    // Neither the list nor the fence has a handle. The wait that follows must return at once,
    // because nothing will ever signal that fence.
    queue->executeCommandLists(badList.get(), badFence.get());
    queue->waitForCommandFence(badFence.get());

    // A valid list records around the failed objects.
    auto list = queue->createCommandList();
    list->begin();
    list->barriers(RenderBarrierStage::COPY, RenderTextureBarrier{badTexture.get(), RenderTextureLayout::COPY_DEST});
    // The framebuffer is invalid, so the clear and the draw after it are recorded with no render
    // target and must leave the list in a state that can still be submitted.
    list->setFramebuffer(framebuffer.get());
    list->clearColor(0, RenderColor{});
    list->drawInstanced(3, 1, 0, 0);
    list->copyBuffer(badBuffer.get(), badBuffer.get());
    list->discardTexture(badTexture.get());
    list->end();
    // The same failed semaphore is passed both to wait on and to signal.
    RenderCommandSemaphore* semaphores[] = {badSemaphore.get()};
    const RenderCommandList* lists[] = {list.get()};
    // The submission itself must still go through and signal the good fence, otherwise the next
    // wait would not return.
    queue->executeCommandLists(lists, 1, semaphores, 1, semaphores, 1, fence.get());
    queue->waitForCommandFence(fence.get());
    // The text is dropped on purpose: these calls may print, and this test only asks that they do
    // no harm.
    later.take();
}

TEST_F(GpuTest, MappingABufferWithoutMemoryIsReported) {
    // Holds the creation error apart, so the second capture contains only what map and unmap
    // print.
    StderrCapture creation;
    auto badBuffer = device->createBuffer(RenderBufferDesc::UploadBuffer(0));
    creation.take();
    StderrCapture capture;
    EXPECT_EQ(badBuffer->map(), nullptr);
    badBuffer->unmap();
    // One line for the two calls: map reports the missing memory, unmap on the same buffer stays
    // silent.
    EXPECT_EQ(capture.take(), "Failed to map a buffer that has no memory.\n");
}

// Vulkan requires a fence to be unsignalled when it is submitted, so a second round only works if
// the fence is reset between a wait and the next submission. The list is recorded again each time
// as well.
TEST_F(GpuTest, FenceCanBeReusedAtOnce) {
    auto list = queue->createCommandList();
    for (int i = 0; i < 3; i++) {
        list->begin();
        list->end();
        submitAndWait(list.get());
    }
    // Vulkan does not allow a pool of zero queries, so an empty pool must be handled by the
    // backend, and reading its results must do nothing.
    auto pool = device->createQueryPool(0);
    EXPECT_EQ(pool->getCount(), 0u);
    pool->queryResults();
}

}  // namespace
}  // namespace kiln::test

namespace kiln::test {
namespace {

TEST_F(GpuTest, ValidationErrorsAreCaught) {
    // The harness itself: an invalid call shows up in the log.
    VkBufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    // Vulkan forbids a size of 0. The call goes straight to vkCreateBuffer, so that no check in
    // the backend can stop it before the validation layer sees it.
    info.size = 0;
    info.usage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    VkBuffer buffer = VK_NULL_HANDLE;
    vkCreateBuffer(vulkanDevice()->vk, &info, nullptr, &buffer);
    // A driver may create the buffer in spite of the error, and leaving it behind would leak it
    // past the device.
    if (buffer != VK_NULL_HANDLE) vkDestroyBuffer(vulkanDevice()->vk, buffer, nullptr);
    EXPECT_FALSE(takeValidationErrors(validationLog).empty());
}

// Code outside the backend can use the raw Vulkan handles and two static helpers. What the helpers
// return belongs to the caller, so the test destroys both objects itself.
TEST_F(GpuTest, NativeObjectsForTheGuiHost) {
    VulkanDevice* vulkan = vulkanDevice();
    auto* vulkanQueue = static_cast<VulkanCommandQueue*>(queue.get());
    EXPECT_NE(vulkan->renderInterface->instance, VkInstance(VK_NULL_HANDLE));
    EXPECT_NE(vulkan->physicalDevice, VkPhysicalDevice(VK_NULL_HANDLE));
    EXPECT_NE(vulkanQueue->queue->vk, VkQueue(VK_NULL_HANDLE));
    // Entry 0 of the family table is the one the fixture's queue was created from.
    EXPECT_EQ(vulkanQueue->familyIndex, vulkan->queueFamilyIndices[0]);

    const VkFormat format = VK_FORMAT_B8G8R8A8_UNORM;
    // One colour attachment; the undefined format in the depth position stands for no depth
    // attachment.
    VkRenderPass renderPass =
        VulkanGraphicsPipeline::createRenderPass(vulkan, &format, 1, VK_FORMAT_UNDEFINED, VK_SAMPLE_COUNT_1_BIT);
    EXPECT_NE(renderPass, VkRenderPass(VK_NULL_HANDLE));
    vkDestroyRenderPass(vulkan->vk, renderPass, nullptr);
    VkDescriptorPool pool =
        VulkanDescriptorSet::createDescriptorPool(vulkan, {{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1}}, false);
    EXPECT_NE(pool, VkDescriptorPool(VK_NULL_HANDLE));
    vkDestroyDescriptorPool(vulkan->vk, pool, nullptr);
}

// A plain TEST without the fixture, because it needs an interface created while the loader has no
// driver to find.
TEST(VulkanInterface, MissingInstanceExtensionsAreReportedOneLineEach) {
    // Without any driver the loader offers no surface extension.
    const char* previous = getenv("VK_ICD_FILENAMES");
    // Copied into a string, since the pointer from getenv may no longer be good once setenv has
    // changed the variable.
    const std::string saved = previous != nullptr ? previous : "";
    // The loader reads this variable when the instance is set up, so it has to be changed before
    // CreateVulkanInterface.
    setenv("VK_ICD_FILENAMES", "/nonexistent/icd.json", 1);
    StderrCapture capture;
    auto renderInterface = CreateVulkanInterface(nullptr);
    const std::string messages = capture.take();
    // Restored before any expectation, so later tests find their driver again. A variable that was
    // not set is removed, because an empty value is not the same as none.
    if (previous != nullptr) {
        setenv("VK_ICD_FILENAMES", saved.c_str(), 1);
    } else {
        unsetenv("VK_ICD_FILENAMES");
    }
    EXPECT_EQ(renderInterface, nullptr);
    // Compared in full: one line for the missing extension, then the summary, and a null interface
    // as the result.
    EXPECT_EQ(messages,
              "Missing required extension: VK_KHR_surface.\n"
              "Unable to create instance. Required extensions are missing.\n");
}

}  // namespace
}  // namespace kiln::test

#include <atomic>
#include <thread>

namespace kiln::test {
namespace {

TEST_F(GpuTest, VirtualQueuesShareVulkanQueuesSafelyAcrossThreads) {
    // More virtual queues than the family has Vulkan queues, each submitting
    // from its own thread; the shared queue's lock keeps Vulkan's external
    // synchronisation rule (the validation layer checks it).
    constexpr int kThreads = 3;
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<RenderCommandQueue>> queues;
    // All queues are created on this thread before any worker starts, so the workers only use
    // them.
    for (int i = 0; i < kThreads; i++) queues.push_back(device->createCommandQueue(RenderCommandListType::DIRECT));
    const size_t vulkanQueues = vulkanDevice()->queueFamilies[vulkanDevice()->queueFamilyIndices[0]].queues.size();
    if (vulkanQueues < kThreads) {
        EXPECT_EQ(static_cast<VulkanCommandQueue*>(queues[0].get())->queue,
                  static_cast<VulkanCommandQueue*>(queue.get())->queue);
    }
    constexpr int kRounds = 10;
    std::atomic<int> finished{0};
    for (int i = 0; i < kThreads; i++) {
        // The loop variable is captured by value because it changes while the threads run. The
        // rest is captured by reference and stays alive, since the threads are joined in this
        // function.
        threads.emplace_back([&, i] {
            // Each thread has its own list and fence, which leaves the Vulkan queue underneath as
            // the object they may share.
            auto list = queues[i]->createCommandList();
            auto threadFence = device->createCommandFence();
            for (int round = 0; round < kRounds; round++) {
                list->begin();
                list->end();
                queues[i]->executeCommandLists(list.get(), threadFence.get());
                // The list is recorded again in the next round, and Vulkan does not allow that
                // while the GPU may still be executing it.
                queues[i]->waitForCommandFence(threadFence.get());
                finished.fetch_add(1);
            }
        });
    }
    // All threads must be joined before the vector goes away, as destroying a running std::thread
    // ends the program. It also makes the count below final.
    for (std::thread& thread : threads) thread.join();
    // Every submission came back, and the queue the fixture shares with them
    // still works afterwards.
    EXPECT_EQ(finished.load(), kThreads * kRounds);
    auto list = queue->createCommandList();
    auto afterFence = device->createCommandFence();
    list->begin();
    list->end();
    queue->executeCommandLists(list.get(), afterFence.get());
    queue->waitForCommandFence(afterFence.get());
}

// Covers the CPU side of an acceleration structure build: primitive counts, geometry records and
// sizes. Nothing is built on the GPU.
TEST_F(GpuTest, BottomLevelBuildInfoCountsPrimitivesPerMesh) {
    auto vertices = device->createBuffer(RenderBufferDesc::UploadBuffer(
        256, RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT | RenderBufferFlag::STORAGE));
    auto indices = device->createBuffer(
        RenderBufferDesc::UploadBuffer(64, RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT | RenderBufferFlag::STORAGE));
    RenderBottomLevelASMesh meshes[2];
    meshes[0].vertexBuffer = vertices.get();
    meshes[0].vertexFormat = RenderFormat::R32G32B32_FLOAT;
    // Without an index buffer, triangles come from the vertices: 9 / 3 = 3. They take 9 * 12 = 108
    // of the buffer's 256 bytes.
    meshes[0].vertexCount = 9;
    meshes[0].vertexStride = 12;
    // Copies the vertex setup, so the second mesh differs only in its indices and its opaque flag.
    meshes[1] = meshes[0];
    meshes[1].indexBuffer = indices.get();
    meshes[1].indexFormat = RenderFormat::R16_UINT;
    // With an index buffer the index count decides, not the vertex count: 6 / 3 = 2 triangles,
    // which makes 5 with the first mesh.
    meshes[1].indexCount = 6;
    meshes[1].isOpaque = true;
    RenderBottomLevelASBuildInfo info;
    device->setBottomLevelASBuildInfo(info, meshes, 2, true, false);
    EXPECT_EQ(info.meshCount, 2u);
    EXPECT_EQ(info.primitiveCount, 5u);
    EXPECT_EQ(info.primitiveCounts, (std::vector<uint32_t>{3, 2}));
    // The byte vector holds an array of Vulkan geometry structs, one per mesh. The size check is
    // fatal because the cast below reads two of them.
    ASSERT_EQ(info.buildData.size(), 2 * sizeof(VkAccelerationStructureGeometryKHR));
    const auto* geometries = reinterpret_cast<const VkAccelerationStructureGeometryKHR*>(info.buildData.data());
    // A mesh without an index buffer must say so by its index type, or Vulkan would try to read
    // indices for it.
    EXPECT_EQ(geometries[0].geometry.triangles.indexType, VK_INDEX_TYPE_NONE_KHR);
    EXPECT_EQ(geometries[1].geometry.triangles.indexType, VK_INDEX_TYPE_UINT16);
    EXPECT_EQ(geometries[1].flags & VK_GEOMETRY_OPAQUE_BIT_KHR, VkGeometryFlagsKHR(VK_GEOMETRY_OPAQUE_BIT_KHR));
    // Vulkan wants acceleration structures placed at multiples of 256 bytes, so rounded sizes can
    // be packed one after another. Zero also passes, which matters on devices without raytracing.
    EXPECT_EQ(info.scratchSize % 256, 0u);
    EXPECT_EQ(info.accelerationStructureSize % 256, 0u);
    // Only a device with raytracing can report a real size, so a size above zero is asked for only
    // there.
    if (device->getCapabilities().raytracing) {
        EXPECT_GT(info.accelerationStructureSize, 0u);
    }
}

}  // namespace
}  // namespace kiln::test
