// Two circular platforms that the player's weight spins and that carry the
// player round on their top, the creature that walks the rim of the second
// and turns now and then, and the decoration each disc carries.
#define GAME_SECTION_ROM 0xC2A620u
#define GAME_SECTION_RAM 0x804CE2B0u
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/spun_disc.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = SpunDiscOverlay;
using Walker = RimWalkerWork;
using Disc = SpunDiscWork;

GAME_OVERLAY_SECTION(SpunDiscOverlay::kCodeSize);

namespace {

constexpr float kFullTurn = 360.0f, kQuarterTurn = 90.0f;
constexpr float kDecorationX = -2.0f, kDecorationY = 2.0f, kChildZ = -0.01f;

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
int32_t facing(const Frame& f, uint32_t o) { return f.get(o, GameObject::pose); }

float wrap_below(float a) {
    while (a < 0.0f) a += kFullTurn;
    return a;
}
float wrap_above(float a) {
    while (a >= kFullTurn) a -= kFullTurn;
    return a;
}
float wrapped(float a) { return wrap_below(wrap_above(a)); }

void panned_sound(const Frame& f, uint32_t o, uint32_t sound) {
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, pan);
}

uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}
float header_scale(const Frame& f, uint32_t header, uint32_t axis) {
    return f.rd<float>(f.get(header, ProbeHeader::scale) + 4 * axis);
}

// The disc's radius: its carrying surface's half width at its scale.
float disc_radius(const Frame& f, uint32_t o) {
    const uint32_t h = probe_header(f, o);
    return static_cast<float>(f.get(h, ProbeHeader::surface_half[0])) * header_scale(f, h, 0);
}

void install_contact_handler(const Frame& f, uint32_t o, uint32_t handler) {
    f.set(probe_header(f, o), ProbeHeader::contact_routine, handler);
}

// Work memory of `size` bytes (zeroed), stored as the object's work.
uint32_t allocate_work(const Frame& f, uint32_t o, uint32_t size) {
    const uint32_t w = U32(f.call<object_work_alloc>(o, size));
    f.set(o, GameObject::work, w);
    return w;
}

// A child of `kind` at the local position, numbered, attached to the disc
// and initialised at once; false when there is no number, no record or the
// init failed.
template <auto Init>
bool spawn_child(const Frame& f, uint32_t disc, uint16_t kind, float x, float y, bool register_lists) {
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == ObjId::kNoInstance) return false;
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | instance;
    const uint32_t c =
        U32(f.call<object_create>(id, zadove_float_to_bits(x), zadove_float_to_bits(y), zadove_float_to_bits(kChildZ)));
    if (c == 0) return false;
    f.set(
        c, GameObject::id_low,
        static_cast<uint16_t>((f.get(c, GameObject::id_low) & ObjId::kClassMask) | (instance & ObjId::kInstanceMask)));
    f.call<object_child_attach>(disc, c);
    const bool made = f.call<Init>(c) != 0;
    if (register_lists) f.call<object_category_lists_register>(c);
    return made;
}

// --- the discs, one body for both kinds ---

// The plain disc has no walker to feed.
template <auto Feed>
constexpr bool kFeeds = !std::is_same_v<decltype(Feed), std::nullptr_t>;

template <const SpunDiscData& Data>
void wheel_rotation(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_rot[2], f.get(work_of(f, o), Disc::angle));
}

template <const SpunDiscData& Data, auto Rotation>
void advance_wheel(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, Disc::angle, wrap_above(wrap_below(f.get(w, Disc::angle) + f.get(w, Disc::speed))));
    f.call<Rotation>(o);
}

