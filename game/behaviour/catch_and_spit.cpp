// Objects the reach catches: held at the catcher, pulled in and squeezed
// each frame, and later launched along the player's aim; and the not-drawn
// flag that a caught object and its subtree share.
#include "behaviour/follow_ring.h"
#include "game/records/handled_objects.h"

using namespace game;
using namespace game::behaviour;

namespace {}  // namespace

// hidden_flag_from_parent(object): takes its parent's not-drawn flag.
GAME_FUNC(0x8003D884, 0x10, hidden_flag_from_parent) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, f.get(f.get(o, GameObject::parent), GameObject::hidden));
}

// hidden_flag_set_subtree(object, value): the not-drawn flag of the object and, parents
// before children, of its whole subtree.
GAME_FUNC(0x8003D894, 0x48, hidden_flag_set_subtree) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, f.arg_u32(1) & 0xFF);
    f.call<slot_array_walk>(GameObject::children.at(o), static_cast<int32_t>(f.get(o, GameObject::child_count)),
                            address_of<object_tree_walk_pre>(), address_of<hidden_flag_from_parent>());
}

// caught_object_hold(catcher, object): caught, when the player holds no other
// caught object.
GAME_FUNC(0x8003DF38, 0x138, caught_object_hold) {
    Frame f(rdram, ctx);
    const uint32_t q = f.arg_u32(0), o = f.arg_u32(1), p = player(f);
    if (p == 0) return;
    const uint32_t w = work_of(f, p);
    if (f.get(w, ObjWork::touched_item) != 0) return;
    if (f.get(probe_header_of(f, o), ProbeHeader::want_list2) != 0) f.call<carrier_riders_detach>(o);
    f.set(w, ObjWork::touched_item, o);
    if (f.get(o, GameObject::parent) != 0) {
        const uint32_t set = probes_of(f, o);
        if (f.get(set, ObjProbeSet::carrier) != 0) f.set(set, ObjProbeSet::carrier, 0u);
        f.call<object_unparent>(o);
        f.call<object_child_attach>(q, o);
    } else {
        f.call<object_child_adopt>(q, o);
    }
    f.set(o, GameObject::attach_mode, 2);
    f.call<object_category_lists_unregister>(o);
    for (uint32_t i = 0; i < 3; i++) {
        f.set(o, GameObject::local_pos[i], f.get(o, GameObject::world_pos[i]) - f.get(q, GameObject::world_pos[i]));
    }
    f.set(o, GameObject::local_pos[2], f.get(o, GameObject::local_pos[2]) - f.get(CatchData::caught_depth));
    f.call<object_category_lists_unregister>(o);
    send_message(f, o, CatchData::kMessageCaught);
    f.set(o, GameObject::mode, CatchData::kModeCaught);
    f.set(o, GameObject::state_routine, function_address<caught_object_state_frame>);
    f.set(o, GameObject::motion_routine, 0u);
}

// caught_object_squeeze_pull(object): squeezed while the reach comes back, and pulled
// halfway in each frame.
GAME_FUNC(0x8003DE00, 0x118, caught_object_squeeze_pull) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), q = f.get(o, GameObject::parent), p = player(f);
    if (p == 0) return;
    if (f.get(work_of(f, p), ObjWork::extension_state) == 1) {
        const uint32_t r = work_of(f, q);
        const float least = f.get(CatchData::least_stretch);
        float sx = f.get(r, ReachWork::stretch_x) * f.get(CatchData::stretch_x);
        float sy = f.get(r, ReachWork::stretch_y) * f.get(CatchData::stretch_y);
        if (sx < least)
            sx = least;
        else if (sx > 2.0f)
            sx = 2.0f;
        if (sy < least) sy = least;
        f.set(r, ReachWork::stretch_x, sx);
        f.set(r, ReachWork::stretch_y, sy);
        f.set(o, GameObject::local_scale[0], sx * f.get(o, GameObject::base_scale[0]));
        f.set(o, GameObject::local_scale[1], sy * f.get(o, GameObject::base_scale[1]));
    }
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, kFacing, 0);
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) * 0.5f);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) * 0.5f);
}

// caught_object_state_frame(object): the per-frame routine of a caught object.
GAME_FUNC(0x8003DF18, 0x20, caught_object_state_frame) {
    Frame f(rdram, ctx);
    f.call<caught_object_squeeze_pull>(f.arg_u32(0));
}

// caught_object_launch_speeds(object): the launch speeds along the player's aim.
GAME_FUNC(0x8003E120, 0xA0, caught_object_launch_speeds) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = player(f);
    if (p == 0) return;
    const uint32_t w = work_of(f, p);
    const float a = f.get(w, ObjWork::hold_angle);
    f.set(o, GameObject::velocity[0], 3.0f * f.call_f<angle_cosine>(a) * f.get(w, ObjWork::facing_factor));
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity[1], -6.0f * f.call_f<angle_sine>(a));
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::velocity_step[1], f.get(CatchData::spat_fall_step));
    f.set(o, GameObject::target_velocity[1], 6.0f);
}
