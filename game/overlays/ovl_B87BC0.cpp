// Three kinds: a platform its rider tilts and steers, which breaks off on
// the tile map or at the screen's edge; the spoked wheel, ten thin spokes
// from the hub to the rim drawn from two display lists that take turns,
// with twelve platforms riding it (ten on the rim, two beside the hub); and
// that platform, which locks the view while the player stands on it.
#define GAME_SECTION_ROM 0xB87BC0u
#define GAME_SECTION_RAM 0x80427940u
#include <algorithm>
#include <cmath>

#include "collision/probe_access.h"
#include "game/function.h"
#include "gfx/display_list.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "game/records/ride_platform.h"
#include "game/records/rumble.h"
#include "game/records/spoked_wheel.h"
#include "overlays/kind_routines.h"

using namespace game;
using namespace game::kinds;
using Data = SpokedWheelOverlay;
using Work = SpokedWheelWork;
using Ride = RidePlatformOverlay;
using RideWork = RidePlatformWork;
using ViewLock = ViewLockWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr float kRadius = 250.0f, kHubOffset = 40.0f, kHalfSpoke = 3.0f;

uint32_t list_of(uint32_t w, uint32_t buffer) { return w + Work::kLists + Work::kListSize * buffer; }
uint32_t vertices_of(uint32_t w, uint32_t buffer, uint32_t spoke) {
    return w + Work::kVertices + Work::kVertexBufferSize * buffer + 3 * Vtx::kSize * spoke;
}

void end_list(const Frame& f, uint32_t at) {
    f.wr<uint32_t>(at, gfx::gbi::kEndDl);
    f.wr<uint32_t>(at + 4, 0);
}

void put_vertex(const Frame& f, uint32_t v, int16_t x, int16_t y) {
    f.set(v, Vtx::x, x);
    f.set(v, Vtx::y, y);
    f.set(v, Vtx::z, int16_t{0});
    f.set(v, Vtx::flag, uint16_t{0});
    f.set(v, Vtx::s, int16_t{0});
    f.set(v, Vtx::t, int16_t{0});
    // A faint white.
    f.set(v, Vtx::colour[0], uint8_t{255});
    f.set(v, Vtx::colour[1], uint8_t{255});
    f.set(v, Vtx::colour[2], uint8_t{255});
    f.set(v, Vtx::colour[3], uint8_t{31});
}

int16_t on_rim(float c) { return static_cast<int16_t>(static_cast<int32_t>(c * kRadius)); }

float data_f(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }

// The player stands on the platform.
bool rides(const Frame& f, uint32_t player, uint32_t o) { return player != 0 && f.get(player, GameObject::parent) == o; }

// A looping table sound as loud as the platform tilts, started in a free
// column while it has none (a row with none free leaves 10, tried again
// next frame).
void keep_tilt_sound(const Frame& f, uint32_t o, uint32_t row, uint32_t column_at) {
    const auto volume = std::min(127, static_cast<int32_t>(127.0f * std::fabs(f.get(o, GameObject::local_rot[2])) / 90.0f));
    const uint32_t args = U32(f.call<func_80067D94>(U32(f.call<func_8001D770>()), volume, f.get(o, GameObject::screen_x),
                                                    f.get(o, GameObject::screen_y)));
    const int16_t column = f.rd<int16_t>(column_at);
    if (column == Ride::kNoColumn) {
        f.wr<int16_t>(column_at, static_cast<int16_t>(f.call<func_80067F78>(row, args)));
    } else {
        f.call<func_800678F0>(row, static_cast<uint32_t>(column), args);
    }
}

void stop_table_sound(const Frame& f, uint32_t row, uint32_t column_at) {
    const int16_t column = f.rd<int16_t>(column_at);
    if (column == Ride::kNoColumn) return;
    f.call<func_80067878>(row, static_cast<uint32_t>(column));
    f.wr<int16_t>(column_at, Ride::kNoColumn);
}

}  // namespace
// func_80427940(kind id address): the init of the kind, 0 for a kind this
// overlay does not hold.
GAME_FUNC(0x80427940, 0x54) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
    case Ride::kRideKind: return f.ret(address_of<func_804287CC>());
    case Ride::kWheelKind: return f.ret(address_of<func_804290A4>());
    case Ride::kViewLockKind: return f.ret(address_of<func_80429390>());
    default: return f.ret(0u);
    }
}

