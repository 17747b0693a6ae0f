// A glider the player rides: once the player is on it well inside the
// screen it flies along its nose, gaining speed in a dive; at top speed the
// player can pitch it. A crash with the rider, the rider gone or the screen
// edge near drops the player, and the glider falls.
#define GAME_SECTION_ROM 0xC25BC0u
#define GAME_SECTION_RAM 0x804C8940u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/glider.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/stage.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::GliderOverlay;
using game::GliderWork;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::StageDesc;

GAME_OVERLAY_SECTION(GliderOverlay::kCodeSize);

namespace {

// k[m], m the glider's mirror flag.
float direction(const game::Frame& f, uint32_t o) {
    const auto m = static_cast<uint32_t>(f.call<object_mirror_flag>(o));
    return overlay_f32(f, GliderOverlay::kDirectionFactors + 4 * m);
}

uint32_t rider(const game::Frame& f, uint32_t o) {
    return game::kinds::first_child_of_kind(f, o, game::ObjId::kPlayerKind);
}

// The player let go into the shared state that stops its fall.
void drop(const game::Frame& f, uint32_t player) {
    f.call<rider_release_by_parent_class>(player);
    f.call<shared_state_request_knock_vertical>(player, 0u);
}

float nose(const game::Frame& f, uint32_t o) { return GameObject::local_rot.get(f.rdram, o, 2); }

}  // namespace

// Entry: the one init, whatever the kind.
GAME_FUNC(0x804C8940, 0x10, glider_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<glider_init>());
}

// Velocity: the dive gains speed; the speeds along the nose, a downward
// one halved.
GAME_FUNC(0x804C8950, 0x158, glider_velocity) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    const float theta = nose(f, o);
    const float s = f.call_f<angle_sine>(theta);
    const float v = std::clamp(f.get(w, GliderWork::speed) + GliderOverlay::kDiveGain * -s, GliderOverlay::kSlowest,
                               GliderOverlay::kFastest);
    f.set(w, GliderWork::speed, v);
    const float c = f.call_f<angle_cosine>(theta);
    const float k = direction(f, o);
    const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current);
    const float vx =
        (-c * v * k * GameObject::velocity_factor.get(rdram, o, 0) + GameObject::displacement.get(rdram, o, 0)) *
        f.get(stage, StageDesc::step_factor_x);
    float vy = (-s * v * GameObject::velocity_factor.get(rdram, o, 1) + GameObject::displacement.get(rdram, o, 1)) *
               f.get(stage, StageDesc::step_factor_y);
    if (vy > 0.0f) vy *= 0.5f;
    GameObject::velocity.set(rdram, o, 0, vx);
    GameObject::velocity.set(rdram, o, 1, vy);
}

// Pitch: steered by the input once top speed has been reached, else
// settling back; a sound as the steered nose crosses level.
GAME_FUNC(0x804C8AA8, 0x26C, glider_pitch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    const float v = f.get(w, GliderWork::speed);
    if (v <= GliderOverlay::kSlowest) f.set(w, GliderWork::steering, 0);
    if (v >= GliderOverlay::kFastest) f.set(w, GliderWork::steering, 1);
    const float theta = nose(f, o);
    const auto input = static_cast<float>(f.get(GameGlobals::stick.at(GameGlobals::kAddress), game::StickInput::x));
    float next = theta;
    if (input != 0.0f && f.get(w, GliderWork::steering) != 0) {
        const float weight =
            std::max(std::fabs(f.call_f<angle_sine>(theta)), overlay_f32(f, GliderOverlay::kSteerLeast));
        next = theta + overlay_f32(f, GliderOverlay::kSteerGain) * input * v / GliderOverlay::kFastest * weight *
                           direction(f, o);
        if (input < GliderOverlay::kQuietInputFrom && theta * next < 0.0f) {
            const auto args = static_cast<uint32_t>(
                f.call<sound_args_pan_class>(static_cast<uint32_t>(f.call<slot_sound_parameter>()),
                                             f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
            f.call<sound_request_effect>(GliderOverlay::kCrossingSound, args);
        }
    } else {
        const float s = f.call_f<angle_sine>(theta);
        if (s > 0.0f)
            next = theta - std::max(2.0f * f.call_f<angle_cosine>(theta), 2.0f);
        else
            next = theta - (overlay_f32(f, GliderOverlay::kSettle) - s);
    }
    next = std::clamp(f.call_f<angle_wrap>(next), -GliderOverlay::kNoseLimit, GliderOverlay::kNoseLimit);
    GameObject::local_rot.set(rdram, o, 2, next);
}

// Rider check: r2 = 1 while the player rides it inside the screen box; out
// of the box the player is dropped.
GAME_FUNC(0x804C8D14, 0xAC, glider_check_rider) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = rider(f, o);
    if (player == 0) return f.ret(0);
    const int32_t x = f.get(o, GameObject::screen_x), y = f.get(o, GameObject::screen_y);
    if (x >= GliderOverlay::kBoxLeft && x < GliderOverlay::kBoxRight && y >= GliderOverlay::kBoxTop &&
        y < GliderOverlay::kBoxBottom)
        return f.ret(1);
    drop(f, player);
    f.ret(0);
}

// glider_carry_riders: carries what stands on it; a riding player feels it.
GAME_FUNC(0x804C8DC0, 0x9C, glider_carry_riders) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carrier_riders_place_on_surface>(o, 2.0f);
    if (rider(f, o) == 0) return;
    f.set(game::Rumble::strength[0], GliderOverlay::kRumbleStrength);
    f.set(game::Rumble::hold[0], GliderOverlay::kRumbleHold);
    f.set(game::Rumble::decay[0], GliderOverlay::kRumbleDecay);
}

