// The player falling onto the tile floor in a scene on the game's object
// run, object steps, ground push, standard motion and state switch: from a
// fall at the presets' terminal speed or at the most a frame's move allows,
// it lands on the floor's top and stays there under the game's pull, with
// its ground contact in every frame, in the full step and in the shared
// states' step alike.
#include <ostream>
#include <tuple>

#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "player_state_scene.h"

namespace {

using game::GameObject;
using game::ObjWork;

constexpr int kFloorRow = 10;
constexpr float kFloorTop = 16.0f * kFloorRow;
constexpr float kFeet = 8.0f;  // the foot probes' offset below the centre
// The vertical target the game's motion presets give: on the ground it is
// the pull that keeps the feet pressed into the floor.
constexpr float kPull = 4.5f;

// A fall at `speed` whose feet first reach `depth` into the floor row.
struct Fall {
    float speed, depth;
};
std::ostream& operator<<(std::ostream& os, const Fall& f) {
    return os << f.speed << " a frame, " << f.depth << " deep";
}
constexpr int kFallFrames = 10;

class FallingPlayerScene : public player_state_scene::PlayerStateScene,
                           public ::testing::WithParamInterface<std::tuple<Fall, bool>> {
protected:
    FallingPlayerScene() {
        const Fall fall = std::get<0>(GetParam());
        start_player_scene(kFloorTop - kFeet + fall.depth - kFallFrames * fall.speed);
        place_ground_data();
        caller.call(mode_sub_state_set, player, 1u, 5u, 1u);  // an air state
        put(w, ObjWork::camera_flag, static_cast<uint8_t>(1));
    }
    bool standing() const { return (get(w, ObjWork::contact_all) & ObjWork::kStanding) != 0; }
};

TEST_P(FallingPlayerScene, LandsOnTheFloorsTopAndStaysThere) {
    const Fall fall = std::get<0>(GetParam());
    const uint32_t step_routine = std::get<1>(GetParam()) ? game::function_address<behaviour_step_shared>
                                                          : game::function_address<behaviour_step_full>;
    put(player, GameObject::velocity[1], fall.speed);
    // In the air it falls at its speed; landed, the pull takes over.
    player_frame = [this, step_routine](uint32_t p) {
        caller.call_addr(step_routine, p);
        if (standing()) put(p, GameObject::velocity[1], kPull);
    };
    for (int frame = 0; frame < 2 * kFallFrames && !standing(); frame++) step();
    ASSERT_TRUE(standing()) << "never landed";
    for (int frame = 0; frame < 30; frame++) {
        // Where the ground push holds it: the feet a pixel into the floor.
        EXPECT_EQ(world_y(player) + kFeet, kFloorTop + 1.0f) << "frame " << frame;
        step();
        ASSERT_TRUE(standing()) << "lost the floor, frame " << frame;
    }
}

// The full step and the shared states' step. (At 8 a frame, feet that reach
// a pixel in or less get no push, as the ground push keeps two pixels of
// it, and are more than 8 deep on the next frame, where the push-out gives
// up: that fall goes through.)
INSTANTIATE_TEST_SUITE_P(Speeds, FallingPlayerScene,
                         ::testing::Combine(::testing::Values(Fall{kPull, 0.0f}, Fall{kPull, 3.5f}, Fall{8.0f, 2.0f},
                                                              Fall{8.0f, 7.5f}),
                                            ::testing::Bool()));

}  // namespace
