/*
 * Sizes and records acceleration structure builds, creates raytracing pipelines, fills shader
 * binding tables and traces rays. For geometry, the device methods first turn meshes or instances
 * into Vulkan records and sizes; the caller then provides buffers and a structure, and the command
 * list records the build from the same build info. For shaders, the pipeline constructor numbers
 * its shader groups and maps names to those numbers, getProgram looks them up, and
 * setShaderBindingTableInfo copies the matching handles into table bytes. traceRays turns the
 * resulting offsets into device addresses.
 */
#include "internal.h"

#include <cstring>

namespace kiln {

// Gives the device address of a buffer reference, its offset included. A missing buffer, a buffer
// without a handle, or a device without buffer addresses gives 0, and the offset is then dropped
// so that the result is a plain null address.
static VkDeviceAddress addressOf(const VulkanDevice* device, RenderBufferReference reference) {
    const auto* buffer = backend<VulkanBuffer>(reference.ref);
    if (buffer == nullptr || buffer->vk == VK_NULL_HANDLE || !device->capabilities.bufferDeviceAddress) return 0;
    return buffer->getDeviceAddress() + reference.offset;
}

// Rounds up to the next multiple of 256: 0 stays 0, 1 becomes 256, 256 stays 256 and 257 becomes
// 512. Vulkan wants acceleration structures to start at multiples of 256 in their buffer, so
// structures with rounded sizes can be packed one after another.
static uint64_t roundUp256(uint64_t value) { return (value + 255) / 256 * 256; }

// Shared by the size queries and the recorded builds. Both must use the same flags, since the
// sizes Vulkan reports hold only for a build with matching flags.
static VkBuildAccelerationStructureFlagsKHR buildFlags(bool preferFastBuild, bool preferFastTrace) {
    VkBuildAccelerationStructureFlagsKHR flags = 0;
    if (preferFastBuild) flags |= VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_BUILD_BIT_KHR;
    if (preferFastTrace) flags |= VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR;
    return flags;
}

// Creates the structure inside a range of a buffer that the caller supplies. This object owns only
// the handle, so the buffer has to outlive its use, and the range should be at least as large as
// the accelerationStructureSize from the build info.
VulkanAccelerationStructure::VulkanAccelerationStructure(VulkanDevice* device,
                                                         const RenderAccelerationStructureDesc& desc)
    : device(device), type(desc.type) {
    const auto* buffer = backend<VulkanBuffer>(desc.buffer.ref);
    // Without raytracing support the extension function must not be called. The handle then stays
    // null, and the build methods take that as a reason to record nothing.
    if (!device->capabilities.raytracing || buffer == nullptr || buffer->vk == VK_NULL_HANDLE) return;
    VkAccelerationStructureCreateInfoKHR createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_CREATE_INFO_KHR;
    createInfo.buffer = buffer->vk;
    createInfo.offset = desc.buffer.offset;
    createInfo.size = desc.size;
    createInfo.type =
        desc.type == RenderAccelerationStructureType::TOP_LEVEL      ? VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR
        : desc.type == RenderAccelerationStructureType::BOTTOM_LEVEL ? VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR
                                                                     : VK_ACCELERATION_STRUCTURE_TYPE_MAX_ENUM_KHR;
    const VkResult result = vkCreateAccelerationStructureKHR(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateAccelerationStructureKHR", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanAccelerationStructure::~VulkanAccelerationStructure() {
    if (vk != VK_NULL_HANDLE) vkDestroyAccelerationStructureKHR(device->vk, vk, nullptr);
}

std::unique_ptr<RenderAccelerationStructure> VulkanDevice::createAccelerationStructure(
    const RenderAccelerationStructureDesc& desc) {
    return std::make_unique<VulkanAccelerationStructure>(this, desc);
}

// The geometry records are kept as raw bytes in buildData and cast back later, so a change in
// their size should stop the build of the program.
static_assert(sizeof(VkAccelerationStructureGeometryKHR) == 96);
// The device reads instance records straight from a buffer and expects them 64 bytes apart.
static_assert(sizeof(VkAccelerationStructureInstanceKHR) == 64);

// Writes one triangle geometry per mesh, counts the triangles, and asks Vulkan how much memory the
// build needs. The geometries hold buffer addresses rather than vertex data, so the mesh buffers
// must stay alive until the recorded build has run.
void VulkanDevice::setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                             const RenderBottomLevelASMesh* meshes, uint32_t meshCount,
                                             bool preferFastBuild, bool preferFastTrace) {
    // The byte array is used as an array of geometry records: three meshes take 3 * 96 = 288
    // bytes. Filling it with zeros also clears fields that are not set below, such as the
    // transform address, and drops whatever an earlier call left here.
    buildInfo.buildData.assign(sizeof(VkAccelerationStructureGeometryKHR) * meshCount, 0);
    buildInfo.primitiveCounts.assign(meshCount, 0);
    auto* geometries = reinterpret_cast<VkAccelerationStructureGeometryKHR*>(buildInfo.buildData.data());
    uint32_t total = 0;
    for (uint32_t i = 0; i < meshCount; i++) {
        const RenderBottomLevelASMesh& mesh = meshes[i];
        VkAccelerationStructureGeometryKHR& geometry = geometries[i];
        geometry.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR;
        geometry.geometryType = VK_GEOMETRY_TYPE_TRIANGLES_KHR;
        auto& triangles = geometry.geometry.triangles;
        triangles.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_TRIANGLES_DATA_KHR;
        triangles.vertexFormat = toVk(mesh.vertexFormat);
        triangles.vertexData.deviceAddress = addressOf(this, mesh.vertexBuffer);
        triangles.vertexStride = mesh.vertexStride;
        // Vulkan wants the highest vertex index, not the count: 24 vertices give 23. The test
        // keeps a count of 0 from wrapping around to the largest 32-bit value.
        triangles.maxVertex = mesh.vertexCount > 0 ? mesh.vertexCount - 1 : 0;
        const bool indexed = mesh.indexBuffer.ref != nullptr;
        if (indexed) {
            triangles.indexType = toVkIndexType(mesh.indexFormat);
            triangles.indexData.deviceAddress = addressOf(this, mesh.indexBuffer);
        } else {
            // Without an index buffer, each three consecutive vertices form a triangle.
            triangles.indexType = VK_INDEX_TYPE_NONE_KHR;
        }
        // Makes the any-hit shader run at most once per triangle and ray; without this flag Vulkan
        // allows repeated calls.
        geometry.flags = VK_GEOMETRY_NO_DUPLICATE_ANY_HIT_INVOCATION_BIT_KHR;
        // Opaque geometry does not invoke any-hit shaders unless the ray or instance overrides it.
        if (mesh.isOpaque) geometry.flags |= VK_GEOMETRY_OPAQUE_BIT_KHR;
        // Three indices, or three vertices without an index buffer, make one triangle. A mesh with
        // 24 vertices and 36 indices counts 12 triangles; the same mesh without indices counts 8.
        // A remainder of one or two is dropped.
        buildInfo.primitiveCounts[i] = (indexed ? mesh.indexCount : mesh.vertexCount) / 3;
        total += buildInfo.primitiveCounts[i];
    }
    buildInfo.meshCount = meshCount;
    buildInfo.primitiveCount = total;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    // Zero sizes are what the caller sees when the device cannot do raytracing. The geometry
    // records and counts above are filled in either way.
    buildInfo.scratchSize = 0;
    buildInfo.accelerationStructureSize = 0;
    if (!capabilities.raytracing || vk == VK_NULL_HANDLE) return;
    VkAccelerationStructureBuildGeometryInfoKHR geometryInfo{};
    geometryInfo.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR;
    geometryInfo.type = VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    geometryInfo.flags = buildFlags(preferFastBuild, preferFastTrace);
    geometryInfo.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    geometryInfo.geometryCount = meshCount;
    geometryInfo.pGeometries = geometries;
    VkAccelerationStructureBuildSizesInfoKHR sizes{};
    sizes.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR;
    // Reads one primitive count per geometry, so primitiveCounts must have meshCount entries in
    // the same order as the geometries.
    vkGetAccelerationStructureBuildSizesKHR(vk, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR, &geometryInfo,
                                            buildInfo.primitiveCounts.data(), &sizes);
    buildInfo.scratchSize = roundUp256(sizes.buildScratchSize);
    buildInfo.accelerationStructureSize = roundUp256(sizes.accelerationStructureSize);
}

// Converts the instances to the layout the device reads and asks for the build sizes. The bytes in
// instancesBufferData still have to be copied to a buffer, which buildTopLevelAS takes as
// instancesBuffer.
void VulkanDevice::setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo,
                                          const RenderTopLevelASInstance* instances, uint32_t instanceCount,
                                          bool preferFastBuild, bool preferFastTrace) {
    buildInfo.instancesBufferData.assign(sizeof(VkAccelerationStructureInstanceKHR) * instanceCount, 0);
    auto* records = reinterpret_cast<VkAccelerationStructureInstanceKHR*>(buildInfo.instancesBufferData.data());
    for (uint32_t i = 0; i < instanceCount; i++) {
        const RenderTopLevelASInstance& instance = instances[i];
        VkAccelerationStructureInstanceKHR& record = records[i];
        // Copies 48 bytes: three rows of four floats, with the translation in the last column of
        // each row.
        memcpy(record.transform.matrix, instance.transform, sizeof(record.transform.matrix));
        // Vulkan packs this index into 24 bits next to an 8-bit mask, so higher bits are cut off:
        // 0x1000005 is stored as 5.
        record.instanceCustomIndex = instance.instanceID & 0xFFFFFF;
        record.mask = instance.instanceMask & 0xFF;
        // This is a 24-bit field as well, sharing its 32 bits with the flags.
        record.instanceShaderBindingTableRecordOffset = instance.instanceContributionToHitGroupIndex & 0xFFFFFF;
        record.flags = instance.cullDisable ? VK_GEOMETRY_INSTANCE_TRIANGLE_FACING_CULL_DISABLE_BIT_KHR : 0;
        record.accelerationStructureReference = addressOf(this, instance.bottomLevelAS);
    }
    buildInfo.instanceCount = instanceCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    buildInfo.scratchSize = 0;
    buildInfo.accelerationStructureSize = 0;
    if (!capabilities.raytracing || vk == VK_NULL_HANDLE) return;
    // All instances together form a single geometry. Its data address stays zero here because the
    // size query does not look at it; buildTopLevelAS fills it in once the instance buffer exists.
    VkAccelerationStructureGeometryKHR geometry{};
    geometry.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR;
    geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
    geometry.geometry.instances.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR;
    VkAccelerationStructureBuildGeometryInfoKHR geometryInfo{};
    geometryInfo.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR;
    geometryInfo.type = VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    geometryInfo.flags = buildFlags(preferFastBuild, preferFastTrace);
    geometryInfo.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    geometryInfo.geometryCount = 1;
    geometryInfo.pGeometries = &geometry;
    VkAccelerationStructureBuildSizesInfoKHR sizes{};
    sizes.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR;
    // For instances, the primitive count is the number of instances, and with one geometry a
    // pointer to that single number is enough.
    vkGetAccelerationStructureBuildSizesKHR(vk, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR, &geometryInfo,
                                            &instanceCount, &sizes);
    buildInfo.scratchSize = roundUp256(sizes.buildScratchSize);
    buildInfo.accelerationStructureSize = roundUp256(sizes.accelerationStructureSize);
}

