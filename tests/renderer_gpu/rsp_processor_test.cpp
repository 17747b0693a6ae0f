// The vertex passes on the validating software device, checked against the
// CPU side's own RSP: the same vertices, loaded through the RSP commands,
// land at the same screen positions (the game's modifications included),
// with their colours, lighting and texture coordinates; the world pass
// gives world positions, normals and velocities; later passes of a frame
// take only the vertices added since.
#include "zadove_test/renderer_gpu_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "../renderer/rsp_fixture.h"
#include "orva_buffer_uploader.h"
#include "orva_rsp_processor.h"
#include "orva_workload_buffers.h"

namespace kiln::test {
namespace {

using Orva::BufferUploader;
using Orva::DrawBuffer;
using Orva::OutputBuffer;

// The CPU side of a frame: a headless State whose RSP loads the vertices.
struct CpuFrame : zadove::test::RSPTest {
    // The framework's test body is pure virtual. An empty one lets the CPU fixture be created as
    // an ordinary member of another fixture, and the using declarations open its members to that
    // fixture.
    void TestBody() override {}
    using RSPTest::drawData;
    using RSPTest::rsp;
    using RSPTest::setScreenViewport;
    using RSPTest::Vertex;
    using RSPTest::workload;
    using RSPTest::writeFixedMatrix;
    using RSPTest::writeLight;
    using RSPTest::writeVertex;
};

// A fixed-point matrix takes 0x40 bytes, so the three lie back to back. The second model view of
// the first test, at kModelViewAddress + 0x40, lands on kLitModelViewAddress, which that test
// doesn't otherwise use.
constexpr uint32_t kProjectionAddress = 0x10000, kModelViewAddress = 0x10040, kLitModelViewAddress = 0x10080;
constexpr uint32_t kLightAddress = 0x10100, kVertexAddress = 0x20000;

class RSPProcessorTest : public RendererGpuTest {
protected:
    // The base has to run first, as everything made here needs its device. One sample is enough,
    // since no pass in these tests draws into a multisampled target.
    void SetUp() override {
        RendererGpuTest::SetUp();
        setUpLibrary(1);
        drawUploader = std::make_unique<Orva::BufferUploader>(device.get());
        transformUploader = std::make_unique<Orva::BufferUploader>(device.get());
        processor = std::make_unique<Orva::RSPProcessor>(device.get());
        vertexProcessor = std::make_unique<Orva::VertexProcessor>(device.get());
    }
    // Releases in the reverse order of creation, with the workload's buffers last, all before the
    // base's TearDown.
    void TearDown() override {
        vertexProcessor.reset();
        processor.reset();
        transformUploader.reset();
        drawUploader.reset();
        gpu.reset();
        RendererGpuTest::TearDown();
    }

    // A perspective projection looking down -z at a 320x240 viewport.
    void loadProjection() {
        // Vectors are rows, multiplied from the left: w becomes -z and depth becomes -1.5z - 20.
        // At z = -100 that is 130 / 100, a depth of 1.3 after the divide.
        const hlslpp::float4x4 perspective(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1.5f, -1, 0, 0, -20, 0);
        cpu.writeFixedMatrix(kProjectionAddress, perspective);
        cpu.rsp().matrix(kProjectionAddress, zadove::test::kMtxLoad | zadove::test::kMtxProjection);
        cpu.setScreenViewport(160.0f, 120.0f);
    }

    // Uniform scale, then a translation held in the last row. Without the projection flag the
    // matrix goes to the model view, and the load flag replaces the current one instead of
    // multiplying by it.
    void loadModelView(uint32_t address, float scale, float tx, float ty, float tz) {
        const hlslpp::float4x4 m(scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, tx, ty, tz, 1);
        cpu.writeFixedMatrix(address, m);
        cpu.rsp().matrix(address, zadove::test::kMtxLoad);
    }

