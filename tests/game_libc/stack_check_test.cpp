// Stack registration and check, the name registry, the printer front ends,
// osSyncPrintf's hand-over and the timer sleep.
#include <memory>

#include "game/function.h"
#include "game/os.h"
#include "game/records/stack_check.h"
#include "entry_stand_ins.h"

namespace {

using libc_test::os;
using zadove::test::MemoryWatch;

using game::DebugNames;
using game::StackCheck;
using game::StackCheckEntry;

constexpr uint32_t kEntryA = 0x80150000, kEntryB = 0x80150020, kEntryC = 0x80150040;
constexpr uint32_t kStack = 0x80160000;
constexpr uint32_t kFill = 0xFEEDFACE;

class StackCheckTest : public libc_test::EntryStandInTest {
protected:
    // Registers entry e for the stack from bottom up to, but not including, top. The name address
    // is the same for every entry because no check here depends on it.
    void init(uint32_t e, uint32_t bottom, uint32_t top, uint32_t fill, uint32_t min_free) {
        caller.call(StackCheck_Init, e, bottom, top, fill, min_free, 0x80170000u);
    }
    // An entry address checks that one stack; 0 checks every registered entry.
    uint32_t check(uint32_t e) { return call_u32(StackCheck_Check, e); }
};

TEST_F(StackCheckTest, ChecksUntouchedSpaceAgainstTheMinimum) {
    init(kEntryA, kStack, kStack + 0x100, kFill, 0x40);
    EXPECT_EQ(mem().read<uint32_t>(kStack), kFill);
    EXPECT_EQ(mem().read<uint32_t>(kStack + 0xFC), kFill);
    // The fill ends at the word before top, so whatever lies directly above the stack is left
    // alone.
    EXPECT_EQ(mem().read<uint32_t>(kStack + 0x100), 0u);
    EXPECT_EQ(get(kEntryA, StackCheckEntry::name), 0x80170000u);

    const struct {
        uint32_t used_from;  // the stack was written from here up
        uint32_t min_free;
        uint32_t want;
    } cases[] = {
        {0x100, 0x40, 0}, {0x40, 0x40, 0},      {0x3C, 0x40, 1},      {0x4, 0x40, 1},
        {0x0, 0x40, 2},   {0x4, 0xFFFFFFFF, 0}, {0x0, 0xFFFFFFFF, 2},
    };
    for (const auto& c : cases) {
        // Stacks grow downward, so use is imitated by zeroing from used_from up to the top. The
        // whole range is rewritten for each case, which keeps the cases independent of one
        // another.
        for (uint32_t p = kStack; p < kStack + 0x100; p += 4)
            mem().write<uint32_t>(p, p < kStack + c.used_from ? kFill : 0);
        // The minimum is changed directly in the record, as registering the entry again would
        // refill the stack and undo the case.
        put(kEntryA, StackCheckEntry::min_free, c.min_free);
        EXPECT_EQ(check(kEntryA), c.want) << "used from +" << c.used_from << " minimum " << c.min_free;
    }
    // An empty range has nothing left.
    init(kEntryB, kStack, kStack, kFill, 0);
    EXPECT_EQ(check(kEntryB), 2u);
}

TEST_F(StackCheckTest, NoFillLeavesTheStackAlone) {
    mem().write<uint32_t>(kStack, 0x12345678);
    MemoryWatch watch;
    init(kEntryA, kStack, kStack + 0x100, StackCheckEntry::kNoFill, 0);
    // Registering may change the entry and the list pointers. The stack range is not allowed here,
    // so a single filled word in it would fail the test.
    watch.allow(kEntryA, StackCheckEntry::kSize).allow(StackCheck::list_head.addr, 8).allow(0x807F0000, 0xFFF0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(StackCheckTest, CheckOfAllEntriesAndOfAnEmptyList) {
    EXPECT_EQ(check(0), 0u);
    init(kEntryA, kStack, kStack + 0x100, kFill, 0x10);
    init(kEntryB, kStack + 0x100, kStack + 0x200, kFill, 0x10);
    EXPECT_EQ(check(0), 0u);
    mem().write<uint32_t>(kStack + 0x100, 0);  // B's lowest word touched
    // Checked on its own, B would give 2 because its lowest word is gone; the check over the whole
    // list reports 1 instead.
    EXPECT_EQ(check(0), 1u);
    // Clearing the list forgets every entry.
    caller.call(StackCheck_Init, 0u, 0u, 0u, 0u, 0u, 0u);
    // B's stack is still damaged at this point, so 0 can only mean that the list is empty.
    EXPECT_EQ(check(0), 0u);
}

TEST_F(StackCheckTest, CleanupKeepsTheListConsistent) {
    // The three entries share one stack range because this test looks at the links alone. Entries
    // are appended, which makes A the head and C the tail.
    init(kEntryA, kStack, kStack + 0x10, 0xFFFFFFFF, 0);
    init(kEntryB, kStack, kStack + 0x10, 0xFFFFFFFF, 0);
    init(kEntryC, kStack, kStack + 0x10, 0xFFFFFFFF, 0);
    EXPECT_EQ(get(StackCheck::list_head), kEntryA);
    EXPECT_EQ(get(StackCheck::list_tail), kEntryC);

    caller.call(StackCheck_Cleanup, kEntryB);
    EXPECT_EQ(get(kEntryA, StackCheckEntry::next), kEntryC);
    EXPECT_EQ(get(kEntryC, StackCheckEntry::prev), kEntryA);
    // Removing C afterwards must relink A, not the removed B.
    put(kEntryB, StackCheckEntry::next, 0xBBBBBBBB);
    caller.call(StackCheck_Cleanup, kEntryC);
    EXPECT_EQ(get(kEntryA, StackCheckEntry::next), 0u);
    EXPECT_EQ(get(StackCheck::list_tail), kEntryA);
    EXPECT_EQ(get(kEntryB, StackCheckEntry::next), 0xBBBBBBBBu);
    caller.call(StackCheck_Cleanup, kEntryA);
    EXPECT_EQ(get(StackCheck::list_head), 0u);
    EXPECT_EQ(get(StackCheck::list_tail), 0u);
}

TEST_F(StackCheckTest, NameRegistryHoldsAHundred) {
    caller.call(debug_names_clear);
    EXPECT_EQ(call_u32(debug_name_find, 5), DebugNames::kDefaultName);
    // Adds keys 0 to 100, one more than fits. The extra entry is dropped, so the count stays at
    // 100 and key 100 gets the default name.
    for (uint32_t i = 0; i < DebugNames::kMaxEntries + 1; i++) caller.call(debug_name_add, i, 0x80180000 + i);
    EXPECT_EQ(get(DebugNames::count), 100u);
    EXPECT_EQ(call_u32(debug_name_find, 42), 0x8018002Au);
    EXPECT_EQ(call_u32(debug_name_find, 100), DebugNames::kDefaultName);
    // The first entry with the key wins.
    caller.call(debug_names_clear);
    caller.call(debug_name_add, 7, 0x80190000u);
    caller.call(debug_name_add, 7, 0x80190010u);
    EXPECT_EQ(call_u32(debug_name_find, 7), 0x80190000u);
    // Key 42 was found before the clear, so the default name here shows that old entries are no
    // longer searched.
    EXPECT_EQ(call_u32(debug_name_find, 42), DebugNames::kDefaultName);
}

TEST_F(StackCheckTest, AprintfFormatsThroughTheRecordsRoutine) {
    zadove::test::place_printf_tables(mem());
    std::string text;
    fake(0x80300000, "output").does([&](uint8_t* rdram, zadove_context* ctx) {
        // The routine is handed the address of the record itself, and returning that same value
        // below keeps the output going.
        EXPECT_EQ(game::arg_u32(rdram, ctx, 0), 0x801A0000u);
        for (uint32_t i = 0; i < game::arg_u32(rdram, ctx, 2); i++) {
            text += static_cast<char>(rd<uint8_t>(rdram, game::arg_u32(rdram, ctx, 1) + i));
        }
        game::ret(ctx, game::arg_u32(rdram, ctx, 0));
    });
    // The first word of the record holds the address of its output routine, which is how aprintf
    // finds where to print.
    mem().write<uint32_t>(0x801A0000, 0x80300000);
    mem().write_string(0x801A1000, "%d-%d-%x");
    // The third variable argument lies in the caller's stack words.
    int32_t n = call_s32(aprintf, 0x801A0000u, 0x801A1000u, 12, -3, 0xABCu);
    EXPECT_EQ(text, "12--3-abc");
    EXPECT_EQ(n, 9);
}

TEST_F(StackCheckTest, SyncPrintfHandsTheRegistersOverThenSpillsThem) {
    caller.call(osSyncPrintf, 0x801A1000u, 1, 2, 3);
    EXPECT_EQ(os().sync_printf_args, (std::vector<uint32_t>{0x801A1000u, 1, 2, 3}));
    // Spilled from what the caller passed, into its argument area.
    uint32_t sp = os().sync_printf_sp;
    EXPECT_EQ(mem().read<uint32_t>(sp), 0x801A1000u);
    EXPECT_EQ(mem().read<uint32_t>(sp + 4), 1u);
    EXPECT_EQ(mem().read<uint32_t>(sp + 12), 3u);
}

TEST_F(StackCheckTest, CsleepWaitsForAOneShotTimer) {
    caller.call(csleep, zadove_u64{0x0000000123456789ull});
    // The count must be exact before the entries are indexed. The order is create, timer, receive,
    // since the queue has to exist before the timer can post to it.
    ASSERT_EQ(os().log.size(), 3u);
    EXPECT_EQ(os().log[1], "timer");
    const std::vector<uint32_t>& t = os().timer_args;
    // The 64-bit time arrives as two words, high half first. The zero interval in words 4 and 5 is
    // what makes the timer fire once.
    EXPECT_EQ(t[2], 0x1u);
    EXPECT_EQ(t[3], 0x23456789u);
    EXPECT_EQ(t[4], 0u);
    EXPECT_EQ(t[5], 0u);
    EXPECT_EQ(t[7], 0u);
    // The queue it creates with one slot is the one the timer posts to and
    // the one it blocks on.
    EXPECT_EQ(os().log[0], "create " + std::to_string(t[6]) + " 1");
    EXPECT_EQ(os().log[2], "recv " + std::to_string(t[6]) + " 1");
}

}  // namespace
