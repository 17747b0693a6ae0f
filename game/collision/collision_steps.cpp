// The per-frame collision steps of objects with the standard probe layout
// (0 ceiling, 1 floor, 2 front, 3 back, 4 tile reaction): side resolvers
// with and without reactions, the contact word, moving by the larger push-out
// of each pair, the landing effect, and the bouncing variant that reflects
// the velocity off the touched surface.
#include "game/function.h"
#include <cmath>

#include "collision/probe_access.h"
#include "game/records/object_list.h"

using namespace game;
using namespace game::collision;

namespace game::collision {
namespace {

// A resolver's arguments (object, probe set, probe index, world position)
// and the probe's entry. A probe the set does not have touches nothing and
// is never valid.
struct Resolve {
    // Members are initialised in the order declared here, and e and present are computed from s
    // and i, so s and i must stay ahead of them.
    Frame f;
    uint32_t o, s, i, world, e;
    // The entry address e is meaningful only when this is true; code() and valid() test it before
    // they read through e.
    bool present;
    Resolve(uint8_t* rdram, zadove_context* ctx)
        : f(rdram, ctx),
          o(f.arg_u32(0)),
          s(f.arg_u32(1)),
          i(f.arg_u32(2)),
          world(f.arg_u32(3)),
          e(entry_of_set(rdram, s, i)),
          present(has_probe(rdram, s, i)) {}
    uint16_t code() const { return present ? f.get(e, ProbeEntry::code) : TileCode::kNone; }
    bool solid() const { return collision::solid(code()); }
    // Read from memory on each call, so a test made after a push sees whatever the push left in
    // the entry.
    bool valid() const { return present && f.get(e, ProbeEntry::valid) != 0; }
    uint16_t kind_bits() const { return kind_bits_of(f.rdram, s); }
    // Contacts are added by OR, so the probes of one step accumulate in the same word until
    // begin_step clears it.
    void touch(uint32_t nibble) const { f.set(s, ObjProbeSet::contact, f.get(s, ObjProbeSet::contact) | nibble); }
    // The wrappers take a bias (always 0.0 here) before the world position.
    template <auto Push>
    void push_biased() const {
        f.call<Push>(o, i, zadove_float_to_bits(0.0f), world);
    }
    template <auto Push>
    void push_plain() const {
        f.call<Push>(o, i, world);
    }
    template <auto Push>
    void push_entry() const {
        f.call<Push>(o, i, e, world);
    }
    float speed_y() const { return f.get(o, GameObject::velocity[1]); }
    void set_speed_y(float v) const { f.set(o, GameObject::velocity[1], v); }
    bool hops() const { return f.get(o, GameObject::mode) == GameObject::kModeHop; }
};

// Turning wins over stopping when both header bits are set, and a hopping object turns whatever
// its bits say. With neither bit and no hop, the horizontal speed is kept.
void wall_reaction(const Resolve& r) {
    if ((r.kind_bits() & ProbeHeader::kWallTurn) || r.hops())
        r.f.call<object_turn_around>(r.o);
    else if (r.kind_bits() & ProbeHeader::kWallStop)
        r.f.set(r.o, GameObject::velocity[0], 0.0f);
}

template <auto Push>
void side(uint8_t* rdram, zadove_context* ctx, bool react, uint32_t nibble) {
    const Resolve r(rdram, ctx);
    // A tile that isn't solid ends the resolver before the push, so the entry is not updated by
    // it. The plain variants stop right after the push and record no contact.
    if (!r.solid()) return;
    r.push_biased<Push>();
    if (!react || !r.valid()) return;
    wall_reaction(r);
    r.touch(nibble);
}

// Rising objects pass through tiles solid only for downward walks.
bool stops(const Resolve& r) {
    const uint8_t kind = kind_byte(r.code());
    // Negative y speed is upwards. At speed -3 a tile with only kSolidDown lets the object
    // through, while one with kSolidUp as well, or with neither bit, stops it. At speed 0 or more
    // the tile kind doesn't matter here.
    return r.speed_y() >= 0.0f || (kind & TileCode::kSolidUp) || !(kind & TileCode::kSolidDown);
}

// Pushes and records the contact but leaves the velocity alone; velocity_bounce_off_surface
// changes it later from the contact word. A nibble of 0 means push only.
template <auto Push>
void bounce_side(uint8_t* rdram, zadove_context* ctx, bool pass_through, uint32_t nibble) {
    const Resolve r(rdram, ctx);
    if (!r.solid() || (pass_through && !stops(r))) return;
    r.push_entry<Push>();
    if (nibble != 0 && r.valid()) r.touch(nibble);
}

// Starts a step: the world position, and this frame's contacts begin empty.
void begin_step(const Frame& f, uint32_t o, uint32_t s, uint32_t world) {
    f.call<object_world_position>(world, o);
    // The old word must be copied before it is cleared: resolve_floor_react compares against
    // prev_contact to notice that the floor has gone.
    f.set(s, ObjProbeSet::prev_contact, f.get(s, ObjProbeSet::contact));
    f.set(s, ObjProbeSet::contact, 0);
}

template <auto Resolver>
void resolve(const Frame& f, uint32_t o, uint32_t s, uint32_t i, uint32_t world) {
    // The argument order matches what the Resolve constructor reads back: object, set, index,
    // world position.
    f.call<Resolver>(o, s, i, world);
}

void or_contact(const Frame& f, uint32_t s, uint32_t bits) {
    f.set(s, ObjProbeSet::contact, f.get(s, ObjProbeSet::contact) | bits);
}
// The front contact copies the nibble that probe 2 set.
void front_from_b(const Frame& f, uint32_t s) { or_contact(f, s, f.get(s, ObjProbeSet::contact) << 28); }
void front_from_a(const Frame& f, uint32_t s) {
    // The mask is needed because a shift by 24 would also carry bits 0 to 3 into bits 24 to 27.
    // The shift by 28 in front_from_b needs none, as it drops everything but the lowest four bits.
    or_contact(f, s, (f.get(s, ObjProbeSet::contact) & ObjProbeSet::kSideAContact) << 24);
}

bool mirrored(const Frame& f, uint32_t o) { return f.call<object_mirror_flag>(o) != 0; }

// The side probes: 2 (the front) sets its contact nibble and the front
// contact, 3 (the back) only pushes; mirrored, the sides swap.
template <auto BackMirrored, auto FrontMirrored, auto Front, auto Back>
void resolve_sides(const Frame& f, uint32_t o, uint32_t s, uint32_t world) {
    // The mirror flag is read once, before any side resolver runs, so a turn-around inside the
    // front resolver can't change which routine the other probe gets.
    if (mirrored(f, o)) {
        resolve<BackMirrored>(f, o, s, 3, world);
        resolve<FrontMirrored>(f, o, s, 2, world);
        front_from_b(f, s);
    } else {
        resolve<Front>(f, o, s, 2, world);
        front_from_a(f, s);
        resolve<Back>(f, o, s, 3, world);
    }
}

// The tile under probe i, or none for a probe the set does not have.
uint16_t probe_code(const Frame& f, uint32_t s, uint32_t i) {
    return has_probe(f.rdram, s, i) ? f.get(entry_of_set(f.rdram, s, i), ProbeEntry::code) : TileCode::kNone;
}

// The tile reaction, landing effect and surface step that end a step.
void finish_step(const Frame& f, uint32_t o, uint32_t s) {
    // Probe 4 supplies the tile for the medium and probe 1 the floor tile for the surface factors.
    // Both codes come from the entries, so the probes must have been stepped before this.
    f.call<surface_medium_track>(s, o, probe_code(f, s, 4));
    f.call<probe_landing_effect>(o, s);
    f.call<surface_factors_apply>(o, s, probe_code(f, s, 1), 0);
}

// Turning around flips the three direction words.
void flip_direction(const Frame& f, uint32_t o) {
    // XOR with 1 swaps the two members of a pair and keeps the higher bits: 4 becomes 5 and 5
    // becomes 4. Flipping twice restores the values.
    f.set(o, GameObject::motion_index, f.get(o, GameObject::motion_index) ^ 1);
    f.set(o, GameObject::entry_variant, f.get(o, GameObject::entry_variant) ^ 1);
    f.set(o, GameObject::pose, f.get(o, GameObject::pose) ^ 1);
}

void negate(const Frame& f, uint32_t o, Field<float> v) { f.set(o, v, -f.get(o, v)); }

}  // namespace
}  // namespace game::collision

