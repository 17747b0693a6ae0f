// The depth test of one vertex against a depth target on the validating
// software device: a visible vertex lets its group's face indices through,
// a hidden one turns them into degenerate triangles.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "orva_framebuffer_renderer.h"
#include "orva_raster_shader.h"
#include "orva_render_target.h"
#include "zadove_test/renderer_gpu_fixture.h"

namespace kiln::test {
namespace {

// Pixel columns and rows run from 0 to 15, so the cases at 15.5 and 16.0 fall on either side of
// the right edge.
constexpr uint32_t kSize = 16;

// SetUp builds the target, buffers and descriptor sets once, and testVertex then rewrites only
// vertex 5 and dispatches again. The cases of one test therefore differ in nothing but the vertex
// and the resolution scale.
class VertexTestZTest : public RendererGpuTest {
protected:
    void SetUp() override {
        RendererGpuTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on to use a device that may not exist.
        if (HasFatalFailure()) return;
        setUpLibrary(sampleCount);
        depth = std::make_unique<Orva::RenderTarget>(0x100000, Orva::Framebuffer::Type::Depth, multisampling, false);
        run([&](Orva::RenderWorker* w) {
            depth->setupDepth(w, kSize, kSize);
            // Every pixel at the far plane, 1.
            depth->clearDepthTarget(w);
            // DEPTH_READ is also the layout the framebuffer set names for this texture. The later
            // dispatches do not repeat the barrier, so the depth has to stay in this layout after
            // setup.
            w->commandList->barriers(RenderBarrierStage::COMPUTE,
                                     RenderTextureBarrier{depth->texture.get(), RenderTextureLayout::DEPTH_READ});
        });
        params = device->createBuffer(RenderBufferDesc::UploadBuffer(256, RenderBufferFlag::CONSTANT));
        // Room for eight vertices of four floats, x, y, z and w, all zero until testVertex fills
        // in vertex 5.
        positions = upload(std::vector<float>(4 * 8, 0.0f), RenderBufferFlag::STORAGE);
        std::vector<uint32_t> faces(32);
        // Each value tells which slot it came from: 103 in the output can only have been copied
        // from source slot 3. None of them equals 0 or the fill pattern, so the three outcomes
        // cannot be confused.
        for (uint32_t i = 0; i < faces.size(); i++) faces[i] = 100 + i;
        sourceFaces = upload(faces, RenderBufferFlag::STORAGE);
        output = device->createBuffer(
            RenderBufferDesc::DefaultBuffer(32 * 4, RenderBufferFlag::STORAGE | RenderBufferFlag::UNORDERED_ACCESS));
        readback = device->createBuffer(RenderBufferDesc::ReadbackBuffer(32 * 4));
        untouched = upload(std::vector<uint32_t>(32, 0xEEEEEEEEu), RenderBufferFlag::NONE);
        testSet = std::make_unique<Orva::RSPVertexTestZDescriptorSet>(device.get());
        // Strides in bytes: 16 for a position of four floats, 4 for one 32-bit index.
        const RenderBufferStructuredView positionView{16, 0}, indexView{4, 0};
        testSet->setBuffer(Orva::RSPVertexTestZBindings::ScreenPos, positions.get(), 4 * 8 * 4, &positionView);
        testSet->setBuffer(Orva::RSPVertexTestZBindings::SrcFaceIndices, sourceFaces.get(), 32 * 4, &indexView);
        testSet->setBuffer(Orva::RSPVertexTestZBindings::DstFaceIndices, output.get(), 32 * 4, &indexView);
        framebufferSet = std::make_unique<Orva::RasterFramebufferSet>(device.get());
        framebufferSet->setBuffer(0, params.get(), 20);
        // The pass reads no colour; the binding takes a resolved image.
        color = device->createTexture(RenderTextureDesc::Texture2D(1, 1, 1, RenderFormat::R8G8B8A8_UNORM));
        const uint32_t black = 0;
        uploadTexture(color.get(), 1, 1, RenderFormat::R8G8B8A8_UNORM, &black);
        framebufferSet->setTexture(1, color.get(), RenderTextureLayout::SHADER_READ);
        framebufferSet->setTexture(2, depth->texture.get(), RenderTextureLayout::DEPTH_READ);
    }
    void TearDown() override {
        // The descriptor sets go before the textures and buffers they refer to, and all of them
        // before the base TearDown, since they were created from the inherited device.
        framebufferSet.reset();
        testSet.reset();
        depth.reset();
        color.reset();
        params.reset();
        positions.reset();
        sourceFaces.reset();
        output.reset();
        readback.reset();
        untouched.reset();
        RendererGpuTest::TearDown();
    }

    template <typename T>
    std::unique_ptr<RenderBuffer> upload(const std::vector<T>& values, uint32_t flags) {
        auto buffer = device->createBuffer(RenderBufferDesc::UploadBuffer(values.size() * sizeof(T), flags));
        std::memcpy(buffer->map(), values.data(), values.size() * sizeof(T));
        buffer->unmap();
        return buffer;
    }

    // Writes `pos` as vertex 5, runs the test for six indices from face
    // index 3 into output index 2, and returns the output.
    const Orva::ShaderRecord& program() const {
        // A shader declares multisampled textures differently from plain ones, so the pipeline has
        // to match the sample count the fixture was set up with.
        return sampleCount > 1 ? library->rspVertexTestZMS : library->rspVertexTestZ;
    }

