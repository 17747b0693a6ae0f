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
// and the probe's entry.
struct Resolve {
    Frame f;
    uint32_t o, s, i, world, e;
    Resolve(uint8_t* rdram, zadove_context* ctx)
        : f(rdram, ctx), o(f.arg_u32(0)), s(f.arg_u32(1)), i(f.arg_u32(2)), world(f.arg_u32(3)),
          e(entry_of_set(rdram, s, i)) {}
    uint16_t code() const { return f.get(e, ProbeEntry::code); }
    bool solid() const { return collision::solid(code()); }
    bool valid() const { return f.get(e, ProbeEntry::valid) != 0; }
    uint16_t kind_bits() const { return kind_bits_of(f.rdram, s); }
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

void wall_reaction(const Resolve& r) {
    if ((r.kind_bits() & ProbeHeader::kWallTurn) || r.hops())
        r.f.call<func_8004DA60>(r.o);
    else if (r.kind_bits() & ProbeHeader::kWallStop)
        r.f.set(r.o, GameObject::velocity[0], 0.0f);
}

template <auto Push>
void side(uint8_t* rdram, zadove_context* ctx, bool react, uint32_t nibble) {
    const Resolve r(rdram, ctx);
    if (!r.solid()) return;
    r.push_biased<Push>();
    if (!react || !r.valid()) return;
    wall_reaction(r);
    r.touch(nibble);
}

// Rising objects pass through tiles solid only for downward walks.
bool stops(const Resolve& r) {
    const uint8_t kind = kind_byte(r.code());
    return r.speed_y() >= 0.0f || (kind & TileCode::kSolidUp) || !(kind & TileCode::kSolidDown);
}

template <auto Push>
void bounce_side(uint8_t* rdram, zadove_context* ctx, bool pass_through, uint32_t nibble) {
    const Resolve r(rdram, ctx);
    if (!r.solid() || (pass_through && !stops(r))) return;
    r.push_entry<Push>();
    if (nibble != 0 && r.valid()) r.touch(nibble);
}

// Starts a step: the world position, and this frame's contacts begin empty.
void begin_step(const Frame& f, uint32_t o, uint32_t s, uint32_t world) {
    f.call<func_80047AB8>(world, o);
    f.set(s, ObjProbeSet::prev_contact, f.get(s, ObjProbeSet::contact));
    f.set(s, ObjProbeSet::contact, 0);
}

template <auto Resolver>
void resolve(const Frame& f, uint32_t o, uint32_t s, uint32_t i, uint32_t world) {
    f.call<Resolver>(o, s, i, world);
}

void or_contact(const Frame& f, uint32_t s, uint32_t bits) {
    f.set(s, ObjProbeSet::contact, f.get(s, ObjProbeSet::contact) | bits);
}
// The front contact copies the nibble that probe 2 set.
void front_from_b(const Frame& f, uint32_t s) { or_contact(f, s, f.get(s, ObjProbeSet::contact) << 28); }
void front_from_a(const Frame& f, uint32_t s) {
    or_contact(f, s, (f.get(s, ObjProbeSet::contact) & ObjProbeSet::kSideAContact) << 24);
}

bool mirrored(const Frame& f, uint32_t o) { return f.call<func_80049018>(o) != 0; }

// The side probes: 2 (the front) sets its contact nibble and the front
// contact, 3 (the back) only pushes; mirrored, the sides swap.
template <auto BackMirrored, auto FrontMirrored, auto Front, auto Back>
void resolve_sides(const Frame& f, uint32_t o, uint32_t s, uint32_t world) {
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

uint16_t probe_code(const Frame& f, uint32_t s, uint32_t i) {
    return f.get(entry_of_set(f.rdram, s, i), ProbeEntry::code);
}

// The tile reaction, landing effect and surface step that end a step.
void finish_step(const Frame& f, uint32_t o, uint32_t s) {
    f.call<func_8004AB60>(s, o, probe_code(f, s, 4));
    f.call<func_8004E658>(o, s);
    f.call<func_8004A9C4>(o, s, probe_code(f, s, 1), 0);
}

// Turning around flips the three direction words.
void flip_direction(const Frame& f, uint32_t o) {
    f.set(o, GameObject::motion_index, f.get(o, GameObject::motion_index) ^ 1);
    f.set(o, GameObject::state_entry_index, f.get(o, GameObject::state_entry_index) ^ 1);
    f.set(o, GameObject::pose, f.get(o, GameObject::pose) ^ 1);
}

void negate(const Frame& f, uint32_t o, Field<float> v) { f.set(o, v, -f.get(o, v)); }

}  // namespace
}  // namespace game::collision

