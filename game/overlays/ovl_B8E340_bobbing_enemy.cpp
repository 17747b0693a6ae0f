// The enemies of this overlay: three bobbing enemies that lean into their
// travel, hurt the player on contact and are stomped or struck away; the
// circling enemy with its spawner; a decoration; and the arm segments that
// swing out from a pivot and pull back in cycles.
#define GAME_SECTION_ROM 0xB8E340u
#define GAME_SECTION_RAM 0x8042E0E0u
#include <cmath>
#include <cstdint>

#include "game/function.h"
#include "game/records/bobbing_enemies.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "collision/probe_access.h"
#include "overlays/kind_routines.h"

using namespace game;
using namespace game::kinds;
using Data = BobbingEnemyOverlay;
using Bob = BobbingEnemyWork;
using Circle = CirclingEnemyWork;
using Arm = ArmSegmentWork;
using Spawn = ArmSpawnRecord;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// The rotation about the z axis, in degrees. The bobbing kinds keep their lean here, the circling
// enemy its place on the circle, and the arm segments the direction they reach in.
constexpr auto kAngle = GameObject::local_rot[2];
// Used as the bob's target speed both ways, as the start speed in y, and as the x speed the riser
// takes up when its rise ends.
constexpr float kBobSpeed = 0.5f;
// Turns a contact offset into a speed: an offset of 40 gives a speed of 2 away from the hit.
constexpr float kLaunchDivisor = 20.0f;
constexpr float kStompBounce = -5.0f;
// Degrees per frame, so a defeated enemy makes a full turn in 36 frames.
constexpr float kSpinStep = 10.0f;
// The lean grows by 22.5 degrees per unit of x speed up to a speed of 4, so it levels off at 90
// degrees.
constexpr float kLeanPerSpeed = 22.5f, kLeanSpeedCap = 4.0f;
constexpr float kArmScale = 1.0f;  // an arm segment is drawn at its own size

// The pose doubles as the facing. It serves as a table index and as the last argument of the mode
// setters, so it has to stay 0 or 1.
uint32_t facing_of(const Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::pose)); }
// The records hold offsets from the start of the overlay, so the base is added on each use. The
// member pointer picks which of the kind's tables is wanted.
uint32_t table(const EnemyKindTables& t, uint32_t EnemyKindTables::*which) { return overlay_base() + t.*which; }

// Routines of this overlay that take their floats in f12 and f14 after an
// address in a0.
template <auto Fn>
gpr call_with_floats(const Frame& f, uint32_t a0, float x, float y = 0.0f) {
    // The floats go straight into the registers, because arguments given to f.call after an
    // address would not land in f12 and f14, where the callee's arg_f(0) and arg_f(1) look for
    // them.
    zadove_freg(f.ctx, 12).fl = x;
    zadove_freg(f.ctx, 14).fl = y;
    return f.call<Fn>(a0);
}
template <auto Fn>
float call_f_with_floats(const Frame& f, uint32_t a0, float x) {
    // As above, but for a routine whose result is a float, which call_f hands back.
    zadove_freg(f.ctx, 12).fl = x;
    return f.call_f<Fn>(a0);
}

void set_contact_routine(const Frame& f, uint32_t o, uint32_t routine) {
    // The routine hangs on the header of the object's probe set, two pointers away, so the probe
    // set has to exist before this is called.
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine, routine);
}

// The mode setter of a kind: mode and sub-kind bytes, the routine of the
// mode's row, the motion and the state entry.
template <auto SetMotion, auto StartEntry>
void mode_setter(const Frame& f, const EnemyKindTables& t) {
    // The row length is kept in words and the table helper takes bytes, hence the factor 4: a row
    // of 3 routine addresses spans 12 bytes.
    set_table_state<SetMotion, StartEntry>(f, overlay_base() + t.modes, 4 * t.row);
}

// Speed y toward its target; the target is up below home height and down
// above it.
void bob(const Frame& f, uint32_t o) {
    // The speed moves before the new target is chosen, so crossing the home height changes the
    // speed from the next frame on. This makes the enemy overshoot and swing about home instead of
    // stopping there.
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    const float y = f.get(o, GameObject::local_pos[1]), home = f.get(work_of(f, o), Bob::home[1]);
    // The comparison is by value of y: below home the target is +0.5, above it -0.5. Exactly at
    // home the old target stands, so the motion carries on through.
    if (y < home) {
        f.set(o, GameObject::target_velocity[1], kBobSpeed);
    } else if (y > home) {
        f.set(o, GameObject::target_velocity[1], -kBobSpeed);
    }
}

// The lean into the travel; facing 1 while speed x is below the kind's
// threshold.
void lean(const Frame& f, uint32_t face_speed) {
    const uint32_t o = f.arg_u32(0);
    // The angle is worked out from the velocity as it is now, so callers update the speed first.
    // The work record also receives the target angle on the way.
    f.set(o, kAngle, f.call_f<bobbing_enemy_lean_angle>(o, work_of(f, o)));
    // With a threshold of 0, for example, a speed of -0.5 gives facing 1 and 0.5 gives facing 0.
    // The threshold comes from the overlay's data and differs by kind.
    f.set(o, GameObject::pose, overlay_f32(f, face_speed) > f.get(o, GameObject::velocity[0]) ? 1 : 0);
}

// A contact: a player on top stomps it (and bounces), from the sides it is
// hurt; a striking attacker defeats it too. The defeated one flies off.
template <auto SetMode>
void contact(const Frame& f, uint32_t defeated) {
    // All four arguments are read before the first call, since a call reuses the argument
    // registers. The offset and half-size are addresses, not values.
    const uint32_t self = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == ObjId::kPlayerKind) {
        // Side 3 is the one that counts as a stomp. On the other sides only the player is affected
        // and the enemy carries on in its present state.
        if (f.call<box_nearest_side>(offset, half) != 3) {
            f.call<shared_state_request_contact>(other, self, offset, 0u);
            return;
        }
        // The bounce is passed as raw bits because it follows an integer argument and so travels
        // in an integer register.
        f.call<shared_state_request_knock_vertical>(other, zadove_float_to_bits(kStompBounce));
    } else if (kind != Data::kAttackerKind || f.get(other, GameObject::mode) != Data::kAttackMode) {
        return;
    }
    // The state number for defeat is a parameter because the riser has more states before it (4)
    // than the bobber and the pacer (2). The fling comes after the mode change, so its speeds are
    // the ones that remain whatever the new state's motion set.
    f.call<SetMode>(self, 1u, defeated, static_cast<uint32_t>(f.get(self, GameObject::motion_index)));
    f.call<bobbing_enemy_fling>(self, offset);
}

// The work record of a bobbing enemy with its home where it stands.
void bob_work(const Frame& f, uint32_t o) {
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    // The field receives the address of the overlay's graphics record, not flag bits.
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Bob::kSize));
    // The record is hooked to the object before the caller sets a state, because the state
    // routines reach it through work_of.
    f.set(o, GameObject::work, w);
    f.set(w, Bob::spare_a, 0.0f);
    f.set(w, Bob::spare_b, 0.0f);
    // Home is the place at init. The bob centres on its y, the pacer measures its band from its x,
    // and the riser later replaces its y.
    for (uint32_t i = 0; i < 3; i++) f.set(w, Bob::home[i], f.get(o, GameObject::local_pos[i]));
}

template <auto SetMode, auto Install>
void bob_init(const Frame& f, uint32_t start_speeds) {
    const uint32_t o = f.arg_u32(0);
    bob_work(f, o);
    // The mode setter runs first, so the facing it leaves picks the start speed below and the
    // velocities written afterwards are not overwritten by it.
    f.call<SetMode>(o, 1u, 1u, 1u);
    // One float per facing: facing 0 reads the first, facing 1 the one 4 bytes on.
    f.set(o, GameObject::velocity[0], f.rd<float>(overlay_base() + start_speeds + 4 * facing_of(f, o)));
    f.set(o, GameObject::velocity[1], kBobSpeed);
    // The contact routine goes in last, when home, state and speeds are all in place.
    f.call<Install>(o);
}