    // `count` vertices spread over the view, into consecutive slots; lit
    // ones with the normal (0, normalY, normalZ).
    void loadVertices(uint32_t slot, uint32_t count, uint8_t normalZ = 0, uint8_t normalY = 0) {
        // The remainders keep x within -30 to 30, y within -20 to 20 and z within -15 to 15.
        // Vertex 10, for example, lies at (-21, 8, 4).
        for (uint32_t i = 0; i < count; i++) {
            CpuFrame::Vertex v;
            const int32_t n = int32_t(slot + i);
            v.x = int16_t((n * 7) % 61 - 30);
            v.y = int16_t((n * 11) % 41 - 20);
            v.z = int16_t((n * 5) % 31 - 15);
            v.s = int16_t(32 * n);
            v.t = int16_t(-16 * n);
            // The first three colour bytes double as the normal. A normalZ of 0 selects plain
            // colours, so normalY counts only together with a nonzero normalZ. Alpha is a real
            // alpha either way.
            v.color[0] = normalZ != 0 ? 0 : uint8_t(3 * n);
            v.color[1] = normalZ != 0 ? normalY : uint8_t(255 - n);
            v.color[2] = normalZ != 0 ? normalZ : uint8_t(n);
            v.color[3] = uint8_t(200 + n % 50);
            cpu.writeVertex(kVertexAddress + 16 * (slot + i), v);
        }
        // The vertices take the matrices, lights and geometry mode in force at this call, so a
        // test must set those before it loads.
        cpu.rsp().setVertex(kVertexAddress + 16 * slot, count, slot);
    }

    // What the transform processor would upload at the current weight:
    // the world matrices (also as the previous weight's), their inverse
    // transposes and the view-projections.
    std::vector<BufferUploader::Upload> transformUploads() {
        const Orva::DrawData& d = cpu.drawData();
        // The uploads keep only a pointer into this vector, so it is a member and outlives the
        // call. It is filled completely before its data pointer is taken below, as a later
        // push_back could move the storage.
        inverseTransposes.clear();
        for (const interop::float4x4& m : d.worldTransforms) {
            const hlslpp::float4x4 invT = hlslpp::transpose(hlslpp::inverse(zadove::test::toMatrix(m)));
            interop::float4x4 out;
            for (int r = 0; r < 4; r++)
                for (int c = 0; c < 4; c++) out.m[r][c] = invT[r][c];
            inverseTransposes.push_back(out);
        }
        auto upload = [](const std::vector<interop::float4x4>& array, Orva::BufferPair& target) {
            BufferUploader::Upload u;
            u.data = array.data();
            u.first = 0;
            // The range is the whole array, so transforms are sent again in full on every pass,
            // unlike the vertices.
            u.last = array.size();
            u.stride = sizeof(interop::float4x4);
            u.bufferFlags = RenderBufferFlag::STORAGE;
            u.target = &target;
            return u;
        };
        Orva::DrawBuffers& pairs = gpu->drawBuffers;
        // With the same matrices for the current and the previous weight the models themselves
        // stand still, so any velocity comes from the vertices.
        return {upload(d.worldTransforms, pairs[DrawBuffer::WorldTransforms]),
                upload(d.worldTransforms, pairs[DrawBuffer::PrevWorldTransforms]),
                upload(inverseTransposes, pairs[DrawBuffer::InvTWorldTransforms]),
                upload(d.viewProjTransforms, pairs[DrawBuffer::ViewProjTransforms])};
    }

    // The full sync's uploads and the render thread's passes, in the
    // frame's order: submit, record copies and passes, wait, execute.
    void runPasses(bool world, std::pair<float, float> weights = {0.0f, 1.0f}) {
        // The ranges must be settled before the upload, which takes its share of the draw data
        // from them.
        Orva::Workload& workload = cpu.workload();
        workload.updateDrawDataRanges();
        gpu->uploadDrawData(workload, worker.get(), drawUploader.get());
        transformUploader->submit(worker.get(), transformUploads());
        gpu->updateOutputBuffers(workload, worker.get());
        const Orva::ProcessParams params{worker.get(), &workload.drawData, &gpu->drawBuffers, &gpu->outputBuffers,
                                         weights};
        // This sets the constants that recordCommandList uses further down, and the tests read
        // them afterwards through processCB and modifyCB.
        processor->process(params);
        if (world) vertexProcessor->process(params);
        {
            // The list is submitted, and waited for, when this scope closes, so results can be
            // read as soon as runPasses returns.
            Orva::RenderWorkerExecution execution(worker.get());
            for (Orva::BufferUploader* uploader : {drawUploader.get(), transformUploader.get()}) {
                // The copies need their barriers on both sides, and they are recorded ahead of the
                // passes that read the copied buffers.
                uploader->commandListBeforeBarriers(worker.get());
                uploader->commandListCopyResources(worker.get());
                uploader->commandListAfterBarriers(worker.get());
            }
            processor->recordCommandList(worker.get(), library.get(), &gpu->outputBuffers);
            if (world) vertexProcessor->recordCommandList(worker.get(), library.get(), &gpu->outputBuffers);
            // Recording doesn't need the uploaded data, but execution does. Both waits therefore
            // stand inside the scope, before its end submits the list.
            drawUploader->wait();
            transformUploader->wait();
        }
        // Moves the ranges past what was just processed. Without it the next pass would take the
        // same vertices again.
        workload.nextDrawDataRanges();
    }

