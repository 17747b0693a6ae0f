// The player's follow ring: eight slots of which the ordinary paths fill
// six, the operations that append, replace and remove followers, and the
// per-frame dispatcher that walks every follower along the player's trail.
#include "behaviour/follow_ring.h"

using namespace game;
using namespace game::behaviour;

namespace {

void mark(const Frame& f, uint32_t w, uint32_t first, uint32_t n) {
    f.call<follow_ring_mark_catch_up>(w, first, n & 0xFF);
}

void renumber(const Frame& f, uint32_t o, uint32_t slot) { f.call<follower_slot_number_store>(o, slot & 0xFFFF); }

}  // namespace

// follower_slot_number_store(object, slot): the slot number a queued kind keeps in its
// own work record.
GAME_FUNC(0x8003E4C8, 0x58, follower_slot_number_store) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), slot = f.arg_u32(1) & 0xFFFF, w = work_of(f, o);
    switch (kind_of(f, o)) {
        case FollowKind::kRider:
            f.set(w, ObjWork::rider_ring_slot, slot);
            break;
        case FollowKind::kQueuedA:
            f.set(w, ObjWork::queued_ring_slot, slot);
            break;
        case FollowKind::kQueuedB:
            f.set(w, ObjWork::queued_b_ring_slot, slot);
            break;
        default:
            break;
    }
}

// follower_start_sub_state: the sub-state a collected object starts in.
GAME_FUNC(0x8003E520, 0x38, follower_start_sub_state) {
    Frame f(rdram, ctx);
    f.ret(0);
}

// follower_is_queued_kind(object): 1 for the two queued kinds.
GAME_FUNC(0x8003E558, 0x38, follower_is_queued_kind) {
    Frame f(rdram, ctx);
    f.ret(queued_kind(kind_of(f, f.arg_u32(0))) ? 1 : 0);
}

// follow_ring_mark_catch_up(W, slot, n): a ring change moves every follower of the n
// slots from `slot` on that stands in line (state 3) to its catching-up
// state.
GAME_FUNC(0x8003E590, 0x5C, follow_ring_mark_catch_up) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), first = f.arg_u32(1) & 0xFFFF, n = f.arg_u32(2) & 0xFF;
    for (uint32_t k = 0; k < n; k++) {
        const uint32_t s = ring_slot(w, first + k);
        if (f.get(s, FollowerSlot::state) == 3) f.set(s, FollowerSlot::state, 4u);
    }
}

// follower_slot_init_settle(W, slot, object): a new follower that first settles.
GAME_FUNC(0x8003E5EC, 0x2C, follower_slot_init_settle) {
    Frame f(rdram, ctx);
    const uint32_t s = ring_slot(f.arg_u32(0), f.arg_u32(1));
    f.set(s, FollowerSlot::state, 0u);
    f.set(s, FollowerSlot::settle_timer, FollowRingData::kSettleFrames);
    f.set(s, FollowerSlot::object, f.arg_u32(2));
}

// follower_slot_init_join(W, slot, object, start): a follower that blends in from
// the point `start` names.
GAME_FUNC(0x8003E618, 0x40, follower_slot_init_join) {
    Frame f(rdram, ctx);
    const uint32_t s = ring_slot(f.arg_u32(0), f.arg_u32(1)), start = f.arg_u32(3);
    f.set(s, FollowerSlot::state, 1u);
    f.set(s, FollowerSlot::object, f.arg_u32(2));
    f.set(s, FollowerSlot::join_x, f.rd<float>(start));
    f.set(s, FollowerSlot::join_y, f.rd<float>(start + 4));
    f.set(s, FollowerSlot::join_fraction, 0.0f);
}

// follow_ring_append(W, object, argument, initialiser): appends behind the last
// follower. The game tested no capacity: a ninth append overwrote a live
// slot and let the u8 count run on to wrap, so a full ring refuses it.
GAME_FUNC(0x8003E658, 0x6C, follow_ring_append) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t n = f.get(w, ObjWork::follower_count);
    if (n >= FollowRingData::kCapacity) return;
    f.set(w, ObjWork::follower_count, n + 1);
    f.call_addr(f.arg_u32(3), w, ring_slot_of_position(f, w, n), f.arg_u32(1), f.arg_u32(2));
    mark(f, w, f.get(w, ObjWork::first_follower), n);
}

