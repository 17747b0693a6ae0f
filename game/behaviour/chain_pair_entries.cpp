// Entries that start a chain pair (both members the same chain) and preset
// the object's speeds, steps, scale and facing for the motion it plays.
// Game-data tables reach them: those of (object, work[, requester]) through
// the takeover table, those of (object) through the indexed start.
#include "behaviour/behaviour.h"
#include "game/records/shared_states.h"
#include "game/records/state_handler_data.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

void start_pair(const Frame& f, uint32_t o, uint32_t chain) { f.call<step_chain_pair_start>(o, chain, chain); }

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

// entry_preset_lift(object): the lift preset.
GAME_FUNC(0x8002C4F0, 0x2C, entry_preset_lift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::target_velocity[1], 4.5f);
    set_speeds(f, o, 0.0f, 0.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity_step[1], f.get(EntryData::lift_step_y));
}

// entry_preset_lift_scale(object): the lift scale on all three axes.
GAME_FUNC(0x8002C51C, 0x18, entry_preset_lift_scale) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float s = f.get(EntryData::lift_scale);
    f.set(o, GameObject::local_scale[2], s);
    f.set(o, GameObject::local_scale[1], s);
    f.set(o, GameObject::local_scale[0], s);
}

// entry_preset_still(object): standing still.
GAME_FUNC(0x8002C600, 0x1C, entry_preset_still) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_steps(f, o, 0.0f, 0.0f);
    set_speeds(f, o, 0.0f, 0.0f);
}

// entry_preset_still_unlisted(object, work): still, out of the contact lists, unturned.
GAME_FUNC(0x8002C064, 0x88, entry_preset_still_unlisted) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    set_speeds(f, o, 0.0f, 0.0f);
    set_steps(f, o, 0.0f, 0.0f);
    const uint32_t header = probe_header_of(f, o);
    if (f.get(header, ProbeHeader::in_list[0]) != 0) f.call<object_leave_seekers>(o);
    if (f.get(header, ProbeHeader::in_list[1]) != 0) f.call<object_leave_targets>(o);
    f.set(o, GameObject::local_rot[2], 0.0f);
    f.set(w, ObjWork::turn_offset, 0.0f);
}

// entry_drift_pushed(object): pushed along by the object that requested the
// state, by its facing. The requester may be gone (the indexed start does
// not set it): then the first speed of the table.
GAME_FUNC(0x8002C684, 0x74, entry_drift_pushed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    start_pair(f, o, HandlerChains::kPushed);
    f.set(o, GameObject::motion_routine, function_address<motion_plain>);
    f.set(o, GameObject::velocity_step[1], 0.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    const uint32_t requester = f.get(w, ObjWork::linked_object);
    const uint32_t side = requester != 0 ? U32(f.get(requester, GameObject::entry_variant)) : 0u;
    f.set(o, GameObject::velocity[0], EntryData::drift_speeds.get(rdram, side));
}

// entry_drift_pushed_squashed(object): pushed and squashed.
GAME_FUNC(0x8002C74C, 0x38, entry_drift_pushed_squashed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<entry_drift_pushed>(o);
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::base_scale[1]) * f.get(EntryData::pushed_squash));
}

// entry_scene_shown(object): the scene chain, shown, no primary handler.
GAME_FUNC(0x8002C7D8, 0x4C, entry_scene_shown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    start_pair(f, o, HandlerChains::kScene);
    f.set(probe_header_of(f, o), ProbeHeader::primary, 0);
    f.set(o, GameObject::hidden, 0);
    f.set(GameGlobals::kAddress, GameGlobals::meter_suppress, 1);
}

