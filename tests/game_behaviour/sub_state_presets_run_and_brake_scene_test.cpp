// The sub-states' target presets in a scene on the game's state switch and
// object run: switching the player's sub-state applies the preset the game
// data gives the sub-state, written for facing side 0 and mirrored for side
// 1, with the facing set; the speed approach then takes the player to its
// target, a run or a stop.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_object.h"
#include "player_state_scene.h"

namespace {

using game::GameObject;
using game::MotionData;

constexpr uint8_t kRunning = 7, kBraking = 8;
constexpr float kFallStep = 0.25f, kRunStep = 0.5f;

class SubStatePresetScene : public player_state_scene::PlayerStateScene {
protected:
    SubStatePresetScene() {
        start_player_scene();
        // The presets of the two sub-states, as the game data names them.
        mem().write<uint32_t>(MotionData::kSubStatePresets + 4 * kRunning, game::function_address<motion_preset_run>);
        mem().write<uint32_t>(MotionData::kSubStatePresets + 4 * kBraking, game::function_address<motion_preset_brake>);
        put(MotionData::run_step_x, kRunStep);
        put(MotionData::run_step_y, kFallStep);
        put(MotionData::brake_step_y, kFallStep);
        // In the air, only the speeds move the player: the approach, then
        // its default motion.
        player_frame = [this](uint32_t p) { caller.call(speed_approach, p); };
    }
    uint8_t sub_state() const { return get(player, GameObject::sub_state); }
};

TEST_F(SubStatePresetScene, TheRunPresetRunsTheFacingWayOfItsSideAndTheBrakeStopsIt) {
    // Side 0: the run as written, 4 to +x, reached by the run's step.
    caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kRunning), 0u);
    EXPECT_EQ(sub_state(), kRunning);
    EXPECT_EQ(get(player, GameObject::pose), 0);
    EXPECT_EQ(get(player, GameObject::target_velocity[0]), 4.0f);
    EXPECT_EQ(get(player, GameObject::velocity_step[0]), kRunStep);
    EXPECT_EQ(get(player, GameObject::target_velocity[1]), 4.5f) << "the common fall target";
    EXPECT_EQ(get(player, GameObject::velocity_step[1]), kFallStep);
    step(8);
    EXPECT_EQ(get(player, GameObject::velocity[0]), 4.0f);
    float from = x(player);
    step(5);
    EXPECT_EQ(x(player) - from, 20.0f);

    // The brake: target 0 at half a unit a frame.
    caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kBraking), 0u);
    EXPECT_EQ(get(player, GameObject::target_velocity[0]), 0.0f);
    step(8);
    EXPECT_EQ(get(player, GameObject::velocity[0]), 0.0f);
    from = x(player);
    step(3);
    EXPECT_EQ(x(player), from);

    // Side 1: the same run mirrored, with the facing turned.
    caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kRunning), 1u);
    EXPECT_EQ(get(player, GameObject::pose), 1);
    EXPECT_EQ(get(player, GameObject::target_velocity[0]), -4.0f);
    step(10);
    EXPECT_EQ(get(player, GameObject::velocity[0]), -4.0f);
    EXPECT_LT(x(player), from - 20.0f);
}

}  // namespace
