// game/include/game/records/growing_puff.h
// The growing puff: a short-lived effect made through a hook word, drifting
// and swelling until its lifetime ends, coloured by the stage. The data of
// its overlay (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct GrowingPuffOverlay {
    static constexpr uint32_t kCodeSize = 0x180;  // the data follows
    static constexpr uint32_t kGraphics = 0x180;  // the display data
    // Three 4-byte tables (red, green, blue) by the stage's colour bits.
    static constexpr uint32_t kColourTables = 0x188;
    static constexpr uint32_t kGrowth = 0x1A0;                             // f32 added to the scale a frame
    static constexpr uint32_t kStartSpeedX = 0x1A4, kStartSpeedY = 0x1A8;  // f32

    static constexpr uint16_t kKind = 0x46F4;
    static constexpr uint16_t kIdClass = 0x1C00;  // the class bits of its id's low half
    static constexpr uint8_t kMode = 1;
    static constexpr int32_t kLifetime = 72;      // frames
    static constexpr uint32_t kColourShift = 30;  // of the stage's flags: the table index
};

}  // namespace game
