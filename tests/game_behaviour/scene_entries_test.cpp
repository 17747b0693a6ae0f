// The scene, camera and timed-exit handlers, the chain-pair entries and
// the indexed state start.
#include "handler_fixture.h"

namespace handler_test {
namespace {

// Runs single scene, camera, chain-pair and aim entries on records in emulated console memory and
// checks the fields, hooks and calls each one leaves behind. A test puts the input fields, calls
// the entry, then reads back the object, its work record or the globals. Functions that would
// reach further are swapped for fakes, whose arguments and counts are checked. Records and counts
// carry over between the calls of one test, so several checks depend on the calls before them.
class SceneEntriesTest : public HandlerTest {};

// A change ANDs the stage flags with the current slot's mask and picks the request from what is
// left. Slot 2 leaves 0x0000F0F3, whose low byte 0xF3 is not zero, so the value is 8. Slot 5
// starts from that result, and 0x0000F0F3 & 0x00FF0F0C is 0, so the value is 29. The order of the
// cases matters: slot 5 first would leave 0x00FF0F0C.
TEST_F(SceneEntriesTest, SceneChangeKeepsOnlyTheSlotBitsEveryPlayedSlotAllows) {
    FakeFunction& request = replace<game_state_change_request>("request");
    replace<sound_request_table_stop>("stop table sound");
    put(EntryData::slot_masks[2], 0x0000F0F3u);
    put(EntryData::slot_masks[5], 0x00FF0F0Cu);
    put(G, GameGlobals::stage_flags, 0x00FFFFFFu);
    const struct {
        int32_t slot;
        uint32_t mask, value;
    } cases[] = {{2, 0x0000F0F3u, 8}, {5, 0x00000000u, 29}};
    for (const auto& c : cases) {
        put(G, GameGlobals::current_slot, c.slot);
        caller.call(scene_change, kObject);
        EXPECT_EQ(get(G, GameGlobals::stage_flags), c.mask) << c.slot;
        EXPECT_EQ(request.last_call().arg(1), 22u);
        EXPECT_EQ(request.last_call().arg(2), c.value) << c.slot;
    }
    // Only the low byte picks the request.
    put(EntryData::slot_masks[5], 0x00000100u);
    put(G, GameGlobals::stage_flags, 0x00000100u);
    caller.call(scene_change, kObject);
    EXPECT_EQ(request.last_call().arg(2), 29u);
    EXPECT_EQ(calls(game::function_address<player_camera_still_install>), 3u);
}

TEST_F(SceneEntriesTest, SceneEndHandsTheHookThePositionAndSkipsAMissingHook) {
    put(kObject, GameObject::world_pos[0], 12.0f);
    put(kObject, GameObject::world_pos[1], -3.5f);
    put(EntryData::scene_hook_depth, 7.25f);
    put(G, GameGlobals::transition_end, 1);
    caller.call(scene_end, kObject);  // no hook installed: no call through address 0
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<exit_scene_end_wait>);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 32);
    EXPECT_EQ(get(G, GameGlobals::transition_end), 0u);
    EXPECT_EQ(routine(game::function_address<step_chain_pair_start>).last_call().arg(1), HandlerChains::kScene);

    FakeFunction& hook = fake(0x807E0000, "scene-end spawn hook");
    std::vector<float> seen;
    // The position arrives as an address in the second argument. The three floats are copied out
    // while the hook runs, because the caller may reuse that memory once the call returns.
    hook.does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t p = static_cast<uint32_t>(ctx->r5);
        for (uint32_t i = 0; i < 3; i++) seen.push_back(rd<float>(rdram, p + 4 * i));
    });
    put(G, GameGlobals::scene_end_spawn_hook, 0x807E0000u);
    caller.call(scene_end, kObject);
    ASSERT_EQ(hook.call_count(), 1u);
    EXPECT_EQ(hook.last_call().arg(0), kObject);
    EXPECT_EQ(seen, (std::vector<float>{12.0f, -3.5f, 7.25f}));
}

