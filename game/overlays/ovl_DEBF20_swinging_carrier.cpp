// A flying carrier that waits hidden until the player comes near, then
// flies in a cycle of rises and dives with a bobber hanging below it. Once
// the bobber is knocked loose it falls away spinning, and the carrier hangs
// from a pendulum and swings for the rest of its life, long and short
// swings chosen at random.
#define GAME_SECTION_ROM 0xDEBF20u
#define GAME_SECTION_RAM 0x806CF7A0u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/swinging_carrier.h"
#include "overlays/kind_routines.h"

using game::BobStep;
using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::HangingBobberWork;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ProbeHeader;
using game::SwingingCarrierWork;
using game::work_of;
using Data = game::SwingingCarrierOverlay;

GAME_OVERLAY_SECTION(Data::kSize);

namespace {

void enter(const game::Frame& f, uint32_t o, uint32_t sub, uint32_t motion) {
    f.call<swinging_carrier_set_state>(o, uint32_t{Data::kMode}, sub, motion);
}
uint32_t motion_of(const game::Frame& f, uint32_t o) {
    return static_cast<uint32_t>(f.get(o, GameObject::motion_index));
}
float around(const game::Frame& f, float centre, float spread) {
    return f.call_f<swinging_carrier_random_around>(centre, spread);
}
float angle_of(const game::Frame& f, uint32_t o) { return f.get(work_of(f, o), SwingingCarrierWork::angle); }
uint32_t probe_header(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

// A new random horizontal speed and speed step, as on waking and at each
// restart of the flight cycle.
void launch(const game::Frame& f, uint32_t o, float speed, uint32_t step_spread) {
    f.set(o, GameObject::velocity[0], speed);
    f.set(o, GameObject::velocity_step[0],
          around(f, f.get(o, GameObject::velocity_step[0]), overlay_f32(f, step_spread)));
}

// The flight states' common frame: speed, tilt, then whether the bobber
// was taken (the swing has begun then).
bool fly(const game::Frame& f, uint32_t o) {
    f.call<swinging_carrier_speed_toward_limits>(o);
    f.call<swinging_carrier_flight_tilt>(o);
    return f.call<swinging_carrier_bobber_taken>(o) != 0;
}

// The end of a swing's return: a long swing again with `long_chances` in
// `long_chances` + 1, else a short one, the other way round.
void next_swing(const game::Frame& f, uint32_t o, int32_t long_chances) {
    const uint32_t d = motion_of(f, o) != 0 ? 0 : 1;
    if (f.call<swinging_carrier_random_int>(0, long_chances) != 0) {
        enter(f, o, 4, d);
        f.call<swinging_carrier_long_pendulum>(o, d);
    } else {
        enter(f, o, 6, d);
        f.call<swinging_carrier_short_pendulum>(o, d);
    }
}

// The swing's return states: once the pendulum turns back.
bool turned_back(const game::Frame& f, uint32_t o) {
    const float speed = f.get(work_of(f, o), SwingingCarrierWork::angular_speed);
    return motion_of(f, o) != 0 ? speed > 0.0f : speed < 0.0f;
}

// A pendulum about (0, centre_y) with a random radius, its drift chosen so
// that the object does not jump, pushed by the push of its direction.
void pendulum(const game::Frame& f, uint32_t o, uint32_t direction, float centre_y, float radius, float spread,
              uint32_t pushes) {
    const uint32_t w = work_of(f, o);
    f.set(w, SwingingCarrierWork::centre_y, centre_y);
    f.set(w, SwingingCarrierWork::centre_x, 0.0f);
    const float r = around(f, radius, spread);
    f.set(w, SwingingCarrierWork::radius, r);
    const float a = f.get(w, SwingingCarrierWork::angle);
    f.set(w, SwingingCarrierWork::drift_x,
          f.get(o, GameObject::local_pos[0]) - r * f.call_f<angle_sine>(a) - f.get(w, SwingingCarrierWork::centre_x));
    f.set(w, SwingingCarrierWork::drift_y,
          f.get(o, GameObject::local_pos[1]) - r * f.call_f<angle_cosine>(a) - f.get(w, SwingingCarrierWork::centre_y));
    f.set(w, SwingingCarrierWork::angular_speed, 0.0f);
    f.set(w, SwingingCarrierWork::angular_push, overlay_f32(f, pushes + (direction != 0 ? 4 : 0)));
}

void start_swing(const game::Frame& f, uint32_t o, uint32_t sub, uint32_t direction, bool long_swing) {
    enter(f, o, sub, direction);
    if (long_swing)
        f.call<swinging_carrier_long_pendulum>(o, direction);
    else
        f.call<swinging_carrier_short_pendulum>(o, direction);
    f.set(o, GameObject::motion_routine, game::address_of<swinging_carrier_swing_motion>());
    f.call<swinging_carrier_swing_probe_flags>(o);
}

// The step start of both kinds: entry +0x134 of `entries`. r2 = the start
// routine's result, or the entry when it has none.
void start_step(const game::Frame& f, uint32_t entries) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = entries + ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    const bool has_start = f.get(entry, ObjStateEntry::start_routine) != 0;
    game::kinds::start_entry_from_pose(f, o, entry);
    if (!has_start) f.ret(entry);
}

// A work record of `size` given its values; r2 = 1, or 0 with the
// object's word cleared.
template <auto Values>
void make_work(const game::Frame& f, uint32_t size) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, size));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.call<Values>(o);
    f.ret(1);
}

