// Followers leaving the ring: the drops of a hurt carrier, the release
// steps that turn a follower into a free object again, and the exchange of
// one object's variant and look for another's.
#include "behaviour/follow_ring.h"
#include "game/records/obj_gfx.h"

using namespace game;
using namespace game::behaviour;

namespace {

void default_motion(const Frame& f, uint32_t o) {
    f.set(o, GameObject::motion_routine, function_address<func_800483B8>);
}

void scatter(const Frame& f, uint32_t o, uint32_t index) { f.call<func_8003EC84>(o, index & 0xFF); }

}  // namespace

// func_8003EA1C(object): a free object again, out of the category lists.
GAME_FUNC(0x8003EA1C, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    default_motion(f, o);
    f.call<func_8005FE48>(o);
    set_list_wishes(f, o, 0, 0, 0);
    f.call<func_8004816C>(o);
    world_to_local(f, o);
    f.set(o, GameObject::offscreen_routine, function_address<func_80048E0C>);
}

// func_8003EB2C(object): a free object that takes part in list 1 only.
GAME_FUNC(0x8003EB2C, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    default_motion(f, o);
    set_list_wishes(f, o, 0, 1, 0);
    f.call<func_8005FDC4>(o);
    f.call<func_8004816C>(o);
    world_to_local(f, o);
}

namespace {

// The three release routines of the queued kinds differ in the sub-state
// they leave and in the release step.
template <int SubState, auto Release>
void release_follower(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    if constexpr (SubState >= 0) f.set(o, GameObject::sub_state, SubState);
    send_message(f, o, 1);
    f.call<Release>(o);
    f.ret(o);
}

}  // namespace

// func_8003EA94(unused, object): sub-state 2, dropped.
GAME_FUNC(0x8003EA94, 0x4C) { release_follower<2, func_8003EA1C>(rdram, ctx); }
// func_8003EAE0(unused, object): sub-state 3, dropped.
GAME_FUNC(0x8003EAE0, 0x4C) { release_follower<3, func_8003EA1C>(rdram, ctx); }
// func_8003EB90(unused, object): dropped, its sub-state kept.
GAME_FUNC(0x8003EB90, 0x44) { release_follower<-1, func_8003EB2C>(rdram, ctx); }

// func_8003E8C0(unused, follower): a free collectable where the follower
// stood, with its variant and base scale; 0 when none could be made.
GAME_FUNC(0x8003E8C0, 0xA8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    const uint32_t made = U32(f.call<func_8003B8F0>(f.get(o, GameObject::local_pos[0]),
                                          f.get(o, GameObject::local_pos[1]), f.get(o, GameObject::local_pos[2]),
                                          f.get(o, GameObject::variant)));
    if (made == 0) return f.ret(0);
    f.set(made, GameObject::state_routine, function_address<func_8003B1BC>);
    clear_list_wishes(f, made);
    f.call<func_80044194>(made);
    copy_vector(f, GameObject::local_scale.at(made), GameObject::base_scale.at(o));
    copy_vector(f, GameObject::base_scale.at(made), GameObject::base_scale.at(o));
    f.ret(made);
}

// func_8003ECCC(carrier): drops the whole line; the first follower flies
// farthest. The slots keep their contents, only head and count move.
GAME_FUNC(0x8003ECCC, 0x1B4) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t n = f.get(w, ObjWork::follower_count);
    for (uint32_t p = 0; p < n; p++) {
        const uint32_t r = n - p, o = ring_object(f, w, p);
        switch (kind_of(f, o)) {
        case FollowKind::kFollower: {
            const uint32_t made = U32(f.call<func_8003E8C0>(0u, o));
            f.call<func_800447C8>(o);
            if (made != 0) scatter(f, made, r - 1);
            break;
        }
        case FollowKind::kCompanionA:
        case FollowKind::kCompanionB:
        case FollowKind::kRider:
        case FollowKind::kJoiner: {
            const uint32_t freed = U32(f.call<func_8003EB90>(0u, o));
            f.set(freed, GameObject::velocity[1], -4.0f);
            f.set(freed, GameObject::velocity[0], f.get(FollowRingData::drop_speeds[r]));
            break;
        }
        case FollowKind::kQueuedA: scatter(f, U32(f.call<func_8003EA94>(0u, o)), r - 1); break;
        case FollowKind::kQueuedB: scatter(f, U32(f.call<func_8003EAE0>(0u, o)), r - 1); break;
        default: break;
        }
    }
    f.set(w, ObjWork::first_follower, (f.get(w, ObjWork::first_follower) + f.get(w, ObjWork::follower_count)) & 7);
    f.set(w, ObjWork::follower_count, 0u);
}

// func_8003EE80(carrier): drops the followers of four kinds and keeps the
// rest in line; removing a position moves the later ones forward.
GAME_FUNC(0x8003EE80, 0x184) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t n = f.get(w, ObjWork::follower_count);
    uint32_t p = 0;
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t o = ring_object(f, w, p);
        switch (kind_of(f, o)) {
        case FollowKind::kFollower: {
            const uint32_t made = U32(f.call<func_8003E8C0>(0u, o));
            f.call<func_800447C8>(o);
            f.call<func_8003F004>(w, made, p);
            break;
        }
        case FollowKind::kQueuedA:
            f.call<func_8003EA94>(0u, o);
            f.call<func_8003F004>(w, o, p);
            break;
        case FollowKind::kQueuedB:
            f.call<func_8003EAE0>(0u, o);
            f.call<func_8003F004>(w, o, p);
            break;
        case FollowKind::kJoiner:
            f.call<func_8003EB90>(0u, o);
            f.call<func_8003F004>(w, o, p);
            break;
        default: p++; break;
        }
    }
}

// func_8003E968(X, Y): X takes over Y's place, variant and look, and Y
// gets X's.
GAME_FUNC(0x8003E968, 0xB4) {
    Frame f(rdram, ctx);
    const uint32_t x = f.arg_u32(0), y = f.arg_u32(1);
    const int32_t v = f.get(y, GameObject::variant);
    const uint32_t look = f.get(f.get(y, GameObject::gfx), ObjGfx::palette);
    f.set(x, GameObject::kind_word, 0);
    f.call<func_8005FE48>(x);
    f.set(probe_header_of(f, x), ProbeHeader::primary, 0u);
    copy_vector(f, GameObject::local_pos.at(x), GameObject::local_pos.at(y));
    f.set(y, GameObject::variant, f.get(x, GameObject::variant));
    f.call<func_8004590C>(y, f.get(f.get(x, GameObject::gfx), ObjGfx::palette));
    f.set(x, GameObject::variant, v);
    f.call<func_8004590C>(x, look);
    copy_vector(f, GameObject::local_scale.at(x), GameObject::local_scale.at(y));
    copy_vector(f, GameObject::base_scale.at(x), GameObject::local_scale.at(y));
    f.call<func_8003AE00>(x);
    f.ret(x);
}