// entry_thrown_toward_requester(object, work, requester): thrown toward the requester.
GAME_FUNC(0x8002BF60, 0xBC, entry_thrown_toward_requester) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), r = f.arg_u32(2);
    f.set(o, GameObject::velocity[1], f.get(EntryData::thrown_speed_y));
    start_pair(f, o, HandlerChains::kLift);
    f.set(o, GameObject::target_velocity[1], 4.5f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity_step[1], f.get(EntryData::thrown_step_y));
    f.set(o, GameObject::velocity[0],
          (f.get(r, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0])) / 40.0f);
    f.set(o, GameObject::local_pos[2], f.get(r, GameObject::world_pos[2]) + f.get(EntryData::thrown_depth));
    f.set(w, ObjWork::exit_level, f.get(w, ObjWork::level_argument) - 10.0f);
}

// entry_still(object): still on its chain.
GAME_FUNC(0x8002C01C, 0x48, entry_still) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    start_pair(f, o, HandlerChains::kStill);
    set_steps(f, o, 0.0f, 0.0f);
    set_speeds(f, o, 0.0f, 0.0f);
}

// entry_squat_unlisted: entry_squat_unlisted(object, work), entry_crouch_unlisted(object, work): crouched, out
// of the contact lists.
GAME_FUNC(0x8002C0EC, 0x3C, entry_squat_unlisted) {
    Frame f(rdram, ctx);
    pair_then_work_preset<entry_preset_still_unlisted>(f, HandlerChains::kSquat);
}
GAME_FUNC(0x8002C128, 0x3C, entry_crouch_unlisted) {
    Frame f(rdram, ctx);
    pair_then_work_preset<entry_preset_still_unlisted>(f, HandlerChains::kCrouch);
}

// entry_requester_pushed(object, work, requester): pushed along by the requester's
// facing.
GAME_FUNC(0x8002C164, 0x7C, entry_requester_pushed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), r = f.arg_u32(2);
    start_pair(f, o, HandlerChains::kPushed);
    f.set(o, GameObject::motion_routine, function_address<motion_plain>);
    set_steps(f, o, 0.0f, 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::local_rot[2], 0.0f);
    f.set(o, GameObject::velocity[0], EntryData::push_speeds.get(rdram, U32(f.get(r, GameObject::entry_variant))));
    f.set(w, ObjWork::turn_offset, 0.0f);
}

// entry_scene_out_of_play(object, work): taken out of play for a scene: nothing in
// hand, no followers, hidden.
GAME_FUNC(0x8002C1E0, 0xBC, entry_scene_out_of_play) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    start_pair(f, o, HandlerChains::kScene);
    f.set(probe_header_of(f, o), ProbeHeader::primary, 0);
    f.set(o, GameObject::motion_routine, 0);
    f.call<action_end_let_go_hold_test>(o, w);
    f.call<behaviour_parent_leave>(o);
    f.call<follower_line_drop_kinds>(o);
    f.set(o, GameObject::kind_word, 2);
    f.set(o, GameObject::local_rot[2], 0.0f);
    landing_hook(f, o, f.get(o, GameObject::world_pos[0]) - 2.0f * f.get(w, ObjWork::facing_factor_other),
                 f.get(o, GameObject::world_pos[1]) - 2.0f);
    f.set(o, GameObject::hidden, 1);
}

// entry_scene_out_of_play_near(object, work): as entry_scene_out_of_play, the near camera depth.
GAME_FUNC(0x8002C29C, 0x30, entry_scene_out_of_play_near) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<entry_scene_out_of_play>(o, w);
    f.set(w, ObjWork::depth_setting, 1);
    f.set(w, ObjWork::view_settled, 0);
}

// entry_rest_out_of_play(object, work): taken out of play at rest, hidden.
GAME_FUNC(0x8002C2CC, 0x90, entry_rest_out_of_play) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    start_pair(f, o, SharedStateChains::kWindDown);
    f.call<action_end_let_go_hold_test>(o, w);
    f.call<behaviour_parent_leave>(o);
    set_steps(f, o, 0.0f, 0.0f);
    set_speeds(f, o, 0.0f, 0.0f);
    f.set(o, GameObject::local_rot[2], 0.0f);
    landing_hook(f, o, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]));
    f.set(o, GameObject::hidden, 1);
}