// Loose: the bobber's own speed from the one that knocked it, its place in
// the world kept as it comes free of the carrier.
void come_loose(const game::Frame& f, uint32_t b, float vx, float vy) {
    f.set(work_of(f, b), HangingBobberWork::spin, f.get(b, GameObject::local_rot[2]));
    f.set(b, GameObject::attach_mode, GameObject::kAttachFree);
    for (uint32_t i = 0; i < 3; i++) f.set(b, GameObject::local_pos[i], f.get(b, GameObject::world_pos[i]));
    f.set(b, GameObject::velocity[0], vx);
    f.set(b, GameObject::velocity[1], vy);
    f.call<swinging_carrier_bobber_set_state>(b, uint32_t{Data::kMode}, 1u, motion_of(f, b));
}

}  // namespace

// Entry: the bobber's and the carrier's inits by kind code; none for any
// other.
GAME_FUNC(0x806CF7A0, 0x40, swinging_carrier_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Data::kBobberKind) return f.ret(game::address_of<swinging_carrier_bobber_init>());
    if (kind == Data::kCarrierKind) return f.ret(game::address_of<swinging_carrier_init>());
    f.ret(0);
}

// (low, high): a random integer of the range; 0 when it is empty, without
// drawing a number when it has one value.
GAME_FUNC(0x806CF7E0, 0x84, swinging_carrier_random_int) {
    Frame f(rdram, ctx);
    const int32_t low = f.arg_s32(0), high = f.arg_s32(1);
    if (high < low) return f.ret(0);
    if (high == low) return f.ret(low);
    const auto r = static_cast<uint32_t>(f.call<random_next>());
    f.ret(low + static_cast<int32_t>(r % static_cast<uint32_t>(high - low + 1)));
}

// (f32 centre, f32 spread): a random value within the spread either side
// of the centre; the centre itself without a spread.
GAME_FUNC(0x806CF864, 0x5C, swinging_carrier_random_around) {
    Frame f(rdram, ctx);
    const float centre = f.arg_f(0), spread = f.arg_f(1);
    if (spread <= 0.0f) return f.ret_f(centre);
    const auto r = static_cast<float>(f.call_d<random_unit_next>());
    f.ret_f((r * spread * 2.0f - spread) + centre);
}

// (object, n): motion descriptor n of the sub-state's array.
GAME_FUNC(0x806CF8C0, 0x5C, swinging_carrier_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kCarrierMotions);
}