// Builds the bytes of a shader binding table for a pipeline, along with the offsets that traceRays
// needs. When the pipeline is not a usable raytracing one or the handles cannot be read, tableInfo
// keeps its earlier contents.
void VulkanDevice::setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                             const RenderShaderBindingGroups& groups, const RenderPipeline* pipeline,
                                             RenderDescriptorSet**, uint32_t) {
    const auto* raytracingPipeline = backend<VulkanPipeline>(pipeline);
    if (raytracingPipeline == nullptr || raytracingPipeline->type != VulkanPipeline::Type::Raytracing ||
        raytracingPipeline->vk == VK_NULL_HANDLE)
        return;
    // The type check above is what makes this cast valid.
    const auto* rt = static_cast<const VulkanRaytracingPipeline*>(raytracingPipeline);
    const uint32_t handleSize = rtPipelineProperties.shaderGroupHandleSize;
    thread_local std::vector<uint8_t> handles;
    // Vulkan writes the handles back to back in group order, so the handle of group 3 starts at
    // byte 96 when handles are 32 bytes long.
    handles.resize(size_t(rt->groupCount) * handleSize);
    const VkResult result =
        vkGetRayTracingShaderGroupHandlesKHR(vk, rt->vk, 0, rt->groupCount, handles.size(), handles.data());
    if (result != VK_SUCCESS) {
        reportFailure("vkGetRayTracingShaderGroupHandlesKHR", result);
        return;
    }
    // Handles lie close together in the pipeline's output, but the table has to follow the
    // device's alignment rules, so entries may sit further apart there than handleSize.
    const ShaderBindingTableLayout layout = computeShaderBindingTableLayout(
        groups.rayGen.pipelineProgramsCount, groups.miss.pipelineProgramsCount, groups.hitGroup.pipelineProgramsCount,
        groups.callable.pipelineProgramsCount, handleSize, rtPipelineProperties.shaderGroupHandleAlignment,
        rtPipelineProperties.shaderGroupBaseAlignment);
    tableInfo.groups = layout.groups;
    // Starts from zeros so that padding between entries and skipped entries have a defined
    // content.
    tableInfo.tableBufferData.assign(layout.tableSize, 0);
    auto copyGroup = [&](const RenderShaderBindingGroup& group, const RenderShaderBindingGroupInfo& info) {
        for (uint32_t i = 0; i < group.pipelineProgramsCount; i++) {
            // A program index is the position of a shader group in the pipeline, the same number
            // that getProgram returns.
            const uint32_t program = group.pipelinePrograms[i].programIndex;
            // Also catches the UINT32_MAX that getProgram gives for an unknown name. The entry
            // keeps its place in the table but stays zero, so the entries after it do not shift.
            if (program >= rt->groupCount) continue;
            // With an offset of 128 and a stride of 64, entry 2 is written at 128 + 2 * 64 = 256.
            // Only handleSize bytes are copied, however large the stride is.
            memcpy(tableInfo.tableBufferData.data() + info.offset + uint64_t(i) * info.stride,
                   handles.data() + size_t(program) * handleSize, handleSize);
        }
    };
    copyGroup(groups.rayGen, layout.groups.rayGen);
    copyGroup(groups.miss, layout.groups.miss);
    copyGroup(groups.hitGroup, layout.groups.hitGroup);
    copyGroup(groups.callable, layout.groups.callable);
}

