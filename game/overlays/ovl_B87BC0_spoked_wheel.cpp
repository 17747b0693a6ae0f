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

// The player stands on the platform.
bool rides(const Frame& f, uint32_t player, uint32_t o) {
    return player != 0 && f.get(player, GameObject::parent) == o;
}

// A looping table sound as loud as the platform tilts, started in a free
// column while it has none (a row with none free leaves 10, tried again
// next frame).
void keep_tilt_sound(const Frame& f, uint32_t o, uint32_t row, uint32_t column_at) {
    const auto volume =
        std::min(127, static_cast<int32_t>(127.0f * std::fabs(f.get(o, GameObject::local_rot[2])) / 90.0f));
    const uint32_t args = U32(f.call<sound_args_pan_class_param>(
        U32(f.call<slot_sound_parameter>()), volume, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.rd<int16_t>(column_at);
    if (column == Ride::kNoColumn) {
        f.wr<int16_t>(column_at, static_cast<int16_t>(f.call<sound_request_table_start_free>(row, args)));
    } else {
        f.call<sound_request_table_update>(row, static_cast<uint32_t>(column), args);
    }
}

void stop_table_sound(const Frame& f, uint32_t row, uint32_t column_at) {
    const int16_t column = f.rd<int16_t>(column_at);
    if (column == Ride::kNoColumn) return;
    f.call<sound_request_table_stop>(row, static_cast<uint32_t>(column));
    f.wr<int16_t>(column_at, Ride::kNoColumn);
}

}  // namespace
// spoked_wheel_entry(kind id address): the init of the kind, 0 for a kind this
// overlay does not hold.
GAME_FUNC(0x80427940, 0x54, spoked_wheel_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Ride::kRideKind:
            return f.ret(address_of<spoked_wheel_ride_init>());
        case Ride::kWheelKind:
            return f.ret(address_of<spoked_wheel_init>());
        case Ride::kViewLockKind:
            return f.ret(address_of<spoked_wheel_view_lock_init>());
        default:
            return f.ret(0u);
    }
}

