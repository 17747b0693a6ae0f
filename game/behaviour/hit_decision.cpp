// What a hit does to the object: a short bounce while boosted, the mode-9
// state while the current slot's counter absorbs it, or a takeover when it
// does not; with the mode-9 state's frame, its continuation test and its
// end.
#include "behaviour/behaviour.h"
#include "game/records/state_handler_data.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint8_t kModeHit = 9;
constexpr int32_t kLevelRaise = 4800, kLevelCap = 28800;

template <uint32_t NoCounter>
void hit_decision(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (f.get(GameGlobals::kAddress, GameGlobals::boost_timer) != 0) {
        f.call<hit_boost_bounce>(o);
        return;
    }
    if (f.call<gauge_hit_try>(o) != 0) {
        f.call<hit_state_enter>(o);
    } else {
        f.call_addr(NoCounter, o);
    }
    object_sound(f, o, 25);
}

}  // namespace
}  // namespace game::behaviour

// hit_decision_fall: hit_decision_fall(object), hit_decision_knock_back(object): the hit decision, with the
// fall or the fly-off as the outcome without counter.
GAME_FUNC(0x8002E5E4, 0x8C, hit_decision_fall) {
    Frame f(rdram, ctx);
    hit_decision<function_address<takeover_fall>>(f);
}
GAME_FUNC(0x8002E670, 0x8C, hit_decision_knock_back) {
    Frame f(rdram, ctx);
    hit_decision<function_address<takeover_knock_back>>(f);
}

// hit_boost_bounce(object): the bounce while boosted.
GAME_FUNC(0x8002E488, 0x68, hit_boost_bounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<knock_stand_delayed>(o);
    f.set(o, GameObject::velocity[0], EntryData::bounce_speeds_x.get(rdram, f.get(w, ObjWork::trigger_side)));
    f.set(o, GameObject::velocity[1], f.get(EntryData::bounce_speed_y));
    f.set(w, ObjWork::push_block_action, 0);
    f.set(w, ObjWork::shared_state_priority, 0);
    f.set(w, ObjWork::movement_counter, 0);
    f.set(w, ObjWork::block_timer, 16);
}

// hit_state_enter(object): enters the mode-9 state. The priority stays.
GAME_FUNC(0x8002E4F0, 0xF4, hit_state_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<action_end_let_go>(o, w);
    f.set(o, GameObject::mode, kModeHit);
    f.set(o, GameObject::state_routine, function_address<hit_state_frame>);
    f.set(w, kSecondHook, function_address<hit_state_landing_detect>);
    f.call<step_chain_pair_start>(o, HandlerChains::kKnockDown, HandlerChains::kKnockDown);
    f.call<motion_knock_back>(o, f.get(o, GameObject::pose));
    f.call<effect_debris_from_hit>(o, w);
    f.call<dust_puffs_raise>(w, 10u, 2u);
    f.set(w, ObjWork::step_result, 0);
    f.set(w, ObjWork::block_timer, 64);
    f.set(w, ObjWork::rise, 0.0f);
    f.set(w, ObjWork::turn_offset, 0.0f);
    f.set(o, GameObject::local_rot[2], 0.0f);
    f.set(w, ObjWork::oscillation_routine, 0);
    f.set(w, ObjWork::push_block_action, 0);
    f.set(w, ObjWork::movement_counter, 0);
    const int32_t level = f.get(w, ObjWork::level) + kLevelRaise;
    f.set(w, ObjWork::level, level > kLevelCap ? kLevelCap : level);
    impact_feedback(f, 100, 10, 9);
}

// hit_state_frame(object): the frame of the mode-9 state.
GAME_FUNC(0x800301F4, 0x10C, hit_state_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<hit_state_runner>(o, w) == 0) return;
    f.call<frame_services_restored>(o);
    f.call<block_timer_countdown>(o);
    f.call<follow_ring_frame>(o);
    f.call<sway_step>(o);
    f.call<dust_puffs_emit>(o);
    f.call<behaviour_step_shared>(o);
    if (work_standing(f, w) && f.get(w, ObjWork::camera_flag) != 0) {
        f.call<landing_flags_reset>(w, o);
        f.set(o, GameObject::local_rot[2], f.get(w, ObjWork::facing_factor) * f.get(o, GameObject::ground_angle));
    }
    if (f.get(f.get(o, GameObject::probe_set), ObjProbeSet::in_medium) != 0) {
        f.call<motion_preset_float>(o);
    } else {
        f.call<motion_preset_fall_only>(o);
    }
    f.call_addr(f.get(w, kSecondHook), o);
    if (f.call<hit_state_continue_test>(o, w) == 0) return;
    f.set(w, ObjWork::step_result, U32(f.call<step_chain_rerun>(o)));
    f.call<motion_facing_turn>(o);
    f.call<speed_approach>(o);
}

// hit_state_continue_test(object, work): v0 = 1 while the mode-9 state goes on.
GAME_FUNC(0x80030120, 0x74, hit_state_continue_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, ObjWork::block_timer) != 0) {
        if (work_standing(f, w)) f.call<motion_preset_braking>(o);
        return f.ret(1);
    }
    if (work_standing(f, w) && f.get(w, ObjWork::step_result) == 0) return f.ret(1);
    f.call<hit_state_end>(o);
    f.ret(0);
}

// hit_state_landing_detect(object): the landing detector, once: the first landing
// sets the countdown and puts the do-nothing routine in its place.
GAME_FUNC(0x80030300, 0x3C, hit_state_landing_detect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (work_standing(f, w) && (f.get(w, ObjWork::contact_all_prev) & ObjWork::kStanding) == 0) {
        f.set(w, ObjWork::block_timer, 48);
        f.set(w, kSecondHook, function_address<removal_routine_empty>);
    }
    f.ret(1);
}

// hit_state_end(object): the end of the mode-9 state: back to mode 1 and
// the contact lists, hits refused for 64 frames.
GAME_FUNC(0x8002E6FC, 0xCC, hit_state_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::mode, 1);
    f.call<sub_state_from_support>(o);
    f.set(o, GameObject::state_routine, function_address<restored_mode_frame>);
    f.call<landing_flags_reset>(w, o);
    f.set(w, ObjWork::block_timer, 64);
    const uint32_t header = probe_header_of(f, o);
    if (f.get(header, ProbeHeader::want_list0) != 0 && f.get(header, ProbeHeader::in_list[0]) == 0)
        f.call<object_join_seekers>(o);
    if (f.get(header, ProbeHeader::want_list1) != 0 && f.get(header, ProbeHeader::in_list[1]) == 0)
        f.call<object_join_targets>(o);
    f.set(o, GameObject::motion_routine, function_address<motion_standard>);
    f.call<player_camera_resume>();
    f.set(w, ObjWork::shared_state_priority, 0);
}