// The routine a 2-word table names for the object's facing.
void call_by_facing(const Frame& f, uint32_t o, uint32_t routines) {
    // Facing 0 calls the first address and facing 1 the second, 4 bytes on. There is no range
    // check, so another pose value would call whatever word follows the table.
    f.call_addr(f.rd<uint32_t>(overlay_base() + routines + 4 * facing_of(f, o)), o);
}

// True when the player is there and strictly within 100 of x.
bool player_within(const Frame& f, float x) {
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return false;
    const float px = f.get(player, GameObject::local_pos[0]);
    // Only x counts, the height does not. With x at 500 a player at 401 or 599 is near, while one
    // at exactly 400 or 600 is not.
    return px > x - Data::kWakeDistance && px < x + Data::kWakeDistance;
}

// The circling enemy taking part in the contacts.
void join_contacts(const Frame& f, uint32_t o) {
    // The request flag is written first, so it is already set when the lists are joined.
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::want_list1, int16_t{1});
    f.call<object_join_contact_lists>(o);
}

// Home where it stands; it starts 100 to the side (toward the player's
// side when `right`) and 200 lower, its circle 10 below it.
void circler_place(const Frame& f, uint32_t o, uint32_t w, bool right) {
    // Home must be saved before the position is shifted, since waking, turning and drifting are
    // all judged against the original place.
    for (uint32_t i = 0; i < 3; i++) f.set(w, Circle::home[i], f.get(o, GameObject::local_pos[i]));
    f.set(o, GameObject::local_pos[0],
          f.get(o, GameObject::local_pos[0]) + (right ? Data::kWakeDistance : -Data::kWakeDistance));
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - 2.0f * Data::kWakeDistance);
    // An object at (500, 300) with `right` set keeps home (500, 300), gets start (600, 100), and
    // the circle below is centred on (600, 90) with radius 10.
    for (uint32_t i = 0; i < 3; i++) f.set(w, Circle::start[i], f.get(o, GameObject::local_pos[i]));
    // This reads the object's position, so it has to follow the shift. The centre lies straight
    // along y from the object, which matches an angle of 0 on the circle.
    call_with_floats<bobbing_enemy_circler_set_circle>(f, o, 0.0f, -10.0f);
}

void plain_display(const Frame& f, uint32_t o) {
    // Shared by the circling enemy, its spawned form, the decoration and the arm segments. The
    // bobbing kinds make the same settings in bob_work.
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.set(o, GameObject::kind_word, 0);
}

// The swing of the circling enemy: the swing parameter moved by its step up
// to (or down to) its limit, the speeds and the angle from it.
void swing(const Frame& f, uint32_t base, bool rising) {
    // `base` names a block of seven floats: limit, step, x speed scale, y speed scale, the swing
    // value that counts as no turn, the divisor for degrees, and the angle at that point.
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float limit = overlay_f32(f, base), step = overlay_f32(f, base + 4);
    float s = f.get(w, Circle::swing) + (rising ? step : -step);
    // Clamped to the limit, so the last step may be shorter. Rising from 1.9 by 0.25 with a limit
    // of 2 gives 2, not 2.15.
    if (rising ? s > limit : s < limit) s = limit;
    f.set(w, Circle::swing, s);
    // The swing value is the argument of both functions, so the speeds trace an arc: at 0 the x
    // speed is 0 and the y speed is its full scale, and x takes over as the value grows.
    f.set(o, GameObject::velocity[0], overlay_f32(f, base + 8) * f.call_f<fsin>(s));
    f.set(o, GameObject::velocity[1], overlay_f32(f, base + 12) * f.call_f<fcos>(s));
    const float turn = (s - overlay_f32(f, base + 16)) * 180.0f / overlay_f32(f, base + 20);
    // The two directions turn opposite ways from the same kind of base angle, so the falling side
    // subtracts what the rising side adds.
    f.set(o, kAngle, rising ? turn + overlay_f32(f, base + 24) : overlay_f32(f, base + 24) - turn);
}

// The arm segment's radius moved by its speed; at the end of its reach
// (16 out, 0 in) it is held, stops and waits.
void reach(const Frame& f, bool out, int16_t wait, uint32_t next) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<bobbing_enemy_arm_run_step>(o);
    // The segment is placed before its radius changes, so a new radius shows one frame later.
    f.call<bobbing_enemy_arm_place>(o);
    const float r = f.get(w, Arm::radius);
    // A segment already at the end of its reach skips the move and does not set the state a second
    // time.
    if (out ? r < Arm::kReach : r > 0.0f) {
        const float nr = r + f.get(w, Arm::speed);
        const bool end = out ? nr >= Arm::kReach : nr <= 0.0f;
        // Held exactly at the end: going out from 15 at speed 2 would give 17, so 16 is stored.
        // The waiting state then starts from an exact radius.
        f.set(w, Arm::radius, end ? (out ? Arm::kReach : 0.0f) : nr);
        if (end) {
            // Both the speed and its target are cleared. With the target left standing, the speed
            // step below would at once start building speed again.
            f.set(w, Arm::target_speed, 0.0f);
            f.set(w, Arm::speed, 0.0f);
            f.set(w, Arm::wait, wait);
            f.call<bobbing_enemy_arm_set_state>(o, 1u, next, static_cast<uint32_t>(f.get(w, Arm::side)));
        }
    }
    // The speed changes after the move, so a segment just released moves by 0 in its first frame
    // and then gathers speed.
    f.call<bobbing_enemy_arm_speed_step>(w);
}

// The arm segment waiting; the wait over, it starts toward `speed`.
void arm_wait(const Frame& f, float speed, uint32_t next) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<bobbing_enemy_arm_run_step>(o);
    // The count is tested before it is lowered: a wait of 60 returns 60 times and the segment
    // starts on the 61st call.
    const int16_t left = f.get(w, Arm::wait);
    if (left != 0) {
        f.set(w, Arm::wait, static_cast<int16_t>(left - 1));
        return;
    }
    // Only the target is set. The speed itself is still 0 from the end of the last move and is
    // built up by the reaching state.
    f.set(w, Arm::target_speed, speed);
    f.call<bobbing_enemy_arm_set_state>(o, 1u, next, static_cast<uint32_t>(f.get(w, Arm::side)));
}

}  // namespace

// bobbing_enemy_entry: entry (offset 0): the init dispatcher for every kind code.
GAME_FUNC(0x8042E0E0, 0x10, bobbing_enemy_entry) {
    // The entry does not run the init. It returns the address of the dispatcher, and the caller
    // does the calling.
    Frame f(rdram, ctx);
    f.ret(address_of<bobbing_enemy_init_by_kind>());
}

// bobbing_enemy_init_by_kind(object): the init of the kind; kinds not of this overlay
// get none.
GAME_FUNC(0x8042E0F0, 0xA8, bobbing_enemy_init_by_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Every kind of this overlay comes through here, because the entry gives the same routine
    // whatever the kind code.
    switch (f.get(o, GameObject::kind_code)) {
        case Data::kBobberKind:
            f.call<bobbing_enemy_bobber_init>(o);
            break;
        case Data::kPacerKind:
            f.call<bobbing_enemy_pacer_init>(o);
            break;
        case Data::kRiserKind:
            f.call<bobbing_enemy_riser_init>(o);
            break;
        case Data::kCirclerKind:
            f.call<bobbing_enemy_circler_init>(o);
            break;
        case Data::kDecorKind:
            f.call<bobbing_enemy_decor_init>(o);
            break;
        case Data::kArmKind:
            f.call<bobbing_enemy_arm_init>(o);
            break;
        case Data::kEmptyKind:
            f.call<bobbing_enemy_empty_init>(o);
            break;
        // An unknown kind is left as it was made, with no work record and no state set here.
        default:
            break;
    }
}