// spoked_wheel_ride_break_sound(object): the break-off sound, panned from the screen place.
GAME_FUNC(0x80427994, 0x34, spoked_wheel_ride_break_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_effect>(
        Ride::kBreakSound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// spoked_wheel_ride_set_motion(object, direction): the sub-state's motion descriptor.
GAME_FUNC(0x804279C8, 0x5C, spoked_wheel_ride_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Ride::kMotions);
}

// spoked_wheel_ride_start_entry(object): the sub-state's step entry.
GAME_FUNC(0x80427A24, 0x78, spoked_wheel_ride_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry(f, overlay_base() + Ride::kEntries);
}

// spoked_wheel_ride_rumble(): the controller shakes while the platform is steered.
GAME_FUNC(0x80427A9C, 0x24, spoked_wheel_ride_rumble) {
    Frame f(rdram, ctx);
    f.set(Rumble::strength[0], uint8_t{10});
    f.set(Rumble::hold[0], uint8_t{10});
    f.set(Rumble::decay[0], uint8_t{9});
}

// spoked_wheel_ride_run_step(object): step runner.
GAME_FUNC(0x80427AC0, 0x5C, spoked_wheel_ride_run_step) {
    Frame f(rdram, ctx);
    run_table_step(f);
}

// spoked_wheel_ride_tilt_sound(object): keeps up the row-19 sound as loud as the tilt.
GAME_FUNC(0x80427B1C, 0xD0, spoked_wheel_ride_tilt_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    keep_tilt_sound(f, o, Ride::kTiltSoundRow, GameObject::sound_column.at(o));
}

// spoked_wheel_ride_tilt_sound_stop(object): stops the row-19 sound.
GAME_FUNC(0x80427BEC, 0x40, spoked_wheel_ride_tilt_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    stop_table_sound(f, Ride::kTiltSoundRow, GameObject::sound_column.at(o));
}

// spoked_wheel_ride_landing_sound(object): the landing sound.
GAME_FUNC(0x80427C2C, 0x40, spoked_wheel_ride_landing_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t args = U32(f.call<sound_args_pan_class>(
        U32(f.call<slot_sound_parameter>()), f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(Ride::kLandingSound, args);
}

// spoked_wheel_ride_pitch_sound(object): keeps up the row-50 sound as loud as the tilt.
GAME_FUNC(0x80427C6C, 0xE0, spoked_wheel_ride_pitch_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    keep_tilt_sound(f, o, Ride::kPitchSoundRow, RideWork::pitch_column.at(f.get(o, GameObject::work)));
}

// spoked_wheel_ride_pitch_sound_stop(object): stops the row-50 sound.
GAME_FUNC(0x80427D4C, 0x4C, spoked_wheel_ride_pitch_sound_stop) {
    Frame f(rdram, ctx);
    stop_table_sound(f, Ride::kPitchSoundRow, RideWork::pitch_column.at(f.get(f.arg_u32(0), GameObject::work)));
}

// spoked_wheel_ride_remove(object): removal; the sounds go before the record.
GAME_FUNC(0x80427D98, 0x30, spoked_wheel_ride_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<spoked_wheel_ride_tilt_sound_stop>(o);
    f.call<spoked_wheel_ride_pitch_sound_stop>(o);
    f.ret(f.call<object_release_hook_default>(o));
}

// spoked_wheel_ride_must_break(object): the probes against the tile map; r2 = 1 when the
// platform must break off (a probe hit, or the rider is blocked).
GAME_FUNC(0x80427DC8, 0x14C, spoked_wheel_ride_must_break) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    const uint32_t routines[4] = {address_of<probe_entry_push_layered_biased>(),
                                  address_of<probe_entry_push_up_biased>(), address_of<probe_entry_push_left_biased>(),
                                  address_of<probe_entry_push_right_biased>()};
    for (uint32_t i = 0; i < 4; i++) {
        f.call<probe_solid_callback>(o, i, routines[i], zadove_float_to_bits(1.0f));
        if (f.get(collision::entry_of(rdram, o, i), ProbeEntry::valid) != 0) return f.ret(1u);
    }
    const uint32_t player = U32(f.call<player_find>());
    if (player != 0 && f.get(player, GameObject::parent) == o &&
        f.get(f.get(player, GameObject::probe_set), ObjProbeSet::contact) != 0) {
        return f.ret(1u);
    }
    f.call<carrier_riders_place_note_angle>(o, zadove_float_to_bits(2.0f));
    f.ret(0u);
}

// spoked_wheel_ride_bob_advance(object): the bobbing angle moves on, within [0, 360).
GAME_FUNC(0x80427F14, 0x48, spoked_wheel_ride_bob_advance) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(0), GameObject::work);
    const float a = f.get(w, RideWork::bob_angle) + overlay_f32(f, Ride::kBobStep);
    f.set(w, RideWork::bob_angle, a >= 360.0f ? 0.0f : a);
}

// spoked_wheel_ride_break_off(object): breaks off: riders let go, the effect, the sound,
// and the platform goes at once.
GAME_FUNC(0x80427F5C, 0x5C, spoked_wheel_ride_break_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carrier_riders_detach_keep_angle>(o);
    call_service(f, Ride::kBreakService, GameObject::local_pos.at(o), overlay_base() + Ride::kBreakData,
                 uint32_t{Ride::kBreakEffectKind});
    f.call<spoked_wheel_ride_break_sound>(o);
    f.call<object_tree_restore_and_release>(o);
}

// spoked_wheel_ride_rider_left(object): the rider left: the platform falls, silent.
GAME_FUNC(0x80427FB8, 0x50, spoked_wheel_ride_rider_left) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<spoked_wheel_ride_set_state>(o, 1u, 3u, 0u);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 3.0f);
    f.call<spoked_wheel_ride_tilt_sound_stop>(o);
    f.call<spoked_wheel_ride_pitch_sound_stop>(o);
}

// spoked_wheel_ride_rider_landed(object): the player landed: the platform dips and starts.
GAME_FUNC(0x80428008, 0x78, spoked_wheel_ride_rider_landed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player != 0) f.set(player, GameObject::velocity[0], 0.0f);
    const uint32_t w = f.get(o, GameObject::work);
    f.set(w, RideWork::home_y, f.get(o, GameObject::local_pos[1]));
    f.set(w, RideWork::tilt_speed, 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 3.0f);
    f.call<spoked_wheel_ride_landing_sound>(o);
    f.call<spoked_wheel_ride_set_state>(o, 1u, 1u, 0u);
}

// spoked_wheel_ride_bob(object): bobs 8 up and down about its home height.
GAME_FUNC(0x80428080, 0x54, spoked_wheel_ride_bob) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    f.set(o, GameObject::local_pos[1],
          f.get(w, RideWork::home_y) + f.call_f<angle_sine>(f.get(w, RideWork::bob_angle)) * 8.0f);
}

