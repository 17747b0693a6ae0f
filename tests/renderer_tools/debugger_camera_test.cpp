/*
 * Checks how a camera controller edits the view matrix of a debugger camera together with its
 * inverse, by placing, turning and moving it directly or through cursor drags. The two matrices
 * must stay inverses of each other, and input that yields no valid result must leave both
 * untouched. The controller remembers the last cursor position between moveCursor calls, so a drag
 * test keeps one controller for its whole sequence, while direct edits use a temporary one. Drags
 * are judged against the direct edit they should equal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "orva_camera_controller.h"
#include "orva_math.h"

namespace {

using hlslpp::float3;
using hlslpp::float4x4;
using Orva::CameraController;
using Orva::CameraCursorInput;
using Orva::DebuggerCamera;

// Compares element by element with an absolute tolerance, for results that went through float
// arithmetic. Use expectSameCamera where the camera must not have been touched.
void expectMatrixNear(const float4x4& actual, const float4x4& expected, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << "row " << r << " col " << c;
}

bool allFinite(const float4x4& m) {
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            if (!std::isfinite(m[r][c])) return false;
    return true;
}

// Exact equality, since a refused edit must not even rewrite the matrices with rounded values. The
// planes, the projection and the enabled flag are not compared.
void expectSameCamera(const DebuggerCamera& a, const DebuggerCamera& b) {
    EXPECT_TRUE(a.viewMatrix == b.viewMatrix);
    EXPECT_TRUE(a.invViewMatrix == b.invViewMatrix);
}

// A camera at (0, 0, 10) looking at the origin, its matrices consistent.
DebuggerCamera placedCamera() {
    DebuggerCamera camera;
    // moveCursor ignores a disabled camera, so the drag tests need this set.
    camera.enabled = true;
    CameraController().lookAtPerspective(camera, float3(0, 0, 10), float3(0, 0, 0));
    return camera;
}

TEST(DebuggerCameraTest, StartsAsTheDefaultsSay) {
    const DebuggerCamera camera;
    EXPECT_FALSE(camera.enabled);
    EXPECT_EQ(camera.sceneIndex, 0u);
    EXPECT_TRUE(camera.viewMatrix == float4x4::identity());
    // The inverse starts as zero while the view starts as identity, so the two do not form a pair
    // until the camera is placed.
    EXPECT_TRUE(camera.invViewMatrix == float4x4{});
    EXPECT_TRUE(camera.projMatrix == float4x4{});
    EXPECT_EQ(camera.nearPlane, 1.0f);
    EXPECT_EQ(camera.farPlane, 1000.0f);
    EXPECT_EQ(camera.fovRadians, 0.75f);
    const CameraController controller;
    EXPECT_EQ(controller.lastCursor[0], 0);
    EXPECT_EQ(controller.lastCursor[1], 0);
}

TEST(DebuggerCameraTest, LookAtPlacesTheCameraOnItsEyeLookingDownMinusZ) {
    const DebuggerCamera camera = placedCamera();
    // Vectors are rows here: the first three rows of the inverse view are the camera's axes and
    // the fourth is its position, (0, 0, 10).
    expectMatrixNear(camera.invViewMatrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1});
    expectMatrixNear(camera.viewMatrix, Orva::matrixTranslation(float3(0, 0, -10)));
    // The target lands on the view's -z axis.
    const hlslpp::float4 target = hlslpp::mul(hlslpp::float4(0, 0, 0, 1), camera.viewMatrix);
    // The row vector (0, 0, 0, 1) picks out the translation row of the view, whose z is -10.
    EXPECT_NEAR(target.z, -10.0f, 1e-5f);
}

// A zero viewing direction, or one parallel to the vertical axis, leaves the sideways axis
// undefined. Such a call must change nothing instead of writing NaNs.
TEST(DebuggerCameraTest, LookAtWithoutABasisKeepsTheCamera) {
    const struct {
        float3 eye, target;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}},   // eye on the target
        {{0, 10, 0}, {0, 0, 0}},  // looking straight down
        {{0, -4, 0}, {0, 5, 0}},  // straight up
    };
    for (const auto& c : cases) {
        DebuggerCamera camera = placedCamera();
        const DebuggerCamera before = camera;
        CameraController().lookAtPerspective(camera, c.eye, c.target);
        expectSameCamera(camera, before);
    }
}

TEST(DebuggerCameraTest, YawKeepsThePositionAndTheVerticalPartOfEveryAxis) {
    DebuggerCamera camera = placedCamera();
    // Tilt first so the axes have vertical components worth keeping.
    CameraController().rotatePerspective(camera, 0.0f, 0.4f);
    const DebuggerCamera before = camera;
    CameraController().rotatePerspective(camera, 0.9f, 0.0f);
    // Yaw turns around the world's vertical axis, not the camera's tilted one, so the y component
    // of each axis stays as it was.
    for (int r = 0; r < 3; r++) EXPECT_NEAR(camera.invViewMatrix[r].y, before.invViewMatrix[r].y, 1e-5f) << r;
    EXPECT_TRUE(camera.invViewMatrix[3] == before.invViewMatrix[3]);
    // Guards against a yaw that does nothing, which would pass the checks above. The z axis moves
    // sideways by about cos(0.4) * sin(0.9) = 0.72.
    EXPECT_GT(std::fabs(camera.invViewMatrix[2].x - before.invViewMatrix[2].x), 0.1f);
    float4x4 inverse;
    ASSERT_TRUE(Orva::invertMatrix(camera.invViewMatrix, inverse));
    expectMatrixNear(camera.viewMatrix, inverse);
}

TEST(DebuggerCameraTest, PitchKeepsTheXAxisAndThePosition) {
    DebuggerCamera camera = placedCamera();
    CameraController().rotatePerspective(camera, 0.3f, 0.0f);
    const DebuggerCamera before = camera;
    CameraController().rotatePerspective(camera, 0.0f, 0.5f);
    // Putting just the x axis and the position into otherwise zero matrices lets one comparison
    // cover both.
    expectMatrixNear(float4x4(camera.invViewMatrix[0], {}, {}, camera.invViewMatrix[3]),
                     float4x4(before.invViewMatrix[0], {}, {}, before.invViewMatrix[3]));
    // Proves that the pitch took place: the y axis starts vertical and gains a z part of about
    // sin(0.5) * cos(0.3) = 0.46.
    EXPECT_GT(std::fabs(camera.invViewMatrix[1].z - before.invViewMatrix[1].z), 0.1f);
}

TEST(DebuggerCameraTest, TurningACameraNeverSetUpLeavesItFinite) {
    // The inverse view is all zero until the camera is taken or placed.
    DebuggerCamera camera;
    CameraController().rotatePerspective(camera, 0.5f, 0.5f);
    // Rotating zero rows gives zero rows, which have no inverse, so the view must keep its
    // identity.
    EXPECT_TRUE(camera.invViewMatrix == float4x4{});
    EXPECT_TRUE(camera.viewMatrix == float4x4::identity());
}

TEST(DebuggerCameraTest, MovingTranslatesTheViewAndKeepsTheInverseConsistent) {
    DebuggerCamera camera = placedCamera();
    // The view's translation goes from (0, 0, -10) to (1, 2, -7).
    CameraController().movePerspective(camera, float3(1, 2, 3));
    expectMatrixNear(camera.viewMatrix, Orva::matrixTranslation(float3(1, 2, -7)));
    // The camera itself moved by the negative offset.
    EXPECT_NEAR(camera.invViewMatrix[3].x, -1.0f, 1e-5f);
    EXPECT_NEAR(camera.invViewMatrix[3].y, -2.0f, 1e-5f);
    EXPECT_NEAR(camera.invViewMatrix[3].z, 7.0f, 1e-5f);
}

TEST(DebuggerCameraTest, MovingASingularViewKeepsTheCamera) {
    DebuggerCamera camera;
    camera.viewMatrix = float4x4{};
    // A recognisable inverse, so that overwriting it would show in the comparison.
    camera.invViewMatrix = Orva::matrixTranslation(float3(4, 5, 6));
    const DebuggerCamera before = camera;
    CameraController().movePerspective(camera, float3(1, 0, 0));
    expectSameCamera(camera, before);
    // A non-finite offset gives a non-finite view: kept as well.
    camera = placedCamera();
    const DebuggerCamera placed = camera;
    CameraController().movePerspective(camera, float3(NAN, 0, 0));
    expectSameCamera(camera, placed);
}

// One drag of the cursor from (100, 100) to (132, 116) in a 320 x 160
// window (dx 0.1, dy 0.1) with the camera at (0, 0, 10) and planes 0..50
// (speed 10).
TEST(DebuggerCameraTest, DragsPanDollyOrTurnByTheirModifiers) {
    // The edit a case should amount to. Still means that both matrices stay as they were.
    enum Expect { Still, Pan, Dolly, Turn };
    const struct {
        const char* name;
        bool enabled;
        // The flags are, in order, middle button, cursor over the GUI, ctrl and alt.
        CameraCursorInput input;
        float nearPlane, farPlane;
        int32_t width, height;
        Expect expect;
    } cases[] = {
        {"pan", true, {true, false, false, false}, 0, 50, 320, 160, Pan},
        {"ctrl dollies", true, {true, false, true, false}, 0, 50, 320, 160, Dolly},
        {"ctrl wins over alt", true, {true, false, true, true}, 0, 50, 320, 160, Dolly},
        {"alt turns", true, {true, false, false, true}, 0, 50, 320, 160, Turn},
        {"no middle button", true, {false, false, false, false}, 0, 50, 320, 160, Still},
        {"camera disabled", false, {true, false, false, false}, 0, 50, 320, 160, Still},
        {"over a GUI window", true, {true, true, false, false}, 0, 50, 320, 160, Still},
        {"near equals far", true, {true, false, false, false}, 7, 7, 320, 160, Still},
        {"zero width", true, {true, false, false, false}, 0, 50, 0, 160, Still},
        {"zero height", true, {true, false, false, false}, 0, 50, 320, 0, Still},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DebuggerCamera camera = placedCamera();
        camera.enabled = c.enabled;
        camera.nearPlane = c.nearPlane;
        camera.farPlane = c.farPlane;
        const DebuggerCamera before = camera;
        CameraController controller;
        const int32_t size[2] = {c.width, c.height};
        const int32_t start[2] = {100, 100};
        const int32_t end[2] = {132, 116};
        // Without a button this call just records (100, 100). A new controller starts at (0, 0),
        // so otherwise the drag would be measured from there.
        controller.moveCursor(camera, start, size, CameraCursorInput{});
        controller.moveCursor(camera, end, size, c.input);
        // The position is recorded even in the cases that leave the camera alone.
        EXPECT_EQ(controller.lastCursor[0], 132);
        EXPECT_EQ(controller.lastCursor[1], 116);
        EXPECT_TRUE(allFinite(camera.viewMatrix));
        EXPECT_TRUE(allFinite(camera.invViewMatrix));
        DebuggerCamera expected = before;
        switch (c.expect) {
            case Still:
                break;
            case Pan:
                // Each axis moves by its share of the window times the speed, 0.1 * 10, with y
                // negated.
                CameraController().movePerspective(expected, float3(1.0f, -1.0f, 0.0f));
                break;
            case Dolly:
                // A dolly adds both shares: (0.1 + 0.1) * 10 = 2.
                CameraController().movePerspective(expected, float3(0.0f, 0.0f, 2.0f));
                break;
            case Turn:
                // Turning does not use the speed: each share of 0.1 becomes 0.5 radians.
                CameraController().rotatePerspective(expected, 0.5f, 0.5f);
                break;
        }
        expectMatrixNear(camera.viewMatrix, expected.viewMatrix);
        expectMatrixNear(camera.invViewMatrix, expected.invViewMatrix);
    }
}

TEST(DebuggerCameraTest, ADragAfterEnablingStartsWhereTheCursorIs) {
    DebuggerCamera camera = placedCamera();
    camera.enabled = false;
    // With the default near plane of 1 the range is again 50, so the speed is 10.
    camera.farPlane = 51.0f;
    CameraController controller;
    const int32_t size[2] = {100, 100};
    const CameraCursorInput middle{true, false, false, false};
    const int32_t far[2] = {90, 90};
    // The disabled camera stays put, but the controller must record (90, 90). Otherwise the first
    // enabled frame would see travel from (0, 0) and pan by 0.9 * 10 = 9 units.
    controller.moveCursor(camera, far, size, middle);
    camera.enabled = true;
    const DebuggerCamera before = camera;
    // The first frame after enabling sees no travel.
    controller.moveCursor(camera, far, size, middle);
    expectSameCamera(camera, before);
    const int32_t next[2] = {100, 90};
    controller.moveCursor(camera, next, size, middle);
    DebuggerCamera expected = before;
    // Ten pixels of a window 100 wide give 0.1 * 10 = 1 along x.
    CameraController().movePerspective(expected, float3(1.0f, 0.0f, 0.0f));
    expectMatrixNear(camera.viewMatrix, expected.viewMatrix);
}

TEST(DebuggerCameraTest, InvertingRefusesSingularAndNonFiniteMatrices) {
    float4x4 out = float4x4::identity();
    EXPECT_FALSE(Orva::invertMatrix(float4x4{}, out));
    // The second row is twice the first, so the determinant is zero although the matrix is not.
    EXPECT_FALSE(Orva::invertMatrix({1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, out));
    EXPECT_FALSE(Orva::invertMatrix({INFINITY, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, out));
    // A refusal must not write to the output, which still holds the identity it started with.
    EXPECT_TRUE(out == float4x4::identity());
    ASSERT_TRUE(Orva::invertMatrix(Orva::matrixTranslation(float3(1, 2, 3)), out));
    expectMatrixNear(out, Orva::matrixTranslation(float3(-1, -2, -3)));
}

}  // namespace