// object_turn_around(object): turn around.
GAME_FUNC(0x8004DA60, 0x40, object_turn_around) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    negate(f, o, GameObject::velocity[0]);
    // The target speed is reversed together with the current one, so the two keep their relation
    // to each other after the turn.
    negate(f, o, GameObject::target_velocity[0]);
    flip_direction(f, o);
}

// resolve_ceiling_react: ceiling, bouncing off or stopping.
GAME_FUNC(0x8004DAA0, 0xD0, resolve_ceiling_react) {
    const Resolve r(rdram, ctx);
    if (!r.solid()) return;
    r.push_biased<probe_entry_push_up_biased>();
    if (!r.valid()) return;
    // With the bounce bit an upward speed of -3 becomes 3, downwards; without it the object loses
    // its vertical speed.
    r.set_speed_y((r.kind_bits() & ProbeHeader::kCeilingBounce) ? -r.speed_y() : 0.0f);
    r.touch(ObjProbeSet::kCeilingContact);
}

// resolve_ceiling_plain: ceiling without reaction.
GAME_FUNC(0x8004DB70, 0x98, resolve_ceiling_plain) {
    const Resolve r(rdram, ctx);
    if (!r.solid()) return;
    r.push_plain<pushout_up>();
    // The contact is still recorded; what the plain variant leaves out is the change of speed.
    if (r.valid()) r.touch(ObjProbeSet::kCeilingContact);
}

