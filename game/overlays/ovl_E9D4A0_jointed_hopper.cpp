// The jointed hopper: a body that hops by a pattern of low and high jumps,
// tied to the companion that made it and drawn as two segments it re-poses,
// scales, turns and mirrors on every animation frame. Once the companion
// is gone the body is hit away; the player touching it lets the companion
// go and is knocked back.
#define GAME_SECTION_ROM 0xE9D4A0u
#define GAME_SECTION_RAM 0x8079F660u
#include <bit>

#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/jointed_hopper.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using game::ProbeEntry;
using game::ProbeHeader;
using Data = game::JointedHopperOverlay;
using Work = game::JointedHopperWork;
using Animation = game::HopperAnimation;
using Pose = game::HopperPose;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
uint32_t header_of(const Frame& f, uint32_t o) {
    return game::collision::header_of(f.rdram, f.get(o, GameObject::probe_set));
}
uint32_t animation_of(const Frame& f, uint32_t o) {
    return overlay_base() + Data::kAnimations + Animation::kSize * f.get(o, GameObject::sub_state);
}
// The probe header halfwords a body shares with its companion.
void copy_edges(const Frame& f, uint32_t to, uint32_t from) {
    const uint32_t a = header_of(f, to), b = header_of(f, from);
    f.set(a, ProbeHeader::edge_a, f.get(b, ProbeHeader::edge_a));
    f.set(a, ProbeHeader::edge_b, f.get(b, ProbeHeader::edge_b));
}
// The pattern table of a companion's kind and the ground sub-state it
// starts from; a kind the body does not know takes the first one's.
struct Start {
    uint32_t pattern;
    uint8_t sub;
};
Start start_of(uint16_t kind) {
    if (kind < Data::kFirstCompanion || kind > Data::kLastCompanion) kind = Data::kFirstCompanion;
    const uint32_t i = kind - Data::kFirstCompanion;
    return {Data::kPatterns + 4 * (i % 3), i < 3 ? Data::kHighGround : Data::kLowGround};
}
// The body's state at (1, sub-state, facing).
void set_state(const Frame& f, uint32_t o, uint32_t sub, uint32_t facing) {
    f.call<jointed_hopper_set_state>(o, uint32_t{Data::kMode}, sub, facing);
}

}  // namespace

// Entry: the segment's init for its kind, the body's for any other.
GAME_FUNC(0x8079F660, 0x44, jointed_hopper_entry) {
    Frame f(rdram, ctx);
    if (f.rd<uint16_t>(f.arg_u32(0)) == Data::kSegment) return f.ret(game::address_of<jointed_hopper_segment_init>());
    f.ret(game::address_of<jointed_hopper_init>());
}

// (object, facing): the facing and its motion descriptor of the sub-state's list.
GAME_FUNC(0x8079F6A4, 0x8C, jointed_hopper_set_facing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), facing = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(facing));
    f.call<object_motion_params_load>(o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kMotions, o) +
                                             game::MotionDescriptor::kSize * facing);
}

// (speed pair, axis): one step toward the axis' target while it is short of it.
GAME_FUNC(0x8079F730, 0x70, jointed_hopper_speed_step) {
    Frame f(rdram, ctx);
    const uint32_t speed = f.arg_u32(0) + 4 * f.arg_u32(1);
    // The target and the step lie as far on from the speed as in the object.
    constexpr uint32_t kToTarget = GameObject::target_velocity.at(0) - GameObject::velocity.at(0);
    constexpr uint32_t kToStep = GameObject::velocity_step.at(0) - GameObject::velocity.at(0);
    const float v = f.rd<float>(speed), target = f.rd<float>(speed + kToTarget), step = f.rd<float>(speed + kToStep);
    if (target < 0.0f ? target < v : target > v) f.wr<float>(speed, v + step);
}

