// The lifter: it falls to the ground, hops to the player who touches it and
// is carried as the player's child. Asked through its service, it lifts the
// player, who then hangs an arm's length below it: it rises, then hovers,
// tilting and thrusting under the stick, while the player's motion moves
// it and seats the player under it again each frame. Asked again, it drops.
#define GAME_SECTION_ROM 0xDCC710u
#define GAME_SECTION_RAM 0x806AFF90u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/lifter.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/stage.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = LifterOverlay;
using Work = LifterWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t bits(float v) { return zadove_float_to_bits(v); }
float c(const Frame& f, uint32_t offset) { return overlay_f32(f, offset); }
uint32_t header_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
float angle(const Frame& f, uint32_t o) { return f.get(o, GameObject::local_rot[2]); }
float sin_deg(const Frame& f, float a) { return f.call_f<angle_sine>(a); }
float cos_deg(const Frame& f, float a) { return f.call_f<angle_cosine>(a); }
// The stick's x as the frame's input processed it.
float stick(const Frame& f) {
    return static_cast<float>(f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::x));
}
uint32_t current_stage(const Frame& f) {
    return f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
}
void set_state(const Frame& f, uint32_t o, uint8_t state, uint32_t routine) {
    f.set(o, GameObject::sub_state, state);
    f.set(o, GameObject::state_routine, routine);
}
void fall(const Frame& f, uint32_t o) {
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     f.get(o, GameObject::target_velocity[1])));
}
uint32_t pan(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan_class>(U32(f.call<slot_sound_parameter>()), f.get(o, GameObject::screen_x),
                                            f.get(o, GameObject::screen_y)));
}
// The arm from the lifter down to the rider.
float arm_x(const Frame& f, uint32_t b) {
    return Data::kArm * f.get(b, GameObject::local_scale[0]) * sin_deg(f, angle(f, b));
}
float arm_y(const Frame& f, uint32_t b) {
    return Data::kArm * f.get(b, GameObject::local_scale[1]) * cos_deg(f, angle(f, b));
}

}  // namespace

// Entry: the service in its slot, whatever the slot held; the one init.
GAME_FUNC(0x806AFF90, 0x38, lifter_entry) {
    Frame f(rdram, ctx);
    f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry), Data::kServiceSlot,
                             address_of<lifter_service>());
    f.ret(address_of<lifter_init>());
}

// The rider's pivot moves half a unit a frame toward 20 times its scale up.
GAME_FUNC(0x806AFFC8, 0x94, lifter_rider_follow) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const float target = -20.0f * f.rd<float>(f.get(header_of(f, p), ProbeHeader::scale) + 4);
    const float now = f.get(p, GameObject::pivot[1]);
    if (std::fabs(target - now) < 0.5f) {
        f.set(p, GameObject::pivot[1], target);
    } else {
        f.set(p, GameObject::pivot[1], now + (target > now ? 0.5f : -0.5f));
    }
}

// (rider, lifter, rider's work): the rider leans toward the lifter's tilt
// scaled by its lean factor, pushed by the stick; a lean that turns the
// other way sounds.
GAME_FUNC(0x806B005C, 0x278, lifter_lean) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), b = f.arg_u32(1), pw = f.arg_u32(2);
    const uint32_t w = work_of(f, b);
    const float g = f.get(pw, ObjWork::facing_factor_other);
    const float target = angle(f, b) * g, a = angle(f, p), l = f.get(w, Work::lean_speed);
    const float s = stick(f);
    float u = l;
    if (s != 0.0f) {
        const float k = s * static_cast<float>(static_cast<int16_t>(static_cast<int32_t>(g)));
        if (k < 0.0f) {
            if (a < target) {
                u = l + c(f, Data::kLeanAgainstUp);
            } else if (a > 0.0f) {
                u = std::max(l - c(f, Data::kLeanAgainstDown), 0.0f);
            }
        } else if (target < a) {
            u = l - c(f, Data::kLeanWithDown);
        } else if (a < 0.0f) {
            u = std::min(l + c(f, Data::kLeanWithUp), 0.0f);
        }
    } else {
        const float e = target - a;
        if (std::fabs(e) > 12.0f) {
            u = l + c(f, e < 0.0f ? Data::kLeanFarDown : Data::kLeanFarUp);
        } else {
            u = l + c(f, e < 0.0f ? Data::kLeanNearDown : Data::kLeanNearUp);
        }
    }
    u = std::clamp(u, -3.0f, 3.0f);
    f.set(w, Work::lean_speed, u);
    f.set(p, GameObject::local_rot[2], a + u);
    if (l * u < 0.0f) f.call<sound_request_effect>(Data::kLeanSound, pan(f, b));
}