// func_80427994(object): the break-off sound, panned from the screen place.
GAME_FUNC(0x80427994, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80067818>(Ride::kBreakSound,
                          U32(f.call<func_80067BBC>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// func_804279C8(object, direction): the sub-state's motion descriptor.
GAME_FUNC(0x804279C8, 0x5C) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Ride::kMotions);
}

// func_80427A24(object): the sub-state's step entry.
GAME_FUNC(0x80427A24, 0x78) {
    Frame f(rdram, ctx);
    start_table_entry(f, overlay_base() + Ride::kEntries);
}

// func_80427A9C(): the controller shakes while the platform is steered.
GAME_FUNC(0x80427A9C, 0x24) {
    Frame f(rdram, ctx);
    f.set(Rumble::strength[0], uint8_t{10});
    f.set(Rumble::hold[0], uint8_t{10});
    f.set(Rumble::decay[0], uint8_t{9});
}

// func_80427AC0(object): step runner.
GAME_FUNC(0x80427AC0, 0x5C) {
    Frame f(rdram, ctx);
    run_table_step(f);
}

// func_80427B1C(object): keeps up the row-19 sound as loud as the tilt.
GAME_FUNC(0x80427B1C, 0xD0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    keep_tilt_sound(f, o, Ride::kTiltSoundRow, GameObject::sound_column.at(o));
}

// func_80427BEC(object): stops the row-19 sound.
GAME_FUNC(0x80427BEC, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    stop_table_sound(f, Ride::kTiltSoundRow, GameObject::sound_column.at(o));
}

// func_80427C2C(object): the landing sound.
GAME_FUNC(0x80427C2C, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t args = U32(f.call<func_80067BF8>(U32(f.call<func_8001D770>()), f.get(o, GameObject::screen_x),
                                                    f.get(o, GameObject::screen_y)));
    f.call<func_80067818>(Ride::kLandingSound, args);
}

// func_80427C6C(object): keeps up the row-50 sound as loud as the tilt.
GAME_FUNC(0x80427C6C, 0xE0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    keep_tilt_sound(f, o, Ride::kPitchSoundRow, RideWork::pitch_column.at(f.get(o, GameObject::work)));
}

// func_80427D4C(object): stops the row-50 sound.
GAME_FUNC(0x80427D4C, 0x4C) {
    Frame f(rdram, ctx);
    stop_table_sound(f, Ride::kPitchSoundRow, RideWork::pitch_column.at(f.get(f.arg_u32(0), GameObject::work)));
}

// func_80427D98(object): removal; the sounds go before the record.
GAME_FUNC(0x80427D98, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80427BEC>(o);
    f.call<func_80427D4C>(o);
    f.ret(f.call<func_80045BD8>(o));
}

// func_80427DC8(object): the probes against the tile map; r2 = 1 when the
// platform must break off (a probe hit, or the rider is blocked).
GAME_FUNC(0x80427DC8, 0x14C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80049D74>(o, f.get(o, GameObject::probe_set));
    const uint32_t routines[4] = {address_of<func_8004CEF8>(), address_of<func_8004CE68>(),
                                  address_of<func_8004D06C>(), address_of<func_8004CF88>()};
    for (uint32_t i = 0; i < 4; i++) {
        f.call<func_8004D150>(o, i, routines[i], zadove_float_to_bits(1.0f));
        if (f.get(collision::entry_of(rdram, o, i), ProbeEntry::valid) != 0) return f.ret(1u);
    }
    const uint32_t player = U32(f.call<func_8004700C>());
    if (player != 0 && f.get(player, GameObject::parent) == o &&
        f.get(f.get(player, GameObject::probe_set), ObjProbeSet::contact) != 0) {
        return f.ret(1u);
    }
    f.call<func_80062748>(o, zadove_float_to_bits(2.0f));
    f.ret(0u);
}

// func_80427F14(object): the bobbing angle moves on, within [0, 360).
GAME_FUNC(0x80427F14, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(0), GameObject::work);
    const float a = f.get(w, RideWork::bob_angle) + data_f(f, Ride::kBobStep);
    f.set(w, RideWork::bob_angle, a >= 360.0f ? 0.0f : a);
}

// func_80427F5C(object): breaks off: riders let go, the effect, the sound,
// and the platform goes at once.
GAME_FUNC(0x80427F5C, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_800610A0>(o);
    call_service(f, Ride::kBreakService, GameObject::local_pos.at(o), overlay_base() + Ride::kBreakData,
                 uint32_t{Ride::kBreakEffectKind});
    f.call<func_80427994>(o);
    f.call<func_80048D4C>(o);
}