// (object, sound): the sound panned at the object.
GAME_FUNC(0x8079F7A0, 0x38, jointed_hopper_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sound = f.arg_u32(1);
    f.call<sound_request_effect>(
        sound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// The segments posed by the current frame's pose record: offset, size and
// angle by the body's scale, mirrored with it; a segment past pose 1 is
// hidden, and past pose 2 the companion stands in for it.
GAME_FUNC(0x8079F7D8, 0x2F0, jointed_hopper_pose_segments) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = game::work_of(f, o);
    const uint32_t animation = animation_of(f, o);
    const auto frame = static_cast<uint32_t>(f.get(w, Work::frame));
    const auto n = static_cast<int32_t>(f.rd<int16_t>(f.get(animation, Animation::poses) + 2 * frame));
    const uint32_t record = overlay_base() + Data::kPoses + Pose::kSize * static_cast<uint32_t>(n);
    const bool mirrored = f.call<object_mirror_flag>(o) != 0;
    const float d = mirrored ? -1.0f : 1.0f;
    const uint32_t facings[2] = {mirrored ? 1u : 0u, mirrored ? 0u : 1u};
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const uint32_t companion = f.get(w, Work::companion);
    for (uint32_t i = 0; i < Data::kSegments; i++) {
        const uint32_t s = Work::segments.get(f.rdram, w, i);
        if (s == 0) continue;
        const uint32_t e = record + Pose::kEntrySize * i;
        f.set(s, GameObject::local_pos[0], static_cast<float>(f.get(e, Pose::x)) * d * sx);
        f.set(s, GameObject::local_pos[1], (static_cast<float>(f.get(e, Pose::y)) + Data::kSegmentLift) * sy);
        f.set(s, GameObject::local_scale[0], f.get(e, Pose::scale_x) * sx);
        f.set(s, GameObject::local_scale[1], f.get(e, Pose::scale_y) * sy);
        f.set(s, GameObject::local_rot[2], static_cast<float>(f.get(e, Pose::angle)) * d);
        const int16_t pose = f.get(e, Pose::pose);
        f.set(s, GameObject::frame_id, static_cast<uint16_t>(pose));
        f.call<jointed_hopper_set_facing>(s, facings[f.get(e, Pose::facing_select) != 0 ? 1 : 0]);
        f.set(s, GameObject::hidden, static_cast<uint8_t>(pose >= 2 ? 1 : 0));
        if (pose > 2 && companion != 0) {
            for (uint32_t k = 0; k < 3; k++) {
                f.set(companion, GameObject::local_pos[k], f.get(s, GameObject::local_pos[k]));
                if (k < 2) f.set(companion, GameObject::local_scale[k], f.get(s, GameObject::local_scale[k]));
            }
            f.set(companion, GameObject::local_rot[2], f.get(s, GameObject::local_rot[2]));
            f.set(companion, GameObject::motion_index, f.get(s, GameObject::motion_index));
            f.set(companion, GameObject::pose, f.get(s, GameObject::pose));
            f.set(companion, GameObject::frame_id, static_cast<uint16_t>(pose + Data::kCompanionPose));
        }
    }
    f.set(o, GameObject::run_level, uint8_t{0});
    for (uint32_t i = 0; i < Data::kSegments; i++) {
        const uint32_t s = Work::segments.get(f.rdram, w, i);
        if (s != 0) f.set(s, GameObject::run_level, uint8_t{0});
    }
}

// An animation tick: r2 = 0 within the frame, 1 on to the next frame, 2
// back to the first.
GAME_FUNC(0x8079FAC8, 0xBC, jointed_hopper_tick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = game::work_of(f, o), animation = animation_of(f, o);
    const int32_t tick = f.get(w, Work::tick) + 1;
    f.set(w, Work::tick, tick);
    const int32_t frame = f.get(w, Work::frame);
    const uint8_t duration = f.rd<uint8_t>(f.get(animation, Animation::durations) + static_cast<uint32_t>(frame));
    if (tick < duration) return f.ret(0);
    f.set(w, Work::tick, 0);
    f.set(w, Work::frame, frame + 1);
    if (frame + 1 < f.get(animation, Animation::frames)) return f.ret(1);
    f.set(w, Work::frame, 0);
    f.ret(2);
}

// A tick that re-poses the segments on every new frame; r2 = 1 when the
// animation came round.
GAME_FUNC(0x8079FB84, 0x60, jointed_hopper_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto r = static_cast<int32_t>(f.call<jointed_hopper_tick>(o));
    if (r == 1 || r == 2) f.call<jointed_hopper_pose_segments>(o);
    f.ret(r == 2 ? 1 : 0);
}

// r2 = 0 while the companion still hangs on the body (taking its edges and
// word when it asks to be followed); once it is gone the body is hit away,
// r2 = 1.
GAME_FUNC(0x8079FBE4, 0xA0, jointed_hopper_companion_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t companion = f.get(game::work_of(f, o), Work::companion);
    if (companion != 0 && f.call<object_has_child>(o, companion) != 0) {
        if (f.get(companion, GameObject::kind_word) == 1) {
            copy_edges(f, o, companion);
            f.set(o, GameObject::variant, f.get(companion, GameObject::variant));
        }
        return f.ret(0);
    }
    f.set(o, GameObject::offscreen_routine, game::address_of<object_offscreen_release>());
    f.call<defeat_hit_away_sound>(o, 0u);
    f.ret(1);
}

// On the ground: when the animation comes round, the jump of the pattern's
// next byte, with its sound.
GAME_FUNC(0x8079FC84, 0x104, jointed_hopper_ground) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<jointed_hopper_companion_check>(o) != 0) return;
    if (f.call<jointed_hopper_animate>(o) == 0) return;
    const uint32_t sub = f.get(o, GameObject::sub_state) + 1u;
    set_state(f, o, sub, static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
    const uint32_t w = game::work_of(f, o);
    const uint8_t index = f.get(w, Work::pattern_index);
    // A body sent to the ground before its start has no pattern yet: its
    // jump keeps the speed the state change left.
    const uint32_t pattern = f.get(w, Work::pattern);
    const uint8_t jump = pattern != 0 ? f.rd<uint8_t>(pattern + index) : uint8_t{0xFF};
    if (jump == 0) f.set(o, GameObject::velocity[1], overlay_f32(f, Data::kJumpLow));
    if (jump == 1) f.set(o, GameObject::velocity[1], overlay_f32(f, Data::kJumpHigh));
    if (sub > 1) f.set(o, GameObject::velocity[0], f.get(o, GameObject::target_velocity[0]));
    f.set(w, Work::pattern_index, static_cast<uint8_t>(index + 1 > 2 ? 0 : index + 1));
    f.call<jointed_hopper_sound>(o, Data::kJumpSound);
}

