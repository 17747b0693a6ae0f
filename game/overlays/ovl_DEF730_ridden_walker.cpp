// A walker drawn as five segment objects that it places, scales, turns and
// poses from per-frame tables, carrying a rider its maker handed it. It
// walks toward the player, turns at the end of its walk, is bounced about
// by pushes, is stunned by its rider, and once knocked away lets the rider
// jump off.
#define GAME_SECTION_ROM 0xDEF730u
#define GAME_SECTION_RAM 0x806D2FB0u
#include <bit>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/ridden_walker.h"
#include "game/records/rumble.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::RiddenWalkerAnimation;
using game::RiddenWalkerPoseSet;
using game::RiddenWalkerSegmentPose;
using game::RiddenWalkerWork;
using game::work_of;
using Data = game::RiddenWalkerOverlay;

GAME_OVERLAY_SECTION(Data::kSize);

namespace {

void enter(const game::Frame& f, uint32_t o, uint32_t sub, uint32_t motion, bool rebuild) {
    f.call<ridden_walker_set_state>(o, uint32_t{Data::kMode}, sub, motion, rebuild ? 1u : 0u);
}
uint32_t motion_of(const game::Frame& f, uint32_t o) {
    return static_cast<uint32_t>(f.get(o, GameObject::motion_index));
}
void toward(const game::Frame& f, uint32_t o, uint32_t c) {
    f.call<ridden_walker_speed_toward_limit>(GameObject::velocity.at(o), c);
}
uint32_t rider_of(const game::Frame& f, uint32_t o) { return f.get(work_of(f, o), RiddenWalkerWork::rider); }
uint32_t probe_header(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}
void sound(const game::Frame& f, uint32_t o, uint32_t id) { f.call<ridden_walker_sound>(o, id); }

// A rider let go into the world: off the body, in the current list but out
// of the contact lists, shown and on its own.
void free_rider(const game::Frame& f, uint32_t rider) {
    f.call<object_unparent>(rider);
    f.call<object_current_enter>(rider);
    f.call<object_category_lists_unregister>(rider);
    f.set(rider, GameObject::mode, Data::kRiderFreeMode);
    f.set(rider, GameObject::hidden, uint8_t{0});
}

// True on the first tick of an animation frame: the step sounds fall there.
bool on_new_frame(const game::Frame& f, uint32_t w) { return f.get(w, RiddenWalkerWork::ticks) == 0; }

// The body's animation record: sub-state's of the variant's row.
uint32_t animation(const game::Frame& f, uint32_t o, uint32_t variant) {
    return overlay_base() + Data::kAnimations + Data::kVariantAnimations * variant +
           RiddenWalkerAnimation::kSize * f.get(o, GameObject::sub_state);
}

// Puts one segment on its pose entry; r = the segment's pose.
int16_t place_segment(const game::Frame& f, uint32_t segment, uint32_t e, float m, float sx, float sy,
                      const uint32_t pair[2]) {
    f.set(segment, GameObject::local_pos[0], static_cast<float>(f.get(e, RiddenWalkerSegmentPose::x)) * m * sx);
    f.set(segment, GameObject::local_pos[1], static_cast<float>(f.get(e, RiddenWalkerSegmentPose::y)) * sy);
    f.set(segment, GameObject::local_scale[0], f.get(e, RiddenWalkerSegmentPose::scale_x) * sx);
    f.set(segment, GameObject::local_scale[1], f.get(e, RiddenWalkerSegmentPose::scale_y) * sy);
    f.set(segment, GameObject::local_rot[2], static_cast<float>(f.get(e, RiddenWalkerSegmentPose::angle)) * m);
    const int16_t pose = f.get(e, RiddenWalkerSegmentPose::pose);
    f.set(segment, GameObject::frame_id, static_cast<uint16_t>(pose));
    f.call<ridden_walker_set_motion>(segment, pair[f.get(e, RiddenWalkerSegmentPose::selector) != 0 ? 1 : 0]);
    return pose;
}

// The rider takes the place, look and facing of a segment it stands in for.
void rider_in_place_of(const game::Frame& f, uint32_t rider, uint32_t segment, int16_t pose) {
    for (uint32_t i = 0; i < 3; i++) f.set(rider, GameObject::local_pos[i], f.get(segment, GameObject::local_pos[i]));
    f.set(rider, GameObject::local_scale[0], f.get(segment, GameObject::local_scale[0]));
    f.set(rider, GameObject::local_scale[1], f.get(segment, GameObject::local_scale[1]));
    f.set(rider, GameObject::local_rot[2], f.get(segment, GameObject::local_rot[2]));
    f.set(rider, GameObject::frame_id, static_cast<uint16_t>(pose + Data::kRiderPoseOffset));
    f.set(rider, GameObject::motion_index, f.get(segment, GameObject::motion_index));
    f.set(rider, GameObject::pose, f.get(segment, GameObject::pose));
}

// Knocked away: the body goes on in the shared knocked-away sequence.
void knocked_away(const game::Frame& f, uint32_t o) { f.call<defeat_hit_away_sound>(o, 0u); }

uint32_t body_init(const game::Frame& f, int16_t variant) {
    const uint32_t o = f.arg_u32(0);
    if (f.call<ridden_walker_init_common>(o) == 0) return 0;
    f.set(work_of(f, o), RiddenWalkerWork::variant, variant);
    enter(f, o, 0, 1, true);
    toward(f, o, 0);
    return 1;
}

}  // namespace

