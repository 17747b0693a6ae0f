// game/include/game/records/vanishing_faller.h
// The vanishing faller: the offsets of its overlay's image.
#pragma once

#include <cstdint>

namespace game {

struct VanishingFallerOverlay {
    static constexpr uint32_t kSize = 0x360;
    static constexpr uint32_t kGraphics = 0x2E0;
    static constexpr uint32_t kStates = 0x2E8;  // one routine word by mode + sub-state
    static constexpr uint32_t kPuffDepth = 0x2F0, kFallStep = 0x2F4, kLandingDamping = 0x2F8;  // f32
    static constexpr uint32_t kWorkSize = 4;
    static constexpr uint8_t kMode = 1;
    static constexpr uint32_t kPuffSlot = 4;
    static constexpr float kFallSpeed = 6.0f, kPuffSize = 1.5f, kScatterSpeedY = -3.0f;
    // The vanishing moment: the slot's counter past it while the player
    // stands in this state, the camera just landed.
    static constexpr uint32_t kCounterAbove = 8;
    static constexpr uint8_t kPlayerMode = 1, kPlayerSubState = 15;
};

}  // namespace game