// (rider, lifter): the rider's world x seated an arm from the lifter; the
// arm offset it keeps follows smoothly.
GAME_FUNC(0x806B02D4, 0xB8, lifter_reseat_x) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), b = f.arg_u32(1), pw = work_of(f, p);
    const float d = arm_x(f, b);
    const float kept = f.get(pw, ObjWork::lifted_arm_x);
    f.set(pw, ObjWork::lifted_arm_x, kept + (d - kept) * c(f, Data::kArmSmoothing) * f.get(pw, ObjWork::facing_factor));
    f.set(p, GameObject::local_pos[0],
          f.get(p, GameObject::local_pos[0]) + (f.get(b, GameObject::local_pos[0]) + d) -
              f.get(p, GameObject::world_pos[0]));
}

GAME_FUNC(0x806B038C, 0x78, lifter_reseat_y) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), b = f.arg_u32(1);
    f.set(p, GameObject::local_pos[1],
          f.get(p, GameObject::local_pos[1]) + (f.get(b, GameObject::local_pos[1]) + arm_y(f, b)) -
              f.get(p, GameObject::world_pos[1]));
}

// (lifter, rider): the lifter an arm above the rider's world place, along
// its tilt (it is attached free, so its place is its world place).
GAME_FUNC(0x806B0404, 0xB4, lifter_place_over_rider) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0), p = f.arg_u32(1);
    ZadoveStackFrame locals(f.ctx, 12);
    const uint32_t world = locals.addr(0);
    f.call<object_world_position>(world, p);
    f.set(b, GameObject::local_pos[0], f.rd<float>(world) - arm_x(f, b));
    f.set(b, GameObject::local_pos[1], f.rd<float>(world + 4) - arm_y(f, b));
}

// (lifter, its work, rider's work): the hover thrust, pushed by the stick,
// kept up by the tilt while the stick was last active, else decaying
// toward the tilt's side; the lifter's speed along its tilt.
GAME_FUNC(0x806B04B8, 0x2A8, lifter_thrust) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0), w = f.arg_u32(1);
    const float a = angle(f, b), s = stick(f);
    const float twice = std::clamp(2.0f * a, -80.0f, 80.0f);
    float h = f.get(w, Work::thrust);
    if (s != 0.0f) {
        if (h * s > 0.0f) {
            h += c(f, h < 0.0f ? Data::kThrustWithMinus : Data::kThrustWithPlus);
        } else {
            h += c(f, s < 0.0f ? Data::kThrustAgainstMinus : Data::kThrustAgainstPlus);
        }
        h = std::clamp(h, -4.0f, 4.0f);
    } else if (f.get(w, Work::stick_active) != 0) {
        h = std::clamp(h + c(f, Data::kThrustFromTilt) * sin_deg(f, twice), -4.0f, 4.0f);
    } else {
        h = std::clamp(h + c(f, Data::kThrustDecay) * c(f, a > 0.0f ? Data::kDecayMinus : Data::kDecayPlus), -2.0f,
                       2.0f);
    }
    f.set(w, Work::thrust, h);
    f.set(b, GameObject::velocity[0], -h * cos_deg(f, a));
    f.set(b, GameObject::velocity[1], h * sin_deg(f, a) * 0.5f + c(f, Data::kThrustLift));
}

