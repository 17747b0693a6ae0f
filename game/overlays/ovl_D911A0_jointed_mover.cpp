// A body of six jointed part objects (and one extra child) that it poses
// itself from keyframe tables each animation frame. Four kinds share it and
// differ only in how the whole moves: up and down, walking until a wall
// and turning, bobbing about its start height, or patrolling about its
// start with a turn at each end.
#define GAME_SECTION_ROM 0xD911A0u
#define GAME_SECTION_RAM 0x8066AC60u
#include <bit>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/jointed_mover.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::JointedAnimation;
using game::JointedMoverWork;
using game::JointedPose;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::work_of;
using Data = game::JointedMoverOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kMode = 1;

void enter(const game::Frame& f, uint32_t o, uint32_t sub, uint32_t descriptor) {
    f.call<jointed_mover_set_mode>(o, kMode, sub, descriptor);
}
void enter_same(const game::Frame& f, uint32_t o, uint32_t sub) {
    enter(f, o, sub, static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
}

void approach(const game::Frame& f, uint32_t o, uint32_t component) {
    f.call<jointed_mover_approach>(GameObject::velocity.at(o), component);
}

bool animate(const game::Frame& f, uint32_t o) { return f.call<jointed_mover_animate>(o) != 0; }

uint32_t animation_of(const game::Frame& f, uint32_t o) {
    return overlay_base() + Data::kAnimations + JointedAnimation::kSize * f.get(o, GameObject::sub_state);
}

float start_x(const game::Frame& f, uint32_t o) { return f.get(work_of(f, o), JointedMoverWork::start_x); }
float start_y(const game::Frame& f, uint32_t o) { return f.get(work_of(f, o), JointedMoverWork::start_y); }

// A child of `kind` attached to the body, its id's instance bits set;
// 0 when no instance number is left (`none`) or none could be made.
uint32_t make_child(const game::Frame& f, uint32_t body, uint16_t kind, float z, bool& none) {
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    none = instance == game::ObjId::kNoInstance;
    if (none) return 0;
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | Data::kChildIdLow;
    const auto child = static_cast<uint32_t>(f.call<object_create>(id, 0u, 0u, std::bit_cast<uint32_t>(z), 0u));
    if (child == 0) return 0;
    const uint16_t low = f.get(child, GameObject::id_low);
    f.set(child, GameObject::id_low,
          static_cast<uint16_t>((low & ~game::ObjId::kInstanceMask) | (instance & game::ObjId::kInstanceMask)));
    f.call<object_child_attach>(body, child);
    f.set(child, GameObject::attach_mode, game::GameObject::kAttachOffset);
    return child;
}

}  // namespace

// Entry: the set-up of the kind code; codes it does not know get the
// up-and-down kind's.
GAME_FUNC(0x8066AC60, 0x6C, jointed_mover_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kWalkingKind:
            return f.ret(game::address_of<jointed_mover_init_walking>());
        case Data::kBobbingKind:
            return f.ret(game::address_of<jointed_mover_init_bobbing>());
        case Data::kPatrolKind:
            return f.ret(game::address_of<jointed_mover_init_patrol>());
        default:
            return f.ret(game::address_of<jointed_mover_init_up_down>());
    }
}

// Motion descriptor n of the sub-state's array.
GAME_FUNC(0x8066ACCC, 0x4C, jointed_mover_load_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    const uint32_t sub = f.get(o, GameObject::sub_state);
    f.call<object_motion_params_load>(
        o, f.rd<uint32_t>(overlay_base() + Data::kMotions + 4 * sub) + game::MotionDescriptor::kSize * n);
}

// Speed approach (speed block, component): one step toward the target
// while short of it; the last step may pass it.
GAME_FUNC(0x8066AD18, 0x70, jointed_mover_approach) {
    Frame f(rdram, ctx);
    // The block is the object's speed vector, its targets and steps behind.
    const uint32_t o = f.arg_u32(0) - GameObject::velocity.at(0), c = f.arg_u32(1);
    const float speed = f.get(o, GameObject::velocity[c]), target = f.get(o, GameObject::target_velocity[c]);
    if (target < 0.0f ? target < speed : target > speed)
        f.set(o, GameObject::velocity[c], speed + f.get(o, GameObject::velocity_step[c]));
}

