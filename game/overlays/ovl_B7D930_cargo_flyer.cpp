// Flyers of two parts posed about an invisible parent: crossers that patrol
// above the player and take, lower or drop things, a flyer that enters from
// the lower right to a home point, and bobbing flyers that cross the view
// carrying loads; beside them the cargo block they carry and the ride
// platform that bursts on a timer. Every object here keeps one looping
// table sound from init to removal.
#define GAME_SECTION_ROM 0xB7D930u
#define GAME_SECTION_RAM 0x8041D660u
#include <cmath>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/flyer.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/pad.h"
#include "game/records/particle_request.h"
#include "game/records/probes.h"
#include "game/records/view.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = FlyerOverlay;
using W = FlyerWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

constexpr uint32_t kState = 1;
constexpr float kCrossTargetX = -2.0f, kCrossTargetY = -1.5f;
constexpr float kHomingTargetX = -2.0f, kHomingTargetY = 1.5f;
constexpr float kLeaveSpeed = 8.0f;
constexpr float kWidthPerScale = 64.0f, kHeightPerScale = 48.0f;
constexpr float kLeaveBound = 960.0f;
constexpr int16_t kPatrolFrames = 300;
constexpr float kHomeBox = 16.0f, kHomeSpeed = 4.0f;
constexpr float kEffectScale = 4.0f;

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t camera(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::camera); }
float camera_mid_y(const Frame& f) {
    const uint32_t c = camera(f);
    return (f.get(c, CameraRecord::top_left[1]) + f.get(c, CameraRecord::bottom_right[1])) * 0.5f;
}

uint32_t pan_of(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}
void play_at(const Frame& f, uint32_t sound, uint32_t o) { f.call<sound_request_effect>(sound, pan_of(f, o)); }

void set_sub(const Frame& f, uint32_t o, uint32_t sub) {
    f.call<cargo_flyer_set_state>(o, kState, sub, U32(f.get(o, GameObject::pose)));
}

// The effect request of service slot 10.
void effect_at(const Frame& f, uint32_t o, int32_t type, float z, float sx, float sy) {
    ZadoveStackFrame locals(f.ctx, ColourParticleRequest::kSize);
    const uint32_t r = locals.addr(0);
    const uint32_t m = ColourParticleRequest::motion.at(r);
    f.set(r, ColourParticleRequest::colour_index, type);
    f.set(m, ParticleRequest::position[0], f.get(o, GameObject::world_pos[0]));
    f.set(m, ParticleRequest::position[1], f.get(o, GameObject::world_pos[1]));
    f.set(m, ParticleRequest::position[2], z);
    f.set(m, ParticleRequest::scale[0], sx);
    f.set(m, ParticleRequest::scale[1], sy);
    for (uint32_t i = 0; i < 2; i++) {
        f.set(m, ParticleRequest::speed[i], 0.0f);
        f.set(m, ParticleRequest::steps[i], 0.0f);
    }
    kinds::call_service(f, D::kEffectSlot, r);
}

void set_size(const Frame& f, uint32_t o) {
    f.set(o, GameObject::width,
          static_cast<int16_t>(static_cast<int32_t>(f.get(o, GameObject::local_scale[0]) * kWidthPerScale)));
    f.set(o, GameObject::height,
          static_cast<int16_t>(static_cast<int32_t>(f.get(o, GameObject::local_scale[1]) * kHeightPerScale)));
}

// The two parts of the codes at `codes`, each at its pose set 0 depth.
void make_parts(const Frame& f, uint32_t o, uint32_t w, uint32_t codes) {
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t part = U32(f.call<cargo_flyer_make_child>(o, f.rd<uint16_t>(data(codes) + 2 * i),
                                                                 f.rd<uint32_t>(data(D::kPartDepths) + 4 * i)));
        f.set(w, W::parts[i], part);
    }
}

// The animation and the placement of the parts, as every flyer state ends.
void animate(const Frame& f, uint32_t o, uint32_t w) {
    f.call<cargo_flyer_cycle_poses>(o);
    f.call<cargo_flyer_pose_parts>(o, w);
}

bool parent_kept(const Frame& f, uint32_t o, uint32_t w) { return f.call<cargo_flyer_keep_parent>(o, w) != 0; }

// 60 to 186 frames, even.
void rearm(const Frame& f, uint32_t w) {
    f.set(w, W::countdown, static_cast<int16_t>(60 + ((U32(f.call<random_next>()) * 2) & 0x7E)));
}

// Counts `field` down; true once it is 0.
bool count_down(const Frame& f, uint32_t w, Field<int16_t> field) {
    int16_t v = f.get(w, field);
    if (v != 0) f.set(w, field, v = static_cast<int16_t>(v - 1));
    return v == 0;
}

// A payload from the service at (0, 0, depth) relative to the flyer, of
// the flyer's scale times `factor`, attached below it. A payload the
// service could not make is not attached.
void take_payload(const Frame& f, uint32_t o, uint32_t w, float depth, float factor) {
    ZadoveStackFrame locals(f.ctx, 20);
    const uint32_t pos = locals.addr(0), scale = locals.addr(12);
    f.wr<float>(pos, 0.0f);
    f.wr<float>(pos + 4, 0.0f);
    f.wr<float>(pos + 8, depth);
    f.wr<float>(scale, f.get(o, GameObject::local_scale[0]) * factor);
    f.wr<float>(scale + 4, f.get(o, GameObject::local_scale[1]) * factor);
    const uint32_t p = kinds::call_service(f, D::kPayloadSlot, pos, scale, 0u);
    f.set(w, W::payload, p);
    if (p != 0) f.call<object_child_attach>(o, p);
}

// Lowers the payload with (descent, margin, shrink, growth) at `constants`;
// true when it reached its depth (its scale then the descent).
bool lower_payload(const Frame& f, uint32_t o, uint32_t p, uint32_t constants, float threshold) {
    const float a = f.rd<float>(constants), b = f.rd<float>(constants + 4);
    const float c = f.rd<float>(constants + 8), d = f.rd<float>(constants + 12);
    const float y = f.get(p, GameObject::local_pos[1]) + a * f.get(o, GameObject::local_scale[1]);
    f.set(p, GameObject::local_pos[1], y);
    if (y - b > threshold) {
        const float sx = f.get(p, GameObject::local_scale[0]) - c, sy = f.get(p, GameObject::local_scale[1]) - c;
        if (a > sx + b) {
            f.set(p, GameObject::local_scale[0], a);
            f.set(p, GameObject::local_scale[1], a);
            return true;
        }
        f.set(p, GameObject::local_scale[0], sx);
        f.set(p, GameObject::local_scale[1], sy);
        return false;
    }
    f.set(p, GameObject::local_scale[0], f.get(p, GameObject::local_scale[0]) + d);
    f.set(p, GameObject::local_scale[1], f.get(p, GameObject::local_scale[1]) + d);
    return false;
}

