/*
 * Runs the audio cache routines on small pools in console memory and reads back the addresses,
 * status tables and cache records they leave. A temporary half holds two items, side 0 from the
 * start of its pool and side 1 against the end, and a next-side field says which to try first.
 * Status bytes, enabled players and sounding notes decide whether a side may be overwritten, so
 * the tests set these by hand between allocations. Persistent halves and a resident list hold
 * items that are kept outside those two sides. The last tests cover the status accessors and the
 * release of notes when a bank goes away.
 */
#include "fixture.h"

namespace a2_test {
namespace {

constexpr uint32_t kSeqC = cache::kSequenceCache;
constexpr uint32_t kBankC = cache::kBankCache;
constexpr uint32_t kSampleC = cache::kSampleBankCache;
constexpr uint32_t kTemp = 0x80400000;
constexpr uint32_t kTempSize = 0x1000;
constexpr uint32_t kTempEnd = kTemp + kTempSize;

// Gives each cache its own address range, with 0x800 bytes for the persistent half and 0x1000 for
// the temporary one, so a returned address shows which cache and half served the request.
class CacheTest : public A2Test {
protected:
    void SetUp() override {
        A2Test::SetUp();
        make_cache(kSeqC, 0x800, kTemp, kTempSize);
        make_cache(kBankC, 0x800, 0x80500000, kTempSize);
        make_cache(kSampleC, 0x800, 0x80600000, kTempSize);
        // The player and note indexes used below stay within these counts, 0 to 2 and 0 to 3.
        mem().write<int16_t>(kPlayerCount, 3);
        mem().write<int32_t>(kNoteCount, 4);
    }
    void seq_status(int id, uint8_t s) { mem().write<uint8_t>(kSequenceStatus + id, s); }
    uint8_t seq_status(int id) { return mem().read<uint8_t>(kSequenceStatus + id); }
    void bank_status(int id, uint8_t s) { mem().write<uint8_t>(kBankStatus + id, s); }
    uint8_t bank_status(int id) { return mem().read<uint8_t>(kBankStatus + id); }
};

// An id of -1 marks a free side. A free side 1 has the pool's end as its address, as though it
// held an item of no length.
TEST_F(CacheTest, EmptyingLeavesBothSidesFreeAtTheEnds) {
    EXPECT_EQ(next_side(kSeqC), 0);
    EXPECT_EQ(side_id(kSeqC, 0), -1);
    EXPECT_EQ(side_id(kSeqC, 1), -1);
    EXPECT_EQ(side_addr(kSeqC, 0), kTemp);
    EXPECT_EQ(side_addr(kSeqC, 1), kTempEnd);
}

TEST_F(CacheTest, SequencesAlternateAndThePlayedOneIsSpared) {
    EXPECT_EQ(alloc(kSequences, 0x400, kTemporary, 1), kTemp);
    seq_status(1, kLoaded);
    // Side 1 sits at the pool's end, its low 4 bits cleared.
    EXPECT_EQ(alloc(kSequences, 0x308, kTemporary, 2), (kTempEnd - 0x308) & ~15u);
    seq_status(2, kLoaded);
    EXPECT_EQ(next_side(kSeqC), 0);

    // Sequence 1 plays: the third item takes side 1 and forgets sequence 2.
    play(1, 1);
    EXPECT_EQ(alloc(kSequences, 0x200, kTemporary, 3), kTempEnd - 0x200);
    EXPECT_EQ(seq_status(2), kNotLoaded);
    EXPECT_EQ(seq_status(1), kLoaded);
    EXPECT_EQ(side_id(kSeqC, 1), 3);
    EXPECT_EQ(mem().read<uint32_t>(side(kSeqC, 1) + entry::kSize), 0x200u);
    EXPECT_EQ(next_side(kSeqC), 0);
    // The evicted sequence was not being played, so no player had to be stopped.
    EXPECT_EQ(disable_player().call_count(), 0u);

    // Nobody plays anything: side 0 is taken first.
    seq_status(3, kLoaded);
    // Clearing the player's first word ends its use of sequence 1, which makes side 0 free to take
    // again.
    mem().write<uint32_t>(player(1), 0);
    EXPECT_EQ(alloc(kSequences, 0x100, kTemporary, 4), kTemp);
    EXPECT_EQ(seq_status(1), kNotLoaded);
    EXPECT_EQ(next_side(kSeqC), 1);
}

TEST_F(CacheTest, FindingSideZeroProtectsItFromTheNextAllocation) {
    alloc(kSequences, 0x100, kTemporary, 5);
    seq_status(5, kEvictable);
    alloc(kSequences, 0x100, kTemporary, 6);
    seq_status(6, kEvictable);
    // A find counts as use: it makes the other side next, so the item just found outlives the
    // following allocation. Without this, side 0 would be next and sequence 5 would be lost.
    EXPECT_EQ(find(kSequences, kTemporary, 5), kTemp);
    EXPECT_EQ(next_side(kSeqC), 1);
    alloc(kSequences, 0x100, kTemporary, 7);
    seq_status(7, kLoaded);
    EXPECT_EQ(side_id(kSeqC, 0), 5);
    EXPECT_EQ(side_id(kSeqC, 1), 7);
    EXPECT_EQ(seq_status(6), kNotLoaded);
    // Finding side 1 makes side 0 next.
    EXPECT_EQ(find(kSequences, kEither, 7), kTempEnd - 0x100);
    EXPECT_EQ(next_side(kSeqC), 0);
    EXPECT_EQ(find(kSequences, kTemporary, 9), 0u);
}

// Sequence 2 fills 0xD00 to 0x1000 of the pool. The new item runs from 0 to 0xE00 and overlaps it,
// so side 1 must go even though it is being played, and its player is disabled first of all uses
// of that memory.
TEST_F(CacheTest, LargeSideZeroItemEvictsSideOneAndStopsItsPlayer) {
    alloc(kSequences, 0x100, kTemporary, 1);
    seq_status(1, kEvictable);
    alloc(kSequences, 0x300, kTemporary, 2);
    seq_status(2, kLoaded);
    play(0, 2);
    EXPECT_EQ(alloc(kSequences, 0xE00, kTemporary, 3), kTemp);
    EXPECT_EQ(side_id(kSeqC, 1), -1);
    // Once evicted, side 1 returns to the free form that emptying gives it.
    EXPECT_EQ(side_addr(kSeqC, 1), kTempEnd);
    EXPECT_EQ(seq_status(2), kNotLoaded);
    EXPECT_EQ(seq_status(1), kNotLoaded);
    ASSERT_EQ(disable_player().call_count(), 1u);
    EXPECT_EQ(disable_player().last_call().arg(0), player(0));
    // The pool's current position marks the end of the side 0 item.
    EXPECT_EQ(mem().read<uint32_t>(kSeqC + cache::kTemporary + cache::kTempPool + pool::kCur), kTemp + 0xE00);
}

TEST_F(CacheTest, LargeSideOneItemEvictsSideZeroAndRewindsCur) {
    alloc(kBanks, 0x800, kTemporary, 1);
    bank_status(1, kLoaded);
    // The sounding note keeps bank 1 from being picked for replacement, which sends the new bank
    // to side 1.
    sound_note(0, 1);
    // The new bank starts at 0x700 in the pool, below the 0x800 where bank 1 ends. Because of this
    // overlap side 0 is evicted too, its bank is discarded despite the note, and the current
    // position goes back to the start.
    EXPECT_EQ(alloc(kBanks, 0x900, kTemporary, 2), 0x80500000 + kTempSize - 0x900);
    EXPECT_EQ(side_id(kBankC, 0), -1);
    EXPECT_EQ(bank_status(1), kNotLoaded);
    ASSERT_EQ(discard_bank().call_count(), 1u);
    EXPECT_EQ(discard_bank().last_call().arg(0), 1u);
    EXPECT_EQ(mem().read<uint32_t>(kBankC + cache::kTemporary + cache::kTempPool + pool::kCur), 0x80500000u);
}

TEST_F(CacheTest, SilentBankOfStatusFourIsEvictedLikeStatusThree) {
    alloc(kBanks, 0x100, kTemporary, 3);
    bank_status(3, kEvictableWhenSilent);
    alloc(kBanks, 0x100, kTemporary, 4);
    bank_status(4, kEvictableWhenSilent);
    // Both sides have the same status, so the note is what tells them apart: bank 3 is silent and
    // can go, while bank 4 must stay.
    sound_note(2, 4);  // bank 4 still sounds
    EXPECT_EQ(alloc(kBanks, 0x100, kTemporary, 8), 0x80500000u);
    EXPECT_EQ(bank_status(3), kNotLoaded);
    EXPECT_EQ(bank_status(4), kEvictableWhenSilent);
    ASSERT_EQ(discard_bank().call_count(), 1u);
    EXPECT_EQ(discard_bank().last_call().arg(0), 3u);
}

TEST_F(CacheTest, BothSidesLoadingRefusesWithoutChange) {
    alloc(kSampleBanks, 0x100, kTemporary, 1);
    mem().write<uint8_t>(kSampleBankStatus + 1, kLoading);
    alloc(kSampleBanks, 0x100, kTemporary, 2);
    mem().write<uint8_t>(kSampleBankStatus + 2, kLoading);
    // Overwriting an item while it is loading would mix two loads in one place, so the request
    // fails and ids, statuses and turn stay as they were.
    EXPECT_EQ(alloc(kSampleBanks, 0x100, kTemporary, 3), 0u);
    EXPECT_EQ(side_id(kSampleC, 0), 1);
    EXPECT_EQ(side_id(kSampleC, 1), 2);
    EXPECT_EQ(next_side(kSampleC), 0);

    // One side loading: the other side is taken.
    mem().write<uint8_t>(kSampleBankStatus + 2, kLoaded);
    // Side 0 is next but still loading, so side 1 is replaced, and the turn stays with side 0.
    EXPECT_EQ(alloc(kSampleBanks, 0x100, kTemporary, 3), 0x80601000u - 0x100);
    EXPECT_EQ(side_id(kSampleC, 1), 3);
    EXPECT_EQ(next_side(kSampleC), 0);
}

TEST_F(CacheTest, PersistentHalfGrowsThenEitherFallsBackToTemporary) {
    uint32_t a = alloc(kBanks, 0x400, kPersistent, 10);
    // Two items of 0x400 fill the 0x800 bytes exactly, the second directly after the first.
    uint32_t b = alloc(kBanks, 0x400, kEither, 11);
    EXPECT_EQ(b, a + 0x400);
    EXPECT_EQ(mem().read<int32_t>(kBankC + cache::kPersistentCount), 2);
    EXPECT_EQ(find(kBanks, kPersistent, 11), b);
    EXPECT_EQ(find(kBanks, kEither, 10), a);

    // With the half full, a persistent request fails, while one that accepts either half moves on
    // to the temporary side.
    EXPECT_EQ(alloc(kBanks, 0x10, kPersistent, 12), 0u);
    EXPECT_EQ(alloc(kBanks, 0x10, kEither, 12), 0x80500000u);
    EXPECT_EQ(side_id(kBankC, 0), 12);
    EXPECT_EQ(mem().read<int32_t>(kBankC + cache::kPersistentCount), 2);
    // Either searches the temporary half after the persistent one; persistent alone does not.
    EXPECT_EQ(find(kBanks, kEither, 12), 0x80500000u);
    EXPECT_EQ(find(kBanks, kPersistent, 12), 0u);
}

TEST_F(CacheTest, PersistentHalfRefusesASeventeenthEntry) {
    // Sixteen items of 0x10 use just 0x100 of the 0x800 bytes, so the next refusal comes from the
    // limit on entries and not from lack of space.
    for (int i = 0; i < 16; i++) ASSERT_NE(alloc(kSequences, 0x10, kPersistent, i), 0u) << i;
    // Nothing is allowed to change, which shows that the limit is checked before the pool or the
    // table is touched.
    zadove::test::MemoryWatch watch;
    EXPECT_EQ(alloc(kSequences, 0x10, kPersistent, 16), 0u);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(alloc(kSequences, 0x10, kEither, 16), kTemp);
}

TEST_F(CacheTest, ResidentItemsAreFoundFirstForEveryCacheKind) {
    make_pool(resident::kPool, 0x80700000, 0x1000);
    // The entry keeps the requested size of 0x208, without rounding.
    uint32_t r = static_cast<uint32_t>(caller.call(func_80005698, kBanks, 5, 0x208));
    EXPECT_EQ(r, 0x80700000u);
    EXPECT_EQ(mem().read<int16_t>(resident::kEntries + entry::kKind), kBanks);
    EXPECT_EQ(mem().read<int16_t>(resident::kEntries + entry::kId), 5);
    EXPECT_EQ(mem().read<uint32_t>(resident::kEntries + entry::kSize), 0x208u);
    // A second copy of bank 5 in the temporary half would answer the find if the resident list
    // were not searched first.
    alloc(kBanks, 0x100, kTemporary, 5);
    for (int k : {0, 1, 2, 3}) EXPECT_EQ(find(kBanks, k, 5), r) << k;
    // Another kind with the same id is not this entry; cache kind 3 looks nowhere else.
    EXPECT_EQ(caller.call(func_80005640, kSequences, 5), 0);
    alloc(kSequences, 0x100, kTemporary, 5);
    // The same sequence is in the temporary half, yet a resident search fails: it does not fall
    // back to the cache.
    EXPECT_EQ(find(kSequences, kResident, 5), 0u);
    EXPECT_EQ(find(kSequences, kTemporary, 5), kTemp);
}

TEST_F(CacheTest, ResidentListStopsAtPoolEndAndAtThirtyTwoEntries) {
    make_pool(resident::kPool, 0x80700000, 0x20);
    EXPECT_NE(caller.call(func_80005698, kSequences, 1, 0x20), 0);
    EXPECT_EQ(caller.call(func_80005698, kSequences, 2, 0x10), 0);
    // The refused item leaves the second entry blank and the pool's count at 1.
    EXPECT_EQ(mem().read<uint32_t>(resident::kEntries + entry::kStride), 0u);
    EXPECT_EQ(mem().read<int32_t>(resident::kPool + pool::kCount), 1);

    // Making the pool again also restarts the list, since 32 new entries fit although one was
    // added above. They use 0x200 of the 0x1000 bytes, so the 33rd is refused by the length of the
    // list.
    make_pool(resident::kPool, 0x80700000, 0x1000);
    for (int i = 0; i < 32; i++) ASSERT_NE(caller.call(func_80005698, kSampleBanks, i, 0x10), 0) << i;
    zadove::test::MemoryWatch watch;
    EXPECT_EQ(caller.call(func_80005698, kSampleBanks, 32, 0x10), 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_80005640, kSampleBanks, 31)), 0x80700000u + 31 * 0x10);
}