// resolve_floor_react: floor with landing and ledge reactions.
GAME_FUNC(0x8004DC08, 0x1CC, resolve_floor_react) {
    const Resolve r(rdram, ctx);
    const Frame& f = r.f;
    // Without the probe there is no floor to land on and no ledge to keep.
    if (!r.present) return;
    if (r.solid()) r.push_biased<probe_entry_push_layered_biased>();
    if (r.valid()) {
        // A landing counts only on the step where the floor becomes valid after not being so.
        // Standing on it for ten steps adds 1, not 10.
        if (f.get(r.e, ProbeEntry::valid_before) == 0)
            f.set(r.s, ObjProbeSet::landings, f.get(r.s, ObjProbeSet::landings) + 1);
        // The cases are tried in order: a hopping object gets -2, upwards, even if its header also
        // asks for a bounce or stop. The last case gives 4, downwards, so a grounded object is
        // still treated as not rising by collision_step_by_motion in the next step.
        const uint16_t bits = r.kind_bits();
        if (r.hops())
            r.set_speed_y(-2.0f);
        else if (bits & ProbeHeader::kFloorBounce)
            r.set_speed_y(-r.speed_y());
        else if (bits & ProbeHeader::kFloorStop)
            r.set_speed_y(0.0f);
        else
            r.set_speed_y(4.0f);
        r.touch(ObjProbeSet::kFloorContact);
        return;
    }
    // Walked off a ledge that the object must not leave.
    const uint16_t bits = r.kind_bits();
    // A ledge means floor contact in the previous step and none now. An object that was already in
    // the air leaves here.
    if (!(f.get(r.s, ObjProbeSet::prev_contact) & ObjProbeSet::kFloorContact)) return;
    if (!(bits & (ProbeHeader::kLedgeTurn | ProbeHeader::kLedgeStop))) return;
    if (f.get(r.o, GameObject::parent) != 0) {
        // For an object with a parent, the step is undone by running its motion routine with the
        // horizontal speed reversed. Without a motion routine nothing is undone, and the turn or
        // stop below is skipped too.
        const uint32_t motion = f.get(r.o, GameObject::motion_routine);
        if (motion == 0) return;
        negate(f, r.o, GameObject::velocity[0]);
        f.call_addr(motion, r.o);
        // The sign must be restored before the turn below reverses it. With speed 2, the motion
        // runs at -2, the speed returns to 2 and turning leaves -2; without this line the turn
        // would cancel out.
        negate(f, r.o, GameObject::velocity[0]);
    } else {
        f.call<vector_copy_3>(GameObject::local_pos.at(r.o), GameObject::world_pos.at(r.o));
    }
    // Turning takes precedence when both ledge bits are set.
    if (bits & ProbeHeader::kLedgeTurn)
        f.call<object_turn_around>(r.o);
    else
        f.set(r.o, GameObject::velocity[0], 0.0f);
}

// resolve_floor_plain: floor without reaction.
GAME_FUNC(0x8004DDD4, 0x98, resolve_floor_plain) {
    // Unlike resolve_floor_react, this counts no landing, sets no speed and does no ledge check.
    const Resolve r(rdram, ctx);
    if (!r.solid()) return;
    r.push_plain<pushout_down_layered>();
    if (r.valid()) r.touch(ObjProbeSet::kFloorContact);
}