// (rider, lifter, dx): the lifter moved by the stage's step scale, the
// rider seated again.
GAME_FUNC(0x806B0760, 0x3C, lifter_move_x) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), b = f.arg_u32(1);
    const float dx = f.arg_word_f(2);
    f.set(b, GameObject::local_pos[0],
          f.get(b, GameObject::local_pos[0]) + dx * f.get(current_stage(f), StageDesc::step_factor_x));
    f.call<lifter_reseat_x>(p, b);
}

GAME_FUNC(0x806B079C, 0x4C, lifter_move_y) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), b = f.arg_u32(1);
    const float dy = f.get(b, GameObject::velocity[1]) * f.get(b, GameObject::velocity_factor[1]) +
                     f.get(b, GameObject::displacement[1]);
    f.set(b, GameObject::local_pos[1],
          f.get(b, GameObject::local_pos[1]) + dy * f.get(current_stage(f), StageDesc::step_factor_y));
    f.call<lifter_reseat_y>(p, b);
}

// (rider, lifter, rider's work): the step across, unless a wall or the
// screen's edge stops the rider.
GAME_FUNC(0x806B07E8, 0x100, lifter_step_x) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), b = f.arg_u32(1), pw = f.arg_u32(2);
    const float dx = f.get(b, GameObject::velocity[0]) * f.get(b, GameObject::velocity_factor[0]) *
                         cos_deg(f, f.get(b, GameObject::ground_angle)) +
                     f.get(b, GameObject::displacement[0]);
    const uint32_t contacts = f.get(pw, ObjWork::contact_all);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t offset = locals.addr(0);
    f.wr<float>(offset, dx);
    f.wr<float>(offset + 4, 0.0f);
    if (dx > 0.0f) {
        if ((contacts & Data::kBlockedPlusX) != 0) return;
        if (f.call<object_right_edge_test>(p, offset, 320) != 0) return;
    } else if (dx < 0.0f) {
        if ((contacts & Data::kBlockedMinusX) != 0) return;
        if (f.call<object_left_edge_test>(p, offset, 0) != 0) return;
    } else {
        return;
    }
    f.call<lifter_move_x>(p, b, bits(dx));
}

// The step up or down; a rider blocked above stops it rising.
GAME_FUNC(0x806B08E8, 0x4C, lifter_step_y) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), b = f.arg_u32(1), pw = f.arg_u32(2);
    if (f.get(b, GameObject::velocity[1]) > 0.0f || (f.get(pw, ObjWork::contact_all) & Data::kBlockedUp) == 0)
        f.call<lifter_move_y>(p, b);
}

// The rider's motion while lifted: its lean, the hover thrust, the steps;
// the lifter's motion modifiers last one frame. Without a lifter (the work
// word cleared under it) nothing moves.
GAME_FUNC(0x806B0934, 0xD4, lifter_rider_motion) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), pw = work_of(f, p);
    const uint32_t b = f.get(pw, ObjWork::carried_object);
    if (b == 0) return;
    const bool landing =
        f.get(p, GameObject::velocity[1]) > 0.0f && (f.get(pw, ObjWork::contact_all) & Data::kFloorBits) != 0;
    if (!landing) {
        f.call<lifter_lean>(p, b, pw);
        if (f.get(b, GameObject::sub_state) == Data::kHovering) f.call<lifter_thrust>(b, work_of(f, b), pw);
        f.call<lifter_step_x>(p, b, pw);
        f.call<lifter_step_y>(p, b, pw);
    }
    for (uint32_t i = 0; i < 3; i++) f.set(b, GameObject::velocity_factor[i], 1.0f);
    f.set(b, GameObject::displacement[0], 0.0f);
    f.set(b, GameObject::displacement[1], 0.0f);
    f.set(b, GameObject::last_step_x, 0.0f);
}

