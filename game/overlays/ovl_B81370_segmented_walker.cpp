// The segmented walker: kind 0x40B5 is the head, which walks, turns about
// when its speed runs out and records its path in a ring; kind 0x40B6 are
// the four segments it makes in a chain behind it, each replaying the ring
// 48 samples behind the link in front. Once the head and every segment still
// in the chain are stomped, the walker breaks up, the last segment first.
#define GAME_SECTION_ROM 0xB81370u
#define GAME_SECTION_RAM 0x804210C0u
#include <cmath>

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/segmented_walker.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = SegmentedWalkerOverlay;
using Head = WalkerHeadWork;
using Seg = WalkerSegmentWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint32_t kWalkSoundRow = 23, kNoColumn = 10;
constexpr uint32_t kStompSound = 617, kBreakSound = 119;
constexpr uint8_t kPlayerStrikeMode = 104;
constexpr int32_t kCooldownFrames = 8, kBreakGap = 8;
constexpr float kStompBounce = -5.0f, kFollowReach = 30.0f, kRecordLift = 16.0f, kEffectScale = 4.0f;
constexpr uint32_t kEffectType = 4;

uint32_t data(uint32_t offset) { return overlay_base() + offset; }

uint32_t pan_of(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

void install_contact(const Frame& f, uint32_t routine) {
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine, routine);
}

// The fields a part's contact reaction works on: its own (head or segment).
struct ContactFields {
    // Addresses; a cooldown of 0 is none.
    uint32_t squash, stomped, stomp_sound, cooldown;
    uint32_t effect_depth;  // overlay offset of the f32
};

// A stomp bounces the player and squashes and marks the part; any other
// player contact hurts the player; a striking object only raises the
// effect, at most one a cooldown for the whole walker.
void react_to_contact(const Frame& f, const ContactFields& c) {
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (f.get(other, GameObject::mode) == kPlayerStrikeMode) {
        if (kind != ObjId::kPartnerKind) return;
    } else if (kind == ObjId::kPlayerKind) {
        const uint32_t header = f.get(f.get(other, GameObject::probe_set), ObjProbeSet::header);
        const float h = static_cast<float>(f.get(header, ProbeHeader::box_half[1])) *
                        f.rd<float>(f.get(header, ProbeHeader::scale) + 4);
        if (f.rd<float>(offset + 4) > h) {
            f.call<shared_state_request_knock_vertical>(other, kStompBounce);
            f.wr<int32_t>(c.squash, 1);
            f.call<segmented_walker_mark_stomped>(o, c.stomped);
            const uint32_t args = U32(f.call<sound_args_pan_param>(
                f.rd<uint32_t>(c.stomp_sound), f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
            f.call<sound_request_effect>(kStompSound, args);
            f.set(Rumble::strength[0], uint8_t{50});
            f.set(Rumble::hold[0], uint8_t{10});
            f.set(Rumble::decay[0], uint8_t{9});
        } else {
            f.call<shared_state_request_contact>(other, o, offset, 0u);
        }
    } else {
        return;
    }
    // A segment made apart from a head has no cooldown word to share.
    if (c.cooldown == 0 || f.rd<int32_t>(c.cooldown) != 0) return;
    f.wr<int32_t>(c.cooldown, kCooldownFrames);
    using E = EffectArgs;
    ZadoveStackFrame locals(f.ctx, E::kSize);
    const uint32_t e = locals.addr(0);
    f.set(e, E::flags, kEffectType);
    f.set(e, E::x, f.get(o, GameObject::world_pos[0]) - 0.5f * f.rd<float>(offset));
    f.set(e, E::y, f.get(o, GameObject::world_pos[1]) - 0.5f * f.rd<float>(offset + 4));
    f.set(e, E::z, f.get(o, GameObject::world_pos[2]) - overlay_f32(f, c.effect_depth));
    f.set(e, E::scale_x, kEffectScale);
    f.set(e, E::scale_y, kEffectScale);
    f.set(e, E::vel_x, 0.0f);
    f.set(e, E::vel_y, 0.0f);
    f.set(e, E::param1, 0.0f);
    f.set(e, E::param2, 0.0f);
    kinds::call_service(f, ServiceRegistry::kEffectSlot, e);
}

// Out of category lists 0, 1 and 3 and no more contacts.
void leave_contacts(const Frame& f, uint32_t o) {
    f.call<object_leave_contact_lists>(o);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::want_list1, int16_t{0});
}

// The walking speed the head aims at for its facing.
float walking_speed(const Frame& f, uint32_t o, uint32_t w) {
    return f.get(w, Head::base_scale[0]) * overlay_f32(f, Data::kSpeedFactors + 4u * U32(f.get(o, GameObject::pose)));
}

// The part of both walking routines before their speed steps; false when
// the walker was defeated this frame.
bool walk_common(const Frame& f, uint32_t o, uint32_t w) {
    f.call<segmented_walker_sound_follow>(o);
    if (f.call<segmented_walker_defeat_check>(o, w) == 1) return false;
    f.call<segmented_walker_cooldown_step>(Head::cooldown.at(w));
    f.call<segmented_walker_squash_step>(o, Head::squash.at(w), f.rd<uint32_t>(Head::base_scale.at(w, 1)));
    return true;
}

}  // namespace

