/*
 * Builds Vulkan pipelines, and the framebuffers they draw into, from API-neutral descriptions.
 * Each constructor translates its description into Vulkan create-info structs on the stack and in
 * thread-local vectors, makes one create call and keeps the handle. Graphics pipelines and
 * framebuffers each own a render pass, and both get it from one shared helper so that they can be
 * used together. Failure is not thrown: it leaves an object without a usable handle, which the
 * destructors skip. The thread-local vectors only save allocations, so each use must clear them
 * first and must be done with them before the next object is built on that thread.
 */
#include "internal.h"

namespace kiln {

namespace {

// The specialisation of a stage; `info` is null when there are no constants.
struct Specialization {
    std::vector<VkSpecializationMapEntry> entries;
    std::vector<uint32_t> data;
    // Points into the two vectors above, so it holds only until the next fill and must not be used
    // from a copy of the struct whose source has changed or gone.
    VkSpecializationInfo info{};

    // Packs the constants as consecutive 32-bit values, with one map entry each giving its id,
    // byte offset and size. Two constants give offsets 0 and 4 and a dataSize of 8. The returned
    // pointer refers to this object, so the object has to outlive the pipeline creation call that
    // reads it.
    const VkSpecializationInfo* fill(const RenderSpecConstant* constants, uint32_t count) {
        entries.clear();
        data.clear();
        if (constants == nullptr || count == 0) return nullptr;
        for (uint32_t i = 0; i < count; i++) {
            entries.push_back({constants[i].index, 4 * i, 4});
            data.push_back(constants[i].value);
        }
        // The vectors' addresses are taken only after the last push_back, since growing a vector
        // may move its storage.
        info.mapEntryCount = uint32_t(entries.size());
        info.pMapEntries = entries.data();
        info.dataSize = data.size() * sizeof(uint32_t);
        info.pData = data.data();
        return &info;
    }
};

// An attachment of a render pass: what a pipeline's pass and a
// framebuffer's must agree on to be compatible.
struct PassAttachment {
    // An undefined format stands for "no attachment": renderPassFor leaves out a depth attachment
    // that still has this default.
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
};

// The one render pass of the pipelines and the framebuffers, so that the
// two stay compatible: every attachment keeps what it held (loaded and
// stored in its attachment layout), as each pass draws over the last. A
// read-only depth stays in its read-only layout, untouched where the
// device has the ops to say so. VK_NULL_HANDLE when the device refused it
// (said on standard error).
VkRenderPass renderPassFor(VulkanDevice* device, const std::vector<PassAttachment>& colors, PassAttachment depth,
                           bool depthReadOnly) {
    // These are separate from the callers' own thread-local lists, so clearing them here cannot
    // empty the `colors` passed in.
    thread_local std::vector<VkAttachmentDescription> attachments;
    thread_local std::vector<VkAttachmentReference> colorReferences;
    attachments.clear();
    colorReferences.clear();
    for (const PassAttachment& color : colors) {
        VkAttachmentDescription attachment{};
        attachment.format = color.format;
        attachment.samples = color.samples;
        attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        // Colour formats have no stencil part, so the stencil ops have no effect here.
        attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
        attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
        attachment.initialLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        attachment.finalLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        // The size before the push is the index the attachment is about to get, so colours are
        // numbered from 0 in the caller's order. Shader output locations and blend states count in
        // that same order.
        colorReferences.push_back({uint32_t(attachments.size()), VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
        attachments.push_back(attachment);
    }
    // Declared outside the depth branch because the subpass keeps its address until
    // vkCreateRenderPass reads it.
    VkAttachmentReference depthReference{};
    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = uint32_t(colorReferences.size());
    subpass.pColorAttachments = colorReferences.data();
    // Without a depth format the subpass's depth pointer stays null, which tells Vulkan that the
    // pass has no depth-stencil attachment.
    if (depth.format != VK_FORMAT_UNDEFINED) {
        VkAttachmentDescription attachment{};
        attachment.format = depth.format;
        attachment.samples = depth.samples;
        VkImageLayout layout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_STORE;
        // A store op of STORE counts as a write to the attachment even when no draw writes depth.
        // The NONE ops avoid that access; on a device without them the pass falls back to LOAD and
        // STORE, which still preserve the contents.
        if (depthReadOnly) {
            layout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL;
            if (device->loadStoreOpNoneSupported) {
                attachment.loadOp = VK_ATTACHMENT_LOAD_OP_NONE_EXT;
                attachment.storeOp = VK_ATTACHMENT_STORE_OP_NONE;
                attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_NONE_EXT;
                attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_NONE;
            }
        }
        // Equal initial and final layouts, matching the reference, mean the pass does no layout
        // transition. The image must already be in this layout when the pass begins, and it is
        // left in it.
        attachment.initialLayout = layout;
        attachment.finalLayout = layout;
        // Depth always comes after the colours: with two colour attachments it gets index 2. A
        // framebuffer has to list its image views in this same order.
        depthReference = {uint32_t(attachments.size()), layout};
        attachments.push_back(attachment);
        subpass.pDepthStencilAttachment = &depthReference;
    }
    VkRenderPassCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
    createInfo.attachmentCount = uint32_t(attachments.size());
    createInfo.pAttachments = attachments.data();
    createInfo.subpassCount = 1;
    createInfo.pSubpasses = &subpass;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    const VkResult result = vkCreateRenderPass(device->vk, &createInfo, nullptr, &renderPass);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateRenderPass", result);
        return VK_NULL_HANDLE;
    }
    return renderPass;
}

}  // namespace

// Skips objects whose creation failed or never began. As with any Vulkan object, submitted work
// that uses the pipeline must have finished by now.
VulkanPipeline::~VulkanPipeline() {
    if (vk != VK_NULL_HANDLE) vkDestroyPipeline(device->vk, vk, nullptr);
}

void VulkanPipeline::setName(const std::string&) const {}

// No lookup takes place: every name gets the same UINT32_MAX.
RenderPipelineProgram VulkanPipeline::getProgram(const std::string&) const { return {UINT32_MAX}; }

// --------------------------------------------------------------- compute

VulkanComputePipeline::VulkanComputePipeline(VulkanDevice* device, const RenderComputePipelineDesc& desc)
    : VulkanPipeline(device, Type::Compute) {
    // Returning here leaves an object with no pipeline, the same outcome as the failure paths
    // below.
    if (!deviceWorkMayBegin()) return;
    const auto* layout = backend<VulkanPipelineLayout>(desc.pipelineLayout);
    const auto* shader = backend<VulkanShader>(desc.computeShader);
    // Both checks are needed: the wrapper can be missing, or it can exist while its own Vulkan
    // object failed to create.
    if (layout == nullptr || layout->vk == VK_NULL_HANDLE || shader == nullptr || shader->vk == VK_NULL_HANDLE) {
        fprintf(stderr, "Compute pipeline needs a valid layout and shader.\n");
        return;
    }
    thread_local Specialization specialization;
    VkComputePipelineCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO;
    createInfo.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    createInfo.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    createInfo.stage.module = shader->vk;
    // The string belongs to the shader object, which therefore has to live until the create call
    // returns. After that the pipeline needs neither the name nor the module.
    createInfo.stage.pName = shader->entryPointName.c_str();
    createInfo.stage.pSpecializationInfo = specialization.fill(desc.specConstants, desc.specConstantsCount);
    createInfo.layout = layout->vk;
    const VkResult result = vkCreateComputePipelines(device->vk, VK_NULL_HANDLE, 1, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateComputePipelines", result);
        // Makes sure the destructor sees a null handle after a failed call.
        vk = VK_NULL_HANDLE;
    }
}

// The result is never a null pointer, even when creation failed. Whether there is a usable
// pipeline shows only in its `vk` handle.
std::unique_ptr<RenderPipeline> VulkanDevice::createComputePipeline(const RenderComputePipelineDesc& desc) {
    return std::make_unique<VulkanComputePipeline>(this, desc);
}

// -------------------------------------------------------------- graphics

VkRenderPass VulkanGraphicsPipeline::createRenderPass(VulkanDevice* device, const VkFormat* renderTargetFormats,
                                                      uint32_t renderTargetCount, VkFormat depthTargetFormat,
                                                      VkSampleCountFlagBits sampleCount) {
    // Gives every attachment, depth included, the same sample count, as the pipeline has only one.
    // Depth is always declared writable here. The pipeline can still be used with a framebuffer
    // whose depth is read-only, because Vulkan's render pass compatibility compares formats and
    // sample counts but ignores layouts and load and store ops.
    thread_local std::vector<PassAttachment> colors;
    colors.clear();
    for (uint32_t i = 0; i < renderTargetCount; i++) colors.push_back({renderTargetFormats[i], sampleCount});
    return renderPassFor(device, colors, {depthTargetFormat, sampleCount}, false);
}

VulkanGraphicsPipeline::VulkanGraphicsPipeline(VulkanDevice* device, const RenderGraphicsPipelineDesc& desc)
    : VulkanPipeline(device, Type::Graphics) {
    if (!deviceWorkMayBegin()) return;
    const auto* layout = backend<VulkanPipelineLayout>(desc.pipelineLayout);
    if (layout == nullptr || layout->vk == VK_NULL_HANDLE) {
        fprintf(stderr, "Graphics pipeline needs a valid layout.\n");
        return;
    }
    thread_local Specialization specialization;
    // All stages share this one set of constants. Vulkan ignores a map entry whose id a shader
    // module does not declare, so a constant meant for one stage does no harm in the others.
    const VkSpecializationInfo* specializationInfo = specialization.fill(desc.specConstants, desc.specConstantsCount);

    thread_local std::vector<VkPipelineShaderStageCreateInfo> stages;
    stages.clear();
    // Returns false only for a shader object that exists but has no module. A null shader counts
    // as success and adds no stage, which is how a pipeline goes without a geometry shader, or
    // without a pixel shader when it only writes depth.
    auto addStage = [&](const RenderShader* shader, VkShaderStageFlagBits stage) {
        const auto* vulkanShader = backend<VulkanShader>(shader);
        if (vulkanShader == nullptr) return true;
        if (vulkanShader->vk == VK_NULL_HANDLE) return false;
        VkPipelineShaderStageCreateInfo stageInfo{};
        stageInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
        stageInfo.stage = stage;
        stageInfo.module = vulkanShader->vk;
        stageInfo.pName = vulkanShader->entryPointName.c_str();
        stageInfo.pSpecializationInfo = specializationInfo;
        stages.push_back(stageInfo);
        return true;
    };
    // The first broken shader ends the chain, so later stages are not looked at and a single
    // message is printed.
    if (!addStage(desc.vertexShader, VK_SHADER_STAGE_VERTEX_BIT) ||
        !addStage(desc.geometryShader, VK_SHADER_STAGE_GEOMETRY_BIT) ||
        !addStage(desc.pixelShader, VK_SHADER_STAGE_FRAGMENT_BIT)) {
        fprintf(stderr, "Graphics pipeline has a shader that failed to create.\n");
        return;
    }

    thread_local std::vector<VkVertexInputBindingDescription> bindings;
    thread_local std::vector<VkVertexInputAttributeDescription> attributes;
    bindings.clear();
    attributes.clear();
    for (uint32_t i = 0; i < desc.inputSlotsCount; i++) {
        const RenderInputSlot& slot = desc.inputSlots[i];
        VkVertexInputRate rate = VK_VERTEX_INPUT_RATE_MAX_ENUM;
        if (slot.classification == RenderInputSlotClassification::PER_VERTEX_DATA) rate = VK_VERTEX_INPUT_RATE_VERTEX;
        if (slot.classification == RenderInputSlotClassification::PER_INSTANCE_DATA)
            rate = VK_VERTEX_INPUT_RATE_INSTANCE;
        // The binding number is the slot's own index, not its place in the array, so slots may be
        // sparse or in any order. An element finds its slot through `slotIndex`, which has to
        // equal the `index` of one of these slots.
        bindings.push_back({slot.index, slot.stride, rate});
    }
    for (uint32_t i = 0; i < desc.inputElementsCount; i++) {
        const RenderInputElement& element = desc.inputElements[i];
        attributes.push_back({element.location, element.slotIndex, toVk(element.format), element.alignedByteOffset});
    }
    VkPipelineVertexInputStateCreateInfo vertexInput{};
    vertexInput.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
    vertexInput.vertexBindingDescriptionCount = uint32_t(bindings.size());
    vertexInput.pVertexBindingDescriptions = bindings.data();
    vertexInput.vertexAttributeDescriptionCount = uint32_t(attributes.size());
    vertexInput.pVertexAttributeDescriptions = attributes.data();

    VkPipelineInputAssemblyStateCreateInfo inputAssembly{};

    inputAssembly.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
    inputAssembly.topology = toVk(desc.primitiveTopology);
    // Restart is on for strips only, where the highest index value (0xFFFF for 16-bit indices)
    // ends one strip and starts the next. In list topologies that value stays an ordinary index.
    inputAssembly.primitiveRestartEnable = desc.primitiveTopology == RenderPrimitiveTopology::LINE_STRIP ||
                                           desc.primitiveTopology == RenderPrimitiveTopology::TRIANGLE_STRIP;

    const VkFormat depthFormat = toVk(desc.depthTargetFormat);
    VkPipelineViewportStateCreateInfo viewportState{};
    viewportState.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
    // One viewport and scissor for each colour target, or a single one for a depth-only pipeline:
    // three targets give three of each. Only the counts are fixed here; the rectangles are dynamic
    // state and must be set while recording, before a draw.
    const uint32_t viewportCount =
        desc.renderTargetCount > 0 ? desc.renderTargetCount : (depthFormat != VK_FORMAT_UNDEFINED ? 1 : 0);
    viewportState.viewportCount = viewportCount;
    viewportState.scissorCount = viewportCount;

    VkPipelineRasterizationStateCreateInfo rasterization{};

    rasterization.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    rasterization.polygonMode = VK_POLYGON_MODE_FILL;
    // Vulkan has no separate depth clip switch in this struct. Turning clamping on also turns off
    // clipping against the near and far planes, hence the inversion.
    rasterization.depthClampEnable = !desc.depthClipEnabled;
    rasterization.cullMode = toVk(desc.cullMode);
    // Only the value 2 selects counter-clockwise; any other value means clockwise.
    rasterization.frontFace = desc.frontFace == 2 ? VK_FRONT_FACE_COUNTER_CLOCKWISE : VK_FRONT_FACE_CLOCKWISE;
    // Line width is not among the dynamic states, so it must be set here. A width other than 1.0
    // would need the wideLines device feature.
    rasterization.lineWidth = 1.0f;
    // With dynamic bias only the enable flag matters, as Vulkan ignores the factors stored in the
    // pipeline and takes them from the command buffer. Otherwise bias is enabled as soon as one of
    // the three values is non-zero, and stays off when all are zero.
    if (desc.dynamicDepthBiasEnabled) {
        rasterization.depthBiasEnable = VK_TRUE;
    } else if (desc.depthBias != 0 || desc.slopeScaledDepthBias != 0.0f || desc.depthBiasClamp != 0.0f) {
        rasterization.depthBiasEnable = VK_TRUE;
        rasterization.depthBiasConstantFactor = float(desc.depthBias);
        rasterization.depthBiasClamp = desc.depthBiasClamp;
        rasterization.depthBiasSlopeFactor = desc.slopeScaledDepthBias;
    }

    VkPipelineMultisampleStateCreateInfo multisample{};

    multisample.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
    // The cast works because Vulkan's sample count bits equal the counts they name: 4 samples is
    // VK_SAMPLE_COUNT_4_BIT, whose value is 4. The count must therefore be a power of two, and 0
    // is not valid.
    multisample.rasterizationSamples = VkSampleCountFlagBits(desc.multisampling.sampleCount);
    multisample.alphaToCoverageEnable = desc.alphaToCoverageEnabled;
    thread_local std::vector<VkSampleLocationEXT> sampleLocations;
    // Lives outside the branch below because `multisample.pNext` may point to it until the
    // pipeline is created.
    VkPipelineSampleLocationsStateCreateInfoEXT sampleLocationsState{};
    sampleLocationsState.sType = VK_STRUCTURE_TYPE_PIPELINE_SAMPLE_LOCATIONS_STATE_CREATE_INFO_EXT;
    if (desc.multisampling.sampleLocationsEnabled) {
        const float* range = device->sampleLocationProperties.sampleLocationCoordinateRange;
        sampleLocations.clear();
        const uint32_t count = std::min<uint32_t>(desc.multisampling.sampleCount, 16);
        for (uint32_t i = 0; i < count; i++) {
            const auto& location = desc.multisampling.sampleLocations[i];
            // Maps the 16 steps from -8 to 7 linearly onto the device's coordinate range. With a
            // range of 0 to 0.9375, -8 becomes 0, 0 becomes 8 * 0.9375 / 15 = 0.5 (the pixel
            // centre) and 7 becomes 0.9375.
            sampleLocations.push_back({(location.x + 8) * (range[1] - range[0]) / 15.0f + range[0],
                                       (location.y + 8) * (range[1] - range[0]) / 15.0f + range[0]});
        }
        sampleLocationsState.sampleLocationsEnable = VK_TRUE;
        sampleLocationsState.sampleLocationsInfo.sType = VK_STRUCTURE_TYPE_SAMPLE_LOCATIONS_INFO_EXT;
        sampleLocationsState.sampleLocationsInfo.sampleLocationsPerPixel = multisample.rasterizationSamples;
        // A 1x1 grid repeats one pattern at every pixel, so Vulkan expects exactly as many
        // locations as there are samples per pixel.
        sampleLocationsState.sampleLocationsInfo.sampleLocationGridSize = {1, 1};
        sampleLocationsState.sampleLocationsInfo.sampleLocationsCount = uint32_t(sampleLocations.size());
        sampleLocationsState.sampleLocationsInfo.pSampleLocations = sampleLocations.data();
        multisample.pNext = &sampleLocationsState;
    }

    VkPipelineDepthStencilStateCreateInfo depthStencil{};

    depthStencil.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
    depthStencil.depthTestEnable = desc.depthEnabled;
    depthStencil.depthWriteEnable = desc.depthWriteEnabled;
    depthStencil.depthCompareOp = toVk(desc.depthFunction);
    depthStencil.stencilTestEnable = desc.stencilEnabled;
    // Operations and comparison are set for each face, but the masks and the reference come from
    // the description as a whole and so are the same for front and back.
    auto stencilFace = [&](const RenderStencilOpDesc& face) {
        VkStencilOpState state{};
        state.failOp = toVk(face.failOp);
        state.passOp = toVk(face.passOp);
        state.depthFailOp = toVk(face.depthFailOp);
        state.compareOp = toVk(face.stencilFunction);
        state.compareMask = desc.stencilReadMask;
        state.writeMask = desc.stencilWriteMask;
        state.reference = desc.stencilReference;
        return state;
    };
    depthStencil.front = stencilFace(desc.stencilFrontFace);
    depthStencil.back = stencilFace(desc.stencilBackFace);

    // The clamp keeps the loop inside the two fixed-size arrays below; targets past
    // kMaxRenderTargets are dropped.
    const uint32_t targetCount = std::min(desc.renderTargetCount, kMaxRenderTargets);
    VkPipelineColorBlendAttachmentState blendStates[kMaxRenderTargets] = {};
    VkFormat targetFormats[kMaxRenderTargets] = {};
    for (uint32_t i = 0; i < targetCount; i++) {
        const RenderBlendDesc& blend = desc.renderTargetBlend[i];
        blendStates[i].blendEnable = blend.blendEnabled;
        blendStates[i].srcColorBlendFactor = toVk(blend.srcBlend);
        blendStates[i].dstColorBlendFactor = toVk(blend.dstBlend);
        blendStates[i].colorBlendOp = toVk(blend.blendOp);
        blendStates[i].srcAlphaBlendFactor = toVk(blend.srcBlendAlpha);
        blendStates[i].dstAlphaBlendFactor = toVk(blend.dstBlendAlpha);
        blendStates[i].alphaBlendOp = toVk(blend.blendOpAlpha);
        // Copied without conversion, so the mask must already use Vulkan's bits: red 1, green 2,
        // blue 4, alpha 8.
        blendStates[i].colorWriteMask = blend.renderTargetWriteMask;
        targetFormats[i] = toVk(desc.renderTargetFormat[i]);
    }
    VkPipelineColorBlendStateCreateInfo colorBlend{};
    colorBlend.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
    colorBlend.logicOpEnable = desc.logicOpEnabled;
    // The description's logic op is translated only when it is in use, so it need not hold a
    // meaningful value otherwise.
    colorBlend.logicOp = desc.logicOpEnabled ? toVk(desc.logicOp) : VK_LOGIC_OP_COPY;
    // Has to equal the number of colour attachments in the subpass; both come from `targetCount`.
    colorBlend.attachmentCount = targetCount;
    colorBlend.pAttachments = blendStates;

    // Depth bias stands last so that a count of 2 leaves it out. If it were listed without being
    // wanted, the static bias set above would be ignored and every command buffer would have to
    // set one.
    VkDynamicState dynamicStates[3] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                       VK_DYNAMIC_STATE_DEPTH_BIAS};
    VkPipelineDynamicStateCreateInfo dynamicState{};
    dynamicState.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
    dynamicState.dynamicStateCount = desc.dynamicDepthBiasEnabled ? 3 : 2;
    dynamicState.pDynamicStates = dynamicStates;