template <const SpunDiscData& Data>
void spin_decay(const Frame& f) {
    const uint32_t w = work_of(f, f.arg_u32(0)), decay = data(Data.decay);
    float speed = f.get(w, Disc::speed);
    if (std::fabs(speed) < f.get(decay, SpinDecay::rest)) {
        speed = 0.0f;
    } else if (speed > 0.0f) {
        speed -= f.get(decay, SpinDecay::step_down);
        if (speed < f.get(decay, SpinDecay::floor)) speed = f.get(decay, SpinDecay::floor);
    } else if (speed < 0.0f) {
        speed += f.get(decay, SpinDecay::step_up);
        if (speed > f.get(decay, SpinDecay::ceiling)) speed = f.get(decay, SpinDecay::ceiling);
    }
    f.set(w, Disc::speed, speed);
}

// The rider's weight: left of the centre spins it up, at or right of it down.
template <const SpunDiscData& Data>
void spin_drive(const Frame& f) {
    const uint32_t w = work_of(f, f.arg_u32(0)), drive = data(Data.drive);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    float speed = f.get(w, Disc::speed);
    if (f.get(p, GameObject::local_pos[0]) < 0.0f) {
        speed += f.get(drive, SpinDrive::step_up);
        if (speed > f.get(drive, SpinDrive::cap)) speed = f.get(drive, SpinDrive::cap);
    } else {
        speed -= f.get(drive, SpinDrive::step_down);
        if (speed < f.get(drive, SpinDrive::floor)) speed = f.get(drive, SpinDrive::floor);
    }
    f.set(w, Disc::speed, speed);
}

// (disc, rider, world position): the rider carried along the turning top;
// the position's x becomes the rider's offset from the centre.
template <const SpunDiscData& Data>
void carry_rider(const Frame& f) {
    const uint32_t o = f.arg_u32(0), rider = f.arg_u32(1), v = f.arg_u32(2);
    if (f.get(rider, GameObject::parent) != o) return;
    const float radius = disc_radius(f, o);
    ZadoveStackFrame locals(f.ctx, WorldPosition::kSize);
    const uint32_t at = locals.addr(0);
    f.call<object_world_position>(at, o);
    const float dx = f.get(v, WorldPosition::x) - f.get(at, WorldPosition::x);
    const float u = dx / radius;
    // Beyond the edge the top does not carry: only the speed factor B acts.
    const float s = u >= -1.0f && u <= 1.0f ? std::sqrt(1.0f - u * u) : 0.0f;
    const uint32_t carry = data(Data.rider);
    const float k = f.get(work_of(f, o), Disc::speed) * f.get(carry, RiderCarry::angle_to_distance) / 180.0f;
    const float vx = f.get(rider, GameObject::velocity[0]);
    const bool away = dx * vx > 0.0f;
    const float a = f.get(carry, away ? RiderCarry::away_a : RiderCarry::other_a);
    const float b = f.get(carry, away ? RiderCarry::away_b : RiderCarry::other_b);
    f.set(v, WorldPosition::x, dx + k * (-radius * s) + (s * a + b) * vx);
}

// (disc, mode, sub-state, motion): the routine of the disc's table and the
// motion; the discs play no pose entry.
template <const SpunDiscData& Data, auto SetMotion>
void disc_mode(const Frame& f) {
    kinds::set_mode_variant_and_motion<SetMotion>(f, data(Data.routines), D::kDiscRoutineRow);
}

// Free: the spin runs down; a player come on top makes it ridden.
template <auto Decay, auto Advance, auto Feed, auto Mode>
void disc_free(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    f.call<Decay>(o);
    f.call<Advance>(o);
    if constexpr (kFeeds<Feed>) f.call<Feed>(o);
    if (f.get(p, GameObject::parent) == o) f.call<Mode>(o, 1u, 1u, static_cast<uint32_t>(facing(f, o)));
}

// Ridden: the rider drives the spin and is carried; once the player has
// left, free again.
template <auto Drive, auto Rider, auto Decay, auto Advance, auto Feed, auto Mode>
void disc_ridden(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    if (f.get(p, GameObject::parent) == o) {
        f.call<Drive>(o);
        f.call<carrier_riders_place_on_circle>(o, address_of<Rider>());
        f.call<Advance>(o);
    } else {
        f.call<Decay>(o);
        f.call<Advance>(o);
        f.call<Mode>(o, 1u, 0u, static_cast<uint32_t>(facing(f, o)));
    }
    if constexpr (kFeeds<Feed>) f.call<Feed>(o);
}

