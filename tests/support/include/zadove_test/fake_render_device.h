// A render device without a GPU for code that only makes textures, fills
// upload buffers and records copies: buffers are host memory (or, on
// request, buffers whose map fails), and every copy from a buffer into a
// texture is checked to stay inside both. Each fault is kept as a line of
// text for the caller to check.
#pragma once

#include <kiln/kiln.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zadove::test {

// Keeps just enough state to judge recorded texture uploads: a buffer's size, a texture's
// description and whether a command list is open. The device hands out buffers and textures, code
// under test writes through the mapped pointer, and the command list later casts the objects named
// in a copy back to these types to read that state. No texel is moved, so a test learns from
// counters and fault texts, not from texture contents. Recording belongs between begin and end; a
// barrier or copy outside them leaves a fault but does not stop the test.
class FakeRenderBuffer : public kiln::RenderBuffer {
public:
    // The size is kept even when no storage is made, so a copy from an unmappable buffer is still
    // measured against the size asked for. Storage starts zeroed, as resize fills new bytes with
    // zero.
    FakeRenderBuffer(uint64_t size, bool mappable) : size(size) {
        if (mappable) bytes.resize(size_t(size));
    }
    // Gives the start of the storage whatever subresource or range is asked for. Empty storage
    // gives null, which is how a failed map reaches the caller.
    void* map(uint32_t = 0, const kiln::RenderRange* = nullptr) override {
        return bytes.empty() ? nullptr : bytes.data();
    }
    // Nothing is released here: a pointer from map stays usable until the storage is resized or
    // the buffer destroyed, and mapping again gives the same address.
    void unmap(uint32_t = 0, const kiln::RenderRange* = nullptr) override {}
    std::unique_ptr<kiln::RenderBufferFormattedView> createBufferFormattedView(kiln::RenderFormat) override {
        return nullptr;
    }
    void setName(const std::string&) override {}
    uint64_t getDeviceAddress() const override { return 0; }
    // Follows the storage, so a buffer that cannot be mapped also reports itself invalid, although
    // the object exists.
    bool isValid() const override { return !bytes.empty(); }

    uint64_t size;
    std::vector<uint8_t> bytes;
};

class FakeRenderTexture : public kiln::RenderTexture {
public:
    explicit FakeRenderTexture(const kiln::RenderTextureDesc& desc) : desc(desc) {}
    std::unique_ptr<kiln::RenderTextureView> createTextureView(const kiln::RenderTextureViewDesc&) override {
        return nullptr;
    }
    void setName(const std::string&) override {}
    bool isValid() const override { return true; }

    // A copy held by value; the copy check reads width, height, mipLevels and arraySize from it.
    kiln::RenderTextureDesc desc;
};

