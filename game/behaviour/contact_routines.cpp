// Contact routines that probe headers hold: the collision code calls them
// with (self, other, push vector A, vector B) when two objects touch.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint16_t kFollowerKind = 0x406C;
constexpr uint8_t kWaitingMode = 0x68;
constexpr float kBounce = -7.0f;

struct Contact {
    uint32_t self, other, a, b;
};
Contact contact_of(const Frame& f) { return {f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)}; }

float component(const Frame& f, uint32_t v, uint32_t i) { return f.rd<float>(v + 4 * i); }

// -A on the console stack, for the routines that take the reversed push.
struct Reversed {
    ZadoveStackFrame frame;
    uint32_t addr;
    Reversed(const Frame& f, uint32_t a) : frame(f.ctx, 12), addr(frame.addr()) {
        for (uint32_t i = 0; i < 3; i++) f.wr<float>(addr + 4 * i, -component(f, a, i));
    }
};

bool form_or_heavy(const Frame& f, uint32_t o) {
    return f.get(GameGlobals::kAddress, GameGlobals::form_variant) == 0 ||
           (f.get(o, GameObject::mode) == 1 && f.get(o, GameObject::sub_state) == 15);
}

void land_on(const Frame& f, uint32_t o, float dy) {
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - dy);
    f.set(probes_of(f, o), ObjProbeSet::contact_cooldown, 3);
}

void shared_state_by_push(uint8_t* rdram, zadove_context* ctx, uint32_t entry) {
    Frame f(rdram, ctx);
    const Contact c = contact_of(f);
    Reversed v(f, c.a);
    f.call<shared_state_request_contact>(c.self, c.other, v.addr, entry);
}

}  // namespace

// contact_push_shared_state: contact_push_shared_state / contact_push_shared_state_2: a shared state of priority 2,
// pushed by the reversed vector.
GAME_FUNC(0x8001DDA0, 0x50, contact_push_shared_state) { shared_state_by_push(rdram, ctx, 0); }
GAME_FUNC(0x8001DDF0, 0x50, contact_push_shared_state_2) { shared_state_by_push(rdram, ctx, 1); }

// contact_push_facing: a push the way the object faces, with an x correction.
GAME_FUNC(0x8001DE40, 0x80, contact_push_facing) {
    Frame f(rdram, ctx);
    const Contact c = contact_of(f);
    const float w = f.get(work_of(f, c.self), ObjWork::facing_factor);
    if (!(component(f, c.a, 0) * w > 0.0f)) return;
    f.call<shared_state_request_push>(c.self, c.other, c.a, c.b);
    f.set(c.self, GameObject::local_pos[0],
          f.get(c.self, GameObject::local_pos[0]) + (component(f, c.b, 0) * w - component(f, c.a, 0)));
}

// contact_hand_to_other: the contact handed to the other object with the roles
// swapped.
GAME_FUNC(0x8001DEC0, 0x68, contact_hand_to_other) {
    Frame f(rdram, ctx);
    const Contact c = contact_of(f);
    Reversed v(f, c.a);
    const uint32_t header = f.get(probes_of(f, c.other), ObjProbeSet::header);
    call_if_set(f, f.get(header, ProbeHeader::contact_routine), c.other, c.self, v.addr, c.b);
}

// contact_land_on_other: landing on the other object from above.
GAME_FUNC(0x8001DF28, 0xB8, contact_land_on_other) {
    Frame f(rdram, ctx);
    const Contact c = contact_of(f);
    const float dy = component(f, c.a, 1) + component(f, c.b, 1);
    const bool heavy = f.get(c.self, GameObject::mode) == 1 && f.get(c.self, GameObject::sub_state) == 15;
    if (form_or_heavy(f, c.self)) f.call<defeat_squash>(c.other, c.self);
    land_on(f, c.self, dy);
    if (!heavy) f.call<shared_state_request_knock_vertical>(c.self, kBounce);
}

// contact_land_on_reacting: the same landing, with the other object's reaction.
GAME_FUNC(0x8001DFE0, 0xB4, contact_land_on_reacting) {
    Frame f(rdram, ctx);
    const Contact c = contact_of(f);
    land_on(f, c.self, component(f, c.a, 1) + component(f, c.b, 1));
    f.call<shared_state_request_knock_vertical>(c.self, kBounce);
    if (form_or_heavy(f, c.self)) {
        f.call<defeat_hit_away_sound>(c.other, c.self);
        impact_feedback(f, 30, 10, 9);
    }
}

// contact_player_surface: the player's surface reaction by the other object's
// surface kinds.
GAME_FUNC(0x8001E094, 0x178, contact_player_surface) {
    Frame f(rdram, ctx);
    const Contact c = contact_of(f);
    const uint32_t header = f.get(probes_of(f, c.other), ObjProbeSet::header);
    const uint16_t h = f.get(header, ProbeHeader::contact_flags);
    const float half = component(f, c.b, 1) * 0.5f, ay = component(f, c.a, 1);
    const uint32_t above = f.rd<uint32_t>(ContactRoutineData::kSurfaceFromAbove + 4 * ((h >> 8) & 7));
    uint32_t routine = 0;
    if (f.get(c.self, GameObject::velocity[1]) < 0.0f) {
        if (ay >= -half) routine = above;
    } else {
        routine = ay < -half ? f.rd<uint32_t>(ContactRoutineData::kSurfaceFromBelow + 4 * (h & 7)) : above;
    }
    if (routine != 0) {
        // The surface routines take -half and A.y in f12 and f14 besides
        // the four words.
        zadove_freg(ctx, 12).fl = -half;
        zadove_freg(ctx, 14).fl = ay;
        f.call_addr(routine, c.self, c.other, c.a, c.b);
    }
    if (f.get(c.self, GameObject::mode) == 8) {
        const uint32_t cls = class_of(f, c.other);
        if (cls == 0 || cls == 9 || cls == 10 || cls == 11) f.call<shared_state_request_closed_aim>(c.self);
    }
}

// contact_collect_follower: the player collects a waiting follower.
GAME_FUNC(0x8001E20C, 0x58, contact_collect_follower) {
    Frame f(rdram, ctx);
    const Contact c = contact_of(f);
    if (f.get(c.other, GameObject::mode) == kWaitingMode && f.get(c.other, GameObject::kind_code) == kFollowerKind &&
        f.get(work_of(f, c.other), ObjWork::follower_taken) == 0) {
        f.call<collect_touched_by_kind>(c.other, c.self);
    }
}
