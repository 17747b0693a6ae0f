// game/include/game/records/bouncing_roller.h
// The bouncing roller: the data of its overlay (offsets in its image,
// whose contents come with it) and its pool past the code and data.
#pragma once

#include <cstdint>

namespace game {

struct BouncingRollerOverlay {
    static constexpr uint32_t kCodeSize = 0x430;
    static constexpr uint32_t kGraphics = 0x430;      // the kind's display table
    static constexpr uint32_t kGentleSpeeds = 0x440;  // f32 [2]: sideways speed on a gentle slope, by direction
    static constexpr uint32_t kStateTable = 0x448;    // routine word at 12 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 12;
    static constexpr uint32_t kGravity = 0x460;      // f32: y speed step
    static constexpr uint32_t kEffectDepth = 0x464;  // f32: taken off the world z for the landing effect
    static constexpr uint32_t kPool = 0x4F0;         // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x500;
    static constexpr uint32_t kPoolElements = 10;

    static constexpr uint16_t kKind = 0x4582;
    static constexpr uint32_t kServiceSlot = 29;
    static constexpr uint32_t kEffectSlot = 4;
    static constexpr uint8_t kMode = 1;
    enum SubState : uint8_t { kHeld = 1, kBouncing = 2 };
    static constexpr float kFallSpeed = 8.0f;     // target y speed
    static constexpr float kBounceSpeed = -6.0f;  // y speed off every landing
    static constexpr float kSpin = 5.0f;          // degrees turned per unit of sideways speed
    static constexpr float kSteepSlope = 30.0f;   // degrees; steeper slopes send it down their fall
    static constexpr float kEffectSize = 4.0f;
    static constexpr uint32_t kLandingSound = 52;
    static constexpr uint32_t kLandingProbe = 1;  // the probe whose push-out means it landed
};

}  // namespace game
