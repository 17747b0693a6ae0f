/*
 * Holds one frame's recorded draw data and framebuffer pairs, plans how many frames to present for
 * it, and passes such records from a producer to a consumer through a ring. The producer fills the
 * slot at writeCursor and publishes it with advanceToNextWorkload; the consumer takes it with
 * threadWaitForWorkload and makes room with threadAdvanceBarrier. Records are reset and reused, so
 * their arrays keep the capacity earlier frames gave them. The three condition variables have a
 * mutex each, and setRunning(false) wakes the waiters on all of them.
 */
#include "orva_workload.h"

#include <algorithm>
#include <cmath>

namespace Orva {

namespace {

interop::float4x4 identityTransform() {
    interop::float4x4 m = {};
    for (int i = 0; i < 4; i++) m.m[i][i] = 1.0f;
    return m;
}

// Grows an array of reused records to at least n, to twice n when short.
void adjustVector(std::vector<FramebufferPair>& pairs, size_t n) {
    // Asking for 5 with room for 4 reserves 10. A reallocation moves the pairs, so references into
    // the array must be taken after this call, as addFramebufferPair does.
    if (pairs.capacity() < n) pairs.reserve(2 * n);
    if (pairs.size() < n) pairs.resize(n);
}

}  // namespace

void DrawData::reset() {
    // Emptied with their capacity kept: a frame like the last one appends
    // in place.
    for (auto* array :
         {&positions, &velocities, &texcoords, &texcoordVelocities, &rdpPositions, &rdpTexcoords, &rdpColors}) {
        array->clear();
    }
    for (auto* array :
         {&viewProjIndices, &worldIndices, &fogIndices, &lightIndices, &lookAtIndices, &rspViewportOrigins}) {
        array->clear();
    }
    for (auto* array :
         {&triangleIndices, &modifyPosUints, &viewProjTransformGroups, &worldTransformGroups,
          &worldTransformSegmentedAddresses, &worldTransformPhysicalAddresses, &worldTransformVertexIndices}) {
        array->clear();
    }
    for (auto* array :
         {&viewTransforms, &projTransforms, &viewProjTransforms, &worldTransforms, &interpolatedViewTransforms,
          &interpolatedProjTransforms, &interpolatedViewProjTransforms, &prevInterpolatedViewTransforms,
          &prevInterpolatedProjTransforms, &prevInterpolatedViewProjTransforms, &prevWorldTransforms,
          &invTWorldTransforms, &interpolatedWorldTransforms}) {
        array->clear();
    }
    interpolatedRdpTiles.clear();
    interpolatedRspLookAts.clear();
    normColors.clear();
    lightCounts.clear();
    transformedPositions.clear();
    screenPositions.clear();
    callTiles.clear();
    rdpTiles.clear();
    gpuTiles.clear();
    rdpParams.clear();
    renderParams.clear();
    extraParams.clear();
    loadOperations.clear();
    pointLights.clear();
    rspViewports.clear();
    rspClipRatios.clear();
    rspLights.clear();
    rspFogs.clear();
    rspLookAts.clear();
    transformGroups.clear();
    transformIndicesByAddress.clear();

    // Index 0 of the transforms and viewports is a neutral default, so that
    // vertices drawn before the game loads anything still index something.
    rspClipRatios.insert(rspClipRatios.end(), {1, 1, -1, -1});
    rspViewports.push_back({{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}});
    viewTransforms.push_back(identityTransform());
    projTransforms.push_back(identityTransform());
    viewProjTransforms.push_back(identityTransform());
    worldTransforms.push_back(identityTransform());
    transformGroups.push_back(TransformGroup());
    for (auto* array : {&viewProjTransformGroups, &worldTransformGroups, &worldTransformSegmentedAddresses,
                        &worldTransformPhysicalAddresses, &worldTransformVertexIndices}) {
        array->push_back(0);
    }
    rspViewportOrigins.push_back(0);
}

void Workload::begin(uint64_t newId) {
    reset();
    id = newId;
}

void Workload::reset() {
    id = 0;
    fbPairCount = 0;
    fbPairSubmitted = 0;
    gameCallCount = 0;
    vertexTestZIndexCount = 0;
    viewportIndexCount = 0;
    rectIndexCount = 0;
    ditherNoiseStrength = 1.0f;
    commandWarnings.clear();
    spriteCommands.clear();
    fbChangePool.reset();
    fbStorage.reset();
    // Only the first pair is reset here; later ones keep their old contents until
    // addFramebufferPair reaches them.
    adjustVector(fbPairs, 1);
    fbPairs[0].reset();
    drawData.reset();
    resetDrawDataRanges();
}

bool Workload::addFramebufferPair(uint32_t colorAddress, uint8_t colorFmt, uint8_t colorSiz, uint16_t colorWidth,
                                  uint32_t depthAddress) {
    bool appended = false;
    // An empty last pair is overwritten rather than followed by another, so a second call while
    // the pair is still empty leaves one pair and returns false.
    if (fbPairCount == 0 || !fbPairs[fbPairCount - 1].isEmpty()) {
        fbPairCount++;
        adjustVector(fbPairs, fbPairCount);
        appended = true;
    } else {
        // A reused pair starts over: submitted or not before, it is open now.
        fbPairSubmitted = std::min(fbPairSubmitted, fbPairCount - 1);
    }
    FramebufferPair& pair = fbPairs[fbPairCount - 1];
    pair.reset();
    pair.colorImage.address = colorAddress;
    pair.colorImage.fmt = colorFmt;
    pair.colorImage.siz = colorSiz;
    pair.colorImage.width = colorWidth;
    pair.depthImage.address = depthAddress;
    return appended;
}

void Workload::debuggerRepeatWeights(float& previous, float& current) const {
    const float weight = debuggerInterpolationWeight;
    // A NaN would pass through clamp, so a non-finite weight shows the current frame alone. A
    // weight of 0.25 gives current 0.25 and previous 0.75.
    current = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 1.0f;
    previous = 1.0f - current;
}

uint64_t Workload::drawDataCount(DrawRange range) const {
    const DrawData& d = drawData;
    // updateDrawDataRanges asks by number, so an enumerator without a case here would get 0 and
    // its range would stay empty.
    switch (range) {
        case DrawRange::Positions:
            return d.positions.size();
        case DrawRange::Velocities:
            return d.velocities.size();
        case DrawRange::Texcoords:
            return d.texcoords.size();
        case DrawRange::TexcoordVelocities:
            return d.texcoordVelocities.size();
        case DrawRange::NormColors:
            return d.normColors.size();
        case DrawRange::ViewProjIndices:
            return d.viewProjIndices.size();
        case DrawRange::WorldIndices:
            return d.worldIndices.size();
        case DrawRange::FogIndices:
            return d.fogIndices.size();
        case DrawRange::LightIndices:
            return d.lightIndices.size();
        case DrawRange::LightCounts:
            return d.lightCounts.size();
        case DrawRange::LookAtIndices:
            return d.lookAtIndices.size();
        case DrawRange::TriangleIndices:
            return d.triangleIndices.size();
        case DrawRange::ModifyPosUints:
            return d.modifyPosUints.size();
        case DrawRange::RDPParams:
            return d.rdpParams.size();
        case DrawRange::RenderParams:
            return d.renderParams.size();
        case DrawRange::ViewProjTransforms:
            return d.viewProjTransforms.size();
        case DrawRange::WorldTransforms:
            return d.worldTransforms.size();
        case DrawRange::GPUTiles:
            return d.gpuTiles.size();
        case DrawRange::CallTiles:
            return d.callTiles.size();
        case DrawRange::LoadOperations:
            return d.loadOperations.size();
        case DrawRange::RSPViewports:
            return d.rspViewports.size();
        case DrawRange::RSPFogs:
            return d.rspFogs.size();
        case DrawRange::RSPLights:
            return d.rspLights.size();
        case DrawRange::RSPLookAts:
            return d.rspLookAts.size();
        case DrawRange::RDPPositions:
            return d.rdpPositions.size();
        case DrawRange::RDPTexcoords:
            return d.rdpTexcoords.size();
        case DrawRange::RDPColors:
            return d.rdpColors.size();
        case DrawRange::Count:
            break;
    }
    return 0;
}

void Workload::resetDrawDataRanges() { drawRanges.fill(DrawDataRange()); }

// `last` moves to the array's present size and nextDrawDataRanges then pulls `first` up to it, so
// the next update spans just what was appended: 300 positions growing to 420 give 300 to 420.
void Workload::updateDrawDataRanges() {
    for (size_t i = 0; i < drawRanges.size(); i++) drawRanges[i].last = drawDataCount(DrawRange(i));
}

void Workload::nextDrawDataRanges() {
    for (DrawDataRange& range : drawRanges) range.first = range.last;
}

void Workload::nextDrawDataRange(DrawRange range) {
    DrawDataRange& r = drawRanges[size_t(range)];
    r.first = r.last;
}

// Shares out presented frames with two running sums, so that rates that don't divide evenly still
// add up over time. From 20 to 60 a game frame gets 60 / 20 = 3; from 30 to 50 the counts run 1,
// 2, 2, five frames for three. The sums advance here and in nextWeights, so the counts hold only
// when nextWeights is called once per planned frame.
FramePacing::Plan FramePacing::plan(uint32_t gameRate, uint32_t targetRate, bool paused, bool hasEarlyPresentTarget) {
    Plan plan;
    if (targetRate == 0) {
        plan.frameTime = gameRate == 0 ? 1.0f / 30.0f : 1.0f / float(gameRate);
        return plan;
    }
    if (gameRate == 0) {
        plan.frameTime = 1.0f / 30.0f;
        gameSum = targetSum = 0;
    } else if (gameRate >= targetRate || paused || !hasEarlyPresentTarget) {
        plan.frameTime = 1.0f / float(gameRate);
        gameSum = targetSum = 0;
    } else {
        plan.interpolating = true;
        if (gameRate != lastGameRate || targetRate != lastTargetRate) gameSum = targetSum = 0;
        targetSum += targetRate;
        plan.frameCount = uint32_t((targetSum - gameSum) / int64_t(gameRate));
        plan.frameTime = 1.0f / float(targetRate);
        // A late presenter costs one frame, and at least one is left. gameSum takes the step
        // nextWeights would have made, so a plan of 3 at 20 to 60 becomes 2, with weights 1/3 to
        // 2/3 and 2/3 to 1.
        if (plan.frameCount > 1 && presenterBehind) {
            gameSum += gameRate;
            presenterBehind = false;
            plan.frameCount--;
        }
    }
    lastTargetRate = targetRate;
    lastGameRate = gameRate;
    return plan;
}

void FramePacing::nextWeights(uint32_t gameRate, uint32_t targetRate, float& previous, float& current) {
    const auto weight = [&] {
        // Clamped because a step can begin before the current game frame's span: at 30 to 50 the
        // second plan's first weight comes to (30 + 50 - 100) / 50 = -0.4 and is taken as 0.
        // targetRate must not be 0.
        return std::clamp(float(gameSum + targetRate - targetSum) / float(targetRate), 0.0f, 1.0f);
    };
    previous = weight();
    gameSum += gameRate;
    current = weight();
}

WorkloadQueue::WorkloadQueue() {
    for (Workload& workload : workloads) workload.reset();
}

WorkloadQueue::~WorkloadQueue() = default;

void WorkloadQueue::reset() {
    for (Workload& workload : workloads) workload.reset();
    readCursor = 0;
    writeCursor = 0;
    barrierCursor = kWorkloadCount - 1;
    processedWorkloadId = 0;
    lastPresentId = 0;
    redrawAllowed = false;
}

// Publishes the filled slot by moving writeCursor past it, after waiting until the next slot is
// not the barrier's. The lock is released on every turn of the wait, so threadAdvanceBarrier can
// get in.
void WorkloadQueue::advanceToNextWorkload() {
    const uint32_t next = (writeCursor + 1) % kWorkloadCount;
    // A queue that is not running has nobody to free the barrier slot:
    // waiting for it would hang the producer for good.
    while (running) {
        std::unique_lock<std::mutex> lock(cursorMutex);
        if (barrierCursor != next) break;
    }
    {
        std::unique_lock<std::mutex> lock(cursorMutex);
        writeCursor = next;
    }
    cursorChanged.notify_all();
}

void WorkloadQueue::repeatLastWorkload() {
    {
        std::unique_lock<std::mutex> lock(cursorMutex);
        readCursor = previousWriteCursor();
    }
    cursorChanged.notify_all();
}

// Returns once whoever holds renderingMutex lets it go; the lock is dropped at once, so rendering
// may begin again afterwards.
void WorkloadQueue::waitForIdle() { std::unique_lock<std::mutex> lock(renderingMutex); }

// The hold ends when threadWaitForWorkload next hands out a slot, as that sets redrawAllowed
// again.
void WorkloadQueue::holdStill() {
    {
        std::unique_lock<std::mutex> lock(cursorMutex);
        redrawAllowed = false;
    }
    // A redraw begun before is finished; one about to begin sees the flag.
    waitForIdle();
}

void WorkloadQueue::waitForWorkloadId(uint64_t id) {
    std::unique_lock<std::mutex> lock(workloadIdMutex);
    // A later id also satisfies the wait, and so does stopping, so a return alone doesn't prove
    // the workload was processed.
    workloadIdChanged.wait(lock, [&] { return processedWorkloadId >= id || !running; });
}

int32_t WorkloadQueue::threadWaitForWorkload() { return threadWaitForWorkload(nullptr); }

// Returns a slot index, kRedraw, or -1 when stopped. redrawReady runs with cursorMutex held, so it
// must not call queue methods that lock it, and a change in its answer is noticed only after a
// wake on cursorChanged.
int32_t WorkloadQueue::threadWaitForWorkload(const std::function<bool()>& redrawReady) {
    std::unique_lock<std::mutex> lock(cursorMutex);
    const auto redraw = [&] { return redrawAllowed && redrawReady && redrawReady(); };
    cursorChanged.wait(lock, [&] { return readCursor != writeCursor || !running || redraw(); });
    if (!running) return -1;
    // New work comes before a redraw: equal cursors here mean that only the redraw test ended the
    // wait.
    if (readCursor == writeCursor) return kRedraw;
    const uint32_t slot = readCursor;
    // Taking the slot doesn't free it: barrierCursor holds the producer off until
    // threadAdvanceBarrier moves it on.
    readCursor = (slot + 1) % kWorkloadCount;
    redrawAllowed = true;
    return int32_t(slot);
}

void WorkloadQueue::threadAdvanceBarrier() {
    // The producer spins on the cursor; nobody waits to be told.
    std::unique_lock<std::mutex> lock(cursorMutex);
    barrierCursor = (barrierCursor + 1) % kWorkloadCount;
}

void WorkloadQueue::threadAdvanceWorkloadId(uint64_t id) {
    {
        std::unique_lock<std::mutex> lock(workloadIdMutex);
        processedWorkloadId = id;
    }
    workloadIdChanged.notify_all();
}

void WorkloadQueue::setIdleActive(bool active) {
    {
        std::unique_lock<std::mutex> lock(idleMutex);
        idleActive = active;
    }
    idleChanged.notify_all();
}

bool WorkloadQueue::threadWaitForIdleWork() {
    std::unique_lock<std::mutex> lock(idleMutex);
    // idleActive isn't cleared here, so calls return at once until setIdleActive(false).
    idleChanged.wait(lock, [&] { return idleActive || !running; });
    return running;
}

void WorkloadQueue::setRunning(bool value) {
    {
        // Each wait tests `running` under its own mutex, so all three are held for the change and
        // no waiter can miss it between its test and its sleep; scoped_lock takes them without
        // deadlock.
        std::scoped_lock lock(cursorMutex, workloadIdMutex, idleMutex);
        running = value;
    }
    cursorChanged.notify_all();
    workloadIdChanged.notify_all();
    idleChanged.notify_all();
}

}  // namespace Orva
