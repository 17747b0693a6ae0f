// The player's motion routines in a scene on the game's object run, stick
// targets and speed approach: held fully over, the walk-and-run ramps its
// target speed up over 20 frames to 4 and the speed follows by the run's
// step (passing a rising target by at most a step), carrying the player; the drift's target is proportional to the
// stick; the approach alone keeps the target and step it was given.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MotionData;
using game::StickInput;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr float kRunStep = 0.25f;

class MotionRoutinesScene : public player_state_scene::PlayerStateScene {
protected:
    MotionRoutinesScene() {
        start_player_scene();
        put(MotionData::run_fast_step, kRunStep);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        // Held in the air, so that only the horizontal speed moves it.
        put(player, GameObject::velocity_step[1], 0.0f);
    }
    void stick_x(int16_t x) { put(GameGlobals::stick.at(G), StickInput::x, x); }
    float target() const { return get(player, GameObject::target_velocity[0]); }
    float speed() const { return get(player, GameObject::velocity[0]); }
};

TEST_F(MotionRoutinesScene, HeldFullyOverTheRunRampsItsTargetToFourAndTheSpeedFollowsByItsStep) {
    player_frame = [this](uint32_t p) { caller.call(motion_walk_run, p); };
    step();  // at rest: in the scene's run
    stick_x(60);
    std::vector<float> targets, speeds, moved;
    for (int frame = 1; frame <= 24; frame++) {
        const float before = x(player);
        step();
        targets.push_back(target());
        speeds.push_back(speed());
        moved.push_back(x(player) - before);
    }
    for (int n = 1; n <= 24; n++) {
        const float ramp = static_cast<float>(n < 20 ? n : 20) / 20.0f * 2.5f + 1.5f;
        EXPECT_FLOAT_EQ(targets[n - 1], ramp) << n;
        // The approach is not limited on its way up: the speed passes a
        // rising target by at most a step.
        EXPECT_LE(speeds[n - 1], ramp + kRunStep) << n;
        EXPECT_FLOAT_EQ(moved[n - 1], speeds[n - 1]) << "the game's motion carries it, frame " << n;
    }
    EXPECT_FLOAT_EQ(speeds[0], kRunStep);
    EXPECT_FLOAT_EQ(speeds[5], 6 * kRunStep);
    EXPECT_FLOAT_EQ(speeds[23], 4.0f) << "at the top of the ramp";
    // The other way round, the ramp goes on from where it was.
    stick_x(-60);
    step();
    EXPECT_FLOAT_EQ(target(), -4.0f);
}

TEST_F(MotionRoutinesScene, TheDriftFollowsTheStickAndTheApproachAloneKeepsItsTarget) {
    put(player, GameObject::velocity_step[0], 0.5f);
    player_frame = [this](uint32_t p) { caller.call(motion_drift, p); };
    struct Case {
        int16_t x;
        float target;
    };
    const Case cases[] = {{54, 1.5f}, {27, 0.75f}, {-18, -0.5f}, {0, 0.0f}};
    for (const Case& c : cases) {
        stick_x(c.x);
        step();
        EXPECT_FLOAT_EQ(target(), c.target) << c.x;
        EXPECT_FLOAT_EQ(get(player, GameObject::velocity_step[0]), 0.5f) << "its step kept";
    }
    player_frame = [this](uint32_t p) { caller.call(motion_approach_only, p); };
    stick_x(54);
    put(player, GameObject::target_velocity[0], 2.0f);
    put(player, GameObject::velocity[0], 0.0f);
    step(2);
    EXPECT_EQ(target(), 2.0f) << "the stick not read";
    EXPECT_FLOAT_EQ(speed(), 1.0f);
}

}  // namespace
