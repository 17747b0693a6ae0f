// The shader library's programs over whole pictures and over a draw's
// triangles, run on the validating software device: the luminance bins and
// their mean, the stored value, the 3x3 blur and smooth normals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "orva_shader_library.h"
#include "zadove_test/renderer_gpu_fixture.h"

namespace kiln::test {
namespace {

// A set laid out as the record's own.
class TestSet : public RenderDescriptorSetBase {
public:
    // The builder is filled between begin and end, and create then makes the set from it, so the
    // layout is fixed before any setBuffer or setTexture call. The bindings a test adds must match
    // those of the program it dispatches. The callback runs inside this constructor and is not
    // kept, which lets callers capture locals by reference.
    TestSet(RenderDevice* device, const std::function<void(RenderDescriptorSetBuilder&)>& describe) {
        builder.begin();
        describe(builder);
        builder.end();
        create(device);
    }
};

// A test passes its data through storage or uploadTexture, binds it in a TestSet, runs one program
// with dispatch and copies the result back. dispatch records no barriers of its own, so a resource
// must already be in the access or layout its program needs.
class PictureProgramsTest : public RendererGpuTest {
protected:
    void SetUp() override {
        RendererGpuTest::SetUp();
        // An ASSERT failing in the base SetUp returns from that function alone; without this check
        // the library would be set up with no working device.
        if (HasFatalFailure()) return;
        setUpLibrary(1);
    }

    // Fills a device buffer by way of an upload buffer. The upload buffer dies when this returns,
    // so run has to have finished the copy by then. The last barrier hands the buffer to the
    // compute stage as writable, ready for a dispatch. An empty vector would ask for a buffer of
    // size zero.
    template <typename T>
    std::unique_ptr<RenderBuffer> storage(const std::vector<T>& values) {
        const uint64_t size = values.size() * sizeof(T);
        auto buffer = device->createBuffer(
            RenderBufferDesc::DefaultBuffer(size, RenderBufferFlag::STORAGE | RenderBufferFlag::UNORDERED_ACCESS));
        auto upload = device->createBuffer(RenderBufferDesc::UploadBuffer(size));
        std::memcpy(upload->map(), values.data(), size);
        upload->unmap();
        run([&](Orva::RenderWorker* w) {
            w->commandList->barriers(RenderBarrierStage::COPY,
                                     RenderBufferBarrier{buffer.get(), RenderBufferAccess::WRITE});
            w->commandList->copyBufferRegion(buffer.get(), upload.get(), size);
            w->commandList->barriers(RenderBarrierStage::COMPUTE,
                                     RenderBufferBarrier{buffer.get(), RenderBufferAccess::WRITE});
        });
        return buffer;
    }

    // The count is in elements of T, not bytes, and must not reach past the end of the buffer. The
    // barrier makes the program's writes visible to the copy.
    template <typename T>
    std::vector<T> read(RenderBuffer* buffer, size_t count) {
        const uint64_t size = count * sizeof(T);
        auto readback = device->createBuffer(RenderBufferDesc::ReadbackBuffer(size));
        run([&](Orva::RenderWorker* w) {
            w->commandList->barriers(RenderBarrierStage::COPY, RenderBufferBarrier{buffer, RenderBufferAccess::READ});
            w->commandList->copyBufferRegion(readback.get(), buffer, size);
        });
        std::vector<T> out(count);
        std::memcpy(out.data(), readback->map(), size);
        readback->unmap();
        return out;
    }

