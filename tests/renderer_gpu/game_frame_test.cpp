// A whole game frame through the renderer as the shell runs it: raw RDP
// lists in console memory, the interpreter, the full sync, the workload
// ring, the render thread and the framebuffer renderer, the drawn images
// read back from their render targets.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game_frame_fixture.h"
#include "orva_application.h"
#include "orva_gpu_texture_cache.h"
#include "orva_gpu_workload_queue.h"
#include "orva_raster_shader_cache.h"
#include "orva_render_worker.h"
#include "orva_shared_queue_resources.h"
#include "zadove_test/combiner_modes.h"
#include "zadove_test/frame_scene.h"
#include "zadove_test/pack_files.h"
#include "zadove_test/rdp_commands.h"
#include "zadove_test/windowed_application.h"

namespace {

using Orva::Application;
using namespace zadove::test;
using namespace game_frame;

constexpr uint32_t kImageA = 0x100000, kImageB = 0x180000, kTexture = 0x200000;

class GameFrameTest : public GameFrameFixture {
protected:
    void SetUp() override { startApplication("orva game frame test"); }

    // Pixels whose centres lie on a triangle's edge are left to the GPU's
    // own tie rule: `skipped` names them.
    void expectImage(uint32_t address, const std::vector<uint32_t>& expected, const std::vector<bool>& skipped = {}) {
        expectPixels(readImage(address), expected, skipped, address);
    }
    void expectPixels(const std::vector<uint32_t>& drawn, const std::vector<uint32_t>& expected,
                      const std::vector<bool>& skipped, uint32_t address) {
        ASSERT_EQ(drawn.size(), expected.size()) << "no target drawn at " << std::hex << address;
        for (uint32_t i = 0; i < drawn.size(); i++) {
            if (!skipped.empty() && skipped[i]) continue;
            EXPECT_EQ(drawn[i], expected[i])
                << std::hex << address << std::dec << " pixel " << i % kWidth << ", " << i / kWidth;
        }
    }
};

TEST_F(GameFrameTest, AFrameOfTwoImagesIsDrawnByTheRenderThread) {
    for (uint32_t t = 0; t < 4; t++)
        for (uint32_t s = 0; s < 4; s++) rdram.write16(kTexture + (t * 4 + s) * 2, textureTexel(s, t));

    // Image A: a red fill, then the texture at (4, 4).
    DisplayListBuilder b(rdram, 0x2000);
    fillImage(b, kImageA, kRed, kWidth, kHeight);
    loadBlock(b, kTexture, 4, 0, 0);
    texturedRectangle(b, 4, 4, 0, 0);
    texturedTriangle(b);
    // Image B: a blue fill, then the block of A the texture landed on, at
    // (8, 8).
    fillImage(b, kImageB, kBlue, kWidth, kHeight);
    loadBlock(b, kImageA, kWidth, 4, 4);
    texturedRectangle(b, 8, 8, 4, 4);
    runFrame(b);

    std::vector<uint32_t> a(kWidth * kHeight, rgba8(kRed));
    std::vector<uint32_t> bImage(kWidth * kHeight, rgba8(kBlue));
    for (uint32_t t = 0; t < 4; t++) {
        for (uint32_t s = 0; s < 4; s++) {
            a[(4 + t) * kWidth + 4 + s] = rgba8(textureTexel(s, t));
            bImage[(8 + t) * kWidth + 8 + s] = rgba8(textureTexel(s, t));
        }
    }
    // Inside the triangle the pixel centres with x + 0.5 between the
    // diagonal 15.5 - y and the edge at 14.
    std::vector<bool> onEdge(kWidth * kHeight, false);
    for (uint32_t y = 2; y < 8; y++) {
        for (uint32_t x = 16 - y; x <= 13; x++) a[y * kWidth + x] = rgba8(kWhite);
        onEdge[y * kWidth + 15 - y] = true;
    }
    expectImage(kImageA, a, onEdge);
    expectImage(kImageB, bImage);
}

}  // namespace

