// Entries that start a chain pair (both members the same chain) and preset
// the object's speeds, steps, scale and facing for the motion it plays.
// Game-data tables reach them: those of (object, work[, requester]) through
// the takeover table, those of (object) through the indexed start.
#include "behaviour/behaviour.h"
#include "game/records/state_handler_data.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

void start_pair(const Frame& f, uint32_t o, uint32_t chain) {
    f.call<func_80028118>(o, chain, chain);
}

void set_speeds(const Frame& f, uint32_t o, float x, float y) {
    f.set(o, GameObject::velocity[0], x);
    f.set(o, GameObject::velocity[1], y);
}
void set_steps(const Frame& f, uint32_t o, float x, float y) {
    f.set(o, GameObject::velocity_step[0], x);
    f.set(o, GameObject::velocity_step[1], y);
}

// Calls the landing hook the stage installed, when it did, with the
// position it is to use.
void landing_hook(const Frame& f, uint32_t o, float x, float y) {
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::landing_hook);
    if (hook == 0) return;
    f.call_addr(hook, x, y, f.get(o, GameObject::world_pos[2]), o);
}

// (object): the chain pair, then one preset of the object alone.
template <auto Preset>
void pair_then_preset(const Frame& f, uint32_t chain) {
    const uint32_t o = f.arg_u32(0);
    start_pair(f, o, chain);
    f.call<Preset>(o);
}

// (object, work): the chain pair, then a preset of the object and its work.
template <auto Preset>
void pair_then_work_preset(const Frame& f, uint32_t chain) {
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    start_pair(f, o, chain);
    f.call<Preset>(o, w);
}

template <auto Preset>
void preset_then_facing(const Frame& f, int32_t facing) {
    const uint32_t o = f.arg_u32(0);
    f.call<Preset>(o);
    f.set(o, GameObject::pose, facing);
}

}  // namespace
}  // namespace game::behaviour

// func_8002C4F0(object): the lift preset.
GAME_FUNC(0x8002C4F0, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::target_velocity[1], 4.5f);
    set_speeds(f, o, 0.0f, 0.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity_step[1], f.get(EntryData::lift_step_y));
}

// func_8002C51C(object): the lift scale on all three axes.
GAME_FUNC(0x8002C51C, 0x18) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float s = f.get(EntryData::lift_scale);
    f.set(o, GameObject::local_scale[2], s);
    f.set(o, GameObject::local_scale[1], s);
    f.set(o, GameObject::local_scale[0], s);
}

// func_8002C600(object): standing still.
GAME_FUNC(0x8002C600, 0x1C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_steps(f, o, 0.0f, 0.0f);
    set_speeds(f, o, 0.0f, 0.0f);
}

// func_8002C064(object, work): still, out of the contact lists, unturned.
GAME_FUNC(0x8002C064, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    set_speeds(f, o, 0.0f, 0.0f);
    set_steps(f, o, 0.0f, 0.0f);
    const uint32_t header = probe_header_of(f, o);
    if (f.get(header, ProbeHeader::in_list[0]) != 0) f.call<func_8005FA94>(o);
    if (f.get(header, ProbeHeader::in_list[1]) != 0) f.call<func_8005FB2C>(o);
    f.set(o, GameObject::local_rot[2], 0.0f);
    f.set(w, ObjWork::turn_offset, 0.0f);
}

// func_8002C684(object): pushed along by the object that requested the
// state, by its facing. The requester may be gone (the indexed start does
// not set it): then the first speed of the table.
GAME_FUNC(0x8002C684, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    start_pair(f, o, HandlerChains::kPushed);
    f.set(o, GameObject::motion_routine, function_address<func_8002381C>);
    f.set(o, GameObject::velocity_step[1], 0.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    const uint32_t requester = f.get(w, ObjWork::linked_object);
    const uint32_t side = requester != 0 ? U32(f.get(requester, GameObject::state_entry_index)) : 0u;
    f.set(o, GameObject::velocity[0], EntryData::drift_speeds.get(rdram, side));
}

// func_8002C74C(object): pushed and squashed.
GAME_FUNC(0x8002C74C, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8002C684>(o);
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::base_scale[1]) * f.get(EntryData::pushed_squash));
}