// The current frame's pose on the six parts, mirrored with the body.
GAME_FUNC(0x8066AD88, 0x20C, jointed_mover_apply_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto mirrored = static_cast<uint32_t>(f.call<object_mirror_flag>(o)) & 0xFF;
    const float sign = mirrored == 1 ? -1.0f : 1.0f;
    const auto frame = static_cast<uint32_t>(f.get(w, JointedMoverWork::frame));
    const uint32_t pose = f.rd<uint16_t>(f.get(animation_of(f, o), JointedAnimation::poses) + 2 * frame);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    for (uint32_t i = 0; i < Data::kParts; i++) {
        const uint32_t part = f.get(w, JointedMoverWork::parts[i]);
        if (part == 0) continue;
        const uint32_t e = overlay_base() + Data::kPoses + Data::kPoseBlockSize * pose + JointedPose::kSize * i;
        f.set(part, GameObject::local_pos[0], static_cast<float>(f.get(e, JointedPose::x)) * sign * sx);
        f.set(part, GameObject::local_pos[1], static_cast<float>(f.get(e, JointedPose::y)) * sy);
        f.set(part, GameObject::local_scale[0], f.get(e, JointedPose::scale_x) * sx);
        f.set(part, GameObject::local_scale[1], f.get(e, JointedPose::scale_y) * sy);
        f.set(part, GameObject::local_rot[2], static_cast<float>(f.get(e, JointedPose::angle)) * sign);
        f.set(part, GameObject::frame_id, static_cast<uint16_t>(f.get(e, JointedPose::display_frame)));
        f.call<jointed_mover_load_motion>(part, static_cast<uint32_t>(f.get(e, JointedPose::flip) ^ mirrored));
    }
}

// Animation clock: r2 = 0 no change, 1 the next frame, 2 back to frame 0.
GAME_FUNC(0x8066AF94, 0xBC, jointed_mover_clock) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), a = animation_of(f, o);
    const int32_t timer = f.get(w, JointedMoverWork::timer) + 1;
    f.set(w, JointedMoverWork::timer, timer);
    const int32_t frame = f.get(w, JointedMoverWork::frame);
    if (timer < f.rd<uint8_t>(f.get(a, JointedAnimation::durations) + static_cast<uint32_t>(frame))) return f.ret(0);
    f.set(w, JointedMoverWork::timer, 0);
    if (frame + 1 >= f.get(a, JointedAnimation::frame_count)) {
        f.set(w, JointedMoverWork::frame, 0);
        return f.ret(2);
    }
    f.set(w, JointedMoverWork::frame, frame + 1);
    f.ret(1);
}

// Animation step: the new frame's pose, its step sound on frame 8; r2 = 1
// when the animation wrapped.
GAME_FUNC(0x8066B050, 0x94, jointed_mover_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto answer = static_cast<int32_t>(f.call<jointed_mover_clock>(o));
    if (answer == 0) return f.ret(0);
    f.call<jointed_mover_apply_pose>(o);
    if (answer == 2) return f.ret(1);
    if (f.get(work_of(f, o), JointedMoverWork::frame) == Data::kSoundFrame)
        f.call<sound_request_effect>(Data::kStepSound,
                                     static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x),
                                                                                  f.get(o, GameObject::screen_y))));
    f.ret(0);
}

// Sub-state 0: down, until the speed turns.
GAME_FUNC(0x8066B0E4, 0x70, jointed_mover_state_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    animate(f, o);
    if (f.get(o, GameObject::velocity[1]) > 0.0f) {
        f.set(o, GameObject::velocity[1], 0.0f);
        return enter_same(f, o, 1);
    }
    approach(f, o, 1);
}

// Sub-state 1: up, until the speed turns.
GAME_FUNC(0x8066B154, 0x70, jointed_mover_state_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    animate(f, o);
    if (f.get(o, GameObject::velocity[1]) < 0.0f) {
        f.set(o, GameObject::velocity[1], 0.0f);
        return enter_same(f, o, 0);
    }
    approach(f, o, 1);
}

