// Allocating and freeing resource memory: the sub-allocator against one
// vkAllocateMemory per resource. Runs on whatever driver the loader picks
// (VK_ICD_FILENAMES selects one).
#include <benchmark/benchmark.h>

#include <kiln/kiln_vulkan.h>

#include <vector>

namespace {

// Owns the one device that the benchmarks below share. A failed creation shows as a null vulkan
// pointer rather than an exception, so each benchmark tests that pointer first and skips itself.
// The device is declared after the interface that made it, so it is destroyed first; vulkan is a
// plain view of it and owns nothing.
struct Context {
    std::unique_ptr<kiln::RenderInterface> renderInterface;
    std::unique_ptr<kiln::RenderDevice> device;
    kiln::VulkanDevice* vulkan = nullptr;
    uint32_t memoryType = 0;

    Context() {
        renderInterface = kiln::CreateVulkanInterface(nullptr);
        if (renderInterface != nullptr) device = renderInterface->createDevice("");
        vulkan = static_cast<kiln::VulkanDevice*>(device.get());
        if (vulkan != nullptr) {
            // ~0u rules out no memory type, so the choice rests on the preferred flag. The two raw
            // memory benchmarks both use the index found here and so draw on the same type.
            gpu_alloc::AllocationCreateInfo info;
            info.preferredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
            gpu_alloc::findMemoryTypeIndex(vulkan->allocator, ~0u, info, &memoryType);
        }
    }
};

// Built on the first call and kept until the program ends. Every benchmark calls this ahead of its
// timing loop, so device creation is never measured.
Context& context() {
    static Context instance;
    return instance;
}

// Allocates `state.range(0)` resources of `state.range(1)` bytes, then frees them.
void BM_SubAllocator(benchmark::State& state) {
    Context& c = context();
    if (c.vulkan == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    VkMemoryRequirements requirements{};
    requirements.size = VkDeviceSize(state.range(1));
    requirements.alignment = 256;
    // One bit per memory type: index 2 gives mask 4, which leaves the sub-allocator that single
    // type to choose from.
    requirements.memoryTypeBits = 1u << c.memoryType;
    gpu_alloc::AllocationCreateInfo info;
    info.preferredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    std::vector<gpu_alloc::Allocation*> allocations(size_t(state.range(0)));
    for (auto _ : state) {
        // All resources are allocated before the first is freed, so range(0) of them are live at
        // once. The largest case, 1024 of 256 KiB, holds 256 MiB.
        for (auto& allocation : allocations)
            gpu_alloc::allocateMemory(c.vulkan->allocator, requirements, info, &allocation, nullptr);
        for (auto* allocation : allocations) gpu_alloc::freeMemory(c.vulkan->allocator, allocation);
    }
    // One item is an allocation together with its free.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Makes one driver allocation per resource, with the size, memory type and order of
// BM_SubAllocator. At most 1024 are live together, below the 4096 that Vulkan guarantees as the
// least limit on simultaneous allocations.
void BM_DirectVkAllocateMemory(benchmark::State& state) {
    Context& c = context();
    if (c.vulkan == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    VkMemoryAllocateInfo allocateInfo{};
    allocateInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    allocateInfo.allocationSize = VkDeviceSize(state.range(1));
    allocateInfo.memoryTypeIndex = c.memoryType;
    std::vector<VkDeviceMemory> memories(size_t(state.range(0)));
    for (auto _ : state) {
        for (auto& memory : memories) vkAllocateMemory(c.vulkan->vk, &allocateInfo, nullptr, &memory);
        for (VkDeviceMemory memory : memories) vkFreeMemory(c.vulkan->vk, memory, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Whole resources: buffer creation and binding included on both sides.
void BM_SubAllocatedBuffers(benchmark::State& state) {
    Context& c = context();
    if (c.vulkan == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const kiln::RenderBufferDesc desc =
        kiln::RenderBufferDesc::DefaultBuffer(uint64_t(state.range(1)), kiln::RenderBufferFlag::STORAGE);
    std::vector<std::unique_ptr<kiln::RenderBuffer>> buffers(size_t(state.range(0)));
    for (auto _ : state) {
        for (auto& buffer : buffers) buffer = c.device->createBuffer(desc);
        // Leaves every slot null, so the assignments of the next iteration have no old buffer to
        // destroy and time creation alone.
        for (auto& buffer : buffers) buffer.reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DedicatedBuffers(benchmark::State& state) {
    Context& c = context();
    if (c.vulkan == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    kiln::RenderBufferDesc desc =
        kiln::RenderBufferDesc::DefaultBuffer(uint64_t(state.range(1)), kiln::RenderBufferFlag::STORAGE);
    desc.committed = true;  // one vkAllocateMemory per buffer
    std::vector<std::unique_ptr<kiln::RenderBuffer>> buffers(size_t(state.range(0)));
    for (auto _ : state) {
        for (auto& buffer : buffers) buffer = c.device->createBuffer(desc);
        for (auto& buffer : buffers) buffer.reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Gives four cases of count and bytes: 64 or 1024 resources, each of 4096 or 262144 bytes. The
// count comes first because the benchmarks read it as range(0).
void sizes(benchmark::internal::Benchmark* b) {
    for (int64_t count : {64, 1024})
        for (int64_t bytes : {4096, 256 << 10}) b->Args({count, bytes});
}

BENCHMARK(BM_SubAllocator)->Apply(sizes);
BENCHMARK(BM_DirectVkAllocateMemory)->Apply(sizes);
BENCHMARK(BM_SubAllocatedBuffers)->Apply(sizes);
BENCHMARK(BM_DedicatedBuffers)->Apply(sizes);

}  // namespace
