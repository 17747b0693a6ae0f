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
    // f32 tunables: how far the standing player is left sunk into the top
    // face, so the next frame still finds him on it; and how far past the
    // half-width a contact still counts as from above or below.
    static constexpr uint32_t kSink = 0x12C0;
    static constexpr uint32_t kEdgeReach = 0x12C4;
    static constexpr uint8_t kMode = 1, kSub = 0;
    static constexpr float kHalfWidth = 30.0f, kHalfHeight = 10.0f;  // at scale 1
    // The player's half-height is his probe scale y times this.
    static constexpr float kPlayerHeight = 40.0f;
};

// Inline work of the box (GameObject::work).
struct RotatingBoxWork {
    static constexpr uint32_t kSize = 44;
    // flags: the side of this frame's contact (one of above, below, side,
    // with kTouching), and the two states that last while the player stays
    // in contact: standing on the top, or against a side.
    static constexpr uint16_t kAbove = 0x01, kBelow = 0x02, kSide = 0x04;
    static constexpr uint16_t kStanding = 0x08, kTouching = 0x10, kBeside = 0x20;
    static constexpr uint16_t kContactSides = kAbove | kBelow | kSide;
    // flags bits the init clears.
    static constexpr uint16_t kInitCleared = 0x02 | 0x08;
    static constexpr Field<float> half_width{0x00}, half_height{0x04};
    static constexpr Field<float> angle{0x08};         // the box's angle, copied each frame
    static constexpr ArrayField<float, 4> push{0x14};  // push-out and carry of this frame
    // The carry (world x, y) by the parent's move, and the push-out (x, y
    // in the box's frame, y up).
    static constexpr Field<float> carry_x{0x14}, carry_y{0x18};
    static constexpr Field<float> push_x{0x1C}, push_y{0x20};
    static constexpr Field<uint16_t> flags{0x28};
};

}  // namespace game
