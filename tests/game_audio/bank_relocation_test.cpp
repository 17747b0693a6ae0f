// Bank relocation: offsets become addresses once, shared samples relocate
// once, preload samples are copied now or queued for the background.
#include <gtest/gtest.h>

#include "game/records/audio_banks.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_loads.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::BankBlock;
using game::BankInfo;
using game::Drum;
using game::Instrument;
using game::RelocationRecord;
using game::SamplePreload;
using game::SampleRecord;
using game::Sound;
using Driver = game::AudioDriverState;

constexpr uint32_t kDriver = Driver::kAddress;
constexpr uint32_t kInfo = 0x80200000;
// The bank block under test. Offsets inside it count from here, so a relocated offset 0x300 reads
// as kB + 0x300.
constexpr uint32_t kB = 0x80210000;
constexpr uint32_t kRecord = 0x80220000;
constexpr uint32_t kBank1Data = 0x80300000;
constexpr uint32_t kMediumBits = SampleRecord::kMediumShift;

// Sets up what relocation reads: the bank info table, with bank 0's entry at kInfo, and a record
// of the two sample banks. The helpers then lay out a bank block by offsets, as it is before
// relocation.
class BankRelocationTest : public zadove::test::GameTest {
protected:
    BankRelocationTest() {
        put(kDriver, Driver::bank_info, kInfo);
        // Record: sample bank 5 in memory, sample bank 6 on medium 2.
        auto r = make<RelocationRecord>(kRecord);
        r.set(RelocationRecord::ids, 0, 5u).set(RelocationRecord::ids, 1, 6u);
        r.set(RelocationRecord::addrs, 0, kBank1Data).set(RelocationRecord::addrs, 1, 0x00100000u);
        r.set(RelocationRecord::media, 0, 0u).set(RelocationRecord::media, 1, 2u);
    }
    void bank(uint8_t instruments, uint8_t drums) {
        put(kInfo, BankInfo::instrument_count, instruments);
        put(kInfo, BankInfo::drum_count, drums);
    }
    // The loop and book offsets count from the bank block, but the data offset counts from the
    // start of the sample bank that the record names. The two kinds therefore get different bases
    // added.
    void sample_at(uint32_t off, uint32_t bits, uint32_t data) {
        put(kB + off, SampleRecord::bits, bits);
        put(kB + off, SampleRecord::data, data);
        put(kB + off, SampleRecord::loop, 0x40u);
        put(kB + off, SampleRecord::book, 0x50u);
    }
    // An instrument at kB + off with only its middle sound (an offset).
    void plain_instrument(uint32_t off, uint32_t sample_off) {
        put(kB + off, Instrument::high_key, Instrument::kNoHighKey);
        put(Instrument::sound.at(kB + off), Sound::sample, sample_off);
    }
    uint32_t w(uint32_t addr) { return mem().read<uint32_t>(addr); }
};

