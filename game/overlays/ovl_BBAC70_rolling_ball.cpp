// The rolling ball 0x4112 falls, bounces, rolls down its slope, spins by the
// way it travels and carries the player standing on it; the resting ball
// 0x4113 shows the same model held in one state.
#define GAME_SECTION_ROM 0xBBAC70u
#define GAME_SECTION_RAM 0x8045AA10u
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rolling_ball.h"
#include "game/records/screen_draw_state.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjProbeSet;
using game::RollingBallOverlay;
using game::RollingBallWork;
using Data = game::RollingBallOverlay;

GAME_OVERLAY_SECTION(RollingBallOverlay::kCodeSize);

namespace {

float tuning(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
float sin_deg(const Frame& f, float deg) { return f.call_f<angle_sine>(deg); }
float cos_deg(const Frame& f, float deg) { return f.call_f<angle_cosine>(deg); }

uint16_t ride_flags(const Frame& f, uint32_t w) { return f.get(w, RollingBallWork::ride_flags); }
void set_ride_flags(const Frame& f, uint32_t w, uint32_t flags) {
    f.set(w, RollingBallWork::ride_flags, static_cast<uint16_t>(flags));
}
bool on_floor(const Frame& f, uint32_t w) {
    return (f.get(w, RollingBallWork::floor_flags) & RollingBallWork::kOnFloor) != 0;
}

// The word of the player's probe set that names what it stands on.
uint32_t carrier_word(const Frame& f, uint32_t player) {
    return ObjProbeSet::carrier.at(f.get(player, GameObject::probe_set));
}
// Clears the player's carrier word when it names this ball.
void drop_player(const Frame& f, uint32_t player, uint32_t ball) {
    const uint32_t word = carrier_word(f, player);
    if (f.rd<uint32_t>(word) == ball) f.wr<uint32_t>(word, 0u);
}

void set_state(const Frame& f, uint32_t o, uint8_t sub) { f.call<rolling_ball_set_state>(o, Data::kMode, sub, 0); }

// The steps both per-frame routines of the rolling ball begin with.
void shared_steps(const Frame& f, uint32_t o) {
    f.call<rolling_ball_release_rider>(o);
    f.call<rolling_ball_turn_by_spin>(o);
    f.call<rolling_ball_track_reference>(o);
}

}  // namespace

// rolling_ball_entry: entry (offset 0): the init of kind 0x4112 or 0x4113. Another code has no
// init here: 0, where the code itself would be taken for an init address
// that no lookup finds.
GAME_FUNC(0x8045AA10, 0x3C, rolling_ball_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Data::kRollingKind) return f.ret(game::address_of<rolling_ball_init>());
    if (kind == Data::kRestingKind) return f.ret(game::address_of<rolling_ball_init_resting>());
    f.ret(0);
}

// rolling_ball_release_rider(ball): lets go of the player when it stopped touching the top.
GAME_FUNC(0x8045AA4C, 0x74, rolling_ball_release_rider) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    uint32_t flags = ride_flags(f, w);
    if ((flags & RollingBallWork::kCarrying) != 0 && (flags & RollingBallWork::kTopTouched) == 0) {
        const uint32_t player = U32(f.call<player_find>());
        if (player != 0) drop_player(f, player, o);
        flags &= ~RollingBallWork::kCarrying;
    }
    set_ride_flags(f, w, flags & ~RollingBallWork::kTopTouched);
}

// rolling_ball_turn_by_spin(ball): the spin turns the angle, kept within one turn.
GAME_FUNC(0x8045AAC0, 0x6C, rolling_ball_turn_by_spin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float a = f.get(o, GameObject::local_rot[2]) + f.get(work_of(f, o), RollingBallWork::spin);
    if (a > 360.0f) {
        a -= 360.0f;
    } else if (a < 0.0f) {
        a += 360.0f;
    }
    f.set(o, GameObject::local_rot[2], a);
}

// rolling_ball_rotate_vector(out, angle, in): the vector turned by the angle in degrees
// (out may be in).
GAME_FUNC(0x8045AB2C, 0x8C, rolling_ball_rotate_vector) {
    Frame f(rdram, ctx);
    game::kinds::turn_vector_degrees(f);
}