// The leave test of the bobbing kinds: past screen x 400 going right, or
// -80 going left.
void leave_when_past(const Frame& f, uint32_t o) {
    const uint16_t kind = f.get(o, GameObject::kind_code);
    const int32_t sx = f.get(o, GameObject::screen_x);
    if ((kind == D::kBobRight && sx > 400) || (kind == D::kBobLeft && sx < -80))
        f.call<cargo_flyer_bobber_come_round>(o);
}

// +1 for the kinds that cross to the right, -1 for the one going left.
float crossing_direction(const Frame& f, uint32_t o) {
    return f.get(o, GameObject::kind_code) == D::kBobLeft ? -1.0f : 1.0f;
}

// Centred on the view, then `offset` off it on the side the flyer comes
// from, crossing at 1.5; r = its x.
float enter_from_side(const Frame& f, uint32_t o, float offset) {
    const float dir = crossing_direction(f, o);
    f.call<object_centre_on_view>(o);
    const float x = f.get(o, GameObject::local_pos[0]) - dir * offset;
    f.set(o, GameObject::local_pos[0], x);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + overlay_f32(f, D::kEnterRise));
    f.set(o, GameObject::velocity[0], dir * 1.5f);
    f.set(o, GameObject::target_velocity[0], dir * 1.5f);
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, D::kEnterStepX));
    return x;
}

}  // namespace

// cargo_flyer_entry(address of the kind code): the homing kind's hook, the
// crossing count once a load; r2 = the init dispatcher for every code.
GAME_FUNC(0x8041D660, 0x74, cargo_flyer_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == D::kHoming) {
        f.set(GameGlobals::kAddress, GameGlobals::flyer_hook_block, data(D::kHookBlock));
        f.set(data(D::kHookBlock), FlyerHook::routine, address_of<cargo_flyer_spawn_homing>());
    }
    if ((kind == D::kBobRight || kind == D::kBobLeft) && f.rd<int32_t>(data(D::kCrossCountSet)) == 0) {
        f.wr<int32_t>(data(D::kCrossCount), D::kCrossers);
        f.wr<int32_t>(data(D::kCrossCountSet), 1);
    }
    f.ret(address_of<cargo_flyer_init_by_kind>());
}

// cargo_flyer_remove(object): removal; the looping sound stopped first.
GAME_FUNC(0x8041D6D4, 0x34, cargo_flyer_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<cargo_flyer_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// cargo_flyer_init_by_kind(object): the kind's init, then the removal routine and the
// looping sound. An init that could not have its work destroyed the
// object, which is left alone then.
GAME_FUNC(0x8041D708, 0xE4, cargo_flyer_init_by_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    bool takes_work = true;
    switch (f.get(o, GameObject::kind_code)) {
        case D::kCrossA:
        case D::kCrossB:
        case D::kCrossC:
            f.call<cargo_flyer_crosser_init>(o);
            break;
        case D::kHoming:
            f.call<cargo_flyer_homing_init>(o);
            break;
        case D::kBobRight:
        case D::kBobLeft:
            f.call<cargo_flyer_bobber_init>(o);
            break;
        case D::kCargo:
            f.call<cargo_flyer_block_init>(o);
            takes_work = false;
            break;
        case D::kRide:
            f.call<cargo_flyer_ride_init>(o);
            break;
        default:
            takes_work = false;
            break;
    }
    if (takes_work && work_of(f, o) == 0) return;
    f.set(o, GameObject::removal_routine, address_of<cargo_flyer_remove>());
    f.set(o, GameObject::sound_column,
          static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kSoundRow, pan_of(f, o))));
}

// cargo_flyer_block_set_contact(block): its contact routine; carried by the homing flyer
// it stays out of the category lists, else it joins them.
GAME_FUNC(0x8041D7EC, 0x78, cargo_flyer_block_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t h = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
    f.set(h, ProbeHeader::contact_routine, address_of<cargo_flyer_block_contact>());
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent != 0 && f.get(parent, GameObject::kind_code) == D::kHoming) {
        f.call<object_leave_contact_lists>(o);
        f.set(h, ProbeHeader::want_list1, int16_t{0});
    } else {
        f.set(h, ProbeHeader::want_list1, int16_t{1});
        f.call<object_join_contact_lists>(o);
    }
}

// cargo_flyer_block_init(block): init of the cargo block.
GAME_FUNC(0x8041D864, 0x70, cargo_flyer_block_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kCargoGfx));
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<cargo_flyer_block_set_state>(o, kState, 1u);
    f.call<cargo_flyer_block_set_contact>(o);
    f.set(o, GameObject::target_velocity[1], 4.0f);
    f.set(o, GameObject::velocity_step[1], 0.5f);
}

// cargo_flyer_block_break(block): breaks: falls free out of the lists, with the
// break effect.
GAME_FUNC(0x8041D8D4, 0xE0, cargo_flyer_block_break) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) != 0) f.call<object_detach>(o);
    f.set(o, GameObject::frame_id, uint16_t{6});
    f.call<object_leave_contact_lists>(o);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::want_list1, int16_t{0});
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::velocity[1], -2.0f);
    f.call<cargo_flyer_block_set_state>(o, kState, 2u);
    effect_at(f, o, 0, overlay_f32(f, D::kBreakDepth), kEffectScale, kEffectScale);
}

// cargo_flyer_block_contact(block, other, contact vector, half-size): a strike breaks
// it; the player landing on it bounces and breaks it, any other touch
// hurts the player.
GAME_FUNC(0x8041D9B4, 0xE8, cargo_flyer_block_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), v = f.arg_u32(2);
    if (f.get(other, GameObject::mode) == 0x68) {
        f.call<cargo_flyer_block_break>(o);
        return;
    }
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    const float vx = f.rd<float>(v), vy = f.rd<float>(v + 4);
    if (f.get(other, GameObject::velocity[1]) > 0.0f && vy > 0.0f && std::fabs(vy) >= std::fabs(vx)) {
        f.call<shared_state_request_knock_up>(other);
        f.call<cargo_flyer_block_break>(o);
        return;
    }
    f.call<shared_state_request_contact>(other, o, v, 0u);
}

// cargo_flyer_state_idle: a state that does nothing.
GAME_FUNC(0x8041DA9C, 0x8, cargo_flyer_state_idle) {}