// Hover: rises back toward the start height from below, and sinks from it.
GAME_FUNC(0x8066B1C4, 0x88, jointed_mover_hover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float speed = f.get(o, GameObject::velocity[1]);
    if (f.get(o, GameObject::world_pos[1]) < start_y(f, o)) {
        if (overlay_f32(f, Data::kHoverLimitBelow) > speed)
            f.set(o, GameObject::velocity[1], speed + overlay_f32(f, Data::kHoverStepBelow));
    } else if (speed > overlay_f32(f, Data::kHoverLimitAbove)) {
        f.set(o, GameObject::velocity[1], speed - overlay_f32(f, Data::kHoverStepAbove));
    }
}

// Sub-state 2: walking until its wall probe pushes out; then the turn.
GAME_FUNC(0x8066B24C, 0x80, jointed_mover_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
    // A header without the wall probe never meets a wall.
    if (f.get(header, ProbeHeader::count) > Data::kWalkProbe &&
        f.get(f.get(header, ProbeHeader::entries) + ProbeEntry::kSize * Data::kWalkProbe, ProbeEntry::valid) != 0) {
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(work_of(f, o), JointedMoverWork::return_sub_state, uint8_t{2});
        return enter_same(f, o, 3);
    }
    approach(f, o, 0);
    f.call<jointed_mover_hover>(o);
    animate(f, o);
}

// Sub-state 3: the first half of the turn.
GAME_FUNC(0x8066B2CC, 0x58, jointed_mover_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    approach(f, o, 0);
    f.call<jointed_mover_hover>(o);
    if (animate(f, o)) enter_same(f, o, 4);
}

// Sub-state 4: the second half, then back to the state it came from.
GAME_FUNC(0x8066B324, 0x6C, jointed_mover_state_turn_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    approach(f, o, 0);
    f.call<jointed_mover_hover>(o);
    if (animate(f, o)) enter_same(f, o, f.get(work_of(f, o), JointedMoverWork::return_sub_state));
}

// Sub-state 5: rising, until above its start height.
GAME_FUNC(0x8066B390, 0x70, jointed_mover_state_bob_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    approach(f, o, 1);
    animate(f, o);
    if (f.get(o, GameObject::world_pos[1]) < start_y(f, o)) enter(f, o, 6, 0);
}

// Sub-state 6: sinking, until below its start height.
GAME_FUNC(0x8066B400, 0x70, jointed_mover_state_bob_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    approach(f, o, 1);
    animate(f, o);
    if (f.get(o, GameObject::world_pos[1]) > start_y(f, o)) enter(f, o, 5, 0);
}

// Sub-state 7: patrolling back past its start, then the turn.
GAME_FUNC(0x8066B470, 0x7C, jointed_mover_state_patrol_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    approach(f, o, 0);
    animate(f, o);
    if (f.get(o, GameObject::world_pos[0]) < start_x(f, o)) {
        f.set(work_of(f, o), JointedMoverWork::return_sub_state, uint8_t{8});
        enter(f, o, 3, 1);
    }
    f.call<jointed_mover_hover>(o);
}

// Sub-state 8: patrolling forward past its start, then the turn.
GAME_FUNC(0x8066B4EC, 0x7C, jointed_mover_state_patrol_forward) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    approach(f, o, 0);
    animate(f, o);
    if (f.get(o, GameObject::world_pos[0]) > start_x(f, o)) {
        f.set(work_of(f, o), JointedMoverWork::return_sub_state, uint8_t{7});
        enter(f, o, 3, 0);
    }
    f.call<jointed_mover_hover>(o);
}

// Sub-state 9 (the parts'): nothing of their own.
GAME_FUNC(0x8066B568, 0x8, jointed_mover_state_part) {}

// Left out of the drawing pass.
GAME_FUNC(0x8066B570, 0xC, jointed_mover_hide) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::hidden, uint8_t{1});
}

// Part set-up: drawn, moved only by the body.
GAME_FUNC(0x8066B57C, 0x4C, jointed_mover_part_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::work, 0u);
    enter(f, o, Data::kPartSubState, 1);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// Extra child set-up: as a part, not drawn.
