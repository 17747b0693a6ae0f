// The raster-shader cache: each description compiled once in the
// background, failed pipelines never handed out, and compilation threads
// that always stop.
#include <gtest/gtest.h>

#include <thread>

#include "orva_raster_shader_cache.h"
#include "zadove_test/renderer_gpu_fixture.h"

namespace zadove::test {
namespace {

using Orva::RasterShaderCache;
using Orva::ShaderDescription;
namespace RenderFlag = Orva::RenderFlag;

size_t queued(RasterShaderCache& cache) {
    std::lock_guard lock(cache.queueMutex);
    return cache.descriptionQueue.size();
}

// Until every submitted description was taken and its thread is idle again.
void waitUntilCompiled(RasterShaderCache& cache) {
    while (true) {
        {
            std::lock_guard lock(cache.queueMutex);
            if (cache.descriptionQueue.empty() && cache.activeThreadCount <= 0) return;
        }
        std::this_thread::yield();
    }
}

const ShaderDescription kSmooth{0, 0, 0, 0, RenderFlag::SmoothShading};
const ShaderDescription kFlat{0, 0, 0, 0, 0};

TEST(RasterShaderCacheTest, EachDescriptionIsQueuedOnceUntilTheCacheForgetsIt) {
    // Without compilation threads the queue keeps what was submitted.
    RasterShaderCache cache(0, 1);
    cache.submit(kSmooth);
    cache.submit(kSmooth);
    EXPECT_EQ(queued(cache), 1u);
    EXPECT_EQ(cache.getGPUShader(kSmooth), nullptr);
    cache.submit(kFlat);
    EXPECT_EQ(queued(cache), 2u);

    // Dropped descriptions stay submitted.
    cache.waitForAll();
    EXPECT_EQ(queued(cache), 0u);
    cache.submit(kSmooth);
    EXPECT_EQ(queued(cache), 0u);

    cache.destroyAll();
    cache.submit(kSmooth);
    EXPECT_EQ(queued(cache), 1u);
}

TEST(RasterShaderCacheTest, DescriptionsBeforeSetupAreNotCompiled) {
    RasterShaderCache cache(1, 1);
    cache.submit(kSmooth);
    waitUntilCompiled(cache);
    EXPECT_EQ(cache.shaderCount(), 0u);
    EXPECT_EQ(cache.getGPUShader(kSmooth), nullptr);
}

TEST(RasterShaderCacheTest, StartsAndStopsItsThreadsEveryTime) {
    for (int i = 0; i < 100; i++) {
        RasterShaderCache cache(4, 1);
        if (i % 2 == 0) cache.waitForAll();
    }
}

class RasterShaderCacheGpuTest : public kiln::test::RendererGpuTest {
protected:
    // With the shader library when one was set up: its HDR choice and the
    // samplers of the raster programs' first set.
    void setUpCache(RasterShaderCache& cache) {
        cache.setup(device.get(), kiln::RenderShaderFormat::SPIRV, library.get(), kiln::RenderMultisampling{});
        cache.getGPUShaderUber()->waitForPipelineCreation();
    }
};

TEST_F(RasterShaderCacheGpuTest, CompilesEachDistinctDescriptionOnce) {
    setUpLibrary(1);
    RasterShaderCache cache(2, 2);
    setUpCache(cache);
    for (uint32_t i = 0; i < 8; i++) {
        const auto* p = cache.getGPUShaderUber()->pipelines[i].get();
        ASSERT_NE(p, nullptr) << i;
        EXPECT_TRUE(p->isValid()) << i;
    }
    EXPECT_TRUE(cache.getGPUShaderUber()->postBlendDitherNoiseAddPipeline->isValid());
    EXPECT_TRUE(cache.getGPUShaderUber()->postBlendDitherNoiseSubPipeline->isValid());
    EXPECT_TRUE(cache.getGPUShaderUber()->postBlendDitherNoiseSubNegativePipeline->isValid());

    cache.submit(kSmooth);
    cache.submit(kSmooth);
    cache.submit(kFlat);
    waitUntilCompiled(cache);
    EXPECT_EQ(cache.shaderCount(), 2u);
    Orva::RasterShader* smooth = cache.getGPUShader(kSmooth);
    ASSERT_NE(smooth, nullptr);
    EXPECT_TRUE(smooth->pipeline->isValid());
    EXPECT_EQ(smooth->desc, kSmooth);
    EXPECT_NE(cache.getGPUShader(kFlat), nullptr);

    cache.destroyAll();
    EXPECT_EQ(cache.shaderCount(), 0u);
    EXPECT_EQ(cache.getGPUShader(kSmooth), nullptr);
    cache.submit(kSmooth);
    waitUntilCompiled(cache);
    EXPECT_NE(cache.getGPUShader(kSmooth), nullptr);
    cache.waitForAll();
}

TEST_F(RasterShaderCacheGpuTest, AShaderWhosePipelineFailedIsNotHandedOut) {
    RasterShaderCache cache(1, 1);
    setUpCache(cache);
    // The smooth single-sample program is lost: its descriptions cannot be
    // specialised, and their draws must keep the ubershader.
    cache.optimizerCache.pixel.clear();
    kiln::test::StderrCapture capture;
    cache.submit(kSmooth);
    cache.submit(kFlat);
    waitUntilCompiled(cache);
    capture.take();
    EXPECT_EQ(cache.getGPUShader(kSmooth), nullptr);
    EXPECT_NE(cache.getGPUShader(kFlat), nullptr);
    EXPECT_EQ(cache.shaderCount(), 1u);
}

TEST_F(RasterShaderCacheGpuTest, AStopWhileDescriptionsWaitEndsEveryThread) {
    auto cache = std::make_unique<RasterShaderCache>(2, 1);
    setUpCache(*cache);
    for (uint32_t i = 0; i < 6; i++) cache->submit({i, 0, 0, 0, RenderFlag::SmoothShading});
    cache.reset();
}

}  // namespace
}  // namespace zadove::test