// spoked_wheel_ride_state_wait(platform): waiting for a rider.
GAME_FUNC(0x804280D4, 0x84, spoked_wheel_ride_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<spoked_wheel_ride_must_break>(o) != 0) {
        f.call<spoked_wheel_ride_break_off>(o);
        return;
    }
    const uint32_t player = U32(f.call<player_find>());
    f.call<spoked_wheel_ride_bob>(o);
    f.call<spoked_wheel_ride_bob_advance>(o);
    f.call<spoked_wheel_ride_run_step>(o);
    if (rides(f, player, o)) f.call<spoked_wheel_ride_rider_landed>(o);
}

// spoked_wheel_ride_state_settle(platform): just landed on: the dip runs down, then the
// platform moves with its rider.
GAME_FUNC(0x80428158, 0x13C, spoked_wheel_ride_state_settle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<spoked_wheel_ride_must_break>(o) != 0) {
        f.call<spoked_wheel_ride_break_off>(o);
        return;
    }
    const uint32_t player = U32(f.call<player_find>());
    if (!rides(f, player, o)) {
        f.call<spoked_wheel_ride_rider_left>(o);
        return;
    }
    const float vy = f.get(o, GameObject::velocity[1]);
    if (vy > overlay_f32(f, Ride::kSettleMin)) {
        f.set(o, GameObject::velocity[1], vy * overlay_f32(f, Ride::kSettleGain));
    } else {
        f.set(o, GameObject::velocity[1], 0.0f);
        f.call<spoked_wheel_ride_set_state>(o, 1u, 2u, 0u);
    }
    const float vx = f.get(o, GameObject::velocity[0]) * overlay_f32(f, Ride::kDriftGain);
    f.set(o, GameObject::velocity[0], std::fabs(vx) < overlay_f32(f, Ride::kDriftMin) ? 0.0f : vx);
    f.call<spoked_wheel_ride_tilt_sound>(o);
    f.call<spoked_wheel_ride_pitch_sound>(o);
}

// spoked_wheel_ride_tilt_by_stick(platform): the stick tilts it; a pull back towards level,
// the speed and the angle bounded.
GAME_FUNC(0x80428294, 0x1CC, spoked_wheel_ride_tilt_by_stick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    const auto s = static_cast<float>(f.get(f.get(GameGlobals::kAddress, GameGlobals::pad_state), PadState::stick_x));
    float speed = f.get(w, RideWork::tilt_speed);
    const float angle = f.get(o, GameObject::local_rot[2]);
    if (std::fabs(s) < 80.0f) {
        speed = (s != 0.0f || speed != 0.0f) ? speed - overlay_f32(f, Ride::kTiltPerStick) * s
                                             : overlay_f32(f, Ride::kTiltRest);
    } else if (s > 0.0f) {
        speed -= overlay_f32(f, Ride::kTiltFullRight);
    } else {
        speed += overlay_f32(f, Ride::kTiltFullLeft);
    }
    speed += overlay_f32(f, Ride::kTiltPull) * angle;
    speed = std::fmax(std::fmin(speed, overlay_f32(f, Ride::kTiltSpeedMax)), overlay_f32(f, Ride::kTiltSpeedMin));
    f.set(w, RideWork::tilt_speed, speed);
    f.set(o, GameObject::local_rot[2], std::clamp(angle + speed, -75.0f, 75.0f));
}

// spoked_wheel_ride_steer_velocity(speed, platform): the velocity eases toward the tilt's
// direction; once the horizontal part is there the vertical one follows
// in the narrower band.
GAME_FUNC(0x80428460, 0x10C, spoked_wheel_ride_steer_velocity) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    const float v = f.arg_f(0);
    const float angle = f.get(o, GameObject::local_rot[2]);
    const float tx = -v * f.call_f<angle_sine>(angle), ty = -v * f.call_f<angle_cosine>(angle);
    const float dx = tx - f.get(o, GameObject::velocity[0]);
    float u;
    if (dx > overlay_f32(f, Ride::kSpeedBandLow) && dx < overlay_f32(f, Ride::kSpeedBandHigh)) {
        f.set(o, GameObject::velocity[0], tx);
        u = overlay_f32(f, Ride::kSpeedBandHigh);
    } else {
        u = overlay_f32(f, Ride::kSpeedGain);
        f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) + dx * u);
    }
    const float dy = ty - f.get(o, GameObject::velocity[1]);
    if (dy > overlay_f32(f, Ride::kSpeedBandLowY) && dy < u) {
        f.set(o, GameObject::velocity[1], ty);
    } else {
        f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) + dy * u);
    }
}

