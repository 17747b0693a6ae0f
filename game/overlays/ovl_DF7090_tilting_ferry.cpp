// The tilting ferry platform: it bobs at its place and tilts toward the side
// the player stands on; once boarded it carries the player along +x, driven
// by its tilt, for a fixed distance, then slows and stays. A looping sound
// follows its speed while it moves. Its contact keeps a rider on its top and
// pushes anyone else out of its sides or onto it.
#define GAME_SECTION_ROM 0xDF7090u
#define GAME_SECTION_RAM 0x806DF430u
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/tilting_ferry.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using Data = game::TiltingFerryOverlay;
using Work = game::TiltingFerryWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

float tuning(const game::Frame& f, uint32_t offset) { return overlay_f32(f, offset); }

bool rides(const game::Frame& f, uint32_t p, uint32_t o) { return f.get(p, GameObject::parent) == o; }

// The player's contact bits; a player without work memory has nowhere to
// keep them.
void touch(const game::Frame& f, uint32_t p, uint32_t bits) {
    const uint32_t w = game::work_of(f, p);
    if (w != 0) f.set(w, ObjWork::contact_pending, f.get(w, ObjWork::contact_pending) | bits);
}

// The rate that runs while the ride countdown is high, winds back while it
// ends, and is gone once it has run out.
float countdown_rate(int32_t countdown, float rate, float push, float pull) {
    if (countdown > Data::kRideCountdownEnd) return rate + push;
    if (countdown > 0) return rate - pull;
    return 0.0f;
}

// One axis toward its limit: a positive limit caps it from above, any
// other from below.
float step_toward_limit(float speed, float step, float limit) {
    speed += step;
    if (limit > 0.0f && speed > limit) return limit;
    if (limit <= 0.0f && speed < limit) return limit;
    return speed;
}

// The sound's level: the x speed scaled to 0..127.
uint32_t sound_level(float speed_x) {
    const float level = std::fabs(speed_x * 254.0f);
    if (level > 126.0f) return 127;
    if (level < 1.0f) return 0;
    return static_cast<uint32_t>(level);
}

}  // namespace

// Entry: the init for the platform's kind code, 0 for any other.
GAME_FUNC(0x806DF430, 0x28, tilting_ferry_entry) {
    Frame f(rdram, ctx);
    f.ret(f.rd<uint16_t>(f.arg_u32(0)) == Data::kKind ? game::address_of<tilting_ferry_init>() : 0u);
}

// The looping sound started again, silent, when it has ended.
GAME_FUNC(0x806DF458, 0x64, tilting_ferry_sound_restart) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn) return;
    if (f.call<sound_request_table_busy>(Data::kSoundRow, column) != 0) return;
    const uint32_t args =
        U32(f.call<sound_args_pan_param>(0u, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_table_start>(Data::kSoundRow, column, args);
}

// The looping sound stopped; its column is kept.
GAME_FUNC(0x806DF4BC, 0x48, tilting_ferry_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn) return;
    if (f.call<sound_request_table_busy>(Data::kSoundRow, column) != 0)
        f.call<sound_request_table_stop>(Data::kSoundRow, column);
}

// The looping sound at the level of the x speed: started in a free column
// when it has none (tried again next frame while all are busy), updated
// while it plays, started again when it has ended.
GAME_FUNC(0x806DF504, 0x120, tilting_ferry_sound_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t level = sound_level(f.get(o, GameObject::velocity[0]));
    const int16_t column = f.get(o, GameObject::sound_column);
    const auto args = [&] {
        return U32(f.call<sound_args_pan_param>(level, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    };
    if (column == Data::kNoColumn) {
        const uint32_t a = args();
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, a)));
        return;
    }
    const auto busy = static_cast<int32_t>(f.call<sound_request_table_busy>(Data::kSoundRow, column));
    if (busy == 1) {
        f.call<sound_request_table_update>(Data::kSoundRow, column, args());
    } else if (busy == 0) {
        f.call<sound_request_table_start>(Data::kSoundRow, column, args());
    }
}

// (object, n): bob descriptor n of the sub-state's list.
GAME_FUNC(0x806DF624, 0x5C, tilting_ferry_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kMotions);
}

// Motion: the speeds and the dip move it; it sinks no deeper than 10 below
// its base.
GAME_FUNC(0x806DF680, 0x60, tilting_ferry_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + f.get(o, GameObject::velocity[0]));
    f.set(o, GameObject::local_pos[1],
          f.get(o, GameObject::local_pos[1]) + f.get(o, GameObject::velocity[1]) + f.get(w, Work::dip_speed));
    if (f.get(o, GameObject::local_pos[1]) - f.get(w, Work::base_y) > Data::kDeepest)
        f.set(o, GameObject::local_pos[1], f.get(w, Work::base_y) + Data::kDeepest);
}

