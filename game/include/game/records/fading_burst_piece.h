// game/include/game/records/fading_burst_piece.h
// The fading burst piece: the data of its overlay (offsets in its image,
// whose contents come with it, and its pool in the zero-filled area after
// it).
#pragma once

#include <cstdint>

namespace game {

struct FadingBurstPieceOverlay {
    static constexpr uint32_t kCodeSize = 0x190;
    static constexpr uint32_t kGraphics = 0x190;  // the kind's display data
    // One byte by the stage's colour selector (0-3) for each of the display
    // record's second colour bytes red, green and blue.
    static constexpr uint32_t kColourTables[3] = {0x198, 0x19C, 0x1A0};
    static constexpr uint32_t kPool = 0x220;         // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x230;  // its elements
    static constexpr uint32_t kPoolElements = 10;
    static constexpr uint32_t kId = 0x401B0200;  // kind 0x401B, class 2
    static constexpr uint8_t kMode = 1, kFull = 255, kFadeStep = 4;
    static constexpr int32_t kLifetime = 64;  // frames
};

}  // namespace game