// Motion during the swing: the pivot drifts with the speed, the carrier
// hangs from it at the pendulum's angle.
GAME_FUNC(0x806CF91C, 0x9C, swinging_carrier_swing_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, SwingingCarrierWork::drift_x, f.get(w, SwingingCarrierWork::drift_x) + f.get(o, GameObject::velocity[0]));
    f.set(w, SwingingCarrierWork::drift_y, f.get(w, SwingingCarrierWork::drift_y) + f.get(o, GameObject::velocity[1]));
    const float r = f.get(w, SwingingCarrierWork::radius), a = f.get(w, SwingingCarrierWork::angle);
    const float s = f.call_f<angle_sine>(a);
    f.set(o, GameObject::local_pos[0],
          r * s + f.get(w, SwingingCarrierWork::drift_x) + f.get(w, SwingingCarrierWork::centre_x));
    const float c = f.call_f<angle_cosine>(a);
    f.set(o, GameObject::local_pos[1],
          r * c + f.get(w, SwingingCarrierWork::drift_y) + f.get(w, SwingingCarrierWork::centre_y));
}

// Both speeds a step toward their limits while short of them; the last
// step may pass a limit.
GAME_FUNC(0x806CF9B8, 0x7C, swinging_carrier_speed_toward_limits) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    for (uint32_t c = 0; c < 2; c++) {
        const float speed = f.get(o, GameObject::velocity[c]), limit = f.get(o, GameObject::target_velocity[c]);
        if (limit < 0.0f ? speed > limit : speed < limit)
            f.set(o, GameObject::velocity[c], speed + f.get(o, GameObject::velocity_step[c]));
    }
}

// Flight tilt: leans with the horizontal speed, within its limits.
GAME_FUNC(0x806CFA34, 0x84, swinging_carrier_flight_tilt) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float a =
        f.get(w, SwingingCarrierWork::angle) + overlay_f32(f, Data::kTiltFactor) * f.get(o, GameObject::velocity[0]);
    f.set(w, SwingingCarrierWork::angle, std::clamp(a, -Data::kTiltLimit, Data::kTiltLimit));
    f.set(o, GameObject::local_rot[2], f.get(w, SwingingCarrierWork::angle) + Data::kShownAngle);
}

// r2 = 1 when the bobber was taken (knocked away or fallen), the long
// swing begun away from the flight's direction; else 0.
GAME_FUNC(0x806CFAB8, 0x74, swinging_carrier_bobber_taken) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t mode = f.get(f.get(work_of(f, o), SwingingCarrierWork::bobber), GameObject::mode);
    if (mode != Data::kBobberKnockedMode && mode != Data::kBobberFallenMode) return f.ret(0);
    f.call<swinging_carrier_start_long_swing>(o, f.get(o, GameObject::velocity[0]) > 0.0f ? 0u : 1u);
    f.ret(1);
}

// Sub-state 0: hidden until the player is near; then shown with its
// bobber just below the top of the view, flying off at a random speed.
GAME_FUNC(0x806CFB2C, 0xC8, swinging_carrier_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    if (!(std::fabs(f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0])) < Data::kWakeDistance))
        return;
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(work_of(f, o), SwingingCarrierWork::bobber), GameObject::hidden, uint8_t{0});
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    f.set(o, GameObject::local_pos[1], f.get(camera, CameraRecord::top_left[1]) - Data::kWakeBelowTop);
    enter(f, o, 1, motion_of(f, o));
    const float c = overlay_f32(f, Data::kWakeSpeed);
    launch(f, o, around(f, c, c), Data::kWakeStepSpread);
}

// Sub-state 1: rising, until the vertical speed passes its mark.
GAME_FUNC(0x806CFBF4, 0x68, swinging_carrier_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (fly(f, o)) return;
    if (overlay_f32(f, Data::kRiseSpeedY) < f.get(o, GameObject::velocity[1])) enter(f, o, 2, motion_of(f, o));
}

// Sub-state 2: turning over, until the vertical speed falls below its mark.
GAME_FUNC(0x806CFC5C, 0x68, swinging_carrier_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (fly(f, o)) return;
    if (f.get(o, GameObject::velocity[1]) < overlay_f32(f, Data::kFallSpeedY)) enter(f, o, 3, motion_of(f, o));
}

