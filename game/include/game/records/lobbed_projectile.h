// game/include/game/records/lobbed_projectile.h
// The lobbed projectile: the offsets of its overlay's image and its work
// record.
#pragma once

#include "game/record.h"

namespace game {

struct LobbedProjectileOverlay {
    static constexpr uint32_t kSize = 0x600;
    static constexpr uint32_t kProbeRoutines = 0x540;  // routine word by probe index
    static constexpr uint32_t kGraphics = 0x544;
    static constexpr uint32_t kStates = 0x554, kStateRow = 8;
    static constexpr uint32_t kAimStepX = 0x570, kAimStepY = 0x574, kDropStepY = 0x578;  // f32
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kHeld = 0, kFlying = 1;
    static constexpr uint32_t kPuffSlot = 4;
    static constexpr float kPuffSize = 0.5f;
    static constexpr float kAimSpeed = 3.0f, kAimLift = 2.0f, kLowestLift = -3.0f;
    static constexpr float kDropSpeedY = -1.0f, kDropFallY = 1.0f;
    static constexpr float kProbeAbove = 1.0f;             // falling faster than this, it looks for ground
    static constexpr uint32_t kGroundOffset = 0x40000000;  // f32 2.0 above the surface
    static constexpr uint8_t kSkippedTilesFirst = 0x38, kSkippedTilesLast = 0x47;
};

// The projectile's work record (inline); its carrier writes the launch.
struct LobbedProjectileWork {
    static constexpr uint32_t kSize = 8;
    static constexpr int32_t kNone = 0, kAim = 1, kDrop = 2;
    static constexpr Field<int32_t> launch{0x0};
    static constexpr Field<int32_t> armed{0x4};  // 1 once in the contact lists
};

}  // namespace game