GAME_FUNC(0x806DF6E0, 0x74, tilting_ferry_speed_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    for (uint32_t axis = 0; axis < 2; axis++) {
        f.set(o, GameObject::velocity[axis],
              step_toward_limit(f.get(o, GameObject::velocity[axis]), f.get(o, GameObject::velocity_step[axis]),
                                f.get(o, GameObject::target_velocity[axis])));
    }
}

// Travel: the tilt drives the x speed, between the kind's least speed and
// the descriptor's limit.
GAME_FUNC(0x806DF754, 0xD8, tilting_ferry_tilt_speed_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float tilt = f.get(o, GameObject::local_rot[2]);
    float x = f.get(o, GameObject::velocity[0]) +
              ((-tilt * tuning(f, Data::kTiltDrive)) / Data::kMaxTilt) * f.get(o, GameObject::velocity_step[0]);
    const float limit = f.get(o, GameObject::target_velocity[0]);
    if (x > limit) {
        x = limit;
    } else if (x < tuning(f, Data::kLeastSpeedX)) {
        x = tuning(f, Data::kLeastSpeedX);
    }
    f.set(o, GameObject::velocity[0], x);
    f.set(o, GameObject::velocity[1],
          step_toward_limit(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                            f.get(o, GameObject::target_velocity[1])));
}

// The rider flag follows the player's parent; boarding and leaving each
// start the ride countdown again.
GAME_FUNC(0x806DF82C, 0x80, tilting_ferry_watch_rider) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    const bool on = rides(f, p, o);
    if (on != (f.get(w, Work::ridden) != 0)) {
        f.set(o, GameObject::kind_word, Data::kRideCountdown);
        f.set(w, Work::ridden, on ? 1u : 0u);
    }
    const int32_t countdown = f.get(o, GameObject::kind_word);
    if (countdown > 0) f.set(o, GameObject::kind_word, countdown - 1);
}

// The dip that follows boarding and leaving, the sag under a rider, and the
// bob between its two descriptors.
GAME_FUNC(0x806DF8AC, 0x11C, tilting_ferry_dip_and_bob) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    f.set(w, Work::dip_speed,
          countdown_rate(f.get(o, GameObject::kind_word), f.get(w, Work::dip_speed), tuning(f, Data::kDipRise),
                         tuning(f, Data::kDipFall)));
    f.set(w, Work::sag, rides(f, p, o) ? Data::kSag : 0.0f);
    const float h = f.get(o, GameObject::local_pos[1]) - f.get(w, Work::base_y) - f.get(w, Work::sag);
    const int32_t bob = f.get(o, GameObject::motion_index);
    if (bob == 1 && h > tuning(f, Data::kBobUp)) {
        f.call<tilting_ferry_set_motion>(o, 0u);
    } else if (bob == 0 && h < tuning(f, Data::kBobDown)) {
        f.call<tilting_ferry_set_motion>(o, 1u);
    }
}

// The tilt: a rate restoring it, one from where the rider stands and a kick
// at boarding and leaving, kept within 17 degrees either way.
GAME_FUNC(0x806DF9C8, 0x20C, tilting_ferry_tilt) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    const float tilt = f.get(o, GameObject::local_rot[2]);
    float restore = f.get(w, Work::restore_rate);
    if (tilt < 0.0f) {
        restore = std::min(restore + tuning(f, Data::kRestoreRise), tuning(f, Data::kRestoreCap));
    } else {
        restore = std::max(restore - tuning(f, Data::kRestoreFall), tuning(f, Data::kRestoreFloor));
    }
    f.set(w, Work::restore_rate, restore);
    const int32_t countdown = f.get(o, GameObject::kind_word);
    if (rides(f, p, o)) {
        const float x = f.get(p, GameObject::local_pos[0]);
        f.set(w, Work::rider_rate, -x * tuning(f, Data::kRiderTorque));
        f.set(w, Work::kick_rate,
              countdown_rate(countdown, f.get(w, Work::kick_rate), -x * tuning(f, Data::kKickRiding),
                             -x * tuning(f, Data::kKickRidingEnd)));
        f.set(w, Work::rider_x, x);
    } else {
        const float x = f.get(w, Work::rider_x);
        f.set(w, Work::rider_rate, 0.0f);
        f.set(w, Work::kick_rate,
              countdown_rate(countdown, f.get(w, Work::kick_rate), -x * tuning(f, Data::kKickLeft),
                             -x * tuning(f, Data::kKickLeftEnd)));
        f.set(w, Work::rider_x, 0.0f);
    }
    const float next = tilt + restore + f.get(w, Work::rider_rate) + f.get(w, Work::kick_rate);
    f.set(o, GameObject::local_rot[2], std::clamp(next, -Data::kMaxTilt, Data::kMaxTilt));
}

