// The GPU memory allocator: memory-type choice on synthetic memory layouts,
// and sub-allocation, alignment, dedicated memory, mapping and pools on the
// software driver.
#include "zadove_test/gpu_fixture.h"

#include <gpu_alloc/gpu_alloc.h>

#include "scale_comp.h"

#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

namespace kiln::test {
namespace {

constexpr VkMemoryPropertyFlags DL = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
constexpr VkMemoryPropertyFlags HV = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
constexpr VkMemoryPropertyFlags HC = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr VkMemoryPropertyFlags CACHED = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;

VkPhysicalDeviceMemoryProperties memoryLayout(std::initializer_list<VkMemoryPropertyFlags> types) {
    VkPhysicalDeviceMemoryProperties properties{};
    properties.memoryHeapCount = 1;
    properties.memoryHeaps[0].size = VkDeviceSize(1) << 32;
    for (VkMemoryPropertyFlags flags : types) properties.memoryTypes[properties.memoryTypeCount++] = {flags, 0};
    return properties;
}

gpu_alloc::AllocationCreateInfo use(uint32_t flags, VkMemoryPropertyFlags required = 0,
                                    VkMemoryPropertyFlags preferred = 0) {
    gpu_alloc::AllocationCreateInfo info;
    info.flags = flags;
    info.requiredFlags = required;
    info.preferredFlags = preferred;
    return info;
}

TEST(GpuAllocMemoryTypes, ChoiceFollowsTheIntendedUse) {
    using namespace gpu_alloc;
    // A discrete GPU: VRAM, system memory, cached system memory, the BAR window.
    const auto discrete = memoryLayout({DL, HV | HC, HV | HC | CACHED, DL | HV | HC});
    EXPECT_EQ(chooseMemoryType(discrete, ~0u, use(0, 0, DL)), 0);
    EXPECT_EQ(chooseMemoryType(discrete, ~0u, use(ALLOCATION_HOST_ACCESS_SEQUENTIAL_WRITE)), 1);
    EXPECT_EQ(chooseMemoryType(discrete, ~0u, use(ALLOCATION_HOST_ACCESS_RANDOM)), 2);
    EXPECT_EQ(chooseMemoryType(discrete, ~0u, use(ALLOCATION_HOST_ACCESS_SEQUENTIAL_WRITE, DL | HV)), 3);
    // Without VRAM in the resource's type bits, device-local still wins over
    // plain system memory.
    EXPECT_EQ(chooseMemoryType(discrete, 0b1110, use(0, 0, DL)), 3);
    EXPECT_EQ(chooseMemoryType(discrete, 0b0001, use(ALLOCATION_HOST_ACCESS_RANDOM)), -1);

    // An integrated GPU where all memory is device-local.
    const auto uma = memoryLayout({DL, DL | HV | HC, DL | HV | HC | CACHED});
    EXPECT_EQ(chooseMemoryType(uma, ~0u, use(0, 0, DL)), 0);
    EXPECT_EQ(chooseMemoryType(uma, ~0u, use(ALLOCATION_HOST_ACCESS_SEQUENTIAL_WRITE)), 1);
    EXPECT_EQ(chooseMemoryType(uma, ~0u, use(ALLOCATION_HOST_ACCESS_RANDOM)), 2);

    // Protected memory is never chosen unless required.
    const auto protectedFirst = memoryLayout({DL | VK_MEMORY_PROPERTY_PROTECTED_BIT, DL});
    EXPECT_EQ(chooseMemoryType(protectedFirst, ~0u, use(0, 0, DL)), 1);
}

class GpuAllocTest : public GpuTest {
protected:
    gpu_alloc::Allocator* allocator() { return vulkanDevice()->allocator; }

    // A second allocator over the test's device, as the device's own is
    // made, with a driver's map of the test's (`driverMap`), in the device's
    // place, its lack of memory told as under an 8 GiB limit; the device's
    // own back at the test's end.
    bool mapThroughTheDriverOfTheTest();
    void TearDown() override {
        if (testDriversAllocator != nullptr) {
            kiln::setMemoryLimitWords(nullptr);
            vulkanDevice()->allocator = devicesAllocator;
            gpu_alloc::destroyAllocator(testDriversAllocator);
        }
        GpuTest::TearDown();
    }
    gpu_alloc::Allocator* testDriversAllocator = nullptr;
    gpu_alloc::Allocator* devicesAllocator = nullptr;