// The hover picture by the tilt: 4 upright, 11 degrees a picture.
GAME_FUNC(0x806B0A08, 0x68, lifter_hover_frame) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0);
    const auto frame = static_cast<int32_t>(std::floor(angle(f, b) / 11.0f)) + 4;
    f.set(b, GameObject::frame_id, static_cast<uint16_t>(std::clamp(frame, 0, 7)));
}

// (lifter, rider): r2 = 1 when the rider left its riding state or took a
// mode past 7: the lifter is carried again, the rider moves on its own.
GAME_FUNC(0x806B0A70, 0x60, lifter_ride_ended) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0), p = f.arg_u32(1);
    if (f.get(p, GameObject::sub_state) == Data::kRiderState && f.get(p, GameObject::mode) <= Data::kRiderLastMode)
        return f.ret(0);
    f.set(b, GameObject::attach_mode, uint8_t{0});
    f.call<lifter_take_up>(b, p);
    f.set(p, GameObject::motion_routine, address_of<motion_standard>());
    f.ret(1);
}

// (lifter, rider): the tilt under the stick. Past 25 degrees only a push
// further counts, and none toward a wall the rider touches; released, the
// tilt swings back by the side the thrust picks.
GAME_FUNC(0x806B0AD0, 0x2A8, lifter_tilt) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0), p = f.arg_u32(1), w = work_of(f, b);
    const float r = f.get(w, Work::tilt_rate), a = angle(f, b), s = stick(f);
    const uint32_t walls = f.get(f.get(p, GameObject::probe_set), ObjProbeSet::contact);
    float g = s;
    if ((std::fabs(a) > 25.0f && a * s <= 0.0f) || ((walls & 0xF0) != 0 && r > 0.0f) ||
        ((walls & 0x0F) != 0 && r < 0.0f))
        g = 0.0f;
    float rate = r;
    const float thrust = f.get(w, Work::thrust);
    if (g > c(f, Data::kStickHigh) || g < c(f, Data::kStickLow)) {
        if (thrust < c(f, Data::kActiveSideLow)) {
            f.set(w, Work::side, 0);
        } else if (thrust > c(f, Data::kActiveSideHigh)) {
            f.set(w, Work::side, 1);
        } else {
            f.set(w, Work::side, f.get(p, GameObject::pose));
        }
        rate = g * r >= 0.0f ? (g + r) * 0.5f : g;
        f.set(w, Work::stick_active, 1);
    } else if (s >= c(f, Data::kReleaseStickLow) && s <= c(f, Data::kStickHigh)) {
        if (thrust < c(f, Data::kReleaseSideLow)) {
            f.set(w, Work::side, 0);
            f.set(w, Work::stick_active, 0);
        } else if (thrust > c(f, Data::kReleaseSideHigh)) {
            f.set(w, Work::side, 1);
            f.set(w, Work::stick_active, 0);
        }
        const bool side1 = f.get(w, Work::side) == 1;
        if (f.get(w, Work::stick_active) != 0) {
            rate = side1 ? 4.0f : -4.0f;
        } else {
            rate = c(f, side1 ? Data::kReleaseRateSide1 : Data::kReleaseRateSide0);
        }
    }
    f.set(w, Work::tilt_rate, rate);
    f.set(b, GameObject::local_rot[2], std::clamp(a - c(f, Data::kTiltPerRate) * rate, -60.0f, 60.0f));
}

// Hovering: placed over the rider, tilting, its picture by the tilt.
GAME_FUNC(0x806B0D78, 0x68, lifter_state_hover) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0), p = player(f);
    if (p == 0 || f.call<lifter_ride_ended>(b, p) != 0) return;
    f.call<lifter_place_over_rider>(b, p);
    f.call<lifter_tilt>(b, p);
    f.call<lifter_hover_frame>(b);
    f.call<lifter_rider_follow>(p);
}

