// game/include/game/records/fading_sprite.h
// The pooled fading sprite effect: the data of its overlay (offsets in its
// image, whose contents come with it, and its pool in the storage past it)
// and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct FadingSpriteOverlay {
    static constexpr uint32_t kCodeSize = 0x8D0;
    static constexpr uint32_t kGraphics = 0x8D0;  // the kind's display descriptor
    static constexpr uint32_t kQuadList = 0x8D8;  // display list that draws the loaded quad
    static constexpr uint32_t kEntry = 0x900;     // the one step entry
    // Colour sets (three of 8 bytes each) by the stage flags' top two bits:
    // 0, 1, and 2 or 3.
    static constexpr uint32_t kColourSets[4] = {0x914, 0x92C, 0x944, 0x944};  // by the stage's selector
    static constexpr uint32_t kColourEntrySize = 8;
    static constexpr uint32_t kStateTable = 0x95C;  // routine word at 8 x mode + 4 x sub-mode
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kPool = 0xA30;  // ObjPool header
    static constexpr uint32_t kPoolStorage = 0xA40;
    static constexpr uint32_t kPoolElements = 10;
    static constexpr uint32_t kServiceSlot = 10;
    static constexpr uint16_t kKind = 0x4012;
    static constexpr uint32_t kId = 0x40120200;
    static constexpr uint8_t kFadeStep = 32;         // opacity lost a frame, wrapping
    static constexpr uint32_t kLastFrame = 7;        // frame value on whose first frame the effect ends
    static constexpr uint32_t kTextureStride = 256;  // bytes of one 16 x 16 8-bit texture
};

struct FadingSpriteWork {
    static constexpr uint32_t kSize = 4;
    static constexpr uint32_t kVertexBlockSize = 64;  // four Vtx
    static constexpr Field<uint32_t> vertices{0x0};
};

}  // namespace game