template <uint32_t Size>
void disc_allocate(const Frame& f) {
    f.ret(allocate_work(f, f.arg_u32(0), Size));
}

void disc_work_init(const Frame& f) {
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, Disc::angle, 0.0f);
    f.set(w, Disc::speed, 0.0f);
}

// The disc's set-up before its children: false without work memory.
template <const SpunDiscData& Data, auto Allocate, auto WorkInit, auto Mode, auto Handler>
bool disc_set_up(const Frame& f, uint32_t o) {
    if (f.call<Allocate>(o) == 0) return false;
    f.call<WorkInit>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(Data.gfx));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<Mode>(o, 1u, 0u, 0u);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<Handler>(o);
    return true;
}

}  // namespace

// spin_disc_entry: entry (pointer to the kind code): the kind's init, 0 for another code.
GAME_FUNC(0x804CE2B0, 0x68, spin_disc_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case D::kWalkerKind:
            return f.ret(address_of<spin_disc_walker_init>());
        case D::kDiscKind:
            return f.ret(address_of<spin_disc_plain_init>());
        case D::kWalkerDiscKind:
            return f.ret(address_of<spin_disc_walker_disc_init>());
        case D::kDecorationKind:
            return f.ret(address_of<spin_disc_decoration_init>());
        default:
            return f.ret(0);
    }
}

// --- the rim walker ---

// spin_disc_walker_run_step: the step routine and the pose it reached; r2 the step's result. The
// cycle sound at the start of each walking sweep.
GAME_FUNC(0x804CE318, 0xB0, spin_disc_walker_run_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = GameObject::step_block.at(o);
    const uint32_t step = f.get(block, ObjStepBlock::routine);
    const uint32_t result = step != 0 ? U32(f.call_addr(step, o)) : 0;
    kinds::show_step_pose(f, o);
    if (f.get(block, ObjStepBlock::step) == 0 && f.get(block, ObjStepBlock::tick) == 0 &&
        f.get(o, GameObject::sub_state) == 1)
        panned_sound(f, o, D::kCycleSound);
    f.ret(result);
}

// spin_disc_walker_contact: contact (walker, other, vector, radius): the player gets the shared state.
GAME_FUNC(0x804CE3C8, 0x40, spin_disc_walker_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    f.call<shared_state_request_contact>(other, o, f.arg_u32(2), 0u);
}

// spin_disc_walker_keep_facing: keeps the facing before a motion changes it.
GAME_FUNC(0x804CE408, 0x10, spin_disc_walker_keep_facing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(work_of(f, o), Walker::saved_facing, facing(f, o));
}

// spin_disc_walker_turn_with_rim: shown turned with the rim: the rim angle less a quarter turn.
GAME_FUNC(0x804CE418, 0x50, spin_disc_walker_turn_with_rim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_rot[2], wrap_below(f.get(work_of(f, o), Walker::rim_angle) - kQuarterTurn));
}

// spin_disc_walker_place_on_rim: its place on the rim circle, about the parent disc's centre.
GAME_FUNC(0x804CE468, 0x6C, spin_disc_walker_place_on_rim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float radius = f.get(w, Walker::radius), angle = f.get(w, Walker::rim_angle);
    f.set(o, GameObject::local_pos[0], radius * f.call_f<angle_cosine>(angle));
    f.set(o, GameObject::local_pos[1], -radius * f.call_f<angle_sine>(angle));
}

// spin_disc_walker_advance: its own angle a step on in its facing, then the rim angle.
GAME_FUNC(0x804CE4D4, 0x134, spin_disc_walker_advance) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    float own = f.get(w, Walker::own_angle);
    if (facing(f, o) != 0) {
        own = wrap_below(own - overlay_f32(f, D::kRimStepBack));
    } else {
        own = wrap_above(own + overlay_f32(f, D::kRimStepForward));
    }
    f.set(w, Walker::own_angle, own);
    f.set(w, Walker::rim_angle, wrapped(f.get(w, Walker::angle_offset) + own));
}

