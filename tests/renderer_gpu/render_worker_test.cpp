// Render workers on the validating software device: an execution scope
// submits and waits even when nothing was recorded, and one worker runs
// scope after scope on its single list and fence.
#include "zadove_test/gpu_fixture.h"

#include <cstring>

#include "orva_render_worker.h"

namespace kiln::test {
namespace {

using RenderWorkerTest = GpuTest;

TEST_F(RenderWorkerTest, KeepsItsNameAndOneQueueListAndFence) {
    Orva::RenderWorker worker(device.get(), "Texture Copy", RenderCommandListType::COPY);
    EXPECT_EQ(worker.device, device.get());
    EXPECT_EQ(worker.name, "Texture Copy");
    EXPECT_NE(worker.commandQueue, nullptr);
    EXPECT_NE(worker.commandList, nullptr);
    EXPECT_NE(worker.commandFence, nullptr);
}

TEST_F(RenderWorkerTest, AnEmptyExecutionStillSubmitsAndWaits) {
    Orva::RenderWorker worker(device.get(), "Workload Graphics", RenderCommandListType::DIRECT);
    // Twice: the fence is reused, so the second scope only returns when its
    // own submission finished.
    { Orva::RenderWorkerExecution execution(&worker); }
    { Orva::RenderWorkerExecution execution(&worker); }
    EXPECT_TRUE(takeValidationErrors(validationLog).empty());
}

TEST_F(RenderWorkerTest, EachExecutionHasFinishedWhenItsScopeEnds) {
    Orva::RenderWorker worker(device.get(), "Framebuffer Graphics", RenderCommandListType::DIRECT);
    constexpr uint64_t kSize = 256;
    auto source = device->createBuffer(RenderBufferDesc::UploadBuffer(kSize));
    auto target = device->createBuffer(RenderBufferDesc::ReadbackBuffer(kSize));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    for (uint8_t round = 1; round <= 3; round++) {
        auto* bytes = static_cast<uint8_t*>(source->map());
        std::memset(bytes, round, kSize);
        source->unmap();
        {
            Orva::RenderWorkerExecution execution(&worker);
            worker.commandList->copyBufferRegion(target.get(), source.get(), kSize);
        }
        const auto* read = static_cast<const uint8_t*>(target->map());
        EXPECT_EQ(read[0], round);
        EXPECT_EQ(read[kSize - 1], round);
        target->unmap();
    }
}

}  // namespace
}  // namespace kiln::test
