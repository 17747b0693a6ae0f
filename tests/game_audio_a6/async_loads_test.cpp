// Background loads: record claiming, item loads piece by piece, preload
// checks and script sample loads.
#include <gtest/gtest.h>

#include <memory>

#include "audio/background_loads.h"
#include "game/os.h"
#include "game/sections.h"
#include "zadove_test/harness.h"

namespace {

using namespace game::audio::loads;
using zadove::test::FakeFunction;

constexpr uint32_t kSeqTable = 0x80200000;
constexpr uint32_t kQueue = 0x80210000;
constexpr uint32_t kSlots = 0x80210020;
constexpr uint32_t kSampleRec = 0x80220000;

class AsyncLoadsTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        caller.call(osCreateMesgQueue_zadove, kQueue, kSlots, 4u);
        mem().write<uint32_t>(kState + kTables, kSeqTable);
    }
    uint32_t record(int i) const { return kState + kAsyncLoads + al::kSize * i; }
    // Receives without blocking, so an empty queue gives -1 instead of stalling the test. The
    // address is set even then, so the word it points to counts only after a result of 0.
    int32_t received() {
        zadove_test_mesg_ = 0x80210100;
        if (static_cast<int32_t>(caller.call(osRecvMesg_zadove, kQueue, zadove_test_mesg_, 0)) == -1) return -1;
        return 0;
    }
    uint32_t zadove_test_mesg_ = 0;
};

TEST_F(AsyncLoadsTest, PieceSizeFollowsPieceCount) {
    // The size is divided by the piece count and rounded up to a multiple of 256. For example
    // 0x1000 / 5 is 0x333, which becomes 0x400; 0x100 / 64 is 4, which becomes 256; 0x1001 in one
    // piece becomes 0x1100. A count of 0 gives 4096.
    struct Case { int32_t size, pieces, piece; } cases[] = {
        {0x3000, 0, 4096}, {0x3000, 3, 4096}, {0x1000, 5, 0x400}, {0x100, 64, 256}, {0x1001, 1, 0x1100}};
    for (const auto& c : cases) {
        // A claimed record stays in use, so starting over for each case is what lets record 0 be
        // expected every time.
        TranslatedTest::SetUp();
        uint32_t r = caller.call(func_80008668, 0x1000u, 0x80300000u, c.size, 2, c.pieces, kQueue, 0x12u);
        ASSERT_EQ(r, record(0));
        EXPECT_EQ(mem().read<int32_t>(r + al::kPieceSize), c.piece) << c.size << "/" << c.pieces;
        EXPECT_EQ(mem().read<int8_t>(r + al::kCountdown), 3);
        EXPECT_EQ(mem().read<uint32_t>(r + al::kRamNext), 0x80300000u);
    }
}

TEST_F(AsyncLoadsTest, AllRecordsInUseGivesNone) {
    for (int i = 0; i < kNumAsyncLoads; i++) mem().write<uint8_t>(record(i) + al::kInUse, 1);
    EXPECT_EQ(caller.call(func_80008668, 0u, 0x80300000u, 16, 2, 0, kQueue, 0u), 0);
}

TEST_F(AsyncLoadsTest, ItemInMemoryAnswersAtOnce) {
    FakeFunction find(neighbour::kFindLoaded);
    find.returns(0x80340000);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_800078B4, 0, 7, 0, 0x42, kQueue)), 0x80340000u);
    EXPECT_EQ(mem().read<uint8_t>(kState + kSeqStatus + 7), 2);
    ASSERT_EQ(received(), 0);
    // The message is waiting as soon as the call returns. It carries just the 0x42 from the
    // request in its top byte, without the item number and status that a finished load reports.
    EXPECT_EQ(mem().read<uint32_t>(zadove_test_mesg_), 0x42000000u);
}

