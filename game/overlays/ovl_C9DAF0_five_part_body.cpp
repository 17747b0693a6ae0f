// The five-part body: a controller that moves, lands and bounces off walls
// and the screen's edges, and five parts it creates, places and poses from
// its frame tables each frame. It knocks the player back on contact, takes
// hits on its body and, once opened, on its weak part, which grows with each
// phase; when its hit points are gone it rumbles, shrinks, flies about the
// screen and vanishes with its parts.
#define GAME_SECTION_ROM 0xC9DAF0u
#define GAME_SECTION_RAM 0x80557B50u
#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/five_part_body.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/particle_request.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = FivePartBodyOverlay;
using Work = FivePartBodyWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t part(const Frame& f, uint32_t o, uint32_t n) { return f.get(work_of(f, o), Work::parts[n]); }
uint32_t header(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
uint32_t facing(const Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::pose)); }
uint32_t phase(const Frame& f, uint32_t o) { return f.get(work_of(f, o), Work::phase); }
uint32_t steps(uint32_t o) { return GameObject::step_block.at(o); }

void enter(const Frame& f, uint32_t o, uint8_t mode, uint8_t sub) {
    f.call<five_part_body_set_state>(o, static_cast<uint32_t>(mode), static_cast<uint32_t>(sub));
}
void unlock(const Frame& f, uint32_t o) { f.set(work_of(f, o), Work::contact_lock, 0u); }
void step_axis(const Frame& f, uint32_t o, uint32_t axis) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), axis);
}
void probes(const Frame& f, uint32_t o) { f.call<five_part_body_probe_step>(o); }
bool animate(const Frame& f, uint32_t o) { return f.call<five_part_body_animate>(o) == 1; }
// What most routines begin with: the vertical speed eased, the probes, the
// parts posed; true when the frame sequence wrapped.
bool fall_and_animate(const Frame& f, uint32_t o) {
    step_axis(f, o, 1);
    probes(f, o);
    return animate(f, o);
}
void sound(const Frame& f, uint32_t o, int32_t id) { f.call<five_part_body_play_sound>(o, id); }
void shake(const Frame& f, uint8_t strength, uint8_t hold, uint8_t decay) {
    f.set(Rumble::strength[0], strength);
    f.set(Rumble::hold[0], hold);
    f.set(Rumble::decay[0], decay);
}
void set_transition_end(const Frame& f, uint8_t value) {
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, value);
}
void toggle_column(const Frame& f, uint32_t o) {
    const uint32_t w = work_of(f, o);
    f.set(w, Work::column, f.get(w, Work::column) ^ 1u);
}
void swap_twin_depths(const Frame& f, uint32_t o) {
    const uint32_t a = part(f, o, Data::kTwinA), b = part(f, o, Data::kTwinB);
    const float za = f.get(a, GameObject::local_pos[2]);
    f.set(a, GameObject::local_pos[2], f.get(b, GameObject::local_pos[2]));
    f.set(b, GameObject::local_pos[2], za);
}
// The parts' poses from one of the turn's pose tables at frame `frame`; the
// weak part's poses go on by four a phase.
void pose_parts(const Frame& f, uint32_t o, uint32_t tables, int32_t frame) {
    for (uint32_t n = 0; n < Data::kParts; n++) {
        int32_t at = frame;
        if (n == Data::kWeakPart) at += static_cast<int32_t>(4 * phase(f, o));
        const uint32_t table = data(tables) + Data::kPoseTableStride * n;
        f.set(part(f, o, n), GameObject::frame_id, f.rd<uint16_t>(table + 2u * static_cast<uint32_t>(at)));
    }
}
int32_t frame_of(const Frame& f, uint32_t o) { return f.get(steps(o), ObjStepBlock::step); }

// The body's scale on the parts; the weak part keeps its own size on top.
void scale_parts(const Frame& f, uint32_t o) {
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    for (uint32_t n = 0; n < Data::kParts; n++) {
        const uint32_t p = part(f, o, n);
        const bool weak = n == Data::kWeakPart;
        f.set(p, GameObject::local_scale[0], weak ? f.get(p, GameObject::base_scale[0]) * sx : sx);
        f.set(p, GameObject::local_scale[1], weak ? f.get(p, GameObject::base_scale[1]) * sy : sy);
    }
}

// The player knocked back away from the side it touched.
void knock_back(const Frame& f, uint32_t player, uint32_t side) {
    f.call<shared_state_request_knock_away>(player, side == 1 ? -3.0f : 3.0f, -2.5f, 0u);
}

