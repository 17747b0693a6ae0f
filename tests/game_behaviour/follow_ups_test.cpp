// Branches of the follow-ups: the action step and its ending choice, the
// placement of a put-down object, the finishers of the carry action, the
// finishing end tests, the request gate of the chain-ended routine, and
// the phase motions of the aim state.
#include "handler_fixture.h"

namespace handler_test {
namespace {

class FollowUpsTest : public HandlerTest {};

TEST_F(FollowUpsTest, ActionStepLetsTheExtensionFallBackWhenTheButtonIsLetGo) {
    put(kWork, ObjWork::action_step, 1);
    // Letting go of the button sends extension state 3 or 2 to 1 and leaves 1 as it is; holding it
    // keeps 3. The step returns 1 in these rows, which means the action goes on.
    const struct { uint8_t state, held, after; } cases[] = {{3, 0, 1}, {3, 1, 3}, {1, 0, 1}, {2, 0, 1}};
    for (const auto& c : cases) {
        put(kWork, ObjWork::extension_state, c.state);
        put(G, GameGlobals::button_flags[2], c.held);
        EXPECT_EQ(call_u32(carry_action_step, kObject), 1u);
        EXPECT_EQ(get(kWork, ObjWork::extension_state), c.after) << int(c.state) << " " << int(c.held);
    }
    // The extension at rest takes its catch; with nothing to take (v0 1)
    // the step goes on.
    put(kWork, ObjWork::extension_state, 0);
    // The end check runs once and action_step falls to 0, but this call still returns 1. The call
    // after it finds action_step at 0, makes the ending choice and returns 0.
    EXPECT_EQ(call_u32(carry_action_step, kObject), 1u);
    EXPECT_EQ(calls(game::function_address<reach_end_check>), 1u);
    EXPECT_EQ(get(kWork, ObjWork::action_step), 0u);
    // The action over: the ending choice.
    put(kWork, ObjWork::contact_all, 0x100u);
    EXPECT_EQ(call_u32(carry_action_step, kObject), 0u);
    EXPECT_EQ(calls(game::function_address<sub_state_from_support>), 1u);
}

TEST_F(FollowUpsTest, EndingChoiceByTheGroundOrTheSpeed) {
    // The limits are strict: 2.5 and -2.5 lie beyond them and take the release, while exactly 2.0
    // does not and leads to sub-state 78.
    put(CarryData::ending_speed_high, 2.0f);
    put(CarryData::ending_speed_low, -2.0f);
    // Set so that the clearing shows. The sub-state flag is still 0 here, and the choice without
    // ground contact is then the delayed knock.
    put(kWork, ObjWork::action_flag, 1);
    caller.call(carry_action_ending_choice, kObject);  // in the air
    EXPECT_EQ(calls(game::function_address<knock_stand_delayed>), 1u);
    EXPECT_EQ(get(kWork, ObjWork::action_flag), 0u);
    put(kWork, ObjWork::sub_state_flag, 1);
    for (float vx : {2.5f, -2.5f}) {
        put(kObject, GameObject::velocity[0], vx);
        caller.call(carry_action_ending_choice, kObject);
    }
    EXPECT_EQ(calls(game::function_address<landing_flags_reset>), 2u);  // the release, twice
    put(kObject, GameObject::velocity[0], 2.0f);
    caller.call(carry_action_ending_choice, kObject);
    // Call counts run on through a test, so a count still at 2 means that this last call did not
    // release.
    EXPECT_EQ(calls(game::function_address<landing_flags_reset>), 2u);
    EXPECT_EQ(routine(game::function_address<mode_sub_state_set>).last_call().arg(2), 78u);
}

TEST_F(FollowUpsTest, PlacementVariantByTheSubStateFlagThenTheCameraFlag) {
    const uint32_t item = 0x80210000;
    put(kObject, GameObject::world_pos[0], 100.0f);
    put(kObject, GameObject::world_pos[1], 50.0f);
    put(kObject, GameObject::world_pos[2], 4.0f);
    // The depth is added to the carrier's z, 4.0 - 1.0 = 3.0, and is not affected by the facing.
    put(CarryData::placement_depth, -1.0f);
    put(kWork, ObjWork::facing_factor, -1.0f);
    put(kWork, ObjWork::hold_angle, 30.0f);
    // The replaced routine gets the variant in r6 and gives its two offsets back through the
    // pointers in r4 and r5. With 8.0 and -2.0 the expected x is 100 + 8 x -1 = 92, mirrored by
    // the facing factor, and y is 50 - 2 = 48, which the facing leaves alone.
    routine(game::function_address<reach_end_offsets>).does([&](uint8_t* rdram, zadove_context* ctx) {
        log.push_back(static_cast<uint32_t>(ctx->r6));
        wr<float>(rdram, static_cast<uint32_t>(ctx->r4), 8.0f);
        wr<float>(rdram, static_cast<uint32_t>(ctx->r5), -2.0f);
    });
    // The first row sets both flags and still gives 30, so the sub-state flag goes before the
    // camera flag. The camera flag decides between 10 and 0 once the sub-state flag is clear.
    const struct {
        uint8_t flag, camera;
        uint32_t variant;
    } cases[] = {{1, 1, 30}, {0, 1, 10}, {0, 0, 0}};
    for (const auto& c : cases) {
        put(kWork, ObjWork::sub_state_flag, c.flag);
        put(kWork, ObjWork::camera_flag, c.camera);
        caller.call(carry_put_down_place, item, kObject, kWork);
        EXPECT_EQ(log.back(), c.variant);
    }
    // The hold angle is the fourth argument and arrives as the raw bits of a float, so it is
    // turned back before the comparison.
    EXPECT_EQ(bitsf(routine(game::function_address<reach_end_offsets>).last_call().arg(3)), 30.0f);
    EXPECT_EQ(get(item, GameObject::local_pos[0]), 92.0f);
    EXPECT_EQ(get(item, GameObject::local_pos[1]), 48.0f);
    EXPECT_EQ(get(item, GameObject::local_pos[2]), 3.0f);
}

TEST_F(FollowUpsTest, FinishersPutDownOrTakeByWhatTheCarrierHolds) {
    const uint32_t item = 0x80210000;
    make_object(item, 0x80212000, 0x80211000, 0x80211100);
    replace<object_detach>("to top level");
    replace<object_tree_release>("release");
    put(kObject, GameObject::mode, 1);
    put(kWork, ObjWork::action_flag, 1);
    put(kWork, ObjWork::action_step, 1);
    put(kWork, ObjWork::touched_item, item);
    // 0x100 in contact_all is ground contact in these tests. On the ground this finisher ends in
    // sub-state 1; the second call, without contact, ends in 14.
    put(kWork, ObjWork::contact_all, 0x100u);
    put(kWork, ObjWork::sub_state_class, 1);
    caller.call(carry_action_finish_put_down, kObject, kWork);  // not holding: put down quietly
    EXPECT_EQ(calls(game::function_address<shrink_put_down>), 1u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
    EXPECT_EQ(get(kWork, ObjWork::action_flag), 0u);
    EXPECT_EQ(get(kWork, ObjWork::action_step), 0u);
    // The first call cleared the flag. Left at 0, it would send the finisher down its path for no
    // action under way, which the last part of this test covers.
    put(kWork, ObjWork::action_flag, 1);
    put(kWork, ObjWork::contact_all, 0u);
    caller.call(carry_action_finish_put_down, kObject, kWork);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 14u);
    // Hanging: the extension rests, nothing is put down.
    put(kWork, ObjWork::action_flag, 1);
    put(kObject, GameObject::sub_state, 34);
    // Only the difference is checked, because the finishers called above may have rested the
    // extension too.
    const size_t rests = calls(game::function_address<reach_rest>);
    caller.call(carry_action_finish_take_use, kObject, kWork);
    EXPECT_EQ(calls(game::function_address<reach_rest>) - rests, 1u);
    EXPECT_EQ(calls(game::function_address<pickup_collect>), 0u);
    // Otherwise the second finisher takes and uses what is linked.
    put(kWork, ObjWork::action_flag, 1);
    put(kObject, GameObject::sub_state, 2);
    put(kWork, ObjWork::touched_item, item);
    caller.call(carry_action_finish_take_use, kObject, kWork);
    EXPECT_EQ(calls(game::function_address<pickup_collect>), 1u);
    // No action under way and holding: the carry action ends, the object used.
    put(kWork, ObjWork::action_flag, 0);
    put(kWork, ObjWork::holding, 1);
    put(kWork, ObjWork::touched_item, item);
    put(kWork, ObjWork::saved_mode, 1);
    // This finisher puts down during an action, but with none under way and an object held it uses
    // the object instead: the collect count goes from 1 to 2 and the state routine becomes the one
    // for the restored mode.
    caller.call(carry_action_finish_put_down, kObject, kWork);
    EXPECT_EQ(calls(game::function_address<pickup_collect>), 2u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<restored_mode_frame>);
}

TEST_F(FollowUpsTest, FinishingInPlaceReposesByTheGroundAndReinstallsTheCamera) {
    replace<object_category_lists_register>("register");
    // A step_result of 1 says that the chain is done, and the end test answers 0 for finished.
    // With 0, as in the last check of this test, it answers 1 and the behaviour carries on.
    put(kWork, ObjWork::step_result, 1u);
    // The priority and the box centre start non-zero so that their clearing shows.
    put(kWork, ObjWork::shared_state_priority, 5);
    put(kHeader, ProbeHeader::box_centre[1], 7);
    put(kWork, ObjWork::contact_all, 0x100u);
    EXPECT_EQ(call_u32(end_test_chain_restore_full, kObject, kWork), 0u);
    EXPECT_EQ(calls(game::function_address<sub_state_switch_reset>), 1u);
    EXPECT_EQ(routine(game::function_address<player_camera_install>).last_call().arg(0), G);
    EXPECT_EQ(get(kHeader, ProbeHeader::box_centre[1]), 0);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), 0);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    // Only the contact changes: off the ground the full ending picks the vertical knock in place
    // of the sub-state switch.
    put(kWork, ObjWork::contact_all, 0u);
    caller.call(end_test_chain_restore_full, kObject, kWork);
    EXPECT_EQ(calls(game::function_address<knock_vertical>), 1u);