    // Copies the first count elements of an output buffer into host memory. T must match the
    // buffer's element, such as a float4 of 16 bytes for screen positions. The data is mapped only
    // after run has returned.
    template <typename T>
    std::vector<T> output(OutputBuffer b, size_t count) {
        const uint64_t bytes = count * sizeof(T);
        auto readback = device->createBuffer(RenderBufferDesc::ReadbackBuffer(bytes));
        run([&](Orva::RenderWorker* w) {
            w->commandList->copyBufferRegion(readback.get(), gpu->outputBuffers[b].buffer.get(), bytes);
        });
        std::vector<T> values(count);
        std::memcpy(values.data(), readback->map(), bytes);
        readback->unmap();
        return values;
    }

    void expectScreenPositionsOfTheCPU(uint32_t count) {
        const Orva::DrawData& d = cpu.drawData();
        // A wrong count ends this helper before the loop, so the loop never indexes past the CPU's
        // arrays.
        ASSERT_EQ(d.vertexCount(), count);
        const auto positions = output<interop::float4>(OutputBuffer::ScreenPositions, count);
        for (uint32_t v = 0; v < count; v++) {
            const hlslpp::float4& expected = d.screenPositions[v];
            EXPECT_NEAR(positions[v].x, float(expected.x), 1e-3f) << v;
            EXPECT_NEAR(positions[v].y, float(expected.y), 1e-3f) << v;
            EXPECT_NEAR(positions[v].z, float(expected.z), 1e-4f) << v;
            // The w compared here is the one from before the divide, which the CPU side keeps with
            // its transformed positions. Depth, a value near 1, gets a tighter tolerance than the
            // pixel coordinates.
            EXPECT_NEAR(positions[v].w, float(d.transformedPositions[v].w), 1e-3f) << v;
        }
    }

    void expectNoValidationErrors() {
        for (const std::string& error : takeValidationErrors(validationLog)) ADD_FAILURE() << error;
    }