// spoked_wheel_ride_state_ride(platform): moving with its rider.
GAME_FUNC(0x8042856C, 0x12C, spoked_wheel_ride_state_ride) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<spoked_wheel_ride_must_break>(o) != 0) {
        f.call<spoked_wheel_ride_break_off>(o);
        return;
    }
    const uint32_t player = U32(f.call<player_find>());
    f.call<spoked_wheel_ride_run_step>(o);
    f.call<probe_solid_callback_push>(o, 0u, address_of<removal_routine_empty>());
    f.call<probe_solid_callback_push>(o, 2u, address_of<probe_cancel_side_a_valid>());
    f.call<probe_solid_callback_push>(o, 1u, address_of<probe_cancel_push_y_valid>());
    f.call<probe_solid_callback_push>(o, 3u, address_of<probe_cancel_side_b_valid>());
    f.call<spoked_wheel_ride_tilt_by_stick>(o);
    f.call<spoked_wheel_ride_steer_velocity>(1.0f, o);
    if (!rides(f, player, o)) {
        f.call<spoked_wheel_ride_rider_left>(o);
        return;
    }
    if (f.call<object_top_edge_test>(o, GameObject::velocity.at(o), 0u) != 0) {
        f.call<spoked_wheel_ride_break_off>(o);
        return;
    }
    f.call<spoked_wheel_ride_tilt_sound>(o);
    f.call<spoked_wheel_ride_pitch_sound>(o);
    f.call<spoked_wheel_ride_rumble>();
}

// spoked_wheel_ride_level_off(platform): without its rider the platform levels itself
// and its fall is held within the overlay's limits; once level it waits for
// a rider again.
GAME_FUNC(0x80428698, 0xB8, spoked_wheel_ride_level_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float a = f.get(o, GameObject::local_rot[2]);
    if (a > -2.0f && a < 2.0f) {
        a = 0.0f;
    } else {
        a -= std::copysign(overlay_f32(f, Ride::kLevelStep), a);
    }
    f.set(o, GameObject::local_rot[2], a);
    f.set(o, GameObject::velocity[1],
          std::clamp(f.get(o, GameObject::velocity[1]), overlay_f32(f, Ride::kFallLimitLow),
                     overlay_f32(f, Ride::kFallLimitHigh)));
    if (a == 0.0f) f.call<spoked_wheel_ride_set_state>(o, 1u, 0u, 0u);
}

// spoked_wheel_ride_state_fall(platform): falling, waiting for the rider to land again.
GAME_FUNC(0x80428750, 0x7C, spoked_wheel_ride_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<spoked_wheel_ride_must_break>(o) != 0) {
        f.call<spoked_wheel_ride_break_off>(o);
        return;
    }
    if (rides(f, U32(f.call<player_find>()), o)) {
        f.call<spoked_wheel_ride_rider_landed>(o);
    } else {
        f.call<spoked_wheel_ride_level_off>(o);
    }
}

// spoked_wheel_ride_init(object): init of the ridden platform; without its work
// record it goes at once.
GAME_FUNC(0x804287CC, 0xD4, spoked_wheel_ride_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Ride::kGfxRecord);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<spoked_wheel_ride_set_state>(o, 1u, 0u, 0u);
    const uint32_t w = U32(f.call<object_work_alloc>(o, RideWork::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.call<memory_fill_bytes>(w, RideWork::kSize, 0u);
    f.set(w, RideWork::home_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, RideWork::home_y, f.get(o, GameObject::local_pos[1]));
    f.set(w, RideWork::pitch_column, Ride::kNoColumn);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::removal_routine, address_of<spoked_wheel_ride_remove>());
    f.set(ObjectRun::change_flag, uint8_t{1});
    f.set(o, GameObject::sound_column, Ride::kNoColumn);
}

// spoked_wheel_ride_set_state(object, mode, state, direction): state setter.
GAME_FUNC(0x804288A0, 0x64, spoked_wheel_ride_set_state) {
    Frame f(rdram, ctx);
    set_table_state<spoked_wheel_ride_set_motion, spoked_wheel_ride_start_entry>(f, overlay_base() + Ride::kRoutines,
                                                                                 16);
}

// spoked_wheel_set_motion(object, direction): the sub-state's motion descriptor.
GAME_FUNC(0x80428904, 0x5C, spoked_wheel_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kMotions);
}