// Collects shader stages from the libraries, then forms shader groups and creates the pipeline
// from both. Libraries come first because hit groups refer to their stages by name. On an early
// return or a failed creation there is no pipeline handle, which setShaderBindingTableInfo checks.
VulkanRaytracingPipeline::VulkanRaytracingPipeline(VulkanDevice* device, const RenderRaytracingPipelineDesc& desc,
                                                   const RenderPipeline*)
    : VulkanPipeline(device, Type::Raytracing) {
    if (!deviceWorkMayBegin()) return;
    const auto* layout = backend<VulkanPipelineLayout>(desc.pipelineLayout);
    if (!device->capabilities.raytracing || layout == nullptr || layout->vk == VK_NULL_HANDLE) return;
    descriptorSetCount = uint32_t(layout->descriptorSetLayouts.size());
    std::vector<VkPipelineShaderStageCreateInfo> stages;
    std::vector<VkRayTracingShaderGroupCreateInfoKHR> groups;
    // Maps an exported name to its position in stages; needed only while the groups are being
    // formed.
    std::map<std::string, uint32_t> stageOfName;
    // Holds the constants of one stage. info points into the two vectors beside it, so all three
    // must live until the pipeline has been created.
    struct Spec {
        std::vector<VkSpecializationMapEntry> entries;
        std::vector<uint32_t> data;
        VkSpecializationInfo info{};
    };
    // Each Spec is allocated separately because the stages keep pointers to its info; growing this
    // vector moves the owning pointers but not the objects themselves.
    std::vector<std::unique_ptr<Spec>> specs;
    for (uint32_t l = 0; l < desc.librariesCount; l++) {
        const RenderRaytracingPipelineLibrary& library = desc.libraries[l];
        const auto* shader = backend<VulkanShader>(library.shader);
        // One unusable shader gives up the whole pipeline rather than creating it with stages
        // missing.
        if (shader == nullptr || shader->vk == VK_NULL_HANDLE) return;
        for (uint32_t s = 0; s < library.symbolsCount; s++) {
            const RenderRaytracingPipelineLibrarySymbol& symbol = library.symbols[s];
            static constexpr VkShaderStageFlagBits kStages[] = {
                VK_SHADER_STAGE_RAYGEN_BIT_KHR,       VK_SHADER_STAGE_MISS_BIT_KHR,
                VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR,  VK_SHADER_STAGE_ANY_HIT_BIT_KHR,
                VK_SHADER_STAGE_INTERSECTION_BIT_KHR, VK_SHADER_STAGE_CALLABLE_BIT_KHR,
            };
            const uint32_t type = uint32_t(symbol.type);
            // Type 1 selects the first entry of kStages, ray generation, and type 6 the last,
            // callable. Other values, 0 included, have no stage and the symbol is skipped.
            if (type < 1 || type > 6) continue;
            VkPipelineShaderStageCreateInfo stage{};
            stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
            stage.stage = kStages[type - 1];
            stage.module = shader->vk;
            // Vulkan looks up the entry point by the name inside the module; the exported name
            // matters only for the maps below. The string is not copied, so it must stay valid
            // until the pipeline is created.
            stage.pName = symbol.importName;
            if (symbol.specConstants != nullptr && symbol.specConstantsCount > 0) {
                auto spec = std::make_unique<Spec>();
                for (uint32_t c = 0; c < symbol.specConstantsCount; c++) {
                    // Each constant takes four bytes, in the order given: the third one, c = 2,
                    // lies at offset 8 with size 4.
                    spec->entries.push_back({symbol.specConstants[c].index, 4 * c, 4});
                    spec->data.push_back(symbol.specConstants[c].value);
                }
                // Set after the loop, because pushing more constants could reallocate the vectors
                // and leave these pointers dangling.
                spec->info = {uint32_t(spec->entries.size()), spec->entries.data(), spec->data.size() * 4,
                              spec->data.data()};
                stage.pSpecializationInfo = &spec->info;
                specs.push_back(std::move(spec));
            }
            const std::string name = symbol.exportName != nullptr ? symbol.exportName : symbol.importName;
            // A name used twice refers to the later stage from here on, while the earlier one
            // remains in the list.
            stageOfName[name] = uint32_t(stages.size());
            stages.push_back(stage);
            const auto symbolType = symbol.type;
            // These three kinds work alone, so each gets a group of its own at once. Closest-hit,
            // any-hit and intersection stages wait until a hit group names them.
            if (symbolType == RenderRaytracingPipelineLibrarySymbolType::RAYGEN ||
                symbolType == RenderRaytracingPipelineLibrarySymbolType::MISS ||
                symbolType == RenderRaytracingPipelineLibrarySymbolType::CALLABLE) {
                VkRayTracingShaderGroupCreateInfoKHR group{};
                group.sType = VK_STRUCTURE_TYPE_RAY_TRACING_SHADER_GROUP_CREATE_INFO_KHR;
                group.type = VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR;
                group.generalShader = uint32_t(stages.size() - 1);
                group.closestHitShader = VK_SHADER_UNUSED_KHR;
                group.anyHitShader = VK_SHADER_UNUSED_KHR;
                group.intersectionShader = VK_SHADER_UNUSED_KHR;
                // Taken before the push, so the size is the index the new group is about to get.
                nameProgramMap[name] = {uint32_t(groups.size())};
                groups.push_back(group);
            }
        }
    }
    // Turns a stage name into its index for a hit group. A null name and a name that no library
    // exported both give the unused marker.
    auto stageIndex = [&](const char* name) {
        if (name == nullptr) return VK_SHADER_UNUSED_KHR;
        const auto it = stageOfName.find(name);
        return it != stageOfName.end() ? it->second : VK_SHADER_UNUSED_KHR;
    };
    // Hit groups are numbered after the general groups. With a ray generation, a miss and a
    // closest-hit symbol, the stages are 0, 1 and 2, the first two make groups 0 and 1, and a hit
    // group naming the third becomes group 2 with closest-hit stage 2.
    for (uint32_t h = 0; h < desc.hitGroupsCount; h++) {
        const RenderRaytracingPipelineHitGroup& hitGroup = desc.hitGroups[h];
        VkRayTracingShaderGroupCreateInfoKHR group{};
        group.sType = VK_STRUCTURE_TYPE_RAY_TRACING_SHADER_GROUP_CREATE_INFO_KHR;
        group.type = VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR;
        group.generalShader = VK_SHADER_UNUSED_KHR;
        group.closestHitShader = stageIndex(hitGroup.closestHitName);
        group.anyHitShader = stageIndex(hitGroup.anyHitName);
        group.intersectionShader = stageIndex(hitGroup.intersectionName);
        // A hit group without a name still takes up an index, but getProgram cannot find it.
        if (hitGroup.hitGroupName != nullptr) nameProgramMap[hitGroup.hitGroupName] = {uint32_t(groups.size())};
        groups.push_back(group);
    }
    VkRayTracingPipelineCreateInfoKHR createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_RAY_TRACING_PIPELINE_CREATE_INFO_KHR;
    createInfo.stageCount = uint32_t(stages.size());
    createInfo.pStages = stages.data();
    createInfo.groupCount = uint32_t(groups.size());
    createInfo.pGroups = groups.data();
    createInfo.maxPipelineRayRecursionDepth = desc.maxRecursionDepth;
    createInfo.layout = layout->vk;
    const VkResult result =
        vkCreateRayTracingPipelinesKHR(device->vk, VK_NULL_HANDLE, VK_NULL_HANDLE, 1, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateRayTracingPipelinesKHR", result);
        vk = VK_NULL_HANDLE;
        return;
    }
    // Set only after success; setShaderBindingTableInfo uses it to size the handle buffer and to
    // bound program indices.
    groupCount = uint32_t(groups.size());
}

