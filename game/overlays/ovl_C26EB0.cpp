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

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using game::ObjProbeSet;
using game::ObjWork;
using game::ObjectRun;
using game::PieceSway;
using game::ProbeHeader;
using game::Rumble;
using game::StackingPieceWork;
using game::StageDesc;
using game::StageDescSet;
using game::address_of;
using Overlay = game::StackingPieceOverlay;

GAME_OVERLAY_SECTION(Overlay::kCodeSize);

namespace {

constexpr float kMaxSwing = 80.0f, kArm = 14.0f, kStackGap = 18.0f;
constexpr float kSideOffsetLimit = 20.0f, kCarriedLift = 2.0f;
constexpr float kFallOffAngle = 90.0f, kThrowStep = 4.0f, kLowestThrow = -10.0f;
constexpr uint8_t kHurtModes = 7;  // a player in a mode above this drops the tower
constexpr uint8_t kCarryModes = 8;  // and picks up nothing from this mode on
constexpr uint32_t kPickUpSound = 537, kFallOffSound = 538;
constexpr uint32_t kCarryService = 30;

float data_float(const game::Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
uint32_t work_of(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::work); }
uint32_t header_of(const game::Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
float sine(const game::Frame& f, float a) { return f.call_f<func_80066DE4>(a); }
float cosine(const game::Frame& f, float a) { return f.call_f<func_80066E88>(a); }

void set_piece_mode(const game::Frame& f, uint32_t o, uint8_t mode, uint8_t sub) { f.call<func_804CBA88>(o, mode, sub); }

// A sound from the piece's place on screen, and the controller's rumble.
void sound_and_rumble(const game::Frame& f, uint32_t o, uint32_t sound, uint8_t strength) {
    const uint32_t args = U32(f.call<func_80067BF8>(U32(f.call<func_8001D770>()), f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<func_80067818>(sound, args);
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
    float v = speed > data_float(f, c.fast) || speed < data_float(f, c.slow) ? speed * data_float(f, c.push_factor) * 0.25f : 0.0f;
    if (f.get(pw, ObjWork::pieces_above) == 0) {
        v += a > 0.0f ? 0.5f : -0.5f;
    } else {
        band(a);
        const bool rising = f.get(pw, ObjWork::camera_flag) != 0 && f.get(player, GameObject::velocity[1]) < 0.0f;
        v -= data_float(f, rising ? c.restoring_rising : c.restoring) * sine(f, a);
    }
    const float limit = data_float(f, c.limit);
    v = std::clamp(v, -limit, limit);
    a = std::clamp(a - v, -kMaxSwing, kMaxSwing);
    f.set(o, GameObject::local_rot[2], a);
    return a;
}

// Small angles pushed out to the band's edges.
auto push_out(const game::Frame& f, const PieceSway& c) {
    return [&f, c](float& a) {
        if (a >= 0.0f && a < data_float(f, c.band_high)) a = data_float(f, c.band_high);
        else if (data_float(f, c.band_low) < a && a < 0.0f) a = data_float(f, c.band_low);
    };
}

// A piece on a piece: it sways on the one below.
template <class Band>
void sway_on_piece(const game::Frame& f, const PieceSway& c, Band&& band) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<func_8004700C>());
    if (player == 0) return;
    const float a = swing(f, o, player, c, band);
    f.set(o, GameObject::local_pos[0], -kArm * sine(f, a));
    f.set(o, GameObject::local_pos[1], -kArm * cosine(f, a) - kStackGap);
}

}  // namespace

// Entry: the init of the kind asked for.
GAME_FUNC(0x804CAB40, 0x40) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Overlay::kPieceKind) return f.ret(address_of<func_804CAD78>());
    if (kind == Overlay::kMadeKind) return f.ret(address_of<func_804CAC44>());
    f.ret(0);
}

GAME_FUNC(0x804CAB80, 0x8) {}

// Motion descriptor r5 of the sub-kind's array.
GAME_FUNC(0x804CAB88, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<func_80048490>(o, game::kinds::word_for_sub_state(f, overlay_base() + Overlay::kMotions, o) +
                                 game::MotionDescriptor::kSize * n);
}

GAME_FUNC(0x804CABD4, 0x70) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Overlay::kMadeEntries);
}

// Init of the made kind.
GAME_FUNC(0x804CAC44, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, address_of<func_800483B8>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Overlay::kMadeGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<func_804CACA0>(o, 1u, 0u, 0u);
    f.call<func_804CABD4>(o);
}

GAME_FUNC(0x804CACA0, 0x58) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<func_804CAB88>(f, overlay_base() + Overlay::kMadeStates, 4);
}

// r2 = 1 with the piece's work record cleared; without one the piece goes.
GAME_FUNC(0x804CACF8, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<func_80045A34>(o, StackingPieceWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<func_800445A4>(o);
        return f.ret(0);
    }
    f.call<func_80065728>(w, StackingPieceWork::kSize, 0u);
    f.ret(1);
}