// bobbing_enemy_probe_floor(object): the probes, and the push-out out of a tile while
// falling.
GAME_FUNC(0x8042E198, 0x88, bobbing_enemy_probe_floor) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    // The push routine is handed over by address, and the 1.0 as raw bits because it travels in an
    // integer register.
    f.call<probe_solid_callback>(o, 0u, address_of<probe_entry_push_layered_biased>(), zadove_float_to_bits(1.0f));
    // The push happens only above the threshold speed and when probe entry 0 is valid. The entry
    // is read after the calls above, so it reflects this frame's probes.
    if (overlay_f32(f, Data::kProbeFallSpeed) < f.get(o, GameObject::velocity[1]) &&
        f.get(collision::entry_of(rdram, o, 0), ProbeEntry::valid) != 0)
        f.call<probe_solid_callback_push>(o, 0u, address_of<removal_routine_empty>());
}

// bobbing_enemy_fling(object, contact offset): out of the contacts, and flung
// away from the hit, never upward.
GAME_FUNC(0x8042E220, 0x78, bobbing_enemy_fling) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), offset = f.arg_u32(1);
    // Leaving the lists keeps a defeated enemy from being stomped or from hurting the player while
    // it flies off.
    f.call<object_category_lists_unregister>(o);
    f.set(o, GameObject::velocity[0], -f.rd<float>(offset) / kLaunchDivisor);
    // The y speed is capped at 0. An offset of (-40, 60) gives the speed (2, -3), while (30, -40)
    // gives (-1.5, 0), because the 2 that would come out in y is cut off.
    f.set(o, GameObject::velocity[1], std::fmin(0.0f, -f.rd<float>(offset + 4) / kLaunchDivisor));
}

// bobbing_enemy_defeated_spin(object): the defeated spin, released once off screen.
GAME_FUNC(0x8042E298, 0x190, bobbing_enemy_defeated_spin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    const bool facing = f.get(o, GameObject::pose) == 1;
    // The turn depends on travel and facing together. The angle rises for facing 1 with a negative
    // x speed and for facing 0 otherwise; in the two other cases it falls.
    const bool up = f.get(o, GameObject::velocity[0]) < 0.0f ? facing : !facing;
    // The angle is cut to whole degrees each frame. The wrap below then works on integers: 355
    // rising becomes 365 and then 5, while 5 falling becomes -5 and then 355.
    int32_t a = static_cast<int32_t>(f.get(o, kAngle) + (up ? kSpinStep : -kSpinStep));
    if (up) {
        a %= 360;
    } else if (a < 0) {
        a += 360;
    }
    f.set(o, kAngle, static_cast<float>(a));
    // The release comes last, as the object must not be touched after it.
    if (f.call<object_on_screen_or_fixed>(o) == 0) f.call<object_tree_release>(o);
}

// bobbing_enemy_heading(f12 y, f14 x): the heading in degrees to hundredths,
// 0 to 360.
GAME_FUNC(0x8042E428, 0x68, bobbing_enemy_heading) {
    Frame f(rdram, ctx);
    // The divisor comes from the overlay's data and, with the 180, converts the arc tangent to
    // degrees.
    const float deg = f.call_f<fatan2>(f.arg_f(0), f.arg_f(1)) * 180.0f / overlay_f32(f, Data::kHalfTurn);
    // Working in whole hundredths cuts off finer digits and allows an integer remainder: 370.129
    // becomes 37012, then 1012, then 10.12. The remainder keeps the sign of its input.
    f.ret_f(static_cast<float>(static_cast<int32_t>(deg * 100.0f) % 36000) / 100.0f);
}

// bobbing_enemy_turn_toward(a0 target, f12 current): the current angle turned the short
// way toward the target by a twentieth of the way, at least a degree, never
// past it.
GAME_FUNC(0x8042E490, 0x22C, bobbing_enemy_turn_toward) {
    Frame f(rdram, ctx);
    // The target is passed by address and not by value, so a caller has to store it first.
    const float t = f.rd<float>(f.arg_u32(0));
    // The current angle is brought to the same hundredths form that the heading has.
    const float c = static_cast<float>(static_cast<int32_t>(f.arg_f(0) * 100.0f) % 36000) / 100.0f;
    if (t == c) return f.ret_f(c);
    const float d = f.call_f<float_absolute>(t - c);
    // The direct way is taken up to 180 degrees, otherwise the way through 0. From 350 to 10 the
    // difference is 340, so the angle rises and has 20 to go; from 10 to 350 it falls by the same
    // way.
    const bool rise = (t > c) == (d <= 180.0f);
    const float way = d <= 180.0f ? d : 360.0f - d;
    // The twentieth makes the turn ease out, and the minimum of one degree makes it finish. With
    // 100 degrees to go it turns 5, with 10 to go it turns 1.
    const float step = std::fmax(way / 20.0f, 1.0f);
    // When the step would cover the rest, the target itself is returned, so the angle settles on
    // it and does not jitter around it.
    if (step >= way) return f.ret_f(t);
    float r = rise ? c + step : c - step;
    // Brings the result back into one turn after passing 0: 0.5 turned down by 1 gives -0.5,
    // stored as 359.5.
    if (r >= 360.0f) {
        r -= 360.0f;
    } else if (r < 0.0f) {
        r += 360.0f;
    }
    f.ret_f(r);
}

// bobbing_enemy_lean_angle(object, work): the lean's angle for the travel; f0.
GAME_FUNC(0x8042E6BC, 0x94, bobbing_enemy_lean_angle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    // The size of the speed is used, so travel to either side gives the same lean. Which side the
    // enemy looks to is the pose's business, set in lean.
    const float vx = f.call_f<float_absolute>(f.get(o, GameObject::velocity[0]));
    const float v = std::fmin(vx, kLeanSpeedCap);
    const float heading = f.call_f<bobbing_enemy_heading>(-f.get(o, GameObject::velocity[1]), vx);
    // The target is the slope of the travel less the lean for the speed. At speed 6 the cap counts
    // 4, so 90 degrees are taken off. It is stored because the turn routine reads its target
    // through an address.
    f.set(w, Bob::heading, heading - kLeanPerSpeed * v);
    f.ret_f(call_f_with_floats<bobbing_enemy_turn_toward>(f, Bob::heading.at(w), f.get(o, kAngle)));
}

// bobbing_enemy_bobber_set_motion: kind 0x4089.
GAME_FUNC(0x8042E750, 0x5C, bobbing_enemy_bobber_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, table(Data::kBobber, &EnemyKindTables::motions));
}
GAME_FUNC(0x8042E7AC, 0x78, bobbing_enemy_bobber_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, table(Data::kBobber, &EnemyKindTables::entries));
}
GAME_FUNC(0x8042E824, 0x5C, bobbing_enemy_bobber_run_step) {
    Frame f(rdram, ctx);
    run_table_step(f);
}
GAME_FUNC(0x8042E880, 0x58, bobbing_enemy_bobber_lean) {
    Frame f(rdram, ctx);
    // The threshold is this kind's own. The rest is shared with the pacer and the riser.
    lean(f, Data::kBobberFaceSpeed);
}
GAME_FUNC(0x8042E8D8, 0xD8, bobbing_enemy_bobber_contact) {
    Frame f(rdram, ctx);
    // State 2 is this kind's defeated state.
    contact<bobbing_enemy_bobber_set_state>(f, 2);
}
GAME_FUNC(0x8042E9B0, 0x8C, bobbing_enemy_bobber_state_bob) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The order matters: the bob settles this frame's speed, the lean reads it and sets the pose,
    // and the step routine then runs with both up to date.
    bob(f, o);
    f.call<bobbing_enemy_bobber_lean>(o);
    f.call<bobbing_enemy_bobber_run_step>(o);
}
GAME_FUNC(0x8042EA3C, 0x20, bobbing_enemy_bobber_state_defeated) {
    Frame f(rdram, ctx);
    // The step routine is not run here, so a defeated enemy only falls and spins.
    f.call<bobbing_enemy_defeated_spin>(f.arg_u32(0));
}
GAME_FUNC(0x8042EA5C, 0x18, bobbing_enemy_bobber_set_contact) {
    Frame f(rdram, ctx);
    // Each kind installs a contact routine of its own, because the routine has to call that kind's
    // mode setter.
    set_contact_routine(f, f.arg_u32(0), address_of<bobbing_enemy_bobber_contact>());
}
GAME_FUNC(0x8042EA74, 0xC8, bobbing_enemy_bobber_init) {
    Frame f(rdram, ctx);
    bob_init<bobbing_enemy_bobber_set_state, bobbing_enemy_bobber_set_contact>(f, Data::kBobberStartSpeed);
}
GAME_FUNC(0x8042EB3C, 0x6C, bobbing_enemy_bobber_set_state) {
    Frame f(rdram, ctx);
    mode_setter<bobbing_enemy_bobber_set_motion, bobbing_enemy_bobber_start_entry>(f, Data::kBobber);
}