    // The plain ending is tried without ground contact and goes by the sub-state: 25 leads to the
    // standing knock, 24 to the sub-state switch. The switch count of 2 includes the one from the
    // full ending above.
    put(kObject, GameObject::sub_state, 25);
    caller.call(end_test_chain_restore, kObject, kWork);
    EXPECT_EQ(calls(game::function_address<knock_stand>), 1u);
    put(kObject, GameObject::sub_state, 24);
    caller.call(end_test_chain_restore, kObject, kWork);
    EXPECT_EQ(calls(game::function_address<sub_state_switch_reset>), 2u);
    put(kWork, ObjWork::step_result, 0u);
    EXPECT_EQ(call_u32(end_test_chain_restore, kObject, kWork), 1u);
}

TEST_F(FollowUpsTest, ChainEndedRoutineLetsARequestInOnlyOnceTheChainIsDone) {
    // While the chain runs, requests are kept out: own_behaviour_may_run is not even asked, and
    // the frame goes on to the trail history.
    put(kWork, ObjWork::step_result, 0u);
    caller.call(shared_frame_chain_gated, kObject);
    EXPECT_EQ(calls(game::function_address<own_behaviour_may_run>), 0u);
    EXPECT_EQ(calls(game::function_address<trail_history_phase>), 1u);
    // With a shared state installed, the frame goes to behaviour_step_shared and does not reach
    // the trail history, whose count stays at 1.
    put(kWork, ObjWork::shared_state, 0x807E0000u);
    caller.call(shared_frame_chain_gated, kObject);
    EXPECT_EQ(calls(game::function_address<behaviour_step_shared>), 1u);
    EXPECT_EQ(calls(game::function_address<trail_history_phase>), 1u);
    put(kWork, ObjWork::step_result, 1u);
    // The chain is done, so requests are now asked for. A result of 0 means that a handler took
    // the frame; rerunning the chain after it would work on whatever state that handler has just
    // set.
    result(game::function_address<own_behaviour_may_run>, 0);
    const size_t refreshes = calls(game::function_address<step_chain_rerun>);
    caller.call(shared_frame_chain_gated, kObject);
    EXPECT_EQ(calls(game::function_address<step_chain_rerun>), refreshes);  // a handler ran: the frame is over
    result(game::function_address<own_behaviour_may_run>, 1);
    result(game::function_address<step_chain_rerun>, 0);
    caller.call(shared_frame_chain_gated, kObject);
    EXPECT_EQ(calls(game::function_address<trail_history_phase>), 2u);
    // The 0 given back by the rerun ends up in step_result, so the next frame finds a chain that
    // is running again.
    EXPECT_EQ(get(kWork, ObjWork::step_result), 0u);
}