// Side A pushes to the right and side B to the left. Which of them serves the front probe depends
// on mirroring, which resolve_sides settles.
GAME_FUNC(0x8004DE6C, 0xEC, resolve_side_a_react) {
    side<probe_entry_push_right_biased>(rdram, ctx, true, ObjProbeSet::kSideAContact);
}
GAME_FUNC(0x8004DF58, 0x70, resolve_side_a_plain) { side<probe_entry_push_right_biased>(rdram, ctx, false, 0); }
GAME_FUNC(0x8004DFC8, 0xEC, resolve_side_b_react) {
    side<probe_entry_push_left_biased>(rdram, ctx, true, ObjProbeSet::kSideBContact);
}
GAME_FUNC(0x8004E0B4, 0x70, resolve_side_b_plain) { side<probe_entry_push_left_biased>(rdram, ctx, false, 0); }

// probe_pair_push_larger(object, set, i, j, component): moves by the larger push-out
// of two probes along x (0) or y (1); i wins a tie.
GAME_FUNC(0x8004E4C4, 0xB8, probe_pair_push_larger) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    const uint32_t comp = f.arg_u32(4);
    // A component of 0 means x; every other value means y, both for the push and for the position.
    const Field<float> push = comp == 0 ? ProbeEntry::push_x : ProbeEntry::push_y;
    // A probe the set does not have pushes by nothing.
    auto push_of = [&](uint32_t i) { return has_probe(rdram, s, i) ? f.get(entry_of_set(rdram, s, i), push) : 0.0f; };
    const float pi = push_of(f.arg_u32(2));
    const float pj = push_of(f.arg_u32(3));
    const Field<float> pos = GameObject::local_pos[comp == 0 ? 0 : 1];
    // One push is applied, not the sum, and it keeps its sign: -3 and 2 move the object by -3. The
    // comparison is strict, so 2 and -2 move it by 2, the value of i.
    f.set(o, pos, f.get(o, pos) + (std::fabs(pj) > std::fabs(pi) ? pj : pi));
}

// Uses the push-outs stored in the entries, so it has to follow the resolvers. On a tie the front
// probe wins over the back one, and the ceiling over the floor.
GAME_FUNC(0x8004E57C, 0x4C, probe_pairs_push) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    f.call<probe_pair_push_larger>(o, s, 2, 3, 0);
    f.call<probe_pair_push_larger>(o, s, 0, 1, 1);
}

// probe_landing_effect(object, set): one pending landing effect, when enabled.
GAME_FUNC(0x8004E658, 0xB0, probe_landing_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    // The variable goes through three meanings: the registry, then its slot array, then the
    // routine's address in the landing slot. A zero at one stage skips the next lookups and ends
    // the function. Slots are four bytes wide.
    uint32_t service = f.get(GameGlobals::kAddress, GameGlobals::service_registry);
    if (service != 0) service = f.get(service, ObjList::slots);
    if (service != 0) service = f.rd<uint32_t>(service + 4 * ServiceRegistry::kLandingEffectSlot);
    // The effect runs only on odd frames and once per call, so a counter of 3 is spread over three
    // odd frames. The zero test also keeps the decrement below from wrapping.
    if (service == 0 || f.get(s, ObjProbeSet::effect_counter) == 0 ||
        !(f.get(GameGlobals::kAddress, GameGlobals::frame_counter) & 1))
        return;
    // This is the speed after the resolvers, and in the bouncing step after the reflection. An
    // upward speed is passed on as 0.
    const float vy = f.get(o, GameObject::velocity[1]);
    const float depth = f.get(o, GameObject::world_pos[2]) - f.get(ContactData::landing_depth);
    f.call_addr(service, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]),
                zadove_float_to_bits(depth), zadove_float_to_bits(vy < 0.0f ? 0.0f : vy), 1, o);
    f.set(s, ObjProbeSet::effect_counter, f.get(s, ObjProbeSet::effect_counter) - 1);
}

// collision_step_floor_only(object): floor probe only.
GAME_FUNC(0x8004E5C8, 0x90, collision_step_floor_only) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = probe_set_of(rdram, o);
    ZadoveStackFrame frame(ctx, WorldPosition::kSize);
    const uint32_t world = frame.addr(0);
    begin_step(f, o, s, world);
    // A rising object skips the floor, but its contact word has already been cleared, so the next
    // step sees no previous floor contact.
    if (f.get(o, GameObject::velocity[1]) < 0.0f) return;
    // In this layout the floor is probe 0, not probe 1 as in the standard one.
    resolve<resolve_floor_react>(f, o, s, 0, world);
    const uint32_t e = entry_of_set(rdram, s, 0);
    // The push is applied directly, since there is no opposite probe to weigh it against. The
    // valid flag is read after the resolver has run.
    if (has_probe(rdram, s, 0) && f.get(e, ProbeEntry::valid) != 0)
        f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + f.get(e, ProbeEntry::push_y));
}

