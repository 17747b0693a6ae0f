/*
 * Hands out ranges of large VkDeviceMemory blocks to buffers, images and raw requests, and gives
 * some requests memory of their own. The create calls make the resource, ask the driver for its
 * requirements, then run Allocator::allocate, which picks a memory type with chooseMemoryType and
 * carves a range through allocateFromList and takeRange. Freeing goes back through release,
 * freeFromBlock and returnRange. Block lists, free ranges and map counts are shared between
 * threads under one non-recursive mutex; the public functions lock it before they call allocate or
 * release, which do not lock it themselves.
 */
#include "gpu_alloc/gpu_alloc.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

namespace gpu_alloc {

namespace {

constexpr VkDeviceSize kDefaultBlockSize = VkDeviceSize(256) << 20;
constexpr VkDeviceSize kSmallHeapLimit = VkDeviceSize(1) << 30;
// A new default block list starts at an eighth of the full size and doubles,
// so a program with little GPU memory does not reserve 256 MiB at once.
constexpr int kBlockSizeSteps = 3;

// Divides instead of masking, so the alignment need not be a power of two: alignUp(100, 64) is 163
// / 64 * 64 = 128. Alignments 0 and 1 return the value as it is, which also keeps a zero from
// reaching the division.
VkDeviceSize alignUp(VkDeviceSize value, VkDeviceSize alignment) {
    if (alignment <= 1) return value;
    return (value + alignment - 1) / alignment * alignment;
}

struct BlockList;

// One VkDeviceMemory: a shared block, or the memory of a dedicated allocation.
struct Block {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize size = 0;
    uint32_t memoryType = 0;
    // Blocks serve requests of their own kind only. 1 is for optimally tiled images on devices
    // with a bufferImageGranularity above 1, 0 for everything else; see createImage.
    uint32_t kind = 0;
    BlockList* list = nullptr;                        // null for a dedicated allocation
    // Unused space, sorted by offset. Ranges do not overlap, and neighbours are merged when space
    // comes back, so two ranges never touch. Linear lists go by linearTop instead and leave this
    // map alone.
    std::map<VkDeviceSize, VkDeviceSize> freeRanges;  // offset -> size
    // End of the last placed allocation in a linear block; the next one starts here or at the next
    // aligned offset.
    VkDeviceSize linearTop = 0;
    uint32_t liveCount = 0;
    VkDeviceSize liveBytes = 0;
    // Sum of the map counts of the allocations in this block. The memory stays mapped while it is
    // above zero.
    uint32_t mapCount = 0;
    // Host address of the block's first byte, not of an allocation; mapMemory adds the
    // allocation's offset. Null while the block is not mapped.
    void* mapped = nullptr;
};

// The blocks of one memory type, either the allocator's own or a pool's.
struct BlockList {
    uint32_t memoryType = 0;
    // For a pool, the exact size of its blocks. For a default list, the full size that its first
    // blocks stay below.
    VkDeviceSize blockSize = 0;
    bool linear = false;
    bool isPool = false;
    size_t minBlockCount = 0;
    // 0 means no limit, which is how the default lists leave it.
    size_t maxBlockCount = 0;
    // Held by pointer because allocations keep a raw Block*, which has to stay valid when the
    // vector grows or another block is erased.
    std::vector<std::unique_ptr<Block>> blocks;
    std::vector<std::unique_ptr<Block>> dedicated;
};

}  // namespace

// What the caller's handle points to. For a sub-allocation, `block` belongs to a BlockList; for a
// dedicated one it points at `ownBlock`, so mapping, binding and fillInfo can use `block` without
// telling the two apart.
class Allocation {
public:
    Block* block = nullptr;
    VkDeviceSize offset = 0;
    // Bytes reserved, which can be more than the resource required once rounded up to
    // nonCoherentAtomSize.
    VkDeviceSize size = 0;
    bool dedicated = false;
    uint32_t mapCount = 0;               // this allocation's share of the block's maps
    std::unique_ptr<Block> ownBlock;     // the memory of a dedicated allocation
    BlockList* dedicatedList = nullptr;  // a pool's, when made through one
};

// Lets the public header name a pool without exposing BlockList. A pool must not move once it has
// blocks: Block::list and Allocation::dedicatedList point at its list.
class Pool {
public:
    BlockList list;
};

class Allocator {
public:
    AllocatorCreateInfo info;
    VulkanFunctions vk;
    VkPhysicalDeviceMemoryProperties memoryProperties{};
    VkPhysicalDeviceLimits limits{};
    // Sized once in createAllocator and not resized later, since blocks hold pointers to these
    // elements.
    std::vector<BlockList> defaultLists;  // one per memory type
    // Owned here: destroyAllocator deletes the pools that are still in this vector.
    std::vector<Pool*> pools;
    // Dedicated allocations have no block list to be found through, so this is what the statistics
    // and destroyAllocator walk.
    std::vector<Allocation*> dedicatedAllocations;
    std::mutex mutex;

    // Reads info and memoryProperties, so both must be filled in first. A 1 GiB heap gives 128 MiB
    // blocks, a larger one 256 MiB, unless the caller set a size.
    VkDeviceSize preferredBlockSize(uint32_t memoryType) const {
        if (info.preferredBlockSize != 0) return info.preferredBlockSize;
        const VkDeviceSize heapSize =
            memoryProperties.memoryHeaps[memoryProperties.memoryTypes[memoryType].heapIndex].size;
        return heapSize <= kSmallHeapLimit ? alignUp(heapSize / 8, 32) : kDefaultBlockSize;
    }