// Rising: grown back to its size, its climb held to 2.5 a frame and its
// way across slowed to a stop; both done, it hovers.
GAME_FUNC(0x806B0DE0, 0x188, lifter_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0), p = player(f);
    if (p == 0 || f.call<lifter_ride_ended>(b, p) != 0) return;
    f.call<lifter_place_over_rider>(b, p);
    const float full = f.get(b, GameObject::base_scale[0]);
    f.set(b, GameObject::local_scale[0],
          std::min(f.get(b, GameObject::local_scale[0]) + c(f, Data::kRiseGrowth) * full, full));
    float vy = f.get(b, GameObject::velocity[1]);
    vy += c(f, vy < 0.0f ? Data::kRiseLiftUp : Data::kRiseLiftDown);
    int32_t left = 2;
    if (vy <= -2.5f) {
        vy = -2.5f;
        left = 1;
    }
    f.set(b, GameObject::velocity[1], vy);
    const float vx = f.get(b, GameObject::velocity[0]);
    float v = vx + 0.5f * c(f, vx >= 0.0f ? Data::kDecayPlus : Data::kDecayMinus);
    if (v >= -0.5f && v <= 0.5f) {
        v = 0.0f;
        left--;
    }
    f.set(b, GameObject::velocity[0], v);
    if (left == 0) {
        set_state(f, b, Data::kHovering, address_of<lifter_state_hover>());
        f.set(b, GameObject::velocity_step[0], c(f, Data::kHoverStepX));
        f.set(b, GameObject::velocity_step[1], c(f, Data::kHoverStepY));
        f.set(b, GameObject::velocity_factor[0], 1.0f);
        f.set(b, GameObject::velocity_factor[1], 1.0f);
    }
    f.call<lifter_rider_follow>(p);
}

// Carried: shrinking to its floor of the player's scale.
GAME_FUNC(0x806B0F68, 0x64, lifter_carried_scale) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0), p = player(f);
    if (p == 0) return;
    const float shrunk = f.get(b, GameObject::local_scale[0]) - c(f, Data::kCarriedShrink);
    const float floor = f.get(p, GameObject::local_scale[0]) * c(f, Data::kCarriedScaleFloor);
    f.set(b, GameObject::local_scale[0], floor > shrunk ? floor : shrunk);
}

GAME_FUNC(0x806B0FCC, 0x34, lifter_state_fall) {
    Frame f(rdram, ctx);
    fall(f, f.arg_u32(0));
}

// Carried: its angle by the side the player faces.
GAME_FUNC(0x806B1000, 0x50, lifter_state_carried) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0);
    f.call<lifter_carried_scale>(b);
    const uint32_t p = player(f);
    if (p == 0) return;
    f.set(b, GameObject::local_rot[2],
          f.rd<float>(overlay_base() + Data::kCarriedAngle + (f.get(p, GameObject::pose) == 0 ? 0u : 4u)));
}

// Hopping to the player, taken up once it reaches the player's x (at once
// from the left).
GAME_FUNC(0x806B1050, 0xA4, lifter_state_hop) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0);
    fall(f, b);
    const uint32_t p = player(f);
    if (p == 0) return;
    if (!(f.get(b, GameObject::world_pos[0]) - f.get(p, GameObject::world_pos[0]) < 1.0f)) return;
    f.call<object_child_adopt>(p, b);
    f.call<lifter_take_up>(b, p);
    const uint32_t pw = work_of(f, p);
    f.set(pw, ObjWork::carried_object, b);
    f.set(pw, ObjWork::lifted, 1);
}