    VkBufferCreateInfo bufferInfo(VkDeviceSize size) {
        VkBufferCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
        info.size = size;
        info.usage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
        return info;
    }
};

TEST_F(GpuAllocTest, SmallBuffersShareABlockAtAlignedOffsets) {
    const auto info = use(gpu_alloc::ALLOCATION_HOST_ACCESS_SEQUENTIAL_WRITE);
    VkBuffer buffers[3];
    gpu_alloc::Allocation* allocations[3];
    gpu_alloc::AllocationInfo infos[3];
    ASSERT_EQ(gpu_alloc::createBuffer(allocator(), bufferInfo(100), info, &buffers[0], &allocations[0], &infos[0]),
              VK_SUCCESS);
    ASSERT_EQ(gpu_alloc::createBufferWithAlignment(allocator(), bufferInfo(100), info, 4096, &buffers[1],
                                                   &allocations[1], &infos[1]),
              VK_SUCCESS);
    ASSERT_EQ(gpu_alloc::createBuffer(allocator(), bufferInfo(100), info, &buffers[2], &allocations[2], &infos[2]),
              VK_SUCCESS);
    EXPECT_EQ(infos[0].deviceMemory, infos[1].deviceMemory);
    EXPECT_EQ(infos[1].deviceMemory, infos[2].deviceMemory);
    EXPECT_FALSE(infos[0].dedicated);
    EXPECT_EQ(infos[1].offset % 4096, 0u);
    // No two ranges overlap.
    for (int i = 0; i < 3; i++)
        for (int j = i + 1; j < 3; j++)
            EXPECT_TRUE(infos[i].offset + infos[i].size <= infos[j].offset ||
                        infos[j].offset + infos[j].size <= infos[i].offset);

    // Maps nest: each allocation sees its own bytes of one mapping.
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(gpu_alloc::mapMemory(allocator(), allocations[0], &first), VK_SUCCESS);
    ASSERT_EQ(gpu_alloc::mapMemory(allocator(), allocations[1], &second), VK_SUCCESS);
    EXPECT_EQ(static_cast<uint8_t*>(second) - static_cast<uint8_t*>(first),
              ptrdiff_t(infos[1].offset) - ptrdiff_t(infos[0].offset));
    void* again = nullptr;
    ASSERT_EQ(gpu_alloc::mapMemory(allocator(), allocations[0], &again), VK_SUCCESS);
    EXPECT_EQ(again, first);
    gpu_alloc::unmapMemory(allocator(), allocations[0]);
    memset(first, 0xAB, 100);  // still mapped: two maps remain
    gpu_alloc::unmapMemory(allocator(), allocations[0]);
    gpu_alloc::unmapMemory(allocator(), allocations[1]);

    for (int i = 0; i < 3; i++) gpu_alloc::destroyBuffer(allocator(), buffers[i], allocations[i]);
    const gpu_alloc::Statistics stats = gpu_alloc::getStatistics(allocator());
    // Only the device's own placeholder vertex buffer may remain.
    EXPECT_EQ(stats.allocationCount, vulkanDevice()->nullBuffer != nullptr ? 1u : 0u);
}

TEST_F(GpuAllocTest, FreeingAMappedAllocationEndsItsMaps) {
    const auto info = use(gpu_alloc::ALLOCATION_HOST_ACCESS_SEQUENTIAL_WRITE);
    for (uint32_t flags : {0u, uint32_t(gpu_alloc::ALLOCATION_DEDICATED_MEMORY)}) {
        gpu_alloc::AllocationCreateInfo createInfo = info;
        createInfo.flags |= flags;
        VkBuffer kept, dropped;
        gpu_alloc::Allocation *keptAllocation, *droppedAllocation;
        ASSERT_EQ(gpu_alloc::createBuffer(allocator(), bufferInfo(64), info, &kept, &keptAllocation, nullptr),
                  VK_SUCCESS);
        ASSERT_EQ(
            gpu_alloc::createBuffer(allocator(), bufferInfo(64), createInfo, &dropped, &droppedAllocation, nullptr),
            VK_SUCCESS);
        void* data = nullptr;
        ASSERT_EQ(gpu_alloc::mapMemory(allocator(), keptAllocation, &data), VK_SUCCESS);
        ASSERT_EQ(gpu_alloc::mapMemory(allocator(), droppedAllocation, &data), VK_SUCCESS);
        ASSERT_EQ(gpu_alloc::mapMemory(allocator(), droppedAllocation, &data), VK_SUCCESS);
        gpu_alloc::destroyBuffer(allocator(), dropped, droppedAllocation);  // still mapped twice
        EXPECT_EQ(gpu_alloc::getStatistics(allocator()).mappedBlockCount, 1u);
        gpu_alloc::unmapMemory(allocator(), keptAllocation);
        gpu_alloc::unmapMemory(allocator(), keptAllocation);  // one too many: ignored
        EXPECT_EQ(gpu_alloc::getStatistics(allocator()).mappedBlockCount, 0u);
        gpu_alloc::destroyBuffer(allocator(), kept, keptAllocation);
    }
}

TEST_F(GpuAllocTest, DedicatedAndOversizedAllocationsGetTheirOwnMemory) {
    VkBuffer buffer;
    gpu_alloc::Allocation* allocation;
    gpu_alloc::AllocationInfo info;
    ASSERT_EQ(gpu_alloc::createBuffer(allocator(), bufferInfo(256), use(gpu_alloc::ALLOCATION_DEDICATED_MEMORY, 0, DL),
                                      &buffer, &allocation, &info),
              VK_SUCCESS);
    EXPECT_TRUE(info.dedicated);
    EXPECT_EQ(info.offset, 0u);
    gpu_alloc::destroyBuffer(allocator(), buffer, allocation);

    EXPECT_EQ(gpu_alloc::createBuffer(allocator(), bufferInfo(0), use(0), &buffer, &allocation, &info),
              VK_ERROR_INITIALIZATION_FAILED);
    EXPECT_EQ(buffer, VkBuffer(VK_NULL_HANDLE));
    EXPECT_EQ(allocation, nullptr);
}

TEST_F(GpuAllocTest, PoolsLimitTheirBlocksAndLinearPoolsRewind) {
    uint32_t type = 0;
    ASSERT_EQ(gpu_alloc::findMemoryTypeIndex(allocator(), ~0u, use(gpu_alloc::ALLOCATION_HOST_ACCESS_RANDOM), &type),
              VK_SUCCESS);
    gpu_alloc::PoolCreateInfo poolInfo;
    poolInfo.memoryTypeIndex = type;
    poolInfo.blockSize = 64 << 10;
    poolInfo.minBlockCount = 1;
    poolInfo.maxBlockCount = 1;
    poolInfo.flags = gpu_alloc::POOL_LINEAR_ALGORITHM;
    gpu_alloc::Pool* pool = nullptr;
    ASSERT_EQ(gpu_alloc::createPool(allocator(), poolInfo, &pool), VK_SUCCESS);
    EXPECT_EQ(gpu_alloc::getPoolStatistics(allocator(), pool).blockCount, 1u);

    VkMemoryRequirements requirements{};
    requirements.size = 24 << 10;
    requirements.alignment = 256;
    requirements.memoryTypeBits = ~0u;
    gpu_alloc::AllocationCreateInfo inPool;
    inPool.pool = pool;
    gpu_alloc::Allocation* a = nullptr;
    gpu_alloc::Allocation* b = nullptr;
    gpu_alloc::Allocation* c = nullptr;
    gpu_alloc::AllocationInfo infoA, infoB, infoC;
    ASSERT_EQ(gpu_alloc::allocateMemory(allocator(), requirements, inPool, &a, &infoA), VK_SUCCESS);
    ASSERT_EQ(gpu_alloc::allocateMemory(allocator(), requirements, inPool, &b, &infoB), VK_SUCCESS);
    EXPECT_EQ(infoB.offset, infoA.offset + requirements.size);
    // A third does not fit, and the pool may not grow.
    EXPECT_EQ(gpu_alloc::allocateMemory(allocator(), requirements, inPool, &c, &infoC), VK_ERROR_OUT_OF_DEVICE_MEMORY);
    // Freeing the last allocation rewinds the linear pool.
    gpu_alloc::freeMemory(allocator(), b);
    ASSERT_EQ(gpu_alloc::allocateMemory(allocator(), requirements, inPool, &c, &infoC), VK_SUCCESS);
    EXPECT_EQ(infoC.offset, infoB.offset);
    gpu_alloc::freeMemory(allocator(), a);
    gpu_alloc::freeMemory(allocator(), c);
    ASSERT_EQ(gpu_alloc::allocateMemory(allocator(), requirements, inPool, &a, &infoA), VK_SUCCESS);
    EXPECT_EQ(infoA.offset, 0u);
    gpu_alloc::freeMemory(allocator(), a);
    // The minimum block stays while the pool lives.
    EXPECT_EQ(gpu_alloc::getPoolStatistics(allocator(), pool).blockCount, 1u);
    gpu_alloc::destroyPool(allocator(), pool);
}

TEST_F(GpuAllocTest, FreedRangesCoalesceForLargerAllocations) {
    VkMemoryRequirements requirements{};
    requirements.size = 1 << 20;
    requirements.alignment = 1;
    requirements.memoryTypeBits = ~0u;
    const auto info = use(gpu_alloc::ALLOCATION_HOST_ACCESS_SEQUENTIAL_WRITE);
    gpu_alloc::Allocation* parts[3];
    gpu_alloc::AllocationInfo infos[3];
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(gpu_alloc::allocateMemory(allocator(), requirements, info, &parts[i], &infos[i]), VK_SUCCESS);
    gpu_alloc::freeMemory(allocator(), parts[0]);
    gpu_alloc::freeMemory(allocator(), parts[1]);
    // Two freed neighbours make room for one of twice the size in their place.
    requirements.size = 2 << 20;
    gpu_alloc::Allocation* joined;
    gpu_alloc::AllocationInfo joinedInfo;
    ASSERT_EQ(gpu_alloc::allocateMemory(allocator(), requirements, info, &joined, &joinedInfo), VK_SUCCESS);
    EXPECT_EQ(joinedInfo.deviceMemory, infos[0].deviceMemory);
    EXPECT_EQ(joinedInfo.offset, infos[0].offset);
    gpu_alloc::freeMemory(allocator(), joined);
    gpu_alloc::freeMemory(allocator(), parts[2]);
}

// What the driver's vkMapMemory does in the test below.
enum class DriverMap { Refused, MapFailedAsSuccess, NullAsSuccess, Maps };
DriverMap driverMap = DriverMap::Maps;
VKAPI_ATTR VkResult VKAPI_CALL driverMapMemory(VkDevice device, VkDeviceMemory memory, VkDeviceSize offset,
                                               VkDeviceSize size, VkMemoryMapFlags flags, void** data) {
    if (driverMap == DriverMap::Refused) {
        *data = nullptr;
        return VK_ERROR_MEMORY_MAP_FAILED;
    }
    // The memory is mapped whenever the driver says so, so that its unmap
    // is a right one.
    const VkResult result = vkMapMemory(device, memory, offset, size, flags, data);
    if (driverMap == DriverMap::MapFailedAsSuccess) *data = MAP_FAILED;  // Mesa's software driver, mmap refused
    if (driverMap == DriverMap::NullAsSuccess) *data = nullptr;
    return result;
}

std::string eightGiB() { return "the address-space limit in force (RLIMIT_AS) is 8 GiB"; }

bool GpuAllocTest::mapThroughTheDriverOfTheTest() {
    gpu_alloc::AllocatorCreateInfo info =
        kiln::allocatorCreateInfo(vulkanDevice()->renderInterface->instance, vulkanDevice()->physicalDevice,
                                  vulkanDevice()->vk, device->getCapabilities().bufferDeviceAddress);
    info.functions.mapMemory = driverMapMemory;
    if (gpu_alloc::createAllocator(info, &testDriversAllocator) != VK_SUCCESS) return false;
    devicesAllocator = vulkanDevice()->allocator;
    vulkanDevice()->allocator = testDriversAllocator;
    kiln::setMemoryLimitWords(eightGiB);
    return true;
}

// A map of device memory that fails, whatever the driver says of it: the
// buffer's map gives no pointer, the failure is told in the limit's words,
// and the next map that the driver makes works.
TEST_F(GpuAllocTest, AMapThatFailsIsToldAndGivesNoPointer) {
    ASSERT_TRUE(mapThroughTheDriverOfTheTest());
    const std::string told =
        "The renderer could not map its device memory for lack of memory: the address-space limit in force "
        "(RLIMIT_AS) is 8 GiB (gpu_alloc::mapMemory failed with error code 0xFFFFFFFB).\n";
    for (const DriverMap map : {DriverMap::Refused, DriverMap::MapFailedAsSuccess, DriverMap::NullAsSuccess}) {
        SCOPED_TRACE(int(map));
        auto buffer = device->createBuffer(RenderBufferDesc::UploadBuffer(256));
        driverMap = map;
        testing::internal::CaptureStderr();
        EXPECT_EQ(buffer->map(), nullptr);
        buffer->unmap();  // a caller's unmap of a map that failed undoes nothing
        EXPECT_EQ(testing::internal::GetCapturedStderr(), told);
        EXPECT_EQ(gpu_alloc::getStatistics(testDriversAllocator).mappedBlockCount, 0u);
        driverMap = DriverMap::Maps;
        void* mapped = buffer->map();
        ASSERT_NE(mapped, nullptr);
        std::memset(mapped, 0x5A, 256);
        buffer->unmap();
    }
}

std::vector<std::string> stopsAsked;
void recordStop(const char* text) { stopsAsked.emplace_back(text); }

// A compute pipeline of the test's shader, valid where it could be made.
std::unique_ptr<RenderPipeline> computePipeline(RenderDevice& device) {
    RenderDescriptorSetBuilder setBuilder;
    setBuilder.begin();
    setBuilder.addConstantBuffer(0);
    setBuilder.addReadWriteStructuredBuffer(1, 4);
    setBuilder.end();
    RenderPipelineLayoutBuilder layoutBuilder;
    layoutBuilder.begin();
    layoutBuilder.addPushConstant(0, 0, 4, RenderShaderStageFlag::COMPUTE);
    layoutBuilder.addDescriptorSet(setBuilder);
    layoutBuilder.end();
    const auto layout = layoutBuilder.create(&device);
    const auto shader = device.createShader(k_scale_comp, sizeof(k_scale_comp), "main", RenderShaderFormat::SPIRV);
    RenderComputePipelineDesc desc;
    desc.pipelineLayout = layout.get();
    desc.computeShader = shader.get();
    desc.threadGroupSizeX = 4;
    return device.createComputePipeline(desc);
}

// Where the program stops for a lack of device memory, the first refused map
// is handed to its stop, in the limit's words, once: the maps that follow,
// of the same buffer and of another, give no pointer and say nothing, on
// standard error or to the stop; and no pipeline is made from then on, as
// the driver that found no memory may fault in its making.
TEST_F(GpuAllocTest, TheFirstRefusedMapStopsOnceAndTheRestSayNothing) {
    ASSERT_TRUE(mapThroughTheDriverOfTheTest());
    stopsAsked.clear();
    kiln::setMemoryFailureStop(recordStop);
    EXPECT_TRUE(computePipeline(*device)->isValid());
    {
        auto first = device->createBuffer(RenderBufferDesc::UploadBuffer(256));
        auto second = device->createBuffer(RenderBufferDesc::UploadBuffer(256));
        driverMap = DriverMap::MapFailedAsSuccess;
        testing::internal::CaptureStderr();
        EXPECT_EQ(first->map(), nullptr);
        EXPECT_EQ(first->map(), nullptr);
        EXPECT_EQ(second->map(), nullptr);
        EXPECT_FALSE(computePipeline(*device)->isValid());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        driverMap = DriverMap::Maps;
    }
    EXPECT_EQ(stopsAsked, std::vector<std::string>{
                              "The renderer could not map its device memory for lack of memory: the address-space "
                              "limit in force (RLIMIT_AS) is 8 GiB (gpu_alloc::mapMemory failed with error code "
                              "0xFFFFFFFB)."});
    kiln::setMemoryFailureStop(nullptr);
}

// The words of device memory that could not be had: a lack of memory names
// the limit in force where there is one; another failure is the plain report.
TEST(GpuAllocWords, ALackOfMemoryNamesTheLimitInForce) {
    struct Case {
        VkResult result;
        MemoryLimitWords words;
        const char* said;
    } const cases[] = {
        {VK_ERROR_OUT_OF_HOST_MEMORY, eightGiB,
         "The renderer could not get device memory for a buffer for lack of memory: the address-space limit in "
         "force (RLIMIT_AS) is 8 GiB (gpu_alloc::createBuffer failed with error code 0xFFFFFFFF)."},
        {VK_ERROR_OUT_OF_DEVICE_MEMORY, [] { return std::string(); },
         "The renderer could not get device memory for a buffer for lack of memory (gpu_alloc::createBuffer failed "
         "with error code 0xFFFFFFFE)."},
        {VK_ERROR_OUT_OF_DEVICE_MEMORY, nullptr,
         "The renderer could not get device memory for a buffer for lack of memory (gpu_alloc::createBuffer failed "
         "with error code 0xFFFFFFFE)."},
        {VK_ERROR_INITIALIZATION_FAILED, eightGiB, "gpu_alloc::createBuffer failed with error code 0xFFFFFFFD."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        kiln::setMemoryLimitWords(c.words);
        EXPECT_EQ(memoryFailureText("get device memory for a buffer", "gpu_alloc::createBuffer", c.result), c.said);
    }
    kiln::setMemoryLimitWords(nullptr);
}

}  // namespace
}  // namespace kiln::test
