// The step-and-test shape of the player's states in a scene on the game's
// object run, collision, tile floor, state switch and sound requests: each
// state routine runs the full object step, then its interrupt checks, then
// its own test. A fresh press of the jump button on the floor is taken by
// the states whose checks include the floor test: the player is thrown up
// with the jump's sound and the state reports that it gave the frame away;
// the states without that check go on with their own test.
#include <algorithm>
#include <string>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/move_data.h"
#include "game/records/object_work.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjWork;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr int32_t kJumpSound = 4;
constexpr uint8_t kThrownUp = 14;

struct Member {
    std::string name;
    uint32_t routine;
    bool takes_the_jump;
};

class StepAndTestScene : public player_state_scene::PlayerStateScene, public ::testing::WithParamInterface<Member> {
protected:
    StepAndTestScene() {
        start_player_scene(140.0f);
        place_ground_data();
        put(player, GameObject::target_velocity[1], 2.0f);
        put(player, GameObject::velocity_step[1], 2.0f);
        player_frame = [this](uint32_t p) {
            caller.call(speed_approach, p);
            if (routine == 0) {
                caller.call(behaviour_step_full, p);
            } else {
                results.push_back(static_cast<uint32_t>(caller.call_addr(routine, p)));
            }
        };
        step(20);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        put(w, ObjWork::camera_flag, static_cast<uint8_t>(0));
        step();
        floor_y = y(player);
    }
    uint32_t routine = 0;
    float floor_y = 0.0f;
    std::vector<uint32_t> results;
};

TEST_P(StepAndTestScene, AFreshJumpPressIsTakenOnlyByTheStatesWithTheFloorTest) {
    const Member& m = GetParam();
    ASSERT_TRUE((get(w, ObjWork::contact_all) & ObjWork::kStanding) != 0);
    const size_t sounded = one_shots().size();
    routine = m.routine;
    put(G, GameGlobals::button_flags[1], static_cast<uint8_t>(1));
    step();
    put(G, GameGlobals::button_flags[1], static_cast<uint8_t>(0));
    ASSERT_EQ(results.size(), 1u);
    const std::vector<int32_t> all = one_shots();
    const std::vector<int32_t> sounds(all.begin() + static_cast<long>(sounded), all.end());
    if (m.takes_the_jump) {
        EXPECT_EQ(results[0], 0u) << "the frame was given away";
        EXPECT_EQ(get(player, GameObject::sub_state), kThrownUp);
        EXPECT_EQ(get(player, GameObject::velocity[1]), -7.0f);
        EXPECT_EQ(sounds, std::vector<int32_t>{kJumpSound});
        // It leaves the floor on the frames that follow.
        routine = 0;
        step(4);
        EXPECT_LT(y(player), floor_y - 8.0f);
    } else {
        EXPECT_NE(get(player, GameObject::velocity[1]), -7.0f);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), kJumpSound), 0);
        EXPECT_NEAR(y(player), floor_y, 0.5f) << "still on the floor";
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, StepAndTestScene,
    ::testing::Values(Member{"floor_test_only", game::function_address<step_and_floor_check>, true},
                      Member{"stick_direction", game::function_address<state_step_stick_direction>, true},
                      Member{"alternation", game::function_address<state_step_alternation>, true},
                      Member{"five_checks_ground_group", game::function_address<state_step_ground_group_4>, true},
                      Member{"five_checks_guarded_group", game::function_address<state_step_guarded_group_5>, true},
                      Member{"five_checks_slope_group", game::function_address<state_step_slope_group_17>, true},
                      Member{"four_checks_relaunch", game::function_address<state_step_relaunch>, false},
                      Member{"no_check_pose_end", game::function_address<state_step_pose_end>, false},
                      Member{"linked_checks_swing_start", game::function_address<state_step_swing_start>, false},
                      Member{"linked_checks_next_pose", game::function_address<state_step_next_pose_0>, false}),
    [](const ::testing::TestParamInfo<Member>& info) { return info.param.name; });

}  // namespace
