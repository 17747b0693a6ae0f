/*
 * Feeds hand-built VI registers to the state's screen update and full sync and checks which
 * presents land in the queue. The fixture attaches a present queue and a fake submission to the
 * state; a test calls update() and then reads the queue, the VI history and the workload ring. The
 * history links the parts: updates push how long each image lasted, and a full sync turns three
 * equal lengths into the frame's rate. The VITest and PresentQueueTest cases need no state.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "zadove_test/renderer_fixture.h"

namespace {

using Orva::FramebufferOperation;
using Orva::VI;

constexpr uint32_t kImageAddress = 0x100000;

// A 320 x 240 picture of `siz` at the address.
VI screenAt(uint32_t address, uint32_t colorType = 2) {
    VI vi;
    vi.status = colorType;
    vi.width = 320;
    // The origin points one line past the image's start, and fbAddress() takes that line off
    // again: 640 bytes for 16-bit pixels, 1280 for 32-bit ones.
    vi.origin = address + 320 * (colorType == 3 ? 4 : 2);
    // 0x2EC - 0x6C is 640 screen pixels, which a scale of 0x200 (0x400 is 1) halves to 320.
    vi.hStart = (0x6C << 16) | 0x2EC;
    // 0x1FF - 0x25 is 474 half-lines, so 237 lines at scale 1, which fbSize() rounds up to 240.
    vi.vStart = (0x25 << 16) | 0x1FF;
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    return vi;
}

TEST(VITest, DecodersFollowTheRegisters) {
    const VI vi = screenAt(kImageAddress);
    EXPECT_TRUE(vi.visible());
    EXPECT_EQ(vi.fbAddress(), kImageAddress);
    EXPECT_EQ(vi.fbSiz(), 2);
    EXPECT_EQ(vi.fbSize().x, 320u);
    EXPECT_EQ(vi.fbSize().y, 240u);

    VI low = vi;
    // No line can be taken off this origin, since 0x100 - 640 would wrap below zero, so the origin
    // itself is the address.
    low.origin = 0x100;
    EXPECT_EQ(low.fbAddress(), 0x100u);  // below one 640-byte line

    VI blank = vi;
    // Type 1 counts as no picture: without a pixel size there is no line length to take off, so
    // the address stays the raw origin.
    blank.status = 1;
    EXPECT_FALSE(blank.visible());
    EXPECT_EQ(blank.fbSiz(), 0);
    EXPECT_EQ(blank.fbAddress(), blank.origin);

    // Interlaced 640 wide over a span that shows 320: half the width.
    VI interlaced = vi;
    interlaced.status = 2 | 0x40;
    interlaced.width = 640;
    EXPECT_EQ(interlaced.fbSize().x, 320u);

    // 480 half-lines at scale 1 are 240 lines, rounded up to 244.
    VI exact = vi;
    exact.vStart = (0x20 << 16) | (0x20 + 480);
    EXPECT_EQ(exact.fbSize().y, 244u);

    VI noScale = vi;
    noScale.yScale = 0;
    EXPECT_EQ(noScale.fbSize().x, 0u);
}

TEST(VITest, TheLogicalRateNeedsThreeEqualFactors) {
    // The rate is 60 divided by the common factor, so 3, 3, 3 gives 20. Unequal factors give 0,
    // and so do zeros, which must not be divided by.
    struct Case {
        uint32_t factors[3];
        uint32_t rate;
    } const cases[] = {{{2, 2, 2}, 30}, {{2, 2, 3}, 0}, {{0, 0, 0}, 0}, {{1, 1, 1}, 60}, {{3, 3, 3}, 20}};
    for (const Case& c : cases) {
        Orva::VIHistory history;
        for (uint32_t f : c.factors) history.pushFactor(f);
        EXPECT_EQ(history.logicalRateFromFactors(), c.rate) << c.factors[0] << c.factors[1] << c.factors[2];
    }
}

// Stands in for the upload side: uploadRAM() leaves one WriteChanges operation at the
// framebuffer's start, so that a test can count uploads and find the operation again in the
// present.
class FakeSubmission : public Orva::FrameSubmission {
public:
    void uploadDrawData(Orva::Workload&) override {}
    void waitForUbershaders() override {}
    void submitUploads() override {}
    void beginRenderToRAM(Orva::Workload&) override {}
    void renderPairsToRAM(Orva::Workload&, uint32_t, uint32_t) override {}
    void endRenderToRAM(Orva::Workload&) override {}
    void uploadRAM(Orva::Framebuffer& framebuffer, Orva::FramebufferChangePool&,
                   std::vector<FramebufferOperation>& ops) override {
        FramebufferOperation op;
        op.type = FramebufferOperation::Type::WriteChanges;
        op.address = framebuffer.addressStart;
        ops.push_back(op);
        uploads++;
    }
    int uploads = 0;
};

class ScreenUpdateTest : public zadove::test::RendererTest {
protected:
    ScreenUpdateTest() {
        state->ext.presentQueue = &presents;
        state->ext.frameSubmission = &submission;
    }

    // Updates, with the present thread taking every present at once.
    void update(const VI& vi, bool force = false) {
        state->updateScreen(vi, force);
        std::lock_guard<std::mutex> lock(presents.cursorMutex);
        presents.barrierCursor = presents.writeCursor;
    }

    uint64_t queued() const { return state->presentCounter; }
    // The write cursor already points at the next slot to fill, so the newest present is the one
    // before it.
    const Orva::Present& lastPresent() { return presents.presents[presents.previousWriteCursor()]; }

    Orva::PresentQueue presents;
    FakeSubmission submission;
};

TEST_F(ScreenUpdateTest, AnUnchangedScreenIsPresentedOnceAndCounted) {
    const VI vi = screenAt(kImageAddress);
    update(vi);
    EXPECT_EQ(queued(), 1u);
    EXPECT_EQ(lastPresent().vi, vi);
    EXPECT_EQ(lastPresent().rdramCopy.size(), 320u * 240 * 2);
    update(vi);
    EXPECT_EQ(queued(), 1u);
    // The second update only counts: how long the frame lasts isn't known until the image changes.
    EXPECT_EQ(state->viUpdatesSinceChange, 1u);

    // The game wrote into the shown image without telling the renderer.
    rdram.write32(kImageAddress + 64, 0x12345678);
    update(vi);
    EXPECT_EQ(queued(), 2u);
    // That frame lasted the two updates counted so far.
    EXPECT_EQ(state->viHistory.factors[state->viHistory.factorCursor], 2u);
    // The third update pushed the count plus itself, 1 + 1 = 2, and started over at 0.
    EXPECT_EQ(state->viUpdatesSinceChange, 0u);
}

TEST_F(ScreenUpdateTest, InvisibleScreensArePresentedOnlyWhenForcedOrChanged) {
    VI blank = screenAt(kImageAddress);
    blank.status = 0;
    update(blank);  // differs from the initial all-zero VI only in origin and timing
    const uint64_t afterChange = queued();
    EXPECT_EQ(afterChange, 1u);
    update(blank);
    EXPECT_EQ(queued(), afterChange);
    update(blank, true);
    EXPECT_EQ(queued(), afterChange + 1);
    EXPECT_TRUE(lastPresent().rdramCopy.empty());
}

TEST_F(ScreenUpdateTest, PresentingEarlyLeavesTheScreenToTheFullSync) {
    enhancementConfig.presentationMode = Orva::EnhancementConfiguration::PresentationMode::PresentEarly;
    VI vi = screenAt(kImageAddress);
    // Three images, two updates each: the history records them while nothing is queued, because in
    // this mode the present is left to the full sync.
    for (int i = 0; i < 3; i++) {
        update(vi);
        update(vi);
        vi.origin += 0x1000;
    }
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(state->viHistory.top().vi.origin, vi.origin - 0x1000);
    EXPECT_EQ(state->viHistory.logicalRateFromFactors(), 0u);  // first factor is 1, the others 2

    // With the developer's flag every update is judged again.
    presents.showRDRAM = true;
    update(vi);
    EXPECT_EQ(queued(), 1u);
}

TEST_F(ScreenUpdateTest, AGameWrittenFramebufferHasItsChangesDrawnIntoThePresent) {
    const VI vi = screenAt(kImageAddress);
    Orva::Framebuffer* framebuffer = state->framebufferManager.get(kImageAddress, 2, 320, 240);
    // The hash covers 153600 bytes, the whole image, and must be set before hashTracking() stores
    // the baseline that later updates compare with.
    framebuffer->RAMHashSize = 320 * 240 * 2;
    state->framebufferManager.hashTracking(rdram.data());
    update(vi);
    EXPECT_EQ(submission.uploads, 0);
    EXPECT_TRUE(lastPresent().framebufferOperations.empty());

    rdram.write32(kImageAddress, 0xFFFF0000);
    update(vi);
    EXPECT_EQ(submission.uploads, 1);
    ASSERT_EQ(lastPresent().framebufferOperations.size(), 1u);
    EXPECT_EQ(lastPresent().framebufferOperations[0].address, kImageAddress);
    // Recorded: the same bytes are not uploaded again.
    update(vi);
    EXPECT_EQ(submission.uploads, 1);
}

TEST_F(ScreenUpdateTest, TheCopyOfTheShownImageStopsAtTheEndOfConsoleMemory) {
    // Ten rows of 640 bytes fit before the end, so 6400 of the image's 153600 bytes are copied.
    const uint32_t nearEnd = uint32_t(rdram.size()) - 320 * 10 * 2;
    update(screenAt(nearEnd));
    ASSERT_EQ(queued(), 1u);
    EXPECT_EQ(lastPresent().rdramCopy.size(), 320u * 10 * 2);
    update(screenAt(uint32_t(rdram.size()) + 0x1000));
    EXPECT_TRUE(lastPresent().rdramCopy.empty());
}

TEST_F(ScreenUpdateTest, APausedGameShowsTheLastFrameAgain) {
    const VI vi = screenAt(kImageAddress);
    update(vi);
    state->fullSync();
    const uint64_t workloadId = state->workloadCounter;
    state->debuggerView.paused = true;
    // A running queue can make its producer wait for earlier presents, so presentId is set to the
    // newest one below and nothing is outstanding.
    presents.running = true;
    {
        std::lock_guard<std::mutex> lock(presents.presentIdMutex);
        presents.presentId = state->presentCounter;
    }
    update(vi);
    // The repeat takes a workload id of its own, and the read cursors of both queues are put back
    // on the newest slot.
    EXPECT_EQ(state->workloadCounter, workloadId + 1);
    EXPECT_EQ(presents.presentCursor, presents.previousWriteCursor());
    EXPECT_TRUE(lastPresent().repeat);
    EXPECT_TRUE(lastPresent().paused);
    EXPECT_EQ(lastPresent().workloadId, workloadId + 1);
    EXPECT_TRUE(workloadQueue.workloads[workloadQueue.previousWriteCursor()].paused);
    EXPECT_EQ(workloadQueue.readCursor, workloadQueue.previousWriteCursor());
}

TEST_F(ScreenUpdateTest, TheFullSyncTakesTheGamesRateAndPresentsEarly) {
    VI vi = screenAt(kImageAddress);
    // Three frames of two VI updates each: 30 frames a second.
    for (int i = 0; i < 4; i++) {
        // A frame's length is known only when the next image arrives, and the first change pushes
        // 1, so it takes four images to fill the three factors with 2.
        update(vi);
        update(vi);
        vi.origin ^= 0x1000;
    }
    state->fullSync();
    const Orva::Workload& frame = workloadQueue.workloads[workloadQueue.previousWriteCursor()];
    EXPECT_EQ(frame.viRefreshRate, 30u);
    EXPECT_EQ(frame.fbWidth, 320u);
    EXPECT_EQ(frame.fbHeight, 240u);

    enhancementConfig.presentationMode = Orva::EnhancementConfiguration::PresentationMode::PresentEarly;
    const uint64_t before = queued();
    workload().addFramebufferPair(kImageAddress, 0, 2, 320, 0x200000);
    Orva::FramebufferPair& pair = workload().currentFramebufferPair();
    pair.changeProjection(0, Orva::Projection::Rectangle);
    // Rectangles are in quarter pixels: 1280 x 960 covers the full 320 x 240.
    pair.drawColorRect = Orva::FixedRect(0, 0, 1280, 960);
    Orva::GameCall call{};
    call.callDesc.triangleCount = 2;
    pair.addGameCall(call);
    workload().fbPairSubmitted = 1;
    ASSERT_TRUE(pair.earlyPresentCandidate());
    state->fullSync();
    EXPECT_EQ(queued(), before + 1);
    EXPECT_EQ(lastPresent().vi.fbAddress(), kImageAddress);
}

TEST_F(ScreenUpdateTest, OnlyTheLastPairOfAnImageCanPresentItEarly) {
    update(screenAt(kImageAddress));
    enhancementConfig.presentationMode = Orva::EnhancementConfiguration::PresentationMode::PresentEarly;
    const auto addPair = [this](uint32_t calls, uint32_t otherModeL) {
        workload().addFramebufferPair(kImageAddress, 0, 2, 320, 0x200000);
        Orva::FramebufferPair& pair = workload().currentFramebufferPair();
        pair.changeProjection(0, Orva::Projection::Rectangle);
        pair.drawColorRect = Orva::FixedRect(0, 0, 1280, 960);
        for (uint32_t i = 0; i < calls; i++) {
            Orva::GameCall call{};
            call.callDesc.triangleCount = 2;
            call.callDesc.otherMode = otherModeL;
            pair.addGameCall(call);
        }
        workload().fbPairSubmitted = workload().fbPairCount;
    };
    // The image's last pair blends one rectangle over what the image held:
    // shown before it is drawn it would be wrong, and the pair before it is
    // not the image's last state.
    addPair(2, 0);
    addPair(1, 0x4000 | 3u << 26 | 2u << 22 | 1u << 18);
    const uint64_t before = queued();
    state->fullSync();
    EXPECT_EQ(queued(), before);
    // Alone, the first pair presents its image.
    addPair(2, 0);
    state->fullSync();
    EXPECT_EQ(queued(), before + 1);
}

}  // namespace

namespace {

TEST(PresentQueueTest, AQueueThatIsNotRunningNeverWaitsAtItsBarrier) {
    // No present thread frees the barrier slot of a queue that is not
    // running: the producer goes round the ring all the same.
    Orva::PresentQueue queue;
    // Four slots: the cursor runs 1, 2, 3, back to 0, and passes the slot it started from.
    for (uint32_t expected : {1u, 2u, 3u, 0u, 1u}) {
        queue.advanceToNextPresent();
        EXPECT_EQ(queue.writeCursor, expected);
    }
    // Present 7 was never queued. Returning at all is the check, as a real wait would hang here.
    queue.waitForPresentId(7);
}

}  // namespace
