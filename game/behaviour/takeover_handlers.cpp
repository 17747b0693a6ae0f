// The strongest shared states: they wind down whatever the object was
// doing (held object, followers, parent and support, camera, the slot),
// switch it to mode 10 with a sub-state and per-frame routine of their own,
// start a chain pair and announce the change.
#include "behaviour/behaviour.h"
#include "game/function.h"
#include "game/records/back_references.h"
#include "game/records/behaviour_routines.h"
#include "game/records/rumble.h"
#include "game/records/shared_states.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint8_t kModeTakenOver = 10;
constexpr uint16_t kKeepListsParentKind = 0x400B;
constexpr uint32_t kCarrySlot = 30, kSpawnSlot = 5, kFlyOffSlot = 12;
constexpr uint8_t kRemovedGameMode = 9;
constexpr int32_t kTakeoverPriority = 3;
constexpr int32_t kSquashBlockFrames = 64;

void take_over(const Frame& f, uint32_t o, uint8_t sub, uint32_t routine) {
    f.set(o, GameObject::mode, kModeTakenOver);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, routine);
}

void chain_pair(const Frame& f, uint32_t o, uint32_t chain) {
    f.call<func_80028118>(o, chain, chain);
}

void rumble(const Frame& f, uint8_t strength, uint8_t hold, uint8_t decay) {
    f.set(Rumble::strength[0], strength);
    f.set(Rumble::hold[0], hold);
    f.set(Rumble::decay[0], decay);
}

void effect_at(const Frame& f, uint32_t o, uint32_t effect) {
    f.call<func_80067818>(effect, panned_sound_args(f, o));
}

// The object that service slot 30 was told of, let go.
void release_carried(const Frame& f, uint32_t w) {
    const uint32_t service = objects::service_routine(f, kCarrySlot);
    if (service != 0) f.call_addr(service, f.get(w, ObjWork::carried_object), 1);
}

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
    const uint32_t k = f.get(desc, StageDesc::flags) >> 30;
    f.call_addr(service, SharedStateTables::kSpawnKind, GameObject::world_pos.at(o),
                f.get(SharedStateTables::spawn_args[k]));
}

}  // namespace

// func_8002BF0C(work, object): the carried object and the followers let go.
GAME_FUNC(0x8002BF0C, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), o = f.arg_u32(1);
    if (f.get(w, ObjWork::carried_object) != 0) release_carried(f, w);
    f.call<func_8003F03C>(o);
}

// func_8002CF94(object, work): leaves support and parent. A parent that is
// the support hears of it and keeps the object; a parent of kind 0x400B
// keeps it too, out of lists 0 and 3 only.
GAME_FUNC(0x8002CF94, 0x120) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t s = object_support(f, o), p = f.get(o, GameObject::parent);
    const uint32_t header = probe_header_of(f, o);
    bool leave_all = true;
    if (s != 0 && s == p) {
        f.call<func_80061170>(o);
    } else if (p == 0 || f.get(p, GameObject::kind_code) == kKeepListsParentKind) {
        if (f.get(header, ProbeHeader::in_list[0]) != 0) f.call<func_8005FA94>(o);
        if (f.get(header, ProbeHeader::in_list[3]) != 0) f.call<func_8005FBC0>(o);
        leave_all = false;
    } else {
        f.call<func_8004816C>(o);
    }
    if (leave_all) {
        f.call<func_8005FE48>(o);
        f.set(header, ProbeHeader::want_list0, 0);
        f.set(header, ProbeHeader::want_list3, 0);
    }
    f.call<func_8002AFDC>(o, w);
    release_carried(f, w);
}

// func_8002D0B4(object): the tallies as they stand, kept for a restart.
GAME_FUNC(0x8002D0B4, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), g = GameGlobals::kAddress;
    if (f.get(g, GameGlobals::pending_entry) != 0) {
        f.call<func_80048BD8>(o, f.get(BackReferences::player_spawn_record));
    }
    for (uint32_t i = 0; i < GameGlobals::tallies.count; i++) {
        f.set(g, GameGlobals::saved_tallies[i], f.get(g, GameGlobals::tallies[i]));
    }
    f.set(g, GameGlobals::saved_stage_counter, f.get(g, GameGlobals::stage_counter));
    f.call<func_80065528>(GameGlobals::saved_pickup_history.at(g), GameGlobals::pickup_history.at(g),
                          GameGlobals::pickup_history.count);
    f.call<func_80065528>(GameGlobals::saved_slot_counters.at(g), GameGlobals::slot_counters.at(g),
                          4 * GameGlobals::slot_counters.count);
}

GAME_FUNC(0x8002D164, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<func_8002CF94>(o, w);
    f.set(o, GameObject::motion_routine, function_address<func_8002381C>);
    f.call<func_8002D0B4>(o);
}

