// The controller's stick driving the player in a scene on the game's
// object run and default motion: the input hook the stick update installs
// turns the raw stick into the processed record once a frame (dead zone,
// smoothing against the previous value, the rim snap, the side, the button
// flags), the walk-and-run target reads it and the speed approach and the
// motion move the player by it.
#include <cmath>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/pad.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MotionData;
using game::PadState;
using game::StickInput;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr float kPi = 3.14159265f;
constexpr float kRunFastStep = 0.25f, kRunSpan = 1.0f, kRunBase = 0.5f, kRunStep = 0.125f;

class StickDrivesThePlayerScene : public zadove::test::SceneTest {
protected:
    StickDrivesThePlayerScene() {
        start_scene();
        place_math_constants();
        // Angles come out in degrees.
        put(game::StickData::test_degrees, kPi);
        put(game::StickData::angle_degrees, kPi);
        put(MotionData::run_fast_step, kRunFastStep);
        put(MotionData::run_span, kRunSpan);
        put(MotionData::run_base, kRunBase);
        put(MotionData::run_step, kRunStep);
        put(MotionData::creep_span, 0.4f);
        put(MotionData::creep_step, 0.05f);
        player_frame = [this](uint32_t p) {
            caller.call(motion_stick_walk_run, p);
            caller.call(speed_approach, p);
        };
        caller.call(stick_input_install);
        EXPECT_EQ(get(G, GameGlobals::input_hook), game::function_address<stick_input_update>);
    }
    uint32_t stick() const { return GameGlobals::stick.at(G); }
    int16_t stick_x() const { return get(stick(), StickInput::x); }
    // A frame of play with the stick held at `raw`: the input hook, then the
    // object run.
    void frame(int8_t raw, uint16_t buttons = 0, uint16_t pressed = 0) {
        put(pad(), PadState::stick_x, raw);
        put(pad(), PadState::stick_y, static_cast<int8_t>(0));
        put(pad(), PadState::buttons, buttons);
        put(pad(), PadState::pressed, pressed);
        caller.call_addr(get(G, GameGlobals::input_hook));
        step();
    }
    float speed() const { return get(player, GameObject::velocity[0]); }
    uint8_t flag(uint32_t i) const { return get(G, GameGlobals::button_flags[i]); }
};

TEST_F(StickDrivesThePlayerScene, FullyRightTheRunRampsUpToItsTopSpeedAndKeepsIt) {
    frame(80, 0x8000, 0x8000);
    // Past the rim the stick snaps to its limit at once.
    EXPECT_EQ(stick_x(), 54);
    EXPECT_EQ(get(stick(), StickInput::side), 1u);
    EXPECT_FLOAT_EQ(get(stick(), StickInput::magnitude), 54.0f);
    EXPECT_NEAR(get(stick(), StickInput::angle), 0.0f, 1e-4f);
    EXPECT_EQ(flag(0), 1u);
    EXPECT_EQ(flag(1), 1u);
    EXPECT_EQ(flag(2), 0u);
    // Held, no longer new.
    frame(80, 0x8000, 0);
    EXPECT_EQ(flag(0), 1u);
    EXPECT_EQ(flag(1), 0u);
    // The target ramps over twenty frames to 4; the speed, a quarter a
    // frame, catches up with it and settles there.
    for (int i = 2; i < 20; i++) frame(80);
    EXPECT_FLOAT_EQ(get(player, GameObject::target_velocity[0]), 4.0f);
    EXPECT_FLOAT_EQ(speed(), 4.0f);
    const float from = x(player);
    for (int i = 0; i < 10; i++) frame(80);
    EXPECT_FLOAT_EQ(speed(), 4.0f);
    EXPECT_FLOAT_EQ(x(player) - from, 40.0f);
}

TEST_F(StickDrivesThePlayerScene, HalfLeftTheSmoothedStickSetsAWalkAndLetGoThePlayerStops) {
    // The processed value moves halfway to the raw one each frame, less the
    // dead zone, and settles where the two agree.
    std::vector<int16_t> xs;
    for (int i = 0; i < 6; i++) {
        frame(-40);
        xs.push_back(stick_x());
    }
    EXPECT_EQ(xs, (std::vector<int16_t>{-6, -9, -11, -12, -12, -12}));
    EXPECT_EQ(get(stick(), StickInput::side), 0u);
    for (int i = 0; i < 30; i++) frame(-40);
    const float walk = -(2.0f / 43.0f * kRunSpan + kRunBase);
    EXPECT_FLOAT_EQ(get(player, GameObject::target_velocity[0]), walk);
    EXPECT_NEAR(speed(), walk, 1e-5f);
    const float from = x(player);
    for (int i = 0; i < 10; i++) frame(-40);
    EXPECT_NEAR(x(player) - from, 10.0f * walk, 1e-3f);

    // Let go: one frame of the smoothing, then rest; at rest the side is
    // the player's facing, and the speed brakes to 0.
    put(player, GameObject::pose, 1);
    frame(0);
    EXPECT_EQ(stick_x(), 0);
    EXPECT_EQ(get(stick(), StickInput::side), 1u);
    for (int i = 0; i < 3; i++) frame(0);
    EXPECT_FLOAT_EQ(speed(), 0.0f);
    const float stopped = x(player);
    frame(0);
    EXPECT_FLOAT_EQ(x(player), stopped);
}

}  // namespace
