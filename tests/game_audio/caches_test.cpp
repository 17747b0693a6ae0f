/*
 * Checks how the audio caches place, find and evict sequences, banks and sample banks, and what
 * happens to players and notes when an item goes. An item goes to the persistent half or to one of
 * two temporary sides, and the status tables, players and notes decide which side can be given up.
 * The tests write an item's status by hand after allocating it, because the next allocation reads
 * it to choose a side. Resident items are kept in a list of their own and found first. The last
 * tests cover the status functions and the release of a bank's notes.
 */
#include "cache_fixture.h"

namespace audio_caches {
namespace {

constexpr uint32_t kSeqC = Driver::caches.at(kDriver, AssetTable::kSequences);
constexpr uint32_t kBankC = Driver::caches.at(kDriver, AssetTable::kBanks);
constexpr uint32_t kSampleC = Driver::caches.at(kDriver, AssetTable::kSampleBanks);
constexpr uint32_t kTemp = 0x80400000;
constexpr uint32_t kTempSize = 0x1000;
constexpr uint32_t kTempEnd = kTemp + kTempSize;

class CacheTest : public CacheFixture {
protected:
    // With its persistent half a cache spans 0x1800 bytes and the three start 0x100000 apart, so
    // their items cannot overlap and an address tells which cache it came from.
    void SetUp() override {
        make_cache(kSeqC, 0x800, kTemp, kTempSize);
        make_cache(kBankC, 0x800, 0x80500000, kTempSize);
        make_cache(kSampleC, 0x800, 0x80600000, kTempSize);
        // These counts bound the records that are in use: players 0 to 2 and notes 0 to 3. A
        // player or note set up beyond them would not belong to the driver's state.
        mem().write<int16_t>(Driver::player_count.at(kDriver), 3);
        mem().write<int32_t>(Driver::note_count.at(kDriver), 4);
    }
    void seq_status(int id, uint8_t s) { mem().write<uint8_t>(Driver::sequence_status.at(kDriver) + id, s); }
    uint8_t seq_status(int id) { return mem().read<uint8_t>(Driver::sequence_status.at(kDriver) + id); }
    void bank_status(int id, uint8_t s) { mem().write<uint8_t>(Driver::bank_status.at(kDriver) + id, s); }
    uint8_t bank_status(int id) { return mem().read<uint8_t>(Driver::bank_status.at(kDriver) + id); }
};

// Side 0 is filled from the pool's start and side 1 back from its end. An empty side 1 therefore
// has the end address 0x80401000 and takes up no room, and id -1 marks a side as free.
TEST_F(CacheTest, EmptyingLeavesBothSidesFreeAtTheEnds) {
    EXPECT_EQ(next_side(kSeqC), 0);
    EXPECT_EQ(side_id(kSeqC, 0), -1);
    EXPECT_EQ(side_id(kSeqC, 1), -1);
    EXPECT_EQ(side_addr(kSeqC, 0), kTemp);
    EXPECT_EQ(side_addr(kSeqC, 1), kTempEnd);
}

// The item of 0x308 bytes would start at 0x80400CF8 and is moved down to 0x80400CF0. It leaves
// next_side at 0, but sequence 1 on that side is then played, so the third item has to go to side
// 1: use outweighs the turn.
TEST_F(CacheTest, SequencesAlternateAndThePlayedOneIsSpared) {
    EXPECT_EQ(alloc(AssetTable::kSequences, 0x400, AudioCache::kTemporary, 1), kTemp);
    seq_status(1, LoadStatus::kLoaded);
    // Side 1 sits at the pool's end, its low 4 bits cleared.
    EXPECT_EQ(alloc(AssetTable::kSequences, 0x308, AudioCache::kTemporary, 2), (kTempEnd - 0x308) & ~15u);
    seq_status(2, LoadStatus::kLoaded);
    EXPECT_EQ(next_side(kSeqC), 0);

    // Sequence 1 plays: the third item takes side 1 and forgets sequence 2.
    play(1, 1);
    EXPECT_EQ(alloc(AssetTable::kSequences, 0x200, AudioCache::kTemporary, 3), kTempEnd - 0x200);
    EXPECT_EQ(seq_status(2), LoadStatus::kNotLoaded);
    EXPECT_EQ(seq_status(1), LoadStatus::kLoaded);
    EXPECT_EQ(side_id(kSeqC, 1), 3);
    EXPECT_EQ(mem().read<uint32_t>(CacheEntry::size.at(side(kSeqC, 1))), 0x200u);
    EXPECT_EQ(next_side(kSeqC), 0);
    EXPECT_EQ(disable_player().call_count(), 0u);

    // Nobody plays anything: side 0 is taken first.
    seq_status(3, LoadStatus::kLoaded);
    // Zeroing the first word of the record takes the enabled flag away. Sequences 1 and 3 are now
    // both loaded and unplayed, so next_side, still 0, settles the choice.
    mem().write<uint32_t>(player(1), 0);
    EXPECT_EQ(alloc(AssetTable::kSequences, 0x100, AudioCache::kTemporary, 4), kTemp);
    EXPECT_EQ(seq_status(1), LoadStatus::kNotLoaded);
    EXPECT_EQ(next_side(kSeqC), 1);
}

TEST_F(CacheTest, FindingSideZeroProtectsItFromTheNextAllocation) {
    alloc(AssetTable::kSequences, 0x100, AudioCache::kTemporary, 5);
    seq_status(5, LoadStatus::kEvictable);
    alloc(AssetTable::kSequences, 0x100, AudioCache::kTemporary, 6);
    seq_status(6, LoadStatus::kEvictable);
    // A find counts as a use. The second allocation left next_side at 0; finding sequence 5 there
    // moves it to 1. Without that, the next allocation would drop the sequence just found, since
    // both items are evictable.
    EXPECT_EQ(find(AssetTable::kSequences, AudioCache::kTemporary, 5), kTemp);
    EXPECT_EQ(next_side(kSeqC), 1);
    alloc(AssetTable::kSequences, 0x100, AudioCache::kTemporary, 7);
    seq_status(7, LoadStatus::kLoaded);
    EXPECT_EQ(side_id(kSeqC, 0), 5);
    EXPECT_EQ(side_id(kSeqC, 1), 7);
    EXPECT_EQ(seq_status(6), LoadStatus::kNotLoaded);
    // Finding side 1 makes side 0 next.
    EXPECT_EQ(find(AssetTable::kSequences, AudioCache::kEither, 7), kTempEnd - 0x100);
    EXPECT_EQ(next_side(kSeqC), 0);
    EXPECT_EQ(find(AssetTable::kSequences, AudioCache::kTemporary, 9), 0u);
}

TEST_F(CacheTest, LargeSideZeroItemEvictsSideOneAndStopsItsPlayer) {
    alloc(AssetTable::kSequences, 0x100, AudioCache::kTemporary, 1);
    seq_status(1, LoadStatus::kEvictable);
    alloc(AssetTable::kSequences, 0x300, AudioCache::kTemporary, 2);
    seq_status(2, LoadStatus::kLoaded);
    play(0, 2);
    // Sequence 2 lies in the top 0x300 bytes, from 0x80400D00. The new item on side 0 reaches up
    // to 0x80400E00 and would run 0x100 bytes into it, so sequence 2 goes although player 0 plays
    // it, and that player has to be stopped.
    EXPECT_EQ(alloc(AssetTable::kSequences, 0xE00, AudioCache::kTemporary, 3), kTemp);
    EXPECT_EQ(side_id(kSeqC, 1), -1);
    EXPECT_EQ(side_addr(kSeqC, 1), kTempEnd);
    EXPECT_EQ(seq_status(2), LoadStatus::kNotLoaded);
    EXPECT_EQ(seq_status(1), LoadStatus::kNotLoaded);
    ASSERT_EQ(disable_player().call_count(), 1u);
    EXPECT_EQ(disable_player().last_call().arg(0), player(0));
    // The pool's cur marks the end of side 0's item, not the total in use by both sides.
    EXPECT_EQ(mem().read<uint32_t>(AudioPool::cur.at(TemporaryCache::pool.at(AudioCache::temporary.at(kSeqC)))),
              kTemp + 0xE00);
}

TEST_F(CacheTest, LargeSideOneItemEvictsSideZeroAndRewindsCur) {
    alloc(AssetTable::kBanks, 0x800, AudioCache::kTemporary, 1);
    bank_status(1, LoadStatus::kLoaded);
    sound_note(0, 1);
    // Side 1 would begin at 0x80501000 - 0x900 = 0x80500700, below the end of bank 1 at
    // 0x80500800. Bank 1 is therefore dropped even though note 0 sounds it, its notes are
    // discarded, and cur goes back to the pool's start because side 0 is empty again.
    EXPECT_EQ(alloc(AssetTable::kBanks, 0x900, AudioCache::kTemporary, 2), 0x80500000 + kTempSize - 0x900);
    EXPECT_EQ(side_id(kBankC, 0), -1);
    EXPECT_EQ(bank_status(1), LoadStatus::kNotLoaded);
    ASSERT_EQ(discard_bank().call_count(), 1u);
    EXPECT_EQ(discard_bank().last_call().arg(0), 1u);
    EXPECT_EQ(mem().read<uint32_t>(AudioPool::cur.at(TemporaryCache::pool.at(AudioCache::temporary.at(kBankC)))),
              0x80500000u);
}

TEST_F(CacheTest, SilentBankOfStatusFourIsEvictedLikeStatusThree) {
    alloc(AssetTable::kBanks, 0x100, AudioCache::kTemporary, 3);
    bank_status(3, LoadStatus::kEvictableWhenSilent);
    alloc(AssetTable::kBanks, 0x100, AudioCache::kTemporary, 4);
    bank_status(4, LoadStatus::kEvictableWhenSilent);
    sound_note(2, 4);  // bank 4 still sounds
    // Both banks have the same status, so the note is what tells them apart: bank 3 is silent and
    // can go, while bank 4 keeps its side and its status.
    EXPECT_EQ(alloc(AssetTable::kBanks, 0x100, AudioCache::kTemporary, 8), 0x80500000u);
    EXPECT_EQ(bank_status(3), LoadStatus::kNotLoaded);
    EXPECT_EQ(bank_status(4), LoadStatus::kEvictableWhenSilent);
    ASSERT_EQ(discard_bank().call_count(), 1u);
    EXPECT_EQ(discard_bank().last_call().arg(0), 3u);
}

TEST_F(CacheTest, BothSidesLoadingRefusesWithoutChange) {
    alloc(AssetTable::kSampleBanks, 0x100, AudioCache::kTemporary, 1);
    mem().write<uint8_t>(Driver::sample_bank_status.at(kDriver) + 1, LoadStatus::kLoading);
    alloc(AssetTable::kSampleBanks, 0x100, AudioCache::kTemporary, 2);
    mem().write<uint8_t>(Driver::sample_bank_status.at(kDriver) + 2, LoadStatus::kLoading);
    // With both sides loading there is none to give up, so the call returns 0 and leaves the ids
    // and next_side as they were. A caller has to be ready for that 0.
    EXPECT_EQ(alloc(AssetTable::kSampleBanks, 0x100, AudioCache::kTemporary, 3), 0u);
    EXPECT_EQ(side_id(kSampleC, 0), 1);
    EXPECT_EQ(side_id(kSampleC, 1), 2);
    EXPECT_EQ(next_side(kSampleC), 0);

    // One side loading: the other side is taken.
    mem().write<uint8_t>(Driver::sample_bank_status.at(kDriver) + 2, LoadStatus::kLoaded);
    // Side 1 is taken although next_side is 0, because the item on side 0 is still loading. The
    // address is 0x80600F00.
    EXPECT_EQ(alloc(AssetTable::kSampleBanks, 0x100, AudioCache::kTemporary, 3), 0x80601000u - 0x100);
    EXPECT_EQ(side_id(kSampleC, 1), 3);
    EXPECT_EQ(next_side(kSampleC), 0);
}

// Two items of 0x400 bytes use up the persistent pool's 0x800 bytes, so even 0x10 more is refused
// there. kPersistent then returns 0, while kEither goes on to the temporary half and leaves the
// persistent count at 2.
TEST_F(CacheTest, PersistentHalfGrowsThenEitherFallsBackToTemporary) {
    uint32_t a = alloc(AssetTable::kBanks, 0x400, AudioCache::kPersistent, 10);
    uint32_t b = alloc(AssetTable::kBanks, 0x400, AudioCache::kEither, 11);
    EXPECT_EQ(b, a + 0x400);
    EXPECT_EQ(mem().read<int32_t>(AudioCache::persistent_count.at(kBankC)), 2);
    EXPECT_EQ(find(AssetTable::kBanks, AudioCache::kPersistent, 11), b);
    EXPECT_EQ(find(AssetTable::kBanks, AudioCache::kEither, 10), a);

    EXPECT_EQ(alloc(AssetTable::kBanks, 0x10, AudioCache::kPersistent, 12), 0u);
    EXPECT_EQ(alloc(AssetTable::kBanks, 0x10, AudioCache::kEither, 12), 0x80500000u);
    EXPECT_EQ(side_id(kBankC, 0), 12);
    EXPECT_EQ(mem().read<int32_t>(AudioCache::persistent_count.at(kBankC)), 2);
    // Either searches the temporary half after the persistent one; persistent alone does not.
    EXPECT_EQ(find(AssetTable::kBanks, AudioCache::kEither, 12), 0x80500000u);
    EXPECT_EQ(find(AssetTable::kBanks, AudioCache::kPersistent, 12), 0u);
}

TEST_F(CacheTest, PersistentHalfRefusesASeventeenthEntry) {
    for (int i = 0; i < 16; i++) ASSERT_NE(alloc(AssetTable::kSequences, 0x10, AudioCache::kPersistent, i), 0u) << i;
    // The sixteen items took 0x100 of 0x800 bytes, so the refusal comes from the number of entries
    // and not from lack of room. The watch starts after they are stored and so covers the refused
    // call alone.
    zadove::test::MemoryWatch watch;
    EXPECT_EQ(alloc(AssetTable::kSequences, 0x10, AudioCache::kPersistent, 16), 0u);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(alloc(AssetTable::kSequences, 0x10, AudioCache::kEither, 16), kTemp);
}

TEST_F(CacheTest, ResidentItemsAreFoundFirstForEveryCacheKind) {
    make_pool(Driver::resident_pool.at(kDriver), 0x80700000, 0x1000);
    uint32_t r = static_cast<uint32_t>(caller.call(audio_resident_alloc, AssetTable::kBanks, 5, 0x208));
    EXPECT_EQ(r, 0x80700000u);
    EXPECT_EQ(mem().read<int16_t>(CacheEntry::kind.at(Driver::resident_entries.at(kDriver))), AssetTable::kBanks);
    EXPECT_EQ(mem().read<int16_t>(CacheEntry::id.at(Driver::resident_entries.at(kDriver))), 5);
    EXPECT_EQ(mem().read<uint32_t>(CacheEntry::size.at(Driver::resident_entries.at(kDriver))), 0x208u);
    alloc(AssetTable::kBanks, 0x100, AudioCache::kTemporary, 5);
    // Bank 5 now has a copy on a temporary side too. Getting r for all four cache kinds shows that
    // the resident list is searched before the half the caller names.
    for (int k : {0, 1, 2, 3}) EXPECT_EQ(find(AssetTable::kBanks, k, 5), r) << k;
    // Another kind with the same id is not this entry; cache kind 3 looks nowhere else.
    EXPECT_EQ(caller.call(audio_resident_find, AssetTable::kSequences, 5), 0);
    alloc(AssetTable::kSequences, 0x100, AudioCache::kTemporary, 5);
    EXPECT_EQ(find(AssetTable::kSequences, AudioCache::kResident, 5), 0u);
    EXPECT_EQ(find(AssetTable::kSequences, AudioCache::kTemporary, 5), kTemp);
}

TEST_F(CacheTest, ResidentListStopsAtPoolEndAndAtThirtyTwoEntries) {
    make_pool(Driver::resident_pool.at(kDriver), 0x80700000, 0x20);
    EXPECT_NE(caller.call(audio_resident_alloc, AssetTable::kSequences, 1, 0x20), 0);
    EXPECT_EQ(caller.call(audio_resident_alloc, AssetTable::kSequences, 2, 0x10), 0);
    // The first word of the second entry is still zero: the refused item left no partly filled
    // entry behind.
    EXPECT_EQ(mem().read<uint32_t>(Driver::resident_entries.at(kDriver) + CacheEntry::kSize), 0u);
    EXPECT_EQ(mem().read<int32_t>(AudioPool::count.at(Driver::resident_pool.at(kDriver))), 1);

    // A pool made anew starts the list over, so the item stored above does not count. The 32 items
    // take 0x200 of 0x1000 bytes, which makes the entry limit the one that refuses the next; item
    // 31 lies at 0x807001F0.
    make_pool(Driver::resident_pool.at(kDriver), 0x80700000, 0x1000);
    for (int i = 0; i < 32; i++)
        ASSERT_NE(caller.call(audio_resident_alloc, AssetTable::kSampleBanks, i, 0x10), 0) << i;
    zadove::test::MemoryWatch watch;
    EXPECT_EQ(caller.call(audio_resident_alloc, AssetTable::kSampleBanks, 32, 0x10), 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(static_cast<uint32_t>(caller.call(audio_resident_find, AssetTable::kSampleBanks, 31)),
              0x80700000u + 31 * 0x10);
}

TEST_F(CacheTest, DiscardSequenceStopsOnlyEnabledPlayersOfIt) {
    play(0, 4);
    play(2, 4);
    // The id alone must not stop a player. Player 1 holds the same id without the enabled flag and
    // has to be passed over between players 0 and 2.
    mem().write<uint8_t>(MusicPlayer::seq_id.at(player(1)), 4);  // not enabled
    caller.call(sequence_discard, 4);
    ASSERT_EQ(disable_player().call_count(), 2u);
    EXPECT_EQ(disable_player().calls()[0].arg(0), player(0));
    EXPECT_EQ(disable_player().calls()[1].arg(0), player(2));
}

TEST_F(CacheTest, UnknownTableKindSelectsNoCache) {
    zadove::test::MemoryWatch watch;
    EXPECT_EQ(alloc(3, 0x100, AudioCache::kTemporary, 1), 0u);
    EXPECT_EQ(find(3, AudioCache::kEither, 1), 0u);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

class StatusTest : public CacheFixture {};

TEST_F(StatusTest, IsLoadedAndSetStatusPerKind) {
    struct Kind {
        zadove_func_ptr is_loaded, set;
        uint32_t table;
    };
    for (Kind k : {Kind{sequence_is_loaded, sequence_set_status, Driver::sequence_status.at(kDriver)},
                   Kind{bank_is_loaded, bank_set_status, Driver::bank_status.at(kDriver)},
                   Kind{sample_bank_is_loaded, sample_bank_set_status, Driver::sample_bank_status.at(kDriver)}}) {
        // The border lies between 1 and 2: statuses 0 and 1 read as not loaded, 2 to 5 as loaded.
        for (uint8_t s : {0, 1, 2, 3, 4, 5}) {
            mem().write<uint8_t>(k.table + 7, s);
            EXPECT_EQ(caller.call(k.is_loaded, 7), s >= 2 ? 1 : 0) << int(s);
        }
        // Id 0xFF reads as loaded without a status having been written for it, and setting its
        // status below must change no memory.
        EXPECT_EQ(caller.call(k.is_loaded, 0xFF), 1);
        // Status 5 is sticky: setting 0 over it changes nothing. An item at 2 does accept the new
        // status 3, so it is the old value that blocks the write.
        mem().write<uint8_t>(k.table + 7, 5);
        caller.call(k.set, 7, 0);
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
}  // namespace audio_caches

namespace audio_caches {
namespace {

// Builds on GameTest and not on CacheFixture, because that fixture replaces bank_discard_notes,
// the very function run here. The notes pointer and count therefore have to be set again.
class BankReleaseTest : public zadove::test::GameTest {
protected:
    BankReleaseTest() {
        mem().write<uint32_t>(Driver::notes.at(kDriver), kNotes);
        mem().write<int32_t>(Driver::note_count.at(kDriver), 4);
    }
    static constexpr uint32_t kNotes = 0x80300000;
    uint32_t note(int n) { return kNotes + Note::kSize * static_cast<uint32_t>(n); }
};

TEST_F(BankReleaseTest, NotesOfTheBankAreFreedAndOnlyIdleOwnersFinished) {
    FakeFunction& disable = replace<note_disable>("disable note");
    FakeFunction& unlink = replace<note_list_remove>("unlink");
    FakeFunction& append = replace<audio_list_append>("append");
    struct N {
        uint8_t bank, state, priority;
        bool finished;
    };
    // Note 0 is the one case that finishes its layer. Note 1 differs by a nonzero release state,
    // note 2 by its bank and note 3 by priority 0; notes 1 and 3 are still freed, since freeing
    // depends on the bank alone.
    const N notes[4] = {{6, 0, 3, true}, {6, 1, 3, false}, {2, 0, 3, false}, {6, 0, 0, false}};
    for (int n = 0; n < 4; n++) {
        uint32_t layer = 0x80310000 + 0x100 * static_cast<uint32_t>(n);
        put(note(n), Note::bank, notes[n].bank);
        put(note(n), Note::release_state, notes[n].state);
        put(note(n), Note::priority, notes[n].priority);
        put(note(n), Note::layer, layer);
        mem().write<uint8_t>(layer, 0x81);
    }
    caller.call(bank_discard_notes, 6);
    for (int n = 0; n < 4; n++) {
        // From 0x81 to 0x41 the top bit is cleared and the next one set, while bit 0 stays, so the
        // layer's other flags must survive.
        EXPECT_EQ(mem().read<uint8_t>(0x80310000 + 0x100 * n), notes[n].finished ? 0x41 : 0x81) << n;
    }
    ASSERT_EQ(disable.call_count(), 3u);
    ASSERT_EQ(append.call_count(), 3u);
    const int freed[3] = {0, 1, 3};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(disable.calls()[i].arg(0), note(freed[i]));
        EXPECT_EQ(unlink.calls()[i].arg(0), note(freed[i]));
        EXPECT_EQ(append.calls()[i].arg(0), game::NotePool::free.at(Driver::global_note_pool.at(kDriver)));
        EXPECT_EQ(append.calls()[i].arg(1), note(freed[i]));
    }
}

}  // namespace
}  // namespace audio_caches
