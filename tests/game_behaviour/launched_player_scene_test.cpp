// A launch of the player in a scene on the real object core: the request
// waits for the player's restored-mode frame, the launch keeps the mode but
// takes over the frame with its own routine, chain and speed target, and
// once the chain is played its end test hands the player back to its own
// frame, standing, with no priority.
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/shared_states.h"
#include "game/records/step_block.h"
#include "player_state_scene.h"

namespace {

using game::GameObject;
using game::ObjWork;
using game::SharedStateChains;

constexpr uint32_t kSteps = 4, kTicks = 2;

class LaunchedPlayerScene : public player_state_scene::PlayerStateScene {
protected:
    LaunchedPlayerScene() {
        start_player_scene();
        // The launch's chain, as the game data has it: counted steps, done
        // after its last.
        const uint32_t poses = scene_memory(2 * kSteps);
        put(SharedStateChains::kLaunchA, game::StepChain::step_count, kSteps);
        put(SharedStateChains::kLaunchA, game::StepChain::ticks_per_step, kTicks);
        put(SharedStateChains::kLaunchA, game::StepChain::entry_routine,
            game::function_address<step_count_forward_enter>);
        put(SharedStateChains::kLaunchA, game::StepChain::pose_numbers, poses);
        put(game::SharedStateTables::launch_step_y, 0.5f);
        caller.call(mode_sub_state_set, player, 1u, 5u, 0u);
        put(player, GameObject::state_routine, game::function_address<restored_mode_frame>);
    }
};

TEST_F(LaunchedPlayerScene, TheLaunchTakesTheFrameUntilItsChainIsPlayedAndThenThePlayerStands) {
    ASSERT_EQ(call_u32(shared_state_request_launch_a, player), 1u);
    step();
    EXPECT_EQ(get(player, GameObject::mode), 1) << "the launch keeps the mode";
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<shared_frame_launch>);
    EXPECT_EQ(get(player, GameObject::target_velocity[1]), 4.5f);
    EXPECT_EQ(get(w, ObjWork::shared_state_priority), 4);

    int frames = 0;
    while (get(player, GameObject::state_routine) == game::function_address<shared_frame_launch> && frames < 30) {
        step();
        frames++;
    }
    // The chain's counts, and the frame that reads the last one.
    EXPECT_EQ(frames, static_cast<int>(kSteps * kTicks) + 1);

    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<restored_mode_frame>);
    EXPECT_EQ(get(player, GameObject::mode), 1);
    EXPECT_EQ(get(player, GameObject::sub_state), 0);
    EXPECT_EQ(get(w, ObjWork::shared_state_priority), 0);
}

}  // namespace