// Side probe handler: once a frame per side, the side's push-out by facing;
// the wall counts for the side that leads.
void side_probe(const Frame& f, uint32_t bit, bool wall_when_facing) {
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    const uint32_t bits = f.get(w, Work::probe_bits);
    if ((bits & bit) != 0) return;
    f.set(w, Work::probe_bits, bits | bit);
    const bool faced = facing(f, o) != 0;
    if (faced) {
        f.call<probe_callback_always>(o, i, address_of<probe_entry_push_left_biased>(), 0u);
        f.call<probe_callback_push_always>(o, i, address_of<probe_cancel_right_push>());
    } else {
        f.call<probe_callback_always>(o, i, address_of<probe_entry_push_right_biased>(), 0u);
        f.call<probe_callback_push_always>(o, i, address_of<probe_cancel_left_push>());
    }
    if (faced == wall_when_facing) f.set(w, Work::wall_hit, 1u);
}

}  // namespace

// five_part_body_entry: the controller's init, whatever the kind.
GAME_FUNC(0x80557B50, 0x10, five_part_body_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<five_part_body_init>());
}

// five_part_body_play_sound: (controller, sound): panned at it, with its
// phase as the sound's argument.
GAME_FUNC(0x80557B60, 0x40, five_part_body_play_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t id = f.arg_s32(1);
    const uint32_t args =
        U32(f.call<sound_args_pan_param>(phase(f, o), f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, args);
}

// five_part_body_contact: (controller, other, offset, half size): the player
// is bumped and knocked back unless it is on top; an attacker's hit sends
// the attacker away and the body into its hit.
GAME_FUNC(0x80557BA0, 0x1A4, five_part_body_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const auto side = U32(f.call<box_nearest_side>(f.arg_u32(2), f.arg_u32(3)));
    const uint32_t w = work_of(f, o);
    if (f.get(w, Work::contact_lock) != 0) return;
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == ObjId::kPlayerKind) {
        if (side == 3) return;
        if (f.get(o, GameObject::mode) != Data::kModePlay || f.get(o, GameObject::sub_state) != Data::kSubBump) {
            enter(f, o, Data::kModePlay, Data::kSubBump);
            sound(f, o, Data::kBumpSound);
        }
        knock_back(f, other, side);
    } else if (kind == ObjId::kPartnerKind) {
        f.set(w, Work::contact_lock, 1u);
        const float vx = f.get(other, GameObject::velocity[0]);
        const bool away_left = side == 1;
        const float sent = (away_left ? vx > 0.0f : vx < 0.0f) ? -vx : vx;
        f.set(other, GameObject::motion_index, 1);
        f.set(other, GameObject::pose, 1);
        sound(f, o, Data::kBumpSound);
        f.wr<uint8_t>(work_of(f, other) + 3, uint8_t{1});
        f.set(other, GameObject::velocity[0], sent);
        enter(f, o, Data::kModePlay, Data::kSubHit);
    }
}

// five_part_body_weak_part_contact: (weak part, other, offset, half size): an
// attacker's hit from the side sends it back, bursts and moves the body on
// by its phase; the player is knocked back as by the body.
GAME_FUNC(0x80557D44, 0x198, five_part_body_weak_part_contact) {
    Frame f(rdram, ctx);
    const uint32_t weak = f.arg_u32(0), other = f.arg_u32(1);
    const auto side = U32(f.call<box_nearest_side>(f.arg_u32(2), f.arg_u32(3)));
    const uint32_t o = f.get(weak, GameObject::parent);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == ObjId::kPartnerKind) {
        shake(f, 80, 30, 9);
        const uint32_t w = work_of(f, o);
        if (f.get(w, Work::contact_lock) != 0) return;
        if (side != 1 && side != 2) return;
        f.set(w, Work::contact_lock, 1u);
        f.set(other, GameObject::velocity[0], -f.get(other, GameObject::velocity[0]));
        f.set(other, GameObject::target_velocity[1], 3.0f);
        f.set(other, GameObject::target_velocity[0], 0.0f);
        {
            ZadoveStackFrame locals(f.ctx, 12);
            const uint32_t size = locals.addr(0);
            for (uint32_t i = 0; i < 3; i++) f.wr<float>(size + 4 * i, 4.0f);
            kinds::call_service(f, Data::kEffectSlot, GameObject::world_pos.at(other), size, Data::kHitEffectKind);
        }
        const uint32_t p = f.get(w, Work::phase);
        if (p < Data::kLatePhase) {
            f.set(weak, GameObject::frame_id, static_cast<uint16_t>(p * 4 + 4));
            enter(f, o, Data::kModePlay, Data::kSubWeakHit);
        } else {
            enter(f, o, Data::kModeEnd, Data::kEndFlight);
        }
    } else if (kind == ObjId::kPlayerKind) {
        if (side != 3) knock_back(f, other, side);
    }
}

