// Shared states that take the object out of its own behaviour for a while
// (modes 5, 6 and 7, and the launch) and the releases that give it back
// to mode 1.
#include "behaviour/behaviour.h"
#include "game/function.h"
#include "game/records/behaviour_routines.h"
#include "game/records/shared_states.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr int32_t kMode6FramesShort = 220, kMode6FramesLong = 288;
constexpr float kLaunchTargetY = 4.5f;

void back_to_mode_1(const Frame& f, uint32_t o) {
    f.set(o, GameObject::mode, 1);
    f.set(o, GameObject::state_routine, function_address<func_80043450>);
}

void stand(const Frame& f, uint32_t o) {
    f.call<func_8002DBE4>(o, 0, static_cast<uint32_t>(f.get(o, kFacing)));
}

// Modes 5, 6 and 7 begin alike: the object wound down and held still.
void enter_held_mode(const Frame& f, uint32_t o, uint8_t mode, uint32_t routine) {
    f.call<func_8002BC1C>(o);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine, routine);
}

void chain_pair(const Frame& f, uint32_t o, uint32_t chain) {
    f.call<func_80028118>(o, chain, chain);
}

// The closing chain of mode 6 or 7.
void closing_chain(const Frame& f, uint32_t o, uint32_t chain) {
    f.set(o, GameObject::state_routine, function_address<func_80031BC8>);
    chain_pair(f, o, chain);
    f.set(work_of(f, o), ObjWork::step_result, 0u);
}

}  // namespace

// func_8002BC6C(object): mode 5.
GAME_FUNC(0x8002BC6C, 0x38) {
    Frame f(rdram, ctx);
    enter_held_mode(f, f.arg_u32(0), 5, function_address<func_80031AE4>);
}

// func_8002BD4C(object): mode 6, longer when the shared count record's
// first word is not positive.
GAME_FUNC(0x8002BD4C, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    enter_held_mode(f, o, 6, function_address<func_80031B38>);
    const uint32_t record = f.get(GameGlobals::kAddress, GameGlobals::count_record);
    const int32_t v = record != 0 ? f.rd<int32_t>(record) : 0;
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::mode_frames, v <= 0 ? kMode6FramesLong : kMode6FramesShort);
    f.set(o, kTurnAngle, 0.0f);
    f.set(w, ObjWork::turn_offset, 0.0f);
}

// func_8002BDCC(object): mode 7.
GAME_FUNC(0x8002BDCC, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    enter_held_mode(f, o, 7, function_address<func_80031B38>);
    f.set(o, kTurnAngle, 0.0f);
    f.set(work_of(f, o), ObjWork::turn_offset, 0.0f);
}

GAME_FUNC(0x8002BCA4, 0x44) {
    Frame f(rdram, ctx);
    closing_chain(f, f.arg_u32(0), SharedStateChains::kMode6End);
}

GAME_FUNC(0x8002BE1C, 0x44) {
    Frame f(rdram, ctx);
    closing_chain(f, f.arg_u32(0), SharedStateChains::kMode7End);
}

// func_8002BCE8(object): the camera back, the object standing in mode 1.
GAME_FUNC(0x8002BCE8, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8002AFA0>();
    back_to_mode_1(f, o);
    stand(f, o);
    f.set(o, GameObject::motion_routine, function_address<func_800233B4>);
    f.set(work_of(f, o), ObjWork::shared_state_priority, 0);
}

// func_8002CAB0(object): the launch, which keeps the mode.
GAME_FUNC(0x8002CAB0, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::state_routine, function_address<func_800314B4>);
    f.set(w, ObjWork::step_result, 0u);
    f.set(o, GameObject::target_velocity[1], kLaunchTargetY);
    f.set(o, GameObject::velocity_step[1], f.get(SharedStateTables::launch_step_y));
    f.call<func_80040C0C>(o);
    f.set(w, ObjWork::created, 1);
    f.set(o, GameObject::motion_routine, function_address<func_800233B4>);
}

GAME_FUNC(0x8002CB1C, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    chain_pair(f, o, SharedStateChains::kLaunchA);
    f.call<func_8002CAB0>(o);
}

GAME_FUNC(0x8002CB50, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    chain_pair(f, o, SharedStateChains::kLaunchB);
    f.call<func_8002CAB0>(o);
}

// func_8002CB84(object): the release of the launch.
GAME_FUNC(0x8002CB84, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    back_to_mode_1(f, o);
    stand(f, o);
    f.call<func_80040C0C>(o);
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::created, 1);
    f.set(o, GameObject::motion_routine, function_address<func_800233B4>);
    f.set(w, ObjWork::shared_state_priority, 0);
}

// func_8002CBF0(object): the release with a rise.
GAME_FUNC(0x8002CBF0, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8002CB84>(o);
    f.set(o, GameObject::target_velocity[1], kLaunchTargetY);
    f.set(o, GameObject::velocity_step[1], f.get(SharedStateTables::release_step_y));
    f.set(work_of(f, o), ObjWork::shared_state_priority, 0);
}

// func_8002CA68(object)
GAME_FUNC(0x8002CA68, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    back_to_mode_1(f, o);
    f.call<func_8002DB14>(o);
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::created, 1);
    f.set(w, ObjWork::shared_state_priority, 0);
}

// func_8002CF40(object): the end of a scripted scene; the flag lets the
// next camera re-installation lift the freeze.
GAME_FUNC(0x8002CF40, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    back_to_mode_1(f, o);
    stand(f, o);
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, 1);
    f.set(work_of(f, o), ObjWork::shared_state_priority, 0);
}
