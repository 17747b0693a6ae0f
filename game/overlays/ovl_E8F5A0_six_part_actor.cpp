// The big actor of kind 0x41A4: six part objects posed from key-frame
// tables, a view that keeps it in frame, looping table sounds, scripted
// sequences that hold the game while they play, shots through the service
// registry, and the hits that wear it down to its ending.
#define GAME_SECTION_ROM 0xE8F5A0u
#define GAME_SECTION_RAM 0x80790350u
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/flexible_strip.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/six_part_actor.h"
#include "overlays/kind_routines.h"

using game::FlexibleStripShared;
using game::GameGlobals;
using game::GameObject;
using game::KeyAnimation;
using game::ObjGfx;
using game::ObjId;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::ObjWork;
using game::PartKey;
using game::ProbeEntry;
using game::ProbeHeader;
using game::Rumble;
using Data = game::SixPartActorOverlay;
using Work = game::SixPartActorWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint32_t G = GameGlobals::kAddress;

uint32_t work(const Frame& f, uint32_t o) { return game::work_of(f, o); }

// A new sub-state of mode 1, the variant kept.
void enter(const Frame& f, uint32_t o, uint32_t sub) {
    f.call<six_part_actor_set_state>(o, uint32_t{Data::kMode}, sub,
                                     static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
}

// True when the animation reached its next key frame or wrapped.
bool key_step(const Frame& f, uint32_t o) { return f.call<six_part_actor_animate>(o) != 0; }

void fall_step(const Frame& f, uint32_t o) { f.call<six_part_actor_fall_step>(o); }
// A frame of the state routines: the fall, then the animation; true at its
// key step.
bool fell_to_key(const Frame& f, uint32_t o) {
    fall_step(f, o);
    return key_step(f, o);
}

void shake(const Frame& f, uint8_t strength, uint8_t hold, uint8_t decay) {
    f.set(Rumble::strength[0], strength);
    f.set(Rumble::hold[0], hold);
    f.set(Rumble::decay[0], decay);
}
void heavy_shake(const Frame& f) { shake(f, 100, 30, 5); }

void view_values(const Frame& f, float nearest, float farthest) {
    f.call<view_nearest_set>(nearest);
    f.call<view_farthest_set>(farthest);
}

// The ground probe's push-out is pending: the actor stands on something.
bool touching(const Frame& f, uint32_t o) {
    const uint32_t ps = f.get(o, GameObject::probe_set);
    if (ps == 0) return false;
    const uint32_t h = f.get(ps, ObjProbeSet::header);
    const uint32_t entries = h == 0 ? 0 : f.get(h, ProbeHeader::entries);
    return entries != 0 && f.get(entries + ProbeEntry::kSize, ProbeEntry::valid) != 0;
}

float x_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::world_pos[0]); }

// The way the variant faces: 1 toward positive x.
float facing_sign(const Frame& f, uint32_t o) { return f.get(o, GameObject::motion_index) != 0 ? 1.0f : -1.0f; }

uint32_t strip_record(const Frame& f) { return f.get(G, GameGlobals::strip_record); }

// Sound volume index by the hits left: the louder the fewer.
uint32_t volume_index(const Frame& f, uint32_t o) {
    const int32_t d = f.get(o, GameObject::hit_points);
    return static_cast<uint32_t>(d > 3 ? 7 - d : 3 - d);
}

// The actor jumps at the player: up at `lift`, the gravity of `gravity`
// and across at `speed` times the player's (clamped) distance.
void jump_at_player(const Frame& f, uint32_t o, uint32_t sub, float lift, float speed, bool keep_height,
                    float gravity) {
    enter(f, o, sub);
    f.set(o, GameObject::velocity[1], lift);
    if (keep_height) {
        f.set(work(f, o), Work::target_y, f.get(o, GameObject::world_pos[1]));
        f.set(o, GameObject::velocity_step[1], gravity);
    }
    f.set(o, GameObject::velocity[0], speed * f.call_f<six_part_actor_player_dx>(o));
}

}  // namespace

// Entry: the one init for every code.
GAME_FUNC(0x80790350, 0x28, six_part_actor_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<six_part_actor_init>());
}

// (object, variant): the variant's motion descriptor of the sub-state.
GAME_FUNC(0x80790378, 0x4C, six_part_actor_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), variant = f.arg_u32(1);
    game::kinds::load_sub_state_motion(f, o, overlay_base() + Data::kMotionLists, variant);
}

// (vector block, component): one step toward the target while the target
// lies beyond the value; it may pass the target by less than a step.
GAME_FUNC(0x807903C4, 0x70, six_part_actor_approach_component) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0) + 4 * f.arg_u32(1);
    const uint32_t t = v + (GameObject::target_velocity.offset - GameObject::velocity.offset);
    const uint32_t s = v + (GameObject::velocity_step.offset - GameObject::velocity.offset);
    const float value = f.rd<float>(v), target = f.rd<float>(t);
    if ((target < 0.0f && target < value) || (target >= 0.0f && target > value)) f.wr<float>(v, value + f.rd<float>(s));
}

