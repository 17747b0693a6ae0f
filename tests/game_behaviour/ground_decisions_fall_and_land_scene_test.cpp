// The ground decisions at the end of the full object step, in a scene on the
// game's object run, collision, tile floor, state switch with its
// per-sub-state data and sound requests: the player walking off the end of
// the floor is knocked into its falling sub-state the frame after its
// ground contact ends; falling in an air state, it lands on the floor, and
// the landing picks its next move from the stick and sounds the landing.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "player_state_scene.h"

namespace {

using game::GameObject;
using game::ObjWork;

constexpr uint8_t kKnockedFall = 14;  // the sub-state the knock of a vertical speed switches to
constexpr int32_t kLandingSound = 2;
constexpr int kFloorRow = 10, kFloorEnd = 12;  // the floor ends at x 192
constexpr float kFallSpeed = 2.0f;

class GroundDecisionScene : public player_state_scene::PlayerStateScene {
protected:
    GroundDecisionScene() {
        start_player_scene(140.0f);
        for (int c = kFloorEnd; c < grid().columns(); c++) grid().set(c, kFloorRow, 0);
        place_ground_data();
        // The player's frame: the speeds, then the full step with its
        // ground decisions.
        player_frame = [this](uint32_t p) {
            caller.call(speed_approach, p);
            caller.call(behaviour_step_full, p);
        };
    }
    void fall() {
        put(player, GameObject::target_velocity[1], kFallSpeed);
        put(player, GameObject::velocity_step[1], kFallSpeed);
    }
    uint8_t sub_state() const { return get(player, GameObject::sub_state); }
    bool standing() const { return (get(w, ObjWork::contact_all) & ObjWork::kStanding) != 0; }
};

TEST_F(GroundDecisionScene, WalkingOffTheFloorsEndKnocksThePlayerIntoItsFall) {
    fall();
    step(20);
    ASSERT_TRUE(standing());
    caller.call(mode_sub_state_set, player, 1u, 0u, 1u);  // on the ground, facing +x
    put(w, ObjWork::camera_flag, static_cast<uint8_t>(0));
    step(2);
    ASSERT_TRUE(standing());
    ASSERT_EQ(sub_state(), 0);
    put(player, GameObject::target_velocity[0], 2.0f);
    put(player, GameObject::velocity_step[0], 2.0f);
    const size_t sounded = one_shots().size();  // the first landing's

    int left_ground = -1, knocked = -1;
    for (int frame = 0; frame < 120 && knocked < 0; frame++) {
        step();
        if (left_ground < 0 && !standing()) left_ground = frame;
        if (sub_state() != 0) knocked = frame;
    }
    ASSERT_GE(left_ground, 0) << "never left the floor";
    ASSERT_GE(knocked, 0) << "never knocked into a fall";
    // A tile floor is no support to hand over: the knock of a vertical
    // speed comes on the frame the ground contact ends.
    EXPECT_EQ(knocked, left_ground);
    EXPECT_EQ(sub_state(), kKnockedFall);
    EXPECT_EQ(get(w, ObjWork::hit_ready), 1);
    // Off the floor's end: the back probes past its last column.
    EXPECT_GT(x(player) - 8.0f, 16.0f * kFloorEnd - 4.0f);
    EXPECT_EQ(one_shots().size(), sounded);
}

TEST_F(GroundDecisionScene, FallingInAnAirStateItLandsAndTheStickPicksTheNextMove) {
    caller.call(mode_sub_state_set, player, 1u, 5u, 1u);
    put(player, GameObject::local_pos[1], 60.0f);
    put(w, ObjWork::camera_flag, static_cast<uint8_t>(1));  // in the air
    fall();
    int landed = -1;
    for (int frame = 0; frame < 60 && landed < 0; frame++) {
        step();
        if (sub_state() != 5) landed = frame;
        if (landed < 0) {
            ASSERT_FALSE(standing()) << "stood without landing, frame " << frame;
        }
    }
    ASSERT_GE(landed, 0) << "never landed";
    // At rest, the stick still: the first move, and the landing's sound.
    EXPECT_EQ(sub_state(), kFirstMoveSubState);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{kLandingSound}));
    // On the floor, and it stays there in its new move.
    EXPECT_TRUE(standing());
    EXPECT_GT(y(player), 16.0f * kFloorRow - 16.0f);
    const float rest = y(player);
    step(5);
    EXPECT_TRUE(standing());
    EXPECT_EQ(y(player), rest);
    EXPECT_EQ(sub_state(), kFirstMoveSubState);
    EXPECT_EQ(one_shots().size(), 1u);
}

}  // namespace