// Service request 1: the lifter let go, falling from the player, who moves
// on its own again. A lifter that no one carries stays where it is.
GAME_FUNC(0x806B10F4, 0xA4, lifter_drop) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0);
    const uint32_t p = player(f);
    if (b == 0 || p == 0) return;
    set_state(f, b, Data::kFalling, address_of<lifter_state_fall>());
    f.set(b, GameObject::velocity[1], -4.0f);
    f.set(b, GameObject::velocity_step[1], c(f, Data::kDropGravity));
    f.set(b, GameObject::target_velocity[1], 8.0f);
    const uint32_t pw = work_of(f, p);
    f.set(pw, ObjWork::carried_object, 0u);
    f.set(pw, ObjWork::lifted, 0);
    // Detaching an object without a parent stops the game.
    if (f.get(b, GameObject::parent) != 0) f.call<object_detach>(b);
    f.set(b, GameObject::motion_routine, address_of<object_motion_default>());
    f.call<object_leave_contact_lists>(b);
    f.set(p, GameObject::motion_routine, address_of<motion_standard>());
}

// (lifter, player): carried on the player, at rest at its place, shrunk to
// the player's scale, leaning to the player's side.
GAME_FUNC(0x806B1198, 0x8C, lifter_take_up) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0), p = f.arg_u32(1), w = work_of(f, b);
    set_state(f, b, Data::kCarried, address_of<lifter_state_carried>());
    f.set(b, GameObject::velocity[0], 0.0f);
    f.set(b, GameObject::velocity_step[0], 0.0f);
    f.set(b, GameObject::velocity[1], 0.0f);
    f.set(b, GameObject::velocity_step[1], 0.0f);
    f.set(b, GameObject::local_pos[0], 0.0f);
    f.set(b, GameObject::local_pos[1], 0.0f);
    f.set(b, GameObject::local_pos[2], c(f, Data::kCarriedDepth));
    f.set(b, GameObject::motion_routine, 0u);
    f.set(b, GameObject::local_scale[0], f.get(p, GameObject::local_scale[0]) * c(f, Data::kCarriedScale));
    f.set(w, Work::thrust, 0.0f);
    f.set(w, Work::tilt_rate, 0.0f);
    f.set(w, Work::stick_active, 0);
    f.set(w, Work::lean_speed, 0.0f);
    f.set(w, Work::side, f.get(p, GameObject::pose));
    f.call<lifter_install_contacts_clear_probe>(b);
}

// The hop toward the player: up and across, out of the seekers' list and
// no longer in the contact lists' wants.
GAME_FUNC(0x806B1224, 0xD8, lifter_start_hop) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0), p = player(f);
    set_state(f, b, Data::kHopping, address_of<lifter_state_hop>());
    f.set(b, GameObject::velocity[1], -2.0f);
    float vx = 0.0f;
    if (p != 0)
        vx = c(f, f.get(b, GameObject::world_pos[0]) < f.get(p, GameObject::world_pos[0]) ? Data::kHopSpeedRight
                                                                                          : Data::kHopSpeedLeft);
    f.set(b, GameObject::velocity[0], vx);
    f.call<object_leave_seekers>(b);
    const uint32_t h = header_of(f, b);
    f.set(h, ProbeHeader::want_list0, int16_t{0});
    f.set(h, ProbeHeader::flags, uint16_t{0});
    f.set(b, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(b, GameObject::target_velocity[1], 8.0f);
    f.set(b, GameObject::velocity_step[1], c(f, Data::kHopGravity));
}