// cargo_flyer_speed_step(object): speed x, then y, toward their targets.
GAME_FUNC(0x8041DAA4, 0x34, cargo_flyer_speed_step) {
    Frame f(rdram, ctx);
    const uint32_t v = GameObject::velocity.at(f.arg_u32(0));
    f.call<velocity_component_approach>(v, 0u);
    f.call<velocity_component_approach>(v, 1u);
}

// cargo_flyer_block_set_state(block, state, sub-state): the cargo block's state routine.
GAME_FUNC(0x8041DAD8, 0x44, cargo_flyer_block_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(D::kCargoRoutines), D::kCargoRow);
}

// cargo_flyer_sound_follow(object): the looping sound started in a free column, or
// moved to the object's pan while it plays.
GAME_FUNC(0x8041DB1C, 0x70, cargo_flyer_sound_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pan = pan_of(f, o);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == 10) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kSoundRow, pan)));
    } else {
        f.call<sound_request_table_update>(D::kSoundRow, static_cast<uint32_t>(column), pan);
    }
}

// cargo_flyer_sound_stop(object): the looping sound stopped, when it plays.
GAME_FUNC(0x8041DB8C, 0x28, cargo_flyer_sound_stop) {
    Frame f(rdram, ctx);
    const int16_t column = f.get(f.arg_u32(0), GameObject::sound_column);
    if (column != 10) f.call<sound_request_table_stop>(D::kSoundRow, static_cast<uint32_t>(column));
}

// cargo_flyer_flyer_remove(object): the family's removal routine.
GAME_FUNC_SAME(0x8041DBB4, 0x28, cargo_flyer_flyer_remove, cargo_flyer_remove);

// cargo_flyer_crosser_init(flyer): init of the crossing kinds.
GAME_FUNC(0x8041DBDC, 0x168, cargo_flyer_crosser_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<cargo_flyer_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t w = work_of(f, o);
    f.call<cargo_flyer_crosser_work_init>(o, w);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<cargo_flyer_set_state>(o, kState, D::kPatrol, 0u);
    f.set(o, GameObject::removal_routine, address_of<cargo_flyer_flyer_remove>());
    f.set(o, GameObject::target_velocity[0], kCrossTargetX);
    f.set(o, GameObject::target_velocity[1], kCrossTargetY);
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, D::kCrossStepX));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, D::kCrossStepY));
    set_size(f, o);
    make_parts(f, o, w, D::kCrossParts);
    f.call<cargo_flyer_pose_parts>(o, w);
}

// cargo_flyer_homing_init(flyer): init of the homing kind.
GAME_FUNC(0x8041DD44, 0x168, cargo_flyer_homing_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<cargo_flyer_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t w = work_of(f, o);
    f.call<cargo_flyer_homing_work_init>(o, w);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<cargo_flyer_set_state>(o, kState, D::kGoHome, 0u);
    f.set(o, GameObject::removal_routine, address_of<cargo_flyer_flyer_remove>());
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, D::kHomingStepX));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, D::kHomingStepY));
    f.set(o, GameObject::target_velocity[0], kHomingTargetX);
    f.set(o, GameObject::target_velocity[1], kHomingTargetY);
    set_size(f, o);
    make_parts(f, o, w, D::kHomingParts);
    f.call<cargo_flyer_pose_parts>(o, w);
}

// cargo_flyer_bobber_enter(flyer): a bobbing flyer enters: centred on the view, then
// put off its entry side, crossing at its speed; one of the load's
// crossings is counted and a payload it still had goes.
GAME_FUNC(0x8041DEAC, 0xF4, cargo_flyer_bobber_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float x = enter_from_side(f, o, 231.0f);
    f.set(w, W::bounds[0], x - 600.0f);
    f.set(w, W::bounds[1], x + 600.0f);
    const int32_t left = f.rd<int32_t>(data(D::kCrossCount));
    if (left > 0) f.wr<int32_t>(data(D::kCrossCount), left - 1);
    const uint32_t p = f.get(w, W::payload);
    if (p != 0) {
        f.call<object_tree_release>(p);
        f.set(w, W::payload, 0u);
    }
    set_sub(f, o, D::kCross);
}

// cargo_flyer_bobber_come_round(flyer): a bobbing flyer that left the view comes round
// again from its entry side and waits for its next load.
GAME_FUNC(0x8041DFA0, 0xF0, cargo_flyer_bobber_come_round) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    enter_from_side(f, o, 210.0f);
    f.set(work_of(f, o), W::countdown, int16_t{60});
    set_sub(f, o, D::kNextLoad);
}

// cargo_flyer_bobber_init(flyer): init of the bobbing kinds.
GAME_FUNC(0x8041E090, 0x17C, cargo_flyer_bobber_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<cargo_flyer_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t w = work_of(f, o);
    f.call<cargo_flyer_work_clear>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::removal_routine, address_of<cargo_flyer_flyer_remove>());
    const float s = overlay_f32(f, D::kBobSpeedY);
    f.set(o, GameObject::velocity[1], s);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[1], overlay_f32(f, D::kBobTargetY));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, D::kBobStepFactor) * s * s);
    f.set(w, W::bob, 0.0f);
    set_size(f, o);
    f.call<cargo_flyer_bobber_enter>(o);
    make_parts(f, o, w, D::kBobParts);
    f.call<cargo_flyer_pose_parts>(o, w);
    f.set(w, W::drops, int16_t{5});
}

// cargo_flyer_work_alloc(flyer): its work; r2 = 1, or 0 without memory.
GAME_FUNC(0x8041E20C, 0x38, cargo_flyer_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    f.set(o, GameObject::work, w);
    f.ret(w != 0 ? 1 : 0);
}

// cargo_flyer_crosser_work_init(flyer, work): cleared, the leave bounds about the start
// and the patrol's first countdown.
GAME_FUNC(0x8041E244, 0x5C, cargo_flyer_crosser_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    const float x = f.get(o, GameObject::local_pos[0]);
    f.set(w, W::bounds[0], x - kLeaveBound);
    f.set(w, W::bounds[1], x + kLeaveBound);
    f.set(w, W::countdown, kPatrolFrames);
}

