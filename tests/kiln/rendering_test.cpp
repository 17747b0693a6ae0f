// GPU work end to end on the software driver: a compute dispatch and a
// triangle, read back and compared, and the render-pass bookkeeping of the
// command list.
#include "zadove_test/gpu_fixture.h"

#include <cstring>

#include "scale_comp.h"
#include "triangle_frag.h"
#include "triangle_vert.h"

namespace kiln::test {
namespace {

// Gives each test a command list from the fixture's queue. Tests record into it between begin()
// and end(), submit it and wait, and may then begin it again for another recording.
class RenderingTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before the queue is used.
        if (HasFatalFailure()) return;
        list = queue->createCommandList();
    }
    void TearDown() override {
        // The list came from the base's queue, so it is released before the base tears down. Left
        // to the member's destructor, it would outlive that teardown.
        list.reset();
        GpuTest::TearDown();
    }

    std::unique_ptr<RenderCommandList> list;
};

// Checks a whole-texture round trip first, so that a mismatch after the boxed copy points at the
// region or footprint arithmetic and not at the upload.
TEST_F(RenderingTest, TextureRegionsCopyIntoAndOutOfBuffers) {
    std::vector<uint32_t> texels(8 * 4);
    // Every texel gets its own value, 0x01020300 to 0x0102031F, so a copy from a wrong row or
    // column shows up as a wrong number.
    for (uint32_t i = 0; i < texels.size(); i++) texels[i] = 0x01020300u + i;
    auto texture = device->createTexture(RenderTextureDesc::Texture2D(8, 4, 1, RenderFormat::R8G8B8A8_UNORM));
    uploadTexture(texture.get(), 8, 4, RenderFormat::R8G8B8A8_UNORM, texels.data());
    std::vector<uint8_t> whole = readTexture(texture.get(), 8, 4, RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(std::memcmp(whole.data(), texels.data(), whole.size()), 0);

    // A box of the texture into a footprint at an offset.
    auto readback = device->createBuffer(RenderBufferDesc::ReadbackBuffer(64));
    // Zeroed first, so that the word just before the footprint can show whether the copy wrote too
    // early.
    std::memset(readback->map(), 0, 64);
    readback->unmap();
    // The box holds its near corner, then its far corner, which is exclusive: columns 2 to 4 of
    // rows 1 and 2, a region of 3 by 2 texels.
    const RenderBox box{2, 1, 0, 5, 3, 1};
    list->begin();
    // The footprint is 3 by 2 by 1 texels with rows 3 texels long, starting at byte 16. Row 0
    // therefore fills words 4 to 6 and row 1 words 7 to 9, with no padding between them.
    list->copyTextureRegion(
        RenderTextureCopyLocation::PlacedFootprint(readback.get(), RenderFormat::R8G8B8A8_UNORM, 3, 2, 1, 3, 16),
        RenderTextureCopyLocation::Subresource(texture.get()), 0, 0, 0, &box);
    list->end();
    submitAndWait(list.get());
    const auto* words = static_cast<const uint32_t*>(readback->map());
    // Word 3 lies just before byte 16 and must keep its zero; the checks after it take the first
    // and last texel of each copied row.
    EXPECT_EQ(words[3], 0u);
    EXPECT_EQ(words[4], texels[1 * 8 + 2]);
    EXPECT_EQ(words[6], texels[1 * 8 + 4]);
    EXPECT_EQ(words[7], texels[2 * 8 + 2]);
    EXPECT_EQ(words[9], texels[2 * 8 + 4]);
    readback->unmap();
}

// Runs one compute shader whose result depends on the constant buffer, the storage buffers, the
// push constant and the specialization constant together, so a fault in any one binding changes
// the numbers read back. It also leaves a render pass open to see the dispatch end it.
TEST_F(RenderingTest, ComputeDispatchWritesThroughFlatDescriptorIndices) {
    constexpr uint32_t kCount = 16;
    auto params = device->createBuffer(RenderBufferDesc::UploadBuffer(16, RenderBufferFlag::CONSTANT));
    auto input = device->createBuffer(RenderBufferDesc::UploadBuffer(kCount * 4, RenderBufferFlag::STORAGE));
    auto output = device->createBuffer(
        RenderBufferDesc::DefaultBuffer(kCount * 4, RenderBufferFlag::STORAGE | RenderBufferFlag::UNORDERED_ACCESS));
    auto readback = device->createBuffer(RenderBufferDesc::ReadbackBuffer(kCount * 4));
    *static_cast<uint32_t*>(params->map()) = 3;
    params->unmap();
    auto* in = static_cast<uint32_t*>(input->map());
    for (uint32_t i = 0; i < kCount; i++) in[i] = i;
    input->unmap();

    RenderDescriptorSetBuilder setBuilder;
    setBuilder.begin();
    setBuilder.addConstantBuffer(0);
    // Binding 1 is an array of four buffers. Flat indices count through array elements, so index 0
    // is the constant buffer and indices 1 to 4 are elements 0 to 3.
    setBuilder.addReadWriteStructuredBuffer(1, 4);
    setBuilder.end();
    auto set = setBuilder.create(device.get());
    set->setBuffer(0, params.get());
    // All four elements are filled, and only element 2, flat index 3, is the output. An index that
    // is off by one would put the output buffer in another element and the expected values would
    // not arrive.
    for (uint32_t element = 0; element < 4; element++)
        set->setBuffer(1 + element, element == 2 ? output.get() : input.get());

    RenderPipelineLayoutBuilder layoutBuilder;
    layoutBuilder.begin();
    layoutBuilder.addPushConstant(0, 0, 4, RenderShaderStageFlag::COMPUTE);
    layoutBuilder.addDescriptorSet(setBuilder);
    layoutBuilder.end();
    auto layout = layoutBuilder.create(device.get());
    auto shader = device->createShader(k_scale_comp, sizeof(k_scale_comp), "main", RenderShaderFormat::SPIRV);
    // Sets specialization constant 0 to 1000, which is the 1000 added to each expected result. The
    // description holds only a pointer to it, so it must live until the pipeline is created.
    const RenderSpecConstant extra{0, 1000};
    RenderComputePipelineDesc pipelineDesc;
    pipelineDesc.pipelineLayout = layout.get();
    pipelineDesc.computeShader = shader.get();
    pipelineDesc.specConstants = &extra;
    pipelineDesc.specConstantsCount = 1;
    pipelineDesc.threadGroupSizeX = 4;
    auto pipeline = device->createComputePipeline(pipelineDesc);
    ASSERT_TRUE(pipeline->isValid());

    // A render pass left open before the dispatch is ended by it.
    auto target = device->createTexture(RenderTextureDesc::ColorTarget(4, 4, RenderFormat::R8G8B8A8_UNORM));
    const RenderTexture* attachments[] = {target.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    auto framebuffer = device->createFramebuffer(framebufferDesc);
    // Whether a pass is open is not visible through the interface, so the test looks at the Vulkan
    // list behind it.
    auto* vulkanList = static_cast<VulkanCommandList*>(list.get());

    const uint32_t offset = 5;
    list->begin();
    list->barriers(RenderBarrierStage::COMPUTE, RenderBufferBarrier{output.get(), RenderBufferAccess::WRITE});
    list->barriers(RenderBarrierStage::GRAPHICS, RenderTextureBarrier{target.get(), RenderTextureLayout::COLOR_WRITE});
    list->setFramebuffer(framebuffer.get());
    // The clear is what opens the pass; setting the framebuffer alone does not. Without it the
    // dispatch would have no pass to end.
    list->clearColor(0, RenderColor{});
    EXPECT_TRUE(vulkanList->isRenderPassActive());
    list->setPipeline(pipeline.get());
    list->setComputePipelineLayout(layout.get());
    list->setComputeDescriptorSet(set.get(), 0);
    list->setComputePushConstants(0, &offset);  // size 0: the whole range
    // Four groups of four invocations cover the 16 elements.
    list->dispatch(kCount / 4, 1, 1);
    EXPECT_FALSE(vulkanList->isRenderPassActive());
    // The copy must wait for the shader's writes and see them; without this barrier it could read
    // the output too early.
    list->barriers(RenderBarrierStage::COPY, RenderBufferBarrier{output.get(), RenderBufferAccess::READ});
    list->copyBuffer(readback.get(), output.get());
    list->end();
    submitAndWait(list.get());

    const auto* out = static_cast<const uint32_t*>(readback->map());
    // Input i holds i, so the result is i times the 3 in params, plus the pushed 5, plus 1000:
    // element 2 gives 6 + 5 + 1000 = 1011.
    for (uint32_t i = 0; i < kCount; i++) EXPECT_EQ(out[i], i * 3 + offset + 1000) << i;
    readback->unmap();
}

// Members are destroyed in reverse order, so the framebuffer goes before the texture it refers to.
// Keep the texture declared first.
struct Target {
    std::unique_ptr<RenderTexture> texture;
    std::unique_ptr<RenderFramebuffer> framebuffer;
};

// Adds what the drawing tests share: small colour targets, a layout and pipeline for the triangle
// shaders, and a pixel readback. The shaders live in the fixture because the pipeline description
// refers to them by plain pointer.
class DrawTest : public RenderingTest {
protected:
    static constexpr uint32_t kSize = 8;

    Target makeTarget() {
        Target target;
        const RenderClearValue clear = RenderClearValue::Color({0, 0, 0, 1}, RenderFormat::R8G8B8A8_UNORM);
        target.texture = device->createTexture(
            RenderTextureDesc::ColorTarget(kSize, kSize, RenderFormat::R8G8B8A8_UNORM, {}, &clear));
        // The description points at this local array, so the framebuffer has to be created before
        // the function returns.
        const RenderTexture* attachments[] = {target.texture.get()};
        RenderFramebufferDesc desc;
        desc.colorAttachments = attachments;
        desc.colorAttachmentsCount = 1;
        target.framebuffer = device->createFramebuffer(desc);
        return target;
    }

    std::unique_ptr<RenderPipelineLayout> makeLayout() {
        RenderPipelineLayoutBuilder builder;
        builder.begin();
        // Sixteen bytes for the pixel stage: the four floats of the colour that the tests push.
        builder.addPushConstant(0, 0, 16, RenderShaderStageFlag::PIXEL);
        builder.end();
        return builder.create(device.get());
    }

    std::unique_ptr<RenderPipeline> makePipeline(const RenderPipelineLayout* layout) {
        // A second call replaces both shaders, releasing those made for the earlier pipeline.
        vertex = device->createShader(k_triangle_vert, sizeof(k_triangle_vert), "main", RenderShaderFormat::SPIRV);
        pixel = device->createShader(k_triangle_frag, sizeof(k_triangle_frag), "main", RenderShaderFormat::SPIRV);
        RenderGraphicsPipelineDesc desc;
        desc.pipelineLayout = layout;
        desc.vertexShader = vertex.get();
        desc.pixelShader = pixel.get();
        desc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
        // With copy blending the pushed colour replaces the clear colour unmixed, which the exact
        // pixel comparison depends on.
        desc.renderTargetBlend[0] = RenderBlendDesc::Copy();
        desc.renderTargetCount = 1;
        return device->createGraphicsPipeline(desc);
    }

    // Copies the target into host memory through the native command buffer:
    // the interface has no image-to-buffer copy.
    std::vector<uint32_t> readPixels(RenderTexture* texture) {
        auto readback = device->createBuffer(RenderBufferDesc::ReadbackBuffer(kSize * kSize * 4));
        // Records into the fixture's list again, so the caller must already have ended its own
        // recording and waited for it.
        list->begin();
        // The native copy below names the transfer-source layout itself, so the texture has to be
        // moved into that layout first.
        list->barriers(RenderBarrierStage::COPY, RenderTextureBarrier{texture, RenderTextureLayout::COPY_SOURCE});
        VkBufferImageCopy region{};
        // The zeroed row length and image height mean tightly packed rows, so pixel (x, y) lands
        // at word y * kSize + x.
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {kSize, kSize, 1};
        vkCmdCopyImageToBuffer(static_cast<VulkanCommandList*>(list.get())->vk,
                               static_cast<VulkanTexture*>(texture)->vk, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                               static_cast<VulkanBuffer*>(readback.get())->vk, 1, &region);
        list->end();
        submitAndWait(list.get());
        std::vector<uint32_t> pixels(kSize * kSize);
        memcpy(pixels.data(), readback->map(), pixels.size() * 4);
        readback->unmap();
        return pixels;
    }

    void TearDown() override {
        // The shaders were made by the device, so they are released before the base fixtures tear
        // down.
        vertex.reset();
        pixel.reset();
        RenderingTest::TearDown();
    }

    std::unique_ptr<RenderShader> vertex, pixel;
};

// The clear and the draw share one pass: the clear fills the target with blue and the draw then
// covers part of it with the pushed red.
TEST_F(DrawTest, TriangleIsDrawnOverTheClearColour) {
    Target target = makeTarget();
    ASSERT_TRUE(target.framebuffer->isValid());
    auto layout = makeLayout();
    auto pipeline = makePipeline(layout.get());
    ASSERT_TRUE(pipeline->isValid());

    const float red[4] = {1, 0, 0, 1};
    list->begin();
    list->barriers(RenderBarrierStage::GRAPHICS,
                   RenderTextureBarrier{target.texture.get(), RenderTextureLayout::COLOR_WRITE});
    list->setFramebuffer(target.framebuffer.get());
    list->clearColor(0, RenderColor{0, 0, 1, 1});
    list->setPipeline(pipeline.get());
    list->setGraphicsPipelineLayout(layout.get());
    list->setGraphicsPushConstants(0, red);
    list->setViewports(RenderViewport{0, 0, float(kSize), float(kSize), 0, 1});
    list->setScissors(RenderRect{0, 0, int32_t(kSize), int32_t(kSize)});
    // Zero vertex buffers must be accepted. The pipeline declares no vertex inputs, so the three
    // vertices come from the vertex shader alone.
    list->setVertexBuffers(0, nullptr, 0, nullptr);
    list->drawInstanced(3, 1, 0, 0);
    list->end();
    submitAndWait(list.get());

    const std::vector<uint32_t> pixels = readPixels(target.texture.get());
    constexpr uint32_t kRed = 0xFF0000FF, kBlue = 0xFFFF0000;  // RGBA bytes, little-endian words
    for (uint32_t y = 0; y < kSize; y++) {
        // Only columns 1 and 7 of each row are compared, so the exact pixels along the triangle's
        // edge do not matter.
        EXPECT_EQ(pixels[y * kSize + 1], kRed) << y;           // left half: the triangle
        EXPECT_EQ(pixels[y * kSize + kSize - 1], kBlue) << y;  // right half: the clear
    }
}

// Follows one recording through each event that should open or close a pass, checking the list's
// state after each. Draws and clears open a pass; a framebuffer change, a query reset and a
// resolve close it. The pixels are not examined, only the bookkeeping.
TEST_F(DrawTest, RenderPassesOpenLazilyAndCloseForOutsideWork) {
    Target a = makeTarget();
    Target b = makeTarget();
    auto layout = makeLayout();
    auto pipeline = makePipeline(layout.get());
    auto* vulkanList = static_cast<VulkanCommandList*>(list.get());
    auto storage = device->createBuffer(RenderBufferDesc::DefaultBuffer(64, RenderBufferFlag::STORAGE));
    auto queries = device->createQueryPool(2);
    auto resolved = device->createTexture(RenderTextureDesc::Texture2D(kSize, kSize, 1, RenderFormat::R8G8B8A8_UNORM));
    RenderMultisampling samples;
    samples.sampleCount = 4;
    auto multisampled =
        device->createTexture(RenderTextureDesc::ColorTarget(kSize, kSize, RenderFormat::R8G8B8A8_UNORM, samples));
    const float green[4] = {0, 1, 0, 1};

    list->begin();
    // Vulkan requires a query to be reset before it is written, so both are reset ahead of the
    // first timestamp.
    list->resetQueryPool(queries.get(), 0, 2);
    list->writeTimestamp(queries.get(), 0);
    RenderTextureBarrier toColor[] = {{a.texture.get(), RenderTextureLayout::COLOR_WRITE},
                                      {b.texture.get(), RenderTextureLayout::COLOR_WRITE}};
    // Both targets change layout up front, as a barrier between the later steps would close the
    // pass being watched.
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toColor, 2);
    list->setFramebuffer(a.framebuffer.get());
    EXPECT_FALSE(vulkanList->isRenderPassActive());  // setFramebuffer opens nothing
    list->setPipeline(pipeline.get());
    list->setGraphicsPipelineLayout(layout.get());
    list->setGraphicsPushConstants(0, green);
    list->setViewports(RenderViewport{0, 0, float(kSize), float(kSize), 0, 1});
    list->setScissors(RenderRect{0, 0, int32_t(kSize), int32_t(kSize)});
    // The first draw opens the pass on target a, with no clear before it.
    list->drawInstanced(3, 1, 0, 0);
    EXPECT_TRUE(vulkanList->isRenderPassActive());
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, nullptr, 0);
    EXPECT_TRUE(vulkanList->isRenderPassActive());  // an empty barrier leaves the pass open
    // Changing to b ends the pass on a at once, but b's own pass waits for the clear that follows.
    list->setFramebuffer(b.framebuffer.get());
    EXPECT_FALSE(vulkanList->isRenderPassActive());
    list->clearColor(0, RenderColor{1, 1, 1, 1});
    EXPECT_TRUE(vulkanList->isRenderPassActive());
    list->clearDepthStencil(false, false, 1.0f, 0);  // nothing to clear: records nothing

    // Work Vulkan forbids inside a pass ends it first.
    list->resetQueryPool(queries.get(), 1, 1);
    EXPECT_FALSE(vulkanList->isRenderPassActive());
    list->clearColor(0, RenderColor{1, 1, 1, 1});
    RenderTextureBarrier toResolve[] = {{multisampled.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                        {resolved.get(), RenderTextureLayout::RESOLVE_DEST}};
    // The barrier would close the pass by itself; resolve after a reopened
    // pass must close it too.
    list->barriers(RenderBarrierStage::COPY, nullptr, 0, toResolve, 2);
    list->clearColor(0, RenderColor{1, 1, 1, 1});
    EXPECT_TRUE(vulkanList->isRenderPassActive());
    list->resolveTexture(resolved.get(), multisampled.get());
    EXPECT_FALSE(vulkanList->isRenderPassActive());
    // The layout check after the submit also covers this call: a discard must leave the tracked
    // layout at RESOLVE_DEST.
    list->discardTexture(resolved.get());
    list->writeTimestamp(queries.get(), 1);
    list->end();
    submitAndWait(list.get());

    // Results are fetched only after the wait, when both timestamps have been written.
    queries->queryResults();
    ASSERT_EQ(queries->getCount(), 2u);
    // Equal values are allowed, since the timer may not advance between two writes.
    EXPECT_GE(queries->getResults()[1], queries->getResults()[0]);
    EXPECT_EQ(static_cast<VulkanTexture*>(resolved.get())->textureLayout, RenderTextureLayout::RESOLVE_DEST);
    // After end() the target and layouts are forgotten.
    EXPECT_EQ(vulkanList->targetFramebuffer, nullptr);
    // A later recording on the same list must therefore set its framebuffer and layout afresh.
    EXPECT_EQ(vulkanList->activeGraphicsPipelineLayout, nullptr);
}

// The tracked layout and stages change when the barrier is recorded, not when the GPU runs it, so
// they can be checked before the submit.
TEST_F(DrawTest, TextureBarriersTrackLayoutAndStages) {
    Target target = makeTarget();
    auto* texture = static_cast<VulkanTexture*>(target.texture.get());
    list->begin();
    list->barriers(RenderBarrierStage::GRAPHICS,
                   RenderTextureBarrier{target.texture.get(), RenderTextureLayout::SHADER_READ});
    EXPECT_EQ(texture->textureLayout, RenderTextureLayout::SHADER_READ);
    EXPECT_EQ(texture->barrierStages, RenderBarrierStage::GRAPHICS);
    // The layout stays the same and only the stage differs. The new stage must replace the old
    // one, not be added to it, as the next check compares for equality.
    list->barriers(RenderBarrierStage::COMPUTE,
                   RenderTextureBarrier{target.texture.get(), RenderTextureLayout::SHADER_READ});
    EXPECT_EQ(texture->barrierStages, RenderBarrierStage::COMPUTE);
    list->end();
    submitAndWait(list.get());
}

// A framebuffer with no colour attachment must take its size from the depth texture and make its
// own view of it.
TEST_F(DrawTest, DepthStencilFramebufferOwnsItsView) {
    auto depth = device->createTexture(RenderTextureDesc::DepthTarget(kSize, kSize, RenderFormat::D32_FLOAT_S8_UINT));
    ASSERT_TRUE(depth->isValid());
    RenderFramebufferDesc desc;
    desc.depthAttachment = depth.get();
    auto framebuffer = device->createFramebuffer(desc);
    ASSERT_TRUE(framebuffer->isValid());
    auto* vulkanFramebuffer = static_cast<VulkanFramebuffer*>(framebuffer.get());
    EXPECT_NE(vulkanFramebuffer->depthAttachmentView, nullptr);
    EXPECT_TRUE(vulkanFramebuffer->contains(static_cast<VulkanTexture*>(depth.get())));
    EXPECT_EQ(framebuffer->getWidth(), kSize);

    list->begin();
    // The clear writes the depth texture as an attachment, so it must be in the depth-write layout
    // first.
    list->barriers(RenderBarrierStage::GRAPHICS, RenderTextureBarrier{depth.get(), RenderTextureLayout::DEPTH_WRITE});
    list->setFramebuffer(framebuffer.get());
    // Clears both aspects, which is why the format carries stencil as well as depth. The values
    // are not read back; the test asks only that the work records and runs.
    list->clearDepthStencil(true, true, 0.5f, 3);
    list->end();
    submitAndWait(list.get());
}

}  // namespace
}  // namespace kiln::test