// segmented_walker_entry: entry (offset 0): the init dispatch for every kind code.
GAME_FUNC(0x804210C0, 0x10, segmented_walker_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<segmented_walker_init_by_kind>());
}

// Init dispatch: the head or a segment; other kinds are not this overlay's.
GAME_FUNC(0x804210D0, 0x50, segmented_walker_init_by_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == Data::kHeadKind)
        f.call<segmented_walker_head_init>(o);
    else if (kind == Data::kSegmentKind)
        f.call<segmented_walker_segment_init>(o);
}

// segmented_walker_segment_run_step: segment step runner.
GAME_FUNC(0x80421120, 0x5C, segmented_walker_segment_run_step) {
    Frame f(rdram, ctx);
    kinds::run_table_step(f);
}

// segmented_walker_segment_set_motion: segment motion setter.
GAME_FUNC(0x8042117C, 0x5C, segmented_walker_segment_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, data(Data::kSegmentMotions));
}

// segmented_walker_segment_start_entry: segment state-entry setter.
GAME_FUNC(0x804211D8, 0x78, segmented_walker_segment_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_table_entry_and_pose(f, data(Data::kSegmentEntries));
}

// segmented_walker_segment_contact: segment contact (self, other, offset, half-size).
GAME_FUNC(0x80421250, 0x1D4, segmented_walker_segment_contact) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    react_to_contact(f, {Seg::squash.at(w), Seg::stomped.at(w), Seg::stomp_sound.at(w), f.get(w, Seg::cooldown),
                         Data::kSegmentEffectDepth});
}

// segmented_walker_segment_next_sample: (segment, 2-float result): the next sample of the head's path and its
// facing; the read slot moves on.
GAME_FUNC(0x80421424, 0x54, segmented_walker_segment_next_sample) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), out = f.arg_u32(1), w = work_of(f, o);
    const auto s = U32(f.get(w, Seg::read_slot));
    const uint32_t sample = f.get(w, Seg::ring) + 8u * s;
    f.wr<float>(out, f.rd<float>(sample));
    f.wr<float>(out + 4, f.rd<float>(sample + 4));
    f.set(o, GameObject::pose, static_cast<int32_t>(f.rd<uint8_t>(f.get(w, Seg::facings) + s)));
    f.set(w, Seg::read_slot, static_cast<int32_t>((s + 1) % Head::kSamples));
}

// Follow: the next sample of the path, but never further than the reach
// from the link in front.
GAME_FUNC(0x80421478, 0x100, segmented_walker_segment_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float reach = kFollowReach * f.get(w, Seg::base_scale[1]);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) return;
    // A segment made apart from a head has no path to follow.
    if (f.get(w, Seg::ring) == 0 || f.get(w, Seg::facings) == 0) return;
    ZadoveStackFrame locals(ctx, 24);
    const uint32_t p = locals.addr(0), sample = locals.addr(16);
    f.call<object_world_position>(p, parent);
    f.call<segmented_walker_segment_next_sample>(o, sample);
    const float px = f.rd<float>(p), py = f.rd<float>(p + 4);
    const float x = f.rd<float>(sample), y = f.rd<float>(sample + 4);
    const float dx = px - x, dy = py - y;
    if (std::sqrt(dx * dx + dy * dy) <= reach) {
        f.set(o, GameObject::local_pos[0], x);
        f.set(o, GameObject::local_pos[1], y);
        return;
    }
    const float a = f.call_f<fatan2>(dy, dx) * overlay_f32(f, Data::kRadiansToDegrees);
    f.set(o, GameObject::local_pos[0], px - reach * f.call_f<angle_cosine>(a));
    f.set(o, GameObject::local_pos[1], py - reach * f.call_f<angle_sine>(a));
}

