// game/include/game/records/rising_effect.h
// The rising effect made through a service slot: the data of its overlay
// (offsets in its image, whose contents come with it, the pool past it).
#pragma once

#include <cstdint>

namespace game {

struct RisingEffectOverlay {
    static constexpr uint32_t kCodeSize = 0x2E0;
    static constexpr uint32_t kMotions = 0x2E0;     // 44-byte motion descriptors
    static constexpr uint32_t kGraphics = 0x338;    // facing flags
    static constexpr uint32_t kStateTable = 0x340;  // one column: the word of row mode + sub-state
    static constexpr uint32_t kPool = 0x3F0;        // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x400;
    static constexpr uint32_t kPoolElements = 5;
    static constexpr uint32_t kServiceSlot = 19;
    static constexpr uint16_t kKind = 0x44FE;
    static constexpr uint8_t kMode = 1;
    static constexpr float kRiseSpeed = -1.5f;
    static constexpr int32_t kFramesPerPicture = 10;
    static constexpr uint16_t kPictures = 8;
    static constexpr uint32_t kVariantSelectorStep = 512;  // variants 1 and 2 shift the selector by this
};

}  // namespace game