TEST_F(CacheTest, DiscardSequenceStopsOnlyEnabledPlayersOfIt) {
    play(0, 4);
    play(2, 4);
    // The id matches, but the player is not enabled, so disabling it would be wrong. The two calls
    // below are for players 0 and 2, in index order.
    mem().write<uint8_t>(player(1) + kPlayerSeqId, 4);  // not enabled
    caller.call(func_80003530, 4);
    ASSERT_EQ(disable_player().call_count(), 2u);
    EXPECT_EQ(disable_player().calls()[0].arg(0), player(0));
    EXPECT_EQ(disable_player().calls()[1].arg(0), player(2));
}

// A kind outside the three tables gives 0 from both routines, and no memory changes.
TEST_F(CacheTest, UnknownTableKindSelectsNoCache) {
    zadove::test::MemoryWatch watch;
    EXPECT_EQ(alloc(3, 0x100, kTemporary, 1), 0u);
    EXPECT_EQ(find(3, kEither, 1), 0u);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

class StatusTest : public A2Test {};

// The same rules are run on each of the three status tables, with id 7 as the sample entry.
TEST_F(StatusTest, IsLoadedAndSetStatusPerKind) {
    struct Kind {
        zadove_func_ptr is_loaded, set;
        uint32_t table;
    };
    for (Kind k : {Kind{func_800066E4, func_8000678C, kSequenceStatus}, Kind{func_800066A8, func_8000675C, kBankStatus},
                   Kind{func_80006720, func_800067BC, kSampleBankStatus}}) {
        for (uint8_t s : {0, 1, 2, 3, 4, 5}) {
            // The status is written straight to the table, because the setter would refuse to
            // replace a 5.
            mem().write<uint8_t>(k.table + 7, s);
            // Status 2 is the lowest that counts as loaded, so 0 and 1 give 0 and the values 2 to
            // 5 give 1.
            EXPECT_EQ(caller.call(k.is_loaded, 7), s >= 2 ? 1 : 0) << int(s);
        }
        // Id 0xFF counts as loaded whatever the table holds, and the setter ignores it, as the
        // memory watch below confirms.
        EXPECT_EQ(caller.call(k.is_loaded, 0xFF), 1);
        mem().write<uint8_t>(k.table + 7, 5);
        caller.call(k.set, 7, 0);
        // Status 5 is sticky: setting 0 has no effect, while a 2 is replaced by 3 as usual.
        EXPECT_EQ(mem().read<uint8_t>(k.table + 7), 5);
        mem().write<uint8_t>(k.table + 7, 2);
        caller.call(k.set, 7, 3);
        EXPECT_EQ(mem().read<uint8_t>(k.table + 7), 3);
        zadove::test::MemoryWatch watch;
        caller.call(k.set, 0xFF, 2);
        EXPECT_TRUE(watch.unchanged_outside_allowed());
    }
}

}  // namespace
}  // namespace a2_test

