// The stacking pieces: a piece the player touches rides on the player and
// sways with the player's motion, further pieces stack on the top one, and
// when the tower swings over as far as it goes (or the player is hit) the
// pieces from there up are thrown off. Also the set-up of a kind another
// kind makes, whose behaviour is all in the overlay's tables.
#define GAME_SECTION_ROM 0xC26EB0u
#define GAME_SECTION_RAM 0x804CAB40u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/stacking_pieces.h"
#include "game/records/stage.h"
#include "game/records/game_globals.h"
#include "overlays/kind_routines.h"

using game::address_of;
using game::GameGlobals;
using game::GameObject;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjId;
using game::ObjProbeSet;
using game::ObjWork;
using game::PieceSway;
using game::ProbeHeader;
using game::Rumble;
using game::StackingPieceWork;
using game::StageDesc;
using game::StageDescSet;
using Overlay = game::StackingPieceOverlay;

GAME_OVERLAY_SECTION(Overlay::kCodeSize);

namespace {

constexpr float kMaxSwing = 80.0f, kArm = 14.0f, kStackGap = 18.0f;
constexpr float kSideOffsetLimit = 20.0f, kCarriedLift = 2.0f;
constexpr float kFallOffAngle = 90.0f, kThrowStep = 4.0f, kLowestThrow = -10.0f;
constexpr uint8_t kHurtModes = 7;   // a player in a mode above this drops the tower
constexpr uint8_t kCarryModes = 8;  // and picks up nothing from this mode on
constexpr uint32_t kPickUpSound = 537, kFallOffSound = 538;
constexpr uint32_t kCarryService = 30;

uint32_t header_of(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}
float sine(const game::Frame& f, float a) { return f.call_f<angle_sine>(a); }
float cosine(const game::Frame& f, float a) { return f.call_f<angle_cosine>(a); }

void set_piece_mode(const game::Frame& f, uint32_t o, uint8_t mode, uint8_t sub) {
    f.call<stacking_piece_set_mode>(o, mode, sub);
}

// A sound from the piece's place on screen, and the controller's rumble.
void sound_and_rumble(const game::Frame& f, uint32_t o, uint32_t sound, uint8_t strength) {
    const uint32_t args = U32(f.call<sound_args_pan_class>(
        U32(f.call<slot_sound_parameter>()), f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, args);
    f.set(Rumble::strength[0], strength);
    f.set(Rumble::hold[0], uint8_t{10});
    f.set(Rumble::decay[0], uint8_t{9});
}

// The swing of a piece: pushed by the player's speed, pulled back by its
// weight under a tower (`Band` keeps the smallest angles from resting
// there), settling upright alone; at most `limit` a frame and never past
// 80 degrees. The new angle.
template <class Band>
float swing(const game::Frame& f, uint32_t o, uint32_t player, const PieceSway& c, Band&& band) {
    const uint32_t pw = f.get(player, GameObject::work);
    float a = f.get(o, GameObject::local_rot[2]);
    const float speed = f.get(player, GameObject::velocity[0]);
    float v = speed > overlay_f32(f, c.fast) || speed < overlay_f32(f, c.slow)
                  ? speed * overlay_f32(f, c.push_factor) * 0.25f
                  : 0.0f;
    if (f.get(pw, ObjWork::pieces_above) == 0) {
        v += a > 0.0f ? 0.5f : -0.5f;
    } else {
        band(a);
        const bool rising = f.get(pw, ObjWork::camera_flag) != 0 && f.get(player, GameObject::velocity[1]) < 0.0f;
        v -= overlay_f32(f, rising ? c.restoring_rising : c.restoring) * sine(f, a);
    }
    const float limit = overlay_f32(f, c.limit);
    v = std::clamp(v, -limit, limit);
    a = std::clamp(a - v, -kMaxSwing, kMaxSwing);
    f.set(o, GameObject::local_rot[2], a);
    return a;
}

// Small angles pushed out to the band's edges.
auto push_out(const game::Frame& f, const PieceSway& c) {
    return [&f, c](float& a) {
        if (a >= 0.0f && a < overlay_f32(f, c.band_high))
            a = overlay_f32(f, c.band_high);
        else if (overlay_f32(f, c.band_low) < a && a < 0.0f)
            a = overlay_f32(f, c.band_low);
    };
}

// A piece on a piece: it sways on the one below.
template <class Band>
void sway_on_piece(const game::Frame& f, const PieceSway& c, Band&& band) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    const float a = swing(f, o, player, c, band);
    f.set(o, GameObject::local_pos[0], -kArm * sine(f, a));
    f.set(o, GameObject::local_pos[1], -kArm * cosine(f, a) - kStackGap);
}

}  // namespace

