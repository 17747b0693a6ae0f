// Note pools, stealing and allocation policies.
#include "fixture.h"

namespace a5_test {
namespace {

using Alloc = AudioTest;

TEST_F(Alloc, StartUpPutsEveryNoteOnTheGlobalFreeList) {
    start_notes(4);
    EXPECT_EQ(count_of(pool::kGlobal + pool::kFree), 4u);
    EXPECT_EQ(walk_length(pool::kGlobal + pool::kFree), 4u);
    // A note's payload is its own address, so popping its list node yields the note directly.
    EXPECT_EQ(mem().read<uint32_t>(note_at(2) + link::kPayload), note_at(2));
    EXPECT_EQ(mem().read<uint32_t>(pool::kGlobal + pool::kActive + link::kOwner), pool::kGlobal);
}

// The priorities are 5, 3 and 3. With limit 4, notes 1 and 2 both qualify, and note 2 wins because
// it is nearer the tail. The limit is strict, so with 3 nothing is found.
TEST_F(Alloc, LowestPriorityBelowLimitTiesGoToTheTail) {
    start_notes(3);
    const uint32_t h = pool::kGlobal + pool::kFree;
    for (int i = 0; i < 3; i++) mem().write<uint8_t>(note_at(i) + note::kPriority, i == 0 ? 5 : 3);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8000C19C, h, 4)), note_at(2));
    EXPECT_EQ(caller.call(func_8000C19C, h, 3), 0) << "equal to the limit is not below it";
}

TEST_F(Alloc, RemovingLeavesTheCountOnlyThePopLowersIt) {
    start_notes(3);
    const uint32_t h = pool::kGlobal + pool::kFree;
    caller.call(func_8000C170, note_at(1));
    // The second removal changes nothing, because the cleared previous link shows that the note is
    // in no list.
    caller.call(func_8000C170, note_at(1));
    EXPECT_EQ(count_of(h), 3u);
    EXPECT_EQ(walk_length(h), 2u);
    EXPECT_EQ(mem().read<uint32_t>(note_at(1) + link::kPrev), 0u);
}

TEST_F(Alloc, GiveBackAndTakeNothingLeavesThePoolEmpty) {
    start_notes(3);
    const uint32_t cp = kChannel + chan::kPool;
    // Two of the three notes move to the channel's own free list. Asking for 0 afterwards first
    // gives back what the channel holds, so all three are global again. The lists are walked
    // because the stored counts may be out of step.
    caller.call(func_8000BFF4, cp, 2);
    EXPECT_EQ(walk_length(cp + pool::kFree), 2u);
    caller.call(func_8000BFF4, cp, 0);
    for (uint32_t off : {pool::kFree, pool::kDecaying, pool::kReleasing, pool::kActive}) {
        EXPECT_EQ(walk_length(cp + off), 0u) << off;
    }
    EXPECT_EQ(walk_length(pool::kGlobal + pool::kFree), 3u);
}

TEST_F(Alloc, StealTiePicksTheReleasingNote) {
    start_notes(2);
    const uint32_t cp = kChannel + chan::kPool;
    mem().write<uint8_t>(kChannel + chan::kNotePriority, 5);
    // Each note leaves the free list before it is placed, so it sits in one list only. Both get
    // priority 3, below the channel's 5, which makes both open to stealing.
    for (int i = 0; i < 2; i++) {
        caller.call(func_8000C170, note_at(i));
        mem().write<uint8_t>(note_at(i) + note::kPriority, 3);
    }
    caller.call(func_8000C130, cp + pool::kReleasing, note_at(0));
    caller.call(func_8000C130, cp + pool::kActive, note_at(1));
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8000C468, cp, kLayer)), note_at(0));
    // A stolen note is not handed over at once: the new layer is stored as the wanted one, and the
    // priority rises to 5 straight away, which protects the note from layers of equal or lower
    // priority.
    EXPECT_EQ(mem().read<uint32_t>(note_at(0) + note::kWanted), kLayer);
    EXPECT_EQ(mem().read<uint8_t>(note_at(0) + note::kPriority), 5u);
}

// The channel and player pools are empty, so the only note comes from the global free list and
// moves to the global active list.
TEST_F(Alloc, DefaultPolicyFallsBackToTheGlobalFreeListAndAttaches) {
    start_notes(1);
    mem().write<uint8_t>(kChannel + chan::kNotePriority, 7);
    mem().write<uint8_t>(kLayer + layer::kInstrument, 3);
    const uint32_t n = static_cast<uint32_t>(caller.call(func_8000C560, kLayer));
    ASSERT_EQ(n, note_at(0));
    EXPECT_EQ(mem().read<uint32_t>(n + note::kLayer), kLayer);
    EXPECT_EQ(mem().read<uint32_t>(kLayer + layer::kNote), n);
    EXPECT_EQ(mem().read<uint8_t>(n + note::kPriority), 7u);
    EXPECT_EQ(walk_length(pool::kGlobal + pool::kActive), 1u);
    // Nothing left anywhere: the layer is marked and gets none.
    mem().write<uint8_t>(kChannel + chan::kNotePriority, 1);
    mem().write<uint8_t>(kLayer + layer::kFlags, 0);
    EXPECT_EQ(caller.call(func_8000C560, kLayer), 0);
    EXPECT_EQ(mem().read<uint8_t>(kLayer + layer::kFlags) & 0x08, 0x08);
}

}  // namespace
}  // namespace a5_test