// func_80427FB8(object): the rider left: the platform falls, silent.
GAME_FUNC(0x80427FB8, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_804288A0>(o, 1u, 3u, 0u);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 3.0f);
    f.call<func_80427BEC>(o);
    f.call<func_80427D4C>(o);
}

// func_80428008(object): the player landed: the platform dips and starts.
GAME_FUNC(0x80428008, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<func_8004700C>());
    if (player != 0) f.set(player, GameObject::velocity[0], 0.0f);
    const uint32_t w = f.get(o, GameObject::work);
    f.set(w, RideWork::home_y, f.get(o, GameObject::local_pos[1]));
    f.set(w, RideWork::tilt_speed, 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 3.0f);
    f.call<func_80427C2C>(o);
    f.call<func_804288A0>(o, 1u, 1u, 0u);
}

// func_80428080(object): bobs 8 up and down about its home height.
GAME_FUNC(0x80428080, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    f.set(o, GameObject::local_pos[1], f.get(w, RideWork::home_y) + f.call_f<func_80066DE4>(f.get(w, RideWork::bob_angle)) * 8.0f);
}

// func_804280D4(platform): waiting for a rider.
GAME_FUNC(0x804280D4, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_80427DC8>(o) != 0) {
        f.call<func_80427F5C>(o);
        return;
    }
    const uint32_t player = U32(f.call<func_8004700C>());
    f.call<func_80428080>(o);
    f.call<func_80427F14>(o);
    f.call<func_80427AC0>(o);
    if (rides(f, player, o)) f.call<func_80428008>(o);
}

// func_80428158(platform): just landed on: the dip runs down, then the
// platform moves with its rider.
GAME_FUNC(0x80428158, 0x13C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_80427DC8>(o) != 0) {
        f.call<func_80427F5C>(o);
        return;
    }
    const uint32_t player = U32(f.call<func_8004700C>());
    if (!rides(f, player, o)) {
        f.call<func_80427FB8>(o);
        return;
    }
    const float vy = f.get(o, GameObject::velocity[1]);
    if (vy > data_f(f, Ride::kSettleMin)) {
        f.set(o, GameObject::velocity[1], vy * data_f(f, Ride::kSettleGain));
    } else {
        f.set(o, GameObject::velocity[1], 0.0f);
        f.call<func_804288A0>(o, 1u, 2u, 0u);
    }
    const float vx = f.get(o, GameObject::velocity[0]) * data_f(f, Ride::kDriftGain);
    f.set(o, GameObject::velocity[0], std::fabs(vx) < data_f(f, Ride::kDriftMin) ? 0.0f : vx);
    f.call<func_80427B1C>(o);
    f.call<func_80427C6C>(o);
}

// func_80428294(platform): the stick tilts it; a pull back towards level,
// the speed and the angle bounded.
GAME_FUNC(0x80428294, 0x1CC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    const auto s = static_cast<float>(f.get(f.get(GameGlobals::kAddress, GameGlobals::pad_state), PadState::stick_x));
    float speed = f.get(w, RideWork::tilt_speed);
    const float angle = f.get(o, GameObject::local_rot[2]);
    if (std::fabs(s) < 80.0f) {
        speed = (s != 0.0f || speed != 0.0f) ? speed - data_f(f, Ride::kTiltPerStick) * s : data_f(f, Ride::kTiltRest);
    } else if (s > 0.0f) {
        speed -= data_f(f, Ride::kTiltFullRight);
    } else {
        speed += data_f(f, Ride::kTiltFullLeft);
    }
    speed += data_f(f, Ride::kTiltPull) * angle;
    speed = std::fmax(std::fmin(speed, data_f(f, Ride::kTiltSpeedMax)), data_f(f, Ride::kTiltSpeedMin));
    f.set(w, RideWork::tilt_speed, speed);
    f.set(o, GameObject::local_rot[2], std::clamp(angle + speed, -75.0f, 75.0f));
}