// Entry: the body of each variant and the segment by kind code; any other
// code gets the first variant's body.
GAME_FUNC(0x806D2FB0, 0x6C, ridden_walker_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kBodyKind + 1:
            return f.ret(game::address_of<ridden_walker_init_variant_1>());
        case Data::kBodyKind + 2:
            return f.ret(game::address_of<ridden_walker_init_variant_2>());
        case Data::kSegmentKind:
            return f.ret(game::address_of<ridden_walker_segment_init>());
        default:
            return f.ret(game::address_of<ridden_walker_init_variant_0>());
    }
}

// (object, n): motion descriptor n of the segments' array, or of the
// body's variant and sub-state.
GAME_FUNC(0x806D301C, 0xA8, ridden_walker_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    const uint32_t sub = f.get(o, GameObject::sub_state);
    const uint32_t array =
        sub == Data::kSegmentSubState
            ? sub
            : 5u * static_cast<uint32_t>(static_cast<int32_t>(f.get(work_of(f, o), RiddenWalkerWork::variant))) + sub;
    f.call<object_motion_params_load>(
        o, f.rd<uint32_t>(overlay_base() + Data::kMotions + 4 * array) + game::MotionDescriptor::kSize * n);
}

// (speed vector, component): a step toward the limit while short of it;
// the last step may pass it.
GAME_FUNC(0x806D30C4, 0x70, ridden_walker_speed_toward_limit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0) - GameObject::velocity.at(0), c = f.arg_u32(1);
    const float speed = f.get(o, GameObject::velocity[c]), limit = f.get(o, GameObject::target_velocity[c]);
    if (limit < 0.0f ? speed > limit : speed < limit)
        f.set(o, GameObject::velocity[c], speed + f.get(o, GameObject::velocity_step[c]));
}