// Poses the parts for the key of the current key frame, mirrored with the
// actor. A part that could not be made is skipped.
GAME_FUNC(0x80790434, 0x20C, six_part_actor_pose_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work(f, o), base = overlay_base();
    const uint32_t anim = base + Data::kAnimations + KeyAnimation::kSize * f.get(o, GameObject::sub_state);
    const uint32_t key = f.rd<uint16_t>(f.get(anim, KeyAnimation::keys) + 2 * f.get(w, Work::key));
    const bool mirrored = f.call<object_mirror_flag>(o) != 0;
    const float m = mirrored ? -1.0f : 1.0f;
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    for (uint32_t i = 0; i < Work::kParts; i++) {
        const uint32_t part = f.get(w, Work::parts[i]);
        if (part == 0) continue;
        const uint32_t r = base + Data::kPartKeys + PartKey::kSize * (key * Work::kParts + i);
        f.set(part, GameObject::local_pos[0], static_cast<float>(f.get(r, PartKey::x)) * m * sx);
        f.set(part, GameObject::local_pos[1], static_cast<float>(f.get(r, PartKey::y)) * sy);
        f.set(part, GameObject::local_scale[0], f.get(r, PartKey::scale_x) * sx);
        f.set(part, GameObject::local_scale[1], f.get(r, PartKey::scale_y) * sy);
        f.set(part, GameObject::local_rot[2], static_cast<float>(f.get(r, PartKey::angle)) * m);
        f.set(part, GameObject::frame_id, static_cast<uint16_t>(f.get(r, PartKey::frame)));
        const uint32_t variant = f.get(r, PartKey::variant);
        f.call<six_part_actor_set_motion>(part, mirrored ? (variant == 0 ? 1u : 0u) : variant);
    }
}

// Key-frame timing: r2 = 0 in the same key, 1 at the next, 2 when the
// animation wrapped to its first key. A duration of 0 or 1 lasts a frame.
GAME_FUNC(0x80790640, 0xD4, six_part_actor_advance_key) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work(f, o);
    if (const uint32_t left = f.get(w, Work::countdown); static_cast<int32_t>(left) > 0)
        f.set(w, Work::countdown, left - 1);
    const uint32_t ticks = f.get(w, Work::ticks) + 1;
    f.set(w, Work::ticks, ticks);
    const uint32_t anim = overlay_base() + Data::kAnimations + KeyAnimation::kSize * f.get(o, GameObject::sub_state);
    const uint32_t key = f.get(w, Work::key);
    if (ticks < f.rd<uint8_t>(f.get(anim, KeyAnimation::durations) + key)) return f.ret(0);
    f.set(w, Work::ticks, 0u);
    if (key + 1 >= f.get(anim, KeyAnimation::count)) {
        f.set(w, Work::key, 0u);
        return f.ret(2);
    }
    f.set(w, Work::key, key + 1);
    f.ret(1);
}

// The animation's frame: the timing, and the parts posed for a new key.
GAME_FUNC(0x80790714, 0x60, six_part_actor_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto r = static_cast<uint32_t>(f.call<six_part_actor_advance_key>(o));
    if (r != 0) f.call<six_part_actor_pose_parts>(o);
    f.ret(r);
}

// (object, sound): the sound panned at the object.
GAME_FUNC(0x80790774, 0x38, six_part_actor_sound_panned) {
    Frame f(rdram, ctx);
    game::kinds::panned_sound(f, f.arg_u32(0), f.arg_u32(1));
}

// (object, sound): the sound panned at the object, louder as its hits run
// out.
GAME_FUNC(0x807907AC, 0x6C, six_part_actor_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sound = f.arg_u32(1);
    const uint32_t args = static_cast<uint32_t>(f.call<sound_args_pan_param>(
        volume_index(f, o), f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, args);
}

// (object, row): the looping sound stops if it still plays; no column.
GAME_FUNC(0x80790818, 0x60, six_part_actor_loop_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column != Data::kNoColumn && f.call<sound_request_table_busy>(row, static_cast<int32_t>(column)) != 0)
        f.call<sound_request_table_stop>(row, static_cast<int32_t>(column));
    f.set(o, GameObject::sound_column, Data::kNoColumn);
}

// (object, row): the looping sound started in a free column, or kept up
// to date with the actor's pan and volume while it plays.
GAME_FUNC(0x80790878, 0xC4, six_part_actor_loop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1);
    const uint32_t args = static_cast<uint32_t>(f.call<sound_args_pan_param>(
        volume_index(f, o), f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn || f.call<sound_request_table_busy>(row, static_cast<int32_t>(column)) == 0) {
        f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<sound_request_table_start_free>(row, args)));
        return;
    }
    f.call<sound_request_table_update>(row, static_cast<int32_t>(column), args);
}

// The opening: at 280 frames the music gives way to its loop and the
// stage hook hears it; from 285 the game is held, the actor enters its
// first fighting state and the opening's end service runs.
GAME_FUNC(0x8079093C, 0xE0, six_part_actor_state_opening) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    key_step(f, o);
    if (n == 280) {
        f.call<held_sounds_drop_all>();
        f.call<six_part_actor_loop>(o, Data::kRowOpening);
        f.set(G, GameGlobals::freeze_level, uint8_t{0});
        f.call<stage_trigger_hook_call>(-105);
    }
    if (n < 285) return;
    f.set(G, GameGlobals::freeze_level, uint8_t{1});
    f.call<six_part_actor_loop_stop>(o, Data::kRowRumble);
    f.set(o, GameObject::kind_word, 0);
    enter(f, o, 25);
    view_values(f, Data::kViewClose, Data::kViewClose);
    game::kinds::call_service(f, Data::kOpeningSlot, o);
}

// r2 = 1 while the player is there with his second-chain flag up.
GAME_FUNC(0x80790A1C, 0x3C, six_part_actor_player_flagged) {
    Frame f(rdram, ctx);
    const uint32_t p = game::player(f);
    f.ret(p != 0 && f.get(work(f, p), ObjWork::alternate_flag) != 0 ? 1 : 0);
}

