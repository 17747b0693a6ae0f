// Bank relocation: offsets become addresses once, shared samples relocate
// once, preload samples are copied now or queued for the background.
#include <gtest/gtest.h>

#include "audio/bank_relocation.h"
#include "game/sections.h"
#include "zadove_test/harness.h"

namespace {

using namespace game::audio::reloc;
using zadove::test::FakeFunction;

constexpr uint32_t kInfo = 0x80200000;
constexpr uint32_t kB = 0x80210000;
constexpr uint32_t kRecord = 0x80220000;
constexpr uint32_t kBank1Data = 0x80300000;

class BankRelocationTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        mem().write<uint32_t>(kBankInfoPtr, kInfo);
        // Record: sample bank 5 in memory, sample bank 6 on medium 2.
        const uint32_t rec[6] = {5, 6, kBank1Data, 0x00100000, 0, 2};
        // The six words are three pairs: bank numbers, base addresses and media. A sample's own
        // medium bits, 0 or 1 before relocation, choose which of the two banks it takes them from.
        for (int i = 0; i < 6; i++) mem().write<uint32_t>(kRecord + 4 * i, rec[i]);
    }
    void bank(uint8_t instruments, uint8_t drums) {
        mem().write<uint8_t>(kInfo + bank_info::kInstrumentCount, instruments);
        mem().write<uint8_t>(kInfo + bank_info::kDrumCount, drums);
    }
    // Loop and codebook get fixed nonzero offsets, so a test can tell a relocated sample (kB +
    // 0x40) from an untouched one (0x40).
    void sample_at(uint32_t off, uint32_t word, uint32_t data) {
        mem().write<uint32_t>(kB + off, word);
        mem().write<uint32_t>(kB + off + sample::kData, data);
        mem().write<uint32_t>(kB + off + sample::kLoop, 0x40);
        mem().write<uint32_t>(kB + off + sample::kCodebook, 0x50);
    }
    uint32_t w(uint32_t addr) { return mem().read<uint32_t>(addr); }
};