GAME_FUNC(0x8002D198, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<func_800422CC>(0, w);
    f.call<func_8002D164>(o, w);
}

GAME_FUNC(0x8002D1CC, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.set(o, kTurnAngle, 0.0f);
    f.call<func_8002D198>(o, w);
    f.call<func_8002BBF4>(w, o);
}

// func_8002C3B4(object): the handler of the table-driven takeover; the
// request left its entry number (as a float) and its requester.
GAME_FUNC(0x8002C3B4, 0x13C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t k = static_cast<uint32_t>(static_cast<int32_t>(f.rd<float>(ObjWork::shared_state_args.at(w, 1))));
    const uint32_t requester = f.get(w, ObjWork::shared_state_args[3]);
    f.set(w, ObjWork::saved_mode, f.get(o, GameObject::mode));
    f.call<func_8002BF0C>(w, o);
    f.call_addr(f.get(SharedStateTables::entry_routines[k]), o, w, requester);
    take_over(f, o, f.get(SharedStateTables::entry_sub_states[k]), f.get(SharedStateTables::entry_frames[k]));
    f.set(w, ObjWork::probe_shape, 0);
    f.call<func_8001DC5C>(o, w, 0, 0);
    f.set(w, ObjWork::linked_object, requester);
    f.call<func_8002BB90>(w, o);
    if (k == SharedStateTables::kEntryFlagHold) {
        f.call<func_8002AF3C>();
    } else {
        f.call<func_8002AF54>();
    }
    if (k == SharedStateTables::kEntryFixedCamera) f.call<func_8002AE54>(o);
    f.set(w, ObjWork::created, 0);
    f.set(w, ObjWork::step_result, 0u);
    f.set(w, ObjWork::exit_pending, 0);
}

// func_8002CC3C(object): held in sub-state 31.
GAME_FUNC(0x8002CC3C, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_8002B00C>(o, w);
    take_over(f, o, 31, function_address<func_80031778>);
    chain_pair(f, o, SharedStateChains::kWindDown);
    f.call<func_8002BB90>(w, o);
    f.call<func_8002AF54>();
    f.set(o, kTurnAngle, 0.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
}

// func_8002CD7C(object): taken off the stage, hidden and out of every list.
GAME_FUNC(0x8002CD7C, 0xE0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_8002AFDC>(o, w);
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::landing_hook);
    if (hook != 0) {
        f.call_addr(hook, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]),
                    f.get(o, GameObject::world_pos[2]), o);
    }
    f.call<func_8005FE48>(o);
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
    f.call<func_800677F8>(24);
    f.set(GameGlobals::kAddress, GameGlobals::game_mode, kRemovedGameMode);
    take_over(f, o, 34, function_address<func_80031FD8>);
}

// func_8002D208(object): lifted away (sub-state 17).
GAME_FUNC(0x8002D208, 0xE8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_8002D1CC>(o, w);
    f.set(w, ObjWork::saved_mode, f.get(o, GameObject::mode));
    take_over(f, o, 17, function_address<func_8003033C>);
    f.call<func_8002301C>(o);
    f.set(o, GameObject::velocity[0], 0.0f);
    chain_pair(f, o, SharedStateChains::kTakeover);
    f.call<func_80067838>(22, 0, 0);
    effect_at(f, o, 134);
    f.call<func_800677F8>(1);
    rumble(f, 100, 10, 9);
    f.set(w, ObjWork::shared_state_priority, kTakeoverPriority);
}

// func_8002D2F0(object): the lift's chain done on the ground.
GAME_FUNC(0x8002D2F0, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80022EB4>(o);
    f.set(o, GameObject::state_routine, function_address<func_800303FC>);
    chain_pair(f, o, SharedStateChains::kLiftGround);
    f.set(work_of(f, o), ObjWork::step_result, 0u);
    f.call<func_80067878>(22, 0);
}

// func_8002D34C(object): knocked back (sub-state 10).
GAME_FUNC(0x8002D34C, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, ObjWork::saved_mode, f.get(o, GameObject::mode));
    f.call<func_8002D1CC>(o, w);
    take_over(f, o, 10, function_address<func_8003048C>);
    f.call<func_800231C8>(o, static_cast<uint32_t>(f.get(o, kFacing)));
    chain_pair(f, o, SharedStateChains::kKnockBack);
    f.call<func_80067838>(35, 0, 0);
    f.call<func_800677F8>(13);
    rumble(f, 100, 10, 9);
    f.set(w, ObjWork::shared_state_priority, kTakeoverPriority);
}

namespace {

// The first steps of func_8002D3FC and func_8002D49C.
void stop_in_place(const Frame& f, uint32_t o, uint32_t w, uint8_t sub, uint32_t routine, uint32_t chain) {
    f.call<func_8002D198>(o, w);
    f.call<func_8002BB90>(w, o);
    take_over(f, o, sub, routine);
    chain_pair(f, o, chain);
    f.set(o, GameObject::motion_routine, 0u);
}

}  // namespace

