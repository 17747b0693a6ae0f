// Collecting touched objects into the carrier's line of followers: a new
// follower for a collectable, the object itself for the kinds that follow
// as they are, and in a full line an exchange in which one follower is
// thrown out to make room.
#include "behaviour/follow_ring.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint32_t kMessageJoined = 105;
constexpr uint32_t kVectorBytes = 12;

uint32_t settle_fill() { return address_of<follower_slot_init_settle>(); }
uint32_t join_fill() { return address_of<follower_slot_init_join>(); }

void launch_setup(const Frame& f, uint32_t o, uint32_t w, uint32_t motion) {
    f.call<follower_launch_hop>(o, w, motion);
}

// Copies of an object's world position and base scale, on the stack of
// the caller, that the exchange routines place the newcomer with.
struct PlaceVectors {
    explicit PlaceVectors(zadove_context* ctx) : frame(ctx, 2 * kVectorBytes) {}
    ZadoveStackFrame frame;
    uint32_t position() const { return frame.addr(); }
    uint32_t scale() const { return frame.addr() + kVectorBytes; }
    void take(const Frame& f, uint32_t o) const {
        copy_vector(f, position(), GameObject::world_pos.at(o));
        copy_vector(f, scale(), GameObject::base_scale.at(o));
    }
};

// The touched object becomes a child of the carrier that takes no part in
// the category lists and runs as a follower.
void join_carrier(const Frame& f, uint32_t o, uint32_t carrier) {
    if (f.get(o, GameObject::parent) != 0) {
        f.call<object_unparent>(o);
        f.call<object_child_attach>(carrier, o);
    } else {
        f.call<object_child_adopt>(carrier, o);
    }
    f.set(o, GameObject::attach_mode, 1);
    f.call<object_category_lists_unregister>(o);
    clear_list_wishes(f, o);
    f.set(o, GameObject::run_level, 1);
    f.set(o, GameObject::override_routine, function_address<object_parent_override_call>);
}

uint32_t replace_in_full_line(const Frame& f, uint32_t o, uint32_t w, uint32_t n, const PlaceVectors& v,
                              uint32_t carrier, uint32_t flag) {
    return U32(f.call<follower_exchange_in_full_line>(o, w, n, v.position(), v.scale(), carrier, flag));
}

}  // namespace

// follower_launch_hop(follower, carrier work, motion): the hop every new
// follower starts with.
GAME_FUNC(0x8003F14C, 0x40, follower_launch_hop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.set(o, GameObject::motion_routine, f.arg_u32(2));
    f.set(o, GameObject::velocity[0], f.get(w, ObjWork::facing_factor_other) * f.get(FollowRingData::launch_factor));
    f.set(o, GameObject::velocity[1], -3.0f);
    f.set(o, GameObject::target_velocity[1], 7.0f);
    f.set(o, GameObject::velocity_step[1], f.get(FollowRingData::launch_step_y));
}

// follower_throw_out(selector, follower): throws a follower out through the
// routine of its kind; 1 when a thrown object was made.
GAME_FUNC(0x8003EBD4, 0x78, follower_throw_out) {
    Frame f(rdram, ctx);
    const uint32_t sel = f.arg_u32(0), o = f.arg_u32(1);
    const uint16_t kind = kind_of(f, o);
    const uint32_t row = kind == FollowKind::kFollower ? 0 : kind == FollowKind::kQueuedA ? 1 : 2;
    const uint32_t routine = f.rd<uint32_t>(FollowRingData::kThrowRoutines + 8 * row + 4 * (sel != 0 ? 1 : 0));
    const uint32_t thrown = U32(f.call_addr(routine, sel, o));
    if (thrown == 0) return f.ret(0);
    f.set(thrown, GameObject::velocity[1], -4.0f);
    f.set(thrown, GameObject::velocity[0], 0.0f);
    f.set(thrown, GameObject::velocity[2], -2.0f);
    f.ret(1);
}

// follower_exchange_select(object, follower, flag, position, W, A, B, carrier): the
// exchange routine for the incoming kind's class and the follower's kind.
GAME_FUNC(0x8003F75C, 0x100, follower_exchange_select) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), follower = f.arg_u32(1), flag = f.arg_u32(2), p = f.arg_u32(3);
    const uint32_t w = f.arg_u32(4), a = f.arg_u32(5), b = f.arg_u32(6), carrier = f.arg_u32(7);
    const uint16_t kind = kind_of(f, o);
    const uint32_t cls = (kind == FollowKind::kPickup || kind == FollowKind::kFollower || kind == FollowKind::kHeld) ? 0
                         : queued_kind(kind)                                                                         ? 1
                                             : 2;
    const uint32_t routine = f.rd<uint32_t>(FollowRingData::kReplaceRoutines + 16 * cls +
                                            8 * (kind_of(f, follower) == FollowKind::kFollower ? 1 : 0) + 4 * flag);
    f.ret(f.call_addr(routine, o, follower, p, w, a, b, carrier));
}

