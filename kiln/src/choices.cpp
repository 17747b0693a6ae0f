/*
 * Holds the decisions made while setting up and running a Vulkan device: which device, queue
 * families and queue to use, how to fit swap chain settings to the surface, which present to wait
 * for, and how to lay out texture views and shader binding tables. The functions work only on
 * their arguments and make no Vulkan calls, so the caller queries the driver first and applies the
 * result. None of them keeps state between calls.
 */
#include "internal.h"

#include <algorithm>
#include <bit>

namespace kiln {

namespace {

// Ranks device types, higher being better. A type unknown to this switch gets -1, which makes
// chooseDevice skip it altogether.
int deviceTypeScore(VkPhysicalDeviceType type) {
    switch (type) {
        case VK_PHYSICAL_DEVICE_TYPE_OTHER:
            return 0;
        case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
            return 3;
        case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
            return 4;
        case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
            return 2;
        case VK_PHYSICAL_DEVICE_TYPE_CPU:
            return 1;
        default:
            return -1;
    }
}

}  // namespace

// Returns the index of the chosen candidate, or -1 if none qualifies. A name match wins at once,
// whatever its score; otherwise the highest score wins and the earliest candidate wins a tie.
int chooseDevice(const std::vector<DeviceCandidate>& candidates, const std::string& preferredName) {
    int chosen = -1;
    // Starting at 0 with a strict comparison means a device of type OTHER, which scores 0, is
    // picked only by name.
    int bestScore = 0;
    for (size_t i = 0; i < candidates.size(); i++) {
        const int score = deviceTypeScore(candidates[i].type);
        if (score < 0) continue;
        if (!preferredName.empty() && candidates[i].name == preferredName) return int(i);
        if (score > bestScore) {
            bestScore = score;
            chosen = int(i);
        }
    }
    return chosen;
}

std::vector<std::string> findMissingExtensions(const std::unordered_set<std::string>& required,
                                               const std::vector<std::string>& available) {
    std::vector<std::string> missing;
    for (const std::string& name : required)
        if (std::find(available.begin(), available.end(), name) == available.end()) missing.push_back(name);
    // An unordered_set has no fixed iteration order, so sorting makes the result the same on each
    // run.
    std::sort(missing.begin(), missing.end());
    return missing;
}

// Runs three passes that share the used flags, so their order matters. With families
// graphics+compute+transfer, compute+transfer and transfer only, the passes pick 0, 1 and 2,
// because each takes the match with the fewest flag bits.
QueueFamilyChoice chooseQueueFamilies(const std::vector<VkQueueFamilyProperties>& families) {
    std::vector<bool> used(families.size(), false);
    auto pick = [&](VkQueueFlags requiredFlags) {
        int chosen = -1;
        for (size_t i = 0; i < families.size(); i++) {
            const VkQueueFlags flags = families[i].queueFlags;
            if ((flags & requiredFlags) != requiredFlags || families[i].queueCount == 0) continue;
            if (chosen < 0) {
                chosen = int(i);
                continue;
            }
            const auto& best = families[size_t(chosen)];
            const int bits = std::popcount(flags);
            const int bestBits = std::popcount(best.queueFlags);
            // The most specialised family wins, then the one with more
            // queues, then one that no earlier pass took.
            if (bits < bestBits) {
                chosen = int(i);
            } else if (bits == bestBits) {
                // With two identical compute+transfer families, the compute pass takes the first
                // and the copy pass then moves to the second, because the first is already marked
                // as used.
                if (families[i].queueCount > best.queueCount) {
                    chosen = int(i);
                } else if (families[i].queueCount == best.queueCount && used[size_t(chosen)] && !used[i]) {
                    chosen = int(i);
                }
            }
        }
        // With no match the answer is index 0, and no family is marked as used.
        if (chosen < 0) return 0u;
        used[size_t(chosen)] = true;
        return uint32_t(chosen);
    };
    QueueFamilyChoice choice;
    choice.graphics = pick(VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT);
    choice.compute = pick(VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT);
    choice.copy = pick(VK_QUEUE_TRANSFER_BIT);
    return choice;
}

// Picks the queue with the fewest bindings, the lowest index on a tie: counts {2, 1, 1} give 1. An
// empty list gives 0.
uint32_t chooseQueueIndex(const std::vector<size_t>& boundCounts) {
    uint32_t chosen = 0;
    for (uint32_t i = 1; i < boundCounts.size(); i++)
        if (boundCounts[i] < boundCounts[chosen]) chosen = i;
    return chosen;
}

uint32_t clampSwapChainTextureCount(uint32_t desired, uint32_t minImageCount, uint32_t maxImageCount) {
    // A maximum of 0 means no limit; one below the minimum is taken as the minimum.
    const uint32_t maximum = maxImageCount == 0 ? UINT32_MAX : std::max(maxImageCount, minImageCount);
    // std::clamp requires the lower bound not to exceed the upper one, which the line above
    // guarantees. For example, desired 2 with minimum 3 and no limit gives 3.
    return std::clamp(desired, minImageCount, maximum);
}

// Each upper bound is raised to at least the lower one, again to meet the precondition of
// std::clamp.
VkExtent2D clampSwapChainExtent(uint32_t width, uint32_t height, const VkSurfaceCapabilitiesKHR& capabilities) {
    VkExtent2D extent;
    extent.width = std::clamp(width, capabilities.minImageExtent.width,
                              std::max(capabilities.minImageExtent.width, capabilities.maxImageExtent.width));
    extent.height = std::clamp(height, capabilities.minImageExtent.height,
                               std::max(capabilities.minImageExtent.height, capabilities.maxImageExtent.height));
    return extent;
}

// Prefers opaque, then inherit. A result of 0 is no valid flag bit and tells the caller that
// neither is supported.
VkCompositeAlphaFlagBitsKHR chooseCompositeAlpha(VkCompositeAlphaFlagsKHR supported) {
    if (supported & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR) return VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    if (supported & VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR) return VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
    return VkCompositeAlphaFlagBitsKHR(0);
}

// FIFO is the fallback because Vulkan requires every surface to support it.
VkPresentModeKHR chooseWantedPresentMode(bool vsyncEnabled, bool immediateSupported) {
    return (vsyncEnabled || !immediateSupported) ? VK_PRESENT_MODE_FIFO_KHR : VK_PRESENT_MODE_IMMEDIATE_KHR;
}

// Computes which earlier present to wait for. Counter 5 with latency 2 gives id 4, and latency 1
// gives the current id, 5. While the counter is below the latency it returns false and leaves
// presentId untouched, which also keeps the subtraction from wrapping.
bool presentWaitId(uint64_t presentCounter, uint32_t maxFrameLatency, uint64_t* presentId) {
    if (maxFrameLatency == 0 || presentCounter < maxFrameLatency) return false;
    *presentId = presentCounter - (maxFrameLatency - 1);
    return true;
}

// Works in fixed point with 16 fraction bits, because a double cannot hold every 64-bit tick count
// exactly. A period of 1.5 becomes 98304; 10 ticks give 983040, and shifting right by 16 yields
// 15.
uint64_t timestampTicksToNanoseconds(uint64_t ticks, float timestampPeriod) {
    const uint64_t fixedPeriod = uint64_t(double(timestampPeriod) * 65536.0);
    // The product can exceed 64 bits for large tick counts, hence the 128-bit type.
    const unsigned __int128 product = static_cast<unsigned __int128>(fixedPeriod) * ticks;
    return uint64_t(product >> 16);
}

TextureViewRange computeTextureViewRange(const RenderTextureViewDesc& desc, uint32_t textureMipLevels,
                                         uint32_t textureArraySize) {
    TextureViewRange range;
    // A first level or layer past the texture's end would make an empty or
    // out-of-bounds view: refuse it.
    if (desc.mipSlice >= textureMipLevels || desc.arrayIndex >= textureArraySize) return range;
    range.valid = true;
    range.baseMipLevel = desc.mipSlice;
    // Trims the request to what is left: slice 3 of 10 levels allows at most 7. The check above
    // keeps the subtraction from wrapping.
    range.levelCount = std::min(desc.mipLevels, textureMipLevels - desc.mipSlice);
    range.baseArrayLayer = desc.arrayIndex;
    range.layerCount = std::min(desc.arraySize, textureArraySize - desc.arrayIndex);
    // Reached when the description itself asks for zero levels or layers.
    if (range.levelCount == 0 || range.layerCount == 0) {
        range.valid = false;
        return range;
    }
    // The layer count after trimming decides between plain and array views, so a single layer of
    // an array texture gets a plain view.
    switch (desc.dimension) {
        case RenderTextureViewDimension::TEXTURE_1D:
            range.viewType = range.layerCount >= 2 ? VK_IMAGE_VIEW_TYPE_1D_ARRAY : VK_IMAGE_VIEW_TYPE_1D;
            break;
        case RenderTextureViewDimension::TEXTURE_2D:
            range.viewType = range.layerCount >= 2 ? VK_IMAGE_VIEW_TYPE_2D_ARRAY : VK_IMAGE_VIEW_TYPE_2D;
            break;
        case RenderTextureViewDimension::TEXTURE_3D:
            range.viewType = VK_IMAGE_VIEW_TYPE_3D;
            break;
        case RenderTextureViewDimension::TEXTURE_CUBE:
            // One cube takes six layers, so 12 layers become a cube array.
            range.viewType = range.layerCount < 7 ? VK_IMAGE_VIEW_TYPE_CUBE : VK_IMAGE_VIEW_TYPE_CUBE_ARRAY;
            break;
        default:
            // An unknown dimension is marked by this view type alone; valid stays true.
            range.viewType = VK_IMAGE_VIEW_TYPE_MAX_ENUM;
            break;
    }
    return range;
}

// Division instead of bit masks lets this work for alignments that are not powers of two.
// Alignments 0 and 1 return the value unchanged, which also avoids dividing by zero.
static uint64_t roundUp(uint64_t value, uint64_t alignment) {
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}

// Packs the four groups one after another with one common stride. Handle size 32, handle alignment
// 32 and base alignment 64 give stride 64; counts 1, 2, 3, 0 then give offsets 0, 64 and 192, an
// end of 384 and a table size of 512.
ShaderBindingTableLayout computeShaderBindingTableLayout(uint32_t rayGenCount, uint32_t missCount,
                                                         uint32_t hitGroupCount, uint32_t callableCount,
                                                         uint32_t handleSize, uint32_t handleAlignment,
                                                         uint32_t baseAlignment) {
    ShaderBindingTableLayout layout;
    // Rounding the stride to the base alignment makes each group's start aligned too, since every
    // group size is a multiple of the stride.
    layout.stride = uint32_t(roundUp(roundUp(handleSize, handleAlignment), baseAlignment));
    uint64_t offset = 0;
    auto place = [&](RenderShaderBindingGroupInfo& group, uint32_t count) {
        group = {};
        // An empty group stays zeroed and takes no space, so the next group starts at the same
        // offset.
        if (count == 0) return;
        group.offset = offset;
        group.size = uint64_t(count) * layout.stride;
        group.stride = layout.stride;
        offset += group.size;
    };
    place(layout.groups.rayGen, rayGenCount);
    place(layout.groups.miss, missCount);
    place(layout.groups.hitGroup, hitGroupCount);
    place(layout.groups.callable, callableCount);
    layout.tableSize = roundUp(offset, 256);
    return layout;
}

}  // namespace kiln
