// The player's hold slot: taking a follower in hand, throwing what it
// holds toward the aim marker or stashing it back into the follow ring,
// and the objects collected straight into the ring.
#include "behaviour/follow_ring.h"
#include "game/records/handled_objects.h"
#include "game/records/pad.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint32_t kMessageJoined = 0x69, kMessageThrown = 0x68;
// W +0x1F8: set while the aiming state handed the player back with the
// object still in hand.
constexpr auto kHoldFlag = ObjWork::alternate_flag;

uint32_t pad(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::pad_state); }
uint16_t pressed(const Frame& f) { return f.get(pad(f), PadState::pressed); }
uint16_t held_buttons(const Frame& f) { return f.get(pad(f), PadState::buttons); }

uint32_t settle_fill() { return address_of<follower_slot_init_settle>(); }
uint32_t join_fill() { return address_of<follower_slot_init_join>(); }

void thrown_handler(const Frame& f, uint32_t o) {
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::kind_bits, HoldData::kHeldThrownHandlerBits);
    f.set(header, ProbeHeader::primary, function_address<probe_and_bouncing_step>);
}

void thrown_override(const Frame& f, uint32_t o) {
    f.set(o, GameObject::run_level, 0);
    f.set(o, GameObject::override_routine, function_address<object_is_frozen>);
}

void aim_setup(const Frame& f, uint32_t c) { f.call<aim_marker_spawn_aimed>(c); }

uint32_t make_held(const Frame& f, int32_t variant) { return U32(f.call<carried_held_spawn>(variant)); }

uint32_t pickups_alive(const Frame& f) { return U32(f.call<carried_free_pooled_count>()) & 0xFF; }

// Where a held object goes back into the line: its x and y, the carrier's
// depth plus `depth`; its base scale beside it.
void put_back_point(const Frame& f, uint32_t at, uint32_t h, uint32_t c, float depth) {
    f.wr<float>(at, f.get(h, GameObject::world_pos[0]));
    f.wr<float>(at + 4, f.get(h, GameObject::world_pos[1]));
    f.wr<float>(at + 8, f.get(c, GameObject::world_pos[2]) + depth);
    copy_vector(f, at + 12, GameObject::base_scale.at(h));
}

uint32_t last_slot(const Frame& f, uint32_t w) {
    return (f.get(w, ObjWork::first_follower) + f.get(w, ObjWork::follower_count) - 1) & 7;
}

}  // namespace

// hold_put_in_hand(object, W): the object goes into the hand.
GAME_FUNC(0x800401B4, 0x24, hold_put_in_hand) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0), w = f.arg_u32(1);
    f.set(w, ObjWork::held_object, h);
    f.set(h, GameObject::attach_mode, 2);
    f.set(h, GameObject::motion_routine, 0u);
    for (uint32_t i = 0; i < 3; i++) f.set(h, GameObject::local_rot[i], 0.0f);
}

// hold_take_follower(carrier, W, follower, position): a held object of the
// follower's variant in its place, while fewer than eight collectables are
// about.
GAME_FUNC(0x800401D8, 0xC4, hold_take_follower) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1), o = f.arg_u32(2), p = f.arg_u32(3);
    if (pickups_alive(f) >= 8) return f.ret(0);
    const uint32_t h = make_held(f, f.get(o, GameObject::variant));
    if (h == 0) return f.ret(0);
    f.call<object_child_attach>(c, h);
    copy_vector(f, GameObject::local_scale.at(h), GameObject::base_scale.at(o));
    copy_vector(f, GameObject::base_scale.at(h), GameObject::base_scale.at(o));
    f.set(h, GameObject::state_routine, function_address<carried_held_made_first_frame>);
    f.call<hold_put_in_hand>(h, w);
    f.call<object_tree_release>(o);
    f.call<follow_ring_remove>(w, p & 0xFFFF);
    aim_setup(f, c);
    f.ret(1);
}