class FakeRenderCommandList : public kiln::RenderCommandList {
public:
    // A second begin without an end adds a fault and leaves the list open, so later commands are
    // still accepted.
    void begin() override {
        if (begun) faults.push_back("begun twice");
        begun = true;
    }
    void end() override {
        if (!begun) faults.push_back("ended without a begin");
        begun = false;
    }
    // Buffer barriers are ignored. Texture barriers are checked for a null texture alone, with one
    // fault per null entry; their layouts are not tracked. With a count of 0 the array is never
    // read, so it may be null.
    void barriers(uint32_t, const kiln::RenderBufferBarrier*, uint32_t, const kiln::RenderTextureBarrier* textures,
                  uint32_t textureCount) override {
        if (!begun) faults.push_back("a barrier outside begin and end");
        for (uint32_t i = 0; i < textureCount; i++) {
            if (textures[i].texture == nullptr) faults.push_back("a barrier of no texture");
        }
    }
    // Checks run from the objects to the level, then the footprint, then the byte range, because
    // each relies on the one before. A failure in the first three returns at once, so one copy
    // usually leaves one fault.
    void copyTextureRegion(const kiln::RenderTextureCopyLocation& dst, const kiln::RenderTextureCopyLocation& src,
                           uint32_t dstX = 0, uint32_t dstY = 0, uint32_t dstZ = 0,
                           const kiln::RenderBox* box = nullptr) override {
        if (!begun) faults.push_back("a copy outside begin and end");
        // Just a placed footprint going to the origin of a subresource, without a box, is
        // measured. Any other form returns without a fault and without being counted, so a test
        // should compare the copy count too.
        if (dst.type != kiln::RenderTextureCopyType::SUBRESOURCE ||
            src.type != kiln::RenderTextureCopyType::PLACED_FOOTPRINT || dstX != 0 || dstY != 0 || dstZ != 0 ||
            box != nullptr) {
            return;
        }
        // Counted before the checks, so copies that turn out faulty are included.
        copies++;
        // The cast also gives null for a null pointer, so a missing texture or buffer ends in the
        // same fault as one of a foreign type.
        const auto* texture = dynamic_cast<const FakeRenderTexture*>(dst.texture);
        const auto* buffer = dynamic_cast<const FakeRenderBuffer*>(src.buffer);
        if (texture == nullptr || buffer == nullptr) {
            faults.push_back("a copy between objects of no device");
            return;
        }
        const auto& f = src.placedFootprint;
        const uint32_t mip = dst.subresource.index;
        // An array size of 0 counts as one layer, so index 0 is accepted. The mip test must come
        // before the shifts below, which use the index as their shift count.
        if (mip >= texture->desc.mipLevels || dst.subresource.arrayIndex >= std::max(texture->desc.arraySize, 1u)) {
            faults.push_back("a copy into a level or layer the texture lacks");
            return;
        }
        // Compressed formats are measured in blocks of 4x4 texels, others texel by texel, so one
        // set of sums serves both.
        const uint64_t block = kiln::isBlockCompressedFormat(f.format) ? 4 : 1;
        const auto roundUp = [block](uint64_t value) { return (value + block - 1) / block * block; };
        // Each level halves the size but never drops below one texel: a 16x4 texture at mip 3 is
        // 2x1, since 4 >> 3 is 0 and is raised to 1.
        const uint64_t levelWidth = std::max(texture->desc.width >> mip, 1u);
        const uint64_t levelHeight = std::max(texture->desc.height >> mip, 1u);
        // A footprint may exceed its level up to the next whole block: a 2x2 level of a compressed
        // format accepts 4x4, as roundUp(2) is (2 + 3) / 4 * 4 = 4. A row must hold the width and
        // consist of whole blocks. Refusing zero height here also protects the unsigned rows - 1
        // below from wrapping.
        if (f.width == 0 || f.height == 0 || f.depth != 1 || f.width > roundUp(levelWidth) ||
            f.height > roundUp(levelHeight) || f.rowWidth < f.width || f.rowWidth % block != 0) {
            faults.push_back("a footprint that does not fit its level");
            return;
        }
        const uint64_t elementBytes = kiln::formatByteSize(f.format);
        const uint64_t rowBytes = f.rowWidth / block * elementBytes;
        const uint64_t rows = (f.height + block - 1) / block;
        const uint64_t lastRowBytes = (f.width + block - 1) / block * elementBytes;
        // The last row needs its texels but not the padding after them. For 4-byte texels, width
        // 5, height 3, row width 64 and offset 0, a row is 256 bytes and the last one 20, so the
        // end is 2 * 256 + 20 = 532; a buffer of 532 bytes passes, although three full rows would
        // take 768.
        const uint64_t end = f.offset + (rows - 1) * rowBytes + lastRowBytes;
        // The offset is tested by itself as well, because a huge one could wrap the 64-bit sum
        // round to a small end.
        if (f.offset > buffer->size || end > buffer->size) {
            faults.push_back("a copy that reads past its buffer (" + std::to_string(end) + " of " +
                             std::to_string(buffer->size) + " bytes)");
        }
        // Reached even after a read past the buffer, so one copy can leave both faults. With
        // 4-byte elements an offset of 8 passes and 6 does not.
        if (f.offset % elementBytes != 0) faults.push_back("a copy from an offset between texels");
    }

