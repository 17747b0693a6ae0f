// The debugger's free camera and the mouse drags that steer it. Matrices are
// row-major for row vectors: rows 0-2 of the inverse view are the camera's
// axes in world space, row 3 its position.
#pragma once

#include <cstdint>

#include <hlslpp/hlslpp.h>

namespace Orva {

struct DebuggerCamera {
    bool enabled = false;
    uint32_t sceneIndex = 0;
    hlslpp::float4x4 viewMatrix = hlslpp::float4x4::identity();
    // Zero until the camera is first taken from a projection or moved.
    hlslpp::float4x4 invViewMatrix = {};
    hlslpp::float4x4 projMatrix = {};
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    float fovRadians = 0.75f;
};

// The buttons and modifiers one GUI frame of mouse input is judged by.
struct CameraCursorInput {
    bool middleDown = false;
    // The GUI owns the mouse: the cursor is over one of its windows or a
    // drag of its own is under way.
    bool guiWantsMouse = false;
    bool leftCtrlDown = false;
    bool leftAltDown = false;
};

// The general inverse, or false when the matrix is singular or the result
// is not finite: callers keep what they had rather than a camera of NaNs.
bool invertMatrix(const hlslpp::float4x4& m, hlslpp::float4x4& inverse);

struct CameraController {
    int32_t lastCursor[2] = {0, 0};

    CameraController() = default;

    void movePerspective(DebuggerCamera& camera, const hlslpp::float3& viewOffset) const;
    void rotatePerspective(DebuggerCamera& camera, float yaw, float pitch) const;
    // One GUI frame of mouse input, read from the current GUI context.
    void moveCursor(DebuggerCamera& camera, const int32_t cursor[2], const int32_t windowSize[2]);
    void moveCursor(DebuggerCamera& camera, const int32_t cursor[2], const int32_t windowSize[2],
                    const CameraCursorInput& input);
    void lookAtPerspective(DebuggerCamera& camera, const hlslpp::float3& eye, const hlslpp::float3& target) const;
};

}  // namespace Orva
