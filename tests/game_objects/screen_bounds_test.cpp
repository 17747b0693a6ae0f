// Screen positions, projection caching and the screen-bound tests of objects.
#include "projection_fixture.h"

#include "game/records/obj_gfx.h"

namespace object_utilities_test {
namespace {

// Checks how an object's world position becomes a screen position through a scale taken from its
// depth, a margin per axis and the camera's top left corner. Scale and margins are cached on the
// object, so several tests write a cached projection first and then see whether a call keeps or
// recomputes it. Fakes with fixed results replace the two margin routines, and their call counts
// show how often a projection ran. The later tests cover edge limits, placement in the camera
// plane, view box overlap, velocity classes and the walk over an object tree.
class ScreenTest : public ObjectTest {
protected:
    void SetUp() override {
        // The two margins differ, so a routine that mixed up the axes would give wrong numbers
        // below.
        margin_x = &replace<view_margin_x>("horizontal margin").returns_f(5.0f);
        margin_y = &replace<view_margin_y>("vertical margin").returns_f(7.0f);
        put(kView, ViewRecord::tan_half_fov, 2.0f);  // d = 60
        // With the eye at depth 0 the expected scale is 60 / (60 + floored depth), the form used
        // throughout these tests.
        put(kView, ViewRecord::eye[2], 0.0f);
    }
    // A cached projection the rules let stand: scale 1, no margins.
    void cached_identity() {
        put(kObj, GameObject::world_pos[2], 4.0f);
        put(kObj, GameObject::prev_world_pos[2], 4.0f);
        put(kObj, GameObject::proj_scale, 1.0f);
        put(kObj, GameObject::margin[0], 0.0f);
        put(kObj, GameObject::margin[1], 0.0f);
    }
    // A full projection asks for both margins and adds two to this sum; a refresh of one axis adds
    // one.
    size_t projections() const { return margin_x->call_count() + margin_y->call_count(); }
    FakeFunction* margin_x;
    FakeFunction* margin_y;
};

TEST_F(ScreenTest, ProjectionAtTheFlooredDepth) {
    put(kObj, GameObject::world_pos[2], 10.7f);
    caller.call(object_projection_update, kObj);
    // The depth 10.7 is floored to 10 for the scale, while the margin routines receive it
    // unfloored.
    EXPECT_FLOAT_EQ(get(kObj, GameObject::proj_scale), 60.0f / 70.0f);
    EXPECT_EQ(get(kObj, GameObject::margin[0]), 5.0f);
    EXPECT_EQ(get(kObj, GameObject::margin[1]), 7.0f);
    EXPECT_EQ(margin_x->last_call().f12, 10.7f);
    EXPECT_EQ(margin_y->last_call().f12, 10.7f);
}

// Each case after the first departs from the unchanged one in a single input, so a failure points
// at one condition. Of the modes tried, 1 forces a projection and 2 does not.
TEST_F(ScreenTest, CacheRule) {
    struct Case {
        const char* what;
        uint32_t id;
        float depth_before;
        uint32_t view_changed;
        uint8_t mode;
        bool projects;
    };
    for (Case c :
         {Case{"unchanged", 0x10020200, 4.0f, 0, 0, false}, Case{"player", 0x40010200, 4.0f, 0, 0, true},
          Case{"kind group 2", 0x90020200, 4.0f, 0, 0, true}, Case{"depth moved", 0x10020200, 3.0f, 0, 0, true},
          Case{"view changed", 0x10020200, 4.0f, 1, 0, true}, Case{"mode 1", 0x10020200, 4.0f, 0, 1, true},
          Case{"mode 2", 0x10020200, 4.0f, 0, 2, false}}) {
        // Needed in every round, because a case that projects overwrites the scale and margins. It
        // also resets the previous depth to 4, so the case's own value has to be written after it.
        cached_identity();
        put(kObj, GameObject::id, c.id);
        put(kObj, GameObject::prev_world_pos[2], c.depth_before);
        put(kView, ViewRecord::moved, c.view_changed);
        put(GameGlobals::kAddress, GameGlobals::stage_set_up, c.mode);
        size_t before = projections();
        caller.call(object_screen_position, 0x80200000u, 0x80200004u, kObj);
        caller.call(object_screen_position, 0x80200000u, 0x80200004u, kObj);
        // Two calls with two margins each make 4. The second call projects again, so the first one
        // does not clear the condition that caused it.
        EXPECT_EQ(projections() - before, c.projects ? 4u : 0u) << c.what;
    }
}

TEST_F(ScreenTest, ScreenPositionOfTheWorldPosition) {
    cached_identity();
    put(kObj, GameObject::proj_scale, 0.5f);
    put(kObj, GameObject::margin[0], 4.0f);
    put(kObj, GameObject::margin[1], -2.0f);
    put(kObj, GameObject::world_pos[0], 30.0f);
    put(kObj, GameObject::world_pos[1], 20.0f);
    put(kCamera, CameraRecord::top_left[0], 10.0f);
    put(kCamera, CameraRecord::top_left[1], 19.0f);
    // The margin is added before scaling: x is (30 - 10 + 4) * 0.5 = 12 and y is (20 - 19 - 2) *
    // 0.5 = -0.5. The return value is the scale.
    EXPECT_EQ(caller.call_f(object_screen_position, 0x80200000u, 0x80200004u, kObj), 0.5f);
    EXPECT_EQ(f(0x80200000), 12.0f);
    EXPECT_EQ(f(0x80200004), -0.5f);
    // Integer forms truncate toward zero.
    caller.call(object_screen_position_store, kObj);
    EXPECT_EQ(get(kObj, GameObject::screen_x), 12);
    // The y of -0.5 becomes 0 here; flooring would have stored -1.
    EXPECT_EQ(get(kObj, GameObject::screen_y), 0);
    EXPECT_EQ(projections(), 0u);
    // Single coordinates, and the local position against the camera.
    EXPECT_EQ(caller.call_f(object_coordinate_to_screen, 30.0f, kObj, 1), 4.5f);  // (30 - 19 - 2) * 0.5
    put(kObj, GameObject::local_pos[0], 11.0f);
    put(kObj, GameObject::local_pos[1], 21.0f);
    // This is the plain difference from the top left corner, 11 - 10 and 21 - 19, with neither the
    // scale nor the margins applied.
    caller.call(object_camera_offset, 0x80200010u, kObj);
    EXPECT_EQ(f(0x80200010), 1.0f);
    EXPECT_EQ(f(0x80200014), 2.0f);
}

TEST_F(ScreenTest, ForcedProjection) {
    cached_identity();
    // The cached depth matches the object's, so an ordinary call would keep the projection. The
    // fresh form stores this value as the previous depth, which cannot equal the real depth of 4
    // and so forces a projection.
    put(ObjectScreenData::no_depth, -99999.0f);
    caller.call(object_screen_position_fresh, 0x80200000u, 0x80200004u, kObj);
    EXPECT_EQ(margin_x->call_count(), 1u);
    EXPECT_EQ(margin_y->call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::prev_world_pos[2]), -99999.0f);
    // The result is an integer here: 5 * 60 / 64 is 4.6875 and is stored as 4.
    EXPECT_EQ(mem().read<int32_t>(0x80200000), static_cast<int32_t>((0.0f + 5.0f) * (60.0f / 64.0f)));
}

TEST_F(ScreenTest, SingleCoordinateRefreshesOnlyItsAxis) {
    cached_identity();
    put(kObj, GameObject::prev_world_pos[2], 0.0f);  // depth moved
    put(kObj, GameObject::margin[1], 1.0f);
    float x = caller.call_f(object_coordinate_to_screen, 2.0f, kObj, 0);
    EXPECT_EQ(margin_x->call_count(), 1u);
    EXPECT_EQ(margin_y->call_count(), 0u);
    // The y margin stays at its old value even though the depth has moved, because only the
    // requested axis is refreshed.
    EXPECT_EQ(get(kObj, GameObject::margin[1]), 1.0f);
    EXPECT_FLOAT_EQ(x, (2.0f + 5.0f) * (60.0f / 64.0f));
}

// Left and top edges pass when the edge is at or below the limit, right and bottom edges when it
// is at or above. The point is an offset from the object's position, so a width of 7 puts the left
// edge at 100 + 0 - 3 = 97 and the right edge at 103.
TEST_F(ScreenTest, ScreenBoundEdges) {
    cached_identity();
    put(kObj, GameObject::world_pos[0], 100.0f);
    put(kObj, GameObject::world_pos[1], 50.0f);
    setf(0x80200000, 0.0f);
    setf(0x80200004, 0.5f);
    struct Case {
        zadove_func_ptr fn;
        int16_t size;
        int32_t limit;
        uint32_t result;
    };
    // Widths/heights of 7 give a half of 3; -7 a half of -4.
    for (Case c : {Case{object_left_edge_test, 7, 97, 1}, Case{object_left_edge_test, 7, 96, 0},
                   Case{object_right_edge_test, 7, 103, 1}, Case{object_right_edge_test, 7, 104, 0},
                   Case{object_left_edge_test, -7, 104, 1}, Case{object_left_edge_test, -7, 103, 0},
                   Case{object_top_edge_test, 7, 47, 1}, Case{object_top_edge_test, 7, 46, 0},
                   Case{object_bottom_edge_test, 7, 53, 1}, Case{object_bottom_edge_test, 7, 54, 0},
                   Case{object_bottom_edge_test, -7, 46, 1}}) {
        put(kObj, GameObject::width, c.size);
        put(kObj, GameObject::height, c.size);
        // Halving rounds down, so a negative size moves the edges the other way: the bottom edge
        // for -7 is 50.5 - 4 = 46.5, which counts as 46.
        EXPECT_EQ(caller.call(c.fn, kObj, 0x80200000u, c.limit), c.result) << c.size << " " << c.limit;
    }
    // Truncation toward zero: the point -0.5 projects to 0.
    put(kObj, GameObject::world_pos[0], 3.0f);
    put(kObj, GameObject::width, 7);
    setf(0x80200000, -0.5f);
    EXPECT_EQ(caller.call(object_left_edge_test, kObj, 0x80200000u, 0), 1u);
    // The edge lies at 3 - 0.5 + 3; rounding up would reach the limit of 6 and pass.
    EXPECT_EQ(caller.call(object_right_edge_test, kObj, 0x80200000u, 6), 0u);  // 5.5 -> 5
}

TEST_F(ScreenTest, PlacementInTheCameraPlane) {
    put(kCamera, CameraRecord::centre[2], 10.5f);
    put(kCamera, CameraRecord::centre[0], 100.0f);
    put(kCamera, CameraRecord::centre[1], 200.0f);
    put(kObj, GameObject::gfx, kDraw);
    put(kDraw, game::ObjGfx::field_pair, 0xFF);
    caller.call(object_place_in_camera_plane, kObj, bits(6.0f), bits(-3.0f));
    // The camera depth 10.5 is floored to 10. Dividing by the scale undoes the projection, so 6
    // becomes 7 and x ends at 107, while -3 becomes -3.5 and y ends at 196.5.
    float scale = 60.0f / 70.0f;
    EXPECT_EQ(get(kObj, GameObject::local_pos[0]), 6.0f / scale + 100.0f);
    EXPECT_EQ(get(kObj, GameObject::local_pos[1]), -3.0f / scale + 200.0f);
    EXPECT_EQ(get(kObj, GameObject::local_pos[2]), 10.5f);
    EXPECT_EQ(get(kObj, GameObject::draw_group), 1);
    // The high four bits are cleared and the low four are kept.
    EXPECT_EQ(get(kDraw, game::ObjGfx::field_pair), 0x0F);
    // No draw record: nothing written through a null pointer.
    put(kObj, GameObject::gfx, 0);
    MemoryWatch watch;
    // The arguments repeat the first call, so storing the position again leaves the same values
    // and the watch can demand unchanged memory.
    caller.call(object_place_in_camera_plane, kObj, bits(6.0f), bits(-3.0f));
    EXPECT_TRUE(watch.allow(0x807F0000, 0xFFF0).unchanged_outside_allowed());
}

TEST_F(ScreenTest, ViewBoxOverlapAndVelocityClasses) {
    put(kObj, GameObject::world_pos[0], 100.9f);
    put(kObj, GameObject::world_pos[1], 50.0f);
    put(kObj, GameObject::width, 20);
    put(kObj, GameObject::height, 10);
    put(kCamera, CameraRecord::centre[0], 0.7f);
    put(kCamera, CameraRecord::half_width, 90);
    put(kCamera, CameraRecord::half_height, 45);
    // On x the distance is 100 - 0 = 100, equal to 10 + 90; on y it is 50, equal to 5 + 45.
    // Touching counts as overlap.
    EXPECT_EQ(caller.call(object_in_view_box, kObj), 1u);  // exactly touching on x and y
    // Each position loses its fraction before the subtraction: 101 - 0 exceeds 100, whereas 101 -
    // 0.7 = 100.3 cut afterwards would still pass.
    put(kObj, GameObject::world_pos[0], 101.0f);
    EXPECT_EQ(caller.call(object_in_view_box, kObj), 0u);

    put(ObjectScreenData::classify_high, 1.0f);
    put(ObjectScreenData::classify_low, -1.0f);
    struct Case {
        float vx, vy, vz;
        uint32_t mask;
    };
    // Both thresholds are exclusive, so speeds of exactly 1 and -1 set no bits. A z speed beyond
    // either threshold gives 0x3C, the union of the two y masks 0x18 and 0x24.
    for (Case c : {Case{0, 0, 0, 0}, Case{1, -1, 1, 0}, Case{2, 0, 0, 1}, Case{-2, 0, 0, 2}, Case{0, 2, 0, 0x18},
                   Case{0, -2, 0, 0x24}, Case{0, 0, 2, 0x3C}, Case{0, 0, -2, 0x3C}}) {
        put(kObj, GameObject::velocity[0], c.vx);
        put(kObj, GameObject::velocity[1], c.vy);
        put(kObj, GameObject::velocity[2], c.vz);
        EXPECT_EQ(caller.call(object_velocity_classify, kObj), c.mask);
    }
}

TEST_F(ScreenTest, SubtreeProjectionWalksParentsFirst) {
    small_tree();
    float depth = 1.0f;
    // Depths are numbered in the expected visiting order, so the values passed to the margin fake
    // reveal the walk: a child's whole subtree comes before its next sibling.
    for (uint32_t x : {kObj, kChildA, kGrandChild, kChildB}) put(x, GameObject::world_pos[2], depth++);
    caller.call(object_tree_projection_update, kObj);
    std::vector<float> depths;
    for (const auto& c : margin_x->calls()) depths.push_back(c.f12);
    EXPECT_EQ(depths, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(get(kChildB, GameObject::proj_scale), 60.0f / 64.0f);
}

}  // namespace
}  // namespace object_utilities_test