// spoked_wheel_start_entry(wheel): the sub-state's step entry.
GAME_FUNC(0x80428960, 0x78, spoked_wheel_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry(f, overlay_base() + Data::kEntries);
}

// spoked_wheel_run_step(wheel): step runner.
GAME_FUNC_SAME(0x804289D8, 0x5C, spoked_wheel_run_step, spoked_wheel_ride_run_step);

// spoked_wheel_draw(draw context, wheel): the static list, then the spokes of
// the buffer built this frame.
GAME_FUNC(0x80428A34, 0x54, spoked_wheel_draw) {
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

// spoked_wheel_build_list(wheel): builds the list of the buffer not drawn now and
// makes it the current one, so a list is never rewritten while drawn.
GAME_FUNC(0x80428A88, 0x17C, spoked_wheel_build_list) {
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

// spoked_wheel_turn_platforms(wheel): the rim platforms turn with the wheel, each at its
// spoke's angle.
GAME_FUNC(0x80428C04, 0xC4, spoked_wheel_turn_platforms) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    const float turn = f.get(o, GameObject::local_rot[2]);
    for (uint32_t i = 0; i < Work::kSpokes; i++) {
        const uint32_t p = f.get(w, Work::platforms[i]);
        if (p == 0) continue;
        const float a = f.get(w, Work::angles[i]) + turn;
        f.set(p, GameObject::local_pos[0], f.call_f<angle_cosine>(a) * kRadius);
        f.set(p, GameObject::local_pos[1], f.call_f<angle_sine>(a) * kRadius);
    }
}

// spoked_wheel_state_turn(wheel): state routine; turns, moves spokes and platforms,
// then builds the next list.
GAME_FUNC(0x80428CC8, 0x8C, spoked_wheel_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float a = f.get(o, GameObject::local_rot[2]) + f.rd<float>(overlay_base() + Data::kTurnStep);
    if (a >= 360.0f) {
        a -= 360.0f;
    } else if (a < 0.0f) {
        a += 360.0f;
    }
    f.set(o, GameObject::local_rot[2], a);
    f.call<spoked_wheel_run_step>(o);
    f.call<spoked_wheel_turn_platforms>(o);
    f.call<spoked_wheel_build_list>(o);
}

// spoked_wheel_work_init(wheel): the work record, the platforms and both vertex
// buffers; an object without its work record goes.
GAME_FUNC(0x80428D54, 0x2EC, spoked_wheel_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    for (uint32_t i = 0; i < Work::kSpokes; i++) f.set(w, Work::angles[i], 36.0f * static_cast<float>(i));
    f.call<spoked_wheel_make_platforms>(o, Work::platforms.at(w), Work::kSpokes, w, zadove_float_to_bits(kRadius));
    end_list(f, list_of(w, 0));
    end_list(f, list_of(w, 1));
    f.set(w, Work::current, 0);
    for (uint32_t i = 0; i < Work::kSpokes; i++) {
        const float a = f.get(w, Work::angles[i]);
        const float c0 = f.call_f<angle_cosine>(a + kHalfSpoke), s0 = f.call_f<angle_sine>(a + kHalfSpoke);
        const float c1 = f.call_f<angle_cosine>(a - kHalfSpoke), s1 = f.call_f<angle_sine>(a - kHalfSpoke);
        for (uint32_t b = 0; b < 2; b++) {
            const uint32_t v = vertices_of(w, b, i);
            put_vertex(f, v, on_rim(c0), on_rim(s0));
            put_vertex(f, v + Vtx::kSize, on_rim(c1), on_rim(s1));
            put_vertex(f, v + 2 * Vtx::kSize, 0, 0);
        }
    }
}

// spoked_wheel_set_state(object, mode, sub-state, direction): state setter.
GAME_FUNC(0x80429040, 0x64, spoked_wheel_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    const uint32_t sub = f.arg_u32(2), direction = f.arg_u32(3);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kRoutines + 4u * mode + 4u * sub));
    f.call<spoked_wheel_set_motion>(o, direction);
    f.call<spoked_wheel_start_entry>(o);
}

// spoked_wheel_init(object): init of the wheel.
GAME_FUNC(0x804290A4, 0x68, spoked_wheel_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<spoked_wheel_set_state>(o, 1u, 0u, 0u);
    f.call<spoked_wheel_work_init>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// spoked_wheel_view_lock_set_motion(object, direction): the sub-state's motion descriptor.
GAME_FUNC(0x8042910C, 0x5C, spoked_wheel_view_lock_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Ride::kViewMotions);
}

