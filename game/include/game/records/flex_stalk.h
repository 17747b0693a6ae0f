// game/include/game/records/flex_stalk.h
// The flex stalk, its platform and its carrier: their work records and the
// data of their overlay image.
#pragma once

#include "game/record.h"

namespace game {

// Work record of a flex stalk (kind 0x4127). The tip is in the stalk's own
// units, y upward.
struct StalkWork {
    static constexpr uint32_t kSize = 52;
    static constexpr Field<float> tip_x{0x00}, tip_y{0x04};
    static constexpr Field<float> spare{0x08};
    static constexpr Field<float> eased_a{0x0C}, eased_b{0x10}, eased_goal_a{0x14}, eased_goal_b{0x18};
    static constexpr Field<float> goal_x{0x1C}, goal_y{0x20};
    static constexpr Field<uint32_t> platform{0x24};
    static constexpr Field<int32_t> riding{0x28}, was_riding{0x2C};  // kept by the platform
    static constexpr Field<int16_t> return_column{0x30};             // of the swing-back sound, 10 = none
};

// Work record of a stalk carrier (kind 0x45EA), in the inline area.
struct CarrierWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<uint32_t> stalk{0x0};
};

// Offsets into the flex stalk overlay's image (contents from the ROM).
struct FlexStalkOverlay {
    static constexpr uint32_t kCodeSize = 0x1970;
    static constexpr uint32_t kLowerQuad = 0x1970, kUpperQuad = 0x1988;  // display lists
    static constexpr uint32_t kStalkGfx = 0x19F8;
    static constexpr uint32_t kPlatformGfx = 0x1A60;
    static constexpr uint32_t kPlatformMotions = 0x1A7C;  // per sub-state: two descriptors, by facing
    static constexpr uint32_t kPlatformEntries = 0x1A84;
    static constexpr uint32_t kPlatformStates = 0x1A8C, kPlatformStateRow = 8;
    static constexpr uint32_t kCarrierGfx = 0x1A9C;
    static constexpr uint32_t kCarrierStates = 0x1AA4, kCarrierStateRow = 12;
    static constexpr uint32_t kStalkStates = 0x1ABC, kStalkStateRow = 12;
    static constexpr uint32_t kFallStep = 0x1AE0;   // f32: y step of a stalk with no parent
    static constexpr uint32_t kCarriedZ = 0x1AE4;   // f32
    static constexpr uint32_t kDriftStep = 0x1AE8;  // f32
    static constexpr uint32_t kReach = 0x1AEC;      // f32
    static constexpr uint32_t kEaseFraction = 0x1AF0, kEaseHigh = 0x1AF4, kEaseLowA = 0x1AF8, kEaseLowB = 0x1AFC;
    static constexpr uint32_t kGrowth = 0x1B00;  // f32: scale per frame
};

}  // namespace game