TEST_F(BankRelocationTest, RelocatesInstrumentsDrumsAndSamplesOnce) {
    bank(2, 1);
    // The bank starts with the offset of the drum list, and the instrument offsets follow from
    // byte 4. These words are relative to kB until the call turns them into addresses.
    mem().write<uint32_t>(kB + 0x0, 0x100);   // drum list
    mem().write<uint32_t>(kB + 0x4, 0x200);   // instrument 0
    mem().write<uint32_t>(kB + 0x8, 0x240);   // instrument 1: shares instrument 0's sample
    mem().write<uint32_t>(kB + 0x100, 0x280); // drum 0
    // Instrument 0: no low key, no high key.
    mem().write<uint8_t>(kB + 0x201, 0);
    // A high key of 0x7F together with a low key of 0 means that just the middle sound at 0x210 is
    // in use, so the low sound's 0x999 must survive as it is.
    mem().write<uint8_t>(kB + 0x202, 0x7F);
    mem().write<uint32_t>(kB + 0x204, 0x20);
    mem().write<uint32_t>(kB + 0x210, 0x300);
    mem().write<uint32_t>(kB + 0x208, 0x999);  // untouched low sound
    // Instrument 1: same middle sample.
    mem().write<uint8_t>(kB + 0x242, 0x7F);
    mem().write<uint32_t>(kB + 0x244, 0x24);
    mem().write<uint32_t>(kB + 0x250, 0x300);
    // Drum: sample in the second sample bank, preload bit set.
    mem().write<uint32_t>(kB + 0x284, 0x320);
    mem().write<uint32_t>(kB + 0x28C, 0x28);
    sample_at(0x300, 0x100, 0x10);
    // Medium bits of 1 choose the second bank here; they are not yet the real medium.
    sample_at(0x320, (1u << 26) | sample::kPreload | 0x80, 0x20);

    caller.call(func_80007490, 3u - 3u, kB, kRecord);
    EXPECT_EQ(w(kB), kB + 0x100);
    EXPECT_EQ(w(kB + 0x100), kB + 0x280);
    EXPECT_EQ(w(kB + 0x4), kB + 0x200);
    EXPECT_EQ(w(kB + 0x210), kB + 0x300);
    EXPECT_EQ(w(kB + 0x250), kB + 0x300);
    EXPECT_EQ(w(kB + 0x208), 0x999u);
    EXPECT_EQ(w(kB + 0x204), kB + 0x20);
    EXPECT_EQ(w(kB + 0x28C), kB + 0x28);
    // Instruments keep their relocated mark in byte 0 and drums in byte 2. The mark keeps a shared
    // record from having kB added twice.
    EXPECT_EQ(mem().read<uint8_t>(kB + 0x200), 1);
    EXPECT_EQ(mem().read<uint8_t>(kB + 0x282), 1);
    // First-bank sample: memory address, relocated once even though shared.
    EXPECT_EQ(w(kB + 0x300), 0x100u | sample::kRelocated);
    // Both instruments lead to this sample. The kRelocated bit set on the first visit stops the
    // second from adding the bank address again.
    EXPECT_EQ(w(kB + 0x304), kBank1Data + 0x10);
    EXPECT_EQ(w(kB + 0x308), kB + 0x40);
    // Second-bank sample takes that bank's address and medium, and is listed for preload.
    EXPECT_EQ(w(kB + 0x320), (2u << 26) | sample::kPreload | sample::kRelocated | 0x80);
    // Base 0x00100000 plus offset 0x20. The medium bits changed from 1, the choice of bank, to 2,
    // that bank's medium.
    EXPECT_EQ(w(kB + 0x324), 0x00100020u);
    EXPECT_EQ(mem().read<int32_t>(kPreloadListCount), 1);
    EXPECT_EQ(w(kPreloadList), kB + 0x320);
    EXPECT_EQ(w(kInfo + bank_info::kInstruments), kB + 4);
    EXPECT_EQ(w(kInfo + bank_info::kDrums), kB + 0x100);

    // A second pass changes nothing below the lists.
    caller.call(func_80008AFC, kB + 0x210, kB, kRecord);
    // The pointer passed in is an address by now and the sample is marked, so the data address
    // keeps one bank base, not two.
    EXPECT_EQ(w(kB + 0x304), kBank1Data + 0x10);
}

TEST_F(BankRelocationTest, EmptySampleKeepsOffsetsAndDrumListWithoutDrumsStaysOffset) {
    bank(1, 0);
    mem().write<uint32_t>(kB + 0x0, 0x100);
    mem().write<uint32_t>(kB + 0x4, 0x200);
    mem().write<uint8_t>(kB + 0x202, 0x7F);
    mem().write<uint32_t>(kB + 0x210, 0x300);
    // A word of 0 means size 0. The pointer to such a sample is still relocated, but its own data,
    // loop and codebook offsets are left alone.
    sample_at(0x300, 0, 0x10);
    caller.call(func_80007490, 0u, kB, kRecord);
    EXPECT_EQ(w(kB), 0x100u);
    EXPECT_EQ(w(kInfo + bank_info::kDrums), 0x100u);
    EXPECT_EQ(w(kB + 0x210), kB + 0x300);
    EXPECT_EQ(w(kB + 0x304), 0x10u);
    EXPECT_EQ(w(kB + 0x308), 0x40u);
}

TEST_F(BankRelocationTest, InstrumentCountIsCutTo127) {
    bank(200, 0);
    // With the count cut to 127, slot 126 is the last one relocated. Slot 127 still holds its
    // plain offset 0x900 afterwards.
    mem().write<uint32_t>(kB + 4 + 4 * 126, 0x800);
    mem().write<uint32_t>(kB + 4 + 4 * 127, 0x900);
    mem().write<uint8_t>(kB + 0x802, 0x7F);
    mem().write<uint32_t>(kB + 0x810, 0x80000001);
    caller.call(func_80007490, 0u, kB, kRecord);
    EXPECT_EQ(w(kB + 4 + 4 * 126), kB + 0x800);
    EXPECT_EQ(w(kB + 4 + 4 * 127), 0x900u);
}