// Kind 0x408A: the bobbing enemy that paces back and forth about its home.
GAME_FUNC(0x8042EBA8, 0x5C, bobbing_enemy_pacer_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, table(Data::kPacer, &EnemyKindTables::motions));
}
GAME_FUNC(0x8042EC04, 0x78, bobbing_enemy_pacer_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, table(Data::kPacer, &EnemyKindTables::entries));
}
// The bobber's body under an address of its own. A change to that body reaches the pacer, the
// riser, the circling enemy and the arm segments alike.
GAME_FUNC_SAME(0x8042EC7C, 0x5C, bobbing_enemy_pacer_run_step, bobbing_enemy_bobber_run_step);
GAME_FUNC(0x8042ECD8, 0x58, bobbing_enemy_pacer_lean) {
    Frame f(rdram, ctx);
    lean(f, Data::kPacerFaceSpeed);
}
GAME_FUNC(0x8042ED30, 0xD8, bobbing_enemy_pacer_contact) {
    Frame f(rdram, ctx);
    contact<bobbing_enemy_pacer_set_state>(f, 2);
}
GAME_FUNC(0x8042EE08, 0xCC, bobbing_enemy_pacer_state_pace) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    bob(f, o);
    // Past the band the x speed is reversed. Its size stays the same, so the step back equals the
    // step out and the next frame is inside the band again, which keeps it from flipping each
    // frame.
    if (std::fabs(f.get(o, GameObject::local_pos[0]) - f.get(work_of(f, o), Bob::home[0])) > Data::kHomeBand)
        f.set(o, GameObject::velocity[0], -f.get(o, GameObject::velocity[0]));
    f.call<bobbing_enemy_pacer_lean>(o);
    f.call<bobbing_enemy_pacer_run_step>(o);
}
GAME_FUNC_SAME(0x8042EED4, 0x20, bobbing_enemy_pacer_state_defeated, bobbing_enemy_bobber_state_defeated);
GAME_FUNC(0x8042EEF4, 0x18, bobbing_enemy_pacer_set_contact) {
    Frame f(rdram, ctx);
    set_contact_routine(f, f.arg_u32(0), address_of<bobbing_enemy_pacer_contact>());
}
GAME_FUNC(0x8042EF0C, 0xE8, bobbing_enemy_pacer_init) {
    Frame f(rdram, ctx);
    bob_init<bobbing_enemy_pacer_set_state, bobbing_enemy_pacer_set_contact>(f, Data::kPacerStartSpeed);
}
GAME_FUNC(0x8042EFF4, 0x6C, bobbing_enemy_pacer_set_state) {
    Frame f(rdram, ctx);
    mode_setter<bobbing_enemy_pacer_set_motion, bobbing_enemy_pacer_start_entry>(f, Data::kPacer);
}

// Kind 0x408B: waits, rises when the player comes near, then moves.
GAME_FUNC(0x8042F060, 0x5C, bobbing_enemy_riser_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, table(Data::kRiser, &EnemyKindTables::motions));
}
GAME_FUNC(0x8042F0BC, 0x78, bobbing_enemy_riser_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, table(Data::kRiser, &EnemyKindTables::entries));
}
GAME_FUNC_SAME(0x8042F134, 0x5C, bobbing_enemy_riser_run_step, bobbing_enemy_bobber_run_step);
GAME_FUNC(0x8042F190, 0x58, bobbing_enemy_riser_lean) {
    Frame f(rdram, ctx);
    lean(f, Data::kRiserFaceSpeed);
}
GAME_FUNC(0x8042F1E8, 0xD8, bobbing_enemy_riser_contact) {
    Frame f(rdram, ctx);
    // State 4, because this kind uses 1 for waiting, 2 for rising and 3 for bobbing.
    contact<bobbing_enemy_riser_set_state>(f, 4);
}

// bobbing_enemy_riser_state_wait(object): waiting; a player within 64 makes it rise 80.
GAME_FUNC(0x8042F2C0, 0xC0, bobbing_enemy_riser_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Speed, probes and animation come before the search for the player, so the enemy keeps living
    // while no player is there or near.
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call<bobbing_enemy_probe_floor>(o);
    f.call<bobbing_enemy_riser_run_step>(o);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    const float dx = f.get(o, GameObject::local_pos[0]) - f.get(player, GameObject::local_pos[0]);
    const float dy = f.get(o, GameObject::local_pos[1]) - f.get(player, GameObject::local_pos[1]);
    // A distance in both axes, unlike the wake test of the circling enemy: a player 30 off in x
    // and 40 in y is 50 away and sets it off, one at exactly 64 does not.
    if (std::sqrt(dx * dx + dy * dy) >= Data::kRiseDistance) return;
    f.call<bobbing_enemy_riser_set_state>(o, 1u, 2u, 1u);
    // The new home is counted from where the enemy is now, not from its init position: at y 300 it
    // becomes 220. The bob later centres on this value.
    f.set(work_of(f, o), Bob::home[1], f.get(o, GameObject::local_pos[1]) - Data::kRiseHeight);
    // Cleared after the state change, so the rise starts from rest and not with what was left from
    // waiting.
    f.set(o, GameObject::velocity[1], 0.0f);
}

// bobbing_enemy_riser_state_rise(object): rising; above its new height it moves on.
GAME_FUNC(0x8042F380, 0x78, bobbing_enemy_riser_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    // Strictly past the new home, so with home at 220 it goes on at 219.5 but not at 220. The x
    // speed is written after the state change so that it stands.
    if (f.get(o, GameObject::local_pos[1]) < f.get(work_of(f, o), Bob::home[1])) {
        f.call<bobbing_enemy_riser_set_state>(o, 1u, 3u, 1u);
        f.set(o, GameObject::velocity[0], kBobSpeed);
    }
    // Run after the possible change, so on the last frame of the rise the step is already that of
    // the bobbing state.
    f.call<bobbing_enemy_riser_run_step>(o);
}

GAME_FUNC(0x8042F3F8, 0x8C, bobbing_enemy_riser_state_bob) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    bob(f, o);
    f.call<bobbing_enemy_riser_lean>(o);
    f.call<bobbing_enemy_riser_run_step>(o);
}
GAME_FUNC_SAME(0x8042F484, 0x20, bobbing_enemy_riser_state_defeated, bobbing_enemy_bobber_state_defeated);
GAME_FUNC(0x8042F4A4, 0x18, bobbing_enemy_riser_set_contact) {
    Frame f(rdram, ctx);
    set_contact_routine(f, f.arg_u32(0), address_of<bobbing_enemy_riser_contact>());
}
GAME_FUNC(0x8042F4BC, 0xB8, bobbing_enemy_riser_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    bob_work(f, o);
    // No start speeds are given, unlike the other two bobbing kinds: this one waits in state 1 and
    // first moves in x when its rise has ended.
    f.call<bobbing_enemy_riser_set_state>(o, 1u, 1u, 1u);
    f.set(ObjectRun::change_flag, 1);
    f.call<bobbing_enemy_riser_set_contact>(o);
}
GAME_FUNC(0x8042F574, 0x6C, bobbing_enemy_riser_set_state) {
    Frame f(rdram, ctx);
    mode_setter<bobbing_enemy_riser_set_motion, bobbing_enemy_riser_start_entry>(f, Data::kRiser);
}

