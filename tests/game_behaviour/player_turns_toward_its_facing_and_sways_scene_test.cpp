// The player's turn and sway in a scene on the game's object run, angle
// wrap and sine table: its frame's turn step moves its angle toward the
// angle its facing asks for, by 1.5 times its speed and at least 2 degrees,
// through the wrap-around side beyond 170 and not at all inside the turned
// window; the run's lean sets that angle by the speed first, and the
// stick's tilt turns by its own steps toward the stick's angle; the turns
// with a shot ask for it at their own step and tick. A sway started
// by a high rise swings its angle down and back, turns at the top and ends
// on its way down, and the display record's two scales follow its sine.
#include <cmath>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/frame_services.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/image_resources.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/step_block.h"
#include "player_state_scene.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjWork;
using game::TurnData;
using zadove::test::FakeFunction;

constexpr float kGainX[2] = {0.25f, 0.5f}, kGainY[2] = {0.125f, 0.375f};  // by the angle's sign

class TurnAndSwayScene : public player_state_scene::PlayerStateScene {
protected:
    TurnAndSwayScene() {
        start_player_scene();
        put(TurnData::turned_high, 0.5f);
        put(TurnData::turned_low, -0.5f);
        put(TurnData::sway_stop_damping, 0.5f);
        put(TurnData::sway_flip_damping, 0.5f);
        for (uint32_t k = 0; k < 2; k++) {
            put(TurnData::sway_gain_x[k], kGainX[k]);
            put(TurnData::sway_gain_y[k], kGainY[k]);
        }
        // The turn's target is the work's base angle alone.
        put(player, GameObject::ground_angle, 0.0f);
        // A display record with draw factors; its images size as the
        // scene's others.
        put(player, GameObject::draw_type, uint8_t{1});
        put(game::ImageData::value_handlers[1], get(game::ImageData::value_handlers[0]));
    }
    float angle() const { return get(player, GameObject::local_rot[2]); }
    float factor(uint32_t i) const { return get(get(player, GameObject::gfx), ObjGfx::adjust_factors[i]); }
};

TEST_F(TurnAndSwayScene, TheFrameTurnStepMovesTheAngleTowardTheFacingsAngle) {
    player_frame = [this](uint32_t p) { caller.call(motion_facing_turn, p); };
    struct Case {
        float angle, target, speed, after;
        const char* what;
    };
    const Case cases[] = {
        {10.0f, 0.0f, 0.2f, 8.0f, "a slow turn still turns by 2"},
        {10.0f, 0.0f, -4.0f, 4.0f, "by 1.5 times the speed either way"},
        {3.0f, 0.0f, 4.0f, 0.0f, "closer than a step: onto the target"},
        {-10.0f, 0.0f, 4.0f, -4.0f, "below the target: upward"},
        {170.0f, 0.0f, 4.0f, 164.0f, "170 apart: downward"},
        {170.5f, 0.0f, 4.0f, 176.5f, "beyond 170: through the wrap-around"},
        {190.0f, -170.0f, 4.0f, 190.0f, "turned: left as it is, unwrapped"},
        {0.25f, 0.0f, 4.0f, 0.25f, "inside the turned window"},
    };
    for (const Case& c : cases) {
        put(player, GameObject::local_rot[2], c.angle);
        put(w, ObjWork::turn_offset, c.target);
        put(player, GameObject::velocity[0], c.speed);
        put(player, GameObject::target_velocity[0], c.speed);
        step();
        EXPECT_FLOAT_EQ(angle(), c.after) << c.what;
    }
}

TEST_F(TurnAndSwayScene, TheRunLeansBySpeedAndTheTurnFollowsTheLean) {
    player_frame = [this](uint32_t p) { caller.call(motion_run_lean_turn, p); };
    struct Case {
        float speed, lean, after;
    };
    // From upright: the lean -22.5 at a speed of 4, none at 1.5, more than
    // the step away at 6.5 and the turn goes 1.5 times the speed toward it.
    const Case cases[] = {{4.0f, -22.5f, -6.0f}, {1.5f, 0.0f, 0.0f}, {-6.5f, -45.0f, -9.75f}};
    for (const Case& c : cases) {
        put(player, GameObject::local_rot[2], 0.0f);
        put(player, GameObject::velocity[0], c.speed);
        put(player, GameObject::target_velocity[0], c.speed);
        step();
        EXPECT_FLOAT_EQ(get(w, ObjWork::turn_offset), c.lean) << c.speed;
        EXPECT_FLOAT_EQ(angle(), c.after) << c.speed;
    }
}

TEST_F(TurnAndSwayScene, TheTurnsWithAShotAskForTheShotAtTheirOwnStepAndTick) {
    // The stage's shot effect: where it is asked for.
    struct Shot {
        float x, y;
    };
    std::vector<Shot> shots;
    FakeFunction& effect = routine("shot effect").does([&shots](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t a = game::arg_u32(rdram, ctx, 0);
        shots.push_back({game::EffectArgs::x.get(rdram, a), game::EffectArgs::y.get(rdram, a)});
    });
    const uint32_t slots =
        get(get(game::GameGlobals::kAddress, game::GameGlobals::service_registry), game::ObjList::slots);
    mem().write<uint32_t>(slots + 4 * game::EffectData::kEffectSlot, effect.addr());
    put(w, ObjWork::facing_factor, 1.0f);
    put(player, GameObject::velocity[0], 0.0f);
    put(player, GameObject::target_velocity[0], 0.0f);
    struct Case {
        bool ninth;  // the turn with its shot at step 9, else at step 1
        int32_t step;
        uint32_t tick;
        bool shot;
        float v;  // the shot's point below the pivot
    };
    const Case cases[] = {
        {false, 1, 1, true, 10.0f}, {false, 1, 0, false, 0.0f}, {false, 9, 0, false, 0.0f},
        {true, 9, 0, true, -2.0f},  {true, 9, 1, false, 0.0f},  {true, 1, 1, false, 0.0f},
    };
    for (const Case& c : cases) {
        player_frame = [this, ninth = c.ninth](uint32_t p) {
            caller.call(ninth ? motion_turn_shot_step_9 : motion_turn_shot_step_1, p);
        };
        put(GameObject::step_block.at(player), game::ObjStepBlock::step, c.step);
        put(GameObject::step_block.at(player), game::ObjStepBlock::tick, c.tick);
        shots.clear();
        step();
        ASSERT_EQ(shots.size(), c.shot ? 1u : 0u) << c.ninth << " " << c.step << " " << c.tick;
        if (!c.shot) continue;
        // Four ahead of the player, at the height the shot gives, in its
        // own frame on level ground.
        EXPECT_FLOAT_EQ(shots[0].x, world_x(player) + 4.0f);
        EXPECT_FLOAT_EQ(shots[0].y, world_y(player) + c.v);
    }
}