// Sub-state 3: diving, until it climbs again; then the cycle restarts the
// other way at a new random speed.
GAME_FUNC(0x806CFCC4, 0xD0, swinging_carrier_state_dive) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (fly(f, o)) return;
    if (!(f.get(o, GameObject::velocity[1]) > 0.0f)) return;
    if (motion_of(f, o) == 0) {
        enter(f, o, 1, 1);
        launch(f, o, around(f, overlay_f32(f, Data::kTurnSpeedCentre), overlay_f32(f, Data::kTurnSpeedSpread)),
               Data::kRestartStepSpread);
    } else {
        enter(f, o, 1, 0);
        const float c = overlay_f32(f, Data::kReturnSpeed);
        launch(f, o, around(f, c, c), Data::kRestartStepSpread);
    }
}

// Swinging, the carrier's probes take other flags.
GAME_FUNC(0x806CFD94, 0x14, swinging_carrier_swing_probe_flags) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::flags, Data::kSwingProbeFlags);
}

// (object, direction): the long swing begins.
GAME_FUNC(0x806CFDA8, 0x50, swinging_carrier_start_long_swing) {
    Frame f(rdram, ctx);
    start_swing(f, f.arg_u32(0), 4, f.arg_u32(1), true);
}

// (object, direction): the short swing begins.
GAME_FUNC(0x806CFDF8, 0x50, swinging_carrier_start_short_swing) {
    Frame f(rdram, ctx);
    start_swing(f, f.arg_u32(0), 6, f.arg_u32(1), false);
}

// (object, direction): the long pendulum, far below its pivot.
GAME_FUNC(0x806CFE48, 0x144, swinging_carrier_long_pendulum) {
    Frame f(rdram, ctx);
    pendulum(f, f.arg_u32(0), f.arg_u32(1), -60.0f, 80.0f, 20.0f, Data::kLongSwingPush);
}

// The pendulum's angle a step on by its speed, which the push changes.
GAME_FUNC(0x806CFF8C, 0x68, swinging_carrier_swing_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, SwingingCarrierWork::angular_speed,
          f.get(w, SwingingCarrierWork::angular_speed) + f.get(w, SwingingCarrierWork::angular_push));
    f.set(w, SwingingCarrierWork::angle,
          f.call_f<angle_wrap>(f.get(w, SwingingCarrierWork::angle) + f.get(w, SwingingCarrierWork::angular_speed)));
    f.set(o, GameObject::local_rot[2], f.get(w, SwingingCarrierWork::angle) + Data::kShownAngle);
}

// The pivot's speed stepped and dragged (the more the faster), held at its
// limit once past it.
GAME_FUNC(0x806CFFF4, 0xD4, swinging_carrier_swing_drag) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float k = overlay_f32(f, Data::kSwingDrag);
    for (uint32_t c = 0; c < 2; c++) {
        float speed = f.get(o, GameObject::velocity[c]) + f.get(o, GameObject::velocity_step[c]);
        speed = speed > 0.0f ? speed - k * speed - k * speed * speed : speed - k * speed + k * speed * speed;
        const float limit = f.get(o, GameObject::target_velocity[c]);
        if (limit > 0.0f ? speed > limit : speed < limit) speed = limit;
        f.set(o, GameObject::velocity[c], speed);
    }
}

// Sub-state 4: the long swing out, until it passes the bottom; the push
// back from there.
GAME_FUNC(0x806D00C8, 0xA8, swinging_carrier_state_long_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swinging_carrier_swing_step>(o);
    f.call<swinging_carrier_swing_drag>(o);
    const uint32_t n = motion_of(f, o);
    const float a = angle_of(f, o);
    if (n != 0 ? !(a < 0.0f) : !(a > 0.0f)) return;
    enter(f, o, 5, n);
    f.set(work_of(f, o), SwingingCarrierWork::angular_push, overlay_f32(f, Data::kLongSwingBottom + (n != 0 ? 4 : 0)));
}

// Sub-state 5: the long swing back, until it turns; then the next swing.
GAME_FUNC(0x806D0170, 0x134, swinging_carrier_state_long_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swinging_carrier_swing_step>(o);
    f.call<swinging_carrier_swing_drag>(o);
    if (turned_back(f, o)) next_swing(f, o, 2);
}

