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

uint32_t settle_fill() { return address_of<func_8003E5EC>(); }
uint32_t join_fill() { return address_of<func_8003E618>(); }

// The category lists the kind belongs in by default, from its box record.
void default_list_wishes(const Frame& f, uint32_t o, bool with_list3) {
    const uint32_t header = probe_header_of(f, o), box = f.get(header, ProbeHeader::box_record);
    f.set(header, ProbeHeader::want_list0, f.get(box, ProbeBoxRecord::want_list0));
    f.set(header, ProbeHeader::want_list1, f.get(box, ProbeBoxRecord::want_list1));
    if (with_list3) f.set(header, ProbeHeader::want_list3, f.get(box, ProbeBoxRecord::want_list3));
}

void thrown_handler(const Frame& f, uint32_t o) {
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::kind_bits, HoldData::kHeldThrownHandlerBits);
    f.set(header, ProbeHeader::primary, function_address<func_80049FFC>);
}

void thrown_override(const Frame& f, uint32_t o) {
    f.set(o, GameObject::run_level, 0);
    f.set(o, GameObject::override_routine, function_address<func_800489BC>);
}

void aim_setup(const Frame& f, uint32_t c) { f.call<func_80038E18>(c); }

uint32_t make_held(const Frame& f, int32_t variant) { return U32(f.call<func_8003BB58>(variant)); }

uint32_t pickups_alive(const Frame& f) { return U32(f.call<func_8003B764>()) & 0xFF; }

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

// func_800401B4(object, W): the object goes into the hand.
GAME_FUNC(0x800401B4, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0), w = f.arg_u32(1);
    f.set(w, ObjWork::held_object, h);
    f.set(h, GameObject::attach_mode, 2);
    f.set(h, GameObject::motion_routine, 0u);
    for (uint32_t i = 0; i < 3; i++) f.set(h, GameObject::local_rot[i], 0.0f);
}

// func_800401D8(carrier, W, follower, position): a held object of the
// follower's variant in its place, while fewer than eight collectables are
// about.
GAME_FUNC(0x800401D8, 0xC4) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1), o = f.arg_u32(2), p = f.arg_u32(3);
    if (pickups_alive(f) >= 8) return f.ret(0);
    const uint32_t h = make_held(f, f.get(o, GameObject::variant));
    if (h == 0) return f.ret(0);
    f.call<func_80047F9C>(c, h);
    copy_vector(f, GameObject::local_scale.at(h), GameObject::base_scale.at(o));
    copy_vector(f, GameObject::base_scale.at(h), GameObject::base_scale.at(o));
    f.set(h, GameObject::state_routine, function_address<func_8003B2FC>);
    f.call<func_800401B4>(h, w);
    f.call<func_800447C8>(o);
    f.call<func_8003E7E0>(w, p & 0xFFFF);
    aim_setup(f, c);
    f.ret(1);
}

// func_8004029C(carrier, W, queued object, position): the queued object
// itself goes into the hand.
GAME_FUNC(0x8004029C, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1), o = f.arg_u32(2), p = f.arg_u32(3);
    f.set(o, GameObject::sub_state, U32(f.call<func_8003E558>(o)) & 0xFF);
    send_message(f, o, kMessageJoined);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_pos[i], 0.0f);
    f.call<func_800401B4>(o, w);
    f.call<func_8003E7E0>(w, p & 0xFFFF);
    aim_setup(f, c);
    f.ret(1);
}

// func_8004031C(carrier, W): during the supply countdown a fresh held object
// costs no follower.
GAME_FUNC(0x8004031C, 0xE8) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    if (pickups_alive(f) >= 6) return f.ret(0);
    const uint32_t h = make_held(f, 0);
    if (h == 0) return f.ret(0);
    f.call<func_80047F9C>(c, h);
    const float k = f.get(HoldData::fresh_scale);
    for (uint32_t i = 0; i < 3; i++) {
        const float s = f.get(c, GameObject::local_scale[i]) * k;
        f.set(h, GameObject::local_scale[i], s);
        f.set(h, GameObject::base_scale[i], s);
    }
    f.set(h, GameObject::state_routine, function_address<func_8003B2FC>);
    f.call<func_800401B4>(h, w);
    aim_setup(f, c);
    f.ret(1);
}