    // Stored in the member before the pipeline is created, so if the pipeline then fails the
    // destructor still releases the render pass.
    renderPass = createRenderPass(device, targetFormats, targetCount, depthFormat,
                                  VkSampleCountFlagBits(desc.multisampling.sampleCount));
    if (renderPass == VK_NULL_HANDLE) return;

    VkGraphicsPipelineCreateInfo createInfo{};

    createInfo.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
    createInfo.stageCount = uint32_t(stages.size());
    createInfo.pStages = stages.data();
    createInfo.pVertexInputState = &vertexInput;
    createInfo.pInputAssemblyState = &inputAssembly;
    createInfo.pViewportState = &viewportState;
    createInfo.pRasterizationState = &rasterization;
    createInfo.pMultisampleState = &multisample;
    createInfo.pDepthStencilState = &depthStencil;
    createInfo.pColorBlendState = &colorBlend;
    createInfo.pDynamicState = &dynamicState;
    createInfo.layout = layout->vk;
    createInfo.renderPass = renderPass;
    createInfo.subpass = 0;
    const VkResult result = vkCreateGraphicsPipelines(device->vk, VK_NULL_HANDLE, 1, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateGraphicsPipelines", result);
        vk = VK_NULL_HANDLE;
    }
}

// Runs before the base destructor, so the render pass goes before the pipeline. That order is
// allowed, as Vulkan does not access a render pass through a pipeline once the pipeline has been
// created.
VulkanGraphicsPipeline::~VulkanGraphicsPipeline() {
    if (renderPass != VK_NULL_HANDLE) vkDestroyRenderPass(device->vk, renderPass, nullptr);
}

std::unique_ptr<RenderPipeline> VulkanDevice::createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) {
    return std::make_unique<VulkanGraphicsPipeline>(this, desc);
}

