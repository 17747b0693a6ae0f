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

float data_f(const game::Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }

// k[m], m the glider's mirror flag.
float direction(const game::Frame& f, uint32_t o) {
    const auto m = static_cast<uint32_t>(f.call<func_80049018>(o));
    return data_f(f, GliderOverlay::kDirectionFactors + 4 * m);
}

uint32_t rider(const game::Frame& f, uint32_t o) { return game::kinds::first_child_of_kind(f, o, game::ObjId::kPlayerKind); }

// The player let go into the shared state that stops its fall.
void drop(const game::Frame& f, uint32_t player) {
    f.call<func_80061170>(player);
    f.call<func_8002FABC>(player, 0u);
}

float nose(const game::Frame& f, uint32_t o) { return GameObject::local_rot.get(f.rdram, o, 2); }

}  // namespace

// Entry: the one init, whatever the kind.
GAME_FUNC(0x804C8940, 0x10) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<func_804C9174>());
}

// Velocity: the dive gains speed; the speeds along the nose, a downward
// one halved.
GAME_FUNC(0x804C8950, 0x158) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    const float theta = nose(f, o);
    const float s = f.call_f<func_80066DE4>(theta);
    const float v = std::clamp(f.get(w, GliderWork::speed) + GliderOverlay::kDiveGain * -s, GliderOverlay::kSlowest, GliderOverlay::kFastest);
    f.set(w, GliderWork::speed, v);
    const float c = f.call_f<func_80066E88>(theta);
    const float k = direction(f, o);
    const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current);
    const float vx = (-c * v * k * GameObject::velocity_factor.get(rdram, o, 0) + GameObject::displacement.get(rdram, o, 0)) *
                     f.get(stage, StageDesc::step_factor_x);
    float vy = (-s * v * GameObject::velocity_factor.get(rdram, o, 1) + GameObject::displacement.get(rdram, o, 1)) *
               f.get(stage, StageDesc::step_factor_y);
    if (vy > 0.0f) vy *= 0.5f;
    GameObject::velocity.set(rdram, o, 0, vx);
    GameObject::velocity.set(rdram, o, 1, vy);
}

// Pitch: steered by the input once top speed has been reached, else
// settling back; a sound as the steered nose crosses level.
GAME_FUNC(0x804C8AA8, 0x26C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    const float v = f.get(w, GliderWork::speed);
    if (v <= GliderOverlay::kSlowest) f.set(w, GliderWork::steering, 0);
    if (v >= GliderOverlay::kFastest) f.set(w, GliderWork::steering, 1);
    const float theta = nose(f, o);
    const auto input = static_cast<float>(f.get(GameGlobals::stick.at(GameGlobals::kAddress), game::StickInput::x));
    float next = theta;
    if (input != 0.0f && f.get(w, GliderWork::steering) != 0) {
        const float weight = std::max(std::fabs(f.call_f<func_80066DE4>(theta)), data_f(f, GliderOverlay::kSteerLeast));
        next = theta + data_f(f, GliderOverlay::kSteerGain) * input * v / GliderOverlay::kFastest * weight * direction(f, o);
        if (input < GliderOverlay::kQuietInputFrom && theta * next < 0.0f) {
            const auto args = static_cast<uint32_t>(f.call<func_80067BF8>(static_cast<uint32_t>(f.call<func_8001D770>()),
                                                                          f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
            f.call<func_80067818>(GliderOverlay::kCrossingSound, args);
        }
    } else {
        const float s = f.call_f<func_80066DE4>(theta);
        if (s > 0.0f) next = theta - std::max(2.0f * f.call_f<func_80066E88>(theta), 2.0f);
        else next = theta - (data_f(f, GliderOverlay::kSettle) - s);
    }
    next = std::clamp(f.call_f<func_800659EC>(next), -GliderOverlay::kNoseLimit, GliderOverlay::kNoseLimit);
    GameObject::local_rot.set(rdram, o, 2, next);
}

// Rider check: r2 = 1 while the player rides it inside the screen box; out
// of the box the player is dropped.
GAME_FUNC(0x804C8D14, 0xAC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = rider(f, o);
    if (player == 0) return f.ret(0);
    const int32_t x = f.get(o, GameObject::screen_x), y = f.get(o, GameObject::screen_y);
    if (x >= GliderOverlay::kBoxLeft && x < GliderOverlay::kBoxRight && y >= GliderOverlay::kBoxTop && y < GliderOverlay::kBoxBottom)
        return f.ret(1);
    drop(f, player);
    f.ret(0);
}

// Carries what stands on it; a riding player feels it.
GAME_FUNC(0x804C8DC0, 0x9C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80062684>(o, 2.0f);
    if (rider(f, o) == 0) return;
    f.set(game::Rumble::strength[0], GliderOverlay::kRumbleStrength);
    f.set(game::Rumble::hold[0], GliderOverlay::kRumbleHold);
    f.set(game::Rumble::decay[0], GliderOverlay::kRumbleDecay);
}

// (1, 0): waits for its rider.
GAME_FUNC(0x804C8E5C, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_804C8DC0>(o);
    if (f.call<func_804C8D14>(o) == 1) f.call<func_804C91F8>(o, 1, GliderOverlay::kFlight);
}

// The fall: out of the category lists, toward a downward speed.
GAME_FUNC(0x804C8E98, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_804C91F8>(o, 1, GliderOverlay::kFall);
    f.call<func_8005FE48>(o);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::want_list2, 0);
    const float step = data_f(f, GliderOverlay::kFallStep);
    GameObject::velocity_step.set(rdram, o, 0, step);
    GameObject::velocity_step.set(rdram, o, 1, step);
    GameObject::target_velocity.set(rdram, o, 1, GliderOverlay::kFallSpeed);
    GameObject::target_velocity.set(rdram, o, 0, 0.0f);
}

// Probes at its place; r2 = 0 when it crashed with the player standing on
// it (the player dropped, the fall started), else 1.
GAME_FUNC(0x804C8EFC, 0xA0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), probes = f.get(o, GameObject::probe_set);
    f.call<func_80049F68>(o, probes);
    f.call<func_8004E708>(o, probes);
    if (f.get(probes, ObjProbeSet::contact) == 0) return f.ret(1);
    const auto player = static_cast<uint32_t>(f.call<func_8004700C>());
    if (player == 0 || f.get(f.get(player, GameObject::probe_set), ObjProbeSet::carrier) != o) return f.ret(1);
    drop(f, player);
    f.call<func_804C8E98>(o);
    f.ret(0);
}

