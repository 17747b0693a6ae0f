#include "projection_fixture.h"

namespace objutil_test {
namespace {

class ScreenTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        margin_x = &replace(0x80058D94, "horizontal margin").returns_f(5.0f);
        margin_y = &replace(0x80058E08, "vertical margin").returns_f(7.0f);
        setf(kView + 0x04, 2.0f);  // d = 60
        setf(kView + 0x10, 0.0f);
    }
    // A cached projection the rules let stand: scale 1, no margins.
    void cached_identity() {
        setf(kObj + o::kWorldZ, 4.0f);
        setf(kObj + o::kPrevDepth, 4.0f);
        setf(kObj + o::kProjScale, 1.0f);
        setf(kObj + o::kMarginX, 0.0f);
        setf(kObj + o::kMarginY, 0.0f);
    }
    size_t projections() const { return margin_x->call_count() + margin_y->call_count(); }
    FakeFunction* margin_x;
    FakeFunction* margin_y;
};

TEST_F(ScreenTest, ProjectionAtTheFlooredDepth) {
    setf(kObj + o::kWorldZ, 10.7f);
    caller.call(func_80047128, kObj);
    EXPECT_FLOAT_EQ(f(kObj + o::kProjScale), 60.0f / 70.0f);
    EXPECT_EQ(f(kObj + o::kMarginX), 5.0f);
    EXPECT_EQ(f(kObj + o::kMarginY), 7.0f);
    EXPECT_EQ(margin_x->last_call().f12, 10.7f);
    EXPECT_EQ(margin_y->last_call().f12, 10.7f);
}

TEST_F(ScreenTest, CacheRule) {
    struct Case {
        const char* what;
        uint32_t id;
        float depth_before;
        uint32_t view_changed;
        uint8_t mode;
        bool projects;
    };
    for (Case c : {Case{"unchanged", 0x10020200, 4.0f, 0, 0, false}, Case{"player", 0x40010200, 4.0f, 0, 0, true},
                   Case{"kind group 2", 0x90020200, 4.0f, 0, 0, true}, Case{"depth moved", 0x10020200, 3.0f, 0, 0, true},
                   Case{"view changed", 0x10020200, 4.0f, 1, 0, true}, Case{"mode 1", 0x10020200, 4.0f, 0, 1, true},
                   Case{"mode 2", 0x10020200, 4.0f, 0, 2, false}}) {
        cached_identity();
        mem().write<uint32_t>(kObj + o::kId, c.id);
        setf(kObj + o::kPrevDepth, c.depth_before);
        mem().write<uint32_t>(kView + 0x74, c.view_changed);
        mem().write<uint8_t>(0x800F7EA3, c.mode);
        size_t before = projections();
        caller.call(func_8004733C, 0x80200000u, 0x80200004u, kObj);
        caller.call(func_8004733C, 0x80200000u, 0x80200004u, kObj);
        EXPECT_EQ(projections() - before, c.projects ? 4u : 0u) << c.what;
    }
}

TEST_F(ScreenTest, ScreenPositionOfTheWorldPosition) {
    cached_identity();
    setf(kObj + o::kProjScale, 0.5f);
    setf(kObj + o::kMarginX, 4.0f);
    setf(kObj + o::kMarginY, -2.0f);
    setf(kObj + o::kWorldX, 30.0f);
    setf(kObj + o::kWorldY, 20.0f);
    setf(kCamera + 0x0, 10.0f);
    setf(kCamera + 0x4, 19.0f);
    EXPECT_EQ(caller.call_f(func_8004733C, 0x80200000u, 0x80200004u, kObj), 0.5f);
    EXPECT_EQ(f(0x80200000), 12.0f);
    EXPECT_EQ(f(0x80200004), -0.5f);
    // Integer forms truncate toward zero.
    caller.call(func_800474B0, kObj);
    EXPECT_EQ(mem().read<int32_t>(kObj + o::kScreenX), 12);
    EXPECT_EQ(mem().read<int32_t>(kObj + o::kScreenY), 0);
    EXPECT_EQ(projections(), 0u);
    // Single coordinates, and the local position against the camera.
    EXPECT_EQ(caller.call_f(func_800471D8, 30.0f, kObj, 1), 4.5f);  // (30 - 19 - 2) * 0.5
    setf(kObj + o::kLocalX, 11.0f);
    setf(kObj + o::kLocalY, 21.0f);
    caller.call(func_800470F4, 0x80200010u, kObj);
    EXPECT_EQ(f(0x80200010), 1.0f);
    EXPECT_EQ(f(0x80200014), 2.0f);
}

TEST_F(ScreenTest, ForcedProjection) {
    cached_identity();
    setf(0x800B08A0, -99999.0f);
    caller.call(func_80047488, 0x80200000u, 0x80200004u, kObj);
    EXPECT_EQ(margin_x->call_count(), 1u);
    EXPECT_EQ(margin_y->call_count(), 1u);
    EXPECT_EQ(f(kObj + o::kPrevDepth), -99999.0f);
    EXPECT_EQ(mem().read<int32_t>(0x80200000), static_cast<int32_t>((0.0f + 5.0f) * (60.0f / 64.0f)));
}

TEST_F(ScreenTest, SingleCoordinateRefreshesOnlyItsAxis) {
    cached_identity();
    setf(kObj + o::kPrevDepth, 0.0f);  // depth moved
    setf(kObj + o::kMarginY, 1.0f);
    float x = caller.call_f(func_800471D8, 2.0f, kObj, 0);
    EXPECT_EQ(margin_x->call_count(), 1u);
    EXPECT_EQ(margin_y->call_count(), 0u);
    EXPECT_EQ(f(kObj + o::kMarginY), 1.0f);
    EXPECT_FLOAT_EQ(x, (2.0f + 5.0f) * (60.0f / 64.0f));
}