// func_800403E4(player): takes the first follower that can be held.
GAME_FUNC(0x800403E4, 0xC8) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    if (f.get(GameGlobals::kAddress, GameGlobals::boost_timer) != 0) return f.ret(f.call<func_8004031C>(c, w));
    const uint32_t n = f.get(w, ObjWork::follower_count);
    for (uint32_t p = 0; p < n; p++) {
        const uint32_t o = ring_object(f, w, p);
        const uint16_t kind = kind_of(f, o);
        if (kind == FollowKind::kFollower) return f.ret(f.call<func_800401D8>(c, w, o, p));
        if (queued_kind(kind)) return f.ret(f.call<func_8004029C>(c, w, o, p));
    }
    f.ret(0);
}

// func_8003BE44(player): a new press of Z or a C button takes a follower in
// hand and starts the aiming state.
GAME_FUNC(0x8003BE44, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    if (f.get(c, GameObject::mode) != 1 || f.get(c, GameObject::sub_state) == 20 ||
        f.get(w, ObjWork::tile_flags) != 0 || (pressed(f) & HoldData::kThrowButtons) == 0)
        return f.ret(0);
    if (f.call<func_800403E4>(c) == 0) return f.ret(0);
    f.call<func_8002EF78>(c);
    f.ret(1);
}

// func_8003F85C(W): holding ends. The aim marker may be 0 (its pool has
// two elements), which the game released unchecked.
GAME_FUNC(0x8003F85C, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.set(w, ObjWork::held_object, 0u);
    f.set(w, kHoldFlag, 0);
    const uint32_t marker = f.get(w, ObjWork::aim_marker);
    if (marker != 0) f.call<func_800447C8>(marker);
    f.set(w, ObjWork::aim_marker, 0u);
}

// func_8003F970(held, carrier, W): the held object back into the line as
// a follower that joins from where it was held.
GAME_FUNC(0x8003F970, 0x134) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0), c = f.arg_u32(1), w = f.arg_u32(2);
    const uint32_t n = f.get(w, ObjWork::follower_count);
    ZadoveStackFrame frame(ctx, 24);
    const uint32_t a = frame.addr(), b = a + 12;
    put_back_point(f, a, h, c, f.get(HoldData::put_back_depth));
    if (n >= FollowRingData::kLine) {
        if (f.call<func_8003F894>(h, w, n, a, b, c, 0u) == 0) return;
    } else {
        const uint32_t o = U32(f.call<func_8003BB20>(0.0f, 0.0f, 0u,
                                           f.get(h, GameObject::variant)));
        // Without a follower to stand for it the held object stays in hand.
        if (o == 0) return;
        f.set(o, GameObject::state_routine, function_address<func_8003B2B0>);
        copy_vector(f, GameObject::local_pos.at(o), a);
        copy_vector(f, GameObject::local_scale.at(o), b);
        copy_vector(f, GameObject::base_scale.at(o), b);
        f.call<func_80047F9C>(c, o);
        f.set(o, GameObject::attach_mode, 1);
        f.call<func_8003E658>(w, o, a, join_fill());
        f.call<func_80044658>(h);
    }
    f.call<func_8003F85C>(w);
    set_changed(f);
}

// func_8003FAA4(held, player, W): a queued object stashed back into the ring.
GAME_FUNC(0x8003FAA4, 0x140) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0), c = f.arg_u32(1), w = f.arg_u32(2);
    const uint32_t n = f.get(w, ObjWork::follower_count);
    ZadoveStackFrame frame(ctx, 24);
    const uint32_t pos = frame.addr(), scale = pos + 12;
    put_back_point(f, pos, h, c, f.get(HoldData::stashed_depth));
    if (n < FollowRingData::kLine) {
        f.set(h, GameObject::sub_state, 0);
        send_message(f, h, kMessageJoined);
        f.call<func_8003E658>(w, h, pos, join_fill());
    } else if (f.call<func_8003F894>(h, w, n, pos, scale, c, 0u) == 0) {
        return;
    }
    f.set(h, GameObject::attach_mode, 1);
    f.call<func_8003E4C8>(h, last_slot(f, w));
    f.call<func_8003F85C>(w);
    f.call<func_8005FE48>(h);
    clear_list_wishes(f, h);
}

// func_8003FBE4(player): stashes what the player holds.
GAME_FUNC(0x8003FBE4, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c), h = f.get(w, ObjWork::held_object);
    const uint16_t kind = kind_of(f, h);
    if (kind == FollowKind::kHeld) f.call<func_8003F970>(h, c, w);
    else if (queued_kind(kind)) f.call<func_8003FAA4>(h, c, w);
}

