// game/include/game/records/breakable_block.h
// The breakable block and the switch-held block: the data of their overlay
// (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct BreakableBlockOverlay {
    static constexpr uint32_t kCodeSize = 0x390;
    static constexpr uint32_t kDrawFlags = 0x390;
    static constexpr uint32_t kEffectDepth = 0x3A0;  // f32 taken from the switch-held block's depth
    static constexpr uint16_t kBreakable = 0x40B8, kSwitchHeld = 0x466A;
    static constexpr uint16_t kSpawnIdLow = 0x4400;  // class 17
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kWhole = 0, kPresent = 1, kAbsent = 2;
    static constexpr uint32_t kBreakingBits = 0x3000;  // of the player's work contact word
    static constexpr uint32_t kEffectSlot = 4;
    static constexpr float kRiderOffset = 2.0f, kSwitchEffectScale = 4.0f;
};

}  // namespace game