// (position, spread, direction out, facing, speed on the stack): the shot's
// direction toward the player, at most 150 degrees off the facing, spread
// by a random offset; written as speed times (cos, sin).
GAME_FUNC(0x80790A58, 0x178, six_part_actor_aim) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0), out = f.arg_u32(2), facing = f.arg_u32(3);
    const float spread = f.arg_word_f(1), speed = std::bit_cast<float>(f.arg_u32(4));
    const float ahead = facing != 0 ? 0.0f : 180.0f;
    float off = 0.0f;
    if (const uint32_t p = game::player(f); p != 0) {
        ZadoveStackFrame locals(f.ctx, 16);
        const uint32_t q = locals.addr(0);
        f.call<object_world_position>(q, p);
        const float angle =
            f.call_f<vector_angle_degrees>(f.rd<float>(q) - f.rd<float>(at), f.rd<float>(q + 4) - f.rd<float>(at + 4));
        off = std::remainder(angle - ahead, 360.0f);
        off = std::clamp(off, -150.0f, 150.0f);
    }
    const uint32_t r = static_cast<uint32_t>(f.call<random_next>());
    const float a = ahead + off + overlay_f32(f, Data::kAimOffsets + 4 * (r & 7)) * spread;
    f.wr<float>(out, f.call_f<angle_cosine>(a) * speed);
    f.wr<float>(out + 4, f.call_f<angle_sine>(a) * speed);
}

// r2 = 1 when the player is within 200 along x.
GAME_FUNC(0x80790BD0, 0x64, six_part_actor_player_near) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    f.ret(p != 0 && std::fabs(x_of(f, p) - x_of(f, o)) < Data::kNear ? 1 : 0);
}

// f0 = the player's x distance, held within 200 either way; 0 without him.
GAME_FUNC(0x80790C34, 0x80, six_part_actor_player_dx) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    f.ret_f(p == 0 ? 0.0f : std::clamp(x_of(f, p) - x_of(f, o), -Data::kNear, Data::kNear));
}

// The vertical speed one step toward its target.
GAME_FUNC(0x80790CB4, 0x24, six_part_actor_fall_step) {
    Frame f(rdram, ctx);
    f.call<six_part_actor_approach_component>(GameObject::velocity.at(f.arg_u32(0)), 1u);
}

// (object, resume): turns to face the player when he is behind it, to go
// on with `resume` afterwards; r2 = 1 when it turned.
GAME_FUNC(0x80790CD8, 0xB8, six_part_actor_turn_toward_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), resume = f.arg_u32(1);
    const uint32_t p = game::player(f);
    if (p == 0) return f.ret(0);
    const int32_t variant = f.get(o, GameObject::motion_index);
    const bool behind = (variant == 1 && x_of(f, p) < x_of(f, o)) || (variant == 0 && x_of(f, o) < x_of(f, p));
    if (!behind) return f.ret(0);
    f.call<six_part_actor_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kTurnState}, variant == 0 ? 1u : 0u);
    f.set(work(f, o), Work::resume, static_cast<uint8_t>(resume));
    f.ret(1);
}

// Waiting: the player's flag sends it lunging; else at each key it faces
// him and goes on with its resume state.
GAME_FUNC(0x80790D90, 0x90, six_part_actor_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool k = fell_to_key(f, o);
    if (f.call<six_part_actor_player_flagged>(o) != 0) return enter(f, o, 6);
    if (!k) return;
    const uint32_t resume = f.get(work(f, o), Work::resume);
    if (f.call<six_part_actor_turn_toward_player>(o, resume) == 0) enter(f, o, resume);
}

// The introduction: its loop and sound events, the rumble, and at 345 the
// player's scripted end, the strips told, and the actor's first state.
GAME_FUNC(0x80790E20, 0x134, six_part_actor_state_intro) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(G, GameGlobals::transition_end, uint8_t{0});
    const int32_t n = f.get(o, GameObject::kind_word);
    if (n < 250) f.call<six_part_actor_loop>(o, Data::kRowIntro);
    if (n == 30) f.call<sound_request_event>(Data::kEventIntro);
    if (n == 250) {
        f.call<six_part_actor_loop_stop>(o, Data::kRowIntro);
        f.call<six_part_actor_loop>(o, Data::kRowRumble);
        f.call<stage_trigger_hook_call>(-103);
    }
    if (n == 255) {
        f.call<six_part_actor_loop_stop>(o, Data::kRowRumble);
        f.call<sound_request_event>(Data::kEventIntroEnd);
    }
    if (n == 345) {
        if (const uint32_t p = game::player(f); p != 0) f.call<shared_state_request_scripted_end>(p);
        f.set(G, GameGlobals::transition_end, uint8_t{1});
        f.call<six_part_actor_set_state>(o, uint32_t{Data::kMode}, 26u, 0u);
        if (const uint32_t r = strip_record(f); r != 0) f.set(r, FlexibleStripShared::fade_in, uint8_t{1});
        view_values(f, Data::kViewClose, Data::kViewClose);
    }
    f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
}

// The hit sequence: at 30 the game is held with the rumble loop; at 35 the
// actor recovers with one hit less.
GAME_FUNC(0x80790F54, 0xE8, six_part_actor_state_hit_sequence) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.get(o, GameObject::kind_word);
    if (n == 30) {
        f.call<held_sounds_drop_all>();
        f.call<six_part_actor_loop>(o, Data::kRowRumble);
        if (const uint32_t p = game::player(f); p != 0) f.set(p, GameObject::run_level, uint8_t{1});
        f.set(G, GameGlobals::freeze_level, uint8_t{0});
        f.call<stage_trigger_hook_call>(-104);
    }
    if (n == 35) {
        f.call<six_part_actor_loop_stop>(o, Data::kRowRumble);
        f.call<sound_request_event>(Data::kEventHitEnd);
        f.set(G, GameGlobals::transition_end, uint8_t{1});
        enter(f, o, 3);
        f.set(work(f, o), Work::countdown, 30u);
        f.set(o, GameObject::hit_points, f.get(o, GameObject::hit_points) - 1);
    }
    f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
}