// func_80040C48(carrier, W): puts a held object back when the carrier is
// interrupted.
GAME_FUNC(0x80040C48, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, ObjWork::held_object) != 0) {
        if (f.get(w, kHoldFlag) == 0) f.call<func_8003BF08>(c);
        f.call<func_8003FBE4>(c);
    }
    f.set(w, kHoldFlag, 0);
}

// func_8003FDC4(object, player): an object of a queued kind collected
// straight into the ring; a kind-0x406C stack hands the object it carried
// down to its parent.
GAME_FUNC(0x8003FDC4, 0x1F8) {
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
        f.call<func_8003E658>(w, o, 0u, settle_fill());
        f.call<func_8003F14C>(o, w, function_address<func_800483B8>);
    } else if (f.call<func_8003F894>(o, w, n, pos, scale, c, 1u) == 0) {
        return;
    }
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) {
        f.call<func_80048114>(c, o);
    } else {
        if (kind_of(f, o) == FollowKind::kQueuedA) {
            const uint32_t ow = work_of(f, o), linked = f.get(ow, ObjWork::queued_link);
            if (kind_of(f, parent) == FollowKind::kQueuedA) f.set(work_of(f, parent), ObjWork::queued_link, linked);
            if (linked != 0) {
                f.call<func_80048060>(linked);
                f.call<func_80047F9C>(parent, linked);
                f.set(linked, GameObject::attach_mode, 1);
            }
            f.set(ow, ObjWork::queued_link, 0u);
        }
        f.call<func_80048060>(o);
        f.call<func_80047F9C>(c, o);
    }
    f.set(o, GameObject::attach_mode, 1);
    f.call<func_8003E4C8>(o, last_slot(f, w));
    f.call<func_8005FE48>(o);
    clear_list_wishes(f, o);
    f.set(o, GameObject::run_level, 1);
    f.set(o, GameObject::override_routine, function_address<func_800489D0>);
    f.set(o, GameObject::id_class_byte, (f.get(o, GameObject::id_class_byte) & 0x03) | 0x20);
    object_sound(f, c, 0x21F);
}

// ---------------------------------------------------------------------------
// Throwing
// ---------------------------------------------------------------------------

// func_800404C8(thrown, player): the throw speeds toward the aim marker, or
// along the facing without one.
GAME_FUNC(0x800404C8, 0x140) {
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
    const float vx = f.get(HoldData::throw_x) * f.call_f<func_80066E88>(a);
    f.set(o, GameObject::velocity[0], vx);
    f.set(o, GameObject::velocity[2], 0.0f);
    f.set(o, GameObject::velocity[1], f.get(HoldData::throw_y) * f.call_f<func_80066DE4>(a));
    const int32_t side = f.get(HoldData::throw_side[vx < 0.0f ? 0 : 1]);
    f.set(o, GameObject::motion_index, side);
    f.set(o, GameObject::state_entry_index, side);
    f.set(o, kFacing, side);
    f.call<func_80038F38>(o);
    f.set(w, ObjWork::held_object, 0u);
}

// func_800405C8(player, held): a held collectable is thrown as a fresh
// kind-0x4002 object that hits what it meets.
GAME_FUNC(0x800405C8, 0x118) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), h = f.arg_u32(1);
    const uint32_t o = U32(f.call<func_8003B8F0>(f.get(c, GameObject::world_pos[0]),
                                       f.get(c, GameObject::world_pos[1]),
                                       f.get(c, GameObject::world_pos[2]) + f.get(HoldData::thrown_depth),
                                       f.get(h, GameObject::variant)));
    if (o == 0) return f.ret(0);
    f.call<func_8003AE4C>(o, c);
    f.call<func_800404C8>(o, c);
    copy_vector(f, GameObject::local_scale.at(o), GameObject::base_scale.at(h));
    copy_vector(f, GameObject::base_scale.at(o), GameObject::base_scale.at(h));
    f.set(o, GameObject::state_routine, function_address<func_8003B1F0>);
    f.set(probes_of(f, o), ObjProbeSet::layer, f.get(probes_of(f, c), ObjProbeSet::layer));
    default_list_wishes(f, o, false);
    thrown_handler(f, o);
    thrown_override(f, o);
    f.call<func_80044194>(o);
    f.call<func_800447C8>(h);
    f.ret(1);
}

