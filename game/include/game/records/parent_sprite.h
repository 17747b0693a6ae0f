// game/include/game/records/parent_sprite.h
// The data of the parent-following sprite's overlay: offsets in its image,
// whose contents come with the image.
#pragma once

#include <cstdint>

namespace game {

struct ParentSpriteOverlay {
    static constexpr uint32_t kCodeSize = 0x2F0;
    static constexpr uint32_t kGraphics = 0x2F0;       // the kind's display descriptor
    static constexpr uint32_t kFacingFactors = 0x2F8;  // f32 per parent facing: horizontal offset
    static constexpr uint32_t kStateTable = 0x318;     // two routine words a mode, one a variant
    static constexpr uint32_t kStateStride = 8;
    static constexpr uint32_t kOpacityFactor = 0x330;           // times the parent's colour byte
    static constexpr uint32_t kHeightFactor = 0x334;            // times the parent's s16 +0x13C
    static constexpr uint16_t kCompensatedParentKind = 0x41F9;  // takes variant 1
};

}  // namespace game
