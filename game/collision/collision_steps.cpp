// The per-frame collision steps of objects with the standard probe layout
// (0 ceiling, 1 floor, 2 front, 3 back, 4 tile reaction): side resolvers
// with and without reactions, the contact word, moving by the larger push-out
// of each pair, the landing effect, and the bouncing variant that reflects
// the velocity off the touched surface.
#include "game/function.h"
#include <initializer_list>

#include "boot/math_library.h"
#include "collision/contacts.h"

using namespace game::contacts;

namespace {

constexpr uint32_t kWorldBytes = 12;

struct Resolve {
    uint8_t* rdram;
    zadove_context* ctx;
    uint32_t o, s, i, world, e;
    Resolve(uint8_t* r, zadove_context* c)
        : rdram(r), ctx(c), o(U32(c->r4)), s(U32(c->r5)), i(U32(c->r6)), world(U32(c->r7)),
          e(entry_of_set(r, s, i)) {}
    uint16_t code() const { return rd<uint16_t>(rdram, e + entry::kTile); }
    bool solid() const { return tile::solid(code()); }
    bool valid() const { return rd<uint8_t>(rdram, e + entry::kValid) != 0; }
    uint16_t flags() const { return header_flags(rdram, s); }
    void touch(uint32_t nibble) const {
        wr<uint32_t>(rdram, s + set::kContact, rd<uint32_t>(rdram, s + set::kContact) | nibble);
    }
    // The wrappers take a bias (always 0.0 here) before the world position.
    void push_biased(uint32_t fn) const { game::call_addr(rdram, ctx, fn, o, i, fbits(0.0f), world); }
    void push_plain(uint32_t fn) const { game::call_addr(rdram, ctx, fn, o, i, world); }
    void push_entry(uint32_t fn) const { game::call_addr(rdram, ctx, fn, o, i, e, world); }
    float speed_y() const { return rdf(rdram, o + obj::kSpeedY); }
    void set_speed_y(float v) const { wrf(rdram, o + obj::kSpeedY, v); }
};

void wall_reaction(const Resolve& r) {
    if ((r.flags() & header::kWallTurn) || rd<uint8_t>(r.rdram, r.o + obj::kMode) == kModeHop)
        game::call<func_8004DA60>(r.rdram, r.ctx, r.o);
    else if (r.flags() & header::kWallStop)
        wrf(r.rdram, r.o + obj::kSpeedX, 0.0f);
}

void side(uint8_t* rdram, zadove_context* ctx, uint32_t fn, bool react, uint32_t nibble) {
    const Resolve r(rdram, ctx);
    if (!r.solid()) return;
    r.push_biased(fn);
    if (!react || !r.valid()) return;
    wall_reaction(r);
    r.touch(nibble);
}

// Rising objects pass through tiles whose kind byte has bit 1 without bit 0.
bool stops(const Resolve& r) {
    const uint8_t kind = tile::kind(r.code());
    return r.speed_y() >= 0.0f || (kind & 1) || !(kind & 2);
}

void bounce_side(uint8_t* rdram, zadove_context* ctx, uint32_t fn, bool pass_through, uint32_t nibble) {
    const Resolve r(rdram, ctx);
    if (!r.solid() || (pass_through && !stops(r))) return;
    r.push_entry(fn);
    if (nibble != 0 && r.valid()) r.touch(nibble);
}

// Starts a step: the world position, and this frame's contacts begin empty.
void begin_step(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t s, uint32_t world) {
    game::call_addr(rdram, ctx, call::kWorldPos, world, o);
    wr<uint32_t>(rdram, s + set::kPrevContact, rd<uint32_t>(rdram, s + set::kContact));
    wr<uint32_t>(rdram, s + set::kContact, 0);
}

void resolve(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr fn, uint32_t o, uint32_t s, uint32_t i,
             uint32_t world) {
    zadove_call(rdram, ctx, fn, o, s, i, world);
}

void or_contact(uint8_t* rdram, uint32_t s, uint32_t bits) {
    wr<uint32_t>(rdram, s + set::kContact, rd<uint32_t>(rdram, s + set::kContact) | bits);
}
// The front contact copies the nibble that probe 2 set.
void front_from_b(uint8_t* rdram, uint32_t s) { or_contact(rdram, s, rd<uint32_t>(rdram, s + set::kContact) << 28); }
void front_from_a(uint8_t* rdram, uint32_t s) {
    or_contact(rdram, s, (rd<uint32_t>(rdram, s + set::kContact) & contact::kSideA) << 24);
}

bool mirrored(uint8_t* rdram, zadove_context* ctx, uint32_t o) {
    return game::call<func_80049018>(rdram, ctx, o) != 0;
}

uint16_t probe_code(uint8_t* rdram, uint32_t s, uint32_t i) {
    return rd<uint16_t>(rdram, entry_of_set(rdram, s, i) + entry::kTile);
}

// The tile reaction, landing effect and surface step that end a step.
void finish_step(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t s) {
    game::call<func_8004AB60>(rdram, ctx, s, o, probe_code(rdram, s, 4));
    game::call<func_8004E658>(rdram, ctx, o, s);
    game::call<func_8004A9C4>(rdram, ctx, o, s, probe_code(rdram, s, 1), 0);
}

}  // namespace