// cargo_flyer_homing_work_init(flyer, work): the homing flyer's home about where it was
// made; it starts past the lower right corner of the view at its depth.
GAME_FUNC(0x8041E2A0, 0x168, cargo_flyer_homing_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    const float z = f.get(o, GameObject::local_pos[2]);
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    f.set(w, W::drops, int16_t{10});
    f.set(w, W::bounds[0], x);
    f.set(w, W::bounds[1], y);
    f.set(w, W::band_x[0], x - kHomeBox);
    f.set(w, W::band_x[1], x + kHomeBox);
    f.set(w, W::band_y[0], y - kHomeBox);
    f.set(w, W::band_y[1], y + kHomeBox);
    const uint32_t view = f.get(GameGlobals::kAddress, GameGlobals::view);
    const float a = f.get(view, ViewRecord::tan_half_fov), b = f.get(view, ViewRecord::eye[2]);
    const float d = std::floor(z);
    const float h = (120.0f / a + (d - b)) * a;
    const uint32_t c = camera(f);
    f.set(o, GameObject::local_pos[0],
          h * overlay_f32(f, D::kHomingViewFactor) + f.get(c, CameraRecord::centre[0]) + 64.0f);
    f.set(o, GameObject::local_pos[1], f.get(c, CameraRecord::centre[1]) - h - 48.0f);
}

// cargo_flyer_work_clear(flyer): its work cleared.
GAME_FUNC(0x8041E408, 0x28, cargo_flyer_work_clear) {
    Frame f(rdram, ctx);
    f.call<memory_fill_halves>(work_of(f, f.arg_u32(0)), W::kSize, 0u);
}

// cargo_flyer_pose_parts(flyer, work): both parts posed by the flyer's pose set,
// pose, facing and scale. A part that could not be made is passed over.
GAME_FUNC(0x8041E430, 0x134, cargo_flyer_pose_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const auto set = static_cast<uint32_t>(static_cast<int32_t>(f.get(w, W::pose_set)));
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const uint32_t facing = U32(f.get(o, GameObject::pose));
    const uint32_t part0 = f.get(w, W::parts[0]);
    if (part0 != 0) f.set(part0, GameObject::frame_id, f.get(o, GameObject::frame_id));
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t part = f.get(w, W::parts[i]);
        if (part == 0) continue;
        const uint32_t e = data(D::kPoses) + D::kPoseSetSize * set + FlyerPose::kSize * i;
        const float ex = static_cast<float>(f.get(e, FlyerPose::x)) * sx;
        const float angle = f.get(e, FlyerPose::angle);
        f.set(part, GameObject::local_pos[0], facing != 0 ? ex : -ex);
        f.set(part, GameObject::local_rot[2], facing != 0 ? angle : -angle);
        f.set(part, GameObject::local_pos[1], static_cast<float>(f.get(e, FlyerPose::y)) * sy);
        f.set(part, GameObject::local_pos[2], f.rd<float>(data(D::kPartDepths) + 8 * set + 4 * i));
        f.set(part, GameObject::local_scale[0], f.get(e, FlyerPose::scale[0]) * sx);
        f.set(part, GameObject::local_scale[1], f.get(e, FlyerPose::scale[1]) * sy);
        f.set(part, GameObject::pose, static_cast<int32_t>(facing ^ f.get(e, FlyerPose::facing_mask)));
    }
}

// cargo_flyer_pose_set_routine(flyer): the routine of the flyer's pose set in the
// dispatch table, when there is one.
GAME_FUNC(0x8041E564, 0x84, cargo_flyer_pose_set_routine) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto set = static_cast<uint32_t>(static_cast<int32_t>(f.get(work_of(f, o), W::pose_set)));
    const uint32_t routine = f.rd<uint32_t>(data(D::kDispatch) + 4 * set);
    if (routine != 0) f.call_addr(routine, o);
}

// cargo_flyer_cycle_poses(flyer): poses 0 to 5, five frames each.
GAME_FUNC(0x8041E5E8, 0x44, cargo_flyer_cycle_poses) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left != 0) {
        f.set(o, GameObject::kind_word, left - 1);
        return;
    }
    const uint16_t pose = f.get(o, GameObject::frame_id) + 1;
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(static_cast<int16_t>(pose) > 5 ? 0 : pose));
    f.set(o, GameObject::kind_word, 4);
}

// cargo_flyer_face_player(flyer): faces the player.
GAME_FUNC(0x8041E62C, 0x68, cargo_flyer_face_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    const float d = f.get(o, GameObject::world_pos[0]) - f.get(player, GameObject::world_pos[0]);
    if (d < 0.0f)
        f.set(o, GameObject::pose, 1);
    else if (d > 0.0f)
        f.set(o, GameObject::pose, 0);
}

// cargo_flyer_set_bands(flyer): the bands it keeps to: 32 high, 80 above the player
// (or the top of the view without one), and half its width either side of
// the view's centre.
GAME_FUNC(0x8041E694, 0xA0, cargo_flyer_set_bands) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t player = U32(f.call<player_find>());
    const uint32_t c = camera(f);
    const float base =
        (player != 0 ? f.get(player, GameObject::world_pos[1]) : f.get(c, CameraRecord::top_left[1])) - 80.0f;
    f.set(w, W::band_y[0], base - 32.0f);
    f.set(w, W::band_y[1], base);
    const float half = 0.5f * static_cast<float>(f.get(o, GameObject::width));
    const float cx = f.get(c, CameraRecord::centre[0]);
    f.set(w, W::band_x[0], cx - half);
    f.set(w, W::band_x[1], cx + half);
}

// cargo_flyer_steer_into_bands(flyer, work): steers into the bands.
GAME_FUNC(0x8041E734, 0xA0, cargo_flyer_steer_into_bands) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float y = f.get(o, GameObject::world_pos[1]), x = f.get(o, GameObject::world_pos[0]);
    if (y < f.get(w, W::band_y[0]))
        f.set(o, GameObject::target_velocity[1], 1.5f);
    else if (y > f.get(w, W::band_y[1]))
        f.set(o, GameObject::target_velocity[1], -1.5f);
    if (x < f.get(w, W::band_x[0]))
        f.set(o, GameObject::target_velocity[0], 2.0f);
    else if (x > f.get(w, W::band_x[1]))
        f.set(o, GameObject::target_velocity[0], -2.0f);
}

// cargo_flyer_edge_check(flyer, work): the edge state: in view once wholly inside,
// then which leave bound it passed. Leaving by one bound, it is held back
// from the view's other edge.
GAME_FUNC(0x8041E7D4, 0x1D4, cargo_flyer_edge_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t pos = GameObject::local_pos.at(o), size = GameObject::width.at(o);
    int16_t edge = f.get(w, W::edge);
    if (edge == W::kEdgeUnseen && f.call<view_inside_horizontally>(pos, size) != 0) edge = W::kEdgeInView;
    const float x = f.get(o, GameObject::local_pos[0]);
    if (x < f.get(w, W::bounds[0]))
        edge = W::kEdgeLeft;
    else if (x > f.get(w, W::bounds[1]))
        edge = W::kEdgeRight;
    if (edge == W::kEdgeLeft && f.call<view_right_edge_past>(pos, size) != 0) {
        f.set(o, GameObject::local_pos[0], x - 0.5f);
    } else if (edge == W::kEdgeRight && f.call<view_left_edge_past>(pos, size) != 0) {
        f.set(o, GameObject::local_pos[0], x + 0.5f);
    }
    f.set(w, W::edge, edge);
}