// func_8002C7D8(object): the scene chain, shown, no primary handler.
GAME_FUNC(0x8002C7D8, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    start_pair(f, o, HandlerChains::kScene);
    f.set(probe_header_of(f, o), ProbeHeader::primary, 0);
    f.set(o, GameObject::hidden, 0);
    f.set(GameGlobals::kAddress, GameGlobals::meter_suppress, 1);
}

// func_8002BF60(object, work, requester): thrown toward the requester.
GAME_FUNC(0x8002BF60, 0xBC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), r = f.arg_u32(2);
    f.set(o, GameObject::velocity[1], f.get(EntryData::thrown_speed_y));
    start_pair(f, o, HandlerChains::kLift);
    f.set(o, GameObject::target_velocity[1], 4.5f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity_step[1], f.get(EntryData::thrown_step_y));
    f.set(o, GameObject::velocity[0], (f.get(r, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0])) / 40.0f);
    f.set(o, GameObject::local_pos[2], f.get(r, GameObject::world_pos[2]) + f.get(EntryData::thrown_depth));
    f.set(w, ObjWork::exit_level, f.get(w, ObjWork::level_argument) - 10.0f);
}

// func_8002C01C(object): still on its chain.
GAME_FUNC(0x8002C01C, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    start_pair(f, o, HandlerChains::kStill);
    set_steps(f, o, 0.0f, 0.0f);
    set_speeds(f, o, 0.0f, 0.0f);
}

// func_8002C0EC(object, work), func_8002C128(object, work): crouched, out
// of the contact lists.
GAME_FUNC(0x8002C0EC, 0x3C) {
    Frame f(rdram, ctx);
    pair_then_work_preset<func_8002C064>(f, HandlerChains::kSquat);
}
GAME_FUNC(0x8002C128, 0x3C) {
    Frame f(rdram, ctx);
    pair_then_work_preset<func_8002C064>(f, HandlerChains::kCrouch);
}

// func_8002C164(object, work, requester): pushed along by the requester's
// facing.
GAME_FUNC(0x8002C164, 0x7C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), r = f.arg_u32(2);
    start_pair(f, o, HandlerChains::kPushed);
    f.set(o, GameObject::motion_routine, function_address<func_8002381C>);
    set_steps(f, o, 0.0f, 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::local_rot[2], 0.0f);
    f.set(o, GameObject::velocity[0], EntryData::push_speeds.get(rdram, U32(f.get(r, GameObject::state_entry_index))));
    f.set(w, ObjWork::turn_offset, 0.0f);
}

// func_8002C1E0(object, work): taken out of play for a scene: nothing in
// hand, no followers, hidden.
GAME_FUNC(0x8002C1E0, 0xBC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    start_pair(f, o, HandlerChains::kScene);
    f.set(probe_header_of(f, o), ProbeHeader::primary, 0);
    f.set(o, GameObject::motion_routine, 0);
    f.call<func_8002B00C>(o, w);
    f.call<func_8002AE90>(o);
    f.call<func_8003EE80>(o);
    f.set(o, GameObject::kind_word, 2);
    f.set(o, GameObject::local_rot[2], 0.0f);
    landing_hook(f, o, f.get(o, GameObject::world_pos[0]) - 2.0f * f.get(w, ObjWork::facing_factor_other),
                 f.get(o, GameObject::world_pos[1]) - 2.0f);
    f.set(o, GameObject::hidden, 1);
}

// func_8002C29C(object, work): as func_8002C1E0, the near camera depth.
GAME_FUNC(0x8002C29C, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<func_8002C1E0>(o, w);
    f.set(w, ObjWork::depth_setting, 1);
    f.set(w, ObjWork::view_settled, 0);
}

