// The step-and-test shape of the player's ground states in a scene on the
// real object core: each frame the game's object step probes around the
// player, the interrupt checks get their turn and the state's own guarded
// move runs, which for a player at rest is the look-ahead's decision.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/look_ahead.h"
#include "game/records/move_data.h"
#include "game/records/object_work.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using game::StickInput;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kKind = 0x4120;
constexpr uint8_t kStartSubState = 5, kFarSubState = 39, kNearPose = 57;
constexpr int32_t kNearSound = 13;

class GuardedStepScene : public player_state_scene::PlayerStateScene {
protected:
    GuardedStepScene() {
        start_player_scene(152.0f);
        add_kind_with_init(kKind, routine("stand-in kind").addr());
        put(game::LookAheadData::near_pose[0], kNearPose);
        caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kStartSubState), 1u);
        put(w, ObjWork::facing_factor_other, 1.0f);
        player_frame = [this](uint32_t p) { results.push_back(call_u32(state_step_guarded_group_1, p)); };
    }
    uint8_t sub_state() { return get(player, GameObject::sub_state); }
    void stick(int16_t x) { put(GameGlobals::stick.at(G), StickInput::x, x); }
    std::vector<uint32_t> results;
};

TEST_F(GuardedStepScene, AtRestWithNothingAroundThePlayerSettlesIntoTheFarSubState) {
    step(3);
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(sub_state(), kFarSubState);
    EXPECT_EQ(get(player, GameObject::mode), 1);
    EXPECT_EQ(get(w, ObjWork::best_distance), game::LookAheadData::kSearchRange) << "nothing found";
    EXPECT_TRUE(sounds().empty());
}

TEST_F(GuardedStepScene, AnObjectCloseByGetsTheNearReactionAndHeldStickKeepsTheState) {
    // An object of class 6 comes to stand 20 beside the player.
    const uint32_t id = static_cast<uint32_t>(kKind) << 16 | 6u << 10 | 1u;
    const uint32_t o = create(id, x(player) + 20.0f, y(player));
    ASSERT_NE(o, 0u);
    caller.call(object_tree_projection_update, o);
    caller.call(object_pending_add, o);
    // While the stick is held and the motion goes on, the state stays.
    stick(60);
    step(2);
    EXPECT_EQ(results, (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(sub_state(), kStartSubState);
    EXPECT_TRUE(sounds().empty());
    // Let go: the look-ahead finds it and the player reacts with its sound.
    stick(0);
    step();
    EXPECT_EQ(results.back(), 0u);
    EXPECT_EQ(sub_state(), kNearPose);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{kNearSound});
}

}  // namespace
