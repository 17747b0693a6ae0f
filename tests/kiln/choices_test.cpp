// The decisions the Vulkan backend takes from driver reports, checked on
// reports no test machine has, and the value translations.
#include <gtest/gtest.h>

#include <kiln/kiln_vulkan.h>

#include "../../kiln/src/internal.h"

namespace kiln {
namespace {

// These name four of Vulkan's five device types; the virtual GPU type has no row in the table
// below.
constexpr auto kOther = VK_PHYSICAL_DEVICE_TYPE_OTHER;
constexpr auto kIntegrated = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
constexpr auto kDiscrete = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
constexpr auto kCpu = VK_PHYSICAL_DEVICE_TYPE_CPU;

// A row passes when chooseDevice returns the index of the expected entry in the row's own list.
// The list order matters, because equal scores go to the earlier entry.
TEST(DeviceChoice, ScoresTypesAndHonoursThePreferredName) {
    struct Case {
        std::vector<DeviceCandidate> devices;
        std::string preferred;
        // Index into devices, or -1 when no device may be used, which includes an empty list.
        int expected;
    };
    const Case cases[] = {
        {{{"igpu", kIntegrated}, {"dgpu", kDiscrete}, {"cpu", kCpu}}, "", 1},
        // A preferred name beats a better-scoring earlier device.
        {{{"dgpu", kDiscrete}, {"llvmpipe", kCpu}}, "llvmpipe", 1},
        {{{"dgpu", kDiscrete}, {"llvmpipe", kCpu}}, "nothing like it", 0},
        // Two discrete GPUs: the first wins.
        {{{"first", kDiscrete}, {"second", kDiscrete}}, "", 0},
        // Type "other" is never taken by score, only by name.
        {{{"odd", kOther}}, "", -1},
        {{{"odd", kOther}}, "odd", 0},
        // Types outside Vulkan's five are skipped even by name.
        {{{"weird", VkPhysicalDeviceType(9)}, {"cpu", kCpu}}, "weird", 1},
        {{}, "", -1},
    };
    // The preferred name is printed on failure because it tells the named rows apart; rows with an
    // empty name have to be told apart by their expected index.
    for (const Case& c : cases) EXPECT_EQ(chooseDevice(c.devices, c.preferred), c.expected) << c.preferred;
}

// The first argument is what is required, the second what the driver offers. The result comes back
// in alphabetical order: asking for "b", "a" with nothing on offer gives "a", "b".
TEST(DeviceChoice, ListsMissingExtensions) {
    EXPECT_EQ(findMissingExtensions({"VK_KHR_swapchain"}, {"VK_KHR_maintenance1"}),
              std::vector<std::string>{"VK_KHR_swapchain"});
    // Extensions on offer that nobody asked for, such as "x", do not show up in the result.
    EXPECT_TRUE(findMissingExtensions({"VK_KHR_swapchain"}, {"VK_KHR_swapchain", "x"}).empty());
    EXPECT_EQ(findMissingExtensions({"b", "a"}, {}), (std::vector<std::string>{"a", "b"}));
}

// Builds a family from the two properties these tests vary. The braces zero the remaining fields,
// so timestamp bits and transfer granularity are the same for every family and cannot tip a
// choice.
VkQueueFamilyProperties family(VkQueueFlags flags, uint32_t count) {
    VkQueueFamilyProperties properties{};
    properties.queueFlags = flags;
    properties.queueCount = count;
    return properties;
}

// A role goes to the family that supports it with the fewest capability flags. The families are
// passed in driver order and the answer is an index into that order.
TEST(QueueFamilies, PickTheMostSpecialisedFamilyForEachRole) {
    constexpr VkQueueFlags G = VK_QUEUE_GRAPHICS_BIT, C = VK_QUEUE_COMPUTE_BIT, T = VK_QUEUE_TRANSFER_BIT,
                           S = VK_QUEUE_SPARSE_BINDING_BIT;
    // A typical discrete GPU: universal, async compute and a copy engine.
    QueueFamilyChoice choice = chooseQueueFamilies({family(G | C | T | S, 16), family(C | T | S, 8), family(T | S, 2)});
    // The families carry four, three and two flags. Only family 0 has graphics; compute is in 0
    // and 1, and 1 has fewer flags; transfer is in all three, and 2 has the fewest.
    EXPECT_EQ(choice.graphics, 0u);
    EXPECT_EQ(choice.compute, 1u);
    EXPECT_EQ(choice.copy, 2u);
    // One family only: every role shares it.
    choice = chooseQueueFamilies({family(G | C | T, 1)});
    // Sharing is by family index, so it works even though the family has a single queue.
    EXPECT_EQ(choice.graphics, 0u);
    EXPECT_EQ(choice.compute, 0u);
    EXPECT_EQ(choice.copy, 0u);
    // Equal flag counts: more queues win; then an unused family wins.
    choice = chooseQueueFamilies({family(G | C | T, 1), family(C | T, 2), family(C | T, 2)});
    // Families 1 and 2 tie at two flags and two queues, so compute takes the first of them. Copy
    // meets the same tie afterwards and takes family 2, because 1 is already in use.
    EXPECT_EQ(choice.compute, 1u);
    EXPECT_EQ(choice.copy, 2u);
    // No family can copy: index 0.
    choice = chooseQueueFamilies({family(G, 1)});
    // The fallback index is usable here, since Vulkan lets a graphics family run transfer commands
    // even when it does not report the transfer bit.
    EXPECT_EQ(choice.copy, 0u);
}

TEST(QueueFamilies, VirtualQueuesSpreadOverVulkanQueues) {
    // Five direct queues on a family of four: the fifth joins the first.
    std::vector<size_t> bound(4, 0);
    std::vector<uint32_t> chosen;
    for (int i = 0; i < 5; i++) {
        // Picks the queue with the fewest users, the lowest index on a tie. After four rounds the
        // counts are 1, 1, 1, 1, so the fifth pick is 0 again.
        const uint32_t index = chooseQueueIndex(bound);
        chosen.push_back(index);
        // The caller keeps the counts. Without this step each call would see four zeros and return
        // 0.
        bound[index]++;
    }
    EXPECT_EQ(chosen, (std::vector<uint32_t>{0, 1, 2, 3, 0}));
}

// The texture count arguments are the wanted count, the surface minimum and the surface maximum. A
// maximum of 0 is Vulkan's way of saying there is no limit, so it must not be used as a bound.
TEST(SwapChainClamps, TextureCountExtentAlphaAndPresentMode) {
    EXPECT_EQ(clampSwapChainTextureCount(3, 2, 0), 3u);  // no maximum
    EXPECT_EQ(clampSwapChainTextureCount(3, 2, 2), 2u);
    EXPECT_EQ(clampSwapChainTextureCount(1, 2, 8), 2u);
    // The minimum has the last word: 3 is above the maximum of 1, but the result is 4 and not 1.
    EXPECT_EQ(clampSwapChainTextureCount(3, 4, 1), 4u);  // maximum below minimum
    VkSurfaceCapabilitiesKHR capabilities{};
    capabilities.minImageExtent = {1, 1};
    capabilities.maxImageExtent = {640, 480};
    // Each axis is clamped on its own: 800 is cut to 640, while 100 already lies between 1 and 480
    // and stays. The aspect ratio is not kept.
    const VkExtent2D extent = clampSwapChainExtent(800, 100, capabilities);
    EXPECT_EQ(extent.width, 640u);
    EXPECT_EQ(extent.height, 100u);
    // Opaque is preferred when the surface offers both modes; inherit is taken only when opaque is
    // absent.
    EXPECT_EQ(chooseCompositeAlpha(VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR | VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR),
              VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR);
    EXPECT_EQ(chooseCompositeAlpha(VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR), VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR);
    // Neither accepted mode is offered, and the result 0 is not a valid alpha bit, so a caller has
    // to test for it before creating a swap chain.
    EXPECT_EQ(chooseCompositeAlpha(VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR), VkCompositeAlphaFlagBitsKHR(0));
    // Vsync off without an immediate mode keeps FIFO.
    EXPECT_EQ(chooseWantedPresentMode(false, false), VK_PRESENT_MODE_FIFO_KHR);
    // The first argument is vsync, the second whether the surface has an immediate mode. Both
    // vsync off and support are needed to leave FIFO, the one mode Vulkan guarantees.
    EXPECT_EQ(chooseWantedPresentMode(false, true), VK_PRESENT_MODE_IMMEDIATE_KHR);
    EXPECT_EQ(chooseWantedPresentMode(true, true), VK_PRESENT_MODE_FIFO_KHR);
}

// The id to wait for is the current present id minus the latency plus one, and there is none while
// fewer presents than the latency have been made. For id 2 and latency 2 that is 1; for id 5 and
// latency 1 it is 5.
TEST(SwapChainClamps, PresentWaitFollowsTheFrameLatency) {
    uint64_t id = 0;
    EXPECT_FALSE(presentWaitId(1, 2, &id));  // latency 2: nothing after the first present
    ASSERT_TRUE(presentWaitId(2, 2, &id));
    EXPECT_EQ(id, 1u);
    ASSERT_TRUE(presentWaitId(5, 1, &id));
    EXPECT_EQ(id, 5u);
    // Id 0 means nothing has been presented yet, so there is nothing to wait for even at the
    // shortest latency.
    EXPECT_FALSE(presentWaitId(0, 1, &id));
}

TEST(QueryPool, TicksBecomeNanosecondsInFixedPoint) {
    EXPECT_EQ(timestampTicksToNanoseconds(1000, 1.0f), 1000u);
    // The factor is 5461311 and the product 16383933, just 67 short of 250 * 65536, so the shift
    // rounds down to 249.
    EXPECT_EQ(timestampTicksToNanoseconds(3, 83.333f), 249u);  // 83.333 * 65536 truncated, times 3, >> 16
    // The product is taken in 128 bits: no overflow for large tick counts.
    EXPECT_EQ(timestampTicksToNanoseconds(uint64_t(1) << 62, 2.0f), uint64_t(1) << 63);
}

// The view type depends on the layer count left after clamping, not on the count asked for: the
// same "all layers" request gives a plain 2D view on one layer and an array view on six.
TEST(TextureViews, RangeAndTypeFollowTheClampedLayers) {
    struct Case {
        RenderTextureViewDimension dimension;
        // What the view asks for. UINT32_MAX as a count means everything from the slice or index
        // onwards.
        uint32_t mipSlice, mipLevels, arrayIndex, arraySize;
        uint32_t textureMips, textureLayers;
        bool valid;
        // Expected counts after clamping; rows with valid set to false only carry fillers here and
        // in type.
        uint32_t levels, layers;
        VkImageViewType type;
    };
    using D = RenderTextureViewDimension;
    // Worked row: mip slice 2 of 5 with all levels wanted leaves 5 - 2 = 3 levels. A cube view
    // turns into a cube array once more than six layers remain, as with 12. A request for zero
    // levels is refused like a slice past the end.
    const Case cases[] = {
        {D::TEXTURE_2D, 0, UINT32_MAX, 0, UINT32_MAX, 1, 1, true, 1, 1, VK_IMAGE_VIEW_TYPE_2D},
        {D::TEXTURE_2D, 0, UINT32_MAX, 0, UINT32_MAX, 1, 6, true, 1, 6, VK_IMAGE_VIEW_TYPE_2D_ARRAY},
        {D::TEXTURE_CUBE, 0, UINT32_MAX, 0, UINT32_MAX, 1, 6, true, 1, 6, VK_IMAGE_VIEW_TYPE_CUBE},
        {D::TEXTURE_CUBE, 0, UINT32_MAX, 0, UINT32_MAX, 1, 12, true, 1, 12, VK_IMAGE_VIEW_TYPE_CUBE_ARRAY},
        {D::TEXTURE_2D, 2, UINT32_MAX, 0, UINT32_MAX, 5, 1, true, 3, 1, VK_IMAGE_VIEW_TYPE_2D},
        {D::TEXTURE_1D, 0, 1, 3, 1, 1, 4, true, 1, 1, VK_IMAGE_VIEW_TYPE_1D},
        {D::TEXTURE_3D, 0, 1, 0, 1, 1, 1, true, 1, 1, VK_IMAGE_VIEW_TYPE_3D},
        // A slice past the end is refused instead of wrapping around.
        {D::TEXTURE_2D, 5, UINT32_MAX, 0, UINT32_MAX, 5, 1, false, 0, 0, VK_IMAGE_VIEW_TYPE_MAX_ENUM},
        {D::TEXTURE_2D, 0, UINT32_MAX, 6, UINT32_MAX, 1, 6, false, 0, 0, VK_IMAGE_VIEW_TYPE_MAX_ENUM},
        {D::TEXTURE_2D, 0, 0, 0, UINT32_MAX, 1, 1, false, 0, 0, VK_IMAGE_VIEW_TYPE_MAX_ENUM},
    };
    for (const Case& c : cases) {
        // A fresh description for each row, so no field set for one row carries over to the next.
        RenderTextureViewDesc desc;
        desc.dimension = c.dimension;
        desc.mipSlice = c.mipSlice;
        desc.mipLevels = c.mipLevels;
        desc.arrayIndex = c.arrayIndex;
        desc.arraySize = c.arraySize;
        const TextureViewRange range = computeTextureViewRange(desc, c.textureMips, c.textureLayers);
        SCOPED_TRACE(testing::Message() << "mip " << c.mipSlice << " layer " << c.arrayIndex);
        EXPECT_EQ(range.valid, c.valid);
        // A refused range promises nothing beyond its valid flag, so its counts and type are not
        // compared.
        if (!c.valid) continue;
        EXPECT_EQ(range.levelCount, c.levels);
        EXPECT_EQ(range.layerCount, c.layers);
        EXPECT_EQ(range.viewType, c.type);
    }
}

TEST(RaytracingTables, LayoutOfTheShaderBindingTable) {
    // One ray generation record, two miss records, no hit groups and no callables. The 32-byte
    // handles end up 64 bytes apart, so that each group can start on the 64-byte alignment.
    const ShaderBindingTableLayout layout = computeShaderBindingTableLayout(1, 2, 0, 0, 32, 32, 64);
    EXPECT_EQ(layout.stride, 64u);
    EXPECT_EQ(layout.groups.rayGen.offset, 0u);
    EXPECT_EQ(layout.groups.rayGen.size, 64u);
    EXPECT_EQ(layout.groups.miss.offset, 64u);
    EXPECT_EQ(layout.groups.miss.size, 128u);
    // An empty group has size and stride 0, which is how Vulkan is told that a trace uses no
    // shaders of that kind.
    EXPECT_EQ(layout.groups.hitGroup.size, 0u);
    EXPECT_EQ(layout.groups.hitGroup.stride, 0u);
    EXPECT_EQ(layout.groups.callable.size, 0u);
    // The groups end at 64 + 128 = 192 but the table is 256 bytes, so a buffer must be sized from
    // tableSize and not from the sum of the groups.
    EXPECT_EQ(layout.tableSize, 256u);
}

TEST(Formats, TranslationTable) {
    EXPECT_EQ(toVk(RenderFormat::UNKNOWN), VK_FORMAT_UNDEFINED);
    // Numbers without a translation give the undefined format, however large they are, so a bad
    // cast cannot read beyond the table.
    EXPECT_EQ(toVk(RenderFormat(75)), VK_FORMAT_UNDEFINED);
    EXPECT_EQ(toVk(RenderFormat(0xFFFFFFFF)), VK_FORMAT_UNDEFINED);
    // Two-channel 32-bit integer formats map to their Vulkan formats.
    EXPECT_EQ(toVk(RenderFormat::R32G32_UINT), VK_FORMAT_R32G32_UINT);
    EXPECT_EQ(toVk(RenderFormat::R32G32_SINT), VK_FORMAT_R32G32_SINT);
    // Relies on the enum placing a typed format directly after each of these typeless ones, and
    // expects both to translate alike. Inserting a value between such a pair breaks this check.
    for (RenderFormat typeless :
         {RenderFormat::R32G32B32A32_TYPELESS, RenderFormat::R32G32B32_TYPELESS, RenderFormat::R16G16B16A16_TYPELESS,
          RenderFormat::R32G32_TYPELESS, RenderFormat::R8G8B8A8_TYPELESS, RenderFormat::R16G16_TYPELESS,
          RenderFormat::R8G8_TYPELESS, RenderFormat::R16_TYPELESS, RenderFormat::R8_TYPELESS,
          RenderFormat::BC1_TYPELESS, RenderFormat::BC2_TYPELESS, RenderFormat::BC3_TYPELESS,
          RenderFormat::BC4_TYPELESS, RenderFormat::BC5_TYPELESS, RenderFormat::BC6H_TYPELESS,
          RenderFormat::BC7_TYPELESS})
        EXPECT_EQ(toVk(typeless), toVk(RenderFormat(uint32_t(typeless) + 1))) << uint32_t(typeless);
    // Compared with a named format, which pins the typeless 32-bit channel to float.
    EXPECT_EQ(toVk(RenderFormat::R32_TYPELESS), VK_FORMAT_R32_SFLOAT);
    EXPECT_EQ(toVk(RenderFormat::D32_FLOAT_S8_UINT), VK_FORMAT_D32_SFLOAT_S8_UINT);
    // Unknown formats report one byte and not zero, so dividing a row pitch by the size stays
    // defined.
    EXPECT_EQ(formatByteSize(RenderFormat::UNKNOWN), 1u);
    EXPECT_EQ(formatByteSize(RenderFormat(200)), 1u);
    // For block-compressed formats the size is that of a 4x4 block: 16 bytes for BC5, BC6H and
    // BC7, 8 for BC1.
    EXPECT_EQ(formatByteSize(RenderFormat::BC5_TYPELESS), 16u);
    EXPECT_EQ(formatByteSize(RenderFormat::BC6H_TYPELESS), 16u);
    EXPECT_EQ(formatByteSize(RenderFormat::BC7_TYPELESS), 16u);
    EXPECT_EQ(formatByteSize(RenderFormat::BC1_UNORM), 8u);
    EXPECT_EQ(formatByteSize(RenderFormat::R32G32B32_FLOAT), 12u);
}

// The fallback for an unlisted value differs by type: undefined for layouts, identity for
// swizzles, and the MAX_ENUM marker for index types and blend factors.
TEST(Formats, EnumerationTranslations) {
    EXPECT_EQ(toVk(RenderTextureLayout::PRESENT), VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
    EXPECT_EQ(toVk(RenderTextureLayout::RESOLVE_DEST), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    EXPECT_EQ(toVk(RenderTextureLayout(11)), VK_IMAGE_LAYOUT_UNDEFINED);
    EXPECT_EQ(toVkShaderStages(RenderShaderStageFlag::PIXEL | RenderShaderStageFlag::INTERSECTION |
                               RenderShaderStageFlag::CALLABLE),
              VkShaderStageFlags(VK_SHADER_STAGE_FRAGMENT_BIT | VK_SHADER_STAGE_CALLABLE_BIT_KHR));
    EXPECT_EQ(toVkIndexType(RenderFormat::R8_UINT), VK_INDEX_TYPE_UINT8_EXT);
    EXPECT_EQ(toVkIndexType(RenderFormat::R32_FLOAT), VK_INDEX_TYPE_MAX_ENUM);
    EXPECT_EQ(toVk(RenderSwizzle(7)), VK_COMPONENT_SWIZZLE_IDENTITY);
    EXPECT_EQ(toVk(RenderSwizzle::A), VK_COMPONENT_SWIZZLE_A);
    EXPECT_EQ(toVk(RenderBlend::INV_SRC1_ALPHA), VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA);
    EXPECT_EQ(toVk(RenderBlend(18)), VK_BLEND_FACTOR_MAX_ENUM);
    EXPECT_EQ(toVk(RenderLogicOperation::SET), VK_LOGIC_OP_SET);
    EXPECT_EQ(toVk(RenderTextureAddressMode::MIRROR_ONCE), VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE);
}

TEST(Formats, BufferUsageOfEachFlag) {
    using namespace RenderBufferFlag;
    // FORMATTED adds both texel buffer usages, so the same buffer can be bound as a read-only or a
    // writable typed view.
    EXPECT_EQ(toVkBufferUsage(STORAGE | FORMATTED, false),
              VkBufferUsageFlags(VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT |
                                 VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT));
    // The shader-write flag of compute outputs: storage, typed with FORMATTED.
    EXPECT_EQ(toVkBufferUsage(UNORDERED_ACCESS, false), VkBufferUsageFlags(VK_BUFFER_USAGE_STORAGE_BUFFER_BIT));
    EXPECT_EQ(toVkBufferUsage(UNORDERED_ACCESS | FORMATTED, false),
              VkBufferUsageFlags(VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT |
                                 VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT));
    // With the second argument true a constant buffer gains the device address usage, but the
    // vertex buffer below does not: the flag only has an effect for some kinds of use.
    EXPECT_EQ(toVkBufferUsage(CONSTANT, true),
              VkBufferUsageFlags(VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT));
    EXPECT_EQ(toVkBufferUsage(VERTEX, true), VkBufferUsageFlags(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT));
}

}  // namespace
}  // namespace kiln