// Idle: faces the player first; his flag sends it lunging; at each key a
// random choice of what comes next.
GAME_FUNC(0x8079103C, 0x12C, six_part_actor_state_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool k = fell_to_key(f, o);
    if (f.call<six_part_actor_turn_toward_player>(o, 3u) != 0) return;
    if (f.call<six_part_actor_player_flagged>(o) != 0) return enter(f, o, 6);
    if (!k) return;
    const uint32_t w = work(f, o);
    switch (static_cast<uint32_t>(f.call<random_next>()) & 7) {
        case 1:
            enter(f, o, 0);
            f.set(o, GameObject::kind_word, 1);
            f.set(w, Work::resume, uint8_t{10});
            break;
        case 3:
        case 6:
            enter(f, o, 0);
            f.set(w, Work::resume, uint8_t{6});
            break;
        case 5:
            enter(f, o, 10);
            f.set(o, GameObject::kind_word, 0);
            break;
        default:
            enter(f, o, 6);
            break;
    }
}

// After a turn: at its next key, the state it turned for.
GAME_FUNC(0x80791168, 0x4C, six_part_actor_state_resume) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (fell_to_key(f, o)) enter(f, o, f.get(work(f, o), Work::resume));
}

// The turn itself: at its next key the resume state, facing the other way.
GAME_FUNC(0x807911B4, 0x70, six_part_actor_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!fell_to_key(f, o)) return;
    f.call<six_part_actor_set_state>(o, uint32_t{Data::kMode}, uint32_t{f.get(work(f, o), Work::resume)},
                                     f.get(o, GameObject::motion_index) == 0 ? 1u : 0u);
}

// At a key, or on the player's flag: a high jump at him when he is near
// (on an even random draw), else a hop toward him.
GAME_FUNC(0x80791224, 0x10C, six_part_actor_state_hop_or_jump) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool k = fell_to_key(f, o);
    if (!k && f.call<six_part_actor_player_flagged>(o) == 0) return;
    if (f.call<six_part_actor_player_near>(o) != 0 && (f.call<random_next>() & 1) == 0) {
        jump_at_player(f, o, 13, -12.0f, overlay_f32(f, Data::kJumpSpeed), true, overlay_f32(f, Data::kJumpGravity));
    } else {
        jump_at_player(f, o, 7, -8.0f, overlay_f32(f, Data::kHopSpeed), false, 0.0f);
    }
}

// A key step leads on: the rise into state 8.
GAME_FUNC(0x80791330, 0x50, six_part_actor_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (fell_to_key(f, o)) enter(f, o, 8);
}

// The wind-up of a stomp: at its key, state 9 with the ground shaking
// (unless a stronger shake is running).
GAME_FUNC(0x80791380, 0x8C, six_part_actor_state_wind_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!fell_to_key(f, o)) return;
    enter(f, o, 9);
    if (f.get(Rumble::strength[0]) < 100) heavy_shake(f);
}

// Back to its guard (state 3) at the next key.
GAME_FUNC(0x8079140C, 0x50, six_part_actor_state_recover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (fell_to_key(f, o)) enter(f, o, 3);
}

// (object, speed, spread as f32 bits): a flash at the mouth and a shot
// aimed at the player from it, through the service registry; the shot's
// sound where it is, and a light shake either way.
GAME_FUNC(0x8079145C, 0x19C, six_part_actor_shoot) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), speed = f.arg_u32(1), spread = f.arg_u32(2);
    ZadoveStackFrame locals(f.ctx, 48);
    const uint32_t at = locals.addr(0), v = locals.addr(16), dir = locals.addr(32);
    f.call<object_world_position>(at, o);
    f.wr<float>(v, f.get(o, GameObject::local_scale[0]));
    f.wr<float>(v + 4, f.get(o, GameObject::local_scale[1]));
    f.wr<float>(v + 8, 1.0f);
    const int32_t facing = f.get(o, GameObject::motion_index);
    f.wr<float>(at, f.rd<float>(at) + (facing != 0 ? 8.0f : -8.0f) * f.rd<float>(v));
    f.wr<float>(at + 4, f.rd<float>(at + 4) - 11.0f * f.rd<float>(v + 4));
    f.wr<float>(at + 8, f.rd<float>(at + 8) - 1.0f);
    game::kinds::call_service(f, Data::kFlashSlot, at, v);
    f.wr<float>(v, f.rd<float>(v) * 1.5f);
    f.wr<float>(v + 4, f.rd<float>(v + 4) * 1.5f);
    f.wr<float>(at + 8, f.rd<float>(at + 8) + overlay_f32(f, Data::kShotLift));
    f.call<six_part_actor_aim>(at, spread, dir, static_cast<uint32_t>(facing), speed);
    f.wr<float>(dir + 8, 0.0f);
    const uint32_t shot = game::kinds::call_service(f, Data::kShotSlot, at, v, dir);
    if (shot != 0) f.call<six_part_actor_sound_panned>(shot, Data::kSoundShot);
    shake(f, 30, 10, 5);
}

// At its key: a shot (speed 10, spread 1.5) and state 11.
GAME_FUNC(0x807915F8, 0x58, six_part_actor_state_shoot) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!fell_to_key(f, o)) return;
    f.call<six_part_actor_shoot>(o, std::bit_cast<uint32_t>(10.0f), std::bit_cast<uint32_t>(1.5f));
    enter(f, o, 11);
}

// After the shot: back to its guard at the next key.
GAME_FUNC(0x80791650, 0x40, six_part_actor_state_shot_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (fell_to_key(f, o)) enter(f, o, 3);
}