// Builds two instruments that share a sample and one drum with its own, so that a single call
// covers both sample banks, the preload list and the guard against adding a base twice.
TEST_F(BankRelocationTest, RelocatesInstrumentsDrumsAndSamplesOnce) {
    bank(2, 1);
    put(kB, BankBlock::drums, 0x100u);                   // drum list
    BankBlock::instruments.set(rdram(), kB, 0, 0x200u);  // instrument 0
    BankBlock::instruments.set(rdram(), kB, 1, 0x240u);  // instrument 1: shares instrument 0's sample
    mem().write<uint32_t>(kB + 0x100, 0x280);            // drum 0
    // Instrument 0: no low key, no high key.
    put(kB + 0x200, Instrument::low_key, 0);
    plain_instrument(0x200, 0x300);
    put(kB + 0x200, Instrument::envelope, 0x20u);
    put(Instrument::low_sound.at(kB + 0x200), Sound::sample, 0x999u);  // untouched low sound
    // Instrument 1: same middle sample.
    plain_instrument(0x240, 0x300);
    put(kB + 0x240, Instrument::envelope, 0x24u);
    // Drum: sample in the second sample bank, preload bit set.
    put(Drum::sound.at(kB + 0x280), Sound::sample, 0x320u);
    put(kB + 0x280, Drum::envelope, 0x28u);
    sample_at(0x300, 0x100, 0x10);
    // Before relocation the medium bits hold an index into the record, here 1 for its second
    // sample bank. Relocation replaces them with that bank's real medium, 2, so the index can't be
    // read again afterwards.
    sample_at(0x320, (1u << kMediumBits) | SampleRecord::kPreload | 0x80, 0x20);

    caller.call(bank_relocate, 3u - 3u, kB, kRecord);
    EXPECT_EQ(get(kB, BankBlock::drums), kB + 0x100);
    EXPECT_EQ(w(kB + 0x100), kB + 0x280);
    EXPECT_EQ(BankBlock::instruments.get(rdram(), kB, 0), kB + 0x200);
    EXPECT_EQ(get(Instrument::sound.at(kB + 0x200), Sound::sample), kB + 0x300);
    // Each sound has its own copy of the offset, so both must be turned into addresses, although
    // the sample record they lead to is changed once.
    EXPECT_EQ(get(Instrument::sound.at(kB + 0x240), Sound::sample), kB + 0x300);
    // A low key of 0 means that there is no low sound, so its field is not followed. Treating
    // 0x999 as an offset would change memory that is no sample record.
    EXPECT_EQ(get(Instrument::low_sound.at(kB + 0x200), Sound::sample), 0x999u);
    EXPECT_EQ(get(kB + 0x200, Instrument::envelope), kB + 0x20);
    EXPECT_EQ(get(kB + 0x280, Drum::envelope), kB + 0x28);
    EXPECT_EQ(get(kB + 0x200, Instrument::relocated), 1);
    EXPECT_EQ(get(kB + 0x280, Drum::relocated), 1);
    // First-bank sample: memory address, relocated once even though shared.
    EXPECT_EQ(get(kB + 0x300, SampleRecord::bits), 0x100u | SampleRecord::kRelocated);
    // Adding the base again for the second instrument would give a wrong address; the kRelocated
    // bit set above marks the record as finished.
    EXPECT_EQ(get(kB + 0x300, SampleRecord::data), kBank1Data + 0x10);
    EXPECT_EQ(get(kB + 0x300, SampleRecord::loop), kB + 0x40);
    // Second-bank sample takes that bank's address and medium, and is listed for preload.
    EXPECT_EQ(get(kB + 0x320, SampleRecord::bits),
              (2u << kMediumBits) | SampleRecord::kPreload | SampleRecord::kRelocated | 0x80);
    // The second bank's address on its medium plus the data offset: 0x00100000 + 0x20.
    EXPECT_EQ(get(kB + 0x320, SampleRecord::data), 0x00100020u);
    // The first-bank sample has no preload bit, so the drum's sample is the one entry in the list.
    EXPECT_EQ(get(kDriver, Driver::preload_sample_count), 1);
    EXPECT_EQ(Driver::preload_samples.get(rdram(), kDriver, 0), kB + 0x320);
    // The instrument list starts one word into the block, after the word that holds the drum
    // list's offset.
    EXPECT_EQ(get(kInfo, BankInfo::instruments), kB + 4);
    EXPECT_EQ(get(kInfo, BankInfo::drums), kB + 0x100);

    // A second pass changes nothing below the lists.
    caller.call(bank_sample_relocate, Instrument::sound.at(kB + 0x200), kB, kRecord);
    EXPECT_EQ(get(kB + 0x300, SampleRecord::data), kBank1Data + 0x10);
}

TEST_F(BankRelocationTest, EmptySampleKeepsOffsetsAndDrumListWithoutDrumsStaysOffset) {
    bank(1, 0);
    put(kB, BankBlock::drums, 0x100u);
    BankBlock::instruments.set(rdram(), kB, 0, 0x200u);
    plain_instrument(0x200, 0x300);
    // Bits of 0 give the sample a size of 0. The sound's pointer to the record is still relocated,
    // but the fields inside the record stay offsets.
    sample_at(0x300, 0, 0x10);
    caller.call(bank_relocate, 0u, kB, kRecord);
    EXPECT_EQ(get(kB, BankBlock::drums), 0x100u);
    // The bank info takes the drum word as it stands, so with no drums it holds the bare offset
    // 0x100 and not an address.
    EXPECT_EQ(get(kInfo, BankInfo::drums), 0x100u);
    EXPECT_EQ(get(Instrument::sound.at(kB + 0x200), Sound::sample), kB + 0x300);
    EXPECT_EQ(get(kB + 0x300, SampleRecord::data), 0x10u);
    EXPECT_EQ(get(kB + 0x300, SampleRecord::loop), 0x40u);
}

// The list has 768 slots; the word after them is its count.
TEST_F(BankRelocationTest, APreloadListThatIsFullTakesNoMore) {
    put(Instrument::sound.at(kB + 0x200), Sound::sample, kB + 0x300);
    sample_at(0x300, (1u << kMediumBits) | SampleRecord::kPreload | 0x80, 0x20);
    // One slot is left, index 767. The first call fills it and brings the count to 768; a second
    // store would land on the count itself, so that call must change nothing.
    put(kDriver, Driver::preload_sample_count, 767);
    caller.call(bank_sample_mark_preload, Instrument::sound.at(kB + 0x200));
    EXPECT_EQ(get(kDriver, Driver::preload_sample_count), 768);
    EXPECT_EQ(Driver::preload_samples.get(rdram(), kDriver, 767), kB + 0x300);
    caller.call(bank_sample_mark_preload, Instrument::sound.at(kB + 0x200));
    EXPECT_EQ(get(kDriver, Driver::preload_sample_count), 768);
    EXPECT_EQ(get(kDriver, Driver::preload_count), 0);
}