// five_part_body_probe_side_a: (controller, probe): the first side's push-out.
GAME_FUNC(0x80557EDC, 0xAC, five_part_body_probe_side_a) {
    Frame f(rdram, ctx);
    side_probe(f, Work::kSideA, false);
}

// five_part_body_probe_side_b: (controller, probe): the second side's push-out.
GAME_FUNC(0x80557F88, 0xA8, five_part_body_probe_side_b) {
    Frame f(rdram, ctx);
    side_probe(f, Work::kSideB, true);
}

// five_part_body_probe_floor: (controller, probe): pushed up out of the floor
// while falling.
GAME_FUNC(0x80558030, 0x5C, five_part_body_probe_floor) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    if (!(f.get(o, GameObject::velocity[1]) > 0.0f)) return;
    f.call<probe_callback_always>(o, i, address_of<probe_entry_push_layered_biased>(), 0u);
    f.call<probe_callback_push_always>(o, i, address_of<removal_routine_empty>());
}

// five_part_body_probe_ceiling: (controller, probe): pushed down out of the
// ceiling while rising.
GAME_FUNC(0x8055808C, 0x5C, five_part_body_probe_ceiling) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    if (!(f.get(o, GameObject::velocity[1]) < 0.0f)) return;
    f.call<probe_callback_always>(o, i, address_of<probe_entry_push_up_biased>(), 0u);
    f.call<probe_callback_push_always>(o, i, address_of<probe_cancel_push_y>());
}

// five_part_body_probe_step: the probes looked up, and each over a tile that
// is not a slope handed to its handler, last first.
GAME_FUNC(0x805580E8, 0xF8, five_part_body_probe_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(work_of(f, o), Work::probe_bits, 0u);
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, set);
    const uint32_t h = collision::header_of(rdram, set);
    for (uint32_t i = f.get(h, ProbeHeader::count); i-- > 0;) {
        if (!collision::solid(f.get(collision::entry_at(rdram, h, i), ProbeEntry::code))) continue;
        f.call_addr(f.rd<uint32_t>(data(Data::kProbeHandlers) + 4 * i), o, i);
    }
}

// five_part_body_load_frames: the sub-state's frame table, frame count and
// ticks in the work's column, from frame 0.
GAME_FUNC(0x805581E0, 0x6C, five_part_body_load_frames) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.set(steps(o), ObjStepBlock::tick, 0u);
    f.set(steps(o), ObjStepBlock::step, 0);
    const uint32_t at = 8u * f.get(o, GameObject::sub_state) + 4u * f.get(w, Work::column);
    f.set(w, Work::frames, f.rd<uint32_t>(data(Data::kFrameTables) + at));
    f.set(w, Work::frame_count, f.rd<int32_t>(data(Data::kFrameCounts) + at));
    f.set(w, Work::frame_ticks, f.rd<int32_t>(data(Data::kFrameTicks) + at));
}

// five_part_body_place_part: (part, pose record): its place about the body,
// mirrored by the body's facing, its scale and angle.
GAME_FUNC(0x8055824C, 0x94, five_part_body_place_part) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), r = f.arg_u32(1);
    const uint32_t body = f.get(p, GameObject::parent);
    const int32_t sign = f.get(body, GameObject::pose) != 0 ? -1 : 1;
    f.set(p, GameObject::local_pos[0],
          static_cast<float>(f.get(r, FivePartBodyPose::x) * sign) * f.get(body, GameObject::local_scale[0]));
    f.set(p, GameObject::local_pos[1],
          static_cast<float>(-f.get(r, FivePartBodyPose::y)) * f.get(body, GameObject::local_scale[1]));
    f.set(p, GameObject::local_scale[0], f.get(p, GameObject::base_scale[0]) * f.get(r, FivePartBodyPose::scale_x));
    f.set(p, GameObject::local_scale[1], f.get(r, FivePartBodyPose::scale_y) * f.get(p, GameObject::base_scale[1]));
    f.set(p, GameObject::local_rot[2], f.get(r, FivePartBodyPose::angle) * static_cast<float>(sign));
}