// The parts blink in the last 50 frames of the count: on odd counts, the
// second palette while bit 2 is clear; above 50 the kind's own.
GAME_FUNC(0x80791690, 0xC0, six_part_actor_blink_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.get(o, GameObject::kind_word);
    const uint32_t v = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    uint32_t value = v;
    if (n <= 50) {
        if ((n & 1) == 0) return;
        value = (n & 4) != 0 ? v : v + Data::kSelectorBlink;
    }
    const uint32_t w = work(f, o);
    for (uint32_t i = 0; i < Work::kParts; i++)
        if (const uint32_t part = f.get(w, Work::parts[i]); part != 0) f.call<object_palette_select>(part, value);
}

// Hovering: its loop while the game runs, the parts blinking; state 19 at
// the next key.
GAME_FUNC(0x80791750, 0xD0, six_part_actor_state_hover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(G, GameGlobals::freeze_level) == 0) f.call<six_part_actor_loop>(o, Data::kRowHover);
    f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
    f.call<six_part_actor_blink_parts>(o);
    if (key_step(f, o)) enter(f, o, 19);
}

// The pounce: falling with its parts blinking and the hover loop playing;
// landing shakes the ground. Landed at the end of its animation it either
// staggers (hits left) or, worn out, hands the player his exit.
GAME_FUNC(0x80791820, 0x1B4, six_part_actor_state_pounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
    f.call<six_part_actor_blink_parts>(o);
    f.call<six_part_actor_approach_component>(GameObject::velocity.at(o), 1u);
    if (f.get(o, GameObject::hit_points) == 0) heavy_shake(f);
    const bool landed = touching(f, o);
    if (landed) {
        f.call<six_part_actor_sound>(o, Data::kSoundLand);
        heavy_shake(f);
    }
    if (!(key_step(f, o) && landed)) {
        f.call<six_part_actor_loop>(o, Data::kRowHover);
        return;
    }
    f.call<six_part_actor_loop_stop>(o, Data::kRowHover);
    f.call<object_palette_select>(o, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
    f.set(o, GameObject::kind_word, 7);
    f.call<six_part_actor_blink_parts>(o);
    f.set(o, GameObject::kind_word, 0);
    if (f.get(o, GameObject::hit_points) != 0) {
        enter(f, o, 20);
        f.set(o, GameObject::velocity[0], 0.0f);
        return;
    }
    f.call<six_part_actor_sound>(o, Data::kSoundCaught);
    f.set(o, GameObject::run_level, uint8_t{1});
    if (p != 0) f.call<shared_state_request_off_stage>(p);
    enter(f, o, 23);
    f.set(o, GameObject::kind_word, 0);
    f.set(G, GameGlobals::freeze_level, uint8_t{1});
    f.set(G, GameGlobals::transition_end, uint8_t{0});
}

// A drop: on landing, state 21 with its speed halved.
GAME_FUNC(0x807919D4, 0xB8, six_part_actor_state_drop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    fell_to_key(f, o);
    if (!touching(f, o)) return;
    enter(f, o, 21);
    f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) * 0.5f);
}

// A slam: driven ahead at 3 a frame at each key while in the air; on
// landing its sound, a shake and state 22, at rest.
GAME_FUNC(0x80791A8C, 0x164, six_part_actor_state_slam) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool k = fell_to_key(f, o);
    if (!touching(f, o)) {
        if (k) f.set(o, GameObject::velocity[0], 3.0f * facing_sign(f, o));
        return;
    }
    f.call<six_part_actor_sound>(o, Data::kSoundSlam);
    heavy_shake(f);
    enter(f, o, 22);
    f.set(o, GameObject::velocity[0], 0.0f);
}

// Looking round: at its key the view widens, the event sounds, and it
// turns toward the player for state 2 or goes there at once.
GAME_FUNC(0x80791BF0, 0x10C, six_part_actor_state_look_around) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!fell_to_key(f, o)) return;
    view_values(f, Data::kViewClose, Data::kViewWide);
    f.call<sound_request_event>(Data::kEventTurn);
    if (f.call<six_part_actor_turn_toward_player>(o, 2u) == 0) enter(f, o, 2);
}

// The push-off: at the end of its animation it springs up into state 24,
// at half its speed across.
GAME_FUNC(0x80791CFC, 0xC8, six_part_actor_state_push_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<six_part_actor_approach_component>(GameObject::velocity.at(o), 1u);
    f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
    if (f.get(o, GameObject::hit_points) == 0) heavy_shake(f);
    if (!key_step(f, o)) return;
    enter(f, o, 24);
    f.set(o, GameObject::velocity[1], -4.0f);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kPushGravity));
    f.set(o, GameObject::target_velocity[1], 4.0f);
    f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) * 0.5f);
}

// Landed, waiting: the event at 90 frames, stopped on the ground; at the
// end of its animation state 25, run by the opening's routine.
GAME_FUNC(0x80791DC4, 0xCC, six_part_actor_state_land_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<six_part_actor_approach_component>(GameObject::velocity.at(o), 1u);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n == 90) f.call<sound_request_event>(Data::kEventWait);
    if (f.get(o, GameObject::velocity[0]) != 0.0f && touching(f, o)) f.set(o, GameObject::velocity[0], 0.0f);
    if (!key_step(f, o)) return;
    enter(f, o, 25);
    f.set(o, GameObject::state_routine, game::address_of<six_part_actor_state_opening>());
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
}