// Entry: the init of the kind asked for.
GAME_FUNC(0x804CAB40, 0x40, stacking_piece_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Overlay::kPieceKind) return f.ret(address_of<stacking_piece_init>());
    if (kind == Overlay::kMadeKind) return f.ret(address_of<stacking_piece_made_init>());
    f.ret(0);
}

GAME_FUNC(0x804CAB80, 0x8, stacking_piece_do_nothing) {}

// stacking_piece_made_set_motion: motion descriptor r5 of the sub-kind's array.
GAME_FUNC(0x804CAB88, 0x4C, stacking_piece_made_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(o, game::kinds::word_for_sub_state(f, overlay_base() + Overlay::kMotions, o) +
                                             game::MotionDescriptor::kSize * n);
}

GAME_FUNC(0x804CABD4, 0x70, stacking_piece_made_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Overlay::kMadeEntries);
}

// stacking_piece_made_init: init of the made kind.
GAME_FUNC(0x804CAC44, 0x5C, stacking_piece_made_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Overlay::kMadeGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<stacking_piece_made_set_state>(o, 1u, 0u, 0u);
    f.call<stacking_piece_made_start_entry>(o);
}

GAME_FUNC(0x804CACA0, 0x58, stacking_piece_made_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<stacking_piece_made_set_motion>(f, overlay_base() + Overlay::kMadeStates,
                                                                             4);
}

// stacking_piece_work_alloc: r2 = 1 with the piece's work record cleared; without one the piece goes.
GAME_FUNC(0x804CACF8, 0x54, stacking_piece_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, StackingPieceWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<memory_fill_halves>(w, StackingPieceWork::kSize, 0u);
    f.ret(1);
}

GAME_FUNC(0x804CAD4C, 0x2C, stacking_piece_set_contacts) {
    Frame f(rdram, ctx);
    const uint32_t header = header_of(f, f.arg_u32(0));
    f.set(header, ProbeHeader::contact_routine_a, address_of<stacking_piece_landing_contact>());
    f.set(header, ProbeHeader::contact_routine, address_of<stacking_piece_contact>());
}

// stacking_piece_init: init of a piece: lying, falling under its own drag and gravity.
GAME_FUNC(0x804CAD78, 0xB0, stacking_piece_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (U32(f.call<stacking_piece_work_alloc>(o)) == 0) return;
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Overlay::kPieceGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<stacking_piece_set_contacts>(o);
    f.set(o, GameObject::message_routine, address_of<removal_routine_empty>());
    f.set(o, GameObject::motion_routine, address_of<stacking_piece_lying_motion>());
    f.set(o, GameObject::target_velocity[1], 1.0f);
    f.set(o, GameObject::velocity_factor[2], 1.0f);
    const float drag = overlay_f32(f, Overlay::kDrag);
    f.set(o, GameObject::velocity_factor[0], drag);
    f.set(o, GameObject::velocity_factor[1], drag);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Overlay::kGravity));
    set_piece_mode(f, o, 1, 0);
    f.set(ObjectRun::change_flag, 1);
}

// The fall's speed: the step added, up to the limit.
GAME_FUNC(0x804CAE28, 0x34, stacking_piece_fall_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     zadove_float_to_bits(f.get(o, GameObject::target_velocity[1]))));
}

GAME_FUNC_SAME(0x804CAE5C, 0x34, stacking_piece_fall_speed_2, stacking_piece_fall_speed);

// stacking_piece_sway_on_player: the piece on the player: alone it settles back upright; under others it
// sways, and it slides toward the side the player faces.
GAME_FUNC(0x804CAE90, 0x31C, stacking_piece_sway_on_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    const float a = swing(f, o, player, game::kCarriedSway, push_out(f, game::kCarriedSway));
    const uint32_t w = work_of(f, o);
    const float side = f.get(w, StackingPieceWork::side_offset);
    f.set(w, StackingPieceWork::side_offset,
          f.get(player, GameObject::pose) == 0 ? std::min(side + 1.0f, kSideOffsetLimit)
                                               : std::max(side - 1.0f, -kSideOffsetLimit));
    f.set(o, GameObject::local_pos[0],
          f.get(player, GameObject::local_scale[0]) * (f.get(w, StackingPieceWork::side_offset) - kArm * sine(f, a)));
    f.set(o, GameObject::local_pos[1],
          f.get(player, GameObject::local_scale[1]) * (kCarriedLift - kArm * cosine(f, a)));
}

GAME_FUNC(0x804CB1AC, 0x270, stacking_piece_sway_on_piece) {
    Frame f(rdram, ctx);
    sway_on_piece(f, game::kStackedSway, push_out(f, game::kStackedSway));
}