// cargo_flyer_keep_parent(flyer, work): r2 = 1 while part 0 is still the flyer's;
// once it was taken (or never made) part 1 goes free and the flyer is
// released, r2 = 0.
GAME_FUNC(0x8041E9A8, 0x4C, cargo_flyer_keep_parent) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t part0 = f.get(w, W::parts[0]);
    if (part0 != 0 && f.get(part0, GameObject::parent) == o) return f.ret(1);
    const uint32_t part1 = f.get(w, W::parts[1]);
    if (part1 != 0 && f.get(part1, GameObject::parent) != 0) f.call<object_detach>(part1);
    f.call<object_tree_release>(o);
    f.ret(0);
}

// cargo_flyer_state_patrol(flyer): patrol above the player; flies off past a leave
// bound, else at the countdown's end the kind's own action.
GAME_FUNC(0x8041E9F4, 0x1AC, cargo_flyer_state_patrol) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<cargo_flyer_sound_follow>(o);
    if (!parent_kept(f, o, w)) return;
    f.call<cargo_flyer_speed_step>(o);
    f.call<cargo_flyer_face_player>(o);
    animate(f, o, w);
    f.call<cargo_flyer_set_bands>(o);
    f.call<cargo_flyer_steer_into_bands>(o, w);
    f.call<cargo_flyer_edge_check>(o, w);
    const int16_t edge = f.get(w, W::edge);
    if (edge == W::kEdgeLeft || edge == W::kEdgeRight) {
        f.set(o, GameObject::target_velocity[0], edge == W::kEdgeLeft ? -kLeaveSpeed : kLeaveSpeed);
        f.set(o, GameObject::target_velocity[1], -kLeaveSpeed);
        set_sub(f, o, D::kFlyAway);
        return;
    }
    if (!count_down(f, w, W::countdown)) return;
    switch (f.get(o, GameObject::kind_code)) {
        case D::kCrossA:
            f.set(w, W::countdown, int16_t{100});
            f.set(w, W::drops, int16_t{8});
            f.set(o, GameObject::motion_routine, 0u);
            set_sub(f, o, D::kDropRun);
            break;
        case D::kCrossB:
            f.set(o, GameObject::motion_routine, 0u);
            set_sub(f, o, D::kDropWait);
            break;
        case D::kCrossC:
            f.set(o, GameObject::frame_id, uint16_t{4});
            f.set(o, GameObject::motion_routine, 0u);
            set_sub(f, o, D::kTake);
            break;
        default:
            break;
    }
}

// cargo_flyer_state_pause(flyer): a pause over the player: the next patrol time is
// drawn, a call, the pose set's routine, and the patrol again.
GAME_FUNC(0x8041EBA0, 0x12C, cargo_flyer_state_pause) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<cargo_flyer_sound_follow>(o);
    if (!parent_kept(f, o, w)) return;
    rearm(f, w);
    play_at(f, D::kLetGoSound, o);
    f.call<cargo_flyer_speed_step>(o);
    animate(f, o, w);
    f.call<cargo_flyer_edge_check>(o, w);
    f.call<cargo_flyer_pose_set_routine>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    set_sub(f, o, D::kPatrol);
}

// cargo_flyer_state_take_payload(flyer): takes a payload from the service.
GAME_FUNC(0x8041ECCC, 0xE0, cargo_flyer_state_take_payload) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<cargo_flyer_sound_follow>(o);
    if (!parent_kept(f, o, w)) return;
    take_payload(f, o, w, overlay_f32(f, D::kPayloadDepth), overlay_f32(f, D::kPayloadScale));
    set_sub(f, o, D::kLowerSub);
    animate(f, o, w);
    f.call<cargo_flyer_edge_check>(o, w);
}

// cargo_flyer_state_lower_payload(flyer): lowers the payload, growing then shrinking, and
// lets it go at its depth. Without a payload there is nothing to lower and
// it waits as after letting go.
GAME_FUNC(0x8041EDAC, 0x178, cargo_flyer_state_lower_payload) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float threshold = 8.0f * f.get(o, GameObject::local_scale[1]);
    f.call<cargo_flyer_sound_follow>(o);
    if (!parent_kept(f, o, w)) return;
    const uint32_t p = f.get(w, W::payload);
    if (p == 0 || lower_payload(f, o, p, data(D::kLower), threshold)) {
        if (p != 0) {
            f.call<object_detach>(p);
            f.set(w, W::payload, 0u);
            play_at(f, D::kLetGoSound, o);
        }
        f.set(w, W::countdown, int16_t{100});
        set_sub(f, o, D::kWait);
    }
    animate(f, o, w);
    f.call<cargo_flyer_edge_check>(o, w);
}

// cargo_flyer_state_wait(flyer): waits, then patrols again.
GAME_FUNC(0x8041EF24, 0xB0, cargo_flyer_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<cargo_flyer_sound_follow>(o);
    if (!parent_kept(f, o, w)) return;
    if (count_down(f, w, W::countdown)) {
        rearm(f, w);
        f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
        set_sub(f, o, D::kPatrol);
    }
    animate(f, o, w);
    f.call<cargo_flyer_edge_check>(o, w);
}

// cargo_flyer_state_drop_run(flyer): drops its objects eight frames apart while the run
// lasts, then patrols again.
GAME_FUNC(0x8041EFD4, 0x15C, cargo_flyer_state_drop_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<cargo_flyer_sound_follow>(o);
    if (!parent_kept(f, o, w)) return;
    const int16_t left = f.get(w, W::countdown);
    if (left != 0) {
        f.set(w, W::countdown, static_cast<int16_t>(left - 1));
        if (f.get(w, W::drops) != 0 && count_down(f, w, W::interval)) {
            ZadoveStackFrame locals(f.ctx, 12);
            const uint32_t pos = locals.addr(0);
            f.wr<float>(pos, f.get(o, GameObject::local_pos[0]));
            f.wr<float>(pos + 4, f.get(o, GameObject::local_pos[1]) + 8.0f * f.get(o, GameObject::local_scale[1]));
            f.wr<float>(pos + 8, f.get(o, GameObject::local_pos[2]) + overlay_f32(f, D::kDropDepth));
            kinds::call_service(f, D::kDropSlot, pos, GameObject::local_scale.at(o));
            f.set(w, W::interval, int16_t{8});
            f.set(w, W::drops, static_cast<int16_t>(f.get(w, W::drops) - 1));
            play_at(f, D::kDropSound, o);
        }
    } else {
        rearm(f, w);
        f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
        set_sub(f, o, D::kPatrol);
    }
    animate(f, o, w);
    f.call<cargo_flyer_edge_check>(o, w);
}