// func_8004DA60(object): turn around.
GAME_FUNC(0x8004DA60, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    wrf(rdram, o + obj::kSpeedX, -rdf(rdram, o + obj::kSpeedX));
    wrf(rdram, o + obj::kDriftDC, -rdf(rdram, o + obj::kDriftDC));
    for (uint32_t w : {obj::kDir12C, obj::kDir134, obj::kDir138}) wr<uint32_t>(rdram, o + w, rd<uint32_t>(rdram, o + w) ^ 1);
}

// func_8004DAA0: ceiling, bouncing off or stopping.
GAME_FUNC(0x8004DAA0, 0xD0) {
    const Resolve r(rdram, ctx);
    if (!r.solid()) return;
    r.push_biased(call::kCeilingBias);
    if (!r.valid()) return;
    r.set_speed_y((r.flags() & header::kCeilingBounce) ? -r.speed_y() : 0.0f);
    r.touch(contact::kCeiling);
}

// func_8004DB70: ceiling without reaction.
GAME_FUNC(0x8004DB70, 0x98) {
    const Resolve r(rdram, ctx);
    if (!r.solid()) return;
    r.push_plain(call::kCeilingPlain);
    if (r.valid()) r.touch(contact::kCeiling);
}

// func_8004DC08: floor with landing and ledge reactions.
GAME_FUNC(0x8004DC08, 0x1CC) {
    const Resolve r(rdram, ctx);
    if (r.solid()) r.push_biased(call::kFloorBias);
    if (r.valid()) {
        if (rd<uint8_t>(rdram, r.e + entry::kWasValid) == 0)
            wr<uint8_t>(rdram, r.s + set::kLandings, static_cast<uint8_t>(rd<uint8_t>(rdram, r.s + set::kLandings) + 1));
        const uint16_t f = r.flags();
        if (rd<uint8_t>(rdram, r.o + obj::kMode) == kModeHop) r.set_speed_y(-2.0f);
        else if (f & header::kFloorBounce) r.set_speed_y(-r.speed_y());
        else if (f & header::kFloorStop) r.set_speed_y(0.0f);
        else r.set_speed_y(4.0f);
        r.touch(contact::kFloor);
        return;
    }
    // Walked off a ledge that the object must not leave.
    const uint16_t f = r.flags();
    if (!(rd<uint32_t>(rdram, r.s + set::kPrevContact) & contact::kFloor)) return;
    if (!(f & (header::kLedgeTurn | header::kLedgeStop))) return;
    if (rd<uint32_t>(rdram, r.o + obj::kParent) != 0) {
        const uint32_t motion = rd<uint32_t>(rdram, r.o + obj::kMotion);
        if (motion == 0) return;
        wrf(rdram, r.o + obj::kSpeedX, -rdf(rdram, r.o + obj::kSpeedX));
        game::call_addr(rdram, ctx, motion, r.o);
        wrf(rdram, r.o + obj::kSpeedX, -rdf(rdram, r.o + obj::kSpeedX));
    } else {
        game::call<func_80065490>(rdram, ctx, r.o + obj::kPosX, r.o + obj::kSaved);
    }
    if (f & header::kLedgeTurn) game::call<func_8004DA60>(rdram, ctx, r.o);
    else wrf(rdram, r.o + obj::kSpeedX, 0.0f);
}

// func_8004DDD4: floor without reaction.
GAME_FUNC(0x8004DDD4, 0x98) {
    const Resolve r(rdram, ctx);
    if (!r.solid()) return;
    r.push_plain(call::kFloorPlain);
    if (r.valid()) r.touch(contact::kFloor);
}

