// What the draw-call debugger decides the frame pipeline shows: the frame
// held, one framebuffer or the frame up to one call, the interpolation
// weight and the free camera. The state holds it and copies it into every
// workload and present; the debugger's window (a developer tool) sets it.
// Matrices are row-major for row vectors: rows 0-2 of the inverse view are
// the camera's axes in world space, row 3 its position.
#pragma once

#include <cstdint>

#include <hlslpp/hlslpp.h>

namespace Orva {

// What the frame pipeline should show, copied as one block into workloads.
struct DebuggerRenderer {
    // Show the viewed pair's depth image instead of its colour image.
    bool framebufferDepth = false;
    // -1: every pair; N: render pairs 0..N and show pair N.
    int32_t framebufferIndex = -1;
    // The RDRAM address of the image shown for framebufferIndex.
    uint32_t framebufferAddress = 0;
    // -1: every game call; N: the calls 0..N in workload order.
    int32_t globalDrawCallIndex = -1;
};
static_assert(sizeof(DebuggerRenderer) == 16);

// The debugger's free camera.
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

struct DebuggerView {
    // The frame on screen is held: the game goes on unseen.
    bool paused = false;
    DebuggerRenderer renderer;
    float interpolationWeight = 1.0f;
    DebuggerCamera camera;
};

}  // namespace Orva