// Walking: on along the rim; at the end of a forward sweep it may turn.
GAME_FUNC(0x804CE608, 0xF8, spin_disc_walker_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t r = U32(f.call<spin_disc_walker_run_step>(o));
    f.call<spin_disc_walker_advance>(o);
    f.call<spin_disc_walker_turn_with_rim>(o);
    f.call<spin_disc_walker_place_on_rim>(o);
    if (r != D::kForwardEnd) return;
    const int32_t face = facing(f, o);
    if (face != 0 && face != 1) return;
    const int32_t chance = face == 0 ? D::kTurnChanceForward : D::kTurnChanceBack;
    if (static_cast<int32_t>(f.call<random_next>()) >= chance) return;
    f.call<spin_disc_walker_set_state>(o, 1u, 2u, static_cast<uint32_t>(face));
    panned_sound(f, o, D::kTurnSound);
}

// spin_disc_walker_state_turn: Turning, in place: the first end of the turn flips the facing, the second
// resumes walking.
GAME_FUNC(0x804CE700, 0x98, spin_disc_walker_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (U32(f.call<spin_disc_walker_run_step>(o)) == D::kBackwardEnd) {
        const int32_t face = facing(f, o);
        if (face == f.get(work_of(f, o), Walker::saved_facing)) {
            f.call<spin_disc_walker_set_motion>(o, face == 0 ? 1u : 0u);
            f.call<spin_disc_walker_start_entry>(o);
        } else {
            f.call<spin_disc_walker_set_state>(o, 1u, 1u, static_cast<uint32_t>(face));
        }
    }
    f.call<spin_disc_walker_turn_with_rim>(o);
}

// spin_disc_walker_set_motion: (walker, motion n): the facing kept, then motion n of its sub-state.
GAME_FUNC(0x804CE798, 0x70, spin_disc_walker_set_motion) {
    Frame f(rdram, ctx);
    f.call<spin_disc_walker_keep_facing>(f.arg_u32(0));
    kinds::set_table_motion(f, data(D::kWalkerMotions));
}

// spin_disc_walker_step_set_up: step set-up of the walker's poses: the back-and-forth stepper from step 2.
GAME_FUNC(0x804CE808, 0x2C, spin_disc_walker_step_set_up) {
    Frame f(rdram, ctx);
    const uint32_t block = GameObject::step_block.at(f.arg_u32(0));
    f.set(block, ObjStepBlock::step, 2);
    f.set(block, ObjStepBlock::prev_step, 3);
    f.set(block, ObjStepBlock::counter, ObjStepBlock::kBackward);
    f.set(block, ObjStepBlock::tick, 0u);
    f.set(block, ObjStepBlock::routine, address_of<object_steps_ping_pong>());
    f.ret(1);
}

// spin_disc_walker_start_entry: the pose entry of the motion, its set-up and its pose.
GAME_FUNC(0x804CE834, 0x78, spin_disc_walker_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_and_show_table_entry(f, data(D::kWalkerEntries));
}

// spin_disc_walker_work_init: A fresh rim place; the facing kept.
GAME_FUNC(0x804CE8AC, 0x20, spin_disc_walker_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, Walker::radius, 0.0f);
    f.set(w, Walker::angle_offset, 0.0f);
    f.set(w, Walker::own_angle, 0.0f);
    f.set(w, Walker::saved_facing, facing(f, o));
}

GAME_FUNC(0x804CE8CC, 0x44, spin_disc_walker_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(allocate_work(f, f.arg_u32(0), Walker::kSize));
}

GAME_FUNC(0x804CE910, 0x18, spin_disc_walker_set_contact) {
    Frame f(rdram, ctx);
    install_contact_handler(f, f.arg_u32(0), address_of<spin_disc_walker_contact>());
}