// The segments on the current frame's pose set, mirrored with the body;
// the rider stands in for a segment whose pose asks for it.
GAME_FUNC(0x806D3134, 0x32C, ridden_walker_rebuild_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto variant = static_cast<uint32_t>(static_cast<int32_t>(f.get(w, RiddenWalkerWork::variant)));
    const uint32_t a = animation(f, o, variant);
    const bool mirrored = f.call<object_mirror_flag>(o) != 0;
    const float m = mirrored ? -1.0f : 1.0f;
    const uint32_t pair[2] = {mirrored ? 1u : 0u, mirrored ? 0u : 1u};
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const auto frame = static_cast<uint32_t>(f.get(w, RiddenWalkerWork::frame));
    const auto set = static_cast<int32_t>(f.rd<int16_t>(f.get(a, RiddenWalkerAnimation::pose_sets) + 2 * frame));
    const uint32_t poses = overlay_base() + Data::kPoseSets + RiddenWalkerPoseSet::kSize * static_cast<uint32_t>(set);
    const uint32_t rider = f.get(w, RiddenWalkerWork::rider);
    for (uint32_t i = 0; i < RiddenWalkerPoseSet::kSegments; i++) {
        const uint32_t segment = f.get(w, RiddenWalkerWork::segments[i]);
        if (segment == 0) continue;
        const int16_t pose = place_segment(f, segment, poses + RiddenWalkerSegmentPose::kSize * i, m, sx, sy, pair);
        f.set(segment, GameObject::hidden, static_cast<uint8_t>(pose > 0 ? 1 : 0));
        // A body made without a rider has no one to stand in.
        if (pose > 1 && rider != 0) rider_in_place_of(f, rider, segment, pose);
    }
    f.set(o, GameObject::run_level, uint8_t{0});
    for (uint32_t i = 0; i < RiddenWalkerPoseSet::kSegments; i++) {
        const uint32_t segment = f.get(w, RiddenWalkerWork::segments[i]);
        if (segment != 0) f.set(segment, GameObject::run_level, uint8_t{0});
    }
    if (rider != 0) f.set(rider, GameObject::run_level, uint8_t{0});
}

// Animation clock: r2 = 0 the same frame, 1 the next, 2 back to frame 0.
// The timing is always the first variant's.
GAME_FUNC(0x806D3460, 0xBC, ridden_walker_tick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t a = animation(f, o, 0);
    const int32_t ticks = f.get(w, RiddenWalkerWork::ticks) + 1;
    f.set(w, RiddenWalkerWork::ticks, ticks);
    const int32_t frame = f.get(w, RiddenWalkerWork::frame);
    if (ticks < f.rd<uint8_t>(f.get(a, RiddenWalkerAnimation::durations) + static_cast<uint32_t>(frame)))
        return f.ret(0);
    f.set(w, RiddenWalkerWork::ticks, 0);
    if (frame + 1 >= f.get(a, RiddenWalkerAnimation::frame_count)) {
        f.set(w, RiddenWalkerWork::frame, 0);
        return f.ret(2);
    }
    f.set(w, RiddenWalkerWork::frame, frame + 1);
    f.ret(1);
}

// Animation step: the pose rebuilt on a new frame; r2 = 1 when it wrapped.
GAME_FUNC(0x806D351C, 0x60, ridden_walker_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto answer = static_cast<int32_t>(f.call<ridden_walker_tick>(o));
    if (answer == 1 || answer == 2) f.call<ridden_walker_rebuild_pose>(o);
    f.ret(answer == 2 ? 1 : 0);
}

// (object, id): the sound panned at the object.
GAME_FUNC(0x806D357C, 0x38, ridden_walker_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), id = f.arg_u32(1);
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, args);
}

// Sub-state 0: waits for a player, then walks toward it.
GAME_FUNC(0x806D35B4, 0x74, ridden_walker_state_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    const bool left = f.get(p, GameObject::local_pos[0]) < f.get(o, GameObject::local_pos[0]);
    enter(f, o, Data::kWalk, left ? 1 : 0, true);
}

// The stun: still, then back to the state it interrupted with its speeds.
GAME_FUNC(0x806D3628, 0x9C, ridden_walker_state_stunned) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    toward(f, o, 1);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames <= Data::kStunFrames) return;
    f.call<probe_handlers_default_set>(f.get(o, GameObject::probe_set));
    f.call<object_category_lists_register>(o);
    f.set(o, GameObject::velocity[0], std::bit_cast<float>(f.get(o, GameObject::motion_params[0])));
    f.set(o, GameObject::velocity[1], std::bit_cast<float>(f.get(o, GameObject::motion_params[1])));
    enter(f, o, f.get(o, GameObject::sub_state), motion_of(f, o), false);
    f.set(work_of(f, o), RiddenWalkerWork::saved_state, 0u);
}

