// Lane overlays loaded as lanes come into the slots and released five
// frames after they leave, at two load addresses.
#include "game/overlay_functions/ovl_BA4640.h"
#include "scenery_model_builder.h"

namespace stage_test {
namespace {

// Follows a lane overlay from the moment its lane enters a slot until its memory is given back.
// The load step looks at the next and previous slots, loads what is not yet held and sets the next
// lane up; overlay_bases records what is held. Releasing is split in two: one call picks a held
// lane that is no longer in play and starts a delay, later calls count it down and release. The
// remaining tests cover how table routines are run for the slots and how a stretch starts, which
// uses the same load path.
class StageLaneLoadingTest : public SceneryTest {
protected:
    StageLaneLoadingTest() {
        // The real loaders, set-up dispatchers and releases of the lanes.
        const uint32_t loaders[12] = {
            game::address_of<stage_controller_lane_0_load>(),  game::address_of<stage_controller_lane_1_load>(),
            game::address_of<stage_controller_lane_2_load>(),  game::address_of<stage_controller_lane_3_load>(),
            game::address_of<stage_controller_lane_4_load>(),  game::address_of<stage_controller_lane_5_load>(),
            game::address_of<stage_controller_lane_6_load>(),  game::address_of<stage_controller_lane_7_load>(),
            game::address_of<stage_controller_lane_8_load>(),  game::address_of<stage_controller_lane_9_load>(),
            game::address_of<stage_controller_lane_10_load>(), game::address_of<stage_controller_lane_11_load>()};
        const uint32_t set_ups[12] = {
            game::address_of<stage_controller_lane_0_setup>(),  game::address_of<stage_controller_lane_1_setup>(),
            game::address_of<stage_controller_lane_2_setup>(),  game::address_of<stage_controller_lane_3_setup>(),
            game::address_of<stage_controller_lane_4_setup>(),  game::address_of<stage_controller_lane_5_setup>(),
            game::address_of<stage_controller_lane_6_setup>(),  game::address_of<stage_controller_lane_7_setup>(),
            game::address_of<stage_controller_lane_8_setup>(),  game::address_of<stage_controller_lane_9_setup>(),
            game::address_of<stage_controller_lane_10_setup>(), game::address_of<stage_controller_lane_11_setup>()};
        const uint32_t releases[12] = {
            game::address_of<stage_controller_lane_0_release>(),  game::address_of<stage_controller_lane_1_release>(),
            game::address_of<stage_controller_lane_2_release>(),  game::address_of<stage_controller_lane_3_release>(),
            game::address_of<stage_controller_lane_4_release>(),  game::address_of<stage_controller_lane_5_release>(),
            game::address_of<stage_controller_lane_6_release>(),  game::address_of<stage_controller_lane_7_release>(),
            game::address_of<stage_controller_lane_8_release>(),  game::address_of<stage_controller_lane_9_release>(),
            game::address_of<stage_controller_lane_10_release>(), game::address_of<stage_controller_lane_11_release>()};
        // One fake serves as hook for the twelve lanes, so a test tells them apart by the lane
        // number in the hook's second argument.
        post_load = &routine("post-load hook");
        // The tables hold one four-byte address per lane. They are filled from address_of because
        // the routines' addresses depend on where the overlay was loaded for this run.
        for (uint32_t l = 0; l < 12; l++) {
            mem().write<uint32_t>(at(StageCtlOverlay::lane_loaders) + 4 * l, loaders[l]);
            mem().write<uint32_t>(at(StageCtlOverlay::lane_set_ups) + 4 * l, set_ups[l]);
            mem().write<uint32_t>(at(StageCtlOverlay::lane_releases) + 4 * l, releases[l]);
            mem().write<uint32_t>(at(StageCtlOverlay::lane_post_load) + 4 * l, post_load->addr());
        }
    }
    // A slot holding -100 is empty. -1 and 12 are not empty: they stand for the closing count and
    // the final stretch, which have companions to load in place of a lane overlay.
    void slots(int32_t next, int32_t previous, int32_t current) {
        put(kWork, StageCtlWork::next_lane, next);
        put(kWork, StageCtlWork::previous_lane, previous);
        put(kWork, StageCtlWork::current_lane, current);
    }
    zadove::test::FakeFunction* post_load = nullptr;
    // What the "next" fake answers. It is read at call time, so a test can change it between runs
    // without installing the fake again.
    int32_t answer = 1;
};

TEST_P(StageLaneLoadingTest, TheLoadStepLoadsEachLaneInASlotOnceAndThePictureCompanions) {
    // Lane 3 sits in both slots, yet one load and one hook call are expected: the second slot
    // finds the lane already held.
    slots(3, 3, -100);
    caller.call(stage_controller_load_step, kObject);
    EXPECT_EQ(loaded, (std::vector<uint32_t>{3}));
    EXPECT_EQ(post_load->call_count(), 1u);
    EXPECT_EQ(post_load->last_call().arg(1), 3u);
    EXPECT_EQ(get(kWork, StageCtlWork::lane_state[3]), StageCtlWork::kLaneOpen) << "the next lane's set-up";
    // The set-up puts the value at the lane's top, 7920, from where an approach steps down.
    EXPECT_EQ(get(kWork, StageCtlWork::lane_value[3]), 7920);

    loaded.clear();
    slots(12, 11, -100);
    caller.call(stage_controller_load_step, kObject);
    // Load numbers are not lane numbers throughout: lane 3 loads 3, but lane 11 loads 15 and lane
    // 7, further down, loads 11.
    EXPECT_EQ(loaded, (std::vector<uint32_t>{15, 16})) << "lane 11, then the companion of the final stretch";
    EXPECT_EQ(table_slot(14), data_base(16) + kDataTableOffset);
    loaded.clear();
    // Lane 0 brings its own overlay and -1 in the previous slot brings companion 17.
    slots(0, -1, -100);
    caller.call(stage_controller_load_step, kObject);
    EXPECT_EQ(loaded, (std::vector<uint32_t>{0, 17}));
    loaded.clear();
    // The same slots again: the bases stored by the last call keep the step from loading twice.
    caller.call(stage_controller_load_step, kObject);
    EXPECT_TRUE(loaded.empty()) << "everything in play is held";
}

TEST_P(StageLaneLoadingTest, ALaneThatLeftTheSlotsIsReleasedInTheSixthFrame) {
    // Lanes 4 and 5 are both held, but 5 is current. Lane 4 is thus the one that may go.
    slots(-100, -100, 5);
    put(kWork, StageCtlWork::overlay_bases[4], 0x80740000u);
    put(kWork, StageCtlWork::overlay_bases[5], 0x80750000u);
    // -100 means that no release is pending, which leaves the scheduler free to choose one.
    put(kWork, StageCtlWork::release_lane, -100);
    caller.call(stage_controller_schedule_release, kObject);
    EXPECT_EQ(get(kWork, StageCtlWork::release_lane), 4);
    EXPECT_EQ(get(kWork, StageCtlWork::release_delay), 5);
    // The delay of 5 is used up by these five calls, one each. The release itself happens in the
    // call that finds it at 0.
    for (int frame = 1; frame <= 5; frame++) {
        caller.call(stage_controller_delayed_release, kObject);
        EXPECT_EQ(release->call_count(), 0u) << frame;
    }
    caller.call(stage_controller_delayed_release, kObject);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), 0x80740000u);
    // The base must be cleared with the release. Otherwise the load step would take the lane for
    // held and not load it again.
    EXPECT_EQ(get(kWork, StageCtlWork::overlay_bases[4]), 0u);
    EXPECT_EQ(get(kWork, StageCtlWork::release_lane), -100);
    EXPECT_EQ(get(kWork, StageCtlWork::release_delay), 0);
    // With nothing pending the delay stays at 0 and does not run on to -1.
    caller.call(stage_controller_delayed_release, kObject);
    EXPECT_EQ(get(kWork, StageCtlWork::release_delay), 0);
    EXPECT_EQ(release->call_count(), 1u);
}