// func_8004DA60(object): turn around.
GAME_FUNC(0x8004DA60, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    negate(f, o, GameObject::velocity[0]);
    negate(f, o, GameObject::target_velocity[0]);
    flip_direction(f, o);
}

// func_8004DAA0: ceiling, bouncing off or stopping.
GAME_FUNC(0x8004DAA0, 0xD0) {
    const Resolve r(rdram, ctx);
    if (!r.solid()) return;
    r.push_biased<func_8004CE68>();
    if (!r.valid()) return;
    r.set_speed_y((r.kind_bits() & ProbeHeader::kCeilingBounce) ? -r.speed_y() : 0.0f);
    r.touch(ObjProbeSet::kCeilingContact);
}

// func_8004DB70: ceiling without reaction.
GAME_FUNC(0x8004DB70, 0x98) {
    const Resolve r(rdram, ctx);
    if (!r.solid()) return;
    r.push_plain<func_8004AF8C>();
    if (r.valid()) r.touch(ObjProbeSet::kCeilingContact);
}

// func_8004DC08: floor with landing and ledge reactions.
GAME_FUNC(0x8004DC08, 0x1CC) {
    const Resolve r(rdram, ctx);
    const Frame& f = r.f;
    if (r.solid()) r.push_biased<func_8004CEF8>();
    if (r.valid()) {
        if (f.get(r.e, ProbeEntry::valid_before) == 0)
            f.set(r.s, ObjProbeSet::landings, f.get(r.s, ObjProbeSet::landings) + 1);
        const uint16_t bits = r.kind_bits();
        if (r.hops()) r.set_speed_y(-2.0f);
        else if (bits & ProbeHeader::kFloorBounce) r.set_speed_y(-r.speed_y());
        else if (bits & ProbeHeader::kFloorStop) r.set_speed_y(0.0f);
        else r.set_speed_y(4.0f);
        r.touch(ObjProbeSet::kFloorContact);
        return;
    }
    // Walked off a ledge that the object must not leave.
    const uint16_t bits = r.kind_bits();
    if (!(f.get(r.s, ObjProbeSet::prev_contact) & ObjProbeSet::kFloorContact)) return;
    if (!(bits & (ProbeHeader::kLedgeTurn | ProbeHeader::kLedgeStop))) return;
    if (f.get(r.o, GameObject::parent) != 0) {
        const uint32_t motion = f.get(r.o, GameObject::motion_routine);
        if (motion == 0) return;
        negate(f, r.o, GameObject::velocity[0]);
        f.call_addr(motion, r.o);
        negate(f, r.o, GameObject::velocity[0]);
    } else {
        f.call<func_80065490>(GameObject::local_pos.at(r.o), GameObject::world_pos.at(r.o));
    }
    if (bits & ProbeHeader::kLedgeTurn) f.call<func_8004DA60>(r.o);
    else f.set(r.o, GameObject::velocity[0], 0.0f);
}

// func_8004DDD4: floor without reaction.
GAME_FUNC(0x8004DDD4, 0x98) {
    const Resolve r(rdram, ctx);
    if (!r.solid()) return;
    r.push_plain<func_8004B3F8>();
    if (r.valid()) r.touch(ObjProbeSet::kFloorContact);
}

GAME_FUNC(0x8004DE6C, 0xEC) { side<func_8004CF88>(rdram, ctx, true, ObjProbeSet::kSideAContact); }
GAME_FUNC(0x8004DF58, 0x70) { side<func_8004CF88>(rdram, ctx, false, 0); }
GAME_FUNC(0x8004DFC8, 0xEC) { side<func_8004D06C>(rdram, ctx, true, ObjProbeSet::kSideBContact); }
GAME_FUNC(0x8004E0B4, 0x70) { side<func_8004D06C>(rdram, ctx, false, 0); }