// func_80428460(speed, platform): the velocity eases toward the tilt's
// direction; once the horizontal part is there the vertical one follows
// in the narrower band.
GAME_FUNC(0x80428460, 0x10C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    const float v = f.arg_f(0);
    const float angle = f.get(o, GameObject::local_rot[2]);
    const float tx = -v * f.call_f<func_80066DE4>(angle), ty = -v * f.call_f<func_80066E88>(angle);
    const float dx = tx - f.get(o, GameObject::velocity[0]);
    float u;
    if (dx > data_f(f, Ride::kSpeedBandLow) && dx < data_f(f, Ride::kSpeedBandHigh)) {
        f.set(o, GameObject::velocity[0], tx);
        u = data_f(f, Ride::kSpeedBandHigh);
    } else {
        u = data_f(f, Ride::kSpeedGain);
        f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) + dx * u);
    }
    const float dy = ty - f.get(o, GameObject::velocity[1]);
    if (dy > data_f(f, Ride::kSpeedBandLowY) && dy < u) {
        f.set(o, GameObject::velocity[1], ty);
    } else {
        f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) + dy * u);
    }
}

// func_8042856C(platform): moving with its rider.
GAME_FUNC(0x8042856C, 0x12C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_80427DC8>(o) != 0) {
        f.call<func_80427F5C>(o);
        return;
    }
    const uint32_t player = U32(f.call<func_8004700C>());
    f.call<func_80427AC0>(o);
    f.call<func_8004D618>(o, 0u, address_of<func_80065284>());
    f.call<func_8004D618>(o, 2u, address_of<func_8004D4C0>());
    f.call<func_8004D618>(o, 1u, address_of<func_8004D414>());
    f.call<func_8004D618>(o, 3u, address_of<func_8004D56C>());
    f.call<func_80428294>(o);
    f.call<func_80428460>(1.0f, o);
    if (!rides(f, player, o)) {
        f.call<func_80427FB8>(o);
        return;
    }
    if (f.call<func_80047590>(o, GameObject::velocity.at(o), 0u) != 0) {
        f.call<func_80427F5C>(o);
        return;
    }
    f.call<func_80427B1C>(o);
    f.call<func_80427C6C>(o);
    f.call<func_80427A9C>();
}

// func_80428698(platform): without its rider the platform levels itself
// and its fall is held within the overlay's limits; once level it waits for
// a rider again.
GAME_FUNC(0x80428698, 0xB8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float a = f.get(o, GameObject::local_rot[2]);
    if (a > -2.0f && a < 2.0f) {
        a = 0.0f;
    } else {
        a -= std::copysign(data_f(f, Ride::kLevelStep), a);
    }
    f.set(o, GameObject::local_rot[2], a);
    f.set(o, GameObject::velocity[1], std::clamp(f.get(o, GameObject::velocity[1]), data_f(f, Ride::kFallLimitLow),
                                                data_f(f, Ride::kFallLimitHigh)));
    if (a == 0.0f) f.call<func_804288A0>(o, 1u, 0u, 0u);
}

// func_80428750(platform): falling, waiting for the rider to land again.
GAME_FUNC(0x80428750, 0x7C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_80427DC8>(o) != 0) {
        f.call<func_80427F5C>(o);
        return;
    }
    if (rides(f, U32(f.call<func_8004700C>()), o)) {
        f.call<func_80428008>(o);
    } else {
        f.call<func_80428698>(o);
    }
}

// func_804287CC(object): init of the ridden platform; without its work
// record it goes at once.
GAME_FUNC(0x804287CC, 0xD4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Ride::kGfxRecord);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<func_804288A0>(o, 1u, 0u, 0u);
    const uint32_t w = U32(f.call<func_80045A34>(o, RideWork::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<func_800445A4>(o);
        return;
    }
    f.call<func_800657CC>(w, RideWork::kSize, 0u);
    f.set(w, RideWork::home_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, RideWork::home_y, f.get(o, GameObject::local_pos[1]));
    f.set(w, RideWork::pitch_column, Ride::kNoColumn);
    f.set(o, GameObject::motion_routine, address_of<func_800483B8>());
    f.set(o, GameObject::removal_routine, address_of<func_80427D98>());
    f.set(ObjectRun::change_flag, uint8_t{1});
    f.set(o, GameObject::sound_column, Ride::kNoColumn);
}

// func_804288A0(object, mode, state, direction): state setter.
GAME_FUNC(0x804288A0, 0x64) {
    Frame f(rdram, ctx);
    set_table_state<func_804279C8, func_80427A24>(f, overlay_base() + Ride::kRoutines, 16);
}

// func_80428904(object, direction): the sub-state's motion descriptor.
GAME_FUNC(0x80428904, 0x5C) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kMotions);
}

// func_80428960(wheel): the sub-state's step entry.
GAME_FUNC(0x80428960, 0x78) {
    Frame f(rdram, ctx);
    start_table_entry(f, overlay_base() + Data::kEntries);
}