    bool isCoherent(uint32_t memoryType) const {
        return (memoryProperties.memoryTypes[memoryType].propertyFlags & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT) != 0;
    }
    bool isHostVisible(uint32_t memoryType) const {
        return (memoryProperties.memoryTypes[memoryType].propertyFlags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) != 0;
    }

    // Builds the pNext chain back to front: each structure in use points at what `next` held
    // before and becomes the new head. With both in use the order is flagsInfo, then dedicated.
    // The structures are locals of this function because they must still exist when allocateMemory
    // reads the chain.
    VkResult allocateDeviceMemory(uint32_t memoryType, VkDeviceSize size,
                                  const VkMemoryDedicatedAllocateInfo* dedicatedInfo, VkDeviceMemory* memory) {
        VkMemoryAllocateInfo allocateInfo{};
        allocateInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
        allocateInfo.allocationSize = size;
        allocateInfo.memoryTypeIndex = memoryType;
        const void* next = nullptr;
        VkMemoryDedicatedAllocateInfo dedicated{};
        if (dedicatedInfo != nullptr) {
            // Copied because pNext has to be set and the caller's structure is const.
            dedicated = *dedicatedInfo;
            dedicated.pNext = next;
            next = &dedicated;
        }
        VkMemoryAllocateFlagsInfo flagsInfo{};
        flagsInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO;
        if ((info.flags & ALLOCATOR_BUFFER_DEVICE_ADDRESS) != 0) {
            flagsInfo.flags = VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT;
            flagsInfo.pNext = next;
            next = &flagsInfo;
        }
        allocateInfo.pNext = next;
        return vk.allocateMemory(info.device, &allocateInfo, nullptr, memory);
    }

    // Gives back the Vulkan memory only. The Block object stays with its unique_ptr, so callers
    // must drop or erase it afterwards and not release it twice.
    void releaseBlock(Block* block) {
        if (block->mapped != nullptr) vk.unmapMemory(info.device, block->memory);
        vk.freeMemory(info.device, block->memory, nullptr);
    }

    // Finds room for `size` bytes and marks it used; false leaves the block unchanged. The live
    // counters are the caller's job.
    static bool takeRange(Block& block, VkDeviceSize size, VkDeviceSize alignment, bool linear, VkDeviceSize* offset) {
        if (linear) {
            const VkDeviceSize start = alignUp(block.linearTop, alignment);
            // The first test must come first: the values are unsigned, and block.size - start
            // would wrap to a huge number if alignment had pushed start past the end.
            if (start > block.size || block.size - start < size) return false;
            block.linearTop = start + size;
            *offset = start;
            return true;
        }
        // First fit from the lowest offset. Taking 200 bytes aligned to 256 from a free range at
        // 100 of 900 bytes starts at 256 and leaves two ranges: 156 bytes at 100 and 544 bytes at
        // 456.
        for (auto it = block.freeRanges.begin(); it != block.freeRanges.end(); ++it) {
            const VkDeviceSize rangeStart = it->first;
            const VkDeviceSize rangeEnd = it->first + it->second;
            const VkDeviceSize start = alignUp(rangeStart, alignment);
            if (start > rangeEnd || rangeEnd - start < size) continue;
            // Erased before the leftovers go in: the front piece has the same key, and emplace
            // does nothing when the key exists. The range's bounds were copied above since `it` is
            // invalid from here on.
            block.freeRanges.erase(it);
            if (start > rangeStart) block.freeRanges.emplace(rangeStart, start - rangeStart);
            if (start + size < rangeEnd) block.freeRanges.emplace(start + size, rangeEnd - start - size);
            *offset = start;
            return true;
        }
        return false;
    }

    // Counterpart of takeRange. The caller must have lowered liveCount already, because the linear
    // branch reads it to see whether the block is now empty.
    static void returnRange(Block& block, VkDeviceSize offset, VkDeviceSize size, bool linear) {
        if (linear) {
            // With A at 0..100, B at 100..300 and C at 300..400, freeing B changes nothing and
            // freeing C lowers the top to 300. B's space returns only when A goes too and the top
            // drops to 0. Alignment padding in front of an allocation is likewise regained only
            // then.
            if (block.liveCount == 0) {
                block.linearTop = 0;
            } else if (offset + size == block.linearTop) {
                block.linearTop = offset;
            }
            return;
        }
        // Merges with the free neighbours on both sides. With free ranges of 100 bytes at 0 and 50
        // bytes at 200, returning 100 bytes at 100 first grows to 200 bytes at 0, then takes in
        // the second range, leaving one of 250 bytes.
        auto next = block.freeRanges.lower_bound(offset);
        if (next != block.freeRanges.begin()) {
            auto previous = std::prev(next);
            if (previous->first + previous->second == offset) {
                offset = previous->first;
                size += previous->second;
                // Erasing from a std::map leaves other iterators valid, so `next` can still be
                // used below.
                block.freeRanges.erase(previous);
            }
        }
        if (next != block.freeRanges.end() && offset + size == next->first) {
            size += next->second;
            block.freeRanges.erase(next);
        }
        block.freeRanges.emplace(offset, size);
    }