TEST_F(AsyncLoadsTest, SequenceLoadsInPiecesAndReports) {
    FakeFunction find(neighbour::kFindLoaded);
    FakeFunction alloc(neighbour::kCacheAlloc);
    alloc.returns(0x80350000);
    FakeFunction inval(neighbour::kInvalidate);
    FakeFunction dma(neighbour::kDmaRequest);
    // Sequence 3: 0x1801 bytes at device 0x4000, cartridge, temporary cache.
    uint32_t e = kSeqTable + 16 + 16 * 3;
    // The table has 16 bytes ahead of its first entry, then 16 bytes per entry.
    mem().write<uint32_t>(e, 0x4000);
    mem().write<uint32_t>(e + 4, 0x1801);
    mem().write<int8_t>(e + 8, 2);
    mem().write<int8_t>(e + 9, 2);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_800078B4, 0, 3, 0, 0x09, kQueue)), 0x80350000u);
    // 0x1801 is rounded up to a multiple of 16, and the rounded size is what gets transferred:
    // 0x1000 in the first piece and 0x810 in the second.
    EXPECT_EQ(alloc.last_call().arg(1), 0x1810u);
    EXPECT_EQ(mem().read<uint8_t>(kState + kSeqStatus + 3), 1);
    // A second request while loading is refused.
    EXPECT_EQ(caller.call(func_800078B4, 0, 3, 0, 0x09, kQueue), 0);

    uint32_t r = record(0);
    // The record's countdown starts at 3, so two steps pass without a transfer.
    caller.call(func_8000877C, 0);
    caller.call(func_8000877C, 0);
    EXPECT_EQ(dma.call_count(), 0u);
    caller.call(func_8000877C, 0);  // third step: first piece
    ASSERT_EQ(dma.call_count(), 1u);
    EXPECT_EQ(dma.last_call().arg(3), 0x4000u);
    EXPECT_EQ(dma.last_call().arg(4), 0x80350000u);
    EXPECT_EQ(dma.last_call().arg(5), 4096u);
    EXPECT_EQ(dma.last_call().arg(6), r + al::kReplyQueue);
    caller.call(func_8000877C, 0);  // no reply yet
    EXPECT_EQ(dma.call_count(), 1u);
    // The DMA routine is faked, so the test posts the reply that reports a piece as arrived. Until
    // then the loader waits and requests nothing more.
    caller.call(osSendMesg_zadove, r + al::kReplyQueue, 0, 0);
    caller.call(func_8000877C, 0);  // remainder
    ASSERT_EQ(dma.call_count(), 2u);
    EXPECT_EQ(dma.last_call().arg(3), 0x5000u);
    EXPECT_EQ(dma.last_call().arg(5), 0x810u);
    EXPECT_EQ(received(), -1);
    caller.call(osSendMesg_zadove, r + al::kReplyQueue, 0, 0);
    caller.call(func_8000877C, 0);  // complete
    EXPECT_EQ(mem().read<uint8_t>(r + al::kInUse), 0);
    EXPECT_EQ(mem().read<uint8_t>(kState + kSeqStatus + 3), 2);
    ASSERT_EQ(received(), 0);
    // Packs 0x09 from the request, sequence 3 and status 2 as 0x09 << 24 | 3 << 8 | 2.
    EXPECT_EQ(mem().read<uint32_t>(zadove_test_mesg_), 0x09000302u);
}

TEST_F(AsyncLoadsTest, PreloadOfMovedSampleIsDropped) {
    mem().write<uint32_t>(kSampleRec, (2u << sample::kMediumShift) | 0x800);
    mem().write<uint32_t>(kSampleRec + 4, 0x9000);
    uint32_t p = kState + kPreloads;
    // The check is size plus address plus medium. Here that is 0x800 + 0x9000 + 2 = 0x9802, so the
    // stored 0x9803 marks a sample whose record changed after it was queued.
    mem().write<uint32_t>(p + pl::kCheck, 0x800 + 0x9000 + 2 + 1);  // no longer matches
    mem().write<uint32_t>(p + pl::kSample, kSampleRec);
    mem().write<int32_t>(kState + kPreloadCount, 1);
    caller.call(osCreateMesgQueue_zadove, kState + kPreloadQueue, kState + kPreloadQueue + 0x18, 8u);
    caller.call(osSendMesg_zadove, kState + kPreloadQueue, 0x00FFFFFFu, 0);
    EXPECT_EQ(caller.call(func_80008FF8, 0), 1);
    // Dropping closes the entry and takes it off the count, but leaves the sample record's address
    // alone and claims no load record.
    EXPECT_EQ(mem().read<int32_t>(p + pl::kState), 1);
    EXPECT_EQ(mem().read<int32_t>(kState + kPreloadCount), 0);
    EXPECT_EQ(mem().read<uint32_t>(kSampleRec + 4), 0x9000u);
    EXPECT_EQ(mem().read<uint8_t>(record(0) + al::kInUse), 0);
}

TEST_F(AsyncLoadsTest, ScriptSampleLoadOfResidentSampleReportsTwo) {
    constexpr uint32_t kInst = 0x80230000, kStatus = 0x80240003;
    FakeFunction inst(neighbour::kInstrument);
    inst.returns(kInst);
    mem().write<uint32_t>(kInst + 0x10, kSampleRec);
    mem().write<uint32_t>(kSampleRec, 0x800);  // medium 0: in memory
    EXPECT_EQ(caller.call(func_800080E8, 4, 0x105, kStatus), 0);
    EXPECT_EQ(inst.last_call().arg(1), 5u);
    EXPECT_EQ(mem().read<uint8_t>(kStatus), 2);
    EXPECT_EQ(mem().read<int32_t>(kState + kScriptNext), 0);
    inst.returns(0);
    // Without an instrument the call fails, and the status byte goes from the 2 of the previous
    // call back to 0.
    EXPECT_EQ(caller.call(func_800080E8, 4, 5, kStatus), -1);
    EXPECT_EQ(mem().read<uint8_t>(kStatus), 0);
}

}  // namespace