GAME_FUNC(0x8066B5C8, 0x40, jointed_mover_extra_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::work, 0u);
    enter(f, o, Data::kPartSubState, 1);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// The six parts, deeper one after another, and the extra child; a part
// that could not be made leaves its slot 0, and with no instance number
// left the rest are not made.
GAME_FUNC(0x8066B608, 0x1B8, jointed_mover_make_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    bool none = false;
    for (uint32_t i = 0; i < Data::kParts; i++) {
        const uint32_t part = make_child(f, o, Data::kPartKind, 0.0f, none);
        if (none) return;
        f.set(w, JointedMoverWork::parts[i], part);
        if (part == 0) continue;
        f.call<jointed_mover_part_init>(part);
        f.set(part, GameObject::local_pos[2],
              static_cast<float>(i) * overlay_f32(f, Data::kPartDepthStep) + overlay_f32(f, Data::kPartDepth));
    }
    for (uint32_t i = 0; i < 10; i++) f.set(w, JointedMoverWork::spare[i], 0u);
    const uint32_t extra = make_child(f, o, Data::kExtraKind, -0.004f, none);
    if (none) return;
    // A refused extra child is not set up: there is no record to write.
    if (extra != 0) f.call<jointed_mover_extra_init>(extra);
    f.set(w, JointedMoverWork::frame, 0);
    f.set(w, JointedMoverWork::timer, 0);
}

// Common set-up: the body's fields, its work record and its parts; r2 = 1,
// or 0 when it destroyed itself for want of work.
GAME_FUNC(0x8066B7C0, 0x80, jointed_mover_init_common) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w =
        game::kinds::jointed_body_set_up(f, o, overlay_base() + Data::kGraphics, JointedMoverWork::kSize);
    if (w == 0) return f.ret(0);
    f.set(w, JointedMoverWork::cleared, int16_t{0});
    f.call<jointed_mover_make_parts>(o);
    f.ret(1);
}

// Set-up of the up-and-down kind.
GAME_FUNC(0x8066B840, 0x34, jointed_mover_init_up_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<jointed_mover_init_common>(o) == 0) return;
    enter(f, o, 1, 0);
}

// Set-up of the walking kind.
GAME_FUNC(0x8066B874, 0x54, jointed_mover_init_walking) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<jointed_mover_init_common>(o) == 0) return;
    enter(f, o, 2, 1);
    f.set(o, GameObject::velocity[1], overlay_f32(f, Data::kWalkStartSpeedY));
    f.set(work_of(f, o), JointedMoverWork::start_y, f.get(o, GameObject::local_pos[1]));
}

// Set-up of the bobbing kind.
GAME_FUNC(0x8066B8C8, 0x50, jointed_mover_init_bobbing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<jointed_mover_init_common>(o) == 0) return;
    enter(f, o, 6, 0);
    f.set(o, GameObject::velocity[1], -1.0f);
    f.set(work_of(f, o), JointedMoverWork::start_y, f.get(o, GameObject::local_pos[1]));
}

// Set-up of the patrolling kind.
GAME_FUNC(0x8066B918, 0x58, jointed_mover_init_patrol) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<jointed_mover_init_common>(o) == 0) return;
    enter(f, o, 7, 0);
    f.set(o, GameObject::velocity[0], -1.0f);
    const uint32_t w = work_of(f, o);
    f.set(w, JointedMoverWork::start_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, JointedMoverWork::start_y, f.get(o, GameObject::local_pos[1]));
}

// Set-mode (object, mode, sub-state, descriptor index): the state routine
// and descriptor; a body also starts the sub-state's animation.
GAME_FUNC(0x8066B970, 0x80, jointed_mover_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(3);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStates, Data::kStateRow);
    f.call<jointed_mover_load_motion>(o, n);
    const uint32_t w = work_of(f, o);
    if (w == 0) return;
    f.set(w, JointedMoverWork::frame, 0);
    f.set(w, JointedMoverWork::timer, 0);
    f.call<jointed_mover_apply_pose>(o);
}
