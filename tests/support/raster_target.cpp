/*
 * Draws test geometry through the raster pipelines into an offscreen colour and depth target and
 * reads the resulting pixels back to the CPU. SetUp() builds the target, layout and one command
 * list, which clear(), draw() and readPixels() each record anew, submit and wait on, so their
 * effects land in call order. draw() turns the CPU-side draw description, together with the
 * fixture's tmem and backgroundDepth arrays, into buffers, textures and descriptor sets made for
 * that one draw. Those resources pile up in member vectors until TearDown(). The multisampling
 * member decides both how the background depth is supplied and whether pixels need a resolve
 * before readback.
 */
#include "zadove_test/raster_target.h"

namespace zadove::test {

using namespace kiln;

void RasterTargetTest::SetUp() {
    GpuTest::SetUp();
    // A failed ASSERT in the base SetUp() returns only from that function, so without this check
    // the code below would go on with a device that may not exist.
    if (HasFatalFailure()) return;
    layout = Orva::createRasterPipelineLayout(device.get(), nullptr);
    // multisampling is read here and again by draw() and readPixels(), so it must be set before
    // SetUp() and stay unchanged afterwards.
    colorTarget = device->createTexture(
        RenderTextureDesc::ColorTarget(kWidth, kHeight, Orva::RenderTarget::colorBufferFormat(false), multisampling));
    depthTarget =
        device->createTexture(RenderTextureDesc::DepthTarget(kWidth, kHeight, Orva::RasterDepthFormat, multisampling));
    // desc keeps only a pointer to this local array, so the array has to live until
    // createFramebuffer() has run.
    const RenderTexture* attachments[] = {colorTarget.get()};
    RenderFramebufferDesc desc;
    desc.colorAttachments = attachments;
    desc.colorAttachmentsCount = 1;
    desc.depthAttachment = depthTarget.get();
    framebuffer = device->createFramebuffer(desc);
    list = queue->createCommandList();
}

void RasterTargetTest::TearDown() {
    // Users go before what they use: the list first, then the descriptor sets and framebuffers,
    // then the textures and buffers they refer to, and the base's device last. googletest also
    // runs TearDown() after a failed SetUp(), when these members may still be empty.
    list.reset();
    sets.clear();
    depthFramebuffers.clear();
    textures.clear();
    buffers.clear();
    framebuffer.reset();
    depthTarget.reset();
    colorTarget.reset();
    layout.reset();
    GpuTest::TearDown();
}

std::vector<RasterVertex> RasterTargetTest::rect(float x0, float y0, float x1, float y1, float s0, float t0,
                                                 const float color[4], float z, float texelsPerPixel) {
    const auto vertex = [&](float x, float y) {
        RasterVertex v{};
        // Maps pixels to clip space: x = 0 gives -1, x = kWidth / 2 gives 0 and x = kWidth gives
        // +1. With w = 1 the perspective divide changes nothing, so z passes through as given.
        v.position[0] = 2.0f * x / float(kWidth) - 1.0f;
        v.position[1] = 2.0f * y / float(kHeight) - 1.0f;
        v.position[2] = z;
        v.position[3] = 1.0f;
        // Texture coordinates advance from the rectangle's own corner, not from the target's. With
        // x0 = 10, x1 = 30, s0 = 4 and texelsPerPixel = 0.5, the right edge gets 4 + 20 * 0.5 =
        // 14.
        v.uv[0] = s0 + (x - x0) * texelsPerPixel;
        v.uv[1] = t0 + (y - y0) * texelsPerPixel;
        // The size comes from v.color because the color parameter is really a pointer, whose
        // sizeof would be the pointer's size.
        std::memcpy(v.color, color, sizeof(v.color));
        return v;
    };
    // Two triangles that share the diagonal from (x1, y0) to (x0, y1), both wound the same way, so
    // culling treats the halves alike.
    return {vertex(x0, y0), vertex(x1, y0), vertex(x0, y1), vertex(x1, y0), vertex(x1, y1), vertex(x0, y1)};
}

void RasterTargetTest::clear(uint32_t value) {
    // Red is the lowest byte and alpha the highest: 0x80402010 gives red 16/255, green 32/255,
    // blue 64/255 and alpha 128/255.
    const RenderColor color{float(value & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
                            float((value >> 16) & 0xFF) / 255.0f, float(value >> 24) / 255.0f};
    list->begin();
    list->barriers(RenderBarrierStage::GRAPHICS,
                   RenderTextureBarrier{colorTarget.get(), RenderTextureLayout::COLOR_WRITE});
    list->barriers(RenderBarrierStage::GRAPHICS,
                   RenderTextureBarrier{depthTarget.get(), RenderTextureLayout::DEPTH_WRITE});
    list->setFramebuffer(framebuffer.get());
    list->clearColor(0, color);
    // Only depth is cleared, to the far value 1.0; the stencil flag is false.
    list->clearDepthStencil(true, false, 1.0f, 0);
    list->end();
    submitAndWait(list.get());
}

namespace {

template <typename T>
std::unique_ptr<RenderBuffer> uploadBuffer(RenderDevice* device, const T* data, size_t count, uint32_t flags) {
    // The 64-byte minimum keeps an empty array from asking for a zero-sized buffer. Three floats
    // take 12 bytes, and the remaining 52 read as zero thanks to the memset.
    const size_t size = std::max<size_t>(count * sizeof(T), 64);
    auto buffer = device->createBuffer(RenderBufferDesc::UploadBuffer(size, flags));
    void* mapped = buffer->map();
    std::memset(mapped, 0, size);
    // An empty vector's data() may be null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (count != 0) std::memcpy(mapped, data, count * sizeof(T));
    buffer->unmap();
    return buffer;
}

}  // namespace

void RasterTargetTest::draw(const RenderPipeline* pipeline, const RasterDraw& d) {
    // A failed assertion returns from draw() alone: nothing is recorded, and the calling test
    // carries on unless it checks for the failure itself.
    ASSERT_NE(pipeline, nullptr);
    ASSERT_TRUE(pipeline->isValid());
    RenderDevice* dev = device.get();
    const interop::RenderParams renderParams{d.desc.ccL, d.desc.ccH, d.desc.omL, d.desc.omH, d.desc.flags};
    std::vector<interop::RDPTile> tiles = d.tiles;
    // Without tiles one zeroed tile is still bound, so that the view is not empty, while
    // raster.tileCount below is taken from d.tiles and stays 0.
    if (tiles.empty()) tiles.resize(1);
    std::vector<interop::GPUTile> gpuTiles = d.gpuTiles;
    // Both tile arrays must have equal length since they are bound side by side. Three tiles with
    // one GPU tile gain two default entries; surplus GPU tiles are dropped.
    gpuTiles.resize(tiles.size(), interop::GPUTile{});
    auto rdpParams = uploadBuffer(dev, &d.params, 1, RenderBufferFlag::STORAGE);
    auto renderBuffer = uploadBuffer(dev, &renderParams, 1, RenderBufferFlag::STORAGE);
    auto tileBuffer = uploadBuffer(dev, tiles.data(), tiles.size(), RenderBufferFlag::STORAGE);
    auto gpuTileBuffer = uploadBuffer(dev, gpuTiles.data(), gpuTiles.size(), RenderBufferFlag::STORAGE);
    Orva::RasterFramebufferParams fbParams;
    fbParams.resolutionScale[0] = d.resolutionScale[0];
    fbParams.resolutionScale[1] = d.resolutionScale[1];
    auto fbParamsBuffer = uploadBuffer(dev, &fbParams, 1, RenderBufferFlag::CONSTANT);
    auto tmemUpload = uploadBuffer(dev, tmem.data(), tmem.size(), RenderBufferFlag::NONE);
    // The depth copy below reads kWidth * kHeight floats from this buffer, so backgroundDepth must
    // hold that many. The multisampled path needs at least its first element.
    auto depthUpload = uploadBuffer(dev, backgroundDepth.data(), backgroundDepth.size(), RenderBufferFlag::NONE);
    auto copyUpload = uploadBuffer(dev, d.tileCopy.data(), d.tileCopy.size(), RenderBufferFlag::NONE);
    // Splits the vertex structs into one tightly packed stream per attribute, to match the three
    // vertex buffer views. The six vertices of a rect() give 24, 12 and 24 floats.
    std::vector<float> positions, uvs, colors;
    for (const RasterVertex& v : d.vertices) {
        positions.insert(positions.end(), v.position, v.position + 4);
        uvs.insert(uvs.end(), v.uv, v.uv + 2);
        colors.insert(colors.end(), v.color, v.color + 4);
    }
    auto positionBuffer = uploadBuffer(dev, positions.data(), positions.size(), RenderBufferFlag::VERTEX);
    auto uvBuffer = uploadBuffer(dev, uvs.data(), uvs.size(), RenderBufferFlag::VERTEX);
    auto colorBuffer = uploadBuffer(dev, colors.data(), colors.size(), RenderBufferFlag::VERTEX);

    auto tmemTexture =
        dev->createTexture(RenderTextureDesc::Texture1D(Orva::TMEMTextureWidth, 1, RenderFormat::R8_UINT));
    // Multisampled programs read a multisampled background depth, which no
    // copy can fill: it is cleared to the first value instead.
    const bool multisampledDepth = multisampling.sampleCount > 1;
    // The multisampled variant is created as a colour target because a clear through a framebuffer
    // is what fills it.
    auto depthTexture = dev->createTexture(
        multisampledDepth ? RenderTextureDesc::ColorTarget(kWidth, kHeight, RenderFormat::R32_FLOAT, multisampling)
                          : RenderTextureDesc::Texture2D(kWidth, kHeight, 1, RenderFormat::R32_FLOAT));
    std::unique_ptr<RenderFramebuffer> depthFramebuffer;
    if (multisampledDepth) {
        const RenderTexture* depthAttachments[] = {depthTexture.get()};
        RenderFramebufferDesc depthDesc;
        depthDesc.colorAttachments = depthAttachments;
        depthDesc.colorAttachmentsCount = 1;
        depthFramebuffer = dev->createFramebuffer(depthDesc);
    }
    auto colorTexture = dev->createTexture(RenderTextureDesc::Texture2D(1, 1, 1, RenderFormat::R8G8B8A8_UNORM));
    auto copyTexture = dev->createTexture(
        RenderTextureDesc::Texture2D(d.tileCopyWidth, d.tileCopyHeight, 1, RenderFormat::R8G8B8A8_UNORM));

    auto common = std::make_unique<Orva::FramebufferRendererDescriptorCommonSet>(nullptr, dev);
    // The numbers are binding slots and have to agree with what the shaders declare. The
    // structured views give the element stride and start at element 0.
    common->setBuffer(1, rdpParams.get(), sizeof(interop::RDPParams), nullptr);
    const RenderBufferStructuredView renderView{sizeof(interop::RenderParams), 0};
    common->setBuffer(2, renderBuffer.get(), sizeof(interop::RenderParams), &renderView);
    const RenderBufferStructuredView tileView{sizeof(interop::RDPTile), 0};
    common->setBuffer(3, tileBuffer.get(), tiles.size() * sizeof(interop::RDPTile), &tileView);
    const RenderBufferStructuredView gpuTileView{sizeof(interop::GPUTile), 0};
    common->setBuffer(4, gpuTileBuffer.get(), gpuTiles.size() * sizeof(interop::GPUTile), &gpuTileView);
    auto tmemSet = std::make_unique<Orva::RasterTextureArraySet>(dev, 1);
    tmemSet->setTexture(0, tmemTexture.get(), RenderTextureLayout::SHADER_READ);
    auto copySet = std::make_unique<Orva::RasterTextureArraySet>(dev, 1);
    copySet->setTexture(0, copyTexture.get(), RenderTextureLayout::SHADER_READ);
    auto fbSet = std::make_unique<Orva::RasterFramebufferSet>(dev);
    fbSet->setBuffer(0, fbParamsBuffer.get(), sizeof(fbParams));
    fbSet->setTexture(1, colorTexture.get(), RenderTextureLayout::SHADER_READ);
    fbSet->setTexture(2, depthTexture.get(), RenderTextureLayout::SHADER_READ);

    Orva::RasterParams raster;
    raster.tileCount = uint32_t(d.tiles.size());
    raster.fillColor = d.fillColor;
    raster.fbSiz = d.fbSiz;

    list->begin();
    // Each destination has to be in the copy layout before the copies below are recorded; the
    // multisampled depth goes to COLOR_WRITE instead, for its clear.
    list->barriers(RenderBarrierStage::COPY, RenderTextureBarrier{tmemTexture.get(), RenderTextureLayout::COPY_DEST});
    if (multisampledDepth) {
        list->barriers(RenderBarrierStage::GRAPHICS,
                       RenderTextureBarrier{depthTexture.get(), RenderTextureLayout::COLOR_WRITE});
        list->setFramebuffer(depthFramebuffer.get());
        // R32_FLOAT has only a red channel, so the other three components have no effect.
        list->clearColor(0, RenderColor{backgroundDepth[0], 0.0f, 0.0f, 0.0f});
    } else {
        list->barriers(RenderBarrierStage::COPY,
                       RenderTextureBarrier{depthTexture.get(), RenderTextureLayout::COPY_DEST});
    }
    list->barriers(RenderBarrierStage::COPY, RenderTextureBarrier{colorTexture.get(), RenderTextureLayout::COPY_DEST});
    list->barriers(RenderBarrierStage::COPY, RenderTextureBarrier{copyTexture.get(), RenderTextureLayout::COPY_DEST});
    list->copyTextureRegion(
        RenderTextureCopyLocation::Subresource(copyTexture.get()),
        RenderTextureCopyLocation::PlacedFootprint(copyUpload.get(), RenderFormat::R8G8B8A8_UNORM, d.tileCopyWidth,
                                                   d.tileCopyHeight, 1, d.tileCopyWidth));
    list->copyTextureRegion(
        RenderTextureCopyLocation::Subresource(tmemTexture.get()),
        RenderTextureCopyLocation::PlacedFootprint(tmemUpload.get(), RenderFormat::R8_UINT, Orva::TMEMTextureWidth, 1,
                                                   1, Orva::TMEMTextureWidth));
    if (!multisampledDepth) {
        list->copyTextureRegion(RenderTextureCopyLocation::Subresource(depthTexture.get()),
                                RenderTextureCopyLocation::PlacedFootprint(depthUpload.get(), RenderFormat::R32_FLOAT,
                                                                           kWidth, kHeight, 1, kWidth));
    }
    // The single texel borrows the first four bytes of the depth upload. If backgroundDepth[0] is
    // 1.0f, stored little-endian as 00 00 80 3F, its colour is red 0, green 0, blue 128/255 and
    // alpha 63/255.
    list->copyTextureRegion(
        RenderTextureCopyLocation::Subresource(colorTexture.get()),
        RenderTextureCopyLocation::PlacedFootprint(depthUpload.get(), RenderFormat::R8G8B8A8_UNORM, 1, 1, 1, 1));
    // The layouts given to the descriptor sets above are SHADER_READ, so the textures must reach
    // that layout before the draw samples them.
    list->barriers(RenderBarrierStage::GRAPHICS,
                   RenderTextureBarrier{tmemTexture.get(), RenderTextureLayout::SHADER_READ});
    list->barriers(RenderBarrierStage::GRAPHICS,
                   RenderTextureBarrier{depthTexture.get(), RenderTextureLayout::SHADER_READ});
    list->barriers(RenderBarrierStage::GRAPHICS,
                   RenderTextureBarrier{colorTexture.get(), RenderTextureLayout::SHADER_READ});
    list->barriers(RenderBarrierStage::GRAPHICS,
                   RenderTextureBarrier{copyTexture.get(), RenderTextureLayout::SHADER_READ});
    // An earlier readPixels() leaves the colour target in a copy or resolve layout, so it is moved
    // back here. No clear of the target is recorded, so successive draws build on one another
    // until clear() is called.
    list->barriers(RenderBarrierStage::GRAPHICS,
                   RenderTextureBarrier{colorTarget.get(), RenderTextureLayout::COLOR_WRITE});
    list->barriers(RenderBarrierStage::GRAPHICS,
                   RenderTextureBarrier{depthTarget.get(), RenderTextureLayout::DEPTH_WRITE});
    list->setFramebuffer(framebuffer.get());
    // The pipeline must suit this framebuffer's formats and sample count, and be compatible with
    // the layout bound next.
    list->setPipeline(pipeline);
    list->setGraphicsPipelineLayout(layout.get());
    // Set indices follow the pipeline layout: 0 common parameters, 1 the TMEM texture, 2 the tile
    // copy, 3 the framebuffer inputs.
    list->setGraphicsDescriptorSet(common->get(), 0);
    list->setGraphicsDescriptorSet(tmemSet->get(), 1);
    list->setGraphicsDescriptorSet(copySet->get(), 2);
    list->setGraphicsDescriptorSet(fbSet->get(), 3);
    list->setGraphicsPushConstants(0, &raster);
    list->setViewports(RenderViewport{0, 0, float(kWidth), float(kHeight), 0, 1});
    list->setScissors(RenderRect{0, 0, int32_t(kWidth), int32_t(kHeight)});
    // View sizes count only real data, 4 bytes per float: six vertices give 96, 48 and 96 bytes,
    // although the 48-byte buffer was padded to 64.
    const RenderVertexBufferView views[3] = {
        {RenderBufferReference(positionBuffer.get()), uint32_t(positions.size() * 4)},
        {RenderBufferReference(uvBuffer.get()), uint32_t(uvs.size() * 4)},
        {RenderBufferReference(colorBuffer.get()), uint32_t(colors.size() * 4)},
    };
    list->setVertexBuffers(0, views, 3, Orva::RasterInputSlots);
    list->drawInstanced(uint32_t(d.vertices.size()), 1, 0, 0);
    list->end();
    submitAndWait(list.get());

    // The recorded list still refers to these objects, so they move into members instead of dying
    // with this function. The loop goes over addresses because an initializer list of unique_ptrs
    // could not be moved from.
    for (auto* b : {&rdpParams, &renderBuffer, &tileBuffer, &gpuTileBuffer, &fbParamsBuffer, &tmemUpload, &depthUpload,
                    &copyUpload, &positionBuffer, &uvBuffer, &colorBuffer}) {
        buffers.push_back(std::move(*b));
    }
    for (auto* t : {&tmemTexture, &depthTexture, &colorTexture, &copyTexture}) textures.push_back(std::move(*t));
    // This is a null entry when the draw was not multisampled.
    depthFramebuffers.push_back(std::move(depthFramebuffer));
    sets.push_back(std::move(common));
    sets.push_back(std::move(tmemSet));
    sets.push_back(std::move(copySet));
    sets.push_back(std::move(fbSet));
}

std::vector<uint32_t> RasterTargetTest::readPixels() {
    // Four bytes per pixel, which the target's colour format has to match. The result is row by
    // row: pixel (x, y) is at index y * kWidth + x.
    auto readback = device->createBuffer(RenderBufferDesc::ReadbackBuffer(kWidth * kHeight * 4));
    std::unique_ptr<RenderTexture> resolved;
    RenderTexture* source = colorTarget.get();
    list->begin();
    // Vulkan cannot copy a multisampled image to a buffer, so the samples are first resolved into
    // a single-sampled texture, which lives until the wait below has finished.
    if (multisampling.sampleCount > 1) {
        resolved = device->createTexture(
            RenderTextureDesc::ColorTarget(kWidth, kHeight, Orva::RenderTarget::colorBufferFormat(false)));
        list->barriers(RenderBarrierStage::COPY,
                       RenderTextureBarrier{colorTarget.get(), RenderTextureLayout::RESOLVE_SOURCE});
        list->barriers(RenderBarrierStage::COPY,
                       RenderTextureBarrier{resolved.get(), RenderTextureLayout::RESOLVE_DEST});
        list->resolveTexture(resolved.get(), colorTarget.get());
        source = resolved.get();
    }
    list->barriers(RenderBarrierStage::COPY, RenderTextureBarrier{source, RenderTextureLayout::COPY_SOURCE});
    // The interface has no image-to-buffer copy: through the native command buffer.
    VkBufferImageCopy region{};
    // The buffer offset, row length and image height stay zero from the initialiser, which in
    // Vulkan means tightly packed rows from the start of the buffer.
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {kWidth, kHeight, 1};
    // The casts are unchecked, so this works only on the Vulkan backend. The layout named here
    // must be the one the COPY_SOURCE barrier above has put the image in.
    vkCmdCopyImageToBuffer(static_cast<VulkanCommandList*>(list.get())->vk, static_cast<VulkanTexture*>(source)->vk,
                           VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, static_cast<VulkanBuffer*>(readback.get())->vk, 1,
                           &region);
    list->end();
    submitAndWait(list.get());
    std::vector<uint32_t> pixels(kWidth * kHeight);
    // Valid only after submitAndWait(): before that the GPU may still be writing the buffer.
    std::memcpy(pixels.data(), readback->map(), pixels.size() * 4);
    readback->unmap();
    return pixels;
}

}  // namespace zadove::test
