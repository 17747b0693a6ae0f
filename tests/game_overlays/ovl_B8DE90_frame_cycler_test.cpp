// The frame-cycling kind of ovl_B8DE90 at its link address and elsewhere:
// the shared counter table, the limit of 20 objects and the countdown.
#include "game/records/frame_cycler.h"
#include "game/records/object_kind_desc.h"
#include "game/records/step_block.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::FrameCyclerOverlay;
using game::FrameCyclerWork;
constexpr uint32_t kRom = 0xB8DE90, kLink = 0x8042DC20;

// The work, table and destroy calls are recording fakes that hand out fixed addresses, so a test
// can check both the memory an init wrote and the calls it made. Two inits in one test get the
// same work block.
class FrameCyclerTest : public TableKindOverlayTest {
protected:
    static constexpr uint32_t kWork = 0x80330000, kTable = 0x80331000, kDesc = 0x80332000;

    void SetUp() override {
        place(kRom, Data::kMotions, Data::kEntries, 2);
        // Rows hold two words each, so row 1, column 1 lies 8 + 4 = 12 bytes in. The first-object
        // test looks for this address after the init.
        mem().write<uint32_t>(base() + Data::kRoutines + 8 * 1 + 4 * 1, 0x80405011);
        put(entry(1, 0), ObjStateEntry::start_routine, kStartRoutine);
        start = &fake(kStartRoutine, "entry start");
        work = &replace<object_work_alloc>("work");
        work->returns(kWork);
        table = &replace<heap_alloc>("table");
        table->returns(kTable);
        destroy = &replace<object_destroy>("destroy");
        // The fill runs two halfwords beyond the table, so a clear that goes too far, or a clear
        // that never happens, shows up as a wrong 0xBEEF.
        for (uint32_t i = 0; i < Data::kTableSize + 4; i += 2) mem().write<uint16_t>(kTable + i, 0xBEEF);
    }
    uint32_t count_addr() const { return base() + Data::kLiveCount; }
    int32_t live() { return mem().read<int32_t>(count_addr()); }
    uint16_t counter(uint32_t i) { return mem().read<uint16_t>(kTable + 2 * i); }
    // `n` objects of the kind already live, sharing the table.
    void already_live(int32_t n) {
        // Count and table pointer have to be set together: with a count above zero the init makes
        // no table and takes the pointer from here.
        mem().write<int32_t>(count_addr(), n);
        mem().write<uint32_t>(base() + Data::kCounterTable, kTable);
    }
    FakeFunction *start = nullptr, *work = nullptr, *table = nullptr, *destroy = nullptr;
};

TEST_P(FrameCyclerTest, EntryAnswersTheInitForEveryKindCode) {
    mem().write<uint16_t>(0x80170000, 0x4321);
    EXPECT_EQ(call_u32(frame_cycler_entry, 0x80170000), base() + 0x10);
    EXPECT_EQ(game::address_of<frame_cycler_init>(), base() + 0x10);
}

TEST_P(FrameCyclerTest, FirstObjectMakesTheTableZeroedAndEntersStateOne) {
    dirty_init_fields();
    caller.call(frame_cycler_init, kObject);
    ASSERT_EQ(table->call_count(), 1u);
    EXPECT_EQ(table->last_call().arg(0), Data::kTableSize);
    for (uint32_t i = 0; i < Data::kTableSize / 2; i++) ASSERT_EQ(counter(i), 0u) << i;
    EXPECT_EQ(counter(Data::kTableSize / 2), 0xBEEFu) << "nothing written past the table";
    EXPECT_EQ(mem().read<uint32_t>(base() + Data::kCounterTable), kTable);
    EXPECT_EQ(live(), 1);
    EXPECT_EQ(get(kObject, GameObject::work), kWork);
    // The release receives the work block and not the object, so the block has to carry the
    // address of the shared count as well as the table.
    EXPECT_EQ(get(kWork, FrameCyclerWork::live_count), count_addr());
    EXPECT_EQ(get(kWork, FrameCyclerWork::table), kTable);
    EXPECT_EQ(get(kWork, FrameCyclerWork::counter), kTable);
    EXPECT_EQ(get(kObject, GameObject::work_release), game::address_of<frame_cycler_work_release>());
    expect_init(base() + Data::kGfxRecord, 1, 1, 0x80405011, 0, 0, 0, *start);
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(FrameCyclerTest, TwentiethObjectTakesTheLastCounterAndTheTwentyFirstGoes) {
    already_live(19);
    caller.call(frame_cycler_init, kObject);
    EXPECT_EQ(table->call_count(), 0u) << "the table is shared";
    // An object's counter is picked by the count before it joins: 19 live gives index 19, at 2 *
    // 19 = 38 bytes.
    EXPECT_EQ(get(kWork, FrameCyclerWork::counter), kTable + 38);
    EXPECT_EQ(live(), 20);
    EXPECT_EQ(counter(20), 0xBEEFu) << "no counter after the last inside the table";
    EXPECT_EQ(counter(19), 0xBEEFu) << "its own counter keeps what it holds";
    EXPECT_EQ(destroy->call_count(), 0u);

    // The count rises to 21 before the object is turned away, so a refused object still owes one
    // release. The destroy is a fake, which is why the release is called by hand below.
    caller.call(frame_cycler_init, kObject);
    EXPECT_EQ(live(), 21);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kObject);
    EXPECT_EQ(counter(21), 0xBEEFu);
    caller.call(frame_cycler_work_release, kWork);  // as its release does
    EXPECT_EQ(live(), 20);
}

