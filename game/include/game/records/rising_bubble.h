// game/include/game/records/rising_bubble.h
// The pooled rising bubbles: their work record and the data of their
// overlay (offsets in its image, whose contents come with it; the pool
// lies past the image).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 12 bytes, in the object's inline work area.
struct RisingBubbleWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> sway_phase{0x0}, scale_phase{0x4};  // degrees
    static constexpr Field<uint16_t> spare{0x8};
};

struct RisingBubbleOverlay {
    static constexpr uint32_t kCodeSize = 0x4B0;
    static constexpr uint32_t kPoolReady = 0x4B0;  // u32: 1 once the pool is set up
    static constexpr uint32_t kGraphics = 0x4B4;
    // Two routine words a mode, counted from mode 0; only the row of mode 1
    // is there (its first word at 0x4BC), the wobble amplitudes follow it.
    static constexpr uint32_t kStateTable = 0x4B4;
    static constexpr uint32_t kWobbleX = 0x4C0, kWobbleY = 0x4C4;
    // f32 factors of a random 0-255.
    static constexpr uint32_t kRiseRange = 0x4C8, kScaleRange = 0x4CC, kScaleBase = 0x4D0;
    static constexpr uint32_t kSwayRange = 0x4D4, kScalePhaseRange = 0x4D8;
    static constexpr uint32_t kSpreadX = 0x4DC, kSpreadY = 0x4E0;
    static constexpr uint32_t kPool = 0x5C0, kPoolStorage = 0x5D0;
    static constexpr uint32_t kPoolElements = 16;

    static constexpr uint16_t kKind = 0x4651;
    static constexpr uint32_t kId = 0x46512000;
    static constexpr uint8_t kMode = 1;
    static constexpr float kRise = -2.0f, kSpreadBack = 4.0f;
    static constexpr float kSwayStep = 16.0f, kSwaySpeed = 2.0f, kScalePhaseStep = 8.0f, kWrap = 360.0f;
    static constexpr int32_t kLife = 80;
    static constexpr uint16_t kFirstMedium = 0x10, kLastMedium = 0x17;  // high byte of the tiles it rises in
};

}  // namespace game
