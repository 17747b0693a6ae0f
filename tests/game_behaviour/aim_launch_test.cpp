// The aim-and-launch state: the charge bookkeeping, the launch, the time
// limit and cancel, the gauge, the aim and flight angles and the probe
// tilt.
#include "handler_fixture.h"

#include "game/records/shared_states.h"
#include "game/records/stage.h"

namespace handler_test {
namespace {

constexpr float kPi = 3.14159265f;

// Fixture for the launch routines, which work in degrees. Sine and cosine are swapped for the
// host's own, taking the angle in f12 and answering in f0, so an expected value can be worked out
// with the same formula in the test.
class AimTest : public HandlerTest {
protected:
    AimTest() {
        replace<angle_sine>("sin").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::sin(ctx->f12.fl * kPi / 180.0f); });
        replace<angle_cosine>("cos").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::cos(ctx->f12.fl * kPi / 180.0f); });
        put(AimData::aim_half_turn, kPi);
        put(AimData::flight_half_turn, kPi);
        // The tilt multiplies every probe height by this scale, so heights come out as 0 until a
        // test sets a scale of its own.
        put(kScale, ProbeScale::y, 0.0f);
    }
    // Sets the stick's strength for the last frame and for this one. The charge logic needs the
    // pair: it tells a pull that holds or grows from one that is springing back by comparing the
    // two.
    void magnitudes(float previous, float now) {
        put(GameGlobals::stick_previous.at(G), StickInput::magnitude_plain, previous);
        put(stick(), StickInput::magnitude_plain, now);
    }
};

TEST_F(AimTest, ChargeOpensALaunchWindowThatClosesAsTheStickSpringsBack) {
    put(kWork, ObjWork::gauge, 85.0f);
    put(kWork, ObjWork::aim_angle, -30.0f);
    put(kObject, GameObject::sub_state, 0);
    magnitudes(50.0f, 60.0f);
    caller.call(aim_launch_charge_track, kObject, kWork);
    EXPECT_EQ(get(kWork, ObjWork::launch_window), 6);  // 60 / 12 + 1
    EXPECT_EQ(get(kWork, ObjWork::charge_kept), 85.0f);
    EXPECT_EQ(get(kWork, ObjWork::aim_kept), -30.0f);
    EXPECT_EQ(get(kWork, ObjWork::charged_frames), 1);
    EXPECT_EQ(calls(game::function_address<aim_marker_attach_held>), 1u);
    // 40 is the cap of the counter: another charging frame leaves it there. The first phase asks
    // for the same 40 before it treats a charge as full.
    put(kWork, ObjWork::charged_frames, 40);
    caller.call(aim_launch_charge_track, kObject, kWork);
    EXPECT_EQ(get(kWork, ObjWork::charged_frames), 40);

    // The stick drops from 60 to 30, so each call takes one from the window, 6 to 0 in six calls.
    // The kept charge must last through all of them, since the launch may still come on any of
    // these frames.
    for (int32_t left = 5; left >= 0; left--) {
        magnitudes(60.0f, 30.0f);
        caller.call(aim_launch_charge_track, kObject, kWork);
        EXPECT_EQ(get(kWork, ObjWork::launch_window), left);
    }
    EXPECT_EQ(get(kWork, ObjWork::charge_kept), 85.0f);
    caller.call(aim_launch_charge_track, kObject, kWork);  // window shut: the charge is reset
    EXPECT_EQ(get(kWork, ObjWork::charge_kept), 0.0f);
    EXPECT_EQ(get(kWork, ObjWork::charged_frames), 0);

    // A previous magnitude truncating to 0 resets every frame.
    put(kWork, ObjWork::launch_window, 3);
    // The pull to 60 would otherwise open the window at 6 again. With 0.9 cut down to 0 the reset
    // wins, and the 3 left in the window goes to 0.
    magnitudes(0.9f, 60.0f);
    caller.call(aim_launch_charge_track, kObject, kWork);
    EXPECT_EQ(get(kWork, ObjWork::launch_window), 0);
}

