// Shared states that take the object out of its own behaviour for a while
// (modes 5, 6 and 7, and the launch) and the releases that give it back
// to mode 1.
#include "behaviour/behaviour.h"
#include "game/function.h"
#include "game/records/shared_states.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr int32_t kMode6FramesShort = 220, kMode6FramesLong = 288;
constexpr float kLaunchTargetY = 4.5f;

void back_to_mode_1(const Frame& f, uint32_t o) {
    f.set(o, GameObject::mode, 1);
    f.set(o, GameObject::state_routine, function_address<restored_mode_frame>);
}

void stand(const Frame& f, uint32_t o) {
    f.call<sub_state_switch_reset>(o, 0, static_cast<uint32_t>(f.get(o, kFacing)));
}

// Modes 5, 6 and 7 begin alike: the object wound down and held still.
void enter_held_mode(const Frame& f, uint32_t o, uint8_t mode, uint32_t routine) {
    f.call<shared_wind_down_chain>(o);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine, routine);
}

void chain_pair(const Frame& f, uint32_t o, uint32_t chain) { f.call<step_chain_pair_start>(o, chain, chain); }

// The closing chain of mode 6 or 7.
void closing_chain(const Frame& f, uint32_t o, uint32_t chain) {
    f.set(o, GameObject::state_routine, function_address<shared_frame_closing_chain>);
    chain_pair(f, o, chain);
    f.set(work_of(f, o), ObjWork::step_result, 0u);
}

}  // namespace

// held_mode_5_enter(object): mode 5.
GAME_FUNC(0x8002BC6C, 0x38, held_mode_5_enter) {
    Frame f(rdram, ctx);
    enter_held_mode(f, f.arg_u32(0), 5, function_address<shared_frame_mode_5>);
}

// held_mode_6_enter(object): mode 6, longer when the shared count record's
// first word is not positive.
GAME_FUNC(0x8002BD4C, 0x80, held_mode_6_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    enter_held_mode(f, o, 6, function_address<shared_frame_hold_timer>);
    const uint32_t record = f.get(GameGlobals::kAddress, GameGlobals::count_record);
    const int32_t v = record != 0 ? f.rd<int32_t>(record) : 0;
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::mode_frames, v <= 0 ? kMode6FramesLong : kMode6FramesShort);
    f.set(o, kTurnAngle, 0.0f);
    f.set(w, ObjWork::turn_offset, 0.0f);
}

// held_mode_7_enter(object): mode 7.
GAME_FUNC(0x8002BDCC, 0x50, held_mode_7_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    enter_held_mode(f, o, 7, function_address<shared_frame_hold_timer>);
    f.set(o, kTurnAngle, 0.0f);
    f.set(work_of(f, o), ObjWork::turn_offset, 0.0f);
}

GAME_FUNC(0x8002BCA4, 0x44, held_mode_6_closing) {
    Frame f(rdram, ctx);
    closing_chain(f, f.arg_u32(0), SharedStateChains::kMode6End);
}

GAME_FUNC(0x8002BE1C, 0x44, held_mode_7_closing) {
    Frame f(rdram, ctx);
    closing_chain(f, f.arg_u32(0), SharedStateChains::kMode7End);
}

// held_release_stand(object): the camera back, the object standing in mode 1.
GAME_FUNC(0x8002BCE8, 0x64, held_release_stand) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<player_camera_resume>();
    back_to_mode_1(f, o);
    stand(f, o);
    f.set(o, GameObject::motion_routine, function_address<motion_standard>);
    f.set(work_of(f, o), ObjWork::shared_state_priority, 0);
}

// shared_launch_begin(object): the launch, which keeps the mode.
GAME_FUNC(0x8002CAB0, 0x6C, shared_launch_begin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::state_routine, function_address<shared_frame_launch>);
    f.set(w, ObjWork::step_result, 0u);
    f.set(o, GameObject::target_velocity[1], kLaunchTargetY);
    f.set(o, GameObject::velocity_step[1], f.get(SharedStateTables::launch_step_y));
    f.call<player_linked_objects_restore>(o);
    f.set(w, ObjWork::created, 1);
    f.set(o, GameObject::motion_routine, function_address<motion_standard>);
}

GAME_FUNC(0x8002CB1C, 0x34, shared_launch_enter_a) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    chain_pair(f, o, SharedStateChains::kLaunchA);
    f.call<shared_launch_begin>(o);
}

GAME_FUNC(0x8002CB50, 0x34, shared_launch_enter_b) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    chain_pair(f, o, SharedStateChains::kLaunchB);
    f.call<shared_launch_begin>(o);
}

// shared_launch_release(object): the release of the launch.
GAME_FUNC(0x8002CB84, 0x6C, shared_launch_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    back_to_mode_1(f, o);
    stand(f, o);
    f.call<player_linked_objects_restore>(o);
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::created, 1);
    f.set(o, GameObject::motion_routine, function_address<motion_standard>);
    f.set(w, ObjWork::shared_state_priority, 0);
}

// shared_launch_release_rise(object): the release with a rise.
GAME_FUNC(0x8002CBF0, 0x4C, shared_launch_release_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<shared_launch_release>(o);
    f.set(o, GameObject::target_velocity[1], kLaunchTargetY);
    f.set(o, GameObject::velocity_step[1], f.get(SharedStateTables::release_step_y));
    f.set(work_of(f, o), ObjWork::shared_state_priority, 0);
}

// held_release_airborne: held_release_airborne(object)
GAME_FUNC(0x8002CA68, 0x48, held_release_airborne) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    back_to_mode_1(f, o);
    f.call<knock_stand>(o);
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::created, 1);
    f.set(w, ObjWork::shared_state_priority, 0);
}

// scripted_scene_end(object): the end of a scripted scene, signalled in the
// scene-end flag that the main loop reads.
GAME_FUNC(0x8002CF40, 0x54, scripted_scene_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    back_to_mode_1(f, o);
    stand(f, o);
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, 1);
    f.set(work_of(f, o), ObjWork::shared_state_priority, 0);
}
