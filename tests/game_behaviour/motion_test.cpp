// Speed approach, presets, the analog input record and the analog-driven
// targets.
#include <cmath>

#include "behaviour_fixture.h"
#include "game/records/math_constants.h"
#include "game/records/pad.h"

namespace behaviour_test {
namespace {

using game::GameGlobals;
using game::MotionData;
using game::StickInput;

// Checks how speed moves towards its target and how presets and the stick choose that target.
// Tests write velocity, target and step into the object, or raw and filtered stick values into
// their records, then call one routine and read the object back. The stick filter, the run-up
// counter and the swing peak carry over from call to call, so the order of calls inside a test is
// part of what is expected.
class MotionTest : public BehaviourFixture {
protected:
    // The third float goes as raw bits in an integer argument, and the result comes back in f0.
    float approach(zadove_func_ptr fn, float v, float t, float s) {
        caller.call(fn, v, t, bits(s));
        return caller.ctx()->f0.fl;
    }
    void speed(float vx, float vy) { record<GameObject>(kObj).set(GameObject::velocity, {vx, vy}); }
    void target(float tx, float ty) { record<GameObject>(kObj).set(GameObject::target_velocity, {tx, ty}); }
    void steps(float sx, float sy) { record<GameObject>(kObj).set(GameObject::velocity_step, {sx, sy}); }
    float vx() { return get(kObj, GameObject::velocity[0]); }
    float vy() { return get(kObj, GameObject::velocity[1]); }
    // The current stick record lies inside the globals. Motion tests write it directly and so skip
    // the filter.
    uint32_t stick() { return GameGlobals::stick.at(GameGlobals::kAddress); }
};

TEST_F(MotionTest, ApproachPrimitives) {
    // From above, 5 steps to 4, and 2.5 stops at 2 instead of passing it to 1.5. A speed already
    // below the target gains the full step with no stop: 1.9 goes to 3.4, past 2. The from_below
    // cases are the mirror image.
    struct Case {
        zadove_func_ptr fn;
        float v, t, s, want;
    } cases[] = {
        {speed_approach_from_above, 5.0f, 2.0f, 1.0f, 4.0f},
        {speed_approach_from_above, 2.5f, 2.0f, 1.0f, 2.0f},
        {speed_approach_from_above, 0.0f, 2.0f, 1.5f, 1.5f},
        {speed_approach_from_above, 1.9f, 2.0f, 1.5f, 1.9f + 1.5f},
        {speed_approach_from_below, -5.0f, -2.0f, 1.0f, -4.0f},
        {speed_approach_from_below, -2.5f, -2.0f, 1.0f, -2.0f},
        {speed_approach_from_below, 0.0f, -2.0f, 1.5f, -1.5f},
        {speed_approach_from_below, -1.9f, -2.0f, 1.5f, -1.9f - 1.5f},
        {speed_approach_from_below, 0.0f, 0.0f, 1.0f, 0.0f},
        {speed_approach_from_above, NAN, 0.0f, 1.0f, NAN},
    };
    for (const Case& c : cases) {
        const float got = approach(c.fn, c.v, c.t, c.s);
        // NaN is not equal to itself, so it needs its own check.
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(got, c.want) << c.v << " -> " << c.t << " by " << c.s;
    }
}

TEST_F(MotionTest, ApproachRunsPastANegativeYTargetAndBack) {
    for (float start : {3.0f, -3.0f}) {
        speed(0.0f, start);
        target(0.0f, -1.0f);
        steps(0.0f, 1.5f);
        std::vector<float> seen;
        for (int i = 0; i < 4; i++) {
            caller.call(speed_approach, kObj);
            seen.push_back(vy());
        }
        // From 3 the speed falls by 1.5 a frame and stops at -1. From -3 it rises to -1.5, then
        // passes the target to 0, and comes back to -1 one frame later.
        const std::vector<float> want =
            start > 0 ? std::vector<float>{1.5f, 0.0f, -1.0f, -1.0f} : std::vector<float>{-1.5f, 0.0f, -1.0f, -1.0f};
        EXPECT_EQ(seen, want) << start;
    }
    put(kObj, GameObject::motion_index, 7);
    speed(0.0f, 0.0f);
    caller.call(speed_approach, kObj);
    EXPECT_EQ(get(kObj, GameObject::motion_index), 7);  // no x speed: the word is kept
}

TEST_F(MotionTest, KnockBackAwayFromTheHitSide) {
    // A factor of 1 makes the product equal to the x speed set below.
    setf(MotionData::knock_back_factor.addr, 1.0f);
    setf(MotionData::knock_back_rise.addr, -3.0f);
    // The speed keeps its direction, and the hit side decides how strong it is: -3 becomes -4 for
    // side 1 but -1.5 for side 0. For 3.5 the sides swap roles, with 4 for side 0 and 2 for side
    // 1.
    struct Case {
        float product;
        uint8_t hit_side;
        float want;
    } cases[] = {{-3.0f, 1, -4.0f}, {-3.0f, 0, -1.5f}, {3.5f, 0, 4.0f}, {3.5f, 1, 2.0f}};
    for (const Case& c : cases) {
        speed(c.product, 0.0f);
        // Non-zero steps, so that the 0 read afterwards proves they were cleared.
        steps(9.0f, 9.0f);
        put(kBehaviourWork, ObjWork::trigger_side, c.hit_side);
        caller.call(motion_knock_back, kObj, 1);
        EXPECT_EQ(vx(), c.want) << c.product << "/" << int(c.hit_side);
        EXPECT_EQ(vy(), -3.0f);
        EXPECT_EQ(get(kObj, GameObject::velocity_step[0]), 0.0f);
        EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), 4.5f);
        EXPECT_EQ(get(kObj, GameObject::pose), 1);
    }
}