// (object, direction): the short pendulum, close to its pivot.
GAME_FUNC(0x806D02A4, 0x144, swinging_carrier_short_pendulum) {
    Frame f(rdram, ctx);
    pendulum(f, f.arg_u32(0), f.arg_u32(1), -10.0f, 20.0f, 5.0f, Data::kShortSwingPush);
}

// The angle step, for the short swing.
GAME_FUNC(0x806D03E8, 0x20, swinging_carrier_short_swing_step) {
    Frame f(rdram, ctx);
    f.call<swinging_carrier_swing_step>(f.arg_u32(0));
}

// The drag, for the short swing.
GAME_FUNC(0x806D0408, 0x20, swinging_carrier_short_swing_drag) {
    Frame f(rdram, ctx);
    f.call<swinging_carrier_swing_drag>(f.arg_u32(0));
}

// Sub-state 6: the short swing out, until it passes the bottom.
GAME_FUNC(0x806D0428, 0x98, swinging_carrier_state_short_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swinging_carrier_short_swing_step>(o);
    f.call<swinging_carrier_short_swing_drag>(o);
    const uint32_t n = motion_of(f, o);
    const float a = angle_of(f, o);
    if (n != 0 ? a < 0.0f : a > 0.0f) enter(f, o, 7, n);
}

// Sub-state 7: the short swing on, until it is back across the bottom;
// the push back from there.
GAME_FUNC(0x806D04C0, 0xA8, swinging_carrier_state_short_on) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swinging_carrier_short_swing_step>(o);
    f.call<swinging_carrier_short_swing_drag>(o);
    const uint32_t n = motion_of(f, o);
    const float a = angle_of(f, o);
    if (n != 0 ? !(a > 0.0f) : !(a < 0.0f)) return;
    enter(f, o, 8, n);
    f.set(work_of(f, o), SwingingCarrierWork::angular_push, overlay_f32(f, Data::kShortSwingBottom + (n != 0 ? 4 : 0)));
}

// Sub-state 8: the short swing back, until it turns; then the next swing,
// long the likelier.
GAME_FUNC(0x806D0568, 0x134, swinging_carrier_state_short_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swinging_carrier_short_swing_step>(o);
    f.call<swinging_carrier_short_swing_drag>(o);
    if (turned_back(f, o)) next_swing(f, o, 3);
}

// The carrier's step entry by +0x134, its start routine and pose.
GAME_FUNC(0x806D069C, 0x70, swinging_carrier_start_step) {
    Frame f(rdram, ctx);
    start_step(f, overlay_base() + Data::kCarrierEntries);
}

// (carrier): its bobber made, attached below it and set up; r2 = 1, or 0
// when no bobber could be had.
GAME_FUNC(0x806D070C, 0xEC, swinging_carrier_make_bobber) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kBobberKind}));
    if (n == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = static_cast<uint32_t>(Data::kBobberKind) << 16 | n;
    const uint32_t b = U32(f.call<object_create>(id, 0u, 0u, Data::kBobberDepth, 0u));
    if (b == 0) return f.ret(0);
    f.set(b, GameObject::id_low,
          static_cast<uint16_t>((f.get(b, GameObject::id_low) & game::ObjId::kClassMask) |
                                (n & game::ObjId::kInstanceMask)));
    f.call<object_child_attach>(o, b);
    if (f.call<swinging_carrier_bobber_init>(b) == 0) return f.ret(0);
    f.set(b, GameObject::attach_mode, GameObject::kAttachRotate);
    f.set(b, GameObject::local_rot[2], -Data::kShownAngle);
    f.set(b, GameObject::local_pos[0], -4.0f);
    f.set(b, GameObject::local_pos[1], 0.0f);
    f.call<object_category_lists_register>(b);
    f.set(work_of(f, o), SwingingCarrierWork::bobber, b);
    f.ret(1);
}

// The carrier's work values: tilted back, no pendulum yet.
GAME_FUNC(0x806D07F8, 0x30, swinging_carrier_work_values) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, SwingingCarrierWork::angle, SwingingCarrierWork::kStartAngle);
    f.set(w, SwingingCarrierWork::drift_x, 0.0f);
    f.set(w, SwingingCarrierWork::drift_y, 0.0f);
    f.set(w, SwingingCarrierWork::centre_x, 0.0f);
    f.set(w, SwingingCarrierWork::centre_y, 0.0f);
    f.set(w, SwingingCarrierWork::angular_speed, 0.0f);
    f.set(w, SwingingCarrierWork::angular_push, 0.0f);
}

