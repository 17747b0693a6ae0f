/*
 * Carries framebuffer contents between RDRAM and render targets and runs queued framebuffer
 * operations on a worker's command list. The free functions at the top convert between the host's
 * byte order and a framebuffer's native target, in both directions. The recorder works in passes:
 * uploadRAM() turns memory contents into WriteChanges operations, setupOperations() sizes textures
 * and targets, and recordOperations() gathers the work and then records it in phases. Setup has to
 * be finished before recording starts, because recording keeps raw pointers to the textures that
 * setup may replace. The manager's tile copy entries carry sizes and flags from one pass to the
 * next.
 */
#include "orva_framebuffer_operations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "orva_framebuffer_changes.h"
#include "orva_native_target.h"
#include "orva_render_target.h"
#include "orva_render_target_manager.h"
#include "orva_render_worker.h"
#include "orva_shader_library.h"
#include "orva_texture_cache.h"

namespace Orva {

namespace {

// Used as a texel mask that leaves a coordinate unchanged.
constexpr uint32_t kAllBits = 0xFFFFFFFFu;
// The sampled texture of the library's full-screen copies.
constexpr uint32_t kTextureCopySourceBinding = 1;

// Gives 32 for 1 and for 32, and 64 for 33. Texture sizes move in these steps, so a slightly
// larger request often fits the texture already there.
uint32_t roundUp32(uint32_t value) { return (value + 31) & ~31u; }

// Everything that is not depth, None included, counts as colour.
FramebufferChange::Type changeType(Framebuffer::Type type) {
    return type == Framebuffer::Type::Depth ? FramebufferChange::Type::Depth : FramebufferChange::Type::Color;
}

// The type is part of the key, so one framebuffer can have both a colour and a depth target at the
// same address.
RenderTargetKey targetKey(const Framebuffer& framebuffer, Framebuffer::Type type) {
    return RenderTargetKey(framebuffer.addressStart, framebuffer.width, framebuffer.siz, type);
}

}  // namespace

// ---------------------------------------------------------------- pixels

uint32_t copyRAMToNativeAndChanges(RenderWorker* worker, Framebuffer& framebuffer, FramebufferChange& change,
                                   const uint8_t* bytes, size_t byteCount, uint32_t rowStart, uint32_t rowCount,
                                   uint8_t fmt, bool invalidateAll, const ShaderLibrary* library) {
    const uint32_t length = rowCount * framebuffer.imageRowBytes(framebuffer.width);
    // Whole words: the host keeps console byte k of a word at k ^ 3. Bytes
    // past what the caller can read (the end of RDRAM) decode as zero.
    const uint32_t wordLength = (length + 3) & ~3u;
    // Grown here but not shrunk, so bytes past wordLength may stem from a taller earlier read.
    if (framebuffer.nativeBytes.size() < wordLength) framebuffer.nativeBytes.resize(wordLength);
    uint8_t* native = framebuffer.nativeBytes.data();
    // The swap counts from the pointer passed in, not from the start of RDRAM, so that pointer
    // must sit on a word boundary. If the readable size ends inside a word, the bytes lost are not
    // the last ones in console order: with 6 readable bytes, console bytes 4 and 5 (host 7 and 6)
    // become zero, while 6 and 7 are still read.
    for (uint32_t i = 0; i < wordLength; i++) {
        const size_t source = i ^ 3u;
        native[i] = source < byteCount ? bytes[source] : 0;
    }
    if (framebuffer.nativeTarget == nullptr) framebuffer.nativeTarget = std::make_shared<NativeTarget>();
    // The result counts pixels, not bytes; uploadRAM() converts it with the framebuffer's siz.
    return framebuffer.nativeTarget->copyFromRAM(worker, change, framebuffer.width, rowCount, rowStart, framebuffer.siz,
                                                 fmt, native, invalidateAll, library);
}

// Decodes with invalidateAll set, where uploadRAM() leaves it off. The returned change belongs to
// the pool. Null means that the decode yielded no pixels, so there is nothing to draw.
FramebufferChange* readChangeFromBytes(RenderWorker* worker, Framebuffer& framebuffer, FramebufferChangePool& pool,
                                       Framebuffer::Type type, uint8_t fmt, const uint8_t* bytes, size_t byteCount,
                                       uint32_t rowStart, uint32_t rowCount, const ShaderLibrary* library) {
    FramebufferChange& change =
        useFramebufferChange(pool, worker, changeType(type), framebuffer.width, rowCount, library->usesHDR);
    const uint32_t pixels = copyRAMToNativeAndChanges(worker, framebuffer, change, bytes, byteCount, rowStart, rowCount,
                                                      fmt, true, library);
    return pixels > 0 ? &change : nullptr;
}

FramebufferChange* readChangeFromStorage(RenderWorker* worker, Framebuffer& framebuffer,
                                         const FramebufferStorage& storage, FramebufferChangePool& pool,
                                         Framebuffer::Type type, uint8_t fmt, uint32_t storageId, uint32_t rowStart,
                                         uint32_t rowCount, const ShaderLibrary* library) {
    // The stored copy is looked up by the address of the first wanted row: at 640 bytes a row, row
    // 10 lies 6400 bytes past addressStart. If storage has nothing for that address, null tells
    // the caller that there is no change to draw.
    const uint32_t address = framebuffer.addressStart + rowStart * framebuffer.imageRowBytes(framebuffer.width);
    const FramebufferStorage::Handle* handle = storage.get(storageId, address);
    if (handle == nullptr) return nullptr;
    return readChangeFromBytes(worker, framebuffer, pool, type, fmt, storage.getRDRAM(*handle), handle->size, rowStart,
                               rowCount, library);
}

// First half of a write-back: the target's rows are converted into the native target, and
// copyNativeToRAM() fetches the result. That second step takes no worker, so the commands issued
// here must have run by then.
void copyRenderTargetToNative(RenderWorker* worker, Framebuffer& framebuffer, RenderTarget* target, uint32_t width,
                              uint32_t rowStart, uint32_t rowEnd, uint8_t fmt, uint32_t ditherRandomSeed,
                              const ShaderLibrary* library) {
    if (framebuffer.nativeTarget == nullptr) framebuffer.nativeTarget = std::make_shared<NativeTarget>();
    framebuffer.nativeTarget->copyToNative(worker, target, width, rowStart, rowEnd, framebuffer.siz, fmt,
                                           framebuffer.bestDitherPattern(), ditherRandomSeed, library);
}

// Returns the bytes really written to RDRAM, which can be fewer than the rows hold. The row test
// comes first because rowEnd - rowStart is unsigned and would wrap for a reversed range.
uint32_t copyNativeToRAM(Framebuffer& framebuffer, uint8_t* rdram, size_t rdramSize, uint32_t width, uint32_t rowStart,
                         uint32_t rowEnd) {
    if (framebuffer.nativeTarget == nullptr || rowEnd <= rowStart) return 0;
    const uint32_t rowBytes = framebuffer.imageRowBytes(width);
    const size_t length = size_t(rowEnd - rowStart) * rowBytes;
    // Kept per thread and grown to the largest span seen, so it may be longer than this call
    // needs; only its first `length` bytes count.
    thread_local std::vector<uint8_t> span;
    if (span.size() < length) span.resize(length);
    // The conversion is consumed even when none of it fits, so that later
    // calls still meet their own conversions.
    if (!framebuffer.nativeTarget->copyToRAM(rowStart, rowEnd, width, framebuffer.siz, span.data())) return 0;
    const size_t start = size_t(framebuffer.addressStart) + size_t(rowStart) * rowBytes;
    if (start >= rdramSize) return 0;
    // Clips the span at the end of RDRAM: 1000 bytes that start 600 before the end are cut to 600.
    const size_t count = std::min(length, rdramSize - start);
    uint32_t written = 0;
    for (size_t i = 0; i < count; i++) {
        // Each console byte goes where the host keeps it, partial words at
        // either end included.
        const size_t host = (start + i) ^ 3u;
        // The swap can move a byte up within its word: if RDRAM ended after 6 bytes, console byte
        // 4 would land at 7. Such a byte is skipped and not counted.
        if (host >= rdramSize) continue;
        rdram[host] = span[i];
        written++;
    }
    return written;
}

// ------------------------------------------------------------ operations

void ReinterpretBindings::describe(kiln::RenderDescriptorSetBuilder& builder) {
    builder.begin();
    builder.addTexture(Input);
    builder.addTexture(Palette);
    builder.addReadWriteTexture(Output);
    builder.end();
}

// Rounds to the nearest whole pixel and keeps the result between the minimum and MaxDimension. 33
// at scale 1.5 is 49.5 and gives 50; 0 with a minimum of 1 gives 1. The negated test also sends a
// NaN to the minimum, since converting one to an integer is undefined.
uint32_t scaleTileCoordinate(uint32_t value, float scale, uint32_t minimum) {
    const float scaled = std::round(float(value) * scale);
    if (!(scaled >= float(minimum))) return minimum;
    return uint32_t(std::min(scaled, float(RenderTarget::MaxDimension)));
}

FramebufferOperationRecorder::~FramebufferOperationRecorder() = default;

// Empties the lists while the vectors keep their memory for the next batch. The entries hold raw
// pointers that are good only for the batch that gathered them.
void FramebufferOperationRecorder::Recording::clear() {
    copies.clear();
    sourceTargets.clear();
    reinterpretations.clear();
    discards.clear();
    barriers.clear();
}

// Decodes the full height of each framebuffer from RDRAM and sorts it into one of two results: an
// operation that draws the change, or an address to discard. The operations list starts empty on
// each call, while discards is appended to.
void FramebufferOperationRecorder::uploadRAM(RenderWorker* worker, Framebuffer* const* framebuffers, size_t count,
                                             FramebufferChangePool& pool, const uint8_t* rdram, bool discardAllowed,
                                             std::vector<FramebufferOperation>& operations,
                                             std::vector<uint32_t>& discards, const ShaderLibrary* library) {
    operations.clear();
    for (size_t i = 0; i < count; i++) {
        Framebuffer& framebuffer = *framebuffers[i];
        // Format 5 stands for depth here, as it does where a tile copy reloads a depth target.
        const Framebuffer::Type type =
            framebuffer.lastWriteFmt == 5 ? Framebuffer::Type::Depth : Framebuffer::Type::Color;
        FramebufferChange& change = useFramebufferChange(pool, worker, changeType(type), framebuffer.width,
                                                         framebuffer.height, library->usesHDR);
        // The test keeps the unsigned subtraction from wrapping for an address past RDRAM. The
        // readable size is then 0 and no byte is read through the pointer below.
        const size_t readable =
            framebuffer.addressStart < manager.rdramSize ? manager.rdramSize - framebuffer.addressStart : 0;
        // An image past the end of RDRAM decodes as zeros from there on.
        const uint8_t* bytes = readable > 0 ? rdram + framebuffer.addressStart : rdram;
        const uint32_t changed =
            copyRAMToNativeAndChanges(worker, framebuffer, change, bytes, readable, 0, framebuffer.height,
                                      framebuffer.lastWriteFmt, false, library);
        // Converts pixels to bytes by siz: 100 changed pixels are 50 bytes at siz 0, 100 at siz 1,
        // 200 at siz 2 and 400 at siz 3. The halving comes last so that siz 0 needs no case of its
        // own. The sum is added to what earlier calls counted.
        framebuffer.RAMBytes += int32_t((changed << framebuffer.siz) >> 1);
        // Once the changed bytes reach a quarter of the hashed size, the framebuffer is reported
        // for discarding instead of being patched. With 153600 hashed bytes the limit is 38400,
        // which is 19200 pixels at siz 2.
        if (discardAllowed && framebuffer.RAMBytes >= int32_t(framebuffer.RAMHashSize / 4)) {
            discards.push_back(framebuffer.addressStart);
            continue;
        }
        // The change is named by its id only, so it must still be in the pool when writeChanges()
        // asks for it. The operation is queued even if no pixel changed.
        FramebufferOperation operation;
        operation.type = FramebufferOperation::Type::WriteChanges;
        operation.address = framebuffer.addressStart;
        operation.id = change.id;
        operations.push_back(operation);
    }
}

// The operation is dropped quietly if the framebuffer is gone or has no last write, if the pool no
// longer has the change, or if the target is empty. The target is chosen by lastWriteType as it
// stands now, not by the type that uploadRAM() derived from the format.
void FramebufferOperationRecorder::writeChanges(RenderWorker* worker, FramebufferChangePool& pool,
                                                const FramebufferOperation& operation,
                                                RenderTargetManager& targetManager, const ShaderLibrary* library) {
    Framebuffer* framebuffer = manager.find(operation.address);
    if (framebuffer == nullptr || framebuffer->lastWriteType == Framebuffer::Type::None) return;
    FramebufferChange* change = pool.get(operation.id);
    if (change == nullptr) return;
    RenderTarget& target = targetManager.get(targetKey(*framebuffer, framebuffer->lastWriteType), false);
    if (target.isEmpty()) return;
    target.copyFromChanges(worker, *change, framebuffer->width, framebuffer->height, 0, library);
}

// The list is walked in order, and that matters: a reinterpretation takes its size, scale and
// dither values from its source copy, so the operation that sets up that copy has to come earlier.
// WriteChanges needs no preparation and ends in the default case.
void FramebufferOperationRecorder::setupOperations(RenderWorker* worker,
                                                   const std::vector<FramebufferOperation>& operations,
                                                   hlslpp::float2 resolutionScale, RenderTargetManager& targetManager,
                                                   std::unordered_set<RenderTarget*>& resizedTargets) {
    for (const FramebufferOperation& operation : operations) {
        switch (operation.type) {
            case FramebufferOperation::Type::TileCopy:
                createTileCopySetup(worker, operation, resolutionScale, targetManager, resizedTargets);
                break;
            case FramebufferOperation::Type::Reinterpretation:
                reinterpretTileSetup(worker, operation, targetManager.usesHDR);
                break;
            default:
                break;
        }
    }
}

// A texture that is large enough in both directions is kept, so it may be larger than the copy. A
// first request of 100 by 50 makes 128 by 64; 120 by 60 then reuses it, and 130 by 60 replaces it
// with 160 by 64. The framebuffer lives in the same images object, so a new texture also gets a
// new framebuffer.
void FramebufferOperationRecorder::allocateTileCopyTexture(RenderWorker* worker, FramebufferManager::TileCopy& copy,
                                                           uint32_t width, uint32_t height, bool usesHDR) {
    if (copy.images != nullptr && (copy.images->width < width || copy.images->height < height)) copy.images.reset();
    if (copy.images == nullptr) {
        // Sized in scaled pixels, kept apart from the native size the ids
        // are handed out by.
        auto images = std::make_shared<TileCopyImages>();
        images->width = roundUp32(width);
        images->height = roundUp32(height);
        images->texture = worker->device->createTexture(kiln::RenderTextureDesc::Texture2D(
            images->width, images->height, 1, RenderTarget::colorBufferFormat(usesHDR),
            kiln::RenderTextureFlag::RENDER_TARGET | kiln::RenderTextureFlag::STORAGE));
        images->texture->setName("Tile Copy #" + std::to_string(copy.id));
        copy.images = std::move(images);
        // Tells the recording pass to discard the undefined contents before the first use.
        copy.textureNew = true;
    }
    if (copy.images->framebuffer == nullptr) {
        const kiln::RenderTexture* attachment = copy.images->texture.get();
        kiln::RenderFramebufferDesc desc;
        desc.colorAttachments = &attachment;
        desc.colorAttachmentsCount = 1;
        copy.images->framebuffer = worker->device->createFramebuffer(desc);
    }
}

void FramebufferOperationRecorder::createTileCopySetup(RenderWorker* worker, const FramebufferOperation& operation,
                                                       hlslpp::float2 resolutionScale,
                                                       RenderTargetManager& targetManager,
                                                       std::unordered_set<RenderTarget*>& resizedTargets) {
    FramebufferManager::TileCopy& copy = manager.tileCopy(operation.id);
    // Set before the framebuffer is looked up, so even an ignored copy carries the current
    // timestamp.
    copy.usedTimestamp = manager.usedTimestamp;
    Framebuffer* framebuffer = manager.find(operation.address);
    if (framebuffer == nullptr) {
        // Recording tests this flag twice: for the copy itself and for a reinterpretation that
        // reads from it.
        copy.ignore = true;
        return;
    }
    const FramebufferTile& tile = operation.tile;
    const float sx = resolutionScale[0], sy = resolutionScale[1];
    // A size is at least 1 so that a texture can be made, while a corner may be 0. The two are
    // rounded separately: a tile from 10 to 42 at scale 2.5 gives left 25 and width 80.
    const uint32_t width = scaleTileCoordinate(tile.right - tile.left, sx, 1);
    const uint32_t height = scaleTileCoordinate(tile.bottom - tile.top, sy, 1);
    copy.address = framebuffer->addressStart;
    copy.left = scaleTileCoordinate(tile.left, sx, 0);
    copy.top = scaleTileCoordinate(tile.top, sy, 0);
    copy.width = width;
    copy.height = height;
    copy.ulScaleS = true;
    copy.ulScaleT = false;
    // A direct copy shifts and masks nothing; a reinterpretation fills in the values of its
    // operation instead.
    copy.texelShift[0] = copy.texelShift[1] = 0;
    copy.texelMask[0] = copy.texelMask[1] = kAllBits;
    copy.ditherOffset[0] = copy.left;
    copy.ditherOffset[1] = copy.top;
    copy.ditherPattern = tile.ditherPattern;
    copy.sampleScale = 1.0f;
    copy.resolutionScale[0] = sx;
    copy.resolutionScale[1] = sy;
    copy.ignore = false;
    copy.readColorFromStorage = copy.readDepthFromStorage = false;
    allocateTileCopyTexture(worker, copy, width, height, targetManager.usesHDR);

    // Brings a target to the size that the whole framebuffer, not just the tile, needs at the
    // current scale. If resize() reports a change, the target is noted for the caller and the copy
    // is flagged, so that recording reloads the pixels from storage. The flag is a reference into
    // the copy and was cleared just above.
    const auto resizeTarget = [&](Framebuffer::Type type, bool& readFromStorage) {
        RenderTarget& target = targetManager.get(targetKey(*framebuffer, type), false);
        uint32_t scaledWidth = 0, scaledHeight = 0, misalignment = 0;
        RenderTarget::computeScaledSize(framebuffer->width, framebuffer->height, resolutionScale, scaledWidth,
                                        scaledHeight, misalignment);
        if (target.resize(worker, scaledWidth, scaledHeight)) {
            target.resolutionScale = resolutionScale;
            resizedTargets.insert(&target);
            readFromStorage = true;
        }
    };
    resizeTarget(Framebuffer::Type::Color, copy.readColorFromStorage);
    // Colour is sized for every copy, because the copy is taken from it; depth only for
    // framebuffers that have served as depth.
    if (framebuffer->usedAsDepth) resizeTarget(Framebuffer::Type::Depth, copy.readDepthFromStorage);
}

void FramebufferOperationRecorder::reinterpretTileSetup(RenderWorker* worker, const FramebufferOperation& operation,
                                                        bool usesHDR) {
    FramebufferManager::TileCopy& source = manager.tileCopy(operation.srcTileCopyId);
    // Flagging the source is enough: reinterpretTileRecord() gives up on an ignored source, and
    // the destination stays as it was.
    if (source.images == nullptr || source.images->texture == nullptr) {
        source.ignore = true;
        return;
    }
    uint32_t width = source.width, height = source.height;
    float sampleScale = 1.0f;
    // Each step of siz doubles the bits of a texel, so a row keeps its bits while its texel count
    // changes. From siz 0 to 2, four source texels form one: width 64 becomes 16 and sampleScale
    // 4. From siz 2 to 1 each texel splits in two: 64 becomes 128 and sampleScale 0.5.
    if (operation.srcSiz < operation.dstSiz) {
        const uint32_t shift = operation.dstSiz - operation.srcSiz;
        width >>= shift;
        sampleScale = float(1u << shift);
    } else if (operation.srcSiz > operation.dstSiz) {
        const uint32_t shift = operation.srcSiz - operation.dstSiz;
        width <<= shift;
        sampleScale = 1.0f / float(1u << shift);
    }
    // A narrow copy can shift down to nothing, such as width 3 by two steps, and a texture needs
    // at least one pixel.
    width = std::clamp(width, 1u, RenderTarget::MaxDimension);
    height = std::clamp(height, 1u, RenderTarget::MaxDimension);

    // Copied out before the destination is looked up and overwritten, so the values hold even if
    // both ids name the same copy.
    const uint32_t ditherOffset[2] = {source.ditherOffset[0], source.ditherOffset[1]};
    const uint32_t ditherPattern = source.ditherPattern;
    const float scale[2] = {source.resolutionScale[0], source.resolutionScale[1]};
    FramebufferManager::TileCopy& destination = manager.tileCopy(operation.dstTileCopyId);
    destination.usedTimestamp = manager.usedTimestamp;
    destination.ulScaleS = operation.ulScaleS;
    destination.texelShift[0] = operation.texelShift[0];
    destination.texelShift[1] = operation.texelShift[1];
    destination.texelMask[0] = operation.texelMask[0];
    destination.texelMask[1] = operation.texelMask[1];
    destination.width = width;
    destination.height = height;
    destination.sampleScale = sampleScale;
    destination.ditherOffset[0] = ditherOffset[0];
    destination.ditherOffset[1] = ditherOffset[1];
    destination.ditherPattern = ditherPattern;
    destination.resolutionScale[0] = scale[0];
    destination.resolutionScale[1] = scale[1];
    destination.ignore = false;
    allocateTileCopyTexture(worker, destination, width, height, usesHDR);
}

// Brings the colour target up to date and queues a copy out of it; the draw itself is recorded
// later by recordOperations(). The order is fixed: reload after a resize, then carry over a depth
// write, then resolve, because the copy reads the resolved texture.
void FramebufferOperationRecorder::createTileCopyRecord(RenderWorker* worker, Recording& recording,
                                                        FramebufferChangePool& pool, const FramebufferStorage& storage,
                                                        const ShaderLibrary* library,
                                                        const FramebufferOperation& operation,
                                                        RenderTargetManager& targetManager, uint32_t storageId) {
    FramebufferManager::TileCopy& copy = manager.tileCopy(operation.id);
    Framebuffer* framebuffer = manager.find(operation.address);
    if (copy.ignore || framebuffer == nullptr || copy.images == nullptr) return;

    // The clear comes first, so that the target has defined contents even when storage yields no
    // change to draw. Depth is decoded as format 5, colour in the format last written.
    const auto reload = [&](RenderTarget& target, Framebuffer::Type type) {
        if (type == Framebuffer::Type::Depth)
            target.clearDepthTarget(worker);
        else
            target.clearColorTarget(worker);
        FramebufferChange* change = readChangeFromStorage(
            worker, *framebuffer, storage, pool, type, type == Framebuffer::Type::Depth ? 5 : framebuffer->lastWriteFmt,
            storageId, 0, framebuffer->height, library);
        if (change != nullptr)
            target.copyFromChanges(worker, *change, framebuffer->width, framebuffer->height, 0, library);
    };

    RenderTarget& color = targetManager.get(targetKey(*framebuffer, Framebuffer::Type::Color), false);
    if (copy.readColorFromStorage) reload(color, Framebuffer::Type::Color);
    // The tile copy samples the colour target, so depth that was written last has to be carried
    // over into it first.
    if (framebuffer->lastWriteType == Framebuffer::Type::Depth) {
        RenderTarget& depth = targetManager.get(targetKey(*framebuffer, Framebuffer::Type::Depth), false);
        if (copy.readDepthFromStorage) reload(depth, Framebuffer::Type::Depth);
        const FixedRect& rect = framebuffer->lastWriteRect;
        if (!rect.isNull()) {
            // The rectangle is rounded outwards to whole scaled pixels and clipped to the colour
            // target: at scale 1.5, columns 11 to 21 become 16 to 32.
            const hlslpp::float2 scale = color.resolutionScale;
            const uint32_t left = uint32_t(std::floor(float(rect.left(false)) * float(scale[0])));
            const uint32_t top = uint32_t(std::floor(float(rect.top(false)) * float(scale[1])));
            const uint32_t right =
                std::min(color.width, uint32_t(std::ceil(float(rect.right(true)) * float(scale[0]))));
            const uint32_t bottom =
                std::min(color.height, uint32_t(std::ceil(float(rect.bottom(true)) * float(scale[1]))));
            if (right > left && bottom > top)
                color.copyFromTarget(worker, &depth, left, top, right - left, bottom - top, library);
        }
        // Drops the write that was just carried over, so that the next copy does not repeat it.
        // This happens for an empty rectangle too.
        framebuffer->discardLastWrite();
    }
    color.resolveTarget(worker, library);
    // The container holds each target once, so several copies out of one target ask for a single
    // barrier.
    recording.sourceTargets.insert(&color);

    // Clipped to the target: a copy 80 wide at left 600 of a target 640 wide takes 40 pixels. If
    // nothing remains, textureNew stays set and the discard waits for a copy that does draw.
    const uint32_t right = std::min(color.width, copy.left + copy.width);
    const uint32_t bottom = std::min(color.height, copy.top + copy.height);
    if (right <= copy.left || bottom <= copy.top) return;
    if (copy.textureNew) {
        recording.discards.push_back(copy.images->texture.get());
        copy.textureNew = false;
    }
    // Made once and kept on the target for later copies. It names the resolved texture, so it is
    // good only as long as that texture is.
    if (color.tileCopyDescriptorSet == nullptr) {
        auto set = std::make_unique<TextureCopyDescriptorSet>(worker->device);
        set->setTexture(kTextureCopySourceBinding, color.getResolvedTexture(), kiln::RenderTextureLayout::SHADER_READ,
                        color.getResolvedTextureView());
        color.tileCopyDescriptorSet = std::move(set);
    }
    CopyRegion region;
    region.source = color.getResolvedTexture();
    region.destination = copy.images->texture.get();
    region.framebuffer = copy.images->framebuffer.get();
    region.sourceSet = color.tileCopyDescriptorSet->get();
    // Corner and size within the source; in the destination the copy starts at the origin.
    region.rect[0] = float(copy.left);
    region.rect[1] = float(copy.top);
    region.rect[2] = float(right - copy.left);
    region.rect[3] = float(bottom - copy.top);
    recording.copies.push_back(region);
}

// Hash 0 stands for no palette. The returned texture stays the property of the cache or of this
// recorder, not of the caller.
const kiln::RenderTexture* FramebufferOperationRecorder::paletteFor(RenderWorker* worker, TextureCache* textureCache,
                                                                    uint64_t hash, uint64_t frame) {
    uint32_t index = 0;
    if (hash != 0 && textureCache != nullptr && textureCache->useTexture(hash, frame, index)) {
        if (const kiln::RenderTexture* texture = textureCache->getTexture(index)) return texture;
    }
    // No palette, or one the cache no longer holds: the placeholder, so a
    // reused set never keeps a binding to a texture that may be gone.
    if (dummyTLUTTexture == nullptr) {
        constexpr uint32_t kEntries = 4;
        dummyTLUTTexture =
            worker->device->createTexture(kiln::RenderTextureDesc::Texture1D(kEntries, 1, kiln::RenderFormat::R8_UINT));
        dummyTLUTTexture->setName("Placeholder Palette");
        // A new image holds undefined texels: its zeros are written, so that
        // every read of a missing palette gives the same black.
        dummyTLUTUpload = worker->device->createBuffer(kiln::RenderBufferDesc::UploadBuffer(kEntries));
        // Without a mapping (kiln has said so) the zeros are not copied: the
        // driver would read them through the mapping it could not make.
        void* mapped = dummyTLUTUpload->map();
        if (mapped != nullptr) {
            std::memset(mapped, 0, kEntries);
            dummyTLUTUpload->unmap();
        }
        // Recorded straight away while the dispatches are still being gathered, so the fill
        // precedes them in the list. The upload buffer outlives this call because the GPU reads it
        // only when the list runs. Both barriers are recorded without a mapping too, since the set
        // binds the palette in the shader-read layout.
        kiln::RenderCommandList* list = worker->commandList.get();
        list->barriers(kiln::RenderBarrierStage::COPY,
                       kiln::RenderTextureBarrier{dummyTLUTTexture.get(), kiln::RenderTextureLayout::COPY_DEST});
        if (mapped != nullptr) {
            list->copyTextureRegion(kiln::RenderTextureCopyLocation::Subresource(dummyTLUTTexture.get()),
                                    kiln::RenderTextureCopyLocation::PlacedFootprint(
                                        dummyTLUTUpload.get(), kiln::RenderFormat::R8_UINT, kEntries, 1, 1, kEntries));
        }
        list->barriers(kiln::RenderBarrierStage::COMPUTE,
                       kiln::RenderTextureBarrier{dummyTLUTTexture.get(), kiln::RenderTextureLayout::SHADER_READ});
    }
    return dummyTLUTTexture.get();
}

void FramebufferOperationRecorder::reinterpretTileRecord(RenderWorker* worker, Recording& recording,
                                                         const ShaderLibrary* library, TextureCache* textureCache,
                                                         const FramebufferOperation& operation,
                                                         uint64_t textureCacheFrame) {
    FramebufferManager::TileCopy& source = manager.tileCopy(operation.srcTileCopyId);
    if (source.ignore || source.images == nullptr) return;
    FramebufferManager::TileCopy& destination = manager.tileCopy(operation.dstTileCopyId);
    if (destination.images == nullptr) return;

    ReinterpretDispatch dispatch;
    FbReinterpretCB& constants = dispatch.constants;
    constants.resolution[0] = destination.width;
    constants.resolution[1] = destination.height;
    constants.sampleScale = destination.sampleScale;
    constants.srcSiz = operation.srcSiz;
    constants.srcFmt = operation.srcFmt;
    constants.dstSiz = operation.dstSiz;
    constants.dstFmt = operation.dstFmt;
    // 0 is kept for no palette, so real formats move up by one: format 0 is sent as 1.
    constants.tlutFormat = operation.tlutHash == 0 ? 0 : operation.tlutFormat + 1;
    constants.ditherPattern = destination.ditherPattern;
    constants.ditherOffset[0] = destination.ditherOffset[0];
    constants.ditherOffset[1] = destination.ditherOffset[1];
    // The seed varies with the destination and with the manager's write timestamp. Both are cut to
    // 32 bits and their sum may wrap, which does not matter for a seed.
    constants.ditherRandomSeed = uint32_t(operation.dstTileCopyId) + uint32_t(manager.writeTimestamp);
    constants.usesHDR = library->usesHDR ? 1 : 0;
    constants.resolutionScale[0] = destination.resolutionScale[0];
    constants.resolutionScale[1] = destination.resolutionScale[1];
    if (destination.textureNew) {
        recording.discards.push_back(destination.images->texture.get());
        destination.textureNew = false;
    }

    // Each dispatch gets a set of its own, since rewriting one would change what an earlier
    // dispatch of the same list reads. The pool grows by one when all are taken: with 3 sets and 3
    // used, a fourth is made and taken at index 3. The sets are held by pointer, so growth does
    // not move them.
    if (reinterpretDescriptorSets.size() <= reinterpretDescriptorSetsUsed)
        reinterpretDescriptorSets.push_back(std::make_unique<ReinterpretDescriptorSet>(worker->device));
    ReinterpretDescriptorSet& set = *reinterpretDescriptorSets[reinterpretDescriptorSetsUsed++];
    set.setTexture(ReinterpretBindings::Input, source.images->texture.get(), kiln::RenderTextureLayout::SHADER_READ);
    set.setTexture(ReinterpretBindings::Output, destination.images->texture.get(), kiln::RenderTextureLayout::GENERAL);
    set.setTexture(ReinterpretBindings::Palette,
                   paletteFor(worker, textureCache, operation.tlutHash, textureCacheFrame),
                   kiln::RenderTextureLayout::SHADER_READ);
    dispatch.source = source.images->texture.get();
    dispatch.destination = destination.images->texture.get();
    dispatch.set = set.get();
    recording.reinterpretations.push_back(dispatch);
}

// Gathers first and then records by kind: discards, copies, reinterpretations. Grouping saves
// barriers and pipeline changes but alters the order of the list. Changes and reloads are recorded
// during the walk, ahead of every gathered copy, and every copy comes before every
// reinterpretation, wherever they stood in the list.
void FramebufferOperationRecorder::recordOperations(RenderWorker* worker, FramebufferChangePool& pool,
                                                    const FramebufferStorage& storage, const ShaderLibrary* library,
                                                    TextureCache* textureCache,
                                                    const std::vector<FramebufferOperation>& operations,
                                                    RenderTargetManager& targetManager, hlslpp::float2,
                                                    uint32_t storageId, uint64_t textureCacheFrame) {
    thread_local Recording recording;
    recording.clear();
    for (const FramebufferOperation& operation : operations) {
        switch (operation.type) {
            case FramebufferOperation::Type::WriteChanges:
                writeChanges(worker, pool, operation, targetManager, library);
                break;
            case FramebufferOperation::Type::TileCopy:
                createTileCopyRecord(worker, recording, pool, storage, library, operation, targetManager, storageId);
                break;
            case FramebufferOperation::Type::Reinterpretation:
                reinterpretTileRecord(worker, recording, library, textureCache, operation, textureCacheFrame);
                break;
            default:
                break;
        }
    }

    kiln::RenderCommandList* list = worker->commandList.get();
    std::vector<kiln::RenderTextureBarrier>& barriers = recording.barriers;
    // Clearing here lets each phase fill the same vector from empty. With nothing gathered, no
    // command is recorded.
    const auto submitBarriers = [&](uint32_t stages) {
        if (!barriers.empty()) list->barriers(stages, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
        barriers.clear();
    };

    // Has to come before the copies and dispatches: a discard after them would throw away what
    // they wrote.
    if (!recording.discards.empty()) {
        for (kiln::RenderTexture* texture : recording.discards)
            barriers.push_back({texture, kiln::RenderTextureLayout::COLOR_WRITE});
        submitBarriers(kiln::RenderBarrierStage::GRAPHICS);
        for (kiln::RenderTexture* texture : recording.discards) list->discardTexture(texture);
    }

    if (!recording.copies.empty()) {
        for (const CopyRegion& region : recording.copies)
            barriers.push_back({region.destination, kiln::RenderTextureLayout::COLOR_WRITE});
        for (RenderTarget* target : recording.sourceTargets)
            barriers.push_back({target->getResolvedTexture(), kiln::RenderTextureLayout::SHADER_READ});
        submitBarriers(kiln::RenderBarrierStage::GRAPHICS);
        list->setPipeline(library->textureCopy.pipeline.get());
        list->setGraphicsPipelineLayout(library->textureCopy.pipelineLayout.get());
        // Saves binding the set again while consecutive copies read the same target.
        kiln::RenderDescriptorSet* boundSet = nullptr;
        for (const CopyRegion& region : recording.copies) {
            list->setFramebuffer(region.framebuffer);
            kiln::RenderViewport viewport;
            viewport.width = region.rect[2];
            viewport.height = region.rect[3];
            list->setViewports(viewport);
            list->setScissors(
                kiln::RenderRect{0, 0, int32_t(std::lround(region.rect[2])), int32_t(std::lround(region.rect[3]))});
            if (region.sourceSet != boundSet) {
                list->setGraphicsDescriptorSet(region.sourceSet, 0);
                boundSet = region.sourceSet;
            }
            // Given in scaled source pixels: a copy of 80 by 40 at (25, 10) sends scroll (25, 10)
            // and scale (80, 40), and is drawn into an 80 by 40 area of its own texture.
            TextureCopyCB constants;
            constants.uvScroll[0] = region.rect[0];
            constants.uvScroll[1] = region.rect[1];
            constants.uvScale[0] = region.rect[2];
            constants.uvScale[1] = region.rect[3];
            list->setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
            list->drawInstanced(3, 1, 0, 0);
        }
        // Compute is among the stages because the reinterpretations below sample these textures.
        for (const CopyRegion& region : recording.copies)
            barriers.push_back({region.destination, kiln::RenderTextureLayout::SHADER_READ});
        submitBarriers(kiln::RenderBarrierStage::GRAPHICS_AND_COMPUTE);
    }

    if (!recording.reinterpretations.empty()) {
        // The outputs are writable for the whole group and turn readable together after the last
        // dispatch, so an operation's source has to come from a copy or from an earlier batch.
        for (const ReinterpretDispatch& dispatch : recording.reinterpretations)
            barriers.push_back({dispatch.destination, kiln::RenderTextureLayout::GENERAL});
        submitBarriers(kiln::RenderBarrierStage::COMPUTE);
        list->setPipeline(library->fbReinterpret.pipeline.get());
        list->setComputePipelineLayout(library->fbReinterpret.pipelineLayout.get());
        for (const ReinterpretDispatch& dispatch : recording.reinterpretations) {
            list->setComputeDescriptorSet(dispatch.set, 0);
            list->setComputePushConstants(0, &dispatch.constants, 0, sizeof(dispatch.constants));
            // Rounded up so that a partial group of 8 is still covered: a width of 130 takes 17
            // groups.
            list->dispatch((dispatch.constants.resolution[0] + 7) / 8, (dispatch.constants.resolution[1] + 7) / 8, 1);
        }
        for (const ReinterpretDispatch& dispatch : recording.reinterpretations)
            barriers.push_back({dispatch.destination, kiln::RenderTextureLayout::SHADER_READ});
        submitBarriers(kiln::RenderBarrierStage::GRAPHICS_AND_COMPUTE);
    }
}

// Runs one batch from start to finish. Each operation is set up before the first is recorded, so a
// target resized for a later operation cannot upset work already gathered for an earlier one. This
// call only adds to resizedTargets; emptying it is up to the caller.
void FramebufferOperationRecorder::performOperations(RenderWorker* worker, FramebufferChangePool& pool,
                                                     const FramebufferStorage& storage, const ShaderLibrary* library,
                                                     TextureCache* textureCache,
                                                     const std::vector<FramebufferOperation>& operations,
                                                     RenderTargetManager& targetManager, hlslpp::float2 resolutionScale,
                                                     uint32_t storageId, uint64_t textureCacheFrame,
                                                     std::unordered_set<RenderTarget*>& resizedTargets) {
    resetOperations();
    setupOperations(worker, operations, resolutionScale, targetManager, resizedTargets);
    recordOperations(worker, pool, storage, library, textureCache, operations, targetManager, resolutionScale,
                     storageId, textureCacheFrame);
}

}  // namespace Orva
