// Light shared states: they keep the object in mode 1 and switch it to a
// reaction sub-state, plus the sub-state resets that they and many state
// routines share, and the return to mode 1 at given speeds.
#include "behaviour/behaviour.h"
#include "game/function.h"
#include "game/records/shared_states.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint8_t kSubStand = 14, kSubActionHit = 23, kSubActionCarried = 22, kSubPushed = 20, kSubStill = 34;
constexpr uint8_t kSubRideA = 25, kSubRideB = 26, kSubOnClass3 = 27, kSubOnClass4 = 29;
constexpr uint32_t kPushSoundRow = 3;
constexpr uint16_t kUnscaledFollowerKind = 0x4301;

// The sub-state n in mode 1 at the object's own facing.
void sub_state(const Frame& f, uint32_t o, uint32_t n) {
    f.call<mode_sub_state_set>(o, 1, n, static_cast<uint32_t>(f.get(o, kFacing)));
}

float slot_arg(const Frame& f, uint32_t w, uint32_t i) { return f.rd<float>(ObjWork::shared_state_args.at(w, i)); }

}  // namespace

// knock_work_reset: knock_work_reset(work)
GAME_FUNC(0x8002DAF0, 0x24, knock_work_reset) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.set(w, ObjWork::camera_flag, 1);
    f.set(w, ObjWork::oscillation_routine, 0u);
    f.set(w, ObjWork::push_block_action, 0);
    f.set(w, ObjWork::hit_word, 0);
    f.set(w, ObjWork::turn_offset, 0.0f);
    f.set(w, ObjWork::rise, 0.0f);
}

// knock_stand(object): standing again (or, in the middle of an action,
// its hit sub-state).
GAME_FUNC(0x8002DB14, 0x64, knock_stand) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, ObjWork::action_flag) != 0) {
        sub_state(f, o, kSubActionHit);
        f.set(w, ObjWork::fall_puffs_enabled, 0);
    } else {
        sub_state(f, o, kSubStand);
    }
    f.call<knock_work_reset>(w);
}

// knock_vertical(object): the handler of a knock with a vertical speed.
GAME_FUNC(0x8002DB78, 0x30, knock_vertical) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<knock_stand>(o);
    f.set(work_of(f, o), ObjWork::hit_ready, 1);
}

// knock_stand_delayed: knock_stand_delayed(object)
GAME_FUNC(0x8002DBA8, 0x3C, knock_stand_delayed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<knock_stand>(o);
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::hit_ready, 0);
    f.set(w, ObjWork::hit_wait, 25);
    f.set(w, ObjWork::loop_bank, 3);
}

// sub_state_switch_reset: sub_state_switch_reset(object, sub-state, facing)
GAME_FUNC(0x8002DBE4, 0x4C, sub_state_switch_reset) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<mode_sub_state_set>(o, 1, f.arg_u32(1) & 0xFF, f.arg_u32(2));
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::fall_puffs_enabled, 0);
    f.set(w, ObjWork::small_input_count, 0u);
    f.set(w, ObjWork::push_block_action, 0);
    f.set(w, ObjWork::turn_offset, 0.0f);
}

// sub_state_switch_fall_puffs(object, sub-state, facing): the switch with fall puffs. The
// impact test gets f12 as the switch left it, as the game's call does.
GAME_FUNC(0x8002DC30, 0x5C, sub_state_switch_fall_puffs) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<mode_sub_state_set>(o, 1, f.arg_u32(1) & 0xFF, f.arg_u32(2));
    f.call<effect_skid_burst>(o);
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::fall_puffs_enabled, 1);
    f.set(w, ObjWork::fall_puffs_left, 7);
    f.set(w, ObjWork::push_block_action, 0);
    f.set(w, ObjWork::run_up, 0u);
}

// sub_state_switch_on_slope(object, sub-state, facing): the switch with the turn angle
// laid on the ground's slope.
GAME_FUNC(0x8002DC8C, 0x80, sub_state_switch_on_slope) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<mode_sub_state_set>(o, 1, f.arg_u32(1) & 0xFF, f.arg_u32(2));
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::fall_puffs_enabled, 0);
    f.set(w, ObjWork::turn_offset, 0.0f);
    const float e = f.get(o, kTurnAngle), g = f.get(o, GameObject::ground_angle);
    f.set(o, kTurnAngle, f.get(o, kFacing) != 0 ? e - (e - g) : e - (e + g));
    f.set(w, ObjWork::push_block_action, 1);
}

// sub_state_switch_push_block: sub_state_switch_push_block(object, sub-state, facing)
GAME_FUNC(0x8002DD0C, 0x38, sub_state_switch_push_block) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sub_state_switch_reset>(o, f.arg_u32(1), f.arg_u32(2));
    f.set(work_of(f, o), ObjWork::push_block_action, 1);
}

// sub_state_land_in_action: sub_state_land_in_action(object)
GAME_FUNC(0x8002E22C, 0x48, sub_state_land_in_action) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), ObjWork::action_flag) != 0) {
        sub_state(f, o, kSubActionCarried);
    } else {
        f.call<move_dispatch>(o);
    }
}