// In the air: it lands once its floor probe meets ground on the way down;
// else it animates and its speeds step toward their targets.
GAME_FUNC(0x8079FD88, 0xAC, jointed_hopper_air) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<jointed_hopper_companion_check>(o) != 0) return;
    const uint32_t header = header_of(f, o);
    const bool ground = f.get(header, ProbeHeader::count) > 1 &&
                        f.get(game::collision::entry_at(f.rdram, header, 1), ProbeEntry::valid) != 0;
    if (ground && f.get(o, GameObject::velocity[1]) > 0.0f) {
        f.set(o, GameObject::velocity[1], 0.0f);
        set_state(f, o, f.get(o, GameObject::sub_state) - 1u,
                  static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
        f.set(o, GameObject::velocity[0], 0.0f);
        return;
    }
    f.call<jointed_hopper_animate>(o);
    f.call<jointed_hopper_speed_step>(GameObject::velocity.at(o), 0u);
    f.call<jointed_hopper_speed_step>(GameObject::velocity.at(o), 1u);
}

// Start: the companion's kind picks the pattern and the ground pair; it
// faces the player and is thrown up.
GAME_FUNC(0x8079FE34, 0x144, jointed_hopper_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    const uint32_t w = game::work_of(f, o);
    const uint32_t companion = f.get(w, Work::companion);
    const Start start = start_of(companion != 0 ? f.get(companion, GameObject::kind_code) : uint16_t{0});
    f.set(w, Work::pattern, overlay_base() + start.pattern);
    f.set(w, Work::pattern_index, uint8_t{0});
    const bool right = p != 0 && !(f.get(p, GameObject::world_pos[0]) < f.get(o, GameObject::world_pos[0]));
    set_state(f, o, start.sub, right ? 1u : 0u);
    f.call<jointed_hopper_speed_step>(GameObject::velocity.at(o), 0u);
    f.set(o, GameObject::velocity[1], Data::kStartSpeedY);
}

// The companion let go: into the object list where it stands, out of the
// category lists, shown at full size; the body goes once off screen.
GAME_FUNC(0x8079FF78, 0x70, jointed_hopper_release_companion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t companion = f.get(game::work_of(f, o), Work::companion);
    if (companion != 0) {
        if (f.get(companion, GameObject::parent) != 0) {
            f.call<object_unparent>(companion);
            f.call<object_current_enter>(companion);
        }
        f.call<object_category_lists_unregister>(companion);
        f.set(companion, GameObject::mode, uint8_t{2});
        f.set(companion, GameObject::hidden, uint8_t{0});
        f.set(companion, GameObject::local_scale[0], 1.0f);
        f.set(companion, GameObject::local_scale[1], 1.0f);
    }
    f.set(o, GameObject::offscreen_routine, game::address_of<object_offscreen_release>());
}