namespace kiln::test {
namespace {

// Builds a one-triangle bottom level and a top level with one instance of it, opening a render
// pass before each build because Vulkan forbids these builds inside one. Sizes are asked first,
// then storage, structures and scratch are made from them, and the builds are recorded last.
TEST_F(DrawTest, AccelerationStructureBuildsEndAnOpenRenderPass) {
    if (!device->getCapabilities().raytracing) GTEST_SKIP() << "no ray tracing";
    using namespace RenderBufferFlag;
    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    auto vertices =
        device->createBuffer(RenderBufferDesc::UploadBuffer(sizeof(triangle), ACCELERATION_STRUCTURE_INPUT));
    memcpy(vertices->map(), triangle, sizeof(triangle));
    vertices->unmap();
    RenderBottomLevelASMesh mesh;
    mesh.vertexBuffer = vertices.get();
    mesh.vertexFormat = RenderFormat::R32G32B32_FLOAT;
    mesh.vertexCount = 3;
    // Three floats of 4 bytes each, matching the vertex format and the packed array above.
    mesh.vertexStride = 12;
    mesh.isOpaque = true;
    RenderBottomLevelASBuildInfo bottomInfo;
    // Fills in the storage and scratch sizes, so it must come before any buffer that is sized from
    // them.
    device->setBottomLevelASBuildInfo(bottomInfo, &mesh, 1, true, false);
    ASSERT_GT(bottomInfo.accelerationStructureSize, 0u);

    auto bottomBuffer = device->createBuffer(
        RenderBufferDesc::DefaultBuffer(bottomInfo.accelerationStructureSize, ACCELERATION_STRUCTURE));
    // The structure lives inside bottomBuffer. Being declared later, it is destroyed before that
    // buffer.
    RenderAccelerationStructureDesc bottomDesc;
    bottomDesc.type = RenderAccelerationStructureType::BOTTOM_LEVEL;
    bottomDesc.buffer = bottomBuffer.get();
    bottomDesc.size = bottomInfo.accelerationStructureSize;
    auto bottom = device->createAccelerationStructure(bottomDesc);
    ASSERT_TRUE(bottom->isValid());

    RenderTopLevelASInstance instance;
    // An instance names its bottom level by the buffer that holds it, not by the structure object.
    instance.bottomLevelAS = bottomBuffer.get();
    instance.instanceMask = 0xFF;
    instance.transform[0][0] = instance.transform[1][1] = instance.transform[2][2] = 1.0f;
    RenderTopLevelASBuildInfo topInfo;
    device->setTopLevelASBuildInfo(topInfo, &instance, 1, true, false);
    // The instance data was prepared by the call above, so the buffer takes its size from there
    // and the bytes are copied in before the build reads them.
    auto instances = device->createBuffer(
        RenderBufferDesc::UploadBuffer(topInfo.instancesBufferData.size(), ACCELERATION_STRUCTURE_INPUT));
    memcpy(instances->map(), topInfo.instancesBufferData.data(), topInfo.instancesBufferData.size());
    instances->unmap();
    auto topBuffer = device->createBuffer(
        RenderBufferDesc::DefaultBuffer(topInfo.accelerationStructureSize, ACCELERATION_STRUCTURE));
    RenderAccelerationStructureDesc topDesc;
    topDesc.type = RenderAccelerationStructureType::TOP_LEVEL;
    topDesc.buffer = topBuffer.get();
    topDesc.size = topInfo.accelerationStructureSize;
    auto top = device->createAccelerationStructure(topDesc);
    ASSERT_TRUE(top->isValid());

    // Scratch addresses must meet the device's scratch alignment: take
    // room for it and round the offset up.
    VkPhysicalDeviceAccelerationStructurePropertiesKHR properties{};
    properties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_PROPERTIES_KHR;
    VkPhysicalDeviceProperties2 properties2{};
    properties2.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2;
    // Chained in so that the one query also fills the acceleration-structure properties.
    properties2.pNext = &properties;
    vkGetPhysicalDeviceProperties2(vulkanDevice()->physicalDevice, &properties2);
    // At least 1, so that the rounding below cannot divide by zero.
    const uint64_t alignment = std::max<uint64_t>(properties.minAccelerationStructureScratchOffsetAlignment, 1);
    // One buffer serves both builds, so it takes the larger of the two sizes. The extra alignment
    // bytes cover the offset, which is at most alignment - 1.
    auto scratch = device->createBuffer(RenderBufferDesc::DefaultBuffer(
        std::max(bottomInfo.scratchSize, topInfo.scratchSize) + alignment, STORAGE | RAW_STORAGE));
    const uint64_t address = scratch->getDeviceAddress();
    // Rounds the address up to the alignment and keeps the distance: address 1000 with alignment
    // 256 rounds up to 1024, an offset of 24. An address already aligned gives 0.
    const uint64_t scratchOffset = (address + alignment - 1) / alignment * alignment - address;

    Target target = makeTarget();
    auto* vulkanList = static_cast<VulkanCommandList*>(list.get());
    list->begin();
    list->barriers(RenderBarrierStage::GRAPHICS,
                   RenderTextureBarrier{target.texture.get(), RenderTextureLayout::COLOR_WRITE});
    list->setFramebuffer(target.framebuffer.get());
    list->clearColor(0, RenderColor{});
    ASSERT_TRUE(vulkanList->isRenderPassActive());
    list->buildBottomLevelAS(bottom.get(), scratch->at(scratchOffset), bottomInfo);
    EXPECT_FALSE(vulkanList->isRenderPassActive());
    // The top-level build reads the finished bottom level and reuses the same scratch memory, so
    // it must wait for the first build on both counts.
    RenderBufferBarrier built[] = {{bottomBuffer.get(), RenderBufferAccess::READ},
                                   {scratch.get(), RenderBufferAccess::WRITE}};
    list->barriers(RenderBarrierStage::COMPUTE, built, 2, nullptr, 0);
    // Reopens the pass, so that the top-level build has one of its own to end.
    list->clearColor(0, RenderColor{});
    ASSERT_TRUE(vulkanList->isRenderPassActive());
    list->buildTopLevelAS(top.get(), scratch->at(scratchOffset), instances.get(), topInfo);
    EXPECT_FALSE(vulkanList->isRenderPassActive());
    list->end();
    submitAndWait(list.get());

    RenderDescriptorSetBuilder builder;
    builder.begin();
    builder.addAccelerationStructure(0);
    builder.end();
    auto set = builder.create(device.get());
    // Checks that a descriptor set accepts the structure; no shader traces against it here.
    set->setAccelerationStructure(0, top.get());
}

}  // namespace
}  // namespace kiln::test
