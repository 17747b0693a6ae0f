// The strongest shared states: they wind down whatever the object was
// doing (held object, followers, parent and support, camera, the slot),
// switch it to mode 10 with a sub-state and per-frame routine of their own,
// start a chain pair and announce the change.
#include "behaviour/behaviour.h"
#include "game/function.h"
#include "game/records/back_references.h"
#include "game/records/rumble.h"
#include "game/records/shared_states.h"

using namespace game;
using namespace game::behaviour;

namespace {

// Writing this mode discards the object's previous one. Handlers that need the old mode back copy
// it to saved_mode before they call take_over: takeover_from_table, takeover_fall,
// takeover_knock_back and takeover_carried_off do so, the others do not. Keep the copy ahead of
// take_over when adding a handler, or saved_mode would simply hold 10.
constexpr uint8_t kModeTakenOver = 10;
constexpr uint16_t kKeepListsParentKind = 0x400B;
constexpr uint32_t kCarrySlot = 30, kSpawnSlot = 5, kFlyOffSlot = 12;
constexpr uint8_t kRemovedGameMode = 9;
// Written to shared_state_priority as the last step of takeover_fall and takeover_knock_back, so
// it stands after their wind-down has run.
constexpr int32_t kTakeoverPriority = 3;
constexpr int32_t kSquashBlockFrames = 64;

// The three fields belong together: the sub-state names the takeover, and the routine is the
// address that runs it each frame. takeover_fall_landed later swaps the routine alone and so stays
// in the same mode and sub-state.
void take_over(const Frame& f, uint32_t o, uint8_t sub, uint32_t routine) {
    f.set(o, GameObject::mode, kModeTakenOver);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, routine);
}

// The step call takes two chain numbers, and the takeovers give the same one for both.
void chain_pair(const Frame& f, uint32_t o, uint32_t chain) { f.call<step_chain_pair_start>(o, chain, chain); }

void rumble(const Frame& f, uint8_t strength, uint8_t hold, uint8_t decay) {
    f.set(Rumble::strength[0], strength);
    f.set(Rumble::hold[0], hold);
    f.set(Rumble::decay[0], decay);
}

void effect_at(const Frame& f, uint32_t o, uint32_t effect) {
    f.call<sound_request_effect>(effect, panned_sound_args(f, o));
}

// The object that service slot 30 was told of, let go.
void release_carried(const Frame& f, uint32_t w) {
    const uint32_t service = objects::service_routine(f, kCarrySlot);
    if (service != 0) f.call_addr(service, f.get(w, ObjWork::carried_object), 1);
}

// Goes with object_category_lists_unregister: that call handles the lists, this one drops the
// wishes for lists 0, 1 and 3. The wish for list 2 is left alone here; takeover_off_stage clears
// that one itself.
void clear_list_wishes(const Frame& f, uint32_t o) {
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::want_list0, 0);
    f.set(header, ProbeHeader::want_list1, 0);
    f.set(header, ProbeHeader::want_list3, 0);
}

// The stage's spawn at the object's position, with the argument its flags
// select. An empty spawn slot spawns nothing.
void spawn_at(const Frame& f, uint32_t o) {
    const uint32_t service = objects::service_routine(f, kSpawnSlot);
    if (service == 0) return;
    const uint32_t desc = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
    // Shifting by 30 keeps the top two bits of the 32-bit flags word, so the index runs from 0 to
    // 3. Flags of 0x80000000, for example, select spawn_args[2].
    const uint32_t k = f.get(desc, StageDesc::flags) >> 30;
    f.call_addr(service, SharedStateTables::kSpawnKind, GameObject::world_pos.at(o),
                f.get(SharedStateTables::spawn_args[k]));
}

}  // namespace

// takeover_release_carried_followers(work, object): the carried object and the followers let go.
GAME_FUNC(0x8002BF0C, 0x54, takeover_release_carried_followers) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), o = f.arg_u32(1);
    if (f.get(w, ObjWork::carried_object) != 0) release_carried(f, w);
    f.call<follow_ring_release_queued>(o);
}