    // Adds an empty block to the list. On failure it returns null with the Vulkan error in
    // `result` and the list is unchanged.
    Block* newBlock(BlockList& list, VkDeviceSize size, uint32_t kind, VkResult* result) {
        auto block = std::make_unique<Block>();
        *result = allocateDeviceMemory(list.memoryType, size, nullptr, &block->memory);
        if (*result != VK_SUCCESS) return nullptr;
        block->size = size;
        block->memoryType = list.memoryType;
        block->kind = kind;
        // Stored so that freeFromBlock can find the list again from an allocation alone.
        block->list = &list;
        block->freeRanges.emplace(0, size);
        list.blocks.push_back(std::move(block));
        return list.blocks.back().get();
    }

    // Tries the existing blocks of the same kind in the order they were made, then adds one. On
    // failure `allocation` is left untouched.
    VkResult allocateFromList(BlockList& list, VkDeviceSize size, VkDeviceSize alignment, uint32_t kind,
                              Allocation* allocation) {
        for (auto& block : list.blocks) {
            if (block->kind != kind) continue;
            VkDeviceSize offset = 0;
            if (takeRange(*block, size, alignment, list.linear, &offset)) {
                allocation->block = block.get();
                allocation->offset = offset;
                allocation->size = size;
                block->liveCount++;
                block->liveBytes += size;
                return VK_SUCCESS;
            }
        }
        // The limit counts blocks of both kinds together.
        if (list.maxBlockCount != 0 && list.blocks.size() >= list.maxBlockCount) return VK_ERROR_OUT_OF_DEVICE_MEMORY;
        VkDeviceSize blockSize = list.blockSize;
        if (!list.isPool) {
            // With a full size of 256 MiB, the list's first block starts at 32 MiB, then 64, 128
            // and 256 as the list grows. The loop below doubles further until the request fills at
            // most half: 20 MiB as the first request gets a 64 MiB block, not 32.
            const int shift = std::max(0, kBlockSizeSteps - int(list.blocks.size()));
            blockSize = list.blockSize >> shift;
            while (blockSize < list.blockSize && blockSize < size * 2) blockSize *= 2;
        }
        // Pool blocks have a fixed size, so a larger request fails here instead of getting a
        // bigger block.
        if (size > blockSize) return VK_ERROR_OUT_OF_DEVICE_MEMORY;
        VkResult result = VK_SUCCESS;
        Block* block = newBlock(list, blockSize, kind, &result);
        if (block == nullptr) return result;
        VkDeviceSize offset = 0;
        // The result needs no check: a new block is free from offset 0, which suits any alignment,
        // and the size was compared with blockSize above.
        takeRange(*block, size, alignment, list.linear, &offset);
        allocation->block = block;
        allocation->offset = offset;
        allocation->size = size;
        block->liveCount++;
        block->liveBytes += size;
        return VK_SUCCESS;
    }

    // For sub-allocations only, as it relies on block->list, which is null for dedicated memory.
    // The block may be gone on return, so the caller must not use allocation->block again.
    void freeFromBlock(Allocation* allocation) {
        Block* block = allocation->block;
        BlockList* list = block->list;
        block->liveCount--;
        block->liveBytes -= allocation->size;
        returnRange(*block, allocation->offset, allocation->size, list->linear);
        if (block->liveCount != 0 || block->mapCount != 0) return;
        // Keep the pool's minimum, and one empty block of the allocator's own
        // lists so that a resource freed and made again each frame does not
        // cost a vkAllocateMemory every time.
        size_t emptyBlocks = 0;
        for (auto& other : list->blocks)
            if (other->liveCount == 0) emptyBlocks++;
        // The block just emptied is counted in emptyBlocks, so a default list keeps it only if no
        // other block is empty. A pool with a minimum of 2 frees an emptied block when it has 3
        // and keeps it when it has 2.
        const bool keep = list->isPool ? list->blocks.size() <= list->minBlockCount : emptyBlocks <= 1;
        if (keep) return;
        auto it = std::find_if(list->blocks.begin(), list->blocks.end(),
                               [block](const std::unique_ptr<Block>& b) { return b.get() == block; });
        // Must come before the erase, which destroys the Block that holds the memory handle.
        releaseBlock(block);
        list->blocks.erase(it);
    }