// landing_flags_reset: landing_flags_reset(work, object)
GAME_FUNC(0x8002E274, 0x1C, landing_flags_reset) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), o = f.arg_u32(1);
    f.set(w, ObjWork::camera_flag, 0);
    f.set(w, ObjWork::phase_flag, 0);
    f.set(w, ObjWork::hit_ready, 1);
    f.set(f.get(o, GameObject::probe_set), ObjProbeSet::chain_counter, 0);
}

// followers_scale_with_carrier(object, work): every follower takes its base scale times
// the object's scale.
GAME_FUNC(0x8002E90C, 0x1F8, followers_scale_with_carrier) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    uint32_t slot = f.get(w, ObjWork::first_follower);
    for (uint32_t n = f.get(w, ObjWork::follower_count); n > 0; n--) {
        const uint32_t follower = f.get(ObjWork::followers.at(w, slot % FollowerSlot::kCount), FollowerSlot::object);
        slot = (slot + 1) % FollowerSlot::kCount;
        if (follower == 0 || f.get(follower, GameObject::kind_code) == kUnscaledFollowerKind) continue;
        for (uint32_t k = 0; k < 3; k++) {
            f.set(follower, GameObject::local_scale[k],
                  f.get(follower, GameObject::base_scale[k]) * f.get(o, GameObject::local_scale[k]));
        }
    }
}

// knock_up(object): knocked up from standing.
GAME_FUNC(0x8002ECA8, 0x48, knock_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<knock_stand_delayed>(o);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], f.get(SharedStateTables::knock_up_speed));
    f.set(work_of(f, o), ObjWork::push_block_action, 0);
}

// knock_away(object): knocked away at the speed the request carried.
GAME_FUNC(0x8002ECF0, 0x4C, knock_away) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<knock_stand_delayed>(o);
    const uint32_t w = work_of(f, o);
    for (uint32_t k = 0; k < 3; k++) f.set(o, GameObject::velocity[k], slot_arg(f, w, k));
    f.set(w, ObjWork::push_block_action, 0);
}

// knock_pushed(object): pushed, toward the facing the request saw.
GAME_FUNC(0x8002ED3C, 0x58, knock_pushed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sub_state_switch_reset>(o, kSubPushed, f.get(work_of(f, o), ObjWork::shared_state_args[4]));
    f.call<sound_request_table_start>(kPushSoundRow, 0, panned_sound_args(f, o));
}

// sub_state_still: sub_state_still(object)
GAME_FUNC(0x8002EE98, 0x40, sub_state_still) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    sub_state(f, o, kSubStill);
    const uint32_t w = work_of(f, o);
    f.call<knock_work_reset>(w);
    f.set(w, ObjWork::fall_puffs_enabled, 0);
}

// sub_state_from_support(object): the sub-state that what the object stands on asks
// for.
GAME_FUNC(0x8002E110, 0x11C, sub_state_from_support) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, ObjWork::action_flag) != 0) return sub_state(f, o, kSubActionCarried);
    const uint32_t s = object_support(f, o);
    if (s == 0) {
        f.call<move_dispatch>(o);
        return;
    }
    if (f.get(w, ObjWork::rides_parent) != 0) {
        const uint32_t bits = f.get(probe_header_of(f, f.get(o, GameObject::parent)), ProbeHeader::rider_bits) & 3;
        if (bits == 1)
            sub_state(f, o, kSubRideA);
        else if (bits == 2)
            sub_state(f, o, kSubRideB);
        return;
    }
    switch (class_of(f, s)) {
        case 3:
            sub_state(f, o, kSubOnClass3);
            f.set(w, ObjWork::lift_mode, 0);
            break;
        case 4:
            sub_state(f, o, kSubOnClass4);
            break;
        default:
            f.call<move_dispatch>(o);
            break;
    }
}

// shared_state_return_at_speeds(object): back in mode 1, in the category lists again, at
// the two speeds the request carried.
GAME_FUNC(0x8002EB04, 0x1A4, shared_state_return_at_speeds) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, ObjWork::return_timer, 300);
    f.call<player_form_apply>(o, w, 1, 0);
    f.set(o, GameObject::mode, 1);
    f.set(o, GameObject::state_routine, function_address<restored_mode_frame>);
    f.call<behaviour_parent_leave>(o);
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::want_list0, 1);
    f.set(header, ProbeHeader::want_list1, 1);
    f.set(header, ProbeHeader::want_list3, 1);
    f.call<object_join_seekers>(o);
    f.call<object_join_targets>(o);
    f.call<object_join_riders>(o);
    f.set(o, GameObject::motion_routine, function_address<motion_standard>);
    f.set(o, GameObject::velocity[0], slot_arg(f, w, 0));
    f.set(o, GameObject::velocity[1], slot_arg(f, w, 1));
    f.call<landing_flags_reset>(w, o);
    f.call<knock_vertical>(o);
    f.set(o, GameObject::hidden, 0);
    f.call<hidden_flag_set_subtree>(o, 0);
    f.call<followers_scale_with_carrier>(o, w);
    f.set(o, GameObject::local_pos[2],
          f.get(SharedStateTables::return_depth_limit) > f.get(o, GameObject::world_pos[2])
              ? f.get(SharedStateTables::return_z_near)
              : f.get(SharedStateTables::return_z_far));
    f.call<object_world_position>(GameObject::world_pos.at(o), o);
    f.call<player_camera_install>(GameGlobals::kAddress);
    f.call<sound_request_extra_factor>(1);
    f.set(w, ObjWork::shared_state_priority, 0);
}