// spin_disc_walker_init: init of the walker: r2 = 0 without work memory.
GAME_FUNC(0x804CE928, 0x74, spin_disc_walker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<spin_disc_walker_work_alloc>(o) == 0) return f.ret(0);
    f.call<spin_disc_walker_work_init>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kWalkerGfx));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 1);
    f.call<spin_disc_walker_set_state>(o, 1u, 1u, 1u);
    f.call<spin_disc_walker_set_contact>(o);
    f.ret(1);
}

// spin_disc_walker_set_state: (walker, mode, sub-state, motion).
GAME_FUNC(0x804CE99C, 0x6C, spin_disc_walker_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state<spin_disc_walker_set_motion, spin_disc_walker_start_entry>(f, data(D::kWalkerRoutines),
                                                                                      D::kWalkerRoutineRow);
}

// --- the discs' contact ---

// spin_disc_player_inside: (disc, player, offsets dx dy, radius): below the player's feet and
// inside the circle.
GAME_FUNC(0x804CEA08, 0x7C, spin_disc_player_inside) {
    Frame f(rdram, ctx);
    const uint32_t player = f.arg_u32(1), offsets = f.arg_u32(2);
    const float dx = f.rd<float>(offsets), dy = f.rd<float>(offsets + 4), r = f.rd<float>(f.arg_u32(3));
    const uint32_t h = probe_header(f, player);
    const float feet = static_cast<float>(f.get(h, ProbeHeader::box_half[1])) * header_scale(f, h, 1);
    f.ret(dy <= feet && dx * dx + dy * dy < r * r ? 1 : 0);
}

// spin_disc_push_out_player: (disc, player, offsets dx dy, radius): the player pushed out to the edge.
// Exactly at the centre there is no direction to push along, so the player
// is put at the edge beside it as for the band counted as the centre.
GAME_FUNC(0x804CEA84, 0x13C, spin_disc_push_out_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), offsets = f.arg_u32(2);
    const float dx = f.rd<float>(offsets), dy = f.rd<float>(offsets + 4), r = f.rd<float>(f.arg_u32(3));
    const float d2 = dx * dx + dy * dy;
    const float disc_x = f.get(o, GameObject::local_pos[0]), disc_y = f.get(o, GameObject::local_pos[1]);
    if (d2 == 0.0f || (overlay_f32(f, D::kCentreLower) <= d2 && d2 <= overlay_f32(f, D::kCentreUpper))) {
        f.set(player, GameObject::local_pos[0], disc_x + r);
        f.set(player, GameObject::local_pos[1], disc_y);
        return;
    }
    const float q = std::sqrt(r * r / d2) * overlay_f32(f, D::kPushFactor);
    f.set(player, GameObject::local_pos[0], disc_x - q * dx);
    const float vx = f.get(player, GameObject::velocity[0]);
    if (dx * vx > 0.0f) f.set(player, GameObject::velocity[0], vx * overlay_f32(f, D::kPressSpeedFactor));
    f.set(player, GameObject::local_pos[1], disc_y - q * dy);
    if (f.get(player, GameObject::velocity[1]) < 0.0f && dy < 0.0f) {
        const uint32_t w = work_of(f, player);
        f.set(w, ObjWork::contact_pending, f.get(w, ObjWork::contact_pending) | ObjWork::kVerticalProbes);
    }
}

// spin_disc_contact: contact of either disc: a player standing on nothing is pushed out.
GAME_FUNC(0x804CEBC0, 0x60, spin_disc_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offsets = f.arg_u32(2), radius = f.arg_u32(3);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind || f.get(other, GameObject::parent) != 0) return;
    if (f.call<spin_disc_player_inside>(o, other, offsets, radius) != 0)
        f.call<spin_disc_push_out_player>(o, other, offsets, radius);
}

// --- the decoration ---

GAME_FUNC(0x804CEC20, 0x08, spin_disc_decoration_do_nothing) {}

