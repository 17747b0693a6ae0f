// A fall takeover of the player in a scene on the real object core, camera
// and stage requests: the request waits for the player's own frame, the
// takeover puts it into mode 10 with its fall sound playing, it lands, its
// rest chain plays out, the fly-off stops the fall sound and starts its
// own; once the music has passed its third level it is lifted, at the
// eighth it flies off toward the camera's centre, and above the screen it
// hands the scene change to the game's state machine.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "game/records/camera.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/move_data.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "game/records/stage.h"
#include "game/records/state_handler_data.h"
#include "game/records/step_block.h"
#include "player_state_scene.h"

namespace {

using game::FallData;
using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using game::SharedStateChains;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint32_t kSteps = 3, kTicks = 2;

class FallTakeoverScene : public player_state_scene::PlayerStateScene {
protected:
    FallTakeoverScene() {
        start_player_scene(140.0f);
        // The contact and motion data the floor is found with.
        place_object_step_data();
        put(w, ObjWork::surface_override, ObjWork::kNoSurfaceOverride);
        put(w, ObjWork::form_factor, 1.0f);
        // The takeover's chains, counted and done after their last step.
        for (uint32_t chain :
             {SharedStateChains::kTakeover, SharedStateChains::kLiftGround, SharedStateChains::kFlyOff}) {
            put(chain, game::StepChain::step_count, kSteps);
            put(chain, game::StepChain::ticks_per_step, kTicks);
            put(chain, game::StepChain::entry_routine, game::function_address<step_count_forward_enter>);
            put(chain, game::StepChain::pose_numbers, scene_memory(2 * kSteps));
        }
        put(FallData::lift_step_y, -0.25f);
        put(FallData::lift_speed_y, 0.0f);
        put(FallData::fly_pull, 0.1f);
        put(FallData::fly_depth_step, 0.0f);
        put(G, GameGlobals::sequence_level, 0);
        put(G, GameGlobals::current_slot, 0);
        put(game::EntryData::slot_masks[0], 0x01u);
        put(G, GameGlobals::stage_flags, 0xFFu);
        // The fall's speed step, a game datum of the motion presets.
        put(game::MotionData::analog_run_step_y, 0.5f);
        put(game::MotionRoutineData::plain_scale, 1.0f);
        // The takeover holds the camera and freezes the objects of level
        // 0; the player runs above that level and goes on moving.
        put(player, GameObject::run_level, uint8_t{1});
        caller.call(mode_sub_state_set, player, 1u, 0u, 0u);
        put(player, GameObject::state_routine, game::function_address<restored_mode_frame>);
    }
    bool playing(int32_t row) const {
        const auto p = table_sounds_playing();
        return std::find(p.begin(), p.end(), std::pair<int32_t, int32_t>{row, 0}) != p.end();
    }
    // Steps until the player's frame is `routine`, at most `limit` frames.
    int until(uint32_t routine, int limit = 60) {
        int frames = 0;
        while (get(player, GameObject::state_routine) != routine && frames < limit) {
            step();
            frames++;
        }
        return frames;
    }
};

TEST_F(FallTakeoverScene, FallsLandsIsLiftedAndFliesOffIntoTheSceneChange) {
    ASSERT_EQ(call_u32(shared_state_request_fall, player), 1u);
    step();
    EXPECT_EQ(get(player, GameObject::mode), 10);
    EXPECT_EQ(get(player, GameObject::sub_state), 17);
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<takeover_fall_frame>);
    EXPECT_EQ(get(w, ObjWork::shared_state_priority), 3);
    EXPECT_TRUE(playing(22));
    EXPECT_EQ(one_shots(), std::vector<int32_t>{134});

    // On the floor with its chain played: the rest chain, the fall sound off.
    EXPECT_LT(until(game::function_address<takeover_fall_rest_frame>), 60);
    EXPECT_FALSE(playing(22));
    EXPECT_EQ(get(player, GameObject::sub_state), 17);

    // The rest chain played: the fly-off, waiting for the music.
    EXPECT_LT(until(game::function_address<takeover_lift_wait>), 60);
    EXPECT_EQ(get(player, GameObject::sub_state), 11);
    EXPECT_TRUE(playing(21));
    step(10);
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<takeover_lift_wait>);

    put(G, GameGlobals::sequence_level, 4);
    step();
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<takeover_lift_frame>);
    EXPECT_EQ(one_shots().back(), 519);
    const float lifted_from = world_y(player);
    step(5);
    EXPECT_LT(world_y(player), lifted_from) << "lifted up the screen";

    put(G, GameGlobals::sequence_level, 8);
    step();
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<takeover_fly_off_frame>);
    const float centre = get(camera(), game::CameraRecord::centre[0]);
    const float from_centre = std::abs(world_x(player) - centre);
    int frames = 0;
    while (get(G, GameGlobals::requested_mode) != 22 && frames < 120) {
        step();
        frames++;
    }
    ASSERT_LT(frames, 120) << "it leaves the top of the screen";
    EXPECT_LT(get(player, GameObject::screen_y), -40);
    EXPECT_LE(std::abs(world_x(player) - centre), from_centre) << "drawn toward the camera's centre";
    EXPECT_EQ(get(G, GameGlobals::stage_flags), 0x01u) << "only the slot's bits are kept";
    EXPECT_FALSE(playing(21));
}

}  // namespace