GAME_FUNC(0x8004DE6C, 0xEC) { side(rdram, ctx, call::kSideABias, true, contact::kSideA); }
GAME_FUNC(0x8004DF58, 0x70) { side(rdram, ctx, call::kSideABias, false, 0); }
GAME_FUNC(0x8004DFC8, 0xEC) { side(rdram, ctx, call::kSideBBias, true, contact::kSideB); }
GAME_FUNC(0x8004E0B4, 0x70) { side(rdram, ctx, call::kSideBBias, false, 0); }

// func_8004E4C4(object, set, i, j, component): moves by the larger push-out
// of two probes along x (0) or y (1); i wins a tie.
GAME_FUNC(0x8004E4C4, 0xB8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    const uint32_t comp = f.arg_u32(4);
    const uint32_t field = comp == 0 ? entry::kPushX : entry::kPushY;
    const float pi = rdf(rdram, entry_of_set(rdram, s, f.arg_u32(2)) + field);
    const float pj = rdf(rdram, entry_of_set(rdram, s, f.arg_u32(3)) + field);
    const uint32_t pos = o + (comp == 0 ? obj::kPosX : obj::kPosY);
    wrf(rdram, pos, rdf(rdram, pos) + (std::fabs(pj) > std::fabs(pi) ? pj : pi));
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
    uint32_t service = rd<uint32_t>(rdram, data::kEffectsRoot);
    if (service != 0) service = rd<uint32_t>(rdram, service + data::kEffectsRecord);
    if (service != 0) service = rd<uint32_t>(rdram, service + data::kLandingService);
    if (service == 0 || rd<uint8_t>(rdram, s + set::kLandingEffects) == 0 ||
        !(rd<uint32_t>(rdram, data::kEffectFlags) & 1))
        return;
    const float vy = rdf(rdram, o + obj::kSpeedY);
    const float depth = rdf(rdram, o + obj::kSavedZ) - rdf(rdram, data::kLandingDepth);
    f.call_addr(service, rdf(rdram, o + obj::kSaved), rdf(rdram, o + obj::kSavedY), fbits(depth),
                     fbits(vy < 0.0f ? 0.0f : vy), 1, o);
    wr<uint8_t>(rdram, s + set::kLandingEffects, static_cast<uint8_t>(rd<uint8_t>(rdram, s + set::kLandingEffects) - 1));
}

// func_8004E5C8(object): floor probe only.
GAME_FUNC(0x8004E5C8, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = probe_set_of(rdram, o);
    ZadoveStackFrame frame(ctx, kWorldBytes);
    const uint32_t world = frame.addr(0);
    begin_step(rdram, ctx, o, s, world);
    if (rdf(rdram, o + obj::kSpeedY) < 0.0f) return;
    resolve(rdram, ctx, func_8004DC08, o, s, 0, world);
    const uint32_t e = entry_of_set(rdram, s, 0);
    if (rd<uint8_t>(rdram, e + entry::kValid) != 0)
        wrf(rdram, o + obj::kPosY, rdf(rdram, o + obj::kPosY) + rdf(rdram, e + entry::kPushY));
}

GAME_FUNC(0x8004E708, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, kWorldBytes);
    const uint32_t world = frame.addr(0);
    begin_step(rdram, ctx, o, s, world);
    resolve(rdram, ctx, func_8004DAA0, o, s, 0, world);
    resolve(rdram, ctx, func_8004DC08, o, s, 1, world);
    resolve(rdram, ctx, func_8004DE6C, o, s, 2, world);
    resolve(rdram, ctx, func_8004DFC8, o, s, 3, world);
}

GAME_FUNC(0x8004E79C, 0x140) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, kWorldBytes);
    const uint32_t world = frame.addr(0);
    begin_step(rdram, ctx, o, s, world);
    if (rdf(rdram, o + obj::kSpeedY) < 0.0f) {
        resolve(rdram, ctx, func_8004DAA0, o, s, 0, world);
        resolve(rdram, ctx, func_8004DDD4, o, s, 1, world);
    } else {
        resolve(rdram, ctx, func_8004DB70, o, s, 0, world);
        resolve(rdram, ctx, func_8004DC08, o, s, 1, world);
    }
    if (mirrored(rdram, ctx, o)) {
        resolve(rdram, ctx, func_8004DF58, o, s, 3, world);
        resolve(rdram, ctx, func_8004DFC8, o, s, 2, world);
        front_from_b(rdram, s);
    } else {
        resolve(rdram, ctx, func_8004DE6C, o, s, 2, world);
        front_from_a(rdram, s);
        resolve(rdram, ctx, func_8004E0B4, o, s, 3, world);
    }
}