// Service request 0 (player): the carried lifter goes up an arm above the
// player and takes the player's motion over; without a carried lifter
// there is nothing to lift with.
GAME_FUNC(0x806B12FC, 0x12C, lifter_start_riding) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t b = f.get(work_of(f, p), ObjWork::carried_object);
    if (b == 0) return;
    const float scale = f.get(p, GameObject::local_scale[0]);
    f.set(b, GameObject::local_pos[0], f.get(p, GameObject::world_pos[0]));
    f.set(b, GameObject::local_pos[1], f.get(p, GameObject::world_pos[1]) - scale * Data::kArm);
    f.set(b, GameObject::attach_mode, uint8_t{1});
    f.set(b, GameObject::local_pos[2], f.get(p, GameObject::world_pos[2]) + c(f, Data::kRideDepth));
    f.set(b, GameObject::local_rot[2], 0.0f);
    f.set(b, GameObject::local_scale[1], scale);
    f.set(b, GameObject::local_scale[2], scale);
    f.set(b, GameObject::base_scale[0], scale);
    float vx = f.get(p, GameObject::velocity[0]);
    if (vx > 0.0f && vx < 2.0f) vx = 2.0f;
    if (vx < 0.0f && vx > -2.0f) vx = -2.0f;
    f.set(b, GameObject::velocity[0], vx);
    set_state(f, b, Data::kRising, address_of<lifter_state_rise>());
    f.set(b, GameObject::motion_routine, 0u);
    f.set(b, GameObject::velocity[1], f.get(p, GameObject::velocity[1]));
    f.set(p, GameObject::motion_routine, address_of<lifter_rider_motion>());
    f.call<lifter_install_contacts_clear_probe>(b);
}

// Service (object, request): 0 lifts the player, 1 drops the lifter.
GAME_FUNC(0x806B1428, 0x48, lifter_service) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), request = f.arg_u32(1);
    if (request == Data::kStartRiding) f.call<lifter_start_riding>(o);
    if (request == Data::kDrop) f.call<lifter_drop>(o);
}

// (lifter, other): the player touching it in a mode of at most 7 makes it
// hop over, with its sound.
GAME_FUNC(0x806B1470, 0x6C, lifter_contact_player) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind || f.get(other, GameObject::mode) > 7) return;
    f.call<lifter_start_hop>(b);
    f.call<sound_request_effect>(Data::kTouchSound, pan(f, b));
}

// (lifter, other): a pushing object sends it hopping, unless it hops
// already, and leaves the category lists.
GAME_FUNC(0x806B14DC, 0x48, lifter_contact_pusher) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(b, GameObject::sub_state) == Data::kHopping) return;
    if (f.get(other, GameObject::kind_code) != Data::kPusherKind) return;
    f.call<lifter_start_hop>(b);
    f.call<object_category_lists_unregister>(other);
}

// r2 = 1 when the lifter has its cleared work; without, it is destroyed.
GAME_FUNC(0x806B1524, 0x54, lifter_make_work) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(b, Work::kSize));
    if (w == 0) {
        f.set(b, GameObject::work, 0u);
        f.call<object_destroy>(b);
        return f.ret(0);
    }
    f.set(b, GameObject::work, w);
    f.call<memory_fill_halves>(w, Work::kSize, 0u);
    f.ret(1);
}

GAME_FUNC(0x806B1578, 0x2C, lifter_install_contacts) {
    Frame f(rdram, ctx);
    const uint32_t h = header_of(f, f.arg_u32(0));
    f.set(h, ProbeHeader::contact_routine_a, address_of<lifter_contact_player>());
    f.set(h, ProbeHeader::contact_routine, address_of<lifter_contact_pusher>());
}

// The contact handlers, and no probe handler of its own.
GAME_FUNC(0x806B15A4, 0x30, lifter_install_contacts_clear_probe) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0);
    f.call<lifter_install_contacts>(b);
    f.set(header_of(f, b), ProbeHeader::primary, 0u);
}

// Init: falling where it was put.
GAME_FUNC(0x806B15D4, 0x8C, lifter_init) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0);
    if (f.call<lifter_make_work>(b) == 0) return;
    f.set(b, GameObject::hidden, uint8_t{0});
    f.set(b, GameObject::kind_word, 0);
    f.set(b, GameObject::fullness, 255);
    f.set(f.get(b, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGfx);
    f.set(b, GameObject::mode, Data::kMode);
    set_state(f, b, Data::kFalling, address_of<lifter_state_fall>());
    f.call<lifter_install_contacts>(b);
    f.set(b, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, uint8_t{1});
}
