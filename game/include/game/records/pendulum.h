// game/include/game/records/pendulum.h
// The swinging pendulum: its work record and the data of its overlay image.
#pragma once

#include "game/record.h"

namespace game {

// Work record of a pendulum (GameObject +0x1F4, in the inline area).
struct PendulumWork {
    static constexpr uint32_t kSize = 16;
    // Bit 1: a player rides it this frame; bit 0: one rode it the frame before.
    static constexpr Field<int16_t> flags{0x0};
    static constexpr int16_t kRiddenBefore = 1, kRidden = 2;
    static constexpr Field<int16_t> length_unit{0x2};     // of the ride formulas
    static constexpr Field<float> angular_velocity{0x4};  // degrees per frame
    static constexpr Field<int16_t> pivot_x{0x8}, pivot_y{0xA};
    static constexpr Field<int16_t> unused{0xC};
    static constexpr Field<int16_t> radius{0xE};
};

// Offsets into the pendulum overlay's image (contents from the ROM).
struct PendulumOverlay {
    static constexpr uint32_t kCodeSize = 0xE30;
    static constexpr uint32_t kGfxTable = 0xE30;
    static constexpr uint32_t kStateTable = 0xE38;  // routine words by mode + sub-state
    static constexpr uint32_t kStepLists = 0xE58;   // ObjStateEntry list per sub-state
    static constexpr uint32_t kRestoring = 0xE60;   // f32 factors
    static constexpr uint32_t kDamping = 0xE64;
    static constexpr uint32_t kStick = 0xE68;
    static constexpr uint32_t kPumping = 0xE6C;
    static constexpr uint32_t kGrabDivisor = 0xE70;
    static constexpr uint32_t kCompanionZ = 0xE74;
};

}  // namespace game