TEST_F(FollowUpsTest, LandingInAnActionTurnsWithTheGroundByTheFacing) {
    put(kObject, GameObject::ground_angle, 12.0f);
    put(kWork, ObjWork::foot_probe_offset, 3.5f);
    // Facing 1 takes the ground angle as it is and facing 0 negates it, since a mirrored object
    // has to lean the other way on the same slope.
    for (int32_t facing : {1, 0}) {
        put(kObject, GameObject::pose, facing);
        caller.call(sub_state_action_landing, kObject);
        EXPECT_EQ(get(kObject, GameObject::local_rot[2]), facing ? 12.0f : -12.0f);
    }
    EXPECT_EQ(get(kObject, GameObject::pivot[1]), 3.5f);
    // Turned about: facing flipped, angle negated.
    put(kObject, GameObject::pose, 1);
    put(kObject, GameObject::local_rot[2], 20.0f);
    caller.call(turn_about, kObject);
    // Both halves belong together: pose 1 asks for facing 0 and 20.0 becomes -20.0. Flipping the
    // facing alone would mirror the lean as well.
    EXPECT_EQ(routine(game::function_address<facing_set>).last_call().arg(1), 0u);
    EXPECT_EQ(get(kObject, GameObject::local_rot[2]), -20.0f);
}

