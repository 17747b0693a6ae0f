// The hit decision and the mode-9 state, the sub-state changes of the
// ground decisions, the hit reactions and hold helpers, the entries of
// modes 2, 3 and 4 and the routines reached through game data.
#include "handler_fixture.h"

namespace handler_test {
namespace {

// Adds nothing to HandlerTest but a suite name of its own. GoogleTest builds a new fixture object
// for each test, but the cases inside one test share the object, the work record and the call log.
// Call counts and sounds therefore add up from case to case, and a check after a loop sees what
// the last case left.
class HitGroundTest : public HandlerTest {};

// One decision with three outcomes, taken in order: a running boost bounces the object, otherwise
// a refused gauge hands it to a takeover, and an accepted gauge puts it in mode 9.
TEST_F(HitGroundTest, HitDecisionBouncesWhileBoostedElseAbsorbsOrTakesOver) {
    // Only element 1 is filled because trigger_side is 1 below: the side picks the x speed, so 3.0
    // in velocity[0] shows that the right entry was read.
    put(EntryData::bounce_speeds_x[1], 3.0f);
    put(EntryData::bounce_speed_y, -2.5f);
    put(kWork, ObjWork::trigger_side, 1);
    put(kWork, ObjWork::shared_state_priority, 3);
    put(G, GameGlobals::boost_timer, 5);
    caller.call(hit_decision_fall, kObject);
    // A bounce is silent and leaves the gauge unasked. The check on gauge_hit_try matters because
    // asking it at all would mean the boost was tested too late.
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(calls(game::function_address<gauge_hit_try>), 0u);
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), 3.0f);
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), -2.5f);
    EXPECT_EQ(get(kWork, ObjWork::block_timer), 16);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), 0);

    put(G, GameGlobals::boost_timer, 0);
    // With the boost at 0 the gauge's answer decides. A result of 0 sends each decision to its own
    // takeover, and both play sound 25, hence the two entries further down.
    result(game::function_address<gauge_hit_try>, 0);
    caller.call(hit_decision_fall, kObject);
    EXPECT_EQ(calls(game::function_address<takeover_fall>), 1u);
    caller.call(hit_decision_knock_back, kObject);
    EXPECT_EQ(calls(game::function_address<takeover_knock_back>), 1u);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{25, 25}));

    result(game::function_address<gauge_hit_try>, 1);
    // The bounce above cleared the priority to 0, so it is set to 3 again; otherwise a mode-9
    // entry that leaves it alone would look the same as one that clears it.
    put(kWork, ObjWork::shared_state_priority, 3);
    caller.call(hit_decision_fall, kObject);
    EXPECT_EQ(get(kObject, GameObject::mode), 9u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<hit_state_frame>);
    EXPECT_EQ(get(kWork, ObjWork::block_timer), 64);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), 3);  // left as it was
    // Still the one call from the refused hit, so the absorbed hit did not also take the object
    // over.
    EXPECT_EQ(calls(game::function_address<takeover_fall>), 1u);
}

TEST_F(HitGroundTest, ModeNineRaisesTheLevelUpToItsCap) {
    // Entering adds 4800 and stops at 28800. From 24000 the sum lands exactly on the cap; from
    // 26000 it would be 30800 and is cut back; at the cap nothing is added.
    const struct { int32_t before, after; } cases[] = {{20000, 24800}, {24000, 28800}, {26000, 28800}, {28800, 28800}};
    for (const auto& c : cases) {
        put(kWork, ObjWork::level, c.before);
        caller.call(hit_state_enter, kObject);
        EXPECT_EQ(get(kWork, ObjWork::level), c.after) << c.before;
    }
    EXPECT_EQ(get(Rumble::strength[0]), 100u);
}