// Finds a group index by export or hit group name. An unknown name gives UINT32_MAX, which no real
// group uses, instead of an error.
RenderPipelineProgram VulkanRaytracingPipeline::getProgram(const std::string& name) const {
    const auto it = nameProgramMap.find(name);
    return it != nameProgramMap.end() ? it->second : RenderPipelineProgram{UINT32_MAX};
}

std::unique_ptr<RenderPipeline> VulkanDevice::createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                       const RenderPipeline* previousPipeline) {
    return std::make_unique<VulkanRaytracingPipeline>(this, desc, previousPipeline);
}

// ----------------------------------------------------------- recording

void VulkanCommandList::buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                           RenderBufferReference scratchBuffer,
                                           const RenderBottomLevelASBuildInfo& buildInfo) {
    const auto* structure = backend<VulkanAccelerationStructure>(dstAccelerationStructure);
    // A structure with a handle also means that raytracing is supported, since its constructor
    // creates one only then. A build with no meshes records nothing.
    if (vk == VK_NULL_HANDLE || structure == nullptr || structure->vk == VK_NULL_HANDLE || buildInfo.meshCount == 0)
        return;
    // Vulkan does not allow acceleration structure builds inside a render pass.
    endActiveRenderPass();
    const VulkanDevice* device = commandQueue->device;
    VkAccelerationStructureBuildGeometryInfoKHR geometryInfo{};
    geometryInfo.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR;
    geometryInfo.type = VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    geometryInfo.flags = buildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    geometryInfo.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    geometryInfo.dstAccelerationStructure = structure->vk;
    geometryInfo.geometryCount = buildInfo.meshCount;
    // Reads back the records that setBottomLevelASBuildInfo wrote, so buildInfo must come from
    // there, with meshCount unchanged.
    geometryInfo.pGeometries = reinterpret_cast<const VkAccelerationStructureGeometryKHR*>(buildInfo.buildData.data());
    geometryInfo.scratchData.deviceAddress = addressOf(device, scratchBuffer);
    // One range per geometry: a single range with the total count is right
    // only for a single mesh.
    thread_local std::vector<VkAccelerationStructureBuildRangeInfoKHR> ranges;
    // The offsets in the ranges stay zero because the addresses in the geometries already include
    // the buffer offsets.
    ranges.assign(buildInfo.meshCount, {});
    // Two meshes of 12 and 8 triangles get ranges of 12 and 8. The total is used only for a mesh
    // that has no count of its own.
    for (uint32_t i = 0; i < buildInfo.meshCount; i++)
        ranges[i].primitiveCount =
            i < buildInfo.primitiveCounts.size() ? buildInfo.primitiveCounts[i] : buildInfo.primitiveCount;
    // The command takes an array with one range pointer per structure to build. There is one
    // structure, so the address of a single pointer serves as that array.
    const VkAccelerationStructureBuildRangeInfoKHR* rangePointer = ranges.data();
    vkCmdBuildAccelerationStructuresKHR(vk, 1, &geometryInfo, &rangePointer);
}