    // Returns all 32 output indices, not just the six requested, so the caller can also see a
    // write outside the range. It relies on run having finished the GPU work when it returns,
    // because the readback buffer is mapped straight afterwards.
    std::vector<uint32_t> testVertex(const float pos[4], float scale = 1.0f) {
        float* mapped = static_cast<float*>(positions->map());
        // Vertex 5 starts at float 20, and 16 bytes cover its four components.
        std::memcpy(mapped + 4 * 5, pos, 16);
        positions->unmap();
        Orva::VertexTestZCB cb;
        cb.resolutionScale[0] = cb.resolutionScale[1] = scale;
        cb.vertexIndex = 5;
        // Source slots 3 to 8 go to output slots 2 to 7. The two starts differ so that mixing them
        // up would show in the values.
        cb.faceIndicesStart = 3;
        cb.indexStart = 2;
        cb.indexCount = 6;
        run([&](Orva::RenderWorker* w) {
            RenderCommandList* list = w->commandList.get();
            // Indices the test must leave alone.
            list->barriers(RenderBarrierStage::COPY, RenderBufferBarrier{output.get(), RenderBufferAccess::WRITE});
            // Refilled on every call, so indices left by the previous case cannot pass for this
            // one's.
            list->copyBufferRegion(output.get(), untouched.get(), 32 * 4);
            // Orders the fill before the shader's writes to the same buffer; otherwise the copy
            // could land on top of the result.
            list->barriers(RenderBarrierStage::COMPUTE, RenderBufferBarrier{output.get(), RenderBufferAccess::WRITE});
            list->setPipeline(program().pipeline.get());
            list->setComputePipelineLayout(program().pipelineLayout.get());
            list->setComputePushConstants(0, &cb);
            list->setComputeDescriptorSet(testSet->get(), 0);
            list->setComputeDescriptorSet(framebufferSet->get(), 1);
            list->dispatch(1, 1, 1);
            // Makes the shader's writes visible to the copy that follows.
            list->barriers(RenderBarrierStage::COPY, RenderBufferBarrier{output.get(), RenderBufferAccess::READ});
            list->copyBufferRegion(readback.get(), output.get(), 32 * 4);
        });
        std::vector<uint32_t> out(32);
        std::memcpy(out.data(), readback->map(), 32 * 4);
        readback->unmap();
        return out;
    }

    // Vertices in front of, on and behind the stored depth, behind the eye
    // and off the target.
    void expectTheDepthTest() {
        // The null check is fatal and comes first because the next line dereferences the pipeline.
        ASSERT_NE(program().pipeline, nullptr);
        ASSERT_TRUE(program().pipeline->isValid());
        struct Case {
            const char* name;
            float pos[4];
            float scale;
            bool visible;
        };
        // The stored depth is 1, and an equal depth still counts as visible, so z = 1.0 passes and
        // 1.25 does not. Position 15.5 is inside the last pixel, while 9 scaled by 2 gives 18,
        // past the 16 pixel edge.
        const Case cases[] = {
            {"in front of the stored depth", {4.0f, 4.0f, 0.5f, 1.0f}, 1.0f, true},
            {"on the stored depth", {15.5f, 15.5f, 1.0f, 1.0f}, 1.0f, true},
            {"behind the stored depth", {4.0f, 4.0f, 1.25f, 1.0f}, 1.0f, false},
            {"behind the eye", {4.0f, 4.0f, 0.5f, -1.0f}, 1.0f, false},
            {"right of the target", {16.0f, 4.0f, 0.5f, 1.0f}, 1.0f, false},
            {"above the target", {4.0f, -0.5f, 0.5f, 1.0f}, 1.0f, false},
            // Console pixels are scaled into the target's.
            {"beyond the target once scaled", {9.0f, 4.0f, 0.5f, 1.0f}, 2.0f, false},
        };
        for (const Case& c : cases) {
            const std::vector<uint32_t> out = testVertex(c.pos, c.scale);
            for (uint32_t i = 0; i < 32; i++) {
                uint32_t want = 0xEEEEEEEEu;
                // A visible vertex gives 103 to 108 in slots 2 to 7. A hidden one gives six zeros,
                // two triangles whose corners are all vertex 0 and which cover no area.
                if (i >= 2 && i < 8) want = c.visible ? 100 + 3 + (i - 2) : 0;
                EXPECT_EQ(out[i], want) << c.name << " index " << i;
            }
        }
    }

    // Read by SetUp and by program(), so a derived fixture has to change it before the base SetUp
    // runs.
    uint32_t sampleCount = 1;
    std::unique_ptr<Orva::RenderTarget> depth;
    std::unique_ptr<RenderTexture> color;
    std::unique_ptr<RenderBuffer> params, positions, sourceFaces, output, readback, untouched;
    std::unique_ptr<Orva::RSPVertexTestZDescriptorSet> testSet;
    std::unique_ptr<Orva::RasterFramebufferSet> framebufferSet;
};

// The same against a multisampled depth, read at its first sample.
class MultisampledVertexTestZTest : public VertexTestZTest {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, which hands the count to setUpLibrary before it
        // creates the depth target.
        sampleCount = 4;
        VertexTestZTest::SetUp();
    }
};

TEST_F(VertexTestZTest, AVisibleVertexLetsItsGroupThroughAndAHiddenOneDrawsNothing) { expectTheDepthTest(); }

// The clear gives every sample the same depth, so the same table of cases holds here.
TEST_F(MultisampledVertexTestZTest, AVisibleVertexLetsItsGroupThroughAndAHiddenOneDrawsNothing) {
    expectTheDepthTest();
}

}  // namespace
}  // namespace kiln::test
