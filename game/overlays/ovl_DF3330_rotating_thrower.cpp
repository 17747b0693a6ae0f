// A thrower standing in one of four orientations, turned to the next one
// whenever the stage's rotation is raised while it is on screen (which
// stuns it). It patrols about its home, notices the player, keeps its
// distance, and makes, lifts and throws an object at the player.
#define GAME_SECTION_ROM 0xDF3330u
#define GAME_SECTION_RAM 0x806D6BB0u
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/rotating_thrower.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using game::RotatingThrowerWork;
using game::ThrowerPose;
using game::ThrownState;
using game::work_of;
using Data = game::RotatingThrowerOverlay;
using Work = RotatingThrowerWork;

GAME_OVERLAY_SECTION(Data::kSize);

namespace {

void enter(const game::Frame& f, uint32_t o, uint8_t sub) {
    f.call<rotating_thrower_set_state>(o, uint32_t{Data::kMode}, uint32_t{sub});
}
void step_x(const game::Frame& f, uint32_t o) { f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u); }
void stop(const game::Frame& f, uint32_t o) { f.call<rotating_thrower_stop>(o); }
int32_t table_s32(const game::Frame& f, uint32_t table, int32_t i) {
    return f.rd<int32_t>(overlay_base() + table + 4u * static_cast<uint32_t>(i));
}
uint32_t own_pose(const game::Frame& f, uint32_t table, int32_t i) {
    return overlay_base() + Data::kOwnPoses + ThrowerPose::kSize * static_cast<uint32_t>(table_s32(f, table, i));
}
float by_facing(const game::Frame& f, uint32_t pair, uint32_t o) {
    return overlay_f32(f, pair + 4u * static_cast<uint32_t>(f.get(o, GameObject::pose)));
}
void restart_steps(const game::Frame& f, uint32_t w) {
    f.set(w, Work::step, 0);
    f.set(w, Work::countdown, 0);
}

// The animation clock: true when this frame takes the next step, the
// countdown loaded with the step's ticks again.
bool step_due(const game::Frame& f, uint32_t w, int32_t ticks) {
    const int32_t left = f.get(w, Work::countdown);
    if (left != 0) {
        f.set(w, Work::countdown, left - 1);
        if (left - 1 != 0) return false;
    }
    f.set(w, Work::countdown, ticks);
    return true;
}

// The walking poses, round and round.
void walk_step(const game::Frame& f, uint32_t o, uint32_t w) {
    if (!step_due(f, w, Data::kWalkTicks)) return;
    const int32_t i = f.get(w, Work::step);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(table_s32(f, Data::kWalkCodes, i)));
    f.set(w, Work::step, i + 1 > Data::kLastWalkStep ? 0 : i + 1);
}

// The thrower's own look from a pose record.
void take_pose(const game::Frame& f, uint32_t o, uint32_t p) {
    f.set(o, GameObject::local_scale[0], f.get(p, ThrowerPose::scale_x));
    f.set(o, GameObject::local_scale[1], f.get(p, ThrowerPose::scale_y));
    f.set(o, GameObject::local_rot[2], f.get(p, ThrowerPose::angle));
}

// The carried object while it is still this thrower's child, else 0.
uint32_t carried_child(const game::Frame& f, uint32_t o) {
    const uint32_t c = f.get(work_of(f, o), Work::carried);
    return c != 0 && f.get(c, GameObject::parent) == o ? c : 0;
}

// The carried object's word that tells it how it was let go; a carried
// kind without work has nowhere to be told.
void tell_carried(const game::Frame& f, uint32_t c, uint32_t state) {
    const uint32_t cw = work_of(f, c);
    if (cw != 0) f.wr<uint32_t>(cw, state);
}

void sound(const game::Frame& f, uint32_t o, uint32_t id) {
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, args);
}

// After a turn or a stun: the chase once it has seen the player, else the
// patrol again at the walking speed with the step `step`.
void resume(const game::Frame& f, uint32_t o, uint32_t w, uint32_t step) {
    if (f.get(w, Work::player_seen) != 0) return enter(f, o, Data::kChase);
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, step));
    f.set(o, GameObject::target_velocity[0], by_facing(f, Data::kWalkSpeeds, o));
    f.set(w, Work::just_turned, 1);
    enter(f, o, Data::kPatrol);
}