// A release launches only when three tests pass together: a stick magnitude of 0, an open window
// and a kept aim above -90. Each refused row breaks just one of them, so a failure points at its
// own test.
TEST_F(AimTest, LaunchNeedsTheStickAtRestWithinTheWindowAndAnAimAboveMinusNinety) {
    put(kHeader, ProbeHeader::y_offsets, kYOffsets);
    put(kWork, ObjWork::charge_kept, 90.0f);
    put(kWork, ObjWork::facing_factor_other, 1.0f);
    put(kWork, ObjWork::facing_factor, 1.0f);
    const struct {
        int16_t m;
        float aim;
        int32_t window;
        uint32_t launched;
    } cases[] = {{5, 0.0f, 3, 0}, {0, -90.0f, 3, 0}, {0, -100.0f, 3, 0},
                 {0, 0.0f, 0, 0}, {0, NAN, 3, 1},  // not at or below -90 either: the compare is the ordered one
                 {0, 0.0f, 3, 1}};
    // The window is written again for every row, so that no row depends on what the one before it
    // left behind.
    for (const auto& c : cases) {
        put(kWork, ObjWork::aim_kept, c.aim);
        put(kWork, ObjWork::launch_window, c.window);
        EXPECT_EQ(call_u32(aim_launch_release_try, kObject, static_cast<uint32_t>(c.m)), c.launched)
            << c.m << " " << c.aim;
    }
    // Aimed straight up: all of the 8.0 goes into y, which is never above -2.
    EXPECT_NEAR(get(kObject, GameObject::velocity[0]), 0.0f, 1e-5f);
    // Negative y is up. The kept charge of 90 and the aim of 0 give 8 x cos 0 = 8 upward and 8 x
    // sin 0 = 0 sideways.
    EXPECT_NEAR(get(kObject, GameObject::velocity[1]), -8.0f, 1e-5f);
    // At 80 degrees the upward share is 8 x cos 80, about 1.39, which is less than the least
    // upward speed of 2, so y is set to -2. The window is not written again here: a launch leaves
    // it open, and this call relies on that.
    put(kWork, ObjWork::aim_kept, 80.0f);  // nearly flat
    caller.call(aim_launch_release_try, kObject, 0u);
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), -2.0f);
    EXPECT_EQ(sound->last_call().arg(0), 66u);
}

TEST_F(AimTest, LaunchHandsTheStageItsEffectOnlyWhenTheStageHasOne) {
    put(kWork, ObjWork::aim_kept, 0.0f);
    put(kWork, ObjWork::launch_window, 1);
    // The effect's height comes from the fifth probe offset, at byte 16, added to the object's
    // world y.
    mem().write<float>(kYOffsets + 16, 10.0f);
    put(kObject, GameObject::world_pos[0], 50.0f);
    put(kObject, GameObject::world_pos[1], 20.0f);
    put(kObject, GameObject::world_pos[2], 3.0f);
    put(AimData::launch_depth, 1.0f);
    put(GameGlobals::stage_descs.at(G), StageDescSet::current, kStageDesc);
    // These flags select entry 2 of the spawn arguments, so the 0x1234 placed there has to arrive
    // as the third argument.
    put(kStageDesc, StageDesc::flags, 0x80000000u);
    put(SharedStateTables::spawn_args[2], 0x1234u);
    // The launch still reports success without a handler in the slot; only the effect is left out.
    EXPECT_EQ(call_u32(aim_launch_release_try, kObject, 0u), 1u);  // slot 5 empty: no call through address 0
    service_slot(5, "launch effect");
    std::vector<float> pos;
    // The second argument is the address of the position, not the position itself, so the three
    // floats are copied out while the call is running.
    last_service().does([&](uint8_t* rdram, zadove_context* ctx) {
        for (uint32_t i = 0; i < 3; i++) pos.push_back(rd<float>(rdram, static_cast<uint32_t>(ctx->r5) + 4 * i));
    });
    EXPECT_EQ(call_u32(aim_launch_release_try, kObject, 0u), 1u);
    EXPECT_EQ(last_service().last_call().arg(0), 0x400Fu);
    EXPECT_EQ(last_service().last_call().arg(2), 0x1234u);
    // x is the object's own 50, y is 20 + 10 from the probe offset, and z is 3 - 1, the launch
    // depth being taken off.
    EXPECT_EQ(pos, (std::vector<float>{50.0f, 30.0f, 2.0f}));
}