// Kind 0x408C: the circling enemy.
GAME_FUNC(0x8042F5E0, 0x5C, bobbing_enemy_circler_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, table(Data::kCircler, &EnemyKindTables::motions));
}
GAME_FUNC(0x8042F63C, 0x78, bobbing_enemy_circler_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, table(Data::kCircler, &EnemyKindTables::entries));
}
GAME_FUNC_SAME(0x8042F6B4, 0x5C, bobbing_enemy_circler_run_step, bobbing_enemy_bobber_run_step);

// bobbing_enemy_circler_contact(self, other, offset, half-size): struck or stomped, it
// falls with part of the other's speed; from the side it hurts the player.
GAME_FUNC(0x8042F710, 0x114, bobbing_enemy_circler_contact) {
    Frame f(rdram, ctx);
    const uint32_t self = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    // How much of the other object's speed is taken over, from 0 for none to 1 for all of it. A
    // strike and a stomp have factors of their own.
    float factor = 0.0f;
    // The attacker's mode is not looked at here, while the bobbing kinds ask for its attack mode.
    if (kind == Data::kAttackerKind) {
        f.call<object_category_lists_unregister>(self);
        factor = overlay_f32(f, Data::kStruckFactor);
    } else if (kind == ObjId::kPlayerKind) {
        if (f.call<box_nearest_side>(offset, half) != 3) {
            f.call<shared_state_request_contact>(other, self, offset, 0u);
            return;
        }
        f.call<shared_state_request_knock_vertical>(other, zadove_float_to_bits(kStompBounce));
        f.call<object_category_lists_unregister>(self);
        factor = overlay_f32(f, Data::kStompedFactor);
    } else {
        return;
    }
    f.call<bobbing_enemy_circler_set_state>(self, 1u, 5u, facing_of(f, self));
    const float vx = f.get(self, GameObject::velocity[0]);
    // A blend of the two speeds: own speed 1, the other's 5 and a factor of 0.25 give 2.
    f.set(self, GameObject::velocity[0], vx + (f.get(other, GameObject::velocity[0]) - vx) * factor);
    // The circle motion would put the enemy back on its circle each frame, so falling needs the
    // default motion in its place.
    f.set(self, GameObject::motion_routine, address_of<object_motion_default>());
}

// bobbing_enemy_circler_set_circle(object, f12 dx, f14 dy): the circle about the point that
// far from the object, through it.
GAME_FUNC(0x8042F824, 0x44, bobbing_enemy_circler_set_circle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float dx = f.arg_f(0), dy = f.arg_f(1);
    // The angle is not touched, so it has to suit the offset already. An offset of (0, -10) gives
    // radius 10 and belongs to angle 0.
    f.set(w, Circle::centre[0], f.get(o, GameObject::local_pos[0]) + dx);
    f.set(w, Circle::centre[1], f.get(o, GameObject::local_pos[1]) + dy);
    f.set(w, Circle::radius, std::sqrt(dx * dx + dy * dy));
}

// bobbing_enemy_circler_move_centre(object, f12, f14): the circle's centre moved.
GAME_FUNC(0x8042F868, 0x2C, bobbing_enemy_circler_move_centre) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, Circle::centre[0], f.get(w, Circle::centre[0]) + f.arg_f(0));
    f.set(w, Circle::centre[1], f.get(w, Circle::centre[1]) + f.arg_f(1));
}

// bobbing_enemy_circler_place_on_circle(object): on its circle at its angle, mirrored by facing.
GAME_FUNC(0x8042F894, 0x114, bobbing_enemy_circler_place_on_circle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const bool facing = f.get(o, GameObject::pose) != 0;
    const float angle = f.get(o, kAngle), r = f.get(w, Circle::radius);
    // The facings have scale values of their own in the data, which is why the pose picks the
    // scale as well as the sign of the sine.
    const float s = f.call_f<fsin>(angle * overlay_f32(f, facing ? Data::kFacingSinScale : Data::kSinScale) / 180.0f);
    const float c = f.call_f<fcos>(angle * overlay_f32(f, facing ? Data::kFacingCosScale : Data::kCosScale) / 180.0f);
    f.set(o, GameObject::local_pos[0], f.get(w, Circle::centre[0]) + (facing ? -s : s) * r);
    // At angle 0 the object sits at the centre's x and at the centre's y plus the radius. Facing
    // mirrors x only.
    f.set(o, GameObject::local_pos[1], f.get(w, Circle::centre[1]) + c * r);
}

// bobbing_enemy_circler_motion(object): the motion routine: the centre drifts with the
// speed and the object rides the circle.
GAME_FUNC(0x8042F9A8, 0x30, bobbing_enemy_circler_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The object's velocity is in effect the speed of the centre. The position is worked out
    // afresh from the circle, so writing local_pos directly has no lasting effect while this
    // routine runs.
    call_with_floats<bobbing_enemy_circler_move_centre>(f, o, f.get(o, GameObject::velocity[0]),
                                                        f.get(o, GameObject::velocity[1]));
    f.call<bobbing_enemy_circler_place_on_circle>(o);
}
GAME_FUNC(0x8042F9D8, 0x18, bobbing_enemy_circler_set_contact) {
    Frame f(rdram, ctx);
    set_contact_routine(f, f.arg_u32(0), address_of<bobbing_enemy_circler_contact>());
}

// bobbing_enemy_circler_state_dormant(object): dormant until the player comes within 100 of home.
GAME_FUNC(0x8042F9F0, 0xAC, bobbing_enemy_circler_state_dormant) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Measured from home, because the object itself was moved 100 to the side at init.
    if (!player_within(f, f.get(work_of(f, o), Circle::home[0]))) return;
    // Contacts are joined only on waking, so a dormant enemy can be neither hit nor touched. The
    // motion routine, 0 until now, starts it moving.
    join_contacts(f, o);
    f.call<bobbing_enemy_circler_set_contact>(o);
    f.call<bobbing_enemy_circler_set_state>(o, 1u, 1u, facing_of(f, o));
    f.set(o, GameObject::motion_routine, address_of<bobbing_enemy_circler_motion>());
}
GAME_FUNC(0x8042FA9C, 0x4C, bobbing_enemy_circler_turn_test) {
    Frame f(rdram, ctx);
    // The test follows the facing, because the side from which the centre reaches home differs.
    call_by_facing(f, f.arg_u32(0), Data::kTurnTests);
}

// bobbing_enemy_circler_swing_start_right: bobbing_enemy_circler_swing_start_right,
// bobbing_enemy_circler_swing_start_left(object): the swing's start to each side.
GAME_FUNC(0x8042FAE8, 0x40, bobbing_enemy_circler_swing_start_right) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::velocity[0], 2.0f);
    f.set(o, kAngle, -40.0f);
    // The y speed is in proportion to the centre's distance from home in x, so it is 0 when the
    // centre is level with home.
    f.set(o, GameObject::velocity[1],
          (f.get(w, Circle::centre[0]) - f.get(w, Circle::home[0])) * overlay_f32(f, Data::kSwingRiseRight));
}
GAME_FUNC(0x8042FB28, 0x44, bobbing_enemy_circler_swing_start_left) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::velocity[0], -2.0f);
    // Also -40, as on the right, since the mirroring by facing is done when the object is placed
    // on its circle.
    f.set(o, kAngle, -40.0f);
    f.set(o, GameObject::velocity[1],
          (f.get(w, Circle::centre[0]) - f.get(w, Circle::home[0])) * overlay_f32(f, Data::kSwingRiseLeft));
}