    // The empty commands from here on do not look at the begun flag, so recording them outside
    // begin and end leaves no fault.
    void dispatch(uint32_t, uint32_t, uint32_t) override {}
    void traceRays(uint32_t, uint32_t, uint32_t, kiln::RenderBufferReference,
                   const kiln::RenderShaderBindingGroupsInfo&) override {}
    void drawInstanced(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void drawIndexedInstanced(uint32_t, uint32_t, uint32_t, int32_t, uint32_t) override {}
    void setPipeline(const kiln::RenderPipeline*) override {}
    void setComputePipelineLayout(const kiln::RenderPipelineLayout*) override {}
    void setComputePushConstants(uint32_t, const void*, uint32_t = 0, uint32_t = 0) override {}
    void setComputeDescriptorSet(kiln::RenderDescriptorSet*, uint32_t) override {}
    void setGraphicsPipelineLayout(const kiln::RenderPipelineLayout*) override {}
    void setGraphicsPushConstants(uint32_t, const void*, uint32_t = 0, uint32_t = 0) override {}
    void setGraphicsDescriptorSet(kiln::RenderDescriptorSet*, uint32_t) override {}
    void setGraphicsRootDescriptor(kiln::RenderBufferReference, uint32_t) override {}
    void setRaytracingPipelineLayout(const kiln::RenderPipelineLayout*) override {}
    void setRaytracingPushConstants(uint32_t, const void*, uint32_t = 0, uint32_t = 0) override {}
    void setRaytracingDescriptorSet(kiln::RenderDescriptorSet*, uint32_t) override {}
    void setIndexBuffer(const kiln::RenderIndexBufferView*) override {}
    void setVertexBuffers(uint32_t, const kiln::RenderVertexBufferView*, uint32_t,
                          const kiln::RenderInputSlot*) override {}
    void setViewports(const kiln::RenderViewport*, uint32_t) override {}
    void setScissors(const kiln::RenderRect*, uint32_t) override {}
    void setFramebuffer(const kiln::RenderFramebuffer*) override {}
    void setDepthBias(float, float, float) override {}
    void clearColor(uint32_t, kiln::RenderColor, const kiln::RenderRect* = nullptr, uint32_t = 0) override {}
    void clearDepthStencil(bool, bool, float, uint32_t, const kiln::RenderRect* = nullptr, uint32_t = 0) override {}
    void copyBufferRegion(kiln::RenderBufferReference, kiln::RenderBufferReference, uint64_t) override {}
    void copyBuffer(const kiln::RenderBuffer*, const kiln::RenderBuffer*) override {}
    void copyTexture(const kiln::RenderTexture*, const kiln::RenderTexture*) override {}
    void resolveTexture(const kiln::RenderTexture*, const kiln::RenderTexture*) override {}
    void resolveTextureRegion(const kiln::RenderTexture*, uint32_t, uint32_t, const kiln::RenderTexture*,
                              const kiln::RenderRect*, kiln::RenderResolveMode) override {}
    void buildBottomLevelAS(const kiln::RenderAccelerationStructure*, kiln::RenderBufferReference,
                            const kiln::RenderBottomLevelASBuildInfo&) override {}
    void buildTopLevelAS(const kiln::RenderAccelerationStructure*, kiln::RenderBufferReference,
                         kiln::RenderBufferReference, const kiln::RenderTopLevelASBuildInfo&) override {}
    void setName(const std::string&) override {}
    void resetQueryPool(const kiln::RenderQueryPool*, uint32_t, uint32_t) override {}
    void writeTimestamp(const kiln::RenderQueryPool*, uint32_t) override {}
    void discardTexture(const kiln::RenderTexture*) override {}
    bool isValid() const override { return true; }

    using kiln::RenderCommandList::barriers;
    using kiln::RenderCommandList::setScissors;
    using kiln::RenderCommandList::setViewports;

    bool begun = false;
    uint64_t copies = 0;
    // Kept in the order found and not cleared by begin, so faults of several recordings on one
    // list add up.
    std::vector<std::string> faults;
};

// Buffers and textures are the objects this device really makes; its other create calls return
// null, so code under test must not use their results.
class FakeRenderDevice : public kiln::RenderDevice {
public:
    // Buffers above `mappableBytes` are made but can't be mapped, as a
    // device out of memory would give them.
    explicit FakeRenderDevice(uint64_t mappableBytes = 64ull << 20) : mappableBytes(mappableBytes) {}