// Enters the stun: out of the contacts, its speeds kept; r2 = 1.
GAME_FUNC(0x806D36C4, 0x78, ridden_walker_stun) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(probe_header(f, o), ProbeHeader::primary, 0u);
    f.call<object_category_lists_unregister>(o);
    f.set(o, GameObject::motion_params[0], std::bit_cast<uint32_t>(f.get(o, GameObject::velocity[0])));
    f.set(o, GameObject::motion_params[1], std::bit_cast<uint32_t>(f.get(o, GameObject::velocity[1])));
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], -3.0f);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kStunStepY));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::state_routine, game::address_of<ridden_walker_state_stunned>());
    f.ret(1);
}

// The rider's say: r2 = 1 when it took the frame over, stunning the body
// while riding or knocking it away once it is gone; a body made without a
// rider walks on.
GAME_FUNC(0x806D373C, 0x74, ridden_walker_rider_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), rider = rider_of(f, o);
    if (rider == 0) return f.ret(0);
    if (f.call<object_has_child>(o, rider) != 0) {
        if (f.get(rider, GameObject::kind_word) == 0) return f.ret(0);
        f.call<ridden_walker_stun>(o);
        return f.ret(1);
    }
    f.set(o, GameObject::offscreen_routine, game::address_of<object_offscreen_release>());
    knocked_away(f, o);
    f.ret(1);
}

// Sub-state 1: walking, the step sound on frames 0 and 7; once its speed
// is spent it turns.
GAME_FUNC(0x806D37B0, 0xBC, ridden_walker_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<ridden_walker_rider_test>(o) != 0) return;
    f.call<ridden_walker_animate>(o);
    const uint32_t w = work_of(f, o);
    const int32_t frame = f.get(w, RiddenWalkerWork::frame);
    if (on_new_frame(f, w) && (frame == 0 || frame == 7)) sound(f, o, Data::kWalkSound);
    if (f.get(o, GameObject::velocity[0]) == 0.0f) enter(f, o, Data::kTurn, motion_of(f, o), true);
    toward(f, o, 0);
    toward(f, o, 1);
}

// Sub-state 2: turning through one animation, then walking the other way.
GAME_FUNC(0x806D386C, 0xD8, ridden_walker_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<ridden_walker_rider_test>(o) != 0) return;
    if (f.call<ridden_walker_animate>(o) != 0) {
        enter(f, o, Data::kWalk, motion_of(f, o) == 1 ? 0 : 1, true);
        toward(f, o, 0);
    }
    toward(f, o, 1);
    const uint32_t w = work_of(f, o);
    if (on_new_frame(f, w) && (f.get(w, RiddenWalkerWork::frame) & 1) != 0) sound(f, o, Data::kWalkSound);
}

// The bounce: each landing sounds and leaves again lower; the fourth
// lands it in the state it was bounced from.
GAME_FUNC(0x806D3944, 0x118, ridden_walker_state_bounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<ridden_walker_rider_test>(o) != 0) return;
    const uint32_t h = probe_header(f, o), w = work_of(f, o);
    // A body whose probes lack the landing probe never lands.
    const bool pushed =
        f.get(h, ProbeHeader::count) > Data::kContactProbe &&
        f.get(f.get(h, ProbeHeader::entries) + ProbeEntry::kSize * Data::kContactProbe, ProbeEntry::valid) != 0;
    if (pushed && f.get(o, GameObject::velocity[1]) > 0.0f) {
        sound(f, o, Data::kLandSound);
        const auto count = static_cast<int16_t>(f.get(w, RiddenWalkerWork::landings) + 1);
        f.set(w, RiddenWalkerWork::landings, count);
        if (count < Data::kLandings) {
            f.set(o, GameObject::velocity[1], -static_cast<float>(Data::kLandings - count));
        } else if (const uint32_t saved = f.get(w, RiddenWalkerWork::saved_state); saved != 0) {
            f.set(o, GameObject::state_routine, saved);
            f.call<ridden_walker_set_motion>(o, motion_of(f, o));
            f.set(w, RiddenWalkerWork::saved_state, 0u);
            f.set(o, GameObject::velocity[0], 0.0f);
            toward(f, o, 0);
        }
    }
    toward(f, o, 1);
}