TEST_F(AimTest, TimeLimitEndsTheStateOnItsLastFrameAndFeedsTheLevelSound) {
    FakeFunction& level = replace<sound_request_level_loop>("level sound");
    put(kWork, ObjWork::time_limit, 360);
    int frames = 0;
    while (call_u32(aim_launch_time_limit_step, kObject) == 1) frames++;
    // The loop counts only the calls that answer 1. The call that brings the limit to 0 answers 0,
    // asks for no level sound and closes the aim, which is why both counts stop at 359.
    EXPECT_EQ(frames, 359);  // the 360th call ends it
    EXPECT_EQ(level.call_count(), 359u);
    EXPECT_EQ(level.last_call().arg(1), 1u);
    EXPECT_EQ(calls(game::function_address<takeover_aim_closed>), 1u);
    // A further call at 0 must not count below it, or the limit would be negative and the state
    // could appear to run again.
    EXPECT_EQ(call_u32(aim_launch_time_limit_step, kObject), 0u);  // stays ended at 0
    EXPECT_EQ(get(kWork, ObjWork::time_limit), 0);
}

TEST_F(AimTest, CancelButtonsEndTheState) {
    put(kPad, PadState::pressed, 0x1000);
    EXPECT_EQ(call_u32(aim_launch_cancel_check, kObject), 0u);
    // One bit is set at a time, so each of the four must end the state by itself. The 0x1000 tried
    // before them must not, which keeps the closing count at 4.
    for (uint16_t b : {0x0001, 0x0008, 0x2000, 0x4000}) {
        put(kPad, PadState::pressed, b);
        EXPECT_EQ(call_u32(aim_launch_cancel_check, kObject), 1u) << b;
    }
    EXPECT_EQ(calls(game::function_address<takeover_aim_closed>), 4u);
}

// A pull of 0 puts the gauge's target at 0. The calls then follow each other on the same gauge and
// velocity, so their order matters from the second case on.
TEST_F(AimTest, GaugeDrainsToZeroWithoutAPullAndItsVelocityIsLimitedOnlyWhenFalling) {
    put(AimData::gauge_target, 1.0f);
    put(AimData::gauge_gain, 0.5f);
    put(AimData::gauge_rebound, 40.0f);
    put(AimData::gauge_fall, 3.0f);
    put(kWork, ObjWork::gauge, 20.0f);
    put(kWork, ObjWork::gauge_velocity, 2.0f);
    caller.call(aim_launch_gauge_follow, kObject, 0.0f);  // rebound of 40 limited to 16, then held at the target
    // Being held at the target stops the gauge but leaves the velocity at 16, unlike the fall
    // below 0 further down, which clears both.
    EXPECT_EQ(get(kWork, ObjWork::gauge_velocity), 16.0f);
    EXPECT_EQ(get(kWork, ObjWork::gauge), 0.0f);
    put(kWork, ObjWork::gauge, 20.0f);
    put(kWork, ObjWork::gauge_velocity, -1.0f);
    caller.call(aim_launch_gauge_follow, kObject, 0.0f);
    // A negative velocity grows by the fall of 3 a call: -1 - 3 = -4, and the gauge goes from 20
    // to 16.
    EXPECT_EQ(get(kWork, ObjWork::gauge_velocity), -4.0f);
    EXPECT_EQ(get(kWork, ObjWork::gauge), 16.0f);
    // -7 -> 9, -10 -> 0 (below: both zeroed).
    caller.call(aim_launch_gauge_follow, kObject, 0.0f);
    EXPECT_EQ(get(kWork, ObjWork::gauge), 9.0f);
    caller.call(aim_launch_gauge_follow, kObject, 0.0f);
    EXPECT_EQ(get(kWork, ObjWork::gauge), 0.0f);
    EXPECT_EQ(get(kWork, ObjWork::gauge_velocity), 0.0f);
    // Pulling: unlimited growth of the velocity.
    put(kWork, ObjWork::gauge_velocity, 30.0f);
    caller.call(aim_launch_gauge_follow, kObject, 100.0f);
    // This comes to about 73.3, far over the 16 that held the rebound, so the limit must not be
    // applied while the stick is pulled.
    EXPECT_EQ(get(kWork, ObjWork::gauge_velocity), 30.0f + 100.0f * 0.5f * std::cos(30.0f * kPi / 180.0f));
}