// Whether the thrower faces the player: a player level with it counts as
// ahead, and as behind.
bool faces_player(const game::Frame& f, uint32_t o, uint32_t p, bool level) {
    const float px = f.get(p, GameObject::world_pos[0]), x = f.get(o, GameObject::local_pos[0]);
    if (px == x) return level;
    return (px > x) == (f.get(o, GameObject::pose) == 1);
}

float distance_to(const game::Frame& f, uint32_t o, uint32_t p) {
    return std::fabs(f.get(o, GameObject::local_pos[0]) - f.get(p, GameObject::world_pos[0]));
}
float distance_home(const game::Frame& f, uint32_t o, uint32_t w) {
    return std::fabs(f.get(w, Work::home_x) - f.get(o, GameObject::local_pos[0]));
}

}  // namespace

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x806D6BB0, 0x10, rotating_thrower_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<rotating_thrower_init>());
}

// Turned by the stage's rotation, the thrower is stunned and drops what it
// carries.
GAME_FUNC(0x806D6BC0, 0xAC, rotating_thrower_rotation_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<rotating_block_turn>(o) == 0 || f.get(o, GameObject::sub_state) == Data::kStunned) return;
    const uint32_t w = work_of(f, o);
    f.set(w, Work::stun, Data::kStunFrames);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[0], 0.0f);
    if (const uint32_t c = carried_child(f, o); c != 0) {
        tell_carried(f, c, ThrownState::kThrownDown);
        sound(f, o, Data::kThrowSound);
    }
    enter(f, o, Data::kStunned);
}

// (object, pose n, facing): the carried object on its pose n; let go of
// once it is no longer the thrower's child.
GAME_FUNC(0x806D6C6C, 0xF4, rotating_thrower_pose_carried) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1), facing = f.arg_u32(2);
    const uint32_t w = work_of(f, o), c = f.get(w, Work::carried);
    if (c == 0) return;
    if (f.get(c, GameObject::parent) != o) return f.set(w, Work::carried, 0u);
    const uint32_t p = overlay_base() + Data::kCarriedPoses + ThrowerPose::kSize * n;
    f.set(c, GameObject::local_pos[1], static_cast<float>(f.get(p, ThrowerPose::y)));
    f.set(c, GameObject::local_rot[2], f.get(p, ThrowerPose::angle));
    if (f.get(o, GameObject::sub_state) == Data::kThrow) {
        f.set(c, GameObject::local_pos[0],
              static_cast<float>(f.get(p, ThrowerPose::x)) *
                  overlay_f32(f, Data::kCarriedOffsetFactors + 4u * (1u - facing)));
        const float s = overlay_f32(f, Data::kThrowCarriedScale);
        f.set(c, GameObject::local_scale[0], s);
        f.set(c, GameObject::local_scale[1], s);
    } else {
        f.set(c, GameObject::local_pos[0], static_cast<float>(f.get(p, ThrowerPose::x)));
        f.set(c, GameObject::local_scale[0], f.get(p, ThrowerPose::scale_x));
        f.set(c, GameObject::local_scale[1], f.get(p, ThrowerPose::scale_y));
    }
}

// Stops where it is.
GAME_FUNC(0x806D6D60, 0x18, rotating_thrower_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
}

// (1, 0): patrols about its home, turning at the ends of its range; a
// player within reach is noticed and the lift begins after a wait.
GAME_FUNC(0x806D6D78, 0x1B0, rotating_thrower_state_patrol) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    f.call<rotating_thrower_rotation_check>(o);
    const uint32_t w = work_of(f, o);
    walk_step(f, o, w);
    if (distance_home(f, o, w) > Data::kRange) {
        if (f.get(w, Work::just_turned) == 0) {
            restart_steps(f, w);
            enter(f, o, Data::kTurn);
        }
    } else {
        f.set(w, Work::just_turned, 0);
    }
    if (distance_to(f, o, p) <= Data::kRange) {
        f.set(w, Work::countdown, Data::kNoticeWait);
        f.set(w, Work::step, 0);
        game::kinds::call_service(f, Data::kNoticeSlot, o, Data::kNoticeKind, std::bit_cast<uint32_t>(Data::kNoticeX),
                                  std::bit_cast<uint32_t>(Data::kNoticeY), std::bit_cast<uint32_t>(0.0f), 0u);
        sound(f, o, Data::kNoticeSound);
        stop(f, o);
        f.set(w, Work::player_seen, 1);
        f.set(o, GameObject::pose, 1);
        enter(f, o, Data::kLift);
    }
    step_x(f, o);
}