// The ending's last part: the parts spread out by half a pixel a frame to
// 30 either side and 4 down, with an object of kind 0x4014 every eighth
// frame; once spread, the game moves on and the actor rests.
GAME_FUNC(0x80791E90, 0x20C, six_part_actor_state_ending_spread) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    const uint32_t w = work(f, o);
    bool spread = true;
    for (uint32_t i = 0; i < Work::kParts; i++) {
        const uint32_t part = f.get(w, Work::parts[i]);
        if (part == 0) continue;
        const float x = f.get(part, GameObject::local_pos[0]), y = f.get(part, GameObject::local_pos[1]);
        const float limit = x < 0.0f ? -30.0f : 30.0f;
        const float nx = x < 0.0f ? std::max(x - 0.5f, limit) : std::min(x + 0.5f, limit);
        const float ny = y < 4.0f ? std::min(y + 0.5f, 4.0f) : std::max(y - 0.5f, 4.0f);
        f.set(part, GameObject::local_pos[0], nx);
        f.set(part, GameObject::local_pos[1], ny);
        spread = spread && nx == limit && ny == 4.0f;
    }
    if ((n & 7) == 0) {
        const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kEndingKind}));
        if (instance != ObjId::kNoInstance) {
            const uint32_t id = uint32_t{Data::kEndingKind} << 16 | Data::kIdClass | instance;
            const auto made = static_cast<uint32_t>(f.call<object_create>(
                id, std::bit_cast<uint32_t>(x_of(f, o)), std::bit_cast<uint32_t>(f.get(o, GameObject::world_pos[1])),
                std::bit_cast<uint32_t>(80.0f)));
            if (made != 0) f.call<object_pending_add>(made);
        }
    }
    if (!spread) return;
    f.call<game_state_change_request>(0u, 0u, 0u);
    f.set(o, GameObject::state_routine, game::address_of<six_part_actor_state_still>());
}

// The ending's pause: eight frames, then the hits and count start again,
// the view closes in, its sound, and the spreading.
GAME_FUNC(0x8079209C, 0xD8, six_part_actor_state_ending_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    fall_step(f, o);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n != 8) return;
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::hit_points, 0);
    view_values(f, Data::kViewClose, Data::kViewClose);
    f.call<six_part_actor_sound>(o, Data::kSoundEnd);
    f.set(o, GameObject::state_routine, game::address_of<six_part_actor_state_ending_spread>());
}

// The ending begins: the game held, the actor out of the category lists,
// thrown up to fall by the overlay's ending gravity.
GAME_FUNC(0x80792174, 0xAC, six_part_actor_state_ending_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(G, GameGlobals::freeze_level, uint8_t{1});
    f.set(G, GameGlobals::transition_end, uint8_t{0});
    f.call<object_category_lists_unregister>(o);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], -4.5f);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kEndingLift));
    f.set(o, GameObject::target_velocity[1], overlay_f32(f, Data::kEndingFall));
    f.set(o, GameObject::state_routine, game::address_of<six_part_actor_state_ending_wait>());
}

// A leap at the player at its key (state 13).
GAME_FUNC(0x80792220, 0x9C, six_part_actor_state_leap) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (fell_to_key(f, o))
        jump_at_player(f, o, 13, -12.0f, overlay_f32(f, Data::kLeapSpeed), true, overlay_f32(f, Data::kLeapGravity));
}

// At its key it flees (state 14) with its cry.
GAME_FUNC(0x807922BC, 0x6C, six_part_actor_state_flee) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!fell_to_key(f, o)) return;
    enter(f, o, 14);
    f.call<six_part_actor_sound>(o, Data::kSoundFlee);
}

// At the end of its animation it climbs toward the height it jumped from
// (state 15).
GAME_FUNC(0x80792328, 0x78, six_part_actor_state_climb) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!key_step(f, o)) return;
    enter(f, o, 15);
    f.set(
        o, GameObject::velocity[1],
        (f.get(work(f, o), Work::target_y) - f.get(o, GameObject::world_pos[1])) * overlay_f32(f, Data::kClimbFactor));
    f.set(o, GameObject::kind_word, 0);
}

// A retreat, one of three by a random draw: its sound, a light shake, a
// lift and a speed away from the way it faces; r2 = the state to enter.
GAME_FUNC(0x807923A0, 0x13C, six_part_actor_pick_retreat) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<six_part_actor_sound>(o, Data::kSoundRetreat);
    const uint32_t i = static_cast<uint32_t>(f.call<random_next>()) % 3;
    const uint32_t base = overlay_base();
    f.set(o, GameObject::velocity[0], -facing_sign(f, o) * f.rd<float>(base + Data::kRetreatSpeeds + 4 * i));
    f.set(o, GameObject::velocity[1], f.rd<float>(base + Data::kRetreatLift));
    shake(f, 30, 10, 5);
    f.ret(f.rd<uint32_t>(base + Data::kRetreatStates + 4 * i));
}

// At its key: a retreat.
GAME_FUNC(0x807924DC, 0x6C, six_part_actor_state_retreat) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (fell_to_key(f, o)) enter(f, o, static_cast<uint32_t>(f.call<six_part_actor_pick_retreat>(o)));
}

// A skid: at its key state 21 sliding ahead at half of 3.
GAME_FUNC(0x80792548, 0x68, six_part_actor_state_skid) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!fell_to_key(f, o)) return;
    enter(f, o, 21);
    f.set(o, GameObject::velocity[0], 3.0f * facing_sign(f, o) * 0.5f);
}

// r2 = 1 when the object riding a strip is within 100 of the actor along x.
GAME_FUNC(0x807925B0, 0x104, six_part_actor_near_carried) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t r = strip_record(f);
    const uint32_t carried = r == 0 ? 0 : f.get(r, FlexibleStripShared::rider);
    f.ret(carried != 0 && std::fabs(x_of(f, carried) - x_of(f, o)) < 100.0f ? 1 : 0);
}

// r2 = 1 when either strip is within 120 of the actor along x.
GAME_FUNC(0x807926B4, 0x280, six_part_actor_near_strip) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t r = strip_record(f);
    bool near = false;
    for (uint32_t i = 0; r != 0 && i < 2 && !near; i++) {
        const uint32_t strip = f.get(r, FlexibleStripShared::strips[i]);
        near = strip != 0 && std::fabs(x_of(f, strip) - x_of(f, o)) < 120.0f;
    }
    f.ret(near ? 1 : 0);
}

