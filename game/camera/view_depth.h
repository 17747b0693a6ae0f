// The current camera and view records, and how the view's extent and a
// length's scale follow from the depth: shared by the margins and the
// projection tests.
#pragma once

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/view.h"

namespace game::camera {

inline uint32_t current_camera(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::camera); }
inline uint32_t current_view(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::view); }

// E(z): the half height of the view at depth z.
inline float extent(const Frame& f, float z) {
    const uint32_t v = current_view(f);
    const float s = f.get(v, ViewRecord::tan_half_fov);
    const float floored = f.call_f<Math_FFloorF>(z);
    return (120.0f / s + (floored - f.get(v, ViewRecord::eye[2]))) * s;
}

// k(z): how much a length at depth z shrinks on screen.
inline float depth_factor(const Frame& f, float z) {
    const uint32_t v = current_view(f);
    const float k = 120.0f / f.get(v, ViewRecord::tan_half_fov);
    const float d = f.call_f<Math_FFloorF>(z) - f.get(v, ViewRecord::eye[2]);
    return k / (d + k);
}

}  // namespace game::camera