// (1, 1): stands.
GAME_FUNC(0x806D6F28, 0x30, rotating_thrower_state_stand) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<rotating_thrower_rotation_check>(o);
    step_x(f, o);
}

// (1, 2): keeps between near and far of the player, not too far from
// home; at a good distance (or at the end of its leash) it lifts again.
GAME_FUNC(0x806D6F58, 0x2D0, rotating_thrower_state_chase) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    f.call<rotating_thrower_rotation_check>(o);
    const uint32_t w = work_of(f, o);
    walk_step(f, o, w);
    float d = distance_to(f, o, p);
    if ((d > Data::kNear && d < Data::kFar) || distance_home(f, o, w) >= Data::kLeash) {
        restart_steps(f, w);
        stop(f, o);
        f.set(o, GameObject::pose, 1);
        enter(f, o, Data::kLift);
    }
    if (distance_home(f, o, w) < Data::kLeash) {
        if (d > Data::kFar) {
            if (faces_player(f, o, p, true)) {
                f.set(o, GameObject::target_velocity[0], by_facing(f, Data::kWalkSpeeds, o));
                f.set(o, GameObject::velocity_step[0], overlay_f32(f, Data::kApproachStep));
            } else {
                restart_steps(f, w);
                enter(f, o, Data::kTurn);
                d = distance_to(f, o, p);
            }
        }
        if (d < Data::kNear) {
            if (!faces_player(f, o, p, false)) {
                f.set(o, GameObject::target_velocity[0], by_facing(f, Data::kRetreatSpeeds, o));
                f.set(o, GameObject::velocity_step[0], overlay_f32(f, Data::kRetreatStep));
            } else {
                restart_steps(f, w);
                enter(f, o, Data::kTurn);
            }
        }
    }
    step_x(f, o);
}

// (1, 3): turns about through its poses, each flipping its facing or not.
GAME_FUNC(0x806D7228, 0x14C, rotating_thrower_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<rotating_thrower_rotation_check>(o);
    const uint32_t w = work_of(f, o);
    if (step_due(f, w, Data::kWalkTicks)) {
        const int32_t i = f.get(w, Work::step);
        f.set(o, GameObject::frame_id, static_cast<uint16_t>(table_s32(f, Data::kTurnCodes, i)));
        const uint32_t flip = f.get(own_pose(f, Data::kTurnPoses, i), ThrowerPose::facing_flip);
        f.set(o, GameObject::pose, static_cast<int32_t>(static_cast<uint32_t>(f.get(o, GameObject::pose)) ^ flip));
        f.set(w, Work::step, i + 1);
        if (i + 1 > Data::kLastTurnStep) {
            f.set(w, Work::step, 0);
            stop(f, o);
            resume(f, o, w, Data::kTurnedStep);
        }
    }
    step_x(f, o);
}

// (1, 4): makes the object to throw when it has none, and lifts it over
// its poses.
GAME_FUNC(0x806D7374, 0x17C, rotating_thrower_state_lift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t pose = own_pose(f, Data::kLiftPoses, f.get(w, Work::step));
    f.call<rotating_thrower_rotation_check>(o);
    step_x(f, o);
    if (!step_due(f, w, Data::kLiftTicks)) return;
    if (f.get(w, Work::carried) == 0) {
        // No instance number left counts as no object.
        const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kCarriedKind}));
        const uint32_t c = n == game::ObjId::kNoInstance
                               ? 0u
                               : U32(f.call<object_create>(static_cast<uint32_t>(Data::kCarriedKind) << 16 | n, 0u, 0u,
                                                           Data::kCarriedDepth, 0u));
        if (c == 0) {
            f.set(w, Work::carried, 0u);
            f.call<object_destroy>(o);
            return;
        }
        f.set(w, Work::carried, c);
        f.call<object_child_attach>(o, c);
        f.set(c, GameObject::attach_mode, GameObject::kAttachRotate);
    }
    const int32_t i = f.get(w, Work::step);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(table_s32(f, Data::kLiftCodes, i)));
    take_pose(f, o, pose);
    f.set(w, Work::step, i + 1);
    if (i + 1 > Data::kLastLiftStep) {
        f.set(w, Work::step, 0);
        stop(f, o);
        enter(f, o, Data::kThrow);
        return;
    }
    f.call<rotating_thrower_pose_carried>(o, static_cast<uint32_t>(table_s32(f, Data::kLiftCarriedPoses, i + 1)), 0u);
}