// The carrier's work record; r2 = 1, or 0 when none could be had.
GAME_FUNC(0x806D0828, 0x44, swinging_carrier_make_work) {
    Frame f(rdram, ctx);
    make_work<swinging_carrier_work_values>(f, SwingingCarrierWork::kSize);
}

// Work record and step start; r2 = 1, or 0 without work.
GAME_FUNC(0x806D086C, 0x3C, swinging_carrier_make_work_and_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<swinging_carrier_make_work>(o) == 0) return f.ret(0);
    f.call<swinging_carrier_start_step>(o);
    f.ret(1);
}

// Carrier set-up: hidden and waiting, its bobber made; without work or a
// bobber it destroys itself.
GAME_FUNC(0x806D08A8, 0x94, swinging_carrier_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<swinging_carrier_make_work_and_start>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kCarrierGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    enter(f, o, 0, 0);
    if (f.call<swinging_carrier_make_bobber>(o) == 0) f.call<object_destroy>(o);
}

// (object, mode, sub-state, n): the routine of the carrier's table and
// motion descriptor n.
GAME_FUNC(0x806D093C, 0x60, swinging_carrier_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<swinging_carrier_set_motion>(f, overlay_base() + Data::kCarrierStates,
                                                                          Data::kCarrierStateRow);
}

// The bob's clock: every fifth frame a step up or down, turning at the
// ends, so the steps run 0, 1, 2, 3, 2, 1, 0, 1 ...
GAME_FUNC(0x806D099C, 0x68, swinging_carrier_bob_tick) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t ticks = f.get(w, HangingBobberWork::ticks) + 1;
    f.set(w, HangingBobberWork::ticks, ticks);
    if (ticks < HangingBobberWork::kTicksPerStep) return;
    f.set(w, HangingBobberWork::ticks, 0);
    const int32_t step = f.get(w, HangingBobberWork::step);
    if (f.get(w, HangingBobberWork::direction) == HangingBobberWork::kUp) {
        f.set(w, HangingBobberWork::step, step + 1);
        if (step + 1 > HangingBobberWork::kTurnDownAbove)
            f.set(w, HangingBobberWork::direction, HangingBobberWork::kDown);
    } else if (f.get(w, HangingBobberWork::direction) == HangingBobberWork::kDown) {
        f.set(w, HangingBobberWork::step, step - 1);
        if (step - 1 <= HangingBobberWork::kTurnUpAtOrBelow)
            f.set(w, HangingBobberWork::direction, HangingBobberWork::kUp);
    }
}

// Bobber sub-state 0: bobbing on its step's height and stretch.
GAME_FUNC(0x806D0A04, 0x64, swinging_carrier_bobber_state_bob) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto i = static_cast<uint32_t>(f.get(w, HangingBobberWork::step));
    f.call<swinging_carrier_bob_tick>(o);
    const uint32_t e = overlay_base() + Data::kBobSteps + BobStep::kSize * i;
    f.set(o, GameObject::local_pos[1], f.get(e, BobStep::height) + f.get(w, HangingBobberWork::base_y));
    f.wr<uint32_t>(GameObject::local_scale.at(o, 1), f.get(e, BobStep::scale_y));
}

// Bobber sub-state 1: loose, falling and speeding away, spinning on a
// small circle.
GAME_FUNC(0x806D0A68, 0xA4, swinging_carrier_bobber_state_loose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     f.rd<uint32_t>(GameObject::target_velocity.at(o, 1))));
    const float vx = f.get(o, GameObject::velocity[0]);
    f.set(o, GameObject::velocity[0], vx * overlay_f32(f, Data::kLooseSpeedGrowth) + vx);
    f.set(w, HangingBobberWork::spin, f.call_f<angle_wrap>(f.get(w, HangingBobberWork::spin) - Data::kLooseSpin));
    const float spin = f.get(w, HangingBobberWork::spin);
    f.set(o, GameObject::local_rot[2], spin);
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + f.call_f<angle_cosine>(spin));
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + f.call_f<angle_sine>(spin));
}