// The requester's entry_variant, 0 or 1, indexes a pair of speeds. entry_requester_pushed gets the
// requester as its third argument, while entry_drift_pushed finds it through linked_object, so
// that link must be in place before the second call.
TEST_F(SceneEntriesTest, PushedEntriesTakeTheSpeedOfTheRequestersFacing) {
    put(EntryData::push_speeds[0], -1.5f);
    put(EntryData::push_speeds[1], 2.5f);
    put(EntryData::drift_speeds[0], -0.75f);
    put(EntryData::drift_speeds[1], 0.5f);
    const uint32_t requester = 0x80210000;
    for (int32_t side : {0, 1}) {
        put(requester, GameObject::entry_variant, side);
        caller.call(entry_requester_pushed, kObject, kWork, requester);
        EXPECT_EQ(get(kObject, GameObject::velocity[0]), side ? 2.5f : -1.5f);
        put(kWork, ObjWork::linked_object, requester);
        caller.call(entry_drift_pushed, kObject);
        EXPECT_EQ(get(kObject, GameObject::velocity[0]), side ? 0.5f : -0.75f);
    }
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<motion_plain>);
    // Started by number the state has no requester: the first speed.
    put(kWork, ObjWork::linked_object, 0u);
    // The velocity still holds 0.5 from side 1, so -0.75 shows that a zero link picks index 0
    // instead of leaving the old speed.
    caller.call(entry_drift_pushed_plus_x, kObject);
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), -0.75f);
    EXPECT_EQ(get(kObject, GameObject::pose), 1);
}

// Both fakes write to one vector, so the test sees the order of the leaves as well as their
// number: list 0 first, then list 1. The first call runs before the test sets either in_list flag
// and leaves nothing.
TEST_F(SceneEntriesTest, StillEntryLeavesOnlyTheListsItIsIn) {
    FakeFunction& leave0 = replace<object_leave_seekers>("leave 0");
    FakeFunction& leave1 = replace<object_leave_targets>("leave 1");
    std::vector<int> order;
    leave0.does([&](uint8_t*, zadove_context*) { order.push_back(0); });
    leave1.does([&](uint8_t*, zadove_context*) { order.push_back(1); });
    caller.call(entry_preset_still_unlisted, kObject, kWork);
    EXPECT_TRUE(order.empty());
    put(kHeader, ProbeHeader::in_list[0], 1);
    put(kHeader, ProbeHeader::in_list[1], 1);
    put(kWork, ObjWork::turn_offset, 3.0f);
    caller.call(entry_preset_still_unlisted, kObject, kWork);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    EXPECT_EQ(get(kWork, ObjWork::turn_offset), 0.0f);
}

// The faked chain start writes 9 into the vertical velocity. Reading -6 afterwards means the entry
// sets its speed after starting the chain; in the other order the 9 would remain.
TEST_F(SceneEntriesTest, PresetsComeAfterTheChainStartButAnEntrysOwnSpeedWins) {
    put(EntryData::lift_step_y, 0.25f);
    put(EntryData::lift_scale, 1.5f);
    routine(game::function_address<step_chain_pair_start>).does([&](uint8_t* rdram, zadove_context*) {
        log.push_back(game::function_address<step_chain_pair_start>);
        wr<float>(rdram, GameObject::velocity[1].at(kObject), 9.0f);  // the chain's entry routine
    });
    caller.call(entry_lift_from_drop, kObject);
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), -6.0f);
    EXPECT_EQ(get(kObject, GameObject::velocity_step[1]), 0.25f);
    EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 4.5f);
    EXPECT_EQ(get(kObject, GameObject::local_scale[2]), 1.5f);

    // Hidden for a scene without the stage's landing hook; with it, the
    // hook hears the position.
    caller.call(entry_scene_out_of_play, kObject, kWork);
    EXPECT_EQ(get(kObject, GameObject::hidden), 1u);
    FakeFunction& hook = fake(0x807E0100, "landing hook");
    put(G, GameGlobals::landing_hook, 0x807E0100u);
    put(kObject, GameObject::world_pos[0], 10.0f);
    put(kObject, GameObject::world_pos[1], 4.0f);
    put(kWork, ObjWork::facing_factor_other, -1.0f);
    caller.call(entry_scene_out_of_play, kObject, kWork);
    // The hook hears a point 2 further along x and 2 less in y than the object: 10 becomes 12 and
    // 4 becomes 2. Under the MIPS calling convention these floats travel in f12 and f14 and use up
    // the first two argument places; the object is the fourth argument.
    EXPECT_EQ(hook.last_call().f12, 12.0f);
    EXPECT_EQ(hook.last_call().f14, 2.0f);
    EXPECT_EQ(hook.last_call().arg(3), kObject);
}