// bobbing_enemy_circler_turn_around(object): the turn-around.
GAME_FUNC(0x8042FB6C, 0x54, bobbing_enemy_circler_turn_around) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // State 2 follows on reaching home. The counter and the rate start afresh here for the
    // routines that use them next.
    f.call<bobbing_enemy_circler_set_state>(o, 1u, 2u, facing_of(f, o));
    f.set(o, GameObject::motion_routine, address_of<bobbing_enemy_circler_motion>());
    f.set(w, Circle::counter, 0);
    f.set(w, Circle::rate, 6.0f);
}
GAME_FUNC(0x8042FBC0, 0x3C, bobbing_enemy_circler_turn_test_right) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The centre is compared and not the object, whose own x swings about it. Equality counts as
    // arrived.
    if (f.get(w, Circle::centre[0]) >= f.get(w, Circle::home[0])) f.call<bobbing_enemy_circler_turn_around>(o);
}
GAME_FUNC(0x8042FBFC, 0x3C, bobbing_enemy_circler_turn_test_left) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, Circle::home[0]) >= f.get(w, Circle::centre[0])) f.call<bobbing_enemy_circler_turn_around>(o);
}
GAME_FUNC(0x8042FC38, 0x60, bobbing_enemy_circler_state_brake) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    call_by_facing(f, o, Data::kBrakes);
    // The test may change the state, in which case the step routine run below is that of the new
    // state.
    f.call<bobbing_enemy_circler_turn_test>(o);
    f.call<bobbing_enemy_circler_run_step>(o);
}

// bobbing_enemy_circler_brake_right: bobbing_enemy_circler_brake_right, bobbing_enemy_circler_brake_left(object):
// braking to a stop while the lean comes back upright.
GAME_FUNC(0x8042FC98, 0x9C, bobbing_enemy_circler_brake_right) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float vx = f.get(o, GameObject::velocity[0]);
    // The speed is lowered a step at a time and held at 0, so 0.3 with a step of 0.5 gives 0 and
    // not a reversal. At or below the threshold it is left alone.
    if (overlay_f32(f, Data::kBrakeRight) < vx)
        f.set(o, GameObject::velocity[0], std::fmax(0.0f, vx - f.get(o, GameObject::velocity_step[0])));
    const float a = f.get(o, kAngle);
    // The angle comes back faster each frame, as the rate grows. It may pass 0 once: -4 with rate
    // 6 gives 2, and the next call sets it to 0.
    if (a < 0.0f) {
        f.set(o, kAngle, a + f.get(w, Circle::rate));
        f.set(w, Circle::rate, f.get(w, Circle::rate) + overlay_f32(f, Data::kBrakeRateRight));
    } else {
        f.set(o, kAngle, 0.0f);
    }
}
GAME_FUNC(0x8042FD34, 0xA0, bobbing_enemy_circler_brake_left) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float vx = f.get(o, GameObject::velocity[0]);
    // The counterpart for negative speeds: the step is added and the result is held at 0.
    if (overlay_f32(f, Data::kBrakeLeft) > vx)
        f.set(o, GameObject::velocity[0], std::fmin(0.0f, vx + f.get(o, GameObject::velocity_step[0])));
    const float a = f.get(o, kAngle);
    if (a > 0.0f) {
        f.set(o, kAngle, a - f.get(w, Circle::rate));
        f.set(w, Circle::rate, f.get(w, Circle::rate) - overlay_f32(f, Data::kBrakeRateLeft));
    } else {
        f.set(o, kAngle, 0.0f);
    }
}
GAME_FUNC(0x8042FDD4, 0x54, bobbing_enemy_circler_level_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, Circle::rate, 0.0f);
    f.set(o, kAngle, 0.0f);
    f.call<bobbing_enemy_circler_set_state>(o, 1u, 3u, facing_of(f, o));
    f.set(o, GameObject::motion_routine, address_of<bobbing_enemy_circler_motion>());
    // The pause that follows counts its hundred frames from this 0.
    f.set(w, Circle::counter, 0);
}
GAME_FUNC(0x8042FE28, 0x6C, bobbing_enemy_circler_state_accelerate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    call_by_facing(f, o, Data::kAccelerations);
    // The step routine's result of 2 is the signal that ends this state. The result has to be
    // taken from this one call, as a second call would advance the step again.
    if (static_cast<int32_t>(f.call<bobbing_enemy_circler_run_step>(o)) == 2)
        f.call<bobbing_enemy_circler_level_out>(o);
}

// bobbing_enemy_circler_state_pause(object): a hundred frames, then the swing.
GAME_FUNC(0x8042FE94, 0x48, bobbing_enemy_circler_state_pause) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t n = f.get(w, Circle::counter);
    // The counter stops at 100 and is not reset, so from then on the swing is run in each frame
    // although the state number has not changed here.
    if (n < 100) {
        f.set(w, Circle::counter, n + 1);
    } else {
        f.call<bobbing_enemy_circler_state_swing>(o);
    }
    f.call<bobbing_enemy_circler_run_step>(o);
}
GAME_FUNC(0x8042FEDC, 0x58, bobbing_enemy_circler_state_swing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    call_by_facing(f, o, Data::kSwings);
    f.call<bobbing_enemy_circler_run_step>(o);
}

// bobbing_enemy_circler_speed_up_right: bobbing_enemy_circler_speed_up_right,
// bobbing_enemy_circler_speed_up_left(object): speeding up to the target speed, leaning with it; there the swing
// starts.
GAME_FUNC(0x8042FF34, 0x8C, bobbing_enemy_circler_speed_up_right) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vx = f.get(o, GameObject::velocity[0]);
    // On arrival only the state and the swing's start value are set. The speed and the angle stay
    // as the last frame left them.
    if (f.get(o, GameObject::target_velocity[0]) <= vx) {
        f.call<bobbing_enemy_circler_set_state>(o, 1u, 4u, facing_of(f, o));
        f.set(o, GameObject::motion_routine, address_of<bobbing_enemy_circler_motion>());
        f.set(work_of(f, o), Circle::swing, overlay_f32(f, Data::kSwingStartRight));
        return;
    }
    const float v = vx + f.get(o, GameObject::velocity_step[0]);
    f.set(o, GameObject::velocity[0], v);
    // The angle follows the speed: at 2 it is -40, the same pair that the swing's start to the
    // right uses.
    f.set(o, kAngle, v * -20.0f);
}
GAME_FUNC(0x8042FFC0, 0x90, bobbing_enemy_circler_speed_up_left) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vx = f.get(o, GameObject::velocity[0]);
    // The target speed is kept as a positive size for both sides, so it is negated for travel in
    // negative x.
    if (vx <= -f.get(o, GameObject::target_velocity[0])) {
        f.call<bobbing_enemy_circler_set_state>(o, 1u, 4u, facing_of(f, o));
        f.set(o, GameObject::motion_routine, address_of<bobbing_enemy_circler_motion>());
        f.set(work_of(f, o), Circle::swing, overlay_f32(f, Data::kSwingStartLeft));
        return;
    }
    const float v = vx - f.get(o, GameObject::velocity_step[0]);
    f.set(o, GameObject::velocity[0], v);
    // The factor's sign is turned too, so -2 again gives -40.
    f.set(o, kAngle, v * 20.0f);
}