namespace {

TEST_F(GameFrameTest, ALaterFrameDrawsOverWhatItsImageKeptFromTheLastOne) {
    DisplayListBuilder first(rdram, 0x2000);
    fillImage(first, kImageA, kRed, kWidth, kHeight);
    runFrame(first);

    // Only a green block at (2, 2) to (5, 5): the rest stays as the first
    // frame drew it, neither cleared nor reloaded from RDRAM.
    DisplayListBuilder second(rdram, 0x3000);
    gDPPipeSync(second);
    gDPSetColorImage(second, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, kWidth, kImageA);
    gDPSetScissor(second, 0, 0, 0, kWidth, kHeight);
    gDPSetOtherMode(second, rdp::G_CYC_FILL | kNoDither, 0);
    gDPSetFillColor(second, (uint32_t(kGreen) << 16) | kGreen);
    gDPFillRectangle(second, 2, 2, 5, 5);
    runFrame(second);

    std::vector<uint32_t> a(kWidth * kHeight, rgba8(kRed));
    for (uint32_t y = 2; y < 6; y++)
        for (uint32_t x = 2; x < 6; x++) a[y * kWidth + x] = rgba8(kGreen);
    expectImage(kImageA, a);
}

}  // namespace

namespace {

TEST(GameFrameScaleTest, TallImagesAreDrawnAtHalfTheScale) {
    struct Case {
        uint32_t bottom, viHeight;
        float scaleX, scaleY;
        uint32_t multiplier;
        float wantX, wantY;
        uint32_t wantMultiplier;
    };
    const Case cases[] = {
        {360, 240, 3.0f, 3.0f, 3, 1.5f, 1.5f, 1},  // at 3/2 of the height
        {359, 240, 3.0f, 3.0f, 3, 3.0f, 3.0f, 3},  // a row short of it
        {360, 0, 4.0f, 2.0f, 2, 2.0f, 1.0f, 1},    // no VI height: 360 rows
        {720, 480, 2.0f, 2.0f, 1, 1.0f, 1.0f, 1},  // the multiplier stays at least 1
        {500, 240, 2.6f, 1.9f, 2, 2.6f, 1.9f, 2},  // a vertical scale under 2 keeps it
        {500, 240, 1.5f, 2.0f, 2, 1.0f, 1.0f, 1},  // each side at least 1
    };
    for (const Case& c : cases) {
        hlslpp::float2 scale(c.scaleX, c.scaleY);
        uint32_t multiplier = c.multiplier;
        Orva::GPUWorkloadQueue::pairScale(Orva::FixedRect(0, 0, 64, int32_t(c.bottom) * 4), c.viHeight, scale,
                                          multiplier);
        EXPECT_FLOAT_EQ(float(scale.x), c.wantX) << c.bottom << " of " << c.viHeight;
        EXPECT_FLOAT_EQ(float(scale.y), c.wantY) << c.bottom << " of " << c.viHeight;
        EXPECT_EQ(multiplier, c.wantMultiplier) << c.bottom << " of " << c.viHeight;
    }
}

}  // namespace

namespace {

TEST_F(GameFrameTest, PairsAfterTheEarlyPresentImageAreNotDrawn) {
    DisplayListBuilder first(rdram, 0x2000);
    fillImage(first, kImageA, kRed, kWidth, kHeight);
    fillImage(first, kImageB, kBlue, kWidth, kHeight);
    runFrame(first);
    {
        // As the present thread marks the image it showed.
        Orva::SharedQueueResources& res = *app->sharedQueueResources;
        std::unique_lock<std::mutex> lock(res.targetsMutex);
        Orva::Framebuffer* shown = res.framebufferManager.find(kImageA);
        ASSERT_NE(shown, nullptr);
        shown->shown = true;
    }

    DisplayListBuilder second(rdram, 0x3000);
    fillImage(second, kImageA, kGreen, kWidth, kHeight);
    fillImage(second, kImageB, kWhite, kWidth, kHeight);
    runFrame(second);
    expectImage(kImageA, std::vector<uint32_t>(kWidth * kHeight, rgba8(kGreen)));
    expectImage(kImageB, std::vector<uint32_t>(kWidth * kHeight, rgba8(kBlue)));
}

}  // namespace