// segmented_walker_segment_state_follow: segment per-frame routine.
GAME_FUNC(0x80421578, 0x50, segmented_walker_segment_state_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<segmented_walker_squash_step>(o, Seg::squash.at(w), f.rd<uint32_t>(Seg::base_scale.at(w, 1)));
    f.call<segmented_walker_segment_run_step>(o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call<segmented_walker_segment_follow>(o);
}

// segmented_walker_idle: does nothing.
GAME_FUNC(0x804215C8, 0x8, segmented_walker_idle) {}

// segmented_walker_segment_set_contact: segment contact installer.
GAME_FUNC(0x804215D0, 0x18, segmented_walker_segment_set_contact) {
    Frame f(rdram, ctx);
    install_contact(f, address_of<segmented_walker_segment_contact>());
}

// Segment init: r2 = 1, or 0 without a work record.
GAME_FUNC(0x804215E8, 0xA8, segmented_walker_segment_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Seg::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.set(w, Seg::squash, 0);
    for (uint32_t i = 0; i < 3; i++) f.set(w, Seg::base_scale[i], f.get(o, GameObject::local_scale[i]));
    kinds::init_table_kind(f, o, data(Data::kSegmentGfx));
    f.call<segmented_walker_segment_set_state>(o, 1u, 1u, U32(f.get(o, GameObject::pose)));
    f.call<segmented_walker_segment_set_contact>(o);
    f.ret(1);
}

// segmented_walker_segment_set_state: segment mode setter (segment, mode, sub-kind, descriptor).
GAME_FUNC(0x80421690, 0x6C, segmented_walker_segment_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state<segmented_walker_segment_set_motion, segmented_walker_segment_start_entry>(
        f, data(Data::kSegmentRoutines), Data::kSegmentRoutineRow);
}

// Head step runner.
GAME_FUNC_SAME(0x804216FC, 0x5C, segmented_walker_head_run_step, segmented_walker_segment_run_step);

// segmented_walker_head_set_motion: head motion setter.
GAME_FUNC(0x80421758, 0x5C, segmented_walker_head_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, data(Data::kHeadMotions));
}

// segmented_walker_head_start_entry: head state-entry setter.
GAME_FUNC(0x804217B4, 0x78, segmented_walker_head_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_table_entry_and_pose(f, data(Data::kHeadEntries));
}

// segmented_walker_mark_stomped: (part, address of its stomped flag): the first stomp marks it and
// changes its look.
GAME_FUNC(0x8042182C, 0x38, segmented_walker_mark_stomped) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), flag = f.arg_u32(1);
    if (f.rd<int32_t>(flag) != 0) return;
    f.wr<int32_t>(flag, 1);
    f.call<object_palette_select>(o, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data) + 0x200u);
}

// segmented_walker_head_contact: head contact (self, other, offset, half-size).
GAME_FUNC(0x80421864, 0x1D0, segmented_walker_head_contact) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    react_to_contact(f, {Head::squash.at(w), Head::stomped.at(w), Head::stomp_sound.at(w), Head::cooldown.at(w),
                         Data::kHeadEffectDepth});
}

// segmented_walker_cooldown_step: (address of the cooldown word): counted down to 0.
GAME_FUNC(0x80421A34, 0x18, segmented_walker_cooldown_step) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const int32_t v = f.rd<int32_t>(at);
    if (v != 0) f.wr<int32_t>(at, v - 1);
}