TEST_F(MotionTest, SubStatePresetIsMirroredForSideOne) {
    FakeFunction& zero = fake(0x80401000, "preset").does([&](uint8_t*, zadove_context*) { target(0.0f, 2.0f); });
    put(kObj, GameObject::sub_state, 5);
    // The preset table has one 4-byte routine address per sub-state, so sub-state 5 is read 20
    // bytes in.
    mem().write<uint32_t>(MotionData::kSubStatePresets + 4 * 5, zero.addr());
    caller.call(motion_preset_of_sub_state, kObj, 1);
    // Mirroring negates the x target, which turns 0 into -0.0. The raw bits are compared because a
    // float comparison treats the two zeros as equal.
    EXPECT_EQ(mem().read<uint32_t>(GameObject::target_velocity[0].at(kObj)), 0x80000000u);  // -0.0
    EXPECT_EQ(get(kObj, GameObject::pose), 1);
}

TEST_F(MotionTest, StickSmoothingDeadZoneAndRimSnap) {
    constexpr uint32_t kPad = 0x80360000;
    put(GameGlobals::kAddress, GameGlobals::pad_state, kPad);
    setf(game::StickData::test_degrees.addr, static_cast<float>(M_PI));
    setf(game::StickData::angle_degrees.addr, static_cast<float>(M_PI));
    replace<angle_sine>("sin").does(
        [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0)); });
    // The arc tangent's own constants: pi for the left half-plane.
    setf(game::MathConstants::pi_atan2_pos_y.addr, static_cast<float>(M_PI));
    setf(game::MathConstants::pi_atan2_neg_y.addr, static_cast<float>(M_PI));
    // One frame of input. The filter keeps its state between calls, so each result depends on the
    // frames before it.
    auto run = [&](int8_t rx, int8_t ry) {
        put(kPad, game::PadState::stick_x, rx);
        put(kPad, game::PadState::stick_y, ry);
        caller.call(stick_input_update);
    };
    std::vector<int16_t> plain;
    for (int i = 0; i < 7; i++) {
        run(80, 0);
        plain.push_back(get(stick(), StickInput::x_plain));
    }
    // Each frame closes about half of the gap to 52: 26, 39, 45.5, 48.75 and so on, of which the
    // whole part is stored.
    EXPECT_EQ(plain, (std::vector<int16_t>{26, 39, 45, 48, 50, 51, 51}));
    run(0, 0);
    EXPECT_EQ(get(stick(), StickInput::x_plain), 11);
    EXPECT_EQ(mem().read<int16_t>(
                  game::StickInput::x_plain.at(game::GameGlobals::stick_previous.at(game::GameGlobals::kAddress))),
              51);  // the copy of the frame before
    run(0, 0);
    EXPECT_EQ(get(stick(), StickInput::x_plain), 0);
    run(127, 0);  // at the rim: full deflection at once
    EXPECT_EQ(get(stick(), StickInput::x), 54);
    // The plain value is still being smoothed and has reached 49, while x has already snapped to
    // 54.
    EXPECT_EQ(get(stick(), StickInput::x_plain), 49);
    EXPECT_EQ(get(stick(), StickInput::side), 1);
    run(-127, 0);
    EXPECT_EQ(get(stick(), StickInput::x), -54);
    EXPECT_EQ(get(stick(), StickInput::side), 0);
}