TEST_F(HitGroundTest, LandingDetectorActsOnTheFirstLandingOnly) {
    caller.call(hit_state_enter, kObject);
    // Entering the mode installs the detector as a hook in slot 1 of the sub-state block, where
    // the mode's frame calls it.
    const uint32_t hook = get(kWork, ObjWork::sub_state_block[1]);
    EXPECT_EQ(hook, game::function_address<hit_state_landing_detect>);
    // A landing is contact now with none the frame before. It takes the countdown from 60 to 48,
    // and the detector then swaps its own hook for the empty routine, so later landings in the
    // same mode are not acted on.
    put(kWork, ObjWork::contact_all, 0x100u);
    put(kWork, ObjWork::contact_all_prev, 0u);
    put(kWork, ObjWork::block_timer, 60);
    EXPECT_EQ(call_u32(hit_state_landing_detect, kObject), 1u);
    EXPECT_EQ(get(kWork, ObjWork::block_timer), 48);
    EXPECT_EQ(get(kWork, ObjWork::sub_state_block[1]), game::function_address<removal_routine_empty>);
    // Standing on from the frame before: no landing.
    put(kWork, ObjWork::block_timer, 30);
    // The earlier bit, 0x200, differs from the current 0x100, yet this is no landing: what counts
    // is that there was contact before, not that it was the same bit. The detector is called
    // directly because its hook is already gone.
    put(kWork, ObjWork::contact_all_prev, 0x200u);
    caller.call(hit_state_landing_detect, kObject);
    EXPECT_EQ(get(kWork, ObjWork::block_timer), 30);
}

TEST_F(HitGroundTest, ModeNineGoesOnWhileTheCountdownRunsOrItStandsWithItsChain) {
    // The cases that end the mode run its end code, which can put the object back in list 0, so
    // that join is replaced by a fake.
    replace<object_join_seekers>("enter 0");
    // A running countdown is enough by itself, as the first two cases show. At 0 the object needs
    // both contact and a step_result of 0: without contact it ends although the result is 0, and
    // with contact 0x400 it ends once the result is 1.
    const struct {
        int32_t countdown;
        uint32_t contact;
        uint32_t step_result;
        uint32_t goes_on;
    } cases[] = {{5, 0, 1, 1}, {5, 0x400, 0, 1}, {0, 0x400, 0, 1}, {0, 0, 0, 0}, {0, 0x400, 1, 0}};
    for (const auto& c : cases) {
        put(kObject, GameObject::mode, 9);
        put(kWork, ObjWork::block_timer, c.countdown);
        put(kWork, ObjWork::contact_all, c.contact);
        put(kWork, ObjWork::step_result, c.step_result);
        EXPECT_EQ(call_u32(hit_state_continue_test, kObject, kWork), c.goes_on) << c.countdown << " " << c.contact;
        EXPECT_EQ(get(kObject, GameObject::mode), c.goes_on ? 9u : 1u);
    }
    // Two cases end the mode but the braking preset runs for just one of them, so the end does not
    // always brake. The checks below read the state left by the last case, which ended.
    EXPECT_EQ(calls(game::function_address<motion_preset_braking>), 1u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<restored_mode_frame>);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<motion_standard>);
    EXPECT_EQ(get(kWork, ObjWork::block_timer), 64);
}

TEST_F(HitGroundTest, ModeNineEndReentersOnlyTheListsTheObjectWantsAndIsOutOf) {
    FakeFunction& enter0 = replace<object_join_seekers>("enter 0");
    FakeFunction& enter1 = replace<object_join_targets>("enter 1");
    // A list is joined when its want field is nonzero and its in_list flag is 0. In the second
    // case list 0 is wanted but already joined, so only list 1 is entered; in the last, -1 counts
    // as wanting just as 1 does.
    const struct {
        int16_t want0;
        uint8_t in0;
        int16_t want1;
        uint8_t in1;
        size_t enters0, enters1;
    } cases[] = {{1, 0, 0, 0, 1, 0}, {1, 1, 1, 0, 0, 1}, {0, 0, 2, 1, 0, 0}, {-1, 0, 1, 0, 1, 1}};
    for (const auto& c : cases) {
        // The fakes count over the whole test, so each case compares the difference from its own
        // start.
        const size_t before0 = enter0.call_count(), before1 = enter1.call_count();
        put(kHeader, ProbeHeader::want_list0, c.want0);
        put(kHeader, ProbeHeader::in_list[0], c.in0);
        put(kHeader, ProbeHeader::want_list1, c.want1);
        put(kHeader, ProbeHeader::in_list[1], c.in1);
        put(kObject, GameObject::mode, 9);
        put(kWork, ObjWork::shared_state_priority, 3);
        put(kWork, ObjWork::block_timer, 0);
        caller.call(hit_state_end, kObject);
        EXPECT_EQ(enter0.call_count() - before0, c.enters0) << c.want0 << " " << int(c.in0);
        EXPECT_EQ(enter1.call_count() - before1, c.enters1) << c.want1 << " " << int(c.in1);
        EXPECT_EQ(get(kObject, GameObject::mode), 1u);
        EXPECT_EQ(get(kWork, ObjWork::block_timer), 64);  // hits refused while it runs out
        EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), 0);
    }
}