// stacking_piece_sway_snap_upright: as above, but the smallest angles snap upright.
GAME_FUNC(0x804CB41C, 0x254, stacking_piece_sway_snap_upright) {
    Frame f(rdram, ctx);
    const PieceSway& c = game::kStackedSnapSway;
    sway_on_piece(f, c, [&](float& a) {
        if (overlay_f32(f, c.band_low) < a && a < overlay_f32(f, c.band_high)) a = 0.0f;
    });
}

// stacking_piece_follow_angle: follows the parent's angle, 18 above it.
GAME_FUNC(0x804CB670, 0x64, stacking_piece_follow_angle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float a = f.get(f.get(o, GameObject::parent), GameObject::local_rot[2]);
    f.set(o, GameObject::local_rot[2], a);
    f.set(o, GameObject::local_pos[0], -kStackGap * sine(f, a));
    f.set(o, GameObject::local_pos[1], -kStackGap * cosine(f, a));
}

// stacking_piece_follow_parent: follows the parent's angle and place.
GAME_FUNC(0x804CB6D4, 0x30, stacking_piece_follow_parent) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    f.set(o, GameObject::local_rot[2], f.get(parent, GameObject::local_rot[2]));
    f.call<vector_copy_3>(GameObject::local_pos.at(o), GameObject::local_pos.at(parent));
}

// stacking_piece_throw_off: throws the piece off at angle r5, the pieces above it first, each 4
// degrees lower (not below -10).
GAME_FUNC(0x804CB704, 0x138, stacking_piece_throw_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float t = std::max(f.arg_word_f(1), kLowestThrow);
    const auto slot = static_cast<uint32_t>(f.get(work_of(f, o), StackingPieceWork::above_slot));
    const uint32_t above = f.get(o, GameObject::children[slot]);
    if (above != 0) f.call<stacking_piece_throw_off>(above, zadove_float_to_bits(t - kThrowStep));
    f.call<object_leave_contact_lists>(o);
    const uint32_t header = header_of(f, o);
    f.set(header, ProbeHeader::want_list0, int16_t{0});
    f.set(header, ProbeHeader::want_list1, int16_t{0});
    f.call<object_detach>(o);
    set_piece_mode(f, o, 1, 1);
    const uint32_t pick = U32(f.call<random_next>()) & 1u;
    f.set(o, GameObject::velocity[0], cosine(f, t) * 0.5f * overlay_f32(f, Overlay::kThrowFactors + 4 * pick));
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::run_level, uint8_t{1});
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Overlay::kThrownGravity));
    f.set(o, GameObject::target_velocity[1], 6.0f);
}

// stacking_piece_check_fall_off: the tower comes down from this piece up when it swings over all the way
// or the player is hit.
GAME_FUNC(0x804CB83C, 0xF4, stacking_piece_check_fall_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    const bool over = std::fabs(f.get(o, GameObject::local_rot[2])) == kMaxSwing;
    if (!over && !(player != 0 && f.get(player, GameObject::mode) > kHurtModes)) return;
    if (player == 0) return;
    const uint32_t pw = f.get(player, GameObject::work);
    f.call<stacking_piece_throw_off>(o, zadove_float_to_bits(kFallOffAngle));
    sound_and_rumble(f, o, kFallOffSound, 100);
    f.set(pw, ObjWork::pieces_above, uint8_t{0});
    f.set(pw, ObjWork::carried_piece, 0u);
    f.set(pw, ObjWork::carry_flags, static_cast<uint8_t>(f.get(pw, ObjWork::carry_flags) & 2));
    f.call<shared_state_request_mode_7>(player);
}

GAME_FUNC(0x804CB930, 0x44, stacking_piece_state_carried) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto index = static_cast<int32_t>(f.get(work_of(f, o), StackingPieceWork::routine_index));
    f.call_addr(f.rd<uint32_t>(overlay_base() + Overlay::kRoutines + 4u * static_cast<uint32_t>(index)), o);
    f.call<stacking_piece_check_fall_off>(o);
}

GAME_FUNC(0x804CB974, 0x20, stacking_piece_state_follow_angle) {
    Frame f(rdram, ctx);
    f.call<stacking_piece_follow_angle>(f.arg_u32(0));
}

GAME_FUNC(0x804CB994, 0x20, stacking_piece_state_follow_parent) {
    Frame f(rdram, ctx);
    f.call<stacking_piece_follow_parent>(f.arg_u32(0));
}