    // Needs the mutex held. On success `out` owns a new Allocation that release must end; on
    // failure it is null and the error of the last memory type tried is returned.
    VkResult allocate(const VkMemoryRequirements& requirements, bool prefersDedicated, bool requiresDedicated,
                      const VkMemoryDedicatedAllocateInfo* dedicatedInfo, uint32_t kind, VkDeviceSize minAlignment,
                      const AllocationCreateInfo& createInfo, Allocation** out) {
        *out = nullptr;
        // Empty ranges would break the free map: two of them could claim the same offset.
        if (requirements.size == 0) return VK_ERROR_INITIALIZATION_FAILED;
        uint32_t typeBits = requirements.memoryTypeBits;
        BlockList* poolList = createInfo.pool != nullptr ? &createInfo.pool->list : nullptr;
        if (poolList != nullptr) {
            // A pool is tied to one memory type. If the resource cannot live there the call fails,
            // and otherwise the loop below has a single type to try, so there is no fallback to
            // other memory.
            if ((typeBits & (1u << poolList->memoryType)) == 0) return VK_ERROR_FEATURE_NOT_PRESENT;
            typeBits = 1u << poolList->memoryType;
        }
        VkResult result = VK_ERROR_FEATURE_NOT_PRESENT;
        // Try the best memory type first, then the next best ones, so a full
        // heap falls back to another that still fits the use.
        while (typeBits != 0) {
            const int memoryType = chooseMemoryType(memoryProperties, typeBits, createInfo);
            if (memoryType < 0) return result;
            // Removing the type from the set is what makes the loop end and lets each `continue`
            // move on to the next best type.
            typeBits &= ~(1u << memoryType);
            // The larger value satisfies both only if one is a multiple of the other, which holds
            // for powers of two: 16 and 256 give 256. A caller's minAlignment has to be a power of
            // two as well.
            VkDeviceSize alignment = std::max(requirements.alignment, minAlignment);
            if (isHostVisible(uint32_t(memoryType)) && !isCoherent(uint32_t(memoryType)))
                alignment = std::max(alignment, limits.nonCoherentAtomSize);
            alignment = std::max<VkDeviceSize>(alignment, 1);
            auto allocation = std::make_unique<Allocation>();
            const VkDeviceSize fullBlock =
                poolList != nullptr ? poolList->blockSize : preferredBlockSize(uint32_t(memoryType));
            // With 256 MiB blocks, a request of 128 MiB still shares a block and anything larger
            // gets its own memory. In a pool neither size nor the driver's preference counts, only
            // the caller's flag or a driver requirement.
            const bool dedicated = (createInfo.flags & ALLOCATION_DEDICATED_MEMORY) != 0 || requiresDedicated ||
                                   (poolList == nullptr && (prefersDedicated || requirements.size > fullBlock / 2));
            if (dedicated) {
                auto block = std::make_unique<Block>();
                VkDeviceSize size = requirements.size;
                if (!isCoherent(uint32_t(memoryType))) size = alignUp(size, limits.nonCoherentAtomSize);
                result = allocateDeviceMemory(uint32_t(memoryType), size, dedicatedInfo, &block->memory);
                if (result != VK_SUCCESS) continue;
                block->size = size;
                block->memoryType = uint32_t(memoryType);
                block->liveCount = 1;
                block->liveBytes = size;
                // The offset stays 0, so no alignment has to be worked out for dedicated memory.
                // The raw pointer remains good after the move below, since the Block itself does
                // not move.
                allocation->block = block.get();
                allocation->size = size;
                allocation->dedicated = true;
                allocation->ownBlock = std::move(block);
                allocation->dedicatedList = poolList;
                dedicatedAllocations.push_back(allocation.get());
                *out = allocation.release();
                return VK_SUCCESS;
            }
            BlockList& list = poolList != nullptr ? *poolList : defaultLists[uint32_t(memoryType)];
            // Non-coherent ranges are flushed and invalidated in whole atoms:
            // no two allocations may share one.
            VkDeviceSize size = requirements.size;
            if (isHostVisible(uint32_t(memoryType)) && !isCoherent(uint32_t(memoryType)))
                size = alignUp(size, limits.nonCoherentAtomSize);
            result = allocateFromList(list, size, alignment, kind, allocation.get());
            if (result != VK_SUCCESS) continue;
            *out = allocation.release();
            return VK_SUCCESS;
        }
        return result;
    }