// func_800406E0(player, held): a queued object is thrown as it is.
GAME_FUNC(0x800406E0, 0x124) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), h = f.arg_u32(1);
    f.call<func_8004816C>(h);
    copy_vector(f, GameObject::local_pos.at(h), GameObject::world_pos.at(c));
    f.call<func_800404C8>(h, c);
    f.set(h, GameObject::motion_routine, function_address<func_800483B8>);
    send_message(f, h, kMessageThrown);
    default_list_wishes(f, h, true);
    f.call<func_8005FDC4>(h);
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

// func_80040804(player, held): non-zero when thrown.
GAME_FUNC(0x80040804, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), h = f.arg_u32(1);
    const uint16_t kind = kind_of(f, h);
    if (kind == FollowKind::kHeld) return f.ret(f.call<func_800405C8>(c, h));
    if (queued_kind(kind)) {
        f.call<func_800406E0>(c, h);
        return f.ret(1);
    }
    f.ret(kind);
}

// func_8003BCDC(player, held, W): a throw, and the state that follows it.
GAME_FUNC(0x8003BCDC, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const gpr r = f.call<func_80040804>(c, f.arg_u32(1));
    if (r == 0) return f.ret(0);
    f.call<func_8002EFF8>(c);
    f.ret(1);
}

// func_8003BD18(player, W): B stashes.
GAME_FUNC(0x8003BD18, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    if ((pressed(f) & HoldData::kStashButton) == 0) return f.ret(0);
    f.call<func_80040C48>(c, w);
    f.ret(1);
}

// func_8003BD60(player, W): with an object in hand, throw or stash.
GAME_FUNC(0x8003BD60, 0xA8) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(c, GameObject::mode) == 4) return f.ret(0);
    const uint32_t h = f.get(w, ObjWork::held_object);
    if (h == 0) {
        f.call<func_8002EFF8>(c);
        return f.ret(1);
    }
    if (kind_of(f, h) == FollowKind::kQueuedB && f.get(h, GameObject::kind_word) < 11)
        return f.ret(f.call<func_8003BCDC>(c, h, w));
    const bool throw_now = f.get(w, ObjWork::hold_mode) == 1 ? (pressed(f) & HoldData::kThrowButtons) != 0
                                                             : (held_buttons(f) & HoldData::kThrowButtons) == 0;
    f.ret(throw_now ? f.call<func_8003BCDC>(c, h, w) : f.call<func_8003BD18>(c, w));
}

// func_8003BEC8(player): the hold check of the common transitions.
GAME_FUNC(0x8003BEC8, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    f.ret(f.get(w, kHoldFlag) != 0 ? f.call<func_8003BD60>(c, w) : f.call<func_8003BE44>(c, w));
}

// func_80041EC0(carrier, W, pose): the held object placed for the pose.
GAME_FUNC(0x80041EC0, 0x98) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1), pose = f.arg_u32(2);
    if (pose < HoldData::kFirstPlacedPose) return;
    const uint32_t h = f.get(w, ObjWork::held_object);
    const uint32_t e = HoldData::kPlacements + HoldData::kPlacementSize * (pose - HoldData::kFirstPlacedPose);
    float x = f.rd<float>(e) * f.get(c, GameObject::local_scale[0]);
    if (f.get(c, kFacing) != 0) x = -x;
    f.set(h, GameObject::local_pos[0], x);
    f.set(h, GameObject::local_pos[1], -f.rd<float>(e + 4) * f.get(c, GameObject::local_scale[1]) +
                                           0.5f * (24.0f - static_cast<float>(f.get(h, GameObject::height))));
    f.wr<uint32_t>(GameObject::local_pos.at(h, 2), f.rd<uint32_t>(e + 8));
}

// func_80040F5C(carrier): the aiming pose, 16, 17 or 18.
GAME_FUNC(0x80040F5C, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c), m = f.get(w, ObjWork::aim_marker);
    if (m != 0)
        return f.ret(f.get(m, GameObject::world_pos[1]) < f.get(c, GameObject::world_pos[1]) ? 18 : 16);
    const int16_t y = f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y);
    if (y < -39) return f.ret(f.get(w, kHoldFlag) != 0 ? 16 : 17);
    f.ret(y < 40 ? 16 : 18);
}
