// The rising puff: put away at its carrier's origin while it waits; sent
// out, it frees itself, slows sideways, rises faster up to a limit, grows
// and fades with its animation, and is put away again at its last pose.
#define GAME_SECTION_ROM 0xB92A00u
#define GAME_SECTION_RAM 0x804327A0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rising_puff.h"
#include "overlays/kind_routines.h"

using namespace game;
using namespace game::kinds;
using Puff = RisingPuffOverlay;

GAME_OVERLAY_SECTION(Puff::kCodeSize);

namespace {

constexpr uint8_t kState = 1;
constexpr auto kOpacity = ObjGfx::env_colour[1];           // the puff's: 255 opaque, 0 clear
constexpr auto kRiseLimit = GameObject::target_velocity[1];  // a magnitude, from the motion
constexpr auto kRiseStep = GameObject::velocity_step[1];

float data_float(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
uint32_t gfx_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::gfx); }
int16_t pose_of(const Frame& f, uint32_t o) { return static_cast<int16_t>(f.get(o, GameObject::frame_id)); }
void set_state(const Frame& f, uint32_t o, uint32_t sub) {
    f.call<func_80432B00>(o, kState, sub, static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
}
void set_local_position(const Frame& f, uint32_t o, float x, float y, float z) {
    f.set(o, GameObject::local_pos[0], x);
    f.set(o, GameObject::local_pos[1], y);
    f.set(o, GameObject::local_pos[2], z);
}

}  // namespace

// Entry (offset 0): the init for every kind code.
GAME_FUNC(0x804327A0, 0x10) {
    Frame f(rdram, ctx);
    f.ret(address_of<func_80432A78>());
}

// func_804327B0(object): the step routine and the pose it reached.
GAME_FUNC(0x804327B0, 0x5C) {
    Frame f(rdram, ctx);
    run_table_step(f);
}

// func_8043280C(object): per frame while flying.
GAME_FUNC(0x8043280C, 0x150) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float k = data_float(f, Puff::kSpeedFactor);
    f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) * k);
    const float vy = f.get(o, GameObject::velocity[1]) * k;
    f.set(o, GameObject::velocity[1], vy > -f.get(o, kRiseLimit) ? vy - f.get(o, kRiseStep) : vy);
    f.call<func_804327B0>(o);
    const float s = data_float(f, Puff::kScaleFactor);
    f.set(o, GameObject::local_scale[0], f.get(o, GameObject::local_scale[0]) * s);
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::local_scale[1]) * s);
    const int32_t fade = Puff::kFadePerPose * pose_of(f, o);
    f.set(gfx_of(f, o), kOpacity, static_cast<uint8_t>(fade <= 255 ? 255 - fade : 0));
    if (f.get(o, GameObject::sub_state) == Puff::kFlying && pose_of(f, o) != Puff::kLastPose) return;
    f.call<func_80048378>(GameObject::velocity.at(o));
    f.set(o, GameObject::hidden, 1);
    f.set(o, GameObject::attach_mode, GameObject::kAttachOffset);
    set_local_position(f, o, 0.0f, 0.0f, 0.0f);
    set_state(f, o, Puff::kWaiting);
    f.set(o, GameObject::motion_routine, 0);
    f.call<func_8005FB2C>(o);
    f.set(gfx_of(f, o), kOpacity, 255);
}

// func_8043295C(object): per frame while waiting; sent out (its sub-state
// made non-zero from outside) it launches from where it is.
GAME_FUNC(0x8043295C, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) == 0 || f.get(o, GameObject::sub_state) == 0) return;
    ZadoveStackFrame frame(f.ctx, 0x20);
    const uint32_t at = frame.addr(0x10);
    f.call<func_80047AB8>(at, o);
    set_local_position(f, o, f.get(at, WorldPosition::x), f.get(at, WorldPosition::y), f.get(at, WorldPosition::z));
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    f.set(o, GameObject::frame_id, 0);
    f.set(o, GameObject::hidden, 0);
    const float scale = data_float(f, Puff::kLaunchScale);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_scale[i], scale);
    f.set(o, GameObject::motion_routine, address_of<func_800483B8>());
    set_state(f, o, f.get(o, GameObject::sub_state));
    f.call<func_8005FAE0>(o);
}

// func_80432A0C(puff, other, contact offset): the player touched early in
// the flight is put into the shared state.
GAME_FUNC(0x80432A0C, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind || pose_of(f, o) > Puff::kTouchingPoses) return;
    f.call<func_8002F6E4>(other, o, f.arg_u32(2), 0);
}

// func_80432A60(object): the contact routine, in its probe set's header
// (none without a probe set).
GAME_FUNC(0x80432A60, 0x18) {
    Frame f(rdram, ctx);
    const uint32_t set = f.get(f.arg_u32(0), GameObject::probe_set);
    if (set == 0) return;
    f.set(f.get(set, ObjProbeSet::header), ProbeHeader::contact_routine, address_of<func_80432A0C>());
}

// func_80432A78(object): init, put away and waiting.
GAME_FUNC(0x80432A78, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(gfx_of(f, o), ObjGfx::frame_flags, overlay_base() + Puff::kGfxRecord);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, 1);
    f.set(o, GameObject::kind_word, 0);
    f.call<func_80432B00>(o, kState, Puff::kWaiting, 0);
    f.set(o, GameObject::frame_id, 0);
    f.set(o, GameObject::work_release, 0);
    f.set(o, GameObject::motion_routine, address_of<func_800483B8>());
    f.set(ObjectRun::change_flag, 1);
    f.call<func_80432A60>(o);
    f.call<func_80048378>(GameObject::velocity.at(o));
}

// func_80432B00(object, state, sub-state, motion index).
GAME_FUNC(0x80432B00, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t state = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::mode, state);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Puff::kRoutines + Puff::kRoutineRow * state + 4u * sub));
    f.call<func_80432B64>(o, f.arg_u32(3));
    f.call<func_80432BB0>(o);
}

// func_80432B64(object, motion index): the descriptor of the sub-state's
// list, with no clean-up of the speed after.
GAME_FUNC(0x80432B64, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<func_80048490>(o, word_for_sub_state(f, overlay_base() + Puff::kMotions, o) + MotionDescriptor::kSize * n);
}

// func_80432BB0(object): enters the state entry; a start routine restarts
// the steps at the pose and shows that step's pose.
GAME_FUNC(0x80432BB0, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = GameObject::step_block.at(o);
    const uint32_t entry = overlay_base() + Puff::kEntries +
                           ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::state_entry_index));
    f.set(block, ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, ObjStateEntry::start_routine);
    if (start == 0) return;
    f.call_addr(start, o);
    f.set(block, ObjStepBlock::step, static_cast<int32_t>(pose_of(f, o)));
    show_step_pose(f, o);
}
