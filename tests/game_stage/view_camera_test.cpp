// The view record and its view routines on the real console graphics
// library: set-up, the per-frame step, zoom and framing steps, the look
// set-up and the projection each builder leaves in the graphics context.
#include <cmath>

#include "stage_fixture.h"

namespace game_stage_test {
namespace {


constexpr uint32_t kRec = GameGlobals::view_records.at(G);
constexpr uint32_t kGfx = 0x80340000;
constexpr uint32_t kFloatMtx = 0x80341000;
constexpr uint32_t kObjA = 0x80350000, kObjB = 0x80351000;
constexpr float kDeg = static_cast<float>(M_PI / 180.0);

class ViewTest : public StageTest {
protected:
    void SetUp() override {
        place_maths_data();
        setw(FrameBuild::context.addr, kGfx);
        setf(ProjectionData::far_rotation.addr, 5000.0f);
        setf(ProjectionData::far_back_step.addr, 6000.0f);
        setf(ProjectionData::far_look_at.addr, 7000.0f);
        // Distinct scales so that a rotation taking another axis's factor shows.
        setf(ProjectionData::rotation_x_scale.addr, kDeg);
        setf(ProjectionData::rotation_y_scale.addr, kDeg);
        setf(ProjectionData::rotation_z_scale.addr, kDeg);
        setf(ViewData::initial_tan_half_fov.addr, std::tan(20.0f * kDeg));
        setf(ViewData::deg_to_rad.addr, kDeg);
        setf(ViewData::creep_limit.addr, 300.0f);
        setf(ViewData::follow_factor.addr, 1.0f);
        setf(ViewData::fit_sign.addr, 1.0f);
        setf(ViewData::fit_scale.addr, 1.0f);
        caller.call(func_8006C95C, GameGlobals::view.at(G));
    }
    // Clip-space x/w, y/w and w of a vertex under the context's matrix.
    struct Clip {
        float x, y, w;
    };
    Clip project(float x, float y, float z) {
        caller.call(guMtxL2F, kFloatMtx, kGfx + GfxContext::kProjection);
        float c[4] = {0, 0, 0, 0};
        const float v[4] = {x, y, z, 1.0f};
        for (int j = 0; j < 4; j++)
            for (int i = 0; i < 4; i++) c[j] += v[i] * f(kFloatMtx + 4u * (4 * i + j));
        return {c[0] / c[3], c[1] / c[3], c[3]};
    }
    void setv(uint32_t off, float x, float y, float z) {
        setf(kRec + off, x);
        setf(kRec + off + 4, y);
        setf(kRec + off + 8, z);
    }
    uint16_t flags() { return mem().read<uint16_t>(kRec + ViewRecord::flags.offset); }
};

TEST_F(ViewTest, SetUpLeavesDefaultsAndAFirstProjection) {
    EXPECT_EQ(w(GameGlobals::view.at(G)), kRec);
    EXPECT_EQ(f(kRec + ViewRecord::field_of_view.offset), 40.0f);
    EXPECT_EQ(f(kRec + ViewRecord::tan_half_fov.offset), std::tan(20.0f * kDeg));
    EXPECT_EQ(f(kRec + ViewRecord::target.offset), 0.0f);
    EXPECT_EQ(f(kRec + ViewRecord::target.offset + 8), 1.0f);
    EXPECT_EQ(f(kRec + ViewRecord::up.offset + 4), 1.0f);
    EXPECT_EQ(f(kRec + ViewRecord::zoom_target.offset), 500.0f);
    EXPECT_EQ(f(kRec + ViewRecord::zoom_speed.offset), 1.0f);
    EXPECT_EQ(flags(), 0);
    EXPECT_EQ(w(kRec + ViewRecord::routine.offset), function_address<func_8006C3F0>);
    EXPECT_EQ(f(kRec + ViewRecord::last_eye.offset + 8), -500.0f);
    // The back-step puts 240 units of height and 320 of width exactly in view.
    const Clip top = project(0.0f, 120.0f, 0.0f), right = project(160.0f, 0.0f, 0.0f);
    EXPECT_NEAR(top.y, 1.0f, 1e-3);
    EXPECT_NEAR(top.x, 0.0f, 1e-3);
    EXPECT_GT(top.w, 0.0f);
    EXPECT_NEAR(right.x, 1.0f, 1e-3);
    EXPECT_NE(mem().read<uint16_t>(kGfx + GfxContext::persp_norm.offset), 0);
}

TEST_F(ViewTest, RotationBuilderTranslatesThenRotates) {
    setf(ProjectionData::rotation_x_scale.addr, 1000.0f);
    setf(ProjectionData::rotation_y_scale.addr, 1000.0f);
    caller.call(func_8006BF80, 50.0f, 0.0f, bits(0.0f), bits(0.0f), bits(0.0f), bits(90.0f));
    // (70, 0, 0) moves to (120, 0, 0) and turns a quarter about z.
    const Clip c = project(70.0f, 0.0f, 0.0f);
    EXPECT_NEAR(std::fabs(c.y), 1.0f, 1e-3);
    EXPECT_NEAR(c.x, 0.0f, 1e-3);
}

TEST_F(ViewTest, LookAtBuildersCentreTheTargetWithZNegated) {
    caller.call(func_8006C258, 0.0f, 0.0f, bits(500.0f), bits(100.0f), bits(0.0f), bits(0.0f), bits(0.0f),
                bits(1.0f), bits(0.0f));
    Clip c = project(100.0f, 0.0f, 0.0f);
    EXPECT_NEAR(c.x, 0.0f, 1e-3);
    EXPECT_NEAR(c.y, 0.0f, 1e-3);
    EXPECT_GT(c.w, 0.0f);
    EXPECT_GT(project(100.0f, 50.0f, 0.0f).y, 0.0f) << "up is +y";
    caller.call(func_8006C0F4, 10.0f, 20.0f, bits(300.0f), bits(10.0f), bits(20.0f), bits(-200.0f));
    c = project(10.0f, 20.0f, 200.0f);
    EXPECT_NEAR(c.x, 0.0f, 1e-3);
    EXPECT_NEAR(c.y, 0.0f, 1e-3);
    EXPECT_GT(c.w, 0.0f);
    // The look-at routine reads eye, target and up from the record.
    setv(ViewRecord::eye.offset, 0.0f, 0.0f, 500.0f);
    setv(ViewRecord::target.offset, -40.0f, 0.0f, 0.0f);
    setv(ViewRecord::rotation_step.offset, 1.0f, 2.0f, 3.0f);
    caller.call(func_8006C4D0, kRec);
    c = project(-40.0f, 0.0f, 0.0f);
    EXPECT_NEAR(c.x, 0.0f, 1e-3);
    EXPECT_EQ(f(kRec + ViewRecord::rotation_step.offset + 8), 0.0f) << "per-step changes cleared";
}

TEST_F(ViewTest, StandardRoutineStepsEyeZAndRotations) {
    const struct {
        float z, dz, expect_z;
    } zs[] = {{500.0f, 10.0f, 510.0f}, {5.0f, -5.0f, 5.0f}, {1990.0f, 10.0f, 1990.0f}, {1990.0f, 9.0f, 1999.0f}};
    for (auto c : zs) {
        setf(kRec + ViewRecord::eye[2].offset, c.z);
        setf(kRec + ViewRecord::eye_step[2].offset, c.dz);
        setf(kRec + ViewRecord::eye_step.offset, 7.0f);  // x and y movement are not applied here
        caller.call(func_8006C3F0, kRec);
        EXPECT_EQ(f(kRec + ViewRecord::eye[2].offset), c.expect_z) << c.z << "+" << c.dz;
        EXPECT_EQ(f(kRec + ViewRecord::eye.offset), 0.0f);
        EXPECT_EQ(f(kRec + ViewRecord::eye_step[2].offset), 0.0f);
    }
    setv(ViewRecord::rotation.offset, 350.0f, -10.0f, 360.0f);
    setv(ViewRecord::rotation_step.offset, 20.0f, -5.0f, 0.0f);
    caller.call(func_8006C3F0, kRec);
    EXPECT_EQ(f(kRec + ViewRecord::rotation.offset), 10.0f);
    EXPECT_EQ(f(kRec + ViewRecord::rotation.offset + 4), -15.0f);
    EXPECT_EQ(f(kRec + ViewRecord::rotation.offset + 8), 360.0f);
    EXPECT_EQ(f(kRec + ViewRecord::rotation_step.offset), 0.0f);
}

TEST_F(ViewTest, StepReportsWhetherTheEyeMoved) {
    FakeFunction& routine = fake(0x80412340, "view routine");
    setw(kRec + ViewRecord::routine.offset, routine.addr());
    setv(ViewRecord::eye.offset, 1.0f, 2.0f, 600.0f);
    EXPECT_EQ(caller.call(func_8006C848, kRec), 0u);
    EXPECT_EQ(w(kRec + ViewRecord::moved.offset), 0u);
    EXPECT_EQ(routine.last_call().arg(0), kRec);
    EXPECT_EQ(f(kRec + ViewRecord::last_eye.offset + 8), 100.0f);
    routine.does([](uint8_t* rdram, zadove_context* ctx) {
        wr<float>(rdram, static_cast<uint32_t>(ctx->r4) + ViewRecord::eye.offset + 4, 2.5f);
    });
    EXPECT_EQ(caller.call(func_8006C848, kRec), 1u);
    EXPECT_EQ(f(kRec + ViewRecord::last_eye.offset + 4), 2.5f);
    routine.does([](uint8_t* rdram, zadove_context* ctx) {
        wr<float>(rdram, static_cast<uint32_t>(ctx->r4) + ViewRecord::eye.offset, NAN);
    });
    EXPECT_EQ(caller.call(func_8006C848, kRec), 1u) << "NaN counts as a move";
}

TEST_F(ViewTest, ZoomStartAndSpeedHonourModeAndLock) {
    setf(kRec + ViewRecord::eye[2].offset, 400.0f);
    caller.call(func_8006C9DC, 500.7f, 0);
    EXPECT_EQ(flags(), 0) << "same integer part as the current target";
    EXPECT_EQ(f(kRec + ViewRecord::zoom_target.offset), 500.0f);
    caller.call(func_8006C9DC, 600.0f, 0);
    EXPECT_EQ(flags(), ViewRecord::kZooming | ViewRecord::kZoomUp);
    EXPECT_EQ(f(kRec + ViewRecord::zoom_target.offset), 600.0f);
    caller.call(func_8006C9DC, 300.0f, 0);
    EXPECT_EQ(flags(), ViewRecord::kZooming);
    caller.call(func_8006C9DC, 700.0f, 2);
    EXPECT_EQ(f(kRec + ViewRecord::zoom_target.offset), 300.0f) << "other modes do nothing";

    EXPECT_EQ(caller.call(func_8006CAE0, 1), static_cast<gpr>(ViewRecord::kZooming | ViewRecord::kLock));
    caller.call(func_8006C9DC, 800.0f, 0);
    caller.call(func_8006CA74, 9.0f, 0);
    EXPECT_EQ(f(kRec + ViewRecord::zoom_target.offset), 300.0f);
    EXPECT_EQ(f(kRec + ViewRecord::zoom_speed.offset), 1.0f);
    caller.call(func_8006CA74, -2.0f, 1);
    EXPECT_EQ(f(kRec + ViewRecord::zoom_speed.offset), -2.0f);
    EXPECT_EQ(flags() & ViewRecord::kZoomUp, 0);
    caller.call(func_8006CA74, 2.0f, 1);
    EXPECT_EQ(flags() & ViewRecord::kZoomUp, ViewRecord::kZoomUp);
    caller.call(func_8006C9DC, 800.0f, 1);
    EXPECT_EQ(f(kRec + ViewRecord::zoom_target.offset), 800.0f);
    EXPECT_EQ(caller.call(func_8006CAE0, 0), static_cast<gpr>(ViewRecord::kZooming | ViewRecord::kZoomUp));
}

TEST_F(ViewTest, ZoomStepRunsPastTheTargetBeforeSnapping) {
    setf(kRec + ViewRecord::eye[2].offset, 508.0f);
    setf(kRec + ViewRecord::zoom_target.offset, 510.0f);
    setf(kRec + ViewRecord::zoom_speed.offset, 1.0f);
    mem().write<uint16_t>(kRec + ViewRecord::flags.offset, ViewRecord::kZooming | ViewRecord::kZoomUp);
    std::vector<float> zs;
    for (int i = 0; i < 6; i++) {
        caller.call(func_8006CB78, kRec);
        zs.push_back(f(kRec + ViewRecord::eye[2].offset));
    }
    EXPECT_EQ(zs, (std::vector<float>{509, 510, 511, 510, 510, 510}));
    EXPECT_EQ(flags(), ViewRecord::kZoomUp);
}

TEST_F(ViewTest, FittingTwoObjects) {
    const struct {
        float ax, ay, bx, by, nearest, farthest, z, expect;
    } cases[] = {
        {0, 0, 100, 0, 0, 1000, 699, 700},     // m = 100 (dy is 60)
        {0, 0, 0, 50, 0, 1000, 689, 690},      // m = 110
        {0, 0, 100, 0, 0, 1000, 500, 503},     // moves 3 toward it
        {0, 0, 100, 0, 0, 1000, 900, 897},
        {0, 0, 100, 0, 750, 1000, 749, 750},   // nearest clamps
        {0, 0, 100, 0, 0, 650, 651, 650},      // farthest clamps
        {0, 0, 100, 0, 900, 650, 651, 650},    // farthest wins over nearest
    };
    for (auto c : cases) {
        setf(kObjA + 0x84, c.ax);
        setf(kObjA + 0x88, c.ay);
        setf(kObjB + 0x84, c.bx);
        setf(kObjB + 0x88, c.by);
        caller.call(func_8006CB1C, c.nearest);
        caller.call(func_8006CB2C, c.farthest);
        setf(kRec + ViewRecord::eye[2].offset, c.z);
        caller.call(func_8006CCB4, kRec, kObjA, kObjB);
        EXPECT_EQ(f(kRec + ViewRecord::eye[2].offset), c.expect) << c.z;
    }
}

TEST_F(ViewTest, LockedRoutineFramesThePlayerInsteadOfZooming) {
    replace(function_address<func_8004700C>, "player").returns(kObjA);
    FakeFunction& below = replace(function_address<func_800475EC>, "below screen");
    setf(kRec + ViewRecord::eye[2].offset, 500.0f);
    setf(kRec + ViewRecord::zoom_target.offset, 600.0f);
    mem().write<uint16_t>(kRec + ViewRecord::flags.offset, ViewRecord::kZooming | ViewRecord::kZoomUp | ViewRecord::kLock);
    caller.call(func_8006CF40, kRec);
    EXPECT_EQ(f(kRec + ViewRecord::eye[2].offset), 505.0f) << "one-object follow: z x 1.0 + 5";
    EXPECT_EQ(flags() & ViewRecord::kZooming, ViewRecord::kZooming);
    EXPECT_EQ(below.call_count(), 1u);
    mem().write<uint16_t>(kRec + ViewRecord::flags.offset, ViewRecord::kZooming | ViewRecord::kZoomUp);
    caller.call(func_8006CF40, kRec);
    EXPECT_EQ(f(kRec + ViewRecord::eye[2].offset), 506.0f) << "unlocked: the zoom step";
}

TEST_F(ViewTest, FramingDropsTheSecondObjectWhenThePlayerFalls) {
    replace(function_address<func_8004700C>, "player").returns(kObjA);
    FakeFunction& below = replace(function_address<func_800475EC>, "below screen").returns(1);
    FakeFunction& sound = replace(function_address<func_800677F8>, "sound event");
    FakeFunction& fall = fake(ViewData::kFallSharedState, "fall state");
    mem().write<int16_t>(kObjA + 0x13E, 30);
    mem().write<uint8_t>(GameGlobals::framing_mode.at(G), 2);
    setw(kRec + ViewRecord::second_object.offset, kObjB);
    setf(kRec + ViewRecord::eye[2].offset, 500.0f);
    caller.call(func_8006CDF4, kRec);
    EXPECT_EQ(below.last_call().arg(0), kObjA);
    EXPECT_EQ(below.last_call().arg(1), kObjA + 0xC4);
    EXPECT_EQ(below.last_call().arg(2), 270u);
    ASSERT_EQ(sound.call_count(), 1u);
    EXPECT_EQ(sound.last_call().arg(0), 2u);
    ASSERT_EQ(fall.call_count(), 1u);
    EXPECT_EQ(fall.last_call().arg(0), kObjA);
    EXPECT_EQ(w(kRec + ViewRecord::second_object.offset), 0u);
    EXPECT_EQ(f(kRec + ViewRecord::eye[2].offset), 505.0f);
    // A player in a late mode of sub-kind 12 is not tested at all.
    mem().write<uint8_t>(kObjA + 0x18, 10);
    mem().write<uint8_t>(kObjA + 0x30, 12);
    setw(kRec + ViewRecord::second_object.offset, kObjB);
    caller.call(func_8006CDF4, kRec);
    EXPECT_EQ(below.call_count(), 1u);
    EXPECT_EQ(w(kRec + ViewRecord::second_object.offset), kObjB);
    // Frozen: no distance change.
    mem().write<uint8_t>(GameGlobals::freeze_level.at(G), 1);
    setf(kRec + ViewRecord::eye[2].offset, 500.0f);
    caller.call(func_8006CDF4, kRec);
    EXPECT_EQ(f(kRec + ViewRecord::eye[2].offset), 500.0f);
}

TEST_F(ViewTest, LookSetUpAndReadBack) {
    constexpr uint32_t kEye = 0x80360000, kTarget = 0x80360010, kOut = 0x80360020;
    auto put3 = [&](uint32_t at, float x, float y, float z) {
        setf(at, x);
        setf(at + 4, y);
        setf(at + 8, z);
    };
    put3(kEye, 0, 0, 0);
    put3(kTarget, 30, 40, 50);
    caller.call(func_8006C56C, kEye, kTarget, bits(0.0f), bits(60.0f));
    EXPECT_EQ(f(kRec + ViewRecord::field_of_view.offset), 60.0f);
    EXPECT_NEAR(f(kRec + ViewRecord::tan_half_fov.offset), std::tan(30.0f * kDeg), 1e-5);
    EXPECT_NEAR(f(kRec + ViewRecord::up.offset), 0.0f, 1e-6);
    EXPECT_EQ(f(kRec + ViewRecord::up.offset + 4), 1.0f);
    EXPECT_NEAR(f(kRec + ViewRecord::up.offset + 8), 0.0f, 1e-6);
    EXPECT_EQ(f(kRec + ViewRecord::target.offset + 4), 40.0f);
    caller.call(func_8006C67C, kOut, kOut + 12, kOut + 24, kOut + 28);
    EXPECT_EQ(f(kOut + 8), 0.0f);
    EXPECT_EQ(f(kOut + 12 + 8), 50.0f);
    EXPECT_NEAR(f(kOut + 24), 0.0f, 1e-3);
    EXPECT_EQ(f(kOut + 28), 60.0f);
    // A level look along +z with a quarter roll: up along +x, read back as 90.
    put3(kTarget, 0, 0, 100);
    caller.call(func_8006C56C, kEye, kTarget, bits(90.0f), bits(40.0f));
    EXPECT_NEAR(f(kRec + ViewRecord::up.offset), 1.0f, 1e-3);
    EXPECT_NEAR(f(kRec + ViewRecord::up.offset + 4), 0.0f, 1e-3);
    caller.call(func_8006C67C, kOut, kOut + 12, kOut + 24, kOut + 28);
    EXPECT_NEAR(f(kOut + 24), 90.0f, 0.1);
    // Eye and target alone.
    put3(kEye, 1, 2, 3);
    caller.call(func_8006C530, kEye, kTarget);
    EXPECT_EQ(f(kRec + ViewRecord::eye.offset + 8), 3.0f);
    EXPECT_EQ(f(kRec + ViewRecord::field_of_view.offset), 40.0f);
}

TEST_F(ViewTest, StageReloadTakesTheDescriptorsViewSetUp) {
    constexpr uint32_t kDesc = 0x80370000;
    setw(StageDescSet::current.at(GameGlobals::stage_descs.at(G)), kDesc);
    for (uint32_t i = 0; i < 9; i++) setf(kDesc + 4 + 4 * i, 10.0f + i);
    setw(kDesc + StageDesc::view_routine.offset, 0x8006CF94);
    setf(kRec + ViewRecord::zoom_target.offset, 123.0f);
    mem().write<uint16_t>(kRec + ViewRecord::flags.offset, 7);
    setf(kRec + ViewRecord::rotation_step.offset, 4.0f);
    caller.call(func_8006C77C, GameGlobals::view.at(G));
    EXPECT_EQ(f(kRec + ViewRecord::eye.offset), 10.0f);
    EXPECT_EQ(f(kRec + ViewRecord::eye[2].offset), 12.0f);
    EXPECT_EQ(f(kRec + ViewRecord::rotation.offset + 8), 15.0f);
    EXPECT_EQ(f(kRec + ViewRecord::target.offset + 8), 18.0f);
    EXPECT_EQ(w(kRec + ViewRecord::routine.offset), 0x8006CF94u);
    EXPECT_EQ(f(kRec + ViewRecord::rotation_step.offset), 0.0f);
    EXPECT_EQ(f(kRec + ViewRecord::zoom_target.offset), 500.0f);
    EXPECT_EQ(flags(), 0);
}

}  // namespace
}  // namespace game_stage_test