// rolling_ball_track_reference(ball): its place about the rotation reference, in the
// reference's turned frame, and the last frame's kept.
GAME_FUNC(0x8045ABB8, 0xB4, rolling_ball_track_reference) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t state = f.get(game::GameGlobals::kAddress, game::GameGlobals::screen_draw_state);
    const uint32_t ref = f.get(state, game::ScreenDrawState::rotation_reference);
    const uint32_t ref_work = f.get(ref, GameObject::work);
    const float angle = f.get(ref, GameObject::local_rot[2]);
    for (int k = 0; k < 2; k++) f.set(w, RollingBallWork::prev_relative[k], f.get(w, RollingBallWork::relative[k]));
    const uint32_t rel = RollingBallWork::relative.at(w);
    f.wr<float>(rel, f.get(o, GameObject::world_pos[0]) - f.rd<float>(ref_work + Data::kReferenceX));
    f.wr<float>(rel + 4, f.get(o, GameObject::world_pos[1]) - f.rd<float>(ref_work + Data::kReferenceY));
    f.call<rolling_ball_rotate_vector>(rel, std::bit_cast<uint32_t>(-angle), rel);
    f.set(w, RollingBallWork::reference_angle, angle);
}

// rolling_ball_state_roll(ball): rolling on the floor, pulled down its slope and spun
// by the way it went; back to the air when the floor is lost.
GAME_FUNC(0x8045AC6C, 0x2DC, rolling_ball_state_roll) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    shared_steps(f, o);
    uint32_t flags = ride_flags(f, w);
    const bool floor = on_floor(f, w);
    if (floor) {
        float vx = f.get(o, GameObject::velocity[0]);
        if ((flags & RollingBallWork::kKnocked) != 0) {
            vx = 0.0f;
            f.set(o, GameObject::target_velocity[0], 0.0f);
            f.set(o, GameObject::velocity_step[0], 0.0f);
            flags &= ~RollingBallWork::kKnocked;
        } else {
            vx *= tuning(f, Data::kFloorSpeedFactor);
            const float s = f.get(w, RollingBallWork::slope);
            const float pull = 3.0f * sin_deg(f, s) * cos_deg(f, s);
            f.set(o, GameObject::target_velocity[0], pull);
            f.set(o, GameObject::velocity_step[0], pull * tuning(f, Data::kSlopeStepFactor));
        }
        const float target = f.get(o, GameObject::target_velocity[0]);
        if ((target < 0.0f && vx > target) || (target >= 0.0f && vx < target)) {
            vx += f.get(o, GameObject::velocity_step[0]);
        }
        f.set(o, GameObject::velocity[0], vx);
        float spin = f.get(w, RollingBallWork::spin) * tuning(f, Data::kFloorSpinDecay);
        if ((flags & RollingBallWork::kWasOnFloor) != 0) {
            const float dx = f.get(w, RollingBallWork::relative[0]) - f.get(w, RollingBallWork::prev_relative[0]);
            const float dy = f.get(w, RollingBallWork::relative[1]) - f.get(w, RollingBallWork::prev_relative[1]);
            float p = 2.0f * std::sqrt(dx * dx + dy * dy);
            if (p > tuning(f, Data::kSpinDeadLow) && p < tuning(f, Data::kSpinDeadHigh)) p = 0.0f;
            const float r = f.get(w, RollingBallWork::reference_angle);
            spin = dy * sin_deg(f, r) + dx * cos_deg(f, r) > 0.0f ? -p : p;
        }
        f.set(w, RollingBallWork::spin, spin);
    } else {
        if (f.get(o, GameObject::velocity[1]) > Data::kTopFallSpeed)
            f.set(o, GameObject::velocity[1], Data::kTopFallSpeed);
        set_state(f, o, Data::kSubAir);
        f.set(w, RollingBallWork::spin, f.get(w, RollingBallWork::spin) * tuning(f, Data::kLostFloorSpinDecay));
    }
    flags = (flags & ~RollingBallWork::kWasOnFloor) | (floor ? RollingBallWork::kWasOnFloor : 0u);
    set_ride_flags(f, w, flags);
}

