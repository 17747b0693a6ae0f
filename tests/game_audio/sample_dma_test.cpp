// Making the sample DMA buffers and serving ROM sample data from them.
#include <gtest/gtest.h>

#include "game/records/audio_driver.h"
#include "game/records/audio_pools.h"
#include "game/records/sample_dma.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::AudioPool;
using game::SampleDmaBuffer;
using Driver = game::AudioDriverState;

// Makes the DMA buffers from pools of chosen sizes, then asks for ROM ranges and checks which
// buffer serves them. The transfer and the cache write-back are replaced by fakes, so no data
// moves and the recorded arguments stand for the DMA. The pools must be set up before the buffers
// are made, and the buffers before the first fetch. Short buffers come first in the array and long
// ones after them, each kind with a queue of its own that holds array indices.
constexpr uint32_t kDriver = Driver::kAddress;
constexpr uint32_t kWork = 0x80300000;
constexpr uint32_t kIndex = 0x80600000;  // the caller's buffer index byte

class SampleDmaTest : public zadove::test::GameTest {
protected:
    // The fakes go in before any test calls the driver, and the reference is kept so that tests
    // can count transfers and read their arguments.
    SampleDmaTest() : transfer_(replace<audio_dma_request>("transfer")) {
        replace<audio_dcache_write_back>("write back");
    }
    // With its default arguments the spare pool has size 0, so the buffers must come from the work
    // pool alone.
    void pools(uint32_t work_size, uint32_t spare_start = 0, uint32_t spare_size = 0) {
        make<AudioPool>(Driver::work_pool.at(kDriver))
            .set(AudioPool::start, kWork)
            .set(AudioPool::cur, kWork)
            .set(AudioPool::size, work_size);
        make<AudioPool>(Driver::spare_pool.at(kDriver))
            .set(AudioPool::start, spare_start)
            .set(AudioPool::cur, spare_start)
            .set(AudioPool::size, spare_size);
    }
    void make_buffers(int notes, int multiple) {
        put(kDriver, Driver::note_count, notes);
        put(kDriver, Driver::frame_multiple, multiple);
        caller.call(sample_dma_buffers_init, notes);
    }
    // The array's address is read from the driver each time, so this is valid only after
    // make_buffers().
    uint32_t buffer(uint32_t i) { return get(kDriver, Driver::dma_buffers) + SampleDmaBuffer::kSize * i; }
    int32_t count() { return get(kDriver, Driver::dma_buffer_count); }
    int32_t shorts() { return get(kDriver, Driver::short_dma_buffer_count); }
    // The last argument, 2, is the medium, which
    // ARequestFillsAShortBufferOnceAndLaterRequestsFindIt finds again in the transfer.
    uint32_t fetch(uint32_t rom, uint32_t n, bool long_lived = false) {
        return call_u32(sample_dma_request, rom, n, long_lived ? 1u : 0u, kIndex, 2u);
    }
    zadove::test::FakeFunction& transfer_;
};

TEST_F(SampleDmaTest, SixteenNotesGetFortyEightShortAndSixteenLongBuffersInTheirQueues) {
    pools(0x20000);
    make_buffers(16, 1);
    // Each note accounts for three short buffers and one long: 16 x 3 = 48 and 48 + 16 = 64.
    ASSERT_EQ(count(), 64);
    ASSERT_EQ(shorts(), 48);
    EXPECT_EQ(get(kDriver, Driver::dma_buffers), kWork);
    for (uint32_t i = 0; i < 64; i++) {
        const uint16_t size = i < 48 ? SampleDmaBuffer::kShortBytes : SampleDmaBuffer::kLongBytes;
        EXPECT_EQ(get(buffer(i), SampleDmaBuffer::size), size) << i;
        EXPECT_EQ(get(buffer(i), SampleDmaBuffer::rom), 0u) << i;
        EXPECT_GE(get(buffer(i), SampleDmaBuffer::addr), 0xA0000000u) << "the microcode reads the uncached view";
    }
    for (uint32_t i = 0; i < 48; i++) {
        EXPECT_EQ(Driver::short_dma_queue.get(rdram(), kDriver, i), i);
        EXPECT_EQ(get(buffer(i), SampleDmaBuffer::queue_pos), i);
    }
    for (uint32_t i = 0; i < 16; i++) {
        // The queue holds indices into the whole array, so the first long buffer is 48, while its
        // position in the queue starts again at 0.
        EXPECT_EQ(Driver::long_dma_queue.get(rdram(), kDriver, i), 48 + i);
        EXPECT_EQ(get(buffer(48 + i), SampleDmaBuffer::queue_pos), i);
    }
    // Slots past the last buffer name the first buffer of their kind: 0 for the short queue and 48
    // for the long one.
    EXPECT_EQ(Driver::short_dma_queue.get(rdram(), kDriver, 200), 0);
    EXPECT_EQ(Driver::long_dma_queue.get(rdram(), kDriver, 200), 48);
    // The free buffers lie between the read and the write position, so a fresh queue has its write
    // position at the number of buffers.
    EXPECT_EQ(get(kDriver, Driver::short_dma_write), 48);
    EXPECT_EQ(get(kDriver, Driver::long_dma_write), 16);
    EXPECT_EQ(get(kDriver, Driver::short_dma_read), 0);
}