// entry_drop_onto_landing(object): dropped from above onto the landing chain.
GAME_FUNC(0x8002C35C, 0x58, entry_drop_onto_landing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1], -7.0f);
    start_pair(f, o, HandlerChains::kLandingFirst);
    f.call<behaviour_parent_leave>(o);
    f.set(o, GameObject::kind_word, 0);
    set_steps(f, o, 0.0f, 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
}

// entry_lift_from_drop(object): lifted from a drop.
GAME_FUNC(0x8002C534, 0x48, entry_lift_from_drop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    start_pair(f, o, HandlerChains::kLift);
    f.call<entry_preset_lift>(o);
    f.set(o, GameObject::velocity[1], -6.0f);
    f.call<entry_preset_lift_scale>(o);
}

// entry_lift_facing_plus_x(object): lifted, facing positive x with the stick's side.
GAME_FUNC(0x8002C57C, 0x50, entry_lift_facing_plus_x) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    start_pair(f, o, HandlerChains::kLift);
    f.call<entry_preset_lift>(o);
    f.call<entry_preset_lift_scale>(o);
    f.set(o, GameObject::pose, 1);
    f.set(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::side, 1);
}

// entry_rise(object): rising.
GAME_FUNC(0x8002C5CC, 0x34, entry_rise) {
    Frame f(rdram, ctx);
    pair_then_preset<entry_preset_lift>(f, HandlerChains::kRise);
}

// entry_squat_still: entry_squat_still(object), entry_crouch_still(object): still in a crouch.
GAME_FUNC(0x8002C61C, 0x34, entry_squat_still) {
    Frame f(rdram, ctx);
    pair_then_preset<entry_preset_still>(f, HandlerChains::kSquatStill);
}
GAME_FUNC(0x8002C650, 0x34, entry_crouch_still) {
    Frame f(rdram, ctx);
    pair_then_preset<entry_preset_still>(f, HandlerChains::kCrouchStill);
}

// entry_drift_pushed_plus_x: pushed (entry_drift_pushed) or pushed and squashed (entry_drift_pushed_squashed), then a
// fixed facing; the facing copies are left as they are.
GAME_FUNC(0x8002C6F8, 0x2C, entry_drift_pushed_plus_x) {
    Frame f(rdram, ctx);
    preset_then_facing<entry_drift_pushed>(f, 1);
}
GAME_FUNC(0x8002C724, 0x28, entry_drift_pushed_minus_x) {
    Frame f(rdram, ctx);
    preset_then_facing<entry_drift_pushed>(f, 0);
}
GAME_FUNC(0x8002C784, 0x2C, entry_drift_pushed_squashed_plus_x) {
    Frame f(rdram, ctx);
    preset_then_facing<entry_drift_pushed_squashed>(f, 1);
}
GAME_FUNC(0x8002C7B0, 0x28, entry_drift_pushed_squashed_minus_x) {
    Frame f(rdram, ctx);
    preset_then_facing<entry_drift_pushed_squashed>(f, 0);
}

// entry_lift_plus_x_shown(object): lifted facing positive x, shown, the reaction
// done.
GAME_FUNC(0x8002C824, 0x44, entry_lift_plus_x_shown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<entry_lift_facing_plus_x>(o);
    f.set(GameGlobals::kAddress, GameGlobals::reaction_done, 1);
    f.set(o, GameObject::hidden, 0);
    f.set(work_of(f, o), ObjWork::depth_setting, 1);
}

// entry_lift_from_high_drop(object): lifted from a high drop.
GAME_FUNC(0x8002C868, 0x58, entry_lift_from_high_drop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    start_pair(f, o, HandlerChains::kLift);
    f.call<entry_preset_lift>(o);
    f.set(o, GameObject::velocity[1], -12.0f);
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::rest_start_frame, 0);
    f.set(w, ObjWork::contact_all, 0);
}

// entry_scene_reaction_done(object): the scene chain, the reaction done.
GAME_FUNC(0x8002C8C0, 0x28, entry_scene_reaction_done) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<entry_scene_shown>(o);
    f.set(GameGlobals::kAddress, GameGlobals::reaction_done, 1);
}