// func_8004E4C4(object, set, i, j, component): moves by the larger push-out
// of two probes along x (0) or y (1); i wins a tie.
GAME_FUNC(0x8004E4C4, 0xB8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    const uint32_t comp = f.arg_u32(4);
    const Field<float> push = comp == 0 ? ProbeEntry::push_x : ProbeEntry::push_y;
    const float pi = f.get(entry_of_set(rdram, s, f.arg_u32(2)), push);
    const float pj = f.get(entry_of_set(rdram, s, f.arg_u32(3)), push);
    const Field<float> pos = GameObject::local_pos[comp == 0 ? 0 : 1];
    f.set(o, pos, f.get(o, pos) + (std::fabs(pj) > std::fabs(pi) ? pj : pi));
}

GAME_FUNC(0x8004E57C, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    f.call<func_8004E4C4>(o, s, 2, 3, 0);
    f.call<func_8004E4C4>(o, s, 0, 1, 1);
}

// func_8004E658(object, set): one pending landing effect, when enabled.
GAME_FUNC(0x8004E658, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    uint32_t service = f.get(GameGlobals::kAddress, GameGlobals::service_registry);
    if (service != 0) service = f.get(service, ObjList::slots);
    if (service != 0) service = f.rd<uint32_t>(service + 4 * ServiceRegistry::kLandingEffectSlot);
    if (service == 0 || f.get(s, ObjProbeSet::effect_counter) == 0 ||
        !(f.get(GameGlobals::kAddress, GameGlobals::frame_counter) & 1))
        return;
    const float vy = f.get(o, GameObject::velocity[1]);
    const float depth = f.get(o, GameObject::world_pos[2]) - f.get(ContactData::landing_depth);
    f.call_addr(service, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]),
                zadove_float_to_bits(depth), zadove_float_to_bits(vy < 0.0f ? 0.0f : vy), 1, o);
    f.set(s, ObjProbeSet::effect_counter, f.get(s, ObjProbeSet::effect_counter) - 1);
}

// func_8004E5C8(object): floor probe only.
GAME_FUNC(0x8004E5C8, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = probe_set_of(rdram, o);
    ZadoveStackFrame frame(ctx, WorldPosition::kSize);
    const uint32_t world = frame.addr(0);
    begin_step(f, o, s, world);
    if (f.get(o, GameObject::velocity[1]) < 0.0f) return;
    resolve<func_8004DC08>(f, o, s, 0, world);
    const uint32_t e = entry_of_set(rdram, s, 0);
    if (f.get(e, ProbeEntry::valid) != 0)
        f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + f.get(e, ProbeEntry::push_y));
}

GAME_FUNC(0x8004E708, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, WorldPosition::kSize);
    const uint32_t world = frame.addr(0);
    begin_step(f, o, s, world);
    resolve<func_8004DAA0>(f, o, s, 0, world);
    resolve<func_8004DC08>(f, o, s, 1, world);
    resolve<func_8004DE6C>(f, o, s, 2, world);
    resolve<func_8004DFC8>(f, o, s, 3, world);
}

GAME_FUNC(0x8004E79C, 0x140) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, WorldPosition::kSize);
    const uint32_t world = frame.addr(0);
    begin_step(f, o, s, world);
    if (f.get(o, GameObject::velocity[1]) < 0.0f) {
        resolve<func_8004DAA0>(f, o, s, 0, world);
        resolve<func_8004DDD4>(f, o, s, 1, world);
    } else {
        resolve<func_8004DB70>(f, o, s, 0, world);
        resolve<func_8004DC08>(f, o, s, 1, world);
    }
    resolve_sides<func_8004DF58, func_8004DFC8, func_8004DE6C, func_8004E0B4>(f, o, s, world);
}

GAME_FUNC(0x8004E8DC, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = probe_set_of(rdram, o);
    f.call<func_8004E79C>(o, s);
    f.call<func_8004E57C>(o, s);
    finish_step(f, o, s);
}