TEST_F(ScreenTest, ScreenBoundEdges) {
    cached_identity();
    setf(kObj + o::kWorldX, 100.0f);
    setf(kObj + o::kWorldY, 50.0f);
    setf(0x80200000, 0.0f);
    setf(0x80200004, 0.5f);
    struct Case {
        zadove_func_ptr fn;
        int16_t size;
        int32_t limit;
        uint32_t result;
    };
    // Widths/heights of 7 give a half of 3; -7 a half of -4.
    for (Case c : {Case{func_800474D8, 7, 97, 1}, Case{func_800474D8, 7, 96, 0}, Case{func_80047534, 7, 103, 1},
                   Case{func_80047534, 7, 104, 0}, Case{func_800474D8, -7, 104, 1}, Case{func_800474D8, -7, 103, 0},
                   Case{func_80047590, 7, 47, 1}, Case{func_80047590, 7, 46, 0}, Case{func_800475EC, 7, 53, 1},
                   Case{func_800475EC, 7, 54, 0}, Case{func_800475EC, -7, 46, 1}}) {
        mem().write<int16_t>(kObj + o::kWidth, c.size);
        mem().write<int16_t>(kObj + o::kHeight, c.size);
        EXPECT_EQ(caller.call(c.fn, kObj, 0x80200000u, c.limit), c.result) << c.size << " " << c.limit;
    }
    // Truncation toward zero: the point -0.5 projects to 0.
    setf(kObj + o::kWorldX, 3.0f);
    mem().write<int16_t>(kObj + o::kWidth, 7);
    setf(0x80200000, -0.5f);
    EXPECT_EQ(caller.call(func_800474D8, kObj, 0x80200000u, 0), 1u);
    EXPECT_EQ(caller.call(func_80047534, kObj, 0x80200000u, 6), 0u);  // 5.5 -> 5
}

TEST_F(ScreenTest, PlacementInTheCameraPlane) {
    setf(kCamera + 0x38, 10.5f);
    setf(kCamera + 0x30, 100.0f);
    setf(kCamera + 0x34, 200.0f);
    mem().write<uint32_t>(kObj + o::kDrawRecord, kDraw);
    mem().write<uint8_t>(kDraw + 0x24, 0xFF);
    caller.call(func_800485B8, kObj, bits(6.0f), bits(-3.0f));
    float scale = 60.0f / 70.0f;
    EXPECT_EQ(f(kObj + o::kLocalX), 6.0f / scale + 100.0f);
    EXPECT_EQ(f(kObj + o::kLocalY), -3.0f / scale + 200.0f);
    EXPECT_EQ(f(kObj + o::kLocalZ), 10.5f);
    EXPECT_EQ(mem().read<uint8_t>(kObj + 0x31), 1);
    EXPECT_EQ(mem().read<uint8_t>(kDraw + 0x24), 0x0F);
    // No draw record: nothing written through a null pointer.
    mem().write<uint32_t>(kObj + o::kDrawRecord, 0);
    MemoryWatch watch;
    caller.call(func_800485B8, kObj, bits(6.0f), bits(-3.0f));
    EXPECT_TRUE(watch.allow(0x807F0000, 0xFFF0).unchanged_outside_allowed());
}

TEST_F(ScreenTest, ViewBoxOverlapAndVelocityClasses) {
    setf(kObj + o::kWorldX, 100.9f);
    setf(kObj + o::kWorldY, 50.0f);
    mem().write<int16_t>(kObj + o::kWidth, 20);
    mem().write<int16_t>(kObj + o::kHeight, 10);
    setf(kCamera + 0x30, 0.7f);
    mem().write<int32_t>(kCamera + 0x90, 90);
    mem().write<int32_t>(kCamera + 0x94, 45);
    EXPECT_EQ(caller.call(func_80048EFC, kObj), 1u);  // exactly touching on x and y
    setf(kObj + o::kWorldX, 101.0f);
    EXPECT_EQ(caller.call(func_80048EFC, kObj), 0u);

    setf(0x800B08A4, 1.0f);
    setf(0x800B08A8, -1.0f);
    struct Case {
        float vx, vy, vz;
        uint32_t mask;
    };
    for (Case c : {Case{0, 0, 0, 0}, Case{1, -1, 1, 0}, Case{2, 0, 0, 1}, Case{-2, 0, 0, 2}, Case{0, 2, 0, 0x18},
                   Case{0, -2, 0, 0x24}, Case{0, 0, 2, 0x3C}, Case{0, 0, -2, 0x3C}}) {
        setf(kObj + o::kVelocity, c.vx);
        setf(kObj + o::kVelocity + 4, c.vy);
        setf(kObj + o::kVelocity + 8, c.vz);
        EXPECT_EQ(caller.call(func_80048214, kObj), c.mask);
    }
}

TEST_F(ScreenTest, SubtreeProjectionWalksParentsFirst) {
    small_tree();
    float depth = 1.0f;
    for (uint32_t x : {kObj, kChildA, kGrandChild, kChildB}) setf(x + o::kWorldZ, depth++);
    caller.call_addr(0x800471A0, kObj);
    std::vector<float> depths;
    for (const auto& c : margin_x->calls()) depths.push_back(c.f12);
    EXPECT_EQ(depths, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(f(kChildB + o::kProjScale), 60.0f / 64.0f);
}

}  // namespace
}  // namespace objutil_test