// The rider jumps off into the world; the body is let go off screen.
GAME_FUNC(0x806D3A5C, 0x78, ridden_walker_rider_jump_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // A body made without a rider has no one to let go.
    if (const uint32_t rider = rider_of(f, o); rider != 0) {
        free_rider(f, rider);
        f.set(rider, GameObject::velocity[1], 2.0f);
    }
    sound(f, o, Data::kJumpOffSound);
    f.set(o, GameObject::offscreen_routine, game::address_of<object_offscreen_release>());
}

// Sub-state 5, the segments': the body places them.
GAME_FUNC(0x806D3AD4, 0x8, ridden_walker_segment_state) {}

// (body, f32 bits of the speed x): bounced up at that speed, the state it
// was in kept for the landing; nothing while it bounces already.
GAME_FUNC(0x806D3ADC, 0x58, ridden_walker_bounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float speed_x = f.arg_word_f(1);
    const uint32_t bounce = game::address_of<ridden_walker_state_bounce>();
    if (f.get(o, GameObject::state_routine) == bounce) return;
    const uint32_t w = work_of(f, o);
    f.set(w, RiddenWalkerWork::saved_state, f.get(o, GameObject::state_routine));
    f.set(o, GameObject::velocity[1], -4.0f);
    f.set(o, GameObject::velocity_step[1], 0.5f);
    f.set(o, GameObject::target_velocity[1], 3.0f);
    f.set(o, GameObject::state_routine, bounce);
    f.set(w, RiddenWalkerWork::landings, int16_t{0});
    f.set(o, GameObject::velocity[0], speed_x);
}

// Contact (body, other): the player knocks it away and is bounced up; the
// striking partner pushes it about, or knocks it away from the front of
// its walk or its turn; a pusher bounces it away from the player.
GAME_FUNC(0x806D3B34, 0x26C, ridden_walker_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == game::ObjId::kPlayerKind) {
        f.call<ridden_walker_rider_jump_off>(o);
        knocked_away(f, o);
        if (f.get(other, GameObject::mode) != Data::kStrikeMode)
            f.call<shared_state_request_knock_away>(other, std::bit_cast<uint32_t>(0.0f),
                                                    std::bit_cast<uint32_t>(-6.0f), std::bit_cast<uint32_t>(0.0f));
        f.set(game::Rumble::strength[0], Data::kRumbleStrength);
        f.set(game::Rumble::hold[0], Data::kRumbleHold);
        f.set(game::Rumble::decay[0], Data::kRumbleDecay);
        return;
    }
    if (kind == game::ObjId::kPartnerKind) {
        if (f.get(other, GameObject::mode) != Data::kStrikeMode) return;
        f.set(other, GameObject::sub_state, uint8_t{1});
        // An object without a message routine has nothing to be told.
        if (const uint32_t hook = f.get(other, GameObject::message_routine); hook != 0) f.call_addr(hook, other, 1u);
        const uint8_t sub = f.get(o, GameObject::sub_state);
        const uint32_t n = motion_of(f, o);
        const bool left = f.get(other, GameObject::world_pos[0]) < f.get(o, GameObject::world_pos[0]);
        f.set(other, GameObject::velocity[0], left ? -1.0f : 1.0f);
        // Struck from where it walks to, or while it turns, it is knocked away.
        const bool head_on = (sub == Data::kWalk && n == (left ? 1u : 0u)) || sub == Data::kTurn;
        if (head_on) {
            f.call<ridden_walker_rider_jump_off>(o);
            knocked_away(f, o);
        } else {
            f.call<ridden_walker_bounce>(o, std::bit_cast<uint32_t>(left ? 0.5f : -0.5f));
        }
        f.set(other, GameObject::velocity[1], -1.0f);
        return;
    }
    if (kind == Data::kPusherKind) {
        if (f.get(work_of(f, o), RiddenWalkerWork::saved_state) != 0) return;
        const uint32_t p = game::player(f);
        if (p == 0) return;
        const bool left = f.get(other, GameObject::world_pos[0]) < f.get(p, GameObject::world_pos[0]);
        f.call<ridden_walker_bounce>(o, std::bit_cast<uint32_t>(left ? -0.5f : 0.5f));
    }
}

// Takes contacts through its own routine; hidden until first posed.
GAME_FUNC(0x806D3DA0, 0x20, ridden_walker_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(probe_header(f, o), ProbeHeader::contact_routine, game::address_of<ridden_walker_contact>());
    f.call<ridden_walker_hide>(o);
}