    // Ends an allocation of either sort and deletes it; the mutex must be held. Maps are undone
    // first because freeFromBlock keeps a block whose mapCount is not zero.
    void release(Allocation* allocation) {
        // Maps the owner never undid end with the allocation, so the block
        // does not stay mapped for good.
        Block* block = allocation->block;
        // Only this allocation's share is taken off, so neighbours in the block stay mapped.
        // Nothing is flushed here: host writes to non-coherent memory are flushed by unmapMemory.
        if (allocation->mapCount != 0 && block->mapCount >= allocation->mapCount) {
            block->mapCount -= allocation->mapCount;
            if (block->mapCount == 0 && block->mapped != nullptr) {
                vk.unmapMemory(info.device, block->memory);
                block->mapped = nullptr;
            }
        }
        if (allocation->dedicated) {
            // Frees the Vulkan memory; the Block object itself goes with ownBlock when the
            // allocation is deleted below.
            releaseBlock(allocation->ownBlock.get());
            dedicatedAllocations.erase(
                std::remove(dedicatedAllocations.begin(), dedicatedAllocations.end(), allocation),
                dedicatedAllocations.end());
        } else {
            freeFromBlock(allocation);
        }
        delete allocation;
    }
};

// Returns the index of the type with the lowest cost, or -1 if none has the required flags. It
// depends on its arguments alone and needs no lock.
int chooseMemoryType(const VkPhysicalDeviceMemoryProperties& properties, uint32_t memoryTypeBits,
                     const AllocationCreateInfo& info) {
    VkMemoryPropertyFlags required = info.requiredFlags;
    VkMemoryPropertyFlags preferred = info.preferredFlags;
    VkMemoryPropertyFlags avoided = 0;
    const bool hostAccess =
        (info.flags & (ALLOCATION_HOST_ACCESS_SEQUENTIAL_WRITE | ALLOCATION_HOST_ACCESS_RANDOM)) != 0;
    if (hostAccess) {
        required |= VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
        preferred |= VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
        // When both host access flags are set, random access wins and cached memory is preferred.
        if ((info.flags & ALLOCATION_HOST_ACCESS_RANDOM) != 0) {
            preferred |= VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
        } else {
            // Uploads go through write-combined system memory unless the
            // caller asked for device-local memory (resizable BAR uploads).
            avoided |= VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
        }
        // For uploads this gives plain host-visible, coherent memory a cost of 0 and the same
        // memory with device-local or cached added a cost of 1. Asking for device-local, even as a
        // preference, lifts the penalty.
        if (((required | preferred) & VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT) == 0)
            avoided |= VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    } else {
        preferred |= VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
        // Without host access, keep out of the host-visible window that
        // upload buffers need.
        if ((required & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) == 0) avoided |= VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    }
    // Memory types meant for other purposes are used only when required.
    const VkMemoryPropertyFlags special = VK_MEMORY_PROPERTY_PROTECTED_BIT |
                                          VK_MEMORY_PROPERTY_DEVICE_COHERENT_BIT_AMD |
                                          VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT;
    int best = -1;
    int bestCost = 0;
    // The bound of 32 keeps the shift below within the width of memoryTypeBits.
    for (uint32_t i = 0; i < properties.memoryTypeCount && i < 32; i++) {
        if ((memoryTypeBits & (1u << i)) == 0) continue;
        const VkMemoryPropertyFlags flags = properties.memoryTypes[i].propertyFlags;
        if ((flags & required) != required) continue;
        // Naming one of these flags as preferred is not enough; it has to be in requiredFlags for
        // such a type to be considered.
        if ((flags & special & ~required) != 0) continue;
        // A missing preferred property weighs more than an avoided one that
        // is present, so device-local memory wins even when host-visible.
        const int cost = 2 * std::popcount(uint32_t(preferred & ~flags)) + std::popcount(uint32_t(avoided & flags));
        // The strict comparison makes the lower index win a tie.
        if (best < 0 || cost < bestCost) {
            best = int(i);
            bestCost = cost;
        }
    }
    return best;
}

VkResult createAllocator(const AllocatorCreateInfo& info, Allocator** out) {
    *out = nullptr;
    const VulkanFunctions& f = info.functions;
    // Checked once here so that the rest of the code can call through the table without testing
    // each pointer.
    if (info.device == VK_NULL_HANDLE || info.physicalDevice == VK_NULL_HANDLE ||
        f.getPhysicalDeviceProperties == nullptr || f.getPhysicalDeviceMemoryProperties == nullptr ||
        f.allocateMemory == nullptr || f.freeMemory == nullptr || f.mapMemory == nullptr || f.unmapMemory == nullptr ||
        f.flushMappedMemoryRanges == nullptr || f.invalidateMappedMemoryRanges == nullptr ||
        f.bindBufferMemory == nullptr || f.bindImageMemory == nullptr || f.getBufferMemoryRequirements2 == nullptr ||
        f.getImageMemoryRequirements2 == nullptr || f.createBuffer == nullptr || f.destroyBuffer == nullptr ||
        f.createImage == nullptr || f.destroyImage == nullptr)
        return VK_ERROR_INITIALIZATION_FAILED;
    auto allocator = std::make_unique<Allocator>();
    allocator->info = info;
    allocator->vk = f;
    // Must run before the loop below, as preferredBlockSize looks up heap sizes in these
    // properties.
    f.getPhysicalDeviceMemoryProperties(info.physicalDevice, &allocator->memoryProperties);
    VkPhysicalDeviceProperties properties{};
    f.getPhysicalDeviceProperties(info.physicalDevice, &properties);
    allocator->limits = properties.limits;
    allocator->defaultLists.resize(allocator->memoryProperties.memoryTypeCount);
    for (uint32_t i = 0; i < allocator->memoryProperties.memoryTypeCount; i++) {
        allocator->defaultLists[i].memoryType = i;
        allocator->defaultLists[i].blockSize = allocator->preferredBlockSize(i);
    }
    *out = allocator.release();
    return VK_SUCCESS;
}

// Takes no lock, so no other thread may still be using the allocator. Blocks are released whether
// or not allocations remain in them.
void destroyAllocator(Allocator* allocator) {
    if (allocator == nullptr) return;
    // Memory still held by resources the caller leaked is released here, so
    // the device can be destroyed cleanly.
    for (Allocation* allocation : allocator->dedicatedAllocations) {
        allocator->releaseBlock(allocation->ownBlock.get());
        allocation->ownBlock->memory = VK_NULL_HANDLE;
    }
    for (Pool* pool : allocator->pools) {
        for (auto& block : pool->list.blocks) allocator->releaseBlock(block.get());
        delete pool;
    }
    for (auto& list : allocator->defaultLists)
        for (auto& block : list.blocks) allocator->releaseBlock(block.get());
    delete allocator;
}

VkResult findMemoryTypeIndex(Allocator* allocator, uint32_t memoryTypeBits, const AllocationCreateInfo& info,
                             uint32_t* memoryTypeIndex) {
    if (allocator == nullptr) return VK_ERROR_INITIALIZATION_FAILED;
    const int type = chooseMemoryType(allocator->memoryProperties, memoryTypeBits, info);
    if (type < 0) return VK_ERROR_FEATURE_NOT_PRESENT;
    *memoryTypeIndex = uint32_t(type);
    return VK_SUCCESS;
}

// Resets the output before filling it, so a null allocation yields the defaults, with memoryType
// UINT32_MAX. Callers use this to clear the output up front, and `info` itself may be null.
static void fillInfo(const Allocation* allocation, AllocationInfo* info) {
    if (info == nullptr) return;
    *info = AllocationInfo{};
    if (allocation == nullptr) return;
    info->memoryType = allocation->block->memoryType;
    info->deviceMemory = allocation->block->memory;
    info->offset = allocation->offset;
    info->size = allocation->size;
    info->dedicated = allocation->dedicated;
}

VkResult allocateMemory(Allocator* allocator, const VkMemoryRequirements& requirements,
                        const AllocationCreateInfo& info, Allocation** allocation, AllocationInfo* allocationInfo) {
    *allocation = nullptr;
    fillInfo(nullptr, allocationInfo);
    if (allocator == nullptr) return VK_ERROR_INITIALIZATION_FAILED;
    std::lock_guard lock(allocator->mutex);
    // There is no resource to name here, hence no dedicated info and no driver preference. The
    // caller's flag or the size can still lead to dedicated memory.
    const VkResult result = allocator->allocate(requirements, false, false, nullptr, 0, 1, info, allocation);
    fillInfo(*allocation, allocationInfo);
    return result;
}

void freeMemory(Allocator* allocator, Allocation* allocation) {
    if (allocator == nullptr || allocation == nullptr) return;
    std::lock_guard lock(allocator->mutex);
    allocator->release(allocation);
}

VkResult createBufferWithAlignment(Allocator* allocator, const VkBufferCreateInfo& bufferInfo,
                                   const AllocationCreateInfo& info, VkDeviceSize minAlignment, VkBuffer* buffer,
                                   Allocation** allocation, AllocationInfo* allocationInfo) {
    *buffer = VK_NULL_HANDLE;
    *allocation = nullptr;
    fillInfo(nullptr, allocationInfo);
    if (allocator == nullptr) return VK_ERROR_INITIALIZATION_FAILED;
    if (bufferInfo.size == 0) return VK_ERROR_INITIALIZATION_FAILED;
    VkDevice device = allocator->info.device;
    // Created before any memory is chosen, because the requirements can only be asked of an
    // existing buffer. From here on a failure has to destroy it again.
    VkResult result = allocator->vk.createBuffer(device, &bufferInfo, nullptr, buffer);
    if (result != VK_SUCCESS) {
        *buffer = VK_NULL_HANDLE;
        return result;
    }
    VkBufferMemoryRequirementsInfo2 requirementsInfo{};
    requirementsInfo.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_REQUIREMENTS_INFO_2;
    requirementsInfo.buffer = *buffer;
    VkMemoryDedicatedRequirements dedicatedRequirements{};
    dedicatedRequirements.sType = VK_STRUCTURE_TYPE_MEMORY_DEDICATED_REQUIREMENTS;
    VkMemoryRequirements2 requirements{};
    requirements.sType = VK_STRUCTURE_TYPE_MEMORY_REQUIREMENTS_2;
    // Chained so that the same query also reports whether the driver wants or needs dedicated
    // memory.
    requirements.pNext = &dedicatedRequirements;
    allocator->vk.getBufferMemoryRequirements2(device, &requirementsInfo, &requirements);
    VkMemoryDedicatedAllocateInfo dedicatedInfo{};
    dedicatedInfo.sType = VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO;
    // Names the buffer in case the memory turns out dedicated; allocate passes it on only for
    // dedicated memory.
    dedicatedInfo.buffer = *buffer;
    {
        std::lock_guard lock(allocator->mutex);
        result = allocator->allocate(requirements.memoryRequirements,
                                     dedicatedRequirements.prefersDedicatedAllocation != VK_FALSE,
                                     dedicatedRequirements.requiresDedicatedAllocation != VK_FALSE, &dedicatedInfo, 0,
                                     std::max<VkDeviceSize>(minAlignment, 1), info, allocation);
        // Bound under the lock: binding uses the block's memory, which
        // another thread may be mapping or unmapping at the same time.
        if (result == VK_SUCCESS) {
            result =
                allocator->vk.bindBufferMemory(device, *buffer, (*allocation)->block->memory, (*allocation)->offset);
            // Calls release and not freeMemory: the mutex is already held here and freeMemory
            // would lock it a second time.
            if (result != VK_SUCCESS) allocator->release(*allocation);
        }
    }
    if (result != VK_SUCCESS) {
        allocator->vk.destroyBuffer(device, *buffer, nullptr);
        *buffer = VK_NULL_HANDLE;
        *allocation = nullptr;
        return result;
    }
    fillInfo(*allocation, allocationInfo);
    return VK_SUCCESS;
}

VkResult createBuffer(Allocator* allocator, const VkBufferCreateInfo& bufferInfo, const AllocationCreateInfo& info,
                      VkBuffer* buffer, Allocation** allocation, AllocationInfo* allocationInfo) {
    return createBufferWithAlignment(allocator, bufferInfo, info, 1, buffer, allocation, allocationInfo);
}

// Same sequence as createBufferWithAlignment, with the tiling deciding which kind of block the
// image may share.
VkResult createImage(Allocator* allocator, const VkImageCreateInfo& imageInfo, const AllocationCreateInfo& info,
                     VkImage* image, Allocation** allocation, AllocationInfo* allocationInfo) {
    *image = VK_NULL_HANDLE;
    *allocation = nullptr;
    fillInfo(nullptr, allocationInfo);
    if (allocator == nullptr) return VK_ERROR_INITIALIZATION_FAILED;
    // Empty images are turned away here, before the driver sees them.
    if (imageInfo.extent.width == 0 || imageInfo.extent.height == 0 || imageInfo.extent.depth == 0 ||
        imageInfo.mipLevels == 0 || imageInfo.arrayLayers == 0)
        return VK_ERROR_INITIALIZATION_FAILED;
    VkDevice device = allocator->info.device;
    VkResult result = allocator->vk.createImage(device, &imageInfo, nullptr, image);
    if (result != VK_SUCCESS) {
        *image = VK_NULL_HANDLE;
        return result;
    }
    VkImageMemoryRequirementsInfo2 requirementsInfo{};
    requirementsInfo.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_REQUIREMENTS_INFO_2;
    requirementsInfo.image = *image;
    VkMemoryDedicatedRequirements dedicatedRequirements{};
    dedicatedRequirements.sType = VK_STRUCTURE_TYPE_MEMORY_DEDICATED_REQUIREMENTS;
    VkMemoryRequirements2 requirements{};
    requirements.sType = VK_STRUCTURE_TYPE_MEMORY_REQUIREMENTS_2;
    requirements.pNext = &dedicatedRequirements;
    allocator->vk.getImageMemoryRequirements2(device, &requirementsInfo, &requirements);
    VkMemoryDedicatedAllocateInfo dedicatedInfo{};
    dedicatedInfo.sType = VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO;
    dedicatedInfo.image = *image;
    // Optimally tiled images and linear resources may not share a
    // granularity page; they get blocks of their own kind when the device
    // has such a page size.
    const uint32_t kind =
        (imageInfo.tiling == VK_IMAGE_TILING_OPTIMAL && allocator->limits.bufferImageGranularity > 1) ? 1 : 0;
    {
        std::lock_guard lock(allocator->mutex);
        result = allocator->allocate(
            requirements.memoryRequirements, dedicatedRequirements.prefersDedicatedAllocation != VK_FALSE,
            dedicatedRequirements.requiresDedicatedAllocation != VK_FALSE, &dedicatedInfo, kind, 1, info, allocation);
        if (result == VK_SUCCESS) {
            result = allocator->vk.bindImageMemory(device, *image, (*allocation)->block->memory, (*allocation)->offset);
            // As for buffers, release is used because this thread already holds the lock.
            if (result != VK_SUCCESS) allocator->release(*allocation);
        }
    }
    if (result != VK_SUCCESS) {
        allocator->vk.destroyImage(device, *image, nullptr);
        *image = VK_NULL_HANDLE;
        *allocation = nullptr;
        return result;
    }
    fillInfo(*allocation, allocationInfo);
    return VK_SUCCESS;
}

// The buffer goes first so that it is not left bound to memory that has been freed or handed to
// another resource. The lock is taken inside freeMemory, so it must not be held here.
void destroyBuffer(Allocator* allocator, VkBuffer buffer, Allocation* allocation) {
    if (allocator == nullptr) return;
    if (buffer != VK_NULL_HANDLE) allocator->vk.destroyBuffer(allocator->info.device, buffer, nullptr);
    freeMemory(allocator, allocation);
}

// Image before memory, for the same reason as in destroyBuffer.
void destroyImage(Allocator* allocator, VkImage image, Allocation* allocation) {
    if (allocator == nullptr) return;
    if (image != VK_NULL_HANDLE) allocator->vk.destroyImage(allocator->info.device, image, nullptr);
    freeMemory(allocator, allocation);
}

// The allocation's bytes widened to whole atoms, as Vulkan wants for flush and invalidate. With an
// atom of 64, offset 100 and size 50 become 64..192. The end is clipped to the block, since a
// range may also stop at the end of the memory: in a block of 180 bytes it is 64..180.
static VkMappedMemoryRange wholeRange(const Allocator* allocator, const Allocation* allocation) {
    VkMappedMemoryRange range{};
    range.sType = VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE;
    range.memory = allocation->block->memory;
    // Guards the division below against a limit of zero.
    const VkDeviceSize atom = std::max<VkDeviceSize>(allocator->limits.nonCoherentAtomSize, 1);
    range.offset = allocation->offset / atom * atom;
    const VkDeviceSize end = std::min(alignUp(allocation->offset + allocation->size, atom), allocation->block->size);
    range.size = end - range.offset;
    return range;
}

VkResult mapMemory(Allocator* allocator, Allocation* allocation, void** data) {
    *data = nullptr;
    if (allocator == nullptr || allocation == nullptr) return VK_ERROR_INITIALIZATION_FAILED;
    std::lock_guard lock(allocator->mutex);
    Block* block = allocation->block;
    if (!allocator->isHostVisible(block->memoryType)) return VK_ERROR_MEMORY_MAP_FAILED;
    // Vulkan does not allow memory that is mapped to be mapped again, so the first map covers the
    // whole block and later ones, from any allocation in it, reuse the pointer.
    if (block->mapCount == 0) {
        VkResult result =
            allocator->vk.mapMemory(allocator->info.device, block->memory, 0, VK_WHOLE_SIZE, 0, &block->mapped);
        // Mesa's software driver maps its memory with mmap and, when that is
        // refused (an address-space limit), hands back mmap's MAP_FAILED with
        // VK_SUCCESS: no pointer is taken for a mapping it does not prove.
        if (result == VK_SUCCESS && (block->mapped == nullptr || block->mapped == MAP_FAILED)) {
            allocator->vk.unmapMemory(allocator->info.device, block->memory);  // mapped, as the driver says
            result = VK_ERROR_MEMORY_MAP_FAILED;
        }
        if (result != VK_SUCCESS) {
            block->mapped = nullptr;
            return result;
        }
    }
    // Counted only after the mapping succeeded, so a failed map must not be paired with an unmap.
    block->mapCount++;
    allocation->mapCount++;
    // Makes device writes visible to the host before the caller reads through the pointer.
    if (!allocator->isCoherent(block->memoryType)) {
        const VkMappedMemoryRange range = wholeRange(allocator, allocation);
        allocator->vk.invalidateMappedMemoryRanges(allocator->info.device, 1, &range);
    }
    *data = static_cast<uint8_t*>(block->mapped) + allocation->offset;
    return VK_SUCCESS;
}

void unmapMemory(Allocator* allocator, Allocation* allocation) {
    if (allocator == nullptr || allocation == nullptr) return;
    std::lock_guard lock(allocator->mutex);
    Block* block = allocation->block;
    // Testing the allocation's own count keeps a surplus unmap from using up a map that belongs to
    // a neighbour in the same block.
    if (allocation->mapCount == 0) return;  // unmap without map
    allocation->mapCount--;
    if (!allocator->isCoherent(block->memoryType)) {
        const VkMappedMemoryRange range = wholeRange(allocator, allocation);
        // Has to happen before the unmap below, because a flush is valid only on memory that is
        // still mapped.
        allocator->vk.flushMappedMemoryRanges(allocator->info.device, 1, &range);
    }
    if (--block->mapCount == 0) {
        allocator->vk.unmapMemory(allocator->info.device, block->memory);
        block->mapped = nullptr;
    }
}

// Sets up the list and its minimum blocks before the pool is registered, so a failure part way
// leaves no trace in the allocator.
VkResult createPool(Allocator* allocator, const PoolCreateInfo& info, Pool** pool) {
    *pool = nullptr;
    if (allocator == nullptr) return VK_ERROR_INITIALIZATION_FAILED;
    if (info.memoryTypeIndex >= allocator->memoryProperties.memoryTypeCount ||
        (info.maxBlockCount != 0 && info.minBlockCount > info.maxBlockCount))
        return VK_ERROR_INITIALIZATION_FAILED;
    auto created = std::make_unique<Pool>();
    BlockList& list = created->list;
    list.memoryType = info.memoryTypeIndex;
    list.blockSize = info.blockSize != 0 ? info.blockSize : allocator->preferredBlockSize(info.memoryTypeIndex);
    list.linear = (info.flags & POOL_LINEAR_ALGORITHM) != 0;
    list.isPool = true;
    list.minBlockCount = info.minBlockCount;
    list.maxBlockCount = info.maxBlockCount;
    std::lock_guard lock(allocator->mutex);
    for (size_t i = 0; i < info.minBlockCount; i++) {
        VkResult result = VK_SUCCESS;
        // Blocks made up front are of kind 0 and have the pool's full size.
        if (allocator->newBlock(list, list.blockSize, 0, &result) == nullptr) {
            // The pool's destructor would drop the Block objects but not their Vulkan memory, so
            // that is freed by hand.
            for (auto& block : list.blocks) allocator->releaseBlock(block.get());
            return result;
        }
    }
    allocator->pools.push_back(created.get());
    *pool = created.release();
    return VK_SUCCESS;
}

// Releases the blocks even if allocations still lie in them, so those must be freed before.
// Dedicated allocations made through the pool are not in its blocks and stay with the allocator
// until they are freed.
void destroyPool(Allocator* allocator, Pool* pool) {
    if (allocator == nullptr || pool == nullptr) return;
    std::lock_guard lock(allocator->mutex);
    for (auto& block : pool->list.blocks) allocator->releaseBlock(block.get());
    allocator->pools.erase(std::remove(allocator->pools.begin(), allocator->pools.end(), pool), allocator->pools.end());
    delete pool;
}

// Adds to the totals without resetting them, so several lists can be summed into one Statistics.
// The mutex must be held.
static void addList(const BlockList& list, Statistics& stats) {
    for (const auto& block : list.blocks) {
        stats.blockCount++;
        stats.blockBytes += block->size;
        stats.allocationCount += block->liveCount;
        stats.allocationBytes += block->liveBytes;
        if (block->mapCount != 0) stats.mappedBlockCount++;
    }
}

// A consistent snapshot, as the lock is held for the whole count. Dedicated memory adds to
// allocationBytes but not to blockCount or blockBytes.
Statistics getStatistics(Allocator* allocator) {
    Statistics stats;
    if (allocator == nullptr) return stats;
    std::lock_guard lock(allocator->mutex);
    for (const auto& list : allocator->defaultLists) addList(list, stats);
    for (const Pool* pool : allocator->pools) addList(pool->list, stats);
    for (const Allocation* allocation : allocator->dedicatedAllocations) {
        stats.dedicatedCount++;
        stats.allocationCount++;
        stats.allocationBytes += allocation->size;
        if (allocation->block->mapCount != 0) stats.mappedBlockCount++;
    }
    return stats;
}

Statistics getPoolStatistics(Allocator* allocator, Pool* pool) {
    Statistics stats;
    if (allocator == nullptr || pool == nullptr) return stats;
    std::lock_guard lock(allocator->mutex);
    addList(pool->list, stats);
    for (const Allocation* allocation : allocator->dedicatedAllocations) {
        // The list pointer is only compared, to pick out the dedicated allocations that were made
        // through this pool.
        if (allocation->dedicatedList != &pool->list) continue;
        stats.dedicatedCount++;
        stats.allocationCount++;
        stats.allocationBytes += allocation->size;
    }
    return stats;
}

}  // namespace gpu_alloc