// Watching the strips: at its key, state 27 when something rides one near
// it; near a strip only, it turns round to go on with 27.
GAME_FUNC(0x80792934, 0xC8, six_part_actor_state_watch_strips) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!fell_to_key(f, o)) return;
    if (f.call<six_part_actor_near_carried>(o) != 0) return enter(f, o, 27);
    if (f.call<six_part_actor_near_strip>(o) == 0) return;
    f.call<six_part_actor_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kTurnState},
                                     f.get(o, GameObject::motion_index) == 0 ? 1u : 0u);
    f.set(work(f, o), Work::resume, uint8_t{27});
}

// At its key: a close player draws the charge cry (state 28); a far one a
// run at a 25th of his distance (state 26).
GAME_FUNC(0x807929FC, 0x170, six_part_actor_state_charge_or_close) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!fell_to_key(f, o)) return;
    const float dx = f.call_f<six_part_actor_player_dx>(o);
    if (std::fabs(dx) < 24.0f) {
        enter(f, o, 28);
        f.call<six_part_actor_sound>(o, Data::kSoundCharge);
        return;
    }
    enter(f, o, 26);
    f.set(o, GameObject::velocity[0], dx / 25.0f);
}

// Sinking: state 29 once its world position is below the drop line.
GAME_FUNC(0x80792B6C, 0x144, six_part_actor_state_sink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    fell_to_key(f, o);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    f.call<object_world_position>(at, o);
    if (f.rd<float>(at + 4) <= overlay_f32(f, Data::kDropLine)) return;
    enter(f, o, 29);
    f.set(o, GameObject::velocity[1], 0.0f);
}

// The charge: at the charge speed the way it faces; worn out after 225
// frames (34), over the charge line it is hit (18), close to the player it
// lunges (32), else at each key it slows by half (30).
GAME_FUNC(0x80792CB0, 0x288, six_part_actor_state_charge) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool k = fell_to_key(f, o);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    f.set(o, GameObject::velocity[0], facing_sign(f, o) * overlay_f32(f, Data::kChargeSpeed));
    if (n >= 225) return enter(f, o, 34);
    if (f.get(o, GameObject::world_pos[1]) > overlay_f32(f, Data::kChargeLine)) return enter(f, o, 18);
    if (std::fabs(f.call_f<six_part_actor_player_dx>(o)) < 20.0f && game::player(f) != 0) return enter(f, o, 32);
    if (!k) return;
    enter(f, o, 30);
    f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) * 0.5f);
}

// At its key: the big shot (speed 30, spread 3) and state 31.
GAME_FUNC(0x80792F38, 0x48, six_part_actor_state_big_shot) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!fell_to_key(f, o)) return;
    enter(f, o, 31);
    f.call<six_part_actor_shoot>(o, std::bit_cast<uint32_t>(30.0f), std::bit_cast<uint32_t>(3.0f));
}

// State 29 at the end of its animation.
GAME_FUNC(0x80792F80, 0x38, six_part_actor_state_settle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (key_step(f, o)) enter(f, o, 29);
}

// A pause counted down frame by frame; at its end state 33 with 14 more.
GAME_FUNC(0x80792FB8, 0x58, six_part_actor_state_count_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    fall_step(f, o);
    const int32_t n = f.get(o, GameObject::kind_word);
    if (n > 0) return f.set(o, GameObject::kind_word, n - 1);
    enter(f, o, 33);
    f.set(o, GameObject::kind_word, 14);
}

// At the edge: state 29 once its world x passes the edge line the way it
// faces.
GAME_FUNC(0x80793010, 0x134, six_part_actor_state_edge) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    fell_to_key(f, o);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    f.call<object_world_position>(at, o);
    const float x = f.rd<float>(at), line = overlay_f32(f, Data::kEdgeLine);
    if (f.get(o, GameObject::motion_index) != 0 ? x >= line : x <= line) enter(f, o, 29);
}

// At its key: the lunge (state 32), facing positive x.
GAME_FUNC(0x80793144, 0x138, six_part_actor_state_lunge_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (fell_to_key(f, o)) f.call<six_part_actor_set_state>(o, uint32_t{Data::kMode}, 32u, 1u);
}

// The rest after the ending: nothing.
GAME_FUNC(0x8079327C, 0x8, six_part_actor_state_still) {}

// A hit: state 18, the view close in, the strips' vanish asked for at the
// fourth hit left, its cry and the hit event.
GAME_FUNC(0x80793284, 0x178, six_part_actor_hit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    enter(f, o, 18);
    view_values(f, Data::kViewClose, Data::kViewClose);
    if (f.get(o, GameObject::hit_points) == 4) {
        if (const uint32_t r = strip_record(f); r != 0) f.set(r, FlexibleStripShared::fade_out, uint8_t{1});
    }
    f.call<six_part_actor_sound>(o, Data::kSoundHit);
    f.call<sound_request_event>(Data::kEventHit);
}

// (object, push as f32 bits): pushed back along x, in its push sub-state.
GAME_FUNC(0x807933FC, 0x94, six_part_actor_push_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float push = f.arg_word_f(1);
    f.set(o, GameObject::sub_state, uint8_t{1});
    f.set(o, GameObject::velocity[0], push);
}