// follow_ring_replace(W, position, object, argument, initialiser): with a full
// line of six, drops position c and puts the new follower at position 5;
// only the object words move, the other fields stay with their slots.
GAME_FUNC(0x8003E6C4, 0x11C, follow_ring_replace) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), c = f.arg_u32(1) & 0xFFFF;
    const uint32_t object = f.arg_u32(2), argument = f.arg_u32(3), initialiser = f.arg_u32(4);
    constexpr uint32_t kLast = FollowRingData::kLine - 1;
    if (c == 0) {
        f.set(w, ObjWork::first_follower, (f.get(w, ObjWork::first_follower) + 1) & 7);
        mark(f, w, f.get(w, ObjWork::first_follower), kLast);
    } else {
        for (uint32_t p = c; p < kLast; p++) {
            const uint32_t moved = ring_object(f, w, p + 1), slot = ring_slot_of_position(f, w, p);
            f.set(ring_slot(w, slot), FollowerSlot::object, moved);
            renumber(f, moved, slot);
        }
        mark(f, w, ring_slot_of_position(f, w, c), kLast - c);
    }
    f.call_addr(initialiser, w, ring_slot_of_position(f, w, kLast), object, argument);
}

// follow_ring_remove(W, position): removes the follower at the position and
// closes up behind it. A position at or past the count once decremented an
// empty count to 255, and the dispatcher then ran 255 stale slots: such a
// call changes nothing.
GAME_FUNC(0x8003E7E0, 0xE0, follow_ring_remove) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), k = f.arg_u32(1) & 0xFFFF;
    const uint32_t n = f.get(w, ObjWork::follower_count);
    if (k >= n) return;
    const uint32_t slot = ring_slot_of_position(f, w, k);
    for (uint32_t p = k; p + 1 < n; p++) {
        const uint32_t moved = ring_object(f, w, p + 1), here = ring_slot_of_position(f, w, p);
        f.set(ring_slot(w, here), FollowerSlot::object, moved);
        renumber(f, moved, here);
    }
    f.set(w, ObjWork::follower_count, n - 1);
    mark(f, w, slot, n - 1 - k - 1);
}

// follow_ring_remove_at: follow_ring_remove_at(W, position)
GAME_FUNC(0x80040940, 0x24, follow_ring_remove_at) {
    Frame f(rdram, ctx);
    f.call<follow_ring_remove>(f.arg_u32(0), f.arg_u32(1) & 0xFFFF);
}

// follower_leave_speeds(object, position): the launch speeds of a follower leaving
// the ring from that position.
GAME_FUNC(0x8003EC84, 0x48, follower_leave_speeds) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1) & 0xFF;
    if (o == 0 || p >= FollowRingData::kLine) return;
    f.set(o, GameObject::velocity[0], f.get(FollowRingData::launch_speeds[p]));
    f.set(o, GameObject::velocity[1], -4.0f);
    f.set(o, GameObject::velocity[2], -2.0f);
}

// follow_ring_launch_remove(W, object, position): launches, then removes the position.
GAME_FUNC(0x8003F004, 0x38, follow_ring_launch_remove) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), p = f.arg_u32(2);
    f.call<follower_leave_speeds>(f.arg_u32(1), p & 0xFF);
    f.call<follow_ring_remove>(w, p & 0xFFFF);
}

// follow_ring_release_queued(player): releases every queued object of the two queued
// kinds; the others keep their places.
GAME_FUNC(0x8003F03C, 0x110, follow_ring_release_queued) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t n = f.get(w, ObjWork::follower_count);
    uint32_t j = 0;
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t o = ring_object(f, w, j);
        const uint16_t kind = kind_of(f, o);
        if (kind == FollowKind::kQueuedA) {
            f.call<follower_release_sub_2>(0u, o);
            f.call<follow_ring_launch_remove>(w, o, j);
        } else if (kind == FollowKind::kQueuedB) {
            f.call<follower_release_sub_3>(0u, o);
            f.call<follow_ring_launch_remove>(w, o, j);
        } else {
            j++;
        }
    }
}

// ---------------------------------------------------------------------------
// The per-frame walk of the followers
// ---------------------------------------------------------------------------

namespace {

bool posed_depths(const Frame& f, uint32_t carrier) {
    const uint8_t mode = f.get(carrier, GameObject::mode), sub = f.get(carrier, GameObject::sub_state);
    return (mode == 10 && (sub == 14 || sub == 20)) || (mode == 1 && sub == 30);
}

uint32_t context_slot(const Frame& f, uint32_t c) {
    return ring_slot(f.get(c, FollowerContext::carrier_work), f.get(c, FollowerContext::slot));
}

void place(const Frame& f, uint32_t c, uint32_t delay) {
    f.set(c, FollowerContext::delay, delay & 0xFFFF);
    f.call<follower_place_on_trail>(c, delay & 0xFFFF);
}

}  // namespace