// takeover_leave_support_parent(object, work): leaves support and parent. A parent that is
// the support hears of it and keeps the object; a parent of kind 0x400B
// keeps it too, out of lists 0 and 3 only.
GAME_FUNC(0x8002CF94, 0x120, takeover_leave_support_parent) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    // Support and parent are read before anything is released, so the choice below rests on the
    // relations as they were on entry, whatever the release calls change.
    const uint32_t s = object_support(f, o), p = f.get(o, GameObject::parent);
    const uint32_t header = probe_header_of(f, o);
    bool leave_all = true;
    if (s != 0 && s == p) {
        // One object is both support and parent here, so a single release covers both relations,
        // and leave_all stays true: the list wishes are dropped below as well.
        f.call<rider_release_by_parent_class>(o);
    } else if (p == 0 || f.get(p, GameObject::kind_code) == kKeepListsParentKind) {
        if (f.get(header, ProbeHeader::in_list[0]) != 0) f.call<object_leave_seekers>(o);
        if (f.get(header, ProbeHeader::in_list[3]) != 0) f.call<object_leave_riders>(o);
        leave_all = false;
    } else {
        f.call<object_detach>(o);
    }
    if (leave_all) {
        f.call<object_category_lists_unregister>(o);
        f.set(header, ProbeHeader::want_list0, 0);
        f.set(header, ProbeHeader::want_list3, 0);
    }
    // Runs on all three paths, after the relations are settled. The carried object is then
    // reported without a test for zero.
    f.call<action_end_let_go>(o, w);
    release_carried(f, w);
}

// takeover_save_tallies(object): the tallies as they stand, kept for a restart.
GAME_FUNC(0x8002D0B4, 0xB0, takeover_save_tallies) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), g = GameGlobals::kAddress;
    // The spawn record is noted only while an entry is pending; the tallies below are saved in
    // either case.
    if (f.get(g, GameGlobals::pending_entry) != 0) {
        f.call<object_holder_note>(o, f.get(BackReferences::player_spawn_record));
    }
    for (uint32_t i = 0; i < GameGlobals::tallies.count; i++) {
        f.set(g, GameGlobals::saved_tallies[i], f.get(g, GameGlobals::tallies[i]));
    }
    f.set(g, GameGlobals::saved_stage_counter, f.get(g, GameGlobals::stage_counter));
    // Both lengths come from the counts of the live arrays, so the saved arrays must have room for
    // as many entries. If a live array grows, its saved twin has to grow with it.
    f.call<memory_copy_halves>(GameGlobals::saved_pickup_history.at(g), GameGlobals::pickup_history.at(g),
                               GameGlobals::pickup_history.count);
    f.call<memory_copy_halves>(GameGlobals::saved_slot_counters.at(g), GameGlobals::slot_counters.at(g),
                               4 * GameGlobals::slot_counters.count);
}

GAME_FUNC(0x8002D164, 0x34, takeover_leave_and_save) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<takeover_leave_support_parent>(o, w);
    // Set after the support and parent are left, so it replaces any motion routine that leaving
    // them may have installed. Callers that want another motion, or none, must set it after this
    // call.
    f.set(o, GameObject::motion_routine, function_address<motion_plain>);
    f.call<takeover_save_tallies>(o);
}

GAME_FUNC(0x8002D198, 0x34, takeover_empty_counter_leave) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    // Comes before takeover_save_tallies copies the slot counters, so a change made here is part
    // of what gets saved. Reversing the two would save the counters as they were before the
    // takeover.
    f.call<slot_counter_set>(0, w);
    f.call<takeover_leave_and_save>(o, w);
}

GAME_FUNC(0x8002D1CC, 0x3C, takeover_full_wind_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.set(o, kTurnAngle, 0.0f);
    f.call<takeover_empty_counter_leave>(o, w);
    // The wind-down helpers take the work record first, unlike the takeover calls around them,
    // which take the object first.
    f.call<shared_wind_down_hold>(w, o);
}

