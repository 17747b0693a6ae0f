// The blends of in-between frames on the validating software device: world
// transforms, projections, tiles and look-ats of frames matched by the real
// frame matching, worked out at a display frame's weights and sent to the
// buffers the vertex and raster passes read.
#include "zadove_test/gpu_fixture.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "../renderer/game_frame_builder.h"
#include "orva_interpolation_processors.h"
#include "orva_render_worker.h"

namespace kiln::test {
namespace {

using hlslpp::float4x4;
using Orva::DrawBuffer;
using Orva::InterpolationParams;
using Orva::Projection;
using Orva::Workload;
using zadove::test::fromInterop;
using zadove::test::perspective;
using zadove::test::translation;

// Compares element by element with an absolute tolerance. A tolerance of 0 demands equal values,
// which the tests use where a matrix must be passed on and not blended.
void expectNear(const float4x4& actual, const float4x4& expected, float tolerance, const char* what) {
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << what << ", element " << r << c;
}

// Runs the processors on hand-built workloads. A workload's index in `queue` is also the index of
// its buffers in `ring`, so the `w` given to matchFrame and the one given to deviceElements must
// agree. A test fills a workload, matches its frame, processes, uploads, sends, and then reads
// back.
class InterpolationProcessorsTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        worker = std::make_unique<Orva::RenderWorker>(device.get(), "Test Graphics", RenderCommandListType::DIRECT);
        // The tile processor gets no setup: its test calls process alone and reads the blended
        // tiles from the draw data.
        transforms.setup(worker.get());
        projections.setup(worker.get());
        lookAts.setup(worker.get());
    }
    // Releases from the users down to the device. Assigning fresh processors drops what the old
    // ones hold while the worker they were set up with still exists. The ring's device buffers
    // must likewise be gone before the base class tears down, as members would otherwise live on
    // until the fixture's destructor.
    void TearDown() override {
        transforms = Orva::TransformProcessor();
        projections = Orva::ProjectionProcessor();
        lookAts = Orva::LookAtProcessor();
        ring.reset();
        worker.reset();
        GpuTest::TearDown();
    }

    // Frame `f` is workload w, matched against the other frame.
    void matchFrame(uint32_t f, uint32_t w) {
        // match takes three flags by name; nothing here reads them afterwards.
        bool a = false, b = false, c = false;
        frames[f].set(&queue, &w, 1);
        // `f ^ 1` turns 0 into 1 and 1 into 0. Frame 0 therefore meets a frame 1 that is still
        // unset, and a test that wants pairs must match frame 0 first, then frame 1.
        frames[f].match(worker.get(), &queue, frames[f ^ 1], nullptr, a, b, c);
    }

    // `w0` weighs the transforms of the display frame and `w1` those sent as its previous ones; 0
    // stands for the previous game frame, 1 for the current one. The result points into the
    // fixture and copies none of the workloads or frames.
    InterpolationParams params(uint32_t f, bool withPrevious, float w0, float w1, float aspect = 1.0f) {
        InterpolationParams p;
        p.worker = worker.get();
        p.workloads = queue.workloads.data();
        p.workloadBuffers = ring.get();
        p.curFrame = &frames[f];
        p.prevFrame = withPrevious ? &frames[f ^ 1] : nullptr;
        p.weights[0] = w0;
        p.weights[1] = w1;
        p.aspect = aspect;
        return p;
    }

    // The frame's order: submit, record, wait, execute.
    void send(Orva::BufferUploader* uploader) {
        // The recorded commands execute when this object goes out of scope. wait() has to return
        // before that, so that the upload data is complete when the copies run. The submit step is
        // the processor's own upload(), which the test calls before send().
        Orva::RenderWorkerExecution execution(worker.get());
        uploader->commandListBeforeBarriers(worker.get());
        uploader->commandListCopyResources(worker.get());
        uploader->commandListAfterBarriers(worker.get());
        uploader->wait();
    }