// stacking_piece_lying_motion: A lying piece's motion: drag against its speeds, its own gravity, scaled
// by the stage's step factors.
GAME_FUNC(0x804CB9B4, 0xD4, stacking_piece_lying_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
    const float accel = overlay_f32(f, Overlay::kFallTerm) -
                        f.get(o, GameObject::velocity_factor[1]) * f.get(o, GameObject::velocity[1]);
    f.set(o, GameObject::velocity_step[1], accel);
    const float vy = f.get(o, GameObject::velocity[1]) + accel;
    f.set(o, GameObject::velocity[1], vy);
    f.set(o, GameObject::local_pos[1],
          f.get(o, GameObject::local_pos[1]) +
              (vy + f.get(o, GameObject::displacement[1])) * f.get(stage, StageDesc::step_factor_y));
    f.set(o, GameObject::local_pos[2],
          f.get(o, GameObject::local_pos[2]) + f.get(o, GameObject::velocity[2]) + f.get(o, GameObject::last_step_x));
    const float drag = f.get(o, GameObject::velocity_factor[0]) * f.get(o, GameObject::velocity[0]);
    f.set(o, GameObject::velocity_step[0], -drag);
    const float vx = f.get(o, GameObject::velocity[0]) - drag;
    f.set(o, GameObject::velocity[0], vx);
    f.set(o, GameObject::local_pos[0],
          f.get(o, GameObject::local_pos[0]) +
              (vx * cosine(f, f.get(o, GameObject::ground_angle)) + f.get(o, GameObject::displacement[0])) *
                  f.get(stage, StageDesc::step_factor_x));
}

GAME_FUNC(0x804CBA88, 0x40, stacking_piece_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Overlay::kPieceStates, Overlay::kPieceStateRow);
}

// stacking_piece_landing_contact: A piece landing on this one from above is offered to it; once it carries
// one it is no longer touched as a standing place.
GAME_FUNC(0x804CBAC8, 0x88, stacking_piece_landing_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), vector = f.arg_u32(2);
    if (f.get(other, GameObject::kind_code) != Overlay::kPieceKind || !(f.rd<float>(vector + 4) > 0.0f)) return;
    const uint32_t handler = f.get(header_of(f, other), ProbeHeader::contact_routine);
    if (handler == 0) return;
    f.call_addr(handler, other, o);
    if (f.get(o, GameObject::child_count) == 0) return;
    f.set(header_of(f, o), ProbeHeader::want_list0, int16_t{0});
    f.call<object_leave_seekers>(o);
}

// stacking_piece_hang_under: the piece hangs under `parent` and is touched as a standing place only.
GAME_FUNC(0x804CBB50, 0x64, stacking_piece_hang_under) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.arg_u32(1);
    f.call<object_child_adopt>(parent, o);
    const uint32_t header = header_of(f, o);
    f.set(header, ProbeHeader::want_list1, int16_t{0});
    f.call<object_leave_targets>(o);
    f.set(header, ProbeHeader::want_list0, int16_t{1});
    f.call<object_join_seekers>(o);
}

// stacking_piece_contact: the player picks up a first piece; a piece with nothing on it takes this
// one on top.
GAME_FUNC(0x804CBBB4, 0x1EC, stacking_piece_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == ObjId::kPlayerKind) {
        const uint32_t pw = f.get(other, GameObject::work);
        if (f.get(pw, ObjWork::carried_piece) != 0 || f.get(other, GameObject::mode) >= kCarryModes) return;
        set_piece_mode(f, o, 2, 0);
        f.set(pw, ObjWork::carried_piece, o);
        f.set(pw, ObjWork::carry_flags, static_cast<uint8_t>(f.get(pw, ObjWork::carry_flags) | 1));
        f.call<hold_put_back_interrupted>(other, pw);
        game::kinds::call_service(f, kCarryService, f.get(pw, ObjWork::carried_object), 1u);
        f.call<stacking_piece_hang_under>(o, other);
        f.set(o, GameObject::local_pos[2], overlay_f32(f, Overlay::kCarriedDepth));
    } else if (kind == Overlay::kPieceKind && f.get(other, GameObject::child_count) == 0) {
        const uint32_t player = U32(f.call<player_find>());
        set_piece_mode(f, o, 2, f.get(other, GameObject::parent) == player ? 1 : 2);
        f.call<stacking_piece_hang_under>(o, other);
        f.set(o, GameObject::local_pos[2], 0.0f);
        if (player != 0) {
            const uint32_t pw = f.get(player, GameObject::work);
            f.set(pw, ObjWork::pieces_above, static_cast<uint8_t>(f.get(pw, ObjWork::pieces_above) + 1));
        }
        f.set(work_of(f, other), StackingPieceWork::above_slot, static_cast<int32_t>(f.get(o, GameObject::slot)));
    } else {
        return;
    }
    sound_and_rumble(f, o, kPickUpSound, 50);
}