// takeover_from_table(object): the handler of the table-driven takeover; the
// request left its entry number (as a float) and its requester.
GAME_FUNC(0x8002C3B4, 0x13C, takeover_from_table) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The argument slot holds the bits of a float, so it is read as one and then cut to a whole
    // number: 2.0f gives entry 2. The entry number indexes three tables without a range check, so
    // the requester must supply a valid one. Argument 3, in contrast, is read as a plain address.
    const uint32_t k = static_cast<uint32_t>(static_cast<int32_t>(f.rd<float>(ObjWork::shared_state_args.at(w, 1))));
    const uint32_t requester = f.get(w, ObjWork::shared_state_args[3]);
    f.set(w, ObjWork::saved_mode, f.get(o, GameObject::mode));
    f.call<takeover_release_carried_followers>(w, o);
    // The entry's own routine runs before take_over, so it still sees the object's old mode,
    // sub-state and frame routine.
    f.call_addr(f.get(SharedStateTables::entry_routines[k]), o, w, requester);
    take_over(f, o, f.get(SharedStateTables::entry_sub_states[k]), f.get(SharedStateTables::entry_frames[k]));
    f.set(w, ObjWork::probe_shape, 0);
    f.call<player_form_apply>(o, w, 0, 0);
    f.set(w, ObjWork::linked_object, requester);
    f.call<shared_wind_down>(w, o);
    // One entry freezes the objects instead of holding the camera. The fixed camera is a separate
    // test made afterwards, so its install comes on top of whichever choice was made here.
    if (k == SharedStateTables::kEntryFlagHold) {
        f.call<freeze_objects_begin>();
    } else {
        f.call<player_camera_hold>();
    }
    if (k == SharedStateTables::kEntryFixedCamera) f.call<player_camera_fixed_install>(o);
    // Cleared last, after the entry routine and the wind-down have run, so the new frame routine
    // does not start with a step result or exit request left over from the previous state.
    f.set(w, ObjWork::created, 0);
    f.set(w, ObjWork::step_result, 0u);
    f.set(w, ObjWork::exit_pending, 0);
}

// takeover_hold(object): held in sub-state 31.
GAME_FUNC(0x8002CC3C, 0x88, takeover_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<action_end_let_go_hold_test>(o, w);
    take_over(f, o, 31, function_address<shared_frame_own_check>);
    chain_pair(f, o, SharedStateChains::kWindDown);
    f.call<shared_wind_down>(w, o);
    f.call<player_camera_hold>();
    f.set(o, kTurnAngle, 0.0f);
    // Only component 0 of the velocity and its step is cleared; component 1 carries on.
    // takeover_off_stage and takeover_fly_off clear both.
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
}

// takeover_off_stage(object): taken off the stage, hidden and out of every list.
GAME_FUNC(0x8002CD7C, 0xE0, takeover_off_stage) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<action_end_let_go>(o, w);
    // The hook is optional. It runs while the object is still visible and listed, with its motion
    // routine in place, and receives the three position components followed by the object.
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::landing_hook);
    if (hook != 0) {
        f.call_addr(hook, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]),
                    f.get(o, GameObject::world_pos[2]), o);
    }
    f.call<object_category_lists_unregister>(o);
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::honour_lists, 0);
    f.set(header, ProbeHeader::want_list2, 0);
    f.set(header, ProbeHeader::primary, 0u);
    f.set(header, ProbeHeader::kind_bits, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, 1);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity_step[1], 0.0f);
    f.call<sound_request_event>(24);
    // This changes the mode of the whole game, not the object's mode, which take_over sets on the
    // next line.
    f.set(GameGlobals::kAddress, GameGlobals::game_mode, kRemovedGameMode);
    take_over(f, o, 34, function_address<shared_frame_plain>);
}

// takeover_fall(object): lifted away (sub-state 17).
GAME_FUNC(0x8002D208, 0xE8, takeover_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<takeover_full_wind_down>(o, w);
    f.set(w, ObjWork::saved_mode, f.get(o, GameObject::mode));
    take_over(f, o, 17, function_address<takeover_fall_frame>);
    // Must follow the full wind-down, which leaves motion_plain installed. Velocity component 0 is
    // zeroed after the preset so that the preset cannot leave a value there.
    f.call<motion_preset_analog_run_fall>(o);
    f.set(o, GameObject::velocity[0], 0.0f);
    chain_pair(f, o, SharedStateChains::kTakeover);
    // Table sound 22 keeps its number across handlers: takeover_fall_landed stops it on the
    // ground, and takeover_fly_off stops it if it is still busy.
    f.call<sound_request_table_start>(22, 0, 0);
    effect_at(f, o, 134);
    f.call<sound_request_event>(1);
    rumble(f, 100, 10, 9);
    f.set(w, ObjWork::shared_state_priority, kTakeoverPriority);
}