    // The limit holds for each buffer, not for their total: with a limit of 1024, any number of
    // 1024-byte buffers can be mapped, while one of 1025 cannot. A size of 0 is never mappable.
    // The result is never null, so callers meet the failure at map.
    std::unique_ptr<kiln::RenderBuffer> createBuffer(const kiln::RenderBufferDesc& desc) override {
        return std::make_unique<FakeRenderBuffer>(desc.size, desc.size > 0 && desc.size <= mappableBytes);
    }
    std::unique_ptr<kiln::RenderTexture> createTexture(const kiln::RenderTextureDesc& desc) override {
        textures++;
        return std::make_unique<FakeRenderTexture>(desc);
    }

    std::unique_ptr<kiln::RenderDescriptorSet> createDescriptorSet(const kiln::RenderDescriptorSetDesc&) override {
        return nullptr;
    }
    std::unique_ptr<kiln::RenderShader> createShader(const void*, uint64_t, const char*,
                                                     kiln::RenderShaderFormat) override {
        return nullptr;
    }
    std::unique_ptr<kiln::RenderSampler> createSampler(const kiln::RenderSamplerDesc&) override { return nullptr; }
    std::unique_ptr<kiln::RenderPipeline> createComputePipeline(const kiln::RenderComputePipelineDesc&) override {
        return nullptr;
    }
    std::unique_ptr<kiln::RenderPipeline> createGraphicsPipeline(const kiln::RenderGraphicsPipelineDesc&) override {
        return nullptr;
    }
    std::unique_ptr<kiln::RenderPipeline> createRaytracingPipeline(const kiln::RenderRaytracingPipelineDesc&,
                                                                   const kiln::RenderPipeline*) override {
        return nullptr;
    }
    std::unique_ptr<kiln::RenderCommandQueue> createCommandQueue(kiln::RenderCommandListType) override {
        return nullptr;
    }
    std::unique_ptr<kiln::RenderAccelerationStructure> createAccelerationStructure(
        const kiln::RenderAccelerationStructureDesc&) override {
        return nullptr;
    }
    std::unique_ptr<kiln::RenderPool> createPool(const kiln::RenderPoolDesc&) override { return nullptr; }
    std::unique_ptr<kiln::RenderPipelineLayout> createPipelineLayout(const kiln::RenderPipelineLayoutDesc&) override {
        return nullptr;
    }
    std::unique_ptr<kiln::RenderCommandFence> createCommandFence() override { return nullptr; }
    std::unique_ptr<kiln::RenderCommandSemaphore> createCommandSemaphore() override { return nullptr; }
    std::unique_ptr<kiln::RenderFramebuffer> createFramebuffer(const kiln::RenderFramebufferDesc&) override {
        return nullptr;
    }
    std::unique_ptr<kiln::RenderQueryPool> createQueryPool(uint32_t) override { return nullptr; }
    // The build info passed in is left untouched, so a caller reads back whatever it held before.
    void setBottomLevelASBuildInfo(kiln::RenderBottomLevelASBuildInfo&, const kiln::RenderBottomLevelASMesh*, uint32_t,
                                   bool = true, bool = false) override {}
    void setTopLevelASBuildInfo(kiln::RenderTopLevelASBuildInfo&, const kiln::RenderTopLevelASInstance*, uint32_t,
                                bool = true, bool = false) override {}
    void setShaderBindingTableInfo(kiln::RenderShaderBindingTableInfo&, const kiln::RenderShaderBindingGroups&,
                                   const kiln::RenderPipeline*, kiln::RenderDescriptorSet**, uint32_t) override {}
    // Refers to the public member, so a test can set capabilities there before handing the device
    // over; the reference lasts as long as the device.
    const kiln::RenderDeviceCapabilities& getCapabilities() const override { return capabilities; }
    const kiln::RenderDeviceDescription& getDescription() const override { return description; }
    uint32_t getSampleCountsSupported(kiln::RenderFormat) const override { return 1; }
    void beginCapture() override {}
    void endCapture() override {}
    bool isValid() const override { return true; }

    // Read at each createBuffer, so changing it affects later buffers and leaves existing ones as
    // they are.
    uint64_t mappableBytes;
    // Counts textures ever made; destroying one does not lower it.
    uint64_t textures = 0;
    kiln::RenderDeviceCapabilities capabilities;
    kiln::RenderDeviceDescription description;
};

}  // namespace zadove::test