// five_part_body_animate: the parts placed from the current frame, then the
// frame's ticks; r2 = 1 when the sequence came round to its first frame.
GAME_FUNC(0x805582E0, 0x150, five_part_body_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const int32_t frame = frame_of(f, o);
    const uint32_t at = f.get(w, Work::frames) + Data::kFrameSize * static_cast<uint32_t>(frame);
    for (uint32_t r = 0; r < Data::kParts; r++)
        f.call<five_part_body_place_part>(part(f, o, Data::kFrameOrder[r]), at + FivePartBodyPose::kSize * r);
    const auto ticks = static_cast<int32_t>(f.get(steps(o), ObjStepBlock::tick)) + 1;
    f.set(steps(o), ObjStepBlock::tick, static_cast<uint32_t>(ticks));
    if (ticks < f.get(w, Work::frame_ticks)) return f.ret(0);
    f.set(steps(o), ObjStepBlock::tick, 0u);
    const int32_t next = frame + 1;
    if (next >= f.get(w, Work::frame_count)) {
        f.set(steps(o), ObjStepBlock::step, 0);
        return f.ret(1);
    }
    f.set(steps(o), ObjStepBlock::step, next);
    f.ret(0);
}

// five_part_body_pose_animated_part: (animated part): the opened body's step
// chain started on it, and its pose.
GAME_FUNC(0x80558430, 0x54, five_part_body_pose_animated_part) {
    Frame f(rdram, ctx);
    kinds::start_entry_and_pose(f, f.arg_u32(0), data(Data::kOpenPose));
}

// five_part_body_make_parts: the five parts created at their depths, given
// free instance numbers and attached. r2 = 0 when one could not be had: the
// parts made are destroyed again, for the caller to give up.
GAME_FUNC(0x80558484, 0x1A0, five_part_body_make_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const auto give_up = [&](uint32_t made) {
        for (uint32_t n = 0; n < made; n++) f.call<object_destroy>(f.get(w, Work::parts[n]));
        for (uint32_t n = 0; n < Data::kParts; n++) f.set(w, Work::parts[n], 0u);
        f.ret(0);
    };
    for (uint32_t n = 0; n < Data::kParts; n++) {
        const uint32_t id = static_cast<uint32_t>(Data::kPartKinds[n]) << 16 | Data::kPartIdLow[n];
        const uint32_t p = U32(f.call<object_create>(id, 0u, 0u, Data::kPartDepths[n]));
        f.set(w, Work::parts[n], p);
        if (p == 0) return give_up(n);
    }
    for (uint32_t n = 0; n < Data::kParts; n++) {
        const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(Data::kPartKinds[n]));
        if (instance == ObjId::kNoInstance) return give_up(Data::kParts);
        const uint32_t p = f.get(w, Work::parts[n]);
        f.set(p, GameObject::id_low,
              static_cast<uint16_t>((f.get(p, GameObject::id_low) & ObjId::kClassMask) |
                                    (instance & ObjId::kInstanceMask)));
    }
    for (uint32_t n = 0; n < Data::kParts; n++) f.call<object_child_attach>(o, f.get(w, Work::parts[n]));
    f.ret(1);
}

// five_part_body_install_contact: the body's contact routine in its probe
// header.
GAME_FUNC(0x80558624, 0x18, five_part_body_install_contact) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<five_part_body_contact>());
}

// five_part_body_init: full hit points, the default motion, its work and
// parts, then the first state. Without work memory or a part it is
// destroyed.
GAME_FUNC(0x8055863C, 0x9C, five_part_body_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::hit_points, Data::kHitPoints);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.call<five_part_body_install_contact>(o);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0 || f.call<five_part_body_make_parts>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(w, Work::column, 0u);
    f.set(w, Work::phase, 0u);
    f.set(w, Work::wall_hit, 0u);
    f.set(w, Work::probe_bits, 0u);
    f.set(w, Work::contact_lock, 1u);
    enter(f, o, Data::kModePlay, Data::kSubStart);
    f.set(ObjectRun::change_flag, 1);
    set_transition_end(f, 0);
}

// five_part_body_open_weak_part: (weak part): it joins the contact lists
// with its own contact routine, and can be hit.
GAME_FUNC(0x805586D8, 0x48, five_part_body_open_weak_part) {
    Frame f(rdram, ctx);
    const uint32_t weak = f.arg_u32(0);
    f.set(header(f, weak), ProbeHeader::want_list1, int16_t{1});
    f.call<object_join_contact_lists>(weak);
    f.set(header(f, weak), ProbeHeader::contact_routine, address_of<five_part_body_weak_part_contact>());
}

