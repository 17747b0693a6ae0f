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
        f.call<func_8002E488>(o);
        return;
    }
    if (f.call<func_8002B798>(o) != 0) {
        f.call<func_8002E4F0>(o);
    } else {
        f.call_addr(NoCounter, o);
    }
    object_sound(f, o, 25);
}

}  // namespace
}  // namespace game::behaviour

// func_8002E5E4(object), func_8002E670(object): the hit decision, with the
// fall or the fly-off as the outcome without counter.
GAME_FUNC(0x8002E5E4, 0x8C) {
    Frame f(rdram, ctx);
    hit_decision<function_address<func_8002D208>>(f);
}
GAME_FUNC(0x8002E670, 0x8C) {
    Frame f(rdram, ctx);
    hit_decision<function_address<func_8002D34C>>(f);
}

// func_8002E488(object): the bounce while boosted.
GAME_FUNC(0x8002E488, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_8002DBA8>(o);
    f.set(o, GameObject::velocity[0], EntryData::bounce_speeds_x.get(rdram, f.get(w, ObjWork::trigger_side)));
    f.set(o, GameObject::velocity[1], f.get(EntryData::bounce_speed_y));
    f.set(w, ObjWork::push_block_action, 0);
    f.set(w, ObjWork::shared_state_priority, 0);
    f.set(w, ObjWork::movement_counter, 0);
    f.set(w, ObjWork::block_timer, 16);
}

// func_8002E4F0(object): enters the mode-9 state. The priority stays.
GAME_FUNC(0x8002E4F0, 0xF4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_8002AFDC>(o, w);
    f.set(o, GameObject::mode, kModeHit);
    f.set(o, GameObject::state_routine, function_address<func_800301F4>);
    f.set(w, kSecondHook, function_address<func_80030300>);
    f.call<func_80028118>(o, HandlerChains::kKnockDown, HandlerChains::kKnockDown);
    f.call<func_800231C8>(o, f.get(o, GameObject::pose));
    f.call<func_800227C4>(o, w);
    f.call<func_80036900>(w, 10u, 2u);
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

// func_800301F4(object): the frame of the mode-9 state.
GAME_FUNC(0x800301F4, 0x10C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<func_80030194>(o, w) == 0) return;
    f.call<func_800433D0>(o);
    f.call<func_80030104>(o);
    f.call<func_80041D3C>(o);
    f.call<func_80041450>(o);
    f.call<func_80036924>(o);
    f.call<func_80021A44>(o);
    if (work_standing(f, w) && f.get(w, ObjWork::camera_flag) != 0) {
        f.call<func_8002E274>(w, o);
        f.set(o, GameObject::local_rot[2], f.get(w, ObjWork::facing_factor) * f.get(o, GameObject::ground_angle));
    }
    if (f.get(f.get(o, GameObject::probe_set), ObjProbeSet::in_medium) != 0) {
        f.call<func_800232A4>(o);
    } else {
        f.call<func_800231AC>(o);
    }
    f.call_addr(f.get(w, kSecondHook), o);
    if (f.call<func_80030120>(o, w) == 0) return;
    f.set(w, ObjWork::step_result, U32(f.call<func_80028220>(o)));
    f.call<func_8003635C>(o);
    f.call<func_80023EA0>(o);
}

// func_80030120(object, work): v0 = 1 while the mode-9 state goes on.
GAME_FUNC(0x80030120, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, ObjWork::block_timer) != 0) {
        if (work_standing(f, w)) f.call<func_800232C0>(o);
        return f.ret(1);
    }
    if (work_standing(f, w) && f.get(w, ObjWork::step_result) == 0) return f.ret(1);
    f.call<func_8002E6FC>(o);
    f.ret(0);
}

// func_80030300(object): the landing detector, once: the first landing
// sets the countdown and puts the do-nothing routine in its place.
GAME_FUNC(0x80030300, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (work_standing(f, w) && (f.get(w, ObjWork::contact_all_prev) & ObjWork::kStanding) == 0) {
        f.set(w, ObjWork::block_timer, 48);
        f.set(w, kSecondHook, function_address<func_80065284>);
    }
    f.ret(1);
}

// func_8002E6FC(object): the end of the mode-9 state: back to mode 1 and
// the contact lists, hits refused for 64 frames.
GAME_FUNC(0x8002E6FC, 0xCC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::mode, 1);
    f.call<func_8002E110>(o);
    f.set(o, GameObject::state_routine, function_address<func_80043450>);
    f.call<func_8002E274>(w, o);
    f.set(w, ObjWork::block_timer, 64);
    const uint32_t header = probe_header_of(f, o);
    if (f.get(header, ProbeHeader::want_list0) != 0 && f.get(header, ProbeHeader::in_list[0]) == 0)
        f.call<func_8005FA48>(o);
    if (f.get(header, ProbeHeader::want_list1) != 0 && f.get(header, ProbeHeader::in_list[1]) == 0)
        f.call<func_8005FAE0>(o);
    f.set(o, GameObject::motion_routine, function_address<func_800233B4>);
    f.call<func_8002AFA0>();
    f.set(w, ObjWork::shared_state_priority, 0);
}
