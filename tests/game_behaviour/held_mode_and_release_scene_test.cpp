// The player taken out of its own behaviour for a while and given back, in
// a scene on the real object core and camera: a request for the long hold
// waits for the player's restored-mode frame, which hands it to the hold;
// the camera stops following and every other object stands still for the
// hold's length; the closing chain then plays, and the player stands in
// mode 1 again with the camera following and the world moving.
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/shared_states.h"
#include "game/records/step_block.h"
#include "player_state_scene.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using game::SharedStateChains;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kWalkerKind = 0x4102;
constexpr int kShortHold = 220;
constexpr uint32_t kClosingSteps = 3, kClosingTicks = 2;

class HeldModeScene : public player_state_scene::PlayerStateScene {
protected:
    HeldModeScene() {
        start_player_scene();
        // The closing chain of the hold, as the game data has it: counted
        // steps, done after its last.
        const uint32_t poses = scene_memory(2 * kClosingSteps);
        put(SharedStateChains::kMode6End, game::StepChain::step_count, kClosingSteps);
        put(SharedStateChains::kMode6End, game::StepChain::ticks_per_step, kClosingTicks);
        put(SharedStateChains::kMode6End, game::StepChain::entry_routine,
            game::function_address<step_count_forward_enter>);
        put(SharedStateChains::kMode6End, game::StepChain::pose_numbers, poses);
        // A stage where the shared count is positive: the short hold.
        const uint32_t count = scene_memory(4);
        mem().write<int32_t>(count, 1);
        put(G, GameGlobals::count_record, count);
        caller.call(mode_sub_state_set, player, 1u, 5u, 0u);
        caller.call(player_camera_install, G);
        put(player, GameObject::state_routine, game::function_address<restored_mode_frame>);
        // Something else in the world, walking on by its speed.
        add_kind_with_init(kWalkerKind, routine("walker").addr());
        walker = place(kWalkerKind, 300.0f, 100.0f);
        step();
        put(walker, GameObject::motion_routine, game::function_address<object_motion_default>);
        put(walker, GameObject::velocity[0], 1.0f);
    }
    uint32_t follow() const { return get(camera(), CameraRecord::follow); }
    uint32_t walker = 0;
};

TEST_F(HeldModeScene, TheHoldFreezesTheWorldForItsLengthAndTheClosingChainStandsThePlayerUp) {
    ASSERT_EQ(follow(), game::function_address<player_camera_update>);
    ASSERT_EQ(call_u32(shared_state_request_mode_6, player), 1u);
    EXPECT_EQ(get(player, GameObject::mode), 1) << "not before the player's frame";
    step();
    EXPECT_EQ(get(player, GameObject::mode), 6);
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<shared_frame_hold_timer>);
    EXPECT_EQ(get(w, ObjWork::shared_state_priority), 4) << "the hold keeps its priority";
    EXPECT_EQ(follow(), game::function_address<removal_routine_empty>) << "the camera is held";
    EXPECT_EQ(get(G, GameGlobals::freeze_level), 1);
    EXPECT_EQ(get(player, GameObject::motion_routine), 0u);

    // A weaker request during the hold is refused; the world stands still.
    EXPECT_EQ(call_u32(shared_state_request_knock_away, player, 0u, 0u, 0u), 0u);
    const float walker_x = x(walker);
    int frames = 1;
    while (get(player, GameObject::state_routine) == game::function_address<shared_frame_hold_timer> && frames < 400) {
        step();
        frames++;
    }
    EXPECT_EQ(x(walker), walker_x) << "frozen through the hold";
    // The countdown's frames, then the frame that closes it.
    EXPECT_EQ(frames, kShortHold + 2);

    // The closing chain: counted steps of two ticks, then the release.
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<shared_frame_closing_chain>);
    int closing = 0;
    while (get(player, GameObject::mode) != 1 && closing < 20) {
        step();
        closing++;
    }
    // The last count's result is taken on the frame after it.
    EXPECT_EQ(closing, static_cast<int>(kClosingSteps * kClosingTicks) + 1);
    EXPECT_EQ(get(player, GameObject::mode), 1);
    EXPECT_EQ(get(player, GameObject::sub_state), 0);
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<restored_mode_frame>);
    EXPECT_EQ(get(w, ObjWork::shared_state_priority), 0);
    EXPECT_EQ(follow(), game::function_address<player_camera_update>) << "the camera follows again";
    EXPECT_EQ(get(G, GameGlobals::freeze_level), 0);
    EXPECT_EQ(x(walker), walker_x);
    step(3);
    EXPECT_EQ(x(walker), walker_x + 3.0f) << "the world moves again";
}

}  // namespace