// Bobber contact (bobber, other): the player bounces off it and the
// partner knocks it on; either way it comes loose and the carrier swings.
GAME_FUNC(0x806D0B0C, 0x1F4, swinging_carrier_bobber_contact) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(b, GameObject::sub_state) != 0) return;
    const uint16_t kind = f.get(other, GameObject::kind_code);
    const uint32_t carrier = f.get(b, GameObject::parent);
    if (kind == game::ObjId::kPlayerKind) {
        f.call<shared_state_request_knock_up>(other);
        come_loose(f, b, 0.0f, 0.0f);
        if (carrier != 0)
            f.call<swinging_carrier_start_long_swing>(carrier,
                                                      f.get(carrier, GameObject::velocity[0]) > 0.0f ? 0u : 1u);
        const uint32_t h = probe_header(f, b);
        f.set(h, ProbeHeader::contact_flags,
              static_cast<uint16_t>(f.get(h, ProbeHeader::contact_flags) & Data::kLooseContactMask));
    } else if (kind == game::ObjId::kPartnerKind) {
        const float vx = f.get(other, GameObject::velocity[0]);
        come_loose(f, b, vx, f.get(other, GameObject::velocity[1]) * overlay_f32(f, Data::kKnockSpeedFactor));
        if (carrier != 0) f.call<swinging_carrier_start_short_swing>(carrier, vx > 0.0f ? 0u : 1u);
    } else {
        return;
    }
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(b, GameObject::screen_x), f.get(b, GameObject::screen_y)));
    f.call<sound_request_effect>(Data::kSound, args);
}

// (bobber, n): motion descriptor n of the sub-state's array.
GAME_FUNC(0x806D0D00, 0x4C, swinging_carrier_bobber_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kBobberMotions, o) +
                                             game::MotionDescriptor::kSize * n);
}

// The bobber's step entry by +0x134, its start routine and pose.
GAME_FUNC(0x806D0D4C, 0x70, swinging_carrier_bobber_start_step) {
    Frame f(rdram, ctx);
    start_step(f, overlay_base() + Data::kBobberEntries);
}

// The bobber's work values: rising from step 0 about its start height.
GAME_FUNC(0x806D0DBC, 0x28, swinging_carrier_bobber_work_values) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, HangingBobberWork::base_y, f.get(o, GameObject::local_pos[1]));
    f.set(w, HangingBobberWork::spin, 0.0f);
    f.set(w, HangingBobberWork::direction, HangingBobberWork::kUp);
    f.set(w, HangingBobberWork::step, 0);
    f.set(w, HangingBobberWork::ticks, 0);
}

// The bobber's work record; r2 = 1, or 0 when none could be had.
GAME_FUNC(0x806D0DE4, 0x44, swinging_carrier_bobber_make_work) {
    Frame f(rdram, ctx);
    make_work<swinging_carrier_bobber_work_values>(f, HangingBobberWork::kSize);
}

// The bobber takes its contacts through its own routine.
GAME_FUNC(0x806D0E28, 0x18, swinging_carrier_bobber_install_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine,
          game::address_of<swinging_carrier_bobber_contact>());
}

// Bobber set-up: hidden until its carrier wakes, bobbing. r2 = 0 without
// work, else what its step start left.
GAME_FUNC(0x806D0E40, 0x88, swinging_carrier_bobber_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<swinging_carrier_bobber_make_work>(o) == 0) return f.ret(0);
    f.call<swinging_carrier_bobber_install_contact>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kBobberGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<swinging_carrier_bobber_set_state>(o, uint32_t{Data::kMode}, 0u, 0u);
    f.call<swinging_carrier_bobber_start_step>(o);
}

// (bobber, mode, sub-state, n): the routine of the bobber's table and
// motion descriptor n.
GAME_FUNC(0x806D0EC8, 0x60, swinging_carrier_bobber_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<swinging_carrier_bobber_set_motion>(
        f, overlay_base() + Data::kBobberStates, Data::kBobberStateRow);
}
