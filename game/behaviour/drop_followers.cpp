// Followers leaving the ring: the drops of a hurt carrier, the release
// steps that turn a follower into a free object again, and the exchange of
// one object's variant and look for another's.
#include "behaviour/follow_ring.h"
#include "game/records/obj_gfx.h"

using namespace game;
using namespace game::behaviour;

namespace {

void default_motion(const Frame& f, uint32_t o) {
    f.set(o, GameObject::motion_routine, function_address<object_motion_default>);
}

void scatter(const Frame& f, uint32_t o, uint32_t index) { f.call<follower_leave_speeds>(o, index & 0xFF); }

}  // namespace

// follower_free_unlisted(object): a free object again, out of the category lists.
GAME_FUNC(0x8003EA1C, 0x78, follower_free_unlisted) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    default_motion(f, o);
    f.call<object_category_lists_unregister>(o);
    set_list_wishes(f, o, 0, 0, 0);
    f.call<object_detach>(o);
    world_to_local(f, o);
    f.set(o, GameObject::offscreen_routine, function_address<object_offscreen_restore_release>);
}

// follower_free_list_one(object): a free object that takes part in list 1 only.
GAME_FUNC(0x8003EB2C, 0x64, follower_free_list_one) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    default_motion(f, o);
    set_list_wishes(f, o, 0, 1, 0);
    f.call<object_category_lists_register>(o);
    f.call<object_detach>(o);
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

// follower_release_sub_2(unused, object): sub-state 2, dropped.
GAME_FUNC(0x8003EA94, 0x4C, follower_release_sub_2) { release_follower<2, follower_free_unlisted>(rdram, ctx); }
// follower_release_sub_3(unused, object): sub-state 3, dropped.
GAME_FUNC(0x8003EAE0, 0x4C, follower_release_sub_3) { release_follower<3, follower_free_unlisted>(rdram, ctx); }
// follower_release_sub_kept(unused, object): dropped, its sub-state kept.
GAME_FUNC(0x8003EB90, 0x44, follower_release_sub_kept) { release_follower<-1, follower_free_list_one>(rdram, ctx); }

// follower_to_collectable(unused, follower): a free collectable where the follower
// stood, with its variant and base scale; 0 when none could be made.
GAME_FUNC(0x8003E8C0, 0xA8, follower_to_collectable) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    const uint32_t made =
        U32(f.call<carried_free_spawn>(f.get(o, GameObject::local_pos[0]), f.get(o, GameObject::local_pos[1]),
                                       f.get(o, GameObject::local_pos[2]), f.get(o, GameObject::variant)));
    if (made == 0) return f.ret(0);
    f.set(made, GameObject::state_routine, function_address<carried_replacement_first_frame>);
    clear_list_wishes(f, made);
    f.call<object_pending_add>(made);
    copy_vector(f, GameObject::local_scale.at(made), GameObject::base_scale.at(o));
    copy_vector(f, GameObject::base_scale.at(made), GameObject::base_scale.at(o));
    f.ret(made);
}

// follower_line_drop_all(carrier): drops the whole line; the first follower flies
// farthest. The slots keep their contents, only head and count move.
GAME_FUNC(0x8003ECCC, 0x1B4, follower_line_drop_all) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t n = f.get(w, ObjWork::follower_count);
    for (uint32_t p = 0; p < n; p++) {
        const uint32_t r = n - p, o = ring_object(f, w, p);
        switch (kind_of(f, o)) {
            case FollowKind::kFollower: {
                const uint32_t made = U32(f.call<follower_to_collectable>(0u, o));
                f.call<object_tree_release>(o);
                if (made != 0) scatter(f, made, r - 1);
                break;
            }
            case FollowKind::kCompanionA:
            case FollowKind::kCompanionB:
            case FollowKind::kRider:
            case FollowKind::kJoiner: {
                const uint32_t freed = U32(f.call<follower_release_sub_kept>(0u, o));
                f.set(freed, GameObject::velocity[1], -4.0f);
                f.set(freed, GameObject::velocity[0], f.get(FollowRingData::drop_speeds[r]));
                break;
            }
            case FollowKind::kQueuedA:
                scatter(f, U32(f.call<follower_release_sub_2>(0u, o)), r - 1);
                break;
            case FollowKind::kQueuedB:
                scatter(f, U32(f.call<follower_release_sub_3>(0u, o)), r - 1);
                break;
            default:
                break;
        }
    }
    f.set(w, ObjWork::first_follower, (f.get(w, ObjWork::first_follower) + f.get(w, ObjWork::follower_count)) & 7);
    f.set(w, ObjWork::follower_count, 0u);
}

// follower_line_drop_kinds(carrier): drops the followers of four kinds and keeps the
// rest in line; removing a position moves the later ones forward.
GAME_FUNC(0x8003EE80, 0x184, follower_line_drop_kinds) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t n = f.get(w, ObjWork::follower_count);
    uint32_t p = 0;
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t o = ring_object(f, w, p);
        switch (kind_of(f, o)) {
            case FollowKind::kFollower: {
                const uint32_t made = U32(f.call<follower_to_collectable>(0u, o));
                f.call<object_tree_release>(o);
                f.call<follow_ring_launch_remove>(w, made, p);
                break;
            }
            case FollowKind::kQueuedA:
                f.call<follower_release_sub_2>(0u, o);
                f.call<follow_ring_launch_remove>(w, o, p);
                break;
            case FollowKind::kQueuedB:
                f.call<follower_release_sub_3>(0u, o);
                f.call<follow_ring_launch_remove>(w, o, p);
                break;
            case FollowKind::kJoiner:
                f.call<follower_release_sub_kept>(0u, o);
                f.call<follow_ring_launch_remove>(w, o, p);
                break;
            default:
                p++;
                break;
        }
    }
}

// follower_variant_exchange(X, Y): X takes over Y's place, variant and look, and Y
// gets X's.
GAME_FUNC(0x8003E968, 0xB4, follower_variant_exchange) {
    Frame f(rdram, ctx);
    const uint32_t x = f.arg_u32(0), y = f.arg_u32(1);
    const int32_t v = f.get(y, GameObject::variant);
    const uint32_t look = f.get(f.get(y, GameObject::gfx), ObjGfx::palette);
    f.set(x, GameObject::kind_word, 0);
    f.call<object_category_lists_unregister>(x);
    f.set(probe_header_of(f, x), ProbeHeader::primary, 0u);
    copy_vector(f, GameObject::local_pos.at(x), GameObject::local_pos.at(y));
    f.set(y, GameObject::variant, f.get(x, GameObject::variant));
    f.call<object_palette_select>(y, f.get(f.get(x, GameObject::gfx), ObjGfx::palette));
    f.set(x, GameObject::variant, v);
    f.call<object_palette_select>(x, look);
    copy_vector(f, GameObject::local_scale.at(x), GameObject::local_scale.at(y));
    copy_vector(f, GameObject::base_scale.at(x), GameObject::local_scale.at(y));
    f.call<carried_work_clear>(x);
    f.ret(x);
}
