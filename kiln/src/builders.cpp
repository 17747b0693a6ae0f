/*
 * Collects descriptor ranges, push constants and set descriptions into flat arrays that a
 * RenderDevice reads when it creates a descriptor set or pipeline layout, and routes resource
 * writes by binding number to flat descriptor indices. Both builders follow one order: begin(),
 * the add calls, end(), then create(). The descriptions hold raw pointers into storage the builder
 * owns, so they are filled in by end(), once that storage has stopped growing.
 * RenderDescriptorSetBase uses its builder afterwards as the lookup table for every set call.
 */
#include "kiln/kiln.h"

#include <cassert>
#include <cstdio>

namespace kiln {

// Resets everything, so one builder can be reused. The clears release the arrays a previous
// description pointed to, so a description taken from an earlier round must not be used after
// this.
void RenderDescriptorSetBuilder::begin() {
    samplerPointerVectorList.clear();
    descriptorRanges.clear();
    indexOfBinding.clear();
    countOfBinding.clear();
    descriptorSetDesc = {};
    descriptorCount = 0;
    open = true;
}

// Appends a range and returns the flat index of its first descriptor. Indices run on across
// ranges: a first range of 4 returns 0, a second of 2 returns 4, and descriptorCount ends at 6.
uint32_t RenderDescriptorSetBuilder::addRange(const RenderDescriptorRange& range) {
    assert(open && "begin() the builder before adding ranges");
    RenderDescriptorRange stored = range;
    if (range.immutableSampler != nullptr && range.count > 0) {
        // The caller's array need not outlive the builder.
        samplerPointerVectorList.emplace_back(range.immutableSampler, range.immutableSampler + range.count);
        // Points at the inner array, whose heap storage stays put while further sampler arrays are
        // appended.
        stored.immutableSampler = samplerPointerVectorList.back().data();
    }
    descriptorRanges.push_back(stored);
    const uint32_t first = descriptorCount;
    // emplace leaves an existing entry alone, so a binding added twice keeps its first index and
    // count, while the later range is still stored and still uses up indices.
    indexOfBinding.emplace(range.binding, first);
    countOfBinding.emplace(range.binding, range.count);
    descriptorCount += range.count;
    return first;
}

// The immutableSampler field keeps the struct's default here; addImmutableSampler fills it in
// afterwards.
static RenderDescriptorRange makeRange(RenderDescriptorRangeType type, uint32_t binding, uint32_t count) {
    RenderDescriptorRange range;
    range.type = type;
    range.count = count;
    range.binding = binding;
    return range;
}

uint32_t RenderDescriptorSetBuilder::addConstantBuffer(uint32_t binding, uint32_t count) {
    return addRange(makeRange(RenderDescriptorRangeType::CONSTANT_BUFFER, binding, count));
}
uint32_t RenderDescriptorSetBuilder::addFormattedBuffer(uint32_t binding, uint32_t count) {
    return addRange(makeRange(RenderDescriptorRangeType::FORMATTED_BUFFER, binding, count));
}
uint32_t RenderDescriptorSetBuilder::addReadWriteFormattedBuffer(uint32_t binding, uint32_t count) {
    return addRange(makeRange(RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER, binding, count));
}
uint32_t RenderDescriptorSetBuilder::addTexture(uint32_t binding, uint32_t count) {
    return addRange(makeRange(RenderDescriptorRangeType::TEXTURE, binding, count));
}
uint32_t RenderDescriptorSetBuilder::addReadWriteTexture(uint32_t binding, uint32_t count) {
    return addRange(makeRange(RenderDescriptorRangeType::READ_WRITE_TEXTURE, binding, count));
}
uint32_t RenderDescriptorSetBuilder::addSampler(uint32_t binding, uint32_t count) {
    return addRange(makeRange(RenderDescriptorRangeType::SAMPLER, binding, count));
}
// Passes the address of its own parameter, which is gone after the return. This works because
// addRange copies the pointer array before it returns.
uint32_t RenderDescriptorSetBuilder::addImmutableSampler(uint32_t binding, const RenderSampler* sampler) {
    return addImmutableSampler(binding, &sampler, 1);
}
// Shares the SAMPLER type with addSampler; only the non-null immutableSampler pointer tells the
// two apart. The samplers array must hold at least count entries, as addRange reads that many.
uint32_t RenderDescriptorSetBuilder::addImmutableSampler(uint32_t binding, const RenderSampler* const* samplers,
                                                         uint32_t count) {
    RenderDescriptorRange range = makeRange(RenderDescriptorRangeType::SAMPLER, binding, count);
    range.immutableSampler = samplers;
    return addRange(range);
}
uint32_t RenderDescriptorSetBuilder::addStructuredBuffer(uint32_t binding, uint32_t count) {
    return addRange(makeRange(RenderDescriptorRangeType::STRUCTURED_BUFFER, binding, count));
}
uint32_t RenderDescriptorSetBuilder::addReadWriteStructuredBuffer(uint32_t binding, uint32_t count) {
    return addRange(makeRange(RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, binding, count));
}
uint32_t RenderDescriptorSetBuilder::addByteAddressBuffer(uint32_t binding, uint32_t count) {
    return addRange(makeRange(RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER, binding, count));
}
uint32_t RenderDescriptorSetBuilder::addReadWriteByteAddressBuffer(uint32_t binding, uint32_t count) {
    return addRange(makeRange(RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER, binding, count));
}
uint32_t RenderDescriptorSetBuilder::addAccelerationStructure(uint32_t binding, uint32_t count) {
    return addRange(makeRange(RenderDescriptorRangeType::ACCELERATION_STRUCTURE, binding, count));
}

// Publishes the collected ranges. The boundless arguments are only passed on to the device:
// getDescriptorIndex still limits lookups to the count given when the range was added.
void RenderDescriptorSetBuilder::end(bool lastRangeIsBoundless, uint32_t boundlessRangeSize) {
    assert(open && "end() without begin()");
    // Taken here and not in addRange, since each push_back may move the array and leave an earlier
    // pointer dangling.
    descriptorSetDesc.descriptorRanges = descriptorRanges.data();
    descriptorSetDesc.descriptorRangesCount = uint32_t(descriptorRanges.size());
    descriptorSetDesc.lastRangeIsBoundless = lastRangeIsBoundless;
    descriptorSetDesc.boundlessRangeSize = boundlessRangeSize;
    open = false;
}

// The description points into this builder, so the builder must stay alive and unchanged for the
// whole call.
std::unique_ptr<RenderDescriptorSet> RenderDescriptorSetBuilder::create(RenderDevice* device) const {
    assert(!open && "end() the builder before creating the set");
    return device->createDescriptorSet(descriptorSetDesc);
}

// Turns a binding and array element into a flat index, or UINT32_MAX if either is out of range.
// With binding 0 holding 4 descriptors and binding 1 holding 2, (1, 1) gives 4 + 1 = 5 and (0, 4)
// is refused.
uint32_t RenderDescriptorSetBuilder::getDescriptorIndex(uint32_t binding, uint32_t arrayElement) const {
    const auto it = indexOfBinding.find(binding);
    if (it == indexOfBinding.end()) return UINT32_MAX;
    // An element past the binding's own count would land on the next
    // binding's descriptors.
    if (arrayElement >= countOfBinding.at(binding)) return UINT32_MAX;
    return it->second + arrayElement;
}

void RenderPipelineLayoutBuilder::begin(bool isLocal, bool allowInputLayout) {
    pushConstantRanges.clear();
    descriptorRangesVectorList.clear();
    samplerPointerVectorList.clear();
    descriptorSetDescs.clear();
    layoutDesc = {};
    layoutDesc.isLocal = isLocal;
    layoutDesc.allowInputLayout = allowInputLayout;
    open = true;
}

void RenderPipelineLayoutBuilder::addPushConstant(uint32_t binding, uint32_t set, uint32_t size, uint32_t stageFlags,
                                                  uint32_t offset) {
    assert(open && "begin() the builder before adding push constants");
    RenderPushConstantRange range;
    range.binding = binding;
    range.set = set;
    range.offset = offset;
    range.size = size;
    range.stageFlags = stageFlags;
    pushConstantRanges.push_back(range);
}

// Copies in two levels, ranges first and then the sampler arrays they refer to, and redirects each
// copied pointer to the builder's own storage. The caller's description is not modified.
void RenderPipelineLayoutBuilder::addDescriptorSet(const RenderDescriptorSetDesc& desc) {
    assert(open && "begin() the builder before adding descriptor sets");
    // Deep copies: the layout outlives the caller's ranges and samplers.
    descriptorRangesVectorList.emplace_back(desc.descriptorRanges, desc.descriptorRanges + desc.descriptorRangesCount);
    for (RenderDescriptorRange& range : descriptorRangesVectorList.back()) {
        // Ranges without immutable samplers have nothing to copy and keep their pointer as it is.
        if (range.immutableSampler == nullptr || range.count == 0) continue;
        samplerPointerVectorList.emplace_back(range.immutableSampler, range.immutableSampler + range.count);
        range.immutableSampler = samplerPointerVectorList.back().data();
    }
    RenderDescriptorSetDesc copy = desc;
    // Without this the copy would still refer to the caller's ranges, and the sampler pointers
    // redirected above would go unused.
    copy.descriptorRanges = descriptorRangesVectorList.back().data();
    descriptorSetDescs.push_back(copy);
}

// The set builder fills in its description in end(), so end it before passing it here.
void RenderPipelineLayoutBuilder::addDescriptorSet(const RenderDescriptorSetBuilder& builder) {
    addDescriptorSet(builder.getDesc());
}

void RenderPipelineLayoutBuilder::end() {
    assert(open && "end() without begin()");
    // Both arrays may move while they grow, so their addresses are taken only once adding is over.
    layoutDesc.pushConstantRanges = pushConstantRanges.data();
    layoutDesc.pushConstantRangesCount = uint32_t(pushConstantRanges.size());
    layoutDesc.descriptorSetDescs = descriptorSetDescs.data();
    layoutDesc.descriptorSetDescsCount = uint32_t(descriptorSetDescs.size());
    open = false;
}

std::unique_ptr<RenderPipelineLayout> RenderPipelineLayoutBuilder::create(RenderDevice* device) const {
    assert(!open && "end() the builder before creating the layout");
    return device->createPipelineLayout(layoutDesc);
}

// Wraps getDescriptorIndex to report which part of the lookup failed. The first lookup tests the
// binding alone, the second the requested element. A binding added with count 0 fails every lookup
// and is therefore reported as missing.
static uint32_t elementIndex(const RenderDescriptorSetBuilder& builder, uint32_t binding, uint32_t arrayElement) {
    if (builder.getDescriptorIndex(binding) == UINT32_MAX) {
        fprintf(stderr, "Descriptor set has no binding %u.\n", binding);
        return UINT32_MAX;
    }
    const uint32_t index = builder.getDescriptorIndex(binding, arrayElement);
    if (index == UINT32_MAX) fprintf(stderr, "Descriptor set binding %u has no element %u.\n", binding, arrayElement);
    return index;
}

// Like the other setters below, does nothing if the lookup fails or no descriptor set has been
// created. A failed lookup is printed to stderr, a missing set is skipped silently.
void RenderDescriptorSetBase::setBuffer(uint32_t binding, const RenderBuffer* buffer, uint64_t bufferSize,
                                        const RenderBufferStructuredView* structuredView,
                                        const RenderBufferFormattedView* formattedView, uint32_t arrayElement) {
    const uint32_t index = elementIndex(builder, binding, arrayElement);
    if (index != UINT32_MAX && descriptorSet != nullptr)
        descriptorSet->setBuffer(index, buffer, bufferSize, structuredView, formattedView);
}

void RenderDescriptorSetBase::setTexture(uint32_t binding, const RenderTexture* texture, RenderTextureLayout layout,
                                         const RenderTextureView* textureView, uint32_t arrayElement) {
    const uint32_t index = elementIndex(builder, binding, arrayElement);
    if (index != UINT32_MAX && descriptorSet != nullptr) descriptorSet->setTexture(index, texture, layout, textureView);
}

void RenderDescriptorSetBase::setSampler(uint32_t binding, const RenderSampler* sampler, uint32_t arrayElement) {
    const uint32_t index = elementIndex(builder, binding, arrayElement);
    if (index != UINT32_MAX && descriptorSet != nullptr) descriptorSet->setSampler(index, sampler);
}

void RenderDescriptorSetBase::setAccelerationStructure(uint32_t binding,
                                                       const RenderAccelerationStructure* accelerationStructure,
                                                       uint32_t arrayElement) {
    const uint32_t index = elementIndex(builder, binding, arrayElement);
    if (index != UINT32_MAX && descriptorSet != nullptr)
        descriptorSet->setAccelerationStructure(index, accelerationStructure);
}

}  // namespace kiln