namespace a2_test {
namespace {

// Sets up a note array of four entries and the pointer to it, which is what the bank release
// routine walks. The test adds the layers and fakes itself.
class BankReleaseTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        mem().write<uint32_t>(kNotesPtr, kNotes);
        mem().write<int32_t>(kNoteCount, 4);
    }
    static constexpr uint32_t kNotes = 0x80300000;
    uint32_t note(int n) { return kNotes + kNoteSize * static_cast<uint32_t>(n); }
};

// Notes of the given bank are disabled, unlinked and appended to one free list. Whether the owning
// layer is also finished depends on the note's state and priority.
TEST_F(BankReleaseTest, NotesOfTheBankAreFreedAndOnlyIdleOwnersFinished) {
    FakeFunction disable(0x8000B2D4, "disable note"), unlink(0x8000C170, "unlink"), append(0x8000DB94, "append");
    struct N {
        uint8_t bank, state, priority;
        bool finished;
    };
    // Notes 0, 1 and 3 use bank 6 and are freed. Note 0 alone has state 0 with a non-zero
    // priority, so just its layer is finished: note 1 fails on state and note 3 on priority. Note
    // 2 uses bank 2 and is left alone.
    const N notes[4] = {{6, 0, 3, true}, {6, 1, 3, false}, {2, 0, 3, false}, {6, 0, 0, false}};
    for (int n = 0; n < 4; n++) {
        uint32_t layer = 0x80310000 + 0x100 * static_cast<uint32_t>(n);
        mem().write<uint8_t>(note(n) + 0x33, notes[n].bank);
        mem().write<uint8_t>(note(n) + 0x34, notes[n].state);
        mem().write<uint8_t>(note(n) + 0x30, notes[n].priority);
        mem().write<uint32_t>(note(n) + 0x44, layer);
        // The layer starts with its top bit set. Finishing clears that bit, sets the next one and
        // keeps the lowest, so 0x81 becomes 0x41.
        mem().write<uint8_t>(layer, 0x81);
    }
    caller.call(func_8000344C, 6);
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(mem().read<uint8_t>(0x80310000 + 0x100 * n), notes[n].finished ? 0x41 : 0x81) << n;
    }
    ASSERT_EQ(disable.call_count(), 3u);
    ASSERT_EQ(append.call_count(), 3u);
    const int freed[3] = {0, 1, 3};
    // The calls follow the order of the array, and each freed note goes through all three
    // routines.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(disable.calls()[i].arg(0), note(freed[i]));
        EXPECT_EQ(unlink.calls()[i].arg(0), note(freed[i]));
        EXPECT_EQ(append.calls()[i].arg(0), kState + 0x4F3Cu);
        EXPECT_EQ(append.calls()[i].arg(1), note(freed[i]));
    }
}

}  // namespace
}  // namespace a2_test