// follower_exchange_in_full_line(object, W, n, A, B, carrier, flag): in a full line, the
// first follower that can be exchanged makes room; 0 when none can.
GAME_FUNC(0x8003F894, 0xDC, follower_exchange_in_full_line) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), n = f.arg_u32(2) & 0xFF, a = f.arg_u32(3);
    const uint32_t b = f.arg_u32(4), carrier = f.arg_u32(5), flag = f.arg_u32(6);
    for (uint32_t p = 0; p < n; p++) {
        const uint32_t follower = ring_object(f, w, p);
        const uint16_t kind = kind_of(f, follower);
        if (kind == FollowKind::kFollower || queued_kind(kind))
            return f.ret(f.call<follower_exchange_select>(o, follower, flag, p, w, a, b, carrier));
    }
    f.ret(0);
}

// ---------------------------------------------------------------------------
// The exchange routines: (incoming, follower, position, W, position
// vector, scale vector, parent). Each first throws the follower out.
// ---------------------------------------------------------------------------

namespace {

enum class Newcomer { kFollowerItself, kFreshFollower, kIncoming };

struct Exchange {
    Newcomer who;
    bool join;  // blends in from the position vector, else settles
    bool flag_from_incoming;
    bool launch_only_if_thrown;  // nothing happens unless the follower was thrown out
    bool reset_sub_state, message;
    uint32_t motion;  // of the launch set-up, 0 for none
    bool release_follower;
    bool release_incoming = false;  // when the follower itself comes back
};

template <const Exchange& E>
void exchange(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const uint32_t in = f.arg_u32(0), follower = f.arg_u32(1), k = f.arg_u32(2) & 0xFFFF, w = f.arg_u32(3);
    const uint32_t pos = f.arg_u32(4), scale = f.arg_u32(5), parent = f.arg_u32(6);
    uint32_t newcomer = in;
    if constexpr (E.who == Newcomer::kFreshFollower) {
        newcomer = U32(f.call<carried_ring_spawn>(0.0f, 0.0f, 0u, f.get(in, GameObject::variant)));
        if (newcomer == 0) return f.ret(0);
        f.call<object_tree_release>(in);
    }
    const uint32_t thrown = U32(f.call<follower_throw_out>(E.flag_from_incoming ? in : 0u, follower));
    if (E.launch_only_if_thrown && thrown == 0) return f.ret(0);
    if constexpr (E.who == Newcomer::kFollowerItself) {
        if constexpr (E.release_incoming) f.call<object_tree_release>(in);
        newcomer = follower;
    }
    if constexpr (E.who != Newcomer::kIncoming) {
        if constexpr (E.who == Newcomer::kFreshFollower)
            f.set(newcomer, GameObject::state_routine, function_address<carried_ring_held_init>);
        copy_vector(f, GameObject::local_pos.at(newcomer), pos);
        copy_vector(f, GameObject::local_scale.at(newcomer), scale);
        copy_vector(f, GameObject::base_scale.at(newcomer), scale);
        if constexpr (E.who == Newcomer::kFreshFollower) {
            f.call<object_child_attach>(parent, newcomer);
            f.set(newcomer, GameObject::attach_mode, 1);
        }
    }
    if constexpr (E.reset_sub_state)
        f.set(newcomer, GameObject::sub_state, U32(f.call<follower_start_sub_state>()) & 0xFF);
    if constexpr (E.message) send_message(f, newcomer, kMessageJoined);
    if (E.join)
        f.call<follow_ring_replace>(w, k, newcomer, pos, join_fill());
    else
        f.call<follow_ring_replace>(w, k, newcomer, 0u, settle_fill());
    if constexpr (E.motion != 0) launch_setup(f, newcomer, w, E.motion);
    if constexpr (E.release_follower) f.call<object_tree_release>(follower);
    f.ret(1);
}

constexpr uint32_t kDefaultMotion = function_address<object_motion_default>;
constexpr Exchange kTakesPlace{Newcomer::kFollowerItself, true, false, true, false, false, 0, false, true};
constexpr Exchange kTakesPlaceSettling{
    Newcomer::kFollowerItself, false, true, false, false, false, function_address<carried_motion_plain>, false};
constexpr Exchange kFreshJoining{Newcomer::kFreshFollower, true, false, false, false, false, 0, false};
constexpr Exchange kFreshSettling{
    Newcomer::kFreshFollower, false, false, false, false, false, function_address<carried_motion_plain>, false};
constexpr Exchange kIncomingJoining{Newcomer::kIncoming, true, false, false, true, true, 0, true};
constexpr Exchange kIncomingSettling{Newcomer::kIncoming, false, false, false, true, true, kDefaultMotion, true};
constexpr Exchange kIncomingJoiningKept{Newcomer::kIncoming, true, false, false, true, true, 0, false};
constexpr Exchange kIncomingSettlingKept{Newcomer::kIncoming, false, false, false, true, true, kDefaultMotion, false};
constexpr Exchange kIncomingAsItIs{Newcomer::kIncoming, false, false, false, false, true, kDefaultMotion, false};
constexpr Exchange kIncomingAsItIsReleasing{Newcomer::kIncoming, false, false, false, false, true,
                                            kDefaultMotion,      true};

}  // namespace

