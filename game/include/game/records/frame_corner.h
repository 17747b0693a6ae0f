// game/include/game/records/frame_corner.h
// The four pieces that sit at the corners or edges of a parent and keep
// their places and size as it is scaled: the data of their overlay (offsets
// in its image, whose contents come with it, and its pool behind them).
#pragma once

#include <cstdint>

namespace game {

struct FrameCornerOverlay {
    static constexpr uint32_t kCodeSize = 0x250;
    static constexpr uint32_t kGraphics = 0x250;  // the kind's display data
    // f32 per piece: x and y offset factors (of the parent's scale), z,
    // size factor and angle.
    static constexpr uint32_t kOffsetsX = 0x258, kOffsetsY = 0x268, kDepths = 0x278, kSizes = 0x288, kAngles = 0x298;
    static constexpr uint32_t kModeTable = 0x2A8;  // routine word per mode
    static constexpr uint32_t kPool = 0x360;       // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x370;
    static constexpr uint32_t kPoolElements = 4;
    static constexpr uint32_t kServiceSlot = 42;
    static constexpr uint16_t kKind = 0x460D;
    static constexpr uint32_t kFirstPiece = 512;  // instance number of piece 0
    // Pieces from this one on take their width from the parent's height.
    static constexpr uint32_t kFirstUpright = 2;
    static constexpr uint8_t kMode = 1;
};

}  // namespace game