// rolling_ball_state_air(ball): in the air; a fast landing bounces off the slope, a
// slow one starts the roll.
GAME_FUNC(0x8045AF48, 0x130, rolling_ball_state_air) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    shared_steps(f, o);
    if (on_floor(f, w)) {
        const float vy = f.get(o, GameObject::velocity[1]);
        if (vy > Data::kBounceSpeed) {
            const float h = vy * 0.5f, s = f.get(w, RollingBallWork::slope);
            const float vx = f.get(o, GameObject::velocity[0]) + h * sin_deg(f, s);
            f.set(o, GameObject::velocity[0], vx);
            f.set(o, GameObject::velocity[1], -h * cos_deg(f, s));
            f.set(w, RollingBallWork::spin, vx * -0.5f);
        } else {
            f.set(o, GameObject::velocity[1], Data::kLandingSpeed);
            set_state(f, o, Data::kSubRolling);
        }
    } else {
        f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) * tuning(f, Data::kAirSpeedFactor));
        f.call<velocity_component_approach>(GameObject::velocity.at(o), 1);
        f.set(w, RollingBallWork::spin, f.get(w, RollingBallWork::spin) * tuning(f, Data::kAirSpinDecay));
    }
}

// rolling_ball_show(object): shown again; a routine of the overlay's tables.
GAME_FUNC(0x8045B078, 0x8, rolling_ball_show) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::hidden, uint8_t{0});
}

// rolling_ball_state_resting(resting ball): re-enters its one state every frame.
GAME_FUNC(0x8045B080, 0x28, rolling_ball_state_resting) {
    Frame f(rdram, ctx);
    set_state(f, f.arg_u32(0), Data::kSubResting);
}

// rolling_ball_push_apart(ball, other ball, offset, half-size): pushes the two apart
// along the line between them. Coincident centres give no line to push
// along, so neither moves.
GAME_FUNC(0x8045B0A8, 0xF4, rolling_ball_push_apart) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0), b = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    const float ox = f.rd<float>(offset), oy = f.rd<float>(offset + 4);
    const float d = std::sqrt(ox * ox + oy * oy);
    const float reach = f.rd<float>(half + 4);
    if (!(reach > d) || d == 0.0f) return;
    const float k = (reach / d - 1.0f) * 0.5f;
    const auto move = [&](uint32_t o, float sign) {
        f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + sign * k * ox);
        f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + sign * k * oy);
        if (sign * k * f.get(o, GameObject::velocity[0]) > 0.0f) {
            const uint32_t w = work_of(f, o);
            set_ride_flags(f, w, ride_flags(f, w) | RollingBallWork::kKnocked);
        }
    };
    move(a, 1.0f);
    move(b, -1.0f);
}

// rolling_ball_contact_player(ball, other, offset, half-size): the player drops onto the
// top and is lifted out of the outline and carried; a touch of the sides
// or the underside hits it.
GAME_FUNC(0x8045B19C, 0x1E0, rolling_ball_contact_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    if (f.get(player, GameObject::kind_code) != game::ObjId::kPlayerKind) return;
    const uint32_t w = work_of(f, o);
    const float ox = f.rd<float>(offset), oy = f.rd<float>(offset + 4);
    const float hx = f.rd<float>(half), hy = f.rd<float>(half + 4);
    const int32_t side = S32(f.call<box_nearest_side>(offset, half));
    if (side == 3) {
        const float h2 = hy * hy - ox * ox;
        if (f.get(player, GameObject::velocity[1]) > 0.0f && h2 > 0.0f) {
            const float h = std::sqrt(h2);
            if (h > oy) {
                f.set(player, GameObject::local_pos[1], f.get(player, GameObject::local_pos[1]) - (h - oy));
                set_ride_flags(f, w, ride_flags(f, w) | RollingBallWork::kTopTouched);
            }
        }
    } else if (side == 4 || ((side == 1 || side == 2) && ox * ox < hx * hx - oy * oy)) {
        f.call<shared_state_request_contact>(player, o, offset, 0);
    }
    uint32_t flags = ride_flags(f, w);
    const uint32_t word = carrier_word(f, player);
    if ((flags & RollingBallWork::kTopTouched) != 0) {
        if (f.rd<uint32_t>(word) == 0) {
            flags |= RollingBallWork::kCarrying;
            f.wr<uint32_t>(word, o);
        }
    } else if ((flags & RollingBallWork::kCarrying) != 0) {
        drop_player(f, player, o);
        flags &= ~RollingBallWork::kCarrying;
    }
    set_ride_flags(f, w, flags);
}