// cargo_flyer_state_fly_away(flyer): flies off; once off screen its off-screen routine
// (when it has one) ends it.
GAME_FUNC(0x8041F130, 0x90, cargo_flyer_state_fly_away) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<cargo_flyer_sound_follow>(o);
    if (!parent_kept(f, o, w)) return;
    f.call<cargo_flyer_speed_step>(o);
    animate(f, o, w);
    if (f.call<object_on_screen_by_size>(o) != 0) return;
    const uint32_t routine = f.get(o, GameObject::offscreen_routine);
    if (routine != 0) f.call_addr(routine, o);
}

// cargo_flyer_state_go_home(flyer): heads for its home point at 4 a frame; inside the
// home box it settles.
GAME_FUNC(0x8041F1C0, 0x128, cargo_flyer_state_go_home) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    f.call<cargo_flyer_sound_follow>(o);
    const float dx = f.get(w, W::bounds[0]) - x, dy = f.get(w, W::bounds[1]) - y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float k = d >= kHomeSpeed ? kHomeSpeed / d : kHomeSpeed;
    f.set(o, GameObject::velocity[0], dx * k);
    f.set(o, GameObject::velocity[1], dy * k);
    animate(f, o, w);
    if (f.get(w, W::band_x[0]) < x && x < f.get(w, W::band_x[1]) && f.get(w, W::band_y[0]) < y &&
        y < f.get(w, W::band_y[1])) {
        f.set(o, GameObject::target_velocity[0], 0.0f);
        f.set(o, GameObject::target_velocity[1], 0.0f);
        set_sub(f, o, D::kSettle);
    }
}

// cargo_flyer_state_settle(flyer): slows to a stop at home.
GAME_FUNC(0x8041F2E8, 0xA8, cargo_flyer_state_settle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<cargo_flyer_sound_follow>(o);
    f.call<cargo_flyer_speed_step>(o);
    animate(f, o, work_of(f, o));
    if (f.get(o, GameObject::velocity[0]) == 0.0f && f.get(o, GameObject::velocity[1]) == 0.0f) {
        f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
        set_sub(f, o, D::kAtHome);
    }
}

// cargo_flyer_state_at_home(flyer): at home the homing flyer lets the player go and
// throws one object of the drop kind along its angle, then flies off.
GAME_FUNC(0x8041F390, 0x204, cargo_flyer_state_at_home) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<cargo_flyer_sound_follow>(o);
    if (!parent_kept(f, o, w)) return;
    const float a = f.get(o, GameObject::local_rot[2]);
    const float vx = 6.0f * f.call_f<angle_sine>(a), vy = 8.0f * f.call_f<angle_cosine>(a);
    const uint32_t player = U32(f.call<player_find>());
    if (player != 0) f.call<shared_state_request_mode_6_closing>(player);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(D::kDropKind));
    if (instance != ObjId::kNoInstance) {
        const uint32_t thrown = U32(f.call<object_create>(
            static_cast<uint32_t>(D::kDropKind) << 16 | instance, f.rd<uint32_t>(GameObject::world_pos.at(o, 0)),
            f.rd<uint32_t>(GameObject::world_pos.at(o, 1)), f.rd<uint32_t>(GameObject::world_pos.at(o, 2))));
        if (thrown != 0) {
            f.set(thrown, GameObject::velocity[0], vx);
            f.set(thrown, GameObject::velocity[1], vy);
            f.call<object_pending_add>(thrown);
        }
    }
    play_at(f, D::kLetGoSound, o);
    f.set(o, GameObject::target_velocity[0], kLeaveSpeed);
    f.set(o, GameObject::target_velocity[1], -kLeaveSpeed);
    set_sub(f, o, D::kFlyAway);
    animate(f, o, w);
}

// cargo_flyer_bob(flyer): bobs about the height where its offset was 0.
GAME_FUNC(0x8041F594, 0xA0, cargo_flyer_bob) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float b = f.get(w, W::bob) + f.get(o, GameObject::velocity[1]);
    f.set(w, W::bob, b);
    const float t = f.get(o, GameObject::target_velocity[1]);
    if ((b < 0.0f && t < 0.0f) || (b > 0.0f && t > 0.0f)) f.set(o, GameObject::target_velocity[1], -t);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
}

// cargo_flyer_keep_mid_height(flyer): keeps within 30 of the view's middle height, 3 a
// frame.
GAME_FUNC(0x8041F634, 0x88, cargo_flyer_keep_mid_height) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float c = camera_mid_y(f), y = f.get(o, GameObject::world_pos[1]);
    const float ly = f.get(o, GameObject::local_pos[1]);
    if (y > c + 30.0f)
        f.set(o, GameObject::local_pos[1], ly - 3.0f);
    else if (y < c - 30.0f)
        f.set(o, GameObject::local_pos[1], ly + 3.0f);
}

// cargo_flyer_state_cross(flyer): a bobbing flyer crosses the view.
GAME_FUNC(0x8041F6BC, 0xB4, cargo_flyer_state_cross) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (!parent_kept(f, o, w)) return;
    animate(f, o, w);
    f.call<cargo_flyer_bob>(o);
    f.call<cargo_flyer_keep_mid_height>(o);
    leave_when_past(f, o);
}

// cargo_flyer_keep_above_middle(flyer): keeps between 60 and 120 above the view's middle.
GAME_FUNC(0x8041F770, 0x94, cargo_flyer_keep_above_middle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float c = camera_mid_y(f), y = f.get(o, GameObject::world_pos[1]);
    if (y > c - 60.0f) f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - 3.0f);
    if (y < c - 120.0f) f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + 3.0f);
}

// cargo_flyer_state_next_load(flyer): a bobbing flyer crosses until its wait is over,
// then takes its next load one way or the other at random.
GAME_FUNC(0x8041F804, 0x14C, cargo_flyer_state_next_load) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (!parent_kept(f, o, w)) return;
    if (count_down(f, w, W::countdown)) {
        set_sub(f, o, (U32(f.call<random_next>()) & 1) != 0 ? D::kTakeSecond : D::kMakeCarried);
    }
    animate(f, o, w);
    f.call<cargo_flyer_bob>(o);
    f.call<cargo_flyer_keep_mid_height>(o);
    leave_when_past(f, o);
}

