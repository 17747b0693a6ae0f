// A request to knock the player away, in a scene on the real object core:
// the request waits in the player's slot until its own frame runs it, the
// state switch then puts the player into its standing reaction with the
// leave sound of the sub-state it had, the speeds of the request carry it
// through the following frames, and the light request leaves no priority
// behind, so the next one is taken again.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/shared_states.h"
#include "player_state_scene.h"

namespace {

using game::GameObject;
using game::ObjWork;
using game::SubStateTables;
using zadove::test::SoundRequest;

constexpr uint8_t kRunning = 5, kStanding = 14;
constexpr int32_t kLeaveSound = 24;

class KnockedAwayScene : public player_state_scene::PlayerStateScene {
protected:
    KnockedAwayScene() {
        start_player_scene();
        // The running sub-state sounds, the standing one does not.
        put(SubStateTables::sounding[kRunning], uint8_t{1});
        // The player's frame: a pending state takes it.
        player_frame = [this](uint32_t p) { caller.call(shared_state_run_pending, p, get(p, GameObject::work)); };
        caller.call(mode_sub_state_set, player, 1u, kRunning, 0u);
    }
};

TEST_F(KnockedAwayScene, TheRequestRunsOnThePlayersFrameAndItsSpeedsCarryIt) {
    ASSERT_EQ(get(player, GameObject::sub_state), kRunning);
    const float x0 = x(player), y0 = y(player);
    ASSERT_EQ(call_u32(shared_state_request_knock_away, player, zadove_float_to_bits(3.0f), zadove_float_to_bits(-2.0f),
                       zadove_float_to_bits(0.0f)),
              1u);
    EXPECT_EQ(get(player, GameObject::sub_state), kRunning) << "a request changes nothing at once";
    EXPECT_TRUE(sounds().empty());

    step();
    EXPECT_EQ(get(player, GameObject::mode), 1);
    EXPECT_EQ(get(player, GameObject::sub_state), kStanding);
    EXPECT_EQ(get(w, ObjWork::prev_sub_state), kRunning);
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0].kind, SoundRequest::kEvent);
    EXPECT_EQ(sounds()[0].id, kLeaveSound);
    EXPECT_EQ(get(player, GameObject::velocity[0]), 3.0f);
    EXPECT_EQ(get(player, GameObject::velocity[1]), -2.0f);
    EXPECT_EQ(get(w, ObjWork::hit_wait), 25);
    EXPECT_EQ(get(w, ObjWork::shared_state), 0u);
    EXPECT_EQ(get(w, ObjWork::shared_state_priority), 0) << "a light request is one-shot";

    // The speeds carry it, a frame's worth each frame.
    std::vector<float> xs, ys;
    for (int i = 0; i < 4; i++) {
        step();
        xs.push_back(x(player) - x0);
        ys.push_back(y(player) - y0);
    }
    for (size_t i = 1; i < xs.size(); i++) {
        EXPECT_EQ(xs[i] - xs[i - 1], 3.0f) << i;
        EXPECT_EQ(ys[i] - ys[i - 1], -2.0f) << i;
    }
    EXPECT_EQ(get(player, GameObject::sub_state), kStanding);
    EXPECT_EQ(sounds().size(), 1u) << "standing to standing is silent";

    // The next light request is taken again and runs on the next frame.
    EXPECT_EQ(call_u32(shared_state_request_knock_away, player, zadove_float_to_bits(-1.0f), zadove_float_to_bits(0.0f),
                       zadove_float_to_bits(0.0f)),
              1u);
    step();
    EXPECT_EQ(get(player, GameObject::velocity[0]), -1.0f);
}

}  // namespace