// hold_take_queued(carrier, W, queued object, position): the queued object
// itself goes into the hand.
GAME_FUNC(0x8004029C, 0x80, hold_take_queued) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1), o = f.arg_u32(2), p = f.arg_u32(3);
    f.set(o, GameObject::sub_state, U32(f.call<follower_is_queued_kind>(o)) & 0xFF);
    send_message(f, o, kMessageJoined);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_pos[i], 0.0f);
    f.call<hold_put_in_hand>(o, w);
    f.call<follow_ring_remove>(w, p & 0xFFFF);
    aim_setup(f, c);
    f.ret(1);
}

// hold_take_fresh_supply(carrier, W): during the supply countdown a fresh held object
// costs no follower.
GAME_FUNC(0x8004031C, 0xC8, hold_take_fresh_supply) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    if (pickups_alive(f) >= 6) return f.ret(0);
    const uint32_t h = make_held(f, 0);
    if (h == 0) return f.ret(0);
    f.call<object_child_attach>(c, h);
    const float k = f.get(HoldData::fresh_scale);
    for (uint32_t i = 0; i < 3; i++) {
        const float s = f.get(c, GameObject::local_scale[i]) * k;
        f.set(h, GameObject::local_scale[i], s);
        f.set(h, GameObject::base_scale[i], s);
    }
    f.set(h, GameObject::state_routine, function_address<carried_held_made_first_frame>);
    f.call<hold_put_in_hand>(h, w);
    aim_setup(f, c);
    f.ret(1);
}

// hold_take_first(player): takes the first follower that can be held.
GAME_FUNC(0x800403E4, 0xC8, hold_take_first) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    if (f.get(GameGlobals::kAddress, GameGlobals::boost_timer) != 0) return f.ret(f.call<hold_take_fresh_supply>(c, w));
    const uint32_t n = f.get(w, ObjWork::follower_count);
    for (uint32_t p = 0; p < n; p++) {
        const uint32_t o = ring_object(f, w, p);
        const uint16_t kind = kind_of(f, o);
        if (kind == FollowKind::kFollower) return f.ret(f.call<hold_take_follower>(c, w, o, p));
        if (queued_kind(kind)) return f.ret(f.call<hold_take_queued>(c, w, o, p));
    }
    f.ret(0);
}

// hold_take_on_press(player): a new press of Z or a C button takes a follower in
// hand and starts the aiming state.
GAME_FUNC(0x8003BE44, 0x84, hold_take_on_press) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    if (f.get(c, GameObject::mode) != 1 || f.get(c, GameObject::sub_state) == 20 ||
        f.get(w, ObjWork::tile_flags) != 0 || (pressed(f) & HoldData::kThrowButtons) == 0)
        return f.ret(0);
    if (f.call<hold_take_first>(c) == 0) return f.ret(0);
    f.call<aiming_state_enter>(c);
    f.ret(1);
}

// hold_end(W): holding ends. The aim marker may be 0 (its pool has
// two elements), which the game released unchecked.
GAME_FUNC(0x8003F85C, 0x38, hold_end) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.set(w, ObjWork::held_object, 0u);
    f.set(w, kHoldFlag, 0);
    const uint32_t marker = f.get(w, ObjWork::aim_marker);
    if (marker != 0) f.call<object_tree_release>(marker);
    f.set(w, ObjWork::aim_marker, 0u);
}

// hold_return_to_line(held, carrier, W): the held object back into the line as
// a follower that joins from where it was held.
GAME_FUNC(0x8003F970, 0x134, hold_return_to_line) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0), c = f.arg_u32(1), w = f.arg_u32(2);
    const uint32_t n = f.get(w, ObjWork::follower_count);
    ZadoveStackFrame frame(ctx, 24);
    const uint32_t a = frame.addr(), b = a + 12;
    put_back_point(f, a, h, c, f.get(HoldData::put_back_depth));
    if (n >= FollowRingData::kLine) {
        if (f.call<follower_exchange_in_full_line>(h, w, n, a, b, c, 0u) == 0) return;
    } else {
        const uint32_t o = U32(f.call<carried_ring_spawn>(0.0f, 0.0f, 0u, f.get(h, GameObject::variant)));
        // Without a follower to stand for it the held object stays in hand.
        if (o == 0) return;
        f.set(o, GameObject::state_routine, function_address<carried_ring_held_init>);
        copy_vector(f, GameObject::local_pos.at(o), a);
        copy_vector(f, GameObject::local_scale.at(o), b);
        copy_vector(f, GameObject::base_scale.at(o), b);
        f.call<object_child_attach>(c, o);
        f.set(o, GameObject::attach_mode, 1);
        f.call<follow_ring_append>(w, o, a, join_fill());
        f.call<object_release>(h);
    }
    f.call<hold_end>(w);
    set_changed(f);
}