// The reacting resolver runs for all four probes, whatever the direction of motion or mirroring.
// The front contact isn't set here, and the position is not moved by probe_pairs_push in this
// routine.
GAME_FUNC(0x8004E708, 0x94, collision_step_four_probes) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, WorldPosition::kSize);
    const uint32_t world = frame.addr(0);
    begin_step(f, o, s, world);
    resolve<resolve_ceiling_react>(f, o, s, 0, world);
    resolve<resolve_floor_react>(f, o, s, 1, world);
    resolve<resolve_side_a_react>(f, o, s, 2, world);
    resolve<resolve_side_b_react>(f, o, s, 3, world);
}

GAME_FUNC(0x8004E79C, 0x140, collision_step_by_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, WorldPosition::kSize);
    const uint32_t world = frame.addr(0);
    begin_step(f, o, s, world);
    // The direction is tested once, before the resolvers can change the speed. Rising objects
    // react to the ceiling and the rest to the floor, with speed 0 counted as not rising; the
    // opposite probe only pushes and records its contact.
    if (f.get(o, GameObject::velocity[1]) < 0.0f) {
        resolve<resolve_ceiling_react>(f, o, s, 0, world);
        resolve<resolve_floor_plain>(f, o, s, 1, world);
    } else {
        resolve<resolve_ceiling_plain>(f, o, s, 0, world);
        resolve<resolve_floor_react>(f, o, s, 1, world);
    }
    // In both orientations probe 2 gets the reacting resolver and probe 3 the plain one, so only
    // the front can turn or stop the object.
    resolve_sides<resolve_side_a_plain, resolve_side_b_react, resolve_side_a_react, resolve_side_b_plain>(f, o, s,
                                                                                                          world);
}

GAME_FUNC(0x8004E8DC, 0x80, collision_step_standard) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = probe_set_of(rdram, o);
    // The resolvers fill the entries and contacts, the pair push then moves the object, and the
    // closing step reads the results, so this order must be kept.
    f.call<collision_step_by_motion>(o, s);
    f.call<probe_pairs_push>(o, s);
    finish_step(f, o, s);
}

// bounce_resolve_ceiling: bouncing resolvers.
GAME_FUNC(0x8004E124, 0xC4, bounce_resolve_ceiling) {
    // Ceiling and floor pass true and so let rising objects through one-way tiles; the side
    // variants below pass false and block regardless of vertical speed.
    bounce_side<probe_entry_push_up>(rdram, ctx, true, ObjProbeSet::kCeilingContact);
}
GAME_FUNC(0x8004E1E8, 0xC4, bounce_resolve_floor) {
    bounce_side<probe_entry_push_down>(rdram, ctx, true, ObjProbeSet::kFloorContact);
}
GAME_FUNC(0x8004E2AC, 0x98, bounce_resolve_side_a_touch) {
    bounce_side<probe_entry_push_right_any>(rdram, ctx, false, ObjProbeSet::kSideAContact);
}
// The nibble of 0 makes this variant push without leaving a trace in the contact word, as the back
// probe requires.
GAME_FUNC(0x8004E344, 0x74, bounce_resolve_side_a_plain) {
    bounce_side<probe_entry_push_right_any>(rdram, ctx, false, 0);
}
GAME_FUNC(0x8004E3B8, 0x98, bounce_resolve_side_b_touch) {
    bounce_side<probe_entry_push_left_any>(rdram, ctx, false, ObjProbeSet::kSideBContact);
}
GAME_FUNC(0x8004E450, 0x74, bounce_resolve_side_b_plain) {
    bounce_side<probe_entry_push_left_any>(rdram, ctx, false, 0);
}

