// A frame drawn into RDRAM inside its full sync, as the shell runs it: raw
// RDP lists in console memory, the interpreter, the full sync rendering the
// pairs on the display-list thread, and the CPU reading the images back from
// console memory as soon as the lists return.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orva_application.h"
#include "orva_gpu_workload_queue.h"
#include "orva_state.h"
#include "zadove_test/combiner_modes.h"
#include "zadove_test/frame_scene.h"
#include "zadove_test/rdp_commands.h"
#include "zadove_test/windowed_application.h"

namespace {

using Orva::Application;
using namespace zadove::test;

constexpr uint32_t kWidth = 16, kHeight = 16;
constexpr uint32_t kImageA = 0x100000, kImageB = 0x180000, kTexture = 0x200000;
// What the game left in the images before the frame.
constexpr uint16_t kStale = 0x1235;

class RenderToRAMFrameTest : public WindowedApplicationTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        if (HasFatalFailure()) return;
        openWindow("orva render to RAM test");
        if (HasFatalFailure() || IsSkipped()) return;
        app = std::make_unique<Application>(core, appConfig);
        ASSERT_EQ(app->setup(0), 0);
        for (uint32_t t = 0; t < 4; t++)
            for (uint32_t s = 0; s < 4; s++) rdram.write16(kTexture + (t * 4 + s) * 2, textureTexel(s, t));
        for (uint32_t image : {kImageA, kImageB})
            for (uint32_t i = 0; i < kWidth * kHeight; i++) rdram.write16(image + i * 2, kStale);
    }

    void TearDown() override {
        if (app != nullptr) {
            app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
            app->workloadQueue->waitForIdle();
        }
        WindowedApplicationTest::TearDown();
    }

    // The lists up to and through the full sync; what the CPU sees in
    // console memory right after is the test's to read.
    void runLists(DisplayListBuilder& b) {
        gDPFullSync(b);
        app->processDisplayLists(rdram.data(), b.startAddress(), b.here(), false);
    }

    std::vector<uint16_t> imageInRAM(uint32_t address) const {
        std::vector<uint16_t> texels(kWidth * kHeight);
        for (uint32_t i = 0; i < texels.size(); i++) texels[i] = rdram.read16(address + i * 2);
        return texels;
    }
};

// Image A: red with the texture at (4, 4). Image B: blue with the block of
// A where the texture landed at (8, 8): B sees the texture only when A's
// pixels reached RDRAM before B's textures were read from it.
void twoImages(DisplayListBuilder& b) {
    fillImage(b, kImageA, kRed, kWidth, kHeight);
    loadBlock(b, kTexture, 4, 0, 0);
    texturedRectangle(b, 4, 4, 0, 0);
    fillImage(b, kImageB, kBlue, kWidth, kHeight);
    loadBlock(b, kImageA, kWidth, 4, 4);
    texturedRectangle(b, 8, 8, 4, 4);
}

std::vector<uint16_t> expectedImage(uint16_t background, uint32_t x, uint32_t y) {
    std::vector<uint16_t> texels(kWidth * kHeight, background);
    for (uint32_t t = 0; t < 4; t++)
        for (uint32_t s = 0; s < 4; s++) texels[(y + t) * kWidth + x + s] = textureTexel(s, t);
    return texels;
}

void expectTexels(const std::vector<uint16_t>& seen, const std::vector<uint16_t>& expected, const char* what) {
    ASSERT_EQ(seen.size(), expected.size());
    for (uint32_t i = 0; i < seen.size(); i++) {
        EXPECT_EQ(seen[i], expected[i]) << what << " pixel " << i % kWidth << ", " << i / kWidth;
    }
}

TEST_F(RenderToRAMFrameTest, TheCPUReadsTheDrawnPixelsRightAfterTheFullSync) {
    struct Case {
        const char* name;
        bool copyWithGPU;
    };
    const Case cases[] = {{"copies on the GPU", true}, {"copies on the CPU", false}};
    for (const Case& c : cases) {
        app->emulatorConfig.renderToRAM = true;
        app->emulatorConfig.copyWithGPU = c.copyWithGPU;
        for (uint32_t image : {kImageA, kImageB})
            for (uint32_t i = 0; i < kWidth * kHeight; i++) rdram.write16(image + i * 2, kStale);
        DisplayListBuilder b(rdram, 0x2000);
        twoImages(b);
        runLists(b);
        EXPECT_TRUE(app->state->renderedToRAM) << c.name;
        expectTexels(imageInRAM(kImageA), expectedImage(kRed, 4, 4), c.name);
        expectTexels(imageInRAM(kImageB), expectedImage(kBlue, 8, 8), c.name);
        app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
        app->workloadQueue->waitForIdle();
    }
}

