/*
 * Takes a framebuffer pair from its images in RDRAM to GPU targets and back. For each pair the
 * order is prepare, reload for its targets, the draws, convert, and, once the GPU has finished,
 * writeBack; the RenderToRAMPair that prepare fills carries the images and targets between the
 * steps. batchEnds cuts the frame where a pair needs the results of earlier ones in RDRAM. Pairs
 * without a depth image of their own share one depth target, which grows with the largest size
 * asked of it.
 */
#include "orva_render_to_ram.h"

#include <algorithm>

#include "orva_framebuffer_operations.h"
#include "orva_native_target.h"
#include "orva_render_target.h"
#include "orva_render_target_manager.h"
#include "orva_render_worker.h"
#include "orva_shader_library.h"
#include "orva_workload.h"

namespace Orva {

namespace {

constexpr uint8_t kDepthFmt = 5;
constexpr int32_t kMaxRows = 8192;

// Rows from the top to the rounded-up bottom of a drawn rectangle.
uint32_t rowsOf(const FixedRect& rect) {
    // Coordinates count quarter pixels, so adding 3 before the shift rounds up: 957 gives 960 >> 2
    // = 240 rows, and so does 960. The 64-bit sum cannot overflow, a negative bottom gives 0, and
    // the result stops at kMaxRows.
    return uint32_t(std::clamp((int64_t(rect.lry) + 3) >> 2, int64_t(0), int64_t(kMaxRows)));
}

// Rounds up as rowsOf does, but has no upper bound of its own; widthOf caps it at the pair's
// width.
uint32_t columnsOf(const FixedRect& rect) { return uint32_t(std::max((int64_t(rect.lrx) + 3) >> 2, int64_t(0))); }

// A rectangle under two rows is a span of one row: only its drawn columns
// count, so that a short write is not taken for the whole row.
uint32_t widthOf(const FixedRect& rect, uint32_t pairWidth) {
    // With a pair width of 320, a rectangle with lry 4 and lrx 320 covers one row and 80 columns,
    // so the width is 80; with lry 8 it covers two rows and the width is 320.
    return rowsOf(rect) < 2 ? std::min(columnsOf(rect), pairWidth) : pairWidth;
}

}  // namespace

RenderToRAM::RenderToRAM() = default;
RenderToRAM::~RenderToRAM() = default;

bool RenderToRAM::mustRenderFirst(uint32_t index, bool copyWithGPU, uint8_t& syncFlag) {
    return renderToRAMFirst(index, copyWithGPU, syncFlag);
}

std::vector<uint32_t> RenderToRAM::batchEnds(std::vector<FramebufferPair>& pairs, uint32_t pairCount,
                                             bool copyWithGPU) {
    std::vector<uint32_t> ends;
    pairCount = std::min<uint32_t>(pairCount, uint32_t(pairs.size()));
    for (uint32_t i = 0; i < pairCount; i++) {
        // mustRenderFirst stands first in the condition so that it runs, and can set the sync
        // flag, for every pair. Pair 0 never ends a batch, since that batch would be empty. With
        // four pairs of which only pair 2 must wait, the ends are 2 and 4.
        if (mustRenderFirst(i, copyWithGPU, pairs[i].syncRequired) && (ends.empty() ? i > 0 : ends.back() < i))
            ends.push_back(i);
    }
    if (pairCount > 0) ends.push_back(pairCount);
    return ends;
}

bool RenderToRAM::prepare(RenderWorker* worker, const FramebufferPair& pair, FramebufferManager& manager,
                          RenderTargetManager& targetManager, RenderFramebufferManager& framebufferObjects,
                          RenderToRAMPair& out) {
    // Reset before the early returns: a pair that drew nothing keeps a null colour image, which
    // convert and writeBack take as nothing to do.
    out = RenderToRAMPair();
    if (pair.drawColorRect.isEmpty() || rowsOf(pair.drawColorRect) == 0) return false;
    const uint32_t pairWidth = pair.colorImage.width;
    const uint32_t colorWidth = widthOf(pair.drawColorRect, pairWidth);
    if (colorWidth == 0) return false;
    out.color = manager.get(pair.colorImage.address, pair.colorImage.siz, colorWidth, rowsOf(pair.drawColorRect));
    // The key comes from the registered framebuffer, not from the pair's own image, so the target
    // follows the address, width and pixel size the manager settled on. The type is part of the
    // key, which keeps a colour and a depth target of one address apart.
    out.colorTarget = &targetManager.get(
        RenderTargetKey(out.color->addressStart, out.color->width, out.color->siz, Framebuffer::Type::Color));
    out.ownDepth = pair.depthRead != 0 || pair.depthWrite != 0;
    if (out.ownDepth) {
        // A pair can use depth without a depth rectangle of its own; the colour rectangle then
        // gives the size, and convert makes the same choice for the written area.
        const FixedRect& rect = pair.drawDepthRect.isEmpty() ? pair.drawColorRect : pair.drawDepthRect;
        out.depth = manager.get(pair.depthImage.address, 2, widthOf(rect, pairWidth), std::max(rowsOf(rect), 1u));
        out.depth->usedAsDepth = true;
        out.depthTarget = &targetManager.get(
            RenderTargetKey(out.depth->addressStart, out.depth->width, out.depth->siz, Framebuffer::Type::Depth));
    } else {
        if (sharedDepth == nullptr) {
            // Takes the manager's current sample description, because the attachments of one
            // framebuffer must agree in sample count.
            sharedDepth = std::make_unique<RenderTarget>(0, Framebuffer::Type::Depth, targetManager.multisampling,
                                                         targetManager.usesHDR);
        }
        out.depthTarget = sharedDepth.get();
    }
    for (Framebuffer* framebuffer : {out.color, out.depth}) {
        if (framebuffer != nullptr && framebuffer->nativeTarget != nullptr)
            framebuffer->nativeTarget->resetBufferHistory();
    }

    // Both targets at the largest size among the colour image and the two
    // targets, so that they can be bound together.
    uint32_t width = 0, height = 0, misalignment = 0;
    RenderTarget::computeScaledSize(out.color->width, out.color->height, out.colorTarget->resolutionScale, width,
                                    height, misalignment);
    // Targets only grow, so the larger of the existing sizes counts too. A colour image needing
    // 640x480 next to a shared depth target of 1280x960 makes both targets 1280x960.
    width = std::max({width, out.colorTarget->width, out.depthTarget->width});
    height = std::max({height, out.colorTarget->height, out.depthTarget->height});
    for (RenderTarget* target : {out.colorTarget, out.depthTarget}) {
        // A resize that returns true has replaced the texture. The cached framebuffer objects
        // still refer to the old one and are made once per key, so they must go before the pair is
        // drawn.
        if (target->resize(worker, width, height)) framebufferObjects.destroyAllWithRenderTarget(target);
    }
    return true;
}

// Works in two steps whose order matters: first the target gets a base, either pixels from the
// other kind of target or a clear, then the unread RDRAM rows are drawn over it. A target whose
// last write was already of this type keeps its pixels.
void RenderToRAM::reload(RenderWorker* worker, Workload& workload, uint32_t pairIndex, Framebuffer& framebuffer,
                         RenderTarget* target, Framebuffer::Type type, uint8_t fmt, RenderTargetManager& targetManager,
                         FramebufferChangePool& pool, const uint8_t* rdram, size_t rdramSize,
                         const ShaderLibrary* library) {
    const bool depth = type == Framebuffer::Type::Depth;
    const auto clear = [&] {
        if (depth)
            target->clearDepthTarget(worker);
        else
            target->clearColorTarget(worker);
    };
    if (framebuffer.isLastWriteDifferent(type)) {
        const RenderTargetKey key(framebuffer.addressStart, framebuffer.width, framebuffer.siz,
                                  framebuffer.lastWriteType);
        // Searches the map directly instead of calling get, which would create an empty target on
        // a miss and could return an override.
        auto found = targetManager.targets.find(key.hash());
        RenderTarget* source = found != targetManager.targets.end() ? found->second.get() : nullptr;
        if (source != nullptr && source != target && !source->isEmpty()) {
            // The two targets may differ in size, so only the area both have is copied.
            target->copyFromTarget(worker, source, 0, 0, std::min(target->width, source->width),
                                   std::min(target->height, source->height), library);
        } else {
            clear();
        }
        framebuffer.discardLastWrite();
    } else if (framebuffer.lastWriteType == Framebuffer::Type::None) {
        clear();
    }
    if (framebuffer.readHeight < framebuffer.height) {
        // With readHeight 200 and height 240, rows 200 to 239 are fetched; rows above them were
        // read before and may since have been drawn over.
        const uint32_t rowStart = framebuffer.readHeight, rowCount = framebuffer.height - framebuffer.readHeight;
        // The rows as RDRAM holds them now: the game's own pixels, and what
        // earlier batches of the frame wrote back. An image first met in
        // this frame has no snapshot of its own from the display lists.
        if (rdram != nullptr) {
            const uint32_t rowBytes = framebuffer.imageRowBytes(framebuffer.width);
            const size_t address = size_t(framebuffer.addressStart) + size_t(rowStart) * rowBytes;
            // Cuts the copy at the end of RDRAM: with rdramSize 0x800000 and address 0x7FFF00 at
            // most 256 bytes are stored. An address at or past the end gives size 0, and a null
            // pointer is passed instead of one outside the buffer.
            const size_t size =
                address < rdramSize ? std::min(size_t(rowCount) * rowBytes, rdramSize - address) : size_t(0);
            workload.fbStorage.store(pairIndex, uint32_t(address), size > 0 ? rdram + address : nullptr,
                                     uint32_t(size));
        }
        // Reads what the storage holds for pairIndex, so it has to follow the store above. Without
        // rdram it works from what was stored for the pair earlier.
        FramebufferChange* change = readChangeFromStorage(worker, framebuffer, workload.fbStorage, pool, type, fmt,
                                                          pairIndex, rowStart, rowCount, library);
        if (change != nullptr) target->copyFromChanges(worker, *change, framebuffer.width, rowCount, rowStart, library);
        // Moves on even when no change came back, so the same rows are not fetched again for the
        // next pair that draws here.
        framebuffer.readHeight = framebuffer.height;
    }
}

void RenderToRAM::convert(RenderWorker* worker, const FramebufferPair& pair, RenderToRAMPair& images,
                          FramebufferManager& manager, const ShaderLibrary* library) {
    if (images.color == nullptr) return;
    // Colour and depth of one pair share a timestamp, so neither counts as written after the
    // other.
    const uint64_t timestamp = manager.nextWriteTimestamp();
    Framebuffer& color = *images.color;
    color.lastWriteTimestamp = timestamp;
    color.lastWriteType = Framebuffer::Type::Color;
    color.lastWriteFmt = pair.colorImage.fmt;
    color.lastWriteRect.merge(pair.drawColorRect);
    copyRenderTargetToNative(worker, color, images.colorTarget, color.width, 0, color.height, pair.colorImage.fmt,
                             uint32_t(timestamp), library);
    // A pair that merely tests against depth leaves its depth image unstamped and unconverted, so
    // the record of its last real write stays intact.
    if (images.ownDepth && images.depth != nullptr && pair.depthWrite != 0) {
        Framebuffer& depth = *images.depth;
        depth.lastWriteTimestamp = timestamp;
        depth.lastWriteType = Framebuffer::Type::Depth;
        depth.lastWriteFmt = kDepthFmt;
        depth.lastWriteRect.merge(pair.drawDepthRect.isEmpty() ? pair.drawColorRect : pair.drawDepthRect);
        copyRenderTargetToNative(worker, depth, images.depthTarget, depth.width, 0, depth.height, kDepthFmt,
                                 uint32_t(timestamp), library);
    }
}

void RenderToRAM::writeBack(RenderToRAMPair& images, uint8_t* rdram, size_t rdramSize) {
    if (images.color == nullptr) return;
    copyNativeToRAM(*images.color, rdram, rdramSize, images.color->width, 0, images.color->height);
    // A depth image the pair did not write has no conversion queued, and
    // nothing is stored.
    if (images.ownDepth && images.depth != nullptr)
        copyNativeToRAM(*images.depth, rdram, rdramSize, images.depth->width, 0, images.depth->height);
}

}  // namespace Orva