// ----------------------------------------------------------- framebuffers

VulkanFramebuffer::VulkanFramebuffer(VulkanDevice* device, const RenderFramebufferDesc& desc)
    : device(device), depthAttachmentReadOnly(desc.depthAttachmentReadOnly) {
    thread_local std::vector<PassAttachment> colors;
    thread_local std::vector<VkImageView> imageViews;
    // Both lists have to start empty and grow in step: entry i of `colors` describes the view at
    // entry i of `imageViews`.
    colors.clear();
    imageViews.clear();
    for (uint32_t i = 0; i < desc.colorAttachmentsCount; i++) {
        const VulkanTexture* texture = backend<VulkanTexture>(desc.colorAttachments[i]);
        VkImageView view = texture != nullptr ? texture->imageView : VK_NULL_HANDLE;
        VkFormat format = texture != nullptr ? texture->imageFormat : VK_FORMAT_UNDEFINED;
        // An explicit view replaces the texture, the handle and the format together. The view's
        // format may differ from the texture's, and the render pass must name the format of the
        // view. Entry i of `colorAttachments` is read even when a view is given, so that array
        // must be there in both cases.
        if (desc.colorAttachmentViews != nullptr && desc.colorAttachmentViews[i] != nullptr) {
            const auto* textureView = backend<VulkanTextureView>(desc.colorAttachmentViews[i]);
            texture = textureView->texture;
            view = textureView->vk;
            format = toVk(textureView->desc.format);
        }
        // Stops before any render pass or framebuffer is made. Attachments accepted in earlier
        // rounds stay recorded in the object.
        if (texture == nullptr || view == VK_NULL_HANDLE) {
            fprintf(stderr, "Framebuffer colour attachment %u has no image view.\n", i);
            return;
        }
        colorAttachments.push_back(texture);
        // The first colour attachment decides the framebuffer's size. Vulkan requires the other
        // attachments to be at least that large.
        if (i == 0) {
            width = texture->desc.width;
            height = texture->desc.height;
        }
        colors.push_back({format, VkSampleCountFlagBits(texture->desc.multisampling.sampleCount)});
        imageViews.push_back(view);
    }

    // Keeps its undefined format when no depth attachment is given, which makes renderPassFor
    // leave depth out.
    PassAttachment depth;
    const VulkanTexture* depthTexture = nullptr;
    VkImageView depthView = VK_NULL_HANDLE;
    RenderTextureViewDesc depthViewDesc;
    // A depth view takes precedence over a depth texture when both are given.
    if (desc.depthAttachmentView != nullptr) {
        const auto* view = backend<VulkanTextureView>(desc.depthAttachmentView);
        depthTexture = view->texture;
        depthView = view->vk;
        depthViewDesc = view->desc;
    } else if (desc.depthAttachment != nullptr) {
        depthTexture = backend<VulkanTexture>(desc.depthAttachment);
        depthView = depthTexture->imageView;
        depthViewDesc = RenderTextureViewDesc::Texture2D(depthTexture->desc.format);
    }
    if (depthTexture != nullptr) {
        // For this combined format the framebuffer makes and owns a view of its own, even if the
        // caller supplied one. The new view keeps the caller's view description and differs in
        // covering both aspects. If making it fails, the null check below catches that.
        if (depthViewDesc.format == RenderFormat::D32_FLOAT_S8_UINT && depthTexture->vk != VK_NULL_HANDLE) {
            // Depth and stencil attachments need a view of both aspects.
            depthAttachmentView = std::make_unique<VulkanTextureView>(
                depthTexture, depthViewDesc, VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT);
            depthView = depthAttachmentView->vk;
        }
        if (depthView == VK_NULL_HANDLE) {
            fprintf(stderr, "Framebuffer depth attachment has no image view.\n");
            return;
        }
        depthAttachment = depthTexture;
        // Depth sets the size only when there is no colour attachment, as in a shadow map pass.
        if (colorAttachments.empty()) {
            width = depthTexture->desc.width;
            height = depthTexture->desc.height;
        }
        depth = {toVk(depthViewDesc.format), VkSampleCountFlagBits(depthTexture->desc.multisampling.sampleCount)};
        // Pushed after the colour views, to match the index renderPassFor gives the depth
        // attachment.
        imageViews.push_back(depthView);
    }

    // Only the framebuffer's pass knows about read-only depth. Its layouts may differ from those
    // in a pipeline's pass without breaking compatibility, as long as formats and sample counts
    // agree.
    renderPass = renderPassFor(device, colors, depth, depthAttachmentReadOnly);
    if (renderPass == VK_NULL_HANDLE) return;
    VkFramebufferCreateInfo createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
    createInfo.renderPass = renderPass;
    createInfo.attachmentCount = uint32_t(imageViews.size());
    createInfo.pAttachments = imageViews.data();
    createInfo.width = width;
    createInfo.height = height;
    createInfo.layers = 1;
    const VkResult result = vkCreateFramebuffer(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateFramebuffer", result);
        vk = VK_NULL_HANDLE;
    }
}

// The body runs before the members are destroyed, so the framebuffer is gone before the depth view
// it may own in `depthAttachmentView`.
VulkanFramebuffer::~VulkanFramebuffer() {
    if (vk != VK_NULL_HANDLE) vkDestroyFramebuffer(device->vk, vk, nullptr);
    if (renderPass != VK_NULL_HANDLE) vkDestroyRenderPass(device->vk, renderPass, nullptr);
}

// Compares texture objects by address. A texture attached through a view is found too, because the
// constructor records the view's texture. The early null test matters: without it, null would
// match the unset depth attachment of a colour-only framebuffer.
bool VulkanFramebuffer::contains(const VulkanTexture* texture) const {
    if (texture == nullptr) return false;
    if (depthAttachment == texture) return true;
    for (const VulkanTexture* attachment : colorAttachments)
        if (attachment == texture) return true;
    return false;
}

std::unique_ptr<RenderFramebuffer> VulkanDevice::createFramebuffer(const RenderFramebufferDesc& desc) {
    return std::make_unique<VulkanFramebuffer>(this, desc);
}

}  // namespace kiln