GAME_FUNC(0x804CAD4C, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t header = header_of(f, f.arg_u32(0));
    f.set(header, ProbeHeader::contact_routine_a, address_of<func_804CBAC8>());
    f.set(header, ProbeHeader::contact_routine, address_of<func_804CBBB4>());
}

// Init of a piece: lying, falling under its own drag and gravity.
GAME_FUNC(0x804CAD78, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (U32(f.call<func_804CACF8>(o)) == 0) return;
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Overlay::kPieceGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<func_804CAD4C>(o);
    f.set(o, GameObject::message_routine, address_of<func_80065284>());
    f.set(o, GameObject::motion_routine, address_of<func_804CB9B4>());
    f.set(o, GameObject::target_velocity[1], 1.0f);
    f.set(o, GameObject::velocity_factor[2], 1.0f);
    const float drag = data_float(f, Overlay::kDrag);
    f.set(o, GameObject::velocity_factor[0], drag);
    f.set(o, GameObject::velocity_factor[1], drag);
    f.set(o, GameObject::velocity_step[1], data_float(f, Overlay::kGravity));
    set_piece_mode(f, o, 1, 0);
    f.set(ObjectRun::change_flag, 1);
}

// The fall's speed: the step added, up to the limit.
GAME_FUNC(0x804CAE28, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1],
          f.call_f<func_80065ABC>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                  zadove_float_to_bits(f.get(o, GameObject::target_velocity[1]))));
}

GAME_FUNC_SAME(0x804CAE5C, 0x34, func_804CAE28);

// The piece on the player: alone it settles back upright; under others it
// sways, and it slides toward the side the player faces.
GAME_FUNC(0x804CAE90, 0x31C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<func_8004700C>());
    if (player == 0) return;
    const float a = swing(f, o, player, game::kCarriedSway, push_out(f, game::kCarriedSway));
    const uint32_t w = work_of(f, o);
    const float side = f.get(w, StackingPieceWork::side_offset);
    f.set(w, StackingPieceWork::side_offset, f.get(player, GameObject::pose) == 0 ? std::min(side + 1.0f, kSideOffsetLimit)
                                                                                  : std::max(side - 1.0f, -kSideOffsetLimit));
    f.set(o, GameObject::local_pos[0], f.get(player, GameObject::local_scale[0]) * (f.get(w, StackingPieceWork::side_offset) - kArm * sine(f, a)));
    f.set(o, GameObject::local_pos[1], f.get(player, GameObject::local_scale[1]) * (kCarriedLift - kArm * cosine(f, a)));
}

GAME_FUNC(0x804CB1AC, 0x270) {
    Frame f(rdram, ctx);
    sway_on_piece(f, game::kStackedSway, push_out(f, game::kStackedSway));
}

// As above, but the smallest angles snap upright.
GAME_FUNC(0x804CB41C, 0x254) {
    Frame f(rdram, ctx);
    const PieceSway& c = game::kStackedSnapSway;
    sway_on_piece(f, c, [&](float& a) {
        if (data_float(f, c.band_low) < a && a < data_float(f, c.band_high)) a = 0.0f;
    });
}

// Follows the parent's angle, 18 above it.
GAME_FUNC(0x804CB670, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float a = f.get(f.get(o, GameObject::parent), GameObject::local_rot[2]);
    f.set(o, GameObject::local_rot[2], a);
    f.set(o, GameObject::local_pos[0], -kStackGap * sine(f, a));
    f.set(o, GameObject::local_pos[1], -kStackGap * cosine(f, a));
}

// Follows the parent's angle and place.
GAME_FUNC(0x804CB6D4, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    f.set(o, GameObject::local_rot[2], f.get(parent, GameObject::local_rot[2]));
    f.call<func_80065490>(GameObject::local_pos.at(o), GameObject::local_pos.at(parent));
}

// Throws the piece off at angle r5, the pieces above it first, each 4
// degrees lower (not below -10).
GAME_FUNC(0x804CB704, 0x138) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float t = std::max(f.arg_word_f(1), kLowestThrow);
    const auto slot = static_cast<uint32_t>(f.get(work_of(f, o), StackingPieceWork::above_slot));
    const uint32_t above = f.get(o, GameObject::children[slot]);
    if (above != 0) f.call<func_804CB704>(above, zadove_float_to_bits(t - kThrowStep));
    f.call<func_8005FD1C>(o);
    const uint32_t header = header_of(f, o);
    f.set(header, ProbeHeader::want_list0, int16_t{0});
    f.set(header, ProbeHeader::want_list1, int16_t{0});
    f.call<func_8004816C>(o);
    set_piece_mode(f, o, 1, 1);
    const uint32_t pick = U32(f.call<func_800653D8>()) & 1u;
    f.set(o, GameObject::velocity[0], cosine(f, t) * 0.5f * data_float(f, Overlay::kThrowFactors + 4 * pick));
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::motion_routine, address_of<func_800483B8>());
    f.set(o, GameObject::run_level, uint8_t{1});
    f.set(o, GameObject::velocity_step[1], data_float(f, Overlay::kThrownGravity));
    f.set(o, GameObject::target_velocity[1], 6.0f);
}