namespace {

TEST_F(GameFrameTest, AnInBetweenFrameOfTheEarlyPresentImageDrawsIntoItsOwnTarget) {
    DisplayListBuilder b(rdram, 0x2000);
    fillImage(b, kImageA, kRed, kWidth, kHeight);
    gDPSetFillColor(b, (uint32_t(kGreen) << 16) | kGreen);
    gDPFillRectangle(b, 2, 2, 5, 5);
    runFrame(b);

    // The same game frame again as the render thread draws an in-between
    // display frame of it, into a target of its own.
    Orva::GPUWorkloadQueue& queue = *app->workloadQueue;
    Orva::SharedQueueResources& res = *app->sharedQueueResources;
    kiln::RenderMultisampling single;
    single.sampleCount = 1;
    Orva::RenderTarget interpolated(kImageA, Orva::Framebuffer::Type::Color, single, res.renderTargetManager.usesHDR);
    const Orva::RenderTargetKey key(kImageA, kWidth, 2, Orva::Framebuffer::Type::Color);
    {
        std::unique_lock<std::mutex> lock(queue.renderingMutex);
        Orva::WorkloadConfiguration config;
        queue.threadRenderFrame(queue.gameFrames[queue.curGameFrameIndex], queue.gameFrames[queue.prevGameFrameIndex],
                                config, 0.5f, 0.0f, 0.0f, key, 0, &interpolated, 1, false, false, false, false);
    }
    {
        std::unique_lock<std::mutex> lock(res.targetsMutex);
        EXPECT_TRUE(res.renderTargetManager.overrides.empty());
    }
    std::vector<uint32_t> a(kWidth * kHeight, rgba8(kRed));
    for (uint32_t y = 2; y < 6; y++)
        for (uint32_t x = 2; x < 6; x++) a[y * kWidth + x] = rgba8(kGreen);
    expectPixels(readTarget(&interpolated), a, {}, kImageA);
    expectImage(kImageA, a);
}

}  // namespace

namespace {

TEST_F(GameFrameTest, AVerticalInterruptShowingADrawnImageQueuesAPresentAndFramesGoOn) {
    DisplayListBuilder b(rdram, 0x2000);
    fillImage(b, kImageA, kRed, kWidth, kHeight);
    runFrame(b);

    scanImage(kImageA);
    const uint64_t before = app->state->presentCounter;
    app->updateScreen();
    EXPECT_EQ(app->state->presentCounter, before + 1);
    // The same VI over an unchanged image asks for nothing new.
    app->updateScreen();
    EXPECT_EQ(app->state->presentCounter, before + 1);

    // The next frame waits on that present; with nothing presenting yet it
    // must still be drawn.
    DisplayListBuilder next(rdram, 0x3000);
    fillImage(next, kImageA, kGreen, kWidth, kHeight);
    runFrame(next);
    expectImage(kImageA, std::vector<uint32_t>(kWidth * kHeight, rgba8(kGreen)));
}

}  // namespace

namespace {

TEST_F(GameFrameTest, ADepthImageClearedByAFillKeepsAFartherRectangleBehindANearerOne) {
    constexpr uint32_t kDepthImage = 0x1C0000;
    constexpr uint32_t kZSourcePrim = 1u << 2, kZCompare = 1u << 4, kZUpdate = 1u << 5;
    for (uint32_t t = 0; t < 4; t++)
        for (uint32_t s = 0; s < 4; s++) rdram.write16(kTexture + (t * 4 + s) * 2, textureTexel(s, t));

    // The console clears depth by filling the depth image as a colour image.
    DisplayListBuilder b(rdram, 0x2000);
    fillImage(b, kDepthImage, 0xFFFC, kWidth, kHeight);
    fillImage(b, kImageA, kRed, kWidth, kHeight);
    gDPSetDepthImage(b, kDepthImage);
    loadBlock(b, kTexture, 4, 0, 0);
    const CombinerWords texel = combinerWords(passThrough(cc::TEXEL0), passThrough(cc::TEXEL0));
    gDPPipeSync(b);
    gDPSetCombine(b, texel.low, texel.high);
    gDPSetOtherMode(b, rdp::G_CYC_1CYCLE | kNoDither, kZSourcePrim | kZCompare | kZUpdate);
    gDPSetPrimDepth(b, 0, 0);
    gDPTextureRectangle(b, 4 << 2, 4 << 2, 8 << 2, 8 << 2, 0, 0, 0, 1 << 10, 1 << 10);
    // A green rectangle farther away over the same pixels and beyond.
    const CombinerWords prim = combinerWords(passThrough(cc::PRIM), passThrough(cc::PRIM));
    gDPPipeSync(b);
    gDPSetCombine(b, prim.low, prim.high);
    gDPSetPrimColor(b, 0, 0, 0, 255, 0, 255);
    gDPSetPrimDepth(b, 0x7000, 0);
    gDPTextureRectangle(b, 2 << 2, 2 << 2, 10 << 2, 10 << 2, 0, 0, 0, 1 << 10, 1 << 10);
    runFrame(b);

    std::vector<uint32_t> a(kWidth * kHeight, rgba8(kRed));
    for (uint32_t y = 2; y < 10; y++)
        for (uint32_t x = 2; x < 10; x++) a[y * kWidth + x] = 0xFF00FF00u;
    for (uint32_t t = 0; t < 4; t++)
        for (uint32_t s = 0; s < 4; s++) a[(4 + t) * kWidth + 4 + s] = rgba8(textureTexel(s, t));
    expectImage(kImageA, a);
    // The depth was the depth image's own target, not the shared one.
    Orva::SharedQueueResources& res = *app->sharedQueueResources;
    std::unique_lock<std::mutex> lock(res.targetsMutex);
    const Orva::RenderTargetKey depthKey(kDepthImage, kWidth, 2, Orva::Framebuffer::Type::Depth);
    auto depth = res.renderTargetManager.targets.find(depthKey.hash());
    ASSERT_NE(depth, res.renderTargetManager.targets.end());
    EXPECT_FALSE(depth->second->isEmpty());
}

}  // namespace