    // Reads `count` elements back from the device buffer of workload `w`. The buffer must exist
    // and hold at least that many, so call this only after send().
    template <typename T>
    std::vector<T> deviceElements(uint32_t w, DrawBuffer b, size_t count) {
        const uint64_t bytes = count * sizeof(T);
        auto readback = device->createBuffer(RenderBufferDesc::ReadbackBuffer(bytes));
        {
            // The inner scope ends the execution before the readback buffer is mapped; mapped
            // earlier, it would not yet hold the copied data.
            Orva::RenderWorkerExecution execution(worker.get());
            worker->commandList->copyBufferRegion(readback.get(), ring[w].drawBuffers[b].deviceBuffer.get(), bytes);
        }
        std::vector<T> elements(count);
        // The cast to void* marks the raw byte copy into a class type as intended.
        std::memcpy(static_cast<void*>(elements.data()), readback->map(), bytes);
        readback->unmap();
        return elements;
    }
    // The buffers hold interop matrices; they are converted here so that they can be compared with
    // hlslpp ones.
    std::vector<float4x4> deviceMatrices(uint32_t w, DrawBuffer b, size_t count) {
        std::vector<float4x4> out;
        for (const interop::float4x4& m : deviceElements<interop::float4x4>(w, b, count)) out.push_back(fromInterop(m));
        return out;
    }

    std::unique_ptr<Orva::RenderWorker> worker;
    Orva::WorkloadQueue queue;
    // Takes `queue` by reference, so it must stay declared after it.
    zadove::test::GameFrameBuilder builder{queue};
    Orva::GameFrame frames[2];
    // One array of four, as the ring keeps them.
    std::unique_ptr<Orva::WorkloadBuffers[]> ring = std::make_unique<Orva::WorkloadBuffers[]>(4);
    Orva::TransformProcessor transforms;
    Orva::ProjectionProcessor projections;
    Orva::TileProcessor tiles;
    Orva::LookAtProcessor lookAts;
};

TEST_F(InterpolationProcessorsTest, WithoutAPreviousFrameTheCurrentTransformsAreSent) {
    Workload& w = builder.start(0);
    // Lands at index 1, behind the transform the workload starts with, hence the two matrices read
    // back. The scale makes the normal matrix differ from the transform: a factor of 2 becomes 0.5
    // in the inverse transpose.
    builder.addTransform(w, mul(Orva::matrixScale(2.0f), translation(3, 0, 0)));
    w.drawData.rdpTiles.resize(2);
    w.drawData.rspLookAts.push_back({{1, 0, 0}, {0, 1, 0}});
    matchFrame(0, 0);
    // With no previous frame the weights 0.5 and 0 must have no effect: both buffers are expected
    // to hold the current matrix exactly.
    const InterpolationParams p = params(0, false, 0.5f, 0.0f);
    transforms.process(p);
    transforms.upload(p);
    send(transforms.uploader());
    const std::vector<float4x4> current = deviceMatrices(0, DrawBuffer::WorldTransforms, 2);
    const std::vector<float4x4> previous = deviceMatrices(0, DrawBuffer::PrevWorldTransforms, 2);
    const std::vector<float4x4> normals = deviceMatrices(0, DrawBuffer::InvTWorldTransforms, 2);
    for (uint32_t i = 0; i < 2; i++) {
        const float4x4 m = fromInterop(w.drawData.worldTransforms[i]);
        expectNear(current[i], m, 0.0f, "current");
        expectNear(previous[i], m, 0.0f, "previous");
        expectNear(normals[i], hlslpp::transpose(hlslpp::inverse(m)), 1e-6f, "normals");
    }
    // Tiles and look-ats have nothing to blend from.
    tiles.process(p);
    lookAts.process(p);
    lookAts.upload(p);
    send(lookAts.uploader());
    EXPECT_TRUE(w.drawData.interpolatedRdpTiles.empty());
    EXPECT_TRUE(w.drawData.interpolatedRspLookAts.empty());
    // Uploading an empty list creates no buffer, and sending after it must still work.
    EXPECT_EQ(ring[0].drawBuffers[DrawBuffer::RSPLookAts].deviceBuffer, nullptr);
}