// The pending values -1 and 12 lead to the bases of companions 17 and 16. If the companion is not
// held, nothing is released, but the pending value still returns to -100; left at -1 it would keep
// the place occupied.
TEST_P(StageLaneLoadingTest, APendingCompanionNoLongerHeldDoesNotBlockLaterReleases) {
    put(kWork, StageCtlWork::release_lane, -1);
    put(kWork, StageCtlWork::overlay_bases[StageCtlWork::kCompanionBase17], 0u);
    caller.call(stage_controller_release_step, kObject);
    EXPECT_EQ(release->call_count(), 0u);
    EXPECT_EQ(get(kWork, StageCtlWork::release_lane), -100);
    put(kWork, StageCtlWork::release_lane, 12);
    put(kWork, StageCtlWork::overlay_bases[StageCtlWork::kCompanionBase16], 0x80760000u);
    caller.call(stage_controller_release_step, kObject);
    EXPECT_EQ(release->last_call().arg(0), 0x80760000u);
    EXPECT_EQ(get(kWork, StageCtlWork::overlay_bases[StageCtlWork::kCompanionBase16]), 0u);
}

// Direction 3 in slot 0 runs the next lane before the previous one, direction 2 the other way
// round. A zero answer ends the run: with direction 3 it keeps "previous" from running, with
// direction 2 it comes last and stops nothing.
TEST_P(StageLaneLoadingTest, SlotRoutinesRunInDirectionOrderAndStopAtAZeroAnswer) {
    std::vector<std::string> order;
    auto &next = routine("next"), &previous = routine("previous");
    next.does([&](uint8_t*, zadove_context* ctx) {
        order.push_back("next");
        game::ret(ctx, answer);
    });
    previous.does([&](uint8_t*, zadove_context* ctx) {
        order.push_back("previous");
        game::ret(ctx, 1);
    });
    constexpr uint32_t kTable = 0x80190400;
    // Fourteen entries cover lanes -1 to 12, so the index is the lane plus one: lane 3 uses entry
    // 4, lane -1 entry 0.
    for (uint32_t i = 0; i < 14; i++) mem().write<uint32_t>(kTable + 4 * i, 0);
    mem().write<uint32_t>(kTable + 4 * 4, next.addr());      // lane 3
    mem().write<uint32_t>(kTable + 4 * 0, previous.addr());  // lane -1
    slots(3, -1, -100);
    struct Case {
        int32_t direction, answer;
        std::vector<std::string> order;
    };
    for (const Case& c : {Case{3, 1, {"next", "previous"}}, Case{3, 0, {"next"}}, Case{2, 0, {"previous", "next"}}}) {
        order.clear();
        answer = c.answer;
        put(kWork, StageCtlWork::slot_direction[0], c.direction);
        caller.call(stage_controller_run_slot_routines, kTable, 10u, kObject);
        EXPECT_EQ(order, c.order) << c.direction << ", " << c.answer;
    }
    EXPECT_EQ(next.last_call().arg(0), 0u);
    EXPECT_EQ(next.last_call().arg(1), 1u);
    // The step given to the runner reaches the routine as its third argument.
    EXPECT_EQ(next.last_call().arg(2), 10u);
    order.clear();
    // A current lane alone runs nothing. For an empty slot the index would be -100 + 1 = -99, far
    // in front of the table.
    slots(-100, -100, 4);
    caller.call(stage_controller_run_slot_routines, kTable, 10u, kObject);
    EXPECT_TRUE(order.empty()) << "no lane in the slots: no table entry read";
}