GAME_FUNC(0x806DFBD4, 0x30, tilting_ferry_ride_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tilting_ferry_watch_rider>(o);
    f.call<tilting_ferry_dip_and_bob>(o);
    f.call<tilting_ferry_tilt>(o);
}

namespace {

void carry_riders(const game::Frame& f, uint32_t o) {
    f.call<carrier_riders_place_note_angle>(o, std::bit_cast<uint32_t>(Data::kRiderLift));
}

void enter(const game::Frame& f, uint32_t o, uint8_t sub) {
    f.call<tilting_ferry_set_state>(o, Data::kMode, sub, f.get(o, GameObject::motion_index));
}

}  // namespace

// Waiting for the player to board (nothing at all without a player).
GAME_FUNC(0x806DFC04, 0x84, tilting_ferry_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    carry_riders(f, o);
    f.call<tilting_ferry_speed_step>(o);
    f.call<tilting_ferry_ride_update>(o);
    if (!rides(f, p, o)) return;
    f.set(o, GameObject::velocity[0], tuning(f, Data::kBoardSpeedX));
    f.call<tilting_ferry_sound_restart>(o);
    enter(f, o, Data::kStarting);
}

GAME_FUNC(0x806DFC88, 0x70, tilting_ferry_state_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    carry_riders(f, o);
    f.call<tilting_ferry_speed_step>(o);
    f.call<tilting_ferry_ride_update>(o);
    f.call<tilting_ferry_sound_follow>(o);
    if (tuning(f, Data::kTravelSpeedX) < f.get(o, GameObject::velocity[0])) enter(f, o, Data::kTravelling);
}

GAME_FUNC(0x806DFCF8, 0x88, tilting_ferry_state_travel) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    carry_riders(f, o);
    f.call<tilting_ferry_tilt_speed_step>(o);
    f.call<tilting_ferry_ride_update>(o);
    f.call<tilting_ferry_sound_follow>(o);
    if (f.get(o, GameObject::local_pos[0]) - f.get(game::work_of(f, o), Work::start_x) > Data::kJourney)
        enter(f, o, Data::kSlowing);
}

GAME_FUNC(0x806DFD80, 0x80, tilting_ferry_state_slow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    carry_riders(f, o);
    f.call<tilting_ferry_speed_step>(o);
    f.call<tilting_ferry_ride_update>(o);
    if (tuning(f, Data::kStopSpeedX) > f.get(o, GameObject::velocity[0])) {
        enter(f, o, Data::kStopped);
        f.call<tilting_ferry_sound_stop>(o);
    } else {
        f.call<tilting_ferry_sound_follow>(o);
    }
}

GAME_FUNC(0x806DFE00, 0x34, tilting_ferry_state_stopped) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tilting_ferry_speed_step>(o);
    f.call<tilting_ferry_ride_update>(o);
    carry_riders(f, o);
}

// (platform, player, offset, half sizes): a rider is held within its edges;
// a player beside it in its side bands is stopped there. r2 = 1 when
// handled.
GAME_FUNC(0x806DFE34, 0x1D0, tilting_ferry_hold_at_edges) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1), v = f.arg_u32(2), h = f.arg_u32(3);
    const float speed = f.get(p, GameObject::velocity[0]);
    if (rides(f, p, o)) {
        const float x = f.get(p, GameObject::local_pos[0]);
        if (x > Data::kRideEdge && speed >= 0.0f) {
            f.set(p, GameObject::local_pos[0], Data::kRideEdge);
            f.set(p, GameObject::velocity[0], 0.0f);
            touch(f, p, Data::kTouchRight);
        } else if (x < -Data::kRideEdge && speed <= 0.0f) {
            f.set(p, GameObject::local_pos[0], -Data::kRideEdge);
            f.set(p, GameObject::velocity[0], 0.0f);
            touch(f, p, Data::kTouchLeft);
        }
        return f.ret(1);
    }
    const bool in_band = f.rd<float>(h + 4) - f.rd<float>(v + 4) < Data::kSideBand;
    const float own_x = f.get(o, GameObject::world_pos[0]);
    if (f.get(p, GameObject::world_pos[0]) - own_x > Data::kRideEdge && in_band) {
        if (speed < 0.0f) return f.ret(0);
        f.set(p, GameObject::velocity[0], 0.0f);
        touch(f, p, Data::kTouchRight);
        return f.ret(1);
    }
    if (f.get(p, GameObject::local_pos[0]) - own_x < -Data::kRideEdge && in_band) {
        if (speed > 0.0f) return f.ret(0);
        f.set(p, GameObject::velocity[0], 0.0f);
        touch(f, p, Data::kTouchLeft);
        return f.ret(1);
    }
    f.ret(0);
}

