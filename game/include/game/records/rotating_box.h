// The rotating box solid (ovl_BBDF70): a box turned by its angle that the
// player stands on and bumps into. Image offsets are from the start of the
// overlay, wherever the game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct RotatingBoxOverlay {
    static constexpr uint32_t kCodeSize = 0x1290;
    static constexpr uint32_t kStateTable = 0x1290;  // word (mode + sub-state)
    static constexpr uint32_t kGfxRecord = 0x1298;
    static constexpr uint32_t kStepTables = 0x12B8;  // per sub-state: its ObjStateEntry table
    static constexpr uint8_t kMode = 1, kSub = 0;
    static constexpr float kHalfWidth = 30.0f, kHalfHeight = 10.0f;  // at scale 1
};

// Inline work of the box (GameObject::work).
struct RotatingBoxWork {
    static constexpr uint32_t kSize = 44;
    // flags bits the init clears.
    static constexpr uint16_t kInitCleared = 0x02 | 0x08;
    static constexpr Field<float> half_width{0x00}, half_height{0x04};
    static constexpr Field<float> angle{0x08};  // the box's angle, copied each frame
    static constexpr ArrayField<float, 4> push{0x14};  // push-out and carry of this frame
    static constexpr Field<uint16_t> flags{0x28};
};

}  // namespace game