// A count of 200 is treated as 127, so index 126 is the last to be relocated and index 127 keeps
// its offset 0x900.
TEST_F(BankRelocationTest, InstrumentCountIsCutTo127) {
    bank(200, 0);
    BankBlock::instruments.set(rdram(), kB, 126, 0x800u);
    BankBlock::instruments.set(rdram(), kB, 127, 0x900u);
    put(kB + 0x800, Instrument::high_key, Instrument::kNoHighKey);
    put(Instrument::sound.at(kB + 0x800), Sound::sample, 0x80000001u);
    caller.call(bank_relocate, 0u, kB, kRecord);
    EXPECT_EQ(BankBlock::instruments.get(rdram(), kB, 126), kB + 0x800);
    EXPECT_EQ(BankBlock::instruments.get(rdram(), kB, 127), 0x900u);
}

TEST_F(BankRelocationTest, SynchronousPreloadWithoutRoomLeavesSampleOnItsMedium) {
    auto& alloc = replace<sample_cache_persistent>("sample cache");
    // No room in the cache: the sample stays on its medium.
    uint32_t s = kB + 0x320;
    bank(1, 0);
    put(kB, BankBlock::drums, 0u);
    BankBlock::instruments.set(rdram(), kB, 0, 0x200u);
    plain_instrument(0x200, 0x320);
    sample_at(0x320, (1u << kMediumBits) | SampleRecord::kPreload | 0x80, 0x20);
    // The last argument picks how samples are preloaded: 0 copies them during the call, 1 queues
    // them for the background.
    caller.call(bank_relocate_and_preload, 0u, kB, kRecord, 0u);
    ASSERT_EQ(alloc.call_count(), 1u);
    // The cache is asked with the sample's size, its sample bank's id from the record, its device
    // address and its medium. The last three are known only after relocation, which therefore has
    // to come first.
    EXPECT_EQ(alloc.last_call().arg(0), 0x80u);
    EXPECT_EQ(alloc.last_call().arg(1), 6u);
    EXPECT_EQ(alloc.last_call().arg(2), 0x00100020u);
    EXPECT_EQ(alloc.last_call().arg(3), 2u);
    // With no memory to copy into, address and medium must stay as they were together: changing
    // one alone would make the sample unreadable.
    EXPECT_EQ(get(s, SampleRecord::data), 0x00100020u);
    EXPECT_EQ((get(s, SampleRecord::bits) & SampleRecord::kMediumMask) >> kMediumBits, 2u);
    // The list is used up by the call even when a sample could not be placed, so the next bank
    // starts with an empty one.
    EXPECT_EQ(get(kDriver, Driver::preload_sample_count), 0);
}

TEST_F(BankRelocationTest, BackgroundPreloadQueuesAndStartsTheLastOne) {
    auto& entry = replace<sample_cache_temporary>("temporary sample cache");
    // The cast through int32_t sign-extends the address, the form in which a MIPS register holds a
    // 32-bit value.
    entry.returns(static_cast<gpr>(static_cast<int32_t>(0x80400000)));
    bank(1, 0);
    put(kB, BankBlock::drums, 0u);
    BankBlock::instruments.set(rdram(), kB, 0, 0x200u);
    plain_instrument(0x200, 0x320);
    sample_at(0x320, (1u << kMediumBits) | SampleRecord::kPreload | 0x2000, 0x20);
    caller.call(bank_relocate_and_preload, 0u, kB, kRecord, 1u);
    ASSERT_EQ(get(kDriver, Driver::preload_count), 1);
    const uint32_t p = Driver::preloads.at(kDriver, 0);
    // Size, device address and medium added up, 0x00102022 here. The background step compares this
    // sum with the sample again before loading, and drops the preload when they differ.
    EXPECT_EQ(get(p, SamplePreload::check), 0x2000u + 0x00100020u + 2u);
    EXPECT_EQ(get(p, SamplePreload::sample), kB + 0x320);
    EXPECT_EQ(get(p, SamplePreload::dest), 0x80400000u);
    EXPECT_EQ(get(p, SamplePreload::message), 0x00FFFFFFu);
}

// Samples count as the same when their data addresses match, even if their records differ. The
// count goes in and comes back with each call: 1 after a, still 1 after b, which shares a's data,
// and 2 after c.
TEST_F(BankRelocationTest, DistinctSamplesByDataAddress) {
    constexpr uint32_t kList = 0x80230000;
    uint32_t a = kB + 0x300, b = kB + 0x320, c = kB + 0x340;
    sample_at(0x300, 1, 0x10);
    sample_at(0x320, 1, 0x10);
    sample_at(0x340, 1, 0x30);
    uint32_t n = 0;
    for (uint32_t s : {a, b, c}) n = call_u32(bank_sample_list_add, s, n, kList);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(w(kList), a);
    EXPECT_EQ(w(kList + 4), c);
}

}  // namespace
