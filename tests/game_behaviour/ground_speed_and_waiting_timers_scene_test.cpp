// A player's ground speed and its timed states in a scene on the real
// object core: the ground step speeds it up by the game's two steps only
// while it stands, and the game's own motion carries it; a grounded
// countdown lets it leave the state only on standing frames, and a waiting
// state times out into the turn about, through the game's own state
// switches.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/move_data.h"
#include "game/records/object_work.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::JumpData;
using game::ObjWork;
using game::StickInput;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint8_t kTurnAbout = 79, kFallBack = 78;

class GroundTimersScene : public player_state_scene::PlayerStateScene {
protected:
    GroundTimersScene() {
        start_player_scene();
        // Every ground move of the game's data is a switch to a sub-state
        // of its own, so a move chosen shows as the sub-state it led to.
        place_move_tables();
        caller.call(mode_sub_state_set, player, 1u, 5u, 1u);
    }
    void standing(bool on) { put(w, ObjWork::contact_all, on ? ObjWork::kStanding : 0u); }
    float speed() { return get(player, GameObject::velocity[0]); }
    uint8_t sub_state() { return get(player, GameObject::sub_state); }
};

TEST_F(GroundTimersScene, TheGroundStepSpeedsThePlayerUpOnlyWhileItStands) {
    put(JumpData::ground_slow_step, 0.25f);
    put(JumpData::ground_fast_step, 0.5f);
    put(player, GameObject::target_velocity[0], 3.0f);
    bool on_ground = true;
    player_frame = [&](uint32_t p) {
        standing(on_ground);
        caller.call(motion_ground_step, p);
    };
    std::vector<float> speeds;
    step();
    speeds.push_back(speed());
    for (int frame = 1; frame < 9; frame++) {
        const float before = x(player);
        step();
        speeds.push_back(speed());
        EXPECT_EQ(x(player) - before, speed()) << "the game's motion carries it by its speed, frame " << frame;
    }
    // The slow step below a speed of 1, the fast one from there to the target.
    EXPECT_EQ(speeds, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.0f}));

    // Off the ground the step is none: a new target changes nothing.
    on_ground = false;
    put(player, GameObject::target_velocity[0], 0.0f);
    step(4);
    EXPECT_EQ(speed(), 3.0f);
    EXPECT_EQ(get(player, GameObject::velocity_step[0]), 0.0f);
    on_ground = true;
    step();
    EXPECT_EQ(speed(), 2.5f);
}

TEST_F(GroundTimersScene, TheGroundedCountdownRunsOnlyOnStandingFramesAndThenAMoveIsChosen) {
    put(w, ObjWork::landing_timer, static_cast<int16_t>(2));
    put(player, GameObject::velocity[1], 0.0f);
    bool on_ground = false;
    std::vector<uint32_t> results;
    player_frame = [&](uint32_t p) {
        standing(on_ground);
        results.push_back(call_u32(grounded_countdown_check, p));
    };
    step(3);
    EXPECT_EQ(get(w, ObjWork::landing_timer), 2) << "in the air it waits";
    on_ground = true;
    step(3);
    EXPECT_EQ(results, (std::vector<uint32_t>{1, 1, 1, 1, 1, 0}));
    EXPECT_GE(sub_state(), kFirstMoveSubState) << "a ground move of the game's data took over";
}

TEST_F(GroundTimersScene, TheWaitingStateTimesOutAtSixtyIntoTheTurnAbout) {
    struct Case {
        int32_t waited, repeats;
        float magnitude;
        uint32_t result;
        uint8_t sub_state;
        int32_t repeats_after;
    };
    const Case cases[] = {
        {59, 2, 0.0f, 1, 5, 1},           // still waiting, one swing used
        {60, 2, 0.0f, 0, kTurnAbout, 2},  // out of time
        {10, 0, 0.0f, 0, kFallBack, 0},   // no swings left
        {10, 2, 0.5f, 0, kFallBack, 2},   // the stick moved
    };
    for (const Case& c : cases) {
        caller.call(mode_sub_state_set, player, 1u, 5u, 1u);
        put(player, GameObject::local_rot[2], 30.0f);
        put(w, ObjWork::step_result, 1u);
        put(w, ObjWork::wait_time, c.waited);
        put(w, ObjWork::swing_countdown, c.repeats);
        put(GameGlobals::stick.at(G), StickInput::magnitude, c.magnitude);
        const int32_t facing = get(player, GameObject::pose);  // the facing side
        EXPECT_EQ(call_u32(waiting_state_check, player), c.result) << c.waited;
        EXPECT_EQ(sub_state(), c.sub_state) << c.waited;
        EXPECT_EQ(get(w, ObjWork::swing_countdown), c.repeats_after) << c.waited;
        if (c.sub_state == kTurnAbout) {
            EXPECT_EQ(get(player, GameObject::pose), facing ^ 1);
            EXPECT_EQ(get(player, GameObject::local_rot[2]), -30.0f) << "turned about";
            EXPECT_EQ(get(w, ObjWork::wait_time), 0);
        }
        if (c.result == 1) {
            EXPECT_EQ(get(w, ObjWork::sub_state_block[5]), game::function_address<motion_count_stick_away>);
        }
    }
}

}  // namespace