// (platform, player, offset, half sizes): the player pushed out by the
// nearest side, onto the top from above.
GAME_FUNC(0x806E0004, 0x1C4, tilting_ferry_push_out) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(1), v = f.arg_u32(2), h = f.arg_u32(3);
    const float vx = f.rd<float>(v), vy = f.rd<float>(v + 4), hx = f.rd<float>(h), hy = f.rd<float>(h + 4);
    const auto side = static_cast<int32_t>(f.call<box_nearest_side>(v, h));
    if (side == 1) {
        if (f.get(p, GameObject::velocity[0]) > tuning(f, Data::kPushSpeedRight) && hx - vx > 1.0f)
            f.set(p, GameObject::local_pos[0], f.get(p, GameObject::local_pos[0]) - 1.0f);
        touch(f, p, Data::kTouchRight);
    } else if (side == 2) {
        if (f.get(p, GameObject::velocity[0]) < tuning(f, Data::kPushSpeedLeft) && vx + hx > 1.0f)
            f.set(p, GameObject::local_pos[0], f.get(p, GameObject::local_pos[0]) + 1.0f);
        touch(f, p, Data::kTouchLeft);
    } else if (side == 4) {
        const float speed_y = f.get(p, GameObject::velocity[1]);
        if (speed_y < tuning(f, Data::kLandSpeedY)) {
            f.set(p, GameObject::local_pos[1], f.get(p, GameObject::local_pos[1]) + (vy + hy - 1.0f));
            f.set(p, GameObject::velocity[1], tuning(f, Data::kLandDamping) * speed_y);
        } else if (vy + hy > 1.0f) {
            f.set(p, GameObject::local_pos[1], f.get(p, GameObject::local_pos[1]) + 1.0f);
        }
        touch(f, p, Data::kTouchTop);
    }
}

// Contact (platform, other, offset, half sizes): only the player.
GAME_FUNC(0x806E01C8, 0x54, tilting_ferry_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), v = f.arg_u32(2), h = f.arg_u32(3);
    if (f.get(other, GameObject::kind_code) != game::KindCode::kPlayer) return;
    if (f.call<tilting_ferry_hold_at_edges>(o, other, v, h) == 0) f.call<tilting_ferry_push_out>(o, other, v, h);
}

GAME_FUNC(0x806E021C, 0x34, tilting_ferry_work_reset) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.set(w, Work::start_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, Work::base_y, f.get(o, GameObject::local_pos[1]));
    f.set(w, Work::ridden, 0u);
    for (const auto field : {Work::sag, Work::dip_speed, Work::restore_rate, Work::kick_rate, Work::rider_rate})
        f.set(w, field, 0.0f);
}

// r2 = 1 with the work record set up, 0 when it could not be had.
GAME_FUNC(0x806E0250, 0x44, tilting_ferry_work_make) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.call<tilting_ferry_work_reset>(o);
    f.ret(1);
}

GAME_FUNC(0x806E0294, 0x18, tilting_ferry_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          game::address_of<tilting_ferry_contact>());
}

// Removal: the sound stopped before the record goes.
GAME_FUNC(0x806E02AC, 0x28, tilting_ferry_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tilting_ferry_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

GAME_FUNC(0x806E02D4, 0xC4, tilting_ferry_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - Data::kStartDrop);
    f.set(o, GameObject::local_rot[2], Data::kStartTilt);
    if (f.call<tilting_ferry_work_make>(o) == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.call<tilting_ferry_install_contact>(o);
    f.set(o, GameObject::sound_column, Data::kNoColumn);
    f.call<tilting_ferry_install_contact>(o);
    f.set(o, GameObject::removal_routine, game::address_of<tilting_ferry_remove>());
    f.set(o, GameObject::motion_routine, game::address_of<tilting_ferry_motion>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<tilting_ferry_set_state>(o, Data::kMode, Data::kWaiting, 0u);
}

// (object, mode, sub-state, bob descriptor).
GAME_FUNC(0x806E0398, 0x68, tilting_ferry_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(3);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
    f.call<tilting_ferry_set_motion>(o, n);
}
