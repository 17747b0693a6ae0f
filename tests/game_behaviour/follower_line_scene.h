// A scene whose player collects into its line of followers: the carried
// kinds with their pools, the state tables of the game's data that the
// followers and the line run, and the line's launch speeds and depths.
#pragma once

#include <vector>

#include "game/records/carried_kinds.h"
#include "game/records/follow_ring.h"
#include "game/records/game_object.h"
#include "game/records/object_pool.h"
#include "game/records/object_work.h"
#include "player_state_scene.h"

namespace follower_line_scene {

class FollowerLineScene : public player_state_scene::PlayerStateScene {
protected:
    FollowerLineScene() {
        start_player_scene(144.0f);
        for (uint16_t kind : {game::CarriedKinds::kFree, game::CarriedKinds::kRing, game::CarriedKinds::kHeld})
            add_main_kind(kind, game::function_address<carried_kind_entry>);
        // The state table of the game's data: a follower held in the line
        // only follows the screen's colours.
        mem().write<uint32_t>(game::CarriedData::kHeldRoutines, game::function_address<carried_state_fade_only>);
        mem().write<uint32_t>(game::CarriedData::kStateRoutines, game::function_address<carried_state_fade_only>);
        mem().write<uint32_t>(game::CarriedData::kStateRoutines + 4, game::function_address<carried_state_fall>);
        for (uint32_t i = 0; i < 6; i++) put(game::FollowRingData::launch_speeds[i], 1.0f + static_cast<float>(i));
        // The line's routine table for every trail selector: settle, join,
        // then keeping the line.
        const uint32_t table = scene_memory(24);
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(game::FollowRingData::kStateTables + 4 * i, table);
        const uint32_t routines[] = {
            game::function_address<follower_state_settle>,        game::function_address<follower_state_join>,
            game::function_address<follower_state_fall_back>,     game::function_address<follower_state_keep_distance>,
            game::function_address<follower_state_close_up_fast>, game::function_address<follower_state_close_up>};
        for (uint32_t i = 0; i < 6; i++) mem().write<uint32_t>(table + 4 * i, routines[i]);
        for (uint32_t i = 0; i < 6; i++) {
            mem().write<float>(game::FollowRingData::kDepthNormal + 4 * i, -1.0f - static_cast<float>(i));
            mem().write<float>(game::FollowRingData::kDepthPosed + 4 * i, -1.0f - static_cast<float>(i));
        }
        put(game::FollowRingData::join_rate, 0.25f);
        put(w, game::ObjWork::facing_factor_other, 1.0f);
        caller.call(mode_sub_state_set, player, 1u, 0u, 0u);
    }
    static uint32_t pool(uint16_t kind) {
        for (const game::CarriedPool& p : game::CarriedKinds::kPools)
            if (p.kind == kind) return p.header;
        return 0;
    }
    int16_t in_use(uint16_t kind) const { return get(pool(kind), game::ObjPool::in_use); }
    uint32_t collectable(float x) {
        const uint32_t o = call_u32(carried_free_spawn, x, 144.0f, zadove_float_to_bits(0.0f), 0u);
        EXPECT_NE(o, 0u);
        caller.call(object_pending_add, o);
        step();
        return o;
    }
    // The followers in their line's order.
    std::vector<uint32_t> line() const {
        std::vector<uint32_t> out;
        const uint32_t head = get(w, game::ObjWork::first_follower);
        for (uint32_t p = 0; p < get(w, game::ObjWork::follower_count); p++)
            out.push_back(get(game::ObjWork::followers.at(w, (head + p) % game::FollowerSlot::kCount),
                              game::FollowerSlot::object));
        return out;
    }
};

}  // namespace follower_line_scene
