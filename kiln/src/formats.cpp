/*
 * Translates Kiln's enums and flag masks into their Vulkan counterparts, and answers questions
 * about a format's size, depth use and block compression. Enum conversions use a switch, plain
 * arithmetic where the numbering of both sides lines up, or a lookup table where the order
 * differs, so renumbering a Render enum can silently change results here. A code without a mapping
 * never fails loudly: it yields a fallback, in many cases a _MAX_ENUM value that the caller has to
 * check for. Flag masks are tested bit by bit and unknown bits are dropped.
 */
#include "internal.h"

namespace kiln {

namespace {

// One row of the format table, pairing the Vulkan format with its storage size.
struct FormatInfo {
    VkFormat vk;
    // Bytes per texel, or per 4x4 block for the BC formats: BC1 has 8 bytes for 16 texels.
    uint32_t bytes;
};

// Indexed by RenderFormat code; typeless codes share the format of their
// float or UNORM sibling.
constexpr FormatInfo kFormats[] = {
    {VK_FORMAT_UNDEFINED, 1},
    {VK_FORMAT_R32G32B32A32_SFLOAT, 16},
    {VK_FORMAT_R32G32B32A32_SFLOAT, 16},
    {VK_FORMAT_R32G32B32A32_UINT, 16},
    {VK_FORMAT_R32G32B32A32_SINT, 16},
    {VK_FORMAT_R32G32B32_SFLOAT, 12},
    {VK_FORMAT_R32G32B32_SFLOAT, 12},
    {VK_FORMAT_R32G32B32_UINT, 12},
    {VK_FORMAT_R32G32B32_SINT, 12},
    {VK_FORMAT_R16G16B16A16_SFLOAT, 8},
    {VK_FORMAT_R16G16B16A16_SFLOAT, 8},
    {VK_FORMAT_R16G16B16A16_UNORM, 8},
    {VK_FORMAT_R16G16B16A16_UINT, 8},
    {VK_FORMAT_R16G16B16A16_SNORM, 8},
    {VK_FORMAT_R16G16B16A16_SINT, 8},
    {VK_FORMAT_R32G32_SFLOAT, 8},
    {VK_FORMAT_R32G32_SFLOAT, 8},
    {VK_FORMAT_R32G32_UINT, 8},
    {VK_FORMAT_R32G32_SINT, 8},
    {VK_FORMAT_R8G8B8A8_UNORM, 4},
    {VK_FORMAT_R8G8B8A8_UNORM, 4},
    {VK_FORMAT_R8G8B8A8_UINT, 4},
    {VK_FORMAT_R8G8B8A8_SNORM, 4},
    {VK_FORMAT_R8G8B8A8_SINT, 4},
    {VK_FORMAT_B8G8R8A8_UNORM, 4},
    {VK_FORMAT_R16G16_SFLOAT, 4},
    {VK_FORMAT_R16G16_SFLOAT, 4},
    {VK_FORMAT_R16G16_UNORM, 4},
    {VK_FORMAT_R16G16_UINT, 4},
    {VK_FORMAT_R16G16_SNORM, 4},
    {VK_FORMAT_R16G16_SINT, 4},
    {VK_FORMAT_R32_SFLOAT, 4},
    {VK_FORMAT_D32_SFLOAT, 4},
    {VK_FORMAT_D32_SFLOAT_S8_UINT, 8},
    {VK_FORMAT_R32_SFLOAT, 4},
    {VK_FORMAT_R32_UINT, 4},
    {VK_FORMAT_R32_SINT, 4},
    {VK_FORMAT_R8G8_UNORM, 2},
    {VK_FORMAT_R8G8_UNORM, 2},
    {VK_FORMAT_R8G8_UINT, 2},
    {VK_FORMAT_R8G8_SNORM, 2},
    {VK_FORMAT_R8G8_SINT, 2},
    {VK_FORMAT_R16_SFLOAT, 2},
    {VK_FORMAT_R16_SFLOAT, 2},
    {VK_FORMAT_D16_UNORM, 2},
    {VK_FORMAT_R16_UNORM, 2},
    {VK_FORMAT_R16_UINT, 2},
    {VK_FORMAT_R16_SNORM, 2},
    {VK_FORMAT_R16_SINT, 2},
    {VK_FORMAT_R8_UNORM, 1},
    {VK_FORMAT_R8_UNORM, 1},
    {VK_FORMAT_R8_UINT, 1},
    {VK_FORMAT_R8_SNORM, 1},
    {VK_FORMAT_R8_SINT, 1},
    {VK_FORMAT_BC1_RGBA_UNORM_BLOCK, 8},
    {VK_FORMAT_BC1_RGBA_UNORM_BLOCK, 8},
    {VK_FORMAT_BC1_RGBA_SRGB_BLOCK, 8},
    {VK_FORMAT_BC2_UNORM_BLOCK, 16},
    {VK_FORMAT_BC2_UNORM_BLOCK, 16},
    {VK_FORMAT_BC2_SRGB_BLOCK, 16},
    {VK_FORMAT_BC3_UNORM_BLOCK, 16},
    {VK_FORMAT_BC3_UNORM_BLOCK, 16},
    {VK_FORMAT_BC3_SRGB_BLOCK, 16},
    {VK_FORMAT_BC4_UNORM_BLOCK, 8},
    {VK_FORMAT_BC4_UNORM_BLOCK, 8},
    {VK_FORMAT_BC4_SNORM_BLOCK, 8},
    {VK_FORMAT_BC5_UNORM_BLOCK, 16},
    {VK_FORMAT_BC5_UNORM_BLOCK, 16},
    {VK_FORMAT_BC5_SNORM_BLOCK, 16},
    {VK_FORMAT_BC6H_UFLOAT_BLOCK, 16},
    {VK_FORMAT_BC6H_UFLOAT_BLOCK, 16},
    {VK_FORMAT_BC6H_SFLOAT_BLOCK, 16},
    {VK_FORMAT_BC7_UNORM_BLOCK, 16},
    {VK_FORMAT_BC7_UNORM_BLOCK, 16},
    {VK_FORMAT_BC7_SRGB_BLOCK, 16},
};
// The array takes its length from its rows, so this catches a row added or lost by accident, which
// would shift the mapping of all codes after it. It cannot catch two rows being swapped.
static_assert(std::size(kFormats) == 75);

// Marks a cull mode without a mapping. Zero cannot serve for that, because it is the valid
// VK_CULL_MODE_NONE.
constexpr uint32_t kUnmapped = 0x7FFFFFFF;

}  // namespace

// The enum value is used directly as the table index. Codes past the end give VK_FORMAT_UNDEFINED,
// the same as the first row, so a caller cannot tell the two cases apart.
VkFormat toVk(RenderFormat format) {
    const uint32_t code = uint32_t(format);
    return code < std::size(kFormats) ? kFormats[code].vk : VK_FORMAT_UNDEFINED;
}

// For BC formats this is the size of a block, so a row of texels must first be converted to
// blocks, for instance by isBlockCompressedFormat. The result is never 0: the undefined format and
// codes past the table both give 1.
uint32_t formatByteSize(RenderFormat format) {
    const uint32_t code = uint32_t(format);
    return code < std::size(kFormats) ? kFormats[code].bytes : 1;
}

// Typeless and colour formats of the same size do not count as depth, even where a depth view of
// the same data would be possible.
bool isDepthFormat(RenderFormat format) {
    return format == RenderFormat::D32_FLOAT || format == RenderFormat::D32_FLOAT_S8_UINT ||
           format == RenderFormat::D16_UNORM;
}

// Tests a range of codes, so the BC formats must stay contiguous in the enum, with these two at
// its ends. A new format placed between them would be treated as block compressed.
bool isBlockCompressedFormat(RenderFormat format) {
    return uint32_t(format) >= uint32_t(RenderFormat::BC1_TYPELESS) &&
           uint32_t(format) <= uint32_t(RenderFormat::BC7_UNORM_SRGB);
}

// Each known layout maps to one Vulkan layout, but not the other way round, since copy and resolve
// share theirs.
VkImageLayout toVk(RenderTextureLayout layout) {
    switch (layout) {
        case RenderTextureLayout::GENERAL:
            return VK_IMAGE_LAYOUT_GENERAL;
        case RenderTextureLayout::SHADER_READ:
            return VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        case RenderTextureLayout::COLOR_WRITE:
            return VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        case RenderTextureLayout::DEPTH_WRITE:
            return VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        case RenderTextureLayout::DEPTH_READ:
            return VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL;
        // Vulkan's resolve command accepts the transfer layouts, so resolves need none of their
        // own.
        case RenderTextureLayout::COPY_SOURCE:
        case RenderTextureLayout::RESOLVE_SOURCE:
            return VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
        case RenderTextureLayout::COPY_DEST:
        case RenderTextureLayout::RESOLVE_DEST:
            return VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
        case RenderTextureLayout::PRESENT:
            return VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
        default:
            // Vulkan allows UNDEFINED as the old layout of a transition, where it lets the
            // contents be discarded, but not as the new one.
            return VK_IMAGE_LAYOUT_UNDEFINED;
    }
}

// Translates bit by bit, so the Render flags need not have the same values as Vulkan's. A mask
// without known bits gives 0.
VkShaderStageFlags toVkShaderStages(uint32_t stageFlags) {
    VkShaderStageFlags flags = 0;
    if (stageFlags & RenderShaderStageFlag::VERTEX) flags |= VK_SHADER_STAGE_VERTEX_BIT;
    if (stageFlags & RenderShaderStageFlag::GEOMETRY) flags |= VK_SHADER_STAGE_GEOMETRY_BIT;
    if (stageFlags & RenderShaderStageFlag::PIXEL) flags |= VK_SHADER_STAGE_FRAGMENT_BIT;
    if (stageFlags & RenderShaderStageFlag::COMPUTE) flags |= VK_SHADER_STAGE_COMPUTE_BIT;
    if (stageFlags & RenderShaderStageFlag::RAYGEN) flags |= VK_SHADER_STAGE_RAYGEN_BIT_KHR;
    if (stageFlags & RenderShaderStageFlag::ANY_HIT) flags |= VK_SHADER_STAGE_ANY_HIT_BIT_KHR;
    if (stageFlags & RenderShaderStageFlag::CLOSEST_HIT) flags |= VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR;
    if (stageFlags & RenderShaderStageFlag::MISS) flags |= VK_SHADER_STAGE_MISS_BIT_KHR;
    if (stageFlags & RenderShaderStageFlag::CALLABLE) flags |= VK_SHADER_STAGE_CALLABLE_BIT_KHR;
    return flags;
}

VkDescriptorType toVk(RenderDescriptorRangeType type) {
    switch (type) {
        case RenderDescriptorRangeType::CONSTANT_BUFFER:
            return VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        case RenderDescriptorRangeType::FORMATTED_BUFFER:
            return VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER;
        case RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER:
            return VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER;
        case RenderDescriptorRangeType::TEXTURE:
            return VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
        case RenderDescriptorRangeType::READ_WRITE_TEXTURE:
            return VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
        case RenderDescriptorRangeType::SAMPLER:
            return VK_DESCRIPTOR_TYPE_SAMPLER;
        // Vulkan has a single storage buffer type for structured and raw buffers. Whether a shader
        // may write is not part of the descriptor type, so the read-only and read-write variants
        // end up the same.
        case RenderDescriptorRangeType::STRUCTURED_BUFFER:
        case RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER:
        case RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER:
        case RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER:
            return VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        case RenderDescriptorRangeType::ACCELERATION_STRUCTURE:
            return VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR;
        default:
            return VK_DESCRIPTOR_TYPE_MAX_ENUM;
    }
}

// Only unsigned formats of 32, 16 and 8 bits can be indices; any other format gives
// VK_INDEX_TYPE_MAX_ENUM. The 8-bit type is an extension type, so the device must have that
// feature enabled.
VkIndexType toVkIndexType(RenderFormat format) {
    switch (format) {
        case RenderFormat::R32_UINT:
            return VK_INDEX_TYPE_UINT32;
        case RenderFormat::R16_UINT:
            return VK_INDEX_TYPE_UINT16;
        case RenderFormat::R8_UINT:
            return VK_INDEX_TYPE_UINT8_EXT;
        default:
            return VK_INDEX_TYPE_MAX_ENUM;
    }
}

VkFilter toVk(RenderFilter filter) {
    switch (filter) {
        case RenderFilter::NEAREST:
            return VK_FILTER_NEAREST;
        case RenderFilter::LINEAR:
            return VK_FILTER_LINEAR;
        default:
            return VK_FILTER_MAX_ENUM;
    }
}

VkSamplerMipmapMode toVk(RenderMipmapMode mode) {
    switch (mode) {
        case RenderMipmapMode::NEAREST:
            return VK_SAMPLER_MIPMAP_MODE_NEAREST;
        case RenderMipmapMode::LINEAR:
            return VK_SAMPLER_MIPMAP_MODE_LINEAR;
        default:
            return VK_SAMPLER_MIPMAP_MODE_MAX_ENUM;
    }
}

// Codes 1 to 5 follow Vulkan's order but start one higher: 1 becomes 0, REPEAT, and 5 becomes 4,
// MIRROR_CLAMP_TO_EDGE. Code 0 is rejected by the range check, before the subtraction could wrap.
VkSamplerAddressMode toVk(RenderTextureAddressMode mode) {
    const uint32_t value = uint32_t(mode);
    return value >= 1 && value <= 5 ? VkSamplerAddressMode(value - 1) : VK_SAMPLER_ADDRESS_MODE_MAX_ENUM;
}

// The same shift by one: code 1 becomes 0, NEVER, and code 8 becomes 7, ALWAYS.
VkCompareOp toVk(RenderComparisonFunction function) {
    const uint32_t value = uint32_t(function);
    return value >= 1 && value <= 8 ? VkCompareOp(value - 1) : VK_COMPARE_OP_MAX_ENUM;
}

// Only the float border colours are produced; Vulkan's integer variants have no mapping here.
VkBorderColor toVk(RenderBorderColor color) {
    switch (color) {
        case RenderBorderColor::TRANSPARENT_BLACK:
            return VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
        case RenderBorderColor::OPAQUE_BLACK:
            return VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK;
        case RenderBorderColor::OPAQUE_WHITE:
            return VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
        default:
            return VK_BORDER_COLOR_MAX_ENUM;
    }
}

// Codes 1 to 6 are passed on without a shift, because Vulkan's own 0 is IDENTITY and its values 1
// to 6 are ZERO, ONE, R, G, B and A. Unlike its neighbours, this falls back to a usable value:
// code 0 and unknown codes leave the component unchanged.
VkComponentSwizzle toVk(RenderSwizzle swizzle) {
    const uint32_t value = uint32_t(swizzle);
    return value >= 1 && value <= 6 ? VkComponentSwizzle(value) : VK_COMPONENT_SWIZZLE_IDENTITY;
}

// Shifted by one: code 1 becomes KEEP and code 8 becomes DECREMENT_AND_WRAP.
VkStencilOp toVk(RenderStencilOp op) {
    const uint32_t value = uint32_t(op);
    return value >= 1 && value <= 8 ? VkStencilOp(value - 1) : VK_STENCIL_OP_MAX_ENUM;
}

// Needs a table because the order differs from Vulkan's. Code 5 reads entry 4, SRC_ALPHA, whose
// Vulkan value is 6; subtracting one would give 4, which is DST_COLOR.
VkBlendFactor toVk(RenderBlend blend) {
    static constexpr VkBlendFactor kFactors[] = {
        VK_BLEND_FACTOR_ZERO,
        VK_BLEND_FACTOR_ONE,
        VK_BLEND_FACTOR_SRC_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR,
        VK_BLEND_FACTOR_SRC_ALPHA,
        VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA,
        VK_BLEND_FACTOR_DST_ALPHA,
        VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA,
        VK_BLEND_FACTOR_DST_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR,
        VK_BLEND_FACTOR_SRC_ALPHA_SATURATE,
        VK_BLEND_FACTOR_CONSTANT_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR,
        VK_BLEND_FACTOR_SRC1_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR,
        VK_BLEND_FACTOR_SRC1_ALPHA,
        VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA,
    };
    // Code 0 has no entry; codes start at 1, so the index is one less. The limit 17 must equal the
    // number of table entries, or the lookup would miss factors or read past the end.
    const uint32_t value = uint32_t(blend);
    return value >= 1 && value <= 17 ? kFactors[value - 1] : VK_BLEND_FACTOR_MAX_ENUM;
}

// Shifted by one: code 1 becomes ADD and code 5 becomes MAX.
VkBlendOp toVk(RenderBlendOperation op) {
    const uint32_t value = uint32_t(op);
    return value >= 1 && value <= 5 ? VkBlendOp(value - 1) : VK_BLEND_OP_MAX_ENUM;
}

// Also a table, since the order differs: code 2 gives SET, which is the last of Vulkan's values
// and not the second.
VkLogicOp toVk(RenderLogicOperation op) {
    static constexpr VkLogicOp kOps[] = {
        VK_LOGIC_OP_CLEAR,       VK_LOGIC_OP_SET,          VK_LOGIC_OP_COPY,       VK_LOGIC_OP_COPY_INVERTED,
        VK_LOGIC_OP_NO_OP,       VK_LOGIC_OP_INVERT,       VK_LOGIC_OP_AND,        VK_LOGIC_OP_NAND,
        VK_LOGIC_OP_OR,          VK_LOGIC_OP_NOR,          VK_LOGIC_OP_XOR,        VK_LOGIC_OP_EQUIVALENT,
        VK_LOGIC_OP_AND_REVERSE, VK_LOGIC_OP_AND_INVERTED, VK_LOGIC_OP_OR_REVERSE, VK_LOGIC_OP_OR_INVERTED,
    };
    const uint32_t value = uint32_t(op);
    // The limit 16 has to match the table length, as with the blend factors.
    return value >= 1 && value <= 16 ? kOps[value - 1] : VK_LOGIC_OP_MAX_ENUM;
}

// Shifted by one: code 1 becomes POINT_LIST and code 6 becomes TRIANGLE_FAN. The adjacency and
// patch topologies lie beyond that range and cannot be reached.
VkPrimitiveTopology toVk(RenderPrimitiveTopology topology) {
    const uint32_t value = uint32_t(topology);
    return value >= 1 && value <= 6 ? VkPrimitiveTopology(value - 1) : VK_PRIMITIVE_TOPOLOGY_MAX_ENUM;
}

// Codes 1, 2 and 3 become 0, 1 and 2, Vulkan's NONE, FRONT and BACK. The combined FRONT_AND_BACK
// value, 3, is never produced.
VkCullModeFlags toVk(RenderCullMode mode) {
    const uint32_t value = uint32_t(mode);
    return value >= 1 && value <= 3 ? VkCullModeFlags(value - 1) : VkCullModeFlags(kUnmapped);
}

// Builds the usage mask from independent flags, with two exceptions: FORMATTED also changes what
// storage access means, and the device address bit depends on several flags together with the
// device's support.
VkBufferUsageFlags toVkBufferUsage(uint32_t flags, bool bufferDeviceAddress) {
    VkBufferUsageFlags usage = 0;
    const bool formatted = (flags & RenderBufferFlag::FORMATTED) != 0;
    if (flags & RenderBufferFlag::VERTEX) usage |= VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    if (flags & RenderBufferFlag::INDEX) usage |= VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    if (flags & (RenderBufferFlag::STORAGE | RenderBufferFlag::UNORDERED_ACCESS)) {
        usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
        // Storage access to a formatted buffer keeps the plain storage bit as well. FORMATTED with
        // STORAGE therefore yields storage buffer, storage texel buffer and, from the check
        // further down, uniform texel buffer.
        if (formatted) usage |= VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT;
    }
    if (flags & RenderBufferFlag::CONSTANT) usage |= VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    if (formatted) usage |= VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT;
    if (flags & RenderBufferFlag::ACCELERATION_STRUCTURE)
        usage |= VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_STORAGE_BIT_KHR;
    if (flags & RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT)
        usage |= VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR;
    // May set the same bit as STORAGE above. The difference is that RAW_STORAGE also asks for a
    // device address below.
    if (flags & RenderBufferFlag::RAW_STORAGE) usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    if (flags & RenderBufferFlag::SHADER_BINDING_TABLE) usage |= VK_BUFFER_USAGE_SHADER_BINDING_TABLE_BIT_KHR;
    // The flags whose buffers get a device address. Plain VERTEX, INDEX, STORAGE and FORMATTED
    // buffers are not among them.
    constexpr uint32_t kAddressed = RenderBufferFlag::CONSTANT | RenderBufferFlag::ACCELERATION_STRUCTURE |
                                    RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT | RenderBufferFlag::RAW_STORAGE |
                                    RenderBufferFlag::SHADER_BINDING_TABLE;
    // Vulkan accepts this usage bit only when the bufferDeviceAddress feature is enabled, so the
    // flag must reflect the device's real state.
    if (bufferDeviceAddress && (flags & kAddressed) != 0) usage |= VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;
    return usage;
}

// Expands each coarse stage into all the Vulkan stages it covers, so a barrier waits for more than
// strictly needed but the caller need not name exact stages. A mask without known bits gives 0.
VkPipelineStageFlags toVkPipelineStages(uint32_t barrierStages, bool geometryShader, bool raytracing) {
    VkPipelineStageFlags stages = 0;
    if (barrierStages & RenderBarrierStage::GRAPHICS) {
        stages |= VK_PIPELINE_STAGE_DRAW_INDIRECT_BIT | VK_PIPELINE_STAGE_VERTEX_INPUT_BIT |
                  VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT |
                  VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT |
                  VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
        // The geometry stage, like the ray tracing stages below, may only be named in a barrier
        // when the matching device feature is enabled.
        if (geometryShader) stages |= VK_PIPELINE_STAGE_GEOMETRY_SHADER_BIT;
    }
    if (barrierStages & RenderBarrierStage::COMPUTE) {
        stages |= VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
        // Ray tracing shaders and acceleration structure builds count as compute work here, so a
        // COMPUTE barrier also orders them.
        if (raytracing)
            stages |=
                VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR | VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR;
    }
    // The host stage is included so that a COPY barrier also covers the CPU reading or writing
    // mapped memory.
    if (barrierStages & RenderBarrierStage::COPY) stages |= VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT;
    return stages;
}

// The DEPTH_TARGET flag decides first, and the format then only adds stencil. D32_FLOAT_S8_UINT is
// the one format here with a stencil part, and both its aspects are returned together.
VkImageAspectFlags textureAspect(const RenderTextureDesc& desc) {
    if ((desc.flags & RenderTextureFlag::DEPTH_TARGET) == 0) return VK_IMAGE_ASPECT_COLOR_BIT;
    if (desc.format == RenderFormat::D32_FLOAT_S8_UINT) return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
    return VK_IMAGE_ASPECT_DEPTH_BIT;
}

}  // namespace kiln