// rolling_ball_contact_ball(ball, other, offset, half-size): two rolling balls meeting
// push apart when their keys are in order.
GAME_FUNC(0x8045B37C, 0x7C, rolling_ball_contact_ball) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0), b = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    if (f.get(b, GameObject::kind_code) != Data::kRollingKind) return;
    const int32_t ka = S32(f.call<zero_result_callback>(a));
    if (ka == -1) return;
    const int32_t kb = S32(f.call<zero_result_callback>(b));
    if (kb == -1) return;
    if (ka < kb) f.call<rolling_ball_push_apart>(a, b, offset, half);
}

// rolling_ball_work_release(work): the work release hook.
GAME_FUNC(0x8045B3F8, 0x20, rolling_ball_work_release) {
    Frame f(rdram, ctx);
    f.call<ignore_word_callback_4>(f.get(f.arg_u32(0), RollingBallWork::ball));
}

// rolling_ball_set_contacts(ball): its two contact routines.
GAME_FUNC(0x8045B418, 0x2C, rolling_ball_set_contacts) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(header, game::ProbeHeader::contact_routine, game::address_of<rolling_ball_contact_player>());
    f.set(header, game::ProbeHeader::contact_routine_a, game::address_of<rolling_ball_contact_ball>());
}

// rolling_ball_init(ball): init of the rolling ball, in the air. Without its
// work it could keep no ride or spin (and would write through a null
// record), so it is destroyed.
GAME_FUNC(0x8045B444, 0xD4, rolling_ball_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    set_state(f, o, Data::kSubAir);
    f.call<rolling_ball_set_contacts>(o);
    f.set(o, GameObject::work_release, game::address_of<rolling_ball_work_release>());
    const uint32_t w = U32(f.call<object_work_alloc>(o, RollingBallWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(w, RollingBallWork::ball, o);
    f.set(w, RollingBallWork::ride_flags, uint16_t{0});
    f.set(w, RollingBallWork::spin, 0.0f);
    f.call<ignore_word_callback_3>(o);
    f.set(w, RollingBallWork::kind_tag, uint16_t{14});
    f.set(w, RollingBallWork::floor_flags, uint16_t{0});
    f.set(w, RollingBallWork::slope, 0.0f);
    f.set(w, RollingBallWork::prev_relative[1], 0.0f);
    f.set(w, RollingBallWork::prev_relative[0], 0.0f);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, 1);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// rolling_ball_init_resting(ball): init of the resting ball.
GAME_FUNC(0x8045B518, 0x7C, rolling_ball_init_resting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    set_state(f, o, Data::kSubResting);
    f.set(o, GameObject::state_routine, game::address_of<rolling_ball_state_resting>());
    f.set(o, GameObject::motion_routine, 0);
    f.set(game::ObjectRun::change_flag, 1);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// rolling_ball_set_state: rolling_ball_set_state(object, mode, sub-state, motion).
GAME_FUNC(0x8045B594, 0x6C, rolling_ball_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<rolling_ball_set_motion, rolling_ball_start_entry>(f, overlay_base() + Data::kRoutines,
                                                                                    Data::kRoutineRow);
}

// rolling_ball_set_motion(object, motion): the descriptor of the sub-state's list;
// the inits tidy the velocity's zeros themselves.
GAME_FUNC(0x8045B600, 0x4C, rolling_ball_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(
        o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kMotions, o) + game::MotionDescriptor::kSize * n);
}

// rolling_ball_start_entry(object): the state entry; once it has a routine, the frame
// sequence moves on from the frame it shows.
GAME_FUNC(0x8045B64C, 0x74, rolling_ball_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = overlay_base() + Data::kEntries +
                           game::ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    const uint32_t block = GameObject::step_block.at(o);
    f.set(block, game::ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, game::ObjStateEntry::start_routine);
    if (start == 0) return;
    f.call_addr(start, o);
    f.set(block, game::ObjStepBlock::step, static_cast<int32_t>(static_cast<int16_t>(f.get(o, GameObject::frame_id))));
    game::kinds::show_step_pose(f, o);
}
