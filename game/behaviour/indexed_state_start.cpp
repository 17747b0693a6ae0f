// The start of a numbered state, with which the stage-exit and timed
// chains end a state: sub-state, per-frame routine and entry routine come
// from game-data tables by number; the object's children of the marker
// kind, its event queue and its hit bookkeeping are cleared.
#include "behaviour/behaviour.h"
#include "game/records/stage_rooms.h"
#include "game/records/state_handler_data.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint16_t kMarkerKind = 0x4016;
// W +0x12F0 on: the event queue and the pick-up timer among them.
constexpr uint32_t kQueueBlockSize = 276;

}  // namespace
}  // namespace game::behaviour

// marker_children_release(object): releases the children of the marker kind. Empty
// slots do not count against the child count.
GAME_FUNC(0x8002C8E8, 0x74, marker_children_release) {
    Frame f(rdram, ctx);
    each_child(f, f.arg_u32(0), [&](uint32_t child) {
        if (f.get(child, GameObject::kind_code) == kMarkerKind) f.call<object_tree_release>(child);
    });
}

// stage_room_list_join(object): into the object list of the stage record.
GAME_FUNC(0x8002BE60, 0x28, stage_room_list_join) {
    Frame f(rdram, ctx);
    f.call<stage_room_object_move>(f.get(GameGlobals::kAddress, GameGlobals::stage_room_set), f.arg_u32(0));
}

// stage_room_list_join_follow_up(object): into the stage record's list, then the kind's own
// follow-up.
GAME_FUNC(0x8002BE88, 0x28, stage_room_list_join_follow_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<stage_room_list_join>(o);
    f.call<carried_pools_keep_children>(o);
}

// pooled_reset_default_lists(object or 0): the pooled reset, then the category lists
// the kind asks for by default.
GAME_FUNC(0x8002BEB0, 0x5C, pooled_reset_default_lists) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (o == 0) return;
    f.call<carried_pools_remove_live>(o);
    default_list_wishes(f, o, true);
}

// indexed_state_start(object, number): starts state `number`. A pending shared
// state is dropped; its priority stays.
GAME_FUNC(0x8002C95C, 0x10C, indexed_state_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), k = f.arg_u32(1), w = work_of(f, o);
    f.set(o, GameObject::sub_state, IndexedStates::sub_states.get(rdram, k));
    f.set(o, GameObject::state_routine, IndexedStates::routines.get(rdram, k));
    f.call<marker_children_release>(o);
    f.call<memory_fill_bytes>(ObjWork::queue_block.at(w), kQueueBlockSize, 0u);
    f.call_addr(IndexedStates::entries.get(rdram, k), o);
    f.set(w, ObjWork::probe_shape, 0);
    f.call<player_form_apply>(o, w, 0u, 0u);
    if (k == IndexedStates::kFixedCameraA || k == IndexedStates::kFixedCameraB) {
        f.call<stage_room_list_join>(o);
        f.call<player_camera_fixed_install>(o);
    } else {
        f.call<stage_room_list_join_follow_up>(o);
        f.call<player_camera_still_install>();
    }
    f.set(w, ObjWork::sub_state_flag, 0);
    f.set(w, ObjWork::movement_counter, 100);
    f.set(w, ObjWork::step_result, 0);
    f.set(f.get(o, GameObject::probe_set), ObjProbeSet::layer, 0);
    f.set(w, ObjWork::last_gain, 0);
    f.set(w, ObjWork::shared_state, 0);
}