// Left out of the drawing pass.
GAME_FUNC(0x806D3DC0, 0xC, ridden_walker_hide) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::hidden, uint8_t{1});
}

// Segment set-up: drawn, moved only by the body's pose.
GAME_FUNC(0x806D3DCC, 0x50, ridden_walker_segment_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::work, 0u);
    enter(f, o, Data::kSegmentSubState, 1, false);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// (body, rider): the five segments made and attached, each a little in
// front of the one before; r2 = 1, or 0 when one could not be had.
GAME_FUNC(0x806D3E1C, 0x14C, ridden_walker_make_segments) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), rider = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    for (uint32_t i = 0; i < RiddenWalkerPoseSet::kSegments; i++) {
        const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kSegmentKind}));
        if (n == game::ObjId::kNoInstance) return f.ret(0);
        const uint32_t segment = U32(f.call<object_create>(Data::kSegmentId, 0u, 0u, 0u, 0u));
        if (segment == 0) return f.ret(0);
        f.set(segment, GameObject::id_low,
              static_cast<uint16_t>((f.get(segment, GameObject::id_low) & game::ObjId::kClassMask) |
                                    (n & game::ObjId::kInstanceMask)));
        f.call<object_child_attach>(o, segment);
        f.set(segment, GameObject::attach_mode, GameObject::kAttachOffset);
        f.call<ridden_walker_segment_init>(segment);
        f.set(segment, GameObject::local_pos[2],
              static_cast<float>(i) * overlay_f32(f, Data::kSegmentDepthStep) + overlay_f32(f, Data::kSegmentDepth));
        f.set(w, RiddenWalkerWork::segments[i], segment);
    }
    f.set(w, RiddenWalkerWork::saved_state, 0u);
    f.set(w, RiddenWalkerWork::rider, rider);
    f.ret(1);
}

// The bodies' common set-up; r2 = 1, or 0 when it could not be built and
// released itself, its rider let go into the world.
GAME_FUNC(0x806D3F68, 0xE0, ridden_walker_init_common) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    f.set(o, GameObject::velocity[1], 3.0f);
    // The maker hands the rider over in the work word.
    const uint32_t rider = f.get(o, GameObject::work);
    f.set(o, GameObject::work, 0u);
    const uint32_t w = U32(f.call<object_work_alloc>(o, RiddenWalkerWork::kSize));
    f.set(o, GameObject::work, w);
    if (w != 0) f.set(w, RiddenWalkerWork::cleared, int16_t{0});
    if (w == 0 || f.call<ridden_walker_make_segments>(o, rider) == 0) {
        if (rider != 0) free_rider(f, rider);
        f.call<object_tree_release>(o);
        return f.ret(0);
    }
    f.call<ridden_walker_install_contact>(o);
    f.ret(1);
}

// The first variant's body.
GAME_FUNC(0x806D4048, 0x54, ridden_walker_init_variant_0) {
    Frame f(rdram, ctx);
    body_init(f, 0);
}

// The second variant's body.
GAME_FUNC(0x806D409C, 0x58, ridden_walker_init_variant_1) {
    Frame f(rdram, ctx);
    body_init(f, 1);
}

// The third variant's body.
GAME_FUNC(0x806D40F4, 0x58, ridden_walker_init_variant_2) {
    Frame f(rdram, ctx);
    body_init(f, 2);
}

// (object, mode, sub-state, n, rebuild): the sub-state's routine (whatever
// the mode) and motion n; a body asked to rebuild starts its animation
// again and is posed.
GAME_FUNC(0x806D414C, 0x80, ridden_walker_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(3), rebuild = f.arg_u32(4);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kStates + 4u * sub));
    f.call<ridden_walker_set_motion>(o, n);
    if (sub == Data::kSegmentSubState || rebuild == 0) return;
    const uint32_t w = work_of(f, o);
    f.set(w, RiddenWalkerWork::frame, 0);
    f.set(w, RiddenWalkerWork::ticks, 0);
    f.call<ridden_walker_rebuild_pose>(o);
}
