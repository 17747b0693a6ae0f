// game/include/game/records/spinning_hazard.h
// The spinning hazard on a fixed route: the offsets of its overlay's image
// and its work record.
#pragma once

#include "game/record.h"

namespace game {

// Offsets in the overlay's image.
struct SpinningHazardOverlay {
    static constexpr uint32_t kCodeSize = 0xEE0;
    static constexpr uint16_t kRisingKind = 0x4555, kStillKind = 0x455B, kShortKind = 0x455C;
    // 10 pointers, one per sub-state, to arrays of 44-byte motion descriptors.
    static constexpr uint32_t kMotions = 0xCD8;
    static constexpr uint32_t kGraphics = 0xD00;
    static constexpr uint32_t kStates = 0xD04, kStateRow = 40;
    static constexpr uint32_t kMaxSpin = 0xD60, kSpinStep = 0xD64;   // f32 degrees a frame
    static constexpr uint32_t kRiseSpeed = 0xD68, kRiseEnd = 0xD6C;  // f32
    static constexpr uint32_t kSoundRow = 18;
    static constexpr float kWakeDistance = 256.0f;
    static constexpr float kRiseHeight = 32.0f;
    static constexpr float kLongSwing = 160.0f, kShortSwing = 128.0f;
    static constexpr int32_t kPause = 60;
};

// The hazard's work record.
struct SpinningHazardWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> start_x{0x0}, start_y{0x4};
    static constexpr Field<float> spin{0x8};  // degrees a frame
};

}  // namespace game
