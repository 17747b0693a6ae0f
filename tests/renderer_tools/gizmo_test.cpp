#include <gtest/gtest.h>

#include "tools_window.h"
#include "orva_gizmo.h"

namespace {

using tools_test::ToolsGui;
namespace Gizmo = Orva::Gizmo;
using Gizmo::Vector;

TEST(GizmoTest, RaysMeetSpheresAheadOfThem) {
    const struct {
        Gizmo::Ray ray;
        Gizmo::Sphere sphere;
        bool meets;
    } cases[] = {
        {{{0, 0, 0}, {0, 0, -1}}, {{0, 0, -10}, 1}, true},
        {{{0, 0, 0}, {0, 0, -5}}, {{0, 0, -10}, 1}, true},  // any length of direction
        {{{0, 0, 0}, {0, 0, 1}}, {{0, 0, -10}, 1}, false},  // behind the ray
        {{{0, 0, 0}, {0, 0, -1}}, {{1.5f, 0, -10}, 1}, false},
        {{{0, 0, 0}, {0, 0, -1}}, {{0.99f, 0, -10}, 1}, true},
        {{{0, 0, -10}, {0, 0, 1}}, {{0, 0, -10}, 1}, true},  // starting inside
        {{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, 0}, false},     // no direction: no view
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Gizmo::intersects(c.ray, c.sphere), c.meets)
            << c.sphere.center.x << "," << c.sphere.center.z << " r " << c.sphere.radius;
    }
}

TEST(GizmoTest, FramesFollowTheGuiAndViewDataLastsOneFrame) {
    ToolsGui gui;
    Gizmo::Context gizmo;
    Gizmo::ViewData view;
    view.viewOrigin = {0, 0, 0};
    view.viewportHeight = 720.0f;
    view.projectionScaleY = 2.0f;
    gui.frame([&] {
        gizmo.frameWith(ImGui::GetCurrentContext());
        EXPECT_FALSE(gizmo.hasViewData());
        EXPECT_EQ(gizmo.pixelsToWorldSize({0, 0, -100}, 36.0f), 0.0f);
        gizmo.drawSphere({0, 0, 0}, 1.0f);
        EXPECT_TRUE(gizmo.primitives().empty());
        gizmo.setViewData(view);
        // 36 of 720 pixels at distance 100 with a view 2 units high there.
        EXPECT_FLOAT_EQ(gizmo.pixelsToWorldSize({0, 0, -100}, 36.0f), 10.0f);
        gizmo.setColor({0.5f, 0.25f, 1.0f, 0.5f});
        gizmo.setAlpha(0.5f);
        gizmo.pushEnableSorting(true);
        gizmo.drawSphere({0, 0, 0}, 1.0f, 64);
        gizmo.popEnableSorting();
        gizmo.drawLine({0, 0, 0}, {1, 0, 0}, 5.0f, {1, 1, 1, 1});
    });
    // The GUI's Render ended the gizmo frame.
    ASSERT_EQ(gizmo.finishedPrimitives().size(), 2u);
    const Gizmo::Primitive& sphere = gizmo.finishedPrimitives()[0];
    EXPECT_EQ(sphere.color.r, 0.5f);
    EXPECT_EQ(sphere.color.a, 0.25f);
    EXPECT_TRUE(sphere.sorted);
    EXPECT_EQ(sphere.detail, 64);
    EXPECT_FALSE(gizmo.finishedPrimitives()[1].sorted);
    EXPECT_EQ(gizmo.finishedPrimitives()[1].color.a, 0.5f);
    gui.frame([&] {
        // The GUI's NewFrame started a new gizmo frame without view data.
        EXPECT_FALSE(gizmo.hasViewData());
        EXPECT_TRUE(gizmo.primitives().empty());
        EXPECT_EQ(gizmo.alpha(), 1.0f);
    });
    EXPECT_TRUE(gizmo.finishedPrimitives().empty());
}

TEST(GizmoTest, TranslationMovesAlongTheGrabbedAxis) {
    ToolsGui gui;
    Gizmo::Context gizmo;
    float position[3] = {0.0f, 0.0f, -100.0f};
    // Handles 72 pixels (10 units) long at distance 100.
    const auto frameAt = [&](Vector target, bool down) {
        ImGui::GetIO().MouseDown[0] = down;
        bool moved = false;
        gui.frame([&] {
            gizmo.frameWith(ImGui::GetCurrentContext());
            Gizmo::ViewData view;
            view.cursorRay = {{0, 0, 0}, normalize(target)};
            view.viewDirection = {0, 0, -1};
            view.viewportHeight = 720.0f;
            view.projectionScaleY = 1.0f;
            gizmo.setViewData(view);
            moved = gizmo.gizmoTranslation(Gizmo::makeId("GizmoPosition"), position);
        });
        return moved;
    };
    EXPECT_FALSE(frameAt({5, 0, -100}, false));  // hovering does not grab
    EXPECT_FALSE(frameAt({5, 0, -100}, true));   // grabbed the x handle at 5
    EXPECT_TRUE(frameAt({8, 0, -100}, true));
    EXPECT_NEAR(position[0], 3.0f, 1e-3f);
    EXPECT_EQ(position[1], 0.0f);
    EXPECT_EQ(position[2], -100.0f);
    EXPECT_FALSE(frameAt({20, 0, -100}, false));  // let go
    EXPECT_FALSE(frameAt({30, 0, -100}, true));   // pressed away from every handle
    EXPECT_FALSE(frameAt({40, 0, -100}, true));
    EXPECT_NEAR(position[0], 3.0f, 1e-3f);
    // The three handles are drawn every frame.
    int axes = 0;
    for (const Gizmo::Primitive& p : gizmo.finishedPrimitives()) axes += p.kind == Gizmo::Primitive::Kind::GizmoAxis;
    EXPECT_EQ(axes, 3);
}

}  // namespace