TEST_F(MotionTest, DeadZoneMap) {
    // Values up to 14 either way give 0 and 15 gives 1, so the output starts from 1 with no jump;
    // 69 gives 54. The pair 30, 1 shows that the two arguments play different parts: the result is
    // 1 and not 0, although 1 alone lies inside the zone.
    struct Case {
        int32_t a, b, want;
    } cases[] = {{14, 14, 0}, {-14, -14, 0}, {15, 15, 1}, {-15, -15, -1}, {69, 69, 54}, {-69, -69, -54}, {30, 1, 1}};
    for (const Case& c : cases) EXPECT_EQ(call_s32(stick_dead_zone_map, c.a, c.b), c.want) << c.a << "," << c.b;
}

TEST_F(MotionTest, RunRampsOverTwentyFrames) {
    setf(MotionData::run_fast_step.addr, 0.25f);
    for (int16_t x : {int16_t{54}, int16_t{-54}}) {
        // The counter stays at 20 after the first direction, so without this reset the second
        // would start at full speed.
        put(kBehaviourWork, ObjWork::run_up, 0u);
        put(stick(), StickInput::x, x);
        std::vector<float> targets;
        for (int i = 0; i < 25; i++) {
            caller.call(motion_stick_walk_run, kObj);
            targets.push_back(get(kObj, GameObject::target_velocity[0]));
        }
        const float sign = x > 0 ? 1.0f : -1.0f;
        // The expected points lie on a line from 1.5 to 4 over 20 frames: frame 1 gives 1.5 + 2.5
        // / 20 = 1.625 and frame 20 gives 4. Later frames stay there because the counter stops at
        // 20.
        EXPECT_EQ(targets[0], sign * 1.625f);
        EXPECT_EQ(targets[19], sign * 4.0f);
        EXPECT_EQ(targets[24], sign * 4.0f);
        EXPECT_EQ(get(kBehaviourWork, ObjWork::run_up), 20u);
    }
    put(stick(), StickInput::x, int16_t{0});
    caller.call(motion_stick_walk_run, kObj);
    EXPECT_EQ(get(kObj, GameObject::target_velocity[0]), 0.0f);
    // With the stick at rest the target is 0, and a step of 0.5 slows the object down instead of
    // stopping it at once.
    EXPECT_EQ(get(kObj, GameObject::velocity_step[0]), 0.5f);
}

TEST_F(MotionTest, FullSpeedRunStopsAtAWallAheadAndHoldsWithTheStickAtRest) {
    put(stick(), StickInput::x, int16_t{0});
    target(7.0f, 0.0f);
    caller.call(motion_stick_full_speed, kObj);
    // Even at rest the routine replaces the 7 with its own full speed of 4; the step of 0 adds no
    // acceleration.
    EXPECT_EQ(get(kObj, GameObject::target_velocity[0]), 4.0f);
    EXPECT_EQ(get(kObj, GameObject::velocity_step[0]), 0.0f);
    // Gives the rightward run a step of its own, so that the 0 at the end comes from the wall and
    // not from unset data.
    setf(MotionData::full_step_plus.addr, 0.5f);
    put(stick(), StickInput::x, int16_t{54});
    put(kBehaviourWork, ObjWork::contact_all, 0x10000000u);
    speed(3.0f, 0.0f);
    caller.call(motion_stick_full_speed, kObj);
    // The wall clears the speed itself as well as the step, so the 3 does not carry on into it.
    EXPECT_EQ(vx(), 0.0f);
    EXPECT_EQ(get(kObj, GameObject::velocity_step[0]), 0.0f);
}

TEST_F(MotionTest, SwingKeepsTheStrongestPush) {
    setf(MotionData::swing_scale.addr, 1.0f);
    setf(MotionData::swing_rise.addr, 1000.0f);
    setf(MotionData::swing_factor.addr, 1.0f);
    put(kBehaviourWork, ObjWork::facing_factor, 1.0f);
    // The order matters: 60 is cut to 54 and becomes the peak, and the weaker 20 must then leave
    // both peak and speed at 54.
    for (float m : {60.0f, 20.0f}) {
        put(stick(), StickInput::magnitude, m);
        caller.call(motion_swing_push, kObj);
        EXPECT_EQ(get(kBehaviourWork, ObjWork::swing_peak), 54.0f);
        EXPECT_EQ(get(kBehaviourWork, ObjWork::swing_speed), 54.0f);
        EXPECT_EQ(vy(), -54.0f);  // turn angle 0: straight up
    }
}

}  // namespace
}  // namespace behaviour_test
