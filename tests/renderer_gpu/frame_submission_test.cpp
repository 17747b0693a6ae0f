// Closing a frame on the validating software device: the full sync sends
// the frame's draw data and the transforms its calls index to the device
// buffers of the workload's slot, with rendering to RAM or without, and a
// shown image the game rewrote becomes framebuffer changes of the present.
#include "zadove_test/renderer_gpu_fixture.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "orva_buffer_uploader.h"
#include "orva_gpu_frame_submission.h"
#include "orva_render_worker.h"
#include "zadove_test/renderer_fixture.h"

namespace kiln::test {
namespace {

using Orva::DrawBuffer;

// Joins a headless interpreter state to a real submission on the device. A full sync on the state
// goes to the submission, which uses the two uploaders to fill the buffers belonging to the
// workload's slot; the tests then read those buffers back.
class FrameSubmissionTest : public RendererGpuTest {
protected:
    void SetUp() override {
        RendererGpuTest::SetUp();
        setUpLibrary(1);
        drawDataUploader = std::make_unique<Orva::BufferUploader>(device.get());
        transformUploader = std::make_unique<Orva::BufferUploader>(device.get());
        state = std::make_unique<Orva::State>(rdram.data(), rdram.size(), nullptr, nullptr);
        zadove::test::connectHeadless(*state, interpreter, workloadQueue, emulatorConfig, enhancementConfig,
                                      userConfig);
        Orva::GPUFrameSubmission::External ext;
        ext.framebufferWorker = worker.get();
        ext.drawDataUploader = drawDataUploader.get();
        ext.transformUploader = transformUploader.get();
        ext.framebufferManager = &state->framebufferManager;
        ext.rdram = rdram.data();
        ext.shaderLibrary = library.get();
        // The slot is the workload's distance from the start of the queue's array, so the third
        // workload gives 2. This needs a reference to the element itself; for a copy the
        // subtraction would have no meaning.
        ext.buffersOf = [this](const Orva::Workload& workload) {
            return &(*buffers)[size_t(&workload - workloadQueue.workloads.data())];
        };
        submission = std::make_unique<Orva::GPUFrameSubmission>(ext);
        state->ext.frameSubmission = submission.get();
    }
    void TearDown() override {
        // Goes first, because it holds plain pointers to the uploaders and to the framebuffer
        // manager inside the state.
        submission.reset();
        // The framebuffers' native images are the device's.
        state.reset();
        drawDataUploader.reset();
        transformUploader.reset();
        // These hold device buffers, so they have to go before the base class gives up the device.
        buffers.reset();
        RendererGpuTest::TearDown();
    }

    // Reads count elements of T from the start of one draw buffer of a slot. The copy runs at the
    // end of the inner scope, before the readback buffer is mapped.
    template <typename T>
    std::vector<T> deviceElements(uint32_t slot, DrawBuffer b, size_t count) {
        const uint64_t bytes = count * sizeof(T);
        auto readback = device->createBuffer(RenderBufferDesc::ReadbackBuffer(bytes));
        {
            Orva::RenderWorkerExecution execution(worker.get());
            worker->commandList->copyBufferRegion(readback.get(), (*buffers)[slot].drawBuffers[b].deviceBuffer.get(),
                                                  bytes);
        }
        std::vector<T> elements(count);
        std::memcpy(elements.data(), readback->map(), bytes);
        readback->unmap();
        return elements;
    }

    // One frame: a vertex and a world transform moved by `x`.
    void frame(float x) {
        Orva::DrawData& d = workloadQueue.current().drawData;
        d.positions.insert(d.positions.end(), {x, 2.0f, 3.0f});
        // Index 0 is the identity already in the workload, so the transform added below is number
        // 1.
        d.worldIndices.push_back(1);
        interop::float4x4 world = {};
        for (int i = 0; i < 4; i++) world.m[i][i] = 1.0f;
        // The translation sits in the last row, which makes x float 12 of the matrix.
        world.m[3][0] = x;
        d.worldTransforms.push_back(world);
        // Closes the workload, and the next frame is written to the following slot, so the
        // reference above is not to be used after this.
        state->fullSync();
    }