// takeover_fall_landed(object): the lift's chain done on the ground.
GAME_FUNC(0x8002D2F0, 0x5C, takeover_fall_landed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<motion_preset_stop>(o);
    // Only the frame routine changes; mode 10 and sub-state 17 from takeover_fall remain. The step
    // result is cleared after the ground chain starts, so the rest routine does not read the
    // lift's result.
    f.set(o, GameObject::state_routine, function_address<takeover_fall_rest_frame>);
    chain_pair(f, o, SharedStateChains::kLiftGround);
    f.set(work_of(f, o), ObjWork::step_result, 0u);
    f.call<sound_request_table_stop>(22, 0);
}

// takeover_knock_back(object): knocked back (sub-state 10).
GAME_FUNC(0x8002D34C, 0xB0, takeover_knock_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, ObjWork::saved_mode, f.get(o, GameObject::mode));
    // The old mode is already saved at this point. The wind-down also installs motion_plain, so
    // motion_knock_back has to come later to take effect.
    f.call<takeover_full_wind_down>(o, w);
    take_over(f, o, 10, function_address<takeover_knock_back_frame>);
    f.call<motion_knock_back>(o, static_cast<uint32_t>(f.get(o, kFacing)));
    chain_pair(f, o, SharedStateChains::kKnockBack);
    // Not stopped in this handler; takeover_fly_off looks for sound 35 and stops it if it is busy.
    f.call<sound_request_table_start>(35, 0, 0);
    f.call<sound_request_event>(13);
    rumble(f, 100, 10, 9);
    f.set(w, ObjWork::shared_state_priority, kTakeoverPriority);
}

namespace {

// The first steps of takeover_stop_still and takeover_squash.
void stop_in_place(const Frame& f, uint32_t o, uint32_t w, uint8_t sub, uint32_t routine, uint32_t chain) {
    f.call<takeover_empty_counter_leave>(o, w);
    f.call<shared_wind_down>(w, o);
    take_over(f, o, sub, routine);
    chain_pair(f, o, chain);
    // Has to come last, because takeover_empty_counter_leave installed motion_plain. Moved before
    // that call, the zero would be overwritten and the object would keep a motion routine.
    f.set(o, GameObject::motion_routine, 0u);
}

}  // namespace

// takeover_stop_still(object): stopped still (sub-state 12).
GAME_FUNC(0x8002D3FC, 0xA0, takeover_stop_still) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // Shares takeover_shrink_frame with takeover_hit_hard; only the sub-state, 12 here and 16
    // there, tells the two apart.
    stop_in_place(f, o, w, 12, function_address<takeover_shrink_frame>, SharedStateChains::kTakeover);
    f.call<player_camera_still_install>();
    effect_at(f, o, 83);
    f.call<sound_request_event>(14);
}

// takeover_squash(object): squashed (sub-state 13); the base scale is kept
// for the squash routine.
GAME_FUNC(0x8002D49C, 0xA0, takeover_squash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    stop_in_place(f, o, w, 13, function_address<takeover_squash_frame>, SharedStateChains::kFlyOff);
    f.set(w, ObjWork::block_timer, kSquashBlockFrames);
    f.set(o, kTurnAngle, 0.0f);
    // The two oscillation fields serve as storage here: offset holds base scale 0 and step holds
    // base scale 1. They are filled after the wind-down in stop_in_place, so it cannot overwrite
    // them.
    f.set(w, ObjWork::oscillation_offset, f.get(o, GameObject::base_scale[0]));
    f.set(w, ObjWork::oscillation_step, f.get(o, GameObject::base_scale[1]));
    f.call<player_camera_still_install>();
    f.call<sound_request_event>(25);
}

// takeover_hit_hard(object): hit hard (sub-state 16): the counter pays and the
// followers drop.
GAME_FUNC(0x8002D53C, 0xB0, takeover_hit_hard) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // Leaves the support directly instead of through takeover_empty_counter_leave, so this handler
    // neither calls slot_counter_set nor saves the tallies. That keeps the counter available for
    // the test below.
    f.call<takeover_leave_support_parent>(o, w);
    f.call<shared_wind_down>(w, o);
    take_over(f, o, 16, function_address<takeover_shrink_frame>);
    chain_pair(f, o, SharedStateChains::kTakeover);
    f.set(o, GameObject::motion_routine, 0u);
    // With a counter of zero there is nothing to pay and gauge_hit is skipped. The music mode,
    // camera and followers are handled either way.
    if (f.get(GameGlobals::kAddress, slot_counter(f)) != 0) f.call<gauge_hit>(o);
    f.call<gauge_music_mode>();
    f.call<player_camera_still_install>();
    f.call<follower_line_drop_all>(o);
}

