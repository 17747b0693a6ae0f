#pragma once
// Shared helpers of the Vulkan backend.

#include "kiln/kiln_vulkan.h"

#include <cstdio>
#include <string>

namespace kiln {

// A failure's line on standard error, unless the program no longer wants
// one (setFailureWordsAllowed).
void sayFailure(const std::string& line);

// Every failing Vulkan or allocator call reports itself the same way.
inline void reportFailure(const char* function, VkResult result) {
    char line[160];
    std::snprintf(line, sizeof line, "%s failed with error code 0x%X.", function, unsigned(result));
    sayFailure(line);
}

// A call that could not have or map device memory: said as the renderer's
// lack of memory, with the limit in force that explains it, and a lack of
// memory stops the program where it says so (setMemoryFailureStop).
void reportMemoryFailure(const char* what, const char* function, VkResult result);
// Whether new work of the device's (a pipeline's creation) may begin: not
// once a lack of memory stopped the program, as the driver that found no
// memory may fault in it, after the stop's last words.
bool deviceWorkMayBegin();

VkImageLayout toVk(RenderTextureLayout layout);
VkShaderStageFlags toVkShaderStages(uint32_t stageFlags);
VkDescriptorType toVk(RenderDescriptorRangeType type);
VkIndexType toVkIndexType(RenderFormat format);
VkFilter toVk(RenderFilter filter);
VkSamplerMipmapMode toVk(RenderMipmapMode mode);
VkSamplerAddressMode toVk(RenderTextureAddressMode mode);
VkCompareOp toVk(RenderComparisonFunction function);
VkBorderColor toVk(RenderBorderColor color);
VkComponentSwizzle toVk(RenderSwizzle swizzle);
VkStencilOp toVk(RenderStencilOp op);
VkBlendFactor toVk(RenderBlend blend);
VkBlendOp toVk(RenderBlendOperation op);
VkLogicOp toVk(RenderLogicOperation op);
VkPrimitiveTopology toVk(RenderPrimitiveTopology topology);
VkCullModeFlags toVk(RenderCullMode mode);
VkBufferUsageFlags toVkBufferUsage(uint32_t flags, bool bufferDeviceAddress);
VkPipelineStageFlags toVkPipelineStages(uint32_t barrierStages, bool geometryShader, bool raytracing);

// The aspect a texture is viewed and transitioned with.
VkImageAspectFlags textureAspect(const RenderTextureDesc& desc);

template <typename T, typename U>
inline const T* backend(const U* object) {
    return static_cast<const T*>(object);
}
template <typename T, typename U>
inline T* backend(U* object) {
    return static_cast<T*>(object);
}

}  // namespace kiln