// bobbing_enemy_circler_state_return(object): back at or below its home height it goes.
GAME_FUNC(0x80430050, 0x84, bobbing_enemy_circler_state_return) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::local_pos[1]) <= f.get(work_of(f, o), Circle::home[1])) f.call<object_tree_release>(o);
}
GAME_FUNC(0x804300D4, 0x50, bobbing_enemy_circler_swing_right) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The swing value rises on this side, so it is under way while below the end value. From there
    // on the drift sets the y speed instead.
    if (overlay_f32(f, Data::kSwingEndRight) > f.get(work_of(f, o), Circle::swing)) {
        f.call<bobbing_enemy_circler_swing_rise>(o);
    } else {
        f.call<bobbing_enemy_circler_drift_right>(o);
    }
}
GAME_FUNC(0x80430124, 0x50, bobbing_enemy_circler_swing_left) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // On this side the value falls, so the comparison is turned round.
    if (overlay_f32(f, Data::kSwingEndLeft) < f.get(work_of(f, o), Circle::swing)) {
        f.call<bobbing_enemy_circler_swing_fall>(o);
    } else {
        f.call<bobbing_enemy_circler_drift_left>(o);
    }
}
GAME_FUNC(0x80430174, 0x24, bobbing_enemy_circler_drift_right) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Set afresh from the distance to home each frame. The x speed is left as the swing last set
    // it, so the further the enemy gets, the steeper its path.
    f.set(o, GameObject::velocity[1],
          (f.get(o, GameObject::local_pos[0]) - f.get(work_of(f, o), Circle::home[0])) *
              overlay_f32(f, Data::kDriftRight));
}
GAME_FUNC(0x80430198, 0x24, bobbing_enemy_circler_drift_left) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1],
          (f.get(o, GameObject::local_pos[0]) - f.get(work_of(f, o), Circle::home[0])) *
              overlay_f32(f, Data::kDriftLeft));
}
GAME_FUNC(0x804301BC, 0xE0, bobbing_enemy_circler_swing_rise) {
    Frame f(rdram, ctx);
    swing(f, Data::kSwingRight, true);
}
GAME_FUNC(0x8043029C, 0xE0, bobbing_enemy_circler_swing_fall) {
    Frame f(rdram, ctx);
    swing(f, Data::kSwingLeft, false);
}

// bobbing_enemy_circler_state_fall_off(object): the defeated fall, turning; released below the
// screen.
GAME_FUNC(0x8043037C, 0x74, bobbing_enemy_circler_state_fall_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vy = f.get(o, GameObject::velocity[1]);
    // The speed is tested before the step is added, so it may end up to one step past the target:
    // 3.9 with target 4 and step 0.5 becomes 4.4 and stays there.
    if (f.get(o, GameObject::target_velocity[1]) > vy)
        f.set(o, GameObject::velocity[1], vy + f.get(o, GameObject::velocity_step[1]));
    f.set(o, kAngle, f.get(o, kAngle) + kSpinStep);
    if (f.call<object_bottom_edge_test>(o, GameObject::velocity.at(o), static_cast<uint32_t>(Data::kFallLimit)) == 1)
        f.call<object_tree_release>(o);
}
GAME_FUNC(0x804303F0, 0x6C, bobbing_enemy_circler_set_state) {
    // The numbers given to this setter trace the enemy's life: 0 dormant, 1 once woken or spawned,
    // 2 on reaching home, 3 when the acceleration's step ends, 4 at the target speed, 5 when
    // struck or stomped.
    Frame f(rdram, ctx);
    mode_setter<bobbing_enemy_circler_set_motion, bobbing_enemy_circler_start_entry>(f, Data::kCircler);
}

// bobbing_enemy_circler_init(object): init, dormant, to the side away from the player.
GAME_FUNC(0x8043045C, 0x19C, bobbing_enemy_circler_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // With no motion routine the enemy stays put until the dormant state installs one.
    f.set(o, GameObject::motion_routine, 0u);
    plain_display(f, o);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Circle::kSize));
    f.set(o, GameObject::work, w);
    const uint32_t player = U32(f.call<player_find>());
    // A player at a greater x gives facing 1 and a start 100 further in x. A player on the other
    // side, or none at all, gives facing 0 and a start 100 back.
    const bool right = player != 0 && f.get(player, GameObject::local_pos[0]) > f.get(o, GameObject::local_pos[0]);
    for (uint32_t i = 0; i < 3; i++) f.set(w, Circle::home[i], f.get(o, GameObject::local_pos[i]));
    f.call<bobbing_enemy_circler_set_state>(o, 1u, 0u, right ? 1u : 0u);
    circler_place(f, o, w, right);
    f.set(ObjectRun::change_flag, 1);
}

// Kind 0x408D: a decoration its tables drive.
GAME_FUNC(0x804305F8, 0x5C, bobbing_enemy_decor_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, table(Data::kDecor, &EnemyKindTables::motions));
}
GAME_FUNC(0x80430654, 0x78, bobbing_enemy_decor_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, table(Data::kDecor, &EnemyKindTables::entries));
}
GAME_FUNC_SAME(0x804306CC, 0x18, bobbing_enemy_circler_child_set_contact, bobbing_enemy_circler_set_contact);

// bobbing_enemy_circler_child_state_start(object): the first frame of a spawned circling enemy.
GAME_FUNC(0x804306E4, 0x154, bobbing_enemy_circler_child_state_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The spawner leaves its odd flag in motion_index. It is read first, and it decides both the
    // starting side and the facing.
    const bool odd = f.get(o, GameObject::motion_index) != 0;
    const uint32_t w = U32(f.call<object_work_alloc>(o, Circle::kSize));
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::fullness, 255);
    plain_display(f, o);
    join_contacts(f, o);
    f.call<bobbing_enemy_circler_child_set_contact>(o);
    circler_place(f, o, w, odd);
    // Straight to state 1 with contacts and motion on, as the spawner has already done the waiting
    // for the player. The state change also keeps this start routine from running again.
    f.call<bobbing_enemy_circler_set_state>(o, 1u, 1u, odd ? 1u : 0u);
    f.set(o, GameObject::motion_routine, address_of<bobbing_enemy_circler_motion>());
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    f.set(ObjectRun::change_flag, 1);
}

// bobbing_enemy_spawn_circler(spawner, x, y, z, odd): one circling enemy of the group;
// nothing when none can be made.
GAME_FUNC(0x80430838, 0xA4, bobbing_enemy_spawn_circler) {
    Frame f(rdram, ctx);
    // The instance search reuses the argument registers: the position is
    // read first.
    const uint32_t s = f.arg_u32(0), x = f.arg_u32(1), y = f.arg_u32(2), z = f.arg_u32(3), odd = f.arg_u32(4);
    const uint32_t n = U32(f.call<kind_free_instance_number>(Data::kCirclerKind));
    // The id has the kind in the upper half and the instance number in the lower: kind 0x408C with
    // number 5 gives 0x408C0005.
    const uint32_t c = U32(f.call<object_create>(static_cast<uint32_t>(Data::kCirclerKind) << 16 | n, x, y, z));
    if (c == 0) return;
    // The low ten bits take the instance number and the upper six are kept: 0x1400 with number 5
    // becomes 0x1405.
    f.set(c, GameObject::id_low, static_cast<uint16_t>((f.get(c, GameObject::id_low) & 0xFC00) | (n & 0x3FF)));
    for (uint32_t i = 0; i < 3; i++) f.set(c, GameObject::local_scale[i], f.get(s, GameObject::local_scale[i]));
    f.set(c, GameObject::motion_index, static_cast<int32_t>(odd));
    f.call<object_pending_add>(c);
    // The work record is not made here but in the object's first frame, so until then its work
    // must not be used.
    f.set(c, GameObject::state_routine, address_of<bobbing_enemy_circler_child_state_start>());
}

// bobbing_enemy_spawn_staircase(spawner, side): four of them in a staircase.
GAME_FUNC(0x804308DC, 0xEC, bobbing_enemy_spawn_staircase) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const float dx = f.arg_u32(1) == 1 ? -20.0f : 20.0f;
    float x = f.get(s, GameObject::local_pos[0]), y = f.get(s, GameObject::local_pos[1]);
    const float z = f.get(s, GameObject::local_pos[2]);
    for (uint32_t i = 0; i < 4; i++) {
        f.call<bobbing_enemy_spawn_circler>(s, zadove_float_to_bits(x), zadove_float_to_bits(y),
                                            zadove_float_to_bits(z), i & 1);
        // The x steps alternate between 40 and 0. For side 0 the four stand at x offsets 0, 40,
        // 40, 80, for side 1 at 0, 0, -40, -40, with y lower by 20 each time.
        x += (i & 1) == 0 ? dx + 20.0f : dx - 20.0f;
        y -= 20.0f;
    }
}