// takeover_carried_off(object): carried off (sub-state 5).
GAME_FUNC(0x8002D5EC, 0x180, takeover_carried_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<action_end_let_go_hold_test>(o, w);
    // A held object is put down before slot 30 is told to let go, and both happen while the object
    // still has its old mode.
    if (f.get(w, ObjWork::holding) != 0) f.call<carry_put_down_reacting>(o, w);
    release_carried(f, w);
    f.call<shared_wind_down_hold>(w, o);
    f.set(w, ObjWork::saved_mode, f.get(o, GameObject::mode));
    take_over(f, o, 5, function_address<shared_frame_chain_to_aim>);
    chain_pair(f, o, SharedStateChains::kCarried);
    f.call<motion_preset_stop>(o);
    f.call<behaviour_parent_leave>(o);
    f.call<object_category_lists_unregister>(o);
    clear_list_wishes(f, o);
    spawn_at(f, o);
    effect_at(f, o, 506);
    rumble(f, 70, 10, 9);
    // Set last so that neither motion_preset_stop nor the calls after it can replace the routine.
    f.set(o, GameObject::motion_routine, function_address<motion_standard_clean>);
}

// takeover_aim_closed(object): the aim state of a closed object (sub-state 6).
GAME_FUNC(0x8002D76C, 0x12C, takeover_aim_closed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // Runs before take_over, which then has the final say on the sub-state. In the other order,
    // whatever this call writes there could replace the 6.
    f.call<jump_force_sub_state>(o, w);
    take_over(f, o, 6, function_address<shared_frame_chain_restore_full>);
    chain_pair(f, o, SharedStateChains::kAim);
    f.call<motion_preset_stop>(o);
    f.call<behaviour_parent_leave>(o);
    f.call<object_category_lists_unregister>(o);
    clear_list_wishes(f, o);
    // Here the wind-down follows take_over and the list removal, whereas takeover_carried_off does
    // it before both.
    f.call<shared_wind_down_hold>(w, o);
    spawn_at(f, o);
    f.call<aim_launch_charge_marker_remove>(w);
    f.set(o, kTurnAngle, 0.0f);
    effect_at(f, o, 507);
    f.call<sound_request_level_loop>(1, 0);
    f.set(o, GameObject::motion_routine, function_address<motion_standard>);
}

// takeover_fly_off(object): flying off (sub-state 11). Of the two table sounds
// the takeovers start, the one still playing stops.
GAME_FUNC(0x8002E7C8, 0xFC, takeover_fly_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // This handler does not leave the support or save the tallies. takeover_fly_off_request does
    // both first and then calls it; a direct caller gets only the steps below.
    take_over(f, o, 11, function_address<takeover_lift_wait>);
    chain_pair(f, o, SharedStateChains::kFlyOff);
    f.set(o, GameObject::velocity_step[1], 0.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    const uint32_t service = objects::service_routine(f, kFlyOffSlot);
    if (service != 0) f.call_addr(service, o);
    f.call<shared_wind_down_hold>(w, o);
    f.set(o, GameObject::motion_routine, function_address<motion_plain>);
    f.set(o, kTurnAngle, 0.0f);
    f.call<sound_request_table_stop_most>();
    f.call<sound_request_table_start>(21, 0, 0);
    // At most one of the two sounds is stopped: 22, started by takeover_fall, is tested first, and
    // 35, from takeover_knock_back, only if 22 is not busy.
    if (f.call<sound_request_table_busy>(22, 0) != 0) {
        f.call<sound_request_table_stop>(22, 0);
    } else if (f.call<sound_request_table_busy>(35, 0) != 0) {
        f.call<sound_request_table_stop>(35, 0);
    }
}

// takeover_fly_off_request(object): the fly-off as a request.
GAME_FUNC(0x8002E8C4, 0x48, takeover_fly_off_request) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The same two steps as takeover_empty_counter_leave, in the same order: the counter is set
    // before the tallies are saved. takeover_fly_off comes last so that its motion and sub-state
    // stand.
    f.call<slot_counter_set>(0, w);
    f.call<takeover_leave_and_save>(o, w);
    f.set(o, kTurnAngle, 0.0f);
    f.call<takeover_fly_off>(o);
}