// hold_stash_queued(held, player, W): a queued object stashed back into the ring.
GAME_FUNC(0x8003FAA4, 0x140, hold_stash_queued) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0), c = f.arg_u32(1), w = f.arg_u32(2);
    const uint32_t n = f.get(w, ObjWork::follower_count);
    ZadoveStackFrame frame(ctx, 24);
    const uint32_t pos = frame.addr(), scale = pos + 12;
    put_back_point(f, pos, h, c, f.get(HoldData::stashed_depth));
    if (n < FollowRingData::kLine) {
        f.set(h, GameObject::sub_state, 0);
        send_message(f, h, kMessageJoined);
        f.call<follow_ring_append>(w, h, pos, join_fill());
    } else if (f.call<follower_exchange_in_full_line>(h, w, n, pos, scale, c, 0u) == 0) {
        return;
    }
    f.set(h, GameObject::attach_mode, 1);
    f.call<follower_slot_number_store>(h, last_slot(f, w));
    f.call<hold_end>(w);
    f.call<object_category_lists_unregister>(h);
    clear_list_wishes(f, h);
}

// hold_stash(player): stashes what the player holds.
GAME_FUNC(0x8003FBE4, 0x64, hold_stash) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c), h = f.get(w, ObjWork::held_object);
    const uint16_t kind = kind_of(f, h);
    if (kind == FollowKind::kHeld)
        f.call<hold_return_to_line>(h, c, w);
    else if (queued_kind(kind))
        f.call<hold_stash_queued>(h, c, w);
}

// hold_put_back_interrupted(carrier, W): puts a held object back when the carrier is
// interrupted.
GAME_FUNC(0x80040C48, 0x44, hold_put_back_interrupted) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, ObjWork::held_object) != 0) {
        if (f.get(w, kHoldFlag) == 0) f.call<mode_restore_holding>(c, w);
        f.call<hold_stash>(c);
    }
    f.set(w, kHoldFlag, 0);
}

// collect_queued_into_ring(object, player): an object of a queued kind collected
// straight into the ring; a kind-0x406C stack hands the object it carried
// down to its parent.
GAME_FUNC(0x8003FDC4, 0x1F8, collect_queued_into_ring) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), c = f.arg_u32(1), w = work_of(f, c);
    const uint32_t n = f.get(w, ObjWork::follower_count);
    ZadoveStackFrame frame(ctx, 24);
    const uint32_t pos = frame.addr(), scale = pos + 12;
    copy_vector(f, pos, GameObject::world_pos.at(o));
    copy_vector(f, scale, GameObject::base_scale.at(o));
    if (n < FollowRingData::kLine) {
        f.set(o, GameObject::sub_state, 0);
        send_message(f, o, kMessageJoined);
        f.call<follow_ring_append>(w, o, 0u, settle_fill());
        f.call<follower_launch_hop>(o, w, function_address<object_motion_default>);
    } else if (f.call<follower_exchange_in_full_line>(o, w, n, pos, scale, c, 1u) == 0) {
        return;
    }
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) {
        f.call<object_child_adopt>(c, o);
    } else {
        if (kind_of(f, o) == FollowKind::kQueuedA) {
            const uint32_t ow = work_of(f, o), linked = f.get(ow, ObjWork::queued_link);
            if (kind_of(f, parent) == FollowKind::kQueuedA) f.set(work_of(f, parent), ObjWork::queued_link, linked);
            if (linked != 0) {
                f.call<object_unparent>(linked);
                f.call<object_child_attach>(parent, linked);
                f.set(linked, GameObject::attach_mode, 1);
            }
            f.set(ow, ObjWork::queued_link, 0u);
        }
        f.call<object_unparent>(o);
        f.call<object_child_attach>(c, o);
    }
    f.set(o, GameObject::attach_mode, 1);
    f.call<follower_slot_number_store>(o, last_slot(f, w));
    f.call<object_category_lists_unregister>(o);
    clear_list_wishes(f, o);
    f.set(o, GameObject::run_level, 1);
    f.set(o, GameObject::override_routine, function_address<object_parent_override_call>);
    f.set(o, GameObject::id_class_byte, (f.get(o, GameObject::id_class_byte) & 0x03) | 0x20);
    object_sound(f, c, 0x21F);
}

