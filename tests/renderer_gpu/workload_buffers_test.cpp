// A workload's GPU buffers on the validating software device: the draw
// data's ranges reach their device buffers through an uploader with their
// typed views, and the vertex passes' outputs grow to the vertex count,
// only when short.
#include "zadove_test/gpu_fixture.h"

#include <cstring>
#include <memory>
#include <vector>

#include "orva_buffer_uploader.h"
#include "orva_render_worker.h"
#include "orva_workload_buffers.h"

namespace kiln::test {
namespace {

using Orva::DrawBuffer;
using Orva::OutputBuffer;

// Holds one workload and the device objects that serve it. The uploader records its copies into
// the worker's command list, and the tests read buffers back through the same worker, so uploads
// and readbacks run in program order.
class WorkloadBuffersTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        worker = std::make_unique<Orva::RenderWorker>(device.get(), "Test Graphics", RenderCommandListType::DIRECT);
        uploader = std::make_unique<Orva::BufferUploader>(device.get());
        workload.begin(1);
    }
    // The uploader and the buffers go before the worker that recorded work on them, and the base
    // fixture comes last because the device they were created from belongs to it.
    void TearDown() override {
        uploader.reset();
        gpu.reset();
        worker.reset();
        GpuTest::TearDown();
    }

    // A full sync's order: ranges, submit, record, wait, execute.
    void upload() {
        workload.updateDrawDataRanges();
        gpu->uploadDrawData(workload, worker.get(), uploader.get());
        // This object must outlive uploader->wait(): the recorded copies are executed when it is
        // destroyed at the end of the function, after the uploader has finished its part.
        Orva::RenderWorkerExecution execution(worker.get());
        uploader->commandListBeforeBarriers(worker.get());
        uploader->commandListCopyResources(worker.get());
        uploader->commandListAfterBarriers(worker.get());
        uploader->wait();
    }

    // Copies the first count elements of a device buffer into a readback buffer and returns them.
    // The device buffer must exist and hold at least count * sizeof(T) bytes.
    template <typename T>
    std::vector<T> deviceElements(DrawBuffer b, size_t count) {
        const uint64_t bytes = count * sizeof(T);
        auto readback = device->createBuffer(RenderBufferDesc::ReadbackBuffer(bytes));
        {
            // The inner scope ends the execution, and with it the copy, before the readback buffer
            // is mapped below.
            Orva::RenderWorkerExecution execution(worker.get());
            worker->commandList->copyBufferRegion(readback.get(), gpu->drawBuffers[b].deviceBuffer.get(), bytes);
        }
        std::vector<T> elements(count);
        std::memcpy(elements.data(), readback->map(), bytes);
        readback->unmap();
        return elements;
    }

    std::unique_ptr<Orva::RenderWorker> worker;
    std::unique_ptr<Orva::BufferUploader> uploader;
    // Held by pointer so that TearDown can destroy the buffers ahead of the worker.
    std::unique_ptr<Orva::WorkloadBuffers> gpu = std::make_unique<Orva::WorkloadBuffers>();
    Orva::Workload workload;
};