TEST_F(HitGroundTest, ModeNineFrameEndsWhenTheRunnerRanAHandler) {
    // A runner result of 0 means a handler has already dealt with this frame, and the log must
    // hold the runner alone: no timer, step or motion call may follow.
    result(game::function_address<hit_state_runner>, 0);
    size_t mark = log.size();
    caller.call(hit_state_frame, kObject);
    EXPECT_EQ(log_since(mark), (std::vector<uint32_t>{game::function_address<hit_state_runner>}));
    result(game::function_address<hit_state_runner>, 1);
    put(kWork, ObjWork::block_timer, 10);
    put(kWork, ObjWork::sub_state_block[1],
        game::function_address<motion_preset_braking>);  // any recorded routine as the hook
    mark = log.size();
    caller.call(hit_state_frame, kObject);
    // The whole list is compared, so a recorded call that is added, dropped or moved fails here.
    // The braking preset in it is the hook set above, which places the hook after the fall-only
    // preset and before the chain is rerun.
    EXPECT_EQ(log_since(mark),
              (std::vector<uint32_t>{
                  game::function_address<hit_state_runner>, game::function_address<frame_services_restored>,
                  game::function_address<block_timer_countdown>, game::function_address<follow_ring_frame>,
                  game::function_address<sway_step>, game::function_address<dust_puffs_emit>,
                  game::function_address<behaviour_step_shared>, game::function_address<motion_preset_fall_only>,
                  game::function_address<motion_preset_braking>, game::function_address<step_chain_rerun>,
                  game::function_address<motion_facing_turn>, game::function_address<speed_approach>}));
}

TEST_F(HitGroundTest, BumpFromBelowComparesTheMovementCounterUnsigned) {
    // The faster speed starts at a counter of 7. 0xFFFFFFFF tells the two readings apart: as a
    // signed number it is -1, below 7, and would give -4.0, while unsigned it is the largest value
    // and gives -5.0.
    const struct {
        uint32_t counter;
        float speed;
    } cases[] = {{0xFFFFFFFFu, -5.0f}, {7, -5.0f}, {6, -4.0f}, {0, -4.0f}};
    for (const auto& c : cases) {
        put(kWork, ObjWork::movement_counter, c.counter);
        caller.call(sub_state_bump_below, kObject);
        EXPECT_EQ(get(kObject, GameObject::velocity[1]), c.speed) << c.counter;
    }
    EXPECT_EQ(sounds().back(), 60u);
}

TEST_F(HitGroundTest, ClimbHeightFollowsTheStickAndTheBoost) {
    put(EntryData::climb_phase[0], 3);
    put(EntryData::climb_phase[1], 4);
    // The values 100 to 103 make each time name the index it was read from.
    for (int32_t i = 0; i < 4; i++) put(EntryData::climb_times[static_cast<uint32_t>(i)], 100 + i);
    // A stick above 30 selects the second phase and adds 1 to the time index; a nonzero boost adds
    // 2. Stick 31 with boost 9 reads index 1 + 2 = 3, so 103, and the boost's size makes no
    // difference.
    const struct {
        int16_t stick;
        int32_t boost;
        uint8_t phase;
        int32_t time;
    } cases[] = {{30, 0, 3, 100}, {31, 0, 4, 101}, {30, 1, 3, 102}, {31, 9, 4, 103}};
    for (const auto& c : cases) {
        put(stick(), StickInput::y, c.stick);
        put(G, GameGlobals::boost_timer, c.boost);
        caller.call(sub_state_climb, kObject);
        EXPECT_EQ(get(kWork, ObjWork::phase_flag), c.phase) << c.stick;
        EXPECT_EQ(get(kWork, ObjWork::hit_wait), c.time) << c.stick << " " << c.boost;
    }
    EXPECT_EQ(routine(game::function_address<mode_sub_state_set>).last_call().arg(2), 19u);
    EXPECT_EQ(table_sound->last_call().arg(0), 5u);
}

