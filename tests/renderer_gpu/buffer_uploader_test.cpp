// The buffer uploader on the validating software device: targets grow by
// half again in 256-byte steps, a grown target receives its whole array,
// an unchanged one only the new elements, invalid uploads record nothing,
// and the thread stops however soon the uploader is destroyed.
#include "zadove_test/gpu_fixture.h"

#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "orva_buffer_uploader.h"
#include "orva_render_worker.h"

namespace kiln::test {
namespace {

using Orva::BufferPair;
using Orva::BufferUploader;

class BufferUploaderTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        worker = std::make_unique<Orva::RenderWorker>(device.get(), "Test Graphics", RenderCommandListType::DIRECT);
        uploader = std::make_unique<BufferUploader>(device.get());
    }
    void TearDown() override {
        // Torn down in the reverse order of creation: the uploader was handed the worker in
        // submit, and both were made from the device that the base class releases last.
        uploader.reset();
        worker.reset();
        GpuTest::TearDown();
    }

    // Describes elements from first up to but not including last. Only pointers to the data and
    // the target are kept, so both must outlive the frame that uses the upload.
    static BufferUploader::Upload upload(const std::vector<uint32_t>& data, uint64_t first, uint64_t last,
                                         BufferPair& target) {
        BufferUploader::Upload u;
        u.data = data.data();
        u.first = first;
        u.last = last;
        u.stride = sizeof(uint32_t);
        u.bufferFlags = RenderBufferFlag::STORAGE | RenderBufferFlag::FORMATTED;
        u.formats = {RenderFormat::R32_UINT};
        u.target = &target;
        return u;
    }

    // One frame's order: submit, record barriers and copies, wait, execute.
    void uploadFrame(const std::vector<BufferUploader::Upload>& uploads) {
        uploader->submit(worker.get(), uploads);
        // The commands run when this object goes out of scope. The wait stands before that closing
        // brace, so the uploader's thread has finished by the time the device carries out the
        // copies.
        Orva::RenderWorkerExecution execution(worker.get());
        uploader->commandListBeforeBarriers(worker.get());
        uploader->commandListCopyResources(worker.get());
        uploader->commandListAfterBarriers(worker.get());
        uploader->wait();
    }

    std::vector<uint32_t> deviceWords(const BufferPair& pair, size_t count) {
        auto readback = device->createBuffer(RenderBufferDesc::ReadbackBuffer(count * 4));
        {
            // The inner scope makes the copy run before the buffer is mapped below; without it the
            // words would be read too early.
            Orva::RenderWorkerExecution execution(worker.get());
            worker->commandList->copyBufferRegion(readback.get(), pair.deviceBuffer.get(), count * 4);
        }
        std::vector<uint32_t> words(count);
        std::memcpy(words.data(), readback->map(), count * 4);
        readback->unmap();
        return words;
    }

    std::unique_ptr<Orva::RenderWorker> worker;
    std::unique_ptr<BufferUploader> uploader;
};

TEST(BufferUploaderSizeTest, GrowsByHalfAgainInWhole256ByteSteps) {
    const struct {
        uint64_t needed, size;
    } cases[] = {{0, 256}, {1, 256}, {100, 256}, {170, 256}, {171, 256}, {400, 768}, {1000, 1536}, {4096, 6144}};
    // For 171 the half is rounded down, 171 + 85 = 256, which still fits one step; 400 gives 600
    // and goes up to 768. Zero still gets one full step.
    for (const auto& c : cases) EXPECT_EQ(BufferUploader::grownSize(c.needed), c.size) << c.needed;
}

TEST_F(BufferUploaderTest, WaitWithoutSubmitReturnsAtOnce) { uploader->wait(); }