TEST_F(InterpolationProcessorsTest, MatchedTransformsAreSentAtBothWeights) {
    Workload& a = builder.start(0);
    builder.addTransform(a, translation(0, 0, 0), 9, 1);
    builder.addTransform(a, translation(5, 5, 5));
    matchFrame(0, 0);
    Workload& b = builder.start(1);
    // The transforms given 9 and 1 in both frames are the ones that pair up. Its x goes from 0 to
    // 4, so weight 0.5 gives 2 and weight 0.25 gives 1.
    builder.addTransform(b, translation(4, 0, 0), 9, 1);
    // Unpaired: drawn where it is now in every in-between frame.
    builder.addTransform(b, translation(7, 0, 0));
    matchFrame(1, 1);
    const InterpolationParams p = params(1, true, 0.5f, 0.25f);
    transforms.process(p);
    transforms.upload(p);
    send(transforms.uploader());
    const std::vector<float4x4> current = deviceMatrices(1, DrawBuffer::WorldTransforms, 3);
    const std::vector<float4x4> previous = deviceMatrices(1, DrawBuffer::PrevWorldTransforms, 3);
    const std::vector<float4x4> normals = deviceMatrices(1, DrawBuffer::InvTWorldTransforms, 3);
    expectNear(current[1], translation(2, 0, 0), 1e-5f, "current weight");
    expectNear(previous[1], translation(1, 0, 0), 1e-5f, "previous weight");
    // The normals follow the transform at the current weight: the inverse of a move by 2 is a move
    // by -2.
    expectNear(normals[1], hlslpp::transpose(translation(-2, 0, 0)), 1e-5f, "normals");
    // Had it been blended with the other frame's unpaired transform, x would be 6, halfway from 5
    // to 7.
    expectNear(current[2], translation(7, 0, 0), 0.0f, "unpaired");
    expectNear(previous[2], translation(7, 0, 0), 0.0f, "unpaired");
}

TEST_F(InterpolationProcessorsTest, TilesBlendOnlyWhereTheyMatched) {
    const auto tile = [](uint32_t address, float uls, float ult) {
        interop::RDPTile t{};
        t.address = address;
        t.uls = uls;
        t.ult = ult;
        t.lrs = uls + 31.0f;
        t.lrt = ult + 15.0f;
        return t;
    };
    builder.start(0).drawData.rdpTiles = {tile(0x1000, 0, 0), tile(0x2000, 0, 0)};
    matchFrame(0, 0);
    Workload& b = builder.start(1);
    b.drawData.rdpTiles = {tile(0x1000, 8, 4), tile(0x2800, 8, 4)};
    matchFrame(1, 1);
    // At weight 0.25 the left edge goes from 0 to 2 on its way to 8, and the right edge from 31 to
    // 33 on its way to 39. The top and bottom move by 1 of their 4.
    tiles.process(params(1, true, 0.25f, 0.0f));
    // The blended list covers all tiles of the workload, matched or not, so that tile indices stay
    // valid in it.
    ASSERT_EQ(b.drawData.interpolatedRdpTiles.size(), 2u);
    const interop::RDPTile& blended = b.drawData.interpolatedRdpTiles[0];
    EXPECT_FLOAT_EQ(blended.uls, 2.0f);
    EXPECT_FLOAT_EQ(blended.ult, 1.0f);
    EXPECT_FLOAT_EQ(blended.lrs, 33.0f);
    EXPECT_FLOAT_EQ(blended.lrt, 16.0f);
    EXPECT_EQ(blended.address, 0x1000u);
    // Another image at that place: kept as it is now.
    EXPECT_FLOAT_EQ(b.drawData.interpolatedRdpTiles[1].uls, 8.0f);
    EXPECT_FLOAT_EQ(b.drawData.interpolatedRdpTiles[1].lrt, 19.0f);
}