TEST_F(HitGroundTest, ThrownOffCallsTheStagesServiceOnlyWhenItHasOne) {
    caller.call(sub_state_thrown_off, kObject);  // slot 30 empty: no call through address 0
    // The routine's own work does not depend on the service: the word is set and sound 62 plays
    // with the slot empty.
    EXPECT_EQ(get(kWork, ObjWork::hit_word), 1u);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{62}));
    service_slot(30, "release service");
    caller.call(sub_state_thrown_off, kObject);
    EXPECT_EQ(last_service().last_call().arg(0), kObject);
    EXPECT_EQ(last_service().last_call().arg(1), 0u);
    EXPECT_EQ(get(Rumble::strength[0]), 40u);
}

TEST_F(HitGroundTest, MoveOffTheFloorSkipsTheContactStepOnTheTwoSupportKinds) {
    const uint32_t support = 0x80210000;
    put(kObject, GameObject::mode, 1);
    put(kObject, GameObject::sub_state, 54);
    put(kSet, ObjProbeSet::carrier, support);
    // Kinds 0x4080 and 0x4081 give no burst and 0x4082 gives one, but the jump sounds 104 on all
    // three.
    const struct {
        uint16_t kind;
        size_t steps;
    } cases[] = {{0x4080, 0}, {0x4081, 0}, {0x4082, 1}};
    for (const auto& c : cases) {
        put(support, GameObject::kind_code, c.kind);
        const size_t before = calls(game::function_address<effect_burst_from_table>);
        caller.call(sub_state_jump_off_floor, kObject);
        EXPECT_EQ(calls(game::function_address<effect_burst_from_table>) - before, c.steps) << std::hex << c.kind;
    }
    // With no carrier and the object in the medium, the jump plays 4 instead of 104. The total of
    // two bursts is the one from kind 0x4082 plus this one.
    put(kSet, ObjProbeSet::carrier, 0u);
    put(kSet, ObjProbeSet::in_medium, 1);
    put(kObject, GameObject::sub_state, 53);
    caller.call(sub_state_jump_off_floor, kObject);
    EXPECT_EQ(calls(game::function_address<effect_burst_from_table>), 2u);
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), -3.5f);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{104, 104, 104, 4}));
}

TEST_F(HitGroundTest, HeavyLandingAtSpeedSkipsTheSubStateBySupport) {
    put(kObject, GameObject::sub_state, 15);
    put(kObject, GameObject::velocity[1], 4.0f);
    caller.call(sub_state_landing, kObject);
    EXPECT_EQ(calls(game::function_address<sub_state_from_support>), 0u);
    EXPECT_EQ(get(kWork, ObjWork::rise), 180.0f);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{6}));
    // From the same sub-state, 3.5 is still an ordinary landing: the support chooses the sub-state
    // and rise is 0.0, where 4.0 gave 180.0 and left the support unasked.
    put(kObject, GameObject::velocity[1], 3.5f);
    caller.call(sub_state_landing, kObject);
    EXPECT_EQ(calls(game::function_address<sub_state_from_support>), 1u);
    EXPECT_EQ(get(kWork, ObjWork::rise), 0.0f);
    put(kObject, GameObject::sub_state, 2);
    put(kWork, ObjWork::prev_sub_state, 32);
    caller.call(sub_state_landing, kObject);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{6, 2, 26}));
    EXPECT_EQ(calls(game::function_address<sway_start_from_rise>), 3u);
}