// Bouncing resolvers.
GAME_FUNC(0x8004E124, 0xC4) { bounce_side<func_8004CEC4>(rdram, ctx, true, ObjProbeSet::kCeilingContact); }
GAME_FUNC(0x8004E1E8, 0xC4) { bounce_side<func_8004CF54>(rdram, ctx, true, ObjProbeSet::kFloorContact); }
GAME_FUNC(0x8004E2AC, 0x98) { bounce_side<func_8004D038>(rdram, ctx, false, ObjProbeSet::kSideAContact); }
GAME_FUNC(0x8004E344, 0x74) { bounce_side<func_8004D038>(rdram, ctx, false, 0); }
GAME_FUNC(0x8004E3B8, 0x98) { bounce_side<func_8004D11C>(rdram, ctx, false, ObjProbeSet::kSideBContact); }
GAME_FUNC(0x8004E450, 0x74) { bounce_side<func_8004D11C>(rdram, ctx, false, 0); }

// func_8004E95C(object, set): reflects the velocity off the touched surface.
GAME_FUNC(0x8004E95C, 0x2B4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    const uint32_t c = f.get(s, ObjProbeSet::contact);
    const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
    const bool steep = std::fabs(vx) <= std::fabs(vy);
    uint32_t probe;
    bool wall = false;
    if (c & ObjProbeSet::kFrontContact) {
        if ((c & ObjProbeSet::kFloorContact) && steep) probe = 1;
        else if (!(c & ObjProbeSet::kFloorContact) && (c & ObjProbeSet::kCeilingContact) && steep) probe = 0;
        else {
            probe = mirrored(f, o) ? 3 : 2;
            wall = true;
        }
    } else if (c & ObjProbeSet::kFloorContact) {
        probe = 1;
    } else if (c & ObjProbeSet::kCeilingContact) {
        probe = 0;
    } else {
        return;
    }
    const float theta = f.call_f<fatan2>(-vy, vx) * 180.0f / f.get(ContactData::half_turn);
    const float speed = std::sqrt(vx * vx + vy * vy);
    const float g = f.call_f<func_8004A97C>(probe_code(f, s, probe), 0);
    const bool flat = wall && g >= f.get(ContactData::flat_low) && g <= f.get(ContactData::flat_high);
    const float doubled = flat ? 180.0f : 2.0f * g;
    const float phi = f.call_f<func_800659EC>(doubled - theta);
    const float nvx = speed * f.call_f<func_80066E88>(phi);
    const float nvy = -(speed * f.call_f<func_80066DE4>(phi));
    f.set(o, GameObject::velocity[0], nvx);
    f.set(o, GameObject::velocity[1], nvy);
    const uint32_t dir = static_cast<uint32_t>(f.get(o, GameObject::motion_index));
    if (ContactData::direction_signs.get(rdram, dir) * nvx < 0.0f) flip_direction(f, o);
}

GAME_FUNC(0x8004EC10, 0x160) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = probe_set_of(rdram, o);
    {
        ZadoveStackFrame frame(ctx, WorldPosition::kSize);
        const uint32_t world = frame.addr(0);
        begin_step(f, o, s, world);
        resolve<func_8004E124>(f, o, s, 0, world);
        resolve<func_8004E1E8>(f, o, s, 1, world);
        resolve_sides<func_8004E344, func_8004E3B8, func_8004E2AC, func_8004E450>(f, o, s, world);
    }
    f.call<func_8004E57C>(o, s);
    f.call<func_8004E95C>(o, s);
    finish_step(f, o, s);
}

// Probe-and-step wrappers that game data points at.
GAME_FUNC(0x80049FA4, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80049D74>(o, probe_set_of(rdram, o));
    f.call<func_8004E5C8>(o);
}
GAME_FUNC(0x80049FD0, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80049F68>(o, probe_set_of(rdram, o));
    f.call<func_8004E8DC>(o);
}
GAME_FUNC(0x80049FFC, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80049F68>(o, probe_set_of(rdram, o));
    f.call<func_8004EC10>(o);
}