// func_804289D8(wheel): step runner.
GAME_FUNC_SAME(0x804289D8, 0x5C, func_80427AC0);

// func_80428A34(draw context, wheel): the static list, then the spokes of
// the buffer built this frame.
GAME_FUNC(0x80428A34, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t w = f.get(o, GameObject::work);
    const uint32_t cursor = f.rd<uint32_t>(dc + 8);
    f.wr<uint32_t>(cursor, gfx::gbi::kDl);
    f.wr<uint32_t>(cursor + 4, overlay_base() + Data::kStaticList);
    f.wr<uint32_t>(cursor + 8, gfx::gbi::kDl);
    f.wr<uint32_t>(cursor + 12, list_of(w, static_cast<uint32_t>(f.get(w, Work::current))));
    f.wr<uint32_t>(dc + 8, cursor + 16);
}

// func_80428A88(wheel): builds the list of the buffer not drawn now and
// makes it the current one, so a list is never rewritten while drawn.
GAME_FUNC(0x80428A88, 0x17C) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(0), GameObject::work);
    const uint32_t b = 1u - static_cast<uint32_t>(f.get(w, Work::current));
    uint32_t at = list_of(w, b);
    for (uint32_t i = 0; i < Work::kSpokes; i++, at += 16) {
        f.wr<uint32_t>(at, gfx::gbi::kVtx | 0x0C2Fu);
        f.wr<uint32_t>(at + 4, vertices_of(w, b, i));
        f.wr<uint32_t>(at + 8, gfx::gbi::kTri1);
        f.wr<uint32_t>(at + 12, 0x00000204u);
    }
    end_list(f, at);
    f.set(w, Work::current, static_cast<int32_t>(b));
}

// func_80428C04(wheel): the rim platforms turn with the wheel, each at its
// spoke's angle.
GAME_FUNC(0x80428C04, 0xC4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    const float turn = f.get(o, GameObject::local_rot[2]);
    for (uint32_t i = 0; i < Work::kSpokes; i++) {
        const uint32_t p = f.get(w, Work::platforms[i]);
        if (p == 0) continue;
        const float a = f.get(w, Work::angles[i]) + turn;
        f.set(p, GameObject::local_pos[0], f.call_f<func_80066E88>(a) * kRadius);
        f.set(p, GameObject::local_pos[1], f.call_f<func_80066DE4>(a) * kRadius);
    }
}

// func_80428CC8(wheel): state routine; turns, moves spokes and platforms,
// then builds the next list.
GAME_FUNC(0x80428CC8, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float a = f.get(o, GameObject::local_rot[2]) + f.rd<float>(overlay_base() + Data::kTurnStep);
    if (a >= 360.0f) {
        a -= 360.0f;
    } else if (a < 0.0f) {
        a += 360.0f;
    }
    f.set(o, GameObject::local_rot[2], a);
    f.call<func_804289D8>(o);
    f.call<func_80428C04>(o);
    f.call<func_80428A88>(o);
}

// func_80428D54(wheel): the work record, the platforms and both vertex
// buffers; an object without its work record goes.
GAME_FUNC(0x80428D54, 0x2EC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<func_80045A34>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<func_800445A4>(o);
        return;
    }
    for (uint32_t i = 0; i < Work::kSpokes; i++) f.set(w, Work::angles[i], 36.0f * static_cast<float>(i));
    f.call<func_8042946C>(o, Work::platforms.at(w), Work::kSpokes, w, zadove_float_to_bits(kRadius));
    end_list(f, list_of(w, 0));
    end_list(f, list_of(w, 1));
    f.set(w, Work::current, 0);
    for (uint32_t i = 0; i < Work::kSpokes; i++) {
        const float a = f.get(w, Work::angles[i]);
        const float c0 = f.call_f<func_80066E88>(a + kHalfSpoke), s0 = f.call_f<func_80066DE4>(a + kHalfSpoke);
        const float c1 = f.call_f<func_80066E88>(a - kHalfSpoke), s1 = f.call_f<func_80066DE4>(a - kHalfSpoke);
        for (uint32_t b = 0; b < 2; b++) {
            const uint32_t v = vertices_of(w, b, i);
            put_vertex(f, v, on_rim(c0), on_rim(s0));
            put_vertex(f, v + Vtx::kSize, on_rim(c1), on_rim(s1));
            put_vertex(f, v + 2 * Vtx::kSize, 0, 0);
        }
    }
}