TEST_F(HitGroundTest, HitReactionsTakeTheFlaggedSubStateOrAReposeOnTheGround) {
    // The flag also decides the route: a flagged sub-state goes through mode_sub_state_set, a
    // plain one through sub_state_switch_reset, so each check reads the last call of a different
    // routine.
    const struct {
        zadove_func_ptr fn;
        uint32_t flagged, plain;
    } cases[] = {{hit_reaction_middle, 67, 45}, {hit_reaction_strong, 70, 49}, {hit_reaction_low, 68, 46}};
    for (const auto& c : cases) {
        put(kWork, ObjWork::sub_state_flag, 1);
        // Refilled for each reaction, so that the 0 below is the work of this call and not left
        // over from the one before.
        put(kWork, ObjWork::pickup_timer, 9);
        caller.call(c.fn, kObject, kWork);
        EXPECT_EQ(routine(game::function_address<mode_sub_state_set>).last_call().arg(2), c.flagged);
        EXPECT_EQ(get(kWork, ObjWork::pickup_timer), 0);
        put(kWork, ObjWork::sub_state_flag, 0);
        caller.call(c.fn, kObject, kWork);
        EXPECT_EQ(routine(game::function_address<sub_state_switch_reset>).last_call().arg(1), c.plain);
    }
}

TEST_F(HitGroundTest, HoldStartClampsTheStickAngleToAHalfTurn) {
    // The limits are 90 degrees to either side: 135 is kept as 90, -100 as -90, and 45 passes
    // unchanged.
    const struct { float angle, kept; } cases[] = {{135.0f, 90.0f}, {-100.0f, -90.0f}, {45.0f, 45.0f}};
    for (const auto& c : cases) {
        put(stick(), StickInput::angle, c.angle);
        caller.call(reach_action_start, kObject, kWork);
        EXPECT_EQ(get(kWork, ObjWork::hold_angle), c.kept);
    }
    EXPECT_EQ(calls(game::function_address<reach_send_out>), 3u);
    EXPECT_EQ(get(kWork, ObjWork::action_flag), 1u);
    // 0x13D takes its low byte, as the hold from sub-state 61 does.
    caller.call(reach_action_from_sub_state, kObject, 0x13Du);
    // 0x13D is 317; its low byte 0x3D is 61.
    EXPECT_EQ(routine(game::function_address<mode_sub_state_set>).last_call().arg(2), 61u);
}

TEST_F(HitGroundTest, ReleaseResetsTheDustEmittersByTheGroundOfTheFrameBefore) {
    // A nonzero count first, so the clearing shows. With in_medium_before set the count goes to 0;
    // without it dust_puffs_raise is called with 15 and 0 instead.
    put(kWork, ObjWork::dust_counts[0], 20);
    put(kSet, ObjProbeSet::in_medium_before, 1);
    caller.call(movement_counters_clear, kWork, kSet);
    EXPECT_EQ(get(kWork, ObjWork::dust_counts[0]), 0);
    put(kSet, ObjProbeSet::in_medium_before, 0);
    caller.call(movement_counters_clear, kWork, kSet);
    EXPECT_EQ(routine(game::function_address<dust_puffs_raise>).last_call().arg(1), 15u);
    EXPECT_EQ(routine(game::function_address<dust_puffs_raise>).last_call().arg(2), 0u);

    // In a flagged sub-state nothing is put back and no service is asked.
    service_slot(30, "release service");
    // Slot 30 is filled just above on purpose: an empty slot is not called anyway, so only with a
    // service there does a call count of 0 show that the flag held it back.
    put(kWork, ObjWork::sub_state_flag, 1);
    caller.call(reach_action_release, kObject);
    EXPECT_EQ(calls(game::function_address<hold_put_back_interrupted>), 0u);
    EXPECT_EQ(last_service().call_count(), 0u);
    EXPECT_EQ(routine(game::function_address<mode_sub_state_set>).last_call().arg(2), 78u);
}

TEST_F(HitGroundTest, SwingStartsAtTheObjectsSpeed) {
    // The speed is the length of the velocity, whatever its direction: the root of 9 + 16 is 5.
    // Phase and countdown start nonzero to show that they are reset.
    put(kObject, GameObject::velocity[0], 3.0f);
    put(kObject, GameObject::velocity[1], -4.0f);
    put(kWork, ObjWork::swing_phase, 7.0f);
    put(kWork, ObjWork::swing_countdown, 12);
    caller.call(swing_start, kObject);
    EXPECT_EQ(get(kWork, ObjWork::swing_speed), 5.0f);
    EXPECT_EQ(get(kWork, ObjWork::swing_phase), 0.0f);
    EXPECT_EQ(get(kWork, ObjWork::swing_countdown), 0);
    EXPECT_EQ(routine(game::function_address<mode_sub_state_set>).last_call().arg(2), 77u);
}