// bobbing_enemy_spawner_state_wait(spawner): with the player near, the group and then away.
GAME_FUNC(0x804309C8, 0x90, bobbing_enemy_spawner_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const float x = f.get(s, GameObject::local_pos[0]);
    if (!player_within(f, x)) return;
    const uint32_t player = U32(f.call<player_find>());
    // player_within has just found a player, so the second search is used without a test. Side 0
    // means the player is at a smaller x than the spawner.
    f.call<bobbing_enemy_spawn_staircase>(s, x > f.get(player, GameObject::local_pos[0]) ? 0u : 1u);
    // Released last, since the staircase reads the spawner's position and scale. With the spawner
    // gone the group appears only once.
    f.call<object_tree_release>(s);
}

// The empty body is shared by the arm's idle routine and the init of the empty kind, so nothing
// may be added here for one of them alone.
GAME_FUNC(0x80430A58, 0x8, bobbing_enemy_idle) {}

GAME_FUNC(0x80430A60, 0x50, bobbing_enemy_decor_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // No motion routine and no work record: the decoration stays where it was placed, and its
    // state routines must not reach for work data.
    f.set(o, GameObject::motion_routine, 0u);
    plain_display(f, o);
    f.call<bobbing_enemy_decor_set_state>(o, 1u, 0u, 0u);
    f.set(ObjectRun::change_flag, 1);
}
GAME_FUNC(0x80430AB0, 0x64, bobbing_enemy_decor_set_state) {
    Frame f(rdram, ctx);
    mode_setter<bobbing_enemy_decor_set_motion, bobbing_enemy_decor_start_entry>(f, Data::kDecor);
}

// Kind 0x408E: the arm segments.
GAME_FUNC(0x80430B14, 0x5C, bobbing_enemy_arm_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, table(Data::kArm, &EnemyKindTables::motions));
}
GAME_FUNC(0x80430B70, 0x78, bobbing_enemy_arm_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, table(Data::kArm, &EnemyKindTables::entries));
}
GAME_FUNC_SAME(0x80430BE8, 0x5C, bobbing_enemy_arm_run_step, bobbing_enemy_bobber_run_step);

// bobbing_enemy_arm_place(object): at its radius from the pivot along its angle.
GAME_FUNC(0x80430C44, 0x7C, bobbing_enemy_arm_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The angle is negated before use. At angle 0 the segment lies at the pivot's x and at the
    // pivot's y less its radius, so 16 less when fully out.
    const float a = -f.get(o, kAngle), r = f.get(w, Arm::radius);
    f.set(o, GameObject::local_pos[0], f.get(w, Arm::pivot[0]) + r * f.call_f<angle_sine>(a));
    f.set(o, GameObject::local_pos[1], f.get(w, Arm::pivot[1]) - r * f.call_f<angle_cosine>(a));
}

// bobbing_enemy_arm_speed_step(work): the radius speed toward its target, never past it.
GAME_FUNC(0x80430CC0, 0x7C, bobbing_enemy_arm_speed_step) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float v = f.get(w, Arm::speed), t = f.get(w, Arm::target_speed), a = f.get(w, Arm::acceleration);
    if (v < t) {
        // Limited to the target: 1.9 with acceleration 0.25 and target 2 gives 2. This works for
        // both directions only while the acceleration is positive.
        f.set(w, Arm::speed, std::fmin(t, v + a));
    } else if (v > t) {
        f.set(w, Arm::speed, std::fmax(t, v - a));
    }
}
GAME_FUNC(0x80430D3C, 0x60, bobbing_enemy_arm_state_wait_to_extend) {
    Frame f(rdram, ctx);
    // The cycle runs from state 2, waiting pulled in, to 4, extending, then 3, waiting out, then
    // 5, retracting, and back to 2.
    arm_wait(f, 2.0f, 4);
}
GAME_FUNC(0x80430D9C, 0x60, bobbing_enemy_arm_state_wait_to_retract) {
    Frame f(rdram, ctx);
    // The negative target makes the radius shrink in the state that follows.
    arm_wait(f, -2.0f, 5);
}
GAME_FUNC(0x80430DFC, 0xA4, bobbing_enemy_arm_state_extend) {
    Frame f(rdram, ctx);
    // It then stays out for 120 frames, twice as long as it stays in.
    reach(f, true, 120, 3);
}
GAME_FUNC(0x80430EA0, 0x9C, bobbing_enemy_arm_state_retract) {
    Frame f(rdram, ctx);
    reach(f, false, 60, 2);
}
GAME_FUNC_SAME(0x80430F3C, 0x8, bobbing_enemy_arm_idle, bobbing_enemy_idle);

// bobbing_enemy_arm_set_up(object): a segment pulled in at its pivot where it stands,
// waiting to swing out to a side of its own.
GAME_FUNC(0x80430F44, 0xE4, bobbing_enemy_arm_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    plain_display(f, o);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Arm::kSize));
    f.set(o, GameObject::work, w);
    // The pivot is the position at set-up, so the object must already stand there. From now on
    // local_pos is worked out from the pivot and the radius.
    for (uint32_t i = 0; i < 3; i++) f.set(w, Arm::pivot[i], f.get(o, GameObject::local_pos[i]));
    f.set(w, Arm::radius, 0.0f);
    f.set(w, Arm::speed, 0.0f);
    f.set(w, Arm::target_speed, 0.0f);
    f.set(w, Arm::acceleration, overlay_f32(f, Data::kArmAcceleration));
    // The first wait is read from the data as a 32-bit word and kept in 16 bits. Later waits are
    // given by the reaching states.
    f.set(w, Arm::wait, static_cast<int16_t>(f.rd<int32_t>(overlay_base() + Data::kArmFirstWait)));
    // Takes bit 3 of the random number: 42 shifted by 3 is 5, whose lowest bit gives side 1. The
    // side is kept in the work record so that later state changes can pass it on.
    const uint32_t side = (U32(f.call<random_next>()) >> 3) & 1;
    f.set(w, Arm::side, static_cast<int32_t>(side));
    f.set(o, GameObject::local_scale[0], kArmScale);
    f.set(o, GameObject::local_scale[1], kArmScale);
    // Last, once the work record is filled in, as the states rely on it.
    f.call<bobbing_enemy_arm_set_state>(o, 1u, 2u, side);
}

// bobbing_enemy_arm_init(object): the first segment of an arm, and the further ones
// its two tables place, attached to it at their offsets. A segment that
// cannot be made is left out.
GAME_FUNC(0x80431028, 0x194, bobbing_enemy_arm_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The first segment is set up before the others are made, since they are attached to it.
    f.call<bobbing_enemy_arm_set_up>(o);
    for (uint32_t table : Data::kArmSpawnTables) {
        for (uint32_t i = 0; i < Data::kArmSpawns; i++) {
            const uint32_t r = overlay_base() + table + Spawn::kSize * i;
            const uint32_t n = U32(f.call<kind_free_instance_number>(uint32_t{Data::kArmKind}));
            // No free number skips only this entry; the loop still tries the rest.
            if (n == Data::kNoInstance) continue;
            const uint32_t x = zadove_float_to_bits(f.get(r, Spawn::offset[0]));
            const uint32_t y = zadove_float_to_bits(f.get(r, Spawn::offset[1]));
            const uint32_t c = U32(f.call<object_create>(uint32_t{Data::kArmKind} << 16 | n, x, y, 0u));
            if (c == 0) continue;
            // The set-up takes the pivot from the position just given, so the pivot of a further
            // segment is its offset from the table.
            f.call<bobbing_enemy_arm_set_up>(c);
            f.set(c, kAngle, f.get(r, Spawn::angle));
            // Each further segment hangs directly on the first one and not on the one before it,
            // so a missing segment does not affect the others.
            f.call<object_child_attach>(o, c);
        }
    }
}
GAME_FUNC(0x804311BC, 0x6C, bobbing_enemy_arm_set_state) {
    Frame f(rdram, ctx);
    mode_setter<bobbing_enemy_arm_set_motion, bobbing_enemy_arm_start_entry>(f, Data::kArm);
}
GAME_FUNC_SAME(0x80431228, 0x8, bobbing_enemy_empty_init, bobbing_enemy_idle);
