/*
 * Moves images between raw native pixels in RAM and GPU textures by compute passes recorded into
 * the worker's open command list. Uploaded images and converted render targets share one run of
 * read buffers, whose newest entry is what the next upload is compared with. An upload appends an
 * entry and decodes it into a change's textures, while a conversion writes its rows into the
 * newest entry and copies them to a readback buffer. Once the GPU has run those copies, the
 * readbacks are taken in the order they were recorded. A reset then starts a new run from the
 * newest image.
 */
#include "orva_native_target.h"

#include <algorithm>
#include <cstring>

#include "orva_framebuffer_changes.h"
#include "orva_render_target.h"
#include "orva_render_worker.h"
#include "orva_shader_library.h"

namespace Orva {

namespace {

// One buffer serves as decode input and as conversion output, so it needs formatted views and
// unordered access together.
constexpr uint32_t kNativeBufferFlags = kiln::RenderBufferFlag::FORMATTED | kiln::RenderBufferFlag::UNORDERED_ACCESS;

// Rounds up to whole groups of 8 threads, so that a partial group at the edge is still run: 320
// gives 40 and 321 gives 41.
uint32_t groupCount(uint32_t threads) { return (threads + 7) / 8; }

}  // namespace

// Set 0 of both decode pipelines. CurrentInput is the previous image, NewInput the one just
// uploaded, and ChangeCount the counter read back after a compare.
void NativeReadBindings::describe(kiln::RenderDescriptorSetBuilder& builder) {
    builder.begin();
    builder.addFormattedBuffer(CurrentInput);
    builder.addFormattedBuffer(NewInput);
    builder.addReadWriteStructuredBuffer(ChangeCount);
    builder.end();
}

// Set 0 of the conversion pipelines; Output is the newest read buffer.
void NativeWriteBindings::describe(kiln::RenderDescriptorSetBuilder& builder) {
    builder.begin();
    builder.addReadWriteFormattedBuffer(Output);
    builder.end();
}

// Set 1 of the conversion pipelines: the render target's resolved texture.
void NativeSourceBindings::describe(kiln::RenderDescriptorSetBuilder& builder) {
    builder.begin();
    builder.addTexture(Source);
    builder.end();
}

// The counter alone, for the pass that clears it before a compare.
void NativeCountBindings::describe(kiln::RenderDescriptorSetBuilder& builder) {
    builder.begin();
    builder.addReadWriteStructuredBuffer(ChangeCount);
    builder.end();
}

// Codes 0 and 1 share the byte view. A code above 3 gives UNKNOWN, which both copy directions take
// as nothing to do.
kiln::RenderFormat NativeTarget::getBufferFormat(uint8_t siz) {
    switch (siz) {
        case 0:
        case 1:
            return kiln::RenderFormat::R8_UINT;
        case 2:
            return kiln::RenderFormat::R16_UINT;
        case 3:
            return kiln::RenderFormat::R32_UINT;
        default:
            return kiln::RenderFormat::UNKNOWN;
    }
}

// The view is kept until the same buffer is used with another pixel size. It belongs to one
// buffer, so createReadBuffer must clear it whenever the buffer is replaced.
void NativeTarget::makeView(kiln::RenderBuffer* buffer, View& view, uint8_t siz) {
    if (view.view != nullptr && view.siz == siz) return;
    view.view = buffer->createBufferFormattedView(getBufferFormat(siz));
    view.siz = siz;
}

// Drops the descriptor set and views before the buffer they refer to. The upload buffer goes too,
// since it was sized for the old one and copyFromRAM makes it again on demand. The new contents
// are undefined until the caller fills or zeroes them.
void NativeTarget::createReadBuffer(RenderWorker* worker, ReadBuffer& readBuffer, uint32_t size) {
    readBuffer.descriptorSet.reset();
    readBuffer.newInputView = {};
    readBuffer.currentInputView = {};
    readBuffer.outputView = {};
    readBuffer.uploadBuffer.reset();
    readBuffer.buffer = worker->device->createBuffer(kiln::RenderBufferDesc::DefaultBuffer(size, kNativeBufferFlags));
    readBuffer.size = size;
}

// Clears the bytes from `begin` up to but not including `end` by a recorded copy; an empty range
// is fine and does nothing. The buffer is left in the copy-write state, so the caller must add a
// barrier before a shader uses it.
void NativeTarget::zeroReadBuffer(RenderWorker* worker, ReadBuffer& readBuffer, uint32_t begin, uint32_t end) {
    if (end <= begin) return;
    const uint32_t length = end - begin;
    // One buffer of zeros serves any range up to its size, because the copy reads it from 0
    // whatever `begin` is.
    if (zeroBuffer == nullptr || zeroBufferSize < length) {
        // Copies already recorded may still read the smaller buffer, so it is kept until
        // resetBufferHistory instead of being freed here.
        if (zeroBuffer != nullptr) retiredZeroBuffers.push_back(std::move(zeroBuffer));
        zeroBuffer = worker->device->createBuffer(kiln::RenderBufferDesc::UploadBuffer(length));
        void* mapped = zeroBuffer->map();
        // Without a mapping (kiln has said so) there are no zeros to copy,
        // and the driver would read them through the mapping it could not
        // make: the next call tries anew.
        if (mapped == nullptr) {
            zeroBuffer.reset();
            zeroBufferSize = 0;
            return;
        }
        std::memset(mapped, 0, length);
        zeroBuffer->unmap();
        zeroBufferSize = length;
    }
    kiln::RenderCommandList* list = worker->commandList.get();
    list->barriers(kiln::RenderBarrierStage::COPY,
                   kiln::RenderBufferBarrier{readBuffer.buffer.get(), kiln::RenderBufferAccess::WRITE});
    list->copyBufferRegion(readBuffer.buffer->at(begin), zeroBuffer->at(0), length);
}

// Appends a larger copy of the newest image as the new newest entry and leaves the old buffer in
// place, as commands recorded earlier may refer to it. At least one entry must be in use, or the
// index of the old one would wrap.
void NativeTarget::growNewestReadBuffer(RenderWorker* worker, uint32_t size) {
    kiln::RenderCommandList* list = worker->commandList.get();
    const uint32_t oldIndex = readBuffersUsed - 1;
    // Resizing can move the entries, so both references are taken after it.
    if (readBuffers.size() <= readBuffersUsed) readBuffers.resize(readBuffersUsed + 1);
    readBuffersUsed++;
    ReadBuffer& grown = readBuffers[readBuffersUsed - 1];
    if (grown.buffer == nullptr || grown.size < size) createReadBuffer(worker, grown, size);
    ReadBuffer& old = readBuffers[oldIndex];
    const kiln::RenderBufferBarrier copyBarriers[] = {
        {old.buffer.get(), kiln::RenderBufferAccess::READ},
        {grown.buffer.get(), kiln::RenderBufferAccess::WRITE},
    };
    list->barriers(kiln::RenderBarrierStage::COPY, copyBarriers, 2, nullptr, 0);
    // The old image is copied whole and the remainder zeroed: growing from 1000 to 1500 bytes
    // copies 1000 and clears 1000 to 1500.
    list->copyBufferRegion(grown.buffer->at(0), old.buffer->at(0), old.size);
    zeroReadBuffer(worker, grown, old.size, grown.size);
}

// Gives the number of changed pixels: the whole area for a full decode, the shader's count for a
// compare, and 0 when there is nothing to decode. `bytes` must hold the native size of the image.
// A compare also submits the command list, waits for it and begins it again, so a caller can't
// rely on pipeline state it set before the call.
uint32_t NativeTarget::copyFromRAM(RenderWorker* worker, FramebufferChange& change, uint32_t width, uint32_t rowCount,
                                   uint32_t, uint8_t siz, uint8_t fmt, const uint8_t* bytes, bool invalidateAll,
                                   const ShaderLibrary* library) {
    // Nothing to decode: no pixel can have changed, and a zero-sized
    // buffer or dispatch is not a thing the GPU takes.
    const uint32_t length = getNativeSize(width, rowCount, siz);
    if (width == 0 || rowCount == 0 || length == 0 || getBufferFormat(siz) == kiln::RenderFormat::UNKNOWN) return 0;
    kiln::RenderDevice* device = worker->device;
    kiln::RenderCommandList* list = worker->commandList.get();
    // Made once and shared by later uploads. One counter is enough because each compare reads its
    // count back before returning.
    if (changeCountBuffer == nullptr) {
        changeCountBuffer = device->createBuffer(kiln::RenderBufferDesc::DefaultBuffer(
            sizeof(uint32_t), kiln::RenderBufferFlag::STORAGE | kiln::RenderBufferFlag::UNORDERED_ACCESS));
        changeCountReadback = device->createBuffer(kiln::RenderBufferDesc::ReadbackBuffer(sizeof(uint32_t)));
        changeCountDescriptorSet = std::make_unique<NativeCountDescriptorSet>(device);
        const kiln::RenderBufferStructuredView counterView{sizeof(uint32_t), 0};
        changeCountDescriptorSet->setBuffer(NativeCountBindings::ChangeCount, changeCountBuffer.get(), sizeof(uint32_t),
                                            &counterView);
    }

    // Without an earlier image there is nothing to compare with, so the first upload is decoded in
    // full even if the caller did not ask for it.
    const bool compare = !invalidateAll && readBuffersUsed > 0;
    // A previous image shorter than this upload would be read past its
    // end: it grows first, its missing rows compared as zeros like those
    // of a conversion no upload filled.
    if (compare && readBuffers[readBuffersUsed - 1].size < length) growNewestReadBuffer(worker, length);
    // Read after the growth above, which may have added a new newest entry. With no entries it
    // wraps, but it is used only when `compare` holds.
    const uint32_t previousIndex = readBuffersUsed - 1;
    // May move the entries, so references to them are taken only below this line.
    if (readBuffers.size() <= readBuffersUsed) readBuffers.resize(readBuffersUsed + 1);
    ReadBuffer& entry = readBuffers[readBuffersUsed];
    readBuffersUsed++;
    if (entry.size < length || entry.buffer == nullptr) createReadBuffer(worker, entry, length);
    // Sized to the whole entry, not to this image, so that a longer image reusing the entry later
    // still fits.
    if (entry.uploadBuffer == nullptr)
        entry.uploadBuffer = device->createBuffer(kiln::RenderBufferDesc::UploadBuffer(entry.size));
    makeView(entry.buffer.get(), entry.newInputView, siz);
    if (entry.descriptorSet == nullptr) entry.descriptorSet = std::make_unique<NativeReadDescriptorSet>(device);

    using Set = NativeReadBindings;
    const kiln::RenderBufferStructuredView counterView{sizeof(uint32_t), 0};
    entry.descriptorSet->setBuffer(Set::NewInput, entry.buffer.get(), entry.size, nullptr,
                                   entry.newInputView.view.get());
    entry.descriptorSet->setBuffer(Set::ChangeCount, changeCountBuffer.get(), sizeof(uint32_t), &counterView);
    // The previous entry gets a second view for its role as CurrentInput, apart from the one it
    // was uploaded through.
    if (compare) {
        ReadBuffer& previous = readBuffers[previousIndex];
        makeView(previous.buffer.get(), previous.currentInputView, siz);
        entry.descriptorSet->setBuffer(Set::CurrentInput, previous.buffer.get(), previous.size, nullptr,
                                       previous.currentInputView.view.get());
    } else {
        // The full decode never reads it, but the binding must be valid.
        entry.descriptorSet->setBuffer(Set::CurrentInput, entry.buffer.get(), entry.size, nullptr,
                                       entry.newInputView.view.get());
    }

    // An upload buffer that could not be mapped (kiln has said so) is not
    // copied: the driver would read it through the mapping it could not make.
    void* mapped = entry.uploadBuffer->map();
    if (mapped != nullptr) {
        std::memcpy(mapped, bytes, length);
        entry.uploadBuffer->unmap();
    }

    // The counter keeps its value from the last compare, so it is zeroed on the GPU first. The
    // second barrier puts that clear before the counting; without it the count could start from a
    // stale value.
    if (compare) {
        list->barriers(kiln::RenderBarrierStage::COMPUTE,
                       kiln::RenderBufferBarrier{changeCountBuffer.get(), kiln::RenderBufferAccess::WRITE});
        list->setPipeline(library->fbChangesClear.pipeline.get());
        list->setComputePipelineLayout(library->fbChangesClear.pipelineLayout.get());
        list->setComputeDescriptorSet(changeCountDescriptorSet->get(), 0);
        list->dispatch(1, 1, 1);
        list->barriers(kiln::RenderBarrierStage::COMPUTE,
                       kiln::RenderBufferBarrier{changeCountBuffer.get(),
                                                 kiln::RenderBufferAccess::READ | kiln::RenderBufferAccess::WRITE});
    }

    list->barriers(kiln::RenderBarrierStage::COPY,
                   kiln::RenderBufferBarrier{entry.buffer.get(), kiln::RenderBufferAccess::WRITE});
    if (mapped != nullptr) list->copyBufferRegion(entry.buffer->at(0), entry.uploadBuffer->at(0), length);
    // A reused buffer may be longer than this image: the rest must not keep
    // an older image, which a later, taller upload would compare against.
    zeroReadBuffer(worker, entry, length, entry.size);
    list->barriers(kiln::RenderBarrierStage::COMPUTE,
                   kiln::RenderBufferBarrier{entry.buffer.get(), kiln::RenderBufferAccess::READ});
    // The previous image may have been written by a conversion or a copy
    // in this same list: its writes must be visible to the compare.
    if (compare) {
        list->barriers(
            kiln::RenderBarrierStage::COMPUTE,
            kiln::RenderBufferBarrier{readBuffers[previousIndex].buffer.get(), kiln::RenderBufferAccess::READ});
    }

    // The decode writes both textures from a compute shader, which needs the general layout; they
    // return to the read layout after the dispatch.
    const kiln::RenderTextureBarrier toGeneral[] = {
        {change.images->pixelTexture.get(), kiln::RenderTextureLayout::GENERAL},
        {change.images->booleanTexture.get(), kiln::RenderTextureLayout::GENERAL},
    };
    list->barriers(kiln::RenderBarrierStage::COMPUTE, nullptr, 0, toGeneral, 2);

    // Both programs take the same two sets and constants, so the choice changes nothing else in
    // the dispatch.
    const ShaderRecord& program = compare ? library->fbReadAnyChanges : library->fbReadAnyFull;
    list->setPipeline(program.pipeline.get());
    list->setComputePipelineLayout(program.pipelineLayout.get());
    list->setComputeDescriptorSet(entry.descriptorSet->get(), 0);
    list->setComputeDescriptorSet(change.images->writeDescriptorSet->get(), 1);
    FbCommonCB constants;
    constants.resolution[0] = width;
    constants.resolution[1] = rowCount;
    constants.fmt = fmt;
    constants.siz = siz;
    constants.usesHDR = library->usesHDR ? 1 : 0;
    list->setComputePushConstants(0, &constants, 0, sizeof(constants));
    // One thread per native pixel: 320 by 240 runs 40 by 30 groups.
    list->dispatch(groupCount(width), groupCount(rowCount), 1);

    const kiln::RenderTextureBarrier toRead[] = {
        {change.images->pixelTexture.get(), kiln::RenderTextureLayout::SHADER_READ},
        {change.images->booleanTexture.get(), kiln::RenderTextureLayout::SHADER_READ},
    };
    list->barriers(kiln::RenderBarrierStage::ALL, nullptr, 0, toRead, 2);
    // A full decode needs no answer from the GPU, so its commands stay in the open list and no
    // wait is paid.
    if (!compare) return width * rowCount;

    list->barriers(kiln::RenderBarrierStage::COPY,
                   kiln::RenderBufferBarrier{changeCountBuffer.get(), kiln::RenderBufferAccess::READ});
    list->copyBufferRegion(changeCountReadback->at(0), changeCountBuffer->at(0), sizeof(uint32_t));
    // The count exists only once the GPU has run the compare, so the list is closed, run and
    // waited for here, along with everything recorded in it earlier. It is begun again because
    // callers go on recording into it.
    list->end();
    worker->execute();
    worker->wait();
    list->begin();
    uint32_t changed = 0;
    const kiln::RenderRange range{0, sizeof(uint32_t)};
    // A read-back without memory (kiln has said so) reads as no change.
    if (const void* mapped = changeCountReadback->map(0, &range)) {
        std::memcpy(&changed, mapped, sizeof(changed));
        changeCountReadback->unmap();
    }
    return changed;
}

// Converts the rows from `rowStart` up to `rowEnd` into the newest read buffer, then records their
// copy to a readback buffer. Nothing is submitted here: the list must have been run and waited for
// before copyToRAM reads the result.
void NativeTarget::copyToNative(RenderWorker* worker, RenderTarget* target, uint32_t width, uint32_t rowStart,
                                uint32_t rowEnd, uint8_t siz, uint8_t fmt, uint32_t ditherPattern,
                                uint32_t ditherRandomSeed, const ShaderLibrary* library) {
    if (width == 0 || rowEnd <= rowStart || getBufferFormat(siz) == kiln::RenderFormat::UNKNOWN) return;
    kiln::RenderDevice* device = worker->device;
    kiln::RenderCommandList* list = worker->commandList.get();
    // The conversion reads the resolved texture, so the resolve has to be recorded before it.
    target->resolveTarget(worker, library);
    // The set is kept on the target and refers to its present resolved texture, so it is good only
    // as long as that texture is.
    if (target->nativeCopyDescriptorSet == nullptr) {
        auto set = std::make_unique<NativeSourceDescriptorSet>(device);
        set->setTexture(NativeSourceBindings::Source, target->getResolvedTexture(),
                        kiln::RenderTextureLayout::SHADER_READ, target->getResolvedTextureView());
        target->nativeCopyDescriptorSet = std::move(set);
    }

    const bool depth = fmt == 5;
    // Samples matter for depth only; colour goes through one pipeline whatever the sample count.
    const bool multisampled = depth && target->multisampling.sampleCount > 1;
    const ShaderRecord& program =
        depth ? (multisampled ? library->fbWriteDepthMS : library->fbWriteDepth) : library->fbWriteColor;

    if (readBuffers.empty()) readBuffers.resize(1);
    // A conversion writes into the newest image instead of appending one, so several conversions
    // add up in it and the next upload is compared with the result. With no image yet, the first
    // entry takes that part.
    if (readBuffersUsed == 0) readBuffersUsed = 1;
    if (writeBuffers.size() <= writeBuffersUsed) writeBuffers.resize(writeBuffersUsed + 1);
    WriteBuffer& writeBuffer = writeBuffers[writeBuffersUsed];
    writeBuffersUsed++;

    const uint32_t rowBytes = imageRowBytes(width, siz);
    // Measured from row 0, not from `rowStart`, so that a row has the same offset in the image and
    // in the readback. With 640-byte rows, rows 10 to 20 need 12800 bytes and start at 6400.
    const uint32_t size = rowEnd * rowBytes;
    // The dispatch fills only the requested rows, so a new buffer is zeroed first to give the
    // others a known value.
    if (readBuffers[readBuffersUsed - 1].buffer == nullptr) {
        createReadBuffer(worker, readBuffers[readBuffersUsed - 1], size);
        zeroReadBuffer(worker, readBuffers[readBuffersUsed - 1], 0, size);
    } else if (readBuffers[readBuffersUsed - 1].size < size) {
        // A taller image than the newest one: it moves into a larger buffer
        // whole, so that the rows not converted keep their values.
        growNewestReadBuffer(worker, size);
    }
    // Taken after the growth above, which may have changed which entry is newest and moved the
    // entries.
    ReadBuffer& output = readBuffers[readBuffersUsed - 1];
    makeView(output.buffer.get(), output.outputView, siz);

    if (writeBuffer.size < size || writeBuffer.readbackBuffer == nullptr) {
        writeBuffer.readbackBuffer = device->createBuffer(kiln::RenderBufferDesc::ReadbackBuffer(size));
        writeBuffer.size = size;
    }
    if (writeBuffer.descriptorSet == nullptr)
        writeBuffer.descriptorSet = std::make_unique<NativeWriteDescriptorSet>(device);
    writeBuffer.descriptorSet->setBuffer(NativeWriteBindings::Output, output.buffer.get(), output.size, nullptr,
                                         output.outputView.view.get());

    // Read access is asked for along with write because the image may hold earlier rows or uploads
    // that must stay intact around the ones written now.
    const kiln::RenderBufferBarrier outputBarrier{output.buffer.get(),
                                                  kiln::RenderBufferAccess::READ | kiln::RenderBufferAccess::WRITE};
    const kiln::RenderTextureBarrier sourceBarrier{const_cast<kiln::RenderTexture*>(target->getResolvedTexture()),
                                                   kiln::RenderTextureLayout::SHADER_READ};
    list->barriers(kiln::RenderBarrierStage::COMPUTE, &outputBarrier, 1, &sourceBarrier, 1);

    list->setPipeline(program.pipeline.get());
    list->setComputePipelineLayout(program.pipelineLayout.get());
    // The row offset tells the shader where the range begins, while the resolution covers just the
    // rows of the range. The dispatch counts native pixels, so the target's scale is passed for
    // finding the matching place in a larger texture.
    FbWriteCB constants;
    constants.common.offset[1] = rowStart;
    constants.common.resolution[0] = width;
    constants.common.resolution[1] = rowEnd - rowStart;
    constants.common.fmt = fmt;
    constants.common.siz = siz;
    constants.common.ditherPattern = ditherPattern;
    constants.common.ditherRandomSeed = ditherRandomSeed;
    constants.common.usesHDR = library->usesHDR ? 1 : 0;
    constants.targetScale[0] = target->resolutionScale.x;
    constants.targetScale[1] = target->resolutionScale.y;
    list->setComputePushConstants(0, &constants, 0, sizeof(constants));
    list->setComputeDescriptorSet(writeBuffer.descriptorSet->get(), 0);
    list->setComputeDescriptorSet(target->nativeCopyDescriptorSet->get(), 1);
    list->dispatch(groupCount(width), groupCount(rowEnd - rowStart), 1);

    list->barriers(kiln::RenderBarrierStage::COPY,
                   kiln::RenderBufferBarrier{output.buffer.get(), kiln::RenderBufferAccess::READ});
    // Only the converted rows are copied, and to the same offset they have in the image, where
    // copyToRAM looks for them.
    const uint64_t offset = uint64_t(rowStart) * rowBytes;
    list->copyBufferRegion(writeBuffer.readbackBuffer->at(offset), output.buffer->at(offset),
                           uint64_t(rowEnd - rowStart) * rowBytes);
}

// Takes the next readback in the order the conversions were recorded, so the calls must come in
// that order with the same rows, width and pixel size. `destination` receives the first requested
// row at its start, not at the row's offset in the image.
bool NativeTarget::copyToRAM(uint32_t rowStart, uint32_t rowEnd, uint32_t width, uint8_t siz, uint8_t* destination) {
    if (writeBufferReadIndex >= writeBuffersUsed) return false;
    WriteBuffer& writeBuffer = writeBuffers[writeBufferReadIndex++];
    const uint32_t rowBytes = imageRowBytes(width, siz);
    const uint64_t offset = uint64_t(rowStart) * rowBytes;
    const uint64_t length = rowEnd > rowStart ? uint64_t(rowEnd - rowStart) * rowBytes : 0;
    // An empty range succeeds without touching `destination`; a missing buffer or a range past its
    // end gives false. The read index has moved on in either case.
    if (length == 0 || writeBuffer.readbackBuffer == nullptr || offset + length > writeBuffer.size) return length == 0;
    const kiln::RenderRange range{offset, offset + length};
    const auto* mapped = static_cast<const uint8_t*>(writeBuffer.readbackBuffer->map(0, &range));
    if (mapped == nullptr) return false;
    // The mapping starts at the buffer's beginning even though a range was named, so the offset is
    // added here.
    std::memcpy(destination, mapped + offset, length);
    writeBuffer.readbackBuffer->unmap(0, nullptr);
    return true;
}

// Call this once the GPU has finished the recorded work, since buffers are reused and the old zero
// buffers freed.
void NativeTarget::resetBufferHistory() {
    if (readBuffersUsed > 1) {
        // Brings the newest image to the front so that the next upload still has it to compare
        // with. With 4 entries in use, the last trades places with the first and the count drops
        // to 1. Swapping keeps the other buffers allocated for reuse.
        std::swap(readBuffers[0], readBuffers[readBuffersUsed - 1]);
        readBuffersUsed = 1;
    }
    writeBuffersUsed = 0;
    writeBufferReadIndex = 0;
    retiredZeroBuffers.clear();
}

}  // namespace Orva
