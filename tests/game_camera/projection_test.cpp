// Projection at a depth, the view margins, on-screen, edge and step tests.
#include <vector>

#include "camera_fixture.h"
#include "game/records/game_object.h"

namespace game_camera_test {
namespace {

class ProjectionTest : public CameraViewTest {
protected:
    void SetUp() override {
        put(kView, ViewRecord::last_eye[0], 4.0f);
        put(kView, ViewRecord::last_eye[1], 6.0f);
        put(ViewTestData::width_factor, 4.0f / 3.0f);  // half width per half height
        put(kCam, CameraRecord::top_left[0], 10.0f);
        put(kCam, CameraRecord::top_left[1], 20.0f);
        put(kCam, CameraRecord::screen_width, 320.0f);
        put(kCam, CameraRecord::screen_height, 240.0f);
    }
    // Words the routines write through their result pointers, a position
    // (three floats) and a size (s16 width, s16 height) they read.
    static constexpr uint32_t kOut = 0x80203000, kIn = 0x80203100, kSize = 0x80203200;
    static constexpr uint32_t out(uint32_t i) { return kOut + 4 * i; }
    float out_f(uint32_t i) { return mem().read<float>(out(i)); }
    int32_t out_s(uint32_t i) { return mem().read<int32_t>(out(i)); }
    void size(int16_t w, int16_t h) {
        mem().write<int16_t>(kSize, w);
        mem().write<int16_t>(kSize + sizeof(int16_t), h);
    }
};

TEST_F(ProjectionTest, AtTheDepthOriginTheFactorIsOneAndTheMarginsAreTheOffsets) {
    EXPECT_FLOAT_EQ(caller.call_f(view_margin_y, 0.0f), -6.0f);
    EXPECT_FLOAT_EQ(caller.ctx()->f12.fl, 120.0f);
    EXPECT_FLOAT_EQ(caller.call_f(view_margin_x, 0.0f), -4.0f);
    EXPECT_FLOAT_EQ(caller.ctx()->f12.fl, 160.0f);
    EXPECT_FLOAT_EQ(caller.call_f(screen_x_at_depth, 50.0f, 0.0f), 36.0f);
    EXPECT_FLOAT_EQ(caller.call_f(screen_y_at_depth, 50.0f, 0.0f), 24.0f);
}

TEST_F(ProjectionTest, ProjectionIntoPixelsHalvesAtTwiceTheDepth) {
    // z = 120 with scale 1: E = 240, k = 0.5; margins 156 and 114.
    call_u32(world_to_screen_pixels, out(0), out(1), bits(100.5f), bits(50.0f), bits(120.0f));
    EXPECT_EQ(out_s(0), 123);  // (90.5 + 156) / 2 = 123.25
    EXPECT_EQ(out_s(1), 72);
    EXPECT_FLOAT_EQ(caller.ctx()->f0.fl, 72.0f);

    // Seen from the camera's own depth the same point is unscaled, and the
    // view record keeps its origin.
    put(kCam, CameraRecord::centre[2], 120.0f);
    call_u32(world_to_screen_at_camera_depth, out(0), out(1), bits(100.5f), bits(50.0f), bits(120.0f));
    EXPECT_EQ(out_s(0), 86);  // 90.5 - 4
    EXPECT_EQ(out_s(1), 24);
    EXPECT_FLOAT_EQ(get(kView, ViewRecord::eye[2]), 0.0f);
}

TEST_F(ProjectionTest, CameraRelativePositions) {
    put(kCam, CameraRecord::centre[2], 30.0f);
    mem().write_words(kIn, {bits(25.0f), bits(40.0f), bits(70.0f)});
    call_u32(camera_relative_centred, kOut, kIn);
    EXPECT_FLOAT_EQ(out_f(0), 25.0f - 10.0f - 160.0f);
    EXPECT_FLOAT_EQ(out_f(1), 120.0f - 20.0f);
    EXPECT_FLOAT_EQ(out_f(2), 540.0f);
    mem().write<uint32_t>(out(2), 0xDEADBEEF);
    call_u32(camera_relative_xy, kOut, kIn);
    EXPECT_FLOAT_EQ(out_f(0), 15.0f);
    EXPECT_FLOAT_EQ(out_f(1), 20.0f);
    EXPECT_EQ(mem().read<uint32_t>(out(2)), 0xDEADBEEFu) << "only x and y";
}

TEST_F(ProjectionTest, VectorDifferenceAndCopies) {
    mem().write_words(kIn, {bits(5.0f), bits(-2.0f), bits(100.0f)});
    mem().write_words(kIn + 12, {bits(1.5f), bits(3.0f), bits(-20.0f)});
    caller.call(vector_subtract, kOut, kIn, kIn + 12);
    EXPECT_EQ(out_f(0), 3.5f);
    EXPECT_EQ(out_f(1), -5.0f);
    EXPECT_EQ(out_f(2), 120.0f);
    mem().write<uint32_t>(out(3), 0xDEADBEEF);
    for (zadove_func_ptr copy : {position_copy, position_copy_twin}) {
        mem().write_words(kOut, {0, 0, 0});
        caller.call(copy, kOut, kIn);
        EXPECT_EQ(mem().read_bytes(kOut, 12), mem().read_bytes(kIn, 12));
        EXPECT_EQ(mem().read<uint32_t>(out(3)), 0xDEADBEEFu) << "three words only";
    }
}

TEST_F(ProjectionTest, ViewRectangleAtADepth) {
    put(ViewTestData::projection_width, 2.0f);
    put(kCam, CameraRecord::centre[0], 100.0f);
    put(kCam, CameraRecord::centre[1], 50.0f);
    call_u32(view_rect_at_depth, out(0), out(1), out(2), out(3), bits(0.0f));
    EXPECT_FLOAT_EQ(out_f(0), 100.0f - 240.0f);
    EXPECT_FLOAT_EQ(out_f(1), 50.0f - 120.0f);
    EXPECT_FLOAT_EQ(out_f(2), 100.0f + 240.0f);
    EXPECT_FLOAT_EQ(out_f(3), 50.0f + 120.0f);
}

TEST_F(ProjectionTest, OnScreenBoundsAreStrict) {
    struct Case {
        int32_t x, y;
        uint32_t r;
    };
    for (Case c : {Case{-8, 100, 0}, Case{-7, 100, 1}, Case{328, 100, 0}, Case{327, 100, 1}, Case{100, -4, 0},
                   Case{100, 244, 0}, Case{100, 243, 1}}) {
        EXPECT_EQ(call_u32(screen_rect_visible, c.x, c.y, 8, 4), c.r) << c.x << "," << c.y;
    }
    // Records whose id's top bits are 10 always pass.
    const uint32_t rec = 0x80204000;
    put(rec, GameObject::id, 0x80000000u);
    put(rec, GameObject::screen_x, -1000);
    EXPECT_EQ(call_u32(object_on_screen_or_fixed, rec), 1u);
    put(rec, GameObject::id, 0xC0000000u);
    EXPECT_EQ(call_u32(object_on_screen_or_fixed, rec), 0u);
    put(rec, GameObject::screen_x, -3);
    put(rec, GameObject::view_half_w, 4);
    put(rec, GameObject::view_half_h, 4);
    EXPECT_EQ(call_u32(object_on_screen_or_fixed, rec), 1u);
    // The object's own size is the margin of the other form.
    put(rec, GameObject::screen_y, 100);
    put(rec, GameObject::width, 4);
    put(rec, GameObject::height, 4);
    EXPECT_EQ(call_u32(object_on_screen_by_size, rec), 1u);
    put(rec, GameObject::width, 3);
    EXPECT_EQ(call_u32(object_on_screen_by_size, rec), 0u);
}

TEST_F(ProjectionTest, EdgeTestsTouchingTheBound) {
    // Centre (160, 120), z = 0: E = 120, every width factor 1: the view spans
    // x 40..280, y 0..240. The object is 20 x 10 (halves 10 and 5).
    put(kCam, CameraRecord::centre[0], 160.0f);
    put(kCam, CameraRecord::centre[1], 120.0f);
    for (auto factor : {ViewTestData::left_past, ViewTestData::wholly_left, ViewTestData::right_past,
                        ViewTestData::wholly_right, ViewTestData::inside_left, ViewTestData::inside_right}) {
        put(factor, 1.0f);
    }
    size(20, 11);  // odd: the half is 5
    auto at = [&](float x, float y) { mem().write_words(kIn, {bits(x), bits(y), bits(0.0f)}); };
    struct Case {
        zadove_func_ptr fn;
        float x, y;
        uint32_t r;
    };
    for (Case c : {Case{view_left_edge_past, 50, 120, 0},    Case{view_left_edge_past, 49, 120, 1},
                   Case{view_wholly_left, 30, 120, 0},       Case{view_wholly_left, 29, 120, 1},
                   Case{view_right_edge_past, 270, 120, 0},  Case{view_right_edge_past, 271, 120, 1},
                   Case{view_wholly_right, 290, 120, 0},     Case{view_wholly_right, 291, 120, 1},
                   Case{view_top_edge_past, 100, 5, 0},      Case{view_top_edge_past, 100, 4, 1},
                   Case{view_wholly_above, 100, -5, 0},      Case{view_wholly_above, 100, -6, 1},
                   Case{view_bottom_edge_past, 100, 235, 0}, Case{view_bottom_edge_past, 100, 236, 1},
                   Case{view_wholly_below, 100, 245, 0},     Case{view_wholly_below, 100, 246, 1},
                   Case{view_inside_horizontally, 50, 0, 1}, Case{view_inside_horizontally, 270, 0, 1},
                   Case{view_inside_horizontally, 49, 0, 0}, Case{view_inside_horizontally, 271, 0, 0},
                   Case{view_inside_vertically, 0, 5, 1},    Case{view_inside_vertically, 0, 235, 1},
                   Case{view_inside_vertically, 0, 236, 0}}) {
        at(c.x, c.y);
        EXPECT_EQ(call_u32(c.fn, kIn, kSize), c.r) << c.x << "," << c.y;
    }
}

TEST_F(ProjectionTest, DepthTestsAgainstALimit) {
    put(kCam, CameraRecord::centre[2], 100.0f);
    mem().write_words(kIn, {0, 0, bits(30.0f)});
    mem().write_words(kOut, {0, 0, bits(20.0f)});
    // (30 + 20 - 100) + 500 = 450
    EXPECT_EQ(call_u32(biased_depth_at_most, kIn, kOut, bits(450.0f)), 1u);
    EXPECT_EQ(call_u32(biased_depth_at_most, kIn, kOut, bits(449.0f)), 0u);
    EXPECT_EQ(call_u32(biased_depth_at_least, kIn, kOut, bits(450.0f)), 1u);
    EXPECT_EQ(call_u32(biased_depth_at_least, kIn, kOut, bits(451.0f)), 0u);
}

TEST_F(ProjectionTest, StepAgainstTheScrollBounds) {
    // Margins 0; on each axis a step above the first threshold is a step
    // toward the high bound, below the second one toward the low bound.
    put(ViewTestData::below_margin, 0.0f);
    put(ViewTestData::above_margin, 0.0f);
    struct Case {
        float step;
        uint32_t r;
    };
    struct Axis {
        const char* what;
        zadove_func_ptr fn;
        GlobalArray<float, 3> thresholds;
        float third;
        Field<float> low_bound, high_bound;
        float low, high;
        Field<float> high_edge;
        float high_edge_at;
        std::vector<Case> cases;
    };
    const Axis axes[] = {
        // cam.x 10: a step of -6 takes the left edge to 4 < 5; the right
        // edge 329 + 72 = 401 > 400. The third threshold 0 sends every step
        // right to the high bound.
        {"x",
         camera_step_x_blocked,
         ViewTestData::step_x,
         0.0f,
         StageDesc::x_min,
         StageDesc::x_max,
         5.0f,
         400.0f,
         CameraRecord::top_right[0],
         329.0f,
         {{-6.0f, 1}, {-5.0f, 0}, {0.5f, 0}, {-0.5f, 0}, {72.0f, 1}, {71.0f, 0}}},
        // cam.y 20: up steps below the third threshold 10 are tested against
        // the low bound (20 + 5 = 25 lies below 26), from 10 on against the
        // high one (300 + 100 = 400 lies above 399).
        {"y",
         camera_step_y_blocked,
         ViewTestData::step_y,
         10.0f,
         StageDesc::y_min,
         StageDesc::y_max,
         26.0f,
         399.0f,
         CameraRecord::bottom_left[1],
         300.0f,
         {{-1.5f, 1}, {0.5f, 0}, {5.0f, 1}, {6.0f, 0}, {100.0f, 1}, {99.0f, 0}}},
    };
    for (const Axis& a : axes) {
        SCOPED_TRACE(a.what);
        put(a.thresholds[0], 1.0f);
        put(a.thresholds[1], -1.0f);
        put(a.thresholds[2], a.third);
        put(kStage, a.low_bound, a.low);
        put(kStage, a.high_bound, a.high);
        put(kCam, a.high_edge, a.high_edge_at);
        for (Case c : a.cases) EXPECT_EQ(call_u32(a.fn, kCam, bits(c.step)), c.r) << c.step;
    }
    put(ViewTestData::step_z_low, -1.0f);
    put(ViewTestData::step_z_high, 1.0f);
    put(kStage, StageDesc::z_min, -10.0f);
    put(kStage, StageDesc::z_max, 10.0f);
    put(kCam, CameraRecord::top_left[2], 0.0f);
    for (Case c : {Case{-11.0f, 1}, Case{-10.0f, 0}, Case{0.0f, 0}, Case{11.0f, 1}, Case{10.0f, 0}}) {
        EXPECT_EQ(call_u32(camera_step_z_blocked, kCam, bits(c.step)), c.r) << c.step;
    }
}

TEST_F(ProjectionTest, TileStepStopsAtTheFirstBlockedPoint) {
    put(ViewTestData::tile_step_low, -1.0f);
    put(ViewTestData::tile_step_high, 1.0f);
    auto& query = replace<stage_position_on_map>("tile query");
    int n = 0;
    query.does([&](uint8_t*, zadove_context* ctx) { game::ret(ctx, ++n == 2 ? 0 : 1); });
    for (uint32_t i = 0; i < 4; i++) mem().write_words(kIn + 12 * i, {bits(10.0f * i), bits(5.0f), 0});
    EXPECT_EQ(call_u32(camera_step_tiles_clear, kIn, bits(0.5f), bits(0.5f)), 1u) << "a small step needs no query";
    EXPECT_EQ(query.call_count(), 0u);
    EXPECT_EQ(call_u32(camera_step_tiles_clear, kIn, bits(2.0f), bits(-3.0f)), 0u);
    ASSERT_EQ(query.call_count(), 2u);
    EXPECT_FLOAT_EQ(query.calls()[1].f12, 12.0f);
    EXPECT_FLOAT_EQ(query.calls()[1].f14, 2.0f);
    n = -10;
    EXPECT_EQ(call_u32(camera_step_tiles_clear, kIn, bits(2.0f), bits(0.0f)), 1u);
    EXPECT_EQ(query.call_count(), 6u);
}

}  // namespace
}  // namespace game_camera_test
