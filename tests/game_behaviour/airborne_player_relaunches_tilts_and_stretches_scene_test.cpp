// The player in the air after its rise, in a scene on the game's object
// run, state switch, arc tangent and display records: the rise's end waits
// for the button's release, falling frames run the counter down to the
// re-launch, and the held button then re-launches it into the state its
// work selects (a speed at the threshold does not); its body tilts with the
// direction it moves, by at most 30 degrees, and the turn follows; once its
// pose has finished in the air its drawing stretches with the vertical
// speed.
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/image_resources.h"
#include "game/records/move_data.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/rumble.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::JumpData;
using game::ObjGfx;
using game::ObjWork;
using game::StickInput;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint8_t kAir = 5, kRiseEnded = 2, kRiseReleased = 3;
constexpr uint8_t kClimb = 19, kThrownOff = 33;
constexpr float kRelaunchSpeed = 1.0f;
constexpr int32_t kFallFrames = 4;

class AirborneScene : public player_state_scene::PlayerStateScene {
protected:
    AirborneScene() {
        start_player_scene();
        place_math_constants();
        put(JumpData::relaunch_speed, kRelaunchSpeed);
        put(JumpData::tilt_divisor, static_cast<float>(M_PI));
        put(JumpData::squash_factor, 0.5f);
        caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kAir), 1u);
        // The stick at rest has armed the stick-down trigger.
        put(GameGlobals::stick.at(G), StickInput::y, int16_t{0});
        put(player, GameObject::draw_type, uint8_t{1});
        put(game::ImageData::value_handlers[1], get(game::ImageData::value_handlers[0]));
    }
    void button(bool held) { put(G, GameGlobals::button_flags[0], static_cast<uint8_t>(held ? 1 : 0)); }
    uint8_t sub_state() const { return get(player, GameObject::sub_state); }
    // After its rise: the rise ended, the counter loaded, falling at `speed`.
    void after_the_rise(float speed) {
        caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kAir), 1u);
        put(w, ObjWork::loop_bank, kRiseEnded);
        put(w, ObjWork::hit_ready, uint8_t{0});
        put(w, ObjWork::hit_wait, kFallFrames);
        put(player, GameObject::velocity[1], speed);
        put(player, GameObject::target_velocity[1], speed);
    }
    float factor(uint32_t i) const { return get(get(player, GameObject::gfx), ObjGfx::adjust_factors[i]); }
};

TEST_F(AirborneScene, FallingAfterTheReleaseRunsTheCounterDownAndTheHeldButtonRelaunches) {
    // The air frame: the watch on the fall, then the re-launch check.
    std::vector<uint32_t> results;
    player_frame = [this, &results](uint32_t p) {
        caller.call(motion_air_turn_to_stick, p);
        results.push_back(call_u32(jump_relaunch_check, p));
    };
    after_the_rise(2.0f);
    button(true);
    step(3);
    EXPECT_EQ(get(w, ObjWork::loop_bank), kRiseEnded) << "held: the rise's end waits";
    EXPECT_EQ(get(w, ObjWork::hit_wait), kFallFrames);
    button(false);
    step();
    EXPECT_EQ(get(w, ObjWork::loop_bank), kRiseReleased);
    // Each falling frame counts down; the one after the last lets it
    // re-launch. Released, nothing re-launches.
    int ready = -1;
    for (int frame = 1; frame <= 10 && ready < 0; frame++) {
        step();
        if (get(w, ObjWork::hit_ready) != 0) ready = frame;
    }
    EXPECT_EQ(ready, kFallFrames + 1);
    EXPECT_EQ(sub_state(), kAir);
    for (uint32_t r : results) EXPECT_EQ(r, 1u);
    // Held again: the re-launch, into the climb the work selects.
    button(true);
    results.clear();
    step();
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results[0], 0u);
    EXPECT_EQ(sub_state(), kClimb);
    EXPECT_EQ(get(w, ObjWork::hit_ready), 0) << "the cycle starts again";
}

