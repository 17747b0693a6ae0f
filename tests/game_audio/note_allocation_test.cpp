// Note pools, stealing and allocation policies.
#include "note_fixture.h"

namespace audio_notes {
namespace {

using Alloc = NoteTest;

// A list head keeps its count in the `item` field, where a node keeps the address of its note. The
// count and the walk over the links are checked separately because they can differ.
TEST_F(Alloc, StartUpPutsEveryNoteOnTheGlobalFreeList) {
    start_notes(4);
    EXPECT_EQ(count_of(NotePool::free.at(kGlobalPool)), 4u);
    EXPECT_EQ(walk_length(NotePool::free.at(kGlobalPool)), 4u);
    EXPECT_EQ(mem().read<uint32_t>(AudioListNode::item.at(note_at(2))), note_at(2));
    EXPECT_EQ(mem().read<uint32_t>(AudioListNode::owner.at(NotePool::active.at(kGlobalPool))), kGlobalPool);
}

// Priorities are 5, 3, 3. With limit 4, notes 1 and 2 both qualify and the one nearer the tail,
// note 2, is returned. With limit 3 nothing is strictly below it, so the result is 0.
TEST_F(Alloc, LowestPriorityBelowLimitTiesGoToTheTail) {
    start_notes(3);
    const uint32_t h = NotePool::free.at(kGlobalPool);
    for (int i = 0; i < 3; i++) mem().write<uint8_t>(Note::priority.at(note_at(i)), i == 0 ? 5 : 3);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(note_list_lowest_priority, h, 4)), note_at(2));
    EXPECT_EQ(caller.call(note_list_lowest_priority, h, 3), 0) << "equal to the limit is not below it";
}

// The second removal finds the note already unlinked, its `prev` being 0, and must change nothing.
// The head still says 3 while the walk finds 2, so the stored count is no measure of the notes
// linked after a removal.
TEST_F(Alloc, RemovingLeavesTheCountOnlyThePopLowersIt) {
    start_notes(3);
    const uint32_t h = NotePool::free.at(kGlobalPool);
    caller.call(note_list_remove, note_at(1));
    caller.call(note_list_remove, note_at(1));
    EXPECT_EQ(count_of(h), 3u);
    EXPECT_EQ(walk_length(h), 2u);
    EXPECT_EQ(mem().read<uint32_t>(AudioListNode::prev.at(note_at(1))), 0u);
}

// A fill first returns what the pool holds to the global free list, then takes the requested
// number. Asking for 0 therefore empties all four lists of the channel's pool and brings the
// global list back to 3.
TEST_F(Alloc, GiveBackAndTakeNothingLeavesThePoolEmpty) {
    start_notes(3);
    const uint32_t cp = SeqChannel::note_pool.at(kChannel);
    caller.call(note_pool_fill, cp, 2);
    EXPECT_EQ(walk_length(NotePool::free.at(cp)), 2u);
    caller.call(note_pool_fill, cp, 0);
    for (auto list : {NotePool::free, NotePool::decaying, NotePool::releasing, NotePool::active}) {
        EXPECT_EQ(walk_length(list.at(cp)), 0u) << list.offset;
    }
    EXPECT_EQ(walk_length(NotePool::free.at(kGlobalPool)), 3u);
}

TEST_F(Alloc, StealTiePicksTheReleasingNote) {
    start_notes(2);
    const uint32_t cp = SeqChannel::note_pool.at(kChannel);
    mem().write<uint8_t>(SeqChannel::note_priority.at(kChannel), 5);
    for (int i = 0; i < 2; i++) {
        // Each note leaves the global free list before it is pushed elsewhere, since one pair of
        // links can serve only one list.
        caller.call(note_list_remove, note_at(i));
        mem().write<uint8_t>(Note::priority.at(note_at(i)), 3);
    }
    caller.call(note_list_push_front, NotePool::releasing.at(cp), note_at(0));
    caller.call(note_list_push_front, NotePool::active.at(cp), note_at(1));
    EXPECT_EQ(static_cast<uint32_t>(caller.call(note_pool_steal, cp, kLayer)), note_at(0));
    // The stolen note is not attached yet: it records the layer waiting for it and takes the
    // channel's priority, 5 in place of 3.
    EXPECT_EQ(mem().read<uint32_t>(Note::wanted_layer.at(note_at(0))), kLayer);
    EXPECT_EQ(mem().read<uint8_t>(Note::priority.at(note_at(0))), 5u);
}

TEST_F(Alloc, DefaultPolicyFallsBackToTheGlobalFreeListAndAttaches) {
    start_notes(1);
    mem().write<uint8_t>(SeqChannel::note_priority.at(kChannel), 7);
    mem().write<uint8_t>(SeqLayer::instrument.at(kLayer), 3);
    const uint32_t n = static_cast<uint32_t>(caller.call(layer_note_alloc, kLayer));
    ASSERT_EQ(n, note_at(0));
    EXPECT_EQ(mem().read<uint32_t>(Note::layer.at(n)), kLayer);
    EXPECT_EQ(mem().read<uint32_t>(SeqLayer::note.at(kLayer)), n);
    EXPECT_EQ(mem().read<uint8_t>(Note::priority.at(n)), 7u);
    EXPECT_EQ(walk_length(NotePool::active.at(kGlobalPool)), 1u);
    // Nothing left anywhere: the layer is marked and gets none.
    mem().write<uint8_t>(SeqChannel::note_priority.at(kChannel), 1);
    // Cleared so that bit 0x08 can only come from the failing call. The sole note is now active at
    // priority 7, which is not below the channel's new priority 1, so it cannot be stolen.
    mem().write<uint8_t>(SeqLayer::flags.at(kLayer), 0);
    EXPECT_EQ(caller.call(layer_note_alloc, kLayer), 0);
    EXPECT_EQ(mem().read<uint8_t>(SeqLayer::flags.at(kLayer)) & 0x08, 0x08);
}

}  // namespace
}  // namespace audio_notes