TEST_F(BufferUploaderTest, AGrownTargetGetsItsWholeArrayAndAKeptOneOnlyTheNewElements) {
    std::vector<uint32_t> data(100);
    std::iota(data.begin(), data.end(), 1000u);
    BufferPair pair;
    uploadFrame({upload(data, 0, 10, pair)});
    ASSERT_NE(pair.deviceBuffer, nullptr);
    EXPECT_EQ(pair.allocatedSize, 256u);  // 40 bytes needed
    ASSERT_EQ(pair.formattedViews.size(), 1u);
    EXPECT_EQ(deviceWords(pair, 10), std::vector<uint32_t>(data.begin(), data.begin() + 10));

    // Still fits: only elements 10-19 are sent, so 0-9 keep their old values.
    const kiln::RenderBuffer* kept = pair.deviceBuffer.get();
    std::vector<uint32_t> changed = data;
    // Each word now differs from the one sent before, so a stale element can be told from a fresh
    // one.
    for (uint32_t& word : changed) word += 1;
    uploadFrame({upload(changed, 10, 20, pair)});
    EXPECT_EQ(pair.deviceBuffer.get(), kept);
    // Words 0-9 stay at 1000 to 1009, while 10-19 come from the changed array as 1011 to 1020.
    // Sending the whole array would show up as 1001 in the first word.
    std::vector<uint32_t> expected(data.begin(), data.begin() + 10);
    expected.insert(expected.end(), changed.begin() + 10, changed.begin() + 20);
    EXPECT_EQ(deviceWords(pair, 20), expected);

    // Past the buffer: the fresh one receives everything from element 0.
    uploadFrame({upload(changed, 20, 100, pair)});
    EXPECT_EQ(pair.allocatedSize, 768u);  // 400 bytes needed
    // The upload named only elements 20-99, yet words 0-9 carry the changed values as well: a new
    // buffer has no old contents to rely on, so the range is widened to the start.
    EXPECT_EQ(deviceWords(pair, 100), changed);
    EXPECT_TRUE(takeValidationErrors(validationLog).empty());
}

TEST_F(BufferUploaderTest, InvalidUploadsMakeBuffersOnlyForEmptyTargetsAndRecordNothing) {
    std::vector<uint32_t> data(300, 7u);
    BufferPair empty, held;
    uploadFrame({upload(data, 0, 4, held)});
    const kiln::RenderBuffer* heldBuffer = held.deviceBuffer.get();

    // The size follows from the end of the range even without data: 300 words are 1200 bytes,
    // which with the half added make 1800 and round up to 2048.
    BufferUploader::Upload nullData = upload(data, 0, 300, empty);
    nullData.data = nullptr;
    // Larger than the held buffer, but with nothing to send it stays.
    BufferUploader::Upload noElements = upload(data, 300, 300, held);
    uploadFrame({nullData, noElements});
    ASSERT_NE(empty.deviceBuffer, nullptr);
    ASSERT_NE(empty.uploadBuffer, nullptr);
    EXPECT_EQ(empty.allocatedSize, BufferUploader::grownSize(1200));
    EXPECT_EQ(held.deviceBuffer.get(), heldBuffer);
    EXPECT_EQ(held.allocatedSize, 256u);
    // The four words sent earlier are still there, so neither upload touched the held buffer.
    EXPECT_EQ(deviceWords(held, 4), std::vector<uint32_t>(4, 7u));
    EXPECT_TRUE(takeValidationErrors(validationLog).empty());
}

// Even rounds destroy an uploader that never got work, odd rounds one that was just handed some,
// with no wait in between. Repetition varies how far the thread has come by then.
TEST_F(BufferUploaderTest, StopsWhenDestroyedAtAnyPoint) {
    std::vector<uint32_t> data(64, 1u);
    for (int round = 0; round < 50; round++) {
        // Declared before the uploader, so the target outlives any work still under way on it.
        BufferPair pair;
        auto local = std::make_unique<BufferUploader>(device.get());
        if (round % 2 == 1) local->submit(worker.get(), {upload(data, 0, 64, pair)});
        local.reset();
    }
}

}  // namespace
}  // namespace kiln::test
