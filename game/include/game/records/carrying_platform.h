// game/include/game/records/carrying_platform.h
// The platforms that carry what stands on them: one that holds the view
// while the player rides it, and two that spring toward a height of their
// own. Their work record and where their overlay keeps its tables.
#pragma once

#include "game/record.h"

namespace game {

// 12 bytes, in the object's inline work area.
struct CarryingPlatformWork {
    static constexpr uint32_t kSize = 12;
    static constexpr uint16_t kViewHeld = 0x1;
    static constexpr Field<float> home_x{0x0};
    static constexpr Field<float> target_y{0x4};  // the springing kinds'
    static constexpr Field<uint16_t> flags{0x8};
};

struct CarryingPlatformOverlay {
    static constexpr uint32_t kCodeSize = 0x400;
    static constexpr uint32_t kGfxRecord = 0x400;
    static constexpr uint32_t kStateTable = 0x408;  // 4 x (state + sub-state)
    static constexpr uint32_t kEntries = 0x428;     // one list of state entries a sub-state
    static constexpr uint32_t kSpringGain = 0x430;

    static constexpr uint16_t kViewHolder = 0x41E2, kSinking = 0x41E3, kRising = 0x41E4;
    static constexpr float kSinkDepth = 160.0f, kRiseHeight = 100.0f;
    static constexpr uint8_t kState = 1, kSubState = 0;
    // The view the holder sets while the player rides it.
    static constexpr float kHeldZoom = 171.0f, kHeldZoomSpeed = -1.0f;
    static constexpr uint32_t kViewMode = 1;
};

}  // namespace game