TEST_F(InterpolationProcessorsTest, LookAtsTurnFromThePreviousFrame) {
    builder.start(0).drawData.rspLookAts = {{{1, 0, 0}, {0, 1, 0}}};
    matchFrame(0, 0);
    Workload& b = builder.start(1);
    b.drawData.rspLookAts = {{{0, 1, 0}, {0, 1, 0}}};
    matchFrame(1, 1);
    // Weight 1 gives the current direction. Weight 0.25 gives (0.75, 0.25, 0), a straight mix that
    // is not brought back to unit length. The second round also shows that the processor can be
    // run again on the same frames.
    for (float weight : {1.0f, 0.25f}) {
        const InterpolationParams p = params(1, true, weight, 0.0f);
        lookAts.process(p);
        lookAts.upload(p);
        send(lookAts.uploader());
        const interop::RSPLookAt sent = deviceElements<interop::RSPLookAt>(1, DrawBuffer::RSPLookAts, 1)[0];
        EXPECT_FLOAT_EQ(sent.x.x, 1.0f - weight) << weight;
        EXPECT_FLOAT_EQ(sent.x.y, weight) << weight;
        EXPECT_FLOAT_EQ(sent.y.y, 1.0f) << weight;
    }
}

// The factor multiplies the horizontal scale of a projection: 1/1.5 for a target 1.5 times as
// wide, 1 to leave it alone. A viewport spans translate minus scale to translate plus scale, so
// 160 and 160 cover 0 to 320, while 240 and 80 cover 160 to 320.
TEST_F(InterpolationProcessorsTest, AWiderTargetNarrowsOnlyViewsOverTheWholeImage) {
    struct Case {
        const char* name;
        uint8_t aspectMode;
        hlslpp::float3 viewportScale, viewportTranslate;
        uint16_t origin;
        float factor;
    };
    // The third case differs from the first by its origin alone. The last two set a mode that
    // overrules the geometry: their viewports and origins would give the opposite factor under
    // mode 0.
    const Case cases[] = {
        {"the whole image", 0, {160, 120, 511}, {160, 120, 511}, 0x800, 1.0f / 1.5f},
        {"the right half", 0, {80, 120, 511}, {240, 120, 511}, 0x800, 1.0f},
        {"anchored to an edge", 0, {160, 120, 511}, {160, 120, 511}, 0x000, 1.0f},
        {"a tall strip over the width", 0, {160, 10, 511}, {160, 120, 511}, 0x800, 1.0f / 1.5f},
        {"a left part", 0, {60, 120, 511}, {60, 120, 511}, 0x800, 1.0f},
        {"always widened", 2, {80, 120, 511}, {240, 120, 511}, 0x000, 1.0f / 1.5f},
        {"never widened", 1, {160, 120, 511}, {160, 120, 511}, 0x800, 1.0f},
    };
    for (const Case& c : cases) {
        Workload& w = builder.start(0);
        const uint32_t j = builder.addProjection(w, Projection::Perspective, translation(0, 0, -5), perspective(2.0f));
        Orva::DrawData& d = w.drawData;
        // Index 1 is the projection just added, since index 0 holds the default. This relies on
        // start(0) handing out a fresh workload for each case.
        d.rspViewports[1] = {{c.viewportScale.x, c.viewportScale.y, c.viewportScale.z},
                             {c.viewportTranslate.x, c.viewportTranslate.y, c.viewportTranslate.z}};
        d.rspViewportOrigins[1] = c.origin;
        Orva::TransformGroup group;
        group.aspect = c.aspectMode;
        d.transformGroups.push_back(group);
        // Must follow the push_back, as it points at the group that was just appended.
        d.viewProjTransformGroups[1] = uint32_t(d.transformGroups.size() - 1);
        EXPECT_FLOAT_EQ(Orva::ProjectionProcessor::aspectFactor(w, w.fbPairs[0].projections[j], 0, 1.5f), c.factor)
            << c.name;
    }
    // A viewport taller than wide over the whole width keeps its shape.
    Workload& w = builder.start(0);
    const uint32_t j = builder.addProjection(w, Projection::Perspective, translation(0, 0, -5), perspective(2.0f));
    // The scissor matches the viewport of 320 by 1000, in units four times as fine.
    w.fbPairs[0].projections[j].scissorRect = Orva::FixedRect(0, 0, 1280, 4000);
    w.drawData.rspViewports[1] = {{160, 500, 511}, {160, 500, 511}};
    EXPECT_FLOAT_EQ(Orva::ProjectionProcessor::aspectFactor(w, w.fbPairs[0].projections[j], 0, 1.5f), 1.0f);
}

