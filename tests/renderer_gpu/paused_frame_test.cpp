// A frame held by the draw-call debugger: the game's next lists are not
// interpreted, and each screen update has the render thread draw the last
// frame again with the debugger's view: up to one pair, up to one call, and
// a call marked with its highlight colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "game_frame_fixture.h"
#include "orva_application.h"
#include "orva_gpu_present_queue.h"
#include "orva_gpu_workload_queue.h"
#include "orva_render_worker.h"
#include "orva_shared_queue_resources.h"
#include "orva_debugger_inspector.h"
#include "orva_state.h"
#include "zadove_test/combiner_modes.h"
#include "zadove_test/frame_scene.h"
#include "zadove_test/rdp_commands.h"
#include "zadove_test/windowed_application.h"

namespace {

using Orva::Application;
using Orva::DebuggerInspector;
using namespace zadove::test;
using namespace game_frame;

constexpr uint32_t kImageA = 0x100000, kImageB = 0x180000, kTexture = 0x200000;

// A colour with a packed RGBA32 mark (red in the top byte) laid over it by
// the mark's alpha, as the raster program does.
uint32_t marked(uint32_t color, uint32_t mark) {
    const float a = float(mark & 0xFF) / 255.0f;
    uint32_t out = color & 0xFF000000u;
    for (uint32_t c = 0; c < 3; c++) {
        const float base = float((color >> (8 * c)) & 0xFF) / 255.0f;
        const float over = float((mark >> (24 - 8 * c)) & 0xFF) / 255.0f;
        out |= uint32_t(std::lround((base + (over - base) * a) * 255.0f)) << (8 * c);
    }
    return out;
}

class PausedFrameTest : public GameFrameFixture {
protected:
    void SetUp() override {
        startApplication("orva paused frame test");
        if (HasFatalFailure() || IsSkipped()) return;
        for (uint32_t t = 0; t < 4; t++)
            for (uint32_t s = 0; s < 4; s++) rdram.write16(kTexture + (t * 4 + s) * 2, textureTexel(s, t));
    }

    void TearDown() override {
        if (app != nullptr) {
            app->state->debuggerView.paused = false;
            waitForFrame();
        }
        WindowedApplicationTest::TearDown();
    }

    // Exact where the console is exact; the mark is a blend, off by at most
    // one step a channel.
    void expectImage(uint32_t address, const std::vector<uint32_t>& expected, const std::vector<bool>& blended) {
        const std::vector<uint32_t> drawn = readImage(address);
        ASSERT_EQ(drawn.size(), expected.size()) << "no target drawn at " << std::hex << address;
        for (uint32_t i = 0; i < drawn.size(); i++) {
            const int tolerance = blended[i] ? 1 : 0;
            for (uint32_t c = 0; c < 32; c += 8) {
                const int seen = int((drawn[i] >> c) & 0xFF), want = int((expected[i] >> c) & 0xFF);
                EXPECT_LE(std::abs(seen - want), tolerance)
                    << std::hex << address << std::dec << " pixel " << i % kWidth << ", " << i / kWidth << " channel "
                    << c / 8 << ": " << std::hex << drawn[i] << " for " << expected[i];
            }
        }
    }

    Orva::GameCall* globalCall(Orva::Workload& workload, uint32_t index) {
        for (uint32_t p = 0; p < workload.fbPairCount; p++)
            for (Orva::Projection& projection : workload.fbPairs[p].projections)
                for (uint32_t c = 0; c < projection.gameCallCount; c++, index--)
                    if (index == 0) return &projection.gameCalls[c];
        return nullptr;
    }
};

// Pair 0 in image A: a red fill (call 0), texture rectangles at (2, 2)
// (call 1) and (10, 10) (call 2). Pair 1 in image B: a blue fill (call 3).
// Pair 2 in image A again: a white fill of (0, 12) to (3, 15) (call 4).
void threePairs(DisplayListBuilder& b) {
    fillImage(b, kImageA, kRed, kWidth, kHeight);
    loadBlock(b, kTexture, 4, 0, 0);
    texturedRectangle(b, 2, 2, 0, 0);
    texturedRectangle(b, 10, 10, 0, 0);
    fillImage(b, kImageB, kBlue, kWidth, kHeight);
    gDPPipeSync(b);
    gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, kWidth, kImageA);
    gDPSetScissor(b, 0, 0, 0, kWidth, kHeight);
    gDPSetOtherMode(b, rdp::G_CYC_FILL | kNoDither, 0);
    gDPSetFillColor(b, (uint32_t(kWhite) << 16) | kWhite);
    gDPFillRectangle(b, 0, 12, 3, 15);
}

