// What a frame carries of the draw-call debugger: the view settings, the
// interpolation weight and the free camera as they stood when the frame was
// completed, and again, as they stand now, when a paused frame is repeated.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>

#include "zadove_test/renderer_fixture.h"

namespace {

class DebuggerFrameTest : public zadove::test::RendererTest {
protected:
    // Connects the fixture's own present queue to the state, so that the presents made by
    // updateScreen() can be inspected through lastPresent().
    DebuggerFrameTest() { state->ext.presentQueue = &presents; }

    // The write cursor has already moved on when a frame is completed, so the finished entry is
    // the one before it. The same holds for presents.
    Orva::Workload& lastWorkload() { return workloadQueue.workloads[workloadQueue.previousWriteCursor()]; }
    Orva::Present& lastPresent() { return presents.presents[presents.previousWriteCursor()]; }

    // Two settings are derived from the arguments: depth is on when framebufferIndex is above 0,
    // and the camera is on when cameraX is not 0. expectView() applies the same rules, so both
    // must change together.
    void setView(int32_t framebufferIndex, uint32_t address, int32_t call, float weight, float cameraX) {
        Orva::DebuggerView& debugger = state->debuggerView;
        debugger.renderer.framebufferIndex = framebufferIndex;
        debugger.renderer.framebufferAddress = address;
        debugger.renderer.framebufferDepth = framebufferIndex > 0;
        debugger.renderer.globalDrawCallIndex = call;
        debugger.interpolationWeight = weight;
        debugger.camera.enabled = cameraX != 0.0f;
        debugger.camera.viewMatrix = Orva::matrixTranslation(hlslpp::float3(cameraX, 0, 0));
    }

    void expectView(const Orva::Workload& w, int32_t framebufferIndex, uint32_t address, int32_t call, float weight,
                    float cameraX) {
        EXPECT_EQ(w.debuggerRenderer.framebufferIndex, framebufferIndex);
        EXPECT_EQ(w.debuggerRenderer.framebufferAddress, address);
        EXPECT_EQ(w.debuggerRenderer.framebufferDepth, framebufferIndex > 0);
        EXPECT_EQ(w.debuggerRenderer.globalDrawCallIndex, call);
        EXPECT_EQ(w.debuggerInterpolationWeight, weight);
        EXPECT_EQ(w.freeCamera.enabled, cameraX != 0.0f);
        // The translation sits in row 3 of the matrix, so its x is the camera offset given to
        // setView().
        EXPECT_EQ(w.freeCamera.viewMatrix[3].x, cameraX);
    }

    Orva::PresentQueue presents;
};

TEST_F(DebuggerFrameTest, AFrameCarriesTheViewItWasCompletedWithAndARepeatTheViewOfNow) {
    setView(0, 0x100000, 3, 0.25f, 5.0f);
    state->fullSync();
    expectView(lastWorkload(), 0, 0x100000, 3, 0.25f, 5.0f);
    EXPECT_FALSE(lastWorkload().paused);

    // Changed while paused: the repeat takes the new settings.
    state->debuggerView.paused = true;
    presents.running = true;
    {
        // presentId is set level with the state's counter, under its mutex, before updateScreen()
        // runs.
        std::lock_guard<std::mutex> lock(presents.presentIdMutex);
        presents.presentId = state->presentCounter;
    }
    setView(2, 0x180000, -1, 0.75f, 0.0f);
    state->updateScreen(Orva::VI(), false);
    expectView(lastWorkload(), 2, 0x180000, -1, 0.75f, 0.0f);
    EXPECT_TRUE(lastWorkload().paused);
    EXPECT_EQ(lastPresent().debuggerFramebufferIndex, 2);
    EXPECT_EQ(lastPresent().debuggerFramebufferAddress, 0x180000u);
}

// The colour is used through load and store. A std::atomic has no copy operations, so a type
// holding one must carry the value over itself, both when constructing a copy and when assigning.
TEST_F(DebuggerFrameTest, HighlightColoursTravelWithTheirCallsWhenCallsAreCopied) {
    Orva::GameCall call;
    call.highlightColor.store(0xFF00FF80);
    Orva::Projection projection;
    projection.addGameCall(call);
    // A second call with the default colour shows that the first one's colour does not spill over.
    projection.addGameCall(Orva::GameCall{});
    ASSERT_GE(projection.gameCalls.size(), 2u);
    EXPECT_EQ(projection.gameCalls[0].highlightColor.load(), 0xFF00FF80u);
    EXPECT_EQ(projection.gameCalls[1].highlightColor.load(), 0u);
    Orva::GameCall assigned;
    assigned = projection.gameCalls[0];
    EXPECT_EQ(assigned.highlightColor.load(), 0xFF00FF80u);
}

// The current weight is the debugger's weight held within 0 and 1, and the previous one is the
// remainder: 0.25 gives 0.75 and 0.25, and 1.5 gives 0 and 1. NaN counts as 1, so it never reaches
// the blend.
TEST(DebuggerRepeatTest, ARepeatIsWeightedByTheDebuggersWeightWithinZeroAndOne) {
    const struct {
        float weight, previous, current;
    } cases[] = {{0.25f, 0.75f, 0.25f}, {1.0f, 0.0f, 1.0f},  {0.0f, 1.0f, 0.0f},
                 {1.5f, 0.0f, 1.0f},    {-2.0f, 1.0f, 0.0f}, {NAN, 0.0f, 1.0f}};
    auto workload = std::make_unique<Orva::Workload>();
    for (const auto& c : cases) {
        workload->debuggerInterpolationWeight = c.weight;
        // Both start outside the valid range, so a weight that is not written fails the
        // comparison.
        float previous = -1.0f, current = -1.0f;
        workload->debuggerRepeatWeights(previous, current);
        EXPECT_EQ(previous, c.previous) << c.weight;
        EXPECT_EQ(current, c.current) << c.weight;
    }
}

}  // namespace
