// The player's landing state of a jump in a scene on the game's object
// run, collision, tile floor and state switch: each frame its step runs the
// full object step, the four interrupt checks and the landing check. While
// the button is held it keeps falling in the state until the object step
// lands it on the floor; a wall touched on the way ends the rise, knocks it
// to its standing sub-state and loads the fall counter; letting go of the button ends the state at once; and the stick
// pushed down brings the heavy landing with its sound, but only once the
// stick has been seen above the push first.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/move_data.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using game::StickInput;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint8_t kAirSubState = 5, kStand = 14, kHeavyLanding = 15;
constexpr int32_t kHeavyLandingSound = 5, kLandingFall = 14;
constexpr float kFallSpeed = 2.0f;

class JumpLandingScene : public player_state_scene::PlayerStateScene {
protected:
    JumpLandingScene() {
        start_player_scene(60.0f);
        place_ground_data();
        caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kAirSubState), 1u);
        put(w, ObjWork::hit_ready, uint8_t{1});
        put(w, ObjWork::camera_flag, uint8_t{1});  // in the air
        button(true);
        // The landing state's step is the player's frame.
        player_frame = [this](uint32_t p) {
            caller.call(speed_approach, p);
            results.push_back(call_u32(state_step_landing, p));
        };
    }
    void fall() {
        put(player, GameObject::target_velocity[1], kFallSpeed);
        put(player, GameObject::velocity_step[1], kFallSpeed);
    }
    void button(bool held) { put(G, GameGlobals::button_flags[0], static_cast<uint8_t>(held ? 1 : 0)); }
    void stick_y(int16_t y) { put(GameGlobals::stick.at(G), StickInput::y, y); }
    uint8_t sub_state() const { return get(player, GameObject::sub_state); }
    std::vector<uint32_t> results;
};

TEST_F(JumpLandingScene, HeldThroughTheFallTheStateHoldsUntilTheObjectStepLandsIt) {
    fall();
    int landed = -1;
    for (int frame = 0; frame < 60 && landed < 0; frame++) {
        step();
        if (results.back() == 0) landed = frame;
    }
    ASSERT_GE(landed, 0) << "never landed";
    EXPECT_GT(landed, 3) << "it fell in the state first";
    for (size_t i = 0; i + 1 < results.size(); i++) EXPECT_EQ(results[i], 1u) << i;
    // The floor is the object step's own landing: its decision picks the
    // next move, and the landing check does not run on that frame.
    EXPECT_EQ(sub_state(), kFirstMoveSubState);
    EXPECT_EQ(get(w, ObjWork::hit_wait), 0);
    EXPECT_GT(y(player), 16.0f * 10 - 16.0f) << "on the floor";
}

TEST_F(JumpLandingScene, AWallTouchedInTheFallEndsTheRiseAndLoadsTheFallCounter) {
    // A wall two cells right of the player, from the top down to the floor.
    for (int r = 0; r < 10; r++) grid().set(6, r, kFloor);
    put(w, ObjWork::loop_bank, uint8_t{1});  // still rising when the fall began
    put(player, GameObject::target_velocity[0], 2.0f);
    put(player, GameObject::velocity_step[0], 2.0f);
    fall();
    int touched = -1;
    for (int frame = 0; frame < 30 && touched < 0; frame++) {
        step();
        if (results.back() == 0) touched = frame;
    }
    ASSERT_GE(touched, 0) << "never touched the wall";
    EXPECT_EQ(get(w, ObjWork::contact_all) & ObjWork::kStanding, 0u) << "still in the air";
    EXPECT_NE(get(w, ObjWork::contact_all), 0u);
    EXPECT_LT(y(player), 16.0f * 10 - 16.0f);
    EXPECT_EQ(sub_state(), kStand);
    EXPECT_EQ(get(w, ObjWork::loop_bank), 2) << "the rise ended";
    EXPECT_EQ(get(w, ObjWork::phase_flag), 0);
    EXPECT_EQ(get(w, ObjWork::hit_ready), 0) << "no re-launch until the counter has run";
    EXPECT_EQ(get(w, ObjWork::hit_wait), kLandingFall);
}

TEST_F(JumpLandingScene, LettingGoOfTheButtonEndsTheStateAtOnce) {
    step(2);
    EXPECT_EQ(results, (std::vector<uint32_t>{1, 1}));
    button(false);
    step();
    EXPECT_EQ(results.back(), 0u);
    EXPECT_EQ(sub_state(), kStand);
    EXPECT_EQ(get(w, ObjWork::hit_ready), 1) << "the knock of a vertical speed";
}

TEST_F(JumpLandingScene, TheStickPushedDownBringsTheHeavyLandingOnlyAfterItWasSeenAbove) {
    const struct {
        std::vector<int16_t> stick;
        int fires_at;  // the frame of the heavy landing, -1 for none
    } cases[] = {
        {{-60, -60, -60}, -1},  // already down when the state began
        {{-48, -48, -48}, -1},  // at the limit: armed, never fired
        {{-48, -49}, 1},        // armed, then pushed past it
        {{0, -60}, 1},          // from rest
        {{-60, 0, -60}, 2},     // let up first
    };
    for (const auto& c : cases) {
        caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kAirSubState), 1u);
        put(player, GameObject::local_pos[1], 60.0f);
        put(player, GameObject::velocity[1], 0.0f);
        put(w, ObjWork::hit_word, uint16_t{0});
        put(w, ObjWork::camera_flag, uint8_t{1});
        results.clear();
        const size_t sounded = one_shots().size();
        int fired = -1;
        for (size_t i = 0; i < c.stick.size() && fired < 0; i++) {
            stick_y(c.stick[i]);
            step();
            if (sub_state() == kHeavyLanding) fired = static_cast<int>(i);
        }
        EXPECT_EQ(fired, c.fires_at) << c.stick.size() << " " << c.stick[0];
        if (c.fires_at >= 0) {
            EXPECT_EQ(results.back(), 0u);
            ASSERT_EQ(one_shots().size(), sounded + 1);
            EXPECT_EQ(one_shots().back(), kHeavyLandingSound);
        } else {
            EXPECT_EQ(one_shots().size(), sounded);
        }
    }
}

}  // namespace