// The stretch takes the old current lane, -1, as its previous one and empties the current slot
// until lane 7 arrives. Direction 2 marks slot 0 as approached, 3 marks slot 1 as left. Loading
// happens within the same call, which is why lane 7's overlay and companion 17 are already there.
TEST_P(StageLaneLoadingTest, AStretchStartAsksForItsLaneAndLoadsIt) {
    put(kWork, StageCtlWork::frame_timer, 9.0f);
    // Entry 16 of the state table is where the object's new routine must come from; the call also
    // leaves sub_state at 2.
    mem().write<uint32_t>(at(StageCtlOverlay::state_table) + 4 * (14 + 2), 0x807E0008);
    slots(-100, -100, -1);
    caller.call(stage_controller_start_stretch_to_lane_7, kObject);
    EXPECT_EQ(get(kWork, StageCtlWork::next_lane), 7);
    EXPECT_EQ(get(kWork, StageCtlWork::previous_lane), -1);
    EXPECT_EQ(get(kWork, StageCtlWork::current_lane), -100);
    EXPECT_EQ(get(kWork, StageCtlWork::slot_direction[0]), 2);
    EXPECT_EQ(get(kWork, StageCtlWork::slot_direction[1]), 3);
    EXPECT_EQ(loaded, (std::vector<uint32_t>{11, 17}));
    EXPECT_EQ(get(kWork, StageCtlWork::sub_mode), 1);
    EXPECT_EQ(get(kWork, StageCtlWork::frame_timer), 0.0f);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 2);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x807E0008u);
    auto& hook = routine("leave hook");
    mem().write<uint32_t>(at(StageCtlOverlay::lane_leave_hooks) + 4 * 7, hook.addr());
    // Just lane 7's call reaches the hook. 12 and -1 have no lane overlay, and the single call
    // counted below shows that they are passed over.
    for (uint32_t lane : {12u, static_cast<uint32_t>(-1), 7u})
        caller.call(stage_controller_lane_leave_hook, 0x55u, lane);
    ASSERT_EQ(hook.call_count(), 1u);
    EXPECT_EQ(hook.last_call().arg(0), 0x55u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StageLaneLoadingTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
