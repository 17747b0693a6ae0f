// The player camera in a scene on the game's own camera, view, object run
// and tile map: installed on the player the game finds in its slot, it
// follows a player running right with a drift that grows to its limit,
// keeps the view inside the map where the map ends, holds still while the
// objects are frozen, and on the stage with the height sound drives its
// volume from where the player stands.
#include <algorithm>
#include <cmath>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/player_camera.h"
#include "game/records/stage.h"
#include "game/records/view.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::PlayerCameraData;
using game::ViewRecord;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr float kRun = 4.0f, kDriftStep = 0.3f;
constexpr int32_t kLeftReset = 100;  // left of it a drift to the right ends
// The map is 4 blocks of 16 tiles of 16 units wide.
constexpr float kMapEnd = 1024.0f;

class PlayerCameraScene : public zadove::test::SceneTest {
protected:
    PlayerCameraScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 150.0f;
        start_scene(setup);
        // Every camera mode limits and drifts as the free mode does.
        for (uint32_t m = 0; m < PlayerCameraData::kModes; m++) {
            put(PlayerCameraData::limit_routines[m], game::function_address<player_camera_limits_free>);
            put(PlayerCameraData::drift_routines[m], game::function_address<player_camera_drift_free>);
        }
        // Free mode: past 260 on the screen the drift sets out toward the
        // right at its step; a motion to the right right of 160 waits for
        // it; left of 100 the drift ends.
        put(PlayerCameraData::x_far_left[0], 40);
        put(PlayerCameraData::x_centre[0], 160);
        put(PlayerCameraData::x_near_right[0], 200);
        put(PlayerCameraData::x_right_middle[0], 260);
        put(PlayerCameraData::x_left_reset[0], kLeftReset);
        put(PlayerCameraData::y_high[0], -100);
        put(PlayerCameraData::y_high_reset[0], 100);
        put(PlayerCameraData::drift_far_right, kDriftStep);
        for (auto c : {PlayerCameraData::offset_dead_low_x, PlayerCameraData::offset_dead_low_y,
                       PlayerCameraData::limit_a_low, PlayerCameraData::limit_a_goal_low}) {
            put(c, -0.5f);
        }
        put(PlayerCameraData::offset_dead_high, 0.5f);
        put(PlayerCameraData::limit_a_high, 0.5f);
        // A view edge up to half a unit past a tile still shows the map.
        for (auto c : {PlayerCameraData::edge_left_high, PlayerCameraData::edge_right_high,
                       PlayerCameraData::edge_bottom_high, PlayerCameraData::edge_top_high}) {
            put(c, 0.5f);
        }
        for (auto c : {PlayerCameraData::edge_left_bottom_low, PlayerCameraData::edge_left_top_low,
                       PlayerCameraData::edge_right_low, PlayerCameraData::edge_bottom_left_low,
                       PlayerCameraData::edge_bottom_right_low, PlayerCameraData::edge_top_low}) {
            put(c, -1.0f);
        }
        // The depth stays where the stage put it: its goal and both bounds
        // are the view's depth now.
        view = get(G, GameGlobals::view);
        depth = get(view, ViewRecord::eye[2]);
        put(PlayerCameraData::depth_goals[0], depth);
        put(PlayerCameraData::depth_goals[1], depth);
        for (uint32_t i = 0; i < 7; i++) put(PlayerCameraData::depth_caps[i], depth);
        put(PlayerCameraData::depth_rise_factor, 1.0f);

        player_frame = [this](uint32_t p) {
            put(p, GameObject::velocity[0], get(p, GameObject::world_pos[0]) < stop_at ? kRun : 0.0f);
        };
    }
    // A frame of play: the view's step, the camera's update with what the
    // view did, then the objects.
    void frame(int frames = 1) {
        for (int i = 0; i < frames; i++) {
            const uint32_t moved = call_u32(view_record_step, view);
            caller.call(camera_update, camera(), moved);
            step();
        }
    }
    float camera_x() const { return get(camera(), CameraRecord::top_left[0]); }
    void stage_code(uint8_t code) {
        const uint32_t descs = GameGlobals::stage_descs.at(G);
        put(descs, game::StageDescSet::codes[static_cast<uint32_t>(get(G, GameGlobals::play_index))], code);
    }

    uint32_t view = 0;
    float depth = 0.0f;
    float stop_at = 4000.0f;
};

