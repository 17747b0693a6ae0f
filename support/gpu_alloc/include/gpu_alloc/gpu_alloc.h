#pragma once
// GPU memory allocator for the render interface.
//
// Buffers and images get their memory as ranges of a few large
// VkDeviceMemory blocks instead of one vkAllocateMemory each: drivers limit
// the number of live allocations and each one is slow. Resources that ask
// for it (or that the driver wants dedicated, or that are too large for a
// block) get an allocation of their own. Memory types are chosen from what
// the caller intends to do with the memory (host writes, host reads, device
// only), and mapping is counted per block so that maps nest.
//
// All calls are thread-safe; one mutex guards an allocator's blocks.

#include <vulkan/vulkan_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gpu_alloc {

// Entry points the allocator calls. The caller fills them (from its loader),
// so this layer works with whichever dispatch the caller uses.
struct VulkanFunctions {
    PFN_vkGetPhysicalDeviceProperties getPhysicalDeviceProperties = nullptr;
    PFN_vkGetPhysicalDeviceMemoryProperties getPhysicalDeviceMemoryProperties = nullptr;
    PFN_vkAllocateMemory allocateMemory = nullptr;
    PFN_vkFreeMemory freeMemory = nullptr;
    PFN_vkMapMemory mapMemory = nullptr;
    PFN_vkUnmapMemory unmapMemory = nullptr;
    PFN_vkFlushMappedMemoryRanges flushMappedMemoryRanges = nullptr;
    PFN_vkInvalidateMappedMemoryRanges invalidateMappedMemoryRanges = nullptr;
    PFN_vkBindBufferMemory bindBufferMemory = nullptr;
    PFN_vkBindImageMemory bindImageMemory = nullptr;
    PFN_vkGetBufferMemoryRequirements2 getBufferMemoryRequirements2 = nullptr;
    PFN_vkGetImageMemoryRequirements2 getImageMemoryRequirements2 = nullptr;
    PFN_vkCreateBuffer createBuffer = nullptr;
    PFN_vkDestroyBuffer destroyBuffer = nullptr;
    PFN_vkCreateImage createImage = nullptr;
    PFN_vkDestroyImage destroyImage = nullptr;
};

enum AllocatorFlags : uint32_t {
    // Every block is allocated with the device-address flag, so buffers
    // with shader-device-address usage can live anywhere.
    ALLOCATOR_BUFFER_DEVICE_ADDRESS = 0x1,
};

struct AllocatorCreateInfo {
    VkInstance instance = VK_NULL_HANDLE;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    uint32_t vulkanApiVersion = VK_API_VERSION_1_2;
    uint32_t flags = 0;
    // Size of a full block; 0 chooses 256 MiB, or an eighth of heaps of at
    // most 1 GiB. The first blocks of a memory type start smaller.
    VkDeviceSize preferredBlockSize = 0;
    VulkanFunctions functions;
};

enum AllocationFlags : uint32_t {
    // An allocation of its own, never shared with other resources.
    ALLOCATION_DEDICATED_MEMORY = 0x1,
    // The host writes the memory front to back (uploads): host-visible,
    // preferably uncached system memory.
    ALLOCATION_HOST_ACCESS_SEQUENTIAL_WRITE = 0x2,
    // The host reads the memory (read-back): host-visible, preferably cached.
    ALLOCATION_HOST_ACCESS_RANDOM = 0x4,
};

class Pool;

struct AllocationCreateInfo {
    uint32_t flags = 0;
    VkMemoryPropertyFlags requiredFlags = 0;
    VkMemoryPropertyFlags preferredFlags = 0;
    // Allocate from this pool's blocks instead of the allocator's own.
    Pool* pool = nullptr;
};

struct AllocationInfo {
    uint32_t memoryType = UINT32_MAX;
    VkDeviceMemory deviceMemory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
    bool dedicated = false;
};

enum PoolFlags : uint32_t {
    // Allocations are placed one after another; freed space is reused only
    // when it was the last allocation or the block became empty.
    POOL_LINEAR_ALGORITHM = 0x1,
};

struct PoolCreateInfo {
    uint32_t memoryTypeIndex = 0;
    uint32_t flags = 0;
    VkDeviceSize blockSize = 0;  // 0: the allocator's preferred size
    size_t minBlockCount = 0;    // allocated up front
    size_t maxBlockCount = 0;    // 0: no limit
};

struct Statistics {
    uint32_t blockCount = 0;
    uint32_t dedicatedCount = 0;
    uint32_t allocationCount = 0;
    VkDeviceSize blockBytes = 0;
    VkDeviceSize allocationBytes = 0;
    uint32_t mappedBlockCount = 0;  // blocks (and dedicated allocations) mapped now
};

class Allocation;
class Allocator;

// Creates an allocator; on failure returns the Vulkan error and leaves
// `out` null.
VkResult createAllocator(const AllocatorCreateInfo& info, Allocator** out);
void destroyAllocator(Allocator* allocator);

// The memory type, among `memoryTypeBits`, that best fits the intended use;
// VK_ERROR_FEATURE_NOT_PRESENT when none has the required properties.
VkResult findMemoryTypeIndex(Allocator* allocator, uint32_t memoryTypeBits, const AllocationCreateInfo& info,
                             uint32_t* memoryTypeIndex);

// Raw memory for given requirements (dedicated or sub-allocated).
VkResult allocateMemory(Allocator* allocator, const VkMemoryRequirements& requirements,
                        const AllocationCreateInfo& info, Allocation** allocation, AllocationInfo* allocationInfo);
void freeMemory(Allocator* allocator, Allocation* allocation);

// Create a resource, allocate and bind its memory. On failure nothing is
// left behind and the handles are null.
VkResult createBuffer(Allocator* allocator, const VkBufferCreateInfo& bufferInfo, const AllocationCreateInfo& info,
                      VkBuffer* buffer, Allocation** allocation, AllocationInfo* allocationInfo);
VkResult createBufferWithAlignment(Allocator* allocator, const VkBufferCreateInfo& bufferInfo,
                                   const AllocationCreateInfo& info, VkDeviceSize minAlignment, VkBuffer* buffer,
                                   Allocation** allocation, AllocationInfo* allocationInfo);
VkResult createImage(Allocator* allocator, const VkImageCreateInfo& imageInfo, const AllocationCreateInfo& info,
                     VkImage* image, Allocation** allocation, AllocationInfo* allocationInfo);
void destroyBuffer(Allocator* allocator, VkBuffer buffer, Allocation* allocation);
void destroyImage(Allocator* allocator, VkImage image, Allocation* allocation);

// Maps the allocation's memory and returns its first byte. Maps nest: the
// block stays mapped until every map has its unmap. Memory that is not
// host-coherent is invalidated on map and flushed on unmap. A map that
// fails (also one the driver says succeeded without a usable pointer)
// returns its error and leaves `data` null.
VkResult mapMemory(Allocator* allocator, Allocation* allocation, void** data);
void unmapMemory(Allocator* allocator, Allocation* allocation);

VkResult createPool(Allocator* allocator, const PoolCreateInfo& info, Pool** pool);
void destroyPool(Allocator* allocator, Pool* pool);

Statistics getStatistics(Allocator* allocator);
Statistics getPoolStatistics(Allocator* allocator, Pool* pool);

// The choice findMemoryTypeIndex makes, on given memory properties: exposed
// so that it can be checked against memory layouts no test machine has.
int chooseMemoryType(const VkPhysicalDeviceMemoryProperties& properties, uint32_t memoryTypeBits,
                     const AllocationCreateInfo& info);

}  // namespace gpu_alloc
