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
constexpr auto kOpacity = ObjGfx::env_colour[1];             // the puff's: 255 opaque, 0 clear
constexpr auto kRiseLimit = GameObject::target_velocity[1];  // a magnitude, from the motion
constexpr auto kRiseStep = GameObject::velocity_step[1];

uint32_t gfx_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::gfx); }
int16_t pose_of(const Frame& f, uint32_t o) { return static_cast<int16_t>(f.get(o, GameObject::frame_id)); }
void set_state(const Frame& f, uint32_t o, uint32_t sub) {
    f.call<rising_puff_set_state>(o, kState, sub, static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
}
void set_local_position(const Frame& f, uint32_t o, float x, float y, float z) {
    f.set(o, GameObject::local_pos[0], x);
    f.set(o, GameObject::local_pos[1], y);
    f.set(o, GameObject::local_pos[2], z);
}

}  // namespace

// rising_puff_entry: entry (offset 0): the init for every kind code.
GAME_FUNC(0x804327A0, 0x10, rising_puff_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<rising_puff_init>());
}

// rising_puff_run_step(object): the step routine and the pose it reached.
GAME_FUNC(0x804327B0, 0x5C, rising_puff_run_step) {
    Frame f(rdram, ctx);
    run_table_step(f);
}

// rising_puff_state_fly(object): per frame while flying.
GAME_FUNC(0x8043280C, 0x150, rising_puff_state_fly) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float k = overlay_f32(f, Puff::kSpeedFactor);
    f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) * k);
    const float vy = f.get(o, GameObject::velocity[1]) * k;
    f.set(o, GameObject::velocity[1], vy > -f.get(o, kRiseLimit) ? vy - f.get(o, kRiseStep) : vy);
    f.call<rising_puff_run_step>(o);
    const float s = overlay_f32(f, Puff::kScaleFactor);
    f.set(o, GameObject::local_scale[0], f.get(o, GameObject::local_scale[0]) * s);
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::local_scale[1]) * s);
    const int32_t fade = Puff::kFadePerPose * pose_of(f, o);
    f.set(gfx_of(f, o), kOpacity, static_cast<uint8_t>(fade <= 255 ? 255 - fade : 0));
    if (f.get(o, GameObject::sub_state) == Puff::kFlying && pose_of(f, o) != Puff::kLastPose) return;
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    f.set(o, GameObject::hidden, 1);
    f.set(o, GameObject::attach_mode, GameObject::kAttachOffset);
    set_local_position(f, o, 0.0f, 0.0f, 0.0f);
    set_state(f, o, Puff::kWaiting);
    f.set(o, GameObject::motion_routine, 0);
    f.call<object_leave_targets>(o);
    f.set(gfx_of(f, o), kOpacity, 255);
}

// rising_puff_state_wait(object): per frame while waiting; sent out (its sub-state
// made non-zero from outside) it launches from where it is.
GAME_FUNC(0x8043295C, 0xB0, rising_puff_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) == 0 || f.get(o, GameObject::sub_state) == 0) return;
    ZadoveStackFrame frame(f.ctx, 0x20);
    const uint32_t at = frame.addr(0x10);
    f.call<object_world_position>(at, o);
    set_local_position(f, o, f.get(at, WorldPosition::x), f.get(at, WorldPosition::y), f.get(at, WorldPosition::z));
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    f.set(o, GameObject::frame_id, 0);
    f.set(o, GameObject::hidden, 0);
    const float scale = overlay_f32(f, Puff::kLaunchScale);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_scale[i], scale);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    set_state(f, o, f.get(o, GameObject::sub_state));
    f.call<object_join_targets>(o);
}

// rising_puff_contact(puff, other, contact offset): the player touched early in
// the flight is put into the shared state.
GAME_FUNC(0x80432A0C, 0x54, rising_puff_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind || pose_of(f, o) > Puff::kTouchingPoses) return;
    f.call<shared_state_request_contact>(other, o, f.arg_u32(2), 0);
}

// rising_puff_set_contact(object): the contact routine, in its probe set's header
// (none without a probe set).
GAME_FUNC(0x80432A60, 0x18, rising_puff_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t set = f.get(f.arg_u32(0), GameObject::probe_set);
    if (set == 0) return;
    f.set(f.get(set, ObjProbeSet::header), ProbeHeader::contact_routine, address_of<rising_puff_contact>());
}

// rising_puff_init(object): init, put away and waiting.
GAME_FUNC(0x80432A78, 0x88, rising_puff_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(gfx_of(f, o), ObjGfx::frame_flags, overlay_base() + Puff::kGfxRecord);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, 1);
    f.set(o, GameObject::kind_word, 0);
    f.call<rising_puff_set_state>(o, kState, Puff::kWaiting, 0);
    f.set(o, GameObject::frame_id, 0);
    f.set(o, GameObject::work_release, 0);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
    f.call<rising_puff_set_contact>(o);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// rising_puff_set_state: rising_puff_set_state(object, state, sub-state, motion index).
GAME_FUNC(0x80432B00, 0x64, rising_puff_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t state = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::mode, state);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Puff::kRoutines + Puff::kRoutineRow * state + 4u * sub));
    f.call<rising_puff_set_motion>(o, f.arg_u32(3));
    f.call<rising_puff_start_entry>(o);
}

// rising_puff_set_motion(object, motion index): the descriptor of the sub-state's
// list, with no clean-up of the speed after.
GAME_FUNC(0x80432B64, 0x4C, rising_puff_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(
        o, word_for_sub_state(f, overlay_base() + Puff::kMotions, o) + MotionDescriptor::kSize * n);
}

// rising_puff_start_entry(object): enters the state entry; a start routine restarts
// the steps at the pose and shows that step's pose.
GAME_FUNC(0x80432BB0, 0x70, rising_puff_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = GameObject::step_block.at(o);
    const uint32_t entry = overlay_base() + Puff::kEntries +
                           ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    f.set(block, ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, ObjStateEntry::start_routine);
    if (start == 0) return;
    f.call_addr(start, o);
    f.set(block, ObjStepBlock::step, static_cast<int32_t>(pose_of(f, o)));
    show_step_pose(f, o);
}