// follower_exchange_returns: the thrown-out follower itself comes back at the position.
GAME_FUNC(0x8003F18C, 0x98, follower_exchange_returns) { exchange<kTakesPlace>(rdram, ctx); }
// follower_exchange_returns_settling: as follower_exchange_returns, thrown with the incoming object's word, settling.
GAME_FUNC(0x8003F224, 0x88, follower_exchange_returns_settling) { exchange<kTakesPlaceSettling>(rdram, ctx); }
// follower_exchange_fresh_joins: a fresh follower of the incoming one's variant joins.
GAME_FUNC(0x8003F2AC, 0xD0, follower_exchange_fresh_joins) { exchange<kFreshJoining>(rdram, ctx); }
// follower_exchange_fresh_settles: a fresh follower settles.
GAME_FUNC(0x8003F37C, 0xE4, follower_exchange_fresh_settles) { exchange<kFreshSettling>(rdram, ctx); }
// follower_exchange_incoming_joins: the incoming object joins; the follower is released.
GAME_FUNC(0x8003F460, 0x7C, follower_exchange_incoming_joins) { exchange<kIncomingJoining>(rdram, ctx); }
// follower_exchange_incoming_settles: the incoming object settles; the follower is released.
GAME_FUNC(0x8003F4DC, 0x90, follower_exchange_incoming_settles) { exchange<kIncomingSettling>(rdram, ctx); }
// follower_exchange_incoming_joins_kept: the incoming object joins; the follower stays.
GAME_FUNC(0x8003F56C, 0x70, follower_exchange_incoming_joins_kept) { exchange<kIncomingJoiningKept>(rdram, ctx); }
// follower_exchange_incoming_settles_kept: the incoming object settles; the follower stays.
GAME_FUNC(0x8003F5DC, 0x84, follower_exchange_incoming_settles_kept) { exchange<kIncomingSettlingKept>(rdram, ctx); }
// follower_exchange_as_is_releasing: the incoming object keeps its sub-state and settles; the follower is released.
GAME_FUNC(0x8003F660, 0x84, follower_exchange_as_is_releasing) { exchange<kIncomingAsItIsReleasing>(rdram, ctx); }
// follower_exchange_as_is_kept: the incoming object keeps its sub-state and settles; the follower stays.
GAME_FUNC(0x8003F6E4, 0x78, follower_exchange_as_is_kept) { exchange<kIncomingAsItIs>(rdram, ctx); }

// ---------------------------------------------------------------------------
// Collecting
// ---------------------------------------------------------------------------

// collect_pickup_as_follower(collectable, carrier): a new follower in the collectable's
// place. In a full line the game detached the collectable before the
// exchange could fail, leaving a pool element nothing reclaims: it is
// detached only once the exchange has taken it.
GAME_FUNC(0x8003FC48, 0x17C, collect_pickup_as_follower) {
    Frame f(rdram, ctx);
    const uint32_t x = f.arg_u32(0), c = f.arg_u32(1), w = work_of(f, c);
    const uint32_t n = f.get(w, ObjWork::follower_count);
    PlaceVectors v(ctx);
    v.take(f, x);
    object_sound(f, c, 541);
    if (n >= FollowRingData::kLine) {
        if (replace_in_full_line(f, x, w, n, v, c, 1) != 0 && f.get(x, GameObject::parent) != 0)
            f.call<object_unparent>(x);
        return;
    }
    if (f.get(x, GameObject::parent) != 0) f.call<object_unparent>(x);
    const int32_t variant = f.get(x, GameObject::variant);
    f.call<object_tree_release>(x);
    const uint32_t fresh = U32(f.call<carried_ring_spawn>(0.0f, 0.0f, 0u, variant));
    // The game went on with no object; a full pool now only loses the collectable.
    if (fresh == 0) return;
    f.set(fresh, GameObject::state_routine, function_address<carried_ring_held_init>);
    copy_vector(f, GameObject::local_pos.at(fresh), v.position());
    copy_vector(f, GameObject::local_scale.at(fresh), v.scale());
    copy_vector(f, GameObject::base_scale.at(fresh), v.scale());
    f.call<object_child_attach>(c, fresh);
    f.set(fresh, GameObject::attach_mode, 1);
    f.call<follow_ring_append>(w, fresh, 0u, settle_fill());
    launch_setup(f, fresh, w, function_address<carried_motion_plain>);
    f.set(fresh, GameObject::run_level, 1);
    f.set(fresh, GameObject::override_routine, function_address<object_parent_override_call>);
}

