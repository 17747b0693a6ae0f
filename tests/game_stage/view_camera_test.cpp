// The view record and its view routines on the real console graphics
// library: set-up, the per-frame step, zoom and framing steps, the look
// set-up and the projection each builder leaves in the graphics context.
#include <cmath>

#include "stage_fixture.h"

namespace game_stage_test {
namespace {

// The record that set-up hooks into the globals; the tests read and write it directly, and the
// routines that take no record argument find it there.
constexpr uint32_t kRec = GameGlobals::view_records.at(G);
constexpr uint32_t kGfx = 0x80340000;
constexpr uint32_t kFloatMtx = 0x80341000;
constexpr uint32_t kObjA = 0x80350000, kObjB = 0x80351000;
constexpr float kDeg = static_cast<float>(M_PI / 180.0);

// Tests put a state into the record, run one routine and read back either the record or, through
// project(), the matrix left in the graphics context.
class ViewTest : public StageTest {
protected:
    // The order matters: set-up already builds a projection, so the context pointer and the
    // constants have to be in memory before the call at the end. Tests that need another constant
    // overwrite it afterwards.
    void SetUp() override {
        place_maths_data();
        put(FrameBuild::context, kGfx);
        put(ProjectionData::far_rotation, 5000.0f);
        put(ProjectionData::far_back_step, 6000.0f);
        put(ProjectionData::far_look_at, 7000.0f);
        // Distinct scales so that a rotation taking another axis's factor shows.
        put(ProjectionData::rotation_x_scale, kDeg);
        put(ProjectionData::rotation_y_scale, kDeg);
        put(ProjectionData::rotation_z_scale, kDeg);
        // Has to agree with the default field of view of 40 degrees, as set-up takes this tangent
        // from the data.
        put(ViewData::initial_tan_half_fov, std::tan(20.0f * kDeg));
        put(ViewData::deg_to_rad, kDeg);
        put(ViewData::creep_limit, 300.0f);
        // With factor, sign and scale all 1, the framing results can be worked out by hand in
        // whole numbers.
        put(ViewData::follow_factor, 1.0f);
        put(ViewData::fit_sign, 1.0f);
        put(ViewData::fit_scale, 1.0f);
        caller.call(view_records_setup, GameGlobals::view.at(G));
    }
    // Clip-space x/w, y/w and w of a vertex under the context's matrix.
    struct Clip {
        float x, y, w;
    };
    // Turns the context's fixed-point matrix into floats, then multiplies the point as a row
    // vector: c[j] is the sum of v[i] * m[i][j]. After the division by w, -1 and 1 are the screen
    // edges and 0 the centre. The sign of x/w and y/w says nothing about front or back, so w is
    // returned too; a positive w means in front of the eye.
    Clip project(float x, float y, float z) {
        caller.call(guMtxL2F, kFloatMtx, kGfx + GfxContext::kProjection);
        float c[4] = {0, 0, 0, 0};
        const float v[4] = {x, y, z, 1.0f};
        for (int j = 0; j < 4; j++)
            for (int i = 0; i < 4; i++) c[j] += v[i] * mem().read<float>(kFloatMtx + 4u * (4 * i + j));
        return {c[0] / c[3], c[1] / c[3], c[3]};
    }
    Record<ViewRecord> view() { return record<ViewRecord>(kRec); }
    uint16_t flags() { return get(kRec, ViewRecord::flags); }
};

TEST_F(ViewTest, SetUpLeavesDefaultsAndAFirstProjection) {
    EXPECT_EQ(get(G, GameGlobals::view), kRec);
    EXPECT_EQ(get(kRec, ViewRecord::field_of_view), 40.0f);
    // Exact equality works because the same float was stored in the data by SetUp.
    EXPECT_EQ(get(kRec, ViewRecord::tan_half_fov), std::tan(20.0f * kDeg));
    EXPECT_EQ(get(kRec, ViewRecord::target[0]), 0.0f);
    EXPECT_EQ(get(kRec, ViewRecord::target[2]), 1.0f);
    EXPECT_EQ(get(kRec, ViewRecord::up[1]), 1.0f);
    EXPECT_EQ(get(kRec, ViewRecord::zoom_target), 500.0f);
    EXPECT_EQ(get(kRec, ViewRecord::zoom_speed), 1.0f);
    EXPECT_EQ(flags(), 0);
    EXPECT_EQ(get(kRec, ViewRecord::routine), game::function_address<view_routine_standard>);
    EXPECT_EQ(get(kRec, ViewRecord::last_eye[2]), -500.0f);
    // The back-step puts 240 units of height and 320 of width exactly in view.
    const Clip top = project(0.0f, 120.0f, 0.0f), right = project(160.0f, 0.0f, 0.0f);
    EXPECT_NEAR(top.y, 1.0f, 1e-3);
    EXPECT_NEAR(top.x, 0.0f, 1e-3);
    EXPECT_GT(top.w, 0.0f);
    EXPECT_NEAR(right.x, 1.0f, 1e-3);
    EXPECT_NE(get(kGfx, GfxContext::persp_norm), 0);
}

TEST_F(ViewTest, RotationBuilderTranslatesThenRotates) {
    // Makes the x and y factors very different from the z factor. Both those angles are 0, so the
    // result stays the same unless the z turn takes the wrong factor.
    put(ProjectionData::rotation_x_scale, 1000.0f);
    put(ProjectionData::rotation_y_scale, 1000.0f);
    // The first two arguments travel in float registers and the later ones in integer registers or
    // on the stack, so those are passed as raw bits. This holds for the other calls here that use
    // bits().
    caller.call(view_matrix_build_rotated, 50.0f, 0.0f, bits(0.0f), bits(0.0f), bits(0.0f), bits(90.0f));
    // (70, 0, 0) moves to (120, 0, 0) and turns a quarter about z.
    const Clip c = project(70.0f, 0.0f, 0.0f);
    // 120 after the move is exactly the half height, hence 1. Turning first would give (0, 70) and
    // then (50, 70), with x off centre. The sign of the turn is left open by fabs.
    EXPECT_NEAR(std::fabs(c.y), 1.0f, 1e-3);
    EXPECT_NEAR(c.x, 0.0f, 1e-3);
}

TEST_F(ViewTest, LookAtBuildersCentreTheTargetWithZNegated) {
    // Eye, target and up, three values each. The target (100, 0, 0) must land in the centre of the
    // picture.
    caller.call(view_matrix_build_look_at, 0.0f, 0.0f, bits(500.0f), bits(100.0f), bits(0.0f), bits(0.0f), bits(0.0f),
                bits(1.0f), bits(0.0f));
    Clip c = project(100.0f, 0.0f, 0.0f);
    EXPECT_NEAR(c.x, 0.0f, 1e-3);
    EXPECT_NEAR(c.y, 0.0f, 1e-3);
    EXPECT_GT(c.w, 0.0f);
    EXPECT_GT(project(100.0f, 50.0f, 0.0f).y, 0.0f) << "up is +y";
    // Eye and target share x and y, so the view runs along the z axis and (10, 20, 200) has to be
    // centred and in front.
    caller.call(view_matrix_build_stepped_look_at, 10.0f, 20.0f, bits(300.0f), bits(10.0f), bits(20.0f), bits(-200.0f));
    c = project(10.0f, 20.0f, 200.0f);
    EXPECT_NEAR(c.x, 0.0f, 1e-3);
    EXPECT_NEAR(c.y, 0.0f, 1e-3);
    EXPECT_GT(c.w, 0.0f);
    // The look-at routine reads eye, target and up from the record.
    view().set(ViewRecord::eye, {0.0f, 0.0f, 500.0f});
    view().set(ViewRecord::target, {-40.0f, 0.0f, 0.0f});
    view().set(ViewRecord::rotation_step, {1.0f, 2.0f, 3.0f});
    // Gets only the record, so everything set just above must be picked up from there; the target
    // (-40, 0, 0) in the centre proves it.
    caller.call(view_routine_look_at, kRec);
    c = project(-40.0f, 0.0f, 0.0f);
    EXPECT_NEAR(c.x, 0.0f, 1e-3);
    EXPECT_EQ(get(kRec, ViewRecord::rotation_step[2]), 0.0f) << "per-step changes cleared";
}

TEST_F(ViewTest, StandardRoutineStepsEyeZAndRotations) {
    // A step is taken only if the new z lies strictly between 0 and 2000: 5 - 5 = 0 and 1990 + 10
    // = 2000 are refused and leave z as it was, 1999 is taken. The step is cleared in either case,
    // so a refused one is not tried again.
    const struct {
        float z, dz, expect_z;
    } zs[] = {{500.0f, 10.0f, 510.0f}, {5.0f, -5.0f, 5.0f}, {1990.0f, 10.0f, 1990.0f}, {1990.0f, 9.0f, 1999.0f}};
    for (auto c : zs) {
        put(kRec, ViewRecord::eye[2], c.z);
        put(kRec, ViewRecord::eye_step[2], c.dz);
        put(kRec, ViewRecord::eye_step[0], 7.0f);  // x and y movement are not applied here
        caller.call(view_routine_standard, kRec);
        EXPECT_EQ(get(kRec, ViewRecord::eye[2]), c.expect_z) << c.z << "+" << c.dz;
        EXPECT_EQ(get(kRec, ViewRecord::eye[0]), 0.0f);
        EXPECT_EQ(get(kRec, ViewRecord::eye_step[2]), 0.0f);
    }
    view().set(ViewRecord::rotation, {350.0f, -10.0f, 360.0f});
    // Angles wrap only above 360: 350 + 20 = 370 becomes 10, while exactly 360 stays and -10 - 5
    // stays at -15.
    view().set(ViewRecord::rotation_step, {20.0f, -5.0f, 0.0f});
    caller.call(view_routine_standard, kRec);
    EXPECT_EQ(get(kRec, ViewRecord::rotation[0]), 10.0f);
    EXPECT_EQ(get(kRec, ViewRecord::rotation[1]), -15.0f);
    EXPECT_EQ(get(kRec, ViewRecord::rotation[2]), 360.0f);
    EXPECT_EQ(get(kRec, ViewRecord::rotation_step[0]), 0.0f);
}

TEST_F(ViewTest, StepReportsWhetherTheEyeMoved) {
    FakeFunction& routine = fake(0x80412340, "view routine");
    put(kRec, ViewRecord::routine, routine.addr());
    // The eye is changed by hand before the step and the answer is still 0: what counts is a
    // change made by the routine during the step, not the difference from the last remembered eye.
    view().set(ViewRecord::eye, {1.0f, 2.0f, 600.0f});
    EXPECT_EQ(caller.call(view_record_step, kRec), 0u);
    EXPECT_EQ(get(kRec, ViewRecord::moved), 0u);
    EXPECT_EQ(routine.last_call().arg(0), kRec);
    // z is remembered 500 lower than the eye, 600 as 100, just as set-up leaves -500. x and y are
    // remembered as they are.
    EXPECT_EQ(get(kRec, ViewRecord::last_eye[2]), 100.0f);
    // r4 carries the first argument, here the record, so the fake can move the eye as a real view
    // routine would.
    routine.does([](uint8_t* rdram, zadove_context* ctx) {
        ViewRecord::eye.set(rdram, static_cast<uint32_t>(ctx->r4), 1, 2.5f);
    });
    EXPECT_EQ(caller.call(view_record_step, kRec), 1u);
    EXPECT_EQ(get(kRec, ViewRecord::last_eye[1]), 2.5f);
    // NaN is unequal to everything, itself included, so a test for inequality reports a move.
    routine.does([](uint8_t* rdram, zadove_context* ctx) {
        ViewRecord::eye.set(rdram, static_cast<uint32_t>(ctx->r4), 0, NAN);
    });
    EXPECT_EQ(caller.call(view_record_step, kRec), 1u) << "NaN counts as a move";
}

TEST_F(ViewTest, ZoomStartAndSpeedHonourModeAndLock) {
    // The zoom direction comes from comparing the new target with this eye z: 600 is above 400 and
    // sets kZoomUp, 300 is below and clears it.
    put(kRec, ViewRecord::eye[2], 400.0f);
    caller.call(view_zoom_start, 500.7f, 0);
    EXPECT_EQ(flags(), 0) << "same integer part as the current target";
    EXPECT_EQ(get(kRec, ViewRecord::zoom_target), 500.0f);
    caller.call(view_zoom_start, 600.0f, 0);
    EXPECT_EQ(flags(), ViewRecord::kZooming | ViewRecord::kZoomUp);
    EXPECT_EQ(get(kRec, ViewRecord::zoom_target), 600.0f);
    caller.call(view_zoom_start, 300.0f, 0);
    EXPECT_EQ(flags(), ViewRecord::kZooming);
    caller.call(view_zoom_start, 700.0f, 2);
    EXPECT_EQ(get(kRec, ViewRecord::zoom_target), 300.0f) << "other modes do nothing";

    // The setter returns the resulting flags, so the running zoom is seen to survive the lock.
    EXPECT_EQ(caller.call(view_lock_set, 1), static_cast<gpr>(ViewRecord::kZooming | ViewRecord::kLock));
    // Mode 0 is refused while the lock is set; mode 1, used below, gets through. Neither the
    // target nor the speed may change here.
    caller.call(view_zoom_start, 800.0f, 0);
    caller.call(view_zoom_speed_set, 9.0f, 0);
    EXPECT_EQ(get(kRec, ViewRecord::zoom_target), 300.0f);
    EXPECT_EQ(get(kRec, ViewRecord::zoom_speed), 1.0f);
    // The sign of the speed also sets the direction flag: -2 clears kZoomUp and 2 sets it again.
    caller.call(view_zoom_speed_set, -2.0f, 1);
    EXPECT_EQ(get(kRec, ViewRecord::zoom_speed), -2.0f);
    EXPECT_EQ(flags() & ViewRecord::kZoomUp, 0);
    caller.call(view_zoom_speed_set, 2.0f, 1);
    EXPECT_EQ(flags() & ViewRecord::kZoomUp, ViewRecord::kZoomUp);
    caller.call(view_zoom_start, 800.0f, 1);
    EXPECT_EQ(get(kRec, ViewRecord::zoom_target), 800.0f);
    EXPECT_EQ(caller.call(view_lock_set, 0), static_cast<gpr>(ViewRecord::kZooming | ViewRecord::kZoomUp));
}

TEST_F(ViewTest, ZoomStepRunsPastTheTargetBeforeSnapping) {
    put(kRec, ViewRecord::eye[2], 508.0f);
    put(kRec, ViewRecord::zoom_target, 510.0f);
    put(kRec, ViewRecord::zoom_speed, 1.0f);
    put(kRec, ViewRecord::flags, ViewRecord::kZooming | ViewRecord::kZoomUp);
    std::vector<float> zs;
    for (int i = 0; i < 6; i++) {
        caller.call(view_zoom_step, kRec);
        zs.push_back(get(kRec, ViewRecord::eye[2]));
    }
    // At 510 the target is reached but not passed, so one more step goes to 511, and the next call
    // puts z back on 510. The zoom ends with kZooming cleared, while the direction flag stays
    // behind.
    EXPECT_EQ(zs, (std::vector<float>{509, 510, 511, 510, 510, 510}));
    EXPECT_EQ(flags(), ViewRecord::kZoomUp);
}

TEST_F(ViewTest, ZoomAndCreepRoutinesStepBeforeTheStandardRoutine) {
    FakeFunction& player = replace<player_find>("player");
    // The pending eye step of 3 shows that the standard routine ran in every case. Zoom adds its
    // speed of 1 first: 508 + 1 + 3 = 512, and freeze level 2 leaves that 1 out. Creep takes 1 off
    // first: 400 - 1 + 3 = 402. It does so only with a player, with no freeze and with z above the
    // limit of 300; otherwise just the 3 is added.
    const struct {
        const char* what;
        zadove_func_ptr routine;
        uint8_t freeze;
        uint32_t player;
        float z, expect;
    } cases[] = {
        {"zoom", view_routine_zoom, 0, 0, 508.0f, 512.0f},
        {"zoom, frozen at level 1", view_routine_zoom, 1, 0, 508.0f, 512.0f},
        {"zoom, frozen at level 2", view_routine_zoom, 2, 0, 508.0f, 511.0f},
        {"creep", view_routine_creep, 0, kObjA, 400.0f, 402.0f},
        {"creep, no player", view_routine_creep, 0, 0, 400.0f, 403.0f},
        {"creep, frozen", view_routine_creep, 1, kObjA, 400.0f, 403.0f},
        {"creep, at the limit", view_routine_creep, 0, kObjA, 300.0f, 303.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player.returns(c.player);
        put(G, GameGlobals::freeze_level, c.freeze);
        // Everything is set again for each case, because the routine before it has moved the eye
        // and used up the step.
        put(kRec, ViewRecord::eye[2], c.z);
        put(kRec, ViewRecord::eye_step[2], 3.0f);  // applied by the standard routine
        put(kRec, ViewRecord::zoom_target, 510.0f);
        put(kRec, ViewRecord::zoom_speed, 1.0f);
        put(kRec, ViewRecord::flags, ViewRecord::kZooming | ViewRecord::kZoomUp);
        caller.call(c.routine, kRec);
        EXPECT_EQ(get(kRec, ViewRecord::eye[2]), c.expect);
        EXPECT_EQ(get(kRec, ViewRecord::eye_step[2]), 0.0f);
    }
}

TEST_F(ViewTest, SmallSettersOfTheViewRecord) {
    view().set(ViewRecord::eye, {1.0f, 2.0f, 600.0f});
    view().set(ViewRecord::eye_step, {4.0f, 5.0f, 6.0f});
    view().set(ViewRecord::rotation_step, {7.0f, 8.0f, 9.0f});
    caller.call(view_steps_clear, kRec);
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(get(kRec, ViewRecord::eye_step[i]), 0.0f) << i;
        EXPECT_EQ(get(kRec, ViewRecord::rotation_step[i]), 0.0f) << i;
    }
    EXPECT_EQ(get(kRec, ViewRecord::eye[2]), 600.0f) << "the eye stays";

    caller.call(view_second_object_set, kObjB);
    EXPECT_EQ(get(kRec, ViewRecord::second_object), kObjB);
    put(kRec, ViewRecord::zoom_target, 700.0f);
    put(kRec, ViewRecord::zoom_speed, -3.0f);
    put(kRec, ViewRecord::flags, ViewRecord::kZooming | ViewRecord::kLock);
    // Brings target, speed and flags back to their set-up values. It also clears the lock and lets
    // go of the second object.
    caller.call(view_zoom_reset);
    EXPECT_EQ(get(kRec, ViewRecord::zoom_target), 500.0f);
    EXPECT_EQ(get(kRec, ViewRecord::zoom_speed), 1.0f);
    EXPECT_EQ(flags(), 0);
    EXPECT_EQ(get(kRec, ViewRecord::second_object), 0u);
}

TEST_F(ViewTest, StandInsReturnNothing) {
    // The argument is not 0, so a routine that handed it back would be noticed.
    for (zadove_func_ptr fn : {view_stub_zero_1, view_stub_zero_2, view_stub_zero_3}) EXPECT_EQ(call_u32(fn, 7u), 0u);
    MemoryWatch watch;
    caller.call(view_stub_empty, 0x1234u);
    EXPECT_TRUE(watch.allow(0x80700000, 0x100000).unchanged_outside_allowed());
}

TEST_F(ViewTest, FittingTwoObjects) {
    // The wanted z falls as the objects move apart: with m the larger of dx and dy + 60, the
    // results fit 800 - m, so 700 for m = 100 and 690 for m = 110. The eye goes at most 3 toward
    // it per call and does not overshoot, as 699 to 700 shows. Limits apply to the wanted z,
    // nearest first and farthest second, so with 900 and 650 it ends at 650.
    const struct {
        float ax, ay, bx, by, nearest, farthest, z, expect;
    } cases[] = {
        {0, 0, 100, 0, 0, 1000, 699, 700},                                        // m = 100 (dy is 60)
        {0, 0, 0, 50, 0, 1000, 689, 690},                                         // m = 110
        {0, 0, 100, 0, 0, 1000, 500, 503},                                        // moves 3 toward it
        {0, 0, 100, 0, 0, 1000, 900, 897},  {0, 0, 100, 0, 750, 1000, 749, 750},  // nearest clamps
        {0, 0, 100, 0, 0, 650, 651, 650},                                         // farthest clamps
        {0, 0, 100, 0, 900, 650, 651, 650},                                       // farthest wins over nearest
    };
    for (auto c : cases) {
        record<GameObject>(kObjA).set(GameObject::world_pos, {c.ax, c.ay});
        record<GameObject>(kObjB).set(GameObject::world_pos, {c.bx, c.by});
        // Both limits are kept between calls, so every case sets the two of them.
        caller.call(view_nearest_set, c.nearest);
        caller.call(view_farthest_set, c.farthest);
        put(kRec, ViewRecord::eye[2], c.z);
        caller.call(view_fit_two_objects, kRec, kObjA, kObjB);
        EXPECT_EQ(get(kRec, ViewRecord::eye[2]), c.expect) << c.z;
    }
}

TEST_F(ViewTest, LockedRoutineFramesThePlayerInsteadOfZooming) {
    replace(game::function_address<player_find>, "player").returns(kObjA);
    // Returns 0 here, meaning the player has not dropped below the screen, so framing carries on
    // normally.
    FakeFunction& below = replace(game::function_address<object_bottom_edge_test>, "below screen");
    put(kRec, ViewRecord::eye[2], 500.0f);
    put(kRec, ViewRecord::zoom_target, 600.0f);
    put(kRec, ViewRecord::flags, ViewRecord::kZooming | ViewRecord::kZoomUp | ViewRecord::kLock);
    // Locked, the routine follows the player, 500 * 1.0 + 5, and leaves the zoom pending: kZooming
    // is still set and the target is not approached.
    caller.call(view_routine_framing, kRec);
    EXPECT_EQ(get(kRec, ViewRecord::eye[2]), 505.0f) << "one-object follow: z x 1.0 + 5";
    EXPECT_EQ(flags() & ViewRecord::kZooming, ViewRecord::kZooming);
    EXPECT_EQ(below.call_count(), 1u);
    put(kRec, ViewRecord::flags, ViewRecord::kZooming | ViewRecord::kZoomUp);
    caller.call(view_routine_framing, kRec);
    // Goes on from the 505 left by the first call, plus the default zoom speed of 1.
    EXPECT_EQ(get(kRec, ViewRecord::eye[2]), 506.0f) << "unlocked: the zoom step";
}

TEST_F(ViewTest, FramingDropsTheSecondObjectWhenThePlayerFalls) {
    replace(game::function_address<player_find>, "player").returns(kObjA);
    // Answers 1 on every call, so any player that is tested counts as having fallen.
    FakeFunction& below = replace(game::function_address<object_bottom_edge_test>, "below screen").returns(1);
    FakeFunction& sound = replace(game::function_address<sound_request_event>, "sound event");
    FakeFunction& fall = replace(game::function_address<shared_state_request_fly_off>, "fall state");
    put(kObjA, GameObject::height, 30);
    put(G, GameGlobals::framing_mode, 2);
    put(kRec, ViewRecord::second_object, kObjB);
    put(kRec, ViewRecord::eye[2], 500.0f);
    caller.call(view_frame_player_and_second, kRec);
    EXPECT_EQ(below.last_call().arg(0), kObjA);
    // The test is given the address of the velocity inside the object, not a copy of its value.
    EXPECT_EQ(below.last_call().arg(1), GameObject::velocity.at(kObjA));
    EXPECT_EQ(below.last_call().arg(2), 270u);
    ASSERT_EQ(sound.call_count(), 1u);
    EXPECT_EQ(sound.last_call().arg(0), 2u);
    ASSERT_EQ(fall.call_count(), 1u);
    EXPECT_EQ(fall.last_call().arg(0), kObjA);
    EXPECT_EQ(get(kRec, ViewRecord::second_object), 0u);
    // The object is dropped before the distance is worked out, so the same call already follows
    // the player alone: 500 * 1.0 + 5.
    EXPECT_EQ(get(kRec, ViewRecord::eye[2]), 505.0f);
    // A player in a late mode of sub-kind 12 is not tested at all.
    put(kObjA, GameObject::mode, 10);
    put(kObjA, GameObject::sub_state, 12);
    put(kRec, ViewRecord::second_object, kObjB);
    caller.call(view_frame_player_and_second, kRec);
    EXPECT_EQ(below.call_count(), 1u);
    EXPECT_EQ(get(kRec, ViewRecord::second_object), kObjB);
    // Frozen: no distance change.
    put(G, GameGlobals::freeze_level, 1);
    put(kRec, ViewRecord::eye[2], 500.0f);
    caller.call(view_frame_player_and_second, kRec);
    EXPECT_EQ(get(kRec, ViewRecord::eye[2]), 500.0f);
}

TEST_F(ViewTest, LookSetUpAndReadBack) {
    // Vectors of three floats, and the read-back's four results.
    constexpr uint32_t kEye = 0x80360000, kTarget = 0x80360010;
    // The two vectors of 12 bytes and the two single floats lie directly behind one another, so a
    // write of one component too many would spoil the next result.
    constexpr uint32_t kEyeOut = 0x80360020, kTargetOut = 0x8036002C, kRollOut = 0x80360038, kFovOut = 0x8036003C;
    auto put3 = [&](uint32_t at, float x, float y, float z) { mem().write_words(at, {bits(x), bits(y), bits(z)}); };
    auto component = [&](uint32_t v, uint32_t i) { return mem().read<float>(v + 4 * i); };
    put3(kEye, 0, 0, 0);
    put3(kTarget, 30, 40, 50);
    // Roll and field of view are given in degrees. The tangent is worked out from half the angle,
    // 30 degrees. With no roll, up is (0, 1, 0) even though the look is slanted.
    caller.call(view_look_set, kEye, kTarget, bits(0.0f), bits(60.0f));
    EXPECT_EQ(get(kRec, ViewRecord::field_of_view), 60.0f);
    EXPECT_NEAR(get(kRec, ViewRecord::tan_half_fov), std::tan(30.0f * kDeg), 1e-5);
    EXPECT_NEAR(get(kRec, ViewRecord::up[0]), 0.0f, 1e-6);
    EXPECT_EQ(get(kRec, ViewRecord::up[1]), 1.0f);
    EXPECT_NEAR(get(kRec, ViewRecord::up[2]), 0.0f, 1e-6);
    EXPECT_EQ(get(kRec, ViewRecord::target[1]), 40.0f);
    caller.call(view_look_get, kEyeOut, kTargetOut, kRollOut, kFovOut);
    EXPECT_EQ(component(kEyeOut, 2), 0.0f);
    EXPECT_EQ(component(kTargetOut, 2), 50.0f);
    EXPECT_NEAR(mem().read<float>(kRollOut), 0.0f, 1e-3);
    EXPECT_EQ(mem().read<float>(kFovOut), 60.0f);
    // A level look along +z with a quarter roll: up along +x, read back as 90.
    put3(kTarget, 0, 0, 100);
    // For a level look along +z, up is (sin roll, cos roll, 0), so 90 degrees gives (1, 0, 0). The
    // read-back has to recover the angle from that vector.
    caller.call(view_look_set, kEye, kTarget, bits(90.0f), bits(40.0f));
    EXPECT_NEAR(get(kRec, ViewRecord::up[0]), 1.0f, 1e-3);
    EXPECT_NEAR(get(kRec, ViewRecord::up[1]), 0.0f, 1e-3);
    caller.call(view_look_get, kEyeOut, kTargetOut, kRollOut, kFovOut);
    EXPECT_NEAR(mem().read<float>(kRollOut), 90.0f, 0.1);
    // Eye and target alone.
    put3(kEye, 1, 2, 3);
    caller.call(view_eye_target_set, kEye, kTarget);
    EXPECT_EQ(get(kRec, ViewRecord::eye[2]), 3.0f);
    // The 40 comes from the look set just before; setting eye and target alone must not disturb
    // it.
    EXPECT_EQ(get(kRec, ViewRecord::field_of_view), 40.0f);
}

TEST_F(ViewTest, StageReloadTakesTheDescriptorsViewSetUp) {
    constexpr uint32_t kDesc = 0x80370000;
    put(GameGlobals::stage_descs.at(G), StageDescSet::current, kDesc);
    record<StageDesc>(kDesc)
        .set(StageDesc::eye, {10.0f, 11.0f, 12.0f})
        .set(StageDesc::rotation, {13.0f, 14.0f, 15.0f})
        .set(StageDesc::target, {16.0f, 17.0f, 18.0f})
        .set(StageDesc::view_routine, 0x8006CF94u);
    // Leftovers of an earlier stage: a zoom target, flags and a pending turn. The load has to
    // clear these as well as copy the descriptor, or the new stage would start in the middle of a
    // zoom or a turn.
    put(kRec, ViewRecord::zoom_target, 123.0f);
    put(kRec, ViewRecord::flags, 7);
    put(kRec, ViewRecord::rotation_step[0], 4.0f);
    caller.call(view_record_stage_load, GameGlobals::view.at(G));
    EXPECT_EQ(get(kRec, ViewRecord::eye[0]), 10.0f);
    EXPECT_EQ(get(kRec, ViewRecord::eye[2]), 12.0f);
    EXPECT_EQ(get(kRec, ViewRecord::rotation[2]), 15.0f);
    EXPECT_EQ(get(kRec, ViewRecord::target[2]), 18.0f);
    EXPECT_EQ(get(kRec, ViewRecord::routine), 0x8006CF94u);
    EXPECT_EQ(get(kRec, ViewRecord::rotation_step[0]), 0.0f);
    EXPECT_EQ(get(kRec, ViewRecord::zoom_target), 500.0f);
    EXPECT_EQ(flags(), 0);
}

}  // namespace
}  // namespace game_stage_test