// The tower comes down from this piece up when it swings over all the way
// or the player is hit.
GAME_FUNC(0x804CB83C, 0xF4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<func_8004700C>());
    const bool over = std::fabs(f.get(o, GameObject::local_rot[2])) == kMaxSwing;
    if (!over && !(player != 0 && f.get(player, GameObject::mode) > kHurtModes)) return;
    if (player == 0) return;
    const uint32_t pw = f.get(player, GameObject::work);
    f.call<func_804CB704>(o, zadove_float_to_bits(kFallOffAngle));
    sound_and_rumble(f, o, kFallOffSound, 100);
    f.set(pw, ObjWork::pieces_above, uint8_t{0});
    f.set(pw, ObjWork::carried_piece, 0u);
    f.set(pw, ObjWork::carry_flags, static_cast<uint8_t>(f.get(pw, ObjWork::carry_flags) & 2));
    f.call<func_8002FF38>(player);
}

GAME_FUNC(0x804CB930, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto index = static_cast<int32_t>(f.get(work_of(f, o), StackingPieceWork::routine_index));
    f.call_addr(f.rd<uint32_t>(overlay_base() + Overlay::kRoutines + 4u * static_cast<uint32_t>(index)), o);
    f.call<func_804CB83C>(o);
}

GAME_FUNC(0x804CB974, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_804CB670>(f.arg_u32(0));
}

GAME_FUNC(0x804CB994, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_804CB6D4>(f.arg_u32(0));
}

// A lying piece's motion: drag against its speeds, its own gravity, scaled
// by the stage's step factors.
GAME_FUNC(0x804CB9B4, 0xD4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
    const float accel = data_float(f, Overlay::kFallTerm) - f.get(o, GameObject::velocity_factor[1]) * f.get(o, GameObject::velocity[1]);
    f.set(o, GameObject::velocity_step[1], accel);
    const float vy = f.get(o, GameObject::velocity[1]) + accel;
    f.set(o, GameObject::velocity[1], vy);
    f.set(o, GameObject::local_pos[1],
          f.get(o, GameObject::local_pos[1]) + (vy + f.get(o, GameObject::displacement[1])) * f.get(stage, StageDesc::step_factor_y));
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

GAME_FUNC(0x804CBA88, 0x40) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Overlay::kPieceStates, Overlay::kPieceStateRow);
}

// A piece landing on this one from above is offered to it; once it carries
// one it is no longer touched as a standing place.
GAME_FUNC(0x804CBAC8, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), vector = f.arg_u32(2);
    if (f.get(other, GameObject::kind_code) != Overlay::kPieceKind || !(f.rd<float>(vector + 4) > 0.0f)) return;
    const uint32_t handler = f.get(header_of(f, other), ProbeHeader::contact_routine);
    if (handler == 0) return;
    f.call_addr(handler, other, o);
    if (f.get(o, GameObject::child_count) == 0) return;
    f.set(header_of(f, o), ProbeHeader::want_list0, int16_t{0});
    f.call<func_8005FA94>(o);
}

// The piece hangs under `parent` and is touched as a standing place only.
GAME_FUNC(0x804CBB50, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.arg_u32(1);
    f.call<func_80048114>(parent, o);
    const uint32_t header = header_of(f, o);
    f.set(header, ProbeHeader::want_list1, int16_t{0});
    f.call<func_8005FB2C>(o);
    f.set(header, ProbeHeader::want_list0, int16_t{1});
    f.call<func_8005FA48>(o);
}

// The player picks up a first piece; a piece with nothing on it takes this
// one on top.
GAME_FUNC(0x804CBBB4, 0x1EC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == ObjId::kPlayerKind) {
        const uint32_t pw = f.get(other, GameObject::work);
        if (f.get(pw, ObjWork::carried_piece) != 0 || f.get(other, GameObject::mode) >= kCarryModes) return;
        set_piece_mode(f, o, 2, 0);
        f.set(pw, ObjWork::carried_piece, o);
        f.set(pw, ObjWork::carry_flags, static_cast<uint8_t>(f.get(pw, ObjWork::carry_flags) | 1));
        f.call<func_80040C48>(other, pw);
        game::kinds::call_service(f, kCarryService, f.get(pw, ObjWork::carried_object), 1u);
        f.call<func_804CBB50>(o, other);
        f.set(o, GameObject::local_pos[2], data_float(f, Overlay::kCarriedDepth));
    } else if (kind == Overlay::kPieceKind && f.get(other, GameObject::child_count) == 0) {
        const uint32_t player = U32(f.call<func_8004700C>());
        set_piece_mode(f, o, 2, f.get(other, GameObject::parent) == player ? 1 : 2);
        f.call<func_804CBB50>(o, other);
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