// velocity_bounce_off_surface(object, set): reflects the velocity off the touched surface.
GAME_FUNC(0x8004E95C, 0x2B4, velocity_bounce_off_surface) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    const uint32_t c = f.get(s, ObjProbeSet::contact);
    const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
    // Equal speeds count as steep. This decides corners: with both front and floor touched, a
    // speed of (3, 4) reflects off the floor and (4, 3) off the side.
    const bool steep = std::fabs(vx) <= std::fabs(vy);
    uint32_t probe;
    bool wall = false;
    if (c & ObjProbeSet::kFrontContact) {
        if ((c & ObjProbeSet::kFloorContact) && steep)
            probe = 1;
        else if (!(c & ObjProbeSet::kFloorContact) && (c & ObjProbeSet::kCeilingContact) && steep)
            probe = 0;
        else {
            probe = mirrored(f, o) ? 3 : 2;
            // Set only for a side surface, so the flat-angle exception below can't apply to a
            // floor or ceiling.
            wall = true;
        }
    } else if (c & ObjProbeSet::kFloorContact) {
        probe = 1;
    } else if (c & ObjProbeSet::kCeilingContact) {
        probe = 0;
    } else {
        // Without a contact the velocity and direction stay as they were.
        return;
    }
    // The y speed is negated because y grows downwards while the angle is measured with y upwards.
    const float theta = f.call_f<fatan2>(-vy, vx) * 180.0f / f.get(ContactData::half_turn);
    const float speed = std::sqrt(vx * vx + vy * vy);
    const float g = f.call_f<tile_angle_by_code>(probe_code(f, s, probe), 0);
    const bool flat = wall && g >= f.get(ContactData::flat_low) && g <= f.get(ContactData::flat_high);
    // A side tile whose angle lies in the flat range, limits included, is treated as a vertical
    // wall: 180 is twice 90 degrees, which reverses x and keeps y.
    const float doubled = flat ? 180.0f : 2.0f * g;
    // Reflection off a surface at angle g turns theta into 2g - theta. With speed (3, 4) and g =
    // 0, theta is about -53, phi about 53 and the length 5, so the result is (3, -4): the object
    // leaves upwards just as fast.
    const float phi = f.call_f<angle_wrap>(doubled - theta);
    const float nvx = speed * f.call_f<angle_cosine>(phi);
    const float nvy = -(speed * f.call_f<angle_sine>(phi));
    f.set(o, GameObject::velocity[0], nvx);
    f.set(o, GameObject::velocity[1], nvy);
    const uint32_t dir = static_cast<uint32_t>(f.get(o, GameObject::motion_index));
    // The velocity is already reflected, so only the direction words flip, and only if the new x
    // speed runs against the current direction. An x speed of 0 flips nothing. The motion index
    // must be a valid index into the sign table.
    if (ContactData::direction_signs.get(rdram, dir) * nvx < 0.0f) flip_direction(f, o);
}

GAME_FUNC(0x8004EC10, 0x160, collision_step_bouncing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = probe_set_of(rdram, o);
    {
        // The inner scope releases the emulated stack space once the resolvers are done; the world
        // address must not be used after it.
        ZadoveStackFrame frame(ctx, WorldPosition::kSize);
        const uint32_t world = frame.addr(0);
        begin_step(f, o, s, world);
        resolve<bounce_resolve_ceiling>(f, o, s, 0, world);
        resolve<bounce_resolve_floor>(f, o, s, 1, world);
        resolve_sides<bounce_resolve_side_a_plain, bounce_resolve_side_b_touch, bounce_resolve_side_a_touch,
                      bounce_resolve_side_b_plain>(f, o, s, world);
    }
    f.call<probe_pairs_push>(o, s);
    // Needs the contact word the resolvers have just built, and comes before finish_step so that
    // the landing effect and surface factors work with the reflected speed.
    f.call<velocity_bounce_off_surface>(o, s);
    finish_step(f, o, s);
}

// probe_and_floor_step: Probe-and-step wrappers that game data points at.
GAME_FUNC(0x80049FA4, 0x2C, probe_and_floor_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The probes are stepped first because the collision step only reads their entries. The next
    // two wrappers keep the same order but use probe_step_bulk.
    f.call<probe_set_step>(o, probe_set_of(rdram, o));
    f.call<collision_step_floor_only>(o);
}
GAME_FUNC(0x80049FD0, 0x2C, probe_and_standard_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<probe_step_bulk>(o, probe_set_of(rdram, o));
    f.call<collision_step_standard>(o);
}
GAME_FUNC(0x80049FFC, 0x2C, probe_and_bouncing_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<probe_step_bulk>(o, probe_set_of(rdram, o));
    f.call<collision_step_bouncing>(o);
}
