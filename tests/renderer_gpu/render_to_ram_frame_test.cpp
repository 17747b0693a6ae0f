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

namespace {

// A frame that draws part of an image the game made on the CPU: every
// pixel the frame does not draw comes back as the game left it, in the
// drawn rows and below them.
TEST_F(RenderToRAMFrameTest, PixelsTheFrameDoesNotDrawKeepTheGamesOwnValues) {
    constexpr uint32_t kImage = 0x140000;
    struct Case {
        const char* name;
        uint32_t siz, stale, fill;
        uint32_t ulx, uly, lrx, lry;  // inclusive, as a fill rectangle
    } const cases[] = {
        {"16-bit, a rectangle inside", rdp::G_IM_SIZ_16b, 0x1235, kGreen, 4, 3, 7, 6},
        {"16-bit, a rectangle at the image's edge", rdp::G_IM_SIZ_16b, 0x1235, kGreen, 12, 10, 15, 15},
        {"32-bit, a rectangle inside", rdp::G_IM_SIZ_32b, 0x112233FF, 0x00FF00FF, 4, 3, 7, 6},
        {"32-bit, a rectangle at the image's edge", rdp::G_IM_SIZ_32b, 0x112233FF, 0x00FF00FF, 0, 12, 3, 15},
    };
    uint32_t image = kImage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image each case: nothing of it is tracked yet.
        image += 0x1000;
        const uint32_t bytes = c.siz == rdp::G_IM_SIZ_32b ? 4 : 2;
        const auto at = [&](uint32_t x, uint32_t y) { return image + (y * kWidth + x) * bytes; };
        const auto read = [&](uint32_t x, uint32_t y) {
            return bytes == 4 ? rdram.read32(at(x, y)) : uint32_t(rdram.read16(at(x, y)));
        };
        for (uint32_t y = 0; y < kHeight; y++) {
            for (uint32_t x = 0; x < kWidth; x++) {
                if (bytes == 4)
                    rdram.write32(at(x, y), c.stale);
                else
                    rdram.write16(at(x, y), uint16_t(c.stale));
            }
        }
        DisplayListBuilder b(rdram, 0x2000);
        gDPPipeSync(b);
        gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, c.siz, kWidth, image);
        gDPSetScissor(b, 0, 0, 0, kWidth, kHeight);
        gDPSetOtherMode(b, rdp::G_CYC_FILL | kNoDither, 0);
        gDPSetFillColor(b, bytes == 4 ? c.fill : (c.fill << 16) | c.fill);
        gDPFillRectangle(b, c.ulx, c.uly, c.lrx, c.lry);
        runLists(b);
        ASSERT_TRUE(app->state->renderedToRAM);
        for (uint32_t y = 0; y < kHeight; y++) {
            for (uint32_t x = 0; x < kWidth; x++) {
                const bool drawn = x >= c.ulx && x <= c.lrx && y >= c.uly && y <= c.lry;
                EXPECT_EQ(read(x, y), drawn ? c.fill : c.stale) << "pixel " << x << ", " << y;
            }
        }
        app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
        app->workloadQueue->waitForIdle();
    }
}

}  // namespace

namespace {

// The prim depth is a 15-bit integer depth: the RDP's 18-bit depth is it
// shifted up by three bits, which the compressed word then keeps.
TEST_F(RenderToRAMFrameTest, ThePrimDepthIsTheTopFifteenBitsOfTheDepth) {
    constexpr uint32_t kZSourcePrim = 1u << 2, kZUpdate = 1u << 5;
    struct Case {
        uint16_t primDepth, written;
    } const cases[] = {
        // 0x3FC00: exponent 7, mantissa 0x400. Scaled to 18 bits instead
        // (0x3FC07) it would come out as 0xF01C.
        {0x7F80, 0xF000},
        // 0x3FFF8, not the largest depth 0x3FFFF (0xFFFC).
        {0x7FFF, 0xFFE0},
        // 0x20000: exponent 1, mantissa 0.
        {0x4000, 0x2000},
    };
    uint32_t depthImage = 0x1C0000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primDepth);
        depthImage += 0x1000;
        DisplayListBuilder b(rdram, 0x2000);
        fillImage(b, depthImage, 0, kWidth, kHeight);
        fillImage(b, kImageA, kRed, kWidth, kHeight);
        gDPSetDepthImage(b, depthImage);
        const CombinerWords prim = combinerWords(passThrough(cc::PRIM), passThrough(cc::PRIM));
        gDPPipeSync(b);
        gDPSetCombine(b, prim.low, prim.high);
        gDPSetOtherMode(b, rdp::G_CYC_1CYCLE | kNoDither, kZSourcePrim | kZUpdate);
        gDPSetPrimColor(b, 0, 0, 0, 255, 0, 255);
        gDPSetPrimDepth(b, c.primDepth, 0);
        gDPTextureRectangle(b, 4 << 2, 4 << 2, 8 << 2, 8 << 2, 0, 0, 0, 1 << 10, 1 << 10);
        runLists(b);
        EXPECT_EQ(rdram.read16(depthImage + (5 * kWidth + 5) * 2), c.written);
        EXPECT_EQ(rdram.read16(depthImage + (2 * kWidth + 2) * 2), 0);
        app->workloadQueue->waitForWorkloadId(app->state->workloadCounter);
        app->workloadQueue->waitForIdle();
    }
}

}  // namespace