// Touch (object, other, offset, half-size): the player is knocked (or, in
// his mode 3, hit by contact) while the actor fights; the partner is pushed
// away from the side it met; a thrown object hits the actor.
GAME_FUNC(0x80793490, 0x150, six_part_actor_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    const uint32_t side = static_cast<uint32_t>(f.call<box_nearest_side>(offset, half));
    const float push = side == game::kinds::kLeftSide ? -1.0f : 1.0f;
    if (kind == ObjId::kPlayerKind) {
        if (f.get(o, GameObject::sub_state) >= 25) return;
        if (f.get(other, GameObject::mode) == 3)
            f.call<shared_state_request_contact>(other, o, offset, 0u);
        else
            f.call<shared_state_request_knock_up>(other);
        f.call<six_part_actor_sound>(o, Data::kSoundTouch);
    } else if (kind == Data::kPartnerKind) {
        f.call<six_part_actor_push_back>(other, std::bit_cast<uint32_t>(push));
    } else if (kind == Data::kThrownKind) {
        f.call<six_part_actor_hit>(o);
    }
}

// Touch as the touching object: a bolt hits the actor.
GAME_FUNC(0x807935E0, 0x38, six_part_actor_touch_bolt) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), a2 = f.arg_u32(2), a3 = f.arg_u32(3);
    if (f.get(other, GameObject::kind_code) == Data::kBoltKind) f.call<six_part_actor_hit>(o, other, a2, a3);
}

// Hidden (its parts are what shows), and its two touch routines.
GAME_FUNC(0x80793618, 0x34, six_part_actor_install_touches) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    const uint32_t h = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
    f.set(h, ProbeHeader::contact_routine_a, game::address_of<six_part_actor_touch_bolt>());
    f.set(h, ProbeHeader::contact_routine, game::address_of<six_part_actor_touch>());
}

// A part: the kind's display data, no motion or work of its own, shown, in
// the parts' state.
GAME_FUNC(0x8079364C, 0x4C, six_part_actor_part_set_up) {
    Frame f(rdram, ctx);
    const uint32_t part = f.arg_u32(0);
    f.set(f.get(part, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(part, GameObject::motion_routine, 0u);
    f.set(part, GameObject::hidden, uint8_t{0});
    f.set(part, GameObject::work, 0u);
    f.call<six_part_actor_set_state>(part, uint32_t{Data::kMode}, uint32_t{Data::kPartState}, 1u);
}

// The six parts, attached and set up; when instance numbers or records run
// out, the rest are not made.
GAME_FUNC(0x80793698, 0x198, six_part_actor_make_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work(f, o);
    const float dx = overlay_f32(f, Data::kPartSpacingX), dy = overlay_f32(f, Data::kPartSpacingY);
    int16_t made = 0;
    for (uint32_t i = 0; i < Work::kParts; i++) {
        const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kPartKind}));
        if (instance == ObjId::kNoInstance) break;
        const uint32_t id = uint32_t{Data::kPartKind} << 16 | Data::kIdClass | instance;
        const auto part = static_cast<uint32_t>(f.call<object_create>(
            id, std::bit_cast<uint32_t>(dx * static_cast<float>(i)), std::bit_cast<uint32_t>(dy), 0u));
        if (part == 0) break;
        f.call<object_child_attach>(o, part);
        f.set(part, GameObject::attach_mode, GameObject::kAttachOffset);
        f.call<six_part_actor_part_set_up>(part);
        f.set(w, Work::parts[i], part);
        if (made == 0) f.set(w, Work::first_instance, static_cast<int16_t>(instance));
        f.set(w, Work::last_instance, static_cast<int16_t>(instance));
        f.set(w, Work::parts_made, ++made);
    }
}

// Set-up: full, hidden with its touches, the display data, the default
// motion and its work record with the parts; r2 = 0 when there was no
// memory for the work, and the actor is destroyed then.
GAME_FUNC(0x80793830, 0x80, six_part_actor_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.call<six_part_actor_install_touches>(o);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, 1);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    const uint32_t w = game::kinds::make_work(f, o, Work::kSize);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    for (uint32_t i = 0; i < Work::kSize; i += 4) f.wr<uint32_t>(w + i, 0u);
    f.set(w, Work::first, uint16_t{0});
    f.call<six_part_actor_make_parts>(o);
    f.ret(1);
}

// Init: the set-up, its first state, the view kept on it and locked, seven
// hits, no looping sound, the game let go.
GAME_FUNC(0x807938B0, 0x8C, six_part_actor_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<six_part_actor_set_up>(o) == 0) return;
    f.call<six_part_actor_set_state>(o, uint32_t{Data::kMode}, 1u, 0u);
    f.set(o, GameObject::kind_word, 0);
    f.call<view_second_object_set>(o);
    view_values(f, Data::kViewWide, Data::kViewWide);
    f.call<view_lock_set>(1u);
    f.set(o, GameObject::hit_points, Data::kHits);
    f.set(o, GameObject::sound_column, Data::kNoColumn);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(o, GameObject::offscreen_routine, 0u);
    f.set(G, GameGlobals::transition_end, uint8_t{0});
}

// (object, mode, sub-state, variant): the sub-state's routine and motion;
// for the actor (not a part) its animation from the first key, posed, and
// the sub-state's sound.
GAME_FUNC(0x8079393C, 0xF4, six_part_actor_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    const uint32_t variant = f.arg_u32(3) & 0xFF;
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kStateTable + 4u * sub));
    f.call<six_part_actor_set_motion>(o, variant);
    if (sub == Data::kPartState) return;
    const uint32_t w = work(f, o);
    f.set(w, Work::key, 0u);
    f.set(w, Work::ticks, 0u);
    f.call<six_part_actor_pose_parts>(o);
    uint32_t sound = 0;
    switch (sub) {
        case 6:
        case 28:
        case 32:
            sound = Data::kSoundLunge;
            break;
        case 9:
            sound = Data::kSoundStomp;
            break;
        case 22:
            sound = Data::kSoundRoar;
            break;
        default:
            return;
    }
    f.call<six_part_actor_sound>(o, sound);
}