    CpuFrame cpu;
    // Made without a device, so it can exist before SetUp. Its buffers come with the first upload.
    std::unique_ptr<Orva::WorkloadBuffers> gpu = std::make_unique<Orva::WorkloadBuffers>();
    std::unique_ptr<Orva::BufferUploader> drawUploader, transformUploader;
    std::unique_ptr<Orva::RSPProcessor> processor;
    std::unique_ptr<Orva::VertexProcessor> vertexProcessor;
    std::vector<interop::float4x4> inverseTransposes;
};

TEST_F(RSPProcessorTest, ScreenVerticesMatchTheCPUSideWithTheGamesModifications) {
    loadProjection();
    loadModelView(kModelViewAddress, 1.0f, 0.0f, 0.0f, -100.0f);
    loadVertices(0, 40);
    // A second world transform: 70 vertices need two work groups.
    loadModelView(kModelViewAddress + 0x40, 1.5f, 10.0f, -5.0f, -120.0f);
    loadVertices(40, 30);
    // Screen X and Y in quarter pixels, and a depth in 16.16.
    cpu.rsp().modifyVertex(5, 0x18, (uint32_t(uint16_t(-37 * 4)) << 16) | uint16_t(81 * 4 + 1));
    // 0x00018000 is 1.5 in 16.16. Vertex 66 belongs to the second transform, so the modification
    // has to find the right vertex beyond the first batch.
    cpu.rsp().modifyVertex(66, 0x1C, 0x00018000);
    runPasses(false);

    EXPECT_EQ(processor->processCB.vertexStart, 0u);
    EXPECT_EQ(processor->processCB.vertexCount, 70u);
    EXPECT_EQ(processor->modifyCB.modifyCount, 2u);
    expectScreenPositionsOfTheCPU(70);
    const auto positions = output<interop::float4>(OutputBuffer::ScreenPositions, 70);
    // Exact comparison works because -37, 81.25 and 1.5 all have exact float values.
    EXPECT_EQ(positions[5].x, -37.0f);
    EXPECT_EQ(positions[5].y, 81.25f);
    EXPECT_EQ(positions[66].z, 1.5f);

    const Orva::DrawData& d = cpu.drawData();
    const auto colors = output<interop::float4>(OutputBuffer::ScreenColors, 70);
    const auto texcoords = output<interop::float2>(OutputBuffer::ScreenTexcoords, 70);
    for (uint32_t v = 0; v < 70; v++) {
        // Colours are four bytes a vertex, scaled from 0..255 to 0..1. Texture coordinates are two
        // values a vertex and pass through unchanged.
        EXPECT_FLOAT_EQ(colors[v].x, d.normColors[4 * v] / 255.0f) << v;
        EXPECT_FLOAT_EQ(colors[v].w, d.normColors[4 * v + 3] / 255.0f) << v;
        EXPECT_FLOAT_EQ(texcoords[v].x, d.texcoords[2 * v]) << v;
        EXPECT_FLOAT_EQ(texcoords[v].y, d.texcoords[2 * v + 1]) << v;
    }
    // 16 bytes for a float4 and 8 for a float2: 1120 and 560 bytes for 70 vertices.
    EXPECT_EQ(gpu->outputBuffers[OutputBuffer::ScreenPositions].computedSize, 70u * 16);
    EXPECT_EQ(gpu->outputBuffers[OutputBuffer::ScreenTexcoords].computedSize, 70u * 8);
    expectNoValidationErrors();
}

TEST_F(RSPProcessorTest, LitVerticesTakeTheAmbientAndTheDirectionalLight) {
    loadProjection();
    loadModelView(kLitModelViewAddress, 2.0f, 0.0f, 0.0f, -100.0f);
    cpu.writeLight(kLightAddress, 0x80402000, 0, 0, 127);
    cpu.writeLight(kLightAddress + 0x10, 0x20202000, 0, 0, 0);
    cpu.rsp().setLight(0, kLightAddress);
    cpu.rsp().setLight(1, kLightAddress + 0x10);
    // The count covers directional lights only. The light in the slot after them, here slot 1, is
    // the ambient one.
    cpu.rsp().setLightCount(1);
    cpu.rsp().setGeometryMode(zadove::test::kLighting);
    loadVertices(0, 3, 127);  // normals along +z, the light's direction
    runPasses(false);

    expectScreenPositionsOfTheCPU(3);
    const auto colors = output<interop::float4>(OutputBuffer::ScreenColors, 3);
    for (uint32_t v = 0; v < 3; v++) {
        // The normal points straight at the light, so its full colour is added to the ambient: red
        // is 128 + 32 = 160, or about 0.627.
        EXPECT_NEAR(colors[v].x, (0x80 + 0x20) / 255.0f, 1e-5f) << v;
        EXPECT_NEAR(colors[v].y, (0x40 + 0x20) / 255.0f, 1e-5f) << v;
        EXPECT_NEAR(colors[v].z, (0x20 + 0x20) / 255.0f, 1e-5f) << v;
        EXPECT_FLOAT_EQ(colors[v].w, cpu.drawData().normColors[4 * v + 3] / 255.0f) << v;
    }
    expectNoValidationErrors();
}

TEST_F(RSPProcessorTest, FogAlphaAndGeneratedTextureCoordinates) {
    using namespace zadove::test;
    loadProjection();
    loadModelView(kLitModelViewAddress, 2.0f, 0.0f, 0.0f, -100.0f);
    cpu.writeLight(kLightAddress, 0x20202000, 0, 0, 0);
    cpu.rsp().setLight(0, kLightAddress);
    // No directional lights, which makes slot 0 the ambient one.
    cpu.rsp().setLightCount(0);
    // Depths near 1.3 land inside the fog's range.
    cpu.rsp().setFog(256, -200);
    cpu.rsp().setTexture(0, 0, 1, 0x07C0, 0x0F80);
    cpu.rsp().setLookAtVectors({0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f});
    cpu.rsp().setGeometryMode(kLighting | kTextureGen | kFog);
    loadVertices(0, 2, 127);  // facing the first look-at axis
    // Adds to the modes already set. Fog stays on, which is why its alpha is checked for all four
    // vertices below.
    cpu.rsp().setGeometryMode(kTextureGenLinear);
    loadVertices(2, 2, 90, 90);  // 45 degrees from it
    runPasses(false);

    const Orva::DrawData& d = cpu.drawData();
    const auto colors = output<interop::float4>(OutputBuffer::ScreenColors, 4);
    const auto texcoords = output<interop::float2>(OutputBuffer::ScreenTexcoords, 4);
    for (uint32_t v = 0; v < 4; v++) {
        const float z = float(d.transformedPositions[v].z / d.transformedPositions[v].w);
        const float fog = std::clamp(z * 256.0f - 200.0f, 0.0f, 255.0f) / 255.0f;
        EXPECT_NEAR(colors[v].w, fog, 1e-3f) << v;
        // These bounds keep the clamp out of play. At 0 or 1 the comparison above would pass with
        // a wrong slope as well.
        EXPECT_GT(fog, 0.05f) << v;
        EXPECT_LT(fog, 0.95f) << v;
    }
    // Along the axis: the whole scale; across it: half of it.
    EXPECT_NEAR(texcoords[0].x, 0x07C0 / 64.0f, 1e-3f);
    // The second axis is x, at a right angle to the normal, so the coordinate is the middle of its
    // range: 0x0F80 / 128 is 31.
    EXPECT_NEAR(texcoords[0].y, 0x0F80 / 128.0f, 1e-3f);
    EXPECT_NEAR(texcoords[1].x, 0x07C0 / 64.0f, 1e-3f);
    // Linear generation maps the angle, not its cosine: 45 degrees is 3/4.
    EXPECT_NEAR(texcoords[2].x, 0.75f * 0x07C0 / 64.0f, 1e-2f);
    EXPECT_NEAR(texcoords[3].y, 0.5f * 0x0F80 / 64.0f, 1e-2f);
    expectNoValidationErrors();
}

TEST_F(RSPProcessorTest, ALaterPassTakesOnlyNewVerticesAndStillAppliesModifications) {
    loadProjection();
    loadModelView(kModelViewAddress, 1.0f, 0.0f, 0.0f, -100.0f);
    loadVertices(0, 10);
    runPasses(false);

    // Nothing new: no vertex dispatch, but the modification is applied.
    cpu.rsp().modifyVertex(2, 0x18, (uint32_t(40) << 16) | 80);
    runPasses(false);
    EXPECT_EQ(processor->processCB.vertexCount, 0u);
    EXPECT_EQ(processor->modifyCB.modifyCount, 1u);
    expectScreenPositionsOfTheCPU(10);

    loadVertices(10, 5);
    runPasses(false);
    EXPECT_EQ(processor->processCB.vertexStart, 10u);
    EXPECT_EQ(processor->processCB.vertexCount, 5u);
    // This covers the ten older vertices too, so the earlier results, including the modified
    // vertex 2, must have survived this pass.
    expectScreenPositionsOfTheCPU(15);
    expectNoValidationErrors();
}

TEST_F(RSPProcessorTest, AnInBetweenFrameMovesVerticesBackAlongTheirVelocities) {
    loadProjection();
    loadModelView(kModelViewAddress, 1.0f, 0.0f, 0.0f, -100.0f);
    loadVertices(0, 2);
    // Vertex 0 moved by (4, 8, -4) since the last frame; vertex 1 stands
    // where it was a quarter of the way back.
    Orva::DrawData& d = cpu.drawData();
    // Set before the upload. A quarter of the way back takes vertex 0 to (10 - 1, 10 - 2, 10 + 1)
    // = (9, 8, 11), where vertex 1 rests. The CPU's screen positions were computed from the old
    // values, so the two vertices are compared with each other instead.
    d.positions = {10, 10, 10, 9, 8, 11};
    d.velocities = {4, 8, -4, 0, 0, 0};
    d.texcoords = {2, 3, 1, 1};
    d.texcoordVelocities = {4, 8, 0, 0};
    runPasses(false, {0.25f, 0.75f});
    EXPECT_EQ(processor->processCB.prevFrameWeight, 0.25f);
    EXPECT_EQ(processor->processCB.curFrameWeight, 0.75f);
    const auto positions = output<interop::float4>(OutputBuffer::ScreenPositions, 2);
    EXPECT_NEAR(positions[0].x, positions[1].x, 1e-4f);
    EXPECT_NEAR(positions[0].y, positions[1].y, 1e-4f);
    EXPECT_NEAR(positions[0].z, positions[1].z, 1e-6f);
    const auto texcoords = output<interop::float2>(OutputBuffer::ScreenTexcoords, 2);
    // 2 - 0.25 * 4 and 3 - 0.25 * 8 are both 1.
    EXPECT_FLOAT_EQ(texcoords[0].x, 1.0f);
    EXPECT_FLOAT_EQ(texcoords[0].y, 1.0f);
    expectNoValidationErrors();
}

TEST_F(RSPProcessorTest, WorldPassGivesWorldPositionsNormalsAndVelocities) {
    loadProjection();
    loadModelView(kModelViewAddress, 2.0f, 3.0f, -4.0f, -100.0f);
    loadVertices(0, 4, 127);
    // A vertex that moved since the last frame.
    Orva::DrawData& d = cpu.drawData();
    // Three components a vertex, so indices 3 to 5 belong to vertex 1.
    d.velocities[3] = 1.0f;
    d.velocities[4] = -2.0f;
    d.velocities[5] = 0.5f;
    runPasses(true);

    EXPECT_EQ(vertexProcessor->worldCB.vertexCount, 4u);
    // Pushed swapped against the RSP pass.
    EXPECT_EQ(vertexProcessor->worldCB.prevFrameWeight, 1.0f);
    EXPECT_EQ(vertexProcessor->worldCB.curFrameWeight, 0.0f);
    const auto positions = output<interop::float4>(OutputBuffer::WorldPositions, 4);
    const auto normals = output<interop::float4>(OutputBuffer::WorldNormals, 4);
    const auto velocities = output<interop::float4>(OutputBuffer::WorldVelocities, 4);
    // All four vertices were loaded under one model view, so the first one's matrix serves for
    // each.
    const hlslpp::float4x4 world = zadove::test::toMatrix(d.worldTransforms[d.worldIndices[0]]);
    for (uint32_t v = 0; v < 4; v++) {
        const hlslpp::float4 expected = hlslpp::mul(
            hlslpp::float4(d.positions[3 * v], d.positions[3 * v + 1], d.positions[3 * v + 2], 1.0f), world);
        EXPECT_NEAR(positions[v].x, float(expected.x), 1e-3f) << v;
        EXPECT_NEAR(positions[v].y, float(expected.y), 1e-3f) << v;
        EXPECT_NEAR(positions[v].z, float(expected.z), 1e-3f) << v;
        // Unit length in spite of the scale of 2, so the normal is normalized after its transform.
        // Lighting is off here, and the pass reads the normal bytes all the same.
        EXPECT_NEAR(normals[v].z, 1.0f, 1e-5f) << v;
        EXPECT_NEAR(normals[v].x, 0.0f, 1e-5f) << v;
    }
    // Scaled by the world matrix: twice the model velocity.
    EXPECT_NEAR(velocities[1].x, 2.0f, 1e-4f);
    EXPECT_NEAR(velocities[1].y, -4.0f, 1e-4f);
    EXPECT_NEAR(velocities[1].z, 1.0f, 1e-4f);
    // Vertex 0 has no velocity of its own. The matrix's translation must not leak into the result.
    EXPECT_NEAR(velocities[0].x, 0.0f, 1e-4f);
    EXPECT_EQ(gpu->outputBuffers[OutputBuffer::WorldNormals].computedSize, 4u * 16);
    expectNoValidationErrors();
}

}  // namespace
}  // namespace kiln::test
