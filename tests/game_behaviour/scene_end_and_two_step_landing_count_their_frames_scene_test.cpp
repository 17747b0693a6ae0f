// The scene handlers in a scene on the game's shared-state setters and
// runner, step chains, camera, object step and tile floor: the scene end,
// asked for at priority 6, ends the freeze, tells the stage's scene-end spawn hook
// where the player is and hands the player to the counted wait that ends
// the scene's chain; the delayed start waits while blocked, fixes the
// camera and ends the scene once the view is still, sounding its cue once
// when the view does not settle in time; the fixed camera fixes the camera
// on the player; the
// two-step landing falls until the player stands on the floor, then counts
// 20 frames of its second step before the chain's result is kept.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/state_handler_data.h"
#include "game/records/step_block.h"
#include "game/records/view.h"
#include "player_state_scene.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::HandlerChains;
using game::ObjWork;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr float kHookDepth = 30.0f;

class SceneHandlersScene : public player_state_scene::PlayerStateScene {
protected:
    SceneHandlersScene() {
        start_player_scene(64.0f);
        place_object_step_data();
        // The handlers' chains as the game's data holds them: played
        // forward, the scene's a lap of one frame, the landing's long.
        chain_at(HandlerChains::kScene, 1);
        chain_at(HandlerChains::kLandingFirst, 1);
        chain_at(HandlerChains::kLandingSecond, 1000);
        put(game::EntryData::scene_hook_depth, kHookDepth);
        put(player, GameObject::motion_routine, game::function_address<motion_standard>);
        put(w, ObjWork::surface_override, ObjWork::kNoSurfaceOverride);
        put(w, ObjWork::form_factor, 1.0f);
        // The player's own frame runs what is pending, as its behaviour does
        // before anything of its own.
        player_frame = [this](uint32_t p) { caller.call(shared_state_run_pending, p, w); };
    }
    void chain_at(uint32_t at, uint32_t ticks) {
        const uint32_t pose = scene_memory(2);
        record<game::StepChain>(at)
            .set(game::StepChain::step_count, 1u)
            .set(game::StepChain::ticks_per_step, ticks)
            .set(game::StepChain::entry_routine, game::function_address<object_steps_start_forward>)
            .set(game::StepChain::pose_numbers, pose);
    }
    // The stage's scene-end spawn hook: what it was told.
    struct Told {
        uint32_t object;
        float x, y, depth;
    };
    void hear_spawn_hook() {
        put(G, GameGlobals::scene_end_spawn_hook,
            routine("scene-end spawn hook")
                .does([this](uint8_t* rdram, zadove_context* ctx) {
                    const uint32_t at = game::arg_u32(rdram, ctx, 1);
                    told.push_back({game::arg_u32(rdram, ctx, 0), rd<float>(rdram, at), rd<float>(rdram, at + 4),
                                    rd<float>(rdram, at + 8)});
                })
                .addr());
    }
    std::vector<Told> told;
    uint32_t state_routine() const { return get(player, GameObject::state_routine); }
    int32_t counter() const { return get(player, GameObject::kind_word); }
    bool standing() const { return (get(w, ObjWork::contact_all) & ObjWork::kStanding) != 0; }
};

TEST_F(SceneHandlersScene, TheSceneEndTellsTheReleaseHookWhereThePlayerIsAndCountsDownToTheChainsEnd) {
    hear_spawn_hook();
    put(G, GameGlobals::freeze_flag, 1);
    put(G, GameGlobals::transition_end, 1);
    step();
    const float px = world_x(player), py = world_y(player);

    ASSERT_EQ(call_u32(shared_state_request_scene_end, player), 1u);
    EXPECT_EQ(get(w, ObjWork::shared_state_priority), 6);
    step();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].object, player);
    EXPECT_EQ(told[0].x, px);
    EXPECT_EQ(told[0].y, py);
    EXPECT_EQ(told[0].depth, kHookDepth);
    EXPECT_EQ(get(G, GameGlobals::freeze_flag), 0);
    EXPECT_EQ(get(G, GameGlobals::transition_end), 0);
    EXPECT_EQ(state_routine(), game::function_address<exit_scene_end_wait>);
    EXPECT_EQ(counter(), 32);
    EXPECT_EQ(get(w, ObjWork::shared_state), 0u);
    EXPECT_EQ(get(w, ObjWork::shared_state_priority), 6) << "the setter's priority stays";
    // 32 frames counted down, then the chain's end hands over to the
    // screen effect with its own count.
    step(32);
    EXPECT_EQ(state_routine(), game::function_address<exit_scene_end_wait>);
    EXPECT_EQ(counter(), 0);
    step();
    EXPECT_EQ(state_routine(), game::function_address<exit_scene_end_effect>);
    EXPECT_EQ(counter(), 96);
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(SceneHandlersScene, WithoutAReleaseHookTheSceneStillEnds) {
    // A stage that installed no hook has nothing to hear; the game called
    // the word untested.
    ASSERT_EQ(get(G, GameGlobals::scene_end_spawn_hook), 0u);
    ASSERT_EQ(call_u32(shared_state_request_scene_end, player), 1u);
    step();
    EXPECT_EQ(state_routine(), game::function_address<exit_scene_end_wait>);
    EXPECT_EQ(counter(), 32);
}