GAME_FUNC(0x804CEC28, 0x54, spin_disc_decoration_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kDecorationGfx));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<spin_disc_decoration_set_state>(o, 1u, 0u);
    f.set(ObjectRun::change_flag, 1);
    f.ret(1);
}

GAME_FUNC(0x804CEC7C, 0x3C, spin_disc_decoration_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, data(D::kDecorationRoutines));
}

// --- kind 0x4124 ---

GAME_FUNC(0x804CECB8, 0x10, spin_disc_plain_show_rotation) { wheel_rotation<kPlainDiscData>(Frame(rdram, ctx)); }
GAME_FUNC(0x804CECC8, 0x94, spin_disc_plain_advance) {
    advance_wheel<kPlainDiscData, spin_disc_plain_show_rotation>(Frame(rdram, ctx));
}
GAME_FUNC(0x804CED5C, 0xB0, spin_disc_plain_spin_decay) { spin_decay<kPlainDiscData>(Frame(rdram, ctx)); }
GAME_FUNC(0x804CEE0C, 0x6C, spin_disc_plain_state_free) {
    disc_free<spin_disc_plain_spin_decay, spin_disc_plain_advance, nullptr, spin_disc_plain_set_state>(
        Frame(rdram, ctx));
}
GAME_FUNC(0x804CEE78, 0xB0, spin_disc_plain_spin_drive) { spin_drive<kPlainDiscData>(Frame(rdram, ctx)); }
GAME_FUNC(0x804CEF28, 0x17C, spin_disc_plain_carry_rider) { carry_rider<kPlainDiscData>(Frame(rdram, ctx)); }
GAME_FUNC(0x804CF0A4, 0x98, spin_disc_plain_state_ridden) {
    disc_ridden<spin_disc_plain_spin_drive, spin_disc_plain_carry_rider, spin_disc_plain_spin_decay,
                spin_disc_plain_advance, nullptr, spin_disc_plain_set_state>(Frame(rdram, ctx));
}
GAME_FUNC(0x804CF13C, 0x5C, spin_disc_plain_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, data(kPlainDiscData.motions));
}
GAME_FUNC(0x804CF198, 0xA8, spin_disc_plain_make_decoration) {
    Frame f(rdram, ctx);
    f.ret(spawn_child<spin_disc_decoration_init>(f, f.arg_u32(0), D::kDecorationKind, kDecorationX, kDecorationY, false)
              ? 1
              : 0);
}
GAME_FUNC(0x804CF240, 0x14, spin_disc_plain_work_init) { disc_work_init(Frame(rdram, ctx)); }
GAME_FUNC(0x804CF254, 0x44, spin_disc_plain_work_alloc) { disc_allocate<Disc::kSize>(Frame(rdram, ctx)); }
GAME_FUNC(0x804CF298, 0x18, spin_disc_plain_set_contact) {
    Frame f(rdram, ctx);
    install_contact_handler(f, f.arg_u32(0), address_of<spin_disc_contact>());
}

// Init: without work memory, or without its decoration, it goes.
GAME_FUNC(0x804CF2B0, 0x9C, spin_disc_plain_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!disc_set_up<kPlainDiscData, spin_disc_plain_work_alloc, spin_disc_plain_work_init, spin_disc_plain_set_state,
                     spin_disc_plain_set_contact>(f, o) ||
        f.call<spin_disc_plain_make_decoration>(o) == 0)
        f.call<object_destroy>(o);
}

GAME_FUNC(0x804CF34C, 0x58, spin_disc_plain_set_state) {
    disc_mode<kPlainDiscData, spin_disc_plain_set_motion>(Frame(rdram, ctx));
}

// --- kind 0x4125 ---