// follow_ring_frame(carrier): one state routine for every follower, each at
// its own distance behind the carrier.
GAME_FUNC(0x80041D3C, 0x150, follow_ring_frame) {
    Frame f(rdram, ctx);
    const uint32_t carrier = f.arg_u32(0), w = work_of(f, carrier);
    const uint32_t n = f.get(w, ObjWork::follower_count);
    if (n == 0) return;
    ZadoveStackFrame frame(ctx, FollowerContext::kSize);
    const uint32_t c = frame.addr();
    f.set(c, FollowerContext::carrier, carrier);
    f.set(c, FollowerContext::carrier_work, w);
    f.set(c, FollowerContext::slot, f.get(w, ObjWork::first_follower));
    f.set(c, FollowerContext::delay, FollowRingData::kFirstDelay);
    f.set(c, FollowerContext::newest, f.get(w, ObjWork::trail_newest));
    f.set(c, FollowerContext::carrier_taken, f.get(carrier, GameObject::mode) == 10 ? 1u : 0u);
    f.set(c, FollowerContext::depth,
          posed_depths(f, carrier) ? FollowRingData::kDepthPosed : FollowRingData::kDepthNormal);
    f.set(c, FollowerContext::lift, f.get(w, ObjWork::follower_bob));
    f.set(c, FollowerContext::pan_x, f.get(carrier, GameObject::screen_x));
    f.set(c, FollowerContext::pan_y, f.get(carrier, GameObject::screen_y));
    f.set(c, FollowerContext::carrier_scale, f.get(carrier, GameObject::local_scale[0]));
    const uint32_t table = f.rd<uint32_t>(FollowRingData::kStateTables + 4 * f.get(w, ObjWork::trail_recorded) +
                                          8 * f.get(w, ObjWork::trail_moved));
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t state = f.get(context_slot(f, c), FollowerSlot::state);
        f.call_addr(f.rd<uint32_t>(table + 4 * state), c);
        f.set(c, FollowerContext::slot, (f.get(c, FollowerContext::slot) + 1) & 7);
        f.set(c, FollowerContext::delay, (f.get(c, FollowerContext::delay) + FollowRingData::kDelayStep) & 0xFFFF);
        f.set(c, FollowerContext::depth, f.get(c, FollowerContext::depth) + 4);
    }
    set_changed(f);
}

// follower_state_settle(context): a new follower waits out its settle time, then
// starts joining from where it stands.
GAME_FUNC(0x80041760, 0xD8, follower_state_settle) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), s = context_slot(f, c);
    const int16_t t = static_cast<int16_t>(f.get(s, FollowerSlot::settle_timer) - 1);
    f.set(s, FollowerSlot::settle_timer, t);
    if (t != 0) return;
    const uint32_t o = f.get(s, FollowerSlot::object), carrier = f.get(c, FollowerContext::carrier);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(s, FollowerSlot::join_x, f.get(o, GameObject::world_pos[0]));
    f.set(s, FollowerSlot::join_y, f.get(o, GameObject::world_pos[1]));
    f.set(o, GameObject::local_pos[2], f.get(carrier, GameObject::world_pos[2]));
    f.set(s, FollowerSlot::join_fraction, 0.0f);
    f.set(s, FollowerSlot::state, f.get(s, FollowerSlot::state) + 1);
}

// follower_state_join(context): blends the follower from its join start to the
// carrier.
GAME_FUNC(0x80041838, 0xDC, follower_state_join) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), s = context_slot(f, c);
    const uint32_t o = f.get(s, FollowerSlot::object), carrier = f.get(c, FollowerContext::carrier);
    float t = f.get(s, FollowerSlot::join_fraction) + f.get(FollowRingData::join_rate);
    if (t >= 1.0f) {
        t = 1.0f;
        f.set(s, FollowerSlot::state, f.get(s, FollowerSlot::state) + 1);
        f.set(s, FollowerSlot::delay, 0u);
    }
    f.set(s, FollowerSlot::join_fraction, t);
    f.set(o, GameObject::local_pos[0],
          f.get(s, FollowerSlot::join_x) * (1.0f - t) + f.get(carrier, GameObject::world_pos[0]) * t);
    f.set(o, GameObject::local_pos[1],
          f.get(s, FollowerSlot::join_y) * (1.0f - t) + f.get(carrier, GameObject::world_pos[1]) * t);
}

