// The table-driven kind of ovl_B93A90 and its frame counter, at its link
// address and elsewhere.
#include "game/records/object_list_set.h"
#include "game/records/table_kind_overlays.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::TableKindOverlayB93A90;
// Runs the entry, init, state setter and frame counter of the table-driven kind one at a time on a
// single object. Each test writes the routine words, motions and entries it needs into the loaded
// overlay, calls one routine and reads the object back. Expected overlay addresses are counted
// from base(), so they follow the load address.
constexpr uint32_t kRom = 0xB93A90, kLink = 0x80433830;

class OverlayB93A90Test : public TableKindOverlayTest {
protected:
    void SetUp() override { place(kRom, Data::kMotions, Data::kEntries, 2); }
    uint32_t routine_word(uint32_t word) const { return base() + Data::kRoutines + 4 * word; }
};

TEST_P(OverlayB93A90Test, EntryAnswersTheInitForEveryKindCode) {
    for (uint16_t kind : {0x0000, 0x40C7, 0xFFFF}) {
        mem().write<uint16_t>(0x80170000, kind);
        EXPECT_EQ(call_u32(counting_table_kind_entry, 0x80170000), base() + 0x30);
    }
    EXPECT_EQ(game::address_of<counting_table_kind_init>(), base() + 0x30);
}

TEST_P(OverlayB93A90Test, InitEntersStateOneSubStateZeroAndMarksTheListsChanged) {
    mem().write<uint32_t>(routine_word(1), 0x80405001);
    motion(0, 0, 1, 3);
    put(entry(0, 1), ObjStateEntry::start_routine, kStartRoutine);
    FakeFunction& start = fake(kStartRoutine, "entry start");
    dirty_init_fields();

    caller.call(counting_table_kind_init, kObject);

    expect_init(base() + Data::kGfxRecord, 1, 0, 0x80405001, 0, 1, 3, start);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
}

TEST_P(OverlayB93A90Test, StateAndSubStateAddAsWordsAndTheMotionFollowsTheSubState) {
    mem().write<uint32_t>(routine_word(1), 0x80405001);
    motion(0, 2, 0, 10);
    motion(1, 2, 1, 11);
    // State 0 and sub-state 1 add up to word 1, where state 1 with sub-state 0 also lands. Motion
    // 2 is then looked up in list 1, giving pose 11; pose 10 would mean that list 0 had been used.
    caller.call(counting_table_kind_set_state, kObject, 0, 1, 2);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405001u) << "state 0 sub-state 1 is the word of state 1";
    EXPECT_EQ(get(kObject, GameObject::mode), 0u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
    EXPECT_EQ(get(kObject, GameObject::pose), 11) << "the motion list of the sub-state just set";
    EXPECT_EQ(chain(), entry(1, 1));
}

TEST_P(OverlayB93A90Test, FrameCounterRunsThroughTwoHundredFiftySevenValues) {
    // 256 is the last value kept, so 256 + 1 goes back to 0, as does 1000 from far beyond the
    // range; -1 just counts up to 0.
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {255, 256}, {256, 0}, {-1, 0}, {1000, 0}};
    for (const auto& [before, after] : cases) {
        put(kObject, GameObject::kind_word, before);
        caller.call(counting_table_kind_count, kObject);
        EXPECT_EQ(get(kObject, GameObject::kind_word), after) << before;
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, OverlayB93A90Test, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