// A runner left of the middle of the screen is followed step for step and
// kept where it is on the screen, until the view's right edge meets the
// map's end; there the camera stands while the player runs on.
TEST_F(PlayerCameraScene, FollowsTheRunnerAndStopsWhereTheMapEnds) {
    step();  // the player's screen place, as the stage's first frames leave it
    caller.call(player_camera_install, G);
    const uint32_t cam = camera();
    EXPECT_EQ(get(cam, CameraRecord::target), player) << "the player found in its slot";
    EXPECT_EQ(get(cam, CameraRecord::follow), game::function_address<player_camera_update>);

    // Standing: nothing moves.
    stop_at = 0.0f;
    frame(5);
    EXPECT_EQ(camera_x(), 0.0f);
    EXPECT_EQ(get(player, GameObject::screen_x), 150);

    // Running: the camera measures the run a frame after the object pass
    // made it, then takes every step of it.
    stop_at = 4000.0f;
    frame(2);
    const int32_t kept = get(player, GameObject::screen_x);
    EXPECT_EQ(kept, 154);
    for (int i = 0; i < 20; i++) {
        const float before = camera_x();
        frame();
        EXPECT_EQ(camera_x() - before, kRun) << i;
        EXPECT_EQ(get(player, GameObject::screen_x), kept) << i;
    }
    EXPECT_EQ(get(cam, CameraRecord::drift[0]), 0.0f);

    // On to the end of the map: the view's last column stops one past the
    // map's last tile, as the edge limit pulls it back, and the player runs
    // on to the right of the screen, where the drift it draws is pulled
    // back as well.
    stop_at = kMapEnd - 40.0f;
    int frames = 0;
    for (; frames < 400 && get(player, GameObject::velocity[0]) != 0.0f; frames++) frame();
    ASSERT_LT(frames, 400);
    frame(4);
    EXPECT_NEAR(camera_x(), kMapEnd - 319.0f, 1e-2f);
    EXPECT_EQ(get(cam, CameraRecord::top_left[1]), 0.0f) << "no vertical move while running on the floor";
    EXPECT_GT(get(player, GameObject::screen_x), 260);
    const float edge = camera_x();
    frame(20);
    EXPECT_EQ(camera_x(), edge) << "standing at the edge";
    EXPECT_GT(get(cam, CameraRecord::drift[0]), 0.0f);
    EXPECT_EQ(get(view, ViewRecord::eye[2]), depth) << "the depth kept its goal";
}

// A player standing at the far right of the screen draws the camera: the
// drift grows by its step, at the half scale of a standing player, and
// ends once the player is left of the reset line.
TEST_F(PlayerCameraScene, StandingAtTheFarRightDrawsTheCameraToTheResetLine) {
    stop_at = 0.0f;
    put(player, GameObject::local_pos[0], 280.0f);
    step();
    caller.call(player_camera_install, G);
    std::vector<float> steps;
    for (int i = 0; i < 400 && (steps.size() < 2 || steps.back() != 0.0f); i++) {
        const float before = camera_x();
        frame();
        steps.push_back(camera_x() - before);
    }
    ASSERT_GE(steps.size(), 10u);
    ASSERT_EQ(steps.back(), 0.0f) << "the drift never ended";
    for (size_t i = 0; i < 7; i++) EXPECT_NEAR(steps[i], 0.5f * kDriftStep * static_cast<float>(i + 1), 1e-3f) << i;
    for (size_t i = 7; i + 2 < steps.size(); i++) EXPECT_NEAR(steps[i], 0.5f * 2.25f, 1e-3f) << i;
    const int32_t sx = get(player, GameObject::screen_x);
    EXPECT_LT(sx, kLeftReset);
    EXPECT_GE(sx, kLeftReset - 2);
    EXPECT_EQ(get(camera(), CameraRecord::drift[0]), 0.0f);
    frame(10);
    EXPECT_EQ(get(player, GameObject::screen_x), sx) << "nothing draws it any more";
}

TEST_F(PlayerCameraScene, AHoldFreezesThePlayerAndTheResumedCameraFollowsAgain) {
    caller.call(player_camera_install, G);
    const uint32_t cam = camera();
    put(player, GameObject::local_pos[0], 300.0f);
    frame(30);
    const float followed = camera_x();
    ASSERT_GT(followed, 0.0f);

    caller.call(player_camera_hold);
    const float held_x = x(player);
    frame(10);
    EXPECT_EQ(x(player), held_x) << "the player's motion is frozen";
    EXPECT_EQ(camera_x(), followed) << "the held camera stays";
    EXPECT_EQ(get(cam, CameraRecord::target), 0u);

    caller.call(player_camera_resume);
    EXPECT_EQ(get(G, GameGlobals::freeze_level), 0u);
    EXPECT_EQ(get(cam, CameraRecord::target), player);
    frame(10);
    EXPECT_GT(x(player), held_x);
    EXPECT_GT(camera_x(), followed);
}

TEST_F(PlayerCameraScene, TheHeightSoundsVolumeFollowsThePlayerAsItRuns) {
    stage_code(52);
    caller.call(player_camera_install, G);
    stop_at = 0.0f;
    frame(3);
    // Started once, then updated; the level is 127 at the top of the map
    // and 0 from 1928 down.
    ASSERT_FALSE(sounds().empty());
    EXPECT_EQ(sounds().front().kind, zadove::test::SoundRequest::kTableStart);
    EXPECT_EQ(sounds().front().id, 64);
    EXPECT_EQ(sounds().front().column, 0);
    EXPECT_EQ(sounds().front().param, static_cast<int32_t>((1928.0f - y(player)) * 127.0f / 1928.0f));
    ASSERT_EQ(sounds().size(), 3u);
    for (size_t i = 1; i < sounds().size(); i++) EXPECT_EQ(sounds()[i].kind, zadove::test::SoundRequest::kTableUpdate);
    EXPECT_EQ(table_sounds_playing(), (std::vector<std::pair<int32_t, int32_t>>{{64, 0}}));

    // Another stage has no height sound.
    stage_code(53);
    frame(3);
    EXPECT_EQ(sounds().size(), 3u);
}

}  // namespace