TEST_F(BankRelocationTest, SynchronousPreloadWithoutRoomLeavesSampleOnItsMedium) {
    FakeFunction alloc(neighbour::kSampleCacheAlloc);
    // No room in the cache: the sample stays on its medium.
    uint32_t s = kB + 0x320;
    bank(1, 0);
    mem().write<uint32_t>(kB, 0);
    mem().write<uint32_t>(kB + 4, 0x200);
    mem().write<uint8_t>(kB + 0x202, 0x7F);
    mem().write<uint32_t>(kB + 0x210, 0x320);
    sample_at(0x320, (1u << 26) | sample::kPreload | 0x80, 0x20);
    // The last argument chooses how preloads are done: 0 copies them during the call, 1 queues
    // them for the background.
    caller.call(func_80008C3C, 0u, kB, kRecord, 0u);
    ASSERT_EQ(alloc.call_count(), 1u);
    // The allocator gets the bare size without the flag bits, then the bank number, address and
    // medium as relocated, not the raw values from the bank data.
    EXPECT_EQ(alloc.last_call().arg(0), 0x80u);
    EXPECT_EQ(alloc.last_call().arg(1), 6u);
    EXPECT_EQ(alloc.last_call().arg(2), 0x00100020u);
    EXPECT_EQ(alloc.last_call().arg(3), 2u);
    EXPECT_EQ(w(s + sample::kData), 0x00100020u);
    EXPECT_EQ((w(s) >> 26) & 3, 2u);
    // The sample is taken off the list even though it found no room, so a later call does not meet
    // it again.
    EXPECT_EQ(mem().read<int32_t>(kPreloadListCount), 0);
}

TEST_F(BankRelocationTest, BackgroundPreloadQueuesAndStartsTheLastOne) {
    FakeFunction entry(neighbour::kSampleCacheEntry);
    // The cast through int32_t sign-extends the address, which is how a 64-bit MIPS register holds
    // a 32-bit one.
    entry.returns(static_cast<gpr>(static_cast<int32_t>(0x80400000)));
    bank(1, 0);
    mem().write<uint32_t>(kB, 0);
    mem().write<uint32_t>(kB + 4, 0x200);
    mem().write<uint8_t>(kB + 0x202, 0x7F);
    mem().write<uint32_t>(kB + 0x210, 0x320);
    sample_at(0x320, (1u << 26) | sample::kPreload | 0x2000, 0x20);
    caller.call(func_80008C3C, 0u, kB, kRecord, 1u);
    ASSERT_EQ(mem().read<int32_t>(kPreloadCount), 1);
    // Size, address and medium add up to 0x00102022. When the load finishes, the sum is worked out
    // again from the sample record, and a difference shows that the sample has moved or changed
    // meanwhile.
    EXPECT_EQ(w(kPreloads + pl::kCheck), 0x2000u + 0x00100020u + 2u);
    EXPECT_EQ(w(kPreloads + pl::kSample), kB + 0x320);
    // The destination is the cache address that the faked entry routine returned. The sample
    // record itself has to keep its old address until the copy is complete.
    EXPECT_EQ(w(kPreloads + pl::kDest), 0x80400000u);
    EXPECT_EQ(w(kPreloads + pl::kMessage), 0x00FFFFFFu);
}

TEST_F(BankRelocationTest, DistinctSamplesByDataAddress) {
    constexpr uint32_t kList = 0x80230000;
    uint32_t a = kB + 0x300, b = kB + 0x320, c = kB + 0x340;
    sample_at(0x300, 1, 0x10);
    sample_at(0x320, 1, 0x10);
    sample_at(0x340, 1, 0x30);
    uint32_t n = 0;
    // Each call returns the new count, which has to be passed to the next one as the list's
    // length. It goes 1, 1, 2: b has the same data address as a and is skipped, so a, the first
    // one seen, stays in the list.
    for (uint32_t s : {a, b, c}) n = static_cast<uint32_t>(caller.call(func_800091B8, s, n, kList));
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(w(kList), a);
    EXPECT_EQ(w(kList + 4), c);
}

}  // namespace