// func_80429040(object, mode, sub-state, direction): state setter.
GAME_FUNC(0x80429040, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    const uint32_t sub = f.arg_u32(2), direction = f.arg_u32(3);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kRoutines + 4u * mode + 4u * sub));
    f.call<func_80428904>(o, direction);
    f.call<func_80428960>(o);
}

// func_804290A4(object): init of the wheel.
GAME_FUNC(0x804290A4, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<func_80429040>(o, 1u, 0u, 0u);
    f.call<func_80428D54>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// func_8042910C(object, direction): the sub-state's motion descriptor.
GAME_FUNC(0x8042910C, 0x5C) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Ride::kViewMotions);
}

// func_80429168(object): the sub-state's step entry.
GAME_FUNC(0x80429168, 0x78) {
    Frame f(rdram, ctx);
    start_table_entry(f, overlay_base() + Ride::kViewEntries);
}

// func_804291E0(object): step runner.
GAME_FUNC_SAME(0x804291E0, 0x5C, func_80427AC0);

// func_8042923C(platform): carries what stands on it; the view is locked
// once as the player boards and let go when the player is on something
// else.
GAME_FUNC(0x8042923C, 0xC0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<func_8004700C>());
    f.call<func_80062684>(o, 2.0f);
    f.call<func_804291E0>(o);
    if (player == 0) return;
    const uint32_t w = f.get(o, GameObject::work);
    const bool aboard = f.get(player, GameObject::parent) == o;
    if (f.get(w, ViewLock::on_board) != 0) {
        if (aboard) return;
        f.set(w, ViewLock::on_board, 0);
        f.call<func_8006CAE0>(0u);
    } else if (aboard) {
        f.set(w, ViewLock::on_board, 1);
        f.call<func_8006CAE0>(1u);
        f.call<func_8006C9DC>(171.0f, 1u);
        f.call<func_8006CA74>(-1.0f, 1u);
    }
}

// func_804292FC(object, mode, state, direction): state setter.
GAME_FUNC(0x804292FC, 0x64) {
    Frame f(rdram, ctx);
    set_table_state<func_8042910C, func_80429168>(f, overlay_base() + Ride::kViewRoutines, 4);
}

// func_80429360(object): the on-board flag, clear.
GAME_FUNC(0x80429360, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<func_80045A34>(o, ViewLock::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, ViewLock::on_board, 0);
}

// func_80429390(object): init of the view-locking platform.
GAME_FUNC(0x80429390, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Ride::kViewGfxRecord);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<func_804292FC>(o, 1u, 0u, 0u);
    f.call<func_80429360>(o);
    f.set(o, GameObject::motion_routine, address_of<func_800483B8>());
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// func_804293FC(wheel, x, y): one platform as the wheel's child; 0 when
// none could be made.
GAME_FUNC(0x804293FC, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), x = f.arg_u32(1), y = f.arg_u32(2);
    const uint32_t n = U32(f.call<func_80047090>(Data::kPlatformKind));
    if (n == Data::kNoInstance) return f.ret(0u);
    const uint32_t p = U32(f.call<func_8004613C>(static_cast<uint32_t>(Data::kPlatformKind) << 16 | 0x0400u | n, x, y, 0u));
    if (p != 0) {
        f.call<func_80047F9C>(o, p);
        f.call<func_8005FDC4>(p);
    }
    f.ret(p);
}

// func_8042946C(wheel, slots, count, angles, radius): a platform on the rim
// at each angle, from the last to the first, then two beside the hub.
GAME_FUNC(0x8042946C, 0xE4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), slots = f.arg_u32(1), angles = f.arg_u32(3);
    const int32_t count = f.arg_s32(2);
    const float r = f.arg_word_f(4);
    for (int32_t i = count - 1; i >= 0; i--) {
        const float a = f.rd<float>(angles + 4u * static_cast<uint32_t>(i));
        const float x = f.call_f<func_80066E88>(a) * r, y = f.call_f<func_80066DE4>(a) * r;
        const uint32_t p = U32(f.call<func_804293FC>(o, zadove_float_to_bits(x), zadove_float_to_bits(y)));
        f.wr<uint32_t>(slots + 4u * static_cast<uint32_t>(i), p);
    }
    f.call<func_804293FC>(o, zadove_float_to_bits(kHubOffset), zadove_float_to_bits(0.0f));
    f.call<func_804293FC>(o, zadove_float_to_bits(-kHubOffset), zadove_float_to_bits(0.0f));
}
