/*
 * Checks the per-frame Workload record, the ring of four that passes such records from a producer
 * to a render thread, and the pacing that decides how many frames each one is shown as. The
 * producer writes a slot and advances; the render side waits for a slot, takes it, and moves a
 * barrier on to free it for writing again. The queue tests play one or both sides themselves, with
 * real threads where a call is expected to block. A wait that is never released shows up as a
 * hanging test, not as a failed expectation.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "orva_workload.h"

namespace {

using Orva::DrawRange;
using Orva::Workload;
using Orva::WorkloadQueue;

bool isIdentity(const interop::float4x4& m) {
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
        }
    }
    return true;
}

// begin sets the id and resets the draw data. Entry 0 of the indexed arrays is put back each time,
// so an index of 0 names a valid, neutral record before the frame has added its own.
TEST(WorkloadTest, ResetDrawDataLeavesOneNeutralDefaultOfEachIndexedRecord) {
    Workload workload;
    workload.drawData.positions.assign(30, 1.0f);
    workload.drawData.viewTransforms.resize(5);
    workload.drawData.transformIndicesByAddress.insert({0x100, 1});
    workload.begin(9);
    const Orva::DrawData& d = workload.drawData;
    EXPECT_EQ(workload.id, 9u);
    EXPECT_TRUE(d.positions.empty());
    // Clearing keeps the allocation, so a following frame of similar size need not grow the array
    // again.
    EXPECT_GE(d.positions.capacity(), 30u);
    EXPECT_TRUE(d.transformIndicesByAddress.empty());
    ASSERT_EQ(d.rspClipRatios.size(), 4u);
    EXPECT_EQ(d.rspClipRatios[0], 1);
    EXPECT_EQ(d.rspClipRatios[1], 1);
    EXPECT_EQ(d.rspClipRatios[2], -1);
    EXPECT_EQ(d.rspClipRatios[3], -1);
    ASSERT_EQ(d.rspViewports.size(), 1u);
    EXPECT_EQ(d.rspViewports[0].scale.x, 1.0f);
    EXPECT_EQ(d.rspViewports[0].scale.z, 1.0f);
    EXPECT_EQ(d.rspViewports[0].translate.x, 0.0f);
    for (const auto* array : {&d.viewTransforms, &d.projTransforms, &d.viewProjTransforms, &d.worldTransforms}) {
        ASSERT_EQ(array->size(), 1u);
        EXPECT_TRUE(isIdentity((*array)[0]));
    }
    ASSERT_EQ(d.transformGroups.size(), 1u);
    EXPECT_EQ(d.transformGroups[0].groupId, 0xFFFFFFFFu);
    EXPECT_EQ(d.transformGroups[0].flag, 1);
    EXPECT_EQ(d.transformGroups[0].ordering, 1);
    for (const auto* array : {&d.viewProjTransformGroups, &d.worldTransformGroups, &d.worldTransformSegmentedAddresses,
                              &d.worldTransformPhysicalAddresses, &d.worldTransformVertexIndices}) {
        ASSERT_EQ(array->size(), 1u);
        EXPECT_EQ((*array)[0], 0u);
    }
    ASSERT_EQ(d.rspViewportOrigins.size(), 1u);
    // The default entries are not vertices: the count stays 0 although worldTransformVertexIndices
    // already holds one element.
    EXPECT_EQ(d.vertexCount(), 0u);
}

TEST(WorkloadTest, ResetClearsTheFrameButKeepsAPairToDrawInto) {
    Workload workload;
    workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
    workload.fbPairs[0].changeProjection(0, Orva::Projection::Perspective);
    workload.fbPairs[0].addGameCall({});
    workload.addFramebufferPair(0x300000, 0, 2, 320, 0x200000);
    workload.gameCallCount = 5;
    workload.fbPairSubmitted = 1;
    workload.vertexTestZIndexCount = 6;
    workload.ditherNoiseStrength = 0.5f;
    workload.commandWarnings.emplace_back();
    workload.spriteCommands.emplace_back();
    workload.reset();
    EXPECT_EQ(workload.id, 0u);
    EXPECT_EQ(workload.fbPairCount, 0u);
    EXPECT_EQ(workload.fbPairSubmitted, 0u);
    EXPECT_EQ(workload.gameCallCount, 0u);
    EXPECT_EQ(workload.vertexTestZIndexCount, 0u);
    EXPECT_EQ(workload.ditherNoiseStrength, 1.0f);
    EXPECT_TRUE(workload.commandWarnings.empty());
    EXPECT_TRUE(workload.spriteCommands.empty());
    // fbPairCount, not the vector's size, tells how many pairs are in use. The vector keeps at
    // least one element, and the current index is 0 for a count of 0 instead of wrapping around on
    // count - 1, so code that asks for the current pair always finds one.
    ASSERT_GE(workload.fbPairs.size(), 1u);
    EXPECT_EQ(workload.fbPairs[0].gameCallCount, 0u);
    EXPECT_EQ(workload.currentFramebufferPairIndex(), 0u);
}

// addFramebufferPair returns true when it opens a further pair and false when it takes over the
// last one because nothing was drawn or queued in it. On reuse the count stays at 1 and the color
// and depth images are overwritten with the new ones.
TEST(WorkloadTest, AddFramebufferPairReusesAnEmptyLastPair) {
    Workload workload;
    EXPECT_EQ(workload.currentFramebufferPairIndex(), 0u);
    EXPECT_TRUE(workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000));
    EXPECT_FALSE(workload.addFramebufferPair(0x180000, 0, 3, 640, 0x280000));
    EXPECT_EQ(workload.fbPairCount, 1u);
    const Orva::FramebufferPair& reused = workload.fbPairs[0];
    EXPECT_EQ(reused.colorImage.address, 0x180000u);
    EXPECT_EQ(reused.colorImage.siz, 3);
    EXPECT_EQ(reused.colorImage.width, 640);
    EXPECT_EQ(reused.depthImage.address, 0x280000u);

    // A pair with a call, or with operations waiting, is kept.
    workload.fbPairs[0].addGameCall({});
    EXPECT_TRUE(workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000));
    // A waiting operation is enough to keep a pair, even with no game call in it: pair 1 stays and
    // the next call opens index 2.
    workload.fbPairs[1].framebufferOperations.emplace_back();
    EXPECT_TRUE(workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000));
    EXPECT_EQ(workload.fbPairCount, 3u);
    EXPECT_EQ(workload.currentFramebufferPairIndex(), 2u);
    EXPECT_EQ(&workload.currentFramebufferPair(), &workload.fbPairs[2]);
    // The reused or new pair starts clean.
    EXPECT_TRUE(workload.fbPairs[2].framebufferOperations.empty());
}

TEST(WorkloadTest, AReusedPairIsOpenAgainThoughItsEmptyPredecessorWasSubmitted) {
    Workload workload;
    workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
    workload.fbPairSubmitted = 1;
    EXPECT_FALSE(workload.addFramebufferPair(0x180000, 0, 2, 320, 0x200000));
    // Pair 0 had been counted as submitted while empty. Were the count left at 1, calls added to
    // the reused pair would lie below it and pass for already submitted.
    EXPECT_EQ(workload.fbPairSubmitted, 0u);
    // A pair with calls is kept and stays submitted.
    workload.fbPairs[0].addGameCall({});
    workload.fbPairSubmitted = 1;
    EXPECT_TRUE(workload.addFramebufferPair(0x180000, 0, 2, 320, 0x200000));
    // The new pair has index 1, the first one not yet submitted, so the count needs no correction
    // here.
    EXPECT_EQ(workload.fbPairSubmitted, 1u);
}

// Each range is half open, from first up to but not including last. updateDrawDataRanges moves
// last to the array's present size, and nextDrawDataRanges moves first up to last once that part
// is dealt with. Nine positions give 0 to 9; after the step, growing to 15 gives 9 to 15.
TEST(WorkloadTest, DrawDataRangesCoverWhatWasAddedSinceTheLastUpload) {
    Workload workload;
    workload.begin(1);
    for (const auto& range : workload.drawRanges) {
        EXPECT_EQ(range.first, 0u);
        EXPECT_EQ(range.last, 0u);
    }
    workload.drawData.positions.assign(9, 0.0f);
    workload.updateDrawDataRanges();
    // A reference, so the expectations further down read the range as it stands after each later
    // call.
    const auto& positions = workload.drawRanges[size_t(DrawRange::Positions)];
    EXPECT_EQ(positions.first, 0u);
    EXPECT_EQ(positions.last, 9u);
    // The defaults are part of the first upload.
    EXPECT_EQ(workload.drawRanges[size_t(DrawRange::WorldTransforms)].last, 1u);
    EXPECT_EQ(workload.drawRanges[size_t(DrawRange::RSPViewports)].last, 1u);
    workload.nextDrawDataRanges();
    workload.drawData.positions.resize(15);
    workload.updateDrawDataRanges();
    EXPECT_EQ(positions.first, 9u);
    EXPECT_EQ(positions.last, 15u);
    workload.drawData.triangleIndices.resize(3);
    workload.updateDrawDataRanges();
    // The single-range form moves on just the named array: the triangle indices start at 3 now,
    // while the positions still wait from 9.
    workload.nextDrawDataRange(DrawRange::TriangleIndices);
    EXPECT_EQ(workload.drawRanges[size_t(DrawRange::TriangleIndices)].first, 3u);
    EXPECT_EQ(positions.first, 9u);
    // A new workload starts its arrays over, so the ranges must fall back to 0 too; kept at 9 to
    // 15 they would point past the emptied positions.
    workload.begin(2);
    EXPECT_EQ(positions.first, 0u);
    EXPECT_EQ(positions.last, 0u);
}

TEST(WorkloadQueueTest, FourResetWorkloadsAndAWrappingWriteCursor) {
    WorkloadQueue queue;
    for (const Workload& workload : queue.workloads) {
        EXPECT_GE(workload.fbPairs.size(), 1u);
        EXPECT_EQ(workload.drawData.worldTransforms.size(), 1u);
    }
    EXPECT_EQ(&queue.current(), &queue.workloads[0]);
    // One before slot 0 is slot 3: the step back wraps within the ring instead of underflowing the
    // unsigned cursor.
    EXPECT_EQ(queue.previousWriteCursor(), 3u);
    for (uint32_t expected : {1u, 2u, 3u, 0u}) {
        // This queue is not running, so the advance passes the barrier at slot 3 without waiting
        // for a render side that does not exist.
        queue.advanceToNextWorkload();
        EXPECT_EQ(queue.writeCursor, expected);
    }
    queue.advanceToNextWorkload();
    EXPECT_EQ(queue.previousWriteCursor(), 0u);
}

}  // namespace

namespace {

// A running ring without a render thread: the test plays that thread.
struct RunningQueue {
    WorkloadQueue queue;
    RunningQueue() { queue.setRunning(true); }
    // Stopping releases whoever still waits on the ring. Some tests have stopped it themselves by
    // then, so a second stop must do no harm.
    ~RunningQueue() { queue.setRunning(false); }
};

TEST(WorkloadQueueTest, TheProducerMovesOntoTheBarrierSlotOnlyOnceAWorkloadIsFinished) {
    RunningQueue ring;
    WorkloadQueue& queue = ring.queue;
    // The barrier starts one slot behind write cursor 0. That leaves the producer two free
    // advances, to 1 and 2, before it would have to step onto slot 3.
    EXPECT_EQ(queue.barrierCursor, 3u);
    queue.advanceToNextWorkload();
    queue.advanceToNextWorkload();
    EXPECT_EQ(queue.writeCursor, 2u);
    // The third advance would land on the barrier: it completes only after
    // the render thread's side moved the barrier on.
    std::thread producer([&] { queue.advanceToNextWorkload(); });
    // The oldest handed-over slot comes first: slot 0, although the producer has already gone on
    // to 2.
    EXPECT_EQ(queue.threadWaitForWorkload(), 0);
    queue.threadAdvanceBarrier();
    // The cursors are read only after the join, when the producer can no longer change them. The
    // barrier has wrapped from 3 to 0 and slot 3 is free.
    producer.join();
    EXPECT_EQ(queue.writeCursor, 3u);
    EXPECT_EQ(queue.barrierCursor, 0u);
}

// Taking a slot moves the read cursor past it, and the ring is empty once it equals the write
// cursor. repeatLastWorkload steps the read cursor back from 1 to 0, so slot 0 is handed out again
// without the producer advancing.
TEST(WorkloadQueueTest, TheRenderSideTakesSlotsInOrderAndARepeatedSlotAgain) {
    RunningQueue ring;
    WorkloadQueue& queue = ring.queue;
    queue.advanceToNextWorkload();
    EXPECT_EQ(queue.threadWaitForWorkload(), 0);
    queue.repeatLastWorkload();
    EXPECT_EQ(queue.readCursor, 0u);
    EXPECT_EQ(queue.threadWaitForWorkload(), 0);
    queue.advanceToNextWorkload();
    EXPECT_EQ(queue.threadWaitForWorkload(), 1);
    EXPECT_EQ(queue.readCursor, queue.writeCursor);
}

TEST(WorkloadQueueTest, WaitingForAWorkloadIdReturnsOnceReachedOrWhenTheQueueStops) {
    RunningQueue ring;
    WorkloadQueue& queue = ring.queue;
    queue.threadAdvanceWorkloadId(5);
    // The wait is for an id at least this high, so with 5 processed both 5 and the older 3 return
    // at once.
    queue.waitForWorkloadId(5);
    queue.waitForWorkloadId(3);
    // The thread may begin waiting before or after the id moves to 6. Either order has to end,
    // which requires the id to be checked before sleeping.
    std::thread waiter([&] { queue.waitForWorkloadId(6); });
    queue.threadAdvanceWorkloadId(6);
    waiter.join();
    // Id 100 is never reached; stopping the queue is all that lets this thread go. The processed
    // id stays at 6, so a return from the wait alone does not prove that the workload was done.
    std::thread stopped([&] { queue.waitForWorkloadId(100); });
    queue.setRunning(false);
    stopped.join();
    EXPECT_EQ(queue.processedWorkloadId, 6u);
}

TEST(WorkloadQueueTest, StoppingReleasesTheRenderAndIdleSidesWithoutAWorkload) {
    RunningQueue ring;
    WorkloadQueue& queue = ring.queue;
    // Both results start at values other than the expected ones, so -1 and false can only come
    // from the calls.
    int32_t taken = 0;
    bool idleWork = true;
    std::thread render([&] { taken = queue.threadWaitForWorkload(); });
    std::thread idle([&] { idleWork = queue.threadWaitForIdleWork(); });
    queue.setRunning(false);
    render.join();
    idle.join();
    EXPECT_EQ(taken, -1);
    EXPECT_FALSE(idleWork);
    // The producer of a stopped ring is never held at the barrier.
    for (int i = 0; i < 5; i++) queue.advanceToNextWorkload();
    // Five advances over four slots go 1, 2, 3, 0, 1, past the barrier at 3, with nobody moving
    // it.
    EXPECT_EQ(queue.writeCursor, 1u);
}

TEST(WorkloadQueueTest, ResetPutsBackTheCursorsAndIds) {
    WorkloadQueue queue;
    // Moves the write cursor to 1, the barrier to 0 and the ids to 9 and 4, so that reset has
    // something to put back.
    queue.advanceToNextWorkload();
    queue.threadAdvanceBarrier();
    queue.threadAdvanceWorkloadId(9);
    queue.lastPresentId = 4;
    queue.reset();
    EXPECT_EQ(queue.readCursor, 0u);
    EXPECT_EQ(queue.writeCursor, 0u);
    EXPECT_EQ(queue.barrierCursor, 3u);
    EXPECT_EQ(queue.processedWorkloadId, 0u);
    EXPECT_EQ(queue.lastPresentId, 0u);
}

}  // namespace

namespace {

using Orva::FramePacing;

TEST(FramePacingTest, OneFramePerWorkloadWithoutInterpolation) {
    struct Case {
        // A game rate of 0 is timed as 30 per second, hence the 1/30 expected beside it.
        uint32_t gameRate, targetRate;
        bool paused, hasTarget;
        float frameTime;
    };
    // No target rate, a game rate of 0, a game at or above the target, a
    // paused repeat, and no early-present target.
    for (const Case& c : {Case{0, 0, false, true, 1.0f / 30.0f}, Case{60, 0, false, true, 1.0f / 60.0f},
                          Case{0, 120, false, true, 1.0f / 30.0f}, Case{60, 60, false, true, 1.0f / 60.0f},
                          Case{30, 20, false, true, 1.0f / 30.0f}, Case{60, 120, true, true, 1.0f / 60.0f},
                          Case{60, 120, false, false, 1.0f / 60.0f}}) {
        FramePacing pacing;
        // Odd start values that a reset to 0 cannot be mistaken for.
        pacing.gameSum = 7;
        pacing.targetSum = 9;
        const FramePacing::Plan plan = pacing.plan(c.gameRate, c.targetRate, c.paused, c.hasTarget);
        EXPECT_EQ(plan.frameCount, 1u) << c.gameRate << " " << c.targetRate;
        EXPECT_FALSE(plan.interpolating);
        EXPECT_FLOAT_EQ(plan.frameTime, c.frameTime);
        // Without a target rate the accumulators wait for the next
        // interpolated workload; otherwise they start over.
        EXPECT_EQ(pacing.gameSum, c.targetRate == 0 ? 7 : 0);
        EXPECT_EQ(pacing.targetSum, c.targetRate == 0 ? 9 : 0);
    }
}

// With 120 shown for 60 drawn, the two frames cover the stretch from the last workload to this
// one: 0 to 0.5, then 0.5 to 1. Three rounds show that no remainder builds up when the rates
// divide evenly.
TEST(FramePacingTest, TwiceTheGameRateGivesTwoFramesHalfwayAndAtTheEnd) {
    FramePacing pacing;
    for (int workload = 0; workload < 3; workload++) {
        const FramePacing::Plan plan = pacing.plan(60, 120, false, true);
        ASSERT_EQ(plan.frameCount, 2u);
        EXPECT_TRUE(plan.interpolating);
        EXPECT_FLOAT_EQ(plan.frameTime, 1.0f / 120.0f);
        float previous = -1, current = -1;
        pacing.nextWeights(60, 120, previous, current);
        EXPECT_FLOAT_EQ(previous, 0.0f);
        EXPECT_FLOAT_EQ(current, 0.5f);
        pacing.nextWeights(60, 120, previous, current);
        EXPECT_FLOAT_EQ(previous, 0.5f);
        EXPECT_FLOAT_EQ(current, 1.0f);
    }
}

// plan adds the target rate to targetSum and gives as many frames as whole game rates fit between
// gameSum and it. At 60 to 144 the first has 144 / 60 = 2 and leaves 24, the second 168 / 60 = 2
// and leaves 48, the third 192 / 60 = 3. Over five workloads that makes 12 frames, exactly 5 *
// 2.4.
TEST(FramePacingTest, CountsCarryTheirRemainderAndALaggingPresenterCostsOneFrame) {
    FramePacing pacing;
    std::vector<uint32_t> counts;
    for (int workload = 0; workload < 5; workload++) {
        const FramePacing::Plan plan = pacing.plan(60, 144, false, true);
        counts.push_back(plan.frameCount);
        float previous, current;
        // Each nextWeights call adds one game rate to gameSum. It must run once per planned frame,
        // or the next plan would count the same time again.
        for (uint32_t i = 0; i < plan.frameCount; i++) pacing.nextWeights(60, 144, previous, current);
    }
    EXPECT_EQ(counts, (std::vector<uint32_t>{2, 2, 3, 2, 3}));

    // The same workloads with the presenter lagging before the third: it
    // gets one frame less, and the game's timeline moves on by one frame.
    FramePacing lagging;
    std::vector<uint32_t> laggingCounts;
    for (int workload = 0; workload < 3; workload++) {
        if (workload == 2) lagging.presenterBehind = true;
        const FramePacing::Plan plan = lagging.plan(60, 144, false, true);
        laggingCounts.push_back(plan.frameCount);
        float previous, current;
        for (uint32_t i = 0; i < plan.frameCount; i++) lagging.nextWeights(60, 144, previous, current);
    }
    EXPECT_EQ(laggingCounts, (std::vector<uint32_t>{2, 2, 2}));
    // plan clears the flag as it uses it, so one lag costs a single frame.
    EXPECT_FALSE(lagging.presenterBehind);
    // Seven steps, though only six frames were shown: the dropped frame's time is still counted,
    // so it is not made up for in the next workload.
    EXPECT_EQ(lagging.gameSum, 7 * 60);
    EXPECT_EQ(lagging.targetSum, 3 * 144);
}

TEST(FramePacingTest, AChangedRateStartsTheAccumulatorsOver) {
    FramePacing pacing;
    pacing.plan(60, 144, false, true);
    float previous, current;
    pacing.nextWeights(60, 144, previous, current);
    pacing.nextWeights(60, 144, previous, current);
    const FramePacing::Plan plan = pacing.plan(30, 120, false, true);
    // The count alone would not prove the restart: carried over, the sums would be 264 and 120,
    // and 144 / 30 also gives 4 whole frames. So the sums are checked as well.
    EXPECT_EQ(pacing.targetSum, 120);
    EXPECT_EQ(pacing.gameSum, 0);
    EXPECT_EQ(plan.frameCount, 4u);
}

}  // namespace