// Path record: the head's position and facing into the next ring slot.
GAME_FUNC(0x80421A4C, 0x68, segmented_walker_record_path) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto slot = U32(f.get(w, Head::write_slot));
    const uint32_t sample = w + Head::kRing + 8u * slot;
    f.wr<float>(sample, f.get(o, GameObject::local_pos[0]));
    f.wr<float>(sample + 4, f.get(o, GameObject::local_pos[1]) + kRecordLift * f.get(o, GameObject::local_scale[1]));
    f.wr<uint8_t>(w + Head::kFacings + slot, static_cast<uint8_t>(f.get(o, GameObject::pose)));
    f.set(w, Head::write_slot, static_cast<int32_t>((slot + 1) % Head::kSamples));
}

// segmented_walker_squash_step: squash (object, phase word, base scale y): scale y moves toward the
// phase's target and, on reaching it, the phase moves on (1, 2, then idle).
GAME_FUNC(0x80421AB4, 0x14C, segmented_walker_squash_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), phase = f.arg_u32(1);
    const float base = f.arg_word_f(2);
    const int32_t p = f.rd<int32_t>(phase);
    if (p == 0) return;
    const float target = overlay_f32(f, Data::kSquashFactors + 4u * U32(p)) * base;
    const float c = f.get(o, GameObject::local_scale[1]), e = overlay_f32(f, Data::kSquashTolerance);
    if (target > c + e) {
        const float next = c + overlay_f32(f, Data::kSquashUp);
        if (next < target) return f.set(o, GameObject::local_scale[1], next);
    } else if (target < c - e) {
        const float next = c - overlay_f32(f, Data::kSquashDown);
        if (next > target) return f.set(o, GameObject::local_scale[1], next);
    }
    f.set(o, GameObject::local_scale[1], target);
    f.wr<int32_t>(phase, p < 2 ? p + 1 : 0);
}

// segmented_walker_sound_follow: table sound of the head: started in a free column, or the playing one
// kept up with the pan.
GAME_FUNC(0x80421C00, 0x70, segmented_walker_sound_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t args = pan_of(f, o);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == static_cast<int16_t>(kNoColumn)) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(kWalkSoundRow, args)));
    } else {
        f.call<sound_request_table_update>(kWalkSoundRow, static_cast<uint32_t>(column), args);
    }
}

// segmented_walker_defeat_check: defeat check (head, work): r2 = 1 once the head and every segment still
// in the chain are stomped, and then all of them stop taking contacts.
GAME_FUNC(0x80421C70, 0x130, segmented_walker_defeat_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, Head::stomped) == 0) return f.ret(0);
    uint32_t prev = o;
    for (uint32_t k = 0; k < Head::kSegments; k++) {
        const uint32_t s = f.get(w, Head::segments[k]);
        if (s != 0 && f.get(s, GameObject::parent) == prev && f.get(work_of(f, s), Seg::stomped) == 0) return f.ret(0);
        prev = s;
    }
    leave_contacts(f, o);
    f.call<segmented_walker_head_set_state>(o, 1u, 3u, U32(f.get(o, GameObject::pose)));
    prev = o;
    for (uint32_t k = 0; k < Head::kSegments; k++) {
        const uint32_t s = f.get(w, Head::segments[k]);
        if (s != 0 && f.get(s, GameObject::parent) == prev) {
            leave_contacts(f, s);
            f.call<segmented_walker_segment_set_state>(s, 1u, 2u, U32(f.get(s, GameObject::pose)));
        }
        prev = s;
    }
    f.ret(1);
}

// Walking with turns: while it moves it keeps its speed; when the speed has
// run out it turns about.
GAME_FUNC(0x80421DA0, 0xF0, segmented_walker_head_state_walk_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!walk_common(f, o, w)) return;
    if (f.get(o, GameObject::velocity[0]) != 0.0f) {
        f.set(o, GameObject::target_velocity[0], walking_speed(f, o, w));
        f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
        f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
        f.call<segmented_walker_head_run_step>(o);
    } else {
        const int32_t facing = f.get(o, GameObject::pose) ^ 1;
        f.set(o, GameObject::pose, facing);
        f.call<segmented_walker_head_set_state>(o, 1u, 2u, U32(facing));
    }
    f.call<segmented_walker_record_path>(o);
}