GAME_FUNC(0x8004E8DC, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = probe_set_of(rdram, o);
    f.call<func_8004E79C>(o, s);
    f.call<func_8004E57C>(o, s);
    finish_step(rdram, ctx, o, s);
}

// Bouncing resolvers.
GAME_FUNC(0x8004E124, 0xC4) { bounce_side(rdram, ctx, call::kCeilingEntry, true, contact::kCeiling); }
GAME_FUNC(0x8004E1E8, 0xC4) { bounce_side(rdram, ctx, call::kFloorEntry, true, contact::kFloor); }
GAME_FUNC(0x8004E2AC, 0x98) { bounce_side(rdram, ctx, call::kSideAEntry, false, contact::kSideA); }
GAME_FUNC(0x8004E344, 0x74) { bounce_side(rdram, ctx, call::kSideAEntry, false, 0); }
GAME_FUNC(0x8004E3B8, 0x98) { bounce_side(rdram, ctx, call::kSideBEntry, false, contact::kSideB); }
GAME_FUNC(0x8004E450, 0x74) { bounce_side(rdram, ctx, call::kSideBEntry, false, 0); }

// func_8004E95C(object, set): reflects the velocity off the touched surface.
GAME_FUNC(0x8004E95C, 0x2B4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    const uint32_t c = rd<uint32_t>(rdram, s + set::kContact);
    const float vx = rdf(rdram, o + obj::kSpeedX), vy = rdf(rdram, o + obj::kSpeedY);
    const bool steep = std::fabs(vx) <= std::fabs(vy);
    uint32_t probe;
    bool wall = false;
    if (c & contact::kFront) {
        if ((c & contact::kFloor) && steep) probe = 1;
        else if (!(c & contact::kFloor) && (c & contact::kCeiling) && steep) probe = 0;
        else {
            probe = mirrored(rdram, ctx, o) ? 3 : 2;
            wall = true;
        }
    } else if (c & contact::kFloor) {
        probe = 1;
    } else if (c & contact::kCeiling) {
        probe = 0;
    } else {
        return;
    }
    const float theta = f.call_f<fatan2>(-vy, vx) * 180.0f / rdf(rdram, data::kHalfTurn);
    const float speed = std::sqrt(vx * vx + vy * vy);
    f.call<func_8004A97C>(probe_code(rdram, s, probe), 0);
    const float g = ctx->f0.fl;
    const bool flat = wall && g >= rdf(rdram, data::kFlatLow) && g <= rdf(rdram, data::kFlatHigh);
    const float doubled = flat ? 180.0f : 2.0f * g;
    const float phi = zadove_call_f(rdram, ctx, LOOKUP_FUNC(call::kWrapDeg), doubled - theta);
    const float nvx = speed * zadove_call_f(rdram, ctx, LOOKUP_FUNC(call::kCosDeg), phi);
    const float nvy = -(speed * zadove_call_f(rdram, ctx, LOOKUP_FUNC(call::kSinDeg), phi));
    wrf(rdram, o + obj::kSpeedX, nvx);
    wrf(rdram, o + obj::kSpeedY, nvy);
    const uint32_t dir = rd<uint32_t>(rdram, o + obj::kDir12C);
    if (rdf(rdram, data::kDirectionSigns + 4 * dir) * nvx < 0.0f)
        for (uint32_t w : {obj::kDir12C, obj::kDir134, obj::kDir138}) wr<uint32_t>(rdram, o + w, rd<uint32_t>(rdram, o + w) ^ 1);
}

GAME_FUNC(0x8004EC10, 0x160) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = probe_set_of(rdram, o);
    {
        ZadoveStackFrame frame(ctx, kWorldBytes);
        const uint32_t world = frame.addr(0);
        begin_step(rdram, ctx, o, s, world);
        resolve(rdram, ctx, func_8004E124, o, s, 0, world);
        resolve(rdram, ctx, func_8004E1E8, o, s, 1, world);
        if (mirrored(rdram, ctx, o)) {
            resolve(rdram, ctx, func_8004E344, o, s, 3, world);
            resolve(rdram, ctx, func_8004E3B8, o, s, 2, world);
            front_from_b(rdram, s);
        } else {
            resolve(rdram, ctx, func_8004E2AC, o, s, 2, world);
            front_from_a(rdram, s);
            resolve(rdram, ctx, func_8004E450, o, s, 3, world);
        }
    }
    f.call<func_8004E57C>(o, s);
    f.call<func_8004E95C>(o, s);
    finish_step(rdram, ctx, o, s);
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

