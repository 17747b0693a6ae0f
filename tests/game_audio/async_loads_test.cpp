// Background loads: record claiming, item loads piece by piece, preload
// checks and script sample loads.
#include <gtest/gtest.h>

#include <optional>

#include "game/os.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_loads.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::AssetEntry;
using game::AssetTable;
using game::AsyncLoad;
using game::Instrument;
using game::SamplePreload;
using game::SampleRecord;
using game::Sound;
using Driver = game::AudioDriverState;

constexpr uint32_t kDriver = Driver::kAddress;
constexpr uint32_t kSeqTable = 0x80200000;
// The queue that loads report to, with its message slots 0x20 bytes further on, clear of the
// queue's own header. Four slots of four bytes end at 0x80210030, well below the word that
// received() reads into.
constexpr uint32_t kQueue = 0x80210000;
constexpr uint32_t kSlots = 0x80210020;
constexpr uint32_t kSampleRec = 0x80220000;

class AsyncLoadsTest : public zadove::test::GameTest {
protected:
    // The queues go through the console calls: the game sends and receives
    // on them with the console OS.
    AsyncLoadsTest() {
        // The queue must exist before a load is started, because a load may post its message from
        // within the start call itself, as for an item already in memory.
        caller.call(osCreateMesgQueue_zadove, kQueue, kSlots, 4u);
        Driver::asset_tables.set(rdram(), kDriver, AssetTable::kSequences, kSeqTable);
    }
    uint32_t record(uint32_t i) const { return Driver::async_loads.at(kDriver, i); }
    uint8_t seq_status(uint32_t id) { return Driver::sequence_status.get(rdram(), kDriver, id); }
    // Takes one message without waiting: flag 0 makes osRecvMesg return -1 on an empty queue,
    // which becomes nullopt. So a test can also check that nothing has been reported yet.
    std::optional<uint32_t> received() {
        constexpr uint32_t kMesg = 0x80210100;
        if (static_cast<int32_t>(caller.call(osRecvMesg_zadove, kQueue, kMesg, 0)) == -1) return std::nullopt;
        return mem().read<uint32_t>(kMesg);
    }
    // Plays the part of the device: a message on a record's reply queue is what tells the stepper
    // that the piece under way has arrived. The value sent is 0; its arrival is what counts.
    void send(uint32_t queue) { caller.call(osSendMesg_zadove, queue, 0, 0); }
    // Sequence 3: 0x1801 bytes at device 0x4000 on the medium, temporary cache.
    void sequence_three_on(int32_t medium) {
        make<AssetEntry>(AssetTable::entries.at(kSeqTable, 3))
            .set(AssetEntry::addr, 0x4000u)
            .set(AssetEntry::size, 0x1801u)
            .set(AssetEntry::medium, medium)
            .set(AssetEntry::policy, AssetEntry::kPolicyTemporary);
    }
};

// Size divided by piece count, rounded up to a multiple of 256: 0x1000 in 5 pieces is 819 bytes,
// so 0x400; 0x100 in 64 is 4 bytes, so 256; 0x1001 in one piece is 0x1100. A count of 0 leaves the
// choice to the claim, which takes 4096.
TEST_F(AsyncLoadsTest, PieceSizeFollowsPieceCount) {
    struct Case {
        int32_t size, pieces, piece;
    } cases[] = {{0x3000, 0, 4096}, {0x3000, 3, 4096}, {0x1000, 5, 0x400}, {0x100, 64, 256}, {0x1001, 1, 0x1100}};
    for (const auto& c : cases) {
        make<AsyncLoad>(record(0));  // free again for the next case
        uint32_t r = call_u32(audio_async_load_claim, 0x1000u, 0x80300000u, c.size, 2, c.pieces, kQueue, 0x12u);
        ASSERT_EQ(r, record(0));
        EXPECT_EQ(get(r, AsyncLoad::piece_size), c.piece) << c.size << "/" << c.pieces;
        // The countdown holds back the first transfer: two steps pass without one and the third
        // requests it, as the sequence test below shows.
        EXPECT_EQ(get(r, AsyncLoad::countdown), 3);
        EXPECT_EQ(get(r, AsyncLoad::ram_next), 0x80300000u);
    }
}

