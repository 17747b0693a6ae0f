// game/include/game/records/sliding_block.h
// The sliding block of eight kinds, one per direction, that slides at rest
// until the camera's trigger launches it, then lands and runs: the offsets
// of its overlay's image and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// Offsets in the overlay's image.
struct SlidingBlockOverlay {
    static constexpr uint32_t kSize = 0xD30;
    static constexpr uint32_t kGraphics = 0xB40;     // facing flags
    static constexpr uint32_t kCycleFrames = 0xB50;  // 8 x u16 display frame numbers
    static constexpr uint32_t kSlideSteps = 0xB60;   // 6 routine words by SlidingBlockWork::step
    static constexpr uint32_t kRunDelays = 0xB78;    // 5 words by |trunc(2 x speed x)|
    static constexpr uint32_t kRunDelayCount = 5;
    static constexpr uint32_t kStates = 0xB8C, kStateRow = 24;             // rows of 6 words for modes 0 and 1
    static constexpr uint32_t kToggleStepY = 0xBE0;                        // f32 y speed step after a colour toggle
    static constexpr uint32_t kSlideRise = 0xBE4;                          // f32 slide speed rise towards its target
    static constexpr uint32_t kSlideFall = 0xBE8;                          // f32 slide speed fall towards its target
    static constexpr uint32_t kLaunchZ = 0xBEC;                            // f32
    static constexpr uint32_t kLaunchStepX = 0xBF0, kLaunchStepY = 0xBF4;  // f32 speed steps in flight

    static constexpr uint16_t kFirstKind = 0x4547, kLastKind = 0x454E;  // 45 degrees apart from 0
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kRest = 1, kFly = 2, kTurn = 3, kLanded = 4, kRun = 5;
    static constexpr uint32_t kLaunchSound = 105, kRunSound = 107;
};

// 36 bytes, zeroed at set-up.
struct SlidingBlockWork {
    static constexpr uint32_t kSize = 36;
    static constexpr Field<float> speed{0x00};
    static constexpr Field<float> target{0x04};
    static constexpr Field<float> offset{0x08};  // along its angle, 0 to 16
    static constexpr ArrayField<float, 2> base{0x0C};
    static constexpr Field<int32_t> timer{0x14};  // frames of a pause
    static constexpr Field<int32_t> step{0x18};   // slide step 0-5
    static constexpr Field<int32_t> launches{0x1C};
    static constexpr Field<int32_t> cycle{0x20};  // display-cycle index 0-7
};

}  // namespace game
