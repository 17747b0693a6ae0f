// game/include/game/records/body_part.h
// The parts of the five-part body: the data of their overlay (offsets in
// its image, whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct BodyPartOverlay {
    static constexpr uint32_t kCodeSize = 0x1A0;
    static constexpr uint32_t kGraphics = 0x1A0;    // the parts' display data
    static constexpr uint32_t kStateTable = 0x1A8;  // routine word per state 0-3
    static constexpr uint16_t kAnimatedKind = 0x40A5;
    static constexpr uint8_t kIdle = 1, kWaiting = 2, kAnimating = 3;
    // The parent's sub-states in which the parts hold still.
    static constexpr uint8_t kParentStill = 8, kParentStillToo = 9;
    static constexpr uint32_t kStartMask = 31;  // one frame in 32 starts the animation
};

}  // namespace game