TEST_F(FollowUpsTest, GroundPhaseTumblesAtSpeedAndLeavesSlowlyEnoughToTurn) {
    // The wrap hands its argument back unchanged, so the expected angles are plain sums.
    replace<angle_wrap>("wrap").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = ctx->f12.fl; });
    put(AimData::tumble_high, 0.25f);
    put(AimData::tumble_low, -0.25f);
    put(AimData::gauge_target, 1.0f);
    // Beyond 0.25 either way the angle turns against the sign of vx, by 3 at a speed of 0.5 and by
    // 6 at 2.0, so four times the speed only doubles the turn. At 0.1 the angle stays at 10 and a
    // turn step of 6.0 is set instead.
    const struct {
        float vx, angle_after, step;
    } cases[] = {
        {-2.0f, 16.0f, 0.0f}, {2.0f, 4.0f, 0.0f}, {-0.5f, 13.0f, 0.0f}, {0.5f, 7.0f, 0.0f}, {0.1f, 10.0f, 6.0f}};
    // The turn step is not reset between rows, so the slow row has to come last; the 0.0 in the
    // rows before it shows that tumbling starts no turn.
    for (const auto& c : cases) {
        put(kObject, GameObject::velocity[0], c.vx);
        put(kObject, GameObject::local_rot[2], 10.0f);
        put(kWork, ObjWork::turn_offset, 5.0f);
        caller.call(aim_launch_phase_slide_motion, kObject);
        EXPECT_EQ(get(kObject, GameObject::local_rot[2]), c.angle_after) << c.vx;
        EXPECT_EQ(get(kWork, ObjWork::turn_step), c.step) << c.vx;
        EXPECT_EQ(get(kWork, ObjWork::turn_offset), 0.0f);
    }
}

TEST_F(FollowUpsTest, SecondPhaseOnGroundSlidesIntoTheGroundPhaseOrBackToTheFirst) {
    put(AimData::ground_speed_high, 1.0f);
    put(AimData::ground_speed_low, -1.0f);
    put(kWork, ObjWork::contact_all, 0x100u);
    // 1.5 is beyond the limit of 1.0, so the object slides on into sub-state 2. At 0.5 it lies
    // between the limits and returns to sub-state 0 in mode 8, with the ground angle times the
    // facing factor: 8.0 x -1.0 = -8.0. The check answers 0 both times.
    put(kObject, GameObject::velocity[0], 1.5f);
    EXPECT_EQ(call_u32(aim_launch_phase_air_check, kObject), 0u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 2u);
    put(kObject, GameObject::velocity[0], 0.5f);
    put(kObject, GameObject::ground_angle, 8.0f);
    put(kWork, ObjWork::facing_factor, -1.0f);
    put(kHeader, ProbeHeader::count, 0u);
    EXPECT_EQ(call_u32(aim_launch_phase_air_check, kObject), 0u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0u);
    EXPECT_EQ(get(kObject, GameObject::mode), 8u);
    EXPECT_EQ(get(kObject, GameObject::local_rot[2]), -8.0f);
}

}  // namespace
}  // namespace handler_test