// (1, 1): flight; the rider is drawn back to the middle.
GAME_FUNC(0x804C8F9C, 0x110) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_804C8EFC>(o) == 0) return;
    f.call<func_804C8DC0>(o);
    if (f.call<func_804C8D14>(o) == 0) {
        f.call<func_804C8E98>(o);
        return;
    }
    const auto player = static_cast<uint32_t>(f.call<func_8004700C>());
    if (player != 0) {
        const float x = GameObject::local_pos.get(rdram, player, 0);
        float drawn = 0.0f;
        if (std::fabs(x) >= GliderOverlay::kRiderDrawBack)
            drawn = x < 0.0f ? x + GliderOverlay::kRiderDrawBack : x - GliderOverlay::kRiderDrawBack;
        GameObject::local_pos.set(rdram, player, 0, drawn);
    }
    f.call<func_804C8AA8>(o);
    f.call<func_804C8950>(o);
}

// (1, 2): falls, its nose along its velocity.
GAME_FUNC(0x804C90AC, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80048F84>(GameObject::velocity.at(o), 0);
    const float vy = f.call_f<func_80065ABC>(GameObject::velocity.get(rdram, o, 1), GameObject::velocity_step.get(rdram, o, 1),
                                             f.rd<uint32_t>(GameObject::target_velocity.at(o, 1)));
    GameObject::velocity.set(rdram, o, 1, vy);
    const float turn = f.call_f<fatan2>(vy, GameObject::velocity.get(rdram, o, 0));
    GameObject::local_rot.set(rdram, o, 2, -(turn * 180.0f / data_f(f, GliderOverlay::kHalfTurn)));
}

// The zeroed work record; r2 = 0 when none was had and the object is gone.
GAME_FUNC(0x804C911C, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<func_80045A34>(o, GliderOverlay::kWorkSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<func_800445A4>(o);
        return f.ret(0);
    }
    f.call<func_80065728>(w, GliderOverlay::kWorkSize, 0u);
    f.ret(1);
}

// Init: waiting for the rider.
GAME_FUNC(0x804C9174, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_804C911C>(o) == 0) return;
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + GliderOverlay::kGraphics);
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::kind_word, 0);
    f.call<func_804C91F8>(o, 1, GliderOverlay::kWait);
    f.set(o, GameObject::motion_routine, game::address_of<func_800483B8>());
    GameObject::velocity_factor.set(rdram, o, 0, 1.0f);
    GameObject::velocity_factor.set(rdram, o, 1, 1.0f);
    f.set(ObjectRun::change_flag, 1);
}

// (object, mode, variant): the state routine of the table.
GAME_FUNC(0x804C91F8, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), variant = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, variant);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + GliderOverlay::kStateTable + GliderOverlay::kStateRow * mode + 4u * variant));
}