TEST_F(AsyncLoadsTest, AllRecordsInUseGivesNone) {
    for (uint32_t i = 0; i < AsyncLoad::kCount; i++) put(record(i), AsyncLoad::in_use, 1);
    EXPECT_EQ(caller.call(audio_async_load_claim, 0u, 0x80300000u, 16, 2, 0, kQueue, 0u), 0);
}

// With the lookup answering, no transfer is needed: the address comes back from the start call,
// the status goes straight to 2, and the message is already queued. It carries the caller's tag in
// its top byte, 0x42 becoming 0x42000000, with the lower bytes zero.
TEST_F(AsyncLoadsTest, ItemInMemoryAnswersAtOnce) {
    auto& find = replace<audio_asset_find_loaded>("find loaded");
    find.returns(0x80340000);
    EXPECT_EQ(call_u32(audio_async_load_start, 0, 7, 0, 0x42, kQueue), 0x80340000u);
    EXPECT_EQ(seq_status(7), 2);
    const auto msg = received();
    ASSERT_TRUE(msg.has_value());
    EXPECT_EQ(*msg, 0x42000000u);
}

// Follows one load from request to report. The status is 1 while pieces are outstanding and 2
// afterwards, and each new piece waits for the reply to the one before.
TEST_F(AsyncLoadsTest, SequenceLoadsInPiecesAndReports) {
    auto& alloc = replace<audio_cache_alloc>("cache alloc");
    alloc.returns(0x80350000);
    auto& dma = replace<audio_dma_request>("dma request");
    sequence_three_on(AssetEntry::kMediumCart);
    EXPECT_EQ(call_u32(audio_async_load_start, 0, 3, 0, 0x09, kQueue), 0x80350000u);
    // The size is rounded up to 16 bytes, 0x1801 to 0x1810, and the rounded size is also what gets
    // transferred.
    EXPECT_EQ(alloc.last_call().arg(1), 0x1810u);
    EXPECT_EQ(seq_status(3), 1);
    // A second request while loading is refused.
    EXPECT_EQ(caller.call(audio_async_load_start, 0, 3, 0, 0x09, kQueue), 0);

    uint32_t r = record(0);
    caller.call(audio_async_loads_step, 0);
    caller.call(audio_async_loads_step, 0);
    EXPECT_EQ(dma.call_count(), 0u);
    caller.call(audio_async_loads_step, 0);  // third step: first piece
    ASSERT_EQ(dma.call_count(), 1u);
    EXPECT_EQ(dma.last_call().arg(3), 0x4000u);
    EXPECT_EQ(dma.last_call().arg(4), 0x80350000u);
    EXPECT_EQ(dma.last_call().arg(5), 4096u);
    EXPECT_EQ(dma.last_call().arg(6), AsyncLoad::reply_queue.at(r));
    caller.call(audio_async_loads_step, 0);  // no reply yet
    EXPECT_EQ(dma.call_count(), 1u);
    send(AsyncLoad::reply_queue.at(r));
    caller.call(audio_async_loads_step, 0);  // remainder
    ASSERT_EQ(dma.call_count(), 2u);
    // The first piece moved the device address on by 0x1000, from 0x4000 to 0x5000, and left
    // 0x1810 - 0x1000 = 0x810 bytes, less than a full piece.
    EXPECT_EQ(dma.last_call().arg(3), 0x5000u);
    EXPECT_EQ(dma.last_call().arg(5), 0x810u);
    // Requesting the last piece is not the end: the report must wait for its reply, or the caller
    // would use memory that is still being filled.
    EXPECT_FALSE(received().has_value());
    send(AsyncLoad::reply_queue.at(r));
    caller.call(audio_async_loads_step, 0);  // complete
    EXPECT_EQ(get(r, AsyncLoad::in_use), 0);
    EXPECT_EQ(seq_status(3), 2);
    const auto msg = received();
    ASSERT_TRUE(msg.has_value());
    // Tag 0x09 in the top byte, then sequence 3 in the second lowest byte and the status 2 in the
    // lowest.
    EXPECT_EQ(*msg, 0x09000302u);
}