// five_part_body_state_open: the animated part takes the opened body's
// animation and the weak part opens; then on at once.
GAME_FUNC(0x80558720, 0x74, five_part_body_state_open) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    fall_and_animate(f, o);
    f.call<five_part_body_pose_animated_part>(part(f, o, Data::kAnimatedPart));
    f.call<five_part_body_open_weak_part>(part(f, o, Data::kWeakPart));
    enter(f, o, Data::kModePlay, Data::kSubOpen);
}

// five_part_body_state_pause: 20 frames, then on; later phases take the
// other way.
GAME_FUNC(0x80558794, 0x9C, five_part_body_state_pause) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    unlock(f, o);
    fall_and_animate(f, o);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames < 20) return;
    enter(f, o, Data::kModePlay, phase(f, o) > 1 ? Data::kSubPauseLate : Data::kSubPause);
}

// five_part_body_drop_debris: falling debris asked of the scene at one of
// four places along the top of the screen.
GAME_FUNC(0x80558830, 0xA8, five_part_body_drop_debris) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t r = U32(f.call<random_next>()) & 3u;
    const uint32_t cam = f.get(GameGlobals::kAddress, GameGlobals::camera);
    ZadoveStackFrame locals(f.ctx, 12);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, f.get(cam, CameraRecord::top_left[0]) + static_cast<float>(r + 1) * 60.0f);
    f.wr<float>(at + 4, f.get(cam, CameraRecord::top_left[1]) - 20.0f);
    f.wr<float>(at + 8, f.get(o, GameObject::local_pos[2]) - overlay_f32(f, Data::kDebrisDepth));
    kinds::call_service(f, Data::kDebrisSlot, at);
}

// five_part_body_state_jump: in the air until the sequence ends; the landing
// shakes the screen and brings debris down.
GAME_FUNC(0x805588D8, 0x150, five_part_body_state_jump) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    unlock(f, o);
    step_axis(f, o, 0);
    if (!fall_and_animate(f, o)) return;
    sound(f, o, Data::kJumpSound);
    sound(f, o, Data::kLandSound);
    f.call<five_part_body_drop_debris>(o);
    shake(f, 100, 30, 5);
    enter(f, o, Data::kModePlay, phase(f, o) > 1 ? Data::kSubLandLate : Data::kSubBump);
    const uint32_t cam = f.get(GameGlobals::kAddress, GameGlobals::camera);
    f.set(cam, CameraRecord::shake_left, static_cast<uint8_t>((f.get(cam, CameraRecord::shake_left) & 7) | 0x20));
    f.set(cam, CameraRecord::shake_row, uint8_t{0});
    toggle_column(f, o);
}

// five_part_body_state_land: the landing played out.
GAME_FUNC(0x80558A28, 0xB8, five_part_body_state_land) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_transition_end(f, 0);
    unlock(f, o);
    step_axis(f, o, 0);
    if (!fall_and_animate(f, o)) return;
    sound(f, o, Data::kLandSound);
    shake(f, 100, 30, 5);
    enter(f, o, Data::kModePlay, Data::kSubLand);
    toggle_column(f, o);
}

// five_part_body_state_defeat_hold: 65 frames, then the player is taken into
// the stage's ending.
GAME_FUNC(0x80558AE0, 0xA8, five_part_body_state_defeat_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = game::player(f);
    set_transition_end(f, 0);
    unlock(f, o);
    fall_and_animate(f, o);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames <= 65) return;
    f.set(o, GameObject::hit_points, f.get(o, GameObject::hit_points) - 1);
    set_transition_end(f, 1);
    // With no player there is nobody to take into the ending.
    if (player != 0) f.call<shared_state_request_scripted_end>(player);
    enter(f, o, Data::kModePlay, Data::kSubIdle);
}

// five_part_body_state_defeat_rumble: a rumble sound and the stage's call at
// 90 frames, its end at 95.
GAME_FUNC(0x80558B88, 0xC8, five_part_body_state_defeat_rumble) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_transition_end(f, 0);
    unlock(f, o);
    step_axis(f, o, 1);
    probes(f, o);
    const int32_t count = f.get(o, GameObject::hit_points) + 1;
    f.set(o, GameObject::hit_points, count);
    if (count == 90) {
        const uint32_t pan =
            U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
        const auto column = static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kRumbleRow, pan));
        f.set(o, GameObject::sound_column, column);
        f.call<stage_trigger_hook_call>(Data::kRumbleStageCode);
    }
    if (count <= 94) return;
    const auto column = static_cast<int32_t>(f.get(o, GameObject::sound_column));
    if (f.call<sound_request_table_busy>(Data::kRumbleRow, column) != 0)
        f.call<sound_request_table_stop>(Data::kRumbleRow, column);
    f.set(o, GameObject::sound_column, Data::kNoColumn);
    f.call<sound_request_event>(Data::kRumbleEndEvent);
    f.set(o, GameObject::state_routine, address_of<five_part_body_state_defeat_hold>());
}