// child_count says how many filled slots to find, not how many slots to look at. With a count of 2
// the walk meets a in slot 0, passes the empty slot 1, meets b in slot 2 and stops, so c stays
// although its kind matches. Of the two met, a has kind 0x4001 and is not released.
TEST_F(SceneEntriesTest, ChildWalkCountsOnlyFilledSlots) {
    FakeFunction& release = replace<object_tree_release>("release");
    caller.call(marker_children_release, kObject);  // no children: no slot read
    EXPECT_EQ(release.call_count(), 0u);
    const uint32_t a = 0x80210000, b = 0x80210400, c = 0x80210800;
    put(a, GameObject::kind_code, 0x4001);
    put(b, GameObject::kind_code, 0x4016);
    put(c, GameObject::kind_code, 0x4016);
    put(kObject, GameObject::children[0], a);
    put(kObject, GameObject::children[2], b);
    put(kObject, GameObject::children[3], c);  // past the count
    put(kObject, GameObject::child_count, 2);
    caller.call(marker_children_release, kObject);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), b);
}

// Starting state k takes row k of three tables: the sub-state, the per-frame routine and the entry
// to call. A waiting shared state is cleared to 0 while its priority of 4 stays.
TEST_F(SceneEntriesTest, IndexedStartDropsThePendingStateButKeepsItsPriority) {
    replace<memory_fill_bytes>("fill");
    replace<stage_room_object_move>("enter list");
    FakeFunction& entry = fake(0x807E0200, "entry");
    for (uint32_t k : {3u, 10u, 13u}) {
        put(IndexedStates::sub_states[k], static_cast<uint8_t>(40 + k));
        put(IndexedStates::routines[k], 0x807E0300u + k);
        put(IndexedStates::entries[k], 0x807E0200u);
    }
    put(kWork, ObjWork::shared_state, 0x807E0400u);
    put(kWork, ObjWork::shared_state_priority, 4);
    put(kWork, ObjWork::movement_counter, 7u);
    const struct {
        uint32_t k;
        bool fixed_camera;
    } cases[] = {{3, false}, {10, true}, {13, true}};
    for (const auto& c : cases) {
        // Counts grow over the whole test, so the camera checks compare with the count before the
        // call. Row 3 adds one still install, rows 10 and 13 one fixed install each.
        const size_t fixed = calls(game::function_address<player_camera_fixed_install>),
                     hold = calls(game::function_address<player_camera_still_install>);
        caller.call(indexed_state_start, kObject, c.k);
        EXPECT_EQ(get(kObject, GameObject::sub_state), 40 + c.k);
        EXPECT_EQ(get(kObject, GameObject::state_routine), 0x807E0300u + c.k);
        EXPECT_EQ(calls(game::function_address<player_camera_fixed_install>) - fixed, c.fixed_camera ? 1u : 0u) << c.k;
        EXPECT_EQ(calls(game::function_address<player_camera_still_install>) - hold, c.fixed_camera ? 0u : 1u) << c.k;
    }
    EXPECT_EQ(entry.call_count(), 3u);
    EXPECT_EQ(calls(game::function_address<carried_pools_keep_children>), 1u);
    EXPECT_EQ(get(kWork, ObjWork::shared_state), 0u);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), 4);
    EXPECT_EQ(get(kWork, ObjWork::movement_counter), 100u);
}

