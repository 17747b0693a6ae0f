// The table-driven kind of ovl_B89D50 at its link address and elsewhere.
#include "game/records/table_kind_overlays.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::TableKindOverlayB89D50;
// Expected values are built from base() rather than from kLink, because each test runs with the
// overlay loaded at two addresses.
constexpr uint32_t kRom = 0xB89D50, kLink = 0x80429AD0;

class OverlayB89D50Test : public TableKindOverlayTest {
protected:
    void SetUp() override { place(kRom, Data::kMotions, Data::kEntries, 2); }
    // A row is 8 bytes, one word for each of two sub-states: state 1, sub-state 1 is 12 bytes into
    // the table, and state 2, sub-state 0 is 16.
    uint32_t routine_word(uint32_t state, uint32_t sub) const { return base() + Data::kRoutines + 8 * state + 4 * sub; }
};

TEST_P(OverlayB89D50Test, EntryAnswersTheInitForEveryKindCode) {
    for (uint16_t kind : {0x0000, 0x4001, 0x40B1, 0xFFFF}) {
        mem().write<uint16_t>(0x80170000, kind);
        EXPECT_EQ(call_u32(offset_table_kind_entry, 0x80170000), base() + 0x10);
    }
    EXPECT_EQ(game::address_of<offset_table_kind_init>(), base() + 0x10);
}

TEST_P(OverlayB89D50Test, InitEntersStateOneWithTheFacingAsMotionAndPlacesTheObject) {
    mem().write<uint32_t>(routine_word(1, 1), 0x80405111);
    mem().write<float>(base() + Data::kLocalZ, 12.5f);
    // Pose 1 has to come back as motion 1, so the list filled below is the one for sub-state 1,
    // motion 1.
    put(kObject, GameObject::pose, 1);  // the facing picks the motion
    dirty_init_fields();
    put(kObject, GameObject::local_pos[0], 10.0f);
    put(kObject, GameObject::local_pos[1], 20.0f);
    motion(1, 1, 2, 7);
    put(entry(1, 2), ObjStateEntry::start_routine, kStartRoutine);
    FakeFunction& start = fake(kStartRoutine, "entry start");

    caller.call(offset_table_kind_init, kObject);

    expect_init(base() + Data::kGfxRecord, 1, 1, 0x80405111, 1, 2, 7, start);
    // The spawn point is moved by -8 and +4, so 10 becomes 2 and 20 becomes 24. The third
    // coordinate is not shifted but taken from the overlay's own data, here 12.5.
    EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 2.0f);
    EXPECT_EQ(get(kObject, GameObject::local_pos[1]), 24.0f);
    EXPECT_EQ(get(kObject, GameObject::local_pos[2]), 12.5f);
}

TEST_P(OverlayB89D50Test, SetterReadsRowsOfTwoWordsAndTheListsOfTheNewSubState) {
    mem().write<uint32_t>(routine_word(2, 0), 0x80405200);
    mem().write<uint32_t>(routine_word(1, 1), 0x80405111);
    motion(0, 3, 1, 4);
    motion(1, 3, 5, 6);  // must not be read: the sub-state set is 0
    put(kObject, GameObject::sub_state, 1);
    // No start routine in the entry: nothing is called.
    caller.call(offset_table_kind_set_state, kObject, 0x102, 0, 3);  // the state is a byte
    // 0x102 cut to a byte is 2, so row 2 is used.
    EXPECT_EQ(get(kObject, GameObject::mode), 2u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405200u);
    // Pose 4 and entry 1 both come from motion(0, 3, 1, 4). Had the old sub-state 1 still been in
    // force, they would be 6 and entry(1, 5).
    EXPECT_EQ(get(kObject, GameObject::pose), 4);
    EXPECT_EQ(chain(), entry(0, 1));
}

TEST_P(OverlayB89D50Test, EmptyRoutineChangesNothing) {
    zadove::test::MemoryWatch watch;
    caller.call(offset_table_kind_idle, kObject);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, OverlayB89D50Test, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