// Walking: a finished step sequence starts walking again at the speed of
// its facing.
GAME_FUNC(0x80421E90, 0xC4, segmented_walker_head_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!walk_common(f, o, w)) return;
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if (f.call<segmented_walker_head_run_step>(o) == 1) {
        f.call<segmented_walker_head_set_state>(o, 1u, 1u, U32(f.get(o, GameObject::pose)));
        const float speed = walking_speed(f, o, w);
        f.set(o, GameObject::velocity[0], speed);
        f.set(o, GameObject::target_velocity[0], speed);
    }
    f.call<segmented_walker_record_path>(o);
}

// Break-up: every 9 frames a segment goes, the last first, with a burst;
// with none left the head asks for what it leaves behind and goes.
GAME_FUNC(0x80421F54, 0x1A8, segmented_walker_head_state_break_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t countdown = f.get(o, GameObject::kind_word);
    if (countdown != 0) return f.set(o, GameObject::kind_word, countdown - 1);
    f.set(o, GameObject::kind_word, kBreakGap);
    bool taken = false;
    for (uint32_t k = Head::kSegments; k-- > 0 && !taken;) {
        const uint32_t s = f.get(w, Head::segments[k]);
        if (s == 0 || f.get(s, GameObject::kind_code) != Data::kSegmentKind) continue;
        f.call<object_unparent>(s);
        f.call<object_release>(s);
        kinds::call_service(f, Data::kBurstSlot, GameObject::world_pos.at(s), 0u, uint32_t{Data::kBurstKind});
        f.set(w, Head::segments[k], 0u);
        taken = true;
    }
    if (!taken) {
        f.call<segmented_walker_sound_stop>(o);
        kinds::call_service(f, Data::kBurstSlot, GameObject::world_pos.at(o), 0u, uint32_t{Data::kBurstKind});
        using R = WalkerLeftoverRequest;
        ZadoveStackFrame locals(ctx, R::kSize);
        const uint32_t r = locals.addr(0);
        // The whole request is cleared first: the service may read its
        // halfword +6, which nothing else writes.
        for (uint32_t i = 0; i < R::kSize; i += 4) f.wr<uint32_t>(r + i, 0u);
        f.set(r, R::requester, o);
        f.set(r, R::kind, static_cast<int16_t>(Data::kLeftoverKind));
        for (uint32_t i = 0; i < 3; i++) f.set(r, R::pos[i], f.get(o, GameObject::world_pos[i]));
        f.set(r, R::extra[0], 0.0f);
        f.set(r, R::extra[1], 0.0f);
        f.set(r, R::count, 1);
        const uint32_t made = kinds::call_service(f, Data::kLeftoverSlot, r);
        if (made != 0) {
            f.call<object_holder_set_value>(made, f.get(o, GameObject::holder), f.get(o, GameObject::holder_value));
        } else {
            f.call<object_tree_holders_restore>(o);
        }
        f.call<object_tree_release>(o);
    }
    f.call<sound_request_effect>(kBreakSound, pan_of(f, o));
}

// segmented_walker_make_segments: (head, work): the four segments in a chain behind the head, each a
// further 48 samples back on the ring; r2 = 1, or 0 at the first failure.
GAME_FUNC(0x804220FC, 0x180, segmented_walker_make_segments) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    uint32_t prev = o;
    auto r = U32(f.get(w, Head::write_slot));
    for (uint32_t i = 0; i < Head::kSegments; i++) {
        r = (r - 48u) % Head::kSamples;
        const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kSegmentKind}));
        if (n == ObjId::kNoInstance) return f.ret(0);
        const float z =
            f.get(prev, GameObject::local_pos[2]) + static_cast<float>(i + 1) * overlay_f32(f, Data::kSegmentSpacing);
        const uint32_t s =
            U32(f.call<object_create>(uint32_t{Data::kSegmentKind} << 16 | n, f.get(prev, GameObject::local_pos[0]),
                                      f.get(prev, GameObject::local_pos[1]), z));
        if (s == 0) return f.ret(0);
        if (f.call<segmented_walker_segment_init>(s) == 0) return f.ret(0);
        f.set(w, Head::segments[i], s);
        const uint32_t sw = work_of(f, s);
        f.set(sw, Seg::ring, w + Head::kRing);
        f.set(sw, Seg::facings, w + Head::kFacings);
        f.set(sw, Seg::read_slot, static_cast<int32_t>(r));
        f.set(sw, Seg::cooldown, Head::cooldown.at(w));
        f.set(sw, Seg::stomp_sound, static_cast<int32_t>(i + 2));
        f.set(GameObject::step_block.at(s), ObjStepBlock::step, static_cast<int32_t>(3 * i));
        f.call<object_child_attach>(prev, s);
        f.set(s, GameObject::attach_mode, GameObject::kAttachFree);
        f.call<object_category_lists_register>(s);
        prev = s;
    }
    f.ret(1);
}

