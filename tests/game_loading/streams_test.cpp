// Streamed pages into the two halves of a stream record's buffer.
#include "game/records/stream.h"
#include "loading_fixture.h"

namespace loading_test {
namespace {

constexpr uint32_t kRecord = 0x80200000, kTable = 0x80201000, kBuffer = 0x80210000;

class StreamTest : public LoadingTest {
protected:
    StreamTest() {
        make<StreamRecord>(kRecord);
        put(kRecord, StreamRecord::buffer, kBuffer);
        for (uint32_t i = 0; i < 120; i++) put(StreamRecord::piece_offsets[i], 0x600 + 0x100 * i);
        block = place(0x0, std::vector<uint8_t>(1024, 0xB1));
        small = place(0x400, std::vector<uint8_t>(512, 0x52));
        piece = place(0x800, {1, 2, 3, 4, 5, 6});
        // Page 1: its block and one piece of 6 bytes at index 2.
        const uint32_t page = kTable + StreamPage::kSize;
        put(page, StreamPage::block, block);
        put(page, StreamPage::pieces, 1);
        put(page + StreamPage::kPieces, StreamPiece::index, 2);
        put(page + StreamPage::kPieces, StreamPiece::size, 6);
        put(page + StreamPage::kPieces, StreamPiece::ref, piece);
    }
    void show(int16_t page) { caller.call(func_800520E0, kRecord, kTable, static_cast<uint32_t>(page), small); }
    uint32_t block = 0, small = 0, piece = 0;
};

TEST_F(StreamTest, EachHalfIsReadOnceForAPageAndTheHalvesFlip) {
    show(1);
    EXPECT_EQ(rom_read->call_count(), 3u);
    EXPECT_EQ(get(kRecord, StreamRecord::shown), kBuffer);
    EXPECT_EQ(get(kRecord, StreamRecord::fill_half), 1u);
    EXPECT_EQ(mem().read<uint8_t>(kBuffer + 1023), 0xB1);
    EXPECT_EQ(mem().read<uint8_t>(kBuffer + 1024), 0x52);
    EXPECT_EQ(mem().read<uint8_t>(kBuffer + 0x800 + 5), 6);
    show(1);
    EXPECT_EQ(rom_read->call_count(), 6u) << "the second half is filled";
    EXPECT_EQ(get(kRecord, StreamRecord::shown), kBuffer + StreamRecord::kHalfSize);
    show(1);
    show(1);
    EXPECT_EQ(rom_read->call_count(), 6u) << "both halves hold the page: only flips";
    EXPECT_EQ(get(kRecord, StreamRecord::fill_half), 0u);
    EXPECT_EQ(get(kRecord, StreamRecord::page), 1);
}

TEST_F(StreamTest, NoPageAndNegativePagesDoNothing) {
    zadove::test::MemoryWatch watch;
    show(StreamRecord::kNoPage);
    show(-1);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

}  // namespace
}  // namespace loading_test