TEST_F(InterpolationProcessorsTest, ProjectionsBlendTowardsTheCurrentFrame) {
    Workload& a = builder.start(0);
    builder.addProjection(a, Projection::Perspective, translation(0, 0, -4), perspective(2.0f));
    builder.addProjection(a, Projection::Orthographic, float4x4::identity(), Orva::matrixScale(0.01f));
    matchFrame(0, 0);
    Workload& b = builder.start(1);
    builder.addProjection(b, Projection::Perspective, translation(2, 0, -4), perspective(2.0f));
    builder.addProjection(b, Projection::Orthographic, float4x4::identity(), Orva::matrixScale(0.01f));
    matchFrame(1, 1);
    const InterpolationParams p = params(1, true, 0.5f, 0.0f, 1.5f);
    projections.process(p);
    projections.upload(p);
    send(projections.uploader());
    const Orva::DrawData& d = b.drawData;
    float4x4 widened = perspective(2.0f);
    // Vectors are rows here, so column 0 produces the clip-space x; dividing it by 1.5 narrows the
    // image horizontally and leaves y, z and w alone.
    for (int r = 0; r < 4; r++) widened[r][0] /= 1.5f;
    expectNear(fromInterop(d.interpolatedViewTransforms[1]), translation(1, 0, -4), 1e-5f, "view halfway");
    expectNear(fromInterop(d.prevInterpolatedViewTransforms[1]), translation(0, 0, -4), 1e-5f, "view at w1");
    // The projection did not change: it stays widened all the way.
    expectNear(fromInterop(d.interpolatedProjTransforms[1]), widened, 1e-6f, "projection");
    // Weight 0 takes the projection wholly from the previous frame, so this shows that the aspect
    // factor reaches that side of the blend too.
    expectNear(fromInterop(d.prevInterpolatedProjTransforms[1]), widened, 1e-6f, "previous projection");
    const std::vector<float4x4> sent = deviceMatrices(1, DrawBuffer::ViewProjTransforms, 3);
    expectNear(sent[1], mul(translation(1, 0, -4), widened), 1e-5f, "sent view-projection");
    // The default projection is in no scene: sent as the game set it.
    expectNear(sent[0], float4x4::identity(), 0.0f, "default");
}

TEST_F(InterpolationProcessorsTest, TheFreeCameraReplacesTheViewOfItsScene) {
    Workload& w = builder.start(0);
    builder.addProjection(w, Projection::Perspective, translation(0, 0, -4), perspective(2.0f));
    builder.addProjection(w, Projection::Perspective, translation(0, 0, -4), perspective(3.0f));
    w.freeCamera.enabled = true;
    // Scenes are counted without the default projection: scene 1 is the second perspective added,
    // whose matrices stand at index 2.
    w.freeCamera.sceneIndex = 1;
    w.freeCamera.viewMatrix = translation(9, 9, 9);
    w.freeCamera.projMatrix = perspective(1.0f);
    matchFrame(0, 0);
    EXPECT_TRUE(frames[0].isDebuggerCameraEnabled(&queue));
    const InterpolationParams p = params(0, false, 1.0f, 0.0f);
    projections.process(p);
    const Orva::DrawData& d = w.drawData;
    expectNear(fromInterop(d.interpolatedViewProjTransforms[1]), mul(translation(0, 0, -4), perspective(2.0f)), 1e-6f,
               "scene 0");
    // Both halves are replaced: the camera's own projection is used as well as its view, and
    // nothing of perspective(3) remains.
    expectNear(fromInterop(d.interpolatedViewProjTransforms[2]), mul(translation(9, 9, 9), perspective(1.0f)), 1e-6f,
               "scene 1");
}

}  // namespace
}  // namespace kiln::test