// spin_disc_walker_disc_feed_walker: its walker (the first child of that kind) walks at its rim, turned with it.
GAME_FUNC(0x804CF3A4, 0x9C, spin_disc_walker_disc_feed_walker) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t c = kinds::first_child_of_kind(f, o, D::kWalkerKind);
    if (c == 0 || work_of(f, c) == 0) return;
    const uint32_t w = work_of(f, c);
    f.set(w, Walker::radius, disc_radius(f, o) + D::kWalkerRimMargin);
    f.set(w, Walker::angle_offset, f.get(work_of(f, o), Disc::angle));
}

GAME_FUNC(0x804CF440, 0x10, spin_disc_walker_disc_show_rotation) { wheel_rotation<kWalkerDiscData>(Frame(rdram, ctx)); }
GAME_FUNC(0x804CF450, 0x94, spin_disc_walker_disc_advance) {
    advance_wheel<kWalkerDiscData, spin_disc_walker_disc_show_rotation>(Frame(rdram, ctx));
}
GAME_FUNC(0x804CF4E4, 0xB0, spin_disc_walker_disc_spin_decay) { spin_decay<kWalkerDiscData>(Frame(rdram, ctx)); }
GAME_FUNC(0x804CF594, 0x74, spin_disc_walker_disc_state_free) {
    disc_free<spin_disc_walker_disc_spin_decay, spin_disc_walker_disc_advance, spin_disc_walker_disc_feed_walker,
              spin_disc_walker_disc_set_state>(Frame(rdram, ctx));
}
GAME_FUNC(0x804CF608, 0xB0, spin_disc_walker_disc_spin_drive) { spin_drive<kWalkerDiscData>(Frame(rdram, ctx)); }
GAME_FUNC(0x804CF6B8, 0x17C, spin_disc_walker_disc_carry_rider) { carry_rider<kWalkerDiscData>(Frame(rdram, ctx)); }
GAME_FUNC(0x804CF834, 0xA0, spin_disc_walker_disc_state_ridden) {
    disc_ridden<spin_disc_walker_disc_spin_drive, spin_disc_walker_disc_carry_rider, spin_disc_walker_disc_spin_decay,
                spin_disc_walker_disc_advance, spin_disc_walker_disc_feed_walker, spin_disc_walker_disc_set_state>(
        Frame(rdram, ctx));
}
GAME_FUNC(0x804CF8D4, 0x5C, spin_disc_walker_disc_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, data(kWalkerDiscData.motions));
}
GAME_FUNC_SAME(0x804CF930, 0xA8, spin_disc_walker_disc_make_decoration, spin_disc_plain_make_decoration);
GAME_FUNC(0x804CF9D8, 0xB4, spin_disc_walker_disc_make_walker) {
    Frame f(rdram, ctx);
    f.ret(spawn_child<spin_disc_walker_init>(f, f.arg_u32(0), D::kWalkerKind, 0.0f, 0.0f, true) ? 1 : 0);
}
GAME_FUNC_SAME(0x804CFA8C, 0x14, spin_disc_walker_disc_work_init, spin_disc_plain_work_init);
GAME_FUNC_SAME(0x804CFAA0, 0x44, spin_disc_walker_disc_work_alloc, spin_disc_plain_work_alloc);
GAME_FUNC_SAME(0x804CFAE4, 0x18, spin_disc_walker_disc_set_contact, spin_disc_plain_set_contact);

// Init: without work memory, its decoration or its walker, it goes.
GAME_FUNC(0x804CFAFC, 0xBC, spin_disc_walker_disc_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!disc_set_up<kWalkerDiscData, spin_disc_walker_disc_work_alloc, spin_disc_walker_disc_work_init,
                     spin_disc_walker_disc_set_state, spin_disc_walker_disc_set_contact>(f, o) ||
        f.call<spin_disc_walker_disc_make_decoration>(o) == 0 || f.call<spin_disc_walker_disc_make_walker>(o) == 0)
        f.call<object_destroy>(o);
}

GAME_FUNC(0x804CFBB8, 0x58, spin_disc_walker_disc_set_state) {
    disc_mode<kWalkerDiscData, spin_disc_walker_disc_set_motion>(Frame(rdram, ctx));
}
