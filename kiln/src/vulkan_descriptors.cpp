/*
 * Wraps the Vulkan objects that tell a pipeline where its resources are: shader modules, set
 * layouts, descriptor sets and pipeline layouts. A descriptor set builds its own layout and a pool
 * for exactly one set, then takes writes by flat descriptor index, which the layout's lookup
 * tables turn into a binding and an array element. The typed setters fill one Vulkan info
 * structure each and all pass through setDescriptor. Constructors report a failure and leave vk
 * null rather than throw, and later calls and destructors test for that. Scratch lists are
 * thread_local, so their storage is reused between constructions on a thread.
 */
#include "internal.h"

namespace kiln {

// ---------------------------------------------------------------- shaders

VulkanShader::VulkanShader(VulkanDevice* device, const void* data, uint64_t size, const char* entryPointName,
                           RenderShaderFormat format)
    : entryPointName(entryPointName != nullptr ? entryPointName : ""), device(device), format(format) {
    // Only SPIR-V is accepted, and only a whole number of words; an empty
    // blob gives an empty shader without asking the driver.
    if (format != RenderShaderFormat::SPIRV || data == nullptr || size == 0 || size % 4 != 0) {
        if (format != RenderShaderFormat::SPIRV)
            fprintf(stderr, "Shader format %u is not supported.\n", unsigned(format));
        return;
    }
    // codeSize counts bytes although pCode points to 32-bit words, which is why the size had to be
    // a multiple of 4 above.
    VkShaderModuleCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
    createInfo.codeSize = size;
    createInfo.pCode = static_cast<const uint32_t*>(data);
    const VkResult result = vkCreateShaderModule(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        // The handle is set back to null after a failure so that the destructor does not pass a
        // bad value to vkDestroyShaderModule.
        reportFailure("vkCreateShaderModule", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanShader::~VulkanShader() {
    if (vk != VK_NULL_HANDLE) vkDestroyShaderModule(device->vk, vk, nullptr);
}

void VulkanShader::setName(const std::string&) {}

std::unique_ptr<RenderShader> VulkanDevice::createShader(const void* data, uint64_t size, const char* entryPointName,
                                                         RenderShaderFormat format) {
    // The result is a non-null object even when the driver or the format check refused the shader;
    // the refusal shows only as a null vk inside it.
    return std::make_unique<VulkanShader>(this, data, size, entryPointName, format);
}

// ------------------------------------------------------------ set layouts

VulkanDescriptorSetLayout::VulkanDescriptorSetLayout(VulkanDevice* device, const RenderDescriptorSetDesc& desc)
    : device(device) {
    // Immutable samplers are gathered in a pass of their own. The bindings built below point into
    // this vector's storage, so it must not grow, and perhaps move, once the first of those
    // pointers has been taken.
    thread_local std::vector<VkSampler> samplers;
    samplers.clear();
    for (uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        if (range.immutableSampler == nullptr || range.count == 0) continue;
        for (uint32_t j = 0; j < range.count; j++) {
            const auto* sampler = backend<VulkanSampler>(range.immutableSampler[j]);
            // A missing sampler still takes a slot, because the second pass advances its cursor by
            // the whole range.count and would otherwise give later ranges the wrong samplers.
            samplers.push_back(sampler != nullptr ? sampler->vk : VK_NULL_HANDLE);
        }
    }
    size_t samplerCursor = 0;
    for (uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        VkDescriptorSetLayoutBinding binding{};
        binding.binding = range.binding;
        binding.descriptorType = toVk(range.type);
        binding.descriptorCount = range.count;
        binding.stageFlags = VK_SHADER_STAGE_ALL;
        // This test must match the one in the gathering pass, so that the cursor moves only for
        // ranges that put samplers in the list. With two sampler ranges of 2 and 3, they point at
        // elements 0 and 2.
        if (range.immutableSampler != nullptr && range.count > 0) {
            binding.pImmutableSamplers = samplers.data() + samplerCursor;
            samplerCursor += range.count;
        }
        // Every range adds one binding, even one with a count of zero, so index i in setBindings
        // is also the index of the range in the description.
        setBindings.push_back(binding);
        // These two tables have one entry per descriptor and serve setDescriptor. For ranges of 1,
        // 3 and 2 descriptors the bases are 0, 1, 1, 1, 4, 4 and the binding indices 0, 1, 1, 1,
        // 2, 2. An empty range adds no entries and so takes no flat index.
        const uint32_t base = uint32_t(descriptorIndexBases.size());
        descriptorIndexBases.insert(descriptorIndexBases.end(), range.count, base);
        descriptorBindingIndices.insert(descriptorBindingIndices.end(), range.count, i);
    }
    VkDescriptorSetLayoutCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    createInfo.bindingCount = uint32_t(setBindings.size());
    createInfo.pBindings = setBindings.data();
    thread_local std::vector<VkDescriptorBindingFlags> bindingFlags;
    // Declared outside the branch because createInfo may point to it until the create call below
    // has returned.
    VkDescriptorSetLayoutBindingFlagsCreateInfo flagsInfo{};
    flagsInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_BINDING_FLAGS_CREATE_INFO;
    // Vulkan wants one flag entry per binding, and allows a variable count only on the binding
    // with the highest number. The other ranges therefore get zero and only the last gets the
    // flags, which let it be partly filled and updated after the set is bound.
    if (desc.lastRangeIsBoundless && desc.descriptorRangesCount > 0) {
        bindingFlags.assign(desc.descriptorRangesCount, 0);
        bindingFlags.back() = VK_DESCRIPTOR_BINDING_UPDATE_AFTER_BIND_BIT | VK_DESCRIPTOR_BINDING_PARTIALLY_BOUND_BIT |
                              VK_DESCRIPTOR_BINDING_VARIABLE_DESCRIPTOR_COUNT_BIT;
        flagsInfo.bindingCount = uint32_t(bindingFlags.size());
        flagsInfo.pBindingFlags = bindingFlags.data();
        createInfo.pNext = &flagsInfo;
        // A layout with an update-after-bind binding needs this flag, and a set of such a layout
        // can only come from a pool made with the matching pool flag; createDescriptorPool sets
        // that one from the same condition.
        createInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_UPDATE_AFTER_BIND_POOL_BIT;
    }
    const VkResult result = vkCreateDescriptorSetLayout(device->vk, &createInfo, nullptr, &vk);
    // The bindings keep no pointers into the scratch list past creation.
    for (VkDescriptorSetLayoutBinding& binding : setBindings) binding.pImmutableSamplers = nullptr;
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateDescriptorSetLayout", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanDescriptorSetLayout::~VulkanDescriptorSetLayout() {
    if (vk != VK_NULL_HANDLE) vkDestroyDescriptorSetLayout(device->vk, vk, nullptr);
}

// -------------------------------------------------------- descriptor sets

VkDescriptorPool VulkanDescriptorSet::createDescriptorPool(VulkanDevice* device,
                                                           const std::map<VkDescriptorType, uint32_t>& typeCounts,
                                                           bool lastRangeIsBoundless) {
    // Turns the per-type totals into a pool that can hold a single set. Each VulkanDescriptorSet
    // owns such a pool, so sets never compete for room and need no separate freeing. The caller
    // has removed types with a count of zero.
    thread_local std::vector<VkDescriptorPoolSize> poolSizes;
    poolSizes.clear();
    for (const auto& [type, count] : typeCounts) poolSizes.push_back({type, count});
    VkDescriptorPoolCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    createInfo.maxSets = 1;
    createInfo.poolSizeCount = uint32_t(poolSizes.size());
    createInfo.pPoolSizes = poolSizes.data();
    if (lastRangeIsBoundless) createInfo.flags = VK_DESCRIPTOR_POOL_CREATE_UPDATE_AFTER_BIND_BIT;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    const VkResult result = vkCreateDescriptorPool(device->vk, &createInfo, nullptr, &pool);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateDescriptorPool", result);
        return VK_NULL_HANDLE;
    }
    return pool;
}

VulkanDescriptorSet::VulkanDescriptorSet(VulkanDevice* device, const RenderDescriptorSetDesc& desc) : device(device) {
    thread_local std::map<VkDescriptorType, uint32_t> typeCounts;
    typeCounts.clear();
    // The same condition as in the layout constructor, so that the layout, the pool and the
    // allocation agree on whether the last range is boundless.
    const bool boundless = desc.lastRangeIsBoundless && desc.descriptorRangesCount > 0;
    // A boundless size of zero is raised to 1, so the variable count given to the allocation is
    // never zero.
    const uint32_t boundlessSize = desc.boundlessRangeSize == 0 ? 1 : desc.boundlessRangeSize;
    if (boundless) typeCounts[toVk(desc.descriptorRanges[desc.descriptorRangesCount - 1].type)] += boundlessSize;
    // Adds up what the pool must hold and how many flat indices setDescriptor accepts. If the last
    // range declares 1000 descriptors but the boundless size is 64, only 64 of them count as
    // writable. The layout's tables still hold all 1000 entries, so an accepted index always lies
    // inside them.
    for (uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        typeCounts[toVk(desc.descriptorRanges[i].type)] += desc.descriptorRanges[i].count;
        if (boundless && i == desc.descriptorRangesCount - 1) {
            // Only the allocated part of the boundless range can be written.
            descriptorCount += std::min(desc.descriptorRanges[i].count, boundlessSize);
        } else {
            descriptorCount += desc.descriptorRanges[i].count;
        }
    }
    // Vulkan pools may not have empty sizes.
    for (auto it = typeCounts.begin(); it != typeCounts.end();) it = it->second == 0 ? typeCounts.erase(it) : ++it;

    // The layout is kept for the life of the set because setDescriptor reads its tables on each
    // write. If the layout or the pool fails, vk stays null and every later write returns at once.
    setLayout = std::make_unique<VulkanDescriptorSetLayout>(device, desc);
    if (setLayout->vk == VK_NULL_HANDLE) return;
    descriptorPool = createDescriptorPool(device, typeCounts, boundless);
    if (descriptorPool == VK_NULL_HANDLE) return;

    VkDescriptorSetAllocateInfo allocateInfo{};

    allocateInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    allocateInfo.descriptorPool = descriptorPool;
    allocateInfo.descriptorSetCount = 1;
    allocateInfo.pSetLayouts = &setLayout->vk;
    VkDescriptorSetVariableDescriptorCountAllocateInfo variableInfo{};
    variableInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_VARIABLE_DESCRIPTOR_COUNT_ALLOCATE_INFO;
    // The layout states only the upper bound of the boundless range; the real length is chosen
    // here, at allocation. Both variableInfo and boundlessSize are locals that the call reads
    // through pointers, so they must outlive it.
    if (boundless) {
        variableInfo.descriptorSetCount = 1;
        variableInfo.pDescriptorCounts = &boundlessSize;
        allocateInfo.pNext = &variableInfo;
    }
    const VkResult result = vkAllocateDescriptorSets(device->vk, &allocateInfo, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkAllocateDescriptorSets", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanDescriptorSet::~VulkanDescriptorSet() {
    // Destroying the pool frees its one set.
    if (descriptorPool != VK_NULL_HANDLE) vkDestroyDescriptorPool(device->vk, descriptorPool, nullptr);
}

void VulkanDescriptorSet::setDescriptor(uint32_t descriptorIndex, const VkDescriptorBufferInfo* bufferInfo,
                                        const VkDescriptorImageInfo* imageInfo, const VkBufferView* texelBufferView,
                                        void* next) {
    // Writes one descriptor, found by its flat index across all ranges. Of the three info pointers
    // Vulkan reads the one that belongs to the binding's descriptor type and ignores the others,
    // so callers may leave the rest null. With ranges of 1, 3 and 2 descriptors, index 3 belongs
    // to the second range, whose base is 1, and so goes to array element 2.
    if (vk == VK_NULL_HANDLE) return;
    // The tables below are indexed without a further check, so an index past the end must stop
    // here; it is reported and the set stays as it was.
    if (descriptorIndex >= descriptorCount) {
        fprintf(stderr, "Descriptor index %u is out of range for a set of %u descriptors.\n", descriptorIndex,
                descriptorCount);
        return;
    }
    const uint32_t bindingIndex = setLayout->descriptorBindingIndices[descriptorIndex];
    const VkDescriptorSetLayoutBinding& binding = setLayout->setBindings[bindingIndex];
    VkWriteDescriptorSet write{};
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.pNext = next;
    write.dstSet = vk;
    // The shader's binding number comes from the range and need not equal bindingIndex, which is
    // only a position in setBindings.
    write.dstBinding = binding.binding;
    write.dstArrayElement = descriptorIndex - setLayout->descriptorIndexBases[descriptorIndex];
    write.descriptorCount = 1;
    write.descriptorType = binding.descriptorType;
    write.pBufferInfo = bufferInfo;
    write.pImageInfo = imageInfo;
    write.pTexelBufferView = texelBufferView;
    // Vulkan reads the info structures during this call and keeps no pointer to them, so the
    // setters can pass addresses of their own locals.
    vkUpdateDescriptorSets(device->vk, 1, &write, 0, nullptr);
}

void VulkanDescriptorSet::setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize,
                                    const RenderBufferStructuredView* structuredView,
                                    const RenderBufferFormattedView* formattedView) {
    // A missing buffer, or one whose creation failed, leaves the descriptor with its former
    // content.
    const auto* vulkanBuffer = backend<VulkanBuffer>(buffer);
    if (vulkanBuffer == nullptr || vulkanBuffer->vk == VK_NULL_HANDLE) return;
    VkDescriptorBufferInfo bufferInfo{};
    bufferInfo.buffer = vulkanBuffer->vk;
    // A bufferSize of zero selects the full size from the buffer's description.
    bufferInfo.range = bufferSize != 0 ? bufferSize : vulkanBuffer->desc.size;
    const VkBufferView* texelView = nullptr;
    const auto* vulkanView = backend<VulkanBufferFormattedView>(formattedView);
    // A formatted view takes precedence over a structured one. bufferInfo is passed along in that
    // case too, and the binding's type decides whether Vulkan reads it or the texel view.
    if (vulkanView != nullptr) {
        if (vulkanView->vk == VK_NULL_HANDLE) return;
        texelView = &vulkanView->vk;
    } else if (structuredView != nullptr) {
        // The element index is widened before the multiplication so that the byte offset is
        // computed in 64 bits. First element 10 with a stride of 16 gives offset 160.
        bufferInfo.offset = uint64_t(structuredView->firstElement) * structuredView->structureByteStride;
    }
    setDescriptor(descriptorIndex, &bufferInfo, nullptr, texelView, nullptr);
}

void VulkanDescriptorSet::setTexture(uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout layout,
                                     const RenderTextureView* textureView) {
    const auto* vulkanTexture = backend<VulkanTexture>(texture);
    if (vulkanTexture == nullptr) return;
    VkDescriptorImageInfo imageInfo{};
    const auto* vulkanView = backend<VulkanTextureView>(textureView);
    // Without a view the texture's own one is used. A view that was given but holds a null handle
    // does not fall back to it; the write is dropped.
    imageInfo.imageView = vulkanView != nullptr ? vulkanView->vk : vulkanTexture->imageView;
    if (imageInfo.imageView == VK_NULL_HANDLE) return;
    imageInfo.imageLayout = toVk(layout);
    setDescriptor(descriptorIndex, nullptr, &imageInfo, nullptr, nullptr);
}

void VulkanDescriptorSet::setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) {
    const auto* vulkanSampler = backend<VulkanSampler>(sampler);
    if (vulkanSampler == nullptr || vulkanSampler->vk == VK_NULL_HANDLE) return;
    VkDescriptorImageInfo imageInfo{};
    imageInfo.sampler = vulkanSampler->vk;
    // Vulkan ignores the layout and the image view when a descriptor is a plain sampler.
    imageInfo.imageLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    setDescriptor(descriptorIndex, nullptr, &imageInfo, nullptr, nullptr);
}

void VulkanDescriptorSet::setAccelerationStructure(uint32_t descriptorIndex,
                                                   const RenderAccelerationStructure* accelerationStructure) {
    const auto* structure = backend<VulkanAccelerationStructure>(accelerationStructure);
    if (structure == nullptr || structure->vk == VK_NULL_HANDLE) return;
    // Acceleration structures have no info pointer in VkWriteDescriptorSet; Vulkan takes them from
    // a structure on its pNext chain. The count here must equal the write's descriptorCount, which
    // setDescriptor fixes at 1.
    VkWriteDescriptorSetAccelerationStructureKHR structureWrite{};
    structureWrite.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR;
    structureWrite.accelerationStructureCount = 1;
    structureWrite.pAccelerationStructures = &structure->vk;
    setDescriptor(descriptorIndex, nullptr, nullptr, nullptr, &structureWrite);
}

std::unique_ptr<RenderDescriptorSet> VulkanDevice::createDescriptorSet(const RenderDescriptorSetDesc& desc) {
    return std::make_unique<VulkanDescriptorSet>(this, desc);
}

// -------------------------------------------------------- pipeline layouts

VulkanPipelineLayout::VulkanPipelineLayout(VulkanDevice* device, const RenderPipelineLayoutDesc& desc)
    : device(device) {
    for (uint32_t i = 0; i < desc.pushConstantRangesCount; i++) {
        const RenderPushConstantRange& range = desc.pushConstantRanges[i];
        pushConstantRanges.push_back({toVkShaderStages(range.stageFlags), range.offset, range.size});
    }
    // The handles are copied into one contiguous array because vkCreatePipelineLayout takes a
    // plain array, while each layout object sits in its own allocation.
    thread_local std::vector<VkDescriptorSetLayout> layoutHandles;
    layoutHandles.clear();
    for (uint32_t i = 0; i < desc.descriptorSetDescsCount; i++) {
        // These layouts are separate objects from those inside the descriptor sets. Vulkan treats
        // identically defined layouts as compatible, so a set made from an equal description can
        // be bound with this pipeline layout.
        descriptorSetLayouts.push_back(std::make_unique<VulkanDescriptorSetLayout>(device, desc.descriptorSetDescs[i]));
        layoutHandles.push_back(descriptorSetLayouts.back()->vk);
    }
    // One failed set layout gives up the whole pipeline layout, leaving vk null. The layouts
    // already made stay in descriptorSetLayouts and are freed with this object.
    for (VkDescriptorSetLayout handle : layoutHandles)
        if (handle == VK_NULL_HANDLE) return;  // its failure is reported already
    VkPipelineLayoutCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    createInfo.setLayoutCount = uint32_t(layoutHandles.size());
    createInfo.pSetLayouts = layoutHandles.data();
    createInfo.pushConstantRangeCount = uint32_t(pushConstantRanges.size());
    createInfo.pPushConstantRanges = pushConstantRanges.data();
    const VkResult result = vkCreatePipelineLayout(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreatePipelineLayout", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanPipelineLayout::~VulkanPipelineLayout() {
    // The set layouts are members, so they are destroyed after this body has run and the pipeline
    // layout is gone.
    if (vk != VK_NULL_HANDLE) vkDestroyPipelineLayout(device->vk, vk, nullptr);
}

std::unique_ptr<RenderPipelineLayout> VulkanDevice::createPipelineLayout(const RenderPipelineLayoutDesc& desc) {
    return std::make_unique<VulkanPipelineLayout>(this, desc);
}

}  // namespace kiln