// five_part_body_state_hit: a hit taken over 20 frames costs a hit point;
// with none left the defeat begins.
GAME_FUNC(0x80558C50, 0xD4, five_part_body_state_hit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = game::player(f);
    set_transition_end(f, 0);
    unlock(f, o);
    fall_and_animate(f, o);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    const int32_t hp = f.get(o, GameObject::hit_points);
    if (hp == Data::kHitPoints) f.call<sound_request_event>(Data::kHitEvent);
    if (player != 0 && hp == 0) {
        f.set(o, GameObject::state_routine, address_of<five_part_body_state_defeat_rumble>());
    } else if (frames > 20) {
        f.set(o, GameObject::hit_points, hp - 1);
        enter(f, o, Data::kModePlay, Data::kSubRecoil);
    }
}

// five_part_body_state_recoil: the recoil played out; the last hit point
// goes at once while the player is there.
GAME_FUNC(0x80558D24, 0x94, five_part_body_state_recoil) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = game::player(f);
    set_transition_end(f, 0);
    unlock(f, o);
    if (!fall_and_animate(f, o)) return;
    if (player != 0 && f.get(o, GameObject::hit_points) == 1) {
        f.set(o, GameObject::hit_points, 0);
        return;
    }
    enter(f, o, Data::kModePlay, Data::kSubOpen);
}

// five_part_body_state_collapse: the body shrinks with its parts until it is
// small enough to go.
GAME_FUNC(0x80558DB8, 0xE8, five_part_body_state_collapse) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    animate(f, o);
    const float step = overlay_f32(f, Data::kCollapseStep);
    f.set(o, GameObject::local_scale[0], f.get(o, GameObject::local_scale[0]) - step);
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::local_scale[1]) - step);
    if (overlay_f32(f, Data::kReleaseScale) > f.get(o, GameObject::local_scale[0]))
        f.call<object_tree_restore_and_release>(o);
    scale_parts(f, o);
}

// five_part_body_state_final_pause: at 30 frames the defeat is told to the
// stage and play stops; at 210 the last state.
GAME_FUNC(0x80558EA0, 0x8C, five_part_body_state_final_pause) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    animate(f, o);
    const int32_t count = f.get(o, GameObject::hit_points) + 1;
    f.set(o, GameObject::hit_points, count);
    if (count == 30) {
        f.set(o, GameObject::run_level, uint8_t{1});
        f.call<sound_request_event>(Data::kDefeatEvent);
        // A stage without a defeat hook has nothing to be told.
        const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::pan_event_hook);
        if (hook != 0) f.call_addr(hook, o, 1u);
        f.set(GameGlobals::kAddress, GameGlobals::freeze_level, uint8_t{1});
    }
    if (count >= 210) enter(f, o, Data::kModeEnd, Data::kEndVanish);
}

// five_part_body_state_walk: a step of the walk; at its end a wall met in
// the first column turns it, else on by the phase.
GAME_FUNC(0x80558F2C, 0xBC, five_part_body_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    unlock(f, o);
    if (!fall_and_animate(f, o)) return;
    const uint32_t w = work_of(f, o);
    if (f.get(w, Work::wall_hit) != 0 && f.get(w, Work::column) == 0) {
        f.set(w, Work::contact_lock, 1u);
        enter(f, o, Data::kModePlay, Data::kSubTurn);
    } else {
        enter(f, o, Data::kModePlay, phase(f, o) < 2 ? Data::kSubIdle : Data::kSubPauseLate);
    }
}

// five_part_body_state_take_off: the crouch before the jump, with debris.
GAME_FUNC(0x80558FE8, 0x6C, five_part_body_state_take_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!fall_and_animate(f, o)) return;
    f.call<five_part_body_drop_debris>(o);
    enter(f, o, Data::kModePlay, Data::kSubTakeOff);
    sound(f, o, Data::kTakeOffSound);
}

