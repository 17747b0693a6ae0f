// Projection at a depth, the view margins, on-screen, edge and step tests.
#include "camera_fixture.h"
#include "game/records/game_object.h"

namespace game_camera_test {
namespace {

class ProjectionTest : public CameraViewTest {
protected:
    void SetUp() override {
        setf(ViewRecord::last_eye.at(kView, 0), 4.0f);
        setf(ViewRecord::last_eye.at(kView, 1), 6.0f);
        put(ViewTestData::width_factor, 4.0f / 3.0f);  // half width per half height
        setf(CameraRecord::top_left.at(kCam, 0), 10.0f);
        setf(CameraRecord::top_left.at(kCam, 1), 20.0f);
        setf(CameraRecord::screen_width.at(kCam), 320.0f);
        setf(CameraRecord::screen_height.at(kCam), 240.0f);
    }
    static constexpr uint32_t kOut = 0x80203000, kIn = 0x80203100, kSize = 0x80203200;
};

TEST_F(ProjectionTest, AtTheDepthOriginTheFactorIsOneAndTheMarginsAreTheOffsets) {
    EXPECT_FLOAT_EQ(run_f(func_80058E08, 0.0f), -6.0f);
    EXPECT_FLOAT_EQ(caller.ctx()->f12.fl, 120.0f);
    EXPECT_FLOAT_EQ(run_f(func_80058D94, 0.0f), -4.0f);
    EXPECT_FLOAT_EQ(caller.ctx()->f12.fl, 160.0f);
    EXPECT_FLOAT_EQ(run_f(func_80058E70, 50.0f, 0.0f), 36.0f);
    EXPECT_FLOAT_EQ(run_f(func_80058EEC, 50.0f, 0.0f), 24.0f);
}

TEST_F(ProjectionTest, ProjectionIntoPixelsHalvesAtTwiceTheDepth) {
    // z = 120 with scale 1: E = 240, k = 0.5; margins 156 and 114.
    run(func_80058F68, kOut, kOut + 4, fbits(100.5f), fbits(50.0f), fbits(120.0f));
    EXPECT_EQ(mem().read<int32_t>(kOut), 123);  // (90.5 + 156) / 2 = 123.25
    EXPECT_EQ(mem().read<int32_t>(kOut + 4), 72);
    EXPECT_FLOAT_EQ(caller.ctx()->f0.fl, 72.0f);

    // Seen from the camera's own depth the same point is unscaled, and the
    // view record keeps its origin.
    setf(CameraRecord::centre.at(kCam, 2), 120.0f);
    run(func_80059040, kOut, kOut + 4, fbits(100.5f), fbits(50.0f), fbits(120.0f));
    EXPECT_EQ(mem().read<int32_t>(kOut), 86);  // 90.5 - 4
    EXPECT_EQ(mem().read<int32_t>(kOut + 4), 24);
    EXPECT_FLOAT_EQ(getf(ViewRecord::eye.at(kView, 2)), 0.0f);
}

TEST_F(ProjectionTest, CameraRelativePositions) {
    setf(CameraRecord::centre.at(kCam, 2), 30.0f);
    mem().write_words(kIn, {fbits(25.0f), fbits(40.0f), fbits(70.0f)});
    run(func_80058CC0, kOut, kIn);
    EXPECT_FLOAT_EQ(getf(kOut), 25.0f - 10.0f - 160.0f);
    EXPECT_FLOAT_EQ(getf(kOut + 4), 120.0f - 20.0f);
    EXPECT_FLOAT_EQ(getf(kOut + 8), 540.0f);
    mem().write<uint32_t>(kOut + 8, 0xDEADBEEF);
    run(func_80058D2C, kOut, kIn);
    EXPECT_FLOAT_EQ(getf(kOut), 15.0f);
    EXPECT_FLOAT_EQ(getf(kOut + 4), 20.0f);
    EXPECT_EQ(word(kOut + 8), 0xDEADBEEFu) << "only x and y";
}

TEST_F(ProjectionTest, ViewRectangleAtADepth) {
    put(ViewTestData::projection_width, 2.0f);
    setf(CameraRecord::centre.at(kCam, 0), 100.0f);
    setf(CameraRecord::centre.at(kCam, 1), 50.0f);
    run(func_800590A4, kOut, kOut + 4, kOut + 8, kOut + 12, fbits(0.0f));
    EXPECT_FLOAT_EQ(getf(kOut), 100.0f - 240.0f);
    EXPECT_FLOAT_EQ(getf(kOut + 4), 50.0f - 120.0f);
    EXPECT_FLOAT_EQ(getf(kOut + 8), 100.0f + 240.0f);
    EXPECT_FLOAT_EQ(getf(kOut + 12), 50.0f + 120.0f);
}

TEST_F(ProjectionTest, OnScreenBoundsAreStrict) {
    struct Case {
        int32_t x, y;
        uint32_t r;
    };
    for (Case c : {Case{-8, 100, 0}, Case{-7, 100, 1}, Case{328, 100, 0}, Case{327, 100, 1}, Case{100, -4, 0},
                   Case{100, 244, 0}, Case{100, 243, 1}}) {
        EXPECT_EQ(run(func_800591EC, c.x, c.y, 8, 4), c.r) << c.x << "," << c.y;
    }
    // Records whose id's top bits are 10 always pass.
    const uint32_t rec = 0x80204000;
    put(rec, GameObject::id, 0x80000000u);
    put(rec, GameObject::screen_x, -1000);
    EXPECT_EQ(run(func_800592AC, rec), 1u);
    put(rec, GameObject::id, 0xC0000000u);
    EXPECT_EQ(run(func_800592AC, rec), 0u);
    put(rec, GameObject::screen_x, -3);
    put(rec, GameObject::view_half_w, 4);
    put(rec, GameObject::view_half_h, 4);
    EXPECT_EQ(run(func_800592AC, rec), 1u);
}

TEST_F(ProjectionTest, EdgeTestsTouchingTheBound) {
    // Centre (160, 120), z = 0: E = 120, every width factor 1: the view spans
    // x 40..280, y 0..240. The object is 20 x 10 (halves 10 and 5).
    setf(CameraRecord::centre.at(kCam, 0), 160.0f);
    setf(CameraRecord::centre.at(kCam, 1), 120.0f);
    for (auto factor : {ViewTestData::left_past, ViewTestData::wholly_left, ViewTestData::right_past,
                        ViewTestData::wholly_right, ViewTestData::inside_left, ViewTestData::inside_right}) {
        put(factor, 1.0f);
    }
    mem().write<int16_t>(kSize, 20);
    mem().write<int16_t>(kSize + 2, 11);  // odd: the half is 5
    auto at = [&](float x, float y) { mem().write_words(kIn, {fbits(x), fbits(y), fbits(0.0f)}); };
    struct Case {
        zadove_func_ptr fn;
        float x, y;
        uint32_t r;
    };
    for (Case c : {Case{func_80059398, 50, 120, 0}, Case{func_80059398, 49, 120, 1}, Case{func_80059448, 30, 120, 0},
                   Case{func_80059448, 29, 120, 1}, Case{func_800594F8, 270, 120, 0}, Case{func_800594F8, 271, 120, 1},
                   Case{func_800595A8, 290, 120, 0}, Case{func_800595A8, 291, 120, 1}, Case{func_8005965C, 100, 5, 0},
                   Case{func_8005965C, 100, 4, 1}, Case{func_80059700, 100, -5, 0}, Case{func_80059700, 100, -6, 1},
                   Case{func_800597A4, 100, 235, 0}, Case{func_800597A4, 100, 236, 1}, Case{func_80059848, 100, 245, 0},
                   Case{func_80059848, 100, 246, 1}, Case{func_800598F0, 50, 0, 1}, Case{func_800598F0, 270, 0, 1},
                   Case{func_800598F0, 49, 0, 0}, Case{func_800598F0, 271, 0, 0}, Case{func_80059A40, 0, 5, 1},
                   Case{func_80059A40, 0, 235, 1}, Case{func_80059A40, 0, 236, 0}}) {
        at(c.x, c.y);
        EXPECT_EQ(run(c.fn, kIn, kSize), c.r) << c.x << "," << c.y;
    }
}

TEST_F(ProjectionTest, DepthTestsAgainstALimit) {
    setf(CameraRecord::centre.at(kCam, 2), 100.0f);
    mem().write_words(kIn, {0, 0, fbits(30.0f)});
    mem().write_words(kOut, {0, 0, fbits(20.0f)});
    // (30 + 20 - 100) + 500 = 450
    EXPECT_EQ(run(func_80059300, kIn, kOut, fbits(450.0f)), 1u);
    EXPECT_EQ(run(func_80059300, kIn, kOut, fbits(449.0f)), 0u);
    EXPECT_EQ(run(func_8005934C, kIn, kOut, fbits(450.0f)), 1u);
    EXPECT_EQ(run(func_8005934C, kIn, kOut, fbits(451.0f)), 0u);
}

TEST_F(ProjectionTest, StepAgainstTheScrollBounds) {
    // Margins 0; x thresholds: above 1 is a step right (tested against the
    // high bound, as the third threshold is 0), below -1 a step left.
    put(ViewTestData::below_margin, 0.0f);
    put(ViewTestData::above_margin, 0.0f);
    put(ViewTestData::step_x[0], 1.0f);
    put(ViewTestData::step_x[1], -1.0f);
    put(ViewTestData::step_x[2], 0.0f);
    setf(StageDesc::x_min.at(kStage), 5.0f);
    setf(StageDesc::x_max.at(kStage), 400.0f);
    setf(CameraRecord::top_right.at(kCam, 0), 329.0f);
    struct Case {
        float step;
        uint32_t r;
    };
    // cam.x 10: a step of -6 takes the left edge to 4 < 5; the right edge
    // 329 + 72 = 401 > 400.
    for (Case c : {Case{-6.0f, 1}, Case{-5.0f, 0}, Case{0.5f, 0}, Case{-0.5f, 0}, Case{72.0f, 1}, Case{71.0f, 0}}) {
        EXPECT_EQ(run(func_80059BE8, kCam, fbits(c.step)), c.r) << c.step;
    }
    put(ViewTestData::step_z_low, -1.0f);
    put(ViewTestData::step_z_high, 1.0f);
    setf(StageDesc::z_min.at(kStage), -10.0f);
    setf(StageDesc::z_max.at(kStage), 10.0f);
    setf(CameraRecord::top_left.at(kCam, 2), 0.0f);
    for (Case c : {Case{-11.0f, 1}, Case{-10.0f, 0}, Case{0.0f, 0}, Case{11.0f, 1}, Case{10.0f, 0}}) {
        EXPECT_EQ(run(func_80059D60, kCam, fbits(c.step)), c.r) << c.step;
    }
}

TEST_F(ProjectionTest, TileStepStopsAtTheFirstBlockedPoint) {
    put(ViewTestData::tile_step_low, -1.0f);
    put(ViewTestData::tile_step_high, 1.0f);
    auto& query = replace<func_8006B284>("tile query");
    int n = 0;
    query.does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = ++n == 2 ? 0 : 1; });
    for (uint32_t i = 0; i < 4; i++) mem().write_words(kIn + 12 * i, {fbits(10.0f * i), fbits(5.0f), 0});
    EXPECT_EQ(run(func_80059DEC, kIn, fbits(0.5f), fbits(0.5f)), 1u) << "a small step needs no query";
    EXPECT_EQ(query.call_count(), 0u);
    EXPECT_EQ(run(func_80059DEC, kIn, fbits(2.0f), fbits(-3.0f)), 0u);
    ASSERT_EQ(query.call_count(), 2u);
    EXPECT_FLOAT_EQ(query.calls()[1].f12, 12.0f);
    EXPECT_FLOAT_EQ(query.calls()[1].f14, 2.0f);
    n = -10;
    EXPECT_EQ(run(func_80059DEC, kIn, fbits(2.0f), fbits(0.0f)), 1u);
    EXPECT_EQ(query.call_count(), 6u);
}

}  // namespace
}  // namespace game_camera_test