// cargo_flyer_state_make_carried(flyer): makes an object of the drop kind as its payload,
// 8 below it, then lowers it.
GAME_FUNC(0x8041F950, 0xD0, cargo_flyer_state_make_carried) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<cargo_flyer_sound_follow>(o);
    if (!parent_kept(f, o, w)) return;
    const uint32_t p =
        U32(f.call<cargo_flyer_make_child>(o, uint32_t{D::kDropKind}, f.rd<uint32_t>(data(D::kCarriedDepth))));
    f.set(w, W::payload, p);
    if (p != 0) f.set(p, GameObject::local_pos[1], 8.0f * f.get(o, GameObject::local_scale[1]));
    set_sub(f, o, D::kLowerThirdSub);
    f.call<cargo_flyer_bob>(o);
    animate(f, o, w);
}

// cargo_flyer_state_lower_carried(flyer): lowers the payload straight down to its depth.
GAME_FUNC(0x8041FA20, 0xF4, cargo_flyer_state_lower_carried) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t p = f.get(w, W::payload);
    const float threshold = 16.0f * f.get(o, GameObject::local_scale[1]);
    if (!parent_kept(f, o, w)) return;
    if (p != 0) {
        const float y =
            f.get(p, GameObject::local_pos[1]) + overlay_f32(f, D::kLowerThird) * f.get(o, GameObject::local_scale[1]);
        f.set(p, GameObject::local_pos[1], y);
        if (y - overlay_f32(f, D::kLowerThird + 4) > threshold) {
            f.set(w, W::interval, int16_t{10});
            set_sub(f, o, D::kLetGoSub);
        }
    } else {
        set_sub(f, o, D::kNextLoad);
        f.set(w, W::countdown, int16_t{30});
    }
    f.call<cargo_flyer_bob>(o);
    animate(f, o, w);
}

// cargo_flyer_state_let_go(flyer): holds the payload a moment, then lets it go into
// the world.
GAME_FUNC(0x8041FB14, 0xCC, cargo_flyer_state_let_go) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (!parent_kept(f, o, w)) return;
    const uint32_t p = f.get(w, W::payload);
    bool done = p == 0;
    if (p != 0) {
        int16_t left = f.get(w, W::interval);
        if (left >= 1) f.set(w, W::interval, left = static_cast<int16_t>(left - 1));
        if (left <= 0) {
            f.call<object_detach>(p);
            f.set(w, W::payload, 0u);
            done = true;
        }
    }
    if (done) {
        set_sub(f, o, D::kNextLoad);
        f.set(w, W::countdown, int16_t{30});
        if (p != 0) f.call<object_category_lists_register>(p);
    }
    f.call<cargo_flyer_bob>(o);
    animate(f, o, w);
}

// cargo_flyer_state_take_second(flyer): takes a payload from the service, second form.
GAME_FUNC(0x8041FBE0, 0xE0, cargo_flyer_state_take_second) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<cargo_flyer_sound_follow>(o);
    if (!parent_kept(f, o, w)) return;
    take_payload(f, o, w, overlay_f32(f, D::kPayload2Depth), overlay_f32(f, D::kPayload2Scale));
    set_sub(f, o, D::kLowerSecondSub);
    f.call<cargo_flyer_bob>(o);
    animate(f, o, w);
}

// cargo_flyer_state_lower_second(flyer): lowers the payload, second form: at its depth it
// is held a few frames before it goes. Without a payload it waits for the
// next load.
GAME_FUNC(0x8041FCC0, 0x150, cargo_flyer_state_lower_second) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float threshold = 8.0f * f.get(o, GameObject::local_scale[1]);
    f.call<cargo_flyer_sound_follow>(o);
    if (!parent_kept(f, o, w)) return;
    const uint32_t p = f.get(w, W::payload);
    if (p == 0) {
        set_sub(f, o, D::kNextLoad);
        f.set(w, W::countdown, int16_t{30});
    } else if (lower_payload(f, o, p, data(D::kLowerSecond), threshold)) {
        f.set(w, W::interval, int16_t{5});
        set_sub(f, o, D::kLetGoSecond);
    }
    f.call<cargo_flyer_bob>(o);
    animate(f, o, w);
}

// cargo_flyer_set_state(flyer, state, sub-state, facing): the flyer's state
// routine; the facing is not used.
GAME_FUNC(0x8041FE10, 0x4C, cargo_flyer_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(D::kRoutines), D::kRoutineRow);
}

// cargo_flyer_make_child(parent, kind code, depth word): a child of the kind at the
// parent's place and that depth; r2 = it, or 0.
GAME_FUNC(0x8041FE5C, 0x78, cargo_flyer_make_child) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), depth = f.arg_u32(2);
    const auto kind = static_cast<uint16_t>(f.arg_u32(1));
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == ObjId::kNoInstance) return f.ret(0u);
    const uint32_t child = U32(f.call<object_create>(static_cast<uint32_t>(kind) << 16 | instance, 0u, 0u, depth));
    if (child != 0) f.call<object_child_attach>(o, child);
    f.ret(child);
}

// cargo_flyer_spawn_homing(record of three words, caller word): the stage's spawn of a
// homing flyer; r2 = it, or 0 with the hook block unchanged.
GAME_FUNC(0x8041FED4, 0xAC, cargo_flyer_spawn_homing) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), caller = f.arg_u32(1);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(D::kHoming));
    if (instance == ObjId::kNoInstance) return f.ret(0u);
    uint32_t words[3];
    for (uint32_t i = 0; i < 3; i++) words[i] = f.rd<uint32_t>(record + 4 * i);
    const uint32_t o = U32(f.call<object_create>(static_cast<uint32_t>(D::kHoming) << 16 | D::kHomingIdLow | instance,
                                                 words[0], words[1], words[2]));
    if (o == 0) return f.ret(0u);
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::flyer_hook_block);
    for (uint32_t i = 0; i < 3; i++) f.set(hook, FlyerHook::record[i], words[i]);
    f.set(hook, FlyerHook::caller, caller);
    f.call<object_pending_add>(o);
    f.ret(o);
}

// cargo_flyer_ride_run_step(platform): the step routine, then the step's pose.
GAME_FUNC(0x8041FF80, 0x5C, cargo_flyer_ride_run_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (step != 0) f.call_addr(step, o);
    kinds::show_step_pose(f, o);
}