namespace {

// Appends a world transform the game tagged with `id`, its translation
// always blended.
void addTaggedTransform(Orva::Workload& workload, uint32_t id, float x) {
    Orva::DrawData& d = workload.drawData;
    Orva::TransformGroup group;
    group.groupId = id;
    group.position = 1;
    d.transformGroups.push_back(group);
    d.worldTransformGroups.push_back(uint32_t(d.transformGroups.size() - 1));
    interop::float4x4 m = {};
    for (int i = 0; i < 4; i++) m.m[i][i] = 1.0f;
    m.m[3][0] = x;
    d.worldTransforms.push_back(m);
}

TEST_F(GameFrameTest, AnInBetweenFrameDrawsWithTheWorldTransformsBlendedBetweenTwoGameFrames) {
    DisplayListBuilder first(rdram, 0x2000);
    fillImage(first, kImageA, kRed, kWidth, kHeight);
    runFrame(first);
    DisplayListBuilder second(rdram, 0x2000);
    fillImage(second, kImageA, kGreen, kWidth, kHeight);
    runFrame(second);

    Orva::GPUWorkloadQueue& queue = *app->workloadQueue;
    std::unique_lock<std::mutex> lock(queue.renderingMutex);
    Orva::GameFrame& cur = queue.gameFrames[queue.curGameFrameIndex];
    Orva::GameFrame& prev = queue.gameFrames[queue.prevGameFrameIndex];
    ASSERT_EQ(cur.workloads.size(), 1u);
    ASSERT_EQ(prev.workloads.size(), 1u);
    const uint32_t curW = cur.workloads.front(), prevW = prev.workloads.front();
    ASSERT_NE(curW, prevW);
    // One object the game named in both frames, moved from x = 0 to x = 8.
    addTaggedTransform(queue.workloads[prevW], 5, 0.0f);
    addTaggedTransform(queue.workloads[curW], 5, 8.0f);
    bool transforms = false, tiles = false, lookAts = false;
    const Orva::GameFrame none;
    prev.set(&queue, &prevW, 1);
    prev.match(queue.ext.workloadGraphicsWorker, &queue, none, queue.ext.bufferUploaders[1], transforms, tiles,
               lookAts);
    cur.set(&queue, &curW, 1);
    cur.match(queue.ext.workloadGraphicsWorker, &queue, prev, queue.ext.bufferUploaders[1], transforms, tiles, lookAts);
    ASSERT_TRUE(transforms);

    Orva::WorkloadConfiguration config;
    queue.threadRenderFrame(cur, prev, config, 0.25f, 0.0f, 0.0f, Orva::RenderTargetKey(), -1, nullptr, 0, transforms,
                            false, tiles, lookAts);

    // The vertex passes read the object a quarter of the way along, and
    // its previous place at the previous display frame's weight.
    const Orva::WorkloadBuffers& buffers = queue.workloadBuffers[curW];
    const auto readMatrices = [&](Orva::DrawBuffer which) {
        constexpr uint64_t kBytes = 2 * sizeof(interop::float4x4);
        kiln::RenderDevice* appDevice = app->device.get();
        auto readback = appDevice->createBuffer(kiln::RenderBufferDesc::ReadbackBuffer(kBytes));
        Orva::RenderWorker worker(appDevice, "Test Readback", kiln::RenderCommandListType::DIRECT);
        {
            Orva::RenderWorkerExecution execution(&worker);
            worker.commandList->copyBufferRegion(readback.get(), buffers.drawBuffers[which].deviceBuffer.get(), kBytes);
        }
        std::vector<interop::float4x4> matrices(2);
        std::memcpy(static_cast<void*>(matrices.data()), readback->map(), kBytes);
        readback->unmap();
        return matrices;
    };
    EXPECT_FLOAT_EQ(readMatrices(Orva::DrawBuffer::WorldTransforms)[1].m[3][0], 2.0f);
    EXPECT_FLOAT_EQ(readMatrices(Orva::DrawBuffer::PrevWorldTransforms)[1].m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(readMatrices(Orva::DrawBuffer::InvTWorldTransforms)[1].m[0][3], -2.0f);
    lock.unlock();
    expectImage(kImageA, std::vector<uint32_t>(kWidth * kHeight, rgba8(kGreen)));
}

}  // namespace

namespace {

TEST_F(GameFrameTest, ProjectionsAreBlendedOnlyWhenSomethingAsksForIt) {
    DisplayListBuilder b(rdram, 0x2000);
    fillImage(b, kImageA, kRed, kWidth, kHeight);
    runFrame(b);
    Orva::GPUWorkloadQueue& queue = *app->workloadQueue;
    std::unique_lock<std::mutex> lock(queue.renderingMutex);
    Orva::GameFrame& cur = queue.gameFrames[queue.curGameFrameIndex];
    const Orva::GameFrame& prev = queue.gameFrames[queue.prevGameFrameIndex];
    ASSERT_FALSE(prev.valid);
    const Orva::DrawData& d = queue.workloads[cur.workloads.front()].drawData;
    Orva::WorkloadConfiguration config;
    // Neither a wider target, nor a frame to blend from, nor a free camera.
    queue.threadRenderFrame(cur, prev, config, 1.0f, 0.0f, 0.0f, Orva::RenderTargetKey(), -1, nullptr, 0, false, false,
                            false, false);
    EXPECT_TRUE(d.interpolatedViewProjTransforms.empty());
    config.aspectRatioScale = 1.5f;
    queue.threadRenderFrame(cur, prev, config, 1.0f, 0.0f, 0.0f, Orva::RenderTargetKey(), -1, nullptr, 0, false, false,
                            false, false);
    EXPECT_EQ(d.interpolatedViewProjTransforms.size(), d.viewProjTransforms.size());
}

TEST_F(GameFrameTest, APackReplacementIsDrawnInPlaceOfTheGamesTexture) {
    for (uint32_t t = 0; t < 4; t++)
        for (uint32_t s = 0; s < 4; s++) rdram.write16(kTexture + (t * 4 + s) * 2, textureTexel(s, t));
    const auto frame = [&](uint32_t listAddress) {
        DisplayListBuilder b(rdram, listAddress);
        fillImage(b, kImageA, kRed, kWidth, kHeight);
        loadBlock(b, kTexture, 4, 0, 0);
        texturedRectangle(b, 4, 4, 0, 0);
        runFrame(b);
    };
    frame(0x2000);

    // The pack names the game's texture by the hash the cache knows it by.
    Orva::GPUTextureCache& cache = *app->textureCache;
    uint64_t hash = 0;
    {
        std::lock_guard lock(cache.textureMapMutex);
        for (uint32_t i = 0; i < cache.textureMap.slotTextures.size(); i++) {
            const Orva::Texture* texture = cache.textureMap.slotTextures[i];
            if (texture != nullptr && texture->decodeTMEM) hash = cache.textureMap.slotHashes[i];
        }
    }
    ASSERT_NE(hash, 0u);
    // The replacement: the game's colours turned a quarter round.
    std::vector<uint32_t> replacement(16);
    for (uint32_t t = 0; t < 4; t++)
        for (uint32_t s = 0; s < 4; s++) replacement[t * 4 + s] = rgba8(textureTexel(t, 3 - s));
    const std::filesystem::path pack = directory / "pack";
    writeFile(pack / "tex" / "wall.png", pngBytes(4, 4, replacement));
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    database.textures = {packEntry(hash, "tex/wall.png", Orva::ReplacementOperation::Preload)};
    database.textures[0].shift = Orva::ReplacementShift::None;
    writeDatabase(pack, database);
    ASSERT_TRUE(cache.loadReplacementDirectory({pack, ""}));
    // One upload after the load: by the time it is in, the upload thread
    // has applied what the load queued before it.
    std::vector<uint8_t> tmem(4096, 0);
    cache.queueGPUUploadTMEM(1, 0, tmem.data(), 4096, 1, 1, 0, Orva::LoadTile{}, false);
    cache.waitForGPUUploads();

    frame(0x3000);
    std::vector<uint32_t> a(kWidth * kHeight, rgba8(kRed));
    for (uint32_t t = 0; t < 4; t++)
        for (uint32_t s = 0; s < 4; s++) a[(4 + t) * kWidth + 4 + s] = replacement[t * 4 + s];
    expectImage(kImageA, a);
}

}  // namespace

namespace {

// The renderer as a game sets it up: shown frames draw with the pipelines
// that are built. Nothing is written back into RDRAM, and every call takes
// the ubershader, whose pipelines the software device builds only when a
// draw asks: a pipeline no frame asked for is missing whatever the speed.
class ShownFrameTest : public GameFrameTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        if (HasFatalFailure()) return;
        openWindow("orva shown frame test");
        if (HasFatalFailure() || IsSkipped()) return;
        appConfig.framesWaitForPipelines = false;
        app = std::make_unique<Application>(core, appConfig);
        ASSERT_EQ(app->setup(0), 0);
        if (!app->rasterShaderCache->uberOnDemand) GTEST_SKIP() << "the ubershader is built ahead on this device";
        app->emulatorConfig.renderToRAM = false;
        app->updateEmulatorConfig();
        app->workloadQueue->ubershadersOnly = true;
        // What a frame itself left out is looked at: once the pipeline is
        // built a held frame would be drawn again under the test's eyes.
        app->workloadQueue->redrawHeldFrames = false;
    }
};

