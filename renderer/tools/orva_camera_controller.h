// The mouse drags that steer the debugger's free camera (its matrices as
// orva_debugger_view.h says).
#pragma once

#include <cstdint>

#include <hlslpp/hlslpp.h>

#include "orva_debugger_view.h"

namespace Orva {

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
