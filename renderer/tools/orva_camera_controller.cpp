/*
 * Moves, turns and aims the debugger's free camera by rewriting its view matrix and the inverse of
 * it as a pair. One moveCursor overload gathers button and modifier state from ImGui; the other
 * turns the cursor's travel since the last call into movePerspective or rotatePerspective. Those
 * two and lookAtPerspective build candidate matrices first and store them only when they are
 * finite and invertible, so a rejected step leaves the camera unchanged. moveCursor has to keep
 * running between drags, because lastCursor is the only record of where the cursor was before.
 */
#include "orva_camera_controller.h"

#include <cmath>

#include <imgui.h>

#include "orva_gui_keys.h"
#include "orva_math.h"

namespace Orva {

namespace {

bool isFinite(const hlslpp::float4x4& m) {
    for (size_t r = 0; r < 4; r++)
        for (size_t c = 0; c < 4; c++)
            if (!std::isfinite(m[r][c])) return false;
    return true;
}

bool isFinite(const hlslpp::float3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool invertMatrix(const hlslpp::float4x4& m, hlslpp::float4x4& inverse) {
    const float det = hlslpp::determinant(m);
    // A tiny nonzero determinant passes here and can still overflow the inverse, which is why the
    // result is tested again; inverse is written only after both tests.
    if (det == 0.0f || !std::isfinite(det)) return false;
    const hlslpp::float4x4 result = hlslpp::inverse(m);
    if (!isFinite(result)) return false;
    inverse = result;
    return true;
}

void CameraController::movePerspective(DebuggerCamera& camera, const hlslpp::float3& viewOffset) const {
    // Multiplying on the right applies the offset after the view transform, so it runs along the
    // camera's own axes rather than the world's.
    const hlslpp::float4x4 view = hlslpp::mul(camera.viewMatrix, matrixTranslation(viewOffset));
    hlslpp::float4x4 invView;
    if (!isFinite(view) || !invertMatrix(view, invView)) return;
    camera.viewMatrix = view;
    camera.invViewMatrix = invView;
}

void CameraController::rotatePerspective(DebuggerCamera& camera, float yaw, float pitch) const {
    const hlslpp::float3x3 axes =
        hlslpp::mul(hlslpp::mul(matrixRotationZ(pitch), extract3x3(camera.invViewMatrix)), matrixRotationY(yaw));
    hlslpp::float4x4 invView = camera.invViewMatrix;
    // Only the 3x3 axes are replaced. Row 3 holds the eye position, as lookAtPerspective lays it
    // out, so the camera turns in place.
    for (size_t r = 0; r < 3; r++) {
        invView[r].x = axes[r].x;
        invView[r].y = axes[r].y;
        invView[r].z = axes[r].z;
    }
    // An all-zero inverse view (a camera never set up) has no axes to turn.
    hlslpp::float4x4 view;
    if (!isFinite(invView) || !invertMatrix(invView, view)) return;
    camera.invViewMatrix = invView;
    camera.viewMatrix = view;
}

void CameraController::moveCursor(DebuggerCamera& camera, const int32_t cursor[2], const int32_t windowSize[2]) {
    const ImGuiIO& io = ImGui::GetIO();
    CameraCursorInput input;
    input.middleDown = io.MouseDown[ImGuiMouseButton_Middle];
    input.guiWantsMouse = io.WantCaptureMouse;
    input.leftCtrlDown = GuiKeys::isDown(GuiKeys::LeftCtrl);
    input.leftAltDown = GuiKeys::isDown(GuiKeys::LeftAlt);
    moveCursor(camera, cursor, windowSize, input);
}

void CameraController::moveCursor(DebuggerCamera& camera, const int32_t cursor[2], const int32_t windowSize[2],
                                  const CameraCursorInput& input) {
    // A minimised window has no extent to measure a drag against.
    const bool hasWindow = windowSize[0] > 0 && windowSize[1] > 0;
    if (camera.enabled && !input.guiWantsMouse && input.middleDown && hasWindow) {
        const float dx = float(cursor[0] - lastCursor[0]) / float(windowSize[0]);
        const float dy = float(cursor[1] - lastCursor[1]) / float(windowSize[1]);
        // A drag across the whole window covers a fifth of the depth range: with planes at 10 and
        // 1010 speed is 200, so 64 pixels of a 640 pixel width move the view by 20.
        const float speed = (camera.farPlane - camera.nearPlane) / 5.0f;
        if (input.leftCtrlDown) {
            movePerspective(camera, hlslpp::float3(0.0f, 0.0f, (dx + dy) * speed));
        } else if (input.leftAltDown) {
            rotatePerspective(camera, dx * 5.0f, dy * 5.0f);
        } else {
            movePerspective(camera, hlslpp::float3(dx * speed, -dy * speed, 0.0f));
        }
    }
    // Always: a drag starts from where the cursor is now, not from where it
    // was when the camera last listened.
    lastCursor[0] = cursor[0];
    lastCursor[1] = cursor[1];
}

void CameraController::lookAtPerspective(DebuggerCamera& camera, const hlslpp::float3& eye,
                                         const hlslpp::float3& target) const {
    // z points from the target back to the eye, so the camera looks down its own negative z axis.
    const hlslpp::float3 z = hlslpp::normalize(eye - target);
    const hlslpp::float3 x = hlslpp::normalize(hlslpp::cross(hlslpp::float3(0.0f, 1.0f, 0.0f), z));
    const hlslpp::float3 y = hlslpp::normalize(hlslpp::cross(z, x));
    // An eye on the target, or a view straight up or down, has no basis.
    if (!isFinite(z) || !isFinite(x) || !isFinite(y)) return;
    const hlslpp::float4x4 invView(hlslpp::float4(x, 0.0f), hlslpp::float4(y, 0.0f), hlslpp::float4(z, 0.0f),
                                   hlslpp::float4(eye, 1.0f));
    hlslpp::float4x4 view;
    if (!isFinite(invView) || !invertMatrix(invView, view)) return;
    camera.invViewMatrix = invView;
    camera.viewMatrix = view;
}

}  // namespace Orva