// func_8002C2CC(object, work): taken out of play at rest, hidden.
GAME_FUNC(0x8002C2CC, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    start_pair(f, o, HandlerChains::kRest);
    f.call<func_8002B00C>(o, w);
    f.call<func_8002AE90>(o);
    set_steps(f, o, 0.0f, 0.0f);
    set_speeds(f, o, 0.0f, 0.0f);
    f.set(o, GameObject::local_rot[2], 0.0f);
    landing_hook(f, o, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]));
    f.set(o, GameObject::hidden, 1);
}

// func_8002C35C(object): dropped from above onto the landing chain.
GAME_FUNC(0x8002C35C, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1], -7.0f);
    start_pair(f, o, HandlerChains::kLandingFirst);
    f.call<func_8002AE90>(o);
    f.set(o, GameObject::kind_word, 0);
    set_steps(f, o, 0.0f, 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
}

// func_8002C534(object): lifted from a drop.
GAME_FUNC(0x8002C534, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    start_pair(f, o, HandlerChains::kLift);
    f.call<func_8002C4F0>(o);
    f.set(o, GameObject::velocity[1], -6.0f);
    f.call<func_8002C51C>(o);
}

// func_8002C57C(object): lifted, facing positive x with the stick's side.
GAME_FUNC(0x8002C57C, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    start_pair(f, o, HandlerChains::kLift);
    f.call<func_8002C4F0>(o);
    f.call<func_8002C51C>(o);
    f.set(o, GameObject::pose, 1);
    f.set(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::side, 1);
}

// func_8002C5CC(object): rising.
GAME_FUNC(0x8002C5CC, 0x34) {
    Frame f(rdram, ctx);
    pair_then_preset<func_8002C4F0>(f, HandlerChains::kRise);
}

// func_8002C61C(object), func_8002C650(object): still in a crouch.
GAME_FUNC(0x8002C61C, 0x34) {
    Frame f(rdram, ctx);
    pair_then_preset<func_8002C600>(f, HandlerChains::kSquatStill);
}
GAME_FUNC(0x8002C650, 0x34) {
    Frame f(rdram, ctx);
    pair_then_preset<func_8002C600>(f, HandlerChains::kCrouchStill);
}

// Pushed (func_8002C684) or pushed and squashed (func_8002C74C), then a
// fixed facing; the facing copies are left as they are.
GAME_FUNC(0x8002C6F8, 0x2C) {
    Frame f(rdram, ctx);
    preset_then_facing<func_8002C684>(f, 1);
}
GAME_FUNC(0x8002C724, 0x28) {
    Frame f(rdram, ctx);
    preset_then_facing<func_8002C684>(f, 0);
}
GAME_FUNC(0x8002C784, 0x2C) {
    Frame f(rdram, ctx);
    preset_then_facing<func_8002C74C>(f, 1);
}
GAME_FUNC(0x8002C7B0, 0x28) {
    Frame f(rdram, ctx);
    preset_then_facing<func_8002C74C>(f, 0);
}

// func_8002C824(object): lifted facing positive x, shown, the reaction
// done.
GAME_FUNC(0x8002C824, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8002C57C>(o);
    f.set(GameGlobals::kAddress, GameGlobals::reaction_done, 1);
    f.set(o, GameObject::hidden, 0);
    f.set(work_of(f, o), ObjWork::depth_setting, 1);
}

// func_8002C868(object): lifted from a high drop.
GAME_FUNC(0x8002C868, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    start_pair(f, o, HandlerChains::kLift);
    f.call<func_8002C4F0>(o);
    f.set(o, GameObject::velocity[1], -12.0f);
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::rest_start_frame, 0);
    f.set(w, ObjWork::contact_all, 0);
}

// func_8002C8C0(object): the scene chain, the reaction done.
GAME_FUNC(0x8002C8C0, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8002C7D8>(o);
    f.set(GameGlobals::kAddress, GameGlobals::reaction_done, 1);
}