// (1, 5): turns to the player and throws; what would be thrown off the
// screen is let go of instead.
GAME_FUNC(0x806D74F0, 0x26C, rotating_thrower_state_throw) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    f.call<rotating_thrower_rotation_check>(o);
    const uint32_t w = work_of(f, o);
    if (step_due(f, w, Data::kLiftTicks)) {
        const int32_t i = f.get(w, Work::step);
        const uint32_t pose = own_pose(f, Data::kThrowPoses, i);
        if (i == 0)
            f.set(o, GameObject::pose, f.get(o, GameObject::local_pos[0]) < f.get(p, GameObject::world_pos[0]) ? 1 : 0);
        f.set(o, GameObject::frame_id, static_cast<uint16_t>(table_s32(f, Data::kThrowCodes, i)));
        take_pose(f, o, pose);
        if (i == Data::kLetGoStep) {
            if (const uint32_t c = carried_child(f, o); c != 0) {
                const uint32_t speed = GameObject::velocity.at(o);
                if (f.call<object_right_edge_test>(o, speed, uint32_t{Data::kScreenRight}) != 0 ||
                    f.call<object_left_edge_test>(o, speed, uint32_t{Data::kScreenLeft}) != 0) {
                    f.call<object_release>(c);
                    return;
                }
                f.call<object_detach>(c);
                f.set(c, GameObject::pose, f.get(o, GameObject::pose));
                tell_carried(f, c, ThrownState::kThrown);
                sound(f, o, Data::kThrowSound);
                if (f.get(o, GameObject::local_pos[1]) > f.get(p, GameObject::world_pos[1]))
                    tell_carried(f, c, ThrownState::kThrownDown);
            }
        }
        if (i < Data::kLetGoStep)
            f.call<rotating_thrower_pose_carried>(o, static_cast<uint32_t>(table_s32(f, Data::kThrowCarriedPoses, i)),
                                                  static_cast<uint32_t>(f.get(o, GameObject::pose)));
        f.set(w, Work::step, i + 1);
        if (i + 1 > Data::kLastThrowStep) {
            f.set(w, Work::step, 0);
            stop(f, o);
            enter(f, o, Data::kChase);
        }
    }
    step_x(f, o);
}

// (1, 6): stunned for its count, back at its home height after; the
// rotation does not turn it meanwhile.
GAME_FUNC(0x806D775C, 0xD4, rotating_thrower_state_stunned) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t left = f.get(w, Work::stun);
    if (left != 0) f.set(w, Work::stun, left - 1);
    if (left == 0 || left - 1 == 0) {
        f.set(w, Work::carried, 0u);
        f.set(o, GameObject::local_pos[1], f.get(w, Work::home_y));
        f.set(w, Work::step, 0);
        stop(f, o);
        resume(f, o, w, Data::kStunnedStep);
    }
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
}

// Init: the orientation of its column, its work and home, patrolling.
GAME_FUNC(0x806D7830, 0x1F0, rotating_thrower_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t v = game::kinds::orientation_of_x(f, o);
    const uint32_t base = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    game::kinds::set_orientation(f, o, v, base);
    f.set(o, GameObject::variant, game::kinds::orientation_toggle_state(v));
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    for (const auto field :
         {Work::stun, Work::player_seen, Work::cleared, Work::just_turned, Work::countdown, Work::step})
        f.set(w, field, 0);
    f.set(w, Work::home_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, Work::home_y, f.get(o, GameObject::local_pos[1]));
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, Data::kStartStep));
    f.set(o, GameObject::target_velocity[0], by_facing(f, Data::kWalkSpeeds, o));
    enter(f, o, Data::kPatrol);
}

// (object, mode, sub-state): the routine of the mode's row of seven.
GAME_FUNC(0x806D7A20, 0x40, rotating_thrower_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStates, Data::kStateRow);
}
