// game/include/game/records/still_pickup.h
// The still pick-up taken on the player's touch: the data of its overlay
// (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct StillPickupOverlay {
    static constexpr uint32_t kCodeSize = 0x2A0;
    static constexpr uint32_t kStateTable = 0x2A8;  // routine word at 8 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint8_t kMode = 1, kSubState = 1;
    static constexpr uint32_t kWorkSize = 4;
    static constexpr uint32_t kWorkValue = 8;
    static constexpr uint32_t kEffectSlot = 4;
    static constexpr uint16_t kLeftKind = 0x452E;  // what it leaves where it stood
    static constexpr uint16_t kIdLow = 0x2000;
    static constexpr float kEffectScale = 8.0f;
    static constexpr uint32_t kTakenSound = 593;
};

}  // namespace game