TEST_F(TurnAndSwayScene, TheStickTiltTurnsTowardTheSticksAngleThroughTheWrapAroundBeyond170) {
    // The stick held at an angle: the tilt's target is that angle less 90,
    // reached by 18 degrees a frame.
    player_frame = [this](uint32_t p) { caller.call(motion_stick_tilt, p); };
    put(w, ObjWork::facing_factor_other, 1.0f);
    const uint32_t stick = game::GameGlobals::stick.at(game::GameGlobals::kAddress);
    put(stick, game::StickInput::magnitude, 1.0f);
    struct Case {
        float angle, stick_angle, after;
    };
    const Case cases[] = {
        {30.0f, 90.0f, 12.0f},   {10.0f, 90.0f, 0.0f},    {0.0f, 90.0f, 0.0f},      {-30.0f, 90.0f, -12.0f},
        {170.0f, 90.0f, 152.0f}, {170.5f, 90.0f, 188.5f}, {200.0f, 90.0f, -142.0f}, {0.0f, 135.0f, 18.0f},
    };
    for (const Case& c : cases) {
        put(player, GameObject::local_rot[2], c.angle);
        put(stick, game::StickInput::angle, c.stick_angle);
        step();
        EXPECT_FLOAT_EQ(get(w, ObjWork::turn_offset), c.stick_angle - 90.0f) << c.angle;
        EXPECT_FLOAT_EQ(angle(), c.after) << c.angle;
    }
}

TEST_F(TurnAndSwayScene, ASwayFromAHighRiseSwingsTurnsAtTheTopAndEndsOnItsWayDown) {
    put(w, ObjWork::rise, 200.0f);
    caller.call(sway_start_from_rise, w);
    ASSERT_EQ(get(w, ObjWork::oscillation_routine), game::function_address<position_y_shift_plus>);
    // The display record's routine is one-shot (the draw takes it): it is
    // seen right after the sway's frame.
    std::vector<uint32_t> routines;
    player_frame = [this, &routines](uint32_t p) {
        caller.call(sway_step, p);
        routines.push_back(get(get(p, GameObject::gfx), ObjGfx::adjust));
    };
    std::vector<float> angles;
    int flipped = -1, stopped = -1;
    for (int frame = 1; frame <= 40 && stopped < 0; frame++) {
        step();
        const float a = get(w, ObjWork::oscillation_value);
        angles.push_back(a);
        if (flipped < 0 && get(w, ObjWork::oscillation_step) < 0.0f) flipped = frame;
        if (get(w, ObjWork::oscillation_routine) == 0) stopped = frame;
        // The display record's scales follow the sine of this frame's
        // angle, with the gains of its sign, and its routine is the sway's;
        // on the frame it ends the scales are written still, with the
        // routine it has then: none.
        ASSERT_EQ(routines.size(), static_cast<size_t>(frame));
        EXPECT_EQ(routines.back(), stopped < 0 ? game::function_address<position_y_shift_plus> : 0u) << frame;
        const uint32_t k = a >= 0.0f ? 1 : 0;
        const float s = std::sin(a * static_cast<float>(M_PI) / 180.0f);
        EXPECT_NEAR(factor(0), 1.0f - kGainX[k] * s, 1e-3f) << frame;
        EXPECT_NEAR(factor(1), 1.0f + kGainY[k] * s, 1e-3f) << frame;
    }
    // Down to -75 and back up: past 0 it turns back at half its speed, and
    // on its way down it ends the frame it passes 0.
    EXPECT_EQ(angles[4], -75.0f);
    EXPECT_EQ(flipped, 12);
    EXPECT_EQ(angles[11], 30.0f);
    EXPECT_EQ(angles[14], 45.0f) << "half the speed: the top at 45";
    ASSERT_EQ(stopped, 19);
    EXPECT_EQ(angles[18], -5.0f);
    for (float a : angles) {
        EXPECT_GE(a, -90.0f);
        EXPECT_LE(a, 90.0f);
    }
    EXPECT_EQ(get(w, ObjWork::oscillation_mode), 0);
    EXPECT_EQ(get(w, ObjWork::oscillation_step), 5.0f);
    EXPECT_EQ(get(w, ObjWork::oscillation_offset), -10.0f) << "damped on the stop";
    // Ended: the next frames change nothing, not even the draw factors.
    const float f0 = factor(0), f1 = factor(1);
    step(3);
    EXPECT_EQ(routines.back(), 0u) << "no routine handed to the draw";
    EXPECT_EQ(get(w, ObjWork::oscillation_value), -5.0f);
    EXPECT_EQ(factor(0), f0);
    EXPECT_EQ(factor(1), f1);
}

}  // namespace
