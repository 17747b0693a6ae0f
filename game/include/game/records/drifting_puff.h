// game/include/game/records/drifting_puff.h
// The drifting puff (kind 0x40E9) and its spawner service: the offsets of
// its data in the overlay's image (contents from the cartridge) and its
// work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct DriftingPuffOverlay {
    static constexpr uint32_t kCodeSize = 0x580;
    static constexpr uint32_t kGraphics = 0x580;      // stored at ObjGfx +0
    static constexpr uint32_t kDeflections = 0x5A0;   // f32[8] sideways deflection by a random index
    static constexpr uint32_t kHalfTurn = 0x5C0;      // f32: what the arc tangent is divided by, times 180
    static constexpr uint32_t kGrowthStep = 0x5C4;    // f32 a frame
    static constexpr uint32_t kScaleX = 0x5C8;        // f32 pair: x scale = first x growth + second
    static constexpr uint32_t kScaleY = 0x5D0;        // f32 pair, the same for y
    static constexpr uint32_t kDeflectSteps = 0x5D8;  // f32 x and y factors of the steps added at the deflection
    static constexpr uint32_t kStartStep = 0x5E0;     // f32 factor of both steps at the start
    static constexpr uint32_t kStartTargets = 0x5E4;  // f32 x and y factors of the target speeds
    static constexpr uint32_t kDepth = 0x5EC;         // f32 added to the source's z
    static constexpr uint32_t kSourceScale = 0x5F0;   // f32 x and y factors of the source's scale
    static constexpr uint32_t kPool = 0x6E0, kPoolStorage = 0x6F0;  // in the overlay's zeroed data
    static constexpr uint32_t kPoolElements = 20;

    static constexpr uint32_t kId = 0x40E90200;
    static constexpr uint32_t kSpawnerSlot = 27;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kFullOpacity = 255, kFadeStep = 2, kDeflectBelow = 224;
    static constexpr float kTurnStep = 1.0f;
};

struct DriftingPuffWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> speed{0x0};
    static constexpr Field<float> heading{0x4};  // degrees
    static constexpr Field<float> growth{0x8};   // 0 to 1
};

}  // namespace game