TEST_F(ShownFrameTest, AFrameIsDrawnWithoutTheCallWhosePipelineIsNotBuiltAndTheNextFrameDrawsIt) {
    constexpr uint32_t kDepthImage = 0x1C0000;
    constexpr uint32_t kZSourcePrim = 1u << 2, kZCompare = 1u << 4, kZUpdate = 1u << 5;
    // A red image and a cleared depth, then a green depth-tested and
    // -written rectangle.
    const auto frame = [&] {
        DisplayListBuilder b(rdram, 0x2000);
        fillImage(b, kDepthImage, 0xFFFC, kWidth, kHeight);
        fillImage(b, kImageA, kRed, kWidth, kHeight);
        gDPSetDepthImage(b, kDepthImage);
        const CombinerWords prim = combinerWords(passThrough(cc::PRIM), passThrough(cc::PRIM));
        gDPPipeSync(b);
        gDPSetCombine(b, prim.low, prim.high);
        gDPSetOtherMode(b, rdp::G_CYC_1CYCLE | kNoDither, kZSourcePrim | kZCompare | kZUpdate);
        gDPSetPrimColor(b, 0, 0, 0, 255, 0, 255);
        gDPSetPrimDepth(b, 0x1000, 0);
        gDPTextureRectangle(b, 2 << 2, 2 << 2, 10 << 2, 10 << 2, 0, 0, 0, 1 << 10, 1 << 10);
        runFrame(b);
    };
    frame();

    const std::vector<uint32_t> red(kWidth * kHeight, rgba8(kRed));
    EXPECT_EQ(app->workloadQueue->framebufferRenderer->drawsLeftOut, 1u);
    expectImage(kImageA, red);

    // The frame asked for the pipeline; once it is built the same frame
    // again draws the rectangle.
    ASSERT_NE(app->rasterShaderCache->getGPUShaderUber()->waitForPipeline(true, true, false), nullptr);
    frame();
    EXPECT_EQ(app->workloadQueue->framebufferRenderer->drawsLeftOut, 0u);
    std::vector<uint32_t> drawn = red;
    for (uint32_t y = 2; y < 10; y++)
        for (uint32_t x = 2; x < 10; x++) drawn[y * kWidth + x] = 0xFF00FF00u;
    expectImage(kImageA, drawn);
}

}  // namespace