// ---------------------------------------------------------------------------
// Throwing
// ---------------------------------------------------------------------------

// throw_speeds_toward_marker(thrown, player): the throw speeds toward the aim marker, or
// along the facing without one.
GAME_FUNC(0x800404C8, 0x100, throw_speeds_toward_marker) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), c = f.arg_u32(1), w = work_of(f, c);
    const uint32_t marker = f.get(w, ObjWork::aim_marker);
    float a;
    if (marker == 0) {
        a = f.get(HoldData::throw_angle[static_cast<uint32_t>(f.get(c, kFacing)) & 1]);
    } else {
        const float dy = f.get(marker, GameObject::world_pos[1]) - f.get(c, GameObject::world_pos[1]);
        const float dx = f.get(marker, GameObject::world_pos[0]) - f.get(c, GameObject::world_pos[0]);
        a = f.call_f<fatan2>(dy, dx) * 180.0f / f.get(HoldData::radians_divisor);
    }
    const float vx = f.get(HoldData::throw_x) * f.call_f<angle_cosine>(a);
    f.set(o, GameObject::velocity[0], vx);
    f.set(o, GameObject::velocity[2], 0.0f);
    f.set(o, GameObject::velocity[1], f.get(HoldData::throw_y) * f.call_f<angle_sine>(a));
    const int32_t side = f.get(HoldData::throw_side[vx < 0.0f ? 0 : 1]);
    f.set(o, GameObject::motion_index, side);
    f.set(o, GameObject::entry_variant, side);
    f.set(o, kFacing, side);
    f.call<aim_marker_release_later>(o);
    f.set(w, ObjWork::held_object, 0u);
}

// throw_held_collectable(player, held): a held collectable is thrown as a fresh
// kind-0x4002 object that hits what it meets.
GAME_FUNC(0x800405C8, 0x118, throw_held_collectable) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), h = f.arg_u32(1);
    const uint32_t o = U32(f.call<carried_free_spawn>(
        f.get(c, GameObject::world_pos[0]), f.get(c, GameObject::world_pos[1]),
        f.get(c, GameObject::world_pos[2]) + f.get(HoldData::thrown_depth), f.get(h, GameObject::variant)));
    if (o == 0) return f.ret(0);
    f.call<carried_flight_toward_marker>(o, c);
    f.call<throw_speeds_toward_marker>(o, c);
    copy_vector(f, GameObject::local_scale.at(o), GameObject::base_scale.at(h));
    copy_vector(f, GameObject::base_scale.at(o), GameObject::base_scale.at(h));
    f.set(o, GameObject::state_routine, function_address<carried_thrown_first_frame>);
    f.set(probes_of(f, o), ObjProbeSet::layer, f.get(probes_of(f, c), ObjProbeSet::layer));
    default_list_wishes(f, o, false);
    thrown_handler(f, o);
    thrown_override(f, o);
    f.call<object_pending_add>(o);
    f.call<object_tree_release>(h);
    f.ret(1);
}

// throw_queued_object(player, held): a queued object is thrown as it is.
GAME_FUNC(0x800406E0, 0x124, throw_queued_object) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), h = f.arg_u32(1);
    f.call<object_detach>(h);
    copy_vector(f, GameObject::local_pos.at(h), GameObject::world_pos.at(c));
    f.call<throw_speeds_toward_marker>(h, c);
    f.set(h, GameObject::motion_routine, function_address<object_motion_default>);
    send_message(f, h, kMessageThrown);
    default_list_wishes(f, h, true);
    f.call<object_category_lists_register>(h);
    if (kind_of(f, h) == FollowKind::kQueuedA) {
        const uint32_t header = probe_header_of(f, h);
        f.set(header, ProbeHeader::kind_bits, 0);
        f.set(header, ProbeHeader::primary, 0u);
    } else {
        thrown_handler(f, h);
    }
    thrown_override(f, h);
    object_sound(f, c, 0x45);
}