// spoked_wheel_view_lock_start_entry(object): the sub-state's step entry.
GAME_FUNC(0x80429168, 0x78, spoked_wheel_view_lock_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry(f, overlay_base() + Ride::kViewEntries);
}

// spoked_wheel_view_lock_run_step(object): step runner.
GAME_FUNC_SAME(0x804291E0, 0x5C, spoked_wheel_view_lock_run_step, spoked_wheel_ride_run_step);

// spoked_wheel_view_lock_state_carry(platform): carries what stands on it; the view is locked
// once as the player boards and let go when the player is on something
// else.
GAME_FUNC(0x8042923C, 0xC0, spoked_wheel_view_lock_state_carry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    f.call<carrier_riders_place_on_surface>(o, 2.0f);
    f.call<spoked_wheel_view_lock_run_step>(o);
    if (player == 0) return;
    const uint32_t w = f.get(o, GameObject::work);
    const bool aboard = f.get(player, GameObject::parent) == o;
    if (f.get(w, ViewLock::on_board) != 0) {
        if (aboard) return;
        f.set(w, ViewLock::on_board, 0);
        f.call<view_lock_set>(0u);
    } else if (aboard) {
        f.set(w, ViewLock::on_board, 1);
        f.call<view_lock_set>(1u);
        f.call<view_zoom_start>(171.0f, 1u);
        f.call<view_zoom_speed_set>(-1.0f, 1u);
    }
}

// spoked_wheel_view_lock_set_state(object, mode, state, direction): state setter.
GAME_FUNC(0x804292FC, 0x64, spoked_wheel_view_lock_set_state) {
    Frame f(rdram, ctx);
    set_table_state<spoked_wheel_view_lock_set_motion, spoked_wheel_view_lock_start_entry>(
        f, overlay_base() + Ride::kViewRoutines, 4);
}

// spoked_wheel_view_lock_work_init(object): the on-board flag, clear.
GAME_FUNC(0x80429360, 0x30, spoked_wheel_view_lock_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, ViewLock::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, ViewLock::on_board, 0);
}

// spoked_wheel_view_lock_init(object): init of the view-locking platform.
GAME_FUNC(0x80429390, 0x6C, spoked_wheel_view_lock_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Ride::kViewGfxRecord);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<spoked_wheel_view_lock_set_state>(o, 1u, 0u, 0u);
    f.call<spoked_wheel_view_lock_work_init>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// spoked_wheel_make_platform(wheel, x, y): one platform as the wheel's child; 0 when
// none could be made.
GAME_FUNC(0x804293FC, 0x70, spoked_wheel_make_platform) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), x = f.arg_u32(1), y = f.arg_u32(2);
    const uint32_t n = U32(f.call<kind_free_instance_number>(Data::kPlatformKind));
    if (n == Data::kNoInstance) return f.ret(0u);
    const uint32_t p =
        U32(f.call<object_create>(static_cast<uint32_t>(Data::kPlatformKind) << 16 | 0x0400u | n, x, y, 0u));
    if (p != 0) {
        f.call<object_child_attach>(o, p);
        f.call<object_category_lists_register>(p);
    }
    f.ret(p);
}

// spoked_wheel_make_platforms(wheel, slots, count, angles, radius): a platform on the rim
// at each angle, from the last to the first, then two beside the hub.
GAME_FUNC(0x8042946C, 0xE4, spoked_wheel_make_platforms) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), slots = f.arg_u32(1), angles = f.arg_u32(3);
    const int32_t count = f.arg_s32(2);
    const float r = f.arg_word_f(4);
    for (int32_t i = count - 1; i >= 0; i--) {
        const float a = f.rd<float>(angles + 4u * static_cast<uint32_t>(i));
        const float x = f.call_f<angle_cosine>(a) * r, y = f.call_f<angle_sine>(a) * r;
        const uint32_t p = U32(f.call<spoked_wheel_make_platform>(o, zadove_float_to_bits(x), zadove_float_to_bits(y)));
        f.wr<uint32_t>(slots + 4u * static_cast<uint32_t>(i), p);
    }
    f.call<spoked_wheel_make_platform>(o, zadove_float_to_bits(kHubOffset), zadove_float_to_bits(0.0f));
    f.call<spoked_wheel_make_platform>(o, zadove_float_to_bits(-kHubOffset), zadove_float_to_bits(0.0f));
}