void placeTexture(std::vector<uint32_t>& image, uint32_t x, uint32_t y, uint32_t mark = 0,
                  std::vector<bool>* blended = nullptr) {
    for (uint32_t t = 0; t < 4; t++) {
        for (uint32_t s = 0; s < 4; s++) {
            const uint32_t i = (y + t) * kWidth + x + s;
            image[i] = mark != 0 ? marked(rgba8(textureTexel(s, t)), mark) : rgba8(textureTexel(s, t));
            if (blended != nullptr) (*blended)[i] = mark != 0;
        }
    }
}

TEST_F(PausedFrameTest, ARepeatDrawsUpToTheChosenPairAndCallWithTheMarkedCallHighlighted) {
    DisplayListBuilder b(rdram, 0x2000);
    threePairs(b);
    runFrame(b);
    const std::vector<bool> exact(kWidth * kHeight, false);
    std::vector<uint32_t> a(kWidth * kHeight, rgba8(kRed));
    placeTexture(a, 2, 2);
    placeTexture(a, 10, 10);
    for (uint32_t y = 12; y < 16; y++)
        for (uint32_t x = 0; x < 4; x++) a[y * kWidth + x] = rgba8(kWhite);
    expectImage(kImageA, a, exact);
    expectImage(kImageB, std::vector<uint32_t>(kWidth * kHeight, rgba8(kBlue)), exact);

    Orva::State& state = *app->state;
    Orva::DebuggerView& debugger = state.debuggerView;
    debugger.paused = true;
    // The game's next frame is not interpreted: only its completion is raised.
    const uint64_t frames = state.workloadCounter;
    miInterrupt = 0;
    DisplayListBuilder next(rdram, 0x3000);
    fillImage(next, kImageA, kGreen, kWidth, kHeight);
    gDPFullSync(next);
    app->processDisplayLists(rdram.data(), next.startAddress(), next.here(), false);
    EXPECT_EQ(state.workloadCounter, frames);
    EXPECT_NE(miInterrupt & 0x20u, 0u);

    // Pairs 0 and 1, calls 0 and 1, and call 1 marked.
    debugger.renderer.framebufferIndex = 1;
    debugger.renderer.globalDrawCallIndex = 1;
    Orva::Workload& held = app->workloadQueue->workloads[app->workloadQueue->previousWriteCursor()];
    Orva::GameCall* call = globalCall(held, 1);
    ASSERT_NE(call, nullptr);
    call->highlightColor.store(DebuggerInspector::HoverHighlightColor);
    app->updateScreen();
    waitForFrame();
    EXPECT_EQ(state.workloadCounter, frames + 1);
    EXPECT_TRUE(held.paused);
    EXPECT_EQ(held.debuggerRenderer.framebufferIndex, 1);
    EXPECT_EQ(held.debuggerRenderer.globalDrawCallIndex, 1);

    std::vector<uint32_t> repeated(kWidth * kHeight, rgba8(kRed));
    std::vector<bool> blended(kWidth * kHeight, false);
    placeTexture(repeated, 2, 2, DebuggerInspector::HoverHighlightColor, &blended);
    expectImage(kImageA, repeated, blended);

    // Every call and pair again, nothing marked: the frame as it was.
    debugger.renderer.framebufferIndex = -1;
    debugger.renderer.globalDrawCallIndex = -1;
    call->highlightColor.store(0);
    app->updateScreen();
    waitForFrame();
    expectImage(kImageA, a, exact);
}

TEST_F(PausedFrameTest, ThePresenterShowsTheImageOfTheViewedPair) {
    DisplayListBuilder b(rdram, 0x2000);
    threePairs(b);
    runFrame(b);
    scanImage(kImageA);
    Orva::State& state = *app->state;
    const auto shownImages = [&] {
        app->presentQueue->waitForPresentId(state.presentCounter);
        app->presentQueue->waitForIdle();
        Orva::SharedQueueResources& res = *app->sharedQueueResources;
        std::unique_lock<std::mutex> lock(res.targetsMutex);
        const Orva::Framebuffer* a = res.framebufferManager.find(kImageA);
        const Orva::Framebuffer* bImage = res.framebufferManager.find(kImageB);
        return std::pair<bool, bool>(a != nullptr && a->shown, bImage != nullptr && bImage->shown);
    };
    // The first present of the VI's image; the presenter learns the VI.
    app->updateScreen();
    ASSERT_GT(state.presentCounter, 0u);
    shownImages();

    Orva::DebuggerView& debugger = state.debuggerView;
    debugger.paused = true;
    debugger.renderer.framebufferIndex = 1;
    debugger.renderer.framebufferAddress = kImageB;
    app->updateScreen();
    waitForFrame();
    EXPECT_EQ(shownImages(), (std::pair<bool, bool>(false, true)));

    // Back to the normal picture: the VI's image again.
    debugger.renderer.framebufferIndex = -1;
    app->updateScreen();
    waitForFrame();
    EXPECT_EQ(shownImages(), (std::pair<bool, bool>(true, false)));
}

}  // namespace