TEST_F(WorkloadBuffersTest, DrawDataReachesItsDeviceBuffersWithTheirViews) {
    Orva::DrawData& d = workload.drawData;
    d.positions = {1.0f, 2.0f, 3.0f, -4.0f, 5.5f, 6.0f};
    d.normColors = {0x10, 0x20, 0xF0, 0xFF, 1, 2, 3, 4};
    d.worldIndices = {0, 7};
    d.triangleIndices = {0, 1, 1};
    d.rspLights.push_back({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, 1, 2, 3});
    upload();
    EXPECT_EQ(deviceElements<float>(DrawBuffer::Positions, 6), d.positions);
    EXPECT_EQ(deviceElements<uint8_t>(DrawBuffer::NormColors, 8), d.normColors);
    EXPECT_EQ(deviceElements<uint16_t>(DrawBuffer::WorldIndices, 2), d.worldIndices);
    EXPECT_EQ(deviceElements<uint32_t>(DrawBuffer::FaceIndices, 3), d.triangleIndices);
    // Lights go to pair 21, after the defaults of the arrays before it.
    const auto lightWords = deviceElements<float>(DrawBuffer::RSPLights, 12);
    EXPECT_EQ(lightWords[0], 1.0f);
    // Three triples of floats come first, so word 8 is the last component of the third: the
    // triples lie next to each other without padding.
    EXPECT_EQ(lightWords[8], 9.0f);
    // The identity world transform of the reset is part of the first
    // upload, though its pair is the interpolation's to fill.
    EXPECT_EQ(deviceElements<float>(DrawBuffer::RSPViewports, 6), (std::vector<float>{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(gpu->drawBuffers[DrawBuffer::NormColors].formattedViews.size(), 2u);
    EXPECT_EQ(gpu->drawBuffers[DrawBuffer::Positions].formattedViews.size(), 1u);
    EXPECT_TRUE(gpu->drawBuffers[DrawBuffer::FaceIndices].formattedViews.empty());
    // The upload leaves this pair without a device buffer, so its contents cannot be read back
    // here.
    EXPECT_EQ(gpu->drawBuffers[DrawBuffer::WorldTransforms].deviceBuffer, nullptr);

    // The next part of the frame sends only what it added.
    workload.nextDrawDataRanges();
    // Six floats grow to nine inside the same allocation. A replaced buffer would lose the first
    // six, since the second upload sends just the added range.
    const kiln::RenderBuffer* kept = gpu->drawBuffers[DrawBuffer::Positions].deviceBuffer.get();
    d.positions[0] = 100.0f;  // already sent: stays 1 on the GPU
    d.positions.insert(d.positions.end(), {7.0f, 8.0f, 9.0f});
    upload();
    EXPECT_EQ(gpu->drawBuffers[DrawBuffer::Positions].deviceBuffer.get(), kept);
    EXPECT_EQ(deviceElements<float>(DrawBuffer::Positions, 9),
              (std::vector<float>{1.0f, 2.0f, 3.0f, -4.0f, 5.5f, 6.0f, 7.0f, 8.0f, 9.0f}));
    EXPECT_TRUE(takeValidationErrors(validationLog).empty());
}

// The length of worldIndices acts as the vertex count, and vertexTestZIndexCount sizes the index
// output on its own.
TEST_F(WorkloadBuffersTest, OutputBuffersGrowToTheVertexCountOnlyWhenShort) {
    // With no vertices and no indices to test, no buffer is created and the recorded sizes stay
    // zero.
    gpu->updateOutputBuffers(workload, worker.get());
    for (const Orva::ComputedBuffer& output : gpu->outputBuffers.buffers) {
        EXPECT_EQ(output.buffer, nullptr);
        EXPECT_EQ(output.allocatedSize, 0u);
    }

    workload.drawData.worldIndices.assign(100, 0);
    workload.vertexTestZIndexCount = 10;
    gpu->updateOutputBuffers(workload, worker.get());
    // The sizes match the needed bytes plus half, rounded up to 256. For 100 vertices of 16 bytes
    // that is 1600, then 2400, then 2560; texcoords of 8 bytes give 800, 1200, 1280; ten 4-byte
    // indices give 40, 60, 256.
    const struct {
        OutputBuffer buffer;
        uint64_t size;
    } sizes[] = {{OutputBuffer::ScreenPositions, 2560}, {OutputBuffer::ScreenTexcoords, 1280},
                 {OutputBuffer::ScreenColors, 2560},    {OutputBuffer::WorldPositions, 2560},
                 {OutputBuffer::WorldNormals, 2560},    {OutputBuffer::WorldVelocities, 2560},
                 {OutputBuffer::TestZIndices, 256}};
    for (const auto& s : sizes) {
        EXPECT_NE(gpu->outputBuffers[s.buffer].buffer, nullptr) << uint32_t(s.buffer);
        EXPECT_EQ(gpu->outputBuffers[s.buffer].allocatedSize, s.size) << uint32_t(s.buffer);
    }

    // Large enough already: kept with what the passes computed.
    Orva::ComputedBuffer& screen = gpu->outputBuffers[OutputBuffer::ScreenPositions];
    const kiln::RenderBuffer* kept = screen.buffer.get();
    // Set by hand in place of a pass's result, to show that an update which keeps the buffer keeps
    // this count too.
    screen.computedSize = 1600;
    // 150 vertices need 2400 bytes, which still fit in the 2560 allocated.
    workload.drawData.worldIndices.assign(150, 0);
    workload.vertexTestZIndexCount = 100;
    gpu->updateOutputBuffers(workload, worker.get());
    EXPECT_EQ(screen.buffer.get(), kept);
    EXPECT_EQ(screen.computedSize, 1600u);
    // 400 bytes of indices no longer fit.
    EXPECT_EQ(gpu->outputBuffers[OutputBuffer::TestZIndices].allocatedSize, 768u);

    gpu->resetRSPOutputBuffers();
    EXPECT_EQ(screen.computedSize, 0u);
    gpu->outputBuffers[OutputBuffer::WorldNormals].computedSize = 16;
    gpu->outputBuffers[OutputBuffer::TestZIndices].computedSize = 4;
    gpu->reset();
    EXPECT_EQ(gpu->outputBuffers[OutputBuffer::WorldNormals].computedSize, 0u);
    // reset() clears the computed size of the world normals but leaves that of the tested indices
    // as it was.
    EXPECT_EQ(gpu->outputBuffers[OutputBuffer::TestZIndices].computedSize, 4u);
    EXPECT_TRUE(takeValidationErrors(validationLog).empty());
}

}  // namespace
}  // namespace kiln::test
