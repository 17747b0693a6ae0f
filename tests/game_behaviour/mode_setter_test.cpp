// The mode and sub-state setter and the wind-down helpers of the shared
// states.
#include "game/records/shared_states.h"
#include "game/records/sound_args.h"
#include "shared_state_fixture.h"

namespace shared_state_test {
namespace {

using game::SubStateTables;

// Runs the mode and sub-state setter on a test player whose tables are filled from the sub-state
// number, so a wrong table or index shows up as a wrong value. A test writes the old state
// straight into the object and work records, makes the call, then reads back the records or the
// call counts of the faked routines. Records and counts live on through a test, so a later call
// starts from what the earlier ones left. The last tests cover leaving a parent, running the
// second step block again and winding a shared state down.
class ModeSetterTest : public SharedStateTest {
protected:
    static constexpr uint32_t kBlocks = 0x80250000;

    ModeSetterTest() {
        // Sub-state s: block of bytes s, s+1, ...; class s % 5; sounding when
        // s is odd; the two per-sub-state bytes and the probe column from s.
        for (uint32_t s = 0; s < SubStateTables::kCount; s++) {
            // Blocks lie 0x20 apart and 24 bytes of each are filled, so neighbours never overlap.
            const uint32_t block = kBlocks + 0x20 * s;
            for (uint32_t i = 0; i < 24; i++) mem().write<uint8_t>(block + i, static_cast<uint8_t>(s + i));
            put(SubStateTables::blocks[s], block);
            put(SubStateTables::classes[s], static_cast<uint8_t>(s % 5));
            put(SubStateTables::sounding[s], static_cast<uint8_t>(s & 1));
            // Offsets 100, 150 and 200 keep the three columns apart: sub-state 7 reads 107, 157
            // and 207, so swapped tables cannot pass. The cast wraps past 255, which the last
            // column would reach at s = 56.
            put(SubStateTables::sub_bytes[s], static_cast<uint8_t>(s + 100));
            put(SubStateTables::flags[s], static_cast<uint8_t>(s + 150));
            put(SubStateTables::probe_shapes[s], static_cast<uint8_t>(s + 200));
        }
        routine(game::function_address<facing_change_turn_angle>).returns_f(12.5f);
    }
    // Writes the object directly and bypasses the setter, so the work record keeps its old class,
    // sounding byte and previous sub-state. A test that needs those to match must enter the
    // sub-state through the setter.
    void set(uint8_t mode, uint8_t sub) {
        put(kPlayer, GameObject::mode, mode);
        put(kPlayer, GameObject::sub_state, sub);
    }
    // Makes kOther the carrier and gives it a class, which starts at bit 10 of the id: class 4 is
    // stored as 0x1000.
    void support(uint32_t class_bits) {
        put(kProbes, ObjProbeSet::carrier, kOther);
        put(kOther, GameObject::id_low, static_cast<uint16_t>(class_bits << 10));
    }
};

TEST_F(ModeSetterTest, ASharedStateKeepsItsModeWhileTheSubStateAndItsTablesChange) {
    set(5, 3);
    // A marker that must survive: the saved mode is not written when the setter keeps the mode.
    put(kWork, ObjWork::saved_mode, 0xAA);
    put(kWork, ObjWork::step_result, 7u);
    // The low bytes alone count: 0x101 asks for mode 1 and 0x207 for sub-state 7. Mode 5 stays in
    // spite of the request.
    caller.call(mode_sub_state_set, kPlayer, 0x101, 0x207, 1);
    EXPECT_EQ(get(kPlayer, GameObject::mode), 5u);
    EXPECT_EQ(get(kPlayer, GameObject::sub_state), 7u);
    EXPECT_EQ(get(kWork, ObjWork::saved_mode), 0xAAu);
    EXPECT_EQ(get(kWork, ObjWork::prev_sub_state), 3u);
    // Byte 23 is the last one filled in the block, 7 + 23 = 30, so this also proves that the copy
    // reaches the end.
    EXPECT_EQ(mem().read<uint8_t>(ObjWork::sub_state_block.at(kWork) + 23), 30u);
    EXPECT_EQ(get(kWork, ObjWork::sub_state_class), 2u);
    EXPECT_EQ(get(kWork, ObjWork::sounding), 1u);
    EXPECT_EQ(get(kWork, ObjWork::sub_state_byte), 107u);
    EXPECT_EQ(get(kWork, ObjWork::sub_state_flag), 157u);
    EXPECT_EQ(get(kWork, ObjWork::step_result), 0u);
    EXPECT_EQ(routine(game::function_address<player_probe_column_set>).last_call().arg(2), 207u);
    // The setter hands its last argument on to the preset routine.
    EXPECT_EQ(routine(game::function_address<motion_preset_of_sub_state>).last_call().arg(1), 1u);
    // Above mode 1 the chain starts without its animation.
    EXPECT_EQ(routine(game::function_address<step_chain_sub_state_start_unanimated>).call_count(), 1u);
    EXPECT_EQ(routine(game::function_address<step_chain_sub_state_start>).call_count(), 0u);
    EXPECT_EQ(get(kPlayer, GameObject::local_rot[2]), 12.5f);

    set(1, 7);
    // From mode 1 the requested mode 0 is taken, and the mode being left goes to saved_mode.
    caller.call(mode_sub_state_set, kPlayer, 0, 8, 0);
    EXPECT_EQ(get(kPlayer, GameObject::mode), 0u);
    EXPECT_EQ(get(kWork, ObjWork::saved_mode), 1u);
    EXPECT_EQ(routine(game::function_address<step_chain_sub_state_start>).call_count(), 1u);
}

TEST_F(ModeSetterTest, ModeThreeKeepsModeAndClassAndTheAlternateFlagClearsTheClass) {
    set(3, 2);
    // The table gives s % 5, so 9 cannot come from it; finding 9 afterwards shows that mode 3 left
    // the class alone.
    put(kWork, ObjWork::sub_state_class, 9);
    caller.call(mode_sub_state_set, kPlayer, 1, 4, 0);
    EXPECT_EQ(get(kPlayer, GameObject::mode), 3u);
    EXPECT_EQ(get(kPlayer, GameObject::sub_state), 4u);
    EXPECT_EQ(get(kWork, ObjWork::sub_state_class), 9u);

    set(1, 2);
    // Sub-state 4 has class 4 in the table, so the 0 read below is due to the flag.
    put(kWork, ObjWork::alternate_flag, 1);
    caller.call(mode_sub_state_set, kPlayer, 1, 4, 0);
    EXPECT_EQ(get(kWork, ObjWork::sub_state_class), 0u);

    // Class 2 (sub-state 7) is stored as 0 when leaving sub-state 15.
    put(kWork, ObjWork::alternate_flag, 0);
    set(1, 15);
    caller.call(mode_sub_state_set, kPlayer, 1, 7, 0);
    EXPECT_EQ(get(kWork, ObjWork::sub_state_class), 0u);
    set(1, 14);
    // The counter-case: the same request from sub-state 14 in mode 1 stores the table's class 2.
    caller.call(mode_sub_state_set, kPlayer, 1, 7, 0);
    EXPECT_EQ(get(kWork, ObjWork::sub_state_class), 2u);
    set(1, 22);
    caller.call(mode_sub_state_set, kPlayer, 1, 7, 0);
    EXPECT_EQ(get(kWork, ObjWork::sub_state_class), 0u) << "leaving sub-state 22";
    set(2, 14);
    // Differs from the counter-case above in the mode alone, so mode 2 is what turns the class
    // into 0.
    caller.call(mode_sub_state_set, kPlayer, 1, 7, 0);
    EXPECT_EQ(get(kWork, ObjWork::sub_state_class), 0u) << "in mode 2";
    EXPECT_EQ(get(kPlayer, GameObject::mode), 2u);
}

TEST_F(ModeSetterTest, AClassFourSupportTurnsRequestsIntoTheCarriedSubState) {
    // Sub-state 28 is the carried one. Currents 21 and 36 are redirected to it while 22, 30 and 35
    // are not, which brackets the currents that keep their request. A request for 14, a support of
    // class 3 and a requested mode 0 also go through unchanged.
    const struct {
        int support_class;  // -1: none
        uint8_t mode, current, requested, expected;
    } cases[] = {
        {-1, 1, 40, 3, 3}, {4, 1, 30, 5, 5}, {4, 1, 40, 14, 14}, {4, 1, 40, 3, 28}, {4, 1, 21, 3, 28},
        {4, 1, 22, 3, 3},  {4, 1, 35, 3, 3}, {4, 1, 36, 3, 28},  {3, 1, 40, 3, 3},  {4, 0, 40, 3, 3},
    };
    for (const auto& c : cases) {
        // support() can set a carrier but not remove one, so it is cleared for each case.
        put(kProbes, ObjProbeSet::carrier, 0u);
        if (c.support_class >= 0) support(static_cast<uint32_t>(c.support_class));
        set(1, c.current);
        caller.call(mode_sub_state_set, kPlayer, c.mode, c.requested, 0);
        EXPECT_EQ(get(kPlayer, GameObject::sub_state), c.expected)
            << c.support_class << " " << int(c.current) << " " << int(c.requested);
    }
}

TEST_F(ModeSetterTest, LeavingASoundingSubStatePlaysTheLeaveEventOnce) {
    FakeFunction& event = sound<sound_request_event>();
    // Odd sub-states sound. 3 to 4 plays the event, while 3 to 5 stays silent because the new one
    // sounds too. With the alternate flag, going to 16 or 18 is silent as well; without it, 3 to
    // 16 plays.
    const struct {
        uint8_t from, to, alternate;
        size_t events;
    } cases[] = {{3, 4, 0, 1}, {3, 5, 0, 0}, {3, 16, 1, 0}, {3, 18, 1, 0}, {3, 16, 0, 1}, {4, 6, 0, 0}};
    for (const auto& c : cases) {
        set(1, 0);
        put(kWork, ObjWork::alternate_flag, 0);
        // Entered through the setter, not with set(), so that the work record holds the sounding
        // byte of the sub-state about to be left.
        caller.call(mode_sub_state_set, kPlayer, 1, c.from, 0);
        put(kWork, ObjWork::alternate_flag, c.alternate);
        // Counting starts after the entry call, which may itself leave a sounding sub-state of the
        // case before.
        const size_t before = event.call_count();
        caller.call(mode_sub_state_set, kPlayer, 1, c.to, 0);
        EXPECT_EQ(event.call_count() - before, c.events) << int(c.from) << " -> " << int(c.to);
        if (c.events) {
            EXPECT_EQ(event.last_call().arg(0), 24u);
        }
    }
}

TEST_F(ModeSetterTest, SubStatesStartWithTheirSounds) {
    FakeFunction& effect = sound<sound_request_effect>();
    FakeFunction& table = sound<sound_request_table_start>();
    routine(game::function_address<slot_sound_parameter>).returns(4);
    routine(game::function_address<stick_x_scaled>).returns(90);
    put(kPlayer, GameObject::screen_x, 100);
    caller.call(mode_sub_state_set, kPlayer, 1, 26, 0);
    ASSERT_EQ(table.call_count(), 1u);
    EXPECT_EQ(table.last_call().arg(0), 55u);
    EXPECT_EQ(table.last_call().arg(1), 0u);
    // The 90 is the faked stick value and not the 100 put in screen_x.
    EXPECT_EQ(get(game::SoundArgs::kAddress, game::SoundArgs::param), 90);
    EXPECT_EQ(get(game::SoundArgs::kAddress, game::SoundArgs::object_class), 4);
    for (uint8_t sub : {37, 73}) caller.call(mode_sub_state_set, kPlayer, 1, sub, 0);
    for (uint8_t sub : {41, 74}) caller.call(mode_sub_state_set, kPlayer, 1, sub, 0);
    for (uint8_t sub : {27, 39, 57, 75}) caller.call(mode_sub_state_set, kPlayer, 1, sub, 0);
    // The effects are listed in call order: 37 and 73 account for the two 10s, 41 and 74 for the
    // two 202s, and the last four sub-states add none.
    EXPECT_EQ(first_args(effect), (std::vector<uint32_t>{10, 10, 202, 202}));
    EXPECT_EQ(table.call_count(), 1u);
}

TEST_F(ModeSetterTest, DetachingAsksTheSupportOnlyWhenItIsTheParent) {
    FakeFunction& detach = replace<object_detach>("detach");
    FakeFunction& handler = routine(game::function_address<rider_release_by_parent_class>);
    put(kProbes, ObjProbeSet::carrier, kOther);
    caller.call(behaviour_parent_leave, kPlayer);
    EXPECT_EQ(detach.call_count() + handler.call_count(), 0u) << "no parent: nothing";

    // This parent is not the carrier, so the object is detached without asking the handler.
    put(kPlayer, GameObject::parent, 0x80207000u);
    caller.call(behaviour_parent_leave, kPlayer);
    EXPECT_EQ(handler.call_count(), 0u);
    EXPECT_EQ(detach.call_count(), 1u);

    put(kPlayer, GameObject::parent, kOther);
    // Lets go of the parent as a real handler could. Had the caller used the parent it read
    // earlier, it would detach a second time.
    handler.does([](uint8_t* rdram, zadove_context*) { GameObject::parent.set(rdram, kPlayer, 0u); });
    caller.call(behaviour_parent_leave, kPlayer);
    EXPECT_EQ(handler.call_count(), 1u);
    EXPECT_EQ(detach.call_count(), 1u) << "the handler let go of it: the parent is read again";
}

TEST_F(ModeSetterTest, SecondStepBlockIsReenteredOnlyWithARoutine) {
    FakeFunction& reenter = routine(game::function_address<step_block_rerun>).returns(3);
    // With no routine in the second block the result is 0 and the faked 3 never appears.
    EXPECT_EQ(call_s32(step_second_block_rerun, kPlayer), 0);
    EXPECT_EQ(reenter.call_count(), 0u);
    put(ObjWork::second_steps.at(kWork), game::ObjStepBlock::routine, 0x80401000u);
    EXPECT_EQ(call_s32(step_second_block_rerun, kPlayer), 3);
    EXPECT_EQ(reenter.last_call().arg(1), kWork + 0x80);
    EXPECT_EQ(reenter.last_call().arg(2), kWork);
}

TEST_F(ModeSetterTest, WindDownClearsTheSlotAndTheActionWords) {
    // The fields start out non-zero so that a zero afterwards proves a write.
    put(kWork, ObjWork::shared_state, 0x80401000u);
    put(kWork, ObjWork::shared_state_priority, 4);
    put(kWork, ObjWork::turn_offset, 3.0f);
    put(kWork, ObjWork::camera_flag, 1);
    put(kWork, ObjWork::rise, 2.0f);
    put(kCamera, CameraRecord::shake_left, 9);
    put(kProbes, ObjProbeSet::chain_counter, 5);
    put(kWork, ObjWork::movement_counter, 7u);
    put(kWork, ObjWork::oscillation_routine, 0x80401010u);
    put(kCamera, CameraRecord::speed[0], 3.0f);
    put(kCamera, CameraRecord::speed[1], 4.0f);
    FakeFunction& depth_speed = replace<view_zoom_speed_set>("depth speed");
    // Takes the work record first and the object second, the reverse of what the object-first
    // calls above might suggest.
    caller.call(shared_wind_down_hold, kWork, kPlayer);
    EXPECT_EQ(get(kWork, ObjWork::shared_state), 0u);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), 4) << "the priority stays";
    EXPECT_EQ(get(kWork, ObjWork::turn_offset), 0.0f);
    EXPECT_EQ(get(kWork, ObjWork::camera_flag), 0u);
    EXPECT_EQ(get(kWork, ObjWork::hit_ready), 1u);
    EXPECT_EQ(get(kWork, ObjWork::rise), 0.0f);
    EXPECT_EQ(get(kCamera, CameraRecord::shake_left), 0u);
    EXPECT_EQ(get(kProbes, ObjProbeSet::chain_counter), 0u);
    EXPECT_EQ(get(G, GameGlobals::freeze_level), 1u) << "and the camera hold";
    EXPECT_EQ(get(kCamera, CameraRecord::follow), game::function_address<removal_routine_empty>);
    EXPECT_EQ(get(kWork, ObjWork::movement_counter), 0u);
    EXPECT_EQ(get(kWork, ObjWork::oscillation_routine), 0u);
    EXPECT_EQ(get(kCamera, CameraRecord::speed[0]), 0.0f) << "the held camera does not move";
    EXPECT_EQ(get(kCamera, CameraRecord::speed[1]), 0.0f);
    ASSERT_EQ(depth_speed.call_count(), 1u);
    // The speed travels in the float register f12, so it is checked apart from the integer
    // arguments.
    EXPECT_EQ(depth_speed.last_call().f12, 0.0f);
    EXPECT_EQ(depth_speed.last_call().arg(1), 0u);
}

}  // namespace
}  // namespace shared_state_test