TEST_F(AirborneScene, TheRelaunchNeedsASpeedAboveTheThresholdAndPicksItsStateByTheWork) {
    struct Case {
        float speed;
        int32_t variant;
        uint32_t result;
        uint8_t sub_state;
    };
    const Case cases[] = {
        {kRelaunchSpeed, 0, 1, kAir},
        {kRelaunchSpeed + 0.5f, 0, 0, kClimb},
        {kRelaunchSpeed + 0.5f, 1, 0, kThrownOff},
    };
    button(true);
    for (const Case& c : cases) {
        after_the_rise(c.speed);
        put(w, ObjWork::hit_ready, uint8_t{1});
        put(w, ObjWork::relaunch_variant, c.variant);
        EXPECT_EQ(call_u32(jump_relaunch_check, player), c.result) << c.speed << " " << c.variant;
        EXPECT_EQ(sub_state(), c.sub_state) << c.speed << " " << c.variant;
    }
}

TEST_F(AirborneScene, TheBodyTiltsWithTheMotionByAtMostThirtyDegreesAndTheTurnFollows) {
    player_frame = [this](uint32_t p) { caller.call(jump_tilt_with_motion, p); };
    struct Case {
        float vx, vy, tilt;
    };
    const Case cases[] = {
        {4.0f, 0.0f, 0.0f},       // level
        {2.0f, -2.0f, -22.5f},    // rising at 45 degrees
        {-2.0f, 2.0f, 22.5f},     // falling, the other way: by the size of x
        {0.25f, -16.0f, -30.0f},  // straight up: held at 30
        {0.25f, 16.0f, 30.0f},
    };
    for (const Case& c : cases) {
        put(player, GameObject::local_rot[2], 0.0f);
        put(player, GameObject::velocity[0], c.vx);
        put(player, GameObject::velocity[1], c.vy);
        put(player, GameObject::target_velocity[0], c.vx);
        put(player, GameObject::target_velocity[1], c.vy);
        step();
        EXPECT_NEAR(get(w, ObjWork::turn_offset), c.tilt, 1e-3f) << c.vx << "," << c.vy;
        // The turn by 1.5 times the speed, at least 2 degrees, toward it.
        const float turn = std::max(1.5f * std::fabs(c.vx), 2.0f);
        const float expected = std::fabs(c.tilt) < turn ? c.tilt : std::copysign(turn, c.tilt);
        EXPECT_NEAR(get(player, GameObject::local_rot[2]), expected, 1e-3f) << c.vx << "," << c.vy;
    }
    // Turned to the stick's side, tilted, and a rumble.
    put(GameGlobals::stick.at(G), StickInput::side, uint8_t{0});
    caller.call(jump_turn_to_stick, player);
    EXPECT_EQ(get(player, GameObject::pose), 0);
    EXPECT_EQ(get(game::Rumble::strength[0]), 30);
    EXPECT_EQ(get(game::Rumble::hold[0]), 30);
    EXPECT_EQ(get(game::Rumble::decay[0]), 5);
}

TEST_F(AirborneScene, OnceThePoseFinishedInTheAirTheDrawingStretchesWithTheVerticalSpeed) {
    struct Case {
        uint32_t pose_done;
        uint32_t contact;
        float vy;
        bool stretched;
        float wide, tall;
    };
    const Case cases[] = {
        {1, 0, 0.0f, true, 0.75f, 1.0f},
        {1, 0, 4.0f, true, 0.6875f, 1.25f},
        {1, 0, -8.0f, true, 0.875f, 0.5f},
        {0, 0, 4.0f, false, 0.0f, 0.0f},
        {1, ObjWork::kStanding, 4.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const uint32_t gfx = get(player, GameObject::gfx);
        put(gfx, ObjGfx::adjust_factors[0], 0.0f);
        put(gfx, ObjGfx::adjust_factors[1], 0.0f);
        put(gfx, ObjGfx::adjust, 0u);
        put(w, ObjWork::step_result, c.pose_done);
        put(w, ObjWork::contact_all, c.contact);
        put(player, GameObject::velocity[1], c.vy);
        caller.call(jump_stretch, player);
        EXPECT_EQ(factor(0), c.wide) << c.vy;
        EXPECT_EQ(factor(1), c.tall) << c.vy;
        EXPECT_EQ(get(gfx, ObjGfx::adjust), c.stretched ? game::function_address<position_y_shift_minus> : 0u);
    }
}

}  // namespace
