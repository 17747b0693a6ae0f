// The entries of the table-driven takeover in a scene on the game's
// shared-state setter and runner, step chains, form switch and camera: an
// object asks to take the player over with an entry number; on the
// player's next frame the entry runs with the requester and presets the
// player's motion from it: thrown toward the requester in front of it, or
// pushed along the requester's facing. The player is then taken over in
// the entry's sub-state, put back into its first form, linked to the
// requester, and the camera holds.
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/shared_states.h"
#include "game/records/state_handler_data.h"
#include "game/records/step_block.h"
#include "player_state_scene.h"

namespace {

using game::EntryData;
using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using game::SharedStateTables;
using player_state_scene::PlayerForm;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kRequesterKind = 0x4140;
constexpr uint32_t kThrown = 2, kPushed = 3;
constexpr float kRequesterX = 104.0f, kRequesterZ = 5.0f, kLevel = 50.0f;

class TakeoverEntryScene : public player_state_scene::PlayerStateScene {
protected:
    TakeoverEntryScene() {
        start_player_scene(100.0f);
        place_player_forms(PlayerForm{1.0f, 1.0f, 0.0f}, PlayerForm{0.5f, 0.5f, 0.0f});
        for (uint32_t chain : {game::HandlerChains::kLift, game::HandlerChains::kPushed}) {
            record<game::StepChain>(chain)
                .set(game::StepChain::step_count, 1u)
                .set(game::StepChain::ticks_per_step, 1u);
        }
        put(EntryData::thrown_speed_y, -5.0f);
        put(EntryData::thrown_step_y, 0.5f);
        put(EntryData::thrown_depth, 2.0f);
        put(EntryData::push_speeds[0], -3.0f);
        put(EntryData::push_speeds[1], 3.0f);
        put(SharedStateTables::entry_routines[kThrown], game::function_address<entry_thrown_toward_requester>);
        put(SharedStateTables::entry_routines[kPushed], game::function_address<entry_requester_pushed>);
        for (uint32_t k : {kThrown, kPushed}) {
            put(SharedStateTables::entry_sub_states[k], static_cast<uint8_t>(50 + k));
            put(SharedStateTables::entry_frames[k], game::function_address<shared_frame_own_only>);
            put(SharedStateTables::takeover_priorities[k], 3u);
        }
        add_kind_with_init(kRequesterKind, routine("requester").addr());
        requester = place(kRequesterKind, kRequesterX, 100.0f, kRequesterZ);
        step();
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        player_frame = [this](uint32_t p) { caller.call(shared_state_run_pending, p, w); };
    }
    // The requester asks, and the player's next frame runs the takeover.
    void taken_over(uint32_t k) {
        ASSERT_EQ(call_u32(shared_state_request_takeover, player, requester, zadove_float_to_bits(kLevel), k), 1u);
        EXPECT_EQ(get(w, ObjWork::shared_state), game::function_address<takeover_from_table>);
        step();
    }
    uint32_t requester = 0;
};

TEST_F(TakeoverEntryScene, ThrownTowardTheRequesterInFrontOfIt) {
    caller.call(player_form_apply, player, w, 1u, 0u);
    const float from_x = world_x(player);
    taken_over(kThrown);
    EXPECT_EQ(get(player, GameObject::sub_state), 50 + kThrown);
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<shared_frame_own_only>);
    // Reaching the requester in 40 frames, lifted, in front of it.
    EXPECT_FLOAT_EQ(get(player, GameObject::velocity[0]), (kRequesterX - from_x) / 40.0f);
    EXPECT_EQ(get(player, GameObject::velocity[1]), -5.0f);
    EXPECT_EQ(get(player, GameObject::target_velocity[1]), 4.5f);
    EXPECT_EQ(get(player, GameObject::velocity_step[0]), 0.0f);
    EXPECT_EQ(get(player, GameObject::velocity_step[1]), 0.5f);
    EXPECT_EQ(get(player, GameObject::local_pos[2]), kRequesterZ + 2.0f);
    EXPECT_EQ(get(w, ObjWork::exit_level), kLevel - 10.0f) << "ten above the level it was asked with";
    // Taken over: the first form, linked to its requester, the camera held.
    EXPECT_EQ(get(G, GameGlobals::form_variant), 0);
    EXPECT_EQ(get(player, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(get(w, ObjWork::linked_object), requester);
    EXPECT_EQ(get(G, GameGlobals::freeze_level), 1);
    EXPECT_EQ(get(camera(), game::CameraRecord::target), 0u);
    EXPECT_EQ(get(w, ObjWork::shared_state), 0u);
}

TEST_F(TakeoverEntryScene, PushedAlongTheRequestersFacing) {
    for (const int32_t facing : {0, 1}) {
        SCOPED_TRACE(facing);
        put(requester, GameObject::entry_variant, facing);
        put(G, GameGlobals::freeze_level, 0);
        put(w, ObjWork::shared_state_priority, 0);
        put(player, GameObject::local_rot[2], 12.0f);
        put(w, ObjWork::turn_offset, 5.0f);
        taken_over(kPushed);
        EXPECT_EQ(get(player, GameObject::velocity[0]), facing == 1 ? 3.0f : -3.0f);
        EXPECT_EQ(get(player, GameObject::velocity[1]), 0.0f);
        EXPECT_EQ(get(player, GameObject::velocity_step[0]), 0.0f);
        EXPECT_EQ(get(player, GameObject::local_rot[2]), 0.0f);
        EXPECT_EQ(get(w, ObjWork::turn_offset), 0.0f);
        EXPECT_EQ(get(player, GameObject::motion_routine), game::function_address<motion_plain>);
        EXPECT_EQ(get(w, ObjWork::linked_object), requester);
    }
}

}  // namespace