    zadove::test::ConsoleImage rdram{1u << 20};
    Orva::EmulatorConfiguration emulatorConfig;
    Orva::EnhancementConfiguration enhancementConfig;
    Orva::UserConfiguration userConfig;
    Orva::WorkloadQueue workloadQueue;
    Orva::Interpreter interpreter;
    std::unique_ptr<Orva::State> state;
    std::unique_ptr<Orva::BufferUploader> drawDataUploader, transformUploader;
    // Has as many entries as the queue has workloads, so a slot number is valid in both arrays.
    std::unique_ptr<std::array<Orva::WorkloadBuffers, Orva::WorkloadQueue::kWorkloadCount>> buffers =
        std::make_unique<std::array<Orva::WorkloadBuffers, Orva::WorkloadQueue::kWorkloadCount>>();
    std::unique_ptr<Orva::GPUFrameSubmission> submission;
};

TEST_F(FrameSubmissionTest, TheFullSyncSendsEachFramesDrawDataToItsSlot) {
    // The first frame runs without rendering to RAM and the second with it; the same checks hold
    // for both slots.
    emulatorConfig.renderToRAM = false;
    frame(10.0f);
    emulatorConfig.renderToRAM = true;
    frame(20.0f);
    for (uint32_t slot = 0; slot < 2; slot++) {
        SCOPED_TRACE(slot);
        const float x = slot == 0 ? 10.0f : 20.0f;
        EXPECT_EQ(deviceElements<float>(slot, DrawBuffer::Positions, 3), (std::vector<float>{x, 2.0f, 3.0f}));
        // After the identity every workload begins with.
        const std::vector<float> world = deviceElements<float>(slot, DrawBuffer::WorldTransforms, 32);
        EXPECT_EQ(world[0], 1.0f);
        // Past the 16 floats of the identity, float 12 is the x put into the last row.
        EXPECT_EQ(world[16 + 12], x);
        EXPECT_NE((*buffers)[slot].outputBuffers[Orva::OutputBuffer::ScreenPositions].buffer, nullptr);
    }
    EXPECT_TRUE(takeValidationErrors(validationLog).empty());
}

TEST_F(FrameSubmissionTest, AShownImageTheGameRewroteIsUploadedIntoThePresent) {
    constexpr uint32_t kImage = 0x40000;
    Orva::PresentQueue presents;
    state->ext.presentQueue = &presents;
    Orva::VI vi;
    vi.status = 2;
    vi.width = 64;
    // One row into the image: 64 pixels of 2 bytes. The framebuffer itself starts at kImage.
    vi.origin = kImage + 64 * 2;
    vi.hStart = (0x6C << 16) | 0x2EC;
    vi.vStart = (0x25 << 16) | (0x25 + 2 * 12);  // 12 lines, 16 rows
    vi.xScale = 0x100;
    vi.yScale = 0x400;
    // The framebuffer below is made 16 rows high to agree with this, so a different size would
    // spoil the setup.
    ASSERT_EQ(vi.fbSize().y, 16u);
    Orva::Framebuffer* framebuffer = state->framebufferManager.get(kImage, 2, 64, 16);
    // 64 pixels by 16 rows at 2 bytes each, 2048 bytes, so a change anywhere in the image alters
    // the hash.
    framebuffer->RAMHashSize = 64 * 16 * 2;
    framebuffer->lastWriteType = Orva::Framebuffer::Type::Color;
    // Must come before the write: it records the hash of the untouched image, against which the
    // rewrite is noticed.
    state->framebufferManager.hashTracking(rdram.data());
    // Changes pixels 4 and 5 of the first row, which lies above the origin being shown but within
    // the hashed bytes.
    rdram.write32(kImage + 8, 0xF801F801);
    state->updateScreen(vi, false);

    // The screen update has moved the write cursor on, so the present it filled is the one behind
    // it.
    const Orva::Present& present = presents.presents[presents.previousWriteCursor()];
    ASSERT_EQ(present.framebufferOperations.size(), 1u);
    EXPECT_EQ(present.framebufferOperations[0].type, Orva::FramebufferOperation::Type::WriteChanges);
    EXPECT_EQ(present.framebufferOperations[0].address, kImage);
    // The stored hash has caught up with the rewritten memory, so it describes the contents just
    // taken over.
    EXPECT_EQ(framebuffer->RAMHash, state->framebufferManager.hashImage(rdram.data(), *framebuffer));
    EXPECT_TRUE(takeValidationErrors(validationLog).empty());
}

}  // namespace
}  // namespace kiln::test
