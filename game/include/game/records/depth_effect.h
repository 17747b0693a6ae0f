// game/include/game/records/depth_effect.h
// The coloured step-animated effects placed at the player's depth: the
// data of their overlay (offsets in its image, whose contents come with it,
// and the pool in the storage past it).
#pragma once

#include <cstdint>

namespace game {

struct DepthEffectOverlay {
    static constexpr uint32_t kCodeSize = 0x510;
    static constexpr uint32_t kMotions = 0x568;     // per sub-kind: address of its 44-byte motion descriptors
    static constexpr uint32_t kGraphics = 0x574;    // display descriptor of both kinds
    static constexpr uint32_t kEntries = 0x5E4;     // per sub-kind: address of its 20-byte step entries
    static constexpr uint32_t kPoolReady = 0x5F0;   // u32: 1 once the pool is set up
    static constexpr uint32_t kStateTable = 0x5F4;  // routine word at 12 x mode + 4 x sub-kind
    static constexpr uint32_t kStateRow = 12;
    static constexpr uint32_t kColourTable = 0x60C;  // 8-byte colour records by the stage's colour selector
    static constexpr uint32_t kColourEntrySize = 8;
    static constexpr uint32_t kDepthOffset = 0x634;  // f32 taken off the player's z
    static constexpr uint32_t kPool = 0x720;         // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x730;
    static constexpr uint32_t kPoolElements = 10;
    static constexpr uint32_t kServiceSlot = 5;
    static constexpr uint16_t kKindA = 0x4008, kKindB = 0x400F;
    static constexpr uint8_t kSubKindA = 1, kSubKindB = 2;
    static constexpr uint16_t kIdLow = 0x2000;  // class 8
    static constexpr uint8_t kModeRunning = 1;
    static constexpr int32_t kEnded = 1;  // r2 of a step routine whose sequence is over
};

}  // namespace game