// cargo_flyer_ride_set_motion(platform, motion set): the sub-state's motion descriptor.
GAME_FUNC(0x8041FFDC, 0x5C, cargo_flyer_ride_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, data(D::kRideMotions));
}

// cargo_flyer_ride_start_entry(platform): the sub-state's entry and its start routine.
GAME_FUNC(0x80420038, 0x78, cargo_flyer_ride_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_table_entry(f, data(D::kRideEntries));
}

// cargo_flyer_ride_carry_riders(platform): those standing on it at the step's height.
GAME_FUNC(0x804200B0, 0x68, cargo_flyer_ride_carry_riders) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto step = static_cast<uint32_t>(f.get(GameObject::step_block.at(o), ObjStepBlock::step));
    f.call<carrier_riders_place_on_surface>(o, f.rd<uint32_t>(data(D::kRiderHeights) + 4 * step));
}

// cargo_flyer_ride_burst(platform): bursts: the effect, riders let go, the sound,
// and it goes.
GAME_FUNC(0x80420118, 0xC8, cargo_flyer_ride_burst) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    effect_at(f, o, 2, f.get(o, GameObject::world_pos[2]) - overlay_f32(f, D::kBurstDepth),
              f.get(o, GameObject::local_scale[0]) * kEffectScale, f.get(o, GameObject::local_scale[1]) * kEffectScale);
    f.call<carrier_riders_detach>(o);
    play_at(f, D::kBurstSound, o);
    f.call<object_tree_release>(o);
}

// cargo_flyer_ride_state_ride(platform): the ride. The rider steers it up and down with
// the stick; the platform bursts when its time is up, when it is pushed out
// of the view, or when its rider stands on something else.
GAME_FUNC(0x804201E0, 0x340, cargo_flyer_ride_state_ride) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<cargo_flyer_ride_run_step>(o);
    f.call<cargo_flyer_ride_carry_riders>(o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.set(w, RideWork::ridden_before, f.get(w, RideWork::ridden));
    if (f.get(o, GameObject::parent) == 0) {
        const int32_t timer = f.get(o, GameObject::kind_timer);
        if (timer == 0) {
            f.call<cargo_flyer_ride_burst>(o);
            return;
        }
        f.set(o, GameObject::kind_timer, timer - 1);
        if (timer - 1 < RideWork::kBeepBelow) {
            const uint32_t gfx = f.get(o, GameObject::gfx);
            if (f.get(gfx, ObjGfx::prim_colour[3]) == 0) {
                f.set(gfx, ObjGfx::prim_colour[3], uint8_t{255});
            } else {
                const int32_t beep = f.get(o, GameObject::kind_word) - 1;
                f.set(o, GameObject::kind_word, beep);
                if (beep <= 0) {
                    play_at(f, D::kBeepSound, o);
                    f.set(gfx, ObjGfx::prim_colour[3], uint8_t{0});
                    f.set(o, GameObject::kind_word, (timer - 1) >> 4);
                }
            }
        }
    }
    if (f.get(o, GameObject::child_count) != 0) {
        const uint32_t rider = kinds::first_child_of_kind(f, o, ObjId::kPlayerKind);
        const uint32_t pos = GameObject::local_pos.at(o), size = GameObject::width.at(o);
        if (f.call<view_wholly_above>(pos, size) != 0 || f.call<view_wholly_below>(pos, size) != 0) {
            f.call<cargo_flyer_ride_burst>(o);
            return;
        }
        // Other children than the player leave the ride as it is.
        if (rider != 0) {
            const uint32_t probes = f.get(rider, GameObject::probe_set);
            if (probes != 0 && f.get(probes, ObjProbeSet::contact) != 0) {
                f.call<cargo_flyer_ride_burst>(o);
                return;
            }
            f.set(w, RideWork::ridden, 1u);
            f.set(o, GameObject::pose, f.get(rider, GameObject::pose));
            if (f.get(w, RideWork::held) == 1) {
                const float before = f.get(rider, GameObject::local_pos[0]);
                const float start = f.get(w, RideWork::rider_pos[0]);
                f.set(rider, GameObject::local_pos[0], start);
                f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + (before - start));
                const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
                float t = -static_cast<float>(f.get(pad, PadState::stick_y)) / 40.0f;
                if (t < -1.0f) t = -1.0f;
                if (t > 1.0f) t = 1.0f;
                f.set(o, GameObject::target_velocity[1], t);
            } else {
                f.set(w, RideWork::held, 1u);
                for (uint32_t i = 0; i < 3; i++)
                    f.set(w, RideWork::rider_pos[i], f.get(rider, GameObject::local_pos[i]));
            }
        }
    } else {
        for (uint32_t i = 0; i < 2; i++) {
            f.set(o, GameObject::velocity[i], 0.0f);
            f.set(o, GameObject::target_velocity[i], 0.0f);
        }
        if (f.get(w, RideWork::held) == 1) {
            const uint32_t player = U32(f.call<player_find>());
            if (player != 0) {
                const uint32_t probes = f.get(player, GameObject::probe_set);
                if (probes != 0 && f.get(probes, ObjProbeSet::contact) != 0) {
                    f.call<cargo_flyer_ride_burst>(o);
                    return;
                }
            }
        }
        f.set(w, RideWork::held, 0u);
        f.set(w, RideWork::ridden, 0u);
    }
    if (f.get(w, RideWork::ridden_before) == 0 && f.get(w, RideWork::ridden) == 1) play_at(f, D::kBoardSound, o);
}

// cargo_flyer_ride_init(platform): init of the ride platform; without its work the
// platform (or what carries it) goes.
GAME_FUNC(0x80420520, 0xB8, cargo_flyer_ride_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kRideGfx));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::kind_timer, RideWork::kBurstFrames);
    f.call<cargo_flyer_ride_set_state>(o, kState, 1u, U32(f.get(o, GameObject::pose)));
    const uint32_t w = U32(f.call<object_work_alloc>(o, RideWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        const uint32_t parent = f.get(o, GameObject::parent);
        f.call<object_destroy>(parent != 0 ? parent : o);
        return;
    }
    f.call<memory_fill_halves>(w, RideWork::kSize, 0u);
}

// cargo_flyer_ride_set_state(platform, state, sub-state, motion set): the ride's state.
GAME_FUNC(0x804205D8, 0x68, cargo_flyer_ride_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state<cargo_flyer_ride_set_motion, cargo_flyer_ride_start_entry>(f, data(D::kRideRoutines),
                                                                                      D::kRideRow);
}