TEST_P(FrameCyclerTest, AnObjectWithoutWorkOrTableDestroysItself) {
    // Without a work block the init stops before it touches the count, so there is nothing to give
    // back.
    work->returns(0);
    caller.call(frame_cycler_init, kObject);
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::work), 0u);
    EXPECT_EQ(live(), 0);

    work->returns(kWork);
    table->returns(0);
    FakeFunction& free_block = replace<heap_release>("free");
    // Here the work exists but the table does not. The object has already been counted and its
    // work holds the count's address, which the release below relies on to bring 1 back to 0.
    caller.call(frame_cycler_init, kObject);
    EXPECT_EQ(destroy->call_count(), 2u);
    EXPECT_EQ(start->call_count(), 0u);
    EXPECT_EQ(live(), 1);
    caller.call(frame_cycler_work_release, kWork);
    EXPECT_EQ(live(), 0) << "its release gives the count back";
    // The count reaches zero, so the free is called even though no table was made, with the 0
    // stored in the work.
    ASSERT_EQ(free_block.call_count(), 1u);
    EXPECT_EQ(free_block.last_call().arg(0), 0u);
}

TEST_P(FrameCyclerTest, ReleaseFreesTheTableWithTheLastObject) {
    FakeFunction& free_block = replace<heap_release>("free");
    already_live(2);
    put(kWork, FrameCyclerWork::live_count, count_addr());
    put(kWork, FrameCyclerWork::table, kTable);
    caller.call(frame_cycler_work_release, kWork);
    EXPECT_EQ(live(), 1);
    EXPECT_EQ(free_block.call_count(), 0u);
    caller.call(frame_cycler_work_release, kWork);
    EXPECT_EQ(live(), 0);
    ASSERT_EQ(free_block.call_count(), 1u);
    EXPECT_EQ(free_block.last_call().arg(0), kTable);
}

TEST_P(FrameCyclerTest, EachFrameShowsTheCounterAndCountsDownThroughSixtyFour) {
    FakeFunction& picture = replace<image_holder_strip_select>("picture");
    put(kObject, GameObject::work, kWork);
    put(kObject, GameObject::kind_desc, kDesc);
    put(kWork, FrameCyclerWork::counter, kTable + 6);
    // The new value is the old one less 1, kept to six bits: 0 wraps to 63, and 0x1FF gives 0x1FE,
    // then 0x3E. The picture gets the low byte from before the countdown, 0xFF in that last case.
    const std::pair<uint16_t, uint16_t> cases[] = {{0, 63}, {5, 4}, {63, 62}, {0x1FF, 0x3E}};
    for (const auto& [before, after] : cases) {
        mem().write<uint16_t>(kTable + 6, before);
        caller.call(frame_cycler_state_cycle, kObject);
        EXPECT_EQ(counter(3), after) << before;
        EXPECT_EQ(picture.last_call().arg(0), game::ObjKindDesc::type_record.at(kDesc));
        EXPECT_EQ(picture.last_call().arg(1), before & 0xFFu);
    }
}

TEST_P(FrameCyclerTest, StepRunnerRunsTheStepRoutineAndShowsItsPose) {
    const uint32_t block = GameObject::step_block.at(kObject), frames = 0x80340000;
    put(block, game::ObjStepBlock::chain, entry(0, 0));
    put(entry(0, 0), ObjStateEntry::frame_ids, frames);
    mem().write<uint16_t>(frames + 4, 0x77);
    // Step 2 picks the third halfword of the frame list, 4 bytes in, where 0x77 was written.
    put(block, game::ObjStepBlock::step, 2);
    put(kObject, GameObject::frame_id, 5);
    caller.call(frame_cycler_run_step, kObject);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 5u) << "no step routine: nothing";

    FakeFunction& step = fake(0x807E0100, "step");
    put(block, game::ObjStepBlock::routine, step.addr());
    caller.call(frame_cycler_run_step, kObject);
    EXPECT_EQ(step.call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 0x77u);
}

// The second address differs from the link address, so a pointer left at its linked value would
// miss the tables that the tests write relative to base().
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FrameCyclerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