TEST_F(RenderToRAMFrameTest, WithoutRenderToRAMTheImagesInRAMStayAsTheGameLeftThem) {
    app->emulatorConfig.renderToRAM = false;
    DisplayListBuilder b(rdram, 0x2000);
    twoImages(b);
    runLists(b);
    EXPECT_FALSE(app->state->renderedToRAM);
    expectTexels(imageInRAM(kImageA), std::vector<uint16_t>(kWidth * kHeight, kStale), "image A");
    expectTexels(imageInRAM(kImageB), std::vector<uint16_t>(kWidth * kHeight, kStale), "image B");
}

TEST_F(RenderToRAMFrameTest, AnImageDrawnOverAcrossFramesKeepsWhatTheLastFrameWrote) {
    DisplayListBuilder first(rdram, 0x2000);
    fillImage(first, kImageA, kRed, kWidth, kHeight);
    runLists(first);
    expectTexels(imageInRAM(kImageA), std::vector<uint16_t>(kWidth * kHeight, kRed), "first frame");

    // Only a green block: the rest is the red of the frame before, not the
    // stale contents nor a cleared target.
    DisplayListBuilder second(rdram, 0x3000);
    gDPPipeSync(second);
    gDPSetColorImage(second, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, kWidth, kImageA);
    gDPSetScissor(second, 0, 0, 0, kWidth, kHeight);
    gDPSetOtherMode(second, rdp::G_CYC_FILL | kNoDither, 0);
    gDPSetFillColor(second, (uint32_t(kGreen) << 16) | kGreen);
    gDPFillRectangle(second, 2, 2, 5, 5);
    runLists(second);
    std::vector<uint16_t> expected(kWidth * kHeight, kRed);
    for (uint32_t y = 2; y < 6; y++)
        for (uint32_t x = 2; x < 6; x++) expected[y * kWidth + x] = kGreen;
    expectTexels(imageInRAM(kImageA), expected, "second frame");
}

}  // namespace

namespace {

TEST_F(RenderToRAMFrameTest, ADepthImageTheFrameWroteIsInRAMToo) {
    constexpr uint32_t kDepthImage = 0x1C0000;
    constexpr uint32_t kZSourcePrim = 1u << 2, kZCompare = 1u << 4, kZUpdate = 1u << 5;
    constexpr uint16_t kFar = 0xFFFC;
    DisplayListBuilder b(rdram, 0x2000);
    // Depth cleared the console's way: filled as a colour image.
    fillImage(b, kDepthImage, kFar, kWidth, kHeight);
    fillImage(b, kImageA, kRed, kWidth, kHeight);
    gDPSetDepthImage(b, kDepthImage);
    const CombinerWords prim = combinerWords(passThrough(cc::PRIM), passThrough(cc::PRIM));
    gDPPipeSync(b);
    gDPSetCombine(b, prim.low, prim.high);
    gDPSetOtherMode(b, rdp::G_CYC_1CYCLE | kNoDither, kZSourcePrim | kZCompare | kZUpdate);
    gDPSetPrimColor(b, 0, 0, 0, 255, 0, 255);
    // A nearer square inside a farther one drawn after it.
    gDPSetPrimDepth(b, 0x1000, 0);
    gDPTextureRectangle(b, 4 << 2, 4 << 2, 8 << 2, 8 << 2, 0, 0, 0, 1 << 10, 1 << 10);
    gDPPipeSync(b);
    gDPSetPrimDepth(b, 0x6000, 0);
    gDPTextureRectangle(b, 2 << 2, 2 << 2, 10 << 2, 10 << 2, 0, 0, 0, 1 << 10, 1 << 10);
    runLists(b);

    const std::vector<uint16_t> depth = imageInRAM(kDepthImage);
    const uint16_t nearer = depth[4 * kWidth + 4], farther = depth[2 * kWidth + 2];
    EXPECT_LT(nearer, farther);
    EXPECT_LT(farther, kFar);
    for (uint32_t y = 0; y < kHeight; y++) {
        for (uint32_t x = 0; x < kWidth; x++) {
            const bool inNear = x >= 4 && x < 8 && y >= 4 && y < 8;
            const bool inFar = x >= 2 && x < 10 && y >= 2 && y < 10;
            const uint16_t want = inNear ? nearer : (inFar ? farther : kFar);
            EXPECT_EQ(depth[y * kWidth + x], want) << "depth pixel " << x << ", " << y;
        }
    }
    std::vector<uint16_t> color(kWidth * kHeight, kRed);
    for (uint32_t y = 2; y < 10; y++)
        for (uint32_t x = 2; x < 10; x++) color[y * kWidth + x] = kGreen;
    expectTexels(imageInRAM(kImageA), color, "colour");
}

}  // namespace
