/*
 * Creates and destroys the buffers, textures, pools and samplers of the Vulkan backend, and words
 * and routes lack-of-memory failures. A constructor whose Vulkan or allocator call fails reports
 * it and leaves a null handle; destructors and later calls test that handle, so such an object can
 * still be used and destroyed. The device passes a null pool to the buffer and texture
 * constructors, while a pool passes itself. Views keep a raw pointer to their buffer or texture
 * and reach the device through it on destruction, so a view must go first. The failure hooks and
 * the stopped flag are shared by all threads.
 */
#include "internal.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>

namespace kiln {

// ------------------------------------------------------ lack of memory

namespace {
// These hooks are function pointers that may be swapped while other threads report. Each reader
// loads the pointer once into a local, so it cannot turn null between the test and the call.
std::atomic<MemoryLimitWords> memoryLimitWords{nullptr};
std::atomic<MemoryFailureStop> memoryFailureStop{nullptr};
std::atomic<FailureWordsAllowed> failureWordsAllowed{nullptr};
// The first lack of memory has been handed to the stop: what follows it
// (other buffers, other threads, the next frame's maps) is the same lack.
std::atomic<bool> memoryFailureStopped{false};

// A failed mapping counts as lack of memory too, so it reaches the stop just as a failed
// allocation does. Other codes, such as VK_ERROR_DEVICE_LOST, are merely printed.
bool lackOfMemory(VkResult result) {
    return result == VK_ERROR_OUT_OF_HOST_MEMORY || result == VK_ERROR_OUT_OF_DEVICE_MEMORY ||
           result == VK_ERROR_MEMORY_MAP_FAILED;
}
}  // namespace

void setMemoryLimitWords(MemoryLimitWords words) { memoryLimitWords.store(words); }

// Setting a stop also rearms it: the flag is cleared, so the next lack of memory calls the stop
// again and deviceWorkMayBegin() returns true until then.
void setMemoryFailureStop(MemoryFailureStop stop) {
    memoryFailureStop.store(stop);
    memoryFailureStopped.store(false);
}

void setFailureWordsAllowed(FailureWordsAllowed allowed) { failureWordsAllowed.store(allowed); }

// With no hook set the line is printed. A hook is asked anew for each line, so its answer may
// change while the program runs.
void sayFailure(const std::string& line) {
    const FailureWordsAllowed allowed = failureWordsAllowed.load();
    if (allowed == nullptr || allowed()) fprintf(stderr, "%s\n", line.c_str());
}

// Either prints the failure or hands it to the stop, not both. With a stop set, the first
// VK_ERROR_OUT_OF_DEVICE_MEMORY calls it and a second one is swallowed silently; without a stop
// each failure is printed. The stop may return, so callers must still clear their handles and give
// up by themselves.
void reportMemoryFailure(const char* what, const char* function, VkResult result) {
    const std::string text = memoryFailureText(what, function, result);
    const MemoryFailureStop stop = memoryFailureStop.load();
    if (stop == nullptr || !lackOfMemory(result)) {
        sayFailure(text);
        return;
    }
    // exchange() sets the flag and tells its old value in one step, so of several threads that run
    // out of memory together one calls the stop. A separate load and store could let two through.
    // The text belongs to this call: a stop that keeps it must copy it.
    if (!memoryFailureStopped.exchange(true)) stop(text.c_str());
}

// Turns false once a lack of memory has gone to the stop. With no stop set the flag is not raised,
// so this stays true even after failed allocations.
bool deviceWorkMayBegin() { return !memoryFailureStopped.load(); }

// For "map its device memory", "gpu_alloc::mapMemory" and VK_ERROR_OUT_OF_DEVICE_MEMORY (-2, shown
// unsigned as 0xFFFFFFFE) and no limit words, this gives "The renderer could not map its device
// memory for lack of memory (gpu_alloc::mapMemory failed with error code 0xFFFFFFFE)." Limit
// words, if any, go before the bracket after a colon.
std::string memoryFailureText(const char* what, const char* function, VkResult result) {
    char code[64];
    std::snprintf(code, sizeof code, "%s failed with error code 0x%X", function, unsigned(result));
    if (!lackOfMemory(result)) return std::string(code) + ".";
    const MemoryLimitWords words = memoryLimitWords.load();
    const std::string limit = words != nullptr ? words() : std::string();
    return std::string("The renderer could not ") + what + " for lack of memory" + (limit.empty() ? "" : ": " + limit) +
           " (" + code + ").";
}

// ---------------------------------------------------------------- buffers

static gpu_alloc::AllocationCreateInfo bufferAllocationInfo(const RenderBufferDesc& desc, VkBufferUsageFlags& usage) {
    // The result describes the memory, but the heap type also decides how the buffer may be
    // copied, so transfer bits are added to the caller's usage through the reference. They are
    // ORed in, so usage must already hold the bits that come from the buffer's own flags.
    gpu_alloc::AllocationCreateInfo info;
    switch (desc.heapType) {
        case RenderHeapType::DEFAULT:
            // Device-local memory is a preference here, whereas GPU_UPLOAD below makes it a
            // requirement.
            info.preferredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
            usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
            break;
        case RenderHeapType::UPLOAD:
            info.flags |= gpu_alloc::ALLOCATION_HOST_ACCESS_SEQUENTIAL_WRITE;
            // Upload data flows from the CPU through this buffer to the GPU, so it is a copy
            // source. READBACK is the mirror image and is a copy destination.
            usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
            break;
        case RenderHeapType::READBACK:
            info.flags |= gpu_alloc::ALLOCATION_HOST_ACCESS_RANDOM;
            usage |= VK_BUFFER_USAGE_TRANSFER_DST_BIT;
            break;
        case RenderHeapType::GPU_UPLOAD:
            info.flags |= gpu_alloc::ALLOCATION_HOST_ACCESS_SEQUENTIAL_WRITE;
            // Both properties are required together, so that the CPU can write straight into
            // device memory. A device without such a memory type cannot meet this request.
            info.requiredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
            usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
            break;
        default:
            break;
    }
    if (desc.committed) info.flags |= gpu_alloc::ALLOCATION_DEDICATED_MEMORY;
    return info;
}

// vk and allocation end up both set or both null. The caller gets an object either way and learns
// of a failure when map() returns null or getDeviceAddress() returns 0.
VulkanBuffer::VulkanBuffer(VulkanDevice* device, VulkanPool* pool, const RenderBufferDesc& desc)
    : device(device), pool(pool), desc(desc) {
    VkBufferCreateInfo bufferInfo{};
    bufferInfo.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    bufferInfo.size = desc.size;
    bufferInfo.usage = toVkBufferUsage(desc.flags, device->capabilities.bufferDeviceAddress);
    bufferInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    // This call also completes bufferInfo.usage, so it has to come after the usage is first set
    // and before the buffer is created.
    gpu_alloc::AllocationCreateInfo allocationCreateInfo = bufferAllocationInfo(desc, bufferInfo.usage);
    // Buffers made through a pool take their memory from it, as textures do.
    if (pool != nullptr) allocationCreateInfo.pool = pool->vk;
    const VkDeviceSize alignment = device->rtPipelineProperties.shaderGroupBaseAlignment;
    VkResult result;
    // The failure names the call that was made.
    const char* call = "gpu_alloc::createBuffer";
    // Vulkan wants shader binding table addresses to be multiples of shaderGroupBaseAlignment,
    // which a buffer's ordinary memory requirements do not promise. An alignment of zero gives
    // nothing to align to, so the plain call is used.
    if ((desc.flags & RenderBufferFlag::SHADER_BINDING_TABLE) != 0 && alignment != 0) {
        call = "gpu_alloc::createBufferWithAlignment";
        result = gpu_alloc::createBufferWithAlignment(device->allocator, bufferInfo, allocationCreateInfo, alignment,
                                                      &vk, &allocation, &allocationInfo);
    } else {
        result = gpu_alloc::createBuffer(device->allocator, bufferInfo, allocationCreateInfo, &vk, &allocation,
                                         &allocationInfo);
    }
    if (result != VK_SUCCESS) {
        reportMemoryFailure("get device memory for a buffer", call, result);
        vk = VK_NULL_HANDLE;
        allocation = nullptr;
    }
}

VulkanBuffer::~VulkanBuffer() {
    if (vk != VK_NULL_HANDLE) gpu_alloc::destroyBuffer(device->allocator, vk, allocation);
}

// The subresource and the range are ignored; the allocation as a whole is mapped.
void* VulkanBuffer::map(uint32_t, const RenderRange*) {
    // Said here as well as at creation: the caller that maps is the one
    // that must give up, and may be far from where the buffer was made.
    // Once a lack of memory stopped the program, its stop tells it.
    if (allocation == nullptr) {
        if (!memoryFailureStopped.load()) sayFailure("Failed to map a buffer that has no memory.");
        return nullptr;
    }
    void* data = nullptr;
    const VkResult result = gpu_alloc::mapMemory(device->allocator, allocation, &data);
    if (result != VK_SUCCESS) {
        // The buffer keeps its handle and memory after a failed map, so a later call tries again.
        // The failure can still trigger the stop.
        reportMemoryFailure("map its device memory", "gpu_alloc::mapMemory", result);
        return nullptr;
    }
    return data;
}

void VulkanBuffer::unmap(uint32_t, const RenderRange*) {
    if (allocation != nullptr) gpu_alloc::unmapMemory(device->allocator, allocation);
}

std::unique_ptr<RenderBufferFormattedView> VulkanBuffer::createBufferFormattedView(RenderFormat format) {
    return std::make_unique<VulkanBufferFormattedView>(this, format);
}

void VulkanBuffer::setName(const std::string&) {}

uint64_t VulkanBuffer::getDeviceAddress() const {
    // The address may be queried only when the device feature is on and the buffer was created for
    // it; the constructor passes the same capability to toVkBufferUsage(). Zero therefore stands
    // for "no address".
    if (vk == VK_NULL_HANDLE || !device->capabilities.bufferDeviceAddress) return 0;
    VkBufferDeviceAddressInfo info{};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_DEVICE_ADDRESS_INFO;
    info.buffer = vk;
    return vkGetBufferDeviceAddress(device->vk, &info);
}

// The view spans the whole buffer, from offset 0 to desc.size. A buffer that got no memory gets no
// view, and its failure has already been reported.
VulkanBufferFormattedView::VulkanBufferFormattedView(VulkanBuffer* buffer, RenderFormat format) : buffer(buffer) {
    if (buffer->vk == VK_NULL_HANDLE) return;
    VkBufferViewCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO;
    createInfo.buffer = buffer->vk;
    createInfo.format = toVk(format);
    createInfo.offset = 0;
    createInfo.range = buffer->desc.size;
    const VkResult result = vkCreateBufferView(buffer->device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateBufferView", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanBufferFormattedView::~VulkanBufferFormattedView() {
    if (vk != VK_NULL_HANDLE) vkDestroyBufferView(buffer->device->vk, vk, nullptr);
}

std::unique_ptr<RenderBuffer> VulkanDevice::createBuffer(const RenderBufferDesc& desc) {
    return std::make_unique<VulkanBuffer>(this, nullptr, desc);
}

// --------------------------------------------------------------- textures

VulkanTexture::VulkanTexture(VulkanDevice* device, VulkanPool* pool, const RenderTextureDesc& desc)
    : device(device), pool(pool), ownsImage(true), desc(desc) {
    VkImageCreateInfo imageInfo{};
    imageInfo.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    const uint32_t dimension = uint32_t(desc.dimension);
    // Vulkan numbers its image types from 0 and the dimension enum is expected to run from 1 to 3
    // in the same order: 2 becomes 1, which is VK_IMAGE_TYPE_2D. Any other value becomes MAX_ENUM,
    // which is no real image type.
    imageInfo.imageType = dimension >= 1 && dimension <= 3 ? VkImageType(dimension - 1) : VK_IMAGE_TYPE_MAX_ENUM;
    imageInfo.format = toVk(desc.format);
    imageInfo.extent = {desc.width, desc.height, desc.depth};
    imageInfo.mipLevels = desc.mipLevels;
    imageInfo.arrayLayers = desc.arraySize;
    // The cast works because Vulkan's sample count bits equal the counts themselves: 4 samples is
    // bit 0x4. The count must thus be a power of two.
    imageInfo.samples = VkSampleCountFlagBits(desc.multisampling.sampleCount);
    imageInfo.tiling = desc.tiling == RenderTextureTiling::OPTIMAL  ? VK_IMAGE_TILING_OPTIMAL
                       : desc.tiling == RenderTextureTiling::LINEAR ? VK_IMAGE_TILING_LINEAR
                                                                    : VK_IMAGE_TILING_MAX_ENUM;
    // Copying in both directions and sampling are allowed for each texture made here, so they need
    // no flag in the description. The uses below have to be asked for.
    imageInfo.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    if (desc.flags & RenderTextureFlag::RENDER_TARGET) imageInfo.usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (desc.flags & RenderTextureFlag::DEPTH_TARGET) imageInfo.usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    if (desc.flags & RenderTextureFlag::STORAGE) imageInfo.usage |= VK_IMAGE_USAGE_STORAGE_BIT;
    // This merely permits cube views of the image. The default view made by createImageView()
    // treats the faces as layers of a 2D array.
    if (desc.flags & RenderTextureFlag::CUBE) imageInfo.flags |= VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    // Vulkan needs this flag at creation for depth images that are rendered with custom sample
    // positions; colour images do not take it.
    if (desc.multisampling.sampleLocationsEnabled && (desc.flags & RenderTextureFlag::DEPTH_TARGET))
        imageInfo.flags |= VK_IMAGE_CREATE_SAMPLE_LOCATIONS_COMPATIBLE_DEPTH_BIT_EXT;
    imageInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    imageInfo.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    imageFormat = imageInfo.format;

    gpu_alloc::AllocationCreateInfo allocationCreateInfo;
    allocationCreateInfo.preferredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    if (pool != nullptr) allocationCreateInfo.pool = pool->vk;
    if (desc.committed) allocationCreateInfo.flags |= gpu_alloc::ALLOCATION_DEDICATED_MEMORY;
    const VkResult result =
        gpu_alloc::createImage(device->allocator, imageInfo, allocationCreateInfo, &vk, &allocation, &allocationInfo);
    // Return before the view is made, since there is no image to view. With vk null the destructor
    // has nothing to free.
    if (result != VK_SUCCESS) {
        reportMemoryFailure("get device memory for a texture", "gpu_alloc::createImage", result);
        vk = VK_NULL_HANDLE;
        allocation = nullptr;
        return;
    }
    // The order matters: createImageView() copies the range that fillSubresourceRange() sets.
    fillSubresourceRange();
    createImageView(imageFormat);
}

// Wraps an image that someone else owns, such as one of a swap chain; the destructor will destroy
// the view but not the image. No view is made yet: the caller must first set desc and imageFormat,
// then call fillSubresourceRange() and createImageView().
VulkanTexture::VulkanTexture(VulkanDevice* device, VkImage image) : vk(image), device(device), ownsImage(false) {}

// The assignment first releases what this object holds, so the members must start out as null
// handles.
VulkanTexture::VulkanTexture(VulkanTexture&& other) noexcept { *this = std::move(other); }

// What this object held is released first, through its own device, before device is overwritten.
// Without the self-test a move onto itself would destroy the image it should keep. The source is
// left with null handles and no ownership, so its destructor does nothing.
VulkanTexture& VulkanTexture::operator=(VulkanTexture&& other) noexcept {
    if (this == &other) return *this;
    releaseImageView();
    if (ownsImage && vk != VK_NULL_HANDLE) gpu_alloc::destroyImage(device->allocator, vk, allocation);
    vk = std::exchange(other.vk, VK_NULL_HANDLE);
    imageView = std::exchange(other.imageView, VK_NULL_HANDLE);
    imageFormat = other.imageFormat;
    imageSubresourceRange = other.imageSubresourceRange;
    device = other.device;
    pool = other.pool;
    allocation = std::exchange(other.allocation, nullptr);
    allocationInfo = other.allocationInfo;
    // The tracked layout and stages describe the image, so they travel with it; a barrier built
    // from stale values would name the wrong old state.
    textureLayout = other.textureLayout;
    barrierStages = other.barrierStages;
    ownsImage = std::exchange(other.ownsImage, false);
    desc = other.desc;
    return *this;
}

VulkanTexture::~VulkanTexture() {
    releaseImageView();
    if (ownsImage && vk != VK_NULL_HANDLE) gpu_alloc::destroyImage(device->allocator, vk, allocation);
}

// Clearing the handle makes a second call harmless. The swap chain relies on this: it releases the
// views itself, and the texture destructors call this again later.
void VulkanTexture::releaseImageView() {
    if (imageView != VK_NULL_HANDLE) {
        vkDestroyImageView(device->vk, imageView, nullptr);
        imageView = VK_NULL_HANDLE;
    }
}

void VulkanTexture::fillSubresourceRange() {
    // A depth texture's range covers the depth aspect alone, even if its format also has stencil.
    imageSubresourceRange.aspectMask =
        (desc.flags & RenderTextureFlag::DEPTH_TARGET) ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
    imageSubresourceRange.baseMipLevel = 0;
    imageSubresourceRange.levelCount = desc.mipLevels;
    imageSubresourceRange.baseArrayLayer = 0;
    imageSubresourceRange.layerCount = desc.arraySize;
}

// Needs vk, desc and imageSubresourceRange to be set. It overwrites imageView, so an earlier view
// must be released beforehand.
void VulkanTexture::createImageView(VkFormat format) {
    VkImageViewCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    createInfo.image = vk;
    switch (desc.dimension) {
        case RenderTextureDimension::TEXTURE_1D:
            createInfo.viewType = desc.arraySize > 1 ? VK_IMAGE_VIEW_TYPE_1D_ARRAY : VK_IMAGE_VIEW_TYPE_1D;
            break;
        case RenderTextureDimension::TEXTURE_2D:
            // A texture with 6 layers gets a 2D array view and one with a single layer a plain 2D
            // view. Shaders must declare the matching kind.
            createInfo.viewType = desc.arraySize >= 2 ? VK_IMAGE_VIEW_TYPE_2D_ARRAY : VK_IMAGE_VIEW_TYPE_2D;
            break;
        case RenderTextureDimension::TEXTURE_3D:
            createInfo.viewType = VK_IMAGE_VIEW_TYPE_3D;
            break;
        default:
            createInfo.viewType = VK_IMAGE_VIEW_TYPE_MAX_ENUM;
            break;
    }
    createInfo.format = format;
    createInfo.subresourceRange = imageSubresourceRange;
    const VkResult result = vkCreateImageView(device->vk, &createInfo, nullptr, &imageView);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateImageView", result);
        imageView = VK_NULL_HANDLE;
    }
}

std::unique_ptr<RenderTextureView> VulkanTexture::createTextureView(const RenderTextureViewDesc& viewDesc) {
    return std::make_unique<VulkanTextureView>(this, viewDesc);
}

void VulkanTexture::setName(const std::string&) {}

VulkanTextureView::VulkanTextureView(const VulkanTexture* texture, const RenderTextureViewDesc& desc,
                                     VkImageAspectFlags aspect)
    : texture(texture), desc(desc) {
    if (texture->vk == VK_NULL_HANDLE) return;
    // The requested mips and layers are resolved against what the texture has. A range that does
    // not fit is refused here, leaving a null handle, instead of being passed to Vulkan.
    const TextureViewRange range = computeTextureViewRange(desc, texture->desc.mipLevels, texture->desc.arraySize);
    if (!range.valid) {
        fprintf(stderr, "Texture view (mips %u+%u, layers %u+%u) lies outside the texture (%u mips, %u layers).\n",
                desc.mipSlice, desc.mipLevels, desc.arrayIndex, desc.arraySize, texture->desc.mipLevels,
                texture->desc.arraySize);
        return;
    }
    VkImageViewCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    createInfo.image = texture->vk;
    createInfo.viewType = range.viewType;
    createInfo.format = toVk(desc.format);
    createInfo.components = {toVk(desc.swizzleR), toVk(desc.swizzleG), toVk(desc.swizzleB), toVk(desc.swizzleA)};
    // Zero means the caller leaves the aspect to the texture: depth for depth targets, colour
    // otherwise. To view stencil, the caller has to pass that aspect itself.
    if (aspect == 0)
        aspect = (texture->desc.flags & RenderTextureFlag::DEPTH_TARGET) ? VK_IMAGE_ASPECT_DEPTH_BIT
                                                                         : VK_IMAGE_ASPECT_COLOR_BIT;
    createInfo.subresourceRange.aspectMask = aspect;
    createInfo.subresourceRange.baseMipLevel = range.baseMipLevel;
    createInfo.subresourceRange.levelCount = range.levelCount;
    createInfo.subresourceRange.baseArrayLayer = range.baseArrayLayer;
    createInfo.subresourceRange.layerCount = range.layerCount;
    const VkResult result = vkCreateImageView(texture->device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateImageView", result);
        vk = VK_NULL_HANDLE;
    }
}

// The device is read through the texture, so the texture must still exist at this point.
VulkanTextureView::~VulkanTextureView() {
    if (vk != VK_NULL_HANDLE) vkDestroyImageView(texture->device->vk, vk, nullptr);
}

std::unique_ptr<RenderTexture> VulkanDevice::createTexture(const RenderTextureDesc& desc) {
    return std::make_unique<VulkanTexture>(this, nullptr, desc);
}

// ------------------------------------------------------------------ pools

VulkanPool::VulkanPool(VulkanDevice* device, const RenderPoolDesc& desc) : device(device) {
    gpu_alloc::AllocationCreateInfo allocationCreateInfo;
    switch (desc.heapType) {
        case RenderHeapType::DEFAULT:
            allocationCreateInfo.preferredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
            break;
        case RenderHeapType::UPLOAD:
            allocationCreateInfo.flags = gpu_alloc::ALLOCATION_HOST_ACCESS_SEQUENTIAL_WRITE;
            break;
        case RenderHeapType::READBACK:
            allocationCreateInfo.flags = gpu_alloc::ALLOCATION_HOST_ACCESS_RANDOM;
            break;
        default:
            break;
    }
    uint32_t memoryTypeIndex = 0;
    // No buffer or image is known yet, so UINT32_MAX leaves all memory types open and the heap's
    // flags decide. The pool is tied to the one type found.
    VkResult result =
        gpu_alloc::findMemoryTypeIndex(device->allocator, UINT32_MAX, allocationCreateInfo, &memoryTypeIndex);
    if (result != VK_SUCCESS) {
        reportFailure("gpu_alloc::findMemoryTypeIndex", result);
        // vk stays null, and createBuffer() and createTexture() then work without the pool.
        return;
    }
    gpu_alloc::PoolCreateInfo poolInfo;
    poolInfo.memoryTypeIndex = memoryTypeIndex;
    poolInfo.flags = desc.useLinearAlgorithm ? uint32_t(gpu_alloc::POOL_LINEAR_ALGORITHM) : 0u;
    poolInfo.minBlockCount = desc.minBlockCount;
    poolInfo.maxBlockCount = desc.maxBlockCount;
    result = gpu_alloc::createPool(device->allocator, poolInfo, &vk);
    if (result != VK_SUCCESS) {
        reportMemoryFailure("get device memory for a pool", "gpu_alloc::createPool", result);
        vk = nullptr;
    }
}

// Buffers and textures that took memory from the pool hand it back in their destructors, so they
// must go before the pool.
VulkanPool::~VulkanPool() {
    if (vk != nullptr) gpu_alloc::destroyPool(device->allocator, vk);
}

std::unique_ptr<RenderBuffer> VulkanPool::createBuffer(const RenderBufferDesc& desc) {
    // A pool that failed to create hands out ordinary buffers.
    return std::make_unique<VulkanBuffer>(device, vk != nullptr ? this : nullptr, desc);
}

std::unique_ptr<RenderTexture> VulkanPool::createTexture(const RenderTextureDesc& desc) {
    // As with buffers, a pool without a handle is passed as null, so the texture records no pool
    // and takes its memory from the allocator directly.
    return std::make_unique<VulkanTexture>(device, vk != nullptr ? this : nullptr, desc);
}

std::unique_ptr<RenderPool> VulkanDevice::createPool(const RenderPoolDesc& desc) {
    return std::make_unique<VulkanPool>(this, desc);
}

// --------------------------------------------------------------- samplers

VulkanSampler::VulkanSampler(VulkanDevice* device, const RenderSamplerDesc& desc)
    : device(device), shaderVisibility(desc.shaderVisibility) {
    VkSamplerCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    createInfo.magFilter = toVk(desc.magFilter);
    createInfo.minFilter = toVk(desc.minFilter);
    createInfo.mipmapMode = toVk(desc.mipmapMode);
    createInfo.addressModeU = toVk(desc.addressU);
    createInfo.addressModeV = toVk(desc.addressV);
    createInfo.addressModeW = toVk(desc.addressW);
    createInfo.mipLodBias = desc.mipLODBias;
    // Vulkan ignores maxAnisotropy while anisotropy is off, and compareOp while comparison is off,
    // so both can be filled in regardless.
    createInfo.anisotropyEnable = desc.anisotropyEnabled;
    createInfo.maxAnisotropy = float(desc.maxAnisotropy);
    createInfo.compareEnable = desc.comparisonEnabled;
    createInfo.compareOp = toVk(desc.comparisonFunc);
    createInfo.minLod = desc.minLOD;
    createInfo.maxLod = desc.maxLOD;
    createInfo.borderColor = toVk(desc.borderColor);
    // Texture coordinates run from 0 to 1 across the image, whatever its size in texels.
    createInfo.unnormalizedCoordinates = VK_FALSE;
    const VkResult result = vkCreateSampler(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateSampler", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanSampler::~VulkanSampler() {
    if (vk != VK_NULL_HANDLE) vkDestroySampler(device->vk, vk, nullptr);
}

std::unique_ptr<RenderSampler> VulkanDevice::createSampler(const RenderSamplerDesc& desc) {
    return std::make_unique<VulkanSampler>(this, desc);
}

}  // namespace kiln