// glider_state_wait_rider: (1, 0): waits for its rider.
GAME_FUNC(0x804C8E5C, 0x3C, glider_state_wait_rider) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<glider_carry_riders>(o);
    if (f.call<glider_check_rider>(o) == 1) f.call<glider_set_state>(o, 1, GliderOverlay::kFlight);
}

// The fall: out of the category lists, toward a downward speed.
GAME_FUNC(0x804C8E98, 0x64, glider_start_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<glider_set_state>(o, 1, GliderOverlay::kFall);
    f.call<object_category_lists_unregister>(o);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::want_list2, 0);
    const float step = overlay_f32(f, GliderOverlay::kFallStep);
    GameObject::velocity_step.set(rdram, o, 0, step);
    GameObject::velocity_step.set(rdram, o, 1, step);
    GameObject::target_velocity.set(rdram, o, 1, GliderOverlay::kFallSpeed);
    GameObject::target_velocity.set(rdram, o, 0, 0.0f);
}

// glider_probe_crash: probes at its place; r2 = 0 when it crashed with the player standing on
// it (the player dropped, the fall started), else 1.
GAME_FUNC(0x804C8EFC, 0xA0, glider_probe_crash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), probes = f.get(o, GameObject::probe_set);
    f.call<probe_step_bulk>(o, probes);
    f.call<collision_step_four_probes>(o, probes);
    if (f.get(probes, ObjProbeSet::contact) == 0) return f.ret(1);
    const auto player = static_cast<uint32_t>(f.call<player_find>());
    if (player == 0 || f.get(f.get(player, GameObject::probe_set), ObjProbeSet::carrier) != o) return f.ret(1);
    drop(f, player);
    f.call<glider_start_fall>(o);
    f.ret(0);
}

// glider_state_flight: (1, 1): flight; the rider is drawn back to the middle.
GAME_FUNC(0x804C8F9C, 0x110, glider_state_flight) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<glider_probe_crash>(o) == 0) return;
    f.call<glider_carry_riders>(o);
    if (f.call<glider_check_rider>(o) == 0) {
        f.call<glider_start_fall>(o);
        return;
    }
    const auto player = static_cast<uint32_t>(f.call<player_find>());
    if (player != 0) {
        const float x = GameObject::local_pos.get(rdram, player, 0);
        float drawn = 0.0f;
        if (std::fabs(x) >= GliderOverlay::kRiderDrawBack)
            drawn = x < 0.0f ? x + GliderOverlay::kRiderDrawBack : x - GliderOverlay::kRiderDrawBack;
        GameObject::local_pos.set(rdram, player, 0, drawn);
    }
    f.call<glider_pitch>(o);
    f.call<glider_velocity>(o);
}

// glider_state_fall: (1, 2): falls, its nose along its velocity.
GAME_FUNC(0x804C90AC, 0x70, glider_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0);
    const float vy =
        f.call_f<float_sum_capped>(GameObject::velocity.get(rdram, o, 1), GameObject::velocity_step.get(rdram, o, 1),
                                   f.rd<uint32_t>(GameObject::target_velocity.at(o, 1)));
    GameObject::velocity.set(rdram, o, 1, vy);
    const float turn = f.call_f<fatan2>(vy, GameObject::velocity.get(rdram, o, 0));
    GameObject::local_rot.set(rdram, o, 2, -(turn * 180.0f / overlay_f32(f, GliderOverlay::kHalfTurn)));
}

// glider_work_alloc: the zeroed work record; r2 = 0 when none was had and the object is gone.
GAME_FUNC(0x804C911C, 0x58, glider_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, GliderOverlay::kWorkSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<memory_fill_halves>(w, GliderOverlay::kWorkSize, 0u);
    f.ret(1);
}

// Init: waiting for the rider.
GAME_FUNC(0x804C9174, 0x84, glider_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<glider_work_alloc>(o) == 0) return;
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + GliderOverlay::kGraphics);
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::kind_word, 0);
    f.call<glider_set_state>(o, 1, GliderOverlay::kWait);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    GameObject::velocity_factor.set(rdram, o, 0, 1.0f);
    GameObject::velocity_factor.set(rdram, o, 1, 1.0f);
    f.set(ObjectRun::change_flag, 1);
}

// glider_set_state: (object, mode, variant): the state routine of the table.
GAME_FUNC(0x804C91F8, 0x48, glider_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), variant = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, variant);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + GliderOverlay::kStateTable + GliderOverlay::kStateRow * mode + 4u * variant));
}