// five_part_body_state_grow: the weak part grows to its size for the phase;
// then the next phase.
GAME_FUNC(0x80559054, 0xD4, five_part_body_state_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    fall_and_animate(f, o);
    const uint32_t weak = part(f, o, Data::kWeakPart);
    const float step = overlay_f32(f, Data::kGrowStep);
    const float grown = f.get(weak, GameObject::base_scale[0]) + step;
    f.set(weak, GameObject::base_scale[0], grown);
    f.set(weak, GameObject::base_scale[1], f.get(weak, GameObject::base_scale[1]) + step);
    const uint32_t w = work_of(f, o);
    const uint32_t p = f.get(w, Work::phase);
    const float size = f.rd<float>(data(Data::kPhaseSizes) + 4 * p);
    if (grown < size) return;
    enter(f, o, Data::kModePlay, Data::kSubIdle);
    f.set(weak, GameObject::base_scale[0], size);
    f.set(weak, GameObject::base_scale[1], size);
    f.set(w, Work::phase, p + 1);
}

// five_part_body_state_turn: the parts posed through the turn; at its end
// the body and its parts face the other way and the twins change depth.
GAME_FUNC(0x80559128, 0x1D8, five_part_body_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t frame = frame_of(f, o);
    if (!fall_and_animate(f, o)) {
        pose_parts(f, o, Data::kTurnPoses, frame);
        return;
    }
    enter(f, o, Data::kModePlay, Data::kSubTurned);
    swap_twin_depths(f, o);
    f.set(o, GameObject::pose, f.get(o, GameObject::pose) ^ 1);
    for (uint32_t n = 0; n < Data::kParts; n++) {
        const uint32_t p = part(f, o, n);
        f.set(p, GameObject::pose, f.get(p, GameObject::pose) ^ 1);
    }
    const int32_t turned = frame_of(f, o);
    animate(f, o);
    pose_parts(f, o, Data::kTurnedPoses, turned);
}

// five_part_body_state_turn_back: the parts posed after the turn; at its end
// the wall is forgotten and the twins change depth back.
GAME_FUNC(0x80559300, 0x10C, five_part_body_state_turn_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t frame = frame_of(f, o);
    const bool wrapped = fall_and_animate(f, o);
    pose_parts(f, o, Data::kTurnedPoses, frame);
    if (!wrapped) return;
    f.set(work_of(f, o), Work::wall_hit, 0u);
    enter(f, o, Data::kModePlay, Data::kSubIdle);
    swap_twin_depths(f, o);
    animate(f, o);
}

// five_part_body_state_short_move: one sequence, then idle.
GAME_FUNC(0x8055940C, 0x4C, five_part_body_state_short_move) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (fall_and_animate(f, o)) enter(f, o, Data::kModePlay, Data::kSubIdle);
}

// five_part_body_state_shrink_start: the body and the weak part leave the
// contact lists, the body takes the first part's size, and the flight
// begins with the default motion off.
GAME_FUNC(0x80559458, 0xA0, five_part_body_state_shrink_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_axis(f, o, 1);
    probes(f, o);
    const uint32_t weak = part(f, o, Data::kWeakPart), first = part(f, o, 0);
    f.call<object_leave_contact_lists>(o);
    f.call<object_leave_contact_lists>(weak);
    f.set(o, GameObject::width, f.get(first, GameObject::width));
    f.set(o, GameObject::height, f.get(first, GameObject::height));
    f.set(weak, GameObject::base_scale[0], f.get(weak, GameObject::local_scale[0]));
    f.set(weak, GameObject::base_scale[1], f.get(weak, GameObject::local_scale[1]));
    enter(f, o, Data::kModeEnd, Data::kEndShrink);
    f.set(o, GameObject::hit_points, 0);
    f.set(o, GameObject::motion_routine, 0u);
}

// five_part_body_screen_bounce: the speed turned back at the screen's edges.
GAME_FUNC(0x805594F8, 0x148, five_part_body_screen_bounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t v = GameObject::velocity.at(o);
    const bool right = f.get(o, GameObject::velocity[0]) >= 0.0f;
    if ((right ? f.call<object_right_edge_test>(o, v, 320) : f.call<object_left_edge_test>(o, v, 0)) != 0) {
        f.set(o, GameObject::target_velocity[0], -f.get(o, GameObject::target_velocity[0]));
        f.set(o, GameObject::velocity[0], -f.get(o, GameObject::velocity[0]));
    }
    const bool down = f.get(o, GameObject::velocity[1]) >= 0.0f;
    if ((down ? f.call<object_bottom_edge_test>(o, v, 240) : f.call<object_top_edge_test>(o, v, 0)) != 0) {
        f.set(o, GameObject::target_velocity[1], -f.get(o, GameObject::target_velocity[1]));
        f.set(o, GameObject::velocity[1], -f.get(o, GameObject::velocity[1]));
    }
}