TEST_F(HitGroundTest, CarryingModeKeepsTheModeAndTakesTheFlagsLowByte) {
    put(kObject, GameObject::mode, 1);
    // 0x100 is nonzero as a word but its low byte is 0, so the carry type is 0 and the chain is
    // kCarryHold. A test of the whole word would have picked the other chain.
    caller.call(carry_mode_enter, kObject, 0x100u);
    EXPECT_EQ(get(kWork, ObjWork::saved_mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::mode), 2u);
    EXPECT_EQ(get(kWork, ObjWork::carry_type), 0u);
    EXPECT_EQ(routine(game::function_address<step_chain_start_on_block>).last_call().arg(1),
              ObjWork::second_steps.at(kWork));
    EXPECT_EQ(routine(game::function_address<step_chain_start_on_block>).last_call().arg(2), HandlerChains::kCarryHold);
    caller.call(carry_mode_enter, kObject, 1u);
    EXPECT_EQ(get(kWork, ObjWork::saved_mode), 2u);  // entered from mode 2, restored to it
    EXPECT_EQ(get(kWork, ObjWork::carry_type), 1u);
    EXPECT_EQ(routine(game::function_address<step_chain_start_on_block>).last_call().arg(2),
              HandlerChains::kCarryHoldTaken);
}

TEST_F(HitGroundTest, AlternativeAimFrameIsLouderOnlyInBoostedSlotsSixAndSeven) {
    // Effect 54 needs both conditions: slot 7 without boost and slot 5 with boost each fall back
    // to 18.
    const struct {
        int32_t slot, boost;
        uint32_t effect;
    } cases[] = {{7, 1, 54}, {6, 3, 54}, {7, 0, 18}, {5, 1, 18}};
    for (const auto& c : cases) {
        put(G, GameGlobals::current_slot, c.slot);
        put(G, GameGlobals::boost_timer, c.boost);
        caller.call(aiming_alternative_enter, kObject);
        EXPECT_EQ(sounds().back(), c.effect) << c.slot << " " << c.boost;
    }
    EXPECT_EQ(get(kObject, GameObject::mode), 4u);
}

TEST_F(HitGroundTest, LiftModeIsChosenOnlyWhileNoneIsSet) {
    // A set mode is kept while the step counter is nonzero. At counter 0, mode 2 drops to 0 and
    // the stick is not read in that call, while mode 5 goes straight to a new choice. Choosing
    // gives 1 for a positive stick and 2 for a negative one; a centred stick, or button 0x2000
    // held, leaves 0.
    const struct {
        uint8_t mode, counter;
        uint16_t buttons;
        int16_t stick;
        uint8_t after;
    } cases[] = {{2, 3, 0, 20, 2},  {2, 0, 0, -20, 0}, {0, 0, 0x2000, 20, 0},
                 {5, 0, 0, -10, 2}, {0, 0, 0, 10, 1},  {0, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        put(kWork, ObjWork::lift_mode, c.mode);
        put(GameObject::step_block.at(kObject), ObjStepBlock::counter, c.counter);
        put(kPad, PadState::buttons, c.buttons);
        put(stick(), StickInput::y, c.stick);
        caller.call(lift_mode_from_stick, kObject);
        EXPECT_EQ(get(kWork, ObjWork::lift_mode), c.after) << int(c.mode) << " " << c.stick;
    }
}

TEST_F(HitGroundTest, StepAndCheckSkipsTheInterruptCheckWhenTheStepStopped) {
    // A full step that returns 0 has stopped the object's frame. The 0 is passed on to the caller,
    // and knock_vertical staying uncalled shows that the check after the step was not reached.
    result(game::function_address<behaviour_step_full>, 0);
    EXPECT_EQ(call_u32(step_and_floor_check, kObject), 0u);
    EXPECT_EQ(calls(game::function_address<knock_vertical>), 0u);
}

}  // namespace
}  // namespace handler_test