    // x and y are numbers of thread groups, not pixels. The ASSERT leaves just this helper: the
    // test goes on after an invalid pipeline and its later expectations fail too.
    template <typename Constants>
    void dispatch(const Orva::ShaderRecord& record, const TestSet& set, const Constants* constants, uint32_t x,
                  uint32_t y) {
        ASSERT_TRUE(record.pipeline != nullptr && record.pipeline->isValid());
        run([&](Orva::RenderWorker* w) {
            RenderCommandList* list = w->commandList.get();
            list->setPipeline(record.pipeline.get());
            list->setComputePipelineLayout(record.pipelineLayout.get());
            if (constants != nullptr) list->setComputePushConstants(0, constants);
            list->setComputeDescriptorSet(set.get(), 0);
            list->dispatch(x, y, 1);
        });
    }
};

// The three weights add up to 1, so a grey keeps its own value up to float rounding: 0.25 gives
// 0.25.
float luminanceOf(float grey) { return grey * (0.2126f + 0.7152f + 0.0722f); }

TEST_F(PictureProgramsTest, TheBinsCountThePixelsAndTheirMeanAdaptsTowardsTheMeasure) {
    // 16 x 8: a quarter black, the rest grey 0.25.
    constexpr uint32_t kW = 16, kH = 8;
    std::vector<float> texels(kW * kH * 4, 1.0f);
    for (uint32_t i = 0; i < kW * kH; i++) {
        // Of 128 pixels the first 32, two whole rows, are black and the other 96 grey. Alpha keeps
        // the 1.0 it was filled with.
        const float grey = i < kW * kH / 4 ? 0.0f : 0.25f;
        texels[4 * i] = texels[4 * i + 1] = texels[4 * i + 2] = grey;
    }
    auto picture = device->createTexture(RenderTextureDesc::Texture2D(kW, kH, 1, RenderFormat::R32G32B32A32_FLOAT));
    uploadTexture(picture.get(), kW, kH, RenderFormat::R32G32B32A32_FLOAT, texels.data());
    // Starting every bin at 7 shows whether the clear ran: a bin left alone would count 7 too
    // many.
    auto bins = storage(std::vector<uint32_t>(256, 7));

    TestSet clearSet(device.get(), [](RenderDescriptorSetBuilder& b) { b.addReadWriteByteAddressBuffer(0); });
    clearSet.setBuffer(0, bins.get(), 256 * 4);
    // The type is spelled out because nullptr gives the template nothing to deduce Constants from.
    dispatch<int>(library->histogramClear, clearSet, nullptr, 4, 1);

    TestSet countSet(device.get(), [](RenderDescriptorSetBuilder& b) {
        b.addTexture(1);
        b.addReadWriteByteAddressBuffer(2);
    });
    countSet.setTexture(1, picture.get(), RenderTextureLayout::SHADER_READ);
    countSet.setBuffer(2, bins.get(), 256 * 4);
    // The bins span log2 luminance from -8 to 4, twelve stops.
    const struct {
        uint32_t resolution[2] = {kW, kH};
        float minLogLuminance = -8.0f;
        float inverseLogLuminanceRange = 1.0f / 12.0f;
    } count;
    // One group for each 8 x 8 tile, here 2 x 1, so both picture sides must be multiples of 8.
    dispatch(library->luminanceHistogram, countSet, &count, kW / 8, kH / 8);
    const std::vector<uint32_t> counted = read<uint32_t>(bins.get(), 256);
    // log2(0.25) is -2, (-2 + 8) / 12 is 0.5, and 0.5 * 254 + 1 is 128. That lies on the edge
    // between two bins, where rounding decides, so the bin is worked out from the same float terms
    // instead of being written as a number. The + 1 keeps bin 0 free for black.
    const uint32_t greyBin = uint32_t(
        (std::log2(luminanceOf(0.25f)) - count.minLogLuminance) * count.inverseLogLuminanceRange * 254.0f + 1.0f);
    for (uint32_t i = 0; i < 256; i++) {
        const uint32_t want = i == 0 ? kW * kH / 4 : (i == greyBin ? kW * kH * 3 / 4 : 0);
        EXPECT_EQ(counted[i], want) << "bin " << i;
    }

    // The stored value set outright, then moved all the way to the mean by
    // a long time step.
    auto stored = device->createTexture(
        RenderTextureDesc::Texture2D(1, 1, 1, RenderFormat::R32_FLOAT, RenderTextureFlag::STORAGE));
    run([&](Orva::RenderWorker* w) {
        w->commandList->barriers(RenderBarrierStage::COMPUTE,
                                 RenderTextureBarrier{stored.get(), RenderTextureLayout::GENERAL});
    });
    TestSet setSet(device.get(), [](RenderDescriptorSetBuilder& b) { b.addReadWriteTexture(1); });
    setSet.setTexture(1, stored.get(), RenderTextureLayout::GENERAL);
    const float start = 0.5f;
    dispatch(library->histogramSet, setSet, &start, 1, 1);
    float value = 0.0f;
    std::memcpy(&value, readTexture(stored.get(), 1, 1, RenderFormat::R32_FLOAT).data(), 4);
    EXPECT_FLOAT_EQ(value, 0.5f);

    // The texture was read back in between, so it is put in GENERAL again before the next set
    // binds it that way.
    run([&](Orva::RenderWorker* w) {
        w->commandList->barriers(RenderBarrierStage::COMPUTE,
                                 RenderTextureBarrier{stored.get(), RenderTextureLayout::GENERAL});
    });
    TestSet averageSet(device.get(), [](RenderDescriptorSetBuilder& b) {
        b.addByteAddressBuffer(1);
        b.addReadWriteTexture(2);
    });
    averageSet.setBuffer(1, bins.get(), 256 * 4);
    averageSet.setTexture(2, stored.get(), RenderTextureLayout::GENERAL);
    // The minimum and range must be those of the count above, 12 being the inverse of its 1/12, or
    // the bins would stand for other luminances. A step of 100 against a tau of 1 leaves nothing
    // noticeable of the stored 0.5.
    const struct {
        uint32_t pixelCount = kW * kH;
        float minLogLuminance = -8.0f;
        float logLuminanceRange = 12.0f;
        float timeDelta = 100.0f;
        float tau = 1.0f;
    } average;
    dispatch(library->histogramAverage, averageSet, &average, 1, 1);
    std::memcpy(&value, readTexture(stored.get(), 1, 1, RenderFormat::R32_FLOAT).data(), 4);
    // The black quarter is left out; the bin's width bounds the error.
    const float binWidth = std::exp2(12.0f / 254.0f);
    EXPECT_GT(value, luminanceOf(0.25f) / binWidth);
    EXPECT_LT(value, luminanceOf(0.25f) * binWidth);
}

TEST_F(PictureProgramsTest, TheBlurSpreadsAPointOneTwoOneEachWayAndKeepsAlpha) {
    constexpr uint32_t kSize = 8;
    std::vector<float> texels(kSize * kSize * 4, 0.0f);
    for (uint32_t i = 0; i < kSize * kSize; i++) texels[4 * i + 3] = 0.5f;
    // The point is in red alone at (3, 3), far enough from the border that its 3x3 spread is not
    // cut off.
    texels[4 * (3 * kSize + 3)] = 1.0f;
    auto picture =
        device->createTexture(RenderTextureDesc::Texture2D(kSize, kSize, 1, RenderFormat::R32G32B32A32_FLOAT));
    uploadTexture(picture.get(), kSize, kSize, RenderFormat::R32G32B32A32_FLOAT, texels.data());
    auto blurred = device->createTexture(
        RenderTextureDesc::Texture2D(kSize, kSize, 1, RenderFormat::R32G32B32A32_FLOAT, RenderTextureFlag::STORAGE));
    run([&](Orva::RenderWorker* w) {
        w->commandList->barriers(RenderBarrierStage::COMPUTE,
                                 RenderTextureBarrier{blurred.get(), RenderTextureLayout::GENERAL});
    });
    // The sampler is part of the set's layout, so it is needed while the set is described and no
    // later call binds it.
    const RenderSampler* pointClamp = library->nearest.clampClamp.get();
    TestSet set(device.get(), [&](RenderDescriptorSetBuilder& b) {
        b.addTexture(1);
        b.addReadWriteTexture(2);
        b.addImmutableSampler(3, pointClamp);
    });
    set.setTexture(1, picture.get(), RenderTextureLayout::SHADER_READ);
    set.setTexture(2, blurred.get(), RenderTextureLayout::GENERAL);
    const struct {
        uint32_t resolution[2] = {kSize, kSize};
        float inverseResolution[2] = {1.0f / kSize, 1.0f / kSize};
    } constants;
    dispatch(library->gaussianFilterRGB3x3, set, &constants, 1, 1);
    const std::vector<uint8_t> bytes = readTexture(blurred.get(), kSize, kSize, RenderFormat::R32G32B32A32_FLOAT);
    std::vector<float> out(kSize * kSize * 4);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    for (uint32_t y = 0; y < kSize; y++) {
        for (uint32_t x = 0; x < kSize; x++) {
            const int dx = std::abs(int(x) - 3), dy = std::abs(int(y) - 3);
            // The weights are 4/16 at the centre, 2/16 beside it and 1/16 at the corners, adding
            // up to 1. Sixteenths are exact in a float.
            const float want = dx <= 1 && dy <= 1 ? float((2 - dx) * (2 - dy)) / 16.0f : 0.0f;
            const float* p = &out[4 * (y * kSize + x)];
            EXPECT_FLOAT_EQ(p[0], want) << x << ", " << y;
            EXPECT_FLOAT_EQ(p[1], 0.0f) << x << ", " << y;
            EXPECT_FLOAT_EQ(p[3], 0.5f) << x << ", " << y;
        }
    }
}

TEST_F(PictureProgramsTest, SmoothNormalsAverageTheFacesThatShareAVertex) {
    // A roof: two faces meeting at the ridge (vertices 1 and 2), one facing
    // up and forward, the other up and back; vertex 4 belongs to no face.
    const std::vector<float> positions = {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 0, -1, 5, 5, 5};
    // Index 9 is past the five vertices; the constants below start at index 3 and take 6 indices,
    // which skips that triangle. The winding sets the side a normal points to: 0, 2, 1 gives (1,
    // 1, -1) x (0, 1, -1) = (0, 1, 1).
    const std::vector<uint32_t> faces = {9, 9, 9, 0, 2, 1, 1, 2, 3};
    auto srcPos = storage(positions);
    auto srcCol = storage(std::vector<float>(4, 0.0f));
    auto srcFaces = storage(faces);
    // No unit normal has a component of -7, so a vertex the program did not write can be told from
    // one it did.
    auto normals = storage(std::vector<float>(15, -7.0f));
    TestSet set(device.get(), [](RenderDescriptorSetBuilder& b) {
        b.addStructuredBuffer(1);
        b.addStructuredBuffer(2);
        b.addStructuredBuffer(3);
        b.addReadWriteStructuredBuffer(4);
    });
    // Elements of 4 bytes from the first on: positions and normals are bound as single floats,
    // three to a vertex, and the same view fits the 32-bit indices.
    const RenderBufferStructuredView floats{4, 0};
    set.setBuffer(1, srcPos.get(), positions.size() * 4, &floats);
    set.setBuffer(2, srcCol.get(), 16, &floats);
    set.setBuffer(3, srcFaces.get(), faces.size() * 4, &floats);
    set.setBuffer(4, normals.get(), 15 * 4, &floats);
    // The draw's indices after the first (foreign) triangle.
    const uint32_t constants[2] = {3, 6};
    dispatch(library->rspSmoothNormal, set, constants, 1, 1);
    const std::vector<float> out = read<float>(normals.get(), 15);
    const float h = std::sqrt(0.5f);
    // Vertices 0 and 3 have one face each and keep its normal. The ridge vertices add (0, 1, 1)
    // and (0, 1, -1) to (0, 2, 0), which normalizes to straight up. Vertex 4 keeps its fill.
    const float want[5][3] = {{0, h, h}, {0, 1, 0}, {0, 1, 0}, {0, h, -h}, {-7, -7, -7}};
    for (uint32_t v = 0; v < 5; v++)
        for (uint32_t c = 0; c < 3; c++)
            EXPECT_NEAR(out[3 * v + c], want[v][c], 1e-5f) << "vertex " << v << " axis " << c;
}

}  // namespace
}  // namespace kiln::test
