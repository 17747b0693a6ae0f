/*
 * Collects the draw calls made into one colour and depth image pair, split into projections, and
 * sums up what they do as they arrive. A projection is opened first, then calls are appended to
 * the newest one while depth use, dither modes and the fill-only flag are updated. Later queries
 * read those totals instead of walking the calls, except the early-present test, which inspects
 * the blender state of a lone call. Resetting a pair readies it for reuse and keeps its projection
 * storage.
 */
#include "orva_framebuffer_pair.h"

namespace Orva {

namespace {

constexpr uint32_t cycleType(uint32_t otherModeH) { return (otherModeH >> 20) & 3; }
constexpr uint32_t kCycleOne = 0, kCycleTwo = 1, kCycleFill = 3;
constexpr uint32_t kForceBlend = 0x4000;

// A blender cycle that mixes with the memory colour by the memory's own
// alpha (A = 3, M = 2, B = 1): a present made before the pair is drawn
// would show it unblended.
bool memoryAlphaBlend(uint32_t otherModeL, uint32_t aShift, uint32_t mShift, uint32_t bShift) {
    return ((otherModeL >> aShift) & 3) == 3 && ((otherModeL >> mShift) & 3) == 2 && ((otherModeL >> bShift) & 3) == 1;
}

}  // namespace

// The projections vector is left alone: projectionCount says how many entries are live, and
// changeProjection resets a stale slot when it hands it out. The image addresses also keep their
// values.
void FramebufferPair::reset() {
    projectionCount = 0;
    gameCallCount = 0;
    flags = 0;
    displayListAddress = 0;
    displayListCounter = 0;
    for (uint32_t& counter : ditherCounters) counter = 0;
    flushReason = FlushReason::None;
    depthImage.changed = 0;
    depthRead = 0;
    depthWrite = 0;
    syncRequired = 0;
    // Starts at 1 and can only drop to 0, so a pair without calls still reads as fill-only; check
    // gameCallCount where that matters.
    fillRectOnly = 1;
    words.clear();
    framebufferOperations.clear();
    pendingTileOperations.clear();
    scissorRect.reset();
    drawColorRect.reset();
    drawDepthRect.reset();
}

uint32_t FramebufferPair::changeProjection(uint32_t transformsIndex, Projection::Type type) {
    projectionCount++;
    // Grows to twice the count needed: a third projection in a vector of 2 makes it 6. Growing can
    // move the elements, so hold the returned index rather than a reference.
    if (projections.size() < projectionCount) projections.resize(size_t(projectionCount) * 2);
    Projection& projection = projections[projectionCount - 1];
    projection.reset();
    projection.transformsIndex = transformsIndex;
    projection.type = type;
    return projectionCount - 1;
}

// Compares with the newest projection only, so going back to an earlier transform yields false.
bool FramebufferPair::inProjection(uint32_t transformsIndex, Projection::Type type) const {
    if (projectionCount == 0) return false;
    const Projection& projection = projections[projectionCount - 1];
    return projection.transformsIndex == transformsIndex && projection.type == type;
}

void FramebufferPair::addGameCall(const GameCall& call) {
    // Every draw opens its projection before its call is flushed; a call
    // that arrives without one still gets a home rather than being lost.
    if (projectionCount == 0) changeProjection(0, Projection::None);
    Projection& projection = projections[projectionCount - 1];
    projection.addGameCall(call);
    const uint32_t otherModeL = call.callDesc.otherModeL();
    const uint32_t otherModeH = call.callDesc.otherModeH();
    if (otherModeL & 0x10) depthRead = 1;
    if (otherModeL & 0x20) depthWrite = 1;
    if (projection.type != Projection::Rectangle || cycleType(otherModeH) != kCycleFill) fillRectOnly = 0;
    gameCallCount++;
    // Bits 6 and 7 hold the RGB dither mode, 0 to 3, which matches the four counters.
    ditherCounters[(otherModeH >> 6) & 3]++;
}

bool FramebufferPair::isEmpty() const {
    return gameCallCount == 0 && framebufferOperations.empty() && pendingTileOperations.empty();
}

bool FramebufferPair::earlyPresentCandidate() const {
    // With a total of one call, at most one projection is non-empty and its gameCalls[0] is that
    // call.
    if (gameCallCount != 1) return true;
    for (uint32_t p = 0; p < projectionCount; p++) {
        const Projection& projection = projections[p];
        if (projection.gameCallCount == 0 || projection.type != Projection::Rectangle) continue;
        const DrawCall& call = projection.gameCalls[0].callDesc;
        const uint32_t otherModeL = call.otherModeL();
        const bool forceBlend = (otherModeL & kForceBlend) != 0;
        // For example, otherModeL 0x0C844000 gives A = 3, M = 2, B = 1 here with force blend set,
        // so a one-cycle rectangle returns false.
        const bool firstCycle = memoryAlphaBlend(otherModeL, 26, 22, 18);
        const bool secondCycle = memoryAlphaBlend(otherModeL, 24, 20, 16);
        switch (cycleType(call.otherModeH())) {
            case kCycleOne:
                if (forceBlend && firstCycle) return false;
                break;
            case kCycleTwo:
                // The first of two cycles counts even without force blend; the second needs it.
                if (firstCycle || (forceBlend && secondCycle)) return false;
                break;
            default:
                break;
        }
    }
    return true;
}

const char* FramebufferPair::flushReasonText(FlushReason reason) {
    switch (reason) {
        case FlushReason::SamplingFromColorImage:
            return "The next framebuffer pair samples from this color image.";
        case FlushReason::SamplingFromDepthImage:
            return "The next framebuffer pair samples from this depth image.";
        case FlushReason::ColorImageChanged:
            return "The color image was changed.";
        case FlushReason::DepthImageChanged:
            return "The depth image was changed.";
        case FlushReason::ProcessDisplayListsEnd:
            return "All display lists were processed.";
        default:
            return "No valid reason provided.";
    }
}

bool renderToRAMFirst(uint32_t index, bool copyWithGPU, uint8_t& syncFlag) {
    if (copyWithGPU) return syncFlag != 0;
    // Overwrites whatever the flag held, clearing it for pair 0.
    syncFlag = index > 0 ? 1 : 0;
    return index > 0;
}

}  // namespace Orva