// throw_held(player, held): non-zero when thrown.
GAME_FUNC(0x80040804, 0x5C, throw_held) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), h = f.arg_u32(1);
    const uint16_t kind = kind_of(f, h);
    if (kind == FollowKind::kHeld) return f.ret(f.call<throw_held_collectable>(c, h));
    if (queued_kind(kind)) {
        f.call<throw_queued_object>(c, h);
        return f.ret(1);
    }
    f.ret(kind);
}

// throw_and_follow_state(player, held, W): a throw, and the state that follows it.
GAME_FUNC(0x8003BCDC, 0x3C, throw_and_follow_state) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const gpr r = f.call<throw_held>(c, f.arg_u32(1));
    if (r == 0) return f.ret(0);
    f.call<aiming_alternative_enter>(c);
    f.ret(1);
}

// hold_stash_on_press(player, W): B stashes.
GAME_FUNC(0x8003BD18, 0x48, hold_stash_on_press) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    if ((pressed(f) & HoldData::kStashButton) == 0) return f.ret(0);
    f.call<hold_put_back_interrupted>(c, w);
    f.ret(1);
}

// hold_throw_or_stash(player, W): with an object in hand, throw or stash.
GAME_FUNC(0x8003BD60, 0xA8, hold_throw_or_stash) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(c, GameObject::mode) == 4) return f.ret(0);
    const uint32_t h = f.get(w, ObjWork::held_object);
    if (h == 0) {
        f.call<aiming_alternative_enter>(c);
        return f.ret(1);
    }
    if (kind_of(f, h) == FollowKind::kQueuedB && f.get(h, GameObject::kind_word) < 11)
        return f.ret(f.call<throw_and_follow_state>(c, h, w));
    const bool throw_now = f.get(w, ObjWork::hold_mode) == 1 ? (pressed(f) & HoldData::kThrowButtons) != 0
                                                             : (held_buttons(f) & HoldData::kThrowButtons) == 0;
    f.ret(throw_now ? f.call<throw_and_follow_state>(c, h, w) : f.call<hold_stash_on_press>(c, w));
}

// hold_check(player): the hold check of the common transitions.
GAME_FUNC(0x8003BEC8, 0x40, hold_check) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    f.ret(f.get(w, kHoldFlag) != 0 ? f.call<hold_throw_or_stash>(c, w) : f.call<hold_take_on_press>(c, w));
}

// hold_place_for_pose(carrier, W, pose): the held object placed for the pose.
GAME_FUNC(0x80041EC0, 0x98, hold_place_for_pose) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1), pose = f.arg_u32(2);
    if (pose < HoldData::kFirstPlacedPose) return;
    const uint32_t h = f.get(w, ObjWork::held_object);
    const uint32_t e = HoldData::kPlacements + HoldData::kPlacementSize * (pose - HoldData::kFirstPlacedPose);
    float x = f.rd<float>(e) * f.get(c, GameObject::local_scale[0]);
    if (f.get(c, kFacing) != 0) x = -x;
    f.set(h, GameObject::local_pos[0], x);
    f.set(h, GameObject::local_pos[1],
          -f.rd<float>(e + 4) * f.get(c, GameObject::local_scale[1]) +
              0.5f * (24.0f - static_cast<float>(f.get(h, GameObject::height))));
    f.wr<uint32_t>(GameObject::local_pos.at(h, 2), f.rd<uint32_t>(e + 8));
}

// hold_aim_pose(carrier): the aiming pose, 16, 17 or 18.
GAME_FUNC(0x80040F5C, 0x78, hold_aim_pose) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c), m = f.get(w, ObjWork::aim_marker);
    if (m != 0) return f.ret(f.get(m, GameObject::world_pos[1]) < f.get(c, GameObject::world_pos[1]) ? 18 : 16);
    const int16_t y = f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y);
    if (y < -39) return f.ret(f.get(w, kHoldFlag) != 0 ? 16 : 17);
    f.ret(y < 40 ? 16 : 18);
}