TEST_F(SceneHandlersScene, TheDelayedSceneStartWaitsWhileBlockedThenEndsTheSceneOnceTheViewIsStill) {
    hear_spawn_hook();
    put(G, GameGlobals::pop_blocked, 1);
    put(player, GameObject::state_routine, game::function_address<scene_start_when_unblocked>);
    step(3);
    EXPECT_EQ(state_routine(), game::function_address<scene_start_when_unblocked>);
    EXPECT_EQ(get(camera(), CameraRecord::target), 0u);
    put(G, GameGlobals::pop_blocked, 0);
    step();
    EXPECT_EQ(state_routine(), game::function_address<scene_end_await_view>);
    EXPECT_EQ(counter(), 100);
    EXPECT_EQ(get(camera(), CameraRecord::target), player);
    EXPECT_EQ(get(camera(), CameraRecord::follow), game::function_address<player_camera_fixed_step>);
    EXPECT_TRUE(told.empty());
    // The view is still: the scene ends at once, and the wait counts in
    // the same frame.
    step();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].object, player);
    EXPECT_EQ(state_routine(), game::function_address<exit_scene_end_wait>);
    EXPECT_EQ(counter(), 31);
}

TEST_F(SceneHandlersScene, AViewThatDoesNotSettleInTimeSoundsItsCueOnce) {
    hear_spawn_hook();
    const uint32_t view = get(G, GameGlobals::view);
    put(view, game::ViewRecord::flags,
        static_cast<uint16_t>(get(view, game::ViewRecord::flags) | game::ViewRecord::kZooming));
    caller.call(scene_fixed_camera_then_end, player);
    step(100);
    EXPECT_EQ(counter(), 0);
    EXPECT_TRUE(sounds().empty());
    step();
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0].kind, zadove::test::SoundRequest::kEvent);
    EXPECT_EQ(sounds()[0].id, 43);
    EXPECT_EQ(counter(), 0x7FFF);
    step(20);
    EXPECT_EQ(sounds().size(), 1u);
    EXPECT_TRUE(told.empty());
    // Settled at last: the scene ends.
    put(view, game::ViewRecord::flags,
        static_cast<uint16_t>(get(view, game::ViewRecord::flags) & ~game::ViewRecord::kZooming));
    step();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(state_routine(), game::function_address<exit_scene_end_wait>);
}

TEST_F(SceneHandlersScene, TheFixedCameraFollowsThePlayerFromItsOwnFrame) {
    ASSERT_EQ(call_u32(shared_state_request_fixed_camera, player), 1u);
    put(w, ObjWork::depth_setting, 1);
    step();
    EXPECT_EQ(get(camera(), CameraRecord::target), player);
    EXPECT_EQ(get(camera(), CameraRecord::follow), game::function_address<player_camera_fixed_step>);
    EXPECT_EQ(state_routine(), game::function_address<shared_frame_own_only>);
    EXPECT_EQ(get(w, ObjWork::depth_setting), 0);
    EXPECT_EQ(get(player, GameObject::mode), 1) << "no handler of these changes the mode";
}

TEST_F(SceneHandlersScene, TheLandingFallsToTheFloorThenCountsTwentyFramesOfItsSecondStep) {
    caller.call(mode_sub_state_set, player, 1u, 5u, 1u);
    put(w, ObjWork::camera_flag, static_cast<uint8_t>(1));
    put(player, GameObject::target_velocity[1], 2.0f);
    put(player, GameObject::velocity_step[1], 2.0f);
    caller.call(scene_landing_first, player);
    EXPECT_EQ(state_routine(), game::function_address<shared_frame_landing_fall>);
    EXPECT_EQ(get(w, ObjWork::created), 1);
    int stood = -1;
    for (int frame = 0; frame < 120 && stood < 0; frame++) {
        step();
        if (state_routine() != game::function_address<shared_frame_landing_fall>) stood = frame;
        if (stood < 0) {
            ASSERT_FALSE(standing()) << "stood without the second step, frame " << frame;
        }
    }
    ASSERT_GE(stood, 0) << "never stood";
    EXPECT_TRUE(standing());
    EXPECT_GT(y(player), 16.0f * 10 - 16.0f) << "on the floor";
    EXPECT_EQ(state_routine(), game::function_address<shared_frame_landing_second>);
    EXPECT_EQ(get(player, GameObject::mode), 1);
    std::vector<int32_t> counts;
    for (int i = 0; i < 4; i++) {
        counts.push_back(counter());
        step();
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{20, 19, 18, 17}));
    const float rest = y(player);
    step(17);
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(get(w, ObjWork::step_result), 0u) << "the second chain goes on";
    EXPECT_EQ(state_routine(), game::function_address<shared_frame_landing_second>);
    step(10);
    EXPECT_EQ(y(player), rest) << "it stays on the floor";
    EXPECT_TRUE(standing());
}

}  // namespace