TEST_F(SampleDmaTest, MakingStopsWhenNeitherPoolHasRoom) {
    // The array and two buffers from the work pool, one more from the spare.
    pools(2 * 64 + 2 * 1024, 0x80400000, 1024);
    // Two notes ask for six short buffers; the fourth finds no room in either pool.
    make_buffers(2, 1);
    EXPECT_EQ(shorts(), 3);
    EXPECT_EQ(get(buffer(2), SampleDmaBuffer::addr), 0x80400000u + 0x20000000u);
    EXPECT_EQ(count(), 3) << "no room is left for long-lived buffers";
    EXPECT_EQ(get(kDriver, Driver::long_dma_write), 0);
}

// Buffers are named by bytes: more notes than 255 buffers can be counted in
// get no more than 255 of a kind and 256 in all.
TEST_F(SampleDmaTest, BuffersStopWhereAByteCanNoLongerNameThem) {
    pools(0x200000);
    // A hundred notes would ask for 300 short and 100 long buffers. The short ones stop at 255,
    // which leaves one index, 255, for a single long buffer.
    make_buffers(100, 1);
    EXPECT_EQ(shorts(), 255);
    EXPECT_EQ(count(), 256);
    EXPECT_EQ(get(kDriver, Driver::short_dma_write), 255);
    EXPECT_EQ(get(kDriver, Driver::long_dma_write), 1);
}

TEST_F(SampleDmaTest, ARequestFillsAShortBufferOnceAndLaterRequestsFindIt) {
    pools(0x20000);
    make_buffers(16, 1);
    mem().write<uint8_t>(kIndex, 0);
    const uint32_t first = fetch(0x1234, 0x100);
    ASSERT_EQ(transfer_.call_count(), 1u);
    const auto& t = transfer_.last_call();
    EXPECT_EQ(t.arg(3), 0x1230u) << "rom address aligned to 16";
    EXPECT_EQ(t.arg(5), 1024u);
    EXPECT_EQ(t.arg(6), Driver::sample_dma_queue.at(kDriver));
    EXPECT_EQ(t.arg(7), 2u) << "medium";
    // The buffer is filled from 0x1230, so the byte at 0x1234 lies 4 into it.
    EXPECT_EQ(first, get(buffer(0), SampleDmaBuffer::addr) + 4);
    EXPECT_EQ(get(buffer(0), SampleDmaBuffer::ttl), SampleDmaBuffer::kTtlFill);
    EXPECT_EQ(get(kDriver, Driver::dmas_started), 1);

    caller.call(sample_dma_buffers_age);
    // The buffer covers 0x1230 up to 0x1630, so 0x100 bytes from 0x1300 lie wholly inside it, at
    // 0x1300 - 0x1230 = 0xD0.
    EXPECT_EQ(fetch(0x1300, 0x100), get(buffer(0), SampleDmaBuffer::addr) + 0xD0);
    EXPECT_EQ(transfer_.call_count(), 1u) << "a hit needs no transfer";
    EXPECT_EQ(get(buffer(0), SampleDmaBuffer::ttl), SampleDmaBuffer::kTtlShort);
}

// Each fill takes one of the frame's I/O messages; once all are in flight a
// request is refused until the next frame collects them.
TEST_F(SampleDmaTest, FillsBeyondTheFramesMessagesAreRefused) {
    pools(0x40000);
    make_buffers(32, 1);
    const uint32_t messages = Driver::sample_dma_io.count;
    for (uint32_t i = 0; i < messages; i++) {
        mem().write<uint8_t>(kIndex, 0);
        // The addresses are 0x10000 apart, far more than a buffer holds, so each request needs a
        // fill of its own.
        EXPECT_NE(fetch(0x10000 * (i + 1), 16), 0u) << i;
    }
    mem().write<uint8_t>(kIndex, 0);
    // A refusal returns 0, starts no transfer and leaves the count of started DMAs alone.
    EXPECT_EQ(fetch(0x900000, 16), 0u);
    EXPECT_EQ(transfer_.call_count(), messages);
    EXPECT_EQ(get(kDriver, Driver::dmas_started), static_cast<int32_t>(messages));
}

}  // namespace