// Records the build over the instance records in instancesBuffer, which must hold the bytes from
// setTopLevelASBuildInfo by the time the commands run. The bottom level structures they refer to
// have to be built before that too.
void VulkanCommandList::buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                        RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                                        const RenderTopLevelASBuildInfo& buildInfo) {
    const auto* structure = backend<VulkanAccelerationStructure>(dstAccelerationStructure);
    if (vk == VK_NULL_HANDLE || structure == nullptr || structure->vk == VK_NULL_HANDLE) return;
    endActiveRenderPass();
    const VulkanDevice* device = commandQueue->device;
    VkAccelerationStructureGeometryKHR geometry{};
    geometry.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR;
    geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
    geometry.geometry.instances.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR;
    geometry.geometry.instances.data.deviceAddress = addressOf(device, instancesBuffer);
    VkAccelerationStructureBuildGeometryInfoKHR geometryInfo{};
    geometryInfo.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR;
    geometryInfo.type = VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    geometryInfo.flags = buildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    geometryInfo.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    geometryInfo.dstAccelerationStructure = structure->vk;
    geometryInfo.geometryCount = 1;
    geometryInfo.pGeometries = &geometry;
    geometryInfo.scratchData.deviceAddress = addressOf(device, scratchBuffer);
    VkAccelerationStructureBuildRangeInfoKHR range{};
    // Unlike the bottom level build, a count of 0 is let through and gives an empty structure that
    // rays pass without a hit.
    range.primitiveCount = buildInfo.instanceCount;
    const VkAccelerationStructureBuildRangeInfoKHR* rangePointer = &range;
    vkCmdBuildAccelerationStructuresKHR(vk, 1, &geometryInfo, &rangePointer);
}