// collect_object_as_is(object, carrier): an object that follows as it is.
GAME_FUNC(0x8003FFD8, 0x154, collect_object_as_is) {
    Frame f(rdram, ctx);
    const uint32_t x = f.arg_u32(0), c = f.arg_u32(1), w = work_of(f, c);
    const uint32_t n = f.get(w, ObjWork::follower_count);
    PlaceVectors v(ctx);
    v.take(f, x);
    if (n >= FollowRingData::kLine) {
        if (replace_in_full_line(f, x, w, n, v, c, 1) == 0) return;
    } else {
        send_message(f, x, kMessageJoined);
        f.call<follow_ring_append>(w, x, 0u, settle_fill());
        launch_setup(f, x, w, function_address<object_motion_default>);
    }
    join_carrier(f, x, c);
}

// collect_touched_by_kind(object, carrier): collecting by the touched object's kind.
GAME_FUNC(0x8004012C, 0x88, collect_touched_by_kind) {
    Frame f(rdram, ctx);
    const uint32_t x = f.arg_u32(0), c = f.arg_u32(1);
    switch (kind_of(f, x)) {
        case FollowKind::kPickup:
            f.call<collect_pickup_as_follower>(x, c);
            break;
        case FollowKind::kCompanionA:
        case FollowKind::kCompanionB:
        case FollowKind::kRider:
        case FollowKind::kJoiner:
            f.call<collect_object_as_is>(x, c);
            break;
        case FollowKind::kQueuedA:
        case FollowKind::kQueuedB:
            f.call<collect_queued_into_ring>(x, c);
            break;
        default:
            break;
    }
}

// follower_spawn_new(carrier, position, scale): a new follower, from the
// shared states. The game left the count to its callers and a ninth append
// overwrote a live slot: with a full ring nothing is made.
GAME_FUNC(0x80040860, 0xE0, follower_spawn_new) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), pos = f.arg_u32(1), scale = f.arg_u32(2), w = work_of(f, c);
    if (f.get(w, ObjWork::follower_count) >= FollowRingData::kCapacity) return;
    const uint32_t fresh = U32(f.call<carried_ring_spawn>(0.0f, 0.0f, 0u, 0u));
    if (fresh == 0) return;
    f.call<object_child_attach>(c, fresh);
    f.set(fresh, GameObject::attach_mode, 1);
    copy_vector(f, GameObject::local_pos.at(fresh), pos);
    copy_vector(f, GameObject::local_scale.at(fresh), scale);
    copy_vector(f, GameObject::base_scale.at(fresh), scale);
    launch_setup(f, fresh, w, function_address<carried_motion_plain>);
    f.set(fresh, GameObject::state_routine, function_address<carried_ring_held_init>);
    f.call<sound_request_effect>(
        17u, U32(f.call<sound_args_pan_x_class>(current_slot_sound(f), f.get(c, GameObject::screen_x))));
    f.call<follow_ring_append>(w, fresh, 0u, settle_fill());
}

// follower_remove_with_puff(W, slot, position): a follower taken out with a puff. A
// stage without a puff service loses only the puff.
GAME_FUNC(0x80040964, 0x8C, follower_remove_with_puff) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), o = f.get(ring_slot(w, f.arg_u32(1)), FollowerSlot::object);
    f.call<follow_ring_remove_at>(w, f.arg_u32(2));
    f.call<sound_request_effect>(36u, U32(f.call<sound_args_pan_x>(f.get(o, GameObject::screen_x))));
    call_if_set(f, objects::service_routine(f, 6), GameObject::world_pos.at(o), GameObject::local_scale.at(o),
                static_cast<uint32_t>(FollowKind::kPuff));
    f.call<object_tree_release>(o);
    set_changed(f);
}