// Medium 1 has no transfer that replies: each piece counts as done at once,
// so the item load completes and reports, and a script load's wait for its
// piece returns.
TEST_F(AsyncLoadsTest, LoadsFromMediumOneComplete) {
    replace<audio_cache_alloc>("cache alloc").returns(0x80350000);
    auto& dma = replace<audio_dma_request>("dma request");
    sequence_three_on(AssetEntry::kMediumNone);
    EXPECT_EQ(call_u32(audio_async_load_start, 0, 3, 0, 0x09, kQueue), 0x80350000u);
    // Two steps of countdown, one for each piece and one to finish make five. No reply is sent
    // here, so a stepper that waited for one would leave the record in use.
    for (int step = 0; step < 5; step++) caller.call(audio_async_loads_step, 0);  // two pieces, then done
    EXPECT_EQ(get(record(0), AsyncLoad::in_use), 0);
    EXPECT_EQ(seq_status(3), 2);
    const auto msg = received();
    ASSERT_TRUE(msg.has_value());
    EXPECT_EQ(*msg, 0x09000302u);

    constexpr uint32_t kStatus = 0x80360000;
    mem().write<uint8_t>(kStatus, 0);
    EXPECT_EQ(caller.call(audio_script_sequence_load, 3, 0x80370000u, kStatus), 0);
    // The bound of eight steps makes a load that never finishes fail the check below instead of
    // hanging the test.
    for (int step = 0; step < 8 && mem().read<uint8_t>(kStatus) == 0; step++) caller.call(audio_script_loads_step, 0);
    EXPECT_EQ(mem().read<uint8_t>(kStatus), 1) << "the script load reports done";
    EXPECT_EQ(dma.call_count(), 0u) << "nothing is transferred";
}

TEST_F(AsyncLoadsTest, PreloadOfMovedSampleIsDropped) {
    put(kSampleRec, SampleRecord::bits, (2u << SampleRecord::kMediumShift) | 0x800);
    put(kSampleRec, SampleRecord::data, 0x9000u);
    const uint32_t p = Driver::preloads.at(kDriver, 0);
    // The check value is the sample's size, data address and medium added up: 0x800 + 0x9000 + 2.
    // One more than that stands for a sample that changed after it was queued.
    put(p, SamplePreload::check, 0x800u + 0x9000 + 2 + 1);  // no longer matches
    put(p, SamplePreload::sample, kSampleRec);
    put(kDriver, Driver::preload_count, 1);
    const uint32_t preloads = Driver::preload_queue.at(kDriver);
    caller.call(osCreateMesgQueue_zadove, preloads, Driver::preload_messages.at(kDriver), 8u);
    caller.call(osSendMesg_zadove, preloads, 0x00FFFFFFu, 0);
    EXPECT_EQ(caller.call(audio_preloads_step, 0), 1);
    EXPECT_EQ(get(p, SamplePreload::state), SamplePreload::kDone);
    EXPECT_EQ(get(kDriver, Driver::preload_count), 0);
    EXPECT_EQ(get(kSampleRec, SampleRecord::data), 0x9000u);
    // Dropping the preload still marks it done and takes it off the count, but claims no load
    // record and leaves the sample's address alone.
    EXPECT_EQ(get(record(0), AsyncLoad::in_use), 0);
}

TEST_F(AsyncLoadsTest, ScriptSampleLoadOfResidentSampleReportsTwo) {
    constexpr uint32_t kInst = 0x80230000, kStatus = 0x80240003;
    auto& inst = replace<bank_instrument>("instrument");
    inst.returns(kInst);
    put(Instrument::sound.at(kInst), Sound::sample, kSampleRec);
    put(kSampleRec, SampleRecord::bits, 0x800u);  // medium 0: in memory
    // The 0x100 bit of the instrument id does not reach the bank lookup, which is asked for 5.
    EXPECT_EQ(caller.call(audio_script_sample_load, 4, 0x105, kStatus), 0);
    EXPECT_EQ(inst.last_call().arg(1), 5u);
    EXPECT_EQ(mem().read<uint8_t>(kStatus), 2);
    // No script load slot is used up, since the sample is already in memory and the answer is
    // written at once.
    EXPECT_EQ(get(kDriver, Driver::next_script_load), 0);
    // An instrument that can't be found gives -1, and the status byte is set back to 0, replacing
    // the 2 left by the call before.
    inst.returns(0);
    EXPECT_EQ(caller.call(audio_script_sample_load, 4, 5, kStatus), -1);
    EXPECT_EQ(mem().read<uint8_t>(kStatus), 0);
}

}  // namespace