// Traces width * height * depth rays with the raytracing pipeline that is bound at this point. The
// groups must be the ones computed for the table stored at shaderBindingTable, as the offsets are
// taken relative to that reference.
void VulkanCommandList::traceRays(uint32_t width, uint32_t height, uint32_t depth,
                                  RenderBufferReference shaderBindingTable,
                                  const RenderShaderBindingGroupsInfo& groups) {
    if (vk == VK_NULL_HANDLE || !commandQueue->device->capabilities.raytracing) return;
    // Tracing is not allowed inside a render pass either.
    endActiveRenderPass();
    const VkDeviceAddress base = addressOf(commandQueue->device, shaderBindingTable);
    auto region = [&](const RenderShaderBindingGroupInfo& info) {
        VkStridedDeviceAddressRegionKHR result{};
        // With a table at 0x10000, an offset of 128, a start index of 2 and a stride of 64, the
        // region starts at 0x10100. An empty group keeps address 0, which tells Vulkan that there
        // are no shaders of that kind. The cast makes the product 64 bits wide so that it cannot
        // overflow.
        if (info.size != 0) result.deviceAddress = base + info.offset + uint64_t(info.startIndex) * info.stride;
        result.stride = info.stride;
        result.size = info.size;
        return result;
    };
    const VkStridedDeviceAddressRegionKHR rayGen = region(groups.rayGen);
    const VkStridedDeviceAddressRegionKHR miss = region(groups.miss);
    const VkStridedDeviceAddressRegionKHR hit = region(groups.hitGroup);
    const VkStridedDeviceAddressRegionKHR callable = region(groups.callable);
    vkCmdTraceRaysKHR(vk, &rayGen, &miss, &hit, &callable, width, height, depth);
}

}  // namespace kiln
