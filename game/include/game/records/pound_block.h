// game/include/game/records/pound_block.h
// The blocks a heavy blow on the ground beside them breaks: the data of
// their overlay (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct PoundBlockOverlay {
    static constexpr uint32_t kCodeSize = 0x3D0;
    // Two debris pieces of 12 bytes: f32 x offset, y offset, z.
    static constexpr uint32_t kDebris = 0x3D0, kDebrisSize = 12, kDebrisCount = 2;
    static constexpr uint32_t kStateTable = 0x3E8;  // one routine word a state
    static constexpr uint32_t kEffectDepth = 0x400;
    static constexpr uint32_t kSpreadBias = 0x404, kSpreadWidth = 0x408;
    static constexpr uint32_t kTriggerDistance = 0x40C;  // along x

    static constexpr uint16_t kReleasesFirst = 0x414F, kReleasesSecond = 0x468B, kThrowsDebris = 0x4732;
    static constexpr uint16_t kFirstReleased = 0x4034, kSecondReleased = 0x4035;
    static constexpr uint8_t kWaiting = 1, kRemoving = 2;
    // The player's state and sub-state of a pound, and its floor contact.
    static constexpr uint8_t kPlayerPoundMode = 1, kPlayerPoundSubState = 15;
    static constexpr uint32_t kPoundContact = 0xF00;
    static constexpr uint32_t kEffectSlot = 4;
    static constexpr int32_t kBreakSound = 593;
    static constexpr uint32_t kFirstLevel = 0, kSecondLevel = 5, kDebrisLevel = 3;
    static constexpr float kEffectGrowth = 1.5f, kReleaseRise = -5.0f;
};

}  // namespace game
