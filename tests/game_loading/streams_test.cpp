// Streamed pages into the two halves of a stream record's buffer.
#include "game/records/kind_resources.h"
#include "game/records/record_blocks.h"
#include "game/records/stream.h"
#include "loading_fixture.h"

namespace loading_test {
namespace {

// Streams pages from a synthetic ROM into a buffer of two halves and checks which parts are read
// again. A page is a 1024 byte block, a 512 byte block passed in separately, and a list of pieces
// with their own places in the half. stream_page_in fills one half, shows it and turns to the
// other; the record remembers what each half holds so that unchanged parts are skipped.
// stream_source_load finds the page table from a kind, and stream_page_fill_both loads both halves
// at once.
constexpr uint32_t kRecord = 0x80200000, kTable = 0x80201000, kBuffer = 0x80210000;

class StreamTest : public LoadingTest {
protected:
    StreamTest() {
        make<StreamRecord>(kRecord);
        put(kRecord, StreamRecord::buffer, kBuffer);
        // Gives the offset of each piece within a half. The first is 0x600, just behind the two
        // blocks (1024 + 512), and index 2 goes to 0x600 + 0x200 = 0x800.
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
    // The page is signed and is sign-extended for the call, so -1 is passed as 0xFFFFFFFF.
    void show(int16_t page) { caller.call(stream_page_in, kRecord, kTable, static_cast<uint32_t>(page), small); }
    uint32_t block = 0, small = 0, piece = 0;
};

TEST_F(StreamTest, EachHalfIsReadOnceForAPageAndTheHalvesFlip) {
    show(1);
    // Three reads: the block, the small block and the one piece.
    EXPECT_EQ(rom_read->call_count(), 3u);
    EXPECT_EQ(get(kRecord, StreamRecord::shown), kBuffer);
    EXPECT_EQ(get(kRecord, StreamRecord::fill_half), 1u);
    // The last byte of the block, the first of the small block behind it, and the last of the 6
    // byte piece at 0x800.
    EXPECT_EQ(mem().read<uint8_t>(kBuffer + 1023), 0xB1);
    EXPECT_EQ(mem().read<uint8_t>(kBuffer + 1024), 0x52);
    EXPECT_EQ(mem().read<uint8_t>(kBuffer + 0x800 + 5), 6);
    show(1);
    EXPECT_EQ(rom_read->call_count(), 6u) << "the second half is filled";
    EXPECT_EQ(get(kRecord, StreamRecord::shown), kBuffer + StreamRecord::kHalfSize);
    show(1);
    show(1);
    EXPECT_EQ(rom_read->call_count(), 6u) << "both halves hold the page: only flips";
    // Four calls flip the half four times, 1, 0, 1, 0, although only the first two read data.
    EXPECT_EQ(get(kRecord, StreamRecord::fill_half), 0u);
    EXPECT_EQ(get(kRecord, StreamRecord::page), 1);
}

TEST_F(StreamTest, APieceIndexBeyondTheTableIsReadEachTimeAndRecordedNowhere) {
    constexpr uint32_t kFar = 200;
    // The index has no slot in the record, but its offset is still looked up, so the table needs
    // an entry at 200 as well.
    put(StreamRecord::piece_offsets[kFar], 0x3000);
    put(kTable + StreamPage::kSize + StreamPage::kPieces, StreamPiece::index, kFar);
    constexpr uint32_t kBehind = kRecord + StreamRecord::kSize;
    // A mark right behind the record, which would change if the reference were written one slot
    // past the end.
    mem().write<uint32_t>(kBehind, 0x12345678);
    for (int i = 0; i < 4; i++) show(1);
    EXPECT_EQ(rom_read->call_count(), 2u * 2 + 4) << "block and small block once per half, the piece every time";
    // The fourth call fills the second half, where the piece lands at 0x3000; + 5 is its last
    // byte.
    EXPECT_EQ(mem().read<uint8_t>(kBuffer + StreamRecord::kHalfSize + 0x3000 + 5), 6);
    for (uint32_t i = 0; i < 2 * StreamRecord::kPieceSlots; i++) {
        EXPECT_EQ(mem().read<uint32_t>(StreamRecord::piece_refs.at(kRecord, i)), 0u) << i;
    }
    EXPECT_EQ(mem().read<uint32_t>(kBehind), 0x12345678u);
}

TEST_F(StreamTest, NoPageAndNegativePagesDoNothing) {
    // Taken after the fixture's writes, so only what the two calls change would count.
    zadove::test::MemoryWatch watch;
    show(StreamRecord::kNoPage);
    show(-1);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

// A stream source set up from a kind's data record in the ROM, then both
// halves filled with a page: pieces read rounded up to whole halfwords and
// recorded in list order.
TEST_F(StreamTest, ASourceFromTheKindDataFillsBothHalvesWithAPage) {
    constexpr uint16_t kKind = 0x4005;
    std::vector<uint8_t> data = be_words(std::vector<uint32_t>(KindData::kSize / 4, 0));
    // Overwrites one word of the kind data at a byte offset, big-endian as in the ROM.
    const auto word_at = [&](uint32_t offset, uint32_t w) {
        const auto b = be_words({w});
        std::copy(b.begin(), b.end(), data.begin() + offset);
    };
    const uint32_t odd_piece = place(0x900, {9, 8, 7, 6, 5, 4});
    // References are 0x01000000 plus the ROM offset, so 0x01001100 is the page count placed at
    // 0x1100 and 0x01001200 the page table. Page 1 follows 0x80 bytes later, at 0x1280.
    word_at(KindData::page_count_ref.offset, 0x01001100);
    word_at(KindData::pages_ref.offset, 0x01001200);
    word_at(KindData::block512_ref.offset, small);
    const uint32_t data_ref = place(0x1000, data);
    place(0x1100, {0, 2});
    // Page 1: its block, then a piece of 5 bytes at index 7 and one of 4 at
    // index 2.
    place(0x1280, be_words({block, 0x02000000, 0x07000005, odd_piece, 0x02000004, piece}));
    put(RecordIdEntry::kTable, RecordIdEntry::id, kKind);
    put(RecordIdEntry::kTable, RecordIdEntry::source, data_ref);
    constexpr uint32_t kSource = 0x80202000;

    // Only the low half counts as the kind; the 0xABCD above it must not disturb the table search.
    caller.call(stream_source_load, kSource, 0xABCD0000u | kKind);
    const uint32_t kind_data = get(kSource, StreamSource::kind_data);
    ASSERT_NE(kind_data, 0u);
    EXPECT_EQ(get(kind_data, KindData::kind_id), kKind);
    EXPECT_EQ(get(kSource, StreamSource::pages), 2);
    const uint32_t pages = get(kSource, StreamSource::page_table);
    EXPECT_EQ(get(pages + StreamPage::kSize, StreamPage::block), block);

    caller.call(stream_page_fill_both, kRecord, kSource, 1u);
    EXPECT_EQ(get(kRecord, StreamRecord::page), 1);
    EXPECT_EQ(get(kRecord, StreamRecord::shown), kBuffer) << "half 0 is shown";
    // A first stream_page_in also shows half 0 but leaves fill_half at 1. After filling both
    // halves it is 0.
    EXPECT_EQ(get(kRecord, StreamRecord::fill_half), 0u);
    for (uint32_t h = 0; h < 2; h++) {
        const uint32_t half = kBuffer + h * StreamRecord::kHalfSize;
        EXPECT_EQ(get(kRecord, StreamRecord::block_ref[h]), block);
        EXPECT_EQ(mem().read<uint8_t>(half + 1023), 0xB1);
        EXPECT_EQ(mem().read<uint8_t>(half + 1024), 0x52);
        // Seven bytes are compared: the sixth, 4, comes from rounding 5 up to 6, and the seventh
        // is still 0, so nothing more was read.
        EXPECT_EQ(mem().read_bytes(half + 0x600 + 0x100 * 7, 7), (std::vector<uint8_t>{9, 8, 7, 6, 5, 4, 0}))
            << "5 bytes read as 6";
        EXPECT_EQ(mem().read_bytes(half + 0x600 + 0x100 * 2, 5), (std::vector<uint8_t>{1, 2, 3, 4, 0}));
        const uint32_t refs = StreamRecord::piece_refs.at(kRecord, h * StreamRecord::kPieceSlots);
        EXPECT_EQ(mem().read<uint32_t>(refs), odd_piece) << "list order, not by piece index";
        EXPECT_EQ(mem().read<uint32_t>(refs + 4), piece);
    }
}

}  // namespace
}  // namespace loading_test