// func_8002D3FC(object): stopped still (sub-state 12).
GAME_FUNC(0x8002D3FC, 0xA0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    stop_in_place(f, o, w, 12, function_address<func_8003085C>, SharedStateChains::kTakeover);
    f.call<func_8002AEE4>();
    effect_at(f, o, 83);
    f.call<func_800677F8>(14);
}

// func_8002D49C(object): squashed (sub-state 13); the base scale is kept
// for the squash routine.
GAME_FUNC(0x8002D49C, 0xA0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    stop_in_place(f, o, w, 13, function_address<func_800308D0>, SharedStateChains::kFlyOff);
    f.set(w, ObjWork::block_timer, kSquashBlockFrames);
    f.set(o, kTurnAngle, 0.0f);
    f.set(w, ObjWork::oscillation_offset, f.get(o, GameObject::base_scale[0]));
    f.set(w, ObjWork::oscillation_step, f.get(o, GameObject::base_scale[1]));
    f.call<func_8002AEE4>();
    f.call<func_800677F8>(25);
}

// func_8002D53C(object): hit hard (sub-state 16): the counter pays and the
// followers drop.
GAME_FUNC(0x8002D53C, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_8002CF94>(o, w);
    f.call<func_8002BB90>(w, o);
    take_over(f, o, 16, function_address<func_8003085C>);
    chain_pair(f, o, SharedStateChains::kTakeover);
    f.set(o, GameObject::motion_routine, 0u);
    if (f.get(GameGlobals::kAddress, slot_counter(f)) != 0) f.call<func_8002B698>(o);
    f.call<func_8002B3A0>();
    f.call<func_8002AEE4>();
    f.call<func_8003ECCC>(o);
}

// func_8002D5EC(object): carried off (sub-state 5).
GAME_FUNC(0x8002D5EC, 0x180) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_8002B00C>(o, w);
    if (f.get(w, ObjWork::holding) != 0) f.call<func_80032564>(o, w);
    release_carried(f, w);
    f.call<func_8002BBF4>(w, o);
    f.set(w, ObjWork::saved_mode, f.get(o, GameObject::mode));
    take_over(f, o, 5, function_address<func_800312F0>);
    chain_pair(f, o, SharedStateChains::kCarried);
    f.call<func_80022EB4>(o);
    f.call<func_8002AE90>(o);
    f.call<func_8005FE48>(o);
    clear_list_wishes(f, o);
    spawn_at(f, o);
    effect_at(f, o, 506);
    rumble(f, 70, 10, 9);
    f.set(o, GameObject::motion_routine, function_address<func_8002387C>);
}

// func_8002D76C(object): the aim state of a closed object (sub-state 6).
GAME_FUNC(0x8002D76C, 0x12C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_800340DC>(o, w);
    take_over(f, o, 6, function_address<func_80031368>);
    chain_pair(f, o, SharedStateChains::kAim);
    f.call<func_80022EB4>(o);
    f.call<func_8002AE90>(o);
    f.call<func_8005FE48>(o);
    clear_list_wishes(f, o);
    f.call<func_8002BBF4>(w, o);
    spawn_at(f, o);
    f.call<func_80032E38>(w);
    f.set(o, kTurnAngle, 0.0f);
    effect_at(f, o, 507);
    f.call<func_80067ACC>(1, 0);
    f.set(o, GameObject::motion_routine, function_address<func_800233B4>);
}

// func_8002E7C8(object): flying off (sub-state 11). Of the two table sounds
// the takeovers start, the one still playing stops.
GAME_FUNC(0x8002E7C8, 0xFC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    take_over(f, o, 11, function_address<func_80030520>);
    chain_pair(f, o, SharedStateChains::kFlyOff);
    f.set(o, GameObject::velocity_step[1], 0.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    const uint32_t service = objects::service_routine(f, kFlyOffSlot);
    if (service != 0) f.call_addr(service, o);
    f.call<func_8002BBF4>(w, o);
    f.set(o, GameObject::motion_routine, function_address<func_8002381C>);
    f.set(o, kTurnAngle, 0.0f);
    f.call<func_800678B0>();
    f.call<func_80067838>(21, 0, 0);
    if (f.call<func_80067930>(22, 0) != 0) {
        f.call<func_80067878>(22, 0);
    } else if (f.call<func_80067930>(35, 0) != 0) {
        f.call<func_80067878>(35, 0);
    }
}

// func_8002E8C4(object): the fly-off as a request.
GAME_FUNC(0x8002E8C4, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_800422CC>(0, w);
    f.call<func_8002D164>(o, w);
    f.set(o, kTurnAngle, 0.0f);
    f.call<func_8002E7C8>(o);
}
