// game/include/game/records/count_glyphs.h
// The count glyphs that label an object with a sign and one or two digits:
// the data of their overlay (offsets in its image, whose contents come with
// it, and the pool in the storage past it).
#pragma once

#include <cstdint>

namespace game {

struct CountGlyphsOverlay {
    static constexpr uint32_t kCodeSize = 0x340;
    static constexpr uint32_t kGraphics = 0x2A0;
    static constexpr uint32_t kDepths = 0x2B0;  // f32 z of the glyph in each of the three places
    static constexpr uint32_t kPool = 0x340;    // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x350;
    static constexpr uint32_t kPoolElements = 18;
    static constexpr uint16_t kKind = 0x4017;
    static constexpr uint32_t kGlyphId = 0x40170200;
    static constexpr uint8_t kMode = 1, kSubState = 0;
    static constexpr uint8_t kAttachRotated = 2;  // turned with the parent
    static constexpr uint16_t kSign = 10;         // the pose of the sign; 0-9 are the digits
    static constexpr float kFirstX = 16.0f, kPlaceStep = 8.0f, kY = -4.0f;
    static constexpr int32_t kLargest = 99;
};

}  // namespace game