TEST_F(AimTest, FlightAngleIsZeroWhileBarelyMovingSideways) {
    put(kWork, ObjWork::facing_factor_other, 1.0f);
    // All three sideways speeds are below 1 in size. The large upward speed shows that only the
    // sideways part decides, so a nearly vertical flight does not swing the angle about.
    for (float vx : {-0.99f, 0.0f, 0.5f}) {
        put(kObject, GameObject::velocity[0], vx);
        put(kObject, GameObject::velocity[1], -50.0f);
        caller.call(aim_launch_flight_angle, kWork, kObject);
        EXPECT_EQ(caller.ctx()->f0.fl, 0.0f) << vx;
    }
    put(kObject, GameObject::velocity[0], 2.0f);
    put(kObject, GameObject::velocity[1], -2.0f);
    caller.call(aim_launch_flight_angle, kWork, kObject);
    // Equal speeds to the right and upward give 45 degrees, with a negative sign for this facing.
    EXPECT_NEAR(caller.ctx()->f0.fl, -45.0f, 1e-4f);
}

TEST_F(AimTest, ProbeTiltFoldsTheAngleAndKeepsProbeZeroWhereItWas) {
    put(kHeader, ProbeHeader::count, 2u);
    put(kScale, ProbeScale::y, 2.0f);
    put(kPoints, ProbeKindPoint::y, -4);
    put(kPoints + ProbeKindPoint::kSize, ProbeKindPoint::y, 6);
    put(AimData::tilt_heights[170], static_cast<int16_t>(3));
    put(AimData::tilt_heights[10], static_cast<int16_t>(1));
    // Every angle here folds to index 170: 190 - 360 = -170, 530 - 360 = 170 and -550 + 720 = 170,
    // with the sign dropped for the table.
    for (float a : {190.0f, -170.0f, 170.0f, 530.0f, -550.0f}) {
        put(kObject, GameObject::local_rot[2], a);
        // The old offset has to be put back each round, because the shift of the object is the
        // difference between the old and the new offset of probe 0.
        mem().write<float>(kYOffsets, -10.0f);
        put(kObject, GameObject::local_pos[1], 100.0f);
        caller.call(aim_launch_probe_tilt, kObject);
        EXPECT_EQ(mem().read<float>(kYOffsets), -2.0f) << a;  // (-4 + 3) x 2
        EXPECT_EQ(mem().read<float>(kYOffsets + 4), 18.0f);
        // Probe 0 went from -10 to -2, so the object moves up by 8. Its world height stays the
        // same: 100 - 10 = 92 - 2 = 90.
        EXPECT_EQ(get(kObject, GameObject::local_pos[1]), 92.0f);
    }
    put(kObject, GameObject::local_rot[2], -10.0f);
    caller.call(aim_launch_probe_tilt, kObject);
    EXPECT_EQ(mem().read<float>(kYOffsets), -6.0f);
    // An angle that no turn brings into range tilts as the upright one.
    put(AimData::tilt_heights[0], static_cast<int16_t>(5));
    // Taking off whole turns never brings an infinity into range, so this also shows that the
    // routine returns at all for such angles.
    for (float a : {INFINITY, -INFINITY, NAN}) {
        put(kObject, GameObject::local_rot[2], a);
        caller.call(aim_launch_probe_tilt, kObject);
        EXPECT_EQ(mem().read<float>(kYOffsets), 2.0f) << a;  // (-4 + 5) x 2
    }
    // No probes: nothing moves.
    put(kHeader, ProbeHeader::count, 0u);
    put(kObject, GameObject::local_pos[1], 100.0f);
    caller.call(aim_launch_probe_tilt, kObject);
    EXPECT_EQ(get(kObject, GameObject::local_pos[1]), 100.0f);
}