// segmented_walker_head_set_contact: head contact installer.
GAME_FUNC(0x8042227C, 0x18, segmented_walker_head_set_contact) {
    Frame f(rdram, ctx);
    install_contact(f, address_of<segmented_walker_head_contact>());
}

// segmented_walker_sound_stop: stops the head's table sound; the column word keeps its value.
GAME_FUNC(0x80422294, 0x28, segmented_walker_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(kWalkSoundRow, static_cast<uint32_t>(f.get(o, GameObject::sound_column)));
}

// Head removal: its sound stops, then the default release.
GAME_FUNC(0x804222BC, 0x28, segmented_walker_head_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<segmented_walker_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// segmented_walker_head_work_alloc: the head's work record: r2 = 1 when it was had.
GAME_FUNC(0x804222E4, 0x38, segmented_walker_head_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Head::kSize));
    f.set(o, GameObject::work, w);
    f.ret(w != 0 ? 1 : 0);
}

// segmented_walker_head_work_init: (head, work): cleared, the whole ring at the head's position and facing.
GAME_FUNC(0x8042231C, 0x160, segmented_walker_head_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<memory_fill_halves>(w, Head::kSize, 0u);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    const auto facing = static_cast<uint8_t>(f.get(o, GameObject::pose));
    for (uint32_t k = 0; k < Head::kSamples; k++) {
        f.wr<float>(w + Head::kRing + 8u * k, x);
        f.wr<float>(w + Head::kRing + 8u * k + 4, y);
        f.wr<uint8_t>(w + Head::kFacings + k, facing);
    }
    f.set(w, Head::write_slot, Head::kFirstWriteSlot);
    f.set(w, Head::cooldown, 0);
    f.set(w, Head::squash, 0);
    f.set(w, Head::base_scale[0], f.get(o, GameObject::local_scale[0]));
    f.set(w, Head::base_scale[1], f.get(o, GameObject::local_scale[1]));
    f.set(w, Head::stomp_sound, 1);
    f.set(w, Head::base_scale[2], f.get(o, GameObject::local_scale[2]));
}

// segmented_walker_head_init: head init. Without its work record, or when a segment cannot be made,
// the head (with what it made) is destroyed.
GAME_FUNC(0x8042247C, 0xDC, segmented_walker_head_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(GameObject::step_block.at(o), ObjStepBlock::step, 0);
    if (f.call<segmented_walker_head_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t w = work_of(f, o);
    f.call<segmented_walker_head_work_init>(o, w);
    kinds::init_table_kind(f, o, data(Data::kHeadGfx));
    f.set(o, GameObject::pose, 0);
    f.call<segmented_walker_head_set_state>(o, 1u, 1u, 0u);
    f.set(o, GameObject::removal_routine, address_of<segmented_walker_head_remove>());
    f.call<segmented_walker_head_set_contact>(o);
    f.set(o, GameObject::sound_column,
          static_cast<int16_t>(f.call<sound_request_table_start_free>(kWalkSoundRow, pan_of(f, o))));
    if (f.call<segmented_walker_make_segments>(o, w) == 0) f.call<object_destroy>(o);
}

// segmented_walker_head_set_state: head mode setter (head, mode, sub-kind, descriptor).
GAME_FUNC(0x80422558, 0x68, segmented_walker_head_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state<segmented_walker_head_set_motion, segmented_walker_head_start_entry>(
        f, data(Data::kHeadRoutines), Data::kHeadRoutineRow);
}