// Does nothing.
GAME_FUNC(0x8079FFE8, 0x8, jointed_hopper_idle) {}

// (body, toucher): the player lets the companion go, hits the body away
// and is knocked back, with a rumble.
GAME_FUNC(0x8079FFF0, 0x9C, jointed_hopper_touched) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    f.call<jointed_hopper_release_companion>(o);
    f.call<defeat_hit_away_sound>(o, 0u);
    f.call<shared_state_request_knock_away>(other, bits(Data::kKnockX), bits(Data::kKnockY), bits(Data::kKnockZ));
    f.set(game::Rumble::strength[0], Data::kRumble);
    f.set(game::Rumble::hold[0], Data::kRumbleHold);
    f.set(game::Rumble::decay[0], Data::kRumbleDecay);
}

// The body's contact routine, hidden until first posed.
GAME_FUNC(0x807A008C, 0x20, jointed_hopper_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(header_of(f, o), ProbeHeader::contact_routine, game::address_of<jointed_hopper_touched>());
    f.set(o, GameObject::hidden, uint8_t{1});
}

// Init of a segment: its display data, no motion or work, sub-state 6.
GAME_FUNC(0x807A00AC, 0x4C, jointed_hopper_segment_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::work, 0u);
    f.call<jointed_hopper_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kSegmentSubState}, 1u);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// (body, companion): the two segments, attached at their depths; r2 = 1
// when both were made.
GAME_FUNC(0x807A00F8, 0x14C, jointed_hopper_make_segments) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), companion = f.arg_u32(1);
    const uint32_t w = game::work_of(f, o);
    for (uint32_t i = 0; i < Data::kSegments; i++) {
        const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kSegment}));
        if (instance == ObjId::kNoInstance) return f.ret(0);
        const uint32_t s = U32(f.call<object_create>(uint32_t{Data::kSegment} << 16 | Data::kListedClass, 0u, 0u, 0u));
        if (s == 0) return f.ret(0);
        f.set(s, GameObject::id_low,
              static_cast<uint16_t>((f.get(s, GameObject::id_low) & ObjId::kClassMask) |
                                    (instance & ObjId::kInstanceMask)));
        f.call<object_child_attach>(o, s);
        f.set(s, GameObject::attach_mode, GameObject::kAttachOffset);
        f.call<jointed_hopper_segment_init>(s);
        f.set(s, GameObject::local_pos[2],
              static_cast<float>(i) * overlay_f32(f, Data::kDepthStep) + overlay_f32(f, Data::kDepthBase));
        Work::segments.set(f.rdram, w, i, s);
    }
    f.set(w, Work::spare, 0.0f);
    f.set(w, Work::companion, companion);
    f.ret(1);
}

// The body's set-up: its work record, the companion's edges and the
// segments, then in the air. Short of any, the companion is told and the
// body goes.
GAME_FUNC(0x807A0244, 0x11C, jointed_hopper_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.call<jointed_hopper_install_contact>(o);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    const uint32_t companion = f.get(o, GameObject::work);
    f.set(o, GameObject::work, 0u);
    const auto fail = [&] {
        if (companion != 0) f.set(companion, GameObject::sub_state, Data::kCompanionFailed);
        f.call<object_tree_release>(o);
    };
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0 || companion == 0) return fail();
    copy_edges(f, o, companion);
    f.set(w, Work::cleared, int16_t{0});
    if (f.call<jointed_hopper_make_segments>(o, companion) == 0) return fail();
    set_state(f, o, Data::kStartAir, 0u);
}

// Init of the body.
GAME_FUNC(0x807A0360, 0x20, jointed_hopper_init) {
    Frame f(rdram, ctx);
    f.call<jointed_hopper_set_up>(f.arg_u32(0));
}

// (object, mode, sub-state, facing): the sub-state's routine (the mode
// takes no part) and motion; a body's animation starts again, posed.
GAME_FUNC(0x807A0380, 0x80, jointed_hopper_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), facing = f.arg_u32(3);
    const auto sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::mode, static_cast<uint8_t>(f.arg_u32(1)));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kStates + 4u * sub));
    f.call<jointed_hopper_set_facing>(o, facing);
    if (sub == Data::kSegmentSubState) return;
    const uint32_t w = game::work_of(f, o);
    f.set(w, Work::frame, 0);
    f.set(w, Work::tick, 0);
    f.call<jointed_hopper_pose_segments>(o);
}
