/*
 * Runs the sample cache and sample buffer routines on hand-written driver state and checks what
 * they leave in memory. The persistent and temporary caches are pools taken from two larger areas,
 * and a cached sample gets an entry that remembers its bank, home address and medium. Restoring
 * works from that entry, so a sample must be cached before its records can be sent home. The last
 * test ages a short buffer until its index goes back into the ring it is handed out from.
 */
#include <gtest/gtest.h>

#include "audio/sample_caches.h"
#include "game/sections.h"
#include "zadove_test/harness.h"

namespace {

using namespace game::audio::a7;
namespace a1 = game::audio::a1;

constexpr uint32_t at(uint32_t off) { return a1::kDriver + off; }

class SampleCacheTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
    }
    // Writes an empty pool: the current address equals the start and nothing is counted yet. p is
    // a full address, so driver offsets go through at() first.
    void make_pool(uint32_t p, uint32_t start, uint32_t size) {
        mem().write<uint32_t>(p + a1::pool::kStart, start);
        mem().write<uint32_t>(p + a1::pool::kCur, start);
        mem().write<uint32_t>(p + a1::pool::kSize, size);
        mem().write<uint32_t>(p + a1::pool::kCount, 0);
    }
};

TEST_F(SampleCacheTest, MakesBothCachesAndZeroesAPoolThatDoesNotFit) {
    make_pool(at(a1::drv::kPersistentArea), 0x80300000, 0x1000);
    make_pool(at(a1::drv::kTemporaryArea), 0x80310000, 0x100);
    // The counts start at 7 so that the zeros checked below must come from the call.
    mem().write<int32_t>(at(scache::kPersistent + scache::kCount), 7);
    mem().write<int32_t>(at(scache::kTemporary + scache::kCount), 7);
    caller.call(func_800057BC, 0x800, 0x200);
    EXPECT_EQ(mem().read<uint32_t>(at(scache::kPersistent) + a1::pool::kStart), 0x80300000u);
    EXPECT_EQ(mem().read<uint32_t>(at(scache::kPersistent) + a1::pool::kSize), 0x800u);
    // 0x800 fits in the persistent area of 0x1000, but 0x200 does not fit in the temporary area of
    // 0x100, so that cache ends up with size 0.
    EXPECT_EQ(mem().read<uint32_t>(at(scache::kTemporary) + a1::pool::kSize), 0u);
    EXPECT_EQ(mem().read<int32_t>(at(scache::kPersistent + scache::kCount)), 0);
    EXPECT_EQ(mem().read<int32_t>(at(scache::kTemporary + scache::kCount)), 0);
}

TEST_F(SampleCacheTest, PersistentSampleGetsAnEntryAndRestoresToItsHome) {
    make_pool(at(scache::kPersistent), 0x80300000, 0x100);
    mem().write<int32_t>(at(scache::kPersistent + scache::kCount), 0);
    // The arguments are size, bank, home address and medium. Taking 0x40 of the 0x100 bytes leaves
    // 0xC0, which is why the later request for 0x100 gets 0.
    uint32_t copy = static_cast<uint32_t>(caller.call(func_8000576C, 0x40, 5, 0x00123450, 1));
    EXPECT_EQ(copy, 0x80300000u);
    uint32_t e = at(scache::kPersistent + scache::kEntries);
    EXPECT_EQ(mem().read<uint8_t>(e + scache::kInUse), 1);
    EXPECT_EQ(mem().read<uint8_t>(e + scache::kBankId), 5);
    EXPECT_EQ(mem().read<uint32_t>(e + scache::kHome), 0x00123450u);
    EXPECT_EQ(mem().read<int32_t>(e + scache::kSize), 0x40);
    EXPECT_EQ(mem().read<int32_t>(at(scache::kPersistent + scache::kCount)), 1);
    // No room for a second one.
    EXPECT_EQ(caller.call(func_8000576C, 0x100, 5, 0x1000, 1), 0);

    // A record pointing at the copy goes home with the entry's medium; others stay.
    constexpr uint32_t rec = 0x80320000, other = 0x80320010;
    mem().write<uint32_t>(rec, 0x10000040u | (2u << 26));
    mem().write<uint32_t>(rec + 4, copy);
    mem().write<uint32_t>(other, 0x10000040u);
    // An address inside the copy is not a match; a record has to point at its very start to be
    // restored.
    mem().write<uint32_t>(other + 4, copy + 0x10);
    caller.call(func_80005CAC, e, rec);
    caller.call(func_80005CAC, e, other);
    caller.call(func_80005CAC, e, 0);
    // The medium sits in bits 26 and 27. It changes from 2 to the entry's 1 while the other bits
    // of the word stay.
    EXPECT_EQ(mem().read<uint32_t>(rec), 0x10000040u | (1u << 26));
    EXPECT_EQ(mem().read<uint32_t>(rec + 4), 0x00123450u);
    EXPECT_EQ(mem().read<uint32_t>(other + 4), copy + 0x10);
}

}  // namespace

namespace {

TEST_F(SampleCacheTest, UnaskedShortBufferReturnsToItsQueueAtTheThirdAgeing) {
    constexpr uint32_t array = 0x80330000;
    mem().write<uint32_t>(at(dmabuf::kArray), array);
    mem().write<uint32_t>(at(dmabuf::kCount), 1);
    mem().write<uint32_t>(at(dmabuf::kShortCount), 1);
    mem().write<uint8_t>(array + dmabuf::kTtl, dmabuf::kTtlFill);
    mem().write<uint8_t>(at(dmabuf::kWrite1), 255);
    // The 9 is there to be overwritten by buffer index 0. Writing at position 255 also makes the
    // 8-bit write position wrap to 0.
    mem().write<uint8_t>(at(dmabuf::kQueue1) + 255, 9);
    caller.call(func_80005F80);
    caller.call(func_80005F80);
    EXPECT_EQ(mem().read<uint8_t>(at(dmabuf::kWrite1)), 255);
    caller.call(func_80005F80);
    EXPECT_EQ(mem().read<uint8_t>(array + dmabuf::kTtl), 0);
    EXPECT_EQ(mem().read<uint8_t>(array + dmabuf::kPos), 255);
    EXPECT_EQ(mem().read<uint8_t>(at(dmabuf::kQueue1) + 255), 0);
    EXPECT_EQ(mem().read<uint8_t>(at(dmabuf::kWrite1)), 0);  // wraps
}

}  // namespace