// A result of 0 means the phase has ended and the sub-state was switched; 1 means it goes on.
// Sub-state 3 is the flight after a full charge, sub-state 1 the ordinary air phase.
TEST_F(AimTest, FirstPhaseLaunchesIntoTheFlightOnlyAfterAFullCharge) {
    put(kWork, ObjWork::contact_all, 0x100u);
    put(kWork, ObjWork::launch_window, 2);
    put(kWork, ObjWork::aim_kept, 0.0f);
    magnitudes(0.0f, 0.0f);
    const struct {
        int32_t frames;
        float charge;
        uint8_t sub;
    } cases[] = {{40, 85.0f, 3}, {39, 85.0f, 1}, {40, 80.0f, 1}};
    for (const auto& c : cases) {
        put(kWork, ObjWork::launch_window, 2);
        put(kWork, ObjWork::charged_frames, c.frames);
        put(kWork, ObjWork::charge_kept, c.charge);
        put(kWork, ObjWork::rides_parent, 1);
        EXPECT_EQ(call_u32(aim_launch_phase_stand_check, kObject), 0u);
        EXPECT_EQ(get(kObject, GameObject::sub_state), c.sub) << c.frames << " " << c.charge;
        EXPECT_EQ(get(kWork, ObjWork::rides_parent), 0u);
    }
    put(kWork, ObjWork::launch_window, 0);  // no launch: the phase goes on
    EXPECT_EQ(call_u32(aim_launch_phase_stand_check, kObject), 1u);
    put(kWork, ObjWork::contact_all, 0u);  // off the ground: the second phase
    // The last row left sub-state 1 here, so it is cleared first; otherwise the check below would
    // pass without any switch.
    put(kObject, GameObject::sub_state, 0);
    EXPECT_EQ(call_u32(aim_launch_phase_stand_check, kObject), 0u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
}

// Two gates are stacked: the object's own permission comes first, then the phase's test from entry
// 1 of its sub-state block. The motion in entry 4 runs only when both let it.
TEST_F(AimTest, FrameRunsThePhaseMotionOnlyWhenItsTestLetsIt) {
    FakeFunction& test = fake(0x807E0000, "phase test");
    FakeFunction& motion = fake(0x807E0100, "phase motion");
    replace<object_draw_adjust_set>("draw params");
    put(kWork, ObjWork::sub_state_block[1], 0x807E0000u);
    put(kWork, ObjWork::sub_state_block[4], 0x807E0100u);
    put(kWork, ObjWork::turn_step, 6.0f);
    // With no probes the tilt leaves the object alone, so the frame needs no probe data.
    put(kHeader, ProbeHeader::count, 0u);
    result(game::function_address<own_behaviour_may_run>, 0);
    caller.call(aim_launch_frame, kObject);
    EXPECT_EQ(test.call_count(), 0u);
    result(game::function_address<own_behaviour_may_run>, 1);
    test.returns(0);
    caller.call(aim_launch_frame, kObject);
    EXPECT_EQ(motion.call_count(), 0u);
    test.returns(1);
    caller.call(aim_launch_frame, kObject);
    EXPECT_EQ(motion.call_count(), 1u);
    // The turn step is passed as the bits of a float in an integer argument, so it is turned back
    // before the compare.
    EXPECT_EQ(bitsf(routine(game::function_address<turn_angle_approach>).last_call().arg(1)), 6.0f);
    // One call over all three frames: a frame that was stopped at either gate does not approach
    // the speed.
    EXPECT_EQ(calls(game::function_address<speed_approach>), 1u);
}

}  // namespace
}  // namespace handler_test