// five_part_body_state_shrink_flight: about the screen, shrinking to its
// least size and slowing with it.
GAME_FUNC(0x80559640, 0x1D4, five_part_body_state_shrink_flight) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_axis(f, o, 0);
    step_axis(f, o, 1);
    f.call<five_part_body_screen_bounce>(o);
    animate(f, o);
    const float least = overlay_f32(f, Data::kFlightMinScale), step = overlay_f32(f, Data::kFlightShrinkStep);
    for (uint32_t i = 0; i < 2; i++) {
        const float s = f.get(o, GameObject::local_scale[i]) - step;
        f.set(o, GameObject::local_scale[i], s < least ? least : s);
    }
    scale_parts(f, o);
    const float sx = f.get(o, GameObject::local_scale[0]);
    const float speed =
        f.rd<float>(data(Data::kSpeedByScale) + 4u * static_cast<uint32_t>(static_cast<int32_t>(sx * 10.0f)));
    for (uint32_t i = 0; i < 2; i++)
        f.set(o, GameObject::target_velocity[i], f.get(o, GameObject::velocity[i]) < 0.0f ? -speed : speed);
    if (least >= sx || least >= f.get(o, GameObject::local_scale[1])) enter(f, o, Data::kModeEnd, Data::kEndSettle);
}

// five_part_body_state_vanish: a burst at its place, and it is gone with its
// parts.
GAME_FUNC(0x80559814, 0x98, five_part_body_state_vanish) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    {
        ZadoveStackFrame locals(f.ctx, ColourParticleRequest::kSize);
        const uint32_t request = locals.addr(0);
        const uint32_t motion = ColourParticleRequest::motion.at(request);
        f.set(request, ColourParticleRequest::colour_index, 1);
        for (uint32_t i = 0; i < 3; i++)
            ParticleRequest::position.set(rdram, motion, i, f.get(o, GameObject::local_pos[i]));
        for (uint32_t i = 0; i < 2; i++) {
            ParticleRequest::scale.set(rdram, motion, i, 6.0f);
            ParticleRequest::speed.set(rdram, motion, i, 0.0f);
            ParticleRequest::steps.set(rdram, motion, i, 0.0f);
        }
        kinds::call_service(f, Data::kVanishSlot, request, o);
    }
    f.set(o, GameObject::hidden, uint8_t{1});
    f.call<object_tree_release>(o);
    f.set(ObjectRun::change_flag, 1);
}

// five_part_body_set_motion: (controller, facing): the sub-state's motion for
// the facing; the speeds' negative zeros made positive.
GAME_FUNC(0x805598AC, 0x7C, five_part_body_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), face = f.arg_u32(1);
    const uint32_t pair = kinds::word_for_sub_state(f, data(Data::kMotionPairs), o);
    const uint32_t m = pair + CompactMotion::kSize * face;
    f.set(o, GameObject::pose, static_cast<int32_t>(face));
    f.set(o, GameObject::target_velocity[0], f.get(m, CompactMotion::limit_x));
    f.set(o, GameObject::target_velocity[1], f.get(m, CompactMotion::limit_y));
    f.set(o, GameObject::target_velocity[2], 0.0f);
    f.set(o, GameObject::velocity_step[0], f.get(m, CompactMotion::step_x));
    f.set(o, GameObject::velocity_step[1], f.get(m, CompactMotion::step_y));
    f.set(o, GameObject::motion_index, static_cast<int32_t>(face));
    f.set(o, GameObject::velocity_step[2], 0.0f);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::motion_params[i], 0u);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// five_part_body_set_state: (controller, mode, sub-state): the routine of the
// state table, the sub-state's motion for the facing and its frames; the
// weak part's hit sounds and rumbles.
GAME_FUNC(0x80559928, 0xB8, five_part_body_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(Data::kStateTable) + Data::kStateRow * mode + 4u * sub));
    f.call<five_part_body_set_motion>(o, facing(f, o));
    f.call<five_part_body_load_frames>(o);
    if (sub != Data::kSubWeakHit) return;
    sound(f, o, Data::kWeakHitSound);
    shake(f, 70, 30, 5);
}
