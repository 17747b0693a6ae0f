// The view-target marker (ovl_BC0350): a shaded double pyramid on the view
// target. Image offsets are from the start of the overlay, wherever the game
// loaded it.
#pragma once

#include <cstdint>

namespace game {

struct ViewMarkerOverlay {
    static constexpr uint32_t kCodeSize = 0x3C0;
    static constexpr uint32_t kVertices = 0x3C0;  // six 16-byte vertices: top, the square, bottom
    static constexpr uint32_t kVertexCount = 6;
    static constexpr uint32_t kRoutines = 0x420, kRoutineRow = 8;  // two sub-states a mode
    static constexpr uint32_t kGfxRecord = 0x430;
    static constexpr uint8_t kMode = 1, kSubShown = 0, kSubHidden = 1;
    // The view target on a 320 x 240 frame centred on it.
    static constexpr float kScreenCentreX = 160.0f, kScreenCentreY = 120.0f;
};

}  // namespace game