// Object 0 returns without the remove call. For kObject the three wishes are copied from the box
// record to the header; the 5 put in want_list1 shows that a wish of 0 is copied too, not skipped.
TEST_F(SceneEntriesTest, PooledResetRestoresTheDefaultListsAndIgnoresNoObject) {
    caller.call(pooled_reset_default_lists, 0u);
    EXPECT_EQ(calls(game::function_address<carried_pools_remove_live>), 0u);
    put(kBox, ProbeBoxRecord::want_list0, 1);
    put(kBox, ProbeBoxRecord::want_list1, 0);
    put(kBox, ProbeBoxRecord::want_list3, 2);
    put(kHeader, ProbeHeader::want_list1, 5);
    caller.call(pooled_reset_default_lists, kObject);
    EXPECT_EQ(calls(game::function_address<carried_pools_remove_live>), 1u);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list0), 1);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list3), 2);
}

// Entering the state installs its frame routine. The phase entries then change the mode or
// sub-state and put their own hooks in sub_state_block, where slot 1 holds the phase's test and
// slot 4 its motion.
TEST_F(SceneEntriesTest, AimEntriesInstallTheirPhaseHooks) {
    replace<object_category_lists_register>("register");
    caller.call(aim_launch_enter, kObject);
    EXPECT_EQ(get(kObject, GameObject::mode), 8u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<aim_launch_frame>);
    EXPECT_EQ(get(kWork, ObjWork::sub_state_block[1]), game::function_address<aim_launch_phase_stand_test>);
    EXPECT_EQ(get(kWork, ObjWork::sub_state_block[4]), game::function_address<aim_launch_phase_stand_motion>);
    EXPECT_EQ(get(kWork, ObjWork::time_limit), 360);
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), 4.5f);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list3), 1);

    // A marker in place of the frame routine. It is still there after the air and stand entries,
    // so neither of them installs a routine.
    put(kObject, GameObject::state_routine, 0x807E0500u);
    caller.call(aim_launch_phase_air_enter, kObject);
    EXPECT_EQ(get(kObject, GameObject::mode), 104u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
    caller.call(aim_launch_phase_stand_enter, kObject);
    EXPECT_EQ(get(kObject, GameObject::mode), 8u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x807E0500u);  // the routine stays
    EXPECT_EQ(get(kWork, ObjWork::sub_state_block[1]), game::function_address<aim_launch_phase_stand_test>);

    replace<sound_request_table_start>("table sound");
    caller.call(aim_launch_phase_flight_enter, kObject);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 3u);
    EXPECT_EQ(get(kWork, ObjWork::sub_state_block[4]), game::function_address<aim_launch_phase_flight_motion>);
    EXPECT_EQ(get(Rumble::strength[0]), 80u);
    EXPECT_EQ(get(Rumble::hold[0]), 30u);
    EXPECT_EQ(get(Rumble::decay[0]), 5u);
}

// The priority starts at 0, so the refusal in mode 8 comes from the mode and not from a stronger
// pending request. After the air entry the mode is 104, and the same request returns 1 and raises
// the priority to 6.
TEST_F(SceneEntriesTest, AimStateRefusesRequestsInItsFirstPhaseOnly) {
    replace<object_category_lists_register>("register");
    put(kWork, ObjWork::shared_state_priority, 0);
    caller.call(aim_launch_enter, kObject);
    EXPECT_EQ(call_u32(shared_state_request_fixed_camera, kObject), 0u);  // mode 8: even the top priority is refused
    EXPECT_EQ(get(kWork, ObjWork::shared_state), 0u);
    caller.call(aim_launch_phase_air_enter, kObject);
    EXPECT_EQ(call_u32(shared_state_request_fixed_camera, kObject), 1u);
    EXPECT_EQ(get(kWork, ObjWork::shared_state), game::function_address<scene_fixed_camera>);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), 6);
}

}  // namespace
}  // namespace handler_test