// follower_place_on_trail(context, delay): stands the follower on the trail entry
// `delay` records behind the newest. A marked entry plays its sound once
// per follower: the probe set's contact word latches it.
GAME_FUNC(0x80041914, 0x248, follower_place_on_trail) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), k = f.arg_u32(1) & 0xFFFF, s = context_slot(f, c);
    const uint32_t o = f.get(s, FollowerSlot::object), w = f.get(c, FollowerContext::carrier_work);
    f.set(s, FollowerSlot::delay, k);
    const uint32_t e = ObjWork::trail.at(w, (k + f.get(c, FollowerContext::newest)) & 0xFF);
    const bool taken = f.get(c, FollowerContext::carrier_taken) != 0;
    const float l = taken ? f.get(o, GameObject::base_scale[1]) : f.get(o, GameObject::local_scale[1]);
    const uint32_t set = probes_of(f, o);
    const uint32_t header = set != 0 ? f.get(set, ObjProbeSet::header) : 0;
    const float height = header != 0 && f.get(header, ProbeHeader::honour_lists) != 0
                             ? static_cast<float>(f.get(header, ProbeHeader::box_half[1]))
                             : 14.0f;
    float h = l * height;
    const uint8_t marks = f.get(e, TrailEntry::marks);
    // An object without probes has no latch; the game assumed every follower had one.
    if (marks >= 16) {
        if (kind_of(f, o) != FollowKind::kRider) h -= f.get(c, FollowerContext::lift);
        if (set != 0 && f.get(set, ObjProbeSet::contact) == 0) {
            const uint32_t m = ((marks & 0xF) + 1) & 0xFF;
            f.set(c, FollowerContext::landings, m);
            f.set(e, TrailEntry::marks, (marks & 0xF0) | (m & 0xF));
            const uint32_t args = U32(f.call<sound_args_pan_variant_class>(
                f.get(e, TrailEntry::surface), m, f.get(c, FollowerContext::pan_x), f.get(c, FollowerContext::pan_y)));
            f.call<sound_request_effect>(29u, args);
            f.set(set, ObjProbeSet::contact, 1u);
        }
    } else if (set != 0) {
        f.set(set, ObjProbeSet::contact, 0u);
    }
    f.set(o, GameObject::local_pos[0], f.get(e, TrailEntry::x));
    f.set(o, GameObject::local_pos[1], f.get(e, TrailEntry::y) - h);
    f.set(o, GameObject::local_pos[2], f.rd<float>(f.get(c, FollowerContext::depth)) + f.get(e, TrailEntry::z));
    f.set(o, kTurnAngle, static_cast<float>(f.get(e, TrailEntry::angle)));
    if (taken) {
        const float k_scale = f.get(c, FollowerContext::carrier_scale);
        const bool uniform = kind_of(f, o) == FollowKind::kFollower;
        for (uint32_t i = 0; i < 3; i++) {
            const float base = f.get(o, GameObject::base_scale[uniform ? 0 : i]);
            f.set(o, GameObject::local_scale[i], base * k_scale);
        }
    } else {
        f.call<vector_copy_3>(GameObject::local_scale.at(o), GameObject::base_scale.at(o));
    }
}

// follower_state_fall_back(context): falls back one record a frame until the follower
// reaches the delay its position wants.
GAME_FUNC(0x80041B5C, 0x70, follower_state_fall_back) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), s = context_slot(f, c);
    const uint32_t want = f.get(c, FollowerContext::delay);
    uint32_t d = f.get(s, FollowerSlot::delay);
    if (d < want)
        d++;
    else
        f.set(s, FollowerSlot::state, f.get(s, FollowerSlot::state) + 1);
    place(f, c, d);
}

// follower_state_keep_distance(context): keeps the follower at its distance, closing up
// while the trail does not move.
GAME_FUNC(0x80041BCC, 0x88, follower_state_keep_distance) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), s = context_slot(f, c), w = f.get(c, FollowerContext::carrier_work);
    const uint32_t want = f.get(c, FollowerContext::delay);
    uint32_t d = f.get(s, FollowerSlot::delay);
    if (want < d) {
        d = want;
    } else {
        const uint32_t e = ObjWork::trail.at(w, (f.get(c, FollowerContext::newest) + d) & 0xFF);
        if (f.get(e, TrailEntry::marks) < 16 && d != 0) d--;
    }
    place(f, c, d);
}

// follower_state_close_up_fast(context): closes up two records a frame toward the wanted
// delay.
GAME_FUNC(0x80041C54, 0x78, follower_state_close_up_fast) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), s = context_slot(f, c);
    const int32_t want = f.get(c, FollowerContext::delay);
    int32_t d = f.get(s, FollowerSlot::delay);
    d = d - want < 2 ? want : d - 2;
    if (d <= want) f.set(s, FollowerSlot::state, f.get(s, FollowerSlot::state) - 1);
    place(f, c, static_cast<uint32_t>(d));
}

// follower_state_close_up(context): closes up one record a frame, then hands back.
GAME_FUNC(0x80041CCC, 0x70, follower_state_close_up) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), s = context_slot(f, c);
    const uint32_t want = f.get(c, FollowerContext::delay);
    uint32_t d = f.get(s, FollowerSlot::delay);
    if (want < d) {
        d--;
        if (d <= want) f.set(s, FollowerSlot::state, f.get(s, FollowerSlot::state) - 1);
    } else {
        f.set(s, FollowerSlot::state, f.get(s, FollowerSlot::state) - 1);
    }
    place(f, c, d);
}
